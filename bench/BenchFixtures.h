#pragma once

#include <QString>

// Path of a file under tests/fixtures. Only BenchFixtures.cpp is compiled with
// the folder, so that another clone's build reuses the cached benchmarks.
QString BenchFixturePath(const QString& ARelative);

/*
 * Prefixes a relative path with the build-defined fixtures folder and a slash.
 */
#include "BenchFixtures.h"

QString BenchFixturePath(const QString& ARelative)
{
  return QStringLiteral(SCRIVORA_FIXTURES_DIR "/") + ARelative;
}

#pragma once

#include <QJsonObject>

class TsTabSheet;

// The image view of a tab as the test hooks report it; empty without one.
QJsonObject ImageViewStateJson(TsTabSheet* ATabSheet);

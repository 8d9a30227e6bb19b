#pragma once

#include <QJsonArray>
#include <QJsonObject>

class QAbstractItemView;
class QWidget;

// What the test hook tells of a window: its named controls by name, each
// with "enabled" and what a person reads or sets in it ("text", "checked",
// a combo box's "count" and "items", a "value", a list's shown "rows").
QJsonObject WindowControlsJson(const QWidget* AWindow);
// The shown rows of a list or tree: "text" (columns joined by TAB),
// "checked", "enabled", "selected".
QJsonArray ViewRowsJson(const QAbstractItemView* AView);

#pragma once

#include <QString>

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorThemeFrame(QWidget* AOwner);

// A theme name that can stand as a file name in the themes folder: not
// empty, no folder separators, no "..", no NUL.
bool IsPlainThemeName(const QString& AName);

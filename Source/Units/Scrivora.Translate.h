#pragma once

#include "Keyboard.h"

#include <QFrame>
#include <QString>

class QObject;
class QWidget;

// A part of a window with its own section in the language files: the form
// that holds it does not translate inside it.
class TFrame : public QFrame
{
  Q_OBJECT

public:
  using QFrame::QFrame;
};

// Translates a form or frame from "<language><extension>" in the languages
// folder: its section is its objectName; buttons read the shared section
// "Buttons". Only what the file gives is set; buttons are then widened to
// fit their captions (never narrowed; a "Tag" property of 666 keeps the
// width). An empty language takes the option Language.
void TranslateComponent(QWidget* AComponent, const QString& ALanguage, const QString& AExtension);
// The hints and shortcuts of the form's actions. With AAddShortcutToHint the
// shortcut texts follow the hint: "Find (Ctrl+F, F3)". Running it again
// gives the same hints and shortcuts.
void TranslateActions(QObject* AComponent, const QString& AExtension, const QString& ALanguage,
                      bool AAddShortcutToHint);
// Both passes of both routines: ".lng", then ".override".
void TranslateForm(QWidget* AForm, bool AAddShortcutToHint = false);

// Shortcut texts as language files hold them ("Shift+Ctrl+S", "Ctrl+PgDn",
// "Alt+BkSp"); Qt's own forms ("Ctrl+PgDown", "Backspace") are read too.
// 0 for an empty or unreadable text.
TShortCut ReadShortCutText(const QString& AText);
QString WriteShortCutText(TShortCut AShortCut);
// The Qt key sequence of a short cut; empty for 0.
QKeySequence ShortCutToKeySequence(TShortCut AShortCut);

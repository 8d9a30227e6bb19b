#pragma once

#include <QString>
#include <QStringList>

// Process-wide text slots that lower layers (message boxes, colour boxes,
// file trees, status bar) read at the moment they show a text. Each slot has
// a built-in English value; the language module points them at its
// translation after loading a language file.

// The 53 colour names of the colour boxes, "Black" to "Custom...".
constexpr int ColorNameSlotCount = 53;
// The 19 message-dialog texts: captions, buttons, help and conversion texts.
constexpr int DialogTextSlotCount = 19;

// Positions of the dialog texts.
enum class TDialogText : int
{
  dtWarning,
  dtError,
  dtInformation,
  dtConfirm,
  dtYes,
  dtNo,
  dtOK,
  dtCancel,
  dtHelp,
  dtHelpNone,
  dtHelpHelp,
  dtAbort,
  dtRetry,
  dtIgnore,
  dtAll,
  dtNoToAll,
  dtYesToAll,
  dtClose,
  dtNoMappingForUnicodeCharacter
};

QString ColorNameText(int AIndex);
void SetColorNameText(int AIndex, const QString& AValue);
QString DialogText(int AIndex);
inline QString DialogText(TDialogText AText)
{
  return DialogText(static_cast<int>(AText));
}
void SetDialogText(int AIndex, const QString& AValue);

// The named slots, by their names: "InvalidName", "Rename", "RenameFailed",
// "TopLine", "SearchStringNotFound", "SearchMatchNotFound", "Position",
// "Snippet", "Keyword", "Text", "CannotOpenClipboard", "OutOfResources",
// "Length", "LineCount", "WordCount", "CharacterCount", "Insert", "Overwrite",
// "ReadOnly", "AutoSave", "Modified", "LoadingFile", "ProcessingFile",
// "Yellow", "Red", "Green", "Blue", "Purple", and the message-box captions and
// question "Confirmation", "Information", "Error", "SaveChanges".
QStringList ReplaceableTextNames();
// The slot's text; empty for a name that is no slot.
QString ReplaceableText(const QString& AName);
// Ignored for a name that is no slot.
void SetReplaceableText(const QString& AName, const QString& AValue);

// Every slot back to its built-in English value.
void ResetReplaceableTexts();

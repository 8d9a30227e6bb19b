#pragma once

#include "Exception.h"
#include "Scrivora.Types.h"

#include <QString>
#include <QStringList>
#include <functional>

// A command file that exists but cannot be read.
class ERunCommands : public Exception
{
public:
  using Exception::Exception;
};

// What one script command text asks for, before anything runs, with the
// reports its reading gave.
struct TScriptCommand
{
  enum class TKind : uint8_t
  {
    skNothing,
    skCommand,
    skClickButton,
    skSleep,
    skSelectMenuPage
  };
  TKind Kind = TKind::skNothing;
  TEditorCommand Command = TEditorCommand::ecAbout;
  TCommandArg Argument;
  // The button or menu page of the commands that name one.
  QString Name;
  int32_t Milliseconds = 0;
  QStringList Reports;
};

// Reads one command text as a later start or a command file gives it.
TScriptCommand ParseScriptCommand(QStringView ACommand);

// The script command names as the command list shows them, placeholders
// included.
QStringList ScriptCommandNames();
// The command list: one line per command, the description from column 41,
// lines ending in CR LF.
QString CommandListText();
// Prints the command list to standard output; needs no window and reads no
// settings.
void ShowCommandList();

// A report of the interpreter or the runner: one flushed line on standard
// output when that can take it, else the error box.
void WriteCommandError(const QString& AMessage);
// Tests take the reports; an empty writer restores the standard one. Returns
// the writer it replaces.
using TCommandErrorWriter = std::function<void(const QString& AMessage)>;
TCommandErrorWriter SetCommandErrorWriter(TCommandErrorWriter AWriter);
// The writer in place (empty: the standard one): a text put off for later
// keeps it.
TCommandErrorWriter CommandErrorWriter();

// The text of a command file, decoded; false when it was reported as
// missing, no regular file or too big. Raises ERunCommands when it cannot be
// read.
bool ReadCommandFile(const QString& AFilename, QString& AText);

// The texts of the "-rc" and "-rcf" switches of the first instance's own
// command line, in the hand-off's form.
QStringList StartUpScriptTexts(const QStringList& AArguments);

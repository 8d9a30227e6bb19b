#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>
#include <functional>

class TVelloc;

// The placeholders of a tool's parameters, in the order the tools dialog
// offers them.
enum class TToolPlaceholder : uint8_t
{
  tpActiveFileDrive,
  tpActiveFileExtension,
  tpActiveFilename,
  tpActiveFilenameOnly,
  tpActiveFilePath,
  tpCurrentWord,
  tpSelectedText,
  tpText
};
// "{ActiveFileDrive}" ... "{Text}".
QString ToolPlaceholderText(TToolPlaceholder APlaceholder);

using TToolPlaceholderValue = std::function<QString(TToolPlaceholder APlaceholder)>;

// The parameters split into arguments as a shell would split them, then
// every placeholder that the text holds as written replaced, in any letter
// case, inside its argument: a value never adds or splits arguments and is
// never read again. Without AValue (no document) nothing is replaced.
QStringList ExpandToolArguments(const QString& AParameters, const TToolPlaceholderValue& AValue);

// The line shown over a tool's output: the program in double quotes, then
// the arguments, each quoted for a shell where it needs it.
QString ToolCommandLine(const QString& AProgram, const QStringList& AArguments);

// AText appended to the end of an output editor, its first part continuing
// the last line; the line breaks stay as they come (CR, LF or both). Lines
// are added to the store directly: no undo step, also when read-only.
void AppendOutputText(TVelloc& AEditor, QStringView AText);

// One captured run of a tool into an output editor: its standard output and
// error in the order they arrive, decoded across the pieces, its input
// closed. The run lives in the editor, so closing the output tab (or the
// window) ends the tool and whatever it started.
class TToolOutputRun : public QObject
{
  Q_OBJECT

public:
  TToolOutputRun(const QString& AName, TVelloc* AEditor);
  ~TToolOutputRun() override;

  // The editor gets the command line and two line breaks first; a start
  // that fails writes its reason under them.
  void Start(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory);
  const QString& Name() const { return FName; }
  bool Running() const { return FRunning; }

Q_SIGNALS:
  void Finished();

private:
  void ReadOutput();
  void Append(const QString& AText);
  void StartFailed();
  void End();
  void FollowEnd();

  QString FName;
  QPointer<TVelloc> FEditor;
  QProcess FProcess;
  QStringDecoder FDecoder;
  // A CR at the end of a piece waits for the LF the next one may begin with.
  bool FCRPending = false;
  bool FRunning = false;
  // The caret follows the end at most every few frames.
  QTimer FFollowTimer;
};

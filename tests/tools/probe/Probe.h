#pragma once

#include <QStringList>
#include <functional>

// A subcommand of the probe. Run gets the arguments after the subcommand's
// name and returns the exit code: results on stdout, errors on stderr.
struct TProbeCommand
{
  const char* Name;
  const char* Usage;
  const char* Summary;
  std::function<int(const QStringList& AArguments)> Run;
  // Runs under a QApplication on the offscreen platform, for subcommands
  // that create widgets.
  bool Widgets = false;
  // With Widgets: keep the platform the environment names (QT_QPA_PLATFORM,
  // DISPLAY), for subcommands that talk to other programs through it.
  bool OwnPlatform = false;
  // With Widgets: the size of the one offscreen screen; 0 leaves the
  // plugin's own.
  int ScreenWidth = 0;
  int ScreenHeight = 0;
};

// Registers a subcommand; use one static TProbeRegistration per file.
class TProbeRegistration
{
public:
  explicit TProbeRegistration(TProbeCommand ACommand);
};

// Output helpers that write UTF-8.
void ProbeOut(const QString& AText);
void ProbeError(const QString& AText);

class QWidget;
// Types AText into AWidget as a keyboard and an input method deliver it:
// each ASCII character as its key, every other character (a surrogate pair
// as one) as a key event that carries it as its text, as a layout or an
// input method gives it. Any Unicode text can be typed.
void ProbeTypeText(QWidget* AWidget, const QString& AText);

class TVelloc;
// Prints the editor's properties as probe assign-options does.
void ProbePrintEditorOptions(TVelloc& AEditor);

#pragma once

#include "SingleInstance.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

// The running instance's side of a later start's hand-off; the main window
// implements it.
class THandOffReceiver
{
public:
  virtual ~THandOffReceiver() = default;
  // False while nothing may be handed on: before the window's first show has
  // finished, or while it cannot take a text now. The queue waits meanwhile.
  virtual bool HandOffReady() const = 0;
  // The later start asks the window to come out of the notification area.
  virtual void WMRestoreFromTray() = 0;
  // One text: ":" and a script command, "~" and a command file, else a file
  // name (absolute).
  virtual void HandleCopyDataText(const QString& AText) = 0;
};

// Hands what the server queued to the receiver, one message at a time and in
// arrival order, as long as the receiver is ready. A message that opens a
// dialog (and so runs the event loop) is finished before the next is handed
// on, unless the next is a ":ClickButton" command, which is meant for that
// dialog. The receiver calls Deliver when it becomes ready.
class THandOffQueue : public QObject
{
  Q_OBJECT

public:
  // Without a server (a separate instance) nothing ever arrives.
  explicit THandOffQueue(TInstanceServer* AServer, QObject* AParent = nullptr);

  TInstanceServer* Server() const { return FServer; }
  void SetReceiver(THandOffReceiver* AReceiver);
  THandOffReceiver* Receiver() const { return FReceiver; }
  // A text of this instance's own command line: handed on like one that
  // arrived, before those, once the receiver is ready.
  void Post(const QString& AText);
  void Deliver();

private:
  const TInstanceMessage* NextMessage() const;
  bool TakeNext(bool AOnlyClickButton, TInstanceMessage& AMessage);
  static bool IsClickButtonText(const TInstanceMessage& AMessage);

  QList<TInstanceMessage> FPosted;
  QPointer<TInstanceServer> FServer;
  THandOffReceiver* FReceiver = nullptr;
  bool FDelivering = false;
};

// What a later start hands on, in command-line order: file names made
// absolute against the given working folder, ":" and the argument after each
// "-runcommand"/"-rc", "~" and the absolute name after each
// "-runcommandfile"/"-rcf"; every other switch stays behind.
QStringList HandOffTexts(const QStringList& AArguments, const QString& AWorkingFolder);

// The election: becomes the first instance, or sends the running one the
// restore request and the command line's texts. The arguments exclude the
// program itself. With AReport, commands and command files handed on are
// waited for, and the lines they report come back there.
TInstanceRole SendParamsToRunningInstance(TSingleInstance& AInstance, const QStringList& AArguments,
                                          const QString& AWorkingFolder, QStringList* AReport = nullptr);

// How long a later start waits for the running instance.
constexpr int KHandOffTimeout = 5000;

// Sets AppParams.AllowMultipleInstances from the settings file when the
// switches allow reading it and did not already ask for it. A settings file
// that cannot be read leaves it off, with a warning on standard error.
void ReadAllowMultipleInstances();

// The first (or a separate) instance's settings: the options from the
// settings file (their defaults under -noini) and the language they name.
// A settings file that cannot be read is reported; the defaults stay.
void ReadStartUpSettings();

// The translated message naming the settings that could not be read.
QString UnreadSettingsMessage(const QStringList& AKeys);
// Shows it once, as a warning through the message dialogs (on standard
// error where there are no windows); nothing for no keys.
void ShowUnreadSettings(const QStringList& AKeys);

// Whether the command line asks for the list of script commands (only as its
// first argument, exactly).
bool IsShowCommandListRequest(const QStringList& AArguments);

struct TStartUpHooks
{
  // Prints the list of script commands.
  std::function<void()> ShowCommandList;
  // Called once the election made this the running instance, before its
  // server listens: replaces a plain application object by one with
  // windows, so that a hand-off and the command list need no display.
  std::function<void()> CreateApplication;
  // Runs the program as the first (or a separate) instance: builds the
  // window, hands it the queue and runs the event loop; gives the exit code.
  std::function<int(THandOffQueue& AQueue)> RunFirstInstance;
};

// Failures caught at the event boundary of the controls, and the messages the
// libraries report, are shown in the application's error box.
void InstallErrorReport();

// The program's start-up: the command list, the switches, the election and
// the hand-off; then, for the instance that runs, its settings (and the
// message about values that could not be read). An application object must exist. Gives the exit code: 0
// after a hand-off, 1 when the running instance did not take it.
int RunStartUp(const QStringList& AArguments, const TStartUpHooks& AHooks);

// The font files of the "-addfont=" / "-af=" switches ("-addfont='path'").
QStringList FontFilesFromParams(const QStringList& AArguments);

// Font files added to this process for its lifetime (or until removed).
class TAddedFonts
{
public:
  TAddedFonts() = default;
  ~TAddedFonts();
  TAddedFonts(const TAddedFonts&) = delete;
  TAddedFonts& operator=(const TAddedFonts&) = delete;

  // Adds the files of the switches; gives those that could not be added.
  QStringList AddFromParams(const QStringList& AArguments);
  bool Add(const QString& AFileName);
  void RemoveAll();
  const QStringList& Files() const { return FFiles; }
  // The font ids of the files, in the same order.
  const QList<int>& Ids() const { return FIds; }

private:
  QStringList FFiles;
  QList<int> FIds;
};

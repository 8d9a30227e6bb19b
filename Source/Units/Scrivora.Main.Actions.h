#pragma once

#include "Scrivora.Types.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

class QAction;
class QObject;

// What an action hands to its command: nothing, a whole number, a text of
// one character (the code point in Value), or the object that triggered it.
enum class TActionArgument : uint8_t
{
  aaNone,
  aaInteger,
  aaCharacter,
  aaSender
};

// What an action's handler does besides or instead of its command.
enum class TActionRoutine : uint8_t
{
  // Only the command.
  arCommand,
  // A routine of another part of the window; until that part sets it with
  // TActionList::SetHandler the action stays disabled.
  arHandler,
  // The command, then the tab refresh.
  arFileNew,
  // The command with drawing locked and the wait cursor, then the tab and
  // state refresh and the favourite hint.
  arFileOpen,
  // Hides the output panel, then the command.
  arOutputCloseAll
};

// One row of the window's action table.
struct TActionDefinition
{
  const char* Name;
  const char* Category;
  // The built-in English caption; empty where the action has none.
  const char* Caption;
  // As the settings and language files write it ("Shift+Alt+C"); empty for
  // none.
  const char* ShortCut;
  TEditorCommand Command;
  TActionRoutine Routine;
  TActionArgument Argument;
  int32_t Value;
  bool AutoCheck;
  int32_t Tag;
};

// The file, directory, edit, search, bookmark, macro, menu, output, help,
// picker and image-view actions, in the table's order.
std::span<const TActionDefinition> ActionTable();

// The window's actions by name. The window owns the actions (they are its
// children, so that translation finds them); the list only keeps them in
// order with their category, table row and the handlers other parts set.
class TActionList
{
public:
  using THandler = std::function<void(QObject* ASender)>;

  // Adds or, for a name already there, replaces the action.
  void Add(QAction* AAction, const QString& ACategory, const TActionDefinition* ADefinition = nullptr);
  // Null for an unknown name or an action deleted meanwhile.
  QAction* Find(const QString& AName) const;
  // -1 for an unknown name.
  int32_t IndexOf(const QString& AName) const;
  int32_t Count() const { return int32_t(FEntries.size()); }
  QAction* Action(int32_t AIndex) const { return FEntries[AIndex].Action.data(); }
  QString Category(int32_t AIndex) const { return FEntries[AIndex].Category; }
  const TActionDefinition* Definition(int32_t AIndex) const { return FEntries[AIndex].Definition; }
  const THandler& Handler(int32_t AIndex) const { return FEntries[AIndex].Handler; }
  // The routine of an arHandler action; an empty one disables it again.
  // False for an unknown name.
  bool SetHandler(const QString& AName, THandler AHandler);
  // An action outside the table that runs a command: it can act only while
  // the command is available. False for an unknown name.
  bool SetCommand(const QString& AName, TEditorCommand ACommand);
  // Whether the action outside the table runs a command, and which.
  bool HasCommand(int32_t AIndex) const { return FEntries[AIndex].HasCommand; }
  TEditorCommand Command(int32_t AIndex) const { return FEntries[AIndex].Command; }
  // Changes with every Add, SetHandler and SetCommand.
  uint32_t Version() const { return FVersion; }

private:
  struct TEntry
  {
    QPointer<QAction> Action;
    QString Category;
    const TActionDefinition* Definition = nullptr;
    THandler Handler;
    bool HasCommand = false;
    TEditorCommand Command{};
  };
  QList<TEntry> FEntries;
  QHash<QString, int32_t> FIndex;
  uint32_t FVersion = 0;
};

// True where the action can act at all: its command is available, or the
// routine it runs has been set. Actions outside the table: as the command
// they were given, else always.
bool ActionCanExecute(const TActionList& AList, int32_t AIndex);

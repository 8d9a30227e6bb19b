#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

class TCustomIniFile;
class QAction;
class QToolButton;
class QVBoxLayout;

// The item lists of the menu bar, the roll-out menu and the toolbar as the
// settings file keeps them, with the two markers the option pages leave.
struct TBarList
{
  // "MenuBarItems", "RollOutMenuItems" or "ToolbarItems".
  const char* Section;
  // The built-in entries, used whenever the section holds no values.
  QStringList (*Defaults)();
};

QStringList DefaultMenuBarItems();
QStringList DefaultRollOutMenuItems();
QStringList DefaultToolbarItems();

extern const TBarList KMenuBarList;
extern const TBarList KRollOutMenuList;
extern const TBarList KToolbarList;

// Reads the "Changed" and "Reset" markers of the list and erases both
// sections; true when either was set.
bool ReadAndEraseBarMarkers(TCustomIniFile& AIniFile, const TBarList& AList);
// The values of the list's section in file order (everything after a line's
// first "="), or the defaults when it holds none. Without a file: the
// defaults.
QStringList ReadBarItems(TCustomIniFile* AIniFile, const TBarList& AList);

// One entry of the menu bar or roll-out list: "container:action".
struct TBarEntry
{
  QString Container;
  QString Action;
};
// Split at the first ":"; an entry without one has no container.
TBarEntry SplitBarEntry(const QString& AValue);

// Whether the action may stand on a bar: it has an image index, or one of
// the three built-in lists holds it (those take their image from the action).
bool ActionHasBarImage(const QAction& AAction);

// The name a bar item of the action carries: the action's name without its
// first "Action".
QString BarItemName(const QString& AActionName);

// A panel of the roll-out menu: a title button over one client area that
// collapses to the title.
class TRollOutPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TRollOutPanel(QWidget* AParent = nullptr);

  QString Caption() const;
  void SetCaption(const QString& AValue);
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool AValue);
  // The client area: the panel's controls go on it.
  QWidget* Client() const { return FClient; }
  QToolButton* TitleButton() const { return FTitle; }
  // The height of the title at the screen's resolution.
  int32_t ButtonHeight() const;
  // Before the panel expands by its title (the accordion of the window).
  std::function<void(TRollOutPanel* ASender)> OnBeforeExpand;

private:
  QToolButton* FTitle;
  QWidget* FClient;
  bool FCollapsed = false;
};

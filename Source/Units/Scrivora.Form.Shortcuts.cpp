/*
 * Lists each action in the main window's action list that has a shortcut, one row per action with
 * its shortcut, caption and hint, in a read-only three-column tree that the search box narrows.
 * ClassShow keeps at most one window through a self-clearing pointer, gives it the action list and
 * shows it. A show started by the program restores the saved place and fills the list. Typing
 * restarts a 300 ms single-shot timer, and its timeout refills the list, so a burst of keys costs
 * one fill. Closing writes the place once and schedules deletion, so the next ClassShow builds a
 * fresh window.
 */
#include "Scrivora.Form.Shortcuts.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "Keyboard.h"
#include "Scrivora.Dialog.About.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace ShortcutsFormUnit
{
namespace
{

// Holds the single window. The QPointer becomes null by itself once that window is destroyed.
QPointer<TShortcutsForm>& Instance()
{
  static QPointer<TShortcutsForm> LForm;
  return LForm;
}

// A key sequence as the settings write shortcuts ("Ctrl+S"); Qt's own text
// where the key has no virtual-key code.
QString ShortCutText(const QKeySequence& ASequence)
{
  if (ASequence.isEmpty())
    return QString();
  // If the first combination maps to a virtual key, only that combination is written in the
  // settings' form. Otherwise the whole sequence goes through Qt's portable text.
  const QKeyCombination LCombination = ASequence[0];
  const uint16_t LKey = QtKeyToVirtualKey(LCombination.key(), LCombination.keyboardModifiers());
  const TShortCut LShortCut = LKey ? ShortCut(LKey, QtModifiersToShiftState(LCombination.keyboardModifiers())) : 0;
  return LShortCut ? ShortCutToText(LShortCut) : ASequence.toString(QKeySequence::PortableText);
}

struct TRow
{
  QString ShortCut;
  QString Caption;
  QString Hint;
};

} // namespace
} // namespace ShortcutsFormUnit

TShortcutsForm* ShortcutsFormIfAny()
{
  return ShortcutsFormUnit::Instance();
}

TShortcutsForm::TShortcutsForm(QWidget* AOwner) : TMyForm(AOwner, Qt::Window)
{
  setObjectName(QStringLiteral("ShortcutsForm"));
  setWindowTitle(QStringLiteral("Shortcuts"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(600, 600);
  auto* LLayout = new QVBoxLayout(this);
  VirtualDrawTree = new QTreeView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  // The tree view owns the model, which starts with no rows and three columns. FillList rebuilds
  // its rows on each fill.
  FModel = new QStandardItemModel(0, 3, VirtualDrawTree);
  FModel->setHorizontalHeaderLabels({QStringLiteral("Shortcut"), QStringLiteral("Caption"), QStringLiteral("Hint")});
  VirtualDrawTree->setModel(FModel);
  VirtualDrawTree->setRootIsDecorated(false);
  VirtualDrawTree->setIndentation(0);
  VirtualDrawTree->setSelectionMode(QAbstractItemView::NoSelection);
  VirtualDrawTree->setFocusPolicy(Qt::NoFocus);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTree->setTextElideMode(Qt::ElideRight);
  VirtualDrawTree->header()->setSectionResizeMode(QHeaderView::Interactive);
  VirtualDrawTree->setColumnWidth(0, 118);
  VirtualDrawTree->setColumnWidth(1, 160);
  VirtualDrawTree->setColumnWidth(2, 323);
  LLayout->addWidget(VirtualDrawTree, 1);
  EditSearch = new QLineEdit(this);
  EditSearch->setObjectName(QStringLiteral("EditSearch"));
  EditSearch->setPlaceholderText(QStringLiteral("Search"));
  EditSearch->setClearButtonEnabled(true);
  LLayout->addWidget(EditSearch);
  TimerSearch = new QTimer(this);
  TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
  TimerSearch->setInterval(300);
  TimerSearch->setSingleShot(true);
  connect(EditSearch, &QLineEdit::textChanged, this, [this] { ProtectEvent([this] { EditSearchChange(); }); });
  connect(TimerSearch, &QTimer::timeout, this, [this] { ProtectEvent([this] { TimerSearchTimer(); }); });

  // FormCreate.
  const int32_t LAlpha = OptionsContainer().AlphaBlendValue();
  // A value of 255 leaves the window opaque. Any other value scales to 0..1, so 204 becomes 0.8.
  if (LAlpha != 255)
    setWindowOpacity(LAlpha / 255.0);
  TranslateForm(this, OptionsContainer().StatusBarShowHints());
}

TShortcutsForm::~TShortcutsForm()
{
  // The slot is cleared only while it still points at this window.
  if (ShortcutsFormUnit::Instance() == this)
    ShortcutsFormUnit::Instance() = nullptr;
}

void TShortcutsForm::ClassShow(const TActionList* AActionList, QWidget* AMainWindow)
{
  QPointer<TShortcutsForm>& LForm = ShortcutsFormUnit::Instance();
  // A window already on screen is only brought forward, and its action list is not replaced.
  if (LForm && LForm->isVisible())
  {
    LForm->raise();
    LForm->activateWindow();
    return;
  }
  if (!LForm)
  {
    // With no parent it is a top-level window of its own. Tying it to the main window's destroyed
    // signal ends it together with the main window, whose list it reads.
    LForm = new TShortcutsForm(nullptr);
    // The list it shows belongs to the main window.
    if (AMainWindow)
      connect(AMainWindow, &QObject::destroyed, LForm, &QObject::deleteLater);
  }
  // A hidden window that still exists is reused and takes the new list. The filling itself happens
  // in showEvent.
  LForm->FActionList = AActionList;
  LForm->show();
  LForm->raise();
  LForm->activateWindow();
}

void TShortcutsForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // Spontaneous show events come from the window system, for example a restore from minimized, and
  // skip the reload. Only a show the program starts reads the place and refills.
  if (AEvent->spontaneous())
    return;
  ProtectEvent(
      [this]
      {
        ReadFormPosition(this, QStringLiteral("Shortcuts"), true);
        FillList();
      });
}

// done can be reached more than once, and FClosed limits the position write to the first time. The
// deleteLater afterwards frees the window, which also empties the Instance slot.
void TShortcutsForm::done(int AResult)
{
  // FormClose: the place is kept, then the window frees itself.
  if (!FClosed)
  {
    FClosed = true;
    ProtectEvent([this] { WriteFormPosition(this, QStringLiteral("Shortcuts"), true); });
  }
  TMyForm::done(AResult);
  deleteLater();
}

void TShortcutsForm::EditSearchChange()
{
  // Stopping and restarting pushes the fill to 300 ms after the last keystroke, so typing "sav"
  // quickly gives one fill, not three.
  TimerSearch->stop();
  TimerSearch->start();
}

void TShortcutsForm::TimerSearchTimer()
{
  TimerSearch->stop();
  FillList();
}

void TShortcutsForm::FillList()
{
  using namespace ShortcutsFormUnit;
  // Counts every fill, whether it comes from showing or from searching.
  ++FFills;
  // Repainting is off while rows are removed and re-added, so the tree redraws once at the end.
  VirtualDrawTree->setUpdatesEnabled(false);
  FModel->removeRows(0, FModel->rowCount());
  // The filter is trimmed and lowercased. An empty filter keeps every action that has a shortcut.
  const QString LFilter = EditSearch->text().trimmed().toLower();
  QList<TRow> LRows;
  for (int32_t LIndex = 0; FActionList && LIndex < FActionList->Count(); ++LIndex)
  {
    const QAction* LAction = FActionList->Action(LIndex);
    if (!LAction || LAction->shortcut().isEmpty())
      continue;
    const QString LShortCut = ShortCutText(LAction->shortcut());
    const QString LHint = ActionHint(LAction);
    // A row stays when the filter occurs in the caption (its & markers still in), in the full hint
    // or in the first shortcut's text. For example, "ctrl+s" matches an action whose shortcut text
    // is Ctrl+S.
    if (!LFilter.isEmpty() && !LAction->text().toLower().contains(LFilter) && !LHint.toLower().contains(LFilter) &&
        !LShortCut.toLower().contains(LFilter))
      continue;
    // Accelerator markers are removed for display, so "&Save" shows as "Save".
    TRow LRow{LShortCut, QString(LAction->text()).remove(u'&'), LHint};
    // Only the second shortcut is appended, giving text such as "Ctrl+S, F2". Any shortcuts after
    // the second are not listed.
    if (const QList<QKeySequence> LAll = LAction->shortcuts(); LAll.size() > 1)
      LRow.ShortCut += QStringLiteral(", ") + ShortCutText(LAll[1]);
    // The hint is cut at its first parenthesis, so "Save the file (Ctrl+S)" shows as "Save the
    // file " with its trailing space.
    if (const qsizetype LBracket = LRow.Hint.indexOf(u'('); LBracket >= 0)
      LRow.Hint.truncate(LBracket);
    LRows.append(LRow);
  }
  // A stable sort on the lowercased shortcut text in the locale's order. Rows with equal texts
  // keep the action list's order.
  std::stable_sort(LRows.begin(), LRows.end(),
                   [](const TRow& A, const TRow& B)
                   { return QString::localeAwareCompare(A.ShortCut.toLower(), B.ShortCut.toLower()) < 0; });
  for (const TRow& LRow : LRows)
  {
    QList<QStandardItem*> LItems;
    for (const QString& LText : {LRow.ShortCut, LRow.Caption, LRow.Hint})
    {
      auto* LItem = new QStandardItem(LText);
      LItem->setEditable(false);
      LItems.append(LItem);
    }
    FModel->appendRow(LItems);
  }
  VirtualDrawTree->setUpdatesEnabled(true);
}

void RegisterHelpWindowOperations()
{
  using enum TEditorCommand;
  // Help, About opens modally over the main form. Help, Shortcuts passes the main form's action
  // list and the main form itself, so the window ends with it.
  SetCommandOperation(ecAbout, [](TMainForm& F, const TCommandArg&) { TAboutDialog::ClassShowModal(&F); });
  SetCommandOperation(ecShortcuts,
                      [](TMainForm& F, const TCommandArg&) { TShortcutsForm::ClassShow(&F.ActionList, &F); });
}

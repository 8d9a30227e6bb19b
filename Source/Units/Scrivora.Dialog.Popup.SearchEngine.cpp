/*
 * Shows a frameless popup list of the four search engines and marks the one the owner reports
 * through OnGetSelectSearchEngine each time it shows. A click or Enter sends the current row
 * through OnSelectSearchEngine, then hides the popup. Esc hides it without a pick. hideEvent
 * always calls OnPopupClose with a flag telling whether Esc caused the close. The list is rebuilt
 * on every show, so the translated names and the marked engine are current each time.
 */
#include "Scrivora.Dialog.Popup.SearchEngine.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace
{
// Each row keeps the engine's integer value under this role, so SelectCurrent turns a row back
// into an engine without depending on its translated text.
constexpr int CEngineRole = Qt::UserRole + 1;
// Sets the order of the rows; the height worked out in Fill allows for exactly these four.
constexpr TVellocSearchEngine CEngines[] = {TVellocSearchEngine::seNormal, TVellocSearchEngine::seExtended,
                                            TVellocSearchEngine::seRegularExpression, TVellocSearchEngine::seWildcard};
} // namespace

QString GetSearchEngineName(TVellocSearchEngine ASearchEngine)
{
  const char* LName = nullptr;
  switch (ASearchEngine)
  {
  case TVellocSearchEngine::seNormal: LName = "Normal"; break;
  case TVellocSearchEngine::seExtended: LName = "Extended"; break;
  case TVellocSearchEngine::seRegularExpression: LName = "RegularExpression"; break;
  case TVellocSearchEngine::seWildcard: LName = "Wildcard"; break;
  }
  // Reached only for a value outside the four cases, since each case sets a name.
  if (!LName)
    return QStringLiteral("Unknown search engine");
  return LanguageDataModule().GetConstant(QString::fromLatin1(LName));
}

TMyPopupSearchEngineDialog::TMyPopupSearchEngineDialog(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Popup | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("SearchEnginePopup"));
  setBackgroundRole(QPalette::Button);
  ActionClose = new QAction(this);
  ActionClose->setObjectName(QStringLiteral("ActionClose"));
  addAction(ActionClose);
  // Esc sets FEscClose before hiding, so the hideEvent that follows reports the close as Esc
  // rather than as a pick.
  connect(ActionClose, &QAction::triggered, this,
          [this]
          {
            FEscClose = true;
            hide();
          });
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  FModel = new QStandardItemModel(this);
  VirtualDrawTree = new QListView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(FModel);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VirtualDrawTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The filter sees Enter and Esc on the list before the view handles them itself.
  VirtualDrawTree->installEventFilter(this);
  connect(VirtualDrawTree, &QListView::clicked, this, [this] { SelectCurrent(); });
  LLayout->addWidget(VirtualDrawTree);
}

void TMyPopupSearchEngineDialog::Execute()
{
  Popup(QCursor::pos());
}

void TMyPopupSearchEngineDialog::Popup(const QPoint& AGlobalPos)
{
  move(AGlobalPos);
  show();
}

void TMyPopupSearchEngineDialog::Fill()
{
  FModel->clear();
  const QFontMetrics LMetrics(VirtualDrawTree->font());
  // The row height is the bounding height of "Tg" plus 4 px of padding; the two letters cover both
  // the ascent and the descent.
  const int LNodeHeight = LMetrics.boundingRect(QStringLiteral("Tg")).height() + 4;
  int LWidest = 0;
  for (TVellocSearchEngine LEngine : CEngines)
  {
    auto* LItem = new QStandardItem(GetSearchEngineName(LEngine));
    LItem->setData(static_cast<int>(LEngine), CEngineRole);
    LItem->setSizeHint(QSize(LMetrics.horizontalAdvance(LItem->text()) + 8, LNodeHeight));
    FModel->appendRow(LItem);
    LWidest = std::max(LWidest, LMetrics.horizontalAdvance(LItem->text()));
    // Makes the row of the engine fetched in showEvent current, so pressing Enter at once keeps
    // that engine.
    if (LEngine == FSelectSearchEngine)
      VirtualDrawTree->setCurrentIndex(LItem->index());
  }
  // Worked example: with 20 px rows and a 1 px frame, the height is 4*20+2*1+2 = 84, cut down to
  // the parent window's height when there is a parent; the width is the widest name plus 80 px.
  int LHeight = 4 * LNodeHeight + 2 * VirtualDrawTree->frameWidth() + 2;
  if (parentWidget())
    LHeight = std::min(LHeight, parentWidget()->window()->height());
  resize(LWidest + 80, LHeight);
}

void TMyPopupSearchEngineDialog::SelectCurrent()
{
  const QModelIndex LIndex = VirtualDrawTree->currentIndex();
  // Without a valid current row nothing is reported, but the popup still hides.
  if (LIndex.isValid() && OnSelectSearchEngine)
    OnSelectSearchEngine(this, static_cast<TVellocSearchEngine>(LIndex.data(CEngineRole).toInt()));
  hide();
}

void TMyPopupSearchEngineDialog::showEvent(QShowEvent* AEvent)
{
  // Clears the Esc flag and arms the Esc shortcut only while the popup is shown.
  FEscClose = false;
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
  // Starts from seNormal before asking the owner, so an owner without the callback sees Normal
  // marked.
  FSelectSearchEngine = TVellocSearchEngine::seNormal;
  if (OnGetSelectSearchEngine)
    OnGetSelectSearchEngine(this, FSelectSearchEngine);
  Fill();
  SetSkinnedTreeColors(VirtualDrawTree);
  TMyForm::showEvent(AEvent);
  VirtualDrawTree->setFocus();
}

void TMyPopupSearchEngineDialog::hideEvent(QHideEvent* AEvent)
{
  TMyForm::hideEvent(AEvent);
  if (OnPopupClose)
    OnPopupClose(this, FEscClose);
  // Clears the shortcut after OnPopupClose so that Esc elsewhere no longer triggers ActionClose.
  ActionClose->setShortcut(QKeySequence());
}

// Enter picks, Esc closes; a popup gets no shortcut events of its own.
bool TMyPopupSearchEngineDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == VirtualDrawTree && AEvent->type() == QEvent::KeyPress)
  {
    const int LKey = static_cast<QKeyEvent*>(AEvent)->key();
    if (LKey == Qt::Key_Return || LKey == Qt::Key_Enter)
    {
      SelectCurrent();
      return true;
    }
    if (LKey == Qt::Key_Escape)
    {
      ActionClose->trigger();
      return true;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

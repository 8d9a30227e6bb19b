// The bookmark list beside a text tab's editor: its panel, filter row and
// splitter, the rows rebuilt from the editor's bookmarks, and how a row is
// painted and followed.

#include "Scrivora.Editor.h"

#include "Color.h"
#include "ErrorBoundary.h"
#include "ImageList.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"
#include "Velloc.Colors.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The rows of a tab's list: one per item, painted by the delegate.
class TBookmarkListModel : public QAbstractListModel
{
public:
  // The model keeps a reference to the tab's item list rather than a copy, so that list must
  // outlive the model; UpdateBookmarkList refills it between BeginReset and EndReset.
  TBookmarkListModel(const QList<TBookmarkListItem>& AItems, QObject* AParent)
      : QAbstractListModel(AParent), FItems(AItems)
  {
  }
  // A flat list: only the invisible root has rows.
  int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : int(FItems.size()); }
  QVariant data(const QModelIndex& AIndex, int ARole) const override
  {
    // Only the display role is answered, because the delegate paints everything else straight from
    // the tab's items.
    if (ARole != Qt::DisplayRole || !AIndex.isValid() || AIndex.row() >= FItems.size())
      return {};
    return FItems.at(AIndex.row()).Text;
  }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }

private:
  const QList<TBookmarkListItem>& FItems;
};

namespace BookmarkListUnit
{

// Typing in the filter box updates the rows 300 ms after the last key; the image filter buttons
// cover bookmark images 9 through 13.
constexpr int32_t CFilterTimerInterval = 300;
constexpr int32_t CFirstFilterImage = 9;
constexpr int32_t CFilterImageCount = 5;

int32_t Scaled(int32_t AValue)
{
  return DefaultSkinManager().ScaleInt(AValue);
}

// Prefers the skin-sized bookmark images and falls back to the 100% list when the first is missing
// or empty.
TImageList* RowImages()
{
  TDataModuleImages* LImages = DataModuleImages();
  if (!LImages)
    return nullptr;
  if (LImages->ImageListBookmarks && LImages->ImageListBookmarks->Count() > 0)
    return LImages->ImageListBookmarks;
  return LImages->ImageListBookmarks100;
}

// Tabs move to the next multiple of ATabWidth counted in the result so far: "ab\tc" with width 4
// gives "ab" plus 2 spaces plus "c".
QString ExpandTabs(const QString& AText, int32_t ATabWidth)
{
  if (!AText.contains(u'\t'))
    return AText;
  QString LResult;
  for (const QChar LChar : AText)
    if (LChar == u'\t')
      LResult += QString(ATabWidth - LResult.size() % ATabWidth, u' ');
    else
      LResult += LChar;
  return LResult;
}

// Paints image, right-aligned number and line text of a row.
class TBookmarkListDelegate : public QStyledItemDelegate
{
public:
  TBookmarkListDelegate(TsTabSheet* ATabSheet, QObject* AParent) : QStyledItemDelegate(AParent), FTabSheet(ATabSheet) {}

  // A row is as tall as the font or the images, whichever is taller, plus 2 pixels.
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const override
  {
    const TImageList* LImages = RowImages();
    return {AOption.rect.width(), std::max(AOption.fontMetrics.height() + 2, LImages ? LImages->Height() + 2 : 0)};
  }

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    // The tab is held by a QPointer, so a row of a tab that has been freed is not painted.
    if (!FTabSheet)
      return;
    const TsTabSheet::TBookmarkList& LList = FTabSheet->BookmarkList();
    const int32_t LRow = AIndex.row();
    // Items come from the tab, not the model; a row index beyond them draws nothing.
    if (LRow < 0 || LRow >= LList.BookmarkListItems.size())
      return;
    const TBookmarkListItem& LItem = LList.BookmarkListItems.at(LRow);
    const TOptionsContainer& LOptions = OptionsContainer();
    const bool LSelected = AOption.state.testFlag(QStyle::State_Selected);
    const TSkinManager& LSkin = DefaultSkinManager();
    const QColor LBackground = LSelected ? ColorToQColor(LSkin.HighlightColor()) : AOption.palette.base().color();
    const QColor LForeground = LSelected ? ColorToQColor(LSkin.HighlightFontColor()) : AOption.palette.text().color();
    const QRect LRect = AOption.rect;
    APainter->save();
    APainter->fillRect(LRect, LBackground);
    int32_t LLeft = LRect.left() + 1;
    if (const TImageList* LImages = RowImages())
    {
      const QIcon LIcon = LImages->Icon(LItem.ImageIndex);
      if (!LIcon.isNull())
        LIcon.paint(APainter, QRect(LLeft, LRect.top() + (LRect.height() - LImages->Height()) / 2, LImages->Width(),
                                    LImages->Height()));
      LLeft += LImages->Width();
    }
    // The layout from left to right is the image, a 5 px gap, the number column and 5 px more,
    // then the text.
    LLeft += 5;
    if (LOptions.BookmarkListShowLineNumbers())
    {
      // Every number shares one column as wide as the largest line number, so the right-aligned
      // numbers line up.
      const int32_t LColumn = BookmarkListNumberWidth(FTabSheet);
      TColor LNumberColor = clGray;
      if (TVelloc* LEditor = FTabSheet->Editor())
        LNumberColor = LEditor->Colors()->LeftMarginLineNumberLine();
      APainter->setPen(ColorToQColor(LNumberColor));
      APainter->drawText(QRect(LLeft, LRect.top(), LColumn, LRect.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(LItem.Line + 1));
      LLeft += LColumn + 5;
    }
    APainter->setPen(LForeground);
    APainter->drawText(QRect(LLeft, LRect.top(), std::max(0, LRect.right() - LLeft), LRect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                       BookmarkListRowText(LItem));
    APainter->restore();
  }

private:
  QPointer<TsTabSheet> FTabSheet;
};

// Reports a release of the mouse on a splitter handle.
class TReleaseFilter : public QObject
{
public:
  // The event is passed on to the base filter, so the splitter still handles the release itself.
  TReleaseFilter(std::function<void()> AOnRelease, QObject* AParent)
      : QObject(AParent), FOnRelease(std::move(AOnRelease))
  {
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::MouseButtonRelease && FOnRelease)
      ProtectEvent(FOnRelease);
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FOnRelease;
};

// Redrawing off while the panels change, only with the skin active.
class TRedrawLock
{
public:
  // The lock does nothing unless it is asked to be active and the skin is active; with a null
  // widget the destructor is also a no-op.
  TRedrawLock(QWidget* AWidget, bool AActive) : FWidget(AActive && AppParams.SkinActive ? AWidget : nullptr)
  {
    if (FWidget)
      FWidget->setUpdatesEnabled(false);
  }
  ~TRedrawLock()
  {
    if (!FWidget)
      return;
    // Updates are turned back on and then a repaint is requested, so the changes made while locked
    // get drawn.
    FWidget->setUpdatesEnabled(true);
    FWidget->update();
  }
  TRedrawLock(const TRedrawLock&) = delete;
  TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
  QPointer<QWidget> FWidget;
};

} // namespace BookmarkListUnit

// The widget of the tab's content panel that holds the editor.
QWidget* EditorHolder(TsTabSheet* ATabSheet)
{
  // Walks up from the editor to its ancestor whose parent is the content panel. The result is null
  // if the editor is not under that panel, and it is the splitter itself once the list exists.
  QWidget* LWidget = ATabSheet->Editor();
  while (LWidget && LWidget->parentWidget() != ATabSheet->PanelContent())
    LWidget = LWidget->parentWidget();
  return LWidget;
}

using namespace BookmarkListUnit;

// The column is measured with the list box's font on the largest line number: a largest number of
// 120 gives the width of "120". It is 0 without a list box or when numbers are off.
int32_t BookmarkListNumberWidth(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  if (!LList.BookmarkListBox || !OptionsContainer().BookmarkListShowLineNumbers())
    return 0;
  return LList.BookmarkListBox->fontMetrics().horizontalAdvance(QString::number(LList.BookmarkListMaxLineNumber));
}

// Trimming follows the options before tabs are expanded; a tab width below 1 is treated as 1.
QString BookmarkListRowText(const TBookmarkListItem& AItem)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  return ExpandTabs(LOptions.BookmarkListTrimText() ? AItem.Text.trimmed() : AItem.Text,
                    std::max(1, LOptions.TabWidth()));
}

// Passing whether there is no panel yet creates the list when it is absent and frees it when it is
// present. The return value says whether it is shown afterwards.
bool TEditor::ToggleBookmarkList()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->Editor())
    return false;
  SetBookmarkListShown(LPage, !LPage->BookmarkList().BookmarkListPanel);
  return LPage->BookmarkList().BookmarkListPanel != nullptr;
}

bool TEditor::BookmarkListVisible() const
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return false;
  const TMyPanel* LPanel = LPage->BookmarkList().BookmarkListPanel;
  return LPanel && !LPanel->isHidden();
}

bool TEditor::BookmarkListShowFilters() const
{
  TsTabSheet* LPage = GetActivePage();
  const TMyPanel* LFilter = LPage ? LPage->BookmarkList().BookmarkListFilterPanel : nullptr;
  return LFilter && !LFilter->isHidden();
}

// Only this tab's filter row changes; AlignBookmarkList sets it back from the options.
void TEditor::ToggleBookmarkListShowFilters()
{
  TsTabSheet* LPage = GetActivePage();
  if (TMyPanel* LFilter = LPage ? LPage->BookmarkList().BookmarkListFilterPanel : nullptr)
    LFilter->setVisible(LFilter->isHidden());
}

void TEditor::SetBookmarkListShown(TsTabSheet* ATabSheet, bool AShown)
{
  if (!ATabSheet || !ATabSheet->Editor())
    return;
  if (!AShown)
  {
    FreeBookmarkList(ATabSheet);
    return;
  }
  // The outer lock covers both steps, so CreateBookmarkList is called with its own lock turned
  // off.
  TRedrawLock LLock(ATabSheet, true);
  if (!ATabSheet->BookmarkList().BookmarkListPanel)
    CreateBookmarkList(ATabSheet, false);
  AlignBookmarkList(ATabSheet);
}

void TEditor::CreateBookmarkList(TsTabSheet* ATabSheet, bool ASuspendRedraw)
{
  TRedrawLock LLock(ATabSheet, ASuspendRedraw);
  TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  const TOptionsContainer& LOptions = OptionsContainer();
  // A new list starts without image filters, matching its unchecked buttons.
  LList.BookmarkListBoxFilter.clear();
  QWidget* LContent = ATabSheet->PanelContent();
  QWidget* LHolder = EditorHolder(ATabSheet);
  // The splitter takes the editor's place and holds it beside the panel.
  auto* LSplitter = new QSplitter(Qt::Horizontal, LContent);
  LSplitter->setObjectName(QStringLiteral("SplitterBookmarkListBox"));
  LSplitter->setProperty("SkinSection", QStringLiteral("HLSPLITTER"));
  LSplitter->setHandleWidth(std::max(1, LOptions.SplitterSize()));
  LSplitter->setChildrenCollapsible(false);
  if (LHolder)
  {
    // replaceWidget hands back the layout item that held the editor's holder. Deleting that item
    // frees only the item; the holder widget then moves into the splitter.
    delete LContent->layout()->replaceWidget(LHolder, LSplitter);
    LSplitter->addWidget(LHolder);
  }
  else
    LContent->layout()->addWidget(LSplitter);
  // Index 0 is the editor's holder here, so it takes the extra width.
  LSplitter->setStretchFactor(0, 1);
  LSplitter->show();
  LList.SplitterBookmarkListBox = LSplitter;

  auto* LPanel = new TMyPanel(LSplitter);
  LPanel->setObjectName(QStringLiteral("BookmarkListPanel"));
  // The panel stays hidden until AlignBookmarkList places it and shows it.
  LPanel->hide();
  LPanel->setMinimumSize(30, 30);
  auto* LPanelLayout = new QVBoxLayout(LPanel);
  LPanelLayout->setSpacing(0);
  LList.BookmarkListPanel = LPanel;

  auto* LBox = new QListView(LPanel);
  LBox->setObjectName(QStringLiteral("BookmarkListBox"));
  LBox->setUniformItemSizes(true);
  LBox->setSelectionMode(QAbstractItemView::SingleSelection);
  LBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LList.BookmarkListModel = new TBookmarkListModel(LList.BookmarkListItems, LBox);
  LBox->setModel(LList.BookmarkListModel);
  LBox->setItemDelegate(new TBookmarkListDelegate(ATabSheet, LBox));
  // Each handler captures the tab as a QPointer, so handlers that fire after the tab is freed find
  // it null and do nothing.
  QPointer<TsTabSheet> LTab(ATabSheet);
  QObject::connect(LBox, &QListView::clicked, this,
                   [this, LTab](const QModelIndex& AIndex)
                   { ProtectEvent([&] { GoToBookmarkListItem(LTab, AIndex.row()); }); });
  if (PopupMenuBookmarkList)
  {
    LBox->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(LBox, &QWidget::customContextMenuRequested, this,
                     [this, LBox](const QPoint& APos)
                     {
                       if (PopupMenuBookmarkList)
                         PopupMenuBookmarkList->popup(LBox->viewport()->mapToGlobal(APos));
                     });
  }
  LPanelLayout->addWidget(LBox, 1);
  LList.BookmarkListBox = LBox;

  auto* LFilter = new TMyPanel(LPanel);
  LFilter->setObjectName(QStringLiteral("BookmarkListFilterPanel"));
  LFilter->setFixedHeight(Scaled(21) + 3);
  auto* LFilterLayout = new QHBoxLayout(LFilter);
  LFilterLayout->setContentsMargins(0, 3, 0, 0);
  LFilterLayout->setSpacing(0);
  LFilter->hide();
  auto* LFilterSplitter = new QSplitter(Qt::Horizontal, LFilter);
  LFilterSplitter->setProperty("SkinSection", QStringLiteral("HLSPLITTER"));
  LFilterSplitter->setHandleWidth(std::max(1, LOptions.SplitterSize()));
  LFilterSplitter->setChildrenCollapsible(false);
  auto* LCombo = new TMyComboBox(LFilterSplitter);
  LCombo->setObjectName(QStringLiteral("ComboBoxBookmarkListFilter"));
  LCombo->setEditable(true);
  LCombo->setInsertPolicy(QComboBox::NoInsert);
  LCombo->setMinimumWidth(Scaled(100));
  LFilterSplitter->addWidget(LCombo);
  auto* LButtons = new QWidget(LFilterSplitter);
  auto* LButtonsLayout = new QHBoxLayout(LButtons);
  LButtonsLayout->setContentsMargins(0, 0, 0, 0);
  LButtonsLayout->setSpacing(0);
  LList.BookmarkListFilterButtons.clear();
  TDataModuleImages* LImages = DataModuleImages();
  // There is one checkable button for each of the five filter images. Toggling a button adds that
  // image index to the tab's filter or removes it, then rebuilds the rows.
  for (int32_t LImage = CFirstFilterImage; LImage < CFirstFilterImage + CFilterImageCount; ++LImage)
  {
    auto* LAction = new QAction(LButtons);
    LAction->setCheckable(true);
    if (LImages && LImages->ImageListBookmarks100)
      LAction->setIcon(LImages->ImageListBookmarks100->Icon(LImage));
    LAction->setText(QString::number(LImage));
    QObject::connect(LAction, &QAction::toggled, this,
                     [this, LTab, LImage] { ProtectEvent([&] { ToggleBookmarkListImageFilter(LTab, LImage); }); });
    auto* LButton = new QToolButton(LButtons);
    LButton->setObjectName(QStringLiteral("SpeedButtonBookmarkListImage%1").arg(LImage));
    LButton->setProperty("SkinSection", QStringLiteral("ACCESS_BUTTON"));
    LButton->setDefaultAction(LAction);
    LButton->setAutoRaise(true);
    LButton->setFixedWidth(Scaled(23));
    LButtonsLayout->addWidget(LButton);
    LList.BookmarkListFilterButtons.append(LButton);
  }
  LButtonsLayout->addStretch(1);
  LFilterSplitter->addWidget(LButtons);
  // The filter row starts with 150 px for the box and the width of the buttons.
  LFilterSplitter->setSizes({Scaled(150), Scaled(23) * CFilterImageCount});
  LFilterSplitter->setStretchFactor(1, 1);
  LFilterLayout->addWidget(LFilterSplitter);
  // All tabs share one timer. Typing restarts it and records which tab it should update, so the
  // last tab typed in is the one filtered.
  QObject::connect(LCombo, &QComboBox::editTextChanged, this,
                   [this, LTab]
                   {
                     FFilterTab = LTab;
                     FFilterOnTypingTimer->start(CFilterTimerInterval);
                   });
  // Enter (key 13, or 10) stores the typed text in the drop-down unless an identical entry exists.
  // The signal blocker keeps addItem and setEditText from restarting the filter timer.
  LCombo->OnBeforeKeyDown = [LCombo](QObject*, uint16_t& AKey, TShiftState)
  {
    if (AKey != 10 && AKey != 13)
      return;
    const QString LText = LCombo->currentText();
    if (!LText.isEmpty() && LCombo->findText(LText, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
    {
      const QSignalBlocker LBlock(LCombo);
      LCombo->addItem(LText);
      LCombo->setEditText(LText);
    }
  };
  // Earlier handlers are dropped first, so that the shared timer keeps a single timeout handler
  // however many lists are created.
  QObject::disconnect(FFilterOnTypingTimer.get(), &QTimer::timeout, this, nullptr);
  QObject::connect(FFilterOnTypingTimer.get(), &QTimer::timeout, this,
                   [this]
                   {
                     ProtectEvent(
                         [&]
                         {
                           // Stopping the timer makes it fire once per pause in typing.
                           FFilterOnTypingTimer->stop();
                           if (FFilterTab)
                             UpdateBookmarkList(FFilterTab);
                         });
                   });
  LPanelLayout->addWidget(LFilter);
  LList.BookmarkListFilterPanel = LFilter;
  LList.ComboBoxBookmarkListFilter = LCombo;

  // Handle 1 lies between the two splitter widgets; releasing it may store the panel's width in
  // the options.
  LSplitter->handle(1)->installEventFilter(
      new TReleaseFilter([this, LTab] { BookmarkListSplitterReleased(LTab); }, LSplitter));
  AlignBookmarkList(ATabSheet);
  UpdateBookmarkList(ATabSheet);
  if (QLayout* LLayout = LContent->layout())
    LLayout->activate();
}

// Places an existing panel on the side set in the options, sets its margins and frame, and applies
// the stored width. The bookmark list must already exist; without a splitter or panel it returns.
void TEditor::AlignBookmarkList(TsTabSheet* ATabSheet)
{
  TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  QSplitter* LSplitter = LList.SplitterBookmarkListBox;
  TMyPanel* LPanel = LList.BookmarkListPanel;
  if (!LSplitter || !LPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const int32_t LMargin = LOptions.EditorMargin();
  const bool LHighlight = LOptions.HighlightActiveTabFiles();
  const bool LLeft = LOptions.BookmarkListAlign() == 0;
  LPanel->setProperty("SkinSection", QStringLiteral("HLTRANSPARENT"));
  LList.BookmarkListBox->setProperty("SkinSection", QStringLiteral("HLTRANSPARENT"));
  QWidget* LHolder = EditorHolder(ATabSheet);
  // insertWidget moves a widget that is already in the splitter, so this also moves the panel to
  // the other side when the alignment changes.
  LSplitter->insertWidget(LLeft ? 0 : 1, LPanel);
  if (LHolder)
    LSplitter->setStretchFactor(LSplitter->indexOf(LHolder), 1);
  LSplitter->setStretchFactor(LSplitter->indexOf(LPanel), 0);
  // With tab highlighting the panel has no margins. Without it, the panel keeps the editor margin
  // on every side except the one facing the editor.
  if (LHighlight)
    LPanel->layout()->setContentsMargins(0, 0, 0, 0);
  else if (LLeft)
    LPanel->layout()->setContentsMargins(LMargin, LMargin, 0, LMargin);
  else
    LPanel->layout()->setContentsMargins(0, LMargin, LMargin, LMargin);
  LList.BookmarkListBox->setFrameShape(LHighlight ? QFrame::NoFrame : QFrame::StyledPanel);
  // The editor keeps no margin on the panel's side.
  if (QLayout* LLayout = ATabSheet->PanelContent()->layout())
  {
    QMargins LMargins = LLayout->contentsMargins();
    if (LLeft)
      LMargins.setLeft(0);
    else
      LMargins.setRight(0);
    LLayout->setContentsMargins(LMargins);
  }
  // The filter row's visibility comes from the options, which overrides any per-tab toggle.
  LList.BookmarkListFilterPanel->setVisible(LOptions.BookmarkListShowFilters());
  LPanel->show();
  ApplyBookmarkListWidth(ATabSheet);
}

void TEditor::ApplyBookmarkListWidth(TsTabSheet* ATabSheet)
{
  TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  QSplitter* LSplitter = LList.SplitterBookmarkListBox;
  if (!LSplitter || !LList.BookmarkListPanel)
    return;
  // The stored width is in 100% units and is scaled here, with a minimum of 30 px. At 100% with a
  // stored width of 150 and a 600 px splitter, the sizes are 150 for the panel and 450 for the
  // editor. In a 100 px splitter the total becomes 180, giving the editor 30.
  const int32_t LWidth = std::max(30, Scaled(OptionsContainer().BookmarkListWidth()));
  const int32_t LPanelIndex = LSplitter->indexOf(LList.BookmarkListPanel);
  const int32_t LTotal = std::max(LSplitter->width(), LWidth + 30);
  QList<int> LSizes(LSplitter->count(), 0);
  for (int32_t LIndex = 0; LIndex < LSizes.size(); ++LIndex)
    LSizes[LIndex] = LIndex == LPanelIndex ? LWidth : std::max(30, LTotal - LWidth);
  LSplitter->setSizes(LSizes);
}

// Undoes CreateBookmarkList: the editor's holder goes back into the content layout in the
// splitter's place, the splitter and everything in it are deleted, and the editor's margins are
// restored.
void TEditor::FreeBookmarkList(TsTabSheet* ATabSheet)
{
  TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  if (!LList.SplitterBookmarkListBox)
    return;
  TRedrawLock LLock(ATabSheet, true);
  // The shared filter timer is stopped when it targets this tab, so it never updates a list that
  // is gone.
  if (FFilterTab == ATabSheet)
  {
    FFilterOnTypingTimer->stop();
    FFilterTab = nullptr;
  }
  QWidget* LContent = ATabSheet->PanelContent();
  QSplitter* LSplitter = LList.SplitterBookmarkListBox;
  QWidget* LHolder = EditorHolder(ATabSheet);
  // The editor sits inside the splitter now: one step further in.
  if (LHolder == LSplitter)
    for (int32_t LIndex = 0; LIndex < LSplitter->count(); ++LIndex)
      if (LSplitter->widget(LIndex) != LList.BookmarkListPanel)
        LHolder = LSplitter->widget(LIndex);
  if (LHolder && LHolder != LSplitter)
  {
    // The holder is moved out before the splitter is deleted, because deleting a widget also
    // deletes its children.
    LHolder->setParent(LContent);
    delete LContent->layout()->replaceWidget(LSplitter, LHolder);
    LHolder->show();
  }
  // Deleting the splitter also deletes the panel, list box, model, delegate, filter row and
  // release filter, so every pointer to them is cleared below.
  delete LSplitter;
  LList.SplitterBookmarkListBox = nullptr;
  LList.BookmarkListPanel = nullptr;
  LList.BookmarkListBox = nullptr;
  LList.BookmarkListModel = nullptr;
  LList.BookmarkListFilterPanel = nullptr;
  LList.ComboBoxBookmarkListFilter = nullptr;
  LList.BookmarkListFilterButtons.clear();
  LList.BookmarkListBoxFilter.clear();
  LList.BookmarkListItems.clear();
  LList.BookmarkListMaxLineNumber = 0;
  if (ATabSheet->Editor())
  {
    const TOptionsContainer& LOptions = OptionsContainer();
    // Margins show only when the editor aligns with them.
    const int32_t LMargin = LOptions.HighlightActiveTabFiles() ? 0 : LOptions.EditorMargin();
    const bool LXMLTree = ATabSheet->Previews().XMLTree != nullptr;
    const bool LXMLTreeLeft = LXMLTree && LOptions.XMLTreeAlign() == 0;
    if (QLayout* LLayout = LContent->layout())
    {
      QMargins LMargins = LLayout->contentsMargins();
      if (!LXMLTreeLeft)
        LMargins.setLeft(LMargin);
      if (!(LXMLTree && !LXMLTreeLeft))
        LMargins.setRight(LMargin);
      LLayout->setContentsMargins(LMargins);
    }
  }
  if (QLayout* LLayout = LContent->layout())
    LLayout->activate();
}

// Rebuilds the rows from the editor's bookmarks. A mark is kept when its image is in the tab's
// image filter (or that filter is empty) and its line contains the filter text, ignoring case
// through upper-casing. The rows are then sorted as the options say.
void TEditor::UpdateBookmarkList(TsTabSheet* ATabSheet)
{
  if (!ATabSheet)
    return;
  TVelloc* LEditor = ATabSheet->Editor();
  TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  if (!LEditor || !LList.BookmarkListBox || !LList.BookmarkListModel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  LList.BookmarkListModel->BeginReset();
  LList.BookmarkListItems.clear();
  const QString LFilter =
      LList.ComboBoxBookmarkListFilter ? LList.ComboBoxBookmarkListFilter->currentText().toUpper() : QString();
  const TVellocMarkList* LMarks = LEditor->Bookmarks();
  const int32_t LLineCount = LEditor->Lines()->Count();
  int32_t LMaxLine = -1;
  for (int32_t LIndex = 0; LMarks && LIndex < LMarks->Count(); ++LIndex)
  {
    const TVellocMark* LMark = LMarks->Items(LIndex);
    if (!LMark)
      continue;
    // A mark whose line is out of range still gets a row, but with empty text.
    const QString LText =
        LMark->Line() >= 0 && LMark->Line() < LLineCount ? LEditor->Lines()->Get(LMark->Line()) : QString();
    if (!LList.BookmarkListBoxFilter.isEmpty() && !LList.BookmarkListBoxFilter.contains(LMark->ImageIndex()))
      continue;
    if (!LFilter.isEmpty() && !LText.toUpper().contains(LFilter))
      continue;
    LList.BookmarkListItems.append({LMark->Line(), LMark->Char(), LMark->ImageIndex(), LText});
    LMaxLine = std::max(LMaxLine, LMark->Line());
  }
  LList.BookmarkListMaxLineNumber = LMaxLine + 1;
  // Sort 0 orders by image, then by line; sort 1 by line; any other value by text,
  // case-sensitively. The stable sort keeps the editor's mark order among equal rows.
  const int32_t LSortBy = LOptions.BookmarkListSortBy();
  std::stable_sort(LList.BookmarkListItems.begin(), LList.BookmarkListItems.end(),
                   [LSortBy](const TBookmarkListItem& A, const TBookmarkListItem& B)
                   {
                     if (LSortBy == 0)
                       return A.ImageIndex != B.ImageIndex ? A.ImageIndex < B.ImageIndex : A.Line < B.Line;
                     if (LSortBy == 1)
                       return A.Line < B.Line;
                     return QString::compare(A.Text, B.Text, Qt::CaseSensitive) < 0;
                   });
  LList.BookmarkListModel->EndReset();
}

void TEditor::ToggleBookmarkListImageFilter(TsTabSheet* ATabSheet, int32_t AImageIndex)
{
  if (!ATabSheet)
    return;
  QList<int32_t>& LFilter = ATabSheet->BookmarkList().BookmarkListBoxFilter;
  if (LFilter.contains(AImageIndex))
    LFilter.removeAll(AImageIndex);
  else
    LFilter.append(AImageIndex);
  UpdateBookmarkList(ATabSheet);
}

// In a split view the editor that last had the focus is used; otherwise the tab's main editor. The
// line is scrolled to the middle of the view.
void TEditor::GoToBookmarkListItem(TsTabSheet* ATabSheet, int32_t ARow)
{
  if (!ATabSheet)
    return;
  TVelloc* LEditor = ATabSheet->Text().FocusedEditor ? ATabSheet->Text().FocusedEditor : ATabSheet->Editor();
  const TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  if (!LEditor || ARow < 0 || ARow >= LList.BookmarkListItems.size())
    return;
  const TBookmarkListItem& LItem = LList.BookmarkListItems.at(ARow);
  LEditor->GoToLineAndSetPosition(LItem.Line, LItem.Char, TVellocResultPosition::rpMiddle);
  LEditor->setFocus();
}

// Stores the dragged panel width in 100% units: at 150% scaling Scaled(100) is 150, so a 225 px
// panel stores 150. Nothing is stored unless the option to update the width on resize is on.
void TEditor::BookmarkListSplitterReleased(TsTabSheet* ATabSheet)
{
  if (!ATabSheet || !ATabSheet->BookmarkList().BookmarkListPanel)
    return;
  TOptionsContainer& LOptions = OptionsContainer();
  if (!LOptions.BookmarkListUpdateWidthWhenResized())
    return;
  const int32_t LScaled = ATabSheet->BookmarkList().BookmarkListPanel->width();
  const int32_t LUnit = Scaled(100);
  LOptions.SetBookmarkListWidth(LUnit > 0 ? LScaled * 100 / LUnit : LScaled);
  // Other open lists follow only when that option is set and a handler is assigned.
  if (LOptions.BookmarkListUpdateForAllBookmarkLists() && BookmarkListUpdateForAllBookmarkLists)
    BookmarkListUpdateForAllBookmarkLists();
}

// The tab's bookmark list as shown: its place, filter row, rows and the
// editor's margins beside it.
QJsonObject BookmarkListState(TsTabSheet* APage)
{
  // This state is read by DirectoryStateJson-style test hooks. "align" is empty when no list
  // exists, and "editorMargins" holds the content layout's left and right margins.
  TsTabSheet::TBookmarkList& LList = APage->BookmarkList();
  const bool LVisible = LList.BookmarkListPanel && !LList.BookmarkListPanel->isHidden();
  QJsonArray LRows;
  for (const TBookmarkListItem& LItem : LList.BookmarkListItems)
    LRows.append(QJsonArray{LItem.Line + 1, LItem.ImageIndex, BookmarkListRowText(LItem)});
  QJsonArray LMargins;
  if (const QLayout* LLayout = APage->PanelContent()->layout())
    LMargins = QJsonArray{LLayout->contentsMargins().left(), LLayout->contentsMargins().right()};
  QString LAlign;
  if (LList.BookmarkListPanel && LList.SplitterBookmarkListBox)
    LAlign = LList.SplitterBookmarkListBox->indexOf(LList.BookmarkListPanel) == 0 ? QStringLiteral("left")
                                                                                  : QStringLiteral("right");
  return QJsonObject{
      {QStringLiteral("visible"), LVisible},
      {QStringLiteral("align"), LAlign},
      {QStringLiteral("filters"), LList.BookmarkListFilterPanel && !LList.BookmarkListFilterPanel->isHidden()},
      {QStringLiteral("rows"), LRows},
      {QStringLiteral("numberWidth"), BookmarkListNumberWidth(APage)},
      {QStringLiteral("editorMargins"), LMargins}};
}

void RegisterBookmarkListOperations(TMainForm& AForm)
{
  // The menu action's check mark follows the returned state, and is unchecked when there is no
  // active editor.
  SetCommandOperation(TEditorCommand::ecToggleBookmarkList,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        const bool LShown = LEditor && LEditor->ToggleBookmarkList();
                        if (QAction* LAction = F.FindAction(QStringLiteral("ActionViewBookmarkList")))
                          LAction->setChecked(LShown);
                      });
  AForm.ActionList.SetHandler(QStringLiteral("ActionBookmarkListShowFilters"),
                              [&AForm](QObject*)
                              {
                                if (TEditor* LEditor = AForm.ActiveEditor())
                                  LEditor->ToggleBookmarkListShowFilters();
                              });
}

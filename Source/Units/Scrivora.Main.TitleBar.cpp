/*
 * Builds and maintains the main window's top tool bar: a row of tool buttons indexed by
 * TTitleBarIndex, shown while the skin is active, and a panel of selector combo boxes, shown
 * without the skin or in frameless full screen. CreateTitleBarPopups makes both once and must run
 * before the rest, many of which return early without FTitleBar. UpdateTitleBarItems shows the
 * items as FActionStates says, and SetTitleBarMenuCaptions copies the active editor's encoding,
 * highlighter and colours into them and matches the combos. Pickers dropped from four items read
 * the item's text and apply a choice through the Selected…Click methods, which refresh the
 * captions again.
 */
#include "Scrivora.Main.h"

#include "Scrivora.Main.ActionStates.h"
#include "Scrivora.Main.StatusBar.h"

#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Popup.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.Encoding.h"
#include "Scrivora.Dialog.Popup.Files.h"
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"
#include "Scrivora.Dialog.Popup.Highlighter.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace
{

// Title-row items by index; 0 and 7 are not bound.
enum TTitleBarIndex : int32_t
{
  // The values are indexes into FTitleBarItems and FTitleBarPopups; tbEncoding also marks where
  // the stretch goes, so every item from 8 on sits at the right.
  tbMenu = 1,
  tbSpacing1 = 2,
  tbCaption = 3,
  tbFilename = 4,
  tbFavourite = 5,
  tbFavouriteList = 6,
  tbEncoding = 8,
  tbSpacing2 = 9,
  tbHighlighter = 10,
  tbSpacing3 = 11,
  tbColors = 12,
  tbSpacing4 = 13,
  tbMagnifier = 14,
  tbOptions = 15
};

// Runs its routines when the mouse enters or leaves the watched widget.
class TEnterLeaveFilter : public QObject
{
public:
  // Holds both routines for its lifetime; the parent given owns the filter, so in
  // CreateTitleBarPopups it goes away with the watched button.
  TEnterLeaveFilter(QObject* AParent, std::function<void()> AEnter, std::function<void()> ALeave)
      : QObject(AParent), FEnter(std::move(AEnter)), FLeave(std::move(ALeave))
  {
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Enter)
      FEnter();
    else if (AEvent->type() == QEvent::Leave)
      FLeave();
    // Never consumes the event: the base filter's answer passes it on, so the button still gets
    // its own enter and leave handling.
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FEnter;
  std::function<void()> FLeave;
};

// Runs its routine when the row changes size or a watched item moves, shows
// or hides: the room for the file name changed.
class TRoomWatch : public QObject
{
public:
  TRoomWatch(QObject* AParent, std::function<void()> AChanged) : QObject(AParent), FChanged(std::move(AChanged)) {}

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    switch (AEvent->type())
    {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    // Any of these may change where the right-hand items sit or how wide the row is; the routine
    // only queues a refit, so a burst of events costs one.
    case QEvent::Hide: FChanged(); break;
    default: break;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FChanged;
};

// Image indexes of the favourite star.
constexpr int32_t KImageAddFavourite = 2;
// Values stored in the star's "ImageIndex" property; that property, not the glyph, is what the
// click and hint code test.
constexpr int32_t KImageRemoveFavourite = 3;

} // namespace

void TMainForm::CreateTitleBarPopups()
{
  // The tool bar is fixed in the top area: it cannot be moved or floated and shows no context
  // menu.
  FTitleBar = new QToolBar(this);
  FTitleBar->setObjectName(QStringLiteral("TitleBar"));
  FTitleBar->setMovable(false);
  FTitleBar->setFloatable(false);
  FTitleBar->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, FTitleBar);
  FTitleBarRow = new QWidget(FTitleBar);
  FTitleBarRow->setObjectName(QStringLiteral("TitleBarRow"));
  auto* LRowLayout = new QHBoxLayout(FTitleBarRow);
  LRowLayout->setContentsMargins(0, 0, 0, 0);
  LRowLayout->setSpacing(0);
  // One button per slot, all hidden at first, indexes 0 and 7 included; UpdateTitleBarItems shows
  // the bound ones later.
  for (int32_t LIndex = 0; LIndex < int32_t(FTitleBarItems.size()); ++LIndex)
  {
    // The pickers and buttons from the encoding on stand at the right, so a
    // long file name never pushes them about.
    if (LIndex == tbEncoding)
      LRowLayout->addStretch(1);
    auto* LItem = new QToolButton(FTitleBarRow);
    LItem->setObjectName(QStringLiteral("TitleBarItem%1").arg(LIndex));
    LItem->setAutoRaise(true);
    LItem->setFocusPolicy(Qt::NoFocus);
    LItem->setVisible(false);
    LRowLayout->addWidget(LItem);
    FTitleBarItems[size_t(LIndex)] = LItem;
  }
  FTitleBarRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // A long name is shortened to the room it gets; it never widens the window.
  FTitleBarItems[tbFilename]->setMinimumWidth(10);
  // Fitted again once the layout settles, in one go after the row's changes.
  auto* LRoomWatch = new TRoomWatch(FTitleBarRow,
                                    [this]
                                    {
                                      // The flag collapses a burst of resize, move, show and hide
                                      // events into one queued refit; it is cleared when the timer
                                      // fires, before the name is set, so events during that refit
                                      // can queue the next one.
                                      if (FTitleBarFilenameQueued)
                                        return;
                                      FTitleBarFilenameQueued = true;
                                      // A zero-delay timer runs after the current event is
                                      // handled, when the layout has placed the items the
                                      // measurement needs.
                                      QTimer::singleShot(0, this,
                                                         [this]
                                                         {
                                                           FTitleBarFilenameQueued = false;
                                                           if (FActionStates)
                                                             SetTitleBarFilename(FActionStates->Filename.Caption);
                                                         });
                                    });
  FTitleBarRow->installEventFilter(LRoomWatch);
  // The right-hand items are watched too, since their left edges bound the name's room in
  // SetTitleBarFilename.
  for (int32_t LIndex : {tbEncoding, tbHighlighter, tbColors, tbMagnifier, tbOptions})
    FTitleBarItems[size_t(LIndex)]->installEventFilter(LRoomWatch);
  for (int32_t LIndex : {tbSpacing1, tbSpacing2, tbSpacing3, tbSpacing4})
  {
    // The spacer slots are plain disabled gaps of 6 pixels.
    FTitleBarItems[size_t(LIndex)]->setEnabled(false);
    FTitleBarItems[size_t(LIndex)]->setFixedWidth(6);
  }
  FTitleBarItems[tbCaption]->setText(QStringLiteral("Scrivora"));
  FTitleBarItems[tbMenu]->setText(QStringLiteral("\u2630"));
  FTitleBarItems[tbMenu]->setMenu(ListMenu(QStringLiteral("PopupMenuToolbar"), nullptr));
  FTitleBarItems[tbMenu]->setPopupMode(QToolButton::InstantPopup);
  // The star starts as "add"; ApplyTitleBarFavourite and TitleBarItems4Click switch it later.
  FTitleBarItems[tbFavourite]->setProperty("ImageIndex", KImageAddFavourite);
  FTitleBarItems[tbFavourite]->setText(QStringLiteral("\u2606"));
  // While the mouse is over the star the status bar stops showing hints, and leaving restores the
  // option's setting.
  FTitleBarItems[tbFavourite]->installEventFilter(new TEnterLeaveFilter(
      FTitleBarItems[tbFavourite], [this] { TitleBarItems4MouseEnter(); }, [this] { TitleBarItems4MouseLeave(); }));
  connect(FTitleBarItems[tbFavourite], &QToolButton::clicked, this,
          [this] { ProtectEvent([&] { TitleBarItems4Click(); }); });
  FTitleBarItems[tbFavouriteList]->setText(QStringLiteral("\u25BE"));
  FTitleBarItems[tbFavouriteList]->setMenu(ListMenu(QStringLiteral("PopupMenuFileFavourites"), nullptr));
  FTitleBarItems[tbFavouriteList]->setPopupMode(QToolButton::InstantPopup);
  FTitleBarItems[tbMagnifier]->setText(QStringLiteral("\u2315"));
  FTitleBarItems[tbOptions]->setText(QStringLiteral("\u2699"));
  for (const auto& [LIndex, LAction] :
       {std::pair{tbMagnifier, "ActionToolsMagnifier"}, std::pair{tbOptions, "ActionToolsOptions"}})
    connect(FTitleBarItems[size_t(LIndex)], &QToolButton::clicked, this,
            [this, LName = QString::fromLatin1(LAction)]
            {
              // The action is looked up by name on each click, and a missing or disabled action
              // makes the click do nothing.
              if (QAction* LFound = FindAction(LName); LFound && LFound->isEnabled())
                ProtectEvent([&] { LFound->trigger(); });
            });

  // The pickers drop down from their items.
  CreatePopupPickers();
  // The clicks reach DropTitleBarPicker, which also declines for the file name when the file list
  // option is off.
  for (int32_t LIndex : {tbFilename, tbEncoding, tbHighlighter, tbColors})
    connect(FTitleBarItems[size_t(LIndex)], &QToolButton::clicked, this,
            [this, LIndex] { ProtectEvent([&] { DropTitleBarPicker(LIndex); }); });
  // The tool bar shows and hides its widgets through their actions.
  FTitleBarRowAction = FTitleBar->addWidget(FTitleBarRow);

  // The selectors at the right, for a window without the title row.
  FPanelSelectors = new QWidget(FTitleBar);
  FPanelSelectors->setObjectName(QStringLiteral("PanelSelectors"));
  auto* LSelectorLayout = new QHBoxLayout(FPanelSelectors);
  LSelectorLayout->setContentsMargins(0, 2, 0, 0);
  LSelectorLayout->setSpacing(4);
  LSelectorLayout->addStretch(1);
  // Each combo widens to its longest entry and is added after the leading stretch, so the
  // selectors pack to the right.
  auto LCombo = [this, LSelectorLayout](const QString& AName)
  {
    auto* LComboBox = new QComboBox(FPanelSelectors);
    LComboBox->setObjectName(AName);
    LComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LComboBox->setMaxVisibleItems(30);
    LSelectorLayout->addWidget(LComboBox);
    return LComboBox;
  };
  FSelectorComboBoxEncoding = LCombo(QStringLiteral("SelectorComboBoxEncoding"));
  FSelectorComboBoxHighlighter = LCombo(QStringLiteral("SelectorComboBoxHighlighter"));
  FSelectorComboBoxHighlighterColor = LCombo(QStringLiteral("SelectorComboBoxHighlighterColor"));
  FSkinSelector = LCombo(QStringLiteral("SkinSelector"));
  // Bound only after all four combos exist, since BindSelectorEvents connects to each pointer.
  BindSelectorEvents();
  auto* LSpacer = new QWidget(FTitleBar);
  LSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The spacer pushes the selectors right; the title row fills the bar itself.
  FTitleBarSpacerAction = FTitleBar->addWidget(LSpacer);
  FPanelSelectorsAction = FTitleBar->addWidget(FPanelSelectors);
}

void TMainForm::BindSelectorEvents()
{
  // currentIndexChanged also fires on changes made by code, so the code that fills or sets these
  // three holds a QSignalBlocker; otherwise a refill would apply an encoding or highlighter to the
  // editor.
  connect(FSelectorComboBoxEncoding, &QComboBox::currentIndexChanged, this,
          [this] { ProtectEvent([&] { SelectedEncodingChange(); }); });
  connect(FSelectorComboBoxHighlighter, &QComboBox::currentIndexChanged, this,
          [this] { ProtectEvent([&] { SelectedHighlighterChange(); }); });
  connect(FSelectorComboBoxHighlighterColor, &QComboBox::currentIndexChanged, this,
          [this] { ProtectEvent([&] { SelectedHighlighterColorChange(); }); });
  // Only a person's choice switches the skin, not a refill of the list.
  connect(FSkinSelector, &QComboBox::activated, this,
          [this](int AIndex) { ProtectEvent([&] { SelectedSkinChange(AIndex); }); });
}

void TMainForm::SetTitleBarSelectorItems()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // Blocked while refilled, so clearing and filling never reach the Selected…Change handlers; the
  // skin picker needs no blocker because its handler listens to activated only.
  const QSignalBlocker LEncoding(FSelectorComboBoxEncoding);
  const QSignalBlocker LHighlighter(FSelectorComboBoxHighlighter);
  const QSignalBlocker LColors(FSelectorComboBoxHighlighterColor);
  FillEncodingComboBox(FSelectorComboBoxEncoding);
  FSelectorComboBoxHighlighter->clear();
  FSelectorComboBoxHighlighter->addItems(LOptions.HighlighterStrings);
  FSelectorComboBoxHighlighterColor->clear();
  FSelectorComboBoxHighlighterColor->addItems(LOptions.HighlighterColorStrings);
  FSkinSelector->clear();
  FSkinSelector->addItems(DefaultSkinManager().ChoosableSkinNames());
  FSkinSelector->setCurrentIndex(FSkinSelector->findText(DefaultSkinManager().SkinName(), Qt::MatchExactly));
  // The three pickers end with no entry chosen; SetTitleBarMenuCaptions later picks the entries
  // that match the active editor.
  for (QComboBox* LCombo : {FSelectorComboBoxEncoding, FSelectorComboBoxHighlighter, FSelectorComboBoxHighlighterColor})
    LCombo->setCurrentIndex(-1);
}

bool TMainForm::TitleBarFullScreen() const
{
  // Counts as full screen only when maximized and frameless together; SetTitleBarMenuCaptions then
  // shows the combos even with the skin on.
  return isMaximized() && windowFlags().testFlag(Qt::FramelessWindowHint);
}

void TMainForm::UpdateTitleBarEncoding(const TVelloc* AEditor)
{
  if (FTitleBar && AEditor)
    FTitleBarItems[tbEncoding]->setText(GetEncodingName(AEditor->Lines()->Encoding()));
}

void TMainForm::UpdateUTF8EncodingNames()
{
  ::UpdateUTF8EncodingNames();
  // The selector was filled with the names before; the captions that follow
  // pick its item by the new name.
  if (FSelectorComboBoxEncoding)
  {
    const QSignalBlocker LBlocker(FSelectorComboBoxEncoding);
    // The index, not the text, is kept across the refill, since the entry's name may just have
    // changed.
    const int32_t LIndex = FSelectorComboBoxEncoding->currentIndex();
    FillEncodingComboBox(FSelectorComboBoxEncoding);
    FSelectorComboBoxEncoding->setCurrentIndex(LIndex);
  }
}

void TMainForm::SetTitleBarMenuCaptions()
{
  if (!FTitleBar)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const bool LSkin = AppParams.SkinActive;
  // Combos show without the skin, or with it in frameless full screen; the skin picker follows its
  // own option either way.
  const bool LCombos = !LSkin || TitleBarFullScreen();
  // 1
  FSelectorComboBoxEncoding->setVisible(LCombos && LOptions.ShowEncodingSelection());
  FSelectorComboBoxHighlighter->setVisible(LCombos && LOptions.ShowHighlighterSelection());
  FSelectorComboBoxHighlighterColor->setVisible(LCombos && LOptions.ShowHighlighterColorSelection());
  FSkinSelector->setVisible(LOptions.SkinSelectorVisible());
  // isVisibleTo asks about each combo's own visibility inside the panel, so the answer holds even
  // while the panel or the whole bar is still hidden.
  const bool LPanelVisible = FSelectorComboBoxEncoding->isVisibleTo(FPanelSelectors) ||
                             FSelectorComboBoxHighlighter->isVisibleTo(FPanelSelectors) ||
                             FSelectorComboBoxHighlighterColor->isVisibleTo(FPanelSelectors) ||
                             FSkinSelector->isVisibleTo(FPanelSelectors);
  // 2
  if (const TVelloc* LEditor = FEditor ? FEditor->GetActiveEditor() : nullptr)
  {
    UpdateTitleBarEncoding(LEditor);
    if (FStatusPanels)
    {
      const bool LShow = LOptions.StatusBarShowEncoding();
      const QString LText = LShow ? FTitleBarItems[tbEncoding]->text() : QString();
      FStatusPanels->SetText(FStatusPanelEncoding, LText);
      // The status panel's width is the text's pixel width plus FStatusBarPanelSpacing, or 0 when
      // the option is off, which leaves it empty and collapsed.
      FStatusPanels->SetWidth(FStatusPanelEncoding,
                              LShow ? QFontMetrics(FStatusBar->font()).horizontalAdvance(LText) + FStatusBarPanelSpacing
                                    : 0);
    }
    if (const TVellocHighlighter* LHighlighter = LEditor->Highlighter())
    {
      FTitleBarItems[tbHighlighter]->setText(LHighlighter->Name());
      // A highlighter without colours leaves the colours item empty.
      FTitleBarItems[tbColors]->setText(LHighlighter->Colors() ? LHighlighter->Colors()->Name() : QString());
    }
  }
  // 3
  if (LPanelVisible)
  {
    const std::pair<QComboBox*, int32_t> LSelectors[] = {{FSelectorComboBoxEncoding, tbEncoding},
                                                         {FSelectorComboBoxHighlighter, tbHighlighter},
                                                         {FSelectorComboBoxHighlighterColor, tbColors}};
    for (const auto& [LCombo, LItem] : LSelectors)
    {
      const QSignalBlocker LBlocker(LCombo);
      // Each combo picks the entry whose text equals its title-bar item exactly; with no such
      // entry it is left at -1.
      LCombo->setCurrentIndex(LCombo->findText(FTitleBarItems[size_t(LItem)]->text(), Qt::MatchExactly));
    }
  }
  else
    // 4: nothing is shown as chosen; the entries stay for the next showing.
    for (QComboBox* LCombo :
         {FSelectorComboBoxEncoding, FSelectorComboBoxHighlighter, FSelectorComboBoxHighlighterColor})
    {
      const QSignalBlocker LBlocker(LCombo);
      LCombo->setCurrentIndex(-1);
    }
  // The skin picker shows the skin in use, also one chosen on the Skin page.
  if (FSkinSelector->isVisibleTo(FPanelSelectors))
    FSkinSelector->setCurrentIndex(FSkinSelector->findText(DefaultSkinManager().SkinName(), Qt::MatchExactly));
  FPanelSelectorsAction->setVisible(LPanelVisible);
  // The title row while the skin is on.
  FTitleBarRowAction->setVisible(LSkin);
  FTitleBarSpacerAction->setVisible(!LSkin);
  UpdateTitleBarItems();
  // The bar shows when either part has something, the skin's title row or at least one visible
  // selector; with neither it is hidden.
  FTitleBar->setVisible(LSkin || LPanelVisible);
}

void TMainForm::UpdateTitleBarItems()
{
  // What the item shows comes from the action-state refresh.
  if (!FTitleBar || !FActionStates)
    return;
  const TActionStates& S = *FActionStates;
  auto LShow = [this](int32_t AIndex, bool AVisible) { FTitleBarItems[size_t(AIndex)]->setVisible(AVisible); };
  LShow(tbMenu, true);
  LShow(tbSpacing1, true);
  LShow(tbCaption, S.ApplicationName.Visible);
  // An empty caption keeps the text the item already has, the one set at creation at first.
  if (!S.ApplicationName.Caption.isEmpty())
    FTitleBarItems[tbCaption]->setText(S.ApplicationName.Caption);
  LShow(tbFilename, S.Filename.Visible);
  LShow(tbFavourite, S.Favourite.Visible);
  // The star's look is applied here too, since its state comes from the same FActionStates.
  ApplyTitleBarFavourite();
  LShow(tbFavouriteList, S.FavouriteList.Visible);
  LShow(tbEncoding, S.Encoding.Visible);
  LShow(tbSpacing2, S.EncodingSpacing.Visible);
  LShow(tbHighlighter, S.Highlighter.Visible);
  LShow(tbSpacing3, S.HighlighterSpacing.Visible);
  LShow(tbColors, S.ColorTheme.Visible);
  LShow(tbSpacing4, S.ColorThemeSpacing.Visible);
  LShow(tbMagnifier, S.Magnifier.Visible);
  LShow(tbOptions, S.Options.Visible);
  SetTitleBarFilename(S.Filename.Caption);
}

void TMainForm::SetTitleBarFilename(const QString& AFilename)
{
  if (!FTitleBar)
    return;
  QToolButton* LItem = FTitleBarItems[tbFilename];
  // Activating the layout first gives the items their current geometry; a hidden row is left as it
  // is.
  if (FTitleBarRow->isVisible())
    FTitleBarRow->layout()->activate();
  // Before the row is laid out there is nothing to measure against.
  if (!LItem->isVisible() || LItem->geometry().right() <= 0)
  {
    LItem->setText(AFilename);
    return;
  }
  // Without a visible right-hand item the room ends 100 scaled pixels short of the window's right
  // edge, mapped into row coordinates.
  int32_t LRoomEnd = FTitleBarRow->mapFrom(this, QPoint(width(), 0)).x() - DefaultSkinManager().ScaleInt(100);
  for (int32_t LIndex : {tbEncoding, tbHighlighter, tbColors, tbMagnifier, tbOptions})
    if (const QToolButton* LPicker = FTitleBarItems[size_t(LIndex)]; LPicker->isVisible())
    {
      // The first visible item, in index order, bounds the room, less 24 scaled pixels: with the
      // encoding item's left edge at 800 and a scale of 1, the name may reach 776.
      LRoomEnd = LPicker->geometry().left() - DefaultSkinManager().ScaleInt(24);
      break;
    }
  const QString LText = GetPathEllipsis(AFilename, LItem->font(), LItem->geometry().left(), LRoomEnd);
  LItem->setText(LText);
  // The tool tip carries the full name only when it had to be shortened.
  LItem->setToolTip(LText == AFilename ? QString() : AFilename);
}

void TMainForm::SetTitleBarFavourite(const QString& AFilename)
{
  if (FActionStates)
  {
    // Enabled only for a document with a file name; checked only when that exact name is in
    // FavouriteFileStrings.
    FActionStates->Favourite.Enabled = !AFilename.isEmpty();
    FActionStates->Favourite.Checked =
        !AFilename.isEmpty() && OptionsContainer().FavouriteFileStrings.contains(AFilename);
  }
  ApplyTitleBarFavourite();
}

void TMainForm::ApplyTitleBarFavourite()
{
  if (!FTitleBar || !FActionStates)
    return;
  QToolButton* LStar = FTitleBarItems[tbFavourite];
  const TTitleBarItem& LState = FActionStates->Favourite;
  LStar->setEnabled(LState.Enabled);
  const int32_t LImage = LState.Checked ? KImageRemoveFavourite : KImageAddFavourite;
  // The glyph and hint change only when the state flips, so a refresh with the same state changes
  // nothing.
  if (LStar->property("ImageIndex").toInt() != LImage)
  {
    LStar->setProperty("ImageIndex", LImage);
    LStar->setText(LState.Checked ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    SetFavouriteButtonHint();
  }
}

void TMainForm::UpdateFavouriteTitleBarItem()
{
  // Only the active editor's file counts; with no editor the star keeps its state.
  if (FEditor)
    if (const TVelloc* LText = FEditor->GetActiveEditor())
      SetTitleBarFavourite(LText->FullFilename());
}

void TMainForm::SetFavouriteButtonHint()
{
  if (!FTitleBar)
    return;
  QToolButton* LStar = FTitleBarItems[tbFavourite];
  QString LHint;
  // The "add" hint appends the shortcut in parentheses, in the platform's native notation; the
  // "remove" hint is the action text alone, and with the action not found the hint becomes empty.
  if (LStar->property("ImageIndex").toInt() == KImageAddFavourite)
  {
    if (const QAction* LAdd = FindAction(QStringLiteral("ActionFileAddToFavourites")))
      LHint =
          LAdd->text() + QStringLiteral(" (") + LAdd->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
  }
  else if (const QAction* LRemove = FindAction(QStringLiteral("ActionFileRemoveFromFavourites")))
    LHint = LRemove->text();
  LStar->setToolTip(LHint);
  LStar->setStatusTip(LHint);
}

void TMainForm::TitleBarItems4Click()
{
  QToolButton* LStar = FTitleBarItems[tbFavourite];
  // The current glyph decides the action: the "add" star adds the file, the filled star removes
  // it.
  const bool LAdd = LStar->property("ImageIndex").toInt() == KImageAddFavourite;
  // The star changes only with the list it shows.
  QAction* LAction =
      FindAction(LAdd ? QStringLiteral("ActionFileAddToFavourites") : QStringLiteral("ActionFileRemoveFromFavourites"));
  if (!LAction || !LAction->isEnabled())
    return;
  // The star is flipped before the action runs, and not at all when the action is missing or
  // disabled.
  LStar->setProperty("ImageIndex", LAdd ? KImageRemoveFavourite : KImageAddFavourite);
  LStar->setText(LAdd ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
  LAction->trigger();
  SetFavouriteButtonHint();
}

void TMainForm::TitleBarItems4MouseEnter()
{
  // Over the star hints are tool tips.
  FStatusBarShowHints = false;
}

void TMainForm::TitleBarItems4MouseLeave()
{
  // Restored from the option, not from the value held before entering.
  FStatusBarShowHints = OptionsContainer().StatusBarShowHints();
}

void TMainForm::TitleBarDropDownClosed(int32_t AIndex, bool ASkipMenuShowing)
{
  Q_UNUSED(AIndex);
  // A click outside the picker ends it before the item sees the click, so
  // the next click opens it again whatever the reason; only the title row
  // repaints.
  Q_UNUSED(ASkipMenuShowing);
  RepaintTitleBar();
  if (FTitleBar)
    FTitleBar->update();
}

QPoint TMainForm::GetTitleBarItemPopupPoint(int32_t AIndex) const
{
  // An index outside the items, or no bar, gives the null point.
  if (!FTitleBar || AIndex < 0 || AIndex >= int32_t(FTitleBarItems.size()))
    return QPoint();
  const QToolButton* LItem = FTitleBarItems[size_t(AIndex)];
  const QPoint LPoint = LItem->mapToGlobal(LItem->rect().bottomLeft());
  // The point under the item's bottom-left corner, in screen coordinates, held at 0 or above on
  // both axes.
  return QPoint(std::max(0, LPoint.x()), std::max(0, LPoint.y()));
}

void TMainForm::BeginTitleBarUpdate()
{
  // Pairs with EndTitleBarUpdate, which turns updates back on and repaints the whole window.
  if (FTitleBar)
    FTitleBar->setUpdatesEnabled(false);
}

void TMainForm::EndTitleBarUpdate()
{
  if (!FTitleBar)
    return;
  FTitleBar->setUpdatesEnabled(true);
  repaint();
}

QList<std::pair<QString, int32_t>> TMainForm::TitleBarOpenFiles() const
{
  QList<std::pair<QString, int32_t>> LFiles;
  if (!FPageControlEditor)
    return LFiles;
  // Entries carry the page index that PopupFilesSelectedFileClick later takes; button tabs and
  // pages with neither an editor nor an image file name are skipped, and an editor without a file
  // name is listed by its tab caption.
  for (int32_t LIndex = 0; LIndex < FPageControlEditor->count(); ++LIndex)
  {
    auto* LPage = qobject_cast<TsTabSheet*>(FPageControlEditor->widget(LIndex));
    if (!LPage || LPage->TabType() == TTabType::ttButton)
      continue;
    if (const TVelloc* LEditor = LPage->Editor())
      LFiles.append({LEditor->FullFilename().isEmpty() ? LPage->Caption() : LEditor->FullFilename(), LIndex});
    else if (!LPage->ImageView().Bitmap32Filename.isEmpty())
      LFiles.append({LPage->ImageView().Bitmap32Filename, LIndex});
  }
  return LFiles;
}

void TMainForm::CreatePopupPickers()
{
  // Made once; each showing asks for its entries and current value again.
  FPopupFilesDialog = new TPopupFilesDialog(this);
  // The pickers ask on each showing, so they see the files open at that moment, and the entry
  // shown as current is whatever the title-bar item shows.
  FPopupFilesDialog->OnGetFiles = [this](QObject*, TPopupFilesDialog::TFileEntries& AFiles)
  { AFiles = TitleBarOpenFiles(); };
  FPopupFilesDialog->OnGetSelectedFile = [this](QObject*, QString& AFile)
  { AFile = FTitleBarItems[tbFilename]->text(); };
  FPopupFilesDialog->OnSelectFile = [this](QObject*, int32_t APageIndex)
  { ProtectEvent([&] { PopupFilesSelectedFileClick(APageIndex); }); };
  FPopupEncodingDialog = new TPopupEncodingDialog(this);
  FPopupEncodingDialog->OnGetSelectedEncoding = [this](QObject*, QString& AName)
  { AName = FTitleBarItems[tbEncoding]->text(); };
  FPopupEncodingDialog->OnSelectEncoding = [this](QObject*, int32_t AIndex)
  { ProtectEvent([&] { SelectedEncodingClick(AIndex); }); };
  FPopupHighlighterDialog = new TPopupHighlighterDialog(this);
  FPopupHighlighterDialog->OnGetSelectedHighlighter = [this](QObject*, QString& AName)
  { AName = FTitleBarItems[tbHighlighter]->text(); };
  FPopupHighlighterDialog->OnSelectHighlighter = [this](QObject*, const QString& AName)
  { ProtectEvent([&] { SelectedHighlighterClick(AName); }); };
  FPopupHighlighterColorDialog = new TPopupHighlighterColorDialog(this);
  FPopupHighlighterColorDialog->OnGetSelectedThemeColor = [this](QObject*, QString& AName)
  { AName = FTitleBarItems[tbColors]->text(); };
  FPopupHighlighterColorDialog->OnSelectHighlighterColor = [this](QObject*, const QString& AName)
  { ProtectEvent([&] { SelectedHighlighterColorClick(AName); }); };
  const std::pair<int32_t, TPopupPickerDialog*> LPickers[] = {{tbFilename, FPopupFilesDialog},
                                                              {tbEncoding, FPopupEncodingDialog},
                                                              {tbHighlighter, FPopupHighlighterDialog},
                                                              {tbColors, FPopupHighlighterColorDialog}};
  for (const auto& [LIndex, LPicker] : LPickers)
  {
    LPicker->OnPopupClose = [this, LIndex](QObject*, bool ASkipMenuShowing)
    { TitleBarDropDownClosed(LIndex, ASkipMenuShowing); };
    // Each picker's popup is stored under its title-bar index, the slot DropTitleBarPicker reads.
    FTitleBarPopups[size_t(LIndex)] = CreateFormPopupMenu(this, LPicker, this);
  }
}

void TMainForm::DropTitleBarPicker(int32_t AIndex)
{
  if (!FTitleBar || AIndex < 0 || AIndex >= int32_t(FTitleBarPopups.size()) || !FTitleBarPopups[size_t(AIndex)])
    return;
  // Without the file list the file name is a plain caption.
  if (AIndex == tbFilename && !OptionsContainer().TitlebarFileListVisible())
    return;
  const QPoint LPoint = GetTitleBarItemPopupPoint(AIndex);
  // The popup opens at the item's bottom-left corner as given by GetTitleBarItemPopupPoint.
  FTitleBarPopups[size_t(AIndex)]->Popup(LPoint.x(), LPoint.y());
}

void TMainForm::PopupFilesSelectedFileClick(int32_t APageIndex)
{
  // A page index outside the current tabs is ignored.
  if (!FPageControlEditor || APageIndex < 0 || APageIndex >= FPageControlEditor->count())
    return;
  // After switching the tab, the window state that depends on the active document is refreshed in
  // turn.
  FPageControlEditor->setCurrentIndex(APageIndex);
  UpdateActiveTab();
  UpdateActionStates();
  SetFavouriteButtonHint();
  SetTitleBarMenuCaptions();
  SelectActiveFileInDirectory(false);
}

void TMainForm::SelectedEncodingChange()
{
  // The encoding goes by index, while the two highlighter selectors go by entry text.
  SelectedEncodingClick(FSelectorComboBoxEncoding->currentIndex());
}

void TMainForm::SelectedHighlighterChange()
{
  SelectedHighlighterClick(FSelectorComboBoxHighlighter->currentText());
}

void TMainForm::SelectedHighlighterColorChange()
{
  SelectedHighlighterColorClick(FSelectorComboBoxHighlighterColor->currentText());
}

void TMainForm::SelectedSkinChange(int32_t AIndex)
{
  // An index of -1, no entry chosen, is ignored.
  if (AIndex >= 0)
    DefaultSkinManager().SetSkinName(FSkinSelector->itemText(AIndex));
}

void TMainForm::SelectedHighlighterClick(const QString& AHighlighterName)
{
  if (!FEditor || AHighlighterName.isEmpty())
    return;
  // The highlighter is set on the active view and, when there is one, its split view, so both
  // halves of a split page match.
  if (TVelloc* LEditor = FEditor->GetActiveEditor())
    SetHighlighter(LEditor, AHighlighterName);
  if (TVelloc* LSplit = FEditor->GetActiveSplitEditor())
    SetHighlighter(LSplit, AHighlighterName);
  FEditor->SetActivePageOptions();
  SetTitleBarMenuCaptions();
}

void TMainForm::SelectedHighlighterColorClick(const QString& AHighlighterColorName)
{
  if (!FEditor || AHighlighterColorName.isEmpty())
    return;
  for (TVelloc* LEditor : {FEditor->GetActiveEditor(), FEditor->GetActiveSplitEditor()})
    if (LEditor)
    {
      SetHighlighterColors(LEditor, AHighlighterColorName);
      // Each view repaints at once to show the new colours.
      LEditor->update();
    }
  FEditor->SetActivePageOptions();
  SetTitleBarMenuCaptions();
}

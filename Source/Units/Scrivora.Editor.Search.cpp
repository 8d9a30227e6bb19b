// The search bar of a text tab, the search text the tabs share, and the
// replace dialog's events over the open documents.

#include "ErrorBoundary.h"
#include "HexEditor.Editor.h"
#include "Keyboard.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace EditorSearchUnit
{

// The sizes here are unscaled; every use passes them through SearchScaled, so the bar follows the
// skin's scale.
constexpr int32_t CSearchArrowWidth = 21;
constexpr int32_t CSearchCloseWidth = 20;
constexpr int32_t CSearchBoxWidth = 200;
constexpr int32_t CSearchBoxMinWidth = 100;
constexpr int32_t CSearchDividerWidth = 10;
constexpr int32_t CSearchLabelRightMargin = 6;
// The key codes are compared with the key that the box's OnBeforeKeyDown hands to
// SearchBoxKeyDown. A handled key is set to 0 there, so the box never processes it itself.
constexpr uint16_t CSearchKeyReturn = 13;
constexpr uint16_t CSearchKeyEscape = 27;
constexpr uint16_t CSearchKeyUp = 38;
constexpr uint16_t CSearchKeyDown = 40;
// This names a dynamic property on each editor that SetEditorSearchText raises by one on every
// call. An editor that was never given a search text has no such property and reads as 0.
const char* const CSearchChanges = "ScrivoraSearchChanges";

int32_t SearchScaled(int32_t AValue)
{
  return DefaultSkinManager().ScaleInt(AValue);
}

// Each postfix gets its own section. For example, a postfix "2" reads and writes the section
// SearchItems2.
QString SearchHistorySection(const QString& APostFix)
{
  return QStringLiteral("SearchItems") + APostFix;
}

// The history's values in key order; the keys are numbers.
QStringList ReadSearchHistory(const QString& APostFix)
{
  // The settings file is opened as UTF-16LE. Every call opens it afresh, so it reads what
  // AppendSearchHistory last wrote.
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  QStringList LKeys;
  LIniFile.ReadSection(SearchHistorySection(APostFix), LKeys);
  // The keys are ordered by numeric value, so "10" follows "9" and does not follow "1". A key that
  // is not a number converts to 0 and sorts with key "0". Because the sort is stable, such keys
  // keep their file order.
  std::stable_sort(LKeys.begin(), LKeys.end(),
                   [](const QString& A, const QString& B) { return A.toLongLong() < B.toLongLong(); });
  QStringList LValues;
  for (const QString& LKey : LKeys)
    LValues.append(LIniFile.ReadString(SearchHistorySection(APostFix), LKey, QString()));
  return LValues;
}

// Appends under the key after the highest, so that no entry of a file
// edited by hand is written over; the file is written at once.
void AppendSearchHistory(const QString& APostFix, const QString& AText)
{
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  QStringList LKeys;
  LIniFile.ReadSection(SearchHistorySection(APostFix), LKeys);
  // The next key is one past the highest numeric key. For example, keys 0, 1 and 5 give 6, and an
  // empty section gives 0. Keys that are not numbers are skipped, so they can never be
  // overwritten.
  qlonglong LNext = 0;
  for (const QString& LKey : LKeys)
  {
    bool LNumber = false;
    const qlonglong LValue = LKey.toLongLong(&LNumber);
    if (LNumber && LValue >= LNext)
      LNext = LValue + 1;
  }
  LIniFile.WriteString(SearchHistorySection(APostFix), QString::number(LNext), AText);
  // This flushes to disk now, so a crash later in the session keeps the entry.
  LIniFile.UpdateFile();
}

// The distinct items, the typed text kept.
void SetSearchBoxItems(TMyComboBox* ABox, const QStringList& AItems)
{
  // The edit text is saved first because clear() would drop it. Signals are blocked so that
  // refilling the list does not reach the handlers connected to the box.
  const QString LText = ABox->currentText();
  const QSignalBlocker LBlock(ABox);
  ABox->clear();
  // The first occurrence of each text wins and the order is kept. For example, ["a", "b", "a"]
  // becomes ["a", "b"]. The comparison is case sensitive, so "A" and "a" both stay.
  QStringList LDistinct;
  for (const QString& LItem : AItems)
    if (!LDistinct.contains(LItem))
      LDistinct.append(LItem);
  ABox->addItems(LDistinct);
  ABox->setEditText(LText);
}

void SetSearchBoxAutoComplete(TMyComboBox* ABox, bool AOn)
{
  // The box's own completion would finish every typed text from the
  // history, so there is none unless asked for.
  if (!ABox->lineEdit())
    return;
  // Turning completion off removes the completer; a box without a line edit is left alone.
  if (!AOn)
  {
    ABox->setCompleter(nullptr);
    return;
  }
  // A completer is made only once per box. It works on the box's own model, so it sees every list
  // later set by SetSearchBoxItems or SearchBoxEnter. It matches without regard to case and shows
  // a popup rather than filling the text inline.
  if (!ABox->completer())
  {
    auto* LCompleter = new QCompleter(ABox->model(), ABox);
    LCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    LCompleter->setCompletionMode(QCompleter::PopupCompletion);
    ABox->setCompleter(LCompleter);
  }
}

// The handle right of the search box: dragging it sizes the box, never
// below the box's minimum.
class TSearchBoxSplitter : public QWidget
{
public:
  TSearchBoxSplitter(QWidget* AParent, QWidget* ABox) : QWidget(AParent), FBox(ABox) { setCursor(Qt::SplitHCursor); }

protected:
  void mousePressEvent(QMouseEvent* AEvent) override
  {
    // The press records the global x position and the box width. Global coordinates are used
    // because the handle moves as the box resizes, and local positions would drift during the
    // drag.
    FStartX = AEvent->globalPosition().toPoint().x();
    FStartWidth = FBox->width();
  }
  void mouseMoveEvent(QMouseEvent* AEvent) override
  {
    if (!(AEvent->buttons() & Qt::LeftButton))
      return;
    // The drag sets the maximum width, not the width. The box's Expanding policy then grows it up
    // to that cap. For example, starting at 200 and moving 30 left gives 170. Moving 150 left with
    // a minimum of 100 clamps to 100.
    const int LWidth = std::max(FBox->minimumWidth(), FStartWidth + AEvent->globalPosition().toPoint().x() - FStartX);
    FBox->setMaximumWidth(LWidth);
  }

private:
  QWidget* FBox;
  int FStartX = 0;
  int FStartWidth = 0;
};

// A find arrow: the action's picture, or a sign when it has none (the
// caption never fits into the arrow's width).
class TSearchArrowButton : public QToolButton
{
public:
  TSearchArrowButton(QWidget* AParent, QString ASign) : QToolButton(AParent), FSign(std::move(ASign)) {}

protected:
  // A button without an icon has its caption cleared so the style draws only the frame and hover
  // state. The sign is then drawn centred, in button-text colour when enabled and placeholder
  // colour when disabled.
  void paintEvent(QPaintEvent*) override
  {
    QStylePainter LPainter(this);
    QStyleOptionToolButton LOption;
    initStyleOption(&LOption);
    const bool LSign = LOption.icon.isNull();
    if (LSign)
      LOption.text.clear();
    LPainter.drawComplexControl(QStyle::CC_ToolButton, LOption);
    if (!LSign)
      return;
    LPainter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    LPainter.drawText(rect(), Qt::AlignCenter, FSign);
  }

private:
  QString FSign;
};

// With an action, the button takes its icon, text, checked and enabled state from that action, and
// AClick is not connected. Without an action, AClick runs on each click. A non-empty ASign makes a
// TSearchArrowButton instead of a plain button. AText chooses a text-only or an icon-only style.
QToolButton* SearchBarButton(QWidget* AParent, const QString& AName, QAction* AAction, bool AText,
                             std::function<void()> AClick, const QString& ASign = QString())
{
  auto* LButton = ASign.isEmpty() ? new QToolButton(AParent) : new TSearchArrowButton(AParent, ASign);
  LButton->setObjectName(AName);
  LButton->setAutoRaise(true);
  if (AAction)
    LButton->setDefaultAction(AAction);
  else
    QObject::connect(LButton, &QToolButton::clicked, LButton, std::move(AClick));
  LButton->setToolButtonStyle(AText ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  return LButton;
}

// One match gives the singular phrase whatever the index. For more matches the index is shown
// one-based; for example, 5 matches with ItemIndex 2 formats 3 and 5. No matches, or an index of
// -1 with several matches, gives an empty string.
QString SearchMatchesText(int32_t ACount, int32_t AIndex)
{
  const TLanguageDataModule& LLanguage = LanguageDataModule();
  if (ACount == 1)
    return LLanguage.GetConstant(QStringLiteral("MatchFound"));
  if (ACount > 1 && AIndex != -1)
    return Format(LLanguage.GetConstant(QStringLiteral("MatchesFound")), {AIndex + 1, ACount});
  return QString();
}

// This is true only when a selection exists and starts and ends on the same line. It gates whether
// the selection is taken as the search text.
bool SearchSelectionInOneLine(TVelloc* AEditor)
{
  return AEditor->SelectionAvailable() &&
         AEditor->SelectionStartPosition().Line == AEditor->SelectionEndPosition().Line;
}

} // namespace EditorSearchUnit

using namespace EditorSearchUnit;

// A null editor, or one without the property, reads as 0.
int32_t SearchTextChanges(const TVelloc* AEditor)
{
  return AEditor ? AEditor->property(CSearchChanges).toInt() : 0;
}

// The counter rises on every call, even when the text is unchanged, so a reader of
// SearchTextChanges sees each assignment.
void TEditor::SetEditorSearchText(TVelloc* AEditor, const QString& AText)
{
  AEditor->setProperty(CSearchChanges, SearchTextChanges(AEditor) + 1);
  AEditor->Search()->SetSearchText(AText);
}

// AAlign 0 puts the panel below the editor; any other value puts it above. With highlighted tabs,
// the panel uses the lowered skin, a height of 28 and a fixed margin of 4. Otherwise it is
// transparent and takes the editor margin. For example, with margin 0 at scale 1 on top, the
// margins are 0 above and 2 below, and the height is 21+0+2=23.
void TEditor::AlignSearchPanel(TMyPanel* APanel, int32_t AAlign)
{
  if (!APanel || !APanel->parentWidget())
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const bool LTop = AAlign != 0;
  QMargins LMargins;
  int32_t LHeight = 0;
  if (LOptions.HighlightActiveTabFiles())
  {
    APanel->setProperty("SkinSection", QStringLiteral("PANEL_LOW"));
    LHeight = SearchScaled(28);
    LMargins = QMargins(4, 4, 4, 4);
  }
  else
  {
    APanel->setProperty("SkinSection", QStringLiteral("TRANSPARENT"));
    LHeight = SearchScaled(21);
    const int32_t LMargin = LOptions.EditorMargin();
    const int32_t LInner = std::max(LMargin, SearchScaled(2));
    // The side towards the editor keeps at least a small gap.
    LMargins = QMargins(LMargin, LTop ? LMargin : LInner, LMargin, LTop ? LInner : LMargin);
  }
  APanel->setContentsMargins(LMargins);
  APanel->setFixedHeight(LHeight + LMargins.top() + LMargins.bottom());
  auto* LLayout = qobject_cast<QBoxLayout*>(APanel->parentWidget()->layout());
  if (!LLayout)
    return;
  // Moved only when it is not in place: every move lays the tab out anew.
  const int LIndex = LLayout->indexOf(APanel);
  // The panel already sits at index 0 when on top, or at the last index when at the bottom, so
  // nothing is moved.
  if (LIndex == (LTop ? 0 : LLayout->count() - 1))
    return;
  LLayout->removeWidget(APanel);
  if (LTop)
    LLayout->insertWidget(0, APanel);
  else
    LLayout->addWidget(APanel);
}

// Each tab gets at most one panel; later calls return early. The row is built left to right: box,
// splitter, gap, the two arrows, Find all, divider, the three toggles, stretch, result label and
// close button. Each widget that is used later is stored in the tab's search state.
void TEditor::CreateSearchPanel(TsTabSheet* ATabSheet)
{
  TsTabSheet::TSearchPanel& S = ATabSheet->Search();
  if (S.PanelSearch)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  auto* LPanel = new TMyPanel(ATabSheet->PanelContent());
  LPanel->setObjectName(QStringLiteral("PanelSearch"));
  S.PanelSearch = LPanel;
  AlignSearchPanel(LPanel, LOptions.SearchBarAlign());
  LPanel->setVisible(LOptions.SearchVisible());
  auto* LLayout = new QHBoxLayout(LPanel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);

  auto* LBox = new TMyComboBox(LPanel);
  LBox->setObjectName(QStringLiteral("ComboBoxSearchText"));
  LBox->setEditable(true);
  // NoInsert stops Enter from adding the text to the list by itself. SearchBoxEnter manages the
  // history, so that each text appears once across tabs and in the settings file.
  LBox->setInsertPolicy(QComboBox::NoInsert);
  // It gives way down to its minimum when the tab is narrow.
  LBox->setMinimumWidth(SearchScaled(CSearchBoxMinWidth));
  LBox->setMaximumWidth(SearchScaled(CSearchBoxWidth));
  LBox->setSizePolicy(QSizePolicy::Expanding, LBox->sizePolicy().verticalPolicy());
  LBox->SetUseMouseWheel(false);
  SetSearchBoxAutoComplete(LBox, LOptions.SearchAutoComplete());
  S.ComboBoxSearchText = LBox;
  // textEdited fires only on typing, not when the code calls setEditText. activated fires when the
  // user picks a list item. Both restart the search-on-typing delay.
  QObject::connect(LBox->lineEdit(), &QLineEdit::textEdited, this,
                   [this] { ProtectEvent([this] { SearchBoxTextChanged(); }); });
  QObject::connect(LBox, &QComboBox::activated, this, [this] { ProtectEvent([this] { SearchBoxTextChanged(); }); });
  LBox->OnBeforeKeyDown = [this](QObject*, uint16_t& AKey, TShiftState) { SearchBoxKeyDown(AKey); };
  // The box ignores the wheel, so a wheel turn over it hands focus back to the editor instead of
  // changing the item.
  LBox->OnMouseWheel = [this](QObject*, TShiftState, int, QPoint)
  {
    if (TVelloc* LEditor = GetActiveEditor())
      LEditor->setFocus();
  };
  // The custom menu is wired only if the popup exists when the panel is made. The handler checks
  // again because the popup may be gone by the time the menu is requested.
  if (PopupMenuSearch)
  {
    LBox->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(LBox->lineEdit(), &QWidget::customContextMenuRequested, LBox,
                     [this, LBox](const QPoint& APoint)
                     {
                       if (PopupMenuSearch)
                         PopupMenuSearch->popup(LBox->lineEdit()->mapToGlobal(APoint));
                     });
  }
  // The history is read only when settings live in the ini file. A box without history starts
  // empty.
  if (AppParams.UseIni)
  {
    const QStringList LItems = ReadSearchHistory(INIPostFix);
    if (!LItems.isEmpty())
      SetSearchBoxItems(LBox, LItems);
  }
  LLayout->addWidget(LBox, 1);
  auto* LSplitter = new TSearchBoxSplitter(LPanel, LBox);
  LSplitter->setObjectName(QStringLiteral("SplitterSearch"));
  LSplitter->setProperty("SkinSection", QStringLiteral("HLSPLITTER"));
  LSplitter->setFixedWidth(std::max(0, LOptions.SplitterSize()));
  LLayout->addWidget(LSplitter);
  LLayout->addSpacing(SearchScaled(2));

  // LIfTab wraps a click handler so that it runs inside ProtectEvent, and only while this tab
  // still exists. The QPointer becomes null once the tab is deleted.
  const QPointer<TsTabSheet> LTab(ATabSheet);
  auto LIfTab = [LTab](std::function<void()> AWork)
  {
    return [LTab, AWork = std::move(AWork)]
    {
      if (LTab)
        ProtectEvent(AWork);
    };
  };
  // When the shared actions are missing, the arrows fall back to drawn triangle signs, since their
  // width is too small for a caption.
  QToolButton* LPrevious =
      SearchBarButton(LPanel, QStringLiteral("SpeedButtonFindPrevious"), Actions.ActionSearchFindPrevious, false,
                      LIfTab([this] { FindPrevious(); }), QString(QChar(0x25C0)));
  QToolButton* LNext = SearchBarButton(LPanel, QStringLiteral("SpeedButtonFindNext"), Actions.ActionSearchFindNext,
                                       false, LIfTab([this] { FindNext(); }), QString(QChar(0x25B6)));
  for (QToolButton* LArrow : {LPrevious, LNext})
  {
    LArrow->setFixedWidth(SearchScaled(CSearchArrowWidth));
    LLayout->addWidget(LArrow);
  }
  QToolButton* LFindAll = SearchBarButton(LPanel, QStringLiteral("SpeedButtonFindAll"), Actions.ActionSearchFindAll,
                                          true, LIfTab([this] { FindAll(); }));
  // This is a plain English caption for the case where no action supplies one.
  if (!Actions.ActionSearchFindAll)
    LFindAll->setText(QStringLiteral("Find all"));
  S.SpeedButtonFindAll = LFindAll;
  LLayout->addWidget(LFindAll);
  LLayout->addSpacing(SearchScaled(CSearchDividerWidth));
  // Field points into the tab's search state, so the loop can store each made button where the
  // rest of the editor looks for it.
  struct TToggle
  {
    const char* Name;
    QAction* Action;
    const char* Caption;
    QWidget** Field;
  };
  const TToggle LToggles[] = {
      {"SpeedButtonMatchCase", Actions.ActionSearchMatchCase, "Match case", &S.SpeedButtonMatchCase},
      {"SpeedButtonWholeWords", Actions.ActionSearchWholeWords, "Whole words", &S.SpeedButtonWholeWords},
      {"SpeedButtonInSelection", Actions.ActionSearchInSelection, "In selection", &S.SpeedButtonInSelection}};
  for (const TToggle& LToggle : LToggles)
  {
    // The click handler is empty because a toggle without an action is only a checkable button
    // whose state is read elsewhere; with an action, the action does the work.
    QToolButton* LButton = SearchBarButton(LPanel, QString::fromLatin1(LToggle.Name), LToggle.Action, true, [] {});
    LButton->setProperty("SkinSection", QStringLiteral("ACCESS_BUTTON"));
    if (!LToggle.Action)
    {
      LButton->setCheckable(true);
      LButton->setText(QString::fromLatin1(LToggle.Caption));
    }
    *LToggle.Field = LButton;
    LLayout->addWidget(LButton);
  }
  LLayout->addStretch(1);
  auto* LLabel = new QLabel(LPanel);
  LLabel->setObjectName(QStringLiteral("LabelSearchResult"));
  QFont LBold = LLabel->font();
  LBold.setBold(true);
  LLabel->setFont(LBold);
  LLabel->setContentsMargins(0, 0, SearchScaled(CSearchLabelRightMargin), 0);
  S.LabelSearchResult = LLabel;
  LLayout->addWidget(LLabel);
  auto* LClose = new QToolButton(LPanel);
  LClose->setObjectName(QStringLiteral("SpeedButtonSearchClose"));
  LClose->setAutoRaise(true);
  LClose->setFixedWidth(SearchScaled(CSearchCloseWidth));
  LClose->setProperty("SkinSection", QStringLiteral("TOOLBUTTON"));
  // The glyph holds the normal and the disabled picture side by side.
  Q_INIT_RESOURCE(SearchGlyph);
  // The resource image is split down the middle. For example, a 32-pixel-wide glyph yields a
  // 16-pixel normal icon and a 16-pixel disabled icon. A missing resource leaves the button
  // without an icon.
  const QPixmap LGlyph(QStringLiteral(":/SEARCHGLYPH"));
  if (!LGlyph.isNull())
  {
    QIcon LIcon;
    LIcon.addPixmap(LGlyph.copy(0, 0, LGlyph.width() / 2, LGlyph.height()), QIcon::Normal);
    LIcon.addPixmap(LGlyph.copy(LGlyph.width() / 2, 0, LGlyph.width() / 2, LGlyph.height()), QIcon::Disabled);
    LClose->setIcon(LIcon);
  }
  // Close either fires the shared action, taking its tooltip, or calls SearchClose for this tab
  // through the LIfTab guard.
  if (Actions.ActionSearchClose)
  {
    LClose->setToolTip(Actions.ActionSearchClose->toolTip());
    QObject::connect(LClose, &QToolButton::clicked, Actions.ActionSearchClose, &QAction::trigger);
  }
  else
    QObject::connect(LClose, &QToolButton::clicked, this, LIfTab([this] { SearchClose(); }));
  LLayout->addWidget(LClose);
  SetControlWidths({LFindAll}, 60);
  SetControlWidths({S.SpeedButtonMatchCase, S.SpeedButtonWholeWords, S.SpeedButtonInSelection}, 80);
}

// This reapplies alignment, widths and completion after the options change. It only shows the
// panel, never hides it, so a panel the user opened stays open when SearchVisible is off.
void TEditor::SetSearchPanelOptions(TsTabSheet* ATabSheet)
{
  TsTabSheet::TSearchPanel& S = ATabSheet->Search();
  const TOptionsContainer& LOptions = OptionsContainer();
  if (S.PanelSearch)
  {
    AlignSearchPanel(S.PanelSearch, LOptions.SearchBarAlign());
    SetControlWidths({S.SpeedButtonFindAll}, 60);
    SetControlWidths({S.SpeedButtonMatchCase, S.SpeedButtonWholeWords, S.SpeedButtonInSelection}, 80);
    if (LOptions.SearchVisible())
      S.PanelSearch->setVisible(true);
  }
  if (S.ComboBoxSearchText)
    SetSearchBoxAutoComplete(S.ComboBoxSearchText, LOptions.SearchAutoComplete());
}

// Each edit stops and restarts the timer with the current delay, so the search runs once typing
// pauses. The active page is recorded so that SearchOnTyping can ignore a timeout that lands after
// the user has switched tabs.
void TEditor::SearchBoxTextChanged()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  if (!LOptions.SearchSearchOnTyping())
    return;
  FSearchOnTypingTimer->stop();
  FSearchOnTypingTimer->setInterval(LOptions.SearchSearchOnTypingDelayInterval());
  FSearchOnTypingTab = GetActivePage();
  FSearchOnTypingTimer->start();
}

// Enter, Escape and the two arrows are swallowed by setting AKey to 0. Their work runs inside
// ProtectEvent; all other keys reach the box unchanged.
void TEditor::SearchBoxKeyDown(uint16_t& AKey)
{
  switch (AKey)
  {
  case CSearchKeyReturn:
    AKey = 0;
    ProtectEvent([this] { SearchBoxEnter(); });
    return;
  case CSearchKeyEscape:
    AKey = 0;
    ProtectEvent(
        [this]
        {
          TsTabSheet* LPage = GetActivePage();
          if (LPage && LPage->Search().PanelSearch)
            SearchClose();
        });
    return;
  case CSearchKeyUp:
  case CSearchKeyDown:
  {
    const bool LUp = AKey == CSearchKeyUp;
    AKey = 0;
    ProtectEvent(
        [this, LUp]
        {
          TVelloc* LEditor = GetActiveEditor();
          if (!LEditor)
            return;
          // When arrow-key finding is off, Up and Down only move focus into the editor. The label
          // is refreshed either way.
          if (!OptionsContainer().SearchUseUpAndDownArrowKeysToFind())
            LEditor->setFocus();
          else if (LUp)
            LEditor->FindPrevious(true);
          else
            LEditor->FindNext(true);
          SetSearchMatchesFound();
        });
    return;
  }
  default: return;
  }
}

// With the focus option off, pressing Enter again on the same text calls FindNext. For example,
// pressing Enter twice on "foo" applies it and then steps to the next match. With the option on,
// each Enter moves focus to the editor and applies the text. A text new to this box's list is
// added to the history.
void TEditor::SearchBoxEnter()
{
  TMyComboBox* LBox = GetActiveComboBoxSearchText();
  TVelloc* LEditor = GetActiveEditor();
  if (LBox)
  {
    const QString LText = LBox->currentText();
    if (OptionsContainer().SearchSetFocusIntoEditorWithEnter())
    {
      if (LEditor)
        LEditor->setFocus();
    }
    else if (LText == FLatestSearchText)
    {
      FindNext();
      return;
    }
    FLatestSearchText = LText;
    // The lookup is exact and case sensitive, so "Foo" is added even when "foo" is already listed.
    if (LBox->findText(LText, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
    {
      // The history holds each text once: every tab's list gets it, the
      // file gets it at once.
      for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
        if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
          if (TMyComboBox* LOther = LPage->Search().ComboBoxSearchText)
          {
            // Each tab's typed text is saved and restored, and its signals are blocked, so adding
            // the item neither changes what another tab shows nor starts a search there.
            const QString LTyped = LOther->currentText();
            const QSignalBlocker LBlock(LOther);
            LOther->addItem(LText);
            LOther->setEditText(LTyped);
          }
      if (AppParams.UseIni)
        AppendSearchHistory(INIPostFix, LText);
    }
  }
  if (LEditor)
    ApplySearchText(LEditor, false);
}

// The timer is stopped first so that a direct call does not leave a pending timeout behind. A tab
// switch since the last keystroke drops the search.
void TEditor::SearchOnTyping()
{
  FSearchOnTypingTimer->stop();
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor || FSearchOnTypingTab != GetActivePage())
    return;
  TMyComboBox* LBox = GetActiveComboBoxSearchText();
  // The box's text is applied only when the editor's search-on-typing option is set. An emptied
  // box is always applied with AClear, which removes the search and the selection.
  if (LBox &&
      (LEditor->Search()->Options().Contains(TVellocSearchOption::soSearchOnTyping) || LBox->currentText().isEmpty()))
    ApplySearchText(LEditor, LBox->currentText().isEmpty());
  MirrorSelectionToHex(LEditor);
}

// The editor's selection is copied to the tab's hex view as an inclusive byte range. For example,
// start 10 with length 4 selects bytes 10 to 13. An empty selection selects the single position at
// the start.
void TEditor::MirrorSelectionToHex(TVelloc* AEditor)
{
  TsTabSheet* LPage = GetActivePage();
  THexEditor* LHex = LPage ? LPage->HexView() : nullptr;
  if (!LHex || !AEditor)
    return;
  // A character index stands for a byte index here.
  const int32_t LStart = AEditor->SelectionStart();
  const int32_t LLength = AEditor->GetSelectionLength();
  LHex->SetSelectionStart(LStart);
  LHex->SetSelectionEnd(LLength >= 1 ? LStart + LLength - 1 : LStart);
}

// This returns true when the active editor's search text was changed, or when there is no box.
// FindNext, FindPrevious and FindAll step or list only on false, that is, when the text was
// already in place. Without FileSpecificSearch, one search text is shared: other tabs holding a
// different text are cleared, and the active tab's empty box takes the shared text.
bool TEditor::ApplySearchText(TVelloc* AEditor, bool AClear)
{
  TOptionsContainer& LOptions = OptionsContainer();
  if (!LOptions.FileSpecificSearch())
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    {
      auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex));
      TVelloc* LOther = LPage ? LPage->Editor() : nullptr;
      TMyComboBox* LBox = LPage ? LPage->Search().ComboBoxSearchText : nullptr;
      // A tab is skipped when its box is empty or already holds the shared text, so only a stale,
      // different search is cleared.
      if (!LOther || LOther == AEditor || !LBox || LBox->currentText().isEmpty() ||
          LBox->currentText() == LOptions.FileSpecificSearchText)
        continue;
      // A stale search goes; where the user was in that document stays.
      const TVellocTextPosition LCaret = LOther->TextPosition();
      const TVellocTextPosition LStart = LOther->SelectionStartPosition();
      const TVellocTextPosition LEnd = LOther->SelectionEndPosition();
      const int32_t LTopLine = LOther->TopLine();
      // The guard runs when each loop pass ends, after the search text and selection have been
      // cleared. It puts back the caret, the selection bounds and the scroll position that
      // clearing had disturbed.
      const auto LRestore = qScopeGuard(
          [&]
          {
            LOther->SetTextPositionAndSelection(LCaret, LStart, LEnd);
            LOther->SetTopLine(LTopLine);
          });
      {
        const QSignalBlocker LBlock(LBox);
        LBox->setEditText(QString());
      }
      SetEditorSearchText(LOther, QString());
      LOther->ClearSelection();
      if (auto* LLabel = qobject_cast<QLabel*>(LPage->Search().LabelSearchResult))
        LLabel->clear();
    }
  bool LResult = true;
  if (TMyComboBox* LBox = GetActiveComboBoxSearchText())
  {
    QString LText;
    // AClear leaves LText empty. An empty box in shared mode takes the last shared text. For
    // example, after searching "foo" on tab A, Enter on tab B's empty box shows and applies "foo".
    if (AClear)
      AEditor->ClearSelection();
    else if (LOptions.FileSpecificSearch() || !LBox->currentText().isEmpty())
      LText = LBox->currentText();
    else
    {
      LText = LOptions.FileSpecificSearchText;
      const QSignalBlocker LBlock(LBox);
      LBox->setEditText(LText);
    }
    // The search text is set only when it differs, so repeating the same text leaves the current
    // match where it is.
    LResult = LText != AEditor->Search()->SearchText();
    if (LResult)
      SetEditorSearchText(AEditor, LText);
  }
  SetSearchMatchesFound();
  // The shared text is always reset. In shared mode it then becomes the active editor's search
  // text; in file-specific mode it stays empty.
  LOptions.FileSpecificSearchText.clear();
  if (!LOptions.FileSpecificSearch())
    LOptions.FileSpecificSearchText = AEditor->Search()->SearchText();
  RequestActionRefresh();
  return LResult;
}

// The text editor is handled first when there is one. PDFFindNext is called in every case, even
// without an active text editor.
void TEditor::FindNext()
{
  if (TVelloc* LEditor = GetActiveEditor())
  {
    if (!ApplySearchText(LEditor, false) && LEditor->FindNext(true))
      SetSearchMatchesFound();
    MirrorSelectionToHex(LEditor);
  }
  PDFFindNext();
}

// This mirrors FindNext: it steps back only when the search text was already applied, and
// PDFFindPrevious is always called.
void TEditor::FindPrevious()
{
  if (TVelloc* LEditor = GetActiveEditor())
  {
    if (!ApplySearchText(LEditor, false) && LEditor->FindPrevious(true))
      SetSearchMatchesFound();
    MirrorSelectionToHex(LEditor);
  }
  PDFFindPrevious();
}

// FindAll runs only when the text was already in place. A changed text is only applied by this
// press.
void TEditor::FindAll()
{
  if (TVelloc* LEditor = GetActiveEditor())
    if (!ApplySearchText(LEditor, false))
      LEditor->FindAll();
}

// The label is updated only while the panel is visible, so callers must run this before hiding it.
// A non-empty text with no matches shows the "not found" phrase. An empty text with no matches
// clears the label.
void TEditor::SetSearchMatchesFound()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->Editor() || !LPage->Search().PanelSearch || LPage->Search().PanelSearch->isHidden())
    return;
  auto* LLabel = qobject_cast<QLabel*>(LPage->Search().LabelSearchResult);
  if (!LLabel)
    return;
  const TVellocSearch* LSearch = LPage->Editor()->Search();
  const QString LText =
      LPage->Search().ComboBoxSearchText ? LPage->Search().ComboBoxSearchText->currentText() : QString();
  const int32_t LCount = int32_t(LSearch->Items().size());
  if (!LText.isEmpty() && LCount == 0)
    LLabel->setText(LanguageDataModule().GetConstant(QStringLiteral("PhraseNotFound")));
  else
    LLabel->setText(SearchMatchesText(LCount, LSearch->ItemIndex));
}

// AShowPanel true forces the panel to show; false toggles it. The return value tells whether the
// panel is now shown, and is false when the tab has none. On showing, a single-line selection, or
// else the word at the cursor when there is no selection and the option is on, fills the box and
// is applied.
bool TEditor::ToggleSearch(bool AShowPanel)
{
  TsTabSheet* LPage = GetActivePage();
  TMyPanel* LPanel = LPage ? LPage->Search().PanelSearch : nullptr;
  if (!LPanel)
    return false;
  const bool LVisible = AShowPanel || LPanel->isHidden();
  LPanel->setVisible(LVisible);
  // The focused editor supplies the text. The tab's own editor is used when no editor has focus,
  // and it alone gets the search visibility flag.
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    LEditor = LPage->Editor();
  if (LPage->Editor())
    LPage->Editor()->Search()->SetVisible(LVisible);
  if (!LVisible)
    return false;
  TsTabSheet::TSearchPanel& S = LPage->Search();
  SetControlWidths({S.SpeedButtonFindAll}, 60);
  SetControlWidths({S.SpeedButtonMatchCase, S.SpeedButtonWholeWords, S.SpeedButtonInSelection}, 80);
  if (TMyComboBox* LBox = S.ComboBoxSearchText; LBox && LEditor)
  {
    SetSearchBoxAutoComplete(LBox, OptionsContainer().SearchAutoComplete());
    if (LBox->isEnabled())
    {
      QString LText;
      if (SearchSelectionInOneLine(LEditor))
        LText = LEditor->SelectedText();
      else if (!LEditor->SelectionAvailable() && OptionsContainer().FindWordAtCursor())
        LText = LEditor->WordAtCursor();
      if (!LText.isEmpty())
      {
        const QSignalBlocker LBlock(LBox);
        LBox->setEditText(LText);
      }
      if (!LBox->currentText().isEmpty())
        ApplySearchText(LEditor, false);
      LBox->setFocus();
      LBox->SelectAllText();
    }
  }
  return !LPanel->isHidden();
}

// With the clear option, the search and selection are cleared and the label is refreshed before
// the panel hides. SetSearchMatchesFound does nothing for a hidden panel. Focus always returns to
// the editor.
void TEditor::SearchClose()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  TVelloc* LEditor = LPage->Editor();
  if (LEditor && OptionsContainer().SearchClearWhenClosed())
  {
    SetEditorSearchText(LEditor, QString());
    LEditor->ClearSelection();
    LEditor->setFocus();
    SetSearchMatchesFound();
  }
  if (LPage->Search().PanelSearch)
    LPage->Search().PanelSearch->setVisible(false);
  if (LEditor)
  {
    LEditor->Search()->SetVisible(false);
    LEditor->update();
    LEditor->setFocus();
  }
}

// Every tab's list is replaced by the distinct items, and each tab keeps its typed text.
void TEditor::UpdateSearchItems(const QStringList& AItems)
{
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      if (TMyComboBox* LBox = LPage->Search().ComboBoxSearchText)
        SetSearchBoxItems(LBox, AItems);
}

// The repaint shows the count at once, even while a long replace keeps the event loop busy.
void TEditor::ShowReplaceMatches(TVelloc* AEditor, QStatusBar* AStatusBar)
{
  if (!AEditor || !AStatusBar)
    return;
  AStatusBar->showMessage(SearchMatchesText(int32_t(AEditor->Search()->Items().size()), AEditor->Search()->ItemIndex));
  AStatusBar->repaint();
}

// A selection within one line fills the dialog's search field; a multi-line selection leaves it as
// it was. The shared dialog's events are bound anew on each call through a QPointer to this
// editor, so an event arriving after the editor is deleted does nothing.
void TEditor::Replace()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  TReplaceDialog* LDialog = ReplaceDialog();
  if (LEditor->SelectionAvailable())
  {
    const QStringList LLines = LEditor->SelectedText().split(u'\n');
    if (LLines.size() == 1)
      LDialog->SetSearchFor(LLines.first());
  }
  LDialog->GetSearchOptions(LEditor);
  const QPointer<TEditor> LSelf(this);
  auto LBind = [LSelf](void (TEditor::*AMethod)())
  {
    return [LSelf, AMethod](QObject*)
    {
      if (LSelf)
        (LSelf.data()->*AMethod)();
    };
  };
  LDialog->SetFindNextEvent(LBind(&TEditor::ReplaceFindNext));
  LDialog->SetReplaceEvent(LBind(&TEditor::ReplaceOne));
  LDialog->SetReplaceAllEvent(LBind(&TEditor::ReplaceAll));
  LDialog->SetReplaceSearchEvent(LBind(&TEditor::ReplaceSearch));
  LDialog->show();
  LDialog->raise();
  LDialog->activateWindow();
  if (LDialog->ComboBoxSearchFor->isEnabled())
    LDialog->ComboBoxSearchFor->setFocus();
}

// The caret is moved to the beginning before the dialog's options and text are applied. The match
// count is then shown in the dialog's status bar.
void TEditor::ReplaceSearch()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  TReplaceDialog* LDialog = ReplaceDialog();
  LEditor->MoveCaretToBeginning();
  LDialog->GetSearchOptions(LEditor);
  SetEditorSearchText(LEditor, LDialog->SearchFor());
  ShowReplaceMatches(LEditor, LDialog->StatusBar);
}

// The dialog's options and text are reapplied only when its text differs from the editor's current
// search text. The direction comes from the dialog's radio buttons.
void TEditor::ReplaceFindNext()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  TReplaceDialog* LDialog = ReplaceDialog();
  if (LEditor->Search()->SearchText() != LDialog->SearchFor())
  {
    LDialog->GetSearchOptions(LEditor);
    SetEditorSearchText(LEditor, LDialog->SearchFor());
  }
  if (LDialog->RadioButtonDirectionForward->isChecked())
    LEditor->FindNext(true);
  else
    LEditor->FindPrevious(true);
  ShowReplaceMatches(LEditor, LDialog->StatusBar);
}

// FProcessing stays true while the selection is replaced. The guard refreshes the editors and
// actions and clears the flag on every exit, including an exception. After the replacement, the
// editor moves to the next match in the chosen direction.
void TEditor::ReplaceOne()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  TReplaceDialog* LDialog = ReplaceDialog();
  FProcessing = true;
  const auto LEnd = qScopeGuard(
      [this]
      {
        UpdateModifiedEditors();
        RequestActionRefresh();
        FProcessing = false;
      });
  LDialog->GetReplaceOptions(LEditor);
  LEditor->ReplaceSelectedText(LDialog->ReplaceWith(), LDialog->SearchFor(), LEditor->Replace()->Action());
  SetActivePageCaptionModified(LEditor->Modified());
  if (LDialog->RadioButtonDirectionForward->isChecked())
    LEditor->FindNext(true);
  else
    LEditor->FindPrevious(true);
  ShowReplaceMatches(LEditor, LDialog->StatusBar);
}

// FProcessing is set before the editor check, so the early return must clear it by hand. The guard
// restores the previous FBulkOperation instead of false, which keeps a surrounding bulk operation
// intact. It also hides the progress bar, clears the status bar and restores the cursor on any
// exit.
void TEditor::ReplaceAll()
{
  FProcessing = true;
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
  {
    FProcessing = false;
    return;
  }
  TReplaceDialog* LDialog = ReplaceDialog();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Tabs neither close nor open while the events between tabs run.
  const bool LBulk = FBulkOperation;
  FBulkOperation = true;
  const auto LEnd = qScopeGuard(
      [this, LDialog, LBulk]
      {
        if (ProgressBar)
          ProgressBar->Hide();
        LDialog->StatusBar->clearMessage();
        LDialog->StatusBar->repaint();
        QApplication::restoreOverrideCursor();
        FBulkOperation = LBulk;
        UpdateModifiedEditors();
        HighlightActiveTabSheet();
        RequestActionRefresh();
        FProcessing = false;
      });
  // Active-file mode replaces in one editor only and passes -1 as the page index.
  if (LDialog->ReplaceInActiveFile())
  {
    LDialog->GetReplaceOptions(LEditor);
    LEditor->ReplaceText(LDialog->SearchFor(), LDialog->ReplaceWith(), true, -1);
    SetActivePageCaptionModified(LEditor->Modified());
    return;
  }
  if (ProgressBar)
    ProgressBar->Show(FPageControl->PageCount() - 2);
  // The tabs are captured as QPointers before the loop. processEvents runs other events between
  // tabs, and a tab deleted meanwhile reads as null and is skipped instead of being used after
  // deletion.
  QList<QPointer<TsTabSheet>> LTabs;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    LTabs.append(qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)));
  for (qsizetype LIndex = 0; LIndex < LTabs.size(); ++LIndex)
  {
    if (ProgressBar)
      ProgressBar->StepIt();
    QCoreApplication::processEvents();
    const QPointer<TsTabSheet>& LPage = LTabs[LIndex];
    if (!LPage || !LPage->Editor())
      continue;
    TVelloc* LTabEditor = LPage->Editor();
    LDialog->GetReplaceOptions(LTabEditor);
    LTabEditor->ReplaceText(LDialog->SearchFor(), LDialog->ReplaceWith(), true, FPageControl->indexOf(LPage));
    // A cancel stops the loop, and tabs later in the list are left untouched.
    if (LTabEditor->ReplaceCanceled())
      break;
    SetPageCaptionModified(LPage, LTabEditor->Modified());
  }
}

// This is a snapshot of a tab's search bar: whether it is shown, the typed text, the result label
// and the list items in order. A missing widget yields false or an empty value.
QJsonObject SearchPanelState(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TSearchPanel& S = ATabSheet->Search();
  QJsonArray LItems;
  if (S.ComboBoxSearchText)
    for (int LIndex = 0; LIndex < S.ComboBoxSearchText->count(); ++LIndex)
      LItems.append(S.ComboBoxSearchText->itemText(LIndex));
  const auto* LLabel = qobject_cast<const QLabel*>(S.LabelSearchResult);
  return QJsonObject{{QStringLiteral("visible"), S.PanelSearch && !S.PanelSearch->isHidden()},
                     {QStringLiteral("text"), S.ComboBoxSearchText ? S.ComboBoxSearchText->currentText() : QString()},
                     {QStringLiteral("label"), LLabel ? LLabel->text() : QString()},
                     {QStringLiteral("items"), LItems}};
}

// The toggle command checks the search button's action when the panel ends up shown, and unchecks
// it when there is no active editor or the panel is hidden.
void RegisterSearchOperations(TMainForm& /*AForm*/)
{
  using enum TEditorCommand;
  SetCommandOperation(ecFileToggleSearch,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        const bool LShown = LEditor && LEditor->ToggleSearch(false);
                        if (QAction* LAction = F.FindAction(QStringLiteral("ActionSearchSearchButton")))
                          LAction->setChecked(LShown);
                      });
  using TMethod = void (TEditor::*)();
  // Each remaining command calls its method on the active editor and does nothing when there is
  // none.
  const std::pair<TEditorCommand, TMethod> LRows[] = {{ecFileSearchClose, &TEditor::SearchClose},
                                                      {ecFindNext, &TEditor::FindNext},
                                                      {ecFindPrevious, &TEditor::FindPrevious},
                                                      {ecFindAll, &TEditor::FindAll},
                                                      {ecReplace, &TEditor::Replace}};
  for (const auto& [LCommand, LMethod] : LRows)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&)
                        {
                          if (TEditor* LEditor = F.ActiveEditor())
                            (LEditor->*AMethod)();
                        });
}

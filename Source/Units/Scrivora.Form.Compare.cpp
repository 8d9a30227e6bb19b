/*
 * Runs the two-pane text compare window. Each side has a button bar, an editable file-name box, a
 * main editor with a hidden search bar below it, and a one-line editor at the bottom chained to
 * that main editor; an overview strip between the halves sets both editors' top line. Loads and
 * edits lead to CompareLines, which maps every line to an integer key, runs the diff engine, and
 * writes the result back as filler rows (sfEmptyLine) and changed rows (sfModify) so that the two
 * sides' rows line up. Painting, difference navigation, copy, swap and the JSON state all read
 * those flags. Execute makes the single window; FreeCompareForm or a close frees it.
 */
#include "Scrivora.Form.Compare.h"

#include "Action.h"
#include "ColorNames.h"
#include "ErrorBoundary.h"
#include "FileDialog.h"
#include "RaRuraru.Diff.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.CompareOptions.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Hash.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Translate.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Compare.ScrollBar.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.Marks.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

using enum TVellocStringFlag;

constexpr TColor CDifferenceForeground = 0x000000FF;
constexpr TColor CDifferenceBackground = 0x00E6E6FC;

// Guarded pointer to the single window. It goes null when the window is deleted, and the
// destructor also clears it.
QPointer<TCompareForm>& CompareInstance()
{
  static QPointer<TCompareForm> LForm;
  return LForm;
}

// A translated interface string, looked up by its key in the language module.
QString Constant(const char* AName)
{
  return LanguageDataModule().GetConstant(QString::fromLatin1(AName));
}

// The file-name box: opening its list is told, so that a pick loads.
class TCompareFilenameBox final : public QComboBox
{
public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;

  // Called before the list opens. BuildSide uses it to clear the typed-key mark, so a name picked
  // from the list is allowed to load.
  void showPopup() override
  {
    if (OnDropDown)
      OnDropDown();
    QComboBox::showPopup();
  }
};

// Fillers are view-only rows that CompareLines inserts to line the sides up. A row outside the
// store counts as neither filler nor changed, so callers may pass rows past either side's end.
bool IsFiller(const TVellocLines* ALines, int32_t ARow)
{
  return ARow >= 0 && ARow < ALines->Count() && ALines->GetFlags(ARow).Contains(sfEmptyLine);
}

bool IsChanged(const TVellocLines* ALines, int32_t ARow)
{
  return ARow >= 0 && ARow < ALines->Count() && ALines->GetFlags(ARow).Contains(sfModify);
}

} // namespace

// One handler for the whole process, not one per window, so an observer set once still applies
// after the window is freed and made again. NotifyStateChanged calls it only when it is set.
std::function<void()>& TCompareForm::OnStateChanged()
{
  static std::function<void()> LHandler;
  return LHandler;
}

TCompareForm::TCompareForm(QWidget* AOwner) : TMyForm(AOwner, Qt::Window)
{
  setObjectName(QStringLiteral("CompareForm"));
  setWindowTitle(QStringLiteral("Text compare"));
  // A window of its own: no owner window, its own taskbar entry, and it does
  // not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  FDiff = std::make_unique<TDiff>();
  // Pending events are served now and then during a long comparison; the
  // guards of CompareLines keep that from overlapping or freeing anything.
  FDiff->OnProgress = [](QObject*, int64_t, int64_t)
  {
    QCoreApplication::processEvents();
    return true;
  };

  // The actions must exist before BuildSide, which places them on the button bars and in the
  // context menus.
  CreateActions();
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  auto* LHalves = new QHBoxLayout;
  LHalves->setContentsMargins(0, 0, 0, 0);
  LHalves->setSpacing(0);
  // Left side, then the strip, then the right side, the same order in which they are added to the
  // row below.
  BuildSide(0);
  PanelDrawBar = new QWidget(this);
  PanelDrawBar->setObjectName(QStringLiteral("PanelDrawBar"));
  PanelDrawBar->setFixedWidth(50);
  auto* LDrawBarLayout = new QVBoxLayout(PanelDrawBar);
  // Level with the editors: below the button bar and the file-name box.
  LDrawBarLayout->setContentsMargins(2, 88, 2, 2);
  CompareScrollBar = new TVellocCompareScrollBar(PanelDrawBar);
  CompareScrollBar->setObjectName(QStringLiteral("CompareScrollBar"));
  CompareScrollBar->SetBorderStyle(TBorderStyle::bsNone);
  LDrawBarLayout->addWidget(CompareScrollBar);
  BuildSide(1);
  LHalves->addWidget(FSide[0].Panel, 1);
  LHalves->addWidget(PanelDrawBar);
  LHalves->addWidget(FSide[1].Panel, 1);
  LLayout->addLayout(LHalves, 1);

  PanelBottom = new QWidget(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* LBottomLayout = new QVBoxLayout(PanelBottom);
  LBottomLayout->setContentsMargins(0, 0, 0, 0);
  LBottomLayout->setSpacing(0);
  // The two one-line editors stack at the bottom, left above right.
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    auto* LLine = new TVelloc(PanelBottom);
    LLine->setObjectName(LSide == 0 ? QStringLiteral("EditorLeftLine") : QStringLiteral("EditorRightLine"));
    ConfigureLineEditor(LLine);
    FSide[LSide].LineEditor = LLine;
    LBottomLayout->addWidget(LLine);
  }
  EditorLeftLine = FSide[0].LineEditor;
  EditorRightLine = FSide[1].LineEditor;
  LLayout->addWidget(PanelBottom);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  // Panels 0 and 4 show the carets, 1 the insert or overwrite mode, 2 and 5 the hints for the left
  // and right halves; 3 is not written here. Panel 5 stretches, and resizeEvent recomputes panel
  // 2's width.
  const int LWidths[6] = {88, 88, 431, 50, 88, 431};
  for (int i = 0; i < 6; ++i)
  {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(LWidths[i]);
    StatusBar->addWidget(StatusPanels[i], i == 5 ? 1 : 0);
  }
  LLayout->addWidget(StatusBar);

  // A single-shot 300 ms timer that gathers a burst of edits into one comparison; EditorChanged
  // restarts it on every change.
  TimerCompare = new QTimer(this);
  TimerCompare->setObjectName(QStringLiteral("TimerCompare"));
  TimerCompare->setSingleShot(true);
  TimerCompare->setInterval(300);
  connect(TimerCompare, &QTimer::timeout, this, [this] { ProtectEvent([this] { CompareLines(); }); });
  // Its interval is read from the options each time typing starts it.
  TimerSearchOnTyping = new QTimer(this);
  TimerSearchOnTyping->setObjectName(QStringLiteral("TimerSearchOnTyping"));
  TimerSearchOnTyping->setSingleShot(true);
  connect(TimerSearchOnTyping, &QTimer::timeout, this, [this] { ProtectEvent([this] { SearchOnTyping(); }); });

  for (int LSide = 0; LSide < 2; ++LSide)
  {
    TSide& S = FSide[LSide];
    // Both editors of a side report caret moves under that side's index; CaretChanged then moves
    // every other editor to the same row.
    S.Editor->Events().OnCaretChanged = [this, LSide](QObject* ASender, int32_t X, int32_t Y, int32_t)
    { CaretChanged(LSide, qobject_cast<TVelloc*>(ASender), X, Y); };
    S.LineEditor->Events().OnCaretChanged = [this, LSide](QObject* ASender, int32_t X, int32_t Y, int32_t)
    {
      CaretChanged(LSide, qobject_cast<TVelloc*>(ASender), X, Y);
      // The other line editor follows sideways.
      TVelloc* LOther = FSide[1 - LSide].LineEditor;
      if (auto* LSender = qobject_cast<TVelloc*>(ASender);
          LSender && LOther->HorizontalScrollPosition() != LSender->HorizontalScrollPosition())
        LOther->SetHorizontalScrollPosition(LSender->HorizontalScrollPosition());
    };
    S.Editor->Events().OnChange = [this](QObject*) { EditorChanged(); };
    S.LineEditor->Events().OnChange = [this](QObject*) { EditorChanged(); };
    // Only horizontal scrolling is mirrored here. Rows are kept together by the caret sync and the
    // overview strip.
    S.Editor->Events().OnScroll = [this, LSide](QObject*, TScrollBarKind AKind)
    {
      if (AKind != TScrollBarKind::sbHorizontal)
        return;
      TVelloc* LOther = FSide[1 - LSide].Editor;
      if (LOther->HorizontalScrollPosition() != FSide[LSide].Editor->HorizontalScrollPosition())
      {
        LOther->SetHorizontalScrollPosition(FSide[LSide].Editor->HorizontalScrollPosition());
        LOther->Invalidate();
      }
    };
    // The paint hooks read the sfModify and sfEmptyLine flags that CompareLines leaves in each
    // side's lines.
    S.Editor->Events().OnCustomLineColors =
        [this, LSide](QObject*, int32_t ALine, bool& AUseColors, TColor& AForeground, TColor& ABackground)
    { CustomLineColors(LSide, ALine, AUseColors, AForeground, ABackground); };
    // The minimap's painting is skipped, so the filler hatching lands only in the text view.
    S.Editor->Events().OnAfterLinePaint =
        [this, LSide](QObject*, QPainter* ACanvas, const QRect& ARect, int32_t ALine, bool AMinimap)
    {
      if (!AMinimap)
        AfterLinePaint(LSide, ACanvas, ARect, ALine);
    };
  }
  // The strip works on both main editors, so it is handed them only after both sides are built.
  CompareScrollBar->SetEditorLeft(EditorLeft);
  CompareScrollBar->SetEditorRight(EditorRight);
  resize(1264, 681);
  TranslateForm(this);
  SetFormCaption(this, nullptr, windowTitle());
  // The buttons and status bar start out matching two empty sides.
  UpdateActionStates();
  UpdateStatusBar();
}

TCompareForm::~TCompareForm()
{
  // The placement is also written when the window is destroyed; any exception is swallowed because
  // it must not leave a destructor.
  try
  {
    WriteIniFile();
  }
  catch (...)
  {
  }
  // The chains between editors and the strip's editor links are cut before Qt deletes the child
  // widgets.
  UnchainLineEditors();
  CompareScrollBar->SetEditorLeft(nullptr);
  CompareScrollBar->SetEditorRight(nullptr);
  // The shared pointer is cleared only while it still points here, since FreeCompareForm may
  // already have set it to null.
  if (CompareInstance() == this)
    CompareInstance() = nullptr;
}

// Builds every action. Each one runs its body through ProtectEvent and is added to the window, so
// with WindowShortcut its key works anywhere inside the window.
void TCompareForm::CreateActions()
{
  const auto LAction = [this](const QString& AName, const QString& ACaption, const QString& AHint,
                              const QKeySequence& AShortcut, std::function<void()> AExecute)
  {
    auto* L = new TAction(ACaption, this);
    L->setObjectName(AName);
    L->SetHint(AHint);
    if (!AShortcut.isEmpty())
    {
      L->setShortcut(AShortcut);
      L->setShortcutContext(Qt::WindowShortcut);
    }
    connect(L, &QAction::triggered, this, [this, AExecute] { ProtectEvent(AExecute); });
    addAction(L);
    return L;
  };
  // The two sides' actions share their bodies but differ in the name prefix, the captured side
  // index and the keys; e.g. Save is Ctrl+Shift+S on the left and Ctrl+S on the right, Next is F3
  // on the left and F4 on the right.
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    TSide& S = FSide[LSide];
    const QString P = LSide == 0 ? QStringLiteral("ActionLeft") : QStringLiteral("ActionRight");
    const QString LOtherName = LSide == 0 ? QStringLiteral("right") : QStringLiteral("left");
    S.ActionFileOpen =
        LAction(P + QStringLiteral("FileOpen"), QStringLiteral("Open"), QStringLiteral("Open an existing file"), {},
                [this, LSide]
                {
                  TOpenDialogRequest LRequest;
                  LRequest.Parent = this;
                  LRequest.Title = Constant("Open");
                  LRequest.Filter = OptionsContainer().DialogNameFilters().join(QLatin1String(";;"));
                  LRequest.InitialDir = QDir::currentPath();
                  LRequest.MultiSelect = false;
                  const QStringList LFiles = RunOpenDialog(LRequest);
                  if (LFiles.isEmpty())
                    return;
                  // The view returns to the top. Clearing FilenameKeyPressed lets LoadFile accept
                  // the picked name, because LoadFile ignores names while the mark is set.
                  CompareScrollBar->SetTopLine(1);
                  FSide[LSide].FilenameKeyPressed = false;
                  LoadFile(LSide, LFiles.first());
                });
    S.ActionFileSave =
        LAction(P + QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Save the file"),
                LSide == 0 ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) : QKeySequence(Qt::CTRL | Qt::Key_S),
                [this, LSide] { SaveFile(LSide); });
    S.ActionCopy = LAction(P + QStringLiteral("Copy"), QStringLiteral("Copy"),
                           QStringLiteral("Copy the current line to the %1 file").arg(LOtherName), {},
                           [this, LSide] { CopyLines(LSide); });
    S.ActionSwap = LAction(P + QStringLiteral("Swap"), QStringLiteral("Swap"),
                           QStringLiteral("Swap the current line with the %1 file").arg(LOtherName), {},
                           [this, LSide] { SwapLines(LSide); });
    S.ActionPrevious = LAction(P + QStringLiteral("Previous"), QStringLiteral("Previous"),
                               QStringLiteral("Move to previous difference"),
                               LSide == 0 ? QKeySequence(Qt::SHIFT | Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F4),
                               [this, LSide] { PreviousDifference(LSide); });
    S.ActionNext = LAction(
        P + QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Move to next difference"),
        LSide == 0 ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::Key_F4), [this, LSide] { NextDifference(LSide); });
    S.ActionReload = LAction(P + QStringLiteral("Reload"), QStringLiteral("Reload"),
                             QStringLiteral("Reload current file"), {}, [this, LSide] { Reload(LSide); });
    const QString F = LSide == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
    S.ActionSearchFindPrevious =
        LAction(QStringLiteral("ActionSearchFindPrevious") + F, QString(), QStringLiteral("Find previous"), {},
                [this, LSide] { FSide[LSide].Editor->FindPrevious(true); });
    S.ActionSearchFindNext = LAction(QStringLiteral("ActionSearchFindNext") + F, QString(), QStringLiteral("Find next"),
                                     {}, [this, LSide] { FSide[LSide].Editor->FindNext(true); });
    // After the option changes, the same search text is set again and the count label is refreshed
    // from the search's items; whole words below works the same way.
    S.ActionSearchMatchCase = LAction(
        QStringLiteral("ActionSearchMatchCase") + F, QStringLiteral("Match case"), QStringLiteral("Match case"), {},
        [this, LSide]
        {
          TVellocSearch* LSearch = FSide[LSide].Editor->Search();
          auto LOptions = LSearch->Options();
          LOptions.Set(TVellocSearchOption::soCaseSensitive, FSide[LSide].ActionSearchMatchCase->isChecked());
          LSearch->SetOptions(LOptions);
          LSearch->SetSearchText(LSearch->SearchText());
          UpdateSearchResultLabel(LSide);
        });
    S.ActionSearchMatchCase->setCheckable(true);
    S.ActionSearchWholeWords = LAction(
        QStringLiteral("ActionSearchWholeWords") + F, QStringLiteral("Whole words"), QStringLiteral("Whole words"), {},
        [this, LSide]
        {
          TVellocSearch* LSearch = FSide[LSide].Editor->Search();
          auto LOptions = LSearch->Options();
          LOptions.Set(TVellocSearchOption::soWholeWordsOnly, FSide[LSide].ActionSearchWholeWords->isChecked());
          LSearch->SetOptions(LOptions);
          LSearch->SetSearchText(LSearch->SearchText());
          UpdateSearchResultLabel(LSide);
        });
    S.ActionSearchWholeWords->setCheckable(true);
    S.ActionSearchClose = LAction(QStringLiteral("ActionSearchClose") + F, QString(), QStringLiteral("Close"), {},
                                  [this, LSide] { CloseSearch(LSide); });
  }
  ActionExit = LAction(QStringLiteral("ActionExit"), QStringLiteral("Exit"), QStringLiteral("Exit the text compare"),
                       {}, [this] { close(); });
  ActionOptions = LAction(QStringLiteral("ActionOptions"), QStringLiteral("Options"),
                          QStringLiteral("Text compare options"), {}, [this] { ShowOptions(); });
  ActionFind = LAction(QStringLiteral("ActionFind"), QStringLiteral("Find"), QString(),
                       QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Find(); });
  // Find next and previous on the side that has the focus.
  const auto LFocusedSide = [this]() -> int
  {
    QWidget* LFocus = QApplication::focusWidget();
    for (int LSide = 0; LSide < 2; ++LSide)
      if (LFocus && (LFocus == FSide[LSide].Editor || LFocus == FSide[LSide].EditSearchText))
        return LSide;
    return -1;
  };
  // These window-wide keys name no side. They act on the side whose editor or search box has focus
  // and do nothing when neither has it.
  LAction(QStringLiteral("ActionSearchFindNext"), QString(), QStringLiteral("Find next"),
          QKeySequence(Qt::CTRL | Qt::Key_F3),
          [this, LFocusedSide]
          {
            if (const int LSide = LFocusedSide(); LSide >= 0)
              FSide[LSide].Editor->FindNext(true);
          });
  LAction(QStringLiteral("ActionSearchFindPrevious"), QString(), QStringLiteral("Find previous"),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F3),
          [this, LFocusedSide]
          {
            if (const int LSide = LFocusedSide(); LSide >= 0)
              FSide[LSide].Editor->FindPrevious(true);
          });
}

// Lays out one side from top to bottom: button bar, file-name box, main editor taking the spare
// height, hidden search bar. CreateActions must have run first.
void TCompareForm::BuildSide(int ASide)
{
  TSide& S = FSide[ASide];
  const bool LLeft = ASide == 0;
  S.Panel = new QWidget(this);
  S.Panel->setObjectName(LLeft ? QStringLiteral("PanelLeft") : QStringLiteral("PanelRight"));
  auto* LLayout = new QVBoxLayout(S.Panel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  S.ButtonBar = new QToolBar(S.Panel);
  S.ButtonBar->setObjectName(LLeft ? QStringLiteral("ButtonBarLeft") : QStringLiteral("ButtonBarRight"));
  S.ButtonBar->setFixedHeight(62);
  S.ButtonBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A button's name is its action's name without the six-letter "Action" prefix, e.g.
  // ActionLeftFileOpen gives ButtonLeftFileOpen.
  const auto LAdd = [&S](QAction* AAction)
  {
    S.ButtonBar->addAction(AAction);
    if (auto* LButton = qobject_cast<QToolButton*>(S.ButtonBar->widgetForAction(AAction)))
    {
      LButton->setMinimumWidth(60);
      LButton->setObjectName(QStringLiteral("Button") + AAction->objectName().mid(6));
    }
  };
  LAdd(S.ActionFileOpen);
  LAdd(S.ActionFileSave);
  S.ButtonBar->addSeparator();
  LAdd(S.ActionCopy);
  LAdd(S.ActionSwap);
  S.ButtonBar->addSeparator();
  LAdd(S.ActionPrevious);
  LAdd(S.ActionNext);
  S.ButtonBar->addSeparator();
  LAdd(S.ActionReload);
  S.ButtonBar->addSeparator();
  // The last button is Options on the left bar and Exit on the right bar.
  LAdd(LLeft ? ActionOptions : ActionExit);
  LLayout->addWidget(S.ButtonBar);

  auto* LBox = new TCompareFilenameBox(S.Panel);
  LBox->setObjectName(LLeft ? QStringLiteral("ComboBoxLeftFilename") : QStringLiteral("ComboBoxRightFilename"));
  LBox->setEditable(true);
  // InsertAlphabetically orders names the user enters; names added from code go through AddName,
  // which sorts without regard to case.
  LBox->setInsertPolicy(QComboBox::InsertAlphabetically);
  LBox->OnDropDown = [this, ASide] { FSide[ASide].FilenameKeyPressed = false; };
  // Key presses on the box and on its line edit go to eventFilter, which tells typing apart from
  // Enter and the arrow keys.
  LBox->lineEdit()->installEventFilter(this);
  LBox->installEventFilter(this);
  // Every text change tries to load. LoadFile ignores the change while FilenameKeyPressed is set,
  // so the partial names seen while typing load nothing.
  connect(LBox, &QComboBox::currentTextChanged, this,
          [this, ASide](const QString& AText) { ProtectEvent([&] { LoadFile(ASide, AText); }); });
  S.ComboBoxFilename = LBox;
  LLayout->addWidget(LBox);

  S.Editor = new TVelloc(S.Panel);
  S.Editor->setObjectName(LLeft ? QStringLiteral("EditorLeft") : QStringLiteral("EditorRight"));
  ConfigureMainEditor(S.Editor);
  LLayout->addWidget(S.Editor, 1);
  BuildSearchBar(ASide);
  LLayout->addWidget(S.PanelFind);
  if (LLeft)
  {
    EditorLeft = S.Editor;
    ComboBoxLeftFilename = LBox;
  }
  else
  {
    EditorRight = S.Editor;
    ComboBoxRightFilename = LBox;
  }
  // The popup menu: Copy, Swap, divider, Find.
  S.Editor->setContextMenuPolicy(Qt::ActionsContextMenu);
  S.Editor->addAction(S.ActionCopy);
  S.Editor->addAction(S.ActionSwap);
  auto* LDivider = new QAction(S.Editor);
  LDivider->setSeparator(true);
  S.Editor->addAction(LDivider);
  S.Editor->addAction(ActionFind);
}

// Builds the hidden search row: text box, previous and next, match case, whole words, result label
// and close.
void TCompareForm::BuildSearchBar(int ASide)
{
  TSide& S = FSide[ASide];
  const QString F = ASide == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
  S.PanelFind = new QWidget(S.Panel);
  S.PanelFind->setObjectName(QStringLiteral("Panel") + F + QStringLiteral("Find"));
  auto* LLayout = new QHBoxLayout(S.PanelFind);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(2);
  S.EditSearchText = new QLineEdit(S.PanelFind);
  S.EditSearchText->setObjectName(QStringLiteral("Edit") + F + QStringLiteral("SearchText"));
  S.EditSearchText->setFixedWidth(200);
  S.EditSearchText->installEventFilter(this);
  // textEdited fires only for the user's edits, not for text set from code. The delay timer starts
  // only when search-on-typing is on in the options.
  connect(S.EditSearchText, &QLineEdit::textEdited, this,
          [this]
          {
            if (OptionsContainer().SearchSearchOnTyping())
            {
              TimerSearchOnTyping->setInterval(int(OptionsContainer().SearchSearchOnTypingDelayInterval()));
              TimerSearchOnTyping->start();
            }
          });
  LLayout->addWidget(S.EditSearchText);
  const auto LButton = [&](TAction* AAction, const QString& AName, const QString& AText)
  {
    auto* L = new QToolButton(S.PanelFind);
    L->setObjectName(AName);
    L->setDefaultAction(AAction);
    if (!AText.isEmpty())
      L->setText(AText);
    L->setToolButtonStyle(Qt::ToolButtonTextOnly);
    LLayout->addWidget(L);
    return L;
  };
  LButton(S.ActionSearchFindPrevious, QStringLiteral("ButtonFindPrevious") + F, QStringLiteral("<"));
  LButton(S.ActionSearchFindNext, QStringLiteral("ButtonFindNext") + F, QStringLiteral(">"));
  auto* LMatchCase = LButton(S.ActionSearchMatchCase, QStringLiteral("ButtonMatchCase") + F, QString());
  auto* LWholeWords = LButton(S.ActionSearchWholeWords, QStringLiteral("ButtonWholeWords") + F, QString());
  SetControlWidths({LMatchCase, LWholeWords}, 80);
  S.LabelSearchResult = new QLabel(S.PanelFind);
  S.LabelSearchResult->setObjectName(QStringLiteral("LabelSearchResult") + F);
  LLayout->addWidget(S.LabelSearchResult, 1);
  LButton(S.ActionSearchClose, QStringLiteral("ButtonSearchClose") + F, QStringLiteral("x"));
  // The controls' 21 pixels plus 4. The row stays hidden until Find shows it.
  S.PanelFind->setFixedHeight(21 + 4);
  S.PanelFind->hide();
}

// Main editors get a fixed 55-pixel margin with compare-mode line numbers, no right margin, no
// folding, and only a horizontal bar.
void TCompareForm::ConfigureMainEditor(TVelloc* AEditor)
{
  using enum TVellocLeftMarginLineNumberOption;
  TVellocLeftMargin* LMargin = AEditor->LeftMargin();
  LMargin->LineNumbers()->SetOptions({lnoIntens, lnoCompareMode});
  LMargin->SetAutosize(false);
  LMargin->SetWidth(55);
  AEditor->RightMargin()->SetVisible(false);
  // The overview strip sets the top line of both editors.
  AEditor->Scroll()->SetBars(TScrollStyle::ssHorizontal);
  auto LScroll = AEditor->Scroll()->Options();
  LScroll.Include(TVellocScrollOption::soPastEndOfLine)
      .Include(TVellocScrollOption::soShowVerticalScrollHint)
      .Include(TVellocScrollOption::soWheelClickMove);
  AEditor->Scroll()->SetOptions(LScroll);
  AEditor->CodeFolding()->SetVisible(false);
}

// Line editors show a single row with line breaks and special characters visible. They have no
// scroll bars, bookmarks, marks or active-line highlight, and a 35-pixel margin.
void TCompareForm::ConfigureLineEditor(TVelloc* ALineEditor)
{
  using enum TVellocLeftMarginLineNumberOption;
  TVellocLeftMargin* LMargin = ALineEditor->LeftMargin();
  LMargin->LineNumbers()->SetOptions({lnoIntens, lnoCompareMode});
  LMargin->SetAutosize(false);
  LMargin->SetWidth(35);
  LMargin->Bookmarks()->SetVisible(false);
  LMargin->Marks()->SetVisible(false);
  LMargin->MarksPanel()->SetVisible(false);
  ALineEditor->Scroll()->SetBars(TScrollStyle::ssNone);
  ALineEditor->ActiveLine()->SetVisible(false);
  ALineEditor->RightMargin()->SetVisible(false);
  ALineEditor->CodeFolding()->SetVisible(false);
  ALineEditor->SpecialChars()->SetVisible(true);
  ALineEditor->SpecialChars()->LineBreak()->SetVisible(true);
}

// Copies the shared editor options to one editor. Stored style indexes are clamped to 0..2 before
// the enum cast. The search options go only to main editors, the ones with a search bar.
void TCompareForm::ApplyEditorOptions(TVelloc* AEditor, bool AMainEditor)
{
  const TOptionsContainer& O = OptionsContainer();
  TVellocSpecialChars& LSpecial = *AEditor->SpecialChars();
  auto LSpecialOptions = LSpecial.Options();
  LSpecialOptions.Set(TVellocSpecialCharsOption::scoTextColor, O.SpecialCharsUseTextColor());
  LSpecialOptions.Set(TVellocSpecialCharsOption::scoMiddleColor, O.SpecialCharsUseMiddleColor());
  LSpecial.SetOptions(LSpecialOptions);
  LSpecial.SetColor(StringToColor(O.SpecialCharsColor()));
  LSpecial.SetStyle(TVellocSpecialCharsStyle(std::clamp(O.SpecialCharsStyle(), 0, 2)));
  LSpecial.LineBreak()->SetVisible(O.SpecialCharsLineBreakVisible());
  LSpecial.LineBreak()->SetColor(StringToColor(O.SpecialCharsLineBreakColor()));
  LSpecial.LineBreak()->SetStyle(TVellocSpecialCharsLineBreakStyle(std::clamp(O.SpecialCharsLineBreakStyle(), 0, 2)));
  LSpecial.Selection()->SetVisible(O.SpecialCharsSelectionVisible());
  LSpecial.Selection()->SetColor(StringToColor(O.SpecialCharsSelectionColor()));
  auto LOptions = AEditor->Options();
  LOptions.Set(TVellocOption::eoTrimTrailingSpaces, O.TrimTrailingSpaces());
  LOptions.Set(TVellocOption::eoTrailingLineBreak, O.TrailingLineBreak());
  AEditor->SetOptions(LOptions);
  if (!AMainEditor)
    return;
  TVellocSearch& LSearch = *AEditor->Search();
  LSearch.Map()->SetVisible(O.ShowSearchMap());
  // An align value of 0 means left; any other value means right.
  LSearch.Map()->SetAlign(O.SearchMapAlign() == 0 ? TVellocSearchMapAlign::saLeft : TVellocSearchMapAlign::saRight);
  using enum TVellocSearchOption;
  auto LSearchOptions = LSearch.Options();
  LSearchOptions.Set(soBeepIfStringNotFound, O.SearchBeepIfSearchStringNotFound());
  LSearchOptions.Set(soCaseSensitive, O.SearchCaseSensitive());
  LSearchOptions.Set(soEntireScope, O.SearchEntireScope());
  LSearchOptions.Set(soHighlightResults, O.SearchHighlightResult());
  LSearchOptions.Set(soSearchOnTyping, O.SearchSearchOnTyping());
  LSearchOptions.Set(soShowSearchStringNotFound, O.SearchShowSearchStringNotFound());
  LSearchOptions.Set(soShowSearchMatchNotFound, O.SearchShowSearchMatchNotFound());
  LSearchOptions.Set(soWholeWordsOnly, O.SearchWholeWordsOnly());
  LSearchOptions.Set(soWrapAround, O.SearchWrapAround());
  LSearch.SetOptions(LSearchOptions);
}

// Every editor gets the plain Text highlighter with the compare colour scheme. A scheme that fails
// to load is shown as an error, and the editor is still repainted.
void TCompareForm::ApplyHighlighterAndColors()
{
  for (TSide& S : FSide)
    for (TVelloc* LEditor : {S.Editor, S.LineEditor})
    {
      SetHighlighter(LEditor, QStringLiteral("Text"));
      try
      {
        SetHighlighterColors(LEditor, OptionsContainer().CompareColor());
      }
      catch (const Exception& E)
      {
        ShowErrorMessage(E.Message());
      }
      LEditor->Invalidate();
    }
  // Special characters in the main editors follow the compare option; the line editors keep theirs
  // switched on.
  for (TSide& S : FSide)
    S.Editor->SpecialChars()->SetVisible(OptionsContainer().CompareShowSpecialChars());
}

// Runs on the first show only: places the window, applies colours and options, sizes the line
// editors to one row, and chains them.
void TCompareForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  if (FShownOnce)
    return;
  FShownOnce = true;
  ReadIniFile();
  ApplyHighlighterAndColors();
  for (TSide& S : FSide)
  {
    ApplyEditorOptions(S.Editor, true);
    ApplyEditorOptions(S.LineEditor, false);
    // Exactly one line high.
    const int LLine = S.Editor->LineHeight() + S.Editor->LineSpacing();
    // The frame is the widget's height minus its viewport's; e.g. line height 16 plus spacing 2
    // gives 18, and a 24-high widget with a 20-high viewport becomes 22. The loop then adds a
    // pixel at a time until the viewport holds the row.
    S.LineEditor->setFixedHeight(LLine + S.LineEditor->height() - S.LineEditor->viewport()->height());
    while (S.LineEditor->viewport()->height() < LLine)
      S.LineEditor->setFixedHeight(S.LineEditor->height() + 1);
    TVellocColors* LColors = S.LineEditor->Colors();
    // The margin's active-line colour is set to the plain margin colour, so the single row does
    // not look highlighted.
    LColors->SetLeftMarginActiveLineBackground(LColors->LeftMarginBackground());
    LColors->SetLeftMarginActiveLineBackgroundUnfocused(LColors->LeftMarginBackground());
  }
  // Chained only after sizing; CompareLines unchains and rechains them around each pass.
  ChainLineEditors();
}

void TCompareForm::closeEvent(QCloseEvent* AEvent)
{
  // The base handler may refuse the close; only an accepted close frees the window.
  TMyForm::closeEvent(AEvent);
  if (!AEvent->isAccepted())
    return;
  // A comparison that runs frees the window when it has ended.
  if (FComparing)
    FCloseAfterCompare = true;
  else
    deleteLater();
}

void TCompareForm::resizeEvent(QResizeEvent* AEvent)
{
  TMyForm::resizeEvent(AEvent);
  // Panel 2 fills the left half, less panels 0 and 1, plus 4 pixels. E.g. a width of 1264 and a
  // 50-wide strip give a half of 607, so 607 - 88 - 88 + 4 = 435.
  const int LHalf = std::max(0, (width() - PanelDrawBar->width()) / 2);
  StatusPanels[2]->setFixedWidth(std::max(0, LHalf - StatusPanels[0]->width() - StatusPanels[1]->width() + 4));
}

void TCompareForm::ReadIniFile()
{
  // Placed by the settings, else centred on the main window.
  ReadFormPosition(this, QStringLiteral("Compare"), true);
}

void TCompareForm::WriteIniFile()
{
  // Nothing is written before the first show, so a window that was never placed does not overwrite
  // a stored position.
  if (!FShownOnce)
    return;
  WriteFormPosition(this, QStringLiteral("Compare"), true);
}

// Handles key presses for both file-name boxes and both search boxes; other events and other
// widgets go to the base handler.
bool TCompareForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() != QEvent::KeyPress)
    return TMyForm::eventFilter(AWatched, AEvent);
  auto* LKey = static_cast<QKeyEvent*>(AEvent);
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    TSide& S = FSide[LSide];
    if (AWatched == S.ComboBoxFilename || AWatched == S.ComboBoxFilename->lineEdit())
    {
      bool LHandled = false;
      ProtectEvent(
          [&]
          {
            switch (LKey->key())
            {
            case Qt::Key_Return:
            case Qt::Key_Enter:
              // Enter loads the box's name even when the text did not change, which the
              // text-changed signal would not report.
              S.FilenameKeyPressed = false;
              S.ComboBoxFilename->hidePopup();
              LoadFile(LSide, S.ComboBoxFilename->currentText());
              LHandled = true;
              break;
            case Qt::Key_Up:
            case Qt::Key_Down:
              // Up and Down open the list rather than stepping to another name.
              S.ComboBoxFilename->showPopup();
              LHandled = true;
              break;
            // Any other key marks the name as being typed, so LoadFile ignores text changes until
            // Enter or opening the list clears the mark. The key itself still reaches the box.
            default: S.FilenameKeyPressed = true; break;
            }
          });
      return LHandled;
    }
    if (AWatched == S.EditSearchText)
    {
      // True for the keys handled below, so the line edit never sees them.
      bool LHandled = true;
      ProtectEvent(
          [&]
          {
            switch (LKey->key())
            {
            case Qt::Key_Return:
            case Qt::Key_Enter:
              S.Editor->setFocus();
              ApplySearchText(LSide, false);
              break;
            case Qt::Key_Escape:
              S.PanelFind->hide();
              S.Editor->setFocus();
              break;
            case Qt::Key_Up:
            case Qt::Key_Down:
              S.Editor->setFocus();
              // Up and Down leave the search box and move the editor's caret one row.
              S.Editor->CommandProcessor(LKey->key() == Qt::Key_Up ? TKeyCommands::Up : TKeyCommands::Down, QChar(),
                                         TVellocCommandData());
              break;
            default: LHandled = false; break;
            }
          });
      return LHandled;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

// --- Comparison --------------------------------------------------------------

void TCompareForm::ChainLineEditors()
{
  // Chains only where the chain is not already set, so calling this twice in a row changes
  // nothing.
  for (TSide& S : FSide)
    if (S.LineEditor->ChainedEditor() != S.Editor)
      S.LineEditor->ChainEditor(S.Editor);
}

void TCompareForm::UnchainLineEditors()
{
  // Checks for null, so the destructor may call it at any stage.
  for (TSide& S : FSide)
    if (S.LineEditor && S.LineEditor->ChainedEditor())
      S.LineEditor->RemoveChainedEditor();
}

// Runs the diff and writes its rows back into both sides' line flags. When processEvents during
// the engine's run calls this again, that call only sets FCompareAgain, and the loop then runs
// another pass. A close asked for meanwhile ends the loop, and the guard below deletes the window.
void TCompareForm::CompareLines()
{
  if (FComparing)
  {
    FCompareAgain = true;
    return;
  }
  FComparing = true;
  // This comparison takes in every edit so far.
  TimerCompare->stop();
  // On every exit, including an exception, the comparing flag drops and a close asked for during
  // the run is carried out.
  const auto LDone = qScopeGuard(
      [this]
      {
        FComparing = false;
        if (FCloseAfterCompare)
          deleteLater();
      });
  // Counts passes thrown away because the text changed under the engine.
  int LStale = 0;
  do
  {
    FCompareAgain = false;
    ++FCompareCount;
    TVellocLines* LLeft = EditorLeft->Lines();
    TVellocLines* LRight = EditorRight->Lines();
    // The line editors stay unchained while the lines change. LChain rechains them at the end of
    // each pass, unless the window is closing.
    UnchainLineEditors();
    const auto LChain = qScopeGuard(
        [this]
        {
          CompareScrollBar->Invalidate();
          for (TSide& S : FSide)
            S.Editor->Invalidate();
          if (!FCloseAfterCompare)
            ChainLineEditors();
        });
    // Each side holds exactly its file's lines again, told to its editor
    // before any event can come in.
    for (TVellocLines* LLines : {LLeft, LRight})
    {
      LLines->BeginUpdate();
      // Drops the last run's fillers and flags, so the keys below come only from real file lines.
      LLines->ClearCompareFlags();
      LLines->EndUpdate();
    }
    const TOptionsContainer& O = OptionsContainer();
    // Lines that match under the ignore-case and ignore-blanks options get equal keys; the engine
    // compares only these integers.
    TLineKeys LKeys(O.CompareIgnoreCase(), O.CompareIgnoreBlanks());
    std::vector<int32_t> LKeysLeft, LKeysRight;
    LKeysLeft.reserve(size_t(LLeft->Count()));
    LKeysRight.reserve(size_t(LRight->Count()));
    for (int32_t i = 0; i < LLeft->Count(); ++i)
      LKeysLeft.push_back(LKeys.Key(LLeft->GetTextLines(i)));
    for (int32_t i = 0; i < LRight->Count(); ++i)
      LKeysRight.push_back(LKeys.Key(LRight->GetTextLines(i)));
    // Snapshot of the edit counter. Edits, loads and reloads raise it, so a different value after
    // the run means the texts moved.
    const uint64_t LGeneration = FEditGeneration;
    FDiff->Clear();
    bool LRan = false;
    {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The busy cursor is restored even when Execute throws.
      const auto LCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
      LRan = FDiff->Execute(LKeysLeft, LKeysRight);
    }
    // After a close during the run, no results are written into widgets that are about to go.
    if (FCloseAfterCompare)
      break;
    // The texts changed while the engine ran: its rows no longer fit them.
    if (FEditGeneration != LGeneration || LLeft->Count() != int32_t(LKeysLeft.size()) ||
        LRight->Count() != int32_t(LKeysRight.size()))
    {
      // Again at once, or after a pause should edits keep coming in.
      if (++LStale < 3)
        FCompareAgain = true;
      else
        TimerCompare->start();
      // continue jumps to the loop test, so another pass runs only when FCompareAgain was set.
      continue;
    }
    // When Execute returns false, both sides stay without flags unless another pass was asked for.
    if (!LRan)
      continue;
    std::vector<int32_t> LFillersLeft, LFillersRight, LModified;
    const std::vector<TCompareRec>& LRows = FDiff->Rows();
    // Row i of the result is row i on both sides. An add has no left line, so the left gets a
    // filler at i; a delete gives the right a filler; a modify whose Int1 and Int2 differ flags
    // both sides. E.g. rows None, Add, None put one filler at left row 1.
    for (size_t i = 0; i < LRows.size(); ++i)
      switch (LRows[i].Kind)
      {
      case TChangeKind::ckAdd: LFillersLeft.push_back(int32_t(i)); break;
      case TChangeKind::ckDelete: LFillersRight.push_back(int32_t(i)); break;
      case TChangeKind::ckModify:
        if (LRows[i].Int1 != LRows[i].Int2)
          LModified.push_back(int32_t(i));
        break;
      case TChangeKind::ckNone: break;
      }
    // Both stores stay in update mode while the fillers and flags go in; the guard ends it even on
    // an exception.
    LLeft->BeginUpdate();
    LRight->BeginUpdate();
    {
      const auto LEnd = qScopeGuard(
          [&]
          {
            LLeft->EndUpdate();
            LRight->EndUpdate();
          });
      LLeft->InsertFillerLines(LFillersLeft);
      LRight->InsertFillerLines(LFillersRight);
      for (const int32_t LRow : LModified)
      {
        LLeft->IncludeFlag(LRow, sfModify);
        LRight->IncludeFlag(LRow, sfModify);
      }
    }
  } while (FCompareAgain && !FCloseAfterCompare);
  if (FCloseAfterCompare)
    return;
  UpdateActionStates();
  UpdateStatusBar();
  NotifyStateChanged();
}

void TCompareForm::EditorChanged()
{
  // Every edit raises the counter, even during a run; that is how CompareLines notices stale
  // results.
  ++FEditGeneration;
  // A comparison that runs sees the edit itself; its own fillers are none.
  if (FComparing)
    return;
  // Stop then start restarts the 300 ms wait, so continued typing keeps postponing the comparison.
  TimerCompare->stop();
  TimerCompare->start();
}

// A row is a difference when it is changed on this side or a filler on either side.
bool TCompareForm::IsDifferenceRow(int ASide, int32_t ARow) const
{
  const TVellocLines* LOwn = Side(ASide).Editor->Lines();
  const TVellocLines* LOther = Side(1 - ASide).Editor->Lines();
  return IsChanged(LOwn, ARow) || IsFiller(LOwn, ARow) || IsFiller(LOther, ARow);
}

void TCompareForm::CustomLineColors(int ASide, int32_t ALine, bool& AUseColors, TColor& AForeground,
                                    TColor& ABackground)
{
  const TVellocLines* LOwn = FSide[ASide].Editor->Lines();
  const TVellocLines* LOther = FSide[1 - ASide].Editor->Lines();
  // Changed rows, and real lines facing a filler, get the difference colours; a filler itself is
  // hatched by AfterLinePaint instead.
  if (IsChanged(LOwn, ALine) || (!IsFiller(LOwn, ALine) && IsFiller(LOther, ALine)))
  {
    AUseColors = true;
    AForeground = CDifferenceForeground;
    ABackground = CDifferenceBackground;
  }
}

void TCompareForm::AfterLinePaint(int ASide, QPainter* ACanvas, const QRect& ARect, int32_t ALine)
{
  TVelloc* LEditor = FSide[ASide].Editor;
  // A filler is painted with the editor background and then a diagonal hatch in the collapsed-line
  // colour.
  if (!ACanvas || !IsFiller(LEditor->Lines(), ALine))
    return;
  const TVellocColors* LColors = LEditor->Colors();
  ACanvas->save();
  ACanvas->fillRect(ARect, ColorToQColor(LColors->EditorBackground()));
  ACanvas->fillRect(ARect, QBrush(ColorToQColor(LColors->CodeFoldingCollapsedLine()), Qt::BDiagPattern));
  ACanvas->restore();
}

// Counts the fillers in rows 0..ARow-1 of one side; e.g. fillers at rows 1 and 3 give 2 for ARow
// 5. CaretChanged uses it to turn a view row into a file line number.
int32_t TCompareForm::FillersBefore(int ASide, int32_t ARow) const
{
  const TVellocLines* LLines = Side(ASide).Editor->Lines();
  int32_t LCount = 0;
  const int32_t LEnd = std::min(ARow, LLines->Count());
  for (int32_t i = 0; i < LEnd; ++i)
    if (LLines->GetFlags(i).Contains(sfEmptyLine))
      ++LCount;
  return LCount;
}

void TCompareForm::CaretChanged(int ASide, TVelloc* ASender, int32_t X, int32_t Y)
{
  // FSyncingCarets keeps the GoToLine calls below from coming back in through their own caret
  // events.
  if (FSyncingCarets || !ASender)
    return;
  FSyncingCarets = true;
  const auto LDone = qScopeGuard([this] { FSyncingCarets = false; });
  const int32_t LTopLine = ASender->TopLine();
  for (TSide& S : FSide)
    for (TVelloc* LEditor : {S.Editor, S.LineEditor})
      if (LEditor != ASender && LEditor->TextPosition().Line != Y - 1)
        LEditor->GoToLine(Y);
  FSide[ASide].CaretX = X;
  for (int LSide = 0; LSide < 2; ++LSide)
    FSide[LSide].CaretY = std::max(1, Y - FillersBefore(LSide, Y - 1));
  // Line editors never move the strip, and MoveToDifference switches this off so it can centre the
  // row itself.
  if (FUpdateScrollBar && ASender != EditorLeftLine && ASender != EditorRightLine)
    CompareScrollBar->SetTopLine(LTopLine);
  UpdateStatusBar();
  UpdateActionStates();
}

void TCompareForm::MoveToDifference(int ASide, int32_t ARow)
{
  TSide& S = FSide[ASide];
  FUpdateScrollBar = false;
  {
    const auto LRestore = qScopeGuard([this] { FUpdateScrollBar = true; });
    const int32_t LColumn = S.Editor->TextPosition().Char;
    // The line editor moves first, and CaretChanged is called directly with the one-based row, so
    // every editor follows.
    S.LineEditor->SetTextPosition(TVellocTextPosition{LColumn, ARow});
    CaretChanged(ASide, S.LineEditor, LColumn, ARow + 1);
    S.Editor->SetTextPosition(TVellocTextPosition{LColumn, ARow});
  }
  CompareScrollBar->SetTopLine(std::max(1, ARow - S.Editor->VisibleLineCount() / 2));
  S.Editor->setFocus();
  for (TSide& LSide : FSide)
    LSide.Editor->Invalidate();
  UpdateActionStates();
}

void TCompareForm::NextDifference(int ASide)
{
  TVelloc* LEditor = FSide[ASide].Editor;
  // Searches to the longer side's end, since rows past this side's end can still be fillers on the
  // other side.
  const int32_t LCount = std::max(LEditor->Lines()->Count(), FSide[1 - ASide].Editor->Lines()->Count());
  for (int32_t LRow = LEditor->TextPosition().Line + 1; LRow < LCount; ++LRow)
    if (IsDifferenceRow(ASide, LRow))
    {
      MoveToDifference(ASide, LRow);
      return;
    }
  // With no later difference, the button is disabled until UpdateActionStates runs again.
  FSide[ASide].ActionNext->setEnabled(false);
  NotifyStateChanged();
}

void TCompareForm::PreviousDifference(int ASide)
{
  TVelloc* LEditor = FSide[ASide].Editor;
  for (int32_t LRow = LEditor->TextPosition().Line - 1; LRow >= 0; --LRow)
    if (IsDifferenceRow(ASide, LRow))
    {
      MoveToDifference(ASide, LRow);
      return;
    }
  FSide[ASide].ActionPrevious->setEnabled(false);
  NotifyStateChanged();
}

void TCompareForm::UpdateActionStates()
{
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    TSide& S = FSide[LSide];
    // Next is enabled when a difference lies at or after the caret row. Previous is enabled when
    // one lies at or before it and the caret is past row 0.
    const int32_t LCaret = S.Editor->TextPosition().Line;
    const int32_t LCount = std::max(S.Editor->Lines()->Count(), FSide[1 - LSide].Editor->Lines()->Count());
    bool LNext = false;
    for (int32_t LRow = std::max(LCaret, 0); LRow < LCount && !LNext; ++LRow)
      LNext = IsDifferenceRow(LSide, LRow);
    bool LPrevious = false;
    for (int32_t LRow = std::min(LCaret, LCount - 1); LCaret > 0 && LRow >= 0 && !LPrevious; --LRow)
      LPrevious = IsDifferenceRow(LSide, LRow);
    S.ActionNext->setEnabled(LNext);
    S.ActionPrevious->setEnabled(LPrevious);
    // Copy and swap need both sides read whole and a source editor that is not empty.
    const bool LCopy = FSide[0].Loaded && FSide[1].Loaded && !S.Editor->IsEmpty();
    S.ActionCopy->setEnabled(LCopy);
    S.ActionSwap->setEnabled(LCopy);
    S.ActionFileSave->setEnabled(S.Editor->Modified());
    // Reload needs only a name in the box.
    S.ActionReload->setEnabled(!S.ComboBoxFilename->currentText().trimmed().isEmpty());
  }
}

void TCompareForm::UpdateStatusBar()
{
  StatusPanels[0]->setText(QStringLiteral("%1: %2").arg(FSide[0].CaretY).arg(FSide[0].CaretX));
  StatusPanels[4]->setText(QStringLiteral("%1: %2").arg(FSide[1].CaretY).arg(FSide[1].CaretX));
  // The focused editor's own mode: the keyboard's insert state is not
  // readable here.
  TVelloc* LFocused = nullptr;
  for (TSide& S : FSide)
    for (TVelloc* LEditor : {S.Editor, S.LineEditor})
      if (LEditor->hasFocus())
        LFocused = LEditor;
  // With no editor focused, the left editor's mode is shown.
  if (!LFocused)
    LFocused = EditorLeft;
  const QString LMode = Constant(LFocused->OvertypeMode() == TVellocOvertypeMode::omInsert ? "Insert" : "Overwrite");
  if (StatusPanels[1]->text() != LMode)
    StatusPanels[1]->setText(LMode);
}

// A status tip goes to the hint panel of the half under the mouse: panel 2 when left of the left
// editor's right edge, else panel 5.
void TCompareForm::ShowHint(const QString& AHint)
{
  const QPoint LMouse = mapFromGlobal(QCursor::pos());
  const int LLeftEditorRight = EditorLeft->mapTo(this, QPoint(EditorLeft->width(), 0)).x();
  QLabel* LPanel = StatusPanels[LMouse.x() < LLeftEditorRight ? 2 : 5];
  if (LPanel->text() != AHint)
    LPanel->setText(AHint);
}

bool TCompareForm::event(QEvent* AEvent)
{
  if (AEvent->type() == QEvent::StatusTip)
  {
    ShowHint(static_cast<QStatusTipEvent*>(AEvent)->tip());
    return true;
  }
  return TMyForm::event(AEvent);
}

// --- Files -------------------------------------------------------------------

namespace
{

// Loads the file into the editor; false (and the error shown) when it could
// not be read whole.
bool LoadEditor(TVelloc* AEditor, const QString& AFilename)
{
  // Cleared first, so a failed read leaves an empty editor rather than the old text.
  AEditor->Clear();
  SetHighlighterByFileName(AEditor, AFilename);
  AEditor->CodeFolding()->SetVisible(false);
  bool LLoaded = true;
  try
  {
    AEditor->LoadFromFile(AFilename);
    // A read cut short counts as a failure, like an exception.
    LLoaded = !AEditor->Lines()->LoadIncomplete();
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    LLoaded = false;
  }
  // Only a text read whole is saved over its file without a name asked.
  AEditor->SetFullFilename(LLoaded ? QFileInfo(AFilename).absoluteFilePath() : QString());
  // The loaded text becomes the unmodified state, with no undo history.
  AEditor->ClearUndo();
  AEditor->SetModified(false);
  return LLoaded;
}

// The boxes list their names sorted; adding one keeps the typed text.
void AddName(QComboBox* ABox, const QString& AName)
{
  if (ABox->findText(AName, Qt::MatchExactly) >= 0)
    return;
  // Finds the insertion point in case-insensitive order, e.g. b.txt among A.txt and C.txt goes to
  // index 1. A name already present, exactly, is not added again.
  int LAt = 0;
  while (LAt < ABox->count() && QString::compare(ABox->itemText(LAt), AName, Qt::CaseInsensitive) < 0)
    ++LAt;
  ABox->insertItem(LAt, AName);
}

void PutName(QComboBox* ABox, const QString& AName)
{
  // Signals are blocked, so showing the name does not fire currentTextChanged and load again.
  const QSignalBlocker LBlock(ABox);
  AddName(ABox, AName);
  ABox->setEditText(AName);
}

} // namespace

// Asks before a side's edits would go: Yes saves first (and goes on only when
// that saved), No drops them, Cancel keeps them and stops.
static bool ConfirmDropEdits(TCompareForm& AForm, int ASide)
{
  if (!AForm.Side(ASide).Editor->Modified())
    return true;
  switch (AskSaveChanges(true))
  {
  case mrYes: return AForm.SaveFile(ASide);
  case mrNo: return true;
  default: return false;
  }
}

// Loads AFilename into one side and, when the other side's box holds a name, reloads that side
// too, then compares. Edits on either side are confirmed first.
void TCompareForm::LoadFile(int ASide, const QString& AFilename)
{
  TSide& S = FSide[ASide];
  TSide& LOther = FSide[1 - ASide];
  const bool LWasLoaded = S.Loaded;
  // Cleared first, so a rejected name leaves the side unusable for copy and swap.
  S.Loaded = false;
  const QString LName = AFilename.trimmed();
  // An empty name, a name that is not an existing file, or a name still being typed loads nothing.
  // Each keystroke's partial text reaches here through currentTextChanged.
  if (S.FilenameKeyPressed || LName.isEmpty() || !QFileInfo(LName).isFile())
  {
    UpdateActionStates();
    NotifyStateChanged();
    return;
  }
  // Neither side's edits go unasked; a cancel leaves both as they were.
  const bool LReloadOther = !LOther.ComboBoxFilename->currentText().trimmed().isEmpty();
  if (!ConfirmDropEdits(*this, ASide) || (LReloadOther && !ConfirmDropEdits(*this, 1 - ASide)))
  {
    S.Loaded = LWasLoaded;
    // On cancel, the box shows again the file the editor still holds.
    PutName(S.ComboBoxFilename, S.Editor->FullFilename());
    UpdateActionStates();
    return;
  }
  UnchainLineEditors();
  // Raising the counter makes a running comparison treat its result as stale.
  ++FEditGeneration;
  const bool LLoaded = LoadEditor(S.Editor, LName);
  if (LReloadOther)
  {
    const QString LOtherName = LOther.ComboBoxFilename->currentText().trimmed();
    // The other side is read again from its box name; a name that is no longer a file leaves that
    // side unloaded.
    LOther.Loaded = QFileInfo(LOtherName).isFile() && LoadEditor(LOther.Editor, LOtherName);
  }
  PutName(S.ComboBoxFilename, LName);
  CompareScrollBar->SetTopLine(1);
  CompareLines();
  S.Loaded = LLoaded;
  UpdateActionStates();
  LOther.Editor->setFocus();
  S.LineEditor->setFocus();
  S.Editor->setFocus();
  NotifyStateChanged();
}

// False only when the user cancels the prompt about edits; an empty name is not an error.
bool TCompareForm::Reload(int ASide)
{
  TSide& S = FSide[ASide];
  const QString LName = S.ComboBoxFilename->currentText().trimmed();
  if (LName.isEmpty())
    return true;
  if (!ConfirmDropEdits(*this, ASide))
    return false;
  UnchainLineEditors();
  ++FEditGeneration;
  S.Loaded = LoadEditor(S.Editor, LName);
  CompareScrollBar->SetTopLine(1);
  CompareLines();
  UpdateActionStates();
  NotifyStateChanged();
  return true;
}

bool TCompareForm::SaveFile(int ASide)
{
  TSide& S = FSide[ASide];
  const QString LBoxName = S.ComboBoxFilename->currentText().trimmed();
  QString LFilename = S.Editor->FullFilename();
  // A name is asked for when the editor has none, as after a partial read, or when the box names a
  // file other than the editor's; e.g. a new name typed in the box is offered in the save dialog.
  if (LFilename.isEmpty() || LBoxName != LFilename)
  {
    const TOptionsContainer& O = OptionsContainer();
    TSaveDialogRequest LRequest;
    LRequest.Parent = this;
    LRequest.Title = Constant("SaveAs");
    LRequest.Filter = O.DialogFilter();
    LRequest.Filename = GetTabCaption(LBoxName, false);
    LRequest.InitialDir = S.Editor->FilePath();
    const QString LSuffix = QFileInfo(LBoxName).suffix();
    // The filter is chosen by the box name's extension with its dot, e.g. ".txt", or by an empty
    // string when it has none, together with the highlighter's name.
    LRequest.FilterIndex =
        O.GetFilterIndex(LSuffix.isEmpty() ? QString() : u'.' + LSuffix, S.Editor->Highlighter()->Name());
    LRequest.DefaultExt = O.GetFilterExt(LRequest.FilterIndex);
    const QString LChosen = RunSaveDialog(LRequest);
    if (LChosen.isEmpty())
    {
      S.Editor->setFocus();
      return false;
    }
    LFilename = QFileInfo(LChosen).absoluteFilePath();
  }
  try
  {
    // The store leaves the fillers out of what it writes.
    if (!S.Editor->SaveToFile(LFilename))
      return false;
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    return false;
  }
  S.Editor->SetFullFilename(LFilename);
  S.Editor->SetModified(false);
  // Undo history survives saving only when the options say so.
  if (!OptionsContainer().UndoAfterSave())
    S.Editor->ClearUndo();
  // The editor records the saved file's new time stamp.
  S.Editor->SetFileDateTime(GetFileTimeStamp(LFilename));
  PutName(S.ComboBoxFilename, LFilename);
  S.Loaded = true;
  UpdateActionStates();
  NotifyStateChanged();
  return true;
}

// --- Lines between the sides -------------------------------------------------

namespace
{

// The rows a copy or swap works on: the selected lines, else the caret's.
std::pair<int32_t, int32_t> TransferRows(TVelloc* ASource)
{
  // With a selection, its first through last rows in either direction. The caret goes to the first
  // row, and through the caret sync the other side's caret goes there too.
  if (ASource->SelectionAvailable())
  {
    const TVellocTextPosition LStart = ASource->SelectionStartPosition();
    const TVellocTextPosition LEnd = ASource->SelectionEndPosition();
    const int32_t LFirst = std::min(LStart.Line, LEnd.Line);
    const int32_t LLast = std::max(LStart.Line, LEnd.Line);
    ASource->SetTextPosition(TVellocTextPosition{1, LFirst});
    return {LFirst, LLast};
  }
  const int32_t LLine = ASource->TextPosition().Line;
  return {LLine, LLine};
}

// Gives row ARow of ATarget the text or filler of AText/AFiller as one
// change of the file's lines: a filler that takes a text becomes a new line,
// a line that takes a filler goes, so that undo gives back exactly the
// former lines.
void PutRow(TVelloc* ATarget, int32_t ARow, const QString& AText, bool AFiller)
{
  TVellocLines* LLines = ATarget->Lines();
  // Rows outside the target are skipped, and a filler put on a filler changes nothing.
  if (ARow < 0 || ARow >= LLines->Count())
    return;
  const bool LWasFiller = LLines->GetFlags(ARow).Contains(sfEmptyLine);
  if (LWasFiller && AFiller)
    return;
  if (LWasFiller)
  {
    // The filler is only the view's; the line takes its place.
    LLines->Delete(ARow);
    ATarget->InsertLine(ARow + 1, AText);
  }
  else if (AFiller)
    ATarget->DeleteLines(std::vector<int32_t>{ARow});
  else if (LLines->GetTextLines(ARow) != AText)
    ATarget->ReplaceLine(ARow + 1, AText, {});
}

} // namespace

void TCompareForm::CopyLines(int ASource)
{
  TVelloc* LSource = FSide[ASource].Editor;
  TVelloc* LTarget = FSide[1 - ASource].Editor;
  // Both sides must be read whole, the same check that enables the buttons.
  if (!FSide[0].Loaded || !FSide[1].Loaded)
    return;
  const auto [LFirst, LLast] = TransferRows(LSource);
  struct TRow
  {
    QString Text;
    bool Filler;
  };
  std::vector<TRow> LRows;
  for (int32_t LRow = LFirst; LRow <= LLast && LRow < LSource->Lines()->Count(); ++LRow)
    LRows.push_back({LSource->Lines()->GetTextLines(LRow), IsFiller(LSource->Lines(), LRow)});
  // Target rows start at the target's caret row, which CaretChanged keeps equal to the source's.
  const int32_t LTargetRow = LTarget->TextPosition().Line;
  // One undo block on the target, so the whole copy undoes as one step.
  LTarget->BeginUndoBlock();
  {
    const auto LEnd = qScopeGuard([LTarget] { LTarget->EndUndoBlock(); });
    // From the last row up, so that a removed line does not move the rows
    // still to come.
    for (size_t k = LRows.size(); k > 0; --k)
      PutRow(LTarget, LTargetRow + int32_t(k - 1), LRows[k - 1].Text, LRows[k - 1].Filler);
  }
  // Compared at once rather than after the timer's wait.
  CompareLines();
  LSource->Invalidate();
  LTarget->Invalidate();
}

void TCompareForm::SwapLines(int ASource)
{
  TVelloc* LSource = FSide[ASource].Editor;
  TVelloc* LTarget = FSide[1 - ASource].Editor;
  if (!FSide[0].Loaded || !FSide[1].Loaded)
    return;
  const auto [LFirst, LLast] = TransferRows(LSource);
  struct TRow
  {
    QString SourceText;
    bool SourceFiller;
    QString TargetText;
    bool TargetFiller;
  };
  // The carets share the row, so both sides' rows are the same.
  std::vector<TRow> LRows;
  // Stops at the end of the shorter side.
  for (int32_t LRow = LFirst; LRow <= LLast && LRow < LSource->Lines()->Count() && LRow < LTarget->Lines()->Count();
       ++LRow)
    LRows.push_back({LSource->Lines()->GetTextLines(LRow), IsFiller(LSource->Lines(), LRow),
                     LTarget->Lines()->GetTextLines(LRow), IsFiller(LTarget->Lines(), LRow)});
  for (TVelloc* LEditor : {LSource, LTarget})
    LEditor->BeginUndoBlock();
  {
    const auto LEnd = qScopeGuard(
        [&]
        {
          LSource->EndUndoBlock();
          LTarget->EndUndoBlock();
        });
    // Bottom up, as in CopyLines. Every row's texts and filler marks were read before either side
    // changed.
    for (size_t k = LRows.size(); k > 0; --k)
    {
      const int32_t LRow = LFirst + int32_t(k - 1);
      const TRow& R = LRows[k - 1];
      PutRow(LTarget, LRow, R.SourceText, R.SourceFiller);
      PutRow(LSource, LRow, R.TargetText, R.TargetFiller);
    }
  }
  CompareLines();
  LSource->Invalidate();
  LTarget->Invalidate();
}

void TCompareForm::ShowOptions()
{
  // Only an accepted dialog reapplies the colours and compares again, since the ignore options may
  // have changed.
  if (!TCompareOptionsDialog::ClassShowModal(this))
    return;
  ApplyHighlighterAndColors();
  CompareLines();
}

// --- Search bar --------------------------------------------------------------

void TCompareForm::Find()
{
  // Only the side whose main editor has focus opens its bar; with focus anywhere else, Find does
  // nothing.
  for (TSide& S : FSide)
    if (S.Editor->hasFocus())
    {
      S.PanelFind->show();
      S.EditSearchText->setFocus();
    }
}

void TCompareForm::SearchOnTyping()
{
  TimerSearchOnTyping->stop();
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    TSide& S = FSide[LSide];
    if (QApplication::focusWidget() != S.EditSearchText)
      continue;
    // With search-on-typing off, only an emptied box is acted on, and that clears the search.
    if (!S.Editor->Search()->Options().Contains(TVellocSearchOption::soSearchOnTyping) &&
        !S.EditSearchText->text().isEmpty())
      continue;
    ApplySearchText(LSide, S.EditSearchText->text().isEmpty());
  }
}

bool TCompareForm::ApplySearchText(int ASide, bool AClear)
{
  TSide& S = FSide[ASide];
  QString LText;
  // Clearing collapses the selection to the caret and sets an empty search text.
  if (AClear)
    S.Editor->SetTextPositionAndSelection(S.Editor->TextPosition(), S.Editor->TextPosition(), S.Editor->TextPosition());
  else
    LText = S.EditSearchText->text();
  const bool LChanged = LText != S.Editor->Search()->SearchText();
  if (LChanged)
  {
    // A new non-empty text searches from the document's top, position (1, 0). The return value
    // says whether the text changed.
    if (!LText.isEmpty())
      S.Editor->SetTextPosition(TVellocTextPosition{1, 0});
    S.Editor->Search()->SetSearchText(LText);
  }
  UpdateSearchResultLabel(ASide);
  return LChanged;
}

void TCompareForm::UpdateSearchResultLabel(int ASide)
{
  TSide& S = FSide[ASide];
  const TVellocSearch* LSearch = S.Editor->Search();
  const int32_t LCount = int32_t(LSearch->Items().size());
  if (LCount == 1)
    S.LabelSearchResult->setText(Constant("MatchFound"));
  else if (LCount > 1)
    S.LabelSearchResult->setText(Format(Constant("MatchesFound"), {std::max(LSearch->ItemIndex, 0) + 1, LCount}));
  else
    S.LabelSearchResult->clear();
}

void TCompareForm::CloseSearch(int ASide)
{
  TSide& S = FSide[ASide];
  S.PanelFind->hide();
  // The text and selection are cleared only when the options ask; the match list is cleared either
  // way.
  if (OptionsContainer().SearchClearWhenClosed())
  {
    S.EditSearchText->clear();
    S.Editor->Search()->SetSearchText(QString());
    S.Editor->SetTextPositionAndSelection(S.Editor->TextPosition(), S.Editor->TextPosition(), S.Editor->TextPosition());
    S.LabelSearchResult->clear();
  }
  S.Editor->Search()->ClearItems();
  S.Editor->Invalidate();
  S.Editor->setFocus();
}

// --- State -------------------------------------------------------------------

QStringList TCompareForm::FileLines(int ASide) const
{
  // The side's lines as its file holds them, with fillers dropped.
  const TVellocLines* LLines = Side(ASide).Editor->Lines();
  QStringList LResult;
  for (int32_t i = 0; i < LLines->Count(); ++i)
    if (!LLines->GetFlags(i).Contains(sfEmptyLine))
      LResult.append(LLines->GetTextLines(i));
  return LResult;
}

// A summary for outside observers: file names, row count, changed and filler counts, caret rows,
// modified flags, number of comparisons, and the enabled state of every named action.
QJsonObject TCompareForm::StateJson() const
{
  const TVellocLines* LLeft = EditorLeft->Lines();
  const TVellocLines* LRight = EditorRight->Lines();
  const int32_t LRows = std::max(LLeft->Count(), LRight->Count());
  int32_t LLeftChanged = 0, LRightChanged = 0, LLeftFillers = 0, LRightFillers = 0;
  for (int32_t i = 0; i < LRows; ++i)
  {
    const bool LLeftFiller = IsFiller(LLeft, i);
    const bool LRightFiller = IsFiller(LRight, i);
    LLeftFillers += LLeftFiller;
    LRightFillers += LRightFiller;
    // A real line counts as changed when it is flagged or faces a filler. E.g. left rows A, A
    // (changed), filler against right rows A, B (changed), C give leftChanged 1, rightChanged 2
    // and leftFillers 1.
    LLeftChanged += i < LLeft->Count() && !LLeftFiller && (IsChanged(LLeft, i) || LRightFiller);
    LRightChanged += i < LRight->Count() && !LRightFiller && (IsChanged(LRight, i) || LLeftFiller);
  }
  QJsonObject LEnabled;
  for (const QAction* LAction : actions())
    if (!LAction->objectName().isEmpty())
      LEnabled.insert(LAction->objectName(), LAction->isEnabled());
  return QJsonObject{
      {QStringLiteral("visible"), isVisible()},
      {QStringLiteral("left"), EditorLeft->FullFilename()},
      {QStringLiteral("right"), EditorRight->FullFilename()},
      {QStringLiteral("rows"), LRows},
      {QStringLiteral("leftChanged"), LLeftChanged},
      {QStringLiteral("rightChanged"), LRightChanged},
      {QStringLiteral("leftFillers"), LLeftFillers},
      {QStringLiteral("rightFillers"), LRightFillers},
      {QStringLiteral("carets"), QJsonArray{const_cast<TVelloc*>(EditorLeft)->TextPosition().Line,
                                            const_cast<TVelloc*>(EditorRight)->TextPosition().Line}},
      {QStringLiteral("modified"), QJsonArray{EditorLeft->Modified(), EditorRight->Modified()}},
      {QStringLiteral("compares"), FCompareCount},
      {QStringLiteral("enabled"), LEnabled},
  };
}

void TCompareForm::NotifyStateChanged()
{
  if (OnStateChanged())
    OnStateChanged()();
}

// --- The one window ----------------------------------------------------------

void TCompareForm::Execute(std::unique_ptr<QStringList> AOpenFilesList, const QString& AFilename)
{
  // The window is made on first use and reused by later calls.
  if (!CompareInstance())
    CompareInstance() = new TCompareForm(nullptr);
  TCompareForm* LForm = CompareInstance();
  // Each box is offered the open files' names; its own text is kept.
  if (AOpenFilesList)
    for (TSide& S : LForm->FSide)
    {
      // Offering names loads none of them.
      const QSignalBlocker LBlock(S.ComboBoxFilename);
      const QString LText = S.ComboBoxFilename->currentText();
      for (const QString& LName : *AOpenFilesList)
        AddName(S.ComboBoxFilename, LName);
      S.ComboBoxFilename->setEditText(LText);
    }
  // Counts calls across all windows, since Execute is static.
  ++FExecuteCount;
  LForm->show();
  LForm->raise();
  LForm->activateWindow();
  if (!AFilename.isEmpty())
  {
    const bool LLeftEmpty = LForm->ComboBoxLeftFilename->currentText().trimmed().isEmpty();
    const bool LRightEmpty = LForm->ComboBoxRightFilename->currentText().trimmed().isEmpty();
    // The file goes to the left when the left box is empty or both boxes hold names, else to the
    // empty right box; e.g. left a.txt with right empty puts it on the right. The typed-key mark
    // is cleared so LoadFile accepts it.
    LForm->FSide[LLeftEmpty || !LRightEmpty ? 0 : 1].FilenameKeyPressed = false;
    LForm->LoadFile(LLeftEmpty || !LRightEmpty ? 0 : 1, AFilename);
  }
  LForm->NotifyStateChanged();
}

TCompareForm* CompareFormIfAny()
{
  return CompareInstance();
}

void FreeCompareForm()
{
  TCompareForm* LForm = CompareInstance();
  if (!LForm)
    return;
  // Inside a comparison the window goes when the engine has stopped.
  if (LForm->Comparing())
  {
    // Cancel stops the engine. close then marks the window to free itself once CompareLines
    // unwinds, and the pointer is dropped now.
    LForm->FDiff->Cancel();
    LForm->close();
    CompareInstance() = nullptr;
    return;
  }
  // Not comparing: deleted at once, and the destructor writes the placement.
  delete LForm;
  CompareInstance() = nullptr;
}

void RegisterCompareOperations()
{
  // Text compare offers the names of the active column's open files; the second command also loads
  // that column's active file.
  SetCommandOperation(TEditorCommand::ecTextCompare,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        TCompareForm::Execute(
                            std::make_unique<QStringList>(LEditor ? LEditor->GetOpenFilesList() : QStringList()),
                            QString());
                      });
  SetCommandOperation(TEditorCommand::ecSelectActiveFileForTextCompare,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        TCompareForm::Execute(
                            std::make_unique<QStringList>(LEditor ? LEditor->GetOpenFilesList() : QStringList()),
                            LEditor ? LEditor->ActiveFullFilename() : QString());
                      });
}

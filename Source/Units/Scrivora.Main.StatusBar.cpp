/*
 * Runs the main window's status bar: a painted strip of a fixed number of text panels
 * (TStatusPanels) inside a QStatusBar, with macro buttons on the strip, a zoom slider at the right
 * end and popup menus that toggle options, the key state and the line-break style. Caret and
 * document changes do not repaint at once. RequestCaretStatus marks a refresh due and queues at
 * most one event, and every panel setter or geometry read first runs that pending refresh through
 * Settle, OnSettle and EditorCaretChanged. EditorCaretChanged writes the panel texts and widths,
 * and StatusTextWidth caches text widths by the shape of their digits. UpdateStatusBar re-applies
 * layout, fonts and placement after an option change.
 */
#include "Scrivora.Main.StatusBar.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

// Expanding horizontally lets the strip take the stretch it is given by QStatusBar::addWidget.
TStatusPanels::TStatusPanels(QWidget* AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("StatusPanels"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// APost false only marks the refresh due, so the next read or the next posted request runs it.
// With APost true, FSettlePosted keeps at most one queued call in flight. The queued call clears
// that flag before settling, so a request made while settling can post again.
void TStatusPanels::RequestSettle(bool APost)
{
  FSettleDue = true;
  if (FSettlePosted || !APost)
    return;
  FSettlePosted = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        FSettlePosted = false;
        ProtectEvent([this] { Settle(); });
      },
      Qt::QueuedConnection);
}

// Const so that const readers such as PanelLeft and PanelAt can run the pending refresh. The
// OnSettle routine calls SetText and SetWidth, which call Settle again; because the flag is
// already clear they return at once instead of recursing.
void TStatusPanels::Settle() const
{
  if (!FSettleDue)
    return;
  // Cleared first: the routine sets the panels it settles.
  FSettleDue = false;
  if (OnSettle)
    OnSettle();
}

// The pending refresh runs before this write, so the text given here is the one that stays. AIndex
// is not checked and must lie in 0 to KStatusPanelCount - 1. Only this panel's rectangle is
// repainted, and only when the text differs.
void TStatusPanels::SetText(int32_t AIndex, const QString& AText)
{
  Settle();
  TStatusPanel& LPanel = FPanels[size_t(AIndex)];
  if (LPanel.Text == AText)
    return;
  LPanel.Text = AText;
  update(PanelRect(AIndex));
}

// Negative widths become 0. A width change moves every later panel, so the whole strip is
// repainted.
void TStatusPanels::SetWidth(int32_t AIndex, int32_t AWidth)
{
  Settle();
  AWidth = std::max(0, AWidth);
  TStatusPanel& LPanel = FPanels[size_t(AIndex)];
  if (LPanel.Width == AWidth)
    return;
  LPanel.Width = AWidth;
  update();
}

void TStatusPanels::SetCentered(int32_t AIndex, bool AValue)
{
  Settle();
  TStatusPanel& LPanel = FPanels[size_t(AIndex)];
  if (LPanel.Centered == AValue)
    return;
  LPanel.Centered = AValue;
  update(PanelRect(AIndex));
}

// Sums the stored widths of the panels before AIndex. For example, widths 100, 50 and 0 give
// PanelLeft(2) = 150. Passing KStatusPanelCount gives the total width, which sizeHint uses.
int32_t TStatusPanels::PanelLeft(int32_t AIndex) const
{
  Settle();
  int32_t LLeft = 0;
  for (int32_t LIndex = 0; LIndex < AIndex; ++LIndex)
    LLeft += FPanels[size_t(LIndex)].Width;
  return LLeft;
}

// The last panel stretches to the strip's right edge, and the others keep their stored width. For
// example, with a strip 600 wide and a left of 450, the last panel is 150 wide; when the left
// passes the strip's width, the width is 0.
QRect TStatusPanels::PanelRect(int32_t AIndex) const
{
  const int32_t LLeft = PanelLeft(AIndex);
  const int32_t LWidth = AIndex == KStatusPanelCount - 1 ? std::max(0, width() - LLeft) : Panel(AIndex).Width;
  return QRect(LLeft, 0, LWidth, height());
}

// The comparisons are strict, so an X exactly on a panel's left edge matches no panel, and
// zero-width panels never match. Stored widths are used, so the last panel answers only within its
// stored width, not its stretched one. Returns -1 when no panel contains X.
int32_t TStatusPanels::PanelAt(int32_t X) const
{
  Settle();
  int32_t LLeft = 0;
  for (int32_t LIndex = 0; LIndex < KStatusPanelCount; ++LIndex)
  {
    const int32_t LWidth = FPanels[size_t(LIndex)].Width;
    if (X > LLeft && X < LLeft + LWidth)
      return LIndex;
    LLeft += LWidth;
  }
  return -1;
}

QSize TStatusPanels::sizeHint() const
{
  // The preferred width is the sum of all stored panel widths; the height is the font's height
  // plus 6 pixels.
  return QSize(PanelLeft(KStatusPanelCount), fontMetrics().height() + 6);
}

QSize TStatusPanels::minimumSizeHint() const
{
  // A minimum width of 0 lets the bar shrink narrower than its panels.
  return QSize(0, fontMetrics().height() + 6);
}

void TStatusPanels::paintEvent(QPaintEvent*)
{
  // Panels of zero width are skipped together with their separator. The caret panel is drawn by
  // OnDrawPanel, and the other panels draw their own text inset by 2 pixels. FPaintCount counts
  // the paints.
  ProtectEvent(
      [&]
      {
        Settle();
        ++FPaintCount;
        QPainter LPainter(this);
        for (int32_t LIndex = 0; LIndex < KStatusPanelCount; ++LIndex)
        {
          const QRect LRect = PanelRect(LIndex);
          if (LRect.width() <= 0)
            continue;
          if (LIndex == FStatusPanelCaretPosition)
          {
            if (OnDrawPanel)
              OnDrawPanel(LPainter, LIndex, LRect);
          }
          else if (!FPanels[size_t(LIndex)].Text.isEmpty())
          {
            const int LFlags = Qt::AlignVCenter | Qt::TextSingleLine |
                               (FPanels[size_t(LIndex)].Centered ? Qt::AlignHCenter : Qt::AlignLeft);
            LPainter.drawText(LRect.adjusted(2, 0, -2, 0), LFlags, FPanels[size_t(LIndex)].Text);
          }
          // Every panel except the last gets a separator at its right edge, and the text pen is
          // restored afterwards.
          if (LIndex < KStatusPanelCount - 1)
          {
            LPainter.setPen(palette().color(QPalette::Mid));
            LPainter.drawLine(LRect.right(), 3, LRect.right(), height() - 4);
            LPainter.setPen(palette().color(QPalette::WindowText));
          }
        }
      });
}

void TStatusPanels::mousePressEvent(QMouseEvent* AEvent)
{
  // The base handler runs first; the button and the widget-local point then go to OnMouseDown.
  QWidget::mousePressEvent(AEvent);
  ProtectEvent(
      [&]
      {
        if (OnMouseDown)
          OnMouseDown(AEvent->button(), AEvent->position().toPoint());
      });
}

// Only the first occurrence of each token is replaced, and a missing token leaves the text as it
// is. For example, "Ln <row>, Col <column>" with 12 and 5 gives "Ln 12, Col 5".
QString FormatCaretInfo(const QString& AFormat, int32_t ARow, int32_t AColumn)
{
  QString LText = AFormat;
  const auto LReplaceFirst = [&LText](QStringView AToken, int32_t AValue)
  {
    const qsizetype LPos = LText.indexOf(AToken);
    if (LPos >= 0)
      LText.replace(LPos, AToken.size(), QString::number(AValue));
  };
  LReplaceFirst(u"<row>", ARow);
  LReplaceFirst(u"<column>", AColumn);
  return LText;
}

namespace
{

// Looks up a language constant by its Latin-1 name.
QString Constant(const char* AName)
{
  return LanguageDataModule().GetConstant(QString::fromLatin1(AName));
}

// The options' fonts and size grip land on the status bar.
class TStatusBarFonts : public QObject, public IStatusBarFonts
{
public:
  TStatusBarFonts(QStatusBar* ABar, const QWidget* AWindow) : FBar(ABar), FWindow(AWindow) {}
  QString MainFontName() const override { return FWindow->font().family(); }
  int32_t MainFontSize() const override { return FWindow->font().pointSize(); }
  void SetUseSystemFont(bool) override {}
  // An empty name or a size of 0 or less keeps the bar's current family or size. setFont runs only
  // when the font really differs.
  void SetBarFont(const QString& AName, int32_t ASize) override
  {
    QFont LFont = FBar->font();
    if (!AName.isEmpty())
      LFont.setFamily(AName);
    if (ASize > 0)
      LFont.setPointSize(ASize);
    if (LFont != FBar->font())
      FBar->setFont(LFont);
  }
  void SetSizeGrip(bool AValue) override { FBar->setSizeGripEnabled(AValue); }

private:
  QStatusBar* FBar;
  const QWidget* FWindow;
};

// The show actions of the status-bar popup and the option each flips.
struct TStatusBarShowAction
{
  const char* Name;
  const char* Caption;
  // Read and write the option through member pointers; the setter takes a const bool&.
  bool (TOptionsContainer::*Get)() const;
  void (TOptionsContainer::*Set)(const bool&);
};
// Builds the object name and both member pointers from the names. For example, ShowHints with
// StatusBarShowHints gives "ActionStatusBarShowHints", &TOptionsContainer::StatusBarShowHints and
// &TOptionsContainer::SetStatusBarShowHints.
#define SCRIVORA_SHOW_ACTION(AName, ACaption, AOption)                                                                 \
  {                                                                                                                    \
    "ActionStatusBar" #AName, ACaption, &TOptionsContainer::AOption, &TOptionsContainer::Set##AOption                  \
  }
// The order of the entries is the order of the popup menu.
const TStatusBarShowAction CShowActions[] = {
    SCRIVORA_SHOW_ACTION(ShowCaretPosition, "Caret position", StatusBarShowCaretPosition),
    SCRIVORA_SHOW_ACTION(ShowCharacterCount, "Character count", StatusBarShowCharacterCount),
    SCRIVORA_SHOW_ACTION(ShowEditorZoom, "Editor zoom", StatusBarShowEditorZoom),
    SCRIVORA_SHOW_ACTION(ShowEncoding, "Encoding", StatusBarShowEncoding),
    SCRIVORA_SHOW_ACTION(ShowFileLineBreak, "File line break", StatusBarShowFileLineBreak),
    SCRIVORA_SHOW_ACTION(ShowFileOpeningTime, "File opening time", StatusBarShowFileOpeningTime),
    SCRIVORA_SHOW_ACTION(ShowHints, "Hints", StatusBarShowHints),
    SCRIVORA_SHOW_ACTION(ShowKeyState, "Key state", StatusBarShowKeyState),
    SCRIVORA_SHOW_ACTION(ShowLineCount, "Line count", StatusBarShowLineCount),
    SCRIVORA_SHOW_ACTION(ShowMacro, "Macro", StatusBarShowMacro),
    SCRIVORA_SHOW_ACTION(ShowModified, "Modified", StatusBarShowModified),
    SCRIVORA_SHOW_ACTION(ShowSelectionInfo, "Selection info", ShowSelectionInfo),
    SCRIVORA_SHOW_ACTION(ShowSizeGrip, "Size grip", StatusBarShowSizeGrip),
    SCRIVORA_SHOW_ACTION(ShowUnderEditor, "Under editor", StatusBarShowUnderEditor),
};
#undef SCRIVORA_SHOW_ACTION

struct TLineBreakAction
{
  const char* Name;
  const char* Caption;
  TVellocLineBreak Value;
};
// PopupMenuLineBreakPopup checks the entry whose Value equals the editor's style.
const TLineBreakAction CLineBreakActions[] = {
    {"ActionStatusBarLineBreakCRLF", "Windows (CR+LF)", TVellocLineBreak::lbCRLF},
    {"ActionStatusBarLineBreakLF", "Unix (LF)", TVellocLineBreak::lbLF},
    {"ActionStatusBarLineBreakCR", "Mac (CR)", TVellocLineBreak::lbCR},
};

// The lines of the text: the empty rest after a final line break is none.
int32_t LineCount(const TVellocLines& ALines)
{
  // For example, "a\nb\n" has Count 3 with an empty last line, which gives 2. A single empty line
  // keeps its count of 1.
  const int32_t LCount = ALines.Count();
  return LCount > 1 && ALines.GetTextLines(LCount - 1).isEmpty() ? LCount - 1 : LCount;
}

QString LineBreakText(TVellocLineBreak AValue)
{
  switch (AValue)
  {
  case TVellocLineBreak::lbLF: return QStringLiteral("LF");
  case TVellocLineBreak::lbCR: return QStringLiteral("CR");
  // Any value other than LF or CR is shown as CRLF.
  default: return QStringLiteral("CRLF");
  }
}

} // namespace

TVelloc* TMainForm::FocusedEditor() const
{
  // Gives nullptr before an editor host exists; callers check for it.
  return FEditor ? FEditor->GetActiveEditor() : nullptr;
}

// The status methods test FStatusPanels for null, so calls made before this binding do nothing.
void TMainForm::BindStatusPanels()
{
  FStatusBar = statusBar();
  FStatusBar->setObjectName(QStringLiteral("StatusBar"));
  FStatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
  FStatusPanels = new TStatusPanels(FStatusBar);
  FStatusPanels->OnDrawPanel = [this](QPainter& APainter, int32_t AIndex, const QRect& ARect)
  { StatusBarDrawPanel(APainter, AIndex, ARect); };
  FStatusPanels->OnMouseDown = [this](Qt::MouseButton AButton, const QPoint& APos)
  { StatusBarMouseDown(AButton, APos); };
  // OnSettle refreshes from the sender remembered by RequestCaretStatus.
  FStatusPanels->OnSettle = [this]
  {
    // Read while the editor is inside an update: still due, for the next
    // read or request.
    if (auto* LSender = dynamic_cast<TVelloc*>(FCaretStatusSender.data()); LSender && LSender->PaintLock() > 0)
      FStatusPanels->RequestSettle(false);
    else
      EditorCaretChanged(FCaretStatusSender.data());
  };
  // Both the bar and the strip ask for a custom context menu, so a right click anywhere on them
  // opens the status-bar popup wired in CreateStatusBarActions.
  FStatusPanels->setContextMenuPolicy(Qt::CustomContextMenu);
  FStatusBar->addWidget(FStatusPanels, 1);
  static const char* const CMacroButtonNames[] = {"SpeedButtonMacroPlayback", "SpeedButtonMacroRecordPause",
                                                  "SpeedButtonMacroStop"};
  // The buttons are children of the strip, are placed by UpdateStatusBar and stay hidden until the
  // macro option shows them. The loop runs over FMacroButtons.size(), and the name table has three
  // entries.
  for (size_t LIndex = 0; LIndex < FMacroButtons.size(); ++LIndex)
  {
    auto* LButton = new QToolButton(FStatusPanels);
    LButton->setObjectName(QString::fromLatin1(CMacroButtonNames[LIndex]));
    LButton->setAutoRaise(true);
    LButton->setFixedSize(22, 20);
    LButton->setVisible(false);
    FMacroButtons[LIndex] = LButton;
  }
  FTrackBarZoom = new QSlider(Qt::Horizontal, FStatusBar);
  FTrackBarZoom->setObjectName(QStringLiteral("TrackBarZoom"));
  // The zoom range is 100 to 400 and starts at 100. The slider is a permanent widget, so it stays
  // at the bar's right end.
  FTrackBarZoom->setRange(100, 400);
  FTrackBarZoom->setPageStep(5);
  FTrackBarZoom->setValue(100);
  FTrackBarZoom->setFixedWidth(120);
  FTrackBarZoom->setVisible(false);
  FStatusBar->addPermanentWidget(FTrackBarZoom);
  CreateStatusBarActions();
}

void TMainForm::CreateStatusBarActions()
{
  // Each action is checkable, is added to the window and to ActionList under "StatusBar", and is
  // placed in the given menu.
  auto LAdd = [this](const QString& AName, const QString& ACaption, QMenu* AMenu)
  {
    auto* LAction = new QAction(ACaption, this);
    LAction->setObjectName(AName);
    LAction->setCheckable(true);
    addAction(LAction);
    ActionList.Add(LAction, QStringLiteral("StatusBar"));
    AMenu->addAction(LAction);
    return LAction;
  };
  auto LMenu = [this](const char* AName)
  {
    auto* LMenu = new QMenu(this);
    LMenu->setObjectName(QString::fromLatin1(AName));
    // Menus are registered by object name in FPopupMenus, where StatusBarMouseDown looks them up.
    FPopupMenus.insert(LMenu->objectName(), LMenu);
    return LMenu;
  };
  QMenu* LStatusBarMenu = LMenu("PopupMenuStatusBar");
  for (const TStatusBarShowAction& LItem : CShowActions)
  {
    QAction* LAction = LAdd(QString::fromLatin1(LItem.Name), QString::fromLatin1(LItem.Caption), LStatusBarMenu);
    // LItem is captured by value, so its member pointers outlive the loop.
    connect(LAction, &QAction::triggered, this,
            [this, LItem] { ProtectEvent([&] { StatusBarShowActionExecute(LItem.Get, LItem.Set); }); });
  }
  // Each opening copies the current options into the check marks.
  connect(LStatusBarMenu, &QMenu::aboutToShow, this, [this] { PopupMenuStatusBarPopup(); });
  for (QWidget* LWidget : {static_cast<QWidget*>(FStatusBar), static_cast<QWidget*>(FStatusPanels)})
    connect(LWidget, &QWidget::customContextMenuRequested, this,
            [LWidget, LStatusBarMenu](const QPoint& APos) { LStatusBarMenu->popup(LWidget->mapToGlobal(APos)); });

  QMenu* LKeyStateMenu = LMenu("PopupMenuKeyState");
  // An action group makes the three key states exclusive.
  auto* LKeyStateGroup = new QActionGroup(this);
  // Index 0 is Insert, 1 is Overwrite and 2 is ReadOnly; KeyStateExecute depends on this order.
  // These captions come from the language constants.
  const std::pair<const char*, const char*> CKeyStates[] = {{"ActionStatusBarKeyStateInsert", "Insert"},
                                                            {"ActionStatusBarKeyStateOverwrite", "Overwrite"},
                                                            {"ActionStatusBarKeyStateReadOnly", "ReadOnly"}};
  for (size_t LIndex = 0; LIndex < std::size(CKeyStates); ++LIndex)
  {
    QAction* LAction =
        LAdd(QString::fromLatin1(CKeyStates[LIndex].first), Constant(CKeyStates[LIndex].second), LKeyStateMenu);
    LKeyStateGroup->addAction(LAction);
    connect(LAction, &QAction::triggered, this, [this, LIndex] { ProtectEvent([&] { KeyStateExecute(LIndex); }); });
  }
  connect(LKeyStateMenu, &QMenu::aboutToShow, this, [this] { PopupMenuKeyStatePopup(); });

  QMenu* LLineBreakMenu = LMenu("PopupMenuLineBreak");
  auto* LLineBreakGroup = new QActionGroup(this);
  for (const TLineBreakAction& LItem : CLineBreakActions)
  {
    QAction* LAction = LAdd(QString::fromLatin1(LItem.Name), QString::fromLatin1(LItem.Caption), LLineBreakMenu);
    LLineBreakGroup->addAction(LAction);
    const TVellocLineBreak LValue = LItem.Value;
    connect(LAction, &QAction::triggered, this, [this, LValue] { ProtectEvent([&] { LineBreakExecute(LValue); }); });
  }
  connect(LLineBreakMenu, &QMenu::aboutToShow, this, [this] { PopupMenuLineBreakPopup(); });
}

void TMainForm::StatusBarShowActionExecute(bool (TOptionsContainer::*AGet)() const,
                                           void (TOptionsContainer::*ASet)(const bool&))
{
  // Flips the option through the two member pointers. UpdateStatusBar(true) then re-applies the
  // layout and the action states.
  TOptionsContainer& LOptions = OptionsContainer();
  (LOptions.*ASet)(!(LOptions.*AGet)());
  UpdateStatusBar(true);
  SetTitleBarMenuCaptions();
}

void TMainForm::PopupMenuStatusBarPopup()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  for (const TStatusBarShowAction& LItem : CShowActions)
    if (QAction* LAction = FindAction(QString::fromLatin1(LItem.Name)))
      LAction->setChecked((LOptions.*LItem.Get)());
}

void TMainForm::PopupMenuKeyStatePopup()
{
  TVelloc* LEditor = FocusedEditor();
  if (!LEditor)
    return;
  // Read-only takes precedence: in that case neither Insert nor Overwrite is checked. Without an
  // editor the check marks are left as they were.
  const bool LInsert = LEditor->OvertypeMode() == TVellocOvertypeMode::omInsert;
  FindAction(QStringLiteral("ActionStatusBarKeyStateInsert"))->setChecked(!LEditor->ReadOnly() && LInsert);
  FindAction(QStringLiteral("ActionStatusBarKeyStateOverwrite"))->setChecked(!LEditor->ReadOnly() && !LInsert);
  FindAction(QStringLiteral("ActionStatusBarKeyStateReadOnly"))->setChecked(LEditor->ReadOnly());
}

void TMainForm::KeyStateExecute(size_t AIndex)
{
  if (TVelloc* LEditor = FocusedEditor())
  {
    // Index 2 only sets read-only. Indexes 0 and 1 clear read-only and then set insert or
    // overwrite mode. The updates after this block run even without an editor.
    if (AIndex == 2)
      LEditor->SetReadOnly(true);
    else
    {
      LEditor->SetReadOnly(false);
      LEditor->SetOvertypeMode(AIndex == 0 ? TVellocOvertypeMode::omInsert : TVellocOvertypeMode::omOverwrite);
    }
  }
  UpdateActionStates();
  UpdateStatusBarDocumentTexts();
}

void TMainForm::PopupMenuLineBreakPopup()
{
  TVelloc* LEditor = FocusedEditor();
  if (!LEditor)
    return;
  for (const TLineBreakAction& LItem : CLineBreakActions)
    FindAction(QString::fromLatin1(LItem.Name))->setChecked(LEditor->Lines()->LineBreak() == LItem.Value);
}

void TMainForm::LineBreakExecute(TVellocLineBreak AValue)
{
  if (TVelloc* LEditor = FocusedEditor())
  {
    TVellocLines& LLines = *LEditor->Lines();
    // LChanged is true when the style differs or any line had its own break flags.
    bool LChanged = LLines.LineBreak() != AValue;
    // The lines' own breaks read from the file would be written back
    // unchanged: every line takes the chosen style instead.
    for (int32_t LIndex = 0; LIndex < LLines.Count(); ++LIndex)
      if (!LLines.GetLineBreakFlags(LIndex).IsEmpty())
      {
        LLines.SetLineBreakFlags(LIndex, {});
        LChanged = true;
      }
    LLines.SetLineBreak(AValue);
    // The file on disk no longer holds what a save writes.
    if (LChanged)
      LEditor->SetModified(true);
  }
  UpdateActiveTab();
  // The refresh after a tab change fills the panel once it is built.
  EditorCaretChanged(FocusedEditor());
}

// Used as the fixed widths when panel auto-size is on.
void TMainForm::SetStatusBarKeyStateWidths()
{
  // Read again after each language change, not at each caret move.
  FStatusWords.Read = false;
  // The key-state width is the widest of the three key-state words plus spacing. The modified
  // width is the wider of "AutoSave" and "Modified" plus spacing.
  const QFontMetrics LMetrics(FStatusBar->font());
  FStatusBarInsertKeyStateWidth = 0;
  for (const char* LName : {"Insert", "Overwrite", "ReadOnly"})
    FStatusBarInsertKeyStateWidth =
        std::max(FStatusBarInsertKeyStateWidth, LMetrics.horizontalAdvance(Constant(LName)));
  FStatusBarInsertKeyStateWidth += FStatusBarPanelSpacing;
  FStatusBarModifiedInfoWidth =
      std::max(LMetrics.horizontalAdvance(Constant("AutoSave")), LMetrics.horizontalAdvance(Constant("Modified"))) +
      FStatusBarPanelSpacing;
}

const TMainForm::TStatusWords& TMainForm::StatusWords()
{
  // The words are filled once, and the final true marks them Read; SetStatusBarKeyStateWidths
  // clears that mark.
  if (!FStatusWords.Read)
    FStatusWords = {Constant("CharacterCount"), Constant("LineCount"), Constant("Insert"),   Constant("Overwrite"),
                    Constant("ReadOnly"),       Constant("Modified"),  Constant("AutoSave"), true};
  return FStatusWords;
}

void TMainForm::RequestCaretStatus(QObject* ASender)
{
  if (!FStatusPanels)
    return;
  // An editor inside an update has nothing to show yet.
  if (auto* LSender = dynamic_cast<TVelloc*>(ASender); LSender && LSender->PaintLock() > 0)
    return;
  // The remembered sender is what OnSettle refreshes from later; an editor inside an update is not
  // even marked due.
  if (FCaretStatusSender != ASender)
    FCaretStatusSender = ASender;
  FStatusPanels->RequestSettle();
  // The title row is no part of the panels: it names the encoding at once,
  // as a switch of tabs asks.
  if (OptionsContainer().StatusBarVisible())
    UpdateTitleBarEncoding(FocusedEditor());
}

// Runs the pending refresh first, so the count includes the selection text that refresh builds.
int32_t TMainForm::SelectionInfoCount() const
{
  if (FStatusPanels)
    FStatusPanels->Settle();
  return FSelectionInfoCount;
}

// Runs the pending refresh first, so the count includes the measurements that refresh makes.
int32_t TMainForm::StatusTextMeasureCount() const
{
  if (FStatusPanels)
    FStatusPanels->Settle();
  return FStatusTextMeasureCount;
}

void TMainForm::EditorCaretChanged(QObject* ASender)
{
  // What an earlier change still asks for comes first, as it came first.
  if (FStatusPanels)
    FStatusPanels->Settle();
  const TOptionsContainer& LOptions = OptionsContainer();
  // 1
  if (!LOptions.StatusBarVisible() || !FStatusPanels)
    return;
  // A sender that is not an editor, or no sender, falls back to the focused editor.
  auto* LSender = dynamic_cast<TVelloc*>(ASender);
  if (LSender && LSender->PaintLock() > 0)
    return;
  TVelloc* LEditor = LSender ? LSender : FocusedEditor();
  TStatusPanels& P = *FStatusPanels;
  // 2
  FCaretInfo.clear();
  if (LEditor && LOptions.StatusBarShowCaretPosition())
    FCaretInfo =
        FormatCaretInfo(LOptions.StatusBarCaretFormat(), LEditor->ViewPosition().Row, LEditor->ViewPosition().Column);
  P.SetText(FStatusPanelCaretPosition, FCaretInfo);
  // 3
  QString LCharacters;
  if (LEditor && LOptions.StatusBarShowCharacterCount())
    try
    {
      LCharacters = StatusWords().CharacterCount + QStringLiteral(": ") + QString::number(LEditor->CharacterCount());
    }
    catch (const std::exception&)
    {
      LCharacters.clear();
    }
  P.SetText(FStatusPanelCharacterCount, LCharacters);
  // 4
  P.SetText(FStatusPanelLineCount,
            LEditor && LOptions.StatusBarShowLineCount()
                ? StatusWords().LineCount + QStringLiteral(": ") + QString::number(LineCount(*LEditor->Lines()))
                : QString());
  // 5
  P.SetText(FStatusPanelHint, LEditor && LOptions.ShowSelectionInfo() ? SelectionInfo(*LEditor) : QString());
  // 6
  P.SetText(FStatusPanelLineBreak, LEditor && LOptions.StatusBarShowFileLineBreak()
                                       ? LineBreakText(LEditor->Lines()->LineBreak())
                                       : QString());
  // 7
  const int32_t LIconWidth = LOptions.StatusBarShowCaretIcon() ? FStatusBarImage16Width : 0;
  // Panels that are not shown get width 0. With auto-size, the caret panel is never narrower than
  // the default width. For example, a text 80 wide plus spacing plus the icon width is used only
  // when that sum exceeds the default.
  const bool LAuto = LOptions.StatusBarAutoSizePanels();
  const auto LWidth = [&](bool AShown, int32_t AWidth) { return AShown ? AWidth : 0; };
  // Scaled fixed widths of 150 and 40 apply to the counts and the line break when auto-size is
  // off.
  const int32_t LScaled150 = FSkinProvider.Manager().ScaleInt(150);
  const int32_t LScaled40 = FSkinProvider.Manager().ScaleInt(40);
  const auto LTextWidth = [&](int32_t APanel, const QString& AText)
  { return StatusTextWidth(APanel, AText) + FStatusBarPanelSpacing; };
  P.SetWidth(FStatusPanelCaretPosition,
             LWidth(LOptions.StatusBarShowCaretPosition(),
                    LAuto ? std::max(FStatusBarPanelDefaultWidth,
                                     LTextWidth(FStatusPanelCaretPosition, FCaretInfo) + LIconWidth)
                          : FStatusBarPanelDefaultWidth));
  P.SetWidth(FStatusPanelInsertKeystate, LWidth(LOptions.StatusBarShowKeyState(),
                                                LAuto ? FStatusBarInsertKeyStateWidth : FStatusBarPanelDefaultWidth));
  P.SetWidth(FStatusPanelModifiedInfo, LWidth(LOptions.StatusBarShowModified(),
                                              LAuto ? FStatusBarModifiedInfoWidth : FStatusBarPanelDefaultWidth));
  P.SetWidth(
      FStatusPanelCharacterCount,
      LWidth(LOptions.StatusBarShowCharacterCount(),
             LAuto ? LTextWidth(FStatusPanelCharacterCount, P.Panel(FStatusPanelCharacterCount).Text) : LScaled150));
  P.SetWidth(FStatusPanelLineCount,
             LWidth(LOptions.StatusBarShowLineCount(),
                    LAuto ? LTextWidth(FStatusPanelLineCount, P.Panel(FStatusPanelLineCount).Text) : LScaled150));
  // Measuring "CRLF", the longest of the three labels, keeps the panel's width the same for every
  // style.
  P.SetWidth(FStatusPanelLineBreak,
             LWidth(LOptions.StatusBarShowFileLineBreak(),
                    LAuto ? LTextWidth(FStatusPanelLineBreak, QStringLiteral("CRLF")) : LScaled40));
  // Only auto-sized panels center their text.
  for (int32_t LIndex :
       {FStatusPanelInsertKeystate, FStatusPanelModifiedInfo, FStatusPanelCharacterCount, FStatusPanelLineCount})
    P.SetCentered(LIndex, LAuto);
  // The key-state, modified and encoding texts of the refreshes that own them.
  UpdateStatusBarDocumentTexts();
  // 8
  P.update();
  // 9: a rename in the directory tree is cancelled once the tree exists.
}

int32_t TMainForm::StatusTextWidth(int32_t APanel, const QString& AText)
{
  // Enough for the caret's texts of a screenful of rows and columns.
  constexpr qsizetype CKeptTexts = 512;
  // A change of font throws away every cached width and chooses the widest digit again.
  const QFont LFont = FStatusBar->font();
  if (LFont != FStatusTextFont)
  {
    FStatusTextFont = LFont;
    for (QHash<QString, int32_t>& LWidths : FStatusTextWidths)
      LWidths.clear();
    FStatusLastTexts.fill(QString());
    const QFontMetrics LMetrics(LFont);
    FStatusWidestDigit = u'0';
    // The search starts at '0' and replaces the digit only when another is strictly wider, so ties
    // keep the lower digit.
    for (char16_t LDigit = u'1'; LDigit <= u'9'; ++LDigit)
      if (LMetrics.horizontalAdvance(QChar(LDigit)) > LMetrics.horizontalAdvance(FStatusWidestDigit))
        FStatusWidestDigit = QChar(LDigit);
  }
  const size_t LPanel = size_t(APanel);
  // When a panel gets the same text as on its last call, the last width is returned. A null text
  // never takes this path.
  if (!AText.isNull() && FStatusLastTexts[LPanel] == AText)
    return FStatusLastWidths[LPanel];
  FStatusLastTexts[LPanel] = AText;
  // Counts and positions change with every key; their shape seldom does.
  QString LShape = AText;
  for (QChar& LChar : LShape)
    if (LChar >= u'0' && LChar <= u'9')
      LChar = FStatusWidestDigit;
  QHash<QString, int32_t>& LWidths = FStatusTextWidths[size_t(APanel)];
  if (const auto LFound = LWidths.constFind(LShape); LFound != LWidths.cend())
    return FStatusLastWidths[LPanel] = LFound.value();
  // Each panel keeps at most CKeptTexts shapes; reaching that limit empties its cache.
  if (LWidths.size() >= CKeptTexts)
    LWidths.clear();
  // Counts only real font measurements, not cache hits.
  ++FStatusTextMeasureCount;
  return FStatusLastWidths[LPanel] = LWidths.insert(LShape, QFontMetrics(LFont).horizontalAdvance(LShape)).value();
}

QString TMainForm::SelectionInfo(TVelloc& AEditor)
{
  // Without a non-empty selection, the panel text is null.
  if (!AEditor.SelectionAvailable() || AEditor.GetSelectionLength() <= 0)
    return QString();
  // Counted once per selection: a caret move that keeps it reuses the text.
  const TVellocTextPosition LStart = AEditor.SelectionStartPosition();
  const TVellocTextPosition LEnd = AEditor.SelectionEndPosition();
  const int32_t LCharacters = AEditor.CharacterCount();
  // The cache key is the editor, the selection's start and end, the document's character count and
  // the line count; any change builds the text again.
  if (FSelectionInfo.Editor == &AEditor && FSelectionInfo.Start == LStart && FSelectionInfo.End == LEnd &&
      FSelectionInfo.Characters == LCharacters && FSelectionInfo.Lines == AEditor.Lines()->Count())
    return FSelectionInfo.Text;
  const QString LSeparator = QStringLiteral("   ");
  const auto LPair = [](const char* AName, int32_t AValue)
  { return Constant(AName) + QStringLiteral(": ") + QString::number(AValue); };
  FSelectionInfo.Editor = &AEditor;
  FSelectionInfo.Start = LStart;
  FSelectionInfo.End = LEnd;
  FSelectionInfo.Characters = LCharacters;
  FSelectionInfo.Lines = AEditor.Lines()->Count();
  // Four "name: value" pairs joined by three spaces; FSelectionInfoCount counts each rebuild.
  FSelectionInfo.Text = LPair("Length", AEditor.GetSelectionLength()) + LSeparator +
                        LPair("LineCount", AEditor.GetSelectionLineCount()) + LSeparator +
                        LPair("WordCount", AEditor.WordCount(true)) + LSeparator +
                        LPair("CharacterCount", AEditor.CharacterCount(true));
  ++FSelectionInfoCount;
  return FSelectionInfo.Text;
}

void TMainForm::UpdateStatusBarDocumentTexts()
{
  if (!FStatusPanels)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  TVelloc* LEditor = FocusedEditor();
  QString LKeyState;
  // Read-only is shown even when the key-state option is off.
  if (LEditor && LEditor->ReadOnly())
    LKeyState = StatusWords().ReadOnly;
  else if (LEditor && LOptions.StatusBarShowKeyState())
    LKeyState =
        LEditor->OvertypeMode() == TVellocOvertypeMode::omInsert ? StatusWords().Insert : StatusWords().Overwrite;
  FStatusPanels->SetText(FStatusPanelInsertKeystate, LKeyState);
  // The document manager's modified text, from the words read once.
  QString LModified;
  // When auto-save is on, its word replaces the modified text; an unmodified document otherwise
  // shows nothing. Read-only editors show neither.
  if (LEditor && !LEditor->ReadOnly() && LOptions.StatusBarShowModified())
    LModified = LOptions.AutoSave() ? StatusWords().AutoSave : LEditor->Modified() ? StatusWords().Modified : QString();
  FStatusPanels->SetText(FStatusPanelModifiedInfo, LModified);
  QString LEncoding;
  if (LEditor && LOptions.StatusBarShowEncoding() && LEditor->Lines()->Encoding())
    LEncoding = GetEncodingName(LEditor->Lines()->Encoding());
  FStatusPanels->SetText(FStatusPanelEncoding, LEncoding);
  // The encoding panel's width is set here, and is 0 when the encoding is hidden. When it is shown
  // without an encoding, the width is that of the empty text plus spacing.
  FStatusPanels->SetWidth(
      FStatusPanelEncoding,
      LOptions.StatusBarShowEncoding() ? StatusTextWidth(FStatusPanelEncoding, LEncoding) + FStatusBarPanelSpacing : 0);
  UpdateTitleBarEncoding(LEditor);
}

void TMainForm::UpdateStatusBar(bool AUpdateActionStates)
{
  if (!FStatusPanels)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  // 1
  static const char* const CMacroActions[] = {"ActionToolsMacroPlayback", "ActionToolsMacroRecord",
                                              "ActionToolsMacroStop"};
  int32_t LMacroWidth = 0;
  // Buttons are placed left to right from x = 3. The second slot uses the record-pause action, and
  // every slot is empty while the macro option is off.
  for (size_t LIndex = 0; LIndex < FMacroButtons.size(); ++LIndex)
  {
    QToolButton* LButton = FMacroButtons[LIndex];
    // The record button pauses while the active editor records.
    QAction* LAction = !LOptions.StatusBarShowMacro() ? nullptr
                       : LIndex == 1                  ? MacroRecordPauseAction()
                                                      : FindAction(QString::fromLatin1(CMacroActions[LIndex]));
    if (LButton->defaultAction() != LAction)
    {
      // Old actions are removed before the new default action is set, so each button carries one
      // action.
      for (QAction* LOld : LButton->actions())
        LButton->removeAction(LOld);
      if (LAction)
        LButton->setDefaultAction(LAction);
    }
    // Centers each button vertically on the strip.
    LButton->move(3 + LMacroWidth, (FStatusPanels->height() - LButton->height()) / 2);
    LButton->setVisible(LOptions.StatusBarShowMacro());
    LMacroWidth += LButton->width();
  }
  // The two menu items show what the button shows.
  ShowMacroRecordPauseAction();
  // The macro panel reserves the buttons' width plus 6 pixels.
  FStatusPanels->SetWidth(FStatusPanelMacro, LOptions.StatusBarShowMacro() ? LMacroWidth + 6 : 0);
  // 2
  if (LOptions.StatusBarShowCharacterCount() || LOptions.StatusBarShowLineCount() ||
      LOptions.StatusBarShowFileLineBreak())
    UpdateActiveTab();
  // 3
  FTrackBarZoom->setVisible(LOptions.StatusBarShowEditorZoom());
  if (LOptions.StatusBarShowEditorZoom())
    PlaceZoomTrackBar();
  // 4
  FStatusPanels->SetText(FStatusPanelHint, QString());
  // The options push their font and size-grip settings through this adapter, which lives only for
  // this call.
  TStatusBarFonts LFonts(FStatusBar, this);
  LOptions.AssignTo(&LFonts);
  // 5
  MoveStatusBar(LOptions.StatusBarShowUnderEditor());
  // Under the editor the bar is no longer at the window's corner, so both the size-grip action and
  // the grip are turned off.
  if (QAction* LSizeGrip = FindAction(QStringLiteral("ActionStatusBarShowSizeGrip")))
    LSizeGrip->setVisible(!LOptions.StatusBarShowUnderEditor());
  if (LOptions.StatusBarShowUnderEditor())
    FStatusBar->setSizeGripEnabled(false);
  // 6
  FStatusBar->update();
  // Widths and texts are rebuilt last, after the layout and font changes they measure against.
  EditorCaretChanged(FocusedEditor());
  if (AUpdateActionStates)
    UpdateActionStates();
}

// Moves the bar between the main window and a content panel under the editor column. The
// splitter's sizes are saved and restored around the swap, so the columns keep their widths. The
// fixed height and the hidden state are carried across the move.
void TMainForm::MoveStatusBar(bool AUnderEditor)
{
  const bool LUnder = FPanelContent && FStatusBar->parentWidget() == FPanelContent;
  if (LUnder == AUnderEditor)
    return;
  // Reparenting hides a widget in Qt, so the bar's hidden state is kept for the end.
  const bool LVisible = !FStatusBar->isHidden();
  // The height it has on screen; before the first showing, the one it wants.
  const int32_t LHeight = FStatusBar->isVisible() ? FStatusBar->height() : FStatusBar->sizeHint().height();
  if (AUnderEditor)
  {
    if (!FPanelContent)
    {
      // The content panel is created once with a margin-free vertical layout and is reused on
      // later moves.
      FPanelContent = new QWidget();
      FPanelContent->setObjectName(QStringLiteral("PanelContent"));
      auto* LLayout = new QVBoxLayout(FPanelContent);
      LLayout->setContentsMargins(0, 0, 0, 0);
      LLayout->setSpacing(0);
    }
    // The content panel takes the editor columns' place in the splitter and
    // holds them above the bar.
    QSplitter* LSplitter = FSplitterDirectory;
    const int LIndex = LSplitter->indexOf(FPanelMiddle);
    const QList<int> LSizes = LSplitter->sizes();
    LSplitter->replaceWidget(LIndex, FPanelContent);
    auto* LLayout = static_cast<QVBoxLayout*>(FPanelContent->layout());
    // The editor column takes the stretch, and the bar keeps its own height below it.
    LLayout->addWidget(FPanelMiddle, 1);
    LLayout->addWidget(FStatusBar);
    LSplitter->setSizes(LSizes);
  }
  else
  {
    const int LIndex = FSplitterDirectory->indexOf(FPanelContent);
    const QList<int> LSizes = FSplitterDirectory->sizes();
    FPanelContent->layout()->removeWidget(FStatusBar);
    FSplitterDirectory->replaceWidget(LIndex, FPanelMiddle);
    // The emptied content panel leaves the splitter but is kept for a later move.
    FPanelContent->setParent(nullptr);
    FSplitterDirectory->setSizes(LSizes);
    // Hands the bar back to the main window as its status bar.
    setStatusBar(FStatusBar);
  }
  FStatusBar->setFixedHeight(LHeight > 0 ? LHeight : FStatusBar->sizeHint().height());
  FStatusBar->setVisible(LVisible);
}

void TMainForm::StatusBarDrawPanel(QPainter& APainter, int32_t AIndex, const QRect& ARect)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  if (AIndex != FStatusPanelCaretPosition || !LOptions.StatusBarShowCaretPosition())
    return;
  // Only the caret panel is drawn, and only while the caret option is on.
  int32_t LLeft = ARect.left() + FSkinProvider.Manager().ScaleInt(2);
  if (LOptions.StatusBarShowCaretIcon())
  {
    if (!FCaretInfo.isEmpty())
    {
      const QIcon LIcon = QApplication::style()->standardIcon(QStyle::SP_ArrowRight);
      // The 16-pixel icon is centered vertically, one pixel higher, and drawn only when there is
      // caret text.
      LIcon.paint(&APainter, QRect(LLeft, ARect.top() + (ARect.height() - 16) / 2 - 1, 16, 16));
    }
    // With the icon option on, the text always starts after the icon width, whether the icon was
    // drawn or not.
    LLeft = ARect.left() + FStatusBarImage16Width + FSkinProvider.Manager().ScaleInt(2);
  }
  APainter.setFont(font());
  APainter.drawText(QRect(LLeft, ARect.top(), std::max(0, ARect.right() - LLeft), ARect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaretInfo);
}

void TMainForm::StatusBarMouseDown(Qt::MouseButton AButton, const QPoint& APos)
{
  // Only the left button acts. With the go-to-line option on, a click on the caret panel opens
  // go-to-line and does nothing else.
  if (AButton != Qt::LeftButton)
    return;
  const int32_t LPanel = FStatusPanels->PanelAt(APos.x());
  const QPoint LGlobal = FStatusPanels->mapToGlobal(APos);
  // 1
  if (OptionsContainer().StatusBarOpenGoToLineOnClick() && LPanel == FStatusPanelCaretPosition)
  {
    if (QAction* LAction = FindAction(QStringLiteral("ActionSearchGoToLine")))
      LAction->trigger();
    return;
  }
  // 2 to 4
  if (LPanel == FStatusPanelLineBreak)
    FPopupMenus.value(QStringLiteral("PopupMenuLineBreak"))->popup(LGlobal);
  else if (LPanel == FStatusPanelInsertKeystate)
    FPopupMenus.value(QStringLiteral("PopupMenuKeyState"))->popup(LGlobal);
  else if (LPanel == FStatusPanelEncoding)
  {
    // The title row's encoding item brings its drop-down menu.
    if (QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuEncoding")))
      LMenu->popup(LGlobal);
  }
}

void TMainForm::EditorAllTabsClosed(QObject*)
{
  // The key-state and modified panels keep their text. FCaretInfo is cleared even before the strip
  // exists.
  FCaretInfo.clear();
  if (!FStatusPanels)
    return;
  for (int32_t LIndex : {FStatusPanelCaretPosition, FStatusPanelCharacterCount, FStatusPanelHint, FStatusPanelLineBreak,
                         FStatusPanelEncoding, FStatusPanelLineCount})
    FStatusPanels->SetText(LIndex, QString());
}

void TMainForm::ClearStatusBarHint(QObject*)
{
  if (!FStatusPanels)
    return;
  // Clears the hint panel and repaints the whole bar.
  FStatusPanels->SetText(FStatusPanelHint, QString());
  FStatusBar->update();
}

void TMainForm::PlaceZoomTrackBar()
{
  // A permanent widget of the bar: always at its right end.
  if (FTrackBarZoom && FStatusBar)
    FTrackBarZoom->setVisible(OptionsContainer().StatusBarShowEditorZoom());
}

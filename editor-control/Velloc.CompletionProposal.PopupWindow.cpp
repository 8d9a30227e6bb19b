/*
 * The completion list window. Assign copies options from the proposal. Execute sorts the items,
 * sizes and places the window from the font and the screen, and shows it. SetCurrentString filters
 * the rows, or scrolls to a match, as the user types. Validate replaces the word at the caret with
 * the chosen keyword or snippet. While the window exists it hooks the editor's key down and key
 * press handlers, so keys typed in the editor move the selection or extend the filter, and the
 * destructor unhooks them. Top line and selection count rows, which FItemIndexArray maps to
 * indexes in FItems.
 */
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"

#include "Color.h"
#include "ErrorBoundary.h"
#include "Font.h"
#include "MethodRef.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.Tabs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace
{

// The keyword's first occurrence of the typed text: its index and length.
std::pair<qsizetype, qsizetype> MatchIn(const QString& AKeyword, const QString& AInput, bool ACaseSensitive)
{
  // Empty input matches nothing, so no part of the keyword is underlined.
  if (AInput.isEmpty())
    return {-1, 0};
  // The match may lie anywhere in the keyword, not only at its start; the index is -1 when the
  // input does not occur.
  return {AKeyword.indexOf(AInput, 0, ACaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive), AInput.size()};
}

} // namespace

TVellocCompletionProposalPopupWindow::TVellocCompletionProposalPopupWindow(TCustomVelloc* AOwner)
    : TVellocPopupWindow(AOwner), FEditor(AOwner), FScrollBar(new QScrollBar(Qt::Vertical, this)),
      FCompletionProposal(AOwner->CompletionProposal())
{
  // The focus stays in the editor; UpdateScrollBar shows the bar only when the rows do not fit.
  FScrollBar->setFocusPolicy(Qt::NoFocus);
  FScrollBar->hide();
  connect(FScrollBar, &QScrollBar::valueChanged, this,
          [this](int AValue)
          {
            // FUpdatingScrollBar keeps the value changes that UpdateScrollBar makes itself from
            // feeding back into SetTopLine.
            if (!FUpdatingScrollBar)
              ProtectEvent([&] { SetTopLine(AValue); });
          });
  // Keys typed in the editor drive the list from here on; the destructor removes the same method
  // pairs.
  FEditor->AddKeyPressHandler(
      MakeMethod<void(QObject*, QChar&)>(this, &TVellocCompletionProposalPopupWindow::EditorKeyPress));
  FEditor->AddKeyDownHandler(
      MakeMethod<void(QObject*, uint16_t&, TShiftState)>(this, &TVellocCompletionProposalPopupWindow::EditorKeyDown));
  // Return, Tab, double click and, without auto invoke, a space all end in Validate through this.
  OnValidate = [this](QObject* ASender, QChar AEndToken) { Validate(ASender, AEndToken); };
}

TVellocCompletionProposalPopupWindow::~TVellocCompletionProposalPopupWindow()
{
  FEditor->RemoveKeyPressHandler(
      MakeMethod<void(QObject*, QChar&)>(this, &TVellocCompletionProposalPopupWindow::EditorKeyPress));
  FEditor->RemoveKeyDownHandler(
      MakeMethod<void(QObject*, uint16_t&, TShiftState)>(this, &TVellocCompletionProposalPopupWindow::EditorKeyDown));
  // An editor that is being destroyed is given nothing any more, nor one
  // whose focus went to another control: that is why the list closes, and
  // taking the focus back would undo the user's click or Tab.
  const QWidget* LFocus = QApplication::focusWidget();
  if (FEditor->HandleAllocated() && FEditor->isVisible() && FEditor->isEnabled() && (!LFocus || LFocus == FEditor))
    FEditor->setFocus(Qt::OtherFocusReason);
}

// Copies only case sensitivity, filtering and width; other options are read from the proposal each
// time they are used.
void TVellocCompletionProposalPopupWindow::Assign(const TVellocCompletionProposal& ACompletionProposal)
{
  using enum TVellocCompletionProposalOption;
  FCaseSensitive = ACompletionProposal.Options().Contains(cpoCaseSensitive);
  FFiltered = ACompletionProposal.Options().Contains(cpoFiltered);
  FFormWidth = ACompletionProposal.Width();
}

// At least one row, so page steps and heights never become zero.
int32_t TVellocCompletionProposalPopupWindow::VisibleLines() const
{
  return std::max(FCompletionProposal->VisibleLines(), 1);
}

// E.g. 30 rows with 8 visible gives 22; fewer rows than visible gives 0.
int32_t TVellocCompletionProposalPopupWindow::MaxTopLine() const
{
  return std::max(RowCount() - VisibleLines(), 0);
}

QFont TVellocCompletionProposalPopupWindow::ItemFont() const
{
  return FEditor->Fonts()->CompletionProposal()->ToQFont();
}

void TVellocCompletionProposalPopupWindow::Execute(const QString& ACurrentString, const QPoint& APoint,
                                                   const TCompletionProposalOptions& AOptions)
{
  using enum TVellocCompletionProposalOption;
  // Description order wins when both sorts are set, with the keyword breaking ties. Both
  // comparisons go by UTF-16 code unit and are case sensitive.
  if (AOptions.SortByDescription)
    std::sort(FItems.begin(), FItems.end(),
              [](const TVellocCompletionProposalItem& A, const TVellocCompletionProposalItem& B)
              {
                const int LOrder = A.Description.compare(B.Description);
                return LOrder != 0 ? LOrder < 0 : A.Keyword < B.Keyword;
              });
  else if (AOptions.SortByKeyword)
    std::sort(FItems.begin(), FItems.end(),
              [](const TVellocCompletionProposalItem& A, const TVellocCompletionProposalItem& B)
              { return A.Keyword < B.Keyword; });
  // Every item is a row at first; SetCurrentString narrows this when filtering.
  FItemIndexArray.resize(FItems.size());
  for (qsizetype i = 0; i < FItems.size(); ++i)
    FItemIndexArray[i] = int32_t(i);
  if (FItems.isEmpty())
    return;

  const QFontMetrics LMetrics(ItemFont());
  FItemHeight = std::max(LMetrics.height(), 1);
  // Shifted left by the width of the typed input, so the keywords line up under the word being
  // typed.
  QPoint LPoint(APoint.x() - LMetrics.horizontalAdvance(ACurrentString), APoint.y());
  qsizetype LLongest = 0;
  bool LDescriptions = false;
  qsizetype LLongestDescription = -1;
  // Finds the longest keyword and the longest description by char count; pixel widths are then
  // measured only for these two.
  for (qsizetype i = 0; i < FItems.size(); ++i)
  {
    if (FItems.at(i).Keyword.size() > FItems.at(LLongest).Keyword.size())
      LLongest = i;
    if (!FItems.at(i).Description.isEmpty())
    {
      LDescriptions = true;
      if (LLongestDescription < 0 ||
          FItems.at(i).Description.size() > FItems.at(LLongestDescription).Description.size())
        LLongestDescription = i;
    }
  }
  FItemWidth = LMetrics.horizontalAdvance(FItems.at(LLongest).Keyword);
  const int32_t LScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The keyword column plus twice the scroll bar extent.
  int32_t LWidth = FItemWidth + 2 * LScrollBarWidth;
  FItemDescriptionWidth = 0;
  if (FShowDescription && LDescriptions)
  {
    // The description column starts one "X" width after the longest keyword. FItemWidth includes
    // that gap, and PaintRows uses it as the description's x offset.
    FItemWidth += LMetrics.horizontalAdvance(QStringLiteral("X"));
    FItemDescriptionWidth = LMetrics.horizontalAdvance(FItems.at(LLongestDescription).Description);
    LWidth += FItemDescriptionWidth + LMetrics.horizontalAdvance(QStringLiteral("X"));
  }
  // The screen the list opens on, not the whole desktop.
  QScreen* LScreen = QGuiApplication::screenAt(APoint);
  if (!LScreen)
    LScreen = QGuiApplication::primaryScreen();
  // The fallback area is so large that no placement adjustment happens when no screen is known.
  const QRect LArea = LScreen ? LScreen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  if (LPoint.x() + LWidth > LArea.x() + LArea.width())
    LPoint.setX(std::max(LArea.x() + LArea.width() - LWidth - 5, LArea.x()));
  // Two extra pixels for the border; e.g. 20 items, 8 visible lines and item height 16 give 130.
  const int32_t LHeight = std::min(int32_t(FItems.size()), VisibleLines()) * FItemHeight + 2;
  // A list that would run past the screen's bottom opens above the caret line instead.
  // FAnchorBottom fixes its bottom edge, so that ApplyHeight later shrinks it from the top.
  FAboveCaret = LPoint.y() + LHeight > LArea.y() + LArea.height();
  if (FAboveCaret)
  {
    // APoint lies one line height below the caret line's top, so going up one line height plus 2
    // puts the bottom edge just above the caret line.
    FAnchorBottom = APoint.y() - FEditor->LineHeight() - 2;
    LPoint.setY(std::max(FAnchorBottom - LHeight, LArea.y()));
  }
  move(LPoint);
  resize(LWidth, LHeight);
  // With auto constraints the window cannot be made smaller than the computed size.
  if (FCompletionProposal->Options().Contains(cpoAutoConstraints))
    setMinimumSize(LWidth, LHeight);

  // Filtering may change the height through ApplyHeight before the window is shown.
  SetCurrentString(ACurrentString);
  // If the filter leaves no row, the window is not shown.
  if (RowCount() > 0)
  {
    FBorderWidth = FCompletionProposal->Options().Contains(cpoShowBorder) ? 1 : 0;
    PlaceScrollBar();
    UpdateScrollBar();
    ShowPopup(pos());
  }
}

// The text between the last blank, control char or word break and the caret; e.g. "x = foo" with
// the caret at the end gives "foo".
QString TVellocCompletionProposalPopupWindow::GetCurrentInput() const
{
  const TVellocTextPosition LCaret = FEditor->TextPosition();
  if (!FLines || LCaret.Line < 0 || LCaret.Line >= FLines->Count())
    return QString();
  const QString& LLine = FLines->GetTextLines(LCaret.Line);
  // A caret more than one column past the line's end gives no input.
  if (LCaret.Char > LLine.size() + 1)
    return QString();
  int32_t LStart = LCaret.Char - 1;
  while (LStart > 0 && LLine.at(LStart - 1).unicode() > 32 && !FEditor->IsWordBreakChar(LLine.at(LStart - 1)))
    --LStart;
  return LLine.mid(LStart, LCaret.Char - 1 - LStart);
}

// When filtering, the rows become the items that start with the input, then the items that contain
// it further on, each group in item order. Without filtering every row stays, and the list scrolls
// to the first item that starts with the input.
void TVellocCompletionProposalPopupWindow::SetCurrentString(const QString& AValue)
{
  using enum TVellocCompletionProposalOption;
  FCurrentString = AValue;
  const Qt::CaseSensitivity LCase = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (FFiltered)
  {
    FItemIndexArray.clear();
    for (qsizetype i = 0; i < FItems.size(); ++i)
      if (FItems.at(i).Keyword.startsWith(AValue, LCase))
        FItemIndexArray.append(int32_t(i));
    // Empty input already matches every item as a prefix, so the contains pass is skipped.
    if (!AValue.isEmpty())
      for (qsizetype i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).Keyword.indexOf(AValue, 1, LCase) > 0)
          FItemIndexArray.append(int32_t(i));
    ApplyHeight();
    FTopLine = 0;
  }
  else
  {
    FTopLine = 0;
    for (qsizetype i = 0; i < FItems.size(); ++i)
      if (FItems.at(i).Keyword.startsWith(AValue, LCase))
      {
        // Clamped so the last page stays full: with 30 items, 8 visible lines and a match at 27,
        // the top line is 22.
        FTopLine = std::min(int32_t(i), MaxTopLine());
        break;
      }
  }
  // The selection stays, but on a row that exists.
  FSelectedLine = std::clamp(FSelectedLine, 0, std::max(RowCount() - 1, 0));
  UpdateScrollBar();
  update();
}

// The height follows the row count, up to VisibleLines rows plus 2 border pixels. It does nothing
// before Execute has set the item height.
void TVellocCompletionProposalPopupWindow::ApplyHeight()
{
  if (FItemHeight <= 0)
    return;
  const int32_t LHeight = std::min(RowCount(), VisibleLines()) * FItemHeight + 2;
  if (FCompletionProposal->Options().Contains(TVellocCompletionProposalOption::cpoAutoConstraints))
    setMinimumHeight(LHeight);
  else
    setMinimumHeight(0);
  if (FAboveCaret)
    setGeometry(x(), std::max(FAnchorBottom - LHeight, 0), width(), LHeight);
  else
    resize(width(), LHeight);
}

void TVellocCompletionProposalPopupWindow::SetTopLine(int32_t AValue)
{
  // Clamps to 0..MaxTopLine; an unchanged value skips the bar sync and the repaint.
  const int32_t LValue = std::clamp(AValue, 0, MaxTopLine());
  if (LValue == FTopLine)
    return;
  FTopLine = LValue;
  UpdateScrollBar();
  update();
}

void TVellocCompletionProposalPopupWindow::SetSelectedLine(int32_t AValue)
{
  FSelectedLine = std::clamp(AValue, 0, std::max(RowCount() - 1, 0));
  // Scrolls only as far as needed: a row below the window becomes the last visible row, a row
  // above it becomes the first.
  if (FSelectedLine > FTopLine + VisibleLines() - 1)
    SetTopLine(FSelectedLine - VisibleLines() + 1);
  else if (FSelectedLine < FTopLine)
    SetTopLine(FSelectedLine);
  update();
}

void TVellocCompletionProposalPopupWindow::MoveSelectedLine(int32_t ALineCount)
{
  SetSelectedLine(FSelectedLine + ALineCount);
}

void TVellocCompletionProposalPopupWindow::PlaceScrollBar()
{
  const int32_t LWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar);
  // Along the right edge inside the border, over the full inner height.
  FScrollBar->setGeometry(width() - FBorderWidth - LWidth, FBorderWidth, LWidth, height() - 2 * FBorderWidth);
}

void TVellocCompletionProposalPopupWindow::UpdateScrollBar()
{
  FUpdatingScrollBar = true;
  const auto LDone = qScopeGuard([this] { FUpdatingScrollBar = false; });
  // The guard clears the flag on every exit. The bar is shown and enabled only when there are more
  // rows than visible lines.
  const bool LNeeded = VisibleLines() < RowCount();
  FScrollBar->setRange(0, MaxTopLine());
  FScrollBar->setPageStep(VisibleLines());
  FScrollBar->setSingleStep(1);
  FScrollBar->setValue(FTopLine);
  FScrollBar->setEnabled(LNeeded);
  FScrollBar->setVisible(LNeeded);
}

// Keeps the filter in step with a char deleted before the caret; chopping an empty string leaves
// it empty.
void TVellocCompletionProposalPopupWindow::RemoveLastInputChar()
{
  QString LValue = FCurrentString;
  LValue.chop(1);
  SetCurrentString(LValue);
}

// Runs on each key down in the editor while the list is open. Setting AKey to 0 at the end
// consumes every key, so the editor does nothing further with it; Backspace, Left and Right are
// passed on as editor commands from here.
void TVellocCompletionProposalPopupWindow::EditorKeyDown(QObject*, uint16_t& AKey, TShiftState AShift)
{
  using K = TKeyCommands;
  const bool LCtrl = AShift.Contains(TShiftStateFlag::ssCtrl);
  switch (AKey)
  {
  case vkBack:
    // With an empty input Backspace deletes the char before the word and closes the list;
    // otherwise it also shortens the filter.
    if (AShift.IsEmpty())
    {
      if (FCurrentString.isEmpty())
      {
        FEditor->CommandProcessor(K::Backspace);
        hide();
      }
      else
      {
        RemoveLastInputChar();
        FEditor->CommandProcessor(K::Backspace);
      }
    }
    break;
  case vkTab:
  case vkReturn:
    if (OnValidate)
      OnValidate(this, QChar());
    break;
  case vkEscape: hide(); break;
  case vkPrior: MoveSelectedLine(-VisibleLines()); break;
  case vkNext: MoveSelectedLine(VisibleLines()); break;
  // Clamped to MaxTopLine, so End shows the last page without moving the selection.
  case vkEnd: SetTopLine(RowCount() - 1); break;
  case vkHome: SetTopLine(0); break;
  case vkLeft:
    if (FCurrentString.isEmpty())
    {
      FEditor->CommandProcessor(K::Left);
      hide();
    }
    else
    {
      RemoveLastInputChar();
      FEditor->CommandProcessor(K::Left);
    }
    break;
  case vkUp:
    if (LCtrl)
      SetSelectedLine(0);
    else
      MoveSelectedLine(-1);
    break;
  case vkRight:
  {
    // Right adds the char at the cursor to the input and moves the caret over it. A word break, or
    // the line's end (tested as a space), closes the list instead.
    QChar LChar = FEditor->CharAtCursor();
    if (LChar.isNull())
      LChar = QLatin1Char(' ');
    if (FEditor->IsWordBreakChar(LChar))
      hide();
    else
      SetCurrentString(FCurrentString + LChar);
    FEditor->CommandProcessor(K::Right);
    break;
  }
  case vkDown:
    if (LCtrl)
      SetSelectedLine(RowCount() - 1);
    else
      MoveSelectedLine(1);
    break;
  default: break;
  }
  AKey = 0;
  update();
}

// Handles chars typed while the list is open. Backspace goes to the editor unless in code insight
// mode, and Tab and Return close the list. Other chars of code 32 and above extend the filter;
// without auto invoke, a space first accepts the selection.
void TVellocCompletionProposalPopupWindow::EditorKeyPress(QObject*, QChar& AKey)
{
  using enum TVellocCompletionProposalOption;
  const char16_t LCode = AKey.unicode();
  if (LCode == vkBack)
  {
    if (!FCodeInsight)
      FEditor->CommandProcessor(TKeyCommands::Char, AKey);
  }
  else if (LCode == vkTab || LCode == vkReturn)
    hide();
  else if (LCode >= 32)
  {
    if (!FCodeInsight)
    {
      if (!FCompletionProposal->Options().Contains(cpoAutoInvoke) && LCode == 32 && OnValidate)
        OnValidate(this, QChar());
      SetCurrentString(FCurrentString + AKey);
    }
    // With auto invoke, a filter that leaves no row closes the list; a close char always does.
    if ((FCompletionProposal->Options().Contains(cpoAutoInvoke) && RowCount() == 0) ||
        FCompletionProposal->CloseChars().contains(AKey))
      hide();
    else if (!FCodeInsight && OnKeyPress)
      OnKeyPress(this, AKey);
  }
  update();
}

// Selects the word being completed unless text is already selected, then replaces the selection
// with the keyword or snippet. Finally it places the caret or the selection the snippet asks for.
// All of this is one undo block, and nothing happens in code insight mode.
void TVellocCompletionProposalPopupWindow::Validate(QObject*, QChar AEndToken)
{
  if (FCodeInsight)
    return;
  FEditor->BeginUpdate();
  FEditor->UndoList()->BeginBlock();
  // Closed in reverse order on every return, including the early one for an invalid row.
  const auto LEnd = qScopeGuard(
      [this]
      {
        FEditor->UndoList()->EndBlock();
        FEditor->EndUpdate();
      });
  const TVellocTextPosition P = FEditor->TextPosition();
  const QString LLine = FLines && P.Line >= 0 && P.Line < FLines->Count() ? FLines->GetTextLines(P.Line) : QString();
  if (!FEditor->SelectionAvailable())
  {
    // The word being completed: back to a blank or a word break, forward to
    // the end of the word at the caret.
    int32_t LStart = std::min<int32_t>(P.Char - 1, int32_t(LLine.size()));
    while (LStart > 0 && LLine.at(LStart - 1).unicode() > 32 && !FEditor->IsWordBreakChar(LLine.at(LStart - 1)))
      --LStart;
    TVellocTextPosition LEndPosition = P;
    // If an end token was given, or a word break is under the caret, the word ends at the caret.
    // Otherwise the rest of the word after the caret is replaced as well.
    const bool LBreakAtCaret = P.Char >= 1 && P.Char <= LLine.size() && FEditor->IsWordBreakChar(LLine.at(P.Char - 1));
    if (AEndToken.isNull() && !LBreakAtCaret)
      LEndPosition = FEditor->WordEnd(P);
    FEditor->SetTextPosition(LEndPosition);
    // GetPosition takes a column from 1, hence the +1 on the 0-based start.
    FEditor->SetSelectionStartPosition(GetPosition(LStart + 1, P.Line));
    FEditor->SetSelectionEndPosition(LEndPosition);
  }
  // With no valid row, e.g. when filtering left none, the word stays selected and nothing is
  // inserted.
  if (FSelectedLine < 0 || FSelectedLine >= RowCount())
    return;
  const TVellocCompletionProposalItem& LItem = FItems.at(FItemIndexArray.at(FSelectedLine));
  const TVellocTextPosition LStart = FEditor->SelectionStartPosition();
  TVellocCompletionProposalSnippetItem* LSnippet = nullptr;
  if (LItem.SnippetIndex >= 0 && LItem.SnippetIndex < FCompletionProposal->Snippets()->Items().Count())
    LSnippet = FCompletionProposal->Snippets()->Items(LItem.SnippetIndex);
  QString LText = LItem.Keyword;
  int32_t LIndentLength = 0;
  // E.g. tab width 4 and "\tif " before the start give width 7: with tabs to spaces the indent is
  // 7 spaces, otherwise one tab and 3 spaces.
  if (LSnippet)
  {
    // Lines after the first line up under the selection's start.
    const TVellocTabs* LTabs = FEditor->Tabs();
    const int32_t LTabWidth = std::max(LTabs->Width(), 1);
    const QString LLineBefore = FLines && LStart.Line >= 0 && LStart.Line < FLines->Count()
                                    ? FLines->GetTextLines(LStart.Line).left(LStart.Char - 1)
                                    : QString();
    int32_t LWidth = 0;
    for (const QChar C : LLineBefore)
      LWidth += C == u'\t' ? LTabWidth : 1;
    const QString LIndent =
        LTabs->Options().Contains(TVellocTabOption::toTabsToSpaces)
            ? QString(LWidth, QLatin1Char(' '))
            : QString(LWidth / LTabWidth, QLatin1Char('\t')) + QString(LWidth % LTabWidth, QLatin1Char(' '));
    LIndentLength = int32_t(LIndent.size());
    QStringList LLines = LSnippet->Snippet();
    for (qsizetype i = 1; i < LLines.size(); ++i)
      LLines[i] = LIndent + LLines.at(i);
    // The snippet's lines are joined with CR LF.
    LText = LLines.join(QStringLiteral("\r\n"));
  }
  // A snippet's row and column, from 1, as a text position.
  const auto LTarget = [&](int32_t ARow, int32_t AColumn)
  {
    // Row 1 is offset from the start column, later rows from the end of the added indent. E.g.
    // with the start at column 5 and an indent of 4, row 1 column 3 gives column 7, and row 2
    // column 3 gives column 7 on the next line.
    return ARow <= 1 ? GetPosition(LStart.Char + AColumn - 1, LStart.Line)
                     : GetPosition(LIndentLength + AColumn, LStart.Line + ARow - 1);
  };
  // Only a differing text is written, so choosing the word already typed adds no edit; FValueSet
  // records that text was set.
  if (LText != FEditor->SelectedText())
  {
    FValueSet = true;
    FEditor->SetSelectedText(LText);
  }
  if (FEditor->isVisible() && FEditor->isEnabled())
    FEditor->setFocus(Qt::OtherFocusReason);
  FEditor->EnsureCursorPositionVisible();
  // The caret as SetSelectedText left it, used when the snippet asks for no position.
  const TVellocTextPosition LEndOfText = FEditor->TextPosition();
  // The snippet's position wins over the end of its selection when both are active.
  if (LSnippet && LSnippet->Position()->Active())
    FEditor->SetTextPosition(LTarget(LSnippet->Position()->Row(), LSnippet->Position()->Column()));
  else if (LSnippet && LSnippet->Selection()->Active())
    FEditor->SetTextPosition(LTarget(LSnippet->Selection()->ToRow(), LSnippet->Selection()->ToColumn()));
  else
    FEditor->SetTextPosition(LEndOfText);
  if (LSnippet && LSnippet->Selection()->Active())
  {
    FEditor->SetSelectionStartPosition(LTarget(LSnippet->Selection()->FromRow(), LSnippet->Selection()->FromColumn()));
    FEditor->SetSelectionEndPosition(LTarget(LSnippet->Selection()->ToRow(), LSnippet->Selection()->ToColumn()));
  }
  else
  {
    // Without a snippet selection, any selection becomes empty at the caret.
    FEditor->SetSelectionStartPosition(FEditor->TextPosition());
    FEditor->SetSelectionEndPosition(FEditor->TextPosition());
  }
}

void TVellocCompletionProposalPopupWindow::MouseWheel(TShiftState AShift, int32_t AWheelDelta)
{
  // Ctrl scrolls by a page. Only the view scrolls; the selection stays.
  const int32_t LStep = AShift.Contains(TShiftStateFlag::ssCtrl) ? VisibleLines() : 1;
  if (AWheelDelta < 0)
    SetTopLine(FTopLine + LStep);
  else if (AWheelDelta > 0)
    SetTopLine(FTopLine - LStep);
}

void TVellocCompletionProposalPopupWindow::wheelEvent(QWheelEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // Only the sign of the vertical delta counts, not its size.
        MouseWheel(QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons()), AEvent->angleDelta().y());
        AEvent->accept();
      });
}

void TVellocCompletionProposalPopupWindow::mousePressEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        if (!FCodeInsight && FItemHeight > 0)
          FSelectedLine = std::clamp((int32_t(AEvent->position().y()) - FBorderWidth) / FItemHeight + FTopLine, 0,
                                     std::max(RowCount() - 1, 0));
        update();
      });
}

void TVellocCompletionProposalPopupWindow::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // Selects the row under the pointer first, so the clicked item is the one validated.
        mousePressEvent(AEvent);
        if (OnValidate)
          OnValidate(this, QChar());
        hide();
      });
}

void TVellocCompletionProposalPopupWindow::resizeEvent(QResizeEvent* AEvent)
{
  TVellocPopupWindow::resizeEvent(AEvent);
  // Keeps the bar on the right edge after each resize.
  PlaceScrollBar();
}

void TVellocCompletionProposalPopupWindow::paintEvent(QPaintEvent*)
{
  ProtectEvent(
      [&]
      {
        const qreal LRatio = devicePixelRatioF();
        // Rebuilt only when the size or pixel ratio changes; PaintRows fills it completely each
        // time, so no old content shows.
        if (FBitmapBuffer.size() != size() * LRatio)
        {
          FBitmapBuffer = QImage(size() * LRatio, QImage::Format_ARGB32_Premultiplied);
          FBitmapBuffer.setDevicePixelRatio(LRatio);
        }
        {
          QPainter LCanvas(&FBitmapBuffer);
          PaintRows(LCanvas);
        }
        QPainter LPainter(this);
        LPainter.drawImage(0, 0, FBitmapBuffer);
      });
}

void TVellocCompletionProposalPopupWindow::PaintRows(QPainter& ACanvas)
{
  const TVellocColors* LColors = FEditor->Colors();
  FBorderColor = LColors->CompletionProposalBorder();
  ACanvas.fillRect(rect(), ColorToQColor(LColors->CompletionProposalBackground()));
  if (FBorderWidth > 0)
  {
    ACanvas.setPen(QPen(ColorToQColor(FBorderColor), FBorderWidth));
    ACanvas.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (FItemHeight <= 0)
    return;
  QFont LFont = ItemFont();
  QFont LUnderlined = LFont;
  LUnderlined.setUnderline(true);
  const QFontMetrics LMetrics(LFont);
  const QFontMetrics LUnderlinedMetrics(LUnderlined);
  const int32_t LClientWidth = width() - 2 * FBorderWidth;
  for (int32_t i = 0; i <= VisibleLines() && FTopLine + i < RowCount(); ++i)
  {
    const int32_t LRow = FTopLine + i;
    const TVellocCompletionProposalItem& LItem = FItems.at(FItemIndexArray.at(LRow));
    const int32_t Y = FBorderWidth + i * FItemHeight;
    const bool LSelected = !FCodeInsight && LRow == FSelectedLine;
    if (LSelected)
      ACanvas.fillRect(QRect(FBorderWidth, Y, LClientWidth, FItemHeight),
                       ColorToQColor(LColors->CompletionProposalSelectedBackground()));
    ACanvas.setPen(
        ColorToQColor(LSelected ? LColors->CompletionProposalSelectedText() : LColors->CompletionProposalForeground()));
    const int32_t LBaseline = Y + LMetrics.ascent();
    int32_t X = FBorderWidth + FMargin;
    // The keyword is drawn in three parts so the typed text is underlined wherever it occurs; e.g.
    // "getValue" with input "val", case insensitive, gives "get", an underlined "Val", then "ue".
    const auto [LAt, LLength] = MatchIn(LItem.Keyword, FCurrentString, FCaseSensitive);
    const auto LDraw = [&](const QString& AText, bool AUnderline)
    {
      ACanvas.setFont(AUnderline ? LUnderlined : LFont);
      ACanvas.drawText(X, LBaseline, AText);
      // The underlined part advances by the underlined font's metrics.
      X += (AUnderline ? LUnderlinedMetrics : LMetrics).horizontalAdvance(AText);
    };
    if (LAt < 0)
      LDraw(LItem.Keyword, false);
    else
    {
      LDraw(LItem.Keyword.left(LAt), false);
      LDraw(LItem.Keyword.mid(LAt, LLength), true);
      LDraw(LItem.Keyword.mid(LAt + LLength), false);
    }
    if (FShowDescription)
    {
      ACanvas.setFont(LFont);
      // Every description starts at the same x, after the keyword column and the gap added in
      // Execute.
      ACanvas.drawText(FBorderWidth + FMargin + FItemWidth, LBaseline, LItem.Description);
    }
  }
}

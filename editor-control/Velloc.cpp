#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.Replace.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "ScrollCursors.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.InternalImage.h"
#include "Velloc.MacroRecorder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <utility>

#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.Wildcard.h"

THintWindow* GetHintWindow()
{
  return SharedHintWindow();
}

namespace VellocUnit
{
// A change of more lines highlights only this many at once, the rest when
// read, this many more at a time.
constexpr int32_t CDeferRangesAfter = 4096;
constexpr int32_t CDeferredRangesStep = 512;

// The view that leaves a store scans the lines it left for later, when other
// views go on showing them; the store then no longer calls on it.
void ReleaseRangesScanner(TVellocLines* ALines, const void* AView, TVellocHighlighter* AHighlighter, bool AShared)
{
  if (!ALines || ALines->RangesScanner() != AView)
    return;
  if (AShared && AHighlighter && AHighlighter->Loaded() && ALines->RangesScannedTo() < ALines->Count())
    AHighlighter->ScanDeferredRanges(*ALines, ALines->Count() - 1);
  ALines->SetRangesScanner(nullptr, {});
}
} // namespace VellocUnit

TCustomVelloc::TCustomVelloc(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  try
  {
    BuildControl();
  }
  catch (...)
  {
    FreeOwnedObjects();
    throw;
  }
}

TCustomVelloc::~TCustomVelloc()
{
  // Qt's destroyed signal would come after the store and lists are gone.
  UnchainControls();
  FDestroying = true;
  horizontalScrollBar()->disconnect(this);
  verticalScrollBar()->disconnect(this);
  FreeOwnedObjects();
}

void TCustomVelloc::BuildControl()
{
  using enum TVellocOption;

  resize(200, 150);
  SetCursor(crIBeam);
  FColor = clWindow;
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  // Text dragged from an editor control is dropped through the viewport.
  viewport()->setAcceptDrops(true);
  setAttribute(Qt::WA_InputMethodEnabled);

  FState.CanChangeSize = true;
  FSystemMetrics.HorizontalDrag = QApplication::startDragDistance();
  FSystemMetrics.VerticalDrag = QApplication::startDragDistance();
  FSystemMetrics.VerticalScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  FBorderStyle = TBorderStyle::bsSingle;
  ApplyBorderStyle();
  FDoubleClickTime = uint32_t(QApplication::doubleClickInterval());
  FLineNumbers.ResetCache = true;
  FMaxLength = 0;
  FToggleCase.Text.clear();
  FState.URIOpener = false;
  FState.ReadOnly = false;
  FMultiEdit.Position.Row = -1;
  FSimpleMode = false;
  FZoom.Divider = 0;
  FZoom.Percentage = 100;
  FZoom.Return = false;
  ResetCharacterCount();

  FCodeFolding = std::make_unique<TVellocCodeFolding>(this);
  FCodeFolding->OnChange = [this](TVellocCodeFoldingChanges AEvent) { CodeFoldingChanged(AEvent); };
  FCodeFoldings.AllRanges = std::make_unique<TVellocAllCodeFoldingRanges>();
  FCodeFoldings.AnyCollapsed = false;
  FCodeFoldings.DelayTimer = std::make_unique<TVellocTimer>(this);
  FCodeFoldings.DelayTimer->SetEnabled(false);
  FCodeFoldings.DelayTimer->SetInterval(int(FCodeFolding->DelayInterval()));
  FCodeFoldings.DelayTimer->SetOnTimer([this](QObject*) { ProtectEvent([this] { CodeFoldingDelayTimerTick(); }); });

  FColors = std::make_unique<TVellocColors>(this);
  FColors->SetInDesign(false);
  FColors->OnChange = [this](QObject* ASender) { ColorsChanged(ASender); };
  FMatchingPairs = std::make_unique<TVellocMatchingPairs>(this);
  FLineSpacing = 0;
  FSpecialChars = std::make_unique<TVellocSpecialChars>(this);
  FSpecialChars->SetOnChange([this](QObject* ASender) { SpecialCharsChanged(ASender); });
  FCaret = std::make_unique<TVellocCaret>(this);
  FCaret->SetOnChange([this](QObject* ASender) { CaretChanged(ASender); });

  AttachDocument(std::make_shared<TVellocDocument>());

  FState.UnknownChars = std::make_unique<TVellocUnknownChars>(this);
  FState.UnknownChars->OnChange = [this](QObject* ASender) { UnknownCharsChanged(ASender); };
  FFonts = std::make_unique<TVellocFonts>(this);
  for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
    FFonts->Font(TVellocFontId(LIndex))->OnChange = [this](QObject* ASender) { FontChanged(ASender); };
  FFontStyles = std::make_unique<TVellocFontStyles>();
  FPaintHelper = std::make_unique<TVellocPaintHelper>(TFontStyles(), FFonts->Text());
  FItalic.Bitmap = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  FItalic.Offset = 0;
  FParentColor = false;
  FParentFont = false;

  FUndo = std::make_unique<TVellocUndo>(this);

  FSelection = std::make_unique<TVellocSelection>(this);
  FSelection->SetOnChange([this](QObject* ASender) { SelectionChanged(ASender); });
  FRightMargin = std::make_unique<TVellocRightMargin>(this);
  FRightMargin->SetOnChange([this](QObject* ASender) { RightMarginChanged(ASender); });
  FRuler = std::make_unique<TVellocRuler>(this);
  FRuler->SetOnChange([this](QObject* ASender) { RulerChanged(ASender); });
  SetTabStop(true);
  FTabs = std::make_unique<TVellocTabs>(this);
  FTabs->SetOnChange([this](QObject* ASender) { TabsChanged(ASender); });
  FOvertypeMode = TVellocOvertypeMode::omInsert;

  FKeyboardHandler = std::make_unique<TVellocKeyboardHandler>();
  FKeyCommands = std::make_unique<TVellocKeyCommands>(this);
  SetDefaultKeyCommands();

  FState.WantReturns = true;
  FLineNumbers.TopLine = 1;
  FViewPosition = GetViewPosition(1, 1);
  FPosition.SelectionStart = GetPosition(1, 1);
  FPosition.SelectionEnd = GetPosition(1, 1);
  FOptions = TVellocOptions::FromRaw(CVellocDefaultOptions);
  FScrollHelper.HorizontalPosition = 0;
  FScrollHelper.LastHorizontalPosition = -1;
  FScrollHelper.LastVerticalPosition = -1;
  setAcceptDrops(FOptions.Contains(TVellocOption::eoDropFiles));

  FScrollHelper.Timer = std::make_unique<TVellocTimer>(this);
  FScrollHelper.Timer->SetEnabled(false);
  FScrollHelper.Timer->SetInterval(100);
  FScrollHelper.Timer->SetOnTimer([this](QObject*) { ProtectEvent([this] { ScrollTimerTick(); }); });
  FMouse.ScrollTimer = std::make_unique<TVellocTimer>(this);
  FMouse.ScrollTimer->SetEnabled(false);
  FMouse.ScrollTimer->SetInterval(100);
  FMouse.ScrollTimer->SetOnTimer([this](QObject*) { ProtectEvent([this] { MouseScrollTimerTick(); }); });

  FCompletionProposal = std::make_unique<TVellocCompletionProposal>(this);
  FCompletionProposalTimer = std::make_unique<TVellocTimer>(this);
  FCompletionProposalTimer->SetEnabled(false);
  FCompletionProposalTimer->SetInterval(FCompletionProposal->Trigger()->Interval());
  FCompletionProposalTimer->SetOnTimer([this](QObject*) { ProtectEvent([this] { CompletionProposalTimerTick(); }); });

  FSearch = std::make_unique<TVellocSearch>(this);
  FSearch->SetOnChange([this](TVellocSearchChanges AEvent) { SearchChanged(AEvent); });
  SetSearchEngine(FSearch->Engine());
  FReplace = std::make_unique<TVellocReplace>(this);
  FReplace->OnChange = [this](TVellocReplaceChanges AEvent) { ReplaceChanged(AEvent); };
  FScroll = std::make_unique<TVellocScroll>(this);
  FScroll->SetOnChange([this](QObject* ASender) { ScrollChanged(ASender); });
  UpdateScrollShadow();

  FMinimap = std::make_unique<TVellocMinimap>(this);
  FMinimap->SetOnChange([this](QObject* ASender) { MinimapChanged(ASender); });
  FActiveLine = std::make_unique<TVellocActiveLine>(this);
  FActiveLine->SetOnChange([this](QObject* ASender) { ActiveLineChanged(ASender); });
  FWordWrap = std::make_unique<TVellocWordWrap>(this);
  FWordWrap->SetOnChange([this](QObject* ASender) { WordWrapChanged(ASender); });
  FSyncEdit = std::make_unique<TVellocSyncEdit>(this);
  FSyncEdit->SetOnChange([this](QObject* ASender) { SyncEditChanged(ASender); });

  FLeftMargin = std::make_unique<TVellocLeftMargin>(this);
  FLeftMargin->SetOnChange([this](QObject* ASender) { LeftMarginChanged(ASender); });
  FLeftMarginCharWidth = FPaintHelper->CharWidth();
  FLeftMarginWidth = GetLeftMarginWidth();

  FHighlightLine = std::make_unique<TVellocHighlightLine>(this);
  FHighlighter = std::make_unique<TVellocHighlighter>(this);
  FHighlighter->SetLines(FLines);

  for (int LIndex = 0; LIndex < int(FMouse.ScrollCursors.size()); ++LIndex)
    FMouse.ScrollCursors[size_t(LIndex)] = WheelScrollCursor(LIndex);

  BindScrollBars();
  SizeOrFontChanged(true);
  TabsChanged(FTabs.get());
}

void TCustomVelloc::FreeOwnedObjects()
{
  VellocUnit::ReleaseRangesScanner(FLines, this, FHighlighter.get(), FDocument.use_count() > 1);
  // Unchain first: the owner's handlers go back on its store and lists, and
  // only this control's own document is let go; the document itself goes
  // with the last view that shows it.
  UnchainControls();
  if (FChainedEditor)
    RemoveChainedEditor();
  else
    UnhookEditorLines();
  if (FDocument)
    FDocument->RemoveWatcher(this);
  // The hint took its colours and font from those below.
  delete FCodeFoldings.HintForm.data();
  if (FLines)
    ClearCodeFolding();
  FCodeFoldingScanner.Reset();
  FCodeFolding.reset();
  FCodeFoldings.DelayTimer.reset();
  FColors.reset();
  FCodeFoldings.AllRanges.reset();
  FCodeFoldings.RangeFromLine.clear();
  FCodeFoldings.RangeToLine.clear();
  FCodeFoldings.TreeLine.clear();
  FFonts.reset();
  FFontStyles.reset();
  FHighlightLine.reset();
  if (FHighlighter)
    FHighlighter->SetLines(nullptr);
  FHighlighter.reset();
  FTheme.reset();
  // The list leaves the key chains it joined while they still exist.
  FreeCompletionProposalPopupWindow();
  FCompletionProposalTimer.reset();
  FHookedCommandHandlers.reset();
  FBookmarkList = nullptr;
  FMarkList = nullptr;
  FKeyCommands.reset();
  FKeyboardHandler.reset();
  FSelection.reset();
  FUndoList = nullptr;
  FRedoList = nullptr;
  FLeftMargin.reset();
  FMinimap.reset();
  FRuler.reset();
  FWordWrap.reset();
  FLines = nullptr;
  FDocument.reset();
  FScrollHelper.Shadow.Bitmap.reset();
  FMinimapHelper.BufferBitmap.reset();
  FMinimapHelper.Shadow.Bitmap.reset();
  FMinimapHelper.Indicator.Bitmap.reset();
  FActiveLine.reset();
  FRightMargin.reset();
  FScroll.reset();
  FSearch.reset();
  FReplace.reset();
  FTabs.reset();
  FUndo.reset();
  FSpecialChars.reset();
  FState.UnknownChars.reset();
  FCaret.reset();
  EndMultiEdit();
  FMatchingPairs.reset();
  FCompletionProposal.reset();
  FSyncEdit.reset();
  FItalic.Bitmap = QImage();
  FScrollHelper.Shadow.AlphaArray.clear();
  FScrollHelper.Shadow.AlphaByteArray.clear();
  FMinimapHelper.Shadow.AlphaArray.clear();
  FMinimapHelper.Shadow.AlphaByteArray.clear();
  FSearchEngine.reset();
  FWordWrapLine.ViewLength.clear();
  FWordWrapLine.Length.clear();
  FWordWrapLine.Width.clear();
  FPaintHelper.reset();
  FreeBookmarkImages();
  FScrollHelper.Timer.reset();
  FMouse.ScrollTimer.reset();
  FCaretHelper.BlinkTimer.reset();
}

// ---------------------------------------------------------------------------
// Platform side.

bool TCustomVelloc::HandleAllocated() const
{
  return testAttribute(Qt::WA_WState_Created) && !FDestroying;
}

QRect TCustomVelloc::ClientRect() const
{
  return viewport()->rect();
}

int32_t TCustomVelloc::ClientWidth() const
{
  return viewport()->width();
}

int32_t TCustomVelloc::ClientHeight() const
{
  return viewport()->height();
}

void TCustomVelloc::SetColor(TColor AValue)
{
  if (FColor == AValue)
    return;
  FColor = AValue;
  Invalidate();
}

void TCustomVelloc::SetCursor(TCursor AValue)
{
  FCursor = AValue;
  ApplyCursor();
}

void TCustomVelloc::ApplyCursor()
{
  viewport()->setCursor(QCursor(CursorToShape(FCursor)));
}

void TCustomVelloc::ApplyBorderStyle()
{
  if (FBorderStyle == TBorderStyle::bsSingle)
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else
    setFrameStyle(QFrame::NoFrame);
}

void TCustomVelloc::SetTabStop(bool AValue)
{
  FTabStop = AValue;
  setFocusPolicy(AValue ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomVelloc::Invalidate()
{
  // Inside a typing command the whole view is owed when it ends.
  if (FRepaint.Scope > 0)
    FRepaint.All = true;
  else if (!FDestroying)
    viewport()->update();
}

void TCustomVelloc::IncPaintLock()
{
  ++FPaintLock;
}

void TCustomVelloc::DecPaintLock()
{
  Assert(FPaintLock > 0);
  --FPaintLock;
  if (FPaintLock == 0)
  {
    UpdateScrollBars();
    if (FState.Flags.Contains(TVellocStateFlag::sfCaretChanged))
      UpdateCaret();
    // A typing command repaints what it marked when it ends; a paint the
    // lock held back drew nothing, so all of it is owed.
    if (std::exchange(FPaintPending, false) || FRepaint.Scope == 0)
      Invalidate();
  }
}

void TCustomVelloc::FreeBookmarkImages()
{
  FImagesBookmark.reset();
}

void TCustomVelloc::UpdateColors()
{
  if (!FColors || !FFonts)
    return;
  FColor = FColors->EditorBackground();
  FFonts->CodeFoldingHint()->SetColor(FColors->CodeFoldingHintText());
  FFonts->CompletionProposal()->SetColor(FColors->CompletionProposalForeground());
  FFonts->LineNumbers()->SetColor(FColors->LeftMarginLineNumbers());
  FFonts->Ruler()->SetColor(FColors->RulerNumbers());
  FFonts->Text()->SetColor(FColors->EditorForeground());
}

void TCustomVelloc::FillRect(const QRect& ARect)
{
  if (FCanvas)
    FCanvas->fillRect(ARect, FCanvas->background());
}

void TCustomVelloc::TrimTrailingSpaces()
{
  FLines->Trim(TVellocTrimStyle::tsRight, 0, FLines->Count() - 1);
  Invalidate();
}

void TCustomVelloc::DoTrimTrailingSpaces(int32_t ALine, bool AForceTrim)
{
  if (AForceTrim || FOptions.Contains(TVellocOption::eoTrimTrailingSpaces))
    FLines->DoTrimTrailingSpaces(ALine);
}

int32_t TCustomVelloc::GetHookedCommandHandlersCount() const
{
  return FHookedCommandHandlers ? int32_t(FHookedCommandHandlers->size()) : 0;
}

int32_t TCustomVelloc::FindHookedCommandEvent(const TVellocHookedCommandEvent& AHandler) const
{
  for (int32_t LIndex = GetHookedCommandHandlersCount() - 1; LIndex >= 0; --LIndex)
    if ((*FHookedCommandHandlers)[size_t(LIndex)]->Equals(AHandler))
      return LIndex;
  return -1;
}

void TCustomVelloc::SetSearchEngine(TVellocSearchEngine AEngine)
{
  using enum TVellocSearchEngine;
  if (FSearchEngine && FSearchEngine->Engine() == AEngine)
    return;
  FSearchEngine.reset();
  switch (AEngine)
  {
  case seNormal:
  case seExtended:
    FSearchEngine = std::make_unique<TVellocNormalSearch>(AEngine == seExtended, FLines->DefaultLineBreak());
    break;
  case seRegularExpression: FSearchEngine = std::make_unique<TVellocRegexSearch>(); break;
  case seWildcard: FSearchEngine = std::make_unique<TVellocWildcardSearch>(); break;
  }
  FSearchEngine->SetEngine(AEngine);
}

void TCustomVelloc::FillShadowBitmap(const QRect& ARect, QImage& ABitmap, const std::vector<float>& AAlphaArray,
                                     const std::vector<uint8_t>& AAlphaByteArray, TColor AColor)
{
  // Emptied and grown again in the shadow colour.
  const int LWidth = ABitmap.isNull() ? ARect.width() : ABitmap.width();
  ABitmap = QImage(qMax(LWidth, 0), qMax(ARect.height(), 0), QImage::Format_ARGB32_Premultiplied);
  if (ABitmap.isNull())
    return;
  ABitmap.fill(0);
  const QColor LColor = ColorToQColor(AColor);
  const int LColumns = qMin<int>(LWidth, int(qMin(AAlphaArray.size(), AAlphaByteArray.size())));
  for (int LRow = 0; LRow < ABitmap.height(); ++LRow)
  {
    auto* LPixels = reinterpret_cast<QRgb*>(ABitmap.scanLine(LRow));
    for (int LColumn = 0; LColumn < LColumns; ++LColumn)
    {
      const float LFactor = AAlphaArray[size_t(LColumn)];
      const int LAlpha = AAlphaByteArray[size_t(LColumn)];
      // A premultiplied channel above its alpha would brighten what lies below.
      auto LChannel = [&](int AValue) { return qMin(qRound(AValue * LFactor), LAlpha); };
      LPixels[LColumn] = qRgba(LChannel(LColor.red()), LChannel(LColor.green()), LChannel(LColor.blue()), LAlpha);
    }
  }
}

void TCustomVelloc::ResetCharacterCount()
{
  FCharacterCount.Calculate = true;
  FCharacterCount.Value = 0;
}

void TCustomVelloc::AddUndoDelete(const TVellocTextPosition& ACaretPosition,
                                  const TVellocTextPosition& ASelectionBeginPosition,
                                  const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                                  TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber)
{
  FollowCharacterCount({}, AChangeText);
  FUndoList->AddChange(TVellocChangeReason::crDelete, ACaretPosition, ASelectionBeginPosition, ASelectionEndPosition,
                       AChangeText, ASelectionMode, AChangeBlockNumber);
}

void TCustomVelloc::AddUndoInsert(const TVellocTextPosition& ACaretPosition,
                                  const TVellocTextPosition& ASelectionBeginPosition,
                                  const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                                  TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber)
{
  // The text only counts: undoing an insertion removes its span, and an
  // insertion item's text is what the insertion replaced (typing over).
  FollowCharacterCount(AChangeText);
  FUndoList->AddChange(TVellocChangeReason::crInsert, ACaretPosition, ASelectionBeginPosition, ASelectionEndPosition,
                       QString(), ASelectionMode, AChangeBlockNumber);
}

void TCustomVelloc::AddUndoPaste(const TVellocTextPosition& ACaretPosition,
                                 const TVellocTextPosition& ASelectionBeginPosition,
                                 const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                                 TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber)
{
  FollowCharacterCount(AChangeText);
  FUndoList->AddChange(TVellocChangeReason::crPaste, ACaretPosition, ASelectionBeginPosition, ASelectionEndPosition,
                       AChangeText, ASelectionMode, AChangeBlockNumber);
}

// ---------------------------------------------------------------------------
// Editor services.

void TCustomVelloc::ClearCodeFolding()
{
  // Called when the definition changes too: what was read by the old one goes.
  ++FTextGeneration;
  ResetMatchingTokens();
  if (!FLines || FLines->UpdateCount() > 0)
    return;
  if (FCodeFoldings.AllRanges)
    FCodeFoldings.AllRanges->ClearAll();
  // Lines that collapsed ranges hid show again.
  if (FLineNumbers.HiddenLines)
    FLineNumbers.ResetCache = true;
  FCodeFoldings.RangeFromLine.clear();
  FCodeFoldings.RangeToLine.clear();
  FCodeFoldings.TreeLine.clear();
  FCodeFoldings.Exists = false;
  FCodeFoldings.AnyCollapsed = false;
  FCodeFoldingFromCount = 0;
  FCodeFoldingScanner.Reset();
  FHighlightedFoldRange = nullptr;
}

void TCustomVelloc::ClearHighlightLine()
{
  if (FHighlightLine)
    FHighlightLine->DeleteHighlighterItems();
}

void TCustomVelloc::ClearMatchingPair()
{
  FMatchingPair.Current = TVellocMatchingTokenResult::trNotFound;
}

void TCustomVelloc::RescanHighlighterRanges()
{
  // Every range may change: what the lines' pair tokens were read as goes.
  ResetMatchingTokens();
  if (FHighlighter && FLines && FHighlighter->Loaded())
    FHighlighter->RescanRanges(*FLines);
  Invalidate();
}

bool TCustomVelloc::IsTextEmpty() const
{
  return !FLines || FLines->Count() == 0 || (FLines->Count() == 1 && FLines->GetTextLines(0).isEmpty());
}

bool TCustomVelloc::DoAdditionalKeywords(const QString& AHighlighterName, QStringList& AKeywords)
{
  if (!FEvents.OnAdditionalKeywords)
    return false;
  FEvents.OnAdditionalKeywords(this, AHighlighterName, AKeywords);
  return true;
}

void TCustomVelloc::MoveCaretToBeginning()
{
  FPosition.Text = GetBOFPosition();
  FPosition.SelectionStart = FPosition.Text;
  FPosition.SelectionEnd = FPosition.Text;
  FViewPosition = GetViewPosition(1, 1);
  UpdateCaret();
  Invalidate();
}

std::unique_ptr<QIODevice> TCustomVelloc::CreateHighlighterStream(const QString& AName)
{
  std::unique_ptr<QIODevice> LStream;
  if (FEvents.OnCreateHighlighterStream)
    FEvents.OnCreateHighlighterStream(this, AName, LStream);
  return LStream;
}

bool TCustomVelloc::ThemeOption(TVellocThemeOption AOption) const
{
  using enum TVellocThemeOption;
  switch (AOption)
  {
  case eoLoadColors: return FOptions.Contains(TVellocOption::eoLoadColors);
  case eoLoadFontNames: return FOptions.Contains(TVellocOption::eoLoadFontNames);
  case eoLoadFontSizes: return FOptions.Contains(TVellocOption::eoLoadFontSizes);
  case eoLoadFontStyles: return FOptions.Contains(TVellocOption::eoLoadFontStyles);
  }
  return true;
}

void TCustomVelloc::ClearMinimapBuffer()
{
  if (FMinimapHelper.BufferBitmap)
    FMinimapHelper.BufferBitmap->fill(Qt::transparent);
}

// ---------------------------------------------------------------------------
// Virtual operations.

bool TCustomVelloc::GetReadOnly() const
{
  return FState.ReadOnly;
}

void TCustomVelloc::SetReadOnly(bool AValue)
{
  if (FState.ReadOnly != AValue)
    FState.ReadOnly = AValue;
}

void TCustomVelloc::DoChange()
{
  FUndoList->SetChanged(false);
  FRedoList->SetChanged(false);
  if (FEvents.OnChange)
    FEvents.OnChange(this);
}

void TCustomVelloc::DoOnProcessCommand(TVellocCommand& ACommand, QChar& AChar, const TVellocCommandData& AData)
{
  if (ACommand >= TKeyCommands::UserFirst)
  {
    if (FEvents.OnProcessUserCommand)
      FEvents.OnProcessUserCommand(this, ACommand, AChar, AData);
  }
  else if (FEvents.OnProcessCommand)
    FEvents.OnProcessCommand(this, ACommand, AChar, AData);
  // The command as the handlers left it; a swallowed one and the recorder's
  // own record and playback commands are not part of the macro.
  if (FMacroRecorder && FMacroRecorder->State() == TVellocMacroState::msRecording && ACommand != TKeyCommands::None &&
      !FMacroRecorder->IsOwnCommand(ACommand))
    FMacroRecorder->AddEvent(ACommand, AChar, AData);
}

// ---------------------------------------------------------------------------
// Timers.

void TCustomVelloc::ScrollByTimerDelta()
{
  if (FScrollHelper.Delta.x() != 0)
    SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition + FScrollHelper.Delta.x());
  if (FScrollHelper.Delta.y() != 0)
  {
    // With Shift held each step is a page.
    const bool LShift = FLastMoveShift || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const int32_t LStep = FScrollHelper.Delta.y() * (LShift ? std::max(FLineNumbers.VisibleCount, 1) : 1);
    SetTopLine(FLineNumbers.TopLine + LStep);
  }
}

void TCustomVelloc::ScrollTimerTick()
{
  // No step, nothing to do (the timer runs only with one).
  if (FDestroying || !FLines || FScrollHelper.Delta == QPoint(0, 0))
    return;
  const QPoint P = FLast.MouseMovePoint;
  {
    IncPaintLock();
    const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
    const int32_t LRows = std::max(FLineNumbers.Count, 1);
    TVellocViewPosition V = PixelsToViewPosition(P.x(), P.y());
    V.Row = std::clamp(V.Row, 1, LRows);
    if (P.y() >= ClientHeight())
    {
      // Below the view: the end of the row's own line, through the row map.
      const int32_t LLine = GetViewTextLineNumber(V.Row) - 1;
      if (LLine >= 0 && LLine < FLines->Count())
        V = TextToViewPosition(GetPosition(FLines->StringLength(LLine) + 1, LLine));
    }
    ScrollByTimerDelta();
    if (FScrollHelper.Delta.y() != 0)
      V.Row = std::clamp(FScrollHelper.Delta.y() < 0 ? FLineNumbers.TopLine
                                                     : FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1,
                         1, LRows);
    if (!FMouse.IsScrolling)
    {
      const TVellocTextPosition T = ViewToTextPosition(V);
      if (T != TextPosition())
      {
        SetTextPosition(T);
        if (IsMouseCaptured())
          SetSelectionEndPosition(T);
      }
    }
  }
  ComputeScrollDelta(P);
}

void TCustomVelloc::MouseScrollTimerTick()
{
  if (FDestroying || !FLines || FScrollHelper.Delta == QPoint(0, 0))
    return;
  {
    IncPaintLock();
    const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
    ScrollByTimerDelta();
  }
  ComputeScrollDelta(FLast.MouseMovePoint);
}

// ---------------------------------------------------------------------------
// Change handlers of the owned objects.

void TCustomVelloc::ColorsChanged(QObject*)
{
  if (FDestroying)
    return;
  UpdateColors();
  Invalidate();
}

void TCustomVelloc::SpecialCharsChanged(QObject*)
{
  Invalidate();
}

void TCustomVelloc::CaretChanged(QObject*)
{
  if (FDestroying)
    return;
  EndMultiEdit();
  // A new style or offset gives the caret a new shape.
  if (FCaretHelper.Created)
    ResetCaret();
  Invalidate();
}

void TCustomVelloc::EndMultiEdit()
{
  FMultiEdit.Timer.reset();
  FMultiEdit.Carets.reset();
  FMultiEdit.Draw = false;
}

void TCustomVelloc::LinesBeforeSetText(QObject*)
{
  ClearCodeFolding();
}

void TCustomVelloc::LinesAfterSetText(QObject*)
{
  InitCodeFolding();
}

void TCustomVelloc::LinesChanging(QObject*)
{
  FState.Flags.Include(TVellocStateFlag::sfLinesChanging);
}

void TCustomVelloc::LinesChanged(QObject*)
{
  if (FDestroying)
    return;
  FState.Flags.Exclude(TVellocStateFlag::sfLinesChanging);
  // Each insertion, deletion and change is followed as it comes (the store
  // tells of an insertion after its update ends); a store that changed its
  // line count without telling is laid out anew by the row map itself.
  ScheduleScrollBarUpdate();
  // A typing command's changes marked their rows as they came.
  if (FRepaint.Scope == 0)
    Invalidate();
}

// The store is cleared only when its whole text is replaced (set or loaded):
// nothing of the old document may stay behind, least of all a caret on a line
// that no longer exists or an undo history of another text.
void TCustomVelloc::LinesCleared(QObject*)
{
  MoveCaretToBeginning();
  ClearCodeFolding();
  // Also inside an update: the stored scan states belong to the old text.
  FCodeFoldingScanner.Reset();
  ++FTextGeneration;
  ClearMatchingPair();
  ResetMatchingTokens();
  FSearch->ClearItems();
  ClearBookmarks();
  FMarkList->Clear();
  FUndoList->Clear();
  FRedoList->Clear();
  FLayoutCache->Clear();
  FLineNumbers.ResetCache = true;
  SetModified(false);
  ScheduleScrollBarUpdate();
  Invalidate();
}

int32_t TCustomVelloc::RescanChangedHighlighterRanges(int32_t AIndex, int32_t ACount)
{
  // Only as far as the change reaches: typing into a long document scans a
  // few lines, not the whole text.
  if (!FHighlighter || !FHighlighter->Loaded() || FHighlighter->Loading())
    return AIndex + ACount - 1;
  // Wrapped rows are cut from every line's layout, which reads its range.
  if (ACount <= VellocUnit::CDeferRangesAfter || (FWordWrap && FWordWrap->Active()))
    return std::max(FHighlighter->RescanChangedRanges(*FLines, AIndex, ACount), AIndex + ACount - 1);
  // Many new lines: those past the first screens are scanned when they are
  // first read (painted, searched, asked for), each from the line before.
  FLines->SetRangesScanner(this,
                           [this](int32_t ALine)
                           {
                             if (FHighlighter && FHighlighter->Loaded() && !FHighlighter->Loading())
                               FHighlighter->ScanDeferredRanges(*FLines, ALine + VellocUnit::CDeferredRangesStep);
                             else
                               FLines->SetRangesScannedTo(TVellocLines::CAllRangesScanned);
                           });
  return std::max(FHighlighter->RescanChangedRanges(*FLines, AIndex, ACount, AIndex + VellocUnit::CDeferRangesAfter),
                  AIndex + ACount - 1);
}

void TCustomVelloc::LinesDeleted(QObject*, int32_t AIndex, int32_t ACount)
{
  if (FDestroying)
    return;
  FLayoutCache->LinesDeleted(AIndex, ACount);
  const int32_t LLast = FDocument->ShareChangedExtent(RescanChangedHighlighterRanges(AIndex, 0));
  FLayoutCache->LinesChanged(AIndex, LLast);
  RowMapLinesDeleted(AIndex, ACount);
  RowMapLinesChanged(AIndex, LLast);
  CodeFoldingLinesRemoved(AIndex, ACount);
  if (FOptions.Contains(TVellocOption::eoSpellCheck))
    UpdateSpellCheckItems(AIndex, -ACount, LLast);
  SearchItemsLinesChanged(AIndex, -ACount, LLast);
  MatchingTokenLinesChanged(AIndex, -ACount, LLast);
  if (FEvents.OnLinesDeleted)
    FEvents.OnLinesDeleted(this, AIndex, ACount);
  ScheduleScrollBarUpdate();
  // The lines below moved up: from the line before the gap down.
  InvalidateChangedLines(std::max(AIndex - 1, 0), LLast, true);
}

void TCustomVelloc::LinesInserted(QObject*, int32_t AIndex, int32_t ACount)
{
  if (FDestroying)
    return;
  FLayoutCache->LinesInserted(AIndex, ACount);
  const int32_t LLast = FDocument->ShareChangedExtent(RescanChangedHighlighterRanges(AIndex, ACount));
  FLayoutCache->LinesChanged(AIndex + ACount, LLast);
  RowMapLinesInserted(AIndex, ACount);
  RowMapLinesChanged(AIndex + ACount, LLast);
  CodeFoldingLinesInserted(AIndex, ACount);
  // New lines may need the highlighter's preparation run again.
  if (FHighlighter && FHighlighter->BeforePrepare && !FLines->Streaming())
    FHighlighter->SetOption(TVellocHighlighterOption::hoExecuteBeforePrepare, true);
  if (FOptions.Contains(TVellocOption::eoSpellCheck))
    UpdateSpellCheckItems(AIndex, ACount, LLast);
  SearchItemsLinesChanged(AIndex, ACount, LLast);
  MatchingTokenLinesChanged(AIndex, ACount, LLast);
  if (FEvents.OnLinesInserted)
    FEvents.OnLinesInserted(this, AIndex, ACount);
  ScheduleScrollBarUpdate();
  InvalidateChangedLines(AIndex, LLast, true);
}

void TCustomVelloc::LinesPutted(QObject*, int32_t AIndex, int32_t ACount)
{
  if (FDestroying)
    return;
  const int32_t LLast = FDocument->ShareChangedExtent(RescanChangedHighlighterRanges(AIndex, ACount));
  FLayoutCache->LinesChanged(AIndex, LLast);
  const int32_t LRowsBefore = FLineNumbers.Count;
  RowMapLinesChanged(AIndex, LLast);
  CodeFoldingLinesChanged(AIndex, ACount);
  if (FHighlighter && FHighlighter->BeforePrepare)
    FHighlighter->SetOption(TVellocHighlighterOption::hoExecuteBeforePrepare, true);
  if (FOptions.Contains(TVellocOption::eoSpellCheck))
    UpdateSpellCheckItems(AIndex, 0, LLast);
  SearchItemsLinesChanged(AIndex, 0, LLast);
  MatchingTokenLinesChanged(AIndex, 0, LLast);
  if (FEvents.OnLinesPutted)
    FEvents.OnLinesPutted(this, AIndex, ACount);
  ScheduleScrollBarUpdate();
  // Ranges that changed past the edited lines (a comment opened) repaint the
  // view; lines that wrap into more or fewer rows move the rows below.
  if (LLast > AIndex + ACount - 1)
    Invalidate();
  else
    InvalidateChangedLines(AIndex, LLast, FLineNumbers.Count != LRowsBefore);
}

void TCustomVelloc::ScheduleScrollBarUpdate()
{
  // Many store changes in a row update the bars once, from the event loop.
  if (FScrollBarUpdateQueued || FDestroying)
    return;
  FScrollBarUpdateQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        FScrollBarUpdateQueued = false;
        ProtectEvent(
            [this]
            {
              // More lines may need more digits in the margin.
              const int32_t LWidth = FLeftMarginWidth;
              DoLeftMarginAutoSize();
              if (LWidth != FLeftMarginWidth)
              {
                SizeOrFontChanged(false);
                // The text moved sideways with the margin.
                Invalidate();
              }
              UpdateScrollBars();
            });
      },
      Qt::QueuedConnection);
}

void TCustomVelloc::FontChanged(QObject*)
{
  // The caret's cell follows the text font.
  if (!FDestroying && FCaretHelper.Created)
    ResetCaret();
  Invalidate();
}

void TCustomVelloc::SelectionChanged(QObject*)
{
  Invalidate();
}

void TCustomVelloc::RightMarginChanged(QObject*)
{
  if (FDestroying)
    return;
  if (FWordWrap && FWordWrap->Active() && FWordWrap->Width() == TVellocWordWrapWidth::wwwRightMargin)
  {
    // The rows change under the caret: it keeps its character. A map still
    // to be built would be laid out at the new margin already: the caret as
    // last known then.
    const TVellocTextPosition LCaret = FLineNumbers.ResetCache ? FPosition.Text : ViewToTextPosition(FViewPosition);
    FLineNumbers.ResetCache = true;
    FViewPosition = TextToViewPosition(LCaret);
    UpdateScrollBars();
  }
  Invalidate();
}

void TCustomVelloc::RulerChanged(QObject*)
{
  if (FDestroying)
    return;
  if (FDocument->File().Loaded)
    SizeOrFontChanged(false);
  Invalidate();
}

void TCustomVelloc::ScrollChanged(QObject*)
{
  if (FDestroying)
    return;
  UpdateScrollShadow();
  FScrollHelper.LastHorizontalPosition = -1;
  FScrollHelper.LastVerticalPosition = -1;
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::UpdateScrollShadow()
{
  if (FScroll && FScroll->Shadow()->Visible())
    BuildShadow(FScrollHelper.Shadow, *FScroll->Shadow(), false);
  else
    FScrollHelper.Shadow.Bitmap.reset();
}

void TCustomVelloc::MinimapChanged(QObject*)
{
  if (FDestroying)
    return;
  if (FMinimap->Visible())
  {
    if (!FMinimapHelper.BufferBitmap)
      FMinimapHelper.BufferBitmap = std::make_unique<QImage>();
    ClearMinimapBuffer();
    if (FMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioUseBlending) &&
        !FMinimapHelper.Indicator.Bitmap)
      FMinimapHelper.Indicator.Bitmap = std::make_unique<QImage>();
    if (FMinimap->Shadow()->Visible())
      BuildShadow(FMinimapHelper.Shadow, *FMinimap->Shadow(), true);
  }
  else if (!FreeMinimapBitmaps())
    return;
  // A minimap on the left is part of the margin.
  FLeftMarginWidth = GetLeftMarginWidth();
  SizeOrFontChanged(true);
  Invalidate();
}

void TCustomVelloc::ActiveLineChanged(QObject*)
{
  Invalidate();
}

void TCustomVelloc::LeftMarginChanged(QObject*)
{
  if (FDestroying || FLeftMarginAutoSizing || (FHighlighter && FHighlighter->Loading()))
    return;
  DoLeftMarginAutoSize();
  const int32_t LWidth = GetLeftMarginWidth();
  if (LWidth != FLeftMarginWidth)
    FLeftMarginWidth = LWidth;
  // The text area follows the margin, the row map too when wrapping.
  SizeOrFontChanged(false);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Events from Qt. Nothing thrown may leave them.

bool TCustomVelloc::event(QEvent* AEvent)
{
  // While the completion list exists its keys reach it first: no shortcut of
  // the window and no focus move takes them away.
  if (FCompletionProposalPopupWindow &&
      (AEvent->type() == QEvent::ShortcutOverride || AEvent->type() == QEvent::KeyPress))
  {
    auto* LKeyEvent = static_cast<QKeyEvent*>(AEvent);
    switch (LKeyEvent->key())
    {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (AEvent->type() == QEvent::ShortcutOverride)
        AEvent->accept();
      else
        keyPressEvent(LKeyEvent);
      return true;
    default: break;
    }
  }
  bool LResult = false;
  ProtectEvent([&] { LResult = QAbstractScrollArea::event(AEvent); });
  return LResult;
}

bool TCustomVelloc::viewportEvent(QEvent* AEvent)
{
  bool LResult = false;
  ProtectEvent(
      [&]
      {
        // The mouse left the text: no folding hint stays behind.
        if (AEvent->type() == QEvent::Leave)
          FreeCodeFoldingHintForm();
        LResult = QAbstractScrollArea::viewportEvent(AEvent);
      });
  return LResult;
}

void TCustomVelloc::paintEvent(QPaintEvent* AEvent)
{
  // The view is drawn into a buffer that keeps the last frame, so that what
  // a paint leaves out (the loading bar alone, a locked paint) shows the
  // frame before, as on a window that keeps its pixels.
  const qreal LRatio = viewport()->devicePixelRatioF();
  const QSize LSize = viewport()->size() * LRatio;
  if (FPaintBuffer.size() != LSize)
  {
    QImage LBuffer(LSize, QImage::Format_ARGB32_Premultiplied);
    LBuffer.setDevicePixelRatio(LRatio);
    LBuffer.fill(ColorToQColor(FColor));
    if (!FPaintBuffer.isNull())
    {
      QPainter LCopy(&LBuffer);
      LCopy.drawImage(0, 0, FPaintBuffer);
    }
    FPaintBuffer = std::move(LBuffer);
  }
  if (FPaintLock > 0 || (FHighlighter && FHighlighter->Loading()))
    FPaintPending = true;
  else
  {
    QPainter LBufferPainter(&FPaintBuffer);
    // Only the region asked for changes: a blink redraws the caret's cell,
    // the rest of the buffer keeps its pixels.
    if (AEvent && AEvent->region() != QRegion(viewport()->rect()))
      LBufferPainter.setClipRegion(AEvent->region());
    FCanvas = &LBufferPainter;
    ProtectEvent(
        [&]
        {
          Paint();
          PaintImePreedit(LBufferPainter);
        });
    FCanvas = nullptr;
  }
  QPainter LPainter(viewport());
  LPainter.drawImage(0, 0, FPaintBuffer);
}

void TCustomVelloc::resizeEvent(QResizeEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::resizeEvent(AEvent);
        SizeOrFontChanged(false);
        Invalidate();
      });
}

void TCustomVelloc::showEvent(QShowEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::showEvent(AEvent);
        SizeOrFontChanged(true);
      });
}

void TCustomVelloc::scrollContentsBy(int, int)
{
  // The view is painted from TopLine and the scroll position; the margins
  // must never move with the pixels.
  Invalidate();
}

void TCustomVelloc::keyPressEvent(QKeyEvent* AEvent)
{
  // Without WantReturns, Enter goes on to the dialog's default button.
  if (!WantReturns() && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter))
  {
    AEvent->ignore();
    return;
  }
  ProtectEvent(
      [&]
      {
        uint16_t LKey = 0;
        TShiftState LShift;
        FKeyDownText = AEvent->text();
        const auto LKeyDone = qScopeGuard([this] { FKeyDownText.clear(); });
        if (KeyEventToKeyStroke(*AEvent, LKey, LShift))
        {
          // Held keys, for the ghost caret's test of Ctrl commands.
          FHeldKeys.insert(LKey);
          KeyDown(LKey, LShift);
        }
        // The characters of the key follow its key-down. Delete types none,
        // nor does a key with Ctrl and without Alt (whatever text() holds),
        // nor Alt+Backspace.
        const Qt::KeyboardModifiers LModifiers = AEvent->modifiers();
        const bool LCtrlOnly = LModifiers.testFlag(Qt::ControlModifier) && !LModifiers.testFlag(Qt::AltModifier);
        const bool LAltBackspace = LModifiers.testFlag(Qt::AltModifier) && AEvent->key() == Qt::Key_Backspace;
        QString LChars;
        if (!LCtrlOnly && !LAltBackspace)
          for (const QChar C : FKeyDownText)
            if (C.unicode() != 0x7F)
              LChars += C;
        if (LChars.isEmpty())
          FState.Flags.Exclude(TVellocStateFlag::sfIgnoreNextChar);
        for (const QChar C : std::as_const(LChars))
          DoKeyPressW(C);
        AEvent->accept();
      });
}

void TCustomVelloc::keyReleaseEvent(QKeyEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        uint16_t LKey = 0;
        TShiftState LShift;
        if (KeyEventToKeyStroke(*AEvent, LKey, LShift))
        {
          if (!AEvent->isAutoRepeat())
            FHeldKeys.remove(LKey);
          KeyUp(LKey, LShift);
        }
        AEvent->accept();
      });
}

void TCustomVelloc::focusInEvent(QFocusEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::focusInEvent(AEvent);
        // A caret moved while the focus was elsewhere is placed now.
        ResetCaret();
        if (FEvents.OnEnter)
          FEvents.OnEnter(this);
        Invalidate();
      });
}

void TCustomVelloc::focusOutEvent(QFocusEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::focusOutEvent(AEvent);
        // The press that held the mouse is over; no auto-scroll outlives it.
        FMouseCaptured = false;
        FScrollHelper.Timer->SetEnabled(false);
        FHeldKeys.clear();
        FMultiEdit.Position.Row = -1;
        if (!hasFocus() && !FCaretHelper.ShowAlways)
        {
          HideCaretIfShown();
          FCaretHelper.Created = false;
        }
        // A context menu takes the focus only for a moment.
        if (AEvent->reason() != Qt::PopupFocusReason)
          FreeCompletionProposalPopupWindow();
        if (FEvents.OnExit)
          FEvents.OnExit(this);
        Invalidate();
      });
}

// ---- The document ----

void TCustomVelloc::AttachDocument(std::shared_ptr<TVellocDocument> ADocument)
{
  FDocument = std::move(ADocument);
  FLines = FDocument->Lines();
  FUndoList = FDocument->UndoList();
  FRedoList = FDocument->RedoList();
  FBookmarkList = FDocument->Bookmarks();
  FMarkList = FDocument->Marks();
  FDocument->AddWatcher(this);
  if (FHighlighter)
    FHighlighter->SetLines(FLines);
}

void TCustomVelloc::DetachDocument()
{
  VellocUnit::ReleaseRangesScanner(FLines, this, FHighlighter.get(), FDocument.use_count() > 1);
  if (FDocument)
    FDocument->RemoveWatcher(this);
  FLines = nullptr;
  FUndoList = nullptr;
  FRedoList = nullptr;
  FBookmarkList = nullptr;
  FMarkList = nullptr;
}

void TCustomVelloc::SetDocument(std::shared_ptr<TVellocDocument> ADocument)
{
  if (!ADocument)
    ADocument = std::make_shared<TVellocDocument>();
  if (ADocument == FDocument)
    return;
  if (FChainedEditor)
    RemoveChainedEditor();
  else
    UnhookEditorLines();
  if (ADocument != FDocument)
    SwitchDocument(std::move(ADocument));
}

void TCustomVelloc::SwitchDocument(std::shared_ptr<TVellocDocument> ADocument)
{
  // Folding ranges, matches and extra carets belong to the old text.
  ClearMatchingPair();
  ClearCodeFolding();
  EndMultiEdit();
  DetachDocument();
  AttachDocument(std::move(ADocument));
  MoveCaretToBeginning();
  FLineNumbers.ResetCache = true;
  if (FHighlighter->Loaded() && !FHighlighter->Loading())
    RescanHighlighterRanges();
  InitCodeFolding();
  SizeOrFontChanged(false);
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::DocumentLinesInserted(int32_t AIndex, int32_t ACount)
{
  if (HearsLinesByRelay())
    return;
  LinesInserted(nullptr, AIndex, ACount);
  FollowOtherViewEdit(AIndex, ACount, true);
}

void TCustomVelloc::DocumentLinesDeleted(int32_t AIndex, int32_t ACount)
{
  if (HearsLinesByRelay())
    return;
  LinesDeleted(nullptr, AIndex, ACount);
  FollowOtherViewEdit(AIndex, ACount, false);
}

// Another view changed the lines: this view's caret and selection stay on
// their text. A store changed directly moves no caret of a single view.
void TCustomVelloc::FollowOtherViewEdit(int32_t AIndex, int32_t ACount, bool AInserted)
{
  const QObject* LEditor = FDocument->EditingView();
  if (FDestroying || LEditor == this || (!LEditor && FDocument->WatcherCount() < 2))
    return;
  const int32_t LLastLine = std::max(FLines->Count() - 1, 0);
  const auto LFollow = [&](TVellocTextPosition& APosition)
  {
    if (LEditor && AInserted && APosition.Line >= AIndex)
      APosition.Line += ACount;
    else if (LEditor && !AInserted && APosition.Line >= AIndex + ACount)
      APosition.Line -= ACount;
    else if (LEditor && !AInserted && APosition.Line >= AIndex)
      APosition = GetPosition(1, AIndex);
    APosition.Line = std::clamp(APosition.Line, 0, LLastLine);
  };
  TVellocTextPosition LCaret = ViewToTextPosition(FViewPosition);
  LFollow(LCaret);
  LFollow(FPosition.SelectionStart);
  LFollow(FPosition.SelectionEnd);
  FPosition.Text = LCaret;
  FViewPosition = TextToViewPosition(LCaret);
}

void TCustomVelloc::DocumentLinesChanged(int32_t AIndex, int32_t ACount)
{
  if (HearsLinesByRelay())
    return;
  LinesPutted(nullptr, AIndex, ACount);
}

void TCustomVelloc::DocumentModified(bool AModified)
{
  if (FDestroying)
    return;
  if (!AModified)
    Invalidate();
  else if (FEvents.OnModified)
    FEvents.OnModified(this);
}

void TCustomVelloc::DocumentLoaded()
{
  // The view that read the text has laid itself out already.
  if (FDestroying || FReadingDocument)
    return;
  FLineNumbers.ResetCache = true;
  if (parentWidget())
    InitCodeFolding();
  ScheduleScrollBarUpdate();
  Invalidate();
}

void TCustomVelloc::DocumentChanging()
{
  if (HearsLinesByRelay())
    return;
  LinesChanging(nullptr);
}

void TCustomVelloc::DocumentChanged()
{
  if (HearsLinesByRelay())
    return;
  LinesChanged(nullptr);
}

void TCustomVelloc::DocumentCleared()
{
  if (HearsLinesByRelay())
    return;
  LinesCleared(nullptr);
}

void TCustomVelloc::DocumentBeforeSetText()
{
  LinesBeforeSetText(nullptr);
}

void TCustomVelloc::DocumentAfterSetText()
{
  LinesAfterSetText(nullptr);
}

void TCustomVelloc::DocumentProgress()
{
  if (!FDestroying)
    viewport()->repaint();
}

void TCustomVelloc::DocumentMarksChanged()
{
  MarkListChanged(nullptr);
}

TVellocMacroRecorder* TCustomVelloc::MacroRecorder() const
{
  return FMacroRecorder.data();
}

void TCustomVelloc::SetMacroRecorder(TVellocMacroRecorder* AValue)
{
  FMacroRecorder = AValue;
}

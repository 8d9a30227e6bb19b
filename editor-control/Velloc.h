#pragma once

#include "Color.h"
#include "Cursor.h"
#include "Exception.h"
#include "HintWindow.h"
#include "Keyboard.h"
#include "Set.h"
#include "Velloc.CodeFolding.Ranges.h"
#include "Velloc.CodeFoldingScan.h"
#include "Velloc.Document.h"
#include "Velloc.EditorServices.h"
#include "Velloc.Highlighter.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.KeyboardHandler.h"
#include "Velloc.LineLayout.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.PaintHelper.h"
#include "Velloc.Search.Base.h"
#include "Velloc.Types.h"
#include "Velloc.Undo.List.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The option objects are held by pointer; their headers stay out of here so
// that changing one rebuilds only the files that use it.
class TVellocActiveLine;
class TVellocCaret;
class TVellocCodeFolding;
class TVellocCompletionProposal;
class TVellocHighlightLine;
class TVellocLeftMargin;
class TVellocMatchingPairs;
class TVellocMinimap;
class TVellocReplace;
class TVellocRightMargin;
class TVellocRuler;
class TVellocScroll;
class TVellocSearch;
class TVellocSelection;
class TVellocSpecialChars;
class TVellocSyncEdit;
class TVellocTabs;
class TVellocWordWrap;
class TVellocUnknownChars;
class TVellocColors;
class TVellocFonts;
class TVellocFontStyles;
class TVellocUndo;
class TVellocShadow;
enum class TVellocCodeFoldingChanges : uint8_t;
enum class TVellocSearchChanges : uint8_t;
enum class TVellocResultPosition : uint8_t;

class QDropEvent;
class QMenu;
class QWheelEvent;
class QIODevice;
class QMimeData;
class QPainter;
class QScrollBar;
class TVellocCodeFoldingHintForm;
class TVellocCompletionProposalPopupWindow;
class TVellocCompletionProposalSnippetItem;
class TVellocEncoding;
class TVellocHighlighterAttribute;
class TVellocInternalImage;
class TVellocMacroRecorder;
class TVellocSpellCheck;

// The 16 editor options; stored in 16 bits.
enum class TVellocOption : uint8_t
{
  eoAddHTMLCodeToClipboard,
  eoAutoIndent,
  eoDragDropEditing,
  eoDropFiles,
  eoLoadColors,
  eoLoadFontNames,
  eoLoadFontSizes,
  eoLoadFontStyles,
  eoShowControlCharacters,
  eoShowLineNumbersInHTMLExport,
  eoShowNonBreakingSpaceAsSpace,
  eoShowNullCharacters,
  eoSpellCheck,
  eoShowZeroWidthSpaces,
  eoTrimTrailingSpaces,
  eoTrailingLineBreak
};
using TVellocOptions = TSet<TVellocOption, uint16_t>;
constexpr uint16_t CVellocDefaultOptions = 2550;

// The control's transient state flags.
enum class TVellocStateFlag : uint8_t
{
  sfCaretChanged,
  sfLinesChanging,
  sfIgnoreNextChar,
  sfCaretVisible,
  sfDblClicked,
  sfWaitForDragging,
  sfCodeFoldingCollapseMarkClicked,
  sfInSelection,
  sfDragging
};
using TVellocStateFlags = TSet<TVellocStateFlag, uint16_t>;

enum class TVellocOvertypeMode : uint8_t
{
  omInsert,
  omOverwrite
};
enum class TBorderStyle : uint8_t
{
  bsNone,
  bsSingle
};
enum class TScrollBarKind : uint8_t
{
  sbHorizontal,
  sbVertical
};
// What a scroll bar asks for; for the horizontal bar "up" is left and "top"
// is the left end.
enum class TScrollCode : uint8_t
{
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scThumbPosition,
  scThumbTrack,
  scTop,
  scBottom,
  scEndScroll
};
enum class TVellocUnderline : uint8_t
{
  ulNone,
  ulDoubleUnderline,
  ulUnderline,
  ulWaveLine,
  ulWavyZigzag
};
enum class TVellocReplaceAction : uint8_t
{
  raCancel,
  raSkip,
  raReplace,
  raReplaceAll
};

// Results of the matching-token lookup.
enum class TVellocMatchingTokenResult : uint8_t
{
  trCloseAndOpenTokenFound,
  trCloseTokenFound,
  trNotFound,
  trOpenTokenFound,
  trOpenAndCloseTokenFound
};

struct TVellocMatchingPairMatch
{
  QString CloseToken;
  TVellocTextPosition CloseTokenPos;
  QString OpenToken;
  TVellocTextPosition OpenTokenPos;
  TVellocHighlighterAttribute* TokenAttribute = nullptr;
};

struct TVellocReplaceTextParams
{
  bool AddLineBreak = false;
  bool Backwards = false;
  int32_t Char = 0;
  bool DeleteLine = false;
  int32_t Line = 0;
  bool Prompt = false;
  bool ReplaceAll = false;
  QString ReplaceText;
  TVellocReplaceTextAction ReplaceTextAction = TVellocReplaceTextAction::rtaReplace;
  QString SearchText;
};

struct TCompletionProposalOptions
{
  bool AddHighlighterKeywords = false;
  bool AddSnippets = false;
  bool CodeInsight = false;
  bool ParseItemsFromText = false;
  bool ShowDescription = false;
  bool SortByDescription = false;
  bool SortByKeyword = false;
  bool Triggered = false;
};

struct TCompletionProposalParams
{
  TVellocCompletionProposalItems* Items = nullptr;
  QString LastWord;
  TCompletionProposalOptions Options;
  QString PreviousCharAtCursor;
};

using TVellocAdditionalKeywordsEvent =
    std::function<void(QObject* ASender, const QString& AHighlighterName, QStringList& AKeywords)>;
using TVellocBookmarkPlacedEvent = std::function<void(QObject* ASender, int32_t AIndex, int32_t AImageIndex,
                                                      const TVellocTextPosition& ATextPosition)>;
using TVellocLoadFromStreamEvent =
    std::function<void(QObject* ASender, QIODevice* AStream, TVellocEncoding* AEncoding)>;
using TVellocBookmarkDeletedEvent = std::function<void(QObject* ASender, TVellocMark* ABookmark)>;
using TVellocLinePaintEvent = std::function<void(QObject* ASender, QPainter* ACanvas, const QRect& ARect,
                                                 int32_t ALineNumber, bool AIsMinimapLine)>;
using TVellocMarkPanelPaintEvent =
    std::function<void(QObject* ASender, QPainter* ACanvas, const QRect& ARect, int32_t AFirstLine, int32_t ALastLine)>;
using TVellocSaveToFileEvent =
    std::function<void(QObject* ASender, const QString& AFileName, TVellocEncoding*& AEncoding, bool& ACancel)>;
using TVellocCaretChangedEvent = std::function<void(QObject* ASender, int32_t X, int32_t Y, int32_t AOffset)>;
using TVellocChangeScaleEvent =
    std::function<void(QObject* ASender, int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange)>;
using TOnCompletionProposalExecute = std::function<void(QObject* ASender, TCompletionProposalParams& AParams)>;
using TVellocCreateHighlighterStreamEvent =
    std::function<void(QObject* ASender, const QString& AName, std::unique_ptr<QIODevice>& AStream)>;
using TVellocCustomLineColorsEvent =
    std::function<void(QObject* ASender, int32_t ALine, bool& AUseColors, TColor& AForeground, TColor& ABackground)>;
using TVellocCustomTokenAttributeEvent = std::function<void(
    QObject* ASender, const QString& AText, int32_t ALine, int32_t AChar, TColor& AForeground, TColor& ABackground,
    TFontStyles& AStyles, TVellocUnderline& AUnderline, TColor& AUnderlineColor)>;
using TVellocDropFilesEvent = std::function<void(QObject* ASender, const QPoint& APos, const QStringList& AFiles)>;
enum class TDragState : uint8_t
{
  dsDragEnter,
  dsDragLeave,
  dsDragMove
};
// ASource is the dragged control, or null for data from elsewhere.
using TDragDropEvent = std::function<void(QObject* ASender, QObject* ASource, int32_t X, int32_t Y)>;
using TDragOverEvent =
    std::function<void(QObject* ASender, QObject* ASource, int32_t X, int32_t Y, TDragState AState, bool& AAccept)>;
using TLeftMarginClickEvent = std::function<void(QObject* ASender, TMouseButton AButton, int32_t X, int32_t Y,
                                                 int32_t ALine, TVellocMark* AMark)>;
using TVellocLinkClickEvent = std::function<void(QObject* ASender, const QString& AURI)>;
using TVellocMarkPanelLinePaintEvent =
    std::function<void(QObject* ASender, QPainter* ACanvas, const QRect& ARect, int32_t ALineNumber)>;
using TVellocPaintEvent = std::function<void(QObject* ASender, QPainter* ACanvas)>;
using TVellocReplaceSearchCountEvent = std::function<void(QObject* ASender, int32_t ACount, int32_t APageIndex)>;
using TVellocReplaceTextEvent =
    std::function<void(QObject* ASender, const TVellocReplaceTextParams& AParams, TVellocReplaceAction& AAction)>;
using TVellocScrollEvent = std::function<void(QObject* ASender, TScrollBarKind AScrollBar)>;

// The control's own input events, run before its handler chains and its own
// behaviour: a key set to 0 by OnKeyDown is not processed further.
using TKeyEvent = std::function<void(QObject* ASender, uint16_t& AKey, TShiftState AShift)>;
using TMouseEvent =
    std::function<void(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(QObject* ASender, TShiftState AShift, int32_t X, int32_t Y)>;

// The hint window that every editor of the process shares (scroll, ruler and
// right-margin hints).
THintWindow* GetHintWindow();

// What the control raises of its own, such as a replacement without a search engine.
class EVellocBaseException : public Exception
{
public:
  using Exception::Exception;
};

// The editing control: shows and edits the text of one line store. It paints
// its viewport itself, margins included.
class TCustomVelloc : public QAbstractScrollArea,
                      public IVellocEditorServices,
                      private IVellocDocumentWatcher,
                      private IVellocMarkPlacement
{
  Q_OBJECT
  // The text as other widgets read and set it; no message interface beyond.
  Q_PROPERTY(QString text READ Text WRITE SetText)

public:
  struct TVellocCaretHelper
  {
    bool ShowAlways = false;
    QPoint Offset;
    // The drawn caret: made on focus (or always), its size by style, and
    // the phase of its blink.
    bool Created = false;
    QSize Size;
    bool BlinkOn = true;
    std::unique_ptr<TVellocTimer> BlinkTimer;
  };

  struct TVellocCharacterCount
  {
    bool Calculate = false;
    int32_t Value = 0;
  };

  struct TVellocCodeFoldings
  {
    std::unique_ptr<TVellocAllCodeFoldingRanges> AllRanges;
    bool AnyCollapsed = false;
    QList<int32_t> CollapsedBackup;
    std::unique_ptr<TVellocTimer> DelayTimer;
    bool Exists = false;
    // The hint of the collapsed range under the mouse; a Qt child of the
    // control, freed through FreeCodeFoldingHintForm.
    QPointer<TVellocCodeFoldingHintForm> HintForm;
    // The first line of the range the hint shows.
    int32_t HintFromLine = 0;
    std::vector<TVellocCodeFoldingRange*> RangeFromLine;
    std::vector<TVellocCodeFoldingRange*> RangeToLine;
    bool Rescan = false;
    std::vector<bool> TreeLine;
  };

  struct TVellocEvents
  {
    TVellocAdditionalKeywordsEvent OnAdditionalKeywords;
    TVellocBookmarkPlacedEvent OnAfterBookmarkPlaced;
    TVellocLoadFromStreamEvent OnAfterLoadFromStream;
    TVellocBookmarkDeletedEvent OnAfterDeleteBookmark;
    TNotifyEvent OnAfterDeleteLine;
    TNotifyEvent OnAfterDeleteMark;
    TNotifyEvent OnAfterDeleteSelection;
    TNotifyEvent OnAfterLineBreak;
    TNotifyEvent OnAfterMarkPlaced;
    TVellocLinePaintEvent OnAfterLinePaint;
    TVellocMarkPanelPaintEvent OnAfterMarkPanelPaint;
    TVellocMarkPanelPaintEvent OnBeforeMarkPanelPaint;
    TVellocMarkEvent OnBeforeDeleteMark;
    TVellocMarkEvent OnBeforeMarkPlaced;
    TVellocSaveToFileEvent OnBeforeSaveToFile;
    TVellocCaretChangedEvent OnCaretChanged;
    TNotifyEvent OnChainLinesChanged;
    TNotifyEvent OnChainLinesChanging;
    TNotifyEvent OnChainLinesCleared;
    TNotifyEvent OnChainRedoAdded;
    TNotifyEvent OnChainUndoAdded;
    TStringListChangeEvent OnChainLinesDeleted;
    TStringListChangeEvent OnChainLinesInserted;
    TStringListChangeEvent OnChainLinesPutted;
    TStringListChangeEvent OnLinesDeleted;
    TStringListChangeEvent OnLinesInserted;
    TStringListChangeEvent OnLinesPutted;
    TNotifyEvent OnChange;
    TNotifyEvent OnCompletionProposalCanceled;
    TNotifyEvent OnLoadingProgress;
    TNotifyEvent OnModified;
    TNotifyEvent OnMultiCaretChanged;
    TNotifyEvent OnRightMarginMouseUp;
    TNotifyEvent OnSearchEngineChanged;
    TNotifyEvent OnSelectionChanged;
    TVellocChangeScaleEvent OnChangeScale;
    TVellocProcessCommandEvent OnCommandProcessed;
    TVellocProcessCommandEvent OnProcessCommand;
    TVellocProcessCommandEvent OnProcessUserCommand;
    TOnCompletionProposalExecute OnCompletionProposalExecute;
    TVellocCreateHighlighterStreamEvent OnCreateHighlighterStream;
    TVellocCustomLineColorsEvent OnCustomLineColors;
    TVellocCustomTokenAttributeEvent OnCustomTokenAttribute;
    TVellocDropFilesEvent OnDropFiles;
    TVellocKeyPressWEvent OnKeyPressW;
    TLeftMarginClickEvent OnLeftMarginClick;
    TVellocLinkClickEvent OnLinkClick;
    TVellocMarkPanelLinePaintEvent OnMarkPanelLinePaint;
    TVellocPaintEvent OnPaint;
    TVellocReplaceSearchCountEvent OnReplaceSearchCount;
    TVellocReplaceTextEvent OnReplaceText;
    TVellocScrollEvent OnScroll;

    // The input events every control has.
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
  };

  // The file lives with the document.
  using TVellocFile = TVellocDocumentFile;

  struct TVellocItalic
  {
    QImage Bitmap;
    uint8_t Offset = 0;
    std::array<uint8_t, 256> OffsetCache{};
  };

  struct TVellocLast
  {
    uint32_t DblClick = 0;
    int32_t DeletedLine = 0;
    uint16_t Key = 0;
    int32_t LineNumberCount = 0;
    QPoint MouseMovePoint;
    int32_t Row = 0;
    TShiftState ShiftState;
    int32_t TopLine = 0;
    TVellocViewPosition ViewPosition;
  };

  struct TVellocLineNumbers
  {
    // Entry r is the 1-based line shown in row r; entry 0 is not used.
    std::vector<int32_t> Cache;
    int32_t Count = 0;
    bool ResetCache = false;
    int32_t TopLine = 1;
    int32_t VisibleCount = 0;
    // How the map was built, so that an edit can follow it in place.
    bool HiddenLines = false; // collapsed ranges hide lines
    bool CompareMode = false;
    bool WordWrap = false;
    int32_t WrapWidth = 0; // pixels a wrapped row may take; 0 when not split
  };

  struct TVellocMatchStackEntry
  {
    TVellocTextPosition Position;
    QString Token;
  };

  struct TVellocMatchingPair
  {
    std::vector<TVellocMatchStackEntry> MatchStack;
    std::vector<int32_t> OpenDuplicate;
    std::vector<int32_t> CloseDuplicate;
    TVellocMatchingTokenResult Current = TVellocMatchingTokenResult::trNotFound;
    TVellocMatchingPairMatch CurrentMatch;
  };

  // How a prepared bitmap is composited: its constant alpha over its own.
  struct TVellocBlendFunction
  {
    uint8_t SourceConstantAlpha = 255;
  };

  struct TVellocMinimapIndicatorHelper
  {
    std::unique_ptr<QImage> Bitmap;
    TVellocBlendFunction BlendFunction;
  };

  struct TVellocShadowHelper
  {
    std::vector<float> AlphaArray;
    std::vector<uint8_t> AlphaByteArray;
    int32_t AlphaByteArrayLength = 0;
    std::unique_ptr<QImage> Bitmap;
    TVellocBlendFunction BlendFunction;
    TColor Color = clBlack;
  };
  using TVellocMinimapShadowHelper = TVellocShadowHelper;
  using TVellocScrollShadowHelper = TVellocShadowHelper;

  struct TVellocMinimapHelper
  {
    std::unique_ptr<QImage> BufferBitmap;
    int32_t ClickOffsetY = 0;
    TVellocMinimapIndicatorHelper Indicator;
    int32_t Left = 0;
    int32_t Right = 0;
    TVellocMinimapShadowHelper Shadow;
  };

  struct TVellocMouse
  {
    QPoint Down;
    bool DownInText = false;
    bool IsScrolling = false;
    bool OverURI = false;
    std::array<QCursor, 8> ScrollCursors;
    QPoint ScrollingPoint;
    std::unique_ptr<TVellocTimer> ScrollTimer;
    int32_t WheelAccumulator = 0;
  };

  struct TVellocMultiEdit
  {
    // Created with the first extra caret.
    std::unique_ptr<QList<TVellocViewPosition>> Carets;
    bool Draw = false;
    TVellocViewPosition Position;
    bool SelectionAvailable = false;
    std::unique_ptr<TVellocTimer> Timer;
  };

  struct TVellocPosition
  {
    TVellocViewPosition CompletionProposal;
    TVellocTextPosition SelectionStart;
    TVellocTextPosition SelectionEnd;
    TVellocTextPosition Text;
  };

  struct TVellocScrollHelper
  {
    QPoint Delta;
    int32_t HorizontalPosition = 0;
    int32_t HorizontalScrollMax = 0;
    bool HorizontalVisible = false;
    bool IsScrolling = false;
    int32_t LastHorizontalMax = 0;
    int32_t LastHorizontalPosition = 0;
    int32_t LastVerticalMax = 0;
    int32_t LastVerticalPosition = 0;
    int32_t PageWidth = 0;
    TVellocScrollShadowHelper Shadow;
    std::unique_ptr<TVellocTimer> Timer;
    bool VerticalVisible = false;
  };

  struct TVellocState
  {
    bool AltDown = false;
    bool CanChangeSize = false;
    bool ExecutingSelectionCommand = false;
    TVellocStateFlags Flags;
    bool ReadOnly = false;
    bool ReplaceCanceled = false;
    std::unique_ptr<TVellocUnknownChars> UnknownChars;
    bool URIOpener = false;
    bool WantReturns = false;
  };

  struct TVellocSystemMetrics
  {
    int32_t HorizontalDrag = 0;
    int32_t VerticalDrag = 0;
    int32_t VerticalScroll = 0;
  };

  struct TVellocToggleCase
  {
    int32_t Cycle = 0;
    QString Text;
  };

  struct TVellocWordWrapLine
  {
    std::vector<int32_t> ViewLength;
    std::vector<int32_t> Length;
    std::vector<int32_t> Width;
  };

  struct TVellocZoom
  {
    int32_t Divider = 0;
    int32_t Percentage = 100;
    bool Return = false;
  };

  explicit TCustomVelloc(QWidget* AParent = nullptr);
  ~TCustomVelloc() override;

  TVellocEvents& Events() { return FEvents; }
  const TVellocEvents& Events() const { return FEvents; }

  // The document shown: the store, the undo and redo lists, the bookmarks
  // and marks, the modified state and the file. Views that share one
  // document show every edit made in any of them.
  const std::shared_ptr<TVellocDocument>& Document() const { return FDocument; }
  // An empty pointer gives the view a new empty document.
  void SetDocument(std::shared_ptr<TVellocDocument> ADocument);

  // Chained editors: this control shows and edits AEditor's text, with its
  // own caret, selection, scrolling and folding. Refused for itself and for
  // a control that shows another one's text already.
  void ChainEditor(TCustomVelloc* AEditor);
  void RemoveChainedEditor();
  TCustomVelloc* ChainedEditor() const { return FChainedEditor; }
  // Shows the document that owns the three objects and relays their events
  // to this control; refused unless all three are one shared document's.
  void HookEditorLines(TVellocLines* ALines, TVellocUndoList* AUndo, TVellocUndoList* ARedo);
  // Back to this control's own document, which it kept while hooked.
  void UnhookEditorLines();

  // Owned objects.
  TVellocLines* Lines() const { return FLines; }
  TVellocUndoList* UndoList() const { return FUndoList; }
  TVellocUndoList* RedoList() const { return FRedoList; }
  TVellocHighlighter* Highlighter() const { return FHighlighter.get(); }
  TVellocTheme* Theme() const { return FTheme.get(); }
  TVellocColors* Colors() const override { return FColors.get(); }
  TVellocFonts* Fonts() const override { return FFonts.get(); }
  TVellocFontStyles* FontStyles() const override { return FFontStyles.get(); }
  TVellocPaintHelper* PaintHelper() const { return FPaintHelper.get(); }
  TVellocKeyCommands* KeyCommands() const { return FKeyCommands.get(); }
  TVellocKeyboardHandler* KeyboardHandler() const { return FKeyboardHandler.get(); }
  TVellocMacroRecorder* MacroRecorder() const;
  void SetMacroRecorder(TVellocMacroRecorder* AValue);
  TVellocMarkList* Bookmarks() const { return FBookmarkList; }
  TVellocMarkList* Marks() const { return FMarkList; }
  TVellocActiveLine* ActiveLine() const { return FActiveLine.get(); }
  TVellocCaret* Caret() const { return FCaret.get(); }
  TVellocCodeFolding* CodeFolding() const override { return FCodeFolding.get(); }
  TVellocCompletionProposal* CompletionProposal() const { return FCompletionProposal.get(); }
  TVellocHighlightLine* HighlightLine() const override { return FHighlightLine.get(); }
  TVellocLeftMargin* LeftMargin() const { return FLeftMargin.get(); }
  TVellocMatchingPairs* MatchingPairs() const { return FMatchingPairs.get(); }
  TVellocMinimap* Minimap() const { return FMinimap.get(); }
  TVellocReplace* Replace() const { return FReplace.get(); }
  TVellocRightMargin* RightMargin() const { return FRightMargin.get(); }
  TVellocRuler* Ruler() const { return FRuler.get(); }
  TVellocScroll* Scroll() const { return FScroll.get(); }
  TVellocSearch* Search() const { return FSearch.get(); }
  TVellocSelection* Selection() const { return FSelection.get(); }
  TVellocSpecialChars* SpecialChars() const { return FSpecialChars.get(); }
  TVellocSyncEdit* SyncEdit() const { return FSyncEdit.get(); }
  TVellocTabs* Tabs() const { return FTabs.get(); }
  TVellocUndo* Undo() const { return FUndo.get(); }
  TVellocUnknownChars* UnknownChars() const { return FState.UnknownChars.get(); }
  TVellocWordWrap* WordWrap() const override { return FWordWrap.get(); }
  TVellocSearchBase* SearchEngine() const { return FSearchEngine.get(); }
  TVellocSpellCheck* SpellCheck() const { return FSpellCheck; }
  void SetSpellCheck(TVellocSpellCheck* AValue) { FSpellCheck = AValue; }
  // Checks the whole text again and moves the caret to the first misspelt word.
  void DoSpellCheck();

  // Properties that read their field.
  TVellocAllCodeFoldingRanges* AllCodeFoldingRanges() const { return FCodeFoldings.AllRanges.get(); }
  bool AlwaysShowCaret() const { return FCaretHelper.ShowAlways; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  bool CanChangeSize() const { return FState.CanChangeSize; }
  void SetCanChangeSize(bool AValue) { FState.CanChangeSize = AValue; }
  QPainter* Canvas() const { return FCanvas; }
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue);
  const QDateTime& FileDateTime() const { return FDocument->File().DateTime; }
  void SetFileDateTime(const QDateTime& AValue) { FDocument->File().DateTime = AValue; }
  int32_t FileMaxReadBufferSize() const { return FDocument->File().MaxReadBufferSize; }
  int64_t FileMinShowProgressSize() const { return FDocument->File().MinShowProgressSize; }
  const QString& FilePath() const { return FDocument->File().Path; }
  void SetFilePath(const QString& AValue) { FDocument->File().Path = AValue; }
  const QString& Filename() const { return FDocument->File().Name; }
  void SetFilename(const QString& AValue) { FDocument->File().Name = AValue; }
  const QString& FullFilename() const { return FDocument->File().FullName; }
  void SetFullFilename(const QString& AValue);
  const QString& HotFilename() const { return FDocument->File().HotName; }
  void SetHotFilename(const QString& AValue) { FDocument->File().HotName = AValue; }
  bool FoldingExists() const { return FCodeFoldings.Exists; }
  int32_t HorizontalScrollPosition() const { return FScrollHelper.HorizontalPosition; }
  bool IsScrolling() const { return FScrollHelper.IsScrolling; }
  int32_t LineNumbersCount() const { return FLineNumbers.Count; }
  int32_t LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int32_t AValue) { FLineSpacing = AValue; }
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t AValue) { FMaxLength = AValue; }
  bool Modified() const { return FDocument->Modified(); }
  TVellocOptions Options() const { return FOptions; }
  TVellocOvertypeMode OvertypeMode() const { return FOvertypeMode; }
  int32_t PaintLock() const { return FPaintLock; }
  bool ParentColor() const { return FParentColor; }
  bool ParentFont() const { return FParentFont; }
  bool ReadOnly() const { return GetReadOnly(); }
  bool ReplaceCanceled() const { return FState.ReplaceCanceled; }
  void SetReplaceCanceled(bool AValue) { FState.ReplaceCanceled = AValue; }
  const QString& SearchString() const { return FSearchString; }
  void SetSearchString(const QString& AValue) { FSearchString = AValue; }
  bool SimpleMode() const { return FSimpleMode; }
  bool TabStop() const { return FTabStop; }
  // The kind of document, set with the highlighter: the program's commands read it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  void SetTabStop(bool AValue);
  int32_t TopLine() const { return FLineNumbers.TopLine; }
  bool URIOpener() const { return FState.URIOpener; }
  void SetURIOpener(bool AValue) override { FState.URIOpener = AValue; }
  const TVellocViewPosition& ViewPosition() const { return FViewPosition; }
  int32_t VisibleLineCount() const { return FLineNumbers.VisibleCount; }
  bool WantReturns() const { return FState.WantReturns; }
  void SetWantReturns(bool AValue) { FState.WantReturns = AValue; }
  int32_t ZoomDivider() const { return FZoom.Divider; }
  int32_t ZoomPercentage() const { return FZoom.Percentage; }

  // The paint lock: nested; the last unlock updates the scroll bars and
  // repaints. Unlocking an unlocked control raises EAssertionFailed.
  void IncPaintLock();
  void DecPaintLock();

  void FreeBookmarkImages();
  // The bookmark image strip, made on first use.
  void CreateBookmarkImages();
  // Notes the first line of each collapsed range before an update.
  void BackupCollapsedRanges();
  void UpdateColors() override;
  void FillRect(const QRect& ARect);
  void TrimTrailingSpaces();
  int32_t GetHookedCommandHandlersCount() const;
  int32_t FindHookedCommandEvent(const TVellocHookedCommandEvent& AHandler) const;
  void SetSearchEngine(TVellocSearchEngine AEngine);
  static void FillShadowBitmap(const QRect& ARect, QImage& ABitmap, const std::vector<float>& AAlphaArray,
                               const std::vector<uint8_t>& AAlphaByteArray, TColor AColor = clBlack);
  void ResetCharacterCount();

  // The editor services the highlighter and the option objects use.
  void ClearCodeFolding() override;
  void ClearHighlightLine() override;
  void ClearMatchingPair() override;
  void InitCodeFolding() override;
  void RescanHighlighterRanges() override;
  bool IsTextEmpty() const override;
  bool DoAdditionalKeywords(const QString& AHighlighterName, QStringList& AKeywords) override;
  bool FindNext(bool AHandleNotFound) override;
  bool FindPrevious(bool AHandleNotFound) override;
  void MoveCaretToBeginning() override;
  bool ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                           TVellocReplaceTextAction AAction) override;
  std::unique_ptr<QIODevice> CreateHighlighterStream(const QString& AName) override;
  bool ThemeOption(TVellocThemeOption AOption) const override;
  bool IsDesigning() const override { return false; }
  void ClearMinimapBuffer() override;
  void Invalidate() override;

  // Position mapping and measurement.
public:
  // One place in a measured line where a caret may stand.
  using TVellocLayoutStop = ::TVellocLayoutStop;

  // The row map: rows after collapsed ranges are hidden and word wrap has
  // split the lines. Rebuilt when AReset or when marked for rebuild.
  void CreateLineNumbersCache(bool AReset = false);
  // The line (from 1) shown in the row, or ARow itself outside the map.
  int32_t GetViewTextLineNumber(int32_t ARow);
  // The first row that shows the line (from 1); a hidden line gives itself.
  int32_t GetViewLineNumber(int32_t ALine);
  int32_t GetRowFromY(int32_t Y);
  // ALineText, when given, is measured in place of the row's line.
  QPoint ViewPositionToPixels(const TVellocViewPosition& AViewPosition, const QString* ALineText = nullptr);
  TVellocViewPosition PixelAndRowToViewPosition(int32_t X, int32_t ARow, const QString* ALineText = nullptr);
  TVellocViewPosition PixelsToViewPosition(int32_t X, int32_t Y);
  TVellocTextPosition PixelsToTextPosition(int32_t X, int32_t Y);
  TVellocViewPosition TextToViewPosition(const TVellocTextPosition& ATextPosition);
  TVellocTextPosition ViewToTextPosition(const TVellocViewPosition& AViewPosition);
  // The width of the first ALength characters of a token that starts at
  // column AColumn (from 0) of its line, in the paint helper's current style.
  int32_t GetTokenWidth(const QChar* AToken, int32_t ALength, int32_t AColumn, bool AMinimap = false,
                        bool ARightToLeft = false) const;
  // How far a line is measured: up to the first stop at or past Char, or
  // past Column or X.
  struct TVellocMeasureLimit
  {
    int32_t Char = INT32_MAX;
    int32_t Column = INT32_MAX;
    int32_t X = INT32_MAX;
  };
  // Lays out a text that is no line of the view, such as a printed line, as
  // the view lays out its lines: in the fonts of another paint helper, with
  // the tokens of AHighlighter (null: the view's) from the state ARange
  // (null: a text's start), each in its attribute's style or all in AStyle
  // when one is given; as far as ALimit, and cut into rows of AWrapWidth
  // pixels when that is above 0 (else one row).
  void LayOutText(TVellocPaintHelper& AHelper, TVellocHighlighter* AHighlighter, const void* ARange,
                  const QString& AText, const TVellocMeasureLimit& ALimit, int32_t AWrapWidth,
                  TVellocLineLayout& ALayout, const TFontStyles* AStyle = nullptr);
  // Measures a line from its start, in the styles of its highlighter tokens.
  void MeasureLine(int32_t ALine, const QString& AText, std::vector<TVellocLayoutStop>& AStops,
                   const TVellocMeasureLimit& ALimit);
  void MeasureLine(int32_t ALine, const QString& AText, std::vector<TVellocLayoutStop>& AStops)
  {
    MeasureLine(ALine, AText, AStops, TVellocMeasureLimit());
  }
  int32_t GetCompareLineNumberOffsetCache(int32_t ALine) const;

  int32_t GetLeftMarginWidth() const;
  int32_t CalculatePageWidth() const;
  int32_t GetHorizontalScrollMax();
  int32_t GetWordWrapWidth() const;
  int32_t GetVisibleChars(int32_t ARow, const QString* ALineText = nullptr);
  void AdjustForMinimapAndSearchMap(QRect& ARect) const;

  int32_t GetMouseScrollCursorIndex() const;
  // The cursor of a wheel-click scroll direction; none outside 0..7.
  const QCursor* GetMouseScrollCursors(int32_t AIndex) const;
  void ComputeScrollDelta(const QPoint& APoint);
  void ScrollByMinimapPosition(int32_t Y);

  int32_t CharWidth() const;
  int32_t LineHeight() const;

private:
  friend struct TVellocMappingTestAccess;

  // Where one row lies in its line.
  struct TVellocRowSpan
  {
    int32_t Line = 0;        // from 1
    int32_t FirstChar = 0;   // characters of the line before the row
    int32_t FirstColumn = 0; // their columns
    int32_t Length = 0;      // characters in the row
  };

  bool WordWrapActive() const;
  bool HasLayoutParent() const;
  bool HasWrapTables(int32_t ARow) const;
  TVellocRowSpan GetRowSpan(int32_t ARow, int32_t ALineLength);
  QString RowLineText(int32_t ALine, const QString* ALineText) const;
  int32_t TabColumns(int32_t AColumn) const;
  // GetTokenWidth in the fonts of any paint helper.
  int32_t TokenWidth(const TVellocPaintHelper& AHelper, const QChar* AToken, int32_t ALength, int32_t AColumn,
                     bool AMinimap, bool ARightToLeft) const;
  int32_t ShownNameWidth(const TVellocPaintHelper& AHelper, char16_t AChar, int32_t ALength, bool AMinimap) const;
  // Whether TokenWidth measures the token's text rather than counting cells.
  bool TokenMeasuredByExtent(const TVellocPaintHelper& AHelper, const QChar* AToken, int32_t ALength) const;
  // The row tables of word wrap: the line of each row and its extent.
  struct TVellocRowTables
  {
    std::vector<int32_t>& Lines;
    std::vector<int32_t>& Length;
    std::vector<int32_t>& ViewLength;
    std::vector<int32_t>& Width;
  };
  TVellocRowTables RowTables();
  void AddWrappedRows(TVellocRowTables& ARows, int32_t ALine, const TVellocLineLayout& ALayout);
  static void AddWrappedRow(TVellocRowTables& ARows, int32_t ALine, const TVellocLayoutStop& AFrom,
                            const TVellocLayoutStop& ATo);
  // The row map follows an edit of the store in place where it can (no
  // collapsed range, no compare mode, laid out as now); else it is marked for
  // a rebuild. Indexes are the store's, from 0; ALineCountBefore is the
  // store's line count before the edit.
  bool RowMapFollows(int32_t ALineCountBefore) const;
  void RowMapLinesInserted(int32_t AIndex, int32_t ACount);
  void RowMapLinesDeleted(int32_t AIndex, int32_t ACount);
  void RowMapLinesChanged(int32_t AFirst, int32_t ALast);
  // The rows of lines AFirst..ALast (from 1) as word wrap splits them now.
  void SplitLines(int32_t AFirst, int32_t ALast, TVellocRowTables& ARows);
  // Highlighter ranges after ACount lines at AIndex were inserted or changed
  // (0 after a deletion); the last line whose tokens may have changed.
  int32_t RescanChangedHighlighterRanges(int32_t AIndex, int32_t ACount);

  // A typing command (a character, Enter, Backspace, Delete) repaints what it
  // changed: its edits mark rows, and anything else that asks for a repaint
  // meanwhile, or a view that moved under it, repaints the whole view.
  struct TVellocRepaintView
  {
    int32_t TopLine = 0;
    int32_t HorizontalPosition = 0;
    int32_t LeftMarginWidth = 0;
    int32_t VisibleCount = 0;
    int32_t MinimapTopLine = 0;
    QSize Size;
    bool Selection = false;
    bool Special = false; // extra carets, synchronized edit, hidden lines, a row map to build
    const void* FoldRange = nullptr;
    TVellocMatchingTokenResult Match = TVellocMatchingTokenResult::trNotFound;
    // First and last rows of the caret's line and of the matched pair's.
    std::array<int32_t, 6> Rows{};
  };
  struct TVellocRepaintMarks
  {
    int32_t Scope = 0;
    bool All = false;
    QRegion Region;
  };
  static bool RepaintsLocally(TVellocCommand ACommand);
  TVellocRepaintView RepaintView();
  void EndLocalRepaint(const TVellocRepaintView& ABefore);
  // Where the renderer draws the minimap.
  QRect MinimapPaintRect() const;
  // The rows (from 1) that show the line (from 0).
  void LineRows(int32_t ALine, int32_t& AFirstRow, int32_t& ALastRow);
  // Rows AFirstRow..ALastRow across the whole width, or down to the bottom
  // of the view, with their strip of the minimap.
  void MarkRows(int32_t AFirstRow, int32_t ALastRow, bool AToBottom);
  // Lines AFirst..ALast (from 0) changed; a changed line or row count
  // reaches to the bottom. Outside a typing command the view is repainted.
  void InvalidateChangedLines(int32_t AFirst, int32_t ALast, bool AToBottom);
  TVellocRepaintMarks FRepaint;
  bool IsMouseCaptured() const;
  // The wheel-click scroll direction of a point of the viewport.
  int32_t MouseScrollCursorIndexAt(const QPoint& APoint) const;

  // The one layout of each line in use: painting, hit-testing and word wrap
  // all read their x positions and rows from it.
  const TVellocLineLayout& LineLayout(int32_t ALine, const QString& AText, const TVellocMeasureLimit& ALimit,
                                      TVellocLayoutKind AKind = TVellocLayoutKind::lkText);
  // The rows word wrap cuts the line into at AWidth, as stops that end them.
  const TVellocLineLayout& WrappedLineLayout(int32_t ALine, const QString& AText, int32_t AWidth);
  // Forgets the layouts of the kind when what they depend on changed; the
  // minimap's are measured in the font the paint helper has now.
  void RefreshLayoutKey(TVellocLayoutKind AKind = TVellocLayoutKind::lkText);
  // What a line is measured with: the fonts, the tokens from the highlighter
  // state before it (null: a text's start), and every token in one style
  // when Style is given, else each in its attribute's.
  struct TVellocMeasureSource
  {
    TVellocPaintHelper& Helper;
    TVellocHighlighter& Highlighter;
    const void* Range = nullptr;
    const TFontStyles* Style = nullptr;
    bool Minimap = false;
  };
  // The number of points of AOld that a layout of AText may go on from, and
  // the characters both texts have in common from their start.
  size_t LayoutResumePoint(const TVellocLineLayout& AOld, const QString& AText, const void* ARange,
                           qsizetype& APrefix) const;
  // The whole layout of a line before a change: behind the changed text,
  // where the highlighter's state meets one of its points again, the rest
  // of its stops are the new ones, moved.
  struct TVellocLayoutTail
  {
    const TVellocLayoutStops* Stops = nullptr;
    const std::vector<TVellocLineLayout::TPoint>* Points = nullptr;
    int32_t Delta = 0;       // characters added by the change (< 0: removed)
    int32_t SuffixStart = 0; // where the text from there on is the old one's
    bool TabStops = false;   // tabs behind it, that stand on the columns' grid
    // Where the new stops met the old ones: the point, and how far the old
    // stops behind it move.
    size_t Met = SIZE_MAX;
    int32_t Columns = 0;
    int32_t X = 0;
  };
  // With APoints, a long line keeps points to take laying out up again at;
  // with AFrom (the last of APoints), it goes on from there.
  void MeasureLineStops(const TVellocMeasureSource& ASource, const QString& AText, TVellocLayoutStops& AStops,
                        const TVellocMeasureLimit& ALimit, std::vector<TVellocLineLayout::TPoint>* APoints = nullptr,
                        bool AFromLastPoint = false, TVellocLayoutTail* ATail = nullptr);
  // Whether the old stops behind AMeet, moved, follow the new stop AHere,
  // which stands where AMeet did; if so, ATail keeps the meeting.
  bool MeetsLayoutTail(TVellocLayoutTail& ATail, const TVellocLineLayout::TPoint& AMeet,
                       TVellocLayoutStop& AHere) const;
  // Puts the stops and points measured from the old layout's point AResume
  // (at stop AFrom) into ALayout, in place of the old ones as far as they met.
  void SpliceLayoutTail(TVellocLineLayout& ALayout, const TVellocLayoutTail& ATail, size_t AResume, size_t AFrom);
  // A long line's rows before a change, to be cut again only from the row
  // of the change, until a row starts where an old one did, moved.
  struct TVellocOldRows
  {
    int32_t Line = -1; // -1: none
    int32_t Width = -1;
    std::vector<int32_t> Ends;
    size_t Kept = 0;             // the stops up to this one are the old ones
    size_t MovedFrom = SIZE_MAX; // the new stops from this one are old ones moved
    ptrdiff_t Shift = 0;         // by this many stops
  };
  // The rows of a line cut from its old ones that may differ from them: the
  // old rows [First, MetOld) gave way to the new [First, MetNew); the rest
  // stand as they were.
  struct TVellocRecutRows
  {
    const TVellocLineLayout* Layout = nullptr; // null: none
    int32_t Line = -1;
    size_t OldCount = 0;
    size_t First = 0;
    size_t MetOld = 0;
    size_t MetNew = 0;
  };
  static void CutIntoRows(const TVellocLayoutStops& AStops, int32_t AWidth, std::vector<int32_t>& AEnds,
                          const TVellocOldRows* AOld = nullptr, TVellocRecutRows* ARecut = nullptr);
  TVellocOldRows FOldRows;
  TVellocRecutRows FRecutRows;
  // The first tab of a line before ABefore, -1 when there is none.
  qsizetype FirstTab(const QString& AText, qsizetype ABefore) const;
  struct TVellocFirstTab
  {
    QString Text;
    qsizetype At = -1;
  };
  mutable TVellocFirstTab FFirstTab;
  // The last tab of a line, -1 when there is none.
  qsizetype LastTab(const QString& AText) const;
  mutable TVellocFirstTab FLastTab;
  std::unique_ptr<TVellocLineLayoutCache> FLayoutCache = std::make_unique<TVellocLineLayoutCache>();
  TVellocLineLayout FScratchLayout; // a text that is not the store's line
  // A long line's layout before a change, while the new one is made.
  TVellocLayoutStops FTailStops; // measured from its end only, so without a gap
  std::vector<TVellocLineLayout::TPoint> FTailPoints;
  int32_t FLineNumbersLineCount = -1; // line count the row map was built for
  int32_t FLayoutTabWidth = 4;        // tab width the view columns are counted in

public:
  // Layout and scrolling.
  void SizeOrFontChanged(bool AFontChanged) override;
  void UpdateScrollBars();
  void UpdateHorizontalScroll();
  void UpdateWordWrap(bool AActive);
  // What the scroll bars ask for; a track position is the bar's value.
  void DoHorizontalScroll(TScrollCode AScrollCode, int32_t ATrackPosition = 0);
  void DoVerticalScroll(TScrollCode AScrollCode, int32_t ATrackPosition = 0);
  int32_t GetSelectionLength() const;
  int32_t GetSelectionLineCount() const;
  void SelectWordAtCaret();
  void SetDefaultKeyCommands();
  // Scrolls so that the caret's row and column are in view.
  void EnsureCursorPositionVisible(bool AForceToMiddle = false, bool AEvenIfVisible = false);
  // Whether the caret's pixel position lies inside the client rectangle.
  bool CaretInView();

  // Text and selection queries.
  bool CanUndo() const;
  bool CanRedo() const;
  // The caret as a character index of the whole text, each line break
  // counted by its length.
  int32_t CaretIndex();
  // The caret's text position; also kept as the last known one.
  TVellocTextPosition TextPosition();
  QChar CharAtCursor();
  // NUL outside the line's characters; ASelect selects the character.
  QChar GetCharAtTextPosition(const TVellocTextPosition& ATextPosition, bool ASelect = false);
  QChar PreviousCharAtCursor();
  // A column selection of no width is no selection.
  bool SelectionAvailable() const;
  // The earlier and the later selection end; in normal mode clipped to the
  // line's end.
  TVellocTextPosition SelectionStartPosition() const;
  TVellocTextPosition SelectionEndPosition() const;
  int32_t SelectionStart() const;
  QString SelectedText();
  QString Text() const;
  bool FoldingOnCurrentLine() const;

  // Word breaks: blanks, controls and ASCII punctuation except the
  // underscore, and U+00A7, U+00B0, U+00B4, less what the highlighter
  // excludes; nothing from U+0100 up breaks a word.
  bool IsWordBreakChar(QChar AChar) const;
  // Selects the two positions as a normal selection and gives its text; the
  // selection stays.
  QString GetTextBetween(const TVellocTextPosition& ATextBeginPosition, const TVellocTextPosition& ATextEndPosition);
  // AAllowedBreakChars are break characters that count as word characters.
  QString WordAtTextPosition(const TVellocTextPosition& ATextPosition, bool ASelect = false,
                             const TVellocCharSet& AAllowedBreakChars = TVellocCharSet());
  QString WordAtCursor();
  // Empty when the mouse is not over a word.
  QString WordAtMouse(bool ASelect = false);
  // The text position under the mouse; false outside the view or beyond the
  // end of the last line.
  bool GetTextPositionOfMouse(TVellocTextPosition& ATextPosition);
  bool IsWordSelected() const;
  bool IsCaretOnFirstLine();
  bool IsCaretOnLastLine();
  // An extra caret stands on the row, and active lines show extra carets.
  bool IsMultiEditCaretFound(int32_t ALine) const;
  bool IsCommentChar(QChar AChar) const;
  QString GetCommentAtTextPosition(const TVellocTextPosition& ATextPosition) const;
  bool IsCommentAtCaretPosition() const;
  // APOpenKeyWord, when given, is set when an open token matched.
  bool IsKeywordAtCaretPosition(bool* APOpenKeyWord = nullptr) const;
  bool IsKeywordAtCaretPositionOrAfter(const TVellocTextPosition& ATextPosition) const;

private:
  // The last word of a long line that holds a folding token, so that a key
  // in the line reads only around the change.
  struct TVellocKeywordLine
  {
    QString Text;
    std::vector<QString> Tokens;
    TVellocStringCaseFunction Case = nullptr;
    qsizetype LastHit = -1; // where that word starts; -1: none
  };
  mutable TVellocKeywordLine FKeywordLine;

public:
  // Adjacent tokens of one kind count as one; AStart is 1-based.
  bool GetHighlighterTokenAtTextPosition(const TVellocTextPosition& ATextPosition, QString& AToken,
                                         TVellocRangeType& ATokenType, int32_t& AStart,
                                         TVellocHighlighterAttribute*& AHighlighterAttribute);
  TVellocMatchingTokenResult GetMatchingToken(const TVellocViewPosition& AViewPosition,
                                              TVellocMatchingPairMatch& AMatch);
  int32_t TextPositionToCharIndex(const TVellocTextPosition& ATextPosition) const;
  // The inverse of TextPositionToCharIndex; past the text, the first
  // position after the last line.
  TVellocTextPosition CharIndexToTextPosition(int32_t AIndex) const;
  // Columns of the leading tabs, spaces and U+001A of the first ACount
  // characters (all for 0 or less), tabs to the next tab stop.
  int32_t GetLeadingSpaceColumns(const QString& AText, int32_t ACount = 0) const;
  int32_t GetLeadingWhiteSpaceColumns(const QString& AText) const;
  static bool AllWhiteSpaceBefore(const QString& ALineText, int32_t AChar);
  // ALine from 1.
  TColor GetMarkBackgroundColor(int32_t ALine) const;
  TVellocTextPosition WordStart(const TVellocTextPosition& ATextPosition) const;
  TVellocTextPosition WordEnd(const TVellocTextPosition& ATextPosition) const;
  TVellocTextPosition WordStart() { return WordStart(TextPosition()); }
  TVellocTextPosition WordEnd() { return WordEnd(TextPosition()); }
  // Word moves wrap around the ends of the text.
  TVellocTextPosition PreviousWordPosition(const TVellocTextPosition& ATextPosition) const;
  TVellocTextPosition NextWordPosition(const TVellocTextPosition& ATextPosition) const;
  void MoveCaretWordLeft(TVellocCommand ACommand);
  void MoveCaretWordRight(TVellocCommand ACommand);
  // The first CR or LF of a NUL-terminated text, or its terminator.
  static const QChar* FindNextLineBreak(const QChar* AText);

private:
  TVellocTextPosition ClippedSelectionEnd(TVellocTextPosition APosition) const;
  QString ColumnSelectedText();
  bool FoldingKeywordQueriesApply() const;
  qsizetype KeywordScanStart(const QString& ALine, qsizetype AIndex) const;
  // Readies the highlighter to walk the tokens of the line.
  void SetHighlighterLine(int32_t ALine);
  void MoveCaretByWord(TVellocCommand ACommand, bool ARight);

public:
  // Property setters.
  void SetActiveLine(const TVellocActiveLine& AValue);
  void SetBorderStyle(TBorderStyle AValue);
  // The blank border around the text area, in pixels.
  int32_t BorderWidth() const { return viewportMargins().left(); }
  void SetBorderWidth(int32_t AValue) { setViewportMargins(AValue, AValue, AValue, AValue); }
  void SetCaretIndex(int32_t AValue);
  void SetCodeFolding(const TVellocCodeFolding& AValue);
  void SetFileMaxReadBufferSize(int32_t AValue);
  void SetFileMinShowProgressSize(int64_t AValue);
  void SetHorizontalScrollPosition(int32_t AValue);
  void SetKeyCommands(const TVellocKeyCommands* AValue);
  void SetLeftMargin(const TVellocLeftMargin& AValue);
  void SetLines(const TVellocLines& AValue);
  void SetOptions(TVellocOptions AValue);
  void SetRightMargin(const TVellocRightMargin& AValue);
  void SetScroll(const TVellocScroll& AValue);
  void SetSearch(const TVellocSearch& AValue);
  void SetSelection(const TVellocSelection& AValue);
  void SetSelectionStartPosition(const TVellocTextPosition& AValue);
  void SetSelectionEndPosition(const TVellocTextPosition& AValue);
  void SetSelectionLength(int32_t AValue);
  void SetSelectionStart(int32_t AValue);
  void SetSimpleMode(bool AValue);
  void SetSpecialChars(const TVellocSpecialChars& AValue);
  void SetSyncEdit(const TVellocSyncEdit& AValue);
  void SetTabs(const TVellocTabs& AValue);
  void SetText(const QString& AValue);
  void SetTextPosition(const TVellocTextPosition& AValue);
  void SetTextPositionChar(int32_t AValue);
  void SetTextPositionLine(int32_t AValue);
  void SetTopLine(int32_t AValue);
  void SetUndo(const TVellocUndo& AValue);
  void SetUnknownChars(const TVellocUnknownChars& AValue);
  void SetViewPosition(const TVellocViewPosition& AValue);
  void SetWordWrap(const TVellocWordWrap& AValue);

  // Text insertion engine.
  // Nested; the last EndUpdate rescans, rebuilds the folding, fires
  // OnChange and repaints.
  void BeginUpdate();
  void EndUpdate();
  // Groups the following changes into one undo step; nested calls join the
  // outermost block.
  void BeginUndoBlock();
  void EndUndoBlock();
  // Locks nest; a locked list ignores new changes.
  void LockUndo();
  void UnlockUndo();
  void ClearUndo();
  // Undo and redo: one step takes the last change, or the group it belongs
  // to (its block, or the same kind of change, or a repeated paste).
  // Nothing on a read-only control.
  void DoUndo();
  void DoRedo();
  // One item each, moved to the other list in its inverse form.
  void UndoItem();
  void RedoItem();
  // A caret step of either list: the carets move back, and ATarget, the
  // other list, takes the step that moves them again.
  void ApplyCaretItem(TVellocUndoList& ATarget, TVellocChangeReason AReason, const TVellocTextPosition& ACaret,
                      const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd, TVellocSelectionMode AMode,
                      int32_t ABlock);

public Q_SLOTS:
  // What a platform undo request of the widget does.
  void undo();

public:
  // Replaces the selection with AText: at APosition, or at the selection's
  // start when there was one. Normal insertion leaves the inserted text
  // selected; the caret ends after it.
  void DoInsertText(TVellocSelectionMode AMode, const QString& AText, bool AAddToUndoList,
                    const TVellocTextPosition& APosition, int32_t AChangeBlockNumber);
  void InsertTextAtCaret(const QString& AText);
  void SetSelectedText(const QString& AValue);
  // The same for a caller that holds the selected text already, exactly as
  // SelectedText gives it: a large selection is not built a second time for
  // the undo.
  void SetSelectedText(const QString& AValue, const QString& ASelectedText);
  void SetTextBetween(const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd, const QString& AValue);
  // Replaces the selection, or each selection of the extra carets, with a
  // text; an empty text deletes.
  void SetSelectedTextEmpty(const QString& AChangeString = QString());
  // Inserts a text as a column block at ABegin.
  void InsertBlock(const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd, const QString& AText,
                   bool AAddToUndoList);
  void SetTextPositionAndSelection(const TVellocTextPosition& ATextPosition, const TVellocTextPosition& ABlockBegin,
                                   const TVellocTextPosition& ABlockEnd);
  void DoBlockIndent();
  void DoBlockUnindent();

private:
  // The indent text for AColumns: spaces with tabs to spaces, else tabs and
  // the remainder as spaces.
  QString IndentText(int32_t AColumns) const;
  void RecordInsertion(const TVellocTextPosition& ACaretPosition, const TVellocTextPosition& ABegin,
                       const TVellocTextPosition& AEnd, const QString& AText, TVellocSelectionMode ASelectionMode,
                       int32_t AChangeBlockNumber);
  void DeleteSelectionForInsert(TVellocTextPosition& ABegin, TVellocTextPosition& AEnd);
  // The body of DoInsertText; APosition ends where the caret goes.
  void ReplaceSelection(TVellocSelectionMode AMode, const QString& AText, bool AAddToUndoList,
                        TVellocTextPosition& APosition, int32_t AChangeBlockNumber);
  // Both return the number of lines added after the first. ATrimLines, when
  // given, gets in ascending order every line of the insertion that may end
  // in a blank; the others need no trim.
  int32_t InsertNormal(const QString& AText, bool AAddToUndoList, TVellocTextPosition& APosition,
                       std::vector<int32_t>* ATrimLines = nullptr);
  int32_t InsertColumn(const QString& AText, bool AAddToUndoList, TVellocTextPosition& APosition,
                       int32_t AChangeBlockNumber);
  void ReplaceSelectionWith(const QString& AChangeString);
  void ApplyUndoStep(bool ARedo);
  void ApplyUndoItems(bool ARedo);
  // Positions of an undo item brought inside the text.
  TVellocTextPosition ClampUndoPosition(const TVellocTextPosition& APosition, TVellocSelectionMode AMode) const;
  void SetUndoCaretAndSelection(const TVellocTextPosition& ACaret, const TVellocTextPosition& AStart,
                                const TVellocTextPosition& AEnd);

public:
  // The undo recording of the editing routines; they keep the cached
  // character count in step.
  void AddUndoDelete(const TVellocTextPosition& ACaretPosition, const TVellocTextPosition& ASelectionBeginPosition,
                     const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                     TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber = 0);
  void AddUndoInsert(const TVellocTextPosition& ACaretPosition, const TVellocTextPosition& ASelectionBeginPosition,
                     const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                     TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber = 0);
  void AddUndoPaste(const TVellocTextPosition& ACaretPosition, const TVellocTextPosition& ASelectionBeginPosition,
                    const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                    TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber = 0);
  // Trims one line's trailing spaces when told to or with eoTrimTrailingSpaces.
  void DoTrimTrailingSpaces(int32_t ALine, bool AForceTrim = false);

  // Loading and saving.
  // A nil encoding lets the line store detect it. Loading reads the whole
  // stream: the line store rewinds a seekable one to its start.
  void LoadFromFile(const QString& AFileName, TVellocEncoding* AEncoding = nullptr);
  void LoadFromStream(QIODevice& AStream, TVellocEncoding* AEncoding = nullptr);
  // False when OnBeforeSaveToFile cancelled; the file is then not touched.
  // A failed write raises and leaves the old file and the modified state.
  bool SaveToFile(const QString& AFileName, TVellocEncoding* AEncoding = nullptr);
  // With AChangeModified the document counts as saved.
  void SaveToStream(QIODevice& AStream, TVellocEncoding* AEncoding, bool AChangeModified);
  // The last load finished in a control with a parent window.
  bool FileLoaded() const { return FDocument->File().Loaded; }
  // A save has marked the document unmodified at least once.
  bool FileSaved() const { return FDocument->File().Saved; }
  // False asks the undo list for a group break and sets every line state to
  // normal; true fires OnModified.
  void SetModified(bool AValue);
  void ClearBookmarks();
  // Removes the bookmark from the list and fires OnAfterDeleteBookmark.
  void DeleteBookmark(TVellocMark* ABookmark);
  // False, and the position untouched, without that bookmark.
  bool GetBookmark(int32_t AIndex, TVellocTextPosition& ATextPosition) const;
  // -1 toggles an unnumbered bookmark on the caret line (numbers from 10).
  void ToggleBookmark(int32_t AIndex);
  void ClearMarks();

private:
  void ReadDocument(QIODevice& AStream, TVellocEncoding* AEncoding, bool AWordWrapAgain, bool AHasParent);
  void DocumentSaved();

  // Set while a failed load keeps the partial text read-only.
  bool FReadOnlyAfterFailedLoad = false;
  int32_t FTag = 0;

public:
  // Whether the control's window exists (it has been shown).
  bool HandleAllocated() const;
  // The rectangle of the text area and margins, in viewport coordinates.
  QRect ClientRect() const;
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;

  // Focus, zoom and small setters.
  // Whether the control can take the focus: it and every parent are shown
  // and enabled.
  virtual bool CanFocus() const;
  // Gives the control the focus when it can take it; else nothing.
  virtual void SetFocus();
  // Fonts and pixel sizes at APercentage of their sizes before the first
  // zoom, at the control's logical pixels per inch. 0 or less is ignored.
  void Zoom(int32_t APercentage);
  // Rescales fonts and pixel sizes by AMultiplier / ADivider; nothing when
  // they are equal or either is not positive.
  void ChangeObjectScale(int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange);
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  // One flag of Options, with no notification and no repaint; ordinals
  // above 15 are ignored.
  void SetOption(TVellocOption AOption, bool AEnabled);
  // Copies the rules into the control's own object.
  void SetHighlightLine(const TVellocHighlightLine& AValue);

private:
  // The sizes before the first zoom, and what the last zoom made of them.
  struct TVellocZoomSizes;
  void RestoreUnzoomedSizes(TVellocZoomSizes& ASizes);
  std::shared_ptr<TVellocZoomSizes> FZoomSizes;
  int32_t FPixelsPerInch = 96;

public:
  // The virtual operations the control introduces.
  virtual bool AskSearchRestart();
  virtual bool GetReadOnly() const;
  virtual void DoChange();
  virtual void DoOnProcessCommand(TVellocCommand& ACommand, QChar& AChar, const TVellocCommandData& AData);
  virtual void ShowSearchStringNotFound();
  virtual void ScanCodeFoldingRanges();
  virtual void SetReadOnly(bool AValue);

  // Command processor and execution.
  // The one entry of every editing action. AData is the command's data: a
  // text position for the go-to and set-bookmark commands, a text for ImeStr.
  void CommandProcessor(TVellocCommand ACommand, QChar AChar = QChar(), const TVellocCommandData& AData = {});
  // Runs one command at the caret; the text-changing ones not while
  // read-only. Ends with a repaint.
  virtual void ExecuteCommand(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData);
  // An equal handler (same object and code) is not registered twice.
  void RegisterCommandHandler(const TVellocHookedCommandEvent& AHookedCommandEvent, void* AHandlerData);
  // Removes the last registered handler equal to the event.
  void UnregisterCommandHandler(const TVellocHookedCommandEvent& AHookedCommandEvent);
  void AddKeyCommand(TVellocCommand ACommand, TShiftState AShift, uint16_t AKey, TShiftState ASecondaryShift = {},
                     uint16_t ASecondaryKey = 0);
  void AddKeyDownHandler(const TVellocKeyHandler& AHandler);
  void RemoveKeyDownHandler(const TVellocKeyHandler& AHandler);
  void AddKeyUpHandler(const TVellocKeyHandler& AHandler);
  void RemoveKeyUpHandler(const TVellocKeyHandler& AHandler);
  void AddKeyPressHandler(const TVellocKeyPressWHandler& AHandler);
  void RemoveKeyPressHandler(const TVellocKeyPressWHandler& AHandler);
  void AddMouseDownHandler(const TVellocMouseHandler& AHandler);
  void RemoveMouseDownHandler(const TVellocMouseHandler& AHandler);
  void AddMouseUpHandler(const TVellocMouseHandler& AHandler);
  void RemoveMouseUpHandler(const TVellocMouseHandler& AHandler);
  void AddMouseCursorHandler(const TVellocMouseCursorHandler& AHandler);
  void RemoveMouseCursorHandler(const TVellocMouseCursorHandler& AHandler);
  // Calls every hooked handler with one shared handled flag; a handled
  // command becomes 0.
  void NotifyHookedCommandHandlers(bool AAfterProcessing, TVellocCommand& ACommand, QChar& AChar,
                                   const TVellocCommandData& AData);
  void DoCommandProcessed(TVellocCommand& ACommand, QChar AChar, const TVellocCommandData& AData);
  // The common end of every caret move: one undo block of caret moves.
  void MoveCaretAndSelection(const TVellocTextPosition& AAnchor, const TVellocTextPosition& ATarget,
                             bool ASelectionCommand);
  // Where a selecting move starts: the selection's anchor, or the caret.
  TVellocTextPosition SelectionAnchor();
  // AMeasureEnd false leaves the view sideways where it is: measuring the
  // last line would highlight the whole text first, for a caller that moves
  // the caret on at once or puts it in sight itself.
  void SelectAll(bool AMeasureEnd = true);
  void CodeFoldingExpand(TVellocCodeFoldingRange* ARange);

  // Bookmarks and marks; lines outside the text are ignored.
  // AImageIndex -1 shows the number for bookmarks 0 to 8, else image 9.
  void SetBookmark(int32_t AIndex, const TVellocTextPosition& ATextPosition, int32_t AImageIndex = -1);
  // Deletes every bookmark on the line; true when one of them had AIndex.
  bool DeleteBookmark(int32_t ALine, int32_t AIndex);
  void GoToBookmark(int32_t AIndex);
  // To the first bookmark after the caret, or the first of all; nothing
  // without bookmarks. The previous one likewise from the end.
  void GoToNextBookmark();
  void GoToPreviousBookmark();
  void SetMark(int32_t AIndex, const TVellocTextPosition& ATextPosition, int32_t AImageIndex, TColor AColor);
  void DeleteMark(TVellocMark* AMark);
  // Opens collapsed ranges up to the line, puts the caret there and scrolls
  // it to where AResultPosition says.
  void GoToLineAndSetPosition(int32_t ALine, int32_t AChar, TVellocResultPosition AResultPosition);
  // Opens a web or mail link of the text; false when it is refused.
  bool OpenLink(const QString& AURI);

private:
  // The routines of the caret, page, scroll and bookmark commands.
  void MoveCaretHorizontally(int32_t ADirection, bool ASelectionCommand);
  void MoveCaretVertically(int32_t ADirection, bool ASelectionCommand);
  void DoPageUpOrDown(TVellocCommand ACommand);
  void DoPageLeftOrRight(TVellocCommand ACommand);
  void DoPageTopOrBottom(TVellocCommand ACommand);
  void DoHomeKey(bool ASelectionCommand);
  void DoEndKey(bool ASelectionCommand);
  void DoScroll(TVellocCommand ACommand);
  void DoToggleBookmark(int32_t AImageIndex);
  void DoSetBookmark(TVellocCommand ACommand, const TVellocTextPosition* APosition);
  void DoToggleMark();
  void GoToMark(const TVellocMark& AMark);
  // The trailing blanks of the lines a plain move leaves and enters.
  void TrimLinesOfMove(int32_t ALeft, int32_t AEntered);

public:
  // Extra carets, kept sorted by row, then column.
  void AddCaret(const TVellocViewPosition& AViewPosition);
  void FreeMultiCarets();
  // Of equal carets the first stays; carets below the last row go; with one
  // caret or none left, multi-caret editing ends.
  void RemoveDuplicateMultiCarets();
  const QList<TVellocViewPosition>* MultiCarets() const { return FMultiEdit.Carets.get(); }
  bool MultiCaretSelectionAvailable() const { return FMultiEdit.SelectionAvailable; }
  // Where the selection of the extra caret began.
  TVellocTextPosition MultiCaretSelectionStart(qsizetype AIndex);

  // Carets, selection and positions.
  // Extra carets on every row from the reference caret's row to the row of
  // AViewPosition, at the reference caret's column.
  void AddMultipleCarets(const TVellocViewPosition& AViewPosition);
  // Moves the selected block as a rectangle by one line or character, in one
  // undo step; what lies in the direction of the move is overwritten and
  // blanks are left behind.
  void MoveSelection(TVellocMoveDirection ADirection);
  void MoveCaretToEnd();
  void ClearSelection();
  // Deletes the selection as one undoable change.
  void DeleteSelection();
  // Empties the text as one undoable change.
  void Clear();
  // Empties the text without recording it, for reloads: the undo and redo
  // lists go with it, as their items name text that no longer exists.
  void ClearWithoutUndo();
  // In column mode only the block's lines count.
  bool IsTextPositionInSelection(const TVellocTextPosition& ATextPosition) const;
  // Places the caret point, tells the input method and reports a real move
  // through OnCaretChanged; deferred while the paint lock is held or the
  // control has no focus.
  void UpdateCaret();
  // Where UpdateCaret placed the caret, in viewport pixels, and whether it
  // lies in the text area.
  QPoint CaretPoint() const { return FCaretPoint; }
  bool CaretShown() const { return FCaretShown; }
  QString GetWordAtPixels(int32_t X, int32_t Y);
  // ALine from 1.
  void GoToLine(int32_t ALine);
  // ALine is a line's OriginalLineNumber; AText, when given and the text is
  // unmodified, must match that line, else the file is read again.
  void GoToOriginalLineAndSetPosition(int32_t ALine, int32_t AChar, const QString& AText,
                                      TVellocResultPosition AResultPosition);
  // The blink of the extra carets.
  void MultiCaretTimerTick();

private:
  // The caret's pixel point: its view position plus the offsets, one pixel
  // right for the block-like styles.
  QPoint ComputeCaretPoint();
  // The first line whose original number is ALine, or -1.
  int32_t FindOriginalLine(int32_t ALine) const;
  QPoint FCaretPoint;
  bool FCaretShown = false;

private:
  bool FoldingRescanBeforeCommand(TVellocCommand ACommand, QChar AChar) const;
  // Opens a collapsed range that starts on the line (from 0); the number of
  // lines it hid.
  int32_t ExpandCodeFoldingAtLine(int32_t ALine);
  void ExpandCollapsedRangesForEdit();
  // False when processing ends with the carets' own branch.
  bool ExecuteMultiCaretCommand(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData);
  void RepeatAtCarets(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData);

  // Index by index with FMultiEdit.Carets while the carets carry selections.
  std::vector<TVellocTextPosition> FMultiCaretSelectionStarts;

  friend struct TVellocCommandTestAccess;

public:
  // Code folding: the range scan, the per-line tables, collapse and expand.
  void UpdateFoldRangeTables();
  // The collapsable range that starts on the line (from 1), or none.
  TVellocCodeFoldingRange* CodeFoldingCollapsableFoldRangeForLine(int32_t ALine) const;
  void CollapseCodeFoldingRange(TVellocCodeFoldingRange* ARange);
  void ExpandCodeFoldingRange(TVellocCodeFoldingRange* ARange) { CodeFoldingExpand(ARange); }
  void CodeFoldingCollapse(TVellocCodeFoldingRange* ARange) { CollapseCodeFoldingRange(ARange); }
  bool IsAnyFoldRangeCollapsed() const;
  bool AnyCodeFoldingCollapsed() const { return FCodeFoldings.AnyCollapsed; }
  // True when the point hit the mark of a collapsed range, which expanded.
  bool ClickCollapseMark(const QPoint& APoint);
  void UpdateHighlightedFoldRange();
  TVellocCodeFoldingRange* HighlightedFoldRange() const { return FHighlightedFoldRange; }
  // Scans what the edits since the last scan reached; collapsed ranges stay.
  void RescanCodeFoldingRanges();
  // Lines from 1; -1 for the first and the last line.
  void CollapseAll(int32_t AFromLineNumber = -1, int32_t AToLineNumber = -1);
  void ExpandAll(int32_t AFromLineNumber = -1, int32_t AToLineNumber = -1);
  // Levels counted from the level of the first range met, over the selected
  // lines or all of them.
  void CollapseAllByLevel(int32_t AFromLevel, int32_t AToLevel);
  void ExpandAllByLevel(int32_t AFromLevel, int32_t AToLevel);
  // The range that starts on the caret's line.
  void FoldingCollapseLine();
  void FoldingExpandLine();
  // The caret to the next or previous line on which a range starts.
  void FoldingGoToNext();
  void FoldingGoToPrevious();
  // The lines inside a range below its first line, from 1.
  const std::vector<bool>& CodeFoldingTreeLine();
  TVellocCodeFoldingRange* CodeFoldingRangeFromLine(int32_t ALine) const
  {
    return ALine > 0 && size_t(ALine) < FCodeFoldings.RangeFromLine.size() ? FCodeFoldings.RangeFromLine[size_t(ALine)]
                                                                           : nullptr;
  }
  TVellocCodeFoldingRange* CodeFoldingRangeToLine(int32_t ALine) const
  {
    return ALine > 0 && size_t(ALine) < FCodeFoldings.RangeToLine.size() ? FCodeFoldings.RangeToLine[size_t(ALine)]
                                                                         : nullptr;
  }
  // The highlighter ranges from a line (from 0) until one repeats; the last
  // line scanned.
  int32_t RescanHighlighterRangesFrom(int32_t ALine);
  // The pair at the caret: brackets and keyword pairs, else tags or the
  // folding region.
  void ScanMatchingPair();
  // At once, or on the next turn of the event loop after a large change.
  void ScanMatchingPairOrLater();
  TVellocMatchingTokenResult MatchingPairResult() const { return FMatchingPair.Current; }
  const TVellocMatchingPairMatch& MatchingPairMatch() const { return FMatchingPair.CurrentMatch; }

private:
  bool CodeFoldingShown() const;
  void FoldAllByLevel(bool ACollapse, int32_t AFromLevel, int32_t AToLevel);
  // The end of the collapse commands: the caret back on its text position.
  void EndCollapseAll(const TVellocTextPosition& ACaret);
  void EndExpandAll();
  TVellocCodeFoldingScanner::TContext CodeFoldingScanContext();
  // Brings the ranges and tables up to the text when no update is open.
  void CatchUpCodeFolding();
  void FollowFoldingScan(const TVellocCodeFoldingScanResult& AResult);
  void SetFoldTableEntry(std::vector<TVellocCodeFoldingRange*>& ATable, int32_t ALine, TVellocCodeFoldingRange* ARange);
  void BuildTreeLine();
  QList<int32_t> CollapsedFromLines() const;
  void RefreshParentCollapsed();
  // Hides the ranges a rescan made or changed that lie inside collapsed ones.
  static void HideInsideCollapsed(std::vector<TVellocCodeFoldingRange*> ARanges);
  void RestoreCollapsedRanges();
  void MoveCollapsedBackup(int32_t ALine, int32_t ACount);
  // ALine from 1.
  void MoveCodeFoldingRanges(int32_t ALine, int32_t ACount);
  void CodeFoldingLinesDeleted(int32_t AFirstLine, int32_t ACount);
  // The folding steps of the line-store handlers; indexes from 0.
  void CodeFoldingLinesInserted(int32_t AIndex, int32_t ACount);
  void CodeFoldingLinesRemoved(int32_t AIndex, int32_t ACount);
  void CodeFoldingLinesChanged(int32_t AIndex, int32_t ACount);
  void ScanTagMatchingPair();
  void ScanRegionMatchingPair();

  TVellocCodeFoldingScanner FCodeFoldingScanner;
  int32_t FCodeFoldingFromCount = 0;
  bool FCodeFoldingTreeLineDirty = false;
  // Counts the changes of the text, for what is read from all of it.
  uint64_t FTextGeneration = 0;
  struct TVellocMatchingTokenCache
  {
    uint64_t Generation = 0;
    TVellocTextPosition Position;
    TVellocMatchingTokenResult Result = TVellocMatchingTokenResult::trNotFound;
    TVellocMatchingPairMatch Match;
  };
  // The answers at the last few positions asked, for the text generation.
  std::vector<TVellocMatchingTokenCache> FMatchingTokenCache;
  TVellocMatchingTokenResult FindMatchingToken(const TVellocViewPosition& AViewPosition,
                                               TVellocMatchingPairMatch& AMatch);
  // What each line leaves unpaired, for the search across lines.
  std::shared_ptr<struct TVellocMatchingTokenIndex> FMatchingTokenIndex;
  struct TVellocMatchingTokenIndex& MatchingTokenIndex();
  // The line-store handlers' part: lines from AIndex (from 0) inserted
  // (ADelta > 0) or deleted, and the lines up to ALast changed.
  void MatchingTokenLinesChanged(int32_t AIndex, int32_t ADelta, int32_t ALast);
  void ResetMatchingTokens();
  std::shared_ptr<struct TVellocTagPairIndex> FTagPairIndex;

public:
  // Text-changing commands and the clipboard.
  // Pastes a text at the caret as one undo step, as Paste does.
  void InsertText(const QString& AText);
  // Inserts AValue as a new line before the 1-based line number (at most the
  // line count + 1), as one undo step.
  void InsertLine(int32_t ALineNumber, const QString& AValue);
  // The clipboard's text; raises EVellocOpenClipboardException when it stays
  // held. A NUL in it is kept.
  QString GetClipboardText();
  // Nothing for an empty text; NUL characters are left out.
  void SetClipboardText(const QString& AText, const QString& AHTML = QString());
  // With AWithLineNumbers each copied line gets its number (from
  // LeftMargin.LineNumbers.StartFrom), padded to the last one's width, and ": ".
  void CopyToClipboard(bool AWithLineNumbers = false);
  void CutToClipboard();
  void PasteFromClipboard();
  // Text is on the clipboard and the control is not read-only; the clipboard
  // is not opened.
  bool CanPaste() const;
  // The texts of the extra carets' selections, a CR LF where the row changes.
  QString GetMultiEditSelectedText();
  // The text coloured by the highlighter as HTML: the paragraph lines only
  // with AClipboardFormat, else a whole document.
  QString TextToHTML(bool AClipboardFormat);
  // A whole HTML document; the file is written beside the target and renamed
  // over it, so a failed export leaves no partial file. A null encoding is
  // UTF-8 with its byte-order mark.
  void ExportToHTML(const QString& AFilename, const QString& ACharSet, const TVellocEncoding* AEncoding);
  void ExportToHTML(QIODevice& AStream, const QString& ACharSet, const TVellocEncoding* AEncoding);
  // Drops the selection of ASource (this control or another one) at the text
  // position under (X, Y) of the viewport: a move within this control unless
  // Ctrl is held, a copy from another one unless Shift is held. From any other
  // source, or onto a read-only control, only OnDragDrop fires.
  virtual void DragDrop(QObject* ASource, int32_t X, int32_t Y, TShiftState AShift);
  // What a drag of the selection carries: its text, and the private format
  // that names this control, so that a drop without a source still finds it.
  std::unique_ptr<QMimeData> CreateDragMimeData();
  static QString DragSourceMimeType();
  // The editor control a drop came from: the event's source, else the one the
  // private format names (only a live control of this process).
  static TCustomVelloc* DragSourceOf(const QDropEvent& AEvent);
  // The text Tab inserts at the position, which it may move to the line end.
  QString GetTabText(TVellocTextPosition& ATextPosition);
  // Copies the edited occurrence of a synchronized edit to the others.
  void DoSyncEdit();

protected:
  bool OpenClipboard();

private:
  void DoChar(QChar AChar);
  void DoLineBreak(bool AAddIndent);
  void DoInsertLine();
  void DoImeStr(const QString& AText);
  void DoBackspace();
  void DoDeleteChar();
  void DoDeleteText(TVellocCommand ACommand);
  void DoDeleteLine();
  void DoTabKey();
  void DoShiftTabKey();
  void DoCutToClipboard();
  void DoPasteFromClipboard();
  void DoPasteText(const QString& AText);
  void DoCopyToClipboard(const QString& AText);
  void DoChangeCase(TVellocCommand ACommand);
  void DoKeywordCase(TVellocCommand ACommand);
  void DoToggleLineComment();
  void DoToggleBlockComment();
  void DoMoveLineUp();
  void DoMoveLineDown();
  void DoMoveLine(bool ADown);
  // The visible-character count follows a change of AAdded for ARemoved,
  // once it has been asked for: until then it is counted in full when read.
  void FollowCharacterCount(QStringView AAdded, QStringView ARemoved = {});
  // The search results again when the changed line held the search text
  // before or after the change.
  void SearchAllAfterLineEdit(const QString& ABefore, const QString& AAfter);

public:
  // Search, replace and spell-check navigation.
  // Rebuilds Search.Items: an empty AText searches Search.SearchText with the
  // search options, else AText with the replace options. True when a search ran.
  bool SearchAll(const QString& AText = QString());
  bool IsInSearchInSelection(const TVellocTextPosition& ATextPosition) const;
  // The start of the word at the position, and the break after the word that
  // ends there; other positions come back unchanged.
  TVellocTextPosition GetPreviousBreakPosition(const TVellocTextPosition& ATextPosition) const;
  TVellocTextPosition GetNextBreakPosition(const TVellocTextPosition& ATextPosition) const;
  bool FindFirst();
  bool FindLast();
  // Every hit becomes an extra caret, with multi-caret editing active.
  void FindAll();
  QString SearchStatus() const;
  // Without a prompt the number of hits found; with one the confirmed
  // replacements less the skipped hits.
  int32_t ReplaceText(const QString& ASearchText, const QString& AReplaceText, bool AReplaceAll, int32_t APageIndex);
  void SpellCheckFindNextError();
  void SpellCheckFindPreviousError();

private:
  void GoToSearchItem(const TVellocSearchItem& AItem, bool AToEnd);
  // The hits follow an edit of the store: ACount lines inserted (> 0),
  // deleted (< 0) or changed (0) at AIndex; the lines up to ALastChanged are
  // searched again.
  void SearchItemsLinesChanged(int32_t AIndex, int32_t ACount, int32_t ALastChanged);
  void FilterSearchMatches(int32_t AFirstLine, QList<TVellocSearchItem>& AItems);
  bool SearchMatchInComment(const TVellocTextPosition& APosition);
  // The number of hits handled.
  int32_t ReplaceAllHits(const QString& ASearchText, const QString& AReplaceText, TVellocReplaceTextAction AAction,
                         const TVellocTextPosition& AStart, bool ABackwards, bool AUseStart);
  QString ReplacementOfSelection(const QString& ASearchText, const QString& AReplaceText);
  // The hits of the last search can be followed line by line after an edit.
  bool FSearchLineLocal = false;
  // Set when the hits no longer match the text; the end of an update searches again.
  bool FSearchItemsStale = false;
  // While a replacement runs the hits are not followed.
  int32_t FSearchFollowLock = 0;

public:
  // Text operations of the Edit menu; each one undo step, none on a
  // read-only control. Without a selection they take the whole text; with
  // one its lines (less the end line when the selection ends at character 1).
  void Sort(TVellocSortOptions AOptions);
  void TrimText(TVellocTrimStyle ATrimStyle);
  // The blank lines at the start or at the end of the text.
  void TrimBeginning();
  void TrimEnd();
  // Drops the comment tokens the highlighter finds; nothing without one.
  void DeleteComments();
  // Lines that hold nothing but blanks.
  void DeleteEmptyLines();
  // ALineNumber from 1; a run that reaches the last line takes the line
  // break before it.
  void DeleteLines(int32_t ALineNumber, int32_t ACount);
  // Lines anywhere in the text, by index from 0 (ascending, no repeats), in
  // one undo step.
  void DeleteLines(const std::vector<int32_t>& AIndexes);
  void DeleteWhitespace();
  // The case of the selection: 0 upper, 1 lower, 2 alternating, 3 sentence,
  // 4 title, 5 unchanged, 6 to 8 the keyword cases; -1 the next of the cycle
  // 0 to 5, which starts again at 0 for another selected text.
  void ToggleSelectedCase(int32_t ACase = -1);
  // The selection, or the whole text, coded or decoded with ACoding as one
  // undo step (CodeText of the line store's encoding). A coder's refusal
  // (ETextCoderError) leaves text and selection as they were; a result that
  // is empty changes nothing.
  void Encode(TVellocCoding ACoding);
  void Decode(TVellocCoding ACoding);

private:
  void CodeSelection(TVellocCoding ACoding, bool AEncode);

public:
  // ALineNumber from 1; with sfEmptyLine in AFlags the line becomes a
  // placeholder line of the compare view.
  void ReplaceLine(int32_t ALineNumber, const QString& AValue, TVellocStringFlags AFlags);
  // Inserts a snippet over the word at the position, or over the selection:
  // "{CurrentWord}", "{SelectedText}" and "{Text}" are filled in, later lines
  // indented as the first one stands, and the caret or selection placed as
  // the snippet says.
  void InsertSnippet(TVellocCompletionProposalSnippetItem* AItem, const TVellocTextPosition& ATextPosition);
  // Expands the snippet whose keyword stands just before the position and
  // which expands on AExecuteWith (a typed blank or a line break); true when
  // one was inserted.
  bool ExecuteSnippet(int8_t AExecuteWith, const TVellocTextPosition& ATextPosition);
  // Runs of letters between blanks and word breaks; a run with any other
  // character is no word.
  int32_t WordCount(bool ASelected = false);
  // Characters above the blank; the count of the whole text is cached.
  int32_t CharacterCount(bool ASelected = false);
  // No lines, or only blank ones.
  bool IsEmpty() const;

private:
  // The lines less the empty rest after a final line break, which the line
  // tools leave as the end of the text.
  int32_t TextLineCount() const;
  // The lines a line operation works on: the selected ones or all.
  void LineOperationRange(int32_t& AFirst, int32_t& ALast) const;
  // Sorts or trims the range in place, or the column block through a store
  // of its own, as one undo step.
  void SortOrTrim(const std::function<void(TVellocLines& ALines, int32_t AFirst, int32_t ALast)>& AOperation);
  // The text of lines AFirst..ALast with the breaks between them.
  QString LinesText(int32_t AFirst, int32_t ALast) const;
  // Where the text of lines AFirst..ALast ends: the start of the next line,
  // so that its break goes with the lines, or the end of the last line.
  TVellocTextPosition LinesEnd(int32_t ALast) const;
  // Deletes the lines (ascending indexes) as one recorded change.
  void DeleteLineSet(const std::vector<int32_t>& AIndexes);

public:
  // The completion proposal list: opened at the caret, freed when it closes.
  void ExecuteCompletionProposal(bool ATriggered);
  QString GetCompletionProposalWord();
  void SetCompletionProposalPosition();
  void FreeCompletionProposalPopupWindow();
  TVellocCompletionProposalPopupWindow* CompletionProposalPopupWindow() const { return FCompletionProposalPopupWindow; }
  // The item sources; an item equal to one in the list (keyword and
  // description, both trimmed) is not added again.
  void AddCompletionProposalItemsFromText(TVellocCompletionProposalItems& AItems, bool AAddDescription);
  void AddCompletionProposalKeywords(TVellocCompletionProposalItems& AItems, bool AAddDescription);
  void AddCompletionProposalSnippets(TVellocCompletionProposalItems& AItems, bool AAddDescription);

protected:
  // The character path of a key: the completion trigger, OnKeyPressW, then
  // KeyPressW (the key-press chain and the Char command).
  void DoKeyPressW(QChar AKey);
  virtual void KeyPressW(QChar& AKey);

private:
  QPoint CompletionProposalPoint(const TVellocViewPosition& AViewPosition);
  // The text of the key being handled, for the letter test of auto-invoke.
  QString FKeyDownText;

public:
  // Tick handlers of the timers, reachable for tests.
  void CodeFoldingDelayTimerTick();
  void ScrollTimerTick();
  void MouseScrollTimerTick();

  // The clock of double and triple clicks, in milliseconds; tests set their own.
  uint32_t TickCount() const;
  void SetTickCountSource(std::function<uint32_t()> AValue);
  // Sets the mouse cursor for a viewport point.
  void UpdateMouseCursor(const QPoint& APoint);
  // Hands the local files of a drop to OnDropFiles (with eoDropFiles); false
  // when the drop carries none.
  bool DropFiles(const QDropEvent& AEvent);
  bool CanDropFiles(const QMimeData* AData) const;
  // The bookmark-colour menu last shown, null before.
  QMenu* BookmarkColorsMenu() const { return FBookmarkColorsMenu; }
  // The folding hint that shows, null when none.
  TVellocCodeFoldingHintForm* CodeFoldingHintForm() const;

private:
  // Mouse input.
  void SetWordBlock(const TVellocTextPosition& APosition);
  void SelectLineAtCaret();
  void LeftMarginClick(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  void MinimapClick(int32_t Y);
  void SearchMapClick(int32_t Y);
  void ShowBookmarkColorsPopup(int32_t X, int32_t Y);
  void ShowRulerPositionHint(int32_t X, int32_t Y);
  void ShowRightMarginPositionHint();
  void ShowCodeFoldingHint(int32_t X, int32_t Y);
  // Shows the lines of ARange in a new hint, its top at viewport row ATop.
  void OpenCodeFoldingHintForm(const TVellocCodeFoldingRange& ARange, int32_t ATop);
  void FreeCodeFoldingHintForm();
  bool IsCtrlCommandKeyDown() const;
  // A selecting move with the left button held.
  void SelectToPoint(int32_t X, int32_t Y);
  // Drags the selection as a QDrag; returns after the drop or cancel.
  void StartSelectionDrag();
  std::function<uint32_t()> FTickCount;
  // A left press in the text holds the mouse until its release.
  bool FMouseCaptured = false;
  QSet<uint16_t> FHeldKeys;
  QMenu* FBookmarkColorsMenu = nullptr; // owned by this control as its Qt parent

public:
  void CompletionProposalTimerTick();
  void CaretBlinkTimerTick();

private:
  // The scroll step of both scroll timers; a page per row with Shift.
  void ScrollByTimerDelta();
  bool FLastMoveShift = false;

public:
  // The caret display: without a system caret the control draws its caret.
  void ResetCaret();
  void ShowCaretIfNeeded();
  void HideCaretIfShown();
  void SetOvertypeMode(TVellocOvertypeMode AValue);
  void SetAlwaysShowCaret(bool AValue);
  // Where the caret is drawn, in viewport pixels (empty while not created).
  QRect CaretRect() const;
  // Whether the painter draws the caret in this frame.
  bool CaretDrawn() const;
  // The carets that the painter draws as cells (extra, non-blinking, ghost).
  void PaintCarets();
  void PaintCaretBlock(const TVellocViewPosition& AViewPosition);
  void RemoveMultipleCarets();
  const TVellocShadowHelper& ScrollShadowHelper() const { return FScrollHelper.Shadow; }
  const TVellocShadowHelper& MinimapShadowHelper() const { return FMinimapHelper.Shadow; }
  bool FreeMinimapBitmaps();
  // Copies the settings of another editor; its text, highlighter and events stay.
  void Assign(const TCustomVelloc& ASource);
  TVellocReplaceAction DoOnReplaceText(const TVellocReplaceTextParams& AParams);

public Q_SLOTS:
  void cut();
  void copy();
  void paste();
  void clear();

protected:
  // Paints the whole viewport with FCanvas set, through the renderer.
  virtual void Paint();
  friend class TVellocRenderer;
  virtual void KeyDown(uint16_t& AKey, TShiftState AShift);
  virtual void KeyUp(uint16_t& AKey, TShiftState AShift);
  virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState AShift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  // The second press of a double click, at its point.
  virtual void DblClick(int32_t X, int32_t Y);
  virtual bool DoMouseWheel(TShiftState AShift, int32_t AWheelDelta, const QPoint& AMousePos);
  virtual void DragCanceled();
  void wheelEvent(QWheelEvent* AEvent) override;

  bool event(QEvent* AEvent) override;
  bool viewportEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  bool focusNextPrevChild(bool ANext) override;
  // Accepts the drag while DragOver does; the caret follows the point.
  virtual void DragOver(QObject* ASource, int32_t X, int32_t Y, TDragState AState, bool& AAccept);
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  // Enter and move answer alike (an enter event is a move event).
  void AnswerDragOver(QDragMoveEvent* AEvent, TDragState AState);
  void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

public:
  QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
  // The command of a key, completing a pending first key of two.
  TVellocCommand TranslateKeyCode(uint16_t ACode, TShiftState AShift);
  // Adds the start of each occurrence of AText; the caller owns them.
  void FindWordOccurrences(const QString& AText, std::vector<std::unique_ptr<TVellocTextPosition>>& AList,
                           bool ACaseSensitive, bool AWholeWordsOnly);
  const QString& ImePreedit() const { return FImePreedit; }

private:
  // The composition of the input method, drawn at the caret until committed.
  QString FImePreedit;
  void PaintImePreedit(QPainter& APainter);

  // Painting pipeline.
public:
  // A rectangle of the client area; Right and Bottom lie just outside it.
  struct TVellocPaintRect
  {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  };

  // One run of a painted row: characters that share every visible attribute.
  struct TVellocTokenHelper
  {
    TColor Background = clNone;
    TColor Border = clNone;
    int32_t CharsBefore = 0;
    bool CustomBackgroundColor = false;
    TVellocEmptySpace EmptySpace = TVellocEmptySpace::esNone;
    int32_t ExpandedCharsBefore = 0;
    TFontStyles FontStyle;
    TColor Foreground = clNone;
    int32_t Length = 0;
    bool Overhang = false;
    bool RightToLeftToken = false;
    QString Text;
    TVellocUnderline Underline = TVellocUnderline::ulNone;
    TColor UnderlineColor = clNone;
  };

  // A run holds fewer than this many characters before a token may join it.
  static constexpr int32_t MaxRunLength = 128;

  // Runs drawn and text outputs made by the last paint.
  int32_t PaintedRunCount() const { return FPaint.RunCount; }
  int32_t PaintedTextOutCount() const { return FPaint.TextOutCount; }

protected:
  void PaintTextLines(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow, bool AMinimap);
  void PaintSimpleTextLines(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow, bool AMinimap);
  // The carets drawn over the finished view.
  virtual void PaintCaretOverlays();

  // The regions of later painters.
  virtual void PaintRuler();
  virtual void PaintRightMarginLine(const TVellocPaintRect& ARect);
  virtual void PaintGuideLines(int32_t AFirstRow, int32_t ALastRow);
  virtual void PaintSyncEditFrames();
  virtual void PaintRightMarginMoveLine();
  virtual void PaintRulerMoveLine();
  // A dotted vertical line from below the ruler down, while an edge is dragged.
  void PaintMovingEdge(int32_t AX, TColor AColor);
  virtual void PaintMouseScrollPoint();
  virtual void PaintLeftMargin(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow,
                               int32_t ALastMarginRow);
  virtual void PaintCodeFoldingColumn(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow);
  virtual void PaintMinimapIndicator(const TVellocPaintRect& ARect);
  virtual void PaintSearchMap(const TVellocPaintRect& ARect);
  virtual void PaintMinimapShadow(QPainter& ACanvas, const TVellocPaintRect& ARect);
  virtual void PaintScrollShadow(QPainter& ACanvas, const TVellocPaintRect& ARect);

  // Run drawing and the decorations at the end of a line.
  void PaintRun(const QString& AText, int32_t ALength, bool ARightToLeftPart);
  void PaintControlCharacterNames();
  void PaintSpaceDots();
  void PaintTabArrows();
  void PaintLineBreak(int32_t ALine, const TVellocPaintRect& ALineBreakRect, bool ASelected);
  // After the row's last run: ALastTokenPosition and ALastTokenLength are
  // the row's last token, which ends where the run rectangle now starts.
  void PaintCollapseIndicator(TVellocCodeFoldingRange* ARange, int32_t ALastTokenPosition, int32_t ALastTokenLength,
                              const TVellocPaintRect& ALineRect);
  void PaintCollapsedLine(TVellocCodeFoldingRange* ARange, const TVellocPaintRect& ALineRect);

  // Primitives on the canvas being painted.
  void FillPaintRect(const TVellocPaintRect& ARect, TColor AColor);
  // Text at (AX, AY) in the paint helper's font and colour; AOpaque fills
  // ARect with the brush colour first, AClip keeps the glyphs inside it.
  void DrawPaintText(int32_t AX, int32_t AY, const QString& AText, const TVellocPaintRect& ARect, bool AOpaque,
                     bool AClip);
  void SelectPaintStyle(TFontStyles AStyle);
  // After the painter or its state changed behind the painters' back.
  void ForgetPaintCanvasState();
  void PaintLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  void SetPaintPenColor(TColor AColor);

private:
  friend struct TVellocPaintTestAccess;
  friend struct TVellocLayoutTestAccess;

  // The glyphs of one font, for text laid out on the cell grid, and all of
  // them (defined with the run drawing).
  struct TVellocPaintGlyphs;
  struct TVellocPaintGlyphCache;
  TVellocPaintGlyphs& PaintGlyphCache(const QFont& AFont);
  bool DrawPaintGlyphs(int32_t AX, double ABaseline, const QString& AText);
  // Text of the line drawn glyph by glyph at the layout's positions.
  bool DrawLaidOutText(double ABaseline, const QString& AText);
  // The x of the caret stop before AChar in the row's layout, from the
  // line's start; false beyond what the layout holds.
  bool PaintLayoutX(int32_t AChar, int32_t& AX) const;
  // Where each glyph of the line is drawn, for tests.
  std::function<void(int32_t ALine, int32_t AChar, double AX)> FPaintGlyphHook;

  // What one call of the text painter shares between its steps.
  struct TVellocPaintTextState
  {
    TVellocPaintRect Rect;
    int32_t FirstRow = 0;
    int32_t LastRow = 0;
    bool Minimap = false;
    bool Focused = false;
    int32_t Row = 0;
    int32_t VisibleFirstRow = 0;
    int32_t VisibleLastRow = 0;

    TVellocPaintRect LineRect;
    TVellocPaintRect RunRect;
    TVellocPaintRect LineBreakRect;
    TVellocTokenHelper Run;
    bool RunPending = false;
    TColor BrushColor = clNone;
    TColor PenColor = clNone;

    int32_t Line = 0;
    QString LineText;
    int32_t LineLength = 0;
    bool IsCaretLine = false;
    TColor LineBackground = clNone;
    bool BookmarkOnLine = false;
    TColor RowForeground = clNone;
    bool CustomLineColors = false;
    TColor CustomForeground = clNone;
    TColor CustomBackground = clNone;
    int32_t ColumnCount = 0;
    bool RowEndsAtWrap = false;
    int32_t RowEnd = 0; // the line's characters before the next row
    bool HasRemainder = false;
    // Whether the remainder, and the token being painted, came from the
    // highlighter; ScanEnd is where the tokens of the line so far end.
    bool RemainderScanned = true;
    bool TokenScanned = true;
    int32_t ScanEnd = 0;
    QString RemainderText;
    int32_t RemainderPosition = 0;
    int32_t LastTokenPosition = 0;
    int32_t LastTokenLength = 0;
    bool TokenInSyncEditBlock = false;
    bool TokenInSearchInSelection = false;

    bool SelectionAvailable = false;
    bool MultiCaretSelection = false;
    bool ColumnMode = false;
    TVellocTextPosition SelectionStart;
    TVellocTextPosition SelectionEnd;
    QString SelectedText;
    QString SelectionEndWord;
    int32_t SelectionBegin = 0;
    int32_t SelectionEndColumn = 0;
    bool WholeRowSelected = false;
    bool PartlySelected = false;
    int32_t KeptColumn = 0;
    bool KeptPartFollowed = false;
    int32_t RightToLeftSelectedLeft = 0;
    int32_t RightToLeftSelectedRight = 0;

    int32_t SearchIndex = -1;
    int32_t SpellCheckIndex = -1;

    // The row's line layout, where the painted text is the store's line:
    // run widths and glyph positions come from it. LayoutOrigin is the x of
    // the line's start; DrawChar the line's character the text drawn begins
    // with, -1 for text that is no part of the line.
    const TVellocLineLayout* Layout = nullptr;
    int32_t LayoutOrigin = 0;
    int32_t DrawChar = -1;

    int32_t RunCount = 0;
    int32_t TextOutCount = 0;

    // What the canvas was last set to.
    const QFont* TextFont = nullptr;
    double TextAscent = 0;
    TVellocPaintGlyphs* TextGlyphs = nullptr;
    TColor TextPen = clNone;
    bool TextPenSet = false;
    TFontStyles SelectedStyle;
    bool StyleSelected = false;

    bool CurrentRowVisible() const { return Row >= VisibleFirstRow && Row < VisibleLastRow; }
  };

  void PaintTextRows();
  void PaintSelectionSnapshot();
  void PaintRowSelection(int32_t ALastChar);
  void PaintRowTokens(bool AWrapped, int32_t ARowStart, int32_t ARowEnd);
  const TVellocLineLayout::TPoint* PaintSkipPoint(bool AWrapped, int32_t ARowStart) const;
  void PaintToken(QString AText, int32_t APosition, int32_t ALength);
  void PaintPendingRun(bool AFill);
  void PaintSearchHits(int32_t ARunLeft, int32_t ARunStart, int32_t ARunEnd);
  void PaintUnderline();
  void PaintRightToLeftSelectedPart(const QString& AText);
  void MeasureItalicOffset(const QString& AText);
  void SetPaintDrawingColors(bool ASelected, TColor AForeground, TColor ABackground);
  TColor PaintDefaultBackground() const;
  TColor SpecialCharsForeground() const;
  int32_t PaintRulerHeight() const;
  int32_t PaintRunWidth(int32_t AFrom, int32_t ALength) const;
  int32_t ExpandedColumnAfter(const QString& AText, int32_t ALength, int32_t AColumn) const;
  bool PaintInSearchInSelection(const TVellocTextPosition& APosition) const;
  bool PaintBookmarkOnLine(int32_t ALine) const;
  TVellocCodeFoldingRange* PaintCollapsedRange(int32_t ALine) const;
  QString PaintCollapsedSummary(TVellocCodeFoldingRange* ARange, const QString& ALineText);
  void PaintMatchingPairColors(int32_t APosition, TColor& AForeground, TColor& ABackground,
                               TVellocUnderline& AUnderline, TColor& AUnderlineColor, bool& AForced);
  void PaintMultiCaretSelection(int32_t ARunStart, int32_t ARunEnd, int32_t& ABegin, int32_t& AEnd);
  bool PaintPositionInSelection(const TVellocTextPosition& APosition) const;
  const QList<TVellocTextPosition>& PaintSpellCheckItems() const;
  TVellocUnderline PaintSpellCheckUnderline() const;
  TColor PaintSpellCheckUnderlineColor() const;
  bool PaintLinesAreAnsi() const;

  TVellocPaintTextState FPaint;
  std::shared_ptr<TVellocPaintGlyphCache> FPaintGlyphs;

protected:
private:
  friend struct TVellocCoreTestAccess;

  // Change handlers of the owned objects.
  void CodeFoldingChanged(TVellocCodeFoldingChanges AEvent);
  void ColorsChanged(QObject* ASender);
  void SpecialCharsChanged(QObject* ASender);
  void MarkListChanged(QObject* ASender);
  void CheckSpelling(int32_t AFirstLine, int32_t ALastLine);
  // ACount: lines inserted (> 0), deleted (< 0), or 0 for lines rechecked
  // from ALine to ALastChanged.
  void UpdateSpellCheckItems(int32_t ALine, int32_t ACount, int32_t ALastChanged);
  void CaretChanged(QObject* ASender);
  void LinesBeforeSetText(QObject* ASender);
  void LinesAfterSetText(QObject* ASender);
  void LinesChanging(QObject* ASender);
  void LinesChanged(QObject* ASender);
  void LinesCleared(QObject* ASender);
  void LinesDeleted(QObject* ASender, int32_t AIndex, int32_t ACount);
  void LinesInserted(QObject* ASender, int32_t AIndex, int32_t ACount);
  void LinesPutted(QObject* ASender, int32_t AIndex, int32_t ACount);
  // What the document tells its views.
  void DocumentLinesInserted(int32_t AIndex, int32_t ACount) override;
  void DocumentLinesDeleted(int32_t AIndex, int32_t ACount) override;
  void DocumentLinesChanged(int32_t AIndex, int32_t ACount) override;
  void DocumentModified(bool AModified) override;
  void DocumentLoaded() override;
  void DocumentChanging() override;
  void DocumentChanged() override;
  void DocumentCleared() override;
  void DocumentBeforeSetText() override;
  void DocumentAfterSetText() override;
  void DocumentProgress() override;
  void DocumentMarksChanged() override;
  void AttachDocument(std::shared_ptr<TVellocDocument> ADocument);
  // Shows another document: the view state of the old text goes.
  void SwitchDocument(std::shared_ptr<TVellocDocument> ADocument);
  // The line events come through the chain relays while hooked.
  bool HearsLinesByRelay() const { return FOriginal && !FRelaying; }
  struct TChainRelay;
  void UnchainControls();
  void DoBeforeMarkPlaced(TVellocMark*& AMark) override;
  void DoAfterMarkPlaced() override;
  void FollowOtherViewEdit(int32_t AIndex, int32_t ACount, bool AInserted);
  void DetachDocument();
  void UnknownCharsChanged(QObject* ASender);
  void FontChanged(QObject* ASender);
  void SelectionChanged(QObject* ASender);
  void RightMarginChanged(QObject* ASender);
  void RulerChanged(QObject* ASender);
  void TabsChanged(QObject* ASender);
  void SearchChanged(TVellocSearchChanges AEvent);
  void ReplaceChanged(TVellocReplaceChanges AEvent);
  void ScrollChanged(QObject* ASender);
  void MinimapChanged(QObject* ASender);
  void ActiveLineChanged(QObject* ASender);
  void WordWrapChanged(QObject* ASender);
  void SyncEditChanged(QObject* ASender);
  void LeftMarginChanged(QObject* ASender);
  void UpdateScrollShadow();
  // Sizes a shadow's bitmap and alpha tables from its option object.
  void BuildShadow(TVellocShadowHelper& AHelper, const TVellocShadow& AShadow, bool AMinimap);
  void RebuildShadowBitmap(TVellocShadowHelper& AHelper, int32_t AHeight);
  void ScheduleScrollBarUpdate();
  void DoLeftMarginAutoSize();
  void EndMultiEdit();
  void BuildControl();
  void FreeOwnedObjects();
  void BindScrollBars();
  void ScrollBarAction(TScrollBarKind AKind, int AAction);
  void ApplyScrollBars();
  void ShowScrollBar(QScrollBar* ABar, bool AShow, int32_t AMaximum, int32_t APage, int32_t AStep, int32_t AValue);
  void SetScrollBarPolicy(Qt::Orientation AOrientation, Qt::ScrollBarPolicy APolicy);
  void GetMinimapLeftRight();
  int32_t MinimapTopLineFor(int32_t ATopLine) const;
  int32_t TextAreaWidth() const;
  void ApplyCursor();
  void ApplyBorderStyle();

  std::shared_ptr<TVellocDocument> FDocument;
  // The document's parts; a chained editor shows another control's.
  TVellocLines* FLines = nullptr;
  TCustomVelloc* FChainedEditor = nullptr;
  // This control's own document while it shows another one's.
  std::shared_ptr<TVellocDocument> FOriginal;
  // The controls chained to this one, told when it goes.
  QList<QPointer<TCustomVelloc>> FChainedControls;
  bool FRelaying = false;
  TVellocUndoList* FUndoList = nullptr;
  TVellocUndoList* FRedoList = nullptr;
  std::unique_ptr<TVellocUndo> FUndo;
  std::unique_ptr<TVellocHighlighter> FHighlighter;
  std::unique_ptr<TVellocTheme> FTheme;
  std::unique_ptr<TVellocColors> FColors;
  std::unique_ptr<TVellocFonts> FFonts;
  std::unique_ptr<TVellocFontStyles> FFontStyles;
  std::unique_ptr<TVellocPaintHelper> FPaintHelper;
  TVellocItalic FItalic;
  std::unique_ptr<TVellocKeyCommands> FKeyCommands;
  std::unique_ptr<TVellocKeyboardHandler> FKeyboardHandler;
  std::unique_ptr<std::vector<std::unique_ptr<TVellocHookedCommandHandler>>> FHookedCommandHandlers;
  // Not owned; cleared when the recorder is freed first.
  QPointer<TVellocMacroRecorder> FMacroRecorder;
  TVellocMarkList* FBookmarkList = nullptr;
  TVellocMarkList* FMarkList = nullptr;
  // Not built yet; never owned here.
  std::unique_ptr<TVellocInternalImage> FImagesBookmark;
  std::unique_ptr<TVellocActiveLine> FActiveLine;
  std::unique_ptr<TVellocCaret> FCaret;
  std::unique_ptr<TVellocCodeFolding> FCodeFolding;
  std::unique_ptr<TVellocCompletionProposal> FCompletionProposal;
  std::unique_ptr<TVellocHighlightLine> FHighlightLine;
  std::unique_ptr<TVellocLeftMargin> FLeftMargin;
  std::unique_ptr<TVellocMatchingPairs> FMatchingPairs;
  std::unique_ptr<TVellocMinimap> FMinimap;
  std::unique_ptr<TVellocReplace> FReplace;
  std::unique_ptr<TVellocRightMargin> FRightMargin;
  std::unique_ptr<TVellocRuler> FRuler;
  std::unique_ptr<TVellocScroll> FScroll;
  std::unique_ptr<TVellocSearch> FSearch;
  std::unique_ptr<TVellocSelection> FSelection;
  std::unique_ptr<TVellocSpecialChars> FSpecialChars;
  std::unique_ptr<TVellocSyncEdit> FSyncEdit;
  std::unique_ptr<TVellocTabs> FTabs;
  std::unique_ptr<TVellocWordWrap> FWordWrap;
  std::unique_ptr<TVellocSearchBase> FSearchEngine;
  QString FSearchString;
  TVellocSpellCheck* FSpellCheck = nullptr;
  TVellocCodeFoldings FCodeFoldings;
  TVellocCodeFoldingRange* FHighlightedFoldRange = nullptr;
  // Owned; freed before the parts it uses.
  TVellocCompletionProposalPopupWindow* FCompletionProposalPopupWindow = nullptr;
  std::unique_ptr<TVellocTimer> FCompletionProposalTimer;
  TVellocEvents FEvents;
  TVellocState FState;
  TVellocPosition FPosition;
  TVellocViewPosition FViewPosition;
  TVellocLineNumbers FLineNumbers;
  TVellocWordWrapLine FWordWrapLine;
  std::vector<int32_t> FCompareLineNumberOffsetCache;
  TVellocMultiEdit FMultiEdit;
  TVellocCaretHelper FCaretHelper;
  TVellocMatchingPair FMatchingPair;
  TVellocMinimapHelper FMinimapHelper;
  TVellocMouse FMouse;
  TVellocScrollHelper FScrollHelper;
  TVellocSystemMetrics FSystemMetrics;
  TVellocToggleCase FToggleCase;
  TVellocZoom FZoom;
  TVellocLast FLast;
  TVellocCharacterCount FCharacterCount;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  uint32_t FDoubleClickTime = 0;
  int32_t FLeftMarginWidth = 0;
  int32_t FLeftMarginCharWidth = 0;
  int32_t FLineSpacing = 0;
  int32_t FMaxLength = 0;
  TVellocOptions FOptions;
  TVellocOvertypeMode FOvertypeMode = TVellocOvertypeMode::omInsert;
  int32_t FPaintLock = 0;
  int32_t FRightMarginMovePosition = 0;
  int32_t FRulerMovePosition = 0;
  bool FSaveScrollOption = false;
  TVellocSelectionMode FSaveSelectionMode = TVellocSelectionMode::smNormal;
  bool FSimpleMode = false;

  // The platform side of the control.
  TColor FColor = clWindow;
  TCursor FCursor = crIBeam;
  bool FParentColor = false;
  bool FParentFont = false;
  bool FTabStop = true;
  QPainter* FCanvas = nullptr;
  QImage FPaintBuffer;
  // A paint skipped under the paint lock is owed at the last unlock.
  bool FPaintPending = false;
  // The caret is put in sight only up and down, not sideways.
  bool FCaretSidewaysHeld = false;
  bool FUpdatingScrollBars = false;
  bool FScrollBarsOwed = false;
  bool FScrollBarUpdateQueued = false;
  bool FLeftMarginAutoSizing = false;
  bool FDestroying = false;
  // This view is reading the document's text in; the others hear it loaded.
  bool FReadingDocument = false;
  TSharedHintWindowUser FHintWindowUser;
};

// The control as the application uses it. It publishes the properties a
// caller reads and sets by name (the option objects with theirs).
class TVelloc : public TCustomVelloc
{
  Q_OBJECT
  Q_MOC_INCLUDE("Velloc.ActiveLine.h")
  Q_MOC_INCLUDE("Velloc.Caret.h")
  Q_MOC_INCLUDE("Velloc.CodeFolding.h")
  Q_MOC_INCLUDE("Velloc.Colors.h")
  Q_MOC_INCLUDE("Velloc.CompletionProposal.h")
  Q_MOC_INCLUDE("Velloc.Fonts.h")
  Q_MOC_INCLUDE("Velloc.HighlightLine.h")
  Q_MOC_INCLUDE("Velloc.LeftMargin.h")
  Q_MOC_INCLUDE("Velloc.MatchingPairs.h")
  Q_MOC_INCLUDE("Velloc.Minimap.h")
  Q_MOC_INCLUDE("Velloc.Replace.h")
  Q_MOC_INCLUDE("Velloc.RightMargin.h")
  Q_MOC_INCLUDE("Velloc.Ruler.h")
  Q_MOC_INCLUDE("Velloc.Scroll.h")
  Q_MOC_INCLUDE("Velloc.Search.h")
  Q_MOC_INCLUDE("Velloc.Selection.h")
  Q_MOC_INCLUDE("Velloc.SpecialChars.h")
  Q_MOC_INCLUDE("Velloc.SpellCheck.h")
  Q_MOC_INCLUDE("Velloc.SyncEdit.h")
  Q_MOC_INCLUDE("Velloc.Tabs.h")
  Q_MOC_INCLUDE("Velloc.Undo.h")
  Q_MOC_INCLUDE("Velloc.UnknownChars.h")
  Q_MOC_INCLUDE("Velloc.WordWrap.h")
  Q_PROPERTY(TVellocActiveLine* ActiveLine READ ActiveLine)
  Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(int32_t BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(TVellocCaret* Caret READ Caret)
  Q_PROPERTY(TVellocCodeFolding* CodeFolding READ CodeFolding)
  Q_PROPERTY(TVellocColors* Colors READ Colors)
  Q_PROPERTY(TVellocCompletionProposal* CompletionProposal READ CompletionProposal)
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(int32_t FileMaxReadBufferSize READ FileMaxReadBufferSize WRITE SetFileMaxReadBufferSize)
  Q_PROPERTY(int64_t FileMinShowProgressSize READ FileMinShowProgressSize WRITE SetFileMinShowProgressSize)
  Q_PROPERTY(TVellocFonts* Fonts READ Fonts)
  Q_PROPERTY(TVellocHighlightLine* HighlightLine READ HighlightLine)
  Q_PROPERTY(TVellocLeftMargin* LeftMargin READ LeftMargin)
  Q_PROPERTY(int32_t LineSpacing READ LineSpacing WRITE SetLineSpacing)
  Q_PROPERTY(TVellocMatchingPairs* MatchingPairs READ MatchingPairs)
  Q_PROPERTY(int32_t MaxLength READ MaxLength WRITE SetMaxLength)
  Q_PROPERTY(TVellocMinimap* Minimap READ Minimap)
  Q_PROPERTY(TVellocOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocOvertypeMode OvertypeMode READ OvertypeMode WRITE SetOvertypeMode)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
  Q_PROPERTY(TVellocReplace* Replace READ Replace)
  Q_PROPERTY(TVellocRightMargin* RightMargin READ RightMargin)
  Q_PROPERTY(TVellocRuler* Ruler READ Ruler)
  Q_PROPERTY(TVellocScroll* Scroll READ Scroll)
  Q_PROPERTY(TVellocSearch* Search READ Search)
  Q_PROPERTY(TVellocSelection* Selection READ Selection)
  Q_PROPERTY(bool SimpleMode READ SimpleMode WRITE SetSimpleMode)
  Q_PROPERTY(TVellocSpecialChars* SpecialChars READ SpecialChars)
  Q_PROPERTY(TVellocSpellCheck* SpellCheck READ SpellCheck WRITE SetSpellCheck)
  Q_PROPERTY(TVellocSyncEdit* SyncEdit READ SyncEdit)
  Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
  Q_PROPERTY(TVellocTabs* Tabs READ Tabs)
  Q_PROPERTY(int32_t Tag READ Tag WRITE SetTag)
  Q_PROPERTY(TVellocUndo* Undo READ Undo)
  Q_PROPERTY(TVellocUnknownChars* UnknownChars READ UnknownChars)
  Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
  Q_PROPERTY(TVellocWordWrap* WordWrap READ WordWrap)
  Q_PROPERTY(int32_t ZoomPercentage READ ZoomPercentage WRITE Zoom)

public:
  using TCustomVelloc::TCustomVelloc;
};

#pragma once

#include "Color.h"
#include "Exception.h"
#include "HexEditor.Types.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Types.h"
#include "Velloc.Types.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFileSystemWatcher;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QWidget;
class TMyComboBox;
class TMyEdit;
class TMyPanel;
class TMarkdownImageCache;
class QUrl;
class TProgressDialog;
class TVelloc;
class TVellocPrint;
class TVellocMarkList;
class TVellocSpellCheck;
class TVellocEncoding;
class TVellocLines;
class TVellocMark;
class TMyProgressBar;
class QIODevice;
class QListView;
class QToolButton;
class QHBoxLayout;
class TBookmarkListModel;
class TMainForm;
class QJsonObject;
struct TVellocTextPosition;
struct TVellocReplaceTextParams;
enum class TVellocReplaceAction : uint8_t;
enum class TDatabase : uint8_t;
// Views that their own units build; a tab only holds them.
class THexEditor;
class TPDFiumControl;
class TPDFiumControlThumbnails;
class TImage32;

class EEditorError : public Exception
{
public:
  using Exception::Exception;
};

// What a tab is opened with; New gives the defaults of a new document.
struct TEditorOpenParams
{
  bool CanClose = true;
  QString Caption;
  int32_t Char = 0;
  QString Color;
  bool CreateFileReopenList = true;
  QString Filename;
  QString Highlighter;
  QString HotFilename;
  // The name of the encoding the document had when its hot-exit copy was
  // made; empty: the one the copy reads in.
  QString HotEncoding;
  bool Image = false;
  QString InitialDir;
  int32_t Line = -1;
  bool PDFium = false;
  bool ReadOnly = false;
  QString SearchText;
  int32_t SelectionStartChar = 0;
  int32_t SelectionStartLine = -1;
  int32_t SelectionEndChar = 0;
  int32_t SelectionEndLine = -1;
  bool SetActivePage = true;
  bool ShowBookmarkList = false;
  bool ShowMinimap = false;
  bool StartUp = false;
  bool TabVisible = true;
  QString Text;

  // The defaults, with the bookmark list and minimap as the options say.
  static TEditorOpenParams New();
};

struct TBookmarkListItem
{
  int32_t Line = 0;
  int32_t Char = 0;
  int32_t ImageIndex = 0;
  QString Text;
};

// What the options give a hex view, and the colours a hex view takes from
// its text editor (clNone: not set); the hex editor control takes them.
struct THexViewOptions
{
  bool HexLowerCase = false;
  THexEditorCaretKind CaretKind = THexEditorCaretKind::ckFull;
  bool ShowRuler = false;
  bool AutoBytesPerRow = true;
  bool InsertMode = false;
};
struct THexViewColors
{
  TColor ActiveFieldBackground = clNone;
  TColor ActiveRowBackground = clNone;
  TColor Background = clNone;
  TColor ChangedBackground = clNone;
  TColor ChangedForeground = clNone;
  TColor EvenColumn = clNone;
  TColor Foreground = clNone;
  TColor Grid = clNone;
  TColor LeftMarginActiveBackground = clNone;
  TColor LeftMarginActiveForeground = clNone;
  TColor LeftMarginBackground = clNone;
  TColor LeftMarginForeground = clNone;
  TColor OddColumn = clNone;
  TColor SelectedBackground = clNone;
  TColor SelectedForeground = clNone;
  TColor SelectionBackground = clNone;
  TColor SelectionForeground = clNone;
};

// A document tab: the views of one document. The views are children of the
// tab, so they go with it.
class TsTabSheet : public TMyTabSheet
{
  Q_OBJECT

public:
  explicit TsTabSheet(QWidget* AParent = nullptr);
  ~TsTabSheet() override;

  struct TTextView
  {
    TVelloc* Editor = nullptr;
    TVelloc* FocusedEditor = nullptr;
    TVelloc* SplitEditor = nullptr;
    QSplitter* SplitterSplitEditor = nullptr;
  };
  struct THexView
  {
    THexEditor* HexEditor = nullptr;
    THexEditor* SplitHexEditor = nullptr;
    // The hex view wrote its bytes to the file: the text view reads it again.
    bool BytesSaved = false;
  };
  struct TSearchPanel
  {
    TMyPanel* PanelSearch = nullptr;
    TMyComboBox* ComboBoxSearchText = nullptr;
    QWidget* LabelSearchResult = nullptr;
    QWidget* SpeedButtonFindAll = nullptr;
    QWidget* SpeedButtonMatchCase = nullptr;
    QWidget* SpeedButtonWholeWords = nullptr;
    QWidget* SpeedButtonInSelection = nullptr;
  };
  struct TImageView
  {
    TImage32* Image32 = nullptr;
    QString Bitmap32Filename;
    int32_t ImageRotate = 0;
    TMyPanel* ImageViewControlPanel = nullptr;
    TMyComboBox* ImageViewComboBoxZoom = nullptr;
    QWidget* ImageViewTrackBarZoom = nullptr;
    QWidget* ImageViewSpeedButtonZoomIn = nullptr;
    QWidget* ImageViewSpeedButtonZoomOut = nullptr;
    QWidget* ImageViewSpeedButtonZoomToFit = nullptr;
  };
  struct TPDFView
  {
    TPDFiumControl* PDFiumControl = nullptr;
    TPDFiumControlThumbnails* PDFiumControlThumbnails = nullptr;
    TMyPanel* PDFControlPanel = nullptr;
    QWidget* PDFSpinEditPageNumber = nullptr;
    TMyComboBox* PDFComboBoxZoom = nullptr;
    QWidget* PDFSpeedButtonZoomIn = nullptr;
    QWidget* PDFSpeedButtonZoomOut = nullptr;
  };
  struct TPDFSearchPanel
  {
    TMyPanel* PDFSearchPanel = nullptr;
    TMyEdit* PDFSearchEdit = nullptr;
    QWidget* PDFLabelSearchResult = nullptr;
    QWidget* SpeedButtonPDFHighlightAll = nullptr;
    QWidget* SpeedButtonPDFMatchCase = nullptr;
    QWidget* SpeedButtonPDFWholeWords = nullptr;
  };
  struct TPreviews
  {
    TMyPanel* MarkdownPreviewPanel = nullptr;
    QWidget* MarkdownPreviewHtmlViewer = nullptr;
    QSplitter* SplitterMarkdownPreview = nullptr;
    TMyPanel* RTFPreviewPanel = nullptr;
    QWidget* RTFPreviewRichEdit = nullptr;
    QSplitter* SplitterRTFPreview = nullptr;
    TMyPanel* SVGPreviewPanel = nullptr;
    QWidget* SVGPreviewSVGIconImage = nullptr;
    QSplitter* SplitterSVGPreview = nullptr;
    QWidget* XMLTree = nullptr;
    QSplitter* SplitterXMLTree = nullptr;
  };
  struct TBookmarkList
  {
    TMyPanel* BookmarkListPanel = nullptr;
    TMyPanel* BookmarkListFilterPanel = nullptr;
    QListView* BookmarkListBox = nullptr;
    QWidget* SplitBookmarkListBox = nullptr;
    QSplitter* SplitterBookmarkListBox = nullptr;
    TMyComboBox* ComboBoxBookmarkListFilter = nullptr;
    QList<TBookmarkListItem> BookmarkListItems;
    QList<int32_t> BookmarkListBoxFilter;
    int32_t BookmarkListMaxLineNumber = 0;
    // The rows the list view shows: always as many as BookmarkListItems.
    TBookmarkListModel* BookmarkListModel = nullptr;
    // The filter row's image buttons, for images 9 to 13.
    QList<QToolButton*> BookmarkListFilterButtons;
  };
  struct TFlags
  {
    bool CanClose = false;
    bool SaveChanges = false;
    bool Processing = false;
    bool Split = false;
    bool MoveCaretAtTheEndAfterReload = false;
    bool ReloadAutomatically = false;
    bool ReloadAutomaticallyOnLastLine = false;
    bool TrimTrailingSpaces = false;
    bool SFTPStream = false;
    // The document did not load completely: no save writes over its file
    // without asking.
    bool LoadFailed = false;
  };

  TMyPanel* PanelTop() const { return FPanelTop; }
  TMyPanel* PanelContent() const { return FPanelContent; }
  TTextView& Text() { return FText; }
  THexView& Hex() { return FHex; }
  TSearchPanel& Search() { return FSearch; }
  TImageView& ImageView() { return FImageView; }
  TPDFView& PDFView() { return FPDFView; }
  TPDFSearchPanel& PDFSearch() { return FPDFSearch; }
  TPreviews& Previews() { return FPreviews; }
  TBookmarkList& BookmarkList() { return FBookmarkList; }
  TFlags& Flags() { return FFlags; }
  QObject* EasterEgg() const { return FEasterEgg.get(); }
  void SetEasterEgg(std::unique_ptr<QObject> AValue) { FEasterEgg = std::move(AValue); }

  TVelloc* Editor() const { return FText.Editor; }
  TVelloc* SplitEditor() const { return FText.SplitEditor; }
  THexEditor* HexEditor() const { return FHex.HexEditor; }
  THexEditor* SplitHexEditor() const { return FHex.SplitHexEditor; }
  // The tab's hex view, whichever field holds it: every modified check,
  // save and close asks this one.
  THexEditor* HexView() const { return FHex.HexEditor ? FHex.HexEditor : FHex.SplitHexEditor; }

  static double ValidateImageScale(double AValue);
  // Fits the picture into the tab.
  void ScaleImage();
  // Centres the picture and lays out the zoom controls.
  void AlignImageViewControls();
  // Applies the zoom box's text as a percentage.
  void ApplyImageZoomText();
  // The picture at Z percent (kept within the scale limits).
  void ApplyImageZoom(int32_t AZoom);
  // Rewrites this document's section of the bookmarks file.
  void SaveBookmarks();
  // Auto-sized preview panels follow the tab's width; the image view its size.
  void TabResize();

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  TMyPanel* FPanelTop = nullptr;
  TMyPanel* FPanelContent = nullptr;
  TTextView FText;
  THexView FHex;
  TSearchPanel FSearch;
  TImageView FImageView;
  TPDFView FPDFView;
  TPDFSearchPanel FPDFSearch;
  TPreviews FPreviews;
  TBookmarkList FBookmarkList;
  TFlags FFlags;
  std::unique_ptr<QObject> FEasterEgg;
};

// The widget of the tab's content panel that holds the editor: the editor,
// or the splitter that holds it beside the bookmark list.
QWidget* EditorHolder(TsTabSheet* ATabSheet);
// Shared by the previews' files: the row beside the editor that holds the
// side panels, a width at 96 dots per inch on the tab's screen, and the drag
// of a panel's splitter.
QHBoxLayout* PreviewSideRow(TsTabSheet* ATabSheet);
int PreviewScaledWidth(const QWidget* AWidget, int32_t AWidth96);
void AttachPreviewSplitterDrag(QWidget* ASplitter, QWidget* APanel);

// The document tabs of one page control. Page 0 of the control on creation is
// the trailing new-tab page: it holds no document and stays last, so every
// loop over documents runs over pages 0 to PageCount - 2.
class TEditor : public QObject
{
  Q_OBJECT

public:
  using TEditorEvent = std::function<void()>;
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  TEditor(TMyPageControl* AOwner, QObject* ASkinProvider);
  ~TEditor() override;

  TMyPageControl* PageControl() const { return FPageControl; }

  // Handed over by the main window; never owned.
  QMenu* PopupMenuEditor = nullptr;
  QMenu* PopupMenuSearch = nullptr;
  QMenu* PopupMenuXMLTree = nullptr;
  QMenu* PopupMenuBookmarkList = nullptr;
  QObject* OpenDialog = nullptr;
  QObject* SaveDialog = nullptr;
  QObject* ColorDialog = nullptr;
  TMyProgressBar* ProgressBar = nullptr;
  QObject* ImageList16 = nullptr;
  QObject* ImageList32 = nullptr;
  TVellocSpellCheck* SpellCheck = nullptr;
  bool PDFiumDLLFound = false;
  bool TidyDLLFound = false;
  QString INIPostFix;
  QObject* CaretStatusPanel = nullptr;
  struct TActions
  {
    QAction* ActionImageViewRotateClockwise = nullptr;
    QAction* ActionImageViewRotateCounterClockwise = nullptr;
    QAction* ActionImageViewZoomIn = nullptr;
    QAction* ActionImageViewZoomOut = nullptr;
    QAction* ActionImageViewZoomToFit = nullptr;
    QAction* ActionPDFFindNext = nullptr;
    QAction* ActionPDFFindPrevious = nullptr;
    QAction* ActionPDFNextPage = nullptr;
    QAction* ActionPDFPreviousPage = nullptr;
    QAction* ActionPDFRotatePageClockwise = nullptr;
    QAction* ActionPDFRotatePageCounterClockwise = nullptr;
    QAction* ActionPDFSearchClose = nullptr;
    QAction* ActionPDFSearchHighlightAll = nullptr;
    QAction* ActionPDFSearchMatchCase = nullptr;
    QAction* ActionPDFSearchWholeWords = nullptr;
    QAction* ActionPDFZoomIn = nullptr;
    QAction* ActionPDFZoomOut = nullptr;
    QAction* ActionSearchClose = nullptr;
    QAction* ActionSearchEngine = nullptr;
    QAction* ActionSearchFindAll = nullptr;
    QAction* ActionSearchFindNext = nullptr;
    QAction* ActionSearchFindPrevious = nullptr;
    QAction* ActionSearchInSelection = nullptr;
    QAction* ActionSearchMatchCase = nullptr;
    QAction* ActionSearchTextItems = nullptr;
    QAction* ActionSearchWholeWords = nullptr;
  } Actions;

  // Events set by the main window.
  TEditorEvent SetBookmarks;
  TEditorEvent SetTitleBarMenuCaptions;
  TEditorEvent CreateFileReopenList;
  TEditorEvent CreateMacroReopenList;
  // The actions the options dialog offers; the caller owns the list.
  std::function<TActionUsedList()> GetActionList;
  std::function<QString()> GetNewFilename;
  TEditorEvent BookmarkListUpdateForAllBookmarkLists;
  TNotifyEvent OnCaretChanged;
  TNotifyEvent OnAllTabsClosed;
  TNotifyEvent ClearStatusPanelHint;
  // Where RequestActionRefresh lands, after the current operation returns.
  std::function<void()> ActionRefreshReceiver;

  bool Processing() const { return FProcessing; }
  // Opens the hidden tab with the turning torus.
  void EasterEgg();
  bool ModifiedEditors() const { return FModifiedEditors; }
  void SetModifiedEditors(bool AValue) { FModifiedEditors = AValue; }
  int64_t LoadingTime() const { return FLoadingTime; }
  void SetLoadingTime(int64_t AValue) { FLoadingTime = AValue; }
  bool Speaking() const { return FSpeaking; }
  bool SpeakingPaused() const { return FSpeakingPaused; }
  QObject* Voice() const { return FVoice.get(); }

  // Pages.
  TsTabSheet* GetActivePage() const;
  void NextPage();
  void PreviousPage();
  void HighlightActiveTabSheet();
  void SetActivePageCaptionModified(bool AModified);
  void SetPageCaptionModified(TsTabSheet* APage, bool AModified);

  // The active tab's views; nullptr without an active tab or view.
  TVelloc* GetActiveEditor() const;
  TVelloc* GetActiveSplitEditor() const;
  THexEditor* GetActiveHexEditor() const;
  THexEditor* GetActiveSplitHexEditor() const;
  TPDFiumControl* GetPDFiumControl() const;
  TImage32* GetImageView() const;
  // The image commands of the active tab: zoom by a step, fit, and a quarter
  // turn in memory only (the file is never changed).
  void ImageViewZoomIn();
  void ImageViewZoomOut();
  void ImageViewZoomToFit();
  void ImageViewRotateClockwise();
  void ImageViewRotateCounterClockwise();
  // The zoom one step from P percent: 10, or 25 from 200 %, after rounding
  // P / 10 to the nearest integer (a tie to the even one).
  static int32_t ImageZoomStep(int32_t APercent, bool AZoomIn);
  // "1.5 KB" and the like, for the image information label.
  static QString ImageFileSizeText(qint64 ASize);
  // The PDF commands of the active tab: zoom by a step of the zoom box, turn
  // and rotate the current page, and step through the search's matches.
  void PDFZoomIn();
  void PDFZoomOut();
  void PDFNextPage();
  void PDFPreviousPage();
  void PDFRotatePageClockwise();
  void PDFRotatePageCounterClockwise();
  void PDFFindNext();
  void PDFFindPrevious();
  void SetPDFSearchMatchesFound();
  // The PDF tab's search bar: shown (false without one), searched with its
  // three toggles, its highlighting switched, and closed.
  bool TogglePDFSearch();
  void PDFSearchText();
  void PDFHighlightAll();
  void PDFSearchClose();
  // The zoom box's item one step in or out from item AIndex.
  static int32_t PDFZoomStepIndex(int32_t AIndex, bool AZoomIn);
  // The zoom box's choice applied to its tab's view.
  static void ApplyPDFZoomBox(TsTabSheet* ATabSheet);
  TMyPanel* GetPDFSearchPanel() const;
  TMyComboBox* GetActiveComboBoxSearchText() const;
  // The search bar of the active text tab. ToggleSearch shows it (AShowPanel)
  // or toggles it and tells whether it is shown afterwards.
  bool ToggleSearch(bool AShowPanel);
  void SearchClose();
  void FindNext();
  void FindPrevious();
  void FindAll();
  // The active tab's match label from its editor's results.
  void SetSearchMatchesFound();
  // Every text tab's search box gets these items as its list.
  void UpdateSearchItems(const QStringList& AItems);
  // The replace dialog over the active editor; its events act on the editor
  // active when each fires.
  void Replace();
  TVelloc* GetFocusedEditor() const;
  THexEditor* GetFocusedHexEditor() const;
  TVellocMarkList* GetActiveBookmarkList() const;
  bool CanUndo() const;
  bool CanRedo() const;

  // Names.
  QString ActiveFilename() const;
  QString ActiveFullFilename() const;
  QString ActivePageFilename() const;
  QString GetModifiedInfo(const TVelloc* AEditor) const;
  QStringList GetOpenFilesList() const;

  // Modified state.
  void SetEditorModified(TVelloc* AVelloc, bool AModified);
  bool AnyDocumentModified(bool AIncludeActivePage) const;
  void UpdateModifiedEditors();

  void FreeProgressDialog();
  // Binds the editor's events to this manager (all but the load and scale
  // events, which belong to the editor's first manager).
  void AssignEvents(TVelloc* AEditor);
  bool ProgressDialogShown() const { return FProgressDialog != nullptr; }

  // Opening. Every way into a tab ends in the first form.
  void Open(const TEditorOpenParams& AParams);
  void Open(const QString& AFilename, bool ASetActivePage, bool ACreateFileReopenList, bool ATabVisible);
  void Open(const QString& AFilename, int32_t ALine, int32_t AChar, const QString& AText);
  // A folder path (ending in a separator) becomes the dialog's folder; empty
  // shows the dialog.
  void Open(const QString& AFilename, bool ATabVisible = true);
  TsTabSheet* New();
  // Writes the files one after another into AFilename and opens it.
  void CombineFiles(const QString& AFilename, const QStringList& AFiles);
  void DropFiles(QObject* Sender, const QPoint& Pos, const QStringList& AFiles);

  // Tabs; the page control owns them.
  TsTabSheet* CreateTabSheet(const TEditorOpenParams& AParams);
  TsTabSheet* CreateTabSheet() { return CreateTabSheet(TEditorOpenParams::New()); }
  // An active tab before the new-tab page for a window shown inside it (the
  // chat); its PanelContent takes the window.
  TsTabSheet* CreateWindowTabSheet(const QString& ACaption);
  // Frees such a tab and its window; the page before it becomes active.
  void FreeWindowTabSheet(TsTabSheet* ATabSheet);
  void SetTabSheetOptions(TsTabSheet* ATabSheet, bool AAllOptions);
  void SetActivePage(TsTabSheet* ATabSheet);
  void RequestActionRefresh();
  // The document page at AIndex; a page of another class raises EEditorError.
  TsTabSheet* DocumentPage(int32_t AIndex) const;

  // Saving.
  void Save();
  // A name with a file part is saved to without a dialog; a folder is
  // offered to an untitled document. The name chosen in a dialog, or empty.
  QString SaveAs(const QString& AInitialDirectory = QString());
  // Saves (or, at a hot exit, copies) every modified tab whose SaveChanges
  // is set. Returns the tabs still not secured: a failed or refused save or
  // copy, a hex view at a hot exit. The caller must not close those.
  QList<TsTabSheet*> SaveAll(bool AHotExit);
  // The time of the backup stamps; tests set a fixed one.
  std::function<QDateTime()> Clock;

  // Closing. Close answers 2 when the tab stays (CanClose cleared, the
  // question cancelled, its save failed or cancelled), else the answer to
  // the question (6 or 7), or 0 when nothing was asked.
  int32_t Close(int32_t ATabIndex = -1);
  void CloseAll();
  void CloseAllOtherPages();
  void CloseModified();
  void CloseUnmodified();
  void CloseSelected();
  void ToggleCanClose();
  bool CanCloseActivePage() const;
  bool CanClosePages() const;
  // Text or hex view modified.
  bool TabModified(TsTabSheet* ATabSheet) const;

  // The open-document list in the settings file, sections ending in
  // INIPostFix. ReadIniOpenFiles is True when it opened something.
  void WriteIniFile();
  bool ReadIniOpenFiles();

  // Options pushed into the page control, the tabs and their editors.
  // Options runs the options dialog through ExecuteOptionsDialog (none: no
  // dialog, False).
  std::function<bool()> ExecuteOptionsDialog;
  bool Options();
  void SetOptions();
  void SetActivePageOptions();
  void SetControlPanels();
  void SetBookmarkImageList(int32_t APixelsPerInch);
  void UpdateHighlighterColors();
  void AddAdditionalKeywords(bool AStartup);
  void ToggleWordWrap();
  bool ToggleSpecialChars();
  void ToggleSelectionMode();
  void ToggleLineNumbers();
  void ToggleMiniMap();
  void ToggleRuler();
  // The bookmark list of the active tab: created or removed; whether it is
  // there afterwards (false without a text tab).
  bool ToggleBookmarkList();
  bool BookmarkListVisible() const;
  bool BookmarkListShowFilters() const;
  void ToggleBookmarkListShowFilters();
  // The width of the option on the tab's list, as a drag left it elsewhere.
  void ApplyBookmarkListWidth(TsTabSheet* ATabSheet);
  // Goes to row ARow's bookmark in the focused editor of the tab.
  void GoToBookmarkListItem(TsTabSheet* ATabSheet, int32_t ARow);
  static THexViewOptions HexEditorOptions();
  static THexViewColors HexEditorColors(const TVelloc* AEditor);
  // Nothing without a hex view; the control applies the records above.
  void SetHexEditorOptions(THexEditor* AHexEditor);
  void SetHexEditorColors(TVelloc* AEditor, THexEditor* AHexEditor);
  // The colours the options take from the skin (the skin manager given at
  // creation; none: nothing changes).
  void ApplySkinColors(TVelloc* AEditor);

  // Files changed on disk. The watcher schedules one CheckFileDateTimes for
  // a burst of changes; the main window's poll covers what it cannot watch.
  void CheckFileDateTimes();
  void Refresh(int32_t APage, bool AReloadFile);
  void Reload();
  void SortFileTabs();
  // Brings the watched paths in line with the open documents.
  void UpdateWatchedFiles();

  // The Markdown preview of the tab (none: the active one) from its text,
  // the panel shown first.
  void SetMarkdownPreviewText(TsTabSheet* ATabSheet = nullptr);
  // The rich-text preview of the tab (none: the active one) from its text,
  // the panel shown first.
  void SetRTFPreviewText(TsTabSheet* ATabSheet = nullptr);
  // Runs the refreshes that wait for the typing to pause.
  void FlushPreviews();
  TMarkdownImageCache* MarkdownURLList() const { return FMarkdownURLList.get(); }
  // The XML tree panel of the active tab: removed when it exists, else made
  // (the result: it exists now); rebuilt from the editor's text; shown.
  bool ToggleXMLTree();
  void RefreshXMLTree();
  bool XMLTreeVisible() const;
  // The SVG preview of the tab (none: the active one) from its text, the
  // panel shown first.
  void SetSVGPreviewText(TsTabSheet* ATabSheet = nullptr);

  // Editing commands on the active tab. Caret, selection, deletion, the
  // clipboard, undo and redo act on the focused editor (the split editor
  // while it has the focus, else the main one), the insertions on the main
  // editor. Without that editor nothing happens.
  void MoveCaretLeft();
  void MoveCaretRight();
  void MoveCaretUp();
  void MoveCaretDown();
  void MovePreviousWord();
  void MoveNextWord();
  void MoveCaretLineBegin();
  void MoveCaretLineEnd();
  void MoveCaretPageUp();
  void MoveCaretPageDown();
  void MoveCaretPageLeft();
  void MoveCaretPageRight();
  void MoveCaretPageTop();
  void MoveCaretPageBottom();
  void MoveCaretTop();
  void MoveCaretBottom();
  void SelectionLeft();
  void SelectionRight();
  void SelectionUp();
  void SelectionDown();
  void SelectionWordLeft();
  void SelectionWordRight();
  void SelectionLineBegin();
  void SelectionLineEnd();
  void SelectionPageUp();
  void SelectionPageDown();
  void SelectionPageLeft();
  void SelectionPageRight();
  void SelectionPageTop();
  void SelectionPageBottom();
  void SelectionEditorTop();
  void SelectionEditorBottom();
  void SelectionWord();
  void ScrollUp();
  void ScrollDown();
  void ScrollLeft();
  void ScrollRight();
  void InsertMode();
  void OverwriteMode();
  void InsertBackspace();
  void Clear();
  void DeleteBeginningOfLine();
  void DeleteCharForward();
  void DeleteEndOfLine();
  void DeleteLine();
  void DeleteWhitespaceBackward();
  void DeleteWhitespaceForward();
  void DeleteWord();
  void DeleteWordBackward();
  void DeleteWordForward();
  void InsertLineBreak();
  void InsertLine();
  void InsertChar(QChar AChar);
  void IncreaseIndent();
  void DecreaseIndent();
  void InsertTab();
  void MoveLineUp();
  void MoveLineDown();
  void ToggleLineComment();
  void ToggleBlockComment();
  // The caret to a character (from 1) or a line (from 0) of its line or
  // column; the selecting forms extend the selection.
  void MoveCaretX(int32_t AX);
  void MoveCaretY(int32_t AY);
  void SelectionCaretX(int32_t AX);
  void SelectionCaretY(int32_t AY);
  void Undo();
  void Redo();
  // A clipboard that stays held is reported only with the option
  // "ShowOpenClipboardErrorMessage"; any other failure always. None leaves.
  void Cut();
  void Copy(bool AWithLineNumbers);
  // With the focus away from the editor (in the search box) the clipboard
  // text becomes the search text instead.
  void Paste();
  void SelectAll();
  void InsertControlCharacter(const QString& AChar);
  // U+001A: the line store's form of a NUL, which a save writes as byte 0.
  void InsertNull();
  void InsertText(const QString& AText);
  void InsertTag();
  void InsertHexColor();
  void InsertDateTime();
  void InsertGUID();
  // Line operations of the focused editor, each one undo step.
  void ToggleCase(int32_t ACase);
  void Sort(TVellocSortOptions AOptions);
  void Trim(TVellocTrimStyle ATrimStyle);
  // The AES dialog on the focused editor; the caption follows a change.
  void EncryptAES();
  void DecryptAES();
  // Rewrites of the text of the active tab, each one undo step over the
  // selection or, without one, the whole text. A step that fails shows why
  // and leaves the text as it was. Codings, split, join and line wrap act on
  // the focused editor, the rest on the main one. An empty separator, and a
  // width of 0, are asked for; a width below 0 does nothing.
  void Encode(TVellocCoding ACoding);
  void Decode(TVellocCoding ACoding);
  void FormatFile(TFormatType AFileType);
  void JSONToXML();
  void XMLToJSON();
  void ValidateXML();
  void SplitText(const QString& ASeparator);
  void JoinText(const QString& ASeparator);
  void LineWrap(int32_t AWidth);
  // The same frame over the whole text of AEditor, whatever is selected: one
  // undo step; a step that fails (false, with or without a reason) leaves
  // text and caret as they were.
  bool RewriteWholeText(TVelloc* AEditor,
                        const std::function<bool(const QString& ASource, QString& AResult, QString& AError)>& AStep);
  void DeleteEmptyLines();
  void DeleteWhitespace();
  void DeleteComments();
  // The first of every set of equal lines (case-sensitive) stays in place.
  void DeleteDuplicateLines();
  // TabWidth blanks for one tab and back, with no tab-stop alignment.
  void SpacesToTabs();
  void TabsToSpaces();
  void MoveSelection(TVellocMoveDirection ADirection);
  // Bookmarks: without an index the control's own toggle at the caret; 99
  // the first free number 0 to 8.
  void ToggleBookmark();
  void ToggleBookmark(int32_t AItemIndex);
  // AIndex 1 to 9.
  void GoToBookmarks(int32_t AIndex);
  void GoToNextBookmark();
  void GoToPreviousBookmark();
  void ClearBookmarks();
  void GoToLine();
  void CollapseLine();
  void ExpandLine();
  void FoldingNext();
  void FoldingPrevious();
  void CollapseAll();
  void ExpandAll();
  void CollapseAllDownFromSelectedLine();
  void ExpandAllDownFromSelectedLine();
  void CollapseAllUpFromSelectedLine();
  void ExpandAllUpFromSelectedLine();
  // The tab's flags; the queries are false without an active tab or editor.
  void ToggleReadOnly();
  void ToggleTrimTrailingSpaces();
  void ToggleSimpleMode();
  void ToggleReloadAutomatically();
  void ToggleMoveCaretAtTheEndAfterReload();
  bool ReadOnly();
  bool SimpleMode();
  bool TrimTrailingSpaces();
  bool ReloadAutomatically();
  bool MoveCaretAtTheEndAfterReload();
  // Any failure is shown; the option stays toggled.
  void ToggleSpellCheck();
  void SpellCheckFindNextError();
  void SpellCheckFindPreviousError();
  void ShowInfo();
  void FileProperties();
  void Zoom(int32_t APercentage);
  // The focused editor's document as bytes in a hex view, or back to text.
  void ToggleHexEditor();
  // 1: top and bottom, else side by side; a split is removed, or turned
  // over when the option SplitStyle no longer matches it.
  void ToggleSplit(int32_t AData);
  void ToggleSyncEdit();
  // Macros of the active editor: record starts recording (asking first when
  // a macro is there), pauses or resumes; an empty file name asks for one.
  // Saving always renews the macro reopen menu; a load that fails is shown
  // and keeps the macro.
  void RecordMacro();
  void StopMacro();
  void PlaybackMacro(bool AUntilEndOfFile);
  void SaveMacro(const QString& AFilename);
  void LoadMacro(const QString& AFilename);
  // 89 (pause) while the active editor records, else 88 (record).
  int32_t GetMacroRecordPauseImageIndex() const;
  // The active editor's text read aloud; start resumes a paused voice. Stop
  // releases the voice; the end of the text keeps it.
  void StartSpeaking();
  void PauseSpeaking();
  void StopSpeaking();
  // The print component takes a copy of the active text document with the
  // print options' font, header, footer and margins; nothing without one.
  void InitializeEditorPrint(TVellocPrint* AEditorPrint);
  // The preview window over the active text document, or the message that
  // there is no printer.
  void PrintPreview();
  // The active text document as HTML, to AFilename or to the file chosen in
  // the save dialog; a failed write raises and leaves no partial file.
  void HTMLExport(const QString& AFilename);

private:
  // Runs the command on the focused editor; false without one.
  bool ExecuteEditorCommand(uint16_t ACommand, QChar AChar);
  // The clipboard's failures as Cut, Copy and Paste report them.
  void GuardClipboard(const std::function<void()>& AOperation);
  // The search texts take the clipboard's text.
  void PasteSearchText();
  // Refreshes the active tab's caption from AEditor.
  void RefreshCaption(const TVelloc* AEditor);
  // The frame of the whole-text rewrites: AStep turns the selected text (all
  // of it without a selection) into AResult, or gives false and the reason.
  // Bookmarks and marks keep their lines; undo gives back text and caret.
  bool RewriteText(TVelloc* AEditor,
                   const std::function<bool(const QString& ASource, QString& AResult, QString& AError)>& AStep,
                   bool AWholeText = false);
  void CodeText(TVellocCoding ACoding, bool AEncode);

  // Opening.
  void OpenWithDialog(const TEditorOpenParams& AParams);
  void SetTabFlags(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  static bool IsPDFFile(const QString& AFilename);
  static bool IsImageFile(const QString& AFilename);
  TVelloc* FindOpenDocument(const QString& AFilename);
  TImage32* FindOpenImage(const QString& AFilename);
  TPDFiumControl* FindOpenPDF(const QString& AFilename);
  void LoadBookmarks(TVelloc* AEditor, const QString& AFilename);
  void AddToReopenFiles(const QString& AFilename);
  void AddToMacroReopenFiles(const QString& AFilename);

  // The editor's events.
  void BindEvents(TVelloc* AEditor, bool AAll);
  // The editors outlive a manager that goes first: they must not call it.
  void UnbindEvents(TVelloc* AEditor);
  void EditorAdditionalKeywords(QObject* ASender, const QString& AHighlighterName, QStringList& AKeywords);
  void EditorAfterBookmarkPlaced(QObject* ASender, int32_t AIndex, int32_t AImageIndex,
                                 const TVellocTextPosition& ATextPosition);
  void EditorAfterDeleteBookmark(QObject* ASender, TVellocMark* ABookmark);
  void EditorAfterLineChange(QObject* ASender);
  void EditorAfterLoadFromStream(QObject* ASender, QIODevice* AStream, TVellocEncoding* AEncoding);
  void EditorBeforeSaveToFile(QObject* ASender, const QString& AFilename, TVellocEncoding*& AEncoding, bool& ACancel);
  // When AEncoding (nullptr: the editor's own) cannot hold every character
  // of the text (AAsked), asks whether to save in an encoding that can
  // (AEncoding becomes it), with "?" for them, or not at all (false).
  bool ConfirmEncodingHoldsText(TVelloc* AEditor, const QString& AFilename, TVellocEncoding*& AEncoding, bool& AAsked);
  void EditorCaretChanged(QObject* ASender);
  void EditorChange(QObject* ASender);
  void EditorCreateHighlighterStream(QObject* ASender, const QString& AName, std::unique_ptr<QIODevice>& AStream);
  void EditorExit(QObject* ASender);
  void EditorLoadingProgress(QObject* ASender);
  void EditorReplaceSearchCount(QObject* ASender, int32_t ACount, int32_t APageIndex);
  void EditorReplaceText(QObject* ASender, const TVellocReplaceTextParams& AParams, TVellocReplaceAction& AAction);
  void EditorSearchEngineChanged(QObject* ASender);
  void MirrorBookmark(TVelloc* ASender, const std::function<void(TVelloc* AOther)>& AMirror);
  TsTabSheet* TabSheetOf(const QObject* AEditor) const;
  void AutoSaveTabs();
  // Ends the hold that simple mode puts on the highlighter during a load.
  void ReleaseHighlighter(TVelloc* AEditor);
  // Saving.
  void SaveTabSheet(TsTabSheet* ATabSheet);
  // ASaved (when given) tells whether the document is secured afterwards.
  QString SaveFile(TsTabSheet* ATabSheet, bool ASaveAs, const QString& AInitialDirectory, bool* ASaved = nullptr);
  void Backup(const QString& AFilename);
  bool HotSave(TsTabSheet* ATabSheet);
  // The hex view of the tab: its modified state; its bytes saved to AFilename
  // (no backup), the hidden text then read again when it was changed.
  bool HexViewModified(TsTabSheet* ATabSheet) const;
  void SaveHexView(TsTabSheet* ATabSheet, const QString& AFilename);
  // Whether a save of a tab showing its bytes writes them (else its text);
  // both changed asks which to keep (ACancelled: neither).
  bool SaveBytesOfTab(TsTabSheet* ATabSheet, bool& ACancelled);
  int32_t AskWhichToKeep(TsTabSheet* ATabSheet);
  // The hex view's file changed on disk while shown: saving over it is confirmed.
  bool ConfirmHexSaveOverChangedFile(TsTabSheet* ATabSheet);
  void ReloadHexView(TsTabSheet* ATabSheet);
  void HexEditorChange(QObject* ASender);
  void HexToText(TsTabSheet* ATabSheet);
  void MakeSplit(TsTabSheet* ATabSheet, bool ATopBottom);
  void RemoveSplit(TsTabSheet* ATabSheet);
  // The replace dialog forgets the options it saved for the editor.
  void RemoveEditorFromDictionary(TVelloc* AEditor);

  // Closing.
  int32_t CloseTab(TsTabSheet* ATabSheet);
  QList<QPointer<TsTabSheet>> DocumentPages() const;
  // Frees the tabs from the last to the first, with the progress bar.
  void FreeTabs(const QList<QPointer<TsTabSheet>>& ATabs);
  // Frees the tabs, then brings back AActive if it is left, else the first
  // document or the all-closed state.
  void FreeTabsKeepingActive(const QList<QPointer<TsTabSheet>>& ATabs, const QPointer<TsTabSheet>& AActive);
  QList<TsTabSheet*> SaveTabs(bool AHotExit);
  void FreeTabSheet(TsTabSheet* ATabSheet);
  void AllTabsClosed();
  // Every tab's SaveChanges back to True once the operation that set them ends.
  void ResetSaveChanges();
  // A document whose load failed is saved over its file only when confirmed.
  bool ConfirmSaveOverIncomplete(TsTabSheet* ATabSheet);
  // Filled by the option, preview and search code.
  // Refreshes the tab's previews a little after the last change.
  void RefreshPreviews(TsTabSheet* ATabSheet);

  void SetTabState(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void SetCaption(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void CreateTextView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void SetHighlighterAndTheme(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void Load(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void Finish(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  void MoveNewTabLast();
  int32_t TabImageIndex(const QString& AFilename) const;
  // Built by the views' own code.
  void CreateImageView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  // Shows and places the tab's image control panel by the options.
  void AlignImageControlPanel(TsTabSheet* ATabSheet);
  void CreatePDFView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams);
  // Places an image or PDF control panel at the top (AAlign not 0) or bottom.
  void AlignControlPanel(TsTabSheet* ATabSheet, TMyPanel* APanel, int32_t AAlign);
  void AlignPDFZoomControls(TsTabSheet* ATabSheet);
  // The PDF panel's options for one tab.
  void SetPDFTabSheetOptions(TsTabSheet* ATabSheet);
  void CreatePDFSearchPanel(TsTabSheet* ATabSheet);
  // Places and sizes a PDF tab's thumbnails by the options.
  void AlignPDFThumbnails(TsTabSheet* ATabSheet);
  // The text editor's selection shown in the tab's hex view.
  void MirrorSelectionToHex(TVelloc* AEditor);
  // The save dialog, then a copy of the document under the chosen name.
  QString SavePDFAs(TsTabSheet* ATabSheet);
  // A PDF tab's filled form written into its own file; false on a failure,
  // which is shown.
  bool SavePDFForm(TsTabSheet* ATabSheet);
  void CreateSearchPanel(TsTabSheet* ATabSheet);
  void AlignSearchPanel(TMyPanel* APanel, int32_t AAlign);
  // The options' part of the search bar: place, button widths, shown, the
  // box's completion.
  void SetSearchPanelOptions(TsTabSheet* ATabSheet);
  // Whether the editor's search text changed (and so has searched).
  bool ApplySearchText(TVelloc* AEditor, bool AClear);
  void SearchOnTyping();
  void SearchBoxTextChanged();
  void SearchBoxKeyDown(uint16_t& AKey);
  void SearchBoxEnter();
  // Sets the editor's search text (which searches) and counts the change.
  static void SetEditorSearchText(TVelloc* AEditor, const QString& AText);
  void ShowReplaceMatches(TVelloc* AEditor, QStatusBar* AStatusBar);
  void ReplaceFindNext();
  void ReplaceOne();
  void ReplaceAll();
  void ReplaceSearch();
  // The XML tree of an XML or SVG tab by the option XMLTreeVisible.
  void UpdateXMLTree(TsTabSheet* ATabSheet);
  void SetXMLTree(TsTabSheet* ATabSheet, bool ALockRedraw);
  void CreateXMLTree(TsTabSheet* ATabSheet);
  void LayoutXMLTree(TsTabSheet* ATabSheet);
  void RemoveXMLTree(TsTabSheet* ATabSheet, bool ALockRedraw);
  void XMLTreeGoToNode(TsTabSheet* ATabSheet);
  bool SVGPreviewWanted(TsTabSheet* ATabSheet) const;
  void SetSVGPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText);
  void CreateSVGPreview(TsTabSheet* ATabSheet);
  void LayoutSVGPreview(TsTabSheet* ATabSheet);
  void RemoveSVGPreview(TsTabSheet* ATabSheet);
  void ShowSVGPreviewText(TsTabSheet* ATabSheet, bool AActivate);
  void RefreshSVGPreview(TsTabSheet* ATabSheet);
  // The SVG side of UpdatePreviews and RenderPreviews.
  void UpdateSVGPreview(TsTabSheet* ATabSheet, bool AKeepVisible);
  void RenderSVGPreview(TsTabSheet* ATabSheet, bool ALater);
  void UpdateBookmarkList(TsTabSheet* ATabSheet);
  void CreateBookmarkList(TsTabSheet* ATabSheet, bool ASuspendRedraw);
  void FreeBookmarkList(TsTabSheet* ATabSheet);
  void SetBookmarkListShown(TsTabSheet* ATabSheet, bool AShown);
  void AlignBookmarkList(TsTabSheet* ATabSheet);
  void ToggleBookmarkListImageFilter(TsTabSheet* ATabSheet, int32_t AImageIndex);
  void BookmarkListSplitterReleased(TsTabSheet* ATabSheet);
  // Shows or removes the tab's previews by the preview rule; AKeepVisible
  // keeps a panel that is shown.
  void UpdatePreviews(TsTabSheet* ATabSheet, bool AKeepVisible = false);
  // ALater: the documents of the last run are being reopened; the previews
  // follow once the start is over, and no tab comes to the front for them.
  void RenderPreviews(TsTabSheet* ATabSheet, bool ALater = false);
  void ShowMarkdownPreviewText(TsTabSheet* ATabSheet, bool AActivate);
  bool MarkdownPreviewWanted(TsTabSheet* ATabSheet) const;
  void SetMarkdownPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText);
  void CreateMarkdownPreview(TsTabSheet* ATabSheet);
  void LayoutMarkdownPreview(TsTabSheet* ATabSheet);
  void RemoveMarkdownPreview(TsTabSheet* ATabSheet);
  void RefreshMarkdownPreview(TsTabSheet* ATabSheet);
  void MarkdownLinkClick(TsTabSheet* ATabSheet, const QUrl& AUrl);
  bool RTFPreviewWanted(TsTabSheet* ATabSheet) const;
  void SetRTFPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText);
  void CreateRTFPreview(TsTabSheet* ATabSheet);
  void LayoutRTFPreview(TsTabSheet* ATabSheet);
  void RemoveRTFPreview(TsTabSheet* ATabSheet);
  void ShowRTFPreviewText(TsTabSheet* ATabSheet, bool AActivate);
  void RefreshRTFPreview(TsTabSheet* ATabSheet);

  TMyPageControl* FPageControl;
  QPointer<TMyPageControl> FPageControlAlive;
  QObject* FSkinProvider;
  TMyTabSheet* FTabSheetNew = nullptr;
  bool FProcessing = false;
  // A bulk close or save is running: closes and opens are refused.
  bool FBulkOperation = false;
  bool FModifiedEditors = false;
  QString FLatestSearchText;
  int64_t FLoadingTime = 0;
  std::unique_ptr<TProgressDialog> FProgressDialog;
  TVellocProgressType FProgressType = TVellocProgressType::ptNone;
  // When the progress window last handled events: about ten times a second.
  int64_t FProgressEventsAt = -1;
  bool FInProgressEvents = false;
  std::unique_ptr<QTimer> FAutoSaveTimer;
  QList<QPointer<TsTabSheet>> FAutoSaveTabs;
  QList<QPointer<TVelloc>> FHeldHighlighters;
  std::unique_ptr<QTimer> FSearchOnTypingTimer;
  // The tab the type-ahead was started in: once another tab is active it is dropped.
  QPointer<TsTabSheet> FSearchOnTypingTab;
  std::unique_ptr<QTimer> FPDFSearchOnTypingTimer;
  std::unique_ptr<QTimer> FFilterOnTypingTimer;
  // The tab whose filter was typed in: the timer rebuilds that one.
  QPointer<TsTabSheet> FFilterTab;
  QObject* FImages = nullptr;
  QHash<QString, QStringList*> FAdditionalKeywords;
  // Web pictures of the Markdown previews, made with the first one.
  std::unique_ptr<TMarkdownImageCache> FMarkdownURLList;
  std::unique_ptr<QTimer> FPreviewTimer;
  QList<QPointer<TsTabSheet>> FPreviewTabs;
  QList<QPointer<TsTabSheet>> FPreviewQuietTabs;
  QObject* FChangedFilesDialog = nullptr;
  std::unique_ptr<QFileSystemWatcher> FWatcher;
  std::unique_ptr<QTimer> FWatchTimer;
  // Reloads one editor's file from a full read; false keeps its text.
  bool ReloadEditor(TsTabSheet* ATabSheet, TVelloc* AEditor);
  void WatchedPathChanged(const QString& APath);
  bool FSpeaking = false;
  bool FSpeakingPaused = false;
  std::unique_ptr<QObject> FVoice;
  // A refresh request is on its way: typing asks on every key, one is posted.
  bool FActionRefreshPosted = false;
};

// One save-changes dialog for the modified documents of up to three tab
// managers. Yes (6) sets each listed tab's SaveChanges by its tick and
// becomes No (7) when none is ticked; No and Cancel (2) change nothing.
// Without a modified document nothing is asked and the result is No.
// File stamps are equal to the millisecond; two missing stamps are equal.
bool SameFileStamp(const QDateTime& A, const QDateTime& B);
// The file's modification time as the file system keeps it, in UTC, so that
// a stamp is read and compared the same way every time: a change of the
// clock's zone is no change of the file. Invalid when the file is not there.
QDateTime FileStamp(const QString& AFilename);

int32_t ShowSaveChangesDialog(TEditor* AEditor, QObject* AImageList, TEditor* AEditor2 = nullptr,
                              TEditor* AEditor3 = nullptr);

// An encoding that holds every character of ALines: UTF-8, with its mark by
// AWithBOM, or UTF-16 little-endian for a text with a lone surrogate.
TVellocEncoding* WholeTextEncoding(TVellocLines& ALines, bool AWithBOM);

// The dispatcher's operations for the editing commands of the active column;
// the main window registers them when it is made.
void RegisterEditorCommandOperations();
// The coding, format, conversion, split, join and wrap commands.
void RegisterEditorFormatOperations();
// The macro and speech commands.
void RegisterEditorMacroOperations();
// What the tests read of the active editor's macro: {state, events,
// imageIndex}; and of the speech: {speaking, paused}.
QJsonObject MacroTestState(const TEditor& AEditor);
QJsonObject SpeechTestState(const TEditor& AEditor);
// The SQL dialect a highlighter's name ends in ("SQL - MySQL"); the standard
// one for any other name.
TDatabase SQLDialectOfHighlighter(const QString& AHighlighterName);
// The lines of AText cut at the last blank within AWidth characters, or at
// AWidth without one; joined by ALineBreak. The blanks stay at the cuts.
QString WrapLines(const QString& AText, int32_t AWidth, const QString& ALineBreak);
// The width of the number column of the tab's bookmark list (0 without
// line numbers or list), and the text a row shows.
int32_t BookmarkListNumberWidth(TsTabSheet* ATabSheet);
QString BookmarkListRowText(const TBookmarkListItem& AItem);
// What the tests read of the tab's list: visible, align, filters, rows
// [[number, image, text]], numberWidth, editorMargins [left, right].
QJsonObject BookmarkListState(TsTabSheet* ATabSheet);
// The bookmark list's command and the handler of its filter-row action.
void RegisterBookmarkListOperations(TMainForm& AForm);
// The image view commands reach the active column's active tab.
void RegisterImageViewCommandOperations();
// The PDF view commands reach the active column's active tab.
void RegisterPDFViewCommandOperations();
// The search bar's and the replace dialog's commands, and the search button.
void RegisterSearchOperations(TMainForm& AForm);
// What the tests read of the tab's search bar: visible, text, label, items.
QJsonObject SearchPanelState(TsTabSheet* ATabSheet);
namespace EditorSearchUnit
{
// "1 match found", "2 / 5 matches found" and the like; empty for none.
QString SearchMatchesText(int32_t ACount, int32_t AIndex);
} // namespace EditorSearchUnit
// How often the editor's search text took a new value.
int32_t SearchTextChanges(const TVelloc* AEditor);

class QHBoxLayout;
class QJsonArray;
class QJsonValue;
// What the tests read of the tab's XML tree: {visible, align, width, roots,
// nodes, selectedSpan [line, char, line, char]} or null.
QJsonValue XMLTreeTestState(TsTabSheet* ATabSheet);
// The editor's margins in its content panel: [left, top, right, bottom].
QJsonArray EditorMarginsTestState(TsTabSheet* ATabSheet);
// What the tests read of the tab's SVG preview: {visible, align, width,
// tabWidth, splitterWidth, empty, imageSize [w, h]} or null.
QJsonValue SVGPreviewTestState(TsTabSheet* ATabSheet);
// The XML tree commands reach the active column's active tab.
void RegisterXMLTreeOperations(TMainForm& AForm);
// The hex, split and sync-edit toggles of the active tab.
void RegisterHexSplitCommandOperations();
// View › Split with its Horizontal and Vertical items.
void CreateHexSplitActions(TMainForm& AForm);
// The tab's view ("text", "hex", "image", "pdf"), its hex view and its split,
// for the test state.
void AddHexSplitState(TsTabSheet* ATabSheet, QJsonObject& ATab);
// The names of the printers the system knows; tests replace the list.
using TPrinterListHook = std::function<QStringList()>;
QStringList AvailablePrinterNames();
// Installs AHook (empty: the system's list) and returns the one it replaces.
TPrinterListHook SetPrinterListHook(TPrinterListHook AHook);
// File, Print preview and File, HTML export of the active column.
void RegisterPrintCommandOperations();

// The texts that stand for every highlighter in the additional keywords: the
// English one and the current language's.
QStringList AllHighlightersTexts();

#pragma once

#include "Color.h"
#include "Exception.h"
#include "Set.h"
// TScrollBarKind, shared with the editor control.
#include "Velloc.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
class QPainter;
class QPrinter;
class QWidget;
class QPdfDocument;
class TSharedHintWindowUser;
namespace Poppler
{
class Document;
}

// A load, save or render failure of the PDF view.
class EPdfError : public Exception
{
public:
  using Exception::Exception;
};

enum class TPDFZoomMode : uint8_t
{
  zmActualSize,
  zmFitHeight,
  zmFitWidth,
  zmPercent
};

enum class TPdfPageRotation : uint8_t
{
  prNormal,
  pr90Clockwise,
  pr180,
  pr90CounterClockwide
};

enum class TPdfPageRenderOption : uint8_t
{
  proAnnotations,
  proLCDOptimized,
  proNoNativeText,
  proGrayscale,
  proPrinting
};
using TPdfPageRenderOptions = TSet<TPdfPageRenderOption>;

// A link annotation of a page: its area in page points (y down, the page
// unturned), and a page of this document (0-based) or an address.
struct TPdfLink
{
  QRectF Area;
  int32_t TargetPage = -1;
  QString URI;
};

enum class TPdfFormFieldType : uint8_t
{
  fftUnknown,
  fftPushButton,
  fftCheckBox,
  fftRadioButton,
  fftComboBox,
  fftListBox,
  fftTextField,
  fftSignature
};

// A form field of a page: its area in page points (y down, the page
// unturned) and its value by type.
struct TPdfFormField
{
  QString Name;
  TPdfFormFieldType Type = TPdfFormFieldType::fftUnknown;
  int32_t Page = -1;
  QRectF Area;
  QString Text;
  bool Checked = false;
  int32_t Choice = -1;
  QStringList Choices;
  bool ReadOnly = false;
  bool Multiline = false;
};

// A rectangle in page coordinates (points).
struct TPdfRect
{
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

using TPDFControlRectArray = QList<QRect>;

struct TPageInfo
{
  float Height = 0;
  QRect Rect;
  TPdfPageRotation Rotation = TPdfPageRotation::prNormal;
  int32_t SearchCurrentIndex = -1;
  QList<TPdfRect> SearchRects;
  // Where each match's rectangles begin in SearchRects; the current mark
  // (SearchCurrentIndex) counts matches, so a match over a line break moves
  // as one.
  QList<int32_t> SearchMatchFirst;
  int32_t Visible = 0;
  float Width = 0;
};

// The web links written in the text of the current page; the link code
// fills it.
struct TPdfPageWebLinksInfo
{
  QStringList URLs;
  QList<QList<TPdfRect>> Rects;
  // The page the lists were made for; -1 while not made.
  int32_t Page = -1;
};

// The scrolling view of a PDF document: every page one under the other, at a
// zoom a mode chooses, with page navigation and per-page rotation. Pages are
// rendered only where they meet the window and kept in a small cache.
class TCustomPDFiumControl : public QAbstractScrollArea
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TPDFControlClickLinkEvent = std::function<void(QObject* ASender, const QString& AURL)>;
  // The password comes as UTF-8; the handler fills it in.
  using TPDFLoadProtectedEvent = std::function<void(QObject* ASender, QByteArray& APassword)>;
  using TPDFControlScrollEvent = std::function<void(QObject* ASender, TScrollBarKind AScrollBar)>;

  explicit TCustomPDFiumControl(QWidget* AParent = nullptr);
  ~TCustomPDFiumControl() override;

  void LoadFromFile(const QString& AFilename);
  void LoadFromStream(QIODevice& AStream);
  void CloseDocument();
  // The document cannot be changed here, so these write the bytes it was
  // loaded from; the option and version are those of the save flags.
  void SaveToFile(const QString& AFileName, int32_t AOption = 0, int32_t AFileVersion = -1);
  void SaveToStream(QIODevice& AStream, int32_t AOption = 0, int32_t AFileVersion = -1);

  QPdfDocument* PDFDocument() const { return FPDFDocument.get(); }
  // The document is open with its pages.
  bool Active() const;
  bool IsPageIndexValid(int32_t APageIndex) const;
  // The page's index when it is valid, else -1 (Qt's document has no page objects).
  int32_t GetPage(int32_t AIndex) const { return IsPageIndexValid(AIndex) ? AIndex : -1; }
  int32_t CurrentPage() const { return GetPage(FPageIndex); }
  // The page's size in points before its turn; 0 each way when it has none.
  QSizeF PagePointSize(int32_t AIndex) const { return IsPageIndexValid(AIndex) ? PageSize(AIndex) : QSizeF(); }

  void GoToPage(int32_t AIndex, bool ASetScrollBar = true);
  void GotoNextPage();
  void GotoPreviousPage();
  void Zoom(float APercent);
  void ZoomToHeight();
  void ZoomToWidth();
  void RotatePageClockwise();
  void RotatePageCounterClockwise();
  // Draws page AIndex into ARect with its rotation on white (thumbnails).
  void PaintPage(QPainter& APainter, const QRect& ARect, int32_t AIndex);
  // Shows a print failure; the default is an error message box.
  virtual void ReportError(const QString& AMessage);
  // The print dialog with a page range, then the chosen pages; a failure goes
  // to ReportError, a cancelled dialog prints and tells nothing. APrinter
  // defaults to one printer kept for the whole run.
  void Print(QPrinter* APrinter = nullptr);

  // Selection and clipboard, on the current page.
  void ClearSearch();
  void ClearSelection();
  void CopyToClipboard();
  void SelectAll();
  // The focused form field's text and the clipboard.
  void CopyFormTextToClipboard();
  void CutFormTextToClipboard();
  void PasteFormTextFromClipboard();
  void SelectAllFormText();
  void SelectText(int32_t ACharIndex, int32_t ACount);
  bool IsTextSelected() const { return SelectionLength() != 0; }
  int32_t SelectionLength() const;
  int32_t SelectionStart() const;
  QString SelectionText() const;

  // Search over all pages (APageIndex -1) or one; the number of matches.
  int32_t SearchAll(const QString& ASearchText, bool AHighlightAll, bool AMatchCase, bool AWholeWords,
                    bool AScrollIntoView = true, int32_t APageIndex = -1);
  int32_t SearchAll(const QString& ASearchText);
  int32_t SearchAll();
  int32_t FindNext();
  int32_t FindPrevious();

  // The text of page AIndex and its characters' boxes (page points, y down),
  // read once per page.
  QString PageText(int32_t AIndex) const;
  int32_t CharCount(int32_t AIndex) const { return int32_t(PageText(AIndex).size()); }
  QRectF CharBox(int32_t AIndex, int32_t ACharIndex) const;
  // The character of the current page nearest to a client point within
  // ATolerance points each way; -1 for none.
  int32_t CharIndexAt(const QPoint& APoint, double ATolerance) const;
  // Between client pixels and page points of page AIndex, with its rotation.
  QPointF DeviceToPagePoint(int32_t AIndex, const QPoint& APoint) const;
  QRect PageRectToDevice(int32_t AIndex, const QRectF& ARect) const;
  // The web addresses written in the current page's text.
  const TPdfPageWebLinksInfo& WebLinks() const;
  // The address of the web link under a client point, empty for none.
  QString WebLinkAt(const QPoint& APoint) const;
  // The link annotations of page AIndex, read once.
  QList<TPdfLink> PageLinks(int32_t AIndex) const;
  // The link annotation of the current page under a client point.
  bool LinkAtPoint(const QPoint& APoint, TPdfLink& ALink) const;

  // The form fields of page AIndex as they are now.
  QList<TPdfFormField> FormFields(int32_t AIndex) const;
  // The field of the current page under a client point.
  bool FormFieldAt(const QPoint& APoint, TPdfFormField& AField) const;
  TPdfFormFieldType HasFormFieldAtPoint(const QPoint& APoint) const;
  // Gives field AName of page APage a text, a state (bool) or a choice (int).
  bool SetFormFieldValue(int32_t APage, const QString& AName, const QVariant& AValue);
  // A field was changed since the load or the last save to a file.
  bool FormModified() const { return FFormModified; }
  // The field whose editor has the focus; empty for none.
  QString FocusedFormField() const;
  QWidget* FormFieldEditor() const;
  // The field editor's answers: its focus, a repaint of its area, and its
  // selection.
  void FormFieldFocus(bool AFocus);
  void FormInvalidate(int32_t APage, const QRectF& ARect);
  void FormOutputSelectedRect(int32_t APage, const QRectF& ARect);
  int32_t FormGetCurrentPage() const { return CurrentPage(); }
  // What the open field editor holds goes to its field.
  void CommitFieldEditorValue() { CommitFieldEditor(); }

  // Properties.
  bool AllowFormFieldEdit() const { return FAllowFormFieldEdit; }
  void SetAllowFormFieldEdit(bool AValue);
  bool AllowTextSelection() const { return FAllowTextSelection; }
  void SetAllowTextSelection(bool AValue) { FAllowTextSelection = AValue; }
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TPdfPageRenderOptions DrawOptions() const { return FDrawOptions; }
  void SetDrawOptions(TPdfPageRenderOptions AValue);
  const QString& Filename() const { return FFilename; }
  // A saved copy names the file the view stands for.
  void SetFilename(const QString& AValue) { FFilename = AValue; }
  TColor PageBorderColor() const { return FPageBorderColor; }
  void SetPageBorderColor(TColor AValue);
  int32_t PageCount() const { return FPageCount; }
  int32_t PageIndex() const { return FPageIndex; }
  void SetPageIndex(int32_t AValue);
  int32_t PageNumber() const { return FPageIndex + 1; }
  void SetPageNumber(int32_t AValue);
  int32_t PageMargin() const { return FPageMargin; }
  void SetPageMargin(int32_t AValue);
  const QString& PrintJobTitle() const { return FPrintJobTitle; }
  void SetPrintJobTitle(const QString& AValue) { FPrintJobTitle = AValue; }
  int32_t SearchCount() const { return FSearchCount; }
  bool SearchHighlightAll() const { return FSearchHighlightAll; }
  void SetSearchHighlightAll(bool AValue);
  int32_t SearchIndex() const { return FSearchIndex; }
  bool SearchMatchCase() const { return FSearchMatchCase; }
  void SetSearchMatchCase(bool AValue) { FSearchMatchCase = AValue; }
  const QString& SearchText() const { return FSearchText; }
  void SetSearchText(const QString& AValue) { FSearchText = AValue; }
  bool SearchWholeWords() const { return FSearchWholeWords; }
  void SetSearchWholeWords(bool AValue) { FSearchWholeWords = AValue; }
  TPDFZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TPDFZoomMode AValue);
  float ZoomPercent() const { return FZoomPercent; }
  void SetZoomPercent(float AValue);

  // Screen pixels per point at the current zoom.
  double ZoomFactor() const;
  // The screen's pixels per inch the zoom is measured in.
  int32_t PixelsPerInch() const;
  const QList<TPageInfo>& PageInfo() const { return FPageInfo; }
  // The scroll ranges: content width and height in pixels.
  int32_t HorzRange() const { return FHorzRange; }
  int32_t VertRange() const { return FVertRange; }
  int32_t HorzPosition() const;
  int32_t VertPosition() const;
  void SetHorzPosition(int32_t AValue);
  void SetVertPosition(int32_t AValue);
  // The vertical position that puts page AIndex one margin below the top.
  int32_t GetPageTop(int32_t AIndex) const;
  // Bytes held by the page image cache.
  qint64 CacheBytes() const;
  // Lays the pages out now when a layout is due.
  void EnsureLayout();

  TNotifyEvent OnAfterLoad;
  // A form field took a new value, or a save made the form unchanged again.
  TNotifyEvent OnFormChanged;
  TPDFControlClickLinkEvent OnClickLink;
  TPDFLoadProtectedEvent OnLoadProtected;
  TNotifyEvent OnPageChanged;
  TNotifyEvent OnPaint;
  TPDFControlScrollEvent OnScroll;
  TNotifyEvent OnResize;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  bool viewportEvent(QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  QSize sizeHint() const override { return QSize(200, 250); }

private:
  struct TCacheKey
  {
    int32_t Page;
    int32_t Width;
    int32_t Height;
    int32_t Rotation;
    // The tile's place in the unturned page image; -1 for the whole page.
    int32_t TileX;
    int32_t TileY;
    bool operator==(const TCacheKey&) const = default;
  };
  friend size_t qHash(const TCacheKey& AKey, size_t ASeed);
  friend class TPDFDocumentVclPrinter;

  void CreatePdfDocument();
  void LoadBytes(QByteArray LBytes, const QString& AFilename);
  void DocumentLoaded();
  void ResetPages(int32_t ACount);
  void UpdateScrollRanges();
  void UpdateScrollBars();
  void ZoomChanged();
  void ApplyZoomMode();
  float FitZoom(bool AWholePage) const;
  // The client size once the scroll bars ANeeds asks for (given a client
  // size) are shown.
  QSize ClientFor(const std::function<void(const QSize&, bool&, bool&)>& ANeeds) const;
  float FitPageZoom(const QSize& AClient) const;
  float FitWidthZoom(const QSize& AClient) const;
  void CalculatePageRects();
  void UpdateCurrentPage();
  void CurrentPageChanged();
  void RenderPage(QPainter& APainter, const QRect& ARect, int32_t AIndex, TPdfPageRotation ARotation);
  QImage RenderImage(int32_t AIndex, const QSize& AFullSize, const QRect& AClip);
  void LayoutChanged();
  void ApplyPageSize(TPageInfo& AInfo, int32_t AIndex);
  // Sets a scroll position without the user-scroll handling.
  void SetPosition(Qt::Orientation AOrientation, int32_t AValue);
  QSizeF PageSize(int32_t AIndex) const;
  struct TPageText
  {
    bool Read = false;
    QString Text;
    bool BoxesRead = false;
    QList<QRectF> Boxes;
    bool LinksRead = false;
    QList<TPdfLink> Links;
    bool FormsRead = false;
    QList<QRectF> FormAreas;
  };
  TPageText& CachedText(int32_t AIndex) const;
  void ReadBoxes(int32_t AIndex) const;
  // The document as poppler reads it, for links and character boxes.
  std::shared_ptr<Poppler::Document> LinkDocument() const;
  // The rectangles of characters AStart .. AStart + ACount - 1 of page AIndex
  // in page points, one per line run.
  QList<TPdfRect> TextRects(int32_t AIndex, int32_t AStart, int32_t ACount) const;
  void ChangeSelection(bool AActive, int32_t AAnchor, int32_t AEnd);
  QList<QRect> GetSelectionRects() const;
  bool ExtendSelectionTo(const QPoint& APoint);
  bool SelectWordAt(int32_t ACharIndex);
  int32_t PageAtPoint(const QPoint& APoint) const;
  void ScrollToSearchMatch(int32_t AIndex);
  void DrawHighlightRects(QPainter& APainter, int32_t AIndex, const QList<TPdfRect>& ARects, bool ASearch) const;
  void SetViewCursor(Qt::CursorShape AShape);
  // A press on a form field: true when the field took it.
  bool HandleFormPress(const QPoint& APoint);
  void OpenFieldEditor(const TPdfFormField& AField);
  void CommitFieldEditor();
  void CloseFieldEditor();
  void PlaceFieldEditor();
  // The document with its changed fields, as the form reader writes it.
  QByteArray ChangedBytes() const;
  // Shows the fields' new values: the view reads the changed document.
  void FormChanged();
  // The fields' appearances over a drawn page: the page renderer leaves
  // them out, the form reader draws them.
  void DrawFormFields(QPainter& APainter, int32_t AIndex);
  void ShowLinkHint(const TPdfLink& ALink);
  void HideLinkHint();
  void leaveEvent(QEvent* AEvent) override;

  bool FAllowFormFieldEdit = false;
  bool FAllowTextSelection = true;
  bool FChanged = false;
  TPdfPageRenderOptions FDrawOptions{TPdfPageRenderOption::proAnnotations};
  QString FFilename;
  bool FFormFieldFocused = false;
  QList<TPdfRect> FFormOutputSelectedRects;
  float FHeight = 0;
  QPoint FMouseDownPoint;
  bool FMousePressed = false;
  TColor FPageBorderColor = 0x00C0C0C0;
  int32_t FPageCount = 0;
  int32_t FPageIndex = 0;
  QList<TPageInfo> FPageInfo;
  int32_t FPageMargin = 6;
  std::unique_ptr<QPdfDocument> FPDFDocument;
  QString FPrintJobTitle = QStringLiteral("Print PDF");
  int32_t FSearchCount = 0;
  bool FSearchHighlightAll = false;
  int32_t FSearchIndex = -1;
  bool FSearchMatchCase = false;
  QString FSearchText;
  bool FSearchWholeWords = false;
  bool FSelectionActive = false;
  int32_t FSelectionStartCharIndex = 0;
  int32_t FSelectionStopCharIndex = 0;
  TPdfPageWebLinksInfo FWebLinksInfo;
  float FWidth = 0;
  TPDFZoomMode FZoomMode = TPDFZoomMode::zmActualSize;
  float FZoomPercent = 100;

  TColor FColor = 0x00FFFFFF;
  // The bytes the document was loaded from: what a save writes.
  QByteArray FBytes;
  // The device a document from a stream is read from.
  std::unique_ptr<QBuffer> FSource;
  int32_t FHorzRange = 0;
  int32_t FVertRange = 0;
  // Set while the control moves a scroll bar itself.
  int32_t FInternalScroll = 0;
  int32_t FInResize = 0;
  QHash<TCacheKey, QImage> FCache;
  // The cache entries the paint under way used; the rest go after it.
  QList<TCacheKey> FUsed;
  // Page texts and boxes; a search reads a page once.
  mutable QList<TPageText> FTexts;
  // The search rectangles' page at the current mark, -1 for none.
  int32_t FSearchPage = -1;
  // The same bytes read for their link annotations, when first asked for.
  mutable std::shared_ptr<Poppler::Document> FLinkDocument;
  mutable bool FLinkDocumentRead = false;
  std::unique_ptr<TSharedHintWindowUser> FHintUser;
  bool FFormModified = false;
  QPointer<QWidget> FFieldEditor;
  TPdfFormField FEditedField;
  int32_t FInCommit = 0;
  // Field appearances drawn in the last paint, by page, place and scale.
  QHash<QString, QImage> FFieldImages;
  bool FHintShown = false;
};

// The view as a tab places it.
class TPDFiumControl : public TCustomPDFiumControl
{
  Q_OBJECT

public:
  using TCustomPDFiumControl::TCustomPDFiumControl;
};

// The strip of page thumbnails beside a PDF view: one row per page, drawn
// only while in view and kept in a small cache. A click or a key on a row
// moves the linked view to that page, and the strip follows the view's page
// while it is shown.
class TCustomPDFiumControlThumbnails : public QAbstractScrollArea
{
  Q_OBJECT

public:
  explicit TCustomPDFiumControlThumbnails(QWidget* AParent = nullptr);
  ~TCustomPDFiumControlThumbnails() override;

  TPDFiumControl* PDFiumControl() const { return FPDFiumControl; }
  // Takes over the view's OnPageChanged and OnAfterLoad.
  void SetPDFiumControl(TPDFiumControl* AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);

  int32_t Row() const { return FRow; }
  // Selects a row and scrolls it into view; the view is not moved.
  void SetRow(int32_t AValue);
  int32_t RowCount() const { return FRowCount; }
  int32_t DefaultColWidth() const { return FDefaultColWidth; }
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  int32_t ClientWidth() const;
  // Thumbnails rendered so far (cache misses).
  int32_t RenderedCount() const { return FRenderedCount; }
  // The row under a client point, -1 for none.
  int32_t RowAt(const QPoint& APoint) const;
  // The cell of a row in client pixels.
  QRect CellRect(int32_t ARow) const;
  void UpdateCellSize();
  // Not hidden by its owner: shown once its parents are.
  bool ShownByOwner() const;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  QSize sizeHint() const override { return QSize(180, 250); }

private:
  struct TThumbKey
  {
    int32_t Row;
    int32_t Width;
    int32_t Height;
    int32_t Rotation;
    bool operator==(const TThumbKey&) const = default;
  };
  friend size_t qHash(const TThumbKey& AKey, size_t ASeed);

  void DrawCell(QPainter& APainter, int32_t ARow, const QRect& ARect, bool ASelected);
  // A selection a person made: the row, then the view to its page.
  void SelectCell(int32_t ARow);
  void SetRowCount(int32_t AValue);
  void UpdateScrollRange();
  void PageChanged();
  void AfterLoad();

  TPDFiumControl* FPDFiumControl = nullptr;
  // Set when the view goes away before the strip.
  QMetaObject::Connection FViewDestroyed;
  TColor FColor = clWindow;
  bool FDefaultSizeSet = false;
  bool FIsMousedown = false;
  int32_t FRow = 0;
  int32_t FRowCount = 0;
  int32_t FDefaultColWidth = 64;
  int32_t FDefaultRowHeight = 24;
  int32_t FRenderedCount = 0;
  int32_t FInResize = 0;
  QHash<TThumbKey, QImage> FCache;
};

class TPDFiumControlThumbnails : public TCustomPDFiumControlThumbnails
{
  Q_OBJECT

public:
  using TCustomPDFiumControlThumbnails::TCustomPDFiumControlThumbnails;
};

// Prints pages of a PDF view's document on a printer, each page drawn at the
// printer's resolution in bands. The five operations are the printer's side
// of a job; a job is started only on an idle printer.
class TPDFDocumentVclPrinter
{
public:
  explicit TPDFDocumentVclPrinter(QPrinter& APrinter);
  virtual ~TPDFDocumentVclPrinter();

  bool BeginPrint(const QString& AJobTitle);
  void EndPrint();
  // Pages AFromIndex .. AToIndex (from 0) of the view's document.
  bool Print(TCustomPDFiumControl& ADocument, int32_t AFromIndex, int32_t AToIndex);
  // The dialog (through the modal runner) with pages 1 .. count, then the
  // range chosen; false when cancelled or when there is nothing to print.
  // Raises EPdfError when the printer cannot start.
  static bool PrintDocument(TCustomPDFiumControl& ADocument, const QString& AJobTitle, bool AShowPrintDialog,
                            bool AAllowPageRange, QWidget* AParent, QPrinter& APrinter);

protected:
  virtual bool PrinterStartDoc(const QString& AJobTitle);
  virtual void PrinterEndDoc();
  virtual void PrinterStartPage();
  virtual void PrinterEndPage();
  virtual QPainter* GetPrinterDC();

private:
  static void PrintFormFields(TCustomPDFiumControl& ADocument, QPainter& APainter, int32_t AIndex, const QRect& APage,
                              double ADpi);

  QPrinter& FPrinter;
  std::unique_ptr<QPainter> FPainter;
  bool FBeginDocCalled = false;
  bool FPagePrinted = false;
};

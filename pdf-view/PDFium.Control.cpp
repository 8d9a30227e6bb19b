/*
 * Shows a PDF document opened through Qt's QPdfDocument as a vertical stack of pages that scroll
 * and zoom, and a thumbnail strip that follows it. Loading rebuilds all per-page state through
 * ResetPages, and the page sizes and zoom give the scroll ranges. Any change to position, zoom or
 * rotation sets FChanged, so the next paint recomputes the page rectangles through EnsureLayout.
 * Pages are rendered into images flattened on white and cached by page, size, rotation and tile;
 * each paint records the keys it used and drops every other entry. Scroll bar changes the control
 * makes itself go through FInternalScroll, so only the user's scrolls update the current page and
 * fire OnScroll. The thumbnail strip takes over the control's OnPageChanged and OnAfterLoad
 * handlers and draws its cells through PaintPage into a cache of its own.
 */
#include "PDFium.Control.h"

#include "ErrorBoundary.h"
#include "HintWindow.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"

#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QRegion>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// A page image above this many bytes is rendered in tiles of the part in
// view, so that memory follows the window and not the zoom.
constexpr qint64 CFullPageBytes = qint64(16) << 20;
// Tiles are squares of this many device pixels on the unturned page image; a full tile of 1024 x
// 1024 pixels at 32 bits holds 4 MiB.
constexpr int32_t CTileSize = 1024;
// Pixels moved by an arrow key and by a scroll bar single step.
constexpr int32_t CArrowStep = 50;
// Bounds of the zoom percent that SetZoomPercent clamps to; FitZoom clamps its trial zooms to the
// same bounds.
constexpr float CMinZoom = 0.65f;
constexpr float CMaxZoom = 6400.0f;

// To the nearest integer, a tie to the even one. Huge documents at a high
// zoom reach past 32 bits: they stop at a billion pixels, as scroll bars do
// long before.
int32_t RoundEven(double AValue)
{
  constexpr double CLimit = 1e9;
  // Values at or above the limit, and NaN (for which every comparison is false), fail this test;
  // NaN then maps to 0, since it is the only value unequal to itself.
  if (!(AValue < CLimit))
    return AValue != AValue ? 0 : int32_t(CLimit);
  if (AValue < -CLimit)
    return -int32_t(CLimit);
  // nearbyint rounds in the current rounding mode, by default to nearest with ties to even, so 2.5
  // gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(AValue));
}

// Maps a library error to the fixed English text of a thrown EPdfError; None gives an empty
// string, and Unknown falls through to the generic text.
QString PdfErrorText(QPdfDocument::Error AError)
{
  switch (AError)
  {
  case QPdfDocument::Error::None: return QString();
  case QPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("The document is not available yet.");
  case QPdfDocument::Error::FileNotFound: return QStringLiteral("The file was not found.");
  case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("The file is not a valid PDF document.");
  case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("The password is not correct.");
  case QPdfDocument::Error::UnsupportedSecurityScheme:
    return QStringLiteral("The document is protected in a way that is not supported.");
  case QPdfDocument::Error::Unknown: break;
  }
  return QStringLiteral("The document cannot be read.");
}

int32_t QuarterTurns(TPdfPageRotation ARotation)
{
  // The value is used as a count of quarter turns: the rotation steps add 1 or 3 modulo 4, and
  // images turn by 90 degrees times it.
  return static_cast<int32_t>(ARotation);
}

// From the unturned page image of AWidth x AHeight pixels to the page as shown.
QTransform TurnTransform(TPdfPageRotation ARotation, int32_t AWidth, int32_t AHeight)
{
  // Each turn is followed by a shift that brings the turned image back to positive coordinates;
  // for a 100 x 200 image turned 90 degrees, point (0,0) lands at (200,0) and the result spans 200
  // x 100.
  switch (ARotation)
  {
  case TPdfPageRotation::pr90Clockwise: return QTransform().translate(AHeight, 0).rotate(90);
  case TPdfPageRotation::pr180: return QTransform().translate(AWidth, AHeight).rotate(180);
  case TPdfPageRotation::pr90CounterClockwide: return QTransform().translate(0, AWidth).rotate(270);
  case TPdfPageRotation::prNormal: break;
  }
  return QTransform();
}

// Qt's pages come transparent: a page is shown on white. Over white a
// premultiplied pixel c with alpha a becomes c + (255 - a) in each channel;
// done once when the image is made, each paint is a plain copy. The pixels
// are one run (32-bit lines have no padding), which the compiler vectorises.
__attribute__((optimize("O3"))) void FlattenPixels(quint32* APixels, qsizetype ACount)
{
  for (qsizetype LIndex = 0; LIndex < ACount; ++LIndex)
  {
    const quint32 LPixel = APixels[LIndex];
    // In premultiplied pixels no channel exceeds alpha, so c + (255 - a) stays within 255 and no
    // carry crosses into the next byte; multiplying by 0x010101 adds the rest to all three colour
    // bytes at once, and the OR sets alpha to 255. Example: a half-covered black pixel 0x80000000
    // becomes 0xFF7F7F7F.
    const quint32 LRest = 255 - (LPixel >> 24);
    APixels[LIndex] = (LPixel + LRest * 0x010101u) | 0xFF000000u;
  }
}

QImage FlattenOnWhite(QImage AImage)
{
  // Any other format is converted first, because FlattenPixels reads the top byte as alpha and the
  // lower bytes as premultiplied channels.
  if (AImage.format() != QImage::Format_ARGB32_Premultiplied)
    AImage.convertTo(QImage::Format_ARGB32_Premultiplied);
  FlattenPixels(reinterpret_cast<quint32*>(AImage.bits()), AImage.sizeInBytes() / 4);
  // Alpha is now 255 everywhere, so the same bytes are relabelled as RGB32 without converting
  // them.
  AImage.reinterpretAsFormat(QImage::Format_RGB32);
  return AImage;
}

bool IsLightColor(TColor AColor)
{
  const QColor LColor = ColorToQColor(AColor);
  // Weighted brightness of the colour on a 0 to 255 scale; mid grey 128,128,128 gives 128 and
  // counts as light. The page border and the thumbnail frame are drawn only on a light background.
  return (LColor.red() * 299 + LColor.green() * 587 + LColor.blue() * 114) / 1000 >= 128;
}

} // namespace

size_t qHash(const TCustomPDFiumControl::TCacheKey& AKey, size_t ASeed)
{
  // Every field of the key takes part, so a whole-page image (tile -1, -1) and the tiles of the
  // same page and size stay distinct.
  return qHashMulti(ASeed, AKey.Page, AKey.Width, AKey.Height, AKey.Rotation, AKey.TileX, AKey.TileY);
}

TCustomPDFiumControl::TCustomPDFiumControl(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setObjectName(QStringLiteral("PDFiumControl"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // The paint event fills every pixel of the viewport, so Qt need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The pointer shape follows links and text without a button down.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The document object exists from construction on, so the methods below reach FPDFDocument
  // before anything is loaded; the first scroll ranges come from the empty page list.
  CreatePdfDocument();
  resize(200, 250);
  UpdateScrollRanges();
}

TCustomPDFiumControl::~TCustomPDFiumControl()
{
  // The document lets go of its device before the device goes.
  FPDFDocument->close();
  FSource.reset();
}

void TCustomPDFiumControl::CreatePdfDocument()
{
  // Created without a Qt parent; the unique pointer alone owns it.
  FPDFDocument = std::make_unique<QPdfDocument>(nullptr);
}

bool TCustomPDFiumControl::Active() const
{
  // A document counts as open only when the library reports it Ready, so a failed or closed load
  // makes every page check below fail.
  return FPDFDocument && FPDFDocument->status() == QPdfDocument::Status::Ready;
}

bool TCustomPDFiumControl::IsPageIndexValid(int32_t APageIndex) const
{
  return Active() && APageIndex >= 0 && APageIndex < FPageCount;
}

void TCustomPDFiumControl::LoadFromFile(const QString& AFilename)
{
  FFilename = AFilename;
  QFile LFile(AFilename);
  // A file that cannot be opened closes whatever was shown and reports either not found or the
  // generic error, depending on whether the path exists; the name is kept either way.
  if (!LFile.open(QIODevice::ReadOnly))
  {
    CloseDocument();
    throw EPdfError(PdfErrorText(LFile.exists() ? QPdfDocument::Error::Unknown : QPdfDocument::Error::FileNotFound));
  }
  LoadBytes(LFile.readAll(), AFilename);
}

void TCustomPDFiumControl::LoadFromStream(QIODevice& AStream)
{
  // A stream already open is read as it is; a closed one is opened read-only here.
  if (!AStream.isOpen() && !AStream.open(QIODevice::ReadOnly))
  {
    CloseDocument();
    throw EPdfError(PdfErrorText(QPdfDocument::Error::Unknown));
  }
  // The empty name makes LoadBytes load from an in-memory copy instead of from a path.
  LoadBytes(AStream.readAll(), QString());
}

void TCustomPDFiumControl::LoadBytes(QByteArray LBytes, const QString& AFilename)
{
  // Everything of the previous document goes first: the document closes before its buffer is
  // reset, and the cache held images of the old pages.
  FPDFDocument->close();
  FSource.reset();
  FBytes.clear();
  FCache.clear();
  // A file is read by the library itself; a stream from a buffer of our own
  // copy, which outlives the caller's stream. The bytes are kept for saving.
  auto LLoad = [this, &LBytes, &AFilename]
  {
    if (!AFilename.isEmpty())
      return FPDFDocument->load(AFilename);
    // A retry after the password prompt comes through here again, so the earlier buffer is closed
    // and replaced.
    FPDFDocument->close();
    FSource = std::make_unique<QBuffer>();
    FSource->setData(LBytes);
    FSource->open(QIODevice::ReadOnly);
    FPDFDocument->load(FSource.get());
    // Loading from a device returns nothing, so the error is read back from the document.
    return FPDFDocument->error();
  };
  QPdfDocument::Error LError = LLoad();
  // Only a password error retries, and only once; the pages are reset so the page list is empty
  // while OnLoadProtected runs.
  if (LError == QPdfDocument::Error::IncorrectPassword)
  {
    ResetPages(0);
    QByteArray LPassword;
    if (OnLoadProtected)
      OnLoadProtected(this, LPassword);
    FPDFDocument->setPassword(QString::fromUtf8(LPassword));
    // The plain password bytes are overwritten once converted; without a handler the retry is made
    // with an empty password.
    LPassword.fill('\0');
    LError = LLoad();
    // The password is needed only while the document opens.
    FPDFDocument->setPassword(QString());
  }
  // A load that reports no error but is not Ready still fails, with the generic message.
  if (LError != QPdfDocument::Error::None || FPDFDocument->status() != QPdfDocument::Status::Ready)
  {
    FPDFDocument->close();
    ResetPages(0);
    viewport()->update();
    throw EPdfError(PdfErrorText(LError == QPdfDocument::Error::None ? QPdfDocument::Error::Unknown : LError));
  }
  // The bytes are kept only after success, so a failed load leaves FBytes empty.
  FBytes = std::move(LBytes);
  DocumentLoaded();
  if (OnAfterLoad)
    OnAfterLoad(this);
}

void TCustomPDFiumControl::DocumentLoaded()
{
  // Search results and pages are rebuilt for the new page count before the selection and the
  // layout are marked stale.
  ClearSearch();
  ResetPages(FPDFDocument->pageCount());
  CurrentPageChanged();
  LayoutChanged();
}

void TCustomPDFiumControl::CloseDocument()
{
  // Unlike a failed load, this also drops the buffer, the stored bytes and the focused-field
  // state.
  FPDFDocument->close();
  FSource.reset();
  FBytes.clear();
  ResetPages(0);
  FFormFieldFocused = false;
  viewport()->update();
}

void TCustomPDFiumControl::SaveToFile(const QString& AFileName, int32_t /*AOption*/, int32_t /*AFileVersion*/)
{
  if (!Active())
    throw EPdfError(QStringLiteral("No document is loaded."));
  // What the open field editor holds belongs to the saved form.
  CommitFieldEditor();
  // Form edits go out through ChangedBytes; otherwise the exact bytes loaded are written. AOption
  // and AFileVersion are ignored.
  const QByteArray LBytes = FFormModified ? ChangedBytes() : FBytes;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file as it was.
  QSaveFile LFile(AFileName);
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAllBytes(LFile, LBytes) || !LFile.commit())
    throw EPdfError(LFile.errorString());
  // Only a successful save clears the modified state, and OnFormChanged then reports the change
  // back to unmodified.
  if (FFormModified)
  {
    FFormModified = false;
    if (OnFormChanged)
      OnFormChanged(this);
  }
}

void TCustomPDFiumControl::SaveToStream(QIODevice& AStream, int32_t /*AOption*/, int32_t /*AFileVersion*/)
{
  if (!Active())
    throw EPdfError(QStringLiteral("No document is loaded."));
  CommitFieldEditor();
  // Unlike SaveToFile, writing to a stream leaves FFormModified set.
  if (!WriteAllBytes(AStream, FFormModified ? ChangedBytes() : FBytes))
    throw EPdfError(AStream.errorString());
}

QSizeF TCustomPDFiumControl::PageSize(int32_t AIndex) const
{
  const QSizeF LSize = FPDFDocument->pagePointSize(AIndex);
  // A broken page size counts as none, so nothing divides by it.
  const auto LValid = [](qreal AValue) { return std::isfinite(AValue) && AValue > 0 ? AValue : 0.0; };
  return QSizeF(LValid(LSize.width()), LValid(LSize.height()));
}

void TCustomPDFiumControl::ResetPages(int32_t ACount)
{
  CloseFieldEditor();
  FFormModified = false;
  // Rebuilds the per-page state for ACount pages: each page starts unturned at its point size,
  // FWidth becomes the widest page and FHeight the sum of heights. Example: pages of 612 x 792 and
  // 842 x 595 give FWidth 842 and FHeight 1387. A negative count counts as zero.
  FPageCount = std::max(ACount, 0);
  FPageIndex = 0;
  FWidth = 0;
  FHeight = 0;
  FPageInfo.clear();
  FCache.clear();
  FFieldImages.clear();
  FTexts.clear();
  FTexts.resize(FPageCount);
  FLinkDocument.reset();
  FLinkDocumentRead = false;
  for (int32_t LIndex = 0; LIndex < FPageCount; ++LIndex)
  {
    TPageInfo LInfo;
    const QSizeF LSize = PageSize(LIndex);
    LInfo.Width = static_cast<float>(LSize.width());
    LInfo.Height = static_cast<float>(LSize.height());
    FWidth = std::max(FWidth, LInfo.Width);
    FHeight += LInfo.Height;
    FPageInfo.append(LInfo);
  }
  // Both bars go to 0 before the ranges change, so UpdateScrollRanges scales a position of 0 and
  // no offset of the old document survives.
  SetPosition(Qt::Horizontal, 0);
  SetPosition(Qt::Vertical, 0);
  UpdateScrollRanges();
}

int32_t TCustomPDFiumControl::PixelsPerInch() const
{
  const int LDpi = logicalDpiY();
  return LDpi > 0 ? LDpi : 96;
}

double TCustomPDFiumControl::ZoomFactor() const
{
  // Device-independent pixels per PDF point: 72 points make an inch, so at 100 % and 96 dpi one
  // point is 96 / 72 = 1.333 pixels.
  return double(FZoomPercent) / 100.0 * PixelsPerInch() / 72.0;
}

int32_t TCustomPDFiumControl::HorzPosition() const
{
  return horizontalScrollBar()->value();
}

int32_t TCustomPDFiumControl::VertPosition() const
{
  return verticalScrollBar()->value();
}

void TCustomPDFiumControl::SetHorzPosition(int32_t AValue)
{
  // FChanged makes the next paint recompute the page rectangles for the new offset.
  FChanged = true;
  SetPosition(Qt::Horizontal, AValue);
  viewport()->update();
}

void TCustomPDFiumControl::SetVertPosition(int32_t AValue)
{
  FChanged = true;
  SetPosition(Qt::Vertical, AValue);
  viewport()->update();
}

void TCustomPDFiumControl::SetPosition(Qt::Orientation AOrientation, int32_t AValue)
{
  // FInternalScroll marks the change as the control's own, so scrollContentsBy repaints without
  // treating it as a user scroll; a counter lets such calls nest.
  ++FInternalScroll;
  (AOrientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar())->setValue(AValue);
  --FInternalScroll;
}

// Starts from the viewport size with only the bars that are always on, asks ANeeds which bars the
// content needs at that size, adds them and tries again; three passes cover no bar, one bar, and
// the second bar that the first one's narrowing may call for. A bar whose policy is not as-needed
// is never added.
QSize TCustomPDFiumControl::ClientFor(const std::function<void(const QSize&, bool&, bool&)>& ANeeds) const
{
  // The client size with the bars the content needs, from the room the
  // window gives: a bar shown now does not keep itself.
  const QSize LFull = maximumViewportSize();
  // The bars as the style draws them (a style sheet may widen them).
  const int32_t LVerticalBar = verticalScrollBar()->sizeHint().width();
  const int32_t LHorizontalBar = horizontalScrollBar()->sizeHint().height();
  bool LVertical = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  bool LHorizontal = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  QSize LClient;
  for (int LPass = 0; LPass < 3; ++LPass)
  {
    LClient =
        QSize(LFull.width() - (LVertical ? LVerticalBar : 0), LFull.height() - (LHorizontal ? LHorizontalBar : 0));
    bool LNeedVertical = false;
    bool LNeedHorizontal = false;
    ANeeds(LClient, LNeedVertical, LNeedHorizontal);
    LNeedVertical = LNeedVertical && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    LNeedHorizontal = LNeedHorizontal && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // Bars are only ever added, so this settles.
    if ((LNeedVertical && !LVertical) || (LNeedHorizontal && !LHorizontal))
    {
      LVertical = LVertical || LNeedVertical;
      LHorizontal = LHorizontal || LNeedHorizontal;
      continue;
    }
    break;
  }
  return LClient;
}

void TCustomPDFiumControl::UpdateScrollBars()
{
  // Counted as internal, since setRange can clamp and move a bar's value, which would otherwise
  // reach scrollContentsBy as a user scroll.
  ++FInternalScroll;
  const QSize LClient = ClientFor(
      [this](const QSize& AClient, bool& AVertical, bool& AHorizontal)
      {
        AVertical = FVertRange > AClient.height();
        AHorizontal = FHorzRange > AClient.width();
      });
  // The maximum is the content beyond the client: content of 1000 pixels in a 600-pixel client
  // scrolls from 0 to 400, and a page step is one client size.
  horizontalScrollBar()->setRange(0, std::max(0, FHorzRange - LClient.width()));
  horizontalScrollBar()->setPageStep(std::max(1, LClient.width()));
  horizontalScrollBar()->setSingleStep(CArrowStep);
  verticalScrollBar()->setRange(0, std::max(0, FVertRange - LClient.height()));
  verticalScrollBar()->setPageStep(std::max(1, LClient.height()));
  verticalScrollBar()->setSingleStep(CArrowStep);
  --FInternalScroll;
}

void TCustomPDFiumControl::UpdateScrollRanges()
{
  const double s = ZoomFactor();
  const int32_t LOldHorzRange = FHorzRange;
  const int32_t LOldVertRange = FVertRange;
  const int32_t LOldHorz = HorzPosition();
  const int32_t LOldVert = VertPosition();
  // The stack is the widest page plus a margin on each side, and all page heights plus a margin
  // above each page and one below the last. Example: heights totalling 1387 points at factor 1.0
  // with two pages and margin 10 give a vertical range of 1387 + 30 = 1417.
  FHorzRange = RoundEven(double(FWidth) * s) + 2 * FPageMargin;
  FVertRange = RoundEven(double(FHeight) * s) + (FPageCount + 1) * FPageMargin;
  UpdateScrollBars();
  // Old positions scale by new range over old, keeping the same relative place across a zoom;
  // int64 keeps the product from overflowing. Example: position 500 of range 2000 becomes 1000
  // when the range grows to 4000.
  if (LOldHorzRange > 0)
    SetPosition(Qt::Horizontal, static_cast<int32_t>(int64_t(FHorzRange) * LOldHorz / LOldHorzRange));
  if (LOldVertRange > 0)
    SetPosition(Qt::Vertical, static_cast<int32_t>(int64_t(FVertRange) * LOldVert / LOldVertRange));
}

void TCustomPDFiumControl::LayoutChanged()
{
  FChanged = true;
  viewport()->update();
}

void TCustomPDFiumControl::ZoomChanged()
{
  LayoutChanged();
  if (OnResize)
    OnResize(this);
}

void TCustomPDFiumControl::SetZoomPercent(float AValue)
{
  if (!(AValue >= CMinZoom)) // also NaN
    AValue = CMinZoom;
  // The value is clamped before the ranges are rebuilt, and the zoom mode is left alone, so
  // ApplyZoomMode can call this as well.
  FZoomPercent = std::min(AValue, CMaxZoom);
  UpdateScrollRanges();
  ZoomChanged();
}

void TCustomPDFiumControl::Zoom(float APercent)
{
  // Percent mode stops later resizes from refitting the zoom.
  FZoomMode = TPDFZoomMode::zmPercent;
  SetZoomPercent(APercent);
}

void TCustomPDFiumControl::SetZoomMode(TPDFZoomMode AValue)
{
  FZoomMode = AValue;
  ApplyZoomMode();
}

void TCustomPDFiumControl::ApplyZoomMode()
{
  // Also runs on every resize: the fit modes recompute the zoom for the new client, and percent
  // mode keeps it.
  switch (FZoomMode)
  {
  case TPDFZoomMode::zmActualSize: SetZoomPercent(100); break;
  case TPDFZoomMode::zmFitHeight: SetZoomPercent(FitZoom(true)); break;
  case TPDFZoomMode::zmFitWidth: SetZoomPercent(FitZoom(false)); break;
  case TPDFZoomMode::zmPercent: break;
  }
}

float TCustomPDFiumControl::FitZoom(bool AWholePage) const
{
  // Fitted to the client the fit itself leads to, or a fit that shows a bar,
  // which narrows the page, which hides the bar, would never end.
  float LZoom = 100;
  const auto LFit = [&](const QSize& AClient) { return AWholePage ? FitPageZoom(AClient) : FitWidthZoom(AClient); };
  const QSize LClient = ClientFor(
      [&](const QSize& AClient, bool& AVertical, bool& AHorizontal)
      {
        LZoom = LFit(AClient);
        // Each trial zoom is tested at the clamped value SetZoomPercent would keep, with the range
        // formula of UpdateScrollRanges, so the bars foreseen match the ones that appear.
        const double s = double(std::clamp(LZoom, CMinZoom, CMaxZoom)) / 100.0 * PixelsPerInch() / 72.0;
        AVertical = RoundEven(double(FHeight) * s) + (FPageCount + 1) * FPageMargin > AClient.height();
        AHorizontal = RoundEven(double(FWidth) * s) + 2 * FPageMargin > AClient.width();
      });
  // The zoom is recomputed for the client that ClientFor settled on, which may have more bars than
  // the last trial.
  return LFit(LClient);
}

float TCustomPDFiumControl::FitPageZoom(const QSize& AClient) const
{
  if (!IsPageIndexValid(FPageIndex))
    return 100;
  const TPageInfo& LPage = FPageInfo[FPageIndex];
  const float LPpi = float(PixelsPerInch());
  const QSize& LClient = AClient;
  // A side of size 0 does not take part; a page of none keeps 100 %.
  float LZoom = -1;
  // The smaller of the width fit and the height fit wins. Example: a 612 x 792 point page in a 700
  // x 1000 client with margin 10 at 96 dpi fits at 83.3 % by width and 92.8 % by height, so 83.3 %
  // is returned.
  if (LPage.Width > 0)
    LZoom = float(LClient.width() - 2 * FPageMargin) * 72.0f / LPpi / LPage.Width;
  if (LPage.Height > 0)
  {
    const float LHeightZoom = float(LClient.height() - 2 * FPageMargin) * 72.0f / LPpi / LPage.Height;
    LZoom = LZoom < 0 ? LHeightZoom : std::min(LZoom, LHeightZoom);
  }
  return LPage.Width > 0 || LPage.Height > 0 ? LZoom * 100.0f : 100.0f;
}

float TCustomPDFiumControl::FitWidthZoom(const QSize& AClient) const
{
  if (!IsPageIndexValid(FPageIndex))
    return 100;
  const float LPpi = float(PixelsPerInch());
  // Fits the widest page, not the current one, with a margin on each side; the width is multiplied
  // by 100 first so the result is a percent. Example: a 700-pixel client, margin 10, 96 dpi and
  // FWidth 842 give 68000 * 0.75 / 842 = 60.6 %.
  return float(AClient.width() * 100 - FPageMargin * 200) * 72.0f / LPpi / std::max(FWidth, 1.0f);
}

void TCustomPDFiumControl::ZoomToHeight()
{
  // zmFitHeight fits the whole current page, width and height, through FitZoom(true).
  SetZoomMode(TPDFZoomMode::zmFitHeight);
  ZoomChanged();
}

void TCustomPDFiumControl::ZoomToWidth()
{
  SetZoomMode(TPDFZoomMode::zmFitWidth);
  ZoomChanged();
}

void TCustomPDFiumControl::SetPageMargin(int32_t AValue)
{
  // A negative margin counts as zero; the margin enters both scroll ranges and every page
  // rectangle.
  FPageMargin = std::max(AValue, 0);
  UpdateScrollRanges();
  LayoutChanged();
}

void TCustomPDFiumControl::SetColor(TColor AValue)
{
  FColor = AValue;
  viewport()->update();
}

void TCustomPDFiumControl::SetPageBorderColor(TColor AValue)
{
  FPageBorderColor = AValue;
  viewport()->update();
}

void TCustomPDFiumControl::SetDrawOptions(TPdfPageRenderOptions AValue)
{
  FDrawOptions = AValue;
  // Cached images were drawn with the old flags, so the cache is emptied.
  FCache.clear();
  viewport()->update();
}

void TCustomPDFiumControl::SetSearchHighlightAll(bool AValue)
{
  FSearchHighlightAll = AValue;
  viewport()->update();
}

void TCustomPDFiumControl::ClearSearch()
{
  // Resets the match count, the current match and every page's highlight rectangles.
  FSearchCount = 0;
  FSearchIndex = 0;
  FSearchPage = -1;
  for (TPageInfo& LInfo : FPageInfo)
  {
    LInfo.SearchRects.clear();
    LInfo.SearchMatchFirst.clear();
    LInfo.SearchCurrentIndex = -1;
  }
}

void TCustomPDFiumControl::CurrentPageChanged()
{
  // A selection belongs to one page; the old page's highlight goes.
  if (FSelectionActive)
    viewport()->update();
  FSelectionActive = false;
  FSelectionStartCharIndex = 0;
  FSelectionStopCharIndex = 0;
  // The new page's web links are listed when first asked for.
  FWebLinksInfo = TPdfPageWebLinksInfo();
}

void TCustomPDFiumControl::SetPageIndex(int32_t AValue)
{
  // The same index returns early, so OnPageChanged fires only on a real change; the index is not
  // checked here, and its callers check it.
  if (AValue == FPageIndex)
    return;
  FPageIndex = AValue;
  CurrentPageChanged();
  if (OnPageChanged)
    OnPageChanged(this);
}

void TCustomPDFiumControl::SetPageNumber(int32_t AValue)
{
  // Unlike SetPageIndex, this one-based setter scrolls to the page top and does not fire
  // OnPageChanged.
  if (!IsPageIndexValid(AValue - 1) || AValue == FPageIndex + 1)
    return;
  FPageIndex = AValue - 1;
  FChanged = true;
  SetPosition(Qt::Vertical, GetPageTop(AValue - 1));
  CurrentPageChanged();
  viewport()->update();
}

int32_t TCustomPDFiumControl::GetPageTop(int32_t AIndex) const
{
  // Scroll position that puts a page's top one margin below the view top: the margins above it
  // plus the scaled heights before it, less the first margin. Example: index 2 after heights 792
  // and 595, margin 10 at factor 1, gives 20 + 1387 = 1407.
  double LHeight = 0;
  for (int32_t LPage = 0; LPage < AIndex && LPage < FPageInfo.size(); ++LPage)
    LHeight += FPageInfo[LPage].Height;
  return AIndex * FPageMargin + RoundEven(LHeight * ZoomFactor());
}

void TCustomPDFiumControl::GoToPage(int32_t AIndex, bool ASetScrollBar)
{
  // The current or an invalid index does nothing, so Page Up on the first page and Page Down on
  // the last do not move.
  if (AIndex == FPageIndex || !IsPageIndexValid(AIndex))
    return;
  SetPageIndex(AIndex);
  FChanged = true;
  if (ASetScrollBar)
    SetPosition(Qt::Vertical, GetPageTop(AIndex));
  viewport()->update();
  if (OnScroll)
    OnScroll(this, TScrollBarKind::sbVertical);
}

void TCustomPDFiumControl::GotoNextPage()
{
  GoToPage(FPageIndex + 1, true);
}

void TCustomPDFiumControl::GotoPreviousPage()
{
  GoToPage(FPageIndex - 1, true);
}

void TCustomPDFiumControl::ApplyPageSize(TPageInfo& AInfo, int32_t AIndex)
{
  // A quarter turn swaps the point width and height, so the layout uses the page as shown.
  const QSizeF LSize = PageSize(AIndex);
  const bool LTurned =
      AInfo.Rotation == TPdfPageRotation::pr90Clockwise || AInfo.Rotation == TPdfPageRotation::pr90CounterClockwide;
  AInfo.Width = static_cast<float>(LTurned ? LSize.height() : LSize.width());
  AInfo.Height = static_cast<float>(LTurned ? LSize.width() : LSize.height());
}

void TCustomPDFiumControl::RotatePageClockwise()
{
  if (!IsPageIndexValid(FPageIndex))
    return;
  TPageInfo& LInfo = FPageInfo[FPageIndex];
  // Adding 1 modulo 4 steps one quarter turn clockwise; the counter-clockwise step adds 3, which
  // subtracts 1 without going negative.
  LInfo.Rotation = static_cast<TPdfPageRotation>((QuarterTurns(LInfo.Rotation) + 1) % 4);
  ApplyPageSize(LInfo, FPageIndex);
  ZoomChanged();
}

void TCustomPDFiumControl::RotatePageCounterClockwise()
{
  if (!IsPageIndexValid(FPageIndex))
    return;
  TPageInfo& LInfo = FPageInfo[FPageIndex];
  LInfo.Rotation = static_cast<TPdfPageRotation>((QuarterTurns(LInfo.Rotation) + 3) % 4);
  ApplyPageSize(LInfo, FPageIndex);
  ZoomChanged();
}

void TCustomPDFiumControl::EnsureLayout()
{
  // Page rectangles are recomputed only when something has marked them stale since the last
  // layout.
  if (!FChanged)
    return;
  CalculatePageRects();
  FChanged = false;
}

void TCustomPDFiumControl::CalculatePageRects()
{
  // Places each page in viewport coordinates: stacked from the top with a margin above each,
  // centred within the widest page, or centred in the client when narrower than the client less
  // its margins. Pages after the first one that starts below the view are not placed: their
  // Visible stays 0 and their Rect keeps its old value.
  const double s = ZoomFactor();
  const QRect LClient = viewport()->rect();
  const int32_t LHorz = HorzPosition();
  const int32_t LVert = VertPosition();
  for (TPageInfo& LInfo : FPageInfo)
    LInfo.Visible = 0;
  double LHeight = 0;
  for (int32_t j = 0; j < FPageInfo.size(); ++j)
  {
    TPageInfo& LInfo = FPageInfo[j];
    const int32_t LTop = (j + 1) * FPageMargin + RoundEven(LHeight * s) - LVert;
    // Example: a 612-point page under an 842-point widest page at factor 1 and margin 10 starts 10
    // + 115 = 125 pixels in, less the scroll.
    int32_t LLeft = FPageMargin + RoundEven((double(FWidth) - LInfo.Width) / 2 * s) - LHorz;
    const int32_t LWidth = RoundEven(double(LInfo.Width) * s);
    const int32_t LPageHeight = RoundEven(double(LInfo.Height) * s);
    if (LWidth < LClient.width() - 2 * FPageMargin)
      LLeft = (LClient.width() - LWidth) / 2;
    LInfo.Rect = QRect(LLeft, LTop, LWidth, LPageHeight);
    LInfo.Visible = LInfo.Rect.intersects(LClient) ? 1 : 0;
    LHeight += LInfo.Height;
    // Pages above the view are still computed, since each top depends on the heights before it.
    if (LTop >= LClient.height())
      break;
  }
}

void TCustomPDFiumControl::UpdateCurrentPage()
{
  // The current page is the one before the first page whose top lies at or below a third of the
  // view height, or the last page if there is none. Example: in a 900-pixel view, with the top of
  // index 3 at 320 and the top of index 2 above 300, index 2 is current.
  if (FPageCount <= 0)
    return;
  // The rectangles of the position just set, not of the last paint.
  FChanged = true;
  EnsureLayout();
  const int32_t LThreshold = viewport()->height() / 3;
  for (int32_t j = 0; j < FPageInfo.size(); ++j)
    if (FPageInfo[j].Rect.top() >= LThreshold)
    {
      SetPageIndex(std::max(j - 1, 0));
      return;
    }
  SetPageIndex(FPageCount - 1);
}

void TCustomPDFiumControl::scrollContentsBy(int ADx, int ADy)
{
  // Every change repaints; only a change not made through SetPosition or UpdateScrollBars counts
  // as the user's, which updates the current page and fires OnScroll once for each axis that
  // moved.
  FChanged = true;
  viewport()->update();
  if (FInternalScroll > 0)
    return;
  // The user moved a scroll bar.
  ProtectEvent(
      [&]
      {
        if (ADy != 0)
        {
          UpdateCurrentPage();
          if (OnScroll)
            OnScroll(this, TScrollBarKind::sbVertical);
        }
        if (ADx != 0 && OnScroll)
          OnScroll(this, TScrollBarKind::sbHorizontal);
      });
}

void TCustomPDFiumControl::wheelEvent(QWheelEvent* AEvent)
{
  AEvent->accept();
  // The vertical wheel delta moves the view by that many pixels, 120 for a standard notch, up for
  // positive deltas; a purely horizontal wheel movement does nothing.
  const int LDelta = AEvent->angleDelta().y();
  if (LDelta == 0)
    return;
  ProtectEvent(
      [&]
      {
        FChanged = true;
        // SetPosition marks the move as internal, so scrollContentsBy does not fire OnScroll a
        // second time.
        SetPosition(Qt::Vertical, VertPosition() - LDelta);
        viewport()->update();
        UpdateCurrentPage();
        if (OnScroll)
          OnScroll(this, TScrollBarKind::sbVertical);
      });
}

void TCustomPDFiumControl::keyPressEvent(QKeyEvent* AEvent)
{
  // The keys a focused field's editor leaves do not move the view.
  if (FFormFieldFocused)
  {
    AEvent->accept();
    return;
  }
  // Keypad keys count the same as the main keys.
  const Qt::KeyboardModifiers LModifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
  bool LHandled = true;
  bool LVertical = false;
  ProtectEvent(
      [&]
      {
        // The page jumps tell their move once, after the key.
        const TPDFControlScrollEvent LOnScroll = std::exchange(OnScroll, nullptr);
        // The guard puts OnScroll back even if a step throws.
        struct TRestore
        {
          TCustomPDFiumControl* Self;
          const TPDFControlScrollEvent& Event;
          ~TRestore() { Self->OnScroll = Event; }
        } LRestore{this, LOnScroll};
        switch (AEvent->key())
        {
        case Qt::Key_Left: SetHorzPosition(HorzPosition() - CArrowStep); break;
        case Qt::Key_Right: SetHorzPosition(HorzPosition() + CArrowStep); break;
        case Qt::Key_Up:
        case Qt::Key_Down:
          SetVertPosition(VertPosition() + (AEvent->key() == Qt::Key_Up ? -CArrowStep : CArrowStep));
          UpdateCurrentPage();
          LVertical = true;
          break;
        case Qt::Key_PageUp:
          GotoPreviousPage();
          LVertical = true;
          break;
        case Qt::Key_PageDown:
          GotoNextPage();
          LVertical = true;
          break;
        case Qt::Key_Home:
          GoToPage(0, true);
          LVertical = true;
          break;
        case Qt::Key_End:
          GoToPage(FPageCount - 1, true);
          LVertical = true;
          break;
        case Qt::Key_C:
        case Qt::Key_Insert:
        case Qt::Key_A:
          // Ctrl+C, Ctrl+Insert and Ctrl+A need text selection allowed; otherwise the key is
          // ignored and goes on to the parent widget.
          LHandled = LModifiers == Qt::ControlModifier && FAllowTextSelection;
          if (!LHandled)
            break;
          // Ctrl+A selects the page text and the form text; the copy keys do nothing without an
          // active selection but still count as handled.
          if (AEvent->key() == Qt::Key_A)
          {
            SelectAll();
            SelectAllFormText();
          }
          else if (FSelectionActive)
            CopyToClipboard();
          break;
        default: LHandled = false; break;
        }
      });
  // One OnScroll for each vertical key, fired after the handler is restored; the left and right
  // arrows fire none.
  if (LVertical && OnScroll)
    ProtectEvent([&] { OnScroll(this, TScrollBarKind::sbVertical); });
  if (LHandled)
    AEvent->accept();
  else
    AEvent->ignore();
}

bool TCustomPDFiumControl::viewportEvent(QEvent* AEvent)
{
  // Wheel events go to wheelEvent alone, not to the scroll bars as well.
  if (AEvent->type() == QEvent::Wheel)
  {
    wheelEvent(static_cast<QWheelEvent*>(AEvent));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(AEvent);
}

void TCustomPDFiumControl::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  // A nested resize during the update, as when a bar comes or goes, only passes to the base class.
  if (FInResize > 0)
    return;
  ++FInResize;
  ProtectEvent(
      [this]
      {
        UpdateScrollBars();
        ApplyZoomMode();
        LayoutChanged();
      });
  --FInResize;
}

QImage TCustomPDFiumControl::RenderImage(int32_t AIndex, const QSize& AFullSize, const QRect& AClip)
{
  // Renders the whole page at AFullSize, or, with a valid AClip, only that part of the page scaled
  // to AFullSize, into an image of the clip's size; the render flags follow FDrawOptions.
  QPdfDocumentRenderOptions LOptions;
  QPdfDocumentRenderOptions::RenderFlags LFlags;
  if (FDrawOptions.Contains(TPdfPageRenderOption::proAnnotations))
    LFlags |= QPdfDocumentRenderOptions::RenderFlag::Annotations;
  if (FDrawOptions.Contains(TPdfPageRenderOption::proLCDOptimized))
    LFlags |= QPdfDocumentRenderOptions::RenderFlag::OptimizedForLcd;
  if (FDrawOptions.Contains(TPdfPageRenderOption::proGrayscale))
    LFlags |= QPdfDocumentRenderOptions::RenderFlag::Grayscale;
  LOptions.setRenderFlags(LFlags);
  QSize LImageSize = AFullSize;
  if (AClip.isValid())
  {
    LOptions.setScaledSize(AFullSize);
    LOptions.setScaledClipRect(AClip);
    LImageSize = AClip.size();
  }
  QImage LRendered = FPDFDocument->render(AIndex, LImageSize, LOptions);
  // A result of another size counts as a failure too, so callers always get the size they asked
  // for.
  if (LRendered.isNull() || LRendered.size() != LImageSize)
  {
    // A page the library cannot draw shows as a white page.
    QImage LWhite(LImageSize, QImage::Format_RGB32);
    LWhite.fill(Qt::white);
    return LWhite;
  }
  return FlattenOnWhite(std::move(LRendered));
}

void TCustomPDFiumControl::RenderPage(QPainter& APainter, const QRect& ARect, int32_t AIndex,
                                      TPdfPageRotation ARotation)
{
  if (ARect.width() <= 0 || ARect.height() <= 0)
    return;
  // Draws a page into ARect through the cache. Images are made in device pixels for the page
  // before its turn and turned once when stored, so cached images are already in the shown
  // orientation.
  const qreal LRatio = viewport()->devicePixelRatioF();
  const bool LTurned =
      ARotation == TPdfPageRotation::pr90Clockwise || ARotation == TPdfPageRotation::pr90CounterClockwide;
  // The page image before its turn, in device pixels.
  const int32_t LWidth = std::max(1, int32_t(std::lround((LTurned ? ARect.height() : ARect.width()) * LRatio)));
  const int32_t LHeight = std::max(1, int32_t(std::lround((LTurned ? ARect.width() : ARect.height()) * LRatio)));
  const QTransform LTurn = TurnTransform(ARotation, LWidth, LHeight);
  const int32_t LRotation = QuarterTurns(ARotation);
  const QTransform LTurnImage = QTransform().rotate(90 * LRotation);
  const auto LDraw = [&](const QRect& AUnturned, const QImage& AImage)
  {
    // Maps a region of the unturned image to where it shows, then scales it from device pixels
    // back to the rect's logical coordinates.
    const QRectF LShown = LTurn.mapRect(QRectF(AUnturned));
    APainter.drawImage(QRectF(ARect.topLeft() + LShown.topLeft() / LRatio, LShown.size() / LRatio), AImage);
  };
  const auto LCached = [&](const TCacheKey& AKey, const QRect& AClip)
  {
    // Every key drawn in this paint is recorded, hit or miss, so the sweep at the end of
    // paintEvent keeps it.
    FUsed.append(AKey);
    auto LFound = FCache.constFind(AKey);
    if (LFound != FCache.constEnd())
      return *LFound;
    QImage LImage = RenderImage(AIndex, QSize(LWidth, LHeight), AClip);
    if (LRotation != 0)
      LImage = LImage.transformed(LTurnImage);
    FCache.insert(AKey, LImage);
    return LImage;
  };
  // Example: a 2000 x 2000 image is 16,000,000 bytes, within the 16,777,216 limit, so it renders
  // whole; a 2100 x 2100 image is tiled.
  if (qint64(LWidth) * LHeight * 4 <= CFullPageBytes)
  {
    LDraw(QRect(0, 0, LWidth, LHeight), LCached({AIndex, LWidth, LHeight, LRotation, -1, -1}, QRect()));
    return;
  }
  // Only the tiles of the unturned page that meet the window.
  const QRect LVisible = ARect.intersected(viewport()->rect()).translated(-ARect.topLeft());
  if (LVisible.isEmpty())
    return;
  // The visible part in device pixels is mapped back through the inverse turn into unturned image
  // coordinates and clipped to the image, giving the pixels whose tiles must be drawn.
  const QRectF LShownDevice(QPointF(LVisible.topLeft()) * LRatio, QSizeF(LVisible.size()) * LRatio);
  const QRect LNeeded =
      LTurn.inverted().mapRect(LShownDevice).toAlignedRect().intersected(QRect(0, 0, LWidth, LHeight));
  // QRect's bottom and right are inclusive, so an area ending just before pixel 2048 covers tiles
  // 0 and 1 and pulls in no third tile.
  for (int32_t LTileY = LNeeded.top() / CTileSize; LTileY <= LNeeded.bottom() / CTileSize; ++LTileY)
    for (int32_t LTileX = LNeeded.left() / CTileSize; LTileX <= LNeeded.right() / CTileSize; ++LTileX)
    {
      // Edge tiles are cut to the image, so their size and clip are smaller than a full tile.
      const QRect LTile =
          QRect(LTileX * CTileSize, LTileY * CTileSize, CTileSize, CTileSize).intersected(QRect(0, 0, LWidth, LHeight));
      LDraw(LTile, LCached({AIndex, LWidth, LHeight, LRotation, LTileX, LTileY}, LTile));
    }
}

void TCustomPDFiumControl::PaintPage(QPainter& APainter, const QRect& ARect, int32_t AIndex)
{
  // Renders a page whole and uncached into ARect on any painter, sized for the painter's device
  // pixel ratio; the thumbnails draw through it.
  if (!Active() || AIndex < 0 || AIndex >= FPDFDocument->pageCount() || ARect.isEmpty())
    return;
  const TPdfPageRotation LRotation =
      AIndex < FPageInfo.size() ? FPageInfo[AIndex].Rotation : TPdfPageRotation::prNormal;
  const bool LTurned =
      LRotation == TPdfPageRotation::pr90Clockwise || LRotation == TPdfPageRotation::pr90CounterClockwide;
  // A painter on an image takes the image's ratio, which DrawCell sets.
  const qreal LRatio = APainter.device() ? APainter.device()->devicePixelRatioF() : 1.0;
  const int32_t LWidth = std::max(1, int32_t(std::lround((LTurned ? ARect.height() : ARect.width()) * LRatio)));
  const int32_t LHeight = std::max(1, int32_t(std::lround((LTurned ? ARect.width() : ARect.height()) * LRatio)));
  QImage LImage = RenderImage(AIndex, QSize(LWidth, LHeight), QRect());
  if (LRotation != TPdfPageRotation::prNormal)
    LImage = LImage.transformed(QTransform().rotate(90 * QuarterTurns(LRotation)));
  APainter.fillRect(ARect, Qt::white);
  APainter.drawImage(QRectF(ARect), LImage);
}

void TCustomPDFiumControl::paintEvent(QPaintEvent* /*AEvent*/)
{
  ProtectEvent(
      [this]
      {
        QPainter LPainter(viewport());
        const QColor LBackground = ColorToQColor(FColor);
        // With nothing to show, the cache is emptied as well.
        if (!Active() || FPageCount <= 0)
        {
          LPainter.fillRect(viewport()->rect(), LBackground);
          FCache.clear();
          return;
        }
        EnsureLayout();
        PlaceFieldEditor();
        // The pages are opaque: the background goes only around them.
        QRegion LAround(viewport()->rect());
        for (const TPageInfo& LInfo : FPageInfo)
          if (LInfo.Visible == 1)
            LAround -= LInfo.Rect;
        LPainter.setClipRegion(LAround);
        LPainter.fillRect(viewport()->rect(), LBackground);
        LPainter.setClipping(false);
        // FUsed collects the cache keys RenderPage touches during this paint.
        FUsed.clear();
        const bool LBorder = IsLightColor(FColor);
        for (int32_t LIndex = 0; LIndex < FPageInfo.size(); ++LIndex)
        {
          const TPageInfo& LInfo = FPageInfo[LIndex];
          if (LInfo.Visible != 1)
            continue;
          // The page images are opaque, on white.
          RenderPage(LPainter, LInfo.Rect, LIndex, LInfo.Rotation);
          DrawFormFields(LPainter, LIndex);
          // The text selection is drawn only on the current page, and only while it is unturned.
          if (LIndex == FPageIndex && LInfo.Rotation == TPdfPageRotation::prNormal && FSelectionActive)
            DrawHighlightRects(LPainter, LIndex, TextRects(LIndex, SelectionStart(), SelectionLength()), false);
          DrawHighlightRects(LPainter, LIndex, LInfo.SearchRects, true);
          if (LBorder)
          {
            LPainter.setPen(ColorToQColor(FPageBorderColor));
            LPainter.setBrush(Qt::NoBrush);
            LPainter.drawRect(LInfo.Rect.adjusted(0, 0, -1, -1));
          }
        }
        // Images out of view go; the cache follows the window.
        const QSet<TCacheKey> LUsed(FUsed.cbegin(), FUsed.cend());
        // erase returns the next iterator, so the loop advances either way.
        for (auto LIt = FCache.begin(); LIt != FCache.end();)
          LIt = LUsed.contains(LIt.key()) ? std::next(LIt) : FCache.erase(LIt);
        LPainter.end();
        if (OnPaint)
          OnPaint(this);
      });
}

qint64 TCustomPDFiumControl::CacheBytes() const
{
  // Bytes held by the render cache, whole pages and tiles alike.
  qint64 LBytes = 0;
  for (const QImage& LImage : FCache)
    LBytes += LImage.sizeInBytes();
  return LBytes;
}

void TCustomPDFiumControl::ReportError(const QString& AMessage)
{
  ShowTranslatedMessageBox(AMessage, TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

// The thumbnails.

namespace
{

// The page area of a cell: 9 pixels in from every side, 8 more on the left.
constexpr int32_t CThumbInset = 9;
constexpr int32_t CThumbLeftExtra = 8;
// The page number's place from the cell's top left.
constexpr int32_t CThumbNumberLeft = 2;

} // namespace

size_t qHash(const TCustomPDFiumControlThumbnails::TThumbKey& AKey, size_t ASeed)
{
  // Thumbnails are keyed by page, drawn size and rotation, so a turn or a resize makes a new
  // image.
  return qHashMulti(ASeed, AKey.Row, AKey.Width, AKey.Height, AKey.Rotation);
}

TCustomPDFiumControlThumbnails::TCustomPDFiumControlThumbnails(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setObjectName(QStringLiteral("PDFiumControlThumbnails"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The strip is 180 pixels wide and scrolls only vertically.
  setFixedWidth(180);
}

TCustomPDFiumControlThumbnails::~TCustomPDFiumControlThumbnails()
{
  // Detaching clears the handlers the strip set on the control, so the control does not call back
  // into the strip after it goes.
  SetPDFiumControl(nullptr);
}

void TCustomPDFiumControlThumbnails::SetPDFiumControl(TPDFiumControl* AValue)
{
  // Attaching replaces the control's OnPageChanged and OnAfterLoad with the strip's own, and
  // detaching sets them to null; the destroyed connection drops the pointer when the control goes
  // first.
  if (AValue == FPDFiumControl)
    return;
  // The old control's connection goes first, so that control's later destruction does not reset
  // the new attachment.
  QObject::disconnect(FViewDestroyed);
  if (FPDFiumControl)
  {
    FPDFiumControl->OnPageChanged = nullptr;
    FPDFiumControl->OnAfterLoad = nullptr;
  }
  FPDFiumControl = AValue;
  FCache.clear();
  FDefaultSizeSet = false;
  if (FPDFiumControl)
  {
    // The strip answers these two; what was there before goes.
    FPDFiumControl->OnPageChanged = [this](QObject*) { PageChanged(); };
    FPDFiumControl->OnAfterLoad = [this](QObject*) { AfterLoad(); };
    SetRowCount(FPDFiumControl->PageCount());
    UpdateCellSize();
    FViewDestroyed = connect(FPDFiumControl, &QObject::destroyed, this,
                             [this]
                             {
                               FPDFiumControl = nullptr;
                               FCache.clear();
                               SetRowCount(0);
                             });
  }
  viewport()->update();
}

void TCustomPDFiumControlThumbnails::SetColor(TColor AValue)
{
  if (AValue == FColor)
    return;
  FColor = AValue;
  viewport()->update();
}

bool TCustomPDFiumControlThumbnails::ShownByOwner() const
{
  // False only when both attributes are set, that is when the strip itself was hidden; a strip not
  // visible because its parent is hidden still follows the page.
  return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

void TCustomPDFiumControlThumbnails::PageChanged()
{
  if (!FPDFiumControl || !ShownByOwner())
    return;
  SetRow(FPDFiumControl->PageIndex());
  viewport()->update();
}

void TCustomPDFiumControlThumbnails::AfterLoad()
{
  FDefaultSizeSet = false;
  FCache.clear();
  FRow = 0;
  // Rows and scroll bar before the first paint, so that the scroll bar
  // coming does not draw every thumbnail twice; the first drawn cell still
  // sizes them again.
  SetRowCount(FPDFiumControl ? FPDFiumControl->PageCount() : 0);
  UpdateCellSize();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

int32_t TCustomPDFiumControlThumbnails::ClientWidth() const
{
  return viewport()->width();
}

void TCustomPDFiumControlThumbnails::UpdateCellSize()
{
  if (!FPDFiumControl)
    return;
  // Cells take the viewport width, and every row takes the height of the first page scaled to that
  // width less 8 pixels. Example: a 180-pixel client and a 612 x 792 point first page give 172 /
  // 612 * 792 = 222.6, rounded to 223. The cache is cleared only when the height changes.
  if (FDefaultColWidth != ClientWidth())
    FDefaultColWidth = ClientWidth();
  if (FPDFiumControl->GetPage(0) >= 0)
  {
    const QSizeF LSize = FPDFiumControl->PagePointSize(0);
    // A page without a size keeps the rows as they are.
    if (LSize.width() > 0 && LSize.height() > 0)
    {
      const int32_t LHeight = std::max(1, RoundEven((FDefaultColWidth - 8) / LSize.width() * LSize.height()));
      if (LHeight != FDefaultRowHeight)
      {
        FDefaultRowHeight = LHeight;
        FCache.clear();
      }
    }
  }
  UpdateScrollRange();
}

void TCustomPDFiumControlThumbnails::SetRowCount(int32_t AValue)
{
  AValue = std::max(AValue, 0);
  if (AValue == FRowCount)
    return;
  FRowCount = AValue;
  // FRow is kept inside the new range, and is 0 when there are no rows.
  FRow = std::clamp(FRow, 0, std::max(FRowCount - 1, 0));
  UpdateScrollRange();
}

void TCustomPDFiumControlThumbnails::UpdateScrollRange()
{
  QScrollBar* LBar = verticalScrollBar();
  // The total is 64-bit and the range is capped at a billion, as RoundEven caps the view's ranges.
  const qint64 LTotal = qint64(FRowCount) * FDefaultRowHeight;
  LBar->setRange(0, int(std::clamp<qint64>(LTotal - viewport()->height(), 0, 1000000000)));
  LBar->setPageStep(std::max(1, viewport()->height()));
  LBar->setSingleStep(std::max(1, FDefaultRowHeight));
}

QRect TCustomPDFiumControlThumbnails::CellRect(int32_t ARow) const
{
  // Rows stack without gaps from the scroll offset, in viewport coordinates.
  return QRect(0, ARow * FDefaultRowHeight - verticalScrollBar()->value(), FDefaultColWidth, FDefaultRowHeight);
}

int32_t TCustomPDFiumControlThumbnails::RowAt(const QPoint& APoint) const
{
  // Gives -1 outside the viewport, below the last row or without a row height; otherwise the row
  // under the point after scrolling. Example: y 50 at scroll 400 with rows of 223 is row 2.
  if (FDefaultRowHeight <= 0 || APoint.y() < 0 || APoint.y() >= viewport()->height())
    return -1;
  const int32_t LRow = (APoint.y() + verticalScrollBar()->value()) / FDefaultRowHeight;
  return LRow < FRowCount ? LRow : -1;
}

void TCustomPDFiumControlThumbnails::SetRow(int32_t AValue)
{
  if (AValue < 0 || AValue >= FRowCount)
    return;
  FRow = AValue;
  // Into view, as little as needed.
  QScrollBar* LBar = verticalScrollBar();
  // Out-of-range rows are ignored; a row above the view scrolls to its top, and one below scrolls
  // until its bottom meets the view's bottom.
  const int32_t LTop = AValue * FDefaultRowHeight;
  if (LTop < LBar->value())
    LBar->setValue(LTop);
  else if (LTop + FDefaultRowHeight > LBar->value() + viewport()->height())
    LBar->setValue(LTop + FDefaultRowHeight - viewport()->height());
  viewport()->update();
}

void TCustomPDFiumControlThumbnails::SelectCell(int32_t ARow)
{
  if (ARow < 0 || ARow >= FRowCount)
    return;
  // The view then goes to the page, and if the page changes it calls PageChanged back through
  // OnPageChanged.
  SetRow(ARow);
  if (FPDFiumControl)
    FPDFiumControl->GoToPage(ARow, true);
}

void TCustomPDFiumControlThumbnails::DrawCell(QPainter& APainter, int32_t ARow, const QRect& ARect, bool ASelected)
{
  // A selection the view has left shows as a plain cell until the strip
  // follows again.
  if (ASelected && ARow != FPDFiumControl->PageIndex())
    ASelected = false;
  const QPalette& LPalette = palette();
  const QColor LBrush = ASelected ? LPalette.color(QPalette::Highlight) : ColorToQColor(FColor);
  const QColor LFont = ASelected ? LPalette.color(QPalette::HighlightedText) : LPalette.color(QPalette::Text);
  APainter.fillRect(ARect, LBrush);
  // Example: a 172 x 223 cell leaves a page area of 172 - 26 by 223 - 18, that is 146 x 205.
  QRect LPage = ARect.adjusted(CThumbInset + CThumbLeftExtra, CThumbInset, -CThumbInset, -CThumbInset);
  // On a light background a silver frame takes the area's outermost pixels, and the thumbnail goes
  // inside it.
  if (IsLightColor(FColor))
  {
    APainter.setPen(ColorToQColor(clSilver));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawRect(LPage.adjusted(0, 0, -1, -1));
    LPage.adjust(1, 1, -1, -1);
  }
  if (LPage.width() > 0 && LPage.height() > 0)
  {
    const qreal LRatio = viewport()->devicePixelRatioF();
    const QList<TPageInfo>& LInfo = FPDFiumControl->PageInfo();
    const int32_t LRotation = ARow < LInfo.size() ? int32_t(LInfo[ARow].Rotation) : 0;
    const TThumbKey LKey{ARow, LPage.width(), LPage.height(), LRotation};
    auto LFound = FCache.constFind(LKey);
    if (LFound == FCache.constEnd())
    {
      // The image is made in device pixels and tagged with the ratio, so PaintPage renders it
      // sharply while drawing in logical pixels.
      QImage LImage(QSize(std::lround(LPage.width() * LRatio), std::lround(LPage.height() * LRatio)),
                    QImage::Format_RGB32);
      LImage.setDevicePixelRatio(LRatio);
      LImage.fill(Qt::white);
      {
        QPainter LImagePainter(&LImage);
        FPDFiumControl->PaintPage(LImagePainter, QRect(QPoint(0, 0), LPage.size()), ARow);
      }
      // Counts each thumbnail rendered; cache hits are not counted.
      ++FRenderedCount;
      LFound = FCache.insert(LKey, LImage);
    }
    APainter.drawImage(LPage, *LFound);
  }
  APainter.setPen(LFont);
  APainter.drawText(QRect(ARect.left() + CThumbNumberLeft, ARect.top(), ARect.width(), ARect.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(ARow + 1));
}

void TCustomPDFiumControlThumbnails::paintEvent(QPaintEvent* /*AEvent*/)
{
  ProtectEvent(
      [this]
      {
        if (FPDFiumControl)
        {
          // The row count follows the control on every paint, and the first paint with rows sizes
          // the cells once; later sizes come from resizes and loads.
          SetRowCount(FPDFiumControl->PageCount());
          if (FRowCount > 0 && !FDefaultSizeSet)
          {
            UpdateCellSize();
            FDefaultSizeSet = true;
          }
        }
        QPainter LPainter(viewport());
        LPainter.fillRect(viewport()->rect(), ColorToQColor(FColor));
        if (!FPDFiumControl || FRowCount <= 0 || FDefaultRowHeight <= 0)
        {
          FCache.clear();
          return;
        }
        // Only rows that meet the viewport are drawn. Example: scroll 400, height 600 and rows of
        // 223 draw rows 1 to 4.
        const int32_t LFirst = verticalScrollBar()->value() / FDefaultRowHeight;
        const int32_t LLast =
            std::min(FRowCount - 1, (verticalScrollBar()->value() + viewport()->height() - 1) / FDefaultRowHeight);
        for (int32_t LRow = LFirst; LRow <= LLast; ++LRow)
          DrawCell(LPainter, LRow, CellRect(LRow), LRow == FRow);
        // Thumbnails a screen or more away go.
        const int32_t LKeep = LLast - LFirst + 1;
        for (auto LIt = FCache.begin(); LIt != FCache.end();)
          LIt = LIt.key().Row < LFirst - LKeep || LIt.key().Row > LLast + LKeep ? FCache.erase(LIt) : std::next(LIt);
      });
}

void TCustomPDFiumControlThumbnails::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  // A scroll bar that comes or goes resizes the client once more.
  if (FInResize > 0)
    return;
  ++FInResize;
  ProtectEvent([this] { UpdateCellSize(); });
  --FInResize;
}

void TCustomPDFiumControlThumbnails::scrollContentsBy(int /*ADx*/, int /*ADy*/)
{
  // Cells are placed from the scroll value at paint time, so a scroll needs only a repaint.
  viewport()->update();
}

void TCustomPDFiumControlThumbnails::keyPressEvent(QKeyEvent* AEvent)
{
  // Page Up and Page Down move by the whole rows that fit in the view; the target is clamped, so a
  // move past either end stops at the first or last row. Other keys go to the base class.
  const int32_t LPageRows = std::max(1, viewport()->height() / std::max(1, FDefaultRowHeight));
  int32_t LRow = FRow;
  switch (AEvent->key())
  {
  case Qt::Key_Up: --LRow; break;
  case Qt::Key_Down: ++LRow; break;
  case Qt::Key_PageUp: LRow -= LPageRows; break;
  case Qt::Key_PageDown: LRow += LPageRows; break;
  case Qt::Key_Home: LRow = 0; break;
  case Qt::Key_End: LRow = FRowCount - 1; break;
  default: QAbstractScrollArea::keyPressEvent(AEvent); return;
  }
  AEvent->accept();
  if (FRowCount > 0)
    ProtectEvent([&] { SelectCell(std::clamp(LRow, 0, FRowCount - 1)); });
}

void TCustomPDFiumControlThumbnails::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() != Qt::LeftButton)
    return QAbstractScrollArea::mousePressEvent(AEvent);
  // A left press takes focus and starts a drag; the row under the pointer becomes the page shown.
  setFocus(Qt::MouseFocusReason);
  FIsMousedown = true;
  const int32_t LRow = RowAt(AEvent->position().toPoint());
  if (LRow >= 0)
    ProtectEvent([&] { SelectCell(LRow); });
  AEvent->accept();
}

void TCustomPDFiumControlThumbnails::mouseMoveEvent(QMouseEvent* AEvent)
{
  if (!FIsMousedown || !(AEvent->buttons() & Qt::LeftButton) || FRowCount <= 0)
    return QAbstractScrollArea::mouseMoveEvent(AEvent);
  // Dragged past an edge, the row beyond it comes into view a row at a time.
  const int32_t LY = AEvent->position().toPoint().y();
  // Within the view the row under the pointer is chosen; above or below it, the row next to the
  // current one, so each further move event steps one more row.
  int32_t LRow = RowAt(QPoint(0, std::clamp(LY, 0, viewport()->height() - 1)));
  if (LY < 0)
    LRow = FRow - 1;
  else if (LY >= viewport()->height())
    LRow = FRow + 1;
  if (LRow >= 0 && LRow < FRowCount && LRow != FRow)
    ProtectEvent([&] { SelectCell(LRow); });
  AEvent->accept();
}

void TCustomPDFiumControlThumbnails::mouseReleaseEvent(QMouseEvent* AEvent)
{
  // Ending the drag stops later moves from selecting rows.
  FIsMousedown = false;
  QAbstractScrollArea::mouseReleaseEvent(AEvent);
}

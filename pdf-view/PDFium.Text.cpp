// The PDF view's page text: selection with the mouse, the clipboard, search
// with highlighted matches and the web links written in the text.

#include "ErrorBoundary.h"
#include "HintWindow.h"
#include "PDFium.Control.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <poppler-qt6.h>

namespace
{

// Nearest character, whatever the distance; and the pointer's text distance.
constexpr double CNearest = 65535;
// Both distances are in page points and are checked on each axis separately in CharIndexAt.
constexpr double CTextTolerance = 5;
// Pages of more characters get no boxes where only Qt can give them: a box
// costs a reading of the page.
constexpr qsizetype CBoxCallLimit = 400;

// An alpha of 128 lets the text show through every highlight.
const QColor CSelectionColor(204, 204, 255, 128);
const QColor CCurrentMatchColor(240, 204, 238, 128);
const QColor CMatchColor(204, 224, 204, 128);

// From the unturned page (AWidth x AHeight points) to the page as shown.
QTransform ShownTransform(TPdfPageRotation ARotation, double AWidth, double AHeight)
{
  // For 90 degrees clockwise the point (x, y) goes to (AHeight - y, x): the unturned top-left
  // corner of a 612 x 792 page lands at (792, 0), and the shown page is 792 wide and 612 tall.
  switch (ARotation)
  {
  case TPdfPageRotation::pr90Clockwise: return QTransform().translate(AHeight, 0).rotate(90);
  case TPdfPageRotation::pr180: return QTransform().translate(AWidth, AHeight).rotate(180);
  case TPdfPageRotation::pr90CounterClockwide: return QTransform().translate(0, AWidth).rotate(270);
  case TPdfPageRotation::prNormal: break;
  }
  return QTransform();
}

QRectF ToRectF(const TPdfRect& ARect)
{
  // Built from the two corners as given, so Top is the smaller y in these top-down page
  // coordinates.
  return QRectF(QPointF(ARect.Left, ARect.Top), QPointF(ARect.Right, ARect.Bottom));
}

QChar Fold(QChar AChar, bool AMatchCase)
{
  // Compares one UTF-16 unit at a time, so only foldings that map one character to one character
  // take part.
  return AMatchCase ? AChar : AChar.toLower();
}

bool IsWordChar(QChar AChar)
{
  // Used only to reject whole-word matches that sit against a letter, digit or underscore.
  return AChar.isLetterOrNumber() || AChar == u'_';
}

// Start and Length count UTF-16 units of the page text.
struct TMatch
{
  int32_t Start;
  int32_t Length;
};

// The matches of APattern in AText, left to right and not overlapping. A
// blank of the pattern stands for any run of white space, line breaks too.
QList<TMatch> FindMatches(const QString& AText, const QString& APattern, bool AMatchCase, bool AWholeWords)
{
  // Each start position is tried in turn, so the cost grows with text length times pattern length.
  QList<TMatch> LMatches;
  const qsizetype LTextSize = AText.size();
  for (qsizetype LStart = 0; LStart < LTextSize;)
  {
    qsizetype LAt = LStart;
    bool LFound = true;
    for (qsizetype LIndex = 0; LIndex < APattern.size() && LFound; ++LIndex)
    {
      const QChar LChar = APattern[LIndex];
      if (LChar.isSpace())
      {
        // A run of blanks in the pattern counts as one blank.
        while (LIndex + 1 < APattern.size() && APattern[LIndex + 1].isSpace())
          ++LIndex;
        // A pattern blank needs at least one space in the text, then swallows all of them: "a b"
        // matches "a\n  b" with a length of 5.
        if (LAt >= LTextSize || !AText[LAt].isSpace())
          LFound = false;
        while (LAt < LTextSize && AText[LAt].isSpace())
          ++LAt;
      }
      else if (LAt < LTextSize && Fold(AText[LAt], AMatchCase) == Fold(LChar, AMatchCase))
        ++LAt;
      else
        LFound = false;
    }
    // For whole words neither the character before the match nor the one after it may be a word
    // character; a rejected start moves on by one character.
    if (LFound && AWholeWords &&
        ((LStart > 0 && IsWordChar(AText[LStart - 1])) || (LAt < LTextSize && IsWordChar(AText[LAt]))))
      LFound = false;
    // A match of zero length, as from an empty pattern, is never kept; after a match the search
    // resumes at its end, so matches never overlap.
    if (LFound && LAt > LStart)
    {
      LMatches.append({int32_t(LStart), int32_t(LAt - LStart)});
      LStart = LAt;
    }
    else
      ++LStart;
  }
  return LMatches;
}

} // namespace

// Reads a page's text on first use and keeps it; AIndex must be within FTexts, which callers
// check.
TCustomPDFiumControl::TPageText& TCustomPDFiumControl::CachedText(int32_t AIndex) const
{
  TPageText& LText = FTexts[AIndex];
  if (!LText.Read)
  {
    LText.Text = FPDFDocument->getAllText(AIndex).text();
    LText.Read = true;
  }
  return LText;
}

// An empty string for a page that is out of range.
QString TCustomPDFiumControl::PageText(int32_t AIndex) const
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FTexts.size())
    return QString();
  return CachedText(AIndex).Text;
}

// Gives every UTF-16 unit of the page text one box in page points, a null box where none can be
// found; the work is done once per page.
void TCustomPDFiumControl::ReadBoxes(int32_t AIndex) const
{
  TPageText& LText = CachedText(AIndex);
  if (LText.BoxesRead)
    return;
  // Marked as read before filling, so a page whose boxes cannot be found is not tried again.
  LText.Boxes = QList<QRectF>(LText.Text.size());
  LText.BoxesRead = true;
  // Qt's document answers a box per call, reading the page each time; the
  // other reader gives every character's box in one pass, lined up with the
  // page text by its characters in order.
  const std::shared_ptr<Poppler::Document> LDocument = LinkDocument();
  std::unique_ptr<Poppler::Page> LPage =
      LDocument && AIndex < LDocument->numPages() ? LDocument->page(AIndex) : nullptr;
  if (LPage)
  {
    // The other reader's characters in its word order; the spaces between words are not in this
    // list.
    QList<std::pair<QChar, QRectF>> LChars;
    for (const std::unique_ptr<Poppler::TextBox>& LWord : LPage->textList())
    {
      const QString LWordText = LWord->text();
      for (qsizetype LChar = 0; LChar < LWordText.size(); ++LChar)
        LChars.append({LWordText[LChar], LWord->charBoundingBox(int(LChar))});
    }
    // The next few characters of the page text that are not white space.
    constexpr qsizetype CRun = 4;
    // Up to CRun characters that are not white space, starting at AChar.
    const auto LRunAt = [&](qsizetype AChar)
    {
      QString LRun;
      for (qsizetype LChar = AChar; LChar < LText.Text.size() && LRun.size() < CRun; ++LChar)
        if (!LText.Text[LChar].isSpace())
          LRun += LText.Text[LChar];
      return LRun;
    };
    const auto LRunMatches = [&](qsizetype AAt, const QString& ARun)
    {
      // A run that would go past the end of the list never matches.
      if (AAt + ARun.size() > LChars.size())
        return false;
      for (qsizetype LIndex = 0; LIndex < ARun.size(); ++LIndex)
        if (LChars[AAt + LIndex].first != ARun[LIndex])
          return false;
      return true;
    };
    // The wanted character is sought only among the next three characters, e.g. positions 10, 11
    // and 12 when LNext is 10, which skips up to two characters that only the other reader has.
    constexpr qsizetype CLookAhead = 3;
    qsizetype LNext = 0;
    for (qsizetype LChar = 0; LChar < LText.Text.size(); ++LChar)
    {
      const QChar LWanted = LText.Text[LChar];
      if (LWanted.isSpace())
        continue;
      qsizetype LFound = -1;
      for (qsizetype LAt = LNext; LAt < LChars.size() && LAt < LNext + CLookAhead && LFound < 0; ++LAt)
        if (LChars[LAt].first == LWanted)
          LFound = LAt;
      if (LFound < 0)
      {
        // Lost: the two readers order or spell a piece differently. Found
        // again where the next few characters agree, ahead first.
        const QString LRun = LRunAt(LChar);
        // The run is sought from LNext to the end, then from the start up to LNext; a character
        // whose run is not found keeps a null box and LNext stays where it was.
        for (qsizetype LAt = LNext; LAt < LChars.size() && LFound < 0; ++LAt)
          if (LRunMatches(LAt, LRun))
            LFound = LAt;
        for (qsizetype LAt = 0; LAt < LNext && LFound < 0; ++LAt)
          if (LRunMatches(LAt, LRun))
            LFound = LAt;
      }
      if (LFound >= 0)
      {
        LText.Boxes[LChar] = LChars[LFound].second;
        LNext = LFound + 1;
      }
    }
  }
  else if (LText.Text.size() <= CBoxCallLimit)
    for (qsizetype LChar = 0; LChar < LText.Text.size(); ++LChar)
      LText.Boxes[LChar] = FPDFDocument->getSelectionAtIndex(AIndex, int(LChar), 1).boundingRectangle();
  // A space between two characters of a line gets no box of its own: it
  // takes the gap between them, so that it can be clicked.
  for (qsizetype LChar = 1; LChar + 1 < LText.Boxes.size(); ++LChar)
  {
    if (!LText.Boxes[LChar].isNull() || !LText.Text[LChar].isSpace())
      continue;
    const QRectF& LBefore = LText.Boxes[LChar - 1];
    const QRectF& LAfter = LText.Boxes[LChar + 1];
    // The gap is only taken when the next box starts at or right of the previous one's right edge
    // and the two overlap vertically: boxes ending at 100 and starting at 104 give the space a box
    // from 100 to 104 with the previous box's height.
    if (LBefore.isNull() || LAfter.isNull() || LAfter.left() < LBefore.right() || LAfter.top() >= LBefore.bottom() ||
        LAfter.bottom() <= LBefore.top())
      continue;
    LText.Boxes[LChar] = QRectF(QPointF(LBefore.right(), LBefore.top()), QPointF(LAfter.left(), LBefore.bottom()));
  }
}

// A null box for a page or character that is out of range.
QRectF TCustomPDFiumControl::CharBox(int32_t AIndex, int32_t ACharIndex) const
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FTexts.size())
    return QRectF();
  ReadBoxes(AIndex);
  const TPageText& LText = FTexts[AIndex];
  return ACharIndex >= 0 && ACharIndex < LText.Boxes.size() ? LText.Boxes[ACharIndex] : QRectF();
}

// Rectangles in page points for AStart and the ACount characters after it, one per line of text.
QList<TPdfRect> TCustomPDFiumControl::TextRects(int32_t AIndex, int32_t AStart, int32_t ACount) const
{
  QList<TPdfRect> LRects;
  if (!IsPageIndexValid(AIndex) || ACount <= 0 || AIndex >= FTexts.size())
    return LRects;
  // From the cached boxes when the characters have them: a search with many
  // matches reads no page again.
  ReadBoxes(AIndex);
  const QList<QRectF>& LBoxes = FTexts[AIndex].Boxes;
  QList<QRectF> LPieces;
  // The range is cut to the page's boxes and never starts before 0.
  const qsizetype LEnd = std::min<qsizetype>(qsizetype(AStart) + ACount, LBoxes.size());
  for (qsizetype LChar = std::max(AStart, 0); LChar < LEnd; ++LChar)
    if (!LBoxes[LChar].isNull())
      LPieces.append(LBoxes[LChar]);
  // Qt's selection is asked for only when no character of the range has a box.
  if (LPieces.isEmpty())
    for (const QPolygonF& LPolygon : FPDFDocument->getSelectionAtIndex(AIndex, AStart, ACount).bounds())
      LPieces.append(LPolygon.boundingRect());
  for (const QRectF& LRect : LPieces)
  {
    // The pieces of one line become one rectangle.
    if (!LRects.isEmpty())
    {
      TPdfRect& LLast = LRects.last();
      // A piece joins the last rectangle when it starts at or right of that rectangle's left edge
      // and overlaps it vertically: 10..50 x 100..112 followed by 52..80 x 101..113 becomes 10..80
      // x 100..113; a piece further left starts a new line.
      if (LRect.left() >= LLast.Left && LRect.top() < LLast.Bottom && LRect.bottom() > LLast.Top)
      {
        LLast.Right = std::max(LLast.Right, LRect.right());
        LLast.Top = std::min(LLast.Top, LRect.top());
        LLast.Bottom = std::max(LLast.Bottom, LRect.bottom());
        continue;
      }
    }
    LRects.append({LRect.left(), LRect.top(), LRect.right(), LRect.bottom()});
  }
  return LRects;
}

// Removes the page's offset in the viewport, divides by the zoom and undoes the page rotation; an
// invalid page or a zoom of zero gives the point (0, 0).
QPointF TCustomPDFiumControl::DeviceToPagePoint(int32_t AIndex, const QPoint& APoint) const
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FPageInfo.size())
    return QPointF();
  const TPageInfo& LInfo = FPageInfo[AIndex];
  const double s = ZoomFactor();
  if (s <= 0)
    return QPointF();
  const QSizeF LSize = PageSize(AIndex);
  const QPointF LShown = QPointF(APoint - LInfo.Rect.topLeft()) / s;
  return ShownTransform(LInfo.Rotation, LSize.width(), LSize.height()).inverted().map(LShown);
}

// The reverse of DeviceToPagePoint; toAlignedRect rounds outward so a highlight covers every pixel
// it touches.
QRect TCustomPDFiumControl::PageRectToDevice(int32_t AIndex, const QRectF& ARect) const
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FPageInfo.size())
    return QRect();
  const TPageInfo& LInfo = FPageInfo[AIndex];
  const double s = ZoomFactor();
  const QSizeF LSize = PageSize(AIndex);
  const QRectF LShown = ShownTransform(LInfo.Rotation, LSize.width(), LSize.height()).mapRect(ARect);
  return QRectF(LShown.topLeft() * s + QPointF(LInfo.Rect.topLeft()), LShown.size() * s).toAlignedRect();
}

// Searches the current page only, so callers set FPageIndex from the pointer first. A point 3
// points left of a box and 4 above it has the distance 3 * 3 + 4 * 4 = 25; inside a box it is 0,
// and on a tie the first character wins.
int32_t TCustomPDFiumControl::CharIndexAt(const QPoint& APoint, double ATolerance) const
{
  if (!IsPageIndexValid(FPageIndex))
    return -1;
  ReadBoxes(FPageIndex);
  const QPointF LAt = DeviceToPagePoint(FPageIndex, APoint);
  const QList<QRectF>& LBoxes = FTexts[FPageIndex].Boxes;
  int32_t LBest = -1;
  double LBestDistance = 0;
  for (qsizetype LIndex = 0; LIndex < LBoxes.size(); ++LIndex)
  {
    const QRectF& LBox = LBoxes[LIndex];
    // Line breaks the text layer adds have no box.
    if (LBox.isNull())
      continue;
    const double LDx = std::max({LBox.left() - LAt.x(), 0.0, LAt.x() - LBox.right()});
    const double LDy = std::max({LBox.top() - LAt.y(), 0.0, LAt.y() - LBox.bottom()});
    if (LDx > ATolerance || LDy > ATolerance)
      continue;
    const double LDistance = LDx * LDx + LDy * LDy;
    if (LBest < 0 || LDistance < LBestDistance)
    {
      LBest = int32_t(LIndex);
      LBestDistance = LDistance;
    }
  }
  return LBest;
}

int32_t TCustomPDFiumControl::SelectionStart() const
{
  // The anchor and the end can be in either order after a backward drag, so the smaller one starts
  // the selection.
  return FSelectionActive && IsPageIndexValid(FPageIndex) ? std::min(FSelectionStartCharIndex, FSelectionStopCharIndex)
                                                          : 0;
}

int32_t TCustomPDFiumControl::SelectionLength() const
{
  // Both ends are included: ends 5 and 2 give 4 characters.
  return FSelectionActive && IsPageIndexValid(FPageIndex)
             ? std::abs(FSelectionStartCharIndex - FSelectionStopCharIndex) + 1
             : 0;
}

QString TCustomPDFiumControl::SelectionText() const
{
  if (!FSelectionActive || !IsPageIndexValid(FPageIndex))
    return QString();
  return PageText(FPageIndex).mid(SelectionStart(), SelectionLength());
}

QList<QRect> TCustomPDFiumControl::GetSelectionRects() const
{
  QList<QRect> LRects;
  if (!FSelectionActive || !IsPageIndexValid(FPageIndex))
    return LRects;
  for (const TPdfRect& LRect : TextRects(FPageIndex, SelectionStart(), SelectionLength()))
    LRects.append(PageRectToDevice(FPageIndex, ToRectF(LRect)));
  return LRects;
}

// The anchor and end are stored even when the selection stays inactive, which is how a press sets
// the anchor before any drag.
void TCustomPDFiumControl::ChangeSelection(bool AActive, int32_t AAnchor, int32_t AEnd)
{
  if (AActive == FSelectionActive && AAnchor == FSelectionStartCharIndex && AEnd == FSelectionStopCharIndex)
    return;
  const QList<QRect> LOld = GetSelectionRects();
  FSelectionStartCharIndex = AAnchor;
  FSelectionStopCharIndex = AEnd;
  // An index of -1, as from a press where no character was found, leaves the selection inactive.
  FSelectionActive = AActive && AAnchor >= 0 && AEnd >= 0;
  const QList<QRect> LNew = GetSelectionRects();
  // Only what changed repaints.
  for (const QRect& LRect : LOld)
    if (!LNew.contains(LRect))
      viewport()->update(LRect);
  for (const QRect& LRect : LNew)
    if (!LOld.contains(LRect))
      viewport()->update(LRect);
}

void TCustomPDFiumControl::ClearSelection()
{
  ChangeSelection(false, 0, 0);
}

// ACount 0 clears the selection and -1 selects the whole page; a count past the end stops at the
// last character, e.g. 100 characters and SelectText(95, 10) selects 95 to 99.
void TCustomPDFiumControl::SelectText(int32_t ACharIndex, int32_t ACount)
{
  const int32_t LCount = CharCount(FPageIndex);
  if (ACount == 0 || !IsPageIndexValid(FPageIndex) || LCount == 0)
  {
    ClearSelection();
    return;
  }
  if (ACount == -1)
  {
    ChangeSelection(true, 0, LCount - 1);
    return;
  }
  if (ACharIndex < 0 || ACharIndex >= LCount || ACount < 0)
  {
    ClearSelection();
    return;
  }
  // The sum is done in 64 bits so a very large ACount cannot overflow.
  ChangeSelection(true, ACharIndex, int32_t(std::min<qint64>(qint64(ACharIndex) + ACount - 1, LCount - 1)));
}

void TCustomPDFiumControl::SelectAll()
{
  SelectText(0, -1);
}

void TCustomPDFiumControl::CopyToClipboard()
{
  // With no selection the clipboard is set to an empty text.
  QApplication::clipboard()->setText(SelectionText());
}

// Moves the selection's end to the nearest character, however far away; if no character has a box
// the end stays where it was. Returns whether a character was found.
bool TCustomPDFiumControl::ExtendSelectionTo(const QPoint& APoint)
{
  if (!IsPageIndexValid(FPageIndex))
    return false;
  const int32_t LIndex = CharIndexAt(APoint, CNearest);
  const int32_t LEnd = LIndex >= 0 ? LIndex : FSelectionStopCharIndex;
  bool LActive = true;
  if (LEnd == FSelectionStartCharIndex)
  {
    // A click without a move selects nothing: the anchor's character counts
    // once the pointer leaves or enters its box.
    const QRect LBox = PageRectToDevice(FPageIndex, CharBox(FPageIndex, FSelectionStartCharIndex));
    // The selection is active when exactly one of the press point and the pointer lies in the
    // anchor's box: pressing inside and staying inside selects nothing, dragging out selects that
    // one character.
    LActive = LBox.contains(FMouseDownPoint) != LBox.contains(APoint);
  }
  ChangeSelection(LActive, FSelectionStartCharIndex, LEnd);
  return LIndex >= 0;
}

// Words are bounded by white space only, so punctuation stays part of them. The selection is
// cleared first, so a failed call leaves nothing selected.
bool TCustomPDFiumControl::SelectWordAt(int32_t ACharIndex)
{
  if (!IsPageIndexValid(FPageIndex))
    return false;
  ClearSelection();
  const QString LText = PageText(FPageIndex);
  if (ACharIndex < 0 || ACharIndex >= LText.size())
    return false;
  int32_t LFirst = ACharIndex;
  // A click on white space takes the next word: in "foo  bar", index 3 moves forward to 5 and
  // "bar" is selected.
  while (LFirst < LText.size() && LText[LFirst].isSpace())
    ++LFirst;
  if (LFirst >= LText.size())
    return false;
  while (LFirst > 0 && !LText[LFirst - 1].isSpace())
    --LFirst;
  // Inside a word LFirst can be left of ACharIndex, so the end search starts from the later of the
  // two.
  int32_t LLast = std::max(LFirst, ACharIndex);
  while (LLast + 1 < LText.size() && !LText[LLast + 1].isSpace())
    ++LLast;
  ChangeSelection(true, LFirst, LLast);
  return true;
}

// Points within 5 pixels of the top keep the current page; otherwise the first visible page
// containing the point wins, and the current page when none does.
int32_t TCustomPDFiumControl::PageAtPoint(const QPoint& APoint) const
{
  if (APoint.y() <= 5)
    return FPageIndex;
  for (int32_t LIndex = 0; LIndex < FPageInfo.size(); ++LIndex)
    if (FPageInfo[LIndex].Visible == 1 && FPageInfo[LIndex].Rect.contains(APoint))
      return LIndex;
  return FPageIndex;
}

const TPdfPageWebLinksInfo& TCustomPDFiumControl::WebLinks() const
{
  // The links are cached for one page and found again only when the current page changes.
  if (FWebLinksInfo.Page == FPageIndex || !IsPageIndexValid(FPageIndex))
    return FWebLinksInfo;
  auto& LInfo = const_cast<TPdfPageWebLinksInfo&>(FWebLinksInfo);
  LInfo = TPdfPageWebLinksInfo();
  LInfo.Page = FPageIndex;
  static const QRegularExpression LAddress(QStringLiteral(R"((?:https?://|www\.|mailto:)[^\s<>"]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QString LText = PageText(FPageIndex);
  for (auto LIt = LAddress.globalMatch(LText); LIt.hasNext();)
  {
    const QRegularExpressionMatch LMatch = LIt.next();
    QString LURL = LMatch.captured();
    // Sentence marks after an address are not part of it.
    while (!LURL.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(LURL.back()))
      LURL.chop(1);
    if (LURL.isEmpty())
      continue;
    // Rects and URLs are appended together, so the k-th rectangle list belongs to the k-th
    // address.
    LInfo.Rects.append(TextRects(FPageIndex, int32_t(LMatch.capturedStart()), int32_t(LURL.size())));
    // The scheme is added after the rectangles are found, as it is not in the page text.
    if (LURL.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
      LURL.prepend(QStringLiteral("http://"));
    LInfo.URLs.append(LURL);
  }
  return FWebLinksInfo;
}

QString TCustomPDFiumControl::WebLinkAt(const QPoint& APoint) const
{
  // The first address with a rectangle containing the point wins.
  const TPdfPageWebLinksInfo& LLinks = WebLinks();
  for (qsizetype LLink = 0; LLink < LLinks.URLs.size(); ++LLink)
    for (const TPdfRect& LRect : LLinks.Rects[LLink])
      if (PageRectToDevice(FPageIndex, ToRectF(LRect)).contains(APoint))
        return LLinks.URLs[LLink];
  return QString();
}

std::shared_ptr<Poppler::Document> TCustomPDFiumControl::LinkDocument() const
{
  if (!FLinkDocumentRead)
  {
    // Set before loading, so a document that fails to load or is locked is not loaded again and
    // stays null.
    FLinkDocumentRead = true;
    // A locked document keeps its password only while it opens: it has no
    // link annotations or character boxes from this reader.
    std::unique_ptr<Poppler::Document> LDocument = Poppler::Document::loadFromData(FBytes);
    if (LDocument && !LDocument->isLocked())
      FLinkDocument = std::move(LDocument);
  }
  return FLinkDocument;
}

// The links of a page, in page points, read once; the flag is set first so a page whose links
// cannot be read keeps an empty list.
QList<TPdfLink> TCustomPDFiumControl::PageLinks(int32_t AIndex) const
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FTexts.size())
    return {};
  TPageText& LText = FTexts[AIndex];
  if (LText.LinksRead)
    return LText.Links;
  LText.LinksRead = true;
  const std::shared_ptr<Poppler::Document> LDocument = LinkDocument();
  if (!LDocument || AIndex >= LDocument->numPages())
    return {};
  const std::unique_ptr<Poppler::Page> LPage = LDocument->page(AIndex);
  if (!LPage)
    return {};
  const QSizeF LSize = PageSize(AIndex);
  for (const std::unique_ptr<Poppler::Link>& LLink : LPage->links())
  {
    const QRectF LArea = LLink->linkArea().normalized();
    if (LArea.isEmpty())
      continue;
    TPdfLink LEntry;
    // The other reader gives areas as fractions of the page, e.g. a left edge of 0.5 on a 612
    // point page becomes 306.
    LEntry.Area = QRectF(LArea.left() * LSize.width(), LArea.top() * LSize.height(), LArea.width() * LSize.width(),
                         LArea.height() * LSize.height());
    if (LLink->linkType() == Poppler::Link::Goto)
    {
      const auto* LGoto = static_cast<const Poppler::LinkGoto*>(LLink.get());
      // Page numbers from that reader start at 1, hence the minus one; a link to another file
      // keeps the file name as its URI. Links of other types keep only their area.
      if (!LGoto->isExternal())
        LEntry.TargetPage = LGoto->destination().pageNumber() - 1;
      else
        LEntry.URI = LGoto->fileName();
    }
    else if (LLink->linkType() == Poppler::Link::Browse)
      LEntry.URI = static_cast<const Poppler::LinkBrowse*>(LLink.get())->url();
    LText.Links.append(LEntry);
  }
  return LText.Links;
}

bool TCustomPDFiumControl::LinkAtPoint(const QPoint& APoint, TPdfLink& ALink) const
{
  if (!IsPageIndexValid(FPageIndex))
    return false;
  // The first link in the reader's order containing the point wins.
  const QPointF LAt = DeviceToPagePoint(FPageIndex, APoint);
  for (const TPdfLink& LLink : PageLinks(FPageIndex))
    if (LLink.Area.contains(LAt))
    {
      ALink = LLink;
      return true;
    }
  return false;
}

void TCustomPDFiumControl::ShowLinkHint(const TPdfLink& ALink)
{
  if (!FHintUser)
    FHintUser = std::make_unique<TSharedHintWindowUser>();
  THintWindow* LHint = SharedHintWindow();
  // The hint is placed below the link's bottom-left corner, in screen coordinates.
  const QRect LLink = PageRectToDevice(FPageIndex, ALink.Area);
  QRect LRect = LHint->CalcHintRect(200, ALink.URI);
  LRect.moveTopLeft(viewport()->mapToGlobal(LLink.bottomLeft()));
  LHint->ActivateHint(LRect, ALink.URI);
  FHintShown = true;
}

void TCustomPDFiumControl::HideLinkHint()
{
  // Only a hint this control showed is released, so another control's hint is left alone.
  if (!FHintShown)
    return;
  FHintShown = false;
  SharedHintWindow()->ReleaseHandle();
}

void TCustomPDFiumControl::leaveEvent(QEvent* AEvent)
{
  QAbstractScrollArea::leaveEvent(AEvent);
  HideLinkHint();
}

void TCustomPDFiumControl::SetViewCursor(Qt::CursorShape AShape)
{
  if (viewport()->cursor().shape() != AShape)
    viewport()->setCursor(AShape);
}

void TCustomPDFiumControl::mousePressEvent(QMouseEvent* AEvent)
{
  QAbstractScrollArea::mousePressEvent(AEvent);
  AEvent->accept();
  // The press goes to form fields first, after the layout is made and the page under the pointer
  // chosen; a press a field takes starts no selection.
  ProtectEvent(
      [&]
      {
        if (AEvent->button() != Qt::LeftButton)
          return;
        setFocus(Qt::MouseFocusReason);
        FMousePressed = true;
        FMouseDownPoint = AEvent->position().toPoint();
        if (FAllowFormFieldEdit && Active())
        {
          EnsureLayout();
          SetPageIndex(PageAtPoint(FMouseDownPoint));
          if (HandleFormPress(FMouseDownPoint))
          {
            FMousePressed = false;
            return;
          }
        }
        if (!IsPageIndexValid(FPageIndex) || !FAllowTextSelection || FFormFieldFocused)
          return;
        // The nearest character becomes the anchor of a still inactive selection; a drag or the
        // release activates it.
        const int32_t LIndex = CharIndexAt(FMouseDownPoint, CNearest);
        ChangeSelection(false, LIndex, LIndex);
      });
}

void TCustomPDFiumControl::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  AEvent->accept();
  ProtectEvent(
      [&]
      {
        if (AEvent->button() != Qt::LeftButton)
          return;
        setFocus(Qt::MouseFocusReason);
        FMouseDownPoint = AEvent->position().toPoint();
        // A second quick click on a field is a second click on it.
        if (FAllowFormFieldEdit && Active() && HandleFormPress(FMouseDownPoint))
        {
          FMousePressed = false;
          return;
        }
        if (!IsPageIndexValid(FPageIndex) || !FAllowTextSelection || FFormFieldFocused)
          return;
        // The press flag is cleared so that moves after the double click do not extend the word's
        // selection.
        FMousePressed = false;
        SelectWordAt(CharIndexAt(FMouseDownPoint, CNearest));
      });
}

void TCustomPDFiumControl::mouseMoveEvent(QMouseEvent* AEvent)
{
  QAbstractScrollArea::mouseMoveEvent(AEvent);
  AEvent->accept();
  ProtectEvent(
      [&]
      {
        if (!Active())
          return;
        const QPoint LAt = AEvent->position().toPoint();
        EnsureLayout();
        SetPageIndex(PageAtPoint(LAt));
        if (FAllowFormFieldEdit && !FMousePressed && IsPageIndexValid(FPageIndex))
          switch (HasFormFieldAtPoint(LAt))
          {
          case TPdfFormFieldType::fftUnknown: break;
          case TPdfFormFieldType::fftComboBox:
          case TPdfFormFieldType::fftSignature: SetViewCursor(Qt::PointingHandCursor); return;
          case TPdfFormFieldType::fftTextField: SetViewCursor(Qt::IBeamCursor); return;
          default: SetViewCursor(Qt::ArrowCursor); return;
          }
        if (!FAllowTextSelection || FFormFieldFocused)
          return;
        if (FMousePressed)
        {
          if (ExtendSelectionTo(LAt))
            SetViewCursor(Qt::IBeamCursor);
          return;
        }
        if (!IsPageIndexValid(FPageIndex))
          return;
        TPdfLink LLink;
        // Addresses in the text are checked before link annotations; only an annotation with a URI
        // shows a hint, and every other case hides it.
        if (OnClickLink && !WebLinkAt(LAt).isEmpty())
          SetViewCursor(Qt::PointingHandCursor);
        else if (OnClickLink && LinkAtPoint(LAt, LLink))
        {
          SetViewCursor(Qt::PointingHandCursor);
          if (!LLink.URI.isEmpty())
            ShowLinkHint(LLink);
          return;
        }
        else if (CharIndexAt(LAt, CTextTolerance) >= 0)
          SetViewCursor(Qt::IBeamCursor);
        else
          SetViewCursor(Qt::ArrowCursor);
        HideLinkHint();
      });
}

void TCustomPDFiumControl::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QAbstractScrollArea::mouseReleaseEvent(AEvent);
  AEvent->accept();
  ProtectEvent(
      [&]
      {
        // Only a release that ends a left press handled here counts; a press a form field took
        // does not.
        if (AEvent->button() != Qt::LeftButton || !FMousePressed)
          return;
        FMousePressed = false;
        const QPoint LAt = AEvent->position().toPoint();
        if (FAllowTextSelection && !FFormFieldFocused)
          ExtendSelectionTo(LAt);
        // A release that leaves text selected is a drag and follows no link.
        if (FSelectionActive || !OnClickLink || !IsPageIndexValid(FPageIndex))
          return;
        TPdfLink LLink;
        if (LinkAtPoint(LAt, LLink))
        {
          // An annotation with a valid target page moves the view; any other goes to the handler
          // with its URI, and addresses in the text are tried only when no annotation is under the
          // pointer.
          if (IsPageIndexValid(LLink.TargetPage))
            GoToPage(LLink.TargetPage, true);
          else
            OnClickLink(this, LLink.URI);
          return;
        }
        const QString LURL = WebLinkAt(LAt);
        if (!LURL.isEmpty())
          OnClickLink(this, LURL);
      });
}

// Searches all pages when APageIndex is negative and only that page otherwise, keeping each page's
// matches in its page info; returns the number of matches, 0 when no document is open or the text
// is empty.
int32_t TCustomPDFiumControl::SearchAll(const QString& ASearchText, bool AHighlightAll, bool AMatchCase,
                                        bool AWholeWords, bool AScrollIntoView, int32_t APageIndex)
{
  FSearchText = ASearchText;
  FSearchHighlightAll = AHighlightAll;
  FSearchMatchCase = AMatchCase;
  FSearchWholeWords = AWholeWords;
  ClearSearch();
  FSearchIndex = 0;
  int32_t LCount = 0;
  int32_t LFirstPage = -1;
  if (IsPageIndexValid(FPageIndex) && !FSearchText.isEmpty())
  {
    const int32_t LFrom = APageIndex < 0 ? 0 : APageIndex;
    const int32_t LTo = APageIndex < 0 ? FPageCount - 1 : std::min(APageIndex, FPageCount - 1);
    for (int32_t LPage = LFrom; LPage <= LTo; ++LPage)
    {
      QList<QList<TPdfRect>> LMatches;
      for (const TMatch& LMatch : FindMatches(PageText(LPage), FSearchText, AMatchCase, AWholeWords))
      {
        QList<TPdfRect> LRects = TextRects(LPage, LMatch.Start, LMatch.Length);
        // A match with no rectangle gets one null rectangle, so every match keeps an entry and the
        // sort can read its first rectangle.
        if (LRects.isEmpty())
          LRects.append(TPdfRect());
        LMatches.append(LRects);
      }
      if (LMatches.isEmpty())
        continue;
      // From the top of the page down, then left to right.
      std::stable_sort(LMatches.begin(), LMatches.end(),
                       [](const QList<TPdfRect>& A, const QList<TPdfRect>& B)
                       {
                         // Tops are cut to whole points before comparing, so pieces on slightly
                         // different baselines sort left to right.
                         const int64_t LTopA = int64_t(A.first().Top);
                         const int64_t LTopB = int64_t(B.first().Top);
                         return LTopA != LTopB ? LTopA < LTopB : int64_t(A.first().Left) < int64_t(B.first().Left);
                       });
      TPageInfo& LInfo = FPageInfo[LPage];
      for (const QList<TPdfRect>& LRects : LMatches)
      {
        // SearchMatchFirst holds the index in SearchRects of each match's first rectangle: matches
        // of 1, 2 and 1 rectangles give {0, 1, 3} and 4 rectangles.
        LInfo.SearchMatchFirst.append(int32_t(LInfo.SearchRects.size()));
        LInfo.SearchRects.append(LRects);
      }
      LCount += int32_t(LMatches.size());
      if (LFirstPage < 0)
        LFirstPage = LPage;
    }
  }
  if (LFirstPage >= 0)
  {
    FSearchPage = LFirstPage;
    // The first match of the first page with any becomes the current one.
    FPageInfo[LFirstPage].SearchCurrentIndex = 0;
    if (AScrollIntoView)
    {
      GoToPage(LFirstPage, false);
      ScrollToSearchMatch(LFirstPage);
    }
  }
  FSearchCount = LCount;
  viewport()->update();
  return LCount;
}

int32_t TCustomPDFiumControl::SearchAll(const QString& ASearchText)
{
  // Uses the stored options, searches every page and scrolls to the first match.
  return SearchAll(ASearchText, FSearchHighlightAll, FSearchMatchCase, FSearchWholeWords, true, -1);
}

int32_t TCustomPDFiumControl::SearchAll()
{
  return SearchAll(FSearchText);
}

int32_t TCustomPDFiumControl::FindNext()
{
  // FSearchIndex counts matches over all pages from 0; at the last match nothing moves, there is
  // no wrapping around.
  if (FSearchIndex + 1 >= FSearchCount || FSearchPage < 0)
    return FSearchIndex;
  TPageInfo& LInfo = FPageInfo[FSearchPage];
  if (LInfo.SearchCurrentIndex + 1 < LInfo.SearchMatchFirst.size())
    ++LInfo.SearchCurrentIndex;
  else
  {
    int32_t LPage = FSearchPage + 1;
    while (LPage < FPageInfo.size() && FPageInfo[LPage].SearchMatchFirst.isEmpty())
      ++LPage;
    if (LPage >= FPageInfo.size())
      return FSearchIndex;
    // The page left behind loses its current match, so only one page draws the current colour.
    LInfo.SearchCurrentIndex = -1;
    FSearchPage = LPage;
    FPageInfo[LPage].SearchCurrentIndex = 0;
  }
  ++FSearchIndex;
  GoToPage(FSearchPage, false);
  ScrollToSearchMatch(FSearchPage);
  viewport()->update();
  return FSearchIndex;
}

int32_t TCustomPDFiumControl::FindPrevious()
{
  if (FSearchIndex - 1 < 0 || FSearchPage < 0)
    return FSearchIndex;
  TPageInfo& LInfo = FPageInfo[FSearchPage];
  if (LInfo.SearchCurrentIndex > 0)
    --LInfo.SearchCurrentIndex;
  else
  {
    int32_t LPage = FSearchPage - 1;
    while (LPage >= 0 && FPageInfo[LPage].SearchMatchFirst.isEmpty())
      --LPage;
    if (LPage < 0)
      return FSearchIndex;
    LInfo.SearchCurrentIndex = -1;
    FSearchPage = LPage;
    // Moving back onto an earlier page lands on its last match.
    FPageInfo[LPage].SearchCurrentIndex = int32_t(FPageInfo[LPage].SearchMatchFirst.size()) - 1;
  }
  --FSearchIndex;
  GoToPage(FSearchPage, false);
  ScrollToSearchMatch(FSearchPage);
  viewport()->update();
  return FSearchIndex;
}

void TCustomPDFiumControl::ScrollToSearchMatch(int32_t AIndex)
{
  if (!IsPageIndexValid(AIndex) || AIndex >= FPageInfo.size())
    return;
  const TPageInfo& LInfo = FPageInfo[AIndex];
  if (LInfo.SearchCurrentIndex < 0 || LInfo.SearchCurrentIndex >= LInfo.SearchMatchFirst.size())
    return;
  const QSizeF LSize = PageSize(AIndex);
  // Uses the first rectangle of the current match, turned as the page is shown.
  const QRectF LMatch = ShownTransform(LInfo.Rotation, LSize.width(), LSize.height())
                            .mapRect(ToRectF(LInfo.SearchRects[LInfo.SearchMatchFirst[LInfo.SearchCurrentIndex]]));
  // The match lands a little below the top of the window.
  const double s = ZoomFactor();
  // The match's top ends up two match heights below the window's top: a top of 300 points, a
  // height of 12 and a zoom of 1.5 scroll to the page top plus round(276 * 1.5) = 414 pixels.
  SetVertPosition(GetPageTop(AIndex) + int32_t(std::lround((LMatch.top() - 2 * LMatch.height()) * s)));
  FChanged = true;
  viewport()->update();
}

void TCustomPDFiumControl::DrawHighlightRects(QPainter& APainter, int32_t AIndex, const QList<TPdfRect>& ARects,
                                              bool ASearch) const
{
  // For a search, ARects must be the page's SearchRects, since the indices are compared with
  // SearchMatchFirst.
  if (ARects.isEmpty())
    return;
  const TPageInfo& LInfo = FPageInfo[AIndex];
  int32_t LCurrentFirst = -1;
  int32_t LCurrentEnd = -1;
  if (ASearch && LInfo.SearchCurrentIndex >= 0 && LInfo.SearchCurrentIndex < LInfo.SearchMatchFirst.size())
  {
    LCurrentFirst = LInfo.SearchMatchFirst[LInfo.SearchCurrentIndex];
    // The current match's rectangles run from its first index up to the next match's first, or to
    // the end for the last match.
    LCurrentEnd = LInfo.SearchCurrentIndex + 1 < LInfo.SearchMatchFirst.size()
                      ? LInfo.SearchMatchFirst[LInfo.SearchCurrentIndex + 1]
                      : int32_t(LInfo.SearchRects.size());
  }
  const QRect LClip = viewport()->rect();
  for (qsizetype LIndex = 0; LIndex < ARects.size(); ++LIndex)
  {
    QColor LColor = CSelectionColor;
    if (ASearch)
    {
      if (LIndex >= LCurrentFirst && LIndex < LCurrentEnd)
        LColor = CCurrentMatchColor;
      else if (FSearchHighlightAll)
        LColor = CMatchColor;
      else
        continue;
    }
    const QRect LRect = PageRectToDevice(AIndex, ToRectF(ARects[LIndex]));
    // Rectangles outside the viewport are not filled.
    if (LRect.intersects(LClip))
      APainter.fillRect(LRect, LColor);
  }
}

/*
 * Prints page headers and footers and stores them as binary records. Each TVellocSectionItem holds
 * a text with $NAME$ macros, a line number, an alignment and its own font. TVellocSection holds
 * the items. InitPrint must run before any Print. InitPrint records the margins, date, time and
 * title, sorts the items by line, renumbers the lines and measures them. Print then draws the
 * frame and each item's expanded text on one page. SaveToStream and LoadFromStream write and read
 * the same field order, with SaveFont and LoadFont handling the nested font record.
 */
#include "Velloc.Print.HeaderFooter.h"

#include "ColorNames.h"
#include "Velloc.Print.Margins.h"
#include "Velloc.Utils.h"

#include <QDate>
#include <QFontMetrics>
#include <QIODevice>
#include <QLocale>
#include <QPainter>
#include <QTime>
#include <algorithm>

namespace
{

using namespace VellocPrintStream;

// Font names are written as UTF-8 (ASCII names are the same bytes as in any
// code page) with the default character set.
constexpr uint8_t DefaultCharset = 1;

// Font record: charset byte, colour, height, name length, name bytes, a zero byte, size, then the
// style byte. LoadFont reads the fields in exactly this order.
void SaveFont(QIODevice& AStream, const TFont& AFont)
{
  WriteByte(AStream, DefaultCharset);
  WriteInt32(AStream, int32_t(AFont.Color()));
  WriteInt32(AStream, AFont.Height());
  const QByteArray LName = AFont.Name().toUtf8();
  WriteInt32(AStream, int32_t(LName.size()));
  WriteBuffer(AStream, LName.constData(), LName.size());
  WriteByte(AStream, 0);
  WriteInt32(AStream, AFont.Size());
  WriteByte(AStream, AFont.Style().Raw());
}

// All fields are read into locals before AFont is touched. A short read throws from ReadBuffer and
// leaves AFont as it was. The charset byte and the zero byte after the name are read and
// discarded.
void LoadFont(QIODevice& AStream, TFont& AFont)
{
  ReadByte(AStream);
  const TColor LColor = TColor(ReadInt32(AStream));
  const int32_t LHeight = ReadInt32(AStream);
  const int32_t LNameLength = ReadInt32(AStream);
  // No font name comes near this; a larger length is a damaged record.
  if (LNameLength < 0 || LNameLength > 4096)
    throw EVellocPrintReadError();
  QByteArray LName(LNameLength, Qt::Uninitialized);
  ReadBuffer(AStream, LName.data(), LNameLength);
  ReadByte(AStream);
  const int32_t LSize = ReadInt32(AStream);
  const uint8_t LStyle = ReadByte(AStream);
  AFont.SetColor(LColor);
  AFont.SetHeight(LHeight);
  AFont.SetName(QString::fromUtf8(LName));
  AFont.SetSize(LSize);
  // Only the low four bits of the stored style byte are kept.
  AFont.SetStyle(TFontStyles::FromRaw(LStyle & 0x0F));
}

// Each code unit is upper-cased on its own, so the result always has the same length as AText.
// Macro names are compared through this, so "$PageNum$" matches "$PAGENUM$".
QString UpperCase(const QString& AText)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
    LChar = LChar.toUpper();
  return LResult;
}

void SelectFont(QPainter& ACanvas, const TFont& AFont)
{
  ACanvas.setFont(AFont.ToQFont());
}

} // namespace

// Greedy subtraction from the largest numeral down. For example, 1994 takes M (994 left), CM (94),
// XC (4), IV, giving "MCMXCIV". For zero or less, no loop body runs and the result is empty.
QString IntegerToRoman(int32_t AValue)
{
  static const struct
  {
    int32_t Value;
    const char* Text;
  } Numerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  QString LResult;
  for (const auto& LNumeral : Numerals)
    while (AValue >= LNumeral.Value)
    {
      LResult += QLatin1String(LNumeral.Text);
      AValue -= LNumeral.Value;
    }
  return LResult;
}

// The item always owns a font, so Font() is never null.
TVellocSectionItem::TVellocSectionItem() : FFont(std::make_unique<TFont>()) {}

TVellocSectionItem::~TVellocSectionItem() = default;

// The item keeps its own font object and takes on AValue's settings through Assign. A null AValue
// leaves the font unchanged.
void TVellocSectionItem::SetFont(const TFont* AValue)
{
  if (AValue)
    FFont->Assign(*AValue);
}

QString TVellocSectionItem::GetText(int32_t ANumberOfPages, int32_t APageNumber, bool ARoman, const QString& ATitle,
                                    const QString& ATime, const QString& ADate) const
{
  // A text that is empty or only whitespace prints nothing at all.
  if (TextTrim(FText).isEmpty())
    return QString();
  const auto LNumber = [ARoman](int32_t AValue) { return ARoman ? IntegerToRoman(AValue) : QString::number(AValue); };
  // Returns false for an unknown name and leaves AValue untouched, so the caller can copy the text
  // literally.
  const auto LMacro = [&](const QString& AName, QString& AValue)
  {
    if (AName == QLatin1String("$PAGENUM$"))
      AValue = LNumber(APageNumber);
    else if (AName == QLatin1String("$PAGECOUNT$"))
      AValue = LNumber(ANumberOfPages);
    else if (AName == QLatin1String("$TITLE$"))
      AValue = ATitle;
    else if (AName == QLatin1String("$DATE$"))
      AValue = ADate;
    else if (AName == QLatin1String("$TIME$"))
      AValue = ATime;
    else if (AName == QLatin1String("$DATETIME$"))
      AValue = ADate + QLatin1Char(' ') + ATime;
    else if (AName == QLatin1String("$TIMEDATE$"))
      AValue = ATime + QLatin1Char(' ') + ADate;
    else
      return false;
    return true;
  };
  QString LResult;
  qsizetype LStart = 0;
  qsizetype i = 0;
  while (i < FText.size())
  {
    if (FText[i] != QLatin1Char('$'))
    {
      ++i;
      continue;
    }
    // Flushes the plain text that lies before this "$".
    LResult += FText.mid(LStart, i - LStart);
    LStart = i;
    const qsizetype LClose = FText.indexOf(QLatin1Char('$'), i + 1);
    // A "$" with no partner is kept literally: the append after the loop copies from LStart, which
    // points at it.
    if (LClose < 0)
      break;
    QString LValue;
    // The span passed includes both "$" signs.
    if (LMacro(UpperCase(FText.mid(LStart, LClose - LStart + 1)), LValue))
    {
      LResult += LValue;
      LStart = LClose + 1;
      i = LClose + 1;
    }
    else
    {
      // The closing "$" may open a macro of its own.
      LResult += FText.mid(LStart, LClose - LStart);
      // Example: in "5$ off $PAGENUM$", "$ off $" is not a macro, so "$ off " is copied and the
      // scan restarts at the second "$", which then closes "$PAGENUM$".
      LStart = LClose;
      i = LClose;
    }
  }
  LResult += FText.mid(LStart);
  return LResult;
}

// Record: text string, line number, font record, alignment byte. Everything is read into locals
// first, so a short read leaves the item unchanged. The font is loaded over a copy of the current
// font. An alignment byte above taCenter falls back to taLeftJustify. Index is not stored.
void TVellocSectionItem::LoadFromStream(QIODevice& AStream)
{
  const QString LText = ReadString(AStream);
  const int32_t LLineNumber = ReadInt32(AStream);
  TFont LFont;
  LFont.Assign(*FFont);
  LoadFont(AStream, LFont);
  const uint8_t LAlignment = ReadByte(AStream);
  FText = LText;
  FLineNumber = LLineNumber;
  FFont->Assign(LFont);
  FAlignment = LAlignment <= uint8_t(TAlignment::taCenter) ? TAlignment(LAlignment) : TAlignment::taLeftJustify;
}

void TVellocSectionItem::SaveToStream(QIODevice& AStream) const
{
  WriteString(AStream, FText);
  WriteInt32(AStream, FLineNumber);
  SaveFont(AStream, *FFont);
  WriteByte(AStream, uint8_t(FAlignment));
}

// Items added with no font, and items loaded from a stream, start from this default font.
TVellocSection::TVellocSection(QObject* AOwner) : TVellocPersistent(AOwner), FDefaultFont(std::make_unique<TFont>())
{
  FDefaultFont->SetName(QStringLiteral("Courier New"));
  FDefaultFont->SetSize(9);
  FDefaultFont->SetColor(clBlack);
}

TVellocSection::~TVellocSection() = default;

// Index is the item count at the moment of adding. After a Delete, a later Add can therefore give
// an Index that an existing item already has.
int32_t TVellocSection::Add(const QString& AText, const TFont* AFont, TAlignment AAlignment, int32_t ALineNumber)
{
  auto LItem = std::make_unique<TVellocSectionItem>();
  LItem->SetFont(AFont ? AFont : FDefaultFont.get());
  LItem->SetText(AText);
  LItem->SetAlignment(AAlignment);
  LItem->SetLineNumber(ALineNumber);
  LItem->SetIndex(int32_t(FItems.size()));
  FItems.push_back(std::move(LItem));
  return FItems.back()->Index();
}

void TVellocSection::Delete(int32_t AIndex)
{
  const auto LFound =
      std::find_if(FItems.begin(), FItems.end(), [AIndex](const auto& AItem) { return AItem->Index() == AIndex; });
  if (LFound != FItems.end())
    FItems.erase(LFound);
}

void TVellocSection::Clear()
{
  FItems.clear();
}

// Each run of consecutive equal line numbers gets the next number and one empty FLineInfo entry.
// Line numbers 2,2,5,7 become 1,1,2,3 with FLineCount 3. On unsorted input 1,2,1 the result is
// 1,2,3, which is why InitPrint sorts first.
void TVellocSection::FixLines()
{
  FLineInfo.clear();
  FLineCount = 0;
  int32_t LCurrent = 0;
  bool LFirst = true;
  for (const auto& LItem : FItems)
  {
    if (LFirst || LItem->LineNumber() != LCurrent)
    {
      LFirst = false;
      LCurrent = LItem->LineNumber();
      FLineInfo.push_back({});
      ++FLineCount;
    }
    LItem->SetLineNumber(FLineCount);
  }
}

// Only item fonts are adjusted; DefaultFont keeps its resolution.
void TVellocSection::SetPixelsPerInch(int32_t AValue)
{
  for (const auto& LItem : FItems)
  {
    const int32_t LSize = LItem->Font()->Size();
    LItem->Font()->SetPixelsPerInch(AValue);
    LItem->Font()->SetSize(LSize);
  }
}

void TVellocSection::CalculateHeight(QPainter& ACanvas)
{
  FFrameHeight = -1;
  if (FItems.empty())
    return;
  FFrameHeight = 0;
  int32_t LLineStart = 0;
  int32_t LCurrentLine = 1;
  for (const auto& LItem : FItems)
  {
    if (LItem->LineNumber() != LCurrentLine)
    {
      LCurrentLine = LItem->LineNumber();
      LLineStart = FFrameHeight;
    }
    SelectFont(ACanvas, *LItem->Font());
    // Measured on the canvas's device, so heights are in printer pixels.
    const QFontMetrics LMetrics(ACanvas.font(), ACanvas.device());
    const int32_t LHeight = LMetrics.height();
    TVellocLineInfo& LInfo = FLineInfo[size_t(LCurrentLine - 1)];
    LInfo.LineHeight = std::max(LInfo.LineHeight, LHeight);
    LInfo.MaxBaseDistance = std::max(LInfo.MaxBaseDistance, int32_t(LMetrics.ascent()));
    FFrameHeight = std::max(FFrameHeight, LLineStart + LHeight);
  }
  FFrameHeight += 2 * FMargins->PixelInternalMargin();
}

// Date and time are taken once here, so every page of the job shows the same values. AMargins is
// kept as a raw pointer and is not owned, so it must outlive the printing. save and restore undo
// the font changes CalculateHeight makes on ACanvas.
void TVellocSection::InitPrint(QPainter& ACanvas, int32_t ANumberOfPages, const QString& ATitle,
                               TVellocPrintMargins* AMargins)
{
  ACanvas.save();
  const QLocale LLocale;
  FDate = LLocale.toString(QDate::currentDate(), QLocale::ShortFormat);
  FTime = LLocale.toString(QTime::currentTime(), QLocale::LongFormat);
  FNumberOfPages = ANumberOfPages;
  FMargins = AMargins;
  FTitle = ATitle;
  // The stable sort keeps the items of one line in their insertion order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& A, const auto& B) { return A->LineNumber() < B->LineNumber(); });
  FixLines();
  CalculateHeight(ACanvas);
  ACanvas.restore();
}

// Without an earlier InitPrint, FMargins is null and nothing is drawn.
void TVellocSection::Print(QPainter& ACanvas, int32_t APageNumber)
{
  if (!FMargins)
    return;
  ACanvas.save();
  const bool LHeader = FSectionType == TVellocSectionType::stHeader;
  if (!FFrameTypes.IsEmpty())
  {
    const QColor LLineColor = ColorToQColor(FLineColor);
    const bool LBox = FFrameTypes.Contains(TVellocFrameType::ftBox);
    const bool LShaded = FFrameTypes.Contains(TVellocFrameType::ftShaded);
    if (LBox || LShaded)
    {
      // Pen width 0 gives a cosmetic one-pixel line at any resolution.
      ACanvas.setPen(LBox ? QPen(LLineColor, 0) : QPen(Qt::NoPen));
      ACanvas.setBrush(LShaded ? QBrush(ColorToQColor(FShadedColor)) : QBrush(Qt::NoBrush));
      // A header frame rises FFrameHeight above PixelHeader, while a footer frame hangs
      // FFrameHeight below PixelFooter.
      const int32_t LTop = LHeader ? FMargins->PixelHeader() - FFrameHeight : FMargins->PixelFooter();
      const int32_t LBottom = LHeader ? FMargins->PixelHeader() : FMargins->PixelFooter() + FFrameHeight;
      // The corners are pulled in by one pixel so the box ends inside PixelRight and LBottom.
      ACanvas.drawRect(QRect(QPoint(FMargins->PixelLeft(), LTop), QPoint(FMargins->PixelRight() - 1, LBottom - 1)));
    }
    if (FFrameTypes.Contains(TVellocFrameType::ftLine))
    {
      ACanvas.setPen(QPen(LLineColor, 0));
      // The rule lies on the section's edge facing the body: under the header and above the
      // footer.
      const int32_t LY = LHeader ? FMargins->PixelHeader() : FMargins->PixelFooter();
      ACanvas.drawLine(FMargins->PixelLeft(), LY, FMargins->PixelRight(), LY);
    }
  }
  ACanvas.setBrush(Qt::NoBrush);
  // Transparent mode keeps text from painting an opaque background over the shading.
  ACanvas.setBackgroundMode(Qt::TransparentMode);
  // The first line starts at the frame's top plus the internal margin.
  int32_t LY =
      (LHeader ? FMargins->PixelHeader() - FFrameHeight : FMargins->PixelFooter()) + FMargins->PixelInternalMargin();
  int32_t LCurrentLine = 1;
  for (const auto& LItem : FItems)
  {
    SelectFont(ACanvas, *LItem->Font());
    // Headers and footers print black whatever their fonts say.
    ACanvas.setPen(Qt::black);
    // Moving to a new line adds the height of the line just left. Because FixLines made the
    // numbers consecutive, this is always exactly one line. The bounds check keeps a line number
    // outside FLineInfo from indexing past it.
    if (LItem->LineNumber() != LCurrentLine && LCurrentLine >= 1 && LCurrentLine <= int32_t(FLineInfo.size()))
    {
      LY += FLineInfo[size_t(LCurrentLine - 1)].LineHeight;
      LCurrentLine = LItem->LineNumber();
    }
    const QString LText = LItem->GetText(FNumberOfPages, APageNumber, FRomanNumbers, FTitle, FTime, FDate);
    TAlignment LAlignment = LItem->Alignment();
    // On even pages with mirroring, left and right swap and centred items stay where they are.
    if (FMirrorPosition && APageNumber % 2 == 0)
    {
      if (LAlignment == TAlignment::taLeftJustify)
        LAlignment = TAlignment::taRightJustify;
      else if (LAlignment == TAlignment::taRightJustify)
        LAlignment = TAlignment::taLeftJustify;
    }
    // With indents at 100 and 900 and a text width of 200, a right-aligned item starts at 700 and
    // a centred one at (100 + 900 - 200) / 2 = 400.
    const int32_t LWidth = TextWidth(ACanvas, LText);
    int32_t LX = FMargins->PixelLeftTextIndent();
    if (LAlignment == TAlignment::taRightJustify)
      LX = FMargins->PixelRightTextIndent() - LWidth;
    else if (LAlignment == TAlignment::taCenter)
      LX = (FMargins->PixelLeftTextIndent() + FMargins->PixelRightTextIndent() - LWidth) / 2;
    // Drawing at the line's largest ascent puts all items of one line on a shared baseline,
    // whatever their fonts.
    const int32_t LBase = LCurrentLine >= 1 && LCurrentLine <= int32_t(FLineInfo.size())
                              ? FLineInfo[size_t(LCurrentLine - 1)].MaxBaseDistance
                              : 0;
    ACanvas.drawText(QPoint(LX, LY + LBase), LText);
  }
  ACanvas.restore();
}

// A null source also throws, with "nil" in the message.
void TVellocSection::Assign(const QObject* ASource)
{
  const auto* LSource = qobject_cast<const TVellocSection*>(ASource);
  if (!LSource)
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2")
            .arg(ASource ? QString::fromLatin1(ASource->metaObject()->className()) : QStringLiteral("nil"),
                 QString::fromLatin1(metaObject()->className())));
  // Returning early on self-assignment matters because Clear would otherwise destroy the items
  // about to be copied.
  if (LSource == this)
    return;
  Clear();
  // Re-adding through Add renumbers the indices 0..n-1 and gives each item its own font copy.
  // Print state such as margins, title, date, line info and frame height is not copied, so
  // InitPrint must run again.
  for (const auto& LItem : LSource->FItems)
    Add(LItem->Text(), LItem->Font(), LItem->Alignment(), LItem->LineNumber());
  FSectionType = LSource->FSectionType;
  FFrameTypes = LSource->FFrameTypes;
  FShadedColor = LSource->FShadedColor;
  FLineColor = LSource->FLineColor;
  FDefaultFont->Assign(*LSource->FDefaultFont);
  FRomanNumbers = LSource->FRomanNumbers;
  FMirrorPosition = LSource->FMirrorPosition;
}

// The header fields are read into locals and committed together. The items are appended after any
// existing ones, with no Clear first. A negative count loads no items.
void TVellocSection::LoadFromStream(QIODevice& AStream)
{
  const uint8_t LFrameTypes = ReadByte(AStream);
  const TColor LShadedColor = TColor(ReadInt32(AStream));
  const TColor LLineColor = TColor(ReadInt32(AStream));
  const bool LRoman = ReadByte(AStream) != 0;
  const bool LMirror = ReadByte(AStream) != 0;
  TFont LDefaultFont;
  LDefaultFont.Assign(*FDefaultFont);
  LoadFont(AStream, LDefaultFont);
  // Only the low three bits of the frame byte are kept.
  FFrameTypes = TVellocFrameTypes::FromRaw(LFrameTypes & 0x07);
  FShadedColor = LShadedColor;
  FLineColor = LLineColor;
  FRomanNumbers = LRoman;
  FMirrorPosition = LMirror;
  FDefaultFont->Assign(LDefaultFont);
  const int32_t LCount = ReadInt32(AStream);
  // Each item is added only once read whole; those read before a failure stay.
  for (int32_t i = 0; i < LCount; ++i)
  {
    auto LItem = std::make_unique<TVellocSectionItem>();
    LItem->SetFont(FDefaultFont.get());
    LItem->SetLineNumber(1);
    LItem->LoadFromStream(AStream);
    LItem->SetIndex(int32_t(FItems.size()));
    FItems.push_back(std::move(LItem));
  }
}

// The field order must match LoadFromStream exactly.
void TVellocSection::SaveToStream(QIODevice& AStream) const
{
  WriteByte(AStream, FFrameTypes.Raw());
  WriteInt32(AStream, int32_t(FShadedColor));
  WriteInt32(AStream, int32_t(FLineColor));
  WriteByte(AStream, FRomanNumbers ? 1 : 0);
  WriteByte(AStream, FMirrorPosition ? 1 : 0);
  SaveFont(AStream, *FDefaultFont);
  WriteInt32(AStream, int32_t(FItems.size()));
  for (const auto& LItem : FItems)
    LItem->SaveToStream(AStream);
}

TVellocPrintHeader::TVellocPrintHeader(QObject* AOwner) : TVellocSection(AOwner)
{
  // The section type decides where Print places the frame and rule.
  SetSectionType(TVellocSectionType::stHeader);
}

TVellocPrintFooter::TVellocPrintFooter(QObject* AOwner) : TVellocSection(AOwner)
{
  SetSectionType(TVellocSectionType::stFooter);
}

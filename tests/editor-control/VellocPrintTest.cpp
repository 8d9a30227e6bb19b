/*
 * Exercises the print stack piece by piece: printer metrics and millimetre-to-pixel rounding, page
 * margins with gutters and line-number columns, header and footer sections with their macros,
 * stream records and drawing, and whole print jobs written to PDF files whose extracted text is
 * compared with the editor's. Most fixtures fix the metrics at TenPerMillimetre, so one pixel is a
 * tenth of a millimetre, or print through a 300-dpi PDF printer into a temporary folder. Helpers
 * build an owned editor from text, read every PDF page back as text and test an image area for
 * dark pixels. The print component owns each editor handed to it, so each job gets a fresh one.
 */
#include "TestSupport.h"

#include "ColorNames.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Attributes.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Print.HeaderFooter.h"
#include "Velloc.Print.Margins.h"
#include "Velloc.Print.PrinterInfo.h"
#include "Velloc.Print.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Ten pixels a millimetre and no unprintable border, so distances are exact.
const TVellocPrinterMetrics TenPerMillimetre{2100, 2970, 2100, 2970, 0, 0, 254, 254};

// Returns the editor without a parent, so TVellocPrint::SetEditor can take ownership of it.
std::unique_ptr<TVelloc> EditorWith(const QString& AText)
{
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->SetText(AText);
  return LEditor;
}

QString NumberedLines(int ACount)
{
  QString LText;
  for (int i = 1; i <= ACount; ++i)
    LText += QStringLiteral("line %1\n").arg(i);
  return LText;
}

QStringList PdfPages(const QString& AFileName)
{
  QPdfDocument LDocument;
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a void function; a failed load
  // yields no pages, which the callers' count checks then catch.
  EXPECT_EQ(LDocument.load(AFileName), QPdfDocument::Error::None);
  QStringList LPages;
  for (int i = 0; i < LDocument.pageCount(); ++i)
    LPages.append(LDocument.getAllText(i).text());
  return LPages;
}

bool HasInk(const QImage& AImage, const QRect& AArea)
{
  // QRect's bottom and right are inclusive, hence <=; a gray level under 128 counts as ink, so an
  // all-white area has none.
  for (int y = AArea.top(); y <= AArea.bottom(); ++y)
    for (int x = AArea.left(); x <= AArea.right(); ++x)
      if (qGray(AImage.pixel(x, y)) < 128)
        return true;
  return false;
}

TEST(VellocPrinterInfoTest, WithoutAPrinterTheA4DefaultsAt300Dpi)
{
  // The expected defaults hold only when Qt sees no printer, so the test skips otherwise.
  if (!QPrinterInfo::availablePrinters().isEmpty())
    GTEST_SKIP() << "a printer is installed";
  TVellocPrinterInfo LInfo;
  EXPECT_EQ(LInfo.PhysicalWidth(), 2481);
  EXPECT_EQ(LInfo.PhysicalHeight(), 3507);
  EXPECT_EQ(LInfo.XPixPerInch(), 300);
  EXPECT_EQ(LInfo.RightMargin(), 58);
  EXPECT_EQ(LInfo.BottomMargin(), 50);
  EXPECT_EQ(LInfo.PixFromLeft(20), 171);
}

TEST(VellocPrinterInfoTest, PixelsRoundHalfToEven)
{
  TVellocPrinterInfo LInfo;
  LInfo.SetFixedMetrics(TenPerMillimetre);
  const struct
  {
    double Millimetres;
    int32_t Pixels;
  } LCases[] = {{0.25, 2}, {0.75, 8}, {1.25, 12}, {-0.25, -2}, {0.26, 3}};
  // At 10 pixels a millimetre, 0.25, 0.75 and 1.25 mm are 2.5, 7.5 and 12.5 pixels, which round to
  // the even 2, 8 and 12; -0.25 gives -2, and 0.26 (2.6 pixels) rounds up to 3.
  for (const auto& LCase : LCases)
    EXPECT_EQ(LInfo.PixFromTop(LCase.Millimetres), LCase.Pixels) << LCase.Millimetres;
}

TEST(VellocPrinterInfoTest, APdfPrinterGivesItsPageLayout)
{
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  LPrinter.setResolution(600);
  LPrinter.setPageSize(QPageSize(QPageSize::A4));
  // At 600 dpi, 10 mm is 236.2 pixels and 20 mm is 472.4, hence the expected margins within a few
  // pixels.
  LPrinter.setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
  TVellocPrinterInfo LInfo;
  LInfo.SetPrinter(&LPrinter);
  EXPECT_EQ(LInfo.XPixPerInch(), 600);
  EXPECT_NEAR(LInfo.PhysicalWidth(), 4960, 3);
  EXPECT_NEAR(LInfo.LeftMargin(), 236, 5) << LInfo.LeftMargin();
  EXPECT_NEAR(LInfo.TopMargin(), 472, 5) << LInfo.TopMargin();
  // Whatever the rounding, left margin, printable width and right margin add up exactly to the
  // sheet width.
  EXPECT_EQ(LInfo.LeftMargin() + LInfo.PrintableWidth() + LInfo.RightMargin(), LInfo.PhysicalWidth());
  EXPECT_EQ(LInfo.PrintableWidth(), LPrinter.width());
}

class VellocPrintMarginsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FInfo.SetFixedMetrics(TenPerMillimetre);
    // FImage only gives the painter a device; InitPage measures text with this canvas's font.
    FCanvas.begin(&FImage);
  }

  QImage FImage{10, 10, QImage::Format_RGB32};
  QPainter FCanvas;
  TVellocPrinterInfo FInfo;
  TVellocPrintMargins FMargins;
};

TEST_F(VellocPrintMarginsTest, TheGutterFollowsTheInnerSideOfMirroredPages)
{
  // At 10 pixels a millimetre the default 20 mm left margin reads 200 pixels and the 10 mm gutter
  // adds 100 on the inner side, giving 300; the other side reads 150.
  FMargins.SetMargin(10);
  const struct
  {
    bool Mirror;
    int32_t Page;
    int32_t Left;
    int32_t Right;
  } LCases[] = {
      {true, 1, 300, 2100 - 150}, {true, 2, 150, 2100 - 300}, {true, -1, 300, 2100 - 150}, {false, 2, 300, 2100 - 150}};
  // Mirrored even pages swap the sides, putting the gutter on the right; page -1 is treated like
  // an odd page, and without mirroring page 2 keeps the gutter on the left.
  for (const auto& LCase : LCases)
  {
    FMargins.SetMirrorMargins(LCase.Mirror);
    FMargins.InitPage(FCanvas, LCase.Page, FInfo, false, false, 1);
    EXPECT_EQ(FMargins.PixelLeft(), LCase.Left) << LCase.Mirror << LCase.Page;
    EXPECT_EQ(FMargins.PixelRight(), LCase.Right) << LCase.Mirror << LCase.Page;
  }
  // The remaining values are the defaults at 10 pixels a millimetre: 18 mm top and bottom, the
  // header line at 150, a 0.5 mm internal margin and a 20-pixel text indent inside each side.
  EXPECT_EQ(FMargins.PixelTop(), 180);
  EXPECT_EQ(FMargins.PixelBottom(), 2970 - 180);
  EXPECT_EQ(FMargins.PixelHeader(), 150);
  EXPECT_EQ(FMargins.PixelInternalMargin(), 5);
  EXPECT_EQ(FMargins.PixelMargin(), 100);
  EXPECT_EQ(FMargins.PixelLeftTextIndent(), FMargins.PixelLeft() + 20);
  EXPECT_EQ(FMargins.PixelRightTextIndent(), FMargins.PixelRight() - 20);
}

TEST_F(VellocPrintMarginsTest, LineNumbersOutsideTheMarginTakeTheirColumnFromTheText)
{
  // The last argument is the highest line number, whose text "1234: " sets the width of the number
  // column.
  FMargins.InitPage(FCanvas, 1, FInfo, false, false, 1234);
  const int32_t LPlain = FMargins.PixelLeft();
  // With the fourth flag set as well the left edge is unchanged; with it cleared the text area
  // starts later by the width of "1234: " in the canvas font.
  FMargins.InitPage(FCanvas, 1, FInfo, true, true, 1234);
  EXPECT_EQ(FMargins.PixelLeft(), LPlain);
  FMargins.InitPage(FCanvas, 1, FInfo, true, false, 1234);
  EXPECT_EQ(FMargins.PixelLeft(), LPlain + QFontMetrics(FCanvas.font(), &FImage).horizontalAdvance("1234: "));
}

TEST_F(VellocPrintMarginsTest, UnitSystemsChangeOnlyTheReading)
{
  // The margin is set once as 1 inch; each unit switch only converts the reading, so it reads 25.4
  // mm, 2.54 cm or 1000 thousandths.
  FMargins.SetUnitSystem(TVellocUnitSystem::usInch);
  FMargins.SetLeft(1);
  const struct
  {
    TVellocUnitSystem Unit;
    double Left;
  } LCases[] = {{TVellocUnitSystem::usMM, 25.4},
                {TVellocUnitSystem::usCm, 2.54},
                {TVellocUnitSystem::usInch, 1},
                {TVellocUnitSystem::muThousandthsOfInches, 1000}};
  for (const auto& LCase : LCases)
  {
    FMargins.SetUnitSystem(LCase.Unit);
    EXPECT_DOUBLE_EQ(FMargins.Left(), LCase.Left) << int(LCase.Unit);
  }
}

TEST_F(VellocPrintMarginsTest, TheRecordIs82BytesAndRoundTripsExactly)
{
  FMargins.SetUnitSystem(TVellocUnitSystem::usCm);
  FMargins.SetLeft(2.1);
  // A third of a centimetre has no exact decimal form, so matching bytes after a reload show no
  // precision is lost.
  FMargins.SetRight(1.0 / 3);
  FMargins.SetMargin(0.7);
  FMargins.SetMirrorMargins(true);
  QBuffer LBuffer;
  LBuffer.open(QIODevice::ReadWrite);
  FMargins.SaveToStream(LBuffer);
  ASSERT_EQ(LBuffer.size(), 82);
  EXPECT_EQ(LBuffer.data().at(0), 1);
  EXPECT_EQ(LBuffer.data().at(81), 1);
  // Bytes written after the record check that loading reads exactly 82 bytes and stops there.
  LBuffer.write("tail");
  LBuffer.seek(0);
  TVellocPrintMargins LLoaded;
  LLoaded.LoadFromStream(LBuffer);
  EXPECT_EQ(LBuffer.pos(), 82);
  QBuffer LAgain;
  LAgain.open(QIODevice::WriteOnly);
  LLoaded.SaveToStream(LAgain);
  EXPECT_EQ(LAgain.data(), LBuffer.data().left(82));
  EXPECT_EQ(LLoaded.UnitSystem(), TVellocUnitSystem::usCm);
  EXPECT_TRUE(LLoaded.MirrorMargins());

  // A short record raises and changes nothing.
  QBuffer LShort;
  // Fifty bytes end mid-record: the load throws EVellocPrintReadError and the object keeps its
  // defaults, millimetres and a 20 mm left margin.
  LShort.setData(LBuffer.data().left(50));
  LShort.open(QIODevice::ReadOnly);
  TVellocPrintMargins LUntouched;
  EXPECT_THROW(LUntouched.LoadFromStream(LShort), EVellocPrintReadError);
  EXPECT_EQ(LUntouched.UnitSystem(), TVellocUnitSystem::usMM);
  EXPECT_DOUBLE_EQ(LUntouched.Left(), 20);
}

TEST_F(VellocPrintMarginsTest, AssignCopiesMarginsAndRefusesOtherObjects)
{
  FMargins.SetTop(33);
  FMargins.SetUnitSystem(TVellocUnitSystem::usInch);
  TVellocPrintMargins LCopy;
  LCopy.Assign(&FMargins);
  EXPECT_EQ(LCopy.UnitSystem(), TVellocUnitSystem::usInch);
  // Top was set as 33 mm; reading it back in millimetres on the copy gives 33, so Assign copied
  // the value itself and not only its reading in inches.
  LCopy.SetUnitSystem(TVellocUnitSystem::usMM);
  EXPECT_DOUBLE_EQ(LCopy.Top(), 33);
  QObject LOther;
  // Assigning from an object that isn't a margins object throws EConvertError.
  EXPECT_THROW(LCopy.Assign(&LOther), EConvertError);
}

TEST(VellocSectionItemTest, MacrosExpand)
{
  const struct
  {
    QString Text;
    bool Roman;
    QString Expected;
  } LCases[] = {
      {"Page $PAGENUM$ of $pagecount$", false, "Page 3 of 12"},
      {"Page $PAGENUM$ of $pagecount$", true, "Page III of XII"},
      {"$$PAGENUM$", false, "$3"},
      {"$foo$", false, "$foo$"},
      {"a$b", false, "a$b"},
      {"$foo$PAGENUM$", false, "$foo3"},
      {"   ", false, ""},
      {"[$TITLE$]", false, "[Doc]"},
      {"$DateTime$|$TIMEDATE$", false, "D T|T D"},
      {"$DATE$ $TIME$", false, "D T"},
  };
  // Macro names match in any case; a $ that doesn't open a known macro stays as text and the scan
  // resumes at the next $, so "$foo$PAGENUM$" keeps "$foo" and expands the rest, while text of
  // blanks alone becomes empty.
  for (const auto& LCase : LCases)
  {
    TVellocSectionItem LItem;
    LItem.SetText(LCase.Text);
    // GetText takes page count 12, page 3, the Roman flag, the title, then the time "T" and the
    // date "D", as the "$DATE$ $TIME$" case shows.
    EXPECT_EQ(LItem.GetText(12, 3, LCase.Roman, "Doc", "T", "D"), LCase.Expected) << LCase.Text.toStdString();
  }
}

TEST(VellocSectionItemTest, RomanNumerals)
{
  const struct
  {
    int32_t Value;
    const char* Roman;
  } LCases[] = {{1994, "MCMXCIV"}, {0, ""}, {-4, ""}, {4, "IV"}, {3999, "MMMCMXCIX"}, {5000, "MMMMM"}};
  // Values below 1 give an empty string, and above 3999 the Ms keep repeating, as 5000 gives five
  // of them.
  for (const auto& LCase : LCases)
    EXPECT_EQ(IntegerToRoman(LCase.Value), QString::fromLatin1(LCase.Roman)) << LCase.Value;
}

class VellocSectionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FImage.fill(Qt::white);
    FInfo.SetFixedMetrics(TenPerMillimetre);
    FCanvas.begin(&FImage);
    // Margins are laid out for page 1 before each test, since InitPrint is handed them.
    FMargins.InitPage(FCanvas, 1, FInfo, false, false, 1);
  }

  QImage FImage{2100, 400, QImage::Format_RGB32};
  QPainter FCanvas;
  TVellocPrinterInfo FInfo;
  TVellocPrintMargins FMargins;
  TVellocPrintHeader FHeader;
};

TEST_F(VellocSectionTest, LinesAreRenumberedWithoutGaps)
{
  FHeader.Add("b", nullptr, TAlignment::taLeftJustify, 9);
  FHeader.Add("a", nullptr, TAlignment::taLeftJustify, 5);
  FHeader.Add("c", nullptr, TAlignment::taLeftJustify, 9);
  FHeader.InitPrint(FCanvas, 1, QString(), &FMargins);
  ASSERT_EQ(FHeader.Count(), 3);
  EXPECT_EQ(FHeader.Get(0)->Text(), "a");
  EXPECT_EQ(FHeader.Get(0)->LineNumber(), 1);
  EXPECT_EQ(FHeader.Get(1)->LineNumber(), 2);
  EXPECT_EQ(FHeader.Get(2)->LineNumber(), 2);
  const int32_t LHeight = QFontMetrics(FHeader.Get(0)->Font()->ToQFont(), &FImage).height();
  // The frame height is two text lines of the default font plus the internal margin above and
  // below.
  EXPECT_EQ(FHeader.FrameHeight(), 2 * LHeight + 2 * FMargins.PixelInternalMargin());
}

TEST_F(VellocSectionTest, DeleteFindsTheIndexAndIgnoresAnUnknownOne)
{
  for (const char* LText : {"a", "b", "c"})
    FHeader.Add(LText, nullptr, TAlignment::taLeftJustify, 1);
  // Delete takes an item index: 7 is past the end and changes nothing, while 1 removes "b"; Add
  // returns the new item's index.
  FHeader.Delete(7);
  EXPECT_EQ(FHeader.Count(), 3);
  FHeader.Delete(1);
  ASSERT_EQ(FHeader.Count(), 2);
  EXPECT_EQ(FHeader.Get(1)->Text(), "c");
  EXPECT_EQ(FHeader.Add("d", nullptr, TAlignment::taCenter, 1), 2);
}

TEST_F(VellocSectionTest, AssignReplacesTheItemsWithCopies)
{
  TVellocPrintFooter LSource;
  for (const char* LText : {"x", "y", "z"})
    LSource.Add(LText, nullptr, TAlignment::taRightJustify, 2);
  LSource.SetRomanNumbers(true);
  for (int i = 0; i < 5; ++i)
    FHeader.Add("old", nullptr, TAlignment::taLeftJustify, 1);
  // Assign replaces all five old items with distinct copies of the source's three and takes its
  // section type and Roman setting, leaving the source as it was.
  FHeader.Assign(&LSource);
  ASSERT_EQ(FHeader.Count(), 3);
  EXPECT_EQ(FHeader.Get(2)->Text(), "z");
  EXPECT_NE(FHeader.Get(2), LSource.Get(2));
  EXPECT_EQ(FHeader.SectionType(), TVellocSectionType::stFooter);
  EXPECT_TRUE(FHeader.RomanNumbers());
  EXPECT_EQ(LSource.Count(), 3);
  QObject LOther;
  EXPECT_THROW(FHeader.Assign(&LOther), EConvertError);
}

TEST_F(VellocSectionTest, TheRecordRoundTripsAndLoadingAddsItems)
{
  TFont LFont;
  LFont.SetName("Liberation Sans");
  LFont.SetSize(14);
  LFont.SetStyle({TFontStyle::fsBold});
  LFont.SetColor(clRed);
  FHeader.Add("first $PAGENUM$", &LFont, TAlignment::taCenter, 1);
  FHeader.Add("second", nullptr, TAlignment::taRightJustify, 2);
  FHeader.SetFrameTypes({TVellocFrameType::ftBox, TVellocFrameType::ftShaded});
  FHeader.SetShadedColor(clYellow);
  FHeader.SetMirrorPosition(true);
  QBuffer LBuffer;
  LBuffer.open(QIODevice::ReadWrite);
  FHeader.SaveToStream(LBuffer);
  EXPECT_EQ(quint8(LBuffer.data().at(0)), 6);
  EXPECT_EQ(LBuffer.data().at(11), 1); // the default font's character set
  EXPECT_EQ(LBuffer.data().mid(24, 11), QByteArray("Courier New"));

  LBuffer.seek(0);
  TVellocPrintHeader LLoaded;
  LLoaded.Add("kept", nullptr, TAlignment::taLeftJustify, 1);
  // Loading appends: the existing "kept" item stays first and the two loaded items follow with
  // their texts, fonts, alignment and line numbers.
  LLoaded.LoadFromStream(LBuffer);
  ASSERT_EQ(LLoaded.Count(), 3);
  EXPECT_EQ(LLoaded.Get(0)->Text(), "kept");
  const TVellocSectionItem& LItem = *LLoaded.Get(1);
  EXPECT_EQ(LItem.Text(), "first $PAGENUM$");
  EXPECT_EQ(LItem.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(LItem.Font()->Name(), "Liberation Sans");
  EXPECT_EQ(LItem.Font()->Size(), 14);
  EXPECT_EQ(LItem.Font()->Color(), clRed);
  EXPECT_EQ(LItem.Font()->Style(), TFontStyles({TFontStyle::fsBold}));
  EXPECT_EQ(LLoaded.Get(2)->LineNumber(), 2);
  EXPECT_EQ(LLoaded.FrameTypes(), FHeader.FrameTypes());
  EXPECT_EQ(LLoaded.ShadedColor(), clYellow);
  EXPECT_TRUE(LLoaded.MirrorPosition());
  QBuffer LAgain;
  LAgain.open(QIODevice::WriteOnly);
  TVellocPrintHeader LFresh;
  // Loading into an empty header and saving again reproduces the bytes exactly.
  LBuffer.seek(0);
  LFresh.LoadFromStream(LBuffer);
  LFresh.SaveToStream(LAgain);
  EXPECT_EQ(LAgain.data(), LBuffer.data());

  // Cut inside the second item: the first stays, the read error comes out.
  QBuffer LShort;
  // Ten bytes short ends inside the second item, so only the first has been added when the read
  // error is thrown.
  LShort.setData(LBuffer.data().left(LBuffer.size() - 10));
  LShort.open(QIODevice::ReadOnly);
  TVellocPrintHeader LPartial;
  EXPECT_THROW(LPartial.LoadFromStream(LShort), EVellocPrintReadError);
  ASSERT_EQ(LPartial.Count(), 1);
  EXPECT_EQ(LPartial.Get(0)->Text(), "first $PAGENUM$");
}

TEST_F(VellocSectionTest, AHeaderWithoutItemsStillDrawsItsRule)
{
  FHeader.InitPrint(FCanvas, 1, QString(), &FMargins);
  // With no items the frame height is -1, yet Print still draws the one-pixel rule at the header
  // line, with nothing from two pixels below it or in the 50 pixels above.
  EXPECT_EQ(FHeader.FrameHeight(), -1);
  FHeader.Print(FCanvas, 1);
  FCanvas.end();
  const int32_t LY = FMargins.PixelHeader();
  EXPECT_TRUE(HasInk(FImage, QRect(FMargins.PixelLeft(), LY, 50, 1)));
  EXPECT_FALSE(HasInk(FImage, QRect(FMargins.PixelLeft(), LY + 2, 50, 50)));
  EXPECT_FALSE(HasInk(FImage, QRect(FMargins.PixelLeft(), LY - 52, 50, 50)));
}

TEST_F(VellocSectionTest, ItemsPrintBlackAndMirrorOnEvenPages)
{
  TFont LRed;
  // A copy of the default font, made red and 20 points, to show that colour is dropped in print.
  LRed.Assign(*FHeader.DefaultFont());
  LRed.SetColor(clRed);
  LRed.SetSize(20);
  FHeader.SetFrameTypes({});
  // Frames off so only the item inks; mirrored positioning moves a left-justified item to the
  // right on even pages.
  FHeader.SetMirrorPosition(true);
  FHeader.Add("WWWW", &LRed, TAlignment::taLeftJustify, 1);
  FHeader.InitPrint(FCanvas, 2, QString(), &FMargins);
  // The frame sits above the header line, so its top is the header line minus the frame height.
  const int32_t LTop = FMargins.PixelHeader() - FHeader.FrameHeight();
  const QRect LLeftHalf(0, LTop, 1050, FHeader.FrameHeight());
  const QRect LRightHalf(1050, LTop, 1050, FHeader.FrameHeight());
  FHeader.Print(FCanvas, 2);
  EXPECT_FALSE(HasInk(FImage, LLeftHalf));
  EXPECT_TRUE(HasInk(FImage, LRightHalf));
  FImage.fill(Qt::white);
  FHeader.Print(FCanvas, 3);
  FCanvas.end();
  EXPECT_TRUE(HasInk(FImage, LLeftHalf));
  EXPECT_FALSE(HasInk(FImage, LRightHalf));
  // No pixel is markedly redder than it is green, so the red font printed as gray or black.
  for (int y = 0; y < FImage.height(); ++y)
    for (int x = 0; x < FImage.width(); ++x)
    {
      const QColor LPixel = FImage.pixelColor(x, y);
      ASSERT_LE(LPixel.red() - LPixel.green(), 8) << x << "," << y;
    }
}

class VellocPrintJobTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Output goes to a PDF file in a fresh temporary folder at 300 dpi on A4, so page counts come
    // from the printer, not fixed metrics.
    ASSERT_TRUE(FDir.isValid());
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setResolution(300);
    FPrinter.setPageSize(QPageSize(QPageSize::A4));
    FPrinter.setOutputFileName(FDir.filePath("out.pdf"));
    FPrint.SetPrinter(&FPrinter);
  }

  QTemporaryDir FDir;
  QPrinter FPrinter{QPrinter::HighResolution};
  TVellocPrint FPrint;
};

TEST_F(VellocPrintJobTest, ThePageCountOfTheScreenLayoutIsThatOfThePrintedFile)
{
  FPrint.SetEditor(EditorWith(NumberedLines(300)));
  // The count is taken before printing and must match both the pages in the file and the count
  // afterwards.
  const int32_t LCount = FPrint.PageCount();
  EXPECT_GT(LCount, 2);
  FPrint.Print();
  EXPECT_EQ(PdfPages(FPrinter.outputFileName()).size(), LCount);
  EXPECT_EQ(FPrint.PageCount(), LCount);
}

QString WithoutWhiteSpace(QString AText)
{
  // PDF text extraction spaces and breaks lines its own way, so comparisons drop all whitespace.
  return AText.remove(QRegularExpression(QStringLiteral("\\s")));
}

// 100 000 characters: 20 000 words of four letters and digits, each after a blank.
QString HundredThousandCharacters()
{
  // Each number in base 36, padded to four digits, plus a blank makes five characters, and 20 000
  // of them give exactly 100 000; four base-36 digits reach 1 679 615, so none is longer.
  QString LLine;
  LLine.reserve(100000);
  for (int i = 0; i < 20000; ++i)
    LLine += QString::number(i, 36).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ');
  return LLine;
}

TEST_F(VellocPrintJobTest, AWrappedLineTallerThanAPageGoesOnOverTheNextPages)
{
  const QString LLine = HundredThousandCharacters();
  ASSERT_EQ(LLine.size(), 100000);
  FPrint.SetEditor(EditorWith(QStringLiteral("before\n") + LLine + QStringLiteral("\nafter")));
  // With line numbers, each line's number prints as "N:" before its first row, as the expected
  // text "1:before2:" shows.
  FPrint.SetLineNumbers(true);
  QList<int> LPagesOfTheLine;
  FPrint.OnPrintLine = [&](QObject*, int32_t ALine, int32_t APage)
  {
    if (ALine == 2)
      LPagesOfTheLine.append(APage);
  };
  const int32_t LCount = FPrint.PageCount();
  ASSERT_GT(LCount, 5);
  FPrint.Print();
  const QStringList LPages = PdfPages(FPrinter.outputFileName());
  ASSERT_EQ(LPages.size(), LCount);
  // Every page holds rows of the line, and every one of its characters is
  // printed, in order; its number stands before its first row only.
  QString LPrinted;
  for (int k = 0; k < LPages.size(); ++k)
  {
    const QString LPage = WithoutWhiteSpace(LPages[k]);
    EXPECT_FALSE(LPage.isEmpty()) << "page " << k + 1;
    LPrinted += LPage;
  }
  EXPECT_EQ(LPrinted, WithoutWhiteSpace(QStringLiteral("1:before2:") + LLine + QStringLiteral("3:after")));
  QList<int> LAll;
  for (int k = 1; k <= LCount; ++k)
    LAll.append(k);
  EXPECT_EQ(LPagesOfTheLine, LAll);
}

TEST_F(VellocPrintJobTest, TextAfterANulCharacterIsPrintedHighlightedOrNot)
{
  // The highlighter's scan ends at the NUL; the rest of the line still prints.
  for (const bool LHighlight : {true, false})
  {
    // A fresh editor each pass, since SetEditor takes ownership; the text has a NUL right after
    // "int a;".
    auto LEditor = EditorWith(QStringLiteral("int a;") + QChar(0) + QStringLiteral("int tail;\nnext"));
    LEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    FPrint.SetEditor(std::move(LEditor));
    FPrint.SetHighlight(LHighlight);
    FPrint.Print();
    const QStringList LPages = PdfPages(FPrinter.outputFileName());
    ASSERT_EQ(LPages.size(), 1);
    EXPECT_TRUE(WithoutWhiteSpace(LPages[0]).contains(QStringLiteral("inttail;next"))) << LHighlight;
  }
}

TEST_F(VellocPrintJobTest, WithoutAnEditorNothingOfTheOldOneIsKept)
{
  auto LEditor = EditorWith(QStringLiteral("old text"));
  LEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  FPrint.SetEditor(std::move(LEditor));
  ASSERT_NE(FPrint.Highlighter(), nullptr);
  FPrint.SetEditor(nullptr);
  // The freed editor's highlighter and lines are gone with it.
  EXPECT_EQ(FPrint.Highlighter(), nullptr);
  // With no editor the job still has one page and prints it blank.
  EXPECT_EQ(FPrint.PageCount(), 1);
  FPrint.Print();
  const QStringList LPages = PdfPages(FPrinter.outputFileName());
  ASSERT_EQ(LPages.size(), 1);
  EXPECT_EQ(WithoutWhiteSpace(LPages[0]), QString());
}

TEST(VellocPrintLayoutTest, PrintedRowsBreakWhereTheEditorsRowsBreakAtTheSameWidth)
{
  // Highlighted program text in a proportional font, lines of one to four rows.
  QString LText;
  // Each sample line repeats its clause 1 to 4 times (i % 4 + 1), so lines wrap to different
  // numbers of rows.
  for (int i = 0; i < 40; ++i)
    LText += QStringLiteral("if (value%1 < count && items[index].visible) total += weight * %2; /* note %1 */ ")
                 .arg(i)
                 .arg(i * 7)
                 .repeated(1 + i % 4) +
             QLatin1Char('\n');
  const auto LSetUp = [&](TCustomVelloc& AEditor)
  {
    AEditor.Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    AEditor.Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans"));
    AEditor.SetText(LText);
  };
  // Printed at the screen's resolution, in the same font and size.
  QTemporaryDir LDir;
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  // At 96 dpi the printer's pixels match the screen's, so both wrap at the same pixel width.
  LPrinter.setResolution(96);
  LPrinter.setPageSize(QPageSize(QPageSize::A4));
  LPrinter.setOutputFileName(LDir.filePath("rows.pdf"));
  TVellocPrint LPrint;
  LPrint.SetPrinter(&LPrinter);
  auto LCopy = std::make_unique<TVelloc>();
  LSetUp(*LCopy);
  LPrint.SetEditor(std::move(LCopy));
  ASSERT_GT(LPrint.PageCount(), 0);
  // The text width between the margins, in printer pixels, which the editor is then sized to
  // match.
  const int LWidth = LPrint.Margins()->PixelRight() - LPrint.Margins()->PixelLeft();

  // The editor wraps at a page of that width.
  QWidget LWindow;
  LWindow.resize(1400, 900);
  auto* LEditor = new TVelloc(&LWindow);
  LSetUp(*LEditor);
  LEditor->setGeometry(0, 0, 600, 800);
  LWindow.show();
  LEditor->WordWrap()->SetActive(true);
  LEditor->SizeOrFontChanged(true);
  // Widening the widget by the gap between the wanted and the current page width, then laying out
  // again with SizeOrFontChanged(false), gives the editor that exact page width.
  LEditor->resize(LEditor->width() + LWidth - LEditor->CalculatePageWidth(), LEditor->height());
  LEditor->SizeOrFontChanged(false);
  ASSERT_EQ(LEditor->CalculatePageWidth(), LWidth);
  QStringList LShown;
  // Each view row maps to its text start; it ends where the next row starts if that one is on the
  // same line, else at the line's end, and the last row always runs to the line's end.
  for (int32_t LRow = 1; LRow <= LEditor->LineNumbersCount(); ++LRow)
  {
    const TVellocTextPosition LBegin = LEditor->ViewToTextPosition({1, LRow});
    const TVellocTextPosition LNext = LEditor->ViewToTextPosition({1, LRow + 1});
    const QString LLine = LEditor->Lines()->GetTextLines(LBegin.Line);
    // Char is 1-based, so LNext.Char - 1 and LBegin.Char - 1 are the 0-based offsets that mid
    // needs.
    const int32_t LEnd =
        LNext.Line == LBegin.Line && LRow < LEditor->LineNumbersCount() ? LNext.Char - 1 : int32_t(LLine.size());
    const QString LShownRow = WithoutWhiteSpace(LLine.mid(LBegin.Char - 1, LEnd - (LBegin.Char - 1)));
    if (!LShownRow.isEmpty())
      LShown.append(LShownRow);
  }
  // More than 80 non-empty rows from 40 lines shows that wrapping actually happened.
  ASSERT_GT(LShown.size(), 80);

  LPrint.Print();
  QStringList LPrinted;
  for (const QString& LPage : PdfPages(LPrinter.outputFileName()))
    for (const QString& LRow : LPage.split(QRegularExpression(QStringLiteral("[\\r\\n]+"))))
      if (!WithoutWhiteSpace(LRow).isEmpty())
        LPrinted.append(WithoutWhiteSpace(LRow));
  EXPECT_EQ(LPrinted, LShown);
}

TEST_F(VellocPrintJobTest, AnAbortAtPageTwoLeavesExactlyPageOne)
{
  FPrint.SetEditor(EditorWith(NumberedLines(300)));
  FPrint.Footer()->Add("#$PAGENUM$#", nullptr, TAlignment::taCenter, 1);
  QList<int> LStatus;
  // Each status report is encoded as status × 100 + page; the abort is requested at the new-page
  // report for page 2, which must be the last report.
  FPrint.OnPrintStatus = [&](QObject*, TVellocPrintStatus AStatus, int32_t APage, bool& AAbort)
  {
    LStatus.append(int(AStatus) * 100 + APage);
    AAbort = AStatus == TVellocPrintStatus::psNewPage && APage == 2;
  };
  QList<int> LPrinted;
  FPrint.OnPrintLine = [&](QObject*, int32_t ALine, int32_t APage) { LPrinted.append(APage * 10000 + ALine); };
  FPrint.Print();
  const QStringList LPages = PdfPages(FPrinter.outputFileName());
  ASSERT_EQ(LPages.size(), 1);
  EXPECT_TRUE(QString(LPages[0]).remove(QRegularExpression("\\s")).contains("#1#"));
  EXPECT_EQ(LStatus, QList<int>({1, 101, 102}));
  ASSERT_FALSE(LPrinted.isEmpty());
  EXPECT_EQ(LPrinted.first(), 10001);
  EXPECT_EQ(LPrinted.last() / 10000, 1);
}

TEST_F(VellocPrintJobTest, SelectedOnlyWithoutASelectionPrintsNothing)
{
  FPrint.SetEditor(EditorWith("some text\n"));
  FPrint.SetSelectedOnly(true);
  bool LReported = false;
  // With nothing selected, no status is reported and no output file is created at all.
  FPrint.OnPrintStatus = [&](QObject*, TVellocPrintStatus, int32_t, bool&) { LReported = true; };
  FPrint.Print();
  EXPECT_FALSE(LReported);
  EXPECT_FALSE(QFile::exists(FPrinter.outputFileName()));
}

TEST_F(VellocPrintJobTest, AnOutputThatCannotBeOpenedRaisesWithTheReason)
{
  FPrint.SetEditor(EditorWith("some text\n"));
  // The folder doesn't exist, so opening the output fails; the exception's message names the file
  // and the system's reason.
  FPrinter.setOutputFileName(FDir.filePath("no/such/folder/out.pdf"));
  try
  {
    FPrint.Print();
    FAIL() << "no exception";
  }
  catch (const EVellocPrintException& E)
  {
    EXPECT_TRUE(E.Message().contains("out.pdf")) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains("No such file", Qt::CaseInsensitive)) << E.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(FPrinter.outputFileName()));
}

TEST_F(VellocPrintJobTest, PagesOutsideTheDocumentDrawNothing)
{
  FPrint.SetEditor(EditorWith(NumberedLines(10)));
  FPrint.Header()->Add("header", nullptr, TAlignment::taLeftJustify, 1);
  ASSERT_EQ(FPrint.PageCount(), 1);
  QImage LImage(600, 800, QImage::Format_RGB32);
  // Pages 0, 2 and -1 lie outside the one-page document and must leave the image white, header
  // included, while page 1 must draw.
  for (const int32_t LPage : {0, 2, -1})
  {
    LImage.fill(Qt::white);
    QPainter LCanvas(&LImage);
    // Scaling by 0.2 brings a 300-dpi A4 page, about 2480 × 3508 pixels, inside the 600 × 800
    // image.
    LCanvas.scale(0.2, 0.2);
    FPrint.PrintToCanvas(LCanvas, LPage);
    LCanvas.end();
    EXPECT_FALSE(HasInk(LImage, LImage.rect())) << LPage;
  }
  QPainter LCanvas(&LImage);
  LCanvas.scale(0.2, 0.2);
  FPrint.PrintToCanvas(LCanvas, 1);
  LCanvas.end();
  EXPECT_TRUE(HasInk(LImage, LImage.rect()));
}

TEST_F(VellocPrintJobTest, ATextAreaNarrowerThanTwoLettersStillEnds)
{
  FPrint.SetEditor(EditorWith(QString(200, 'x') + "\nshort\n"));
  // Margins of 100 mm and 108 mm leave 2 mm of the 210 mm sheet width between them, yet paging
  // still ends and every character prints.
  FPrint.Margins()->SetLeft(100);
  FPrint.Margins()->SetRight(108);
  EXPECT_GE(FPrint.PageCount(), 1);
  FPrint.Print();
  QString LText = PdfPages(FPrinter.outputFileName()).join(QString());
  LText.remove(QRegularExpression("\\s"));
  EXPECT_EQ(LText, QString(200, 'x') + "short");
}

TEST_F(VellocPrintJobTest, TheSettingsRecordRoundTrips)
{
  FPrint.Header()->Add("head", nullptr, TAlignment::taLeftJustify, 1);
  FPrint.Footer()->Add("foot", nullptr, TAlignment::taRightJustify, 1);
  FPrint.Margins()->SetTop(25);
  FPrint.SetTitle("Title");
  FPrint.SetDocumentTitle("Job");
  FPrint.SetWrap(false);
  FPrint.SetColors(true);
  FPrint.SetLineNumbers(true);
  FPrint.SetLineOffset(-3);
  FPrint.SetPageOffset(7);
  QBuffer LBuffer;
  LBuffer.open(QIODevice::ReadWrite);
  FPrint.SaveToStream(LBuffer);
  LBuffer.seek(0);
  TVellocPrint LLoaded;
  // Loading appends to the sections: the existing footer item stays and the loaded one follows,
  // making two.
  LLoaded.Footer()->Add("present", nullptr, TAlignment::taLeftJustify, 1);
  LLoaded.LoadFromStream(LBuffer);
  // The load consumes the whole record.
  EXPECT_EQ(LBuffer.pos(), LBuffer.size());
  EXPECT_EQ(LLoaded.Header()->Count(), 1);
  EXPECT_EQ(LLoaded.Footer()->Count(), 2);
  EXPECT_DOUBLE_EQ(LLoaded.Margins()->Top(), 25);
  EXPECT_EQ(LLoaded.Title(), "Title");
  EXPECT_EQ(LLoaded.DocumentTitle(), "Job");
  EXPECT_FALSE(LLoaded.Wrap());
  EXPECT_TRUE(LLoaded.Highlight());
  EXPECT_TRUE(LLoaded.Colors());
  EXPECT_TRUE(LLoaded.LineNumbers());
  EXPECT_EQ(LLoaded.LineOffset(), -3);
  EXPECT_EQ(LLoaded.PageOffset(), 7);

  QBuffer LShort;
  // Three bytes short: the load throws after the header section has been read, while the page
  // offset keeps its value of 0.
  LShort.setData(LBuffer.data().left(LBuffer.size() - 3));
  LShort.open(QIODevice::ReadOnly);
  TVellocPrint LPartial;
  EXPECT_THROW(LPartial.LoadFromStream(LShort), EVellocPrintReadError);
  EXPECT_EQ(LPartial.Header()->Count(), 1);
  EXPECT_EQ(LPartial.PageOffset(), 0);
}

TEST_F(VellocPrintJobTest, PageOffsetShowsInTheHeaderWhileMarginsFollowTheSheet)
{
  FPrint.SetEditor(EditorWith("text\n"));
  // A page offset of 1 makes the first sheet's $PAGENUM$ print as 2.
  FPrint.SetPageOffset(1);
  FPrint.Header()->Add("[$PAGENUM$]", nullptr, TAlignment::taLeftJustify, 1);
  FPrint.Print();
  const QStringList LPages = PdfPages(FPrinter.outputFileName());
  ASSERT_EQ(LPages.size(), 1);
  EXPECT_TRUE(QString(LPages[0]).remove(QRegularExpression("\\s")).contains("[2]"));
}

} // namespace

namespace
{

// The rows of the image holding red ink and those holding any ink.
struct TInkRows
{
  int RedTop = -1, RedBottom = -1, InkTop = -1, InkBottom = -1;
};

TInkRows InkRows(const QImage& AImage)
{
  TInkRows LRows;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
    {
      const QColor LPixel = AImage.pixelColor(x, y);
      // Pixels with lightness above 200 count as paper; of the rest, strong red with little green
      // counts as red ink.
      if (LPixel.lightness() > 200)
        continue;
      if (LRows.InkTop < 0)
        LRows.InkTop = y;
      LRows.InkBottom = y;
      if (LPixel.red() > 150 && LPixel.green() < 100)
      {
        if (LRows.RedTop < 0)
          LRows.RedTop = y;
        LRows.RedBottom = y;
      }
    }
  return LRows;
}

TEST(VellocPrintHighlightTest, TokensCarryTheRangeOfTheLineBeforeAndPrintInTheirColours)
{
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  LEditor->SetText("/*\nxxxx\nxxxx\nxxxx\nxxxx\nxxxx */\nint b;\n");
  for (int32_t i = 0; i < LEditor->Highlighter()->AttributeCount(); ++i)
  {
    TVellocHighlighterAttribute* LAttribute = LEditor->Highlighter()->GetAttribute(i);
    // Only comment tokens get a foreground colour, red; every other attribute gets clNone.
    LAttribute->SetForeground(LAttribute->Element() == "Comment" ? clRed : clNone);
  }
  TVellocPrint LPrint;
  LPrint.PrinterInfo()->SetFixedMetrics(TenPerMillimetre);
  LPrint.SetEditor(std::move(LEditor));
  // No frames, so only the text puts ink on the page.
  LPrint.Header()->SetFrameTypes({});
  LPrint.Footer()->SetFrameTypes({});
  ASSERT_EQ(LPrint.PageCount(), 1);
  for (const bool LColors : {true, false})
  {
    LPrint.SetColors(LColors);
    // Half the 2100 × 2970 sheet, matching the 0.5 scale.
    QImage LImage(1050, 1485, QImage::Format_RGB32);
    LImage.fill(Qt::white);
    QPainter LCanvas(&LImage);
    LCanvas.scale(0.5, 0.5);
    LPrint.PrintToCanvas(LCanvas, 1);
    LCanvas.end();
    const TInkRows LRows = InkRows(LImage);
    ASSERT_GE(LRows.InkTop, 0);
    // Without colours no red pixel may appear.
    if (!LColors)
    {
      EXPECT_EQ(LRows.RedTop, -1);
      continue;
    }
    // Red from the first line down to the sixth; the last line is not.
    const int LInk = LRows.InkBottom - LRows.InkTop;
    EXPECT_LE(LRows.RedTop - LRows.InkTop, LInk / 20);
    EXPECT_GT(LRows.RedBottom - LRows.InkTop, LInk * 2 / 3);
    EXPECT_LT(LRows.RedBottom, LRows.InkBottom - LInk / 10);
  }
}

} // namespace

namespace
{

TEST_F(VellocPrintJobTest, TheEditorIsOwnedAndItsTabsExpanded)
{
  auto LFirst = EditorWith("first\n");
  // The QPointer goes null once the first editor is destroyed, which happens when the second one
  // replaces it.
  const QPointer<TCustomVelloc> LFirstEditor = LFirst.get();
  FPrint.SetEditor(std::move(LFirst));
  auto LEditor = EditorWith("\tabc\nxy\tdef\n");
  LEditor->Tabs()->SetWidth(4);
  LEditor->Selection()->SetMode(TVellocSelectionMode::smColumn);
  LEditor->SetSelectionStartPosition({5, 0});
  LEditor->SetSelectionEndPosition({8, 1});
  FPrint.SetEditor(std::move(LEditor));
  EXPECT_TRUE(LFirstEditor.isNull());
  FPrint.SetSelectedOnly(true);
  FPrint.Print();
  const QStringList LPages = PdfPages(FPrinter.outputFileName());
  ASSERT_EQ(LPages.size(), 1);
  // Columns 5 to 7 of the expanded lines "    abc" and "xy  def".
  EXPECT_EQ(QString(LPages[0]).remove(QRegularExpression("\\s")), "abcdef");
}

TEST_F(VellocPrintJobTest, AWrapChangeCountsThePagesAgain)
{
  QString LText;
  // A hundred 400-character lines, each wrapping to several rows while Wrap is on.
  for (int i = 0; i < 100; ++i)
    LText += QString(400, 'x') + "\n";
  FPrint.SetEditor(EditorWith(LText));
  const int32_t LWrapped = FPrint.PageCount();
  // Each SetWrap change counts the pages again: cut lines take fewer, and turning wrap back on
  // gives the first count again.
  FPrint.SetWrap(false);
  const int32_t LCut = FPrint.PageCount();
  EXPECT_GT(LWrapped, LCut);
  FPrint.SetWrap(true);
  EXPECT_EQ(FPrint.PageCount(), LWrapped);
}

} // namespace

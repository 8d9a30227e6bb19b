/*
 * Checks the probe's print and preview commands. Text is printed to a PDF, the PDF is read back as
 * text through the probe's pdf-text command, and the result is compared with the source for page
 * footers and headers, line numbers, wrapping and selections. The fixture keeps one temporary
 * directory per test and numbers the PDFs it writes, so several prints in one test never overwrite
 * each other. Every probe run uses the C.UTF-8 locale and a two-minute timeout. Text extracted
 * from a PDF may break lines anywhere, so most comparisons first strip all white space.
 */
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ProbePrintTest
{

namespace
{

struct TRun
{
  int ExitCode = -1;
  QString Out;
  QString Error;
};

TRun RunProbe(const QStringList& AArguments)
{
  TProbeOptions LOptions;
  LOptions.Environment = {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}};
  LOptions.TimeoutMilliseconds = 120000;
  const TProbeRun LRun = RunProbeProgram(AArguments, LOptions);
  return {LRun.ExitCode, QString::fromUtf8(LRun.Out), QString::fromUtf8(LRun.Error)};
}

QString RemoveWhiteSpace(QString AText)
{
  // \s matches every white space character, including the form feeds and line breaks in the
  // extracted text.
  return AText.remove(QRegularExpression(QStringLiteral("\\s")));
}

class ProbePrintTest : public ::testing::Test
{
protected:
  QString Path(const QString& AName) const { return FDir.filePath(AName); }

  QString WriteFile(const QString& AName, const QByteArray& AContent) const
  {
    QFile LFile(Path(AName));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AContent);
    return LFile.fileName();
  }

  // Prints to a PDF file and reads its pages back; the reported page count
  // goes to APages.
  QStringList Print(const QString& AFile, const QStringList& AOptions, int* APages = nullptr)
  {
    // The pre-increment names the files out1.pdf, out2.pdf and so on within one test.
    const QString LPdf = Path(QStringLiteral("out%1.pdf").arg(++FCount));
    const TRun LPrint = RunProbe(QStringList{QStringLiteral("print"), AFile, LPdf} + AOptions);
    EXPECT_EQ(LPrint.ExitCode, 0) << LPrint.Error.toStdString();
    // The print output must contain a line that is exactly "pages N". If none does, captured gives
    // an empty string and toInt turns it into 0.
    const QRegularExpressionMatch LMatch =
        QRegularExpression(QStringLiteral("^pages (\\d+)$"), QRegularExpression::MultilineOption).match(LPrint.Out);
    EXPECT_TRUE(LMatch.hasMatch()) << LPrint.Out.toStdString();
    if (APages)
      *APages = LMatch.captured(1).toInt();
    const TRun LText = RunProbe({QStringLiteral("pdf-text"), LPdf});
    EXPECT_EQ(LText.ExitCode, 0) << LText.Error.toStdString();
    // pdf-text ends every page with a form feed, so n pages split into n + 1 parts. The empty last
    // part is checked and then dropped.
    QStringList LPages = LText.Out.split(QLatin1Char('\f'));
    EXPECT_TRUE(LPages.last().isEmpty());
    LPages.removeLast();
    return LPages;
  }

  QTemporaryDir FDir;
  int FCount = 0;
};

TEST_F(ProbePrintTest, PrintsTheWholeTextWithItsPageFooters)
{
  const QString LFile = FixturePath(QStringLiteral("editor-control/search/gpl-3.txt"));
  int LCount = 0;
  const QStringList LPages =
      Print(LFile, {QStringLiteral("--footer"), QStringLiteral("[[$PAGENUM$/$PAGECOUNT$]]")}, &LCount);
  ASSERT_GT(LCount, 1);
  ASSERT_EQ(LPages.size(), LCount);
  QString LBody;
  for (int k = 1; k <= LCount; ++k)
  {
    // For example, page 2 of 5 must carry "[[2/5]]" exactly once. With the footer removed from
    // every page, the pages joined together must equal the whole fixture once white space is gone.
    const QString LFooter = QStringLiteral("[[%1/%2]]").arg(k).arg(LCount);
    // The PDF text may break a short run at any glyph, so compare without white space.
    const QString LPage = RemoveWhiteSpace(LPages[k - 1]);
    EXPECT_EQ(LPage.count(LFooter), 1) << k;
    LBody += QString(LPage).remove(LFooter);
  }
  EXPECT_EQ(RemoveWhiteSpace(LBody),
            RemoveWhiteSpace(QString::fromUtf8(ReadFixture("editor-control/search/gpl-3.txt"))));
}

TEST_F(ProbePrintTest, NumbersLinesFromTheOffset)
{
  const QString LFile = FixturePath(QStringLiteral("editor-control/search/gpl-3.txt"));
  const int LLines = int(ReadFixture("editor-control/search/gpl-3.txt").count('\n'));
  const QStringList LPages =
      Print(LFile, {QStringLiteral("--line-numbers"), QStringLiteral("--line-offset"), QStringLiteral("10")});
  QList<int> LNumbers;
  const QRegularExpression LNumber(QStringLiteral("^(\\d+):"), QRegularExpression::MultilineOption);
  for (const QString& LPage : LPages)
    for (auto LMatch = LNumber.globalMatch(LPage); LMatch.hasNext();)
      LNumbers.append(LMatch.next().captured(1).toInt());
  // The editor holds the empty line after the last line break too.
  ASSERT_EQ(LNumbers.size(), LLines + 1);
  // With offset 10 the first printed number is 11, and each following line is numbered one higher,
  // with no gap across pages.
  for (int i = 0; i < LNumbers.size(); ++i)
    ASSERT_EQ(LNumbers[i], i + 11);
}

TEST_F(ProbePrintTest, PageMacrosInRomanNumerals)
{
  const QStringList LPages = Print(FixturePath(QStringLiteral("editor-control/search/gpl-3.txt")),
                                   {QStringLiteral("--header"), QStringLiteral("<$PAGENUM$>"),
                                    QStringLiteral("--roman"), QStringLiteral("--pages"), QStringLiteral("1-3")});
  // --pages 1-3 limits the PDF to three pages, and --roman turns $PAGENUM$ in the header into I,
  // II and III.
  ASSERT_EQ(LPages.size(), 3);
  EXPECT_TRUE(RemoveWhiteSpace(LPages[0]).startsWith(QStringLiteral("<I>")));
  EXPECT_TRUE(RemoveWhiteSpace(LPages[1]).startsWith(QStringLiteral("<II>")));
  EXPECT_TRUE(RemoveWhiteSpace(LPages[2]).startsWith(QStringLiteral("<III>")));
}

TEST_F(ProbePrintTest, AnEmptyFilePrintsOnePageWithItsFooter)
{
  int LCount = 0;
  // WriteFile with empty content gives an empty file, which still prints one page whose only text
  // is the footer "p1".
  const QStringList LPages = Print(WriteFile(QStringLiteral("empty.txt"), {}),
                                   {QStringLiteral("--footer"), QStringLiteral("p$PAGENUM$")}, &LCount);
  EXPECT_EQ(LCount, 1);
  ASSERT_EQ(LPages.size(), 1);
  EXPECT_EQ(RemoveWhiteSpace(LPages[0]), QStringLiteral("p1"));
}

TEST_F(ProbePrintTest, CopiesComeCollated)
{
  const QStringList LPages = Print(FixturePath(QStringLiteral("editor-control/search/gpl-3.txt")),
                                   {QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--pages"),
                                    QStringLiteral("1-3"), QStringLiteral("--footer"), QStringLiteral("#$PAGENUM$#")});
  // Takes the number between # marks on each page. Two collated copies of pages 1 to 3 run 1, 2, 3
  // and then again, rather than repeating each page in a row.
  QStringList LOrder;
  for (const QString& LPage : LPages)
    LOrder.append(QRegularExpression(QStringLiteral("#(\\d+)#")).match(RemoveWhiteSpace(LPage)).captured(1));
  EXPECT_EQ(LOrder, QStringList({"1", "2", "3", "1", "2", "3"}));
}

TEST_F(ProbePrintTest, ALongLineWithoutBreaksPrintsWholeOnSeveralRows)
{
  QByteArray LLetters;
  // 3000 letters cycling from a to z, with no space or other break character.
  for (int i = 0; i < 3000; ++i)
    LLetters.append(char('a' + i % 26));
  // A break character only at the very end settles nothing either; one
  // after a long run of letters leaves that run to be cut as well.
  for (const QByteArray& LLine : {LLetters, LLetters.left(2999) + "-", LLetters.left(2000) + " " + LLetters.left(999)})
  {
    const QStringList LPages = Print(WriteFile(QStringLiteral("long.txt"), LLine + "\n"), {});
    // Each row is a run of text between white space in the extracted page. Joined, the rows must
    // give the line back, and more than 10 of them show that it wrapped.
    ASSERT_EQ(LPages.size(), 1);
    const QStringList LRows = LPages[0].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GT(LRows.size(), 10);
    EXPECT_EQ(LRows.join(QString()), RemoveWhiteSpace(QString::fromLatin1(LLine)));
    // Cut where the text area ends: no row longer than the first.
    for (const QString& LRow : LRows)
      EXPECT_LE(LRow.size(), LRows[0].size());
    // All rows except the last must be the same width only when there is no space. With the space
    // in the third line, the row that holds it may end early.
    if (!LLine.contains(' '))
    {
      for (qsizetype i = 1; i + 1 < LRows.size(); ++i)
        EXPECT_EQ(LRows[i].size(), LRows[0].size()) << i;
    }
  }
  // Without wrap the row is cut at the right edge.
  const QStringList LPages =
      Print(WriteFile(QStringLiteral("long.txt"), LLetters + "\n"), {QStringLiteral("--no-wrap")});
  ASSERT_EQ(LPages.size(), 1);
  const QStringList LRows = LPages[0].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  ASSERT_EQ(LRows.size(), 1);
  EXPECT_TRUE(QString::fromLatin1(LLetters).startsWith(LRows[0]));
  // The row kept must be a prefix of the line, longer than 20 and shorter than 200 letters, so it
  // is cut rather than wrapped or dropped.
  EXPECT_GT(LRows[0].size(), 20);
  EXPECT_LT(LRows[0].size(), 200);
}

TEST_F(ProbePrintTest, WrappedRowsEndAtBreakCharacters)
{
  QByteArray LLine;
  // Builds "word0 word1 word2 word3 word4,word5 ...": every fifth word ends in a comma with no
  // space after it, so the only break characters are spaces and commas.
  for (int i = 0; LLine.size() < 2000; ++i)
    LLine += QByteArray("word") + QByteArray::number(i) + (i % 5 == 4 ? "," : " ");
  const QStringList LPages = Print(WriteFile(QStringLiteral("words.txt"), LLine + "\n"), {});
  ASSERT_EQ(LPages.size(), 1);
  const QStringList LRows = LPages[0].split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
  ASSERT_GT(LRows.size(), 5);
  // A row that ends in neither a space nor a comma is accepted only when the next row starts with
  // "word", meaning the break fell just before a word.
  for (qsizetype i = 0; i + 1 < LRows.size(); ++i)
    EXPECT_TRUE(LRows[i].endsWith(QLatin1Char(' ')) || LRows[i].endsWith(QLatin1Char(',')) ||
                LRows[i + 1].startsWith(QStringLiteral("word")))
        << LRows[i].toStdString();
  EXPECT_EQ(RemoveWhiteSpace(LRows.join(QString())), RemoveWhiteSpace(QString::fromLatin1(LLine)));
}

TEST_F(ProbePrintTest, ASelectionPrintsItsPartsWhicheverWayItWasMade)
{
  const QString LFile = WriteFile(QStringLiteral("sel.txt"), "line one here\n"
                                                             "line two here\n"
                                                             "abcdefghijklm\n"
                                                             "nopqrstuvwxyz\n"
                                                             "0123456789ABC\n"
                                                             "last line\n");
  struct TCase
  {
    QString Select;
    bool Column;
    QString Expected;
  };
  const TCase LCases[] = {
      {"3:4-5:6", false, "defghijklmnopqrstuvwxyz01234"},
      {"5:6-3:4", false, "defghijklmnopqrstuvwxyz01234"},
      {"3:4-5:8", true, "defgqrst3456"},
      {"3:8-5:4", true, "defgqrst3456"},
  };
  for (const TCase& LCase : LCases)
  {
    QStringList LOptions{QStringLiteral("--select"), LCase.Select};
    if (LCase.Column)
      LOptions << QStringLiteral("--column");
    const QStringList LPages = Print(LFile, LOptions);
    ASSERT_EQ(LPages.size(), 1);
    EXPECT_EQ(RemoveWhiteSpace(LPages[0]), LCase.Expected) << LCase.Select.toStdString() << LCase.Column;
  }
}

TEST_F(ProbePrintTest, AnOutputThatCannotBeOpenedIsReported)
{
  // The folders do not exist inside the temporary directory, so the output cannot be opened. The
  // error must name the file, and no PDF may be left behind.
  const QString LPdf = Path(QStringLiteral("missing/folder/out.pdf"));
  const TRun LRun =
      RunProbe({QStringLiteral("print"), FixturePath(QStringLiteral("editor-control/search/gpl-3.txt")), LPdf});
  EXPECT_NE(LRun.ExitCode, 0);
  EXPECT_TRUE(LRun.Error.contains(QStringLiteral("out.pdf"))) << LRun.Error.toStdString();
  EXPECT_FALSE(QFile::exists(LPdf));
}

TEST_F(ProbePrintTest, PreviewSizesTheSheetForTheScreen)
{
  // At the reported 96 dpi, a 4960x7016 sheet at 600 dpi scales to 4960 × 96 / 600 = 793.6 and
  // 7016 × 96 / 600 = 1122.56, printed as 794 by 1123.
  const TRun LRun = RunProbe({QStringLiteral("preview"), FixturePath(QStringLiteral("editor-control/search/gpl-3.txt")),
                              QStringLiteral("--mode"), QStringLiteral("user"), QStringLiteral("--physical"),
                              QStringLiteral("4960x7016"), QStringLiteral("--dpi"), QStringLiteral("600")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(LLines.size(), 3);
  EXPECT_EQ(LLines[0], QStringLiteral("screen-dpi 96 96"));
  EXPECT_EQ(LLines[1], QStringLiteral("sheet 794 1123"));
  EXPECT_TRUE(LLines[2].startsWith(QStringLiteral("pages ")));
  EXPECT_GT(LLines[2].mid(6).toInt(), 1);
}

} // namespace

} // namespace ProbePrintTest

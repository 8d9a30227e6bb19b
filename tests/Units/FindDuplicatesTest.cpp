/*
 * Checks the duplicate-line finder against ReferenceReport, which is a plain rewrite of its rules
 * that matches two files line against line along diagonals. The inputs are system licence texts,
 * small files that each exercise one rule, and folder masks: decoding, case and blank folding,
 * hash collisions, and the two scans. The finder's report must equal the reference text exactly.
 * Later tests check the dialog's settings in the uni ini and memory use on two large files
 * measured through /usr/bin/time. The last test checks the probe program's output.
 */
#include "Scrivora.FindDuplicates.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.FindDuplicates.h"
#include "Scrivora.Hash.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"

#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FindDuplicatesTest
{
namespace
{

// The rules as written, with a matrix of both files: keys compared whole
// (never by hash alone), and the horizontal walk from column 1 when both
// walks are on.
QString ReferenceReport(const QStringList& AFiles, const TFindDuplicatesOptions& O)
{
  // Text holds the lines as loaded. Keys holds the comparison key at the same index, and an empty
  // key never matches anything.
  struct TRead
  {
    QStringList Text;
    QStringList Keys;
  };
  const auto LRead = [&O](const QString& AName)
  {
    TRead LFile;
    TVellocLines LLines;
    LLines.LoadFromFile(AName);
    for (int32_t I = 0; I < LLines.Count(); ++I)
    {
      const QString LLine = LLines.Get(I);
      QString LKey;
      // The minimum is measured on the whole line, blanks included. With 5, "no" gets no key, and
      // a line made only of spaces also ends with an empty key.
      if (LLine.size() >= O.MinimumCharacters)
        for (const QChar C : LLine)
          if (!C.isSpace())
            LKey += C;
      LFile.Text.append(LLine);
      // A non-empty key is the normalized text with "#" appended.
      LFile.Keys.append(LKey.isEmpty() ? QString() : NormalizeLine(LKey, O.IgnoreCase, O.IgnoreBlanks) + "#");
    }
    return LFile;
  };
  QString LReport;
  for (int I = 0; I + 1 < AFiles.size(); ++I)
    for (int J = I + 1; J < AFiles.size(); ++J)
    {
      const TRead A = LRead(AFiles[I]);
      const TRead B = LRead(AFiles[J]);
      const int a = int(A.Keys.size());
      const int b = int(B.Keys.size());
      // M(R, C) is true when line R of the first file and line C of the second file have equal,
      // non-empty keys.
      const auto M = [&](int R, int C) { return !A.Keys[R].isEmpty() && A.Keys[R] == B.Keys[C]; };
      QStringList LPair;
      // Records the two 1-based header lines, then the K lines taken from the first file, then an
      // empty entry that becomes a blank line.
      const auto LBlock = [&](int S1, int S2, int K)
      {
        LPair.append(QString("%1 (Line %2)").arg(AFiles[I]).arg(S1 + 1));
        LPair.append(QString("%1 (Line %2)").arg(AFiles[J]).arg(S2 + 1));
        for (int L = 0; L < K; ++L)
          LPair.append(A.Text[S1 + L]);
        LPair.append(QString());
      };
      // Walks each diagonal that starts at row D of the first file, with a length limited by both
      // files. For example, with a=5, b=3 and D=3, LM is min(3, 2) = 2.
      if (O.ScanVertically)
        for (int D = 0; D < a; ++D)
        {
          const int LM = std::min(b, a - D);
          int K = 0;
          for (int L = 0; L < LM; ++L)
            if (M(D + L, L))
              ++K;
            else
            {
              // A mismatch ends the current run. The run started K steps back, so for D=0 a run of
              // 3 that ends at L=3 started at row 0 and column 0.
              if (K >= O.MinimumBlockSize)
                LBlock(D + L - K, L - K, K);
              K = 0;
            }
          // Handles a run that reaches the end of its diagonal.
          if (K >= O.MinimumBlockSize)
            LBlock(D + LM - K, LM - K, K);
        }
      if (O.ScanHorizontally)
        for (int D = O.ScanVertically ? 1 : 0; D < b; ++D)
        {
          const int LM = std::min(a, b - D);
          int K = 0;
          for (int L = 0; L < LM; ++L)
            if (M(L, D + L))
              ++K;
            else
            {
              if (K >= O.MinimumBlockSize)
                LBlock(L - K, D + L - K, K);
              K = 0;
            }
          if (K >= O.MinimumBlockSize)
            LBlock(LM - K, D + LM - K, K);
        }
      if (!LPair.isEmpty())
        LReport += LPair.join('\n') + "\n\n";
    }
  return LReport;
}

QString Licence(const char* AName)
{
  return QString("/usr/share/common-licenses/") + AName;
}

void WriteFile(const QString& AName, const QByteArray& AText)
{
  QFile LFile(AName);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(AText);
}

} // namespace

TEST(FindDuplicates, TheLicencesGiveTheReportOfTheRulesAsWritten)
{
  // The test is skipped when the licence texts are not installed. Each row compares the finder
  // with the reference for the same files, and the three-file row is run once without the vertical
  // scan and once with it.
  if (!QFileInfo::exists(Licence("GFDL-1.3")) || !QFileInfo::exists(Licence("LGPL-3")))
    GTEST_SKIP() << "no common licences";
  struct TRow
  {
    QStringList Files;
    bool Vertical;
  };
  const TRow LRows[] = {{{Licence("GFDL-1.2"), Licence("GFDL-1.3")}, false},
                        {{Licence("GPL-2"), Licence("GPL-3"), Licence("LGPL-3")}, false},
                        {{Licence("GPL-2"), Licence("GPL-3"), Licence("LGPL-3")}, true}};
  for (const TRow& LRow : LRows)
  {
    TFindDuplicatesOptions LOptions;
    LOptions.ScanVertically = LRow.Vertical;
    const QString LReport = TFindDuplicates(LRow.Files, LOptions).Execute();
    EXPECT_FALSE(LReport.isEmpty());
    EXPECT_EQ(LReport, ReferenceReport(LRow.Files, LOptions)) << LRow.Files.join(' ').toStdString();
  }
}

TEST(FindDuplicates, AFileTwiceReportsItsDiagonalOnceAndAHashAloneIsNoMatch)
{
  QTemporaryDir LDir;
  WriteFile(LDir.filePath("a.txt"), "first line\nsecond line\nthird line\nno\nfourth line\n");
  WriteFile(LDir.filePath("c.txt"), "costarring\ncostarring\ncostarring\n");
  WriteFile(LDir.filePath("l.txt"), "liquid\nliquid\nliquid\n");
  // The two words hash alike, so the empty report on the next lines shows that keys are compared
  // whole.
  ASSERT_EQ(HashString("costarring"), HashString("liquid"));
  TFindDuplicatesOptions LBoth;
  LBoth.ScanVertically = true;
  LBoth.MinimumCharacters = 1;
  const QString A = LDir.filePath("a.txt");
  EXPECT_EQ(TFindDuplicates({A, A}, LBoth).Execute(),
            A + " (Line 1)\n" + A + " (Line 1)\nfirst line\nsecond line\nthird line\nno\nfourth line\n\n\n");
  LBoth.MinimumCharacters = 5;
  EXPECT_EQ(TFindDuplicates({A, A}, LBoth).Execute(),
            A + " (Line 1)\n" + A + " (Line 1)\nfirst line\nsecond line\nthird line\n\n\n");
  EXPECT_EQ(TFindDuplicates({LDir.filePath("c.txt"), LDir.filePath("l.txt")}, LBoth).Execute(), QString());
  // A single file makes no pair, so the report is empty.
  EXPECT_EQ(TFindDuplicates({A}, LBoth).Execute(), QString());
}

// Each file read in one piece splits and decodes into the lines a load of
// the line store gives: every break, a NUL, a SUB and the character that
// stands for it, a blank line, marks, UTF-16 and the code page.
TEST(FindDuplicates, TheLinesAreThoseOfALoadOfTheLineStore)
{
  const struct
  {
    const char* Name;
    QByteArray Bytes;
  } LCases[] = {
      {"every break", QByteArray("one\r\ntwo\rthree\n\nfour\rfour\r\nfour")},
      {"final CR", QByteArray("first\nsecond\r")},
      {"ASCII with a NUL", QByteArray("line\0one\nline two\n", 18)},
      {"ASCII with a SUB", QByteArray("sub\x1Aline\nplain line\n")},
      {"NUL, SUB and U+F81A", QByteArray("a\0b\x1A"
                                         "c\nx\xEF\xA0\x9Ay\n\x1A\n\n",
                                         15)},
      {"blanks", QByteArray("  one  two\n \t \nONE two\n\xC2\xA0one two\n")},
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF"
                                         "caf\xC3\xA9\nCAF\xC3\x89\r\n")},
      {"UTF-16LE with its mark", QByteArray("\xFF\xFE"
                                            "a\0\r\0\n\0b\0\0\0\n\0",
                                            14)},
      {"code page", QByteArray("caf\xE9 noir\r\nCAF\xC9 NOIR\r\n")},
  };
  QTemporaryDir LDir;
  const QString A = LDir.filePath("a.txt");
  // Each case is written to the same file, which is then compared with itself, with case folding
  // off and then on. The minimum block size and minimum characters are both 1, so any keyed line
  // gives a non-empty report.
  for (const auto& LCase : LCases)
  {
    WriteFile(A, LCase.Bytes);
    for (const bool LIgnoreCase : {false, true})
    {
      TFindDuplicatesOptions LOptions;
      LOptions.IgnoreCase = LIgnoreCase;
      LOptions.ScanVertically = true;
      LOptions.MinimumBlockSize = 1;
      LOptions.MinimumCharacters = 1;
      const QString LReport = TFindDuplicates({A, A}, LOptions).Execute();
      EXPECT_FALSE(LReport.isEmpty()) << LCase.Name;
      EXPECT_EQ(LReport, ReferenceReport({A, A}, LOptions)) << LCase.Name << " " << LIgnoreCase;
    }
  }
}

// A file of ASCII is held in 8 bits, one beyond it in 16: their lines still
// match, in either order.
TEST(FindDuplicates, AFileOfASCIIAndOneBeyondShareTheirLines)
{
  QTemporaryDir LDir;
  const QString A = LDir.filePath("a.txt");
  const QString B = LDir.filePath("b.txt");
  WriteFile(A, "Alpha line\nBeta line\n  gamma LINE\n");
  WriteFile(B, "caf\xC3\xA9\nalpha line\nBeta line\ngamma line\n");
  // Two " (Line " headers mean exactly one block. With case kept, only "Beta line" matches. With
  // case ignored, the three lines alpha, Beta and gamma match as one block of 3; the
  // space-stripped key makes "  gamma LINE" equal "gamma line".
  for (const bool LIgnoreCase : {false, true})
  {
    TFindDuplicatesOptions LOptions;
    LOptions.IgnoreCase = LIgnoreCase;
    LOptions.ScanVertically = true;
    LOptions.MinimumBlockSize = 1;
    for (const QStringList& LFiles : {QStringList{A, B}, QStringList{B, A}})
    {
      const QString LReport = TFindDuplicates(LFiles, LOptions).Execute();
      EXPECT_EQ(LReport.count(" (Line "), 2) << LReport.toStdString();
      EXPECT_EQ(LReport, ReferenceReport(LFiles, LOptions)) << LIgnoreCase;
    }
  }
}

// Keys follow the case and blank rules beyond ASCII. A block that starts
// later in the first file than in the second lies below the main diagonal:
// the horizontal scan alone never walks there, as the rules have it.
TEST(FindDuplicates, KeysFollowTheCaseRulesAndABlockLaterInTheFirstFileNeedsTheVerticalScan)
{
  QTemporaryDir LDir;
  const QString A = LDir.filePath("a.txt");
  const QString B = LDir.filePath("b.txt");
  // The matching lines are rows 1 to 3 of a.txt and rows 0 to 2 of b.txt, so the block lies below
  // the diagonal. The non-breaking space counts as a blank and is left out of the key.
  WriteFile(A, "x\n\xC3\x84PFEL und BIRNE\nZweite\xC2\xA0Zeile hier\nDRITTE ZEILE\ny\n");
  WriteFile(B, "\xC3\xA4pfel UND birne\nzweite zeile hier\nDritte Zeile\nz\n");
  struct TRow
  {
    bool IgnoreCase;
    bool Vertical;
    bool Found;
  } const LRows[] = {{true, false, false}, {true, true, true}, {false, true, false}};
  for (const TRow& LRow : LRows)
  {
    TFindDuplicatesOptions LOptions;
    LOptions.IgnoreCase = LRow.IgnoreCase;
    LOptions.ScanVertically = LRow.Vertical;
    const QString LReport = TFindDuplicates({A, B}, LOptions).Execute();
    EXPECT_EQ(LReport, ReferenceReport({A, B}, LOptions)) << LRow.IgnoreCase << LRow.Vertical;
    EXPECT_EQ(LReport.startsWith(A + " (Line 2)\n" + B + " (Line 1)\n"), LRow.Found) << LReport.toStdString();
  }
}

TEST(FindDuplicates, TheFolderMasksNameWholeExtensions)
{
  QTemporaryDir LDir;
  for (const char* LName : {"a.txt", "b.TXT", "c.md", "d.log"})
    WriteFile(LDir.filePath(LName), "shared line one\nshared line two\nshared line three\n");
  const auto LNames = [&](const QString& AMask)
  {
    QStringList LFiles = TFindDuplicates(LDir.path(), AMask, TFindDuplicatesOptions()).Filenames();
    for (QString& LFile : LFiles)
      LFile = QFileInfo(LFile).fileName();
    LFiles.sort();
    return LFiles;
  };
  EXPECT_EQ(LNames("*.txt;*.md"), (QStringList{"a.txt", "b.TXT", "c.md"}));
  // The space after the semicolon makes the second mask miss c.md. The first mask, *.txt, also
  // takes b.TXT.
  EXPECT_EQ(LNames("*.txt; *.md"), (QStringList{"a.txt", "b.TXT"}));
  const QString LReport = TFindDuplicates(LDir.path(), "*.txt;*.md", TFindDuplicatesOptions()).Execute();
  EXPECT_EQ(LReport.count(" (Line 1)\n"), 6);
  EXPECT_FALSE(LReport.contains("d.log"));
}

} // namespace FindDuplicatesTest

namespace FindDuplicatesTest
{

TEST(FindDuplicatesDialog, TheFormStateWithoutSettingsAndTheUniIniWithThem)
{
  const TAppParams LSaved = AppParams;
  const auto LRestore = [&LSaved]
  {
    ReleaseFindDuplicatesDialog();
    AppParams = LSaved;
    OptionsContainer().NoIni();
  };
  QTemporaryDir LFolder;
  AppParams.UseIni = false;
  // Without an ini file the dialog shows its built-in state: all open files is selected, every
  // check is off, the minimum characters is 5 and the block size is 3.
  TFindDuplicatesDialog* LDialog = FindDuplicatesDialog();
  EXPECT_TRUE(LDialog->RadioButtonSearchAllOpenFiles->isChecked());
  EXPECT_FALSE(LDialog->IgnoreCase() || LDialog->IgnoreBlanks() || LDialog->ScanHorizontally() ||
               LDialog->ScanVertically());
  EXPECT_EQ(LDialog->SpinEditMinimumCharacters->value(), 5);
  EXPECT_EQ(LDialog->SpinEditMinimumBlockSize->value(), 3);
  EXPECT_FALSE(LDialog->ComboBoxDirectories->isEnabled());
  ReleaseFindDuplicatesDialog();

  AppParams.UseIni = true;
  AppParams.IniPath = LFolder.path();
  AppParams.ApplicationIniFilename = LFolder.filePath("scrivora");
  {
    // A stored block size of 0 comes back as 1, and SearchMode 1 selects the directories option.
    // After OK, the section named DuplicateCheckerOptions is gone from the file.
    TIniFile LIni(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
    LIni.WriteInteger("FindDuplicatesOptions", "MinimumBlockSize", 0);
    LIni.WriteInteger("FindDuplicatesOptions", "SearchMode", 1);
    LIni.WriteString("DuplicateCheckerOptions", "SearchMode", "0");
    LIni.UpdateFile();
  }
  LDialog = FindDuplicatesDialog();
  EXPECT_EQ(LDialog->SpinEditMinimumBlockSize->value(), 1);
  EXPECT_TRUE(LDialog->RadioButtonSearchInDirectories->isChecked());
  EXPECT_TRUE(LDialog->IgnoreCase() && LDialog->IgnoreBlanks() && LDialog->ScanHorizontally());
  EXPECT_EQ(LDialog->FileTypeText(), "*.*");
  LDialog->ButtonOK->click();
  QFile LFile(GetAppFilename(TAppFileType::aftUniIni));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The first two bytes, the UTF-16LE mark, are skipped before the text is decoded.
  const QString LText = QStringDecoder(QStringConverter::Utf16LE).decode(LFile.readAll().mid(2));
  EXPECT_FALSE(LText.contains("DuplicateChecker"));
  const qsizetype LAt = LText.indexOf("[FindDuplicatesOptions]");
  ASSERT_GE(LAt, 0);
  QStringList LKeys;
  // Collects the key names of the section, in order, up to the first blank line or the next
  // section header.
  for (const QString& LLine : LText.mid(LAt).split("\r\n").mid(1))
  {
    if (LLine.isEmpty() || LLine.startsWith('['))
      break;
    LKeys.append(LLine.section('=', 0, 0));
  }
  EXPECT_EQ(LKeys, (QStringList{"SearchMode", "IgnoreCase", "IgnoreBlanks", "IncludeSubDirectories", "ScanHorizontally",
                                "ScanVertically", "MinimumBlockSize", "MinimumCharacters", "FileMask", "Directory"}));
  LRestore();
}

// Two 60,000-line files: memory follows the matches, not the product of the lines.
TEST(FindDuplicates, TwoLargeFilesNeedLittleMemory)
{
  // In each file, lines whose number mod 100 is below 3 are shared and sit at the same index in
  // both files, so each file has 1800 shared lines. The shared lines form 600 blocks of 3 on the
  // main diagonal, each with two headers. Every other line carries its file's name and never
  // matches.
  if (!QFileInfo::exists("/usr/bin/time"))
    GTEST_SKIP() << "no /usr/bin/time";
  QTemporaryDir LDir;
  for (const char* LName : {"one.txt", "two.txt"})
  {
    QByteArray LText;
    for (int LLine = 0; LLine < 60000; ++LLine)
      LText += LLine % 100 < 3 ? "shared line " + QByteArray::number(LLine) + "\n"
                               : QByteArray(LName) + " own line " + QByteArray::number(LLine) + "\n";
    WriteFile(LDir.filePath(LName), LText);
  }
  QProcess LRun;
  LRun.start("/usr/bin/time", {"-f", "rss %M", ProbePath(), "find-duplicates", LDir.filePath("one.txt"),
                               LDir.filePath("two.txt"), "--horizontal", "--vertical"});
  ASSERT_TRUE(LRun.waitForFinished(120000));
  const QString LError = QString::fromUtf8(LRun.readAllStandardError());
  const qsizetype LAt = LError.lastIndexOf("rss ");
  ASSERT_GE(LAt, 0) << LError.toStdString();
  // The rss value is in kilobytes, so the limit is 300 MB.
  EXPECT_LT(LError.mid(LAt + 4).trimmed().toLongLong(), 300 * 1024);
  EXPECT_EQ(QString::fromUtf8(LRun.readAllStandardOutput()).count(" (Line "), 2 * 600);
}

} // namespace FindDuplicatesTest

namespace FindDuplicatesTest
{

// The probe prints the report as it comes, and drives the dialog.
TEST(FindDuplicatesProbe, TheReportAndTheDialogFromOutside)
{
  QTemporaryDir LDir;
  const QString A = LDir.filePath("a.txt");
  const QString B = LDir.filePath("b.txt");
  WriteFile(A, "alpha line\nbeta line\ngamma line\nshort\n");
  WriteFile(B, "zzz other\nALPHA line\nbeta  line\ngamma line\n");
  // Rows 0 to 2 of a.txt match rows 1 to 3 of b.txt once case and blanks are ignored, which puts
  // the block one column off the diagonal, where the horizontal scan finds it. "short" matches
  // nothing in b.txt.
  const TProbeRun LRun = RunProbeProgram({"find-duplicates", A, B, "--horizontal", "--ignore-case", "--ignore-blanks"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_EQ(QString::fromUtf8(LRun.Out), A + " (Line 1)\n" + B + " (Line 2)\nalpha line\nbeta line\ngamma line\n\n\n");
  const TProbeRun LDialog =
      RunProbeProgram({"find-duplicates-dialog", "get", "state", "set:CheckBoxScanVertically=1", "state"});
  ASSERT_EQ(LDialog.ExitCode, 0) << LDialog.Error.constData();
  ASSERT_EQ(LDialog.Lines().size(), 2);
  // The first state shows only the all-open-files option checked. After the set, the vertical-scan
  // box appears in the second state.
  EXPECT_TRUE(LDialog.Lines()[0].contains("\"checked\":[\"RadioButtonSearchAllOpenFiles\"]"));
  EXPECT_TRUE(LDialog.Lines()[1].contains("CheckBoxScanVertically"));
}

} // namespace FindDuplicatesTest

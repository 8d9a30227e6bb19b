// Printing, print preview and HTML export of the active document: printed to
// PDF by the probe and read back, and the export in this process.

#include "EditorTabsFixture.h"
#include "FileDialog.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace EditorPrintTest
{

// SetUp copies this system file into each test's home, so all probe tests need it to exist.
const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");

class EditorPrintProbe : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    // QFile::copy fails if the source is missing, and the test then stops here.
    ASSERT_TRUE(QFile::copy(CLicence, Path(QStringLiteral("GPL-3"))));
  }

  QString Path(const QString& AName) const { return FHome.filePath(AName); }

  // An options file of KEY=VALUE lines in the section "Options".
  QStringList Options(const QStringList& ALines) const
  {
    if (ALines.isEmpty())
      return {};
    QFile LFile(Path(QStringLiteral("options.ini")));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(("[Options]\r\n" + ALines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    return {QStringLiteral("--options"), QStringLiteral("options.ini")};
  }

  // Home and working folder are the temporary folder, with a 60000 ms timeout.
  TTabsRun Run(const QStringList& AArguments) const { return RunProbeTabs(AArguments, FHome.path(), 60000); }

  // The printed page count the run reported; -1 without one.
  static int PrintedPages(const TTabsRun& ARun)
  {
    // Takes the first line starting with "pages ", whose number starts after those six characters.
    for (const QString& LLine : ARun.Lines)
      if (LLine.startsWith(QLatin1String("pages ")))
        return LLine.mid(6).toInt();
    return -1;
  }

  // The text of each page of a PDF of the working folder.
  QStringList PageTexts(const QString& AName) const
  {
    // The "pdf-text" probe prints each page's text, ending each page with a form feed. The empty
    // piece after the last one is dropped, so the list holds one item per page.
    const TProbeRun LRun = RunProbeProgram({QStringLiteral("pdf-text"), Path(AName)});
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    QStringList LPages = QString::fromUtf8(LRun.Out).split(u'\f');
    if (!LPages.isEmpty() && LPages.last().trimmed().isEmpty())
      LPages.removeLast();
    return LPages;
  }

  // The names of the fonts the PDF embeds.
  QStringList FontNames(const QString& AName) const
  {
    QFile LFile(Path(AName));
    EXPECT_TRUE(LFile.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so binary streams cannot break the decoding.
    const QString LBytes = QString::fromLatin1(LFile.readAll());
    QStringList LNames;
    // Skips an optional six-capital prefix ending in "+" before the font name, then keeps each
    // name once in order of first sight.
    static const QRegularExpression LBaseFont(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([A-Za-z0-9-]+)"));
    for (auto LMatch = LBaseFont.globalMatch(LBytes); LMatch.hasNext();)
    {
      const QString LName = LMatch.next().captured(1);
      if (!LNames.contains(LName))
        LNames.append(LName);
    }
    return LNames;
  }

  QTemporaryDir FHome;
};

TEST_F(EditorPrintProbe, WithTheDefaultsEveryPageHasTheFileNameItsNumberPrintedByAndTheDate)
{
  const TTabsRun LRun = Run({"create:GPL-3", "print:out.pdf"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  const QStringList LPages = PageTexts(QStringLiteral("out.pdf"));
  ASSERT_GT(LPages.size(), 3);
  EXPECT_EQ(PrintedPages(LRun), LPages.size());
  // The date is expected in the current locale's short format.
  const QString LToday = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  for (qsizetype LPage = 0; LPage < LPages.size(); ++LPage)
  {
    const QString& LText = LPages[LPage];
    // The header is the first non-blank line of the page's text.
    const QString LHeader = LText.trimmed().section(u'\n', 0, 0).trimmed();
    // The header: the file name left, the page right.
    EXPECT_EQ(LHeader, QStringLiteral("%1 Page: %2 of %3").arg(Path("GPL-3")).arg(LPage + 1).arg(LPages.size()))
        << LPage;
    EXPECT_TRUE(LText.contains(QStringLiteral("Printed by Scrivora"))) << LPage;
    EXPECT_TRUE(LText.contains(LToday)) << LPage;
  }
  EXPECT_TRUE(LPages[0].contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
}

TEST_F(EditorPrintProbe, PlacesAndPageNumberFormsFollowTheOptions)
{
  struct TCase
  {
    QStringList Options;
    // The header of page k (from 1) of n; the footer's items printed or not.
    std::function<QString(const QString& AFile, int AK, int AN)> Header;
    bool PrintedBy;
  };
  // Thirteen numerals, so the case with Roman numbers needs at most 13 pages, as the ASSERT_LE
  // below requires.
  const QString LRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII"};
  // For each options set, the expected header of page K of N, and whether "Printed by" appears.
  // The option values are used as they stand.
  const TCase LCases[] = {
      {{"PrintPageNumber=4"}, [](const QString& F, int, int) { return F; }, true},
      {{"PrintShowOnlyPageNumber=True", "PrintUseRomanNumbers=True", "PrintPrintedBy=4"},
       [&LRoman](const QString& F, int K, int) { return F + u' ' + LRoman[K - 1]; },
       false},
      {{"PrintFilename=0", "PrintPrintedBy=2"},
       [](const QString&, int K, int N) { return QStringLiteral("Printed by Scrivora Page: %1 of %2").arg(K).arg(N); },
       true},
  };
  for (const TCase& LCase : LCases)
  {
    const TTabsRun LRun = Run(Options(LCase.Options) + QStringList{"create:GPL-3", "print:out.pdf"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    const QStringList LPages = PageTexts(QStringLiteral("out.pdf"));
    ASSERT_GT(LPages.size(), 3);
    ASSERT_LE(LPages.size(), 13);
    for (qsizetype LPage = 0; LPage < LPages.size(); ++LPage)
    {
      const QString LHeader = LPages[LPage].trimmed().section(u'\n', 0, 0).trimmed();
      EXPECT_EQ(LHeader, LCase.Header(Path("GPL-3"), int(LPage + 1), int(LPages.size())))
          << LCase.Options.join(u' ').toStdString() << " page " << LPage + 1;
      EXPECT_EQ(LPages[LPage].contains(QStringLiteral("Printed by")), LCase.PrintedBy)
          << LCase.Options.join(u' ').toStdString();
      // "Page:" must appear unless PrintPageNumber=4 or PrintShowOnlyPageNumber=True is among the
      // options.
      EXPECT_EQ(LPages[LPage].contains(QStringLiteral("Page:")),
                !LCase.Options.contains("PrintPageNumber=4") &&
                    !LCase.Options.contains("PrintShowOnlyPageNumber=True"));
    }
  }
}

TEST_F(EditorPrintProbe, AnUntitledModifiedTabPrintsItsCaptionWithoutTheMark)
{
  const TTabsRun LRun = Run({"new", "type:Some words", "state", "print:out.pdf"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1);
  // The state shows the caption with "~" as the modified mark, which the printed header must leave
  // out.
  ASSERT_EQ(LRun.States[0]["activeCaption"].toString(), QStringLiteral("Untitled1~"));
  const QStringList LPages = PageTexts(QStringLiteral("out.pdf"));
  ASSERT_EQ(LPages.size(), 1);
  EXPECT_EQ(LPages[0].trimmed().section(u'\n', 0, 0).trimmed(), QStringLiteral("Untitled1 Page: 1 of 1"));
  EXPECT_TRUE(LPages[0].contains(QStringLiteral("Some words")));
  EXPECT_FALSE(LPages[0].contains(u'~'));
}

TEST_F(EditorPrintProbe, WithoutTheEditorFontThePrintFontIsTheOnlyOne)
{
  // Each pair is a family name for the options and the name it is embedded under in the PDF.
  const std::pair<const char*, const char*> LFonts[] = {{"DejaVu Sans Mono", "DejaVuSansMono"},
                                                        {"Liberation Mono", "LiberationMono"}};
  for (const auto& [LFont, LEmbedded] : LFonts)
  {
    const TTabsRun LRun =
        Run(Options({"PrintUseEditorFont=False", QStringLiteral("PrintFontName=%1").arg(QLatin1String(LFont))}) +
            QStringList{"create:GPL-3", "print:out.pdf"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    // The embedded font list must hold only the print font, with no font from the editor.
    EXPECT_EQ(FontNames(QStringLiteral("out.pdf")), QStringList{QLatin1String(LEmbedded)}) << LFont;
  }
}

TEST_F(EditorPrintProbe, ThePreviewNeedsAPrinterAndShowsThePrintedPages)
{
  const TTabsRun LNone = Run({"--printers", "none", "create:GPL-3", "cmd:PrintPreview"});
  ASSERT_EQ(LNone.ExitCode, 0) << LNone.StandardError.constData();
  // With no printer, the preview reports this one error and opens no dialog.
  EXPECT_EQ(LNone.Errors, QStringList{"There is no default printer currently selected."});
  EXPECT_TRUE(LNone.Asked.isEmpty()) << LNone.Asked.join(u'\n').toStdString();

  // With a PDF printer, the two previews are answered cancel and then ok. Both must be asked with
  // the page count that the print step in between reported.
  const TTabsRun LPdf = Run({"--printers", "pdf", "--answers", "cancel,ok", "create:GPL-3", "cmd:PrintPreview",
                             "print:out.pdf", "cmd:PrintPreview"});
  ASSERT_EQ(LPdf.ExitCode, 0) << LPdf.StandardError.constData();
  EXPECT_TRUE(LPdf.Errors.isEmpty()) << LPdf.Errors.join(u'\n').toStdString();
  const QString LAsk = QStringLiteral("preview %1").arg(PrintedPages(LPdf));
  EXPECT_EQ(LPdf.Asked, (QStringList{LAsk, LAsk}));

  // Nothing to preview without a document.
  const TTabsRun LEmpty = Run({"--printers", "none", "cmd:PrintPreview"});
  ASSERT_EQ(LEmpty.ExitCode, 0) << LEmpty.StandardError.constData();
  // With no document open, the preview neither errors nor asks.
  EXPECT_TRUE(LEmpty.Errors.isEmpty() && LEmpty.Asked.isEmpty());
}

TEST_F(EditorPrintProbe, TheExportAsksOnlyWithoutANameAndACancelWritesNothing)
{
  const TTabsRun LCancel = Run({"--answers", "cancel", "create:GPL-3", "cmd:HTMLExport"});
  ASSERT_EQ(LCancel.ExitCode, 0) << LCancel.StandardError.constData();
  EXPECT_EQ(LCancel.Asked.size(), 1);
  EXPECT_TRUE(LCancel.Asked.value(0).startsWith(QLatin1String("savedialog"))) << LCancel.Asked.value(0).toStdString();
  // After the cancel, the only file left is the copied licence.
  EXPECT_EQ(QDir(FHome.path()).entryList(QDir::Files), (QStringList{"GPL-3"}));

  // "file:chosen.html" answers the save dialog with that name.
  const TTabsRun LChosen = Run({"--answers", "file:chosen.html", "create:GPL-3", "cmd:HTMLExport"});
  ASSERT_EQ(LChosen.ExitCode, 0) << LChosen.StandardError.constData();
  EXPECT_TRUE(QFile::exists(Path("chosen.html")));

  const TTabsRun LNamed = Run({"create:GPL-3", "cmd:HTMLExport:named.html"});
  ASSERT_EQ(LNamed.ExitCode, 0) << LNamed.StandardError.constData();
  EXPECT_TRUE(LNamed.Asked.isEmpty());
  QFile LFile(Path("named.html"));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The export writes the spaces between words as &nbsp;.
  EXPECT_TRUE(LFile.readAll().contains("GNU&nbsp;GENERAL&nbsp;PUBLIC&nbsp;LICENSE"));
}

class EditorPrintExport : public TEditorTabsFixture
{
protected:
  void TearDown() override
  {
    // Resets the save dialog runner so the lambda of a test, which refers to its locals, does not
    // outlive it.
    SetSaveDialogRunner({});
    TEditorTabsFixture::TearDown();
  }
};

TEST_F(EditorPrintExport, TheSaveDialogAsksForAnHTMLFileWithoutAFolder)
{
  FEditor->Open(Write(QStringLiteral("a.txt"), "one\ntwo\n"), true);
  TSaveDialogRequest LAsked;
  int LCalls = 0;
  // Records the request and how often it was made, and answers with out.html in the fixture's
  // folder.
  SetSaveDialogRunner(
      [&](const TSaveDialogRequest& ARequest)
      {
        LAsked = ARequest;
        ++LCalls;
        return FFolder.filePath(QStringLiteral("out.html"));
      });
  FEditor->HTMLExport(QString());
  EXPECT_EQ(LCalls, 1);
  EXPECT_EQ(LAsked.Title, QStringLiteral("Save As"));
  EXPECT_EQ(LAsked.Filter, QStringLiteral("HTML files (*.html *.htm)"));
  EXPECT_EQ(LAsked.DefaultExt, QStringLiteral("html"));
  // No starting folder and no file name are given to the dialog.
  EXPECT_TRUE(LAsked.InitialDir.isEmpty());
  EXPECT_TRUE(LAsked.Filename.isEmpty());
  const QByteArray LHtml = Read(FFolder.filePath(QStringLiteral("out.html")));
  EXPECT_TRUE(LHtml.contains("one") && LHtml.contains("two")) << LHtml.constData();
}

TEST_F(EditorPrintExport, AFailedWriteRaisesAndLeavesNoFile)
{
  FEditor->Open(Write(QStringLiteral("a.txt"), "one\n"), true);
  // The folder "missing" is never created, so the write must fail.
  const QString LTarget = FFolder.filePath(QStringLiteral("missing/out.html"));
  EXPECT_ANY_THROW(FEditor->HTMLExport(LTarget));
  EXPECT_FALSE(QFile::exists(LTarget));
  // Only files are listed: the source a.txt remains and nothing else was written.
  EXPECT_EQ(QDir(FFolder.path()).entryList(QDir::Files), (QStringList{"a.txt"}));
}

} // namespace EditorPrintTest

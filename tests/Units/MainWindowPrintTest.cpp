// File, Print of the main window: the image page's geometry in this process,
// and text, image and PDF tabs printed to PDF files by the probe's window.

#include "HexEditor.Editor.h"
#include "MainFormHome.h"
#include "MyControl.FileControl.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Print.h"
#include "Scrivora.Main.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QApplication>
#include <QClipboard>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace MainWindowPrintTest
{

const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");

TEST(MainWindowPrint, TheImageFillsTheWidthOrTheHeightOfThePage)
{
  const struct
  {
    QSize Bitmap;
    QSize Page;
    QRect Expected;
  } LCases[] = {
      {{400, 100}, {2000, 3000}, {0, 0, 2000, 500}},
      {{100, 400}, {2000, 3000}, {0, 0, 750, 3000}},
      {{2000, 3000}, {2000, 3000}, {0, 0, 2000, 3000}},
      // Height 0 counts as 1 in both divisions.
      {{400, 0}, {2000, 3000}, {0, 0, 2000, 0}},
      {{0, 0}, {2000, 3000}, {0, 0, 0, 3000}},
      // A page of height 0 counts as 1 high.
      {{400, 100}, {2000, 0}, {0, 0, 4, 1}},
  };
  for (const auto& LCase : LCases)
    EXPECT_EQ(ImagePrintRect(LCase.Bitmap, LCase.Page), LCase.Expected)
        << LCase.Bitmap.width() << "x" << LCase.Bitmap.height() << " on " << LCase.Page.width() << "x"
        << LCase.Page.height();
}

// The PDF written for one image page: its size, and the image's placement as
// the page's drawing operators give it.
QByteArray PrintImageToPdf(const QImage& AImage, const QString& AFile)
{
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  LPrinter.setOutputFileName(AFile);
  PrintImage(LPrinter, AImage);
  QFile LFile(AFile);
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << AFile.toStdString();
  return LFile.readAll();
}

TEST(MainWindowPrint, AnImageOfHeightZeroEndsItsPage)
{
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  const QByteArray LPdf = PrintImageToPdf(QImage(), LDir.filePath("empty.pdf"));
  EXPECT_TRUE(LPdf.startsWith("%PDF")) << LPdf.left(20).constData();
  EXPECT_TRUE(LPdf.trimmed().endsWith("%%EOF"));
  EXPECT_EQ(LPdf.count("/Type /Page") - LPdf.count("/Type /Pages"), 1);
}

TEST(MainWindowPrint, APngKeepsItsProportionsOnThePage)
{
  QString LPng;
  for (QDirIterator LIt(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
       LIt.hasNext();)
  {
    const QString LName = LIt.next();
    const QImage LImage(LName);
    if (!LImage.isNull() && LImage.width() != LImage.height())
    {
      LPng = LName;
      break;
    }
  }
  if (LPng.isEmpty())
    GTEST_SKIP() << "no PNG under /usr/share/doc that is not square";
  const QImage LImage(LPng);
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  const QByteArray LPdf = PrintImageToPdf(LImage, LDir.filePath("image.pdf"));
  ASSERT_TRUE(LPdf.trimmed().endsWith("%%EOF"));
  // The page's image is drawn through a matrix "a 0 0 d e f cm": its width
  // and height on the page, in points.
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  const QRect LPage = LPrinter.pageLayout().paintRectPixels(LPrinter.resolution());
  const QRect LRect = ImagePrintRect(LImage.size(), LPage.size());
  EXPECT_TRUE(LRect.width() == LPage.width() || LRect.height() == LPage.height()) << LPng.toStdString();
  EXPECT_NEAR(double(LRect.width()) / LRect.height(), double(LImage.width()) / LImage.height(),
              2.0 / std::min(LRect.width(), LRect.height()))
      << LPng.toStdString();
  // The image in the file has the bitmap's own size.
  EXPECT_TRUE(LPdf.contains(QStringLiteral("/Width %1").arg(LImage.width()).toLatin1())) << LPng.toStdString();
  EXPECT_TRUE(LPdf.contains(QStringLiteral("/Height %1").arg(LImage.height()).toLatin1())) << LPng.toStdString();
}

class MainWindowPrintProbe : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    ASSERT_TRUE(QFile::copy(CLicence, Path("GPL-3")));
    // Header and footer items off, so the pages hold the text alone.
    ASSERT_TRUE(QDir(FHome.path()).mkpath("config/probe"));
    QFile LIni(Path("config/probe/probe.ini"));
    ASSERT_TRUE(LIni.open(QIODevice::WriteOnly));
    LIni.write("[Options]\r\nPrintDateTime=4\r\nPrintFilename=4\r\nPrintPageNumber=4\r\nPrintPrintedBy=4\r\n"
               "PrintShowHeaderLine=False\r\nPrintShowFooterLine=False\r\n");
  }

  QString Path(const QString& AName) const { return FHome.filePath(AName); }

  TProbeRun Run(const QStringList& APrints, const QStringList& ASteps) const
  {
    QStringList LArguments{"main-window", "--arg", "-mi"};
    for (const QString& LPrint : APrints)
      LArguments << "--print" << LPrint;
    TProbeOptions LOptions;
    LOptions.Home = FHome.path();
    LOptions.WorkingDirectory = FHome.path();
    LOptions.TimeoutMilliseconds = 120000;
    return RunProbeProgram(LArguments + ASteps, LOptions);
  }

  // The text of each page of a PDF of the working folder.
  QStringList PageTexts(const QString& AName) const
  {
    const TProbeRun LRun = RunProbeProgram({"pdf-text", Path(AName)});
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    QStringList LPages = QString::fromUtf8(LRun.Out).split(u'\f');
    if (!LPages.isEmpty() && LPages.last().trimmed().isEmpty())
      LPages.removeLast();
    return LPages;
  }

  static QString Bare(const QString& AText)
  {
    static const QRegularExpression LSpace(QStringLiteral("\\s+"));
    return QString(AText).remove(LSpace);
  }

  QTemporaryDir FHome;
};

TEST_F(MainWindowPrintProbe, TheTextPrintsWholeByPagesAndBySelection)
{
  const TProbeRun LRun = Run({"all.pdf", "part.pdf:2-3", "lines.pdf:selection"},
                             {"open:GPL-3", "rc:Print", "rc:Print", "select:10:1-12:1", "rc:Print"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_EQ(LRun.Lines().filter(QStringLiteral("ask print")).size(), 3) << LRun.Out.constData();

  QFile LFile(CLicence);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QStringList LFileLines = QString::fromUtf8(LFile.readAll()).split(u'\n');
  const QStringList LAll = PageTexts("all.pdf");
  ASSERT_GT(LAll.size(), 3);
  EXPECT_EQ(Bare(LAll.join(QString())), Bare(LFileLines.join(QString())));

  const QStringList LPart = PageTexts("part.pdf");
  ASSERT_EQ(LPart.size(), 2);
  EXPECT_EQ(Bare(LPart[0]), Bare(LAll[1]));
  EXPECT_EQ(Bare(LPart[1]), Bare(LAll[2]));

  // Lines 10 to 12 from the start of 10 to the start of 12: 10 and 11.
  const QStringList LLines = PageTexts("lines.pdf");
  ASSERT_EQ(LLines.size(), 1);
  EXPECT_EQ(Bare(LLines[0]), Bare(LFileLines.mid(9, 2).join(QString())));
}

TEST_F(MainWindowPrintProbe, ImageAndPDFTabsPrintAndAFolderThatIsNotThereIsReported)
{
  QImage LImage(40, 10, QImage::Format_RGB32);
  LImage.fill(Qt::darkGreen);
  ASSERT_TRUE(LImage.save(Path("wide.png")));
  ASSERT_EQ(RunProbeProgram({"pdf-make", Path("two.pdf"), "one", "two"}).ExitCode, 0);

  const TProbeRun LRun = Run({"image.pdf", "copy.pdf", "missing/text.pdf"},
                             {"open:wide.png", "rc:Print", "open:two.pdf", "rc:Print", "open:GPL-3", "rc:Print"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_EQ(PageTexts("image.pdf").size(), 1);
  // The PDF view prints its pages as pictures.
  EXPECT_EQ(PageTexts("copy.pdf").size(), 2);
  EXPECT_TRUE(LRun.Lines().contains(
      QStringLiteral("error Cannot open \"%1\": No such file or directory").arg(Path("missing/text.pdf"))))
      << LRun.Out.constData();
  EXPECT_FALSE(QFile::exists(Path("missing")));
}

TEST_F(MainWindowPrintProbe, ACancelledDialogPrintsNothing)
{
  const TProbeRun LRun = Run({}, {"open:GPL-3", "rc:Print"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_TRUE(LRun.Lines().contains("ask print cancel")) << LRun.Out.constData();
  EXPECT_EQ(QDir(FHome.path()).entryList({"*.pdf"}).size(), 0);
}

// Copy, cut and paste go where the focus is: the directory panel's name
// editor, the hex view, else the text.
TEST(MainWindowClipboard, TheCommandsReachTheFocusedPart)
{
  using enum TEditorCommand;
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\n");
  const QString LRoot = LHome.Work() + u'/';
  TMainForm LForm({"-mi"});
  LForm.show();
  TEditor* LEditor = LForm.ActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->Open(LHome.File("abc.txt", "abc"));
  TVelloc* LText = LEditor->GetActiveEditor();
  ASSERT_NE(LText, nullptr);
  QClipboard* LClipboard = QGuiApplication::clipboard();

  // The text: copy with line numbers as the editor makes it.
  LForm.ProcessCommand(ecSelectAll);
  LClipboard->setText(QStringLiteral("before"));
  LForm.ProcessCommand(ecCopy, 0);
  EXPECT_EQ(LClipboard->text(), QStringLiteral("abc"));

  // The hex view: its bytes, also for copy with line numbers.
  LForm.ProcessCommand(ecToggleHexEditor);
  THexEditor* LHex = LEditor->GetActiveHexEditor();
  ASSERT_NE(LHex, nullptr);
  LHex->SelectAll();
  LClipboard->setText(QStringLiteral("before"));
  LForm.ProcessCommand(ecCopyWithLineNumbers, 1);
  EXPECT_EQ(LClipboard->text().remove(u' ').toUpper(), QStringLiteral("616263"));
  LForm.ProcessCommand(ecToggleHexEditor);
  ASSERT_EQ(LEditor->GetActiveHexEditor(), nullptr);

  // The directory panel while it edits a name, though a document is active.
  TDirectory* LDirectory = LForm.Directory();
  ASSERT_NE(LDirectory, nullptr);
  LDirectory->OpenDirectory(QStringLiteral("W"), LRoot, LRoot, 1, false, 0, QStringLiteral("*.*"));
  LDirectory->NewFolder();
  ASSERT_TRUE(LDirectory->Focused());
  LClipboard->setText(QStringLiteral("before"));
  LForm.ProcessCommand(ecCopy, 0);
  EXPECT_EQ(LClipboard->text(), QStringLiteral("New folder"));
  LClipboard->setText(QStringLiteral("XYZ"));
  LForm.ProcessCommand(ecPaste);
  EXPECT_EQ(LText->Text(), QStringLiteral("abc"));
  LDirectory->CancelEdit();
}

} // namespace MainWindowPrintTest

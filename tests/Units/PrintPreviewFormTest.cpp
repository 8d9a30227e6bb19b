// The print preview window: through the probe, which shows it offscreen over
// a print of a file and drives it step by step, and in this process for the
// hints, the track bar's place and the print dialog behind Ctrl+P.

#include "TestSupport.h"

#include "ButtonBar.Control.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Form.Print.Preview.h"
#include "Velloc.Print.Preview.h"
#include "Velloc.Print.h"
#include "Velloc.h"

#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace PrintPreviewFormTest
{

// A multi-page text file from the system. Every probe test below prints it.
const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");

// What one run of "probe print-preview" printed.
struct TPreviewRun
{
  // Stays -1 only if the run result never sets it.
  int ExitCode = -1;
  // One object per "state" command, in command order.
  QList<QJsonObject> States;
  // Text after the "error " prefix, one entry per error line.
  QStringList Errors;
  QString StandardError;
};

// Each test gets its own temporary folder. The probe uses it as home, and the PDFs and settings
// are written there.
class PrintPreviewProbe : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

  QString Path(const QString& AName) const { return FHome.filePath(AName); }

  TPreviewRun Run(const QString& AFile, const QStringList& AArguments) const
  {
    const TProbeRun LRun =
        RunProbeProgram(QStringList{QStringLiteral("print-preview"), AFile} + AArguments, FHome.path());
    TPreviewRun LResult;
    LResult.ExitCode = LRun.ExitCode;
    LResult.StandardError = QString::fromUtf8(LRun.Error);
    for (const QString& LLine : LRun.Lines())
      if (LLine.startsWith(u'{'))
        LResult.States.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
      else if (LLine.startsWith(QLatin1String("error ")))
        LResult.Errors.append(LLine.mid(6));
    return LResult;
  }

  // The texts of a PDF's pages.
  QStringList PdfPages(const QString& AFile) const
  {
    const TProbeRun LRun = RunProbeProgram({QStringLiteral("pdf-text"), AFile});
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    // The pdf-text probe ends each page's text with a form feed. Splitting leaves an empty last
    // piece, which is removed. Empty output therefore gives zero pages.
    QStringList LPages = QString::fromUtf8(LRun.Out).split(u'\f');
    LPages.removeLast();
    return LPages;
  }

  QTemporaryDir FHome;
};

QJsonObject ActionState(const QJsonObject& AState, const char* AName)
{
  // A missing action or key yields an empty object, so Enabled and Checked read false and Int
  // reads 0.
  return AState[QStringLiteral("actions")].toObject()[QString::fromLatin1(AName)].toObject();
}

bool Enabled(const QJsonObject& AState, const char* AName)
{
  return ActionState(AState, AName)[QStringLiteral("enabled")].toBool();
}

bool Checked(const QJsonObject& AState, const char* AName)
{
  return ActionState(AState, AName)[QStringLiteral("checked")].toBool();
}

int Int(const QJsonObject& AState, const char* AKey)
{
  return AState[QString::fromLatin1(AKey)].toInt();
}

QString Panel(const QJsonObject& AState, int AIndex)
{
  return AState[QStringLiteral("panels")].toArray()[AIndex].toString();
}

TEST_F(PrintPreviewProbe, ZoomStepsStayWithinTwentyFiveAndFourHundred)
{
  // Trace: after track:40, two zoom-outs stop at the 25 floor. After track:390, two zoom-ins stop
  // at the 400 ceiling. "whole" keeps 400 and sets whole-page mode. The clicks then give 100, 75,
  // 50 and 75, and percent:300 gives 300.
  const TPreviewRun LRun = Run(
      CLicence, {"track:40",     "zoomout", "state",      "zoomout", "state",       "track:390", "zoomin",      "state",
                 "zoomin",       "state",   "whole",      "state",   "click:left",  "state",     "click:right", "state",
                 "click:middle", "state",   "click:left", "state",   "percent:300", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  struct TExpected
  {
    int Scale;
    bool Whole;
  };
  const TExpected LExpected[] = {{25, false},  {25, false}, {400, false}, {400, false}, {400, true},
                                 {100, false}, {75, false}, {50, false},  {75, false},  {300, false}};
  ASSERT_EQ(LRun.States.size(), qsizetype(std::size(LExpected)));
  for (size_t LIndex = 0; LIndex < std::size(LExpected); ++LIndex)
  {
    const QJsonObject& LState = LRun.States[qsizetype(LIndex)];
    SCOPED_TRACE(LIndex);
    EXPECT_EQ(Int(LState, "scale"), LExpected[LIndex].Scale);
    EXPECT_EQ(LState[QStringLiteral("wholePage")].toBool(), LExpected[LIndex].Whole);
    // The second panel and the track bar must agree with the scale after every step.
    EXPECT_EQ(Panel(LState, 1), QStringLiteral("%1%").arg(LExpected[LIndex].Scale));
    EXPECT_EQ(Int(LState, "trackBar"), LExpected[LIndex].Scale);
  }
}

TEST_F(PrintPreviewProbe, PagesShowInThePanelAndPrintAsMany)
{
  // From page 1, "next" gives 2 and "last" gives the final page. A further "next" stays there. The
  // print then goes to all.pdf, followed by one more state.
  const TPreviewRun LRun =
      Run(CLicence, {"state", "next", "state", "last", "state", "next", "state", "print:" + Path("all.pdf"), "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 5);
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  const QJsonObject& LFirst = LRun.States[0];
  const int LCount = Int(LFirst, "pageCount");
  ASSERT_GT(LCount, 2);
  EXPECT_EQ(Int(LFirst, "page"), 1);
  // The language module's getters trim the constant's leading blank.
  EXPECT_EQ(Panel(LFirst, 0), QStringLiteral("Page: 1 of %1").arg(LCount));
  EXPECT_EQ(Panel(LFirst, 1), QStringLiteral("100%"));
  EXPECT_EQ(LFirst[QStringLiteral("caption")].toString(), QStringLiteral("Print Preview"));
  EXPECT_FALSE(Enabled(LFirst, "ActionFirst"));
  EXPECT_FALSE(Enabled(LFirst, "ActionPrevious"));
  EXPECT_TRUE(Enabled(LFirst, "ActionNext"));
  EXPECT_TRUE(Enabled(LFirst, "ActionLast"));
  const QJsonObject& LSecond = LRun.States[1];
  EXPECT_EQ(Panel(LSecond, 0), QStringLiteral("Page: 2 of %1").arg(LCount));
  for (const char* LName : {"ActionFirst", "ActionPrevious", "ActionNext", "ActionLast"})
    EXPECT_TRUE(Enabled(LSecond, LName)) << LName;
  // The states after "last" and the extra "next" must both show the final page, with forward
  // navigation disabled.
  for (const QJsonObject& LLast : {LRun.States[2], LRun.States[3]})
  {
    EXPECT_EQ(Int(LLast, "page"), LCount);
    EXPECT_TRUE(Enabled(LLast, "ActionFirst"));
    EXPECT_TRUE(Enabled(LLast, "ActionPrevious"));
    EXPECT_FALSE(Enabled(LLast, "ActionNext"));
    EXPECT_FALSE(Enabled(LLast, "ActionLast"));
  }
  // No printer is selected: the print button keeps its own hint.
  EXPECT_EQ(ActionState(LFirst, "ActionPrint")[QStringLiteral("hint")].toString(),
            QStringLiteral("Print|Print the file"));
  // The printed PDF has as many pages as the preview shows.
  EXPECT_EQ(PdfPages(Path("all.pdf")).size(), LCount);
  EXPECT_EQ(Int(LRun.States[4], "pageCount"), LCount);
}

TEST_F(PrintPreviewProbe, HighlightOffTakesColorsWithIt)
{
  // Colors is switched on, Highlight off, Colors tried again while disabled, then Highlight back
  // on.
  const TPreviewRun LRun =
      Run(CLicence, {"state", "colors", "state", "highlight", "state", "colors", "state", "highlight", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 5);
  EXPECT_TRUE(Checked(LRun.States[0], "ActionHighlight"));
  EXPECT_FALSE(Checked(LRun.States[0], "ActionColors"));
  EXPECT_TRUE(Checked(LRun.States[1], "ActionColors"));
  // Highlight off: Colors went off first and cannot be switched on.
  for (const QJsonObject& LOff : {LRun.States[2], LRun.States[3]})
  {
    EXPECT_FALSE(Checked(LOff, "ActionHighlight"));
    EXPECT_FALSE(Checked(LOff, "ActionColors"));
    EXPECT_FALSE(Enabled(LOff, "ActionColors"));
  }
  EXPECT_TRUE(Checked(LRun.States[4], "ActionHighlight"));
  EXPECT_TRUE(Enabled(LRun.States[4], "ActionColors"));
  // Turning Highlight back on re-enables Colors but does not restore its checked state.
  EXPECT_FALSE(Checked(LRun.States[4], "ActionColors"));
  EXPECT_EQ(Int(LRun.States[4], "pageCount"), Int(LRun.States[0], "pageCount"));
}

TEST_F(PrintPreviewProbe, LineNumbersGoInTheMarginAndKeepThePages)
{
  // Line numbers are toggled twice while on the last page. Both the page count and the current
  // page must stay put.
  const TPreviewRun LRun = Run(CLicence, {"last", "state", "numbers", "state", "numbers", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 3);
  EXPECT_FALSE(Checked(LRun.States[0], "ActionLineNumbers"));
  EXPECT_TRUE(Checked(LRun.States[1], "ActionLineNumbers"));
  EXPECT_FALSE(Checked(LRun.States[2], "ActionLineNumbers"));
  for (const QJsonObject& LState : LRun.States)
  {
    EXPECT_EQ(Int(LState, "pageCount"), Int(LRun.States[0], "pageCount"));
    EXPECT_EQ(Int(LState, "page"), Int(LRun.States[0], "page"));
  }
}

TEST_F(PrintPreviewProbe, WordWrapOffLaysLongLinesOutAgainWithinTheNewCount)
{
  QFile LFile(Path("long.txt"));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // Forty lines of 3000 characters each, so wrapping spreads them over many more pages.
  for (int LLine = 0; LLine < 40; ++LLine)
    LFile.write(QByteArray("words ").repeated(500) + '\n');
  LFile.close();
  const TPreviewRun LRun = Run(Path("long.txt"), {"last", "state", "wrap", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 2);
  const QJsonObject& LWrapped = LRun.States[0];
  const QJsonObject& LCut = LRun.States[1];
  EXPECT_TRUE(Checked(LWrapped, "ActionWordWrap"));
  EXPECT_FALSE(Checked(LCut, "ActionWordWrap"));
  EXPECT_LT(Int(LCut, "pageCount"), Int(LWrapped, "pageCount"));
  EXPECT_EQ(Int(LWrapped, "page"), Int(LWrapped, "pageCount"));
  // Unwrapping from the last page leaves a page number within the smaller count.
  EXPECT_GE(Int(LCut, "page"), 1);
  EXPECT_LE(Int(LCut, "page"), Int(LCut, "pageCount"));
  EXPECT_EQ(Panel(LCut, 0), QStringLiteral("Page: %1 of %2").arg(Int(LCut, "page")).arg(Int(LCut, "pageCount")));
}

TEST_F(PrintPreviewProbe, APageRangePrintsThosePagesOfTheWholePrint)
{
  // The range 2-3 must give the second and third pages of the full print. The title shows in the
  // caption.
  const TPreviewRun LRun =
      Run(CLicence, {"--title", "GPL-3", "print:" + Path("all.pdf"), "print:" + Path("part.pdf") + ":2-3", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  const QStringList LAll = PdfPages(Path("all.pdf"));
  const QStringList LPart = PdfPages(Path("part.pdf"));
  ASSERT_GT(LAll.size(), 3);
  ASSERT_EQ(LPart.size(), 2);
  EXPECT_EQ(LPart[0], LAll[1]);
  EXPECT_EQ(LPart[1], LAll[2]);
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(LRun.States[0][QStringLiteral("caption")].toString(), QStringLiteral("Print Preview - GPL-3"));
  // Each file was written beside itself and renamed: nothing else is left.
  EXPECT_EQ(QDir(FHome.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
            QStringList({QStringLiteral("all.pdf"), QStringLiteral("part.pdf")}));
}

TEST_F(PrintPreviewProbe, APdfInAMissingFolderIsOneErrorAndNoFile)
{
  // The target's folder does not exist. The print must report one error naming the path and create
  // neither the file nor the folder.
  const QString LTarget = Path("missing/out.pdf");
  const TPreviewRun LRun = Run(CLicence, {"print:" + LTarget, "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.Errors.size(), 1);
  EXPECT_TRUE(LRun.Errors[0].contains(LTarget)) << LRun.Errors[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(LTarget));
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
  // The window goes on as before.
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_GT(Int(LRun.States[0], "pageCount"), 1);
}

TEST_F(PrintPreviewProbe, CopiesRepeatTheChosenPages)
{
  // copies:2 applies to the later print. The range 2-3 then comes out as pages 2, 3, 2, 3.
  const TPreviewRun LRun = Run(CLicence, {"print:" + Path("one.pdf"), "copies:2", "print:" + Path("two.pdf") + ":2-3"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  const QStringList LAll = PdfPages(Path("one.pdf"));
  const QStringList LTwice = PdfPages(Path("two.pdf"));
  ASSERT_EQ(LTwice.size(), 4);
  EXPECT_EQ(LTwice, QStringList({LAll[1], LAll[2], LAll[1], LAll[2]}));
}

TEST_F(PrintPreviewProbe, AnOlderPdfIsReplacedWhole)
{
  QFile LOld(Path("out.pdf"));
  ASSERT_TRUE(LOld.open(QIODevice::WriteOnly));
  // Fills a file far larger than a one-page PDF, so a result under 400000 bytes shows it was
  // replaced, not overwritten in place.
  LOld.write(QByteArray(400000, 'x'));
  LOld.close();
  const TPreviewRun LRun = Run(CLicence, {"print:" + Path("out.pdf") + ":1-1"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  EXPECT_EQ(PdfPages(Path("out.pdf")).size(), 1);
  EXPECT_LT(QFileInfo(Path("out.pdf")).size(), 400000);
}

TEST_F(PrintPreviewProbe, TranslatedTextsComeFromTheLanguageFile)
{
  // Loads the German texts from the fixture folder instead of the built-in English.
  const TPreviewRun LRun =
      Run(CLicence, {"--languages", FixturePath(QStringLiteral("language/preview")), "--language", "German", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 1);
  const QJsonObject& LState = LRun.States[0];
  EXPECT_EQ(LState[QStringLiteral("caption")].toString(), QStringLiteral("Druckvorschau"));
  EXPECT_EQ(ActionState(LState, "ActionFirst")[QStringLiteral("hint")].toString(),
            QStringLiteral("Erste|Zur ersten Seite"));
  EXPECT_EQ(Panel(LState, 0), QStringLiteral("Seite 1 von %1").arg(Int(LState, "pageCount")));
}

// The settings file of a run with "-inipath" in AFolder; empty when none.
QString IniFileIn(const QString& AFolder)
{
  // Exactly one .ini file counts as the settings file. None, or more than one, gives an empty
  // string.
  const QStringList LFiles = QDir(AFolder).entryList({QStringLiteral("*.ini")}, QDir::Files);
  return LFiles.size() == 1 ? QDir(AFolder).filePath(LFiles[0]) : QString();
}

TEST_F(PrintPreviewProbe, ThePlaceIsKeptOnlyInTheNormalStateAndWithTheSettingsFile)
{
  const QString LFolder = Path("settings");
  ASSERT_TRUE(QDir().mkpath(LFolder));
  const QStringList LSwitch{"--arg", "-inipath=" + LFolder};

  // Closed in the normal state: the four keys.
  TPreviewRun LRun = Run(CLicence, LSwitch + QStringList{"state", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  const QString LIni = IniFileIn(LFolder);
  ASSERT_FALSE(LIni.isEmpty());
  {
    TIniFile LFile(LIni);
    // After a first normal-state close, the stored size must be 869×520. The stored position must
    // equal the geometry the first state reported.
    EXPECT_EQ(LFile.ReadInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Width"), 0), 869);
    EXPECT_EQ(LFile.ReadInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Height"), 0), 520);
    const QJsonArray LGeometry = LRun.States[0][QStringLiteral("geometry")].toArray();
    EXPECT_EQ(LFile.ReadInteger(QStringLiteral("PrintPreviewFormPosition"), QStringLiteral("Left"), -9999),
              LGeometry[0].toInt());
    EXPECT_EQ(LFile.ReadInteger(QStringLiteral("PrintPreviewFormPosition"), QStringLiteral("Top"), -9999),
              LGeometry[1].toInt());
  }

  // A stored size is taken; closed maximised, the stored values stay.
  {
    TIniFile LFile(LIni);
    LFile.WriteInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Width"), 640);
    LFile.WriteInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Height"), 410);
    LFile.WriteInteger(QStringLiteral("PrintPreviewFormPosition"), QStringLiteral("Left"), 20);
    LFile.WriteInteger(QStringLiteral("PrintPreviewFormPosition"), QStringLiteral("Top"), 30);
  }
  // Snapshots the file's bytes before the maximised run, for a byte-for-byte comparison after it.
  const QByteArray LBefore = [&LIni]
  {
    QFile LFile(LIni);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }();
  LRun = Run(CLicence, LSwitch + QStringList{"state", "maximize", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 1);
  const QJsonArray LGeometry = LRun.States[0][QStringLiteral("geometry")].toArray();
  // The window opens at the stored 640×410.
  EXPECT_EQ(LGeometry[2].toInt(), 640);
  EXPECT_EQ(LGeometry[3].toInt(), 410);
  QFile LAfter(LIni);
  ASSERT_TRUE(LAfter.open(QIODevice::ReadOnly));
  // Closing while maximised must leave the settings file untouched.
  EXPECT_EQ(LAfter.readAll(), LBefore);
  LAfter.close();

  // Without the settings file nothing is written.
  const QString LNoIni = Path("noini");
  ASSERT_TRUE(QDir().mkpath(LNoIni));
  // With -noini, the -inipath folder must stay empty.
  LRun = Run(CLicence, {"--arg", "-inipath=" + LNoIni, "--arg", "-noini", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  EXPECT_TRUE(QDir(LNoIni).isEmpty());
  QStringList LInis;
  // Searches the whole temporary home, so a settings file written elsewhere would also be caught.
  QDirIterator LFiles(FHome.path(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
  while (LFiles.hasNext())
    LInis.append(LFiles.next());
  EXPECT_EQ(LInis, QStringList{LIni});
}

// The window in this process, over a small print, without the settings file.
class PrintPreviewWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // AppParams is global. It is saved here and restored in TearDown so that UseIni = false does
    // not leak into other tests.
    FSavedParams = AppParams;
    AppParams.UseIni = false;
    // PrintPreviewForm returns the single window, creating it when none exists.
    FForm = PrintPreviewForm();
    auto LEditor = std::make_unique<TVelloc>();
    QString LText;
    for (int LLine = 1; LLine <= 400; ++LLine)
      LText += QStringLiteral("Line %1 of the text to preview\n").arg(LLine);
    LEditor->SetText(LText);
    // The editor's ownership moves to the print object. Its 400 lines give more than two pages.
    FForm->EditorPrint()->SetEditor(std::move(LEditor));
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm));
  }

  void TearDown() override
  {
    // The runner is cleared first, because a test's lambda captures locals that die with that
    // test.
    SetModalRunner(nullptr);
    if (FForm)
      FForm->close();
    // Flushes the deferred deletes queued by closing, so the next test starts with no window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppParams = FSavedParams;
  }

  QString HintPanel() const { return FForm->StatusBar->PanelText(2); }

  // A QPointer becomes null once the window is deleted, so TearDown and OneWindowUntilItIsClosed
  // can tell.
  QPointer<TPrintPreviewForm> FForm;
  TAppParams FSavedParams;
};

TEST_F(PrintPreviewWindow, HintsShowTheirShortPartAsToolTipAndTheLongOneInThePanel)
{
  struct TCase
  {
    const char* Button;
    const char* Panel;
    const char* ToolTip; // nullptr: the bar shows none, caption and hint being alike
  };
  const TCase LCases[] = {
      {"Next", "Go to next page", "Next"},
      {"Print", "Print the file", "Print"},
      {"ZoomIn", "Zoom in", nullptr},
      {"LineNumbers", "Toggle line numbers", "Toggle line numbers"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Button);
    TButtonBarControl* LButton = FForm->ButtonBar->GetControlByName(QString::fromLatin1(LCase.Button));
    ASSERT_NE(LButton, nullptr);
    const QPoint LInside = LButton->rect().center();
    // A synthetic enter event sets the status bar's hint panel to the long part of the hint.
    QEnterEvent LEnter(LInside, LButton->mapTo(FForm, LInside), LButton->mapToGlobal(LInside));
    QCoreApplication::sendEvent(LButton, &LEnter);
    EXPECT_EQ(HintPanel(), QString::fromLatin1(LCase.Panel));
    if (LCase.ToolTip)
    {
      // A tooltip help event shows the short part. Cases with a null ToolTip skip this step.
      QHelpEvent LHelp(QEvent::ToolTip, LInside, LButton->mapToGlobal(LInside));
      QCoreApplication::sendEvent(LButton, &LHelp);
      EXPECT_EQ(QToolTip::text(), QString::fromLatin1(LCase.ToolTip));
      QToolTip::hideText();
    }
    QEvent LLeave(QEvent::Leave);
    QCoreApplication::sendEvent(LButton, &LLeave);
    // Leaving the button empties the hint panel.
    EXPECT_EQ(HintPanel(), QString());
  }
}

TEST_F(PrintPreviewWindow, TheTrackBarKeepsToTheRightEndOfTheStatusBar)
{
  for (const QSize LSize : {QSize(869, 520), QSize(1000, 600), QSize(700, 450)})
  {
    FForm->resize(LSize);
    // Waits until the window manager has applied the size before the layout is measured.
    ASSERT_TRUE(SpinUntil([&] { return FForm->size() == LSize; }));
    QCoreApplication::processEvents();
    // The track bar's right edge (right() + 1) must sit 12 pixels in from the status bar's right
    // end at every size.
    EXPECT_EQ(FForm->TrackBarZoom->geometry().right() + 1, FForm->StatusBar->width() - 12) << LSize.width();
    EXPECT_EQ(FForm->StatusBar->width(), FForm->width());
  }
}

TEST_F(PrintPreviewWindow, AClickOnTheTrackBarJumpsThere)
{
  QSlider* LTrack = FForm->TrackBarZoom;
  EXPECT_EQ(LTrack->minimum(), 25);
  EXPECT_EQ(LTrack->maximum(), 400);
  EXPECT_EQ(LTrack->value(), 100);
  // A click near the right end must jump close to it, well past a single page step from 100.
  QTest::mouseClick(LTrack, Qt::LeftButton, {}, QPoint(LTrack->width() - 3, LTrack->height() / 2));
  EXPECT_GT(LTrack->value(), 350);
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), LTrack->value());
  EXPECT_EQ(FForm->StatusBar->PanelText(1), QStringLiteral("%1%").arg(LTrack->value()));
  QTest::mouseClick(LTrack, Qt::LeftButton, {}, QPoint(2, LTrack->height() / 2));
  EXPECT_LT(LTrack->value(), 75);
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), LTrack->value());
}

TEST_F(PrintPreviewWindow, CtrlPAsksThePrintDialogForAPageRangeOrAFile)
{
  const int32_t LCount = FForm->PrintPreview->PageCount();
  ASSERT_GT(LCount, 1);
  int LAsked = 0;
  // The runner replaces the dialog's modal run. It checks the offered options and range, then
  // declines.
  SetModalRunner(
      [&](QDialog* ADialog) -> int
      {
        ++LAsked;
        auto* LDialog = qobject_cast<QPrintDialog*>(ADialog);
        EXPECT_NE(LDialog, nullptr);
        if (!LDialog)
          return QDialog::Rejected;
        EXPECT_TRUE(LDialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_TRUE(LDialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_EQ(LDialog->minPage(), 1);
        EXPECT_EQ(LDialog->maxPage(), LCount);
        EXPECT_EQ(LDialog->fromPage(), 1);
        EXPECT_EQ(LDialog->toPage(), LCount);
        return QDialog::Rejected;
      });
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
  // Ctrl+P is sent only after the window is active, so the shortcut reaches it.
  QTest::keyClick(FForm, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(LAsked, 1);
  // Declined: nothing was printed and the pages are as they were.
  EXPECT_EQ(FForm->PrintPreview->PageCount(), LCount);
  // A declined dialog must leave the copies at 1 and the pages unchanged.
  EXPECT_EQ(FForm->EditorPrint()->Copies(), 1);
}

TEST_F(PrintPreviewWindow, AClickOnThePageZoomsAndTheMenuSetsThePercentage)
{
  QWidget* LPage = FForm->PrintPreview->viewport();
  // A left click zooms in by 25 (100 → 125). Two right clicks then zoom out to 75.
  QTest::mouseClick(LPage, Qt::LeftButton, {}, LPage->rect().center());
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), 125);
  QTest::mouseClick(LPage, Qt::RightButton, {}, LPage->rect().center());
  QTest::mouseClick(LPage, Qt::RightButton, {}, LPage->rect().center());
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), 75);
  EXPECT_TRUE(LPage->hasFocus() || !FForm->isActiveWindow());
  QStringList LItems;
  for (QAction* LItem : FForm->PopupMenuZoom->actions())
    LItems.append(LItem->text());
  EXPECT_EQ(LItems, QStringList({"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%", "300%", "400%"}));
  // Entry 8 is "300%". It must set the scale, the track bar and the panel together.
  FForm->PopupMenuZoom->actions()[8]->trigger();
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), 300);
  EXPECT_EQ(FForm->TrackBarZoom->value(), 300);
  EXPECT_EQ(FForm->StatusBar->PanelText(1), QStringLiteral("300%"));
}

TEST_F(PrintPreviewWindow, TheToggleButtonsGoDownAndUpWithTheirSetting)
{
  TVellocPrint* LPrint = FForm->EditorPrint();
  struct TCase
  {
    const char* Button;
    TAction* Action;
    // A pointer to a const getter of TVellocPrint, so one loop can check each setting.
    bool (TVellocPrint::*Get)() const;
  };
  const TCase LCases[] = {
      {"LineNumbers", FForm->ActionLineNumbers, &TVellocPrint::LineNumbers},
      {"WordWrap", FForm->ActionWordWrap, &TVellocPrint::Wrap},
      {"Colors", FForm->ActionColors, &TVellocPrint::Colors},
      {"Highlight", FForm->ActionHighlight, &TVellocPrint::Highlight},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Button);
    TButtonBarControl* LButton = FForm->ButtonBar->GetControlByName(QString::fromLatin1(LCase.Button));
    ASSERT_NE(LButton, nullptr);
    const bool LBefore = (LPrint->*LCase.Get)();
    EXPECT_EQ(LCase.Action->isChecked(), LBefore);
    // Two clicks flip the setting and then restore it. Setting, action and button must agree after
    // each click.
    for (const bool LNow : {!LBefore, LBefore})
    {
      QTest::mouseClick(LButton, Qt::LeftButton, {}, LButton->rect().center());
      EXPECT_EQ((LPrint->*LCase.Get)(), LNow);
      EXPECT_EQ(LCase.Action->isChecked(), LNow);
      EXPECT_EQ(LButton->isChecked(), LNow);
    }
  }
  // Line numbers go in the margin exactly when they are on.
  EXPECT_EQ(LPrint->LineNumbersInMargin(), LPrint->LineNumbers());
}

TEST_F(PrintPreviewWindow, TheZoomButtonDropsThePercentagesDown)
{
  TButtonBarControl* LButton = FForm->ButtonBar->GetControlByName(QStringLiteral("Zoom"));
  ASSERT_NE(LButton, nullptr);
  QTest::mouseClick(LButton, Qt::LeftButton, {}, LButton->rect().center());
  // The menu may open through the event loop, so this waits up to 5000 ms.
  EXPECT_TRUE(SpinUntil([this] { return FForm->PopupMenuZoom->isVisible(); }, 5000));
  FForm->PopupMenuZoom->hide();
  EXPECT_EQ(FForm->PrintPreview->ScalePercent(), 100);
}

TEST_F(PrintPreviewWindow, AltKeysTurnThePages)
{
  const int32_t LCount = FForm->PrintPreview->PageCount();
  ASSERT_GT(LCount, 2);
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
  struct TCase
  {
    Qt::Key Key;
    int32_t Page;
  };
  // Alt+N gives page 2, Alt+L the last page, and Alt+P one before it. Alt+F gives page 1, where a
  // further Alt+P stays.
  for (const TCase LCase : {TCase{Qt::Key_N, 2}, TCase{Qt::Key_L, LCount}, TCase{Qt::Key_P, LCount - 1},
                            TCase{Qt::Key_F, 1}, TCase{Qt::Key_P, 1}})
  {
    QTest::keyClick(FForm, LCase.Key, Qt::AltModifier);
    EXPECT_EQ(FForm->PrintPreview->PageNumber(), LCase.Page) << LCase.Key;
    EXPECT_EQ(FForm->StatusBar->PanelText(0), QStringLiteral("Page: %1 of %2").arg(LCase.Page).arg(LCount));
  }
}

TEST_F(PrintPreviewWindow, OneWindowUntilItIsClosed)
{
  // A second call returns the same window, still at its 869×520 default size.
  EXPECT_EQ(PrintPreviewForm(), FForm.data());
  EXPECT_EQ(FForm->size(), QSize(869, 520));
  FForm->ActionExit->trigger();
  // ActionExit defers the deletion, and flushing the deferred deletes makes it happen now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FForm.isNull());
  QPointer<TPrintPreviewForm> LNext = PrintPreviewForm();
  ASSERT_FALSE(LNext.isNull());
  EXPECT_EQ(PrintPreviewForm(), LNext.data());
  // The new window is deleted here so that no window carries over into the next test.
  delete LNext.data();
}

} // namespace PrintPreviewFormTest

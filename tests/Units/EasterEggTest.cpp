// The hidden animation tab: the torus frame for given angles, the editor it
// is written into, the focus that drives it and the tab that owns it.

#include "EditorTabsFixture.h"
#include "Font.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.EasterEgg.h"
#include "TestSupport.h"
#include "Velloc.Fonts.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace EasterEggTest
{

// Reads the editor's line list from the first line to the last, so a whole caption and frame can
// be compared in one step; an editor with no lines gives an empty list.
QStringList EditorLines(TVelloc& AEditor)
{
  QStringList LLines;
  for (int32_t LIndex = 0; LIndex < AEditor.Lines()->Count(); ++LIndex)
    LLines.append(AEditor.Lines()->Get(LIndex));
  return LLines;
}

// Fails on the first character that is neither a blank nor in TEasterEgg::Ramp; an empty list, or
// rows with no characters, pass.
bool OnlyRampAndBlanks(const QStringList& ARows)
{
  for (const QString& LRow : ARows)
    for (QChar LChar : LRow)
      if (LChar != u' ' && !TEasterEgg::Ramp.contains(LChar))
        return false;
  return true;
}

// A shown, focused editor sized to AColumns by ARows characters.
void ShowFocused(TVelloc& AEditor, int32_t AColumns, int32_t ARows)
{
  AEditor.show();
  AEditor.activateWindow();
  // The editor can only take the focus once its window is active, so the wait has to come before
  // setFocus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&AEditor));
  AEditor.setFocus();
  // Lets the pending show and focus events arrive before the size is changed.
  QApplication::processEvents();
  // Half a cell of slack on each axis makes room for exactly AColumns by ARows whole cells; with a
  // character width of 8, 80 columns give 644 pixels.
  AEditor.resize(AColumns * AEditor.CharWidth() + AEditor.CharWidth() / 2,
                 ARows * AEditor.LineHeight() + AEditor.LineHeight() / 2);
  QApplication::processEvents();
  // Frame draws only while the editor has the focus, as the last part of the second test shows, so
  // the focus has to last past the resize.
  ASSERT_TRUE(AEditor.hasFocus());
}

} // namespace EasterEggTest

using namespace EasterEggTest;

TEST(EasterEggFrameTest, TheFrameIsTheTorusAtTheAnglesInRampCharacters)
{
  const QStringList LFirst = TEasterEgg::FrameRows(1.07, 1.03, 80, 25);
  ASSERT_EQ(LFirst.size(), 25);
  for (const QString& LRow : LFirst)
    EXPECT_EQ(LRow.size(), 80);
  EXPECT_TRUE(OnlyRampAndBlanks(LFirst));
  // At least one row holds a character that is not a blank.
  EXPECT_FALSE(LFirst.join(QString()).trimmed().isEmpty());
  // A lit ring in the middle, blank corners: the picture is centred.
  EXPECT_EQ(LFirst.first().at(0), u' ');
  EXPECT_EQ(LFirst.last().at(79), u' ');
  // The same angles, the same picture; the next ones, another.
  EXPECT_EQ(TEasterEgg::FrameRows(1.07, 1.03, 80, 25), LFirst);
  EXPECT_NE(TEasterEgg::FrameRows(1.14, 1.06, 80, 25), LFirst);
  // Several of the shades appear, not one flat fill.
  QSet<QChar> LShades;
  for (const QString& LRow : LFirst)
    for (QChar LChar : LRow)
      LShades.insert(LChar);
  // The blank counts as one of the at least six distinct characters.
  EXPECT_GE(LShades.size(), 6);
  // No room, no picture.
  EXPECT_TRUE(TEasterEgg::FrameRows(1, 1, 0, 25).isEmpty());
  EXPECT_TRUE(TEasterEgg::FrameRows(1, 1, 80, 0).isEmpty());
}

TEST(EasterEggFrameTest, FramesFillTheFocusedEditorAndStopWithoutTheFocus)
{
  TVelloc LEditor;
  // The animation's timer is already running at 50 after construction; it is stopped so that each
  // frame below is drawn only by a direct call to Frame().
  TEasterEgg LEgg(&LEditor);
  EXPECT_EQ(LEgg.Timer()->interval(), 50);
  EXPECT_TRUE(LEgg.Timer()->isActive());
  LEgg.Timer()->stop();
  ShowFocused(LEditor, 80, 25);

  LEgg.Frame();
  // Columns and rows come from the editor's size that ShowFocused set.
  ASSERT_EQ(LEgg.Columns(), 80);
  ASSERT_EQ(LEgg.Rows(), 25);
  QStringList LLines = EditorLines(LEditor);
  // Two caption lines sit above the 25 rows of the frame, which makes 27 lines.
  ASSERT_EQ(LLines.size(), 27);
  EXPECT_EQ(LLines[0], TEasterEgg::CaptionLine1);
  EXPECT_EQ(LLines[1], TEasterEgg::CaptionLine2);
  // The rows written match the angles that A() and B() report after the call, so a single Frame
  // gives the picture at 1.07 and 1.03.
  EXPECT_EQ(LLines.mid(2), TEasterEgg::FrameRows(LEgg.A(), LEgg.B(), 80, 25));
  EXPECT_FALSE(LEditor.Modified());
  EXPECT_FALSE(LEditor.CanUndo());

  for (int LFrame = 1; LFrame < 30; ++LFrame)
    LEgg.Frame();
  EXPECT_EQ(LEgg.Frames(), 30);
  // Each frame adds 0.07 to A and 0.03 to B, starting at 1: after 30 frames A is 3.1 and B is 1.9.
  EXPECT_NEAR(LEgg.A(), 1 + 0.07 * 30, 1e-9);
  EXPECT_NEAR(LEgg.B(), 1 + 0.03 * 30, 1e-9);
  EXPECT_NE(EditorLines(LEditor), LLines);
  EXPECT_FALSE(LEditor.Modified());
  EXPECT_FALSE(LEditor.CanUndo());

  // A tick that arrives while a frame is written draws nothing more.
  int LInner = 0;
  // Writing a frame clears the line list, so this handler calls Frame again while a frame is still
  // being written; the old handler is chained and then put back.
  const TNotifyEvent LCleared = LEditor.Lines()->OnCleared;
  LEditor.Lines()->OnCleared = [&](QObject* ASender)
  {
    if (LCleared)
      LCleared(ASender);
    ++LInner;
    LEgg.Frame();
  };
  LEgg.Frame();
  EXPECT_GE(LInner, 1);
  // The inner calls ran, yet the count rose only from 30 to 31: a Frame that re-enters returns
  // without drawing or counting.
  EXPECT_EQ(LEgg.Frames(), 31);
  LEditor.Lines()->OnCleared = LCleared;

  // Without the focus the picture and the angles stay where they are.
  LLines = EditorLines(LEditor);
  const double LA = LEgg.A();
  LEditor.clearFocus();
  ASSERT_FALSE(LEditor.hasFocus());
  LEgg.Frame();
  EXPECT_EQ(EditorLines(LEditor), LLines);
  EXPECT_EQ(LEgg.A(), LA);
  EXPECT_EQ(LEgg.Frames(), 31);
}

class EasterEggTabTest : public TEditorTabsFixture
{
};

TEST_F(EasterEggTabTest, TheTabTurnsNoDocumentAndFreesItsAnimation)
{
  // The fixture's Write creates the real document, a.txt, next to the tab that is about to be
  // opened.
  const QString LDocument = Write("a.txt", "a\n");
  FEditor->Open(LDocument, true);
  FControl->activateWindow();
  // The window has to be active before the new tab's editor can take the focus that the timer
  // needs.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FControl.get()));
  FEditor->EasterEgg();
  TsTabSheet* LPage = FEditor->GetActivePage();
  ASSERT_NE(LPage, nullptr);
  // The page hands out its animation as a QObject, so the cast checks that it is a TEasterEgg.
  auto* LEgg = qobject_cast<TEasterEgg*>(LPage->EasterEgg());
  ASSERT_NE(LEgg, nullptr);
  EXPECT_FALSE(FEditor->Processing());
  TVelloc* LEditor = LPage->Editor();
  ASSERT_EQ(LEgg->Editor(), LEditor);
  // The tab carries the name Easter.egg, but no file of that name exists on disk.
  EXPECT_EQ(QFileInfo(LEditor->FullFilename()).fileName(), QStringLiteral("Easter.egg"));
  EXPECT_FALSE(QFileInfo::exists(LEditor->FullFilename()));
  EXPECT_TRUE(LEditor->Fonts()->Text()->Style().Contains(TFontStyle::fsBold));
  EXPECT_EQ(LEditor->Fonts()->Text()->Size(), 10);
  QApplication::processEvents();
  ASSERT_TRUE(LEditor->hasFocus());

  // The timer draws while the tab has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LEgg->Frames() >= 3; }));
  for (int LFrame = 0; LFrame < 30; ++LFrame)
    LEgg->Frame();
  EXPECT_FALSE(LEditor->Modified());
  EXPECT_FALSE(LEditor->CanUndo());
  EXPECT_FALSE(FEditor->TabModified(LPage));
  EXPECT_FALSE(LPage->Caption().contains(u'~'));
  EXPECT_EQ(FEditor->GetOpenFilesList(), QStringList({LDocument}));
  // No file of its name is there, and none is missed.
  LEgg->Timer()->stop();
  // The timer is stopped so that no frame is drawn during the date check; the file that does not
  // exist leaves the tab unmarked.
  FEditor->CheckFileDateTimes();
  EXPECT_FALSE(LEditor->Modified());
  EXPECT_FALSE(LPage->Caption().contains(u'~'));
  LEgg->Timer()->start();

  // Back on the document the animation rests.
  FEditor->SetActivePage(FEditor->DocumentPage(0));
  QApplication::processEvents();
  const int32_t LFrames = LEgg->Frames();
  LEgg->Frame();
  EXPECT_EQ(LEgg->Frames(), LFrames);

  // Closing the tab asks nothing and frees the animation with it.
  FEditor->SetActivePage(LPage);
  // The guarded pointer becomes null once the animation is destroyed, and that is how the test
  // proves the tab frees it.
  const QPointer<TEasterEgg> LWatch(LEgg);
  FEditor->Close(-1);
  QApplication::processEvents();
  EXPECT_TRUE(LWatch.isNull());
  EXPECT_EQ(FEditor->GetOpenFilesList(), QStringList({LDocument}));
}

namespace EasterEggTest
{

class EasterEggProbeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    // The probe keeps its settings in the ini folder, which has to exist before the run starts.
    ASSERT_TRUE(QDir().mkpath(FHome.filePath(QStringLiteral("ini"))));
    QFile LFile(FHome.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("a\n");
  }

  QTemporaryDir FHome;
};

} // namespace EasterEggTest

TEST_F(EasterEggProbeTest, BesideADocumentTheTorusIsNeitherListedNorCopiedNorAskedAbout)
{
  // Opens the document, then the egg, and draws 30 frames by hand. It records the state, writes
  // the settings, makes a hot exit and closes the tab, then records the state again.
  QStringList LSteps{"--ini", "ini", "open:a.txt", "cmd:EasterEgg"};
  for (int LFrame = 0; LFrame < 30; ++LFrame)
    LSteps.append(QStringLiteral("egg-frame"));
  LSteps << "state"
         << "write-ini"
         << "hotexit"
         << "close"
         << "state";
  const TTabsRun LRun = RunProbeTabs(LSteps, FHome.path(), 60000);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // There is one snapshot for each "state" step; the egg is the second of the two tabs.
  ASSERT_EQ(LRun.States.size(), 2);
  const QJsonArray LTabs = LRun.States.first()[QStringLiteral("tabs")].toArray();
  ASSERT_EQ(LTabs.size(), 2);
  const QJsonObject LEgg = LTabs[1].toObject();
  EXPECT_EQ(LEgg[QStringLiteral("caption")].toString(), QStringLiteral("Easter.egg"));
  EXPECT_FALSE(LEgg[QStringLiteral("modified")].toBool());
  EXPECT_FALSE(LEgg[QStringLiteral("canUndo")].toBool());
  const QJsonObject LAnimation = LEgg[QStringLiteral("egg")].toObject();
  // The timer may have added frames of its own, so the angles are checked against the count
  // actually reported.
  ASSERT_GE(LAnimation[QStringLiteral("frames")].toInt(), 30);
  const int LFrames = LAnimation[QStringLiteral("frames")].toInt();
  EXPECT_NEAR(LAnimation[QStringLiteral("a")].toDouble(), 1 + 0.07 * LFrames, 1e-9);
  EXPECT_NEAR(LAnimation[QStringLiteral("b")].toDouble(), 1 + 0.03 * LFrames, 1e-9);

  TIniFile LIni(FHome.filePath(QStringLiteral("ini/scrivora.ini")));
  QStringList LKeys;
  LIni.ReadSection(QStringLiteral("OpenFiles"), LKeys);
  // The OpenFiles section lists only one entry, the document's.
  EXPECT_EQ(LKeys, QStringList({"0"}));
  // The hot exit kept no copy of the egg in HotSaves.
  EXPECT_TRUE(QDir(FHome.filePath(QStringLiteral("ini/HotSaves"))).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(LRun.Asked.isEmpty()) << LRun.Asked.join(u'\n').toStdString();
  EXPECT_EQ(LRun.States.last()[QStringLiteral("tabs")].toArray().size(), 1);
}

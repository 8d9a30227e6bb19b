// The hex and split views of a text tab, driven through the tab manager in
// this process with real key events, and through the probe's tabs mode.

#include "EditorTabsFixture.h"
#include "FileDialog.h"
#include "HexEditor.Editor.MemoryStream.h"
#include "HexEditor.Editor.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace TabHexSplitTest
{

// Each test works on the tab the fixture's FEditor makes active, through New or Open. The hex and
// split views are toggled the way menu commands would toggle them. TMessageDialogAnswerer queues
// answers to the questions that come up, in order.
class TabHexSplit : public TEditorTabsFixture
{
protected:
  // A test can install a save-dialog runner whose lambda captures its locals by reference. That
  // runner is removed before the base teardown, so nothing later can call it after those locals
  // are gone.
  void TearDown() override
  {
    SetSaveDialogRunner(nullptr);
    TEditorTabsFixture::TearDown();
  }

  // Every helper goes through the active page, so the helpers follow whichever tab the latest New
  // or Open created.
  TsTabSheet* Page() const { return FEditor->GetActivePage(); }

  QByteArray HexBytes() const
  {
    THexEditor* LHex = Page()->HexView();
    // With no hex view, an empty array is returned, so a comparison fails instead of dereferencing
    // null.
    return LHex ? LHex->Bytes() : QByteArray();
  }

  // Types hex digits over the bytes from APosition, as a person does on the hex side.
  void TypeBytes(int32_t APosition, const QString& ADigits) const
  {
    THexEditor* LHex = Page()->HexView();
    ASSERT_NE(LHex, nullptr);
    // The cursor is put in the hex-digit field rather than the character field, so two digits
    // write one byte: "42" at offset 1 turns "abc" into "aBc".
    LHex->SetInCharField(false);
    LHex->MoveCursor(APosition, false, false);
    QTest::keyClicks(LHex, ADigits);
  }
};

TEST_F(TabHexSplit, TheHexViewShowsTheDocumentsBytesTwoAColumnForUtf16)
{
  struct TCase
  {
    const char* Name;
    const char* Encoding; // untitled document in this encoding; none: the file
    QByteArray File;
    QByteArray Bytes;
    bool Unicode;
    bool BigEndian;
  };
  // Literals holding NULs are given with an explicit size, because QByteArray built from a plain
  // char pointer stops at the first NUL.
  const TCase LCases[] = {
      {"untitled UTF-16 LE", "UTF-16LE", {}, QByteArray("A\0B\0", 4), true, false},
      {"untitled UTF-16 BE", "UTF-16BE", {}, QByteArray("\0A\0B", 4), true, true},
      {"untitled UTF-8", "UTF-8", {}, "AB", false, false},
      // An odd size cannot be read two bytes at a time: shown byte by byte.
      {"odd-sized UTF-16 file", nullptr,
       QByteArray("\xFF\xFE"
                  "A\0B",
                  5),
       QByteArray("\xFF\xFE"
                  "A\0B",
                  5),
       false, false},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    TMessageDialogAnswerer LAnswers;
    if (LCase.Encoding)
    {
      FEditor->New();
      TVelloc* LText = Page()->Editor();
      LText->Lines()->SetEncoding(TVellocEncoding::GetEncoding(QString::fromLatin1(LCase.Encoding)));
      QTest::keyClicks(LText, QStringLiteral("AB"));
      // The unsaved text is not saved first: its bytes are what is shown.
      LAnswers.Queue(mrNo);
    }
    else
      FEditor->Open(Write(QStringLiteral("odd.txt"), LCase.File), true);
    FEditor->ToggleHexEditor();
    THexEditor* LHex = Page()->HexView();
    ASSERT_NE(LHex, nullptr);
    // The view is the main-field hex editor, not the split one. Compare the test that toggles the
    // split first, where HexEditor stays null.
    EXPECT_EQ(LHex, Page()->HexEditor());
    EXPECT_EQ(LHex->Bytes(), LCase.Bytes);
    EXPECT_EQ(LHex->UnicodeChars(), LCase.Unicode);
    if (LCase.Unicode)
    {
      EXPECT_EQ(LHex->BytesPerColumn(), 2);
      EXPECT_EQ(LHex->UnicodeBigEndian(), LCase.BigEndian);
    }
    EXPECT_TRUE(Page()->Editor()->isHidden());
    EXPECT_TRUE(LHex->isVisible());
    FEditor->ToggleHexEditor();
    EXPECT_EQ(Page()->HexView(), nullptr);
    EXPECT_FALSE(Page()->Editor()->isHidden());
    // Every question is answered from the queue, so a failed load would not stop the test. Any
    // question shown as an error fails the case instead.
    for (const auto& LQuestion : LAnswers.Questions())
      EXPECT_NE(LQuestion.DialogType, TMsgDlgType::mtError) << LQuestion.Message.toStdString();
  }
}

TEST_F(TabHexSplit, BackWithoutByteChangesKeepsTheUnsavedTextAndItsUndo)
{
  const QString LFile = Write(QStringLiteral("a.txt"), "file\n");
  FEditor->Open(LFile, true);
  TVelloc* LText = Page()->Editor();
  LText->setFocus();
  QTest::keyClicks(LText, QStringLiteral("typed "));
  ASSERT_TRUE(LText->Modified());
  ASSERT_TRUE(LText->CanUndo());
  TMessageDialogAnswerer LAnswers;
  // This answers the question asked before switching views: No shows the file as it is on disk,
  // without saving the typed text.
  LAnswers.Queue(mrNo);
  FEditor->ToggleHexEditor();
  // No: the hex view shows the file on disk, not the typed text.
  EXPECT_EQ(HexBytes(), "file\n");
  FEditor->ToggleHexEditor();
  ASSERT_EQ(LAnswers.Questions().size(), 1) << "unchanged bytes ask nothing on the way back";
  EXPECT_EQ(LText->Text(), QStringLiteral("typed file\n"));
  EXPECT_TRUE(LText->Modified());
  EXPECT_TRUE(FEditor->TabModified(Page()));
  EXPECT_EQ(Page()->Caption(), QStringLiteral("a.txt~"));
  ASSERT_TRUE(LText->CanUndo());
  // Undo goes through the tab manager and is capped at ten steps, so a CanUndo that never turns
  // false cannot hang the test.
  for (int LStep = 0; LStep < 10 && LText->CanUndo(); ++LStep)
    FEditor->Undo();
  EXPECT_EQ(LText->Text(), QStringLiteral("file\n"));
  EXPECT_EQ(Read(LFile), "file\n");
}

TEST_F(TabHexSplit, ChangedBytesOfAnUntitledDocumentAskForANameAndTheTextShowsTheFile)
{
  FEditor->New();
  QTest::keyClicks(Page()->Editor(), QStringLiteral("abc"));
  TMessageDialogAnswerer LAnswers;
  // No declines saving the typed text, so the untitled document's own bytes are shown.
  LAnswers.Queue(mrNo);
  FEditor->ToggleHexEditor();
  ASSERT_EQ(HexBytes(), "abc");
  TypeBytes(1, QStringLiteral("42"));
  EXPECT_EQ(HexBytes(), "aBc");
  EXPECT_TRUE(FEditor->TabModified(Page()));
  const QString LTarget = FFolder.filePath(QStringLiteral("named.txt"));
  int LDialogs = 0;
  // The first dialog returns an empty path, which is a cancelled name, and every later one returns
  // LTarget. That is why two dialogs are expected.
  SetSaveDialogRunner(
      [&](const TSaveDialogRequest&)
      {
        ++LDialogs;
        return LDialogs == 1 ? QString() : LTarget;
      });
  // A cancelled name leaves the bytes in the hex view.
  LAnswers.Queue(mrYes);
  FEditor->ToggleHexEditor();
  ASSERT_NE(Page()->HexView(), nullptr);
  EXPECT_EQ(HexBytes(), "aBc");
  // The same question is answered Yes again, and now the bytes are saved to named.txt and the text
  // view reloads from that file unmodified.
  LAnswers.Queue(mrYes);
  FEditor->ToggleHexEditor();
  EXPECT_EQ(LDialogs, 2);
  EXPECT_EQ(Read(LTarget), "aBc");
  EXPECT_EQ(Page()->HexView(), nullptr);
  TVelloc* LText = Page()->Editor();
  EXPECT_EQ(LText->FullFilename(), LTarget);
  EXPECT_EQ(LText->Text(), QStringLiteral("aBc"));
  EXPECT_FALSE(LText->Modified());
  EXPECT_EQ(Page()->Caption(), QStringLiteral("named.txt"));
}

TEST_F(TabHexSplit, TwoEditorsShareOneTextItsUndoAndTheBookmarks)
{
  FEditor->Open(Write(QStringLiteral("a.txt"), "one\ntwo\n"), true);
  TVelloc* LMain = Page()->Editor();
  // A bookmark with index 3 set in the main editor must show up in the split editor on the same
  // line.
  LMain->SetBookmark(3, {1, 2}, -1);
  FEditor->ToggleSplit(1);
  TVelloc* LSplit = Page()->SplitEditor();
  ASSERT_NE(LSplit, nullptr);
  EXPECT_TRUE(Page()->Flags().Split);
  ASSERT_NE(Page()->Text().SplitterSplitEditor, nullptr);
  EXPECT_EQ(Page()->Text().SplitterSplitEditor->orientation(), Qt::Vertical);
  ASSERT_EQ(LSplit->Bookmarks()->Count(), 1);
  EXPECT_EQ(LSplit->Bookmarks()->Items(0)->Index(), 3);
  EXPECT_EQ(LSplit->Bookmarks()->Items(0)->Line(), LMain->Bookmarks()->Items(0)->Line());
  // Typing in the split editor changes the main editor's text, and Ctrl+Z in the main editor then
  // undoes it: the two share one text and one undo history.
  QTest::keyClicks(LSplit, QStringLiteral("Z"));
  EXPECT_EQ(LMain->Text(), QStringLiteral("Zone\ntwo\n"));
  EXPECT_TRUE(FEditor->TabModified(Page()));
  QTest::keyClick(LMain, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LSplit->Text(), QStringLiteral("one\ntwo\n"));
  EXPECT_EQ(LMain->Text(), QStringLiteral("one\ntwo\n"));

  struct TStep
  {
    const char* Name;
    int32_t Style;
    int32_t Data;
    const char* Orientation; // none: no split
  };
  // Toggling with the style already shown removes the split. A different style re-orients an
  // existing split in a single toggle, and the next toggle with that style removes it.
  const TStep LSteps[] = {
      {"the same style removes the split", 1, 1, nullptr},
      {"splits again", 1, 1, "top-bottom"},
      {"a changed style turns it over in one command", 2, 2, "side-by-side"},
      {"and removes it the next time", 2, 2, nullptr},
  };
  for (const TStep& LStep : LSteps)
  {
    SCOPED_TRACE(LStep.Name);
    OptionsContainer().SetSplitStyle(LStep.Style);
    FEditor->ToggleSplit(LStep.Data);
    const QSplitter* LSplitter = Page()->Text().SplitterSplitEditor;
    if (!LStep.Orientation)
    {
      EXPECT_EQ(Page()->SplitEditor(), nullptr);
      EXPECT_EQ(LSplitter, nullptr);
      // Without a split, the main editor is put back directly under the page's content panel.
      EXPECT_EQ(LMain->parentWidget(), Page()->PanelContent());
      continue;
    }
    ASSERT_NE(LSplitter, nullptr);
    EXPECT_EQ(LSplitter->count(), 2);
    EXPECT_EQ(LSplitter->orientation(),
              QLatin1String(LStep.Orientation) == QLatin1String("top-bottom") ? Qt::Vertical : Qt::Horizontal);
  }
  EXPECT_FALSE(LMain->isHidden());
  EXPECT_EQ(LMain->Text(), QStringLiteral("one\ntwo\n"));
}

TEST_F(TabHexSplit, AfterASplitTheHexViewInTheSplitFieldIsAskedAboutAndSaved)
{
  const QString LFile = Write(QStringLiteral("a.txt"), "abc\n");
  FEditor->Open(LFile, true);
  // Splitting and unsplitting before the hex view opens makes it open in the split field:
  // SplitHexEditor is set and HexEditor stays null.
  FEditor->ToggleSplit(1);
  FEditor->ToggleSplit(1);
  ASSERT_EQ(Page()->SplitEditor(), nullptr);
  FEditor->ToggleHexEditor();
  ASSERT_NE(Page()->SplitHexEditor(), nullptr);
  EXPECT_EQ(Page()->HexEditor(), nullptr);
  EXPECT_TRUE(Page()->SplitHexEditor()->Split());
  EXPECT_EQ(FEditor->GetFocusedHexEditor(), Page()->SplitHexEditor());
  // "78" over offset 0 turns "abc\n" into "xbc\n", which the Yes on close writes to disk.
  TypeBytes(0, QStringLiteral("78"));
  EXPECT_TRUE(FEditor->TabModified(Page()));
  EXPECT_TRUE(FEditor->AnyDocumentModified(true));
  // A hot exit has no copy for bytes: the tab is left for the question.
  EXPECT_EQ(FEditor->SaveAll(true), QList<TsTabSheet*>({Page()}));
  EXPECT_EQ(Read(LFile), "abc\n");
  TMessageDialogAnswerer LAnswers;
  LAnswers.Queue(mrYes);
  EXPECT_EQ(FEditor->Close(), mrYes);
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(Read(LFile), "xbc\n");
  EXPECT_EQ(FControl->PageCount(), 1);
}

TEST_F(TabHexSplit, ASaveWithBothTextAndBytesChangedAsksWhichToKeep)
{
  struct TCase
  {
    const char* Name;
    TModalResult Answer;
    QByteArray File;
  };
  const TCase LCases[] = {
      {"Yes keeps the bytes", mrYes, "Xbc\n"},
      {"No keeps the text", mrNo, "typed abc\n"},
      {"Cancel keeps both", mrCancel, "abc\n"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    const QString LFile = Write(QStringLiteral("a.txt"), "abc\n");
    FEditor->Open(LFile, true);
    TVelloc* LText = Page()->Editor();
    QTest::keyClicks(LText, QStringLiteral("typed "));
    TMessageDialogAnswerer LAnswers;
    // No answers the question before the hex view opens. The second answer goes to the save
    // question, which names the file and decides between the bytes ("58" made 'X') and the typed
    // text.
    LAnswers.Queue(mrNo);
    FEditor->ToggleHexEditor();
    TypeBytes(0, QStringLiteral("58"));
    LAnswers.Queue(LCase.Answer);
    FEditor->Save();
    ASSERT_EQ(LAnswers.Questions().size(), 2);
    EXPECT_TRUE(LAnswers.Questions()[1].Message.contains(LFile));
    EXPECT_EQ(Read(LFile), LCase.File);
    // Only Cancel leaves the tab modified. Yes reloads the text from the bytes, and No reloads the
    // hex view from the saved text.
    EXPECT_EQ(FEditor->TabModified(Page()), LCase.Answer == mrCancel);
    if (LCase.Answer == mrYes)
    {
      EXPECT_EQ(LText->Text(), QStringLiteral("Xbc\n"));
    }
    if (LCase.Answer == mrNo)
    {
      EXPECT_EQ(HexBytes(), "typed abc\n") << "the hex view shows the file as saved";
    }
    // Closing with No discards both changes, so the next case opens a freshly written a.txt.
    LAnswers.Queue(mrNo);
    FEditor->Close();
  }
}

TEST_F(TabHexSplit, AFileChangedUnderTheHexViewIsToldOnceAndAskedBeforeASave)
{
  if (RunsUnderQemu())
    GTEST_SKIP() << "under qemu-i386 7.2 this test hangs until its time limit after the file is cut short under "
                    "the view, while the same 32-bit build passes it where the kernel runs it natively";
  // Four pages of the memory stream are more than the view reads at once. After the file is cut to
  // 100 bytes, scrolling to the last row needs data that is no longer there.
  const int64_t LSize = 4 * THexEditorMemoryStream::PageSize;
  const QString LFile = Write(QStringLiteral("big.bin"), QByteArray(LSize, 'a'));
  FEditor->Open(LFile, true);
  FEditor->ToggleHexEditor();
  THexEditor* LHex = Page()->HexView();
  ASSERT_NE(LHex, nullptr);
  ASSERT_EQ(LHex->DataSize(), LSize);
  TMessageDialogAnswerer LAnswers;
  // truncate returns 0 on success and leaves the 100 bytes the view has already read unchanged.
  ASSERT_EQ(::truncate(QFile::encodeName(LFile).constData(), 100), 0);
  // Each round scrolls to the end, paints the viewport through grab, which makes the view read
  // those rows, and then delivers queued events. Two rounds check that the failed read is reported
  // once, not once per paint.
  for (int LRound = 0; LRound < 2; ++LRound)
  {
    LHex->SetTopRow(LHex->RowCount() - 1);
    LHex->viewport()->grab();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(LHex->LoadIncomplete());
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions()[0].DialogType, TMsgDlgType::mtError);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(LFile));
  TypeBytes(0, QStringLiteral("62"));
  // No to the confirmation leaves the cut file alone. Yes then writes the view's whole LSize bytes
  // back.
  LAnswers.Queue(mrNo);
  FEditor->Save();
  ASSERT_EQ(LAnswers.Questions().size(), 2);
  EXPECT_EQ(LAnswers.Questions()[1].DialogType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(QFileInfo(LFile).size(), 100) << "declined: the file is not written";
  EXPECT_TRUE(FEditor->TabModified(Page()));
  LAnswers.Queue(mrYes);
  FEditor->Save();
  EXPECT_EQ(QFileInfo(LFile).size(), LSize);
  EXPECT_FALSE(FEditor->TabModified(Page()));
}

// The real tabs mode of the probe: the state keys and steps a script sees.
TEST(TabHexSplitProbe, TheStateShowsTheViewTheHexBytesAndTheSplit)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  {
    QFile LFile(LHome.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("hello\n");
  }
  // The answers option answers every question Yes, so leaving the hex view saves the byte changed
  // with "4a" ('h' to 'J'). Each state step adds one snapshot, three in all.
  const TTabsRun LRun = RunProbeTabs({"--answers", "yes", "open:a.txt", "syncedit", "hex", "state", "hexchange:0:4a",
                                      "hex", "split", "state", "splitstyle:2", "split:2", "state"},
                                     LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  // Returns the first tab's object from the given snapshot; the probe opens only a.txt.
  const auto LTab = [&LRun](int AState) { return LRun.States[AState]["tabs"].toArray()[0].toObject(); };
  EXPECT_EQ(LTab(0)["view"].toString(), QStringLiteral("hex"));
  const QJsonObject LHex = LTab(0)["hex"].toObject();
  EXPECT_EQ(LHex["dataSize"].toInt(), 6);
  // The six bytes of "hello\n" as lowercase hex digit pairs, matching dataSize 6.
  EXPECT_EQ(LHex["bytes"].toString(), QStringLiteral("68656c6c6f0a"));
  EXPECT_FALSE(LHex["modified"].toBool());
  EXPECT_FALSE(LHex["inSplitField"].toBool());
  EXPECT_TRUE(LTab(0)["split"].isNull());
  EXPECT_EQ(LTab(1)["view"].toString(), QStringLiteral("text"));
  EXPECT_TRUE(LTab(1)["hex"].isNull());
  EXPECT_EQ(LTab(1)["text"].toString(), QStringLiteral("Jello\n"));
  EXPECT_EQ(LTab(1)["split"].toObject(), (QJsonObject{{"orientation", "horizontal"}, {"editors", 2}}));
  EXPECT_EQ(LTab(2)["split"].toObject()["orientation"].toString(), QStringLiteral("vertical"));
  QFile LFile(LHome.filePath(QStringLiteral("a.txt")));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), "Jello\n");
}

} // namespace TabHexSplitTest

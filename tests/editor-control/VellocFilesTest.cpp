/*
 * Tests how the editor control loads from and saves to files and streams. Load tests cover the
 * empty file, progress painting above a size threshold, the order of listener calls, bookmark
 * clearing, and reads that break off: these leave a read-only, not-loaded document that a later
 * good load makes editable again. Save tests cover the before-save event, how the modified state
 * and undo history follow an option and a flag, and writes that fail midway, which must leave the
 * old file whole and the history in place. Devices that fail after a set amount of data drive the
 * error paths, and an external probe process checks edit round trips on fixture files.
 */
#include "TestSupport.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the text "<missing>" when the file can't be opened, so comparing it with expected bytes
// fails instead of matching an empty file.
QByteArray ReadAll(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    return QByteArray("<missing>");
  return LFile.readAll();
}

// An ASSERT inside a void helper returns only from the helper, so the calling test goes on after a
// failed write.
void WriteAll(const QString& AFileName, const QByteArray& ABytes)
{
  QFile LFile(AFileName);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(LFile.write(ABytes), ABytes.size());
}

// A device that takes ALimit bytes and then fails every write.
class TFailingDevice : public QIODevice
{
public:
  // Opens itself write-only at construction so the editor can write to it without a separate open.
  explicit TFailingDevice(qint64 ALimit) : FLimit(ALimit) { open(QIODevice::WriteOnly); }
  QByteArray Written;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* AData, qint64 ASize) override
  {
    // Accepts up to FLimit bytes in total, cutting short a block that crosses the limit, then
    // returns -1 with an error string on every later call; with FLimit 100, a first write of 5000
    // bytes stores 100 and the next write fails.
    const qint64 LRoom = FLimit - Written.size();
    if (LRoom <= 0)
    {
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    const qint64 LCount = std::min(LRoom, ASize);
    Written.append(AData, LCount);
    return LCount;
  }

private:
  qint64 FLimit;
};

// A device whose reads fail after the first block.
class TBrokenReader : public QIODevice
{
public:
  // Reports itself sequential, like a pipe, so it can't be sought.
  explicit TBrokenReader(QByteArray AFirst) : FFirst(std::move(AFirst)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

protected:
  // Hands out FFirst in pieces of at most AMaxSize and removes each piece; once it is empty, every
  // read returns -1 with an error string.
  qint64 readData(char* AData, qint64 AMaxSize) override
  {
    if (FFirst.isEmpty())
    {
      setErrorString(QStringLiteral("Input/output error"));
      return -1;
    }
    const qint64 LCount = std::min<qint64>(AMaxSize, FFirst.size());
    memcpy(AData, FFirst.constData(), size_t(LCount));
    FFirst.remove(0, LCount);
    return LCount;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray FFirst;
};

// Makes the document modified with one recorded change.
void Change(TVelloc& AEditor)
{
  // Records one insert change directly in the undo list without touching the text; the ASSERT
  // checks that the recorded change alone makes the editor modified.
  AEditor.UndoList()->AddChange(TVellocChangeReason::crInsert, GetPosition(1, 0), GetPosition(1, 0), GetPosition(2, 0),
                                QString(), TVellocSelectionMode::smNormal);
  ASSERT_TRUE(AEditor.Modified());
}

// Both a parented and an unparented editor load the empty file as one empty line without progress,
// but only the parented one reports FileLoaded.
TEST(VellocFilesTest, EmptyFileGivesOneLineAndIsLoadedOnlyWithAParent)
{
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("empty.txt"));
  WriteAll(LName, QByteArray());
  QWidget LParent;
  TVelloc LChild(&LParent);
  TVelloc LOrphan;
  for (TVelloc* LEditor : {&LChild, &LOrphan})
  {
    LEditor->SetText(QStringLiteral("old\ntext"));
    LEditor->LoadFromFile(LName);
    EXPECT_EQ(LEditor->Lines()->Count(), 1);
    EXPECT_EQ(LEditor->Lines()->Get(0), QString());
    EXPECT_FALSE(LEditor->Lines()->ShowProgress());
  }
  EXPECT_TRUE(LChild.FileLoaded());
  EXPECT_FALSE(LOrphan.FileLoaded());
}

// Progress appears only for files strictly larger than FileMinShowProgressSize: 2048 bytes shows
// none and 2049 does.
TEST(VellocFilesTest, ProgressIsShownOnlyAboveTheThresholdAndThenWordWrapStaysOff)
{
  QTemporaryDir LDir;
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetFileMinShowProgressSize(2048);
  ASSERT_EQ(LEditor.FileMinShowProgressSize(), 2048);
  struct TCase
  {
    int Size;
    bool Progress;
  };
  for (const TCase& LCase : {TCase{2048, false}, TCase{2049, true}})
  {
    QByteArray LBytes;
    while (LBytes.size() < LCase.Size)
      LBytes += "abcdefg\n";
    // Repeating the eight-byte line and then truncating gives exactly LCase.Size bytes, so the
    // threshold is hit to the byte.
    LBytes.truncate(LCase.Size);
    const QString LName = LDir.filePath(QStringLiteral("f%1.txt").arg(LCase.Size));
    WriteAll(LName, LBytes);
    LEditor.WordWrap()->SetActive(true);
    int LPaints = 0;
    const TNotifyEvent LPainter = LEditor.Lines()->PaintProgress;
    // Wraps the store's painter to count paints and to check the flag and type while painting,
    // still calling the previous painter; it is put back after the load so the next case starts
    // from the original.
    LEditor.Lines()->PaintProgress = [&](QObject* ASender)
    {
      ++LPaints;
      EXPECT_TRUE(LEditor.Lines()->ShowProgress());
      EXPECT_EQ(LEditor.Lines()->ProgressType(), TVellocProgressType::ptLoading);
      if (LPainter)
        LPainter(ASender);
    };
    LEditor.LoadFromFile(LName);
    LEditor.Lines()->PaintProgress = LPainter;
    // A load that showed progress turns word wrap off and leaves it off; a load without progress
    // keeps it on.
    EXPECT_EQ(LEditor.WordWrap()->Active(), !LCase.Progress) << LCase.Size;
    EXPECT_FALSE(LEditor.Lines()->ShowProgress());
    if (LCase.Progress)
    {
      // The step is a hundredth of the size, 2049 / 100 = 20 bytes, so about one hundred paints
      // are expected, with slack on both sides.
      EXPECT_EQ(LEditor.Lines()->ProgressStep(), LCase.Size / 100);
      EXPECT_GE(LPaints, 95);
      EXPECT_LE(LPaints, 103);
    }
    else
    {
      EXPECT_EQ(LPaints, 0);
    }
    // Loading must leave the file's bytes unchanged.
    EXPECT_EQ(ReadAll(LName), LBytes);
  }
}

// Values below 1024 are raised to 1024: a read buffer size of 10 reads back as 1024.
TEST(VellocFilesTest, BufferAndProgressSizesAreNeverBelow1024)
{
  TVelloc LEditor;
  LEditor.SetFileMaxReadBufferSize(10);
  LEditor.SetFileMinShowProgressSize(1024);
  EXPECT_EQ(LEditor.FileMaxReadBufferSize(), 1024);
  EXPECT_EQ(LEditor.FileMinShowProgressSize(), 1024);
}

TEST(VellocFilesTest, LoadTellsTheStoreListenersWithTheControlAsSender)
{
  TVelloc LEditor;
  QBuffer LStream;
  LStream.setData("one\r\ntwo\r\nthree");
  ASSERT_TRUE(LStream.open(QIODevice::ReadOnly));
  QStringList LCalls;
  // A null encoding in the after-load event means none was given and the encoding was detected.
  LEditor.Events().OnAfterLoadFromStream = [&](QObject* ASender, QIODevice* AStream, TVellocEncoding* AEncoding)
  {
    EXPECT_EQ(ASender, &LEditor);
    EXPECT_EQ(AStream, &LStream);
    LCalls.append(AEncoding ? AEncoding->EncodingName() : QStringLiteral("after load (detected)"));
  };
  // What the store itself reports while it reads is not asked about here.
  LEditor.Lines()->OnInserted = [&](QObject* ASender, int32_t AIndex, int32_t ACount)
  {
    if (ASender == &LEditor)
      LCalls.append(QStringLiteral("inserted %1 %2").arg(AIndex).arg(ACount));
  };
  LEditor.Lines()->OnChange = [&](QObject* ASender)
  {
    if (ASender == &LEditor)
      LCalls.append(QStringLiteral("change"));
  };
  LEditor.LoadFromStream(LStream);
  // The after-load event comes first, then the store reports three inserted lines at index 0 and
  // one change, each with the control as sender; CRLF breaks come back unchanged in Text().
  EXPECT_EQ(LCalls, QStringList({"after load (detected)", "inserted 0 3", "change"}));
  EXPECT_EQ(LEditor.Text(), QStringLiteral("one\r\ntwo\r\nthree"));

  LCalls.clear();
  LStream.seek(0);
  // With an encoding passed in, the event receives that same object.
  LEditor.LoadFromStream(LStream, TVellocEncoding::ASCII());
  EXPECT_EQ(LCalls.first(), TVellocEncoding::ASCII()->EncodingName());
}

// A parented load deletes every bookmark, firing the after-delete event once for each, in index
// order 0, 1, 2.
TEST(VellocFilesTest, LoadWithAParentClearsTheBookmarks)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  for (int i = 0; i < 3; ++i)
  {
    auto LMark = std::make_unique<TVellocMark>();
    LMark->SetIndex(i);
    LEditor.Bookmarks()->Add(std::move(LMark));
  }
  QList<int> LDeleted;
  LEditor.Events().OnAfterDeleteBookmark = [&](QObject*, TVellocMark* AMark) { LDeleted.append(AMark->Index()); };
  QBuffer LStream;
  LStream.setData("text");
  ASSERT_TRUE(LStream.open(QIODevice::ReadOnly));
  LEditor.LoadFromStream(LStream);
  EXPECT_EQ(LDeleted, QList<int>({0, 1, 2}));
  EXPECT_EQ(LEditor.Bookmarks()->Count(), 0);
}

TEST(VellocFilesTest, FailedReadLeavesTheControlNotLoadedWithoutProgress)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetFileMinShowProgressSize(1024);
  LEditor.SetFileMaxReadBufferSize(1024);
  // The reader yields one 1024-byte block, equal to the progress threshold, and then fails; no
  // progress may be left on, FileLoaded stays false and the store marks the load incomplete.
  TBrokenReader LStream(QByteArray(1024, 'a'));
  EXPECT_THROW(LEditor.LoadFromStream(LStream), Exception);
  EXPECT_FALSE(LEditor.FileLoaded());
  EXPECT_FALSE(LEditor.Lines()->ShowProgress());
  EXPECT_TRUE(LEditor.Lines()->LoadIncomplete());
}

// A load that breaks off part way leaves a document that is not whole: it
// cannot be edited (and so not saved over its file by accident) until a
// load succeeds.
TEST(VellocFilesTest, ALoadThatBreaksOffLeavesTheDocumentReadOnly)
{
  // Two first blocks: one with whole lines before a long unbroken run, and one with no line break
  // at all; both must still leave at least one line.
  for (const QByteArray& LFirst : {QByteArray("one\ntwo\n") + QByteArray(1016, 'a'), QByteArray(1024, 'a')})
  {
    QWidget LParent;
    TVelloc LEditor(&LParent);
    LEditor.SetFileMaxReadBufferSize(1024);
    LEditor.SetText(QStringLiteral("old"));
    TBrokenReader LStream(LFirst);
    EXPECT_THROW(LEditor.LoadFromStream(LStream), Exception);
    ASSERT_TRUE(LEditor.Lines()->LoadIncomplete());
    EXPECT_TRUE(LEditor.ReadOnly());
    EXPECT_GE(LEditor.Lines()->Count(), 1);
    const QString LText = LEditor.Text();
    // Typing a character and indenting a block must both be refused on the incomplete document.
    LEditor.CommandProcessor(TKeyCommands::Char, QLatin1Char('x'));
    LEditor.CommandProcessor(TKeyCommands::BlockIndent);
    EXPECT_EQ(LEditor.Text(), LText);

    QBuffer LGood;
    LGood.setData("fine\n");
    ASSERT_TRUE(LGood.open(QIODevice::ReadOnly));
    // A later successful load lifts the read-only state that the failed load set.
    LEditor.LoadFromStream(LGood);
    EXPECT_FALSE(LEditor.ReadOnly());
  }
}

// A read-only state set by the caller before the failed load must survive the later successful
// load, so the control lifts only what it set itself.
TEST(VellocFilesTest, AFailedLoadKeepsAReadOnlySetByTheCaller)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetFileMaxReadBufferSize(1024);
  LEditor.SetReadOnly(true);
  TBrokenReader LStream(QByteArray(1024, 'a'));
  EXPECT_THROW(LEditor.LoadFromStream(LStream), Exception);
  QBuffer LGood;
  LGood.setData("fine\n");
  ASSERT_TRUE(LGood.open(QIODevice::ReadOnly));
  LEditor.LoadFromStream(LGood);
  EXPECT_TRUE(LEditor.ReadOnly());
}

// Loading into a control that was already edited leaves nothing of the old
// document behind: no caret on a line that is gone, no undo of another text,
// no modified state.
TEST(VellocFilesTest, LoadingIntoAnEditedControlStartsAfresh)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LParent.resize(300, 200);
  LParent.show();
  LEditor.SetText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
  // The caret goes to char 2 of line index 6; the new document has fewer lines, so a caret left
  // there would make the next insert add lines.
  LEditor.SetTextPosition(GetPosition(2, 6));
  LEditor.SetSelectedText(QStringLiteral("x"));
  ASSERT_TRUE(LEditor.CanUndo()) << LEditor.Text().toStdString();
  ASSERT_TRUE(LEditor.Modified());

  QBuffer LNew;
  LNew.setData("ab\ncd\n");
  ASSERT_TRUE(LNew.open(QIODevice::ReadOnly));
  LEditor.LoadFromStream(LNew);
  EXPECT_FALSE(LEditor.Modified());
  EXPECT_FALSE(LEditor.CanUndo());
  EXPECT_EQ(LEditor.TextPosition().Line, 0);
  EXPECT_EQ(LEditor.TextPosition().Char, 1);
  const int32_t LCount = LEditor.Lines()->Count();
  LEditor.SetSelectedText(QStringLiteral("z"));
  EXPECT_EQ(LEditor.Lines()->Count(), LCount); // no lines padded up to the old caret
  EXPECT_EQ(LEditor.Lines()->Get(0), QStringLiteral("zab"));
}

// The open fails before anything is read, so the old text stays.
TEST(VellocFilesTest, MissingFileRaisesAndChangesNothing)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("keep"));
  EXPECT_THROW(LEditor.LoadFromFile(QStringLiteral("/nonexistent/file.txt")), Exception);
  EXPECT_EQ(LEditor.Text(), QStringLiteral("keep"));
}

TEST(VellocFilesTest, BeforeSaveCanCancelOrReplaceTheEncoding)
{
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("doc.txt"));
  WriteAll(LName, "original");
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("d\u00E9j\u00E0"));
  Change(LEditor);
  // Setting ACancel makes SaveToFile return false, leave the file untouched and keep the modified
  // state.
  LEditor.Events().OnBeforeSaveToFile =
      [&](QObject* ASender, const QString& AFileName, TVellocEncoding*&, bool& ACancel)
  {
    EXPECT_EQ(ASender, &LEditor);
    EXPECT_EQ(AFileName, LName);
    ACancel = true;
  };
  EXPECT_FALSE(LEditor.SaveToFile(LName, TVellocEncoding::UTF8()));
  EXPECT_EQ(ReadAll(LName), QByteArray("original"));
  EXPECT_TRUE(LEditor.Modified());

  // Assigning through the reference makes the save use big-endian UTF-16 with its FE FF mark
  // instead of the UTF-8 passed in: U+00E9 and U+00E0 become 00 E9 and 00 E0.
  LEditor.Events().OnBeforeSaveToFile = [](QObject*, const QString&, TVellocEncoding*& AEncoding, bool&)
  { AEncoding = TVellocEncoding::BigEndianUnicode(); };
  EXPECT_TRUE(LEditor.SaveToFile(LName, TVellocEncoding::UTF8()));
  EXPECT_EQ(ReadAll(LName), QByteArray("\xFE\xFF\0d\0\xE9\0j\0\xE0", 10));
  EXPECT_FALSE(LEditor.Modified());
  EXPECT_TRUE(LEditor.FileSaved());
}

TEST(VellocFilesTest, SaveTreatsUndoHistoryAsTheOptionSays)
{
  struct TCase
  {
    bool UndoAfterSave;
    bool ChangeModified;
    bool Modified;
    int UndoItems; // beyond a group break
    bool Saved;
  };
  // Without undo-after-save, a save that clears the modified state empties the undo list; with it,
  // the one change stays; with ChangeModified false, the editor stays modified, keeps the change
  // and FileSaved stays false. The redo item survives in every case.
  for (const TCase& LCase :
       {TCase{false, true, false, 0, true}, TCase{true, true, false, 1, true}, TCase{false, false, true, 1, false}})
  {
    TVelloc LEditor;
    LEditor.SetText(QStringLiteral("text"));
    LEditor.Undo()->SetOption(TVellocUndoOption::uoUndoAfterSave, LCase.UndoAfterSave);
    Change(LEditor);
    LEditor.RedoList()->AddChange(TVellocChangeReason::crInsert, GetPosition(1, 0), GetPosition(1, 0),
                                  GetPosition(2, 0), QString(), TVellocSelectionMode::smNormal);
    QBuffer LStream;
    ASSERT_TRUE(LStream.open(QIODevice::WriteOnly));
    LEditor.SaveToStream(LStream, nullptr, LCase.ChangeModified);
    EXPECT_EQ(LStream.data(), QByteArray("text"));
    EXPECT_EQ(LEditor.Modified(), LCase.Modified) << LCase.UndoAfterSave << LCase.ChangeModified;
    int LItems = 0;
    // Group breaks are left out of the count because clearing the modified state can add one.
    for (int i = 0; i < LEditor.UndoList()->ItemCount(); ++i)
      if (LEditor.UndoList()->Items(i)->ChangeReason() != TVellocChangeReason::crGroupBreak)
        ++LItems;
    EXPECT_EQ(LItems, LCase.UndoItems) << LCase.UndoAfterSave << LCase.ChangeModified;
    EXPECT_EQ(LEditor.RedoList()->ItemCount(), 1);
    EXPECT_EQ(LEditor.FileSaved(), LCase.Saved);
    if (LCase.ChangeModified)
    {
      EXPECT_FALSE(LEditor.UndoList()->Changed());
    }
  }
}

TEST(VellocFilesTest, WriteFailureKeepsTheModifiedStateAndTheHistory)
{
  TVelloc LEditor;
  LEditor.SetText(QString(5000, QLatin1Char('x')));
  Change(LEditor);
  // The device takes 100 of the 5000 bytes and then fails, so SaveToStream throws and the modified
  // state, the single undo item and FileSaved stay as they were.
  TFailingDevice LDevice(100);
  EXPECT_THROW(LEditor.SaveToStream(LDevice, nullptr, true), Exception);
  EXPECT_TRUE(LEditor.Modified());
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), 1);
  EXPECT_FALSE(LEditor.FileSaved());
}

TEST(VellocFilesTest, SaveThatFailsMidwayLeavesTheOldFileWhole)
{
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("doc.txt"));
  const QByteArray LOriginal("the original text\r\n");
  WriteAll(LName, LOriginal);
  TVelloc LEditor;
  LEditor.SetText(QString(200000, QLatin1Char('y')));
  Change(LEditor);
  // The process may write no file beyond 64 KiB: the save fails part way,
  // as on a full disk.
  rlimit LOld{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOld), 0);
  const auto LOldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOld;
  // The file size limit is set to 64 KiB against 200000 bytes to write; with SIGXFSZ ignored,
  // going past the limit makes the write fail with an error instead of ending the process.
  LSmall.rlim_cur = 65536;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  bool LRaised = false;
  try
  {
    LEditor.SaveToFile(LName);
  }
  catch (const Exception&)
  {
    LRaised = true;
  }
  // The limit and the signal handler are restored before the checks, so the second save below runs
  // with the normal limit.
  setrlimit(RLIMIT_FSIZE, &LOld);
  signal(SIGXFSZ, LOldHandler);
  EXPECT_TRUE(LRaised);
  EXPECT_EQ(ReadAll(LName), LOriginal);
  EXPECT_TRUE(LEditor.Modified());
  // Only doc.txt remains in the folder, so the failed save leaves no other file behind.
  EXPECT_EQ(QDir(LDir.path()).entryList(QDir::Files), QStringList({"doc.txt"}));
  // Once there is room again the same save goes through.
  EXPECT_TRUE(LEditor.SaveToFile(LName));
  EXPECT_EQ(ReadAll(LName).size(), 200000);
  EXPECT_FALSE(LEditor.Modified());
}

// Saving through the link must write the target file, keep the link in place and keep the 0755
// mode bits.
TEST(VellocFilesTest, SaveKeepsTheModeAndASymbolicLink)
{
  QTemporaryDir LDir;
  const QString LScript = LDir.filePath(QStringLiteral("run.sh"));
  WriteAll(LScript, "#!/bin/sh\n");
  ASSERT_EQ(chmod(QFile::encodeName(LScript).constData(), 0755), 0);
  const QString LLink = LDir.filePath(QStringLiteral("link.sh"));
  ASSERT_TRUE(QFile::link(LScript, LLink));

  TVelloc LEditor;
  LEditor.LoadFromFile(LLink);
  LEditor.SetText(QStringLiteral("#!/bin/sh\necho changed"));
  ASSERT_TRUE(LEditor.SaveToFile(LLink));
  EXPECT_TRUE(QFileInfo(LLink).isSymLink());
  EXPECT_EQ(QFileInfo(LLink).symLinkTarget(), QFileInfo(LScript).absoluteFilePath());
  EXPECT_EQ(ReadAll(LScript), QByteArray("#!/bin/sh\necho changed"));
  struct stat LStat
  {
  };
  ASSERT_EQ(stat(QFile::encodeName(LScript).constData(), &LStat), 0);
  EXPECT_EQ(LStat.st_mode & 07777, 0755u);
}

TEST(VellocFilesTest, ModifiedStateBreaksTheUndoGroupAndResetsLineStates)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("a\nb"));
  int LNotified = 0;
  LEditor.Events().OnModified = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LEditor);
    ++LNotified;
  };
  LEditor.Lines()->SetLineState(1, TVellocLineState::lsModified);
  LEditor.SetModified(true);
  LEditor.SetModified(true);
  EXPECT_EQ(LNotified, 1);
  // Without undo items there is no group to break.
  LEditor.SetModified(false);
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), 0);
  EXPECT_EQ(LEditor.Lines()->GetLineState(1), TVellocLineState::lsNormal);
  Change(LEditor);
  LEditor.SetModified(false);
  ASSERT_EQ(LEditor.UndoList()->ItemCount(), 2);
  EXPECT_EQ(LEditor.UndoList()->PeekItem()->ChangeReason(), TVellocChangeReason::crGroupBreak);
  LEditor.Undo()->SetOption(TVellocUndoOption::uoGroupUndo, false);
  LEditor.SetModified(true);
  LEditor.SetModified(false);
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), 2);
}

TEST(VellocFilesTest, SaveKeepsTheOwnerWhereAllowed)
{
  // Skipped unless the test runs as root, because chown to another user requires it.
  if (geteuid() != 0)
    GTEST_SKIP() << "only the superuser can give a file to another user";
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("theirs.txt"));
  WriteAll(LName, "old");
  // Owner and group are set to a different user, so the checks show the save kept them rather than
  // using the test's own.
  ASSERT_EQ(chown(QFile::encodeName(LName).constData(), 65534, 65534), 0);
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("new"));
  ASSERT_TRUE(LEditor.SaveToFile(LName));
  struct stat LStat
  {
  };
  ASSERT_EQ(stat(QFile::encodeName(LName).constData(), &LStat), 0);
  EXPECT_EQ(LStat.st_uid, 65534u);
  EXPECT_EQ(LStat.st_gid, 65534u);
  EXPECT_EQ(ReadAll(LName), QByteArray("new"));
}

TEST(VellocFilesTest, FullFilenameSplitsIntoFolderAndName)
{
  struct TCase
  {
    const char* FullName;
    const char* Path;
    const char* Name;
  };
  TVelloc LEditor;
  // Date and hot file name are set first and checked last, to show that changing the full name
  // leaves them alone.
  LEditor.SetFileDateTime(QDateTime::fromSecsSinceEpoch(1000));
  LEditor.SetHotFilename(QStringLiteral("hot"));
  // The path keeps its trailing slash; a name ending in a slash has an empty file name, and a bare
  // name has an empty path.
  for (const TCase& LCase : {TCase{"notes.txt", "", "notes.txt"}, TCase{"/a/b/notes.txt", "/a/b/", "notes.txt"},
                             TCase{"/a/b/", "/a/b/", ""}, TCase{"", "", ""}})
  {
    LEditor.SetFullFilename(QString::fromUtf8(LCase.FullName));
    EXPECT_EQ(LEditor.FullFilename(), QString::fromUtf8(LCase.FullName));
    EXPECT_EQ(LEditor.FilePath(), QString::fromUtf8(LCase.Path)) << LCase.FullName;
    EXPECT_EQ(LEditor.Filename(), QString::fromUtf8(LCase.Name)) << LCase.FullName;
  }
  EXPECT_EQ(LEditor.FileDateTime(), QDateTime::fromSecsSinceEpoch(1000));
  EXPECT_EQ(LEditor.HotFilename(), QStringLiteral("hot"));
}

TEST(VellocFilesTest, CreateHighlighterStreamAsksTheEvent)
{
  TVelloc LEditor;
  // Without a handler no stream is made; with one, the returned stream is the one the handler
  // built, holding the UTF-8 bytes of the name.
  EXPECT_EQ(LEditor.CreateHighlighterStream(QStringLiteral("JSON")), nullptr);
  LEditor.Events().OnCreateHighlighterStream = [](QObject*, const QString& AName, std::unique_ptr<QIODevice>& AStream)
  {
    auto LBuffer = std::make_unique<QBuffer>();
    LBuffer->setData(AName.toUtf8());
    AStream = std::move(LBuffer);
  };
  const std::unique_ptr<QIODevice> LStream = LEditor.CreateHighlighterStream(QStringLiteral("JSON"));
  ASSERT_NE(LStream, nullptr);
  ASSERT_TRUE(LStream->open(QIODevice::ReadOnly));
  EXPECT_EQ(LStream->readAll(), QByteArray("JSON"));
}

TEST(VellocFilesTest, ProbeEditRoundTripIsIdentical)
{
  QTemporaryDir LDir;
  const QDir LFixtures(FixturePath(QStringLiteral("editor-control/lines")));
  const QStringList LFiles = LFixtures.entryList(QDir::Files);
  // The probe runs on every fixture file and must exit 0 and write identical bytes; for utf8.txt
  // it must report the encoding as UTF-8 on stdout, and a missing input must exit 1 without
  // creating the output.
  ASSERT_GE(LFiles.size(), 9);
  for (const QString& LFile : LFiles)
  {
    const QString LOut = LDir.filePath(LFile);
    QProcess LProbe;
    LProbe.start(ProbePath(), {QStringLiteral("edit-roundtrip"), LFixtures.filePath(LFile), LOut});
    ASSERT_TRUE(LProbe.waitForFinished(30000));
    EXPECT_EQ(LProbe.exitCode(), 0) << LFile.toStdString() << LProbe.readAllStandardError().toStdString();
    EXPECT_TRUE(ReadAll(LFixtures.filePath(LFile)) == ReadAll(LOut)) << LFile.toStdString();
  }
  QProcess LProbe;
  LProbe.start(ProbePath(), {QStringLiteral("edit-roundtrip"), LFixtures.filePath(QStringLiteral("utf8.txt")),
                             LDir.filePath(QStringLiteral("x"))});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(LProbe.readAllStandardOutput()).startsWith(QStringLiteral("encoding: UTF-8")));
  LProbe.start(ProbePath(),
               {QStringLiteral("edit-roundtrip"), QStringLiteral("/nonexistent"), LDir.filePath(QStringLiteral("y"))});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 1);
  EXPECT_FALSE(QFile::exists(LDir.filePath(QStringLiteral("y"))));
}

} // namespace

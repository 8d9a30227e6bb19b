/*
 * Checks how the hex editor document loads, saves and edits file data. It covers byte-exact round
 * trips, saving over the document's own file, failed opens and saves, progress reports that can
 * cancel, paged file storage against the same edits made in memory, files changed by another
 * program, and the text, hex, clipboard and bookmark helpers. Helpers write files into a
 * QTemporaryDir, and SavedBytes checks the document through a saved copy rather than through its
 * own read calls. Some tests run the probe program through RunProbeProgram with a list of steps
 * and parse its output lines, which are JSON objects for "state" steps.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.h"
#include "HexEditorTestSupport.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HexEditorFilesTest
{

using THexKind = THexEditorProgressKind;

// A fixed seed gives the same bytes on every run, so a failure can be reproduced; fillRange writes
// ACount / 4 whole 32-bit words straight into the byte array's storage.
QByteArray RandomBytes(int ACount, quint32 ASeed)
{
  QRandomGenerator LRandom(ASeed);
  QByteArray LResult(ACount, Qt::Uninitialized);
  LRandom.fillRange(reinterpret_cast<quint32*>(LResult.data()), ACount / 4);
  return LResult;
}

// On an open failure it returns a marker instead of an empty array, so a missing file can never
// compare equal to empty expected data.
QByteArray FileBytes(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray("<missing>");
}

// What the document holds, read without its help: the saved copy.
QByteArray SavedBytes(THexEditorDocument& ADoc, const QTemporaryDir& ADir)
{
  // The copy always goes to the same name in ADir, so each call overwrites the previous copy.
  const QString LCopy = ADir.filePath(QStringLiteral("copy.out"));
  ADoc.SaveToFile(LCopy, false);
  return FileBytes(LCopy);
}

// Two sources are used: a plain text file when the machine has it, and a 10 MiB random file that
// spans many pages. Each is loaded, saved under a new name with true as the second argument, and
// compared byte for byte. The document then takes the target's name and stops being read-only.
TEST(HexEditorFiles, LoadAndSaveKeepEveryByte)
{
  QTemporaryDir LDir;
  // 10 * 1024 * 1024 is a multiple of 4, so every byte is filled with random data.
  const QString LRandom = WriteBytes(LDir, QStringLiteral("random.bin"), RandomBytes(10 * 1024 * 1024, 7));
  const QString LLicense = QStringLiteral("/usr/share/common-licenses/GPL-3");
  for (const QString& LSource : {LLicense, LRandom})
  {
    SCOPED_TRACE(LSource.toStdString());
    if (!QFile::exists(LSource))
      continue; // the license text is not on every machine
    THexEditorDocument LDoc;
    LDoc.LoadFromFile(LSource);
    EXPECT_EQ(LDoc.Filename(), LSource);
    EXPECT_TRUE(LDoc.HasFile());
    // A fresh load counts as unmodified even though no save has happened.
    EXPECT_FALSE(LDoc.Modified());
    const QString LTarget = LDir.filePath(QStringLiteral("saved.bin"));
    LDoc.SaveToFile(LTarget, true);
    EXPECT_EQ(FileBytes(LTarget), FileBytes(LSource));
    EXPECT_EQ(LDoc.Filename(), LTarget);
    EXPECT_FALSE(LDoc.ReadOnlyFile());
  }
}

// Changes one byte deep inside a 3 MiB file and saves over the same path. Exactly that byte must
// differ afterwards, the file's permission bits must survive, the undo history must be cleared,
// and at most two pages may have been read into memory.
TEST(HexEditorFiles, OneByteChangedAndSavedOverItsOwnFileIsTheOnlyChange)
{
  QTemporaryDir LDir;
  const QByteArray LOriginal = RandomBytes(3 * 1024 * 1024, 11);
  const QString LPath = WriteBytes(LDir, QStringLiteral("data.bin"), LOriginal);
  // The mode is set to something unusual on purpose. This way a save that recreated the file with
  // default permissions would fail the check at the end.
  ASSERT_EQ(::chmod(QFile::encodeName(LPath).constData(), 0640), 0);
  THexEditorDocument LDoc;
  LDoc.LoadFromFile(LPath);
  // The offset is 2 MiB + 5, inside the third MiB and far from both ends, so the pages around it
  // are the only ones that need reading.
  const int32_t LAt = 2 * 1024 * 1024 + 5;
  const uint8_t LOld = LDoc.GetDataAt(LAt);
  // XOR with any non-zero constant always changes the byte, so the edit can never be a no-op.
  LDoc.ChangeByte(LOld, uint8_t(LOld ^ 0x5A), LAt);
  EXPECT_TRUE(LDoc.Modified());
  LDoc.SaveToFile(LPath, true);

  QByteArray LExpected = LOriginal;
  LExpected[LAt] = char(LOld ^ 0x5A);
  EXPECT_EQ(FileBytes(LPath), LExpected);
  EXPECT_FALSE(LDoc.Modified());
  // A save over the loaded file also ends the undo history.
  EXPECT_FALSE(LDoc.CanUndo());
  // The ranges never shown were copied from the file, not kept.
  EXPECT_LE(LDoc.DataStorage().PagesInMemory(), 2);
  // The stat struct is zero-initialised before ::stat fills it.
  struct stat LStat
  {
  };
  ASSERT_EQ(::stat(QFile::encodeName(LPath).constData(), &LStat), 0);
  // The mask keeps only the permission, setuid, setgid and sticky bits, leaving out the file type
  // bits of st_mode.
  EXPECT_EQ(LStat.st_mode & 07777, 0640u);
  // The document now reads from the saved file.
  EXPECT_EQ(SavedBytes(LDoc, LDir), LExpected);
}

// Each failed load must produce the exact error text and leave the earlier document untouched,
// including its unsaved edit. A failed save must keep the name, the modified flag and the undo
// history.
TEST(HexEditorFiles, FailedOpensAndSavesSayWhyAndLoseNothing)
{
  QTemporaryDir LDir;
  const QString LFile = WriteBytes(LDir, QStringLiteral("plain.bin"), Counting(300));
  const QString LHuge = LDir.filePath(QStringLiteral("huge.bin"));
  {
    QFile LSparse(LHuge);
    ASSERT_TRUE(LSparse.open(QIODevice::WriteOnly));
    // INT32_MAX + 1 = 2147483648 bytes is one more than an int32_t size can hold. Resizing a fresh
    // file leaves a sparse file, so it takes almost no disk space.
    ASSERT_TRUE(LSparse.resize(qint64(INT32_MAX) + 1));
  }
  struct TCase
  {
    QString Name;
    QString Message;
  };
  // The cases are a name that does not exist, a directory, and the oversized file. Each expected
  // message embeds the path and a reason line after CRLF.
  const TCase LCases[] = {
      {LDir.filePath(QStringLiteral("missing.bin")), QStringLiteral("Cannot open %1.\r\n(No such file or directory.)")
                                                         .arg(LDir.filePath(QStringLiteral("missing.bin")))},
      {LDir.path(), QStringLiteral("Cannot open %1.\r\n(Is a directory.)").arg(LDir.path())},
      {LHuge, QStringLiteral("Cannot open %1.\r\n(The file has 2147483648 bytes; at most 2147483647 can be edited.)")
                  .arg(LHuge)},
  };
  THexEditorDocument LDoc;
  LDoc.LoadFromFile(LFile);
  // The change to byte 0 (0 to 0xAA) gives the document unsaved state, which each failed load
  // below must keep.
  LDoc.ChangeByte(0, 0xAA, 0);
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name.toStdString());
    // HexErrorOf runs the lambda and returns the editor's error message, or an empty string when
    // no error is raised.
    EXPECT_EQ(HexErrorOf([&] { LDoc.LoadFromFile(LCase.Name); }), LCase.Message);
    EXPECT_EQ(LDoc.Filename(), LFile);
    EXPECT_EQ(LDoc.DataSize(), 300);
    EXPECT_EQ(LDoc.GetDataAt(0), 0xAA);
    EXPECT_TRUE(LDoc.Modified());
  }
  // The failed open must not have touched the oversized file.
  EXPECT_EQ(QFileInfo(LHuge).size(), qint64(INT32_MAX) + 1);

  // Below a regular file there is no folder to save in.
  const QString LBelow = LFile + QStringLiteral("/x.bin");
  // The target's parent is a regular file, so file creation fails. Only the message prefix is
  // fixed, because the system's reason text follows it.
  const QString LError = HexErrorOf([&] { LDoc.SaveToFile(LBelow, true); });
  EXPECT_TRUE(LError.startsWith(QStringLiteral("Cannot create file %1.\r\n(").arg(LBelow))) << LError.toStdString();
  EXPECT_TRUE(LDoc.Modified());
  EXPECT_EQ(LDoc.Filename(), LFile);
  EXPECT_TRUE(LDoc.CanUndo());
}

// Each operation runs twice. The first run lets it finish and records every percent it reports.
// The second run cancels at the first report of the operation's own kind, and the operation must
// then fail with "Operation cancelled".
TEST(HexEditorFiles, ProgressReportsAndCancels)
{
  QTemporaryDir LDir;
  const QByteArray LBytes = Counting(200000);
  const QString LPath = WriteBytes(LDir, QStringLiteral("p.bin"), LBytes);
  struct TCase
  {
    const char* Name;
    std::function<void(THexEditorDocument&)> Run;
    THexKind Kind;
    // A load through the paged file path reports only its final 100, while the stream load and the
    // save step through intermediate percents.
    QList<int> Percents; // without cancelling
  };
  const TCase LCases[] = {
      {"stream load",
       [&](THexEditorDocument& ADoc)
       {
         QBuffer LBuffer;
         LBuffer.setData(LBytes);
         LBuffer.open(QIODevice::ReadOnly);
         ADoc.LoadFromStream(LBuffer);
       },
       THexKind::pkLoad,
       {0, 31, 61, 100}},
      {"paged load", [&](THexEditorDocument& ADoc) { ADoc.LoadFromFile(LPath); }, THexKind::pkLoad, {100}},
      {"save",
       [&](THexEditorDocument& ADoc)
       {
         ADoc.LoadFromBytes(LBytes);
         ADoc.SaveToFile(LDir.filePath(QStringLiteral("out.bin")), true);
       },
       THexKind::pkSave,
       {0, 31, 61, 100}},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    // false runs first, so in the save case out.bin already holds LBytes when the cancelled save
    // tries to overwrite it.
    for (const bool LCancel : {false, true})
    {
      THexEditorDocument LDoc;
      QList<int> LPercents;
      // Reports of other kinds are ignored and never cancel. The save case's LoadFromBytes may
      // report too, but only pkSave reports count here.
      LDoc.OnProgress = [&](QObject*, THexKind AKind, const QString&, uint8_t APercent, bool& ACancel)
      {
        if (AKind == LCase.Kind)
          LPercents.append(APercent);
        ACancel = LCancel && AKind == LCase.Kind;
      };
      const QString LError = HexErrorOf([&] { LCase.Run(LDoc); });
      if (!LCancel)
      {
        EXPECT_EQ(LError, QString());
        EXPECT_EQ(LPercents, LCase.Percents);
        continue;
      }
      EXPECT_EQ(LError, QStringLiteral("Operation cancelled"));
      // Cancelling at the first report means exactly one report reaches the handler.
      EXPECT_EQ(LPercents.size(), 1);
      if (LCase.Kind == THexKind::pkLoad)
      {
        // A cancelled load leaves an empty document with no file attached.
        EXPECT_EQ(LDoc.DataSize(), 0);
        EXPECT_FALSE(LDoc.HasFile());
      }
      else
      {
        // The cancelled save left the earlier file as it was.
        EXPECT_EQ(FileBytes(LDir.filePath(QStringLiteral("out.bin"))), LBytes);
        // The document came from LoadFromBytes, so it still has no file after the failed save.
        EXPECT_FALSE(LDoc.HasFile());
      }
    }
  }
}

// Each edit is applied both to a document paged from a file and to one holding the same bytes in
// memory. The two results must agree, both through a saved copy and through Bytes().
TEST(HexEditorFiles, EditsOnAPagedFileMatchTheSameEditsInMemory)
{
  QTemporaryDir LDir;
  // Five full pages plus 123 bytes, so the last page is partial and edits at the end meet a short
  // page.
  const int32_t LSize = 5 * int32_t(THexEditorMemoryStream::PageSize) + 123;
  const QByteArray LBytes = RandomBytes(LSize, 3);
  const QString LPath = WriteBytes(LDir, QStringLiteral("e.bin"), LBytes);
  using TEdit = std::function<void(THexEditorDocument&)>;
  const int32_t LPage = int32_t(THexEditorMemoryStream::PageSize);
  const std::pair<const char*, TEdit> LCases[] = {
      {"insert at the start", [](THexEditorDocument& D) { D.InsertBuffer("xyz", 3, 0); }},
      {"delete across a page", [&](THexEditorDocument& D) { D.Select(LPage - 10, 20), D.DeleteSelection(); }},
      {"change at the end", [&](THexEditorDocument& D) { D.ChangeByte(D.GetDataAt(LSize - 1), 1, LSize - 1); }},
      {"shrink and grow",
       [&](THexEditorDocument& D)
       {
         // The fill byte is set first so the growth in the next step fills with a known value. The
         // shrink to 2 pages + 7 followed by growth past the original size drops the paged tail
         // and adds filled bytes.
         D.SetSetDataSizeFillByte(0xEE);
         D.SetDataSize(LPage * 2 + 7);
         D.SetDataSize(LSize + 10);
       }},
      {"nibble insert", [&](THexEditorDocument& D) { D.InsertNibble(LPage * 3, true); }},
      {"undo of a deletion", [&](THexEditorDocument& D) { D.Select(100, LPage * 2), D.DeleteSelection(), D.Undo(); }},
  };
  // Each case starts from freshly loaded documents, so no edit depends on the cases before it.
  for (const auto& [LName, LEdit] : LCases)
  {
    SCOPED_TRACE(LName);
    THexEditorDocument LPaged;
    LPaged.LoadFromFile(LPath);
    THexEditorDocument LWhole;
    LWhole.LoadFromBytes(LBytes);
    LEdit(LPaged);
    LEdit(LWhole);
    EXPECT_EQ(SavedBytes(LPaged, LDir), LWhole.Bytes());
    EXPECT_EQ(LPaged.Bytes(), LWhole.Bytes());
    // No read failed during the edits, so the paged document never fell back to missing data.
    EXPECT_FALSE(LPaged.LoadIncomplete());
  }
}

// Sixty random inserts, deletes, replaces and undos run on a 64-page file and on the same bytes in
// memory, and the sizes must agree after every step. Then a single byte is inserted at the front
// of a fresh paged document to check that the shift does not read the whole file.
TEST(HexEditorFiles, InsertsAndDeletesInAPagedFileReadOnlyThePagesAtTheEdit)
{
  QTemporaryDir LDir;
  const int32_t LPage = int32_t(THexEditorMemoryStream::PageSize);
  const int32_t LSize = 64 * LPage + 1000;
  const QByteArray LBytes = RandomBytes(LSize, 9);
  const QString LPath = WriteBytes(LDir, QStringLiteral("big.bin"), LBytes);
  THexEditorDocument LPaged;
  LPaged.LoadFromFile(LPath);
  THexEditorDocument LWhole;
  LWhole.LoadFromBytes(LBytes);
  QRandomGenerator LRandom(21);
  for (int LStep = 0; LStep < 60; ++LStep)
  {
    // The position is drawn from [0, DataSize), so it always falls inside the current data.
    const int32_t LAt = int32_t(LRandom.bounded(LWhole.DataSize()));
    // Every third step may span up to three pages, the rest up to 40 bytes. The + 1 keeps the
    // count from being zero.
    const int32_t LCount = int32_t(LRandom.bounded(LStep % 3 == 0 ? 3 * LPage : 40)) + 1;
    const int LKind = int(LRandom.bounded(4));
    for (THexEditorDocument* LDoc : {&LPaged, &LWhole})
    {
      // Inserted bytes come from LBytes at offset LStep, and replacements from offset 7 * LStep.
      // Both stay inside the 64-page buffer for every step count used here.
      if (LKind == 0)
        LDoc->InsertBuffer(LBytes.constData() + LStep, LCount, LAt);
      else if (LKind == 1)
        LDoc->Select(LAt, std::min(LCount, LDoc->DataSize() - LAt)), LDoc->DeleteSelection();
      else if (LKind == 2)
        LDoc->Replace(LBytes.constData() + 7 * LStep, LAt, LCount, LCount / 2 + 1);
      else
        LDoc->Undo();
    }
    // Streaming LStep names the step where the two sizes first differ.
    ASSERT_EQ(LPaged.DataSize(), LWhole.DataSize()) << LStep;
  }
  EXPECT_EQ(SavedBytes(LPaged, LDir), LWhole.Bytes());
  EXPECT_EQ(LPaged.Bytes(), LWhole.Bytes());

  // One byte in front of a big file moves all of it, and reads one page.
  THexEditorDocument LFront;
  LFront.LoadFromFile(LPath);
  LFront.InsertBuffer("!", 1, 0);
  EXPECT_LE(LFront.DataStorage().PagesInMemory(), 2);
  // Typing on reads about one page more per byte, not the file.
  for (int LIndex = 0; LIndex < 9; ++LIndex)
    LFront.InsertBuffer("!", 1, 0);
  LFront.Select(0, 9);
  LFront.DeleteSelection();
  EXPECT_LE(LFront.DataStorage().PagesInMemory(), 21);
  // Ten '!' were inserted and nine deleted, leaving one '!' in front. The original last byte at
  // LSize - 1 therefore now sits at LSize.
  EXPECT_EQ(LFront.GetDataAt(LSize), uint8_t(LBytes[LSize - 1]));
  EXPECT_EQ(SavedBytes(LFront, LDir), "!" + LBytes);
}

// Another program changes the file after it is loaded. The document must keep its size and its
// already-read first page. A shrink or an in-place rewrite shows up as new content and sets
// LoadIncomplete. A rename leaves the document reading its original bytes.
TEST(HexEditorFiles, AFileChangedUnderTheDocumentIsReportedNotFatal)
{
  QTemporaryDir LDir;
  // Four pages, so page 0, read before the change, and the last page, read after it, are different
  // pages.
  const int32_t LSize = 4 * int32_t(THexEditorMemoryStream::PageSize);
  const QByteArray LBytes = RandomBytes(LSize, 5);
  struct TCase
  {
    const char* Name;
    std::function<void(const QString&)> Change;
    bool Incomplete;
    QByteArray LastPage; // what the last page then reads as
  };
  const int32_t LPage = int32_t(THexEditorMemoryStream::PageSize);
  const TCase LCases[] = {
      {"shrunk", [](const QString& P) { ASSERT_EQ(::truncate(QFile::encodeName(P).constData(), 4096), 0); }, true,
       QByteArray(LPage, '\0')},
      {"rewritten in place",
       [&](const QString& P)
       {
         QFile LFile(P);
         ASSERT_TRUE(LFile.open(QIODevice::ReadWrite));
         LFile.seek(LSize - LPage);
         LFile.write(QByteArray(LPage, 'r'));
       },
       true, QByteArray(LPage, 'r')},
      {"replaced by rename",
       [&](const QString& P)
       {
         const QString LOther = WriteBytes(LDir, QStringLiteral("other.bin"), QByteArray(10, 'n'));
         ASSERT_EQ(::rename(QFile::encodeName(LOther).constData(), QFile::encodeName(P).constData()), 0);
       },
       false, LBytes.right(LPage)},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    // Each case rewrites c.bin with the original bytes, so cases do not see each other's changes.
    const QString LPath = WriteBytes(LDir, QStringLiteral("c.bin"), LBytes);
    THexEditorDocument LDoc;
    LDoc.LoadFromFile(LPath);
    // Reading byte 0 now brings the first page into memory before the change. The check at the end
    // shows that this page is then kept.
    EXPECT_EQ(LDoc.GetDataAt(0), uint8_t(LBytes[0]));
    // A change within the same second must still show.
    struct timespec LTimes[2] = {{0, UTIME_OMIT}, {1, 0}};
    LCase.Change(LPath);
    ::utimensat(AT_FDCWD, QFile::encodeName(LPath).constData(), LTimes, 0);
    QByteArray LLast(LPage, Qt::Uninitialized);
    // The last page is read only after the change, so its content shows what the document sees of
    // the changed file.
    LDoc.ReadBuffer(LLast.data(), LSize - LPage, LPage);
    EXPECT_EQ(LLast, LCase.LastPage);
    EXPECT_EQ(LDoc.LoadIncomplete(), LCase.Incomplete);
    EXPECT_EQ(LDoc.GetDataAt(0), uint8_t(LBytes[0]));
    // The size known at load is kept even when the file has shrunk.
    EXPECT_EQ(LDoc.DataSize(), LSize);
  }
}

TEST(HexEditorFiles, ReadOnlyFileCannotBeSavedOver)
{
  // The user may not write the file; root may write anything, so the probe
  // runs as nobody then.
  QTemporaryDir LDir;
  // The directory must be searchable by others, or the unprivileged user could not even open the
  // file.
  ASSERT_EQ(::chmod(QFile::encodeName(LDir.path()).constData(), 0755), 0);
  const QString LPath = WriteBytes(LDir, QStringLiteral("ro.bin"), Counting(64));
  ASSERT_EQ(::chmod(QFile::encodeName(LPath).constData(), 0444), 0);
  TProbeOptions LOptions;
  if (::geteuid() == 0)
  {
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
      GTEST_SKIP() << "setpriv is not installed";
    // setpriv runs the probe with real and effective user and group 65534 and no supplementary
    // groups, so root's override of file permissions does not apply.
    LOptions.Prefix = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  // The steps are: open the file, set byte 0 to ff, save over the same path, then print the state.
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("hex-view"), LPath, QStringLiteral("change:0:ff"),
                                          QStringLiteral("save:") + LPath, QStringLiteral("state")},
                                         LOptions);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  // Two lines are expected: the save error, then the JSON state.
  ASSERT_EQ(LLines.size(), 2) << LRun.Out.constData();
  EXPECT_EQ(LLines[0], QStringLiteral("error Cannot save readonly file %1.").arg(LPath));
  const QJsonObject LState = QJsonDocument::fromJson(LLines[1].toUtf8()).object();
  EXPECT_TRUE(LState.value("readOnlyFile").toBool());
  EXPECT_TRUE(LState.value("modified").toBool());
  // The failed save left the file's original 64 bytes in place.
  EXPECT_EQ(FileBytes(LPath), Counting(64));
}

TEST(HexEditorFiles, TextAndHexViewsOfTheData)
{
  THexEditorDocument LDoc;
  // The bytes include 0x00 and 0xFF, so AsText is checked to pass every byte through, not just
  // printable ones.
  LDoc.LoadFromBytes(Bytes({0x00, 0xFF, 0x10, 0x41, 0x42}));
  EXPECT_EQ(LDoc.AsHex(), QStringLiteral("00FF104142"));
  EXPECT_EQ(LDoc.AsText(), Bytes({0x00, 0xFF, 0x10, 0x41, 0x42}));
  // With no selection the hex view of the selection is empty.
  EXPECT_EQ(LDoc.SelectionAsHex(), QString());
  LDoc.Select(3, 2);
  EXPECT_EQ(LDoc.SelectionAsText(), QByteArray("AB"));
  // The two selected bytes are replaced by three, so the data grows by one.
  LDoc.SetSelectionAsText("xyz");
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x00, 0xFF, 0x10, 'x', 'y', 'z'}));
  // The space is skipped and the lone trailing digit 3 is dropped, so only the byte 12 remains.
  LDoc.SetAsHex(QStringLiteral("12 3"));
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x12}));
  // One Undo restores all six bytes, so SetAsHex counts as a single undoable step.
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x00, 0xFF, 0x10, 'x', 'y', 'z'}));

  int32_t LCount = 10;
  // Asking for 10 bytes at offset 4 of 6 returns the 2 that exist and lowers LCount to 2.
  EXPECT_EQ(LDoc.BufferFromFile(4, LCount), QByteArray("yz"));
  EXPECT_EQ(LCount, 2);
  // Offset 6 equals the data size, so no byte can be returned and the call raises an error.
  EXPECT_EQ(HexErrorOf([&] { LDoc.BufferFromFile(6, LCount); }), QStringLiteral("Invalid buffer from file argument"));

  // An empty name gives the placeholder name "Untitled". The document has no data, no file and no
  // undo history, and it is read-only.
  LDoc.CreateEmptyFile(QString());
  EXPECT_EQ(LDoc.Filename(), QStringLiteral("Untitled"));
  EXPECT_EQ(LDoc.DataSize(), 0);
  EXPECT_TRUE(LDoc.ReadOnlyFile());
  EXPECT_FALSE(LDoc.HasFile());
  EXPECT_FALSE(LDoc.CanUndo());
}

// Copy and cut put the selected bytes on the clipboard as uppercase hex. Paste reads hex digits
// from clipboard text, skipping other characters, and replaces the selection. Cut can be undone.
TEST(HexEditorFilesClipboard, CopiesCutsAndPastesHexText)
{
  THexEditor LEditor;
  LEditor.LoadFromBytes(Bytes({0x00, 0xFF, 0x10, 0x01, 0x02, 0x03, 0x04}));
  LEditor.resize(600, 300);
  LEditor.show();
  QClipboard* LClipboard = QGuiApplication::clipboard();

  LEditor.Select(0, 3);
  LEditor.CopyToClipboard();
  EXPECT_EQ(LClipboard->text(), QStringLiteral("00FF10"));
  // With swapped nibbles each byte's two digits are written in reverse. 00 and FF read the same
  // either way, but 10 becomes 01.
  LEditor.SetSwapNibbles(true);
  LEditor.CopyToClipboard();
  EXPECT_EQ(LClipboard->text(), QStringLiteral("00FF01"));
  LEditor.SetSwapNibbles(false);

  LEditor.Select(3, 4);
  // Spaces and the dash are skipped and case is ignored. The lone trailing 1 is dropped. The
  // remaining eight digits replace the four selected bytes with DE AD BE EF.
  LClipboard->setText(QStringLiteral("d e a d-B E e f 1"));
  LEditor.Paste();
  EXPECT_EQ(LEditor.Bytes(), Bytes({0x00, 0xFF, 0x10, 0xDE, 0xAD, 0xBE, 0xEF}));
  // Text without a byte of digits changes nothing.
  LEditor.Select(3, 2);
  LClipboard->setText(QStringLiteral("xyz, -?"));
  LEditor.Paste();
  EXPECT_EQ(LEditor.Bytes(), Bytes({0x00, 0xFF, 0x10, 0xDE, 0xAD, 0xBE, 0xEF}));

  LEditor.Select(1, 2);
  LEditor.Cut();
  EXPECT_EQ(LClipboard->text(), QStringLiteral("FF10"));
  EXPECT_EQ(LEditor.Bytes(), Bytes({0x00, 0xDE, 0xAD, 0xBE, 0xEF}));
  LEditor.Undo();
  EXPECT_EQ(LEditor.Bytes(), Bytes({0x00, 0xFF, 0x10, 0xDE, 0xAD, 0xBE, 0xEF}));
}

// Shrinking the data does not clear a bookmark that now lies past the end. It stays at 120 until
// GoToBookmark finds it out of range, returns false and resets it to -1. Bookmark 4 was set with
// true and puts the cursor in the character field when visited.
TEST(HexEditorFilesBookmarks, ABookmarkBeyondTheDataIsClearedWhenVisited)
{
  THexEditor LEditor;
  LEditor.LoadFromBytes(QByteArray(150, 'b'));
  LEditor.SetBookmarkValues(2, 120, false);
  LEditor.SetBookmarkValues(4, 40, true);
  LEditor.SetDataSize(100);
  EXPECT_EQ(LEditor.Bookmark(2).Position, 120);
  EXPECT_FALSE(LEditor.GoToBookmark(2));
  EXPECT_EQ(LEditor.Bookmark(2).Position, -1);
  EXPECT_TRUE(LEditor.GoToBookmark(4));
  EXPECT_EQ(LEditor.CursorPosition(), 40);
  EXPECT_TRUE(LEditor.InCharField());
  // Index 10 is outside the bookmark range and raises an error instead of returning false.
  EXPECT_EQ(HexErrorOf([&] { LEditor.GoToBookmark(10); }), QStringLiteral("Invalid bookmark index"));
}

} // namespace HexEditorFilesTest

namespace HexEditorFilesTest
{

// A sparse file of ASize bytes with the markers written at their places.
QString SparseFile(const QTemporaryDir& ADir, const QString& AName, qint64 ASize,
                   const QList<QPair<qint64, char>>& AMarkers)
{
  // An empty result marks any failure, which is why callers assert that the path is non-empty.
  const QString LPath = ADir.filePath(AName);
  QFile LFile(LPath);
  // Resizing a new file leaves holes, so only the marker bytes take up disk space.
  if (!LFile.open(QIODevice::WriteOnly) || !LFile.resize(ASize))
    return QString();
  for (const auto& [LAt, LByte] : AMarkers)
    if (!LFile.seek(LAt) || LFile.write(&LByte, 1) != 1)
      return QString();
  return LPath;
}

// Parses each output line of the probe as a JSON object, in output order.
QList<QJsonObject> States(const TProbeRun& ARun)
{
  QList<QJsonObject> LResult;
  for (const QString& LLine : ARun.Lines())
    LResult.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  return LResult;
}

// The probe opens a 1 GiB sparse file and shows its start, middle and end, and each marker byte
// must appear in the rows shown. Resident memory must stay within 64 MiB of the same steps run on
// a 4096-byte file, so only the pages shown are read.
TEST(HexEditorFilesPaging, AGigabyteFileShowsItsEndsAndMiddleAtTheCostOfThePagesShown)
{
  QTemporaryDir LDir;
  const qint64 LSize = qint64(1) << 30;
  // The markers 'A', 'B' and 'C' sit at offset 0, at the exact middle, and at the last byte.
  const QString LBig =
      SparseFile(LDir, QStringLiteral("big.bin"), LSize, {{0, 'A'}, {LSize / 2, 'B'}, {LSize - 1, 'C'}});
  const QString LSmall = SparseFile(LDir, QStringLiteral("small.bin"), 4096, {{0, 'A'}});
  ASSERT_FALSE(LBig.isEmpty());
  ASSERT_FALSE(LSmall.isEmpty());
  const QStringList LSteps = {QStringLiteral("key:Ctrl+Home"),          QStringLiteral("state"),
                              QStringLiteral("seek:%1").arg(LSize / 2), QStringLiteral("state"),
                              QStringLiteral("key:Ctrl+End"),           QStringLiteral("state")};
  const QStringList LView = {QStringLiteral("hex-view"), QStringLiteral("--width"), QStringLiteral("1280"),
                             QStringLiteral("--height"), QStringLiteral("800")};
  const TProbeRun LRun = RunProbeProgram(LView + QStringList{LBig} + LSteps);
  // Exit code 1 on a 32-bit build is accepted only with an open error, and the test is then
  // skipped.
  if (sizeof(void*) < 8 && LRun.ExitCode == 1)
  {
    // A 32-bit build may have no room for the file: it must say so.
    EXPECT_TRUE(LRun.Error.contains("Cannot open")) << LRun.Error.constData();
    GTEST_SKIP() << "no address space for 1 GB here";
  }
  const TProbeRun LBase = RunProbeProgram(LView + QStringList{LSmall} + LSteps);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  ASSERT_EQ(LBase.ExitCode, 0) << LBase.Error.constData();
  const QList<QJsonObject> LStates = States(LRun);
  // One state object for each "state" step.
  ASSERT_EQ(LStates.size(), 3);
  // Each marker is in a row shown: at a row's start, or the very last digit.
  const std::pair<int, QString> LMarkers[] = {
      {0, QStringLiteral("^41")}, {1, QStringLiteral("^42")}, {2, QStringLiteral("43$")}};
  for (const auto& [LIndex, LPattern] : LMarkers)
  {
    const QJsonObject& LState = LStates[LIndex];
    // Every state reports the full 1 GiB size, and none is marked incomplete.
    EXPECT_EQ(LState.value("size").toInteger(), LSize);
    EXPECT_FALSE(LState.value("incomplete").toBool());
    const QStringList LRows = LState.value("hex").toVariant().toStringList();
    EXPECT_EQ(LRows.filter(QRegularExpression(LPattern)).size(), 1) << LPattern.toStdString();
  }
  EXPECT_EQ(LStates[1].value("cursor").toObject().value("position").toInteger(), LSize / 2);
  EXPECT_EQ(LStates[2].value("cursor").toObject().value("position").toInteger(), LSize - 1);
  // The baseline is the final resident size of the small-file run. Memory beyond it, up to 64 *
  // 1024 KB (64 MiB), is allowed.
  const qint64 LBaseKB = States(LBase).last().value("rssKB").toInteger();
  EXPECT_GT(LBaseKB, 0);
  EXPECT_LE(LStates[2].value("rssKB").toInteger(), LBaseKB + 64 * 1024);

  // Another program shrinks the file before its end was shown.
  const TProbeRun LShrunk =
      RunProbeProgram(LView + QStringList{LBig, QStringLiteral("truncate-file:4096"), QStringLiteral("key:Ctrl+End"),
                                          QStringLiteral("state")});
  ASSERT_EQ(LShrunk.ExitCode, 0) << LShrunk.Error.constData();
  const QList<QJsonObject> LAfter = States(LShrunk);
  ASSERT_EQ(LAfter.size(), 1);
  EXPECT_TRUE(LAfter[0].value("incomplete").toBool());
  // The size known at load is kept, and the failed read shows only as the incomplete flag.
  EXPECT_EQ(LAfter[0].value("size").toInteger(), LSize);
}

} // namespace HexEditorFilesTest

namespace HexEditorFilesTest
{

// After the file is cut to 100 bytes, scrolling to three places past the new end must call
// OnLoadIncomplete exactly once. Bytes read earlier keep their values, and a new load clears the
// flag.
TEST(HexEditorFilesPaging, TheControlTellsOnceThatItsFileShrank)
{
  QTemporaryDir LDir;
  // 64 pages with 'A' first and 'Z' last, written as a sparse file.
  const qint64 LSize = 64 * THexEditorMemoryStream::PageSize;
  const QString LPath = SparseFile(LDir, QStringLiteral("s.bin"), LSize, {{0, 'A'}, {LSize - 1, 'Z'}});
  ASSERT_FALSE(LPath.isEmpty());
  THexEditor LEditor;
  int LTold = 0;
  LEditor.OnLoadIncomplete = [&](QObject*) { ++LTold; };
  LEditor.LoadFromFile(LPath);
  LEditor.resize(700, 400);
  LEditor.show();
  // Grabbing the viewport forces a paint, so the rows shown are actually read before the file
  // shrinks.
  LEditor.viewport()->grab();
  QCoreApplication::processEvents();
  // Nothing is reported while the file is intact.
  EXPECT_EQ(LTold, 0);
  ASSERT_EQ(::truncate(QFile::encodeName(LPath).constData(), 100), 0);
  for (int LRound = 0; LRound < 3; ++LRound)
  {
    // Each round shows a different place near the end. Each place lies beyond the 100 bytes left,
    // so each read fails, yet only one report is sent.
    LEditor.SetTopRow(LEditor.RowCount() - 1 - LRound * 4000);
    LEditor.viewport()->grab();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(LTold, 1);
  EXPECT_EQ(LEditor.GetDataAt(0), 'A');
  // The last byte now reads as 0, not 'Z', because that part of the file is gone.
  EXPECT_EQ(LEditor.GetDataAt(int32_t(LSize - 1)), 0);
  // A new load starts over.
  LEditor.LoadFromFile(LPath);
  EXPECT_FALSE(LEditor.LoadIncomplete());
}

} // namespace HexEditorFilesTest

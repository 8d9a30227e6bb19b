// What a save writes when the text holds characters its encoding has no
// room for: files typed into through the probe's tabs, as a user would, and
// every way of saving in the tab manager of this process.

#include "EditorTabsFixture.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.Encoding.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// A namespace of its own: unity builds join this file with others.
namespace SaveEncodingTests
{
namespace
{

const QString CUTF8 = QStringLiteral("Unicode (UTF-8 without BOM)");
const QString CTyped = QStringLiteral("é 中 😀 ");
const QByteArray CGerman = QStringLiteral("Grüße aus München, Straße 5\n").toUtf8();

QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

void WriteAll(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  ASSERT_EQ(LFile.write(ABytes), ABytes.size());
}

bool IsAscii(const QByteArray& ABytes)
{
  return std::all_of(ABytes.cbegin(), ABytes.cend(), [](char C) { return uchar(C) < 0x80; });
}

// The text in Latin-1, as iconv writes it.
QByteArray Latin1(const QByteArray& AUtf8)
{
  QProcess LIconv;
  LIconv.start(QStringLiteral("iconv"),
               {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("ISO-8859-1")});
  if (!LIconv.waitForStarted())
    return {};
  LIconv.write(AUtf8);
  LIconv.closeWriteChannel();
  LIconv.waitForFinished();
  return LIconv.readAllStandardOutput();
}

// ABytes decoded as UTF-8, or a null string when they are not valid UTF-8.
QString StrictUtf8(const QByteArray& ABytes)
{
  QStringDecoder LDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString LText = LDecoder(ABytes);
  return LDecoder.hasError() ? QString() : LText;
}

QJsonObject FirstTab(const TTabsRun& ARun)
{
  return ARun.States.isEmpty() ? QJsonObject() : ARun.States.last()[QStringLiteral("tabs")].toArray()[0].toObject();
}

class ProbeSaveEncodingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    // The rows say what the Western code page holds.
    if (TVellocEncoding::ANSI()->CodePage() != 1252)
      GTEST_SKIP() << "the locale's ANSI code page is not 1252";
  }
  QString Path(const QString& AName) const { return FHome.filePath(AName); }

  QTemporaryDir FHome;
};

// An ASCII header of the system and a Latin-1 file, typed into and saved:
// what cannot be held is asked about once, and each answer does what it says.
TEST_F(ProbeSaveEncodingTest, ATypedCharacterTheEncodingCannotHoldIsAskedAboutOnce)
{
  const QByteArray LHeader = ReadAll(QStringLiteral("/usr/include/stdio.h"));
  ASSERT_FALSE(LHeader.isEmpty());
  ASSERT_TRUE(IsAscii(LHeader));
  const QByteArray LGerman = Latin1(CGerman);
  ASSERT_EQ(LGerman.size(), QString::fromUtf8(CGerman).size()) << "iconv made no Latin-1 file";
  const QByteArray LTypedUtf8 = CTyped.toUtf8();
  struct TRow
  {
    const char* Name;
    QByteArray File;
    QStringList Steps;
    const char* Answer; // nullptr: no question may come
    int Count;          // characters the question counts
    QByteArray Saved;
    bool Modified;
    QString Encoding;
  };
  const TRow LRows[] = {
      // As opened, an ASCII file is UTF-8: it holds all of it.
      {"ASCII as opened", LHeader, {"type:" + CTyped}, nullptr, 0, LTypedUtf8 + LHeader, false, CUTF8},
      // Given the ANSI code page, as the header was read before: é has a
      // place in it, 中 and the emoji have none.
      {"ASCII in ANSI, save as UTF-8",
       LHeader,
       {"encoding:ANSI", "type:" + CTyped},
       "yes",
       2,
       LTypedUtf8 + LHeader,
       false,
       CUTF8},
      {"ASCII in ANSI, cancel", LHeader, {"encoding:ANSI", "type:" + CTyped}, "cancel", 2, LHeader, true, "ANSI"},
      {"ASCII in ANSI, save anyway",
       LHeader,
       {"encoding:ANSI", "type:" + CTyped},
       "no",
       2,
       "\xE9 ? ? " + LHeader,
       false,
       "ANSI"},
      {"Latin-1 with é", LGerman, {"type:é"}, nullptr, 0, "\xE9" + LGerman, false, "ANSI"},
      {"Latin-1 with 中, save as UTF-8",
       LGerman,
       {"type:中"},
       "yes",
       1,
       QStringLiteral("中").toUtf8() + CGerman,
       false,
       CUTF8},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Name);
    const QString LFile = Path(QStringLiteral("file.h"));
    WriteAll(LFile, LRow.File);
    QStringList LArguments;
    if (LRow.Answer)
      LArguments << QStringLiteral("--answers") << QString::fromLatin1(LRow.Answer);
    LArguments << QStringLiteral("open:file.h") << LRow.Steps << QStringLiteral("save") << QStringLiteral("state");
    const TTabsRun LRun = RunProbeTabs(LArguments, FHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    if (LRow.Answer)
    {
      ASSERT_EQ(LRun.Asked.size(), 1) << LRun.Asked.join(u'\n').toStdString();
      // It names the encoding and how many characters it cannot hold.
      EXPECT_TRUE(LRun.Asked[0].contains(QStringLiteral("encoding ANSI cannot hold"))) << LRun.Asked[0].toStdString();
      EXPECT_TRUE(LRun.Asked[0].contains(QStringLiteral("(%1)").arg(LRow.Count))) << LRun.Asked[0].toStdString();
    }
    else
    {
      EXPECT_TRUE(LRun.Asked.isEmpty()) << LRun.Asked.join(u'\n').toStdString();
    }
    const QByteArray LSaved = ReadAll(LFile);
    EXPECT_EQ(LSaved, LRow.Saved);
    if (LRow.Encoding == CUTF8)
    {
      EXPECT_EQ(StrictUtf8(LSaved), StrictUtf8(LRow.Saved));
      EXPECT_FALSE(StrictUtf8(LSaved).isNull());
    }
    const QJsonObject LTab = FirstTab(LRun);
    EXPECT_EQ(LTab[QStringLiteral("modified")].toBool(), LRow.Modified);
    // What the tab shows is what the next save writes.
    EXPECT_EQ(LTab[QStringLiteral("encoding")].toString(), LRow.Encoding);
  }
}

TEST_F(ProbeSaveEncodingTest, ANewDocumentIsSavedAsUTF8ByteForByte)
{
  const QString LTyped = QStringLiteral("Grüße 中文");
  const TTabsRun LRun = RunProbeTabs(
      {"--answers", "file:" + Path(QStringLiteral("new.txt")), "new", "type:" + LTyped, "save", "state"}, FHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.Asked.filter(QStringLiteral("question")), QStringList());
  EXPECT_EQ(ReadAll(Path(QStringLiteral("new.txt"))), LTyped.toUtf8());
  EXPECT_EQ(FirstTab(LRun)[QStringLiteral("encoding")].toString(), CUTF8);
}

// A hot-exit copy holds what the document's encoding cannot, and the next
// start gives the document back its own encoding, so its save asks again.
TEST_F(ProbeSaveEncodingTest, AHotExitCopyKeepsEveryCharacterAndTheDocumentItsEncoding)
{
  const QString LFile = Path(QStringLiteral("german.txt"));
  const QByteArray LGerman = Latin1(CGerman);
  WriteAll(LFile, LGerman);
  const QString LIni = Path(QStringLiteral("config/scrivora"));
  ASSERT_TRUE(QDir().mkpath(LIni));
  TTabsRun LRun = RunProbeTabs({"--ini", LIni, "open:german.txt", "type:中é", "hotexit", "write-ini"}, FHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_TRUE(LRun.Asked.isEmpty()) << LRun.Asked.join(u'\n').toStdString();
  EXPECT_EQ(ReadAll(LFile), LGerman);
  EXPECT_EQ(ReadAll(LIni + QStringLiteral("/HotSaves/german.txt")),
            "\xEF\xBB\xBF" + QStringLiteral("中é").toUtf8() + CGerman);

  LRun = RunProbeTabs({"--ini", LIni, "--answers", "cancel", "read-ini", "state", "save", "state"}, FHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  const QJsonObject LTab = LRun.States[0][QStringLiteral("tabs")].toArray()[0].toObject();
  EXPECT_EQ(LTab[QStringLiteral("text")].toString(), QStringLiteral("中é") + QString::fromUtf8(CGerman));
  EXPECT_TRUE(LTab[QStringLiteral("modified")].toBool());
  EXPECT_EQ(LTab[QStringLiteral("encoding")].toString(), QStringLiteral("ANSI"));
  ASSERT_EQ(LRun.Asked.size(), 1);
  EXPECT_TRUE(LRun.Asked[0].contains(QStringLiteral("encoding ANSI cannot hold"))) << LRun.Asked[0].toStdString();
  EXPECT_EQ(ReadAll(LFile), LGerman);
}

// The open-document list keeps the encoding of a document with a hot-exit
// copy by its name: every encoding a document can have is found by it again.
TEST(SaveEncodingNames, EveryEncodingOfADocumentIsFoundAgainByItsName)
{
  QList<TVellocEncoding*> LEncodings{TVellocEncoding::UnicodeWithoutBOM(),
                                     TVellocEncoding::BigEndianUnicodeWithoutBOM()};
  for (int32_t LIndex = 0; LIndex < Encodings().Count(); ++LIndex)
    if (TVellocEncoding* LEncoding = Encodings().Encoding(LIndex))
      LEncodings.append(LEncoding);
  // The code pages of the list own objects of their own: the name finds the
  // shared object of the same page, which reads and writes the same bytes.
  for (TVellocEncoding* LEncoding : LEncodings)
  {
    TVellocEncoding* LFound = TVellocEncoding::GetEncoding(LEncoding->EncodingName());
    ASSERT_TRUE(LFound) << LEncoding->EncodingName().toStdString();
    EXPECT_EQ(LFound->CodePage(), LEncoding->CodePage()) << LEncoding->EncodingName().toStdString();
    EXPECT_EQ(LFound->Preamble(), LEncoding->Preamble()) << LEncoding->EncodingName().toStdString();
    if (Encodings().IndexOf(LEncoding) < 7)
    {
      EXPECT_EQ(LFound, LEncoding) << LEncoding->EncodingName().toStdString();
    }
  }
}

class EditorSaveEncodingTest : public TEditorTabsFixture
{
};

// Save, Save as, Save all, the save of a close and the auto-save all ask
// before the file is written; a hot-exit copy never asks.
TEST_F(EditorSaveEncodingTest, EveryWayOfSavingAsksAndCancelWritesNothing)
{
  struct TRow
  {
    const char* Name;
    QList<TModalResult> Answers; // the last one answers the encoding question
    std::function<void(TEditor&, const QString&)> Save;
  };
  const TRow LRows[] = {
      {"save", {mrCancel}, [](TEditor& AEditor, const QString&) { AEditor.Save(); }},
      {"save as", {mrCancel}, [](TEditor& AEditor, const QString& AFile) { AEditor.SaveAs(AFile); }},
      {"save all", {mrCancel}, [](TEditor& AEditor, const QString&) { AEditor.SaveAll(false); }},
      {"close", {mrYes, mrCancel}, [](TEditor& AEditor, const QString&) { AEditor.Close(0); }},
      {"auto-save",
       {mrCancel},
       [](TEditor& AEditor, const QString&)
       {
         OptionsContainer().SetAutoSave(true);
         AEditor.GetActiveEditor()->InsertText(QStringLiteral("中"));
         OptionsContainer().SetAutoSave(false);
       }},
  };
  const QByteArray LOld = "caf\xE9\n";
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Name);
    const QString LFile = FFolder.filePath(QStringLiteral("a.txt"));
    WriteAll(LFile, LOld);
    FEditor->Open(LFile, true);
    TVelloc* LVelloc = FEditor->GetActiveEditor();
    ASSERT_NE(LVelloc, nullptr);
    ASSERT_EQ(LVelloc->Lines()->Encoding(), TVellocEncoding::ANSI());
    LVelloc->InsertText(QStringLiteral("中"));
    FEditor->SetEditorModified(LVelloc, true);
    TMessageDialogAnswerer LAnswers;
    for (const TModalResult LAnswer : LRow.Answers)
      LAnswers.Queue(LAnswer);
    LRow.Save(*FEditor, LFile);
    // The auto-save comes once a burst of changes is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return LAnswers.Questions().size() >= LRow.Answers.size(); }, 10000));
    ASSERT_EQ(LAnswers.Questions().size(), LRow.Answers.size());
    EXPECT_TRUE(LAnswers.Questions().last().Message.contains(QStringLiteral("cannot hold")))
        << LAnswers.Questions().last().Message.toStdString();
    EXPECT_EQ(ReadAll(LFile), LOld);
    ASSERT_EQ(FControl->PageCount(), 2);
    EXPECT_TRUE(LVelloc->Modified());
    // The copy of a hot exit holds it all, and asks nothing.
    EXPECT_TRUE(FEditor->SaveAll(true).isEmpty());
    EXPECT_EQ(LAnswers.Questions().size(), LRow.Answers.size());
    EXPECT_TRUE(QString::fromUtf8(ReadAll(LVelloc->HotFilename())).contains(QStringLiteral("中")));
    EXPECT_EQ(LVelloc->Lines()->Encoding(), TVellocEncoding::ANSI());
    QFile::remove(LVelloc->HotFilename());
    FEditor->SetEditorModified(LVelloc, false);
    FEditor->Close(0);
    ASSERT_EQ(FControl->PageCount(), 1);
  }
}

// With the warning about international characters on, a character the
// encoding cannot hold still brings one question, not two.
TEST_F(EditorSaveEncodingTest, TheInternationalCharactersWarningAddsNoSecondQuestion)
{
  OptionsContainer().SetCheckInternationalCharacters(true);
  const QString LFile = FFolder.filePath(QStringLiteral("a.txt"));
  WriteAll(LFile, "caf\xE9\n");
  FEditor->Open(LFile, true);
  TVelloc* LVelloc = FEditor->GetActiveEditor();
  ASSERT_NE(LVelloc, nullptr);
  LVelloc->InsertText(QStringLiteral("\u4E2D"));
  FEditor->SetEditorModified(LVelloc, true);
  TMessageDialogAnswerer LAnswers;
  LAnswers.Queue(mrNo);
  FEditor->Save();
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(QStringLiteral("cannot hold")));
  EXPECT_EQ(ReadAll(LFile), "?caf\xE9\n");
  EXPECT_FALSE(LVelloc->Modified());
}

// Every ASCII header of the system opens as UTF-8 and a save without an
// edit writes its bytes back unchanged.
TEST_F(EditorSaveEncodingTest, EveryASCIIHeaderOpensAsUTF8AndSavesByteIdentical)
{
  // Trimming trailing blanks (form feeds among them) is a change the
  // option asks for, not one of the encoding.
  OptionsContainer().SetTrimTrailingSpaces(false);
  int32_t LChecked = 0;
  for (const QFileInfo& LInfo :
       QDir(QStringLiteral("/usr/include")).entryInfoList({QStringLiteral("*.h")}, QDir::Files))
  {
    const QByteArray LBytes = ReadAll(LInfo.absoluteFilePath());
    if (!IsAscii(LBytes))
      continue;
    SCOPED_TRACE(LInfo.fileName().toStdString());
    const QString LCopy = FFolder.filePath(LInfo.fileName());
    WriteAll(LCopy, LBytes);
    FEditor->Open(LCopy, true);
    TVelloc* LVelloc = FEditor->GetActiveEditor();
    ASSERT_NE(LVelloc, nullptr);
    EXPECT_EQ(LVelloc->Lines()->Encoding(), TVellocEncoding::UTF8WithoutBOM());
    EXPECT_EQ(GetEncodingName(LVelloc->Lines()->Encoding()), CUTF8);
    FEditor->Save();
    EXPECT_TRUE(ReadAll(LCopy) == LBytes);
    FEditor->Close(0);
    QFile::remove(LCopy);
    ++LChecked;
  }
  EXPECT_GT(LChecked, 10);
}

// A writer with an encoding that cannot hold the text picks one that can.
TEST_F(EditorSaveEncodingTest, CombiningFilesKeepsCharactersTheFirstFilesEncodingCannotHold)
{
  const QString LFirst = FFolder.filePath(QStringLiteral("a.txt"));
  const QString LSecond = FFolder.filePath(QStringLiteral("b.txt"));
  WriteAll(LFirst, "caf\xE9\n");
  WriteAll(LSecond, QStringLiteral("中文\n").toUtf8());
  ASSERT_EQ(GetFileEncoding(LFirst), TVellocEncoding::ANSI());
  const QString LTarget = FFolder.filePath(QStringLiteral("all.txt"));
  FEditor->CombineFiles(LTarget, {LFirst, LSecond});
  EXPECT_EQ(StrictUtf8(ReadAll(LTarget)), QStringLiteral("// a.txt\r\n\r\ncafé\r\n\r\n// b.txt\r\n\r\n中文\r\n\r\n"));
  // What the first file's encoding holds stays in it.
  WriteAll(LSecond, "na\xEFve\n");
  FEditor->CombineFiles(LTarget, {LFirst, LSecond});
  EXPECT_EQ(ReadAll(LTarget), "// a.txt\r\n\r\ncaf\xE9\r\n\r\n// b.txt\r\n\r\nna\xEFve\r\n\r\n");
}

} // namespace
} // namespace SaveEncodingTests

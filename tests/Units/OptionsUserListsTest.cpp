// The highlight-line rules in the settings file and the snippets file: read,
// written back and never lost by a failed write.

#include "Scrivora.Options.Container.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

// Each test works inside its own temporary folder.
class OptionsUserLists : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  // Writes raw bytes; the file is closed when LFile goes out of scope.
  static void Write(const QString& APath, const QByteArray& ABytes)
  {
    QFile LFile(APath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }
  // A file that cannot be opened reads as empty, so a missing file looks the same as an empty one.
  static QByteArray Read(const QString& APath)
  {
    QFile LFile(APath);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  // Checks the UTF-16 LE byte-order mark and decodes what follows it; an odd trailing byte is
  // dropped by the division by 2.
  static QString ReadUtf16(const QString& APath)
  {
    const QByteArray LBytes = Read(APath);
    EXPECT_TRUE(LBytes.startsWith("\xFF\xFE")) << "no UTF-16 LE byte-order mark";
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(LBytes.constData() + 2), (LBytes.size() - 2) / 2);
  }
  // Writes the FF FE mark followed by the code units in the machine's byte order.
  static void WriteUtf16(const QString& APath, const QString& AText)
  {
    QByteArray LBytes("\xFF\xFE");
    LBytes.append(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
    Write(APath, LBytes);
  }

  // Every field is set away from its default, so a round trip shows each one is kept.
  static TSnippetRecord ThreeLineSnippet()
  {
    TSnippetRecord LRecord;
    LRecord.Description = QStringLiteral("For loop");
    LRecord.GroupName = QStringLiteral("Loops");
    LRecord.HighlighterName = QStringLiteral("Pascal");
    LRecord.Keyword = QStringLiteral("for");
    LRecord.ShortCut = TextToShortCut(QStringLiteral("Shift+Ctrl+F1"));
    LRecord.PositionActive = true;
    LRecord.Position = {5, 2};
    LRecord.SelectionActive = true;
    LRecord.SelectionFrom = {3, 1};
    LRecord.SelectionTo = {7, 1};
    LRecord.Snippet = {QStringLiteral("for i := 0 to n do"), QStringLiteral("begin"), QStringLiteral("end;")};
    return LRecord;
  }

  QTemporaryDir FDir;
};

TEST_F(OptionsUserLists, RulesReadUpToTheFirstGapAndWriteReplacesOnlyThoseSections)
{
  const QString LIni = Path("a.ini");
  // Sections 0 and 1 are followed by a gap at 2, so section 3 and everything after it are not
  // rules.
  Write(LIni, "[HighlightLine0]\r\nHighlighterName=Pascal\r\nPattern=^TODO\r\nBackground=clYellow\r\n"
              "Foreground=$00000000\r\nIgnoreCase=False\r\n\r\n"
              "[HighlightLine1]\r\nPattern=FIXME\r\n\r\n"
              "[HighlightLine3]\r\nPattern=lost\r\n\r\n[Other]\r\nKey=kept\r\n");
  TOptionsContainer LOptions;
  LOptions.ReadHighlightLine(LIni);
  ASSERT_NE(LOptions.HighlightLineList(), nullptr);
  // Reading stops at the gap, which leaves two rules.
  ASSERT_EQ(LOptions.HighlightLineList()->size(), 2);
  const THighlightLineRecord& LFirst = LOptions.HighlightLineList()->at(0);
  EXPECT_EQ(LFirst.HighlighterName, "Pascal");
  EXPECT_EQ(LFirst.Pattern, "^TODO");
  EXPECT_EQ(LFirst.Background, "clYellow");
  EXPECT_EQ(LFirst.Foreground, "$00000000");
  EXPECT_FALSE(LFirst.IgnoreCase);
  // Without the key a rule ignores case.
  EXPECT_TRUE(LOptions.HighlightLineList()->at(1).IgnoreCase);
  EXPECT_TRUE(LOptions.HighlightLineList()->at(1).HighlighterName.isEmpty());

  // One rule is left and its pattern is changed before the write.
  LOptions.HighlightLineList()->removeLast();
  (*LOptions.HighlightLineList())[0].Pattern = QStringLiteral("^NOTE");
  LOptions.WriteHighlightLine(LIni);
  TIniFile LCheck(LIni);
  EXPECT_EQ(LCheck.ReadString("HighlightLine0", "Pattern", "-"), "^NOTE");
  EXPECT_EQ(LCheck.ReadString("HighlightLine0", "IgnoreCase", "-"), "False");
  // Section 1 is gone because only one rule is written back.
  EXPECT_FALSE(LCheck.SectionExists("HighlightLine1"));
  // Sections past the gap and unrelated sections stay as they were.
  EXPECT_EQ(LCheck.ReadString("HighlightLine3", "Pattern", "-"), "lost");
  EXPECT_EQ(LCheck.ReadString("Other", "Key", "-"), "kept");
  QStringList LKeys;
  LCheck.ReadSection("HighlightLine0", LKeys);
  // Keys are written in this order.
  EXPECT_EQ(LKeys, QStringList({"HighlighterName", "Pattern", "Background", "Foreground", "IgnoreCase"}));
}

TEST_F(OptionsUserLists, SnippetRoundTripsThroughTheUtf16File)
{
  const QString LFile = Path("a.snippets");
  TOptionsContainer LWriter;
  // Reading a file that does not exist yet leaves an empty list to fill.
  LWriter.ReadSnippets(LFile);
  TSnippetRecord LPlain;
  LPlain.Keyword = QStringLiteral("x");
  LWriter.SnippetList()->append(ThreeLineSnippet());
  LWriter.SnippetList()->append(LPlain);
  LWriter.WriteSnippets(LFile);

  const QString LText = ReadUtf16(LFile);
  // The exact text of the first record, written as UTF-16 with CRLF line ends.
  EXPECT_TRUE(LText.startsWith(
      "[Snippet0]\r\nDescription=For loop\r\nExecuteWith=-1\r\nGroupName=Loops\r\nHighlighterName=Pascal\r\n"
      "Keyword=for\r\nShortCut=Shift+Ctrl+F1\r\nPositionActive=True\r\nPositionColumn=5\r\nPositionRow=2\r\n"
      "SelectionActive=True\r\nSelectionFromColumn=3\r\nSelectionFromRow=1\r\nSelectionToColumn=7\r\n"
      "SelectionToRow=1\r\nSnippetCount=3\r\nSnippet0=for i := 0 to n do\r\nSnippet1=begin\r\nSnippet2=end;\r\n"
      "\r\n[Snippet1]\r\n"))
      << LText.toStdString();
  EXPECT_TRUE(LText.contains("\r\nShortCut=\r\n")) << "no shortcut is written empty";

  TOptionsContainer LReader;
  LReader.ReadSnippets(LFile);
  ASSERT_EQ(LReader.SnippetList()->size(), 2);
  const TSnippetRecord& LBack = LReader.SnippetList()->at(0);
  const TSnippetRecord LWanted = ThreeLineSnippet();
  EXPECT_EQ(LBack.Description, LWanted.Description);
  EXPECT_EQ(LBack.ExecuteWith, -1);
  EXPECT_EQ(LBack.GroupName, LWanted.GroupName);
  EXPECT_EQ(LBack.HighlighterName, LWanted.HighlighterName);
  EXPECT_EQ(LBack.Keyword, LWanted.Keyword);
  EXPECT_EQ(LBack.ShortCut, LWanted.ShortCut);
  EXPECT_TRUE(LBack.PositionActive);
  EXPECT_EQ(LBack.Position.Column, 5);
  EXPECT_EQ(LBack.Position.Row, 2);
  EXPECT_TRUE(LBack.SelectionActive);
  EXPECT_EQ(LBack.SelectionFrom.Column, 3);
  EXPECT_EQ(LBack.SelectionTo.Column, 7);
  EXPECT_EQ(LBack.Snippet, LWanted.Snippet);
  // The empty ShortCut value reads back as 0.
  EXPECT_EQ(LReader.SnippetList()->at(1).ShortCut, 0);
}

TEST_F(OptionsUserLists, BadSnippetValuesTakeTheirDefaults)
{
  const QString LFile = Path("bad.snippets");
  WriteUtf16(LFile, QStringLiteral("[Snippet0]\r\nKeyword=a\r\nExecuteWith=x\r\nPositionColumn=abc\r\n"
                                   "ShortCut=Ctrl+Nowhere\r\nSnippetCount=two\r\nPositionActive=yes\r\n\r\n"
                                   "[Snippet1]\r\nKeyword=b\r\nExecuteWith=300\r\nSelectionToRow=$10\r\n"
                                   "SnippetCount=2\r\nSnippet0=only\r\n\r\n[Snippet2]\r\nExecuteWith=0\r\n"));
  TOptionsContainer LOptions;
  LOptions.ReadSnippets(LFile);
  ASSERT_EQ(LOptions.SnippetList()->size(), 3);
  const TSnippetRecord& LFirst = LOptions.SnippetList()->at(0);
  EXPECT_EQ(LFirst.Keyword, "a");
  // An unreadable ExecuteWith value falls back to -1, and an unreadable column falls back to 1.
  EXPECT_EQ(LFirst.ExecuteWith, -1);
  EXPECT_EQ(LFirst.Position.Column, 1);
  EXPECT_EQ(LFirst.Position.Row, 1);
  // An unknown key name gives shortcut 0.
  EXPECT_EQ(LFirst.ShortCut, 0);
  // A non-numeric count gives no snippet lines.
  EXPECT_TRUE(LFirst.Snippet.isEmpty());
  // "yes" is not read as True.
  EXPECT_FALSE(LFirst.PositionActive);
  const TSnippetRecord& LSecond = LOptions.SnippetList()->at(1);
  EXPECT_EQ(LSecond.ExecuteWith, -1) << "out of the signed 8-bit range";
  // "$10" is read as hexadecimal, which gives 16.
  EXPECT_EQ(LSecond.SelectionTo.Row, 16);
  // A count of 2 with only one line pads the list with an empty string.
  EXPECT_EQ(LSecond.Snippet, QStringList({"only", ""}));
  // 0 is in range and kept; a section with no Keyword is still read.
  EXPECT_EQ(LOptions.SnippetList()->at(2).ExecuteWith, 0);
}

TEST_F(OptionsUserLists, AnEmptyListDeletesTheFileAndAMissingFileKeepsTheList)
{
  const QString LFile = Path("a.snippets");
  TOptionsContainer LOptions;
  LOptions.ReadSnippets(LFile);
  LOptions.SnippetList()->append(ThreeLineSnippet());
  LOptions.WriteSnippets(LFile);
  ASSERT_TRUE(QFile::exists(LFile));
  // An empty list written out deletes the file instead of leaving an empty one.
  LOptions.ClearSnippetList();
  LOptions.WriteSnippets(LFile);
  EXPECT_FALSE(QFile::exists(LFile));
  LOptions.ReadSnippets(LFile);
  EXPECT_TRUE(LOptions.SnippetList()->isEmpty());

  LOptions.SnippetList()->append(ThreeLineSnippet());
  // Reading a missing file leaves the list as it was.
  LOptions.ReadSnippets(Path("missing.snippets"));
  EXPECT_EQ(LOptions.SnippetList()->size(), 1);
}

TEST_F(OptionsUserLists, AWriteCutShortKeepsThePreviousSnippetsFile)
{
  const QString LFile = Path("a.snippets");
  TOptionsContainer LOptions;
  LOptions.ReadSnippets(LFile);
  LOptions.SnippetList()->append(ThreeLineSnippet());
  LOptions.WriteSnippets(LFile);
  const QByteArray LBefore = Read(LFile);
  ASSERT_FALSE(LBefore.isEmpty());

  // 51 records make the new file far larger than the limit below allows.
  for (int i = 0; i < 50; ++i)
    LOptions.SnippetList()->append(ThreeLineSnippet());
  rlimit LOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOld), 0);
  // The signal is ignored so that going over the size limit makes the write fail instead of ending
  // the process.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOld;
  // The old size plus 16 bytes, which is too small for the new file.
  LSmall.rlim_cur = rlim_t(LBefore.size() + 16);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  QString LMessage;
  try
  {
    LOptions.WriteSnippets(LFile);
  }
  catch (const EIniFileError& E)
  {
    LMessage = E.Message();
  }
  // The limit and the handler are restored before the checks, so later steps run without the cap.
  setrlimit(RLIMIT_FSIZE, &LOld);
  std::signal(SIGXFSZ, LOldHandler);
  EXPECT_TRUE(LMessage.startsWith("Cannot create file \"" + LFile + "\". ")) << LMessage.toStdString();
  // The earlier file is still there, byte for byte.
  EXPECT_EQ(Read(LFile), LBefore);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList({"a.snippets"})) << "no temporary file is left";
}

TEST_F(OptionsUserLists, WithoutSettingsTheRulesAndSnippetsAreStillRead)
{
  TTempHome LHome;
  const QString LIni = GetAppFilename(TAppFileType::aftIni);
  // TabWidth 8 and one rule sit in the settings file inside the temporary home.
  Write(LIni, "[Options]\r\nTabWidth=8\r\n\r\n[HighlightLine0]\r\nPattern=x\r\n");
  TOptionsContainer LSource;
  LSource.ReadSnippets(TOptionsContainer::SnippetsFilename());
  LSource.SnippetList()->append(ThreeLineSnippet());
  // Writes to the default snippets file, which the ASSERT below confirms is the snippets path.
  LSource.WriteSnippets();
  ASSERT_EQ(TOptionsContainer::SnippetsFilename(), GetAppFilename(TAppFileType::aftSnippets));

  TOptionsContainer LOptions;
  LOptions.NoIni();
  // NoIni ignores TabWidth=8 and keeps the default of 2, yet it still reads the rule and the
  // snippet.
  EXPECT_EQ(LOptions.TabWidth(), 2);
  ASSERT_EQ(LOptions.HighlightLineList()->size(), 1);
  EXPECT_EQ(LOptions.HighlightLineList()->at(0).Pattern, "x");
  ASSERT_EQ(LOptions.SnippetList()->size(), 1);

  TOptionsContainer LRead;
  // Reading the settings file picks up TabWidth as well as the rules and the snippets.
  LRead.ReadIniFile();
  EXPECT_EQ(LRead.TabWidth(), 8);
  EXPECT_EQ(LRead.HighlightLineList()->size(), 1);
  EXPECT_EQ(LRead.SnippetList()->size(), 1);
}

} // namespace

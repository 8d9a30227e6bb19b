/*
 * Tests the options container by checking its option catalogue against a reference list parsed
 * from a text fixture, then writing and reading a real settings file. The fixture swaps the global
 * AppParams for a fresh one in SetUp and restores it in TearDown, and it takes FSettings from
 * those fresh params while a temporary home object lives. The file tests cover typed defaults,
 * renamed keys, unreadable values, reshaped texts, file type filters and look-ups, chat provider
 * choice, and how API keys are sealed before they reach disk. Helpers read a section back line by
 * line in file order, or fetch a member's stored text through the persistence table, so checks go
 * by the key as written rather than by accessor.
 */
#include "Scrivora.Options.Container.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyComponent.MultiStringHolder.h"
#include "RaRuraru.Crypt.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "SecretStore.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace
{

// One option of the reference list: written independently of the code's
// table, from the option groups as they are documented.
struct TReferenceOption
{
  QString Name;
  QString Key;
  TOptionType Type;
  QString Default;
};

// Each fixture line is one group, "*Name* (count): entry; entry; ….", and each entry is a
// backquoted name, a default (True, False, an integer, quoted text or "empty") and an optional
// parenthesised note. The type is derived from the default and the note: True or False gives a
// boolean, quoted or empty text gives a string, single-byte string or character, and a number
// gives an integer or, with "unsigned", a cardinal. AGroupCounts, when given, receives the parsed
// entry count per group name.
std::vector<TReferenceOption> ReferenceOptions(std::map<QString, int>* AGroupCounts = nullptr)
{
  std::vector<TReferenceOption> LResult;
  const QString LText = QString::fromUtf8(ReadFixture(QStringLiteral("Units/option-catalogue.txt")));
  // Captures the group name, its declared count and the entry list; the closing period must be
  // present and is left out of the third capture.
  static const QRegularExpression LGroup(QStringLiteral(R"(^\*([^*]+)\* \((\d+)\): (.*)\.$)"));
  static const QRegularExpression LEntry(QStringLiteral(
      R"re(^`(\w+)` (True|False|-?\d+|"[^"]*"|empty)(?: \((?:key "(\w+)"|(unsigned)|(character)|(single-byte text))\))?$)re"));
  for (const QString& LLine : LText.split(u'\n', Qt::SkipEmptyParts))
  {
    const auto LGroupMatch = LGroup.match(LLine.trimmed());
    // A line that does not match is reported but parsing goes on, so one bad line does not hide
    // the checks on the other groups.
    if (!LGroupMatch.hasMatch())
    {
      ADD_FAILURE() << "unreadable group line: " << LLine.toStdString();
      continue;
    }
    const QStringList LEntries = LGroupMatch.captured(3).split(QStringLiteral("; "));
    if (AGroupCounts)
      (*AGroupCounts)[LGroupMatch.captured(1)] = int(LEntries.size());
    // The declared count catches an entry lost or split wrongly by the "; " separator.
    EXPECT_EQ(LEntries.size(), LGroupMatch.captured(2).toInt()) << LGroupMatch.captured(1).toStdString();
    for (const QString& LItem : LEntries)
    {
      const auto M = LEntry.match(LItem);
      if (!M.hasMatch())
      {
        ADD_FAILURE() << "unreadable entry: " << LItem.toStdString();
        continue;
      }
      // The key falls back to the name when the entry carries no key note; the type starts as text
      // and the default as its raw matched text.
      TReferenceOption LOption{M.captured(1), M.captured(3).isEmpty() ? M.captured(1) : M.captured(3),
                               TOptionType::otString, M.captured(2)};
      if (LOption.Default == u"True" || LOption.Default == u"False")
        LOption.Type = TOptionType::otBoolean;
      else if (LOption.Default.front() == u'"' || LOption.Default == u"empty")
      {
        // Only the character and single-byte notes change a text option's type; a text option with
        // a key note stays a plain string.
        LOption.Type = !M.captured(6).isEmpty()   ? TOptionType::otAnsiString
                       : !M.captured(5).isEmpty() ? TOptionType::otChar
                                                  : TOptionType::otString;
        // Quotes are stripped, so a fixture default of "$@%:" with its quotes (6 characters)
        // becomes mid(1, 4), the four characters between them; "empty" becomes a null string,
        // matching an empty stored value.
        LOption.Default = LOption.Default == u"empty" ? QString() : LOption.Default.mid(1, LOption.Default.size() - 2);
      }
      else
        LOption.Type = M.captured(4).isEmpty() ? TOptionType::otInteger : TOptionType::otCardinal;
      LResult.push_back(LOption);
    }
  }
  return LResult;
}

// Writes UTF-8 without a byte-order mark; the ASSERT only leaves this helper, so the calling test
// keeps running after an open failure.
void WriteTextFile(const QString& APath, const QString& AText)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  LFile.write(AText.toUtf8());
}

// Returns an empty string when the file cannot be opened, such as before anything has been
// written.
QString ReadTextFile(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(LFile.readAll()) : QString();
}

// The key lines of one section of a settings file, in file order.
QStringList SectionLines(const QString& APath, const QString& ASection)
{
  QStringList LResult;
  bool LInside = false;
  // Splitting on CRLF expects the container's CRLF line ends; a byte-order mark at the start of a
  // line is dropped so the first section header still compares equal.
  for (QString LLine : ReadTextFile(APath).split(QStringLiteral("\r\n")))
  {
    if (LLine.startsWith(QChar(0xFEFF)))
      LLine.remove(0, 1);
    // Every header line resets LInside, so only lines between "[ASection]" and the next header are
    // kept, and blank lines are skipped.
    if (LLine.startsWith(u'['))
      LInside = LLine == u'[' + ASection + u']';
    else if (LInside && !LLine.isEmpty())
      LResult.append(LLine);
  }
  return LResult;
}

// Finds the persisted member whose stored key equals AKey and returns its text exactly as the
// container would write it, so one comparison serves every option type; an unknown key fails the
// test and yields an empty string.
QString StoredText(const TOptionsContainer& AOptions, const QString& AKey)
{
  for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
    if (LMember.Attribute.Name() == AKey)
      return LMember.Get(&AOptions);
  ADD_FAILURE() << "no option stored as " << AKey.toStdString();
  return QString();
}

// FileTypes entries have the form "Name=Description (masks)"; matching on Name plus "=" keeps "C"
// from finding "C#" or "C++". Returns -1 after reporting when no entry matches.
int32_t TypeIndex(const TOptionsContainer& AOptions, const QString& AName)
{
  for (qsizetype I = 0; I < AOptions.FileTypes().size(); ++I)
    if (AOptions.FileTypes()[I].startsWith(AName + u'='))
      return int32_t(I);
  ADD_FAILURE() << "no file type " << AName.toStdString();
  return -1;
}

class OptionsContainerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Each test starts from default params so a switch set by another test cannot leak in;
    // FSettings is taken only after the reset, so it follows the fresh params.
    FSavedParams = AppParams;
    AppParams = TAppParams();
    FSettings = GetAppFilename(TAppFileType::aftIni);
  }
  void TearDown() override { AppParams = FSavedParams; }

  // Builds a path inside the temporary home for files other than the settings file.
  QString File(const QString& AName) const { return FHome.Path() + u'/' + AName; }

  TTempHome FHome;
  TAppParams FSavedParams;
  QString FSettings;
};

} // namespace

// Checks every catalogue entry against the reference in order, with its name, stored key, the
// single "Options" section, its type and its default text.
TEST(OptionCatalogueTest, EveryOptionWithKeySectionTypeAndDefaultInOrder)
{
  std::map<QString, int> LGroups;
  const std::vector<TReferenceOption> LReference = ReferenceOptions(&LGroups);
  EXPECT_EQ(LGroups.size(), 51u);
  // An ASSERT here and below keeps the loop from indexing past either list.
  ASSERT_EQ(LReference.size(), 646u);
  const std::vector<TOptionCatalogueEntry>& LCatalogue = OptionCatalogue();
  ASSERT_EQ(LCatalogue.size(), LReference.size());
  for (size_t I = 0; I < LReference.size(); ++I)
  {
    SCOPED_TRACE(LReference[I].Name.toStdString());
    EXPECT_EQ(LCatalogue[I].Name, LReference[I].Name);
    EXPECT_EQ(LCatalogue[I].Key, LReference[I].Key);
    EXPECT_EQ(LCatalogue[I].Section, QStringLiteral("Options"));
    EXPECT_EQ(LCatalogue[I].Type, LReference[I].Type);
    EXPECT_EQ(LCatalogue[I].Default, LReference[I].Default);
  }
  std::map<TOptionType, int> LTypes;
  for (const TOptionCatalogueEntry& LEntry : LCatalogue)
    ++LTypes[LEntry.Type];
  // The six type counts add up to 424 + 155 + 3 + 61 + 2 + 1 = 646, the total asserted above, so
  // every entry has one of these types.
  EXPECT_EQ(LTypes[TOptionType::otBoolean], 424);
  EXPECT_EQ(LTypes[TOptionType::otInteger], 155);
  EXPECT_EQ(LTypes[TOptionType::otCardinal], 3);
  EXPECT_EQ(LTypes[TOptionType::otString], 61);
  EXPECT_EQ(LTypes[TOptionType::otAnsiString], 2);
  EXPECT_EQ(LTypes[TOptionType::otChar], 1);
}

TEST(OptionCatalogueTest, OnlyTwoKeysDifferFromTheirNames)
{
  std::map<QString, QString> LRenamed;
  for (const TOptionCatalogueEntry& LEntry : OptionCatalogue())
    if (LEntry.Key != LEntry.Name)
      LRenamed[LEntry.Name] = LEntry.Key;
  const std::map<QString, QString> LExpected = {{"MinimapVisible", "MinimapChecked"},
                                                {"FileMinimumShowProgressSize", "FileMinimunShowProgressSize"}};
  // The whole map must match, so any further renamed key, or either of these two losing its own
  // stored key, fails.
  EXPECT_EQ(LRenamed, LExpected);
}

TEST_F(OptionsContainerTest, SpotChecksOfTypedDefaults)
{
  // A fresh container holds its built-in defaults without reading any file.
  TOptionsContainer LOptions;
  EXPECT_EQ(LOptions.TabWidth(), 2);
  EXPECT_EQ(LOptions.InsertCaret(), 1);
  EXPECT_EQ(LOptions.OverwriteCaret(), 5);
  EXPECT_EQ(LOptions.DefaultColor(), QStringLiteral("Windows 11 Dark"));
  EXPECT_EQ(LOptions.CompareColor(), QStringLiteral("Windows 11 Dark"));
  EXPECT_EQ(LOptions.SpellCheckUnderlineColor(), QStringLiteral("$006B6BFF"));
  EXPECT_EQ(LOptions.StatusBarCaretFormat(), QStringLiteral("Ln <row>, Col <column>"));
  EXPECT_EQ(LOptions.CompletionProposalShortcut(), QStringLiteral("Ctrl+Space"));
  EXPECT_EQ(LOptions.SelectionPrefixCharacters(), QStringLiteral("$@%:"));
  EXPECT_EQ(LOptions.TextFoldingOutlineCharacter(), QChar(u'.'));
  EXPECT_EQ(LOptions.DefaultHighlighter(), QStringLiteral("Text"));
  EXPECT_EQ(LOptions.DefaultSQLHighlighter(), QStringLiteral("SQL - Standard"));
  EXPECT_EQ(LOptions.Language(), QStringLiteral("English"));
  EXPECT_EQ(LOptions.TidyCSSPrefix(), QStringLiteral("c"));
  EXPECT_TRUE(LOptions.TidyAltText().isEmpty());
  EXPECT_TRUE(LOptions.UseLatestCommonDialogs());
  EXPECT_TRUE(LOptions.HotExit());
  EXPECT_FALSE(LOptions.MinimapVisible());
  // 4194304 is 4 × 1024 × 1024 and 524288 is 512 × 1024.
  EXPECT_EQ(LOptions.FileMinimumShowProgressSize(), 4194304);
  EXPECT_EQ(LOptions.FileMaximumReadBufferSize(), 524288);
  EXPECT_EQ(LOptions.CodeFoldingDelayInterval(), 300u);
  EXPECT_EQ(LOptions.SearchAutoCompleteDelayInterval(), 500u);
  EXPECT_EQ(LOptions.AIChatTemperature(), 10);
  EXPECT_EQ(LOptions.AIChatResponseTimeout(), 120000);
  EXPECT_EQ(LOptions.AIChatOpenAIModel(), QStringLiteral("gpt-5"));
  // No key is built into the program.
  EXPECT_TRUE(LOptions.AIChatAPIKeyOpenAI().isEmpty());
  EXPECT_TRUE(LOptions.AIChatAPIKeyDeepSeek().isEmpty());
  EXPECT_TRUE(LOptions.AIChatAPIKeyAIML().isEmpty());
  // OptionsContainer() hands back the same object on every call.
  EXPECT_EQ(&OptionsContainer(), &OptionsContainer());
}

TEST_F(OptionsContainerTest, NewSettingsFileHoldsEveryKeyOnceInOrderAndReadsBackDefaults)
{
  // The file must not exist yet, so everything checked below was written by this container.
  ASSERT_FALSE(QFile::exists(FSettings));
  TOptionsContainer LWriter;
  // NoIni puts the container on built-in values with no settings file behind it, as FilterLookUps
  // shows when it brings the built-in masks back.
  LWriter.NoIni();
  LWriter.WriteIniFile();
  const std::vector<TReferenceOption> LReference = ReferenceOptions();
  const QStringList LLines = SectionLines(FSettings, QStringLiteral("Options"));
  ASSERT_EQ(size_t(LLines.size()), LReference.size());
  // Each line must be "Key=Default" in catalogue order, and since the line count equals the
  // reference count, no key appears twice.
  for (size_t I = 0; I < LReference.size(); ++I)
    EXPECT_EQ(LLines[qsizetype(I)], LReference[I].Key + u'=' + LReference[I].Default);

  TOptionsContainer LReader;
  // These values differ from the defaults, so each one only matches afterwards if ReadIniFile
  // replaces it with the file's text.
  LReader.SetTabWidth(8);
  LReader.SetMinimapVisible(true);
  LReader.SetDefaultHighlighter(QStringLiteral("C"));
  LReader.SetTextFoldingOutlineCharacter(u'#');
  LReader.SetSearchAutoCompleteDelayInterval(1);
  LReader.ReadIniFile();
  // Every written default must parse again, so none of them can land in the unread list.
  EXPECT_TRUE(LReader.UnreadKeys().isEmpty());
  for (const TReferenceOption& LOption : LReference)
    EXPECT_EQ(StoredText(LReader, LOption.Key), LOption.Default) << LOption.Name.toStdString();
}

TEST_F(OptionsContainerTest, OnlyTheStoredKeyOfARenamedOptionCounts)
{
  TOptionsContainer LOptions;
  // Values stored under the option names instead of their stored keys are ignored, so both options
  // keep their defaults.
  WriteTextFile(FSettings, QStringLiteral("[Options]\r\nMinimapVisible=True\r\nFileMinimumShowProgressSize=5\r\n"));
  LOptions.ReadIniFile();
  EXPECT_FALSE(LOptions.MinimapVisible());
  EXPECT_EQ(LOptions.FileMinimumShowProgressSize(), 4194304);
  // Under the stored keys, "1" is accepted as true and "$10" is read as hexadecimal, 1 × 16 + 0 =
  // 16.
  WriteTextFile(FSettings, QStringLiteral("[Options]\r\nMinimapChecked=1\r\nFileMinimunShowProgressSize=$10\r\n"));
  LOptions.ReadIniFile();
  EXPECT_TRUE(LOptions.MinimapVisible());
  EXPECT_EQ(LOptions.FileMinimumShowProgressSize(), 16);
}

TEST_F(OptionsContainerTest, UnreadableValueTakesItsDefaultAndTheRestStillLoad)
{
  // ShowCaret is not a boolean, TabWidth is not a number, -1 is outside an unsigned option and
  // "->" is two characters for a one-character option; Layout, HexEditorCaretStyle, PrintFontName
  // and AIChatMaxTokensOfModel are valid and must still load.
  WriteTextFile(FSettings, QStringLiteral("[Options]\r\nLayout=2\r\nShowCaret=maybe\r\nTabWidth=abc\r\n"
                                          "CodeFoldingDelayInterval=-1\r\nHexEditorCaretStyle=0\r\n"
                                          "PrintFontName=Liberation Mono\r\nAIChatMaxTokensOfModel=1000\r\n"
                                          "TextFoldingOutlineCharacter=->\r\n"));
  TOptionsContainer LOptions;
  LOptions.ReadIniFile();
  EXPECT_EQ(LOptions.TextFoldingOutlineCharacter(), QChar(u'.'));
  EXPECT_EQ(LOptions.Layout(), 2);
  EXPECT_TRUE(LOptions.ShowCaret());
  EXPECT_EQ(LOptions.TabWidth(), 2);
  EXPECT_EQ(LOptions.CodeFoldingDelayInterval(), 300u);
  EXPECT_EQ(LOptions.HexEditorCaretStyle(), 0);
  EXPECT_EQ(LOptions.PrintFontName(), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(LOptions.AIChatMaxTokensOfModel(), 1000);
  // Only the four unreadable keys are listed, and not in file order: TabWidth comes last although
  // it is third in the file.
  EXPECT_EQ(LOptions.UnreadKeys(),
            QStringList({"ShowCaret", "CodeFoldingDelayInterval", "TextFoldingOutlineCharacter", "TabWidth"}));

  // Saving keeps the user's texts of the untouched ones; a changed option is
  // written as usual.
  LOptions.SetShowCaret(false);
  LOptions.WriteIniFile();
  QStringList LLines = SectionLines(FSettings, QStringLiteral("Options"));
  // The section still holds all 646 keys after writing, with the kept texts taking the place of
  // the unread values.
  EXPECT_EQ(LLines.size(), 646);
  EXPECT_TRUE(LLines.contains(QStringLiteral("TabWidth=abc")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("CodeFoldingDelayInterval=-1")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("TextFoldingOutlineCharacter=->")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("ShowCaret=False")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("Layout=2")));
  // Once an unread option is changed, its new value replaces the kept text, while the other kept
  // texts stay.
  LOptions.SetTabWidth(4);
  LOptions.WriteIniFile();
  LLines = SectionLines(FSettings, QStringLiteral("Options"));
  EXPECT_TRUE(LLines.contains(QStringLiteral("TabWidth=4")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("CodeFoldingDelayInterval=-1")));

  // Another file gets every value.
  const QString LOther = File(QStringLiteral("other.ini"));
  // Writing to a different file writes the in-memory value, so the unsigned option appears as its
  // default 300 instead of the kept "-1".
  LOptions.WriteIniFile(LOther);
  EXPECT_TRUE(SectionLines(LOther, QStringLiteral("Options")).contains(QStringLiteral("CodeFoldingDelayInterval=300")));
}

TEST_F(OptionsContainerTest, AccessorsThatReshapeStoredText)
{
  // The stored highlighter name and the colour names with a bracketed mark are read back in a
  // shorter form; writing saves that shortened form.
  WriteTextFile(FSettings, QStringLiteral("[Options]\r\nDefaultHighlighter=MS-DOS Batch\r\n"
                                          "DefaultColor=Windows 11 [TM] Light\r\nCompareColor=Ocean [TM]\r\n"));
  TOptionsContainer LOptions;
  LOptions.ReadIniFile();
  EXPECT_EQ(LOptions.DefaultHighlighter(), QStringLiteral("Batch"));
  EXPECT_EQ(LOptions.DefaultColor(), QStringLiteral("Windows 11 Light"));
  EXPECT_EQ(LOptions.CompareColor(), QStringLiteral("Ocean"));
  LOptions.WriteIniFile();
  const QStringList LLines = SectionLines(FSettings, QStringLiteral("Options"));
  EXPECT_TRUE(LLines.contains(QStringLiteral("DefaultHighlighter=Batch")));
  EXPECT_TRUE(LLines.contains(QStringLiteral("DefaultColor=Windows 11 Light")));
}

TEST_F(OptionsContainerTest, FileTypesAndTheDialogFilter)
{
  TOptionsContainer LOptions;
  LOptions.NoIni();
  // 103 built-in file types, with the first and last entries in alphabetical order.
  ASSERT_EQ(LOptions.FilterCount(), 103u);
  EXPECT_EQ(LOptions.FileTypes().first(), QStringLiteral("ABAP=ABAP files (*.abap)"));
  EXPECT_EQ(LOptions.FileTypes().last(), QStringLiteral("Zig=Zig files (*.zig)"));

  const QString LBar = LOptions.Filters();
  // The bar-separated filter opens with the all-files pair and then holds one description and one
  // mask list per type.
  EXPECT_TRUE(LBar.startsWith(QStringLiteral("All Files|*.*|ABAP files (*.abap)|*.abap|")));
  EXPECT_TRUE(LBar.endsWith(QStringLiteral("|Zig files (*.zig)|*.zig")));
  EXPECT_FALSE(LBar.contains(QChar(0)));
  // Every description lines up with its own masks, past the type whose
  // built-in text carries "|" and its masks again.
  const QStringList LParts = LBar.split(u'|');
  ASSERT_EQ(LParts.size(), 2 * (103 + 1));
  const int32_t LIni = TypeIndex(LOptions, QStringLiteral("INI"));
  EXPECT_EQ(LParts[2 + 2 * LIni], QStringLiteral("INI files (*.ini;*.lng)"));
  EXPECT_EQ(LParts[3 + 2 * LIni], QStringLiteral("*.ini;*.lng"));
  EXPECT_EQ(LParts[4 + 2 * LIni], QStringLiteral("Inno Setup files (*.iss)"));
  EXPECT_EQ(LParts[5 + 2 * LIni], QStringLiteral("*.iss"));

  // With the older dialogs the separator is NUL: the 208 parts need 207 separators, and the
  // closing pair of NULs adds 2, giving 209 = 2 × (103 + 1) + 1.
  LOptions.SetUseLatestCommonDialogs(false);
  const QString LNul = LOptions.Filters();
  EXPECT_FALSE(LNul.contains(u'|'));
  EXPECT_TRUE(LNul.endsWith(QStringLiteral("*.zig") + QString(2, QChar(0))));
  EXPECT_EQ(LNul.count(QChar(0)), 2 * (103 + 1) + 1);

  // Extensions holds "*.*" and then each type's masks, every item followed by "|".
  EXPECT_EQ(LOptions.Extensions().left(20), QStringLiteral("*.*|*.abap|*.as|*.ad"));
  EXPECT_TRUE(LOptions.Extensions().endsWith(QStringLiteral("|*.zig|")));
  const QString LSupported = LOptions.SupportedFileExtensions(true);
  // Masks written with ", " are kept as written in the supported list, and each type's masks end
  // with ";".
  EXPECT_TRUE(LSupported.startsWith(QStringLiteral("*.abap;*.as;*.ads, *.adb;")));
  EXPECT_TRUE(LSupported.endsWith(QStringLiteral(";*.zig;")));
  // A second call must return the same text, so the list is not built up again on top of itself.
  EXPECT_EQ(LOptions.SupportedFileExtensions(true), LSupported);
}

TEST_F(OptionsContainerTest, QtDialogFilters)
{
  TOptionsContainer LOptions;
  LOptions.NoIni();
  const QStringList LFilters = LOptions.DialogNameFilters();
  ASSERT_EQ(LFilters.size(), 104);
  EXPECT_EQ(LFilters[0], QStringLiteral("All Files (*)"));
  const int32_t LC = TypeIndex(LOptions, QStringLiteral("C"));
  EXPECT_EQ(LFilters[LC + 1], QStringLiteral("C files (*.c *.h)"));
  // Masks separated by ";" or ", " turn into the space-separated form that Qt name filters use.
  EXPECT_EQ(LFilters[TypeIndex(LOptions, QStringLiteral("Ada")) + 1], QStringLiteral("Ada files (*.ads *.adb)"));
  EXPECT_EQ(LFilters[TypeIndex(LOptions, QStringLiteral("INI")) + 1], QStringLiteral("INI files (*.ini *.lng)"));
  EXPECT_EQ(LOptions.DialogFilter().split(QStringLiteral(";;")), LFilters);
  // DialogFilterIndex is one-based, so list entry LC + 1 gives LC + 2; an unknown filter gives 1,
  // the all-files entry.
  EXPECT_EQ(LOptions.DialogFilterIndex(LFilters[LC + 1]), LC + 2);
  EXPECT_EQ(LOptions.DialogFilterIndex(QStringLiteral("nothing (*.none)")), 1);
}

TEST_F(OptionsContainerTest, FilterLookUps)
{
  // Stored [FileTypes] lines replace the masks of Bash and Zig only; Zig's first mask becomes a
  // double extension.
  WriteTextFile(FSettings, QStringLiteral("[FileTypes]\r\nBash=Bash files (*.sh;*.bash)\r\n"
                                          "Zig=Zig files (*.tar.gz;*.zig)\r\n"));
  TOptionsContainer LOptions;
  LOptions.ReadIniFile();
  const int32_t LCount = int32_t(LOptions.FilterCount());
  struct TCase
  {
    const char* Ext;
    const char* Highlighter;
    const char* Type; // nullptr: all files
  };
  const TCase LCases[] = {
      {".CS", "", "C#"},
      {".h", "", "C"},
      {".H", "Python", "C"},
      {"", "SQL - Standard", "SQL - Standard"},
      {"", "Assembler - 68HC11", "Assembler - 6502"}, // a prefix matches the earlier type
      {"", "Python", "Python"},
      {"", "C", "C"}, // not the earlier "C#"
      {"", "C++", "C++"},
      {".bash", "", "Bash"},
      {".sh", "", "Bash"},
      {".lng", "", "INI"},
      {".ads", "", nullptr}, // masks written with ", " are never split
      {".xyz", "", nullptr},
      {".xyz", "Python", nullptr}, // the name counts only without an extension
      {"", "", nullptr},
      {"", "Nonexistent", nullptr},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(std::string(LCase.Ext) + " / " + LCase.Highlighter);
    // A found type is its zero-based position plus 2, because of the one-based count and the
    // all-files entry at 1; no type gives 1.
    const int32_t LExpected = LCase.Type ? TypeIndex(LOptions, QString::fromUtf8(LCase.Type)) + 2 : 1;
    EXPECT_EQ(LOptions.GetFilterIndex(QString::fromUtf8(LCase.Ext), QString::fromUtf8(LCase.Highlighter)), LExpected);
  }
  // Out-of-range indexes and the all-files entry give an empty extension; any other index gives
  // the type's first mask without "*.", such as 103 + 1 = 104 for Zig, whose stored first mask is
  // "*.tar.gz".
  EXPECT_EQ(LOptions.GetFilterExt(1), QString());
  EXPECT_EQ(LOptions.GetFilterExt(0), QString());
  EXPECT_EQ(LOptions.GetFilterExt(-3), QString());
  EXPECT_EQ(LOptions.GetFilterExt(LCount + 2), QString());
  EXPECT_EQ(LOptions.GetFilterExt(LCount + 1), QStringLiteral("tar.gz"));
  EXPECT_EQ(LOptions.GetFilterExt(TypeIndex(LOptions, QStringLiteral("C")) + 2), QStringLiteral("c"));
  EXPECT_EQ(LOptions.GetFilterExt(2), QStringLiteral("abap"));

  // Only the stored types changed; without the settings file the built-in
  // masks come back.
  EXPECT_EQ(LOptions.FileTypes()[TypeIndex(LOptions, QStringLiteral("C"))], QStringLiteral("C=C files (*.c;*.h)"));
  LOptions.NoIni();
  EXPECT_EQ(LOptions.FileTypes()[TypeIndex(LOptions, QStringLiteral("Bash"))],
            QStringLiteral("Bash=Bash files (*.sh)"));
  // Back on built-in masks, ".bash" belongs to no type and falls to the all-files entry.
  EXPECT_EQ(LOptions.GetFilterIndex(QStringLiteral(".bash"), QString()), 1);
}

TEST_F(OptionsContainerTest, StoredMasksComeFromTheMainSettingsFile)
{
  const QString LOther = File(QStringLiteral("other.ini"));
  // Both files give Bash different masks, so the result shows which file the file types were read
  // from.
  WriteTextFile(LOther, QStringLiteral("[Options]\r\nTabWidth=7\r\n[FileTypes]\r\nBash=Bash files (*.other)\r\n"));
  WriteTextFile(FSettings, QStringLiteral("[FileTypes]\r\nBash=Bash files (*.main)\r\n"));
  TOptionsContainer LOptions;
  // Options come from the given file, but the file types are still read from the main settings
  // file.
  LOptions.ReadIniFile(LOther);
  EXPECT_EQ(LOptions.TabWidth(), 7);
  EXPECT_EQ(LOptions.FileTypes()[TypeIndex(LOptions, QStringLiteral("Bash"))],
            QStringLiteral("Bash=Bash files (*.main)"));
}

TEST_F(OptionsContainerTest, ChatProviderSelection)
{
  TOptionsContainer LOptions;
  struct TCase
  {
    const char* API;
    const char* Model;
    const char* KeyPath;
    qsizetype ModelCount;
  };
  // Each provider brings its default model, key page and model list size; an unknown spelling such
  // as the lower-case name gets the third provider's values.
  const TCase LCases[] = {{"OpenAI", "gpt-5", "/api-keys", 18},
                          {"DeepSeek", "deepseek-chat", "/api_keys", 2},
                          {"AIML", "gpt-5", "/get-openai-api-key-with-ai-ml", 83},
                          {"openai", "gpt-5", "/get-openai-api-key-with-ai-ml", 83}};
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.API);
    LOptions.SetAIChatAPI(QString::fromUtf8(LCase.API));
    EXPECT_EQ(LOptions.AIChatModel(), QString::fromUtf8(LCase.Model));
    EXPECT_TRUE(LOptions.AIChatAPIKeyUrl().endsWith(QString::fromUtf8(LCase.KeyPath)));
    EXPECT_TRUE(LOptions.AIChatBaseUrl().endsWith(QStringLiteral("/v1")));
    // The stale entry must be replaced, not kept, for the count to equal the provider's list size.
    QStringList LModels = {QStringLiteral("stale")};
    LOptions.GetAIChatModelStrings(LModels);
    EXPECT_EQ(LModels.size(), LCase.ModelCount); // the stored model is in the list already
  }
  LOptions.SetAIChatAPI(QStringLiteral("DeepSeek"));
  // The model and key are stored in the current provider's own fields, so the other provider's key
  // and model keep their values.
  LOptions.SetAIChatModel(QStringLiteral("  deepseek-custom "));
  LOptions.SetAIChatAPIKey(QStringLiteral("stored-form"));
  EXPECT_EQ(LOptions.AIChatDeepSeekModel(), QStringLiteral("  deepseek-custom "));
  EXPECT_EQ(LOptions.AIChatAPIKeyDeepSeek(), QStringLiteral("stored-form"));
  EXPECT_TRUE(LOptions.AIChatAPIKeyOpenAI().isEmpty());
  EXPECT_EQ(LOptions.AIChatOpenAIModel(), QStringLiteral("gpt-5"));
  QStringList LModels;
  LOptions.GetAIChatModelStrings(LModels);
  // The stored model is added to the list with its spaces trimmed, after the provider's built-in
  // models.
  EXPECT_EQ(LModels, QStringList({"deepseek-chat", "deepseek-reasoner", "deepseek-custom"}));

  LOptions.SetAIChatAPI(QStringLiteral("OpenAI"));
  LOptions.GetAIChatModelStrings(LModels);
  EXPECT_EQ(LModels.first(), QStringLiteral("chatgpt-4o-latest"));
  EXPECT_EQ(LModels.last(), QStringLiteral("o4-mini"));
  LOptions.SetAIChatAPI(QStringLiteral("other"));
  LOptions.GetAIChatModelStrings(LModels);
  // The fallback provider's list already holds the stored model "gpt-5", so it appears only once.
  EXPECT_EQ(LModels.last(), QStringLiteral("text-01"));
  EXPECT_EQ(LModels.count(QStringLiteral("gpt-5")), 1);

  // Host index 2 is the third provider, which the unknown name "other" falls back to, so the base
  // and key URLs are built on the hosts given here; index 3 is out of range and throws.
  LOptions.SetAIChatHosts(2, {QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:8")});
  EXPECT_EQ(LOptions.AIChatBaseUrl(), QStringLiteral("http://127.0.0.1:9/v1"));
  EXPECT_EQ(LOptions.AIChatAPIKeyUrl(), QStringLiteral("http://127.0.0.1:8/get-openai-api-key-with-ai-ml"));
  EXPECT_THROW(LOptions.AIChatHosts(3), EArgumentOutOfRangeException);
}

TEST_F(OptionsContainerTest, KeysInTheOlderFormAreSealedAndNeverWrittenInTheClear)
{
  // The older form of a key: the plain key encoded as Base64.
  const QString LOld = QString::fromLatin1(QByteArray("sk-old-key").toBase64());
  WriteTextFile(FSettings, QStringLiteral("[Options]\r\nAIChatAPIKeyDeepSeek=%1\r\nAIChatAPIKeyAIML=%2\r\n")
                               .arg(LOld, QStringLiteral("not Base64 at all!")));
  TOptionsContainer LOptions;
  LOptions.ReadIniFile();
  // Reading turns an older-form key into a sealed one that decrypts back to the plain key.
  EXPECT_TRUE(IsSealedSecret(LOptions.AIChatAPIKeyDeepSeek()));
  EXPECT_EQ(DecryptString(LOptions.AIChatAPIKeyDeepSeek()), QStringLiteral("sk-old-key"));
  // A text that does not open as a key is left alone rather than lost.
  EXPECT_EQ(LOptions.AIChatAPIKeyAIML(), QStringLiteral("not Base64 at all!"));
  LOptions.WriteIniFile();
  const QString LText = ReadTextFile(FSettings);
  // After writing, neither the Base64 form nor the plain key appears anywhere in the file, only
  // the sealed text.
  EXPECT_FALSE(LText.contains(LOld));
  EXPECT_FALSE(LText.contains(QStringLiteral("sk-old-key")));
  const QString LSealed = LOptions.AIChatAPIKeyDeepSeek();
  EXPECT_TRUE(LText.contains(QStringLiteral("AIChatAPIKeyDeepSeek=") + LSealed));

  // A sealed key reads back unchanged.
  TOptionsContainer LAgain;
  LAgain.ReadIniFile();
  EXPECT_EQ(LAgain.AIChatAPIKeyDeepSeek(), LSealed);
}

// Whatever form a key reaches the container in, the settings file only ever
// holds it sealed; without a usable seal it is not written at all.
TEST_F(OptionsContainerTest, KeysHandedOverInTheClearAreWrittenSealed)
{
  // Keys of several shapes, including one that is valid Base64 and one that is not, must all be
  // sealed on writing.
  const QString LPlainKeys[] = {QStringLiteral("sk-proj-0123456789abcdef"), QStringLiteral("abcd1234"),
                                QStringLiteral("not Base64 at all!")};
  for (const QString& LPlain : LPlainKeys)
  {
    TOptionsContainer LOptions;
    // Each pass reads the file the previous pass wrote, so earlier keys stay in place while this
    // one is set.
    LOptions.ReadIniFile();
    LOptions.SetAIChatAPI(QStringLiteral("OpenAI"));
    LOptions.SetAIChatAPIKey(LPlain);
    LOptions.WriteIniFile();
    const QString LText = ReadTextFile(FSettings);
    EXPECT_FALSE(LText.contains(LPlain)) << LText.toStdString();
    EXPECT_TRUE(IsSealedSecret(LOptions.AIChatAPIKey()));
    EXPECT_TRUE(LText.contains(QStringLiteral("AIChatAPIKeyOpenAI=") + LOptions.AIChatAPIKey()));
    EXPECT_EQ(DecryptString(LOptions.AIChatAPIKey()), LPlain);
    TOptionsContainer LAgain;
    LAgain.ReadIniFile();
    // A new container reads the sealed text from the file and decrypts it to the same plain key.
    EXPECT_EQ(DecryptString(LAgain.AIChatAPIKeyOpenAI()), LPlain);
  }
  // A key file open to others is refused: the key is not written, and the
  // user is told why.
  ASSERT_EQ(::chmod(QFile::encodeName(SecretKeyFilename()).constData(), 0644), 0);
  const QString LBefore = ReadTextFile(FSettings);
  TErrorCollector LErrors;
  TOptionsContainer LOptions;
  LOptions.ReadIniFile();
  LOptions.SetAIChatAPIKeyDeepSeek(QStringLiteral("sk-deepseek-plain"));
  LOptions.WriteIniFile();
  EXPECT_FALSE(ReadTextFile(FSettings).contains(QStringLiteral("sk-deepseek-plain")));
  // The file must not change by a single byte, so the refused key does not even replace the
  // earlier sealed value.
  EXPECT_EQ(ReadTextFile(FSettings), LBefore);
  ASSERT_EQ(LErrors.Messages.size(), 1);
  EXPECT_TRUE(LErrors.Messages[0].contains(QStringLiteral("chmod 600"))) << LErrors.Messages[0].toStdString();
  // The refused key stays in memory in its plain form and is only kept off the disk.
  EXPECT_EQ(LOptions.AIChatAPIKeyDeepSeek(), QStringLiteral("sk-deepseek-plain"));
}

TEST_F(OptionsContainerTest, TranslatedTextsComeFromTheInstalledSource)
{
  class TSource : public TOptionsTextSource
  {
  public:
    TSource()
    {
      // Eight names, of which only Bash and C end up in the container's file types.
      for (const char* LName : {"Bash", "C", "Macro", "Language", "Zip", "Exe", "MSI", "7Zip"})
      {
        TMyMultiStringHolderCollectionItem* LItem = FTypes.MultipleStrings().Add();
        LItem->SetName(QString::fromLatin1(LName));
        // Each item's text has the form "Dateien name (*.name)", with its name in lower case.
        LItem->SetText(QStringLiteral("Dateien %1 (*.%1)").arg(QString::fromLatin1(LName).toLower()));
      }
    }
    const TMyMultiStringHolder& FileTypesHolder() const override { return FTypes; }
    QString GetConstant(const QString& AName) const override
    {
      return AName == u"AllFiles" ? QStringLiteral("Alle Dateien") : QString();
    }

  private:
    TMyMultiStringHolder FTypes;
  } LSource;
  // The source in force before (the language module, once it exists) comes
  // back after, whatever test runs next.
  const TOptionsTextSource* LPrevious = &OptionsTextSource();
  // The source must be in force while NoIni builds the file types; clearing it right after shows
  // the types are kept from that point.
  SetOptionsTextSource(&LSource);
  TOptionsContainer LOptions;
  LOptions.NoIni();
  SetOptionsTextSource(nullptr);
  EXPECT_EQ(LOptions.FileTypes(), QStringList({"Bash=Dateien bash (*.bash)", "C=Dateien c (*.c)"}));
  SetOptionsTextSource(&LSource);
  // The all-files text is taken from the source in force when Filters runs, which is why the
  // source is set again first.
  EXPECT_EQ(LOptions.Filters(), QStringLiteral("Alle Dateien|*.*|Dateien bash (*.bash)|*.bash|Dateien c (*.c)|*.c"));
  // Puts back the source found before, so later tests see it unchanged.
  SetOptionsTextSource(LPrevious);
}

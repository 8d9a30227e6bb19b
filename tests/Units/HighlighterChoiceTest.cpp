// An opened document gets its highlighter, document kind and theme from its
// name and text.

#include "Exception.h"
#include "Scrivora.BuiltInData.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Each test gets a temporary folder for written files and one editor. Options go back to having no
// ini file before and after every test, and the theme folder is cleared afterwards, so neither an
// option nor a theme path carries over into the next test.
class HighlighterChoice : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    OptionsContainer().NoIni();
  }
  void TearDown() override
  {
    OptionsContainer().NoIni();
    SetLanguageThemesPath(QString());
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
  // returns a value. The file is closed when LFile is destroyed, before the path is used.
  QString WriteFile(const QString& AName, const QByteArray& AText)
  {
    const QString LPath = FDir.filePath(AName);
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
    return LPath;
  }

  QTemporaryDir FDir;
  TVelloc FEditor;
};

TEST_F(HighlighterChoice, ByNameAndContent)
{
  // Tag is the editor tag expected after the choice. In these rows it is 3 for SQL, 1 for JSON, 2
  // for XML, 4 for Markdown, 5 for HTML with Scripts and 0 for the rest.
  struct TRow
  {
    const char* File;
    QByteArray Text;
    const char* DefaultSQL; // nullptr: the option's default
    const char* Highlighter;
    int32_t Tag;
  };
  // Some rows share an extension and differ by text or option. The two a.sql rows differ only by
  // the SQL option. For .m and .h, the text picks Objective-C, MATLAB or C. The upper-case .PAS
  // still maps to Object Pascal.
  const TRow LRows[] = {
      {"a.sql", "select 1;\n", nullptr, "SQL - Standard", 3},
      {"a.sql", "select 1;\n", "SQL - PostgreSQL", "SQL - PostgreSQL", 3},
      {"a.m", "@interface Foo : NSObject\n@end\n", nullptr, "Objective-C", 0},
      {"b.m", "x = append(y)\n", nullptr, "MATLAB", 0},
      {"a.h", "int f(void);\n", nullptr, "C", 0},
      {"a.h", "#import <Foundation/Foundation.h>\n", nullptr, "Objective-C", 0},
      {"a.pdf", "%PDF-1.4\n", nullptr, "Text", 0},
      {"README", "plain\n", nullptr, "Text", 0},
      {".gitignore", "build/\n", nullptr, "Git Ignore", 0},
      {"a.ads", "package A is end A;\n", nullptr, "Ada", 0},
      {"a.json", "{}\n", nullptr, "JSON", 1},
      {"a.xml", "<a/>\n", nullptr, "XML", 2},
      {"a.md", "# T\n", nullptr, "Markdown", 4},
      {"a.html", "<p>\n", nullptr, "HTML with Scripts", 5},
      {"a.PAS", "begin end.\n", nullptr, "Object Pascal", 0},
  };
  for (const TRow& LRow : LRows)
  {
    // Reset for every row; otherwise the PostgreSQL default set by the second row would still
    // apply to later rows.
    OptionsContainer().NoIni();
    if (LRow.DefaultSQL)
      OptionsContainer().SetDefaultSQLHighlighter(QString::fromLatin1(LRow.DefaultSQL));
    const QString LPath = WriteFile(QString::fromLatin1(LRow.File), LRow.Text);
    FEditor.LoadFromFile(LPath);
    FEditor.SetFullFilename(LPath);
    // The name is tried first and the content second, so the text can overrule the name, as the
    // a.h row with #import shows.
    SetHighlighterByFileName(&FEditor, LPath);
    SetHighlighterByContent(&FEditor);
    EXPECT_EQ(FEditor.Highlighter()->Name(), QString::fromLatin1(LRow.Highlighter)) << LRow.File;
    EXPECT_EQ(FEditor.Tag(), LRow.Tag) << LRow.File;
    // Choosing a highlighter after loading must not mark the document as changed.
    EXPECT_FALSE(FEditor.Modified()) << LRow.File;
  }
}

TEST_F(HighlighterChoice, DefaultHighlighterForAFileWithoutExtension)
{
  OptionsContainer().SetDefaultHighlighter(QStringLiteral("Python"));
  // Only the last path part counts: "run" has no extension, so the default option gives Python
  // even though a directory is named Makefile.d.
  EXPECT_EQ(HighlighterNameByFileName(QStringLiteral("/tmp/x/Makefile.d/run"), HighlighterChoiceFromOptions()),
            QStringLiteral("Python"));
  // A copied choice serves without the options container.
  THighlighterChoice LChoice{{QStringLiteral("Lua=Lua files (*.lua)")}, QStringLiteral("Text"), QString()};
  // a.lua matches the one filter; a.sql matches none and falls back to the choice's second field,
  // "Text".
  EXPECT_EQ(HighlighterNameByFileName(QStringLiteral("a.lua"), LChoice), QStringLiteral("Lua"));
  EXPECT_EQ(HighlighterNameByFileName(QStringLiteral("a.sql"), LChoice), QStringLiteral("Text"));
}

TEST_F(HighlighterChoice, ChangingTheHighlighterKeepsModifiedAndNeedsForceToReload)
{
  FEditor.SetText(QStringLiteral("{\"a\": 1}"));
  FEditor.SetModified(false);
  // The modified flag is kept as it was, both when false and when true.
  SetHighlighter(&FEditor, QStringLiteral("JSON"));
  EXPECT_FALSE(FEditor.Modified());
  EXPECT_EQ(FEditor.Tag(), 1);
  EXPECT_TRUE(FEditor.CodeFolding()->Visible());

  FEditor.SetModified(true);
  SetHighlighter(&FEditor, QStringLiteral("XML"));
  EXPECT_TRUE(FEditor.Modified());

  // The same name again reloads nothing: a changed attribute stays.
  FEditor.SetTag(42);
  SetHighlighter(&FEditor, QStringLiteral("XML"));
  EXPECT_EQ(FEditor.Tag(), 42);
  // Only the force flag reloads the same name, which puts the tag set by hand back to XML's 2.
  SetHighlighter(&FEditor, QStringLiteral("XML"), true);
  EXPECT_EQ(FEditor.Tag(), 2);

  SetHighlighter(&FEditor, QStringLiteral("MS-DOS Batch"));
  // The name asked for is "MS-DOS Batch", but the loaded highlighter reports "Batch".
  EXPECT_EQ(FEditor.Highlighter()->Name(), QStringLiteral("Batch"));
  // An unknown name leaves what is loaded.
  SetHighlighter(&FEditor, QStringLiteral("No Such Language"));
  EXPECT_EQ(FEditor.Highlighter()->Name(), QStringLiteral("Batch"));
  // A null editor is accepted and nothing happens.
  SetHighlighter(nullptr, QStringLiteral("C"));

  // With the option off, loading a highlighter leaves code folding hidden.
  OptionsContainer().SetShowCodeFolding(false);
  SetHighlighter(&FEditor, QStringLiteral("C"));
  EXPECT_FALSE(FEditor.CodeFolding()->Visible());
}

TEST_F(HighlighterChoice, AnotherHighlighterRescansTheLinesOfALoadedText)
{
  FEditor.SetText(QStringLiteral("{\n  \"a\": [1,\n  2]\n}\n<b>x</b>"));
  SetHighlighter(&FEditor, QStringLiteral("JSON"));
  SetHighlighter(&FEditor, QStringLiteral("XML"));
  // The load left every line with a range of the new rules: rescanning once
  // more changes none, and painting reads no rule of the old definition.
  QList<void*> LRanges;
  for (int32_t LLine = 0; LLine < FEditor.Lines()->Count(); ++LLine)
    LRanges.append(FEditor.Lines()->GetRanges(LLine));
  FEditor.RescanHighlighterRanges();
  for (int32_t LLine = 0; LLine < FEditor.Lines()->Count(); ++LLine)
    EXPECT_EQ(FEditor.Lines()->GetRanges(LLine), LRanges[LLine]) << LLine;
  // Resizing and grabbing the widget forces a real paint under the XML rules.
  FEditor.resize(300, 200);
  EXPECT_FALSE(FEditor.grab().isNull());
}

TEST_F(HighlighterChoice, ThemesComeFromTheFolderFirstAndABrokenOneKeepsTheColours)
{
  SetLanguageThemesPath(FDir.path());
  SetHighlighterColors(&FEditor, QStringLiteral("Monokai"));
  EXPECT_EQ(FEditor.Highlighter()->Colors()->Name(), QStringLiteral("Monokai"));
  const auto LBefore = FEditor.Highlighter()->Colors()->Elements();
  ASSERT_FALSE(LBefore.isEmpty());

  // A truncated theme file makes loading throw. The editor keeps Monokai, with the same number of
  // colour elements as before.
  WriteFile(QStringLiteral("Broken.json"), "{\"Colors\": [");
  EXPECT_THROW(SetHighlighterColors(&FEditor, QStringLiteral("Broken")), Exception);
  EXPECT_EQ(FEditor.Highlighter()->Colors()->Name(), QStringLiteral("Monokai"));
  EXPECT_EQ(FEditor.Highlighter()->Colors()->Elements().keys().size(), LBefore.keys().size());

  // A theme of the folder wins over the built-in one of the same name.
  WriteFile(QStringLiteral("Mine.json"), BuiltInThemeDocument(QStringLiteral("Dracula")));
  SetHighlighterColors(&FEditor, QStringLiteral("Mine"));
  EXPECT_EQ(FEditor.Highlighter()->Colors()->Name(), QStringLiteral("Mine"));

  // A name that is no theme takes the default theme.
  SetHighlighterColors(&FEditor, QStringLiteral("No Such Theme"));
  // An unknown theme takes the name asked for but gets the default colours, so its element list is
  // not empty.
  EXPECT_EQ(FEditor.Highlighter()->Colors()->Name(), QStringLiteral("No Such Theme"));
  EXPECT_FALSE(FEditor.Highlighter()->Colors()->Elements().isEmpty());
  // A null editor is accepted here too.
  SetHighlighterColors(nullptr, QStringLiteral("Monokai"));
}

} // namespace

namespace
{

// Runs the probe program's choose-highlighter command with AHome as its home folder. It expects
// exit code 0, shows the probe's error output if that fails, and returns what the probe printed.
QByteArray RunChooseProbe(const QTemporaryDir& AHome, const QStringList& AArguments)
{
  const TProbeRun LRun = RunProbeProgram(QStringList(QStringLiteral("choose-highlighter")) + AArguments, AHome.path());
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  return LRun.Out;
}

TEST(ProbeChooseHighlighter, SettingsFileDecidesTheSQLHighlighter)
{
  QTemporaryDir LHome;
  const QString LScript = LHome.filePath(QStringLiteral("a.sql"));
  const QString LIni = LHome.filePath(QStringLiteral("o.ini"));
  for (const auto& [LPath, LText] :
       {std::pair{LScript, QByteArray("select 1;\n")},
        std::pair{LIni, QByteArray("[Options]\nDefaultSQLHighlighter=SQL - PostgreSQL\n")}})
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LText);
  }
  // Without --ini the option keeps its default of SQL - Standard. With the ini file, its
  // DefaultSQLHighlighter entry gives SQL - PostgreSQL, while the tag, folding and modified flag
  // stay the same.
  EXPECT_EQ(RunChooseProbe(LHome, {LScript}), "highlighter=SQL - Standard tag=3 folding=true modified=false\n");
  EXPECT_EQ(RunChooseProbe(LHome, {LScript, QStringLiteral("--ini"), LIni}),
            "highlighter=SQL - PostgreSQL tag=3 folding=true modified=false\n");
}

} // namespace

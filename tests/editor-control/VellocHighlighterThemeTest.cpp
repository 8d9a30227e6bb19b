/*
 * Tests reading and writing the JSON editor theme through a highlighter bound to a fake editor,
 * checking the values that land on the editor, the element table, the written text layout and the
 * error paths. Most tests load theme text from memory through LoadTheme, or use ThemeError when a
 * failure is expected. Others use fixture files, temporary directories and an external probe
 * process. Each test builds its own TFakeVellocEditor and TVellocHighlighter, so no state is
 * shared between tests.
 */
#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "ThemeTestSupport.h"

#include "Velloc.Highlighter.Export.JSON.h"
#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Highlighter.h"
#include "Velloc.JSONDataObjects.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace HighlighterTestSupport;

namespace
{

// Loads theme text from memory through the same stream path a file load takes. Exceptions from the
// importer reach the caller.
void LoadTheme(TVellocHighlighter& AHighlighter, const QByteArray& AJSON)
{
  // QBuffer needs a non-const QByteArray pointer, so the const argument is copied first.
  QByteArray LBytes = AJSON;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  AHighlighter.Colors()->LoadFromStream(LBuffer);
}

// Returns the importer's message, or an empty string when the theme loaded without error. Other
// exception types pass through.
QString ThemeError(TVellocHighlighter& AHighlighter, const QByteArray& AJSON)
{
  try
  {
    LoadTheme(AHighlighter, AJSON);
  }
  catch (const EJSONImportException& E)
  {
    return E.Message();
  }
  return QString();
}

// Builds a TFontStyles set from a brace list so that expectations can be written inline; an empty
// list gives an empty set.
TFontStyles Styles(std::initializer_list<TFontStyle> AStyles)
{
  TFontStyles LStyles;
  for (TFontStyle LStyle : AStyles)
    LStyles.Include(LStyle);
  return LStyles;
}

TEST(VellocHighlighterTheme, CompleteThemeReadsAndComesBackWhole)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LHighlighter.Colors()->LoadFromFile(FixturePath("editor-control/themes/complete.json"));
  EXPECT_FALSE(LHighlighter.Loading());
  // The expected value holds the same three bytes as the theme's "#25833C" from the next line, in
  // reverse order.
  EXPECT_EQ(LEditor.Colors()->ActiveLineBackground(), TColor(0x00072800));
  EXPECT_EQ(LEditor.Colors()->ActiveLineBackgroundUnfocused(), TColor(0x003C8325)); // "#25833C"
  EXPECT_EQ(LEditor.Colors()->ActiveLineForeground(), TColor(clWindow));
  EXPECT_EQ(LEditor.Fonts()->Text()->Name(), QStringLiteral("Fira Códe"));
  EXPECT_EQ(LEditor.Fonts()->Text()->Size(), 13);
  // A "$" prefix reads the size as hex, so "$A" gives 10.
  EXPECT_EQ(LEditor.Fonts()->LineNumbers()->Size(), 10); // "$A"
  EXPECT_EQ(LEditor.FontStyles()->NameOfMethod(), Styles({TFontStyle::fsBold}));
  EXPECT_EQ(LEditor.FontStyles()->StringOfCharacters(), Styles({TFontStyle::fsItalic}));
  EXPECT_EQ(LEditor.FontStyles()->HexNumber(), Styles({TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(LEditor.FontStyles()->Editor(), Styles({TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(LEditor.FontStyles()->Method().Raw(), 15);
  // The element table follows the theme.
  EXPECT_EQ(LHighlighter.Colors()->Elements().size(), 20);
  EXPECT_EQ(LHighlighter.Colors()->Elements().value(QStringLiteral("MethodName")).FontStyles,
            Styles({TFontStyle::fsBold}));
  EXPECT_EQ(LHighlighter.Colors()->Elements().value(QStringLiteral("Comment")).Foreground,
            LEditor.Colors()->EditorCommentForeground());
  // Loading must end by telling the editor to refresh its colours.
  EXPECT_TRUE(LEditor.Calls.contains(QStringLiteral("UpdateColors")));

  // Saving, then loading into a second editor, must give back every colour, font and style.
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("out.json"));
  LHighlighter.Colors()->SaveToFile(LFile);
  TFakeVellocEditor LOther;
  TVellocHighlighter LOtherHighlighter(&LOther);
  LOtherHighlighter.Colors()->LoadFromFile(LFile);
  ExpectSameTheme(LEditor, LOther);
}

TEST(VellocHighlighterTheme, WrittenFileHasTheKnownLayout)
{
  TFakeVellocEditor LEditor;
  LEditor.Colors()->SetActiveLineBackground(TColor(0x00FF8000));
  LEditor.Colors()->SetActiveLineForeground(clBlack);
  LEditor.FontStyles()->Clear();
  // The editor is set up directly and exported without a highlighter, so the layout check does not
  // depend on the importer.
  const QString LText = TVellocHighlighterExportJSON(&LEditor).ThemeText();
  // The written text uses CRLF line ends and tab indents; colours are written as "$" hex or as a
  // named cl constant.
  EXPECT_TRUE(LText.startsWith(QStringLiteral("{\r\n\t\"Theme\": {\r\n\t\t\"Colors\": {\r\n"
                                              "\t\t\t\"ActiveLineBackground\": \"$00FF8000\",\r\n")))
      << LText.left(200).toStdString();
  EXPECT_TRUE(LText.contains(QStringLiteral("\t\t\t\"ActiveLineForeground\": \"clBlack\",\r\n")));
  EXPECT_TRUE(LText.contains(QStringLiteral("\t\t\"Styles\": []\r\n")));
  EXPECT_TRUE(LText.endsWith(QStringLiteral("\t}\r\n}\r\n")));
  // Parsing the text back proves it is valid JSON. The colour object must hold one entry per
  // editor colour.
  const auto LDocument = TJSONBaseObject::Parse(LText);
  auto* LRoot = static_cast<TJSONObject*>(LDocument.get());
  EXPECT_EQ(LRoot->ValueObject(QStringLiteral("Theme"))->ValueObject(QStringLiteral("Colors"))->Count(),
            TVellocColors::Count);
}

TEST(VellocHighlighterTheme, MissingColoursResetOnlyWhenColoursAreLoaded)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LEditor.Colors()->SetCodeFoldingBackground(clRed);
  LEditor.Colors()->SetBookmarkLineBackground(clLime);
  // With colour loading off, an empty Theme object leaves every colour as it was.
  LEditor.ThemeOptionsOff = {int(TVellocThemeOption::eoLoadColors)};
  LoadTheme(LHighlighter, R"({"Theme": {}})");
  EXPECT_EQ(LEditor.Colors()->CodeFoldingBackground(), TColor(clRed));
  LEditor.ThemeOptionsOff.clear();
  LoadTheme(LHighlighter, R"({"Theme": {}})");
  // With colour loading on, colours absent from the theme return to their defaults, rather than
  // keeping clRed.
  EXPECT_EQ(LEditor.Colors()->CodeFoldingBackground(), TVellocColors::Default(TVellocColorId::CodeFoldingBackground));
  EXPECT_EQ(LEditor.Colors()->EditorBackground(), TColor(clDefault));
  // Older themes lack the three colours of the option pages: they stay.
  EXPECT_EQ(LEditor.Colors()->BookmarkLineBackground(), TColor(clLime));
}

TEST(VellocHighlighterTheme, FontNamesAndSizes)
{
  struct TCase
  {
    const char* Size;
    int32_t Expected;
  };
  // Sizes that are empty, not a number, zero or too large fall back to 9. "$10" is hex, so it
  // gives 16.
  const TCase CCases[] = {{"", 9}, {"12", 12}, {"$10", 16}, {"twelve", 9}, {"0", 9}, {"100000", 9}};
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Size);
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    LoadTheme(LHighlighter, QByteArray(R"({"Theme": {"FontSizes": {"Text": ")") + LCase.Size + R"("}}})");
    EXPECT_EQ(LEditor.Fonts()->Text()->Size(), LCase.Expected);
  }
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  // A name of only spaces counts as missing and gives the default name. A name with text keeps its
  // leading space as written.
  LoadTheme(LHighlighter, R"({"Theme": {"Fonts": {"Text": "   ", "Ruler": " Lead"}}})");
  EXPECT_EQ(LEditor.Fonts()->Text()->Name(), TVellocFonts::DefaultName);
  EXPECT_EQ(LEditor.Fonts()->Ruler()->Name(), QStringLiteral(" Lead"));
  // With name and size loading off, the theme's values are ignored: the name stays the default and
  // the size stays 9.
  LEditor.ThemeOptionsOff = {int(TVellocThemeOption::eoLoadFontNames), int(TVellocThemeOption::eoLoadFontSizes)};
  LoadTheme(LHighlighter, R"({"Theme": {"Fonts": {"Text": "Other"}, "FontSizes": {"Text": "20"}}})");
  EXPECT_EQ(LEditor.Fonts()->Text()->Name(), TVellocFonts::DefaultName);
  EXPECT_EQ(LEditor.Fonts()->Text()->Size(), 9);
}

TEST(VellocHighlighterTheme, StylesAreClearedThenSet)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  // Null items and unknown names are skipped. "bold" in lower case is not a known style, so the
  // last Comment item sets an empty set.
  LoadTheme(LHighlighter, R"({"Theme": {"Styles": [{"Name": "Comment", "Style": "Italic;Bold"}, null,
    {"Name": "NoSuchStyle", "Style": "Bold"}, {"Name": "NameOfMethod", "Style": "Underline"},
    {"Name": "Comment", "Style": "bold"}]}})");
  EXPECT_EQ(LEditor.FontStyles()->Comment().Raw(), 0); // the later item wins; names are case-sensitive
  EXPECT_EQ(LEditor.FontStyles()->NameOfMethod(), Styles({TFontStyle::fsUnderline}));
  // ReservedWord is not named in the theme and still ends up empty, which shows that all styles
  // are cleared before any are set.
  EXPECT_EQ(LEditor.FontStyles()->ReservedWord().Raw(), 0);
}

TEST(VellocHighlighterTheme, MalformedThemesFailAndClearTheLoadingFlag)
{
  struct TCase
  {
    const char* Name;
    QByteArray JSON;
    const char* Expected;
  };
  // Text that is not valid JSON, including a bare number where a string is needed, fails in the
  // parser. Valid JSON of the wrong shape or with an unreadable value fails in the importer.
  const TCase CCases[] = {
      {"truncated", R"({"Theme": {"Colors": {"EditorBackground": "clRed")", "JSON parse error on line 1 column "},
      {"bare number", R"({"Theme": {"FontSizes": {"Text": 12}}})", "JSON parse error on line 1 column "},
      {"bad colour", R"({"Theme": {"Colors": {"ActiveLineBackground": "12x"}}})", "Error in highlighter import: "},
      {"array document", R"(["Theme"])", "Error in highlighter import: "},
      {"colours are an array", R"({"Theme": {"Colors": []}})", "Error in highlighter import: Cannot cast"},
      {"style item is text", R"({"Theme": {"Styles": ["Bold"]}})", "Error in highlighter import: Cannot cast"},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Name);
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    const QString LMessage = ThemeError(LHighlighter, LCase.JSON);
    EXPECT_TRUE(LMessage.startsWith(QLatin1String(LCase.Expected))) << LMessage.toStdString();
    // After a failure the Loading flag must be clear again and the element table must keep all 20
    // entries.
    EXPECT_FALSE(LHighlighter.Loading());
    EXPECT_EQ(LHighlighter.Colors()->Elements().size(), 20);
  }
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("bad-theme.json"));
  QFile LOut(LFile);
  ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
  LOut.write(R"({"Theme": {"Colors": {"RulerBackground": "#12"}}})");
  LOut.close();
  try
  {
    // A load through TVellocTheme that fails must name the file in its message.
    TVellocTheme(&LHighlighter).SetLoad(LFile);
    FAIL() << "the colour is unreadable";
  }
  catch (const EJSONImportException& E)
  {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("bad-theme.json"))) << E.Message().toStdString();
  }
}

TEST(VellocHighlighterTheme, SaveReplacesTheFileOnlyWhenWritten)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("theme.json"));
  TVellocTheme(&LHighlighter).SetSave(LFile);
  QFile LIn(LFile);
  ASSERT_TRUE(LIn.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LIn.readAll();
  EXPECT_TRUE(LBytes.startsWith("{\r\n"));
  // Each colour value in the saved file starts with "$ or "cl, so the two counts together must
  // equal the number of colours.
  EXPECT_EQ(LBytes.count("\"$") + LBytes.count("\"cl"), TVellocColors::Count);
  // The export must throw when the target directory does not exist.
  EXPECT_THROW(TVellocHighlighterExportJSON(&LEditor).SaveThemeToFile(LDir.filePath(QStringLiteral("no/such/t.json"))),
               EJSONExportException);
  // Only theme.json may be in the directory afterwards, so the failed save left no partial or
  // temporary file behind.
  EXPECT_EQ(QDir(LDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("theme.json")});
}

// Saved over another user's theme (as root), the file stays that user's.
TEST(VellocHighlighterTheme, SaveKeepsTheOwnerOfTheOldFile)
{
  // chown to another uid works only as root, so the test is skipped otherwise.
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving a file to another user needs root";
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("theme.json"));
  TVellocTheme(&LHighlighter).SetSave(LFile);
  // The first save creates the file; it is then handed to another uid and gid, and the second save
  // must keep that owner.
  ASSERT_EQ(::chown(QFile::encodeName(LFile).constData(), 65534, 65534), 0);
  TVellocTheme(&LHighlighter).SetSave(LFile);
  struct stat LStat;
  ASSERT_EQ(::stat(QFile::encodeName(LFile).constData(), &LStat), 0);
  EXPECT_EQ(LStat.st_uid, 65534u);
  EXPECT_EQ(LStat.st_gid, 65534u);
}

TEST(VellocHighlighterTheme, ProbeRoundTripKeepsTheColourSet)
{
  QTemporaryDir LDir;
  const QString LOut = LDir.filePath(QStringLiteral("round.json"));
  QProcess LProbe;
  // The probe is a separate program that reads a theme and writes it out again; each run waits up
  // to 30 seconds.
  LProbe.start(ProbePath(),
               {QStringLiteral("theme-roundtrip"), FixturePath("editor-control/themes/complete.json"), LOut});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 0) << LProbe.readAllStandardError().toStdString();
  TFakeVellocEditor LFromFixture;
  TVellocHighlighter LFixtureHighlighter(&LFromFixture);
  LFixtureHighlighter.Colors()->LoadFromFile(FixturePath("editor-control/themes/complete.json"));
  TFakeVellocEditor LFromProbe;
  TVellocHighlighter LProbeHighlighter(&LFromProbe);
  LProbeHighlighter.Colors()->LoadFromFile(LOut);
  ExpectSameTheme(LFromFixture, LFromProbe);
  // Written again, the file is the same to the byte.
  const QString LAgain = LDir.filePath(QStringLiteral("again.json"));
  // Writing the probe's own output again must give the same bytes, so a second round trip changes
  // nothing.
  LProbe.start(ProbePath(), {QStringLiteral("theme-roundtrip"), LOut, LAgain});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  QFile LFirst(LOut);
  QFile LSecond(LAgain);
  ASSERT_TRUE(LFirst.open(QIODevice::ReadOnly) && LSecond.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFirst.readAll(), LSecond.readAll());

  // Input that is a C source file, not a theme, must make the probe exit with a nonzero code.
  LProbe.start(ProbePath(),
               {QStringLiteral("theme-roundtrip"), FixturePath("editor-control/highlighter/comments.c"), LOut});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_NE(LProbe.exitCode(), 0);
}

} // namespace

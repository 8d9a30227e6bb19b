/*
 * Checks the built-in colour themes and highlighter documents that ship with the program. Theme
 * names come from a name holder and are compared with the compiled-in resource folder and with the
 * colour and font names the editor types know. Theme documents pass from a byte array, through a
 * read-only buffer, into a highlighter's colour set. Each test builds its own fake editor and
 * highlighter per theme, then reads the result back through the editor. Small helpers turn key
 * lists into sets and render set differences as text, so a failed expectation names the offending
 * entries.
 */
#include "../editor-control/HighlighterTestSupport.h"
#include "../editor-control/ThemeTestSupport.h"
#include "TestSupport.h"

#include "Scrivora.BuiltInData.h"
#include "Scrivora.BuiltInTexts.h"
#include "Velloc.Highlighter.Export.JSON.h"
#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Highlighter.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace HighlighterTestSupport;

namespace
{

// Fills a fresh holder from the built-in data named AHolderName and returns each item's Name in
// holder order; later tests compare this order as well as its contents.
QStringList HolderNames(const char* AHolderName)
{
  TMyMultiStringHolder LHolder;
  FillBuiltInHolder(LHolder, QString::fromLatin1(AHolderName));
  QStringList LNames;
  for (int i = 0; i < LHolder.MultipleStrings().Count(); ++i)
    LNames << LHolder.MultipleStrings().GetItem(i)->Name();
  return LNames;
}

// The theme holder's list is the reference for which themes exist; the resource folder and the
// light/dark table must agree with it.
QStringList ThemeNames()
{
  return HolderNames("MultiStringHolderHighlighterColorTheme");
}

void LoadThemeText(TVellocHighlighter& AHighlighter, const QByteArray& AJSON, const QString& AName)
{
  // QBuffer works on a non-const QByteArray pointer, so the const input is copied into a local
  // that outlives the buffer's reads.
  QByteArray LBytes = AJSON;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  // Only the colour set is loaded; the tests then read the loaded values back through the editor's
  // own Colors() and Fonts().
  AHighlighter.Colors()->LoadFromStream(LBuffer, AName);
}

// Relative luminance, 0 (black) to 1 (white).
double Luminance(TColor AColor)
{
  // ColorToRGB comes first so the channel macros see a plain RGB value. The weights sum to 1, so
  // white (255,255,255) gives 1 and black gives 0; pure green gives 0.7152.
  const TColor LRGB = ColorToRGB(AColor);
  return (0.2126 * GetRValue(LRGB) + 0.7152 * GetGValue(LRGB) + 0.0722 * GetBValue(LRGB)) / 255.0;
}

QSet<QString> Keys(const QJsonObject& AObject)
{
  // Turning keys into a set makes the comparison ignore order.
  const QStringList LKeys = AObject.keys();
  return QSet<QString>(LKeys.begin(), LKeys.end());
}

QSet<QString> AsSet(const QStringList& AList)
{
  return QSet<QString>(AList.begin(), AList.end());
}

// The names one set lacks or has over the other, readable in a failure.
std::string Difference(const QSet<QString>& AActual, const QSet<QString>& AExpected)
{
  // Names expected but absent are missing; names present but not expected are extra.
  QStringList LMissing = (AExpected - AActual).values();
  QStringList LExtra = (AActual - AExpected).values();
  // An empty string on a match lets a test compare with "" and still print the differences when it
  // fails.
  if (LMissing.isEmpty() && LExtra.isEmpty())
    return std::string();
  // QSet order is unspecified, so sorting keeps the message stable: actual {A, C} against expected
  // {A, B} gives "missing: B; extra: C".
  LMissing.sort();
  LExtra.sort();
  return ("missing: " + LMissing.join(QStringLiteral(", ")) + "; extra: " + LExtra.join(QStringLiteral(", ")))
      .toStdString();
}

TEST(BuiltInThemesTest, EveryListedThemeIsBuiltInAndNothingElse)
{
  const QStringList LNames = ThemeNames();
  // The count must match the 24 rows of the light/dark table below.
  ASSERT_EQ(LNames.size(), 24);
  for (const QString& LName : LNames)
    EXPECT_FALSE(BuiltInThemeDocument(LName).isEmpty()) << LName.toStdString();
  // Forces the resource in before listing it.
  ASSERT_FALSE(BuiltInThemeDocument(LNames.first()).isEmpty());
  // The resource names are only listable after the earlier lookup has registered them.
  QStringList LFiles = QDir(QStringLiteral(":/themes")).entryList(QDir::Files);
  // Strips the extension so resource file names compare directly with theme names.
  for (QString& LFile : LFiles)
    LFile.chop(int(qstrlen(".json")));
  // The comparison runs both ways: a listed theme without a file and a file without a listed theme
  // both show up.
  EXPECT_EQ(Difference(AsSet(LFiles), AsSet(LNames)), "");
}

TEST(BuiltInThemesTest, UnknownOrPathNamesGiveNothing)
{
  // Empty, unknown and path-like names (parent steps, slashes, backslashes, the file extension)
  // all give an empty document, so only bare listed names resolve.
  for (const char* LName : {"", "No Such Theme", "../Themes/Dark", "Dark/..", "x\\Dark", "Dark.json"})
    EXPECT_TRUE(BuiltInThemeDocument(QString::fromUtf8(LName)).isEmpty()) << LName;
  // Highlighter lookup also refuses a relative path that climbs into the themes folder.
  EXPECT_TRUE(BuiltInHighlighterDocument(QStringLiteral("../Themes/Dark")).isEmpty());
  EXPECT_TRUE(BuiltInHighlighterDocument(QStringLiteral("No Such Highlighter")).isEmpty());
}

// Any colour, font or style the file leaves out would fall back to the
// editor default on load, which in a dark theme gives white patches.
TEST(BuiltInThemesTest, EveryThemeNamesEveryColourFontAndStyleItKnows)
{
  // Every theme must name exactly these colours and fonts; both extra and missing names fail.
  const QSet<QString> LColourNames = AsSet(TVellocColors::Names());
  const QSet<QString> LFontNames = AsSet(TVellocFonts::Names());
  for (const QString& LName : ThemeNames())
  {
    SCOPED_TRACE(LName.toStdString());
    QJsonParseError LError;
    const QJsonDocument LDocument = QJsonDocument::fromJson(BuiltInThemeDocument(LName), &LError);
    // ASSERT_EQ leaves the whole test on the first theme that does not parse, not just this
    // iteration.
    ASSERT_EQ(LError.error, QJsonParseError::NoError) << LError.errorString().toStdString();
    // A missing "Theme" object comes back empty, so the key checks below fail instead of the test
    // crashing.
    const QJsonObject LTheme = LDocument.object().value(QStringLiteral("Theme")).toObject();
    // The theme object must hold exactly these four sections and nothing else.
    EXPECT_EQ(Difference(Keys(LTheme), AsSet({QStringLiteral("Colors"), QStringLiteral("Fonts"),
                                              QStringLiteral("FontSizes"), QStringLiteral("Styles")})),
              "");
    EXPECT_EQ(Difference(Keys(LTheme.value(QStringLiteral("Colors")).toObject()), LColourNames), "");
    EXPECT_EQ(Difference(Keys(LTheme.value(QStringLiteral("Fonts")).toObject()), LFontNames), "");
    // FontSizes are keyed by the same font names as Fonts.
    EXPECT_EQ(Difference(Keys(LTheme.value(QStringLiteral("FontSizes")).toObject()), LFontNames), "");
    // Styles is an array of named objects rather than a keyed object, so each name is checked one
    // by one.
    const QJsonArray LStyles = LTheme.value(QStringLiteral("Styles")).toArray();
    EXPECT_FALSE(LStyles.isEmpty());
    QSet<QString> LSeen;
    for (const QJsonValue& LStyle : LStyles)
    {
      const QString LStyleName = LStyle.toObject().value(QStringLiteral("Name")).toString();
      // ThemeStyleId gives no value for a name it does not know.
      EXPECT_TRUE(ThemeStyleId(LStyleName).has_value()) << LStyleName.toStdString();
      // The same style listed twice in one theme is reported at its second occurrence.
      EXPECT_FALSE(LSeen.contains(LStyleName)) << LStyleName.toStdString();
      LSeen.insert(LStyleName);
    }
  }
}

TEST(BuiltInThemesTest, EveryThemeLoadsAndIsLightOrDarkAsNamed)
{
  struct TCase
  {
    const char* Name;
    bool Dark;
  };
  // The rows must follow the holder's order and count, because the final check compares ordered
  // lists.
  const TCase LCases[] = {
      {"Blue", false},
      {"Classic", false},
      {"Darcula", true},
      {"Dark Icon", true},
      {"Dark", true},
      {"Darker", true},
      {"Default", false},
      {"Dracula", true},
      {"Fluent Night", true},
      {"GitHub Dark", true},
      {"Monokai Distilled", true},
      {"Monokai", true},
      {"Oblivion", true},
      {"Obsidian", true},
      {"Ocean", true},
      {"Oceanic", true},
      {"Okaidia", true},
      {"Purple", false},
      {"Tokyo Light", false},
      {"Tokyo Night", true},
      {"Twilight", true},
      {"Visual Studio Dark", true},
      {"Visual Studio", false},
      {"Windows 11 Dark", true},
  };
  QStringList LCovered;
  for (const TCase& LCase : LCases)
  {
    const QString LName = QString::fromUtf8(LCase.Name);
    LCovered << LName;
    SCOPED_TRACE(LCase.Name);
    // A fresh editor and highlighter per row keeps one theme's colours from carrying into the
    // next.
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    // ASSERT_NO_THROW ends the whole test at the first theme whose load throws.
    ASSERT_NO_THROW(LoadThemeText(LHighlighter, BuiltInThemeDocument(LName), LName));
    // A finished load must not leave the highlighter marked as loading.
    EXPECT_FALSE(LHighlighter.Loading());
    const TVellocColors* LColors = LEditor.Colors();
    const double LBackground = Luminance(LColors->EditorBackground());
    // A background luminance below 0.5 counts as dark; a background of 0x1E1E1E gives 30/255,
    // about 0.118, so it is dark.
    EXPECT_EQ(LBackground < 0.5, LCase.Dark) << LBackground;
    // Readable text: the plain text and the margin stand off the background.
    EXPECT_GT(std::abs(Luminance(LColors->EditorForeground()) - LBackground), 0.4);
    EXPECT_GT(std::abs(Luminance(LColors->LeftMarginLineNumbers()) - Luminance(LColors->LeftMarginBackground())), 0.15);
    EXPECT_NE(LColors->SelectionBackground(), LColors->EditorBackground());
    // Every theme must define 20 elements, no more and no fewer.
    EXPECT_EQ(LHighlighter.Colors()->Elements().size(), 20);
    for (auto LElement = LHighlighter.Colors()->Elements().cbegin();
         LElement != LHighlighter.Colors()->Elements().cend(); ++LElement)
      EXPECT_NE(LElement->Foreground, LElement->Background) << LElement.key().toStdString();
    // Whitespace alone does not count as a font name.
    EXPECT_FALSE(LEditor.Fonts()->Text()->Name().trimmed().isEmpty());
  }
  // Every holder name must be covered by a row, in the same order.
  EXPECT_EQ(LCovered, ThemeNames());
}

// The default theme is what a new editor shows, so choosing it changes nothing.
TEST(BuiltInThemesTest, DefaultThemeIsTheEditorDefaults)
{
  // LFresh never loads anything, so it holds the editor defaults the Default theme is compared
  // against.
  TFakeVellocEditor LFresh;
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LoadThemeText(LHighlighter, BuiltInThemeDocument(QStringLiteral("Default")), QStringLiteral("Default"));
  ExpectSameTheme(LFresh, LEditor);
}

TEST(BuiltInThemesTest, EveryThemeWrittenAndReadAgainKeepsItsColourSet)
{
  for (const QString& LName : ThemeNames())
  {
    SCOPED_TRACE(LName.toStdString());
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    LoadThemeText(LHighlighter, BuiltInThemeDocument(LName), LName);
    // The loaded theme is exported and read into a second fresh editor; equal themes mean the
    // write and read lose nothing for that theme.
    const QByteArray LWritten = TVellocHighlighterExportJSON(&LEditor).ThemeText().toUtf8();
    TFakeVellocEditor LOther;
    TVellocHighlighter LOtherHighlighter(&LOther);
    LoadThemeText(LOtherHighlighter, LWritten, LName);
    ExpectSameTheme(LEditor, LOther);
  }
}

// Each built-in theme looks different from every other one.
TEST(BuiltInThemesTest, NoTwoThemesAreTheSame)
{
  // Keys are the exported theme text and values the first theme that produced it. Comparing
  // loaded-and-exported text catches two sources that load to the same result.
  QHash<QByteArray, QString> LSeen;
  for (const QString& LName : ThemeNames())
  {
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    LoadThemeText(LHighlighter, BuiltInThemeDocument(LName), LName);
    const QByteArray LWritten = TVellocHighlighterExportJSON(&LEditor).ThemeText().toUtf8();
    EXPECT_FALSE(LSeen.contains(LWritten)) << LName.toStdString() << " repeats " << LSeen.value(LWritten).toStdString();
    LSeen.insert(LWritten, LName);
  }
}

// Highlighter documents come from other resources of the program; those
// that are present must read without error.
TEST(BuiltInThemesTest, BuiltInHighlighterDocumentsThatExistLoad)
{
  // Counts only the highlighters whose document lookup returns something.
  int LPresent = 0;
  for (const QString& LName : HolderNames("MultiStringHolderHighlighter"))
  {
    const QByteArray LDocument = BuiltInHighlighterDocument(LName);
    if (LDocument.isEmpty())
      continue;
    ++LPresent;
    SCOPED_TRACE(LName.toStdString());
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    // Same copy-and-buffer step as LoadThemeText, but the whole highlighter is loaded rather than
    // its colours alone.
    QByteArray LBytes = LDocument;
    QBuffer LBuffer(&LBytes);
    LBuffer.open(QIODevice::ReadOnly);
    EXPECT_NO_THROW(LHighlighter.LoadFromStream(LBuffer, LName));
    EXPECT_FALSE(LHighlighter.Loading());
  }
  // The count is compared with the whole list, so a single empty document fails here even though
  // the loop skipped it.
  EXPECT_EQ(LPresent, HolderNames("MultiStringHolderHighlighter").size());
}

// The program's data folder and its compiled-in copy hold exactly the
// highlighters of the list, no more and no fewer; their fold tokens are in
// upper case, since the fold scanner upper-cases the text it compares.
TEST(BuiltInHighlighterDataTest, DataFolderHoldsExactlyTheListedHighlighters)
{
  const QStringList LNames = HolderNames("MultiStringHolderHighlighter");
  // The highlighter holder is expected to list 112 names.
  ASSERT_EQ(LNames.size(), 112);
  QStringList LExpected;
  for (const QString& LName : LNames)
    LExpected << LName + QStringLiteral(".json");
  LExpected.sort();

  // Both listings are sorted again with QStringList::sort so they compare equal only when they
  // hold the same names.
  QStringList LFolder = QDir(FixturePath(QStringLiteral("../../Source/Highlighters")))
                            .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  LFolder.sort();
  EXPECT_EQ(LFolder, LExpected);

  (void)BuiltInHighlighterDocument(LNames.first()); // registers the resources
  QStringList LCompiled = QDir(QStringLiteral(":/highlighters")).entryList(QDir::Files, QDir::Name);
  LCompiled.sort();
  EXPECT_EQ(LCompiled, LExpected);

  for (const QString& LName : LNames)
  {
    // A highlighter without CodeFolding or Ranges gives empty arrays and passes without any check.
    const QJsonObject LDocument = QJsonDocument::fromJson(BuiltInHighlighterDocument(LName)).object();
    for (const QJsonValue& LRange :
         LDocument.value(QStringLiteral("CodeFolding")).toObject().value(QStringLiteral("Ranges")).toArray())
      for (const QJsonValue& LRegion : LRange.toObject().value(QStringLiteral("FoldRegion")).toArray())
        for (const char* LKey : {"OpenToken", "CloseToken"})
        {
          // An absent token reads as an empty string, which equals its own upper case and so
          // passes.
          const QString LToken = LRegion.toObject().value(QString::fromUtf8(LKey)).toString();
          EXPECT_EQ(LToken, LToken.toUpper()) << LName.toStdString() << " " << LKey;
        }
  }
}

} // namespace

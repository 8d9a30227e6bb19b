// Each built-in definition colours a sample of its language as that language
// reads it. The samples and what their pieces must come out as live in
// tests/fixtures/highlighters, two files a language (see the README there);
// each language is a case of its own.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace BuiltInHighlighterTestSupport;

const char* const CFolder = "highlighters";
const char* const CExpectedSuffix = "expected";

// One entry of an expected file: a text piece found on the line, or a column.
struct TExpectedEntry
{
  int32_t SourceLine; // in the expected file, from 1
  int32_t Line;       // in the sample, from 1
  QString Text;       // empty for a column entry
  int32_t Column = -1;
  QString Element;
};

struct TLanguage
{
  QString Name;     // of the highlighter, as the expected file is named
  QString Expected; // paths
  QString Sample;
};

QString FolderPath()
{
  return FixturePath(QString::fromLatin1(CFolder));
}

// The languages of the folder: each expected file with the sample beside it
// that shares its name. A sample that is missing or not alone is left empty
// and fails the language's case.
std::vector<TLanguage> Languages()
{
  const QDir LDir(FolderPath());
  const QFileInfoList LFiles = LDir.entryInfoList(QDir::Files, QDir::Name);
  std::vector<TLanguage> LLanguages;
  for (const QFileInfo& LExpected : LFiles)
  {
    if (LExpected.suffix() != QLatin1String(CExpectedSuffix))
      continue;
    TLanguage LLanguage{LExpected.completeBaseName(), LExpected.absoluteFilePath(), QString()};
    int LSamples = 0;
    for (const QFileInfo& LFile : LFiles)
      if (LFile.completeBaseName() == LLanguage.Name && LFile.suffix() != QLatin1String(CExpectedSuffix))
      {
        LLanguage.Sample = LFile.absoluteFilePath();
        ++LSamples;
      }
    if (LSamples != 1)
      LLanguage.Sample.clear();
    LLanguages.push_back(LLanguage);
  }
  return LLanguages;
}

// The text between the quotes that open at APos, with \" and \\ undone;
// APos ends after the closing quote. Nothing when the quote is not closed.
std::optional<QString> QuotedText(const QString& ALine, qsizetype& APos)
{
  QString LText;
  for (qsizetype i = APos + 1; i < ALine.size(); ++i)
  {
    if (ALine[i] == QLatin1Char('\\') && i + 1 < ALine.size())
      LText += ALine[++i];
    else if (ALine[i] == QLatin1Char('"'))
    {
      APos = i + 1;
      return LText;
    }
    else
      LText += ALine[i];
  }
  return std::nullopt;
}

// Reads one line of an expected file; false with the reason when it is no
// entry. Blank lines and comments give true and no entry.
bool ParseLine(const QString& ALine, std::optional<TExpectedEntry>& AEntry, QString& AError)
{
  AEntry.reset();
  const QString LTrimmed = ALine.trimmed();
  if (LTrimmed.isEmpty() || LTrimmed.startsWith(QLatin1Char('#')))
    return true;
  TExpectedEntry LEntry{};
  qsizetype LPos = 0;
  while (LPos < LTrimmed.size() && LTrimmed[LPos].isDigit())
    ++LPos;
  bool LOk = false;
  LEntry.Line = LTrimmed.left(LPos).toInt(&LOk);
  if (!LOk || LEntry.Line < 1)
  {
    AError = QStringLiteral("no line number");
    return false;
  }
  if (LPos < LTrimmed.size() && LTrimmed[LPos] == QLatin1Char(':'))
  {
    const qsizetype LStart = ++LPos;
    while (LPos < LTrimmed.size() && LTrimmed[LPos].isDigit())
      ++LPos;
    LEntry.Column = LTrimmed.mid(LStart, LPos - LStart).toInt(&LOk);
    if (!LOk)
    {
      AError = QStringLiteral("no column after the colon");
      return false;
    }
  }
  else
  {
    while (LPos < LTrimmed.size() && LTrimmed[LPos] == QLatin1Char(' '))
      ++LPos;
    if (LPos >= LTrimmed.size() || LTrimmed[LPos] != QLatin1Char('"'))
    {
      AError = QStringLiteral("neither a column nor a quoted text");
      return false;
    }
    const std::optional<QString> LText = QuotedText(LTrimmed, LPos);
    if (!LText || LText->isEmpty())
    {
      AError = LText ? QStringLiteral("empty text") : QStringLiteral("the quote is not closed");
      return false;
    }
    LEntry.Text = *LText;
  }
  // The element, then nothing but a comment.
  QString LRest = LTrimmed.mid(LPos);
  const qsizetype LComment = LRest.indexOf(QLatin1Char('#'));
  if (LComment >= 0)
    LRest.truncate(LComment);
  const QStringList LWords = LRest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (LWords.size() != 1 || !LRest.startsWith(QLatin1Char(' ')))
  {
    AError = QStringLiteral("one element name must follow, and only a comment after it");
    return false;
  }
  LEntry.Element = LWords.front();
  AEntry = LEntry;
  return true;
}

std::string LanguageCaseName(const ::testing::TestParamInfo<TLanguage>& AInfo)
{
  // Test names take letters, digits and underscores only; a clash of two
  // names is refused when the cases are registered.
  std::string LName;
  for (const QChar C : AInfo.param.Name)
  {
    if (C == QLatin1Char('+'))
      LName += "p";
    else if (C == QLatin1Char('#'))
      LName += "Sharp";
    else if (C.isLetterOrNumber() && C.unicode() < 128)
      LName += char(C.unicode());
    else if (!LName.empty() && LName.back() != '_')
      LName += '_';
  }
  return LName;
}

class BuiltInHighlighterSamplesTest : public ::testing::TestWithParam<TLanguage>
{
};

TEST_P(BuiltInHighlighterSamplesTest, PiecesComeOutAsTheirElements)
{
  const TLanguage& LLanguage = GetParam();
  const std::string LExpectedPath = LLanguage.Expected.toStdString();
  ASSERT_FALSE(LLanguage.Sample.isEmpty())
      << LExpectedPath << ": no single sample named " << LLanguage.Name.toStdString() << ".<ext> beside it";

  QString LError;
  std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return LoadBuiltIn(LLanguage.Name); }, LError);
  ASSERT_NE(LLoaded, nullptr) << LLanguage.Name.toStdString() << ": " << LError.toStdString();

  QFile LSampleFile(LLanguage.Sample);
  ASSERT_TRUE(LSampleFile.open(QIODevice::ReadOnly)) << LLanguage.Sample.toStdString();
  const QString LSample = QString::fromUtf8(LSampleFile.readAll());
  ASSERT_FALSE(LSample.isEmpty()) << LLanguage.Sample.toStdString();
  const std::vector<TToken> LTokens = Tokenize(LLoaded->Highlighter, LSample);
  const QStringList LSampleLines = LSample.split(QLatin1Char('\n'));

  QFile LExpectedFile(LLanguage.Expected);
  ASSERT_TRUE(LExpectedFile.open(QIODevice::ReadOnly)) << LExpectedPath;
  const QStringList LExpectedLines = QString::fromUtf8(LExpectedFile.readAll()).split(QLatin1Char('\n'));
  int LEntries = 0;
  for (int32_t i = 0; i < LExpectedLines.size(); ++i)
  {
    const int32_t LSourceLine = i + 1;
    std::optional<TExpectedEntry> LEntry;
    if (!ParseLine(LExpectedLines[i], LEntry, LError))
    {
      ADD_FAILURE_AT(LExpectedPath.c_str(), LSourceLine)
          << LError.toStdString() << ": " << LExpectedLines[i].toStdString();
      continue;
    }
    if (!LEntry)
      continue;
    ++LEntries;
    const std::string LWhat =
        LEntry->Text.isEmpty() ? "column " + std::to_string(LEntry->Column) : "\"" + LEntry->Text.toStdString() + "\"";
    if (LEntry->Line > LSampleLines.size())
    {
      ADD_FAILURE_AT(LExpectedPath.c_str(), LSourceLine)
          << "line " << LEntry->Line << " is beyond the " << LSampleLines.size() << " lines of the sample";
      continue;
    }
    int32_t LColumn = LEntry->Column;
    if (!LEntry->Text.isEmpty())
    {
      LColumn = int32_t(LSampleLines[LEntry->Line - 1].indexOf(LEntry->Text));
      if (LColumn < 0)
      {
        ADD_FAILURE_AT(LExpectedPath.c_str(), LSourceLine) << LWhat << " is not on line " << LEntry->Line;
        continue;
      }
    }
    const QString LElement = ElementAt(LTokens, LEntry->Line, LColumn);
    if (LElement != LEntry->Element)
      ADD_FAILURE_AT(LExpectedPath.c_str(), LSourceLine)
          << LLanguage.Name.toStdString() << " line " << LEntry->Line << ", " << LWhat << ": comes out as "
          << LElement.toStdString() << ", expected " << LEntry->Element.toStdString();
  }
  EXPECT_GT(LEntries, 0) << LExpectedPath << " holds no entry";
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltInHighlighterSamplesTest, ::testing::ValuesIn(Languages()), LanguageCaseName);

// The folder holds pairs only, one for each definition the program carries:
// a sample without expectations, or a definition without a sample, would be
// checked by nothing.
TEST(BuiltInHighlighterSamplesFolderTest, EveryDefinitionHasASampleWithItsExpectations)
{
  QStringList LNames;
  for (const TLanguage& LLanguage : Languages())
  {
    EXPECT_FALSE(LLanguage.Sample.isEmpty()) << LLanguage.Expected.toStdString();
    LNames << LLanguage.Name;
  }
  (void)BuiltInHighlighterDocument(QStringLiteral("C")); // registers the resource
  QStringList LDefinitions;
  for (const QString& LFile : QDir(QStringLiteral(":/highlighters")).entryList(QDir::Files, QDir::Name))
    LDefinitions << QFileInfo(LFile).completeBaseName();
  ASSERT_FALSE(LDefinitions.isEmpty());
  LNames.sort();
  LDefinitions.sort();
  EXPECT_EQ(LNames, LDefinitions);
  for (const QFileInfo& LFile : QDir(FolderPath()).entryInfoList(QDir::Files, QDir::Name))
    if (LFile.fileName() != QStringLiteral("README"))
    {
      EXPECT_TRUE(LNames.contains(LFile.completeBaseName())) << LFile.fileName().toStdString();
    }
}

// What the format takes and what it refuses, so that a mistyped entry fails
// instead of being skipped.
TEST(BuiltInHighlighterSamplesFolderTest, EntriesReadAsTheReadmeSays)
{
  struct TCase
  {
    const char* Line;
    bool Valid;
    bool IsEntry;
    int32_t SampleLine;
    const char* Text;
    int32_t Column;
    const char* Element;
  };
  const TCase CCases[] = {
      {"", true, false, 0, "", -1, ""},
      {"   # a comment", true, false, 0, "", -1, ""},
      {"12 \"Sum: \" String", true, true, 12, "Sum: ", -1, "String"},
      {"3 \"\\\"\\\"\\\"Doc\" String  # three quotes", true, true, 3, "\"\"\"Doc", -1, "String"},
      {"8 \"#\\\\Space\" Character", true, true, 8, "#\\Space", -1, "Character"},
      {"5:38 String", true, true, 5, "", 38, "String"},
      {"2:0 Comment  # IF", true, true, 2, "", 0, "Comment"},
      {"4 \"# hash\" Comment # the quoted # is text", true, true, 4, "# hash", -1, "Comment"},
      {"x \"a\" String", false, false, 0, "", -1, ""},
      {"0 \"a\" String", false, false, 0, "", -1, ""},
      {"3: String", false, false, 0, "", -1, ""},
      {"3 a String", false, false, 0, "", -1, ""},
      {"3 \"a String", false, false, 0, "", -1, ""},
      {"3 \"\" String", false, false, 0, "", -1, ""},
      {"3 \"a\"", false, false, 0, "", -1, ""},
      {"3 \"a\" String Number", false, false, 0, "", -1, ""},
      {"3 \"a\"String", false, false, 0, "", -1, ""},
      {"3:4String", false, false, 0, "", -1, ""},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Line);
    std::optional<TExpectedEntry> LEntry;
    QString LError;
    EXPECT_EQ(ParseLine(QString::fromUtf8(LCase.Line), LEntry, LError), LCase.Valid) << LError.toStdString();
    ASSERT_EQ(LEntry.has_value(), LCase.IsEntry);
    if (!LEntry)
      continue;
    EXPECT_EQ(LEntry->Line, LCase.SampleLine);
    EXPECT_EQ(LEntry->Text.toStdString(), std::string(LCase.Text));
    EXPECT_EQ(LEntry->Column, LCase.Column);
    EXPECT_EQ(LEntry->Element.toStdString(), std::string(LCase.Element));
  }
}

} // namespace

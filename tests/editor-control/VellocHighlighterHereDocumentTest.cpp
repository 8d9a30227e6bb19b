// A range marked as a here-document closes only where its terminator stands
// at the start of a line; the same word inside the text leaves it open.

#include "HighlighterTestSupport.h"
#include "Velloc.Highlighter.h"

#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

namespace
{

TEST(VellocHighlighterHereDocument, TerminatorClosesOnlyAtTheStartOfALine)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  TVellocRange* LHere = AddRange(LMain, QStringLiteral("<<EOT"), QStringLiteral("EOT"), TVellocRangeType::ttString,
                                 QStringLiteral("String"));
  LHere->SetCaseSensitive(true);
  LHere->SetHereDocument(true);
  // The same close word in an ordinary range closes it anywhere.
  TVellocRange* LPlain = AddRange(LMain, QStringLiteral("<<EOS"), QStringLiteral("EOS"), TVellocRangeType::ttString,
                                  QStringLiteral("String"));
  LPlain->SetCaseSensitive(true);

  struct TCase
  {
    const char* Line;
    TVellocRange* Start;
    TVellocRange* End;
  };
  const TCase CCases[] = {
      {"print <<EOT;", LMain, LHere},  {"text that says EOT in passing", LHere, LHere},
      {"x EOT", LHere, LHere},         {"EOT", LHere, LMain},
      {"  EOT", LHere, LMain},                                 // an indented terminator
      {"EOT;", LHere, LMain},          {"EOTX", LHere, LHere}, // not the whole word
      {"print <<EOS;", LMain, LPlain}, {"x EOS y", LPlain, LMain},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Line);
    ScanTokens(LHighlighter, QString::fromLatin1(LCase.Line), LCase.Start);
    EXPECT_EQ(LHighlighter.Range(), LCase.End);
  }
}

// A range knows its closing token only once an open token has opened it, as
// in a scan from the top of a document.
TEST(VellocHighlighterHereDocument, TextAfterTheTerminatorBelongsToTheParent)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  TVellocRange* LHere = AddRange(LMain, QStringLiteral("<<EOT"), QStringLiteral("EOT"), TVellocRangeType::ttString,
                                 QStringLiteral("String"));
  LHere->SetCaseSensitive(true);
  LHere->SetHereDocument(true);
  ScanTokens(LHighlighter, QStringLiteral("<<EOT"));
  ASSERT_EQ(LHighlighter.Range(), LHere);
  const auto LTokens = ScanTokens(LHighlighter, QStringLiteral("EOT x"), LHere);
  ASSERT_GE(LTokens.size(), 3u);
  EXPECT_EQ(LTokens[0].Text, QStringLiteral("EOT"));
  EXPECT_EQ(LTokens[0].Attribute, LHere->Attribute());
  EXPECT_EQ(LTokens[0].RangeAfter, LMain);
  EXPECT_EQ(LTokens.back().Text, QStringLiteral("x"));
  EXPECT_EQ(LTokens.back().Attribute, LMain->Attribute());
}

} // namespace

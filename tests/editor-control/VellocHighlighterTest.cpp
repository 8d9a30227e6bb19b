/*
 * Scans whole lines with TVellocHighlighter and checks each token's text, attribute and the range
 * it leaves, then the definition's life cycle (load, clear, theme) and the per-line ranges that
 * TVellocLines keeps. ScanTokens walks SetLine and Next and records each token's position, text,
 * token, attribute and the range after it. FullScan and StoredRanges compare the ranges kept after
 * edits, rescans or deferred scans with a scan from the top. A highlighter needs its range reset
 * or set before SetLine, because a line is read starting in the current range.
 */
#include "HighlighterTestSupport.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

namespace
{

// Keeps only the token texts in scan order, so a case can compare how a line splits without
// comparing pointers.
std::vector<QString> Texts(const std::vector<TScannedToken>& ATokens)
{
  std::vector<QString> LTexts;
  for (const TScannedToken& LToken : ATokens)
    LTexts.push_back(LToken.Text);
  return LTexts;
}

TEST(VellocHighlighter, WorkedLineScansIntoItsTokens)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  auto* LKeys = AddKeyList(LMain, {QStringLiteral("begin"), QStringLiteral("end")}, QStringLiteral("ReservedWord"));
  auto* LDigits = LMain->AddSet(std::make_unique<TVellocSet>(Digits()));
  auto* LString =
      AddRange(LMain, QStringLiteral("\""), QStringLiteral("\""), TVellocRangeType::ttString, QStringLiteral("String"));
  LString->Attribute()->SetEscapeChar(QLatin1Char('\\'));

  // The line is `begin x := "a\"b" 12;`: the escaped quote stays inside the string, and only the
  // last quote closes it.
  const auto LTokens = ScanTokens(LHighlighter, QStringLiteral("begin x := \"a\\\"b\" 12;"));
  struct TExpected
  {
    const char* Text;
    TVellocHighlighterAttribute* Attribute;
    TVellocRange* RangeAfter;
  };
  TVellocHighlighterAttribute* LMainLook = LMain->Attribute();
  TVellocHighlighterAttribute* LStringLook = LString->Attribute();
  // Outside rules every character is a default token of its own, so ":=" gives ":" and "=", and
  // each blank is separate.
  const TExpected CExpected[] = {
      {"begin", LKeys->Attribute(), LMain},
      {" ", LMainLook, LMain},
      {"x", LMainLook, LMain},
      {" ", LMainLook, LMain},
      {":", LMainLook, LMain},
      {"=", LMainLook, LMain},
      {" ", LMainLook, LMain},
      {"\"", LStringLook, LString},
      {"a", LStringLook, LString},
      {"\\", LStringLook, LString},
      {"\"b", LStringLook, LString},
      {"\"", LStringLook, LMain},
      {" ", LMainLook, LMain},
      {"12", LDigits->Attribute(), LMain},
      {";", LMainLook, LMain},
  };
  ASSERT_EQ(LTokens.size(), std::size(CExpected));
  for (size_t i = 0; i < LTokens.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(LTokens[i].Text, QString::fromLatin1(CExpected[i].Text));
    EXPECT_EQ(LTokens[i].Attribute, CExpected[i].Attribute);
    EXPECT_EQ(LTokens[i].RangeAfter, CExpected[i].RangeAfter);
  }
  // After the last token the line is at its end and the range is back at main, since the string
  // was closed.
  EXPECT_TRUE(LHighlighter.EndOfLine());
  EXPECT_EQ(LHighlighter.Range(), LMain);
}

// Even an empty line gives one token, at position 0 with empty text.
TEST(VellocHighlighter, EmptyLineGivesOneEmptyToken)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  const auto LTokens = ScanTokens(LHighlighter, QString());
  ASSERT_EQ(LTokens.size(), 1u);
  EXPECT_EQ(LTokens[0].Position, 0);
  EXPECT_TRUE(LTokens[0].Text.isEmpty());
}

// Each case starts in the range given and must end in the one expected: a block comment carries
// over lines, while the line comment, the unclosed string and the directive all end with their
// line.
TEST(VellocHighlighter, RangeStateCarriesFromLineToLine)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocRange* LMain = LHighlighter.MainRules();
  TVellocRange* LBlock = LMain->GetRange(0);
  struct TCase
  {
    const char* Line;
    TVellocRange* Start;
    TVellocRange* End;
  };
  const TCase CCases[] = {
      {"x = 1; /* open", LMain, LBlock}, {"still inside", LBlock, LBlock},    {"done */ y", LBlock, LMain},
      {"a // comment", LMain, LMain},    {"\"unclosed string", LMain, LMain}, {"  #define X", LMain, LMain},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Line);
    ScanTokens(LHighlighter, QString::fromLatin1(LCase.Line), LCase.Start);
    EXPECT_EQ(LHighlighter.Range(), LCase.End);
  }
  // After the line comment opens, the rest of the line is one comment token.
  const auto LTokens = ScanTokens(LHighlighter, QStringLiteral("a // x y"));
  // The line comment is still current after the last token; only reaching the line end returns to
  // main, as the "a // comment" case shows.
  EXPECT_EQ(LTokens.back().RangeAfter, LMain->GetRange(1));
}

// In "  #if" the two blanks are tokens 0 and 1, so '#' at index 2 opens the directive; in "x #if",
// '#' at the same index follows a word and stays a default token in main.
TEST(VellocHighlighter, OpenBeginningOfLineNeedsOnlyBlanksBefore)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocRange* LMain = LHighlighter.MainRules();
  TVellocRange* LDirective = LMain->GetRange(4);
  const auto LAtStart = ScanTokens(LHighlighter, QStringLiteral("  #if"));
  EXPECT_EQ(LAtStart[2].Text, QStringLiteral("#"));
  EXPECT_EQ(LAtStart[2].RangeAfter, LDirective);
  const auto LLater = ScanTokens(LHighlighter, QStringLiteral("x #if"));
  EXPECT_EQ(LLater[2].Text, QStringLiteral("#"));
  EXPECT_EQ(LLater[2].Token, LMain->DefaultToken());
  EXPECT_EQ(LLater[2].RangeAfter, LMain);
}

TEST(VellocHighlighter, PlainTextRuns)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  const QString LHebrew = QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD");
  struct TCase
  {
    QString Line;
    std::vector<QString> Texts;
  };
  // Worked case: a run of 600 'w' is cut after 501 characters into 501 and 99; letters above 255
  // form a run of their own apart from ASCII letters, and each blank is still a token.
  const TCase CCases[] = {
      {QString(600, QLatin1Char('w')), {QString(501, QLatin1Char('w')), QString(99, QLatin1Char('w'))}},
      {QString::fromUtf16(u"abc\u0434\u0435\u0444"),
       {QStringLiteral("abc"), QString::fromUtf16(u"\u0434\u0435\u0444")}},
      {LHebrew + QStringLiteral("   word"),
       {LHebrew, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("word")}},
      // A code unit above 255 is no start of 'and', and no digit run begins with one.
      {QString::fromUtf16(u"\u0434nd \u04341"),
       {QString::fromUtf16(u"\u0434"), QStringLiteral("nd"), QStringLiteral(" "), QString::fromUtf16(u"\u0434"),
        QStringLiteral("1")}},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Line.toStdString());
    const auto LTokens = ScanTokens(LHighlighter, LCase.Line);
    EXPECT_EQ(Texts(LTokens), LCase.Texts);
  }
  const auto LTokens = ScanTokens(LHighlighter, LHebrew + QStringLiteral("   word"));
  // Setting the line again puts the highlighter on its first token, the Hebrew run, which
  // RightToLeftToken reports.
  LHighlighter.ResetRange();
  LHighlighter.SetLine(LHebrew + QStringLiteral("   word"));
  EXPECT_TRUE(LHighlighter.RightToLeftToken());
}

// TokenType looks only at the key lists of the current range: "IF" in main is a reserved word, but
// inside the tag range "if" is unspecified, and "href" after two Next calls (past "if" and the
// blank) takes the tag's own attribute type.
TEST(VellocHighlighter, TokenTypeComesFromTheCurrentRangesOwnKeyLists)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  AddKeyList(LMain, {QStringLiteral("if")}, QStringLiteral("ReservedWord"));
  auto* LTag = AddRange(LMain, QStringLiteral("<"), QStringLiteral(">"), TVellocRangeType::ttUnspecified,
                        QStringLiteral("Attribute"));
  AddKeyList(LTag, {QStringLiteral("href")}, QStringLiteral("Attribute"), TVellocRangeType::ttAttribute);

  LHighlighter.ResetRange();
  LHighlighter.SetLine(QStringLiteral("IF"));
  EXPECT_EQ(LHighlighter.TokenType(), TVellocRangeType::ttReservedWord);
  LHighlighter.SetRange(LTag);
  LHighlighter.SetLine(QStringLiteral("if href"));
  EXPECT_EQ(LHighlighter.TokenType(), TVellocRangeType::ttUnspecified);
  LHighlighter.Next();
  LHighlighter.Next();
  EXPECT_EQ(LHighlighter.GetToken(), QStringLiteral("href"));
  EXPECT_EQ(LHighlighter.TokenType(), TVellocRangeType::ttAttribute);
}

TEST(VellocHighlighter, CloseRulesOfRanges)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  auto* LVariable = AddRange(LMain, QStringLiteral("$"), QString(), TVellocRangeType::ttMethod, QStringLiteral("M"));
  LVariable->SetCloseOnTerm(true);
  auto* LHex = AddRange(LMain, QStringLiteral("0x"), QString(), TVellocRangeType::ttHexNumber, QStringLiteral("H"));
  LHex->SetAllowedCharacters(Digits() + TVellocCharSet::Range(u'a', u'f'));
  auto* LAlt =
      AddRange(LMain, QStringLiteral("<<"), QStringLiteral(">>"), TVellocRangeType::ttString, QStringLiteral("S"));
  LAlt->SetAlternativeCloseArrayCount(1);
  LAlt->AlternativeCloseArray()[0] = QStringLiteral("END");

  // CloseOnTerm lets "name" stay in the variable range; '+' ends it, and the range after '+' is
  // main.
  const auto LVar = ScanTokens(LHighlighter, QStringLiteral("$name+1"));
  EXPECT_EQ(Texts(LVar), (std::vector<QString>{QStringLiteral("$"), QStringLiteral("name"), QStringLiteral("+"),
                                               QStringLiteral("1")}));
  EXPECT_EQ(LVar[1].RangeAfter, LVariable);
  EXPECT_EQ(LVar[2].RangeAfter, LMain);

  // The hex range takes allowed characters until the blank, giving one token "0x1f0", and the
  // range is closed right after it.
  const auto LNumber = ScanTokens(LHighlighter, QStringLiteral("0x1f0 z"));
  EXPECT_EQ(LNumber[0].Text, QStringLiteral("0x1f0"));
  EXPECT_EQ(LNumber[0].RangeAfter, LMain);

  // The blank before the alternative close is still inside the range; "END" closes it as ">>"
  // would.
  const auto LHere = ScanTokens(LHighlighter, QStringLiteral("<<abc END x"));
  EXPECT_EQ(LHere[2].Text, QStringLiteral(" "));
  EXPECT_EQ(LHere[2].RangeAfter, LAlt);
  EXPECT_EQ(LHere[3].Text, QStringLiteral("END"));
  EXPECT_EQ(LHere[3].RangeAfter, LMain);
}

// Rules that could run away: sets, allowed characters and alternative closes
// that hold the terminating zero or match nothing at all.
TEST(VellocHighlighter, NoRuleReadsPastTheLineOrLoops)
{
  TVellocHighlighter LHighlighter;
  TVellocRange* LMain = LHighlighter.MainRules();
  // The set holds every code from 0 to 255, the terminating zero included.
  TVellocCharSet LAll = TVellocCharSet::Range(0, 255);
  LMain->AddSet(std::make_unique<TVellocSet>(LAll));
  auto* LAllowed = AddRange(LMain, QStringLiteral("@"), QString(), TVellocRangeType::ttSymbol, QStringLiteral("S"));
  LAllowed->SetAllowedCharacters(LAll);
  auto* LEmptyClose = AddRange(LMain, QStringLiteral("%"), QString(), TVellocRangeType::ttSymbol, QStringLiteral("S"));
  LEmptyClose->SetAlternativeCloseArrayCount(1);
  LEmptyClose->SetCloseOnAnyTerm(true);
  LEmptyClose->SetCloseParent(true);
  // Both words hold the zero character, which is also the line terminator the parsers stop on.
  AddKeyList(LMain, {QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("a\u0000")}, QStringLiteral("R"));

  QRandomGenerator LRandom(7);
  const char16_t CAlphabet[] = {u'a', u'x',      u'@',      u'%',      u' ',      u'\t',    u'1',
                                u'"', u'\u05D0', u'\u0434', u'\u001A', u'\u00FF', u'\u0130'};
  // 2000 random lines of up to 11 characters mix rule triggers, blanks, a control code and code
  // units above 255.
  for (int LRound = 0; LRound < 2000; ++LRound)
  {
    QString LLine;
    const int LLength = int(LRandom.bounded(12));
    for (int i = 0; i < LLength; ++i)
      LLine.append(QChar(CAlphabet[LRandom.bounded(int(std::size(CAlphabet)))]));
    LHighlighter.ResetRange();
    LHighlighter.SetLine(LLine);
    int LSteps = 0;
    while (!LHighlighter.EndOfLine())
    {
      ASSERT_LE(LHighlighter.TokenPosition() + LHighlighter.TokenLength(), LLine.size());
      LHighlighter.Next();
      // Each Next must move on: more than the line length plus 2 steps fails the test instead of
      // looping on.
      ASSERT_LE(++LSteps, LLine.size() + 2) << LLine.toStdString();
    }
  }
}

TEST(VellocHighlighter, YamlKeysBecomeReservedWords)
{
  TVellocHighlighter LHighlighter;
  TVellocLines LLines;
  LLines.Add(QStringLiteral("  name: value"));
  LLines.Add(QStringLiteral("key : x"));
  LLines.Add(QStringLiteral("quoted: \"a: b\""));
  // The hook reads the keys from these lines, not from the line being scanned.
  LHighlighter.SetLines(&LLines);
  LHighlighter.BeforePrepare = [&LHighlighter] { LHighlighter.PrepareYAMLHighlighter(); };
  LHighlighter.SetOption(TVellocHighlighterOption::hoExecuteBeforePrepare, true);
  LHighlighter.ResetRange();
  // SetLine prepares the rules, which runs BeforePrepare because the option is set; the option is
  // cleared once it has run.
  LHighlighter.SetLine(QStringLiteral("name: x"));
  EXPECT_FALSE(LHighlighter.Options().Contains(TVellocHighlighterOption::hoExecuteBeforePrepare));
  ASSERT_EQ(LHighlighter.MainRules()->KeyListCount(), 1);
  const auto& LWords = LHighlighter.MainRules()->GetKeyList(0)->KeyList();
  // Each word is a line's text up to its first colon, leading blanks dropped and inner blanks kept
  // ("key :"); the colon inside the string adds nothing, and the words come out sorted rather than
  // in line order.
  EXPECT_EQ(LWords,
            (std::vector<QString>{QStringLiteral("key :"), QStringLiteral("name:"), QStringLiteral("quoted:")}));
  EXPECT_EQ(LHighlighter.GetToken(), QStringLiteral("name:"));
  EXPECT_EQ(LHighlighter.TokenType(), TVellocRangeType::ttReservedWord);
}

// Theme elements fill attributes by element name; the "Editor" element gives the main range its
// background.
TEST(VellocHighlighter, AttributesTakeThemeElements)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  LHighlighter.Colors()->Elements().insert(QStringLiteral("Editor"), {clWhite, {}, clBlack, QStringLiteral("Editor")});
  LHighlighter.Colors()->Elements().insert(QStringLiteral("ReservedWord"), {clYellow, TFontStyles{TFontStyle::fsBold},
                                                                            clBlue, QStringLiteral("ReservedWord")});
  TVellocRange* LMain = LHighlighter.MainRules();
  TVellocHighlighterAttribute* LKeys = LMain->GetKeyList(0)->Attribute();
  LKeys->SetParentBackground(true);
  LHighlighter.UpdateAttributes();
  EXPECT_EQ(LMain->Attribute()->Background(), clWhite);
  // With parent background, the key list takes main's white instead of its element's own
  // background, while foreground and bold come from the element.
  EXPECT_EQ(LKeys->Background(), clWhite);
  EXPECT_EQ(LKeys->Foreground(), clBlue);
  EXPECT_TRUE(LKeys->FontStyles().Contains(TFontStyle::fsBold));
  // An element the theme lacks leaves the editor's colours.
  EXPECT_EQ(LMain->GetRange(0)->Attribute()->Background(), clNone);
  EXPECT_EQ(LMain->GetRange(0)->Attribute()->Foreground(), clNone);
}

TEST(VellocHighlighter, LoadRunsTheImportAndAsksTheEditor)
{
  TFakeVellocEditor LEditor;
  LEditor.TextEmpty = false;
  LEditor.HasAdditionalKeywords = true;
  LEditor.AdditionalKeywords = QStringList{QStringLiteral(" extra\t")};
  TVellocHighlighter LHighlighter(&LEditor);
  // The import function is set on the class, so it is cleared at the end to keep it out of other
  // tests.
  TVellocHighlighter::SetImportFunction(
      [](TVellocHighlighter& AHighlighter, QIODevice& AStream)
      {
        if (AStream.readAll() == "bad")
          throw EVellocHighlighterException(QStringLiteral("bad definition"));
        BuildCLikeDefinition(AHighlighter);
      });
  QByteArray LBytes("{}");
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  LHighlighter.LoadFromStream(LBuffer, QStringLiteral("C"));
  EXPECT_TRUE(LHighlighter.Loaded());
  EXPECT_FALSE(LHighlighter.Loading());
  // The editor's folding is cleared first; ranges are rescanned and folding set up again only at
  // the end of the load.
  EXPECT_EQ(LEditor.Calls.first(), QStringLiteral("ClearCodeFolding"));
  EXPECT_TRUE(LEditor.Calls.contains(QStringLiteral("AdditionalKeywords:C")));
  EXPECT_EQ(LEditor.Calls.mid(LEditor.Calls.size() - 2),
            (QStringList{QStringLiteral("RescanHighlighterRanges"), QStringLiteral("InitCodeFolding")}));
  QStringList LKeywords;
  LHighlighter.GetKeywords(&LKeywords);
  // The editor's extra keyword " extra\t" is trimmed before it joins the definition's keywords.
  EXPECT_TRUE(LKeywords.contains(QStringLiteral("extra")));
  EXPECT_TRUE(LKeywords.contains(QStringLiteral("while")));

  QByteArray LBad("bad");
  QBuffer LBadBuffer(&LBad);
  LBadBuffer.open(QIODevice::ReadOnly);
  // A throwing import leaves the exception to the caller, with Loading and Loaded both false.
  EXPECT_THROW(LHighlighter.LoadFromStream(LBadBuffer, QStringLiteral("C")), EVellocHighlighterException);
  EXPECT_FALSE(LHighlighter.Loading());
  EXPECT_FALSE(LHighlighter.Loaded());
  TVellocHighlighter::SetImportFunction({});
}

TEST(VellocHighlighter, ClearEmptiesTheDefinition)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  BuildCLikeDefinition(LHighlighter);
  LHighlighter.AddKeyChar(TVellocKeyCharType::ctFoldOpen, QLatin1Char('{'));
  LHighlighter.AddCodeFoldingVoidElement(QStringLiteral("br"));
  // Void elements are matched ignoring case.
  EXPECT_TRUE(LHighlighter.InCodeFoldingVoidElements(QStringLiteral("BR")));
  LHighlighter.Clear();
  EXPECT_EQ(LHighlighter.MainRules()->RangeCount(), 0);
  EXPECT_EQ(LHighlighter.MainRules()->KeyListCount(), 0);
  EXPECT_FALSE(LHighlighter.Comments()->BlockCommentsFound());
  EXPECT_FALSE(LHighlighter.FoldOpenKeyChars.Contains(u'{'));
  // Clear empties the fold open characters, but the zero character stays in FoldKeyChars.
  EXPECT_TRUE(LHighlighter.FoldKeyChars.Contains(char16_t(0)));
  EXPECT_FALSE(LHighlighter.InCodeFoldingVoidElements(QStringLiteral("br")));
  EXPECT_TRUE(LEditor.Calls.contains(QStringLiteral("ClearMatchingPair")));
  EXPECT_TRUE(LEditor.Calls.contains(QStringLiteral("ClearHighlightLine")));
}

TEST(VellocHighlighter, IncrementalRescanEqualsFullRescan)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocLines LLines;
  QStringList LText = GenerateCLikeLines(10000, 11);
  LLines.LoadFromStrings(LText);
  LHighlighter.RescanRanges(LLines);
  ASSERT_EQ(StoredRanges(LLines), FullScan(LHighlighter, LLines));

  const QString CPieces[] = {QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("\""), QStringLiteral("'"),
                             QStringLiteral("//"), QStringLiteral("\\"), QStringLiteral("x"),  QStringLiteral("#")};
  QRandomGenerator LRandom(20261215);
  // Each edit is one of three kinds; the count passed is the number of lines changed or inserted,
  // and 0 after a deletion.
  for (int LEdit = 0; LEdit < 300; ++LEdit)
  {
    const int32_t LIndex = int32_t(LRandom.bounded(LLines.Count()));
    const int LKind = int(LRandom.bounded(3));
    if (LKind == 0)
    {
      QString LLine = LLines.Get(LIndex);
      const QString& LPiece = CPieces[LRandom.bounded(int(std::size(CPieces)))];
      LLine.insert(LRandom.bounded(int(LLine.size()) + 1), LPiece);
      LLines.Put(LIndex, LLine);
      LHighlighter.RescanChangedRanges(LLines, LIndex, 1);
    }
    else if (LKind == 1)
    {
      const int32_t LCount = 1 + int32_t(LRandom.bounded(3));
      for (int32_t i = 0; i < LCount; ++i)
        LLines.Insert(LIndex, CPieces[LRandom.bounded(int(std::size(CPieces)))] + QStringLiteral(" y"));
      LHighlighter.RescanChangedRanges(LLines, LIndex, LCount);
    }
    else
    {
      // The count is cut to the lines left from LIndex, so a deletion never runs past the end.
      const int32_t LCount = std::min<int32_t>(1 + int32_t(LRandom.bounded(3)), LLines.Count() - LIndex);
      LLines.DeleteLines(LIndex, LCount);
      LHighlighter.RescanChangedRanges(LLines, LIndex, 0);
    }
    ASSERT_EQ(StoredRanges(LLines), FullScan(LHighlighter, LLines)) << "edit " << LEdit;
  }
}

// Lines left to be scanned when read: after any mix of edits, deferred
// changes and reads, every line reads the range of a scan from the top.
TEST(VellocHighlighter, DeferredRangesReadAsAFullScanAfterEdits)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocLines LLines;
  QStringList LText = GenerateCLikeLines(6000, 5);
  LLines.LoadFromStrings(LText);
  int LAsked = 0;
  LLines.SetRangesScanner(&LHighlighter,
                          [&](int32_t ALine)
                          {
                            ++LAsked;
                            LHighlighter.ScanDeferredRanges(LLines, ALine + 7);
                          });
  // The fourth argument limits the first scan; RangesScannedTo then reads 41, one past the limit
  // of 40, and lines after it wait for the scanner callback, which scans 7 lines past any line
  // read.
  LHighlighter.RescanChangedRanges(LLines, 0, LLines.Count(), 40);
  ASSERT_EQ(LLines.RangesScannedTo(), 41);

  const QString CPieces[] = {QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("\""), QStringLiteral("//"),
                             QStringLiteral("x")};
  QRandomGenerator LRandom(20261216);
  for (int LEdit = 0; LEdit < 400; ++LEdit)
  {
    const int32_t LIndex = int32_t(LRandom.bounded(LLines.Count()));
    const QString& LPiece = CPieces[LRandom.bounded(int(std::size(CPieces)))];
    switch (LRandom.bounded(5))
    {
    case 0:
    {
      QString LLine = LLines.Get(LIndex);
      LLine.insert(LRandom.bounded(int(LLine.size()) + 1), LPiece);
      LLines.Put(LIndex, LLine);
      LHighlighter.RescanChangedRanges(LLines, LIndex, 1);
      break;
    }
    case 1:
    {
      const int32_t LCount = 1 + int32_t(LRandom.bounded(3));
      for (int32_t i = 0; i < LCount; ++i)
        LLines.Insert(LIndex, LPiece + QStringLiteral(" y"));
      LHighlighter.RescanChangedRanges(LLines, LIndex, LCount);
      break;
    }
    case 2:
    {
      // At least one line at or after LIndex is kept; at the last line the count becomes 0.
      const int32_t LCount = std::min<int32_t>(1 + int32_t(LRandom.bounded(60)), LLines.Count() - LIndex - 1);
      LLines.DeleteLines(LIndex, LCount);
      LHighlighter.RescanChangedRanges(LLines, LIndex, 0);
      break;
    }
    case 3:
      // A large change scanned only at its start.
      LLines.Put(LIndex, LPiece + LLines.Get(LIndex));
      // All lines from LIndex are marked changed, but only up to 19 lines past it are scanned now.
      LHighlighter.RescanChangedRanges(LLines, LIndex, LLines.Count() - LIndex, LIndex + int32_t(LRandom.bounded(20)));
      break;
    default:
    {
      // A line read on its own, as painting reads one.
      const int32_t LLine = int32_t(LRandom.bounded(LLines.Count()));
      LLines.GetRanges(LLine);
      // Reading a line beyond the scanned part calls the scanner, so afterwards that line is
      // inside the scanned part.
      EXPECT_GT(LLines.RangesScannedTo(), LLine);
      break;
    }
    }
    if (LEdit % 50 == 49)
    {
      ASSERT_EQ(StoredRanges(LLines), FullScan(LHighlighter, LLines)) << "edit " << LEdit;
    }
  }
  // The callback ran, so some of the checked ranges came from deferred scans.
  EXPECT_GT(LAsked, 0);
  ASSERT_EQ(StoredRanges(LLines), FullScan(LHighlighter, LLines));
}

// A deferred line read in the middle of another line's tokens leaves that
// line's scan where it was.
TEST(VellocHighlighter, ADeferredScanKeepsTheTokensOfTheLineBeingRead)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocLines LLines;
  QStringList LText = GenerateCLikeLines(3000, 9);
  LText[2] = QStringLiteral("int x = f(\"a /* b\", 'c') /* d");
  LLines.LoadFromStrings(LText);
  LLines.SetRangesScanner(&LHighlighter, [&](int32_t ALine) { LHighlighter.ScanDeferredRanges(LLines, ALine); });
  LHighlighter.RescanChangedRanges(LLines, 0, LLines.Count(), 10);
  const auto LWhole = ScanTokens(LHighlighter, LLines.GetTextLines(2), static_cast<TVellocRange*>(LLines.GetRanges(1)));
  ASSERT_GT(LWhole.size(), 6u);
  LHighlighter.SetRange(static_cast<TVellocRange*>(LLines.GetRanges(1)));
  LHighlighter.SetLine(LLines.GetTextLines(2));
  std::vector<TScannedToken> LRead;
  while (!LHighlighter.EndOfLine())
  {
    LRead.push_back({LHighlighter.TokenPosition(), LHighlighter.GetToken(), LHighlighter.Token(),
                     LHighlighter.TokenAttribute(), LHighlighter.Range()});
    if (LRead.size() == 5)
      LLines.GetRanges(2500);
    LHighlighter.Next();
  }
  // The callback scans exactly to the line asked, giving 2501.
  EXPECT_EQ(LLines.RangesScannedTo(), 2501);
  // The tokens read after the deferred scan must match an undisturbed scan, so the scan has put
  // the highlighter's line state back.
  ASSERT_EQ(LRead.size(), LWhole.size());
  for (size_t i = 0; i < LRead.size(); ++i)
  {
    EXPECT_EQ(LRead[i].Text, LWhole[i].Text) << i;
    EXPECT_EQ(LRead[i].RangeAfter, LWhole[i].RangeAfter) << i;
  }
}

TEST(VellocHighlighter, RescanStopsWhereTheRangeRepeats)
{
  TVellocHighlighter LHighlighter;
  BuildCLikeDefinition(LHighlighter);
  TVellocLines LLines;
  QStringList LText{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
  LLines.LoadFromStrings(LText);
  LHighlighter.RescanRanges(LLines);
  LLines.Put(1, QStringLiteral("b2"));
  EXPECT_EQ(LHighlighter.RescanRangesFrom(LLines, 1), 1);
  LLines.Put(1, QStringLiteral("/* b"));
  EXPECT_EQ(LHighlighter.RescanRangesFrom(LLines, 1), 3);
  EXPECT_EQ(LLines.GetRanges(3), LHighlighter.MainRules()->GetRange(0));
  // A start past the last line scans nothing and returns the start.
  EXPECT_EQ(LHighlighter.RescanRangesFrom(LLines, 9), 9);
}

} // namespace

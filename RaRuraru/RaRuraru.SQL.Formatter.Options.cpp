/*
 * Keeps the SQL formatter's settings in an INI section through a persist table, turns them into
 * run-time formatter options, and formats SQL behind a guard that compares the output's tokens
 * with the input's. FormatSQL strips a parse-error header left by an earlier run and parses a
 * token stream. Each finished statement is written through a callback, and the whole pass is
 * repeated with a header when an error appears after output was already written. It then turns
 * indents into tabs when asked, and refuses any result whose significant tokens differ from the
 * input's by returning the input with an error text. A global container made on first use holds
 * the settings; after FreeSQLFormatterOptionsContainer the next access makes a new one holding
 * zeros until ReadIniFile runs.
 */
#include "RaRuraru.SQL.Formatter.Options.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.SQL.Formatter.Keywords.h"
#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "RaRuraru.SQL.Formatter.h"

#include <functional>
#include <new>
#include <optional>
#include <utility>

namespace
{

const QString GSection = QStringLiteral("SQLFormatter");
// Used when a stored or given indent length is out of range; it matches the "2" default of the
// persist table.
constexpr int32_t DefaultIndentLength = 2;
// Wider indents are no layout; a huge stored number must not exhaust memory.
constexpr int32_t MaxIndentLength = 100;

// Owned here; created by SQLFormatterOptionsContainer and destroyed by
// FreeSQLFormatterOptionsContainer, so references to it are valid only between the two.
std::unique_ptr<TSQLFormatterOptionsContainer> GContainer;

// Drops trailing characters with codes up to the space, which includes CR, LF and tab: "-- x \r\n"
// gives "-- x". The result is a view into AText, so AText must outlive it.
QStringView RightTrimmed(const QString& AText)
{
  qsizetype LLength = AText.size();
  while (LLength > 0 && AText.at(LLength - 1).unicode() <= ' ')
    --LLength;
  return QStringView(AText).left(LLength);
}

bool AsciiCaseEqual(const QString& A, const QString& B)
{
  // The exact match is tried first; otherwise only a-z are folded (subtracting 32 gives A-Z), so
  // "select" equals "SELECT", but non-ASCII letters differ unless they are identical.
  return A.compare(B, Qt::CaseSensitive) == 0 || (A.size() == B.size() &&
                                                  [&]
                                                  {
                                                    for (qsizetype I = 0; I < A.size(); ++I)
                                                    {
                                                      char16_t LA = A.at(I).unicode(), LB = B.at(I).unicode();
                                                      if (LA >= u'a' && LA <= u'z')
                                                        LA = char16_t(LA - 32);
                                                      if (LB >= u'a' && LB <= u'z')
                                                        LB = char16_t(LB - 32);
                                                      if (LA != LB)
                                                        return false;
                                                    }
                                                    return true;
                                                  }());
}

// Dialects in which an unquoted name means the same in any ASCII case.
bool FoldsNameCase(TDatabase ADatabase)
{
  // The four dialects that return false make TokensEquivalent accept a case change in a plain name
  // only when its upper-case form is a keyword of the dialect.
  switch (ADatabase)
  {
  case TDatabase::dbMariaDB:
  case TDatabase::dbMySQL:
  case TDatabase::dbSybase:
  case TDatabase::dbTransact: return false;
  default: return true;
  }
}

bool IsHeaderToken(const TSQLToken& AToken)
{
  // The comment's trimmed value is compared with the header minus its first two characters, so it
  // must hold exactly the header text and nothing more on that line.
  return AToken.TokenType() == TSQLTokenType::ttSingleLineComment &&
         AToken.Value().trimmed() == SQLParsingErrorHeader().mid(2).trimmed();
}

bool IsSignificant(const TSQLToken& AToken)
{
  // Only white space and line breaks count as layout; comments are significant and are compared.
  return AToken.TokenType() != TSQLTokenType::ttWhitespace && AToken.TokenType() != TSQLTokenType::ttLineBreak;
}

// The text without a parse-error header line that an earlier run wrote.
QString WithoutErrorHeader(const QString& AText)
{
  qsizetype LStart = 0;
  while (LStart < AText.size() && AText.at(LStart).isSpace())
    ++LStart;
  // Leading white space is skipped, and it is dropped together with the header.
  if (!QStringView(AText).mid(LStart).startsWith(SQLParsingErrorHeader()))
    return AText;
  const qsizetype LEnd = LStart + SQLParsingErrorHeader().size();
  // A line that merely begins with the header text but goes on is not a header, and the text is
  // kept whole.
  if (LEnd < AText.size() && AText.at(LEnd) != u'\r' && AText.at(LEnd) != u'\n')
    return AText;
  // Its line break goes with it, so the text starts as it did before.
  qsizetype LRest = LEnd;
  // CRLF, a lone LF and a lone CR are each taken as the header's break: "  <header>\r\nSELECT"
  // becomes "SELECT".
  if (LRest < AText.size() && AText.at(LRest) == u'\r')
    ++LRest;
  if (LRest < AText.size() && AText.at(LRest) == u'\n')
    ++LRest;
  return AText.mid(LRest);
}

bool IsVerbatimToken(TSQLTokenType AType)
{
  switch (AType)
  {
  case TSQLTokenType::ttString:
  case TSQLTokenType::ttNationalString:
  case TSQLTokenType::ttBracketQuotedName:
  case TSQLTokenType::ttQuotedString:
  case TSQLTokenType::ttSingleLineComment:
  case TSQLTokenType::ttMultiLineComment: return true;
  default: return false;
  }
}

// One tab for each indent at the start of a line; text inside literals,
// quoted names and comments stays as it is.
QString IndentWithTabs(const QString& AText, const QString& AIndent, TDatabase ADatabase)
{
  // Only the spans of the verbatim tokens are kept, not the tokens.
  std::vector<std::pair<qsizetype, qsizetype>> LVerbatim;
  // Tokens without a source position (SourceStart below 0) give no span. The loop below walks the
  // spans once, moving only forward, so it relies on them being in increasing order.
  TSQLTokenizer(ADatabase).Scan(AText,
                                [&LVerbatim](const TSQLToken& AToken)
                                {
                                  if (IsVerbatimToken(AToken.TokenType()) && AToken.SourceStart() >= 0)
                                    LVerbatim.emplace_back(AToken.SourceStart(),
                                                           AToken.SourceStart() + AToken.SourceLength());
                                });
  QString LResult;
  LResult.reserve(AText.size());
  // Index of the first span that may still reach the current position; it only ever grows.
  size_t LRange = 0;
  qsizetype LPos = 0;
  while (LPos < AText.size())
  {
    // Spans that end at or before the start of this line can no longer matter.
    while (LRange < LVerbatim.size() && LVerbatim[LRange].second <= LPos)
      ++LRange;
    // The line starts inside a string, quoted name or comment that spans lines, so its leading
    // spaces are content and stay.
    const bool LInside = LRange < LVerbatim.size() && LVerbatim[LRange].first < LPos;
    if (!LInside)
      while (QStringView(AText).mid(LPos).startsWith(AIndent) &&
             !(LRange < LVerbatim.size() && LVerbatim[LRange].first < LPos + AIndent.size()))
      {
        // Each full indent becomes one tab; a leftover shorter than the indent stays as spaces, so
        // with an indent of two spaces, "     X" becomes two tabs then " X". The loop also stops
        // before an indent that would reach into a verbatim span.
        LResult += QLatin1Char('\t');
        LPos += AIndent.size();
      }
    // The rest of the line, its break included, is copied unchanged; a last line without a break
    // runs to the end of the text.
    const qsizetype LBreak = AText.indexOf(u'\n', LPos);
    const qsizetype LNext = LBreak < 0 ? AText.size() : LBreak + 1;
    LResult += QStringView(AText).mid(LPos, LNext - LPos);
    LPos = LNext;
  }
  return LResult;
}

} // namespace

// Built once on first call. Each entry binds a key in GSection, the default text used when the
// file lacks or cannot convert the key, and the member it fills; booleans use "True" or "False",
// and the numbers are stored as text.
const TIniPersistTable<TSQLFormatterOptionsContainer>& TSQLFormatterOptionsContainer::IniPersistTable()
{
  using C = TSQLFormatterOptionsContainer;
  static const TIniPersistTable<C> LTable = []
  {
    TIniPersistTable<C> L;
    const QString T = QStringLiteral("True"), F = QStringLiteral("False");
    L.Add(GSection, QStringLiteral("AlwaysVisible"), F, &C::AlwaysVisible)
        .Add(GSection, QStringLiteral("SelectSQLHighlighter"), F, &C::SelectSQLHighlighter)
        .Add(GSection, QStringLiteral("AlignKeywordsRightInStatements"), T, &C::AlignKeywordsRightInStatements)
        .Add(GSection, QStringLiteral("BreakJoinOnSections"), F, &C::BreakJoinOnSections)
        .Add(GSection, QStringLiteral("ExpandBetweenConditions"), T, &C::ExpandBetweenConditions)
        .Add(GSection, QStringLiteral("ExpandBooleanExpressions"), T, &C::ExpandBooleanExpressions)
        .Add(GSection, QStringLiteral("ExpandCaseStatements"), T, &C::ExpandCaseStatements)
        .Add(GSection, QStringLiteral("ExpandCommaLists"), T, &C::ExpandCommaLists)
        .Add(GSection, QStringLiteral("ExpandInLists"), F, &C::ExpandInLists)
        .Add(GSection, QStringLiteral("ExpandJoinOnBooleanExpressions"), T, &C::ExpandJoinOnBooleanExpressions)
        .Add(GSection, QStringLiteral("SpaceAfterComma"), F, &C::SpaceAfterComma)
        .Add(GSection, QStringLiteral("TrailingCommas"), T, &C::TrailingCommas)
        .Add(GSection, QStringLiteral("ExpandInsertStatements"), F, &C::ExpandInsertStatements)
        .Add(GSection, QStringLiteral("ExpandGroupByClause"), F, &C::ExpandGroupByClause)
        .Add(GSection, QStringLiteral("ExpandOrderByClause"), F, &C::ExpandOrderByClause)
        .Add(GSection, QStringLiteral("IndentLength"), QStringLiteral("2"), &C::IndentLength)
        .Add(GSection, QStringLiteral("IndentUseTab"), F, &C::IndentUseTab)
        .Add(GSection, QStringLiteral("RightPadColumnNames"), T, &C::RightPadColumnNames)
        .Add(GSection, QStringLiteral("CapitalizationColumns"), QStringLiteral("1"), &C::CapitalizationColumns)
        .Add(GSection, QStringLiteral("CapitalizationDomains"), QStringLiteral("1"), &C::CapitalizationDomains)
        .Add(GSection, QStringLiteral("CapitalizationFunctions"), QStringLiteral("1"), &C::CapitalizationFunctions)
        .Add(GSection, QStringLiteral("CapitalizationKeywords"), QStringLiteral("0"), &C::CapitalizationKeywords)
        .Add(GSection, QStringLiteral("CapitalizationLabels"), QStringLiteral("1"), &C::CapitalizationLabels)
        .Add(GSection, QStringLiteral("CapitalizationPackages"), QStringLiteral("1"), &C::CapitalizationPackages)
        .Add(GSection, QStringLiteral("CapitalizationParameters"), QStringLiteral("0"), &C::CapitalizationParameters)
        .Add(GSection, QStringLiteral("CapitalizationProcedures"), QStringLiteral("1"), &C::CapitalizationProcedures)
        .Add(GSection, QStringLiteral("CapitalizationSystemTables"), QStringLiteral("1"),
             &C::CapitalizationSystemTables)
        .Add(GSection, QStringLiteral("CapitalizationTables"), QStringLiteral("1"), &C::CapitalizationTables)
        .Add(GSection, QStringLiteral("CapitalizationViews"), QStringLiteral("1"), &C::CapitalizationViews);
    return L;
  }();
  return LTable;
}

QStringList TSQLFormatterOptionsContainer::ReadIniFile(const QString& AFileName)
{
  // An empty name means the program's settings file. The returned list holds the keys that fell
  // back to their defaults.
  QStringList LFallen =
      TIniPersist::Load(AFileName.isEmpty() ? GetAppFilename(TAppFileType::aftIni) : AFileName, *this);
  // A value outside 0 to 100 is replaced by the default and reported like a key that could not be
  // converted: 500 becomes 2 and "IndentLength" is appended.
  if (IndentLength < 0 || IndentLength > MaxIndentLength)
  {
    IndentLength = DefaultIndentLength;
    LFallen.append(QStringLiteral("IndentLength"));
  }
  return LFallen;
}

void TSQLFormatterOptionsContainer::WriteIniFile(const QString& AFileName) const
{
  // Uses the same choice of file as ReadIniFile, so a read followed by a write with an empty name
  // goes to the same file.
  TIniPersist::Save(AFileName.isEmpty() ? GetAppFilename(TAppFileType::aftIni) : AFileName, *this);
}

TSQLFormatterOptionsContainer& SQLFormatterOptionsContainer()
{
  // The container is made with zero values; nothing is read from the file here.
  if (!GContainer)
    GContainer = std::make_unique<TSQLFormatterOptionsContainer>();
  return *GContainer;
}

void FreeSQLFormatterOptionsContainer()
{
  GContainer.reset();
}

std::unique_ptr<TSQLFormatterOptions> CreateSQLFormatterOptions()
{
  // Reads the global container, making it if needed.
  return CreateSQLFormatterOptions(SQLFormatterOptionsContainer());
}

std::unique_ptr<TSQLFormatterOptions> CreateSQLFormatterOptions(const TSQLFormatterOptionsContainer& C)
{
  auto LOptions = std::make_unique<TSQLFormatterOptions>();
  LOptions->SetAlignKeywordsRightInStatements(C.AlignKeywordsRightInStatements);
  LOptions->SetBreakJoinOnSections(C.BreakJoinOnSections);
  LOptions->SetExpandBetweenConditions(C.ExpandBetweenConditions);
  LOptions->SetExpandBooleanExpressions(C.ExpandBooleanExpressions);
  LOptions->SetExpandCaseStatements(C.ExpandCaseStatements);
  LOptions->SetExpandCommaLists(C.ExpandCommaLists);
  LOptions->SetExpandGroupByClause(C.ExpandGroupByClause);
  LOptions->SetExpandInLists(C.ExpandInLists);
  LOptions->SetExpandInsertStatements(C.ExpandInsertStatements);
  LOptions->SetExpandJoinOnBooleanExpressions(C.ExpandJoinOnBooleanExpressions);
  LOptions->SetExpandOrderByClause(C.ExpandOrderByClause);
  // The same upper bound is applied again for containers that never went through ReadIniFile. A
  // negative value gives an empty indent through the test below, so 4 gives four spaces, 0 or -3
  // give none, and 150 gives two spaces.
  const int32_t LIndent = C.IndentLength > MaxIndentLength ? DefaultIndentLength : C.IndentLength;
  LOptions->SetIndentString(LIndent > 0 ? QString(LIndent, QLatin1Char(' ')) : QString());
  // Only the low byte is kept (257 gives 1); the value is not checked against the values
  // TCapitalization defines.
  const auto LCase = [](int32_t AValue) { return static_cast<TCapitalization>(static_cast<uint8_t>(AValue & 0xFF)); };
  LOptions->CaseColumn = LCase(C.CapitalizationColumns);
  LOptions->CaseDomain = LCase(C.CapitalizationDomains);
  LOptions->CaseFunction = LCase(C.CapitalizationFunctions);
  LOptions->CaseKeyword = LCase(C.CapitalizationKeywords);
  LOptions->CaseLabel = LCase(C.CapitalizationLabels);
  LOptions->CasePackage = LCase(C.CapitalizationPackages);
  LOptions->CaseParameter = LCase(C.CapitalizationParameters);
  LOptions->CaseProcedure = LCase(C.CapitalizationProcedures);
  LOptions->CaseSystemTable = LCase(C.CapitalizationSystemTables);
  LOptions->CaseTable = LCase(C.CapitalizationTables);
  LOptions->CaseView = LCase(C.CapitalizationViews);
  LOptions->SetRightPadColumnNames(C.RightPadColumnNames);
  LOptions->SetSpaceAfterExpandedComma(C.SpaceAfterComma);
  LOptions->SetTrailingCommas(C.TrailingCommas);
  // IndentUseTab, AlwaysVisible and SelectSQLHighlighter are not part of the options; FormatSQL
  // takes the tab choice as a separate argument.
  return LOptions;
}

namespace
{

// The input's tokens in turn (null past the end) and the text they were read from.
using TTokenAt = std::function<const TSQLToken*(int32_t AIndex)>;

// Walks the input's significant tokens through AInputAt while the output is scanned, pairing them
// one by one. Two tokens are the same when their types match, comments begin with the same source
// character, and their values match exactly or under the relaxed rule for their type. The first
// pair that differs stops the comparison, and unequal counts fail at the end.
bool TokensEquivalent(const TTokenAt& AInputAt, const QString& AInputSource, const QString& AOutput,
                      TDatabase ADatabase, QString& AMismatch)
{
  // Consulted only when a plain name changed case in a dialect that does not fold names.
  const TSQLKeywordList LKeywords(ADatabase);
  const bool LFolds = FoldsNameCase(ADatabase);
  // The same kind of comment has the same first character: "--", "#" or a
  // backslash command; "/*" or a brace.
  const auto SourceChar = [](const TSQLToken& AToken, const QString& ASource)
  {
    // With no source position the character is null; two such tokens then compare as the same
    // kind.
    return AToken.SourceStart() >= 0 && AToken.SourceStart() < ASource.size() ? ASource.at(AToken.SourceStart())
                                                                              : QChar();
  };
  const auto Same = [&](const TSQLToken& A, const TSQLToken& B)
  {
    if (A.TokenType() != B.TokenType())
      return false;
    // Checked before the values, since two comment kinds may carry equal values.
    if ((A.TokenType() == TSQLTokenType::ttSingleLineComment || A.TokenType() == TSQLTokenType::ttMultiLineComment) &&
        SourceChar(A, AInputSource) != SourceChar(B, AOutput))
      return false;
    if (A.Value() == B.Value())
      return true;
    switch (A.TokenType())
    {
    // Comments are written as they stand; only the end of a line comment's
    // line (its break and the blanks before it) is the layout's.
    case TSQLTokenType::ttSingleLineComment: return RightTrimmed(A.Value()) == RightTrimmed(B.Value());
    case TSQLTokenType::ttOtherNode:
      // Case-insensitive for any name in folding dialects; elsewhere only for keywords. With
      // dbMySQL, "select" may become "SELECT" when SELECT is in the keyword list, but "MyTable"
      // may not become "MYTABLE".
      return AsciiCaseEqual(A.Value(), B.Value()) && (LFolds || LKeywords.Contains(A.Value().toUpper()));
    case TSQLTokenType::ttNumber:
    case TSQLTokenType::ttBinaryValue:
    case TSQLTokenType::ttPseudoName:
    // These may change ASCII case, so "1e5" and "1E5" are the same.
    case TSQLTokenType::ttOtherOperator: return AsciiCaseEqual(A.Value(), B.Value());
    // Strings, quoted names and multi-line comments must be identical unless their values are
    // equal.
    default: return false;
    }
  };

  // The output is compared while it is tokenized, against the input's
  // significant tokens in turn: no second list is built.
  int32_t LNextInput = 0;
  // The first significant token, unless it is the header, is compared too: a
  // copy, since a stream may drop it meanwhile.
  std::optional<TSQLToken> LFirst;
  // Keeps the copied first token alive after its pointer has been handed out.
  std::optional<TSQLToken> LHeld;
  // The first call after LFirst is set returns that copy. Otherwise it skips white space and line
  // breaks, and moves LNextInput past the token it returns; at the end it returns null without
  // moving.
  const auto NextSignificantInput = [&]() -> const TSQLToken*
  {
    if (LFirst)
    {
      LHeld = std::move(LFirst);
      LFirst.reset();
      return &*LHeld;
    }
    const TSQLToken* LToken = AInputAt(LNextInput);
    while (LToken && !IsSignificant(*LToken))
      LToken = AInputAt(++LNextInput);
    if (LToken)
      ++LNextInput;
    return LToken;
  };
  // A header at the start of the input is consumed here and never compared; any other first token
  // is copied and handed out again by the next call.
  const TSQLToken* LFirstInput = NextSignificantInput();
  if (LFirstInput && !IsHeaderToken(*LFirstInput))
    LFirst = *LFirstInput;
  size_t LInputSeen = 0;
  size_t LOutputSeen = 0;
  bool LFirstOutput = true;
  bool LMismatched = false;
  TSQLTokenizer LOutputTokenizer(ADatabase);
  LOutputTokenizer.Scan(AOutput,
                        [&](const TSQLToken& B)
                        {
                          // std::exchange runs only for the first significant output token, since
                          // non-significant ones return first; only that token may be skipped as a
                          // header.
                          if (!IsSignificant(B) || (std::exchange(LFirstOutput, false) && IsHeaderToken(B)))
                            return;
                          ++LOutputSeen;
                          // After a mismatch the scan still runs to its end, but nothing more is
                          // compared.
                          if (LMismatched)
                            return;
                          const TSQLToken* A = NextSignificantInput();
                          // Input exhausted: the output is still counted, so the count check below
                          // fails.
                          if (!A)
                            return;
                          ++LInputSeen;
                          if (Same(*A, B))
                            return;
                          LMismatched = true;
                          // LOutputSeen is the 1-based position among compared output tokens; each
                          // value is cut to 80 characters.
                          AMismatch = QStringLiteral("token %1: %2 \"%3\" became %4 \"%5\"")
                                          .arg(LOutputSeen)
                                          .arg(TokenTypeName(A->TokenType()), EscapedForDump(A->Value().left(80)),
                                               TokenTypeName(B.TokenType()), EscapedForDump(B.Value().left(80)));
                        });
  if (LMismatched)
    return false;
  // Counts the input left over, so an input of 5 tokens against 4 matching output tokens gives "5
  // tokens became 4".
  while (NextSignificantInput())
    ++LInputSeen;
  if (LInputSeen != LOutputSeen)
  {
    AMismatch = QStringLiteral("%1 tokens became %2").arg(LInputSeen).arg(LOutputSeen);
    return false;
  }
  return true;
}

// The input's tokens read from the text as the comparison goes.
bool StreamEquivalent(const QString& AInput, const QString& AOutput, TDatabase ADatabase, QString& AMismatch)
{
  TSQLTokenStream LInput(AInput, ADatabase);
  const auto LAt = [&LInput](int32_t AIndex)
  {
    // Only the first token is read twice.
    if ((AIndex & 0x3FFF) == 0 && AIndex > 0)
      LInput.Release(AIndex - 1);
    return LInput.At(AIndex);
  };
  // The stream's source text supplies the first characters used to tell comment kinds apart.
  return TokensEquivalent(LAt, LInput.Source(), AOutput, ADatabase, AMismatch);
}

} // namespace

bool SQLTokensEquivalent(const QString& AInput, const QString& AOutput, TDatabase ADatabase, QString& AMismatch)
{
  return StreamEquivalent(AInput, AOutput, ADatabase, AMismatch);
}

bool SQLTokensEquivalent(const TSQLTokenList& AInput, const QString& AOutput, TDatabase ADatabase, QString& AMismatch)
{
  // Indexes at or past Count give null, which ends the walk.
  const auto LAt = [&AInput](int32_t AIndex) { return AIndex < AInput.Count() ? AInput[AIndex] : nullptr; };
  return TokensEquivalent(LAt, AInput.Source(), AOutput, ADatabase, AMismatch);
}

QString FormatSQL(const QString& ASQL, TDatabase ADatabase, const TDBObjectList& ADBObjectList, QString& AError)
{
  const auto LOptions = CreateSQLFormatterOptions();
  // Tab use comes from the global container, as do the options.
  return FormatSQL(ASQL, ADatabase, ADBObjectList, *LOptions, SQLFormatterOptionsContainer().IndentUseTab, AError);
}

QString FormatSQL(const QString& ASQL, TDatabase ADatabase, const TDBObjectList& ADBObjectList,
                  const TSQLFormatterOptions& AOptions, bool AIndentUseTab, QString& AError)
{
  // Cleared first, so an empty AError after the call means the result was formatted.
  AError.clear();
  try
  {
    // A header written by an earlier run is written again when still due.
    const QString LSource = WithoutErrorHeader(ASQL);
    const QString LUnfinished =
        QStringLiteral("The SQL ends inside a string, a quoted name or a comment; it was left unchanged.");
    TSQLFormatterOptions LOptions(AOptions);
    // Each statement is written as soon as the parser is done with it and then
    // freed; the tokens are read as the parse goes. The error header leads the
    // text but is known only when a fault is met: when something was written
    // by then, the text is written again with it.
    QString LResult;
    bool LHeader = false;
    // At most two passes: the first runs without a header. If a fault is met after output was
    // written, LAgain is set, LHeader becomes true below, and the second pass cannot set LAgain
    // again.
    for (bool LDone = false; !LDone;)
    {
      // Parser, formatter and stream are made anew for each pass, because the stream is consumed
      // as the parse goes.
      TSQLTokenParser LParser(ADatabase);
      TSQLFormatter LFormatter(LOptions);
      LFormatter.DBObjectList = ADBObjectList;
      LFormatter.Begin(LHeader);
      bool LWritten = false;
      bool LAgain = false;
      TSQLTokenStream LTokens(LSource, ADatabase);
      // Receives the tree with AFinalCount finished top-level children. The first fault met before
      // anything was written restarts the formatter with the header in this same pass, and LHeader
      // turns true so this happens once.
      const auto OnFinal = [&](TParseTree& ATree, int32_t AFinalCount)
      {
        if (!LHeader && ATree.ErrorFound())
        {
          if (LWritten)
            LAgain = true;
          else
            LFormatter.Begin(LHeader = true);
        }
        if (LAgain)
        {
          // Once a repeat is due, finished statements are removed without being written, since
          // this pass's output is discarded.
          while (AFinalCount-- > 0 && ATree.FirstChild())
            ATree.RemoveChild(ATree.FirstChild());
          return;
        }
        LWritten = LWritten || AFinalCount > 0;
        LFormatter.WriteFinal(ATree, AFinalCount);
      };
      try
      {
        LParser.Execute(LTokens, LOptions, OnFinal);
      }
      catch (const Exception&)
      {
        // A text that ends inside a token is refused as such, however it parses.
        if (!TSQLTokenizer(ADatabase).Scan(LSource, [](const TSQLToken&) {}))
        {
          AError = LUnfinished;
          return ASQL;
        }
        // Other parse faults go to the outer handler, which puts their message into AError and
        // returns ASQL.
        throw;
      }
      // Checked even after a parse that succeeded, because the stream records a text that ends
      // inside a token.
      if (LTokens.HasUnfinishedToken())
      {
        AError = LUnfinished;
        return ASQL;
      }
      LDone = !LAgain;
      if (LDone)
        LResult = LFormatter.Finish();
      LHeader = true;
    }
    // With an empty indent string (indent length 0) there is nothing to turn into tabs.
    if (AIndentUseTab && !LOptions.IndentString().isEmpty())
      LResult = IndentWithTabs(LResult, LOptions.IndentString(), ADatabase);
    QString LMismatch;
    // The result may begin with a header; TokensEquivalent skips a leading header on the output
    // side, and LSource has none.
    if (!StreamEquivalent(LSource, LResult, ADatabase, LMismatch))
    {
      AError = QStringLiteral("Formatting would change the SQL (%1); it was left unchanged.").arg(LMismatch);
      return ASQL;
    }
    return LResult;
  }
  catch (const Exception& E)
  {
    AError = E.Message();
  }
  catch (const std::bad_alloc&)
  {
    AError = QStringLiteral("Not enough memory to format the SQL.");
  }
  // Both handlers end here, returning the input unchanged with AError set.
  return ASQL;
}

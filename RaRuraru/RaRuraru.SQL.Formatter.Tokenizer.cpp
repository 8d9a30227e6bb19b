/*
 * Splits SQL text into tokens with a character-by-character state machine (TScanner), following a
 * table of lexical rules per dialect that is built once and shared. The scanner either stores each
 * token in a TSQLTokenStore and lists a pointer to it in a TSQLTokenList, or passes each token to
 * a handler as soon as it is found. TSQLTokenizer::Execute scans a whole text into a list that it
 * owns and then offers a cursor over it. Scan streams the tokens to a callback, and
 * TSQLTokenStream reads the text in chunks on demand into a window that the caller shrinks with
 * Release. White space that follows a line break is dropped, and a zero-length ttLineBreak token
 * marks each comment that starts its own line.
 */
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <QStringView>

#include <array>
#include <cstring>
#include <deque>

namespace
{

// The scanner's states: tzNone lies between tokens, and every other state names the token being
// read; several of them (hyphen, slash, less-than, exclamation, period, pipe, zero, dollar) hold
// one character and wait for the next one to decide what the token is.
enum class TSQLTokenizationType : uint8_t
{
  tzNone,
  tzWhitespace,
  tzOtherNode,
  tzPseudoName,
  tzSingleLineComment,
  tzBlockComment,
  tzString,
  tzQuotedString,
  tzBracketQuotedName,
  tzNumber,
  tzDecimalValue,
  tzExponent,
  tzBinaryValue,
  tzMonetaryValue,
  tzDollar,
  tzHyphen,
  tzSlash,
  tzLessThan,
  tzExclamation,
  tzPeriod,
  tzPipe,
  tzZero,
  tzCompoundableOperator,
  tzBackquotedName
};

// The lexical forms that only some dialects have. Everything else follows the
// common rules, which every dialect shares.
struct TDialectRules
{
  bool HashComments = false;          // "#" up to the line end
  bool DashCommentNeedsBlank = false; // "--" is a comment only before a blank or control character
  bool NestedComments = true;
  bool BackslashEscapes = false; // in every quoted string
  bool BackquotedNames = false;
  bool DollarQuotes = false;        // $$...$$ and $tag$...$tag$
  bool OperatorRuns = false;        // a run of operator characters is one operator
  bool BraceComments = false;       // { ... }
  bool BinaryLiterals = false;      // 0b0101
  bool QuoteOperator = false;       // q'[...]'
  bool UnicodePrefix = false;       // U&'...' and U&"..."
  bool CharsetIntroducers = false;  // _utf8'...'
  bool MetaCommands = false;        // a client's backslash command up to the line end
  bool ClientVariables = false;     // a client's :name, :'name' and :"name"
  const char* StringPrefixes = "";  // letters that may stand right before a string
  const char* EscapePrefixes = "";  // prefixes whose string takes backslash escapes
  const char* WordTerminators = ""; // characters that end a word besides the common ones
  std::vector<QString> Operators;   // multi-character operators, longest first

  // Per ASCII character, filled from the above: the scanner asks for every unit.
  std::array<bool, 128> EndsWord{};
  // True for the first character of any multi-character operator of the dialect, so
  // StartDialectToken only searches the operator list for characters that can begin one.
  std::array<bool, 128> StartsOperator{};
};

// Blank, and tab through CR (9 to 13), in ASCII; NEL and no-break space in Latin-1; above that,
// any Unicode space, line or paragraph separator.
bool IsWhitespace(QChar C)
{
  const char16_t U = C.unicode();
  if (U <= 0x20)
    return U == 0x20 || (U >= 0x09 && U <= 0x0D);
  if (U <= 0xFF)
    return U == 0x85 || U == 0xA0;
  const QChar::Category LCategory = C.category();
  return LCategory == QChar::Separator_Space || LCategory == QChar::Separator_Line ||
         LCategory == QChar::Separator_Paragraph;
}

// Only CR and LF count; vertical tab and form feed are white space but break no line.
bool IsLineBreak(QChar C)
{
  return C.unicode() == 13 || C.unicode() == 10;
}
bool IsDigit(QChar C)
{
  return C.unicode() >= '0' && C.unicode() <= '9';
}
bool IsNonZeroDigit(QChar C)
{
  return C.unicode() >= '1' && C.unicode() <= '9';
}
bool IsAsciiLetter(QChar C)
{
  const char16_t U = C.unicode();
  return (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z');
}
bool IsHexDigit(QChar C)
{
  const char16_t U = C.unicode();
  return IsDigit(C) || (U >= 'A' && U <= 'F') || (U >= 'a' && U <= 'f');
}
// ASet is a NUL-terminated ASCII set; a unit of 0x80 or above never matches, so an empty set
// matches nothing.
bool InLatin1Set(QChar C, const char* ASet)
{
  const char16_t U = C.unicode();
  if (U >= 0x80)
    return false;
  for (const char* P = ASet; *P; ++P)
    if (char16_t(*P) == U)
      return true;
  return false;
}
bool IsOperatorChar(QChar C)
{
  return InLatin1Set(C, "%&*+-/<=>^|~");
}
bool IsPostgresOperatorChar(QChar C)
{
  return InLatin1Set(C, "+-*/<>=~!@#%^&|`?");
}
bool IsPostgresTagStart(QChar C)
{
  return IsAsciiLetter(C) || C.unicode() == '_' || C.unicode() >= 0x80;
}
bool IsPostgresTagChar(QChar C)
{
  return IsPostgresTagStart(C) || IsDigit(C);
}

// The stable sort puts longer operators first and keeps the given order among equal lengths;
// StartKnownOperator takes the first match, so "->>" is tried before "->".
std::vector<QString> Ops(std::initializer_list<const char*> AOperators)
{
  std::vector<QString> LResult;
  for (const char* LOperator : AOperators)
    LResult.push_back(QString::fromLatin1(LOperator));
  std::stable_sort(LResult.begin(), LResult.end(),
                   [](const QString& A, const QString& B) { return A.size() > B.size(); });
  return LResult;
}

// Dialects that are not set here keep the struct's defaults. Order matters: the MySQL line below
// replaces the list shared with MariaDB, adding "->" and "->>", and it only works because it runs
// after that loop.
std::array<TDialectRules, DatabaseCount> MakeDialectRules()
{
  using enum TDatabase;
  std::array<TDialectRules, DatabaseCount> LRules;
  auto Rules = [&LRules](TDatabase ADatabase) -> TDialectRules& { return LRules[static_cast<size_t>(ADatabase)]; };

  for (TDatabase LDatabase : {dbFirebird, dbInterbase})
  {
    TDialectRules& R = Rules(LDatabase);
    R.NestedComments = false;
    R.Operators = Ops({"^=", "~=", "^<", "^>", "~<", "~>"});
  }
  Rules(dbFirebird).QuoteOperator = true;
  Rules(dbFirebird).StringPrefixes = "X";

  {
    TDialectRules& R = Rules(dbInformix);
    R.NestedComments = false;
    R.BraceComments = true;
    R.WordTerminators = "{";
    R.Operators = Ops({"=="});
  }
  for (TDatabase LDatabase : {dbMariaDB, dbMySQL})
  {
    TDialectRules& R = Rules(LDatabase);
    R.HashComments = true;
    R.DashCommentNeedsBlank = true;
    R.NestedComments = false;
    R.BackslashEscapes = true;
    R.BackquotedNames = true;
    R.BinaryLiterals = true;
    R.CharsetIntroducers = true;
    R.StringPrefixes = "NXB";
    R.WordTerminators = "#`";
    R.Operators = Ops({":=", "<=>", "<<", ">>", "&&", "//"});
  }
  Rules(dbMySQL).Operators = Ops({":=", "<=>", "<<", ">>", "&&", "//", "->", "->>"});
  {
    TDialectRules& R = Rules(dbOracle);
    R.NestedComments = false;
    R.QuoteOperator = true;
    R.StringPrefixes = "N";
    R.Operators = Ops({":=", "=>", "**", "..", "<<", ">>", "^=", "~="});
  }
  {
    TDialectRules& R = Rules(dbPostgreSQL);
    R.DollarQuotes = true;
    R.MetaCommands = true;
    R.ClientVariables = true;
    R.OperatorRuns = true;
    R.UnicodePrefix = true;
    R.StringPrefixes = "EBXN";
    R.EscapePrefixes = "E";
    R.WordTerminators = "@#?`";
    R.Operators = Ops({":=", ".."});
  }
  {
    TDialectRules& R = Rules(dbSQLite);
    R.NestedComments = false;
    R.BackquotedNames = true;
    R.StringPrefixes = "X";
    R.WordTerminators = "`";
    R.Operators = Ops({"==", "<<", ">>", "->", "->>"});
  }
  {
    TDialectRules& R = Rules(dbStandard);
    R.UnicodePrefix = true;
    R.StringPrefixes = "NXB";
    R.Operators = Ops({"=>"});
  }
  Rules(dbSybase).StringPrefixes = "N";
  Rules(dbSybase).Operators = Ops({"*=", "=*"});
  Rules(dbTransact).StringPrefixes = "N";
  Rules(dbTransact).Operators = Ops({"*=", "^=", "|=", "<<", ">>"});
  // The per-character tables are filled last, after every flag and list is set. A word ends at
  // white space, a common operator character, common punctuation or one of the dialect's own
  // terminators; for example, "#" ends a word in MySQL but not in the standard dialect, where
  // "a#b" is one word.
  for (TDialectRules& R : LRules)
  {
    for (char16_t C = 0; C < 128; ++C)
      R.EndsWord[C] = IsWhitespace(QChar(C)) || IsOperatorChar(QChar(C)) || InLatin1Set(QChar(C), "!\"'(),.:;[") ||
                      InLatin1Set(QChar(C), R.WordTerminators);
    for (const QString& LOperator : R.Operators)
      R.StartsOperator[LOperator[0].unicode()] = true;
  }
  return LRules;
}

// The table is built on the first call and then reused; the index is the enum value.
const TDialectRules& DialectRules(TDatabase ADatabase)
{
  static const std::array<TDialectRules, DatabaseCount> GRules = MakeDialectRules();
  return GRules[static_cast<size_t>(ADatabase)];
}

// Only a to z change; every other unit is returned as it is.
QChar UpperAscii(QChar C)
{
  const char16_t U = C.unicode();
  return (U >= 'a' && U <= 'z') ? QChar(char16_t(U - 32)) : C;
}

// One shared string for each ASCII unit, so that single-character tokens need no allocation.
const QString& OneCharString(char16_t AChar)
{
  static const std::array<QString, 128> GStrings = []
  {
    std::array<QString, 128> LStrings;
    for (char16_t LIndex = 0; LIndex < 128; ++LIndex)
      LStrings[LIndex] = QString(QChar(LIndex));
    return LStrings;
  }();
  return GStrings[AChar];
}

class TScanner
{
public:
  // Without AStore no token is kept: each goes to AOnToken as it is found.
  TScanner(const QString& AText, TDatabase ADatabase, TSQLTokenList& AList, TSQLTokenStore* AStore,
           const TSQLTokenizer::TTokenHandler* AOnToken = nullptr)
      : FText(AText.constData()), FLength(static_cast<int32_t>(AText.size())), R(DialectRules(ADatabase)), FList(AList),
        FStore(AStore), FOnToken(AOnToken)
  {
  }

  // The whole text in one call: an Advance limit of the full length never stops early.
  void Run()
  {
    while (Advance(FLength))
    {
    }
  }

  // Reads about ACount more characters; false once the text is read to its end.
  bool Advance(int32_t ACount)
  {
    using enum TSQLTokenizationType;
    // The limit is only a lower bound: a token read in one jump (dollar quote, brace comment,
    // q-string, meta command) moves FPos past it.
    const int32_t LStop = FLength - FPos > ACount ? FPos + ACount : FLength;
    while (FPos < LStop)
    {
      const QChar C = FText[FPos++];
      // The LF of a CR LF pair is no second line break: a text with CR LF
      // breaks reads as the same text with LF breaks.
      if (IsLineBreak(C) && !(C.unicode() == 10 && FPos >= 2 && FText[FPos - 2].unicode() == 13))
        NoteLineBreak();
      // The line break is noted before the character is handled, so a white-space run that holds
      // it is dropped by Act.
      if (FState == tzNone)
        StartNewToken(C);
      else
        Act(C);
    }
    if (FPos < FLength)
      return true;
    // A block comment, string or name still open at the end flags the list as unfinished; an open
    // line comment does not. Dollar quotes and brace comments set this flag themselves.
    if (FState != tzNone)
    {
      if (FState == tzBlockComment || FState == tzString || FState == tzQuotedString || FState == tzBracketQuotedName ||
          FState == tzBackquotedName)
        FList.SetHasUnfinishedToken(true);
      CompleteToken(FLength);
    }
    return false;
  }

private:
  // Scripts repeat their words and operators: a small cache lets equal short
  // values share one string, which saves an allocation for most tokens.
  // The result is only valid until the next call: it is copied into a token.
  const QString& Slice(int32_t AStart, int32_t AEnd)
  {
    // One ASCII unit comes from the fixed table; more than 24 units go into FLongSlice; anything
    // else is hashed in the FNV-1a manner, seeded with the length, into one of 4096 slots, which
    // is reused when it holds the same text and overwritten when it does not. Example: each
    // repeated "SELECT" finds its slot already filled.
    const int32_t LLength = AEnd - AStart;
    const QChar* P = FText + AStart;
    if (LLength == 1 && P->unicode() < 128)
      return OneCharString(P->unicode());
    if (LLength > 24)
    {
      FLongSlice = QString(P, LLength);
      return FLongSlice;
    }
    uint32_t LHash = 2166136261u ^ static_cast<uint32_t>(LLength);
    for (int32_t I = 0; I < LLength; ++I)
      LHash = (LHash ^ P[I].unicode()) * 16777619u;
    // The mask only works because the slot count is a power of two.
    QString& LSlot = FShared[LHash & (FShared.size() - 1)];
    if (LSlot.size() != LLength || std::memcmp(LSlot.constData(), P, static_cast<size_t>(LLength) * sizeof(QChar)) != 0)
      LSlot = QString(P, LLength);
    return LSlot;
  }

  // Without a store the token is built here and handed to the handler, which must then be set;
  // with a store, the store holds the token and the list gets its address.
  void Add(TSQLTokenType AType, const QString& AValue, int32_t AStart, int32_t AEnd)
  {
    if (!FStore)
    {
      (*FOnToken)(TSQLToken(AType, AValue, AStart, AEnd - AStart));
      return;
    }
    FList.Add(&FStore->Add(AType, AValue, AStart, AEnd - AStart));
  }
  void AddSlice(TSQLTokenType AType, int32_t AStart, int32_t AEnd) { Add(AType, Slice(AStart, AEnd), AStart, AEnd); }
  // A zero-length token with an empty value that stands for a line break at AAt.
  void AddLineBreak(int32_t AAt) { Add(TSQLTokenType::ttLineBreak, QString(), AAt, AAt); }

  void NoteLineBreak()
  {
    FLineBreak = true;
    FBreakSinceToken = true;
  }
  void ClearLineBreak()
  {
    FLineBreak = false;
    FBreakSinceToken = false;
  }

  // For tokens read in one jump, whose characters never pass the line-break check in Advance; one
  // break is enough because the flags are booleans.
  void NoteLineBreaks(int32_t AStart, int32_t AEnd)
  {
    for (int32_t I = AStart; I < AEnd; ++I)
      if (IsLineBreak(FText[I]))
      {
        NoteLineBreak();
        return;
      }
  }

  // A comment that follows a line break is marked, so that it keeps its own
  // line. Only a break since the token before counts: a comment behind a ")"
  // that stands at the start of its line still ends that line.
  void MarkCommentStart(int32_t AAt)
  {
    if (FBreakSinceToken)
      AddLineBreak(AAt);
    ClearLineBreak();
  }

  bool StartsComment(QChar C) const
  {
    const char16_t U = C.unicode();
    return (U == '-' && PeekIs('-')) || (U == '/' && PeekIs('*')) || (U == '#' && R.HashComments) ||
           (U == '{' && R.BraceComments) || (U == '\\' && R.MetaCommands && AtCommandStart());
  }

  // Above ASCII only white space ends a word, so non-ASCII letters and symbols stay inside it.
  bool IsWordTerminator(QChar C) const
  {
    const char16_t U = C.unicode();
    return U < 128 ? R.EndsWord[U] : IsWhitespace(C);
  }

  bool Peek(QChar& C) const
  {
    if (FPos >= FLength)
      return false;
    C = FText[FPos];
    return true;
  }
  bool PeekIs(char16_t AChar) const { return FPos < FLength && FText[FPos].unicode() == AChar; }
  // A linear search of the dialect's operators; used to tell "1..5" from a decimal point.
  bool HasOperator(const char* AOperator) const
  {
    const QLatin1StringView LOperator(AOperator);
    for (const QString& LKnown : R.Operators)
      if (LKnown == LOperator)
        return true;
    return false;
  }

  // The character is already consumed, so the token starts at FPos - 1. FValueStart defaults to
  // that start; comments and bracket names move it past their opener so that their value leaves
  // the delimiter out. A state left set here is an internal fault.
  void StartNewToken(QChar C)
  {
    using enum TSQLTokenizationType;
    if (FState != tzNone)
      throw ESQLFormatterError(QStringLiteral("Cannot start a new Token: existing Tokenization Type is not null"));
    FTokenStart = FPos - 1;
    FValueStart = FTokenStart;
    if (IsWhitespace(C))
    {
      FState = tzWhitespace;
      return;
    }
    // White space keeps FBreakSinceToken, and so does a comment start; any other token clears it.
    if (!StartsComment(C))
      FBreakSinceToken = false;
    // Dialect forms go first, so MySQL's "->" is read as one operator before "-" can become
    // tzHyphen.
    if (StartDialectToken(C))
      return;
    switch (C.unicode())
    {
    case '-': FState = tzHyphen; return;
    case '|': FState = tzPipe; return;
    case '$': FState = tzDollar; return;
    case '/': FState = tzSlash; return;
    case '\'':
      FState = tzString;
      FPrefixed = false;
      FEscapes = R.BackslashEscapes;
      return;
    case '"':
      FState = tzQuotedString;
      FEscapes = R.BackslashEscapes;
      return;
    // The value of a bracket name starts after the "[".
    case '[':
      FState = tzBracketQuotedName;
      FValueStart = FPos;
      return;
    // Single-character tokens are emitted at once and leave the state at tzNone.
    case '(': AddSlice(TSQLTokenType::ttOpenParens, FTokenStart, FPos); return;
    case ')': AddSlice(TSQLTokenType::ttCloseParens, FTokenStart, FPos); return;
    case ',': AddSlice(TSQLTokenType::ttComma, FTokenStart, FPos); return;
    case '.': FState = tzPeriod; return;
    case '0': FState = tzZero; return;
    case '^': AddSlice(TSQLTokenType::ttCircumflex, FTokenStart, FPos); return;
    case ';': AddSlice(TSQLTokenType::ttSemicolon, FTokenStart, FPos); return;
    case ':': AddSlice(TSQLTokenType::ttColon, FTokenStart, FPos); return;
    case '*': AddSlice(TSQLTokenType::ttAsterisk, FTokenStart, FPos); return;
    case '<': FState = tzLessThan; return;
    case '!': FState = tzExclamation; return;
    case '%':
    case '&':
    case '+':
    case '>': FState = tzCompoundableOperator; return;
    case '=':
    case '~': AddSlice(TSQLTokenType::ttOtherOperator, FTokenStart, FPos); return;
    // A digit from 1 to 9 starts a number; anything else that has no case above starts a word.
    default: FState = IsNonZeroDigit(C) ? tzNumber : tzOtherNode; return;
    }
  }

  // Returns true when C has started or produced a token. Operator runs are tried before the known
  // operators, and a rule whose test fails leaves C to the common rules.
  bool StartDialectToken(QChar C)
  {
    using enum TSQLTokenizationType;
    if (R.OperatorRuns && IsPostgresOperatorChar(C) && StartOperatorRun())
      return true;
    if (C.unicode() < 128 && R.StartsOperator[C.unicode()] && StartKnownOperator(C))
      return true;
    const char16_t U = C.unicode();
    if (U == '#' && R.HashComments)
    {
      MarkCommentStart(FTokenStart);
      FState = tzSingleLineComment;
      FValueStart = FPos;
      return true;
    }
    if (U == '`' && R.BackquotedNames)
    {
      FState = tzBackquotedName;
      return true;
    }
    if (U == '$' && R.DollarQuotes && StartDollarQuote())
      return true;
    if (U == '{' && R.BraceComments)
    {
      BraceComment();
      return true;
    }
    if (U == '\\' && R.MetaCommands && AtCommandStart())
    {
      MetaCommand();
      return true;
    }
    if (U == ':' && R.ClientVariables && ClientVariable())
      return true;
    return false;
  }

  static bool IsVariableChar(QChar C)
  {
    return IsAsciiLetter(C) || IsDigit(C) || C.unicode() == '_' || C.unicode() >= 0x80;
  }

  // A variable of the client's script: :name, :'name', :"name" or :{?name}, one
  // token written as it stands, as the client reads it. Its name is
  // case-sensitive, so it is kept as a quoted name. The colons of "::", a cast,
  // are none.
  bool ClientVariable()
  {
    // Counts the colons just before this one. An odd count means this colon is the second of "::",
    // and a colon followed by another is the first of one, so both colons of "x::int" stay ttColon
    // tokens; after ":::" a third colon followed by a name is a variable.
    int32_t LColons = 0;
    for (int32_t I = FTokenStart - 1; I >= 0 && FText[I].unicode() == ':'; --I)
      ++LColons;
    if (LColons % 2 == 1 || PeekIs(':'))
      return false;
    const auto LNameEnd = [this](int32_t AFrom)
    {
      int32_t I = AFrom;
      while (I < FLength && IsVariableChar(FText[I]))
        ++I;
      return I;
    };
    int32_t LEnd = -1;
    if (FPos < FLength && IsVariableChar(FText[FPos]))
      LEnd = LNameEnd(FPos);
    else if (FPos < FLength && (FText[FPos].unicode() == '\'' || FText[FPos].unicode() == '"'))
    {
      const int32_t LName = LNameEnd(FPos + 1);
      // The quoted form needs a non-empty name and the same quote to close it; otherwise ":'"
      // falls back to a plain colon.
      if (LName > FPos + 1 && LName < FLength && FText[LName] == FText[FPos])
        LEnd = LName + 1;
    }
    else if (FPos + 1 < FLength && FText[FPos].unicode() == '{' && FText[FPos + 1].unicode() == '?')
    {
      const int32_t LName = LNameEnd(FPos + 2);
      if (LName > FPos + 2 && LName < FLength && FText[LName].unicode() == '}')
        LEnd = LName + 1;
    }
    if (LEnd < 0)
      return false;
    // FPos jumps to the end: the whole variable, colon included, is one ttQuotedString.
    FPos = LEnd;
    AddSlice(TSQLTokenType::ttQuotedString, FTokenStart, LEnd);
    return true;
  }

  // At the start of a line, or after a statement on it, as the client reads
  // a backslash command.
  bool AtCommandStart() const
  {
    // Only blanks and tabs are skipped back; the start of the text, a line break or a ";" must
    // come before. Example: the backslash of "SELECT 1; \d t" starts a command.
    int32_t I = FTokenStart - 1;
    while (I >= 0 && (FText[I].unicode() == ' ' || FText[I].unicode() == '\t'))
      --I;
    return I < 0 || IsLineBreak(FText[I]) || FText[I].unicode() == ';';
  }

  // The command and its arguments run to the end of the line; it is kept like
  // a line comment, whose value is its whole text, the backslash included.
  void MetaCommand()
  {
    // No mark of the break before it: written on a line of its own, it must
    // read back the same as where it followed a statement.
    ClearLineBreak();
    int32_t LEnd = FPos;
    while (LEnd < FLength && !IsLineBreak(FText[LEnd]))
      ++LEnd;
    // The line break that ends the command is part of its value, and CR LF counts as one break.
    if (LEnd < FLength)
      LEnd += FText[LEnd].unicode() == 13 && LEnd + 1 < FLength && FText[LEnd + 1].unicode() == 10 ? 2 : 1;
    FPos = LEnd;
    AddSlice(TSQLTokenType::ttSingleLineComment, FTokenStart, LEnd);
    QChar LNext;
    // A further line break right after it is kept as a ttLineBreak token; the break that is
    // consumed with the command is never seen by Advance.
    if (Peek(LNext) && IsLineBreak(LNext))
      AddLineBreak(FPos);
    ClearLineBreak();
  }

  // The list is sorted longest first, so the first match is the longest; the token's value is the
  // dialect's own operator string.
  bool StartKnownOperator(QChar C)
  {
    const QStringView LRest(FText + FTokenStart, FLength - FTokenStart);
    for (const QString& LOperator : R.Operators)
      if (LOperator[0] == C && LRest.startsWith(LOperator))
      {
        FPos = FTokenStart + static_cast<int32_t>(LOperator.size());
        Add(TSQLTokenType::ttOtherOperator, LOperator, FTokenStart, FPos);
        return true;
      }
    return false;
  }

  // An operator is the longest run of operator characters, cut before a
  // comment; it ends in + or - only when it holds one of ~!@#%^&|`? as well.
  bool StartOperatorRun()
  {
    int32_t LEnd = FTokenStart;
    bool LSpecial = false;
    while (LEnd < FLength && IsPostgresOperatorChar(FText[LEnd]))
    {
      const char16_t U = FText[LEnd].unicode();
      if (LEnd + 1 < FLength &&
          ((U == '-' && FText[LEnd + 1].unicode() == '-') || (U == '/' && FText[LEnd + 1].unicode() == '*')))
        break;
      LSpecial = LSpecial || InLatin1Set(FText[LEnd], "~!@#%^&|`?");
      ++LEnd;
    }
    // Example: "+-" holds no special character, so it is cut back to "+" and, being one character,
    // is left to the common rules; "@-" is kept whole; "<=" stays one operator because it does not
    // end in + or -.
    if (!LSpecial)
      while (LEnd - FTokenStart > 1 && (FText[LEnd - 1].unicode() == '+' || FText[LEnd - 1].unicode() == '-'))
        --LEnd;
    if (LEnd - FTokenStart < 2)
      return false;
    // A run of exactly "||" is a concatenation, as it is in the common rules.
    const bool LDoublePipe =
        LEnd - FTokenStart == 2 && FText[FTokenStart].unicode() == '|' && FText[FTokenStart + 1].unicode() == '|';
    FPos = LEnd;
    AddSlice(LDoublePipe ? TSQLTokenType::ttDoublePipe : TSQLTokenType::ttOtherOperator, FTokenStart, LEnd);
    return true;
  }

  // $$ ... $$ or $tag$ ... $tag$: the body is kept as it stands.
  bool StartDollarQuote()
  {
    // The tag after "$" must start with a letter, "_" or a non-ASCII unit, so "$1" is no quote and
    // goes on to tzDollar; "$$" has an empty tag.
    int32_t LTagEnd = FPos;
    if (LTagEnd < FLength && FText[LTagEnd].unicode() != '$')
    {
      if (!IsPostgresTagStart(FText[LTagEnd]))
        return false;
      while (LTagEnd < FLength && IsPostgresTagChar(FText[LTagEnd]))
        ++LTagEnd;
    }
    if (LTagEnd >= FLength || FText[LTagEnd].unicode() != '$')
      return false;
    const QStringView LDelimiter(FText + FTokenStart, LTagEnd + 1 - FTokenStart);
    const QStringView LAll(FText, FLength);
    // The search for the closing delimiter starts after the opening one; when there is none, the
    // quote runs to the end of the text and the list is flagged. The value keeps both delimiters.
    const qsizetype LClose = LAll.indexOf(LDelimiter, LTagEnd + 1);
    int32_t LEnd = FLength;
    if (LClose < 0)
      FList.SetHasUnfinishedToken(true);
    else
      LEnd = static_cast<int32_t>(LClose + LDelimiter.size());
    NoteLineBreaks(FTokenStart, LEnd);
    FPos = LEnd;
    AddSlice(TSQLTokenType::ttString, FTokenStart, LEnd);
    return true;
  }

  void BraceComment()
  {
    MarkCommentStart(FTokenStart);
    // The value leaves out both braces; an unclosed comment runs to the end of the text and flags
    // the list.
    const qsizetype LClose = QStringView(FText, FLength).indexOf(QChar(u'}'), FPos);
    const int32_t LValueEnd = LClose < 0 ? FLength : static_cast<int32_t>(LClose);
    const int32_t LEnd = LClose < 0 ? FLength : LValueEnd + 1;
    if (LClose < 0)
      FList.SetHasUnfinishedToken(true);
    NoteLineBreaks(FPos, LEnd);
    Add(TSQLTokenType::ttMultiLineComment, Slice(FPos, LValueEnd), FTokenStart, LEnd);
    FPos = LEnd;
  }

  // q'<x>...<x>' with the bracket pairs (), [], {}, <> closing each other.
  bool QuoteOperatorString()
  {
    // Called after the word "q" or "nq" has ended at a quote, so Peek sees the delimiter; a blank
    // delimiter is refused, and then the word and quote are read by the other rules.
    QChar LOpen;
    if (!Peek(LOpen) || IsWhitespace(LOpen))
      return false;
    char16_t LClose = LOpen.unicode();
    switch (LClose)
    {
    case '(': LClose = ')'; break;
    case '[': LClose = ']'; break;
    case '{': LClose = '}'; break;
    case '<': LClose = '>'; break;
    default: break;
    }
    int32_t LEnd = -1;
    // The close is the mirror bracket or the same character, and it must be followed by a quote.
    // Example: "q'[it's]'" ends at "]'", and its inner quote does not close it.
    for (int32_t I = FPos + 1; I + 1 < FLength; ++I)
      if (FText[I].unicode() == LClose && FText[I + 1].unicode() == '\'')
      {
        LEnd = I + 2;
        break;
      }
    QString LValue;
    if (LEnd < 0)
    {
      FList.SetHasUnfinishedToken(true);
      LEnd = FLength;
      // An unclosed string is closed in its value with the delimiter and a quote.
      LValue = Slice(FTokenStart, LEnd) + QChar(LClose) + QLatin1Char('\'');
    }
    else
      LValue = Slice(FTokenStart, LEnd);
    NoteLineBreaks(FPos, LEnd);
    FPos = LEnd;
    Add(TSQLTokenType::ttNationalString, LValue, FTokenStart, LEnd);
    FState = TSQLTokenizationType::tzNone;
    return true;
  }

  // One letter from the dialect's prefixes, in either case, or, where charset introducers exist,
  // any word of two or more units that starts with "_", such as _utf8.
  bool IsStringPrefix(QStringView AWord) const
  {
    if (AWord.size() == 1)
      return InLatin1Set(UpperAscii(AWord[0]), R.StringPrefixes);
    return R.CharsetIntroducers && AWord.size() > 1 && AWord[0].unicode() == '_';
  }

  // A word ends at c; a prefix directly before a quote belongs to the string.
  void EndWord(QChar C)
  {
    using enum TSQLTokenizationType;
    // A word clears both line-break flags.
    ClearLineBreak();
    if (FState == tzOtherNode)
    {
      // The word ends before C, which sits at FPos - 1.
      const QStringView LWord(FText + FTokenStart, FPos - 1 - FTokenStart);
      const char16_t U = C.unicode();
      if (U == '\'' && R.QuoteOperator &&
          (LWord.compare(u"q", Qt::CaseInsensitive) == 0 || LWord.compare(u"nq", Qt::CaseInsensitive) == 0) &&
          QuoteOperatorString())
        return;
      if (U == '\'' && IsStringPrefix(LWord))
      {
        // The token keeps its start at the prefix, so "N'abc'" is one ttNationalString with the
        // prefix in its value.
        FState = tzString;
        FPrefixed = true;
        FEscapes = R.BackslashEscapes || (LWord.size() == 1 && InLatin1Set(UpperAscii(LWord[0]), R.EscapePrefixes));
        return;
      }
      // For U& both the "&" and the quote are consumed here; these strings take no backslash
      // escapes.
      if (U == '&' && R.UnicodePrefix && LWord.compare(u"u", Qt::CaseInsensitive) == 0 && (PeekIs('\'') || PeekIs('"')))
      {
        FState = FText[FPos].unicode() == '\'' ? tzString : tzQuotedString;
        ++FPos;
        FPrefixed = true;
        FEscapes = false;
        return;
      }
    }
    Restart(C);
  }

  // Ends the current token just before C and starts a new one with C.
  void Restart(QChar C)
  {
    CompleteToken(FPos - 1);
    StartNewToken(C);
  }

  void CompleteToken(int32_t AEnd)
  {
    using enum TSQLTokenizationType;
    using enum TSQLTokenType;
    TSQLTokenType LType = ttNone;
    const char* LClosing = nullptr;
    switch (FState)
    {
    case tzNone:
      throw ESQLFormatterError(QStringLiteral("Cannot complete Token, as there is no current Tokenization Type"));
    case tzWhitespace: LType = ttWhitespace; break;
    case tzOtherNode: LType = ttOtherNode; break;
    case tzPseudoName: LType = ttPseudoName; break;
    case tzSingleLineComment: LType = ttSingleLineComment; break;
    case tzBlockComment: LType = ttMultiLineComment; break;
    case tzString:
      LType = FPrefixed ? ttNationalString : ttString;
      LClosing = "'";
      break;
    case tzQuotedString:
      LType = ttQuotedString;
      LClosing = "\"";
      break;
    case tzBackquotedName:
      LType = ttQuotedString;
      LClosing = "`";
      break;
    case tzBracketQuotedName: LType = ttBracketQuotedName; break;
    case tzNumber:
    case tzDecimalValue:
    case tzExponent:
    case tzZero: LType = ttNumber; break;
    case tzBinaryValue: LType = ttBinaryValue; break;
    case tzMonetaryValue:
    case tzDollar: LType = ttMonetaryValue; break;
    case tzHyphen:
    case tzSlash:
    case tzLessThan:
    case tzPipe:
    case tzCompoundableOperator: LType = ttOtherOperator; break;
    // A lone "!" is a word; "$" alone is a monetary value.
    case tzExclamation: LType = ttOtherNode; break;
    case tzPeriod: LType = ttPeriod; break;
    }
    // Only a string cut off by the end of the text gets here; it is closed.
    if (LClosing)
      Add(LType, Slice(FValueStart, AEnd) + QLatin1String(LClosing), FTokenStart, AEnd);
    else
      Add(LType, Slice(FValueStart, AEnd), FTokenStart, AEnd);
    FState = tzNone;
  }

  // FPos has already passed the current character, so the token takes it in.
  void Finish(TSQLTokenType AType)
  {
    AddSlice(AType, FTokenStart, FPos);
    FState = TSQLTokenizationType::tzNone;
  }

  void Act(QChar C)
  {
    using enum TSQLTokenizationType;
    using enum TSQLTokenType;
    const char16_t U = C.unicode();
    switch (FState)
    {
    // After a line break the white space is dropped and makes no token; otherwise it becomes
    // ttWhitespace.
    case tzWhitespace:
      if (IsWhitespace(C))
        return;
      if (FLineBreak)
        FState = tzNone; // dropped: a line break is marked where it matters
      else
        CompleteToken(FPos - 1);
      StartNewToken(C);
      return;

    case tzOtherNode:
    case tzPseudoName:
      if (IsWordTerminator(C))
        EndWord(C);
      return;

    // CR LF is taken as one break, and the value runs from after the comment opener up to and
    // including the break.
    case tzSingleLineComment:
      if (IsLineBreak(C))
      {
        if (U == 13 && PeekIs(10))
          ++FPos;
        Add(ttSingleLineComment, Slice(FValueStart, FPos), FTokenStart, FPos);
        FState = tzNone;
        QChar LNext;
        if (Peek(LNext) && IsLineBreak(LNext))
          AddLineBreak(FPos);
        ClearLineBreak();
      }
      return;

    case tzBlockComment:
      if (U == '*' && PeekIs('/'))
      {
        ++FPos;
        if (--FDepth < 1)
        {
          Add(ttMultiLineComment, Slice(FValueStart, FPos - 2), FTokenStart, FPos);
          FState = tzNone;
        }
      }
      else if (U == '/' && PeekIs('*') && R.NestedComments)
      {
        ++FPos;
        ++FDepth;
      }
      return;

    case tzString:
    case tzQuotedString:
    case tzBackquotedName:
    {
      const char16_t LQuote = FState == tzString ? u'\'' : FState == tzQuotedString ? u'"' : u'`';
      // A backslash escape skips the next unit, so "\'" does not close the string; a line break
      // skipped this way is noted because Advance never sees it. Backquoted names take no escapes.
      if (U == '\\' && FEscapes && FState != tzBackquotedName)
      {
        if (FPos < FLength && IsLineBreak(FText[FPos]))
          NoteLineBreak();
        if (FPos < FLength)
          ++FPos;
      }
      else if (U == LQuote)
      {
        // A doubled quote stands for one quote and keeps the string open; the value keeps both
        // quotes and the doubling.
        if (PeekIs(LQuote))
          ++FPos;
        else
          Finish(FState == tzString ? (FPrefixed ? ttNationalString : ttString) : ttQuotedString);
      }
      return;
    }

    case tzBracketQuotedName:
      // "]]" stands for one "]"; the value leaves out the brackets but keeps the doubling.
      if (U == ']')
      {
        if (PeekIs(']'))
          ++FPos;
        else
        {
          Add(ttBracketQuotedName, Slice(FValueStart, FPos - 1), FTokenStart, FPos);
          FState = tzNone;
        }
      }
      return;

    case tzNumber:
      // An "e" moves to the exponent even with no digit after it. A point followed by another
      // point, where ".." is an operator, ends the number, so "1..5" reads as number, operator,
      // number.
      if (U == 'e' || U == 'E')
        FState = tzExponent;
      else if (U == '.' && !(PeekIs('.') && HasOperator("..")))
        FState = tzDecimalValue;
      else if (!IsDigit(C))
        Restart(C);
      return;

    case tzDecimalValue:
      if (U == 'e' || U == 'E')
        FState = tzExponent;
      else if (!IsDigit(C))
        Restart(C);
      return;

    case tzExponent:
    {
      // The unit before C; a sign is taken only directly after the e, as in "1e-5".
      const char16_t LPrevious = FText[FPos - 2].unicode();
      if (!IsDigit(C) && !((U == '-' || U == '+') && (LPrevious == 'e' || LPrevious == 'E')))
        Restart(C);
      return;
    }

    case tzBinaryValue:
      if (!IsHexDigit(C))
        Restart(C);
      return;

    case tzMonetaryValue:
      if (U == '.' && !FHasPoint)
        FHasPoint = true;
      else if (!IsDigit(C))
        Restart(C);
      return;

    // The character after "$" is always taken in: a letter makes a pseudo name, read from then on
    // like a word, and anything else a monetary value, with a point noted so that no second point
    // is taken.
    case tzDollar:
      FState = IsAsciiLetter(C) ? tzPseudoName : tzMonetaryValue;
      FHasPoint = U == '.';
      return;

    case tzHyphen:
      if (U == '-')
      {
        QChar LNext;
        if (R.DashCommentNeedsBlank && Peek(LNext) && !IsWhitespace(LNext) && LNext.unicode() >= 0x20)
        {
          // "--1" is minus minus one here.
          CompleteToken(FPos - 1);
          StartNewToken(C);
          return;
        }
        MarkCommentStart(FTokenStart);
        FState = tzSingleLineComment;
        FValueStart = FPos;
      }
      else if (U == '=')
        Finish(ttOtherOperator);
      else if (IsNonZeroDigit(C))
        FState = tzNumber;
      else
        Restart(C);
      return;

    case tzSlash:
      if (U == '*')
      {
        MarkCommentStart(FTokenStart);
        FState = tzBlockComment;
        // FDepth is zero after the previous comment closed, so it becomes one here.
        ++FDepth;
        FValueStart = FPos;
      }
      else if (U == '=')
        Finish(ttOtherOperator);
      else
        Restart(C);
      return;

    case tzLessThan:
      if (U == '=' || U == '>')
        Finish(ttOtherOperator);
      else
        Restart(C);
      return;

    case tzExclamation:
      // "!=", "!<" and "!>"; a lone "!" ends as a word.
      if (U == '<' || U == '=' || U == '>')
        Finish(ttOtherOperator);
      else
        Restart(C);
      return;

    case tzPeriod:
      // ".5" is a decimal; a point followed by no digit is ttPeriod.
      if (IsDigit(C))
        FState = tzDecimalValue;
      else
        Restart(C);
      return;

    case tzPipe:
      if (U == '|')
        Finish(ttDoublePipe);
      else
        Restart(C);
      return;

    case tzZero:
      // "0x" starts a hex value, "0b" a binary literal only in dialects that have them and only
      // before a 0 or 1; otherwise "0b" ends the zero and starts the word "b".
      if (U == 'x' || U == 'X')
        FState = tzBinaryValue;
      else if (IsDigit(C))
        FState = tzNumber;
      else if (U == '.' && !(PeekIs('.') && HasOperator("..")))
        FState = tzDecimalValue;
      else if (U == 'b' && R.BinaryLiterals && (PeekIs('0') || PeekIs('1')))
      {
        while (PeekIs('0') || PeekIs('1'))
          ++FPos;
        Finish(ttBinaryValue);
      }
      else
        Restart(C);
      return;

    case tzCompoundableOperator:
      // "%=", "&=", "+=" and ">="; the character alone is an operator.
      if (U == '=')
        Finish(ttOtherOperator);
      else
        Restart(C);
      return;

    case tzNone: break;
    }
    // Act is only called while a token is open, so tzNone or an unlisted state is an internal
    // fault.
    throw ESQLFormatterError(QStringLiteral("In-progress node unrecognized!"));
  }

  // Points into the caller's text, which must outlive the scanner.
  const QChar* FText;
  const int32_t FLength;
  const TDialectRules& R;
  TSQLTokenList& FList;
  TSQLTokenStore* FStore;
  const TSQLTokenizer::TTokenHandler* FOnToken;

  // The index of the next unit to read.
  int32_t FPos = 0;
  TSQLTokenizationType FState = TSQLTokenizationType::tzNone;
  int32_t FTokenStart = 0;
  // The start of the token's value; it differs from FTokenStart for comments and bracket names.
  int32_t FValueStart = 0;
  // The count of open block comments.
  int32_t FDepth = 0;
  // A line break since the last word, comment start or comment end: it
  // drops the white space that follows.
  bool FLineBreak = false;
  // A line break since the last token other than white space.
  bool FBreakSinceToken = false;
  // The open string had a prefix, so it ends as ttNationalString.
  bool FPrefixed = false;
  // Whether a backslash escapes the next unit in the open string.
  bool FEscapes = false;
  // A monetary value has taken its one point.
  bool FHasPoint = false;
  // The slot count must stay a power of two for the mask in Slice.
  std::vector<QString> FShared = std::vector<QString>(4096);
  // Holds the last long slice, valid only until the next call to Slice.
  QString FLongSlice;
};

} // namespace

TSQLTokenizer::TSQLTokenizer(TDatabase ADatabase) : FDatabase(ADatabase) {}

TSQLTokenizer::~TSQLTokenizer() = default;

TSQLTokenList* TSQLTokenizer::Execute(const QString& ASQL)
{
  // The list holds pointers into the store, so it is dropped before the store is cleared.
  FSQLTokenList.reset();
  FTokens.Clear();
  auto LList = std::make_unique<TSQLTokenList>();
  LList->SetSource(ASQL);
  // A guess of one token for every three characters.
  LList->Reserve(static_cast<int32_t>(ASQL.size() / 3));
  TScanner LScanner(ASQL, FDatabase, *LList, &FTokens);
  LScanner.Run();
  FSQLTokenList = std::move(LList);
  FCurrentTokenID = 0;
  // The list belongs to the tokenizer and lives until the next Execute; the cursor starts on the
  // first token.
  return FSQLTokenList.get();
}

bool TSQLTokenizer::Scan(const QString& ASQL, const TTokenHandler& AOnToken) const
{
  // Since no store is given, this list only gathers the unfinished flag and never holds a token.
  TSQLTokenList LFlags;
  TScanner LScanner(ASQL, FDatabase, LFlags, nullptr, &AOnToken);
  LScanner.Run();
  // True when every string, comment and name was closed.
  return !LFlags.HasUnfinishedToken();
}

struct TSQLTokenStream::TImpl
{
  // Source, Flags and Handler are declared before Scanner and so are built first: the scanner
  // reads Source's characters and sends each token through Handler into Window.
  TImpl(const QString& ASQL, TDatabase ADatabase)
      : Source(ASQL), Handler([this](const TSQLToken& AToken) { Window.push_back(AToken); }),
        Scanner(Source, ADatabase, Flags, nullptr, &Handler)
  {
  }

  QString Source;
  TSQLTokenList Flags;
  std::deque<TSQLToken> Window; // its elements stay in place as it grows and shrinks
  int32_t Base = 0;             // the index of the window's first token
  // Turns false once the scanner has read the text to its end.
  bool More = true;
  TSQLTokenizer::TTokenHandler Handler;
  TScanner Scanner;
};

TSQLTokenStream::TSQLTokenStream(const QString& ASQL, TDatabase ADatabase) : F(std::make_unique<TImpl>(ASQL, ADatabase))
{
}

TSQLTokenStream::~TSQLTokenStream() = default;

// An index below Base has been released and throws. Otherwise 4096 more characters are scanned at
// a time until the window reaches the index or the text ends, and past the last token the result
// is nullptr. A returned pointer stays valid until that token is released.
const TSQLToken* TSQLTokenStream::At(int32_t AIndex)
{
  if (AIndex < F->Base)
    throw ESQLFormatterError(QStringLiteral("Token %1 was already released.").arg(AIndex));
  const size_t LOffset = static_cast<size_t>(AIndex - F->Base);
  while (LOffset >= F->Window.size() && F->More)
    F->More = F->Scanner.Advance(4096);
  return LOffset < F->Window.size() ? &F->Window[LOffset] : nullptr;
}

// Drops every token below AIndex; At then throws for them.
void TSQLTokenStream::Release(int32_t AIndex)
{
  while (F->Base < AIndex && !F->Window.empty())
  {
    F->Window.pop_front();
    ++F->Base;
  }
}

bool TSQLTokenStream::HasUnfinishedToken() const
{
  return F->Flags.HasUnfinishedToken();
}

const QString& TSQLTokenStream::Source() const
{
  return F->Source;
}

void TSQLTokenizer::Last()
{
  // -1 when there is no list, so Current then returns nullptr.
  FCurrentTokenID = FSQLTokenList ? FSQLTokenList->Count() - 1 : -1;
}

bool TSQLTokenizer::Eof() const
{
  return !FSQLTokenList || FCurrentTokenID >= FSQLTokenList->Count();
}

const TSQLToken* TSQLTokenizer::Current() const
{
  if (!FSQLTokenList || FCurrentTokenID < 0 || FCurrentTokenID >= FSQLTokenList->Count())
    return nullptr;
  return (*FSQLTokenList)[FCurrentTokenID];
}

TSQLTokenType TSQLTokenizer::TokenType() const
{
  const TSQLToken* LToken = Current();
  return LToken ? LToken->TokenType() : TSQLTokenType::ttNone;
}

void TSQLTokenizer::TokenStr(QString& AToken) const
{
  const TSQLToken* LToken = Current();
  AToken = LToken ? LToken->Value() : QString();
}

// Without case sensitivity only ASCII letters are folded and the lengths must match: "select"
// equals "SELECT", while "é" and "É" differ.
bool TSQLTokenizer::TokenIs(const QString& AValue, bool ACaseSensitive) const
{
  const TSQLToken* LToken = Current();
  if (!LToken)
    return false;
  const QString& LValue = LToken->Value();
  if (ACaseSensitive)
    return LValue == AValue;
  if (LValue.size() != AValue.size())
    return false;
  for (qsizetype I = 0; I < LValue.size(); ++I)
    if (UpperAscii(LValue[I]) != UpperAscii(AValue[I]))
      return false;
  return true;
}

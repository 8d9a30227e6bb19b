/*
 * Implements the helpers declared in the matching header: enum-to-name lookups, the reverse lookup
 * for dialects, range copies of token lists, option defaults, the token-to-node kind mapping and
 * an escaper for dumps. The name tables are indexed by each enum's integer value, so their order
 * must follow the enum declarations exactly. TSQLTokenList keeps only its out-of-range raise and
 * range copying here. Everything else in that class is inline in the header.
 */
#include "RaRuraru.SQL.Formatter.Types.h"

namespace
{

// Holds one name per TSQLTokenType member, 25 in all, in declaration order. TokenTypeName indexes
// it by the enum value, so a member added to the enum without its name here shifts every later
// name by one.
const char* const GTokenTypeNames[] = {
    "ttNone",        "ttOpenParens",     "ttCloseParens",       "ttLineBreak",
    "ttWhitespace",  "ttOtherNode",      "ttSingleLineComment", "ttMultiLineComment",
    "ttString",      "ttNationalString", "ttBracketQuotedName", "ttQuotedString",
    "ttComma",       "ttPeriod",         "ttSemicolon",         "ttColon",
    "ttAsterisk",    "ttEqualsSign",     "ttMonetaryValue",     "ttNumber",
    "ttBinaryValue", "ttOtherOperator",  "ttPseudoName",        "ttCircumflex",
    "ttDoublePipe",
};

// Holds one name per TNodeType member, 110 entries matching NodeTypeCount, in the enum's order.
// This includes the order ntMultiLineComment, ntSingleLineComment, ntCommitTransaction, which is
// not alphabetical.
const char* const GNodeTypeNames[] = {
    "ntNone",
    "ntAlphaOperator",
    "ntAndOperator",
    "ntAsterisk",
    "ntBatchSeparator",
    "ntBeginEndBlock",
    "ntBeginTransaction",
    "ntBetweenCondition",
    "ntBetweenLowerBound",
    "ntBetweenUpperBound",
    "ntBinaryValue",
    "ntBooleanExpression",
    "ntBracketQuotedName",
    "ntCaseElse",
    "ntCaseInput",
    "ntCaseStatement",
    "ntCaseThen",
    "ntCaseWhen",
    "ntCatchBlock",
    "ntCheck",
    "ntCircumflex",
    "ntComma",
    "ntMultiLineComment",
    "ntSingleLineComment",
    "ntCommitTransaction",
    "ntCompoundKeyword",
    "ntContainerClose",
    "ntContainerContentBody",
    "ntContainerMultiStatementBody",
    "ntContainerOpen",
    "ntContainerSingleStatementBody",
    "ntCTEAlias",
    "ntCTEAsBlock",
    "ntCTEWithClause",
    "ntCursorDeclaration",
    "ntCursorForBlock",
    "ntCursorForOptions",
    "ntDataTypeKeyword",
    "ntDDLAlterTableOrViewBlock",
    "ntDDLAsBlock",
    "ntDDLCreateTableOrViewBlock",
    "ntDDLDeclareBlock",
    "ntDDLDetailParens",
    "ntDDLForSelectBlock",
    "ntDDLOtherBlock",
    "ntDDLParens",
    "ntDDLPermissionWith",
    "ntDDLProceduralBlock",
    "ntDDLReturns",
    "ntDDLSequenceBlock",
    "ntDDLWithClause",
    "ntDeleteKeyword",
    "ntDoubleLineBreak",
    "ntElseClause",
    "ntEqualsSign",
    "ntExceptionKeyword",
    "ntExecuteBlockAsKeyword",
    "ntExecuteBlockKeyword",
    "ntExpressionParens",
    "ntFunctionKeyword",
    "ntFunctionParens",
    "ntIfStatement",
    "ntIntoKeyword",
    "ntInParens",
    "ntJoinOnSection",
    "ntLabel",
    "ntLineBreak",
    "ntMergeAction",
    "ntMergeClause",
    "ntMergeCondition",
    "ntMergeTarget",
    "ntMergeThen",
    "ntMergeUsing",
    "ntMergeWhen",
    "ntMonetaryValue",
    "ntNationalString",
    "ntNumberValue",
    "ntOnExternalKeyword",
    "ntOrOperator",
    "ntOtherNode",
    "ntOtherKeyword",
    "ntOtherOperator",
    "ntPeriod",
    "ntPermissionsBlock",
    "ntPermissionsDetail",
    "ntPermissionsRecipient",
    "ntPermissionsTarget",
    "ntPseudoName",
    "ntQuotedString",
    "ntRollbackTransaction",
    "ntSaveTransaction",
    "ntScopeResolutionOperator",
    "ntSelectionTarget",
    "ntSelectionTargetParens",
    "ntSelectKeyword",
    "ntSemicolon",
    "ntSetKeyword",
    "ntSetOperatorClause",
    "ntSetTermKeyword",
    "ntSQLClause",
    "ntSQLRoot",
    "ntSQLStatement",
    "ntString",
    "ntThenKeyword",
    "ntTriggerActive",
    "ntTriggerCondition",
    "ntTryBlock",
    "ntUpdateKeyword",
    "ntWhileLoop",
    "ntWhitespace",
};

// Holds 11 names matching DatabaseCount and the TDatabase order. DatabaseFromName reads the same
// table, so these strings are also the accepted input names.
const char* const GDatabaseNames[] = {
    "dbFirebird",   "dbInformix", "dbInterbase", "dbMariaDB", "dbMySQL",    "dbOracle",
    "dbPostgreSQL", "dbSQLite",   "dbStandard",  "dbSybase",  "dbTransact",
};

// N is taken from the array type, so a value past the end of the table (such as a cast from a
// stray integer) yields an empty string instead of a read beyond it.
template <size_t N> QString NameOf(const char* const (&ANames)[N], size_t AIndex)
{
  return AIndex < N ? QString::fromLatin1(ANames[AIndex]) : QString();
}

} // namespace

QString TokenTypeName(TSQLTokenType AType)
{
  return NameOf(GTokenTypeNames, static_cast<size_t>(AType));
}
QString NodeTypeName(TNodeType AType)
{
  return NameOf(GNodeTypeNames, static_cast<size_t>(AType));
}
QString DatabaseName(TDatabase ADatabase)
{
  return NameOf(GDatabaseNames, static_cast<size_t>(ADatabase));
}

bool DatabaseFromName(const QString& AName, TDatabase& ADatabase)
{
  // This is a linear search over the 11 names. The first match wins, and its position is the enum
  // value returned.
  for (size_t LIndex = 0; LIndex < std::size(GDatabaseNames); ++LIndex)
  {
    const QString LName = QString::fromLatin1(GDatabaseNames[LIndex]);
    // It accepts either the full member name or the name without its first two characters,
    // ignoring case. For example, "postgresql" equals "dbPostgreSQL".mid(2) = "PostgreSQL", giving
    // index 6, which is dbPostgreSQL.
    if (AName.compare(LName, Qt::CaseInsensitive) == 0 || AName.compare(LName.mid(2), Qt::CaseInsensitive) == 0)
    {
      ADatabase = static_cast<TDatabase>(LIndex);
      return true;
    }
  }
  // ADatabase is left as the caller passed it when nothing matches.
  return false;
}

void TSQLTokenList::RaiseOutOfRange()
{
  throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

// Copies the token pointers, not the tokens, and shares the source text. Each index goes through
// operator[], so a range that reaches outside the list raises EArgumentOutOfRangeException. An
// ACount of zero or less gives an empty list.
std::unique_ptr<TSQLTokenList> TSQLTokenList::GetRange(int32_t AIndex, int32_t ACount) const
{
  auto LResult = std::make_unique<TSQLTokenList>();
  LResult->FSource = FSource;
  for (int32_t LIndex = AIndex; LIndex < AIndex + ACount; ++LIndex)
    LResult->Add((*this)[LIndex]);
  return LResult;
}

std::unique_ptr<TSQLTokenList> TSQLTokenList::GetRangeByIndex(int32_t AFromIndex, int32_t AToIndex) const
{
  // Both ends are inclusive. For example, from 2 to 4 becomes GetRange(2, 3), and an AToIndex one
  // below AFromIndex gives a count of 0 and an empty list.
  return GetRange(AFromIndex, AToIndex - AFromIndex + 1);
}

// Assigning a default record sets all eight pointers back to null. The lists they pointed at are
// not deleted.
void TDBObjectList::Initialize()
{
  *this = TDBObjectList();
}

// Only the indent string needs the constructor, and it is set to one tab. Every other option takes
// its default from the member initializers in the header.
TSQLFormatterOptions::TSQLFormatterOptions() : FIndentString(QStringLiteral("\t")) {}

TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType)
{
  using enum TSQLTokenType;
  // Maps only the kinds that become a leaf node directly. Parens, line breaks, semicolon, colon,
  // circumflex, double pipe, ttNone and ttOtherNode all fall to the default and raise, so the
  // parser must build nodes for those itself.
  switch (ATokenType)
  {
  case ttWhitespace: return TNodeType::ntWhitespace;
  case ttSingleLineComment: return TNodeType::ntSingleLineComment;
  case ttMultiLineComment: return TNodeType::ntMultiLineComment;
  case ttString: return TNodeType::ntString;
  case ttNationalString: return TNodeType::ntNationalString;
  case ttBracketQuotedName: return TNodeType::ntBracketQuotedName;
  case ttQuotedString: return TNodeType::ntQuotedString;
  case ttComma: return TNodeType::ntComma;
  case ttPeriod: return TNodeType::ntPeriod;
  case ttAsterisk: return TNodeType::ntAsterisk;
  case ttEqualsSign: return TNodeType::ntEqualsSign;
  case ttMonetaryValue: return TNodeType::ntMonetaryValue;
  // The node kind adds a Value suffix here, unlike the neighbouring cases.
  case ttNumber: return TNodeType::ntNumberValue;
  case ttBinaryValue: return TNodeType::ntBinaryValue;
  case ttOtherOperator: return TNodeType::ntOtherOperator;
  case ttPseudoName: return TNodeType::ntPseudoName;
  default: throw ESQLFormatterError(QStringLiteral("Mapping not found for provided Token Type"));
  }
}

QString EscapedForDump(const QString& AValue)
{
  QString LResult;
  // The escaped text is never shorter than the input, so reserving the input's size is a lower
  // bound that saves early regrowth.
  LResult.reserve(AValue.size());
  for (QChar C : AValue)
    switch (C.unicode())
    {
    // The backslash is doubled so that escapes stay distinct. A backslash followed by the letter n
    // dumps as three characters, while a real line feed dumps as two.
    case '\\': LResult += QLatin1String("\\\\"); break;
    case '\r': LResult += QLatin1String("\\r"); break;
    case '\n': LResult += QLatin1String("\\n"); break;
    case '\t': LResult += QLatin1String("\\t"); break;
    default: LResult += C; break;
    }
  return LResult;
}

#pragma once

#include "Exception.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The SQL dialects. The order is stored: the keyword table keeps each
// keyword's dialects as a set in which bit n stands for the member n.
enum class TDatabase : uint8_t
{
  // This is member 0, so it is bit 0 of a keyword's dialect set; dbTransact is member 10 and bit
  // 10.
  dbFirebird,
  dbInformix,
  dbInterbase,
  dbMariaDB,
  dbMySQL,
  dbOracle,
  dbPostgreSQL,
  dbSQLite,
  dbStandard,
  dbSybase,
  dbTransact
};
// This must equal the number of TDatabase members, 11 now, and is kept by hand. Adding a dialect
// means raising it and adding the name to the source's name table at the same position.
constexpr int DatabaseCount = 11;

// These are the kinds the tokenizer emits. TokenTypeName reads a table in this exact order, so a
// new member must be added to that table at the same place.
enum class TSQLTokenType : uint8_t
{
  ttNone,
  ttOpenParens,
  ttCloseParens,
  ttLineBreak,
  ttWhitespace,
  ttOtherNode,
  ttSingleLineComment,
  ttMultiLineComment,
  ttString,
  ttNationalString,
  ttBracketQuotedName,
  ttQuotedString,
  ttComma,
  ttPeriod,
  ttSemicolon,
  ttColon,
  ttAsterisk,
  ttEqualsSign,
  ttMonetaryValue,
  ttNumber,
  ttBinaryValue,
  ttOtherOperator,
  ttPseudoName,
  ttCircumflex,
  ttDoublePipe
};

// Gives how a keyword behaves: as an operator, a function name, a data type or any other keyword.
enum class TKeywordType : uint8_t
{
  ktOperatorKeyword,
  ktFunctionKeyword,
  ktDataTypeKeyword,
  ktOtherKeyword
};

// These are the kinds of parse-tree node. The source's name table follows this order, so a new
// kind needs its name at the same position and NodeTypeCount raised.
enum class TNodeType : uint8_t
{
  ntNone,
  ntAlphaOperator,
  ntAndOperator,
  ntAsterisk,
  ntBatchSeparator,
  ntBeginEndBlock,
  ntBeginTransaction,
  ntBetweenCondition,
  ntBetweenLowerBound,
  ntBetweenUpperBound,
  ntBinaryValue,
  ntBooleanExpression,
  ntBracketQuotedName,
  ntCaseElse,
  ntCaseInput,
  ntCaseStatement,
  ntCaseThen,
  ntCaseWhen,
  ntCatchBlock,
  ntCheck,
  ntCircumflex,
  ntComma,
  ntMultiLineComment,
  ntSingleLineComment,
  ntCommitTransaction,
  ntCompoundKeyword,
  ntContainerClose,
  ntContainerContentBody,
  ntContainerMultiStatementBody,
  ntContainerOpen,
  ntContainerSingleStatementBody,
  ntCTEAlias,
  ntCTEAsBlock,
  ntCTEWithClause,
  ntCursorDeclaration,
  ntCursorForBlock,
  ntCursorForOptions,
  ntDataTypeKeyword,
  ntDDLAlterTableOrViewBlock,
  ntDDLAsBlock,
  ntDDLCreateTableOrViewBlock,
  ntDDLDeclareBlock,
  ntDDLDetailParens,
  ntDDLForSelectBlock,
  ntDDLOtherBlock,
  ntDDLParens,
  ntDDLPermissionWith,
  ntDDLProceduralBlock,
  ntDDLReturns,
  ntDDLSequenceBlock,
  ntDDLWithClause,
  ntDeleteKeyword,
  ntDoubleLineBreak,
  ntElseClause,
  ntEqualsSign,
  ntExceptionKeyword,
  ntExecuteBlockAsKeyword,
  ntExecuteBlockKeyword,
  ntExpressionParens,
  ntFunctionKeyword,
  ntFunctionParens,
  ntIfStatement,
  ntIntoKeyword,
  ntInParens,
  ntJoinOnSection,
  ntLabel,
  ntLineBreak,
  ntMergeAction,
  ntMergeClause,
  ntMergeCondition,
  ntMergeTarget,
  ntMergeThen,
  ntMergeUsing,
  ntMergeWhen,
  ntMonetaryValue,
  ntNationalString,
  ntNumberValue,
  ntOnExternalKeyword,
  ntOrOperator,
  ntOtherNode,
  ntOtherKeyword,
  ntOtherOperator,
  ntPeriod,
  ntPermissionsBlock,
  ntPermissionsDetail,
  ntPermissionsRecipient,
  ntPermissionsTarget,
  ntPseudoName,
  ntQuotedString,
  ntRollbackTransaction,
  ntSaveTransaction,
  ntScopeResolutionOperator,
  ntSelectionTarget,
  ntSelectionTargetParens,
  ntSelectKeyword,
  ntSemicolon,
  ntSetKeyword,
  ntSetOperatorClause,
  ntSetTermKeyword,
  ntSQLClause,
  ntSQLRoot,
  ntSQLStatement,
  ntString,
  ntThenKeyword,
  ntTriggerActive,
  ntTriggerCondition,
  ntTryBlock,
  ntUpdateKeyword,
  ntWhileLoop,
  ntWhitespace
};
// This must equal the member count of TNodeType with ntNone included, which is 110. It is kept by
// hand.
constexpr int NodeTypeCount = 110;

// Member names, for dumps and logs ("ttString", "ntSQLRoot", "dbMySQL").
QString TokenTypeName(TSQLTokenType AType);
QString NodeTypeName(TNodeType AType);
QString DatabaseName(TDatabase ADatabase);
// The dialect of a name such as "PostgreSQL" or "dbPostgreSQL", ignoring case;
// false when there is none.
bool DatabaseFromName(const QString& AName, TDatabase& ADatabase);

// Internal faults of the formatter stages; faults in the user's SQL never raise.
class ESQLFormatterError : public Exception
{
public:
  using Exception::Exception;
};

// Represents one lexical unit: its kind, its text and where it came from. The kind and text can be
// rewritten later, but the source position is fixed when the token is constructed.
class TSQLToken
{
public:
  // Used for tokens made by hand. The position keeps its defaults, start -1 and length 0.
  TSQLToken(TSQLTokenType ATokenType, const QString& AValue) : FTokenType(ATokenType), FValue(AValue) {}
  TSQLToken(TSQLTokenType ATokenType, const QString& AValue, int32_t ASourceStart, int32_t ASourceLength)
      : FTokenType(ATokenType), FValue(AValue), FSourceStart(ASourceStart), FSourceLength(ASourceLength)
  {
  }

  TSQLTokenType TokenType() const { return FTokenType; }
  void SetTokenType(TSQLTokenType AValue) { FTokenType = AValue; }
  // The source span covers the delimiters, so it can be longer than Value. SetValue changes only
  // the text, never the span.
  const QString& Value() const { return FValue; }
  void SetValue(const QString& AValue) { FValue = AValue; }

  // Where the token stands in the tokenized text, its delimiters included
  // (a line-break mark has length 0; -1 when the token was made by hand).
  int32_t SourceStart() const { return FSourceStart; }
  int32_t SourceLength() const { return FSourceLength; }

private:
  TSQLTokenType FTokenType;
  QString FValue;
  int32_t FSourceStart = -1;
  int32_t FSourceLength = 0;
};

// An ordered list of token references; it never owns the tokens.
class TSQLTokenList
{
public:
  using TItems = std::vector<TSQLToken*>;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Inline: the parser asks for a token several times per token.
  TSQLToken* operator[](int32_t AIndex) const
  {
    // Every access is checked. A negative or too-large index raises through RaiseOutOfRange
    // instead of reading outside the vector.
    if (AIndex < 0 || AIndex >= Count())
      RaiseOutOfRange();
    return FItems[static_cast<size_t>(AIndex)];
  }
  // Behaves the same as operator[], range check included.
  TSQLToken* Items(int32_t AIndex) const { return (*this)[AIndex]; }
  // Stores the pointer as given, with no ownership. The token must outlive this list and every
  // range copied from it.
  void Add(TSQLToken* AToken) { FItems.push_back(AToken); }
  void Reserve(int32_t ACount) { FItems.reserve(static_cast<size_t>(ACount)); }
  // Iterating bypasses the index check and yields the raw pointers in order.
  TItems::const_iterator begin() const { return FItems.begin(); }
  TItems::const_iterator end() const { return FItems.end(); }

  // The tokenizer sets this when the text ends inside a comment, string or quoted name. The last
  // token then still holds the text up to the end.
  bool HasUnfinishedToken() const { return FHasUnfinishedToken; }
  void SetHasUnfinishedToken(bool AValue) { FHasUnfinishedToken = AValue; }

  // The text the tokens were read from (shared, not copied).
  const QString& Source() const { return FSource; }
  // QString is implicitly shared, so keeping a large script here costs no copy of its characters
  // until one side modifies it.
  void SetSource(const QString& ASource) { FSource = ASource; }

  // New lists owned by the caller, referring to the same tokens.
  std::unique_ptr<TSQLTokenList> GetRange(int32_t AIndex, int32_t ACount) const;
  std::unique_ptr<TSQLTokenList> GetRangeByIndex(int32_t AFromIndex, int32_t AToIndex) const;

private:
  // This always throws, so operator[] can stay inline and small with no return path after the
  // call.
  [[noreturn]] static void RaiseOutOfRange();

  // Holds borrowed pointers into a token store. Copies and ranges of the list point at the same
  // tokens.
  TItems FItems;
  bool FHasUnfinishedToken = false;
  QString FSource;
};

// Names of database objects by kind; the record does not own the lists.
struct TDBObjectList
{
  // Each pointer is null until a caller sets it, and Initialize returns all eight to null.
  QStringList* ColumnList = nullptr;
  QStringList* DomainList = nullptr;
  QStringList* FunctionList = nullptr;
  QStringList* PackageList = nullptr;
  QStringList* ProcedureList = nullptr;
  QStringList* SystemTableList = nullptr;
  QStringList* TableList = nullptr;
  QStringList* ViewList = nullptr;

  void Initialize();
};

// Controls how the formatter writes a word of a given kind. caNoChange keeps the word as written.
enum class TCapitalization : uint8_t
{
  caUpperCase,
  caLowerCase,
  caSentenceCase,
  caNoChange
};

// What the parser and the formatter read; one object per formatting call.
class TSQLFormatterOptions
{
public:
  TSQLFormatterOptions();

  bool AlignKeywordsRightInStatements() const { return FAlignKeywordsRightInStatements; }
  void SetAlignKeywordsRightInStatements(bool AValue) { FAlignKeywordsRightInStatements = AValue; }
  bool BreakJoinOnSections() const { return FBreakJoinOnSections; }
  void SetBreakJoinOnSections(bool AValue) { FBreakJoinOnSections = AValue; }
  bool ExpandBetweenConditions() const { return FExpandBetweenConditions; }
  void SetExpandBetweenConditions(bool AValue) { FExpandBetweenConditions = AValue; }
  bool ExpandBooleanExpressions() const { return FExpandBooleanExpressions; }
  void SetExpandBooleanExpressions(bool AValue) { FExpandBooleanExpressions = AValue; }
  bool ExpandCaseStatements() const { return FExpandCaseStatements; }
  void SetExpandCaseStatements(bool AValue) { FExpandCaseStatements = AValue; }
  bool ExpandCommaLists() const { return FExpandCommaLists; }
  void SetExpandCommaLists(bool AValue) { FExpandCommaLists = AValue; }
  bool ExpandGroupByClause() const { return FExpandGroupByClause; }
  void SetExpandGroupByClause(bool AValue) { FExpandGroupByClause = AValue; }
  bool ExpandInLists() const { return FExpandInLists; }
  void SetExpandInLists(bool AValue) { FExpandInLists = AValue; }
  bool ExpandInsertStatements() const { return FExpandInsertStatements; }
  void SetExpandInsertStatements(bool AValue) { FExpandInsertStatements = AValue; }
  bool ExpandJoinOnBooleanExpressions() const { return FExpandJoinOnBooleanExpressions; }
  void SetExpandJoinOnBooleanExpressions(bool AValue) { FExpandJoinOnBooleanExpressions = AValue; }
  bool ExpandOrderByClause() const { return FExpandOrderByClause; }
  void SetExpandOrderByClause(bool AValue) { FExpandOrderByClause = AValue; }
  // The text written for one indent level, which the constructor sets to a tab.
  const QString& IndentString() const { return FIndentString; }
  void SetIndentString(const QString& AValue) { FIndentString = AValue; }
  // Defaults to 999.
  int32_t MaxLineWidth() const { return FMaxLineWidth; }
  void SetMaxLineWidth(int32_t AValue) { FMaxLineWidth = AValue; }
  // Defaults to 1 for a new clause, while NewStatementLineBreaks below defaults to 2.
  int32_t NewClauseLineBreaks() const { return FNewClauseLineBreaks; }
  void SetNewClauseLineBreaks(int32_t AValue) { FNewClauseLineBreaks = AValue; }
  int32_t NewStatementLineBreaks() const { return FNewStatementLineBreaks; }
  void SetNewStatementLineBreaks(int32_t AValue) { FNewStatementLineBreaks = AValue; }
  bool RightPadColumnNames() const { return FRightPadColumnNames; }
  void SetRightPadColumnNames(bool AValue) { FRightPadColumnNames = AValue; }
  bool SpaceAfterExpandedComma() const { return FSpaceAfterExpandedComma; }
  void SetSpaceAfterExpandedComma(bool AValue) { FSpaceAfterExpandedComma = AValue; }
  int32_t SpacesPerTab() const { return FSpacesPerTab; }
  void SetSpacesPerTab(int32_t AValue) { FSpacesPerTab = AValue; }
  bool TrailingCommas() const { return FTrailingCommas; }
  void SetTrailingCommas(bool AValue) { FTrailingCommas = AValue; }

  // Read directly by the formatter.
  TCapitalization CaseColumn = TCapitalization::caUpperCase;
  // Like CaseColumn above, each kind defaults to upper case. Only CaseLabel defaults to lower
  // case.
  TCapitalization CaseDomain = TCapitalization::caUpperCase;
  TCapitalization CaseFunction = TCapitalization::caUpperCase;
  TCapitalization CaseKeyword = TCapitalization::caUpperCase;
  TCapitalization CaseLabel = TCapitalization::caLowerCase;
  TCapitalization CasePackage = TCapitalization::caUpperCase;
  TCapitalization CaseParameter = TCapitalization::caUpperCase;
  TCapitalization CaseProcedure = TCapitalization::caUpperCase;
  TCapitalization CaseSystemTable = TCapitalization::caUpperCase;
  TCapitalization CaseTable = TCapitalization::caUpperCase;
  TCapitalization CaseView = TCapitalization::caUpperCase;

private:
  // By default all expansions are on except GROUP BY and ORDER BY. JOIN ON sections are not
  // broken, and trailing commas and right-padded column names are on.
  bool FAlignKeywordsRightInStatements = true;
  bool FBreakJoinOnSections = false;
  bool FExpandBetweenConditions = true;
  bool FExpandBooleanExpressions = true;
  bool FExpandCaseStatements = true;
  bool FExpandCommaLists = true;
  bool FExpandGroupByClause = false;
  bool FExpandInLists = true;
  bool FExpandInsertStatements = true;
  bool FExpandJoinOnBooleanExpressions = true;
  bool FExpandOrderByClause = false;
  // Set to a tab by the constructor rather than by an initializer here.
  QString FIndentString;
  int32_t FMaxLineWidth = 999;
  int32_t FNewClauseLineBreaks = 1;
  int32_t FNewStatementLineBreaks = 2;
  bool FRightPadColumnNames = true;
  bool FSpaceAfterExpandedComma = false;
  int32_t FSpacesPerTab = 2;
  bool FTrailingCommas = true;
};

using TSQLFormatterLog = std::function<void(const QString& ALog)>;

// The node kind of a leaf made from a token; raises for a kind that the
// parser must handle itself.
TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType);

// A text for a one-line dump: backslash, CR, LF and tab written as \\, \r, \n, \t.
QString EscapedForDump(const QString& AValue);

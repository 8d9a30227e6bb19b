#pragma once

#include "RaRuraru.SQL.Formatter.Node.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>

// One output buffer with the layout state of the formatter. The buffer is a
// reserved QString, and the start of the last line is tracked, so asking for
// the current line's length never rescans the text.
class TSQLFormattingState
{
public:
  TSQLFormattingState(const QString& AIndentString, int32_t ASpacesPerTab, int32_t AMaxLineWidth,
                      int32_t AInitialIndentLevel);

  int32_t AdditionalSpaces = 0;
  int32_t BeginCount = 0;
  bool BreakExpected = false;
  int32_t CaseCount = 0;
  int32_t CaseSpaces = 0;
  int32_t ColumnMaxWidth = 0;
  int32_t ConsecutiveLineBreaks = 0;
  bool CreateTableOrViewBlock = false;
  bool ForStatement = false;
  bool ExpandCommaInto = false;
  int32_t IndentLevel = 0;
  bool InsideJoin = false;
  bool InsideTableOrViewBlock = false;
  QString LastKeyword;
  bool PadColumn = false;
  bool SelectStatement = false;
  bool StartOfBeginEndBlock = false;
  bool StatementBreakExpected = false;
  bool UnIndentInitialBreak = false;
  bool UpdateStatement = false;
  bool WordSeparatorExpected = false;

  int32_t IndentLength() const { return FIndentLength; }
  const QString& IndentString() const { return FIndentString; }
  int32_t MaxLineWidth() const { return FMaxLineWidth; }

  void AddOutputContent(const QString& AContent);
  void AddOutputLineBreak();
  void AddOutputSpace() { AddOutputContent(QStringLiteral(" ")); }
  void Indent(int32_t AIndentLevel);
  void IncreaseIndent() { ++IndentLevel; }
  void DecreaseIndent() { --IndentLevel; }
  void WhiteSpaceBreakToNextLine();
  // Ends a line that holds content and drops the indentation of an empty one.
  void StartUnindentedLine();
  void DecreaseOutputIndent();
  // Makes the end of the last content line the end of the output again
  // (dropping one line break after it); false when that is not possible.
  bool RetractToContentLine();
  int32_t CurrentLineLength() const;
  // Only blanks stand on the last line of the output.
  bool CurrentLineIsEmpty() const;
  void PartialAppend(const QString& AValue, bool ABreakExpected);
  void SetRecentKeyword(const QString& AName);
  QString GetRecentKeyword() const;
  void ResetKeywords();
  const QString& DumpOutput() const { return FOutput; }
  QString TakeOutput() { return std::move(FOutput); }
  void Reserve(qsizetype ASize) { FOutput.reserve(ASize); }
  // A line comment ends the output: whatever comes next starts a new line.
  void MarkLineComment() { FLineCommentOpen = true; }
  bool LineCommentOpen() const { return FLineCommentOpen; }

private:
  void Append(const QString& AText);

  QString FIndentString;
  int32_t FIndentLength = 0;
  int32_t FMaxLineWidth = 0;
  std::map<int32_t, QString> FMostRecentKeywordsAtEachLevel;
  QString FOutput;
  qsizetype FLineStart = 0;
  bool FLineCommentOpen = false;
};

// The first line of the output of a tree with parse errors.
QString SQLParsingErrorHeader();

// Writes a parse tree back as laid-out SQL text under the options.
class TSQLFormatter
{
public:
  explicit TSQLFormatter(TSQLFormatterOptions& AOptions) : FOptions(AOptions) {}

  TDBObjectList DBObjectList;
  TSQLFormatterLog OnLog;

  // The formatted text of the tree. Raises ESQLFormatterError on an internal
  // fault or a nesting too deep to write.
  QString Execute(const TNode& ANode);

  // The same text written while the parser runs: Begin, WriteFinal each time
  // more leading children of the root are final, then Finish. Children that
  // are written and that no later one looks back at are taken off the tree.
  void Begin(bool AErrorHeader);
  void WriteFinal(TNode& ARoot, int32_t AFinalCount);
  QString Finish();

  // Text in the capitalisation ACase; -1 (or 255) stands for CaseKeyword.
  QString FormatKeyword(const QString& AText, int32_t ACase = -1) const;
  QString FormatName(const QString& AText) const;

private:
  void ProcessNodeList(const TNode::TNodes& AList, TSQLFormattingState& AState);
  void ProcessChildren(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessChildrenOf(const TNode& ANode, TNodeTypeList ATypes, TSQLFormattingState& AState);
  void ProcessNode(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessNodeByType(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessKeyword(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessComment(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessComma(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessParens(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessBlock(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessBody(const TNode& ANode, TSQLFormattingState& AState);
  void ProcessLeaf(const TNode& ANode, const QString& AText, TSQLFormattingState& AState);

  void WhiteSpaceSeparatorAsExpected(TSQLFormattingState& AState);
  void WhiteSpaceSpaceIfExpected(TSQLFormattingState& AState);
  void WhiteSpaceBreakIfExpected(TSQLFormattingState& AState);
  void WhiteSpaceBreakBetweenStatements(const TNode& AStatement, TSQLFormattingState& AState);
  static const TNode* FirstStatementKeyword(const TNode& AStatement);
  static int32_t GetMaxColumnNameLength(const TNode& ANode);

  TSQLFormatterOptions& FOptions;
  int32_t FDepth = 0;
  std::unique_ptr<TSQLFormattingState> FStream;
  int32_t FWritten = 0; // leading children of the root already written
};

/*
 * Turns a parse tree of SQL into formatted text. TSQLFormattingState builds the output with CRLF
 * breaks, indentation and blank trimming. It also carries flags such as BreakExpected and
 * WordSeparatorExpected, which one handler sets and the next writer acts on. TSQLFormatter walks
 * the tree recursively and dispatches on node type, and each handler must leave IndentLevel as it
 * found it. Execute formats a whole tree in one call, while Begin, WriteFinal and Finish write a
 * root's children in batches and drop the ones already written. Parenthesised content is formatted
 * into a separate state and spliced back with PartialAppend.
 */
#include "RaRuraru.SQL.Formatter.h"

#include "RaRuraru.SQL.Formatter.ParseTree.h"

#include <algorithm>

using enum TNodeType;

namespace
{

// Every break the state writes is this pair. RetractToContentLine, CurrentLineLength and
// PartialAppend search for it by its two units.
const QString GCrLf = QStringLiteral("\r\n");

// Deeper trees are refused rather than risking the stack (the parser refuses
// them first).
constexpr int32_t MaxNodeDepth = MaxSQLNestingDepth;

QString Blanks(int32_t ACount)
{
  // A count of zero or less gives empty text, so a padding of width minus length adds nothing when
  // the text is wider: width 8 and a 10-unit name give -2, so no blanks.
  return ACount > 0 ? QString(ACount, QLatin1Char(' ')) : QString();
}

bool IsType(const TNode* ANode, TNodeType AType)
{
  // Accepts null, so a chain of Parent() calls can be tested without checking each step.
  return ANode && ANode->NodeType() == AType;
}

// Views of literals: their lengths are known when compiled.
bool IsOneOf(const QString& AText, std::initializer_list<QStringView> AWords)
{
  for (QStringView LWord : AWords)
    if (AText == LWord)
      return true;
  return false;
}

// A parenthesis that the text never closes gets no ")" of ours.
bool IsUnclosed(const TNode& ANode)
{
  return ANode.GetAttributeValue(QStringLiteral("hasError")) == u"1";
}

bool IsBlank(const QString& AText)
{
  // Empty text counts as blank. Blank text neither resets ConsecutiveLineBreaks nor closes an open
  // line comment.
  for (QChar LChar : AText)
    if (!LChar.isSpace())
      return false;
  return true;
}

// Sentence case changes only the letters A to Z.
QChar AsciiUpper(QChar AChar)
{
  return AChar >= u'a' && AChar <= u'z' ? QChar(AChar.unicode() - 32) : AChar;
}

QChar AsciiLower(QChar AChar)
{
  return AChar >= u'A' && AChar <= u'Z' ? QChar(AChar.unicode() + 32) : AChar;
}

// Restores the comma-list option when a parenthesis ends, also by an exception.
class TExpandCommaListsGuard
{
public:
  // Takes the option's value on construction and writes it back in the destructor. This undoes any
  // change made while the guard is alive, including when the change is cut short by a throw.
  explicit TExpandCommaListsGuard(TSQLFormatterOptions& AOptions)
      : FOptions(AOptions), FValue(AOptions.ExpandCommaLists())
  {
  }
  ~TExpandCommaListsGuard() { FOptions.SetExpandCommaLists(FValue); }
  TExpandCommaListsGuard(const TExpandCommaListsGuard&) = delete;
  TExpandCommaListsGuard& operator=(const TExpandCommaListsGuard&) = delete;

private:
  TSQLFormatterOptions& FOptions;
  bool FValue;
};

} // namespace

// ---------------------------------------------------------------------------
// TSQLFormattingState

TSQLFormattingState::TSQLFormattingState(const QString& AIndentString, int32_t ASpacesPerTab, int32_t AMaxLineWidth,
                                         int32_t AInitialIndentLevel)
    : IndentLevel(AInitialIndentLevel), FIndentString(AIndentString), FMaxLineWidth(AMaxLineWidth)
{
  // FIndentLength is the indent's width in columns, with a tab counting ASpacesPerTab: "\t " with
  // 4 spaces per tab gives 2 + 3 = 5.
  FIndentLength = static_cast<int32_t>(AIndentString.size());
  for (QChar LChar : AIndentString)
    if (LChar == u'\t')
      FIndentLength += ASpacesPerTab - 1;
}

void TSQLFormattingState::Append(const QString& AText)
{
  // Empty text returns before the line-comment check, so it cannot force a break.
  if (AText.isEmpty())
    return;
  // Nothing may follow a line comment on its line.
  if (FLineCommentOpen && !IsBlank(AText) && !AText.startsWith(GCrLf))
  {
    FLineCommentOpen = false;
    FOutput += GCrLf;
    FLineStart = FOutput.size();
    ConsecutiveLineBreaks = 1;
    Indent(IndentLevel);
  }
  // FLineStart becomes the position just after the text's last line feed. Output of size 10 plus
  // "a\r\nbc" gives 10 + 2 + 1 = 13, and any such break also ends an open line comment.
  const qsizetype LOffset = FOutput.size();
  FOutput += AText;
  const qsizetype LLastLineFeed = AText.lastIndexOf(u'\n');
  if (LLastLineFeed >= 0)
  {
    FLineStart = LOffset + LLastLineFeed + 1;
    FLineCommentOpen = false;
  }
}

void TSQLFormattingState::AddOutputContent(const QString& AContent)
{
  Append(AContent);
  // Indentation and spaces are not content, so the break counter keeps counting across them.
  if (!IsBlank(AContent))
    ConsecutiveLineBreaks = 0;
}

void TSQLFormattingState::AddOutputLineBreak()
{
  // No blanks are left at the end of a line, and an indentation written
  // for a break that did not come is not doubled by the next one.
  qsizetype LEnd = FOutput.size();
  // Trimming stops at FLineStart, so only the current line loses its trailing blanks. It runs even
  // when the break is refused below, which removes indentation written after a refused break.
  while (LEnd > FLineStart && (FOutput.at(LEnd - 1) == u' ' || FOutput.at(LEnd - 1) == u'\t'))
    --LEnd;
  FOutput.truncate(LEnd);
  // Allows at most one empty line: from content the counter goes 0, then 1 after a break, then 2
  // after a second break, and a third break is refused.
  if (ConsecutiveLineBreaks <= 1)
  {
    FOutput += GCrLf;
    FLineStart = FOutput.size();
    FLineCommentOpen = false;
    ++ConsecutiveLineBreaks;
  }
}

// Moves the end of the output back so the next text lands on the last line that has content. It
// returns whether that text may be written there.
bool TSQLFormattingState::RetractToContentLine()
{
  qsizetype LEnd = FOutput.size();
  while (LEnd > 0 && (FOutput.at(LEnd - 1) == u' ' || FOutput.at(LEnd - 1) == u'\t'))
    --LEnd;
  // The output holds only blanks, so there is no earlier line to return to.
  if (LEnd == 0)
    return false;
  // The current line still has content once its blanks are stripped. It is kept, and an open line
  // comment rules out writing after it.
  if (LEnd >= FLineStart && LEnd > FLineStart)
  {
    FOutput.truncate(LEnd);
    return !FLineCommentOpen;
  }
  // One break after the content may be taken back, not an empty line.
  if (LEnd < 2 || FOutput.at(LEnd - 1) != u'\n' || FOutput.at(LEnd - 2) != u'\r')
    return false;
  qsizetype LContent = LEnd - 2;
  // The line before the break must end in something other than a blank or a line feed. If it does
  // not, that line is empty or ends in blanks and is not retracted to.
  if (LContent == 0 || FOutput.at(LContent - 1) == u'\n' || FOutput.at(LContent - 1).isSpace())
    return false;
  FOutput.truncate(LContent);
  // lastIndexOf gives -1 when no line feed is left, so FLineStart becomes 0.
  FLineStart = FOutput.lastIndexOf(u'\n') + 1;
  ConsecutiveLineBreaks = 0;
  // A line comment on that line would swallow what follows.
  return !QStringView(FOutput).mid(FLineStart).contains(u"--");
}

// Ends any content line, then strips the blanks, including indentation, so the next text starts at
// column 0.
void TSQLFormattingState::StartUnindentedLine()
{
  qsizetype LEnd = FOutput.size();
  while (LEnd > FLineStart && (FOutput.at(LEnd - 1) == u' ' || FOutput.at(LEnd - 1) == u'\t'))
    --LEnd;
  FOutput.truncate(LEnd);
  // On a line with only blanks, no break is needed once they are gone.
  if (LEnd > FLineStart)
    AddOutputLineBreak();
  FLineCommentOpen = false;
}

void TSQLFormattingState::Indent(int32_t AIndentLevel)
{
  // Goes through Append, but the indent text is blank, so an open line comment does not break
  // here.
  for (int32_t I = 0; I < AIndentLevel; ++I)
    Append(FIndentString);
}

void TSQLFormattingState::WhiteSpaceBreakToNextLine()
{
  // The break may be refused when two are already in a row, but the indentation and extra blanks
  // are still written.
  AddOutputLineBreak();
  Indent(IndentLevel);
  // AdditionalSpaces carries keyword alignment, and CaseSpaces the depth of nested CASE. Both are
  // added after the indentation.
  if (AdditionalSpaces > 0)
    Append(Blanks(AdditionalSpaces));
  if (CaseSpaces > 0)
    Append(Blanks(CaseSpaces));
  BreakExpected = false;
  WordSeparatorExpected = false;
}

void TSQLFormattingState::DecreaseOutputIndent()
{
  // Removes one indent string from the end only when the current line ends with it and holds at
  // least its length.
  if (!FIndentString.isEmpty() && FOutput.size() - FLineStart >= FIndentString.size() &&
      FOutput.endsWith(FIndentString))
    FOutput.chop(FIndentString.size());
}

int32_t TSQLFormattingState::CurrentLineLength() const
{
  if (FOutput.isEmpty())
    return 0;
  // With output "ab\r\n", LEnd is 2 and lastIndexOf finds no line feed before index 1, so the
  // start is 0 and the length is 2.
  if (FOutput.endsWith(GCrLf))
  {
    // A final break does not start a line: the line before it counts.
    const qsizetype LEnd = FOutput.size() - 2;
    const qsizetype LStart = FOutput.lastIndexOf(u'\n', LEnd - 1) + 1;
    return static_cast<int32_t>(LEnd - LStart);
  }
  return static_cast<int32_t>(FOutput.size() - FLineStart);
}

bool TSQLFormattingState::CurrentLineIsEmpty() const
{
  return IsBlank(QStringView(FOutput).mid(FLineStart).toString());
}

void TSQLFormattingState::PartialAppend(const QString& AValue, bool ABreakExpected)
{
  // With a break, the padding is the indent width. Without one, it is the current column, so
  // continuation lines line up under the first: after "WHERE x IN (" (12 units), "1,\r\n2" becomes
  // "1,\r\n" followed by 12 blanks and "2".
  const QString LPadding = Blanks(ABreakExpected ? IndentLevel * FIndentLength : CurrentLineLength());
  QString LText;
  LText.reserve(AValue.size() + 2 * (LPadding.size() + 2));
  if (ABreakExpected)
    LText += GCrLf + LPadding;
  qsizetype LFrom = 0;
  for (;;)
  {
    const qsizetype LBreak = AValue.indexOf(GCrLf, LFrom);
    if (LBreak < 0)
      break;
    LText += QStringView(AValue).mid(LFrom, LBreak - LFrom);
    LFrom = LBreak + 2;
    // An empty line gets no padding: no line ends in blanks.
    LText += QStringView(AValue).mid(LFrom).startsWith(GCrLf) ? GCrLf : GCrLf + LPadding;
  }
  LText += QStringView(AValue).mid(LFrom);
  if (ABreakExpected)
    LText += GCrLf + LPadding;
  AddOutputContent(LText);
}

void TSQLFormattingState::SetRecentKeyword(const QString& AName)
{
  // "BY" is skipped, so after GROUP BY or ORDER BY, LastKeyword stays "GROUP" or "ORDER", the
  // values ProcessComma tests.
  const QString LName = AName.toUpper();
  if (LName == u"BY")
    return;
  LastKeyword = LName;
  // try_emplace keeps the first keyword recorded for a level. Later keywords at that level change
  // only LastKeyword until ResetKeywords removes the entry.
  FMostRecentKeywordsAtEachLevel.try_emplace(IndentLevel, LName);
}

QString TSQLFormattingState::GetRecentKeyword() const
{
  // Uses the same lower_bound as ResetKeywords, so the entry returned here is the first one a
  // reset removes.
  const auto LFound = FMostRecentKeywordsAtEachLevel.lower_bound(IndentLevel);
  return LFound == FMostRecentKeywordsAtEachLevel.end() ? QString() : LFound->second;
}

void TSQLFormattingState::ResetKeywords()
{
  // Removes the current level's entry and every entry ordered after it.
  FMostRecentKeywordsAtEachLevel.erase(FMostRecentKeywordsAtEachLevel.lower_bound(IndentLevel),
                                       FMostRecentKeywordsAtEachLevel.end());
}

// ---------------------------------------------------------------------------
// TSQLFormatter

QString TSQLFormatter::Execute(const TNode& ANode)
{
  // A fresh state at indent level 0 for each call, so nothing carries over between trees.
  TSQLFormattingState LState(FOptions.IndentString(), FOptions.SpacesPerTab(), FOptions.MaxLineWidth(), 0);
  FDepth = 0;
  // A root marked with errors gets a comment header on its own line above the output.
  if (ANode.NodeType() == ntSQLRoot && ANode.GetAttributeValue(QStringLiteral("errorFound")) == u"1")
  {
    LState.AddOutputContent(SQLParsingErrorHeader());
    LState.BreakExpected = true;
  }
  ProcessChildren(ANode, LState);
  WhiteSpaceBreakIfExpected(LState);
  return LState.TakeOutput().trimmed(); // trimmed in place: the output is not copied
}

void TSQLFormatter::Begin(bool AErrorHeader)
{
  // Must run before WriteFinal and Finish, which throw when no stream exists.
  FStream = std::make_unique<TSQLFormattingState>(FOptions.IndentString(), FOptions.SpacesPerTab(),
                                                  FOptions.MaxLineWidth(), 0);
  FDepth = 0;
  FWritten = 0;
  if (AErrorHeader)
  {
    FStream->AddOutputContent(SQLParsingErrorHeader());
    FStream->BreakExpected = true;
  }
}

void TSQLFormatter::WriteFinal(TNode& ARoot, int32_t AFinalCount)
{
  if (!FStream)
    throw EAssertionFailed();
  // Writes only the children the caller has declared final, from the first one not yet written.
  for (; FWritten < AFinalCount && FWritten < ARoot.ChildCount(); ++FWritten)
    ProcessNode(*ARoot.Child(FWritten), *FStream);
  // A comment looks back over blanks to the last other node: that one stays.
  int32_t LKeep = FWritten;
  // Example: FWritten is 5, children 3 and 4 are whitespace and child 2 is a statement. LKeep
  // becomes 3, children 0 and 1 are removed, and FWritten drops to 3, so it keeps indexing the
  // same children.
  while (LKeep > 0 && ARoot.Child(LKeep - 1)->NodeType() == ntWhitespace)
    --LKeep;
  for (int32_t LIndex = 0; LIndex + 1 < LKeep; ++LIndex)
  {
    ARoot.RemoveChild(ARoot.FirstChild());
    --FWritten;
  }
}

QString TSQLFormatter::Finish()
{
  if (!FStream)
    throw EAssertionFailed();
  WhiteSpaceBreakIfExpected(*FStream);
  // The stream is released after this, so another batch needs a new Begin.
  QString LResult = FStream->TakeOutput().trimmed(); // trimmed in place: the output is not copied
  FStream.reset();
  return LResult;
}

QString SQLParsingErrorHeader()
{
  return QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.");
}

QString TSQLFormatter::FormatKeyword(const QString& AText, int32_t ACase) const
{
  // -1 means the keyword-case option, given here as 255. A value that matches no case leaves the
  // text as written.
  const uint8_t LCase = ACase == -1 ? 255 : static_cast<uint8_t>(ACase);
  const uint8_t LEffective = LCase == 255 ? static_cast<uint8_t>(FOptions.CaseKeyword) : LCase;
  switch (LEffective)
  {
  case static_cast<uint8_t>(TCapitalization::caUpperCase): return AText.toUpper();
  case static_cast<uint8_t>(TCapitalization::caLowerCase): return AText.toLower();
  case static_cast<uint8_t>(TCapitalization::caSentenceCase):
  {
    if (AText.size() <= 1)
      return AText;
    QString LResult = AText;
    // A parameter's leading ':' is skipped, so ":myParam" becomes ":Myparam". Text of one unit or
    // fewer is returned unchanged above.
    const qsizetype LFirst = AText.startsWith(u':') ? 1 : 0;
    for (qsizetype I = LFirst; I < LResult.size(); ++I)
      LResult[I] = I == LFirst ? AsciiUpper(LResult.at(I)) : AsciiLower(LResult.at(I));
    return LResult;
  }
  default: return AText;
  }
}

QString TSQLFormatter::FormatName(const QString& AText) const
{
  // Text starting with ':' takes the parameter-case option, and all other text the label-case
  // option.
  return FormatKeyword(AText,
                       static_cast<uint8_t>(AText.startsWith(u':') ? FOptions.CaseParameter : FOptions.CaseLabel));
}

void TSQLFormatter::ProcessNodeList(const TNode::TNodes& AList, TSQLFormattingState& AState)
{
  for (const TNode* LNode : AList)
    ProcessNode(*LNode, AState);
}

void TSQLFormatter::ProcessChildren(const TNode& ANode, TSQLFormattingState& AState)
{
  for (int32_t I = 0; I < ANode.ChildCount(); ++I)
    ProcessNode(*ANode.Child(I), AState);
}

// The children of the given types. A comment goes with the content node
// before it (the one after it when it leads), so no comment is dropped.
void TSQLFormatter::ProcessChildrenOf(const TNode& ANode, TNodeTypeList ATypes, TSQLFormattingState& AState)
{
  // Whitespace children are never written here, even when their type is listed.
  const auto LWanted = [&](TNodeType AType) { return std::find(ATypes.begin(), ATypes.end(), AType) != ATypes.end(); };
  const int32_t LCount = ANode.ChildCount();
  TNodeType LOwner = ntNone;
  for (int32_t I = 0; I < LCount; ++I)
  {
    const TNode* LChild = ANode.Child(I);
    const TNodeType LType = LChild->NodeType();
    if (!IsWhitespaceOrCommentNodeType(LType))
    {
      // A comment belongs to the last content node before it. A comment before any content node
      // belongs to the first content node after it, and with no content node at all it goes with
      // ntContainerOpen. Example: with [Open, comment, Body], a call for {Open} writes the comment
      // and a later call for {Body} skips it, so each comment comes out with its owner.
      LOwner = LType;
      if (LWanted(LType))
        ProcessNode(*LChild, AState);
      continue;
    }
    if (!IsCommentNodeType(LType))
      continue;
    TNodeType LCommentOwner = LOwner;
    if (LCommentOwner == ntNone)
      for (int32_t J = I + 1; J < LCount && LCommentOwner == ntNone; ++J)
        if (!IsWhitespaceOrCommentNodeType(ANode.Child(J)->NodeType()))
          LCommentOwner = ANode.Child(J)->NodeType();
    if (LCommentOwner == ntNone ? LWanted(ntContainerOpen) : LWanted(LCommentOwner))
      ProcessNode(*LChild, AState);
  }
}

void TSQLFormatter::ProcessNode(const TNode& ANode, TSQLFormattingState& AState)
{
  if (OnLog)
  {
    // mid(2) drops the first two units of the type's name.
    QString LLog = NodeTypeName(ANode.NodeType()).mid(2);
    if (ANode.NodeType() != ntWhitespace && !ANode.TextValue().trimmed().isEmpty())
      LLog += QStringLiteral(": ") + ANode.TextValue();
    OnLog(LLog);
  }
  // Execute and Begin reset FDepth, so a throw that skips the decrement below does not carry over
  // to the next call.
  if (++FDepth > MaxNodeDepth)
    throw ESQLFormatterError(QStringLiteral("The SQL is nested too deeply to format."));
  const int32_t LIndentLevel = AState.IndentLevel;
  ProcessNodeByType(ANode, AState);
  --FDepth;
  // Every handler must undo its own IncreaseIndent and DecreaseIndent calls. A handler that does
  // not is reported here, not left to shift the rest of the output.
  if (AState.IndentLevel != LIndentLevel)
    throw ESQLFormatterError(QStringLiteral("Code error: Indenting is wrong."));
}

void TSQLFormatter::ProcessLeaf(const TNode&, const QString& AText, TSQLFormattingState& AState)
{
  WhiteSpaceSeparatorAsExpected(AState);
  AState.AddOutputContent(AText);
  AState.WordSeparatorExpected = true;
}

void TSQLFormatter::ProcessNodeByType(const TNode& ANode, TSQLFormattingState& AState)
{
  const TNodeType LType = ANode.NodeType();
  const bool LAlign = FOptions.AlignKeywordsRightInStatements();
  const QString& LText = ANode.TextValue();
  switch (LType)
  {
  case ntSQLStatement:
    // Flags from the statement before are cleared. The break between statements comes before
    // ResetKeywords, so it still sees the earlier statement's keyword.
    AState.SelectStatement = false;
    AState.UpdateStatement = false;
    AState.CreateTableOrViewBlock = false;
    AState.InsideTableOrViewBlock = false;
    AState.InsideJoin = false;
    WhiteSpaceBreakBetweenStatements(ANode, AState);
    AState.ResetKeywords();
    ProcessChildren(ANode, AState);
    AState.StatementBreakExpected = true;
    return;
  case ntSQLClause:
    // The clause's continuation lines go one level deeper. UnIndentInitialBreak puts the clause's
    // first break back at the outer level.
    AState.ColumnMaxWidth = 0;
    AState.UnIndentInitialBreak = true;
    AState.InsideJoin = false;
    AState.IncreaseIndent();
    ProcessChildren(ANode, AState);
    AState.AdditionalSpaces = 0;
    AState.DecreaseIndent();
    if (FOptions.NewClauseLineBreaks() > 0)
      AState.BreakExpected = true;
    return;
  case ntBatchSeparator:
    AState.WhiteSpaceBreakToNextLine();
    ProcessChildren(ANode, AState);
    AState.BreakExpected = true;
    return;
  // Keeps an empty line from the source. At the start of a BEGIN block only one break is written,
  // and the indent follows the BEGIN depth rather than IndentLevel.
  case ntDoubleLineBreak:
    if (!AState.StartOfBeginEndBlock)
      AState.AddOutputLineBreak();
    AState.AddOutputLineBreak();
    AState.BreakExpected = false;
    AState.WordSeparatorExpected = false;
    AState.Indent(AState.BeginCount);
    return;
  case ntWhitespace: return;
  case ntSetOperatorClause:
    // Two breaks at the outer level put the set operator after an empty line. The break after its
    // children starts the next query on a new line.
    AState.DecreaseIndent();
    AState.WhiteSpaceBreakToNextLine();
    AState.WhiteSpaceBreakToNextLine();
    AState.IncreaseIndent();
    ProcessChildren(ANode, AState);
    AState.AddOutputLineBreak();
    AState.BreakExpected = false;
    return;
  case ntTriggerCondition:
    AState.DecreaseIndent();
    AState.WhiteSpaceBreakToNextLine();
    AState.IncreaseIndent();
    ProcessChildren(ANode, AState);
    return;

  case ntSelectKeyword:
  case ntUpdateKeyword:
  case ntDeleteKeyword:
  {
    const QString LRecent = AState.GetRecentKeyword();
    // ForStatement comes from the most recent keyword before this one is recorded.
    AState.ExpandCommaInto = false;
    AState.SelectStatement = LType == ntSelectKeyword;
    AState.UpdateStatement = LType == ntUpdateKeyword;
    AState.ForStatement = LRecent == u"FOR";
    WhiteSpaceSeparatorAsExpected(AState);
    // The blanks set here are the ones WhiteSpaceBreakToNextLine adds to each following line of
    // the statement. Inside function parentheses nothing is aligned.
    if (LAlign && !IsType(ANode.Parent(), ntFunctionParens))
      AState.AdditionalSpaces = AState.ForStatement ? 11 : 5;
    AState.SetRecentKeyword(LText);
    AState.AddOutputContent(FormatKeyword(LText));
    AState.WordSeparatorExpected = true;
    return;
  }
  case ntIntoKeyword:
  {
    // In MERGE ... INTO the keyword stays on its line. The second AdditionalSpaces assignment
    // below is also skipped, so the first applies to the lines after it.
    const bool LMerge = AState.GetRecentKeyword() == u"MERGE";
    if (!LMerge)
      AState.BreakExpected = true;
    AState.ExpandCommaInto = true;
    AState.AdditionalSpaces = AState.ForStatement && LAlign ? 4 : 0;
    AState.UnIndentInitialBreak = !LAlign;
    WhiteSpaceSeparatorAsExpected(AState);
    AState.SetRecentKeyword(LText);
    AState.AddOutputContent(FormatKeyword(LText));
    AState.WordSeparatorExpected = true;
    if (!LMerge)
      AState.AdditionalSpaces = AState.ForStatement && LAlign ? 9 : 3;
    return;
  }
  case ntSetTermKeyword:
    // The flag is set before the separator call, so a blank goes before this keyword only when it
    // is TERM, and nothing is expected after it.
    AState.WordSeparatorExpected = LText.toUpper() == u"TERM";
    WhiteSpaceSeparatorAsExpected(AState);
    AState.SetRecentKeyword(LText);
    AState.AddOutputContent(FormatKeyword(LText));
    return;
  case ntFunctionKeyword:
    WhiteSpaceSeparatorAsExpected(AState);
    AState.SetRecentKeyword(LText);
    AState.AddOutputContent(FormatKeyword(LText));
    AState.WordSeparatorExpected = true;
    return;
  case ntExceptionKeyword:
  case ntOnExternalKeyword:
    AState.BreakExpected = true;
    WhiteSpaceSeparatorAsExpected(AState);
    if (LType == ntOnExternalKeyword)
      AState.SetRecentKeyword(LText);
    AState.AddOutputContent(FormatKeyword(LText));
    AState.WordSeparatorExpected = true;
    return;
  case ntThenKeyword:
    WhiteSpaceSeparatorAsExpected(AState);
    AState.AddOutputContent(FormatKeyword(LText));
    AState.BreakExpected = true;
    return;
  case ntExecuteBlockKeyword:
    WhiteSpaceSeparatorAsExpected(AState);
    AState.AddOutputContent(FormatKeyword(LText));
    // The break is written at once rather than expected, so the next text starts a new line.
    AState.AddOutputLineBreak();
    return;
  case ntExecuteBlockAsKeyword:
    AState.AddOutputContent(FormatKeyword(LText));
    AState.BreakExpected = false;
    return;

  case ntOtherKeyword:
  case ntDataTypeKeyword:
  case ntSetKeyword: ProcessKeyword(ANode, AState); return;

  case ntCompoundKeyword:
  {
    WhiteSpaceSeparatorAsExpected(AState);
    AState.InsideJoin = false;
    // The attribute's text is written, not the node's TextValue. With alignment a join or UNION
    // gets leading blanks, and InsideJoin lets ProcessKeyword align a later AND or OR differently.
    const QString LSimple = ANode.GetAttributeValue(QStringLiteral("simpleText"));
    const QString LUpper = LSimple.toUpper();
    QString LPrefix;
    if (LAlign)
    {
      if (LUpper.startsWith(u"INNER") || LUpper.startsWith(u"RIGHT"))
      {
        LPrefix = QStringLiteral(" ");
        AState.InsideJoin = true;
      }
      else if (LUpper.startsWith(u"LEFT") || LUpper == u"JOIN")
      {
        LPrefix = QStringLiteral("  ");
        AState.InsideJoin = true;
      }
      else if (LUpper.startsWith(u"UNION"))
        LPrefix = QStringLiteral(" ");
    }
    AState.SetRecentKeyword(LSimple);
    AState.AddOutputContent(LPrefix + FormatKeyword(LSimple));
    AState.WordSeparatorExpected = true;
    bool LComment = false;
    AState.IncreaseIndent();
    // Comments inside the compound keyword are written one level deeper. A blank is then expected
    // again, since the comment handler may have cleared it.
    for (const TNode* LChild : ANode.ChildrenByNames({ntMultiLineComment, ntSingleLineComment}))
    {
      ProcessNode(*LChild, AState);
      LComment = true;
    }
    AState.DecreaseIndent();
    if (LComment)
      AState.WordSeparatorExpected = true;
    return;
  }

  case ntAlphaOperator:
  case ntAsterisk:
  case ntOtherOperator:
  case ntEqualsSign: ProcessLeaf(ANode, FormatKeyword(LText), AState); return;

  case ntAndOperator:
  case ntOrOperator:
  {
    // Inside a CASE or function parentheses the operator stays inline. The list {ntNone} matches
    // no child, so no child, not even a comment, is written, and the fixed text "AND " or "OR "
    // takes their place.
    const TNode* LGrandParent = ANode.Parent() ? ANode.Parent()->Parent() : nullptr;
    if (IsType(LGrandParent, ntCaseWhen) || IsType(LGrandParent, ntCaseStatement) ||
        IsType(LGrandParent, ntFunctionParens))
    {
      WhiteSpaceSeparatorAsExpected(AState);
      AState.AddOutputContent(FormatKeyword(LType == ntAndOperator ? QStringLiteral("AND ") : QStringLiteral("OR ")));
      ProcessChildrenOf(ANode, {ntNone}, AState);
      return;
    }
    if (IsType(LGrandParent, ntJoinOnSection))
    {
      if (FOptions.ExpandJoinOnBooleanExpressions())
        AState.BreakExpected = true;
    }
    else if (IsType(LGrandParent, ntMergeCondition) && IsType(ANode.Parent(), ntContainerContentBody))
      AState.BreakExpected = false;
    else if (FOptions.ExpandBooleanExpressions())
      AState.BreakExpected = true;
    ProcessChildren(ANode, AState);
    return;
  }

  case ntPeriod:
  case ntScopeResolutionOperator:
  case ntCircumflex:
  case ntSemicolon:
  {
    const QString LRecent = AState.GetRecentKeyword();
    // The terminator after SET TERM keeps a blank after it: joined to the next
    // text it would read as a longer terminator.
    AState.WordSeparatorExpected = LType == ntSemicolon || (LType == ntCircumflex && AState.LastKeyword == u"TERM");
    if (LRecent == u"SET")
      AState.AddOutputSpace();
    WhiteSpaceBreakIfExpected(AState);
    AState.AddOutputContent(LText);
    if (LType == ntSemicolon)
    {
      // Outside BEGIN blocks a semicolon ends the line, except after DECLARE, SET or TERM. Inside
      // a block, or after one of those keywords, IF makes the next text break at the outer level.
      if (AState.BeginCount == 0 && !IsOneOf(LRecent, {u"DECLARE", u"SET", u"TERM"}))
        AState.WhiteSpaceBreakToNextLine();
      else if (LRecent == u"IF")
      {
        AState.UnIndentInitialBreak = true;
        AState.BreakExpected = true;
      }
    }
    return;
  }

  case ntComma: ProcessComma(ANode, AState); return;

  case ntOtherNode:
  case ntLabel:
  case ntMonetaryValue:
  {
    QString LName = FormatName(LText);
    // The padding is applied once and then cleared, and ProcessComma turns it on again: a width of
    // 10 and "id" give 8 blanks.
    if (FOptions.ExpandCommaLists() && FOptions.RightPadColumnNames() && AState.PadColumn && AState.ColumnMaxWidth > 0)
    {
      LName += Blanks(AState.ColumnMaxWidth - static_cast<int32_t>(LName.size()));
      AState.PadColumn = false;
    }
    ProcessLeaf(ANode, LName, AState);
    return;
  }
  case ntQuotedString:
  {
    QString LName = LText;
    // Unlike names, this needs neither comma-list expansion nor a width above zero. A width at or
    // below the text's length adds nothing.
    if (FOptions.RightPadColumnNames() && AState.PadColumn)
    {
      LName += Blanks(AState.ColumnMaxWidth - static_cast<int32_t>(LName.size()));
      AState.PadColumn = false;
    }
    ProcessLeaf(ANode, LName, AState);
    return;
  }
  case ntBracketQuotedName: ProcessLeaf(ANode, QLatin1Char('[') + LText + QLatin1Char(']'), AState); return;
  case ntString:
  case ntNationalString: ProcessLeaf(ANode, LText, AState); return;
  // Exponent letters and the like become lower case: "1E5" is written "1e5".
  case ntNumberValue: ProcessLeaf(ANode, LText.toLower(), AState); return;
  // The first two units are replaced by "0x" and the rest are upper-cased: "0xff" becomes "0xFF".
  case ntBinaryValue: ProcessLeaf(ANode, QStringLiteral("0x") + LText.mid(2).toUpper(), AState); return;
  case ntPseudoName: ProcessLeaf(ANode, FormatKeyword(LText), AState); return;
  case ntSingleLineComment:
  case ntMultiLineComment: ProcessComment(ANode, AState); return;

  case ntBeginEndBlock:
  case ntTryBlock:
  case ntCatchBlock: ProcessBlock(ANode, AState); return;
  case ntContainerMultiStatementBody:
  case ntContainerSingleStatementBody:
  case ntMergeAction: ProcessBody(ANode, AState); return;
  case ntElseClause:
    // The ELSE keyword is written one level out, and its body back at the current level.
    AState.DecreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    AState.IncreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerSingleStatementBody}, AState);
    return;
  case ntBetweenCondition:
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    AState.IncreaseIndent();
    // The bounds and AND go one level deeper. With BETWEEN expansion the next text starts a new
    // line.
    ProcessChildrenOf(ANode, {ntBetweenLowerBound, ntContainerClose, ntBetweenUpperBound}, AState);
    if (FOptions.ExpandBetweenConditions())
      AState.BreakExpected = true;
    AState.DecreaseIndent();
    return;
  case ntBetweenLowerBound:
  case ntBetweenUpperBound:
  case ntBooleanExpression:
  case ntCaseInput:
    WhiteSpaceSeparatorAsExpected(AState);
    ProcessChildren(ANode, AState);
    return;
  case ntCaseStatement:
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    ProcessChildrenOf(ANode, {ntCaseInput, ntCaseWhen, ntCaseElse}, AState);
    // The break comes before the closing keyword, so with CASE expansion it starts its own line.
    if (FOptions.ExpandCaseStatements())
      AState.BreakExpected = true;
    ProcessChildrenOf(ANode, {ntContainerClose}, AState);
    return;
  case ntCaseWhen:
  case ntCaseThen:
  case ntCaseElse:
    if (FOptions.ExpandCaseStatements())
      AState.BreakExpected = true;
    ProcessChildrenOf(ANode, {ntContainerOpen, ntContainerContentBody, ntCaseThen}, AState);
    return;
  case ntCTEAlias:
    AState.UnIndentInitialBreak = true;
    ProcessChildren(ANode, AState);
    return;
  case ntCTEAsBlock:
  case ntCursorForOptions:
    AState.BreakExpected = true;
    // The opening goes at the outer level, with a break before it, and the body at the current
    // level.
    AState.DecreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    AState.IncreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerContentBody}, AState);
    return;
  case ntCursorForBlock:
  case ntDDLAsBlock:
    AState.BreakExpected = true;
    // Unlike the case above, the body is also written at the outer level, and the level comes back
    // only after it.
    AState.DecreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    AState.BreakExpected = true;
    ProcessChildrenOf(ANode, {ntContainerContentBody}, AState);
    AState.IncreaseIndent();
    return;
  case ntDDLCreateTableOrViewBlock:
    AState.CreateTableOrViewBlock = true;
    // The width comes from the first parenthesised list. Zero turns padding off.
    AState.ColumnMaxWidth = FOptions.RightPadColumnNames() ? GetMaxColumnNameLength(ANode) : 0;
    ProcessChildren(ANode, AState);
    return;
  case ntDDLPermissionWith:
  case ntPermissionsRecipient:
  case ntPermissionsTarget:
    AState.BreakExpected = false;
    ProcessChildren(ANode, AState);
    return;
  case ntDDLReturns:
  case ntMergeUsing:
  case ntMergeWhen:
    AState.BreakExpected = true;
    AState.UnIndentInitialBreak = true;
    ProcessChildren(ANode, AState);
    return;
  case ntDDLWithClause:
  case ntMergeThen:
    AState.BreakExpected = true;
    AState.UnIndentInitialBreak = true;
    AState.IncreaseIndent();
    ProcessChildren(ANode, AState);
    AState.DecreaseIndent();
    return;
  case ntMergeCondition:
    AState.BreakExpected = true;
    AState.UnIndentInitialBreak = true;
    // Continuation lines of the condition get three extra blanks, removed once it ends.
    AState.AdditionalSpaces = 3;
    ProcessChildren(ANode, AState);
    AState.AdditionalSpaces = 0;
    return;
  case ntJoinOnSection:
  {
    const bool LBreak = FOptions.BreakJoinOnSections();
    if (LBreak)
      AState.BreakExpected = true;
    ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
    if (LBreak)
      AState.IncreaseIndent();
    ProcessChildrenOf(ANode, {ntContainerContentBody}, AState);
    if (LBreak)
      AState.DecreaseIndent();
    return;
  }
  case ntDDLDetailParens:
  case ntFunctionParens:
    // No blank goes before "(". The content stays in the same state, unlike ProcessParens, which
    // formats it apart.
    AState.WordSeparatorExpected = false;
    WhiteSpaceBreakIfExpected(AState);
    AState.AddOutputContent(QStringLiteral("("));
    ProcessChildren(ANode, AState);
    if (IsUnclosed(ANode))
      return;
    WhiteSpaceBreakIfExpected(AState);
    AState.AddOutputContent(QStringLiteral(")"));
    AState.WordSeparatorExpected = true;
    return;
  case ntDDLParens:
  case ntExpressionParens:
  case ntInParens:
  case ntSelectionTargetParens: ProcessParens(ANode, AState); return;

  case ntNone:
  case ntSQLRoot: throw ESQLFormatterError(QStringLiteral("Code error: Unrecognized node name"));
  default:
    // Types past the known range are refused. Other types without a rule fall through to the
    // general handling below.
    if (static_cast<int>(LType) >= NodeTypeCount)
      throw ESQLFormatterError(QStringLiteral("Code error: Unrecognized node name"));
    // A leaf of a kind without its own rule keeps its text.
    if (ANode.ChildCount() == 0 && !LText.isEmpty())
      ProcessLeaf(ANode, LText, AState);
    else
      ProcessChildren(ANode, AState);
    return;
  }
}

void TSQLFormatter::ProcessKeyword(const TNode& ANode, TSQLFormattingState& AState)
{
  const TNodeType LType = ANode.NodeType();
  const QString& LText = ANode.TextValue();
  const QString K = LText.toUpper();
  const QString R = AState.GetRecentKeyword();
  const bool LAlign = FOptions.AlignKeywordsRightInStatements();
  const bool LInFunction = IsType(ANode.Parent(), ntFunctionParens);
  const int32_t LFor = AState.ForStatement ? 4 : 0;

  // A GO that is no batch separator must not stand alone on a line, where it
  // would read as one: it stays behind the text before it.
  if (K == u"GO" && !IsType(ANode.Parent(), ntBatchSeparator) &&
      (AState.BreakExpected || AState.CurrentLineIsEmpty()) && AState.RetractToContentLine())
  {
    AState.BreakExpected = false;
    AState.WordSeparatorExpected = true;
  }

  // BEGIN and END keep the block depth, which never drops below 0. DoubleLineBreak and comments
  // indent by it.
  AState.StartOfBeginEndBlock = K == u"BEGIN";
  if (AState.StartOfBeginEndBlock)
    ++AState.BeginCount;
  if (K == u"END")
    AState.BeginCount = std::max(0, AState.BeginCount - 1);
  // Column padding stops at the first CONSTRAINT. GetMaxColumnNameLength stops measuring there
  // too.
  if (K == u"CONSTRAINT")
    AState.ColumnMaxWidth = 0;

  // Right alignment gives AND and OR extra blanks on their continuation lines. A join with broken
  // ON sections uses its own count.
  if (LAlign && (AState.SelectStatement || AState.UpdateStatement) && !LInFunction)
  {
    if (AState.InsideJoin && FOptions.BreakJoinOnSections() && (K == u"AND" || K == u"OR"))
      AState.AdditionalSpaces = AState.ForStatement ? 7 : 3;
    else if (K == u"AND")
      AState.AdditionalSpaces = AState.ForStatement ? 7 : 1;
    else if (K == u"OR")
      AState.AdditionalSpaces = AState.ForStatement ? 8 : 2;
  }

  if (K == u"INTO" && R == u"FOR")
    AState.BreakExpected = true;
  else if (K == u"DO" && R == u"FOR")
  {
    AState.BreakExpected = true;
    AState.UnIndentInitialBreak = true;
    AState.AdditionalSpaces = 0;
  }
  else if (K == u"CASE")
  {
    // Each nested CASE goes 4 columns further right and starts a new line. With an outer and an
    // inner CASE, CaseSpaces goes 0, then 4 at the inner CASE, and back to 0 at its END, when
    // CaseCount falls from 2 to 1.
    if (AState.CaseCount > 0)
    {
      AState.CaseSpaces += 4;
      AState.WhiteSpaceBreakToNextLine();
    }
    ++AState.CaseCount;
  }
  else if (K == u"END" && AState.CaseCount > 0)
  {
    --AState.CaseCount;
    // This END also lowered BeginCount above. At count 0 the spaces are reset outright rather than
    // reduced.
    AState.CaseSpaces = AState.CaseCount == 0 ? 0 : AState.CaseSpaces - 4;
  }
  else if (K == u"THEN")
    AState.BreakExpected = false;

  WhiteSpaceSeparatorAsExpected(AState);

  QString LPrefix;
  // Without right alignment, or outside SELECT, only the SET and WHERE of an UPDATE get leading
  // blanks.
  if (!LAlign || !AState.SelectStatement || LInFunction)
  {
    if (LType == ntSetKeyword && R == u"UPDATE")
    {
      LPrefix = Blanks(3);
      AState.AdditionalSpaces = 5;
    }
    else if (LType == ntOtherKeyword && R == u"UPDATE" && K == u"WHERE")
      LPrefix = Blanks(1);
  }
  else if (LType == ntSetKeyword)
  {
    LPrefix = Blanks(3);
    // Under right alignment each keyword gets a leading blank count, 4 more in a FOR statement,
    // and GROUP, ORDER and SET also reset the blanks for the lines after them.
    AState.AdditionalSpaces = AState.ForStatement ? 11 : 5;
  }
  else if (K == u"FROM")
    LPrefix = Blanks(2 + LFor);
  else if (K == u"WHEN" && FOptions.ExpandCaseStatements() &&
           !(ANode.Parent() && IsType(ANode.Parent()->Parent(), ntMergeWhen)))
    LPrefix = Blanks(2 + LFor);
  else if (K == u"WHERE")
    LPrefix = Blanks(1 + LFor);
  else if (FOptions.BreakJoinOnSections() && K == u"ON")
    LPrefix = Blanks(2 + LFor);
  else if (K == u"GROUP" || K == u"ORDER")
  {
    LPrefix = Blanks(1 + LFor);
    AState.AdditionalSpaces = AState.ForStatement ? 14 : 8;
  }

  AState.SetRecentKeyword(LText);
  AState.AddOutputContent(LPrefix + FormatKeyword(LText));
  AState.WordSeparatorExpected = true;
}

// A comment that followed other text on its line in the source.
static bool IsTrailingComment(const TNode& ANode)
{
  // Walks back over whitespace that has no line break. The first other node decides: content or a
  // block comment makes this comment trailing, while a line comment, a break node or the list's
  // start does not.
  for (const TNode* LPrevious = ANode.PreviousSibling(); LPrevious; LPrevious = LPrevious->PreviousSibling())
  {
    const TNodeType LType = LPrevious->NodeType();
    if (LType == ntDoubleLineBreak || LType == ntLineBreak)
      return false;
    if (LType != ntWhitespace)
      return !IsCommentNodeType(LType) || LPrevious->NodeType() == ntMultiLineComment;
    if (LPrevious->TextValue().contains(u'\r') || LPrevious->TextValue().contains(u'\n'))
      return false;
  }
  return false;
}

// A comment that began its own line right after other text: written after
// that text, it reads as a trailing comment when formatted again.
static bool FollowsTextAcrossBreak(const TNode& ANode)
{
  bool LBreak = false;
  for (const TNode* LPrevious = ANode.PreviousSibling(); LPrevious; LPrevious = LPrevious->PreviousSibling())
  {
    const TNodeType LType = LPrevious->NodeType();
    if (LType == ntDoubleLineBreak || LType == ntLineBreak)
      return false;
    if (LType != ntWhitespace)
      return LBreak && (!IsCommentNodeType(LType) || LType == ntMultiLineComment);
    if (LPrevious->TextValue().contains(u'\r') || LPrevious->TextValue().contains(u'\n'))
      LBreak = true;
  }
  return false;
}

// More text follows the comment on its line.
static bool IsFollowedOnItsLine(const TNode& ANode)
{
  const TNode* LNext = ANode.NextSibling();
  if (!LNext || LNext->NodeType() == ntDoubleLineBreak || LNext->NodeType() == ntLineBreak)
    return false;
  // The next sibling is text, or whitespace without a line break, so more text shares the
  // comment's line.
  return LNext->NodeType() != ntWhitespace ||
         !(LNext->TextValue().contains(u'\r') || LNext->TextValue().contains(u'\n'));
}

void TSQLFormatter::ProcessComment(const TNode& ANode, TSQLFormattingState& AState)
{
  if (ANode.GetAttributeValue(QStringLiteral("metaCommand")) == u"1")
  {
    // The client reads it up to the line end: a line of its own, as written.
    AState.StartUnindentedLine();
    AState.AddOutputContent(ANode.TextValue());
    AState.MarkLineComment();
    AState.WordSeparatorExpected = false;
    AState.BreakExpected = true;
    return;
  }
  // A trailing comment goes back onto the line of the text it followed, and it is indented only
  // when RetractToContentLine allows this.
  if (IsTrailingComment(ANode) && AState.RetractToContentLine())
  {
    // It stays at the end of its line, and the break follows it.
    AState.AddOutputSpace();
    AState.WordSeparatorExpected = false;
    AState.BreakExpected = true;
  }
  else if (AState.BreakExpected)
  {
    AState.AddOutputLineBreak();
    // Indents by the BEGIN depth, not IndentLevel.
    AState.Indent(AState.BeginCount);
  }
  else if (ANode.NodeType() == ntMultiLineComment && FollowsTextAcrossBreak(ANode) && IsFollowedOnItsLine(ANode))
  {
    // Written after that text it would read as a trailing comment next time,
    // and the text behind it would move to a line of its own.
    AState.WhiteSpaceBreakToNextLine();
  }
  else
    WhiteSpaceSpaceIfExpected(AState);
  const QString& LText = ANode.TextValue();
  if (ANode.NodeType() == ntSingleLineComment)
  {
    // The text stays as written: a "--" that the dialect took for a comment
    // starts one there again.
    const bool LHash = ANode.GetAttributeValue(QStringLiteral("hashComment")) == u"1";
    // MarkLineComment makes Append break before any later text on the line, so the comment cannot
    // swallow it.
    AState.AddOutputContent((LHash ? QStringLiteral("#") : QStringLiteral("--")) + LText);
    AState.MarkLineComment();
    AState.BreakExpected = true;
    return;
  }
  if (ANode.GetAttributeValue(QStringLiteral("braceComment")) == u"1")
    AState.AddOutputContent(QLatin1Char('{') + LText + QLatin1Char('}'));
  else
    AState.AddOutputContent(QStringLiteral("/*") + LText + QStringLiteral("*/"));
  const TNode* LNext = ANode.NextSibling();
  // A block comment that is a direct child of a statement, or that was followed by a break in the
  // source, gets a break after it. Otherwise it gets a blank.
  if (IsType(ANode.Parent(), ntSQLStatement) ||
      (IsType(LNext, ntWhitespace) && (LNext->TextValue().contains(u'\r') || LNext->TextValue().contains(u'\n'))))
    AState.BreakExpected = true;
  else
    AState.WordSeparatorExpected = true;
}

void TSQLFormatter::ProcessComma(const TNode& ANode, TSQLFormattingState& AState)
{
  // Padding is allowed again for the next column name whenever a width is set.
  AState.PadColumn = AState.ColumnMaxWidth > 0;
  const TNode* LParent = ANode.Parent();
  const QString& LLast = AState.LastKeyword;
  const auto LParentIs = [LParent](std::initializer_list<TNodeType> ATypes)
  { return LParent && std::find(ATypes.begin(), ATypes.end(), LParent->NodeType()) != ATypes.end(); };
  const bool LTrailing = FOptions.TrailingCommas();
  // Commas in these parents are never expanded. Trailing-comma mode adds two more parents to the
  // list.
  const bool LExcluded =
      LTrailing ? LParentIs({ntDDLDetailParens, ntDDLForSelectBlock, ntFunctionParens, ntInParens, ntPermissionsDetail})
                : LParentIs({ntDDLDetailParens, ntFunctionParens, ntInParens});
  // Under ExpandCommaLists, GROUP and ORDER lists and INTO lists are left out; the GROUP and ORDER
  // options below expand those lists on their own terms.
  const bool LListed =
      FOptions.ExpandCommaLists() && LLast != u"GROUP" && LLast != u"ORDER" && !AState.ExpandCommaInto && !LExcluded;
  const bool LForced = (FOptions.ExpandInLists() && LParentIs({ntInParens})) ||
                       (LLast == u"GROUP" && FOptions.ExpandGroupByClause()) ||
                       (LLast == u"ORDER" && FOptions.ExpandOrderByClause());
  if (LTrailing)
  {
    WhiteSpaceBreakIfExpected(AState);
    AState.AddOutputContent(QStringLiteral(","));
    // In trailing mode the comma stays at the line's end and the break follows it. A FROM list of
    // selection targets keeps its items on one line unless forced.
    if (LListed && (!LParentIs({ntSelectionTarget}) || LLast != u"FROM"))
      AState.BreakExpected = true;
    else if (LForced)
      AState.BreakExpected = true;
    else
      AState.WordSeparatorExpected = true;
    return;
  }
  if (LListed || LForced)
  {
    // In leading mode the break comes first and the comma starts the next line: "a, b" becomes
    // "a", a new line, then ", b" when SpaceAfterExpandedComma is set.
    AState.WhiteSpaceBreakToNextLine();
    AState.AddOutputContent(QStringLiteral(","));
    if (FOptions.SpaceAfterExpandedComma())
      AState.WordSeparatorExpected = true;
  }
  else
  {
    WhiteSpaceBreakIfExpected(AState);
    AState.AddOutputContent(QStringLiteral(","));
    AState.WordSeparatorExpected = true;
  }
}

// The content of a parenthesis begins with a line comment on the line of "(".
static bool StartsWithLineComment(const TNode& AParens)
{
  // Checks only the first non-whitespace child, and gives false once a line break is crossed. Meta
  // commands do not count.
  for (int32_t I = 0; I < AParens.ChildCount(); ++I)
  {
    const TNodeType LType = AParens.Child(I)->NodeType();
    if (LType != ntWhitespace)
      return LType == ntSingleLineComment && AParens.Child(I)->GetAttributeValue(QStringLiteral("metaCommand")) != u"1";
    if (AParens.Child(I)->TextValue().contains(u'\r') || AParens.Child(I)->TextValue().contains(u'\n'))
      return false;
  }
  return false;
}

void TSQLFormatter::ProcessParens(const TNode& ANode, TSQLFormattingState& AState)
{
  WhiteSpaceSeparatorAsExpected(AState);
  AState.AddOutputContent(QStringLiteral("("));
  const QString& LLast = AState.LastKeyword;
  const QString R = AState.GetRecentKeyword();
  bool LBreak = false;
  if (FOptions.ExpandCommaLists())
  {
    // With comma-list expansion, a parenthesis after RETURNS or CHECK always puts its content on
    // its own lines. So does one in a table or view block. An INSERT or VALUES list does so only
    // when ExpandInsertStatements is set.
    if (LLast == u"RETURNS" || LLast == u"CHECK")
      LBreak = true;
    else if (FOptions.ExpandInsertStatements())
      LBreak = IsOneOf(LLast, {u"INSERT INTO", u"INSERT", u"VALUES"}) || AState.CreateTableOrViewBlock;
    else
      LBreak = AState.CreateTableOrViewBlock;
  }
  // The content is formatted into a fresh state at level 0. PartialAppend pads it to the right
  // place.
  TSQLFormattingState LNested(FOptions.IndentString(), FOptions.SpacesPerTab(), FOptions.MaxLineWidth(), 0);
  if (AState.CreateTableOrViewBlock)
  {
    LNested.ColumnMaxWidth = AState.ColumnMaxWidth;
    LNested.PadColumn = AState.ColumnMaxWidth > 0;
    LNested.InsideTableOrViewBlock = true;
  }
  // Inside a table or view block, after ON, KEY or REFERENCES, in a procedure or function header,
  // or in an unexpanded INSERT list, the content stays inline with comma lists off.
  const bool LNoExpansion = AState.InsideTableOrViewBlock || IsOneOf(LLast, {u"ON", u"KEY", u"REFERENCES"}) ||
                            IsOneOf(R, {u"PROCEDURE", u"FUNCTION"}) ||
                            (IsOneOf(R, {u"INSERT", u"INSERT INTO"}) && !FOptions.ExpandInsertStatements()) ||
                            (LLast == u"VALUES" && !FOptions.ExpandInsertStatements());
  {
    TExpandCommaListsGuard LGuard(FOptions);
    if (LNoExpansion)
    {
      FOptions.SetExpandCommaLists(false);
      LBreak = false;
    }
    ProcessChildren(ANode, LNested);
  }
  // A line comment at the end of the content must not swallow the ")".
  if (LNested.LineCommentOpen())
    LNested.WhiteSpaceBreakToNextLine();
  // The nested output must not end in an open line comment, or that comment would swallow the ")".
  QString LContent = LNested.DumpOutput();
  if (LBreak && StartsWithLineComment(ANode))
  {
    // A line comment right after "(" stays on its line: moved to a line of
    // its own, it would gain an empty line before it on the next pass.
    const qsizetype LEnd = LContent.indexOf(GCrLf);
    // The comment line is written after "(" as it stands, and the rest goes through PartialAppend.
    if (LEnd > 0)
    {
      AState.AddOutputContent(LContent.left(LEnd));
      LContent.remove(0, LEnd + 2);
      // An empty line after it is written bare: no line ends in blanks.
      while (LContent.startsWith(GCrLf))
      {
        AState.AddOutputLineBreak();
        LContent.remove(0, 2);
      }
    }
  }
  AState.PartialAppend(LContent, LBreak);
  // A parenthesis the source never closes gets no ")" and no word separator.
  if (IsUnclosed(ANode))
    return;
  // A framed content ends in a break and padding, and one indent string is taken back from it when
  // the line ends with one.
  AState.DecreaseOutputIndent();
  AState.AddOutputContent(QStringLiteral(")"));
  AState.WordSeparatorExpected = true;
}

void TSQLFormatter::ProcessBlock(const TNode& ANode, TSQLFormattingState& AState)
{
  const TNode* LParent = ANode.Parent();
  const TNode* LStatement = LParent ? LParent->Parent() : nullptr;
  // The block is the statement of a single-statement body, so it goes one more level out. Its
  // BEGIN then aligns with the statement that holds the body.
  const bool LSingle = IsType(LParent, ntSQLClause) && IsType(LStatement, ntSQLStatement) &&
                       IsType(LStatement->Parent(), ntContainerSingleStatementBody);
  if (LSingle)
    AState.DecreaseIndent();
  ProcessChildrenOf(ANode, {ntContainerOpen}, AState);
  ProcessChildrenOf(ANode, {ntContainerMultiStatementBody}, AState);
  // The close is written one level out with a break before it, and both levels come back
  // afterwards.
  AState.DecreaseIndent();
  AState.BreakExpected = true;
  ProcessChildrenOf(ANode, {ntContainerClose}, AState);
  AState.IncreaseIndent();
  if (LSingle)
    AState.IncreaseIndent();
}

void TSQLFormatter::ProcessBody(const TNode& ANode, TSQLFormattingState& AState)
{
  bool LUnIndent = false;
  // An IF's single-statement body that is not after ELSE is written one level out, unless it
  // starts with a BEGIN...END block, which ProcessBlock places itself.
  if (ANode.NodeType() == ntContainerSingleStatementBody && IsType(ANode.Parent(), ntIfStatement) &&
      AState.LastKeyword != u"ELSE")
  {
    const TNode* LStatement =
        ANode.ChildrenByName(ntSQLStatement).empty() ? nullptr : ANode.ChildrenByName(ntSQLStatement).front();
    const TNode* LClause = LStatement && !LStatement->ChildrenByName(ntSQLClause).empty()
                               ? LStatement->ChildrenByName(ntSQLClause).front()
                               : nullptr;
    const bool LStartsWithBlock = LClause && LClause->ChildCount() > 0 && IsType(LClause->Child(0), ntBeginEndBlock);
    LUnIndent = !LStartsWithBlock;
  }
  const bool LMerge = ANode.NodeType() == ntMergeAction;
  if (LMerge)
    AState.DecreaseIndent();
  if (LUnIndent)
    AState.DecreaseIndent();
  AState.BreakExpected = true;
  ProcessChildren(ANode, AState);
  if (LUnIndent)
    AState.IncreaseIndent();
  if (LMerge)
    AState.IncreaseIndent();
  // Cleared after the body, so the next statement at the outer level gets no break from
  // WhiteSpaceBreakBetweenStatements.
  AState.StatementBreakExpected = false;
  AState.UnIndentInitialBreak = false;
}

void TSQLFormatter::WhiteSpaceSeparatorAsExpected(TSQLFormattingState& AState)
{
  if (AState.BreakExpected)
  {
    // A break wins over a blank. UnIndentInitialBreak applies only to this one break, then both
    // flags are cleared.
    if (AState.UnIndentInitialBreak)
      AState.DecreaseIndent();
    AState.WhiteSpaceBreakToNextLine();
    if (AState.UnIndentInitialBreak)
      AState.IncreaseIndent();
  }
  else if (AState.WordSeparatorExpected)
    AState.AddOutputSpace();
  AState.UnIndentInitialBreak = false;
  AState.WordSeparatorExpected = false;
}

void TSQLFormatter::WhiteSpaceSpaceIfExpected(TSQLFormattingState& AState)
{
  // Leaves BreakExpected untouched, unlike WhiteSpaceSeparatorAsExpected.
  if (AState.WordSeparatorExpected)
    AState.AddOutputSpace();
  AState.WordSeparatorExpected = false;
}

void TSQLFormatter::WhiteSpaceBreakIfExpected(TSQLFormattingState& AState)
{
  // WhiteSpaceBreakToNextLine clears both flags. With no break expected, an expected blank is left
  // for a later writer.
  if (AState.BreakExpected)
    AState.WhiteSpaceBreakToNextLine();
}

const TNode* TSQLFormatter::FirstStatementKeyword(const TNode& AStatement)
{
  const TNode* LNode = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(&AStatement);
  // Steps down through clause and block wrappers to the first real node of the statement.
  while (LNode && (LNode->NodeType() == ntSQLClause || LNode->NodeType() == ntDDLProceduralBlock ||
                   LNode->NodeType() == ntDDLOtherBlock || LNode->NodeType() == ntDDLDeclareBlock))
    LNode = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LNode);
  return LNode;
}

void TSQLFormatter::WhiteSpaceBreakBetweenStatements(const TNode& AStatement, TSQLFormattingState& AState)
{
  if (!AState.StatementBreakExpected)
    return;
  const TNode* K = FirstStatementKeyword(AStatement);
  const QString R = AState.GetRecentKeyword();
  int32_t LBreaks = 1;
  // R still holds the earlier statement's keyword, since ResetKeywords runs after this. A SET,
  // DECLARE or PRINT that repeats it gets NewClauseLineBreaks breaks instead of one, and
  // AddOutputLineBreak allows at most two in a row.
  if (IsType(K, ntOtherKeyword) && !R.isEmpty())
  {
    const QString LWord = K->TextValue().toUpper();
    if (LWord == R && IsOneOf(LWord, {u"SET", u"DECLARE", u"PRINT"}))
      LBreaks = FOptions.NewClauseLineBreaks();
  }
  for (int32_t I = 0; I < LBreaks; ++I)
    AState.AddOutputLineBreak();
  AState.Indent(AState.IndentLevel);
  AState.BreakExpected = false;
  AState.StatementBreakExpected = false;
  AState.WordSeparatorExpected = false;
}

int32_t TSQLFormatter::GetMaxColumnNameLength(const TNode& ANode)
{
  const TNode::TNodes LParens = ANode.ChildrenByName(ntDDLParens);
  if (LParens.empty())
    return 0;
  int32_t LResult = 0;
  bool LCounts = true;
  const TNode& LList = *LParens.front();
  // Measures the first non-whitespace child and each child after a comma, and stops after
  // CONSTRAINT. For [id][,][name][ ][TEXT] the result is max(2, 4) = 4, since TEXT does not follow
  // a comma.
  for (int32_t I = 0; I < LList.ChildCount(); ++I)
  {
    const TNode* LChild = LList.Child(I);
    if (LChild->NodeType() == ntWhitespace)
      continue;
    if (LCounts)
      LResult = std::max(LResult, static_cast<int32_t>(LChild->TextValue().size()));
    LCounts = LChild->TextValue() == u",";
    if (LChild->TextValue() == u"CONSTRAINT")
      break;
  }
  return LResult;
}

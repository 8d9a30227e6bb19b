/*
 * Prints the tokens the SQL tokenizer makes of a file in the given dialect, one line of kind, tab
 * and escaped text per token, and adds a note when the text ends inside an unfinished token.
 */
#include "ProbeSqlSupport.h"

#include "RaRuraru.SQL.Formatter.Tokenizer.h"

namespace ProbeSqlTokensCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  TDatabase LDatabase;
  QString LText;
  int LExitCode = 0;
  if (!ReadSqlArguments("sql-tokens", AArguments, LDatabase, LText, LExitCode))
    return LExitCode;
  TSQLTokenizer LTokenizer(LDatabase);
  const TSQLTokenList* LTokens = LTokenizer.Execute(LText);
  QString LOutput;
  for (const TSQLToken* LToken : *LTokens)
    LOutput +=
        TokenTypeName(LToken->TokenType()) + QLatin1Char('\t') + EscapedForDump(LToken->Value()) + QLatin1Char('\n');
  // The note is an extra line after the tokens, so the listed tokens are unchanged whether or not
  // it appears.
  if (LTokens->HasUnfinishedToken())
    LOutput += QStringLiteral("# unfinished token at the end\n");
  ProbeOut(LOutput);
  return 0;
}

const TProbeRegistration GRegistration({"sql-tokens", "DIALECT FILE",
                                        "prints the SQL tokens of a file, one \"kind<TAB>text\" per line", Run});

} // namespace
} // namespace ProbeSqlTokensCommand

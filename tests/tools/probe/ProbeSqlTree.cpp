/*
 * Tokenizes a file's SQL for the given dialect, parses the tokens with default formatter options
 * and prints the resulting parse tree as text; a thrown Exception prints its message and exits
 * with 1.
 */
#include "ProbeSqlSupport.h"

#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

namespace ProbeSqlTreeCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  TDatabase LDatabase;
  QString LText;
  int LExitCode = 0;
  if (!ReadSqlArguments("sql-tree", AArguments, LDatabase, LText, LExitCode))
    return LExitCode;
  try
  {
    TSQLTokenizer LTokenizer(LDatabase);
    const TSQLTokenList* LTokens = LTokenizer.Execute(LText);
    TSQLTokenParser LParser(LDatabase);
    // Default-constructed options, so the tree shows the parser's behaviour without any settings
    // file.
    const TSQLFormatterOptions LOptions;
    const auto LTree = LParser.Execute(*LTokens, LOptions);
    ProbeOut(SQLParseTreeText(*LTree));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"sql-tree", "DIALECT FILE",
                                        "prints the SQL parse tree of a file, one node per line, indented by depth",
                                        Run});

} // namespace
} // namespace ProbeSqlTreeCommand

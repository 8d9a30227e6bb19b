// Fuzz target of the SQL formatter in every dialect. The tokens must rebuild
// the input exactly; a refusal must hand back the input unchanged; a text that
// was formatted must format to itself. Anything else (an exception that is no
// formatter error, a crash) is a finding.

#include "RaRuraru.SQL.Formatter.Options.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "RaRuraru.SQL.Formatter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Finding(const char* AWhat, TDatabase ADatabase, const QString& AText)
{
  std::fprintf(stderr, "%s (%s): %s\n", AWhat, qPrintable(DatabaseName(ADatabase)),
               qPrintable(EscapedForDump(AText.left(400))));
  std::abort();
}

// The source ranges of the tokens cover the text without gap or overlap,
// apart from the runs of white space that the tokenizer drops.
void CheckTokens(const QString& AText, TDatabase ADatabase)
{
  TSQLTokenizer LTokenizer(ADatabase);
  const TSQLTokenList* LTokens = LTokenizer.Execute(AText);
  int32_t LAt = 0;
  for (const TSQLToken* LToken : *LTokens)
  {
    if (LToken->SourceStart() < LAt)
      Finding("tokens overlap", ADatabase, AText);
    for (int32_t I = LAt; I < LToken->SourceStart(); ++I)
      if (!AText.at(I).isSpace())
        Finding("tokens lose text", ADatabase, AText);
    // A token's value is its source text, or lies inside it (comments and
    // bracketed names lose their delimiters); a cut-off string gets its quote.
    const QStringView LSource = QStringView(AText).mid(LToken->SourceStart(), LToken->SourceLength());
    const QString LValue = LToken->Value();
    if (LValue != LSource && !LSource.contains(LValue) && !LTokens->HasUnfinishedToken())
      Finding("a token's value is not its text", ADatabase, AText);
    LAt = LToken->SourceStart() + LToken->SourceLength();
  }
  if (LAt > AText.size())
    Finding("tokens run past the text", ADatabase, AText);
  for (int32_t I = LAt; I < AText.size(); ++I)
    if (!AText.at(I).isSpace())
      Finding("tokens lose the end of the text", ADatabase, AText);
}

// The text after the first line when that is the parse-error header. Whether
// the layout keeps a parse error (a GO inside a block that is written behind
// the statement before it, say) is not checked: only the SQL must stay.
QStringView WithoutHeader(const QString& AText)
{
  const QString LHeader = SQLParsingErrorHeader() + QStringLiteral("\r\n");
  return AText.startsWith(LHeader) ? QStringView(AText).mid(LHeader.size()) : QStringView(AText);
}

void CheckFormat(const QString& AText, TDatabase ADatabase, const TSQLFormatterOptions& AOptions)
{
  TDBObjectList LObjects;
  LObjects.Initialize();
  QString LError;
  const QString LOutput = FormatSQL(AText, ADatabase, LObjects, AOptions, false, LError);
  if (!LError.isEmpty())
  {
    if (LOutput != AText)
      Finding("a refusal changed the text", ADatabase, AText);
    return;
  }
  QString LMismatch;
  if (!SQLTokensEquivalent(AText, LOutput, ADatabase, LMismatch))
    Finding("formatting changed the tokens", ADatabase, AText);
  const QString LAgain = FormatSQL(LOutput, ADatabase, LObjects, AOptions, false, LError);
  if (!LError.isEmpty() || WithoutHeader(LAgain) != WithoutHeader(LOutput))
    Finding("formatting is not idempotent", ADatabase, AText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  static const TSQLFormatterOptions GOptions = []
  {
    TSQLFormatterOptionsContainer LContainer;
    LContainer.ReadIniFile(QStringLiteral("/nonexistent/defaults.ini"));
    return *CreateSQLFormatterOptions(LContainer);
  }();
  const QString LText = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  for (int LIndex = 0; LIndex < DatabaseCount; ++LIndex)
  {
    const TDatabase LDatabase = static_cast<TDatabase>(LIndex);
    CheckTokens(LText, LDatabase);
    CheckFormat(LText, LDatabase, GOptions);
  }
  return 0;
}

#pragma once

#include "RaRuraru.IniPersist.h"
#include "RaRuraru.SQL.Formatter.Types.h"

#include <memory>

// The persistent SQL formatter options, section "SQLFormatter" of the
// settings file. A new container holds False and 0 everywhere; the defaults
// arrive with ReadIniFile, for every key the file lacks or cannot convert.
class TSQLFormatterOptionsContainer
{
public:
  bool AlwaysVisible = false;
  bool SelectSQLHighlighter = false;
  bool AlignKeywordsRightInStatements = false;
  bool BreakJoinOnSections = false;
  bool ExpandBetweenConditions = false;
  bool ExpandBooleanExpressions = false;
  bool ExpandCaseStatements = false;
  bool ExpandCommaLists = false;
  bool ExpandInLists = false;
  bool ExpandJoinOnBooleanExpressions = false;
  bool SpaceAfterComma = false;
  bool TrailingCommas = false;
  bool ExpandInsertStatements = false;
  bool ExpandGroupByClause = false;
  bool ExpandOrderByClause = false;
  int32_t IndentLength = 0;
  bool IndentUseTab = false;
  bool RightPadColumnNames = false;
  int32_t CapitalizationColumns = 0;
  int32_t CapitalizationDomains = 0;
  int32_t CapitalizationFunctions = 0;
  int32_t CapitalizationKeywords = 0;
  int32_t CapitalizationLabels = 0;
  int32_t CapitalizationPackages = 0;
  int32_t CapitalizationParameters = 0;
  int32_t CapitalizationProcedures = 0;
  int32_t CapitalizationSystemTables = 0;
  int32_t CapitalizationTables = 0;
  int32_t CapitalizationViews = 0;

  // An empty name stands for the program's settings file. Returns the keys
  // whose stored values were unusable and took their defaults.
  QStringList ReadIniFile(const QString& AFileName = QString());
  void WriteIniFile(const QString& AFileName = QString()) const;

  static const TIniPersistTable<TSQLFormatterOptionsContainer>& IniPersistTable();
};

// The one container of the program, made on first use.
TSQLFormatterOptionsContainer& SQLFormatterOptionsContainer();
void FreeSQLFormatterOptionsContainer();

// The run-time options of the container (the singleton when none is given).
std::unique_ptr<TSQLFormatterOptions> CreateSQLFormatterOptions();
std::unique_ptr<TSQLFormatterOptions> CreateSQLFormatterOptions(const TSQLFormatterOptionsContainer& AContainer);

// Formats ASQL for the dialect with the options of the settings. The result
// is never allowed to differ from the input in anything but white space and
// the case of keywords (and of names where the dialect ignores it): when the
// text ends inside a token, when formatting fails, or when the output's
// tokens do not match the input's, the input comes back unchanged and AError
// says why. AError is empty on success.
QString FormatSQL(const QString& ASQL, TDatabase ADatabase, const TDBObjectList& ADBObjectList, QString& AError);
// The same with given options; AIndentUseTab writes one tab per indent.
QString FormatSQL(const QString& ASQL, TDatabase ADatabase, const TDBObjectList& ADBObjectList,
                  const TSQLFormatterOptions& AOptions, bool AIndentUseTab, QString& AError);

// True when the two texts tokenize to the same tokens for the dialect,
// white space aside, comparing keywords (and names where the dialect folds
// their case) without regard to ASCII case. A leading parse-error header
// line is left out on both sides. AMismatch describes the first difference.
bool SQLTokensEquivalent(const QString& AInput, const QString& AOutput, TDatabase ADatabase, QString& AMismatch);
bool SQLTokensEquivalent(const TSQLTokenList& AInput, const QString& AOutput, TDatabase ADatabase, QString& AMismatch);

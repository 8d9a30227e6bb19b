// The built-in definitions of SQL dialects, XML, XSL, YAML, TypeScript, Swift
// and plain text: each loads through the real import and colours samples of
// its language as that language reads them.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include "Exception.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Outside the anonymous namespace: the macro declares the resource's initialiser.
static void InitBuiltInHighlighters3Resources()
{
  Q_INIT_RESOURCE(BuiltInHighlighters3);
}

namespace
{

const char* const CDefinitions[] = {"SQL - Standard", "SQL - PostgreSQL", "SQL - MySQL",    "SQL - MariaDB",
                                    "SQL - SQLite",   "SQL - Oracle",     "SQL - Transact", "SQL - Sybase",
                                    "SQL - Firebird", "SQL - InterBase",  "SQL - Informix", "XML",
                                    "XSL",            "YAML",             "TypeScript",     "Swift",
                                    "Text"};

using namespace BuiltInHighlighterTestSupport;

std::unique_ptr<TLoadedHighlighter> LoadBuiltIn(const QString& AName)
{
  InitBuiltInHighlighters3Resources();
  return BuiltInHighlighterTestSupport::LoadBuiltIn(AName);
}

TEST(BuiltInHighlighters3Test, EveryDefinitionLoadsWithItsSample)
{
  for (const char* LName : CDefinitions)
  {
    SCOPED_TRACE(LName);
    QString LError;
    std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return LoadBuiltIn(QString::fromUtf8(LName)); }, LError);
    ASSERT_NE(LLoaded, nullptr) << LError.toStdString();
    EXPECT_TRUE(LLoaded->Highlighter.Loaded());
    EXPECT_FALSE(LLoaded->Highlighter.Sample().isEmpty());
  }
}

struct TElementCase
{
  const char* Definition;
  const char* Sample; // under builtin/highlighters3/
  int32_t Line;       // from 1
  int32_t Column;     // from 0
  const char* Element;
};

// clang-format off
const TElementCase CElementCases[] = {
  // Standard: block comment over two lines, line comment after code, doubled quote inside a string
  {"SQL - Standard", "standard.sql", 1, 0, "Comment"},
  {"SQL - Standard", "standard.sql", 2, 5, "Comment"},
  {"SQL - Standard", "standard.sql", 3, 0, "ReservedWord"},   // SELECT
  {"SQL - Standard", "standard.sql", 3, 13, "Method"},        // COUNT
  {"SQL - Standard", "standard.sql", 3, 28, "Comment"},       // -- the count
  {"SQL - Standard", "standard.sql", 5, 16, "Number"},        // 42.5
  {"SQL - Standard", "standard.sql", 5, 21, "LogicalOperator"}, // AND
  {"SQL - Standard", "standard.sql", 5, 34, "String"},        // 'it''s'
  {"SQL - Standard", "standard.sql", 5, 38, "String"},
  {"SQL - Standard", "standard.sql", 3, 2, "ReservedWord"},   // the whole word
  {"SQL - Standard", "standard.sql", 6, 0, "ReservedWord"},   // lower case: select
  {"SQL - Standard", "standard.sql", 6, 7, "Method"},         // count
  // PostgreSQL: a dollar-quoted body stays a string over its lines
  {"SQL - PostgreSQL", "postgresql.sql", 1, 3, "Comment"},
  {"SQL - PostgreSQL", "postgresql.sql", 2, 0, "ReservedWord"},   // CREATE
  {"SQL - PostgreSQL", "postgresql.sql", 2, 28, "ReservedWord"},  // integer
  {"SQL - PostgreSQL", "postgresql.sql", 2, 55, "String"},        // $$
  {"SQL - PostgreSQL", "postgresql.sql", 3, 4, "String"},         // SELECT inside the body
  {"SQL - PostgreSQL", "postgresql.sql", 4, 3, "ReservedWord"},   // LANGUAGE after the body
  {"SQL - PostgreSQL", "postgresql.sql", 5, 5, "Comment"},
  {"SQL - PostgreSQL", "postgresql.sql", 6, 8, "String"},
  {"SQL - PostgreSQL", "postgresql.sql", 6, 15, "Number"},
  {"SQL - PostgreSQL", "postgresql.sql", 6, 25, "Editor"},        // "Quoted Table" is a name
  // MySQL and MariaDB: hash comments, back-quoted names, backslash escapes in both quotes
  {"SQL - MySQL", "mysql.sql", 1, 0, "Comment"},
  {"SQL - MySQL", "mysql.sql", 2, 8, "Editor"},          // `select`
  {"SQL - MySQL", "mysql.sql", 2, 36, "String"},         // 'O\'Hara'
  {"SQL - MySQL", "mysql.sql", 2, 41, "String"},
  {"SQL - MySQL", "mysql.sql", 2, 46, "LogicalOperator"}, // AND after the escaped quote
  {"SQL - MySQL", "mysql.sql", 2, 60, "String"},         // "x\"y"
  {"SQL - MySQL", "mysql.sql", 2, 67, "Comment"},
  {"SQL - MySQL", "mysql.sql", 3, 22, "Number"},
  {"SQL - MariaDB", "mariadb.sql", 1, 0, "Comment"},
  {"SQL - MariaDB", "mariadb.sql", 2, 8, "Editor"},
  {"SQL - MariaDB", "mariadb.sql", 2, 46, "LogicalOperator"},
  {"SQL - MariaDB", "mariadb.sql", 2, 67, "Comment"},
  {"SQL - MariaDB", "mariadb.sql", 3, 0, "ReservedWord"},
  // SQLite
  {"SQL - SQLite", "sqlite.sql", 1, 0, "Comment"},
  {"SQL - SQLite", "sqlite.sql", 2, 0, "ReservedWord"},
  {"SQL - SQLite", "sqlite.sql", 2, 14, "Editor"},       // `order`
  {"SQL - SQLite", "sqlite.sql", 3, 3, "Comment"},
  {"SQL - SQLite", "sqlite.sql", 3, 49, "String"},
  {"SQL - SQLite", "sqlite.sql", 3, 45, "Number"},
  // Oracle
  {"SQL - Oracle", "oracle.sql", 1, 0, "Comment"},
  {"SQL - Oracle", "oracle.sql", 2, 0, "ReservedWord"},  // DECLARE
  {"SQL - Oracle", "oracle.sql", 3, 4, "ReservedWord"},  // NUMBER
  {"SQL - Oracle", "oracle.sql", 3, 14, "Number"},
  {"SQL - Oracle", "oracle.sql", 5, 5, "Comment"},
  {"SQL - Oracle", "oracle.sql", 5, 38, "String"},
  // Transact and Sybase: bracketed names are names, not keywords
  {"SQL - Transact", "transact.sql", 1, 0, "Comment"},
  {"SQL - Transact", "transact.sql", 2, 8, "Editor"},    // [Order Id]
  {"SQL - Transact", "transact.sql", 2, 20, "Editor"},   // [select]
  {"SQL - Transact", "transact.sql", 2, 30, "ReservedWord"}, // FROM
  {"SQL - Transact", "transact.sql", 2, 60, "Number"},
  {"SQL - Transact", "transact.sql", 3, 13, "ReservedWord"}, // PRINT
  {"SQL - Transact", "transact.sql", 3, 20, "String"},
  {"SQL - Sybase", "sybase.sql", 2, 20, "Editor"},
  {"SQL - Sybase", "sybase.sql", 3, 13, "ReservedWord"},
  {"SQL - Sybase", "sybase.sql", 3, 3, "Comment"},
  // Firebird and InterBase
  {"SQL - Firebird", "firebird.sql", 1, 0, "Comment"},
  {"SQL - Firebird", "firebird.sql", 2, 7, "ReservedWord"}, // FIRST
  {"SQL - Firebird", "firebird.sql", 2, 13, "Number"},
  {"SQL - Firebird", "firebird.sql", 2, 58, "Comment"},
  {"SQL - Firebird", "firebird.sql", 3, 28, "String"},
  {"SQL - InterBase", "interbase.sql", 1, 0, "Comment"},
  {"SQL - InterBase", "interbase.sql", 2, 58, "Comment"},
  {"SQL - InterBase", "interbase.sql", 3, 0, "ReservedWord"},
  {"SQL - InterBase", "interbase.sql", 3, 28, "String"},
  // Informix: brace comments
  {"SQL - Informix", "informix.sql", 1, 5, "Comment"},
  {"SQL - Informix", "informix.sql", 2, 0, "ReservedWord"},
  {"SQL - Informix", "informix.sql", 2, 13, "Number"},
  {"SQL - Informix", "informix.sql", 2, 46, "Comment"},
  {"SQL - Informix", "informix.sql", 3, 3, "Comment"},
  {"SQL - Informix", "informix.sql", 3, 49, "String"},
  // XML: declaration, a comment over two lines, tags with their attributes and values
  {"XML", "sample.xml", 1, 0, "Directive"},
  {"XML", "sample.xml", 1, 16, "String"},
  {"XML", "sample.xml", 2, 6, "Comment"},
  {"XML", "sample.xml", 3, 8, "Comment"},
  {"XML", "sample.xml", 4, 1, "ReservedWord"},   // root
  {"XML", "sample.xml", 4, 13, "String"},        // "sample"
  {"XML", "sample.xml", 4, 27, "String"},        // 'x'
  {"XML", "sample.xml", 5, 9, "Editor"},         // text between tags
  {"XML", "sample.xml", 5, 14, "Character"},     // &amp;
  {"XML", "sample.xml", 6, 13, "String"},        // CDATA
  // XSL: XML plus its own elements
  {"XSL", "sample.xsl", 2, 6, "Comment"},
  {"XSL", "sample.xsl", 3, 1, "Method"},         // xsl:stylesheet
  {"XSL", "sample.xsl", 3, 25, "String"},
  {"XSL", "sample.xsl", 4, 3, "Method"},         // xsl:template
  {"XSL", "sample.xsl", 5, 6, "Method"},         // xsl:value-of
  {"XSL", "sample.xsl", 5, 25, "String"},
  // YAML
  {"YAML", "sample.yaml", 1, 0, "Comment"},
  {"YAML", "sample.yaml", 2, 0, "Directive"},
  {"YAML", "sample.yaml", 3, 8, "String"},       // inside "a \"quoted\" value"
  {"YAML", "sample.yaml", 3, 20, "String"},      // after the escaped quote
  {"YAML", "sample.yaml", 4, 7, "Number"},
  {"YAML", "sample.yaml", 5, 9, "ReservedWord"}, // true
  {"YAML", "sample.yaml", 6, 9, "String"},
  {"YAML", "sample.yaml", 8, 4, "Number"},
  // TypeScript
  {"TypeScript", "sample.ts", 1, 0, "Comment"},
  {"TypeScript", "sample.ts", 2, 5, "Comment"},
  {"TypeScript", "sample.ts", 3, 3, "Comment"},
  {"TypeScript", "sample.ts", 4, 0, "ReservedWord"},  // const
  {"TypeScript", "sample.ts", 4, 13, "ReservedWord"}, // number
  {"TypeScript", "sample.ts", 4, 22, "Number"},
  {"TypeScript", "sample.ts", 5, 16, "String"},       // inside after \"
  {"TypeScript", "sample.ts", 5, 34, "String"},       // 'x'
  {"TypeScript", "sample.ts", 6, 0, "ReservedWord"},  // function
  {"TypeScript", "sample.ts", 6, 14, "ReservedWord"}, // void
  {"TypeScript", "sample.ts", 7, 11, "String"},       // template text
  {"TypeScript", "sample.ts", 7, 18, "Editor"},       // limit inside ${}
  {"TypeScript", "sample.ts", 7, 29, "String"},       // template text after ${}
  // Swift: a multi-line string keeps its lines
  {"Swift", "sample.swift", 1, 3, "Comment"},
  {"Swift", "sample.swift", 2, 3, "Comment"},
  {"Swift", "sample.swift", 3, 0, "ReservedWord"},    // let
  {"Swift", "sample.swift", 3, 11, "ReservedWord"},   // Int
  {"Swift", "sample.swift", 3, 17, "Number"},
  {"Swift", "sample.swift", 4, 16, "String"},
  {"Swift", "sample.swift", 5, 12, "String"},         // """
  {"Swift", "sample.swift", 6, 4, "String"},          // many lines
  {"Swift", "sample.swift", 8, 0, "ReservedWord"},    // func after the string closed
  {"Swift", "sample.swift", 9, 0, "ReservedWord"},    // self
  {"Swift", "sample.swift", 9, 17, "ReservedWord"},   // Int
  // Text: nothing is coloured
  {"Text", "sample.txt", 1, 12, "Editor"},
  {"Text", "sample.txt", 1, 19, "Editor"},
  {"Text", "sample.txt", 1, 31, "Editor"},
};
// clang-format on

TEST(BuiltInHighlighters3Test, SamplesComeOutAsTheirElements)
{
  QString LLastKey;
  std::unique_ptr<TLoadedHighlighter> LLoaded;
  std::vector<TToken> LTokens;
  for (const TElementCase& LCase : CElementCases)
  {
    const QString LKey = QString::fromUtf8(LCase.Definition) + QLatin1Char('|') + QString::fromUtf8(LCase.Sample);
    if (LKey != LLastKey)
    {
      LLastKey = LKey;
      LLoaded = LoadBuiltIn(QString::fromUtf8(LCase.Definition));
      ASSERT_NE(LLoaded, nullptr) << LCase.Definition;
      const QByteArray LText = ReadFixture(QStringLiteral("builtin/highlighters3/") + QString::fromUtf8(LCase.Sample));
      ASSERT_FALSE(LText.isEmpty()) << LCase.Sample;
      LTokens = Tokenize(LLoaded->Highlighter, QString::fromUtf8(LText));
    }
    EXPECT_EQ(ElementAt(LTokens, LCase.Line, LCase.Column).toStdString(), std::string(LCase.Element))
        << LCase.Definition << " " << LCase.Sample << " line " << LCase.Line << " column " << LCase.Column;
  }
}

// Real files of the language shipped on this machine: the first ones found,
// capped in size, must highlight without failing and show comments and strings.
struct TRealFilesCase
{
  const char* Definition;
  const char* Folder;
  const char* Pattern;
  bool ExpectComments;
};

const TRealFilesCase CRealFilesCases[] = {
    {"XML", "/usr/share", "*.xml", true},
    {"XSL", "/usr/share", "*.xsl", true},
    {"YAML", "/usr/share", "*.y*ml", true},
    {"SQL - PostgreSQL", "/usr/share", "*.sql", false},
    {"SQL - Standard", "/usr/share", "*.sql", false},
};

TEST(BuiltInHighlighters3Test, RealFilesOfTheMachineHighlight)
{
  for (const TRealFilesCase& LCase : CRealFilesCases)
  {
    SCOPED_TRACE(LCase.Definition);
    const QStringList LFiles = FirstFiles(QString::fromUtf8(LCase.Folder), QString::fromUtf8(LCase.Pattern));
    if (LFiles.isEmpty())
      continue; // the machine ships none
    auto LLoaded = LoadBuiltIn(QString::fromUtf8(LCase.Definition));
    ASSERT_NE(LLoaded, nullptr);
    QString LFault;
    const QSet<QString> LSeen = ElementsOfFiles(LLoaded->Highlighter, LFiles, LFault);
    ASSERT_TRUE(LFault.isEmpty()) << LFault.toStdString();
    EXPECT_TRUE(LSeen.contains(QStringLiteral("String")));
    if (LCase.ExpectComments)
    {
      EXPECT_TRUE(LSeen.contains(QStringLiteral("Comment")));
    }
  }
}

} // namespace

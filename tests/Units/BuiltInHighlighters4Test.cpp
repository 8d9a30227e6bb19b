// The built-in definitions from ABAP to Eiffel, the program's own command
// files among them: each loads through the real import and colours samples of
// its language as that language reads them.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include "Exception.h"
#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.Rules.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Outside the anonymous namespace: the macro declares the resource's initialiser.
static void InitBuiltInHighlighters4Resources()
{
  Q_INIT_RESOURCE(BuiltInHighlighters4);
}

namespace
{

using BuiltInHighlighterTestSupport::ElementAt;
using BuiltInHighlighterTestSupport::TryLoad;
using BuiltInHighlighterTestSupport::ElementsOfFiles;
using BuiltInHighlighterTestSupport::FirstFiles;
using BuiltInHighlighterTestSupport::TLoadedHighlighter;
using BuiltInHighlighterTestSupport::Tokenize;
using BuiltInHighlighterTestSupport::TToken;

const char* const CDefinitions[] = {"ABAP",
                                    "ActionScript",
                                    "Ada",
                                    "Apex",
                                    "Arduino",
                                    "ASP",
                                    "Assembler - 6502",
                                    "Assembler - 68HC11",
                                    "AutoHotkey",
                                    "AutoIt v3",
                                    "AWK",
                                    "Carbon",
                                    "Chapel",
                                    "Clojure",
                                    "CoffeeScript",
                                    "Component Pascal",
                                    "Command File",
                                    "D",
                                    "Dart",
                                    "DWScript",
                                    "Eiffel"};

std::unique_ptr<TLoadedHighlighter> LoadBuiltIn(const QString& AName)
{
  InitBuiltInHighlighters4Resources();
  return BuiltInHighlighterTestSupport::LoadBuiltIn(AName);
}

TEST(BuiltInHighlighters4Test, EveryDefinitionLoadsAndHighlightsItsSample)
{
  for (const char* LName : CDefinitions)
  {
    SCOPED_TRACE(LName);
    QString LError;
    std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return LoadBuiltIn(QString::fromUtf8(LName)); }, LError);
    ASSERT_NE(LLoaded, nullptr) << LError.toStdString();
    TVellocHighlighter& LHighlighter = LLoaded->Highlighter;
    EXPECT_TRUE(LHighlighter.Loaded());
    EXPECT_EQ(LHighlighter.Name().toStdString(), std::string(LName));
    ASSERT_FALSE(LHighlighter.Sample().isEmpty());
    // Comment toggling needs to know the language's comments.
    EXPECT_FALSE(LHighlighter.Comments()->LineComments().empty() && LHighlighter.Comments()->BlockComments().empty());
    QSet<QString> LElements;
    int32_t LLine = 0;
    int32_t LEnd = 0;
    for (const TToken& LToken : Tokenize(LHighlighter, LHighlighter.Sample()))
    {
      // Tokens follow each other without gaps or overlaps along each line.
      if (LToken.Line != LLine)
      {
        LLine = LToken.Line;
        LEnd = 0;
      }
      EXPECT_EQ(LToken.Start, LEnd) << "line " << LToken.Line;
      LEnd = LToken.Start + LToken.Length;
      LElements.insert(LToken.Element);
    }
    EXPECT_TRUE(LElements.contains(QStringLiteral("Comment")));
    EXPECT_TRUE(LElements.contains(QStringLiteral("ReservedWord")));
    EXPECT_TRUE(LElements.contains(QStringLiteral("Number")));
  }
}

TEST(BuiltInHighlighters4Test, BlockLanguagesFoldAndMatchPairs)
{
  for (const char* LName : CDefinitions)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = LoadBuiltIn(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    EXPECT_FALSE(LLoaded->Highlighter.MatchingPairs().empty());
    if (std::string(LName) == "Command File")
    {
      EXPECT_EQ(LLoaded->Highlighter.CodeFoldingRangeCount(), 0); // one command a line, no blocks
      continue;
    }
    ASSERT_GE(LLoaded->Highlighter.CodeFoldingRangeCount(), 1);
    const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(0);
    EXPECT_GT(LRegion->Count(), 0);
    // The fold scanner compares the upper-cased text with the tokens as they
    // are stored: a token with a lower-case letter would never fold.
    for (int32_t i = 0; i < LRegion->Count(); ++i)
    {
      const TVellocCodeFoldingRegionItem* LItem = LRegion->GetItem(i);
      EXPECT_EQ(LItem->OpenToken(), LItem->OpenToken().toUpper()) << LItem->OpenToken().toStdString();
      EXPECT_EQ(LItem->CloseToken(), LItem->CloseToken().toUpper()) << LItem->CloseToken().toStdString();
    }
  }
}

struct TElementCase
{
  const char* Definition;
  const char* Sample; // under builtin/highlighters4/
  int32_t Line;       // from 1
  int32_t Column;     // from 0
  const char* Element;
};

// clang-format off
const TElementCase CElementCases[] = {
  {"ABAP", "sample.abap", 1, 25, "Comment"},                   // IF: full-line star comment
  {"ABAP", "sample.abap", 2, 0, "ReservedWord"},               // REPORT
  {"ABAP", "sample.abap", 2, 13, "Editor"},                    // .: the full stop ends a statement
  {"ABAP", "sample.abap", 3, 14, "ReservedWord"},              // TYPE
  {"ABAP", "sample.abap", 3, 27, "Number"},                    // 42
  {"ABAP", "sample.abap", 3, 33, "Comment"},                   // trailing: double quote starts a comment
  {"ABAP", "sample.abap", 4, 15, "String"},                    // s done: after the doubled quote
  {"ABAP", "sample.abap", 5, 18, "String"},                    // lv_total: inside a template
  {"ABAP", "sample.abap", 6, 0, "ReservedWord"},               // if: any letter case
  {"ABAP", "sample.abap", 6, 18, "ReservedWord"},              // endif
  {"ABAP", "sample.abap", 7, 19, "Editor"},                    // * 2: a star inside a line multiplies
  {"ABAP", "sample.abap", 7, 21, "Number"},                    // 2

  {"ActionScript", "sample.as", 1, 21, "Comment"},             // class
  {"ActionScript", "sample.as", 3, 3, "Comment"},              // comment: second line of the block
  {"ActionScript", "sample.as", 4, 7, "ReservedWord"},         // class
  {"ActionScript", "sample.as", 4, 18, "ReservedWord"},        // extends
  {"ActionScript", "sample.as", 5, 16, "ReservedWord"},        // int
  {"ActionScript", "sample.as", 5, 22, "Number"},              // 42
  {"ActionScript", "sample.as", 5, 53, "String"},              // now: after the escaped quote
  {"ActionScript", "sample.as", 5, 67, "String"},              // 'x'
  {"ActionScript", "sample.as", 6, 8, "Method"},               // isNaN
  {"ActionScript", "sample.as", 6, 18, "Editor"},              // classy: a keyword inside a name

  {"Ada", "sample.adb", 1, 16, "Comment"},                     // begin
  {"Ada", "sample.adb", 2, 0, "ReservedWord"},                 // procedure
  {"Ada", "sample.adb", 3, 11, "ReservedWord"},                // Integer
  {"Ada", "sample.adb", 3, 22, "Number"},                      // 1_000: underscores in numbers
  {"Ada", "sample.adb", 4, 32, "String"},                      // now: after the doubled quotes
  {"Ada", "sample.adb", 5, 0, "ReservedWord"},                 // BEGIN: any letter case
  {"Ada", "sample.adb", 6, 28, "Editor"},                      // Image: an attribute after the tick
  {"Ada", "sample.adb", 6, 47, "Comment"},                     // done
  {"Ada", "sample.adb", 8, 20, "Character"},                   // 'x'
  {"Ada", "sample.adb", 8, 42, "Character"},                   // ''': the apostrophe as a character
  {"Ada", "sample.adb", 8, 47, "Editor"},                      // N :: after the apostrophe literal
  {"Ada", "sample.adb", 8, 64, "Editor"},                      // Size: an attribute after the tick

  {"Apex", "sample.cls", 1, 21, "Comment"},                    // class
  {"Apex", "sample.cls", 3, 3, "Comment"},                     // comment
  {"Apex", "sample.cls", 4, 12, "ReservedWord"},               // sharing
  {"Apex", "sample.cls", 5, 4, "ReservedWord"},                // Integer
  {"Apex", "sample.cls", 5, 16, "Number"},                     // 42
  {"Apex", "sample.cls", 5, 36, "String"},                     // s here: after the escaped quote
  {"Apex", "sample.cls", 6, 23, "ReservedWord"},               // SELECT: inline query
  {"Apex", "sample.cls", 6, 33, "ReservedWord"},               // FROM

  {"Arduino", "sample.ino", 1, 21, "Comment"},                 // void
  {"Arduino", "sample.ino", 2, 8, "Directive"},                // LED
  {"Arduino", "sample.ino", 4, 3, "Comment"},                  // comment
  {"Arduino", "sample.ino", 5, 15, "Method"},                  // pinMode
  {"Arduino", "sample.ino", 5, 28, "ReservedWord"},            // OUTPUT
  {"Arduino", "sample.ino", 6, 41, "String"},                  // now: after the escaped quote
  {"Arduino", "sample.ino", 6, 54, "Number"},                  // 250
  {"Arduino", "sample.ino", 6, 69, "Character"},               // 'x'

  {"ASP", "sample.asp", 1, 5, "Comment"},                      // html comment
  {"ASP", "sample.asp", 2, 1, "ReservedWord"},                 // p: tag
  {"ASP", "sample.asp", 2, 9, "String"},                       // "note": attribute value
  {"ASP", "sample.asp", 2, 21, "Character"},                   // &amp;
  {"ASP", "sample.asp", 3, 0, "Directive"},                    // <%
  {"ASP", "sample.asp", 4, 22, "Comment"},                     // Dim
  {"ASP", "sample.asp", 5, 0, "ReservedWord"},                 // Dim
  {"ASP", "sample.asp", 5, 4, "Editor"},                       // n: script text keeps the editor look
  {"ASP", "sample.asp", 5, 12, "Number"},                      // 42
  {"ASP", "sample.asp", 6, 27, "String"},                      // now: after the doubled quotes
  {"ASP", "sample.asp", 7, 4, "Comment"},                      // another
  {"ASP", "sample.asp", 9, 3, "Editor"},                       // Dim: outside the script block

  {"Assembler - 6502", "sample.6502", 1, 15, "Comment"},       // LDA
  {"Assembler - 6502", "sample.6502", 2, 8, "Directive"},      // .org
  {"Assembler - 6502", "sample.6502", 2, 14, "Number"},        // C000: hexadecimal
  {"Assembler - 6502", "sample.6502", 3, 8, "ReservedWord"},   // LDA
  {"Assembler - 6502", "sample.6502", 3, 14, "Number"},        // FF
  {"Assembler - 6502", "sample.6502", 3, 26, "Comment"},       // load
  {"Assembler - 6502", "sample.6502", 4, 18, "Attribute"},     // X: register
  {"Assembler - 6502", "sample.6502", 5, 14, "Number"},        // 00001111: binary
  {"Assembler - 6502", "sample.6502", 6, 13, "Number"},        // 10
  {"Assembler - 6502", "sample.6502", 7, 20, "String"},        // no comment: a semicolon inside a string
  {"Assembler - 6502", "sample.6502", 7, 33, "Character"},     // 'A'

  {"Assembler - 68HC11", "sample.68hc11", 1, 15, "Comment"},   // LDAA
  {"Assembler - 68HC11", "sample.68hc11", 2, 8, "Directive"},  // EQU
  {"Assembler - 68HC11", "sample.68hc11", 2, 15, "Number"},    // 1004
  {"Assembler - 68HC11", "sample.68hc11", 3, 8, "ReservedWord"}, // LDAA
  {"Assembler - 68HC11", "sample.68hc11", 3, 28, "Comment"},   // load
  {"Assembler - 68HC11", "sample.68hc11", 5, 16, "Number"},    // 1010: binary
  {"Assembler - 68HC11", "sample.68hc11", 6, 16, "Number"},    // 17: octal
  {"Assembler - 68HC11", "sample.68hc11", 7, 20, "String"},    // no comment
  {"Assembler - 68HC11", "sample.68hc11", 8, 15, "Number"},    // 10

  {"AutoHotkey", "sample.ahk", 1, 15, "Comment"},              // MsgBox
  {"AutoHotkey", "sample.ahk", 2, 1, "Directive"},             // Requires
  {"AutoHotkey", "sample.ahk", 4, 0, "Comment"},               // block
  {"AutoHotkey", "sample.ahk", 6, 9, "Number"},                // 42
  {"AutoHotkey", "sample.ahk", 7, 0, "Method"},                // MsgBox
  {"AutoHotkey", "sample.ahk", 7, 19, "String"},               // now: after the escaped quote
  {"AutoHotkey", "sample.ahk", 7, 25, "Editor"},               //  . : the concatenation operator
  {"AutoHotkey", "sample.ahk", 7, 28, "Attribute"},            // name: variable between percent signs
  {"AutoHotkey", "sample.ahk", 8, 0, "ReservedWord"},          // if

  {"AutoIt v3", "sample.au3", 1, 15, "Comment"},               // Func
  {"AutoIt v3", "sample.au3", 2, 1, "Directive"},              // include
  {"AutoIt v3", "sample.au3", 4, 0, "Comment"},                // block
  {"AutoIt v3", "sample.au3", 6, 0, "ReservedWord"},           // Local
  {"AutoIt v3", "sample.au3", 6, 7, "Attribute"},              // iCount: variable
  {"AutoIt v3", "sample.au3", 6, 16, "Number"},                // 42
  {"AutoIt v3", "sample.au3", 8, 4, "Method"},                 // MsgBox
  {"AutoIt v3", "sample.au3", 8, 26, "String"},                // now: after the doubled quotes
  {"AutoIt v3", "sample.au3", 8, 33, "Value"},                 // ScriptDir: macro
  {"AutoIt v3", "sample.au3", 9, 0, "ReservedWord"},           // EndFunc

  {"AWK", "sample.awk", 1, 15, "Comment"},                     // print
  {"AWK", "sample.awk", 2, 0, "ReservedWord"},                 // BEGIN
  {"AWK", "sample.awk", 2, 8, "Value"},                        // FS
  {"AWK", "sample.awk", 2, 13, "String"},                      // ":"
  {"AWK", "sample.awk", 3, 11, "Attribute"},                   // $3: field
  {"AWK", "sample.awk", 3, 16, "Number"},                      // 1.5
  {"AWK", "sample.awk", 3, 39, "String"},                      // now: after the escaped quote
  {"AWK", "sample.awk", 4, 21, "Method"},                      // length

  {"Carbon", "sample.carbon", 1, 21, "Comment"},               // fn
  {"Carbon", "sample.carbon", 3, 0, "ReservedWord"},           // fn
  {"Carbon", "sample.carbon", 3, 13, "ReservedWord"},          // i32
  {"Carbon", "sample.carbon", 4, 30, "String"},                // now
  {"Carbon", "sample.carbon", 6, 4, "String"},                 // fn: inside a block string
  {"Carbon", "sample.carbon", 8, 2, "ReservedWord"},           // return: after the block string
  {"Carbon", "sample.carbon", 8, 13, "Number"},                // 42

  {"Chapel", "sample.chpl", 1, 21, "Comment"},                 // proc
  {"Chapel", "sample.chpl", 2, 21, "Comment"},                 // still: after a nested comment
  {"Chapel", "sample.chpl", 3, 0, "ReservedWord"},             // config
  {"Chapel", "sample.chpl", 3, 17, "Number"},                  // 42
  {"Chapel", "sample.chpl", 4, 19, "ReservedWord"},            // real
  {"Chapel", "sample.chpl", 5, 22, "String"},                  // now
  {"Chapel", "sample.chpl", 7, 0, "String"},                   // lines: inside a triple-quoted string
  {"Chapel", "sample.chpl", 8, 2, "ReservedWord"},             // return
  {"Chapel", "sample.chpl", 8, 13, "Number"},                  // 0.5

  {"Clojure", "sample.clj", 1, 15, "Comment"},                 // defn
  {"Clojure", "sample.clj", 2, 1, "ReservedWord"},             // defn
  {"Clojure", "sample.clj", 4, 22, "String"},                  // quotes: a string over two lines
  {"Clojure", "sample.clj", 6, 3, "ReservedWord"},             // when-let
  {"Clojure", "sample.clj", 6, 16, "Method"},                  // inc
  {"Clojure", "sample.clj", 6, 34, "Attribute"},               // my-key: keyword
  {"Clojure", "sample.clj", 6, 41, "Character"},               // \a
  {"Clojure", "sample.clj", 6, 44, "Number"},                  // 42
  {"Clojure", "sample.clj", 6, 50, "Editor"},                  // if): part of the name my-if

  {"CoffeeScript", "sample.coffee", 1, 15, "Comment"},         // class
  {"CoffeeScript", "sample.coffee", 3, 19, "Comment"},         // if: inside a block comment
  {"CoffeeScript", "sample.coffee", 5, 20, "Number"},          // 42
  {"CoffeeScript", "sample.coffee", 6, 16, "String"},          // now
  {"CoffeeScript", "sample.coffee", 8, 0, "String"},           // lines: block string
  {"CoffeeScript", "sample.coffee", 9, 8, "ReservedWord"},     // unless
  {"CoffeeScript", "sample.coffee", 9, 17, "ReservedWord"},    // is

  {"Component Pascal", "sample.cp", 1, 21, "Comment"},         // still: after a nested comment
  {"Component Pascal", "sample.cp", 2, 0, "ReservedWord"},     // MODULE
  {"Component Pascal", "sample.cp", 3, 17, "Number"},          // 42
  {"Component Pascal", "sample.cp", 3, 28, "Number"},          // 0.5
  {"Component Pascal", "sample.cp", 4, 21, "ReservedWord"},    // CHAR
  {"Component Pascal", "sample.cp", 6, 11, "String"},          // s": a quote inside a double-quoted string
  {"Component Pascal", "sample.cp", 6, 26, "String"},          // hi
  {"Component Pascal", "sample.cp", 6, 32, "Method"},          // INC
  {"Component Pascal", "sample.cp", 7, 0, "ReservedWord"},     // END

  {"Command File", "sample.cf", 1, 21, "Comment"},             // FileNew
  {"Command File", "sample.cf", 2, 0, "ReservedWord"},         // FileNew
  {"Command File", "sample.cf", 3, 2, "ReservedWord"},         // formatfile: any letter case
  {"Command File", "sample.cf", 3, 13, "Value"},               // JSON2
  {"Command File", "sample.cf", 4, 6, "Number"},               // 250
  {"Command File", "sample.cf", 5, 2, "Comment"},              // another
  {"Command File", "sample.cf", 6, 6, "Comment"},              // another
  {"Command File", "sample.cf", 7, 17, "String"},              // (1): parentheses inside the file name
  {"Command File", "sample.cf", 8, 0, "ReservedWord"},         // FileCloseÄll
  {"Command File", "sample.cf", 9, 0, "Editor"},               // FileCloseAll: spelled with a plain A it is no command

  {"D", "sample.d", 1, 21, "Comment"},                         // int
  {"D", "sample.d", 2, 21, "Comment"},                         // still: after a nested comment
  {"D", "sample.d", 3, 3, "Comment"},                          // block
  {"D", "sample.d", 4, 1, "Attribute"},                        // safe
  {"D", "sample.d", 4, 6, "ReservedWord"},                     // int
  {"D", "sample.d", 5, 27, "String"},                          // now
  {"D", "sample.d", 5, 42, "Character"},                       // 'x'
  {"D", "sample.d", 6, 17, "String"},                          // raw: a raw string keeps its backslashes
  {"D", "sample.d", 7, 4, "ReservedWord"},                     // return: after the raw string
  {"D", "sample.d", 7, 15, "Number"},                          // 42

  {"Dart", "sample.dart", 1, 21, "Comment"},                   // class
  {"Dart", "sample.dart", 2, 21, "Comment"},                   // still: after a nested comment
  {"Dart", "sample.dart", 3, 0, "ReservedWord"},               // class
  {"Dart", "sample.dart", 4, 2, "ReservedWord"},               // int
  {"Dart", "sample.dart", 4, 10, "Number"},                    // 42
  {"Dart", "sample.dart", 5, 25, "String"},                    // now
  {"Dart", "sample.dart", 7, 0, "String"},                     // lines: triple-quoted string
  {"Dart", "sample.dart", 8, 3, "Attribute"},                  // override
  {"Dart", "sample.dart", 9, 2, "ReservedWord"},               // double
  {"Dart", "sample.dart", 9, 19, "Number"},                    // 0.5

  {"DWScript", "sample.dws", 1, 21, "Comment"},                // begin
  {"DWScript", "sample.dws", 2, 2, "Comment"},                 // brace
  {"DWScript", "sample.dws", 4, 3, "Comment"},                 // comment
  {"DWScript", "sample.dws", 5, 2, "Directive"},               // IFDEF
  {"DWScript", "sample.dws", 6, 0, "ReservedWord"},            // procedure
  {"DWScript", "sample.dws", 8, 2, "Method"},                  // PrintLn
  {"DWScript", "sample.dws", 8, 15, "String"},                 // s : after the doubled quote
  {"DWScript", "sample.dws", 8, 21, "String"},                 // "double"
  {"DWScript", "sample.dws", 8, 41, "Number"},                 // 42
  {"DWScript", "sample.dws", 8, 47, "Character"},              // #13
  {"DWScript", "sample.dws", 9, 12, "Number"},                 // FF
  {"DWScript", "sample.dws", 10, 0, "ReservedWord"},           // END: any letter case

  {"Eiffel", "sample.e", 1, 16, "Comment"},                    // class
  {"Eiffel", "sample.e", 2, 0, "ReservedWord"},                // class
  {"Eiffel", "sample.e", 2, 11, "ReservedWord"},               // feature
  {"Eiffel", "sample.e", 4, 8, "ReservedWord"},                // do
  {"Eiffel", "sample.e", 5, 31, "String"},                     // now: after the escaped quote
  {"Eiffel", "sample.e", 6, 19, "Character"},                  // 'x'
  {"Eiffel", "sample.e", 7, 21, "Number"},                     // 42
  {"Eiffel", "sample.e", 9, 16, "String"},                     // verbatim: verbatim string over lines
  {"Eiffel", "sample.e", 11, 8, "ReservedWord"},               // end: after the verbatim string
};
// clang-format on

TEST(BuiltInHighlighters4Test, SamplesComeOutAsTheirElements)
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
      const QByteArray LText = ReadFixture(QStringLiteral("builtin/highlighters4/") + QString::fromUtf8(LCase.Sample));
      ASSERT_FALSE(LText.isEmpty()) << LCase.Sample;
      LTokens = Tokenize(LLoaded->Highlighter, QString::fromUtf8(LText));
    }
    EXPECT_EQ(ElementAt(LTokens, LCase.Line, LCase.Column).toStdString(), std::string(LCase.Element))
        << LCase.Definition << " " << LCase.Sample << " line " << LCase.Line << " column " << LCase.Column;
  }
}

// Every command of the script language is a reserved word of command files,
// the parameterised ones by the name before their parenthesis.
TEST(BuiltInHighlighters4Test, CommandFileKnowsEveryCommand)
{
  auto LLoaded = LoadBuiltIn(QStringLiteral("Command File"));
  ASSERT_NE(LLoaded, nullptr);
  QSet<QString> LWords;
  TVellocRange* LMain = LLoaded->Highlighter.MainRules();
  for (int32_t i = 0; i < LMain->KeyListCount(); ++i)
    if (LMain->GetKeyList(i)->Attribute()->Element() == QStringLiteral("ReservedWord"))
      for (const QString& LWord : LMain->GetKeyList(i)->KeyList())
        LWords.insert(LWord);
  EXPECT_EQ(LWords.size(), 263);
  const QStringList LCommands = {QStringLiteral("About"),
                                 QStringLiteral("ClickButton"),
                                 QStringLiteral("FileOpen"),
                                 QStringLiteral("FileOpenInBrowser"),
                                 QStringLiteral("FileCloseÄllOther"),
                                 QStringLiteral("LineWrap"),
                                 QStringLiteral("ToggleBookmark"),
                                 QStringLiteral("ToggleBookmarkList"),
                                 QStringLiteral("ZoomEditor")};
  QString LText;
  for (const QString& LCommand : LCommands)
    LText += LCommand + QStringLiteral("(1)\r\n");
  const std::vector<TToken> LTokens = Tokenize(LLoaded->Highlighter, LText);
  for (int32_t i = 0; i < LCommands.size(); ++i)
  {
    EXPECT_TRUE(LWords.contains(LCommands[i])) << LCommands[i].toStdString();
    EXPECT_EQ(ElementAt(LTokens, i + 1, 0).toStdString(), "ReservedWord") << LCommands[i].toStdString();
    EXPECT_EQ(ElementAt(LTokens, i + 1, LCommands[i].size() + 1).toStdString(), "Number") << LCommands[i].toStdString();
  }
}

// The runner skips every line whose first character, after blanks, is no
// letter; the highlighter shows such lines as comments.
TEST(BuiltInHighlighters4Test, CommandFileLinesNotStartingWithALetterAreComments)
{
  auto LLoaded = LoadBuiltIn(QStringLiteral("Command File"));
  ASSERT_NE(LLoaded, nullptr);
  ASSERT_FALSE(LLoaded->Highlighter.Comments()->LineComments().empty());
  EXPECT_EQ(LLoaded->Highlighter.Comments()->LineComments().front().toStdString(), "//"); // what toggling writes
  const QString LStarts = QStringLiteral("!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
  QString LText;
  for (const QChar LStart : LStarts)
    LText += QStringLiteral("  ") + LStart + QStringLiteral(" FileNew\r\n");
  const std::vector<TToken> LTokens = Tokenize(LLoaded->Highlighter, LText);
  for (int32_t i = 0; i < LStarts.size(); ++i)
  {
    SCOPED_TRACE(QString(LStarts[i]).toStdString());
    EXPECT_EQ(ElementAt(LTokens, i + 1, 2).toStdString(), "Comment");
    EXPECT_EQ(ElementAt(LTokens, i + 1, 5).toStdString(), "Comment");
  }
}

// Real files of the language shipped on this machine: the first ones found,
// capped in size, must highlight without failing and show comments and strings.
struct TRealFilesCase
{
  const char* Definition;
  const char* Folder;
  const char* Pattern;
};

const TRealFilesCase CRealFilesCases[] = {
    {"AWK", "/usr/share/doc", "*.awk"},
    {"Ada", "/usr/lib/gcc", "*.ad[bs]"},
};

TEST(BuiltInHighlighters4Test, RealFilesOfTheMachineHighlight)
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
    EXPECT_TRUE(LSeen.contains(QStringLiteral("Comment")));
    EXPECT_TRUE(LSeen.contains(QStringLiteral("ReservedWord")));
  }
}

} // namespace

/*
 * Tests the text utilities: JSON and XML formatting, XML minifying, the string-cutting helpers,
 * the XML validator, and the limits on nesting and result size, ending with the probe's
 * text-format mode. Formatting is checked three ways: against literal expected text; against
 * re-parsed system files, whose data must stay the same; and against the errors the converters
 * themselves raise. The validator tests write small documents and their DTDs into temporary
 * folders. They check the reason and line it reports, that nothing outside the document's folder
 * is read, and that no referenced file's content appears in a reason.
 */
#include "Scrivora.Utils.Text.h"
#include "Scrivora.XML.Converter.h"
#include "Scrivora.XML.Validator.h"
#include "Velloc.JSONDataObjects.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{

// Uses EXPECT rather than ASSERT because the helper returns a value. A file that cannot be opened
// is recorded as a failure and reads as empty text, which the caller's own checks then catch.
QString ReadText(const QString& APath)
{
  QFile LFile(APath);
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << APath.toStdString();
  return QString::fromUtf8(LFile.readAll());
}

// Splits on '\n' only, so a '\r' stays at the end of its line, and a trailing newline gives a
// final empty entry: "a\nb\n" becomes "a", "b", "".
QStringList Lines(const QString& AText)
{
  return AText.split(QLatin1Char('\n'));
}

void WriteText(const QString& APath, const QByteArray& AText)
{
  QFile LFile(APath);
  // An ASSERT inside a void helper returns only from the helper, so the calling test goes on and
  // fails later on the missing file.
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(AText);
}

// Every element name, attribute and non-blank text of a document in order.
QStringList XmlContent(const QString& AText)
{
  // Start tags are prefixed with '<' so an element name can never equal a text. End tags are not
  // recorded. Whitespace-only text is skipped, so re-indenting a document leaves its list
  // unchanged.
  QXmlStreamReader LReader(AText);
  QStringList LContent;
  while (!LReader.atEnd())
  {
    LReader.readNext();
    if (LReader.isStartElement())
    {
      LContent.append(QLatin1Char('<') + LReader.qualifiedName().toString());
      for (const QXmlStreamAttribute& LAttribute : LReader.attributes())
        LContent.append(LAttribute.qualifiedName().toString() + QLatin1Char('=') + LAttribute.value().toString());
    }
    else if (LReader.isCharacters() && !LReader.isWhitespace())
      LContent.append(LReader.text().toString());
  }
  // Checked because a parse error stops the loop early, and two truncated lists could still
  // compare equal.
  EXPECT_FALSE(LReader.hasError()) << LReader.errorString().toStdString();
  return LContent;
}

} // namespace

TEST(TextFormatTest, FormatJSONCases)
{
  struct TCase
  {
    QString Text;
    int32_t Indent;
    QString Expected;
  };
  // In the first case, indent 2 puts each member and item on its own line, with two blanks per
  // open bracket. The comma inside "x,y" is string text and does not start a line. Indents 0 and
  // -1 both give compact text. Whitespace between tokens is dropped, but blanks and tabs inside
  // strings are kept. Escaped quotes and backslashes do not end a string, so the brackets in
  // "q\"{,}" are not counted.
  const TCase LCases[] = {
      {R"({"a":[1,2],"b":"x,y"})", 2, "{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ],\r\n  \"b\": \"x,y\"\r\n}"},
      {"{ \"a\" : [ 1 ,\r\n 2 ], \"b c\" : \" x\ty \" }", 0, "{\"a\":[1,2],\"b c\":\" x\ty \"}"},
      {"{ \"a\" : [ 1 , 2 ] }", -1, "{\"a\":[1,2]}"},
      {"[]", 2, "[\r\n  \r\n]"},
      {R"({"a":"q\"{,}","b":"\\"})", 0, R"({"a":"q\"{,}","b":"\\"})"},
      {R"(["\\",1])", 2, "[\r\n  \"\\\\\",\r\n  1\r\n]"},
      // A NUL does not end the text.
      {QStringLiteral("[1,") + QChar(0) + QStringLiteral(",2]"), 0, QStringLiteral("[1,") + QChar(0) + ",2]"},
      // Unbalanced brackets give no indentation below zero.
      {"]]", 2, "\r\n]\r\n]"},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(FormatJSON(LCase.Text, LCase.Indent, "\r\n"), LCase.Expected) << LCase.Text.toStdString();
}

// JSON files that Debian ships keep their data when formatted.
TEST(TextFormatTest, FormatJSONKeepsTheDataOfRealFiles)
{
  // entryList keeps only the named files that exist, so an empty list means none are installed and
  // the test cannot run.
  const QStringList LFiles = QDir(QStringLiteral("/usr/share/iso-codes/json"))
                                 .entryList({QStringLiteral("iso_3166-1.json"), QStringLiteral("iso_639-3.json"),
                                             QStringLiteral("iso_4217.json")});
  ASSERT_FALSE(LFiles.isEmpty()) << "the iso-codes package is needed";
  for (const QString& LName : LFiles)
  {
    const QString LText = ReadText(QStringLiteral("/usr/share/iso-codes/json/") + LName);
    // Parse then ToJSON(true) gives one normalised form, so layout differences vanish and only a
    // change in the data shows. Both indented and compact output must come back to the same form.
    const QString LOriginal = TJSONBaseObject::Parse(LText)->ToJSON(true);
    for (const int32_t LIndent : {2, 0})
      EXPECT_EQ(TJSONBaseObject::Parse(FormatJSON(LText, LIndent, "\r\n"))->ToJSON(true), LOriginal)
          << LName.toStdString() << " " << LIndent;
  }
}

TEST(TextFormatTest, FormatXMLChangesOnlyTheLayout)
{
  const QString LText =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n<!-- c --><r a=\"1\">\n   <x>text &amp; "
      "<b>bold</b> <i>it</i></x>\n\n  <y><![CDATA[ <raw> ]]></y><z/><?pi data?><p xml:space=\"preserve\">  <q/>  "
      "</p></r>";
  QString LResult;
  QString LError;
  ASSERT_TRUE(TryFormatXML(LText, LResult, LError)) << LError.toStdString();
  // Each child goes on its own line, two blanks deeper per level, and the blank line in the input
  // is gone. The mixed-content element x stays on one line, so its text and inline tags keep their
  // spacing. CDATA, the comment, the processing instruction and the xml:space="preserve" element
  // are kept as written.
  EXPECT_EQ(LResult, "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY>]>\r\n<!-- c -->\r\n<r a=\"1\">\r\n  "
                     "<x>text &amp; <b>bold</b> <i>it</i></x>\r\n  <y><![CDATA[ <raw> ]]></y>\r\n  <z/>\r\n  <?pi "
                     "data?>\r\n  <p xml:space=\"preserve\">  <q/>  </p>\r\n</r>\r\n");

  // The inputs are a mismatched close tag, empty text, an undeclared entity and an entity naming a
  // local system file. Each must fail and leave the result equal to the input. The "root:" check
  // makes sure no text read from that file reaches the error.
  for (const char* LBad :
       {"<r><x></r>", "", "<r>&e;</r>", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>"})
  {
    EXPECT_FALSE(TryFormatXML(LBad, LResult, LError)) << LBad;
    EXPECT_EQ(LResult, LBad);
    EXPECT_FALSE(LError.isEmpty());
    EXPECT_FALSE(LError.contains("root:")) << LError.toStdString();
  }
}

TEST(TextFormatTest, FormatXMLKeepsEveryElementAttributeAndTextOfARealFile)
{
  const QString LText = ReadText(QStringLiteral("/usr/share/xml/iso-codes/iso_639-3.xml"));
  ASSERT_FALSE(LText.isEmpty()) << "the iso-codes package is needed";
  QString LResult;
  QString LError;
  ASSERT_TRUE(TryFormatXML(LText, LResult, LError)) << LError.toStdString();
  EXPECT_EQ(XmlContent(LResult), XmlContent(LText));
  // Equal content together with unequal text shows that the formatter changed the layout and
  // nothing else.
  EXPECT_NE(LResult, LText);
}

TEST(TextFormatTest, MinifyXML)
{
  // Whitespace-only text between tags and around the tail is dropped and the lines are joined. In
  // the second case the blanks inside the text between x and y remain, three of them.
  EXPECT_EQ(MinifyXML("<root>a</root>\r\n<!-- c -->\r\n  tail  "), "<root>a</root><!-- c -->tail");
  EXPECT_EQ(MinifyXML("<a>\n  x\n  y\n</a>"), "<a>x   y</a>");
}

TEST(TextFormatTest, CuttingRoutines)
{
  // The argument order differs: GetStringBetween takes the text first, the other cutters take the
  // separator first. A missing start marker cuts from the beginning ("abc" gives "ab"), while a
  // missing end marker gives "". When the separator is absent, GetStringAfter gives "", but
  // GetStringBefore and GetStringAfterChar give the whole text.
  EXPECT_EQ(GetStringBetween("Text files (*.txt;*.ini)", "(", ")"), "*.txt;*.ini");
  EXPECT_EQ(GetStringBetween("abc", "x", "c"), "ab");
  EXPECT_EQ(GetStringBetween("a(b", "(", ")"), "");
  EXPECT_EQ(GetStringAfter(";", "a;b;c"), "b;c");
  EXPECT_EQ(GetStringAfter(";", "abc"), "");
  EXPECT_EQ(GetStringAfter("::", "a::b"), "b");
  EXPECT_EQ(GetStringBefore(";", "a;b;c"), "a");
  EXPECT_EQ(GetStringBefore(";", "abc"), "abc");
  EXPECT_EQ(GetStringAfterChar(';', "a;b;c"), "b;c");
  EXPECT_EQ(GetStringAfterChar(';', "abc"), "abc");
  // The last argument makes the match case-sensitive, so "Text" no longer matches "TEXT".
  EXPECT_TRUE(MatchString("Text", {"xml", "TEXT"}, false));
  EXPECT_FALSE(MatchString("Text", {"xml", "TEXT"}, true));
  EXPECT_TRUE(MatchString("Text", {"Text"}, true));
}

TEST(TextFormatTest, ValidateXmlOnRealFiles)
{
  TXMLValidator LValidator;
  const QString LValid = QStringLiteral("/usr/share/xml/iso-codes/iso_3166-1.xml");
  ASSERT_TRUE(QFile::exists(LValid)) << "the iso-codes package is needed";
  EXPECT_TRUE(LValidator.ValidateXml(Lines(ReadText(LValid)), LValid)) << LValidator.Reason().toStdString();

  // The unescaped "&" of iso_3166-2.xml, on the line xmllint names.
  const QString LInvalid = QStringLiteral("/usr/share/xml/iso-codes/iso_3166-2.xml");
  const QStringList LLines = Lines(ReadText(LInvalid));
  EXPECT_FALSE(LValidator.ValidateXml(LLines, LInvalid));
  ASSERT_GT(LValidator.Line(), 0);
  // Line() counts from 1, hence the -1 when indexing the split lines.
  EXPECT_TRUE(LLines[LValidator.Line() - 1].contains(" & ")) << LLines[LValidator.Line() - 1].toStdString();
  QProcess LLint;
  LLint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), LInvalid});
  // The comparison runs only if xmllint starts and finishes within 30 seconds. Otherwise the
  // cross-check is skipped without failing.
  if (LLint.waitForFinished(30000))
  {
    EXPECT_TRUE(
        LLint.readAllStandardError().startsWith((LInvalid + ':' + QString::number(LValidator.Line()) + ':').toUtf8()));
  }
}

// No network, no local files through entities, no expansion bombs.
TEST(TextFormatTest, ValidateXmlRefusesExternalReferences)
{
  QTemporaryDir LDir;
  // Each entity from b to i repeats the one before ten times, so &i; would expand to 10^8 copies
  // of "lol", 3×10^8 characters. The 10-second guard catches a validator that tries to expand it.
  const QByteArray LLaughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE l [<!ENTITY a \"lol\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>\n<l>&i;</l>\n";
  struct TCase
  {
    const char* Name;
    QByteArray Text;
    bool Valid;
    QString Reason;
  };
  // The network DTD and the system-file entity are refused with a fixed reason. beside.dtd, in the
  // document's own folder, is read and applied: it declares r EMPTY, so the child q makes
  // local-bad invalid. A document with no DTD at all is only checked for being well formed.
  const TCase LCases[] = {
      {"net.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\">\n<r/>\n", false,
       "The external entity \"http://127.0.0.1:9/x.dtd\" is not loaded: only a DTD file beside the document is read."},
      {"passwd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<r>&e;</r>\n",
       false, "The external entity \"file:///etc/passwd\" is not loaded: only a DTD file beside the document is read."},
      {"laughs.xml", LLaughs, false, QString()},
      {"local.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"beside.dtd\">\n<r/>\n", true, QString()},
      {"local-bad.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"beside.dtd\">\n<r><q/></r>\n", false,
       "No declaration for element q"},
      {"plain.xml", "<r><q/></r>", true, QString()},
      {"broken.xml", "<r>\n<q></r>", false, QString()},
  };
  WriteText(LDir.filePath("beside.dtd"), "<!ELEMENT r EMPTY>");
  for (const TCase& LCase : LCases)
  {
    const QString LFile = LDir.filePath(QString::fromLatin1(LCase.Name));
    WriteText(LFile, LCase.Text);
    TXMLValidator LValidator;
    QElapsedTimer LTimer;
    LTimer.start();
    EXPECT_EQ(LValidator.ValidateXml(Lines(QString::fromUtf8(LCase.Text)), LFile), LCase.Valid) << LCase.Name;
    EXPECT_LT(LTimer.elapsed(), 10000) << LCase.Name; // a hang guard, not a speed goal
    if (!LCase.Reason.isEmpty())
    {
      EXPECT_EQ(LValidator.Reason(), LCase.Reason) << LCase.Name;
    }
    // Checked for every case, including valid ones, so that no content of a referenced file
    // appears in any reason.
    EXPECT_FALSE(LValidator.Reason().contains("root:")) << LCase.Name;
    if (!LCase.Valid)
    {
      EXPECT_FALSE(LValidator.Reason().isEmpty()) << LCase.Name;
    }
  }
}

// An entity that would be read from outside, or that nothing declares, makes
// the document invalid at the line of its reference; nothing is read for it.
TEST(TextFormatTest, ValidateXmlReportsExternalAndUndeclaredEntities)
{
  QTemporaryDir LDir;
  WriteText(LDir.filePath("beside.dtd"), "<!ELEMENT r ANY>\n<!ENTITY g \"ok\">\n");
  WriteText(LDir.filePath("text.dtd"), "secret");
  struct TCase
  {
    const char* Text;
    int32_t Line; // 0: valid
    const char* Reason;
  } const LCases[] = {
      {"<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>", 1,
       "The external entity \"file:///etc/passwd\" is not loaded: only a DTD file beside the document is read."},
      {"<!DOCTYPE r [<!ELEMENT r ANY>]><r></r>", 0, ""},
      {"<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"x\">]><r>&e;</r>", 0, ""},
      {"<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ENTITY e SYSTEM \"file:///etc/passwd\">\n]>\n<r>\n\n&e;</r>", 7, nullptr},
      // Through an internal entity, and as a parameter entity of the DTD.
      {"<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ENTITY e SYSTEM \"file:///etc/passwd\">\n<!ENTITY a \"&e;\">\n]>\n<r>\n"
       "&a;</r>",
       7, nullptr},
      {"<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ENTITY % p SYSTEM \"file:///etc/passwd\">\n%p;\n]>\n<r/>", 4, nullptr},
      // A file beside the document is read as its DTD, never as text.
      {"<!DOCTYPE r SYSTEM \"beside.dtd\">\n<r>&g;</r>", 0, ""},
      {"<!DOCTYPE r SYSTEM \"beside.dtd\" [\n<!ENTITY s SYSTEM \"text.dtd\">\n]>\n<r>\n&s;</r>", 5, nullptr},
      {"<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>&u;</r>", 2, "Entity 'u' not defined"},
      {"<r>\n&u;</r>", 2, "Entity 'u' not defined"},
      // Parameter entities make the parser only warn of an undeclared one.
      {"<!DOCTYPE r [\n<!ENTITY % p '<!ENTITY q \"x\">'>\n%p;\n]>\n<r>&q;\n&u;</r>", 6, "Entity 'u' not defined"},
  };
  // doc.xml is never written. The validator gets the text as lines and uses the path only to find
  // files beside it, such as beside.dtd.
  const QString LFile = LDir.filePath("doc.xml");
  for (const TCase& LCase : LCases)
  {
    TXMLValidator LValidator;
    const bool LValid = LValidator.ValidateXml(Lines(QString::fromUtf8(LCase.Text)), LFile);
    EXPECT_EQ(LValid, LCase.Line == 0) << LCase.Text << "\n" << LValidator.Reason().toStdString();
    EXPECT_EQ(LValidator.Line(), LCase.Line) << LCase.Text;
    if (LCase.Line > 0)
    {
      // A reported error always carries a column above zero as well as its line.
      EXPECT_GT(LValidator.Char(), 0) << LCase.Text;
    }
    if (LCase.Reason)
    {
      EXPECT_EQ(LValidator.Reason(), QString::fromUtf8(LCase.Reason)) << LCase.Text;
    }
    EXPECT_FALSE(LValidator.Reason().contains("root:")) << LCase.Text;
    EXPECT_FALSE(LValidator.Reason().contains("secret")) << LCase.Text;
  }
}

namespace
{

QString NestedText(int ADepth, const QString& AOpen, const QString& AClose)
{
  // Opens ADepth times, then closes ADepth times: NestedText(2, "[", "]") gives "[[]]".
  return AOpen.repeated(ADepth) + AClose.repeated(ADepth);
}

} // namespace

// Formatting reads as deep as the converters and refuses deeper text with
// their message, at once, whatever its depth; the text is given back.
TEST(TextFormatTest, FormattingIsAsDeepAsTheConverters)
{
  QString LResult;
  QString LError;
  const QString LDeepest = QStringLiteral("\n  ") + NestedText(MaxNestingDepth, "[", "]");
  ASSERT_TRUE(TryFormatJSON(LDeepest, 2, "\n", LResult, LError)) << LError.toStdString();
  // Each level on its line, indented by its depth: the result grows with the
  // square of the depth, which the limit bounds.
  EXPECT_EQ(LResult.count(QLatin1Char('\n')), 2 * MaxNestingDepth);
  EXPECT_TRUE(LResult.contains("[\n" + QString(2 * MaxNestingDepth, QLatin1Char(' ')) + "\n"));
  // Both depths must give the same message: the parse stops at the first bracket past the limit
  // instead of reading on, so a million levels is refused as fast as one too many.
  for (const int LDepth : {MaxNestingDepth + 1, 1000000})
  {
    const QString LDeep = QStringLiteral("\n  ") + NestedText(LDepth, "[", "]");
    QString LConverter;
    try
    {
      ParseJSON(LDeep);
    }
    catch (const EJSONParseError& E)
    {
      LConverter = E.Message();
    }
    EXPECT_EQ(LConverter, "Invalid JSON at line 2, column 1003: Nesting deeper than 1000 levels.");
    EXPECT_FALSE(TryFormatJSON(LDeep, 4, "\r\n", LResult, LError));
    EXPECT_EQ(LError, LConverter);
    // A refused text is handed back unchanged in LResult, so the caller can keep showing it.
    EXPECT_EQ(LResult, LDeep);
    // Inside a string a bracket is text.
    EXPECT_TRUE(TryFormatJSON("\"" + LDeep + "\"", 2, "\n", LResult, LError));
  }

  ASSERT_TRUE(TryFormatXML(NestedText(MaxNestingDepth, "<a>", "</a>"), LResult, LError)) << LError.toStdString();
  // The innermost empty element collapses to <a/>, indented two blanks for each of its
  // MaxNestingDepth - 1 enclosing elements.
  EXPECT_TRUE(LResult.contains(QString(2 * (MaxNestingDepth - 1), QLatin1Char(' ')) + "<a/>"));
  for (const int LDepth : {MaxNestingDepth + 1, 100000})
  {
    const QString LDeep = NestedText(LDepth, "<a>", "</a>");
    QString LConverter;
    try
    {
      TXMLToJSONConverter().Convert(LDeep);
    }
    catch (const EXMLParseError& E)
    {
      LConverter = E.Message();
    }
    // Only the end of the message is compared, because its start carries the position, which
    // differs between the two depths.
    EXPECT_TRUE(LConverter.endsWith(": elements are nested deeper than 1000 levels.")) << LConverter.toStdString();
    EXPECT_FALSE(TryFormatXML(LDeep, LResult, LError));
    EXPECT_EQ(LError, LConverter);
    EXPECT_EQ(LResult, LDeep);
  }
}

// A text whose indentation would make it larger than memory holds is refused
// before anything is made: here 140 000 items 999 levels deep, each on a line
// of about 4 000 blanks.
TEST(TextFormatTest, FormatJSONRefusesAResultLargerThanItsLimit)
{
  // At indent 4, each of the 140 000 commas would start a line of 999 × 4 = 3 996 blanks, about
  // 560 million characters in all. The check runs before any of it is built.
  const QString LText =
      QString(999, QLatin1Char('[')) + QString(140000, QLatin1Char(',')) + QString(999, QLatin1Char(']'));
  QString LResult;
  QString LError;
  EXPECT_FALSE(TryFormatJSON(LText, 4, "\n", LResult, LError));
  EXPECT_EQ(LError, QStringLiteral("The formatted text would hold more than %1 characters.").arg(MaxFormattedSize));
  EXPECT_EQ(LResult, LText);
  // On one line the same text is small.
  EXPECT_TRUE(TryFormatJSON(LText, 0, "\n", LResult, LError));
  // The input has no whitespace and indent 0 adds none, so the output equals it exactly.
  EXPECT_EQ(LResult, LText);
}

// The probe formats as the document tabs do: deep text is refused at once
// with the message, and a long result reaches the output whole.
TEST(TextFormatTest, ProbeFormatsJSONAndRefusesDeepText)
{
  QTemporaryDir LDir;
  const QString LDeep = LDir.filePath("deep.json");
  WriteText(LDeep, QByteArray(1000000, '['));
  TProbeRun LRun = RunProbeProgram({"text-format", "json", LDeep});
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_TRUE(LRun.Out.isEmpty());
  EXPECT_EQ(LRun.Error, "Invalid JSON at line 1, column 1001: Nesting deeper than 1000 levels.\n");

  const QString LDeepest = LDir.filePath("deepest.json");
  WriteText(LDeepest, QByteArray(999, '[') + QByteArray(999, ']'));
  LRun = RunProbeProgram({"text-format", "json", LDeepest});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // Each of the 999 levels adds two line breaks, one after its '[' and one before its ']', just as
  // "[]" becomes three lines in the cases above.
  EXPECT_EQ(LRun.Out.count('\n'), 2 * 999);

  // Characters outside the first plane (two code units each) on both sides
  // of where the output is cut into pieces.
  const QString LWide = LDir.filePath("wide.json");
  // 600 000 characters of two UTF-16 code units each make 1.2 million code units, so the output
  // pieces must fall between pairs of code units for the UTF-8 to match.
  const QString LText = "[\"" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(600000) + "\"]";
  WriteText(LWide, LText.toUtf8());
  LRun = RunProbeProgram({"text-format", "json", LWide});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // The probe's output must equal FormatJSON with indent 2 and "\n". The comparison is wrapped in
  // EXPECT_TRUE so a failure does not print megabytes of both values.
  EXPECT_TRUE(LRun.Out == FormatJSON(LText, 2, "\n").toUtf8());
}

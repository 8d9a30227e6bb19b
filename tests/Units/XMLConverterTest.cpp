/*
 * Tests the XML to JSON and JSON to XML converters and the JSON model beneath them. Golden cases
 * read an input fixture from the converters folder, convert it and compare the result with an
 * expected fixture. Other cases build their inputs in code and check settings, error positions,
 * nesting and entity limits, refusal of external entities, name sanitizing and escaping. The XML
 * converter refuses bad input with an EXMLParseError exception. The JSON converter instead returns
 * a fixed error document and can fill a TParseErrorInfo.
 */
#include "Scrivora.XML.Converter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

namespace
{

QString Fixture(const QString& AName)
{
  // Fixtures are read from the converters folder and decoded as UTF-8.
  return QString::fromUtf8(ReadFixture(QStringLiteral("converters/") + AName));
}

QString JSONToXML(const QString& AJSON, const std::function<void(TJSONToXMLOptions&)>& AChange = {},
                  const QString& ARoot = QStringLiteral("root"))
{
  // Each call starts from the default options, so a change made for one call never reaches the
  // next.
  TJSONToXMLOptions LOptions = TJSONToXMLOptions::Default();
  if (AChange)
    AChange(LOptions);
  return TJSONToXMLConverter(LOptions).Convert(AJSON, ARoot);
}

// The reason of the refusal, or "converted" when the document was converted.
std::string XMLRefusal(const QString& AXML)
{
  // An exception of any other type is not caught here and ends the test.
  try
  {
    TXMLToJSONConverter().Convert(AXML);
    return "converted";
  }
  catch (const EXMLParseError& E)
  {
    return E.Info().Reason.toStdString();
  }
}

QString Nested(int ADepth, const QString& AOpen, const QString& AClose, const QString& AInner = QString())
{
  // For example, Nested(2, "<a>", "</a>", "x") gives "<a><a>x</a></a>".
  return AOpen.repeated(ADepth) + AInner + AClose.repeated(ADepth);
}

} // namespace

TEST(XMLToJSONConverterTest, GoldenFiles)
{
  const char* const LCases[] = {"root-text",
                                "empty-root",
                                "attributes-text",
                                "attributes-empty-text",
                                "three-siblings",
                                "array-at-second-place",
                                "mixed-content",
                                "non-ascii",
                                "names-and-node-kinds",
                                "internal-entity",
                                "repeated-objects",
                                "empty-document"};
  for (const char* LCase : LCases)
  {
    const QString LName = QStringLiteral("xml-to-json/") + QLatin1String(LCase);
    // Comparing as std::string lets gtest print both texts when they differ.
    EXPECT_EQ(TXMLToJSONConverter().Convert(Fixture(LName + QStringLiteral(".xml"))).toStdString(),
              Fixture(LName + QStringLiteral(".json")).toStdString())
        << LCase;
  }
  // Empty input gives an empty object, not an error.
  EXPECT_EQ(TXMLToJSONConverter().Convert(QString()), "{}");
}

TEST(XMLToJSONConverterTest, SettingsNameTheAttributeAndTextPairs)
{
  const QString LXML = QStringLiteral("<r id=\"1\"><a k=\"v\">t</a><b x=\"2\"/></r>");
  TXMLToJSONConverter LConverter;
  EXPECT_TRUE(LConverter.IncludeAttributes());
  EXPECT_EQ(LConverter.AttributePrefix(), "@");
  EXPECT_EQ(LConverter.TextNodeName(), "#text");

  LConverter.SetAttributePrefix(QStringLiteral("-"));
  LConverter.SetTextNodeName(QStringLiteral("value"));
  // The root's attributes appear at the top level of the object. An element with attributes keeps
  // its text under the text name even when it is empty, as for "b".
  EXPECT_EQ(LConverter.Convert(LXML),
            "{\"-id\":\"1\",\"a\":{\"-k\":\"v\",\"value\":\"t\"},\"b\":{\"-x\":\"2\",\"value\":\"\"}}");

  // Without attributes an element that has some still becomes an object.
  LConverter.SetIncludeAttributes(false);
  EXPECT_EQ(LConverter.Convert(LXML), "{\"a\":{\"value\":\"t\"},\"b\":{\"value\":\"\"}}");

  // With no prefix an attribute and an element of one name share a key, and
  // the element turns it into an array.
  TXMLToJSONConverter LBare;
  LBare.SetAttributePrefix(QString());
  // The attribute value "1" comes first, then the element's "2"; "y" stays a plain value.
  EXPECT_EQ(LBare.Convert(QStringLiteral("<r x=\"1\"><x>2</x><y>3</y></r>")), "{\"x\":[\"1\",\"2\"],\"y\":\"3\"}");
}

TEST(XMLToJSONConverterTest, MalformedXMLIsRefusedWithItsPosition)
{
  struct TCase
  {
    const char* XML;
    int64_t Line;
  } const LCases[] = {
      {"<a>\n  <b></a>", 2},
      {"<a/>\n<b/>", 2},
      {"text", 1},
      {"<a x=\"1\" x=\"2\"/>", 1},
      {"<a>\n\n<b>&nbsp;</b></a>", 3},
      {"<?xml version=\"1.0\"?>", 1},
      {"<a><!-- open", 1},
  };
  // Lines count from 1. The cases are: a wrong end tag, a second root, text with no element, a
  // repeated attribute, an undeclared entity on the third line, a declaration with no root, and an
  // unclosed comment.
  for (const TCase& LCase : LCases)
  {
    try
    {
      TXMLToJSONConverter().Convert(QString::fromUtf8(LCase.XML));
      ADD_FAILURE() << LCase.XML << " was converted";
    }
    catch (const EXMLParseError& E)
    {
      EXPECT_EQ(E.Info().Line, LCase.Line) << LCase.XML;
      EXPECT_GE(E.Info().Column, 1) << LCase.XML;
      // The message starts with the same line as Info, so it and the structured position agree.
      EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Invalid XML at line %1, column ").arg(LCase.Line)))
          << E.what();
    }
  }
}

TEST(XMLToJSONConverterTest, NestingIsLimited)
{
  // The outer element is the document itself and the innermost becomes a string. So depth 3,
  // "<a><a><a>x</a></a></a>", gives {"a":{"a":"x"}} with 2 braces, MaxNestingDepth - 1 in general.
  const QString LDeepest = Nested(MaxNestingDepth, QStringLiteral("<a>"), QStringLiteral("</a>"), QStringLiteral("x"));
  const QString LJSON = TXMLToJSONConverter().Convert(LDeepest);
  EXPECT_TRUE(LJSON.startsWith(QStringLiteral("{\"a\":{\"a\":")));
  EXPECT_TRUE(LJSON.endsWith(QStringLiteral("{\"a\":\"x\"") + QString(MaxNestingDepth - 1, QLatin1Char('}'))));
  EXPECT_EQ(LJSON.count(QLatin1Char('{')), MaxNestingDepth - 1);

  // One more level is refused with this reason.
  EXPECT_EQ(XMLRefusal(Nested(MaxNestingDepth + 1, QStringLiteral("<a>"), QStringLiteral("</a>"))),
            QStringLiteral("elements are nested deeper than %1 levels").arg(MaxNestingDepth).toStdString());
  // A much deeper document is refused too, not converted.
  EXPECT_NE(XMLRefusal(Nested(100000, QStringLiteral("<a>"), QStringLiteral("</a>"))), "converted");
}

TEST(XMLToJSONConverterTest, EntityExpansionIsCapped)
{
  // Used 2000 times, this 4000-character entity would give 8,000,000 characters.
  const QString LEntityOf4000 =
      QStringLiteral("<!DOCTYPE r [<!ENTITY e \"") + QString(4000, QLatin1Char('x')) + QStringLiteral("\">]>");
  // Used 300 times, this entity would give 300,000 empty elements.
  const QString LMarkupEntity =
      QStringLiteral("<!DOCTYPE r [<!ENTITY e \"") + QStringLiteral("<a/>").repeated(1000) + QStringLiteral("\">]>");
  // On 1000 elements, this 2000-character default would give 2,000,000 characters of attribute
  // values.
  const QString LDefaultAttribute =
      QStringLiteral("<!DOCTYPE r [<!ATTLIST a d CDATA \"") + QString(2000, QLatin1Char('y')) + QStringLiteral("\">]>");
  struct TCase
  {
    const char* Name;
    QString XML;
  } const LCases[] = {
      {"billion laughs", Fixture(QStringLiteral("billion-laughs.xml"))},
      {"billion laughs in an attribute",
       Fixture(QStringLiteral("billion-laughs.xml"))
           .replace(QStringLiteral("<lolz>&lol9;</lolz>"), QStringLiteral("<lolz a=\"&lol9;\"/>"))},
      {"one large entity used often",
       LEntityOf4000 + QStringLiteral("<r>") + QStringLiteral("&e;").repeated(2000) + QStringLiteral("</r>")},
      {"an entity of elements used often",
       LMarkupEntity + QStringLiteral("<r>") + QStringLiteral("&e;").repeated(300) + QStringLiteral("</r>")},
      {"a long attribute default on many elements",
       LDefaultAttribute + QStringLiteral("<r>") + QStringLiteral("<a/>").repeated(1000) + QStringLiteral("</r>")},
      {"entities that refer to each other",
       QStringLiteral("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>")},
  };
  for (const TCase& LCase : LCases)
    EXPECT_NE(XMLRefusal(LCase.XML), "converted") << LCase.Name;

  // Entities within the limits still expand.
  EXPECT_EQ(TXMLToJSONConverter().Convert(LEntityOf4000 + QStringLiteral("<r>&e;&e;</r>")),
            QLatin1Char('"') + QString(8000, QLatin1Char('x')) + QLatin1Char('"'));
}

TEST(XMLToJSONConverterTest, ExternalEntitiesAreNeverRead)
{
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  // The marker is written into a file and into a DTD that declares the entity m with it as value.
  const QString LMarker = QStringLiteral("SECRET-CONTENT-7f3a");
  const QString LSecret = LDir.filePath(QStringLiteral("secret.txt"));
  const QString LDTD = LDir.filePath(QStringLiteral("outside.dtd"));
  {
    QFile LFile(LSecret);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LMarker.toUtf8());
    QFile LDTDFile(LDTD);
    ASSERT_TRUE(LDTDFile.open(QIODevice::WriteOnly));
    LDTDFile.write("<!ENTITY m \"" + LMarker.toUtf8() + "\">");
  }
  // Joined with an absolute temporary path, this makes a file URL for the secret file.
  const QString LSecretURL = QStringLiteral("file://") + LSecret;
  struct TCase
  {
    const char* Name;
    QString XML;
  } const LCases[] = {
      {"a file URL", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"%1\">]><r>&x;</r>").arg(LSecretURL)},
      {"a plain path", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"%1\">]><r>&x;</r>").arg(LSecret)},
      {"in an attribute", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"%1\">]><r a=\"&x;\"/>").arg(LSecret)},
      {"a public identifier",
       QStringLiteral("<!DOCTYPE r [<!ENTITY x PUBLIC \"-//X//Y//EN\" \"%1\">]><r>&x;</r>").arg(LSecret)},
      {"a parameter entity", QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM \"%1\"> %p;]><r>&m;</r>")
                                 .arg(QStringLiteral("file://") + LDTD)},
      {"declared but not used", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"%1\">]><r>t</r>").arg(LSecret)},
      {"an entity of an outside DTD", QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r>&m;</r>").arg(LDTD)},
  };
  for (const TCase& LCase : LCases)
  {
    // Every case is refused, and its reason never contains the marker, so a file's contents cannot
    // leak through an error message.
    const std::string LReason = XMLRefusal(LCase.XML);
    EXPECT_NE(LReason, "converted") << LCase.Name;
    EXPECT_EQ(LReason.find(LMarker.toStdString()), std::string::npos) << LCase.Name;
  }
  // The file URL case names the external entity. The outside DTD case finds m undeclared, since
  // the DTD is not read.
  EXPECT_EQ(XMLRefusal(LCases[0].XML), "the document declares the external entity 'x', which is not read");
  EXPECT_EQ(XMLRefusal(LCases[6].XML), "the entity 'm' is not declared in the document");

  // An outside DTD is neither needed nor read when nothing refers to it.
  EXPECT_EQ(TXMLToJSONConverter().Convert(QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r>ok</r>").arg(LDTD)), "\"ok\"");
  // Unparsed entities are never expanded, so they do no harm.
  EXPECT_EQ(TXMLToJSONConverter().Convert(
                QStringLiteral("<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"%1\" NDATA n>]><r>ok</r>")
                    .arg(LSecret)),
            "\"ok\"");
}

TEST(JSONToXMLConverterTest, GoldenFiles)
{
  struct TCase
  {
    const char* Input;
    const char* Expected;
    std::function<void(TJSONToXMLOptions&)> Change;
    // The root name of the document; the prefix case gives "doc item", a name with a space in it.
    const char* Root = "root";
  } const LCases[] = {
      {"scalar", "scalar", {}},
      {"null", "null-short", {}},
      {"null", "null-long", [](TJSONToXMLOptions& O) { O.EmptyElementStyle = TEmptyElementStyle::esLongTag; }},
      {"names", "names", {}},
      {"escaping", "escaping", {}},
      {"numbers", "numbers", {}},
      {"objects", "objects", {}},
      {"objects", "objects-flat",
       [](TJSONToXMLOptions& O)
       {
         O.PrettyPrint = false;
         O.IncludeXMLDeclaration = false;
         O.EmptyElementStyle = TEmptyElementStyle::esLongTag;
       }},
      {"top-array", "top-array", {}},
      {"prefix", "prefix",
       [](TJSONToXMLOptions& O)
       {
         O.AttributePrefix = QStringLiteral("attr_");
         O.TextContentKey = QStringLiteral("$t");
       },
       "doc item"},
      {"declaration", "declaration",
       [](TJSONToXMLOptions& O)
       {
         // The declaration case clears the encoding and asks for version 1.1.
         O.XMLEncoding.clear();
         O.XMLVersion = QStringLiteral("1.1");
       }},
      {"non-xml-characters", "non-xml-characters", {}},
      {"repeated-attributes", "repeated-attributes", {}},
      {"invalid", "invalid", [](TJSONToXMLOptions& O) { O.IncludeXMLDeclaration = false; }},
  };
  for (const TCase& LCase : LCases)
  {
    const QString LInput = Fixture(QStringLiteral("json-to-xml/%1.json").arg(QLatin1String(LCase.Input)));
    EXPECT_EQ(JSONToXML(LInput, LCase.Change, QString::fromUtf8(LCase.Root)).toStdString(),
              Fixture(QStringLiteral("json-to-xml/%1.xml").arg(QLatin1String(LCase.Expected))).toStdString())
        << LCase.Expected;
  }
}

TEST(JSONToXMLConverterTest, InvalidJSONGivesTheErrorDocumentAndWhere)
{
  const char* const LInvalid[] = {
      "",           "   ",     "{",      "[1,]",    "{\"a\" 1}", "{\"a\":1,}",  "01",      "1.",  ".5",
      "+1",         "-",       "1e",     "\"\\x\"", "\"a\nb\"",  "\"\\u12G4\"", "tru",     "nul", "[1] 2",
      "{\"a\":1}}", "{'a':1}", "\"open", "[1 2]",   "{1:2}",     "NaN",         "Infinity"};
  for (const char* LText : LInvalid)
  {
    TParseErrorInfo LError;
    // The error document has no line breaks, though normal output ends its lines with CR LF. The
    // reason is always filled.
    EXPECT_EQ(TJSONToXMLConverter(TJSONToXMLOptions::Default()).Convert(QString::fromUtf8(LText), "root", &LError),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>")
        << LText;
    EXPECT_FALSE(LError.Reason.isEmpty()) << LText;
  }

  TParseErrorInfo LError;
  TJSONToXMLConverter(TJSONToXMLOptions::Default()).Convert(Fixture("json-to-xml/invalid.json"), "root", &LError);
  EXPECT_EQ(LError.Line, 3);
  EXPECT_EQ(LError.Column, 1);
  EXPECT_EQ(LError.Offset, 12);
  try
  {
    ParseJSON(QStringLiteral("[1,\n  2 x]"));
    ADD_FAILURE() << "parsed";
  }
  catch (const EJSONParseError& E)
  {
    EXPECT_EQ(E.Message(), "Invalid JSON at line 2, column 5: Expected \",\" or \"]\" but found identifier.");
  }

  // The converter can be used again after an error.
  TJSONToXMLConverter LConverter(TJSONToXMLOptions::Default());
  LConverter.Convert(QStringLiteral("{"), QStringLiteral("root"));
  // The error left no state behind: the next call gives the normal declaration and CR LF line
  // ends.
  EXPECT_EQ(LConverter.Convert(QStringLiteral("1"), QStringLiteral("root")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>1</root>\r\n");
}

TEST(JSONToXMLConverterTest, NumbersKeepTheirText)
{
  // The text survives where a double would change it: 1.10 keeps its zero, 1e400 and 0.1E-400 are
  // out of double range, and 9007199254740993 is 2^53 + 1, which no double holds exactly.
  const char* const LNumbers[] = {"1.10", "1e400",    "12345678901234567890", "-0",
                                  "1.0",  "0.1E-400", "-123.4560e+07",        "9007199254740993"};
  for (const char* LNumber : LNumbers)
  {
    const QString LText = QString::fromLatin1(LNumber);
    EXPECT_EQ(JSONToXML(LText, [](TJSONToXMLOptions& O) { O.IncludeXMLDeclaration = false; }),
              QStringLiteral("<root>%1</root>\r\n").arg(LText));
    // "@n" becomes the attribute n. A root with only an attribute gets its end tag on the next
    // line.
    EXPECT_EQ(JSONToXML(QStringLiteral("{\"@n\":%1}").arg(LText),
                        [](TJSONToXMLOptions& O) { O.IncludeXMLDeclaration = false; }),
              QStringLiteral("<root n=\"%1\">\r\n</root>\r\n").arg(LText));
  }
}

TEST(JSONModelTest, KeepsOrderRepeatedNamesAndNumberText)
{
  const QString LText = QStringLiteral("{\"z\":1.10,\"a\":[1e400,-0,{}],\"z\":\"again\",\"\":null,\"t\":true,\"f\":"
                                       "false,\"s\":\"\\u00e9\\\"\\\\\\/\\b\\f\\n\\r\\t\\ud83d\\ude00\"}");
  // Blanks around the value and a trailing newline are allowed.
  const TJSONValue LValue = ParseJSON(QStringLiteral(" \r\n\t") + LText + QStringLiteral("\n"));
  ASSERT_EQ(LValue.Kind, TJSONKind::jkObject);
  // Member order, the repeated "z" and the empty name are all kept.
  EXPECT_EQ(LValue.Names, QStringList({"z", "a", "z", "", "t", "f", "s"}));
  EXPECT_EQ(LValue.Items[0].Text, "1.10");
  // The escapes are decoded, and the surrogate pair becomes one character outside the Basic
  // Multilingual Plane.
  EXPECT_EQ(LValue.Items[6].Text, QString::fromUtf8("\xC3\xA9\"\\/\b\f\n\r\t\xF0\x9F\x98\x80"));
  // Without escaping, non-ASCII characters are written as they are and "/" is written without a
  // backslash.
  EXPECT_EQ(WriteJSON(LValue, false),
            QString::fromUtf8("{\"z\":1.10,\"a\":[1e400,-0,{}],\"z\":\"again\",\"\":null,\"t\":true,\"f\":false,"
                              "\"s\":\"\xC3\xA9\\\"\\\\/\\b\\f\\n\\r\\t\xF0\x9F\x98\x80\"}"));
  EXPECT_EQ(WriteJSON(TJSONValue::String(QString::fromUtf8("\x01\xC3\xA9\xF0\x9F\x98\x80~")), true),
            "\"\\u0001\\u00E9\\uD83D\\uDE00~\"");
  // A byte-order mark before the value is allowed.
  EXPECT_EQ(ParseJSON(QChar(0xFEFF) + QStringLiteral("[]")).Kind, TJSONKind::jkArray);
}

TEST(JSONModelTest, NestingIsLimited)
{
  const QString LDeepest = Nested(MaxNestingDepth, QStringLiteral("["), QStringLiteral("]"), QStringLiteral("7"));
  const QString LXML = JSONToXML(LDeepest);
  // The whole nest of arrays gives one item element holding 7.
  EXPECT_EQ(LXML, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <item>7</item>\r\n</root>\r\n");
  const QString LObjects = Nested(MaxNestingDepth, QStringLiteral("{\"a\":"), QStringLiteral("}"), QStringLiteral("1"));
  // Each nested object level gives one "a" element.
  EXPECT_EQ(JSONToXML(LObjects).count(QStringLiteral("</a>")), MaxNestingDepth);

  // One level past the limit, and far past it, gives the error document rather than a partial
  // result.
  EXPECT_EQ(JSONToXML(Nested(MaxNestingDepth + 1, QStringLiteral("["), QStringLiteral("]"))),
            TJSONToXMLConverter::ErrorDocument());
  EXPECT_EQ(JSONToXML(Nested(100000, QStringLiteral("{\"a\":"), QStringLiteral("}"), QStringLiteral("1"))),
            TJSONToXMLConverter::ErrorDocument());
}

TEST(JSONToXMLConverterTest, NamesAndEscapes)
{
  struct TCase
  {
    const char* Text;
    const char* Name;
  } const LNames[] = {
      {"", "element"},
      {"1 a", "__a"},
      {"a:b", "a_b"},
      {"-x", "_x"},
      {".5", "_5"},
      {"Abc-9.z_", "Abc-9.z_"},
      {"\xC3\xA9t\xC3\xA9", "_t_"},
      {"\xF0\x9F\x98\x80", "__"},
  };
  for (const TCase& LCase : LNames)
    EXPECT_EQ(TJSONToXMLConverter::SanitizeName(QString::fromUtf8(LCase.Text)), QString::fromUtf8(LCase.Name))
        << LCase.Text;
  // All five characters are escaped, and an ampersand is escaped even where it already starts an
  // entity.
  EXPECT_EQ(TJSONToXMLConverter::EscapeXML(QStringLiteral("&lt; <a href=\"x\">'&amp;'</a>")),
            "&amp;lt; &lt;a href=&quot;x&quot;&gt;&apos;&amp;amp;&apos;&lt;/a&gt;");
}

TEST(ConvertersTest, JSONFromXMLConvertsBack)
{
  const QString LXML = Fixture(QStringLiteral("xml-to-json/repeated-objects.xml"));
  const QString LJSON = TXMLToJSONConverter().Convert(LXML);
  // Repeated order and line elements become arrays and turn back into repeated elements. The "@id"
  // key turns back into an attribute, and the order with only an id closes itself.
  EXPECT_EQ(JSONToXML(
                LJSON, [](TJSONToXMLOptions& O) { O.IncludeXMLDeclaration = false; }, "orders"),
            "<orders>\r\n"
            "  <order id=\"1\">\r\n"
            "    <line>x</line>\r\n"
            "    <line>y</line>\r\n"
            "  </order>\r\n"
            "  <order id=\"2\"/>\r\n"
            "</orders>\r\n");
}

namespace
{

// The names of the elements in document order, or the reader's error.
QStringList ElementsOf(const QString& AXML)
{
  QStringList LNames;
  QXmlStreamReader LReader(AXML);
  // Each name is prefixed with one dot per level of nesting, so a child of the root reads ".item".
  int LDepth = 0;
  while (!LReader.atEnd())
  {
    const QXmlStreamReader::TokenType LToken = LReader.readNext();
    if (LToken == QXmlStreamReader::StartElement)
      LNames << QString(LDepth++, u'.') + LReader.name().toString();
    else if (LToken == QXmlStreamReader::EndElement)
      --LDepth;
  }
  // On an error the list holds only the reader's message, so a comparison fails and shows it.
  if (LReader.hasError())
    return {QStringLiteral("error: ") + LReader.errorString()};
  return LNames;
}

} // namespace

TEST(JSONToXMLConverterTest, EveryDocumentHasOneRootAndKeepsEmptyArrays)
{
  const struct
  {
    const char* JSON;
    QStringList Elements;
  } LCases[] = {
      {"[]", {"root"}},
      {"[1,2]", {"root", ".item", ".item"}},
      {"[[]]", {"root", ".item"}},
      {"[[1,2],[]]", {"root", ".item", ".item", ".item"}},
      {"[{\"a\":[]}]", {"root", ".item", "..a"}},
      {"{\"a\":[],\"b\":1}", {"root", ".a", ".b"}},
      {"{\"a\":[[],[]]}", {"root", ".a", ".a"}},
      {"{\"a\":[{\"b\":[]}]}", {"root", ".a", "..b"}},
  };
  for (const auto& LCase : LCases)
    for (const bool LPretty : {true, false})
    {
      const QString LXML =
          JSONToXML(QString::fromUtf8(LCase.JSON), [&](TJSONToXMLOptions& O) { O.PrettyPrint = LPretty; });
      EXPECT_EQ(ElementsOf(LXML), LCase.Elements) << LCase.JSON << "\n" << LXML.toStdString();
    }
  // The item name is the option's.
  EXPECT_EQ(ElementsOf(JSONToXML("[1]", [](TJSONToXMLOptions& O) { O.ArrayItemName = "entry"; })),
            (QStringList{"root", ".entry"}));
}

namespace
{

// An element with ACount attributes, values with references and blanks that
// the reader normalises.
QString WideElement(const QString& AName, int ACount, const QString& AExtra = QString())
{
  QString LXML = QStringLiteral("<") + AName;
  for (int I = 0; I < ACount; ++I)
    LXML += (I % 7 == 0 ? QStringLiteral("\n  a%1='x&amp;&#x41;\t%1'") : QStringLiteral(" a%1=\"&lt;%1>\"")).arg(I);
  // AExtra goes after the last attribute, before the tag closes.
  return LXML + AExtra + QStringLiteral(">t</") + AName + QStringLiteral(">");
}

} // namespace

TEST(XMLToJSONConverterTest, ElementsWithManyAttributesConvertAsSmallOnesDo)
{
  // A DOCTYPE makes the converter leave every tag to the stream reader: the
  // results must be the same either way.
  const QString LBody = QStringLiteral("<r><!-- <c b='1' b='1'> --><![CDATA[<d e='1'>]]><?p <f/>?>") +
                        WideElement("w", 1000) + QStringLiteral("<s k='v'/>") + WideElement("w", 300) +
                        QStringLiteral("</r>");
  const QString LFast = TXMLToJSONConverter().Convert(LBody);
  const QString LPlain = TXMLToJSONConverter().Convert(QStringLiteral("<!DOCTYPE r>") + LBody);
  EXPECT_EQ(LFast, LPlain);
  EXPECT_TRUE(LFast.contains(QStringLiteral("\"@a0\":\"x&A 0\"")));
  EXPECT_TRUE(LFast.contains(QStringLiteral("\"@a999\":\"<999>\"")));
  EXPECT_TRUE(LFast.contains(QStringLiteral("\"@k\":\"v\"")));
  // Both wide elements have an a299, so it appears twice.
  EXPECT_EQ(LFast.count(QStringLiteral("\"@a299\"")), 2);

  TXMLToJSONConverter LWithout;
  LWithout.SetIncludeAttributes(false);
  // Without attributes, the element of 1000 attributes keeps only its text.
  EXPECT_EQ(LWithout.Convert(WideElement("w", 1000)), QStringLiteral("{\"#text\":\"t\"}"));
}

TEST(XMLToJSONConverterTest, FaultsInElementsWithManyAttributesAreRefusedWhereTheReaderWould)
{
  const struct
  {
    QString Extra;
    std::string Reason;
  } LCases[] = {
      {QStringLiteral(" a500=\"again\""), "Attribute 'a500' redefined"},
      {QStringLiteral(" b=unquoted"), ""},
      {QStringLiteral(" b=\"<\""), ""},
      {QStringLiteral(" b=\"&undeclared;\""), ""},
      {QStringLiteral(" 1b=\"x\""), ""},
      {QStringLiteral("b=\"x\""), ""},
  };
  for (const auto& LCase : LCases)
  {
    const QString LXML = QStringLiteral("<r>\n") + WideElement("w", 1000, LCase.Extra) + QStringLiteral("</r>");
    const std::string LFast = XMLRefusal(LXML);
    EXPECT_NE(LFast, "converted") << LCase.Extra.toStdString();
    if (!LCase.Reason.empty())
    {
      EXPECT_EQ(LFast, LCase.Reason);
    }
  }
  // The repeat is reported at the place the reader itself names.
  const QString LTag = WideElement("w", 1000, QStringLiteral(" a3=\"x\""));
  const auto Where = [](const QString& AXML)
  {
    try
    {
      TXMLToJSONConverter().Convert(AXML);
    }
    catch (const EXMLParseError& E)
    {
      return std::make_pair(E.Info().Line, E.Info().Column);
    }
    return std::make_pair(int64_t(0), int64_t(0));
  };
  const auto LFast = Where(LTag);
  const auto LPlain = Where(QStringLiteral("<!DOCTYPE w>\n") + LTag);
  EXPECT_GT(LFast.first, 1);
  // The DOCTYPE line moves the tag down by one line but keeps its column.
  EXPECT_EQ(LFast.first + 1, LPlain.first);
  EXPECT_EQ(LFast.second, LPlain.second);
}

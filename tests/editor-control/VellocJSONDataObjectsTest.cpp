/*
 * Exercises the JSON document objects: the lenient reader over UTF-16 text, UTF-8 bytes, byte
 * ranges, NUL-ended text and streams with byte order marks, with its errors and their (line,
 * column); the nesting limit; the compact writer and the indented one with tabs and CRLF; typed
 * access to values, where reading a name as a container adds it; the helper's conversions; array
 * and object editing, extraction and paths; a round trip over fixture files; the probe tool's
 * json-format command; and the strict reader, which reports what it finds to a handler. The
 * helpers at the top turn every outcome into text, so each case is a row of input and expected
 * text.
 */
#include "Velloc.JSONDataObjects.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace
{

// The outcome of reading a text: the compact form of the document, "none"
// when there is none, or the message of the error.
QString Outcome(const std::function<std::unique_ptr<TJSONBaseObject>()>& ARead)
{
  // Only JSON exceptions become text; any other exception escapes and fails the test.
  try
  {
    const std::unique_ptr<TJSONBaseObject> LDocument = ARead();
    // Empty or blank input yields no document, shown as "none".
    return LDocument ? LDocument->ToJSON() : QStringLiteral("none");
  }
  catch (const EJSONException& E)
  {
    return QStringLiteral("error: ") + E.Message();
  }
}

QString OutcomeUtf16(const QString& AText)
{
  return Outcome([&] { return TJSONBaseObject::Parse(AText); });
}

QString OutcomeUtf8(const QByteArray& AText)
{
  return Outcome([&] { return TJSONBaseObject::Parse(AText); });
}

std::unique_ptr<TJSONObject> ParseObject(const QString& AText)
{
  // The document is created as the base type, so a non-object document is freed when this pointer
  // goes out of scope.
  std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::Parse(AText);
  auto* LObject = dynamic_cast<TJSONObject*>(LDocument.get());
  EXPECT_NE(LObject, nullptr) << AText.toStdString();
  if (!LObject)
    return nullptr;
  // Ownership moves to the returned pointer only after the cast succeeded; releasing it without
  // the new owner would leak it.
  LDocument.release();
  return std::unique_ptr<TJSONObject>(LObject);
}

// Catches the common exception base, so list and cast errors are caught as well; "no error" makes
// a missing throw show up in the comparison.
template <typename F> QString ErrorOf(F AAction)
{
  try
  {
    AAction();
  }
  catch (const Exception& E)
  {
    return E.Message();
  }
  return QStringLiteral("no error");
}

QString FromUtf16(const char16_t* AText)
{
  // Lets a test write characters beyond ASCII as a char16_t literal.
  return QString::fromUtf16(AText);
}

} // namespace

// Every case is read as UTF-16 text and as UTF-8 bytes; on one line both
// give the same result. Columns count from the reader's position after the
// token that is wrong, except for an unclosed string.
TEST(VellocJSONDataObjectsTest, ReadsDocumentsOrReportsErrorsWhereTheyStand)
{
  struct TCase
  {
    const char* Text;
    const char* Expected;
  };
  // The lenient reader takes no numbers, so "1" is an invalid symbol; bare words, and literals in
  // another case such as True, become strings; literal names become empty names; duplicate names
  // are kept; text after the document is ignored. A worked column: in {"a": 1} the 1 stands at
  // column 7, so the error names column 8.
  const TCase LCases[] = {
      {"{ }", "{}"},
      {"[]", "[]"},
      {" \t[ ] ", "[]"},
      {"", "none"},
      {"  \t ", "none"},
      {"x", "error: Expected \"{\" but found identifier (1, 2)"},
      {"{\"a\": 1}", "error: Expected value but found invalid symbol (1, 8)"},
      {"{\"a\": -1}", "error: Expected value but found invalid symbol (1, 8)"},
      {"[1]", "error: Expected value but found invalid symbol (1, 3)"},
      {"{\"a\": abc}", "{\"a\":\"abc\"}"},
      {"{\"a\": True, \"b\": NULL}", "{\"a\":\"True\",\"b\":\"NULL\"}"},
      {"{$x_1: _y2}", "{\"$x_1\":\"_y2\"}"},
      {"{\"a\": \"x\", \"a\": \"y\"}", "{\"a\":\"x\",\"a\":\"y\"}"},
      {"{\"a\": \"b\",}", "error: Expected value but found \"}\" (1, 12)"},
      {"{,}", "error: Expected value but found \",\" (1, 3)"},
      {"[,]", "error: Expected value but found \",\" (1, 3)"},
      {"[\"a\",]", "error: Expected value but found \"]\" (1, 7)"},
      {"{\"a\" \"b\"}", "error: Expected \":\" but found value (1, 9)"},
      {"{\"a\": \"b\" \"c\"}", "error: Expected \"}\" but found value (1, 14)"},
      {"[\"a\" \"b\"]", "error: Expected \"]\" but found value (1, 9)"},
      {"{\"a\": }", "error: Expected value but found \"}\" (1, 8)"},
      {"{\"a\": \"b\"", "error: Unexpected end of file where \"}\" was expected (1, 10)"},
      {"{\"a\":", "error: Unexpected end of file where value was expected (1, 6)"},
      {"{", "error: Unexpected end of file where value was expected (1, 2)"},
      {"[[]", "error: Unexpected end of file where \"]\" was expected (1, 4)"},
      {"{\"a\": [true, false, null, {\"b\": x}, []]}", "{\"a\":[true,false,null,{\"b\":\"x\"},[]]}"},
      {"{true: \"t\", null: \"n\"}", "{\"\":\"t\",\"\":\"n\"}"},
      {"{\"a\": \"b\"} trailing 1 2 ]", "{\"a\":\"b\"}"},
      {"[] \"open", "error: String not closed (1, 4)"},
      {"{\"a\": \"abc", "error: String not closed (1, 7)"},
      {"{\"a\": \"abc\\\"}", "error: String not closed (1, 7)"},
      {"{\"a\": \"x\ty\x01\"}", "{\"a\":\"x\\ty\\u0001\"}"},
      {"{\"a\": \"x\ny\"}", "error: Invalid character in string (1, 9)"},
      {"{\"a\": \"x\ry\"}", "error: Invalid character in string (1, 9)"},
      {"{\"a\": \"x\\\ny\"}", "error: Invalid character in string (1, 10)"},
      {"{\"a\": \"\\q\\'\"}", "{\"a\":\"q'\"}"},
      {"{\"a\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\"}", "{\"a\":\"\\\"\\\\/\\b\\f\\n\\r\\t\"}"},
      {"{\"a\": \"\\u0041\\u00e9\\u00C9\"}", "{\"a\":\"A\xC3\xA9\xC3\x89\"}"},
      {"{\"a\": \"\\u12\"}", "{\"a\":\"12\"}"},
      {"{\"a\": \"x\\u\"}", "{\"a\":\"x\"}"},
      {"{\"a\": \"\\u12G4\"}", "error: Invalid hex number \"G\" (1, 12)"},
      {"{\"\\u0061\": null}", "{\"a\":null}"},
  };
  for (const TCase& LCase : LCases)
  {
    const QString LExpected = QString::fromUtf8(LCase.Expected);
    // Each case goes through both readers and must give the same text.
    EXPECT_EQ(OutcomeUtf16(QString::fromUtf8(LCase.Text)), LExpected) << "UTF-16: " << LCase.Text;
    EXPECT_EQ(OutcomeUtf8(QByteArray(LCase.Text)), LExpected) << "UTF-8: " << LCase.Text;
  }
}

TEST(VellocJSONDataObjectsTest, CountsLinesInUtf8AndColumnsInBytesOrUnits)
{
  struct TCase
  {
    const char* Text;
    const char* Utf8;
    const char* Utf16;
  };
  const TCase LCases[] = {
      {"{\n\"a\": \"b\",\n\"c\" 1}", "Expected \":\" but found invalid symbol (3, 6)",
       "Expected \":\" but found invalid symbol (1, 18)"},
      {"{\r\n\"a\": \"b\",\r\n\t\"c\": 1}", "Expected value but found invalid symbol (3, 8)",
       "Expected value but found invalid symbol (1, 22)"},
      {"{\r\r\"a\" 1}", "Expected \":\" but found invalid symbol (3, 6)",
       "Expected \":\" but found invalid symbol (1, 9)"},
      {"{\n\"a\": \"b\"\n\"c\": \"d\"}", "Expected \"}\" but found value (3, 4)",
       "Expected \"}\" but found value (1, 15)"},
      // A two-byte letter is two columns in bytes, one in units.
      {"{\"\xC3\xA9\": \xC3\xA9}", "Expected value but found invalid symbol (1, 10)",
       "Expected value but found invalid symbol (1, 8)"},
  };
  // Other control characters are blanks to the UTF-16 reader only.
  EXPECT_EQ(OutcomeUtf8("\x01{}"), QStringLiteral("error: Expected \"{\" but found invalid symbol (1, 2)"));
  // Units 1 and 2 are skipped as blanks, so the object is read.
  EXPECT_EQ(OutcomeUtf16(QStringLiteral("\x01{\x02}")), QStringLiteral("{}"));
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(OutcomeUtf8(LCase.Text), "error: " + QString::fromUtf8(LCase.Utf8)) << LCase.Text;
    EXPECT_EQ(OutcomeUtf16(QString::fromUtf8(LCase.Text)), "error: " + QString::fromUtf8(LCase.Utf16)) << LCase.Text;
  }
}

TEST(VellocJSONDataObjectsTest, ParserExceptionCarriesLineColumnAndPosition)
{
  try
  {
    TJSONBaseObject::ParseUtf8Bytes("{\n  \"a\": \"b\"\n  \"c\": 1}");
    FAIL() << "no error";
  }
  catch (const EJSONParserException& E)
  {
    EXPECT_EQ(E.LineNum(), 3);
    EXPECT_EQ(E.Column(), 6);
    EXPECT_EQ(E.Position(), 18);
    EXPECT_EQ(E.Message(), QStringLiteral("Expected \"}\" but found value (3, 6)"));
  }
  // A line of 0 leaves the message without a position.
  const EJSONParserException LNoLine(QStringLiteral("Plain"), 0, 4, 5);
  EXPECT_EQ(LNoLine.Message(), QStringLiteral("Plain"));
}

TEST(VellocJSONDataObjectsTest, DeepNestingIsAnErrorNotACrash)
{
  const QByteArray LDeepArrays(100000, '[');
  // Too deep a nesting throws a parser error instead of exhausting the stack.
  EXPECT_THROW(TJSONBaseObject::Parse(LDeepArrays), EJSONParserException);
  QByteArray LDeepObjects = "{";
  for (int I = 0; I < 100000; ++I)
    LDeepObjects += "\"a\":{";
  EXPECT_THROW(TJSONBaseObject::Parse(LDeepObjects), EJSONParserException);

  // The limit itself is still read.
  const int LMax = JSONMaxNestingDepth;
  // Exactly the limit of levels is read and written back unchanged.
  const QByteArray LAtLimit = QByteArray(LMax, '[') + QByteArray(LMax, ']');
  const std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::Parse(LAtLimit);
  ASSERT_NE(LDocument, nullptr);
  EXPECT_EQ(LDocument->ToJSON(), QString::fromLatin1(LAtLimit));
  const QByteArray LOverLimit = QByteArray(LMax + 1, '[') + QByteArray(LMax + 1, ']');
  // One level more fails just past its last opening bracket: after LMax + 1 brackets the column is
  // LMax + 2.
  EXPECT_EQ(OutcomeUtf8(LOverLimit),
            QStringLiteral("error: Nesting deeper than %1 levels (1, %2)").arg(LMax).arg(LMax + 2));
}

TEST(VellocJSONDataObjectsTest, ParseByteRangesAndNulTerminatedText)
{
  const QByteArray LBytes = "xx{\"a\":\"b\"}yy";
  // Start 2 and length 9 cover exactly the object between the x and y bytes.
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LBytes, 2, 9); }), QStringLiteral("{\"a\":\"b\"}"));
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LBytes, 2, 0); }), QStringLiteral("none"));
  // A length reaching past the end reads nothing at all, like length 0 or a start beyond the end.
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LBytes, 2, 20); }), QStringLiteral("none"));
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LBytes, 20, -1); }), QStringLiteral("none"));
  // Length -1 reads to the end; columns count from the range's start, so past "yy" is column 3.
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LBytes, 11, -1); }),
            QStringLiteral("error: Expected \"{\" but found identifier (1, 3)"));
  // With length -1 the bytes end at the first NUL, so the "[" after it is never read.
  EXPECT_EQ(Outcome([] { return TJSONBaseObject::ParseUtf8Bytes("[\"a\"]\0[", -1); }), QStringLiteral("[\"a\"]"));
  const QString LText = QStringLiteral("[\"b\"]");
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LText.constData(), -1); }), QStringLiteral("[\"b\"]"));
  // A length of 2 cuts the text inside the string, which is then unclosed at its opening quote.
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::Parse(LText.constData(), 2); }),
            QStringLiteral("error: String not closed (1, 2)"));
}

TEST(VellocJSONDataObjectsTest, StreamsHonourByteOrderMarks)
{
  struct TCase
  {
    QByteArray Bytes;
    const char* Expected;
  };
  const QString LText = QStringLiteral("{\n\"\u00e9\": \"\u20ac\",\n\"c\" 1}");
  const QString LGood = QStringLiteral("{\"a\": \"\u00e9\U0001F600\"}");
  // Writes each unit high byte first.
  auto Utf16BE = [](const QString& AText)
  {
    QByteArray LBytes;
    for (QChar LChar : AText)
    {
      LBytes += char(LChar.unicode() >> 8);
      LBytes += char(LChar.unicode() & 0xFF);
    }
    return LBytes;
  };
  auto Utf16LE = [](const QString& AText)
  { return QByteArray(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2); };
  // UTF-8 and UTF-16 marks in both byte orders give the same document; the UTF-32 marks are
  // refused, and a mark alone reads as no document.
  const TCase LCases[] = {
      {"\xEF\xBB\xBF" + LGood.toUtf8(), "{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}"},
      {"\xFF\xFE" + Utf16LE(LGood), "{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}"},
      {"\xFE\xFF" + Utf16BE(LGood), "{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}"},
      // Errors in UTF-16 files name their real line; columns count units.
      {"\xFF\xFE" + Utf16LE(LText), "error: Expected \":\" but found invalid symbol (3, 6)"},
      {"\xFE\xFF" + Utf16BE(LText), "error: Expected \":\" but found invalid symbol (3, 6)"},
      {"\xEF\xBB\xBF" + LText.toUtf8(), "error: Expected \":\" but found invalid symbol (3, 6)"},
      {QByteArray("\xFF\xFE\x00\x00", 4) + "{}", "error: File encoding is not supported"},
      {QByteArray("\x00\x00\xFE\xFF", 4) + "{}", "error: File encoding is not supported"},
      {"\xEF\xBB\xBF", "none"},
      {"\xFF\xFE", "none"},
      {"{", "error: Unexpected end of file where value was expected (1, 2)"},
  };
  for (const TCase& LCase : LCases)
  {
    QByteArray LBytes = LCase.Bytes;
    QBuffer LBuffer(&LBytes);
    LBuffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(Outcome([&] { return TJSONBaseObject::ParseFromStream(LBuffer); }), QString::fromUtf8(LCase.Expected))
        << LCase.Bytes.toHex().toStdString();
    // Reading takes the stream to its end, error or not.
    EXPECT_TRUE(LBuffer.atEnd());

    // A file stream goes through a buffer of its own.
    QTemporaryFile LFile;
    // The same bytes are read again from a file, which takes the other read path.
    ASSERT_TRUE(LFile.open());
    LFile.write(LCase.Bytes);
    LFile.seek(0);
    EXPECT_EQ(Outcome([&] { return TJSONBaseObject::ParseFromStream(LFile); }), QString::fromUtf8(LCase.Expected))
        << LCase.Bytes.toHex().toStdString();
  }
}

TEST(VellocJSONDataObjectsTest, StreamIsReadFromItsPosition)
{
  QByteArray LBytes = "garbage[\"x\"]";
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  LBuffer.seek(7);
  // Reading starts at the stream's position, skipping "garbage", and runs to its end.
  EXPECT_EQ(Outcome([&] { return TJSONBaseObject::ParseFromStream(LBuffer); }), QStringLiteral("[\"x\"]"));
  EXPECT_EQ(LBuffer.pos(), LBytes.size());

  TJSONArray LArray;
  LArray.Add("old");
  LBuffer.seek(7);
  // Loading replaces the array's old item.
  LArray.LoadFromStream(LBuffer);
  EXPECT_EQ(LArray.ToJSON(), QStringLiteral("[\"x\"]"));
}

TEST(VellocJSONDataObjectsTest, FromJsonClearsFirstAndKeepsWhatWasReadOnError)
{
  TJSONObject LObject;
  LObject.SetValueString("old", "1");
  LObject.FromJSON(QStringLiteral("{\"a\": \"b\"}"));
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"a\":\"b\"}"));

  // The 3 is an invalid symbol: the clearing and the members read before it stay, down to the "2"
  // already in the array.
  EXPECT_THROW(LObject.FromUtf8JSON("{\"x\": \"1\", \"y\": [\"2\", 3]}"), EJSONParserException);
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"x\":\"1\",\"y\":[\"2\"]}"));

  // Blank text leaves the object empty, not unchanged.
  LObject.FromJSON(QStringLiteral("   "));
  EXPECT_EQ(LObject.Count(), 0);

  // The container decides what the text must be.
  TJSONArray LArray;
  // Reading into an array needs "[" and into an object "{", whatever the text holds.
  EXPECT_EQ(ErrorOf([&] { LArray.FromJSON(QStringLiteral("{}")); }),
            QStringLiteral("Expected \"[\" but found \"{\" (1, 2)"));
  EXPECT_EQ(ErrorOf([&] { LObject.FromUtf8JSON("[]"); }), QStringLiteral("Expected \"{\" but found \"[\" (1, 2)"));
}

TEST(VellocJSONDataObjectsTest, WritesIndentedWithTabsAndCrLf)
{
  TJSONObject LObject;
  TJSONArray* LArray = LObject.ValueArray("a");
  LArray->Add("x");
  LArray->Add(true);
  LArray->AddNull();
  // Indented output puts one tab per level, ": " after names and CRLF after every line including
  // the last.
  EXPECT_EQ(LObject.ToJSON(false), QStringLiteral("{\r\n"
                                                  "\t\"a\": [\r\n"
                                                  "\t\t\"x\",\r\n"
                                                  "\t\ttrue,\r\n"
                                                  "\t\tnull\r\n"
                                                  "\t]\r\n"
                                                  "}\r\n"));
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"a\":[\"x\",true,null]}"));
  // ToString writes the compact form.
  EXPECT_EQ(LObject.ToString(), LObject.ToJSON(true));

  std::unique_ptr<TJSONBaseObject> LNested =
      TJSONBaseObject::Parse(QStringLiteral("[[\"x\"], {}, [], {\"b\": {\"c\": false}}]"));
  EXPECT_EQ(LNested->ToJSON(false), QStringLiteral("[\r\n"
                                                   "\t[\r\n"
                                                   "\t\t\"x\"\r\n"
                                                   "\t],\r\n"
                                                   "\t{},\r\n"
                                                   "\t[],\r\n"
                                                   "\t{\r\n"
                                                   "\t\t\"b\": {\r\n"
                                                   "\t\t\t\"c\": false\r\n"
                                                   "\t\t}\r\n"
                                                   "\t}\r\n"
                                                   "]\r\n"));
  // An empty container stays on one line even when indented.
  EXPECT_EQ(TJSONObject().ToJSON(false), QStringLiteral("{}\r\n"));
}

TEST(VellocJSONDataObjectsTest, WritesStringsWithTheirEscapes)
{
  TJSONArray LArray;
  LArray.Add(QString(QChar(1)));
  LArray.Add(FromUtf16(u"q\"b\\s/\b\t\n\f\r\x1f\x7f\u00e9\U0001F600"));
  EXPECT_EQ(LArray.ToJSON(), FromUtf16(u"[\"\\u0001\",\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u001f\x7f\u00e9\U0001F600\"]"));
}

TEST(VellocJSONDataObjectsTest, ContainerlessValuesAreWrittenAsEmptyArrayOrNull)
{
  TJSONObject LObject;
  LObject.SetValueArray("a", nullptr);
  LObject.SetValueObject("o", nullptr);
  // A missing array is written as [] and a missing object as null, yet the member's type stays
  // array.
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"a\":[],\"o\":null}"));
  EXPECT_EQ(LObject.Types("a"), TJSONDataType::jdtArray);
  // Read by name, they get a container.
  EXPECT_NE(LObject.ValueArray("a"), nullptr);
  EXPECT_NE(LObject.ValueObject("o"), nullptr);
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"a\":[],\"o\":{}}"));
}

TEST(VellocJSONDataObjectsTest, ValuesReadAsEachKind)
{
  std::unique_ptr<TJSONObject> LObject =
      ParseObject(QStringLiteral("{\"n\": null, \"s\": \"true\", \"S\": \"True\", \"t\": true, \"f\": false, "
                                 "\"a\": [], \"o\": {}}"));
  ASSERT_TRUE(LObject);
  struct TCase
  {
    const char* Name;
    TJSONDataType Type;
    const char* AsString;
    const char* AsBoolean;
    const char* AsArray;
    const char* AsObject;
  };
  // The string "true" reads as Boolean true but "True" does not; null reads as an empty string and
  // false; reading a scalar as a container throws a cast error; null read as a container through
  // the value gives no container.
  const TCase LCases[] = {
      {"n", TJSONDataType::jdtNone, "", "false", "none", "none"},
      {"s", TJSONDataType::jdtString, "true", "true", "Cannot cast String into Array",
       "Cannot cast String into Object"},
      {"S", TJSONDataType::jdtString, "True", "false", "Cannot cast String into Array",
       "Cannot cast String into Object"},
      {"t", TJSONDataType::jdtBool, "true", "true", "Cannot cast Bool into Array", "Cannot cast Bool into Object"},
      {"f", TJSONDataType::jdtBool, "false", "false", "Cannot cast Bool into Array", "Cannot cast Bool into Object"},
      {"a", TJSONDataType::jdtArray, "Cannot cast Array into String", "Cannot cast Array into Bool", "container",
       "Cannot cast Array into Object"},
      {"o", TJSONDataType::jdtObject, "Cannot cast Object into String", "Cannot cast Object into Bool",
       "Cannot cast Object into Array", "container"},
  };
  auto Text = [](auto AGet) -> QString
  {
    try
    {
      return AGet();
    }
    catch (const EJSONCastException& E)
    {
      return E.Message();
    }
  };
  for (const TCase& LCase : LCases)
  {
    const TJSONDataValue* LValue = LObject->Items(LObject->IndexOf(LCase.Name));
    EXPECT_EQ(LValue->Typ(), LCase.Type) << LCase.Name;
    EXPECT_EQ(Text([&] { return LValue->ValueString(); }), QString::fromUtf8(LCase.AsString)) << LCase.Name;
    EXPECT_EQ(Text([&] { return QString::fromLatin1(LValue->ValueBoolean() ? "true" : "false"); }),
              QString::fromUtf8(LCase.AsBoolean))
        << LCase.Name;
    EXPECT_EQ(Text([&] { return QString::fromLatin1(LValue->ValueArray() ? "container" : "none"); }),
              QString::fromUtf8(LCase.AsArray))
        << LCase.Name;
    EXPECT_EQ(Text([&] { return QString::fromLatin1(LValue->ValueObject() ? "container" : "none"); }),
              QString::fromUtf8(LCase.AsObject))
        << LCase.Name;
  }
  // The type name of the none type is null.
  EXPECT_EQ(JSONDataTypeName(TJSONDataType::jdtNone), QStringLiteral("null"));
}

TEST(VellocJSONDataObjectsTest, AccessByNameAddsOnlyContainers)
{
  std::unique_ptr<TJSONObject> LObject =
      ParseObject(QStringLiteral("{\"a\": \"x\", \"a\": \"y\", \"n\": null, \"c\": True}"));
  ASSERT_TRUE(LObject);
  // With duplicate names the first member answers.
  EXPECT_EQ(LObject->ValueString("a"), QStringLiteral("x"));
  EXPECT_EQ(LObject->ValueString("c"), QStringLiteral("True"));
  EXPECT_FALSE(LObject->ValueBoolean("c"));
  EXPECT_EQ(LObject->Count(), 4);

  // Missing names read as strings or Booleans are not added.
  EXPECT_EQ(LObject->ValueString("missing"), QString());
  EXPECT_FALSE(LObject->ValueBoolean("missing"));
  // Reading a missing name through the helper adds nothing either.
  EXPECT_EQ(LObject->Values("missing").ValueString(), QString());
  EXPECT_FALSE(LObject->Values("missing").ValueBoolean());
  EXPECT_EQ(LObject->Types("missing"), TJSONDataType::jdtNone);
  EXPECT_FALSE(LObject->Contains("missing"));
  EXPECT_EQ(LObject->Count(), 4);

  // Read as a container, a missing name is added and a null value replaced.
  TJSONObject* LAdded = LObject->ValueObject("obj");
  ASSERT_NE(LAdded, nullptr);
  EXPECT_EQ(LObject->ValueObject("obj"), LAdded);
  EXPECT_NE(LObject->Values("arr").ValueArray(), nullptr);
  // A null member read as an array is replaced by an empty one, which shows as "n":[] below.
  EXPECT_NE(LObject->ValueArray("n"), nullptr);
  EXPECT_EQ(LObject->ToJSON(),
            QStringLiteral("{\"a\":\"x\",\"a\":\"y\",\"n\":[],\"c\":\"True\",\"obj\":{},\"arr\":[]}"));

  // Writing replaces the first member or appends one.
  LObject->SetValueString("a", "z");
  LObject->SetValueBoolean("new", true);
  LObject->Values("helper").SetValueString("h");
  EXPECT_EQ(LObject->ToJSON(),
            QStringLiteral("{\"a\":\"z\",\"a\":\"y\",\"n\":[],\"c\":\"True\",\"obj\":{},\"arr\":[],\"new\":true,"
                           "\"helper\":\"h\"}"));
  EXPECT_EQ(LObject->IndexOf("a"), 0);
  // Names are matched with their case.
  EXPECT_EQ(LObject->IndexOf("A"), -1);

  LObject->Remove("a");
  // Remove takes the first member of a name, so the second "a" answers now.
  EXPECT_EQ(LObject->ValueString("a"), QStringLiteral("y"));
  LObject->Remove("nothing");
  // Delete of an index out of range throws a list error naming the index.
  EXPECT_EQ(ErrorOf([&] { LObject->Delete(99); }), QStringLiteral("List index out of bounds (99)"));
}

TEST(VellocJSONDataObjectsTest, CopyingFromAMissingNameAddsItWithNull)
{
  TJSONObject LObject;
  // Reading the missing source for the copy adds it with null first, so source stands before
  // target.
  LObject.SetValues("target", LObject.Values("source"));
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"source\":null,\"target\":null}"));

  // Copies are deep, also from a value of the same object.
  LObject.ValueObject("o")->SetValueString("k", "v");
  // The copy is deep: the later change of "o" does not reach "copy".
  LObject.SetValues("copy", LObject.Values("o"));
  LObject.ValueObject("o")->SetValueString("k", "changed");
  EXPECT_EQ(LObject.ValueObject("copy")->ValueString("k"), QStringLiteral("v"));

  // A container copied into itself.
  LObject.ValueObject("o")->SetValues("self", LObject.Values("o"));
  EXPECT_EQ(LObject.ValueObject("o")->ToJSON(), QStringLiteral("{\"k\":\"changed\",\"self\":{\"k\":\"changed\"}}"));

  LObject.SetValues("s", TJSONDataValueHelper("text"));
  LObject.SetValues("b", TJSONDataValueHelper(false));
  TJSONArray LPlain;
  LPlain.Add("p");
  // A container pointer is copied at once, so the later Add stays out of the copy.
  LObject.SetValues("p", TJSONDataValueHelper(&LPlain));
  LPlain.Add("after");
  EXPECT_EQ(LObject.ValueString("s"), QStringLiteral("text"));
  EXPECT_EQ(LObject.Types("b"), TJSONDataType::jdtBool);
  EXPECT_EQ(LObject.ValueArray("p")->ToJSON(), QStringLiteral("[\"p\"]"));
}

TEST(VellocJSONDataObjectsTest, HelperConversions)
{
  struct TCase
  {
    const char* Text;
    const char* Str;
    int32_t Int;
    TColor Color;
  };
  // ToStr falls back only for empty or blank text. ToInt takes decimal, $ and 0x hex and a leading
  // blank, falls back on trailing text or a value beyond 32 bits, and wraps $FFFFFFFF to -1.
  // ToColor takes numbers and colour names in any case, gives clDefault for blank text, and
  // reverses the byte order of #RRGGBB or #RGB, whose digits are doubled, so #f80 gives 0x0088FF.
  // A Color of 0 marks text whose conversion throws.
  const TCase LCases[] = {
      {"", "default", -7, clDefault},
      {"  ", "default", -7, clDefault},
      {" x ", " x ", -7, 0},
      {"12", "12", 12, 12},
      {"-12", "-12", -12, TColor(-12)},
      {"$10", "$10", 16, 16},
      {"0x1F", "0x1F", 31, 31},
      {"$FFFFFFFF", "$FFFFFFFF", -1, 0xFFFFFFFF},
      {"2147483648", "2147483648", -7, 0},
      {"12x", "12x", -7, 0},
      {" 12", " 12", 12, 12},
      {"clRed", "clRed", -7, clRed},
      {"CLWINDOW", "CLWINDOW", -7, clWindow},
      {"clNone", "clNone", -7, clNone},
      {"#FF8000", "#FF8000", -7, 0x0080FF},
      {"#f80", "#f80", -7, 0x0088FF},
      {"$00FF8000", "$00FF8000", 0xFF8000, 0xFF8000},
  };
  for (const TCase& LCase : LCases)
  {
    const TJSONDataValueHelper LHelper(QString::fromUtf8(LCase.Text));
    EXPECT_EQ(LHelper.ToStr(QStringLiteral("default")), QString::fromUtf8(LCase.Str)) << LCase.Text;
    EXPECT_EQ(LHelper.ToInt(-7), LCase.Int) << LCase.Text;
    if (LCase.Color == 0)
      EXPECT_EQ(ErrorOf([&] { LHelper.ToColor(); }).left(1), QStringLiteral("'")) << LCase.Text;
    else
      EXPECT_EQ(LHelper.ToColor(), LCase.Color) << LCase.Text;
  }
  EXPECT_EQ(ErrorOf([] { TJSONDataValueHelper(QStringLiteral("12x")).ToColor(); }),
            QStringLiteral("'12x' is not a valid integer value"));

  const TJSONCharSet LSet = TJSONDataValueHelper(FromUtf16(u"aA\u0141")).ToSet();
  // The character beyond the set's range is dropped, leaving 'a' and 'A'.
  EXPECT_EQ(LSet.count(), 2u);
  EXPECT_TRUE(LSet.test('a'));
  EXPECT_TRUE(LSet.test(0x41));
}

TEST(VellocJSONDataObjectsTest, ArrayEditing)
{
  TJSONArray LArray;
  LArray.Add("a");
  LArray.Insert(0, true);
  // Inserting at the count appends; one past it throws.
  LArray.Insert(2, "end");
  LArray.InsertObject(1)->SetValueString("k", "v");
  LArray.InsertArray(0)->Add("inner");
  EXPECT_EQ(LArray.ToJSON(), QStringLiteral("[[\"inner\"],true,{\"k\":\"v\"},\"a\",\"end\"]"));
  EXPECT_EQ(ErrorOf([&] { LArray.Insert(6, "x"); }), QStringLiteral("List index out of bounds (6)"));
  EXPECT_EQ(ErrorOf([&] { LArray.InsertArray(-1); }), QStringLiteral("List index out of bounds (-1)"));
  EXPECT_EQ(ErrorOf([&] { LArray.Delete(5); }), QStringLiteral("List index out of bounds (5)"));
  LArray.Delete(0);
  EXPECT_EQ(LArray.Types(0), TJSONDataType::jdtBool);
  EXPECT_EQ(LArray.ValueObject(1)->ValueString("k"), QStringLiteral("v"));

  // Growing the array fills the new items with null.
  LArray.SetCount(6);
  EXPECT_EQ(LArray.ToJSON(), QStringLiteral("[true,{\"k\":\"v\"},\"a\",\"end\",null,null]"));
  LArray.SetValueString(4, "four");
  LArray.SetValues(5, TJSONDataValueHelper(false));
  // A null item read through the helper as a container gets one.
  LArray.Values(5).SetValueArray(nullptr);
  EXPECT_NE(LArray.Values(5).ValueArray(), nullptr);

  TJSONArray LCopy;
  // Assign copies deeply: the change after it leaves the copy as it was.
  LCopy.Assign(&LArray);
  LArray.ValueObject(1)->SetValueString("k", "changed");
  EXPECT_EQ(LCopy.ToJSON(), QStringLiteral("[true,{\"k\":\"v\"},\"a\",\"end\",\"four\",[]]"));

  QStringList LSeen;
  // The enumerator yields a helper for each item in order.
  for (TJSONDataValueHelper LItem : LCopy.GetEnumerator())
    LSeen << (LItem.Typ() == TJSONDataType::jdtString ? LItem.ValueString() : QStringLiteral("-"));
  EXPECT_EQ(LSeen, QStringList({"-", "-", "a", "end", "four", "-"}));

  // Assigning nothing clears the array.
  LCopy.Assign(nullptr);
  EXPECT_EQ(LCopy.Count(), 0);
}

TEST(VellocJSONDataObjectsTest, ContainersKeepManyItemsInOrderAndArraysResize)
{
  TJSONArray LArray;
  TJSONObject LObject;
  for (int I = 0; I < 100; ++I)
  {
    LArray.Add(QString::number(I));
    // Names are new each time, so every call appends and the members keep the order they were set
    // in.
    LObject.SetValueString(QString::number(I), QString::number(I * 2));
  }
  ASSERT_EQ(LArray.Count(), 100);
  ASSERT_EQ(LObject.Count(), 100);
  EXPECT_EQ(LArray.ValueString(99), QStringLiteral("99"));
  EXPECT_EQ(LObject.Names(57), QStringLiteral("57"));
  EXPECT_EQ(LObject.ValueString(QStringLiteral("57")), QStringLiteral("114"));

  LArray.SetCount(2);
  EXPECT_EQ(LArray.ToJSON(), QStringLiteral("[\"0\",\"1\"]"));
  LArray.SetCount(4);
  EXPECT_EQ(LArray.ToJSON(), QStringLiteral("[\"0\",\"1\",null,null]"));
  // A negative count throws a list error.
  EXPECT_THROW(LArray.SetCount(-1), EListError);
}

TEST(VellocJSONDataObjectsTest, ExtractHandsOverContainers)
{
  std::unique_ptr<TJSONObject> LObject =
      ParseObject(QStringLiteral("{\"a\": [\"x\"], \"o\": {\"k\": \"v\"}, \"s\": \"text\", \"n\": null}"));
  ASSERT_TRUE(LObject);
  EXPECT_EQ(ErrorOf([&] { LObject->ExtractObject("a"); }), QStringLiteral("Cannot cast Array into Object"));
  EXPECT_EQ(ErrorOf([&] { LObject->ExtractArray("o"); }), QStringLiteral("Cannot cast Object into Array"));
  // A failed extraction throws a cast error and leaves the member where it was.
  EXPECT_EQ(LObject->Count(), 4);

  const std::unique_ptr<TJSONArray> LArray = LObject->ExtractArray("a");
  ASSERT_NE(LArray, nullptr);
  EXPECT_EQ(LArray->ToJSON(), QStringLiteral("[\"x\"]"));
  const std::unique_ptr<TJSONObject> LInner = LObject->ExtractObject("o");
  ASSERT_NE(LInner, nullptr);
  EXPECT_EQ(LInner->ValueString("k"), QStringLiteral("v"));
  // A scalar member gives no container yet is removed, like the extracted ones, leaving only "n".
  EXPECT_EQ(LObject->Extract("s"), nullptr);
  EXPECT_EQ(LObject->ExtractArray("missing"), nullptr);
  EXPECT_EQ(LObject->ToJSON(), QStringLiteral("{\"n\":null}"));

  QStringList LNames;
  TJSONObject LCopy;
  LCopy.FromJSON(QStringLiteral("{\"b\": \"1\", \"a\": \"2\", \"b\": \"3\"}"));
  // The enumerator gives name and value pairs in order, duplicates included.
  for (const TJSONNameValuePair& LPair : LCopy.GetEnumerator())
    LNames << LPair.Name + "=" + LPair.Value.ValueString();
  EXPECT_EQ(LNames, QStringList({"b=1", "a=2", "b=3"}));
}

TEST(VellocJSONDataObjectsTest, PathsWalkAndAddNames)
{
  struct TCase
  {
    const char* Path;
    const char* Expected;
  };
  const char* LDocument = "{\"a\": {\"b\": [\"0\", \"1\", {\"c\": \"deep\"}]}, \"n\": null, \"s\": \"text\", "
                          "\"m\": [[\"x\", \"y\"]]}";
  // A dot starts a name and [n] an index; a missing last name reads empty. An invalid path is
  // quoted up to where reading stopped, so "a.b[x]" is quoted as "a.b[x". An index out of range
  // names the array's item count, 3 here, even for an index too large for 32 bits. A null on the
  // way is an error of its own.
  const TCase LCases[] = {
      {"a.b[2].c", "deep"},
      {"a.b[1]", "1"},
      {"m[0][1]", "y"},
      {"s", "text"},
      {"a.missing", ""},
      {"a..b", "error: Invalid JSON path \"a..\""},
      {".a", "error: Invalid JSON path \".\""},
      {"a.", "error: Invalid JSON path \"a.\""},
      {"a.b[1", "error: Invalid JSON path \"a.b[1\""},
      {"a.b[]", "error: Invalid JSON path \"a.b[]\""},
      {"a.b[x]", "error: Invalid JSON path \"a.b[x\""},
      {"a.b[1]x", "error: Invalid JSON path \"a.b[1]x\""},
      {"a.b[3]", "error: JSON path index out of bounds (3) \"a.b[3]\""},
      {"a.b[99999999999999]", "error: JSON path index out of bounds (3) \"a.b[99999999999999]\""},
      {"n.x", "error: JSON path contains null value (\"n\")"},
      {"s.x", "error: Cannot cast String into Object"},
      {"s[0]", "error: Cannot cast String into Array"},
      {"a[0]", "error: Cannot cast Object into Array"},
  };
  for (const TCase& LCase : LCases)
  {
    std::unique_ptr<TJSONObject> LObject = ParseObject(QString::fromUtf8(LDocument));
    ASSERT_TRUE(LObject);
    QString LResult;
    try
    {
      LResult = LObject->GetPath(QString::fromUtf8(LCase.Path)).ValueString();
    }
    catch (const EJSONException& E)
    {
      LResult = "error: " + E.Message();
    }
    EXPECT_EQ(LResult, QString::fromUtf8(LCase.Expected)) << LCase.Path;
  }

  // Missing intermediate names become objects, or arrays before an index;
  // a missing last name is added only when written.
  TJSONObject LObject;
  // Reading a path adds its missing middle names as objects but not its last name.
  EXPECT_EQ(LObject.GetPath("x.y.z").ValueString(), QString());
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"x\":{\"y\":{}}}"));
  // An index into a missing name adds an empty array and then fails on index 0.
  EXPECT_EQ(ErrorOf([&] { LObject.GetPath("list[0]"); }),
            QStringLiteral("JSON path index out of bounds (0) \"list[0]\""));
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"x\":{\"y\":{}},\"list\":[]}"));
  LObject.SetPath("x.y.z", TJSONDataValueHelper("set"));
  LObject.ValueArray("list")->AddObject();
  LObject.SetPath("list[0].q", TJSONDataValueHelper(true));
  EXPECT_EQ(LObject.ToJSON(), QStringLiteral("{\"x\":{\"y\":{\"z\":\"set\"}},\"list\":[{\"q\":true}]}"));
  // An empty path names the object itself, which cannot take a string.
  EXPECT_EQ(LObject.GetPath("").ValueObject(), &LObject);
  EXPECT_EQ(ErrorOf([&] { LObject.SetPath("", TJSONDataValueHelper("x")); }),
            QStringLiteral("Cannot cast String into Object"));
}

TEST(VellocJSONDataObjectsTest, FixturesReadWriteAndReadAgainToTheSameModel)
{
  const QDir LDir(FixturePath("editor-control/json"));
  const QStringList LFiles = LDir.entryList({"*.json"}, QDir::Files, QDir::Name);
  // The fixture folder holds at least four documents.
  ASSERT_GE(LFiles.size(), 4);
  for (const QString& LName : LFiles)
  {
    QFile LFile(LDir.filePath(LName));
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << LName.toStdString();
    const std::unique_ptr<TJSONBaseObject> LFirst = TJSONBaseObject::ParseFromStream(LFile);
    ASSERT_NE(LFirst, nullptr) << LName.toStdString();
    for (const bool LCompact : {true, false})
    {
      const QString LText = LFirst->ToJSON(LCompact);
      const std::unique_ptr<TJSONBaseObject> LSecond = TJSONBaseObject::Parse(LText);
      ASSERT_NE(LSecond, nullptr) << LName.toStdString();
      EXPECT_EQ(LSecond->ToJSON(), LFirst->ToJSON()) << LName.toStdString();
      // Each form read again writes the same model and the same text, so writer and reader agree
      // in both layouts; the UTF-8 path must agree as well.
      EXPECT_EQ(LSecond->ToJSON(LCompact), LText) << LName.toStdString();
      const std::unique_ptr<TJSONBaseObject> LThird = TJSONBaseObject::Parse(LText.toUtf8());
      EXPECT_EQ(LThird->ToJSON(), LFirst->ToJSON()) << LName.toStdString();
    }
  }
}

TEST(VellocJSONDataObjectsTest, ProbeFormatsAFileOrReportsItsError)
{
  QTemporaryFile LGood;
  ASSERT_TRUE(LGood.open());
  LGood.write("{a: [x, true]}");
  LGood.close();
  QProcess LProcess;
  LProcess.start(ProbePath(), {"json-format", LGood.fileName()});
  ASSERT_TRUE(LProcess.waitForFinished(30000));
  EXPECT_EQ(LProcess.exitCode(), 0);
  // The probe writes the indented form; bare words come back as strings.
  EXPECT_EQ(LProcess.readAllStandardOutput(), QByteArray("{\r\n\t\"a\": [\r\n\t\t\"x\",\r\n\t\ttrue\r\n\t]\r\n}\r\n"));

  QTemporaryFile LBad;
  ASSERT_TRUE(LBad.open());
  LBad.write("{\n\"a\": 1}");
  LBad.close();
  LProcess.start(ProbePath(), {"json-format", LBad.fileName()});
  ASSERT_TRUE(LProcess.waitForFinished(30000));
  EXPECT_EQ(LProcess.exitCode(), 1);
  EXPECT_EQ(LProcess.readAllStandardOutput(), QByteArray());
  // On an error the probe exits with 1, writes nothing to standard output and prints the message
  // with its position to standard error.
  EXPECT_EQ(LProcess.readAllStandardError(), QByteArray("Expected value but found invalid symbol (2, 7)\n"));
}

namespace
{

// Records what the strict reader finds as compact text.
class TStrictRecorder final : public TJSONStrictHandler
{
public:
  QString Text;
  void BeginObject() override { Text += u'{'; }
  void MemberName(const QString& AName) override { Text += QStringLiteral("<%1>").arg(AName); }
  void EndObject() override { Text += u'}'; }
  void BeginArray() override { Text += u'['; }
  void EndArray() override { Text += u']'; }
  void Scalar(TJSONScalarKind AKind, const QString& AText) override
  {
    // The table is indexed by the kind's integer value, so it must follow the enum's order of
    // null, false, true, number and string.
    static const char* const CKinds[] = {"null", "false", "true", "n:", "s:"};
    Text += QString::fromLatin1(CKinds[int(AKind)]) + AText + u' ';
  }
};

// The default depth of 100 is above every nesting these cases hold.
QString ReadStrict(const QString& AText, int32_t AMaxDepth = 100)
{
  TStrictRecorder LRecorder;
  ReadStrictJSON(AText, LRecorder, AMaxDepth);
  return LRecorder.Text;
}

} // namespace

TEST(VellocJSONDataObjectsTest, StrictReadingTakesStandardJSONWithNumbersAndScalars)
{
  const struct
  {
    const char* JSON;
    // A top-level scalar is a document; numbers come through as their text unchanged, even beyond
    // 64 bits, a byte order mark is skipped, and duplicate names are reported each time.
    const char* Events;
  } LRows[] = {
      {"1", "n:1 "},
      {" -0.5e+10 ", "n:-0.5e+10 "},
      {"\"a\\u00e9\\n\\/\"", "s:a\xC3\xA9\n/ "},
      {"null", "null "},
      {"\xEF\xBB\xBF[true,false]", "[true false ]"},
      {"{\"a\":{\"\":[]},\"a\":12345678901234567890}", "{<a>{<>[]}<a>n:12345678901234567890 }"},
      {"\r\n\t[ 1 , 2 ]\n", "[n:1 n:2 ]"},
  };
  for (const auto& LRow : LRows)
    EXPECT_EQ(ReadStrict(QString::fromUtf8(LRow.JSON)), QString::fromUtf8(LRow.Events)) << LRow.JSON;
}

TEST(VellocJSONDataObjectsTest, StrictReadingRefusesWhatTheLenientReaderLetsThrough)
{
  const struct
  {
    const char* JSON;
    int64_t Line;
    // The strict reader places its error at the start of the offending token, not after it: in {a:
    // "x"} the bare name stands at column 2, and an empty text fails at (1, 1).
    int64_t Column;
  } LRows[] = {
      // Read by the lenient reader, refused by the strict one.
      {"{a: \"x\"}", 1, 2},
      {"{\"a\": bare}", 1, 7},
      {"{true: \"x\"}", 1, 2},
      {"[\"tab\there\"]", 1, 6},
      {"[\"\\q\"]", 1, 4},
      {"[\"\\u12\"]", 1, 7},
      {"\x0B[]", 1, 1},
      // Refused by both.
      {"[1,]", 1, 4},
      {"{\"a\":1,}", 1, 8},
      {"01", 1, 2},
      {"1.", 1, 3},
      {"-", 1, 2},
      {"1e+", 1, 4},
      {"+1", 1, 1},
      {"NaN", 1, 1},
      {"[1] 2", 1, 5},
      {"", 1, 1},
      {"{\n  \"a\": 1,\n}", 3, 1},
      {"\"open", 1, 1},
  };
  for (const auto& LRow : LRows)
  {
    try
    {
      ReadStrict(QString::fromUtf8(LRow.JSON));
      ADD_FAILURE() << "read: " << LRow.JSON;
    }
    catch (const EJSONParserException& E)
    {
      EXPECT_EQ(E.LineNum(), LRow.Line) << LRow.JSON << ": " << E.Message().toStdString();
      EXPECT_EQ(E.Column(), LRow.Column) << LRow.JSON << ": " << E.Message().toStdString();
      // Every refusal comes with a reason besides its position.
      EXPECT_FALSE(E.Reason().isEmpty());
    }
  }
  // The lenient reader still takes its own forms.
  EXPECT_NO_THROW(TJSONBaseObject::Parse(QStringLiteral("{a: \"x\", \"b\": bare, true: \"t\tab\", \"q\": \"\\q\"}")));
}

TEST(VellocJSONDataObjectsTest, StrictReadingLimitsNesting)
{
  // A depth of 3 admits three levels, and a fourth throws.
  EXPECT_EQ(ReadStrict(QStringLiteral("[[[]]]"), 3), QStringLiteral("[[[]]]"));
  EXPECT_THROW(ReadStrict(QStringLiteral("[[[[]]]]"), 3), EJSONParserException);
  // An unclosed repetition far past the limit throws instead of exhausting the stack.
  EXPECT_THROW(ReadStrict(QStringLiteral("{\"a\":").repeated(100000), 1000), EJSONParserException);
}

// The Tidy binding: its option groups in this process, and runs of the real
// library through the probe, compared with the library driven directly.

#include "ColorNames.h"
#include "TestSupport.h"
#include "Tidy.Classes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace TidyTest
{

TEST(TidyGroups, DefaultsAreThoseTheLibraryIsGiven)
{
  EXPECT_EQ(TTidyDocumentInAndOut().Doctype(), QByteArray("auto"));
  EXPECT_EQ(TTidyDocumentDisplay().ShowErrors(), 6);
  EXPECT_EQ(TTidyPrettyPrint().WrapLength(), 120);
  EXPECT_EQ(TTidyRepair().CSSPrefix(), QByteArray("c"));
  EXPECT_TRUE(TTidyRepair().Options().Contains(TTidyRepairOption::roMoveStyleToHead));
  EXPECT_EQ(TTidyEncodingOptions().NewLine(), TTidyNewLine::nlCRLF);
  // TidyValueString gives the library's spelling of each enum value, such as "keep-last" or
  // "CRLF".
  const std::pair<QString, QString> LStrings[] = {
      {TidyValueString(TTidyEncoding::teBig5), "big5"},
      {TidyValueString(TTidyEncoding::teShiftJIS), "shiftjis"},
      {TidyValueString(TTidyEncoding::teUtf16LE), "utf16le"},
      {TidyValueString(TTidyNewLine::nlCRLF), "CRLF"},
      {TidyValueString(TTidyRepeatedAttributes::raKeepLast), "keep-last"},
      {TidyValueString(TTidyUppercaseAttributes::uaPreserve), "preserve"},
      {TidyValueString(TTidyBoolean::tbAuto), "auto"},
  };
  for (const auto& [LGot, LWanted] : LStrings)
    EXPECT_EQ(LGot, LWanted);
  // The repair and pretty-print groups name 13 and 14 options; name 3 of the cleanup group is
  // "gdoc".
  EXPECT_EQ(TidyOptionNames(TTidyRepairOption{}).size(), 13u);
  EXPECT_EQ(TidyOptionNames(TTidyPrettyPrintOption{}).size(), 14u);
  EXPECT_STREQ(TidyOptionNames(TTidyCleanupOption{})[3], "gdoc");
}

TEST(TidyGroups, SetOptionOnAndOffRestoresTheSet)
{
  TTidyCleanup LCleanup;
  const TTidyCleanupOptions LBefore = LCleanup.Options();
  LCleanup.SetOption(TTidyCleanupOption::coMakeClean, true);
  EXPECT_TRUE(LCleanup.Options().Contains(TTidyCleanupOption::coMakeClean));
  LCleanup.SetOption(TTidyCleanupOption::coMakeClean, false);
  // Raw compares the whole bit set, so turning one option on and off again must leave every other
  // bit as it was.
  EXPECT_EQ(LCleanup.Options().Raw(), LBefore.Raw());
}

TEST(TidyGroups, AssignCopiesItsOwnClassAndRefusesAnother)
{
  TTidyRepair LSource;
  LSource.SetAltText("picture");
  LSource.SetOption(TTidyRepairOption::roUpperCaseTags, true);
  TTidyRepair LTarget;
  // Assign between two objects of the same class copies the fields and the option set.
  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.AltText(), QByteArray("picture"));
  EXPECT_EQ(LTarget.Options().Raw(), LSource.Options().Raw());
  TTidyCleanup LOther;
  // Assign from another class throws EConvertError naming both classes, and the target keeps its
  // defaults.
  try
  {
    LOther.Assign(LSource);
    ADD_FAILURE() << "no error";
  }
  catch (const EConvertError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("Cannot assign a TTidyRepair to a TTidyCleanup"));
  }
  EXPECT_EQ(LOther.Options().Raw(), TTidyCleanup().Options().Raw());
}

class TidyProbe : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

  // Writes into the temporary home and returns the full path for the probe's command line. It uses
  // EXPECT because gtest's ASSERT macros need a function returning void.
  QString Write(const QString& AName, const QByteArray& ABytes) const
  {
    QFile LFile(FHome.filePath(AName));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
    return LFile.fileName();
  }

  // Runs the probe's "tidy" command with the given arguments and extra environment, passes back
  // its exit code, and parses its standard output as one JSON object. A launch error fails the
  // test, but whatever was read is still returned.
  static QJsonObject Run(const QStringList& AArguments, int& AExitCode,
                         const QList<QPair<QString, QString>>& AEnvironment = {})
  {
    TProbeOptions LOptions;
    LOptions.Environment = AEnvironment;
    const TProbeRun LRun = RunProbeProgram(QStringList{QStringLiteral("tidy")} + AArguments, LOptions);
    AExitCode = LRun.ExitCode;
    EXPECT_TRUE(LRun.Error.isEmpty()) << LRun.Error.constData();
    return QJsonDocument::fromJson(LRun.Out).object();
  }

  QTemporaryDir FHome;
};

// A valid HTML page whose paragraph holds UTF-8 letters outside ASCII.
const QByteArray CValidPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>Gr\xC3\xBC\xC3\x9F"
    "e</p>\n</body>\n</html>\n";

TEST_F(TidyProbe, TheDefaultsReachTheLibraryAndItsUnknownOptionIsSkipped)
{
  int LExit = -1;
  // "--dump-options" makes the probe report the option values the library holds once they are set.
  const QJsonObject LResult = Run({Write("page.html", CValidPage), "--dump-options"}, LExit);
  ASSERT_EQ(LExit, 0);
  const QJsonObject LOptions = LResult["options"].toObject();
  const std::pair<const char*, QJsonValue> LWanted[] = {{"doctype", "auto"},
                                                        {"show-errors", 6},
                                                        {"show-body-only", "no"},
                                                        {"char-encoding", "utf8"},
                                                        {"input-encoding", "utf8"},
                                                        {"output-encoding", "utf8"},
                                                        {"newline", "CRLF"},
                                                        {"indent", "yes"},
                                                        {"indent-spaces", 2},
                                                        {"tab-size", 8},
                                                        {"wrap", 120},
                                                        {"css-prefix", "c"},
                                                        {"alt-text", ""},
                                                        {"fix-style-tags", "yes"},
                                                        {"drop-empty-elements", "yes"},
                                                        {"force-output", "yes"},
                                                        {"write-back", "no"},
                                                        {"keep-time", "no"},
                                                        {"error-file", ""},
                                                        {"output-file", ""}};
  for (const auto& [LName, LValue] : LWanted)
    EXPECT_EQ(LOptions[QLatin1String(LName)], LValue) << LName;
  // "show-filename" is the only option reported as skipped.
  EXPECT_EQ(LResult["skipped"].toArray(), QJsonArray{"show-filename"});
  // A valid page: no remarks, and its letters outside ASCII kept.
  EXPECT_TRUE(LResult["result"].toBool());
  EXPECT_EQ(LResult["errorCode"].toInt(), 0);
  EXPECT_EQ(LResult["errors"].toString(), QString());
  EXPECT_TRUE(LResult["output"].toString().contains(QStringLiteral("Grüße")));
}

TEST_F(TidyProbe, AnUnclosedElementIsReportedAndRepaired)
{
  int LExit = -1;
  const QJsonObject LResult =
      Run({Write("page.html", "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>a <b>b</p></body></html>")},
          LExit);
  ASSERT_EQ(LExit, 0);
  EXPECT_TRUE(LResult["result"].toBool());
  const int LCode = LResult["errorCode"].toInt();
  // Tidy returns 1 for warnings and 2 for errors. Either is accepted, as long as the report names
  // the missing end tag and the output closes it.
  EXPECT_TRUE(LCode == 1 || LCode == 2) << LCode;
  EXPECT_TRUE(LResult["errors"].toString().contains(QStringLiteral("missing </b>")));
  EXPECT_TRUE(LResult["output"].toString().contains(QStringLiteral("<b>b</b>")));
}

TEST_F(TidyProbe, ARefusedValueStopsTheOptionsBeforeTheNextOne)
{
  int LExit = -1;
  // Doctype "bogus" is refused, and the ShowErrors=3 after it must not be applied, so the dump
  // still shows 6.
  const QJsonObject LResult = Run({Write("page.html", CValidPage), "--set", "DocumentInAndOut.Doctype=bogus", "--set",
                                   "DocumentDisplay.ShowErrors=3", "--dump-options"},
                                  LExit);
  EXPECT_EQ(LExit, 1);
  EXPECT_EQ(LResult["error"].toString(), QStringLiteral("Failed to set Tidy options."));
  EXPECT_EQ(LResult["options"]["show-errors"].toInt(), 6);
}

TEST_F(TidyProbe, OnlyTheSystemsLibraryWithEveryEntryPointIsTaken)
{
  const QString LPage = Write("page.html", CValidPage);
  // A missing name, a relative path and an absolute path are each refused with the same message.
  for (const char* LName : {"libtidy-none.so.0", "./libtidy.so.5deb1", "/usr/lib/x86_64-linux-gnu/libtidy.so.5deb1"})
  {
    int LExit = -1;
    const QJsonObject LResult = Run({LPage, "--library", LName}, LExit);
    EXPECT_EQ(LExit, 1) << LName;
    EXPECT_EQ(LResult["error"].toString(), QStringLiteral("Failed to load Tidy DLL.")) << LName;
  }
  int LExit = -1;
  // The explicit length of 10 keeps the NUL and the bytes after it, which the literal alone would
  // cut off. Input holding a NUL is refused with a reason naming it.
  const QJsonObject LNul = Run({Write("nul.html", QByteArray("<p>a\0b</p>", 10))}, LExit);
  EXPECT_EQ(LExit, 1);
  EXPECT_TRUE(LNul["error"].toString().contains(QStringLiteral("NUL"))) << LNul["error"].toString().toStdString();
}

TEST_F(TidyProbe, ALibraryWithoutItsSaveEntryIsRefused)
{
  if (sizeof(void*) != 8 || QStandardPaths::findExecutable(QStringLiteral("cc")).isEmpty())
    GTEST_SKIP() << "needs a C compiler for this machine's own programs";
  // Every entry point but tidySaveBuffer; any call of one would print.
  QByteArray LSource;
  // The stub exports every entry point except tidySaveBuffer. Each one prints "called", so any
  // call made before the refusal would show up.
  for (const char* LName : {"tidyBufAlloc", "tidyBufAppend", "tidyBufFree", "tidyBufInit", "tidyCleanAndRepair",
                            "tidyCreate", "tidyOptSetBool", "tidyOptSetInt", "tidyOptSetValue", "tidyParseBuffer",
                            "tidyRelease", "tidyRunDiagnostics", "tidySetErrorBuffer", "tidyOptGetIdForName"})
    LSource += QByteArray("int ") + LName + "(void) { puts(\"called\"); return 0; }\n";
  Write("stub.c", "#include <stdio.h>\n" + LSource);
  QProcess LCompiler;
  LCompiler.setWorkingDirectory(FHome.path());
  // -shared and -fPIC build a loadable library with a versioned .so name.
  LCompiler.start(QStringLiteral("cc"), {"-shared", "-fPIC", "-o", "libtidystub.so.0", "stub.c"});
  ASSERT_TRUE(LCompiler.waitForFinished(60000));
  ASSERT_EQ(LCompiler.exitCode(), 0) << LCompiler.readAllStandardError().constData();
  int LExit = -1;
  // LD_LIBRARY_PATH lets the bare name resolve to the stub in the temporary folder.
  const QJsonObject LResult = Run({Write("page.html", CValidPage), "--library", "libtidystub.so.0"}, LExit,
                                  {{QStringLiteral("LD_LIBRARY_PATH"), FHome.path()}});
  EXPECT_EQ(LExit, 1);
  EXPECT_EQ(LResult["error"].toString(), QStringLiteral("Failed to load Tidy DLL."));
}

// The library driven directly with the default options set in the same
// order, as Python's ctypes loads it.
const char* const CReference = R"PY(
import ctypes, json, sys
t = ctypes.CDLL("libtidy.so.5deb1")
class Buf(ctypes.Structure):
    _fields_ = [("allocator", ctypes.c_void_p), ("bp", ctypes.POINTER(ctypes.c_ubyte)), ("size", ctypes.c_uint),
                ("allocated", ctypes.c_uint), ("next", ctypes.c_uint)]
t.tidyCreate.restype = ctypes.c_void_p
for f in ("tidyOptSetBool", "tidyOptSetInt", "tidyOptSetValue", "tidySetErrorBuffer", "tidyParseBuffer",
          "tidyCleanAndRepair", "tidyRunDiagnostics", "tidySaveBuffer", "tidyRelease"):
    getattr(t, f).argtypes = None
t.tidyOptSetValue.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p]
t.tidyOptSetInt.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong]
t.tidyOptSetBool.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
t.tidyOptGetIdForName.argtypes = [ctypes.c_char_p]
V, I, B = "v", "i", "b"
def bools(names, on):
    return [(n, B, n in on) for n in names]
steps = ([("doctype", V, "auto"), ("show-errors", I, 6), ("show-body-only", V, "no"), ("accessibility-check", I, 0)]
  + bools(["force-output", "show-meta-change", "warn-proprietary-attributes"], ["force-output", "warn-proprietary-attributes"])
  + bools(["gnu-emacs", "quiet", "show-filename", "show-info", "markup", "show-warnings"], ["quiet", "markup", "show-warnings"])
  + bools(["add-meta-charset", "add-xml-decl", "add-xml-space", "input-xml", "output-html", "output-xhtml", "output-xml"], ["output-html"])
  + [("char-encoding", V, "utf8"), ("input-encoding", V, "utf8"), ("output-encoding", V, "utf8"), ("newline", V, "CRLF"), ("output-bom", V, "auto")]
  + bools(["drop-empty-elements", "drop-empty-paras", "drop-proprietary-attributes", "gdoc", "logical-emphasis", "bare", "clean", "word-2000"], ["drop-empty-elements", "drop-empty-paras"])
  + [("merge-divs", V, "auto"), ("merge-spans", V, "auto")]
  + bools(["ascii-chars", "ncr", "numeric-entities", "preserve-entities", "quote-ampersand", "quote-marks", "quote-nbsp"], ["ncr", "quote-ampersand", "quote-nbsp"])
  + [("alt-text", V, "")]
  + bools(["anchor-as-name", "coerce-endtags", "enclose-block-text", "enclose-text", "escape-scripts", "fix-backslash", "fix-uri", "literal-attributes", "lower-literals", "fix-style-tags", "skip-nested", "strict-tags-attributes", "uppercase-tags"],
          ["anchor-as-name", "coerce-endtags", "escape-scripts", "fix-backslash", "fix-uri", "lower-literals", "fix-style-tags", "skip-nested"])
  + [("css-prefix", V, "c"), ("custom-tags", V, "no"), ("fix-bad-comments", V, "auto"), ("repeated-attributes", V, "keep-first"), ("uppercase-attributes", V, "no"), ("indent", V, "yes")]
  + bools(["break-before-br", "indent-attributes", "indent-cdata", "indent-with-tabs", "keep-tabs", "omit-optional-tags", "punctuation-wrap", "tidy-mark", "wrap-asp", "wrap-attributes", "wrap-jste", "wrap-php", "wrap-script-literals", "wrap-sections"], ["wrap-asp", "wrap-jste", "wrap-sections"])
  + [("indent-spaces", I, 2), ("sort-attributes", V, "none"), ("tab-size", I, 8), ("vertical-space", V, "no"), ("wrap", I, 120)]
  + bools(["decorate-inferred-ul", "escape-cdata", "hide-comments", "join-classes", "join-styles", "merge-emphasis", "replace-color"], ["join-styles", "merge-emphasis"]))
results = []
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    d = ctypes.c_void_p(t.tidyCreate())
    for n, kind, value in steps:
        i = t.tidyOptGetIdForName(n.encode())
        if n == "show-filename":
            continue
        ok = (t.tidyOptSetValue(d, i, value.encode()) if kind == V else t.tidyOptSetInt(d, i, value) if kind == I
              else t.tidyOptSetBool(d, i, 1 if value else 0))
        assert ok, n
    err, inp, out = Buf(), Buf(), Buf()
    for b in (err, inp, out):
        t.tidyBufInit(ctypes.byref(b))
    code = t.tidySetErrorBuffer(d, ctypes.byref(err))
    t.tidyBufAlloc(ctypes.byref(inp), len(data))
    t.tidyBufAppend(ctypes.byref(inp), data, len(data))
    for step in (lambda: t.tidyParseBuffer(d, ctypes.byref(inp)), lambda: t.tidyCleanAndRepair(d),
                 lambda: t.tidyRunDiagnostics(d), lambda: t.tidySaveBuffer(d, ctypes.byref(out))):
        if code >= 0:
            code = step()
    text = lambda b: bytes(b.bp[:b.size]).decode("utf-8") if b.size else ""
    results.append({"errorCode": code, "output": text(out), "errors": text(err) if code > 0 else ""})
    for b in (err, inp, out):
        t.tidyBufFree(ctypes.byref(b))
    t.tidyRelease(d)
print(json.dumps(results))
)PY";

TEST_F(TidyProbe, RealPagesComeOutAsTheLibraryItselfGivesThem)
{
  const QString LPython = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (LPython.isEmpty() || sizeof(void*) != 8)
    GTEST_SKIP() << "needs Python for the library driven directly";
  // Thirty pages in UTF-8 without NUL, in a fixed order.
  QStringList LPages;
  // All .html files under /usr/share/doc, sorted so the same 30 pages are chosen on each run.
  QDirIterator LFiles(QStringLiteral("/usr/share/doc"), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  QStringList LAll;
  while (LFiles.hasNext())
    LAll.append(LFiles.next());
  LAll.sort();
  for (const QString& LFile : LAll)
  {
    QFile LPage(LFile);
    // Once 30 pages are taken, the remaining files are passed over, as are unreadable files and
    // files over 200000 bytes.
    if (LPages.size() == 30 || !LPage.open(QIODevice::ReadOnly) || LPage.size() > 200000)
      continue;
    const QByteArray LBytes = LPage.readAll();
    // A round trip through QString leaves the bytes unchanged only for valid UTF-8, because
    // invalid sequences come back replaced.
    if (!LBytes.contains('\0') && QString::fromUtf8(LBytes).toUtf8() == LBytes)
      LPages.append(LFile);
  }
  if (LPages.size() < 30)
    GTEST_SKIP() << "fewer than 30 pages under /usr/share/doc";
  Write("reference.py", CReference);
  QProcess LReference;
  // The reference script sets the same option values in the same order and skips show-filename
  // too. It runs parse, repair, diagnostics and save only while the status stays non-negative,
  // keeps the error report only when the status is above 0, and prints one JSON array with an
  // object per page.
  LReference.start(LPython, QStringList{FHome.filePath("reference.py")} + LPages);
  ASSERT_TRUE(LReference.waitForFinished(120000));
  ASSERT_EQ(LReference.exitCode(), 0) << LReference.readAllStandardError().constData();
  const QJsonArray LWanted = QJsonDocument::fromJson(LReference.readAllStandardOutput()).array();
  ASSERT_EQ(LWanted.size(), LPages.size());
  bool LNonAscii = false;
  for (qsizetype LIndex = 0; LIndex < LPages.size(); ++LIndex)
  {
    int LExit = -1;
    const QJsonObject LGot = Run({LPages[LIndex]}, LExit);
    ASSERT_EQ(LExit, 0) << LPages[LIndex].toStdString();
    const QJsonObject LExpected = LWanted[LIndex].toObject();
    // Status, output and error report must match for each page, taken in the same order as the
    // reference array.
    for (const char* LKey : {"errorCode", "output", "errors"})
      EXPECT_EQ(LGot[QLatin1String(LKey)], LExpected[QLatin1String(LKey)])
          << LPages[LIndex].toStdString() << " " << LKey;
    const QString LOutput = LGot["output"].toString();
    // At least one output must hold a character above 127, so the comparison covered text outside
    // ASCII.
    LNonAscii = LNonAscii || std::any_of(LOutput.begin(), LOutput.end(), [](QChar C) { return C.unicode() > 127; });
  }
  EXPECT_TRUE(LNonAscii) << "no page with letters outside ASCII among them";
}

} // namespace TidyTest

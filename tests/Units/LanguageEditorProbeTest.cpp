// The language editor through "probe dialog-run LanguageEditorForm": cells
// edited under real keys, saved, and files compared key by key, also by
// Python's configparser over a real INI file of 650 sections.

#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LanguageEditorProbeTest
{

// A real INI file on the system, used by the last test, which skips when the file is absent.
const QString CIndexTheme = QStringLiteral("/usr/share/icons/hicolor/index.theme");

// An unopenable file gives an empty array, so it compares equal only to an empty file.
QByteArray ReadBytes(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

void WriteUtf16(const QString& APath, const QString& AText)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  // Writes the FF FE little-endian mark before the text, the form the saves below are checked to
  // keep.
  LFile.write(QByteArray("\xFF\xFE") + QByteArray(LEncoder.encode(AText)));
}

// Reads a language file as the store does and returns each section's key=value lines; an
// unopenable file gives an empty map, so a lost file shows up in the comparison too.
QMap<QString, QStringList> AllValues(const QString& APath)
{
  QMap<QString, QStringList> LResult;
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(APath);
  if (!LFile)
    return LResult;
  QStringList LSections;
  LFile->ReadSections(LSections);
  for (const QString& LSection : LSections)
    LFile->ReadSectionValues(LSection, LResult[LSection]);
  return LResult;
}

class LanguageEditorProbe : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }

  // The editor on DIR's LANGUAGE.lng; the dumps in the order printed.
  TProbeRun Run(const QString& ALanguage, const QStringList& ASteps, const QString& AAnswers = QString())
  {
    // Runs the language editor form in the probe program on LANGUAGE.lng in the temporary folder,
    // then performs the steps in order; AAnswers, comma separated, gives the replies to any
    // questions those steps raise.
    QStringList LArguments{"dialog-run", "LanguageEditorForm", "--languages", FDir.path(), "--language", ALanguage};
    if (!AAnswers.isEmpty())
      LArguments << "--answers" << AAnswers;
    TProbeOptions LOptions;
    // A three-minute limit for one run of the whole probe program.
    LOptions.TimeoutMilliseconds = 180000;
    const TProbeRun LRun = RunProbeProgram(LArguments + ASteps, LOptions);
    // Only output lines starting with { are parsed as dumps; the other lines, such as the ask and
    // dialog lines, stay in LRun for the tests to search.
    FDumps.clear();
    for (const QString& LLine : LRun.Lines())
      if (LLine.startsWith(u'{'))
        FDumps.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
    return LRun;
  }

  // A linear search by name; an unknown section gives an empty object, whose lookups then read as
  // empty or false.
  static QJsonObject Section(const QJsonObject& ADump, const QString& AName)
  {
    for (const QJsonValue& LSection : ADump[QStringLiteral("sections")].toArray())
      if (LSection[QStringLiteral("name")].toString() == AName)
        return LSection.toObject();
    return {};
  }
  // Column 0 of an entry's values is the object name; the tests read the caption at 1 and the
  // shortcut at 4.
  static QJsonObject Entry(const QJsonObject& ASection, const QString& AName)
  {
    for (const QJsonValue& LEntry : ASection[QStringLiteral("entries")].toArray())
      if (LEntry[QStringLiteral("values")][0].toString() == AName)
        return LEntry.toObject();
    return {};
  }

  // The German form fixture with an untranslated mark on one entry.
  QString GermanWithMark()
  {
    // The fixture is UTF-16 LE; any leading mark is dropped because WriteUtf16 writes one itself.
    QStringDecoder LDecoder(QStringConverter::Utf16LE);
    QString LText = LDecoder.decode(ReadBytes(FixturePath(QStringLiteral("language/forms/German.lng"))));
    if (LText.startsWith(QChar(0xFEFF)))
      LText.remove(0, 1);
    // The added CheckBoxTwo:t=1 key is the untranslated mark that the editor shows on the entry
    // and its section.
    LText.replace(QStringLiteral("CheckBoxTwo=Zwei\r\n"), QStringLiteral("CheckBoxTwo=Zwei\r\nCheckBoxTwo:t=1\r\n"));
    const QString LPath = Path(QStringLiteral("German.lng"));
    WriteUtf16(LPath, LText);
    return LPath;
  }

  // A fresh languages folder per test, removed with the fixture.
  QTemporaryDir FDir;
  QList<QJsonObject> FDumps;
};

// Three dumps are taken: after loading, after the two edits, after saving.
TEST_F(LanguageEditorProbe, AnEditedMarkedEntryLosesItsMarkAndEveryOtherKeyStays)
{
  const QString LPath = GermanWithMark();
  const QMap<QString, QStringList> LBefore = AllValues(LPath);
  const TProbeRun LRun =
      Run(QStringLiteral("German"), {"dump", "edit:TestForm|CheckBoxTwo|Caption=Zwo",
                                     "edit:TestForm|CheckBoxTwo|Shortcut=Ctrl+Q", "dump", "save", "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.constData();
  ASSERT_EQ(FDumps.size(), 3) << LRun.Out.constData();
  EXPECT_EQ(FDumps[0][QStringLiteral("caption")].toString(), QStringLiteral("Language Editor - ") + LPath);
  const QJsonObject LSection = Section(FDumps[0], QStringLiteral("TestForm"));
  // The section takes on its marked entry's state: red, the Translation needed text and icon 2.
  EXPECT_TRUE(LSection[QStringLiteral("red")].toBool());
  EXPECT_EQ(LSection[QStringLiteral("mark")].toString(), QStringLiteral("Translation needed"));
  EXPECT_EQ(LSection[QStringLiteral("icon")].toInt(), 2);

  const QJsonObject LEdited = Entry(Section(FDumps[1], QStringLiteral("TestForm")), QStringLiteral("CheckBoxTwo"));
  EXPECT_EQ(LEdited[QStringLiteral("values")][1].toString(), QStringLiteral("Zwo"));
  EXPECT_EQ(LEdited[QStringLiteral("values")][4].toString(), QStringLiteral("Ctrl+Q"));
  EXPECT_EQ(LEdited[QStringLiteral("mark")].toString(), QStringLiteral("Changed"));
  // A trailing ~ in the caption shows unsaved edits.
  EXPECT_EQ(FDumps[1][QStringLiteral("caption")].toString(), QStringLiteral("Language Editor - ") + LPath + u'~');
  EXPECT_TRUE(FDumps[1][QStringLiteral("saveEnabled")].toBool());

  const QJsonObject LSaved = Entry(Section(FDumps[2], QStringLiteral("TestForm")), QStringLiteral("CheckBoxTwo"));
  EXPECT_FALSE(LSaved[QStringLiteral("red")].toBool());
  EXPECT_FALSE(FDumps[2][QStringLiteral("modified")].toBool());

  // Expected file: the original with the new caption, the :t mark gone and a new :s key; both
  // lists are sorted because where the added key lands in the section is not pinned.
  QMap<QString, QStringList> LExpected = LBefore;
  QStringList& LLines = LExpected[QStringLiteral("TestForm")];
  LLines.replace(LLines.indexOf(QStringLiteral("CheckBoxTwo=Zwei")), QStringLiteral("CheckBoxTwo=Zwo"));
  LLines.removeAll(QStringLiteral("CheckBoxTwo:t=1"));
  LLines.append(QStringLiteral("CheckBoxTwo:s=Ctrl+Q"));
  QMap<QString, QStringList> LAfter = AllValues(LPath);
  for (QStringList* LList : {&LExpected[QStringLiteral("TestForm")], &LAfter[QStringLiteral("TestForm")]})
    LList->sort();
  EXPECT_EQ(LAfter, LExpected);
  // The saved file keeps the FF FE mark it was read with.
  EXPECT_TRUE(ReadBytes(LPath).startsWith("\xFF\xFE"));
}

TEST_F(LanguageEditorProbe, OpenWithUnsavedEditsAsksAndNewStartsInTheLanguagesFolder)
{
  GermanWithMark();
  const QString LOther = Path(QStringLiteral("Other.lng"));
  WriteUtf16(LOther, QStringLiteral("[OtherForm]\r\nCaption=Anders\r\n"));
  // The open step meets unsaved edits, so the editor asks; the first answer, cancel, keeps
  // German.lng open with its edits.
  TProbeRun LRun = Run(QStringLiteral("German"),
                       {"edit:TestForm|CheckBoxTwo|Caption=Zwo", "open:" + LOther, "dump", "close"}, "cancel,no");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_TRUE(LRun.Lines().contains(QStringLiteral("ask Save changes?"))) << LRun.Out.constData();
  ASSERT_EQ(FDumps.size(), 1);
  // Cancel stays on the edited file.
  EXPECT_EQ(FDumps[0][QStringLiteral("file")].toString(), Path(QStringLiteral("German.lng")));
  EXPECT_TRUE(FDumps[0][QStringLiteral("modified")].toBool());

  const QString LNew = Path(QStringLiteral("Copy.lng"));
  // A second run: new: writes a copy through a save dialog, whose logged line must end with a tab
  // and the languages folder it starts in.
  LRun = Run(QStringLiteral("German"), {"new:" + LNew, "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LDialogs = LRun.Lines().filter(QStringLiteral("dialog save "));
  ASSERT_EQ(LDialogs.size(), 1) << LRun.Out.constData();
  EXPECT_TRUE(LDialogs.first().endsWith(u'\t' + FDir.path() + u'/')) << LDialogs.first().toStdString();
  ASSERT_EQ(FDumps.size(), 1);
  EXPECT_EQ(FDumps[0][QStringLiteral("file")].toString(), LNew);
  // The new file is a byte-for-byte copy of the loaded German file.
  EXPECT_EQ(ReadBytes(LNew), ReadBytes(Path(QStringLiteral("German.lng"))));
}

// What Python's configparser reads of an INI file: every section and key.
QJsonObject ConfigParserView(const QString& APath, const QString& AEncoding)
{
  // RawConfigParser with strict=True fails on duplicate sections or keys, and optionxform = str
  // keeps key case, so the map mirrors the file exactly; a parse failure gives a nonzero exit and
  // its error text is shown.
  QProcess LPython;
  LPython.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import configparser, json, sys\n"
                                "c = configparser.RawConfigParser(strict=True)\n"
                                "c.optionxform = str\n"
                                "c.read(sys.argv[1], encoding=sys.argv[2])\n"
                                "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
                 APath, AEncoding});
  // Waits up to sixty seconds; if the process never finishes, the output read below is likely
  // empty and the comparison fails.
  EXPECT_TRUE(LPython.waitForFinished(60000));
  EXPECT_EQ(LPython.exitCode(), 0) << LPython.readAllStandardError().constData();
  return QJsonDocument::fromJson(LPython.readAllStandardOutput()).object();
}

// A 650-section system INI file, re-encoded as UTF-16 with a mark, is loaded, one value is edited
// and saved, and Python reads it back to show nothing else changed.
TEST_F(LanguageEditorProbe, ARealIniFileKeepsEverythingButTheOneEditedValue)
{
  if (!QFile::exists(CIndexTheme))
    GTEST_SKIP() << "no " << CIndexTheme.toStdString();
  const QString LPath = Path(QStringLiteral("Test.lng"));
  // The UTF-8 source is written as UTF-16 LE with a mark.
  WriteUtf16(LPath, QString::fromUtf8(ReadBytes(CIndexTheme)));
  const TProbeRun LRun =
      Run(QStringLiteral("Test"),
          {"expand:16x16/actions", "edit:16x16/actions|Context|Caption=Deeds", "save", "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.left(2000).constData();
  ASSERT_EQ(FDumps.size(), 1);

  const QJsonObject LOriginal = ConfigParserView(CIndexTheme, QStringLiteral("utf-8"));
  ASSERT_EQ(LOriginal.size(), 650);
  // The sections in case-insensitive order, as Python sorts them.
  QStringList LNames = LOriginal.keys();
  std::stable_sort(LNames.begin(), LNames.end(),
                   [](const QString& A, const QString& B) { return A.toLower() < B.toLower(); });
  QStringList LListed;
  for (const QJsonValue& LSection : FDumps[0][QStringLiteral("sections")].toArray())
    LListed << LSection[QStringLiteral("name")].toString();
  ASSERT_EQ(LListed.size(), 650);
  // The editor's listing must already be in case-insensitive order: lowering every name and
  // sorting the copy must change nothing.
  QStringList LListedLower = LListed;
  for (QString& LName : LListedLower)
    LName = LName.toLower();
  QStringList LSortedLower = LListedLower;
  std::stable_sort(LSortedLower.begin(), LSortedLower.end());
  EXPECT_EQ(LListedLower, LSortedLower);
  // Plain-sorted, the listed and parsed names must be the same 650, so no section was lost, added
  // or renamed.
  LListed.sort();
  LNames.sort();
  EXPECT_EQ(LListed, LNames);

  const QJsonArray LEntries = Section(FDumps[0], QStringLiteral("16x16/actions"))[QStringLiteral("entries")].toArray();
  QStringList LKeys;
  for (const QJsonValue& LEntry : LEntries)
    LKeys << LEntry[QStringLiteral("values")][0].toString();
  // Entries keep their file order inside the section.
  EXPECT_EQ(LKeys, QStringList({"Size", "Context", "Type"}));

  // The expected view is the original with only Context replaced by Deeds.
  QJsonObject LExpected = LOriginal;
  QJsonObject LActions = LExpected[QStringLiteral("16x16/actions")].toObject();
  LActions[QStringLiteral("Context")] = QStringLiteral("Deeds");
  LExpected[QStringLiteral("16x16/actions")] = LActions;
  EXPECT_EQ(ConfigParserView(LPath, QStringLiteral("utf-16")), LExpected);
  const QByteArray LBytes = ReadBytes(LPath);
  EXPECT_TRUE(LBytes.startsWith("\xFF\xFE"));
  // Byte 3 is the high byte of the first UTF-16 LE unit after the mark, zero for an ASCII first
  // character.
  EXPECT_EQ(LBytes.at(3), '\0') << "UTF-16 LE after the mark";
}

} // namespace LanguageEditorProbeTest

/*
 * Drives the language editor form in-process: it loads a German fixture, edits tree cells with
 * real key presses, saves, and compares the file key by key with what it held before. Helpers
 * write UTF-16 with or without a mark, read every section through the same store the editor uses,
 * and set the immutable flag so a save can fail even as root. The fixture shows and activates the
 * form before each test, since editing starts from key events on its tree. A second fixture runs
 * the same form through the probe program and checks a real INI file with Python's configparser.
 */
#include "Keyboard.h"
#include "MessageDialog.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.LanguageEditor.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace LanguageEditorTest
{

// An unreadable file gives an empty array, which then mismatches any non-empty content.
QByteArray ReadBytes(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

void WriteBytes(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  LFile.write(ABytes);
}

// Encodes as UTF-16 LE, putting the FF FE mark first only when AMark is set, so tests can see that
// a save keeps whichever form it found.
QByteArray Utf16(const QString& AText, bool AMark)
{
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  return (AMark ? QByteArray("\xFF\xFE") : QByteArray()) + LEncoder.encode(AText);
}

// Every section's key-and-value lines, as the store reads them.
QMap<QString, QStringList> AllValues(const QString& APath)
{
  QMap<QString, QStringList> LResult;
  // A null result, for a file that cannot be opened, leaves the map empty.
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(APath);
  if (!LFile)
    return LResult;
  QStringList LSections;
  LFile->ReadSections(LSections);
  for (const QString& LSection : LSections)
    LFile->ReadSectionValues(LSection, LResult[LSection]);
  return LResult;
}

// Sets a file's immutable flag, which stops even root from writing in a folder.
bool SetImmutable(const QString& APath, bool AValue)
{
  // O_DIRECTORY makes the open fail unless the path is a folder; the flag goes on the folder
  // itself, so no file in it can be created or replaced.
  const int LHandle = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_DIRECTORY);
  if (LHandle < 0)
    return false;
  int LFlags = 0;
  // The flags are read first and only FS_IMMUTABLE_FL is changed, so other attribute bits survive;
  // if either ioctl fails, as on a file system without these flags, false comes back.
  bool LOk = ::ioctl(LHandle, FS_IOC_GETFLAGS, &LFlags) == 0;
  if (LOk)
  {
    LFlags = AValue ? (LFlags | FS_IMMUTABLE_FL) : (LFlags & ~FS_IMMUTABLE_FL);
    LOk = ::ioctl(LHandle, FS_IOC_SETFLAGS, &LFlags) == 0;
  }
  ::close(LHandle);
  return LOk;
}

class LanguageEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    // The form is shown and made the active window first, since F2 and typed keys reach only a
    // focused widget in an active window; the test stops if that fails.
    FForm.show();
    FForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FForm));
  }
  void TearDown() override
  {
    // FImmutable is set only when the flag was applied, so the folder is made mutable again and
    // QTemporaryDir can remove it.
    if (FImmutable)
      SetImmutable(FDir.path(), false);
  }
  QString Path(const QString& AName) const { return FDir.path() + u'/' + AName; }

  // The German form fixture with an untranslated mark, a hint left empty on
  // purpose and a key that differs from its object only in case.
  QString GermanWithMark(bool AMark = false)
  {
    QStringDecoder LDecoder(QStringConverter::Utf16LE);
    const QString LDecoded = LDecoder.decode(ReadBytes(FixturePath(QStringLiteral("language/forms/German.lng"))));
    QString LText = LDecoded;
    // The inserted lines give CheckBoxTwo a :t mark plus a shortcut under the lower-case key
    // checkboxtwo, and give EditSix an empty :h hint after its :th key.
    LText.replace(QStringLiteral("CheckBoxTwo=Zwei\r\n"),
                  QStringLiteral("CheckBoxTwo=Zwei\r\nCheckBoxTwo:t=1\r\ncheckboxtwo:s=Ctrl+T\r\n"));
    LText.replace(QStringLiteral("EditSix:th=Tippen\r\n"), QStringLiteral("EditSix:th=Tippen\r\nEditSix:h=\r\n"));
    const QString LPath = Path(QStringLiteral("German.lng"));
    // AMark decides whether this copy starts with FF FE, so the tests can check that a save keeps
    // either form.
    WriteBytes(LPath, Utf16(LText, AMark));
    return LPath;
  }

  // Finds the section, then the child row whose column 0 text is AEntry, and returns that row's
  // cell in AColumn; a missing section or entry gives an invalid index. The section is expanded
  // first so the cell can be scrolled to and edited.
  QModelIndex Cell(const QString& ASection, const QString& AEntry, int AColumn)
  {
    QStandardItem* LSection = FForm.FindSection(ASection);
    if (!LSection)
      return {};
    FForm.VirtualDrawTree->expand(LSection->index());
    for (int LRow = 0; LRow < LSection->rowCount(); ++LRow)
      if (LSection->child(LRow)->text() == AEntry)
        return LSection->child(LRow, AColumn)->index();
    return {};
  }

  // Opens the cell's editor with F2, replaces its text by typing and ends
  // the edit with Enter.
  void EditCell(const QModelIndex& AIndex, const QString& AText)
  {
    ASSERT_TRUE(AIndex.isValid());
    QTreeView* LTree = FForm.VirtualDrawTree;
    LTree->setFocus();
    // The current index decides which cell F2 opens.
    LTree->setCurrentIndex(AIndex);
    LTree->scrollTo(AIndex);
    QTest::keyClick(LTree, Qt::Key_F2);
    // F2 starts the cell's editor, which takes focus; the focus widget must be a line edit or the
    // test stops here.
    QLineEdit* LEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(LEdit, nullptr);
    // All text is selected so typing replaces it; an empty AText deletes the selection instead,
    // leaving the cell empty.
    LEdit->selectAll();
    if (AText.isEmpty())
      QTest::keyClick(LEdit, Qt::Key_Delete);
    else
      QTest::keyClicks(LEdit, AText);
    // Return commits the edit to the model.
    QTest::keyClick(LEdit, Qt::Key_Return);
    // The delegate ends the edit through a queued call.
    QCoreApplication::processEvents();
  }

  QTemporaryDir FDir;
  // One form per test; declared after FDir, it is destroyed before the folder is removed.
  TLanguageEditorForm FForm;
  // Set when a test made the folder immutable, for TearDown to undo.
  bool FImmutable = false;
};

// Loads the marked file, edits one caption, saves, and checks the file differs from the original
// only by that caption and the dropped mark.
TEST_F(LanguageEditorTest, AnEditedMarkedEntryLosesItsMarkAndNothingElseChanges)
{
  const QString LPath = GermanWithMark();
  const QMap<QString, QStringList> LBefore = AllValues(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  QStandardItem* LSection = FForm.FindSection(QStringLiteral("TestForm"));
  ASSERT_NE(LSection, nullptr);
  // The section takes on its marked entry's state: the Translation needed mark, the expected
  // foreground colour and 2 under Qt::UserRole.
  EXPECT_EQ(LSection->data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("Translation needed"));
  EXPECT_EQ(LSection->foreground().color(), QColor(0xFF, 0x6C, 0x6B));
  EXPECT_EQ(LSection->data(Qt::UserRole).toString(), QStringLiteral("2"));

  const QModelIndex LCaption = Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1);
  ASSERT_TRUE(LCaption.isValid());
  // Keys differing only in case are one entry.
  EXPECT_EQ(LCaption.siblingAtColumn(TLanguageEditorForm::colShortcut).data().toString(), QStringLiteral("Ctrl+T"));
  // Before the edit the :t=1 key shows as mark 1 on the entry.
  EXPECT_EQ(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("1"));
  EditCell(LCaption, QStringLiteral("Zwo"));
  EXPECT_TRUE(FForm.Modified());
  // The title ends in ~ while edits are unsaved.
  EXPECT_TRUE(FForm.windowTitle().endsWith(QStringLiteral("German.lng~"))) << FForm.windowTitle().toStdString();
  EXPECT_EQ(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("Changed"));

  // A save clears the modified state, the entry's mark and its foreground colour.
  ASSERT_TRUE(FForm.SaveLanguageFile());
  EXPECT_FALSE(FForm.Modified());
  EXPECT_TRUE(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString().isEmpty());
  EXPECT_FALSE(LCaption.data(Qt::ForegroundRole).isValid());

  // Expected lines: the original with the new caption and the :t line gone. The comparison is in
  // order and unsorted, so every untouched line, the lower-case shortcut key included, must keep
  // its place.
  QMap<QString, QStringList> LExpected = LBefore;
  QStringList& LLines = LExpected[QStringLiteral("TestForm")];
  LLines.replace(LLines.indexOf(QStringLiteral("CheckBoxTwo=Zwei")), QStringLiteral("CheckBoxTwo=Zwo"));
  LLines.removeAll(QStringLiteral("CheckBoxTwo:t=1"));
  const QMap<QString, QStringList> LAfter = AllValues(LPath);
  EXPECT_EQ(LAfter, LExpected);
  // The file keeps its form: UTF-16 LE without a mark.
  EXPECT_FALSE(ReadBytes(LPath).startsWith("\xFF\xFE"));
  // A UTF-16 LE file without a mark starts with [ followed by a zero byte.
  EXPECT_TRUE(ReadBytes(LPath).startsWith(QByteArray("[\0", 2)));
}

// Clearing a cell deletes its key, and a 2000-character caption must come back whole.
TEST_F(LanguageEditorTest, ClearedCellsAreDeletedAndLongValuesSavedWhole)
{
  const QString LPath = GermanWithMark(true);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  const QString LLong(2000, u'x');
  // ComboBoxFive's hint is emptied with Delete; after the save its :h key is gone while its
  // caption, Fünf, stays.
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("ComboBoxFive"), TLanguageEditorForm::colHint), QString());
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("EditSix"), TLanguageEditorForm::colCaption), LLong);
  ASSERT_TRUE(FForm.SaveLanguageFile());
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(LPath);
  ASSERT_NE(LFile, nullptr);
  EXPECT_FALSE(LFile->ValueExist(QStringLiteral("TestForm"), QStringLiteral("ComboBoxFive:h")));
  EXPECT_EQ(LFile->ReadString(QStringLiteral("TestForm"), QStringLiteral("ComboBoxFive"), QString()),
            QStringLiteral("Fünf"));
  EXPECT_EQ(LFile->ReadString(QStringLiteral("TestForm"), QStringLiteral("EditSix"), QString()), LLong);
  // The edited entry's empty hint was blank before and is gone; the marked
  // entry's keys were not edited and stay.
  EXPECT_TRUE(LFile->ValueExist(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo:t")));
  // This copy was written with the mark, and the save keeps it.
  EXPECT_TRUE(ReadBytes(LPath).startsWith("\xFF\xFE"));
}

// EditSix:h was written empty; saving after an edit elsewhere must not drop it, because only a
// cell cleared by an edit is deleted.
TEST_F(LanguageEditorTest, AnUntouchedEmptyValueStays)
{
  const QString LPath = GermanWithMark();
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  ASSERT_TRUE(FForm.SaveLanguageFile());
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(LPath);
  EXPECT_TRUE(LFile->ValueExist(QStringLiteral("TestForm"), QStringLiteral("EditSix:h")));
}

// The shortcut column edits through a combo box whose first item is the cell's current text,
// followed by every non-empty shortcut choice.
TEST_F(LanguageEditorTest, TheShortcutCellOffersItsTextThenTheTable)
{
  ASSERT_TRUE(FForm.LoadLanguageFile(GermanWithMark()));
  const QModelIndex LIndex =
      Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), TLanguageEditorForm::colShortcut);
  ASSERT_TRUE(LIndex.isValid());
  FForm.VirtualDrawTree->setFocus();
  FForm.VirtualDrawTree->setCurrentIndex(LIndex);
  QTest::keyClick(FForm.VirtualDrawTree, Qt::Key_F2);
  // The editor widget is a child of the tree's viewport.
  auto* LCombo = FForm.VirtualDrawTree->viewport()->findChild<QComboBox*>();
  ASSERT_NE(LCombo, nullptr);
  QStringList LTexts = ShortCutChoiceTexts();
  // Empty choices are dropped, leaving the 111 the combo must list after Ctrl+T.
  LTexts.removeAll(QString());
  ASSERT_EQ(LTexts.size(), 111);
  QStringList LItems;
  for (int LIndex = 0; LIndex < LCombo->count(); ++LIndex)
    LItems << LCombo->itemText(LIndex);
  EXPECT_EQ(LItems, QStringList{QStringLiteral("Ctrl+T")} + LTexts);
  // Esc cancels: nothing is modified.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // Events are processed so the closing editor finishes before Modified is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(FForm.Modified());
  // The object column and section rows have no editor.
  FForm.VirtualDrawTree->setCurrentIndex(LIndex.siblingAtColumn(0));
  QTest::keyClick(FForm.VirtualDrawTree, Qt::Key_F2);
  // Column 0 gets no index widget and focus stays on the tree, so F2 opened nothing there.
  EXPECT_EQ(FForm.VirtualDrawTree->indexWidget(LIndex.siblingAtColumn(0)), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), FForm.VirtualDrawTree);
}

// With unsaved edits FileOpen asks Save changes?: a queued Cancel keeps the current file and its
// edits; No then opens the other file and leaves the edited one untouched on disk.
TEST_F(LanguageEditorTest, OpeningWithUnsavedEditsAsksFirst)
{
  const QString LPath = GermanWithMark();
  const QByteArray LOld = ReadBytes(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  const QString LOther = Path(QStringLiteral("Other.lng"));
  WriteBytes(LOther, Utf16(QStringLiteral("[Other]\r\nA=B\r\n"), true));
  // The answerer answers message dialogs from its queue and records each question, so the test can
  // count them and read their text.
  TMessageDialogAnswerer LAnswers;
  LAnswers.Queue(mrCancel);
  FForm.FileOpen(LOther);
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions()[0].Message, QStringLiteral("Save changes?"));
  EXPECT_EQ(FForm.LanguageFilename(), LPath);
  EXPECT_TRUE(FForm.Modified());
  LAnswers.Queue(mrNo);
  FForm.FileOpen(LOther);
  EXPECT_EQ(FForm.LanguageFilename(), LOther);
  EXPECT_NE(FForm.FindSection(QStringLiteral("Other")), nullptr);
  // No discards the edits: the German file's bytes are unchanged.
  EXPECT_EQ(ReadBytes(LPath), LOld);
}

// The save is made to fail by denying writes in the folder; the error must name the file, and the
// edits, the modified state and the old bytes must all remain.
TEST_F(LanguageEditorTest, AFailedSaveShowsTheErrorAndKeepsTheEditsAndTheFile)
{
  const QString LPath = GermanWithMark();
  const QByteArray LOld = ReadBytes(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  // Root ignores permission bits, so as root the folder is made immutable instead; a file system
  // that refuses the flag skips the test.
  if (::geteuid() == 0)
  {
    FImmutable = SetImmutable(FDir.path(), true);
    if (!FImmutable)
      GTEST_SKIP() << "the file system has no immutable flag";
  }
  else
    ASSERT_TRUE(QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  // Created before the save so the error box is recorded rather than waiting for a user.
  TMessageDialogAnswerer LAnswers;
  EXPECT_FALSE(FForm.SaveLanguageFile());
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(LPath)) << LAnswers.Questions()[0].Message.toStdString();
  EXPECT_TRUE(FForm.Modified());
  // Cell looks the entry up again, so this reads the model as it stands after the failed save.
  EXPECT_EQ(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1).data().toString(),
            QStringLiteral("Zwo"));
  EXPECT_EQ(ReadBytes(LPath), LOld);
  // Write permission is given back so the temporary folder can be removed; the root case is undone
  // in TearDown.
  if (::geteuid() != 0)
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Through "probe dialog-run LanguageEditorForm": cells edited under real keys,
// saved, and files compared key by key, also by Python's configparser over a
// real INI file of 650 sections.

const QString CIndexTheme = QStringLiteral("/usr/share/icons/hicolor/index.theme");

// Runs the same form in the probe program, driven by named steps, and reads back its JSON dumps.
class LanguageEditorProbe : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }

  // The editor on DIR's LANGUAGE.lng; the dumps in the order printed.
  TProbeRun Run(const QString& ALanguage, const QStringList& ASteps, const QString& AAnswers = QString())
  {
    // Opens the form in the probe on LANGUAGE.lng in the temporary folder; --answers gives
    // comma-separated replies to any questions the steps raise.
    QStringList LArguments{"dialog-run", "LanguageEditorForm", "--languages", FDir.path(), "--language", ALanguage};
    if (!AAnswers.isEmpty())
      LArguments << "--answers" << AAnswers;
    TProbeOptions LOptions;
    LOptions.TimeoutMilliseconds = 180000;
    const TProbeRun LRun = RunProbeProgram(LArguments + ASteps, LOptions);
    // Dumps from an earlier run are dropped; only lines starting with { are parsed as JSON.
    FDumps.clear();
    for (const QString& LLine : LRun.Lines())
      if (LLine.startsWith(u'{'))
        FDumps.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
    return LRun;
  }

  // An unknown section gives an empty object, so later lookups read as empty or false.
  static QJsonObject Section(const QJsonObject& ADump, const QString& AName)
  {
    for (const QJsonValue& LSection : ADump[QStringLiteral("sections")].toArray())
      if (LSection[QStringLiteral("name")].toString() == AName)
        return LSection.toObject();
    return {};
  }
  // Column 0 of the values holds the object name; the caption is at 1 and the shortcut at 4 in the
  // checks below.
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
    QStringDecoder LDecoder(QStringConverter::Utf16LE);
    QString LText = LDecoder.decode(ReadBytes(FixturePath(QStringLiteral("language/forms/German.lng"))));
    // Any leading mark is removed because Utf16 with AMark set adds one.
    if (LText.startsWith(QChar(0xFEFF)))
      LText.remove(0, 1);
    // Only the :t mark is added, on CheckBoxTwo.
    LText.replace(QStringLiteral("CheckBoxTwo=Zwei\r\n"), QStringLiteral("CheckBoxTwo=Zwei\r\nCheckBoxTwo:t=1\r\n"));
    const QString LPath = Path(QStringLiteral("German.lng"));
    WriteBytes(LPath, Utf16(LText, true));
    return LPath;
  }

  QTemporaryDir FDir;
  QList<QJsonObject> FDumps;
};

TEST_F(LanguageEditorProbe, AnEditedMarkedEntryLosesItsMarkAndEveryOtherKeyStays)
{
  const QString LPath = GermanWithMark();
  const QMap<QString, QStringList> LBefore = AllValues(LPath);
  // Dumps come after loading, after the two edits and after saving.
  const TProbeRun LRun =
      Run(QStringLiteral("German"), {"dump", "edit:TestForm|CheckBoxTwo|Caption=Zwo",
                                     "edit:TestForm|CheckBoxTwo|Shortcut=Ctrl+Q", "dump", "save", "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.constData();
  ASSERT_EQ(FDumps.size(), 3) << LRun.Out.constData();
  EXPECT_EQ(FDumps[0][QStringLiteral("caption")].toString(), QStringLiteral("Language Editor - ") + LPath);
  const QJsonObject LSection = Section(FDumps[0], QStringLiteral("TestForm"));
  EXPECT_TRUE(LSection[QStringLiteral("red")].toBool());
  EXPECT_EQ(LSection[QStringLiteral("mark")].toString(), QStringLiteral("Translation needed"));
  EXPECT_EQ(LSection[QStringLiteral("icon")].toInt(), 2);

  const QJsonObject LEdited = Entry(Section(FDumps[1], QStringLiteral("TestForm")), QStringLiteral("CheckBoxTwo"));
  EXPECT_EQ(LEdited[QStringLiteral("values")][1].toString(), QStringLiteral("Zwo"));
  EXPECT_EQ(LEdited[QStringLiteral("values")][4].toString(), QStringLiteral("Ctrl+Q"));
  EXPECT_EQ(LEdited[QStringLiteral("mark")].toString(), QStringLiteral("Changed"));
  // The ~ after the path shows unsaved edits.
  EXPECT_EQ(FDumps[1][QStringLiteral("caption")].toString(), QStringLiteral("Language Editor - ") + LPath + u'~');
  EXPECT_TRUE(FDumps[1][QStringLiteral("saveEnabled")].toBool());

  const QJsonObject LSaved = Entry(Section(FDumps[2], QStringLiteral("TestForm")), QStringLiteral("CheckBoxTwo"));
  EXPECT_FALSE(LSaved[QStringLiteral("red")].toBool());
  EXPECT_FALSE(FDumps[2][QStringLiteral("modified")].toBool());

  // A new CheckBoxTwo:s key holds the shortcut; both lists are sorted because where the added key
  // lands is not pinned.
  QMap<QString, QStringList> LExpected = LBefore;
  QStringList& LLines = LExpected[QStringLiteral("TestForm")];
  LLines.replace(LLines.indexOf(QStringLiteral("CheckBoxTwo=Zwei")), QStringLiteral("CheckBoxTwo=Zwo"));
  LLines.removeAll(QStringLiteral("CheckBoxTwo:t=1"));
  LLines.append(QStringLiteral("CheckBoxTwo:s=Ctrl+Q"));
  QMap<QString, QStringList> LAfter = AllValues(LPath);
  for (QStringList* LList : {&LExpected[QStringLiteral("TestForm")], &LAfter[QStringLiteral("TestForm")]})
    LList->sort();
  EXPECT_EQ(LAfter, LExpected);
  // The saved file keeps the FF FE mark.
  EXPECT_TRUE(ReadBytes(LPath).startsWith("\xFF\xFE"));
}

TEST_F(LanguageEditorProbe, OpenWithUnsavedEditsAsksAndNewStartsInTheLanguagesFolder)
{
  GermanWithMark();
  const QString LOther = Path(QStringLiteral("Other.lng"));
  WriteBytes(LOther, Utf16(QStringLiteral("[OtherForm]\r\nCaption=Anders\r\n"), true));
  TProbeRun LRun = Run(QStringLiteral("German"),
                       {"edit:TestForm|CheckBoxTwo|Caption=Zwo", "open:" + LOther, "dump", "close"}, "cancel,no");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_TRUE(LRun.Lines().contains(QStringLiteral("ask Save changes?"))) << LRun.Out.constData();
  ASSERT_EQ(FDumps.size(), 1);
  // Cancel stays on the edited file.
  EXPECT_EQ(FDumps[0][QStringLiteral("file")].toString(), Path(QStringLiteral("German.lng")));
  EXPECT_TRUE(FDumps[0][QStringLiteral("modified")].toBool());

  const QString LNew = Path(QStringLiteral("Copy.lng"));
  // new: goes through a save dialog whose logged line must end with a tab and the languages folder
  // it starts in.
  LRun = Run(QStringLiteral("German"), {"new:" + LNew, "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LDialogs = LRun.Lines().filter(QStringLiteral("dialog save "));
  ASSERT_EQ(LDialogs.size(), 1) << LRun.Out.constData();
  EXPECT_TRUE(LDialogs.first().endsWith(u'\t' + FDir.path() + u'/')) << LDialogs.first().toStdString();
  ASSERT_EQ(FDumps.size(), 1);
  EXPECT_EQ(FDumps[0][QStringLiteral("file")].toString(), LNew);
  // The new file is a byte-for-byte copy of the loaded one.
  EXPECT_EQ(ReadBytes(LNew), ReadBytes(Path(QStringLiteral("German.lng"))));
}

// What Python's configparser reads of an INI file: every section and key.
QJsonObject ConfigParserView(const QString& APath, const QString& AEncoding)
{
  // RawConfigParser with strict=True fails on duplicate sections or keys and does no
  // interpolation, and optionxform = str keeps key case; a parse failure gives a nonzero exit with
  // the error shown.
  QProcess LPython;
  LPython.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import configparser, json, sys\n"
                                "c = configparser.RawConfigParser(strict=True)\n"
                                "c.optionxform = str\n"
                                "c.read(sys.argv[1], encoding=sys.argv[2])\n"
                                "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
                 APath, AEncoding});
  EXPECT_TRUE(LPython.waitForFinished(60000));
  EXPECT_EQ(LPython.exitCode(), 0) << LPython.readAllStandardError().constData();
  return QJsonDocument::fromJson(LPython.readAllStandardOutput()).object();
}

TEST_F(LanguageEditorProbe, ARealIniFileKeepsEverythingButTheOneEditedValue)
{
  // The system file may be absent, and then the test skips.
  if (!QFile::exists(CIndexTheme))
    GTEST_SKIP() << "no " << CIndexTheme.toStdString();
  const QString LPath = Path(QStringLiteral("Test.lng"));
  // The UTF-8 source becomes UTF-16 LE with a mark, a form the editor must keep on save.
  WriteBytes(LPath, Utf16(QString::fromUtf8(ReadBytes(CIndexTheme)), true));
  const TProbeRun LRun =
      Run(QStringLiteral("Test"),
          {"expand:16x16/actions", "edit:16x16/actions|Context|Caption=Deeds", "save", "dump", "close"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.left(2000).constData();
  ASSERT_EQ(FDumps.size(), 1);

  const QJsonObject LOriginal = ConfigParserView(CIndexTheme, QStringLiteral("utf-8"));
  // The check expects the system file to hold 650 sections.
  ASSERT_EQ(LOriginal.size(), 650);
  // The sections in case-insensitive order, as Python sorts them.
  QStringList LNames = LOriginal.keys();
  std::stable_sort(LNames.begin(), LNames.end(),
                   [](const QString& A, const QString& B) { return A.toLower() < B.toLower(); });
  QStringList LListed;
  for (const QJsonValue& LSection : FDumps[0][QStringLiteral("sections")].toArray())
    LListed << LSection[QStringLiteral("name")].toString();
  ASSERT_EQ(LListed.size(), 650);
  // The editor's listing must be in case-insensitive order: the lowered names, sorted, must equal
  // them as listed.
  QStringList LListedLower = LListed;
  for (QString& LName : LListedLower)
    LName = LName.toLower();
  QStringList LSortedLower = LListedLower;
  std::stable_sort(LSortedLower.begin(), LSortedLower.end());
  EXPECT_EQ(LListedLower, LSortedLower);
  // Plain-sorted, the listed and parsed names must match, so no section was lost, added or
  // renamed.
  LListed.sort();
  LNames.sort();
  EXPECT_EQ(LListed, LNames);

  const QJsonArray LEntries = Section(FDumps[0], QStringLiteral("16x16/actions"))[QStringLiteral("entries")].toArray();
  QStringList LKeys;
  for (const QJsonValue& LEntry : LEntries)
    LKeys << LEntry[QStringLiteral("values")][0].toString();
  // The section's entries keep their file order.
  EXPECT_EQ(LKeys, QStringList({"Size", "Context", "Type"}));

  QJsonObject LExpected = LOriginal;
  QJsonObject LActions = LExpected[QStringLiteral("16x16/actions")].toObject();
  LActions[QStringLiteral("Context")] = QStringLiteral("Deeds");
  LExpected[QStringLiteral("16x16/actions")] = LActions;
  // Read as UTF-16, the saved file must equal the original view with only Context changed to
  // Deeds.
  EXPECT_EQ(ConfigParserView(LPath, QStringLiteral("utf-16")), LExpected);
  const QByteArray LBytes = ReadBytes(LPath);
  EXPECT_TRUE(LBytes.startsWith("\xFF\xFE"));
  // Byte 3 is the high byte of the first character after the mark, zero for an ASCII first
  // character.
  EXPECT_EQ(LBytes.at(3), '\0') << "UTF-16 LE after the mark";
}

} // namespace LanguageEditorTest

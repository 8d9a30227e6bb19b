#include "Keyboard.h"
#include "MessageDialog.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.LanguageEditor.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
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

QByteArray Utf16(const QString& AText, bool AMark)
{
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  return (AMark ? QByteArray("\xFF\xFE") : QByteArray()) + LEncoder.encode(AText);
}

// Every section's key-and-value lines, as the store reads them.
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

// Sets a file's immutable flag, which stops even root from writing in a folder.
bool SetImmutable(const QString& APath, bool AValue)
{
  const int LHandle = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_DIRECTORY);
  if (LHandle < 0)
    return false;
  int LFlags = 0;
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
    FForm.show();
    FForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FForm));
  }
  void TearDown() override
  {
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
    LText.replace(QStringLiteral("CheckBoxTwo=Zwei\r\n"),
                  QStringLiteral("CheckBoxTwo=Zwei\r\nCheckBoxTwo:t=1\r\ncheckboxtwo:s=Ctrl+T\r\n"));
    LText.replace(QStringLiteral("EditSix:th=Tippen\r\n"), QStringLiteral("EditSix:th=Tippen\r\nEditSix:h=\r\n"));
    const QString LPath = Path(QStringLiteral("German.lng"));
    WriteBytes(LPath, Utf16(LText, AMark));
    return LPath;
  }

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
    LTree->setCurrentIndex(AIndex);
    LTree->scrollTo(AIndex);
    QTest::keyClick(LTree, Qt::Key_F2);
    QLineEdit* LEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(LEdit, nullptr);
    LEdit->selectAll();
    if (AText.isEmpty())
      QTest::keyClick(LEdit, Qt::Key_Delete);
    else
      QTest::keyClicks(LEdit, AText);
    QTest::keyClick(LEdit, Qt::Key_Return);
    // The delegate ends the edit through a queued call.
    QCoreApplication::processEvents();
  }

  QTemporaryDir FDir;
  TLanguageEditorForm FForm;
  bool FImmutable = false;
};

TEST_F(LanguageEditorTest, AnEditedMarkedEntryLosesItsMarkAndNothingElseChanges)
{
  const QString LPath = GermanWithMark();
  const QMap<QString, QStringList> LBefore = AllValues(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  QStandardItem* LSection = FForm.FindSection(QStringLiteral("TestForm"));
  ASSERT_NE(LSection, nullptr);
  EXPECT_EQ(LSection->data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("Translation needed"));
  EXPECT_EQ(LSection->foreground().color(), QColor(0xFF, 0x6C, 0x6B));
  EXPECT_EQ(LSection->data(Qt::UserRole).toString(), QStringLiteral("2"));

  const QModelIndex LCaption = Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1);
  ASSERT_TRUE(LCaption.isValid());
  // Keys differing only in case are one entry.
  EXPECT_EQ(LCaption.siblingAtColumn(TLanguageEditorForm::colShortcut).data().toString(), QStringLiteral("Ctrl+T"));
  EXPECT_EQ(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("1"));
  EditCell(LCaption, QStringLiteral("Zwo"));
  EXPECT_TRUE(FForm.Modified());
  EXPECT_TRUE(FForm.windowTitle().endsWith(QStringLiteral("German.lng~"))) << FForm.windowTitle().toStdString();
  EXPECT_EQ(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString(), QStringLiteral("Changed"));

  ASSERT_TRUE(FForm.SaveLanguageFile());
  EXPECT_FALSE(FForm.Modified());
  EXPECT_TRUE(LCaption.siblingAtColumn(0).data(TLanguageEditorForm::MarkRole).toString().isEmpty());
  EXPECT_FALSE(LCaption.data(Qt::ForegroundRole).isValid());

  QMap<QString, QStringList> LExpected = LBefore;
  QStringList& LLines = LExpected[QStringLiteral("TestForm")];
  LLines.replace(LLines.indexOf(QStringLiteral("CheckBoxTwo=Zwei")), QStringLiteral("CheckBoxTwo=Zwo"));
  LLines.removeAll(QStringLiteral("CheckBoxTwo:t=1"));
  const QMap<QString, QStringList> LAfter = AllValues(LPath);
  EXPECT_EQ(LAfter, LExpected);
  // The file keeps its form: UTF-16 LE without a mark.
  EXPECT_FALSE(ReadBytes(LPath).startsWith("\xFF\xFE"));
  EXPECT_TRUE(ReadBytes(LPath).startsWith(QByteArray("[\0", 2)));
}

TEST_F(LanguageEditorTest, ClearedCellsAreDeletedAndLongValuesSavedWhole)
{
  const QString LPath = GermanWithMark(true);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  const QString LLong(2000, u'x');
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
  EXPECT_TRUE(ReadBytes(LPath).startsWith("\xFF\xFE"));
}

TEST_F(LanguageEditorTest, AnUntouchedEmptyValueStays)
{
  const QString LPath = GermanWithMark();
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  ASSERT_TRUE(FForm.SaveLanguageFile());
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(LPath);
  EXPECT_TRUE(LFile->ValueExist(QStringLiteral("TestForm"), QStringLiteral("EditSix:h")));
}

TEST_F(LanguageEditorTest, TheShortcutCellOffersItsTextThenTheTable)
{
  ASSERT_TRUE(FForm.LoadLanguageFile(GermanWithMark()));
  const QModelIndex LIndex =
      Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), TLanguageEditorForm::colShortcut);
  ASSERT_TRUE(LIndex.isValid());
  FForm.VirtualDrawTree->setFocus();
  FForm.VirtualDrawTree->setCurrentIndex(LIndex);
  QTest::keyClick(FForm.VirtualDrawTree, Qt::Key_F2);
  auto* LCombo = FForm.VirtualDrawTree->viewport()->findChild<QComboBox*>();
  ASSERT_NE(LCombo, nullptr);
  QStringList LTexts = ShortCutChoiceTexts();
  LTexts.removeAll(QString());
  ASSERT_EQ(LTexts.size(), 111);
  QStringList LItems;
  for (int LIndex = 0; LIndex < LCombo->count(); ++LIndex)
    LItems << LCombo->itemText(LIndex);
  EXPECT_EQ(LItems, QStringList{QStringLiteral("Ctrl+T")} + LTexts);
  // Esc cancels: nothing is modified.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(FForm.Modified());
  // The object column and section rows have no editor.
  FForm.VirtualDrawTree->setCurrentIndex(LIndex.siblingAtColumn(0));
  QTest::keyClick(FForm.VirtualDrawTree, Qt::Key_F2);
  EXPECT_EQ(FForm.VirtualDrawTree->indexWidget(LIndex.siblingAtColumn(0)), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), FForm.VirtualDrawTree);
}

TEST_F(LanguageEditorTest, OpeningWithUnsavedEditsAsksFirst)
{
  const QString LPath = GermanWithMark();
  const QByteArray LOld = ReadBytes(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  const QString LOther = Path(QStringLiteral("Other.lng"));
  WriteBytes(LOther, Utf16(QStringLiteral("[Other]\r\nA=B\r\n"), true));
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
  EXPECT_EQ(ReadBytes(LPath), LOld);
}

TEST_F(LanguageEditorTest, AFailedSaveShowsTheErrorAndKeepsTheEditsAndTheFile)
{
  const QString LPath = GermanWithMark();
  const QByteArray LOld = ReadBytes(LPath);
  ASSERT_TRUE(FForm.LoadLanguageFile(LPath));
  EditCell(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1), QStringLiteral("Zwo"));
  if (::geteuid() == 0)
  {
    FImmutable = SetImmutable(FDir.path(), true);
    if (!FImmutable)
      GTEST_SKIP() << "the file system has no immutable flag";
  }
  else
    ASSERT_TRUE(QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  TMessageDialogAnswerer LAnswers;
  EXPECT_FALSE(FForm.SaveLanguageFile());
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(LPath)) << LAnswers.Questions()[0].Message.toStdString();
  EXPECT_TRUE(FForm.Modified());
  EXPECT_EQ(Cell(QStringLiteral("TestForm"), QStringLiteral("CheckBoxTwo"), 1).data().toString(),
            QStringLiteral("Zwo"));
  EXPECT_EQ(ReadBytes(LPath), LOld);
  if (::geteuid() != 0)
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace LanguageEditorTest

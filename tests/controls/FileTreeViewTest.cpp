// The folder tree with its drive and file-type boxes, on real folders, with
// real keys where a person types.

#include "MyControl.FileControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace FileTreeViewTest
{
namespace
{

// ASSERT_TRUE returns only from this helper, so a failed open does not stop the test by itself.
void WriteFile(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
}

QByteArray ReadFile(const QString& APath)
{
  QFile LFile(APath);
  // A file that cannot be opened reads as "<missing>", so a comparison with the expected content
  // fails with a readable message.
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray("<missing>");
}

// The names of the shown rows at one depth, in the order ShownRows gives them. Depth 0 is the top
// level.
QStringList Names(const TMyFileTreeView& ATree, int32_t ADepth = 0)
{
  QStringList LNames;
  for (const TFileTreeRow& LRow : ATree.ShownRows())
    if (LRow.Depth == ADepth)
      LNames.append(LRow.Name);
  return LNames;
}

// A tree with its two boxes in a shown window, over a fixture folder.
class FileTreeView : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Folder.isValid());
    Root = Folder.path() + u'/';
    // Each file holds its own name as content, so the rename checks can tell which bytes ended up
    // where. The leading dot makes .h.txt a hidden file.
    for (const char* LName : {"file2.txt", "file10.txt", "a.txt", "a.zip", "c.md", ".h.txt"})
      WriteFile(Root + QLatin1String(LName), QByteArray(LName));
    // B holds a subfolder and a file, which the expand, delete and access tests use.
    QDir(Root).mkpath(QStringLiteral("B/inner"));
    QDir(Root).mkpath(QStringLiteral("New folder"));
    WriteFile(Root + QStringLiteral("B/b1.txt"), "b1");
    auto* LLayout = new QVBoxLayout(&Window);
    Tree = new TMyFileTreeView(&Window);
    Drives = new TMyDriveComboBox(&Window);
    Drives->SetFileTreeView(Tree);
    Types = new TMyFileTypeComboBox(&Window);
    Types->SetFileTreeView(Tree);
    // Entries are separated by |, and ; joins several masks within one entry.
    Types->SetExtensions(QStringLiteral("*.*|*.txt;*.log|*.md|"));
    LLayout->addWidget(Types);
    LLayout->addWidget(Tree);
    LLayout->addWidget(Drives);
    Window.resize(300, 500);
    Window.show();
  }

  // Puts back the default access check after each test, since one test replaces it through this
  // free function.
  void TearDown() override { SetFileTreeAccessCheck({}); }

  QTemporaryDir Folder;
  QString Root;
  QWidget Window;
  TMyFileTreeView* Tree = nullptr;
  TMyDriveComboBox* Drives = nullptr;
  TMyFileTypeComboBox* Types = nullptr;
};

TEST_F(FileTreeView, ListsFoldersFirstThenFilesInTheLogicalOrderWithoutHiddenOnes)
{
  // Folders come before files. file2 sorts before file10 because runs of digits compare as
  // numbers. a.txt sorts before a.zip by extension. .h.txt is left out while hidden files are off.
  Tree->OpenPath(Root, QString(), false);
  EXPECT_EQ(Names(*Tree), (QStringList{"B", "New folder", "a.txt", "a.zip", "c.md", "file2.txt", "file10.txt"}));
  Tree->SetShowHiddenFiles(true);
  Tree->OpenPath(Root, QString(), false, true);
  EXPECT_TRUE(Names(*Tree).contains(".h.txt"));
  // The root became the drive the top level lists; the box offers it.
  EXPECT_EQ(Tree->Drive(), Root);
  EXPECT_TRUE(Drives->Drives().contains(Root));
  EXPECT_EQ(Drives->currentText(), Root);
}

TEST_F(FileTreeView, TheFileTypeBoxFiltersTheFilesHalfASecondAfterTheLastKey)
{
  Tree->OpenPath(Root, QString(), false);
  QLineEdit* LEdit = Types->lineEdit();
  LEdit->setFocus();
  // Ctrl+A selects the box's text, so the typed masks replace it.
  QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(LEdit, QStringLiteral("*.txt;*.log"));
  // Nothing yet: the box waits for the typing to stop.
  EXPECT_EQ(Tree->FileType(), "*.*");
  // Waits up to five seconds for the delay to pass.
  EXPECT_TRUE(SpinUntil([this] { return Tree->FileType() == u"*.txt;*.log"; }, 5000));
  // The folders stay; only .txt files pass the mask, so a.zip and c.md drop out.
  EXPECT_EQ(Names(*Tree), (QStringList{"B", "New folder", "a.txt", "file2.txt", "file10.txt"}));
  // A mask only filters files: a folder's .txt files show when it opens.
  Tree->expand(Tree->FindPath(Root + QStringLiteral("B")));
  EXPECT_EQ(Names(*Tree, 1), (QStringList{"inner", "b1.txt"}));
}

// A reference logical order written apart from the tree's: runs of digits
// compare as numbers, other characters without case.
int ReferenceCompare(const QString& A, const QString& B)
{
  qsizetype I = 0, J = 0;
  while (I < A.size() && J < B.size())
  {
    if (A[I].isDigit() && B[J].isDigit())
    {
      qsizetype LEndA = I, LEndB = J;
      while (LEndA < A.size() && A[LEndA].isDigit())
        ++LEndA;
      while (LEndB < B.size() && B[LEndB].isDigit())
        ++LEndB;
      // Leading zeros are lost in the number, so "07" and "7" compare equal here and the walk goes
      // on.
      const qlonglong LNumberA = A.mid(I, LEndA - I).toLongLong();
      const qlonglong LNumberB = B.mid(J, LEndB - J).toLongLong();
      if (LNumberA != LNumberB)
        return LNumberA < LNumberB ? -1 : 1;
      I = LEndA;
      J = LEndB;
      continue;
    }
    const QChar LA = A[I].toLower(), LB = B[J].toLower();
    if (LA != LB)
    {
      // Punctuation before letters and digits, as the locale orders them.
      const bool LPunctA = !LA.isLetterOrNumber(), LPunctB = !LB.isLetterOrNumber();
      if (LPunctA != LPunctB)
        return LPunctA ? -1 : 1;
      // Within the same class, the lower-cased characters compare by code.
      return LA < LB ? -1 : 1;
    }
    ++I;
    ++J;
  }
  // When every compared part is equal, the name with fewer characters left sorts first: "file"
  // before "file1".
  return (A.size() - I) < (B.size() - J) ? -1 : (A.size() - I) > (B.size() - J) ? 1 : 0;
}

TEST_F(FileTreeView, DebiansLicenceFolderListsInTheReferenceLogicalOrder)
{
  const QString LLicences = QStringLiteral("/usr/share/common-licenses/");
  if (!QFileInfo(LLicences).isDir())
    GTEST_SKIP() << "no licence folder";
  Tree->OpenPath(LLicences, QString(), true);
  const QStringList LShown = Names(*Tree);
  // In the expected order, stems are compared first and extensions only when the stems are equal,
  // with the names split as the tree splits them.
  QStringList LExpected = QDir(LLicences).entryList(QDir::Files);
  std::sort(LExpected.begin(), LExpected.end(),
            [](const QString& A, const QString& B)
            {
              QString LStemA, LExtA, LStemB, LExtB;
              TFileTreeOrder::SplitName(A, LStemA, LExtA);
              TFileTreeOrder::SplitName(B, LStemB, LExtB);
              if (const int LResult = ReferenceCompare(LStemA, LStemB))
                return LResult < 0;
              return ReferenceCompare(LExtA, LExtB) < 0;
            });
  // At least ten names are required, so an empty or nearly empty listing cannot pass.
  ASSERT_GE(LShown.size(), 10);
  EXPECT_EQ(LShown, LExpected);
}

TEST_F(FileTreeView, OpenPathWalksToTheFolderPreferringTheExactNameAndIgnoresAGonePath)
{
  // The second argument is the folder to walk to and select.
  Tree->OpenPath(Root, Root + QStringLiteral("B/inner/"), false);
  EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("B/inner/"));
  // Two folders equal but for case: the exact one is walked into.
  QDir(Root).mkpath(QStringLiteral("new Folder"));
  Tree->OpenPath(Root, Root + QStringLiteral("new Folder/"), false, true);
  EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("new Folder/"));
  Tree->OpenPath(Root, Root + QStringLiteral("New folder/"), false, true);
  EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("New folder/"));
  const QString LBefore = Drives->Drive();
  // A root that no longer exists, and a target under a missing folder, change neither the drive
  // nor the selection.
  Tree->OpenPath(Folder.path() + QStringLiteral("/gone/"), QString(), false);
  Tree->OpenPath(Root, Root + QStringLiteral("gone/deeper/"), false);
  EXPECT_EQ(Drives->Drive(), LBefore);
  EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("New folder/"));
}

TEST_F(FileTreeView, ARenameThatWouldReplaceAFileFailsAndBothFilesKeepTheirBytes)
{
  TMessageDialogAnswerer LAnswers;
  // The first question is answered yes; any later one gets its default button's result.
  LAnswers.Queue(mrYes);
  Tree->OpenPath(Root, Root + QStringLiteral("a.txt"), false);
  Tree->setCurrentIndex(Tree->FindPath(Root + QStringLiteral("a.txt")));
  Tree->setFocus();
  QTest::keyClick(Tree, Qt::Key_F2);
  TMyEdit* LEdit = Tree->EditLink()->Edit();
  ASSERT_NE(LEdit, nullptr);
  QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(LEdit, QStringLiteral("a.zip"));
  QTest::keyClick(LEdit, Qt::Key_Return);
  // The editor commits at the next turn of the event loop.
  QCoreApplication::processEvents();
  // There must be two questions: the confirmation, then the error for a rename that would replace
  // a.zip.
  ASSERT_EQ(LAnswers.Questions().size(), 2);
  EXPECT_EQ(LAnswers.Questions()[0].Message, "Do you want to rename a.txt to a.zip?");
  EXPECT_EQ(LAnswers.Questions()[1].Message, Root + QStringLiteral("a.txt rename failed"));
  // Each file still holds its own name, so neither one was overwritten.
  EXPECT_EQ(ReadFile(Root + QStringLiteral("a.txt")), "a.txt");
  EXPECT_EQ(ReadFile(Root + QStringLiteral("a.zip")), "a.zip");
}

TEST_F(FileTreeView, RefusedNamesAreReportedAndAcceptedOnesRenameOnDisk)
{
  struct TCase
  {
    const char* Typed;
    const char* Message;
    const char* OnDisk;
  };
  // Names containing : or + are refused, and the first message is the refusal. Typing the current
  // name asks nothing. A new name asks first, and after the queued yes the file is renamed on
  // disk.
  const TCase LCases[] = {
      {"x:y", "Error - Invalid Name: x:y", "c.md"},
      {"p+q", "Error - Invalid Name: p+q", "c.md"},
      {"c.md", nullptr, "c.md"},
      {"renamed.md", "Do you want to rename c.md to renamed.md?", "renamed.md"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Typed);
    TMessageDialogAnswerer LAnswers;
    LAnswers.Queue(mrYes);
    Tree->OpenPath(Root, QString(), false, true);
    // Picks whichever of the two names is on disk, because the last case renames c.md.
    const QString LCurrent =
        QFileInfo::exists(Root + QStringLiteral("c.md")) ? QStringLiteral("c.md") : QStringLiteral("renamed.md");
    Tree->setCurrentIndex(Tree->FindPath(Root + LCurrent));
    Tree->setFocus();
    QTest::keyClick(Tree, Qt::Key_F2);
    TMyEdit* LEdit = Tree->EditLink()->Edit();
    ASSERT_NE(LEdit, nullptr);
    QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LEdit, QString::fromLatin1(LCase.Typed));
    QTest::keyClick(LEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (LCase.Message)
    {
      ASSERT_FALSE(LAnswers.Questions().isEmpty());
      EXPECT_EQ(LAnswers.Questions()[0].Message, QString::fromLatin1(LCase.Message));
    }
    else
      EXPECT_TRUE(LAnswers.Questions().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Root + QLatin1String(LCase.OnDisk)));
  }
  EXPECT_TRUE(Names(*Tree).contains("renamed.md"));
}

TEST_F(FileTreeView, DeletingALinkToAFolderRemovesTheLinkAlone)
{
  // A symbolic link to B, which the tree lists as a folder.
  ASSERT_TRUE(QFile::link(Root + QStringLiteral("B"), Root + QStringLiteral("linkB")));
  Tree->OpenPath(Root, QString(), false);
  Tree->setCurrentIndex(Tree->FindPath(Root + QStringLiteral("linkB")));
  ASSERT_TRUE(Tree->IsSelectedDirectory());
  Tree->DeleteSelectedNode();
  // The link is gone, but B and its file remain.
  EXPECT_FALSE(QFileInfo(Root + QStringLiteral("linkB")).isSymLink());
  EXPECT_EQ(ReadFile(Root + QStringLiteral("B/b1.txt")), "b1");
  EXPECT_FALSE(Names(*Tree).contains("linkB"));
  // A real folder goes with its content.
  Tree->setCurrentIndex(Tree->FindPath(Root + QStringLiteral("B")));
  Tree->DeleteSelectedNode();
  EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("B")));
}

TEST_F(FileTreeView, AnEntryWithoutAccessIsItalicDimmedAndNeitherOpensNorRenames)
{
  const QString LDenied = Root + QStringLiteral("B/");
  // Every path except B's is granted access. LDenied ends with a slash, matching the form in which
  // the check is expected to receive the path.
  SetFileTreeAccessCheck([LDenied](const QString& APath, bool) { return APath != LDenied; });
  Tree->OpenPath(Root, QString(), false);
  const QModelIndex LIndex = Tree->FindPath(LDenied);
  ASSERT_TRUE(LIndex.isValid());
  // The denied folder gets its own file type, shows in italics and in a colour other than the text
  // colour, has no children and cannot be edited.
  EXPECT_EQ(Tree->FileModel()->Record(LIndex)->FileType, TMyFileType::ftDirectoryAccessDenied);
  EXPECT_TRUE(LIndex.data(Qt::FontRole).value<QFont>().italic());
  EXPECT_NE(LIndex.data(Qt::ForegroundRole).value<QColor>(), Tree->palette().color(QPalette::Text));
  EXPECT_FALSE(Tree->model()->hasChildren(LIndex));
  EXPECT_FALSE(LIndex.flags() & Qt::ItemIsEditable);
  Tree->setCurrentIndex(LIndex);
  // A denied folder does not count as a selected directory.
  EXPECT_FALSE(Tree->IsSelectedDirectory());
}

} // namespace
} // namespace FileTreeViewTest

// The file information dialog: the size texts, the size on disk, the times,
// and the dialog as the tab command shows it.

#include "EditorTabsFixture.h"
#include "ModalRunner.h"
#include "Scrivora.Dialog.Information.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <ctime>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace InformationDialogTest
{

// Holds the texts the modal runner read from the last information dialog. Count is the number of
// such dialogs seen since FShown was last reset, so a test can demand exactly one.
struct TShown
{
  int Count = 0;
  QString Filename, Location, Size, SizeOnDisk, Created, Modified, Accessed, Lines, Words, Characters, Length;
};

class InformationDialog : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    // Every modal dialog the fixture raises comes to this lambda instead of a real event loop; a
    // dialog that is not an information dialog is cancelled and not counted.
    SetModalRunner(
        [this](QDialog* ADialog) -> int
        {
          auto* LDialog = qobject_cast<TInformationDialog*>(ADialog);
          if (!LDialog)
            return mrCancel;
          ++FShown.Count;
          // Count is bumped first because the braced assignment replaces every field, Count
          // included, so the new value must already be in FShown.Count when the list is built; the
          // texts are read before the key press closes the dialog.
          FShown = {FShown.Count,
                    LDialog->MemoFilename->text(),
                    LDialog->MemoLocation->text(),
                    LDialog->LabelSizeValue->text(),
                    LDialog->LabelSizeOnDiskValue->text(),
                    LDialog->LabelCreatedValue->text(),
                    LDialog->LabelModifiedValue->text(),
                    LDialog->LabelAccessedValue->text(),
                    LDialog->LabelLineCountValue->text(),
                    LDialog->LabelWordCountValue->text(),
                    LDialog->LabelCharacterCountValue->text(),
                    LDialog->LabelLengthValue->text()};
          // Closed as a person does: Return on the default button.
          LDialog->show();
          // Return presses the default button, which sets the result that goes back to ShowInfo as
          // the modal return value.
          QTest::keyClick(LDialog, Qt::Key_Return);
          return LDialog->result();
        });
  }
  void TearDown() override
  {
    // The runner lambda captures this, so it is cleared before the base tear-down and no runner
    // outlives the fixture.
    SetModalRunner({});
    TEditorTabsFixture::TearDown();
  }

  // Returns the volume's allocation unit for the expected size-on-disk figure: f_frsize when the
  // file system reports it, else f_bsize when f_frsize is zero.
  static uint64_t BlockSize(const QString& APath)
  {
    struct statvfs LVolume = {};
    EXPECT_EQ(::statvfs(QFile::encodeName(APath).constData(), &LVolume), 0);
    return LVolume.f_frsize ? LVolume.f_frsize : LVolume.f_bsize;
  }

  TShown FShown;
};

// Pins InformationSizeText's format: a unit-scaled figure cut, not rounded, to two decimals, then
// the exact count. 2047/1024 = 1.999… shows as 1.99, not 2; 35149/1024 = 34.325… shows as 34.32;
// 2^62 bytes is 2^32 GB.
TEST(InformationDialogSizes, TruncatedToTwoDecimalsWithTheExactCount)
{
  const struct
  {
    uint64_t Size;
    const char* Text;
  } CCases[] = {
      {0, "0 bytes (0 bytes)"},
      {1023, "1023 bytes (1023 bytes)"},
      {1024, "1 KB (1024 bytes)"},
      {1536, "1.5 KB (1536 bytes)"},
      {2047, "1.99 KB (2047 bytes)"},
      {35149, "34.32 KB (35149 bytes)"},
      {1048575, "1023.99 KB (1048575 bytes)"},
      {1048576, "1 MB (1048576 bytes)"},
      {1610612736, "1.5 GB (1610612736 bytes)"},
      // Far beyond what S × 100 holds in 64 bits.
      {uint64_t(1) << 62, "4294967296 GB (4611686018427387904 bytes)"},
  };
  // QLocale::setDefault is process-wide, so the prior default is kept and put back at the end; the
  // C locale gives a point as the decimal separator.
  const QLocale LSaved;
  QLocale::setDefault(QLocale::c());
  for (const auto& LCase : CCases)
    EXPECT_EQ(InformationSizeText(LCase.Size), QString::fromLatin1(LCase.Text)) << LCase.Size;
  // The user's decimal separator.
  QLocale::setDefault(QLocale(QLocale::German));
  // The same 1.5 KB under German uses a comma, so the number follows the default locale while the
  // unit words stay English.
  EXPECT_EQ(InformationSizeText(1536), QStringLiteral("1,5 KB (1536 bytes)"));
  QLocale::setDefault(LSaved);
}

TEST(InformationDialogSizes, SizeOnDiskIsWholeBlocks)
{
  const struct
  {
    uint64_t Size, Block, OnDisk;
  } CCases[] = {{0, 4096, 0}, {1, 4096, 4096}, {4096, 4096, 4096}, {4097, 4096, 8192}, {5, 0, 5}};
  for (const auto& LCase : CCases)
    EXPECT_EQ(SizeOnDisk(LCase.Size, LCase.Block), LCase.OnDisk) << LCase.Size << " " << LCase.Block;
}

TEST_F(InformationDialog, TheTabCommandShowsTheActiveDocument)
{
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  // The expected texts below assume this system file is 35149 bytes; without it the test is
  // skipped, not failed.
  if (!LLicence.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no GPL-3 licence text";
  const QString LPath = Write(QStringLiteral("GPL-3"), LLicence.readAll());
  FEditor->Open(LPath, true);
  TVelloc* LVelloc = FEditor->DocumentPage(0)->Editor();
  ASSERT_NE(LVelloc, nullptr);
  FEditor->ShowInfo();
  ASSERT_EQ(FShown.Count, 1);
  EXPECT_EQ(FShown.Filename, QStringLiteral("GPL-3"));
  EXPECT_EQ(FShown.Location, QFileInfo(LPath).absolutePath());
  EXPECT_EQ(FShown.Size, QStringLiteral("34.32 KB (35149 bytes)"));
  const uint64_t LBlock = BlockSize(LPath);
  // The same rounding done by hand: with 4096-byte blocks, (35149 + 4095) / 4096 = 9 blocks, 36864
  // bytes.
  EXPECT_EQ(FShown.SizeOnDisk, InformationSizeText((35149 + LBlock - 1) / LBlock * LBlock));
  // Line, word and length figures must equal the editor's own counts, so the dialog takes them
  // from the open document.
  EXPECT_EQ(FShown.Lines, QString::number(LVelloc->Lines()->Count()));
  EXPECT_EQ(FShown.Words, QString::number(LVelloc->WordCount()));
  EXPECT_EQ(FShown.Length, QString::number(LVelloc->Text().size()));
  EXPECT_GT(FShown.Words.toInt(), 5000);
  EXPECT_GT(FShown.Characters.toInt(), FShown.Words.toInt());
  // The modified time is the local time stat gives, long date first.
  struct stat LStat;
  ASSERT_EQ(::stat(QFile::encodeName(LPath).constData(), &LStat), 0);
  struct tm LLocal;
  // localtime_r gives the local calendar fields the dialog should show; tm_year counts from 1900
  // and tm_mon from zero, hence the offsets.
  ASSERT_NE(::localtime_r(&LStat.st_mtime, &LLocal), nullptr);
  const QDate LDate(LLocal.tm_year + 1900, LLocal.tm_mon + 1, LLocal.tm_mday);
  EXPECT_TRUE(FShown.Modified.startsWith(QLocale().toString(LDate, QLocale::LongFormat) + QStringLiteral(", ")))
      << FShown.Modified.toStdString();
  // Only minutes and seconds are matched, each zero-padded to two digits, so the hour's format is
  // left unpinned.
  EXPECT_TRUE(FShown.Modified.contains(
      QStringLiteral("%1:%2").arg(LLocal.tm_min, 2, 10, QLatin1Char('0')).arg(LLocal.tm_sec, 2, 10, QLatin1Char('0'))))
      << FShown.Modified.toStdString();
  EXPECT_FALSE(FShown.Accessed.isEmpty());
}

// Three tabs: a one-byte file, an empty file, and a file removed after opening. Each still gets
// one dialog; the missing one shows empty size and time texts but keeps its counts.
TEST_F(InformationDialog, SmallEmptyAndMissingFiles)
{
  const QString LOne = Write(QStringLiteral("one.txt"), "x");
  const QString LEmpty = Write(QStringLiteral("empty.txt"), "");
  const QString LGone = Write(QStringLiteral("gone.txt"), "a\nb");
  const uint64_t LBlock = BlockSize(LOne);
  for (const QString& LPath : {LOne, LEmpty, LGone})
    FEditor->Open(LPath, true);
  // The file is removed only after opening, so its tab keeps the text while nothing is left on
  // disk.
  ASSERT_TRUE(QFile::remove(LGone));
  // A one-byte file fills one block; an empty file takes none, so both its texts read 0 bytes.
  const struct
  {
    int Page;
    QString Size, OnDisk;
  } CCases[] = {{0, QStringLiteral("1 bytes (1 bytes)"), InformationSizeText(LBlock)},
                {1, QStringLiteral("0 bytes (0 bytes)"), QStringLiteral("0 bytes (0 bytes)")},
                {2, QString(), QString()}};
  for (const auto& LCase : CCases)
  {
    FControl->SetActivePage(FEditor->DocumentPage(LCase.Page));
    // Cleared before each show so Count counts only this page's dialog and no text lingers from
    // the page before.
    FShown = {};
    FEditor->ShowInfo();
    ASSERT_EQ(FShown.Count, 1) << LCase.Page;
    EXPECT_EQ(FShown.Size, LCase.Size) << LCase.Page;
    EXPECT_EQ(FShown.SizeOnDisk, LCase.OnDisk) << LCase.Page;
    // Modified time is empty exactly when the size text is, which happens only for the missing
    // file.
    EXPECT_EQ(FShown.Modified.isEmpty(), LCase.Size.isEmpty()) << LCase.Page;
    EXPECT_EQ(FShown.Lines.isEmpty(), false);
  }
  // A missing file still has its counts.
  EXPECT_EQ(FShown.Filename, QStringLiteral("gone.txt"));
  // FShown now holds the last page, the deleted file; its text "a\nb" gives two lines.
  EXPECT_EQ(FShown.Lines, QStringLiteral("2"));
  EXPECT_TRUE(FShown.Created.isEmpty());
}

} // namespace InformationDialogTest

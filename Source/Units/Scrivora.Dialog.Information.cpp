/*
 * Shows facts about one document in a fixed-size modal dialog: its icon, name and folder, its size
 * and size on disk, three file times, and the counts the caller passes in. ClassShowModal builds
 * the dialog on the stack, calls Fill and runs it. Fill reads the file through ReadFacts, which
 * uses statx for the size and times and statvfs for the block size. It then formats these with
 * InformationSizeText, SizeOnDisk and InformationDateTimeText. The helper functions build the
 * labels, read-only fields and separator lines that the constructor places in one grid.
 */
#include "Scrivora.Dialog.Information.h"

#include "ImageList.h"
#include "ModalRunner.h"
#include "RaRuraru.Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

namespace InformationDialogUnit
{
namespace
{

// Holds what ReadFacts learned; when Found is false the other members keep their defaults (zero
// sizes and invalid times) and Fill shows none of them.
struct TFileFacts
{
  bool Found = false;
  uint64_t Size = 0;
  // Zero when the volume could not be queried; SizeOnDisk then reports the plain size.
  uint64_t BlockSize = 0;
  QDateTime Created;
  QDateTime Modified;
  QDateTime Accessed;
};

QDateTime FromStatx(const struct statx_timestamp& AStamp)
{
  // Milliseconds are truncated from nanoseconds: 10 s and 999,999,999 ns give 10999 ms.
  return QDateTime::fromMSecsSinceEpoch(int64_t(AStamp.tv_sec) * 1000 + AStamp.tv_nsec / 1000000, Qt::LocalTime);
}

TFileFacts ReadFacts(const QString& AFilename)
{
  TFileFacts LFacts;
  const QByteArray LPath = QFile::encodeName(AFilename);
  struct statx LStat = {};
  // Found stays false for an empty name, a failed statx, or anything other than a regular file,
  // such as a folder; with flags 0, a symbolic link is followed to its target.
  if (AFilename.isEmpty() || ::statx(AT_FDCWD, LPath.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &LStat) != 0 ||
      !S_ISREG(LStat.stx_mode))
    return LFacts;
  LFacts.Found = true;
  LFacts.Size = LStat.stx_size;
  LFacts.Modified = FromStatx(LStat.stx_mtime);
  LFacts.Accessed = FromStatx(LStat.stx_atime);
  // Not every file system keeps a birth time.
  if (LStat.stx_mask & STATX_BTIME)
    LFacts.Created = FromStatx(LStat.stx_btime);
  struct statvfs LVolume = {};
  if (::statvfs(LPath.constData(), &LVolume) == 0)
    LFacts.BlockSize = LVolume.f_frsize ? LVolume.f_frsize : LVolume.f_bsize;
  return LFacts;
}

QLabel* CaptionLabel(QWidget* AParent, const char* AName, const QString& AText)
{
  auto* LLabel = new QLabel(AText, AParent);
  LLabel->setObjectName(QString::fromLatin1(AName));
  LLabel->setProperty("Tag", 0);
  return LLabel;
}

QLabel* ValueLabel(QWidget* AParent, const char* AName)
{
  auto* LLabel = new QLabel(AParent);
  LLabel->setObjectName(QString::fromLatin1(AName));
  LLabel->setProperty("Tag", 1);
  LLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return LLabel;
}

// A read-only, frameless field with a transparent background: it reads like a label, but a long
// name or folder can be scrolled and selected.
QLineEdit* Memo(QWidget* AParent, const char* AName)
{
  auto* LMemo = new QLineEdit(AParent);
  LMemo->setObjectName(QString::fromLatin1(AName));
  LMemo->setProperty("Tag", 1);
  LMemo->setReadOnly(true);
  LMemo->setFrame(false);
  LMemo->setStyleSheet(QStringLiteral("background: transparent"));
  return LMemo;
}

QFrame* Bevel(QWidget* AParent)
{
  auto* LBevel = new QFrame(AParent);
  LBevel->setFrameShape(QFrame::HLine);
  LBevel->setFrameShadow(QFrame::Sunken);
  return LBevel;
}

} // namespace
} // namespace InformationDialogUnit

QString InformationSizeText(uint64_t ASize)
{
  struct TUnit
  {
    uint64_t Divisor;
    const char* Name;
  };
  // Ordered largest first, so the first divisor not above the size wins; CUnits[3] is the
  // fallback, which only a size of 0 needs, since it passes no divisor.
  static constexpr TUnit CUnits[] = {{1073741824ULL, "GB"}, {1048576ULL, "MB"}, {1024ULL, "KB"}, {1ULL, "bytes"}};
  const TUnit* LUnit = &CUnits[3];
  for (const TUnit& LCandidate : CUnits)
    if (ASize >= LCandidate.Divisor)
    {
      LUnit = &LCandidate;
      break;
    }
  // Truncated, never rounded: 2047 bytes are 1.99 KB.
  // Whole units and remainder apart: the product would not fit in 64 bits.
  const uint64_t LHundredths = ASize / LUnit->Divisor * 100 + ASize % LUnit->Divisor * 100 / LUnit->Divisor;
  // With 1536 bytes the unit is KB, and 1 * 100 + 512 * 100 / 1024 = 150 hundredths, so the whole
  // part is 1 and the fraction is 50.
  QString LValue = QString::number(LHundredths / 100);
  if (const uint64_t LFraction = LHundredths % 100; LFraction != 0)
  {
    // The fraction is padded to two digits and a trailing zero is dropped: 50 becomes "5", giving
    // "1.5 KB (1536 bytes)", while 5 stays "05". The separator comes from the current locale.
    QString LDigits = QStringLiteral("%1").arg(LFraction, 2, 10, QLatin1Char('0'));
    if (LDigits.endsWith(u'0'))
      LDigits.chop(1);
    LValue += QLocale().decimalPoint() + LDigits;
  }
  return QStringLiteral("%1 %2 (%3 bytes)").arg(LValue, QString::fromLatin1(LUnit->Name)).arg(ASize);
}

uint64_t SizeOnDisk(uint64_t ASize, uint64_t ABlockSize)
{
  // No block size, or a size already on a block boundary (0 included), is returned as it is;
  // otherwise the size is rounded up to whole blocks, so 5000 bytes in 4096-byte blocks give 8192.
  if (ABlockSize == 0 || ASize % ABlockSize == 0)
    return ASize;
  return (ASize / ABlockSize + 1) * ABlockSize;
}

QString InformationDateTimeText(const QDateTime& ADateTime)
{
  // An invalid time, such as a missing birth time, gives an empty text, so the value label stays
  // blank.
  if (!ADateTime.isValid())
    return QString();
  const QLocale LLocale;
  const QDateTime LLocal = ADateTime.toLocalTime();
  // The long time format without the zone's name, as the date stands in local time.
  QString LTimeFormat = LLocale.timeFormat(QLocale::LongFormat);
  // Removes each run of t letters that stands as a word, together with the spaces before it, so a
  // format such as "HH:mm:ss t" becomes "HH:mm:ss".
  LTimeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
  return LLocale.toString(LLocal.date(), QLocale::LongFormat) + QStringLiteral(", ") +
         LLocale.toString(LLocal.time(), LTimeFormat.trimmed());
}

TInformationDialog::TInformationDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace InformationDialogUnit;
  setObjectName(QStringLiteral("InformationDialog"));
  setWindowTitle(QStringLiteral("Information"));
  auto* LLayout = new QVBoxLayout(this);
  // One grid, so every value starts in the same column.
  auto* LGrid = new QGridLayout();
  LGrid->setHorizontalSpacing(12);
  LLayout->addLayout(LGrid);
  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setFixedSize(32, 32);
  // The icon spans both columns of row 0, so the rows below start at 1.
  LGrid->addWidget(Image, 0, 0, 1, 2, Qt::AlignLeft);
  MemoFilename = Memo(this, "MemoFilename");
  MemoLocation = Memo(this, "MemoLocation");
  LabelSizeValue = ValueLabel(this, "LabelSizeValue");
  LabelSizeOnDiskValue = ValueLabel(this, "LabelSizeOnDiskValue");
  LabelCreatedValue = ValueLabel(this, "LabelCreatedValue");
  LabelModifiedValue = ValueLabel(this, "LabelModifiedValue");
  LabelAccessedValue = ValueLabel(this, "LabelAccessedValue");
  LabelLineCountValue = ValueLabel(this, "LabelLineCountValue");
  LabelWordCountValue = ValueLabel(this, "LabelWordCountValue");
  LabelCharacterCountValue = ValueLabel(this, "LabelCharacterCountValue");
  LabelLengthValue = ValueLabel(this, "LabelLengthValue");
  const std::pair<QWidget*, QWidget*> CRows[] = {
      {CaptionLabel(this, "LabelFilename", QStringLiteral("Filename")), MemoFilename},
      {CaptionLabel(this, "LabelLocation", QStringLiteral("Location")), MemoLocation},
      {nullptr, nullptr},
      {CaptionLabel(this, "LabelSize", QStringLiteral("Size")), LabelSizeValue},
      {CaptionLabel(this, "LabelSizeOnDisk", QStringLiteral("Size on disk")), LabelSizeOnDiskValue},
      {CaptionLabel(this, "LabelCreated", QStringLiteral("Created")), LabelCreatedValue},
      {CaptionLabel(this, "LabelModified", QStringLiteral("Modified")), LabelModifiedValue},
      {CaptionLabel(this, "LabelAccessed", QStringLiteral("Accessed")), LabelAccessedValue},
      {nullptr, nullptr},
      {CaptionLabel(this, "LabelLineCount", QStringLiteral("Line count")), LabelLineCountValue},
      {CaptionLabel(this, "LabelWordCount", QStringLiteral("Word count")), LabelWordCountValue},
      {CaptionLabel(this, "LabelCharacterCount", QStringLiteral("Character count")), LabelCharacterCountValue},
      {CaptionLabel(this, "LabelLength", QStringLiteral("Length")), LabelLengthValue}};
  int LRow = 1;
  // A null pair becomes a separator line across both columns; every other pair puts its caption in
  // column 0 and its value in column 1, and each uses one row.
  for (const auto& [LCaption, LValue] : CRows)
  {
    if (!LCaption)
      LGrid->addWidget(Bevel(this), LRow++, 0, 1, 2);
    else
    {
      LGrid->addWidget(LCaption, LRow, 0);
      LGrid->addWidget(LValue, LRow++, 1);
    }
  }
  LGrid->setColumnStretch(1, 1);
  LLayout->addStretch();
  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  LButtons->addWidget(ButtonOK);
  LLayout->addLayout(LButtons);
  Translate();
  setFixedSize(440, 380);
}

void TInformationDialog::Fill(const QString& AFilename, int32_t ALineCount, int32_t AWordCount, int32_t ACharacterCount,
                              int64_t ALength, TImageList* AImages)
{
  using namespace InformationDialogUnit;
  // A null AImages falls back to the system image list.
  TImageList& LImages = AImages ? *AImages : SystemImageList();
  const int32_t LIconIndex = GetIconIndex(AFilename, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
  const QIcon LIcon = LImages.Icon(LIconIndex);
  Image->setPixmap(LIcon.pixmap(32, 32));
  if (!LIcon.isNull())
    setWindowIcon(LIcon);
  // An unnamed document is listed by its caption, which has no folder.
  const bool LHasPath = AFilename.contains(u'/');
  const QFileInfo LInfo(AFilename);
  MemoFilename->setText(LHasPath ? LInfo.fileName() : AFilename);
  MemoLocation->setText(LHasPath ? LInfo.absolutePath() : QString());
  // Shows the start of a long name or folder rather than its end.
  MemoFilename->setCursorPosition(0);
  MemoLocation->setCursorPosition(0);
  LabelLineCountValue->setText(QString::number(ALineCount));
  LabelWordCountValue->setText(QString::number(AWordCount));
  LabelCharacterCountValue->setText(QString::number(ACharacterCount));
  LabelLengthValue->setText(QString::number(ALength));
  // Cleared before reading, so a file that cannot be read leaves these five blank while the counts
  // above are still shown.
  for (QLabel* LLabel :
       {LabelSizeValue, LabelSizeOnDiskValue, LabelCreatedValue, LabelModifiedValue, LabelAccessedValue})
    LLabel->clear();
  // Only a name that contains a folder is looked up on disk.
  const TFileFacts LFacts = LHasPath ? ReadFacts(AFilename) : TFileFacts();
  if (!LFacts.Found)
    return;
  LabelSizeValue->setText(InformationSizeText(LFacts.Size));
  LabelSizeOnDiskValue->setText(InformationSizeText(SizeOnDisk(LFacts.Size, LFacts.BlockSize)));
  LabelCreatedValue->setText(InformationDateTimeText(LFacts.Created));
  LabelModifiedValue->setText(InformationDateTimeText(LFacts.Modified));
  LabelAccessedValue->setText(InformationDateTimeText(LFacts.Accessed));
}

void TInformationDialog::ClassShowModal(QWidget* AOwner, const QString& AFilename, int32_t ALineCount,
                                        int32_t AWordCount, int32_t ACharacterCount, int64_t ALength,
                                        TImageList* AImages)
{
  // Created on the stack, so the dialog lives only for this call, and the modal result is not
  // used.
  TInformationDialog LDialog(AOwner);
  LDialog.Fill(AFilename, ALineCount, AWordCount, ACharacterCount, ALength, AImages);
  RunModal(&LDialog);
}

#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QDateTime>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class TImageList;

// A size as "1.5 KB (1536 bytes)": the value truncated to two decimals in the
// largest unit it reaches, then the exact count.
QString InformationSizeText(uint64_t ASize);
// A size rounded up to whole blocks of ABlockSize (the size itself without one).
uint64_t SizeOnDisk(uint64_t ASize, uint64_t ABlockSize);
// Long date, a comma and a blank, long time, in local time; empty when invalid.
QString InformationDateTimeText(const QDateTime& ADateTime);

// "Information": name, folder, counts, sizes and times of one file.
class TInformationDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TInformationDialog(QWidget* AOwner = nullptr);

  QLabel* Image;
  QLineEdit* MemoFilename;
  QLineEdit* MemoLocation;
  QLabel* LabelSizeValue;
  QLabel* LabelSizeOnDiskValue;
  QLabel* LabelCreatedValue;
  QLabel* LabelModifiedValue;
  QLabel* LabelAccessedValue;
  QLabel* LabelLineCountValue;
  QLabel* LabelWordCountValue;
  QLabel* LabelCharacterCountValue;
  QLabel* LabelLengthValue;
  QPushButton* ButtonOK;

  // Fills the values; a file that is not there leaves sizes and times empty.
  void Fill(const QString& AFilename, int32_t ALineCount, int32_t AWordCount, int32_t ACharacterCount, int64_t ALength,
            TImageList* AImages);

  // Shows the information of one file modally and frees the dialog. Without
  // images the system's file icons.
  static void ClassShowModal(QWidget* AOwner, const QString& AFilename, int32_t ALineCount, int32_t AWordCount,
                             int32_t ACharacterCount, int64_t ALength, TImageList* AImages = nullptr);
};

/*
 * Fills the document picker from the owner's list of texts and numbers. Each row stores the file
 * name, folder, icon index and number in data roles. The rows are sorted and searched by file name
 * only, with the folder drawn after the name in a faded colour. ChooseRow reports the stored
 * number through OnSelectFile, so the row order does not matter to the owner. Rows are as tall as
 * the larger of the icon and the font.
 */
#include "Scrivora.Dialog.Popup.Files.h"

#include "ImageList.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Images.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <algorithm>

namespace
{

constexpr int CFilenameRole = Qt::UserRole + 1;
constexpr int CFilePathRole = Qt::UserRole + 2;
constexpr int CImageIndexRole = Qt::UserRole + 3;
constexpr int CPageIndexRole = Qt::UserRole + 4;
constexpr int CTextMargin = 4;

TImageList& FileIcons()
{
  TDataModuleImages* LImages = DataModuleImages();
  // Uses the images module's system list if it exists, and otherwise SystemImageList().
  return LImages && LImages->SysImageList ? *LImages->SysImageList : SystemImageList();
}

// The folder part gets the font colour mixed with the background's.
QColor MixedColor(const QColor& AFont, const QColor& ABack)
{
  // The weights are 100 and 155 out of 256. Black text on a white background gives (0·100 +
  // 255·155) >> 8 = 154, a mid grey.
  const auto LMix = [](int F, int B) { return (F * 100 + B * 155) >> 8; };
  return QColor(LMix(AFont.red(), ABack.red()), LMix(AFont.green(), ABack.green()), LMix(AFont.blue(), ABack.blue()));
}

} // namespace

TPopupFilesDialog::TPopupFilesDialog(QWidget* AOwner)
    : TPopupPickerDialog(AOwner, QStringLiteral("PopupFilesDialog"), true)
{
}

int32_t TPopupFilesDialog::IconSize() const
{
  return FileIcons().Height();
}

int32_t TPopupFilesDialog::RowHeight() const
{
  return std::max(IconSize(), int32_t(QFontMetrics(font()).height())) + 4;
}

void TPopupFilesDialog::FillList()
{
  SetSkinnedTreeColors(VirtualDrawTree);
  TFileEntries LFiles;
  QString LSelected;
  if (OnGetFiles)
    OnGetFiles(this, LFiles);
  if (OnGetSelectedFile)
    OnGetSelectedFile(this, LSelected);
  Model()->clear();
  const QFontMetrics LMetrics(font());
  int32_t LWidest = 0;
  for (const auto& [LText, LPageIndex] : LFiles)
  {
    auto* LItem = new QStandardItem(LText);
    // For "C:/docs/a.txt" the name is "a.txt" and the folder is "C:/docs/". Text with no '/' gives
    // lastIndexOf -1, so the name is the whole text and the folder is empty.
    const qsizetype LSlash = LText.lastIndexOf(u'/');
    LItem->setData(LText.mid(LSlash + 1), CFilenameRole);
    LItem->setData(LText.left(LSlash + 1), CFilePathRole);
    // A negative icon index falls back to 0.
    LItem->setData(std::max(0, GetIconIndex(LText, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES)), CImageIndexRole);
    LItem->setData(LPageIndex, CPageIndexRole);
    LItem->setSizeHint(QSize(0, RowHeight()));
    Model()->appendRow(LItem);
    LWidest = std::max(LWidest, int32_t(LMetrics.horizontalAdvance(LText)));
  }
  // Sorted before selecting, so the selection lands on the row's final position. SelectMatching
  // compares the full text, not the file name.
  SortRows();
  SelectMatching(LSelected);
  SizeToRows(LWidest, 80, 2, 9);
}

void TPopupFilesDialog::ChooseRow(const QStandardItem& AItem)
{
  if (OnSelectFile)
    OnSelectFile(this, AItem.data(CPageIndexRole).toInt());
}

QString TPopupFilesDialog::SearchText(const QStandardItem& AItem) const
{
  return AItem.data(CFilenameRole).toString();
}

void TPopupFilesDialog::DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                                 bool /*ASelected*/) const
{
  const int32_t LIcon = IconSize();
  const QRect LIconRect(AOption.rect.left() + 2, AOption.rect.top() + (AOption.rect.height() - LIcon) / 2, LIcon,
                        LIcon);
  FileIcons().Icon(AItem.data(CImageIndexRole).toInt()).paint(&APainter, LIconRect);
  const QString LName = AItem.data(CFilenameRole).toString();
  if (LName.isEmpty())
    return;
  // The text starts CTextMargin pixels after the icon and stops CTextMargin plus one pixel before
  // the right edge.
  QRect LRect = AOption.rect.adjusted(LIconRect.right() + 1 + CTextMargin, 0, -CTextMargin - 1, -1);
  APainter.setFont(font());
  const int LFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  APainter.drawText(LRect, LFlags, LName);
  const QString LPath = AItem.data(CFilePathRole).toString();
  if (LPath.isEmpty())
    return;
  // The folder starts right where the drawn name ends.
  LRect.setLeft(LRect.left() + QFontMetrics(font()).horizontalAdvance(LName));
  APainter.setPen(MixedColor(APainter.pen().color(), VirtualDrawTree->palette().color(QPalette::Base)));
  APainter.drawText(LRect, LFlags, QStringLiteral(" (") + LPath + u')');
}

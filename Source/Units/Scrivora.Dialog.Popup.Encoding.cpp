/*
 * Fills the encoding picker from the encoding list in its own order. Each row keeps its list index
 * in a data role, and ChooseRow reports that index through OnSelectEncoding. The row whose name
 * the owner reports as current is selected. DrawNode adds a separator line above one fixed entry
 * and then draws as the base does.
 */
#include "Scrivora.Dialog.Popup.Encoding.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Encoding.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <algorithm>

namespace
{
// Holds the row's index in the encoding list. The list is never sorted here, so it also equals the
// row number.
constexpr int CEncodingIdRole = Qt::UserRole + 1;
} // namespace

TPopupEncodingDialog::TPopupEncodingDialog(QWidget* AOwner)
    : TPopupPickerDialog(AOwner, QStringLiteral("PopupEncodingDialog"), false)
{
}

void TPopupEncodingDialog::FillList()
{
  QString LSelected;
  if (OnGetSelectedEncoding)
    OnGetSelectedEncoding(this, LSelected);
  Model()->clear();
  const QFontMetrics LMetrics(font());
  const TEncodingList& LEncodings = Encodings();
  int32_t LWidest = 0;
  for (int32_t LIndex = 0; LIndex < LEncodings.Count(); ++LIndex)
  {
    auto* LItem = new QStandardItem(LEncodings.Name(LIndex));
    LItem->setData(LIndex, CEncodingIdRole);
    LItem->setSizeHint(QSize(0, RowHeight()));
    // Disabled rows are greyed by the delegate and ignored by clicks and by Choose.
    LItem->setEnabled(LEncodings.Available(LIndex));
    Model()->appendRow(LItem);
    LWidest = std::max(LWidest, int32_t(LMetrics.horizontalAdvance(LItem->text())));
  }
  SelectMatching(LSelected);
  SetSkinnedTreeColors(VirtualDrawTree);
  // A cap of 9/10 keeps the popup below the owner's height.
  SizeToRows(LWidest, 80, 2, 9);
}

void TPopupEncodingDialog::ChooseRow(const QStandardItem& AItem)
{
  if (OnSelectEncoding)
    OnSelectEncoding(this, AItem.data(CEncodingIdRole).toInt());
}

void TPopupEncodingDialog::DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                                    bool ASelected) const
{
  // The line between the Unicode entries and the code pages.
  if (!ASelected && AItem.text() == Encodings().Name(7))
  {
    // The pen is restored so the text drawn next keeps the skin's colour.
    const QPen LPen = APainter.pen();
    APainter.setPen(palette().color(QPalette::Dark));
    APainter.drawLine(AOption.rect.topLeft(), AOption.rect.topRight());
    APainter.setPen(LPen);
  }
  TPopupPickerDialog::DrawNode(APainter, AOption, AItem, ASelected);
}

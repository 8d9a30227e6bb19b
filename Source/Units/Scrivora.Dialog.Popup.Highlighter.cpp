/*
 * Fills the drop-down with the highlighter names from the options and asks the owner which one is
 * current so that it can be marked. The chosen row's text goes back through OnSelectHighlighter.
 */
#include "Scrivora.Dialog.Popup.Highlighter.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Options.Container.h"

#include <QListView>
#include <QStandardItemModel>
#include <algorithm>

TPopupHighlighterDialog::TPopupHighlighterDialog(QWidget* AOwner)
    : TPopupPickerDialog(AOwner, QStringLiteral("PopupHighlighterDialog"), true)
{
}

void TPopupHighlighterDialog::FillList()
{
  QString LSelected;
  if (OnGetSelectedHighlighter)
    OnGetSelectedHighlighter(this, LSelected);
  Model()->clear();
  const QFontMetrics LMetrics(font());
  // Tracks the widest name in pixels so that the list can be sized to fit the longest entry.
  int32_t LWidest = 0;
  for (const QString& LName : OptionsContainer().HighlighterStrings)
  {
    auto* LItem = new QStandardItem(LName);
    LItem->setSizeHint(QSize(0, RowHeight()));
    Model()->appendRow(LItem);
    LWidest = std::max(LWidest, int32_t(LMetrics.horizontalAdvance(LName)));
  }
  SortRows();
  SelectMatching(LSelected);
  SetSkinnedTreeColors(VirtualDrawTree);
  SizeToRows(LWidest, 80, 2, 9);
}

void TPopupHighlighterDialog::ChooseRow(const QStandardItem& AItem)
{
  // An owner without the callback gets nothing; the row's text is passed as it is shown.
  if (OnSelectHighlighter)
    OnSelectHighlighter(this, AItem.text());
}

/*
 * Fills the highlighter colour picker with the options container's HighlighterColorStrings, in
 * that order. It selects the name the owner reports as current and passes the chosen name back
 * through OnSelectHighlighterColor.
 */
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Options.Container.h"

#include <QListView>
#include <QStandardItemModel>
#include <algorithm>

TPopupHighlighterColorDialog::TPopupHighlighterColorDialog(QWidget* AOwner)
    : TPopupPickerDialog(AOwner, QStringLiteral("PopupHighlighterColorDialog"), false)
{
}

void TPopupHighlighterColorDialog::FillList()
{
  QString LSelected;
  if (OnGetSelectedThemeColor)
    OnGetSelectedThemeColor(this, LSelected);
  Model()->clear();
  const QFontMetrics LMetrics(font());
  int32_t LWidest = 0;
  for (const QString& LName : OptionsContainer().HighlighterColorStrings)
  {
    auto* LItem = new QStandardItem(LName);
    LItem->setSizeHint(QSize(0, RowHeight()));
    Model()->appendRow(LItem);
    LWidest = std::max(LWidest, int32_t(LMetrics.horizontalAdvance(LName)));
  }
  // Runs after the rows exist, since it compares against the row texts just added; an empty
  // LSelected selects nothing unless a name is empty.
  SelectMatching(LSelected);
  SetSkinnedTreeColors(VirtualDrawTree);
  // 27/10: the same cap as the chat's pickers.
  SizeToRows(LWidest, 80, 2, 27);
}

void TPopupHighlighterColorDialog::ChooseRow(const QStandardItem& AItem)
{
  if (OnSelectHighlighterColor)
    OnSelectHighlighterColor(this, AItem.text());
}

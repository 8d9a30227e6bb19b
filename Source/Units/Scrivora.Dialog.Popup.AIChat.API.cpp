/*
 * Builds the chat window's drop-down lists and the provider picker. FillChatPicker turns a list of
 * strings into rows of equal height, selects the row equal to the current value and sizes the
 * popup from the widest text. The provider picker builds its list from which of three stored keys
 * are non-empty, and asks its owner for the current provider. ChooseRow returns the chosen row's
 * text through OnSelectAIChatAPI.
 */
#include "Scrivora.Dialog.Popup.AIChat.API.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Options.Container.h"

#include <QListView>
#include <QStandardItemModel>
#include <algorithm>

void TPopupAIChatPickerDialog::FillChatPicker(const QStringList& AEntries, const QString& ACurrent)
{
  QStandardItemModel& AModel = *Model();
  const int32_t ARowHeight = RowHeight();
  // Clearing drops the rows of the previous showing, since the base refills the list on every
  // show.
  AModel.clear();
  const QFontMetrics LMetrics(font());
  int32_t LWidest = 0;
  for (const QString& LEntry : AEntries)
  {
    auto* LItem = new QStandardItem(LEntry);
    LItem->setSizeHint(QSize(0, ARowHeight));
    AModel.appendRow(LItem);
    LWidest = std::max(LWidest, int32_t(LMetrics.horizontalAdvance(LEntry)));
  }
  SelectMatching(ACurrent);
  SetSkinnedTreeColors(VirtualDrawTree);
  // The width is the widest text plus 80. The height is capped at 27/10 of the owner's height, so
  // an owner 600 pixels high caps it at 1620.
  SizeToRows(LWidest, 80, 2, 27);
}

TPopupAIChatAPIDialog::TPopupAIChatAPIDialog(QWidget* AOwner)
    : TPopupAIChatPickerDialog(AOwner, QStringLiteral("PopupAIChatAPIDialog"), false)
{
}

void TPopupAIChatAPIDialog::FillList()
{
  QString LSelected;
  // Without a handler, LSelected stays empty. None of the three names equals it, so no row is
  // selected.
  if (OnGetSelectedAIChatAPI)
    OnGetSelectedAIChatAPI(this, LSelected);
  // Only providers the user has a key for.
  const TOptionsContainer& LOptions = OptionsContainer();
  QStringList LEntries;
  if (!LOptions.AIChatAPIKeyDeepSeek().isEmpty())
    LEntries.append(QStringLiteral("DeepSeek"));
  if (!LOptions.AIChatAPIKeyOpenAI().isEmpty())
    LEntries.append(QStringLiteral("OpenAI"));
  if (!LOptions.AIChatAPIKeyAIML().isEmpty())
    LEntries.append(QStringLiteral("AI/ML"));
  // With no key stored the list is empty, and the popup is sized for zero rows.
  FillChatPicker(LEntries, LSelected);
}

void TPopupAIChatAPIDialog::ChooseRow(const QStandardItem& AItem)
{
  if (OnSelectAIChatAPI)
    OnSelectAIChatAPI(this, AItem.text());
}

/*
 * Applies option settings to button bars, tab close buttons and combo lists. Each of the two
 * public bar functions fills one TBarOptions from its own group of options and hands every bar to
 * ApplyBarOptions. ApplyBarOptions sets a plain font and the disabled-image kind and strips "&"
 * and "." from each caption, all inside one BeginUpdate/EndUpdate pair. A null bar, page control,
 * value list or combo is skipped.
 */
#include "Scrivora.Utils.Controls.h"

#include "ButtonBar.Control.h"
#include "MyControl.PageControl.h"
#include "MyControl.ValueListEditor.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"

#include <QApplication>
#include <QComboBox>

namespace
{

// What ApplyBarOptions needs, filled either from the menu bar options or from the roll-out menu
// options.
struct TBarOptions
{
  bool UseSystemFont;
  QString FontName;
  bool UseSystemSize;
  int32_t FontSize;
  bool Grayed;
  bool Blended;
  // Menu bars only.
  bool SetReflection;
  bool Reflected;
  int32_t Blend;
};

void ApplyBarOptions(TButtonBar* ABar, const TBarOptions& AOptions)
{
  if (!ABar)
    return;
  const TSkinManager& LSkin = DefaultSkinManager();
  // The update pair spans the whole loop, so the items change in one go.
  ABar->Items().BeginUpdate();
  // The parent's font, or the named one; always plain.
  QFont LFont = ABar->parentWidget() ? ABar->parentWidget()->font() : QApplication::font();
  if (!AOptions.UseSystemFont)
    LFont.setFamily(AOptions.FontName);
  LFont.setBold(false);
  LFont.setItalic(false);
  LFont.setUnderline(false);
  LFont.setStrikeOut(false);
  // The system size means 8 points; under a custom PPI scale the size is scaled first. A size of 0
  // or less keeps the parent's size.
  int32_t LSize = AOptions.UseSystemSize ? 8 : AOptions.FontSize;
  if (LSkin.ScaleMode() == TacScaleMode::smCustomPPI)
    LSize = LSkin.ScaleInt(LSize);
  if (LSize > 0)
    LFont.setPointSize(LSize);
  ABar->setFont(LFont);
  TacDisabledGlyphKind LKind;
  LKind.Set(TacDisabledGlyphKindFlag::dgGrayed, AOptions.Grayed);
  LKind.Set(TacDisabledGlyphKindFlag::dgBlended, AOptions.Blended);
  for (int32_t LIndex = 0; LIndex < ABar->Items().Count(); ++LIndex)
  {
    TButtonBarCollectionItem* LItem = ABar->Items().Items(LIndex);
    // "&" and "." are removed wherever they stand, so "&Save..." shows as "Save".
    LItem->SetCaption(QString(LItem->Caption()).remove(u'&').remove(u'.'));
    LItem->SetDisabledGlyphKind(LKind.Raw());
    // When SetReflection is false, each item keeps its reflection and blend.
    if (AOptions.SetReflection)
    {
      LItem->SetReflected(AOptions.Reflected);
      LItem->SetBlend(AOptions.Blend);
    }
  }
  ABar->Items().EndUpdate();
}

} // namespace

void ApplyMenuBarOptions(const QList<TButtonBar*>& ABars)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // In TBarOptions order; the true turns on reflection and blend.
  const TBarOptions LBarOptions{LOptions.MenuBarButtonsUseSystemFont(),
                                LOptions.MenuBarFontName(),
                                LOptions.MenuBarButtonsUseSystemSize(),
                                LOptions.MenuBarFontSize(),
                                LOptions.MenuBarGrayed(),
                                LOptions.MenuBarBlended(),
                                true,
                                LOptions.MenuBarReflected(),
                                LOptions.MenuBarBlend()};
  for (TButtonBar* LBar : ABars)
    ApplyBarOptions(LBar, LBarOptions);
}

void ApplyRollOutMenuOptions(const QList<TButtonBar*>& ABars)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // Reflection off and a blend of 0, which ApplyBarOptions then ignores.
  const TBarOptions LBarOptions{LOptions.RollOutMenuButtonsUseSystemFont(),
                                LOptions.RollOutMenuFontName(),
                                LOptions.RollOutMenuButtonsUseSystemSize(),
                                LOptions.RollOutMenuFontSize(),
                                LOptions.RollOutMenuGrayed(),
                                LOptions.RollOutMenuBlended(),
                                false,
                                false,
                                0};
  for (TButtonBar* LBar : ABars)
    ApplyBarOptions(LBar, LBarOptions);
}

void SetPageControlCloseButton(TMyPageControl* APageControl, int32_t AMode)
{
  if (!APageControl)
    return;
  // Modes 1 to 4 become close-button modes 0 to 3; any other mode, negative or above 4, hides the
  // buttons and keeps the old mode.
  APageControl->SetShowCloseBtns(AMode >= 1 && AMode <= 4);
  if (AMode >= 1 && AMode <= 4)
    APageControl->SetCloseBtnsMode(TCloseButtonsMode(AMode - 1));
  // With one page, the active page is cleared.
  if (APageControl->PageCount() == 1)
    APageControl->SetActivePage(nullptr);
}

void FillComboBoxFromValueList(const TValueListEditor* AValueListEditor, QComboBox* ACombo)
{
  if (!AValueListEditor || !ACombo)
    return;
  // Saved first, because clear() empties the text.
  const QString LText = ACombo->currentText();
  ACombo->clear();
  const int LCount = int(AValueListEditor->Strings().size());
  for (int LIndex = 0; LIndex < LCount; ++LIndex)
  {
    // Looked up by the row number as key, "0" up to count-1. MatchFixedString ignores case, so
    // "abc" after "ABC" is skipped.
    const QString LValue = AValueListEditor->Values(QString::number(LIndex));
    if (ACombo->findText(LValue, Qt::MatchFixedString) < 0)
      ACombo->addItem(LValue);
  }
  // An editable combo gets its old text back; otherwise the exact case-sensitive match is
  // selected, or index -1 with no selection when there is none.
  if (ACombo->isEditable())
    ACombo->setEditText(LText);
  else
    ACombo->setCurrentIndex(ACombo->findText(LText, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

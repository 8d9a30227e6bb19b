/*
 * Builds option rows for a font choice group. The group holds a Default radio button mapped to a
 * use-system option, a Custom radio button, and either a size spin edit or a font combo box that
 * is enabled only while Custom is checked. AppendFontAndSizeChoices adds one name group and one
 * size group. Only the Default radio is mapped to an option, so CheckCustomFontChoices checks
 * Custom when that option is not "True".
 */
#include "Scrivora.Frame.Options.FontPattern.h"

#include <QAbstractButton>

// With APrefix "Font" the rows are GroupBoxFont, RadioButtonFontDefault, RadioButtonFontCustom and
// FontComboBoxFont.
std::vector<TOptionRow> FontChoiceRows(const QString& APrefix, const QString& ACaption, const QString& AUseSystemOption,
                                       const QString& AValueOption, bool ASize, const QStringList& AEnabledWhen)
{
  using enum TOptionControl;
  const QString LGroup = QStringLiteral("GroupBox") + APrefix;
  const QString LCustom = QStringLiteral("RadioButton%1Custom").arg(APrefix);
  std::vector<TOptionRow> LRows = {
      {.Control = ocGroupBox, .Name = LGroup, .Caption = ACaption},
      {.Control = ocRadioButton,
       .Name = QStringLiteral("RadioButton%1Default").arg(APrefix),
       .Caption = QStringLiteral("Default"),
       .Option = AUseSystemOption,
       .Mapping = TOptionMapping::mkCheckBox,
       .Group = LGroup},
      {.Control = ocRadioButton, .Name = LCustom, .Caption = QStringLiteral("Custom"), .Group = LGroup},
  };
  if (ASize)
    LRows.push_back({.Control = ocSpinEdit,
                     .Name = QStringLiteral("SpinEdit") + APrefix,
                     .Option = AValueOption,
                     .Mapping = TOptionMapping::mkSpinValue,
                     .Min = 1,
                     .Group = LGroup,
                     .EnabledWhen = {LCustom}});
  else
    LRows.push_back({.Control = ocFontComboBox,
                     .Name = QStringLiteral("FontComboBox") + APrefix,
                     .Option = AValueOption,
                     .Group = LGroup,
                     .EnabledWhen = {LCustom}});
  for (TOptionRow& LRow : LRows)
    LRow.EnabledWhen = AEnabledWhen + LRow.EnabledWhen;
  return LRows;
}

// Only radio rows with mkCheckBox mapping whose names end in "Default" are handled. Dropping those
// 7 characters and adding "Custom" turns RadioButtonFontDefault into RadioButtonFontCustom. Any
// option text other than exactly "True" checks Custom.
void CheckCustomFontChoices(const TMyOptionsBaseFrame& APage)
{
  for (const TOptionRow& LRow : APage.Declaration().Rows)
  {
    if (LRow.Control != TOptionControl::ocRadioButton || LRow.Mapping != TOptionMapping::mkCheckBox ||
        !LRow.Name.endsWith(u"Default"))
      continue;
    auto* LCustom =
        qobject_cast<QAbstractButton*>(APage.Control(LRow.Name.left(LRow.Name.size() - 7) + QStringLiteral("Custom")));
    if (LCustom && ReadOptionText(APage.Declaration().Store, LRow.Option) != u"True")
      LCustom->setChecked(true);
  }
}

// With prefix "X" the options are XUseSystemFont, XFontName, XUseSystemFontSize and XFontSize, and
// the name group comes before the size group.
void AppendFontAndSizeChoices(std::vector<TOptionRow>& ARows, const QString& AOptionPrefix,
                              const QStringList& AEnabledWhen)
{
  for (const std::vector<TOptionRow>& LRows :
       {FontChoiceRows(QStringLiteral("Font"), QStringLiteral(" Font "),
                       AOptionPrefix + QStringLiteral("UseSystemFont"), AOptionPrefix + QStringLiteral("FontName"),
                       false, AEnabledWhen),
        FontChoiceRows(QStringLiteral("FontSize"), QStringLiteral(" Font size "),
                       AOptionPrefix + QStringLiteral("UseSystemFontSize"), AOptionPrefix + QStringLiteral("FontSize"),
                       true, AEnabledWhen)})
    ARows.insert(ARows.end(), LRows.begin(), LRows.end());
}

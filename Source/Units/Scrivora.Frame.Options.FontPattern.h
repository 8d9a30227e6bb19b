#pragma once

#include "Scrivora.Frame.Options.Base.h"

// The "Default"/"Custom" choice of a font or of a font size that several
// pages share: a group box APrefix with the two radio buttons (“Default”
// checked stands for AUseSystemOption True) and the font box or size spin
// edit bound to AValueOption, enabled while "Custom" is checked. Names:
// GroupBox<APrefix>, RadioButton<APrefix>Default and ...Custom, and
// FontComboBox<APrefix> or SpinEdit<APrefix>. AEnabledWhen: what each of
// these controls needs besides.
std::vector<TOptionRow> FontChoiceRows(const QString& APrefix, const QString& ACaption, const QString& AUseSystemOption,
                                       const QString& AValueOption, bool ASize, const QStringList& AEnabledWhen = {});
// Both choices, of the font and of its size, appended to ARows for options
// named <APrefix>UseSystemFont, <APrefix>FontName, <APrefix>UseSystemFontSize
// and <APrefix>FontSize.
void AppendFontAndSizeChoices(std::vector<TOptionRow>& ARows, const QString& AOptionPrefix,
                              const QStringList& AEnabledWhen = {});
// Checks "Custom" where "Default" stands for False; call after the base's
// GetData (a checked radio button cannot be unchecked on its own).
void CheckCustomFontChoices(const TMyOptionsBaseFrame& APage);

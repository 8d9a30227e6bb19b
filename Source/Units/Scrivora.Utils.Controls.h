#pragma once

#include <QList>
#include <cstdint>

class QComboBox;
class TButtonBar;
class TMyPageControl;
class TValueListEditor;

// Fonts and disabled images of the menu bars from the options.
void ApplyMenuBarOptions(const QList<TButtonBar*>& ABars);
// The same for the roll-out menu bars, which have no reflection or blend.
void ApplyRollOutMenuOptions(const QList<TButtonBar*>& ABars);
// 0: no close buttons; 1 to 4: shown always, on the active tab, on the
// inactive tabs, or on the tab under the mouse. A control with a single page
// has no active page afterwards.
void SetPageControlCloseButton(TMyPageControl* APageControl, int32_t AMode);
// The combo's list rebuilt from the values of the keys "0", "1", ... (one
// key per row), each once (case ignored); its text stays.
void FillComboBoxFromValueList(const TValueListEditor* AValueListEditor, QComboBox* ACombo);

/*
 * Declares the Tidy diagnostics page, with three check boxes and an accessibility level combo,
 * plus a small subclass whose Init replaces the combo's declared level texts with translated ones.
 */
#include "Scrivora.Frame.Options.Tidy.Diagnostics.h"

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QComboBox>

namespace
{

// The level items hold English placeholder text. Their count sets how many entries Init relabels,
// and each item's position is its level number, with None at index 0.
TOptionPageDeclaration OptionsTidyDiagnosticsFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxShowMetaChange", .Caption = "Show meta change", .Option = "TidyShowMetaChange"},
              {.Name = "CheckBoxForceOutput", .Caption = "Force output", .Option = "TidyForceOutput"},
              {.Name = "CheckBoxWarnProprietaryAttributes",
               .Caption = "Warn proprietary attributes",
               .Option = "TidyWarnProprietaryAttributes"},
              {.Control = ocComboBox,
               .Name = "ComboBoxAccessibilityCheck",
               .Caption = "Accessibility check",
               .Option = "TidyAccessibilityCheck",
               .Items = {"None", "PriorityLevel 1", "PriorityLevel 2", "PriorityLevel 3"}},
          }};
}

class TOptionsTidyDiagnosticsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsTidyDiagnosticsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyDiagnosticsFrame"),
                            OptionsTidyDiagnosticsFrameDeclaration())
  {
  }

protected:
  // The levels are one translated word and a number; the index is the level.
  void Init() override
  {
    // The name must match the declaration row, and the static_cast relies on that row being
    // declared as ocComboBox.
    auto* LCombo = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxAccessibilityCheck")));
    // One translated word is fetched once and reused for every level.
    const QString LLevel = LanguageDataModule().GetConstant(QStringLiteral("PriorityLevel"));
    // The loop starts at 1 so None keeps its declared text. With four items, indexes 1 to 3 become
    // the translated word followed by 1, 2 and 3.
    for (int LIndex = 1; LIndex < LCombo->count(); ++LIndex)
      LCombo->setItemText(LIndex, QStringLiteral("%1 %2").arg(LLevel).arg(LIndex));
  }
};

} // namespace

// Returns a new subclass frame for AOwner so the Init override applies.
TMyOptionsBaseFrame* OptionsTidyDiagnosticsFrame(QWidget* AOwner)
{
  return new TOptionsTidyDiagnosticsFrame(AOwner);
}

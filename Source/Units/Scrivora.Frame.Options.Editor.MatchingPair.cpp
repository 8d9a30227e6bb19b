/*
 * Defines the matching-pair options page, where two radio buttons show a single Boolean option.
 * The declaration maps only the Highlight button. The subclass's GetData then reads the stored
 * value again and checks whichever of the two buttons matches it. The same declaration is
 * registered under the page name and used by the factory.
 */
#include "Scrivora.Frame.Options.Editor.MatchingPair.h"

#include "MyControl.RadioGroup.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QAbstractButton>

namespace
{

TOptionPageDeclaration OptionsEditorMatchingPairFrameDeclaration()
{
  using enum TOptionControl;
  // Shared EnabledWhen list; every entry after CheckBoxActive depends on that checkbox alone.
  const QStringList LActive{"CheckBoxActive"};
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "MatchingPairActive"},
              {.Name = "CheckBoxAutoComplete",
               .Caption = "Auto complete",
               .Option = "MatchingPairAutoComplete",
               .EnabledWhen = LActive},
              {.Control = ocGroupBox, .Name = "GroupBoxDisplay", .Caption = " Display ", .EnabledWhen = LActive},
              // One Boolean: Highlight shows it, Underline its negation.
              {.Control = ocRadioButton,
               .Name = "RadioButtonHighlight",
               .Caption = "Highlight",
               .Option = "MatchingPairHighlight",
               .Mapping = TOptionMapping::mkCheckBox,
               .Group = "GroupBoxDisplay",
               .EnabledWhen = LActive},
              {.Control = ocRadioButton,
               .Name = "RadioButtonUnderline",
               .Caption = "Underline",
               .Group = "GroupBoxDisplay",
               .EnabledWhen = LActive},
              {.Control = ocGroupBox, .Name = "GroupBoxHighlight", .Caption = " Highlight ", .EnabledWhen = LActive},
              {.Name = "CheckBoxHighlightAfterToken",
               .Caption = "After token",
               .Option = "MatchingPairHighlightAfterToken",
               .Group = "GroupBoxHighlight",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxHighlightUnmatched",
               .Caption = "Unmatched",
               .Option = "MatchingPairHighlightUnmatched",
               .Group = "GroupBoxHighlight",
               .EnabledWhen = LActive},
          }};
}

class TOptionsEditorMatchingPairFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorMatchingPairFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorMatchingPairFrame"),
                            OptionsEditorMatchingPairFrameDeclaration())
  {
  }

protected:
  // Runs the base load first, then sets the radio pair itself.
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // A checked auto-exclusive button cannot be unchecked by itself.
    auto* LHighlight = static_cast<QAbstractButton*>(Control(QStringLiteral("RadioButtonHighlight")));
    auto* LUnderline = static_cast<QAbstractButton*>(Control(QStringLiteral("RadioButtonUnderline")));
    // Only the exact text "True" selects Highlight; any other text, including an empty one,
    // selects Underline.
    const bool LValue = ReadOptionText(TOptionStore::osOptions, QStringLiteral("MatchingPairHighlight")) == u"True";
    // SetRadioButtonChecked receives both buttons and the one to check; for example, a stored
    // "False" passes LUnderline.
    SetRadioButtonChecked({LHighlight, LUnderline}, LValue ? LHighlight : LUnderline);
  }
};

// Registered during dynamic initialisation under the name the frame constructor also passes.
const bool GOptionsEditorMatchingPairFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorMatchingPairFrame"), &OptionsEditorMatchingPairFrameDeclaration);

} // namespace

// Returns the subclass so that the radio handling in GetData runs.
TMyOptionsBaseFrame* OptionsEditorMatchingPairFrame(QWidget* AOwner)
{
  return new TOptionsEditorMatchingPairFrame(AOwner);
}

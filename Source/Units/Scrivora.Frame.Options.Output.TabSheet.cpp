/*
 * Builds the output tab sheet options page: a close button combo, tab behaviour check boxes, tab
 * size spin edits and the shared font and font size choices for the Output options. Init swaps the
 * combo's first two item texts for the platform's No and Yes texts, and GetData checks the
 * "Custom" font buttons after the base fills the controls. The declaration is registered under the
 * page name at startup.
 */
#include "Scrivora.Frame.Options.Output.TabSheet.h"

#include "Scrivora.Frame.Options.FontPattern.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace
{

TOptionPageDeclaration OptionsOutputTabsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Control = ocComboBox,
           .Name = "ComboBoxShowCloseButton",
           .Caption = "Show close button",
           .Option = "OutputShowCloseButton",
           .Items = {"No", "Yes", "Active", "Inactive", "Hovered"}},
          {.Name = "CheckBoxCloseTabByDblClick",
           .Caption = "Close tab by double-click",
           .Option = "OutputCloseTabByDblClick"},
          {.Name = "CheckBoxCloseTabByMiddleClick",
           .Caption = "Close tab by middle-clicks",
           .Option = "OutputCloseTabByMiddleClick"},
          {.Name = "CheckBoxShowIcon", .Caption = "Show icon", .Option = "OutputShowImage"},
          {.Name = "CheckBoxSaveTabs", .Caption = "Save tabs", .Option = "OutputSaveTabs"},
          {.Name = "CheckBoxBoldActiveTab", .Caption = "Bold active tab", .Option = "OutputBoldActiveTab"},
          {.Name = "CheckBoxEnlargeActiveTab", .Caption = "Enlarge active tab", .Option = "OutputEnlargeActiveTab"},
          {.Name = "CheckBoxMultiline", .Caption = "Multiline", .Option = "OutputMultiLine"},
          {.Name = "CheckBoxShowFindInFilesButton",
           .Caption = "Show find in files button",
           .Option = "OutputShowFindInFilesButton"},
          {.Name = "CheckBoxRightClickSelect", .Caption = "Right click select", .Option = "OutputRightClickSelect"},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabHeight",
           .Caption = "Tab height",
           .Option = "OutputTabHeight",
           .Mapping = mkSpinValue,
           .Min = 1},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabMargin",
           .Caption = "Tab margin",
           .Option = "OutputTabMargin",
           .Mapping = mkSpinValue},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabSpacing",
           .Caption = "Tab spacing",
           .Option = "OutputTabSpacing",
           .Mapping = mkSpinValue},
      }};
  // Appends the font choice for OutputUseSystemFont and OutputFontName and the size choice for
  // OutputUseSystemFontSize and OutputFontSize after the tab rows.
  AppendFontAndSizeChoices(LDeclaration.Rows, QStringLiteral("Output"));
  return LDeclaration;
}

class TOptionsOutputTabsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsOutputTabsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsOutputTabsFrame"), OptionsOutputTabsFrameDeclaration())
  {
  }

protected:
  // "No" and "Yes" are the platform's own button texts, without their "&".
  void Init() override
  {
    auto* LCombo = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxShowCloseButton")));
    // A button box on the stack, never shown, only there to read the standard button texts; it is
    // destroyed when Init returns.
    QDialogButtonBox LButtons(QDialogButtonBox::No | QDialogButtonBox::Yes);
    // Item 0 is "No" and item 1 is "Yes" in the declaration, so these indexes must follow the
    // Items order; removing "&" turns a mnemonic text such as "&No" into "No".
    LCombo->setItemText(0, LButtons.button(QDialogButtonBox::No)->text().remove(u'&'));
    // The other three items keep their declared texts.
    LCombo->setItemText(1, LButtons.button(QDialogButtonBox::Yes)->text().remove(u'&'));
  }
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

const bool GOptionsOutputTabsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsOutputTabsFrame"), &OptionsOutputTabsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsOutputTabsFrame(QWidget* AOwner)
{
  return new TOptionsOutputTabsFrame(AOwner);
}

/*
 * Builds the options page for page controls: one combo per area (directory, files, menu bar,
 * output) that stands for two boolean options, and a group of active-tab highlight colors mapped
 * by the declaration. The combos carry no Option key. GetData and PutData therefore translate
 * between each combo's index and its pair of options, which are read and written as the text
 * "True" or "False" through ReadOptionText and WriteOptionText. CPageControls drives both the
 * declaration and this translation, so a new area needs only a new row there.
 */
#include "Scrivora.Frame.Options.Skin.PageControls.h"

#include "Scrivora.Frame.Options.Base.h"

#include <QComboBox>

namespace OptionsSkinPageControlsFrameUnit
{
namespace
{

// Each box stands for two options: index 1 highlights the active tab, 2
// makes the page control simple, 0 neither.
struct TPageControlRow
{
  // Object name of the combo box the declaration creates for this row.
  const char* Name;
  const char* Caption;
  // Option name set to true when index 1 is chosen.
  const char* Highlight;
  // Option name set to true when index 2 is chosen.
  const char* Simple;
};

constexpr TPageControlRow CPageControls[] = {
    {"ComboBoxDirectory", "Directory", "HighlightActiveTabDirectory", "SimplePageControlDirectory"},
    {"ComboBoxFiles", "Files", "HighlightActiveTabFiles", "SimplePageControlFiles"},
    {"ComboBoxMenuBar", "Menu bar", "HighlightActiveTabMenuBar", "SimplePageControlMenuBar"},
    {"ComboBoxOutput", "Output", "HighlightActiveTabOutput", "SimplePageControlOutput"}};

TOptionPageDeclaration OptionsSkinPageControlsFrameDeclaration()
{
  using enum TOptionControl;
  TOptionPageDeclaration LDeclaration{TOptionStore::osOptions, {}};
  // The item order must stay Default, Highlight, Simple, because GetData and PutData use indexes
  // 0, 1 and 2 for them.
  for (const TPageControlRow& LRow : CPageControls)
    LDeclaration.Rows.push_back({.Control = ocComboBox,
                                 .Name = QString::fromLatin1(LRow.Name),
                                 .Caption = QString::fromLatin1(LRow.Caption),
                                 .Items = {"Default", "Highlight", "Simple"}});
  LDeclaration.Rows.push_back(
      {.Control = ocGroupBox, .Name = "GroupBoxHighlightColors", .Caption = "Highlight colors"});
  LDeclaration.Rows.push_back({.Name = "CheckBoxUseSkinColors",
                               .Caption = " Use skin colors",
                               .Option = "HighlightActiveTabUseSkinColors",
                               .Group = "GroupBoxHighlightColors"});
  // Both colors can be edited only while Use skin colors is unchecked.
  LDeclaration.Rows.push_back({.Control = ocColorComboBox,
                               .Name = "ColorComboBoxBackground",
                               .Caption = "Background",
                               .Option = "HighlightActiveTabBackgroundColor",
                               .Group = "GroupBoxHighlightColors",
                               .EnabledWhen = {"!CheckBoxUseSkinColors"}});
  LDeclaration.Rows.push_back({.Control = ocColorComboBox,
                               .Name = "ColorComboBoxForeground",
                               .Caption = "Foreground",
                               .Option = "HighlightActiveTabForegroundColor",
                               .Group = "GroupBoxHighlightColors",
                               .EnabledWhen = {"!CheckBoxUseSkinColors"}});
  return LDeclaration;
}

bool BooleanOption(const char* AName)
{
  // Case-insensitive: "true" and "TRUE" count as true; any other text, including an empty string,
  // counts as false.
  return ReadOptionText(TOptionStore::osOptions, QString::fromLatin1(AName)).compare(u"True", Qt::CaseInsensitive) == 0;
}

void SetBooleanOption(const char* AName, bool AValue)
{
  WriteOptionText(TOptionStore::osOptions, QString::fromLatin1(AName),
                  AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

class TOptionsSkinPageControlsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinPageControlsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinPageControlsFrame"),
                            OptionsSkinPageControlsFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // Highlight wins when both options are true. For example, Highlight "True" with Simple "True"
    // selects index 1, and the next PutData writes Simple back as "False".
    for (const TPageControlRow& LRow : CPageControls)
      Combo(LRow.Name)->setCurrentIndex(BooleanOption(LRow.Highlight) ? 1 : BooleanOption(LRow.Simple) ? 2 : 0);
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    for (const TPageControlRow& LRow : CPageControls)
    {
      // Index -1 (no selection) writes both options as "False", the same as Default.
      const int LIndex = Combo(LRow.Name)->currentIndex();
      SetBooleanOption(LRow.Highlight, LIndex == 1);
      SetBooleanOption(LRow.Simple, LIndex == 2);
    }
  }

private:
  // Unchecked cast: the name must be one of the CPageControls combo names.
  QComboBox* Combo(const char* AName) const { return static_cast<QComboBox*>(Control(QString::fromLatin1(AName))); }
};

const bool GOptionsSkinPageControlsFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsSkinPageControlsFrame"), &OptionsSkinPageControlsFrameDeclaration);

} // namespace
} // namespace OptionsSkinPageControlsFrameUnit

TMyOptionsBaseFrame* OptionsSkinPageControlsFrame(QWidget* AOwner)
{
  return new OptionsSkinPageControlsFrameUnit::TOptionsSkinPageControlsFrame(AOwner);
}

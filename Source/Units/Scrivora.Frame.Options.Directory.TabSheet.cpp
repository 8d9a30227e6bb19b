/*
 * Builds the options page for the directory tab bar from a declaration: tab look and behaviour
 * switches, three spin edits, the rows added by AppendFontAndSizeChoices with the prefix "Dir",
 * and a group box for the new-directory button. The same declaration function feeds both the page
 * constructor and the registry, so the options search reads the captions the page shows. Init then
 * gives the first two close-button items the platform's button texts and puts icons on the picture
 * items. GetData runs the base binding first and then CheckCustomFontChoices over the page.
 */
#include "Scrivora.Frame.Options.Directory.TabSheet.h"

#include "ImageList.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.FontPattern.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace
{

// Rows keep layout order, so the declaration is assembled in three steps: the fixed rows, then the
// font rows at the end, then the button group after them.
TOptionPageDeclaration OptionsDirectoryTabsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The close-button combo names no Mapping, so mkAuto makes it mkComboIndex: the option stores
  // the item index, 0 for "No" up to 4 for "Hovered". The spin edits name mkSpinValue, and
  // TabHeight's Min of 1 keeps a height of zero out.
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Control = ocComboBox,
           .Name = "ComboBoxShowCloseButton",
           .Caption = "Show close button",
           .Option = "DirShowCloseButton",
           .Items = {"No", "Yes", "Active", "Inactive", "Hovered"}},
          {.Name = "CheckBoxBoldActiveTab", .Caption = "Bold active tab", .Option = "DirBoldActiveTab"},
          {.Name = "CheckBoxCloseTabByDblClick",
           .Caption = "Close tab by double-click",
           .Option = "DirCloseTabByDblClick"},
          {.Name = "CheckBoxCloseTabByMiddleClick",
           .Caption = "Close tab by middle-clicks",
           .Option = "DirCloseTabByMiddleClick"},
          {.Name = "CheckBoxEnlargeActiveTab", .Caption = "Enlarge active tab", .Option = "DirEnlargeActiveTab"},
          {.Name = "CheckBoxMultiline", .Caption = "Multiline", .Option = "DirMultiLine"},
          {.Name = "CheckBoxRightClickSelect", .Caption = "Right click select", .Option = "DirRightClickSelect"},
          {.Name = "CheckBoxSaveTabs", .Caption = "Save tabs", .Option = "DirSaveTabs"},
          {.Name = "CheckBoxShowIcon", .Caption = "Show icon", .Option = "DirShowImage"},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabHeight",
           .Caption = "Tab height",
           .Option = "DirTabHeight",
           .Mapping = mkSpinValue,
           .Min = 1},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabMargin",
           .Caption = "Tab margin",
           .Option = "DirTabMargin",
           .Mapping = mkSpinValue},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabSpacing",
           .Caption = "Tab spacing",
           .Option = "DirTabSpacing",
           .Mapping = mkSpinValue},
      }};
  // Appends rows from the font pattern unit to the end of Rows, given the prefix "Dir".
  AppendFontAndSizeChoices(LDeclaration.Rows, QStringLiteral("Dir"));
  const std::vector<TOptionRow> LButtonRows{
      {.Control = ocGroupBox, .Name = "GroupBoxNewDirectoryButton", .Caption = "New directory button"},
      {.Name = "CheckBoxNewDirectoryButtonVisible",
       .Caption = " Visible",
       .Option = "DirShowOpenDirectoryButton",
       .Group = "GroupBoxNewDirectoryButton"},
      // Items 1 to 3 are pictures; Init sets them.
      {.Control = ocComboBox,
       .Name = "ComboBoxNewDirectoryButtonImage",
       .Caption = "Image",
       .Option = "DirOpenDirectoryButtonImage",
       .Items = {"Default", "", "", ""},
       .Group = "GroupBoxNewDirectoryButton"},
  };
  // The group box row comes before its two members, which name it in Group, so it exists as a row
  // of its own when they are placed.
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LButtonRows.begin(), LButtonRows.end());
  return LDeclaration;
}

// Walks up the parent chain starting at AObject itself and returns the first TOptionsForm found;
// null when there is none or AObject is null.
const TOptionsForm* OwningOptionsForm(const QObject* AObject)
{
  for (; AObject; AObject = AObject->parent())
    if (const auto* LForm = qobject_cast<const TOptionsForm*>(AObject))
      return LForm;
  return nullptr;
}

class TOptionsDirectoryTabsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDirectoryTabsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsDirectoryTabsFrame"), OptionsDirectoryTabsFrameDeclaration())
  {
  }

protected:
  // "No" and "Yes" are the platform's own button texts, without their "&";
  // the image items show the images 0, 1 and 3 of the program's list.
  void Init() override
  {
    // Control returns a QWidget; the declaration makes both of these names combo boxes, which is
    // what the static casts rely on.
    auto* LCombo = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxShowCloseButton")));
    // A button box on the stack, used only to read the texts of its standard No and Yes buttons;
    // it is destroyed when Init returns.
    QDialogButtonBox LButtons(QDialogButtonBox::No | QDialogButtonBox::Yes);
    LCombo->setItemText(0, LButtons.button(QDialogButtonBox::No)->text().remove(u'&'));
    LCombo->setItemText(1, LButtons.button(QDialogButtonBox::Yes)->text().remove(u'&'));
    auto* LImages = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxNewDirectoryButtonImage")));
    const TOptionsForm* LForm = OwningOptionsForm(this);
    // Without an owning options form or its ImageList16 the picture items keep their empty texts
    // and get no icon.
    if (TImageList* LList = LForm ? LForm->ImageList16() : nullptr)
    {
      const int32_t LImageIndexes[] = {0, 1, 3};
      // Item LItem takes image LImageIndexes[LItem - 1]: item 1 gets image 0, item 2 image 1, item
      // 3 image 3; item 0, "Default", stays text only.
      for (int32_t LItem = 1; LItem <= 3; ++LItem)
        LImages->setItemIcon(LItem, LList->Icon(LImageIndexes[LItem - 1]));
    }
  }
  void GetData() override
  {
    // Base first, so the controls hold the stored values before CheckCustomFontChoices looks at
    // them.
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

// Runs at static initialization and registers the getter under the same component name the
// constructor passes.
const bool GOptionsDirectoryTabsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsDirectoryTabsFrame"), &OptionsDirectoryTabsFrameDeclaration);

} // namespace

// The only way to make this page from outside, since its class sits in an anonymous namespace; the
// caller gets the base type.
TMyOptionsBaseFrame* OptionsDirectoryTabsFrame(QWidget* AOwner)
{
  return new TOptionsDirectoryTabsFrame(AOwner);
}

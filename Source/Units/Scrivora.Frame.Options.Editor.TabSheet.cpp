/*
 * Builds the document-tab options page from a row list that mixes check rows, a close-button combo
 * and three spins. AppendFontAndSizeChoices then adds rows for the Doc prefix, and a new-file
 * button group comes last. TOptionsEditorTabsFrame passes that list to the base frame. Its Init
 * relabels two close-button entries and puts icons on the image entries, and its GetData calls
 * CheckCustomFontChoices after the base GetData. The declaration is registered under the same key
 * the frame uses.
 */
#include "Scrivora.Frame.Options.Editor.TabSheet.h"

#include "ImageList.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Frame.Options.FontPattern.h"
#include <QComboBox>

namespace
{

// Rows are added in three steps, so the rows from AppendFontAndSizeChoices always sit between the
// spins and the new-file group.
TOptionPageDeclaration OptionsEditorTabsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The tab height spin has Min 1 while margin and spacing allow 0; all three map through
  // mkSpinValue.
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxBoldActiveTab", .Caption = "Bold active tab", .Option = "DocBoldActiveTab"},
          {.Name = "CheckBoxCloseTabByDblClick",
           .Caption = "Close tab by double-click",
           .Option = "DocCloseTabByDblClick"},
          {.Name = "CheckBoxCloseTabByMiddleClick",
           .Caption = "Close tab by middle-clicks",
           .Option = "DocCloseTabByMiddleClick"},
          {.Name = "CheckBoxDimReadOnlyWhenNotActive",
           .Caption = "Dim read only when not active",
           .Option = "DocDimReadOnlyWhenNotActive"},
          {.Name = "CheckBoxEnlargeActiveTab", .Caption = "Enlarge active tab", .Option = "DocEnlargeActiveTab"},
          {.Name = "CheckBoxHideCloseButtonWhenCanCloseIsNotChecked",
           .Caption = "Hide close button when can close is not checked",
           .Option = "DocHideCloseButtonWhenCanCloseIsNotChecked"},
          {.Name = "CheckBoxMultiline", .Caption = "Multiline", .Option = "DocMultiLine"},
          {.Name = "CheckBoxRightClickSelect", .Caption = "Right click select", .Option = "DocRightClickSelect"},
          {.Name = "CheckBoxSaveTabs", .Caption = "Save tabs", .Option = "DocSaveTabs"},
          {.Name = "CheckBoxShowFileExtension", .Caption = "Show file extension", .Option = "DocShowFileExtension"},
          {.Name = "CheckBoxShowFileNameAsHint",
           .Caption = "Show file name as hint",
           .Option = "DocShowFileNameAsHint"},
          {.Name = "CheckBoxShowIcon", .Caption = "Show icon", .Option = "DocShowImage"},
          {.Control = ocComboBox,
           .Name = "ComboBoxShowCloseButton",
           .Caption = "Show close button",
           .Option = "DocShowCloseButton",
           .Items = {"No", "Yes", "Active", "Inactive", "Hovered"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabHeight",
           .Caption = "Tab height",
           .Option = "DocTabHeight",
           .Mapping = mkSpinValue,
           .Min = 1},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabMargin",
           .Caption = "Tab margin",
           .Option = "DocTabMargin",
           .Mapping = mkSpinValue,
           .Min = 0},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabSpacing",
           .Caption = "Tab spacing",
           .Option = "DocTabSpacing",
           .Mapping = mkSpinValue,
           .Min = 0},
      }};
  AppendFontAndSizeChoices(LDeclaration.Rows, QStringLiteral("Doc"));
  // The image combo gets four Items, the first labelled and three blank, so Init can show the
  // three pictures by icon alone.
  const std::vector<TOptionRow> LTail = {
      {.Control = ocGroupBox, .Name = "GroupBoxNewFileButton", .Caption = "New file button"},
      {.Name = "CheckBoxNewFileButtonVisible",
       .Caption = " Visible",
       .Option = "DocShowNewFileButton",
       .Group = "GroupBoxNewFileButton"},
      {.Control = ocComboBox,
       .Name = "ComboBoxNewFileButtonImage",
       .Caption = "Image",
       .Option = "DocNewFileButtonImage",
       .Items = {"Default", "", "", ""},
       .Group = "GroupBoxNewFileButton"},
  };
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LTail.begin(), LTail.end());
  return LDeclaration;
}

// "No" and "Yes" are the message boxes' own button texts; the new-file
// button's pictures are the first three of the program's small images.
class TOptionsEditorTabsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorTabsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorTabsFrame"), OptionsEditorTabsFrameDeclaration())
  {
  }

protected:
  void Init() override
  {
    TMyOptionsBaseFrame::Init();
    // The count check guards both setItemText calls; with fewer than two items nothing changes,
    // including the visible-item cap of 12.
    if (auto* LBox = qobject_cast<QComboBox*>(Control(QStringLiteral("ComboBoxShowCloseButton")));
        LBox && LBox->count() >= 2)
    {
      // remove(u'&') strips the accelerator marker, so a text such as "&Yes" shows as "Yes".
      LBox->setItemText(0, DialogText(TDialogText::dtNo).remove(u'&'));
      LBox->setItemText(1, DialogText(TDialogText::dtYes).remove(u'&'));
      LBox->setMaxVisibleItems(12);
    }
    TDataModuleImages* LImages = DataModuleImages();
    // Skipped when the combo, the image module or ImageList16 is missing. Entry i takes icon i-1
    // for i from 1 to 3 while below count: with four items, entries 1, 2 and 3 get icons 0, 1 and
    // 2, and Default keeps none.
    if (auto* LBox = qobject_cast<QComboBox*>(Control(QStringLiteral("ComboBoxNewFileButtonImage")));
        LBox && LImages && LImages->ImageList16)
      for (int i = 1; i < LBox->count() && i <= 3; ++i)
        LBox->setItemIcon(i, LImages->ImageList16->Icon(i - 1));
  }
  void GetData() override
  {
    // CheckCustomFontChoices is called only after the base GetData has returned.
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

// Initialising this constant registers the declaration during static initialization.
const bool GOptionsEditorTabsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorTabsFrame"), &OptionsEditorTabsFrameDeclaration);

} // namespace

// Returns the subclass so its Init and GetData overrides take effect.
TMyOptionsBaseFrame* OptionsEditorTabsFrame(QWidget* AOwner)
{
  auto* LPage = new TOptionsEditorTabsFrame(AOwner);
  return LPage;
}

/*
 * Describes the bookmark list options page as pure data, with no frame subclass: a visibility
 * switch, alignment and width, display switches, and a three-way sort order, all kept in the
 * options store. The factory hands the declaration straight to the base frame. The same
 * declaration function is registered under the page name at static initialization.
 */
#include "Scrivora.Frame.Options.Editor.BookmarkList.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Only the update-for-all box depends on another control, the update-width-when-resized box; the
// width spin edit carries Fallback 300 and Min 1.
TOptionPageDeclaration OptionsEditorBookmarkListFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The three sort buttons share BookmarkListSortBy, with value 0 for color, 1 for line number and
  // 2 for text.
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "BookmarkListVisible"},
          {.Control = ocComboBox,
           .Name = "ComboBoxAlign",
           .Caption = "Align",
           .Option = "BookmarkListAlign",
           .Items = {"Left", "Right"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditWidth",
           .Caption = "Width",
           .Option = "BookmarkListWidth",
           .Fallback = 300,
           .Min = 1},
          {.Name = "CheckBoxShowFilters", .Caption = " Show filters", .Option = "BookmarkListShowFilters"},
          {.Name = "CheckBoxShowLineNumbers", .Caption = " Show line numbers", .Option = "BookmarkListShowLineNumbers"},
          {.Name = "CheckBoxTrimText", .Caption = " Trim text", .Option = "BookmarkListTrimText"},
          {.Name = "CheckBoxUpdateWidthWhenResized",
           .Caption = " Update width when resized",
           .Option = "BookmarkListUpdateWidthWhenResized"},
          {.Name = "CheckBoxUpdateForAllBookmarkLists",
           .Caption = " Update for all bookmark lists",
           .Option = "BookmarkListUpdateForAllBookmarkLists",
           .EnabledWhen = {"CheckBoxUpdateWidthWhenResized"}},
          {.Control = ocGroupBox, .Name = "GroupBoxSortBy", .Caption = " Sort by "},
          {.Control = ocRadioButton,
           .Name = "RadioButtonSortByColor",
           .Caption = " Color",
           .Option = "BookmarkListSortBy",
           .Value = 0,
           .Group = "GroupBoxSortBy"},
          {.Control = ocRadioButton,
           .Name = "RadioButtonSortByLineNumber",
           .Caption = " Line number",
           .Option = "BookmarkListSortBy",
           .Value = 1,
           .Group = "GroupBoxSortBy"},
          {.Control = ocRadioButton,
           .Name = "RadioButtonSortByText",
           .Caption = " Text",
           .Option = "BookmarkListSortBy",
           .Value = 2,
           .Group = "GroupBoxSortBy"},
      }};
}

// Registers under the same page name that the factory passes to the base frame.
const bool GOptionsEditorBookmarkListFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorBookmarkListFrame"), &OptionsEditorBookmarkListFrameDeclaration);

} // namespace

// No subclass is needed, so a plain base frame is built from the declaration.
TMyOptionsBaseFrame* OptionsEditorBookmarkListFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorBookmarkListFrame"),
                                 OptionsEditorBookmarkListFrameDeclaration());
}

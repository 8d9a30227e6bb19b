/*
 * Declares the left-margin bookmarks options page as data. It registers the declaration under the
 * page name and exposes a factory that builds a plain base frame from it.
 */
#include "Scrivora.Frame.Options.Editor.LeftMargin.Bookmarks.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorLeftMarginBookmarksFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Every entry after CheckBoxVisible lists it in EnabledWhen. The panel width spin edit has
  // Fallback 20 and Min 1, and the line color uses a color combo box.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "LeftMarginShowBookmarks"},
              {.Name = "CheckBoxShowPanel",
               .Caption = " Show panel",
               .Option = "LeftMarginShowBookmarkPanel",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditPanelWidth",
               .Caption = "Panel width",
               .Option = "LeftMarginBookmarkPanelWidth",
               .Fallback = 20,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxLineColor",
               .Caption = "Line color",
               .Option = "LeftMarginBookmarkLineColor",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowBookmarkColorsPopup",
               .Caption = " Show bookmark colors popup",
               .Option = "LeftMarginShowBookmarkColorsPopup",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxSaveBookmarks",
               .Caption = " Save bookmarks",
               .Option = "LeftMarginSaveBookmarks",
               .EnabledWhen = {"CheckBoxVisible"}},
          }};
}

// Runs during dynamic initialisation and registers the builder under the name the factory also
// uses.
const bool GOptionsEditorLeftMarginBookmarksFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorLeftMarginBookmarksFrame"), &OptionsEditorLeftMarginBookmarksFrameDeclaration);

} // namespace

// Each call returns a new frame built from a fresh declaration.
TMyOptionsBaseFrame* OptionsEditorLeftMarginBookmarksFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorLeftMarginBookmarksFrame"),
                                 OptionsEditorLeftMarginBookmarksFrameDeclaration());
}

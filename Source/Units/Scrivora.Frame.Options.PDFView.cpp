/*
 * Builds the PDF view options page from one declaration: an Enabled check box, form field editing
 * and zoom, then three groups for the control bar, the search bar and the thumbnails. Every other
 * control depends on Enabled through EnabledWhen; inside each group the Visible box depends only
 * on Enabled, while the group's other controls also need that Visible box. The base frame creates,
 * fills and enables the controls from these rows, so no subclass is needed.
 */
#include "Scrivora.Frame.Options.PDFView.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsPDFViewFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Shared dependency lists: LEnabled for rows that need only the viewer enabled, LSearch and
  // LThumbnails for rows that also need their bar shown; the control bar's alignment spells out
  // its own list.
  const QStringList LEnabled = {"CheckBoxEnabled"};
  const QStringList LSearch = {"CheckBoxEnabled", "CheckBoxSearchBarVisible"};
  const QStringList LThumbnails = {"CheckBoxEnabled", "CheckBoxThumbnailsVisible"};
  // With Enabled checked and the search bar's Visible unchecked, that Visible box stays usable but
  // the search bar's Align and its four search options are disabled; unchecking Enabled disables
  // all three groups. The thumbnails width cannot drop below 1.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxEnabled", .Caption = " Enabled", .Option = "PDFViewControlEnabled"},
              {.Name = "CheckBoxAllowFormFieldEdit",
               .Caption = " Allow form field edit",
               .Option = "PDFViewAllowFormFieldEdit",
               .EnabledWhen = LEnabled},
              // The three fit modes are words of the language file, the zoom steps are not.
              {.Control = ocComboBox,
               .Name = "ComboBoxZoom",
               .Caption = "Zoom",
               .Option = "PDFViewZoom",
               .Items = {"ActualSize", "FitHeight", "FitWidth", "50 %", "75 %", "100 %", "125 %", "150 %", "200 %",
                         "300 %", "400 %"},
               .EnabledWhen = LEnabled},
              {.Control = ocGroupBox, .Name = "GroupBoxControlBar", .Caption = "Control bar", .EnabledWhen = LEnabled},
              {.Name = "CheckBoxControlBarVisible",
               .Caption = " Visible",
               .Option = "PDFViewControlPanelVisible",
               .Group = "GroupBoxControlBar",
               .EnabledWhen = LEnabled},
              {.Control = ocComboBox,
               .Name = "ComboBoxControlBarAlign",
               .Caption = "Align",
               .Option = "PDFViewControlPanelAlign",
               .Items = {"Bottom", "Top"},
               .Group = "GroupBoxControlBar",
               .EnabledWhen = {"CheckBoxEnabled", "CheckBoxControlBarVisible"}},
              {.Control = ocGroupBox, .Name = "GroupBoxSearchBar", .Caption = "Search bar", .EnabledWhen = LEnabled},
              {.Name = "CheckBoxSearchBarVisible",
               .Caption = " Visible",
               .Option = "PDFViewSearchBarVisible",
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LEnabled},
              {.Control = ocComboBox,
               .Name = "ComboBoxSearchBarAlign",
               .Caption = "Align",
               .Option = "PDFViewSearchBarAlign",
               .Items = {"Bottom", "Top"},
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LSearch},
              {.Name = "CheckBoxSearchBarHighlightAll",
               .Caption = " Highlight all",
               .Option = "PDFViewSearchHighlightAll",
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LSearch},
              {.Name = "CheckBoxSearchBarMatchCase",
               .Caption = " Match case",
               .Option = "PDFViewSearchMatchCase",
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LSearch},
              {.Name = "CheckBoxSearchBarToggleSearchBar",
               .Caption = " Toggle search bar",
               .Option = "PDFViewSearchToggleSearchBar",
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LSearch},
              {.Name = "CheckBoxSearchBarWholeWords",
               .Caption = " Whole words",
               .Option = "PDFViewSearchWholeWords",
               .Group = "GroupBoxSearchBar",
               .EnabledWhen = LSearch},
              {.Control = ocGroupBox, .Name = "GroupBoxThumbnails", .Caption = "Thumbnails", .EnabledWhen = LEnabled},
              {.Name = "CheckBoxThumbnailsVisible",
               .Caption = " Visible",
               .Option = "PDFViewThumbnailsVisible",
               .Group = "GroupBoxThumbnails",
               .EnabledWhen = LEnabled},
              {.Control = ocComboBox,
               .Name = "ComboBoxThumbnailsAlign",
               .Caption = "Align",
               .Option = "PDFViewThumbnailsAlign",
               .Items = {"Left", "Right"},
               .Group = "GroupBoxThumbnails",
               .EnabledWhen = LThumbnails},
              {.Control = ocSpinEdit,
               .Name = "SpinEditThumbnailsWidth",
               .Caption = "Width",
               .Option = "PDFViewThumbnailsWidth",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxThumbnails",
               .EnabledWhen = LThumbnails},
          }};
}

} // namespace

TMyOptionsBaseFrame* OptionsPDFViewFrame(QWidget* AOwner)
{
  // The plain base frame is enough here, since the declaration alone drives this page.
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsPDFViewFrame"), OptionsPDFViewFrameDeclaration());
}

/*
 * Declares the Tidy cleanup options page as a table of eight check boxes and two Auto/No/Yes combo
 * boxes, each bound to a Tidy key in the options store, and shows it on the plain base frame.
 */
#include "Scrivora.Frame.Options.Tidy.Cleanup.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Each call builds the table anew. No row has EnabledWhen or Group, so every control here is
// independent of the others. The combo item lists are the same Auto/No/Yes triple used on the
// other Tidy pages.
TOptionPageDeclaration OptionsTidyCleanupFrameDeclaration()
{
  using enum TOptionControl;
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxDropEmptyParagraphs",
           .Caption = "Drop empty paragraphs",
           .Option = "TidyDropEmptyParagraphs"},
          {.Name = "CheckBoxDropEmptyElements", .Caption = "Drop empty elements", .Option = "TidyDropEmptyElements"},
          {.Name = "CheckBoxDropProprietaryAttributes",
           .Caption = "Drop proprietary attributes",
           .Option = "TidyDropProprietaryAttributes"},
          {.Name = "CheckBoxGoogleDocClean", .Caption = "Google doc clean", .Option = "TidyGoogleDocClean"},
          {.Name = "CheckBoxLogicalEmphasis", .Caption = "Logical emphasis", .Option = "TidyLogicalEmphasis"},
          {.Name = "CheckBoxMakeBare", .Caption = "Make bare", .Option = "TidyMakeBare"},
          {.Name = "CheckBoxMakeClean", .Caption = "Make clean", .Option = "TidyMakeClean"},
          {.Name = "CheckBoxStripOutWord2000Inserts",
           .Caption = "Strip out Word 2000 inserts",
           .Option = "TidyStripOutWord2000Inserts"},
          {.Control = ocComboBox,
           .Name = "ComboBoxMergeDivs",
           .Caption = "Merge divs",
           .Option = "TidyMergeDivs",
           .Items = {"Auto", "No", "Yes"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxMergeSpans",
           .Caption = "Merge spans",
           .Option = "TidyMergeSpans",
           .Items = {"Auto", "No", "Yes"}},
      }};
}

} // namespace

// The base frame is used directly because this page overrides nothing. Each call returns a new
// heap object built with AOwner.
TMyOptionsBaseFrame* OptionsTidyCleanupFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyCleanupFrame"),
                                 OptionsTidyCleanupFrameDeclaration());
}

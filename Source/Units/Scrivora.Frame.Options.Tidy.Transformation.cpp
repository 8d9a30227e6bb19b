/*
 * Declares the Tidy transformation page as seven independent check boxes bound to options store
 * keys and shows it on the plain base frame.
 */
#include "Scrivora.Frame.Options.Tidy.Transformation.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Built anew on each call. No row sets .Control, so every row takes the default control kind.
TOptionPageDeclaration OptionsTidyTransformationFrameDeclaration()
{
  using enum TOptionControl;
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxDecorateInferredUL", .Caption = "Decorate inferred UL", .Option = "TidyDecorateInferredUL"},
          {.Name = "CheckBoxEscapeCDATA", .Caption = "Escape CDATA", .Option = "TidyEscapeCDATA"},
          {.Name = "CheckBoxHideComments", .Caption = "Hide comments", .Option = "TidyHideComments"},
          {.Name = "CheckBoxJoinClasses", .Caption = "Join classes", .Option = "TidyJoinClasses"},
          {.Name = "CheckBoxJoinStyles", .Caption = "Join styles", .Option = "TidyJoinStyles"},
          {.Name = "CheckBoxMergeEmphasis", .Caption = "Merge emphasis", .Option = "TidyMergeEmphasis"},
          {.Name = "CheckBoxReplaceColor", .Caption = "Replace color", .Option = "TidyReplaceColor"},
      }};
}

} // namespace

// Returns a new base frame for AOwner, named OptionsTidyTransformationFrame.
TMyOptionsBaseFrame* OptionsTidyTransformationFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyTransformationFrame"),
                                 OptionsTidyTransformationFrameDeclaration());
}

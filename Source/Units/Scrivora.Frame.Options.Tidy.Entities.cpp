/*
 * Declares the Tidy entities page as seven independent check boxes bound to options store keys and
 * shows it on the plain base frame.
 */
#include "Scrivora.Frame.Options.Tidy.Entities.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Every row binds one Tidy key, with no groups, enabling rules or combo items. Adding an option
// here means adding one more row with its own Name and Option.
TOptionPageDeclaration OptionsTidyEntitiesFrameDeclaration()
{
  using enum TOptionControl;
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxAllowNumericCharacterReferences",
           .Caption = "Allow numeric character references",
           .Option = "TidyAllowNumericCharacterReferences"},
          {.Name = "CheckBoxASCIIChars", .Caption = "ASCII chars", .Option = "TidyASCIIChars"},
          {.Name = "CheckBoxUseNumericEntities", .Caption = "Use numeric entities", .Option = "TidyUseNumericEntities"},
          {.Name = "CheckBoxPreserveEntities", .Caption = "Preserve entities", .Option = "TidyPreserveEntities"},
          {.Name = "CheckBoxQuoteAmpersand", .Caption = "Quote ampersand", .Option = "TidyQuoteAmpersand"},
          {.Name = "CheckBoxQuoteMarks", .Caption = "Quote marks", .Option = "TidyQuoteMarks"},
          {.Name = "CheckBoxQuoteNonBreakingSpace",
           .Caption = "Quote non-breaking space",
           .Option = "TidyQuoteNonBreakingSpace"},
      }};
}

} // namespace

// Returns a new base frame for AOwner on each call.
TMyOptionsBaseFrame* OptionsTidyEntitiesFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyEntitiesFrame"),
                                 OptionsTidyEntitiesFrameDeclaration());
}

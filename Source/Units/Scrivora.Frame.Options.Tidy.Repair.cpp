/*
 * Declares the Tidy repair page, with thirteen check boxes, four combo boxes and two text edits
 * bound to options store keys. A subclass post-processes the two text options. Its PutData lets
 * the base PutData run first, then reads TidyCSSPrefix and TidyAltText back from the same store.
 * It passes each one through the ANSI encoding and writes the result over the stored text.
 */
#include "Scrivora.Frame.Options.Tidy.Repair.h"

#include "Scrivora.Frame.Options.Base.h"
#include "Velloc.Encoding.h"

namespace
{

// Repeated attributes is the only combo here with two items, KeepFirst and KeepLast. The two
// ocEdit rows carry the keys that PutData rewrites, so their .Option strings must match the list
// in PutData.
TOptionPageDeclaration OptionsTidyRepairFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAnchorAsName", .Caption = "Anchor as name", .Option = "TidyAnchorAsName"},
              {.Name = "CheckBoxCoerceEndTags", .Caption = "Coerce end tags", .Option = "TidyCoerceEndTags"},
              {.Name = "CheckBoxEncloseBlockText", .Caption = "Enclose block text", .Option = "TidyEncloseBlockText"},
              {.Name = "CheckBoxEncloseBodyText", .Caption = "Enclose body text", .Option = "TidyEncloseBodyText"},
              {.Name = "CheckBoxEscapeScripts", .Caption = "Escape scripts", .Option = "TidyEscapeScripts"},
              {.Name = "CheckBoxFixBackslash", .Caption = "Fix backslash", .Option = "TidyFixBackslash"},
              {.Name = "CheckBoxFixURI", .Caption = "Fix URI", .Option = "TidyFixURI"},
              {.Name = "CheckBoxLiteralAttributes", .Caption = "Literal attributes", .Option = "TidyLiteralAttributes"},
              {.Name = "CheckBoxLowerLiterals", .Caption = "Lower literals", .Option = "TidyLowerLiterals"},
              {.Name = "CheckBoxMoveStyleToHead", .Caption = "Move style to head", .Option = "TidyMoveStyleToHead"},
              {.Name = "CheckBoxSkipNested", .Caption = "Skip nested", .Option = "TidySkipNested"},
              {.Name = "CheckBoxStrictTagsAndAttributes",
               .Caption = "Strict tags and attributes",
               .Option = "TidyStrictTagsAndAttributes"},
              {.Name = "CheckBoxUpperCaseTags", .Caption = "Upper case tags", .Option = "TidyUpperCaseTags"},
              {.Control = ocComboBox,
               .Name = "ComboBoxUppercaseAttributes",
               .Caption = "Uppercase attributes",
               .Option = "TidyUppercaseAttributes",
               .Items = {"Auto", "No", "Yes"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxRepeatedAttributes",
               .Caption = "Repeated attributes",
               .Option = "TidyRepeatedAttributes",
               .Items = {"KeepFirst", "KeepLast"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxFixComments",
               .Caption = "Fix comments",
               .Option = "TidyFixComments",
               .Items = {"Auto", "No", "Yes"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxCustomTags",
               .Caption = "Custom tags",
               .Option = "TidyCustomTags",
               .Items = {"Auto", "No", "Yes"}},
              {.Control = ocEdit, .Name = "EditCSSPrefix", .Caption = "CSS prefix", .Option = "TidyCSSPrefix"},
              {.Control = ocEdit, .Name = "EditAltText", .Caption = "Alt text", .Option = "TidyAltText"},
          }};
}

class TOptionsTidyRepairFrame : public TMyOptionsBaseFrame
{
public:
  // Passes the page name and a freshly built declaration to the base.
  explicit TOptionsTidyRepairFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyRepairFrame"), OptionsTidyRepairFrameDeclaration())
  {
  }

protected:
  // The library takes these two as 8-bit text: what the ANSI code page cannot
  // hold is stored as its substitute, so the page shows what a run will use.
  void PutData() override
  {
    // Runs first so the reads below see what the base step wrote for these two keys.
    TMyOptionsBaseFrame::PutData();
    // A single encoding object is fetched once and used for both options.
    const TVellocEncoding* LAnsi = TVellocEncoding::ANSI();
    // Each text goes to bytes and back, so text the code page can hold comes back unchanged and
    // only characters outside it differ after the write. Reads and writes both use
    // Declaration().Store, which is osOptions for this page.
    for (const QString& LOption : {QStringLiteral("TidyCSSPrefix"), QStringLiteral("TidyAltText")})
      WriteOptionText(Declaration().Store, LOption,
                      LAnsi->GetString(LAnsi->GetBytes(ReadOptionText(Declaration().Store, LOption))));
  }
};

} // namespace

// Returns the subclass so the PutData conversion takes part.
TMyOptionsBaseFrame* OptionsTidyRepairFrame(QWidget* AOwner)
{
  return new TOptionsTidyRepairFrame(AOwner);
}

/*
 * Declares the selection options page, registers it, and builds it through a subclass whose
 * PutData stores the prefix-character text after the base has written its data. The edit row sits
 * under its check box with Indent 1 and follows that check box through EnabledWhen, just as Terms
 * match case follows Highlight similar terms.
 */
#include "Scrivora.Frame.Options.Editor.Selection.h"

#include "Scrivora.Frame.Options.Base.h"

#include <QLineEdit>

namespace
{

// Only TOptionControl is brought in, as no row here sets a Mapping.
TOptionPageDeclaration OptionsEditorSelectionFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "SelectionVisible"},
              {.Name = "CheckBoxALTSetsColumnMode", .Caption = "ALT sets column mode", .Option = "ALTSetsColumnMode"},
              {.Name = "CheckBoxAutoCopyToClipboard",
               .Caption = "Auto copy to clipboard",
               .Option = "SelectionAutoCopyToClipboard"},
              {.Name = "CheckBoxExpandPrefixCharacters",
               .Caption = "Expand prefix characters",
               .Option = "SelectionExpandPrefixCharacters"},
              {.Control = ocEdit,
               .Name = "EditExpandPrefixCharacters",
               .Option = "SelectionPrefixCharacters",
               .EnabledWhen = {"CheckBoxExpandPrefixCharacters"},
               .Indent = 1},
              {.Name = "CheckBoxExpandRealNumbers",
               .Caption = "Expand real numbers",
               .Option = "SelectionExpandRealNumbers"},
              {.Name = "CheckBoxHighlightSimilarTerms",
               .Caption = "Highlight similar terms",
               .Option = "HighlightSimilarTerms"},
              {.Name = "CheckBoxTermsMatchCase",
               .Caption = "Terms match case",
               .Option = "SelectionTermsCaseSensitive",
               .EnabledWhen = {"CheckBoxHighlightSimilarTerms"}},
              {.Name = "CheckBoxTripleClickRowSelect",
               .Caption = "Triple-click row select",
               .Option = "TripleClickRowSelect"},
          }};
}

class TOptionsEditorSelectionFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSelectionFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSelectionFrame"),
                            OptionsEditorSelectionFrameDeclaration())
  {
  }

protected:
  // The prefix characters are kept without the blanks around them.
  void PutData() override
  {
    // The base runs first, so this trimmed write is the last one for SelectionPrefixCharacters: an
    // edit holding "  #$  " ends up stored as "#$".
    TMyOptionsBaseFrame::PutData();
    // The static_cast assumes the EditExpandPrefixCharacters row stays an ocEdit, and the option
    // key must match that row's Option.
    WriteOptionText(TOptionStore::osOptions, QStringLiteral("SelectionPrefixCharacters"),
                    static_cast<QLineEdit*>(Control(QStringLiteral("EditExpandPrefixCharacters")))->text().trimmed());
  }
};

// Registered under the same key the subclass passes to its base.
const bool GOptionsEditorSelectionFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorSelectionFrame"), &OptionsEditorSelectionFrameDeclaration);

} // namespace

// Returns the subclass so the trimming PutData is used.
TMyOptionsBaseFrame* OptionsEditorSelectionFrame(QWidget* AOwner)
{
  return new TOptionsEditorSelectionFrame(AOwner);
}

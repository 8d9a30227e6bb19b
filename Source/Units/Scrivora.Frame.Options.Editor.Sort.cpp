/*
 * Declares, registers and builds the two-row sort options page as a plain base frame.
 */
#include "Scrivora.Frame.Options.Editor.Sort.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorSortFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Both rows set only Name, Caption and Option, and both captions begin with a space.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxCaseSensitive", .Caption = " Case sensitive", .Option = "SortCaseSensitive"},
              {.Name = "CheckBoxNaturalSortOrder", .Caption = " Natural sort order", .Option = "SortNaturalSortOrder"},
          }};
}

const bool GOptionsEditorSortFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorSortFrame"), &OptionsEditorSortFrameDeclaration);

} // namespace

// Uses the key registered above.
TMyOptionsBaseFrame* OptionsEditorSortFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSortFrame"), OptionsEditorSortFrameDeclaration());
}

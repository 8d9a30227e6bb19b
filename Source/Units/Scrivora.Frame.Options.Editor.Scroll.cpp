/*
 * Declares the scroll options page as nine check rows, registers it under its key and builds it as
 * a plain base frame.
 */
#include "Scrivora.Frame.Options.Editor.Scroll.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorScrollFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Each row sets only Name, Caption and Option, so all nine take TOptionRow's default control and
  // mapping, and none depends on another through EnabledWhen.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAutoDisableScrollButtons",
               .Caption = "Auto disable scroll buttons",
               .Option = "ScrollAutoDisableScrollButtons"},
              {.Name = "CheckBoxHalfPage", .Caption = "Half page", .Option = "ScrollHalfPage"},
              {.Name = "CheckBoxHintFollows", .Caption = "Hint follows", .Option = "ScrollHintFollows"},
              {.Name = "CheckBoxPastEndOfFile", .Caption = "Past end of file", .Option = "ScrollPastEndOfFile"},
              {.Name = "CheckBoxPastEndOfLineMarker",
               .Caption = "Past end of line marker",
               .Option = "ScrollPastEndOfLineMarker"},
              {.Name = "CheckBoxShowHint", .Caption = "Show hint", .Option = "ScrollShowHint"},
              {.Name = "CheckBoxShowHorizontalScrollBar",
               .Caption = "Show horizontal scroll bar",
               .Option = "ScrollShowHorizontalScrollBar"},
              {.Name = "CheckBoxShowShadow", .Caption = "Show shadow", .Option = "ScrollShowShadow"},
              {.Name = "CheckBoxShowVerticalScrollBar",
               .Caption = "Show vertical scroll bar",
               .Option = "ScrollShowVerticalScrollBar"},
          }};
}

// Registration happens during static initialization because this constant's initializer calls it.
const bool GOptionsEditorScrollFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorScrollFrame"), &OptionsEditorScrollFrameDeclaration);

} // namespace

// The key must match the one registered above; the caller gets a new frame built for AOwner.
TMyOptionsBaseFrame* OptionsEditorScrollFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorScrollFrame"),
                                 OptionsEditorScrollFrameDeclaration());
}

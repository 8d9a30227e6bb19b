/*
 * Builds the status bar options page from a declaration table, one row per control, each bound to
 * an option key in the options store, with every row after the first listing CheckBoxVisible in
 * EnabledWhen. The same declaration function feeds both the frame's constructor and a registry
 * entry made during static initialization under the name OptionsStatusBarFrame. Font and size rows
 * are appended after the declared rows by AppendFontAndSizeChoices. The frame's GetData runs the
 * base step and then CheckCustomFontChoices.
 */
#include "Scrivora.Frame.Options.StatusBar.h"

#include "Scrivora.Frame.Options.FontPattern.h"

namespace
{

// Each call builds the table anew and returns it by value. Rows without .Control take the enum's
// default control kind. .Name is the handle that other rows cite in EnabledWhen and Group, so
// renaming a control means updating every row that refers to it.
TOptionPageDeclaration OptionsStatusBarFrameDeclaration()
{
  using enum TOptionControl;
  // The caret position rows join GroupBoxCaretPosition by naming it in .Group. The last three of
  // them also list CheckBoxCaretPositionVisible, so they follow both that box and CheckBoxVisible.
  // The selection info row binds the key ShowSelectionInfo, which has no StatusBar prefix unlike
  // its neighbours. Keys are used exactly as written.
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "StatusBarVisible"},
          {.Name = "CheckBoxAutoSizePanels",
           .Caption = "Auto size panels",
           .Option = "StatusBarAutoSizePanels",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowUnderEditor",
           .Caption = "Show under editor",
           .Option = "StatusBarShowUnderEditor",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowModified",
           .Caption = "Show modified",
           .Option = "StatusBarShowModified",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowHints",
           .Caption = "Show hints",
           .Option = "StatusBarShowHints",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowKeyState",
           .Caption = "Show key state",
           .Option = "StatusBarShowKeyState",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowMacro",
           .Caption = "Show macro",
           .Option = "StatusBarShowMacro",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowSizeGrip",
           .Caption = "Show size grip",
           .Option = "StatusBarShowSizeGrip",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowEditorZoom",
           .Caption = "Show editor zoom",
           .Option = "StatusBarShowEditorZoom",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowSelectionInfo",
           .Caption = "Show selection info",
           .Option = "ShowSelectionInfo",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowCharacterCount",
           .Caption = "Show character count",
           .Option = "StatusBarShowCharacterCount",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowFileOpeningTime",
           .Caption = "Show file opening time",
           .Option = "StatusBarShowFileOpeningTime",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowFileLineBreak",
           .Caption = "Show file line break",
           .Option = "StatusBarShowFileLineBreak",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowLineCount",
           .Caption = "Show line count",
           .Option = "StatusBarShowLineCount",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowEncoding",
           .Caption = "Show encoding",
           .Option = "StatusBarShowEncoding",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Control = ocGroupBox,
           .Name = "GroupBoxCaretPosition",
           .Caption = " Caret position ",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxCaretPositionVisible",
           .Caption = " Visible",
           .Option = "StatusBarShowCaretPosition",
           .Group = "GroupBoxCaretPosition",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Control = ocEdit,
           .Name = "EditCaretPositionFormat",
           .Caption = "Format",
           .Option = "StatusBarCaretFormat",
           .Group = "GroupBoxCaretPosition",
           .EnabledWhen = {"CheckBoxVisible", "CheckBoxCaretPositionVisible"}},
          {.Name = "CheckBoxCaretPositionShowIcon",
           .Caption = " Show icon",
           .Option = "StatusBarShowCaretIcon",
           .Group = "GroupBoxCaretPosition",
           .EnabledWhen = {"CheckBoxVisible", "CheckBoxCaretPositionVisible"}},
          {.Name = "CheckBoxCaretPositionOpenGoToLineOnClick",
           .Caption = " Open go to line dialog on click",
           .Option = "StatusBarOpenGoToLineOnClick",
           .Group = "GroupBoxCaretPosition",
           .EnabledWhen = {"CheckBoxVisible", "CheckBoxCaretPositionVisible"}},
      }};
  // This call must come after the table is built because it appends to Rows. The font and size
  // rows therefore land after the caret group, with the StatusBar prefix and with CheckBoxVisible
  // passed as their enabling list, like the rest of the page.
  AppendFontAndSizeChoices(LDeclaration.Rows, QStringLiteral("StatusBar"), {QStringLiteral("CheckBoxVisible")});
  return LDeclaration;
}

class TOptionsStatusBarFrame : public TMyOptionsBaseFrame
{
public:
  // Uses the same page name as the registration below, with a freshly built declaration.
  explicit TOptionsStatusBarFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsStatusBarFrame"), OptionsStatusBarFrameDeclaration())
  {
  }

protected:
  // The base GetData runs first, so CheckCustomFontChoices sees the controls as the base step left
  // them, including the appended font rows.
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

// The bool exists only to make the registration call run during static initialization of this
// translation unit, and its value is never read here. Being in the anonymous namespace, it is not
// visible to other files.
const bool GOptionsStatusBarFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsStatusBarFrame"), &OptionsStatusBarFrameDeclaration);

} // namespace

// Each call returns a new heap frame built with AOwner, as a base-class pointer to the subclass,
// so the GetData override is the one used.
TMyOptionsBaseFrame* OptionsStatusBarFrame(QWidget* AOwner)
{
  return new TOptionsStatusBarFrame(AOwner);
}

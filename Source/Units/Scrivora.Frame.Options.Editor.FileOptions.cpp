/*
 * Builds the file options page from a declaration and widens its four spin edits. An auto simple
 * editor mode group holds an Enabled box and two threshold check boxes that depend on it. Each
 * threshold box is followed by an indented spin edit that needs both boxes. Separate entries set
 * the read buffer size and a read progress group, and the subclass only sets minimum widths after
 * the base frame has built the controls.
 */
#include "Scrivora.Frame.Options.Editor.FileOptions.h"

#include "Scrivora.Frame.Options.Base.h"

#include <QWidget>

namespace
{

// The size and length spin edits have an Indent of 1 and each depend on two boxes; the read buffer
// and progress size spin edits have Min 1024.
TOptionPageDeclaration OptionsEditorFileFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Every spin edit here maps by value, and the progress spin edit is enabled with its group's
  // Visible box.
  return {TOptionStore::osOptions,
          {
              {.Control = ocGroupBox, .Name = "GroupBoxAutoSimpleEditorMode", .Caption = " Auto simple editor mode"},
              {.Name = "CheckBoxSimpleModeEnabled",
               .Caption = " Enabled",
               .Option = "FileSimpleModeEnabled",
               .Group = "GroupBoxAutoSimpleEditorMode"},
              {.Name = "CheckBoxSimpleModeSize",
               .Caption = " Minimum size in bytes",
               .Option = "FileSimpleModeSize",
               .Group = "GroupBoxAutoSimpleEditorMode",
               .EnabledWhen = {"CheckBoxSimpleModeEnabled"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditSimpleModeSize",
               .Option = "FileMinUseSimpleModeSize",
               .Mapping = mkSpinValue,
               .Group = "GroupBoxAutoSimpleEditorMode",
               .EnabledWhen = {"CheckBoxSimpleModeEnabled", "CheckBoxSimpleModeSize"},
               .Indent = 1},
              {.Name = "CheckBoxSimpleModeLength",
               .Caption = " Minimum line length in characters",
               .Option = "FileSimpleModeLength",
               .Group = "GroupBoxAutoSimpleEditorMode",
               .EnabledWhen = {"CheckBoxSimpleModeEnabled"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditSimpleModeLength",
               .Option = "FileMinUseSimpleModeLength",
               .Mapping = mkSpinValue,
               .Group = "GroupBoxAutoSimpleEditorMode",
               .EnabledWhen = {"CheckBoxSimpleModeEnabled", "CheckBoxSimpleModeLength"},
               .Indent = 1},
              {.Control = ocSpinEdit,
               .Name = "SpinEditMaximumReadBufferSize",
               .Caption = "Maximum read buffer size in bytes",
               .Option = "FileMaximumReadBufferSize",
               .Mapping = mkSpinValue,
               .Min = 1024},
              {.Control = ocGroupBox, .Name = "GroupBoxReadProgress", .Caption = " Read progress "},
              {.Name = "CheckBoxVisible",
               .Caption = " Visible",
               .Option = "FileProgressVisible",
               .Group = "GroupBoxReadProgress"},
              // The key keeps its old spelling, which stored files use.
              {.Control = ocSpinEdit,
               .Name = "SpinEditMinimumShowProgressSize",
               .Caption = "Minimum size in bytes to show progess",
               .Option = "FileMinimunShowProgressSize",
               .Mapping = mkSpinValue,
               .Min = 1024,
               .Group = "GroupBoxReadProgress",
               .EnabledWhen = {"CheckBoxVisible"}},
          }};
}

// Adds only layout to the declared page.
class TOptionsEditorFileFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorFileFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorFileFrame"), OptionsEditorFileFrameDeclaration())
  {
    // Sizes up to 2147483647 are shown whole.
    for (const char* LName : {"SpinEditSimpleModeSize", "SpinEditSimpleModeLength", "SpinEditMaximumReadBufferSize",
                              "SpinEditMinimumShowProgressSize"})
    {
      // Control returns a QWidget, which is enough here since only the width and font metrics are
      // used.
      QWidget* LSpin = Control(QString::fromLatin1(LName));
      // The width is the advance of the ten-digit text in the spin edit's own font plus 40 pixels;
      // if the digits measure 70 pixels, the minimum width is 110.
      LSpin->setMinimumWidth(LSpin->fontMetrics().horizontalAdvance(QStringLiteral("2147483647")) + 40);
    }
  }
};

// Registered under the same page name that the constructor passes to the base frame.
const bool GOptionsEditorFileFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorFileFrame"), &OptionsEditorFileFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsEditorFileFrame(QWidget* AOwner)
{
  return new TOptionsEditorFileFrame(AOwner);
}

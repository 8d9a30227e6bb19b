/*
 * Builds the Markdown preview options page purely from a declaration: visibility, dialect,
 * alignment and sizing controls, then a fonts group and a colors group. Almost every row is tied
 * through EnabledWhen to the Visible check box, and the fonts, colors and both groups also to the
 * editor color theme box, which carries a "!" mark in that list. The base frame creates, fills and
 * enables the controls from these rows.
 */
#include "Scrivora.Frame.Options.MarkdownPreview.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsMarkdownPreviewFrameDeclaration()
{
  using enum TOptionControl;
  // One list shared by both groups and all their rows, so the fonts and colors switch on and off
  // together; changing it here changes all of them.
  const QStringList LThemed = {"CheckBoxVisible", "!CheckBoxUseEditorColorTheme"};
  // Makes one color combo row in GroupBoxColors from a name, caption and option; the captured list
  // is copied into each row it returns, and the lambda is only called while LThemed lives.
  const auto LColor = [&LThemed](const char* AName, const char* ACaption, const char* AOption)
  {
    return TOptionRow{.Control = ocColorComboBox,
                      .Name = QLatin1String(AName),
                      .Caption = QLatin1String(ACaption),
                      .Option = QLatin1String(AOption),
                      .Group = "GroupBoxColors",
                      .EnabledWhen = LThemed};
  };
  // The width spin edit has no mapping but a fallback of 400 and a minimum of 1, and depends on
  // Visible and on Auto size marked with "!"; the font size spin edit instead maps via mkSpinValue
  // with no fallback.
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "MarkdownPreviewVisible"},
          {.Name = "CheckBoxUseEditorColorTheme",
           .Caption = " Use editor color theme",
           .Option = "MarkdownPreviewUseEditorColorTheme",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxDialect",
           .Caption = "Dialect",
           .Option = "MarkdownPreviewDialect",
           .Items = {"CommonMark", "DaringFireball"},
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxAlign",
           .Caption = "Align",
           .Option = "MarkdownPreviewAlign",
           .Items = {"Left", "Right"},
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Name = "CheckBoxShowURLImages", .Caption = " Show URL images", .Option = "MarkdownPreviewShowURLImages"},
          {.Name = "CheckBoxAutoSize",
           .Caption = " Auto size",
           .Option = "MarkdownPreviewAutoSize",
           .EnabledWhen = {"CheckBoxVisible"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditWidth",
           .Caption = "Width",
           .Option = "MarkdownPreviewWidth",
           .Fallback = 400,
           .Min = 1,
           .EnabledWhen = {"CheckBoxVisible", "!CheckBoxAutoSize"}},
          {.Control = ocGroupBox, .Name = "GroupBoxFonts", .Caption = " Fonts ", .EnabledWhen = LThemed},
          {.Control = ocFontComboBox,
           .Name = "FontComboBoxText",
           .Caption = "Text",
           .Option = "MarkdownPreviewFontName",
           .Group = "GroupBoxFonts",
           .EnabledWhen = LThemed},
          {.Control = ocSpinEdit,
           .Name = "SpinEditFontSize",
           .Caption = "Font size",
           .Option = "MarkdownPreviewFontSize",
           .Mapping = TOptionMapping::mkSpinValue,
           .Min = 1,
           .Group = "GroupBoxFonts",
           .EnabledWhen = LThemed},
          {.Control = ocFontComboBox,
           .Name = "FontComboBoxCodeBlock",
           .Caption = "Code block",
           .Option = "MarkdownPreviewCodeBlockFontName",
           .Group = "GroupBoxFonts",
           .EnabledWhen = LThemed},
          {.Control = ocGroupBox, .Name = "GroupBoxColors", .Caption = " Colors ", .EnabledWhen = LThemed},
          LColor("ColorComboBoxBackground", "Background", "MarkdownPreviewBackgroundColor"),
          LColor("ColorComboBoxForeground", "Foreground", "MarkdownPreviewForegroundColor"),
          LColor("ColorComboBoxLink", "Link", "MarkdownPreviewLinkColor"),
          LColor("ColorComboBoxVisitedLink", "Visited link", "MarkdownPreviewVisitedLinkColor"),
          LColor("ColorComboBoxCodeBlock", "Code block", "MarkdownPreviewCodeBlock"),
          LColor("ColorComboBoxHeading", "Heading", "MarkdownPreviewHeading"),
          LColor("ColorComboBoxLine", "Line", "MarkdownPreviewLine"),
          LColor("ColorComboBoxTableBorder", "Table border", "MarkdownPreviewTableBorder"),
      }};
}

} // namespace

TMyOptionsBaseFrame* OptionsMarkdownPreviewFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsMarkdownPreviewFrame"),
                                 OptionsMarkdownPreviewFrameDeclaration());
}

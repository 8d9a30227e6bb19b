/*
 * Builds the title bar options page from a table of check boxes. It then appends font rows, with
 * one extra style check box placed in the font group, and font size rows, both made by
 * FontChoiceRows. The frame subclass only extends GetData so that CheckCustomFontChoices runs
 * after the base step, in the same order as on the status bar page.
 */
#include "Scrivora.Frame.Options.TitleBar.h"

#include "Scrivora.Frame.Options.FontPattern.h"

namespace
{

TOptionPageDeclaration OptionsTitleBarFrameDeclaration()
{
  using enum TOptionControl;
  // Only two rows set EnabledWhen: the file list follows CheckBoxShowFilename and the favourite
  // list follows CheckBoxShowFavourite. Keys are used exactly as written, including the mixed
  // TitleBar and Titlebar casing and three keys with neither prefix.
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxShowApplicationName",
           .Caption = "Show application name",
           .Option = "TitleBarApplicationNameVisible"},
          {.Name = "CheckBoxShowIcon", .Caption = "Show icon", .Option = "TitleBarShowIcon"},
          {.Name = "CheckBoxShowMenu", .Caption = "Show menu", .Option = "TitleBarShowMenu"},
          {.Name = "CheckBoxShowFilename", .Caption = "Show filename", .Option = "TitlebarFilenameVisible"},
          {.Name = "CheckBoxShowFileList",
           .Caption = "Show file list",
           .Option = "TitlebarFileListVisible",
           .EnabledWhen = {"CheckBoxShowFilename"}},
          {.Name = "CheckBoxShowFavourite", .Caption = "Show favourite", .Option = "TitlebarFavouriteVisible"},
          {.Name = "CheckBoxShowFavouriteList",
           .Caption = "Show favourite list",
           .Option = "TitlebarFavouriteListVisible",
           .EnabledWhen = {"CheckBoxShowFavourite"}},
          {.Name = "CheckBoxShowEncoding", .Caption = "Show encoding", .Option = "ShowEncodingSelection"},
          {.Name = "CheckBoxShowHighlighter", .Caption = "Show highlighter", .Option = "ShowHighlighterSelection"},
          {.Name = "CheckBoxShowColorTheme", .Caption = "Show color theme", .Option = "ShowHighlighterColorSelection"},
          {.Name = "CheckBoxShowMagnifier", .Caption = "Show magnifier", .Option = "TitlebarMagnifierVisible"},
          {.Name = "CheckBoxShowOptions", .Caption = "Show options", .Option = "TitlebarOptionsVisible"},
      }};
  // Uses FontChoiceRows directly so that a row can be added to the font rows before appending. The
  // two calls differ in prefix, caption, keys and the last flag, which is false for the font name
  // and true for the size.
  auto LFont = FontChoiceRows(QStringLiteral("Font"), QStringLiteral(" Font "),
                              QStringLiteral("TitleBarUseSystemFontName"), QStringLiteral("TitleBarFontName"), false);
  // The style row names GroupBoxFont as its group, so the font rows must contain a group box of
  // that name.
  LFont.push_back({.Name = "CheckBoxUseSystemStyle",
                   .Caption = "Use system style",
                   .Option = "TitleBarUseSystemStyle",
                   .Group = "GroupBoxFont"});
  auto LSize = FontChoiceRows(QStringLiteral("FontSize"), QStringLiteral(" Font size "),
                              QStringLiteral("TitleBarUseSystemSize"), QStringLiteral("TitleBarFontSize"), true);
  // Appends the font rows, style row included, and then the size rows, all after the page's own
  // check boxes. Unlike the status bar page, no enabling list is attached to them.
  for (const auto& LRows : {LFont, LSize})
    LDeclaration.Rows.insert(LDeclaration.Rows.end(), LRows.begin(), LRows.end());
  return LDeclaration;
}

class TOptionsTitleBarFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsTitleBarFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTitleBarFrame"), OptionsTitleBarFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    // The base GetData runs before the font choice check, as on the status bar page.
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

} // namespace

// Returns the subclass so the GetData override applies.
TMyOptionsBaseFrame* OptionsTitleBarFrame(QWidget* AOwner)
{
  return new TOptionsTitleBarFrame(AOwner);
}

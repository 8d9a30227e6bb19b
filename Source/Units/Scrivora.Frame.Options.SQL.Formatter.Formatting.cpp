/*
 * Declares the SQL formatter formatting page in the osSQLFormatter store as a single column of
 * check boxes, one per formatting option. The plain base frame builds, loads and saves them, and
 * the page is registered under its name at load time. Rows with Indent 1 sit under the check box
 * they refine.
 */
#include "Scrivora.Frame.Options.SQL.Formatter.Formatting.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Two rows share the caption "Expand boolean expressions" and differ only in name and option; the
// indented one is the JOIN ON setting. Trailing commas and Space after comma are indented under
// Expand comma lists.
TOptionPageDeclaration OptionsSQLFormatterFormattingFrameDeclaration()
{
  using enum TOptionControl;
  return {
      TOptionStore::osSQLFormatter,
      {
          {.Name = "CheckBoxAlignKeywordsRightInStatements",
           .Caption = " Align keywords right in statements",
           .Option = "AlignKeywordsRightInStatements"},
          {.Name = "CheckBoxBreakJoinOnSections",
           .Caption = " Break JOIN ON sections",
           .Option = "BreakJoinOnSections"},
          // The JOIN ON variant, under the box above it.
          {.Name = "CheckBoxExpandJoinOnBooleanExpressions",
           .Caption = " Expand boolean expressions",
           .Option = "ExpandJoinOnBooleanExpressions",
           .Indent = 1},
          {.Name = "CheckBoxExpandBetweenConditions",
           .Caption = " Expand between conditions",
           .Option = "ExpandBetweenConditions"},
          {.Name = "CheckBoxExpandBooleanExpressions",
           .Caption = " Expand boolean expressions",
           .Option = "ExpandBooleanExpressions"},
          {.Name = "CheckBoxExpandCaseStatements",
           .Caption = " Expand CASE statements",
           .Option = "ExpandCaseStatements"},
          {.Name = "CheckBoxExpandCommaLists", .Caption = " Expand comma lists", .Option = "ExpandCommaLists"},
          {.Name = "CheckBoxTrailingCommas", .Caption = " Trailing commas", .Option = "TrailingCommas", .Indent = 1},
          {.Name = "CheckBoxSpaceAfterComma",
           .Caption = " Space after comma",
           .Option = "SpaceAfterComma",
           .Indent = 1},
          {.Name = "CheckBoxExpandGroupByClause",
           .Caption = " Expand GROUP BY clause",
           .Option = "ExpandGroupByClause"},
          {.Name = "CheckBoxExpandInLists", .Caption = " Expand IN lists", .Option = "ExpandInLists"},
          {.Name = "CheckBoxExpandInsertStatements",
           .Caption = " Expand INSERT statements",
           .Option = "ExpandInsertStatements"},
          {.Name = "CheckBoxExpandOrderByClause",
           .Caption = " Expand ORDER BY clause",
           .Option = "ExpandOrderByClause"},
      }};
}

// The bool exists only so the registration call runs when the unit is loaded.
const bool GOptionsSQLFormatterFormattingFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsSQLFormatterFormattingFrame"), &OptionsSQLFormatterFormattingFrameDeclaration);

} // namespace

// Creates the page directly from the declaration, with no subclass.
TMyOptionsBaseFrame* OptionsSQLFormatterFormattingFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSQLFormatterFormattingFrame"),
                                 OptionsSQLFormatterFormattingFrameDeclaration());
}

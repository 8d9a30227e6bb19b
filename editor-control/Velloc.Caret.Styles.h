/*
 * Defines the six caret shapes and a holder for two of them: the shape used in insert mode and the
 * shape used in overwrite mode. The setters go through ChangeOption.
 */
#pragma once

#include "Velloc.Glyph.h"

// CaretCell in the display code turns each shape into a strip of the character cell. The four
// shapes after the two vertical lines are drawn one pixel further right.
enum class TVellocCaretStyle : uint8_t
{
  csVerticalLine,
  csThinVerticalLine,
  csHorizontalLine,
  csThinHorizontalLine,
  csHalfBlock,
  csBlock
};

// The caret shapes in insert and in overwrite mode.
class TVellocCaretStyles : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocCaretStyle Insert READ Insert WRITE SetInsert)
  Q_PROPERTY(TVellocCaretStyle Overwrite READ Overwrite WRITE SetOverwrite)

public:
  explicit TVellocCaretStyles(QObject* AOwner = nullptr);

  void Assign(const TVellocCaretStyles& ASource);

  TVellocCaretStyle Insert() const { return FInsert; }
  void SetInsert(TVellocCaretStyle AValue) { ChangeOption(*this, FInsert, AValue); }
  TVellocCaretStyle Overwrite() const { return FOverwrite; }
  void SetOverwrite(TVellocCaretStyle AValue) { ChangeOption(*this, FOverwrite, AValue); }

private:
  // Both modes default to the same thin line, so switching between insert and overwrite shows no
  // change of shape until one of them is set.
  TVellocCaretStyle FInsert = TVellocCaretStyle::csThinVerticalLine;
  TVellocCaretStyle FOverwrite = TVellocCaretStyle::csThinVerticalLine;
};

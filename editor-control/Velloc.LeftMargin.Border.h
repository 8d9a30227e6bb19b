/*
 * Declares where the border between the margin and the text is drawn: one enum property, with no
 * border by default.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocLeftMarginBorderStyle : uint8_t
{
  mbsNone,
  mbsMiddle,
  mbsRight
};

// The border between the left margin and the text.
class TVellocLeftMarginBorder : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocLeftMarginBorderStyle Style READ Style WRITE SetStyle)

public:
  explicit TVellocLeftMarginBorder(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginBorder& ASource);

  TVellocLeftMarginBorderStyle Style() const { return FStyle; }
  // Unlike the ChangeOption setters, this assigns the value and calls DoChange even when the style
  // has not changed.
  void SetStyle(TVellocLeftMarginBorderStyle AValue)
  {
    FStyle = AValue;
    DoChange();
  }

private:
  TVellocLeftMarginBorderStyle FStyle = TVellocLeftMarginBorderStyle::mbsNone;
};

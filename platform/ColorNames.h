#pragma once

#include "Color.h"
#include "Exception.h"

#include <QList>
#include <QString>

// A text that names no colour and no number.
class EConvertError : public Exception
{
public:
  using Exception::Exception;
};

// One entry of the colour-name table: the identifier files and options store.
struct TColorIdent
{
  TColor Value;
  QString Name;
};

// The standard, extended, special and system colour identifiers ("clBlack",
// "clMoneyGreen", "clNone", "clWindow", ...), in the order colour lists show them.
const QList<TColorIdent>& ColorIdents();

// The identifier of a colour that has one; false otherwise.
bool ColorToIdent(TColor AColor, QString& AIdent);
// The colour of an identifier, compared without regard to case.
bool IdentToColor(const QString& AIdent, TColor& AColor);

// The identifier when the colour has one, otherwise "$" and the value in eight
// upper-case hexadecimal digits, 00BBGGRR ("$00FF8000" is blue FF, green 80, red 00).
QString ColorToString(TColor AColor);

// Reads an identifier, a decimal or hexadecimal ("$", "0x" or "x" prefix)
// 32-bit integer, or "#RRGGBB" / "#RGB" in red, green, blue order (the short
// form doubles each digit, as in CSS). Anything else raises EConvertError.
TColor StringToColor(const QString& AText);

/*
 * Converts colours to and from text. Known constants are written as their identifiers, any other
 * value as "$" and eight hex digits. Parsing also takes "#RRGGBB", "#RGB" and integer text. The
 * identifier table is built once and searched linearly in both directions.
 */
#include "ColorNames.h"

#include "HexDigits.h"
#include "IntegerText.h"

namespace
{

QList<TColorIdent> MakeColorIdents()
{
  // For lookups by value the first entry wins. clLtGray and clDkGray are not listed, so 0xC0C0C0
  // is named clSilver and 0x808080 clGray.
  return {
      {clBlack, QStringLiteral("clBlack")},
      {clMaroon, QStringLiteral("clMaroon")},
      {clGreen, QStringLiteral("clGreen")},
      {clOlive, QStringLiteral("clOlive")},
      {clNavy, QStringLiteral("clNavy")},
      {clPurple, QStringLiteral("clPurple")},
      {clTeal, QStringLiteral("clTeal")},
      {clGray, QStringLiteral("clGray")},
      {clSilver, QStringLiteral("clSilver")},
      {clRed, QStringLiteral("clRed")},
      {clLime, QStringLiteral("clLime")},
      {clYellow, QStringLiteral("clYellow")},
      {clBlue, QStringLiteral("clBlue")},
      {clFuchsia, QStringLiteral("clFuchsia")},
      {clAqua, QStringLiteral("clAqua")},
      {clWhite, QStringLiteral("clWhite")},
      {clMoneyGreen, QStringLiteral("clMoneyGreen")},
      {clSkyBlue, QStringLiteral("clSkyBlue")},
      {clCream, QStringLiteral("clCream")},
      {clMedGray, QStringLiteral("clMedGray")},
      {clActiveBorder, QStringLiteral("clActiveBorder")},
      {clActiveCaption, QStringLiteral("clActiveCaption")},
      {clAppWorkSpace, QStringLiteral("clAppWorkSpace")},
      {clBackground, QStringLiteral("clBackground")},
      {clBtnFace, QStringLiteral("clBtnFace")},
      {clBtnHighlight, QStringLiteral("clBtnHighlight")},
      {clBtnShadow, QStringLiteral("clBtnShadow")},
      {clBtnText, QStringLiteral("clBtnText")},
      {clCaptionText, QStringLiteral("clCaptionText")},
      {clDefault, QStringLiteral("clDefault")},
      {clGradientActiveCaption, QStringLiteral("clGradientActiveCaption")},
      {clGradientInactiveCaption, QStringLiteral("clGradientInactiveCaption")},
      {clGrayText, QStringLiteral("clGrayText")},
      {clHighlight, QStringLiteral("clHighlight")},
      {clHighlightText, QStringLiteral("clHighlightText")},
      {clHotLight, QStringLiteral("clHotLight")},
      {clInactiveBorder, QStringLiteral("clInactiveBorder")},
      {clInactiveCaption, QStringLiteral("clInactiveCaption")},
      {clInactiveCaptionText, QStringLiteral("clInactiveCaptionText")},
      {clInfoBk, QStringLiteral("clInfoBk")},
      {clInfoText, QStringLiteral("clInfoText")},
      {clMenu, QStringLiteral("clMenu")},
      {clMenuBar, QStringLiteral("clMenuBar")},
      {clMenuHighlight, QStringLiteral("clMenuHighlight")},
      {clMenuText, QStringLiteral("clMenuText")},
      {clNone, QStringLiteral("clNone")},
      {clScrollBar, QStringLiteral("clScrollBar")},
      {cl3DDkShadow, QStringLiteral("cl3DDkShadow")},
      {cl3DLight, QStringLiteral("cl3DLight")},
      {clWindow, QStringLiteral("clWindow")},
      {clWindowFrame, QStringLiteral("clWindowFrame")},
      {clWindowText, QStringLiteral("clWindowText")},
  };
}

// "#RRGGBB" or "#RGB"; false for any other text.
bool HashToColor(QStringView AText, TColor& AColor)
{
  // Only '#' followed by six or three characters passes, and each of those must be a hex digit.
  if (!AText.startsWith(u'#') || (AText.size() != 7 && AText.size() != 4))
    return false;
  // Six slots suffice, since LCount is 3 or 6.
  int LDigits[6];
  const qsizetype LCount = AText.size() - 1;
  for (qsizetype LIndex = 0; LIndex < LCount; ++LIndex)
  {
    LDigits[LIndex] = HexDigitValue(AText[LIndex + 1].unicode());
    if (LDigits[LIndex] < 0)
      return false;
  }
  int LRed, LGreen, LBlue;
  if (LCount == 6)
  {
    LRed = LDigits[0] * 16 + LDigits[1];
    LGreen = LDigits[2] * 16 + LDigits[3];
    LBlue = LDigits[4] * 16 + LDigits[5];
  }
  else
  {
    // Multiplying a short digit by 17 repeats it: "#F80" gives red 255, green 136 and blue 0.
    LRed = LDigits[0] * 17;
    LGreen = LDigits[1] * 17;
    LBlue = LDigits[2] * 17;
  }
  AColor = RGB(uint8_t(LRed), uint8_t(LGreen), uint8_t(LBlue));
  return true;
}

} // namespace

const QList<TColorIdent>& ColorIdents()
{
  // Built on first use; C++ makes the initialisation of this local static thread-safe.
  static const QList<TColorIdent> LIdents = MakeColorIdents();
  return LIdents;
}

bool ColorToIdent(TColor AColor, QString& AIdent)
{
  // Linear search in table order; the first match decides.
  for (const TColorIdent& LIdent : ColorIdents())
    if (LIdent.Value == AColor)
    {
      AIdent = LIdent.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const QString& AIdent, TColor& AColor)
{
  for (const TColorIdent& LIdent : ColorIdents())
    if (LIdent.Name.compare(AIdent, Qt::CaseInsensitive) == 0)
    {
      AColor = LIdent.Value;
      return true;
    }
  return false;
}

QString ColorToString(TColor AColor)
{
  QString LIdent;
  if (ColorToIdent(AColor, LIdent))
    return LIdent;
  // Unnamed values print as '$' and eight upper-case hex digits: 0x123456 gives "$00123456".
  return QLatin1Char('$') + QStringLiteral("%1").arg(AColor, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& AText)
{
  TColor LColor = clBlack;
  // Identifiers are tried first, ignoring case, then the hash forms, so "clred" and "#FF0000" both
  // give clRed.
  if (IdentToColor(AText, LColor) || HashToColor(AText, LColor))
    return LColor;
  int32_t LValue = 0;
  // Any other text goes through TryTextToInt32, and its signed result is reinterpreted as an
  // unsigned colour.
  if (TryTextToInt32(AText, LValue))
    return static_cast<TColor>(LValue);
  // Text that none of the forms accepts throws rather than returning a default.
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}

/*
 * Shifts colours in HSV space by a hue offset, a saturation factor and a brightness step, all
 * clamped. ColorizeColor does the per-colour work. ColorizePalette runs it over a copy of a
 * palette, reading each colour from the original. ColorizeStyleSheet finds hex and rgb()/rgba()
 * literals with one regular expression, copies the text between matches unchanged, and writes each
 * turned colour back in the same form it was found in.
 */
#include "SkinColorize.h"

#include <QRegularExpression>
#include <algorithm>

QColor ColorizeColor(const QColor& AColor, int AHue, int ASaturation, int ABrightness)
{
  // An invalid colour is returned as it stands, so unset palette entries stay unset.
  if (!AColor.isValid())
    return AColor;
  AHue = std::clamp(AHue, 0, 360);
  ASaturation = std::clamp(ASaturation, -100, 100);
  ABrightness = std::clamp(ABrightness, -100, 100);
  const QColor LHsv = AColor.toHsv();
  int LHue = LHsv.hsvHue();
  // hsvHue is -1 for achromatic colours, and those keep it; otherwise the hue wraps, so 350 turned
  // by 20 gives 370 % 360 = 10.
  if (LHue >= 0)
    LHue = (LHue + AHue) % 360;
  // For example, saturation 200 with ASaturation -50 gives 200 * 50 / 100 = 100; +100 doubles the
  // value up to the 255 cap, and -100 gives 0.
  const int LSaturation = std::clamp(LHsv.hsvSaturation() * (100 + ASaturation) / 100, 0, 255);
  // ABrightness 20 adds 20 * 255 / 100 = 51 to the value; the result is clamped to 0..255.
  const int LValue = std::clamp(LHsv.value() + ABrightness * 255 / 100, 0, 255);
  // A colour left with saturation 0 is made achromatic (hue -1), so greys, and colours desaturated
  // by -100, carry no hue.
  QColor LResult = QColor::fromHsv(LSaturation == 0 ? -1 : LHue, LSaturation, LValue, AColor.alpha());
  return LResult.toRgb();
}

QPalette ColorizePalette(const QPalette& APalette, int AHue, int ASaturation, int ABrightness)
{
  QPalette LResult = APalette;
  // Groups and roles are walked by index, so every pair up to NColorGroups × NColorRoles is
  // rewritten.
  for (int LGroup = 0; LGroup < QPalette::NColorGroups; ++LGroup)
    for (int LRole = 0; LRole < QPalette::NColorRoles; ++LRole)
    {
      const auto LColorGroup = QPalette::ColorGroup(LGroup);
      const auto LColorRole = QPalette::ColorRole(LRole);
      LResult.setColor(LColorGroup, LColorRole,
                       ColorizeColor(APalette.color(LColorGroup, LColorRole), AHue, ASaturation, ABrightness));
    }
  return LResult;
}

QString ColorizeStyleSheet(const QString& AStyleSheet, int AHue, int ASaturation, int ABrightness)
{
  // The hex lengths are tried longest first, and \b rejects a partial run: for "#1234567" none of
  // 8, 6 or 3 digits ends at a word boundary, so nothing matches. Channels must be integers, so
  // "rgba(0,0,0,0.5)" does not match and stays.
  static const QRegularExpression CLiteral(
      QStringLiteral(R"(#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})\b|rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,)"
                     R"(\s*(\d{1,3})\s*(?:,\s*(\d{1,3})\s*)?\))"));
  QString LResult;
  // End of the last match; the text from here up to the next match is copied as it stands.
  qsizetype LAt = 0;
  for (auto LMatches = CLiteral.globalMatch(AStyleSheet); LMatches.hasNext();)
  {
    const QRegularExpressionMatch LMatch = LMatches.next();
    LResult += QStringView(AStyleSheet).mid(LAt, LMatch.capturedStart() - LAt);
    LAt = LMatch.capturedEnd();
    if (LMatch.capturedLength(1) > 0)
    {
      // "#aarrggbb" as Qt reads it.
      const QColor LColor(LMatch.captured(0));
      const QColor LTurned = ColorizeColor(LColor, AHue, ASaturation, ABrightness);
      // An 8-digit literal keeps its alpha as #aarrggbb; 3- and 6-digit literals both come back as
      // 6-digit #rrggbb.
      LResult += LMatch.capturedLength(1) == 8 ? LTurned.name(QColor::HexArgb) : LTurned.name(QColor::HexRgb);
      continue;
    }
    // Each channel is clamped to 0..255, so "rgb(300, 0, 0)" reads its red as 255.
    const auto LPart = [&LMatch](int AIndex) { return std::clamp(LMatch.captured(AIndex).toInt(), 0, 255); };
    // The output form follows the number of numbers, not the word: "rgb(1, 2, 3, 4)" is written
    // back as rgba.
    const bool LAlpha = LMatch.capturedLength(5) > 0;
    QColor LColor(LPart(2), LPart(3), LPart(4), LAlpha ? LPart(5) : 255);
    const QColor LTurned = ColorizeColor(LColor, AHue, ASaturation, ABrightness);
    LResult += LAlpha ? QStringLiteral("rgba(%1, %2, %3, %4)")
                            .arg(LTurned.red())
                            .arg(LTurned.green())
                            .arg(LTurned.blue())
                            .arg(LTurned.alpha())
                      : QStringLiteral("rgb(%1, %2, %3)").arg(LTurned.red()).arg(LTurned.green()).arg(LTurned.blue());
  }
  // Appends the tail after the last match; with no match at all, the whole sheet is copied.
  LResult += QStringView(AStyleSheet).mid(LAt);
  return LResult;
}

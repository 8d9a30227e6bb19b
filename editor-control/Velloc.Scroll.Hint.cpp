/*
 * Turns the first and last visible line numbers into the drag hint text, in one of two formats.
 */
#include "Velloc.Scroll.Hint.h"

TVellocScrollHint::TVellocScrollHint(QObject* AOwner) : QObject(AOwner) {}

void TVellocScrollHint::Assign(const TVellocScrollHint& ASource)
{
  FFormat = ASource.FFormat;
}

QString TVellocScrollHint::Text(int32_t ATopLine, int32_t ABottomLine) const
{
  if (FFormat == TVellocScrollHintFormat::shfTopToBottom)
    return QStringLiteral("%1 - %2").arg(ATopLine).arg(ABottomLine);
  return QStringLiteral("Top line: %1").arg(ATopLine);
}

#include "Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace
{

struct TSystemColorRole
{
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  TColor Fallback; // a light desktop's value, used without a GUI application
};

// The desktop's system colour indices as palette roles.
constexpr TSystemColorRole SystemColorRoles[31] = {
    {QPalette::Active, QPalette::Button, 0xC8C8C8},          // 0 scroll bar
    {QPalette::Active, QPalette::Window, 0x000000},          // 1 desktop background
    {QPalette::Active, QPalette::Highlight, 0xD1B499},       // 2 active caption
    {QPalette::Inactive, QPalette::Window, 0xDBCDBF},        // 3 inactive caption
    {QPalette::Active, QPalette::Window, 0xF0F0F0},          // 4 menu
    {QPalette::Active, QPalette::Base, 0xFFFFFF},            // 5 window
    {QPalette::Active, QPalette::Shadow, 0x646464},          // 6 window frame
    {QPalette::Active, QPalette::WindowText, 0x000000},      // 7 menu text
    {QPalette::Active, QPalette::Text, 0x000000},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText, 0x000000}, // 9 caption text
    {QPalette::Active, QPalette::Window, 0xB4B4B4},          // 10 active border
    {QPalette::Inactive, QPalette::Window, 0xFCF7F4},        // 11 inactive border
    {QPalette::Active, QPalette::Dark, 0xABABAB},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight, 0xD77800},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF}, // 14 highlight text
    {QPalette::Active, QPalette::Button, 0xF0F0F0},          // 15 button face
    {QPalette::Active, QPalette::Dark, 0xA0A0A0},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text, 0x6D6D6D},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText, 0x000000},      // 18 button text
    {QPalette::Inactive, QPalette::WindowText, 0x000000},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light, 0xFFFFFF},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow, 0x696969},          // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight, 0xE3E3E3},        // 22 3D light
    {QPalette::Active, QPalette::ToolTipText, 0x000000},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase, 0xE1FFFF},     // 24 info background
    {QPalette::Active, QPalette::NoRole, 0x000000},          // 25 (none)
    {QPalette::Active, QPalette::Link, 0xCC6600},            // 26 hot light
    {QPalette::Active, QPalette::Highlight, 0xEAD1B9},       // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight, 0xF2E4D7},     // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight, 0xFF9933},       // 29 menu highlight
    {QPalette::Active, QPalette::Window, 0xF0F0F0},          // 30 menu bar
};

} // namespace

TColor GetSysColor(int AIndex)
{
  if (AIndex < 0 || AIndex > 30)
    return clBlack;
  const TSystemColorRole& LRole = SystemColorRoles[AIndex];
  if (LRole.Role == QPalette::NoRole)
    return clBlack;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return LRole.Fallback;
  return QColorToColor(QGuiApplication::palette().color(LRole.Group, LRole.Role));
}

TColor ColorToRGB(TColor AColor)
{
  if (IsSystemColor(AColor))
    return GetSysColor(static_cast<int>(AColor & 0xFF));
  return AColor;
}

QColor ColorToQColor(TColor AColor)
{
  if (AColor == clNone)
    return QColor();
  const TColor LColor = ColorToRGB(AColor);
  return QColor(GetRValue(LColor), GetGValue(LColor), GetBValue(LColor));
}

TColor QColorToColor(const QColor& AColor)
{
  if (!AColor.isValid())
    return clNone;
  return RGB(static_cast<uint8_t>(AColor.red()), static_cast<uint8_t>(AColor.green()),
             static_cast<uint8_t>(AColor.blue()));
}

#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The skin's colourisation: a hue offset in degrees (0..360), a saturation
// and a brightness change (-100..100) applied to every colour alike.

// The hue turned by AHue, the saturation scaled by (100 + ASaturation) / 100,
// the value shifted by ABrightness * 255 / 100; each clamped to its range.
// Greys keep no hue; alpha is kept. Out-of-range arguments are clamped.
QColor ColorizeColor(const QColor& AColor, int AHue, int ASaturation, int ABrightness);

// Every role of every colour group.
QPalette ColorizePalette(const QPalette& APalette, int AHue, int ASaturation, int ABrightness);

// Every colour literal of a style sheet: "#rgb", "#rrggbb", "#aarrggbb",
// "rgb(r, g, b)" and "rgba(r, g, b, a)"; the rest is left as it stands.
QString ColorizeStyleSheet(const QString& AStyleSheet, int AHue, int ASaturation, int ABrightness);

#include "Skin.h"

#include "Font.h"

TSkinManager::TSkinManager(QObject* AOwner) : QObject(AOwner) {}

TColor TSkinManager::SectionColor(const QString& /*ASection*/) const
{
  return clWindow;
}

int32_t TSkinManager::ScaleInt(int32_t AValue) const
{
  if (FScaleMode != TacScaleMode::smCustomPPI || FPixelsPerInch == 96)
    return AValue;
  return MulDiv(AValue, FPixelsPerInch, 96);
}

TSkinManager& DefaultSkinManager()
{
  static TSkinManager LManager;
  return LManager;
}

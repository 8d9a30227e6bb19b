/*
 * Keeps icons in a list addressed by position and emits Changed after every addition, after every
 * clearing and after a size change that alters the size, so views can refresh.
 */
#include "ImageList.h"

TImageList::TImageList(int32_t AWidth, int32_t AHeight, QObject* AParent)
    : QObject(AParent), FWidth(AWidth), FHeight(AHeight)
{
}

int32_t TImageList::Add(const QIcon& AIcon)
{
  FIcons.append(AIcon);
  Q_EMIT Changed();
  return Count() - 1;
}

void TImageList::Clear()
{
  FIcons.clear();
  Q_EMIT Changed();
}

QIcon TImageList::Icon(int32_t AIndex) const
{
  return AIndex >= 0 && AIndex < Count() ? FIcons[AIndex] : QIcon();
}

void TImageList::SetSize(int32_t AWidth, int32_t AHeight)
{
  if (FWidth == AWidth && FHeight == AHeight)
    return;
  FWidth = AWidth;
  FHeight = AHeight;
  Q_EMIT Changed();
}

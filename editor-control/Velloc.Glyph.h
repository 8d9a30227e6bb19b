#pragma once

#include "Color.h"
#include "Exception.h"
#include "Font.h"
#include "Timer.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

// Helpers shared by the option objects of the control.

// Stores the value; true when it differed, so the setter notifies.
template <typename T> bool SetIfChanged(T& AField, const T& AValue)
{
  if (AField == AValue)
    return false;
  AField = AValue;
  return true;
}

// The setters of the option objects: store, and fire OnChange on a change.
template <typename TObject, typename T> void ChangeOption(TObject& AObject, T& AField, const T& AValue)
{
  if (SetIfChanged(AField, AValue))
    AObject.DoChange();
}

// Pixel sizes follow the screen scale rounded; pictures and some offsets grow
// only by whole multiples, so they stay sharp.
inline int32_t ScaleValue(int32_t AValue, int32_t AMultiplier, int32_t ADivider)
{
  return MulDiv(AValue, AMultiplier, ADivider);
}
inline int32_t WholeScaleFactor(int32_t AMultiplier, int32_t ADivider)
{
  return ADivider == 0 ? 1 : AMultiplier / ADivider;
}

// The base of the option objects that tell their owner of changes. Objects
// with sub-objects hand the handler down to them as well.
class TVellocPersistent : public QObject
{
  Q_OBJECT

public:
  using QObject::QObject;

  void DoChange()
  {
    if (FOnChange)
      FOnChange(this);
  }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  virtual void SetOnChange(const TNotifyEvent& AValue) { FOnChange = AValue; }

private:
  TNotifyEvent FOnChange;
};

// A picture drawn with one colour left out. A picture set by the user wins
// over the internal one that the control brings along.
class TVellocGlyph : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(int32_t Left READ Left WRITE SetLeft)
  Q_PROPERTY(TColor MaskColor READ MaskColor WRITE SetMaskColor)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  // With a resource name the internal picture is the PNG of that name in the
  // resources, and AInternalMaskColor its transparent colour.
  explicit TVellocGlyph(QObject* AOwner = nullptr, const QString& AResourceName = QString(),
                        TColor AInternalMaskColor = clNone);

  void Assign(const TVellocGlyph& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Draws at (AX, AY), centred vertically in a line of ALineHeight when that
  // is not 0. Left and Visible are for the caller.
  void Draw(QPainter& ACanvas, int AX, int AY, int ALineHeight = 0) const;
  // Whether the glyph differs from a fresh one of its kind in what is stored.
  bool IsStored() const;

  const QImage& Bitmap() const { return FBitmap; }
  // Copies the picture; nothing is notified.
  void SetBitmap(const QImage& AValue) { FBitmap = AValue; }
  bool HasInternalBitmap() const { return !FInternalBitmap.isNull(); }
  const QImage& InternalBitmap() const { return FInternalBitmap; }
  // Copies the picture; nothing is notified. For a zoom that puts back the
  // picture it scaled.
  void SetInternalBitmap(const QImage& AValue) { FInternalBitmap = AValue; }
  TColor InternalMaskColor() const { return FInternalMaskColor; }
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t AValue) { ChangeOption(*this, FLeft, AValue); }
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor AValue) { ChangeOption(*this, FMaskColor, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t Width() const;
  int32_t Height() const;

private:
  QImage FBitmap;
  QImage FInternalBitmap;
  TColor FInternalMaskColor = clNone;
  int32_t FLeft = 2;
  TColor FMaskColor = clNone;
  bool FVisible = true;
};

// The picture with every pixel of the transparent colour cleared; clNone
// keeps all pixels.
QImage TransparentImage(const QImage& AImage, TColor AMaskColor);

// An owned list of option items, each copied by its own Assign.
template <typename TItem> class TVellocCollection
{
public:
  int32_t Count() const { return int32_t(FItems.size()); }
  TItem* Add()
  {
    FItems.push_back(std::make_unique<TItem>());
    return FItems.back().get();
  }
  // A new item moved to AIndex.
  TItem* Insert(int32_t AIndex)
  {
    if (AIndex < 0 || AIndex > Count())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FItems.insert(FItems.begin() + AIndex, std::make_unique<TItem>())->get();
  }
  TItem* Items(int32_t AIndex) const { return FItems[CheckIndex(AIndex)].get(); }
  void SetItems(int32_t AIndex, const TItem& AValue) { FItems[CheckIndex(AIndex)]->Assign(AValue); }
  void Delete(int32_t AIndex) { FItems.erase(FItems.begin() + CheckIndex(AIndex)); }
  void Clear() { FItems.clear(); }
  // Clears, then one copy of each source item in order.
  void Assign(const TVellocCollection& ASource)
  {
    if (&ASource == this)
      return;
    Clear();
    for (const auto& LItem : ASource.FItems)
      Add()->Assign(*LItem);
  }

private:
  size_t CheckIndex(int32_t AIndex) const
  {
    if (AIndex < 0 || AIndex >= Count())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return size_t(AIndex);
  }

  std::vector<std::unique_ptr<TItem>> FItems;
};

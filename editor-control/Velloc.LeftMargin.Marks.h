/*
 * Declares the mark settings of the left margin as Qt properties: a default image index, an image
 * list held through a QPointer, a left margin, an offset for overlapping marks and visibility. The
 * plain fields are set through ChangeOption. SetImages checks for an unchanged list itself before
 * DoChange.
 */
#pragma once

#include "Velloc.Glyph.h"
#include <QPointer>

// Marks in the left margin.
class TVellocLeftMarginMarks : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(int32_t DefaultImageIndex READ DefaultImageIndex WRITE SetDefaultImageIndex)
  Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
  Q_PROPERTY(int32_t LeftMargin READ LeftMargin WRITE SetLeftMargin)
  Q_PROPERTY(int32_t OverlappingOffset READ OverlappingOffset WRITE SetOverlappingOffset)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocLeftMarginMarks(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginMarks& ASource);
  // Scales LeftMargin and OverlappingOffset only, by one whole factor; called from the margin's
  // ChangeScale.
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);

  int32_t DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int32_t AValue) { ChangeOption(*this, FDefaultImageIndex, AValue); }
  QObject* Images() const { return FImages; }
  void SetImages(QObject* AValue);
  int32_t LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int32_t AValue) { ChangeOption(*this, FLeftMargin, AValue); }
  int32_t OverlappingOffset() const { return FOverlappingOffset; }
  void SetOverlappingOffset(int32_t AValue) { ChangeOption(*this, FOverlappingOffset, AValue); }
  bool Visible() const { return FVisible; }
  // Marks being visible also makes RealLeftMarginWidth include the marks panel width.
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

private:
  int32_t FDefaultImageIndex = -1;
  QPointer<QObject> FImages;
  int32_t FLeftMargin = 2;
  int32_t FOverlappingOffset = 4;
  bool FVisible = true;
};

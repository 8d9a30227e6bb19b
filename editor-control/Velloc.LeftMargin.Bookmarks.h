/*
 * Declares the bookmark settings of the left margin as Qt properties: an image list held through a
 * QPointer, a left margin value and three flags. The plain fields are set through ChangeOption,
 * while SetImages does its own equality check before DoChange. The whole object is scaled and
 * assigned by its owning TVellocLeftMargin.
 */
#pragma once

#include "Velloc.Glyph.h"
#include <QPointer>

// Bookmarks in the left margin.
class TVellocLeftMarginBookmarks : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
  Q_PROPERTY(int32_t LeftMargin READ LeftMargin WRITE SetLeftMargin)
  Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
  Q_PROPERTY(bool ShortCuts READ ShortCuts WRITE SetShortCuts)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocLeftMarginBookmarks(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginBookmarks& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);

  QObject* Images() const { return FImages; }
  void SetImages(QObject* AValue);
  int32_t LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int32_t AValue) { ChangeOption(*this, FLeftMargin, AValue); }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool AValue) { ChangeOption(*this, FScaled, AValue); }
  bool ShortCuts() const { return FShortCuts; }
  void SetShortCuts(bool AValue) { ChangeOption(*this, FShortCuts, AValue); }
  // Bookmarks being visible is one of the three conditions that make RealLeftMarginWidth add the
  // marks panel width.
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

private:
  QPointer<QObject> FImages;
  int32_t FLeftMargin = 2;
  bool FScaled = true;
  bool FShortCuts = true;
  bool FVisible = true;
};

#pragma once

#include "Velloc.Glyph.h"

enum class TVellocWordWrapWidth : uint8_t
{
  wwwPage,
  wwwRightMargin
};

// Word wrap and the picture at the end of wrapped rows.
class TVellocWordWrap : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(TVellocGlyph* Indicator READ Indicator)
  Q_PROPERTY(TVellocWordWrapWidth Width READ Width WRITE SetWidth)

public:
  explicit TVellocWordWrap(QObject* AOwner = nullptr);

  void Assign(const TVellocWordWrap& ASource);
  // Draws the indicator picture in the two colours and gives it to the
  // indicator, unless it was drawn already.
  void CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor);
  // The next CreateIndicatorBitmap draws the picture anew.
  void FreeIndicatorBitmap() { FIndicatorBitmap = QImage(); }
  const QImage& IndicatorBitmap() const { return FIndicatorBitmap; }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { ChangeOption(*this, FActive, AValue); }
  TVellocGlyph* Indicator() const { return FIndicator; }
  void SetIndicator(const TVellocGlyph& AValue) { FIndicator->Assign(AValue); }
  TVellocWordWrapWidth Width() const { return FWidth; }
  void SetWidth(TVellocWordWrapWidth AValue) { ChangeOption(*this, FWidth, AValue); }

  // Also hands the handler to Indicator.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  QImage FIndicatorBitmap;

  bool FActive = false;
  TVellocGlyph* FIndicator; // child
  TVellocWordWrapWidth FWidth = TVellocWordWrapWidth::wwwPage;
};

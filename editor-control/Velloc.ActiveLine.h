#pragma once

#include "Velloc.Glyph.h"

// The marking of the line that holds the caret.
class TVellocActiveLine : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocGlyph* Indicator READ Indicator)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocActiveLine(QObject* AOwner = nullptr);

  void Assign(const TVellocActiveLine& ASource);
  // The indicator is written with the options only when it differs from a fresh one.
  bool IsIndicatorStored() const { return FIndicator->IsStored(); }

  TVellocGlyph* Indicator() const { return FIndicator; }
  void SetIndicator(const TVellocGlyph& AValue) { FIndicator->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

  // Also hands the handler to Indicator.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  TVellocGlyph* FIndicator; // child
  bool FVisible = true;
};

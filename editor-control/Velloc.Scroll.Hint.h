#pragma once

#include "Velloc.Glyph.h"

enum class TVellocScrollHintFormat : uint8_t
{
  shfTopLineOnly,
  shfTopToBottom
};

// The hint beside the vertical scroll bar while its thumb is dragged.
class TVellocScrollHint : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocScrollHintFormat Format READ Format WRITE SetFormat)

public:
  explicit TVellocScrollHint(QObject* AOwner = nullptr);

  void Assign(const TVellocScrollHint& ASource);
  // The hint text for the first and last visible line.
  QString Text(int32_t ATopLine, int32_t ABottomLine) const;

  TVellocScrollHintFormat Format() const { return FFormat; }
  void SetFormat(TVellocScrollHintFormat AValue) { FFormat = AValue; }

private:
  TVellocScrollHintFormat FFormat = TVellocScrollHintFormat::shfTopLineOnly;
};

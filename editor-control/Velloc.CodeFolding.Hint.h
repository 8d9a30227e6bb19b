/*
 * Declares the settings of the hint for collapsed blocks: a QObject exposing cursor, row count and
 * visibility as properties, plus an indicator it owns as a child. The plain setters only store
 * values.
 */
#pragma once

#include "Cursor.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"

// The hint that shows a collapsed block.
class TVellocCodeFoldingHint : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(TVellocCodeFoldingHintIndicator* Indicator READ Indicator)
  Q_PROPERTY(int32_t RowCount READ RowCount WRITE SetRowCount)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocCodeFoldingHint(QObject* AOwner = nullptr);

  void Assign(const TVellocCodeFoldingHint& ASource);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { FCursor = AValue; }
  TVellocCodeFoldingHintIndicator* Indicator() const { return FIndicator; }
  // Copies AValue into the owned indicator instead of replacing it, so pointers returned by
  // Indicator stay valid.
  void SetIndicator(const TVellocCodeFoldingHintIndicator& AValue) { FIndicator->Assign(AValue); }
  int32_t RowCount() const { return FRowCount; }
  void SetRowCount(int32_t AValue) { FRowCount = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }

private:
  TCursor FCursor = crHandPoint;
  TVellocCodeFoldingHintIndicator* FIndicator; // child
  int32_t FRowCount = 40;
  bool FVisible = true;
};

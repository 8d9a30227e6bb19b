#pragma once

#include "Velloc.Search.Map.h"
#include "Velloc.Types.h"

#include <QObject>

// Whether a search keeps to a selection, and which one (kept by the control).
class TVellocSearchInSelection : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
  explicit TVellocSearchInSelection(QObject* AParent = nullptr) : QObject(AParent) {}

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  void Assign(const TVellocSearchInSelection& ASource);

  TVellocTextPosition SelectionStartPosition;
  TVellocTextPosition SelectionEndPosition;
  TVellocSearchChangeEvent OnChange;

private:
  bool FActive = false;
};

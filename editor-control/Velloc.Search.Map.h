/*
 * Declares the change kinds that search parts send to one handler, and the search map with its
 * side, cursor, width, visibility and options. The map and the selection part each call an
 * OnChange of this kind.
 */
#pragma once

#include "Cursor.h"
#include "Set.h"

#include <QObject>
#include <cstdint>
#include <functional>

// TVellocSearchMap sends scSearch and TVellocSearchInSelection sends scInSelectionActive through a
// TVellocSearchChangeEvent.
enum class TVellocSearchChanges : uint8_t
{
  scRefresh,
  scSearch,
  scEngineUpdate,
  scInSelectionActive,
  scVisible
};
using TVellocSearchChangeEvent = std::function<void(TVellocSearchChanges AEvent)>;

// Which side of the control the strip sits on; saRight by default.
enum class TVellocSearchMapAlign : uint8_t
{
  saLeft,
  saRight
};
enum class TVellocSearchMapOption : uint8_t
{
  moShowActiveLine
};
using TVellocSearchMapOptions = TSet<TVellocSearchMapOption, uint8_t>;

// The strip beside the scroll bar that marks where the search results are.
class TVellocSearchMap : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocSearchMapAlign Align READ Align WRITE SetAlign)
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(TVellocSearchMapOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocSearchMap(QObject* AParent = nullptr) : QObject(AParent) {}

  TVellocSearchMapAlign Align() const { return FAlign; }
  void SetAlign(TVellocSearchMapAlign AValue);
  TCursor Cursor() const { return FCursor; }
  // Unlike the other setters, changing the cursor sends no notification.
  void SetCursor(TCursor AValue) { FCursor = AValue; }
  TVellocSearchMapOptions Options() const { return FOptions; }
  void SetOptions(TVellocSearchMapOptions AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // The set width, kept while the map is hidden, so showing it again restores the strip.
  int32_t Width() const { return FWidth; }
  // Negative becomes 0; notifies also when unchanged.
  void SetWidth(int32_t AValue);
  // The width it takes: 0 while hidden.
  int32_t GetWidth() const { return FVisible ? FWidth : 0; }
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  void Assign(const TVellocSearchMap& ASource);

  // Empty by default; each notifying setter tests it before calling.
  TVellocSearchChangeEvent OnChange;

private:
  void DoChange();

  TVellocSearchMapAlign FAlign = TVellocSearchMapAlign::saRight;
  TCursor FCursor = crArrow;
  TVellocSearchMapOptions FOptions{TVellocSearchMapOption::moShowActiveLine};
  bool FVisible = false;
  // Default 5 units; SetWidth clamps it at 0 and ChangeScale scales it.
  int32_t FWidth = 5;
};

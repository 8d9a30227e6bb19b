#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

// A grid of the 65,536 UTF-16 code units of one font. Only the visible rows
// are painted; rows are counted from the first row of the whole grid.
class TMyCharacterMap : public QAbstractScrollArea
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TMouseEvent = std::function<void(QObject* ASender, const QPoint& APosition)>;
  using TKeyEvent = std::function<void(QObject* ASender, int AKey)>;

  static constexpr int32_t CMaxCode = 65535;

  explicit TMyCharacterMap(QWidget* AParent = nullptr);

  int32_t Col() const { return FCol; }
  void SetCol(int32_t AValue);
  int32_t Row() const { return FRow; }
  void SetRow(int32_t AValue);
  int32_t TopRow() const { return FTopRow; }
  void SetTopRow(int32_t AValue);
  int32_t RowCount() const { return FRowCount; }
  int32_t ColCount() const { return FColCount; }
  int32_t VisibleRowCount() const { return FVisibleRowCount; }
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  int32_t DefaultColWidth() const { return FDefaultColWidth; }
  // ColCount x Row + Col; above CMaxCode only in the last row.
  int32_t SelectedCode() const { return FColCount * FRow + FCol; }
  // Selects the cell of ACode (0 to CMaxCode) and scrolls it into view.
  void SelectCode(int32_t ACode);
  // The cell of ACode in viewport coordinates; empty when not visible.
  QRect CellRect(int32_t ACode) const;

  QString FontName() const { return FFontName; }
  void SetFontName(const QString& AValue);

  // Whether a resize keeps the selected code (else Row and Col as numbers).
  void SetKeepCodeOnResize(bool AValue) { FKeepCodeOnResize = AValue; }
  // Recomputes the geometry, then repaints.
  void Invalidate();
  // Paints the visible cells as the viewport shows them.
  void PaintCells(QPainter& APainter, const QSize& ASize) const;

  // Whether the code unit can be inserted on its own: not NUL, not half
  // of a surrogate pair.
  static bool IsInsertableCode(int32_t ACode);

  TNotifyEvent OnChange;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

private:
  void UpdateGeometry();
  void UpdateScrollBar();
  void ScrollBarMoved(int AValue);

  int32_t FCol = 0;
  int32_t FDefaultRowHeight = 20;
  int32_t FDefaultColWidth = 20;
  int32_t FRow = 0;
  int32_t FRowCount = 0;
  int32_t FTopRow = 0;
  int32_t FColCount = 0;
  int32_t FVisibleRowCount = 0;
  QString FFontName;
  bool FUpdatingScrollBar = false;
  bool FKeepCodeOnResize = false;
};

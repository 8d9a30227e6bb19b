#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QPainter;

// The panels of the main window's status bar, by index.
enum TStatusPanelIndex : int32_t
{
  FStatusPanelMacro = 0,
  FStatusPanelCaretPosition = 1,
  FStatusPanelInsertKeystate = 2,
  FStatusPanelModifiedInfo = 3,
  FStatusPanelCharacterCount = 4,
  FStatusPanelLineCount = 5,
  FStatusPanelLineBreak = 6,
  FStatusPanelEncoding = 7,
  FStatusPanelHint = 8,
  KStatusPanelCount = 9
};

// One panel: its text, width in pixels and whether the text is centred.
struct TStatusPanel
{
  QString Text;
  int32_t Width = 0;
  bool Centered = false;
};

// The strip of panels inside the status bar: each panel as wide as its
// width says, the last one taking the rest. Panel 1 is painted by its owner.
class TStatusPanels : public QWidget
{
  Q_OBJECT

public:
  explicit TStatusPanels(QWidget* AParent = nullptr);

  const TStatusPanel& Panel(int32_t AIndex) const
  {
    Settle();
    return FPanels[size_t(AIndex)];
  }
  // Typing asks for the panels' texts with every key: the request runs
  // OnSettle once, before the panels are next read, changed or painted, or
  // on the next turn of the event loop, whichever comes first (without
  // APost only before the next read or change).
  void RequestSettle(bool APost = true);
  void Settle() const;
  // Setters repaint only on a real change.
  void SetText(int32_t AIndex, const QString& AText);
  void SetWidth(int32_t AIndex, int32_t AWidth);
  void SetCentered(int32_t AIndex, bool AValue);
  // The left edge of a panel: the sum of the widths before it.
  int32_t PanelLeft(int32_t AIndex) const;
  QRect PanelRect(int32_t AIndex) const;
  // The panel X lies inside, both ends excluded; -1 for none.
  int32_t PanelAt(int32_t X) const;
  // Paints of panel 1, and how often the strip was painted.
  int32_t PaintCount() const { return FPaintCount; }

  std::function<void(QPainter& APainter, int32_t AIndex, const QRect& ARect)> OnDrawPanel;
  std::function<void(Qt::MouseButton AButton, const QPoint& APos)> OnMouseDown;
  std::function<void()> OnSettle;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

private:
  std::array<TStatusPanel, KStatusPanelCount> FPanels;
  int32_t FPaintCount = 0;
  mutable bool FSettleDue = false;
  bool FSettlePosted = false;
};

// The caret text: AFormat with its first "<row>" replaced by ARow, then its
// first "<column>" by AColumn (case-sensitive).
QString FormatCaretInfo(const QString& AFormat, int32_t ARow, int32_t AColumn);

#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;
class TVelloc;

// Turns a shaded torus of characters in an editor, twenty frames a second
// while the editor has the focus.
class TEasterEgg : public QObject
{
  Q_OBJECT

public:
  explicit TEasterEgg(TVelloc* AEditor);
  ~TEasterEgg() override;

  static constexpr int32_t Interval = 50;
  static const QString Ramp;
  static const QString CaptionLine1;
  static const QString CaptionLine2;

  // The picture for the angles as AHeight rows of AWidth characters.
  static QStringList FrameRows(double AA, double AB, int32_t AWidth, int32_t AHeight);

  double A() const { return FA; }
  double B() const { return FB; }
  TVelloc* Editor() const { return FEditor; }
  QTimer* Timer() const { return FTimer; }
  bool Running() const { return FRunning; }
  int32_t Frames() const { return FFrames; }
  int32_t Columns() const { return FColumns; }
  int32_t Rows() const { return FRows; }

  // The timer's routine: one frame when the editor has the focus.
  void Frame();

private:
  double FA = 1.0;
  double FB = 1.0;
  QPointer<TVelloc> FEditor;
  bool FRunning = false;
  QTimer* FTimer = nullptr;
  int32_t FFrames = 0;
  int32_t FColumns = 0;
  int32_t FRows = 0;
};

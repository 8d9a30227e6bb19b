/*
 * Draws a shaded torus that turns inside an editor, built from text characters. The constructor
 * starts a timer, and each timeout calls Frame. Frame advances the two rotation angles and sizes
 * the picture to the editor's visible columns and lines. It then gets the rows from the static
 * FrameRows and replaces the editor's whole text with two caption lines followed by those rows.
 * FrameRows keeps no state, so the same angles and size always give the same picture.
 */
#include "Scrivora.EasterEgg.h"

#include <QScopeGuard>
#include <QTimer>
#include <cmath>
#include <numbers>
#include <vector>

#include "Velloc.Lines.h"
#include "Velloc.h"

// Shades run from dark to bright, and FrameRows picks one according to how much light the surface
// catches at a point.
const QString TEasterEgg::Ramp = QStringLiteral(".,-~:;=!*#$@");
const QString TEasterEgg::CaptionLine1 = QStringLiteral("Spinning torus. It turns while this tab has the focus.");
const QString TEasterEgg::CaptionLine2 = QString();

TEasterEgg::TEasterEgg(TVelloc* AEditor) : FEditor(AEditor)
{
  // No owner: the object frees its timer itself.
  FTimer = new QTimer();
  FTimer->setInterval(Interval);
  connect(FTimer, &QTimer::timeout, this, &TEasterEgg::Frame);
  FTimer->start();
}

TEasterEgg::~TEasterEgg()
{
  FTimer->stop();
  delete FTimer;
}

QStringList TEasterEgg::FrameRows(double AA, double AB, int32_t AWidth, int32_t AHeight)
{
  QStringList LRows;
  if (AWidth <= 0 || AHeight <= 0)
    return LRows;
  const double cA = std::cos(AA), sA = std::sin(AA), cB = std::cos(AB), sB = std::sin(AB);
  const size_t LCells = static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight);
  std::vector<QChar> LChars(LCells, QChar(u' '));
  std::vector<double> LDepth(LCells, 0.0);
  // K1 scales the projection to the width: 80 columns give K1 = 80 × 5 / 24 ≈ 16.7.
  const double K1 = AWidth * 5.0 / 24.0;
  constexpr double TwoPi = 2 * std::numbers::pi;
  for (double LTheta = 0; LTheta < TwoPi; LTheta += 0.07)
  {
    const double ct = std::cos(LTheta), st = std::sin(LTheta);
    for (double LPhi = 0; LPhi < TwoPi; LPhi += 0.02)
    {
      const double cp = std::cos(LPhi), sp = std::sin(LPhi);
      const double d = ct + 2;
      // ooz is one over the point's depth, with the torus set 5 units from the viewer; a larger
      // value is nearer, and LDepth keeps the largest value per cell.
      const double ooz = 1 / (cA * d * sp + 5 + sA * st);
      const double LX = AWidth / 2.0 + K1 * ooz * (d * (cB * cp + sA * sB * sp) - st * cA * sB);
      const double LY = AHeight / 2.0 - K1 * ooz * (d * (sB * cp - sA * cB * sp) + st * cA * cB);
      const double L = cp * ct * sB - cA * ct * sp - sA * st + cB * (cA * st - ct * sA * sp);
      if (L <= 0 || LX <= -1 || LY <= -1 || LX >= AWidth || LY >= AHeight)
        continue;
      const auto x = static_cast<int32_t>(std::trunc(LX));
      const auto y = static_cast<int32_t>(std::trunc(LY));
      if (x < 0 || y < 0)
        continue;
      const size_t LCell = static_cast<size_t>(y) * static_cast<size_t>(AWidth) + static_cast<size_t>(x);
      if (ooz > LDepth[LCell])
      {
        LDepth[LCell] = ooz;
        // N = trunc(8 × L): L = 0.5 gives N = 4 and the fourth ramp character; N is capped at the
        // ramp's length, and N of 0 leaves a blank.
        const auto N = static_cast<int32_t>(std::trunc(8 * L));
        LChars[LCell] = N > 0 ? Ramp.at(std::min<qsizetype>(N, Ramp.size()) - 1) : QChar(u' ');
      }
    }
  }
  LRows.reserve(AHeight);
  for (int32_t LRow = 0; LRow < AHeight; ++LRow)
    LRows.append(QString(&LChars[static_cast<size_t>(LRow) * static_cast<size_t>(AWidth)], AWidth));
  return LRows;
}

void TEasterEgg::Frame()
{
  // A tick that comes while a frame is still being built returns at once; the scope guard clears
  // the flag on every return.
  if (FRunning)
    return;
  FRunning = true;
  const auto LCleanUp = qScopeGuard([this] { FRunning = false; });
  // Nothing turns once the editor is gone (the QPointer is null) or while it lacks the focus.
  if (!FEditor || !FEditor->hasFocus())
    return;
  FA += 0.07;
  FB += 0.03;
  const int32_t LCharWidth = FEditor->CharWidth();
  // Columns are the editor's pixel width over the character width: 800 px at 10 px per character
  // give 80.
  FColumns = LCharWidth > 0 ? FEditor->width() / LCharWidth : 0;
  FRows = FEditor->VisibleLineCount();
  const QStringList LRows = FrameRows(FA, FB, FColumns, FRows);
  // The picture is no document: it neither marks the editor modified nor
  // fills its undo list, and what was typed over it is gone with the frame.
  FEditor->LockUndo();
  TVellocLines* LLines = FEditor->Lines();
  LLines->BeginUpdate();
  LLines->Clear();
  for (const QString& LRow : LRows)
    LLines->Add(LRow);
  // The captions go in above the picture, so the editor holds FRows + 2 lines.
  LLines->Insert(0, CaptionLine2);
  LLines->Insert(0, CaptionLine1);
  LLines->EndUpdate();
  FEditor->UnlockUndo();
  FEditor->ClearUndo();
  FEditor->SetModified(false);
  ++FFrames;
}

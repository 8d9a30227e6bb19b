/*
 * Rebuilds the compare window's strip in a plain window: two editors filled with aligned lines
 * from two files and the compare scroll bar between them. Run parses the options, aligns the files
 * through a diff of line keys, shows the window, attaches the strip to both editors, optionally
 * sets its top line, and replays a click or a drag as mouse events. It then prints the strip's
 * counts, colours and frame, plus one line for each pixel row of its client area. TProbeStrip
 * records the strip's top line at each repaint while the click is replayed, so the steps of its
 * travel can be printed.
 */
#include "Probe.h"
#include "ProbeTextFile.h"

#include "RaRuraru.Diff.h"
#include "Scrivora.Hash.h"
#include "Velloc.Colors.h"
#include "Velloc.Compare.ScrollBar.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace ProbeCompareStripCommand
{
namespace
{

// Editors are 400 by 400; the window is as tall as the larger of the strip height and 400.
constexpr int EditorWidth = 400;
constexpr int EditorHeight = 400;
// The strip's width in the compare window: its panel less the margins.
constexpr int StripWidth = 46;
// --height must lie from 1 to this value.
constexpr int MaxHeight = 65535;

// The strip with each repaint of a click recorded: the top line after every
// step of its travel.
class TProbeStrip : public TVellocCompareScrollBar
{
public:
  using TVellocCompareScrollBar::TVellocCompareScrollBar;

  // Recording adds only a top line that differs from the last one kept, so repaints without
  // movement add nothing.
  void Invalidate() override
  {
    TVellocCompareScrollBar::Invalidate();
    if (Recording && (Steps.isEmpty() || Steps.last() != TopLine()))
      Steps.append(TopLine());
  }

  bool Recording = false;
  QList<int32_t> Steps;
};

// Splits at \n, drops the one empty piece after a final line break and strips a trailing \r from
// each line, so "a\r\nb\n" gives "a" and "b".
QStringList SplitLines(const QString& AText)
{
  QStringList LLines = AText.split(QLatin1Char('\n'));
  if (!LLines.isEmpty() && LLines.last().isEmpty())
    LLines.removeLast();
  for (QString& LLine : LLines)
    if (LLine.endsWith(QLatin1Char('\r')))
      LLine.chop(1);
  return LLines;
}

// Reads the argument after AIndex as an integer and moves AIndex onto it; false when no argument
// is left or it does not parse.
bool ParseInt(const QStringList& AArguments, qsizetype& AIndex, int& AValue)
{
  if (AIndex + 1 >= AArguments.size())
    return false;
  bool LOk = false;
  AValue = AArguments[++AIndex].toInt(&LOk);
  return LOk;
}

QString ColorName(const QColor& AColor)
{
  // Gives the colour as #rrggbb.
  return AColor.name(QColor::HexRgb);
}

// Fills both editors as the compare window does: each with its file's lines,
// then a filler line opposite every line the other side lacks and sfModify on
// both lines of a changed row.
bool Align(const QStringList& ALeft, const QStringList& ARight, TVelloc& AEditorLeft, TVelloc& AEditorRight)
{
  // One key table serves both sides, so the diff compares keys instead of texts.
  TLineKeys LKeys(true, true);
  std::vector<int32_t> LKeysLeft, LKeysRight;
  LKeysLeft.reserve(size_t(ALeft.size()));
  LKeysRight.reserve(size_t(ARight.size()));
  for (const QString& LLine : ALeft)
    LKeysLeft.push_back(LKeys.Key(LLine));
  for (const QString& LLine : ARight)
    LKeysRight.push_back(LKeys.Key(LLine));
  TDiff LDiff;
  // When the diff fails, nothing is loaded into the editors.
  if (!LDiff.Execute(LKeysLeft, LKeysRight))
  {
    ProbeError(QStringLiteral("the comparison did not run\n"));
    return false;
  }
  QStringList LLeftLines = ALeft, LRightLines = ARight;
  TVellocLines* LLeft = AEditorLeft.Lines();
  TVellocLines* LRight = AEditorRight.Lines();
  LLeft->LoadFromStrings(LLeftLines);
  LRight->LoadFromStrings(LRightLines);
  LLeft->BeginUpdate();
  LRight->BeginUpdate();
  const std::vector<TCompareRec>& LRows = LDiff.Rows();
  // Rows are taken in aligned order, so earlier fillers have already shifted later lines and index
  // i is row i; with left a,b and right a,x,b, row 1 is an add, a filler goes in at left row 1,
  // and both sides end with three rows.
  for (size_t i = 0; i < LRows.size(); ++i)
  {
    const int32_t LIndex = int32_t(i);
    switch (LRows[i].Kind)
    {
    case TChangeKind::ckAdd: LLeft->InsertLine(LIndex, TVellocStringFlag::sfEmptyLine); break;
    case TChangeKind::ckDelete: LRight->InsertLine(LIndex, TVellocStringFlag::sfEmptyLine); break;
    case TChangeKind::ckModify:
      LLeft->IncludeFlag(LIndex, TVellocStringFlag::sfModify);
      LRight->IncludeFlag(LIndex, TVellocStringFlag::sfModify);
      break;
    case TChangeKind::ckNone: break;
    }
  }
  LLeft->EndUpdate();
  LRight->EndUpdate();
  return true;
}

// ALine counts from 1, as LineAtRow gives it; 0 or a line past the end prints -.
QChar FlagLetter(const TVelloc& AEditor, int32_t ALine)
{
  if (ALine < 1 || ALine > AEditor.Lines()->Count())
    return QLatin1Char('-');
  const TVellocStringFlags LFlags = AEditor.Lines()->GetFlags(ALine - 1);
  if (LFlags.Contains(TVellocStringFlag::sfModify))
    return QLatin1Char('M');
  if (LFlags.Contains(TVellocStringFlag::sfEmptyLine))
    return QLatin1Char('E');
  return QLatin1Char('-');
}

void SendMouse(QWidget* AWidget, QEvent::Type AType, const QPoint& APoint, Qt::MouseButton AButton,
               Qt::MouseButtons AButtons)
{
  // Delivered at once with sendEvent, so the strip handles the event before the next line runs.
  QMouseEvent LEvent(AType, QPointF(APoint), QPointF(AWidget->mapToGlobal(APoint)), AButton, AButtons, Qt::NoModifier);
  QCoreApplication::sendEvent(AWidget, &LEvent);
}

int Run(const QStringList& AArguments)
{
  const QString LUsage =
      QStringLiteral("usage: probe compare-strip LEFT RIGHT --height H [--top N] [--click Y] [--drag Y1 Y2]\n");
  const auto LUsageError = [&](const QString& AMessage = QString())
  {
    ProbeError(AMessage + LUsage);
    return 2;
  };
  QStringList LFiles;
  int LHeight = 0;
  std::optional<int> LTop, LClick;
  std::optional<std::pair<int, int>> LDrag;
  for (qsizetype i = 0; i < AArguments.size(); ++i)
  {
    const QString& LArgument = AArguments[i];
    int LValue = 0, LValue2 = 0;
    if (LArgument == QLatin1String("--height"))
    {
      if (!ParseInt(AArguments, i, LHeight))
        return LUsageError();
    }
    else if (LArgument == QLatin1String("--top"))
    {
      if (!ParseInt(AArguments, i, LValue))
        return LUsageError();
      LTop = LValue;
    }
    else if (LArgument == QLatin1String("--click"))
    {
      if (!ParseInt(AArguments, i, LValue))
        return LUsageError();
      LClick = LValue;
    }
    else if (LArgument == QLatin1String("--drag"))
    {
      // --drag takes two integers, the start and end Y.
      if (!ParseInt(AArguments, i, LValue) || !ParseInt(AArguments, i, LValue2))
        return LUsageError();
      LDrag = std::make_pair(LValue, LValue2);
    }
    else if (LArgument.startsWith(QLatin1String("--")))
      return LUsageError(QStringLiteral("unknown option %1\n").arg(LArgument));
    else
      LFiles.append(LArgument);
  }
  if (LFiles.size() != 2)
    return LUsageError();
  if (LHeight < 1 || LHeight > MaxHeight)
  {
    ProbeError(QStringLiteral("--height must be from 1 to %1\n").arg(MaxHeight));
    return 2;
  }
  QString LLeftText, LRightText;
  if (!ProbeReadTextFile(LFiles[0], LLeftText) || !ProbeReadTextFile(LFiles[1], LRightText))
    return 1;

  QWidget LWindow;
  // The window is wide enough for two editors and the strip side by side.
  LWindow.resize(2 * EditorWidth + StripWidth, std::max(LHeight, EditorHeight));
  auto* LEditorLeft = new TVelloc(&LWindow);
  auto* LEditorRight = new TVelloc(&LWindow);
  auto* LStrip = new TProbeStrip(&LWindow);
  LEditorLeft->setGeometry(0, 0, EditorWidth, EditorHeight);
  LStrip->setGeometry(EditorWidth, 0, StripWidth, LHeight);
  LEditorRight->setGeometry(EditorWidth + StripWidth, 0, EditorWidth, EditorHeight);
  // As in the compare window: no border, the editors scrolled by the strip.
  LStrip->SetBorderStyle(TBorderStyle::bsNone);
  // Alignment runs before the window is shown and before the strip is attached to the editors.
  if (!Align(SplitLines(LLeftText), SplitLines(LRightText), *LEditorLeft, *LEditorRight))
    return 1;
  LWindow.show();
  QCoreApplication::processEvents();
  LStrip->SetEditorLeft(LEditorLeft);
  LStrip->SetEditorRight(LEditorRight);
  // Without --top the strip starts at the left editor's top line.
  LStrip->SetTopLine(LTop.value_or(LEditorLeft->TopLine()));

  const QRect LClient = LStrip->ClientRect();
  // Clicks and drags hit the horizontal middle of the client area, with Y counted from its top.
  const int LMiddleX = LClient.left() + LClient.width() / 2;
  if (LClick)
  {
    // Steps starts with the top line before the click; press and release run synchronously while
    // recording is on.
    LStrip->Steps = {LStrip->TopLine()};
    LStrip->Recording = true;
    const QPoint LPoint(LMiddleX, LClient.top() + *LClick);
    SendMouse(LStrip, QEvent::MouseButtonPress, LPoint, Qt::LeftButton, Qt::LeftButton);
    SendMouse(LStrip, QEvent::MouseButtonRelease, LPoint, Qt::LeftButton, Qt::NoButton);
    LStrip->Recording = false;
  }
  if (LDrag)
  {
    const auto [LFrom, LTo] = *LDrag;
    SendMouse(LStrip, QEvent::MouseButtonPress, QPoint(LMiddleX, LClient.top() + LFrom), Qt::LeftButton,
              Qt::LeftButton);
    const int LDirection = LTo >= LFrom ? 1 : -1;
    // The drag moves one pixel per event, so every position in between is visited, and equal Y1
    // and Y2 send no moves; --drag 10 13 sends moves at 11, 12 and 13.
    for (int LY = LFrom; LY != LTo;)
    {
      LY += LDirection;
      SendMouse(LStrip, QEvent::MouseMove, QPoint(LMiddleX, LClient.top() + LY), Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(LStrip, QEvent::MouseButtonRelease, QPoint(LMiddleX, LClient.top() + LTo), Qt::LeftButton, Qt::NoButton);
  }
  QCoreApplication::processEvents();

  const QImage LImage = LStrip->grab().toImage();
  const int32_t LVisible = LStrip->VisibleLines();
  ProbeOut(QStringLiteral("lines %1\n").arg(LEditorLeft->LineNumbersCount()));
  ProbeOut(QStringLiteral("visible %1\n").arg(LVisible));
  ProbeOut(QStringLiteral("top %1\n").arg(LStrip->TopLine()));
  ProbeOut(QStringLiteral("editors %1 %2\n").arg(LEditorLeft->TopLine()).arg(LEditorRight->TopLine()));
  ProbeOut(QStringLiteral("background %1\n").arg(ColorName(ColorToQColor(LEditorLeft->Colors()->EditorBackground()))));
  ProbeOut(QStringLiteral("highlight %1\n").arg(ColorName(LStrip->palette().highlight().color())));
  // The frame is measured from the strip's own scroll-bar top line: top 30, scroll-bar top 20 and
  // 10 visible lines print "frame 10 19".
  if (LStrip->MarksShown() && LVisible > 0)
  {
    const int32_t LFrameTop = LStrip->TopLine() - LStrip->ScrollBarTopLine();
    ProbeOut(QStringLiteral("frame %1 %2\n").arg(LFrameTop).arg(LFrameTop + LVisible - 1));
  }
  else
    ProbeOut(QStringLiteral("frame -\n"));
  if (LClick)
  {
    QStringList LSteps;
    for (const int32_t LStep : LStrip->Steps)
      LSteps.append(QString::number(LStep));
    ProbeOut(QStringLiteral("steps %1\n").arg(LSteps.join(QLatin1Char(' '))));
  }
  // Colours are sampled at a quarter and at three quarters of the client width, one point for each
  // half of the strip.
  const int LLeftX = LClient.left() + LClient.width() / 4;
  const int LRightX = LClient.left() + LClient.width() * 3 / 4;
  // One line for each pixel row of the client height: the row, its line or -, both flag letters
  // and both sampled colours.
  for (int LY = 0; LY < LClient.height(); ++LY)
  {
    const int32_t LLine = LStrip->LineAtRow(LY);
    ProbeOut(QStringLiteral("row %1 %2 %3 %4 %5 %6\n")
                 .arg(LY)
                 .arg(LLine ? QString::number(LLine) : QStringLiteral("-"))
                 .arg(FlagLetter(*LEditorLeft, LLine))
                 .arg(FlagLetter(*LEditorRight, LLine))
                 .arg(ColorName(LImage.pixelColor(LLeftX, LClient.top() + LY)))
                 .arg(ColorName(LImage.pixelColor(LRightX, LClient.top() + LY))));
  }
  return 0;
}

const TProbeRegistration GRegistration({"compare-strip", "LEFT RIGHT --height H [--top N] [--click Y] [--drag Y1 Y2]",
                                        "aligns two files and prints the compare strip over them, row by row", Run,
                                        true});

} // namespace
} // namespace ProbeCompareStripCommand

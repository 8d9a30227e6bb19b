#pragma once

#include "TestSupport.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// What the paint tests share: access to fold ranges and the matching pair,
// which the scanners would set, and a control over a highlighted sample.

// Folding ranges come from the range scanner; the paint tests place one by hand.
struct TVellocPaintTestAccess
{
  static TVellocCodeFoldingRange* Collapse(TCustomVelloc& AEdit, int32_t AFromLine, int32_t AToLine,
                                           TVellocCodeFoldingRegionItem* AItem)
  {
    TVellocAllCodeFoldingRanges* LAll = AEdit.FCodeFoldings.AllRanges.get();
    TVellocCodeFoldingRange* LRange = LAll->Add(LAll, AFromLine, 0, 0, AItem, AToLine);
    LRange->SetCollapsed(true);
    AEdit.FCodeFoldings.RangeFromLine.assign(size_t(AEdit.Lines()->Count() + 2), nullptr);
    AEdit.FCodeFoldings.RangeFromLine[size_t(AFromLine)] = LRange;
    AEdit.FCodeFoldings.AnyCollapsed = true;
    AEdit.FLineNumbers.ResetCache = true;
    return LRange;
  }

  // What the matching-pair scan finds at the caret.
  static void Match(TCustomVelloc& AEdit, const TVellocTextPosition& AOpen, const TVellocTextPosition& AClose)
  {
    AEdit.FMatchingPair.Current = TVellocMatchingTokenResult::trOpenAndCloseTokenFound;
    AEdit.FMatchingPair.CurrentMatch.OpenTokenPos = AOpen;
    AEdit.FMatchingPair.CurrentMatch.CloseTokenPos = AClose;
  }

  // Where a drag of the ruler edge would draw its line.
  static void SetRulerMovePosition(TCustomVelloc& AEdit, int32_t AX) { AEdit.FRulerMovePosition = AX; }
  static std::vector<uint8_t> ShadowAlphaBytes(const TCustomVelloc& AEdit, bool AMinimap)
  {
    return AMinimap ? AEdit.FMinimapHelper.Shadow.AlphaByteArray : AEdit.FScrollHelper.Shadow.AlphaByteArray;
  }
};

namespace
{

// A control over a small highlighted C sample, laid out with nothing left of
// the text, so that cell x = (column - 1) × CharWidth.
class TPaintFixture
{
public:
  explicit TPaintFixture(const QString& AText = QString(), int AWidth = 640, int AHeight = 240)
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(AWidth + 40, AHeight + 40);
    Edit = new TVelloc(FWindow.get());
    Edit->setGeometry(0, 0, AWidth, AHeight);
    FWindow->show();
    Edit->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    Edit->Highlighter()->Colors()->LoadFromFile(FixturePath("editor-control/velloc/paint-theme.json"));
    // The definition may bring folding settings of its own.
    Edit->LeftMargin()->SetVisible(false);
    Edit->CodeFolding()->SetVisible(false);
    Edit->Minimap()->SetVisible(false);
    Edit->Ruler()->SetVisible(false);
    Edit->Search()->Map()->SetVisible(false);
    Edit->ActiveLine()->SetVisible(false);
    if (AText.isEmpty())
    {
      Edit->LoadFromFile(FixturePath("editor-control/velloc/paint-sample.c"));
      Edit->SizeOrFontChanged(true);
    }
    else
      SetText(AText);
  }

  void SetText(const QString& AText)
  {
    Edit->SetText(AText);
    Edit->SizeOrFontChanged(true);
  }

  QImage Grab()
  {
    QImage LImage = Edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("PAINT_DUMP"))
      LImage.save(QStringLiteral("/tmp/dump-%1.png").arg(FDumps++));
    return LImage;
  }
  int FDumps = 0;

  int CharWidth() const { return Edit->PaintHelper()->CharWidth(); }
  int LineHeight() const { return Edit->PaintHelper()->CharHeight() + Edit->LineSpacing(); }
  // Left edge of the cell of a 1-based column on a 0-based line.
  int CellX(int AColumn) const { return (AColumn - 1) * CharWidth(); }
  int RowY(int ALine) const { return ALine * LineHeight(); }
  // A pixel near the top left of a cell, where no glyph draws.
  QColor CellBackground(const QImage& AImage, int ALine, int AColumn) const
  {
    return AImage.pixelColor(CellX(AColumn), RowY(ALine));
  }
  // Whether any pixel of the cell has (about) the colour.
  bool CellHas(const QImage& AImage, int ALine, int AColumn, const QColor& AColor, int ATolerance = 24) const
  {
    for (int y = RowY(ALine); y < RowY(ALine) + LineHeight(); ++y)
      for (int x = CellX(AColumn); x < CellX(AColumn) + CharWidth(); ++x)
      {
        const QColor P = AImage.pixelColor(x, y);
        if (std::abs(P.red() - AColor.red()) <= ATolerance && std::abs(P.green() - AColor.green()) <= ATolerance &&
            std::abs(P.blue() - AColor.blue()) <= ATolerance)
          return true;
      }
    return false;
  }

  void Focus(bool AFocused)
  {
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    if (AFocused)
    {
      Edit->setFocus();
      ASSERT_TRUE(SpinUntil([&] { return Edit->hasFocus(); }));
    }
    else
    {
      Edit->clearFocus();
      ASSERT_TRUE(SpinUntil([&] { return !Edit->hasFocus(); }));
    }
  }

  void Select(int ABeginLine, int ABeginChar, int AEndLine, int AEndChar)
  {
    Edit->SetSelectionStartPosition(GetPosition(ABeginChar, ABeginLine));
    Edit->SetSelectionEndPosition(GetPosition(AEndChar, AEndLine));
  }

  QWidget* Window() const { return FWindow.get(); }

  TVelloc* Edit;

private:
  std::unique_ptr<QWidget> FWindow;
};

} // namespace

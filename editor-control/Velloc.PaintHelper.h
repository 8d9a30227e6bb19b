#pragma once

#include "Color.h"
#include "Exception.h"
#include "Font.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

class EVellocPaintHelperException : public Exception
{
public:
  using Exception::Exception;
};

class EVellocFontStockException : public Exception
{
public:
  using Exception::Exception;
};

// The font and cell metrics of one style of a shared base font. Handle is
// null until the style is first selected, and again after the last user of
// the entry has released its handles.
struct TVellocFontData
{
  int32_t CharHeight = 0;
  int32_t CharWidth = 0;
  bool FixedSize = false;
  std::unique_ptr<QFont> Handle;
};

// What every font stock over equal base fonts shares: the 16 style variants.
struct TVellocSharedFontsInfo
{
  std::unique_ptr<TFont> BaseFont; // a copy of the font the entry was made for
  QFont BaseLogFont;               // the comparison key: italic, underline, strike-out cleared
  std::array<TVellocFontData, 16> FontsData;
  int32_t LockCount = 0; // stocks using the handles now
  int32_t RefCount = 0;  // stocks referring to the entry
};
using PVellocSharedFontsInfo = TVellocSharedFontsInfo*;

// The process's cache of shared font entries, one per distinct base font.
class TVellocFontsInfoManager
{
public:
  TVellocFontsInfoManager();
  // Gives up the remaining entries, each of which must have one unlocked
  // reference left; a violation raises EAssertionFailed.
  ~TVellocFontsInfoManager() noexcept(false);
  TVellocFontsInfoManager(const TVellocFontsInfoManager&) = delete;
  TVellocFontsInfoManager& operator=(const TVellocFontsInfoManager&) = delete;

  // The entry of the font, created on first request; counts one reference.
  PVellocSharedFontsInfo GetFontsInfo(const TFont* ABaseFont);
  // Gives one reference back; the last frees the entry.
  void ReleaseFontsInfo(PVellocSharedFontsInfo AFontsInfo);
  void LockFontsInfo(PVellocSharedFontsInfo AFontsInfo);
  // The last unlock frees the entry's fonts; their metrics are made again on
  // the next use.
  void UnlockFontsInfo(PVellocSharedFontsInfo AFontsInfo);

  int Count() const { return int(FFontsInfo.size()); }

  // The process-wide manager, or null before the first use and after the
  // application has ended.
  static TVellocFontsInfoManager* Instance();

private:
  std::vector<std::unique_ptr<TVellocSharedFontsInfo>> FFontsInfo;
};

// The process-wide manager shared by every paint helper: created on first use
// and freed when the application object goes.
TVellocFontsInfoManager& FontsInfoManager();

// The fonts of the 16 style combinations of one base font, taken from the
// shared entry and made on first use.
class TVellocFontStock
{
public:
  explicit TVellocFontStock(const TFont* AInitialFont);
  virtual ~TVellocFontStock();
  TVellocFontStock(const TVellocFontStock&) = delete;
  TVellocFontStock& operator=(const TVellocFontStock&) = delete;

  void SetBaseFont(const TFont* AValue);
  void SetStyle(TFontStyles AValue);
  // Gives up this stock's use of the shared fonts; the next SetStyle takes it again.
  virtual void ReleaseFontHandles();

  const TFont* BaseFont() const { return FSharedFontsInfo->BaseFont.get(); }
  int32_t CharWidth() const { return FPCurrentFontData ? FPCurrentFontData->CharWidth : 0; }
  // The font of the current style; null while the handles are released.
  const QFont* FontHandle() const { return FCurrentFont; }
  PVellocSharedFontsInfo SharedFontsInfo() const { return FSharedFontsInfo; }

private:
  friend class TVellocPaintHelper;

  void CreateCurrentFont(TFontStyles AStyle);
  void ReleaseSharedFontsInfo();

  QFont FBaseLogFont;
  const QFont* FCurrentFont = nullptr;
  TVellocFontData* FPCurrentFontData = nullptr;
  PVellocSharedFontsInfo FSharedFontsInfo = nullptr;
  bool FUsingFontHandles = false;
};

// Measures text in the paint helper's current font, as a canvas kept for
// measuring does; its brush is white.
class TVellocStockBitmap
{
public:
  explicit TVellocStockBitmap(const TVellocFontStock& AStock) : FStock(AStock) {}

  QFont Font() const;
  QColor BrushColor() const { return Qt::white; }
  int TextWidth(const QString& AText) const;
  int TextHeight(const QString& AText) const;

private:
  const TVellocFontStock& FStock;
};

// Draws the control's text: the character cell metrics of the base font and
// base style, the font of each token's style, the text and background
// colours, and a nestable bracket around drawing on one painter.
class TVellocPaintHelper
{
public:
  TVellocPaintHelper(TFontStyles ABaseStyle, const TFont* ABaseFont);
  ~TVellocPaintHelper();
  TVellocPaintHelper(const TVellocPaintHelper&) = delete;
  TVellocPaintHelper& operator=(const TVellocPaintHelper&) = delete;

  void SetBaseFont(const TFont* AValue);
  void SetBaseStyle(TFontStyles AValue);
  void SetStyle(TFontStyles AValue);
  void SetForegroundColor(TColor AValue);
  void SetBackgroundColor(TColor AValue);

  // Starts drawing on the painter (saving its state), or nests deeper on the
  // painter already being drawn on.
  void BeginDrawing(QPainter* AHandle);
  // The outermost end restores the painter's state.
  void EndDrawing();

  TColor BackgroundColor() const { return FBackgroundColor; }
  TColor Color() const { return FColor; }
  int32_t CharHeight() const { return FCharHeight; }
  int32_t CharWidth() const { return FCharWidth; }
  bool FixedSizeFont() const { return FFixedSizeFont; }
  TFontStyles BaseStyle() const { return FCalcExtentBaseStyle; }
  // The font of the style selected last.
  const QFont* CurrentFont() const { return FFontStock->FontHandle(); }
  TVellocFontStock* FontStock() const { return FFontStock.get(); }
  const TVellocStockBitmap& StockBitmap() const { return *FStockBitmap; }
  int DrawingCount() const { return FDrawingCount; }
  QPainter* Handle() const { return FHandle; }

private:
  void TakeMetrics();

  TColor FBackgroundColor = clWindow;
  TColor FColor = clWindowText;
  TFontStyles FCalcExtentBaseStyle;
  int32_t FCharHeight = 0;
  int32_t FCharWidth = 0;
  bool FFixedSizeFont = false;
  int FDrawingCount = 0;
  std::unique_ptr<TVellocFontStock> FFontStock;
  QPainter* FHandle = nullptr;
  std::unique_ptr<TVellocStockBitmap> FStockBitmap;
};

/*
 * Shares fonts between font stocks through one process-wide manager. The manager keeps a
 * reference-counted entry per base font, keyed without the italic, underline and strike-out flags.
 * Each entry has one slot per style combination, whose QFont and cell metrics are made on first
 * use. A stock takes an entry reference for its base font and locks the entry while it holds a
 * current font; the last unlock frees the slots' fonts. The paint helper measures with a base
 * style, draws with another, and pushes font and colours onto a QPainter between nested
 * BeginDrawing and EndDrawing calls.
 */
#include "Velloc.PaintHelper.h"

#include "Velloc.Utils.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

namespace
{

// Thrown by both the stock's and the helper's SetBaseFont on a null font.
const QString MissingFontMessage = QStringLiteral("SetBaseFont: 'Value' must be specified.");

// Created on first use by FontsInfoManager; cleared by FreeFontsInfoManager or by the manager's
// own destructor.
TVellocFontsInfoManager* GFontsInfoManager = nullptr;

void FreeFontsInfoManager()
{
  // The manager's destructor can throw when entries are unbalanced; an Exception thrown here is
  // logged instead of leaving the post routine.
  try
  {
    delete GFontsInfoManager;
  }
  catch (const Exception& AError)
  {
    // A stock outlived the application; its entry is left to the process's end.
    qCritical("Font cache freed while still in use: %s", AError.what());
  }
  // Cleared even after a throw, so Instance returns null and late stock releases do nothing.
  GFontsInfoManager = nullptr;
}

// The key under which base fonts share an entry: everything of the font but
// the italic, underline and strike-out flags, which each style sets itself.
QFont ComparisonFont(const TFont& AFont)
{
  QFont LFont = AFont.ToQFont();
  LFont.setItalic(false);
  LFont.setUnderline(false);
  LFont.setStrikeOut(false);
  // Hinted glyphs advance by whole pixels, so text falls on the cell grid.
  LFont.setHintingPreference(QFont::PreferFullHinting);
  return LFont;
}

} // namespace

TVellocFontsInfoManager::TVellocFontsInfoManager() = default;

TVellocFontsInfoManager::~TVellocFontsInfoManager() noexcept(false)
{
  // Every entry left is still referred to by a stock that outlives the
  // manager, so it is left to that stock rather than freed under it. Anything
  // but one unlocked reference per entry is a broken contract.
  bool LBalanced = true;
  while (!FFontsInfo.empty())
  {
    const TVellocSharedFontsInfo* LInfo = FFontsInfo.back().release();
    // Only entries holding exactly one reference and no lock count as balanced.
    LBalanced = LBalanced && LInfo->RefCount == 1 && LInfo->LockCount == 0;
    FFontsInfo.pop_back();
  }
  if (GFontsInfoManager == this)
    GFontsInfoManager = nullptr;
  if (!LBalanced)
    throw EAssertionFailed();
}

// Searches linearly by the comparison key and creates an entry holding a copy of the base font
// when none matches. The returned entry carries one more reference, which the caller must give
// back with ReleaseFontsInfo.
PVellocSharedFontsInfo TVellocFontsInfoManager::GetFontsInfo(const TFont* ABaseFont)
{
  Assert(ABaseFont != nullptr);
  const QFont LKey = ComparisonFont(*ABaseFont);
  TVellocSharedFontsInfo* LFound = nullptr;
  for (const std::unique_ptr<TVellocSharedFontsInfo>& LInfo : FFontsInfo)
    if (LInfo->BaseLogFont == LKey)
    {
      LFound = LInfo.get();
      break;
    }
  if (!LFound)
  {
    auto LInfo = std::make_unique<TVellocSharedFontsInfo>();
    LInfo->BaseFont = std::make_unique<TFont>();
    LInfo->BaseFont->Assign(*ABaseFont);
    LInfo->BaseLogFont = LKey;
    LFound = LInfo.get();
    FFontsInfo.push_back(std::move(LInfo));
  }
  ++LFound->RefCount;
  return LFound;
}

void TVellocFontsInfoManager::ReleaseFontsInfo(PVellocSharedFontsInfo AFontsInfo)
{
  Assert(AFontsInfo != nullptr);
  // An entry may not be released while a lock would outlive the reference.
  Assert(AFontsInfo->LockCount < AFontsInfo->RefCount);
  // Only the last reference erases the entry, destroying its fonts; a pointer not in the list is
  // ignored.
  if (AFontsInfo->RefCount > 1)
  {
    --AFontsInfo->RefCount;
    return;
  }
  for (auto LIt = FFontsInfo.begin(); LIt != FFontsInfo.end(); ++LIt)
    if (LIt->get() == AFontsInfo)
    {
      FFontsInfo.erase(LIt);
      return;
    }
}

void TVellocFontsInfoManager::LockFontsInfo(PVellocSharedFontsInfo AFontsInfo)
{
  ++AFontsInfo->LockCount;
}

void TVellocFontsInfoManager::UnlockFontsInfo(PVellocSharedFontsInfo AFontsInfo)
{
  --AFontsInfo->LockCount;
  // When the last lock goes, every slot's QFont is freed but its metrics stay; SetStyle recreates
  // a missing handle.
  if (AFontsInfo->LockCount == 0)
    for (TVellocFontData& LData : AFontsInfo->FontsData)
      LData.Handle.reset();
}

TVellocFontsInfoManager* TVellocFontsInfoManager::Instance()
{
  return GFontsInfoManager;
}

TVellocFontsInfoManager& FontsInfoManager()
{
  // Registered once, at the first creation.
  if (!GFontsInfoManager)
  {
    GFontsInfoManager = new TVellocFontsInfoManager();
    // Fonts must go before the application's font database does.
    qAddPostRoutine(FreeFontsInfoManager);
  }
  return *GFontsInfoManager;
}

TVellocFontStock::TVellocFontStock(const TFont* AInitialFont)
{
  SetBaseFont(AInitialFont);
}

TVellocFontStock::~TVellocFontStock()
{
  ReleaseSharedFontsInfo();
}

void TVellocFontStock::SetBaseFont(const TFont* AValue)
{
  if (!AValue)
    throw EVellocFontStockException(MissingFontMessage);
  TVellocFontsInfoManager& LManager = FontsInfoManager();
  const PVellocSharedFontsInfo LInfo = LManager.GetFontsInfo(AValue);
  // Same entry as now: the extra reference just taken is given back, so each stock holds at most
  // one.
  if (LInfo == FSharedFontsInfo)
  {
    LManager.ReleaseFontsInfo(LInfo);
    return;
  }
  // The old entry is unlocked and released before the new one is kept.
  ReleaseSharedFontsInfo();
  FSharedFontsInfo = LInfo;
  FBaseLogFont = LInfo->BaseLogFont;
  SetStyle(AValue->Style());
}

void TVellocFontStock::SetStyle(TFontStyles AValue)
{
  // The style set's raw bits index the entry's slots, 0 to 15 for the four flags.
  const uint8_t LIndex = AValue.Raw();
  Assert(LIndex <= 15);
  // The entry is locked once per stock, however many styles it switches between.
  if (!FUsingFontHandles)
  {
    FontsInfoManager().LockFontsInfo(FSharedFontsInfo);
    FUsingFontHandles = true;
  }
  TVellocFontData* LData = &FSharedFontsInfo->FontsData[LIndex];
  if (LData == FPCurrentFontData)
    return;
  FPCurrentFontData = LData;
  // A handle made earlier by any stock sharing the entry is reused.
  if (LData->Handle)
    FCurrentFont = LData->Handle.get();
  else
    CreateCurrentFont(AValue);
}

void TVellocFontStock::CreateCurrentFont(TFontStyles AStyle)
{
  // Needs FPCurrentFontData already pointing at the slot being filled.
  auto LFont = std::make_unique<QFont>(FBaseLogFont);
  LFont->setWeight(AStyle.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
  LFont->setItalic(AStyle.Contains(TFontStyle::fsItalic));
  LFont->setUnderline(AStyle.Contains(TFontStyle::fsUnderline));
  LFont->setStrikeOut(AStyle.Contains(TFontStyle::fsStrikeOut));

  const QFontMetricsF LMetrics(*LFont);
  // The cell width is the rounded advance of a space.
  int32_t LCharWidth = qRound(LMetrics.horizontalAdvance(QLatin1Char(' ')));
  // A face without a usable space still needs a cell.
  if (LCharWidth <= 0)
    LCharWidth = qRound(LMetrics.averageCharWidth());
  FPCurrentFontData->CharWidth = LCharWidth;
  // The cell height Qt's own text layout and TextHeight use.
  FPCurrentFontData->CharHeight = QFontMetrics(*LFont).height();
  // The font counts as fixed-size when a wide and a narrow glyph advance equally.
  FPCurrentFontData->FixedSize =
      LMetrics.horizontalAdvance(QStringLiteral("W")) == LMetrics.horizontalAdvance(QStringLiteral("!"));
  FPCurrentFontData->Handle = std::move(LFont);
  FCurrentFont = FPCurrentFontData->Handle.get();
}

void TVellocFontStock::ReleaseFontHandles()
{
  if (!FUsingFontHandles)
    return;
  // Forget the fonts first: the last unlock of the entry frees them.
  FCurrentFont = nullptr;
  FPCurrentFontData = nullptr;
  FUsingFontHandles = false;
  // The manager may already be gone at application shutdown; then there is nothing to unlock.
  if (TVellocFontsInfoManager* LManager = TVellocFontsInfoManager::Instance())
    LManager->UnlockFontsInfo(FSharedFontsInfo);
}

void TVellocFontStock::ReleaseSharedFontsInfo()
{
  if (!FSharedFontsInfo)
    return;
  ReleaseFontHandles();
  if (TVellocFontsInfoManager* LManager = TVellocFontsInfoManager::Instance())
    LManager->ReleaseFontsInfo(FSharedFontsInfo);
  FSharedFontsInfo = nullptr;
}

QFont TVellocStockBitmap::Font() const
{
  // Falls back to the base font while the stock holds no current font.
  if (const QFont* LFont = FStock.FontHandle())
    return *LFont;
  return FStock.BaseFont()->ToQFont();
}

int TVellocStockBitmap::TextWidth(const QString& AText) const
{
  return ::TextWidth(Font(), AText);
}

int TVellocStockBitmap::TextHeight(const QString& AText) const
{
  return ::TextHeight(Font(), AText);
}

TVellocPaintHelper::TVellocPaintHelper(TFontStyles ABaseStyle, const TFont* ABaseFont)
    : FCalcExtentBaseStyle(ABaseStyle)
{
  FFontStock = std::make_unique<TVellocFontStock>(ABaseFont);
  FStockBitmap = std::make_unique<TVellocStockBitmap>(*FFontStock);
  // The stock already holds this font, so its SetBaseFont only drops the duplicate reference; this
  // call still sets the measuring and drawing styles.
  SetBaseFont(ABaseFont);
}

TVellocPaintHelper::~TVellocPaintHelper() = default;

void TVellocPaintHelper::TakeMetrics()
{
  // Reads whichever slot is current, so callers first select the measuring style.
  const TVellocFontData* LData = FFontStock->FPCurrentFontData;
  FCharWidth = LData->CharWidth;
  FCharHeight = LData->CharHeight;
  FFixedSizeFont = LData->FixedSize;
}

// Order matters: select the measuring style, take its metrics, then switch the stock to the font's
// own style for drawing. The metrics keep describing the measuring style.
void TVellocPaintHelper::SetBaseFont(const TFont* AValue)
{
  if (!AValue)
    throw EVellocPaintHelperException(MissingFontMessage);
  FFontStock->SetBaseFont(AValue);
  FFontStock->SetStyle(FCalcExtentBaseStyle);
  TakeMetrics();
  SetStyle(AValue->Style());
}

void TVellocPaintHelper::SetBaseStyle(TFontStyles AValue)
{
  if (FCalcExtentBaseStyle == AValue)
    return;
  FCalcExtentBaseStyle = AValue;
  // The stock is left on the measuring style, and the painter's font is not updated.
  FFontStock->SetStyle(AValue);
  TakeMetrics();
}

void TVellocPaintHelper::SetStyle(TFontStyles AValue)
{
  FFontStock->SetStyle(AValue);
  if (FHandle)
    FHandle->setFont(*FFontStock->FontHandle());
}

void TVellocPaintHelper::SetForegroundColor(TColor AValue)
{
  // Colours are cached so repeated calls with the same value do not touch the painter;
  // BeginDrawing applies them too.
  if (FColor == AValue)
    return;
  FColor = AValue;
  if (FHandle)
    FHandle->setPen(ColorToQColor(AValue));
}

void TVellocPaintHelper::SetBackgroundColor(TColor AValue)
{
  if (FBackgroundColor == AValue)
    return;
  FBackgroundColor = AValue;
  if (FHandle)
    FHandle->setBackground(ColorToQColor(AValue));
}

void TVellocPaintHelper::BeginDrawing(QPainter* AHandle)
{
  Assert(AHandle != nullptr);
  // Nested calls with the same painter only raise the count; a different painter is allowed only
  // when none is in use.
  if (AHandle != FHandle)
  {
    Assert(FHandle == nullptr && FDrawingCount == 0);
    FHandle = AHandle;
    // Saved so the outermost EndDrawing can restore the painter's previous font, pen and
    // background.
    FHandle->save();
    if (const QFont* LFont = FFontStock->FontHandle())
      FHandle->setFont(*LFont);
    FHandle->setPen(ColorToQColor(FColor));
    FHandle->setBackground(ColorToQColor(FBackgroundColor));
  }
  ++FDrawingCount;
}

void TVellocPaintHelper::EndDrawing()
{
  Assert(FDrawingCount > 0);
  --FDrawingCount;
  // Only the outermost call restores and forgets the painter; restore is skipped once the painter
  // is no longer active.
  if (FDrawingCount == 0)
  {
    if (FHandle->isActive())
      FHandle->restore();
    FHandle = nullptr;
  }
}

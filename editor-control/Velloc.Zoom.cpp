// Zoom and scale changes of the control: fonts, margins, columns and the
// pictures the control draws grow and shrink together.

#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.Marks.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.WordWrap.h"

#include <QImage>
#include <functional>
#include <limits>
#include <vector>

// Undoing a zoom by the inverse factor rounds every size twice: a 1-pixel
// offset at 10 % becomes 0 and stays 0, and sizes drift a pixel per zoom.
// So every zoom starts from the sizes before the first one. A size that
// someone else changed since the last zoom (options applied, a colour theme
// loaded) is taken as the new unzoomed size.
struct TCustomVelloc::TVellocZoomSizes
{
  // One zoomable length, read and written through the two callbacks, so font heights, margin
  // widths and offsets of unlike objects share one list.
  struct TSize
  {
    std::function<int32_t()> Get;
    std::function<void(int32_t)> Set;
    // The unzoomed value that each zoom scales from.
    int32_t Base = 0;
    // The value the last zoom left; Restore compares against it to tell an outside change from its
    // own.
    int32_t Zoomed = 0;
  };
  // Pictures are compared by identity: a changed one has another key.
  struct TPicture
  {
    // Not owned here; the record only reads the glyph's pictures and writes them back.
    TVellocGlyph* Glyph = nullptr;
    // Copies of the unzoomed pictures; QImage shares their data until one side is written.
    QImage BaseInternal{};
    QImage BaseBitmap{};
    // cacheKey of the pictures the last zoom left; a QImage that is altered or replaced has
    // another key.
    qint64 ZoomedInternal = 0;
    qint64 ZoomedBitmap = 0;
  };

  std::vector<TSize> Sizes;
  std::vector<TPicture> Pictures;

  // Runs once, at the first zoom, after every size and picture has been registered.
  void TakeBase()
  {
    for (TSize& LSize : Sizes)
      LSize.Base = LSize.Get();
    for (TPicture& LPicture : Pictures)
    {
      LPicture.BaseInternal = LPicture.Glyph->InternalBitmap();
      LPicture.BaseBitmap = LPicture.Glyph->Bitmap();
    }
  }

  // Runs only after a zoom that finished; when a zoom throws, the keys of the zoom before stay.
  void NoteZoomed()
  {
    for (TSize& LSize : Sizes)
      LSize.Zoomed = LSize.Get();
    for (TPicture& LPicture : Pictures)
    {
      LPicture.ZoomedInternal = LPicture.Glyph->InternalBitmap().cacheKey();
      LPicture.ZoomedBitmap = LPicture.Glyph->Bitmap().cacheKey();
    }
  }

  // For example, a font height with Base 12 zoomed to 150 % reads 18, which matches Zoomed, so it
  // is set back to 12. If a theme has set it to 14 instead, 14 becomes the new Base and is left in
  // place for the next zoom to scale.
  void Restore()
  {
    for (TSize& LSize : Sizes)
    {
      const int32_t LCurrent = LSize.Get();
      if (LCurrent != LSize.Zoomed)
        LSize.Base = LCurrent;
      else
        LSize.Set(LSize.Base);
    }
    for (TPicture& LPicture : Pictures)
    {
      const QImage& LInternal = LPicture.Glyph->InternalBitmap();
      // The same test by identity: a picture that was replaced since the zoom becomes the new
      // base, and one that was not gets the unzoomed copy back.
      if (LInternal.cacheKey() != LPicture.ZoomedInternal)
        LPicture.BaseInternal = LInternal;
      else
        LPicture.Glyph->SetInternalBitmap(LPicture.BaseInternal);
      const QImage& LBitmap = LPicture.Glyph->Bitmap();
      if (LBitmap.cacheKey() != LPicture.ZoomedBitmap)
        LPicture.BaseBitmap = LBitmap;
      else
        LPicture.Glyph->SetBitmap(LPicture.BaseBitmap);
    }
  }
};

namespace
{

// APercentage of AScale, rounded to the nearest whole number and halves to
// the even one; computed exactly, as a double would miss some halves. -1
// when it does not fit.
int64_t ZoomedScale(int32_t APercentage, int32_t AScale)
{
  // In 64 bits the product of two 32-bit values cannot overflow.
  const int64_t LProduct = int64_t(APercentage) * int64_t(AScale);
  int64_t LQuotient = LProduct / 100;
  const int64_t LRemainder = LProduct % 100;
  // For example, 150 % of 97 gives 14550, so quotient 145 and remainder 50; 145 is odd, so the
  // result is 146. 150 % of 95 gives 142 and remainder 50; 142 is even, so the result stays 142.
  if (LRemainder > 50 || (LRemainder == 50 && LQuotient % 2 != 0))
    ++LQuotient;
  // Both factors are positive when Zoom calls this, so only the upper bound needs a test.
  return LQuotient > std::numeric_limits<int32_t>::max() ? -1 : LQuotient;
}

} // namespace

void TCustomVelloc::ChangeObjectScale(int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange)
{
  // A divider of 0 would turn every size into -1.
  if (AMultiplier == ADivider || AMultiplier <= 0 || ADivider <= 0)
    return;
  // The multiplier is the new effective resolution; RestoreUnzoomedSizes sets it back to the
  // screen's value.
  FPixelsPerInch = AMultiplier;
  // The scale-change event is skipped only while FZoom.Return is set.
  if (!FZoom.Return && FEvents.OnChangeScale)
    FEvents.OnChangeScale(this, AMultiplier, ADivider, AIsDpiChange);
  FFonts->ChangeScale(AMultiplier, ADivider, AIsDpiChange);
  FLeftMargin->ChangeScale(AMultiplier, ADivider);
  FActiveLine->Indicator()->ChangeScale(AMultiplier, ADivider);
  FScroll->Indicator()->ChangeScale(AMultiplier, ADivider);
  FSyncEdit->Activator()->ChangeScale(AMultiplier, ADivider);
  FWordWrap->Indicator()->ChangeScale(AMultiplier, ADivider);
  FRuler->ChangeScale(AMultiplier, ADivider);
  FCodeFolding->ChangeScale(AMultiplier, ADivider);
  FCompletionProposal->ChangeScale(AMultiplier, ADivider);
  FMinimap->ChangeScale(AMultiplier, ADivider);
  FSearch->Map()->ChangeScale(AMultiplier, ADivider);
  FreeBookmarkImages();
  SizeOrFontChanged(true);
}

// For example, at 96 dpi Zoom(150) computes 144, records the base sizes and scales by 144/96. A
// later Zoom(200) first restores the bases, then scales by 192/96, never from the 144 of the zoom
// before.
void TCustomVelloc::Zoom(int32_t APercentage)
{
  // 0 % would set every size to 0, and the next zoom would divide by it.
  if (APercentage <= 0)
    return;
  // A screen that reports no resolution is treated as 96 dpi.
  int32_t LScale = logicalDpiY();
  if (LScale <= 0)
    LScale = 96;
  const int64_t LNew = ZoomedScale(APercentage, LScale);
  // Zero comes from a tiny product, such as 1 % of 40, and -1 from a result that does not fit.
  if (LNew <= 0)
    return;

  // Recorded before the work, so it stays even when a later step throws.
  FZoom.Percentage = APercentage;
  // Holds paints while many setters change sizes; the last DecPaintLock updates the scroll bars
  // and repaints once.
  IncPaintLock();
  try
  {
    // FZoomSizes stays empty until the first zoom, which registers every size and picture.
    const bool LFirst = !FZoomSizes;
    if (LFirst)
    {
      FZoomSizes = std::make_shared<TVellocZoomSizes>();
      TVellocZoomSizes& S = *FZoomSizes;
      for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
      {
        TFont* LFont = FFonts->Font(TVellocFontId(LIndex));
        S.Sizes.push_back({[LFont] { return LFont->Height(); }, [LFont](int32_t V) { LFont->SetHeight(V); }});
      }
      TVellocLeftMargin* LMargin = FLeftMargin.get();
      S.Sizes.push_back({[LMargin] { return LMargin->Width(); }, [LMargin](int32_t V) { LMargin->SetWidth(V); }});
      TVellocLeftMarginBookmarks* LBookmarks = LMargin->Bookmarks();
      S.Sizes.push_back({[LBookmarks] { return LBookmarks->LeftMargin(); },
                         [LBookmarks](int32_t V) { LBookmarks->SetLeftMargin(V); }});
      TVellocLeftMarginMarks* LMarks = LMargin->Marks();
      S.Sizes.push_back({[LMarks] { return LMarks->LeftMargin(); }, [LMarks](int32_t V) { LMarks->SetLeftMargin(V); }});
      S.Sizes.push_back(
          {[LMarks] { return LMarks->OverlappingOffset(); }, [LMarks](int32_t V) { LMarks->SetOverlappingOffset(V); }});
      TVellocLeftMarginLineState* LLineState = LMargin->LineState();
      S.Sizes.push_back(
          {[LLineState] { return LLineState->Offset(); }, [LLineState](int32_t V) { LLineState->SetOffset(V); }});
      S.Sizes.push_back(
          {[LLineState] { return LLineState->Width(); }, [LLineState](int32_t V) { LLineState->SetWidth(V); }});
      TVellocLeftMarginMarksPanel* LPanel = LMargin->MarksPanel();
      S.Sizes.push_back({[LPanel] { return LPanel->Width(); }, [LPanel](int32_t V) { LPanel->SetWidth(V); }});
      TVellocRuler* LRuler = FRuler.get();
      S.Sizes.push_back({[LRuler] { return LRuler->Height(); }, [LRuler](int32_t V) { LRuler->SetHeight(V); }});
      TVellocCodeFolding* LFolding = FCodeFolding.get();
      S.Sizes.push_back({[LFolding] { return LFolding->GuideLines()->Padding(); },
                         [LFolding](int32_t V) { LFolding->GuideLines()->SetPadding(V); }});
      S.Sizes.push_back(
          {[LFolding] { return LFolding->Padding(); }, [LFolding](int32_t V) { LFolding->SetPadding(V); }});
      S.Sizes.push_back({[LFolding] { return LFolding->Width(); }, [LFolding](int32_t V) { LFolding->SetWidth(V); }});
      TVellocCompletionProposal* LCompletion = FCompletionProposal.get();
      S.Sizes.push_back(
          {[LCompletion] { return LCompletion->Width(); }, [LCompletion](int32_t V) { LCompletion->SetWidth(V); }});
      TVellocMinimap* LMinimap = FMinimap.get();
      S.Sizes.push_back({[LMinimap] { return LMinimap->Width(); }, [LMinimap](int32_t V) { LMinimap->SetWidth(V); }});
      TVellocSearchMap* LSearchMap = FSearch->Map();
      S.Sizes.push_back(
          {[LSearchMap] { return LSearchMap->Width(); }, [LSearchMap](int32_t V) { LSearchMap->SetWidth(V); }});
      for (TVellocGlyph* LGlyph : {FActiveLine->Indicator(), FScroll->Indicator(), FSyncEdit->Activator(),
                                   FWordWrap->Indicator(), FCodeFolding->Hint()->Indicator()->Glyph()})
        S.Pictures.push_back({LGlyph});
      // Taken only after the lists are complete, so every entry has a base.
      S.TakeBase();
      FZoom.Divider = LScale;
    }
    else
    {
      // Undoing the last zoom: no scale-change event for it.
      FZoom.Return = true;
      // The scale below always starts from the unzoomed sizes.
      RestoreUnzoomedSizes(*FZoomSizes);
      FZoom.Return = false;
    }
    // Always from the screen resolution to the zoomed one.
    ChangeObjectScale(int32_t(LNew), LScale, false);
    FZoom.Divider = int32_t(LNew);
  }
  catch (...)
  {
    // Cleared here as well, in case the restore threw while it was set.
    FZoom.Return = false;
    DecPaintLock();
    throw;
  }
  DecPaintLock();
  // Records what this zoom left, so the next Restore can tell these values from ones that others
  // change later.
  FZoomSizes->NoteZoomed();
}

void TCustomVelloc::RestoreUnzoomedSizes(TVellocZoomSizes& ASizes)
{
  ASizes.Restore();
  // Back to the screen's resolution, matching the sizes that were just restored, with 96 as the
  // fallback.
  FPixelsPerInch = logicalDpiY() > 0 ? logicalDpiY() : 96;
  FreeBookmarkImages();
  SizeOrFontChanged(true);
}

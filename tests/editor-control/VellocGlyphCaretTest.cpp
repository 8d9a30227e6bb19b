/*
 * Tests glyphs, the active-line settings and the caret settings. The glyph tests draw into a white
 * 40 by 40 image and read single pixels. They use a picture whose top-left pixel is magenta, so a
 * test can see whether the mask colour was left out or drawn. The active-line and caret tests hang
 * a handler on the outer object and record which sub-object reports each change. This checks that
 * changes in sub-objects reach that handler and in what order. ExpectDefaults and V come from the
 * options test support and compare named properties with their default values.
 */
#include "VellocOptionsTestSupport.h"

#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.Scroll.h"
#include "Velloc.SyncEdit.h"

#include <QPainter>

using namespace OptionsTest;

namespace
{

// Magenta as a TColor; it is passed as the mask colour and compared with the mask colour of the
// internal pictures.
constexpr TColor Magenta = 0xFF00FF;

// A square picture of one colour with its top-left pixel in magenta.
QImage Picture(int ASize, QColor AColor)
{
  QImage LImage(ASize, ASize, QImage::Format_RGB32);
  LImage.fill(AColor);
  // The corner is magenta (255, 0, 255), the same colour as Magenta, so a masked draw must leave
  // that pixel out.
  LImage.setPixelColor(0, 0, QColor(255, 0, 255));
  return LImage;
}

// A new white canvas; two calls give equal images, so a drawn canvas can be compared with an
// untouched one.
QImage Canvas()
{
  QImage LImage(40, 40, QImage::Format_RGB32);
  LImage.fill(Qt::white);
  return LImage;
}

} // namespace

TEST(VellocGlyphTest, Defaults)
{
  TVellocGlyph LGlyph;
  ExpectDefaults(LGlyph, {{"Left", V(int32_t(2))}, {"MaskColor", V(TColor(clNone))}, {"Visible", V(true)}});
  EXPECT_TRUE(LGlyph.Bitmap().isNull());
  EXPECT_EQ(LGlyph.InternalMaskColor(), clNone);
}

TEST(VellocGlyphTest, WithoutAnyPictureHasNoSizeAndDrawsNothing)
{
  // No owner, an empty resource name and Magenta as mask colour: with no picture at all, the
  // internal mask colour still reads clNone.
  TVellocGlyph LGlyph(nullptr, QString(), Magenta);
  EXPECT_EQ(LGlyph.Width(), 0);
  EXPECT_EQ(LGlyph.Height(), 0);
  EXPECT_EQ(LGlyph.InternalMaskColor(), clNone);
  QImage LCanvas = Canvas();
  {
    QPainter LPainter(&LCanvas);
    LGlyph.Draw(LPainter, 0, 0, 20);
  }
  // Equality with a new canvas shows that Draw painted no pixel.
  EXPECT_EQ(LCanvas, Canvas());
}

TEST(VellocGlyphTest, InternalPicturesHaveTheirSizes)
{
  TVellocActiveLine LActiveLine;
  TVellocSyncEdit LSyncEdit;
  TVellocScroll LScroll;
  const struct
  {
    const TVellocGlyph* Glyph;
    int Size;
  } LRows[] = {{LActiveLine.Indicator(), 16}, {LSyncEdit.Activator(), 16}, {LScroll.Indicator(), 22}};
  for (const auto& LRow : LRows)
  {
    ASSERT_TRUE(LRow.Glyph->HasInternalBitmap());
    EXPECT_EQ(LRow.Glyph->Width(), LRow.Size);
    EXPECT_EQ(LRow.Glyph->Height(), LRow.Size);
    EXPECT_EQ(LRow.Glyph->InternalMaskColor(), Magenta);
  }
}

TEST(VellocGlyphTest, DrawCentresInTheLineAndLeavesTheMaskColourOut)
{
  const struct
  {
    int LineHeight;
    int Shift;
  } LRows[] = {{0, 0}, {20, 2}, {10, 3}, {16, 0}};
  for (const auto& LRow : LRows)
  {
    TVellocGlyph LGlyph;
    LGlyph.SetBitmap(Picture(16, Qt::red));
    LGlyph.SetMaskColor(Magenta);
    QImage LCanvas = Canvas();
    {
      QPainter LPainter(&LCanvas);
      LGlyph.Draw(LPainter, 5, 5, LRow.LineHeight);
    }
    const int LTop = 5 + LRow.Shift;
    // Column 6 is one right of the masked corner, so it shows red at the expected top and white
    // just above it.
    EXPECT_EQ(LCanvas.pixelColor(6, LTop), QColor(Qt::red)) << LRow.LineHeight;
    EXPECT_EQ(LCanvas.pixelColor(6, LTop - 1), QColor(Qt::white)) << LRow.LineHeight;
    // The picture's top-left pixel has the mask colour, so the canvas stays white there.
    EXPECT_EQ(LCanvas.pixelColor(5, LTop), QColor(Qt::white)) << "mask pixel, line " << LRow.LineHeight;
  }
}

TEST(VellocGlyphTest, WithoutMaskColourEveryPixelIsDrawn)
{
  TVellocGlyph LGlyph;
  LGlyph.SetBitmap(Picture(16, Qt::red));
  QImage LCanvas = Canvas();
  {
    QPainter LPainter(&LCanvas);
    // No mask colour is set, so the magenta corner is drawn like any other pixel.
    LGlyph.Draw(LPainter, 0, 0);
  }
  EXPECT_EQ(LCanvas.pixelColor(0, 0), QColor(255, 0, 255));
}

TEST(VellocGlyphTest, ChangeScaleGrowsPicturesOnlyByWholeFactors)
{
  const struct
  {
    int Multiplier;
    int Divider;
    int Size;
  } LRows[] = {{144, 96, 16}, {192, 96, 32}, {288, 96, 48}, {96, 96, 16}, {96, 192, 16}};
  for (const auto& LRow : LRows)
  {
    TVellocActiveLine LActiveLine;
    TVellocGlyph* LGlyph = LActiveLine.Indicator();
    // The active-line indicator's internal picture starts at 16 pixels.
    LGlyph->ChangeScale(LRow.Multiplier, LRow.Divider);
    EXPECT_EQ(LGlyph->InternalBitmap().width(), LRow.Size) << LRow.Multiplier << "/" << LRow.Divider;
    LGlyph->SetBitmap(Picture(8, Qt::red));
    // After SetBitmap the call scales the 8-pixel picture, for example to 16 at 192/96 or to 24 at
    // 288/96.
    LGlyph->ChangeScale(LRow.Multiplier, LRow.Divider);
    EXPECT_EQ(LGlyph->Width(), LRow.Size / 2) << LRow.Multiplier << "/" << LRow.Divider;
    EXPECT_EQ(LGlyph->Height(), LRow.Size / 2);
  }
}

TEST(VellocGlyphTest, AssignCopiesPicturesAndNotifies)
{
  TVellocGlyph LSource(nullptr, QStringLiteral("VELLOCMOUSEMOVESCROLL"), Magenta);
  LSource.SetBitmap(Picture(8, Qt::blue));
  TVellocGlyph LWithInternal(nullptr, QStringLiteral("VELLOCACTIVELINE"), clRed);
  TVellocGlyph LWithout;
  int LCount = 0;
  LWithout.SetOnChange([&LCount](QObject*) { ++LCount; });
  // The target that has an internal picture takes the source's 22-pixel one; LWithout has none,
  // but it still takes the mask colour and the set picture.
  LWithInternal.Assign(LSource);
  LWithout.Assign(LSource);
  // Only LWithout has a handler, so its Assign gives the one notification.
  EXPECT_EQ(LCount, 1);
  EXPECT_EQ(LWithInternal.InternalBitmap().width(), 22);
  EXPECT_FALSE(LWithout.HasInternalBitmap()); // only a glyph that has one takes it
  EXPECT_EQ(LWithout.InternalMaskColor(), Magenta);
  EXPECT_EQ(LWithout.Bitmap(), LSource.Bitmap());
}

TEST(VellocActiveLineTest, Defaults)
{
  TVellocActiveLine LActiveLine;
  ExpectDefaults(LActiveLine, {{"Visible", V(true)},
                               {"Indicator.Left", V(int32_t(2))},
                               {"Indicator.MaskColor", V(TColor(clNone))},
                               {"Indicator.Visible", V(false)}});
  // The indicator counts as stored only once one of its values differs from the default, as Left 3
  // does.
  EXPECT_FALSE(LActiveLine.IsIndicatorStored());
  LActiveLine.Indicator()->SetLeft(3);
  EXPECT_TRUE(LActiveLine.IsIndicatorStored());
}

TEST(VellocActiveLineTest, TheHandlerReachesTheIndicator)
{
  TVellocActiveLine LActiveLine;
  QList<QObject*> LSenders;
  LActiveLine.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LActiveLine.Indicator()->SetVisible(true);
  LActiveLine.SetVisible(false);
  // Each change reports its own object as sender, the indicator first and then the active line, in
  // the order they were made.
  EXPECT_EQ(LSenders, (QList<QObject*>{LActiveLine.Indicator(), &LActiveLine}));
}

TEST(VellocCaretTest, Defaults)
{
  TVellocCaret LCaret;
  // csThinVerticalLine is the default for the multi-edit style and for both the insert and the
  // overwrite style.
  const auto LThin = V(TVellocCaretStyle::csThinVerticalLine);
  ExpectDefaults(LCaret,
                 {{"Options", V(TVellocCaretOptions())},
                  {"Visible", V(true)},
                  {"MultiEdit.Active", V(true)},
                  {"MultiEdit.Options", V(TVellocCaretMultiEditOptions{TVellocCaretMultiEditOption::meoShowActiveLine,
                                                                       TVellocCaretMultiEditOption::meoShowGhost})},
                  {"MultiEdit.Style", LThin},
                  {"NonBlinking.Active", V(false)},
                  {"Offsets.Left", V(int32_t(0))},
                  {"Offsets.Top", V(int32_t(0))},
                  {"Styles.Insert", LThin},
                  {"Styles.Overwrite", LThin}});
  // csBlock is fixed at 5, so the order of TVellocCaretStyle must not change.
  EXPECT_EQ(int(TVellocCaretStyle::csBlock), 5);
}

TEST(VellocCaretTest, TheHandlerReachesEverySubObject)
{
  TVellocCaret LCaret;
  QList<QObject*> LSenders;
  LCaret.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LCaret.Styles()->SetInsert(TVellocCaretStyle::csBlock);
  LCaret.Offsets()->SetTop(1);
  LCaret.MultiEdit()->SetActive(false);
  LCaret.NonBlinking()->SetActive(true);
  // Each sub-object's change reaches the caret's handler with that sub-object as sender, in the
  // order of the calls.
  EXPECT_EQ(LSenders, (QList<QObject*>{LCaret.Styles(), LCaret.Offsets(), LCaret.MultiEdit(), LCaret.NonBlinking()}));
}

TEST(VellocCaretTest, AssignNotifiesEachSubObjectThenTheCaret)
{
  TVellocCaret LSource;
  TVellocCaret LTarget;
  QList<QObject*> LSenders;
  LTarget.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LTarget.Assign(LSource);
  // The source holds only defaults, yet every sub-object notifies, so Assign notifies without
  // comparing values. The order is Styles, MultiEdit, NonBlinking, Offsets, and then the caret
  // itself, once.
  EXPECT_EQ(LSenders, (QList<QObject*>{LTarget.Styles(), LTarget.MultiEdit(), LTarget.NonBlinking(), LTarget.Offsets(),
                                       &LTarget}));
}

TEST(VellocCaretTest, SetOptionChangesOptionsSilently)
{
  TVellocCaret LCaret;
  int LCount = 0;
  LCaret.SetOnChange([&LCount](QObject*) { ++LCount; });
  // Unlike the sub-object setters, SetOption updates the option set without calling the handler.
  LCaret.SetOption(TVellocCaretOption::coRightMouseClickMove, true);
  EXPECT_TRUE(LCaret.Options().Contains(TVellocCaretOption::coRightMouseClickMove));
  EXPECT_EQ(LCount, 0);
}

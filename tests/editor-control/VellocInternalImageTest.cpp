/*
 * Checks the internal image strips: images of one name are shared and counted until the last
 * holder goes, are scaled to the pixels per inch they are made for, are drawn centred on a line of
 * any height, and show fuchsia pixels as transparent. RowImages gives a list whose rows can be
 * told apart by their red, and Canvas gives a green background, so the test can see which source
 * row landed on which target row and which pixels were left untouched.
 */
#include "ImageList.h"
#include "Velloc.InternalImage.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// One image 4 wide and 14 high whose row y has red y * 10, with a fuchsia
// pixel at its top left.
std::unique_ptr<TImageList> RowImages()
{
  // The red of row y is y * 10, so a drawn pixel's red tells its source row: row 11 reads 110.
  QImage LImage(4, 14, QImage::Format_RGB32);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 4; ++x)
      LImage.setPixel(x, y, qRgb(y * 10, 50, 0));
  // This pixel replaces row 0's colour and is the only fuchsia one, for the transparency test.
  LImage.setPixel(0, 0, qRgb(255, 0, 255));
  // The list's cell size equals the image size, so the icon adds exactly one image.
  auto LList = std::make_unique<TImageList>(4, 14);
  LList->Add(QIcon(QPixmap::fromImage(LImage)));
  return LList;
}

QImage Canvas(int AHeight)
{
  QImage LCanvas(4, AHeight, QImage::Format_RGB32);
  // The green of 200 differs from the 50 of every source row, so an untouched pixel keeps a value
  // no drawing gives.
  LCanvas.fill(qRgb(0, 200, 0));
  return LCanvas;
}

} // namespace

TEST(VellocInternalImage, StripsOfOneNameAreSharedAndFreedWithTheirLastUser)
{
  struct TCase
  {
    const char* Name;
    int PixelsPerInch;
    int Cell;
    int StripWidth;
  };
  // The cell scales with pixels per inch: 14 at 96 and 14 * 144 / 96 = 21 at 144.
  for (const TCase& C : {TCase{"SharedAt96", 96, 14, 196}, TCase{"SharedAt144", 144, 21, 294}})
  {
    SCOPED_TRACE(C.Name);
    const QString LName = QStringLiteral("VELLOCBOOKMARKIMAGES");
    auto LFirst = std::make_unique<TVellocInternalImage>(static_cast<QObject*>(nullptr), LName, 14, C.PixelsPerInch);
    // A lower-case spelling still counts as the same name, so names are matched without case.
    auto LSecond =
        std::make_unique<TVellocInternalImage>(static_cast<QObject*>(nullptr), LName.toLower(), 14, C.PixelsPerInch);
    EXPECT_EQ(TVellocInternalImage::UsageCount(LName), 2);
    for (const TVellocInternalImage* LImage : {LFirst.get(), LSecond.get()})
    {
      EXPECT_EQ(LImage->Width(), C.Cell);
      EXPECT_EQ(LImage->Height(), C.Cell);
      EXPECT_EQ(LImage->Count(), 14);
    }
    EXPECT_EQ(LFirst->GetBitmap(0, clWhite).size(), QSize(C.Cell, C.Cell));
    LFirst.reset();
    EXPECT_EQ(TVellocInternalImage::UsageCount(LName), 1);
    // The survivor still draws from the shared strip.
    QImage LCanvas(C.Cell, C.Cell, QImage::Format_RGB32);
    LCanvas.fill(Qt::white);
    {
      QPainter LPainter(&LCanvas);
      LSecond->Draw(LPainter, 3, 0, 0, C.Cell);
    }
    // Image 3 drawn and image 13 as a bitmap differ, so after the first holder is gone Draw still
    // picks images by their number.
    EXPECT_NE(LCanvas, LSecond->GetBitmap(13, clWhite).convertToFormat(QImage::Format_RGB32))
        << "images 3 and 13 differ";
    LSecond.reset();
    EXPECT_EQ(TVellocInternalImage::UsageCount(LName), 0);
  }
}

TEST(VellocInternalImage, DrawCopiesTheMiddleRowsOrNothing)
{
  struct TCase
  {
    const char* Name;
    int Number;
    int LineHeight;
    int FirstSourceRow; // -1: nothing drawn
    int TargetTop;
  };
  const auto LList = RowImages();
  const TVellocInternalImage LImages(LList.get(), QStringLiteral("RowImages"));
  ASSERT_EQ(LImages.Count(), 1);
  // A line of 10 skips (14 - 10) / 2 = 2 source rows; a line of 18 starts (18 - 14) / 2 = 2 rows
  // down; numbers -1 and 1, which equals Count, draw nothing.
  for (const TCase& C : {TCase{"lower row", 0, 10, 2, 0}, TCase{"higher row", 0, 18, 0, 2},
                         TCase{"number -1", -1, 14, -1, 0}, TCase{"number Count", 1, 14, -1, 0}})
  {
    SCOPED_TRACE(C.Name);
    QImage LCanvas = Canvas(C.LineHeight);
    {
      QPainter LPainter(&LCanvas);
      LImages.Draw(LPainter, C.Number, 0, 0, C.LineHeight);
    }
    if (C.FirstSourceRow < 0)
    {
      EXPECT_EQ(LCanvas, Canvas(C.LineHeight));
      continue;
    }
    // Only as many rows as both the line and the image have are compared.
    const int LRows = std::min(C.LineHeight, 14);
    for (int r = 0; r < LRows; ++r)
    {
      const int LSourceRow = C.FirstSourceRow + r;
      // Row 0's red is 0, as is the canvas's, so it cannot show whether it was copied.
      if (LSourceRow == 0)
        continue;
      EXPECT_EQ(qRed(LCanvas.pixel(1, C.TargetTop + r)), LSourceRow * 10) << "target row " << C.TargetTop + r;
    }
    if (C.LineHeight == 10)
    {
      // Rows 2 to 11 fill a line of 10, so its bottom row holds source row 11.
      EXPECT_EQ(qRed(LCanvas.pixel(1, 9)), 110) << "the last copied row is row 11";
    }
  }
}

TEST(VellocInternalImage, FuchsiaPixelsAreTransparent)
{
  const auto LList = RowImages();
  const TVellocInternalImage LFromList(LList.get(), QStringLiteral("RowImagesKey"));
  const TVellocInternalImage LFromResource(static_cast<QObject*>(nullptr), QStringLiteral("VELLOCBOOKMARKIMAGES"), 14);
  QImage LCanvas = Canvas(14);
  {
    QPainter LPainter(&LCanvas);
    LFromList.Draw(LPainter, 0, 0, 0, 14);
  }
  // The fuchsia corner leaves the green canvas showing, while its neighbour in row 0 is copied.
  EXPECT_EQ(LCanvas.pixel(0, 0), qRgb(0, 200, 0));
  EXPECT_EQ(LCanvas.pixel(1, 0), qRgb(0, 50, 0));
  // The shipped bookmark images keep their corners free.
  QImage LBookmark = Canvas(14);
  {
    QPainter LPainter(&LBookmark);
    LFromResource.Draw(LPainter, 0, 0, 0, 14);
  }
  EXPECT_EQ(LBookmark.pixel(0, 0), qRgb(0, 200, 0));
  // A pixel inside the bookmark image is drawn over the canvas.
  EXPECT_NE(LBookmark.pixel(3, 5), qRgb(0, 200, 0));
}

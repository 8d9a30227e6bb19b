/*
 * Checks how a picture opened in an editor tab is shown. Most tests open a PNG written by the
 * helpers below in a page control of a fixed size, then drive the editor's image commands, the
 * zoom slider and the zoom box. They check the image's scale, offset, bitmap, rotation count and
 * the box text. Two of the editor's static helpers, the zoom step and the size text, are tested on
 * their own. The last test sends the same kind of commands to a separate probe program and reads
 * back its JSON states. Files on disk are compared byte for byte to show that viewing never writes
 * them.
 */
#include "EditorTabsFixture.h"
#include "Image32.View.h"
#include "MyControl.ComboBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace ImageViewTestFile
{

// Sizes the page control so that its pages are W x H.
void SizePages(TMyPageControl& AControl, QWidget& APage, const QSize& ASize)
{
  // Each pass resizes the control by the gap that is left between the page's size and ASize, then
  // lets events run so the page can follow. This works whatever the control adds around its pages;
  // later passes close any gap that the first layout left.
  for (int LPass = 0; LPass < 3; ++LPass)
  {
    AControl.resize(AControl.size() + ASize - APage.size());
    QCoreApplication::processEvents();
  }
}

// Fills the picture with one colour. A red pixel goes at the top left and a yellow one at the top
// right, so a test can see where corners end up after a turn.
QByteArray PngBytes(const QSize& ASize, const QColor& AColor = Qt::darkCyan)
{
  QImage LImage(ASize, QImage::Format_RGB32);
  LImage.fill(AColor);
  // A few pixels apart, so that a turn of the picture shows.
  LImage.setPixelColor(0, 0, Qt::red);
  LImage.setPixelColor(ASize.width() - 1, 0, Qt::yellow);
  QByteArray LBytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::WriteOnly);
  LImage.save(&LBuffer, "PNG");
  return LBytes;
}

// A valid PNG signature and header chunk that claims AWidth x AHeight.
QByteArray PngHeaderClaiming(quint32 AWidth, quint32 AHeight)
{
  // Each chunk is written as a 4-byte big-endian length of its data, then the type and the data,
  // then a CRC-32 of type plus data. A reader that checks the CRC therefore accepts the header and
  // meets the claimed size.
  QByteArray LBytes("\x89PNG\r\n\x1a\n", 8);
  const auto LAppendChunk = [&LBytes](const char* AType, const QByteArray& AData)
  {
    const QByteArray LChunk = QByteArray(AType) + AData;
    char LLength[4];
    qToBigEndian(quint32(AData.size()), LLength);
    LBytes.append(LLength, 4);
    LBytes.append(LChunk);
    char LCrc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(LChunk.constData()), LChunk.size())), LCrc);
    LBytes.append(LCrc, 4);
  };
  char LData[13] = {};
  // Width and height are written big-endian at offsets 0 and 4 of the 13-byte header payload.
  qToBigEndian(AWidth, LData);
  qToBigEndian(AHeight, LData + 4);
  LData[8] = 8;
  LData[9] = 6;
  LAppendChunk("IHDR", QByteArray(LData, 13));
  // A little image data, so that the reader gets past the header.
  LAppendChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4));
  LAppendChunk("IEND", QByteArray());
  return LBytes;
}

} // namespace ImageViewTestFile

using namespace ImageViewTestFile;

class ImageViewTest : public TEditorTabsFixture
{
protected:
  // Opens the picture in a page control whose pages are ATabSize.
  TsTabSheet* OpenIn(const QString& AFile, const QSize& ATabSize)
  {
    // A fresh empty page is made and sized first, so the picture opens into a page that already
    // has the wanted size.
    FEditor->New();
    SizePages(*FControl, *FEditor->GetActivePage(), ATabSize);
    FEditor->Open(AFile, true);
    QCoreApplication::processEvents();
    TsTabSheet* LPage = FEditor->GetActivePage();
    EXPECT_NE(LPage->ImageView().Image32, nullptr);
    EXPECT_EQ(LPage->size(), ATabSize);
    return LPage;
  }

  // The zoom slider, whose value the tests read as a percentage (110 means 110%).
  static QSlider* Slider(TsTabSheet* APage) { return qobject_cast<QSlider*>(APage->ImageView().ImageViewTrackBarZoom); }
  static QString BoxText(TsTabSheet* APage) { return APage->ImageView().ImageViewComboBoxZoom->currentText(); }
};

TEST(ImageViewZoomStep, FollowsTheStepRuleWithBankersRounding)
{
  struct TCase
  {
    int32_t From;
    int32_t In;
    int32_t Out;
  };
  // The expected values fit this rule: round From to tens with halves going to the even ten, then
  // step 10 below 200 and 25 from 200 up. For example, 95 rounds to 100 and gives 110 and 90; 205
  // rounds to 200 and gives 225 and 175; 195 keeps the step of 10 and gives 210 and 190.
  const TCase LCases[] = {{95, 110, 90},   {100, 110, 90},  {104, 110, 90},  {195, 210, 190},
                          {200, 225, 175}, {205, 225, 175}, {230, 255, 205}, {15, 30, 10}};
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(TEditor::ImageZoomStep(LCase.From, true), LCase.In) << LCase.From;
    EXPECT_EQ(TEditor::ImageZoomStep(LCase.From, false), LCase.Out) << LCase.From;
  }
}

TEST(ImageViewSizeText, WritesBytesKilobytesAndMegabytes)
{
  // Sizes are divided by 1024 and shown with at most two decimals, without trailing zeros. So 1100
  // becomes 1.07 KB, 1536 becomes 1.5 KB, 3221225472 (3 × 1024³) becomes 3 GB, and anything under
  // 1024 stays in bytes.
  const std::pair<qint64, const char*> LCases[] = {{1536, "1.5 KB"},    {1023, "1023 bytes"}, {1048576, "1 MB"},
                                                   {1024, "1 KB"},      {1100, "1.07 KB"},    {0, "0 bytes"},
                                                   {3221225472, "3 GB"}};
  for (const auto& [LSize, LText] : LCases)
    EXPECT_EQ(TEditor::ImageFileSizeText(LSize), QString::fromLatin1(LText)) << LSize;
}

TEST_F(ImageViewTest, FitsBothSidesOnTheFirstAlignmentAndCentresSmallPictures)
{
  struct TCase
  {
    QSize Picture;
    QSize Tab;
    double Scale;
    const char* Box;
  };
  // The scale is the smaller of the two side ratios, but a picture is never enlarged on first
  // show. So 2000x1000 in 1000x800 gives min(0.5, 0.8) = 0.5, and 1000x900 in 1000x500 gives
  // min(1, 0.5556), shown as 56%. A 100x50 picture stays at 1.0 although it would fit six times
  // over.
  const TCase LCases[] = {{{2000, 1000}, {1000, 800}, 0.5, "50%"},
                          {{1000, 900}, {1000, 500}, 0.5556, "56%"},
                          {{100, 50}, {600, 400}, 1.0, "100%"}};
  int LIndex = 0;
  for (const TCase& LCase : LCases)
  {
    const QString LFile = Write(QStringLiteral("fit%1.png").arg(++LIndex), PngBytes(LCase.Picture));
    TsTabSheet* LPage = OpenIn(LFile, LCase.Tab);
    TImage32* LImage = LPage->ImageView().Image32;
    EXPECT_NEAR(LImage->Scale(), LCase.Scale, 0.0001) << LIndex;
    EXPECT_LE(LImage->Scale() * LCase.Picture.width(), LCase.Tab.width());
    EXPECT_LE(LImage->Scale() * LCase.Picture.height(), LCase.Tab.height());
    EXPECT_EQ(BoxText(LPage), QString::fromLatin1(LCase.Box));
    const QSize LView = LImage->viewport()->size();
    const QSize LShown(qRound(LImage->Scale() * LCase.Picture.width()),
                       qRound(LImage->Scale() * LCase.Picture.height()));
    // The picture is centred in the viewport, not the page: the offset is half the free space on
    // each axis, using the rounded size of the picture as shown.
    EXPECT_EQ(LImage->Offset(), QPoint((LView.width() - LShown.width()) / 2, (LView.height() - LShown.height()) / 2));
  }
}

TEST_F(ImageViewTest, APictureOpenedBehindAnotherTabFitsWhenItIsFirstShown)
{
  FEditor->New();
  SizePages(*FControl, *FEditor->GetActivePage(), {500, 400});
  TsTabSheet* LText = FEditor->GetActivePage();
  TEditorOpenParams LParams = TEditorOpenParams::New();
  LParams.Filename = Write(QStringLiteral("behind.png"), PngBytes({1000, 400}));
  LParams.SetActivePage = false;
  // With SetActivePage false the picture page stays hidden, so it is not fitted yet and keeps
  // scale 1. It fits only when first activated: 1000x400 in 500x400 gives 0.5.
  FEditor->Open(LParams);
  ASSERT_EQ(FEditor->GetActivePage(), LText);
  TsTabSheet* LPicture = FEditor->DocumentPage(1);
  ASSERT_NE(LPicture->ImageView().Image32, nullptr);
  EXPECT_EQ(LPicture->ImageView().Image32->Scale(), 1);
  FEditor->SetActivePage(LPicture);
  QCoreApplication::processEvents();
  EXPECT_NEAR(LPicture->ImageView().Image32->Scale(), 0.5, 1e-6);
  EXPECT_EQ(BoxText(LPicture), QStringLiteral("50%"));
}

TEST_F(ImageViewTest, TheZoomBoxTakesDigitsAndAppliesOnLeaving)
{
  TsTabSheet* LPage = OpenIn(Write(QStringLiteral("box.png"), PngBytes({200, 100})), {600, 400});
  TMyComboBox* LBox = LPage->ImageView().ImageViewComboBoxZoom;
  QLineEdit* LOther = new QLineEdit(FControl.get());
  LOther->show();
  struct TCase
  {
    const char* Typed;
    double Scale;
    const char* Box;
  };
  // "5" is raised to the 10% floor and "900" is cut to 800%. In "1x2y0" only the digits count,
  // giving 120%. The slider follows the box each time.
  const TCase LCases[] = {{"250", 2.5, "250%"}, {"5", 0.1, "10%"}, {"900", 8, "800%"}, {"1x2y0", 1.2, "120%"}};
  for (const TCase& LCase : LCases)
  {
    LBox->setFocus();
    LBox->lineEdit()->selectAll();
    QTest::keyClicks(LBox->lineEdit(), QString::fromLatin1(LCase.Typed));
    QTest::keyClick(LBox->lineEdit(), Qt::Key_Return);
    // Focus leaving the box is sent directly as an event, so the test does not depend on the
    // window really changing focus.
    QFocusEvent LOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(LBox->lineEdit(), &LOut);
    EXPECT_NEAR(LPage->ImageView().Image32->Scale(), LCase.Scale, 1e-6) << LCase.Typed;
    EXPECT_EQ(BoxText(LPage), QString::fromLatin1(LCase.Box)) << LCase.Typed;
    EXPECT_EQ(Slider(LPage)->value(), QString::fromLatin1(LCase.Box).chopped(1).toInt());
  }
}

TEST_F(ImageViewTest, TheCommandsAndTheSliderZoom)
{
  TsTabSheet* LPage = OpenIn(Write(QStringLiteral("zoom.png"), PngBytes({200, 100})), {600, 400});
  // A 200x100 picture in 600x400 opens at 100%, so one step in gives 110.
  FEditor->ImageViewZoomIn();
  EXPECT_EQ(Slider(LPage)->value(), 110);
  Slider(LPage)->setValue(205);
  EXPECT_NEAR(LPage->ImageView().Image32->Scale(), 2.05, 1e-6);
  FEditor->ImageViewZoomIn();
  EXPECT_EQ(BoxText(LPage), QStringLiteral("225%"));
  // 225 / 10 rounds to the even 22.
  FEditor->ImageViewZoomOut();
  EXPECT_EQ(Slider(LPage)->value(), 195);
  // Zoom to fit does enlarge: 600/200 = 3 and 400/100 = 4, so the scale becomes 3. This differs
  // from the first fit, which keeps a small picture at 100%.
  FEditor->ImageViewZoomToFit();
  EXPECT_NEAR(LPage->ImageView().Image32->Scale(), 3.0, 1e-6);
}

TEST_F(ImageViewTest, FourQuarterTurnsGiveThePictureBackAndLeaveTheFileAlone)
{
  const QByteArray LBytes = PngBytes({300, 120});
  const QString LFile = Write(QStringLiteral("turn.png"), LBytes);
  TsTabSheet* LPage = OpenIn(LFile, {600, 400});
  const QImage LStart = LPage->ImageView().Image32->Bitmap();
  FEditor->ImageViewRotateClockwise();
  // A clockwise quarter turn swaps the sides to 120x300 and moves the red top-left pixel to the
  // top right at (119, 0).
  EXPECT_EQ(LPage->ImageView().Image32->Bitmap().size(), QSize(120, 300));
  EXPECT_EQ(LPage->ImageView().Image32->Bitmap().pixelColor(119, 0), QColor(Qt::red));
  EXPECT_EQ(LPage->ImageView().ImageRotate, 1);
  FEditor->ImageViewRotateCounterClockwise();
  EXPECT_EQ(LPage->ImageView().Image32->Bitmap(), LStart);
  for (int LTurn = 0; LTurn < 4; ++LTurn)
    FEditor->ImageViewRotateClockwise();
  EXPECT_EQ(LPage->ImageView().Image32->Bitmap(), LStart);
  EXPECT_EQ(LPage->ImageView().ImageRotate, 0);
  // Turning changes only the view: no document counts as modified, and the file keeps its original
  // bytes.
  EXPECT_FALSE(FEditor->AnyDocumentModified(true));
  EXPECT_EQ(Read(LFile), LBytes);
}

TEST_F(ImageViewTest, BrokenAndOversizedPicturesAreReportedAndLeaveTheViewEmpty)
{
  const QByteArray LReal = Read(QStringLiteral("/usr/share/qt6/doc/global/template/images/sprites-combined.png"));
  ASSERT_GT(LReal.size(), 100);
  // The three cases are a real PNG cut off after 100 bytes, a valid header that claims 30000x30000
  // pixels, and 500 bytes with no picture format at all.
  const std::pair<const char*, QByteArray> LCases[] = {
      {"cut.png", LReal.left(100)}, {"bomb.png", PngHeaderClaiming(30000, 30000)}, {"noise.gif", QByteArray(500, 'x')}};
  for (const auto& [LName, LBytes] : LCases)
  {
    // Made anew for each case, so the count of one message covers only the opening of this file.
    TMessageDialogAnswerer LAnswerer;
    const QString LFile = Write(QString::fromLatin1(LName), LBytes);
    FEditor->Open(LFile, true);
    TsTabSheet* LPage = FEditor->GetActivePage();
    ASSERT_NE(LPage->ImageView().Image32, nullptr) << LName;
    EXPECT_TRUE(LPage->ImageView().Image32->Empty()) << LName;
    ASSERT_EQ(LAnswerer.Questions().size(), 1) << LName;
    EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(LFile)) << LName;
    if (QByteArray(LName) == "bomb.png")
    {
      EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(QStringLiteral("30000 x 30000 pixels is too large")))
          << LAnswerer.Questions()[0].Message.toStdString();
    }
    // The empty view takes every command without harm.
    FEditor->ImageViewZoomIn();
    FEditor->ImageViewZoomToFit();
    FEditor->ImageViewRotateClockwise();
    EXPECT_EQ(Read(LFile), LBytes);
  }
}

TEST_F(ImageViewTest, RealPicturesOpenWithTheirSizeLabel)
{
  const QString LJpeg = QStringLiteral("/usr/share/qt6/doc/global/template/images/Qt-header-bg.jpg");
  ASSERT_TRUE(QFileInfo::exists(LJpeg));
  const QString LFile = FFolder.filePath(QStringLiteral("header.jpg"));
  ASSERT_TRUE(QFile::copy(LJpeg, LFile));
  TsTabSheet* LPage = OpenIn(LFile, {600, 400});
  const QImage& LBitmap = LPage->ImageView().Image32->Bitmap();
  ASSERT_FALSE(LBitmap.isNull());
  const auto* LLabel = LPage->findChild<QLabel*>(QStringLiteral("ImageViewLabelInfo"));
  ASSERT_NE(LLabel, nullptr);
  // The label reads width x height, two spaces, then the file size in the form ImageFileSizeText
  // gives.
  EXPECT_EQ(LLabel->text(), QStringLiteral("%1 x %2  %3")
                                .arg(LBitmap.width())
                                .arg(LBitmap.height())
                                .arg(TEditor::ImageFileSizeText(QFileInfo(LFile).size())));
  // An animation shows its first frame.
  QImage LFrame(40, 30, QImage::Format_Indexed8);
  LFrame.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
  LFrame.fill(1);
  const QString LGif = FFolder.filePath(QStringLiteral("one.gif"));
  // Checked only when this Qt build can write GIF; the first frame's 40x30 size must be the one
  // shown.
  if (QImageWriter::supportedImageFormats().contains("gif") && LFrame.save(LGif, "GIF"))
  {
    FEditor->Open(LGif, true);
    EXPECT_EQ(FEditor->GetActivePage()->ImageView().Image32->Bitmap().size(), QSize(40, 30));
  }
  // TIFF comes with the image format plugins.
  if (QImageWriter::supportedImageFormats().contains("tiff"))
  {
    const QString LTiff = FFolder.filePath(QStringLiteral("picture.tif"));
    ASSERT_TRUE(QImage(LBitmap).save(LTiff, "TIFF"));
    FEditor->Open(LTiff, true);
    EXPECT_EQ(FEditor->GetActivePage()->ImageView().Image32->Bitmap().size(), LBitmap.size());
  }
}

TEST_F(ImageViewTest, PaintingScalesOncePerScaleAndPanningDoesNotScaleAgain)
{
  TsTabSheet* LPage = OpenIn(Write(QStringLiteral("big.png"), PngBytes({1200, 900})), {600, 400});
  TImage32* LImage = LPage->ImageView().Image32;
  // repaint paints at once, so ScaleCount counts at least the one scaling of the first paint.
  LImage->viewport()->repaint();
  const int32_t LScaled = LImage->ScaleCount();
  EXPECT_GE(LScaled, 1);
  // A left-button drag pans the picture. The next paint must reuse the scaled bitmap, so the count
  // must stay the same.
  QTest::mousePress(LImage->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(LImage->viewport(), QPoint(80, 70));
  QTest::mouseRelease(LImage->viewport(), Qt::LeftButton, {}, QPoint(80, 70));
  LImage->viewport()->repaint();
  EXPECT_EQ(LImage->ScaleCount(), LScaled);
  FEditor->ImageViewZoomIn();
  LImage->viewport()->repaint();
  // A zoom changes the scale, so exactly one more scaling is expected on the next paint.
  EXPECT_EQ(LImage->ScaleCount(), LScaled + 1);
}

TEST(ImageViewProbe, APictureFitsZoomsByBoxAndCommandsAndTurnsBack)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  const QString LFile = LHome.filePath(QStringLiteral("sprites.png"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/qt6/doc/global/template/images/sprites-combined.png"), LFile));
  QFile LOriginal(LFile);
  ASSERT_TRUE(LOriginal.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LOriginal.readAll();
  LOriginal.close();
  // Each "state" command records one JSON snapshot, giving six in total. zoomtext "25a0" keeps its
  // digits and gives 250%. ZoomIn from 250 steps by 25 to 275. The turns after the fifth state add
  // up to +1 +1 -1 +1 +1 +1 = 4 quarter turns, so rotation returns to 0.
  const TTabsRun LRun = RunProbeTabs(
      {QStringLiteral("open:") + LFile, QStringLiteral("state"), QStringLiteral("resize:500x450"),
       QStringLiteral("imagecmd:ZoomToFit"), QStringLiteral("state"), QStringLiteral("zoomtext:25a0"),
       QStringLiteral("state"), QStringLiteral("imagecmd:ZoomIn"), QStringLiteral("state"),
       QStringLiteral("imagecmd:RotateClockwise"), QStringLiteral("state"), QStringLiteral("imagecmd:RotateClockwise"),
       QStringLiteral("imagecmd:RotateCounterClockwise"), QStringLiteral("imagecmd:RotateClockwise"),
       QStringLiteral("imagecmd:RotateClockwise"), QStringLiteral("imagecmd:RotateClockwise"), QStringLiteral("state")},
      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  ASSERT_EQ(LRun.States.size(), 6);
  const auto LImage = [&LRun](int AState)
  { return LRun.States[AState][QStringLiteral("tabs")][0][QStringLiteral("image")].toObject(); };
  EXPECT_EQ(LImage(0)[QStringLiteral("info")].toString(), QStringLiteral("1000 x 800  52.69 KB"));
  const QJsonObject LFit = LImage(1);
  const QJsonArray LTab = LFit[QStringLiteral("tabSize")].toArray();
  EXPECT_EQ(LTab, QJsonArray({500, 450}));
  const double LScale = LFit[QStringLiteral("scale")].toDouble();
  EXPECT_LE(LScale * 1000, 500);
  EXPECT_LE(LScale * 800, 450);
  // The 1000x800 picture in a 500x450 tab gives min(0.5, 0.5625) = 0.5.
  EXPECT_NEAR(LScale, 0.5, 1e-6);
  EXPECT_EQ(LFit[QStringLiteral("zoomText")].toString(), QStringLiteral("50%"));
  EXPECT_EQ(LImage(2)[QStringLiteral("zoomText")].toString(), QStringLiteral("250%"));
  EXPECT_EQ(LImage(2)[QStringLiteral("trackBar")].toInt(), 250);
  EXPECT_EQ(LImage(3)[QStringLiteral("trackBar")].toInt(), 275);
  EXPECT_EQ(LImage(4)[QStringLiteral("width")].toInt(), 800);
  EXPECT_EQ(LImage(4)[QStringLiteral("rotation")].toInt(), 1);
  EXPECT_EQ(LImage(5)[QStringLiteral("width")].toInt(), 1000);
  EXPECT_EQ(LImage(5)[QStringLiteral("height")].toInt(), 800);
  EXPECT_EQ(LImage(5)[QStringLiteral("rotation")].toInt(), 0);
  EXPECT_FALSE(LRun.States[5][QStringLiteral("tabs")][0][QStringLiteral("modified")].toBool());
  ASSERT_TRUE(LOriginal.open(QIODevice::ReadOnly));
  EXPECT_EQ(LOriginal.readAll(), LBytes);
}

// The SVG preview beside an SVG document: its width, a picture that follows
// the text and clears silently, the fixed colour, and a picture bounded by
// the panel whatever size the document claims.

#include "EditorTabsFixture.h"
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.SVG.Preview.h"
#include "Scrivora.XMLTree.h"
#include "Velloc.h"

#include <QApplication>
#include <QFile>
#include <QSplitter>

namespace SVGPreviewTestNs
{

const QString CIcon = QStringLiteral("/usr/share/icons/Adwaita/scalable/apps/help-contents-symbolic.svg");

class SVGPreviewTest : public TEditorTabsFixture
{
protected:
  TsTabSheet* OpenFile(const QString& AName, const QByteArray& AText)
  {
    FEditor->Open(Write(AName, AText), true);
    FEditor->FlushPreviews();
    QApplication::processEvents();
    return FEditor->GetActivePage();
  }

  static QByteArray IconBytes()
  {
    QFile LFile(CIcon);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

  static TSVGPreviewImage* ImageOf(TsTabSheet* ATab)
  {
    return qobject_cast<TSVGPreviewImage*>(ATab->Previews().SVGPreviewSVGIconImage);
  }

  // The whole text as one typed change, then the refresh after typing.
  void Retype(TsTabSheet* ATab, const QString& AText)
  {
    ATab->Editor()->SelectAll();
    ATab->Editor()->SetSelectedText(AText);
    FEditor->FlushPreviews();
    QApplication::processEvents();
  }
};

TEST_F(SVGPreviewTest, AnIconShowsBesideTheTextAQuarterOfTheTabWide)
{
  const QByteArray LIcon = IconBytes();
  ASSERT_FALSE(LIcon.isEmpty());
  TsTabSheet* LTab = OpenFile(QStringLiteral("icon.svg"), LIcon);
  EXPECT_EQ(LTab->Editor()->Tag(), 7);
  TSVGPreviewImage* LImage = ImageOf(LTab);
  ASSERT_NE(LImage, nullptr);
  TMyPanel* LPanel = LTab->Previews().SVGPreviewPanel;
  EXPECT_TRUE(LPanel->isVisible());
  EXPECT_EQ(LPanel->width(), (LTab->width() - LTab->Previews().SplitterSVGPreview->width()) / 4);
  // On the right by default, the editor beside it.
  EXPECT_GT(LPanel->mapTo(LTab, QPoint()).x(), LTab->Editor()->mapTo(LTab, QPoint()).x());
  EXPECT_FALSE(LImage->Empty());
  const QImage LPicture = LImage->Picture();
  ASSERT_FALSE(LPicture.isNull());
  // A square icon fills the panel's width.
  EXPECT_EQ(LPicture.size(), QSize(LImage->width(), LImage->width()));
}

TEST_F(SVGPreviewTest, AnEmptiedOrBrokenTextClearsThePictureWithoutAMessage)
{
  // Any message box would fail the test: the test main answers none.
  TsTabSheet* LTab = OpenFile(QStringLiteral("icon.svg"), IconBytes());
  for (const char* LText : {"", "<svg width=\"4\" height=\"4\"><rect"})
  {
    SCOPED_TRACE(LText);
    Retype(LTab, QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
                                "height=\"4\"/></svg>"));
    ASSERT_FALSE(ImageOf(LTab)->Empty());
    Retype(LTab, QString::fromUtf8(LText));
    EXPECT_TRUE(ImageOf(LTab)->Empty());
    EXPECT_TRUE(ImageOf(LTab)->Picture().isNull());
    EXPECT_NE(LTab->Previews().SVGPreviewPanel, nullptr);
  }
}

TEST_F(SVGPreviewTest, AFixedColourPaintsEveryDrawnPixel)
{
  OptionsContainer().SetSVGPreviewUseFixedColor(true);
  OptionsContainer().SetSVGPreviewFixedColor(QStringLiteral("clRed"));
  TsTabSheet* LTab = OpenFile(QStringLiteral("icon.svg"), IconBytes());
  const QImage LPicture = ImageOf(LTab)->Picture().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(LPicture.isNull());
  int64_t LDrawn = 0;
  for (int LY = 0; LY < LPicture.height(); ++LY)
    for (int LX = 0; LX < LPicture.width(); ++LX)
    {
      const QRgb LPixel = LPicture.pixel(LX, LY);
      if (qAlpha(LPixel) == 0)
        continue;
      ++LDrawn;
      // Rounding of the coverage may move a faint pixel by a little.
      const int LSlack = qAlpha(LPixel) < 32 ? 16 : 2;
      ASSERT_GE(qRed(LPixel), 255 - LSlack) << LX << "," << LY;
      ASSERT_LE(qGreen(LPixel), LSlack) << LX << "," << LY;
      ASSERT_LE(qBlue(LPixel), LSlack) << LX << "," << LY;
    }
  EXPECT_GT(LDrawn, LPicture.width() * LPicture.height() / 10);
  // "clDefault" is no fixed colour: the icon's own grey comes back.
  OptionsContainer().SetSVGPreviewFixedColor(QStringLiteral("clDefault"));
  FEditor->SetOptions();
  const QImage LOwn = ImageOf(LTab)->Picture().convertToFormat(QImage::Format_ARGB32);
  bool LGrey = false;
  for (int LY = 0; LY < LOwn.height() && !LGrey; ++LY)
    for (int LX = 0; LX < LOwn.width() && !LGrey; ++LX)
      LGrey = qAlpha(LOwn.pixel(LX, LY)) == 255 && qRed(LOwn.pixel(LX, LY)) == qGreen(LOwn.pixel(LX, LY));
  EXPECT_TRUE(LGrey);
}

TEST_F(SVGPreviewTest, AHugeClaimedSizeIsDrawnWithinThePanel)
{
  for (const char* LText :
       {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"><rect width=\"100000\" "
        "height=\"100000\" fill=\"blue\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"50000\" viewBox=\"0 0 100000 "
        "50000\"><rect "
        "width=\"100000\" height=\"50000\" fill=\"blue\"/></svg>"})
  {
    SCOPED_TRACE(LText);
    TsTabSheet* LTab = OpenFile(QStringLiteral("huge.svg"), LText);
    TSVGPreviewImage* LImage = ImageOf(LTab);
    ASSERT_NE(LImage, nullptr);
    const QImage LPicture = LImage->Picture();
    ASSERT_FALSE(LPicture.isNull());
    EXPECT_LE(LPicture.width(), LImage->width());
    EXPECT_LE(LPicture.height(), LImage->height());
    EXPECT_EQ(QColor(LPicture.pixel(LPicture.width() / 2, LPicture.height() / 2)), QColor(Qt::blue));
    FEditor->Close();
  }
}

// The SVG rule: the first "<svg " before any "'" makes an XML document SVG,
// which shows its picture and a tree as any XML document.
TEST_F(SVGPreviewTest, AnSVGDocumentHasBothThePictureAndTheTree)
{
  CreateDataModuleImages();
  TsTabSheet* LSvg = OpenFile(QStringLiteral("a.xml"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" "
                                                       "height=\"4\"><rect width=\"4\" height=\"4\"/></svg>\n");
  EXPECT_EQ(LSvg->Editor()->Tag(), 7);
  EXPECT_NE(ImageOf(LSvg), nullptr);
  ASSERT_TRUE(FEditor->ToggleXMLTree());
  auto* LTree = qobject_cast<TXMLTree*>(LSvg->Previews().XMLTree);
  ASSERT_NE(LTree, nullptr);
  EXPECT_EQ(LTree->NodeText(LTree->Nodes().Root(0)), QStringLiteral("svg [4]"));

  TsTabSheet* LXml = OpenFile(QStringLiteral("b.xml"), "<!-- it's --><svg width=\"4\"/>\n");
  EXPECT_EQ(LXml->Editor()->Tag(), 2);
  EXPECT_EQ(LXml->Previews().SVGPreviewPanel, nullptr);
}

} // namespace SVGPreviewTestNs

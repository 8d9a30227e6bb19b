// The viewer and preview pages of the options dialog: their lists, which
// controls follow which box, widths that are no number, and stored names no
// item stands for.

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyControl.ComboBox.h"
#include "MyControl.SpinEdit.h"
#include "OptionPageFixture.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace OptionsViewerPagesTest
{
namespace
{

// Indexes of the viewer and preview pages, passed to Open.
constexpr int CHexEditor = 40;
constexpr int CHTMLExport = 41;
constexpr int CImageView = 42;
constexpr int CMarkdown = 45;
constexpr int CPDFView = 51;
constexpr int CRTFPreview = 53;
constexpr int CSVGPreview = 71;

// Uses TOptionPageFixture unchanged; the name only groups these tests.
class OptionsViewerPages : public TOptionPageFixture
{
};

TEST_F(OptionsViewerPages, TheListsHoldTheirItemsInOrder)
{
  struct TCase
  {
    int Page;
    const char* Name;
    QStringList Items;
  };
  // Lists shared by several pages, compared as they are.
  const QStringList LBottomTop{"Bottom", "Top"};
  const QStringList LLeftRight{"Left", "Right"};
  // Each row names a page index, a combo box on it and its item texts in the order the box holds
  // them.
  const TCase LCases[] = {
      {CHexEditor, "ComboBoxCaretStyle", {"Vertical line", "Horizontal line", "Block"}},
      {CImageView, "ComboBoxControlBarAlign", LBottomTop},
      {CImageView, "ComboBoxResampler", {"Draft", "Kernel", "Linear", "Nearest"}},
      {CImageView,
       "ComboBoxKernel",
       {"Albrecht", "Blackman", "Box", "Cosine", "Cubic", "Gaussian", "Hamming", "Hann", "Hermite", "Lanczos", "Linear",
        "Mitchell", "Sinsh", "Spline"}},
      {CMarkdown, "ComboBoxAlign", LLeftRight},
      {CMarkdown, "ComboBoxDialect", {"CommonMark", "Daring Fireball"}},
      {CPDFView,
       "ComboBoxZoom",
       {"Actual size", "Fit height", "Fit width", "50 %", "75 %", "100 %", "125 %", "150 %", "200 %", "300 %",
        "400 %"}},
      {CPDFView, "ComboBoxControlBarAlign", LBottomTop},
      {CPDFView, "ComboBoxSearchBarAlign", LBottomTop},
      {CPDFView, "ComboBoxThumbnailsAlign", LLeftRight},
      {CRTFPreview, "ComboBoxAlign", LLeftRight},
      {CSVGPreview, "ComboBoxAlign", LLeftRight},
  };
  for (const TCase& LCase : LCases)
  {
    // Each row opens its page again, so a box is always read from a freshly built page.
    Open(LCase.Page);
    // Items gives the texts of every item in index order, so any reordering fails.
    EXPECT_EQ(Items(Get<QComboBox>(LCase.Name)), LCase.Items) << LCase.Name;
  }
}

// Which controls a box switches: each row checks the boxes as given (by
// clicks from the defaults) and lists what must then be enabled or disabled.
TEST_F(OptionsViewerPages, DependentControlsFollowTheirBoxes)
{
  struct TCase
  {
    int Page;
    QStringList Clicks;
    QStringList Enabled;
    QStringList Disabled;
  };
  // Worked rows: on the image page, clicking the control-bar box leaves it enabled but disables
  // its alignment; on the Markdown page the width is disabled by default and enabled once auto
  // size is clicked; after that, clicking Visible disables everything listed except the URL-images
  // box.
  const TCase LCases[] = {
      {CImageView,
       {},
       {"ComboBoxResampler", "ComboBoxKernel", "CheckBoxControlBarVisible", "ComboBoxControlBarAlign"},
       {}},
      {CImageView,
       {"CheckBoxEnabled"},
       {},
       {"ComboBoxResampler", "ComboBoxKernel", "GroupBoxControlBar", "CheckBoxControlBarVisible",
        "ComboBoxControlBarAlign"}},
      {CImageView, {"CheckBoxControlBarVisible"}, {"CheckBoxControlBarVisible"}, {"ComboBoxControlBarAlign"}},
      {CMarkdown,
       {},
       {"CheckBoxAutoSize", "CheckBoxUseEditorColorTheme", "ComboBoxAlign", "ComboBoxDialect", "CheckBoxShowURLImages"},
       {"SpinEditWidth", "GroupBoxFonts", "GroupBoxColors", "FontComboBoxText", "SpinEditFontSize",
        "FontComboBoxCodeBlock", "ColorComboBoxBackground", "ColorComboBoxTableBorder"}},
      {CMarkdown,
       {"CheckBoxUseEditorColorTheme", "CheckBoxAutoSize"},
       {"SpinEditWidth", "FontComboBoxText", "SpinEditFontSize", "FontComboBoxCodeBlock", "ColorComboBoxBackground",
        "ColorComboBoxForeground", "ColorComboBoxLink", "ColorComboBoxVisitedLink", "ColorComboBoxCodeBlock",
        "ColorComboBoxHeading", "ColorComboBoxLine", "ColorComboBoxTableBorder"},
       {}},
      {CMarkdown,
       {"CheckBoxUseEditorColorTheme", "CheckBoxAutoSize", "CheckBoxVisible"},
       {"CheckBoxShowURLImages"},
       {"CheckBoxAutoSize", "CheckBoxUseEditorColorTheme", "ComboBoxAlign", "ComboBoxDialect", "SpinEditWidth",
        "FontComboBoxText", "ColorComboBoxLink"}},
      {CPDFView,
       {},
       {"CheckBoxAllowFormFieldEdit", "ComboBoxZoom", "ComboBoxControlBarAlign", "ComboBoxThumbnailsAlign",
        "SpinEditThumbnailsWidth", "CheckBoxSearchBarVisible"},
       {"ComboBoxSearchBarAlign", "CheckBoxSearchBarHighlightAll", "CheckBoxSearchBarMatchCase",
        "CheckBoxSearchBarToggleSearchBar", "CheckBoxSearchBarWholeWords"}},
      {CPDFView,
       {"CheckBoxSearchBarVisible", "CheckBoxThumbnailsVisible", "CheckBoxControlBarVisible"},
       {"ComboBoxSearchBarAlign", "CheckBoxSearchBarHighlightAll", "CheckBoxSearchBarWholeWords"},
       {"ComboBoxThumbnailsAlign", "SpinEditThumbnailsWidth", "ComboBoxControlBarAlign"}},
      {CPDFView,
       {"CheckBoxSearchBarVisible", "CheckBoxEnabled"},
       {},
       {"CheckBoxAllowFormFieldEdit", "ComboBoxZoom", "GroupBoxControlBar", "GroupBoxSearchBar", "GroupBoxThumbnails",
        "CheckBoxControlBarVisible", "CheckBoxSearchBarVisible", "CheckBoxThumbnailsVisible", "ComboBoxSearchBarAlign",
        "SpinEditThumbnailsWidth"}},
      {CRTFPreview, {}, {"CheckBoxAutoSize", "ComboBoxAlign"}, {"SpinEditWidth"}},
      {CRTFPreview, {"CheckBoxAutoSize"}, {"SpinEditWidth"}, {}},
      {CRTFPreview,
       {"CheckBoxAutoSize", "CheckBoxVisible"},
       {},
       {"CheckBoxAutoSize", "ComboBoxAlign", "SpinEditWidth"}},
      {CSVGPreview,
       {},
       {"CheckBoxAutoSize", "ComboBoxAlign", "CheckBoxUseFixedColor"},
       {"SpinEditWidth", "ColorComboBoxFixedColor"}},
      {CSVGPreview, {"CheckBoxUseFixedColor", "CheckBoxAutoSize"}, {"ColorComboBoxFixedColor", "SpinEditWidth"}, {}},
      {CSVGPreview,
       {"CheckBoxUseFixedColor", "CheckBoxVisible"},
       {},
       {"CheckBoxAutoSize", "ComboBoxAlign", "CheckBoxUseFixedColor", "ColorComboBoxFixedColor"}},
  };
  for (const TCase& LCase : LCases)
  {
    // The page index and the clicks joined by commas go into each failure message.
    const std::string LWhere =
        QStringLiteral("page %1 after %2").arg(LCase.Page).arg(LCase.Clicks.join(u',')).toStdString();
    // Opening the page again resets every control to the stored defaults before the row's clicks.
    Open(LCase.Page);
    // Clicks run in the order listed, so later clicks see the states earlier ones left.
    for (const QString& LName : LCase.Clicks)
      Click(LName);
    for (const QString& LName : LCase.Enabled)
      EXPECT_TRUE(Get(LName)->isEnabled()) << LWhere << ": " << LName.toStdString();
    for (const QString& LName : LCase.Disabled)
      EXPECT_FALSE(Get(LName)->isEnabled()) << LWhere << ": " << LName.toStdString();
  }
}

TEST_F(OptionsViewerPages, AnEmptiedWidthStores400)
{
  // The same steps on each page that has a width.
  for (const int LPage : {CMarkdown, CRTFPreview, CSVGPreview})
  {
    // Picks each page's width option by its index.
    const char* LOption = LPage == CMarkdown     ? "MarkdownPreviewWidth"
                          : LPage == CRTFPreview ? "RTFPreviewWidth"
                                                 : "SVGPreviewWidth";
    // A width other than 400 is stored first, so storing 400 afterwards is not just the old value
    // kept.
    Store(LOption, QStringLiteral("250"));
    Open(LPage);
    // Clicking turns auto size off, as the stored "False" below shows, and enables the width.
    Click(QStringLiteral("CheckBoxAutoSize"));
    auto* LWidth = Get<TMySpinEdit>(QStringLiteral("SpinEditWidth"));
    ASSERT_TRUE(LWidth->isEnabled());
    // Ctrl+A and Backspace select and delete the whole text, so the spin edit holds no number when
    // OK is pressed.
    LWidth->setFocus();
    QTest::keyClick(LWidth, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LWidth, Qt::Key_Backspace);
    Ok();
    // The emptied width stores 400 and not the 250 stored before.
    EXPECT_EQ(Stored(LOption), "400") << LPage;
    EXPECT_EQ(Stored(LPage == CMarkdown     ? "MarkdownPreviewAutoSize"
                     : LPage == CRTFPreview ? "RTFPreviewAutoSize"
                                            : "SVGPreviewAutoSize"),
              "False");
  }
}

TEST_F(OptionsViewerPages, DisabledMarkdownColoursAndMissingFontsAreStoredAsTheyWere)
{
  // Values the page must keep even where its controls cannot show or edit them.
  Store("MarkdownPreviewLinkColor", QStringLiteral("clRed"));
  Store("MarkdownPreviewFontName", QStringLiteral("No Such Font Family"));
  Store("MarkdownPreviewFontSize", QStringLiteral("17"));
  Open(CMarkdown);
  // By default the colour controls are disabled, yet they still show the stored colour name.
  ASSERT_FALSE(Get(QStringLiteral("ColorComboBoxLink"))->isEnabled());
  EXPECT_EQ(Get<TMyColorComboBox>(QStringLiteral("ColorComboBoxLink"))->ColorText(), "clRed");
  // A missing font is shown with its name at the start of the box text, possibly followed by a
  // suffix.
  EXPECT_TRUE(Get<QComboBox>(QStringLiteral("FontComboBoxText"))->currentText().startsWith("No Such Font Family"));
  // The only change made on the page; it shows that OK writes the page, while the other values
  // come back as they were stored.
  Click(QStringLiteral("CheckBoxShowURLImages"));
  Ok();
  EXPECT_EQ(Stored("MarkdownPreviewLinkColor"), "clRed");
  EXPECT_EQ(Stored("MarkdownPreviewFontName"), "No Such Font Family");
  EXPECT_EQ(Stored("MarkdownPreviewFontSize"), "17");
  EXPECT_EQ(Stored("MarkdownPreviewShowURLImages"), "True");
}

TEST_F(OptionsViewerPages, OnlyTheKernelResamplerHasAKernelAndAnUnknownOneIsKept)
{
  Open(CImageView);
  auto* LKernel = Get(QStringLiteral("ComboBoxKernel"));
  // The kernel box is enabled on a fresh page, so the default resampler is one that uses a kernel.
  EXPECT_TRUE(LKernel->isEnabled());
  // Any resampler but Kernel disables the kernel box.
  Choose(QStringLiteral("ComboBoxResampler"), QStringLiteral("Linear"));
  EXPECT_FALSE(LKernel->isEnabled());
  Choose(QStringLiteral("ComboBoxResampler"), QStringLiteral("Kernel"));
  EXPECT_TRUE(LKernel->isEnabled());
  Choose(QStringLiteral("ComboBoxKernel"), QStringLiteral("Mitchell"));
  Ok();
  EXPECT_EQ(Stored("ImageViewResampler"), "Kernel");
  EXPECT_EQ(Stored("ImageViewKernel"), "Mitchell");

  // A resampler name that no item in the list matches.
  Store("ImageViewResampler", QStringLiteral("Bicubic"));
  Open(CImageView);
  // With the unknown resampler the kernel box is disabled, and OK writes the stored name back
  // unchanged.
  EXPECT_FALSE(Get(QStringLiteral("ComboBoxKernel"))->isEnabled());
  Ok();
  EXPECT_EQ(Stored("ImageViewResampler"), "Bicubic");
}

TEST_F(OptionsViewerPages, ZoomAndCaretStyleAreStoredByIndexAndTheCheckBoxesByName)
{
  Open(CPDFView);
  // "100 %" is item 5 of the zoom list (Actual size 0, Fit height 1, Fit width 2, 50 % 3, 75 % 4,
  // 100 % 5), so the index is stored, not the text.
  Choose(QStringLiteral("ComboBoxZoom"), QStringLiteral("100 %"));
  Click(QStringLiteral("CheckBoxAllowFormFieldEdit"));
  Ok();
  EXPECT_EQ(Stored("PDFViewZoom"), "5");
  EXPECT_EQ(Stored("PDFViewAllowFormFieldEdit"), "True");

  Open(CHexEditor);
  // A fresh hex page shows Block as the caret.
  EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxCaretStyle"))->currentText(), "Block");
  // Horizontal line is item 1 of the caret list, so "1" is stored.
  Choose(QStringLiteral("ComboBoxCaretStyle"), QStringLiteral("Horizontal line"));
  Click(QStringLiteral("CheckBoxShowRuler"));
  Ok();
  EXPECT_EQ(Stored("HexEditorCaretStyle"), "1");
  EXPECT_EQ(Stored("HexEditorShowRuler"), "True");

  Open(CHTMLExport);
  // Only the clipboard box is clicked; the line-numbers option stays at "False".
  Click(QStringLiteral("CheckBoxAddToClipboard"));
  Ok();
  EXPECT_EQ(Stored("AddHTMLCodeToClipboard"), "True");
  EXPECT_EQ(Stored("HTMLExportShowLineNumbers"), "False");
}

} // namespace
} // namespace OptionsViewerPagesTest

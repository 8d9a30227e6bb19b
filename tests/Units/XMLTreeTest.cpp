// The XML tree: what one lenient pass over a text makes of it, the spans of
// the nodes, the view over the nodes and a real, large document.

#include "ImageList.h"
#include "MyControl.ProgressBar.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.XMLTree.h"
#include "Velloc.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace XMLTreeTest
{

using ScrivoraXMLTree::TNodeType;

// The shared MIME database on the system. The tests that read it fail their ASSERT when the file
// is absent.
const QString CMimeFile = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");

// Scans into a fresh node store and renders it. AShowCount adds the " [n]" child count after names
// that have children.
QString Listing(const QString& AText, bool AShowCount = true)
{
  TXMLTreeNodes LNodes;
  ScanXMLTree(AText, LNodes);
  return XMLTreeListing(LNodes, AShowCount);
}

// One table row: a test name, the input text and the expected listing, with one line per node, two
// spaces of indent per level and the span after "@".
struct TListingCase
{
  const char* Name;
  const char* Text;
  const char* Listing;
};

// Spans: LINE (from 0):CHAR (from 1), the end after the node's text.
const TListingCase CListingCases[] = {
    {"EmptyText", "", ""},
    {"ElementWithAttributeAndEmptyChild", "<a x=\"1\"><b/></a>",
     "ntElement a [2] @0:2-0:3\n"
     "  ntAttribute x [1] @0:4-0:5\n"
     "    ntText 1 @0:7-0:8\n"
     "  ntElement b @0:11-0:12\n"},
    {"CommentSpansItsMarkers", "<a><!-- c --></a>",
     "ntElement a [1] @0:2-0:3\n"
     "  ntComment comment @0:4-0:14\n"},
    {"XMLDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
     "ntReserved xml [2] @0:3-0:6\n"
     "  ntAttribute version [1] @0:7-0:14\n"
     "    ntText 1.0 @0:16-0:19\n"
     "  ntAttribute encoding [1] @0:21-0:29\n"
     "    ntText UTF-8 @0:31-0:36\n"},
    {"DocTypeWithInternalSubset", "<!DOCTYPE html [<!ENTITY e \"v\">]>",
     "ntElement DOCTYPE [2] @0:3-0:10\n"
     "  ntAttribute  html @0:10-0:15\n"
     "  ntElement ENTITY [1] @0:19-0:25\n"
     "    ntAttribute e @0:26-0:27\n"},
    {"TextBetweenTagsGivesNoNode", "<a>text<b>more</b></a>",
     "ntElement a [1] @0:2-0:3\n"
     "  ntElement b @0:9-0:10\n"},
    {"EndTagWithoutOpenElementIsIgnored", "</x><a/>", "ntElement a @0:6-0:7\n"},
    {"CDataKeepsItsMarkup", "<a><![CDATA[x<y]]></a>",
     "ntElement a [1] @0:2-0:3\n"
     "  ntComment CDATA @0:4-0:19\n"},
    {"InstructionInsideAnElementGoesToTheRoot", "<a><?pi x=\"1\"?></a>",
     "ntElement a @0:2-0:3\n"
     "ntReserved pi [1] @0:6-0:8\n"
     "  ntAttribute x [1] @0:9-0:10\n"
     "    ntText 1 @0:12-0:13\n"},
    {"ElementRightAfterAComment", "<!--c--><a/>",
     "ntComment comment @0:1-0:9\n"
     "ntElement a @0:10-0:11\n"},
    // Attributes on later lines of a start tag, a single-quoted value and a
    // "/>" on the last line that closes the element.
    {"StartTagOverThreeLines", "<a\n  x=\"1\"\n  y='q'\n  z=\"3\"/>\n<b/>",
     "ntElement a [3] @0:2-0:3\n"
     "  ntAttribute x [1] @1:3-1:4\n"
     "    ntText 1 @1:6-1:7\n"
     "  ntAttribute y [1] @2:3-2:4\n"
     "    ntText q @2:6-2:7\n"
     "  ntAttribute z [1] @3:3-3:4\n"
     "    ntText 3 @3:6-3:7\n"
     "ntElement b @4:2-4:3\n"},
    {"EmptyValueDoesNotSwallowTheNextAttribute", "<a x=\"\" y=\"2\"/><b/>",
     "ntElement a [2] @0:2-0:3\n"
     "  ntAttribute x [1] @0:4-0:5\n"
     "    ntText  @0:7-0:7\n"
     "  ntAttribute y [1] @0:9-0:10\n"
     "    ntText 2 @0:12-0:13\n"
     "ntElement b @0:17-0:18\n"},
    {"LoneCRIsALineBreakAndKeepsTheNextCharacter", "<a>\r<b/>\r\n<c/></a>",
     "ntElement a [2] @0:2-0:3\n"
     "  ntElement b @1:2-1:3\n"
     "  ntElement c @2:2-2:3\n"},
    {"SlashAfterAStartTagIsText", "<a>/<b/></a>",
     "ntElement a [1] @0:2-0:3\n"
     "  ntElement b @0:6-0:7\n"},
    {"ValueOverTwoLinesIsShownOnOne", "<a d=\"1\r\n2\"/>",
     "ntElement a [1] @0:2-0:3\n"
     "  ntAttribute d [1] @0:4-0:5\n"
     "    ntText 1  2 @0:7-1:2\n"},
    {"TextEndingInsideAValue", "<a x=\"1",
     "ntElement a [1] @0:2-0:3\n"
     "  ntAttribute x [1] @0:4-0:5\n"
     "    ntText 1 @0:7-0:8\n"},
};

class XMLTreeScanListing : public testing::TestWithParam<TListingCase>
{
};

TEST_P(XMLTreeScanListing, NodesAndSpans)
{
  EXPECT_EQ(Listing(QString::fromUtf8(GetParam().Text)).toStdString(), GetParam().Listing);
}

// The name generator uses each case's Name as the test name, so names in the table must be unique
// and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, XMLTreeScanListing, testing::ValuesIn(CListingCases),
                         [](const testing::TestParamInfo<TListingCase>& AInfo) { return AInfo.param.Name; });

// The same text as the second table case gives the same nodes and spans, only without the " [2]"
// and " [1]" counts.
TEST(XMLTreeScan, ChildCountIsLeftOutOnRequest)
{
  EXPECT_EQ(Listing(QStringLiteral("<a x=\"1\"><b/></a>"), false).toStdString(),
            "ntElement a @0:2-0:3\n  ntAttribute x @0:4-0:5\n    ntText 1 @0:7-0:8\n  ntElement b @0:11-0:12\n");
}

// Every cut of a real document, each in a buffer of exactly its length: the
// AddressSanitizer tree runs the same over its own check.
TEST(XMLTreeScan, EveryCutOfARealDocumentScans)
{
  QFile LFile(CMimeFile);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QString LHead = QString::fromUtf8(LFile.read(4096));
  TXMLTreeNodes LNodes;
  for (qsizetype LLength = 0; LLength <= LHead.size(); ++LLength)
  {
    // Each cut gets its own heap buffer of exactly its length, with at least 1 because make_unique
    // needs a size. A read past the end therefore leaves the allocation, which AddressSanitizer
    // reports.
    const auto LCut = std::make_unique<char16_t[]>(size_t(std::max<qsizetype>(LLength, 1)));
    std::copy_n(reinterpret_cast<const char16_t*>(LHead.constData()), LLength, LCut.get());
    // The same node store is scanned again for every cut.
    ScanXMLTree(QStringView(LCut.get(), LLength), LNodes);
    // No span reaches beyond the cut.
    const int32_t LLines = int32_t(QStringView(LHead).left(LLength).count(u'\n'));
    for (int32_t LNode = 0; LNode < LNodes.Count(); ++LNode)
      ASSERT_LE(LNodes.BlockEnd(LNode).Line, LLines) << "cut " << LLength;
  }
  // Checks what the last scan, the full 4096-character head, produced.
  EXPECT_GT(LNodes.Count(), 50);
}

TEST(XMLTreeScan, RealDocumentGivesOneNodePerMimeType)
{
  QFile LFile(CMimeFile);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QString LText = QString::fromUtf8(LFile.readAll());
  QString LUncommented = LText;
  // The non-greedy pattern removes each comment on its own, so commented-out mime-type tags are
  // not counted. The scan below runs on the original text, comments included, and must make no
  // elements of them.
  LUncommented.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
  const qsizetype LExpected = LUncommented.count(QStringLiteral("<mime-type "));
  // The first type value, read from the same comment-free text, to compare with the first
  // mime-type node the scan gives.
  const QString LFirstType =
      QRegularExpression(QStringLiteral("<mime-type\\s+type=\"([^\"]*)\"")).match(LUncommented).captured(1);
  ASSERT_GT(LExpected, 500);

  TXMLTreeNodes LNodes;
  ScanXMLTree(LText, LNodes);
  int32_t LInfo = TXMLTreeNodes::NoNode;
  for (int32_t LRow = 0; LRow < LNodes.RootCount(); ++LRow)
    if (LNodes.NodeName(LNodes.Root(LRow)) == u"mime-info")
      LInfo = LNodes.Root(LRow);
  ASSERT_NE(LInfo, TXMLTreeNodes::NoNode);
  int32_t LMimeTypes = 0;
  int32_t LFirst = TXMLTreeNodes::NoNode;
  // Only direct ntElement children named mime-type under the mime-info root count, so comments and
  // text give no extra hits.
  for (int32_t LRow = 0; LRow < LNodes.ChildCount(LInfo); ++LRow)
  {
    const int32_t LChild = LNodes.Child(LInfo, LRow);
    if (LNodes.NodeType(LChild) == TNodeType::ntElement && LNodes.NodeName(LChild) == u"mime-type")
    {
      ++LMimeTypes;
      if (LFirst == TXMLTreeNodes::NoNode)
        LFirst = LChild;
    }
  }
  EXPECT_EQ(LMimeTypes, LExpected);
  ASSERT_NE(LFirst, TXMLTreeNodes::NoNode);
  // The first child of an element is its first attribute, here type, whose one child holds the
  // value as its name.
  const int32_t LType = LNodes.Child(LFirst, 0);
  EXPECT_EQ(LNodes.NodeName(LType).toString(), QStringLiteral("type"));
  ASSERT_EQ(LNodes.ChildCount(LType), 1);
  EXPECT_EQ(LNodes.NodeName(LNodes.Child(LType, 0)).toString(), LFirstType);
}

// A million nodes: the records and child lists stay within 100 bytes a node
// besides the names.
TEST(XMLTreeScan, MillionNodesStayCompact)
{
  // Each "<e a=\"1\"/>" gives three nodes (element, attribute, value), so 333334 copies give
  // 1000002 nodes.
  const QString LText = QStringLiteral("<e a=\"1\"/>").repeated(333334);
  TXMLTreeNodes LNodes;
  ScanXMLTree(LText, LNodes);
  ASSERT_EQ(LNodes.Count(), 1000002);
  // Each of the three nodes per copy has a one-character name, so names take 333334 × 3 × 2 bytes
  // on top of the per-node budget.
  const size_t LNames = size_t(333334) * 3 * sizeof(QChar);
  EXPECT_LE(LNodes.MemoryUsed(), size_t(LNodes.Count()) * 100 + LNames);
}

class XMLTreeView : public testing::Test
{
protected:
  void SetUp() override
  {
    // A 16×16 icon in a 16×16 list. This size is the 16 in the node height check.
    FImages.Add(QIcon(QPixmap(16, 16)));
    FTree = std::make_unique<TXMLTree>(nullptr);
    FTree->SetImages(&FImages);
    FTree->resize(300, 400);
  }
  // OptionsContainer keeps values between tests, so the child-count option switched off below is
  // put back here.
  void TearDown() override { OptionsContainer().SetXMLTreeShowNodeChildCount(true); }

  TImageList FImages{16, 16};
  std::unique_ptr<TXMLTree> FTree;
};

TEST_F(XMLTreeView, LoadShowsProgressPerLineExpandsTheFirstRootAndMovesTheCaretHome)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("<a>\r\n<b/>\r<c/>\n</a>\n<d><e/></d>"));
  // The caret is moved away from the start so that the load's move back home can be seen.
  LEditor.SetTextPosition({3, 2});
  TMyProgressBar LBar;
  int64_t LCountShown = -1;
  int64_t LStepsAtHide = -1;
  // The handlers record the bar's count when it appears and its steps when it hides.
  LBar.OnShow = [&](QObject*) { LCountShown = LBar.Count(); };
  LBar.OnHide = [&](QObject*) { LStepsAtHide = LBar.Steps(); };
  FTree->SetEditor(&LEditor);
  FTree->SetProgressBar(&LBar);

  FTree->LoadFromXML(LEditor.Text());

  // The text has five lines joined by four breaks (CRLF, a lone CR, two LF). The bar is expected
  // to show with a count of 4 and to have stepped 4 times when it hides.
  EXPECT_EQ(LCountShown, 4);
  EXPECT_EQ(LStepsAtHide, 4);
  EXPECT_FALSE(LBar.isVisible());
  TXMLTreeModel* LModel = FTree->Model();
  ASSERT_EQ(LModel->rowCount(), 2);
  // The roots are a and d. Only the first is expanded at load.
  EXPECT_TRUE(FTree->isExpanded(LModel->index(0, 0)));
  EXPECT_FALSE(FTree->isExpanded(LModel->index(1, 0)));
  EXPECT_EQ(LEditor.TextPosition(), (TVellocTextPosition{1, 0}));
  const QFontMetrics LMetrics(FTree->font());
  // The height is the larger of the font height and the 16-pixel icon, plus 4. For example, a font
  // height of 13 gives 20.
  EXPECT_EQ(FTree->DefaultNodeHeight(), std::max(LMetrics.height(), 16) + 4);
}

TEST_F(XMLTreeView, ALinkedEditorOrBarThatWentIsDropped)
{
  auto LEditor = std::make_unique<TVelloc>();
  auto LBar = std::make_unique<TMyProgressBar>();
  FTree->SetEditor(LEditor.get());
  FTree->SetProgressBar(LBar.get());
  // Both objects are destroyed while the tree still links to them.
  LEditor.reset();
  LBar.reset();
  // The tree must forget both links rather than keep dangling pointers.
  EXPECT_EQ(FTree->Editor(), nullptr);
  EXPECT_EQ(FTree->ProgressBar(), nullptr);
  // Loading without an editor or bar still builds the nodes.
  FTree->LoadFromXML(QStringLiteral("<a/>\n"));
  EXPECT_EQ(FTree->Nodes().Count(), 1);
}

TEST_F(XMLTreeView, NodeTextFollowsTheChildCountOption)
{
  FTree->LoadFromXML(QStringLiteral("<a x=\"1\"><b/></a>"));
  const QModelIndex LRoot = FTree->Model()->index(0, 0);
  EXPECT_EQ(LRoot.data().toString(), QStringLiteral("a [2]"));
  // The width with " [2]" in the text, to compare once the count is switched off.
  const int32_t LWithCount = FTree->NodeWidth(FTree->Node(LRoot));
  OptionsContainer().SetXMLTreeShowNodeChildCount(false);
  // The model's display text follows the option at once, with no reload.
  EXPECT_EQ(LRoot.data().toString(), QStringLiteral("a"));
  EXPECT_LT(FTree->NodeWidth(FTree->Node(LRoot)), LWithCount);
  // Without the count, the width is exactly the name's advance plus TextMargin on each side.
  EXPECT_EQ(FTree->NodeWidth(FTree->Node(LRoot)),
            2 * TXMLTree::TextMargin + QFontMetrics(FTree->font()).horizontalAdvance(QStringLiteral("a")));
}

// A click on a node's row makes it the current node, with its span.
TEST_F(XMLTreeView, ClickedNodeIsCurrentWithItsSpan)
{
  FTree->LoadFromXML(QStringLiteral("<a x=\"1\">\n<b/></a>"));
  FTree->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FTree.get()));
  // Row 1 under the root a is b. Row 0 is the attribute x.
  const QModelIndex LB = FTree->Model()->index(1, 0, FTree->Model()->index(0, 0));
  const QRect LRect = FTree->visualRect(LB);
  ASSERT_TRUE(LRect.isValid());
  // Rows use the fixed default height, so the row's rectangle is exactly that tall.
  EXPECT_EQ(LRect.height(), FTree->DefaultNodeHeight());
  QTest::mouseClick(FTree->viewport(), Qt::LeftButton, {}, LRect.center());
  const TXMLTreeDataRec LData = FTree->NodeData(FTree->Node(FTree->currentIndex()));
  EXPECT_EQ(LData.NodeName, QStringLiteral("b"));
  EXPECT_EQ(LData.NodeType, TNodeType::ntElement);
  EXPECT_EQ(LData.BlockBegin, (TVellocTextPosition{2, 1}));
  EXPECT_EQ(LData.BlockEnd, (TVellocTextPosition{3, 1}));
}

} // namespace XMLTreeTest

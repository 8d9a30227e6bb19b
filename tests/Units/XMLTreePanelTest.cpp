// The XML tree panel of a tab: shown and removed on either side with the
// editor's margins given back, shown at opening by the option, and a click on
// a node that selects the node's text in the editor.

#include "EditorTabsFixture.h"
#include "MainFormHome.h"
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.XMLTree.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>

namespace XMLTreePanelTestNs
{

// Checks the XML tree panel of an editor tab at several levels. The fixture tests open real files
// through FEditor and then drive ToggleXMLTree, RefreshXMLTree and the tree view itself. They
// check widget geometry, layout margins and what a node click selects in the editor. The probe
// tests compare the listing from "probe xml-tree" with the JSON state of a scripted tab run. The
// dispatch test does the same through a full TMainForm, its actions and the tree's context menu.
// OptionsContainer is shared state: each test sets the options it relies on before opening files.
const QByteArray CDocument =
    "<?xml version=\"1.0\"?>\n<root>\n  <item name=\"first\"/>\n  <item\n    name=\"second\"/>\n"
    "</root>\n";

class XMLTreePanelTest : public TEditorTabsFixture
{
protected:
  // The base SetUp runs first so FEditor exists. The margin of 6 set here is what the first test
  // expects EditorMargins to report before any tree is shown.
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    CreateDataModuleImages();
    // Margins that show, so that what the tree takes and gives back counts.
    OptionsContainer().SetHighlightActiveTabFiles(false);
    OptionsContainer().SetEditorMargin(6);
  }

  // Writes the text to a file through the fixture and opens it as the active tab. SetOptions then
  // applies the current options, which is how XMLTreeVisible can show a tree at opening.
  // processEvents lets the layout settle before callers read positions or sizes.
  TsTabSheet* OpenFile(const QString& AName, const QByteArray& AText)
  {
    FEditor->Open(Write(AName, AText), true);
    FEditor->SetOptions();
    QApplication::processEvents();
    return FEditor->GetActivePage();
  }

  // Gives null both when the tab has no tree and when the preview widget is not a TXMLTree, so
  // callers can test the pointer directly.
  static TXMLTree* TreeOf(TsTabSheet* ATab) { return qobject_cast<TXMLTree*>(ATab->Previews().XMLTree); }

  // Reads the margins of the tab's content layout, which hold the editor and any side panels.
  static QMargins EditorMargins(TsTabSheet* ATab) { return ATab->PanelContent()->layout()->contentsMargins(); }
};

TEST_F(XMLTreePanelTest, ToggledTwiceOnEitherSideLeavesTheEditorMarginsAsBefore)
{
  // Align 0 puts the tree left of the editor and align 1 puts it right. Each pass uses its own
  // file name, so its tab is new.
  for (const int32_t LAlign : {0, 1})
  {
    SCOPED_TRACE(LAlign);
    OptionsContainer().SetXMLTreeAlign(LAlign);
    TsTabSheet* LTab = OpenFile(QStringLiteral("doc%1.xml").arg(LAlign), CDocument);
    const QMargins LBefore = EditorMargins(LTab);
    ASSERT_EQ(LBefore, QMargins(6, 6, 6, 6));

    // ToggleXMLTree returns the panel's new visibility, so true here means it is now shown.
    ASSERT_TRUE(FEditor->ToggleXMLTree());
    QApplication::processEvents();
    TXMLTree* LTree = TreeOf(LTab);
    ASSERT_NE(LTree, nullptr);
    EXPECT_TRUE(FEditor->XMLTreeVisible());
    const QPoint LTreeAt = LTree->mapTo(LTab, QPoint());
    const QPoint LEditorAt = LTab->Editor()->mapTo(LTab, QPoint());
    // The tree's left edge comes before the editor's exactly when the alignment is 0.
    EXPECT_EQ(LTreeAt.x() < LEditorAt.x(), LAlign == 0);
    // The editor gives up its margin on the tree's side; the tree keeps one
    // outside, so the picture keeps its frame.
    EXPECT_EQ(LAlign == 0 ? EditorMargins(LTab).left() : EditorMargins(LTab).right(), 0);
    // The gap on the tree's outer side stays at the margin of 6. For align 1 this is the tab width
    // minus the tree's right edge, for example 500 - (100 + 394) = 6.
    EXPECT_EQ(LAlign == 0 ? LTreeAt.x() : LTab->width() - (LTreeAt.x() + LTree->width()), 6);

    // The second toggle returns false and has to free both the tree and its splitter, not just
    // hide them.
    EXPECT_FALSE(FEditor->ToggleXMLTree());
    QApplication::processEvents();
    EXPECT_EQ(LTab->Previews().XMLTree, nullptr);
    EXPECT_EQ(LTab->Previews().SplitterXMLTree, nullptr);
    EXPECT_EQ(EditorMargins(LTab), LBefore);
    // Closing the tab here means the next pass starts from a fresh page.
    FEditor->Close();
  }
}

// The tree and the bookmark list share the editor's row in either order of
// showing, and the tree leaves the list in place when it goes.
TEST_F(XMLTreePanelTest, TheTreeAndTheBookmarkListStandSideBySide)
{
  // false shows the tree first and true shows the bookmark list first. The result must not depend
  // on the order.
  for (const bool LListFirst : {false, true})
  {
    SCOPED_TRACE(LListFirst ? "list first" : "tree first");
    TsTabSheet* LTab = OpenFile(QStringLiteral("doc%1.xml").arg(LListFirst), CDocument);
    if (LListFirst)
    {
      ASSERT_TRUE(FEditor->ToggleBookmarkList());
    }
    ASSERT_TRUE(FEditor->ToggleXMLTree());
    if (!LListFirst)
    {
      ASSERT_TRUE(FEditor->ToggleBookmarkList());
    }
    QApplication::processEvents();
    TVelloc* LText = LTab->Editor();
    QWidget* LList = LTab->BookmarkList().BookmarkListPanel;
    QWidget* LTree = LTab->Previews().XMLTree;
    ASSERT_NE(LList, nullptr);
    ASSERT_NE(LTree, nullptr);
    // Maps each widget's rectangle into tab coordinates so rectangles from different parents can
    // be compared.
    const auto LRect = [LTab](QWidget* AWidget) { return QRect(AWidget->mapTo(LTab, QPoint(0, 0)), AWidget->size()); };
    for (QWidget* LWidget : {static_cast<QWidget*>(LText), LList, LTree})
    {
      EXPECT_TRUE(LWidget->isVisible()) << LWidget->objectName().toStdString();
      // Requiring more than 20 pixels shows that each of the three widgets got real room in the
      // row, not a collapsed splitter pane.
      EXPECT_GT(LWidget->width(), 20) << LWidget->objectName().toStdString();
    }
    // Pairwise disjoint rectangles mean no panel is drawn over another.
    EXPECT_FALSE(LRect(LText).intersects(LRect(LList)));
    EXPECT_FALSE(LRect(LText).intersects(LRect(LTree)));
    EXPECT_FALSE(LRect(LList).intersects(LRect(LTree)));
    EXPECT_LT(LRect(LTree).left(), LRect(LText).left());
    // Hiding the tree must keep both the editor and the bookmark panel alive and visible.
    EXPECT_FALSE(FEditor->ToggleXMLTree());
    QApplication::processEvents();
    EXPECT_TRUE(LText->isVisible());
    ASSERT_NE(LTab->BookmarkList().BookmarkListPanel, nullptr);
    EXPECT_TRUE(LTab->BookmarkList().BookmarkListPanel->isVisible());
    FEditor->Close();
  }
}

TEST_F(XMLTreePanelTest, AClickOnANodeSelectsItsTextAndFocusesTheEditor)
{
  TsTabSheet* LTab = OpenFile(QStringLiteral("doc.xml"), CDocument);
  ASSERT_TRUE(FEditor->ToggleXMLTree());
  TXMLTree* LTree = TreeOf(LTab);
  ASSERT_NE(LTree, nullptr);
  // The two roots are the XML declaration and the root element.
  EXPECT_EQ(LTree->Nodes().RootCount(), 2);
  // The declaration is expanded at load, not root. Its second item carries
  // its attribute on the next line of the tag.
  const QModelIndex LRoot = LTree->Model()->index(1, 0);
  // Only the first root starts expanded. The root element and its items have to be expanded by
  // hand so that the attribute row gets a rectangle.
  EXPECT_TRUE(LTree->isExpanded(LTree->Model()->index(0, 0)));
  EXPECT_FALSE(LTree->isExpanded(LRoot));
  LTree->expand(LRoot);
  // Row 1 under the root element is the second item, whose name attribute sits on its own line.
  const QModelIndex LItem = LTree->Model()->index(1, 0, LRoot);
  LTree->expand(LItem);
  const QModelIndex LName = LTree->Model()->index(0, 0, LItem);
  QApplication::processEvents();
  // processEvents runs first so the expanded rows are laid out. An empty rectangle would mean the
  // row is not shown and the click would miss.
  const QRect LRect = LTree->visualRect(LName);
  ASSERT_FALSE(LRect.isEmpty());
  QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LRect.center());

  TVelloc* LEditor = LTab->Editor();
  // "[1]" is the attribute's child count: its one value node.
  EXPECT_EQ(LTree->NodeText(LTree->Node(LName)), QStringLiteral("name [1]"));
  EXPECT_EQ(LEditor->SelectionStartPosition(), (TVellocTextPosition{5, 4}));
  EXPECT_EQ(LEditor->SelectionEndPosition(), (TVellocTextPosition{9, 4}));
  EXPECT_EQ(LEditor->TextPosition(), (TVellocTextPosition{5, 4}));
  EXPECT_EQ(LEditor->SelectedText(), QStringLiteral("name"));
  // The click must hand keyboard focus to the editor as well as select the text.
  EXPECT_EQ(LTab->window()->focusWidget(), LEditor);
}

TEST_F(XMLTreePanelTest, TheOptionShowsTheTreeAtOpeningForXMLAndSVGDocumentsOnly)
{
  // This option is applied by the SetOptions call inside OpenFile, so every file opened below is
  // checked against it.
  OptionsContainer().SetXMLTreeVisible(true);
  struct TCase
  {
    const char* Name;
    QByteArray Text;
    int32_t Kind;
    bool Tree;
  };
  // Kind is the editor's Tag as the opening decides it. Case c shows that a comment before the svg
  // element keeps kind 2 rather than 7, yet still gets a tree. Case d shows that the same XML text
  // under a .txt name gets kind 0 and no tree.
  const TCase LCases[] = {
      {"a.xml", CDocument, 2, true},
      {"b.xml", "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>\n", 7, true},
      {"c.xml", "<!-- it's a note --><svg width=\"4\"/>\n", 2, true},
      {"d.txt", CDocument, 0, false},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    TsTabSheet* LTab = OpenFile(QString::fromLatin1(LCase.Name), LCase.Text);
    EXPECT_EQ(LTab->Editor()->Tag(), LCase.Kind);
    EXPECT_EQ(TreeOf(LTab) != nullptr, LCase.Tree);
  }
  // The option off takes the trees away again.
  OptionsContainer().SetXMLTreeVisible(false);
  FEditor->SetOptions();
  // No tab is closed in the loop, so pages 0 to 3 are the four cases. SetOptions with the option
  // off has to remove the trees from every page, not just the active one.
  for (int32_t LPage = 0; LPage < 4; ++LPage)
    EXPECT_EQ(FEditor->DocumentPage(LPage)->Previews().XMLTree, nullptr);
}

TEST_F(XMLTreePanelTest, RefreshRebuildsTheTreeFromTheEditedText)
{
  TsTabSheet* LTab = OpenFile(QStringLiteral("doc.xml"), "<a/>\n");
  ASSERT_TRUE(FEditor->ToggleXMLTree());
  // "<a/>" gives one node.
  EXPECT_EQ(TreeOf(LTab)->Nodes().Count(), 1);
  // Setting the text alone does not change the tree. The rebuild comes from RefreshXMLTree, which
  // reads the editor's current text.
  LTab->Editor()->SetText(QStringLiteral("<a><b/><c/></a>\n"));
  FEditor->RefreshXMLTree();
  EXPECT_EQ(TreeOf(LTab)->Nodes().Count(), 3);
  // The new root a has the two children b and c.
  EXPECT_EQ(TreeOf(LTab)->NodeText(TreeOf(LTab)->Nodes().Root(0)), QStringLiteral("a [2]"));
}

} // namespace XMLTreePanelTestNs

namespace XMLTreePanelProbeNs
{

// The probe's two views of one document agree: a click on each node selects
// in the editor exactly the span the listing of "probe xml-tree" gives.
TEST(XMLTreePanelProbe, EveryNodeClickSelectsTheSpanOfTheListing)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  const QString LFile = LHome.filePath(QStringLiteral("doc.xml"));
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    // CRLF endings, a DOCTYPE with an internal subset, an attribute on a later line of the start
    // tag, a comment, an empty value and a CDATA section give spans of several kinds.
    LOut.write("<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY e \"v\">]>\r\n<r a='1'\r\n   b=\"two\">\r\n"
               "  <!-- note -->\r\n  <c d=\"\"/><![CDATA[x]]>\r\n</r>\r\n");
  }
  int LExit = -1;
  // Each listing line is one node and ends with its span as @LINE:CHAR-LINE:CHAR.
  const QStringList LListing = RunProbeLines({QStringLiteral("xml-tree"), LFile}, LExit);
  ASSERT_EQ(LExit, 0);
  ASSERT_GT(LListing.size(), 10);
  // Captures the four numbers of the span at the end of a listing line.
  const QRegularExpression LSpan(QStringLiteral("@(\\d+):(\\d+)-(\\d+):(\\d+)$"));
  // After opening the file and showing the tree, each node index gets a click step followed by a
  // state step. This gives exactly one state per listing line, in listing order.
  QStringList LSteps{QStringLiteral("open:") + LFile, QStringLiteral("xmltree")};
  for (qsizetype LNode = 0; LNode < LListing.size(); ++LNode)
    LSteps << QStringLiteral("xmlnode:%1").arg(LNode) << QStringLiteral("state");
  const TTabsRun LRun = RunProbeTabs(LSteps, LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), LListing.size());
  for (qsizetype LNode = 0; LNode < LListing.size(); ++LNode)
  {
    SCOPED_TRACE(LListing[LNode].toStdString());
    const QRegularExpressionMatch LMatch = LSpan.match(LListing[LNode]);
    ASSERT_TRUE(LMatch.hasMatch());
    QJsonArray LWanted;
    for (int LPart = 1; LPart <= 4; ++LPart)
      LWanted.append(LMatch.captured(LPart).toInt());
    // Only one file is open, so the first tab in each state is that file's tab.
    const QJsonObject LTab = LRun.States[LNode][QStringLiteral("tabs")].toArray().at(0).toObject();
    EXPECT_EQ(LTab[QStringLiteral("xmlTree")][QStringLiteral("selectedSpan")].toArray(), LWanted);
    // An empty span selects nothing; the caret stands at its start.
    const bool LEmpty = LWanted[0] == LWanted[2] && LWanted[1] == LWanted[3];
    EXPECT_EQ(LTab[QStringLiteral("selection")].toArray(), LEmpty ? QJsonArray() : LWanted);
    // The caret goes to the span's start whether or not anything is selected.
    EXPECT_EQ(LTab[QStringLiteral("caret")].toArray(), (QJsonArray{LWanted[0], LWanted[1]}));
  }
}

// Any bytes give a listing and exit 0.
TEST(XMLTreePanelProbe, AnyInputGivesAListing)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  const QString LFile = LHome.filePath(QStringLiteral("junk.xml"));
  QFile LOut(LFile);
  ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
  // The bytes mix unfinished tags, a quote, comment, CDATA, DOCTYPE and instruction openers with
  // bytes that are not valid UTF-8 and a NUL, so the scan meets no well-formed markup.
  LOut.write(QByteArray("<a <b =\"<!-- <![CDATA[ <!DOCTYPE [ <? \xff\xfe\0\r", 44));
  LOut.close();
  int LExit = -1;
  // Only the exit code is checked. The listing itself is ignored here.
  RunProbeLines({QStringLiteral("xml-tree"), LFile, QStringLiteral("--no-count")}, LExit);
  EXPECT_EQ(LExit, 0);
}

} // namespace XMLTreePanelProbeNs

namespace XMLTreePanelDispatchNs
{

// View, XML tree and the commands reach the tree through the dispatcher; a
// right click on the tree opens its menu, whose Refresh rebuilds it.
TEST(XMLTreePanelDispatch, TheCommandsAndTheTreesMenuReachTheTree)
{
  // The home prepares the start-up environment; Start turns the flags and the file into the form's
  // argument list.
  TMainFormHome LHome;
  QTemporaryDir LFolder;
  ASSERT_TRUE(LFolder.isValid());
  const QString LFile = LFolder.filePath(QStringLiteral("doc.xml"));
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("<a/>\n");
  }
  const QStringList LArguments = LHome.Start({"-noini", LFile});
  {
    // The inner scope destroys the form before the home and the temporary folder go.
    TMainForm LForm(LArguments);
    LForm.show();
    TEditor* LEditor = LForm.ActiveEditor();
    // The file opens after the form starts, so this waits up to 5 seconds for the page instead of
    // reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([LEditor] { return LEditor->GetActivePage() != nullptr; }, 5000));
    TVelloc* LText = LEditor->GetActivePage()->Editor();
    ASSERT_NE(LText, nullptr);
    ASSERT_EQ(LText->FullFilename(), LFile);
    QAction* LView = LForm.FindAction(QStringLiteral("ActionViewXMLTree"));
    ASSERT_NE(LView, nullptr);
    // The command goes through the form's dispatcher. It must both show the tree and check the
    // View action, keeping the two in step.
    LForm.ProcessCommand(TEditorCommand::ecToggleXMLTree);
    EXPECT_TRUE(LEditor->XMLTreeVisible());
    EXPECT_TRUE(LView->isChecked());
    auto* LTree = qobject_cast<TXMLTree*>(LEditor->GetActivePage()->Previews().XMLTree);
    ASSERT_NE(LTree, nullptr);
    EXPECT_EQ(LTree->Nodes().Count(), 1);

    LText->SetText(QStringLiteral("<a><b/></a>"));
    QApplication::processEvents();
    // A right click as the platform delivers it: a context menu event.
    QContextMenuEvent LRightClick(QContextMenuEvent::Mouse, QPoint(5, 5), LTree->viewport()->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers the event at once to the viewport, where the tree handles context menus.
    QApplication::sendEvent(LTree->viewport(), &LRightClick);
    QMenu* LMenu = LEditor->PopupMenuXMLTree;
    ASSERT_NE(LMenu, nullptr);
    // Waits until the editor's tree menu is actually on screen before it is driven by keys.
    ASSERT_TRUE(QTest::qWaitFor([LMenu] { return LMenu->isVisible(); }, 5000));
    QAction* LRefresh = LForm.FindAction(QStringLiteral("ActionXMLTreeRefresh"));
    ASSERT_NE(LRefresh, nullptr);
    EXPECT_TRUE(LMenu->actions().contains(LRefresh));
    LMenu->setActiveAction(LRefresh);
    // Return on the active Refresh action triggers it and closes the menu.
    QTest::keyClick(LMenu, Qt::Key_Return);
    EXPECT_FALSE(LMenu->isVisible());
    // Refresh reads the edited text, so the tree now has two nodes: a and b.
    EXPECT_EQ(LTree->Nodes().Count(), 2);

    // Triggering the View action from the form hides the tree and unchecks the action, the reverse
    // of the command above.
    LView->trigger();
    EXPECT_FALSE(LEditor->XMLTreeVisible());
    EXPECT_FALSE(LView->isChecked());
  }
}

} // namespace XMLTreePanelDispatchNs

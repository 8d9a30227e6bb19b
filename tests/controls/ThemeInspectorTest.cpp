/*
 * Drives a theme inspector tree shown over a fresh editor object, and checks both the tree and the
 * editor's colours, fonts and font styles after each change. The fixture builds both objects,
 * shows the inspector and waits until it is exposed, so visual rectangles and mouse clicks land on
 * real rows. Tests reach nodes by slash-separated paths: At expands each ancestor and scrolls the
 * node into view before any click. Captions, stored property values, display values and the
 * Modified flag are then read back from the inspector. Captions can differ from path segments, as
 * the Language table and the RightMargin node show.
 */
#include "MyControl.ComboBox.h"
#include "MyControl.ThemeInspector.h"
#include "TestSupport.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ThemeInspectorTestNs
{

class ThemeInspectorTest : public ::testing::Test
{
protected:
  // The inspector is pointed at the editor before it is shown, so its tree is already built when
  // the test starts.
  void SetUp() override
  {
    FEditor = std::make_unique<TVelloc>();
    FInspector = std::make_unique<TThemeInspector>();
    FInspector->resize(500, 700);
    FInspector->SetInspectedObject(FEditor.get());
    FInspector->show();
    // ASSERT inside SetUp stops the test if the window never appears, because visualRect of an
    // unexposed tree gives no usable click point.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FInspector.get()));
  }

  // Expands every ancestor, since a row under a collapsed parent has an empty visual rectangle,
  // then scrolls it into view. Returns the sibling in AColumn: 0 is the caption and 1 the value.
  // An unknown path fails the test through EXPECT, yet still returns an invalid index.
  QModelIndex At(const QString& APath, int AColumn = 0)
  {
    const QModelIndex LIndex = FInspector->IndexOfPath(APath);
    EXPECT_TRUE(LIndex.isValid()) << APath.toStdString();
    for (QModelIndex LParent = LIndex.parent(); LParent.isValid(); LParent = LParent.parent())
      FInspector->expand(LParent);
    FInspector->scrollTo(LIndex);
    return LIndex.siblingAtColumn(AColumn);
  }
  void Click(const QModelIndex& AIndex)
  {
    // The point is the cell's centre in viewport coordinates, so the cell must already be visible,
    // which At ensures.
    QTest::mouseClick(FInspector->viewport(), Qt::LeftButton, {}, FInspector->visualRect(AIndex).center());
  }
  // Gives the captions of the direct children in row order. An invalid parent gives the root rows.
  QStringList Children(const QModelIndex& AParent) const
  {
    QStringList LCaptions;
    const QAbstractItemModel* LModel = FInspector->model();
    for (int LRow = 0; LRow < LModel->rowCount(AParent); ++LRow)
      LCaptions.append(FInspector->CaptionText(LModel->index(LRow, 0, AParent)));
    return LCaptions;
  }

  std::unique_ptr<TVelloc> FEditor;
  std::unique_ptr<TThemeInspector> FInspector;
};

TEST_F(ThemeInspectorTest, ShowsThreeRootsTheColourGroupsInOrderAndFontsWithNameAndSize)
{
  EXPECT_EQ(Children(QModelIndex()),
            (QStringList{QStringLiteral("Colors"), QStringLiteral("Fonts"), QStringLiteral("Font styles")}));
  // The expected groups are in alphabetical order of caption.
  EXPECT_EQ(
      Children(At(QStringLiteral("Colors"))),
      (QStringList{QStringLiteral("Active line"), QStringLiteral("Caret multi edit"), QStringLiteral("Code folding"),
                   QStringLiteral("Completion proposal"), QStringLiteral("Editor"), QStringLiteral("Left margin"),
                   QStringLiteral("Matching pair"), QStringLiteral("Minimap"), QStringLiteral("Right"),
                   QStringLiteral("Ruler"), QStringLiteral("Search"), QStringLiteral("Selection"),
                   QStringLiteral("Sync edit"), QStringLiteral("Word wrap")}));
  // A child's caption can drop its group's word: RightMargin under Right shows as Margin.
  EXPECT_EQ(FInspector->CaptionText(At(QStringLiteral("Colors/Right/RightMargin"))), u"Margin");
  // A colour of no group is not shown.
  for (const QString& LGroup : {QStringLiteral("Editor"), QStringLiteral("Right")})
    EXPECT_FALSE(Children(At(QStringLiteral("Colors/") + LGroup)).contains(u"Bookmark line background"));
  // The bookmark colour has no node at all, not only no caption under these groups.
  EXPECT_FALSE(FInspector->IndexOfPath(QStringLiteral("Colors/Bookmark/BookmarkLineBackground")).isValid());
  EXPECT_EQ(Children(At(QStringLiteral("Fonts/Text"))), (QStringList{QStringLiteral("Name"), QStringLiteral("Size")}));
  EXPECT_EQ(Children(At(QStringLiteral("FontStyles/Comment"))),
            (QStringList{QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"),
                         QStringLiteral("Strike out")}));
  // Language only translates captions. No value is applied, so Modified stays false.
  FInspector->Language.insert(QStringLiteral("Colors"), QStringLiteral("Farben"));
  EXPECT_EQ(FInspector->CaptionText(At(QStringLiteral("Colors"))), u"Farben");
  EXPECT_FALSE(FInspector->Modified());
}

TEST_F(ThemeInspectorTest, TheFirstClickSelectsTheSecondTogglesAndTogglingBackIsUnmodified)
{
  // A style set that starts empty.
  QString LSet;
  // Looks for a style whose set starts empty, so the second click adds fsBold and the third
  // removes it again.
  for (const QString& LName : TVellocFontStyles::Names())
  {
    TFontStyles LStyles;
    if (FEditor->FontStyles()->StyleByName(LName, LStyles) && LStyles.IsEmpty())
    {
      LSet = QStringLiteral("FontStyles/") + LName;
      break;
    }
  }
  ASSERT_FALSE(LSet.isEmpty());
  // The child path uses the enum name fsBold, while the parent's display value shows the caption
  // Bold.
  const QModelIndex LBold = At(LSet + QStringLiteral("/fsBold"), 1);
  // The first click only selects the row, so the value stays False.
  Click(LBold);
  EXPECT_EQ(FInspector->NodeRecord(LBold)->PropertyValue, u"False");
  Click(LBold);
  EXPECT_EQ(FInspector->NodeRecord(LBold)->PropertyValue, u"True");
  // The parent stores the set in enum names, which differ from its displayed captions.
  EXPECT_EQ(FInspector->NodeRecord(At(LSet))->PropertyValue, u"[fsBold]");
  EXPECT_EQ(FInspector->DisplayValue(At(LSet, 1)), u"[Bold]");
  TFontStyles LStyles;
  // section(u'/', 1) takes the style name that follows FontStyles/.
  ASSERT_TRUE(FEditor->FontStyles()->StyleByName(LSet.section(u'/', 1), LStyles));
  EXPECT_TRUE(LStyles.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(FInspector->Modified());
  Click(LBold);
  EXPECT_EQ(FInspector->NodeRecord(At(LSet))->PropertyValue, u"[]");
  // After toggling back the value equals its start, and the inspector is expected to report
  // unmodified even though edits were made.
  EXPECT_FALSE(FInspector->Modified());
}

TEST_F(ThemeInspectorTest, ColoursShowTheirNamesAndAreChosenInTheColourBox)
{
  const QModelIndex LBackground = At(QStringLiteral("Colors/Editor/EditorBackground"));
  // ApplyValue takes a colour constant's name, and the node then shows that constant's readable
  // name.
  ASSERT_TRUE(FInspector->ApplyValue(LBackground, QStringLiteral("clBtnFace")));
  EXPECT_EQ(FInspector->DisplayValue(LBackground), u"Button Face");
  TColor LColor = 0;
  ASSERT_TRUE(FEditor->Colors()->ColorByName(QStringLiteral("EditorBackground"), LColor));
  EXPECT_EQ(LColor, clBtnFace);
  // A $-prefixed hex value with no named colour is shown exactly as given.
  ASSERT_TRUE(FInspector->ApplyValue(LBackground, QStringLiteral("$00A0B0C0")));
  EXPECT_EQ(FInspector->DisplayValue(LBackground), u"$00A0B0C0");
  // Refused: the node keeps its colour.
  EXPECT_FALSE(FInspector->ApplyValue(LBackground, QStringLiteral("no colour")));
  EXPECT_EQ(FInspector->DisplayValue(LBackground), u"$00A0B0C0");

  // A click on the value opens the colour box; choosing an entry applies it.
  const QModelIndex LValue = LBackground.siblingAtColumn(1);
  // LBackground was never clicked before, yet one click on its value opens the colour box, found
  // by its object name.
  Click(LValue);
  auto* LBox = FInspector->findChild<TMyColorComboBox*>(QStringLiteral("ThemeInspectorColorBox"));
  ASSERT_NE(LBox, nullptr);
  const int LRed = LBox->findText(QStringLiteral("Red"));
  ASSERT_GE(LRed, 0);
  LBox->setCurrentIndex(LRed);
  // activated is emitted by hand because setCurrentIndex never emits it, and activated is the
  // signal a user's choice sends.
  Q_EMIT LBox->activated(LRed);
  ASSERT_TRUE(FEditor->Colors()->ColorByName(QStringLiteral("EditorBackground"), LColor));
  EXPECT_EQ(LColor, clRed);
  EXPECT_EQ(FInspector->DisplayValue(LBackground), u"Red");
  EXPECT_TRUE(FInspector->Modified());
  // Another object, or the same rebuilt: nothing counts as changed.
  FInspector->Rebuild();
  EXPECT_FALSE(FInspector->Modified());
}

TEST_F(ThemeInspectorTest, FontSizesAreAtLeastOneAndOnlyValuesCanBeEdited)
{
  const QModelIndex LSize = At(QStringLiteral("Fonts/Text/Size"));
  // Text that is not a number is still accepted and leaves size 1.
  ASSERT_TRUE(FInspector->ApplyValue(LSize, QStringLiteral("abc")));
  EXPECT_EQ(FEditor->Fonts()->Text()->Size(), 1);
  ASSERT_TRUE(FInspector->ApplyValue(LSize, QStringLiteral("14")));
  EXPECT_EQ(FEditor->Fonts()->Text()->Size(), 14);
  // Only leaf value cells are editable. Captions, group rows, the style set row and a single style
  // flag are not; flags change by clicking instead.
  const struct
  {
    const char* Path;
    int Column;
    bool Editable;
  } LCases[] = {{"Fonts/Text/Size", 1, true},
                {"Fonts/Text/Size", 0, false},
                {"Fonts/Text/Name", 1, true},
                {"Colors/Editor/EditorBackground", 1, true},
                {"Colors/Editor", 1, false},
                {"FontStyles/Comment", 1, false},
                {"FontStyles/Comment/fsBold", 1, false},
                {"Colors", 1, false}};
  for (const auto& LCase : LCases)
    EXPECT_EQ(FInspector->CanEdit(At(QString::fromLatin1(LCase.Path), LCase.Column)), LCase.Editable)
        << LCase.Path << " " << LCase.Column;
  // A double click on a group's value folds it and unfolds it.
  const QModelIndex LGroup = At(QStringLiteral("Colors/Search"));
  // Expanded first, so the first double click has to fold the group.
  FInspector->expand(LGroup);
  // The double click lands on the group's value cell, not its caption.
  const QPoint LPoint = FInspector->visualRect(LGroup.siblingAtColumn(1)).center();
  QTest::mouseDClick(FInspector->viewport(), Qt::LeftButton, {}, LPoint);
  EXPECT_FALSE(FInspector->isExpanded(LGroup));
  QTest::mouseDClick(FInspector->viewport(), Qt::LeftButton, {}, LPoint);
  EXPECT_TRUE(FInspector->isExpanded(LGroup));
  // PathOf gives back the same path that IndexOfPath resolved.
  EXPECT_EQ(FInspector->PathOf(At(QStringLiteral("Colors/Search/SearchHighlighterBackground"))),
            u"Colors/Search/SearchHighlighterBackground");
}

} // namespace ThemeInspectorTestNs

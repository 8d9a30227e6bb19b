// The character map over a real document manager: codes shown, characters
// inserted at the caret, the magnifier kept inside the map, the settings.

#include "EditorTabsFixture.h"
#include "MyControl.CharacterMap.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Form.ASCIIArtTool.h"
#include "Scrivora.Form.CharacterMap.h"
#include "Velloc.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace CharacterMapFormTest
{

// Each test starts with one open file holding "abc\n" and keeps that editor as the insertion
// target. The caret starts before "abc", so inserted characters land at the front.
class CharacterMapForm_ : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    FEditor->Open(Write(QStringLiteral("a.txt"), "abc\n"), true);
    FTarget = FEditor->GetActiveEditor();
    // ASSERT in SetUp stops the test before its body runs.
    ASSERT_NE(FTarget, nullptr);
  }
  void TearDown() override
  {
    // Deleting any leftover form makes the next test create a new one, without the previous test's
    // selection or size.
    if (TCharacterMapForm* LForm = CharacterMapFormIfAny())
      delete LForm;
    TEditorTabsFixture::TearDown();
  }
  // Waiting until the window is exposed ensures clicks reach a laid-out map with real cell
  // rectangles.
  TCharacterMapForm* OpenMap()
  {
    TCharacterMapForm* LForm = CharacterMapForm();
    LForm->Open(FEditor.get());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(LForm));
    return LForm;
  }
  // Scrolls ACode into view and gives the centre of its cell.
  static QPoint CellCentre(TCharacterMapForm* AForm, int ACode)
  {
    TMyCharacterMap* LMap = AForm->CharacterMap;
    // The top row is the code divided by the column count: with 18 columns, code 233 is on row 12
    // (233 / 18 = 12 remainder 17).
    LMap->SetTopRow(ACode / LMap->ColCount());
    return LMap->CellRect(ACode).center();
  }
  TVelloc* FTarget = nullptr;
};

TEST_F(CharacterMapForm_, ADoubleClickInsertsTheCharacterAtTheCaret)
{
  TCharacterMapForm* LForm = OpenMap();
  // At the default size, the map is 387 pixels wide and has 18 columns.
  EXPECT_EQ(LForm->CharacterMap->width(), 387);
  EXPECT_EQ(LForm->CharacterMap->ColCount(), 18);
  QWidget* LViewport = LForm->CharacterMap->viewport();
  // A single click selects code 233 and shows it in hexadecimal, since 233 is 0xE9.
  QTest::mouseClick(LViewport, Qt::LeftButton, {}, CellCentre(LForm, 233));
  EXPECT_EQ(LForm->StatusText->text(), QStringLiteral("U+00E9"));
  // The row is already in view from the click, so CellRect is used without scrolling again.
  QTest::mouseDClick(LViewport, Qt::LeftButton, {}, LForm->CharacterMap->CellRect(233).center());
  EXPECT_EQ(FTarget->Text(), QStringLiteral("\u00E9abc\n"));
  EXPECT_TRUE(LForm->isVisible()) << "the window stays open";
  // Enter inserts too.
  QTest::keyClick(LForm->CharacterMap, Qt::Key_Return);
  EXPECT_EQ(FTarget->Text(), QStringLiteral("\u00E9\u00E9abc\n"));
}

TEST_F(CharacterMapForm_, HalvesOfPairsAndNulInsertNothing)
{
  TCharacterMapForm* LForm = OpenMap();
  QWidget* LViewport = LForm->CharacterMap->viewport();
  // 0xD800 and 0xDFFF are the first and last surrogate codes, and 0 is NUL. Each is still selected
  // by the click, but none of them changes the text.
  for (const int LCode : {0xD800, 0xDFFF, 0})
  {
    // A double click is a press, a release and the double click itself.
    const QPoint LCentre = CellCentre(LForm, LCode);
    QTest::mouseClick(LViewport, Qt::LeftButton, {}, LCentre);
    QTest::mouseDClick(LViewport, Qt::LeftButton, {}, LCentre);
    EXPECT_EQ(LForm->CharacterMap->SelectedCode(), LCode);
    EXPECT_EQ(FTarget->Text(), QStringLiteral("abc\n")) << LCode;
  }
}

TEST_F(CharacterMapForm_, TheMagnifierStaysInsideTheMapNearItsEdges)
{
  TCharacterMapForm* LForm = OpenMap();
  TMyCharacterMap* LMap = LForm->CharacterMap;
  QWidget* LViewport = LMap->viewport();
  // Each point lies 3 pixels inside one corner of the viewport, where a magnifier centred on the
  // pointer would stick out.
  const QPoint LCorners[] = {{LViewport->width() - 3, LViewport->height() - 3},
                             {LViewport->width() - 3, 3},
                             {3, LViewport->height() - 3},
                             {3, 3}};
  for (const QPoint& LPoint : LCorners)
  {
    // Pressing shows the magnifier; it must sit wholly within the map's rectangle.
    QTest::mousePress(LViewport, Qt::LeftButton, {}, LPoint);
    EXPECT_TRUE(LForm->PanelImage->isVisible());
    EXPECT_TRUE(LMap->geometry().contains(LForm->PanelImage->geometry()))
        << LPoint.x() << "," << LPoint.y() << ": " << LForm->PanelImage->x() << "," << LForm->PanelImage->y();
    QTest::mouseRelease(LViewport, Qt::LeftButton, {}, LPoint);
    // Releasing the button hides the magnifier again.
    EXPECT_FALSE(LForm->PanelImage->isVisible());
  }
}

TEST_F(CharacterMapForm_, AResizeKeepsTheSelectedCode)
{
  TCharacterMapForm* LForm = OpenMap();
  QTest::mouseClick(LForm->CharacterMap->viewport(), Qt::LeftButton, {}, CellCentre(LForm, 233));
  // The new width changes the column count, so the code stays selected even though its cell moves.
  LForm->resize(600, 402);
  // Runs the resize events so the map has re-laid its columns before they are read.
  QCoreApplication::processEvents();
  EXPECT_NE(LForm->CharacterMap->ColCount(), 18);
  EXPECT_EQ(LForm->CharacterMap->SelectedCode(), 233);
}

TEST_F(CharacterMapForm_, TheSettingsKeepTheCellTheFontAndTheSize)
{
  const TAppParams LSaved = AppParams;
  // The scope guard restores the saved parameters even when an expectation fails.
  const auto LRestore = qScopeGuard([LSaved] { AppParams = LSaved; });
  // Points the settings file at the test folder so the real settings stay untouched.
  AppParams.IniPath = FFolder.path();
  AppParams.UseIni = true;
  const QString LFont = QStringLiteral("DejaVu Sans");
  {
    // The block closes the settings file before the form reads it. Row 0 and column 17 are code 17
    // with 18 columns, shown as U+0011.
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    LIni.WriteInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Row"), 0);
    LIni.WriteInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Col"), 17);
    LIni.WriteString(QStringLiteral("CharacterMapPosition"), QStringLiteral("FontName"), LFont);
    LIni.UpdateFile();
  }
  TCharacterMapForm* LForm = OpenMap();
  EXPECT_EQ(LForm->StatusText->text(), QStringLiteral("U+0011"));
  // The font is only checked when it is installed, since the combo box cannot select an absent
  // font.
  if (LForm->ComboBoxFont->findText(LFont) >= 0)
  {
    EXPECT_EQ(LForm->ComboBoxFont->currentText(), LFont);
    EXPECT_EQ(LForm->CharacterMap->FontName(), LFont);
  }
  LForm->resize(400, 420);
  QCoreApplication::processEvents();
  LForm->CharacterMap->SetRow(12);
  LForm->CharacterMap->SetCol(17);
  // QPointer turns null when the form is deleted, which shows whether the close freed it.
  QPointer<TCharacterMapForm> LWatch(LForm);
  LForm->close();
  // Deletion by deleteLater waits for a DeferredDelete event, which this call runs at once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LWatch.isNull()) << "the window frees itself on close";
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // The row, column and width are written when the window closes; -1 marks a value that was never
  // written.
  EXPECT_EQ(LIni.ReadInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Row"), -1), 12);
  EXPECT_EQ(LIni.ReadInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Col"), -1), 17);
  EXPECT_EQ(LIni.ReadInteger(QStringLiteral("CharacterMapSize"), QStringLiteral("Width"), -1), 400);
  // The earlier form is gone, so this creates a new one that must read the saved size and position
  // back.
  TCharacterMapForm* LAgain = OpenMap();
  EXPECT_EQ(LAgain->width(), 400);
  EXPECT_EQ(LAgain->CharacterMap->Row(), 12);
  EXPECT_EQ(LAgain->CharacterMap->Col(), 17);
}

TEST(ASCIIArtToolForm_, IsOneModelessWindowWithItsOptionsGroup)
{
  TASCIIArtToolForm* LForm = ASCIIArtToolForm();
  // A second call returns the same form, so there is only one window.
  EXPECT_EQ(ASCIIArtToolForm(), LForm);
  LForm->show();
  EXPECT_FALSE(LForm->isModal());
  EXPECT_EQ(LForm->windowTitle(), QStringLiteral("ASCII Art Tool"));
  EXPECT_EQ(LForm->size(), QSize(775, 578));
  EXPECT_EQ(LForm->GroupBoxOptions->title(), QStringLiteral(" Options "));
  // No fixture removes this form, so the test deletes it itself.
  delete LForm;
}

} // namespace CharacterMapFormTest

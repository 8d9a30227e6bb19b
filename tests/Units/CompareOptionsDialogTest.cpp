// The compare options dialog: what OK stores, what Cancel leaves, and the
// stored theme that is not offered.

#include "ModalRunner.h"
#include "Scrivora.Dialog.CompareOptions.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace CompareOptionsDialogTest
{

// Each row runs the dialog once. It sets the theme stored beforehand, how many Down presses go to
// the theme box, whether to click the ignore-case box, and whether OK or Cancel closes the dialog.
// It then gives the theme and ignore-case value the options must hold afterwards.
TEST(CompareOptionsDialog, OKStoresTheChoiceCancelNothingAndAnUnlistedThemeSurvives)
{
  const struct
  {
    const char* Stored;
    int Downs;
    bool ToggleCase;
    bool OK;
    const char* Theme;
    bool IgnoreCase;
  } CCases[] = {
      {"Alpha", 1, false, true, "Twilight", true},
      {"Alpha", 1, true, false, "Alpha", true},
      {"Gone theme", 0, true, true, "Gone theme", false},
      {"Twilight", 0, false, true, "Twilight", true},
  };
  TOptionsContainer& LOptions = OptionsContainer();
  const QStringList LSavedThemes = LOptions.HighlighterColorStrings;
  // The test expects the theme box to open at the stored theme's position in this list. For
  // Twilight that is index 2, and for a name not in the list it is -1. One Down from Alpha
  // followed by OK must store Twilight.
  LOptions.HighlighterColorStrings = {QStringLiteral("Alpha"), QStringLiteral("Twilight [TM]"),
                                      QStringLiteral("Twilight")};
  for (const auto& LCase : CCases)
  {
    // Every run starts from the same known options, so Cancel can be checked as leaving exactly
    // these values.
    LOptions.SetCompareColor(QString::fromLatin1(LCase.Stored));
    LOptions.SetCompareIgnoreCase(true);
    LOptions.SetCompareIgnoreBlanks(true);
    LOptions.SetCompareShowSpecialChars(false);
    // Starts at -2 because -1 is the value expected for an unlisted theme, so a runner that never
    // ran still fails the index check.
    int LShownIndex = -2;
    // Stands in for the modal loop. It drives the dialog with real key and mouse events and
    // returns the dialog's result.
    SetModalRunner(
        [&](QDialog* ADialog) -> int
        {
          auto* LDialog = qobject_cast<TCompareOptionsDialog*>(ADialog);
          if (!LDialog)
            return mrCancel;
          LDialog->show();
          LShownIndex = LDialog->ComboBoxColorTheme->currentIndex();
          EXPECT_TRUE(LDialog->CheckBoxIgnoreCase->isChecked());
          EXPECT_FALSE(LDialog->CheckBoxShowSpecialChars->isChecked());
          LDialog->ComboBoxColorTheme->setFocus();
          for (int LDown = 0; LDown < LCase.Downs; ++LDown)
            QTest::keyClick(LDialog->ComboBoxColorTheme, Qt::Key_Down);
          if (LCase.ToggleCase)
            QTest::mouseClick(LDialog->CheckBoxIgnoreCase, Qt::LeftButton, {},
                              QPoint(6, LDialog->CheckBoxIgnoreCase->height() / 2));
          QTest::mouseClick(LCase.OK ? LDialog->ButtonOK : LDialog->ButtonCancel, Qt::LeftButton);
          return LDialog->result();
        });
    const bool LResult = TCompareOptionsDialog::ClassShowModal(nullptr);
    // Clears the runner before the checks, so no later dialog runs this lambda, which holds
    // references to this iteration's locals.
    SetModalRunner({});
    EXPECT_EQ(LResult, LCase.OK) << LCase.Stored;
    EXPECT_EQ(LShownIndex, LOptions.HighlighterColorStrings.indexOf(QString::fromLatin1(LCase.Stored))) << LCase.Stored;
    EXPECT_EQ(LOptions.CompareColor(), QString::fromLatin1(LCase.Theme)) << LCase.Stored;
    EXPECT_EQ(LOptions.CompareIgnoreCase(), LCase.IgnoreCase) << LCase.Stored;
    // Ignore-blanks is set true before each run and no row touches it, so it must still be true
    // after both OK and Cancel.
    EXPECT_TRUE(LOptions.CompareIgnoreBlanks());
  }
  // Puts back the theme list the options held before the test.
  LOptions.HighlighterColorStrings = LSavedThemes;
  LOptions.SetCompareColor(QStringLiteral("Windows 11 Dark"));
}

} // namespace CompareOptionsDialogTest

/*
 * Tests the shared dialog base through a one-edit subclass, which is translated in its
 * constructor. The tests check the designed size, font and caption the base reports when no
 * language file is found, a caption that a German translation replaces, Escape in an edit ending
 * the dialog with mrCancel, and a modal runner standing in for the event loop. The languages path,
 * the language option and the modal runner are process-wide, so each test that changes one of them
 * sets it back before it ends.
 */
#include "ModalRunner.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// A minimal form with one line edit, named so that translation and findChild can reach the edit by
// its object name.
class TTestDialog : public TBaseDialog
{
public:
  TTestDialog()
  {
    setObjectName(QStringLiteral("TestForm"));
    auto* LLayout = new QVBoxLayout(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("EditSix"));
    LLayout->addWidget(Edit);
    // Translate is called last, after the form and its edit have their object names.
    Translate();
  }
  QLineEdit* Edit;
};

TEST(BaseDialog, DesignedSizeFontAndCaptionWithoutLanguageFiles)
{
  // A folder that does not exist means no language file is found, so the values below are the base
  // dialog's own defaults.
  SetLanguagesPath(QStringLiteral("/nonexistent"));
  TTestDialog LDialog;
  EXPECT_EQ(LDialog.OrigWidth(), 533);
  EXPECT_EQ(LDialog.OrigHeight(), 440);
  EXPECT_EQ(LDialog.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(LDialog.font().pixelSize(), 11);
  EXPECT_EQ(LDialog.OrigCaption(), QStringLiteral("Dialog"));
  // The empty path is put back so later tests do not inherit the missing folder.
  SetLanguagesPath(QString());
}

TEST(BaseDialog, TranslatedCaptionIsKeptAsOriginalCaption)
{
  SetLanguagesPath(FixturePath(QStringLiteral("language/forms")));
  OptionsContainer().SetLanguage(QStringLiteral("German"));
  TTestDialog LDialog;
  // English is restored right after construction; the caption was already fixed when the dialog
  // was built, and later tests see the default language.
  OptionsContainer().SetLanguage(QStringLiteral("English"));
  // The override file may correct the shipped caption; either way the kept
  // caption is the one shown.
  EXPECT_NE(LDialog.OrigCaption(), QStringLiteral("Dialog"));
  EXPECT_EQ(LDialog.OrigCaption(), LDialog.windowTitle());
  SetLanguagesPath(QString());
}

TEST(BaseDialog, EscapeInAnEditClosesWithCancel)
{
  TTestDialog LDialog;
  int LResult = -1;
  // A zero-delay timer fires only once RunModal's loop is processing events, so the key press
  // reaches an open dialog.
  QTimer::singleShot(0, &LDialog,
                     [&]
                     {
                       LDialog.Edit->setFocus();
                       LDialog.Edit->setText(QStringLiteral("typed"));
                       QTest::keyClick(LDialog.Edit, Qt::Key_Escape);
                     });
  // If Escape failed to close the dialog, done(99) would end the loop and the mrCancel check would
  // fail instead of the test hanging.
  QTimer::singleShot(10000, &LDialog, [&] { LDialog.done(99); }); // hang guard
  LResult = RunModal(&LDialog);
  EXPECT_EQ(LResult, mrCancel);
}

TEST(BaseDialog, ModalRunnerReplacesTheLoop)
{
  TTestDialog LDialog;
  // The runner returns 7 without running any loop, and RunModal passes that value straight
  // through.
  SetModalRunner(
      [](QDialog* ADialog)
      {
        ADialog->findChild<QLineEdit*>(QStringLiteral("EditSix"))->setText(QStringLiteral("x"));
        return 7;
      });
  EXPECT_EQ(RunModal(&LDialog), 7);
  EXPECT_EQ(LDialog.Edit->text(), QStringLiteral("x"));
  // The runner is cleared so later dialogs run modally again.
  SetModalRunner({});
}

} // namespace

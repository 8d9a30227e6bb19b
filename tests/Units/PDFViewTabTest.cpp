// A PDF document in its tab: the page box and its label, the zoom box from
// the options, the password prompt, one tab per file and Save As.

#include "EditorTabsFixture.h"
#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "PDFium.Control.h"
#include "PDFium.Writer.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace PDFViewTabTestFile
{

// Builds ACount page specs, each 400 by 300 and holding the text "Page N", counted from 1; a count
// of zero or less gives an empty list. The search test later depends on every page holding "Page"
// once, so 3 pages give 3 matches.
QList<TPdfMakePage> PdfPages(int ACount)
{
  QList<TPdfMakePage> LPages;
  for (int LPage = 1; LPage <= ACount; ++LPage)
    LPages.append({QSizeF(400, 300), QStringLiteral("Page %1").arg(LPage)});
  return LPages;
}

} // namespace PDFViewTabTestFile

using namespace PDFViewTabTestFile;

// Base fixture for the PDF tab tests. The editor, the temporary folder and the tab control used
// below come from TEditorTabsFixture.
class PDFViewTabTest : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    // Set before any file is opened, because every test here expects its PDF to get a PDFium view
    // in its tab.
    FEditor->PDFiumDLLFound = true;
  }
  void TearDown() override
  {
    // The tests install runners whose lambdas capture their locals by reference, so both runners
    // are reset before the base teardown and the next test.
    SetModalRunner({});
    SetSaveDialogRunner({});
    TEditorTabsFixture::TearDown();
  }

  // Writes the PDF into the fixture's folder. A failed write is recorded as a non-fatal
  // expectation, and the path is still returned.
  QString MakePdf(const QString& AName, int APages)
  {
    const QString LPath = FFolder.filePath(AName);
    EXPECT_TRUE(WritePdfFile(LPath, PdfPages(APages)));
    return LPath;
  }
  TsTabSheet* OpenPdf(const QString& APath)
  {
    FEditor->Open(APath, true);
    // Lets queued events run before the active page is read, so the tab that Open created is the
    // one returned.
    QCoreApplication::processEvents();
    TsTabSheet* LPage = FEditor->GetActivePage();
    EXPECT_NE(LPage, nullptr);
    // The first expectation may have failed, so this line checks LPage for null before reaching
    // its PDF view.
    EXPECT_NE(LPage ? LPage->PDFView().PDFiumControl : nullptr, nullptr);
    return LPage;
  }
  static QLineEdit* PageBox(TsTabSheet* APage)
  {
    // qobject_cast yields null if the page-number widget is not a QLineEdit.
    return qobject_cast<QLineEdit*>(APage->PDFView().PDFSpinEditPageNumber);
  }
  static QString CountLabel(TsTabSheet* APage)
  {
    // Finds the label by its object name below the control panel. A missing label yields an empty
    // string, so the test fails on a mismatch instead of crashing.
    auto* LLabel = APage->PDFView().PDFControlPanel->findChild<QLabel*>(QStringLiteral("PDFLabelPageCount"));
    return LLabel ? LLabel->text() : QString();
  }
};

// Each row gives the typed text, whether Return is pressed first, and the page expected after the
// box loses focus. Only digits are kept and the result is clamped to the document's 12 pages: "40"
// gives 12, "0" gives 1, and "x7" keeps 7. The Return row still ends with a focus-out, so it shows
// that a second commit of 5 changes nothing.
TEST_F(PDFViewTabTest, ThePageBoxShowsTheCountAndTakesATypedPageOnLeaving)
{
  TsTabSheet* LPage = OpenPdf(MakePdf(QStringLiteral("twelve.pdf"), 12));
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  EXPECT_EQ(LView->PageCount(), 12);
  EXPECT_EQ(CountLabel(LPage), QStringLiteral("/ 12"));
  QLineEdit* LBox = PageBox(LPage);
  EXPECT_EQ(LBox->text(), QStringLiteral("1"));
  struct TRow
  {
    const char* Typed;
    bool ByReturn;
    int Page;
  };
  for (const TRow& LRow : {TRow{"40", false, 12}, TRow{"0", false, 1}, TRow{"5", true, 5}, TRow{"x7", false, 7}})
  {
    LBox->clear();
    QTest::keyClicks(LBox, QString::fromLatin1(LRow.Typed));
    if (LRow.ByReturn)
      QTest::keyClick(LBox, Qt::Key_Return);
    // The FocusOut event is sent directly, so the commit on leaving does not depend on the window
    // actually having focus.
    QFocusEvent LLeave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(LBox, &LLeave);
    EXPECT_EQ(LView->PageNumber(), LRow.Page) << LRow.Typed;
    EXPECT_EQ(LBox->text(), QString::number(LRow.Page)) << LRow.Typed << ": digits only, clamped";
  }
  // The view's own moves show in the box.
  QTest::keyClick(LView, Qt::Key_End);
  // End on the view jumps to the last page and the box follows it. PageUp then goes back one page
  // to 11.
  EXPECT_EQ(LBox->text(), QStringLiteral("12"));
  QTest::keyClick(LView, Qt::Key_PageUp);
  EXPECT_EQ(LBox->text(), QStringLiteral("11"));
}

TEST_F(PDFViewTabTest, TheZoomOptionSetsTheViewAndTheZoomBox)
{
  const QString LPath = MakePdf(QStringLiteral("zoom.pdf"), 2);
  struct TRow
  {
    int Option;
    TPDFZoomMode Mode;
    const char* Box;
    float Percent;
  };
  // The option value matches the zoom box item index. Items 0 and 1 are the actual-size and
  // fit-height modes, and item N from 3 on is a percent step. For example, option 5 is "100 %" and
  // option 10 is "400 %". A Percent of -1 marks a fit mode whose percent depends on the view size.
  const TRow LRows[] = {{0, TPDFZoomMode::zmActualSize, "Actual size", 100},
                        {1, TPDFZoomMode::zmFitHeight, "Fit height", -1},
                        {5, TPDFZoomMode::zmPercent, "100 %", 100},
                        {10, TPDFZoomMode::zmPercent, "400 %", 400}};
  for (const TRow& LRow : LRows)
  {
    OptionsContainer().SetPDFViewZoom(LRow.Option);
    TsTabSheet* LPage = OpenPdf(LPath);
    TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
    EXPECT_EQ(LView->ZoomMode(), LRow.Mode) << LRow.Option;
    EXPECT_EQ(LPage->PDFView().PDFComboBoxZoom->currentText(), QString::fromLatin1(LRow.Box)) << LRow.Option;
    if (LRow.Percent > 0)
    {
      EXPECT_FLOAT_EQ(LView->ZoomPercent(), LRow.Percent) << LRow.Option;
    }
    // Choosing in the box sets the view.
    LPage->PDFView().PDFComboBoxZoom->setCurrentIndex(2);
    EXPECT_EQ(LView->ZoomMode(), TPDFZoomMode::zmFitWidth);
    // Closing matters because opening a path that is already open only activates its tab, so
    // without it the next row would not be opened under its new option.
    FEditor->Close();
  }
}

TEST_F(PDFViewTabTest, AFileOpensInOneTabAndSaveAsWritesACopyUnderItsName)
{
  const QString LPath = MakePdf(QStringLiteral("once.pdf"), 3);
  TsTabSheet* LPage = OpenPdf(LPath);
  // A text tab is added so that reopening the file has to switch back to the PDF tab instead of
  // adding a tab.
  FEditor->New();
  const int LPages = FControl->PageCount();
  FEditor->Open(LPath, true);
  EXPECT_EQ(FControl->PageCount(), LPages);
  EXPECT_EQ(FEditor->GetActivePage(), LPage);

  const QString LCopy = FFolder.filePath(QStringLiteral("copy.pdf"));
  TSaveDialogRequest LAsked;
  SetSaveDialogRunner(
      [&](const TSaveDialogRequest& ARequest)
      {
        LAsked = ARequest;
        return LCopy;
      });
  FEditor->SaveAs();
  EXPECT_EQ(LAsked.Filename, QStringLiteral("once.pdf"));
  EXPECT_EQ(LAsked.InitialDir, QFileInfo(LPath).absolutePath());
  EXPECT_EQ(Read(LCopy), Read(LPath));
  EXPECT_EQ(LPage->PDFView().PDFiumControl->Filename(), LCopy);
  EXPECT_TRUE(LPage->Caption().startsWith(QStringLiteral("copy")));
  // A cancelled dialog writes nothing.
  SetSaveDialogRunner([](const TSaveDialogRequest&) { return QString(); });
  QFile::remove(LCopy);
  FEditor->SaveAs();
  EXPECT_FALSE(QFileInfo::exists(LCopy));
}

TEST_F(PDFViewTabTest, AProtectedFileAsksForThePasswordWithoutShowingIt)
{
  const QString LQpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
  if (LQpdf.isEmpty())
    GTEST_SKIP() << "qpdf is not installed";
  const QString LPlain = MakePdf(QStringLiteral("plain.pdf"), 2);
  const QString LLocked = FFolder.filePath(QStringLiteral("locked.pdf"));
  // Calls qpdf with --encrypt, a user password "pass word", an owner password "o" and a 256-bit
  // key. It writes locked.pdf from plain.pdf, and a nonzero exit stops the test.
  ASSERT_EQ(QProcess::execute(LQpdf, {QStringLiteral("--encrypt"), QStringLiteral("pass word"), QStringLiteral("o"),
                                      QStringLiteral("256"), QStringLiteral("--"), LPlain, LLocked}),
            0);
  for (const char* LPassword : {"wrong", "pass word"})
  {
    const bool LRight = QByteArray(LPassword) == "pass word";
    TMessageDialogAnswerer LAnswerer;
    int LAsked = 0;
    SetModalRunner(
        [&](QDialog* ADialog)
        {
          ++LAsked;
          auto* LQuery = qobject_cast<TInputQueryDialog*>(ADialog);
          EXPECT_NE(LQuery, nullptr);
          // Returning cancel here avoids dereferencing null after the failed expectation.
          if (!LQuery)
            return int(mrCancel);
          EXPECT_EQ(LQuery->EditValue->echoMode(), QLineEdit::Password);
          EXPECT_EQ(LQuery->windowTitle(), QStringLiteral("Password"));
          LQuery->EditValue->setText(QString::fromLatin1(LPassword));
          return int(mrOk);
        });
    FEditor->Open(LLocked, true);
    TsTabSheet* LPage = FEditor->GetActivePage();
    ASSERT_NE(LPage->PDFView().PDFiumControl, nullptr);
    EXPECT_EQ(LAsked, 1);
    // A wrong password still leaves a PDF tab, but with 0 pages and the label "/ 0". The one
    // message it raises names the file and does not contain the typed password.
    EXPECT_EQ(LPage->PDFView().PDFiumControl->PageCount(), LRight ? 2 : 0) << LPassword;
    EXPECT_EQ(CountLabel(LPage), LRight ? QStringLiteral("/ 2") : QStringLiteral("/ 0"));
    EXPECT_EQ(LAnswerer.Questions().size(), LRight ? 0 : 1) << LPassword;
    if (!LRight && !LAnswerer.Questions().isEmpty())
    {
      EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(LLocked));
      EXPECT_FALSE(LAnswerer.Questions()[0].Message.contains(QStringLiteral("wrong"))) << "the password is not shown";
      // The failed tab is closed so the next row opens the file again and is prompted again,
      // instead of reusing this tab.
      FEditor->Close();
    }
  }
}

TEST_F(PDFViewTabTest, TheTabOpensOnlyWebLinksAndTellsARefusal)
{
  TsTabSheet* LPage = OpenPdf(MakePdf(QStringLiteral("links.pdf"), 1));
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  ASSERT_TRUE(bool(LView->OnClickLink));
  TMessageDialogAnswerer LAnswerer;
  LAnswerer.Queue(mrOk);
  // Calls the tab's link handler directly with a file URL. The queued mrOk answers the one
  // message, which must name the link and say that it is not opened.
  LView->OnClickLink(LView, QStringLiteral("file:///etc/passwd"));
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(QStringLiteral("is not opened")));
}

// The PDF commands of the active tab and its thumbnail strip.
class PDFThumbnailsTab : public PDFViewTabTest
{
};

TEST_F(PDFThumbnailsTab, ZoomStepsGoFromEveryItemOfTheBoxAndInEnlarges)
{
  TsTabSheet* LPage = OpenPdf(MakePdf(QStringLiteral("zoom.pdf"), 2));
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  TMyComboBox* LBox = LPage->PDFView().PDFComboBoxZoom;
  ASSERT_EQ(LBox->count(), 11);
  // Item before, after zoom in, after zoom out.
  constexpr int CSteps[11][3] = {{0, 6, 4}, {1, 5, 4}, {2, 7, 5}, {3, 4, 3},  {4, 5, 3},  {5, 6, 4},
                                 {6, 7, 5}, {7, 8, 6}, {8, 9, 7}, {9, 10, 8}, {10, 10, 9}};
  // Percent for box item N is CPercents[N - 3], so item 3 is 50 and item 10 is 400.
  constexpr float CPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};
  for (const auto& LRow : CSteps)
    for (const bool LIn : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "from item " << LRow[0] << (LIn ? " in" : " out"));
      LBox->setCurrentIndex(LRow[0]);
      // A fit mode the view went to by itself is left, even where the item stays.
      LView->SetZoomMode(TPDFZoomMode::zmFitWidth);
      LIn ? FEditor->PDFZoomIn() : FEditor->PDFZoomOut();
      const int LItem = LRow[LIn ? 1 : 2];
      EXPECT_EQ(LBox->currentIndex(), LItem);
      EXPECT_EQ(LView->ZoomMode(), TPDFZoomMode::zmPercent);
      EXPECT_FLOAT_EQ(LView->ZoomPercent(), CPercents[LItem - 3]);
      // The static step function must give the same table as the commands.
      EXPECT_EQ(TEditor::PDFZoomStepIndex(LRow[0], LIn), LItem);
    }
  // The tab's buttons run the same steps.
  LBox->setCurrentIndex(5);
  QTest::mouseClick(LPage->PDFView().PDFSpeedButtonZoomIn, Qt::LeftButton);
  EXPECT_EQ(LBox->currentIndex(), 6);
  QTest::mouseClick(LPage->PDFView().PDFSpeedButtonZoomOut, Qt::LeftButton);
  QTest::mouseClick(LPage->PDFView().PDFSpeedButtonZoomOut, Qt::LeftButton);
  EXPECT_EQ(LBox->currentIndex(), 4);
}

TEST_F(PDFThumbnailsTab, PageAndRotateCommandsActOnTheActiveTabAndSetThePageBox)
{
  TsTabSheet* LPage = OpenPdf(MakePdf(QStringLiteral("three.pdf"), 3));
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  QLineEdit* LBox = PageBox(LPage);
  FEditor->PDFNextPage();
  FEditor->PDFNextPage();
  EXPECT_EQ(LView->PageNumber(), 3);
  EXPECT_EQ(LBox->text(), QStringLiteral("3"));
  // On the last page the view stays, and the box shows it again.
  LBox->setText(QStringLiteral("9"));
  FEditor->PDFNextPage();
  EXPECT_EQ(LView->PageNumber(), 3);
  EXPECT_EQ(LBox->text(), QStringLiteral("3"));
  // The thumbnail row is zero-based, so page 3 is row 2.
  EXPECT_EQ(LPage->PDFView().PDFiumControlThumbnails->Row(), 2);
  // Three steps back from page 3 stop at page 1; the third step does nothing.
  for (int LTurn = 0; LTurn < 3; ++LTurn)
    FEditor->PDFPreviousPage();
  EXPECT_EQ(LView->PageNumber(), 1);
  EXPECT_EQ(LBox->text(), QStringLiteral("1"));
  FEditor->PDFRotatePageClockwise();
  EXPECT_EQ(LView->PageInfo()[0].Rotation, TPdfPageRotation::pr90Clockwise);
  FEditor->PDFRotatePageCounterClockwise();
  FEditor->PDFRotatePageCounterClockwise();
  // One turn clockwise and two counterclockwise leave page 1 turned 90 degrees counterclockwise.
  EXPECT_EQ(LView->PageInfo()[0].Rotation, TPdfPageRotation::pr90CounterClockwide);
  // Find steps through the view's matches.
  LView->SearchAll(QStringLiteral("Page"), true, false, false);
  // Three matches come from the single "Page" text on each of the three pages.
  ASSERT_EQ(LView->SearchCount(), 3);
  const int32_t LFirst = LView->SearchIndex();
  FEditor->PDFFindNext();
  EXPECT_EQ(LView->SearchIndex(), LFirst + 1);
  FEditor->PDFFindPrevious();
  EXPECT_EQ(LView->SearchIndex(), LFirst);

  // On a text tab the commands find no view and change nothing.
  FEditor->New();
  QCoreApplication::processEvents();
  ASSERT_EQ(FEditor->GetActivePage()->PDFView().PDFiumControl, nullptr);
  using TMethod = void (TEditor::*)();
  // Calls each PDF command through a member pointer while the text tab is active.
  for (const TMethod LMethod :
       {&TEditor::PDFZoomIn, &TEditor::PDFZoomOut, &TEditor::PDFNextPage, &TEditor::PDFPreviousPage,
        &TEditor::PDFRotatePageClockwise, &TEditor::PDFRotatePageCounterClockwise, &TEditor::PDFFindNext,
        &TEditor::PDFFindPrevious})
    (FEditor.get()->*LMethod)();
  EXPECT_EQ(LView->PageNumber(), 1);
  EXPECT_EQ(LView->SearchIndex(), LFirst);
}

TEST_F(PDFThumbnailsTab, TheStripIsPlacedShownAndSizedByTheOptions)
{
  TsTabSheet* LPage = OpenPdf(MakePdf(QStringLiteral("strip.pdf"), 4));
  TPDFiumControlThumbnails* LStrip = LPage->PDFView().PDFiumControlThumbnails;
  ASSERT_NE(LStrip, nullptr);
  EXPECT_EQ(LStrip->PDFiumControl(), LPage->PDFView().PDFiumControl);
  const QLayout* LRow = LStrip->parentWidget()->layout();
  EXPECT_EQ(LRow->indexOf(LStrip), 0);
  EXPECT_TRUE(LStrip->isVisible());
  // By default the strip is the first item of its row, visible, and 180 wide.
  EXPECT_EQ(LStrip->width(), 180);
  OptionsContainer().SetPDFViewThumbnailsAlign(1);
  OptionsContainer().SetPDFViewThumbnailsVisible(false);
  OptionsContainer().SetPDFViewThumbnailsWidth(150);
  // The changed options take effect only once they are applied to the tab: the strip moves to the
  // end of the row, is hidden, and is capped at 150.
  FEditor->SetTabSheetOptions(LPage, true);
  EXPECT_EQ(LRow->indexOf(LStrip), LRow->count() - 1);
  EXPECT_FALSE(LStrip->isVisible());
  EXPECT_EQ(LStrip->maximumWidth(), 150);
  // A hidden strip does not follow the view.
  FEditor->PDFNextPage();
  // While hidden, the strip stays on row 0 even though the view moved to page 2. Once it is shown
  // again, the next step to page 3 puts it on row 2.
  EXPECT_EQ(LStrip->Row(), 0);
  OptionsContainer().SetPDFViewThumbnailsVisible(true);
  FEditor->SetTabSheetOptions(LPage, true);
  FEditor->PDFNextPage();
  EXPECT_EQ(LStrip->Row(), 2);
}

// A PDF tab with a form: a changed field marks the tab, and closing asks.
class PDFFormsTab : public PDFViewTabTest
{
protected:
  QByteArray Bytes(const QString& APath)
  {
    QFile LFile(APath);
    // A file that cannot be opened gives an empty array.
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  QString NameOnDisk(const QString& APath)
  {
    // Reads the file through a separate view so that the bytes on disk are checked, not the tab's
    // state in memory. "?" marks a page without fields, which keeps it apart from an empty name.
    TPDFiumControl LView;
    LView.LoadFromFile(APath);
    const QList<TPdfFormField> LFields = LView.FormFields(0);
    return LFields.isEmpty() ? QStringLiteral("?") : LFields.first().Text;
  }
};

TEST_F(PDFFormsTab, AChangedFieldMarksTheTabAndClosingAsksBeforeWritingTheForm)
{
  OptionsContainer().SetPDFViewAllowFormFieldEdit(true);
  const QString LPath = FFolder.filePath(QStringLiteral("form.pdf"));
  ASSERT_TRUE(WritePdfFormFile(LPath));
  const QByteArray LOriginal = Bytes(LPath);
  struct TRow
  {
    TModalResult Answer;
    const char* OnDisk;
    bool Closed;
  };
  // Each row gives the answer to the close question, the name expected on disk afterwards, and
  // whether the tab is gone. Cancel keeps the tab and writes nothing, No closes it without
  // writing, and Yes writes "Jane" before closing.
  for (const TRow& LRow : {TRow{mrCancel, "", false}, TRow{mrNo, "", true}, TRow{mrYes, "Jane", true}})
  {
    SCOPED_TRACE(int(LRow.Answer));
    TsTabSheet* LPage = FEditor->GetActivePage();
    // After the Cancel row the same tab is still open and is reused. After a row that closed it,
    // the file is opened again.
    if (!LPage || !LPage->PDFView().PDFiumControl)
      LPage = OpenPdf(LPath);
    TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
    EXPECT_TRUE(LView->AllowFormFieldEdit());
    EXPECT_FALSE(FEditor->TabModified(LPage));
    const QString LCaption = LPage->Caption();
    ASSERT_TRUE(LView->SetFormFieldValue(0, QStringLiteral("name"), QStringLiteral("Jane")));
    EXPECT_TRUE(FEditor->TabModified(LPage));
    EXPECT_NE(LPage->Caption(), LCaption);
    // A modified tab marks its caption with '~'.
    EXPECT_TRUE(LPage->Caption().contains(u'~')) << LPage->Caption().toStdString();
    TMessageDialogAnswerer LAnswers;
    LAnswers.Queue(LRow.Answer);
    FEditor->Close(0);
    EXPECT_EQ(LAnswers.Questions().size(), 1);
    // The tab counts as closed when no page is active or the active page has no PDF view.
    EXPECT_EQ(FEditor->GetActivePage() == nullptr || !FEditor->GetActivePage()->PDFView().PDFiumControl, LRow.Closed);
    EXPECT_EQ(NameOnDisk(LPath), QString::fromLatin1(LRow.OnDisk));
    if (LRow.Answer == mrNo)
    {
      // With No, the file must be byte-for-byte the original.
      EXPECT_EQ(Bytes(LPath), LOriginal);
    }
    if (!LRow.Closed)
    {
      // Kept: put back as it was, so that the next row starts unchanged.
      LView->SetFormFieldValue(0, QStringLiteral("name"), QString());
      // Saving to a scratch file clears the modified mark without touching form.pdf, which the
      // next rows read.
      LView->SaveToFile(FFolder.filePath(QStringLiteral("scratch.pdf")));
      EXPECT_FALSE(FEditor->TabModified(LPage));
    }
  }
}

TEST_F(PDFFormsTab, SaveWritesTheFilledFormIntoItsFile)
{
  OptionsContainer().SetPDFViewAllowFormFieldEdit(true);
  const QString LPath = FFolder.filePath(QStringLiteral("form.pdf"));
  ASSERT_TRUE(WritePdfFormFile(LPath));
  TsTabSheet* LPage = OpenPdf(LPath);
  TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
  // Sets two fields, the numeric field "size" and the text field "name", so the saved form holds
  // more than one change.
  ASSERT_TRUE(LView->SetFormFieldValue(0, QStringLiteral("size"), 1));
  ASSERT_TRUE(LView->SetFormFieldValue(0, QStringLiteral("name"), QStringLiteral("Ann")));
  // No dialog: the form goes back where it came from.
  SetSaveDialogRunner(
      [](const TSaveDialogRequest&) -> QString
      {
        ADD_FAILURE() << "no save dialog expected";
        return {};
      });
  FEditor->Save();
  EXPECT_FALSE(FEditor->TabModified(LPage));
  EXPECT_FALSE(LPage->Caption().contains(u'~'));
  EXPECT_EQ(NameOnDisk(LPath), QStringLiteral("Ann"));
  // The option off again: the view takes no more input.
  OptionsContainer().SetPDFViewAllowFormFieldEdit(false);
  // The option is re-applied to the open tab, so its view stops allowing field edits.
  FEditor->SetTabSheetOptions(LPage, true);
  EXPECT_FALSE(LView->AllowFormFieldEdit());
}

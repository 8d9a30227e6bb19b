// The options dialog: its tree, the page switch with the caption path, OK and
// Cancel, import and export, and where it is placed; driven by real clicks
// and keys while its modal run is replaced.

#include "../RaRuraru/FoundationTestSupport.h"
#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.SpinEdit.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace OptionsDialogTest
{
namespace
{

// Creates missing parent folders first; the ASSERT only leaves this helper.
void WriteAll(const QString& APath, const QByteArray& ABytes)
{
  QDir().mkpath(QFileInfo(APath).path());
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  LFile.write(ABytes);
}

QString IniValue(const QString& APath, const QString& ASection, const QString& AKey)
{
  TIniFile LIni(APath);
  return LIni.ReadString(ASection, AKey, QStringLiteral("<none>"));
}

// Depth counts from 0 at the tree's top level; Index is the page number kept in the node's
// Qt::UserRole + 1 data.
struct TTreeRow
{
  int Depth;
  int Index;
  QString Caption;
};

// Walks the model depth first, parents before children, so rows come in the order the tree shows
// them fully expanded, whether or not their branches are open.
void CollectRows(const QAbstractItemModel* AModel, const QModelIndex& AParent, int ADepth, QList<TTreeRow>& ARows)
{
  for (int LRow = 0; LRow < AModel->rowCount(AParent); ++LRow)
  {
    const QModelIndex LIndex = AModel->index(LRow, 0, AParent);
    ARows.append({ADepth, LIndex.data(Qt::UserRole + 1).toInt(), LIndex.data().toString()});
    CollectRows(AModel, LIndex, ADepth + 1, ARows);
  }
}

class OptionsDialog : public ::testing::Test
{
protected:
  // Each test starts with no switches and no settings text written.
  void SetUp() override { Start({}); }
  void TearDown() override
  {
    // Empty runners bring back the normal behaviour; both containers return to built-in values so
    // no test sees another's options.
    SetModalRunner({});
    SetOpenDialogRunner({});
    SetSaveDialogRunner({});
    SetLibraryLoader({});
    AppParams = FSavedParams;
    OptionsContainer().NoIni();
    TIniPersist::NoIniFile(SQLFormatterOptionsContainer());
  }

  // The switches of a start, and the settings as the main window reads them.
  void Start(const QStringList& AArguments, const QByteArray& AIni = QByteArray())
  {
    // Params come only from AArguments; the settings text is written before anything reads it, and
    // with "-noini" both containers stay on built-in values.
    AppParams = TAppParams();
    ReadAppParams(AArguments);
    if (!AIni.isEmpty())
      WriteAll(Ini(), AIni);
    if (AppParams.UseIni)
    {
      OptionsContainer().ReadIniFile();
      SQLFormatterOptionsContainer().ReadIniFile();
    }
    else
    {
      OptionsContainer().NoIni();
      TIniPersist::NoIniFile(SQLFormatterOptionsContainer());
    }
  }
  QString Ini() const { return GetAppFilename(TAppFileType::aftIni); }

  // One run of the dialog; AWork acts on it as a person would.
  bool Run(const std::function<void(TOptionsForm&)>& AWork)
  {
    // AWork runs while the dialog is shown and exposed; a dialog AWork leaves open counts as
    // rejected, otherwise its own result is returned. The runner is cleared before returning, so
    // the captured reference to AWork does not outlive this call.
    SetModalRunner(
        [&AWork](QDialog* ADialog) -> int
        {
          ADialog->show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(ADialog));
          AWork(*qobject_cast<TOptionsForm*>(ADialog));
          return ADialog->isVisible() ? QDialog::Rejected : ADialog->result();
        });
    const bool LResult = OptionsForm()->Execute(nullptr, nullptr);
    SetModalRunner({});
    return LResult;
  }

  static void ClickNode(TOptionsForm& AForm, int APage)
  {
    QTreeView* LTree = AForm.VirtualDrawTreeOptions;
    // Finds the node holding page APage anywhere in the tree, then opens its parents and scrolls
    // so the click hits the visible row.
    const QModelIndexList LFound = LTree->model()->match(LTree->model()->index(0, 0), Qt::UserRole + 1, APage, 1,
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(LFound.isEmpty()) << APage;
    for (QModelIndex LParent = LFound.first().parent(); LParent.isValid(); LParent = LParent.parent())
      LTree->expand(LParent);
    LTree->scrollTo(LFound.first());
    QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LTree->visualRect(LFound.first()).center());
    // The click must switch the shown page to the one clicked.
    ASSERT_EQ(AForm.FrameIndex(), APage);
  }
  template <typename T> static T* Control(TOptionsForm& AForm, int APage, const char* AName)
  {
    // Looks up a control by object name inside the page's frame; a page or control that is missing
    // fails the test and returns null.
    TMyOptionsBaseFrame* LPage = AForm.Frame(APage);
    T* LControl = LPage ? LPage->findChild<T*>(QLatin1String(AName)) : nullptr;
    EXPECT_NE(LControl, nullptr) << AName;
    return LControl;
  }
  static void Click(QWidget* AWidget) { QTest::mouseClick(AWidget, Qt::LeftButton); }

  TTempHome FHome;
  // Captured when the fixture is built, before SetUp's Start replaces AppParams.
  TAppParams FSavedParams = AppParams;
};

TEST_F(OptionsDialog, TheTreeListsEveryPageInItsOrderWithoutThoseOfMissingLibraries)
{
  QList<int> LOrder;
  // Pages 0 to 83 except 62, which makes 83 pages.
  for (int LIndex = 0; LIndex <= 83; ++LIndex)
    if (LIndex != 62)
      LOrder.append(LIndex);
  // Two places where the tree is not in index order.
  LOrder.swapItemsAt(LOrder.indexOf(29), LOrder.indexOf(30));
  LOrder.swapItemsAt(LOrder.indexOf(41), LOrder.indexOf(42));
  struct TCase
  {
    QString Missing;
    QList<int> Absent;
  };
  // Each missing library removes its pages: eight for the tidy library and one for the spelling
  // library.
  const QList<TCase> LCases = {{QString(), {}},
                               {GetTidyLibraryFilename(), {72, 73, 74, 75, 76, 77, 78, 79}},
                               {GetHunspellLibraryFilename(), {31}}};
  for (const TCase& LCase : LCases)
  {
    // Every library loads except the missing one; an empty name leaves all of them in place.
    SetLibraryLoader([&LCase](const QString& AName) { return AName != LCase.Missing; });
    QList<TTreeRow> LRows;
    // AWork leaves the dialog open, so the run counts as rejected; only the rows matter here.
    Run([&LRows](TOptionsForm& AForm) { CollectRows(AForm.VirtualDrawTreeOptions->model(), QModelIndex(), 0, LRows); });
    QList<int> LExpected = LOrder;
    for (int LIndex : LCase.Absent)
      LExpected.removeOne(LIndex);
    QList<int> LIndexes;
    for (const TTreeRow& LRow : LRows)
      LIndexes.append(LRow.Index);
    EXPECT_EQ(LIndexes, LExpected) << LCase.Missing.toStdString();
    for (const TTreeRow& LRow : LRows)
    {
      if (LRow.Index == 30)
      {
        EXPECT_EQ(LRow.Caption, "Special chars");
      }
      if (LRow.Index == 21)
      {
        EXPECT_EQ(LRow.Depth, 2);
      }
      if (LRow.Index == 14)
      {
        EXPECT_EQ(LRow.Caption, "Snippets");
      }
    }
  }
}

TEST_F(OptionsDialog, APageShowsItsPathInTheCaptionAndTheNextRunOpensIt)
{
  QString LCaption;
  EXPECT_TRUE(Run(
      [&LCaption](TOptionsForm& AForm)
      {
        ClickNode(AForm, 21);
        LCaption = AForm.windowTitle();
        Click(AForm.ButtonOK);
      }));
  // The caption holds the path from the root to the page, joined by "  >  ".
  EXPECT_EQ(LCaption, "Options  >  Editor  >  Left margin  >  Line numbers");
  // OK stores the shown page and the dialog's size, tree width and position.
  EXPECT_EQ(IniValue(Ini(), "Options", "OptionsSelectedIndex"), "21");
  for (const auto& [LSection, LKey] :
       {std::pair{"OptionsSize", "Width"}, std::pair{"OptionsSize", "Height"}, std::pair{"OptionsSize", "TreeWidth"},
        std::pair{"OptionsPosition", "Left"}, std::pair{"OptionsPosition", "Top"}})
    EXPECT_NE(IniValue(Ini(), LSection, LKey), "<none>") << LSection << " " << LKey;
  // Esc ends the next run as Cancel, on the page the last one ended on.
  int LShown = -1;
  EXPECT_FALSE(Run(
      [&LShown, &LCaption](TOptionsForm& AForm)
      {
        LShown = AForm.FrameIndex();
        LCaption = AForm.windowTitle();
        QTest::keyClick(AForm.VirtualDrawTreeOptions, Qt::Key_Escape);
      }));
  EXPECT_EQ(LShown, 21);
  EXPECT_EQ(LCaption, "Options  >  Editor  >  Left margin  >  Line numbers");
}

TEST_F(OptionsDialog, TheSQLFormatterPagesStoreOnOkOnly)
{
  for (const bool LOk : {true, false})
  {
    // The file is rewritten on each pass, so the Cancel pass does not start from what the OK pass
    // saved.
    Start({}, "[SQLFormatter]\nCapitalizationTables=0\nIndentLength=4\n");
    EXPECT_EQ(Run(
                  [LOk](TOptionsForm& AForm)
                  {
                    ClickNode(AForm, 67);
                    Click(Control<QAbstractButton>(AForm, 67, "CheckBoxAlwaysVisible"));
                    ClickNode(AForm, 68);
                    auto* LNames = Control<QComboBox>(AForm, 68, "ComboBoxNames");
                    LNames->setFocus();
                    // End selects the last entry in the combo box; clearing the spin edit below
                    // leaves it empty.
                    QTest::keyClick(LNames, Qt::Key_End);
                    ClickNode(AForm, 70);
                    auto* LIndent = Control<TMySpinEdit>(AForm, 70, "SpinEditIndentLength");
                    LIndent->setFocus();
                    QTest::keyClick(LIndent, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(LIndent, Qt::Key_Backspace);
                    Click(LOk ? AForm.ButtonOK : AForm.ButtonCancel);
                  }),
              LOk);
    const TSQLFormatterOptionsContainer& LSQL = SQLFormatterOptionsContainer();
    if (LOk)
    {
      // OK writes the toggled box, the last entry as "3" and the emptied indent as "2", while the
      // value left alone keeps its text.
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "AlwaysVisible"), "True");
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "CapitalizationLabels"), "3");
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "IndentLength"), "2");
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "CapitalizationTables"), "0");
    }
    else
    {
      // Cancel writes nothing and keeps the values read at Start.
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "AlwaysVisible"), "<none>");
      EXPECT_FALSE(LSQL.AlwaysVisible);
      EXPECT_EQ(LSQL.IndentLength, 4);
      EXPECT_EQ(LSQL.CapitalizationLabels, 1);
      EXPECT_EQ(IniValue(Ini(), "SQLFormatter", "IndentLength"), "4");
    }
    EXPECT_EQ(LSQL.AlwaysVisible, LOk);
  }
}

QString DesktopEntry()
{
  // The first installed desktop entry is a text file with no [Options] section, so importing it
  // sets every option to its default; when none exists the test is skipped.
  QDirIterator LEntries(QStringLiteral("/usr/share/applications"), {QStringLiteral("*.desktop")}, QDir::Files);
  return LEntries.hasNext() ? LEntries.next() : QString();
}

TEST_F(OptionsDialog, AnImportReplacesEveryOptionUntilCancelAndAFileThatIsNoTextIsRefused)
{
  const QString LEntry = DesktopEntry();
  if (LEntry.isEmpty())
    GTEST_SKIP() << "no desktop entry installed";
  const QString LBinary = FHome.Path() + "/binary.ini";
  // 10 + 15 bytes of text plus three bytes that are no text make 28; the length has to be given
  // because the bytes include NULs.
  WriteAll(LBinary, QByteArray("[Options]\nSplitterSize=3\n\0\0\x01", 28));
  OptionsContainer().NoIni();
  // The texts of every option on built-in values, to compare with the state after an accepted
  // import.
  const QStringList LDefaults = OptionTexts(TOptionStore::osOptions);
  struct TCase
  {
    QString File;
    bool Ok;
    int Splitter; // after the run
    bool Refused;
  };
  for (const TCase& LCase :
       {TCase{LEntry, false, 9, false}, TCase{LEntry, true, 5, false}, TCase{LBinary, true, 9, true}})
  {
    // SplitterSize 9 and a checked box differ from the defaults, so the import shows by bringing
    // back 5 and an unchecked box.
    Start({}, "[Options]\nSplitterSize=9\nXMLFormatterAlwaysVisible=True\n");
    const QString LIniBefore = IniValue(Ini(), "Options", "SplitterSize");
    TMessageDialogAnswerer LAnswers;
    SetOpenDialogRunner([&LCase](const TOpenDialogRequest&) { return QStringList{LCase.File}; });
    bool LShownAfterImport = false;
    Run(
        [&LCase, &LShownAfterImport](TOptionsForm& AForm)
        {
          ClickNode(AForm, 83);
          Click(AForm.ButtonOpen);
          // The page shows what was read.
          LShownAfterImport = Control<QAbstractButton>(AForm, 83, "CheckBoxAlwaysVisible")->isChecked();
          Click(LCase.Ok ? AForm.ButtonOK : AForm.ButtonCancel);
        });
    // The box stays checked only when the import is refused; an accepted import clears it.
    EXPECT_EQ(LShownAfterImport, LCase.Refused) << LCase.File.toStdString();
    EXPECT_EQ(OptionsContainer().SplitterSize(), LCase.Splitter) << LCase.File.toStdString();
    // A refused file draws exactly one question, and an accepted one draws none.
    EXPECT_EQ(LAnswers.Questions().size(), LCase.Refused ? 1 : 0);
    if (LCase.Ok && !LCase.Refused)
    {
      EXPECT_EQ(OptionTexts(TOptionStore::osOptions), LDefaults);
    }
    // The settings file waits for the caller, which writes it after OK.
    EXPECT_EQ(IniValue(Ini(), "Options", "SplitterSize"), LIniBefore);
  }
}

TEST_F(OptionsDialog, AnExportHoldsTheEditAndTheOtherSectionsWhileTheSettingsFileWaitsForOk)
{
  for (const bool LOntoSettings : {false, true})
  {
    Start({}, "[Options]\nXMLFormatterAlwaysVisible=False\n[Custom]\nKey=Value\n");
    const QString LTarget = LOntoSettings ? Ini() : FHome.Path() + "/export.ini";
    // The save dialog is answered with the target path, which is either the settings file itself
    // or a separate file.
    SetSaveDialogRunner([&LTarget](const TSaveDialogRequest&) { return LTarget; });
    EXPECT_FALSE(Run(
        [](TOptionsForm& AForm)
        {
          ClickNode(AForm, 83);
          Click(Control<QAbstractButton>(AForm, 83, "CheckBoxAlwaysVisible"));
          Click(AForm.ButtonSaveAs);
          Click(AForm.ButtonCancel);
        }));
    // The export holds the unsaved toggle and keeps the target's other sections.
    EXPECT_EQ(IniValue(LTarget, "Options", "XMLFormatterAlwaysVisible"), "True");
    EXPECT_EQ(IniValue(LTarget, "Custom", "Key"), "Value");
    // Cancel reads the settings file again, which the export wrote in place.
    EXPECT_EQ(OptionsContainer().XMLFormatterAlwaysVisible(), LOntoSettings);
    if (!LOntoSettings)
    {
      EXPECT_EQ(IniValue(Ini(), "Options", "XMLFormatterAlwaysVisible"), "False");
    }
  }
}

TEST_F(OptionsDialog, WithoutSettingsFileNothingIsWrittenAndCancelRestoresTheOptions)
{
  for (const bool LOk : {true, false})
  {
    // "-noini" runs the dialog with no settings file at all.
    Start({QStringLiteral("-noini")});
    const QString LFolder = QFileInfo(Ini()).path();
    EXPECT_EQ(Run(
                  [LOk](TOptionsForm& AForm)
                  {
                    ClickNode(AForm, 83);
                    Click(Control<QAbstractButton>(AForm, 83, "CheckBoxAlwaysVisible"));
                    ClickNode(AForm, 67);
                    Click(Control<QAbstractButton>(AForm, 67, "CheckBoxAlwaysVisible"));
                    Click(LOk ? AForm.ButtonOK : AForm.ButtonCancel);
                  }),
              LOk);
    // OK keeps the edits in memory and Cancel brings back the values from before the run.
    EXPECT_EQ(OptionsContainer().XMLFormatterAlwaysVisible(), LOk);
    EXPECT_EQ(SQLFormatterOptionsContainer().AlwaysVisible, LOk);
    EXPECT_FALSE(QFileInfo::exists(Ini()));
    // The settings folder is allowed to exist only if it is empty.
    EXPECT_TRUE(!QFileInfo::exists(LFolder) || QDir(LFolder).isEmpty()) << LFolder.toStdString();
  }
}

TEST_F(OptionsDialog, ArrowAndPageKeysSwitchThePageWhileHomeAndEndOnlyMove)
{
  struct TStep
  {
    Qt::Key Key;
    int Current; // the selected node's page
    int Shown;   // the page switched to; -1: the node's own
  };
  // Current is the selected node's page (-1 means it is not checked); Shown -1 means the page
  // should follow the selection, while Home and End move the selection and leave the shown page
  // where it was.
  const QList<TStep> LSteps = {{Qt::Key_Down, 5, -1},
                               {Qt::Key_End, 83, 5},
                               {Qt::Key_Up, 81, -1},
                               {Qt::Key_Home, 0, 81},
                               {Qt::Key_PageDown, -1, -1}};
  Run(
      [&LSteps](TOptionsForm& AForm)
      {
        QTreeView* LTree = AForm.VirtualDrawTreeOptions;
        LTree->setFocus();
        for (const TStep& LStep : LSteps)
        {
          QTest::keyClick(LTree, LStep.Key);
          const int LCurrent = LTree->currentIndex().data(Qt::UserRole + 1).toInt();
          if (LStep.Current >= 0)
          {
            EXPECT_EQ(LCurrent, LStep.Current) << LStep.Key;
          }
          EXPECT_EQ(AForm.FrameIndex(), LStep.Shown < 0 ? LCurrent : LStep.Shown) << LStep.Key;
        }
      });
}

TEST_F(OptionsDialog, TheFormTheTreeAndEachPageTakeTheirTextsFromTheLanguageFile)
{
  const QString LFolder = FHome.Path() + "/Languages";
  const QString LText = "[OptionsForm]\r\nCaption=Einstellungen\r\nActionSQLFormatter=SQL-Formatierer\r\n"
                        "[OptionsSQLFormatterFrame]\r\nCheckBoxAlwaysVisible=Immer sichtbar\r\n";
  // The two bytes are the little-endian byte-order mark; the text's UTF-16 code units follow as
  // raw bytes.
  QByteArray LBytes("\xFF\xFE");
  LBytes.append(reinterpret_cast<const char*>(LText.utf16()), LText.size() * 2);
  WriteAll(LFolder + "/Test.lng", LBytes);
  SetLanguagesPath(LFolder);
  OptionsContainer().SetLanguage(QStringLiteral("Test"));
  QString LCaption;
  QString LBox;
  Run(
      [&](TOptionsForm& AForm)
      {
        ClickNode(AForm, 67);
        LCaption = AForm.windowTitle();
        LBox = Control<QAbstractButton>(AForm, 67, "CheckBoxAlwaysVisible")->text();
      });
  // The languages path is cleared after the run so later tests use the default one.
  SetLanguagesPath(QString());
  EXPECT_EQ(LCaption, "Einstellungen  >  SQL-Formatierer");
  EXPECT_EQ(LBox.trimmed(), "Immer sichtbar");
}

TEST_F(OptionsDialog, EnterInAPageKeepsTheDialogOpenAndTheWheelOverABoxScrollsInstead)
{
  bool LOpenAfterEnter = false;
  int LIndexAfterWheel = -2;
  EXPECT_TRUE(Run(
      [&](TOptionsForm& AForm)
      {
        ClickNode(AForm, 70);
        auto* LIndent = Control<TMySpinEdit>(AForm, 70, "SpinEditIndentLength");
        LIndent->setFocus();
        // Return in a page's spin edit must not close the dialog.
        QTest::keyClick(LIndent, Qt::Key_Return);
        LOpenAfterEnter = AForm.isVisible();
        ClickNode(AForm, 68);
        auto* LNames = Control<QComboBox>(AForm, 68, "ComboBoxNames");
        // Focus is moved away from the combo box, so a wheel turn over it scrolls and does not
        // change its entry.
        AForm.ButtonCancel->setFocus();
        const int LBefore = LNames->currentIndex();
        const QPointF LCentre = QRectF(LNames->rect()).center();
        // One notch down, -120 in eighths of a degree, sent straight to the combo box.
        QWheelEvent LWheel(LCentre, LNames->mapToGlobal(LCentre), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(LNames, &LWheel);
        LIndexAfterWheel = LNames->currentIndex() - LBefore;
        Click(AForm.ButtonOK);
      }));
  EXPECT_TRUE(LOpenAfterEnter);
  EXPECT_EQ(LIndexAfterWheel, 0);
}

TEST(OptionsDialogProbe, TheProbeDrivesTheDialogAndEndsAtAMissingNameOrItem)
{
  QTemporaryDir LHome;
  // The probe runs with the tidy library refused, prints the tree, sets and reads one box, presses
  // OK and prints the state, one JSON line per printed step.
  const TProbeRun LRun = RunProbeProgram({"main-window", "--no-library", "tidy", "options", "tree", "page:67",
                                          "set:CheckBoxAlwaysVisible=1", "get:CheckBoxAlwaysVisible", "ok", "state"},
                                         LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  ASSERT_EQ(LLines.size(), 3) << LRun.Out.constData();
  const QJsonArray LTree = QJsonDocument::fromJson(LLines[0].toUtf8()).object().value("tree").toArray();
  // 83 pages minus the eight tidy pages leaves 75 rows.
  EXPECT_EQ(LTree.size(), 75);
  for (const QJsonValue& LRow : LTree)
  {
    EXPECT_NE(LRow["caption"].toString(), "Tidy");
  }
  EXPECT_EQ(QJsonDocument::fromJson(LLines[1].toUtf8()).object().value("get")["value"].toString(), "1");
  const QJsonObject LDialog = QJsonDocument::fromJson(LLines[2].toUtf8()).object().value("optionsDialog").toObject();
  EXPECT_EQ(LDialog.value("runs").toInt(), 1);
  EXPECT_TRUE(LDialog.value("accepted").toBool());
  // The probe keeps its settings under its temporary home, and OK saved the checked box there.
  EXPECT_EQ(IniValue(LHome.filePath("config/probe/probe.ini"), "SQLFormatter", "AlwaysVisible"), "True");
  for (const QStringList& LSteps :
       {QStringList{"options", "page:68", "set:ComboBoxNames=Nonesuch", "ok"}, QStringList{"options", "set:Nope=1"}})
  {
    QTemporaryDir LOther;
    // A missing combo entry or a missing control name ends the probe with exit code 1.
    EXPECT_EQ(RunProbeProgram(QStringList{"main-window"} + LSteps, LOther.path()).ExitCode, 1)
        << LSteps.join(u' ').toStdString();
  }
}

TEST(OptionsDialogProbe, TheWindowWritesAnImportOnlyAfterOk)
{
  const QString LEntry = DesktopEntry();
  if (LEntry.isEmpty())
    GTEST_SKIP() << "no desktop entry installed";
  for (const char* LEnd : {"ok", "cancel"})
  {
    QTemporaryDir LHome;
    const QString LIni = LHome.filePath("config/probe/probe.ini");
    WriteAll(LIni, "[Options]\nSplitterSize=9\n");
    const QString LSnapshot = LHome.filePath("after.ini");
    const TProbeRun LRun =
        RunProbeProgram({"main-window", "options", "import:" + LEntry, LEnd, "snapshot:" + LSnapshot}, LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    // OK saves the imported default 5, while Cancel leaves the 9 that was in the file.
    EXPECT_EQ(IniValue(LSnapshot, "Options", "SplitterSize"), QLatin1String(LEnd) == u"ok" ? "5" : "9") << LEnd;
  }
}

} // namespace
} // namespace OptionsDialogTest

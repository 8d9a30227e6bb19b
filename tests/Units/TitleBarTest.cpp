#include "Scrivora.Main.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.Base.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Types.h"
#include "Skin.h"
#include "SkinColorize.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// The settings and files of one start, and its switches.
class THome : public TMainFormHome
{
public:
  ~THome()
  {
    SetLanguagesPath(QString());
    LoadLanguage(QStringLiteral("English"));
  }
  // A reopen section of the given files, newest first.
  static QByteArray ReopenSection(const char* ASection, const QStringList& AFiles)
  {
    QByteArray LText = QByteArray("[") + ASection + "]\r\n";
    for (qsizetype LIndex = 0; LIndex < AFiles.size(); ++LIndex)
      LText += QByteArray::number(LIndex) + "=" + AFiles[LIndex].toUtf8() + "\r\n";
    return LText;
  }
};

// One menu of the state hook: each item as "text|data", "-" for a separator.
QStringList MenuState(const TMainForm& AForm, const QString& AName)
{
  const QJsonObject LMenus = QJsonDocument::fromJson(AForm.TestStateJson()).object().value("menus").toObject();
  QStringList LItems;
  for (const QJsonValue& LItem : LMenus.value(AName).toArray())
    LItems.append(LItem.isString()
                      ? LItem.toString()
                      : LItem.toObject().value("text").toString() + "|" + LItem.toObject().value("data").toString());
  return LItems;
}

QStringList TabFiles(TMainForm& AForm)
{
  QStringList LFiles;
  const QJsonObject LState = QJsonDocument::fromJson(AForm.TestStateJson()).object();
  for (const QJsonValue& LTab : LState.value("columns").toArray().at(0).toObject().value("tabs").toArray())
    LFiles.append(LTab.toObject().value("file").toString());
  return LFiles;
}

// Picks the item AItem of an open menu with the keys, as a user would:
// separators and disabled items are passed over.
void ChooseWithKeys(QMenu* AMenu, int AItem)
{
  for (int LStep = 0; LStep <= AItem; ++LStep)
    QTest::keyClick(AMenu, Qt::Key_Down);
  QTest::keyClick(AMenu, Qt::Key_Return);
}

void ChooseFromMenu(QMenu* AMenu, int AItem)
{
  ASSERT_NE(AMenu, nullptr);
  AMenu->popup(QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(AMenu));
  ChooseWithKeys(AMenu, AItem);
}

// Clicks a title-row item and clicks the row ARow (as shown, top down) of
// the picker it drops; AShown gets the rows as the picker lists them.
void ChooseFromDropDown(QToolButton* AButton, int ARow, QStringList* AShown = nullptr)
{
  ASSERT_NE(AButton, nullptr);
  QTest::mouseClick(AButton, Qt::LeftButton);
  auto* LPicker = qobject_cast<TPopupPickerDialog*>(QApplication::activePopupWidget());
  ASSERT_NE(LPicker, nullptr);
  ASSERT_TRUE(LPicker->isVisible());
  if (AShown)
    for (int LRow = 0; LRow < LPicker->RowCount(); ++LRow)
      AShown->append(LPicker->RowText(LRow));
  QListView* LList = LPicker->VirtualDrawTree;
  const QModelIndex LIndex = LList->model()->index(ARow, 0);
  LList->scrollTo(LIndex);
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(LIndex).center());
  EXPECT_FALSE(LPicker->isVisible());
}

QToolButton* TitleItem(TMainForm& AForm, int AIndex)
{
  return AForm.findChild<QToolButton*>(QStringLiteral("TitleBarItem%1").arg(AIndex));
}

const QStringList CFileReopenMenus{"PopupMenuFileReopen", "MenuItemMainMenuFileReopen", "MenuItemFileReopen"};
const QStringList CMacroReopenMenus{"PopupMenuToolsMacroReopen", "MenuItemMainMenuToolsMacroReopen",
                                    "MenuItemMacroReopen"};

} // namespace

TEST(ReopenMenus, ShowTheExistingFilesUpToTheMaximumInAllThreeMenus)
{
  struct TRow
  {
    const char* Section;
    const char* MaxKey;
    QStringList Menus;
  };
  const TRow LRows[] = {{"FileReopenFiles", "ReopenMaxFileCount", CFileReopenMenus},
                        {"MacroFileReopenFiles", "MacroReopenMaxFileCount", CMacroReopenMenus}};
  for (const TRow& LRow : LRows)
  {
    THome LHome;
    QStringList LFiles;
    for (int LIndex = 1; LIndex <= 12; ++LIndex)
      LFiles.append(LHome.File(QStringLiteral("f%1.txt").arg(LIndex)));
    QFile::remove(LFiles[2]);
    LHome.WriteSettings(QByteArray("[Options]\r\n") + LRow.MaxKey + "=10\r\n" +
                        THome::ReopenSection(LRow.Section, LFiles));
    TMainForm LForm(LHome.Start({"-mi"}));
    QStringList LExpected;
    int LKey = 0;
    // The deleted third file still counts toward the ten.
    for (int LIndex = 0; LIndex < 10; ++LIndex)
      if (LIndex != 2)
        LExpected.append(QStringLiteral("%1 %2|%2").arg(LKey++).arg(LFiles[LIndex]));
    LExpected << "-"
              << "Properties...|";
    for (const QString& LMenu : LRow.Menus)
      EXPECT_EQ(MenuState(LForm, LMenu), LExpected) << LRow.Section << " " << LMenu.toStdString();
    EXPECT_TRUE(
        LForm.FindAction(LRow.Menus == CFileReopenMenus ? "ActionFileReopen" : "ActionToolsMacroReopen")->isEnabled());
  }
}

TEST(ReopenMenus, MissingFilesLeaveTheSeparatorAndPropertiesAndAnEmptyListNothing)
{
  THome LHome;
  LHome.WriteSettings(THome::ReopenSection("FileReopenFiles", {LHome.Work() + "/gone1", LHome.Work() + "/gone2"}) +
                      THome::ReopenSection("MacroFileReopenFiles", {}));
  TMainForm LForm(LHome.Start({"-mi"}));
  for (const QString& LMenu : CFileReopenMenus)
    EXPECT_EQ(MenuState(LForm, LMenu), (QStringList{"-", "Properties...|"})) << LMenu.toStdString();
  for (const QString& LMenu : CMacroReopenMenus)
    EXPECT_EQ(MenuState(LForm, LMenu), QStringList()) << LMenu.toStdString();
  // Nothing to reopen: the menu's own action stays disabled.
  EXPECT_FALSE(LForm.FindAction("ActionFileReopen")->isEnabled());
}

TEST(ReopenMenus, ItemsPastTheKeyCharactersAndNamesWithAmpersandsOpenTheirFiles)
{
  THome LHome;
  QStringList LFiles;
  for (int LIndex = 1; LIndex <= 39; ++LIndex)
    LFiles.append(LHome.File(QStringLiteral("f%1.txt").arg(LIndex), QByteArray::number(LIndex) + "\n"));
  const QString LAmpersand = LHome.File("Tom & Jerry.txt", "cat\n");
  LFiles.append(LAmpersand);
  LHome.WriteSettings("[Options]\r\nReopenMaxFileCount=40\r\n" + THome::ReopenSection("FileReopenFiles", LFiles));
  TMainForm LForm(LHome.Start({"-mi"}));
  LForm.show();
  const QStringList LItems = MenuState(LForm, "PopupMenuFileReopen");
  ASSERT_EQ(LItems.size(), 42);
  EXPECT_EQ(LItems[0], "0 " + LFiles[0] + "|" + LFiles[0]);
  EXPECT_EQ(LItems[34], "z " + LFiles[34] + "|" + LFiles[34]);
  for (int LIndex = 35; LIndex < 39; ++LIndex)
    EXPECT_EQ(LItems[LIndex], LFiles[LIndex] + "|" + LFiles[LIndex]);
  EXPECT_EQ(LItems[39], LHome.Work() + "/Tom && Jerry.txt|" + LAmpersand);

  auto* LMenu = LForm.findChild<QMenu*>("PopupMenuFileReopen");
  // The 38th entry, without a key character, then the one with "&".
  ChooseFromMenu(LMenu, 37);
  ChooseFromMenu(LMenu, 39);
  const QStringList LOpened = TabFiles(LForm);
  EXPECT_TRUE(LOpened.contains(LFiles[37])) << LOpened.join(", ").toStdString();
  EXPECT_TRUE(LOpened.contains(LAmpersand)) << LOpened.join(", ").toStdString();
  EXPECT_EQ(LForm.ActiveEditor()->GetActiveEditor()->FullFilename(), LAmpersand);
}

TEST(ReopenMenus, WithoutTheSettingsFileNoMenuIsBuilt)
{
  THome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  for (const QString& LMenu : CFileReopenMenus + CMacroReopenMenus)
    EXPECT_EQ(MenuState(LForm, LMenu), QStringList()) << LMenu.toStdString();
}

TEST(ReopenMenus, BookmarkActionsCarryTheirLines)
{
  THome LHome;
  QByteArray LText;
  for (int LLine = 1; LLine <= 60; ++LLine)
    LText += "line " + QByteArray::number(LLine) + "\n";
  const QString LFile = LHome.File("marks.txt", LText);
  TMainForm LForm(LHome.Start({"-noini", LFile}));
  LForm.show();
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->setFocus();
  QTest::keyClick(LEditor, Qt::Key_Home, Qt::ControlModifier);
  for (int LStep = 0; LStep < 41; ++LStep)
    QTest::keyClick(LEditor, Qt::Key_Down);
  QTest::keyClick(LEditor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(LEditor->Bookmarks()->Count(), 1);
  QAction* LGoTo3 = LForm.FindAction("ActionGoToBookmarks3");
  ASSERT_NE(LGoTo3, nullptr);
  EXPECT_EQ(LGoTo3->text(), "Bookmark &3: Line 42");
  EXPECT_TRUE(LGoTo3->isEnabled());
  EXPECT_EQ(LForm.FindAction("ActionToggleBookmarks3")->text(), "Bookmark &3: Line 42");
  EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks2")->text(), "Bookmark &2");
  EXPECT_FALSE(LForm.FindAction("ActionGoToBookmarks2")->isEnabled());
  EXPECT_EQ(LForm.FindAction("ActionToggleBookmarks2")->statusTip(), "Toggle bookmark 2");

  // Without bookmarks in the margin the captions stay as they were.
  OptionsContainer().SetLeftMarginShowBookmarks(false);
  const auto LRestore = qScopeGuard([] { OptionsContainer().SetLeftMarginShowBookmarks(true); });
  QTest::keyClick(LEditor, Qt::Key_Down);
  QTest::keyClick(LEditor, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(LGoTo3->text(), "Bookmark &3: Line 42");
  EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks5")->text(), "Bookmark &5");
}

TEST(LanguageMenu, ChoosingALanguageTranslatesTheWindowAndWritesItAtOnce)
{
  THome LHome;
  SetLanguagesPath(FixturePath("language/menu"));
  LHome.WriteSettings("[Options]\r\nLanguage=English\r\n");
  TMainForm LForm(LHome.Start({"-mi"}));
  LForm.show();
  EXPECT_EQ(MenuState(LForm, "MenuItemToolbarMenuLanguage"), (QStringList{"Deutsch|Deutsch", "Francais|Francais"}));
  EXPECT_TRUE(LForm.FindAction("ActionToolbarMenuLanguage")->isEnabled());
  auto* LMenu = LForm.findChild<QMenu*>("MenuItemToolbarMenuLanguage");

  ChooseFromMenu(LMenu, 0);
  EXPECT_TRUE(LHome.ReadSettings().contains("Language=Deutsch")) << LHome.ReadSettings().constData();
  EXPECT_TRUE(LMenu->actions().at(0)->isChecked());
  EXPECT_EQ(LForm.FindAction("ActionFile")->text(), "&Datei");
  EXPECT_EQ(LForm.FindAction("ActionSideBarFile")->text(), "Datei");
  EXPECT_EQ(LForm.FindAction("ActionSideBarExit")->text(), "Beenden");
  EXPECT_EQ(MenuBarCaptions().value("TabSheetFile"), "Datei");
  EXPECT_EQ(MenuBarCaptions().value("RollOutPanelFile"), "Datei");
  EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks1")->text(), "Lesezeichen &1");
  EXPECT_EQ(LForm.FindAction("ActionFileNew")->text(), "Neu");

  // The second language: its missing keys keep what the window had, the
  // texts of the data module start from English again.
  ChooseFromMenu(LMenu, 1);
  EXPECT_TRUE(LHome.ReadSettings().contains("Language=Francais"));
  EXPECT_EQ(LForm.FindAction("ActionFile")->text(), "&Fichier");
  EXPECT_EQ(LForm.FindAction("ActionToolbarMenuLanguage")->text(), "Sprache");
  EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks1")->text(), "Signet &1");

  // The same language again translates again.
  LForm.FindAction("ActionFile")->setText("changed");
  ChooseFromMenu(LMenu, 1);
  EXPECT_EQ(LForm.FindAction("ActionFile")->text(), "&Fichier");
}

TEST(LanguageMenu, WithoutTheSettingsFileTheWindowIsTranslatedAndNothingWritten)
{
  THome LHome;
  SetLanguagesPath(FixturePath("language/menu"));
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.show();
  ChooseFromMenu(LForm.findChild<QMenu*>("MenuItemToolbarMenuLanguage"), 0);
  EXPECT_EQ(LForm.FindAction("ActionFile")->text(), "&Datei");
  EXPECT_EQ(OptionsContainer().Language(), "English");
  EXPECT_FALSE(QFileInfo::exists(LHome.Settings()));
}

TEST(LanguageMenu, NoLanguagesFolderOrNoReadableFileLeavesTheEnglishTexts)
{
  THome LHome;
  {
    SetLanguagesPath(LHome.Work() + "/none");
    TMainForm LForm(LHome.Start({"-noini"}));
    EXPECT_EQ(MenuState(LForm, "MenuItemToolbarMenuLanguage"), QStringList());
    EXPECT_FALSE(LForm.FindAction("ActionToolbarMenuLanguage")->isEnabled());
  }
  // A file nobody may read and a file that is gone.
  const QString LFolder = LHome.Work() + "/languages";
  QDir().mkpath(LFolder);
  QFile::copy(FixturePath("language/menu/Deutsch.lng"), LFolder + "/Locked.lng");
  QFile::copy(FixturePath("language/menu/Deutsch.lng"), LFolder + "/Gone.lng");
  ::chmod(QFile::encodeName(LFolder + "/Locked.lng").constData(), 0);
  SetLanguagesPath(LFolder);
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.show();
  EXPECT_EQ(MenuState(LForm, "MenuItemToolbarMenuLanguage"), (QStringList{"Gone|Gone", "Locked|Locked"}));
  QFile::remove(LFolder + "/Gone.lng");
  auto* LMenu = LForm.findChild<QMenu*>("MenuItemToolbarMenuLanguage");
  // Where permissions do not stop this user, the locked file is no case.
  QFile LLocked(LFolder + "/Locked.lng");
  const bool LLockedReadable = LLocked.open(QIODevice::ReadOnly);
  for (int LItem : LLockedReadable ? QList<int>{0} : QList<int>{0, 1})
  {
    ChooseFromMenu(LMenu, LItem);
    EXPECT_EQ(LForm.FindAction("ActionFile")->text(), "&File") << LItem;
    EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks1")->text(), "Bookmark &1") << LItem;
  }
}

TEST(TitleBar, WithoutSkinTheSelectorsShowAndChangeTheDocument)
{
  THome LHome;
  const QString LFile = LHome.File("a.txt", "plain text\n");
  // The documents are on disk: each new encoding asks to reload, and No
  // keeps the text as it is.
  TMessageDialogAnswerer LAnswers;
  for (int LAnswer = 0; LAnswer < 20; ++LAnswer)
    LAnswers.Queue(mrNo);
  TMainForm LForm(LHome.Start({"-noini", "-noskin", LFile}));
  LForm.show();
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  auto* LEncoding = LForm.findChild<QComboBox*>("SelectorComboBoxEncoding");
  auto* LHighlighter = LForm.findChild<QComboBox*>("SelectorComboBoxHighlighter");
  ASSERT_TRUE(LEncoding && LHighlighter);
  EXPECT_TRUE(LEncoding->isVisible());
  EXPECT_FALSE(LForm.findChild<QWidget*>("TitleBarRow")->isVisible());
  EXPECT_EQ(LEncoding->currentText(), GetEncodingName(LEditor->Lines()->Encoding()));
  EXPECT_EQ(LHighlighter->currentText(), LEditor->Highlighter()->Name());

  // One step down the list with the keys: the document takes that encoding.
  const int LBefore = LEncoding->currentIndex();
  ASSERT_GE(LBefore, 0);
  LEncoding->setFocus();
  QTest::keyClick(LEncoding, Qt::Key_Down);
  ASSERT_EQ(LEncoding->currentIndex(), LBefore + 1);
  EXPECT_EQ(LEditor->Lines()->Encoding(), Encodings().Encoding(LBefore + 1));
  EXPECT_TRUE(LEditor->Modified());

  // A highlighter the list does not hold leaves the box without a selection.
  const QString LName = LEditor->Highlighter()->Name();
  {
    const QSignalBlocker LQuiet(LHighlighter);
    LHighlighter->removeItem(LHighlighter->findText(LName));
  }
  LForm.ProcessCommand(TEditorCommand::ecToggleEncodingSelection);
  EXPECT_FALSE(LEncoding->isVisible());
  EXPECT_EQ(LHighlighter->currentIndex(), -1);
  EXPECT_EQ(LEditor->Highlighter()->Name(), LName);
  EXPECT_EQ(LEditor->Lines()->Encoding(), Encodings().Encoding(LBefore + 1));
  LForm.ProcessCommand(TEditorCommand::ecToggleEncodingSelection);
  EXPECT_TRUE(LEncoding->isVisible());
}

TEST(TitleBar, WithSkinTheTitleRowShowsAndChangesTheDocument)
{
  THome LHome;
  const QString LFirst = LHome.File("first.txt", "one\n");
  const QString LSecond = LHome.File("second.json", "{\"a\": 1}\n");
  // The documents are on disk: each new encoding asks to reload, and No
  // keeps the text as it is.
  TMessageDialogAnswerer LAnswers;
  for (int LAnswer = 0; LAnswer < 20; ++LAnswer)
    LAnswers.Queue(mrNo);
  TMainForm LForm(LHome.Start({"-noini", LFirst, LSecond}));
  // Room for the whole names: shortening them has a test of its own.
  LForm.show();
  LForm.resize(1400, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(LForm.findChild<QWidget*>("TitleBarRow")->isVisible());
  // The option has no effect on the hidden combo boxes.
  EXPECT_FALSE(LForm.findChild<QComboBox*>("SelectorComboBoxEncoding")->isVisible());
  OptionsContainer().SetShowEncodingSelection(false);
  LForm.ProcessCommand(TEditorCommand::ecToggleEncodingSelection);
  EXPECT_FALSE(LForm.findChild<QComboBox*>("SelectorComboBoxEncoding")->isVisible());
  EXPECT_TRUE(OptionsContainer().ShowEncodingSelection());

  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  EXPECT_EQ(LEditor->FullFilename(), LSecond);
  EXPECT_EQ(TitleItem(LForm, 4)->text(), LSecond);
  EXPECT_EQ(TitleItem(LForm, 8)->text(), GetEncodingName(LEditor->Lines()->Encoding()));
  EXPECT_EQ(TitleItem(LForm, 10)->text(), LEditor->Highlighter()->Name());
  EXPECT_EQ(TitleItem(LForm, 12)->text(), LEditor->Highlighter()->Colors()->Name());
  // A document with a name offers the star.
  EXPECT_TRUE(TitleItem(LForm, 5)->isEnabled());
  EXPECT_EQ(TitleItem(LForm, 5)->toolTip(), "Add to favourites (Ctrl+D)");

  // The open files by name; choosing the first makes it active.
  QStringList LShown;
  ChooseFromDropDown(TitleItem(LForm, 4), 0, &LShown);
  EXPECT_EQ(LShown, (QStringList{LFirst, LSecond}));
  EXPECT_EQ(LForm.ActiveEditor()->GetActiveEditor()->FullFilename(), LFirst);
  EXPECT_EQ(TitleItem(LForm, 4)->text(), LFirst);

  // Another highlighter and theme from their drop-downs.
  LEditor = LForm.ActiveEditor()->GetActiveEditor();
  QStringList LHighlighters;
  ChooseFromDropDown(TitleItem(LForm, 10), 0, &LHighlighters);
  const qsizetype LJSON = LHighlighters.indexOf("JSON");
  ASSERT_GE(LJSON, 0);
  ChooseFromDropDown(TitleItem(LForm, 10), int(LJSON));
  EXPECT_EQ(LEditor->Highlighter()->Name(), "JSON");
  EXPECT_EQ(TitleItem(LForm, 10)->text(), "JSON");
  const QStringList LThemes = OptionsContainer().HighlighterColorStrings;
  ASSERT_GE(LThemes.size(), 2);
  const int LOther = LThemes.at(0) == LEditor->Highlighter()->Colors()->Name() ? 1 : 0;
  ChooseFromDropDown(TitleItem(LForm, 12), LOther);
  EXPECT_EQ(LEditor->Highlighter()->Colors()->Name(), LThemes.at(LOther));
  EXPECT_EQ(TitleItem(LForm, 12)->text(), LThemes.at(LOther));

  // An encoding from its drop-down, by its place in the list.
  QStringList LEncodings;
  ChooseFromDropDown(TitleItem(LForm, 8), 7, &LEncodings);
  ASSERT_EQ(LEncodings.size(), Encodings().Count());
  EXPECT_EQ(LEncodings.at(7), Encodings().Name(7));
  EXPECT_EQ(LEditor->Lines()->Encoding(), Encodings().Encoding(7));
  EXPECT_EQ(TitleItem(LForm, 8)->text(), Encodings().Name(7));
  const QPoint LBelow = LForm.GetTitleBarItemPopupPoint(8);
  EXPECT_EQ(LBelow, TitleItem(LForm, 8)->mapToGlobal(TitleItem(LForm, 8)->rect().bottomLeft()));
}

TEST(TitleBar, TheSkinPickerListsEverySkinAndSwitchesAtOnce)
{
  THome LHome;
  const TSkinState LSaved = DefaultSkinManager().State();
  const auto LRestore = qScopeGuard([&LSaved] { DefaultSkinManager().SetState(LSaved); });
  LHome.WriteSettings("[Options]\r\nSkinSelectorVisible=True\r\n");
  // A skin file where the user's skins are kept.
  const QString LSkins = QFileInfo(LHome.Settings()).path() + "/Skins";
  ASSERT_TRUE(QDir().mkpath(LSkins));
  QFile LSea(LSkins + "/Sea.palette");
  ASSERT_TRUE(LSea.open(QIODevice::WriteOnly));
  LSea.write("Base=dark\nWindow=#102030\n");
  LSea.close();
  TMainForm LForm(LHome.Start({"-mi"}));
  LForm.show();
  QCoreApplication::processEvents();
  auto* LPicker = LForm.findChild<QComboBox*>("SkinSelector");
  ASSERT_NE(LPicker, nullptr);
  ASSERT_TRUE(LPicker->isVisible());
  QStringList LItems;
  for (int LIndex = 0; LIndex < LPicker->count(); ++LIndex)
    LItems.append(LPicker->itemText(LIndex));
  EXPECT_EQ(LItems.mid(0, 3), (QStringList{"Light", "Dark", "Sea"}));
  EXPECT_EQ(LPicker->currentText(), DefaultSkinManager().SkinName());

  // Chosen with the keys, as a person does: the skin changes at once.
  LPicker->setFocus();
  QTest::keyClick(LPicker, Qt::Key_Home);
  EXPECT_EQ(DefaultSkinManager().SkinName(), "Light");
  QTest::keyClick(LPicker, Qt::Key_Down);
  QTest::keyClick(LPicker, Qt::Key_Down);
  EXPECT_EQ(DefaultSkinManager().SkinName(), "Sea");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), ColorizeColor(QColor(0x10, 0x20, 0x30), 0, 0, 0));
  EXPECT_EQ(LPicker->currentText(), "Sea");
}

TEST(TitleBar, TheRealProgramListsItsReopenFiles)
{
  QTemporaryDir LDir;
  const QString LConfig = LDir.filePath("config");
  QDir().mkpath(LConfig + "/scrivora");
  QDir().mkpath(LDir.filePath("run"));
  ::chmod(QFile::encodeName(LDir.filePath("run")).constData(), 0700);
  auto LWrite = [](const QString& APath, const QByteArray& AText)
  {
    QFile LFile(APath);
    LFile.open(QIODevice::WriteOnly);
    LFile.write(AText);
  };
  const QString LExisting = LDir.filePath("kept.txt");
  const QString LAmpersand = LDir.filePath("salt & pepper.txt");
  LWrite(LExisting, "kept\n");
  LWrite(LAmpersand, "spice\n");
  LWrite(LConfig + "/scrivora/scrivora.ini",
         THome::ReopenSection("FileReopenFiles", {LExisting, LDir.filePath("missing.txt"), LAmpersand}));
  const QString LState = LDir.filePath("state.json");
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
  LEnvironment.insert("XDG_RUNTIME_DIR", LDir.filePath("run"));
  LEnvironment.insert("XDG_CONFIG_HOME", LConfig);
  LEnvironment.insert("XDG_DATA_HOME", LDir.filePath("data"));
  LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess LProcess;
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora"), {"-mi"});
  ASSERT_TRUE(LProcess.waitForStarted());
  const auto LStop = qScopeGuard(
      [&LProcess]
      {
        LProcess.kill();
        LProcess.waitForFinished();
      });
  QJsonObject LMenus;
  for (int LTry = 0; LTry < 300 && LMenus.isEmpty(); ++LTry)
  {
    QTest::qWait(100);
    QFile LFile(LState);
    if (LFile.open(QIODevice::ReadOnly))
      LMenus = QJsonDocument::fromJson(LFile.readAll()).object().value("menus").toObject();
  }
  const QJsonArray LExpected{QJsonObject{{"text", "0 " + LExisting}, {"data", LExisting}},
                             QJsonObject{{"text", "1 " + LDir.filePath("salt && pepper.txt")}, {"data", LAmpersand}},
                             "-", QJsonObject{{"text", "Properties..."}, {"data", ""}}};
  for (const QString& LMenu : CFileReopenMenus)
    EXPECT_EQ(LMenus.value(LMenu).toArray(), LExpected)
        << LMenu.toStdString() << QJsonDocument(LMenus).toJson().constData();
}

TEST(LanguageMenu, TheStoredLanguageIsAppliedAtTheStart)
{
  THome LHome;
  SetLanguagesPath(FixturePath("language/menu"));
  LHome.WriteSettings("[Options]\r\nLanguage=Deutsch\r\n");
  TMainForm LForm(LHome.Start({"-mi"}));
  EXPECT_EQ(LForm.FindAction("ActionFileNew")->text(), "Neu");
  EXPECT_EQ(LForm.FindAction("ActionGoToBookmarks4")->text(), "Lesezeichen &4");
  const QList<QAction*> LItems = LForm.findChild<QMenu*>("MenuItemToolbarMenuLanguage")->actions();
  ASSERT_EQ(LItems.size(), 2);
  EXPECT_TRUE(LItems[0]->isChecked());
  EXPECT_FALSE(LItems[1]->isChecked());
}

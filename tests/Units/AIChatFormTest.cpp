/*
 * Tests the AI chat window: its conversation list, the archive it saves conversations to beside
 * the settings file, its provider and model pickers, its options dialog, and the main window's
 * command that shows the chat as a window or a tab. The fixture points the application parameters
 * at a temporary folder and restores them afterwards. Open creates and shows a form, and
 * CloseWindow closes it and expects it to be destroyed. Listed flattens the node model into lines
 * that the tests compare. The command tests run a separate probe program and parse the JSON lines
 * it prints.
 */
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.Popup.AIChat.API.h"
#include "Scrivora.Dialog.Popup.AIChat.Model.h"
#include "Scrivora.Dialog.Popup.AIChat.Options.h"
#include "Scrivora.Form.AIChat.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include "ModalRunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <unistd.h>

namespace AIChatFormTestNs
{

// The window on a settings folder of its own, its archive beside the
// settings file.
class AIChatFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Kept so TearDown can restore the global parameters and later tests see the values they had
    // before.
    FFormerParams = AppParams;
    // The archive is expected in this same folder, under the name ArchivePath gives.
    AppParams.ApplicationIniFilename = FFolder.filePath(QStringLiteral("scrivora.ini"));
    AppParams.IniPath = FFolder.path();
    // Called again in TearDown, so option changes made during a test are bracketed on both sides.
    OptionsContainer().NoIni();
    // Saving is on for every fixture test; the test about saving turned off switches it back off
    // itself.
    OptionsContainer().SetAIChatSaveConversations(true);
  }
  void TearDown() override
  {
    // FForm is a QPointer, so after CloseWindow has destroyed the form it is null and this delete
    // does nothing.
    delete FForm;
    OptionsContainer().NoIni();
    AppParams = FFormerParams;
  }

  QString ArchivePath() const { return FFolder.filePath(QStringLiteral("scrivora.aichat")); }

  TAIChatForm& Open()
  {
    // Each call makes a new form, so a test can close one and open another on the same folder to
    // check what was saved.
    FForm = new TAIChatForm();
    FForm->show();
    // EXPECT rather than ASSERT because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm));
    return *FForm;
  }
  void CloseWindow()
  {
    FForm->close();
    // Delivers pending deferred deletions now; the form is expected to be gone afterwards, which
    // the QPointer shows by becoming null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FForm.isNull());
  }

  // The list as display texts: conversations, their messages indented.
  QStringList Listed() const
  {
    QStringList LLines;
    for (int LRow = 0; LRow < FForm->Nodes()->rowCount(); ++LRow)
    {
      const QStandardItem* LItem = FForm->Nodes()->item(LRow);
      // Each line is the node's image index, a space, then its text, for example "1 New chat".
      LLines.append(QStringLiteral("%1 %2").arg(TAIChatForm::NodeData(*LItem).ImageIndex).arg(LItem->text()));
      for (int LChild = 0; LChild < LItem->rowCount(); ++LChild)
        LLines.append(QStringLiteral("  %1 %2")
                          .arg(TAIChatForm::NodeData(*LItem->child(LChild)).ImageIndex)
                          .arg(LItem->child(LChild)->text()));
    }
    // Read back, a message's line breaks are CR LF.
    for (QString& LLine : LLines)
      LLine.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return LLines;
  }

  // Each test gets a fresh folder, and it is removed along with the fixture.
  QTemporaryDir FFolder;
  TAppParams FFormerParams;
  // A guarded pointer, so the tests can see the form's destruction and TearDown never deletes it
  // twice.
  QPointer<TAIChatForm> FForm;
};

TEST_F(AIChatFormTest, AFirstShowingHasOneNewChatAndMessagesBecomeItsNodes)
{
  TAIChatForm& LForm = Open();
  // With no archive yet, the list holds one conversation with image 1.
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("1 New chat")});
  ASSERT_EQ(LForm.ChatViews().size(), 1);
  TAIChatChatFrame* LView = LForm.GetSelectedChatView();
  ASSERT_NE(LView, nullptr);
  EXPECT_TRUE(LView->HtmlViewer()->toPlainText().contains(u"How can I help you today?"));
  // One character over the caption's limit: the first user message becomes the conversation's
  // caption, cut to 50 characters plus "...", and the node's image changes from 1 to 5.
  const QString L51 = QString(51, u'q');
  LView->NewMessage(L51, TMessageKind::mkUser, true);
  // At exactly 50 characters, the assistant's text is not cut; assistant and error nodes get image
  // 4 and user nodes image 5.
  LView->NewMessage(QString(50, u'a'), TMessageKind::mkAssistant, true);
  // The surrounding spaces are trimmed in the node, which is shown as "next".
  LView->NewMessage(QStringLiteral("  next  "), TMessageKind::mkUser, true);
  LView->NewMessage(QStringLiteral("Error: refused"), TMessageKind::mkError, true);
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("5 ") + QString(50, u'q') + QStringLiteral("..."),
                                   QStringLiteral("  4 ") + QString(50, u'a'), QStringLiteral("  5 next"),
                                   QStringLiteral("  4 Error: refused")}));
  // A second conversation comes first and is shown.
  QTest::mouseClick(LForm.BitBtnNewChat, Qt::LeftButton);
  // The new conversation is placed at row 0, which moves the first conversation to row 1.
  EXPECT_EQ(LForm.Nodes()->rowCount(), 2);
  EXPECT_EQ(LForm.Nodes()->item(0)->text(), u"New chat");
  EXPECT_NE(LForm.GetSelectedChatView(), LView);
  // Clicking a message of the first shows that conversation.
  const QModelIndex LMessage = LForm.Nodes()->index(1, 0, LForm.Nodes()->index(1, 0));
  QTest::mouseClick(LForm.VirtualDrawTreeChats->viewport(), Qt::LeftButton, {},
                    LForm.VirtualDrawTreeChats->visualRect(LMessage).center());
  EXPECT_EQ(LForm.GetSelectedChatView(), LView);
  EXPECT_TRUE(LView->isVisible());
}

TEST_F(AIChatFormTest, ConversationsComeBackFromTheArchiveInOrderWithMarkerLinesWhole)
{
  TAIChatForm& LForm = Open();
  TAIChatChatFrame* LFirst = LForm.GetSelectedChatView();
  // The middle line has the form of a marker line, so it must be escaped in the archive to remain
  // message text.
  LFirst->NewMessage(QStringLiteral("What is\n[@#/%&User]\nhere?"), TMessageKind::mkUser, false);
  // Given as an assistant message, but it starts with "Error:", and after reloading it is an error
  // (see the check on its kind).
  LFirst->NewMessage(QStringLiteral("Error: x"), TMessageKind::mkAssistant, false);
  LForm.ActionNewChat->trigger();
  LForm.GetSelectedChatView()->NewMessage(QStringLiteral("[[@#/%&Bot]"), TMessageKind::mkUser, false);
  LForm.ActionNewChat->trigger();
  const QStringList LBefore = Listed();
  CloseWindow();

  QFile LFile(ArchivePath());
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The archive must not be readable by group or others.
  EXPECT_EQ(LFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  const QByteArray LText = UnpackAIChatArchive(LFile.readAll());
  // Conversations are written newest first, each one a header line followed by its messages with
  // CR LF line ends; the empty one writes its header and an empty line. A message line that starts
  // with the marker text gets one more leading "[", so "[@#/%&User]" is written as "[[@#/%&User]"
  // and "[[@#/%&Bot]" as "[[[@#/%&Bot]".
  EXPECT_EQ(LText, QByteArray("[@#/%&New chat]\r\n\r\n"
                              "[@#/%&New chat]\r\n[[[@#/%&Bot]\r\n"
                              "[@#/%&New chat]\r\nWhat is\r\n[[@#/%&User]\r\nhere?\r\n"
                              "[@#/%&Bot]\r\nError: x\r\n"));

  TAIChatForm& LAgain = Open();
  EXPECT_EQ(Listed(), LBefore);
  // Row 2 is the oldest conversation, the first one created.
  TAIChatChatFrame* LView = LAgain.ChatViewOf(TAIChatForm::NodeData(*LAgain.Nodes()->item(2)).ChatGUID);
  ASSERT_NE(LView, nullptr);
  ASSERT_EQ(LView->Rows().size(), 2);
  // Loading drops the added "[" again, and the line breaks come back as CR LF.
  EXPECT_EQ(LView->Rows()[0].Text, u"What is\r\n[@#/%&User]\r\nhere?");
  EXPECT_EQ(LView->Rows()[1].Kind, TMessageKind::mkError);
  TAIChatChatFrame* LSecond = LAgain.ChatViewOf(TAIChatForm::NodeData(*LAgain.Nodes()->item(1)).ChatGUID);
  ASSERT_EQ(LSecond->Rows().size(), 1);
  EXPECT_EQ(LSecond->Rows()[0].Text, u"[[@#/%&Bot]");
}

TEST_F(AIChatFormTest, AnArchiveWrittenByAnotherZipToolLoads)
{
  QProcess LPython;
  // Writes a deflated zip with one entry, "Conversations", holding UTF-8 text in the archive
  // format.
  LPython.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\n"
                                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                "    z.writestr('Conversations', '[@#/%&New chat]\\r\\nHallo \\u00e4\\r\\n"
                                "[@#/%&Bot]\\r\\nAntwort\\r\\n'.encode('utf-8'))\n"),
                 ArchivePath()});
  // Without a working python3, the archive cannot be made here, so the test is skipped rather than
  // failed.
  if (!LPython.waitForFinished() || LPython.exitCode() != 0)
    GTEST_SKIP() << "python3 is not at hand";
  Open();
  // The conversation's first user message becomes its caption, and the assistant's reply becomes
  // its child node.
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("5 Hallo \u00e4"), QStringLiteral("  4 Antwort")}));
}

TEST_F(AIChatFormTest, AnUnreadableArchiveIsReportedAndKeptAside)
{
  // A well-formed archive whose entry has another name, so that only the lookup of the entry
  // fails.
  const QByteArray LNoEntry = PackAIChatArchive("x").replace("Conversations", "Conversation_");
  // Two bad archives: 22 arbitrary bytes that are not a zip, and the archive with the renamed
  // entry.
  for (const QByteArray& LBytes : {QByteArray("\x13\x37 not a zip at all \xff\xfe", 22), LNoEntry})
  {
    // Removed first so that the backup checked below comes from this pass of the loop.
    QFile::remove(ArchivePath() + QStringLiteral(".bak"));
    QFile LFile(ArchivePath());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(LBytes);
    LFile.close();
    TMessageDialogAnswerer LAnswerer;
    Open();
    // The load failure is reported in exactly one message dialog, and the form starts with a new
    // chat.
    EXPECT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("1 New chat")});
    CloseWindow();
    QFile LBackup(ArchivePath() + QStringLiteral(".bak"));
    ASSERT_TRUE(LBackup.open(QIODevice::ReadOnly));
    // The unreadable archive is kept byte for byte under the ".bak" name.
    EXPECT_EQ(LBackup.readAll(), LBytes);
  }
}

TEST_F(AIChatFormTest, AFailedSaveIsShownAndKeepsTheArchiveThereWas)
{
  // The archive's place taken by a folder: nothing can be renamed over it.
  ASSERT_TRUE(QDir(FFolder.path()).mkdir(QStringLiteral("scrivora.aichat")));
  {
    TMessageDialogAnswerer LAnswerer;
    Open();
    CloseWindow();
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    // With a folder in its place, the save fails, the failure is reported, and the folder remains.
    EXPECT_TRUE(LAnswerer.Questions().first().Message.contains(u"cannot be saved"));
  }
  EXPECT_TRUE(QFileInfo(ArchivePath()).isDir());
  // Root is not stopped by the folder's permissions, so the second half cannot fail a save for it.
  if (geteuid() == 0)
    GTEST_SKIP() << "a read-only folder does not stop the superuser";
  ASSERT_TRUE(QDir(ArchivePath()).removeRecursively());
  Open().GetSelectedChatView()->NewMessage(QStringLiteral("kept"), TMessageKind::mkUser, false);
  CloseWindow();
  QFile LFile(ArchivePath());
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LKept = LFile.readAll();
  LFile.close();
  // The folder becomes read-only, so it takes no new entries and the next save must fail.
  ASSERT_TRUE(QFile::setPermissions(FFolder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  {
    TMessageDialogAnswerer LAnswerer;
    Open().ActionNewChat->trigger();
    CloseWindow();
    // Again the failed save is reported in one dialog.
    EXPECT_EQ(LAnswerer.Questions().size(), 1);
  }
  QFile::setPermissions(FFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The archive from the earlier successful save is left unchanged.
  EXPECT_EQ(LFile.readAll(), LKept);
}

TEST_F(AIChatFormTest, WithSavingOffTheArchiveIsNeitherReadNorWritten)
{
  OptionsContainer().SetAIChatSaveConversations(false);
  Open().GetSelectedChatView()->NewMessage(QStringLiteral("not kept"), TMessageKind::mkUser, false);
  CloseWindow();
  // Nothing is written, even though a message was added.
  EXPECT_FALSE(QFile::exists(ArchivePath()));
}

TEST_F(AIChatFormTest, ADeletedConversationHearsNothingOfItsAnswerAndClearingLeavesOneNew)
{
  // A service that takes the question and never answers.
  QTcpServer LServer;
  // A local server that reads requests and never replies; it only records what arrived and how
  // many connections closed.
  ASSERT_TRUE(LServer.listen(QHostAddress::LocalHost));
  int LClosed = 0;
  QByteArray LReceived;
  QObject::connect(&LServer, &QTcpServer::pendingConnectionAvailable, &LServer,
                   [&]
                   {
                     while (QTcpSocket* LSocket = LServer.nextPendingConnection())
                     {
                       // The server is the context object, so these connections end when the
                       // server is destroyed at the end of the test.
                       QObject::connect(LSocket, &QTcpSocket::readyRead, &LServer,
                                        [&LReceived, LSocket] { LReceived += LSocket->readAll(); });
                       QObject::connect(LSocket, &QTcpSocket::disconnected, &LServer, [&LClosed] { ++LClosed; });
                     }
                   });
  TAIChatHosts LHosts = OptionsContainer().AIChatHosts(OptionsContainer().AIChatProvider());
  const TAIChatHosts LFormer = LHosts;
  // Requests for the current provider go to the local server; the former hosts are put back at the
  // end of the test.
  LHosts.APIHost = QStringLiteral("http://127.0.0.1:%1").arg(LServer.serverPort());
  OptionsContainer().SetAIChatHosts(OptionsContainer().AIChatProvider(), LHosts);
  OptionsContainer().SetAIChatAPIKeyOpenAI(QStringLiteral("sk-form-test"));

  TAIChatForm& LForm = Open();
  LForm.ActionNewChat->trigger();
  TAIChatChatFrame* LView = LForm.GetSelectedChatView();
  QTest::keyClicks(LView->MemoQuery, QStringLiteral("hello"));
  // Return in the query box sends the question.
  QTest::keyClick(LView->MemoQuery, Qt::Key_Return);
  // Deleted once the question has arrived: a connection the client has
  // opened but not yet given the request stays in its pool when the request
  // is dropped, and would never be seen closing.
  ASSERT_TRUE(SpinUntil([&] { return LReceived.contains("hello"); }));
  // The initial chat plus the one just added.
  EXPECT_EQ(LForm.Nodes()->rowCount(), 2);
  LForm.ActionDeleteSelectedConversation->trigger();
  // Deleting the conversation must close its pending connection.
  EXPECT_TRUE(SpinUntil([&] { return LClosed == 1; }));
  // Only the initial chat is left, with its view.
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("1 New chat")});
  EXPECT_EQ(LForm.ChatViews().size(), 1);

  TMessageDialogAnswerer LAnswerer;
  // The dialog answers are used in order: No for the first clear, Yes for the second.
  LAnswerer.Queue(mrNo);
  LAnswerer.Queue(mrYes);
  LForm.ActionNewChat->trigger();
  LForm.ActionClearAllConversations->trigger();
  // Answering No clears nothing.
  EXPECT_EQ(LForm.Nodes()->rowCount(), 2);
  LForm.ActionClearAllConversations->trigger();
  ASSERT_EQ(LAnswerer.Questions().size(), 2);
  EXPECT_EQ(LAnswerer.Questions().first().Message, u"Clear all conversations, are you sure?");
  // Clearing everything still leaves one new chat.
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("1 New chat")});
  EXPECT_EQ(LForm.ChatViews().size(), 1);
  OptionsContainer().SetAIChatHosts(OptionsContainer().AIChatProvider(), LFormer);
}

TEST_F(AIChatFormTest, ThePickersOfferProvidersWithKeysAndTheProvidersModels)
{
  TAIChatForm& LForm = Open();
  TPopupAIChatAPIDialog& LProviders = *LForm.PopupAIChatAPIDialog;
  const auto LRows = [](const TPopupPickerDialog& APicker)
  {
    QStringList LTexts;
    for (int32_t LRow = 0; LRow < APicker.RowCount(); ++LRow)
      LTexts.append(APicker.RowText(LRow));
    return LTexts;
  };
  // Picker 0 lists providers and picker 1 lists models.
  LForm.DropPicker(0);
  // A provider is offered only when its API key is set; with none, the list is empty and only two
  // pixels high inside its frame.
  EXPECT_TRUE(LRows(LProviders).isEmpty());
  EXPECT_EQ(LProviders.height(), 2 + 2 * LProviders.VirtualDrawTree->frameWidth());
  QTest::keyClick(LProviders.VirtualDrawTree, Qt::Key_Escape);
  OptionsContainer().SetAIChatAPIKeyOpenAI(QStringLiteral("sk-1"));
  LForm.DropPicker(0);
  EXPECT_EQ(LRows(LProviders), QStringList{QStringLiteral("OpenAI")});
  QTest::keyClick(LProviders.VirtualDrawTree, Qt::Key_Escape);
  OptionsContainer().SetAIChatAPIKeyDeepSeek(QStringLiteral("sk-2"));
  OptionsContainer().SetAIChatAPIKeyAIML(QStringLiteral("sk-3"));
  QList<bool> LClosed;
  // Records how each popup closes: Escape reports true and a row click reports false.
  LProviders.OnPopupClose = [&LClosed](QObject*, bool ASkip) { LClosed.append(ASkip); };
  LForm.DropPicker(0);
  // The providers come in this fixed order, not in the order their keys were set.
  EXPECT_EQ(LRows(LProviders),
            (QStringList{QStringLiteral("DeepSeek"), QStringLiteral("OpenAI"), QStringLiteral("AI/ML")}));
  QTest::keyClick(LProviders.VirtualDrawTree, Qt::Key_Escape);
  LForm.DropPicker(0);
  QListView* LList = LProviders.VirtualDrawTree;
  // Row 2 is "AI/ML"; choosing it saves the option and updates the title bar.
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(LList->model()->index(2, 0)).center());
  EXPECT_EQ(LClosed, (QList<bool>{true, false}));
  EXPECT_EQ(OptionsContainer().AIChatAPI(), u"AI/ML");
  EXPECT_EQ(LForm.TitleBarItemAPI->text(), u"AI/ML");

  TPopupAIChatModelDialog& LModels = *LForm.PopupAIChatModelDialog;
  LModels.SetParentHeight(600);
  OptionsContainer().SetAIChatModel(QStringLiteral("my-own-model"));
  LForm.UpdateTitleBarCaptions();
  LForm.DropPicker(1);
  // The chosen model is not among the provider's listed models, so it is added as the last row and
  // selected.
  ASSERT_EQ(LModels.RowCount(), 84);
  EXPECT_EQ(LModels.RowText(83), u"my-own-model");
  EXPECT_EQ(LModels.VirtualDrawTree->currentIndex().row(), 83);
  EXPECT_LE(LModels.height(), 1620);
  const QModelIndex LFirst = LModels.VirtualDrawTree->model()->index(0, 0);
  QTest::mouseClick(LModels.VirtualDrawTree->viewport(), Qt::LeftButton, {},
                    LModels.VirtualDrawTree->visualRect(LFirst).center());
  EXPECT_EQ(LForm.TitleBarItemModel->text(), LFirst.data().toString());
  // The model picked while AI/ML is the provider is stored as that provider's model.
  EXPECT_EQ(OptionsContainer().AIChatAIMLModel(), LFirst.data().toString());
}

TEST(AIChatOptionsDialog, ShowsTenthsWithAPointAndWritesOnlyOnOk)
{
  const QLocale LFormer;
  // A German locale would write a decimal comma; the labels must still use a point.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  OptionsContainer().NoIni();
  // Options are stored in tenths: -20 is shown as "-2.0" and 10 as "1.0".
  OptionsContainer().SetAIChatPresencePenalty(-20);
  OptionsContainer().SetAIChatTopP(10);
  OptionsContainer().SetAIChatTemperature(0);
  QStringList LLabels;
  for (const int LResult : {int(mrCancel), int(mrOk)})
  {
    // The modal runner stands in for the dialog's modal loop, so the labels can be read right
    // after showing and before the keys change anything.
    SetModalRunner(
        [&LLabels, LResult](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TPopupAIChatOptionsDialog*>(ADialog);
          LDialog->show();
          LLabels.clear();
          for (QLabel* LLabel : LDialog->ValueLabels)
            LLabels.append(LLabel->text());
          LDialog->TrackBarFrequencyPenalty->setFocus();
          // Each Right press adds one tenth, so two presses show 0.2 in label 1, which is the
          // frequency penalty's.
          QTest::keyClick(LDialog->TrackBarFrequencyPenalty, Qt::Key_Right);
          QTest::keyClick(LDialog->TrackBarFrequencyPenalty, Qt::Key_Right);
          EXPECT_EQ(LDialog->ValueLabels[1]->text(), u"0.2");
          QTest::mouseClick(LResult == mrOk ? LDialog->ButtonOK : LDialog->ButtonCancel, Qt::LeftButton);
          return LDialog->result();
        });
    // True only when the dialog ended with OK.
    EXPECT_EQ(TPopupAIChatOptionsDialog::ClassShowModal(nullptr), LResult == mrOk);
    SetModalRunner({});
    EXPECT_EQ(LLabels, (QStringList{QStringLiteral("-2.0"), QStringLiteral("0.0"), QStringLiteral("0.0"),
                                    QStringLiteral("1.0")}));
    // Only OK stores the changed value, 2 tenths; Cancel leaves 0.
    EXPECT_EQ(OptionsContainer().AIChatFrequencyPenalty(), LResult == mrOk ? 2 : 0);
  }
  // An option the dialog did not change keeps its value after OK.
  EXPECT_EQ(OptionsContainer().AIChatPresencePenalty(), -20);
  QLocale::setDefault(LFormer);
  OptionsContainer().NoIni();
}

} // namespace AIChatFormTestNs

namespace AIChatFormTestNs
{

// The main window's command, through the probe: a window of its own, or a tab
// of the first column that a second command brings back instead of adding one.
TEST(AIChatCommand, OpensTheWindowOrItsOneTab)
{
  // Runs once with the window setting and once with the tab setting.
  for (const bool LInTab : {false, true})
  {
    QTemporaryDir LHome;
    // The probe program reads its options from config/probe/probe.ini below the given home folder.
    ASSERT_TRUE(QDir().mkpath(LHome.filePath(QStringLiteral("config/probe"))));
    QFile LIni(LHome.filePath(QStringLiteral("config/probe/probe.ini")));
    ASSERT_TRUE(LIni.open(QIODevice::WriteOnly));
    LIni.write(QByteArray("[Options]\nAIChatAPIKeyOpenAI=sk-probe\nAIChatShowInTab=") + (LInTab ? "True" : "False") +
               "\n");
    LIni.close();
    // The chat command is triggered twice so that the second one can be seen reusing the window or
    // tab.
    const TProbeRun LRun = RunProbeProgram({QStringLiteral("main-window"), QStringLiteral("action:ActionToolsAIChat"),
                                            QStringLiteral("action:ActionToolsAIChat"), QStringLiteral("state"),
                                            QStringLiteral("windows"), QStringLiteral("close")},
                                           LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    QJsonObject LState;
    QJsonArray LWindows;
    // Each output line is JSON; the state is an object with "columns", and the window list is an
    // array.
    for (const QByteArray& LLine : LRun.Out.split('\n'))
    {
      const QJsonDocument LDocument = QJsonDocument::fromJson(LLine);
      if (LDocument.isObject() && LDocument.object().contains(u"columns"))
        LState = LDocument.object();
      else if (LDocument.isArray())
        LWindows = LDocument.array();
    }
    QStringList LTabs;
    for (const QJsonValue LTab : LState[u"columns"][0][u"tabs"].toArray())
      LTabs.append(LTab[u"caption"].toString());
    if (LInTab)
    {
      // Two commands still give only one "AI Chat" tab.
      EXPECT_EQ(LTabs, (QStringList{QStringLiteral("Untitled1"), QStringLiteral("AI Chat")}));
      EXPECT_TRUE(LWindows.isEmpty() || LWindows[0][u"name"].toString() != u"AIChatForm");
    }
    else
    {
      EXPECT_EQ(LTabs, QStringList{QStringLiteral("Untitled1")});
      // Two commands still give only one chat window.
      ASSERT_EQ(LWindows.size(), 1) << LRun.Out.toStdString();
      EXPECT_EQ(LWindows[0][u"name"].toString(), u"AIChatForm");
      EXPECT_EQ(LWindows[0][u"caption"].toString(), u"AI Chat");
    }
  }
}

} // namespace AIChatFormTestNs

namespace AIChatFormTestNs
{

TEST(AIChatCommand, TheOptionMovesTheChatBetweenItsWindowAndTheTab)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(QDir().mkpath(LHome.filePath(QStringLiteral("config/probe"))));
  QFile LIni(LHome.filePath(QStringLiteral("config/probe/probe.ini")));
  ASSERT_TRUE(LIni.open(QIODevice::WriteOnly));
  LIni.write("[Options]\nAIChatAPIKeyOpenAI=sk-probe\n");
  LIni.close();
  // Opens the chat as a window, then switches the show-in-tab check box on page 5 on and later
  // off, printing state and windows after each change.
  const TProbeRun LRun = RunProbeProgram(
      {QStringLiteral("main-window"), QStringLiteral("action:ActionToolsAIChat"), QStringLiteral("options"),
       QStringLiteral("page:5"), QStringLiteral("set:CheckBoxShowInTab=1"), QStringLiteral("ok"),
       QStringLiteral("state"), QStringLiteral("windows"), QStringLiteral("options"), QStringLiteral("page:5"),
       QStringLiteral("set:CheckBoxShowInTab=0"), QStringLiteral("ok"), QStringLiteral("state"),
       QStringLiteral("windows"), QStringLiteral("close")},
      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  QList<QStringList> LTabs;
  QList<QStringList> LWindows;
  for (const QByteArray& LLine : LRun.Out.split('\n'))
  {
    const QJsonDocument LDocument = QJsonDocument::fromJson(LLine);
    if (LDocument.isObject() && LDocument.object().contains(u"columns"))
    {
      QStringList LCaptions;
      for (const QJsonValue LTab : LDocument.object()[u"columns"][0][u"tabs"].toArray())
        LCaptions.append(LTab[u"caption"].toString());
      LTabs.append(LCaptions);
    }
    else if (LDocument.isArray())
    {
      QStringList LNames;
      for (const QJsonValue LWindow : LDocument.array())
        LNames.append(LWindow[u"name"].toString());
      LWindows.append(LNames);
    }
  }
  // One state and one window list are printed for each of the two settings.
  ASSERT_EQ(LTabs.size(), 2) << LRun.Out.toStdString();
  ASSERT_EQ(LWindows.size(), 2);
  // With the option on, the open window turns into a tab, and no chat window is left.
  EXPECT_EQ(LTabs[0], (QStringList{QStringLiteral("Untitled1"), QStringLiteral("AI Chat")}));
  EXPECT_FALSE(LWindows[0].contains(u"AIChatForm"));
  // With the option off again, the tab goes and the window comes back.
  EXPECT_EQ(LTabs[1], QStringList{QStringLiteral("Untitled1")});
  EXPECT_TRUE(LWindows[1].contains(u"AIChatForm"));
}

} // namespace AIChatFormTestNs

#pragma once

#include "Exception.h"
#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Frame.AIChat.Chat.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedLayout;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TAIChatClient;
class TEditor;
class TFormPopupMenu;
class TPopupAIChatAPIDialog;
class TPopupAIChatModelDialog;

// What a node of the conversation list stands for.
struct TTreeDataRec
{
  QString Message;
  QString ChatGUID;
  QString DisplayMessage;
  int32_t ImageIndex = 1;
  bool IsUser = false;
  int32_t MessagePos = 0;
};

// The chat archive: one Deflate entry "Conversations" of marker blocks.
// Raises EAIChatArchiveError when the bytes are no such archive.
class EAIChatArchiveError : public Exception
{
public:
  using Exception::Exception;
};
// The archive's bytes for the entry's text (UTF-8, no byte-order mark).
QByteArray PackAIChatArchive(const QByteArray& AText);
// The entry's text; at most 256 MiB are unpacked.
QByteArray UnpackAIChatArchive(const QByteArray& AArchive);
// A message line that would read as a marker gets one more "[" in front,
// and loses it when read.
QString EscapeAIChatArchiveLine(const QString& ALine);
QString UnescapeAIChatArchiveLine(const QString& ALine);

// The window in which the user talks with a language-model service: the
// conversations on the left, the selected one's view on the right.
class TAIChatForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TAIChatForm(QWidget* AOwner = nullptr);
  ~TAIChatForm() override;

  QString NewConversation(bool AFirst);
  void ShowSelectedConversation();
  void LoadConversations();
  void SaveConversations();
  void ClearConversations();
  TAIChatChatFrame* GetSelectedChatView() const;
  TAIChatChatFrame* ChatViewOf(const QString& AChatGUID) const;
  QList<TAIChatChatFrame*> ChatViews() const;
  void UpdateTitleBarCaptions();
  void SelectAIChatAPI(const QString& AAIChatAPIName);
  void SelectAIChatModel(const QString& AAIChatModelName);
  // Drops the provider (0) or model (1) picker down under its item.
  void DropPicker(int AItem);
  // Shown inside a document tab: no Close, no bottom margin, no frame.
  void SetTabMode(bool AValue);
  bool TabMode() const { return FTabMode; }

  // The list's top-level nodes and their message nodes.
  QStandardItemModel* Nodes() const { return FNodes; }
  static TTreeDataRec NodeData(const QStandardItem& AItem);

  QWidget* PanelLeftMenu;
  QPushButton* BitBtnNewChat;
  QTreeView* VirtualDrawTreeChats;
  QPushButton* BitBtnClose;
  QSplitter* Splitter;
  QWidget* PanelContent;
  QWidget* TitleBar;
  QToolButton* TitleBarItemMenu;
  QLabel* TitleBarItemCaption;
  QToolButton* TitleBarItemAPI;
  QToolButton* TitleBarItemModel;
  QMenu* PopupMenu;
  QAction* ActionNewChat;
  QAction* ActionDeleteSelectedConversation;
  QAction* ActionClearAllConversations;
  QAction* ActionClose;
  QAction* ActionCopy;
  QAction* ActionSelectAll;
  TPopupAIChatAPIDialog* PopupAIChatAPIDialog;
  TPopupAIChatModelDialog* PopupAIChatModelDialog;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateChatPickers();
  void InitChatClient();
  void AddConversationNode(const QString& ACaption, const QString& AChatGUID, bool AFirst);
  void AddMessageNode(const QString& AChatGUID, const QString& AMessage, TMessageKind AKind, int32_t AMessagePos);
  QStandardItem* ConversationNode(const QString& AChatGUID) const;
  QStandardItem* SelectedNode() const;
  void SelectNode(QStandardItem* ANode);
  void SetNodeData(QStandardItem& AItem, const TTreeDataRec& AData);
  void DeleteSelectedConversation();
  void ClearAllConversations();
  void ReadWindowPlacement();
  void WriteWindowPlacement();
  void TitleBarItemPopupClose(QToolButton* AItem, bool ASkipMenuShowing);
  void TitleBarItems1Click();

  TAIChatClient* FOpenAI;
  QStandardItemModel* FNodes;
  QStackedLayout* FContentLayout;
  std::array<QIcon, 7> FIcons;
  TFormPopupMenu* FPopupAPI = nullptr;
  TFormPopupMenu* FPopupModel = nullptr;
  bool FShown = false;
  bool FTabMode = false;
};

// The one chat window; made on first use.
TAIChatForm* AIChatForm();
// The window when there is one, else null.
TAIChatForm* ExistingAIChatForm();
// The window made by the main window for a tab becomes the one window too.
void SetAIChatForm(TAIChatForm* AForm);
// Shows the chat in a tab of the column: its tab when there is one, else a
// new tab captioned ACaption (a separate window closes first).
void ShowAIChatTab(TEditor& AEditor, const QString& ACaption);
// After the options: the chat moves between its window and the tab as
// AIChatShowInTab says.
void PlaceAIChat(TEditor& AEditor, const QString& ACaption);

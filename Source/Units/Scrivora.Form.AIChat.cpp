/*
 * Runs the AI chat window: a conversation list on the left and, on the right, a stacked layout
 * holding one chat view per conversation, matched by a GUID. Each view reports its messages
 * through a callback bound to its own GUID, and that callback adds or updates nodes in the list.
 * Conversations are written as marker-separated text packed into a one-entry zip archive, and they
 * are read back on the first show. One instance is tracked through a guarded pointer, and helper
 * functions move it between a separate window and an editor tab.
 */
#include "Scrivora.Form.AIChat.h"

#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Popup.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.AIChat.Client.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.AIChat.API.h"
#include "Scrivora.Dialog.Popup.AIChat.Model.h"
#include "Scrivora.Dialog.Popup.AIChat.Options.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "SecretStore.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QToolButton>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>
#include <memory>
#include <zip.h>

namespace FormAIChat
{

// A line that equals one of these markers, and nothing else, opens a block in the archive text;
// every other line belongs to the block that is open.
const QString CMarkerNewChat = QStringLiteral("[@#/%&New chat]");
const QString CMarkerUser = QStringLiteral("[@#/%&User]");
const QString CMarkerBot = QStringLiteral("[@#/%&Bot]");
const QString CEntryName = QStringLiteral("Conversations");
// 256 MiB, which is 268435456 bytes: the most an archive entry may unpack to.
constexpr qint64 CMaxUnpacked = qint64(256) * 1024 * 1024;

// Item data roles start above Qt::UserRole so they cannot clash with Qt's own roles; NodeData and
// SetNodeData read and write them.
enum TNodeRole
{
  nrMessage = Qt::UserRole + 1,
  nrChatGUID,
  nrImageIndex,
  nrIsUser,
  nrMessagePos
};

// The list's icons: plus, bubble, bin, exit, logo, user, cross.
const char* const CIconPaths[] = {
    "<path d='M12 5v14M5 12h14'/>",
    "<path d='M4 5h16v11H9l-5 4z'/>",
    "<path d='M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13'/>",
    "<path d='M14 4h5v16h-5M10 8l-4 4 4 4M6 12h10'/>",
    "<rect x='4' y='6' width='16' height='13' rx='3'/><path d='M12 2v4M9 12v1M15 12v1'/>",
    "<circle cx='12' cy='8' r='4'/><path d='M4 21c0-5 4-8 8-8s8 3 8 8'/>",
    "<path d='M6 6l12 12M18 6L6 18'/>",
};

// Draws CIconPaths[AIndex] as a stroked SVG in AColor at 16, 24 and 32 pixels; AIndex must be
// below the number of entries in CIconPaths, and nothing here checks it.
QIcon ListIcon(size_t AIndex, const QColor& AColor)
{
  const QByteArray LSvg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><g fill='none' stroke='" +
                          AColor.name().toLatin1() + "' stroke-width='2' stroke-linecap='round'>" + CIconPaths[AIndex] +
                          "</g></svg>";
  QSvgRenderer LRenderer{LSvg};
  QIcon LIcon;
  for (const int LSize : {16, 24, 32})
  {
    QPixmap LPixmap(LSize, LSize);
    // A new QPixmap holds undefined pixels, so it is cleared before the SVG is drawn onto it.
    LPixmap.fill(Qt::transparent);
    QPainter LPainter(&LPixmap);
    LPainter.setRenderHint(QPainter::Antialiasing);
    LRenderer.render(&LPainter);
    // The painter has to finish before the pixmap is handed to the icon.
    LPainter.end();
    LIcon.addPixmap(LPixmap);
  }
  return LIcon;
}

// Only an exact whole-line match counts; a marker with a trailing space is ordinary text.
bool IsMarker(const QString& ALine)
{
  return ALine == CMarkerNewChat || ALine == CMarkerUser || ALine == CMarkerBot;
}

// "[" repeated, then a marker.
bool IsEscapedMarker(const QString& ALine)
{
  // Counts the leading '[' characters of the line.
  qsizetype LAt = 0;
  while (LAt < ALine.size() && ALine[LAt] == u'[')
    ++LAt;
  // The last '[' counted belongs to the marker itself, so the search resumes from it. "[["
  // followed by a marker gives LAt 2, and mid(1) is a marker, so the result is true; a bare marker
  // gives LAt 1 and the result is false.
  return LAt > 1 && IsMarker(ALine.mid(LAt - 1));
}

// libzip's error texts, ended with the archive or source they came from.
QString ZipErrorText(zip_error_t* AError)
{
  // The text is copied before zip_error_fini frees the error's storage.
  const QString LText = QString::fromUtf8(zip_error_strerror(AError));
  zip_error_fini(AError);
  return LText;
}

} // namespace FormAIChat
using namespace FormAIChat;

// Adds one '[' to a marker line or to a line that is already escaped, so unescaping always removes
// exactly one. A marker M becomes "[M", and "[M" becomes "[[M". All other lines pass through
// unchanged.
QString EscapeAIChatArchiveLine(const QString& ALine)
{
  return IsMarker(ALine) || IsEscapedMarker(ALine) ? u'[' + ALine : ALine;
}

QString UnescapeAIChatArchiveLine(const QString& ALine)
{
  // Reverses EscapeAIChatArchiveLine: only a line with two or more '[' before a marker loses its
  // first character.
  return IsEscapedMarker(ALine) ? ALine.mid(1) : ALine;
}

// Builds a zip archive in memory that holds the single entry CEntryName, compressed with deflate,
// and returns its bytes; it throws EAIChatArchiveError on any failure.
QByteArray PackAIChatArchive(const QByteArray& AText)
{
  zip_error_t LError;
  zip_error_init(&LError);
  // An empty, growable buffer source receives the archive that zip_close writes.
  zip_source_t* LTarget = zip_source_buffer_create(nullptr, 0, 0, &LError);
  if (!LTarget)
    throw EAIChatArchiveError(ZipErrorText(&LError));
  // The extra reference keeps the target alive after zip_close or zip_discard drops the archive's
  // reference, so its bytes can still be read; LKeep releases that reference on every exit, thrown
  // or not.
  zip_source_keep(LTarget);
  const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> LKeep(LTarget, &zip_source_free);
  zip_t* LArchive = zip_open_from_source(LTarget, ZIP_TRUNCATE, &LError);
  if (!LArchive)
    throw EAIChatArchiveError(ZipErrorText(&LError));
  zip_error_fini(&LError);
  // The entry's source points into AText without freeing it; the data are read during zip_close,
  // which still happens inside this call.
  zip_source_t* LData = zip_source_buffer(LArchive, AText.constData(), zip_uint64_t(AText.size()), 0);
  const zip_int64_t LIndex =
      LData ? zip_file_add(LArchive, CEntryName.toUtf8().constData(), LData, ZIP_FL_ENC_UTF_8) : -1;
  if (LIndex < 0 || zip_set_file_compression(LArchive, zip_uint64_t(LIndex), ZIP_CM_DEFLATE, 0) != 0 ||
      zip_close(LArchive) != 0)
  {
    // A source that zip_file_add refused still belongs to the caller; once it is added, the
    // archive owns it.
    if (LIndex < 0 && LData)
      zip_source_free(LData);
    // The error text is taken before zip_discard frees the archive that holds it.
    const QString LText = QString::fromUtf8(zip_strerror(LArchive));
    zip_discard(LArchive);
    throw EAIChatArchiveError(LText);
  }
  zip_stat_t LStat;
  // After zip_close the target holds the finished archive; its size is read first, then it is
  // opened for reading from the start.
  if (zip_source_stat(LTarget, &LStat) != 0 || zip_source_open(LTarget) != 0)
    throw EAIChatArchiveError(QStringLiteral("The packed archive cannot be read."));
  QByteArray LBytes(qsizetype(LStat.size), Qt::Uninitialized);
  const zip_int64_t LRead = zip_source_read(LTarget, LBytes.data(), LStat.size);
  zip_source_close(LTarget);
  // A short read would return a truncated archive, so it is an error.
  if (LRead != zip_int64_t(LStat.size))
    throw EAIChatArchiveError(QStringLiteral("The packed archive cannot be read."));
  return LBytes;
}

// Returns the raw bytes of the CEntryName entry in AArchive; it throws EAIChatArchiveError if the
// archive cannot be opened, lacks the entry, or unpacks to more than CMaxUnpacked.
QByteArray UnpackAIChatArchive(const QByteArray& AArchive)
{
  zip_error_t LError;
  zip_error_init(&LError);
  // The source reads AArchive in place, so AArchive must stay alive while the archive is open.
  zip_source_t* LSource = zip_source_buffer_create(AArchive.constData(), zip_uint64_t(AArchive.size()), 0, &LError);
  if (!LSource)
    throw EAIChatArchiveError(ZipErrorText(&LError));
  zip_t* LArchive = zip_open_from_source(LSource, ZIP_RDONLY, &LError);
  if (!LArchive)
  {
    // A failed open leaves the source with the caller; after a successful open the archive owns
    // it, and LClose discards both.
    zip_source_free(LSource);
    throw EAIChatArchiveError(ZipErrorText(&LError));
  }
  zip_error_fini(&LError);
  const std::unique_ptr<zip_t, decltype(&zip_discard)> LClose(LArchive, &zip_discard);
  const zip_int64_t LIndex = zip_name_locate(LArchive, CEntryName.toUtf8().constData(), 0);
  if (LIndex < 0)
    throw EAIChatArchiveError(QStringLiteral("The archive holds no entry \"%1\".").arg(CEntryName));
  zip_stat_t LStat;
  // The size must be reported as valid so that the cap can be checked before any bytes are read.
  if (zip_stat_index(LArchive, zip_uint64_t(LIndex), 0, &LStat) != 0 || !(LStat.valid & ZIP_STAT_SIZE))
    throw EAIChatArchiveError(QString::fromUtf8(zip_strerror(LArchive)));
  // An entry whose stated size is already over the cap is refused without being read.
  if (LStat.size > zip_uint64_t(CMaxUnpacked))
    throw EAIChatArchiveError(QStringLiteral("The archive unpacks to more than 256 MiB."));
  zip_file_t* LFile = zip_fopen_index(LArchive, zip_uint64_t(LIndex), 0);
  if (!LFile)
    throw EAIChatArchiveError(QString::fromUtf8(zip_strerror(LArchive)));
  // The stated size is not trusted: reading stops at the cap.
  QByteArray LText;
  char LChunk[65536];
  zip_int64_t LRead;
  // Reads in 64 KiB chunks and stops after the chunk that passes the cap, so LText can be at most
  // one chunk over CMaxUnpacked; the break leaves LRead positive, so it does not count as a read
  // error.
  while ((LRead = zip_fread(LFile, LChunk, sizeof LChunk)) > 0)
  {
    LText.append(LChunk, qsizetype(LRead));
    if (LText.size() > CMaxUnpacked)
      break;
  }
  // The file's error text must be taken before zip_fclose frees it.
  const QString LFileError = LRead < 0 ? QString::fromUtf8(zip_file_strerror(LFile)) : QString();
  zip_fclose(LFile);
  if (!LFileError.isEmpty())
    throw EAIChatArchiveError(LFileError);
  // This catches the break above: data that grew past the cap while the stated size was smaller.
  if (LText.size() > CMaxUnpacked)
    throw EAIChatArchiveError(QStringLiteral("The archive unpacks to more than 256 MiB."));
  return LText;
}

namespace
{
// QPointer clears itself when the form is destroyed, whoever destroys it, so AIChatForm then
// builds a fresh one.
QPointer<TAIChatForm> GAIChatForm;
}

// Returns the registered form, or creates and registers a parentless one that becomes a top-level
// window.
TAIChatForm* AIChatForm()
{
  if (!GAIChatForm)
    GAIChatForm = new TAIChatForm();
  return GAIChatForm;
}

// Unlike AIChatForm, this never creates a form; it returns null when none exists.
TAIChatForm* ExistingAIChatForm()
{
  return GAIChatForm;
}

void SetAIChatForm(TAIChatForm* AForm)
{
  GAIChatForm = AForm;
}

// When the form already lives in a tab, the nearest TsTabSheet ancestor is activated. In any other
// case the existing form (delete of null does nothing) is destroyed, and a new form is built
// inside a new tab sheet and registered.
void ShowAIChatTab(TEditor& AEditor, const QString& ACaption)
{
  if (TAIChatForm* LForm = ExistingAIChatForm(); LForm && LForm->TabMode())
    for (QWidget* LParent = LForm->parentWidget(); LParent; LParent = LParent->parentWidget())
      if (auto* LTab = qobject_cast<TsTabSheet*>(LParent))
      {
        AEditor.SetActivePage(LTab);
        return;
      }
  // A separate window goes first; it keeps its archive as it goes.
  delete ExistingAIChatForm();
  TsTabSheet* LTab = AEditor.CreateWindowTabSheet(ACaption);
  auto* LForm = new TAIChatForm(LTab->PanelContent());
  LForm->SetTabMode(true);
  LTab->PanelContent()->layout()->addWidget(LForm);
  SetAIChatForm(LForm);
  LForm->show();
}

void PlaceAIChat(TEditor& AEditor, const QString& ACaption)
{
  TAIChatForm* LForm = ExistingAIChatForm();
  // Nothing is done when there is no form or when its place already matches the AIChatShowInTab
  // option.
  if (!LForm || LForm->TabMode() == OptionsContainer().AIChatShowInTab())
    return;
  // The form is a window but the option asks for a tab.
  if (!LForm->TabMode())
  {
    ShowAIChatTab(AEditor, ACaption);
    return;
  }
  // The form is in a tab but the option asks for a window: the tab sheet that contains it is
  // freed.
  for (QWidget* LParent = LForm->parentWidget(); LParent; LParent = LParent->parentWidget())
    if (auto* LTab = qobject_cast<TsTabSheet*>(LParent))
    {
      // The tab and its chat go (the archive is written), then the window.
      AEditor.FreeWindowTabSheet(LTab);
      break;
    }
  // AIChatForm builds a new window only if the guarded pointer was cleared by the tab's form going
  // away.
  TAIChatForm* LWindow = AIChatForm();
  LWindow->show();
}

// A form with an owner is a child widget; a form without one is a top-level window.
TAIChatForm::TAIChatForm(QWidget* AOwner) : TMyForm(AOwner, AOwner ? Qt::Widget : Qt::Window)
{
  setObjectName(QStringLiteral("AIChatForm"));
  // A dialog is always a window of its own; inside a tab it is a plain part.
  if (AOwner)
    setWindowFlags(Qt::Widget);
  setWindowTitle(QStringLiteral("AI Chat"));
  // Closing destroys the form, so the destructor saves the placement and the conversations.
  setAttribute(Qt::WA_DeleteOnClose);
  // The chat never keeps the program running on its own.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Ending the program ends the chat too, which keeps its archive then.
  if (!AOwner)
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
  setMinimumSize(640, 480);
  resize(1037, 647);
  const TOptionsContainer& LOptions = OptionsContainer();
  // AlphaBlendValue is on a 0 to 255 scale; for example, 204 gives an opacity of 0.8, and 255
  // leaves the window opaque.
  if (LOptions.AlphaBlendValue() != 255)
    setWindowOpacity(LOptions.AlphaBlendValue() / 255.0);

  const QColor LIconColor = palette().color(QPalette::WindowText);
  // The icons take the palette's text colour, and their indices follow CIconPaths; this needs
  // FIcons to have no more slots than CIconPaths has entries.
  for (size_t LIndex = 0; LIndex < FIcons.size(); ++LIndex)
    FIcons[LIndex] = ListIcon(LIndex, LIconColor);

  // AImage -1 means no icon. WidgetWithChildrenShortcut makes Ctrl+C and Ctrl+A apply only while
  // the focus is inside this form.
  const auto LAction = [this](const char* AName, const QString& ACaption, int AImage, const QKeySequence& AKey)
  {
    auto* LResult = new QAction(ACaption, this);
    LResult->setObjectName(QString::fromLatin1(AName));
    if (AImage >= 0)
      LResult->setIcon(FIcons[size_t(AImage)]);
    if (!AKey.isEmpty())
    {
      LResult->setShortcut(AKey);
      LResult->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(LResult);
    return LResult;
  };
  // Image indices used: 0 is plus, 6 is cross, 2 is bin, 3 is exit.
  ActionNewChat = LAction("ActionNewChat", QStringLiteral("New chat"), 0, {});
  ActionDeleteSelectedConversation =
      LAction("ActionDeleteSelectedConversation", QStringLiteral("Delete selected conversion"), 6, {});
  ActionClearAllConversations =
      LAction("ActionClearAllConversations", QStringLiteral("Clear all conversations"), 2, {});
  ActionClose = LAction("ActionClose", QStringLiteral("Close"), 3, {});
  ActionCopy = LAction("ActionCopy", QString(), -1, QKeySequence(Qt::CTRL | Qt::Key_C));
  ActionSelectAll = LAction("ActionSelectAll", QString(), -1, QKeySequence(Qt::CTRL | Qt::Key_A));
  // A new chat goes to the top of the list and is selected, and then its view is brought forward.
  connect(ActionNewChat, &QAction::triggered, this,
          [this]
          {
            NewConversation(true);
            ShowSelectedConversation();
          });
  connect(ActionDeleteSelectedConversation, &QAction::triggered, this, [this] { DeleteSelectedConversation(); });
  connect(ActionClearAllConversations, &QAction::triggered, this, [this] { ClearAllConversations(); });
  connect(ActionClose, &QAction::triggered, this, [this] { close(); });
  connect(ActionCopy, &QAction::triggered, this,
          [this]
          {
            // With no selection, or no view for it, Copy and Select All do nothing.
            if (TAIChatChatFrame* LView = GetSelectedChatView())
              LView->CopyToClipboard(this);
          });
  connect(ActionSelectAll, &QAction::triggered, this,
          [this]
          {
            if (TAIChatChatFrame* LView = GetSelectedChatView())
              LView->SelectAll();
          });

  // The title row: options, caption, provider and model.
  TitleBar = new QWidget(this);
  TitleBar->setObjectName(QStringLiteral("TitleBar"));
  auto* LTitleLayout = new QHBoxLayout(TitleBar);
  LTitleLayout->setContentsMargins(3, 2, 3, 2);
  LTitleLayout->setSpacing(2);
  TitleBarItemMenu = new QToolButton(TitleBar);
  TitleBarItemMenu->setObjectName(QStringLiteral("TitleBarItemMenu"));
  TitleBarItemMenu->setText(QStringLiteral("\u2699"));
  TitleBarItemMenu->setAutoRaise(true);
  TitleBarItemCaption = new QLabel(QStringLiteral("AIChat  -"), TitleBar);
  TitleBarItemCaption->setObjectName(QStringLiteral("TitleBarItemCaption"));
  TitleBarItemAPI = new QToolButton(TitleBar);
  TitleBarItemAPI->setObjectName(QStringLiteral("TitleBarItemAPI"));
  TitleBarItemModel = new QToolButton(TitleBar);
  TitleBarItemModel->setObjectName(QStringLiteral("TitleBarItemModel"));
  for (QToolButton* LItem : {TitleBarItemAPI, TitleBarItemModel})
  {
    LItem->setAutoRaise(true);
    LItem->setArrowType(Qt::NoArrow);
    LItem->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  LTitleLayout->addWidget(TitleBarItemMenu);
  LTitleLayout->addWidget(TitleBarItemCaption);
  LTitleLayout->addWidget(TitleBarItemAPI);
  LTitleLayout->addWidget(TitleBarItemModel);
  LTitleLayout->addStretch();
  connect(TitleBarItemMenu, &QToolButton::clicked, this, [this] { TitleBarItems1Click(); });
  // 0 opens the API picker and 1 opens the model picker; see DropPicker.
  connect(TitleBarItemAPI, &QToolButton::clicked, this, [this] { DropPicker(0); });
  connect(TitleBarItemModel, &QToolButton::clicked, this, [this] { DropPicker(1); });

  PanelLeftMenu = new QWidget(this);
  PanelLeftMenu->setObjectName(QStringLiteral("PanelLeftMenu"));
  auto* LLeftLayout = new QVBoxLayout(PanelLeftMenu);
  LLeftLayout->setContentsMargins(0, 0, 0, 0);
  LLeftLayout->setSpacing(6);
  BitBtnNewChat = new QPushButton(PanelLeftMenu);
  BitBtnNewChat->setObjectName(QStringLiteral("BitBtnNewChat"));
  BitBtnNewChat->setFocusPolicy(Qt::NoFocus);
  BitBtnClose = new QPushButton(PanelLeftMenu);
  BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
  BitBtnClose->setFocusPolicy(Qt::NoFocus);
  VirtualDrawTreeChats = new QTreeView(PanelLeftMenu);
  VirtualDrawTreeChats->setObjectName(QStringLiteral("VirtualDrawTreeChats"));
  VirtualDrawTreeChats->setHeaderHidden(true);
  VirtualDrawTreeChats->setUniformRowHeights(true);
  VirtualDrawTreeChats->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTreeChats->setSelectionMode(QAbstractItemView::SingleSelection);
  VirtualDrawTreeChats->setTextElideMode(Qt::ElideRight);
  VirtualDrawTreeChats->setContextMenuPolicy(Qt::CustomContextMenu);
  // eventFilter watches the list's key releases.
  VirtualDrawTreeChats->installEventFilter(this);
  // Top-level rows are conversations and their children are messages; every node carries its
  // conversation's GUID.
  FNodes = new QStandardItemModel(this);
  VirtualDrawTreeChats->setModel(FNodes);
  SetSkinnedTreeColors(VirtualDrawTreeChats);
  {
    // The light selection keeps dark text also under a dark desktop palette.
    QPalette LTreePalette = VirtualDrawTreeChats->palette();
    if (!IsDarkColor(QColorToColor(LTreePalette.color(QPalette::Highlight))))
      LTreePalette.setColor(QPalette::HighlightedText, Qt::black);
    VirtualDrawTreeChats->setPalette(LTreePalette);
  }
  connect(VirtualDrawTreeChats, &QTreeView::clicked, this, [this] { ShowSelectedConversation(); });
  // Mirrors an action onto a button: a click triggers the action, and later changes to the
  // action's text, visibility and enabled state are copied onto the button. The icon is copied
  // only once.
  const auto LSyncButton = [](QPushButton* AButton, QAction* AAction)
  {
    AButton->setText(AAction->text());
    AButton->setIcon(AAction->icon());
    AButton->setVisible(AAction->isVisible());
    connect(AButton, &QPushButton::clicked, AAction, &QAction::trigger);
    connect(AAction, &QAction::changed, AButton,
            [AButton, AAction]
            {
              AButton->setText(AAction->text());
              AButton->setVisible(AAction->isVisible());
              AButton->setEnabled(AAction->isEnabled());
            });
  };
  LSyncButton(BitBtnNewChat, ActionNewChat);
  LSyncButton(BitBtnClose, ActionClose);
  LLeftLayout->addWidget(BitBtnNewChat);
  LLeftLayout->addWidget(VirtualDrawTreeChats, 1);
  LLeftLayout->addWidget(BitBtnClose);

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  PopupMenu->addAction(ActionNewChat);
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionDeleteSelectedConversation);
  PopupMenu->addAction(ActionClearAllConversations);
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionClose);
  connect(VirtualDrawTreeChats, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APoint) { PopupMenu->popup(VirtualDrawTreeChats->viewport()->mapToGlobal(APoint)); });

  PanelContent = new QWidget(this);
  PanelContent->setObjectName(QStringLiteral("PanelContent"));
  // A stacked layout shows only one chat view at a time.
  FContentLayout = new QStackedLayout(PanelContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(LOptions.SplitterSize());
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(PanelLeftMenu);
  Splitter->addWidget(PanelContent);
  Splitter->setStretchFactor(1, 1);
  // 260 + 777 = 1037, the width given to resize above.
  Splitter->setSizes({260, 777});

  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(6, 0, 0, 6);
  LLayout->setSpacing(0);
  LLayout->addWidget(TitleBar);
  LLayout->addWidget(Splitter, 1);

  // CreateChatPickers creates FOpenAI, which InitChatClient needs. The buttons take the action
  // texts after TranslateForm. The list starts empty, and showEvent adds the first chat.
  CreateChatPickers();
  InitChatClient();
  UpdateTitleBarCaptions();
  TranslateForm(this, true);
  BitBtnNewChat->setText(ActionNewChat->text());
  BitBtnClose->setText(ActionClose->text());
  ClearConversations();
}

// Placement and conversations are saved while the nodes still exist, and the views are freed after
// that.
TAIChatForm::~TAIChatForm()
{
  WriteWindowPlacement();
  if (OptionsContainer().AIChatSaveConversations())
    SaveConversations();
  // The views go before the list they report to.
  for (TAIChatChatFrame* LView : ChatViews())
    delete LView;
  // The global is cleared only if it still points here, since another form may already be
  // registered.
  if (GAIChatForm == this)
    GAIChatForm = nullptr;
}

// The pickers read the current caption to mark the selected entry, store a selection through the
// options, and release the pressed title item when they close.
void TAIChatForm::CreateChatPickers()
{
  FOpenAI = new TAIChatClient(this);
  PopupAIChatAPIDialog = new TPopupAIChatAPIDialog(this);
  PopupAIChatAPIDialog->OnGetSelectedAIChatAPI = [this](QObject*, QString& AValue)
  { AValue = TitleBarItemAPI->text(); };
  PopupAIChatAPIDialog->OnSelectAIChatAPI = [this](QObject*, const QString& AName) { SelectAIChatAPI(AName); };
  PopupAIChatAPIDialog->OnPopupClose = [this](QObject*, bool ASkip) { TitleBarItemPopupClose(TitleBarItemAPI, ASkip); };
  FPopupAPI = CreateFormPopupMenu(this, PopupAIChatAPIDialog, this);
  PopupAIChatModelDialog = new TPopupAIChatModelDialog(this);
  PopupAIChatModelDialog->OnGetSelectedAIChatModel = [this](QObject*, QString& AValue)
  { AValue = TitleBarItemModel->text(); };
  PopupAIChatModelDialog->OnSelectAIChatModel = [this](QObject*, const QString& AName) { SelectAIChatModel(AName); };
  PopupAIChatModelDialog->OnPopupClose = [this](QObject*, bool ASkip)
  { TitleBarItemPopupClose(TitleBarItemModel, ASkip); };
  FPopupModel = CreateFormPopupMenu(this, PopupAIChatModelDialog, this);
  // The click that closes a picker over its item must not open it again.
  PopupAIChatAPIDialog->setAttribute(Qt::WA_NoMouseReplay);
  PopupAIChatModelDialog->setAttribute(Qt::WA_NoMouseReplay);
}

// Timeouts are taken from the options each time this runs.
void TAIChatForm::InitChatClient()
{
  // The key and the address go with each request (the views take them).
  const TOptionsContainer& LOptions = OptionsContainer();
  FOpenAI->SetTimeouts(LOptions.AIChatConnectionTimeout(), LOptions.AIChatResponseTimeout(),
                       LOptions.AIChatSendTimeout());
}

void TAIChatForm::UpdateTitleBarCaptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  TitleBarItemAPI->setText(LOptions.AIChatAPI());
  TitleBarItemModel->setText(LOptions.AIChatModel());
}

// The chosen name is stored in the options and shown in the title bar at once.
void TAIChatForm::SelectAIChatAPI(const QString& AAIChatAPIName)
{
  OptionsContainer().SetAIChatAPI(AAIChatAPIName);
  UpdateTitleBarCaptions();
}

void TAIChatForm::SelectAIChatModel(const QString& AAIChatModelName)
{
  OptionsContainer().SetAIChatModel(AAIChatModelName);
  UpdateTitleBarCaptions();
}

// The item stays pressed while its picker is open; the picker appears below the item's bottom-left
// corner.
void TAIChatForm::DropPicker(int AItem)
{
  QToolButton* LItem = AItem == 0 ? TitleBarItemAPI : TitleBarItemModel;
  TFormPopupMenu* LPopup = AItem == 0 ? FPopupAPI : FPopupModel;
  LItem->setDown(true);
  const QPoint LPoint = LItem->mapToGlobal(QPoint(0, LItem->height()));
  LPopup->Popup(LPoint.x(), LPoint.y());
}

void TAIChatForm::TitleBarItemPopupClose(QToolButton* AItem, bool)
{
  // A closing click is not replayed onto the item, so no flag has to keep
  // it from opening the picker again.
  AItem->setDown(false);
  AItem->update();
}

void TAIChatForm::TitleBarItems1Click()
{
  TPopupAIChatOptionsDialog::ClassShowModal(this);
}

// In a tab the Close action and its button are hidden, and the bottom margin drops from 6 to 0.
void TAIChatForm::SetTabMode(bool AValue)
{
  FTabMode = AValue;
  ActionClose->setVisible(!AValue);
  layout()->setContentsMargins(6, 0, 0, AValue ? 0 : 6);
}

// Roles that were never set read as an empty string, 0 or false.
TTreeDataRec TAIChatForm::NodeData(const QStandardItem& AItem)
{
  TTreeDataRec LData;
  LData.Message = AItem.data(nrMessage).toString();
  LData.ChatGUID = AItem.data(nrChatGUID).toString();
  LData.DisplayMessage = AItem.text();
  LData.ImageIndex = AItem.data(nrImageIndex).toInt();
  LData.IsUser = AItem.data(nrIsUser).toBool();
  LData.MessagePos = AItem.data(nrMessagePos).toInt();
  return LData;
}

// An icon is set only for an index inside FIcons; the tooltip shows the first 500 characters of
// the message.
void TAIChatForm::SetNodeData(QStandardItem& AItem, const TTreeDataRec& AData)
{
  AItem.setText(AData.DisplayMessage);
  AItem.setData(AData.Message, nrMessage);
  AItem.setData(AData.ChatGUID, nrChatGUID);
  AItem.setData(AData.ImageIndex, nrImageIndex);
  AItem.setData(AData.IsUser, nrIsUser);
  AItem.setData(AData.MessagePos, nrMessagePos);
  if (AData.ImageIndex >= 0 && size_t(AData.ImageIndex) < FIcons.size())
    AItem.setIcon(FIcons[size_t(AData.ImageIndex)]);
  AItem.setToolTip(AData.Message.left(500));
}

// Creates a view with a new braced GUID, places it in the stacked layout, and adds its list node
// under the New chat button's caption. LoadConversations uses the returned GUID to find the view.
QString TAIChatForm::NewConversation(bool AFirst)
{
  const QString LGUID = QUuid::createUuid().toString(QUuid::WithBraces);
  auto* LView = new TAIChatChatFrame(PanelContent);
  LView->SetOpenAI(FOpenAI);
  LView->SetChatGUID(LGUID);
  // Bound per view: an answer is filed under its own conversation, whatever
  // is selected meanwhile.
  LView->SetAddMessage([this, LGUID](const QString& AMessage, const TMessageKind AKind, const int32_t APosition)
                       { AddMessageNode(LGUID, AMessage, AKind, APosition); });
  FContentLayout->addWidget(LView);
  AddConversationNode(BitBtnNewChat->text(), LGUID, AFirst);
  return LGUID;
}

// Icon 1 is the bubble. The conversation's message stays empty until a message at position 0
// arrives, and AFirst puts the row at the top instead of the end.
void TAIChatForm::AddConversationNode(const QString& ACaption, const QString& AChatGUID, bool AFirst)
{
  auto* LItem = new QStandardItem;
  LItem->setEditable(false);
  TTreeDataRec LData;
  LData.ChatGUID = AChatGUID;
  LData.DisplayMessage = ACaption;
  LData.ImageIndex = 1;
  SetNodeData(*LItem, LData);
  if (AFirst)
    FNodes->insertRow(0, LItem);
  else
    FNodes->appendRow(LItem);
  SelectNode(LItem);
  VirtualDrawTreeChats->expand(LItem->index());
}

// Searches only top-level rows, in a linear scan, and returns the first row with that GUID.
QStandardItem* TAIChatForm::ConversationNode(const QString& AChatGUID) const
{
  for (int LRow = 0; LRow < FNodes->rowCount(); ++LRow)
    if (QStandardItem* LItem = FNodes->item(LRow); LItem && LItem->data(nrChatGUID).toString() == AChatGUID)
      return LItem;
  return nullptr;
}

// A message at position 0 becomes the conversation node itself, so its text titles the chat. Any
// other position appends a child, with icon 5 for a user message and 4 otherwise. The GUID is
// copied from the conversation node, so children carry it too. A conversation that is already gone
// drops the message.
void TAIChatForm::AddMessageNode(const QString& AChatGUID, const QString& AMessage, TMessageKind AKind,
                                 int32_t AMessagePos)
{
  QStandardItem* LConversation = ConversationNode(AChatGUID);
  if (!LConversation)
    return;
  QStandardItem* LNode = LConversation;
  TTreeDataRec LData = NodeData(*LConversation);
  if (AMessagePos != 0)
  {
    LNode = new QStandardItem;
    LNode->setEditable(false);
    LConversation->appendRow(LNode);
    LData.ImageIndex = AKind == TMessageKind::mkUser ? 5 : 4;
  }
  else
    LData.ImageIndex = 5;
  LData.Message = AMessage;
  // For example, an 80-character message shows its first 50 characters followed by "...".
  LData.DisplayMessage = AMessage.size() <= 50 ? AMessage : AMessage.left(50) + QStringLiteral("...");
  LData.MessagePos = AMessagePos;
  LData.IsUser = AKind == TMessageKind::mkUser;
  SetNodeData(*LNode, LData);
  VirtualDrawTreeChats->expand(LConversation->index());
}

// The selected node can be a message child as well as a conversation.
QStandardItem* TAIChatForm::SelectedNode() const
{
  const QModelIndex LIndex = VirtualDrawTreeChats->currentIndex();
  return LIndex.isValid() ? FNodes->itemFromIndex(LIndex) : nullptr;
}

void TAIChatForm::SelectNode(QStandardItem* ANode)
{
  if (ANode)
    VirtualDrawTreeChats->setCurrentIndex(ANode->index());
}

// Only the layout's TAIChatChatFrame widgets are returned, in layout order.
QList<TAIChatChatFrame*> TAIChatForm::ChatViews() const
{
  QList<TAIChatChatFrame*> LViews;
  for (int LIndex = 0; LIndex < FContentLayout->count(); ++LIndex)
    if (auto* LView = qobject_cast<TAIChatChatFrame*>(FContentLayout->widget(LIndex)))
      LViews.append(LView);
  return LViews;
}

TAIChatChatFrame* TAIChatForm::ChatViewOf(const QString& AChatGUID) const
{
  for (TAIChatChatFrame* LView : ChatViews())
    if (LView->ChatGUID() == AChatGUID)
      return LView;
  return nullptr;
}

// Because message nodes also carry the GUID, selecting a message finds its conversation's view.
TAIChatChatFrame* TAIChatForm::GetSelectedChatView() const
{
  const QStandardItem* LNode = SelectedNode();
  return LNode ? ChatViewOf(LNode->data(nrChatGUID).toString()) : nullptr;
}

// Updates are paused while the view is switched. Find looks for the anchor of the node's message
// position, which is 0 for a conversation node. The query box takes focus only when it is enabled
// and the form is visible.
void TAIChatForm::ShowSelectedConversation()
{
  const QStandardItem* LNode = SelectedNode();
  if (!LNode)
    return;
  TAIChatChatFrame* LView = ChatViewOf(LNode->data(nrChatGUID).toString());
  if (!LView)
    return;
  PanelContent->setUpdatesEnabled(false);
  FContentLayout->setCurrentWidget(LView);
  LView->UpdateHtmlViewer(false);
  LView->Find(QStringLiteral("AIChatDocPos=%1#!;").arg(LNode->data(nrMessagePos).toInt()));
  if (LView->MemoQuery->isEnabled() && isVisible())
    LView->MemoQuery->setFocus();
  PanelContent->setUpdatesEnabled(true);
}

// The top-level conversation of the selection is removed together with its view. The row at the
// same index, or else the last row, is selected next, and an empty list gets a new chat.
void TAIChatForm::DeleteSelectedConversation()
{
  QStandardItem* LNode = SelectedNode();
  if (!LNode)
    return;
  while (LNode->parent())
    LNode = LNode->parent();
  const int LRow = LNode->row();
  PanelContent->setUpdatesEnabled(false);
  // Freeing the view ends its request: its answer reaches nothing.
  delete ChatViewOf(LNode->data(nrChatGUID).toString());
  PanelContent->setUpdatesEnabled(true);
  FNodes->removeRow(LRow);
  if (FNodes->rowCount() > 0)
  {
    // For example, with 3 rows, deleting row 2 leaves 2 rows, and min(2, 1) selects row 1.
    SelectNode(FNodes->item(std::min(LRow, FNodes->rowCount() - 1)));
    ShowSelectedConversation();
  }
  else
    ActionNewChat->trigger();
}

// The list is emptied first and then every view is freed, last to first; no new chat is added
// here.
void TAIChatForm::ClearConversations()
{
  FNodes->clear();
  PanelContent->setUpdatesEnabled(false);
  const QList<TAIChatChatFrame*> LViews = ChatViews();
  for (qsizetype LIndex = LViews.size() - 1; LIndex >= 0; --LIndex)
    delete LViews[LIndex];
  PanelContent->setUpdatesEnabled(true);
}

void TAIChatForm::ClearAllConversations()
{
  // Nothing is cleared unless the user confirms.
  if (!ConfirmYesNo(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("ClearAllConversations"))))
    return;
  ClearConversations();
  ActionNewChat->trigger();
}

// Only the first show restores the placement and loads the archive; a new chat is added only if
// loading gave none.
void TAIChatForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  if (FShown)
    return;
  FShown = true;
  ReadWindowPlacement();
  if (FNodes->rowCount() == 0)
    ActionNewChat->trigger();
}

// Esc is accepted, so it does not reach TMyForm::keyPressEvent.
void TAIChatForm::keyPressEvent(QKeyEvent* AEvent)
{
  // Esc is the pickers' and the dialogs'; it neither hides the window nor
  // empties a tab.
  if (AEvent->key() == Qt::Key_Escape)
  {
    AEvent->accept();
    return;
  }
  TMyForm::keyPressEvent(AEvent);
}

// The key release follows the arrow key's move of the current index; the event still goes on to
// the base filter.
bool TAIChatForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // A key that moved in the list shows the conversation it lands on.
  if (AWatched == VirtualDrawTreeChats && AEvent->type() == QEvent::KeyRelease)
    ShowSelectedConversation();
  return TMyForm::eventFilter(AWatched, AEvent);
}

// In window mode, stored values are read, with the current size, 0,0 and the current tree width as
// defaults. The content pane gets the rest, at least 1: a width of 1037 with a tree of 300 gives
// {300, 737}. Conversations load in either mode.
void TAIChatForm::ReadWindowPlacement()
{
  if (!FTabMode)
  {
    if (AppParams.UseIni)
    {
      TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
      resize(LIni.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Width"), width()),
             LIni.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Height"), height()));
      SetFormPosition(this, LIni.ReadInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Left"), 0),
                      LIni.ReadInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Top"), 0), true);
      const int LTreeWidth =
          LIni.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("TreeWidth"), PanelLeftMenu->width());
      Splitter->setSizes({LTreeWidth, std::max(1, width() - LTreeWidth)});
    }
    else
      SetFormPosition(this, 0, 0, true);
  }
  if (OptionsContainer().AIChatSaveConversations())
    LoadConversations();
}

// Nothing is written before the first show, in a tab, without an INI file, or while minimized or
// maximized, so a restore sets the normal geometry.
void TAIChatForm::WriteWindowPlacement()
{
  if (!FShown || FTabMode || !AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Left"), x());
  LIni.WriteInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Top"), y());
  LIni.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("Height"), height());
  LIni.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("TreeWidth"), PanelLeftMenu->width());
  LIni.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("Width"), width());
  LIni.UpdateFile();
}

// Reads the archive into text and rebuilds conversations and messages from its marker blocks; an
// archive that cannot be read is reported and moved aside.
void TAIChatForm::LoadConversations()
{
  const QString LFileName = GetAppFilename(TAppFileType::aftAIChat);
  QFile LFile(LFileName);
  // A missing archive is not an error; the list stays as it is.
  if (!QFileInfo(LFileName).isFile())
    return;
  QString LText;
  try
  {
    if (!LFile.open(QIODevice::ReadOnly))
      throw EAIChatArchiveError(LFile.errorString());
    const QByteArray LUtf8 = UnpackAIChatArchive(LFile.readAll());
    LFile.close();
    // The stateless decoder reports invalid UTF-8 through hasError instead of passing it silently.
    QStringDecoder LDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    LText = LDecoder.decode(LUtf8);
    if (LDecoder.hasError())
      throw EAIChatArchiveError(QStringLiteral("The conversations are not UTF-8 text."));
  }
  catch (const EAIChatArchiveError& E)
  {
    LFile.close();
    // Kept aside, so that the next save cannot replace what may still be
    // rescued.
    const QString LBackup = LFileName + QStringLiteral(".bak");
    // The old backup is removed first, since QFile::rename does not overwrite an existing file.
    QFile::remove(LBackup);
    const bool LMoved = QFile::rename(LFileName, LBackup);
    ShowErrorMessage(
        QStringLiteral("The chat archive %1 cannot be read: %2%3")
            .arg(LFileName, E.Message(), LMoved ? QStringLiteral("\nIt was kept as %1.").arg(LBackup) : QString()));
    return;
  }
  // A leading byte order mark would otherwise make the first marker line fail to match.
  if (LText.startsWith(QChar(0xFEFF)))
    LText.remove(0, 1);
  // "\r\n" is replaced before a lone "\r", so that each Windows break becomes one "\n" and not
  // two.
  LText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  LText.replace(u'\r', u'\n');
  QStringList LLines = LText.split(u'\n');
  // The text ends with a line break: no line follows it.
  if (!LLines.isEmpty() && LLines.last().isEmpty())
    LLines.removeLast();
  enum class TBlock
  {
    bNone,
    bNewChat,
    bUser,
    bBot
  };
  TBlock LState = TBlock::bNone;
  QString LBuffer;
  TAIChatChatFrame* LCurrent = nullptr;
  // A New chat block creates a conversation at the end of the list, and its text becomes that
  // conversation's first message. A message that starts with "Error:" or "Unsupported value:" is
  // sent as an error. Blank blocks send nothing, but the conversation is still created.
  const auto LFlush = [&]
  {
    if (LState == TBlock::bNone)
      return;
    if (LState == TBlock::bNewChat)
      LCurrent = ChatViewOf(NewConversation(false));
    TMessageKind LKind = LState == TBlock::bBot ? TMessageKind::mkAssistant : TMessageKind::mkUser;
    if (LBuffer.startsWith(QLatin1String("Error:")) || LBuffer.startsWith(QLatin1String("Unsupported value:")))
      LKind = TMessageKind::mkError;
    if (LCurrent && !LBuffer.trimmed().isEmpty())
      LCurrent->NewMessage(LBuffer.endsWith(QLatin1String("\r\n")) ? LBuffer.chopped(2) : LBuffer, LKind, false);
    LState = TBlock::bNone;
    LBuffer.clear();
  };
  // Each marker line closes the block before it and opens a new one.
  for (const QString& LLine : LLines)
  {
    if (LLine == CMarkerNewChat)
    {
      LFlush();
      LState = TBlock::bNewChat;
    }
    else if (LLine == CMarkerUser)
    {
      LFlush();
      LState = TBlock::bUser;
    }
    else if (LLine == CMarkerBot)
    {
      LFlush();
      LState = TBlock::bBot;
    }
    else
      LBuffer += UnescapeAIChatArchiveLine(LLine) + QStringLiteral("\r\n");
  }
  // The last block has no marker after it, so it is flushed here.
  LFlush();
  // The first conversation is shown after loading.
  if (FNodes->rowCount() > 0)
  {
    SelectNode(FNodes->item(0));
    ShowSelectedConversation();
  }
}

// For each conversation, writes the New chat marker with its first message, then one User or Bot
// marker per child message. Every line is escaped and ended with "\r\n"; the text is packed and
// replaces the archive.
void TAIChatForm::SaveConversations()
{
  QString LText;
  // For example, a message with the lines "hi" and M, where M is a marker, is written as "hi" and
  // "[M".
  const auto LBlock = [&LText](const QString& AMarker, const QString& AMessage)
  {
    LText += AMarker + QStringLiteral("\r\n");
    QString LMessage = AMessage;
    LMessage.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    LMessage.replace(u'\r', u'\n');
    QStringList LLines = LMessage.split(u'\n');
    for (QString& LLine : LLines)
      LLine = EscapeAIChatArchiveLine(LLine);
    // The block's final "\r\n" is the one LoadConversations removes.
    LText += LLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  };
  for (int LRow = 0; LRow < FNodes->rowCount(); ++LRow)
  {
    const QStandardItem* LConversation = FNodes->item(LRow);
    LBlock(CMarkerNewChat, LConversation->data(nrMessage).toString());
    for (int LChild = 0; LChild < LConversation->rowCount(); ++LChild)
    {
      const QStandardItem* LNode = LConversation->child(LChild);
      LBlock(LNode->data(nrIsUser).toBool() ? CMarkerUser : CMarkerBot, LNode->data(nrMessage).toString());
    }
  }
  const QString LFileName = GetAppFilename(TAppFileType::aftAIChat);
  try
  {
    // Throws EAIChatArchiveError if packing fails, before the file is touched.
    const QByteArray LArchive = PackAIChatArchive(LText.toUtf8());
    // Written aside and renamed: a failed save keeps the archive there was.
    QSaveFile LFile(LFileName);
    if (!LFile.open(QIODevice::WriteOnly))
      throw EAIChatArchiveError(LFile.errorString());
    // The archive is readable and writable only by its owner.
    LFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed commit throws; a save file that is never committed is discarded.
    if (LFile.write(LArchive) != LArchive.size() || !LFile.commit())
      throw EAIChatArchiveError(LFile.errorString());
  }
  catch (const EAIChatArchiveError& E)
  {
    // The error is only shown; the archive that was already there stays in place.
    ShowErrorMessage(QStringLiteral("The chat archive %1 cannot be saved: %2").arg(LFileName, E.Message()));
  }
}

/*
 * Runs the modal options dialog: a tree of option pages with a search box on the left, the
 * selected page in a scroll box on the right, and Open, Save as, OK and Cancel below. A page is
 * built the first time it is selected and kept in FFrames. Every built page is finished when the
 * run ends, and Cancel first restores the option texts, the SQL formatter texts and the skin.
 * Typing restarts a timer whose timeout builds the search drop-down once and filters it; a clicked
 * hit selects its page and control. While the dialog runs, the form filters application-wide
 * events to clear the search on a click, to follow the tree's arrow keys and to pass wheel turns
 * over unfocused boxes to the page scroll.
 */
#include "Scrivora.Form.Options.h"

#include "ErrorBoundary.h"
#include "FileDialog.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "MyControl.FontList.h"
#include "MyControl.Panel.h"
#include "MyControl.ScrollBox.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Form.Options.Search.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Translate.h"
#include "Skin.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace OptionsFormUnit
{

// At most one form at a time; the QPointer turns null when Execute deletes the form, so
// OptionsForm makes a new one for the next run.
QPointer<TOptionsForm> GOptionsForm;
// Run count, caption and outcome, kept across forms.
TOptionsDialogRecord GRecord;

// Tree items keep their page index under this role.
constexpr int CPageIndexRole = Qt::UserRole + 1;
// An import larger than this is no settings file.
constexpr qint64 CMaxImportSize = 16 * 1024 * 1024;

QString Text(const QString& AName, const QString& AEnglish)
{
  // Falls back to the English text when the language has no message of that name.
  const QString LText = LanguageDataModule().GetMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

QString CanonicalPath(const QString& AFilename)
{
  const QFileInfo LInfo(AFilename);
  const QString LCanonical = LInfo.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist yet, so the absolute path is used
  // and a new file can still be compared.
  return LCanonical.isEmpty() ? LInfo.absoluteFilePath() : LCanonical;
}

// Whether the bytes can be a settings file: text, UTF-16 with its mark aside.
bool LooksLikeText(const QByteArray& ABytes)
{
  // A UTF-16 byte-order mark is accepted outright, because UTF-16 text holds zero bytes; otherwise
  // any zero byte marks the data as binary.
  if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    return true;
  return !ABytes.contains('\0');
}

// Pages whose own lists take the wheel: File Types, Snippets, Theme, Menu
// bar, Print, Roll out menu and Toolbar.
bool IsListPage(int32_t AIndex)
{
  // Compared with FFrameIndex by the wheel filter: while one of these pages is shown, its controls
  // keep every wheel turn.
  return AIndex == 39 || AIndex == 14 || AIndex == 35 || AIndex == 46 || AIndex == 52 || AIndex == 54 || AIndex == 81;
}

} // namespace OptionsFormUnit

TOptionsForm* OptionsForm(QWidget* AOwner)
{
  // Creates the form on the first call or after the last form was deleted; AOwner is used only
  // then.
  if (!OptionsFormUnit::GOptionsForm)
    OptionsFormUnit::GOptionsForm = new TOptionsForm(AOwner);
  return OptionsFormUnit::GOptionsForm;
}

const TOptionsDialogRecord& OptionsDialogRecord()
{
  using namespace OptionsFormUnit;
  // The hits as shown right now.
  const auto* LSearch = GOptionsForm ? GOptionsForm->findChild<TOptionsSearchForm*>() : nullptr;
  // Hits are counted only while the drop-down is visible, and zero otherwise.
  GRecord.SearchHits = LSearch && LSearch->isVisible() ? int32_t(LSearch->FilterList().size()) : 0;
  return GRecord;
}

TOptionsForm::TOptionsForm(QWidget* AOwner) : TMyForm(AOwner)
{
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Options"));
  resize(775, 658);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(6, 6, 6, 6);

  PanelTop = new TMyPanel(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  auto* LTopLayout = new QHBoxLayout(PanelTop);
  LTopLayout->setContentsMargins(0, 0, 0, 0);
  Splitter = new QSplitter(Qt::Horizontal, PanelTop);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setChildrenCollapsible(false);
  LTopLayout->addWidget(Splitter);

  PanelVirtualDrawTree = new QWidget(Splitter);
  PanelVirtualDrawTree->setObjectName(QStringLiteral("PanelVirtualDrawTree"));
  auto* LTreeLayout = new QVBoxLayout(PanelVirtualDrawTree);
  LTreeLayout->setContentsMargins(0, 0, 0, 0);
  VirtualDrawTreeOptions = new QTreeView(PanelVirtualDrawTree);
  VirtualDrawTreeOptions->setObjectName(QStringLiteral("VirtualDrawTreeOptions"));
  VirtualDrawTreeOptions->setHeaderHidden(true);
  VirtualDrawTreeOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTreeOptions->setSelectionBehavior(QAbstractItemView::SelectRows);
  VirtualDrawTreeOptions->setExpandsOnDoubleClick(false);
  VirtualDrawTreeOptions->setMouseTracking(true);
  // One item per page that can be shown, rebuilt by CreateTree at each show.
  FTreeModel = new QStandardItemModel(this);
  VirtualDrawTreeOptions->setModel(FTreeModel);
  LTreeLayout->addWidget(VirtualDrawTreeOptions);
  EditSearch = new QLineEdit(PanelVirtualDrawTree);
  EditSearch->setObjectName(QStringLiteral("EditSearch"));
  EditSearch->setPlaceholderText(QStringLiteral("Search"));
  EditSearch->setClearButtonEnabled(true);
  LTreeLayout->addWidget(EditSearch);

  OptionsPanel = new QWidget(Splitter);
  OptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
  auto* LOptionsLayout = new QVBoxLayout(OptionsPanel);
  LOptionsLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox = new TMyScrollBox(OptionsPanel);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(true);
  // Hidden pages take no room, so the scroll range follows the shown one.
  FPageHost = new QWidget;
  FPageHostLayout = new QVBoxLayout(FPageHost);
  FPageHostLayout->setContentsMargins(0, 0, 0, 0);
  // Top alignment keeps a short page at the top instead of spreading it over the box.
  FPageHostLayout->setAlignment(Qt::AlignTop);
  ScrollBox->setWidget(FPageHost);
  LOptionsLayout->addWidget(ScrollBox);
  Splitter->addWidget(PanelVirtualDrawTree);
  Splitter->addWidget(OptionsPanel);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({200, 575});
  LLayout->addWidget(PanelTop, 1);

  PanelButton = new QWidget(this);
  PanelButton->setObjectName(QStringLiteral("PanelButton"));
  PanelButton->setFixedHeight(30);
  auto* LButtons = new QHBoxLayout(PanelButton);
  LButtons->setContentsMargins(0, 4, 0, 0);
  ActionOpen = new QAction(QStringLiteral("Open..."), this);
  ActionOpen->setObjectName(QStringLiteral("ActionOpen"));
  ActionOpen->setToolTip(QStringLiteral("Read options from INI file"));
  ActionSaveAs = new QAction(QStringLiteral("Save as..."), this);
  ActionSaveAs->setObjectName(QStringLiteral("ActionSaveAs"));
  ActionSaveAs->setToolTip(QStringLiteral("Write options into INI file"));
  ActionCloseSearch = new QAction(this);
  ActionCloseSearch->setObjectName(QStringLiteral("ActionCloseSearch"));
  // Esc goes to ActionCloseSearchExecute, which closes the search list first and rejects the
  // dialog only when no list is shown.
  ActionCloseSearch->setShortcut(QKeySequence(Qt::Key_Escape));
  ActionCloseSearch->setShortcutContext(Qt::WindowShortcut);
  addAction(ActionCloseSearch);
  const auto LButton = [this](const char* AName, const QString& ACaption)
  {
    auto* LResult = new QPushButton(ACaption, PanelButton);
    LResult->setObjectName(QLatin1String(AName));
    // Enter in a page's box must not end the dialog.
    LResult->setAutoDefault(false);
    LResult->setDefault(false);
    return LResult;
  };
  ButtonOpen = LButton("ButtonOpen", ActionOpen->text());
  ButtonSaveAs = LButton("ButtonSaveAs", ActionSaveAs->text());
  ButtonOK = LButton("ButtonOK", QStringLiteral("OK"));
  ButtonCancel = LButton("ButtonCancel", QStringLiteral("Cancel"));
  LButtons->addWidget(ButtonOpen);
  LButtons->addWidget(ButtonSaveAs);
  LButtons->addStretch();
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButton);

  // One action per page, for the tree captions and their translation.
  for (const TOptionPageEntry& LEntry : OptionPageTable())
  {
    // Each action's objectName and Tag come from the table; CreateTree looks the action up by name
    // and uses its text, so a translated caption shows in the tree.
    auto* LAction = new QAction(LEntry.Caption, this);
    LAction->setObjectName(LEntry.Action);
    LAction->setProperty("Tag", LEntry.Index);
    LAction->setProperty("Category", QStringLiteral("Tree"));
  }

  TimerSearch = new QTimer(this);
  TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
  TimerSearch->setSingleShot(true);
  // EditSearchChange restarts this single-shot 300 ms timer at each change, so a search runs only
  // after a pause in typing.
  TimerSearch->setInterval(300);

  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonOpen, &QPushButton::clicked, ActionOpen, &QAction::trigger);
  connect(ButtonSaveAs, &QPushButton::clicked, ActionSaveAs, &QAction::trigger);
  connect(ActionOpen, &QAction::triggered, this, [this] { ProtectEvent([this] { ActionOpenExecute(); }); });
  connect(ActionSaveAs, &QAction::triggered, this, [this] { ProtectEvent([this] { ActionSaveAsExecute(); }); });
  connect(ActionCloseSearch, &QAction::triggered, this, [this] { ActionCloseSearchExecute(); });
  connect(EditSearch, &QLineEdit::textChanged, this, [this] { EditSearchChange(); });
  connect(TimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });
  connect(VirtualDrawTreeOptions, &QTreeView::clicked, this,
          [this](const QModelIndex& AIndex)
          {
            ProtectEvent(
                [this, AIndex]
                {
                  // Double-click expansion is off, so a click on a parent node both toggles it and
                  // shows its page.
                  if (FTreeModel->hasChildren(AIndex))
                    VirtualDrawTreeOptions->setExpanded(AIndex, !VirtualDrawTreeOptions->isExpanded(AIndex));
                  TreeClicked(AIndex.data(OptionsFormUnit::CPageIndexRole).toInt());
                });
          });
  // Key releases on the tree pass through eventFilter, where the arrow and page keys also select
  // the page.
  VirtualDrawTreeOptions->installEventFilter(this);
  FormCreate();
}

TOptionsForm::~TOptionsForm()
{
  // Removes the application-wide filter that Execute installs; removing a filter that is not
  // installed does nothing.
  qApp->removeEventFilter(this);
}

void TOptionsForm::FormCreate()
{
  FSearching = false;
  const int32_t LAlpha = OptionsContainer().AlphaBlendValue();
  // 255, 0 or a negative value leaves the window opaque; 128 gives an opacity of about 0.5.
  if (LAlpha != 255 && LAlpha > 0)
    setWindowOpacity(LAlpha / 255.0);
  const TLibraryFlags LFlags = GetLibraryFlags();
  // These flags decide which pages get a tree node in CreateTree.
  FSpellCheckDLLFound = LFlags.SpellCheck;
  FTidyDLLFound = LFlags.Tidy;
  SetDarkModeTheme(VirtualDrawTreeOptions);
  SetSkinnedTreeColors(VirtualDrawTreeOptions);
  // The light selection of the plain look under a dark palette would hide
  // the caption of the chosen page.
  QPalette LPalette = VirtualDrawTreeOptions->palette();
  // When both the highlight and the highlighted text are light in a group, the text is set to
  // black so that it shows.
  for (const QPalette::ColorGroup LGroup : {QPalette::Active, QPalette::Inactive})
    if (LPalette.color(LGroup, QPalette::Highlight).lightness() > 160 &&
        LPalette.color(LGroup, QPalette::HighlightedText).lightness() > 160)
      LPalette.setColor(LGroup, QPalette::HighlightedText, Qt::black);
  VirtualDrawTreeOptions->setPalette(LPalette);
  // The pages' font boxes list what is installed now.
  RefreshFontList();
}

bool TOptionsForm::Execute(TActionUsedList* AActionList, TImageList* AImageList16)
{
  // The form goes at the end of the run whatever happens.
  const auto LFree = qScopeGuard([this] { delete this; });
  FActionList = AActionList;
  FImageList16 = AImageList16;
  // What Cancel restores without a settings file, and the formatter's
  // options, which the settings file does not give back before OK.
  const QStringList LOptionsBefore = OptionTexts(TOptionStore::osOptions);
  const QStringList LSQLBefore = OptionTexts(TOptionStore::osSQLFormatter);
  // The Skin pages change the look at once: any end but OK gives back the
  // whole skin and the main window's transparency.
  const TSkinState LSkinBefore = DefaultSkinManager().State();
  // The main window's opacity is read now so that Cancel can put back what the Skin pages changed.
  QPointer<QWidget> LMainWindow = parentWidget() ? parentWidget()->window() : nullptr;
  const qreal LOpacityBefore = LMainWindow ? LMainWindow->windowOpacity() : 1.0;
  // Translation runs before FCaption is read, so the stored caption is the translated one.
  TranslateForm(this);
  FCaption = windowTitle();
  SetFormCaption(this, nullptr, FCaption);
  FormShow();
  // Installed only for the modal run and removed right after it.
  qApp->installEventFilter(this);
  const int LResult = RunModal(this);
  qApp->removeEventFilter(this);
  const bool LAccepted = LResult == QDialog::Accepted;
  // On any result but Accepted, the options are read back from the settings file, or taken from
  // the texts saved before the run when there is no file; the formatter always gets its earlier
  // texts back.
  if (!LAccepted)
  {
    if (AppParams.UseIni)
      OptionsContainer().ReadIniFile();
    else
      SetOptionTexts(TOptionStore::osOptions, LOptionsBefore);
    SetOptionTexts(TOptionStore::osSQLFormatter, LSQLBefore);
    // Built pages reload the restored values before they are finished, so none of them finishes
    // with the rejected edits.
    RefreshFrames();
  }
  WriteWindowPlacement();
  WriteSelectedIndex();
  // Pages finish with the result of the run, after the placement and the selection are written.
  FinishFrames(LAccepted);
  if (!LAccepted)
  {
    DefaultSkinManager().SetState(LSkinBefore);
    if (LMainWindow)
      LMainWindow->setWindowOpacity(LOpacityBefore);
  }
  // The formatter's options reach the settings file only on OK.
  if (LAccepted && AppParams.UseIni)
    SQLFormatterOptionsContainer().WriteIniFile();
  ++OptionsFormUnit::GRecord.Runs;
  OptionsFormUnit::GRecord.Caption = windowTitle();
  OptionsFormUnit::GRecord.Accepted = LAccepted;
  return LAccepted;
}

void TOptionsForm::FormShow()
{
  // The handle is at least 1 pixel wide, even for a stored size of 0.
  Splitter->setHandleWidth(qMax(1, OptionsContainer().SplitterSize()));
  // The tree is built before the page is selected, because SelectFrame looks the page up in the
  // tree.
  CreateTree();
  ReadWindowPlacement();
  // Without an INI file the page with index 0 is shown.
  int32_t LIndex = 0;
  if (AppParams.UseIni)
  {
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    LIndex = LIni.ReadInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), 0);
  }
  ProtectEvent([this, LIndex] { SelectFrame(LIndex, false); });
}

void TOptionsForm::CreateTree()
{
  FTreeModel->clear();
  QHash<int32_t, QStandardItem*> LNodes;
  for (const TOptionPageEntry& LEntry : OptionPageTable())
  {
    // A page whose library is missing gets no node, and neither does any child of it, because its
    // parent is then missing from LNodes.
    if ((LEntry.Needs == TOptionPageNeeds::pnSpellCheck && !FSpellCheckDLLFound) ||
        (LEntry.Needs == TOptionPageNeeds::pnTidy && !FTidyDLLFound))
      continue;
    // Parents must come before their children in the table; a parent not yet added gives a null
    // item and the entry is dropped.
    QStandardItem* LParent = LEntry.Parent < 0 ? FTreeModel->invisibleRootItem() : LNodes.value(LEntry.Parent);
    if (!LParent)
      continue;
    // The caption of the page's action, translated with the form.
    auto* LAction = findChild<QAction*>(LEntry.Action);
    auto* LItem = new QStandardItem(LAction ? LAction->text() : LEntry.Caption);
    LItem->setData(LEntry.Index, OptionsFormUnit::CPageIndexRole);
    if (FImageList16)
    {
      LItem->setIcon(FImageList16->Icon(LEntry.ImageIndex));
      // The action gets the tree item's icon as well.
      if (LAction)
        LAction->setIcon(LItem->icon());
    }
    LParent->appendRow(LItem);
    LNodes.insert(LEntry.Index, LItem);
  }
  // The first root row is made current before any saved page is selected.
  if (FTreeModel->rowCount() > 0)
    VirtualDrawTreeOptions->setCurrentIndex(FTreeModel->index(0, 0));
}

void TOptionsForm::ReadWindowPlacement()
{
  ReadFormPosition(this, QStringLiteral("Options"), true);
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const int32_t LTreeWidth = LIni.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), 0);
  // A stored tree width of 0 or less keeps the default split; otherwise the page side gets the
  // rest of the form's width, at least 1.
  if (LTreeWidth > 0)
    Splitter->setSizes({LTreeWidth, qMax(1, width() - LTreeWidth)});
}

void TOptionsForm::WriteWindowPlacement()
{
  // Only a normal window's geometry and tree width are stored.
  if (!AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  WriteFormPosition(this, QStringLiteral("Options"), true);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), PanelVirtualDrawTree->width());
  LIni.UpdateFile();
}

void TOptionsForm::WriteSelectedIndex()
{
  const QModelIndex LCurrent = VirtualDrawTreeOptions->currentIndex();
  // Nothing is stored without a settings file or without a current node.
  if (!AppParams.UseIni || !LCurrent.isValid())
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"),
                    LCurrent.data(OptionsFormUnit::CPageIndexRole).toInt());
  LIni.UpdateFile();
}

TMyOptionsBaseFrame* TOptionsForm::Frame(int32_t AIndex) const
{
  // Linear search over the pages built so far, which hold at most one page per index.
  for (const auto& [LIndex, LFrame] : FFrames)
    if (LIndex == AIndex)
      return LFrame;
  return nullptr;
}

void TOptionsForm::SelectFrame(int32_t AIndex, bool AFromTree, const QString& AControlName)
{
  // A nested call returns at once; the guard below updates the caption and clears the flag on
  // every exit, including the return when no page can be made.
  if (FChangingFrame)
    return;
  FChangingFrame = true;
  const auto LDone = qScopeGuard(
      [this]
      {
        SetCaptionPath();
        FChangingFrame = false;
      });
  FFrameIndex = AIndex;
  if (!AFromTree)
  {
    // A call not from the tree finds the node by page index anywhere in the tree, opens its
    // ancestors and makes it current; an index without a node is still shown, with the tree
    // selection unchanged.
    const QModelIndexList LFound = FTreeModel->match(FTreeModel->index(0, 0), OptionsFormUnit::CPageIndexRole, AIndex,
                                                     1, Qt::MatchExactly | Qt::MatchRecursive);
    if (!LFound.isEmpty())
    {
      for (QModelIndex LParent = LFound.first().parent(); LParent.isValid(); LParent = LParent.parent())
        VirtualDrawTreeOptions->expand(LParent);
      VirtualDrawTreeOptions->setCurrentIndex(LFound.first());
    }
  }
  // Every built page is hidden, then only the chosen one is shown.
  for (const auto& [LIndex, LFrame] : FFrames)
    LFrame->HideFrame();
  TMyOptionsBaseFrame* LFrame = Frame(AIndex);
  if (!LFrame)
  {
    // Pages are made on first selection and parented to the page host; an index with no page
    // leaves every page hidden.
    LFrame = CreateOptionPage(AIndex, FPageHost);
    if (!LFrame)
      return;
    FPageHostLayout->addWidget(LFrame);
    FFrames.emplace_back(AIndex, LFrame);
    // Each page's buttons and boxes get the Enter and wheel rules once, when the page is built.
    GuardWheel(LFrame);
  }
  LFrame->ShowFrame(false);
  // A newly shown page starts at its top.
  ScrollBox->verticalScrollBar()->setValue(0);
  if (!AControlName.isEmpty())
    LFrame->SetControlFocus(AControlName);
}

void TOptionsForm::SetCaptionPath()
{
  QStringList LPath;
  // Builds the caption from the current node up to its root, for example "Options  >  A  >  B" for
  // a node two levels deep.
  for (QModelIndex LNode = VirtualDrawTreeOptions->currentIndex(); LNode.isValid(); LNode = LNode.parent())
    LPath.prepend(LNode.data().toString());
  const QString LSeparator = QStringLiteral("  >  ");
  SetFormCaption(this, nullptr, LPath.isEmpty() ? FCaption : FCaption + LSeparator + LPath.join(LSeparator));
}

void TOptionsForm::TreeClicked(int32_t AIndex)
{
  // With no current node a click does nothing.
  if (VirtualDrawTreeOptions->currentIndex().isValid())
    SelectFrame(AIndex, true);
}

void TOptionsForm::GuardWheel(QWidget* APage)
{
  // Enter in a page's box must not press one of its buttons either.
  for (QPushButton* LButton : APage->findChildren<QPushButton*>())
    LButton->setAutoDefault(false);
  // Only these three kinds of control get the wheel filter, the same kinds that eventFilter
  // checks.
  for (QWidget* LWidget : APage->findChildren<QWidget*>())
    if (qobject_cast<QAbstractSpinBox*>(LWidget) || qobject_cast<QComboBox*>(LWidget) ||
        qobject_cast<QAbstractSlider*>(LWidget))
      LWidget->installEventFilter(this);
}

bool TOptionsForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  switch (AEvent->type())
  {
  case QEvent::MouseButtonPress:
    // Any left press in the program empties the search box.
    // A press inside the hit list is left to its click: clearing first
    // would hide the list under the pointer.
    if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton && EditSearch && !EditSearch->text().isEmpty())
      if (auto* LWidget = qobject_cast<QWidget*>(AWatched);
          !FSearchForm || !LWidget || (LWidget != FSearchForm && !FSearchForm->isAncestorOf(LWidget)))
        EditSearch->clear();
    break;
  case QEvent::KeyRelease:
    // Only key releases on the tree reselect the page, once the key has already moved the current
    // node.
    if (AWatched == VirtualDrawTreeOptions)
    {
      // Home and End only move the selection.
      const int LKey = static_cast<QKeyEvent*>(AEvent)->key();
      if (LKey == Qt::Key_PageUp || LKey == Qt::Key_PageDown || LKey == Qt::Key_Up || LKey == Qt::Key_Down)
        ProtectEvent(
            [this]
            { TreeClicked(VirtualDrawTreeOptions->currentIndex().data(OptionsFormUnit::CPageIndexRole).toInt()); });
    }
    break;
  case QEvent::Wheel:
    // A box the pointer merely passes over scrolls the page, not its value.
    if (auto* LWidget = qobject_cast<QWidget*>(AWatched);
        LWidget && !OptionsFormUnit::IsListPage(FFrameIndex) && FPageHost->isAncestorOf(LWidget) &&
        !LWidget->hasFocus() &&
        (qobject_cast<QAbstractSpinBox*>(LWidget) || qobject_cast<QComboBox*>(LWidget) ||
         qobject_cast<QAbstractSlider*>(LWidget)))
    {
      // The wheel event is sent to the page's vertical scroll bar and consumed, so the box keeps
      // its value.
      QCoreApplication::sendEvent(ScrollBox->verticalScrollBar(), AEvent);
      return true;
    }
    break;
  default: break;
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TOptionsForm::done(int AResult)
{
  // FormClose runs before QDialog::done however the dialog ends: OK, Cancel or Esc.
  FormClose();
  TMyForm::done(AResult);
}

void TOptionsForm::FormClose()
{
  // An edit in progress ends before the pages are read.
  if (ButtonOK->isVisible() && ButtonOK->isEnabled())
    ButtonOK->setFocus();
  // The search drop-down goes away at the end of the dialog.
  delete FSearchForm;
  OptionsContainer().SupportedFileExtensions(true);
}

void TOptionsForm::RefreshFrames()
{
  // Asks every built page to RefreshData, each inside its own ProtectEvent call.
  for (const auto& [LIndex, LFrame] : FFrames)
    ProtectEvent([LFrame] { LFrame->RefreshData(); });
}

void FinishOptionPages(const std::vector<TMyOptionsBaseFrame*>& APages, bool AAccepted, TCustomIniFile* ASettings)
{
  // Every page has its say before any is destroyed; one failing stops none.
  for (TMyOptionsBaseFrame* LPage : APages)
  {
    // Both the library's Exception and std::exception are shown as a message, and the loop goes on
    // to the next page.
    try
    {
      LPage->Finish(AAccepted, ASettings);
    }
    catch (const Exception& AError)
    {
      ShowErrorMessage(AError.Message());
    }
    catch (const std::exception& AError)
    {
      ShowErrorMessage(QString::fromUtf8(AError.what()));
    }
  }
}

void TOptionsForm::FinishFrames(bool AAccepted)
{
  // Without an INI file the pages get a null settings file.
  std::unique_ptr<TIniFile> LSettings;
  if (AppParams.UseIni)
    LSettings = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
  std::vector<TMyOptionsBaseFrame*> LPages;
  for (const auto& [LIndex, LFrame] : FFrames)
    LPages.push_back(LFrame);
  FinishOptionPages(LPages, AAccepted, LSettings.get());
  if (LSettings)
  {
    try
    {
      // The file is written once, after all pages have finished.
      LSettings->UpdateFile();
    }
    catch (const Exception& AError)
    {
      ShowErrorMessage(AError.Message());
    }
  }
}

QString TOptionsForm::IniFilter() const
{
  // "INI files (*.ini;*.inf)" becomes "INI files (*.ini)"; a blank name before the bracket falls
  // back to "INI files ".
  QString LText = LanguageDataModule().GetFileTypes(QStringLiteral("INI"));
  const qsizetype LBracket = LText.indexOf(u'(');
  if (LBracket >= 0)
    LText.truncate(LBracket);
  if (LText.trimmed().isEmpty())
    LText = QStringLiteral("INI files ");
  return LText + QStringLiteral("(*.ini)");
}

void TOptionsForm::ActionOpenExecute()
{
  const QString LSettings = GetAppFilename(TAppFileType::aftIni);
  TOpenDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Filter = IniFilter();
  // The dialog opens in the settings file's folder.
  LRequest.InitialDir = QFileInfo(LSettings).absolutePath();
  LRequest.MultiSelect = true;
  const QStringList LFiles = RunOpenDialog(LRequest);
  // Only the first chosen file is imported.
  if (!LFiles.isEmpty())
    ImportOptions(LFiles.first());
}

void TOptionsForm::ImportOptions(const QString& AFilename)
{
  using namespace OptionsFormUnit;
  QFile LFile(AFilename);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ShowErrorMessage(
        Format(Text(QStringLiteral("FileNotFound"), QStringLiteral("File \"%s\" not found.")), {AFilename}));
    return;
  }
  // The size check comes first, so a large file is never read; at most 16 MB plus one byte is read
  // to test for text.
  if (LFile.size() > CMaxImportSize || !LooksLikeText(LFile.read(CMaxImportSize + 1)))
  {
    ShowErrorMessage(
        Format(Text(QStringLiteral("NotASettingsFile"),
                    QStringLiteral("The file \"%s\" is not a settings file: it is no text or larger than 16 MB.")),
               {AFilename}));
    return;
  }
  LFile.close();
  // Read aside first: the options change only when the whole file was read.
  auto LFresh = std::make_unique<TOptionsContainer>();
  // Reading into a separate container leaves the live options untouched until every member has
  // been read.
  LFresh->ReadIniFile(AFilename);
  const auto& LMembers = TOptionsContainer::IniPersistTable().Members();
  QStringList LTexts;
  // The texts are gathered member by member in the table's order and then set in one step.
  for (const TIniPersistMember& LMember : LMembers)
    LTexts.append(LMember.Get(LFresh.get()));
  SetOptionTexts(TOptionStore::osOptions, LTexts);
  // Built pages then show the imported values.
  RefreshFrames();
}

void TOptionsForm::ActionSaveAsExecute()
{
  const QString LSettings = GetAppFilename(TAppFileType::aftIni);
  TSaveDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Filter = IniFilter();
  LRequest.InitialDir = QFileInfo(LSettings).absolutePath();
  LRequest.Filename = QFileInfo(LSettings).fileName();
  LRequest.DefaultExt = QStringLiteral("ini");
  const QString LFilename = RunSaveDialog(LRequest);
  if (!LFilename.isEmpty())
    ExportOptions(LFilename);
}

void TOptionsForm::ExportOptions(const QString& AFilename)
{
  using namespace OptionsFormUnit;
  try
  {
    const QString LSettings = GetAppFilename(TAppFileType::aftIni);
    // Paths are compared in canonical form, so another name for the settings file is recognised as
    // the same file.
    const bool LOntoSettings = AppParams.UseIni && CanonicalPath(AFilename) == CanonicalPath(LSettings);
    if (!LOntoSettings)
    {
      // A copy of the settings file, or nothing without one; the settings
      // file itself stays as it is until OK.
      QByteArray LBytes;
      if (AppParams.UseIni)
      {
        QFile LSource(LSettings);
        if (LSource.exists() && LSource.open(QIODevice::ReadOnly))
          LBytes = LSource.readAll();
      }
      QSaveFile LTarget(AFilename);
      // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
      // write leaves the old file in place; on failure an error is thrown with the translated or
      // English message.
      if (!LTarget.open(QIODevice::WriteOnly) || LTarget.write(LBytes) != LBytes.size() || !LTarget.commit())
        throw EOptionPage(Format(
            Text(QStringLiteral("FileNotWritten"), QStringLiteral("The file \"%s\" cannot be written.")), {AFilename}));
    }
    {
      TIniFile LTarget(AFilename);
      // Built pages write their own values into the target first, then both option containers
      // write theirs to the same file.
      for (const auto& [LIndex, LFrame] : FFrames)
        LFrame->PostData(&LTarget);
      LTarget.UpdateFile();
    }
    OptionsContainer().WriteIniFile(AFilename);
    SQLFormatterOptionsContainer().WriteIniFile(AFilename);
  }
  catch (const Exception& AError)
  {
    ShowErrorMessage(AError.Message());
  }
}

void TOptionsForm::ActionCloseSearchExecute()
{
  // Once a search ran the list stays made; only a shown one takes the Esc.
  if (FSearchForm && FSearchForm->isVisible())
  {
    // A visible list is hidden and the query cleared, and the dialog stays open.
    FSearchForm->hide();
    EditSearch->clear();
    return;
  }
  // Esc with no list shown closes the dialog the same way as Cancel.
  reject();
}

void TOptionsForm::EditSearchChange()
{
  // Restarting pushes the search 300 ms past the latest change.
  TimerSearch->stop();
  TimerSearch->start();
}

void TOptionsForm::TimerSearchTimer()
{
  TimerSearch->stop();
  // The drop-down is built on the first non-blank query; a blank query before that does nothing.
  auto* LSearch = qobject_cast<TOptionsSearchForm*>(FSearchForm.data());
  if (!LSearch)
  {
    if (EditSearch->text().trimmed().isEmpty())
      return;
    LSearch = new TOptionsSearchForm(this);
    LSearch->Edit = EditSearch;
    LSearch->ImageList16 = FImageList16;
    LSearch->OnClickResult = [this](QObject* ASender) { SearchResultClick(ASender); };
    // Texts are collected once per dialog run, with their widths measured in the list's font.
    LSearch->GetData();
    FSearchForm = LSearch;
  }
  // Hides the list again when the query has no hits.
  LSearch->Execute(this);
}

void TOptionsForm::SearchResultClick(QObject* ASender)
{
  if (auto* LSearch = qobject_cast<TOptionsSearchForm*>(ASender); LSearch && LSearch->ClickedIndex() >= 0)
  {
    // Selects the hit's page as a call from outside the tree, so its node is found and opened, and
    // focuses the hit's control.
    SelectFrame(LSearch->ClickedIndex(), false, LSearch->ClickedControl());
    // Clearing the query restarts the timer, and the empty query then keeps the list hidden.
    EditSearch->clear();
  }
}

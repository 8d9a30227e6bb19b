/*
 * Lists every file below a folder in a window and narrows the list as the user types part of a
 * name. Open walks the tree twice: once to count files for the progress bar, then through
 * SearchFiles, which buffers records in FPending and flushes them to the model about every 20 ms
 * while letting events run. The model keeps every record in FRecords, and the shown rows in
 * FVisible as indices into it; SetFilter rebuilds FVisible, and Sort reorders FRecords and then
 * rebuilds it. Closing the window mid-walk sets FFormClosing, which stops the walk at the next
 * file, and Open then deletes the window. A single window lives in a QPointer reached through
 * SearchForFilesForm.
 */
#include "Scrivora.Form.SearchForFiles.h"

#include "ImageList.h"
#include "MyControl.Edit.h"
#include "MyControl.Panel.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The key under which the window's position is read and written.
const QString CFormName = QStringLiteral("SearchForFiles");
const QString CCaption = QStringLiteral("Search for Files");

QPointer<TSearchForFilesForm>& Instance()
{
  // A QPointer empties itself when the form is destroyed, so a closed and deleted window leads to
  // a new one on the next call.
  static QPointer<TSearchForFilesForm> LForm;
  return LForm;
}

QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  // An empty translation falls back to the English text given by the caller.
  return LText.isEmpty() ? AEnglish : LText;
}

// Every file below AFolder, depth-first in listing order: linked folders are
// not entered and a folder met twice is walked once, so a link to a parent
// ends. AFile gets the folder and the name and returns false to stop.
bool WalkFiles(const QString& AFolder, QSet<QPair<quint64, quint64>>& AVisited,
               const std::function<bool(const QString& AFolder, const QString& AName)>& AFile)
{
  // An empty path stands for the root folder, because WithoutDelimiter turns "/" into "". Child
  // paths are then built as "" + "/" + name, which gives "/name".
  const QByteArray LPath = QFile::encodeName(AFolder);
  const int LFd = ::open(LPath.isEmpty() ? "/" : LPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped, and the walk goes on with its siblings.
  if (LFd < 0)
    return true;
  struct stat LStat;
  if (::fstat(LFd, &LStat) == 0)
  {
    // A folder is known by device and inode, so the same folder reached by two paths is walked
    // only once.
    const QPair<quint64, quint64> LId(quint64(LStat.st_dev), quint64(LStat.st_ino));
    if (AVisited.contains(LId))
    {
      ::close(LFd);
      return true;
    }
    AVisited.insert(LId);
  }
  // On success the directory stream takes over the descriptor, and closedir below closes it. On
  // failure the descriptor is still ours, so it is closed here.
  DIR* LDir = ::fdopendir(LFd);
  if (!LDir)
  {
    ::close(LFd);
    return true;
  }
  bool LGoOn = true;
  while (LGoOn)
  {
    const dirent* LEntry = ::readdir(LDir);
    if (!LEntry)
      break;
    const char* LName = LEntry->d_name;
    // Skips "." and "..", but not other names that start with a dot.
    if (LName[0] == '.' && (LName[1] == 0 || (LName[1] == '.' && LName[2] == 0)))
      continue;
    bool LIsDir = LEntry->d_type == DT_DIR;
    bool LIsLink = LEntry->d_type == DT_LNK;
    // Some file systems report no type, so the entry is stat'ed without following links to tell
    // folders and links apart.
    if (LEntry->d_type == DT_UNKNOWN && ::fstatat(LFd, LName, &LStat, AT_SYMLINK_NOFOLLOW) == 0)
    {
      LIsDir = S_ISDIR(LStat.st_mode);
      LIsLink = S_ISLNK(LStat.st_mode);
    }
    if (LIsLink)
    {
      // A link to a folder is neither listed nor entered.
      if (::fstatat(LFd, LName, &LStat, 0) == 0 && S_ISDIR(LStat.st_mode))
        continue;
    }
    else if (LIsDir)
    {
      // A false from the subtree, meaning the callback asked to stop, ends this loop too and is
      // passed up.
      LGoOn = WalkFiles(AFolder + u'/' + QFile::decodeName(LName), AVisited, AFile);
      continue;
    }
    LGoOn = AFile(AFolder, QFile::decodeName(LName));
  }
  ::closedir(LDir);
  return LGoOn;
}

QString WithoutDelimiter(const QString& AFolder)
{
  QString LFolder = AFolder;
  // For example, "/home/a//" becomes "/home/a", and "/" becomes empty, which WalkFiles reads as
  // the root.
  while (LFolder.size() > 1 && LFolder.endsWith(u'/'))
    LFolder.chop(1);
  return LFolder == u"/" ? QString() : LFolder;
}

int32_t CountFiles(const QString& AFolder)
{
  int32_t LCount = 0;
  QSet<QPair<quint64, quint64>> LVisited;
  WalkFiles(WithoutDelimiter(AFolder), LVisited,
            [&LCount](const QString&, const QString&)
            {
              ++LCount;
              return true;
            });
  return LCount;
}

QColor MixedColor(const QColor& AFont, const QColor& ABack)
{
  // Each channel is weighted 100 to 155 over 256. For example, black text on white gives (0*100 +
  // 255*155)/256 = 154, a grey.
  const auto LMix = [](int AFontPart, int ABackPart) { return (AFontPart * 100 + ABackPart * 155) / 256; };
  return QColor(LMix(AFont.red(), ABack.red()), LMix(AFont.green(), ABack.green()), LMix(AFont.blue(), ABack.blue()));
}

// The name, then its folder in parentheses in a paler colour.
class TSearchRowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QStyleOptionViewItem LOption = AOption;
    initStyleOption(&LOption, AIndex);
    const QString LFolder = AIndex.data(Qt::UserRole).toString();
    // The text is cleared so the style paints only the background, the selection and the icon;
    // both text parts are drawn by hand below.
    LOption.text.clear();
    QStyle* LStyle = LOption.widget ? LOption.widget->style() : QApplication::style();
    LStyle->drawControl(QStyle::CE_ItemViewItem, &LOption, APainter, LOption.widget);
    const QRect LText =
        LStyle->subElementRect(QStyle::SE_ItemViewItemText, &LOption, LOption.widget).adjusted(2, 0, -3, -1);
    const bool LSelected = LOption.state & QStyle::State_Selected;
    const QColor LFont = LOption.palette.color(LSelected ? QPalette::HighlightedText : QPalette::Text);
    const QColor LBack = LOption.palette.color(LSelected ? QPalette::Highlight : QPalette::Base);
    const QString LName = AIndex.data(Qt::DisplayRole).toString();
    APainter->save();
    APainter->setFont(LOption.font);
    APainter->setPen(LFont);
    APainter->drawText(LText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, LName);
    // The folder starts one space's width after the name.
    const int LNameWidth = LOption.fontMetrics.horizontalAdvance(LName + u' ');
    APainter->setPen(MixedColor(LFont, LBack));
    APainter->drawText(LText.adjusted(LNameWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       u'(' + LFolder + u')');
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QSize LSize = QStyledItemDelegate::sizeHint(AOption, AIndex);
    const QString LText =
        QStringLiteral("%1 (%2)").arg(AIndex.data(Qt::DisplayRole).toString(), AIndex.data(Qt::UserRole).toString());
    // The width is the text as painted plus room for the icon and margins, so horizontal scrolling
    // covers the whole row.
    LSize.setWidth(4 + AOption.fontMetrics.horizontalAdvance(LText) + SystemImageList().Width() + 8);
    return LSize;
  }
};

} // namespace

// TSearchForFilesModel

int TSearchForFilesModel::rowCount(const QModelIndex& AParent) const
{
  // A flat list: only the invisible root has children, and they are the filtered rows.
  return AParent.isValid() ? 0 : int(FVisible.size());
}

const TSearchForFilesModel::TTreeDataRec* TSearchForFilesModel::Record(const QModelIndex& AIndex) const
{
  if (!AIndex.isValid() || AIndex.row() >= int(FVisible.size()))
    return nullptr;
  // The row is an index into FVisible, and that entry is the position in FRecords.
  return &FRecords[size_t(FVisible[size_t(AIndex.row())])];
}

QVariant TSearchForFilesModel::data(const QModelIndex& AIndex, int ARole) const
{
  const TTreeDataRec* R = Record(AIndex);
  if (!R)
    return QVariant();
  switch (ARole)
  {
  case Qt::DisplayRole: return R->Filename;
  case Qt::UserRole: return R->FilePath;
  case Qt::DecorationRole: return R->ImageIndex >= 0 ? SystemImageList().Icon(R->ImageIndex) : QIcon();
  default: return QVariant();
  }
}

bool TSearchForFilesModel::Matches(const TTreeDataRec& ARecord) const
{
  // FFilter has already been upper-cased by SetFilter, so only the name needs converting here.
  if (FFilter.isEmpty())
    return true;
  // Case per code unit, so lengths never change.
  QString LName = ARecord.Filename;
  for (QChar& C : LName)
    C = C.toUpper();
  return LName.contains(FFilter);
}

void TSearchForFilesModel::Append(std::vector<TTreeDataRec>&& ARecords)
{
  if (ARecords.empty())
    return;
  std::vector<int32_t> LShown;
  // Indices are computed before the move, since the new records land at positions LFirst onward in
  // FRecords.
  const int32_t LFirst = int32_t(FRecords.size());
  for (size_t LIndex = 0; LIndex < ARecords.size(); ++LIndex)
    if (Matches(ARecords[LIndex]))
      LShown.push_back(LFirst + int32_t(LIndex));
  FRecords.insert(FRecords.end(), std::make_move_iterator(ARecords.begin()), std::make_move_iterator(ARecords.end()));
  ARecords.clear();
  if (LShown.empty())
    return;
  // Matching records go after the rows already shown. For example, with 5 visible rows and 2 new
  // matches, rows 5 to 6 are inserted. Records that do not match are stored, but they are not
  // shown.
  beginInsertRows(QModelIndex(), int(FVisible.size()), int(FVisible.size() + LShown.size()) - 1);
  FVisible.insert(FVisible.end(), LShown.begin(), LShown.end());
  endInsertRows();
}

void TSearchForFilesModel::SetFilter(const QString& AFilter)
{
  QString LFilter = AFilter;
  for (QChar& C : LFilter)
    C = C.toUpper();
  // A reset rather than row moves, because the whole set of visible rows may change.
  beginResetModel();
  FFilter = LFilter;
  FVisible.clear();
  for (size_t LIndex = 0; LIndex < FRecords.size(); ++LIndex)
    if (Matches(FRecords[LIndex]))
      FVisible.push_back(int32_t(LIndex));
  endResetModel();
}

void TSearchForFilesModel::Sort()
{
  if (FRecords.empty())
    return;
  QLocale LLocale = QLocale::system();
  // Under the C locale the collator would not give a case-blind natural order, so US English is
  // used in its place.
  if (LLocale.language() == QLocale::C)
    LLocale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator LCollator(LLocale);
  LCollator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<std::pair<QCollatorSortKey, int32_t>> LKeys;
  LKeys.reserve(FRecords.size());
  for (size_t LIndex = 0; LIndex < FRecords.size(); ++LIndex)
    LKeys.emplace_back(LCollator.sortKey(FRecords[LIndex].Filename), int32_t(LIndex));
  // The stable sort keeps names that compare equal in the order they were found.
  std::stable_sort(LKeys.begin(), LKeys.end(),
                   [](const auto& A, const auto& B) { return A.first.compare(B.first) < 0; });
  std::vector<TTreeDataRec> LSorted;
  LSorted.reserve(FRecords.size());
  for (const auto& LKey : LKeys)
    LSorted.push_back(std::move(FRecords[size_t(LKey.second)]));
  FRecords = std::move(LSorted);
  // Records moved, so the indices in FVisible are stale; the filter is reapplied to rebuild them.
  SetFilter(FFilter);
}

// TSearchForFilesForm

struct TSearchForFilesForm::TWalkState
{
  // One icon lookup per lower-cased suffix for the whole walk, so a thousand ".txt" files ask for
  // their icon once.
  QHash<QString, int32_t> IconCache;
  int32_t Added = 0;
};

TSearchForFilesForm::TSearchForFilesForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FModel(new TSearchForFilesModel(this))
{
  setObjectName(QStringLiteral("SearchForFilesForm"));
  setWindowTitle(CCaption);
  setAttribute(Qt::WA_QuitOnClose, false);
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  auto* LSearchRow = new QHBoxLayout();
  LSearchRow->setContentsMargins(4, 4, 4, 4);
  EditSearchFor = new TMyEdit(this);
  EditSearchFor->setObjectName(QStringLiteral("EditSearchFor"));
  LSearchRow->addWidget(EditSearchFor, 1);
  ButtonClear = new QToolButton(this);
  ButtonClear->setObjectName(QStringLiteral("ButtonClear"));
  // Hidden until the search text holds more than blanks; see ActionSearchExecute.
  ButtonClear->setText(QStringLiteral("×"));
  ButtonClear->setAutoRaise(true);
  ButtonClear->hide();
  LSearchRow->addWidget(ButtonClear);
  LLayout->addLayout(LSearchRow);
  VirtualDrawTreeSearch = new QTreeView(this);
  VirtualDrawTreeSearch->setObjectName(QStringLiteral("VirtualDrawTreeSearch"));
  VirtualDrawTreeSearch->setModel(FModel);
  VirtualDrawTreeSearch->setItemDelegate(new TSearchRowDelegate(VirtualDrawTreeSearch));
  VirtualDrawTreeSearch->setHeaderHidden(true);
  VirtualDrawTreeSearch->setRootIsDecorated(false);
  VirtualDrawTreeSearch->setIndentation(0);
  VirtualDrawTreeSearch->setUniformRowHeights(true);
  VirtualDrawTreeSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTreeSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
  VirtualDrawTreeSearch->setMouseTracking(true);
  LLayout->addWidget(VirtualDrawTreeSearch, 1);
  PanelSearchingFiles = new TMyPanel(this);
  PanelSearchingFiles->setObjectName(QStringLiteral("PanelSearchingFiles"));
  PanelSearchingFiles->SetCaption(QStringLiteral("Searching files..."));
  PanelSearchingFiles->hide();
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusText = new QLabel(StatusBar);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  StatusBar->addWidget(StatusText, 1);
  LLayout->addWidget(StatusBar);
  // Each keystroke refilters the rows already listed, even while a walk is adding more.
  connect(EditSearchFor, &QLineEdit::textChanged, this, [this] { ActionSearchExecute(); });
  connect(ButtonClear, &QToolButton::clicked, this, [this] { ActionClearExecute(); });
  connect(VirtualDrawTreeSearch, &QTreeView::doubleClicked, this, [this] { OpenSelected(); });
  resize(560, 420);
}

TSearchForFilesForm::~TSearchForFilesForm()
{
  // Clears the shared pointer so that SearchForFilesForm creates a new window on its next call.
  if (Instance() == this)
    Instance() = nullptr;
}

QString TSearchForFilesForm::ElapsedTimeText(int64_t AMilliseconds)
{
  // For example, 65123 ms gives 1 minute, 5 seconds and 123 ms. The seconds part becomes "5.123
  // s", and the whole becomes "1 min 5.123 s".
  const int64_t LMinutes = AMilliseconds / 60000;
  const int64_t LSeconds = (AMilliseconds / 1000) % 60;
  const int64_t LMilliseconds = AMilliseconds % 1000;
  const QString LSecondsText = QStringLiteral("%1.%2 %3")
                                   .arg(LSeconds)
                                   .arg(LMilliseconds, 3, 10, QLatin1Char('0'))
                                   .arg(ConstantOr(QStringLiteral("Second"), QStringLiteral("s")));
  if (LMinutes <= 0)
    return LSecondsText;
  return QStringLiteral("%1 %2 %3")
      .arg(LMinutes)
      .arg(ConstantOr(QStringLiteral("Minute"), QStringLiteral("min")), LSecondsText);
}

QString TSearchForFilesForm::StatusTextValue() const
{
  return StatusText->text();
}

void TSearchForFilesForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // The progress bar and the stored position are set up on the first show only.
  if (FShown)
    return;
  FShown = true;
  FProgressBar = new TMyProgressBar(StatusBar);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->hide();
  PlaceProgressBar();
  ReadFormPosition(this, CFormName, true);
}

void TSearchForFilesForm::resizeEvent(QResizeEvent* AEvent)
{
  TMyForm::resizeEvent(AEvent);
  PlaceProgressBar();
}

void TSearchForFilesForm::PlaceProgressBar()
{
  if (!FProgressBar)
    return;
  // In the first panel's place, a little inside it.
  const QRect LPanel = StatusText->geometry();
  // For example, a label at (0, 2) sized 300×20 gives a bar at (3, 2) sized 297×17. The max calls
  // keep the sizes at least 1 while the label is still unsized.
  FProgressBar->setGeometry(LPanel.left() + 3, LPanel.top(), std::max(1, LPanel.width() - 3),
                            std::max(1, LPanel.height() - 3));
}

void TSearchForFilesForm::closeEvent(QCloseEvent* AEvent)
{
  // The position is saved only on the first close, and only for a normal window state.
  if (!FFormClosing && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    WriteFormPosition(this, CFormName, true);
  FFormClosing = true;
  TMyForm::closeEvent(AEvent);
  if (parentWidget())
    parentWidget()->activateWindow();
  // A running walk notices at its next step; the window goes once it ends.
  if (!FSearching)
    deleteLater();
}

void TSearchForFilesForm::ActionSearchExecute()
{
  const QString LText = EditSearchFor->text();
  // The clear button shows for any non-blank text, but the filter gets the text unchanged, spaces
  // included.
  ButtonClear->setVisible(!LText.trimmed().isEmpty());
  FModel->SetFilter(LText);
}

void TSearchForFilesForm::ActionClearExecute()
{
  EditSearchFor->clear();
}

void TSearchForFilesForm::OpenSelected()
{
  const QModelIndexList LSelected = VirtualDrawTreeSearch->selectionModel()->selectedIndexes();
  if (LSelected.isEmpty() || !OnOpenFile)
    return;
  if (const TSearchForFilesModel::TTreeDataRec* R = FModel->Record(LSelected.first()))
    OnOpenFile(R->FilePath + u'/' + R->Filename);
}

bool TSearchForFilesForm::SearchFiles(const QString& AFolder)
{
  if (FFormClosing)
    return false;
  QSet<QPair<quint64, quint64>> LVisited;
  int64_t LSteps = 0;
  // Hands the buffered records to the model in one insert and advances the progress bar by the
  // files since the last flush.
  const auto LFlush = [this, &LSteps]
  {
    FModel->Append(std::move(FPending));
    FPending.clear();
    if (FProgressBar && LSteps > 0)
      FProgressBar->StepBy(LSteps);
    LSteps = 0;
  };
  WalkFiles(WithoutDelimiter(AFolder), LVisited,
            [&](const QString& AParent, const QString& AName)
            {
              // The suffix after the last dot, lower-cased: "a.tar.GZ" gives "gz". With no dot,
              // lastIndexOf is -1, mid(0) is the whole name, and the next line clears it.
              QString LSuffix = AName.mid(AName.lastIndexOf(u'.') + 1).toLower();
              if (!AName.contains(u'.'))
                LSuffix.clear();
              auto LIcon = FWalk->IconCache.constFind(LSuffix);
              if (LIcon == FWalk->IconCache.constEnd())
                LIcon = FWalk->IconCache.insert(LSuffix,
                                                GetIconIndex(AName, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES));
              // An empty parent is the root folder, which is stored as "/".
              FPending.push_back({AName, AParent.isEmpty() ? QStringLiteral("/") : AParent, *LIcon});
              ++LSteps;
              ++FWalk->Added;
              if (OnFileAdded)
                OnFileAdded(FWalk->Added);
              // The window stays responsive without a turn of the event loop
              // per file.
              if (FYieldTimer.elapsed() >= 20)
              {
                LFlush();
                // Events run here, so a close or a keystroke can arrive mid-walk. A close sets
                // FFormClosing, and the return below stops the walk.
                QCoreApplication::processEvents();
                FYieldTimer.restart();
              }
              return !FFormClosing;
            });
  if (FFormClosing)
  {
    // Records gathered since the last flush are dropped, because the window is going away.
    FPending.clear();
    return false;
  }
  LFlush();
  return true;
}

void TSearchForFilesForm::Open(const QString& ARootDirectory)
{
  // FSearching refuses a second Open while one is still walking, which the processEvents calls
  // inside the walk would otherwise allow.
  if (ARootDirectory.isEmpty() || FSearching)
    return;
  // Appends the folder to the current title; SearchForFilesForm resets the title to the caption on
  // each call.
  setWindowTitle(windowTitle() + QStringLiteral(" - ") + ARootDirectory);
  show();
  raise();
  activateWindow();
  EditSearchFor->setFocus();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StatusText->setText(ConstantOr(QStringLiteral("CountingFiles"), QStringLiteral("Counting files...")));
  QCoreApplication::processEvents();
  // The window may have been closed during the events just processed.
  if (FFormClosing)
  {
    QApplication::restoreOverrideCursor();
    return;
  }
  // A full first walk, used only to size the progress bar and, below, as the number in the
  // summary.
  const int32_t LCount = CountFiles(ARootDirectory);
  QApplication::restoreOverrideCursor();
  if (FProgressBar)
  {
    FProgressBar->Show(LCount);
    FProgressBar->raise();
  }
  FStopWatch.start();
  FYieldTimer.start();
  EditSearchFor->setReadOnly(true);
  // Painting is paused for the walk and resumed only after sorting, so rows are not drawn in
  // discovery order.
  VirtualDrawTreeSearch->setUpdatesEnabled(false);
  TWalkState LWalk;
  // FWalk points to a local of this call, so it must be reset before every way out, as both paths
  // below do.
  FWalk = &LWalk;
  FSearching = true;
  bool LDone = false;
  try
  {
    LDone = SearchFiles(ARootDirectory);
  }
  catch (...)
  {
    FSearching = false;
    FWalk = nullptr;
    if (!FFormClosing)
    {
      VirtualDrawTreeSearch->setUpdatesEnabled(true);
      EditSearchFor->setReadOnly(false);
      if (FProgressBar)
        FProgressBar->Hide();
    }
    // The exception is passed on after the flags are reset and, if the window is still open, the
    // controls are restored.
    throw;
  }
  FSearching = false;
  FWalk = nullptr;
  if (!LDone || FFormClosing)
  {
    // Closed meanwhile: no summary, and the window goes now.
    deleteLater();
    return;
  }
  // Sorting happens once, after the walk. Records added during the walk stay in the order they
  // were found.
  FModel->Sort();
  VirtualDrawTreeSearch->setUpdatesEnabled(true);
  EditSearchFor->setReadOnly(false);
  if (FProgressBar)
    FProgressBar->Hide();
  const int64_t LElapsed = FStopWatch.elapsed();
  // The number shown is the count from the first walk, not the rows in the model.
  StatusText->setText(Format(LanguageDataModule().GetConstant(QStringLiteral("FilesFound")).isEmpty()
                                 ? QStringLiteral("%d file(s) have been found in %s")
                                 : LanguageDataModule().GetConstant(QStringLiteral("FilesFound")),
                             {LCount, ElapsedTimeText(LElapsed)}));
  // In front again once the command that opened it is over: a command handed
  // on by a later start brings the main window to the front when it ends.
  QTimer::singleShot(0, this,
                     [this]
                     {
                       if (FFormClosing)
                         return;
                       raise();
                       activateWindow();
                     });
  if (OnSearchDone)
    OnSearchDone();
}

// AOwner is used only when a window is created; later calls keep the first owner.
TSearchForFilesForm* SearchForFilesForm(QWidget* AOwner)
{
  if (!Instance())
    Instance() = new TSearchForFilesForm(AOwner);
  TSearchForFilesForm* LForm = Instance();
  // Translated anew at each call, from the caption the window was made with.
  LForm->setWindowTitle(CCaption);
  TranslateForm(LForm);
  SetFormCaption(LForm, nullptr, LForm->windowTitle());
  return LForm;
}

TSearchForFilesForm* SearchForFilesFormIfAny()
{
  // Returns an empty pointer when there is no window.
  return Instance();
}

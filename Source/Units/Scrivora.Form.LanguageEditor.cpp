/*
 * Edits an ini-style language file as a tree: top-level rows are sections, and their child rows
 * are objects whose caption, hint, text hint, shortcut and secondary shortcut come from keys with
 * no suffix, ":h", ":th", ":s" and ":s2". A ":t" key becomes a mark that paints the row in the
 * mark colour. Sections are read from the file on disk the first time they are expanded. Editing a
 * cell flags the entry as edited, marks it "Changed" and sets the modified state, and FLoading
 * keeps programmatic changes from counting as edits. SaveLanguageFile writes back only edited
 * entries of read sections and collects failures through an error hook.
 */
#include "Scrivora.Form.LanguageEditor.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "FileDialog.h"
#include "Keyboard.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace LanguageEditorUnit
{
namespace
{

// Returns the language data's constant, or the given English text when there is none.
QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// Filters on "*.lng", labelled with the language data's name for the type or with "Language
// files".
QString LanguageFilter()
{
  QString LType = LanguageDataModule().GetFileTypes(QStringLiteral("Language"));
  if (LType.isEmpty())
    LType = QStringLiteral("Language files");
  return QtNameFilter(LType, QStringLiteral("*.lng"));
}

// The pictures of the section kinds, in the order of the name rules.
QIcon SectionImage(int AIndex)
{
  // The order matches the codes of SectionIcon, 0 to 6; the clamp maps any other value onto the
  // first or last picture.
  static const QStyle::StandardPixmap CPixmaps[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_TitleBarNormalButton,
                                                    QStyle::SP_DesktopIcon,           QStyle::SP_FileDialogDetailedView,
                                                    QStyle::SP_MessageBoxWarning,     QStyle::SP_FileIcon,
                                                    QStyle::SP_FileDialogListView};
  return QApplication::style()->standardIcon(CPixmaps[std::clamp(AIndex, 0, 6)]);
}

// "LanguageEditorPosition" and "LanguageEditorSize" of the settings file.
const QString CPlacementName = QStringLiteral("LanguageEditor");

} // namespace
} // namespace LanguageEditorUnit

namespace
{

const QColor CMarkColor(0xFF, 0x6C, 0x6B);
const QString CChanged = QStringLiteral("Changed");

// The key suffixes of an object's texts, by column.
const QString& KeySuffix(int AColumn)
{
  // Indexed by column in header order, which must stay below colCount: object and caption keys
  // have no suffix, and the rest take ":h", ":th", ":s" and ":s2".
  static const QString LSuffixes[TLanguageEditorForm::colCount] = {
      QString(), QString(), QStringLiteral(":h"), QStringLiteral(":th"), QStringLiteral(":s"), QStringLiteral(":s2")};
  return LSuffixes[AColumn];
}

void PaintRow(QStandardItem* AFirst, const QList<QStandardItem*>& ARow)
{
  // A row counts as marked when its first cell's MarkRole text is not empty: "Translation needed",
  // a ":t" value or "Changed". Marked rows are painted in CMarkColor, and the others fall back to
  // the default colour.
  const bool LMarked = !AFirst->data(TLanguageEditorForm::MarkRole).toString().isEmpty();
  for (QStandardItem* LItem : ARow)
    if (LMarked)
      LItem->setForeground(CMarkColor);
    else
      LItem->setData(QVariant(), Qt::ForegroundRole);
}

QList<QStandardItem*> RowOf(QStandardItem* AFirst)
{
  QList<QStandardItem*> LRow;
  // Top-level rows have no parent item, so the invisible root is used to collect every cell of the
  // row.
  QStandardItem* LParent = AFirst->parent() ? AFirst->parent() : AFirst->model()->invisibleRootItem();
  for (int LColumn = 0; LColumn < TLanguageEditorForm::colCount; ++LColumn)
    if (QStandardItem* LItem = LParent->child(AFirst->row(), LColumn))
      LRow << LItem;
  return LRow;
}

// Written back as it was read: with a mark only when it had one.
bool HasByteOrderMark(const QString& AFileName)
{
  QFile LFile(AFileName);
  // A file that cannot be opened counts as having a mark.
  if (!LFile.open(QIODevice::ReadOnly))
    return true;
  const QByteArray LHead = LFile.read(3);
  // Checks the UTF-8 mark and both UTF-16 marks at the start of the file.
  return LHead.startsWith("\xEF\xBB\xBF") || LHead.startsWith("\xFF\xFE") || LHead.startsWith("\xFE\xFF");
}

} // namespace

QWidget* TLanguageEditLink::createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const
{
  // Object cells and section rows get no editor and so cannot be edited.
  if (AIndex.column() == TLanguageEditorForm::colObject || !AIndex.parent().isValid())
    return nullptr;
  if (AIndex.column() == TLanguageEditorForm::colShortcut ||
      AIndex.column() == TLanguageEditorForm::colSecondaryShortcut)
  {
    // Shortcut cells get an editable combo box, so either free text or a listed shortcut can be
    // entered.
    auto* LCombo = new TMyComboBox(AParent);
    LCombo->setEditable(true);
    LCombo->setObjectName(QStringLiteral("LanguageEditorComboBox"));
    return LCombo;
  }
  auto* LEdit = new TMyEdit(AParent);
  LEdit->setObjectName(QStringLiteral("LanguageEditorEdit"));
  return LEdit;
}

void TLanguageEditLink::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
  const QString LText = AIndex.data(Qt::EditRole).toString();
  if (auto* LCombo = qobject_cast<QComboBox*>(AEditor))
  {
    // Item 0 is the current text, followed by the non-empty shortcut choices.
    LCombo->clear();
    LCombo->addItem(LText);
    // The shared table starts with "no short cut", which the text itself covers.
    for (const QString& LChoice : ShortCutChoiceTexts())
      if (!LChoice.isEmpty())
        LCombo->addItem(LChoice);
    LCombo->setCurrentIndex(0);
    LCombo->setEditText(LText);
  }
  else if (auto* LEdit = qobject_cast<QLineEdit*>(AEditor))
    LEdit->setText(LText);
}

void TLanguageEditLink::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const
{
  QString LText;
  if (auto* LCombo = qobject_cast<QComboBox*>(AEditor))
    LText = LCombo->currentText();
  else if (auto* LEdit = qobject_cast<QLineEdit*>(AEditor))
    LText = LEdit->text();
  // Unchanged text is no edit: the entry keeps its mark.
  if (LText != AIndex.data(Qt::EditRole).toString())
    AModel->setData(AIndex, LText, Qt::EditRole);
}

TLanguageEditorForm::TLanguageEditorForm(QWidget* AOwner) : TMyForm(AOwner)
{
  setObjectName(QStringLiteral("LanguageEditorForm"));
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);

  const auto LAction = [this](const char* AName, const QString& AText, const QString& AHint)
  {
    auto* LResult = new TAction(AText, this);
    LResult->setObjectName(QString::fromLatin1(AName));
    LResult->SetHint(AHint);
    return LResult;
  };
  ActionFileNew = LAction("ActionFileNew", QStringLiteral("New"), QStringLiteral("Create a new language file"));
  ActionFileOpen = LAction("ActionFileOpen", QStringLiteral("Open"), QStringLiteral("Open an existing language file"));
  ActionFileSave = LAction("ActionFileSave", QStringLiteral("Save"), QStringLiteral("Save file"));
  ActionExit = LAction("ActionExit", QStringLiteral("Exit"), QStringLiteral("Exit the language editor"));
  // Save stays disabled until an edit; SetModified switches it.
  ActionFileSave->setEnabled(false);

  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar->addAction(ActionFileNew);
  ToolBar->addAction(ActionFileOpen);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionFileSave);
  ToolBar->addSeparator();
  ToolBar->addAction(ActionExit);
  LLayout->addWidget(ToolBar);

  Model = new QStandardItemModel(0, colCount, this);
  Model->setHorizontalHeaderLabels({QStringLiteral("Object"), QStringLiteral("Caption"), QStringLiteral("Hint"),
                                    QStringLiteral("Text hint"), QStringLiteral("Shortcut"),
                                    QStringLiteral("Secondary shortcut")});
  VirtualDrawTree = new QTreeView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(Model);
  VirtualDrawTree->setItemDelegate(new TLanguageEditLink(VirtualDrawTree));
  VirtualDrawTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed);
  VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectItems);
  const int LWidths[colCount] = {220, 220, 220, 100, 120, 120};
  for (int LColumn = 0; LColumn < colCount; ++LColumn)
    VirtualDrawTree->setColumnWidth(LColumn, LWidths[LColumn]);
  LLayout->addWidget(VirtualDrawTree, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusInsert = new QLabel(QStringLiteral(" Insert"), StatusBar);
  StatusModified = new QLabel(StatusBar);
  StatusHint = new QLabel(StatusBar);
  StatusInsert->setMinimumWidth(86);
  StatusModified->setMinimumWidth(86);
  StatusBar->addWidget(StatusInsert);
  StatusBar->addWidget(StatusModified);
  StatusBar->addWidget(StatusHint, 1);
  LLayout->addWidget(StatusBar);

  // The expanded index may be in any column, so column 0 is looked up. ReadSection itself skips
  // child rows and sections already read.
  connect(VirtualDrawTree, &QTreeView::expanded, this,
          [this](const QModelIndex& AIndex) { ReadSection(Model->itemFromIndex(AIndex.siblingAtColumn(0))); });
  // itemChanged fires for programmatic changes too, which is why ItemChanged checks FLoading.
  connect(Model, &QStandardItemModel::itemChanged, this, &TLanguageEditorForm::ItemChanged);
  connect(ActionFileSave, &QAction::triggered, this, [this] { SaveLanguageFile(); });
  connect(ActionExit, &QAction::triggered, this, &QDialog::close);
  connect(ActionFileOpen, &QAction::triggered, this,
          [this]
          {
            TOpenDialogRequest LRequest;
            LRequest.Parent = this;
            LRequest.Title = LanguageEditorUnit::ConstantOr(QStringLiteral("Open"), QStringLiteral("Open"));
            LRequest.Filter = LanguageEditorUnit::LanguageFilter();
            LRequest.InitialDir = GetLanguagesPath();
            LRequest.MultiSelect = false;
            const QStringList LNames = RunOpenDialog(LRequest);
            if (!LNames.isEmpty())
              FileOpen(LNames.constFirst());
          });
  connect(ActionFileNew, &QAction::triggered, this,
          [this]
          {
            // New does nothing when the languages folder does not exist.
            if (!QFileInfo(GetLanguagesPath()).isDir())
              return;
            TSaveDialogRequest LRequest;
            LRequest.Parent = this;
            LRequest.Title = LanguageEditorUnit::ConstantOr(QStringLiteral("SaveAs"), QStringLiteral("Save As"));
            LRequest.Filter = LanguageEditorUnit::LanguageFilter();
            LRequest.InitialDir = GetLanguagesPath();
            LRequest.DefaultExt = QStringLiteral("lng");
            const QString LName = RunSaveDialog(LRequest);
            if (!LName.isEmpty())
              FileNew(LName);
          });

  // Half the screen's available area, or a fixed size when there is no screen.
  if (const QScreen* LScreen = screen())
    resize(LScreen->availableGeometry().size() / 2);
  else
    resize(991, 521);
  UpdateCaption();
}

QString TLanguageEditorForm::SectionIcon(const QString& AName)
{
  // The first match wins, so "MessageDialog" gets "1" and never "4".
  if (AName.contains(u"About Language File"))
    return QStringLiteral("0");
  if (AName.contains(u"Dialog"))
    return QStringLiteral("1");
  if (AName.contains(u"Form"))
    return QStringLiteral("2");
  if (AName.contains(u"Frame"))
    return QStringLiteral("3");
  if (AName.contains(u"Message") || AName.contains(u"AskYes"))
    return QStringLiteral("4");
  if (AName.contains(u"FileTypes"))
    return QStringLiteral("5");
  return QStringLiteral("6");
}

void TLanguageEditorForm::Open()
{
  const QString LFolder = GetLanguagesPath();
  // The folder path is used directly as a prefix of the file name. A missing folder or file, or a
  // failed load, returns without showing the window.
  if (!QFileInfo(LFolder).isDir())
    return;
  const QString LFileName = LFolder + OptionsContainer().Language() + QStringLiteral(".lng");
  if (!QFileInfo(LFileName).isFile() || !LoadLanguageFile(LFileName))
    return;
  Translate();
  ReadFormPosition(this, LanguageEditorUnit::CPlacementName, true);
  RunModal(this);
}

void TLanguageEditorForm::Translate()
{
  // With hints in the status bar the controls show none.
  const bool LStatusHints = OptionsContainer().StatusBarShowHints();
  // With hints shown in the status bar, the actions' tooltips are cleared and hovering writes the
  // hint to the status bar instead.
  TranslateForm(this, LStatusHints);
  for (TAction* LAction : {ActionFileNew, ActionFileOpen, ActionFileSave, ActionExit})
  {
    LAction->setToolTip(LStatusHints ? QString() : LAction->Hint());
    // Old hover connections are dropped first, so that repeated calls do not stack handlers.
    disconnect(LAction, &QAction::hovered, this, nullptr);
    if (LStatusHints)
      connect(LAction, &QAction::hovered, this, [this, LAction] { StatusHint->setText(LAction->Hint()); });
  }
  UpdateCaption();
}

bool TLanguageEditorForm::LoadLanguageFile(const QString& AFileName)
{
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(AFileName);
  // On failure the filename and the tree are left as they were.
  if (!LFile)
    return false;
  FLanguageFilename = AFileName;
  FLoading = true;
  Model->removeRows(0, Model->rowCount());
  QStringList LSections;
  LFile->ReadSections(LSections);
  for (const QString& LSection : LSections)
  {
    QStringList LLines;
    LFile->ReadSectionValues(LSection, LLines);
    // A section is marked "Translation needed" when any of its key names (the text before '=')
    // ends with ":t".
    const bool LNeeds = std::any_of(LLines.cbegin(), LLines.cend(),
                                    [](const QString& L) { return L.section(u'=', 0, 0).endsWith(u":t"); });
    AddSectionNode(LSection, LNeeds);
  }
  Model->setSortRole(Qt::DisplayRole);
  // Case-insensitive and stable: sort by a lowered copy of the name.
  std::vector<QList<QStandardItem*>> LRows;
  // Rows are taken out, sorted stably ignoring case and put back; for example, "beta", "Alpha"
  // becomes "Alpha", "beta", and names equal apart from case keep their file order.
  while (Model->rowCount() > 0)
    LRows.push_back(Model->takeRow(0));
  std::stable_sort(LRows.begin(), LRows.end(),
                   [](const QList<QStandardItem*>& A, const QList<QStandardItem*>& B)
                   { return A.constFirst()->text().compare(B.constFirst()->text(), Qt::CaseInsensitive) < 0; });
  for (const QList<QStandardItem*>& LRow : LRows)
    Model->appendRow(LRow);
  FLoading = false;
  // A freshly loaded file is unmodified.
  SetModified(false);
  return true;
}

void TLanguageEditorForm::AddSectionNode(const QString& AName, bool ANeedsTranslation)
{
  QList<QStandardItem*> LRow;
  auto* LFirst = new QStandardItem(AName.trimmed());
  LFirst->setEditable(false);
  // UserRole holds the kind code as a string, and the icon comes from its numeric value.
  LFirst->setData(SectionIcon(AName), Qt::UserRole);
  LFirst->setIcon(LanguageEditorUnit::SectionImage(SectionIcon(AName).toInt()));
  LFirst->setData(ANeedsTranslation ? QStringLiteral("Translation needed") : QString(), MarkRole);
  // ReadRole false means the children have not been read yet.
  LFirst->setData(false, ReadRole);
  // A placeholder so that the section shows as expandable before it is read.
  LFirst->appendRow(new QStandardItem());
  LRow << LFirst;
  for (int LColumn = 1; LColumn < colCount; ++LColumn)
  {
    auto* LItem = new QStandardItem();
    LItem->setEditable(false);
    LRow << LItem;
  }
  PaintRow(LFirst, LRow);
  Model->appendRow(LRow);
}

// Case-insensitive; returns the first matching section, or null when none matches.
QStandardItem* TLanguageEditorForm::FindSection(const QString& AName) const
{
  for (int LRow = 0; LRow < Model->rowCount(); ++LRow)
    if (Model->item(LRow)->text().compare(AName, Qt::CaseInsensitive) == 0)
      return Model->item(LRow);
  return nullptr;
}

void TLanguageEditorForm::ReadSection(QStandardItem* ASection)
{
  // Reads only top-level rows, and each one only once.
  if (!ASection || ASection->parent() || ASection->data(ReadRole).toBool())
    return;
  FLoading = true;
  ASection->setData(true, ReadRole);
  // Removes the placeholder child.
  ASection->removeRows(0, ASection->rowCount());
  // From the file on disk, not from unsaved edits.
  if (std::unique_ptr<TIniFile> LFile = OpenLanguageFile(FLanguageFilename))
  {
    QStringList LLines;
    LFile->ReadSectionValues(ASection->text(), LLines);
    for (const QString& LLine : LLines)
      AddKeyValue(ASection, LLine);
  }
  FLoading = false;
}

void TLanguageEditorForm::AddKeyValue(QStandardItem* ASection, const QString& ALine)
{
  // The key is the text before the first '='; a line without '=' is all key with an empty value.
  const qsizetype LEqual = ALine.indexOf(u'=');
  const QString LKey = LEqual < 0 ? ALine : ALine.left(LEqual);
  const QString LValue = LEqual < 0 ? QString() : ALine.mid(LEqual + 1);
  QString LName = LKey;
  // Longer suffixes are removed before their prefixes: "Button1:s2" becomes "Button1", whereas
  // removing ":s" first would leave "Button12".
  for (const char16_t* LSuffix : {u":th", u":h", u":s2", u":s", u":t"})
  {
    const qsizetype LAt = LName.indexOf(QStringView(LSuffix));
    if (LAt >= 0)
      LName.remove(LAt, QStringView(LSuffix).size());
  }
  QStandardItem* LEntry = nullptr;
  // Keys of one name share a row, matched without case, so each suffix fills its own column.
  for (int LRow = 0; LRow < ASection->rowCount() && !LEntry; ++LRow)
    if (ASection->child(LRow)->text().compare(LName, Qt::CaseInsensitive) == 0)
      LEntry = ASection->child(LRow);
  if (!LEntry)
  {
    QList<QStandardItem*> LRow;
    LEntry = new QStandardItem(LName);
    LEntry->setEditable(false);
    LEntry->setData(false, EditedRole);
    LRow << LEntry;
    for (int LColumn = 1; LColumn < colCount; ++LColumn)
      LRow << new QStandardItem();
    ASection->appendRow(LRow);
  }
  // ":th" is tested before ":t" and ":s2" before ":s" for the same reason as above. A ":t" key
  // goes to the mark instead of a column.
  int LColumn = colCaption;
  if (LKey.contains(u":th"))
    LColumn = colTextHint;
  else if (LKey.contains(u":t"))
    LColumn = -1;
  else if (LKey.contains(u":h"))
    LColumn = colHint;
  else if (LKey.contains(u":s2"))
    LColumn = colSecondaryShortcut;
  else if (LKey.contains(u":s"))
    LColumn = colShortcut;
  if (LColumn < 0)
    LEntry->setData(LValue, MarkRole);
  else
    ASection->child(LEntry->row(), LColumn)->setText(LValue);
  // Repaints the row because the mark may have changed.
  PaintRow(LEntry, RowOf(LEntry));
}

void TLanguageEditorForm::ItemChanged(QStandardItem* AItem)
{
  // Ignores programmatic changes, section rows and the object column.
  if (FLoading || !AItem->parent() || AItem->column() == colObject)
    return;
  QStandardItem* LFirst = AItem->parent()->child(AItem->row(), colObject);
  // The item changes below emit itemChanged again; FLoading stops them from re-entering.
  FLoading = true;
  LFirst->setData(true, EditedRole);
  LFirst->setData(CChanged, MarkRole);
  PaintRow(LFirst, RowOf(LFirst));
  FLoading = false;
  SetModified(true);
}

bool TLanguageEditorForm::SaveLanguageFile()
{
  // The store reports its failures; they are collected here, so that a failed
  // save keeps the edits.
  QStringList LErrors;
  // The previous hook is restored after the try block, because the catch takes every exception.
  const TErrorHook LPrevious = SetErrorHook([&LErrors](const QString& AMessage) { LErrors << AMessage; });
  bool LOk = false;
  try
  {
    std::unique_ptr<TIniFile> LFile = OpenLanguageFile(FLanguageFilename);
    if (!LFile)
      LErrors << QStringLiteral("Cannot open file \"%1\".").arg(FLanguageFilename);
    else
    {
      // The byte order mark is written only when the file already had one.
      LFile->SetWriteByteOrderMark(HasByteOrderMark(FLanguageFilename));
      for (int LSectionRow = 0; LSectionRow < Model->rowCount(); ++LSectionRow)
      {
        QStandardItem* LSection = Model->item(LSectionRow);
        // Unread sections are skipped because their entries cannot have been edited.
        if (!LSection->data(ReadRole).toBool())
          continue;
        for (int LRow = 0; LRow < LSection->rowCount(); ++LRow)
        {
          QStandardItem* LEntry = LSection->child(LRow);
          // Untouched entries stay as the file has them, an empty hint too.
          if (!LEntry->data(EditedRole).toBool())
            continue;
          // Every text column of an edited entry is written, and a blank or whitespace-only cell
          // deletes its key instead of writing it empty.
          for (int LColumn = colCaption; LColumn < colCount; ++LColumn)
          {
            const QString LKey = LEntry->text() + KeySuffix(LColumn);
            const QString LValue = LSection->child(LRow, LColumn)->text();
            if (LValue.trimmed().isEmpty())
              LFile->DeleteKey(LSection->text(), LKey);
            else
              LFile->WriteString(LSection->text(), LKey, LValue);
          }
          // ItemChanged always sets the "Changed" mark on an edited entry, so its ":t" key is
          // removed as well.
          if (LEntry->data(MarkRole).toString().trimmed() == CChanged)
            LFile->DeleteKey(LSection->text(), LEntry->text() + QStringLiteral(":t"));
        }
      }
      // When the file could not be read whole, nothing is written and an error is recorded.
      if (LFile->ReadFailed())
        LErrors << QStringLiteral("The file \"%1\" could not be read whole; it is not written.").arg(FLanguageFilename);
      else
        LFile->UpdateFile();
      // Success requires that no error was collected, including those reported through the hook
      // during the writes.
      LOk = LErrors.isEmpty();
    }
  }
  catch (...)
  {
    LErrors << ExceptionMessage(std::current_exception());
  }
  SetErrorHook(LPrevious);
  // On failure the edits, marks and modified state are all kept.
  if (!LOk)
  {
    ShowErrorMessage(LErrors.join(u'\n'));
    return false;
  }
  // After a successful save, the edited flags and "Changed" marks are cleared; FLoading stops
  // these changes from counting as edits.
  FLoading = true;
  for (int LSectionRow = 0; LSectionRow < Model->rowCount(); ++LSectionRow)
  {
    QStandardItem* LSection = Model->item(LSectionRow);
    for (int LRow = 0; LRow < LSection->rowCount(); ++LRow)
    {
      QStandardItem* LEntry = LSection->child(LRow);
      if (!LEntry->data(EditedRole).toBool())
        continue;
      LEntry->setData(false, EditedRole);
      if (LEntry->data(MarkRole).toString().trimmed() == CChanged)
        LEntry->setData(QString(), MarkRole);
      PaintRow(LEntry, RowOf(LEntry));
    }
  }
  FLoading = false;
  SetModified(false);
  return true;
}

bool TLanguageEditorForm::QuerySave()
{
  if (!FModified)
    return true;
  // Yes saves and returns false when the save fails, No discards, and any other answer cancels.
  switch (AskSaveChanges(true))
  {
  case mrYes: return SaveLanguageFile();
  case mrNo: return true;
  default: return false;
  }
}

void TLanguageEditorForm::FileOpen(const QString& AFileName)
{
  if (QuerySave())
    LoadLanguageFile(AFileName);
}

void TLanguageEditorForm::FileNew(const QString& AFileName)
{
  if (!QuerySave())
    return;
  const QString LSource = GetLanguagesPath() + OptionsContainer().Language() + QStringLiteral(".lng");
  // Picking the current language file itself just loads it. Otherwise the target is removed first
  // because QFile::copy does not overwrite an existing file.
  if (QFileInfo(AFileName).absoluteFilePath() != QFileInfo(LSource).absoluteFilePath())
  {
    QFile::remove(AFileName);
    if (!QFile::copy(LSource, AFileName))
    {
      ShowErrorMessage(QStringLiteral("Cannot create file \"%1\".").arg(AFileName));
      return;
    }
  }
  LoadLanguageFile(AFileName);
}

void TLanguageEditorForm::SetModified(bool AValue)
{
  FModified = AValue;
  ActionFileSave->setEnabled(AValue);
  StatusModified->setText(AValue ? LanguageDataModule().GetConstant(QStringLiteral("Modified")) : QString());
  UpdateCaption();
}

void TLanguageEditorForm::UpdateCaption()
{
  QString LFormat = LanguageDataModule().GetConstant(QStringLiteral("LanguageEditor"));
  if (LFormat.isEmpty())
    LFormat = QStringLiteral("Language Editor - %s");
  // The caption shows the file name with "~" appended while there are unsaved changes.
  setWindowTitle(Format(LFormat, {FLanguageFilename + (FModified ? QStringLiteral("~") : QString())}));
}

void TLanguageEditorForm::closeEvent(QCloseEvent* AEvent)
{
  // The position is written even when the close is then cancelled.
  WriteFormPosition(this, LanguageEditorUnit::CPlacementName, true);
  // The close is ignored only when the answer is Yes and the save fails; any other answer closes
  // without saving.
  if (FModified && AskSaveChanges(false) == mrYes && !SaveLanguageFile())
  {
    AEvent->ignore();
    return;
  }
  TMyForm::closeEvent(AEvent);
}

void RegisterLanguageEditorOperations()
{
  SetCommandOperation(TEditorCommand::ecLanguageEditor,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        // After the command has returned: a command sent by a
                        // second start must not wait for the modal window.
                        QTimer::singleShot(0, &F,
                                           [&F]
                                           {
                                             // The form lives on the stack while Open runs it
                                             // modally, and the language is applied again
                                             // afterwards.
                                             TLanguageEditorForm LForm(&F);
                                             LForm.Open();
                                             F.SetLanguage(OptionsContainer().Language(), false);
                                           });
                      });
}

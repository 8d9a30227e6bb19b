#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QStyledItemDelegate>

class QLabel;
class QStandardItem;
class QStandardItemModel;
class QStatusBar;
class QToolBar;
class QTreeView;
class TAction;

// The editors of the language editor's cells: none for the object column and
// for section rows, a list of shortcut texts for the two shortcut columns, an
// edit box for the others.
class TLanguageEditLink : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                        const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
};

// Edits a language file entry by entry: sections are the top level of a tree,
// and a section's entries are read from the file when it is first expanded.
// Saving writes only the entries edited since loading.
class TLanguageEditorForm : public TMyForm
{
  Q_OBJECT

public:
  enum TColumn
  {
    colObject,
    colCaption,
    colHint,
    colTextHint,
    colShortcut,
    colSecondaryShortcut,
    colCount
  };
  // Item roles of column 0.
  static constexpr int MarkRole = Qt::UserRole + 1;
  static constexpr int EditedRole = Qt::UserRole + 2;
  static constexpr int ReadRole = Qt::UserRole + 3;

  explicit TLanguageEditorForm(QWidget* AOwner = nullptr);

  // The current language's file from the languages folder, shown modally;
  // nothing when there is no such file.
  void Open();
  bool LoadLanguageFile(const QString& AFileName);
  // False, with the error shown and the edits kept, when the file could not
  // be written.
  bool SaveLanguageFile();
  // Asks about unsaved edits: true when it is fine to go on.
  bool QuerySave();
  void FileNew(const QString& AFileName);
  void FileOpen(const QString& AFileName);
  // Reads a section's entries when it has not been read yet.
  void ReadSection(QStandardItem* ASection);
  QStandardItem* FindSection(const QString& AName) const;

  const QString& LanguageFilename() const { return FLanguageFilename; }
  bool Modified() const { return FModified; }
  static QString SectionIcon(const QString& AName);

  QToolBar* ToolBar;
  QTreeView* VirtualDrawTree;
  QStandardItemModel* Model;
  QStatusBar* StatusBar;
  QLabel* StatusInsert;
  QLabel* StatusModified;
  QLabel* StatusHint;
  TAction* ActionFileNew;
  TAction* ActionFileOpen;
  TAction* ActionFileSave;
  TAction* ActionExit;

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void AddSectionNode(const QString& AName, bool ANeedsTranslation);
  void AddKeyValue(QStandardItem* ASection, const QString& ALine);
  void ItemChanged(QStandardItem* AItem);
  void SetModified(bool AValue);
  void UpdateCaption();
  // The form and its actions from the language files; hints on the controls
  // or in the status bar as the option says.
  void Translate();

  QString FLanguageFilename;
  bool FModified = false;
  bool FLoading = false;
};

// The language-editor command edits the current language's file and applies
// the language again afterwards.
void RegisterLanguageEditorOperations();

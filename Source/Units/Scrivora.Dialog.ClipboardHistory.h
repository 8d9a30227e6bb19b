#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QListView;
class QStandardItemModel;
class TAction;
class TButtonBar;

// The texts copied to the clipboard, shown without waiting. The list is the
// caller's own: "Clear all" empties it.
class TClipboardHistoryDialog : public TBaseDialog
{
  Q_OBJECT

public:
  using TInsertInEditorEvent = std::function<void(const QString& AText)>;

  explicit TClipboardHistoryDialog(QWidget* AOwner = nullptr);

  void Open(QStringList* AClipboardHistoryItems);
  QString SelectedText() const;
  // The list shown again after the caller changed it.
  void Reload() { Fill(); }

  TInsertInEditorEvent OnInsertInEditor;

  TAction* ActionClearAll;
  TAction* ActionCopyToClipboard;
  TAction* ActionInsertInEditor;
  QListView* VirtualDrawTree;
  TButtonBar* ButtonBar;

  void reject() override;

private:
  void Fill();
  void UpdateActions();

  QStringList* FClipboardHistoryItems = nullptr;
  QStandardItemModel* FModel;
};

// The one clipboard-history dialog, created on first use; it frees itself
// on close, and the next call makes a new one.
TClipboardHistoryDialog* ClipboardHistoryDialog();
// The open dialog, or null; never creates one.
TClipboardHistoryDialog* ClipboardHistoryDialogIfAny();

// The main window's tool commands: the clipboard history fed by the
// clipboard monitor, and the dialog over it.

#include "Scrivora.Main.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "MyComponent.ClipboardMonitor.h"
#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace MainTools
{

// The clipboard holds what this program put there. The offscreen and
// minimal platforms keep a clipboard inside the process, so whatever it
// holds came from here; the others report their owner.
bool ClipboardIsOurs()
{
  const QString LPlatform = QGuiApplication::platformName();
  if (LPlatform == QLatin1String("offscreen") || LPlatform == QLatin1String("minimal"))
    return true;
  return QGuiApplication::clipboard()->ownsClipboard();
}

} // namespace MainTools

void TMainForm::CreateToolsActions()
{
  FClipboardMonitor = new TMyClipboardMonitor(this);
  FClipboardMonitor->setObjectName(QStringLiteral("ClipboardMonitor"));
  FClipboardMonitor->SetEnabled(OptionsContainer().ClipboardHistoryEnabled());
  FClipboardMonitor->OnChange = [this](QObject*) { ClipboardMonitorChange(); };

  if (!FindAction(QStringLiteral("ActionToolsClipboardHistory")))
  {
    QAction* LAction = AddBarAction(QStringLiteral("ActionToolsClipboardHistory"), QStringLiteral("Clipboard history"));
    ActionList.SetCommand(LAction->objectName(), TEditorCommand::ecOpenClipboardHistory);
    connect(LAction, &QAction::triggered, this,
            [this] { ProtectEvent([&] { ProcessCommand(TEditorCommand::ecOpenClipboardHistory); }); });
  }
}

void TMainForm::RegisterToolsOperations()
{
  SetCommandOperation(TEditorCommand::ecOpenClipboardHistory,
                      [](TMainForm& F, const TCommandArg&) { F.OpenClipboardHistory(); });
}

void TMainForm::ClipboardMonitorChange()
{
  if (!FClipboardMonitor || !FClipboardMonitor->Enabled() || !MainTools::ClipboardIsOurs())
    return;
  const QMimeData* LData = QGuiApplication::clipboard()->mimeData();
  if (!LData || !LData->hasText())
    return;
  const QString LText = LData->text();
  // An empty text is nothing to insert again; a known one keeps its place.
  if (LText.isEmpty() || FClipboardHistoryItems.contains(LText, Qt::CaseSensitive))
    return;
  FClipboardHistoryItems.prepend(LText);
  const qsizetype LCount = std::max(0, OptionsContainer().ClipboardHistoryItemsCount());
  while (FClipboardHistoryItems.size() > LCount)
    FClipboardHistoryItems.removeLast();
  if (TClipboardHistoryDialog* LDialog = ClipboardHistoryDialogIfAny())
    LDialog->Reload();
}

void TMainForm::OpenClipboardHistory()
{
  TClipboardHistoryDialog* LDialog = ClipboardHistoryDialog();
  LDialog->OnInsertInEditor = [this](const QString& AText)
  { ProtectEvent([&] { InsertClipboardHistoryItem(AText); }); };
  LDialog->Open(&FClipboardHistoryItems);
}

void TMainForm::InsertClipboardHistoryItem(const QString& AText)
{
  if (AText.isEmpty() || !FEditor)
    return;
  TVelloc* LVelloc = FEditor->GetActiveEditor();
  if (!LVelloc)
    return;
  LVelloc->InsertText(AText);
  FEditor->SetEditorModified(LVelloc, true);
}

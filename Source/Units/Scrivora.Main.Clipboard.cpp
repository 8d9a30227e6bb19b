// The clipboard commands, routed by where the focus is.

#include "Scrivora.Main.Clipboard.h"

#include "HexEditor.Editor.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"

namespace MainClipboardUnit
{
namespace
{

// The three commands that the directory panel, the hex view and the text view each answer.
enum class TClipboardAction
{
  caCopy,
  caCut,
  caPaste
};

// Focus decides the target. A directory panel that exists but lacks the focus falls through to the
// active editor, and with no active editor nothing happens. AWithLineNumbers reaches only the text
// view's copy.
void RouteClipboard(TMainForm& AForm, TClipboardAction AAction, bool AWithLineNumbers)
{
  using enum TClipboardAction;
  if (TDirectory* LDirectory = AForm.Directory(); LDirectory && LDirectory->Focused())
  {
    switch (AAction)
    {
    case caCopy: LDirectory->CopyToClipboard(); break;
    case caCut: LDirectory->Cut(); break;
    case caPaste: LDirectory->Paste(); break;
    }
    return;
  }
  TEditor* LEditor = AForm.ActiveEditor();
  if (!LEditor)
    return;
  // A hex view copies bytes; line numbers mean nothing there.
  if (THexEditor* LHex = LEditor->GetActiveHexEditor())
  {
    switch (AAction)
    {
    case caCopy: LHex->CopyToClipboard(); break;
    case caCut: LHex->Cut(); break;
    case caPaste: LHex->Paste(); break;
    }
    return;
  }
  switch (AAction)
  {
  case caCopy: LEditor->Copy(AWithLineNumbers); break;
  case caCut: LEditor->Cut(); break;
  case caPaste: LEditor->Paste(); break;
  }
}

} // namespace
} // namespace MainClipboardUnit

// Both copy commands share one operation. Line numbers come only from a nonzero argument, so
// ecCopyWithLineNumbers with a zero argument copies plain text.
void RegisterMainClipboardOperations()
{
  using namespace MainClipboardUnit;
  using enum TEditorCommand;
  // The dispatcher hands the line-number flag of the copy as 0 or 1.
  for (const TEditorCommand LCommand : {ecCopy, ecCopyWithLineNumbers})
    SetCommandOperation(LCommand, [](TMainForm& F, const TCommandArg& AData)
                        { RouteClipboard(F, TClipboardAction::caCopy, AData.Integer() != 0); });
  // Cut and paste ignore their argument.
  SetCommandOperation(ecCut,
                      [](TMainForm& F, const TCommandArg&) { RouteClipboard(F, TClipboardAction::caCut, false); });
  SetCommandOperation(ecPaste,
                      [](TMainForm& F, const TCommandArg&) { RouteClipboard(F, TClipboardAction::caPaste, false); });
}

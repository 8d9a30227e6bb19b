// The editing commands the main window hands the active tab: caret and
// selection moves, deletions, insertions, the clipboard, undo and redo.

#include "ColorDialog.h"
#include "Exception.h"
#include "MyControl.ComboBox.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Clipboard.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QUuid>
#include <exception>

bool TEditor::ExecuteEditorCommand(uint16_t ACommand, QChar AChar)
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return false;
  LEditor->CommandProcessor(ACommand, AChar);
  return true;
}

void TEditor::RefreshCaption(const TVelloc* AEditor)
{
  SetActivePageCaptionModified(AEditor->Modified());
}

// One command each, with the character the command's key would carry.
#define SCRIVORA_EDITOR_COMMAND(AMethod, ACommand, AChar)                                                              \
  void TEditor::AMethod()                                                                                              \
  {                                                                                                                    \
    ExecuteEditorCommand(TKeyCommands::ACommand, QChar(char16_t(AChar)));                                              \
  }

SCRIVORA_EDITOR_COMMAND(MoveCaretLeft, Left, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretRight, Right, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretUp, Up, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretDown, Down, 0)
SCRIVORA_EDITOR_COMMAND(MovePreviousWord, WordLeft, 0)
SCRIVORA_EDITOR_COMMAND(MoveNextWord, WordRight, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretLineBegin, LineBegin, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretLineEnd, LineEnd, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageUp, PageUp, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageDown, PageDown, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageLeft, PageLeft, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageRight, PageRight, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageTop, PageTop, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretPageBottom, PageBottom, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretTop, EditorTop, 0)
SCRIVORA_EDITOR_COMMAND(MoveCaretBottom, EditorBottom, 0)
SCRIVORA_EDITOR_COMMAND(SelectionLeft, SelectionLeft, 0)
SCRIVORA_EDITOR_COMMAND(SelectionRight, SelectionRight, 0)
SCRIVORA_EDITOR_COMMAND(SelectionUp, SelectionUp, 0)
SCRIVORA_EDITOR_COMMAND(SelectionDown, SelectionDown, 0)
SCRIVORA_EDITOR_COMMAND(SelectionWordLeft, SelectionWordLeft, 0)
SCRIVORA_EDITOR_COMMAND(SelectionWordRight, SelectionWordRight, 0)
SCRIVORA_EDITOR_COMMAND(SelectionLineBegin, SelectionLineBegin, 0)
SCRIVORA_EDITOR_COMMAND(SelectionLineEnd, SelectionLineEnd, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageUp, SelectionPageUp, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageDown, SelectionPageDown, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageLeft, SelectionPageLeft, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageRight, SelectionPageRight, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageTop, SelectionPageTop, 0)
SCRIVORA_EDITOR_COMMAND(SelectionPageBottom, SelectionPageBottom, 0)
SCRIVORA_EDITOR_COMMAND(SelectionEditorTop, SelectionEditorTop, 0)
SCRIVORA_EDITOR_COMMAND(SelectionEditorBottom, SelectionEditorBottom, 0)
SCRIVORA_EDITOR_COMMAND(SelectionWord, SelectionWord, 0)
SCRIVORA_EDITOR_COMMAND(ScrollUp, ScrollUp, 0)
SCRIVORA_EDITOR_COMMAND(ScrollDown, ScrollDown, 0)
SCRIVORA_EDITOR_COMMAND(ScrollLeft, ScrollLeft, 0)
SCRIVORA_EDITOR_COMMAND(ScrollRight, ScrollRight, 0)
SCRIVORA_EDITOR_COMMAND(InsertMode, InsertMode, 0)
SCRIVORA_EDITOR_COMMAND(OverwriteMode, OverwriteMode, 0)
SCRIVORA_EDITOR_COMMAND(InsertBackspace, Backspace, 0)
SCRIVORA_EDITOR_COMMAND(Clear, Clear, 0)
SCRIVORA_EDITOR_COMMAND(DeleteBeginningOfLine, DeleteBeginningOfLine, 'T')
SCRIVORA_EDITOR_COMMAND(DeleteCharForward, DeleteChar, 0)
SCRIVORA_EDITOR_COMMAND(DeleteEndOfLine, DeleteEndOfLine, 'Y')
SCRIVORA_EDITOR_COMMAND(DeleteLine, DeleteLine, 'Y')
SCRIVORA_EDITOR_COMMAND(DeleteWhitespaceBackward, DeleteWhitespaceBackward, 8)
SCRIVORA_EDITOR_COMMAND(DeleteWhitespaceForward, DeleteWhitespaceForward, 127)
SCRIVORA_EDITOR_COMMAND(DeleteWord, DeleteWord, 'W')
SCRIVORA_EDITOR_COMMAND(DeleteWordBackward, DeleteWordBackward, 8)
SCRIVORA_EDITOR_COMMAND(DeleteWordForward, DeleteWordForward, 127)
SCRIVORA_EDITOR_COMMAND(InsertLineBreak, LineBreak, 0)
SCRIVORA_EDITOR_COMMAND(IncreaseIndent, BlockIndent, 'I')
SCRIVORA_EDITOR_COMMAND(DecreaseIndent, BlockUnindent, 'U')
SCRIVORA_EDITOR_COMMAND(InsertTab, Tab, 0)
SCRIVORA_EDITOR_COMMAND(MoveLineUp, MoveLineUp, 0)
SCRIVORA_EDITOR_COMMAND(MoveLineDown, MoveLineDown, 0)
SCRIVORA_EDITOR_COMMAND(ToggleLineComment, LineComment, 0)
SCRIVORA_EDITOR_COMMAND(ToggleBlockComment, BlockComment, 0)

#undef SCRIVORA_EDITOR_COMMAND

void TEditor::InsertLine()
{
  if (ExecuteEditorCommand(TKeyCommands::InsertLine, QChar(u'N')))
    RefreshCaption(GetFocusedEditor());
}

void TEditor::InsertChar(QChar AChar)
{
  ExecuteEditorCommand(TKeyCommands::Char, AChar);
}

namespace EditorCommandsUnit
{

// The caret's position with one coordinate replaced is the go-to command's
// data.
void GoToCoordinate(TVelloc* AEditor, uint16_t ACommand, int32_t TVellocTextPosition::*ACoordinate, int32_t AValue)
{
  if (!AEditor)
    return;
  TVellocTextPosition LPosition = AEditor->TextPosition();
  LPosition.*ACoordinate = AValue;
  AEditor->CommandProcessor(ACommand, QChar(), TVellocCommandData(LPosition));
}

} // namespace EditorCommandsUnit

void TEditor::MoveCaretX(int32_t AX)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::GoToXY, &TVellocTextPosition::Char, AX);
}

void TEditor::MoveCaretY(int32_t AY)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::GoToXY, &TVellocTextPosition::Line, AY);
}

void TEditor::SelectionCaretX(int32_t AX)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::SelectionGoToXY, &TVellocTextPosition::Char, AX);
}

void TEditor::SelectionCaretY(int32_t AY)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::SelectionGoToXY, &TVellocTextPosition::Line, AY);
}

// A tab that shows its hex view has an invisible text editor: it is not
// undone there.
void TEditor::Undo()
{
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && LEditor->isVisible())
  {
    LEditor->DoUndo();
    RefreshCaption(LEditor);
  }
  UpdateModifiedEditors();
  if (ClearStatusPanelHint)
    ClearStatusPanelHint(this);
}

void TEditor::Redo()
{
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && LEditor->isVisible())
    LEditor->DoRedo();
  UpdateModifiedEditors();
  if (ClearStatusPanelHint)
    ClearStatusPanelHint(this);
}

void TEditor::GuardClipboard(const std::function<void()>& AOperation)
{
  try
  {
    AOperation();
  }
  catch (const EVellocOpenClipboardException& E)
  {
    if (OptionsContainer().ShowOpenClipboardErrorMessage())
      ShowErrorMessage(E.Message());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  catch (const std::exception& E)
  {
    ShowErrorMessage(QString::fromLocal8Bit(E.what()));
  }
}

void TEditor::Cut()
{
  if (TVelloc* LEditor = GetFocusedEditor())
    GuardClipboard([LEditor] { LEditor->CutToClipboard(); });
}

void TEditor::Copy(bool AWithLineNumbers)
{
  if (TVelloc* LEditor = GetFocusedEditor())
    GuardClipboard([LEditor, AWithLineNumbers] { LEditor->CopyToClipboard(AWithLineNumbers); });
}

void TEditor::Paste()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (LEditor && LEditor->hasFocus())
    GuardClipboard([LEditor] { LEditor->PasteFromClipboard(); });
  else
    GuardClipboard([this] { PasteSearchText(); });
}

void TEditor::PasteSearchText()
{
  TVelloc* LEditor = GetActiveEditor();
  TVelloc* LSplitEditor = GetActiveSplitEditor();
  const bool LToEditor = LEditor && LEditor->Search()->Enabled() && LEditor->Search()->Visible();
  const bool LToSplitEditor = LSplitEditor && LSplitEditor->Search()->Enabled();
  if (!LToEditor && !LToSplitEditor)
    return;
  const QString LText = (LEditor ? LEditor : LSplitEditor)->GetClipboardText();
  if (LToEditor)
  {
    LEditor->Search()->SetSearchText(LText);
    TOptionsContainer& LOptions = OptionsContainer();
    if (!LOptions.FileSpecificSearch())
      LOptions.FileSpecificSearchText = LText;
    if (TMyComboBox* LBox = GetActiveComboBoxSearchText(); LBox && LBox->lineEdit())
      LBox->lineEdit()->insert(LEditor->Search()->SearchText());
  }
  if (LToSplitEditor)
    LSplitEditor->Search()->SetSearchText(LText);
}

namespace EditorCommandsUnit
{

bool BoxHasFocus(const TMyComboBox* ABox)
{
  return ABox && (ABox->hasFocus() || (ABox->lineEdit() && ABox->lineEdit()->hasFocus()));
}

} // namespace EditorCommandsUnit

void TEditor::SelectAll()
{
  TsTabSheet* LPage = GetActivePage();
  if (LPage && EditorCommandsUnit::BoxHasFocus(LPage->Search().ComboBoxSearchText))
    LPage->Search().ComboBoxSearchText->SelectAllText();
  else if (LPage && EditorCommandsUnit::BoxHasFocus(LPage->BookmarkList().ComboBoxBookmarkListFilter))
    LPage->BookmarkList().ComboBoxBookmarkListFilter->SelectAllText();
  else if (TVelloc* LEditor = GetFocusedEditor())
    LEditor->SelectAll();
}

void TEditor::InsertControlCharacter(const QString& AChar)
{
  if (TVelloc* LEditor = GetActiveEditor())
  {
    LEditor->InsertText(AChar);
    RefreshCaption(LEditor);
  }
}

void TEditor::InsertNull()
{
  InsertControlCharacter(QString(QChar(u'\x1A')));
}

void TEditor::InsertText(const QString& AText)
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  if (AText.isEmpty())
    ShowTextInsertWindow(LEditor);
  else
    LEditor->InsertText(AText);
}

void TEditor::InsertTag()
{
  QString LName;
  if (TInputQueryDialog::ClassShowModal(FPageControl->window(),
                                        LanguageDataModule().GetConstant(QStringLiteral("InsertTags")), LName, 186,
                                        false) != 1)
    return;
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  LEditor->InsertText(QStringLiteral("<%1></%1>").arg(LName));
  // Between the two tags.
  const TVellocViewPosition LPosition = LEditor->ViewPosition();
  LEditor->SetViewPosition({LPosition.Column - int32_t(LName.size()) - 3, LPosition.Row});
  RefreshCaption(LEditor);
}

void TEditor::InsertHexColor()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  LEditor->BeginUndoBlock();
  const auto LEnd = qScopeGuard([LEditor] { LEditor->EndUndoBlock(); });
  const TVellocTextPosition LCaret = LEditor->TextPosition();
  const TVellocTextPosition LSelectionStart = LEditor->SelectionStartPosition();
  const TVellocTextPosition LSelectionEnd = LEditor->SelectionEndPosition();
  // A colour is a word with its "#"; the caret may stand just after it.
  const TVellocCharSet LHash{u'#'};
  QString LWord = LEditor->WordAtTextPosition(LCaret, true, LHash);
  if (LWord.isEmpty())
    LWord = LEditor->WordAtTextPosition({LCaret.Char - 1, LCaret.Line}, true, LHash);
  TColorDialogRequest LRequest;
  LRequest.Parent = FPageControl->window();
  LRequest.Color = HexColorToColor(LWord);
  TColor LColor = clNone;
  if (!RunColorDialog(LRequest, LColor))
  {
    // Cancelled: the selection the word search made goes again.
    LEditor->SetTextPositionAndSelection(LCaret, LSelectionStart, LSelectionEnd);
    return;
  }
  const TColor LRGB = ColorToRGB(LColor);
  const auto LHex = [](uint32_t AByte) { return QStringLiteral("%1").arg(AByte & 0xFF, 2, 16, QChar(u'0')).toUpper(); };
  const QString LText = u'#' + LHex(LRGB) + LHex(LRGB >> 8) + LHex(LRGB >> 16);
  if (LEditor->SelectionAvailable())
    LEditor->SetSelectedText(LText);
  else
    LEditor->InsertText(LText);
  RefreshCaption(LEditor);
  LEditor->ClearSelection();
}

void TEditor::InsertDateTime()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  const QDateTime LNow = QDateTime::currentDateTime();
  const QLocale LLocale = QLocale::system();
  LEditor->InsertText(LLocale.toString(LNow.date(), QLocale::ShortFormat) + u' ' +
                      LLocale.toString(LNow.time(), QLocale::LongFormat));
  RefreshCaption(LEditor);
}

void TEditor::InsertGUID()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  const QUuid LGuid = QUuid::createUuid();
  if (LGuid.isNull())
    return;
  LEditor->InsertText(LGuid.toString(QUuid::WithBraces).toUpper());
  RefreshCaption(LEditor);
}

void RegisterEditorCommandOperations()
{
  using enum TEditorCommand;
  using TMethod = void (TEditor::*)();
  struct TRow
  {
    TEditorCommand Command;
    TMethod Method;
  };
  static constexpr TRow CRows[] = {
      {ecMoveCaretBottom, &TEditor::MoveCaretBottom},
      {ecMoveCaretDown, &TEditor::MoveCaretDown},
      {ecMoveCaretLeft, &TEditor::MoveCaretLeft},
      {ecMoveCaretLineBegin, &TEditor::MoveCaretLineBegin},
      {ecMoveCaretLineEnd, &TEditor::MoveCaretLineEnd},
      {ecMoveCaretPageBottom, &TEditor::MoveCaretPageBottom},
      {ecMoveCaretPageDown, &TEditor::MoveCaretPageDown},
      {ecMoveCaretPageLeft, &TEditor::MoveCaretPageLeft},
      {ecMoveCaretPageRight, &TEditor::MoveCaretPageRight},
      {ecMoveCaretPageTop, &TEditor::MoveCaretPageTop},
      {ecMoveCaretPageUp, &TEditor::MoveCaretPageUp},
      {ecMoveCaretRight, &TEditor::MoveCaretRight},
      {ecMoveCaretTop, &TEditor::MoveCaretTop},
      {ecMoveCaretUp, &TEditor::MoveCaretUp},
      {ecMoveNextWord, &TEditor::MoveNextWord},
      {ecMovePreviousWord, &TEditor::MovePreviousWord},
      {ecScrollDown, &TEditor::ScrollDown},
      {ecScrollLeft, &TEditor::ScrollLeft},
      {ecScrollRight, &TEditor::ScrollRight},
      {ecScrollUp, &TEditor::ScrollUp},
      {ecSelectionDown, &TEditor::SelectionDown},
      {ecSelectionEditorBottom, &TEditor::SelectionEditorBottom},
      {ecSelectionEditorTop, &TEditor::SelectionEditorTop},
      {ecSelectionLeft, &TEditor::SelectionLeft},
      {ecSelectionLineBegin, &TEditor::SelectionLineBegin},
      {ecSelectionLineEnd, &TEditor::SelectionLineEnd},
      {ecSelectionPageBottom, &TEditor::SelectionPageBottom},
      {ecSelectionPageDown, &TEditor::SelectionPageDown},
      {ecSelectionPageLeft, &TEditor::SelectionPageLeft},
      {ecSelectionPageRight, &TEditor::SelectionPageRight},
      {ecSelectionPageTop, &TEditor::SelectionPageTop},
      {ecSelectionPageUp, &TEditor::SelectionPageUp},
      {ecSelectionRight, &TEditor::SelectionRight},
      {ecSelectionUp, &TEditor::SelectionUp},
      {ecSelectionWord, &TEditor::SelectionWord},
      {ecSelectionWordLeft, &TEditor::SelectionWordLeft},
      {ecSelectionWordRight, &TEditor::SelectionWordRight},
      {ecClear, &TEditor::Clear},
      {ecDecreaseIndent, &TEditor::DecreaseIndent},
      {ecIncreaseIndent, &TEditor::IncreaseIndent},
      {ecDeleteBeginningOfLine, &TEditor::DeleteBeginningOfLine},
      {ecDeleteCharForward, &TEditor::DeleteCharForward},
      {ecDeleteEndOfLine, &TEditor::DeleteEndOfLine},
      {ecDeleteLine, &TEditor::DeleteLine},
      {ecDeleteWhitespaceBackward, &TEditor::DeleteWhitespaceBackward},
      {ecDeleteWhitespaceForward, &TEditor::DeleteWhitespaceForward},
      {ecDeleteWord, &TEditor::DeleteWord},
      {ecDeleteWordBackward, &TEditor::DeleteWordBackward},
      {ecDeleteWordForward, &TEditor::DeleteWordForward},
      {ecInsertBackspace, &TEditor::InsertBackspace},
      {ecInsertLine, &TEditor::InsertLine},
      {ecInsertLineBreak, &TEditor::InsertLineBreak},
      {ecInsertMode, &TEditor::InsertMode},
      {ecInsertTab, &TEditor::InsertTab},
      {ecMoveLineDown, &TEditor::MoveLineDown},
      {ecMoveLineUp, &TEditor::MoveLineUp},
      {ecOverwriteMode, &TEditor::OverwriteMode},
      {ecToggleBlockComment, &TEditor::ToggleBlockComment},
      {ecToggleLineComment, &TEditor::ToggleLineComment},
      {ecInsertDateTime, &TEditor::InsertDateTime},
      {ecInsertGUID, &TEditor::InsertGUID},
      {ecInsertHexColor, &TEditor::InsertHexColor},
      {ecInsertNull, &TEditor::InsertNull},
      {ecInsertTag, &TEditor::InsertTag},
      {ecUndo, &TEditor::Undo},
      {ecRedo, &TEditor::Redo},
      {ecSelectAll, &TEditor::SelectAll},
      {ecCut, &TEditor::Cut},
      {ecPaste, &TEditor::Paste},
  };
  for (const TRow& LRow : CRows)
    SetCommandOperation(LRow.Command,
                        [AMethod = LRow.Method](TMainForm& F, const TCommandArg&) { (F.ActiveEditor()->*AMethod)(); });
  using TIntegerMethod = void (TEditor::*)(int32_t);
  const std::pair<TEditorCommand, TIntegerMethod> LCoordinates[] = {{ecMoveCaretX, &TEditor::MoveCaretX},
                                                                    {ecMoveCaretY, &TEditor::MoveCaretY},
                                                                    {ecSelectionCaretX, &TEditor::SelectionCaretX},
                                                                    {ecSelectionCaretY, &TEditor::SelectionCaretY}};
  for (const auto& [LCommand, LMethod] : LCoordinates)
    SetCommandOperation(LCommand, [AMethod = LMethod](TMainForm& F, const TCommandArg& AData)
                        { (F.ActiveEditor()->*AMethod)(AData.Integer()); });
  // The dispatcher hands the line-number flag of the copy as 0 or 1.
  for (const TEditorCommand LCommand : {ecCopy, ecCopyWithLineNumbers})
    SetCommandOperation(LCommand,
                        [](TMainForm& F, const TCommandArg& AData) { F.ActiveEditor()->Copy(AData.Integer() != 0); });
  SetCommandOperation(ecInsertChar,
                      [](TMainForm& F, const TCommandArg& AData)
                      {
                        const QString LText = AData.Text();
                        F.ActiveEditor()->InsertChar(LText.isEmpty() ? QChar() : LText.at(0));
                      });
  for (const TEditorCommand LCommand : {ecInsertControlCharacter, ecInsertText})
    SetCommandOperation(LCommand,
                        [LCommand](TMainForm& F, const TCommandArg& AData)
                        {
                          const QString LText = AData.IsText() ? AData.Text() : QString();
                          if (LCommand == ecInsertText)
                            F.ActiveEditor()->InsertText(LText);
                          else
                            F.ActiveEditor()->InsertControlCharacter(LText);
                        });
}

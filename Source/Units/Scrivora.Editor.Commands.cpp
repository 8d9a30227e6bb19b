// The editing commands the main window hands the active tab: caret and
// selection moves, deletions, insertions, the clipboard, undo and redo, the
// line operations, bookmarks, folding, the tab's flags, spell checking, the
// document's information and zoom.

#include "ColorDialog.h"
#include "ColorNames.h"
#include "Exception.h"
#include "HexEditor.Editor.h"
#include "MyControl.ComboBox.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.AES.h"
#include "Scrivora.Dialog.Information.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Text.Insert.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Clipboard.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QUuid>
#include <exception>
#include <unordered_set>
#include <vector>

// Returns false only when no editor has focus. Whether the command itself did anything is not
// reported.
bool TEditor::ExecuteEditorCommand(uint16_t ACommand, QChar AChar)
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return false;
  LEditor->CommandProcessor(ACommand, AChar);
  return true;
}

// The caption that gets marked is always the active page's, whichever tab AEditor belongs to.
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

// Each line here defines a parameterless TEditor method of that name. It sends the given
// TKeyCommands value to the focused editor, with the third argument as the command's character;
// most pass 0. When no editor has focus, the command is silently dropped.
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
  // The caption is refreshed only when the command reached an editor. The focused editor is looked
  // up again for the refresh.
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

// Same as the caret moves above, but sent as SelectionGoToXY.
void TEditor::SelectionCaretX(int32_t AX)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::SelectionGoToXY, &TVellocTextPosition::Char, AX);
}

void TEditor::SelectionCaretY(int32_t AY)
{
  EditorCommandsUnit::GoToCoordinate(GetFocusedEditor(), TKeyCommands::SelectionGoToXY, &TVellocTextPosition::Line, AY);
}

// A tab that shows its hex view has an invisible text editor: it is not
// undone there, the hex editor is.
void TEditor::Undo()
{
  // The two branches are independent. A visible focused text editor and a focused hex editor would
  // both undo.
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && LEditor->isVisible())
  {
    LEditor->DoUndo();
    RefreshCaption(LEditor);
  }
  if (THexEditor* LHex = GetFocusedHexEditor())
  {
    LHex->Undo();
    // The hex editor's changes are not part of the text editor's Modified state, so the caption is
    // computed from the whole tab through TabModified.
    SetPageCaptionModified(GetActivePage(), TabModified(GetActivePage()));
  }
  UpdateModifiedEditors();
  if (ClearStatusPanelHint)
    ClearStatusPanelHint(this);
}

void TEditor::Redo()
{
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && LEditor->isVisible())
    LEditor->DoRedo();
  if (THexEditor* LHex = GetFocusedHexEditor())
    LHex->Redo();
  UpdateModifiedEditors();
  if (ClearStatusPanelHint)
    ClearStatusPanelHint(this);
}

// Handlers are tried in order, so the clipboard-open exception is matched before the general
// Exception. It is the only one the option can silence. Exceptions of any other type propagate to
// the caller.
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

// Pasting goes to the editor only when the editor itself holds keyboard focus. In every other
// case, including when no editor is focused, the clipboard text goes to the search fields.
void TEditor::Paste()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (LEditor && LEditor->hasFocus())
    GuardClipboard([LEditor] { LEditor->PasteFromClipboard(); });
  else
    GuardClipboard([this] { PasteSearchText(); });
}

// The main editor needs its search both enabled and visible. The split editor only needs it
// enabled. The clipboard is read once, from the main editor when there is one, otherwise from the
// split editor.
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
    // With file-specific search off, the text is also stored in the shared FileSpecificSearchText
    // option.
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

// True when either the combo box or its embedded line edit has focus. A null box gives false.
bool BoxHasFocus(const TMyComboBox* ABox)
{
  return ABox && (ABox->hasFocus() || (ABox->lineEdit() && ABox->lineEdit()->hasFocus()));
}

} // namespace EditorCommandsUnit

void TEditor::SelectAll()
{
  TsTabSheet* LPage = GetActivePage();
  // Focus decides the target: the search box first, then the bookmark filter, and the focused
  // editor last.
  if (LPage && EditorCommandsUnit::BoxHasFocus(LPage->Search().ComboBoxSearchText))
    LPage->Search().ComboBoxSearchText->SelectAllText();
  else if (LPage && EditorCommandsUnit::BoxHasFocus(LPage->BookmarkList().ComboBoxBookmarkListFilter))
    LPage->BookmarkList().ComboBoxBookmarkListFilter->SelectAllText();
  else if (TVelloc* LEditor = GetFocusedEditor())
    LEditor->SelectAll();
}

// Unlike the key commands, this and the insert methods below act on the active editor, not the
// focused one.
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
  // Routed through InsertControlCharacter, so the caption is refreshed too.
  InsertControlCharacter(QString(QChar(u'\x1A')));
}

void TEditor::InsertText(const QString& AText)
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  // An empty text opens the insert form on the editor instead of inserting nothing.
  if (AText.isEmpty())
    TextInsertForm()->Open(LEditor);
  else
    LEditor->InsertText(AText);
}

void TEditor::InsertTag()
{
  QString LName;
  // A return value of 1 is the only one that proceeds. The question is asked before the editor is
  // checked.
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
  // The insert leaves the caret after the closing tag, which is the name's length plus three
  // characters long. For example, "div" gives "<div></div>", and the caret moves back 6 columns to
  // stand between the tags.
  LEditor->SetViewPosition({LPosition.Column - int32_t(LName.size()) - 3, LPosition.Row});
  RefreshCaption(LEditor);
}

void TEditor::InsertHexColor()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  LEditor->BeginUndoBlock();
  // EndUndoBlock runs on every return, so the whole colour replacement is one undo step and a
  // cancel leaves no open block.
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
  // The lowest byte is written first. For example, an LRGB of 0x00123456 gives "#563412", each
  // byte as two upper-case hex digits.
  const TColor LRGB = ColorToRGB(LColor);
  const auto LHex = [](uint32_t AByte) { return QStringLiteral("%1").arg(AByte & 0xFF, 2, 16, QChar(u'0')).toUpper(); };
  const QString LText = u'#' + LHex(LRGB) + LHex(LRGB >> 8) + LHex(LRGB >> 16);
  // A selection left by the word lookup is replaced; otherwise the text goes in at the caret.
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
  // The system locale's short date and long time, joined by a space.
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
  // A null UUID inserts nothing. Otherwise the text is upper case and in braces.
  if (LGuid.isNull())
    return;
  LEditor->InsertText(LGuid.toString(QUuid::WithBraces).toUpper());
  RefreshCaption(LEditor);
}

namespace EditorCommandsUnit
{

// The hourglass for the length of one command.
class TBusyCursor
{
public:
  // Override cursors stack in Qt, so each instance pushes one cursor and restores exactly that one
  // when it goes out of scope.
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Hashes a view of a line, so the set below can hold the lines without copying their text.
struct TLineHash
{
  size_t operator()(QStringView ALine) const noexcept { return qHash(ALine); }
};

} // namespace EditorCommandsUnit

void TEditor::ToggleCase(int32_t ACase)
{
  if (TVelloc* LEditor = GetFocusedEditor())
  {
    const EditorCommandsUnit::TBusyCursor LBusy;
    // ACase is passed on unchanged. The busy cursor lasts only as long as this call.
    LEditor->ToggleSelectedCase(ACase);
  }
}

void TEditor::Sort(TVellocSortOptions AOptions)
{
  if (TVelloc* LEditor = GetFocusedEditor())
    LEditor->Sort(AOptions);
}

void TEditor::Trim(TVellocTrimStyle ATrimStyle)
{
  if (TVelloc* LEditor = GetFocusedEditor())
    LEditor->TrimText(ATrimStyle);
}

void TEditor::EncryptAES()
{
  // The caption is refreshed only when the dialog reports that it ran.
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && AESDialog()->Execute(TAESExecuteType::etEncrypt, LEditor))
    RefreshCaption(LEditor);
}

void TEditor::DecryptAES()
{
  if (TVelloc* LEditor = GetFocusedEditor(); LEditor && AESDialog()->Execute(TAESExecuteType::etDecrypt, LEditor))
    RefreshCaption(LEditor);
}

// One call of the focused editor each.
#define SCRIVORA_EDITOR_DELEGATION(AMethod, ACall)                                                                     \
  void TEditor::AMethod()                                                                                              \
  {                                                                                                                    \
    if (TVelloc* LEditor = GetFocusedEditor())                                                                         \
      LEditor->ACall;                                                                                                  \
  }

SCRIVORA_EDITOR_DELEGATION(DeleteEmptyLines, DeleteEmptyLines())
SCRIVORA_EDITOR_DELEGATION(DeleteWhitespace, DeleteWhitespace())
SCRIVORA_EDITOR_DELEGATION(DeleteComments, DeleteComments())
SCRIVORA_EDITOR_DELEGATION(GoToNextBookmark, GoToNextBookmark())
SCRIVORA_EDITOR_DELEGATION(GoToPreviousBookmark, GoToPreviousBookmark())
SCRIVORA_EDITOR_DELEGATION(CollapseLine, FoldingCollapseLine())
SCRIVORA_EDITOR_DELEGATION(ExpandLine, FoldingExpandLine())
SCRIVORA_EDITOR_DELEGATION(FoldingNext, FoldingGoToNext())
SCRIVORA_EDITOR_DELEGATION(FoldingPrevious, FoldingGoToPrevious())
SCRIVORA_EDITOR_DELEGATION(CollapseAll, CollapseAll(-1, -1))
SCRIVORA_EDITOR_DELEGATION(ExpandAll, ExpandAll(-1, -1))
SCRIVORA_EDITOR_DELEGATION(CollapseAllDownFromSelectedLine,
                           CollapseAll(LEditor->ViewPosition().Row, LEditor->Lines()->Count()))
SCRIVORA_EDITOR_DELEGATION(ExpandAllDownFromSelectedLine,
                           ExpandAll(LEditor->ViewPosition().Row, LEditor->Lines()->Count()))
SCRIVORA_EDITOR_DELEGATION(CollapseAllUpFromSelectedLine, CollapseAll(1, LEditor->ViewPosition().Row))
SCRIVORA_EDITOR_DELEGATION(ExpandAllUpFromSelectedLine, ExpandAll(1, LEditor->ViewPosition().Row))
SCRIVORA_EDITOR_DELEGATION(ToggleBookmark, ToggleBookmark(-1))

#undef SCRIVORA_EDITOR_DELEGATION

void TEditor::MoveSelection(TVellocMoveDirection ADirection)
{
  // The direction is passed straight to the control.
  if (TVelloc* LEditor = GetFocusedEditor())
    LEditor->MoveSelection(ADirection);
}

// A hash of the lines seen finds the repeats in one pass, and they go in one
// deletion: one undo step, linear in the text.
void TEditor::DeleteDuplicateLines()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return;
  const TVellocLines& LLines = *LEditor->Lines();
  const int32_t LCount = LLines.Count();
  // The first occurrence of each line is kept, and later equal lines are collected in ascending
  // order. For example, lines a, b, a, c, b give repeats 2 and 4.
  std::unordered_set<QStringView, EditorCommandsUnit::TLineHash> LSeen;
  LSeen.reserve(size_t(LCount));
  std::vector<int32_t> LRepeats;
  for (int32_t LLine = 0; LLine < LCount; ++LLine)
    if (!LSeen.insert(QStringView(LLines.GetTextLines(LLine))).second)
      LRepeats.push_back(LLine);
  // The set holds views into the lines' text, so it is emptied before the deletion changes them.
  LSeen.clear();
  LEditor->DeleteLines(LRepeats);
}

namespace EditorCommandsUnit
{

// The user's other replace options, case sensitivity among them, are kept. Prompting,
// selection-only and whole-word matching are switched off, and replace-all over the entire scope
// with the plain engine is switched on.
void ReplaceAll(TVelloc* AEditor, const QString& ASearchText, const QString& AReplaceText)
{
  using enum TVellocReplaceOption;
  TVellocReplace* LReplace = AEditor->Replace();
  LReplace->SetEngine(TVellocSearchEngine::seNormal);
  TVellocReplaceOptions LOptions = LReplace->Options();
  LOptions.Exclude(roPrompt);
  LOptions.Exclude(roSelectedOnly);
  LOptions.Exclude(roWholeWordsOnly);
  LOptions.Include(roReplaceAll);
  LOptions.Include(roEntireScope);
  LReplace->SetOptions(LOptions);
  LReplace->SetAction(TVellocReplaceTextAction::rtaReplace);
  AEditor->ReplaceText(ASearchText, AReplaceText, true, -1);
}

QString TabBlanks()
{
  // Never shorter than one space. For example, a tab width of 4 gives four spaces, and a width of
  // 0 or less gives one.
  return QString(std::max(1, OptionsContainer().TabWidth()), u' ');
}

} // namespace EditorCommandsUnit

void TEditor::SpacesToTabs()
{
  // Every run of TabBlanks() spaces becomes a tab, wherever it stands in a line.
  if (TVelloc* LEditor = GetFocusedEditor())
    EditorCommandsUnit::ReplaceAll(LEditor, EditorCommandsUnit::TabBlanks(), QStringLiteral("\t"));
}

void TEditor::TabsToSpaces()
{
  if (TVelloc* LEditor = GetFocusedEditor())
    EditorCommandsUnit::ReplaceAll(LEditor, QStringLiteral("\t"), EditorCommandsUnit::TabBlanks());
}

void TEditor::ToggleBookmark(int32_t AItemIndex)
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor || !LEditor->isVisible())
  {
    // The hex view's bookmark at its cursor; it knows 0 to 9 only.
    if (THexEditor* LHex = GetFocusedHexEditor())
      try
      {
        LHex->SetBookmarkValues(AItemIndex, LHex->GetPosAtCursor(LHex->Col(), LHex->Row()), LHex->IsInCharField());
      }
      catch (const Exception& E)
      {
        ShowErrorMessage(E.Message());
      }
    return;
  }
  // The value 99 asks for the first free number from 0 to 8. For example, with 0 and 1 set it
  // toggles 2. With all nine taken, nothing happens.
  int32_t LIndex = AItemIndex;
  if (LIndex == 99)
  {
    LIndex = -1;
    for (int32_t LNumber = 0; LNumber <= 8 && LIndex < 0; ++LNumber)
      if (!LEditor->Bookmarks()->Find(LNumber))
        LIndex = LNumber;
    if (LIndex < 0)
      return;
  }
  LEditor->ToggleBookmark(LIndex);
}

void TEditor::GoToBookmarks(int32_t AIndex)
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor || !LEditor->isVisible())
  {
    // A bookmark past the data goes as the hex editor tries it.
    if (THexEditor* LHex = GetFocusedHexEditor(); LHex && AIndex >= 1 && AIndex <= 10)
      LHex->GoToBookmark(AIndex - 1);
    return;
  }
  // Only 1 to 9 select a GoToBookmark command, offset from the first. Any other value sends
  // command 0 with a null character.
  const bool LKnown = AIndex >= 1 && AIndex <= 9;
  LEditor->CommandProcessor(LKnown ? TVellocCommand(TKeyCommands::GoToBookmark1 + AIndex - 1) : TVellocCommand(0),
                            QChar(char16_t(LKnown ? AIndex : 0)));
}

void TEditor::ClearBookmarks()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor || !LEditor->isVisible())
  {
    if (THexEditor* LHex = GetFocusedHexEditor())
    {
      LHex->ClearBookmarks();
      // The hex editor's bookmarks are drawn on its viewport, which is why the viewport is
      // repainted and not the widget.
      LHex->viewport()->update();
    }
    return;
  }
  LEditor->ClearBookmarks();
  LEditor->update();
}

void TEditor::GoToLine()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return;
  const int32_t LLine = LEditor->TextPosition().Line;
  const bool LFromOne = LEditor->LeftMargin()->LineNumbers()->StartFrom() != 0;
  const int32_t LCount = LEditor->Lines()->Count();
  int32_t LValue = LFromOne ? LLine + 1 : LLine;
  if (TInputQueryDialog::ClassShowModal(FPageControl->window(),
                                        LanguageDataModule().GetConstant(QStringLiteral("GoToLine")), LValue,
                                        LFromOne ? 1 : 0, LFromOne ? LCount : LCount - 1) != 1)
    return;
  LEditor->GoToLineAndSetPosition(LFromOne ? LValue - 1 : LValue, 1, TVellocResultPosition::rpMiddle);
}

// Each editor flips on its own: a tab whose two differ keeps them different.
void TEditor::ToggleReadOnly()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  FPageControl->setUpdatesEnabled(false);
  // Painting is switched off for both toggles and turned back on by the guard on every path.
  const auto LUnlock = qScopeGuard([this] { FPageControl->setUpdatesEnabled(true); });
  const bool LDim = OptionsContainer().DocDimReadOnlyWhenNotActive();
  // When a tab has both editors, the split editor is set last, so its read-only state decides the
  // dimming.
  for (TVelloc* LEditor : {LPage->Editor(), LPage->SplitEditor()})
    if (LEditor)
    {
      LEditor->SetReadOnly(!LEditor->ReadOnly());
      LPage->SetDimPage(LDim && LEditor->ReadOnly());
    }
}

void TEditor::ToggleTrimTrailingSpaces()
{
  TsTabSheet* LPage = GetActivePage();
  TVelloc* LEditor = LPage ? LPage->Editor() : nullptr;
  if (!LEditor)
    return;
  // The tab flag and the editor option are kept in step. Trailing spaces already in the text are
  // trimmed only when the flag turns on.
  bool& LFlag = LPage->Flags().TrimTrailingSpaces;
  LFlag = !LFlag;
  TVellocOptions LOptions = LEditor->Options();
  LOptions.Set(TVellocOption::eoTrimTrailingSpaces, LFlag);
  LEditor->SetOptions(LOptions);
  if (LFlag)
    LEditor->TrimTrailingSpaces();
}

void TEditor::ToggleSimpleMode()
{
  TsTabSheet* LPage = GetActivePage();
  // Only the main editor changes mode; a split editor keeps its own.
  if (TVelloc* LEditor = LPage ? LPage->Editor() : nullptr)
  {
    const EditorCommandsUnit::TBusyCursor LBusy;
    LEditor->SetSimpleMode(!LEditor->SimpleMode());
  }
}

void TEditor::ToggleReloadAutomatically()
{
  // These flags are only toggled for tabs that have a text editor, matching the queries below,
  // which answer false without one.
  if (TsTabSheet* LPage = GetActivePage(); LPage && LPage->Editor())
    LPage->Flags().ReloadAutomatically = !LPage->Flags().ReloadAutomatically;
}

void TEditor::ToggleMoveCaretAtTheEndAfterReload()
{
  if (TsTabSheet* LPage = GetActivePage(); LPage && LPage->Editor())
    LPage->Flags().MoveCaretAtTheEndAfterReload = !LPage->Flags().MoveCaretAtTheEndAfterReload;
}

bool TEditor::ReadOnly()
{
  const TVelloc* LEditor = GetActiveEditor();
  return LEditor && LEditor->ReadOnly();
}

bool TEditor::SimpleMode()
{
  const TsTabSheet* LPage = GetActivePage();
  return LPage && LPage->Editor() && LPage->Editor()->SimpleMode();
}

bool TEditor::TrimTrailingSpaces()
{
  TsTabSheet* LPage = GetActivePage();
  return LPage && LPage->Editor() && LPage->Flags().TrimTrailingSpaces;
}

bool TEditor::ReloadAutomatically()
{
  TsTabSheet* LPage = GetActivePage();
  return LPage && LPage->Editor() && LPage->Flags().ReloadAutomatically;
}

bool TEditor::MoveCaretAtTheEndAfterReload()
{
  TsTabSheet* LPage = GetActivePage();
  return LPage && LPage->Editor() && LPage->Flags().MoveCaretAtTheEndAfterReload;
}

namespace EditorCommandsUnit
{

// Setting values 0 to 2 map to their own style, and any other value, negatives included, to the
// zigzag.
TVellocUnderline UnderlineOf(int32_t AType)
{
  switch (AType)
  {
  case 0: return TVellocUnderline::ulDoubleUnderline;
  case 1: return TVellocUnderline::ulUnderline;
  case 2: return TVellocUnderline::ulWaveLine;
  default: return TVellocUnderline::ulWavyZigzag;
  }
}

// The dictionary in the program's dictionary folders, then the system's; never
// the working folder, which depends on where the program was started. Not
// found: the name in the program's own folder, so that opening it reports it.
QString DictionaryBase(const QString& AName)
{
  // A folder counts only if both the .dic and .aff files for the name are there.
  const QStringList LFolders = GetDictionarySearchPaths();
  for (const QString& LFolder : LFolders)
  {
    const QString LBase = QDir(LFolder).filePath(AName);
    if (QFileInfo(LBase + QStringLiteral(".dic")).isFile() && QFileInfo(LBase + QStringLiteral(".aff")).isFile())
      return LBase;
  }
  return QDir(LFolders.first()).filePath(AName);
}

} // namespace EditorCommandsUnit

void TEditor::ToggleSpellCheck()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  try
  {
    // The option is flipped before the checker is set up. The underline style and colour are
    // applied again on every toggle, so option changes take effect the next time spell checking is
    // switched.
    TVellocOptions LOptions = LEditor->Options();
    LOptions.Set(TVellocOption::eoSpellCheck, !LOptions.Contains(TVellocOption::eoSpellCheck));
    LEditor->SetOptions(LOptions);
    if (SpellCheck)
    {
      const TOptionsContainer& LContainer = OptionsContainer();
      SpellCheck->SetUnderline(EditorCommandsUnit::UnderlineOf(LContainer.SpellCheckUnderlineType()));
      SpellCheck->SetUnderlineColor(StringToColor(LContainer.SpellCheckUnderlineColor()));
      // The name alone: a dictionary is read again only when it changes.
      const QString LBase = EditorCommandsUnit::DictionaryBase(LContainer.SpellCheckDictionary());
      // The checker is opened again when the path changed or when it is not open yet.
      if (LBase != SpellCheck->Filename() || !SpellCheck->Opened())
        SpellCheck->SetFilename(LBase);
    }
    // Runs for both directions of the toggle.
    LEditor->DoSpellCheck();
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

void TEditor::SpellCheckFindNextError()
{
  if (TVelloc* LEditor = GetActiveEditor())
    LEditor->SpellCheckFindNextError();
}

void TEditor::SpellCheckFindPreviousError()
{
  if (TVelloc* LEditor = GetActiveEditor())
    LEditor->SpellCheckFindPreviousError();
}

void TEditor::ShowInfo()
{
  TsTabSheet* LPage = GetActivePage();
  TVelloc* LEditor = LPage ? LPage->Editor() : nullptr;
  if (!LEditor)
    return;
  QString LName;
  int32_t LWords = 0;
  int32_t LCharacters = 0;
  qsizetype LLength = 0;
  {
    const EditorCommandsUnit::TBusyCursor LBusy;
    // A tab without a filename shows its caption instead.
    LName = LEditor->FullFilename().isEmpty() ? LPage->Caption() : LEditor->FullFilename();
    LWords = LEditor->WordCount();
    LCharacters = LEditor->CharacterCount();
    LLength = LEditor->Text().size();
  }
  TInformationDialog::ClassShowModal(FPageControl ? FPageControl->window() : nullptr, LName, LEditor->Lines()->Count(),
                                     LWords, LCharacters, LLength);
}

void TEditor::FileProperties()
{
  if (const TVelloc* LEditor = GetActiveEditor())
    ShowFileProperties(LEditor->FullFilename());
}

void TEditor::Zoom(int32_t APercentage)
{
  // Both the main and split editors get the same percentage; a missing one is skipped.
  for (TVelloc* LEditor : {GetActiveEditor(), GetActiveSplitEditor()})
    if (LEditor)
      LEditor->Zoom(APercentage);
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
  // Each row binds a command to a parameterless method. The order of rows does not matter, since
  // each one is registered on its own.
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
      {ecDeleteEmptyLines, &TEditor::DeleteEmptyLines},
      {ecDeleteWhitespace, &TEditor::DeleteWhitespace},
      {ecDeleteComments, &TEditor::DeleteComments},
      {ecDeleteDuplicateLines, &TEditor::DeleteDuplicateLines},
      {ecSpacesToTabs, &TEditor::SpacesToTabs},
      {ecTabsToSpaces, &TEditor::TabsToSpaces},
      {ecGoToNextBookmark, &TEditor::GoToNextBookmark},
      {ecGoToPreviousBookmark, &TEditor::GoToPreviousBookmark},
      {ecClearBookmarks, &TEditor::ClearBookmarks},
      {ecGoToLine, &TEditor::GoToLine},
      {ecCollapseLine, &TEditor::CollapseLine},
      {ecExpandLine, &TEditor::ExpandLine},
      {ecFoldingNext, &TEditor::FoldingNext},
      {ecFoldingPrevious, &TEditor::FoldingPrevious},
      {ecCollapseAll, &TEditor::CollapseAll},
      {ecExpandAll, &TEditor::ExpandAll},
      {ecCollapseAllDownFromSelectedLine, &TEditor::CollapseAllDownFromSelectedLine},
      {ecExpandAllDownFromSelectedLine, &TEditor::ExpandAllDownFromSelectedLine},
      {ecCollapseAllUpFromSelectedLine, &TEditor::CollapseAllUpFromSelectedLine},
      {ecExpandAllUpFromSelectedLine, &TEditor::ExpandAllUpFromSelectedLine},
      {ecFileToggleReadOnly, &TEditor::ToggleReadOnly},
      {ecToggleTrimTrailingSpaces, &TEditor::ToggleTrimTrailingSpaces},
      {ecToggleSimpleMode, &TEditor::ToggleSimpleMode},
      {ecToggleReloadAutomatically, &TEditor::ToggleReloadAutomatically},
      {ecToggleMoveCaretAtTheEndAfterReload, &TEditor::ToggleMoveCaretAtTheEndAfterReload},
      {ecToggleSpellCheck, &TEditor::ToggleSpellCheck},
      {ecSpellCheckFindNextError, &TEditor::SpellCheckFindNextError},
      {ecSpellCheckFindPreviousError, &TEditor::SpellCheckFindPreviousError},
      {ecFileInfo, &TEditor::ShowInfo},
      {ecFileProperties, &TEditor::FileProperties},
      {ecEncryptAES, &TEditor::EncryptAES},
      {ecDecryptAES, &TEditor::DecryptAES},
  };
  // The member pointer is captured by value, and F.ActiveEditor() is looked up when the command
  // fires. The command therefore reaches whichever editor is active at that moment.
  for (const TRow& LRow : CRows)
    SetCommandOperation(LRow.Command,
                        [AMethod = LRow.Method](TMainForm& F, const TCommandArg&) { (F.ActiveEditor()->*AMethod)(); });
  using TIntegerMethod = void (TEditor::*)(int32_t);
  // These commands pass the argument's whole number to the method unchanged.
  const std::pair<TEditorCommand, TIntegerMethod> LCoordinates[] = {{ecMoveCaretX, &TEditor::MoveCaretX},
                                                                    {ecMoveCaretY, &TEditor::MoveCaretY},
                                                                    {ecSelectionCaretX, &TEditor::SelectionCaretX},
                                                                    {ecSelectionCaretY, &TEditor::SelectionCaretY},
                                                                    {ecToggleCase, &TEditor::ToggleCase},
                                                                    {ecGoToBookmark, &TEditor::GoToBookmarks},
                                                                    {ecEditorZoom, &TEditor::Zoom}};
  for (const auto& [LCommand, LMethod] : LCoordinates)
    SetCommandOperation(LCommand, [AMethod = LMethod](TMainForm& F, const TCommandArg& AData)
                        { (F.ActiveEditor()->*AMethod)(AData.Integer()); });
  // The dispatcher hands the sort options and trim style as whole numbers.
  for (const TEditorCommand LCommand : {ecSortAsc, ecSortDesc, ecSortRandom})
    SetCommandOperation(LCommand, [](TMainForm& F, const TCommandArg& AData)
                        { F.ActiveEditor()->Sort(TVellocSortOptions::FromRaw(uint8_t(AData.Integer()))); });
  for (const TEditorCommand LCommand : {ecTrimBoth, ecTrimLeft, ecTrimRight})
    SetCommandOperation(LCommand, [](TMainForm& F, const TCommandArg& AData)
                        { F.ActiveEditor()->Trim(static_cast<TVellocTrimStyle>(AData.Integer())); });
  SetCommandOperation(ecMoveSelection, [](TMainForm& F, const TCommandArg& AData)
                      { F.ActiveEditor()->MoveSelection(static_cast<TVellocMoveDirection>(AData.Integer())); });
  // -1: the control's own toggle at the caret.
  SetCommandOperation(ecToggleBookmark,
                      [](TMainForm& F, const TCommandArg& AData)
                      {
                        // A non-negative value, 99 among them, goes to the numbered toggle.
                        if (AData.Integer() < 0)
                          F.ActiveEditor()->ToggleBookmark();
                        else
                          F.ActiveEditor()->ToggleBookmark(AData.Integer());
                      });
  SetCommandOperation(ecInsertChar,
                      [](TMainForm& F, const TCommandArg& AData)
                      {
                        const QString LText = AData.Text();
                        // Only the text's first character is used, and an empty text sends a null
                        // character.
                        F.ActiveEditor()->InsertChar(LText.isEmpty() ? QChar() : LText.at(0));
                      });
  for (const TEditorCommand LCommand : {ecInsertControlCharacter, ecInsertText})
    SetCommandOperation(LCommand,
                        [LCommand](TMainForm& F, const TCommandArg& AData)
                        {
                          // A non-text argument becomes an empty string. For ecInsertText that
                          // opens the insert form; for a control character it inserts nothing.
                          const QString LText = AData.IsText() ? AData.Text() : QString();
                          if (LCommand == ecInsertText)
                            F.ActiveEditor()->InsertText(LText);
                          else
                            F.ActiveEditor()->InsertControlCharacter(LText);
                        });
}

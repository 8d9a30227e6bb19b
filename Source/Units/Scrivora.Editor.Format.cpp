// The commands that rewrite the text of the active tab in one step: codings,
// JSON, SQL and XML formatting, the JSON and XML conversions, the XML check,
// splitting and joining at a separator and breaking long lines.

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.AES.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Utils.Text.h"
#include "Scrivora.XML.Converter.h"
#include "Scrivora.XML.Validator.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Undo.List.h"
#include "Velloc.Utils.h"
#include "Velloc.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <limits>

namespace EditorFormatUnit
{
namespace
{

constexpr int32_t CSeparatorQueryWidth = 186;

// The dialect is the end of the highlighter's name; the first that matches.
constexpr std::pair<const char16_t*, TDatabase> CDialects[] = {
    {u"Standard", TDatabase::dbStandard}, {u"Firebird", TDatabase::dbFirebird},
    {u"Informix", TDatabase::dbInformix}, {u"InterBase", TDatabase::dbInterbase},
    {u"MariaDB", TDatabase::dbMariaDB},   {u"MySQL", TDatabase::dbMySQL},
    {u"Oracle", TDatabase::dbOracle},     {u"PostgreSQL", TDatabase::dbPostgreSQL},
    {u"SQLite", TDatabase::dbSQLite},     {u"Sybase", TDatabase::dbSybase},
    {u"Transact", TDatabase::dbTransact}};

// An empty name when there is no highlighter, so the SQL prefix and dialect checks fall to their
// defaults.
QString HighlighterName(const TVelloc* AEditor)
{
  return AEditor->Highlighter() ? AEditor->Highlighter()->Name() : QString();
}

// Records the current caret as an undo entry with no text and equal start and end, inside the undo
// block the caller has open, so the block carries the position held before the rewrite.
void AddCaretEntry(TVelloc* AEditor)
{
  const TVellocTextPosition LPosition = AEditor->TextPosition();
  AEditor->UndoList()->AddChange(TVellocChangeReason::crCaret, LPosition, LPosition, LPosition, QString(),
                                 TVellocSelectionMode::smNormal, 0);
}

// Whether a separator at which a long line may be cut.
bool IsWrapSeparator(QChar AChar)
{
  // Spaces of any kind, the no-break space included, and line and paragraph separators count; a
  // tab is a control character and never a cut point.
  const QChar::Category LCategory = AChar.category();
  return LCategory == QChar::Separator_Space || LCategory == QChar::Separator_Line ||
         LCategory == QChar::Separator_Paragraph;
}

// The text of the editor's selection, or all of it (then selected).
QString SelectionOrAll(TVelloc* AEditor)
{
  // With no selection the whole text becomes selected, so the caller's later replacement covers
  // everything.
  if (!AEditor->SelectionAvailable())
    AEditor->SelectAll();
  return AEditor->SelectedText();
}

// The separator as given, else asked for until it is not empty; empty when
// the question was cancelled.
QString SeparatorOrAsk(QWidget* AOwner, const QString& ASeparator)
{
  QString LSeparator = ASeparator;
  // The question repeats while it is confirmed with an empty field; any result other than 1 gives
  // an empty string, which callers take as cancel.
  while (LSeparator.isEmpty())
    if (TInputQueryDialog::ClassShowModal(AOwner, LanguageDataModule().GetConstant(QStringLiteral("Separator")),
                                          LSeparator, CSeparatorQueryWidth, false) != 1)
      return QString();
  return LSeparator;
}

} // namespace
} // namespace EditorFormatUnit

// Case-sensitive suffix match against the table, first match wins. Example: a name ending in
// "MariaDB" gives dbMariaDB; a name matching no suffix, or an empty one, gives dbStandard.
TDatabase SQLDialectOfHighlighter(const QString& AHighlighterName)
{
  for (const auto& [LSuffix, LDatabase] : EditorFormatUnit::CDialects)
    if (AHighlighterName.endsWith(QStringView(LSuffix)))
      return LDatabase;
  return TDatabase::dbStandard;
}

// Splits AText at CR LF, CR or LF, cuts each line longer than AWidth after the last separator
// within its first AWidth characters (or hard at AWidth when there is none) and joins the pieces
// with ALineBreak. Widths count UTF-16 units. Example: "aa bb cc" at width 5 gives "aa " and "bb
// cc"; the blank stays on the first piece for the caller to trim.
QString WrapLines(const QString& AText, int32_t AWidth, const QString& ALineBreak)
{
  // A width below 1 could never hold a character, so the text comes back unchanged.
  if (AWidth < 1)
    return AText;
  QString LResult;
  // The reserve guesses one break per AWidth characters.
  LResult.reserve(AText.size() + AText.size() / AWidth * ALineBreak.size());
  qsizetype LStart = 0;
  while (LStart < AText.size())
  {
    qsizetype LEnd = LStart;
    while (LEnd < AText.size() && AText.at(LEnd) != u'\r' && AText.at(LEnd) != u'\n')
      ++LEnd;
    QStringView LLine = QStringView(AText).mid(LStart, LEnd - LStart);
    while (LLine.size() > AWidth)
    {
      if (!LResult.isEmpty())
        LResult += ALineBreak;
      qsizetype LCut = AWidth;
      // LCut stops one past the separator, so the blank ends the piece rather than starting the
      // next.
      while (LCut > 0 && !EditorFormatUnit::IsWrapSeparator(LLine.at(LCut - 1)))
        --LCut;
      if (LCut == 0)
      {
        // No separator within the width: the line is cut hard at AWidth.
        LCut = AWidth;
        // A character outside the basic plane stays whole.
        if (LCut > 1 && LLine.at(LCut - 1).isHighSurrogate() && LLine.at(LCut).isLowSurrogate())
          --LCut;
      }
      LResult += LLine.left(LCut);
      LLine = LLine.mid(LCut);
    }
    if (!LResult.isEmpty())
      LResult += ALineBreak;
    LResult += LLine;
    LStart = LEnd;
    // CR LF counts as one break; a lone CR or LF as one.
    if (LStart < AText.size())
      LStart += AText.at(LStart) == u'\r' && LStart + 1 < AText.size() && AText.at(LStart + 1) == u'\n' ? 2 : 1;
  }
  return LResult;
}

// A null editor gives false with nothing touched; otherwise the whole text is rewritten regardless
// of any selection.
bool TEditor::RewriteWholeText(TVelloc* AEditor, const std::function<bool(const QString&, QString&, QString&)>& AStep)
{
  return AEditor && RewriteText(AEditor, AStep, true);
}

// AStep gets the source text, fills the result and the error and returns true on success; an
// Exception it throws becomes the error. On success the selection, or the whole text, is replaced
// and the caret goes to the start; on failure the caret-only undo entry is removed and the caret
// and selection come back. The error is shown after the undo block has closed.
bool TEditor::RewriteText(TVelloc* AEditor, const std::function<bool(const QString&, QString&, QString&)>& AStep,
                          bool AWholeText)
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The flag lets the guard restore the cursor only when the normal path did not, so each override
  // is popped once, including when an exception other than Exception escapes.
  bool LCursorShown = true;
  const auto LCursor = qScopeGuard(
      [&LCursorShown]
      {
        if (LCursorShown)
          QGuiApplication::restoreOverrideCursor();
      });
  QString LError;
  bool LDone = false;
  {
    AEditor->BeginUndoBlock();
    // Guards run in reverse order of declaration: the marks are restored first, and only then the
    // undo block ends and the caption is refreshed.
    const auto LBlock = qScopeGuard(
        [this, AEditor]
        {
          AEditor->EndUndoBlock();
          RefreshCaption(AEditor);
        });
    QList<int32_t> LBookmarkLines;
    QList<int32_t> LMarkLines;
    for (int32_t i = 0; i < AEditor->Bookmarks()->Count(); ++i)
      LBookmarkLines.append(AEditor->Bookmarks()->Items(i)->Line());
    for (int32_t i = 0; i < AEditor->Marks()->Count(); ++i)
      LMarkLines.append(AEditor->Marks()->Items(i)->Line());
    const TVellocTextPosition LCaret = AEditor->TextPosition();
    const TVellocTextPosition LStart = AEditor->SelectionStartPosition();
    const TVellocTextPosition LEnd = AEditor->SelectionEndPosition();
    // The count is taken before the caret entry is added, so on failure it shows whether that
    // entry is the only new one.
    const int32_t LUndoItems = AEditor->UndoList()->ItemCount();
    EditorFormatUnit::AddCaretEntry(AEditor);
    const auto LRestoreMarks = qScopeGuard(
        [AEditor, &LBookmarkLines, &LMarkLines]
        {
          const int32_t LLast = std::max(AEditor->Lines()->Count() - 1, 0);
          for (int32_t i = 0; i < AEditor->Bookmarks()->Count() && i < LBookmarkLines.size(); ++i)
            AEditor->Bookmarks()->Items(i)->SetLine(std::min(LBookmarkLines[i], LLast));
          for (int32_t i = 0; i < AEditor->Marks()->Count() && i < LMarkLines.size(); ++i)
            AEditor->Marks()->Items(i)->SetLine(std::min(LMarkLines[i], LLast));
        });
    // The select-all leaves the caret's sideways scroll to the end: after a
    // rewrite the caret goes to the start anyway, and measuring the last line
    // would highlight the whole old text for nothing.
    const bool LSelectAll = AWholeText || !AEditor->SelectionAvailable();
    if (LSelectAll)
      AEditor->SelectAll(false);
    const QString LSource = AEditor->SelectedText();
    // Read after the select-all, so with the whole text selected this is the end of the text.
    const TVellocTextPosition LSelectionEnd = AEditor->SelectionEndPosition();
    QString LResult;
    try
    {
      LDone = AStep(LSource, LResult, LError);
    }
    catch (const Exception& E)
    {
      // Only Exception is caught; other exception types leave through the guards.
      LError = E.Message();
    }
    if (LDone)
    {
      // Only the rewritten lines lose their trailing blanks; the text that
      // follows the selection on its last line keeps them.
      const bool LTrimLast = LSelectionEnd.Char > AEditor->Lines()->StringLength(LSelectionEnd.Line);
      // The insertion rescans the highlighter ranges it changes; in one
      // update with the caret's move, so that the view catches up once, at
      // the start, and a large text is highlighted from there as it is shown.
      AEditor->BeginUpdate();
      const auto LUpdate = qScopeGuard([AEditor] { AEditor->EndUpdate(); });
      // The last line is trimmed only when the selection ended past its end. Example: on a
      // 10-character line an end at char 11 trims it; an end at char 5 keeps the trailing blanks
      // of the text that follows.
      AEditor->SetSelectedText(TrimResultTrailingSpaces(LResult, LTrimLast), LSource);
      AEditor->MoveCaretToBeginning();
      AEditor->EnsureCursorPositionVisible();
    }
    else
    {
      // Nothing changed, so nothing is left to undo either.
      if (AEditor->UndoList()->ItemCount() == LUndoItems + 1)
        AEditor->UndoList()->PopItem();
      // The view moves as the select-all would have moved it.
      if (LSelectAll)
        AEditor->EnsureCursorPositionVisible();
      // The original caret and selection positions are restored, whatever the select-all changed.
      AEditor->SetTextPositionAndSelection(LCaret, LStart, LEnd);
    }
  }
  // Restored before the error message, so the dialog is not shown under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  LCursorShown = false;
  if (!LError.isEmpty())
    ShowErrorMessage(LError);
  return LDone;
}

void TEditor::Encode(TVellocCoding ACoding)
{
  CodeText(ACoding, true);
}

void TEditor::Decode(TVellocCoding ACoding)
{
  CodeText(ACoding, false);
}

// Works on the focused editor, so in a split view the half with the focus; RewriteText's callers
// use the active editor. The caption is refreshed even when coding failed, and the error is shown
// after the wait cursor is gone.
void TEditor::CodeText(TVellocCoding ACoding, bool AEncode)
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return;
  QString LError;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto LCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try
    {
      if (AEncode)
        LEditor->Encode(ACoding);
      else
        LEditor->Decode(ACoding);
    }
    catch (const Exception& E)
    {
      LError = E.Message();
    }
  }
  RefreshCaption(LEditor);
  if (!LError.isEmpty())
    ShowErrorMessage(LError);
}

// Optionally switches the highlighter first (JSON; SQL, keeping an SQL highlighter already set or
// else the default one; XML), then reads the SQL dialect from the highlighter now set, then
// rewrites the selection or the whole text. Reading the dialect after the switch lets the default
// SQL highlighter's dialect apply.
void TEditor::FormatFile(TFormatType AFileType)
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor || AFileType == TFormatType::ftNone)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  using enum TFormatType;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto LCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The comparison relies on the JSON kinds coming first in the enum, as the indent table below
    // does.
    if (AFileType <= ftJSON4 && LOptions.JSONFormatterSelectJSONHighlighter())
      SetHighlighter(LEditor, QStringLiteral("JSON"));
    else if (AFileType == ftSQL && SQLFormatterOptionsContainer().SelectSQLHighlighter)
    {
      const QString LName = EditorFormatUnit::HighlighterName(LEditor);
      SetHighlighter(LEditor, LName.startsWith(QLatin1String("SQL")) ? LName : LOptions.DefaultSQLHighlighter());
    }
    else if ((AFileType == ftXML || AFileType == ftXMLMinify) && LOptions.XMLFormatterSelectXMLHighlighter())
      SetHighlighter(LEditor, QStringLiteral("XML"));
  }
  // The line break is read once and captured by reference, which holds because RewriteText runs
  // the step before returning.
  const QString LLineBreak = LEditor->Lines()->DefaultLineBreak();
  const TDatabase LDatabase = SQLDialectOfHighlighter(EditorFormatUnit::HighlighterName(LEditor));
  RewriteText(LEditor,
              [AFileType, &LLineBreak, LDatabase](const QString& ASource, QString& AResult, QString& AError)
              {
                switch (AFileType)
                {
                case ftJSON:
                case ftJSON2:
                case ftJSON3:
                case ftJSON4:
                {
                  // Indexed by the enum value: ftJSON is 0 and ftJSON4 is 3, so ftJSON3 gives
                  // index 2 and an indent of 3.
                  constexpr int32_t CIndents[] = {-1, 2, 3, 4};
                  return TryFormatJSON(ASource, CIndents[int(AFileType)], LLineBreak, AResult, AError);
                }
                case ftSQL:
                {
                  TDBObjectList LObjects;
                  LObjects.Initialize();
                  // Each run formats with a fresh object list; success means FormatSQL left the
                  // error text empty.
                  AResult = FormatSQL(ASource, LDatabase, LObjects, AError);
                  return AError.isEmpty();
                }
                case ftXML: return TryFormatXML(ASource, AResult, AError);
                // Minifying has no failure path here.
                case ftXMLMinify: AResult = MinifyXML(ASource); return true;
                case ftNone: break;
                }
                // ftNone gives false and nothing is replaced; FormatFile has already returned for
                // it.
                return false;
              });
}

// Converts the selection, or the whole text, into pretty-printed XML under a root element named
// "root", with empty elements written as long tags. The highlighter becomes XML only when the
// conversion succeeded.
void TEditor::JSONToXML()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  const bool LDone = RewriteText(LEditor,
                                 [](const QString& ASource, QString& AResult, QString& AError)
                                 {
                                   TJSONToXMLOptions LOptions = TJSONToXMLOptions::Default();
                                   LOptions.EmptyElementStyle = TEmptyElementStyle::esLongTag;
                                   LOptions.PrettyPrint = true;
                                   TJSONToXMLConverter LConverter(LOptions);
                                   TParseErrorInfo LInfo;
                                   AResult = LConverter.Convert(ASource, QStringLiteral("root"), &LInfo);
                                   // No JSON: the converter's error document
                                   // would stand in for the user's text.
                                   if (!LInfo.Reason.isEmpty() || AResult == TJSONToXMLConverter::ErrorDocument())
                                   {
                                     // The error message is built from the converter's parse
                                     // information.
                                     AError = EJSONParseError(LInfo).Message();
                                     return false;
                                   }
                                   return true;
                                 });
  if (LDone)
    SetHighlighter(LEditor, QStringLiteral("XML"), true);
}

// The converter reports no error here; a failure of the JSON formatting of its output is the only
// error shown, and the highlighter becomes JSON only on success.
void TEditor::XMLToJSON()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  const QString LLineBreak = LEditor->Lines()->DefaultLineBreak();
  const bool LDone = RewriteText(LEditor,
                                 [&LLineBreak](const QString& ASource, QString& AResult, QString& AError)
                                 {
                                   const QString LJSON = TXMLToJSONConverter().Convert(ASource);
                                   // Indented by two: only the converted text,
                                   // never the document around a selection.
                                   return TryFormatJSON(LJSON, 2, LLineBreak, AResult, AError);
                                 });
  if (LDone)
    SetHighlighter(LEditor, QStringLiteral("JSON"), true);
}

void TEditor::ValidateXML()
{
  if (TVelloc* LEditor = GetActiveEditor())
    ValidateEditorXML(LEditor);
}

// Splits the selection, or the whole text, at the separator, trims each piece and puts the pieces
// on their own lines with the document's line break. Empty pieces stay: "a, b ,,c" with "," gives
// the lines "a", "b", an empty line and "c". Read-only editors and a cancelled question change
// nothing.
void TEditor::SplitText(const QString& ASeparator)
{
  const QString LSeparator = EditorFormatUnit::SeparatorOrAsk(FPageControl->window(), ASeparator);
  TVelloc* LEditor = GetFocusedEditor();
  if (LSeparator.isEmpty() || !LEditor || LEditor->ReadOnly())
    return;
  LEditor->BeginUndoBlock();
  {
    const auto LBlock = qScopeGuard([LEditor] { LEditor->EndUndoBlock(); });
    EditorFormatUnit::AddCaretEntry(LEditor);
    const QStringList LPieces = EditorFormatUnit::SelectionOrAll(LEditor).split(LSeparator);
    QStringList LTrimmed;
    LTrimmed.reserve(LPieces.size());
    for (const QString& LPiece : LPieces)
      LTrimmed.append(TextTrim(LPiece));
    LEditor->SetSelectedTextEmpty(LTrimmed.join(LEditor->Lines()->DefaultLineBreak()));
  }
  // Repaint and caption come after the undo block has closed.
  LEditor->Invalidate();
  RefreshCaption(LEditor);
}

void TEditor::JoinText(const QString& ASeparator)
{
  const QString LSeparator = EditorFormatUnit::SeparatorOrAsk(FPageControl->window(), ASeparator);
  TVelloc* LEditor = GetFocusedEditor();
  if (LSeparator.isEmpty() || !LEditor || LEditor->ReadOnly())
    return;
  TVellocLines* LLines = LEditor->Lines();
  LEditor->BeginUndoBlock();
  {
    const auto LBlock = qScopeGuard([LEditor] { LEditor->EndUndoBlock(); });
    EditorFormatUnit::AddCaretEntry(LEditor);
    int32_t LFirst = 0;
    int32_t LLast = LLines->Count() - 1;
    if (LEditor->SelectionAvailable())
    {
      LFirst = LEditor->SelectionStartPosition().Line;
      const TVellocTextPosition LEnd = LEditor->SelectionEndPosition();
      // A selection that ends at the start of a line does not take that line.
      LLast = LEnd.Char <= 1 && LEnd.Line > LFirst ? LEnd.Line - 1 : LEnd.Line;
    }
    // An empty document makes LLast -1; the return then still closes the undo block through the
    // guard, but skips the repaint and caption refresh.
    LLast = std::min(LLast, LLines->Count() - 1);
    if (LLast < LFirst)
      return;
    // The whole lines are replaced, so that nothing of them is written twice.
    LEditor->SetTextPositionAndSelection({1, LFirst}, {1, LFirst}, {LLines->StringLength(LLast) + 1, LLast});
    QStringList LParts;
    LParts.reserve(LLast - LFirst + 1);
    for (int32_t i = LFirst; i <= LLast; ++i)
      LParts.append(LLines->Get(i));
    LEditor->SetSelectedTextEmpty(LParts.join(LSeparator));
  }
  LEditor->Invalidate();
  RefreshCaption(LEditor);
}

// A positive width is used as given, a negative one does nothing, and 0 asks. The proposal is the
// right-margin position, or a stored width of at least 1 when an ini file is in use. Example:
// margin 80 and stored 100 propose 100.
void TEditor::LineWrap(int32_t AWidth)
{
  int32_t LWidth = AWidth;
  if (LWidth < 0)
    return;
  if (LWidth == 0)
  {
    const QString CSection = QStringLiteral("LineWrap");
    const QString CKey = QStringLiteral("Width");
    LWidth = OptionsContainer().RightMarginPosition();
    std::unique_ptr<TIniFile> LIni;
    if (AppParams.UseIni)
    {
      LIni = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
      // A stored width that could never wrap is not offered.
      if (const int32_t LStored = LIni->ReadInteger(CSection, CKey, LWidth); LStored >= 1)
        LWidth = LStored;
    }
    // The proposal is raised to 1 so it lies in the dialog's range even when the margin position
    // is 0 or less.
    LWidth = std::max(LWidth, 1);
    if (TInputQueryDialog::ClassShowModal(FPageControl->window(),
                                          LanguageDataModule().GetConstant(QStringLiteral("Width")), LWidth, 1,
                                          std::numeric_limits<int32_t>::max()) != 1 ||
        LWidth < 1)
      return;
    // The width is stored only after it was confirmed, and only when an ini file is in use.
    if (LIni)
      LIni->WriteInteger(CSection, CKey, LWidth);
  }
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor || LEditor->ReadOnly())
    return;
  LEditor->BeginUndoBlock();
  {
    const auto LBlock = qScopeGuard([LEditor] { LEditor->EndUndoBlock(); });
    EditorFormatUnit::AddCaretEntry(LEditor);
    const QString LSource = EditorFormatUnit::SelectionOrAll(LEditor);
    // Read after SelectionOrAll, so with no selection this is the end of the whole text.
    const TVellocTextPosition LEnd = LEditor->SelectionEndPosition();
    // True when the selection ended past the end of its last line; then that line's trailing
    // blanks go too.
    const bool LTrimLast = LEnd.Char > LEditor->Lines()->StringLength(LEnd.Line);
    const QString LResult = WrapLines(LSource, LWidth, LEditor->Lines()->DefaultLineBreak());
    // The blank at which a line was cut goes with the other trailing blanks
    // of the wrapped lines.
    LEditor->SetSelectedTextEmpty(TrimResultTrailingSpaces(LResult, LTrimLast));
    // As in RewriteText, the caret goes to the start after the rewrite.
    LEditor->MoveCaretToBeginning();
    LEditor->EnsureCursorPositionVisible();
  }
  RefreshCaption(LEditor);
}

// Maps each format command to a call on the main form's active TEditor. Integer arguments are
// range-checked: a bad coding becomes eNone, a bad format kind does nothing. A missing text
// argument makes split and join ask for the separator, a missing integer makes the line wrap ask
// for the width.
void RegisterEditorFormatOperations()
{
  using enum TEditorCommand;
  const auto LCoding = [](const TCommandArg& AData)
  {
    const int32_t LValue = AData.IsInteger() ? AData.Integer() : -1;
    // Example: 2 gives TVellocCoding(2); -1, a non-integer or any value from eNone up gives eNone,
    // which relies on eNone coming after every coding.
    return LValue >= 0 && LValue < int32_t(TVellocCoding::eNone) ? TVellocCoding(LValue) : TVellocCoding::eNone;
  };
  SetCommandOperation(ecEncode,
                      [LCoding](TMainForm& F, const TCommandArg& AData) { F.ActiveEditor()->Encode(LCoding(AData)); });
  SetCommandOperation(ecDecode,
                      [LCoding](TMainForm& F, const TCommandArg& AData) { F.ActiveEditor()->Decode(LCoding(AData)); });
  // The title bar's menu shows the highlighter, which these may change.
  const auto LRenewCaptions = [](TEditor* AEditor)
  {
    // An optional callback; it runs after each of these commands, even when the command changed
    // nothing.
    if (AEditor->SetTitleBarMenuCaptions)
      AEditor->SetTitleBarMenuCaptions();
  };
  SetCommandOperation(ecFormatFile,
                      [LRenewCaptions](TMainForm& F, const TCommandArg& AData)
                      {
                        const int32_t LValue = AData.IsInteger() ? AData.Integer() : -1;
                        if (LValue < 0 || LValue >= int32_t(TFormatType::ftNone))
                          return;
                        F.ActiveEditor()->FormatFile(TFormatType(LValue));
                        LRenewCaptions(F.ActiveEditor());
                      });
  SetCommandOperation(ecJSONToXML,
                      [LRenewCaptions](TMainForm& F, const TCommandArg&)
                      {
                        F.ActiveEditor()->JSONToXML();
                        LRenewCaptions(F.ActiveEditor());
                      });
  SetCommandOperation(ecXMLToJSON,
                      [LRenewCaptions](TMainForm& F, const TCommandArg&)
                      {
                        F.ActiveEditor()->XMLToJSON();
                        LRenewCaptions(F.ActiveEditor());
                      });
  SetCommandOperation(ecValidateXML, [](TMainForm& F, const TCommandArg&) { F.ActiveEditor()->ValidateXML(); });
  SetCommandOperation(ecSplitText, [](TMainForm& F, const TCommandArg& AData)
                      { F.ActiveEditor()->SplitText(AData.IsText() ? AData.Text() : QString()); });
  SetCommandOperation(ecJoinText, [](TMainForm& F, const TCommandArg& AData)
                      { F.ActiveEditor()->JoinText(AData.IsText() ? AData.Text() : QString()); });
  SetCommandOperation(ecLineWrap, [](TMainForm& F, const TCommandArg& AData)
                      { F.ActiveEditor()->LineWrap(AData.IsInteger() ? AData.Integer() : 0); });
}

// The tab manager's commands "probe tabs" reaches by name: one row each.

#include "ProbeTabsCommands.h"

#include "Scrivora.Editor.h"
#include "Scrivora.RunCommands.h"
#include "Velloc.Types.h"

#include <QList>

namespace ProbeTabsCommandsTable
{
namespace
{

using TResult = std::optional<QString>;

// A command without an argument.
TProbeTabCommand Plain(const char* AName, void (TEditor::*AMethod)())
{
  // Each builder returns a name paired with a lambda that captures the member pointer, so the
  // table needs no per-command code. Every lambda follows one contract: it sets AValid to whether
  // the argument was accepted, calls the editor method only when it was, and returns an answer
  // string or std::nullopt for none.
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            // Any argument, even a stray one such as "MoveCaretLeft:x", makes the call invalid and
            // the method is not run.
            AValid = AArgument.isEmpty();
            if (AValid)
              (AEditor.*AMethod)();
            return std::nullopt;
          }};
}

// A command with a switch: none or "0" is off, "1" on.
TProbeTabCommand Switch(const char* AName, void (TEditor::*AMethod)(bool))
{
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            // Only these three exact strings are accepted, so "2", "true" or " 1" are rejected. An
            // empty argument passes false, because only "1" compares equal to true below.
            AValid = AArgument.isEmpty() || AArgument == u"0" || AArgument == u"1";
            if (AValid)
              (AEditor.*AMethod)(AArgument == u"1");
            return std::nullopt;
          }};
}

// A command with a whole number.
TProbeTabCommand Number(const char* AName, void (TEditor::*AMethod)(int32_t))
{
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            // QString::toInt reports success through AValid, so an empty argument, trailing
            // letters such as "12a", or a value outside the int32_t range all fail. A Number
            // command therefore always needs an argument.
            const int32_t LValue = AArgument.toInt(&AValid);
            if (AValid)
              (AEditor.*AMethod)(LValue);
            return std::nullopt;
          }};
}

// A query: its answer is printed as "result true" or "result false".
TProbeTabCommand Query(const char* AName, bool (TEditor::*AMethod)())
{
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            // As with Plain, any argument rejects the query, and the method is not asked.
            AValid = AArgument.isEmpty();
            if (!AValid)
              return std::nullopt;
            // The optional holds the answer text; here it is always one of two words, never
            // std::nullopt.
            return (AEditor.*AMethod)() ? QStringLiteral("true") : QStringLiteral("false");
          }};
}

// A command with a text ("\n" a line break, "\t" a tab, "\xHH" any character).
QString CommandText(const QString& AText)
{
  // Decodes escapes left to right in one pass. Unknown escapes keep the character after the
  // backslash, so "\\q" gives "q" and "\\\\" gives one backslash.
  QString LText;
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
  {
    const QChar C = AText.at(LIndex);
    // A lone backslash at the very end has nothing to escape, so it is copied as it is.
    if (C != u'\\' || LIndex + 1 >= AText.size())
    {
      LText += C;
      continue;
    }
    // The pre-increment consumes the escape letter, so the loop's own increment moves past it.
    const QChar LNext = AText.at(++LIndex);
    if (LNext == u'n')
      LText += u'\n';
    else if (LNext == u't')
      LText += u'\t';
    else if (LNext == u'x' && LIndex + 2 < AText.size())
    {
      // The "\x" form needs both hex digits present, and the check above makes sure they are. For
      // "a\x41b" the x sits at index 2; mid(3, 2) gives "41", which is 0x41, or 'A', and the
      // result is "aAb". Digits that do not parse as hex give toUShort's failure value 0. When
      // fewer than two characters follow, the else branch keeps the literal "x" instead.
      LText += QChar(char16_t(AText.mid(LIndex + 1, 2).toUShort(nullptr, 16)));
      // Skips the two hex digits consumed by mid; the loop's increment then moves to the character
      // after them.
      LIndex += 2;
    }
    else
      LText += LNext;
  }
  return LText;
}

// A text command accepts any argument, including an empty one, and always passes it through
// CommandText first, so escapes reach the editor already decoded.
TProbeTabCommand Text(const char* AName, void (TEditor::*AMethod)(const QString&))
{
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            AValid = true;
            (AEditor.*AMethod)(CommandText(AArgument));
            return std::nullopt;
          }};
}

// A command or query without an argument whose answer is printed.
template <typename TMethod> TProbeTabCommand Answer(const char* AName, TMethod AMethod)
{
  // Unlike Query, the member pointer type is a template parameter. Any method callable with no
  // arguments whose result can be tested in the conditional fits, such as a toggle that also
  // reports its new state.
  return {AName,
          [AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            AValid = AArgument.isEmpty();
            if (!AValid)
              return std::nullopt;
            return (AEditor.*AMethod)() ? QStringLiteral("true") : QStringLiteral("false");
          }};
}

// A coding or format by its script name: Encode:Base64, FormatFile:JSON4.
template <typename TValue>
TProbeTabCommand Named(const char* AName, TEditorCommand ACommand, void (TEditor::*AMethod)(TValue))
{
  // AName is captured as well as the command, because it is needed to rebuild the script form. It
  // points to a string literal from the table, so it outlives the lambda.
  return {AName,
          [AName, ACommand, AMethod](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
          {
            // The argument is wrapped as "Name(argument)", for example "Encode(Base64)", and
            // handed to the script parser. Names given here are then resolved exactly as they are
            // in scripts.
            const TScriptCommand LParsed =
                ParseScriptCommand(QStringLiteral("%1(%2)").arg(QLatin1String(AName), AArgument));
            // The parse must yield a command, must be the expected command and not some other one,
            // and must carry an integer argument. Anything else, including an unknown name, leaves
            // AValid false.
            AValid = LParsed.Kind == TScriptCommand::TKind::skCommand && LParsed.Command == ACommand &&
                     LParsed.Argument.IsInteger();
            // The parsed integer is cast to the method's own parameter type TValue.
            if (AValid)
              (AEditor.*AMethod)(static_cast<TValue>(LParsed.Argument.Integer()));
            return std::nullopt;
          }};
}

// The table is a function-local static, built once on the first call and kept for the rest of the
// run. FindProbeTabCommand can therefore hand out pointers into it.
const QList<TProbeTabCommand>& Commands()
{
  // Lookup scans this list in order and stops at the first match, so a name listed twice would
  // only ever reach its first row.
  static const QList<TProbeTabCommand> LCommands = {
      Answer("ToggleBookmarkList", &TEditor::ToggleBookmarkList),
      Answer("BookmarkListVisible", &TEditor::BookmarkListVisible),
      Answer("BookmarkListShowFilters", &TEditor::BookmarkListShowFilters),
      Plain("ToggleBookmarkListShowFilters", &TEditor::ToggleBookmarkListShowFilters),
      Plain("MoveCaretLeft", &TEditor::MoveCaretLeft),
      Plain("MoveCaretRight", &TEditor::MoveCaretRight),
      Plain("MoveCaretUp", &TEditor::MoveCaretUp),
      Plain("MoveCaretDown", &TEditor::MoveCaretDown),
      Plain("MovePreviousWord", &TEditor::MovePreviousWord),
      Plain("MoveNextWord", &TEditor::MoveNextWord),
      Plain("MoveCaretLineBegin", &TEditor::MoveCaretLineBegin),
      Plain("MoveCaretLineEnd", &TEditor::MoveCaretLineEnd),
      Plain("MoveCaretPageUp", &TEditor::MoveCaretPageUp),
      Plain("MoveCaretPageDown", &TEditor::MoveCaretPageDown),
      Plain("MoveCaretPageLeft", &TEditor::MoveCaretPageLeft),
      Plain("MoveCaretPageRight", &TEditor::MoveCaretPageRight),
      Plain("MoveCaretPageTop", &TEditor::MoveCaretPageTop),
      Plain("MoveCaretPageBottom", &TEditor::MoveCaretPageBottom),
      Plain("MoveCaretTop", &TEditor::MoveCaretTop),
      Plain("MoveCaretBottom", &TEditor::MoveCaretBottom),
      Plain("SelectionLeft", &TEditor::SelectionLeft),
      Plain("SelectionRight", &TEditor::SelectionRight),
      Plain("SelectionUp", &TEditor::SelectionUp),
      Plain("SelectionDown", &TEditor::SelectionDown),
      Plain("SelectionWordLeft", &TEditor::SelectionWordLeft),
      Plain("SelectionWordRight", &TEditor::SelectionWordRight),
      Plain("SelectionLineBegin", &TEditor::SelectionLineBegin),
      Plain("SelectionLineEnd", &TEditor::SelectionLineEnd),
      Plain("SelectionPageUp", &TEditor::SelectionPageUp),
      Plain("SelectionPageDown", &TEditor::SelectionPageDown),
      Plain("SelectionPageLeft", &TEditor::SelectionPageLeft),
      Plain("SelectionPageRight", &TEditor::SelectionPageRight),
      Plain("SelectionPageTop", &TEditor::SelectionPageTop),
      Plain("SelectionPageBottom", &TEditor::SelectionPageBottom),
      Plain("SelectionEditorTop", &TEditor::SelectionEditorTop),
      Plain("SelectionEditorBottom", &TEditor::SelectionEditorBottom),
      Plain("SelectionWord", &TEditor::SelectionWord),
      Plain("ScrollUp", &TEditor::ScrollUp),
      Plain("ScrollDown", &TEditor::ScrollDown),
      Plain("ScrollLeft", &TEditor::ScrollLeft),
      Plain("ScrollRight", &TEditor::ScrollRight),
      Plain("InsertMode", &TEditor::InsertMode),
      Plain("OverwriteMode", &TEditor::OverwriteMode),
      Plain("InsertBackspace", &TEditor::InsertBackspace),
      Plain("Clear", &TEditor::Clear),
      Plain("DeleteBeginningOfLine", &TEditor::DeleteBeginningOfLine),
      Plain("DeleteCharForward", &TEditor::DeleteCharForward),
      Plain("DeleteEndOfLine", &TEditor::DeleteEndOfLine),
      Plain("DeleteLine", &TEditor::DeleteLine),
      Plain("DeleteWhitespaceBackward", &TEditor::DeleteWhitespaceBackward),
      Plain("DeleteWhitespaceForward", &TEditor::DeleteWhitespaceForward),
      Plain("DeleteWord", &TEditor::DeleteWord),
      Plain("DeleteWordBackward", &TEditor::DeleteWordBackward),
      Plain("DeleteWordForward", &TEditor::DeleteWordForward),
      Plain("InsertLineBreak", &TEditor::InsertLineBreak),
      Plain("InsertLine", &TEditor::InsertLine),
      {"InsertChar",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // The argument is decoded first, so "\t" or "\x41" count as one character.
         const QString LText = CommandText(AArgument);
         // Exactly one UTF-16 unit is required: an empty or longer text is rejected, and so is a
         // character written as a surrogate pair.
         AValid = LText.size() == 1;
         if (AValid)
           AEditor.InsertChar(LText.at(0));
         return std::nullopt;
       }},
      Plain("IncreaseIndent", &TEditor::IncreaseIndent),
      Plain("DecreaseIndent", &TEditor::DecreaseIndent),
      Plain("InsertTab", &TEditor::InsertTab),
      Plain("MoveLineUp", &TEditor::MoveLineUp),
      Plain("MoveLineDown", &TEditor::MoveLineDown),
      Plain("ToggleLineComment", &TEditor::ToggleLineComment),
      Plain("ToggleBlockComment", &TEditor::ToggleBlockComment),
      Number("MoveCaretX", &TEditor::MoveCaretX),
      Number("MoveCaretY", &TEditor::MoveCaretY),
      Number("SelectionCaretX", &TEditor::SelectionCaretX),
      Number("SelectionCaretY", &TEditor::SelectionCaretY),
      Plain("Undo", &TEditor::Undo),
      Plain("Redo", &TEditor::Redo),
      Query("TogglePDFSearch", &TEditor::TogglePDFSearch),
      Plain("PDFSearchText", &TEditor::PDFSearchText),
      Plain("PDFHighlightAll", &TEditor::PDFHighlightAll),
      Plain("PDFSearchClose", &TEditor::PDFSearchClose),
      Plain("SetPDFSearchMatchesFound", &TEditor::SetPDFSearchMatchesFound),
      Plain("ToggleHexEditor", &TEditor::ToggleHexEditor),
      {"UpdateSearchItems",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // The items apart by "|".
         AValid = true;
         // Empty pieces are dropped, so "a||b|" gives the two items "a" and "b". An empty argument
         // sends an empty list and still counts as valid.
         AEditor.UpdateSearchItems(AArgument.split(u'|', Qt::SkipEmptyParts));
         return std::nullopt;
       }},
      Plain("Cut", &TEditor::Cut),
      // Copy:1 with the line numbers.
      Switch("Copy", &TEditor::Copy),
      Plain("Paste", &TEditor::Paste),
      Plain("SelectAll", &TEditor::SelectAll),
      Text("InsertControlCharacter", &TEditor::InsertControlCharacter),
      Plain("InsertNull", &TEditor::InsertNull),
      Text("InsertText", &TEditor::InsertText),
      Plain("InsertTag", &TEditor::InsertTag),
      Plain("InsertHexColor", &TEditor::InsertHexColor),
      Plain("InsertDateTime", &TEditor::InsertDateTime),
      Plain("InsertGUID", &TEditor::InsertGUID),
      Number("ToggleCase", &TEditor::ToggleCase),
      {"Sort",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // asc, desc or random.
         using enum TVellocSortOption;
         // The match is exact and case-sensitive, so "Asc" or an empty argument is rejected.
         AValid = AArgument == u"asc" || AArgument == u"desc" || AArgument == u"random";
         if (AValid)
           AEditor.Sort(TVellocSortOptions{AArgument == u"asc" ? soAsc : AArgument == u"desc" ? soDesc : soRandom});
         return std::nullopt;
       }},
      {"Trim",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         using enum TVellocTrimStyle;
         // Like Sort, only the three exact lowercase words are accepted; the last branch of the
         // mapping below covers "right".
         AValid = AArgument == u"both" || AArgument == u"left" || AArgument == u"right";
         if (AValid)
           AEditor.Trim(AArgument == u"both" ? tsBoth : AArgument == u"left" ? tsLeft : tsRight);
         return std::nullopt;
       }},
      Plain("DeleteEmptyLines", &TEditor::DeleteEmptyLines),
      Plain("DeleteWhitespace", &TEditor::DeleteWhitespace),
      Plain("DeleteComments", &TEditor::DeleteComments),
      Plain("DeleteDuplicateLines", &TEditor::DeleteDuplicateLines),
      Plain("SpacesToTabs", &TEditor::SpacesToTabs),
      Plain("TabsToSpaces", &TEditor::TabsToSpaces),
      {"MoveSelection",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // The number is cast straight to TVellocMoveDirection, so its meaning follows that enum's
         // values.
         const int32_t LValue = AArgument.toInt(&AValid);
         if (AValid)
           AEditor.MoveSelection(static_cast<TVellocMoveDirection>(LValue));
         return std::nullopt;
       }},
      {"ToggleBookmark",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // Without a number the control's own toggle.
         AValid = true;
         // AValid is set true first because the empty case never calls toInt. When a number is
         // given, toInt overwrites it with the parse result.
         if (AArgument.isEmpty())
           AEditor.ToggleBookmark();
         else
         {
           // A non-numeric argument makes the call invalid, and neither overload runs.
           const int32_t LValue = AArgument.toInt(&AValid);
           if (AValid)
             AEditor.ToggleBookmark(LValue);
         }
         return std::nullopt;
       }},
      Number("GoToBookmarks", &TEditor::GoToBookmarks),
      Plain("GoToNextBookmark", &TEditor::GoToNextBookmark),
      Plain("GoToPreviousBookmark", &TEditor::GoToPreviousBookmark),
      Plain("ClearBookmarks", &TEditor::ClearBookmarks),
      Plain("GoToLine", &TEditor::GoToLine),
      Plain("CollapseLine", &TEditor::CollapseLine),
      Plain("ExpandLine", &TEditor::ExpandLine),
      Plain("FoldingNext", &TEditor::FoldingNext),
      Plain("FoldingPrevious", &TEditor::FoldingPrevious),
      Plain("CollapseAll", &TEditor::CollapseAll),
      Plain("ExpandAll", &TEditor::ExpandAll),
      Plain("CollapseAllDownFromSelectedLine", &TEditor::CollapseAllDownFromSelectedLine),
      Plain("ExpandAllDownFromSelectedLine", &TEditor::ExpandAllDownFromSelectedLine),
      Plain("CollapseAllUpFromSelectedLine", &TEditor::CollapseAllUpFromSelectedLine),
      Plain("ExpandAllUpFromSelectedLine", &TEditor::ExpandAllUpFromSelectedLine),
      Plain("ToggleReadOnly", &TEditor::ToggleReadOnly),
      Plain("ToggleTrimTrailingSpaces", &TEditor::ToggleTrimTrailingSpaces),
      Plain("ToggleSimpleMode", &TEditor::ToggleSimpleMode),
      Plain("ToggleReloadAutomatically", &TEditor::ToggleReloadAutomatically),
      Plain("ToggleMoveCaretAtTheEndAfterReload", &TEditor::ToggleMoveCaretAtTheEndAfterReload),
      Query("ReadOnly", &TEditor::ReadOnly),
      Query("SimpleMode", &TEditor::SimpleMode),
      Query("TrimTrailingSpaces", &TEditor::TrimTrailingSpaces),
      Query("ReloadAutomatically", &TEditor::ReloadAutomatically),
      Query("MoveCaretAtTheEndAfterReload", &TEditor::MoveCaretAtTheEndAfterReload),
      Plain("ToggleSpellCheck", &TEditor::ToggleSpellCheck),
      Plain("SpellCheckFindNextError", &TEditor::SpellCheckFindNextError),
      Plain("SpellCheckFindPreviousError", &TEditor::SpellCheckFindPreviousError),
      Plain("ShowInfo", &TEditor::ShowInfo),
      Plain("FileProperties", &TEditor::FileProperties),
      Number("Zoom", &TEditor::Zoom),
      {"ToggleSearch",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // "show" shows the bar, nothing toggles it.
         AValid = AArgument.isEmpty() || AArgument == QLatin1String("show");
         if (!AValid)
           return std::nullopt;
         // The bool passed is true only for "show". The editor's return value becomes the printed
         // answer.
         return AEditor.ToggleSearch(!AArgument.isEmpty()) ? QStringLiteral("true") : QStringLiteral("false");
       }},
      Plain("SearchClose", &TEditor::SearchClose),
      Plain("FindNext", &TEditor::FindNext),
      Plain("FindPrevious", &TEditor::FindPrevious),
      Plain("FindAll", &TEditor::FindAll),
      Plain("Replace", &TEditor::Replace),
      Plain("EasterEgg", &TEditor::EasterEgg),
      Named("Encode", TEditorCommand::ecEncode, &TEditor::Encode),
      Named("Decode", TEditorCommand::ecDecode, &TEditor::Decode),
      Named("FormatFile", TEditorCommand::ecFormatFile, &TEditor::FormatFile),
      Plain("JSONToXML", &TEditor::JSONToXML),
      Plain("XMLToJSON", &TEditor::XMLToJSON),
      Plain("ValidateXML", &TEditor::ValidateXML),
      Plain("EncryptAES", &TEditor::EncryptAES),
      Plain("DecryptAES", &TEditor::DecryptAES),
      Text("SplitText", &TEditor::SplitText),
      Text("JoinText", &TEditor::JoinText),
      Number("LineWrap", &TEditor::LineWrap),
      Plain("RecordMacro", &TEditor::RecordMacro),
      Plain("StopMacro", &TEditor::StopMacro),
      // PlaybackMacro:1 until the end of the file.
      Switch("PlaybackMacro", &TEditor::PlaybackMacro),
      Text("SaveMacro", &TEditor::SaveMacro),
      Text("LoadMacro", &TEditor::LoadMacro),
      Plain("StartSpeaking", &TEditor::StartSpeaking),
      Plain("PauseSpeaking", &TEditor::PauseSpeaking),
      Plain("StopSpeaking", &TEditor::StopSpeaking),
      Plain("PrintPreview", &TEditor::PrintPreview),
      {"HTMLExport",
       [](TEditor& AEditor, const QString& AArgument, bool& AValid) -> TResult
       {
         // Without a name the save dialog asks for one.
         AValid = true;
         // The name is passed raw, not through CommandText, so backslash escapes in it are not
         // decoded.
         AEditor.HTMLExport(AArgument);
         return std::nullopt;
       }},
  };
  return LCommands;
}

} // namespace
} // namespace ProbeTabsCommandsTable

// A linear, case-sensitive search over the table by exact name. The returned pointer refers to the
// static list and stays valid; an unknown name gives nullptr.
const TProbeTabCommand* FindProbeTabCommand(const QString& AName)
{
  for (const TProbeTabCommand& LCommand : ProbeTabsCommandsTable::Commands())
    if (AName == QLatin1String(LCommand.Name))
      return &LCommand;
  // Callers must check for nullptr before invoking the command.
  return nullptr;
}

// probe tabs: a tab manager in a plain window, driven step by step.

#include "ColorDialog.h"
#include "Exception.h"
#include "FileDialog.h"
#include "HexEditor.Editor.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "MyControl.Panel.h"
#include "MyControl.ProgressBar.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeTabsCommands.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.Dialog.ConfirmReplace.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.EasterEgg.h"
#include "Scrivora.Editor.Image.h"
#include "Scrivora.Editor.PDF.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Form.Print.Preview.h"
#include "Scrivora.Form.Text.Insert.h"
#include "Scrivora.Markdown.Preview.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.SVG.Preview.h"
#include "Scrivora.XMLTree.h"
#include "Velloc.Clipboard.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Minimap.h"
#include "Velloc.Print.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace ProbeTabsCommand
{
namespace
{

// A list dialog's answer: "yes", "no", "ok", "cancel", or "yes:ROWS" /
// "ok:ROWS" with the 1-based rows ticked, joined by "+" (none when empty).
bool ListAnswerOf(const QString& AText, TModalResult& AResult, QList<int>* ARows)
{
  // The part before the first colon must name a known answer; AnswerOf gives a negative result for
  // anything else, and such an answer is refused.
  const QString LName = AText.section(u':', 0, 0);
  AResult = AnswerOf(LName);
  if (AResult < 0)
    return false;
  if (!AText.contains(u':'))
    return true;
  // Rows are only meaningful with yes or ok, so an answer such as "no:1" is refused.
  if (AResult != mrYes && AResult != mrOk)
    return false;
  // A -1 goes in first, so the list is never empty when rows were asked for, even for "yes:" with
  // none. The runner then sets every row unticked, since no row has index -1. For example,
  // "yes:1+3" gives mrYes and rows [-1, 0, 2].
  if (ARows)
    ARows->append(-1);
  for (const QString& LRow : AText.section(u':', 1).split(u'+', Qt::SkipEmptyParts))
  {
    bool LNumber = false;
    const int LValue = LRow.toInt(&LNumber);
    // Rows count from 1, so "0", "-2" or "x" refuse the whole answer.
    if (!LNumber || LValue < 1)
      return false;
    if (ARows)
      ARows->append(LValue - 1);
  }
  return true;
}

bool ValidAnswer(const QString& AText)
{
  // Checks --answers before the run. The prefixed forms pass on their prefix alone, because the
  // runner that takes them reads the value. Everything else must parse as a list answer; the null
  // pointer discards the rows.
  TModalResult LResult = 0;
  for (const char* LPrefix : {"file:", "text:", "int:", "color:"})
    if (AText.startsWith(QLatin1String(LPrefix)))
      return true;
  return ListAnswerOf(AText, LResult, nullptr);
}

// "#RRGGBB" of a colour, "none" for clNone.
QString ColorText(TColor AColor)
{
  if (AColor == clNone)
    return QStringLiteral("none");
  // The lowest byte is printed first, as red: a ColorToRGB value of 0x0000FF gives "#FF0000".
  const TColor LRGB = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
      .arg(LRGB & 0xFF, 2, 16, QChar(u'0'))
      .arg((LRGB >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((LRGB >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// The commands that reached the editors' command hook, the outermost of
// each run: a command that runs others inside it counts once.
class TCommandRecorder
{
public:
  // Keeps a reference to the caller's editor pointer rather than a copy, so once that pointer is
  // set to null, nothing more is recorded.
  explicit TCommandRecorder(TEditor*& AEditor) : FEditor(AEditor) {}

  // Every editor of every tab is watched; only the focused one is recorded.
  void Watch(TMyPageControl& AControl)
  {
    // Watch runs before every step and restarts the depth at 0. That way a count left unbalanced
    // by an earlier step cannot hide the next command. Only document pages are visited, since the
    // last page is the new-tab button.
    FDepth = 0;
    for (int LIndex = 0; FEditor && LIndex < AControl.PageCount() - 1; ++LIndex)
      for (TVelloc* LView : {FEditor->DocumentPage(LIndex)->Editor(), FEditor->DocumentPage(LIndex)->SplitEditor()})
        if (LView)
          LView->RegisterCommandHandler(
              MakeMethod<void(QObject*, bool, bool&, TVellocCommand&, QChar&, const TVellocCommandData&)>(
                  this, &TCommandRecorder::Hook),
              nullptr);
  }

  // Hands over the commands recorded since the last call and empties the list, so each state line
  // shows only what ran since the previous state step.
  QJsonArray Take()
  {
    QJsonArray LCommands = FCommands;
    FCommands = QJsonArray();
    return LCommands;
  }

private:
  // Called before and after every command, with the depth counting commands still running. A
  // command is recorded only on entry at depth 0 and only when the focused editor sent it, as
  // [command number, character code]. A command running two others goes 0 to 1 and is recorded;
  // the inner ones enter at 1 and 2 and are skipped; three after-calls bring the depth back to 0,
  // and it never goes below 0.
  void Hook(QObject* ASender, bool AAfterProcessing, bool&, TVellocCommand& ACommand, QChar& AChar,
            const TVellocCommandData&)
  {
    if (AAfterProcessing)
    {
      FDepth = std::max(0, FDepth - 1);
      return;
    }
    if (FDepth++ == 0 && FEditor && ASender == FEditor->GetFocusedEditor())
      FCommands.append(QJsonArray{int(ACommand), int(AChar.unicode())});
  }

  TEditor*& FEditor;
  int FDepth = 0;
  QJsonArray FCommands;
};

QString ViewOf(TsTabSheet* APage)
{
  // The image view is checked first, then PDF; anything else counts as text.
  if (APage->ImageView().Image32)
    return QStringLiteral("image");
  if (APage->PDFView().PDFiumControl)
    return QStringLiteral("pdf");
  return QStringLiteral("text");
}

// The display toggles of a text view, as letters: w word wrap, s special
// characters, c column selection, a Alt sets column mode, n line numbers,
// m minimap, r ruler.
QString DisplayOf(const TVelloc* AEditor)
{
  // No editor gives an empty string, which is also what an editor with none of the toggles on
  // gives.
  if (!AEditor)
    return QString();
  QString LText;
  if (AEditor->WordWrap()->Active())
    LText += u'w';
  if (AEditor->SpecialChars()->Visible())
    LText += u's';
  if (AEditor->Selection()->Mode() == TVellocSelectionMode::smColumn)
    LText += u'c';
  if (AEditor->Selection()->Options().Contains(TVellocSelectionOption::soALTSetsColumnMode))
    LText += u'a';
  if (AEditor->LeftMargin()->LineNumbers()->Visible())
    LText += u'n';
  if (AEditor->Minimap()->Visible())
    LText += u'm';
  if (AEditor->Ruler()->Visible())
    LText += u'r';
  return LText;
}

// Text of a step: "\n" is a line break.
QString StepText(const QString& AText)
{
  QString LText = AText;
  // Only the two-character sequence backslash-n is replaced; any other backslash stays as typed.
  return LText.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// Writes as editors and version control do: a temporary file renamed over
// the target. A stamp the file system would not tell apart from the old
// one is moved on, as a later write would be.
bool ReplaceFile(const QString& AFilename, const QByteArray& ABytes)
{
  // The old stamp is read before anything is written. For a file that does not exist yet it is
  // invalid, and then no bump is made.
  const QDateTime LOld = QFileInfo(AFilename).lastModified();
  // The temporary file sits next to the target, so the rename stays within one folder.
  const QString LTemporary = AFilename + QStringLiteral(".probe-tmp");
  {
    QFile LFile(LTemporary);
    if (!LFile.open(QIODevice::WriteOnly) || LFile.write(ABytes) != ABytes.size())
      return false;
    // If the old stamp is 12:00:00 and the new write is stamped no later, the temporary file is
    // set to 12:00:01, so a later comparison of stamps sees the file as changed.
    if (LOld.isValid() && LFile.fileTime(QFileDevice::FileModificationTime) <= LOld)
      LFile.setFileTime(LOld.addSecs(1), QFileDevice::FileModificationTime);
  }
  // rename replaces the target in a single step, so a reader sees either the old or the new
  // content; any failure returns false.
  return ::rename(QFile::encodeName(LTemporary).constData(), QFile::encodeName(AFilename).constData()) == 0;
}

// [main, split]; a missing split editor is left out.
QJsonArray ReadOnlyOf(TsTabSheet* APage)
{
  QJsonArray LResult;
  for (const TVelloc* LView : {APage->Editor(), APage->SplitEditor()})
    if (LView)
      LResult.append(LView->ReadOnly());
  return LResult;
}

// [main, split] in per cent.
QJsonArray ZoomOf(TsTabSheet* APage)
{
  // One entry for an unsplit tab, two once it is split.
  QJsonArray LResult;
  for (const TVelloc* LView : {APage->Editor(), APage->SplitEditor()})
    if (LView)
      LResult.append(LView->ZoomPercentage());
  return LResult;
}

QJsonObject FlagsOf(TsTabSheet* APage)
{
  const TsTabSheet::TFlags& LFlags = APage->Flags();
  // simpleMode is read from the main editor and is false for a tab that has none.
  return QJsonObject{{QStringLiteral("trimTrailingSpaces"), LFlags.TrimTrailingSpaces},
                     {QStringLiteral("reloadAutomatically"), LFlags.ReloadAutomatically},
                     {QStringLiteral("moveCaretAtTheEndAfterReload"), LFlags.MoveCaretAtTheEndAfterReload},
                     {QStringLiteral("simpleMode"), APage->Editor() && APage->Editor()->SimpleMode()}};
}

// [[line from 0, char from 1, length]] of the marked words.
QJsonArray SpellErrorsOf(const TVelloc* AEditor)
{
  QJsonArray LResult;
  // Empty when spell checking is off for this editor, so a tab with checking off lists nothing
  // even though the checker is shared by every editor.
  if (!AEditor || !AEditor->SpellCheck() || !AEditor->Options().Contains(TVellocOption::eoSpellCheck))
    return LResult;
  for (const TVellocTextPosition& LItem : AEditor->SpellCheck()->Items())
  {
    const QString LLine = AEditor->Lines()->GetTextLines(LItem.Line);
    // The length runs from Char over the letters that follow: on "we sholud go" with Char 4, LEnd
    // goes from 3 to 9, giving length 6.
    int32_t LEnd = LItem.Char - 1;
    while (LEnd < LLine.size() && LLine.at(LEnd).isLetter())
      ++LEnd;
    LResult.append(QJsonArray{LItem.Line, LItem.Char, LEnd - (LItem.Char - 1)});
  }
  return LResult;
}

// [underline kind, "#RRGGBB"] of the shared checker.
QJsonArray SpellUnderlineOf(const TVellocSpellCheck* ASpellCheck)
{
  if (!ASpellCheck)
    return QJsonArray();
  // The same byte order as ColorText, but without ColorToRGB or the clNone case; the underline
  // kind is given as its enum number.
  const uint32_t LColor = uint32_t(ASpellCheck->UnderlineColor());
  return QJsonArray{int(ASpellCheck->Underline()), QStringLiteral("#%1%2%3")
                                                       .arg(LColor & 0xFF, 2, 16, QChar(u'0'))
                                                       .arg((LColor >> 8) & 0xFF, 2, 16, QChar(u'0'))
                                                       .arg((LColor >> 16) & 0xFF, 2, 16, QChar(u'0'))
                                                       .toUpper()};
}

// How often the tab manager asked for its macro reopen menu.
int GMacroReopenEvents = 0;

// [line, char] of every mark of the main editor.
QJsonArray MarksOf(const TVelloc* AEditor)
{
  QJsonArray LResult;
  if (AEditor)
    for (int32_t LIndex = 0; LIndex < AEditor->Marks()->Count(); ++LIndex)
      LResult.append(QJsonArray{AEditor->Marks()->Items(LIndex)->Line(), AEditor->Marks()->Items(LIndex)->Char()});
  return LResult;
}

// Prints the whole visible state as one compact JSON line. The top-level object holds the
// editor-wide values, and "tabs" holds one object per document page in tab order.
void PrintState(TEditor& AEditor, TMyPageControl& AControl, int AAllTabsClosed, bool AProgressShown,
                TCommandRecorder& ARecorder, const QWidget* AProgressBar)
{
  QJsonArray LTabs;
  // The last page is the new-tab button, so it is left out of the tabs.
  for (int LIndex = 0; LIndex < AControl.PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = AEditor.DocumentPage(LIndex);
    const TVelloc* LEditor = LPage->Editor();
    QJsonArray LBookmarks;
    // Bookmarks hold one list per editor present, main first, with each entry as [index, line,
    // char, image].
    for (const TVelloc* LView : {LPage->Editor(), LPage->SplitEditor()})
    {
      if (!LView)
        continue;
      QJsonArray LList;
      for (int32_t LMark = 0; LMark < LView->Bookmarks()->Count(); ++LMark)
      {
        const TVellocMark* LItem = LView->Bookmarks()->Items(LMark);
        LList.append(QJsonArray{LItem->Index(), LItem->Line(), LItem->Char(), LItem->ImageIndex()});
      }
      LBookmarks.append(LList);
    }
    // The tab's caret is the main editor's position, whereas the top-level caret below is the
    // focused editor's, which may be the split one.
    LTabs.append(QJsonObject{
        {QStringLiteral("bookmarks"), LBookmarks},
        {QStringLiteral("marks"), MarksOf(LEditor)},
        {QStringLiteral("highlighter"), LEditor && LEditor->Highlighter() ? LEditor->Highlighter()->Name() : QString()},
        {QStringLiteral("bookmarkList"), BookmarkListState(LPage)},
        {QStringLiteral("caption"), LPage->Caption()},
        {QStringLiteral("readOnly"), ReadOnlyOf(LPage)},
        {QStringLiteral("dimmed"), LPage->DimPage()},
        {QStringLiteral("zoom"), ZoomOf(LPage)},
        {QStringLiteral("flags"), FlagsOf(LPage)},
        {QStringLiteral("spellCheck"), LEditor && LEditor->Options().Contains(TVellocOption::eoSpellCheck)},
        {QStringLiteral("spellErrors"), SpellErrorsOf(LEditor)},
        {QStringLiteral("searchText"), LEditor ? LEditor->Search()->SearchText() : QString()},
        {QStringLiteral("search"), SearchPanelState(LPage)},
        {QStringLiteral("results"), LEditor ? int(LEditor->Search()->Items().size()) : 0},
        {QStringLiteral("searchChanges"), SearchTextChanges(LEditor)},
        {QStringLiteral("topLine"), LEditor ? LEditor->TopLine() : 0},
        {QStringLiteral("file"), LEditor ? LEditor->FullFilename() : QString()},
        {QStringLiteral("modified"), LEditor && LEditor->Modified()},
        {QStringLiteral("visible"), LPage->TabVisible()},
        {QStringLiteral("view"), ViewOf(LPage)},
        {QStringLiteral("kind"), LEditor ? LEditor->Tag() : 0},
        {QStringLiteral("loadFailed"), LPage->Flags().LoadFailed},
        {QStringLiteral("hotFile"), LEditor ? LEditor->HotFilename() : QString()},
        {QStringLiteral("canClose"), LPage->Flags().CanClose},
        {QStringLiteral("caret"),
         LEditor ? QJsonArray{LPage->Editor()->TextPosition().Line, LPage->Editor()->TextPosition().Char}
                 : QJsonArray()},
        {QStringLiteral("selection"),
         LEditor && LEditor->SelectionAvailable()
             ? QJsonArray{LEditor->SelectionStartPosition().Line, LEditor->SelectionStartPosition().Char,
                          LEditor->SelectionEndPosition().Line, LEditor->SelectionEndPosition().Char}
             : QJsonArray()},
        {QStringLiteral("lines"), LEditor ? LEditor->Lines()->Count() : 0},
        {QStringLiteral("text"), LEditor ? LEditor->Text() : QString()},
        {QStringLiteral("stamp"),
         LEditor && LEditor->FileDateTime().isValid() ? double(LEditor->FileDateTime().toMSecsSinceEpoch()) : 0.0},
        {QStringLiteral("display"), DisplayOf(LEditor)},
        {QStringLiteral("encoding"), LEditor ? GetEncodingName(LEditor->Lines()->Encoding()) : QString()},
        {QStringLiteral("previews"), PreviewsTestState(LPage)},
        {QStringLiteral("xmlTree"), XMLTreeTestState(LPage)},
        {QStringLiteral("editorMargins"), EditorMarginsTestState(LPage)},
        {QStringLiteral("image"), ImageViewStateJson(LPage)}});
    // QJsonArray holds values, not references, so the object just added is copied out, given the
    // keys that only sometimes apply, and written back over the last element.
    QJsonObject LTab = LTabs.last().toObject();
    AddHexSplitState(LPage, LTab);
    if (const QJsonObject LPDF = PDFViewStateJson(LPage); !LPDF.isEmpty())
      LTab.insert(QStringLiteral("pdf"), LPDF);
    if (const QJsonObject LPDFSearch = PDFSearchStateJson(LPage); !LPDFSearch.isEmpty())
      LTab.insert(QStringLiteral("pdfSearch"), LPDFSearch);
    LTab.insert(QStringLiteral("canUndo"), LEditor && LEditor->CanUndo());
    // The "egg" key appears only on a tab that has the animation.
    if (const auto* LEgg = qobject_cast<const TEasterEgg*>(LPage->EasterEgg()))
      LTab.insert(QStringLiteral("egg"), QJsonObject{{QStringLiteral("a"), LEgg->A()},
                                                     {QStringLiteral("b"), LEgg->B()},
                                                     {QStringLiteral("frames"), LEgg->Frames()},
                                                     {QStringLiteral("columns"), LEgg->Columns()},
                                                     {QStringLiteral("rows"), LEgg->Rows()}});
    LTabs.replace(LTabs.size() - 1, LTab);
  }
  TVelloc* LFocused = AEditor.GetFocusedEditor();
  QJsonArray LCaret;
  if (LFocused)
  {
    const TVellocTextPosition LPosition = LFocused->TextPosition();
    LCaret = QJsonArray{LPosition.Line, LPosition.Char};
  }
  // newTabLast is true only when the last widget is the button tab.
  auto* LLast = qobject_cast<TMyTabSheet*>(AControl.widget(AControl.PageCount() - 1));
  TsTabSheet* LActivePage = AEditor.GetActivePage();
  // active is -1 when no page is active, whatever currentIndex says. Reading the state empties the
  // recorder, so two state steps in a row show no commands in the second.
  QJsonObject LState{
      {QStringLiteral("active"), AControl.ActivePage() ? AControl.currentIndex() : -1},
      {QStringLiteral("activeCaption"), LActivePage ? LActivePage->Caption() : QString()},
      {QStringLiteral("pageCount"), AControl.PageCount()},
      {QStringLiteral("newTabLast"), LLast && LLast->TabType() == TTabType::ttButton},
      {QStringLiteral("modifiedEditors"), AEditor.ModifiedEditors()},
      {QStringLiteral("otherModified"), AEditor.AnyDocumentModified(false)},
      {QStringLiteral("anyModified"), AEditor.AnyDocumentModified(true)},
      {QStringLiteral("openFiles"), QJsonArray::fromStringList(AEditor.GetOpenFilesList())},
      {QStringLiteral("allTabsClosed"), AAllTabsClosed},
      {QStringLiteral("macro"), MacroTestState(AEditor)},
      {QStringLiteral("speech"), SpeechTestState(AEditor)},
      {QStringLiteral("macroReopen"), QJsonArray::fromStringList(OptionsContainer().MacroReopenFileStrings)},
      {QStringLiteral("macroReopenEvents"), GMacroReopenEvents},
      {QStringLiteral("reopen"), QJsonArray::fromStringList(OptionsContainer().ReopenFileStrings)},
      {QStringLiteral("caret"), LCaret},
      {QStringLiteral("simpleMode"), LFocused && LFocused->SimpleMode()},
      {QStringLiteral("progressShown"), AProgressShown},
      {QStringLiteral("progressVisible"), AProgressBar && AProgressBar->isVisible()},
      {QStringLiteral("processing"), AEditor.Processing()},
      {QStringLiteral("replaceStatus"),
       ReplaceDialogInstance() ? ReplaceDialogInstance()->StatusBar->currentMessage() : QString()},
      {QStringLiteral("commands"), ARecorder.Take()},
      {QStringLiteral("clipboard"), QGuiApplication::clipboard()->text()},
      {QStringLiteral("sharedSearchText"), OptionsContainer().FileSpecificSearchText},
      {QStringLiteral("spellCheckUnderline"), SpellUnderlineOf(AEditor.SpellCheck)},
      {QStringLiteral("tabs"), LTabs}};
  ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
}

// The image view's steps: imagecmd:NAME runs one of its commands, zoomtext
// types into its zoom box and leaves it, resize:WxH sizes the window so that
// the tab page is W x H.
bool RunImageStep(TEditor& AEditor, QWidget& AWindow, const QString& AName, const QString& AValue)
{
  // Used by every branch below except imagecmd: resize measures the tab page, and zoomtext reads
  // the tab's zoom box.
  TsTabSheet* LPage = AEditor.GetActivePage();
  if (AName == QLatin1String("imagecmd"))
  {
    using TMethod = void (TEditor::*)();
    // Names map to member-function pointers of the editor. The first exact match runs and returns;
    // an unknown name fails the step.
    const std::pair<const char*, TMethod> LCommands[] = {
        {"ZoomIn", &TEditor::ImageViewZoomIn},
        {"ZoomOut", &TEditor::ImageViewZoomOut},
        {"ZoomToFit", &TEditor::ImageViewZoomToFit},
        {"RotateClockwise", &TEditor::ImageViewRotateClockwise},
        {"RotateCounterClockwise", &TEditor::ImageViewRotateCounterClockwise}};
    for (const auto& [LName, LMethod] : LCommands)
      if (AValue == QLatin1String(LName))
      {
        (AEditor.*LMethod)();
        return true;
      }
    ProbeError(QStringLiteral("unknown image command \"%1\"\n").arg(AValue));
    return false;
  }
  if (AName == QLatin1String("resize"))
  {
    // "640x480" gives 640 and 480. "640", "640x480x2", a non-number or the lack of an active tab
    // fails.
    const QStringList LSize = AValue.split(u'x');
    bool LWidthOk = false;
    bool LHeightOk = false;
    const int LWidth = LSize.value(0).toInt(&LWidthOk);
    const int LHeight = LSize.value(1).toInt(&LHeightOk);
    if (!LWidthOk || !LHeightOk || LSize.size() != 2 || !LPage)
    {
      ProbeError(QStringLiteral("resize needs WxH and a tab\n"));
      return false;
    }
    // The first pass learns what the window adds around the page.
    for (int LPass = 0; LPass < 3; ++LPass)
    {
      // Each pass measures what surrounds the page now and resizes by that much after the posted
      // layout events are handled, so the page ends at the size asked for even when a resize
      // changes its surroundings.
      const QSize LExtra = AWindow.size() - LPage->size();
      AWindow.resize(LWidth + LExtra.width(), LHeight + LExtra.height());
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    return true;
  }
  // Any other name reaching this point is zoomtext, which needs the active tab's image zoom box.
  TMyComboBox* LCombo = LPage ? LPage->ImageView().ImageViewComboBoxZoom : nullptr;
  if (!LCombo)
  {
    ProbeError(QStringLiteral("no image zoom box\n"));
    return false;
  }
  // The box's text is selected and the value typed over it; then a focus-out is sent so the box
  // takes the value as it does when a person leaves it.
  LCombo->setFocus();
  LCombo->lineEdit()->selectAll();
  QTest::keyClicks(LCombo->lineEdit(), AValue);
  QFocusEvent LOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(LCombo->lineEdit(), &LOut);
  return true;
}

// The PDF view's steps: pdfcmd:NAME runs one of its commands (the name
// without "PDF"), pdfzoombox:N chooses item N of the zoom box's list.
bool RunPDFStep(TEditor& AEditor, const QString& AName, const QString& AValue)
{
  if (AName == QLatin1String("pdfcmd"))
  {
    using TMethod = void (TEditor::*)();
    // Same lookup as the image commands: an exact name picks an editor member, and anything else
    // fails.
    const std::pair<const char*, TMethod> LCommands[] = {
        {"ZoomIn", &TEditor::PDFZoomIn},
        {"ZoomOut", &TEditor::PDFZoomOut},
        {"NextPage", &TEditor::PDFNextPage},
        {"PreviousPage", &TEditor::PDFPreviousPage},
        {"RotatePageClockwise", &TEditor::PDFRotatePageClockwise},
        {"RotatePageCounterClockwise", &TEditor::PDFRotatePageCounterClockwise},
        {"FindNext", &TEditor::PDFFindNext},
        {"FindPrevious", &TEditor::PDFFindPrevious}};
    for (const auto& [LName, LMethod] : LCommands)
      if (AValue == QLatin1String(LName))
      {
        (AEditor.*LMethod)();
        return true;
      }
    ProbeError(QStringLiteral("unknown PDF command \"%1\"\n").arg(AValue));
    return false;
  }
  TsTabSheet* LPage = AEditor.GetActivePage();
  if (AName == QLatin1String("pdfsearch") || AName == QLatin1String("pdftoggle"))
  {
    // Both steps need the active tab's PDF search bar with its edit.
    const TsTabSheet::TPDFSearchPanel* S = LPage ? &LPage->PDFSearch() : nullptr;
    if (!S || !S->PDFSearchEdit)
    {
      ProbeError(QStringLiteral("no PDF search bar\n"));
      return false;
    }
    if (AName == QLatin1String("pdfsearch"))
    {
      // As typed: the edit's text selected, then the keys.
      S->PDFSearchEdit->setFocus();
      S->PDFSearchEdit->selectAll();
      QTest::keyClicks(S->PDFSearchEdit, AValue);
      return true;
    }
    // highlight, case and words pick the three toggle buttons; any other value fails.
    QWidget* LButton = AValue == QLatin1String("highlight") ? S->SpeedButtonPDFHighlightAll
                       : AValue == QLatin1String("case")    ? S->SpeedButtonPDFMatchCase
                       : AValue == QLatin1String("words")   ? S->SpeedButtonPDFWholeWords
                                                            : nullptr;
    if (!LButton)
    {
      ProbeError(QStringLiteral("no PDF search toggle \"%1\"\n").arg(AValue));
      return false;
    }
    QTest::mouseClick(LButton, Qt::LeftButton);
    return true;
  }
  // Only pdfzoombox reaches this point. The item must be a number inside the box's list, counting
  // from 0.
  TMyComboBox* LCombo = LPage ? LPage->PDFView().PDFComboBoxZoom : nullptr;
  bool LOk = false;
  const int LItem = AValue.toInt(&LOk);
  if (!LCombo || !LOk || LItem < 0 || LItem >= LCombo->count())
  {
    ProbeError(QStringLiteral("no PDF zoom box or item \"%1\"\n").arg(AValue));
    return false;
  }
  // Its list opened, the item made current and taken with Return.
  LCombo->showPopup();
  QAbstractItemView* LList = LCombo->view();
  LList->setCurrentIndex(LList->model()->index(LItem, LCombo->modelColumn()));
  QTest::keyClick(LList, Qt::Key_Return);
  QCoreApplication::processEvents();
  return true;
}

// The search bar and the replace dialog as a person uses them:
// search:TEXT[:MS] selects the box's text and types TEXT, MS apart;
// searchkey:Enter|Escape|Up|Down; replace-set:FOR:WITH:active|all[:prompt]
// opens the replace dialog over the active editor and fills it;
// replace-next, replace-one and replace-all click its buttons.
bool RunSearchStep(TEditor& AEditor, const QString& AName, const QString& AValue)
{
  if (AName == QLatin1String("search") || AName == QLatin1String("searchkey"))
  {
    // Both steps work on the active search box and put the focus in it first.
    TMyComboBox* LBox = AEditor.GetActiveComboBoxSearchText();
    if (!LBox || !LBox->lineEdit())
    {
      ProbeError(QStringLiteral("no search box\n"));
      return false;
    }
    LBox->setFocus();
    if (AName == QLatin1String("searchkey"))
    {
      // The four key names map to Qt keys, with Enter sent as Return.
      const std::pair<const char*, Qt::Key> LKeys[] = {
          {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
      for (const auto& [LKeyName, LKey] : LKeys)
        if (AValue == QLatin1String(LKeyName))
        {
          QTest::keyClick(LBox->lineEdit(), LKey);
          return true;
        }
      ProbeError(QStringLiteral("unknown search key \"%1\"\n").arg(AValue));
      return false;
    }
    // TEXT ends at the first colon and MS is the next field, 0 when missing. "search:abc:50" types
    // a, b and c with 50 ms waits between them.
    const QString LText = AValue.section(u':', 0, 0);
    const int LDelay = AValue.section(u':', 1, 1).toInt();
    LBox->lineEdit()->selectAll();
    // Typing nothing would leave the selected text in place, so a Backspace deletes it and
    // "search:" empties the box.
    if (LText.isEmpty())
      QTest::keyClick(LBox->lineEdit(), Qt::Key_Backspace);
    // One key click per character, so every character is handled as a separate keystroke.
    for (const QChar LChar : LText)
    {
      QTest::keyClicks(LBox->lineEdit(), QString(LChar));
      if (LDelay > 0)
        QTest::qWait(LDelay);
    }
    return true;
  }
  TReplaceDialog* LDialog = ReplaceDialogInstance();
  if (AName == QLatin1String("replace-set"))
  {
    const QStringList LParts = AValue.split(u':');
    // FOR, WITH and the scope are required. A fourth field checks prompt-on-replace only when it
    // reads "prompt"; otherwise the box is cleared.
    if (LParts.size() < 3 || (LParts[2] != QLatin1String("active") && LParts[2] != QLatin1String("all")))
    {
      ProbeError(QStringLiteral("replace-set needs FOR:WITH:active|all[:prompt]\n"));
      return false;
    }
    // Filled before it opens, as a dialog that remembers its texts: opening
    // searches what it shows.
    const bool LOpen = IsReplaceDialogVisible();
    LDialog = ReplaceDialog();
    LDialog->SetSearchFor(StepText(LParts[0]));
    LDialog->SetReplaceWith(StepText(LParts[1]));
    (LParts[2] == QLatin1String("active") ? LDialog->RadioButtonActiveFile : LDialog->RadioButtonAllOpenFiles)->click();
    LDialog->CheckBoxPromptOnReplace->setChecked(LParts.value(3) == QLatin1String("prompt"));
    // The dialog is opened only when it was not visible before; when it was, it just keeps the new
    // texts.
    if (!LOpen)
      AEditor.Replace();
    return true;
  }
  QPushButton* LButton = nullptr;
  // Each button needs an existing dialog. Any other name routed here, such as an unknown search or
  // replace step, leaves LButton null and fails.
  if (LDialog && AName == QLatin1String("replace-next"))
    LButton = LDialog->ButtonFindNext;
  else if (LDialog && AName == QLatin1String("replace-one"))
    LButton = LDialog->ButtonReplace;
  else if (LDialog && AName == QLatin1String("replace-all"))
    LButton = LDialog->ButtonReplaceAll;
  if (!LButton || !LButton->isEnabled())
  {
    ProbeError(QStringLiteral("%1 needs the replace dialog with its button enabled\n").arg(AName));
    return false;
  }
  QTest::mouseClick(LButton, Qt::LeftButton);
  return true;
}

// Reads the options, then the steps, and sets up the settings. It stands in for every dialog the
// steps may raise with "ask" lines answered from --answers, builds a window holding a page control
// and a progress bar, and runs the steps in order. It exits with 2 for bad usage or unknown steps
// and values, 1 when a step cannot act or an Exception is thrown, 3 when a question finds no
// answer left, and 0 otherwise.
int RunTabs(const QStringList& AArguments)
{
  QString LOptionsFile;
  QString LIniFolder;
  QStringList LAnswers;
  QString LClock;
  // none: no printer; pdf: one that writes PDF files; empty: the system's.
  QString LPrinters;
  QStringList LSteps;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    // A value option given last, without its value, falls through to the steps and is rejected
    // there as an unknown step.
    if ((LArgument == QLatin1String("--options") || LArgument == QLatin1String("--answers") ||
         LArgument == QLatin1String("--ini") || LArgument == QLatin1String("--clock") ||
         LArgument == QLatin1String("--printers")) &&
        LIndex + 1 < AArguments.size())
    {
      const QString LValue = AArguments[++LIndex];
      if (LArgument == QLatin1String("--options"))
        LOptionsFile = LValue;
      else if (LArgument == QLatin1String("--ini"))
        LIniFolder = LValue;
      else if (LArgument == QLatin1String("--clock"))
        LClock = LValue;
      else if (LArgument == QLatin1String("--printers"))
      {
        if (LValue != QLatin1String("none") && LValue != QLatin1String("pdf"))
        {
          ProbeError(QStringLiteral("--printers takes none or pdf\n"));
          return 2;
        }
        LPrinters = LValue;
      }
      else
        for (const QString& LAnswer : LValue.split(u',', Qt::SkipEmptyParts))
        {
          if (!ValidAnswer(LAnswer))
          {
            ProbeError(QStringLiteral("unknown answer \"%1\"\n").arg(LAnswer));
            return 2;
          }
          LAnswers.append(LAnswer);
        }
    }
    else
      LSteps.append(LArgument);
  }
  if (LSteps.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe tabs [--options FILE] [--ini FOLDER] [--answers A,B,...] [--clock "
                              "YYYYMMDDHHMMSS] [--printers none|pdf] STEP...\n"));
    return 2;
  }
  try
  {
    // The bookmarks file and the settings are the ones of FOLDER, or none.
    AppParams.UseIni = !LIniFolder.isEmpty();
    if (!LIniFolder.isEmpty())
    {
      if (!QFileInfo(LIniFolder).isDir())
      {
        ProbeError(QStringLiteral("no folder \"%1\"\n").arg(LIniFolder));
        return 1;
      }
      AppParams.IniPath = QFileInfo(LIniFolder).absoluteFilePath();
      AppParams.ApplicationIniFilename = QDir(AppParams.IniPath).filePath(QStringLiteral("scrivora"));
    }
    // The cases are as follows. --options alone must name an existing file, which is read for both
    // containers. --ini alone uses the application's settings file, reading it when present and
    // calling NoIni otherwise. Both together read the given file when present and call NoIni
    // otherwise. Neither means NoIni.
    if (!LOptionsFile.isEmpty() || !LIniFolder.isEmpty())
    {
      if (LOptionsFile.isEmpty())
        LOptionsFile = GetAppFilename(TAppFileType::aftIni);
      if (LIniFolder.isEmpty() && !QFileInfo(LOptionsFile).isFile())
      {
        ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(LOptionsFile));
        return 1;
      }
      if (QFileInfo(LOptionsFile).isFile() || LIniFolder.isEmpty())
      {
        OptionsContainer().ReadIniFile(LOptionsFile);
        SQLFormatterOptionsContainer().ReadIniFile(LOptionsFile);
      }
      else
        OptionsContainer().NoIni();
    }
    else
      OptionsContainer().NoIni();
    // The SQL formatter's defaults, where no file gives its section.
    if (LOptionsFile.isEmpty() || !QFileInfo(LOptionsFile).isFile())
      SQLFormatterOptionsContainer().ReadIniFile(QStringLiteral("/nonexistent/none.ini"));

    // An empty --clock parses to an invalid time, and then the editor keeps its own clock.
    const QDateTime LFixedTime = QDateTime::fromString(LClock, QStringLiteral("yyyyMMddHHmmss"));
    if (!LClock.isEmpty() && !LFixedTime.isValid())
    {
      ProbeError(QStringLiteral("bad clock \"%1\"\n").arg(LClock));
      return 2;
    }
    // The next answer for a question; none left ends the run, as a user
    // who never answers would hang it.
    const auto LNextAnswer = [&LAnswers](const QString& AQuestion) -> QString
    {
      // stdout is flushed before the exit, so the lines printed so far, including the "ask" line,
      // are not lost.
      if (LAnswers.isEmpty())
      {
        ProbeError(QStringLiteral("unexpected question: ") + AQuestion + u'\n');
        std::fflush(stdout);
        std::exit(3);
      }
      return LAnswers.takeFirst();
    };
    // The previous factory is kept so it can be put back after the steps.
    const TMessageDialogFactory LPrevious = SetMessageDialogFactory(
        [&LNextAnswer](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                       TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
        {
          // A dialog counts as a question when it offers yes, no or cancel, or is a confirmation.
          // Anything else prints as "error" and is answered ok without using an answer.
          const bool LQuestion = AButtons.Contains(TMsgDlgBtn::mbYes) || AButtons.Contains(TMsgDlgBtn::mbCancel) ||
                                 AButtons.Contains(TMsgDlgBtn::mbNo) || AType == TMsgDlgType::mtConfirmation;
          if (!LQuestion)
          {
            ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
            return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
          }
          ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
          // An answer AnswerOf does not know, such as "file:x", becomes cancel.
          const TModalResult LResult = AnswerOf(LNextAnswer(AMessage));
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault,
                                                      LResult < 0 ? mrCancel : LResult);
        });
    // Dialogs are told apart by type in order: input query, print preview, replace confirmation,
    // text insert, then file lists. Any other dialog is asked by its object name and is accepted
    // only on "ok".
    SetModalRunner(
        [&LNextAnswer](QDialog* ADialog) -> int
        {
          if (auto* LQuery = qobject_cast<TInputQueryDialog*>(ADialog))
          {
            // A text or a number, as "text:VALUE" or "int:N"; anything else cancels.
            const bool LNumber = !LQuery->SpinEdit->isHidden();
            if (LNumber)
              ProbeOut(QStringLiteral("ask int %1 %2 %3 %4\n")
                           .arg(LQuery->windowTitle())
                           .arg(LQuery->SpinEdit->minimum())
                           .arg(LQuery->SpinEdit->maximum())
                           .arg(LQuery->SpinEdit->value()));
            else
              ProbeOut(QStringLiteral("ask input %1 %2\n").arg(LQuery->windowTitle(), LQuery->EditValue->text()));
            const QString LAnswer = LNextAnswer(LNumber ? QStringLiteral("int") : QStringLiteral("input"));
            if (LNumber && LAnswer.startsWith(QLatin1String("int:")))
            {
              LQuery->SpinEdit->setValue(LAnswer.mid(4).toInt());
              return mrOk;
            }
            if (!LNumber && LAnswer.startsWith(QLatin1String("text:")))
            {
              LQuery->EditValue->setText(LAnswer.mid(5));
              return mrOk;
            }
            return mrCancel;
          }
          if (auto* LPreview = qobject_cast<TPrintPreviewForm*>(ADialog))
          {
            // The window closes as its Close button closes it, whatever the answer.
            ProbeOut(QStringLiteral("ask preview %1\n").arg(LPreview->EditorPrint()->PageCount()));
            const QString LAnswer = LNextAnswer(QStringLiteral("preview"));
            // Only "ok" accepts; any other answer rejects, and done() closes the window either
            // way.
            const int LResult = LAnswer == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected;
            LPreview->done(LResult);
            return LResult;
          }
          if (auto* LConfirm = qobject_cast<TConfirmReplaceDialog*>(ADialog))
          {
            ProbeOut(QStringLiteral("ask replace %1\n").arg(LConfirm->LabelConfirmation->text()));
            const TModalResult LResult = AnswerOf(LNextAnswer(QStringLiteral("replace")));
            // Unknown answers become cancel, as for message boxes.
            return LResult < 0 ? mrCancel : LResult;
          }
          if (auto* LInsert = qobject_cast<TTextInsertForm*>(ADialog))
          {
            // "text:VALUE" is typed into the window and confirmed; anything
            // else cancels.
            ProbeOut(QStringLiteral("ask textinsert\n"));
            const QString LAnswer = LNextAnswer(QStringLiteral("textinsert"));
            if (!LAnswer.startsWith(QLatin1String("text:")))
            {
              LInsert->reject();
              return mrCancel;
            }
            // The window is shown so the typed keys reach its editor.
            LInsert->show();
            QTest::keyClicks(LInsert->Editor, LAnswer.mid(5));
            LInsert->ButtonOK->click();
            // If OK did not close the window, it is rejected here so the run goes on; result()
            // then reports whichever way it closed.
            if (LInsert->isVisible())
              LInsert->reject();
            return LInsert->result();
          }
          auto* LList = qobject_cast<TFileListDialog*>(ADialog);
          if (!LList)
            return LNextAnswer(ADialog->objectName()) == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected;
          QStringList LRows;
          for (int32_t LRow = 0; LRow < LList->RowCount(); ++LRow)
            LRows.append((LList->Checked(LRow) ? QStringLiteral("+") : QStringLiteral("-")) + LList->RowText(LRow));
          const QString LKind = qobject_cast<TSaveChangesDialog*>(ADialog)    ? QStringLiteral("savechanges")
                                : qobject_cast<TChangedFilesDialog*>(ADialog) ? QStringLiteral("changedfiles")
                                                                              : QStringLiteral("filesselect");
          ProbeOut(QStringLiteral("ask %1 %2\n").arg(LKind, LRows.join(u'|')));
          TModalResult LResult = mrCancel;
          QList<int> LTicked;
          if (!ListAnswerOf(LNextAnswer(LKind), LResult, &LTicked))
            return mrCancel;
          // Ticks change only when rows were given. Then every row is set, ticked exactly when
          // listed, so "yes:2" on three rows leaves only the second ticked.
          if (!LTicked.isEmpty())
            for (int32_t LRow = 0; LRow < LList->RowCount(); ++LRow)
              LList->SetChecked(LRow, LTicked.contains(LRow));
          // The files-select dialog takes ok where the other list dialogs take yes, so a "yes"
          // answer is turned into mrOk for it.
          return LResult == mrYes && qobject_cast<TFilesSelectDialog*>(ADialog) ? mrOk : LResult;
        });
    SetColorDialogRunner(
        [&LNextAnswer](const TColorDialogRequest& ARequest, TColor& AColor)
        {
          ProbeOut(QStringLiteral("ask color %1\n").arg(ColorText(ARequest.Color)));
          const QString LAnswer = LNextAnswer(QStringLiteral("color"));
          // mid(6) drops the "color:" prefix. A non-color answer, or text that HexColorToColor
          // turns into clNone, returns false and leaves AColor unchanged.
          const TColor LColor = HexColorToColor(LAnswer.mid(6));
          if (!LAnswer.startsWith(QLatin1String("color:")) || LColor == clNone)
            return false;
          AColor = LColor;
          return true;
        });
    // The hook is installed only with --printers: "pdf" gives a single printer called PDF, and
    // "none" gives an empty list.
    if (!LPrinters.isEmpty())
      SetPrinterListHook(
          [LPrinters]
          { return LPrinters == QLatin1String("pdf") ? QStringList{QStringLiteral("PDF")} : QStringList(); });
    SetSaveDialogRunner(
        [&LNextAnswer](const TSaveDialogRequest& ARequest) -> QString
        {
          ProbeOut(QStringLiteral("ask savedialog %1 %2\n").arg(ARequest.Filename, ARequest.InitialDir));
          const QString LAnswer = LNextAnswer(QStringLiteral("savedialog"));
          // "file:PATH" returns PATH made absolute; any other answer returns an empty name.
          return LAnswer.startsWith(QLatin1String("file:")) ? QFileInfo(LAnswer.mid(5)).absoluteFilePath() : QString();
        });

    // The recorder is built on a pointer that stays null until the editor below exists.
    TEditor* LRecorded = nullptr;
    TCommandRecorder LRecorder(LRecorded);
    QWidget LWindow;
    auto* LLayout = new QVBoxLayout(&LWindow);
    auto* LControl = new TMyPageControl(&LWindow);
    LLayout->addWidget(LControl);
    // The button tab goes in first, so every document page comes before it; then no page is made
    // active.
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetTabSkin(QStringLiteral("TRANSPARENT"));
    LNewTab->SetPageControl(LControl);
    LControl->SetActivePage(nullptr);
    auto* LProgressBar = new TMyProgressBar(&LWindow);
    LLayout->addWidget(LProgressBar);
    LWindow.resize(800, 600);
    LWindow.show();
    LWindow.activateWindow();
    // Focus moves between the editors only in an active window.
    const bool LActive = QTest::qWaitForWindowActive(&LWindow);
    // The result is ignored; the steps run even if the window never became active.
    Q_UNUSED(LActive);
    bool LProgressShown = false;
    // Set once when the progress bar first shows and never cleared, so the state reports whether
    // it appeared at any point.
    LProgressBar->OnShow = [&LProgressShown](QObject*) { LProgressShown = true; };

    int LAllTabsClosed = 0;
    int LUntitled = 0;
    TEditor LEditor(LControl, nullptr);
    // One checker for every editor, as the main window has it.
    TVellocSpellCheck LSpellCheck;
    LEditor.SpellCheck = &LSpellCheck;
    // Qt's PDF module is linked in, as the main window finds it.
    LEditor.PDFiumDLLFound = true;
    // Untitled names count from 1 for the whole run: Untitled1, Untitled2 and so on.
    LEditor.GetNewFilename = [&LUntitled] { return QStringLiteral("Untitled%1").arg(++LUntitled); };
    LEditor.OnAllTabsClosed = [&LAllTabsClosed](QObject*) { ++LAllTabsClosed; };
    LEditor.CreateMacroReopenList = [] { ++GMacroReopenEvents; };
    LEditor.ProgressBar = LProgressBar;
    if (LFixedTime.isValid())
      LEditor.Clock = [LFixedTime] { return LFixedTime; };
    LRecorded = &LEditor;
    // The guard is declared after the editor, so it runs first at scope exit: the recorder's
    // pointer is null before the editor is destroyed, and commands during teardown are not
    // recorded.
    const auto LForget = qScopeGuard([&LRecorded] { LRecorded = nullptr; });
    // Where the focus goes when it leaves the editors; made on first use.
    QLineEdit* LAway = nullptr;

    for (const QString& LStep : LSteps)
    {
      // The name is the text before the first colon; the value keeps any further colons for the
      // step to split.
      const QString LName = LStep.section(u':', 0, 0);
      const QString LValue = LStep.section(u':', 1);
      // Re-watched before every step, so editors of tabs and splits made by earlier steps also
      // report.
      LRecorder.Watch(*LControl);
      if (LName == QLatin1String("imagecmd") || LName == QLatin1String("zoomtext") || LName == QLatin1String("resize"))
      {
        if (!RunImageStep(LEditor, LWindow, LName, LValue))
          return 1;
      }
      else if (LName == QLatin1String("pdfcmd") || LName == QLatin1String("pdfzoombox") ||
               LName == QLatin1String("pdfsearch") || LName == QLatin1String("pdftoggle"))
      {
        if (!RunPDFStep(LEditor, LName, LValue))
          return 1;
      }
      else if (LName.startsWith(QLatin1String("search")) || LName.startsWith(QLatin1String("replace")))
      {
        if (!RunSearchStep(LEditor, LName, LValue))
          return 1;
      }
      else if (LName == QLatin1String("cmd"))
      {
        // Takes NAME:ARG. A command sets LValid false for an argument it rejects, and both an
        // unknown command and a rejected argument exit with 2.
        const TProbeTabCommand* LCommand = FindProbeTabCommand(LValue.section(u':', 0, 0));
        bool LValid = false;
        const std::optional<QString> LResult =
            LCommand ? LCommand->Run(LEditor, LValue.section(u':', 1), LValid) : std::nullopt;
        if (!LCommand || !LValid)
        {
          ProbeError(QStringLiteral("unknown command or argument \"%1\"\n").arg(LValue));
          return 2;
        }
        if (LResult)
          ProbeOut(QStringLiteral("result ") + *LResult + u'\n');
        // The modified-editors list is refreshed after each command, so the state reflects what
        // the command changed.
        LEditor.UpdateModifiedEditors();
        // Windows that close themselves (the print preview) go as the event loop would free them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      else if (LName == QLatin1String("caret"))
      {
        // LINE:CHAR of the focused editor, as the state gives them.
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        const QStringList LParts = LValue.split(u':');
        if (!LFocused || LParts.size() != 2)
        {
          ProbeError(QStringLiteral("caret needs LINE:CHAR and an editor\n"));
          return 1;
        }
        // A caret set there, as a click puts it: no selection.
        const TVellocTextPosition LPosition{LParts[1].toInt(), LParts[0].toInt()};
        LFocused->SetTextPositionAndSelection(LPosition, LPosition, LPosition);
      }
      else if (LName == QLatin1String("clip"))
        QGuiApplication::clipboard()->setText(StepText(LValue));
      else if (LName == QLatin1String("clipfail"))
      {
        // Every opening of the clipboard refused at once, or the system's again.
        TVellocClipboardSeam LSeam;
        // A default seam is what "clipfail:0" installs. "1" adds an Open that always fails with
        // its message and a Sleep that returns at once.
        if (LValue == QLatin1String("1"))
        {
          LSeam.Open = [](QString& AError)
          {
            AError = QStringLiteral("The clipboard is held by another program.");
            return false;
          };
          LSeam.Sleep = [](int32_t) {};
        }
        else if (LValue != QLatin1String("0"))
        {
          ProbeError(QStringLiteral("clipfail needs 0 or 1\n"));
          return 2;
        }
        SetVellocClipboardSeam(LSeam);
      }
      else if (LName == QLatin1String("focus"))
      {
        if (LValue == QLatin1String("editor"))
        {
          if (TVelloc* LFocused = LEditor.GetFocusedEditor())
            LFocused->setFocus();
        }
        else if (LValue == QLatin1String("away"))
        {
          // The away edit is made on first use and kept, so later "focus:away" steps reuse it.
          if (!LAway)
          {
            LAway = new QLineEdit(&LWindow);
            LAway->setObjectName(QStringLiteral("FocusAway"));
            LLayout->addWidget(LAway);
          }
          LAway->setFocus();
        }
        else
        {
          ProbeError(QStringLiteral("focus needs editor or away\n"));
          return 2;
        }
      }
      else if (LName == QLatin1String("create"))
      {
        TEditorOpenParams LParams;
        // An empty value makes a tab with no file name; anything else is made absolute.
        LParams.Filename = LValue.isEmpty() ? QString() : QFileInfo(LValue).absoluteFilePath();
        LEditor.CreateTabSheet(LParams);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("open"))
      {
        // FILE[:LINE[:CHAR]]
        const QStringList LParts = LValue.split(u':');
        TEditorOpenParams LParams = TEditorOpenParams::New();
        LParams.Filename = LParts.value(0);
        LParams.Line = LParts.size() > 1 ? LParts[1].toInt() : -1;
        LParams.Char = LParts.size() > 2 ? LParts[2].toInt() : 0;
        LEditor.Open(LParams);
      }
      else if (LName == QLatin1String("new"))
        LEditor.New();
      else if (LName == QLatin1String("combine"))
      {
        // TARGET:SRC,SRC; a refusal is shown as the user would see it.
        try
        {
          // TARGET is the text before the first colon and the sources are comma-separated after
          // it. A thrown Exception is shown as a message and does not end the run.
          LEditor.CombineFiles(LValue.section(u':', 0, 0), LValue.section(u':', 1).split(u',', Qt::SkipEmptyParts));
        }
        catch (const Exception& E)
        {
          ShowErrorMessage(E.Message());
        }
      }
      else if (LName == QLatin1String("drop"))
        LEditor.DropFiles(nullptr, QPoint(), LValue.split(u',', Qt::SkipEmptyParts));
      else if (LName == QLatin1String("bookmark"))
      {
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        bool LIndexOk = false;
        bool LLineOk = false;
        const int LIndex = LValue.section(u':', 0, 0).toInt(&LIndexOk);
        const int LLine = LValue.section(u':', 1, 1).toInt(&LLineOk);
        if (!LFocused || !LIndexOk || !LLineOk)
        {
          ProbeError(QStringLiteral("bookmark needs INDEX:LINE and an editor\n"));
          return 1;
        }
        // An image of its own when a third field gives one.
        bool LImageOk = false;
        const int LImage = LValue.section(u':', 2, 2).toInt(&LImageOk);
        // The bookmark goes at char 1 of LINE, with image -1 unless a third numeric field is
        // given.
        LFocused->SetBookmark(LIndex, {1, LLine}, LImageOk ? LImage : -1);
      }
      else if (LName == QLatin1String("bmfilter") || LName == QLatin1String("bmimage") ||
               LName == QLatin1String("bmclick"))
      {
        // The active tab's bookmark list as a person uses it: keys into the
        // filter box, a click on an image button or on a row.
        TsTabSheet* LPage = LEditor.GetActivePage();
        TsTabSheet::TBookmarkList* LList = LPage ? &LPage->BookmarkList() : nullptr;
        if (!LList || !LList->BookmarkListBox)
        {
          ProbeError(QStringLiteral("%1 needs a bookmark list\n").arg(LName));
          return 1;
        }
        if (LName == QLatin1String("bmfilter"))
        {
          LList->ComboBoxBookmarkListFilter->setFocus();
          QTest::keyClicks(LList->ComboBoxBookmarkListFilter->lineEdit(), StepText(LValue));
        }
        else if (LName == QLatin1String("bmimage"))
        {
          // The value minus 9 picks the button, so "bmimage:11" clicks the third filter button;
          // values outside the buttons fail with 2.
          const int LButton = LValue.toInt() - 9;
          if (LButton < 0 || LButton >= LList->BookmarkListFilterButtons.size())
          {
            ProbeError(QStringLiteral("bmimage needs 9 to 13\n"));
            return 2;
          }
          QTest::mouseClick(LList->BookmarkListFilterButtons.at(LButton), Qt::LeftButton);
        }
        else
        {
          // Pending layout requests are handled first so the row's rectangle is current. ROW
          // counts from 0, and an empty rectangle means the row is not shown.
          QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
          const QRect LRow =
              LList->BookmarkListBox->visualRect(LList->BookmarkListBox->model()->index(LValue.toInt(), 0));
          if (LRow.isEmpty())
          {
            ProbeError(QStringLiteral("bmclick needs a shown row\n"));
            return 2;
          }
          QTest::mouseClick(LList->BookmarkListBox->viewport(), Qt::LeftButton, {}, LRow.center());
        }
      }
      else if (LName == QLatin1String("split"))
      {
        // split: top and bottom, split:2 side by side, as the split command.
        if (!LEditor.GetActivePage() || !LEditor.GetActivePage()->Editor())
        {
          ProbeError(QStringLiteral("no tab to split\n"));
          return 1;
        }
        // An empty value means 1 (top and bottom); "split:2" is side by side.
        LEditor.ToggleSplit(LValue.isEmpty() ? 1 : LValue.toInt());
        // Then into the new editor, as a click puts a person there.
        if (TVelloc* LSplit = LEditor.GetActiveSplitEditor())
          LSplit->setFocus();
      }
      else if (LName == QLatin1String("hex"))
        LEditor.ToggleHexEditor();
      else if (LName == QLatin1String("syncedit"))
        LEditor.ToggleSyncEdit();
      else if (LName == QLatin1String("splitstyle"))
        OptionsContainer().SetSplitStyle(LValue.toInt());
      else if (LName == QLatin1String("hexchange"))
      {
        // POS:HEX, typed over the bytes at POS as a person types digits.
        THexEditor* LHex = LEditor.GetFocusedHexEditor();
        bool LPositionOk = false;
        const int LPosition = LValue.section(u':', 0, 0).toInt(&LPositionOk);
        // fromHex skips characters that are not hex digits, and the bytes are typed back as
        // lowercase digits, two keys per byte. "hexchange:4:0A1b" types "0a1b" from byte 4. POS
        // may equal the data size, the place just after the last byte.
        const QByteArray LBytes = QByteArray::fromHex(LValue.section(u':', 1).toLatin1());
        if (!LHex || !LPositionOk || LBytes.isEmpty() || LPosition < 0 || LPosition > LHex->DataSize())
        {
          ProbeError(QStringLiteral("hexchange needs POS:HEX and a hex view\n"));
          return 1;
        }
        LHex->setFocus();
        // The cursor is put in the hex field so the typed keys are read as digits.
        LHex->SetInCharField(false);
        LHex->MoveCursor(LPosition, false, false);
        QTest::keyClicks(LHex, QString::fromLatin1(LBytes.toHex()));
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("hexkeys") || LName == QLatin1String("hexcaret"))
      {
        // Keys where the hex view's cursor is; or the cursor to a byte.
        THexEditor* LHex = LEditor.GetFocusedHexEditor();
        // hexkeys needs no position, so LPositionOk starts true and the position is 0.
        bool LPositionOk = LName == QLatin1String("hexkeys");
        const int LPosition = LPositionOk ? 0 : LValue.section(u':', 0, 0).toInt(&LPositionOk);
        if (!LHex || !LPositionOk || LPosition < 0 || LPosition > LHex->DataSize())
        {
          ProbeError(QStringLiteral("%1 needs a hex view (and a position in it)\n").arg(LName));
          return 1;
        }
        LHex->setFocus();
        // POS[:char|:hex]: the side the cursor goes to.
        if (LName == QLatin1String("hexcaret"))
          LHex->MoveCursor(LPosition,
                           LValue.section(u':', 1).isEmpty() ? LHex->IsInCharField()
                                                             : LValue.section(u':', 1) == QLatin1String("char"),
                           false);
        else
          QTest::keyClicks(LHex, LValue);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("next"))
        LEditor.NextPage();
      else if (LName == QLatin1String("prev"))
        LEditor.PreviousPage();
      else if (LName == QLatin1String("activate"))
      {
        bool LNumber = false;
        const int LIndex = LValue.toInt(&LNumber);
        // Indexes count document tabs from 0; the button tab cannot be chosen.
        if (!LNumber || LIndex < 0 || LIndex >= LControl->PageCount() - 1)
        {
          ProbeError(QStringLiteral("no document tab %1\n").arg(LValue));
          return 1;
        }
        LEditor.SetActivePage(LEditor.DocumentPage(LIndex));
      }
      else if (LName == QLatin1String("svgpng"))
      {
        // The SVG preview's picture as drawn, with its transparency.
        TsTabSheet* LPage = LEditor.GetActivePage();
        auto* LImage = LPage ? qobject_cast<TSVGPreviewImage*>(LPage->Previews().SVGPreviewSVGIconImage) : nullptr;
        if (!LImage)
        {
          ProbeError(QStringLiteral("svgpng needs an SVG preview\n"));
          return 2;
        }
        // Pending layout is handled first, so the picture is saved as it is currently drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!LImage->Picture().save(LValue, "PNG"))
        {
          ProbeError(QStringLiteral("cannot write %1\n").arg(LValue));
          return 1;
        }
      }
      else if (LName == QLatin1String("xmltree"))
        LEditor.ToggleXMLTree();
      else if (LName == QLatin1String("xmlnode"))
      {
        // A click on the N-th node in tree order, its parents expanded first.
        TsTabSheet* LPage = LEditor.GetActivePage();
        auto* LTree = LPage ? qobject_cast<TXMLTree*>(LPage->Previews().XMLTree) : nullptr;
        bool LNumber = false;
        const int LWanted = LValue.toInt(&LNumber);
        if (!LTree || !LNumber || LWanted < 0)
        {
          ProbeError(QStringLiteral("xmlnode needs N and an XML tree\n"));
          return 2;
        }
        QModelIndex LFound;
        int LSeen = 0;
        // Depth-first in tree order, using a stack with children pushed in reverse. With roots A
        // and B and a child A1 under A, the order is A 0, A1 1, B 2.
        std::vector<QModelIndex> LPending;
        for (int LRow = LTree->Model()->rowCount() - 1; LRow >= 0; --LRow)
          LPending.push_back(LTree->Model()->index(LRow, 0));
        while (!LPending.empty() && !LFound.isValid())
        {
          const QModelIndex LIndex = LPending.back();
          LPending.pop_back();
          if (LSeen++ == LWanted)
            LFound = LIndex;
          for (int LRow = LTree->Model()->rowCount(LIndex) - 1; LRow >= 0; --LRow)
            LPending.push_back(LTree->Model()->index(LRow, 0, LIndex));
        }
        if (!LFound.isValid())
        {
          ProbeError(QStringLiteral("no node %1\n").arg(LWanted));
          return 2;
        }
        // Every parent is expanded and the node scrolled to, then layout and events are handled,
        // so visualRect gives where it is actually drawn.
        for (QModelIndex LParent = LFound.parent(); LParent.isValid(); LParent = LParent.parent())
          LTree->expand(LParent);
        LTree->scrollTo(LFound);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QRect LRect = LTree->visualRect(LFound);
        if (LRect.isEmpty())
        {
          ProbeError(QStringLiteral("node %1 is not shown\n").arg(LWanted));
          return 2;
        }
        QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LRect.center());
      }
      else if (LName == QLatin1String("settext"))
      {
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        if (!LFocused)
        {
          ProbeError(QStringLiteral("no editor to set the text of\n"));
          return 1;
        }
        // One typed change over the whole text, then the refresh the
        // previews wait for.
        LFocused->setFocus();
        LFocused->SelectAll();
        // Selecting everything and replacing the selection makes one edit; a backslash-n in the
        // value becomes a line break.
        LFocused->SetSelectedText(QString(LValue).replace(QLatin1String("\\n"), QLatin1String("\n")));
        LEditor.UpdateModifiedEditors();
        LEditor.FlushPreviews();
      }
      else if (LName == QLatin1String("option"))
      {
        // The step is NAME=VALUE. LEquals > 0 rules out both an empty name and a missing "=".
        // Every member of that name gets the value, and no match fails with 2.
        const qsizetype LEquals = LValue.indexOf(u'=');
        const QString LKey = LValue.left(LEquals);
        bool LFound = false;
        for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
          if (LEquals > 0 && LMember.Attribute.Name() == LKey)
          {
            LMember.Set(&OptionsContainer(), LValue.mid(LEquals + 1));
            LFound = true;
          }
        if (!LFound)
        {
          ProbeError(QStringLiteral("no option %1\n").arg(LKey));
          return 2;
        }
        // The changed option reaches the editors only through SetOptions; FlushPreviews then
        // redraws the previews.
        LEditor.SetOptions();
        LEditor.FlushPreviews();
      }
      else if (LName == QLatin1String("type"))
      {
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        if (!LFocused)
        {
          ProbeError(QStringLiteral("no editor to type into\n"));
          return 1;
        }
        LFocused->setFocus();
        ProbeTypeText(LFocused, LValue);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("encoding"))
      {
        // As the title row's selector sets it: by its shown name, or by any
        // name an encoding is known by.
        TVellocEncoding* LEncoding = nullptr;
        const TEncodingList& LList = Encodings();
        // The first entry whose shown name matches wins. Failing that, the encoding is looked up
        // by any name it is known by.
        for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
          if (LList.Name(LIndex) == LValue && !LEncoding)
            LEncoding = LList.Encoding(LIndex);
        if (!LEncoding)
          LEncoding = TVellocEncoding::GetEncoding(LValue);
        TVelloc* LActive = LEditor.GetActiveEditor();
        if (!LEncoding || !LActive)
        {
          ProbeError(QStringLiteral("cannot set encoding \"%1\"\n").arg(LValue));
          return 1;
        }
        // Set on the active editor, not the focused one.
        LActive->Lines()->SetEncoding(LEncoding);
      }
      else if (LName == QLatin1String("mark"))
        LEditor.SetActivePageCaptionModified(LValue == QLatin1String("1"));
      else if (LName == QLatin1String("hide"))
      {
        bool LNumber = false;
        const int LIndex = LValue.toInt(&LNumber);
        if (!LNumber || LIndex < 0 || LIndex >= LControl->PageCount() - 1)
        {
          ProbeError(QStringLiteral("no document tab %1\n").arg(LValue));
          return 1;
        }
        // The tab stays in the page control and in the state, with visible false.
        LEditor.DocumentPage(LIndex)->SetTabVisible(false);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("print"))
      {
        // The active document as the print command prints it, into a PDF file.
        if (LValue.isEmpty())
        {
          ProbeError(QStringLiteral("print needs OUT.pdf\n"));
          return 2;
        }
        TVellocPrint LPrint;
        // The print object is filled from the active document; Editor() stays null when there is
        // none, and then nothing is printed and 0 pages are reported.
        LEditor.InitializeEditorPrint(&LPrint);
        QPrinter LPrinter(QPrinter::HighResolution);
        LPrinter.setOutputFormat(QPrinter::PdfFormat);
        // The output path is made absolute before the printer writes it.
        LPrinter.setOutputFileName(QFileInfo(LValue).absoluteFilePath());
        LPrint.SetPrinter(&LPrinter);
        if (LPrint.Editor())
          LPrint.Print();
        ProbeOut(QStringLiteral("pages %1\n").arg(LPrint.Editor() ? LPrint.PageCount() : 0));
      }
      else if (LName == QLatin1String("save"))
        LEditor.Save();
      else if (LName == QLatin1String("egg-frame"))
      {
        // One tick of the active tab's animation, now.
        TsTabSheet* LPage = LEditor.GetActivePage();
        if (auto* LEgg = LPage ? qobject_cast<TEasterEgg*>(LPage->EasterEgg()) : nullptr)
          LEgg->Frame();
      }
      else if (LName == QLatin1String("saveas"))
        LEditor.SaveAs(LValue.isEmpty() || LValue.endsWith(u'/') ? LValue : QFileInfo(LValue).absoluteFilePath());
      else if (LName == QLatin1String("saveall") || LName == QLatin1String("hotexit"))
      {
        QStringList LLeft;
        // SaveAll returns the pages it left unsaved. Their captions are printed joined by "|", and
        // hotexit passes true.
        for (TsTabSheet* LPage : LEditor.SaveAll(LName == QLatin1String("hotexit")))
          LLeft.append(LPage->Caption());
        ProbeOut(QStringLiteral("%1 unsecured %2\n").arg(LName, LLeft.join(u'|')));
      }
      else if (LName == QLatin1String("close"))
      {
        bool LNumber = false;
        // An empty value means -1; the Close result is printed as given.
        const int LIndex = LValue.isEmpty() ? -1 : LValue.toInt(&LNumber);
        if (!LValue.isEmpty() && !LNumber)
        {
          ProbeError(QStringLiteral("close needs a tab index\n"));
          return 1;
        }
        ProbeOut(QStringLiteral("close %1\n").arg(LEditor.Close(LIndex)));
      }
      else if (LName == QLatin1String("closeall"))
        LEditor.CloseAll();
      else if (LName == QLatin1String("closeothers"))
        LEditor.CloseAllOtherPages();
      else if (LName == QLatin1String("closemodified"))
        LEditor.CloseModified();
      else if (LName == QLatin1String("closeunmodified"))
        LEditor.CloseUnmodified();
      else if (LName == QLatin1String("closeselected"))
        LEditor.CloseSelected();
      else if (LName == QLatin1String("canclose"))
        LEditor.ToggleCanClose();
      else if (LName == QLatin1String("none"))
        LEditor.SetActivePage(nullptr);
      else if (LName == QLatin1String("select"))
      {
        // LINE:CHAR:LINE:CHAR of the focused editor.
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        const QStringList LParts = LValue.split(u':');
        if (!LFocused || LParts.size() != 4)
        {
          ProbeError(QStringLiteral("select needs LINE:CHAR:LINE:CHAR and an editor\n"));
          return 1;
        }
        // Each pair is LINE:CHAR but is built char first, as for caret.
        LFocused->SetSelectionStartPosition({LParts[1].toInt(), LParts[0].toInt()});
        LFocused->SetSelectionEndPosition({LParts[3].toInt(), LParts[2].toInt()});
      }
      else if (LName == QLatin1String("write-ini"))
        LEditor.WriteIniFile();
      else if (LName == QLatin1String("read-ini"))
        ProbeOut(QStringLiteral("read-ini %1\n").arg(LEditor.ReadIniOpenFiles() ? 1 : 0));
      else if (LName == QLatin1String("poll"))
        LEditor.CheckFileDateTimes();
      else if (LName == QLatin1String("reload"))
        LEditor.Reload();
      else if (LName == QLatin1String("sort"))
        LEditor.SortFileTabs();
      else if (LName == QLatin1String("toggle"))
      {
        if (LValue == QLatin1String("wordwrap"))
          LEditor.ToggleWordWrap();
        else if (LValue == QLatin1String("specialchars"))
          LEditor.ToggleSpecialChars();
        else if (LValue == QLatin1String("selectionmode"))
          LEditor.ToggleSelectionMode();
        else if (LValue == QLatin1String("linenumbers"))
          LEditor.ToggleLineNumbers();
        else if (LValue == QLatin1String("minimap"))
          LEditor.ToggleMiniMap();
        else if (LValue == QLatin1String("ruler"))
          LEditor.ToggleRuler();
        else
        {
          ProbeError(QStringLiteral("unknown toggle \"%1\"\n").arg(LValue));
          return 2;
        }
      }
      else if (LName == QLatin1String("setoptions"))
      {
        if (!QFileInfo(LValue).isFile())
        {
          ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(LValue));
          return 1;
        }
        OptionsContainer().ReadIniFile(QFileInfo(LValue).absoluteFilePath());
        LEditor.SetOptions();
      }
      else if (LName == QLatin1String("rewrite"))
      {
        const QString LFile = LValue.section(u':', 0, 0);
        if (!ReplaceFile(LFile, StepText(LValue.section(u':', 1)).toUtf8()))
        {
          ProbeError(QStringLiteral("cannot rewrite \"%1\"\n").arg(LFile));
          return 1;
        }
      }
      else if (LName == QLatin1String("append"))
      {
        // FILE:N appends N lines where the file is.
        QFile LFile(LValue.section(u':', 0, 0));
        bool LNumber = false;
        const int LCount = LValue.section(u':', 1).toInt(&LNumber);
        // The old stamp is read before appending and bumped past as in ReplaceFile, so a later
        // poll sees the change.
        const QDateTime LOld = QFileInfo(LFile.fileName()).lastModified();
        if (!LNumber || !LFile.open(QIODevice::Append))
        {
          ProbeError(QStringLiteral("cannot append to \"%1\"\n").arg(LFile.fileName()));
          return 1;
        }
        // Lines are numbered from 1: "appended 1", "appended 2", and so on.
        for (int LLine = 0; LLine < LCount; ++LLine)
          LFile.write(QStringLiteral("appended %1\n").arg(LLine + 1).toUtf8());
        LFile.flush();
        if (LFile.fileTime(QFileDevice::FileModificationTime) <= LOld)
          LFile.setFileTime(LOld.addSecs(1), QFileDevice::FileModificationTime);
      }
      else if (LName == QLatin1String("delete"))
      {
        if (!QFile::remove(LValue))
        {
          ProbeError(QStringLiteral("cannot delete \"%1\"\n").arg(LValue));
          return 1;
        }
      }
      else if (LName == QLatin1String("mkdir"))
      {
        // mkpath also makes any missing parent folders.
        if (!QDir().mkpath(LValue))
        {
          ProbeError(QStringLiteral("cannot make \"%1\"\n").arg(LValue));
          return 1;
        }
      }
      else if (LName == QLatin1String("events"))
      {
        bool LNumber = false;
        const int LMilliseconds = LValue.toInt(&LNumber);
        if (!LNumber || LMilliseconds < 0)
        {
          ProbeError(QStringLiteral("events needs milliseconds\n"));
          return 2;
        }
        QElapsedTimer LTimer;
        LTimer.start();
        // Runs the event loop for MS milliseconds, each pass handling events for at most 10 ms.
        while (LTimer.elapsed() < LMilliseconds)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      }
      else if (LName == QLatin1String("state"))
        PrintState(LEditor, *LControl, LAllTabsClosed, LProgressShown, LRecorder, LProgressBar);
      else
      {
        ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
        return 2;
      }
      // One pass of the event loop after every step, so queued work from the step is handled
      // before the next one.
      QCoreApplication::processEvents();
    }
    SetMessageDialogFactory(LPrevious);
    SetModalRunner({});
    SetSaveDialogRunner({});
    SetColorDialogRunner({});
    SetPrinterListHook({});
  }
  catch (const Exception& E)
  {
    // An Exception from any step or from the setup ends the run with its message and exit code 1.
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

// Registers the tabs subcommand under its name with its usage line and the full list of steps and
// answers.
const TProbeRegistration GTabs(
    {"tabs",
     "[--options FILE] [--ini FOLDER] [--answers A,B,...] [--clock YYYYMMDDHHMMSS] [--printers none|pdf] STEP...",
     "runs document tabs in a plain window: create[:FILE], open:FILE[:LINE[:CHAR]], new, "
     "combine:TARGET:SRC,SRC, drop:F,F,..., bookmark:INDEX:LINE[:IMAGE], bmfilter:TEXT, bmimage:N, "
     "bmclick:ROW, xmltree (ToggleXMLTree), xmlnode:N (a click on the N-th node of the XML tree in tree order), "
     "svgpng:FILE (the SVG preview's picture as drawn), "
     "split, next, prev, "
     "activate:N, type:TEXT (any Unicode text), settext:TEXT (the whole text as one typed change, \\n a line "
     "break, then the previews' refresh), option:NAME=VALUE (then SetOptions), encoding:NAME, mark:0|1, hide:N, "
     "none, save, saveas:PATH, "
     "saveall, hotexit, close[:N], "
     "closeall, closeothers, closemodified, closeunmodified, closeselected, canclose "
     "(toggles the active tab's), select:LINE:CHAR:LINE:CHAR, write-ini, read-ini, poll, reload, sort, "
     "toggle:wordwrap|specialchars|selectionmode|linenumbers|minimap|ruler, setoptions:FILE, "
     "cmd:NAME[:ARG] (a command of the tab manager; a result prints \"result VALUE\"), egg-frame, caret:LINE:CHAR, "
     "print:OUT.pdf (the active document printed to a PDF file as the print command prints it; prints \"pages N\"), "
     "clip:TEXT, clipfail:0|1 (every clipboard opening refused), focus:editor|away; "
     "from outside: rewrite:FILE:TEXT (temporary file renamed over it, \\n a line break), "
     "append:FILE:LINES, delete:FILE, mkdir:PATH, events:MS (runs the event loop); "
     "imagecmd:ZoomIn|ZoomOut|ZoomToFit|RotateClockwise|RotateCounterClockwise, zoomtext:TEXT, resize:WxH; "
     "pdfcmd:ZoomIn|ZoomOut|NextPage|PreviousPage|RotatePageClockwise|RotatePageCounterClockwise|FindNext|"
     "FindPrevious, pdfzoombox:N (item N chosen from the zoom box's list), pdfsearch:TEXT (typed into the PDF "
     "search bar), pdftoggle:highlight|case|words; hexkeys:TEXT (typed into the hex view), hexcaret:POS[:char|:hex]; "
     "search:TEXT[:MS] (the search box's text selected, TEXT typed MS apart), searchkey:Enter|Escape|Up|Down, "
     "replace-set:FOR:WITH:active|all[:prompt], replace-next, replace-one, replace-all (\"ask replace TEXT\" "
     "takes yes, no, yestoall or cancel); "
     "state (one JSON line). Questions print \"ask KIND "
     "TEXT\" and take the next answer: yes, no, cancel; yes:ROWS or ok:ROWS for list dialogs "
     "(1-based, joined by +); file:PATH or cancel for the save dialog; text:VALUE, int:N or cancel for "
     "\"ask input CAPTION VALUE\" and \"ask int CAPTION MIN MAX VALUE\"; color:#RRGGBB or cancel for "
     "\"ask color #RRGGBB|none\"; the print preview asks \"ask preview PAGES\" and takes ok or cancel; "
     "--printers replaces the system's printers by none or one PDF printer",
     RunTabs, true});

} // namespace
} // namespace ProbeTabsCommand

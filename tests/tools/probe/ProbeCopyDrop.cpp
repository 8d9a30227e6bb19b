/*
 * Three probe commands work on the editor control loaded from a file. copy selects all the text or
 * an L:C range, copies it with optional line numbers or HTML flavour, and prints the clipboard.
 * export-html writes the text as an HTML document, optionally highlighted and numbered. drop
 * selects a range and replays a drag entry and a drop at a text position, in the same editor or
 * from a second editor on the same file, then prints both texts as JSON. Positions are parsed and
 * checked against the loaded text before use, and usage errors return 2.
 */
#include "Probe.h"

#include "Exception.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <memory>

namespace ProbeCopyDropCommand
{
namespace
{

// "L:C" with the line and the character from 1.
bool ParsePosition(const QString& AText, TVellocTextPosition& APosition)
{
  const QStringList LParts = AText.split(QLatin1Char(':'));
  bool LLineOk = false;
  bool LCharOk = false;
  if (LParts.size() == 2)
  {
    APosition.Line = LParts[0].toInt(&LLineOk) - 1;
    APosition.Char = LParts[1].toInt(&LCharOk);
  }
  // Because the line is shifted down by one, "0:4" fails here, just as char 0 or non-numeric parts
  // do.
  if (LLineOk && LCharOk && APosition.Line >= 0 && APosition.Char >= 1)
    return true;
  ProbeError(QStringLiteral("not a position L:C (from 1): %1\n").arg(AText));
  return false;
}

std::unique_ptr<TVelloc> LoadEditor(const QString& AFileName)
{
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->resize(1000, 700);
  LEditor->LoadFromFile(AFileName);
  return LEditor;
}

bool CheckPosition(TVelloc& AEditor, const TVellocTextPosition& APosition, const QString& AText)
{
  // Char may be one past the line's length, meaning the place after its last character. On a
  // 4-character line, char 5 passes and char 6 fails.
  if (APosition.Line < AEditor.Lines()->Count() && APosition.Char <= AEditor.Lines()->StringLength(APosition.Line) + 1)
    return true;
  ProbeError(QStringLiteral("position %1 is outside the text\n").arg(AText));
  return false;
}

int RunCopy(const QStringList& AArgs)
{
  QStringList LRest;
  QString LFrom, LTo;
  bool LLineNumbers = false, LHtml = false;
  for (qsizetype i = 0; i < AArgs.size(); ++i)
  {
    const QString& LArg = AArgs[i];
    // One conditional expression assigns to whichever of LFrom and LTo matches. A trailing --from
    // or --to with no value falls through to LRest and later fails the usage check.
    if ((LArg == QLatin1String("--from") || LArg == QLatin1String("--to")) && i + 1 < AArgs.size())
      (LArg == QLatin1String("--from") ? LFrom : LTo) = AArgs[++i];
    else if (LArg == QLatin1String("--line-numbers"))
      LLineNumbers = true;
    else if (LArg == QLatin1String("--html"))
      LHtml = true;
    else
      LRest << LArg;
  }
  // Exactly one file is required. --from and --to must be given together or not at all.
  if (LRest.size() != 1 || LFrom.isEmpty() != LTo.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe copy FILE [--from L:C --to L:C] [--line-numbers] [--html]\n"));
    return 2;
  }
  std::unique_ptr<TVelloc> LEditor = LoadEditor(LRest[0]);
  // The HTML flavour is added to the options only for --html.
  if (LHtml)
    LEditor->SetOptions(LEditor->Options() + TVellocOption::eoAddHTMLCodeToClipboard);
  if (LFrom.isEmpty())
    LEditor->SelectAll();
  else
  {
    TVellocTextPosition LStart, LEnd;
    if (!ParsePosition(LFrom, LStart) || !ParsePosition(LTo, LEnd) || !CheckPosition(*LEditor, LStart, LFrom) ||
        !CheckPosition(*LEditor, LEnd, LTo))
      return 2;
    LEditor->SetSelectionStartPosition(LStart);
    LEditor->SetSelectionEndPosition(LEnd);
  }
  // Clearing first makes sure the printed text comes from this copy and not from earlier clipboard
  // contents.
  QGuiApplication::clipboard()->clear();
  LEditor->CopyToClipboard(LLineNumbers);
  const QMimeData* LData = QGuiApplication::clipboard()->mimeData();
  if (LData)
    ProbeOut(LHtml ? (LData->hasHtml() ? LData->html() : QString()) : LData->text());
  return 0;
}

int RunExportHtml(const QStringList& AArgs)
{
  QStringList LRest;
  QString LHighlighter;
  bool LLineNumbers = false;
  for (qsizetype i = 0; i < AArgs.size(); ++i)
  {
    if (AArgs[i] == QLatin1String("--highlighter") && i + 1 < AArgs.size())
      LHighlighter = AArgs[++i];
    else if (AArgs[i] == QLatin1String("--line-numbers"))
      LLineNumbers = true;
    else
      LRest << AArgs[i];
  }
  // Both an input file and an output path are required; the flags may appear anywhere among them.
  if (LRest.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe export-html FILE OUT [--highlighter DEFINITION.json] [--line-numbers]\n"));
    return 2;
  }
  std::unique_ptr<TVelloc> LEditor = LoadEditor(LRest[0]);
  // The highlighter definition is loaded only when --highlighter names one.
  if (!LHighlighter.isEmpty())
    LEditor->Highlighter()->LoadFromFile(LHighlighter);
  if (LLineNumbers)
    LEditor->SetOptions(LEditor->Options() + TVellocOption::eoShowLineNumbersInHTMLExport);
  // Without a byte-order mark: the document's first bytes are its doctype.
  LEditor->ExportToHTML(LRest[1], QString(), TVellocEncoding::UTF8WithoutBOM());
  return 0;
}

int RunDrop(const QStringList& AArgs)
{
  QStringList LRest;
  bool LCopy = false, LOther = false, LShift = false;
  // The flags may appear anywhere; everything else is positional.
  for (const QString& LArg : AArgs)
    if (LArg == QLatin1String("--copy"))
      LCopy = true;
    else if (LArg == QLatin1String("--other"))
      LOther = true;
    else if (LArg == QLatin1String("--shift"))
      LShift = true;
    else
      LRest << LArg;
  TVellocTextPosition LFrom, LTo, LAt;
  // --shift is accepted only together with --other. All three positions must parse before any
  // editor is loaded.
  if (LRest.size() != 4 || (LShift && !LOther) || !ParsePosition(LRest[1], LFrom) || !ParsePosition(LRest[2], LTo) ||
      !ParsePosition(LRest[3], LAt))
  {
    ProbeError(QStringLiteral("usage: probe drop FILE FROM TO AT [--copy] [--other [--shift]]\n"));
    return 2;
  }
  std::unique_ptr<TVelloc> LTarget = LoadEditor(LRest[0]);
  // The second editor loads the same file, so source and target start with the same text. Without
  // --other, LSource and LTarget are the one editor.
  std::unique_ptr<TVelloc> LOtherEditor = LOther ? LoadEditor(LRest[0]) : nullptr;
  TVelloc& LSource = LOther ? *LOtherEditor : *LTarget;
  // FROM and TO are checked against the source, and AT against the target.
  if (!CheckPosition(LSource, LFrom, LRest[1]) || !CheckPosition(LSource, LTo, LRest[2]) ||
      !CheckPosition(*LTarget, LAt, LRest[3]))
    return 2;
  // Both editors are shown before the selection is made and the events are sent.
  LTarget->show();
  LSource.show();
  LSource.SetSelectionStartPosition(LFrom);
  LSource.SetSelectionEndPosition(LTo);
  // The drop point on screen: the drop place scrolled into view first.
  const TVellocTextPosition LCaret = LTarget->TextPosition();
  // The caret moves to AT only to scroll AT into view, and is then put back, so the drop finds the
  // target's caret where it was.
  LTarget->SetTextPosition(LAt);
  LTarget->EnsureCursorPositionVisible();
  LTarget->SetTextPosition(LCaret);
  // AT goes from a text position to a view position, then to viewport pixels.
  const QPoint LPoint = LTarget->ViewPositionToPixels(LTarget->TextToViewPosition(LAt));
  // LData owns the drag data. Both events only borrow it, and it outlives them.
  const std::unique_ptr<QMimeData> LData = LSource.CreateDragMimeData();
  // --copy adds Ctrl and --shift adds Shift; the same modifiers go on both the entry event and the
  // drop.
  Qt::KeyboardModifiers LKeys;
  if (LCopy)
    LKeys |= Qt::ControlModifier;
  if (LShift)
    LKeys |= Qt::ShiftModifier;
  // As on screen: a drop reaches only the widget that accepted the drag's
  // entry.
  QDragEnterEvent LEnter(LPoint, Qt::CopyAction | Qt::MoveAction, LData.get(), Qt::LeftButton, LKeys);
  QCoreApplication::sendEvent(LTarget->viewport(), &LEnter);
  QDropEvent LDrop(QPointF(LPoint), Qt::CopyAction | Qt::MoveAction, LData.get(), Qt::LeftButton, LKeys);
  QCoreApplication::sendEvent(LTarget->viewport(), &LDrop);
  // Both texts are printed on one compact JSON line. Without --other, "target" and "source" hold
  // the same text.
  QJsonObject LResult;
  LResult.insert(QStringLiteral("target"), LTarget->Text());
  LResult.insert(QStringLiteral("source"), LSource.Text());
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Compact)) + u'\n');
  return 0;
}

// Each registration ties a command name to its usage, its description and its entry point.
const TProbeRegistration GCopy({"copy", "FILE [--from L:C --to L:C] [--line-numbers] [--html]",
                                "copies the text (or FROM to TO) and prints the clipboard's text, with --html "
                                "(and the HTML flavour on) its text/html",
                                RunCopy, true});
const TProbeRegistration GExportHtml({"export-html", "FILE OUT [--highlighter DEFINITION.json] [--line-numbers]",
                                      "exports the text as an HTML document", RunExportHtml, true});
const TProbeRegistration GDrop({"drop", "FILE FROM TO AT [--copy] [--other [--shift]]",
                                "drops the selection FROM-TO at AT, in the control or from a second one on the "
                                "file; prints the texts as JSON",
                                RunDrop, true});

} // namespace
} // namespace ProbeCopyDropCommand

/*
 * Drives a PDF view control from command-line steps and prints what it shows. RunView loads a file
 * into a TProbePDFControl, optionally beside a thumbnail strip, and replays each step as a
 * synthetic key, wheel turn or mouse event, or as a direct call. After each step it processes
 * events and repaints, and a "state" step prints a JSON snapshot built by State and FieldsState.
 * Mouse keeps the held button in GProbeButtonDown from one step to the next, and GClicked collects
 * link targets for that snapshot. RunMake writes test PDFs instead of viewing them.
 */
#include "ModalRunner.h"
#include "PDFium.Control.h"
#include "PDFium.Writer.h"
#include "Probe.h"
#include "Scrivora.Editor.PDF.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace ProbePDFView
{

// Print failures are written out instead of shown.
class TProbePDFControl : public TPDFiumControl
{
public:
  using TPDFiumControl::TPDFiumControl;
  // Errors reported by the control go to stdout with an "error " prefix, so a run can compare them
  // like any other output.
  void ReportError(const QString& AMessage) override { ProbeOut(QStringLiteral("error ") + AMessage + u'\n'); }
};

// print:FILE[:FROM-TO|:cancel]: the print dialog answered by the runner, to
// a PDF file.
bool PrintStep(TPDFiumControl& AControl, const QString& AValue)
{
  // Example: "out.pdf:2-3" gives file out.pdf and range 2-3, "out.pdf" alone prints all pages, and
  // "out.pdf:cancel" rejects the dialog.
  const QString LFile = AValue.section(u':', 0, 0);
  const QString LRange = AValue.section(u':', 1);
  bool LAsked = false;
  // The runner replaces the modal loop while Print runs. It captures LAsked and the strings by
  // reference, which is valid only because it is cleared again before this function returns.
  SetModalRunner(
      [&](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<QPrintDialog*>(ADialog);
        // Any dialog other than a print dialog is rejected without touching the printer.
        if (!LDialog)
          return int(QDialog::Rejected);
        LAsked = true;
        // The page span the dialog offers is printed before any choice is made.
        ProbeOut(QStringLiteral("ask print %1-%2\n").arg(LDialog->minPage()).arg(LDialog->maxPage()));
        if (LRange == u"cancel")
          return int(QDialog::Rejected);
        QPrinter* LPrinter = LDialog->printer();
        // The dialog's printer is redirected to a PDF file, so printing writes LFile instead of
        // using a device.
        LPrinter->setOutputFormat(QPrinter::PdfFormat);
        LPrinter->setOutputFileName(LFile);
        if (!LRange.isEmpty())
        {
          LPrinter->setPrintRange(QPrinter::PageRange);
          LPrinter->setFromTo(LRange.section(u'-', 0, 0).toInt(), LRange.section(u'-', 1).toInt());
        }
        else
          LPrinter->setPrintRange(QPrinter::AllPages);
        return int(QDialog::Accepted);
      });
  QPrinter LPrinter(QPrinter::HighResolution);
  AControl.Print(&LPrinter);
  SetModalRunner({});
  // Print opened no dialog if the runner was never called. The step returns true in every case.
  if (!LAsked)
    ProbeOut(QStringLiteral("no print dialog\n"));
  return true;
}

// Whether the left button is held between steps, so that moves sent after a press report the
// button as down.
bool GProbeButtonDown = false;
// Link targets passed to OnClickLink, in order, printed by the state step as "clicked".
QStringList GClicked;

// "--form OUT" writes the form file. Otherwise the first argument is the output file and each
// later argument is one page for ParsePdfMakePage. Any page that does not parse stops with 2
// before anything is written.
int RunMake(const QStringList& AArguments)
{
  if (AArguments.size() == 2 && AArguments[0] == u"--form")
  {
    if (WritePdfFormFile(AArguments[1]))
      return 0;
    ProbeError(QStringLiteral("cannot write %1\n").arg(AArguments[1]));
    return 1;
  }
  if (AArguments.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe pdf-make OUT PAGE...\n"));
    return 2;
  }
  QList<TPdfMakePage> LPages;
  for (qsizetype LIndex = 1; LIndex < AArguments.size(); ++LIndex)
  {
    TPdfMakePage LPage;
    if (!ParsePdfMakePage(AArguments[LIndex], LPage))
    {
      ProbeError(QStringLiteral("not a page: %1\n").arg(AArguments[LIndex]));
      return 2;
    }
    LPages.append(LPage);
  }
  if (!WritePdfFile(AArguments[0], LPages))
  {
    ProbeError(QStringLiteral("cannot write %1\n").arg(AArguments[0]));
    return 1;
  }
  return 0;
}

// Names used in the state JSON; zmPercent and any value outside the listed cases give "percent".
const char* ZoomModeName(TPDFZoomMode AMode)
{
  switch (AMode)
  {
  case TPDFZoomMode::zmActualSize: return "actual";
  case TPDFZoomMode::zmFitHeight: return "fitheight";
  case TPDFZoomMode::zmFitWidth: return "fitwidth";
  case TPDFZoomMode::zmPercent: break;
  }
  return "percent";
}

// Only the I-beam and pointing-hand shapes get their own names; every other shape reads "arrow".
const char* CursorName(Qt::CursorShape AShape)
{
  switch (AShape)
  {
  case Qt::IBeamCursor: return "ibeam";
  case Qt::PointingHandCursor: return "hand";
  default: break;
  }
  return "arrow";
}

// "X:Y" in client pixels, or "@N": the centre of character N of the current page.
bool ParsePoint(TPDFiumControl& AControl, const QString& AText, QPoint& APoint)
{
  // Layout is ensured first because character boxes are mapped to device pixels from it.
  AControl.EnsureLayout();
  bool LOk = false;
  if (AText.startsWith(u'@'))
  {
    // Example: "@5" takes the box of character 5 on the current page and returns its centre. A
    // non-number or an empty box fails.
    const int LChar = AText.mid(1).toInt(&LOk);
    const QRect LBox = AControl.PageRectToDevice(AControl.PageIndex(), AControl.CharBox(AControl.PageIndex(), LChar));
    APoint = LBox.center();
    return LOk && !LBox.isEmpty();
  }
  bool LOkY = false;
  // Example: "120:40" gives (120, 40); both parts must parse as integers.
  APoint = QPoint(AText.section(u':', 0, 0).toInt(&LOk), AText.section(u':', 1).toInt(&LOkY));
  return LOk && LOkY;
}

void Mouse(TPDFiumControl& AControl, QEvent::Type AType, const QPoint& APoint)
{
  // Events go to the viewport, with the point in viewport coordinates and the global position
  // mapped from it.
  QWidget* LViewport = AControl.viewport();
  // Press, release and double click name the left button as the cause, and a move names none. The
  // held set is empty on a release and on a move with the button up, so a press, moves and a
  // release spread over several steps arrive as a drag.
  const Qt::MouseButton LButton = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons LButtons =
      AType == QEvent::MouseButtonRelease || (AType == QEvent::MouseMove && !GProbeButtonDown) ? Qt::NoButton
                                                                                               : Qt::LeftButton;
  QMouseEvent LEvent(AType, QPointF(APoint), LViewport->mapToGlobal(QPointF(APoint)), LButton, LButtons,
                     Qt::NoModifier);
  QApplication::sendEvent(LViewport, &LEvent);
  // The flag changes only after the event is sent, so only later moves see the new state.
  if (AType == QEvent::MouseButtonPress)
    GProbeButtonDown = true;
  else if (AType == QEvent::MouseButtonRelease)
    GProbeButtonDown = false;
}

// Type names for the state JSON; fftUnknown and any other value give "unknown".
const char* FieldTypeName(TPdfFormFieldType AType)
{
  switch (AType)
  {
  case TPdfFormFieldType::fftPushButton: return "push";
  case TPdfFormFieldType::fftCheckBox: return "checkbox";
  case TPdfFormFieldType::fftRadioButton: return "radio";
  case TPdfFormFieldType::fftComboBox: return "combobox";
  case TPdfFormFieldType::fftListBox: return "listbox";
  case TPdfFormFieldType::fftTextField: return "text";
  case TPdfFormFieldType::fftSignature: return "signature";
  case TPdfFormFieldType::fftUnknown: break;
  }
  return "unknown";
}

// Makes one entry per field on every page, in page order, with the area in device pixels. The
// value is the checked flag for check boxes and radio buttons, the choice for combo and list
// boxes, and the text otherwise.
QJsonArray FieldsState(TPDFiumControl& AControl)
{
  QJsonArray LFields;
  for (int32_t LPage = 0; LPage < AControl.PageCount(); ++LPage)
    for (const TPdfFormField& LField : AControl.FormFields(LPage))
    {
      const QRect LRect = AControl.PageRectToDevice(LPage, LField.Area);
      QJsonValue LValue = LField.Text;
      if (LField.Type == TPdfFormFieldType::fftCheckBox || LField.Type == TPdfFormFieldType::fftRadioButton)
        LValue = LField.Checked;
      else if (LField.Type == TPdfFormFieldType::fftComboBox || LField.Type == TPdfFormFieldType::fftListBox)
        LValue = LField.Choice;
      LFields.append(
          QJsonObject{{QStringLiteral("name"), LField.Name},
                      {QStringLiteral("type"), QString::fromLatin1(FieldTypeName(LField.Type))},
                      {QStringLiteral("value"), LValue},
                      {QStringLiteral("rect"), QJsonArray{LRect.x(), LRect.y(), LRect.width(), LRect.height()}}});
    }
  return LFields;
}

// A real click on the middle of a field: the pointer comes, presses, lets go.
bool ClickField(TPDFiumControl& AControl, const QString& AName)
{
  // Pages are searched in order. Only the first field with the name is clicked, and a missing name
  // prints an error and returns false.
  AControl.EnsureLayout();
  for (int32_t LPage = 0; LPage < AControl.PageCount(); ++LPage)
    for (const TPdfFormField& LField : AControl.FormFields(LPage))
      if (LField.Name == AName)
      {
        const QPoint LAt = AControl.PageRectToDevice(LPage, LField.Area).center();
        // The move comes first so hover handling sees the pointer before the press. Processing
        // events afterwards lets a field editor appear before the next step types into it.
        Mouse(AControl, QEvent::MouseMove, LAt);
        Mouse(AControl, QEvent::MouseButtonPress, LAt);
        Mouse(AControl, QEvent::MouseButtonRelease, LAt);
        QApplication::processEvents();
        return true;
      }
  ProbeError(QStringLiteral("no field %1\n").arg(AName));
  return false;
}

// Keys go where the focus is, inside the view; else to the view.
QWidget* KeyTarget(TPDFiumControl& AControl)
{
  // A focused widget inside the control, such as a field editor, gets the keys. Otherwise they go
  // to the field editor if there is one, and else to the control itself.
  QWidget* LFocus = QApplication::focusWidget();
  if (LFocus && (LFocus == &AControl || AControl.isAncestorOf(LFocus)))
    return LFocus;
  return AControl.FormFieldEditor() ? AControl.FormFieldEditor() : &AControl;
}

// Returns the index of the first page whose info holds a current search hit, or -1 when no page
// does.
int SearchPage(const TPDFiumControl& AControl)
{
  for (qsizetype LIndex = 0; LIndex < AControl.PageInfo().size(); ++LIndex)
    if (AControl.PageInfo()[LIndex].SearchCurrentIndex >= 0)
      return int(LIndex);
  return -1;
}

QJsonObject State(TPDFiumControl& AControl)
{
  AControl.EnsureLayout();
  QJsonArray LPages;
  QJsonArray LRects;
  for (qsizetype LIndex = 0; LIndex < AControl.PageInfo().size(); ++LIndex)
  {
    const TPageInfo& LInfo = AControl.PageInfo()[LIndex];
    // The rotation is printed as 90 times its enum value, so a value of 1 reads 90.
    LPages.append(QJsonObject{{QStringLiteral("w"), double(LInfo.Width)},
                              {QStringLiteral("h"), double(LInfo.Height)},
                              {QStringLiteral("rotation"), 90 * int(LInfo.Rotation)}});
    // Only pages whose Visible field equals 1 get an entry in "rects", as index, x, y, width and
    // height.
    if (LInfo.Visible == 1)
      LRects.append(QJsonArray{int(LIndex), LInfo.Rect.x(), LInfo.Rect.y(), LInfo.Rect.width(), LInfo.Rect.height()});
  }
  // The chars, pageText and selection entries describe the current page. Clipboard, cursor,
  // clicked links and fields are included too, so one line shows every effect of a step.
  return QJsonObject{
      {QStringLiteral("pageCount"), AControl.PageCount()},
      {QStringLiteral("pageIndex"), AControl.PageIndex()},
      {QStringLiteral("zoomMode"), QString::fromLatin1(ZoomModeName(AControl.ZoomMode()))},
      {QStringLiteral("zoomPercent"), double(AControl.ZoomPercent())},
      {QStringLiteral("client"), QJsonArray{AControl.viewport()->width(), AControl.viewport()->height()}},
      {QStringLiteral("ppi"), AControl.PixelsPerInch()},
      {QStringLiteral("pages"), LPages},
      {QStringLiteral("rects"), LRects},
      {QStringLiteral("scroll"), QJsonArray{AControl.HorzPosition(), AControl.VertPosition()}},
      {QStringLiteral("ranges"), QJsonArray{AControl.HorzRange(), AControl.VertRange()}},
      {QStringLiteral("cacheBytes"), double(AControl.CacheBytes())},
      {QStringLiteral("chars"), AControl.CharCount(AControl.PageIndex())},
      {QStringLiteral("pageText"), AControl.PageText(AControl.PageIndex())},
      {QStringLiteral("selection"), QJsonObject{{QStringLiteral("start"), AControl.SelectionStart()},
                                                {QStringLiteral("length"), AControl.SelectionLength()},
                                                {QStringLiteral("text"), AControl.SelectionText()}}},
      {QStringLiteral("search"), QJsonObject{{QStringLiteral("count"), AControl.SearchCount()},
                                             {QStringLiteral("index"), AControl.SearchIndex()},
                                             {QStringLiteral("page"), SearchPage(AControl)}}},
      {QStringLiteral("clipboard"), QApplication::clipboard()->text()},
      {QStringLiteral("cursor"), QString::fromLatin1(CursorName(AControl.viewport()->cursor().shape()))},
      {QStringLiteral("clicked"), QJsonArray::fromStringList(GClicked)},
      {QStringLiteral("fields"), FieldsState(AControl)},
      {QStringLiteral("focusedField"), AControl.FocusedFormField()}};
}

void Paint(TPDFiumControl& AControl, TPDFiumControlThumbnails* AThumbnails)
{
  // Events are processed before the viewports are repainted at once, so a following grab or state
  // sees finished painting. The strip is repainted only while it is shown.
  QApplication::processEvents();
  AControl.viewport()->repaint();
  if (AThumbnails && AThumbnails->isVisible())
    AThumbnails->viewport()->repaint();
}

// The strip's steps: a real click on a row in view, a key, hiding and showing.
bool RunThumbnailStep(TPDFiumControlThumbnails* AThumbnails, const QString& AName, const QString& AValue)
{
  // Every thumbnail step needs the strip made by --thumbnails.
  if (!AThumbnails)
  {
    ProbeError(QStringLiteral("%1 needs --thumbnails\n").arg(AName));
    return false;
  }
  if (AName == u"thumb-click")
  {
    bool LOk = false;
    // The row must parse, and its cell centre must lie inside the strip's viewport, because a real
    // click can only hit a row in view.
    const QRect LCell = AThumbnails->CellRect(AValue.toInt(&LOk));
    if (!LOk || !AThumbnails->viewport()->rect().contains(LCell.center()))
    {
      ProbeError(QStringLiteral("row not in view: %1\n").arg(AValue));
      return false;
    }
    QTest::mouseClick(AThumbnails->viewport(), Qt::LeftButton, Qt::NoModifier, LCell.center());
  }
  else if (AName == u"thumb-key")
  {
    const QKeySequence LKey(AValue);
    if (LKey.isEmpty())
    {
      ProbeError(QStringLiteral("not a key: %1\n").arg(AValue));
      return false;
    }
    // Only the first key of the sequence is sent, to the strip itself rather than to the view.
    QTest::keyClick(AThumbnails, LKey[0].key(), LKey[0].keyboardModifiers());
  }
  else
    AThumbnails->setVisible(AName == u"thumb-show");
  return true;
}

int RunView(const QStringList& AArguments)
{
  int LWidth = 800;
  int LHeight = 600;
  QString LPassword;
  bool LHasPassword = false;
  bool LThumbnails = false;
  bool LForms = false;
  qsizetype LIndex = 0;
  // Options are read in pairs while a "--" argument still has one after it. The two flag options
  // step back by one so the next argument is read as an option again, and an unknown "--" argument
  // ends the options. Example: "--forms --width 500 a.pdf" sets forms and a width of 500 and
  // leaves LIndex on a.pdf.
  for (; LIndex + 1 < AArguments.size() && AArguments[LIndex].startsWith(u"--"); LIndex += 2)
  {
    const QString& LOption = AArguments[LIndex];
    if (LOption == u"--thumbnails" || LOption == u"--forms")
    {
      (LOption == u"--forms" ? LForms : LThumbnails) = true;
      --LIndex;
    }
    else if (LOption == u"--width")
      LWidth = AArguments[LIndex + 1].toInt();
    else if (LOption == u"--height")
      LHeight = AArguments[LIndex + 1].toInt();
    else if (LOption == u"--password")
    {
      LPassword = AArguments[LIndex + 1];
      LHasPassword = true;
    }
    else
      break;
  }
  // After the options LIndex must point at FILE, with the steps following it.
  if (LIndex >= AArguments.size() || LWidth <= 0 || LHeight <= 0)
  {
    ProbeError(QStringLiteral(
        "usage: probe pdf-view [--width W] [--height H] [--password P] [--thumbnails] [--forms] FILE STEP...\n"));
    return 2;
  }
  // With thumbnails, a window holds a strip of 180 pixels left of the view.
  QWidget LWindow;
  TProbePDFControl LControl;
  std::unique_ptr<TPDFiumControlThumbnails> LStrip;
  if (LThumbnails)
  {
    // The layout is owned by LWindow. The strip is owned by LStrip and the view by this stack
    // frame.
    auto* LLayout = new QHBoxLayout(&LWindow);
    LLayout->setContentsMargins(0, 0, 0, 0);
    LLayout->setSpacing(0);
    LStrip = std::make_unique<TPDFiumControlThumbnails>();
    LStrip->setFixedWidth(180);
    LLayout->addWidget(LStrip.get());
    LLayout->addWidget(&LControl);
    // The window is widened by the strip's 180 pixels so the view itself keeps W by H.
    LWindow.resize(LWidth + 180, LHeight);
  }
  LControl.resize(LWidth, LHeight);
  int LPageChanged = 0;
  int LScroll = 0;
  // The counters are reset after loading and by each events step. Link clicks are only recorded in
  // GClicked.
  LControl.OnPageChanged = [&](QObject*) { ++LPageChanged; };
  LControl.OnScroll = [&](QObject*, TScrollBarKind) { ++LScroll; };
  LControl.OnClickLink = [](QObject*, const QString& AURL) { GClicked.append(AURL); };
  // A password is supplied only with --password; otherwise the buffer is left as it is.
  LControl.OnLoadProtected = [&](QObject*, QByteArray& APassword)
  {
    if (LHasPassword)
      APassword = LPassword.toUtf8();
  };
  LControl.SetAllowFormFieldEdit(LForms);
  // The strip takes over the view's page and load events, as in a tab; the
  // count still sees the page changes.
  if (LStrip)
  {
    // After SetPDFiumControl the view's OnPageChanged handler is copied and wrapped, so the
    // counter keeps counting and the copied handler is still called.
    LStrip->SetPDFiumControl(&LControl);
    const auto LStripPageChanged = LControl.OnPageChanged;
    LControl.OnPageChanged = [&, LStripPageChanged](QObject* ASender)
    {
      ++LPageChanged;
      LStripPageChanged(ASender);
    };
    LWindow.show();
  }
  else
    LControl.show();
  // Focus moves to a field's editor only in an active window.
  QWidget* LTop = LStrip ? static_cast<QWidget*>(&LWindow) : &LControl;
  // Activation is awaited. A window that does not become active is reported, but the run
  // continues.
  LTop->activateWindow();
  if (!QTest::qWaitForWindowActive(LTop))
    ProbeError(QStringLiteral("the window did not become active\n"));
  QApplication::processEvents();
  try
  {
    // Only EPdfError is caught here, and a failed load returns 1 before any step runs.
    LControl.LoadFromFile(AArguments[LIndex]);
  }
  catch (const EPdfError& E)
  {
    ProbeError(QStringLiteral("cannot load %1: %2\n").arg(AArguments[LIndex], E.Message()));
    return 1;
  }
  Paint(LControl, LStrip.get());
  // Page changes and scrolls caused by loading and the first paint are not counted.
  LPageChanged = LScroll = 0;
  for (++LIndex; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LStep = AArguments[LIndex];
    const QString LName = LStep.section(u':', 0, 0);
    const QString LValue = LStep.section(u':', 1);
    if (LName == u"key")
    {
      const QKeySequence LKey(LValue);
      if (LKey.isEmpty())
      {
        ProbeError(QStringLiteral("not a key: %1\n").arg(LValue));
        return 2;
      }
      const QKeyCombination LCombination = LKey[0];
      // Only the first key of the sequence is sent, with its modifiers, to the widget KeyTarget
      // picks.
      QTest::keyClick(KeyTarget(LControl), LCombination.key(), LCombination.keyboardModifiers());
    }
    else if (LName == u"wheel")
    {
      QWidget* LViewport = LControl.viewport();
      const QPointF LAt(LViewport->width() / 2.0, LViewport->height() / 2.0);
      // One notch is 120 units of angle delta. "wheel:2" sends -240 at the viewport centre, which
      // is a turn toward the user; a negative N turns the other way.
      QWheelEvent LEvent(LAt, LViewport->mapToGlobal(LAt), QPoint(), QPoint(0, -120 * LValue.toInt()), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(LViewport, &LEvent);
    }
    else if (LName == u"zoom")
    {
      if (LValue == u"actual")
        LControl.SetZoomMode(TPDFZoomMode::zmActualSize);
      else if (LValue == u"fitheight")
        LControl.SetZoomMode(TPDFZoomMode::zmFitHeight);
      else if (LValue == u"fitwidth")
        LControl.SetZoomMode(TPDFZoomMode::zmFitWidth);
      else
        LControl.Zoom(LValue.toFloat());
    }
    else if (LName == u"goto")
      LControl.GoToPage(LValue.toInt() - 1, true);
    else if (LName == u"pagenumber")
      LControl.SetPageNumber(LValue.toInt());
    else if (LName == u"rotate" && (LValue == u"cw" || LValue == u"ccw"))
      LValue == u"cw" ? LControl.RotatePageClockwise() : LControl.RotatePageCounterClockwise();
    else if (LName == u"resize")
    {
      // "resize:640x480" resizes the view to 640 by 480, and processing events lays out the new
      // size before the next step.
      LControl.resize(LValue.section(u'x', 0, 0).toInt(), LValue.section(u'x', 1).toInt());
      QApplication::processEvents();
    }
    else if (LName == u"events")
    {
      ProbeOut(QStringLiteral("pageChanged %1 scroll %2\n").arg(LPageChanged).arg(LScroll));
      // Printing and then resetting the counts means each events step reports only what happened
      // since the previous one.
      LPageChanged = LScroll = 0;
    }
    else if (LName == u"png")
    {
      QApplication::processEvents();
      // With the strip the whole window is grabbed; without it only the view's viewport is.
      if (!(LStrip ? LWindow.grab() : LControl.viewport()->grab()).save(LValue))
      {
        ProbeError(QStringLiteral("cannot write %1\n").arg(LValue));
        return 1;
      }
    }
    else if (LName == u"press" || LName == u"move" || LName == u"release" || LName == u"dblclick")
    {
      QPoint LAt;
      if (!ParsePoint(LControl, LValue, LAt))
      {
        ProbeError(QStringLiteral("not a point: %1\n").arg(LValue));
        return 2;
      }
      if (LName == u"dblclick")
      {
        // As a window system sends it: press, release, double click, release.
        Mouse(LControl, QEvent::MouseButtonPress, LAt);
        Mouse(LControl, QEvent::MouseButtonRelease, LAt);
        // The double click event comes between two releases, so a handler sees a full first click
        // before it.
        Mouse(LControl, QEvent::MouseButtonDblClick, LAt);
        Mouse(LControl, QEvent::MouseButtonRelease, LAt);
      }
      else
        Mouse(LControl,
              LName == u"press"  ? QEvent::MouseButtonPress
              : LName == u"move" ? QEvent::MouseMove
                                 : QEvent::MouseButtonRelease,
              LAt);
    }
    else if (LName == u"select")
      LControl.SelectText(LValue.section(u':', 0, 0).toInt(), LValue.section(u':', 1).toInt());
    else if (LName == u"selectall")
      LControl.SelectAll();
    else if (LName == u"copy")
      LControl.CopyToClipboard();
    else if (LName == u"search")
    {
      const QStringList LParts = LValue.split(u':');
      // Example: "search:foo:case:words" searches "foo" case-sensitively and for whole words only.
      // The current highlight-all setting is passed back unchanged.
      LControl.SearchAll(LParts.value(0), LControl.SearchHighlightAll(), LParts.mid(1).contains(u"case"),
                         LParts.mid(1).contains(u"words"));
    }
    else if (LName == u"findnext")
      LControl.FindNext();
    else if (LName == u"findprev")
      LControl.FindPrevious();
    else if (LName == u"links")
    {
      // Each link annotation of the current page prints its device rectangle and either a 1-based
      // target page or "url:" with its URI.
      for (const TPdfLink& LLink : LControl.PageLinks(LControl.PageIndex()))
      {
        const QRect LShown = LControl.PageRectToDevice(LControl.PageIndex(), LLink.Area);
        ProbeOut(QStringLiteral("link %1 %2 %3 %4 %5\n")
                     .arg(LShown.x())
                     .arg(LShown.y())
                     .arg(LShown.width())
                     .arg(LShown.height())
                     .arg(LLink.TargetPage >= 0 ? QStringLiteral("page:%1").arg(LLink.TargetPage + 1)
                                                : QStringLiteral("url:") + LLink.URI));
      }
      // Web links found in the page text follow. A URL can cover several rectangles, and each
      // rectangle prints on its own line.
      const TPdfPageWebLinksInfo& LLinks = LControl.WebLinks();
      for (qsizetype LLink = 0; LLink < LLinks.URLs.size(); ++LLink)
        for (const TPdfRect& LRect : LLinks.Rects[LLink])
        {
          const QRect LShown = LControl.PageRectToDevice(
              LControl.PageIndex(), QRectF(QPointF(LRect.Left, LRect.Top), QPointF(LRect.Right, LRect.Bottom)));
          ProbeOut(QStringLiteral("link %1 %2 %3 %4 url:%5\n")
                       .arg(LShown.x())
                       .arg(LShown.y())
                       .arg(LShown.width())
                       .arg(LShown.height())
                       .arg(LLinks.URLs[LLink]));
        }
    }
    else if (LName == u"print")
      PrintStep(LControl, LValue);
    else if (LName == u"fill" || LName == u"toggle" || LName == u"choose")
    {
      const QString LField = LValue.section(u':', 0, 0);
      // All three steps begin with a real click on the field, and a toggle step is only that
      // click.
      if (!ClickField(LControl, LField))
        return 2;
      if (LName == u"fill")
        QTest::keyClicks(KeyTarget(LControl), LValue.section(u':', 1));
      else if (LName == u"choose")
      {
        // Its list opened, the item made current and taken with Return.
        auto* LBox = qobject_cast<QComboBox*>(LControl.FormFieldEditor());
        const int LItem = LValue.section(u':', 1).toInt();
        // The item index is 0-based and must exist in the combo box the click opened.
        if (!LBox || LItem < 0 || LItem >= LBox->count())
        {
          ProbeError(QStringLiteral("no list or item for %1\n").arg(LValue));
          return 2;
        }
        LBox->showPopup();
        QAbstractItemView* LList = LBox->view();
        // The item is made current in the popup's view and taken with Return, as a user would pick
        // it.
        LList->setCurrentIndex(LList->model()->index(LItem, LBox->modelColumn()));
        QTest::keyClick(LList, Qt::Key_Return);
        QApplication::processEvents();
      }
    }
    else if (LName == u"save")
    {
      try
      {
        LControl.SaveToFile(LValue);
      }
      catch (const EPdfError& E)
      {
        // A failed save is printed as an "error" line and the run goes on.
        ProbeOut(QStringLiteral("error ") + E.Message() + u'\n');
      }
    }
    else if (LName.startsWith(u"thumb-"))
    {
      // Only the four thumbnail steps are accepted; any other name with the prefix is rejected
      // here.
      if (LName != u"thumb-click" && LName != u"thumb-key" && LName != u"thumb-hide" && LName != u"thumb-show")
      {
        ProbeError(QStringLiteral("not a step: %1\n").arg(LStep));
        return 2;
      }
      if (!RunThumbnailStep(LStrip.get(), LName, LValue))
        return 2;
    }
    else if (LName == u"state")
    {
      QJsonObject LState = State(LControl);
      if (LStrip)
        LState.insert(QStringLiteral("thumbnails"), PDFThumbnailsStateJson(LStrip.get()));
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("not a step: %1\n").arg(LStep));
      return 2;
    }
    // Every step ends with processed events and a repaint, so the next step starts from a painted
    // view.
    Paint(LControl, LStrip.get());
  }
  return 0;
}

// Registers RunMake under "pdf-make" with its usage and help text.
const TProbeRegistration GMake({"pdf-make", "OUT PAGE... | --form OUT",
                                "writes a PDF, one page per [WxH:]TEXT (points, A4 by default; \\n breaks lines), or "
                                "a one-page form with the fields name, agree and size",
                                RunMake, true});
// Registers RunView under "pdf-view"; the help lists the steps parsed above.
const TProbeRegistration GView({"pdf-view",
                                "[--width W] [--height H] [--password P] [--thumbnails] [--forms] FILE STEP...",
                                "the PDF view offscreen: key:NAME wheel:N zoom:MODE|PERCENT goto:N pagenumber:N "
                                "rotate:cw|ccw resize:WxH events png:FILE state press|move|release|dblclick:X:Y|@N "
                                "select:I:N selectall copy search:TEXT[:case][:words] findnext findprev links "
                                "thumb-click:ROW thumb-key:NAME thumb-hide thumb-show print:FILE[:FROM-TO|:cancel] "
                                "fill:NAME:TEXT toggle:NAME choose:NAME:INDEX save:FILE",
                                RunView, true});

} // namespace ProbePDFView

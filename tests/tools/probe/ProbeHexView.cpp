/*
 * Drives a hex editor widget on a file from a list of textual steps and prints what the steps
 * report. Run parses the options, loads and shows the editor, and hooks its selection and
 * invalid-key callbacks into counters. It then hands each step to Step, processing events after
 * each one. Named properties are read and written through a table of text getters and setters,
 * with colour names handled separately. "state" builds one JSON object from a paint of the
 * viewport plus the editor's cursor, selection, bookmarks and file status. Bad values throw
 * through Refuse and print as "error" lines without ending the run; a step that cannot be parsed
 * ends it with exit code 2.
 */
#include "Probe.h"

#include "HexEditor.Consts.h"
#include "HexEditor.Editor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMap>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

namespace ProbeHexView
{

// One named property as text: Get formats the current value, and Set parses text and applies it,
// throwing through Refuse when the text does not parse.
struct TProperty
{
  std::function<QString(THexEditor&)> Get;
  std::function<void(THexEditor&, const QString&)> Set;
};

// Throws the editor's own error type, so probe errors and editor errors reach the same catch in
// Step and print as one "error" line. Being noreturn lets the parsers below end without a return.
[[noreturn]] void Refuse(const QString& AText)
{
  throw EHexEditor(AText);
}

int32_t ToInt(const QString& AText)
{
  bool LOk = false;
  // Base 0 reads "0x1F" as 31 and a leading zero as octal, so "010" is 8; text that does not parse
  // or overflows int is refused.
  const int LValue = AText.toInt(&LOk, 0);
  if (!LOk)
    Refuse(QStringLiteral("not a number: %1").arg(AText));
  return LValue;
}

bool ToBool(const QString& AText)
{
  // Only 1, 0, true and false (in any case) are accepted; "yes" and "2" are refused.
  if (AText == u"1" || AText.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  if (AText == u"0" || AText.compare(u"false", Qt::CaseInsensitive) == 0)
    return false;
  Refuse(QStringLiteral("not a Boolean: %1").arg(AText));
}

QChar ToChar(const QString& AText)
{
  // A single character is taken as itself, so "U" alone is the letter while "U+0041" is parsed as
  // hex. Codes above 0xFFFF are refused because one QChar cannot hold them.
  if (AText.size() == 1)
    return AText[0];
  if (AText.startsWith(u"U+", Qt::CaseInsensitive))
  {
    bool LOk = false;
    const uint LCode = AText.mid(2).toUInt(&LOk, 16);
    if (LOk && LCode <= 0xFFFF)
      return QChar(char16_t(LCode));
  }
  Refuse(QStringLiteral("not a character: %1").arg(AText));
}

QString CharText(QChar AChar)
{
  // Characters outside printable ASCII (32 to 126) are written as U+ and four uppercase hex
  // digits, for example a tab as "U+0009", which ToChar reads back.
  return AChar.unicode() < 32 || AChar.unicode() > 126
             ? QStringLiteral("U+%1").arg(AChar.unicode(), 4, 16, QLatin1Char('0')).toUpper()
             : QString(AChar);
}

// Maps enum values to names by position: name i stands for E(i), so each array below must list the
// members in the enum's order. Parse compares exactly, including case.
template <typename E, size_t N> struct TEnumNames
{
  std::array<const char*, N> Names;
  E Parse(const QString& AText) const
  {
    for (size_t i = 0; i < N; ++i)
      if (AText == QLatin1String(Names[i]))
        return E(i);
    Refuse(QStringLiteral("no such member: %1").arg(AText));
  }
  QString Name(E AValue) const { return QString::fromLatin1(Names[size_t(AValue)]); }
};

const TEnumNames<THexEditorCaretKind, 4> CCaretKinds{{"ckFull", "ckLeft", "ckBottom", "ckAuto"}};
const TEnumNames<THexEditorTranslationKind, 4> CTranslations{{"tkAsIs", "tkDos8", "tkASCII", "tkCustom"}};

// Each macro makes one table entry named after the accessor N, reading it with N() and writing it
// with SetN(); Booleans read back as "0" or "1".
#define PROBE_BOOL(N)                                                                                                  \
  {                                                                                                                    \
    QStringLiteral(#N), TProperty                                                                                      \
    {                                                                                                                  \
      [](THexEditor& E) { return QString::number(int(E.N())); },                                                       \
          [](THexEditor& E, const QString& V) { E.Set##N(ToBool(V)); }                                                 \
    }                                                                                                                  \
  }
#define PROBE_INT(N)                                                                                                   \
  {                                                                                                                    \
    QStringLiteral(#N), TProperty                                                                                      \
    {                                                                                                                  \
      [](THexEditor& E) { return QString::number(E.N()); },                                                            \
          [](THexEditor& E, const QString& V) { E.Set##N(ToInt(V)); }                                                  \
    }                                                                                                                  \
  }

const std::map<QString, TProperty>& Properties()
{
  // Built once, on first use. The std::map compares keys exactly, so property names are
  // case-sensitive.
  static const std::map<QString, TProperty> LTable = {
      PROBE_BOOL(AllowInsertMode),
      PROBE_BOOL(AutoBytesPerRow),
      PROBE_INT(BytesPerBlock),
      PROBE_INT(BytesPerColumn),
      PROBE_INT(BytesPerRow),
      PROBE_INT(BytesPerUnit),
      {QStringLiteral("CaretKind"),
       TProperty{[](THexEditor& E) { return CCaretKinds.Name(E.CaretKind()); },
                 [](THexEditor& E, const QString& V) { E.SetCaretKind(CCaretKinds.Parse(V)); }}},
      PROBE_BOOL(DrawGridLines),
      PROBE_BOOL(DrawGutter3D),
      PROBE_BOOL(FixedFileSize),
      PROBE_BOOL(FocusFrame),
      PROBE_BOOL(ShowPositionIfNotFocused),
      PROBE_BOOL(GraySelectionIfNotFocused),
      PROBE_INT(GutterWidth),
      PROBE_BOOL(HexLowerCase),
      PROBE_BOOL(HideSelection),
      PROBE_BOOL(InsertMode),
      {QStringLiteral("MaskChar"), TProperty{[](THexEditor& E) { return CharText(E.MaskChar()); },
                                             [](THexEditor& E, const QString& V) { E.SetMaskChar(ToChar(V)); }}},
      PROBE_INT(MaxUndo),
      {QStringLiteral("OffsetFormat"), TProperty{[](THexEditor& E) { return E.OffsetFormat(); },
                                                 [](THexEditor& E, const QString& V) { E.SetOffsetFormat(V); }}},
      PROBE_BOOL(ReadOnlyView),
      PROBE_INT(RulerBytesPerUnit),
      PROBE_INT(RulerNumberBase),
      PROBE_BOOL(SeparateBlocksInCharField),
      PROBE_BOOL(ShowRuler),
      PROBE_BOOL(Split),
      PROBE_BOOL(SwapNibbles),
      {QStringLiteral("Translation"),
       TProperty{[](THexEditor& E) { return CTranslations.Name(E.Translation()); },
                 [](THexEditor& E, const QString& V) { E.SetTranslation(CTranslations.Parse(V)); }}},
      PROBE_BOOL(UnicodeBigEndian),
      PROBE_BOOL(UnicodeChars),
      PROBE_BOOL(WantTabs),
      PROBE_INT(TopRow),
      PROBE_INT(LeftCol),
      {QStringLiteral("BookmarkBitmap"),
       TProperty{[](THexEditor& E) { return E.HasCustomBookmarkBitmap() ? QStringLiteral("custom") : QString(); },
                 [](THexEditor& E, const QString& V)
                 {
                   // An empty value leaves the image null and passes it on as it is; a non-empty
                   // value must name a readable image file.
                   QImage LImage;
                   if (!V.isEmpty() && !LImage.load(V))
                     Refuse(QStringLiteral("cannot read %1").arg(V));
                   E.SetBookmarkBitmap(LImage);
                 }}},
  };
  return LTable;
}
#undef PROBE_BOOL
#undef PROBE_INT

// Colours are "Colors.NAME", their values "$00BBGGRR" or a number.
std::optional<TProperty> ColorProperty(const QString& AName)
{
  THexEditorColorId LId;
  // The seven characters of "Colors." are cut off and the rest is looked up as a colour name; any
  // other name is not a colour property.
  if (!AName.startsWith(u"Colors.") || !THexEditorColors::IdOf(AName.mid(7), LId))
    return std::nullopt;
  // The id is captured by value, so the returned property stays valid after this call. The getter
  // pads to eight digits; for example, 255 gives "$000000FF".
  return TProperty{[LId](THexEditor& E)
                   { return QStringLiteral("$%1").arg(E.Colors().Get(LId), 8, 16, QLatin1Char('0')).toUpper(); },
                   [LId](THexEditor& E, const QString& V)
                   {
                     bool LOk = false;
                     // Without a '$', base 0 applies, so "0xFF" and "255" give the same value.
                     const uint LValue = V.startsWith(u'$') ? V.mid(1).toUInt(&LOk, 16) : V.toUInt(&LOk, 0);
                     if (!LOk)
                       Refuse(QStringLiteral("not a colour: %1").arg(V));
                     E.Colors().Set(LId, LValue);
                   }};
}

TProperty PropertyOf(const QString& AName)
{
  // The fixed table is searched first, then the colour names; the property is returned as a copy.
  const auto LIt = Properties().find(AName);
  if (LIt != Properties().end())
    return LIt->second;
  if (const std::optional<TProperty> LColor = ColorProperty(AName))
    return *LColor;
  Refuse(QStringLiteral("no such property: %1").arg(AName));
}

// The resident memory of this process.
qint64 ResidentKB()
{
  // Linux only. The line reads like "VmRSS:   1234 kB", so the text after the six-character tag is
  // trimmed and its first word taken. Returns -1 when the file or the line is missing.
  QFile LStatus(QStringLiteral("/proc/self/status"));
  if (!LStatus.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& LLine : LStatus.readAll().split('\n'))
    if (LLine.startsWith("VmRSS:"))
      return LLine.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// What a paint of the viewport draws, cell by cell.
QJsonObject State(THexEditor& AEditor)
{
  std::map<int32_t, std::map<int32_t, QString>> LCells;
  std::map<int32_t, QString> LRuler;
  // Records the first character of each painted cell. It captures the local maps by reference, so
  // it is cleared right after the grab.
  AEditor.OnDrawCell = [&](QObject*, QPainter*, int32_t ACol, int32_t ARow, QString& AText, const QRect&, bool&)
  {
    // Row 0 from column 2 up to 2 * BytesPerRow + 1 is taken as the ruler, and cells from row 2
    // and column 2 on as data. With 16 bytes per row, the ruler columns are 2 to 33.
    if (ARow >= 2 && ACol >= 2)
      LCells[ARow][ACol] = AText.left(1);
    else if (ARow == 0 && ACol >= 2 && ACol < 2 * AEditor.BytesPerRow() + 2)
      LRuler[ACol] = AText.left(1);
  };
  // Grabbing the viewport paints it, and that paint is what runs the hook.
  AEditor.viewport()->grab();
  AEditor.OnDrawCell = nullptr;
  QJsonArray LHex;
  QJsonArray LChars;
  for (const auto& [LRow, LColumns] : LCells)
  {
    QString LHexText;
    QString LCharText;
    for (const auto& [LCol, LText] : LColumns)
      (AEditor.GetIsCharFieldCol(LCol) ? LCharText : LHexText) += LText;
    LHex.append(LHexText);
    LChars.append(LCharText);
  }
  // Places in the control, as its screenshot shows them; -1 out of view.
  const QPoint LOrigin = AEditor.viewport()->pos();
  QJsonArray LColX;
  for (int32_t LCol = 0; LCol < AEditor.ColCount(); ++LCol)
  {
    const int32_t LX = AEditor.ColumnX(LCol);
    LColX.append(LX < 0 ? -1 : LX + LOrigin.x());
  }
  // Rows below the view are left out (all -1); far down a big file the
  // rows shown are listed from the top row on instead ("rowYFrom").
  const int32_t LLastShown = std::min(AEditor.RowCount() - 1, AEditor.TopRow() + AEditor.VisibleRowCount());
  // With TopRow 10000, rows are listed from 10000 and rowYFrom is 10000; with TopRow 100 they are
  // listed from row 0, so an array index equals its row.
  const int32_t LFirstListed = AEditor.TopRow() < 4096 ? 0 : AEditor.TopRow();
  QJsonArray LRowY;
  for (int32_t LRow = LFirstListed; LRow <= LLastShown; ++LRow)
  {
    const int32_t LY = AEditor.RowY(LRow);
    LRowY.append(LY < 0 ? -1 : LY + LOrigin.y());
  }
  QRect LCaret = AEditor.CaretRect();
  // A caret with negative x is left untranslated.
  if (LCaret.x() >= 0)
    LCaret.translate(LOrigin);
  QJsonObject LState;
  LState.insert(QStringLiteral("bytesPerRow"), AEditor.BytesPerRow());
  LState.insert(QStringLiteral("rowCount"), AEditor.RowCount());
  QString LRulerText;
  for (const auto& [LCol, LText] : LRuler)
    LRulerText += LText;
  LState.insert(QStringLiteral("ruler"), LRulerText);
  LState.insert(QStringLiteral("colX"), LColX);
  LState.insert(QStringLiteral("rowY"), LRowY);
  if (LFirstListed > 0)
    LState.insert(QStringLiteral("rowYFrom"), LFirstListed);
  LState.insert(QStringLiteral("rowHeight"), AEditor.RowHeight());
  LState.insert(QStringLiteral("hex"), LHex);
  LState.insert(QStringLiteral("chars"), LChars);
  LState.insert(QStringLiteral("caret"), QJsonObject{{QStringLiteral("x"), LCaret.x()},
                                                     {QStringLiteral("y"), LCaret.y()},
                                                     {QStringLiteral("width"), LCaret.width()},
                                                     {QStringLiteral("height"), LCaret.height()},
                                                     {QStringLiteral("shown"), AEditor.CaretShown()}});
  LState.insert(QStringLiteral("displayStart"), AEditor.DisplayStart());
  LState.insert(QStringLiteral("displayEnd"), AEditor.DisplayEnd());
  LState.insert(QStringLiteral("cursor"), QJsonObject{{QStringLiteral("position"), AEditor.CursorPosition()},
                                                      {QStringLiteral("col"), AEditor.Col()},
                                                      {QStringLiteral("row"), AEditor.Row()},
                                                      {QStringLiteral("inCharField"), AEditor.InCharField()},
                                                      {QStringLiteral("secondDigit"), AEditor.State().SecondDigit}});
  QJsonArray LSelection;
  // Without a selection the array is empty; otherwise it holds the low end, the high end and the
  // selection position.
  if (AEditor.HasSelection())
    LSelection = QJsonArray{AEditor.SelectionLow(), AEditor.SelectionHigh(), AEditor.SelectionPosition()};
  LState.insert(QStringLiteral("selection"), LSelection);
  // The first bytes only: reading them all would read in the whole file.
  QByteArray LFirst(std::min(AEditor.DataSize(), 4096), Qt::Uninitialized);
  AEditor.ReadBuffer(LFirst.data(), 0, int32_t(LFirst.size()));
  LState.insert(QStringLiteral("bytes"), QString::fromLatin1(LFirst.toHex()));
  LState.insert(QStringLiteral("insertMode"), AEditor.InsertMode());
  QJsonArray LBookmarks;
  // The ten bookmark slots, 0 to 9, are reported by position.
  for (int32_t LIndex = 0; LIndex < 10; ++LIndex)
    LBookmarks.append(AEditor.Bookmark(LIndex).Position);
  LState.insert(QStringLiteral("bookmarks"), LBookmarks);
  LState.insert(QStringLiteral("topRow"), AEditor.TopRow());
  LState.insert(QStringLiteral("size"), AEditor.DataSize());
  LState.insert(QStringLiteral("modified"), AEditor.Modified());
  LState.insert(QStringLiteral("hasFile"), AEditor.HasFile());
  LState.insert(QStringLiteral("readOnlyFile"), AEditor.ReadOnlyFile());
  LState.insert(QStringLiteral("incomplete"), AEditor.LoadIncomplete());
  LState.insert(QStringLiteral("clipboard"), QGuiApplication::clipboard()->text());
  LState.insert(QStringLiteral("rssKB"), ResidentKB());
  return LState;
}

// Splits at the first separator only, so "4:2:x" gives "4" and "2:x". Returns false when the
// separator is absent.
bool SplitPair(const QString& AText, QChar ASeparator, QString& AFirst, QString& ASecond)
{
  const qsizetype LAt = AText.indexOf(ASeparator);
  if (LAt < 0)
    return false;
  AFirst = AText.left(LAt);
  ASecond = AText.mid(LAt + 1);
  return true;
}

// Bumped by the callbacks that Run installs, then printed and zeroed by the "events" step.
struct TCounts
{
  int SelectionChanged = 0;
  int InvalidKey = 0;
};

// The point of a position's cell; on the hex side its right half is the
// right half of the byte's low digit.
QPoint PointOf(THexEditor& AEditor, int32_t APosition, bool AChars, bool ARight)
{
  // On the hex side, ARight moves to the next column, the byte's low digit. The point is one pixel
  // inside the cell's left edge, or half a character width plus one when ARight is set (5 pixels
  // with an 8-pixel character), at the cell's vertical centre.
  QPoint LCell = AEditor.GetCursorAtPos(APosition, AChars);
  if (ARight && !AChars)
    LCell.rx() += 1;
  const QRect LRect = AEditor.CellRect(LCell.x(), LCell.y());
  // A null rectangle means the cell is off screen; the step is refused rather than clicking
  // somewhere else.
  if (LRect.isNull())
    Refuse(QStringLiteral("position %1 is not in view").arg(APosition));
  return QPoint(LRect.left() + (ARight ? AEditor.CharWidth() / 2 + 1 : 1), LRect.center().y());
}

bool KeyStep(THexEditor& AEditor, const QString& AName)
{
  // PortableText accepts names like "Shift+Right" or "Ctrl+Shift+3". Anything that is not exactly
  // one recognised key combination makes the step malformed.
  const QKeySequence LSequence = QKeySequence::fromString(AName, QKeySequence::PortableText);
  if (LSequence.count() != 1 || LSequence[0].key() == Qt::Key_unknown)
    return false;
  QTest::keyClick(&AEditor, LSequence[0].key(), LSequence[0].keyboardModifiers());
  return true;
}

// One step; false for a malformed step.
bool Step(THexEditor& AEditor, const QString& AFile, const QString& AStep, TCounts& ACounts)
{
  QString LVerb;
  QString LRest;
  // Editor errors from undo, redo, copy and cut are printed, and the run goes on.
  if (AStep == u"undo" || AStep == u"redo")
  {
    try
    {
      if (AStep == u"undo")
        AEditor.Undo();
      else
        AEditor.Redo();
    }
    catch (const EHexEditor& AError)
    {
      ProbeOut(QStringLiteral("error %1\n").arg(AError.Message()));
    }
    return true;
  }
  if (AStep == u"copy" || AStep == u"cut")
  {
    try
    {
      if (AStep == u"copy")
        AEditor.CopyToClipboard();
      else
        AEditor.Cut();
    }
    catch (const EHexEditor& AError)
    {
      ProbeOut(QStringLiteral("error %1\n").arg(AError.Message()));
    }
    return true;
  }
  // The counts cover the events since the previous "events" step, or since the steps began.
  if (AStep == u"events")
  {
    ProbeOut(
        QStringLiteral("selectionChanged %1 invalidKey %2\n").arg(ACounts.SelectionChanged).arg(ACounts.InvalidKey));
    ACounts = TCounts();
    return true;
  }
  if (AStep == u"state")
  {
    // Pending events are handled first, so layouts and repaints already queued are done before the
    // paint is read.
    QApplication::processEvents();
    ProbeOut(QString::fromUtf8(QJsonDocument(State(AEditor)).toJson(QJsonDocument::Compact)) + u'\n');
    return true;
  }
  // Every other step is VERB:REST split at the first colon, so REST may itself contain colons, as
  // select and click need.
  if (!SplitPair(AStep, u':', LVerb, LRest))
    return false;
  try
  {
    if (LVerb == u"set")
    {
      QString LName;
      QString LValue;
      // Split at the first '=', so a value may itself contain '='.
      if (!SplitPair(LRest, u'=', LName, LValue))
        return false;
      PropertyOf(LName).Set(AEditor, LValue);
    }
    else if (LVerb == u"get")
      ProbeOut(QStringLiteral("%1=%2\n").arg(LRest, PropertyOf(LRest).Get(AEditor)));
    else if (LVerb == u"offset")
      ProbeOut(QStringLiteral("offset %1\n").arg(AEditor.GetOffsetString(ToInt(LRest))));
    else if (LVerb == u"resize")
    {
      QString LWidth;
      QString LHeight;
      if (!SplitPair(LRest, u'x', LWidth, LHeight))
        return false;
      AEditor.resize(ToInt(LWidth), ToInt(LHeight));
      QApplication::processEvents();
    }
    else if (LVerb == u"select")
    {
      QString LStart;
      QString LCount;
      if (!SplitPair(LRest, u':', LStart, LCount))
        return false;
      AEditor.Select(ToInt(LStart), ToInt(LCount));
      AEditor.Invalidate();
    }
    else if (LVerb == u"change")
    {
      QString LPosition;
      QString LHex;
      if (!SplitPair(LRest, u':', LPosition, LHex))
        return false;
      const QByteArray LBytes = QByteArray::fromHex(LHex.toLatin1());
      // fromHex skips characters it cannot read, so comparing twice the byte count with the text
      // length refuses any odd-length or non-hex text.
      if (LBytes.isEmpty() || LBytes.size() * 2 != LHex.size())
        return false;
      const int32_t LAt = ToInt(LPosition);
      for (qsizetype i = 0; i < LBytes.size(); ++i)
      {
        const int32_t LIndex = LAt + int32_t(i);
        // Each index is checked just before its byte changes. With 15 bytes, "change:14:AABB"
        // changes byte 14 and then raises at 15, leaving the first change in place.
        if (LIndex < 0 || LIndex >= AEditor.DataSize())
          HexEditorConsts::RaiseHexEditor(HexEditorConsts::ERR_DATA_BOUNDS);
        AEditor.ChangeByte(AEditor.GetDataAt(LIndex), uint8_t(LBytes[i]), LIndex);
      }
      AEditor.Invalidate();
    }
    else if (LVerb == u"key")
      return KeyStep(AEditor, LRest);
    else if (LVerb == u"type")
      QTest::keyClicks(&AEditor, LRest);
    else if (LVerb == u"click")
    {
      // The first part is the position and the rest are flags in any order; an unknown flag makes
      // the step malformed. split always yields at least one part, so at(0) exists.
      const QStringList LParts = LRest.split(u':');
      bool LChars = false;
      bool LRight = false;
      Qt::KeyboardModifiers LModifiers = Qt::NoModifier;
      for (const QString& LFlag : LParts.mid(1))
        if (LFlag == u"chars")
          LChars = true;
        else if (LFlag == u"right")
          LRight = true;
        else if (LFlag == u"shift")
          LModifiers = Qt::ShiftModifier;
        else
          return false;
      const QPoint LPoint = PointOf(AEditor, ToInt(LParts.at(0)), LChars, LRight);
      QTest::mouseClick(AEditor.viewport(), Qt::LeftButton, LModifiers, LPoint);
    }
    else if (LVerb == u"drag")
    {
      QString LFrom;
      QString LTo;
      if (!SplitPair(LRest, u':', LFrom, LTo))
        return false;
      // Both ends are taken in the field the cursor is in now.
      const bool LChars = AEditor.InCharField();
      const QPoint LStart = PointOf(AEditor, ToInt(LFrom), LChars, false);
      const QPoint LEnd = PointOf(AEditor, ToInt(LTo), LChars, false);
      QTest::mousePress(AEditor.viewport(), Qt::LeftButton, Qt::NoModifier, LStart);
      // The move to the midpoint gives the control a motion event between the press and the end
      // point.
      QTest::mouseMove(AEditor.viewport(), (LStart + LEnd) / 2);
      QTest::mouseMove(AEditor.viewport(), LEnd);
      QTest::mouseRelease(AEditor.viewport(), Qt::LeftButton, Qt::NoModifier, LEnd);
    }
    else if (LVerb == u"wheel")
    {
      // Positive counts turn the wheel towards the end of the data.
      const int32_t LCount = ToInt(LRest);
      // The wheel turns at the viewport's centre, one 120-unit notch per event, |N| events in all;
      // N = 0 sends none.
      const QPointF LPoint(AEditor.viewport()->width() / 2.0, AEditor.viewport()->height() / 2.0);
      for (int32_t i = 0; i < std::abs(LCount); ++i)
      {
        QWheelEvent LEvent(LPoint, AEditor.viewport()->mapToGlobal(LPoint), QPoint(),
                           QPoint(0, LCount > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(AEditor.viewport(), &LEvent);
      }
    }
    else if (LVerb == u"seek")
    {
      AEditor.Seek(ToInt(LRest));
      AEditor.ScrollIntoView();
      AEditor.Invalidate();
    }
    else if (LVerb == u"save")
      AEditor.SaveToFile(LRest, true);
    else if (LVerb == u"goto-bookmark")
      ProbeOut(QStringLiteral("goto-bookmark %1\n").arg(AEditor.GoToBookmark(ToInt(LRest)) ? 1 : 0));
    else if (LVerb == u"paste")
    {
      // The text replaces whatever the clipboard held, and a later "state" reports it.
      QGuiApplication::clipboard()->setText(LRest);
      AEditor.Paste();
    }
    else if (LVerb == u"truncate-file")
    {
      // As another program would: the open file shrinks under the control.
      if (::truncate(QFile::encodeName(AFile).constData(), ToInt(LRest)) != 0)
        Refuse(QStringLiteral("cannot truncate %1").arg(AFile));
    }
    else if (LVerb == u"bookmark")
    {
      QString LIndex;
      QString LPosition;
      if (!SplitPair(LRest, u':', LIndex, LPosition))
        return false;
      AEditor.SetBookmarkValues(ToInt(LIndex), ToInt(LPosition), false);
      AEditor.Invalidate();
    }
    else
      return false;
  }
  catch (const EHexEditor& AError)
  {
    // Any editor error, including those thrown by Refuse, ends only this step: it is printed and
    // true is returned.
    ProbeOut(QStringLiteral("error %1\n").arg(AError.Message()));
  }
  return true;
}

int Run(const QStringList& AArguments)
{
  const QString LUsage = QStringLiteral("usage: probe hex-view [--width W] [--height H] [--png OUT] FILE STEP...\n");
  int32_t LWidth = 800;
  int32_t LHeight = 400;
  QString LPng;
  qsizetype i = 0;
  // Options are read in pairs only while an argument starting with "--" has another after it, so a
  // lone "--png" in last place is taken as FILE.
  while (i + 1 < AArguments.size() && AArguments.at(i).startsWith(u"--"))
  {
    const QString& LOption = AArguments.at(i);
    const QString& LValue = AArguments.at(i + 1);
    bool LOk = true;
    if (LOption == u"--width")
      LWidth = LValue.toInt(&LOk);
    else if (LOption == u"--height")
      LHeight = LValue.toInt(&LOk);
    else if (LOption == u"--png")
      LPng = LValue;
    else
      LOk = false;
    // Also refuses a zero or negative size such as "--width 0".
    if (!LOk || LWidth <= 0 || LHeight <= 0)
    {
      ProbeError(LUsage);
      return 2;
    }
    i += 2;
  }
  // FILE is required; the list of steps may be empty.
  if (i >= AArguments.size())
  {
    ProbeError(LUsage);
    return 2;
  }
  THexEditor LEditor;
  try
  {
    LEditor.LoadFromFile(AArguments.at(i));
  }
  catch (const EHexEditor& AError)
  {
    ProbeError(QStringLiteral("hex-view: %1\n").arg(AError.Message()));
    return 1;
  }
  // The control is sized, shown, activated and focused, with events processed, before any step
  // runs, so key and mouse steps reach a laid-out control.
  LEditor.resize(LWidth, LHeight);
  LEditor.show();
  LEditor.activateWindow();
  LEditor.setFocus();
  QApplication::processEvents();
  TCounts LCounts;
  // Installed after loading and showing, so callbacks fired during those are not counted.
  LEditor.OnSelectionChanged = [&LCounts](QObject*) { ++LCounts.SelectionChanged; };
  LEditor.OnInvalidKey = [&LCounts](QObject*) { ++LCounts.InvalidKey; };
  for (const QString& LStep : AArguments.mid(i + 1))
  {
    // The file name is passed on because truncate-file works on the file itself.
    if (!Step(LEditor, AArguments.at(i), LStep, LCounts))
    {
      ProbeError(QStringLiteral("malformed step: %1\n").arg(LStep));
      return 2;
    }
    // What a user's next key press would find done.
    QApplication::processEvents();
  }
  if (!LPng.isEmpty())
  {
    // One more event pass precedes the screenshot, and the grab covers the whole control, not only
    // the viewport.
    QApplication::processEvents();
    if (!LEditor.grab().save(LPng, "PNG"))
    {
      ProbeError(QStringLiteral("cannot write %1\n").arg(LPng));
      return 1;
    }
  }
  return 0;
}

const TProbeRegistration GReg({"hex-view", "[--width W] [--height H] [--png OUT] FILE STEP...",
                               "shows the file's bytes in a hex editor offscreen and runs the steps set:NAME=VALUE, "
                               "get:NAME, offset:POS, resize:WxH, select:START:COUNT, change:POS:HEX, "
                               "bookmark:INDEX:POS, key:NAME (Shift+Right, Ctrl+Shift+3), type:TEXT, "
                               "click:POS[:chars][:right][:shift], drag:POS1:POS2, wheel:N, seek:POS, save:FILE, "
                               "copy, cut, paste:TEXT, goto-bookmark:N, truncate-file:BYTES, undo, redo, events and "
                               "state (one JSON line)",
                               Run, true, false, 1600, 1200});

} // namespace ProbeHexView

/*
 * Converts highlight-line records and snippet records to and from QJsonObject. Each ...Json
 * function writes a fixed set of keys, and its ...FromJson twin reads the same keys back. A
 * missing or mistyped key leaves a string field empty, while some fields fall back to the fresh
 * record's own default instead. The point helpers in ProbeRecordsJson write a position as a
 * {Column, Row} object, and the snippet functions pull them in with using-declarations.
 */
#include "ProbeRecordsJson.h"

#include "Keyboard.h"

#include <QJsonArray>

namespace ProbeRecordsJson
{

QJsonObject Point(const TSnippetPoint& APoint)
{
  return {{QStringLiteral("Column"), APoint.Column}, {QStringLiteral("Row"), APoint.Row}};
}

TSnippetPoint PointFromJson(const QJsonValue& AValue)
{
  TSnippetPoint LPoint;
  // The fresh point's own Column and Row are the fallbacks, so a missing key or a non-number keeps
  // the default. QJsonValue's operator[] on a non-object yields undefined, so a missing Position
  // object gives a default point.
  LPoint.Column = AValue[QStringLiteral("Column")].toInt(LPoint.Column);
  LPoint.Row = AValue[QStringLiteral("Row")].toInt(LPoint.Row);
  return LPoint;
}

} // namespace ProbeRecordsJson

QJsonObject HighlightLineJson(const THighlightLineRecord& ARecord)
{
  return {{QStringLiteral("Background"), ARecord.Background},
          {QStringLiteral("Foreground"), ARecord.Foreground},
          {QStringLiteral("HighlighterName"), ARecord.HighlighterName},
          {QStringLiteral("IgnoreCase"), ARecord.IgnoreCase},
          {QStringLiteral("Pattern"), ARecord.Pattern}};
}

THighlightLineRecord HighlightLineFromJson(const QJsonObject& AObject)
{
  THighlightLineRecord LRecord;
  LRecord.Background = AObject[QStringLiteral("Background")].toString();
  LRecord.Foreground = AObject[QStringLiteral("Foreground")].toString();
  LRecord.HighlighterName = AObject[QStringLiteral("HighlighterName")].toString();
  // IgnoreCase keeps the record's default when the key is absent or not a bool, unlike the string
  // fields, which become empty.
  LRecord.IgnoreCase = AObject[QStringLiteral("IgnoreCase")].toBool(LRecord.IgnoreCase);
  LRecord.Pattern = AObject[QStringLiteral("Pattern")].toString();
  return LRecord;
}

QJsonObject SnippetJson(const TSnippetRecord& ARecord)
{
  using ProbeRecordsJson::Point;
  return {{QStringLiteral("Description"), ARecord.Description},
          {QStringLiteral("ExecuteWith"), ARecord.ExecuteWith},
          {QStringLiteral("GroupName"), ARecord.GroupName},
          {QStringLiteral("HighlighterName"), ARecord.HighlighterName},
          {QStringLiteral("Keyword"), ARecord.Keyword},
          {QStringLiteral("PositionActive"), ARecord.PositionActive},
          {QStringLiteral("Position"), Point(ARecord.Position)},
          {QStringLiteral("SelectionActive"), ARecord.SelectionActive},
          {QStringLiteral("SelectionFrom"), Point(ARecord.SelectionFrom)},
          {QStringLiteral("SelectionTo"), Point(ARecord.SelectionTo)},
          {QStringLiteral("ShortCut"), ARecord.ShortCut == 0 ? QString() : ShortCutToText(ARecord.ShortCut)},
          {QStringLiteral("Snippet"), QJsonArray::fromStringList(ARecord.Snippet)}};
}

TSnippetRecord SnippetFromJson(const QJsonObject& AObject)
{
  using ProbeRecordsJson::PointFromJson;
  TSnippetRecord LRecord;
  LRecord.Description = AObject[QStringLiteral("Description")].toString();
  // ExecuteWith is read as an int and narrowed to int8_t; when the key is absent, the record's
  // default is passed as the fallback.
  LRecord.ExecuteWith = int8_t(AObject[QStringLiteral("ExecuteWith")].toInt(LRecord.ExecuteWith));
  LRecord.GroupName = AObject[QStringLiteral("GroupName")].toString();
  LRecord.HighlighterName = AObject[QStringLiteral("HighlighterName")].toString();
  LRecord.Keyword = AObject[QStringLiteral("Keyword")].toString();
  // Unlike IgnoreCase and ExecuteWith, the two active flags fall back to false, not to the
  // record's default.
  LRecord.PositionActive = AObject[QStringLiteral("PositionActive")].toBool();
  LRecord.Position = PointFromJson(AObject[QStringLiteral("Position")]);
  LRecord.SelectionActive = AObject[QStringLiteral("SelectionActive")].toBool();
  LRecord.SelectionFrom = PointFromJson(AObject[QStringLiteral("SelectionFrom")]);
  LRecord.SelectionTo = PointFromJson(AObject[QStringLiteral("SelectionTo")]);
  LRecord.ShortCut = TextToShortCut(AObject[QStringLiteral("ShortCut")].toString());
  // Each array item becomes one line. A non-string item becomes an empty line, and a missing
  // Snippet key gives no lines.
  for (const QJsonValue& LLine : AObject[QStringLiteral("Snippet")].toArray())
    LRecord.Snippet.append(LLine.toString());
  return LRecord;
}

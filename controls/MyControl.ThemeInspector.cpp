/*
 * Shows a TVelloc's colours, fonts and font styles as a two-column property tree and edits them.
 * Rebuild fills a QStandardItemModel whose caption and value items carry an index into FRecords,
 * the node records holding each property's owner, kind, current and original text; AddChildren
 * recurses through colour groups, fonts and style sets, reading each value with ReadValue. The
 * delegate's editors and check-box clicks reach ApplyValue, which writes through WriteValue and
 * reads the value back. The delegate paints every cell, marking changed values in bold, and the
 * mouse overrides decide whether a click selects, toggles a branch or flips a boolean.
 */
#include "MyControl.ThemeInspector.h"

#include "ColorNames.h"
#include "Font.h"
#include "MyControl.ComboBox.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStandardItemModel>
#include <algorithm>
#include <limits>

namespace MyControlThemeInspector
{

// Both items of a row hold their record's position in FRecords under this role; Record turns it
// back into a pointer.
constexpr int CRecordRole = Qt::UserRole + 1;

// Prefixes of colour names: a colour is listed under every group its name starts with, captioned
// by the rest of its name.
const char* const CColorGroups[] = {"ActiveLine", "CaretMultiEdit", "CodeFolding",  "CompletionProposal",
                                    "Editor",     "LeftMargin",     "MatchingPair", "Minimap",
                                    "Right",      "Ruler",          "Search",       "Selection",
                                    "SyncEdit",   "WordWrap"};

// A name's position is taken as its TFontStyle value, so the order must follow that enumeration.
const char* const CStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Writes the set in brackets, members in enumeration order: Bold and Underline give
// "[fsBold,fsUnderline]", and an empty set gives "[]".
QString SetText(TFontStyles AStyles)
{
  QStringList LNames;
  for (int LIndex = 0; LIndex < 4; ++LIndex)
    if (AStyles.Contains(TFontStyle(LIndex)))
      LNames.append(QString::fromLatin1(CStyleNames[LIndex]));
  return u'[' + LNames.join(u',') + u']';
}

// "[fsBold,fsItalic]" or "fsBold,fsItalic"; names that are no member are
// passed over.
TFontStyles SetFromText(QString AText)
{
  AText.remove(u'[').remove(u']');
  TFontStyles LStyles;
  // Each part is trimmed and compared without case, so "[fsBold, FSITALIC]" gives Bold and Italic;
  // an empty text gives the empty set.
  for (const QString& LName : AText.split(u',', Qt::SkipEmptyParts))
    for (int LIndex = 0; LIndex < 4; ++LIndex)
      if (LName.trimmed().compare(QLatin1String(CStyleNames[LIndex]), Qt::CaseInsensitive) == 0)
        LStyles.Include(TFontStyle(LIndex));
  return LStyles;
}

} // namespace MyControlThemeInspector
using namespace MyControlThemeInspector;

TThemeInspector::TThemeInspector(QWidget* AParent) : QTreeView(AParent), FModel(new QStandardItemModel(this))
{
  setModel(FModel);
  setItemDelegate(new TThemeInspectorDelegate(this));
  // No trigger of the view opens an editor; mouseReleaseEvent calls edit itself.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setIndentation(14);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // Double clicks go to HandleMouse, which does its own toggling.
  setExpandsOnDoubleClick(false);
  FModel->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  header()->setStretchLastSection(true);
  header()->resizeSection(0, 160);
}

TThemeInspector::~TThemeInspector() = default;

void TThemeInspector::SetInspectedObject(TVelloc* AValue)
{
  // A null or the object already shown is ignored, so the tree is rebuilt only for a different
  // object.
  if (!AValue || AValue == FInspectedObject)
    return;
  FInspectedObject = AValue;
  Rebuild();
}

void TThemeInspector::Rebuild()
{
  // Rows and records are cleared together, since item indices only make sense against this
  // FRecords; FLastNode is reset so the next click on any row counts as its first.
  FModel->removeRows(0, FModel->rowCount());
  FRecords.clear();
  FLastNode = QPersistentModelIndex();
  if (!FInspectedObject)
    return;
  // The three properties shown, in name order.
  const struct
  {
    const char* Name;
    TThemePropertyOwner::TKind Kind;
    void* Object;
  } LRoots[] = {
      {"Colors", TThemePropertyOwner::TKind::okColors, FInspectedObject->Colors()},
      {"Fonts", TThemePropertyOwner::TKind::okFonts, FInspectedObject->Fonts()},
      {"FontStyles", TThemePropertyOwner::TKind::okFontStyles, FInspectedObject->FontStyles()},
  };
  // Each root is a read-only class node owned by the editor itself; it gets children only when its
  // sub-object exists.
  for (const auto& LRoot : LRoots)
  {
    TThemeInspectorNodeRecord LRecord;
    LRecord.PropertyInfo = {TThemePropertyOwner::TKind::okEditor, FInspectedObject};
    LRecord.PropertyName = QString::fromLatin1(LRoot.Name);
    LRecord.TypeInfo = TThemePropertyKind::pkClass;
    LRecord.PropertyObject = {LRoot.Kind, LRoot.Object};
    LRecord.HasChildren = LRoot.Object != nullptr;
    LRecord.ReadOnly = true;
    LRecord.IsRoot = true;
    QStandardItem* LItem = AddNode(nullptr, LRecord);
    if (LRecord.HasChildren)
      AddChildren(LItem);
  }
}

QStandardItem* TThemeInspector::AddNode(QStandardItem* AParent, const TThemeInspectorNodeRecord& ARecord)
{
  // The record is appended, so its index is FRecords.size() - 1; record pointers taken earlier may
  // no longer be valid afterwards.
  FRecords.push_back(ARecord);
  auto* LCaption = new QStandardItem;
  LCaption->setData(qlonglong(FRecords.size() - 1), CRecordRole);
  LCaption->setEditable(false);
  auto* LValue = new QStandardItem;
  LValue->setData(qlonglong(FRecords.size() - 1), CRecordRole);
  // Editors open only where CanEdit says, from a click.
  LValue->setEditable(true);
  if (AParent)
    AParent->appendRow({LCaption, LValue});
  else
    FModel->appendRow({LCaption, LValue});
  // The caption item is returned because children hang under column 0.
  return LCaption;
}

void TThemeInspector::AddChildren(QStandardItem* AItem)
{
  // A copy: adding nodes moves the records.
  const TThemeInspectorNodeRecord LParent = FRecords[size_t(AItem->data(CRecordRole).toLongLong())];
  const TThemePropertyOwner LOwner = LParent.PropertyObject;
  // Adds one property of LOwner with its value read now and kept as the original, which Modified
  // and the delegate compare against; sets always expand into members, and classes expand only
  // when their object exists.
  const auto LProperty =
      [&](const QString& AName, TThemePropertyKind AKind, const QString& ACaption, TThemePropertyOwner AObject = {})
  {
    TThemeInspectorNodeRecord LRecord;
    LRecord.Caption = ACaption;
    LRecord.PropertyInfo = LOwner;
    LRecord.PropertyName = AName;
    LRecord.TypeInfo = AKind;
    LRecord.PropertyObject = AObject;
    LRecord.PropertyValue = ReadValue(LOwner, AName, AKind);
    LRecord.OriginalPropertyValue = LRecord.PropertyValue;
    // An enumeration reading True or False is shown and toggled as a check box.
    LRecord.IsBoolean = AKind == TThemePropertyKind::pkEnumeration &&
                        (LRecord.PropertyValue == u"True" || LRecord.PropertyValue == u"False");
    LRecord.HasChildren =
        AKind == TThemePropertyKind::pkSet || (AKind == TThemePropertyKind::pkClass && AObject.Object != nullptr);
    QStandardItem* LItem = AddNode(AItem, LRecord);
    if (LRecord.HasChildren)
      AddChildren(LItem);
  };
  switch (LOwner.Kind)
  {
  case TThemePropertyOwner::TKind::okColors:
  {
    // The Colors root holds only the group rows; each group row is then filled from the colour
    // names.
    if (LParent.IsRoot)
    {
      // Grouped by prefix; a colour of no group is not shown.
      for (const char* LGroup : CColorGroups)
      {
        TThemeInspectorNodeRecord LRecord;
        LRecord.PropertyInfo = LOwner;
        LRecord.PropertyObject = LOwner;
        LRecord.PropertyName = QString::fromLatin1(LGroup);
        LRecord.HasChildren = true;
        LRecord.ReadOnly = true;
        AddNode(AItem, LRecord);
      }
      // Groups are filled after all are added, walking the rows just appended under AItem.
      for (int LRow = 0; LRow < AItem->rowCount(); ++LRow)
        AddChildren(AItem->child(LRow));
      break;
    }
    QStringList LNames = TVellocColors::Names();
    LNames.sort();
    // Names are sorted, and the group prefix is cut from the caption: a name "SearchX" under the
    // group "Search" is captioned "X".
    for (const QString& LName : LNames)
      if (LName.startsWith(LParent.PropertyName))
        LProperty(LName, TThemePropertyKind::pkColor, LName.mid(LParent.PropertyName.size()));
    break;
  }
  case TThemePropertyOwner::TKind::okFonts:
  {
    QStringList LNames = TVellocFonts::Names();
    LNames.sort();
    // Each font becomes a class node on FontByName's object; a null font gives a node with no
    // children.
    auto* LFonts = static_cast<TVellocFonts*>(LOwner.Object);
    for (const QString& LName : LNames)
      LProperty(LName, TThemePropertyKind::pkClass, QString(),
                {TThemePropertyOwner::TKind::okFont, LFonts->FontByName(LName)});
    break;
  }
  case TThemePropertyOwner::TKind::okFont:
    // Of a font only its name and size; its style has the style sets.
    LProperty(QStringLiteral("Name"), TThemePropertyKind::pkString, QString());
    LProperty(QStringLiteral("Size"), TThemePropertyKind::pkInteger, QString());
    break;
  case TThemePropertyOwner::TKind::okFontStyles:
  {
    // A style set's own node (pkSet) expands into its four members, while the FontStyles root
    // lists the sets.
    if (LParent.TypeInfo == TThemePropertyKind::pkSet)
    {
      // Members are built from the set's text as read, one check box per style, captioned without
      // the "fs" prefix: "fsBold" shows as "Bold".
      const TFontStyles LValue = SetFromText(LParent.PropertyValue);
      for (int LIndex = 0; LIndex < 4; ++LIndex)
      {
        TThemeInspectorNodeRecord LRecord;
        const QString LName = QString::fromLatin1(CStyleNames[LIndex]);
        LRecord.Caption = LName.mid(2);
        LRecord.PropertyInfo = LOwner;
        LRecord.PropertyName = LName;
        LRecord.SetPropertyName = LParent.PropertyName;
        LRecord.PropertyValue = LValue.Contains(TFontStyle(LIndex)) ? QStringLiteral("True") : QStringLiteral("False");
        LRecord.OriginalPropertyValue = LRecord.PropertyValue;
        LRecord.IsBoolean = true;
        LRecord.IsSetValue = true;
        // SetIndex and the parent row let ApplyValue rebuild the whole set when this member is
        // toggled.
        LRecord.SetIndex = LIndex;
        AddNode(AItem, LRecord);
      }
      break;
    }
    QStringList LNames = TVellocFontStyles::Names();
    LNames.sort();
    // Each set node carries the FontStyles owner as its object, so its children are built by this
    // same case.
    for (const QString& LName : LNames)
      LProperty(LName, TThemePropertyKind::pkSet, QString(), LOwner);
    break;
  }
  case TThemePropertyOwner::TKind::okEditor:
  case TThemePropertyOwner::TKind::okNone: break;
  }
}

QString TThemeInspector::ReadValue(const TThemePropertyOwner& AOwner, const QString& AName,
                                   TThemePropertyKind AKind) const
{
  switch (AOwner.Kind)
  {
  case TThemePropertyOwner::TKind::okColors:
  {
    TColor LColor = 0;
    // A named colour reads as its identifier and any other as its signed decimal number; an
    // unknown name reads as empty.
    if (!static_cast<const TVellocColors*>(AOwner.Object)->ColorByName(AName, LColor))
      return QString();
    QString LIdent;
    return ColorToIdent(LColor, LIdent) ? LIdent : QString::number(int32_t(LColor));
  }
  case TThemePropertyOwner::TKind::okFont:
  {
    const auto* LFont = static_cast<const TFont*>(AOwner.Object);
    // A font node whose object is null reads empty.
    if (!LFont)
      return QString();
    if (AName == u"Name")
      return LFont->Name();
    if (AName == u"Size")
      return QString::number(LFont->Size());
    return QString();
  }
  case TThemePropertyOwner::TKind::okFontStyles:
  {
    TFontStyles LStyles;
    // Only pkSet reads are answered; any other kind or an unknown style name reads as empty.
    if (AKind == TThemePropertyKind::pkSet &&
        static_cast<const TVellocFontStyles*>(AOwner.Object)->StyleByName(AName, LStyles))
      return SetText(LStyles);
    return QString();
  }
  default: return QString();
  }
}

bool TThemeInspector::WriteValue(const TThemePropertyOwner& AOwner, const QString& AName, TThemePropertyKind AKind,
                                 const QString& AValue)
{
  try
  {
    switch (AOwner.Kind)
    {
    case TThemePropertyOwner::TKind::okColors:
      // A conversion or store that throws an Exception is caught below and returns false.
      return static_cast<TVellocColors*>(AOwner.Object)->SetColorByName(AName, StringToColor(AValue));
    case TThemePropertyOwner::TKind::okFont:
    {
      auto* LFont = static_cast<TFont*>(AOwner.Object);
      if (!LFont)
        return false;
      if (AName == u"Name")
      {
        // A blank name is refused and the font keeps its name.
        if (AValue.trimmed().isEmpty())
          return false;
        LFont->SetName(AValue);
        return true;
      }
      if (AName == u"Size")
      {
        // A text that is no number is 0, and a font is at least 1 high.
        LFont->SetSize(std::max(1, AValue.toInt()));
        return true;
      }
      return false;
    }
    case TThemePropertyOwner::TKind::okFontStyles:
      // The text may carry brackets or not, since SetFromText accepts both.
      return AKind == TThemePropertyKind::pkSet &&
             static_cast<TVellocFontStyles*>(AOwner.Object)->SetStyleByName(AName, SetFromText(AValue));
    default: return false;
    }
  }
  catch (const Exception&)
  {
    // Refused: the node keeps what it showed.
    return false;
  }
}

TThemeInspectorNodeRecord* TThemeInspector::Record(const QModelIndex& AIndex)
{
  // Invalid indices and positions outside FRecords give null.
  if (!AIndex.isValid())
    return nullptr;
  const qlonglong LIndex = AIndex.data(CRecordRole).toLongLong();
  return LIndex >= 0 && size_t(LIndex) < FRecords.size() ? &FRecords[size_t(LIndex)] : nullptr;
}

// The const face of Record, for painting and lookups that don't change a record.
const TThemeInspectorNodeRecord* TThemeInspector::NodeRecord(const QModelIndex& AIndex) const
{
  return const_cast<TThemeInspector*>(this)->Record(AIndex);
}

bool TThemeInspector::Modified() const
{
  // Roots never count, and group rows never change their text, so only edited properties and set
  // members make the inspector modified.
  return std::any_of(FRecords.begin(), FRecords.end(),
                     [](const TThemeInspectorNodeRecord& ARecord)
                     { return !ARecord.IsRoot && ARecord.PropertyValue != ARecord.OriginalPropertyValue; });
}

// Builds a path of PropertyNames from the root down, such as "Fonts/<font name>/Size"; captions
// and translation play no part.
QString TThemeInspector::PathOf(const QModelIndex& AIndex) const
{
  QStringList LNames;
  for (QModelIndex LIndex = AIndex.siblingAtColumn(0); LIndex.isValid(); LIndex = LIndex.parent())
    if (const TThemeInspectorNodeRecord* LRecord = NodeRecord(LIndex))
      LNames.prepend(LRecord->PropertyName);
  return LNames.join(u'/');
}

QModelIndex TThemeInspector::IndexOfPath(const QString& APath) const
{
  QModelIndex LParent;
  // One level per name, taking the first row that matches; a missing name at any level gives an
  // invalid index.
  for (const QString& LName : APath.split(u'/'))
  {
    QModelIndex LFound;
    for (int LRow = 0; LRow < FModel->rowCount(LParent); ++LRow)
    {
      const QModelIndex LIndex = FModel->index(LRow, 0, LParent);
      if (const TThemeInspectorNodeRecord* LRecord = NodeRecord(LIndex); LRecord && LRecord->PropertyName == LName)
      {
        LFound = LIndex;
        break;
      }
    }
    if (!LFound.isValid())
      return QModelIndex();
    LParent = LFound;
  }
  return LParent;
}

// Splits before every capital but the first and lowers it: "BackgroundColor" becomes "Background
// color", and "RGB" becomes "R g b".
QString TThemeInspector::SplitCaption(const QString& AName)
{
  QString LText;
  for (qsizetype LIndex = 0; LIndex < AName.size(); ++LIndex)
  {
    const QChar LChar = AName[LIndex];
    if (LIndex > 0 && LChar.isUpper())
    {
      LText += u' ';
      LText += LChar.toLower();
    }
    else
      LText += LChar;
  }
  return LText;
}

QString TThemeInspector::CaptionText(const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = NodeRecord(AIndex);
  if (!LRecord)
    return QString();
  // The caption, or the property name when there is none, is first looked up in Language; without
  // an entry it is split into words.
  const QString LKey = LRecord->Caption.isEmpty() ? LRecord->PropertyName : LRecord->Caption;
  const auto LTranslated = Language.constFind(LKey);
  return LTranslated != Language.constEnd() ? *LTranslated : SplitCaption(LKey);
}

QString TThemeInspector::ColorDisplayName(const QString& AIdent)
{
  static const QHash<QString, QString> CNames = {
      {QStringLiteral("clBlack"), QStringLiteral("Black")},
      {QStringLiteral("clMaroon"), QStringLiteral("Maroon")},
      {QStringLiteral("clGreen"), QStringLiteral("Green")},
      {QStringLiteral("clOlive"), QStringLiteral("Olive")},
      {QStringLiteral("clNavy"), QStringLiteral("Navy")},
      {QStringLiteral("clPurple"), QStringLiteral("Purple")},
      {QStringLiteral("clTeal"), QStringLiteral("Teal")},
      {QStringLiteral("clGray"), QStringLiteral("Gray")},
      {QStringLiteral("clSilver"), QStringLiteral("Silver")},
      {QStringLiteral("clRed"), QStringLiteral("Red")},
      {QStringLiteral("clLime"), QStringLiteral("Lime")},
      {QStringLiteral("clYellow"), QStringLiteral("Yellow")},
      {QStringLiteral("clBlue"), QStringLiteral("Blue")},
      {QStringLiteral("clFuchsia"), QStringLiteral("Fuchsia")},
      {QStringLiteral("clAqua"), QStringLiteral("Aqua")},
      {QStringLiteral("clWhite"), QStringLiteral("White")},
      {QStringLiteral("clMoneyGreen"), QStringLiteral("Money Green")},
      {QStringLiteral("clSkyBlue"), QStringLiteral("Sky Blue")},
      {QStringLiteral("clCream"), QStringLiteral("Cream")},
      {QStringLiteral("clMedGray"), QStringLiteral("Medium Gray")},
      {QStringLiteral("clActiveBorder"), QStringLiteral("Active Border")},
      {QStringLiteral("clActiveCaption"), QStringLiteral("Active Caption")},
      {QStringLiteral("clAppWorkSpace"), QStringLiteral("Application Workspace")},
      {QStringLiteral("clBackground"), QStringLiteral("Background")},
      {QStringLiteral("clBtnFace"), QStringLiteral("Button Face")},
      {QStringLiteral("clBtnHighlight"), QStringLiteral("Button Highlight")},
      {QStringLiteral("clBtnShadow"), QStringLiteral("Button Shadow")},
      {QStringLiteral("clBtnText"), QStringLiteral("Button Text")},
      {QStringLiteral("clCaptionText"), QStringLiteral("Caption Text")},
      {QStringLiteral("clDefault"), QStringLiteral("Default")},
      {QStringLiteral("clGradientActiveCaption"), QStringLiteral("Gradient Active Caption")},
      {QStringLiteral("clGradientInactiveCaption"), QStringLiteral("Gradient Inactive Caption")},
      {QStringLiteral("clGrayText"), QStringLiteral("Gray Text")},
      {QStringLiteral("clHighlight"), QStringLiteral("Highlight Background")},
      {QStringLiteral("clHighlightText"), QStringLiteral("Highlight Text")},
      {QStringLiteral("clHotLight"), QStringLiteral("Hot Light")},
      {QStringLiteral("clInactiveBorder"), QStringLiteral("Inactive Border")},
      {QStringLiteral("clInactiveCaption"), QStringLiteral("Inactive Caption")},
      {QStringLiteral("clInactiveCaptionText"), QStringLiteral("Inactive Caption Text")},
      {QStringLiteral("clInfoBk"), QStringLiteral("Info Background")},
      {QStringLiteral("clInfoText"), QStringLiteral("Info Text")},
      {QStringLiteral("clMenu"), QStringLiteral("Menu Background")},
      {QStringLiteral("clMenuBar"), QStringLiteral("Menu Bar")},
      {QStringLiteral("clMenuHighlight"), QStringLiteral("Menu Highlight")},
      {QStringLiteral("clMenuText"), QStringLiteral("Menu Text")},
      {QStringLiteral("clNone"), QStringLiteral("None")},
      {QStringLiteral("clScrollBar"), QStringLiteral("Scroll Bar")},
      {QStringLiteral("cl3DDkShadow"), QStringLiteral("3D Dark Shadow")},
      {QStringLiteral("cl3DLight"), QStringLiteral("3D Light")},
      {QStringLiteral("clWindow"), QStringLiteral("Window Background")},
      {QStringLiteral("clWindowFrame"), QStringLiteral("Window Frame")},
      {QStringLiteral("clWindowText"), QStringLiteral("Window Text")},
  };
  const auto LName = CNames.constFind(AIdent);
  if (LName != CNames.constEnd())
    return *LName;
  // An identifier not in the table loses only its "cl" prefix; text without that prefix is
  // returned as given.
  return AIdent.startsWith(QLatin1String("cl")) ? AIdent.mid(2) : AIdent;
}

QString TThemeInspector::DisplayValue(const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = NodeRecord(AIndex);
  if (!LRecord)
    return QString();
  if (LRecord->TypeInfo == TThemePropertyKind::pkColor)
  {
    TColor LColor = 0;
    QString LIdent;
    // A value that names a colour with an identifier shows that identifier's display name;
    // otherwise the text is read as a number and shown by ColorToString.
    if (IdentToColor(LRecord->PropertyValue, LColor) && ColorToIdent(LColor, LIdent))
      return ColorDisplayName(LIdent);
    return ColorToString(TColor(LRecord->PropertyValue.toLongLong()));
  }
  // Sets drop their "fs" prefixes: "[fsBold,fsItalic]" shows as "[Bold,Italic]".
  if (LRecord->TypeInfo == TThemePropertyKind::pkSet)
    return QString(LRecord->PropertyValue).remove(QLatin1String("fs"));
  // Booleans show no text; the delegate paints a check box.
  if (LRecord->IsBoolean)
    return QString();
  return LRecord->PropertyValue;
}

bool TThemeInspector::CanEdit(const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = NodeRecord(AIndex);
  // Only the value column of a writable, plainly typed property edits: booleans and set members
  // toggle by click, and sets and classes expand instead.
  return AIndex.column() == 1 && LRecord && !LRecord->ReadOnly && !LRecord->IsBoolean && !LRecord->IsSetValue &&
         LRecord->TypeInfo != TThemePropertyKind::pkSet && LRecord->TypeInfo != TThemePropertyKind::pkClass &&
         LRecord->TypeInfo != TThemePropertyKind::pkNone;
}

bool TThemeInspector::ApplyValue(const QModelIndex& AIndex, const QString& AValue)
{
  TThemeInspectorNodeRecord* LRecord = Record(AIndex);
  // Read-only rows, the roots and colour groups, refuse any value.
  if (!LRecord || LRecord->ReadOnly)
    return false;
  if (LRecord->IsSetValue)
  {
    // The member goes into or out of its set, which is written whole.
    const QModelIndex LSetIndex = AIndex.parent();
    const TThemeInspectorNodeRecord* LSet = Record(LSetIndex);
    if (!LSet)
      return false;
    TFontStyles LStyles = SetFromText(LSet->PropertyValue);
    if (AValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
      LStyles.Include(TFontStyle(LRecord->SetIndex));
    else
      LStyles.Exclude(TFontStyle(LRecord->SetIndex));
    QString LText = SetText(LStyles);
    // The brackets are cut off before writing. E.g. the set reads "[fsBold]" and fsItalic is set
    // to True: LStyles is Bold and Italic, LText is "[fsBold,fsItalic]", and the set row gets
    // "fsBold,fsItalic", which writes the set, reads it back and raises OnChange when the write
    // succeeds.
    if (!ApplyValue(LSetIndex.siblingAtColumn(0), LText.mid(1, LText.size() - 2)))
      return false;
    // The member shows what the set holds after the write, not what was asked for.
    LRecord = Record(AIndex);
    const TFontStyles LNow = SetFromText(Record(LSetIndex)->PropertyValue);
    LRecord->PropertyValue =
        LNow.Contains(TFontStyle(LRecord->SetIndex)) ? QStringLiteral("True") : QStringLiteral("False");
    viewport()->update();
    return true;
  }
  // The row then shows what the object reports, not AValue: a size text "abc" shows whatever the
  // font reports after SetSize(1).
  if (!WriteValue(LRecord->PropertyInfo, LRecord->PropertyName, LRecord->TypeInfo, AValue))
    return false;
  LRecord->PropertyValue = ReadValue(LRecord->PropertyInfo, LRecord->PropertyName, LRecord->TypeInfo);
  viewport()->update();
  // OnChange is raised only for writes that succeed.
  if (OnChange)
    OnChange(this);
  return true;
}

void TThemeInspector::HandleMouse(QMouseEvent* AEvent, bool ASingle)
{
  const QModelIndex LIndex = indexAt(AEvent->position().toPoint());
  if (!LIndex.isValid())
    return;
  const QModelIndex LRow = LIndex.siblingAtColumn(0);
  // Only a single press on a row other than the last one pressed is a first click; a double click
  // never is, so on a new row's check box the press selects and the double click's release toggles
  // once.
  FFirstNodeClick = ASingle && QPersistentModelIndex(LRow) != FLastNode;
  selectionModel()->clearSelection();
  // The whole row becomes current and selected whichever column was hit.
  selectionModel()->setCurrentIndex(LIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (ASingle)
    FLastNode = LRow;
  // mouseReleaseEvent needs FPressColumn to be 0 or more before it edits or toggles.
  FPressColumn = LIndex.column();
  const TThemeInspectorNodeRecord* LRecord = NodeRecord(LIndex);
  if (!LRecord || !LRecord->HasChildren)
    return;
  // Column 0 right of the caption, or the value of a node that holds others.
  const QRect LCell = visualRect(LRow);
  // E.g. a cell starting at x 20 with a caption 60 pixels wide gives 82: a press at x 90 toggles,
  // one at x 50 does not.
  const int LCaptionRight = LCell.left() + fontMetrics().horizontalAdvance(CaptionText(LRow)) + 2;
  // Of values, only sets, classes and untyped rows toggle; colour, font and number values are left
  // to their editors.
  const bool LToggle = LIndex.column() == 0 ? AEvent->position().x() > LCaptionRight
                                            : LRecord->TypeInfo == TThemePropertyKind::pkSet ||
                                                  LRecord->TypeInfo == TThemePropertyKind::pkClass ||
                                                  LRecord->TypeInfo == TThemePropertyKind::pkNone;
  if (LToggle)
    setExpanded(LRow, !isExpanded(LRow));
}

void TThemeInspector::mousePressEvent(QMouseEvent* AEvent)
{
  // The tree's own press would toggle and select differently.
  const QModelIndex LIndex = indexAt(AEvent->position().toPoint());
  if (LIndex.isValid() && AEvent->button() == Qt::LeftButton)
  {
    // The expand sign keeps its usual click.
    const QRect LCell = visualRect(LIndex.siblingAtColumn(0));
    if (LIndex.column() == 0 && AEvent->position().x() < LCell.left())
    {
      QTreeView::mousePressEvent(AEvent);
      // The press was the view's own, so the release must not edit or toggle.
      FPressColumn = -1;
      return;
    }
    HandleMouse(AEvent, true);
    return;
  }
  // Other buttons and presses outside any row keep the view's behaviour.
  QTreeView::mousePressEvent(AEvent);
}

void TThemeInspector::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() == Qt::LeftButton)
  {
    // A double click runs HandleMouse like a press, so each click of it toggles an expandable row
    // once more.
    HandleMouse(AEvent, false);
    return;
  }
  QTreeView::mouseDoubleClickEvent(AEvent);
}

void TThemeInspector::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QTreeView::mouseReleaseEvent(AEvent);
  const QModelIndex LIndex = indexAt(AEvent->position().toPoint());
  // Acts only on a left release over the row that was pressed and made current, after a press
  // HandleMouse handled.
  if (AEvent->button() != Qt::LeftButton || !LIndex.isValid() || FPressColumn < 0 ||
      LIndex.siblingAtColumn(0) != currentIndex().siblingAtColumn(0))
    return;
  const QModelIndex LValue = LIndex.siblingAtColumn(1);
  // The editor opens on release, not press, and only in the value column.
  if (LIndex.column() == 1 && CanEdit(LValue))
    edit(LValue, QAbstractItemView::AllEditTriggers, AEvent);
  const TThemeInspectorNodeRecord* LRecord = NodeRecord(LIndex);
  // The first click on a row selects it; the next one toggles.
  if (!FFirstNodeClick && LIndex.column() == 1 && LRecord && LRecord->IsBoolean)
    ApplyValue(LIndex.siblingAtColumn(0),
               LRecord->PropertyValue == u"True" ? QStringLiteral("False") : QStringLiteral("True"));
  // Cleared after each release so the next click on the same row counts as a repeat.
  FFirstNodeClick = false;
}

TThemeInspectorDelegate::TThemeInspectorDelegate(TThemeInspector* AInspector)
    : QStyledItemDelegate(AInspector), FInspector(AInspector)
{
}

QSize TThemeInspectorDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  // A row as high as a number box, and one pixel.
  static const int CHeight = QSpinBox().sizeHint().height() + 1;
  QSize LSize = QStyledItemDelegate::sizeHint(AOption, AIndex);
  LSize.setHeight(CHeight);
  return LSize;
}

void TThemeInspectorDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                    const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = FInspector->NodeRecord(AIndex);
  if (!LRecord)
    return;
  QStyleOptionViewItem LOption = AOption;
  initStyleOption(&LOption, AIndex);
  // The text is cleared so the style draws only the row's background; captions and values are
  // drawn below by this method's own rules.
  LOption.text.clear();
  QStyle* LStyle = FInspector->style();
  LStyle->drawPrimitive(QStyle::PE_PanelItemViewItem, &LOption, APainter, FInspector);
  const bool LSelected = AOption.state & (QStyle::State_Selected | QStyle::State_MouseOver);
  const QColor LBase = FInspector->palette().color(QPalette::Base);
  // A base whose channels sum to 384 or more counts as light, e.g. white's 765; values are then
  // drawn in navy.
  const bool LLight = LBase.red() + LBase.green() + LBase.blue() >= 384;
  QColor LText = FInspector->palette().color(QPalette::Text);
  if (AIndex.column() == 1 && LLight)
    LText = QColor(0, 0, 0x80);
  // Hover alone leaves the colours; only selection switches to highlighted text.
  if (LSelected && (AOption.state & QStyle::State_Selected))
    LText = FInspector->palette().color(QPalette::HighlightedText);
  QRect LRect = AOption.rect.adjusted(1, 0, -1, -1);
  QFont LFont = AOption.font;
  QString LValue;
  if (AIndex.column() == 0)
    LValue = FInspector->CaptionText(AIndex);
  else
  {
    LValue = FInspector->DisplayValue(AIndex);
    if (LRecord->IsBoolean)
    {
      QStyleOptionButton LCheck;
      const int LSize = LStyle->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, FInspector);
      // The box is indicator-sized, 4 pixels in from the cell and centred vertically; the text
      // starts 4 pixels right of it.
      LCheck.rect = QRect(AOption.rect.left() + 4, AOption.rect.center().y() - LSize / 2, LSize, LSize);
      LCheck.state =
          QStyle::State_Enabled |
          (LRecord->PropertyValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? QStyle::State_On
                                                                                           : QStyle::State_Off);
      LStyle->drawPrimitive(QStyle::PE_IndicatorCheckBox, &LCheck, APainter, FInspector);
      LRect.setLeft(LCheck.rect.right() + 4);
    }
    else if (LRecord->TypeInfo == TThemePropertyKind::pkColor)
    {
      TColor LColor = 0;
      if (!IdentToColor(LRecord->PropertyValue, LColor))
        LColor = TColor(LRecord->PropertyValue.toLongLong());
      // The swatch is a square inset 4 pixels, its side the row height less 8: in a 24-pixel row
      // it is 16 pixels wide and the text starts 24 pixels in.
      const QRect LSwatch(AOption.rect.left() + 4, AOption.rect.top() + 4, AOption.rect.height() - 8,
                          AOption.rect.height() - 8);
      // No colour and the default colour leave the swatch empty.
      if (LColor != clNone && LColor != clDefault)
        APainter->fillRect(LSwatch, ColorToQColor(LColor));
      APainter->setPen(Qt::black);
      APainter->drawRect(LSwatch.adjusted(0, 0, -1, -1));
      LRect.setLeft(AOption.rect.left() + AOption.rect.height() - 4 + 4);
    }
    // A changed, non-root value is bold, and drawn in the highlight colour unless its row is
    // selected.
    if (!LRecord->IsRoot && LRecord->PropertyValue != LRecord->OriginalPropertyValue)
    {
      LFont.setBold(true);
      if (!(AOption.state & QStyle::State_Selected))
        LText = FInspector->palette().color(QPalette::Highlight);
    }
  }
  APainter->save();
  APainter->setFont(LFont);
  APainter->setPen(LText);
  // Text longer than the cell is cut with an ellipsis.
  APainter->drawText(LRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(LFont).elidedText(LValue, Qt::ElideRight, LRect.width()));
  APainter->restore();
}

QWidget* TThemeInspectorDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem&,
                                               const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = FInspector->NodeRecord(AIndex);
  if (!LRecord || !FInspector->CanEdit(AIndex))
    return nullptr;
  // The const delegate is cast so its lambdas can emit commitData and closeEditor.
  auto* LDelegate = const_cast<TThemeInspectorDelegate*>(this);
  switch (LRecord->TypeInfo)
  {
  case TThemePropertyKind::pkColor:
  {
    auto* LBox = new TMyColorComboBox(AParent);
    LBox->setObjectName(QStringLiteral("ThemeInspectorColorBox"));
    LBox->SetSystemColors(true);
    LBox->SetIncludeNone(true);
    LBox->SetIncludeDefault(true);
    // Choosing an entry ends the edit.
    connect(LBox, &QComboBox::activated, LDelegate,
            [LDelegate, LBox]
            {
              Q_EMIT LDelegate->commitData(LBox);
              Q_EMIT LDelegate->closeEditor(LBox);
            });
    return LBox;
  }
  case TThemePropertyKind::pkString:
  {
    // String values here are font names, the only pkString property AddChildren creates, so they
    // get a font list.
    auto* LBox = new TMyFontComboBox(AParent);
    LBox->setObjectName(QStringLiteral("ThemeInspectorFontBox"));
    connect(LBox, &QComboBox::activated, LDelegate,
            [LDelegate, LBox]
            {
              Q_EMIT LDelegate->commitData(LBox);
              Q_EMIT LDelegate->closeEditor(LBox);
            });
    return LBox;
  }
  case TThemePropertyKind::pkInteger:
  {
    auto* LSpin = new QSpinBox(AParent);
    LSpin->setObjectName(QStringLiteral("ThemeInspectorSpinEdit"));
    // The range starts at 1 like WriteValue's floor for sizes.
    LSpin->setRange(1, std::numeric_limits<int>::max());
    return LSpin;
  }
  default: return nullptr;
  }
}

void TThemeInspectorDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
  const TThemeInspectorNodeRecord* LRecord = FInspector->NodeRecord(AIndex);
  if (!LRecord)
    return;
  if (auto* LColor = qobject_cast<TMyColorComboBox*>(AEditor))
  {
    TColor LValue = 0;
    // Colours are kept as identifiers or numbers, so both forms are read.
    if (!IdentToColor(LRecord->PropertyValue, LValue))
      LValue = TColor(LRecord->PropertyValue.toLongLong());
    LColor->SetSelected(LValue);
  }
  else if (auto* LFont = qobject_cast<TMyFontComboBox*>(AEditor))
  {
    const int LAt = LFont->findText(LRecord->PropertyValue);
    LFont->setCurrentIndex(LAt);
    // A name not in the list is set as the edit text rather than dropped.
    if (LAt < 0)
      LFont->setEditText(LRecord->PropertyValue);
  }
  else if (auto* LSpin = qobject_cast<QSpinBox*>(AEditor))
    LSpin->setValue(LRecord->PropertyValue.toInt());
}

void TThemeInspectorDelegate::setModelData(QWidget* AEditor, QAbstractItemModel*, const QModelIndex& AIndex) const
{
  QString LValue;
  if (auto* LColor = qobject_cast<TMyColorComboBox*>(AEditor))
    LValue = LColor->ColorText();
  else if (auto* LFont = qobject_cast<TMyFontComboBox*>(AEditor))
    LValue = LFont->currentText();
  else if (auto* LSpin = qobject_cast<QSpinBox*>(AEditor))
    LValue = LSpin->text();
  else
    return;
  // A value the editor refuses leaves the node as it was.
  FInspector->ApplyValue(AIndex.siblingAtColumn(0), LValue);
}

void TThemeInspectorDelegate::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                                                   const QModelIndex&) const
{
  // The editor covers exactly the value cell.
  AEditor->setGeometry(AOption.rect);
}

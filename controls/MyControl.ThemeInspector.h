#pragma once

#include "Skin.h"

#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

class QStandardItem;
class QStandardItemModel;
class TFont;
class TVelloc;

// What a shown property holds; pkNone for group nodes and set members.
enum class TThemePropertyKind : uint8_t
{
  pkNone,
  pkColor,
  pkInteger,
  pkString,
  pkEnumeration,
  pkSet,
  pkClass
};

// The object a property is read from and written to: the editor itself, its
// colours, its fonts, one of its fonts or its style sets.
struct TThemePropertyOwner
{
  enum class TKind : uint8_t
  {
    okNone,
    okEditor,
    okColors,
    okFonts,
    okFont,
    okFontStyles
  };
  TKind Kind = TKind::okNone;
  void* Object = nullptr;
};

struct TThemeInspectorNodeRecord
{
  QString Caption;
  bool HasChildren = false;
  bool IsBoolean = false;
  bool IsSetValue = false;
  QString OriginalPropertyValue;
  // The owner the property belongs to (for a set member: the set's owner).
  TThemePropertyOwner PropertyInfo;
  QString PropertyName;
  // For a class-typed property: the object it holds.
  TThemePropertyOwner PropertyObject;
  QString PropertyValue;
  bool ReadOnly = false;
  int32_t SetIndex = 0;
  TThemePropertyKind TypeInfo = TThemePropertyKind::pkNone;
  // For a set member: the set property's name.
  QString SetPropertyName;
  bool IsRoot = false;
};

// A two-column grid, "Property" and "Value", of the colours, fonts and font
// styles of an editor, read and written by property name. Colours, font
// names and sizes are edited in place; Boolean values and style-set members
// are check boxes a second click toggles; changed values are bold.
class TThemeInspector : public QTreeView
{
  Q_OBJECT

public:
  explicit TThemeInspector(QWidget* AParent = nullptr);
  ~TThemeInspector() override;

  TVelloc* InspectedObject() const { return FInspectedObject; }
  // A different object rebuilds the grid, taking the current values as the
  // values at creation; null leaves the grid as it is.
  void SetInspectedObject(TVelloc* AValue);
  // Rebuilds for the same object: nothing counts as changed afterwards.
  void Rebuild();

  TSkinData* SkinData = nullptr;
  // Translations of captions by property name or caption.
  QHash<QString, QString> Language;

  // Whether any value differs from its value at creation.
  bool Modified() const;
  void SetModified(bool AValue) { FModified = AValue; }

  // The node's record, or null for an index of no node.
  const TThemeInspectorNodeRecord* NodeRecord(const QModelIndex& AIndex) const;
  // The node at a path of property names joined by "/" ("Colors/Editor/EditorBackground").
  QModelIndex IndexOfPath(const QString& APath) const;
  QString PathOf(const QModelIndex& AIndex) const;
  // The caption column's text of a node.
  QString CaptionText(const QModelIndex& AIndex) const;
  // What the value column shows: display names of colours, sets without "fs".
  QString DisplayValue(const QModelIndex& AIndex) const;
  // Applies a value text to the node as the editors do; false when the editor
  // refused it (the node keeps its value).
  bool ApplyValue(const QModelIndex& AIndex, const QString& AValue);
  // Whether the value cell of the node can be edited in place.
  bool CanEdit(const QModelIndex& AIndex) const;

  // The shown name of a colour identifier ("clBtnFace" → "Button Face").
  static QString ColorDisplayName(const QString& AIdent);
  // "ActiveLine" → "Active line".
  static QString SplitCaption(const QString& AName);

  // Fired after a value was written to the inspected object.
  std::function<void(TThemeInspector* ASender)> OnChange;

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  friend class TThemeInspectorDelegate;
  QStandardItem* AddNode(QStandardItem* AParent, const TThemeInspectorNodeRecord& ARecord);
  void AddChildren(QStandardItem* AItem);
  TThemeInspectorNodeRecord* Record(const QModelIndex& AIndex);
  QString ReadValue(const TThemePropertyOwner& AOwner, const QString& AName, TThemePropertyKind AKind) const;
  bool WriteValue(const TThemePropertyOwner& AOwner, const QString& AName, TThemePropertyKind AKind,
                  const QString& AValue);
  void HandleMouse(QMouseEvent* AEvent, bool ASingle);

  TVelloc* FInspectedObject = nullptr;
  QStandardItemModel* FModel;
  std::vector<TThemeInspectorNodeRecord> FRecords;
  bool FFirstNodeClick = false;
  QPersistentModelIndex FLastNode;
  int FPressColumn = -1;
  bool FModified = false;
};

// Paints the cells and makes the in-place editors.
class TThemeInspectorDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit TThemeInspectorDelegate(TThemeInspector* AInspector);

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                        const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                            const QModelIndex& AIndex) const override;

private:
  TThemeInspector* FInspector;
};

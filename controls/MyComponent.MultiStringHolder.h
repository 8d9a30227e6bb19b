#pragma once

#include "Exception.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EBCMultiStringHolderException : public Exception
{
public:
  using Exception::Exception;
};

class TMyMultiStringHolderCollection;

// One named multi-line text. The text is the lines joined with CR LF and
// nothing after the last line.
class TMyMultiStringHolderCollectionItem
{
public:
  explicit TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection* ACollection = nullptr);

  TMyMultiStringHolderCollectionItem(const TMyMultiStringHolderCollectionItem&) = delete;
  TMyMultiStringHolderCollectionItem& operator=(const TMyMultiStringHolderCollectionItem&) = delete;

  const QString& Name() const { return FName; }
  // Trims the value; raises EBCMultiStringHolderException when another item of
  // the collection already has the name (ignoring case).
  void SetName(const QString& AValue);

  QStringList& Strings() { return FStrings; }
  const QStringList& Strings() const { return FStrings; }
  void SetStrings(const QStringList& AValue);

  // The lines joined with CR LF; setting splits at CR LF, LF or CR, and a
  // break after the last line adds no empty line.
  QString Text() const;
  void SetText(const QString& AValue);

  QString DisplayName() const;

  // Copies name (without the duplicate test) and lines.
  void Assign(const TMyMultiStringHolderCollectionItem& ASource);

  TMyMultiStringHolderCollection* Collection() const { return FCollection; }
  int Index() const;

private:
  friend class TMyMultiStringHolderCollection;

  TMyMultiStringHolderCollection* FCollection;
  QString FName;
  QStringList FStrings;
};

// Owns its items, in order.
class TMyMultiStringHolderCollection
{
public:
  TMyMultiStringHolderCollection() = default;
  TMyMultiStringHolderCollection(const TMyMultiStringHolderCollection&) = delete;
  TMyMultiStringHolderCollection& operator=(const TMyMultiStringHolderCollection&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Both raise EListError for an index outside the collection.
  TMyMultiStringHolderCollectionItem* GetItem(int AIndex) const;
  void SetItem(int AIndex, const TMyMultiStringHolderCollectionItem& AValue);
  TMyMultiStringHolderCollectionItem* operator[](int AIndex) const { return GetItem(AIndex); }

  bool DoesNameExist(const QString& AName) const;

  TMyMultiStringHolderCollectionItem* Add();
  TMyMultiStringHolderCollectionItem* Insert(int AIndex);
  void Delete(int AIndex);
  void Clear();

  // Replaces the items by copies of ASource's; nothing when ASource is this.
  void Assign(const TMyMultiStringHolderCollection& ASource);

  int IndexOf(const TMyMultiStringHolderCollectionItem* AItem) const;

private:
  friend class TMyMultiStringHolderCollectionItem;
  bool IsNameTakenByOther(const QString& AName, const TMyMultiStringHolderCollectionItem* AItem) const;

  std::vector<std::unique_ptr<TMyMultiStringHolderCollectionItem>> FItems;
};

// A list of named multi-line texts (messages, JSON documents, templates),
// looked up by name without regard to case.
class TMyMultiStringHolder : public QObject
{
  Q_OBJECT

public:
  explicit TMyMultiStringHolder(QObject* AOwner = nullptr);
  ~TMyMultiStringHolder() override;

  TMyMultiStringHolderCollection& MultipleStrings() { return FMultipleStrings; }
  const TMyMultiStringHolderCollection& MultipleStrings() const { return FMultipleStrings; }
  void SetMultipleStrings(const TMyMultiStringHolderCollection& AValue);

  // The first item with that name, or nullptr.
  TMyMultiStringHolderCollectionItem* GetItemByName(const QString& AName) const;
  // That item's own list (not a copy), or nullptr.
  QStringList* GetStringsByName(const QString& AName) const;
  // That item's text, or an empty text.
  QString GetStringByName(const QString& AName) const;

private:
  TMyMultiStringHolderCollection FMultipleStrings;
};

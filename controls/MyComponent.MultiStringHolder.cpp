/*
 * Keeps ordered, named line lists. The collection owns each item through unique_ptr, and each item
 * keeps a back pointer to it for its index and the duplicate-name test. Names compare without
 * regard to case, both in SetName and in the holder's lookups. Assign copies names without that
 * test, so duplicates can arise, and lookup then returns the first match. Pointers handed out go
 * stale when their item is deleted or the collection is cleared or reassigned.
 */
#include "MyComponent.MultiStringHolder.h"

#include "TrimBlanks.h"

#include <algorithm>

namespace
{
const QString CLineBreak = QStringLiteral("\r\n");

bool SameName(const QString& A, const QString& B)
{
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

// --- TMyMultiStringHolderCollectionItem ---

TMyMultiStringHolderCollectionItem::TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection* ACollection)
    : FCollection(ACollection)
{
}

void TMyMultiStringHolderCollectionItem::SetName(const QString& AValue)
{
  const QString LName = TrimBlanks(AValue);
  // Empty names are never duplicates, and the item itself is skipped, so renaming it to its own
  // name in another case passes. A throw leaves the old name in place.
  if (!LName.isEmpty() && FCollection && FCollection->IsNameTakenByOther(LName, this))
    throw EBCMultiStringHolderException(QStringLiteral("String list does not allow duplicates"));
  FName = LName;
}

void TMyMultiStringHolderCollectionItem::SetStrings(const QStringList& AValue)
{
  if (&AValue != &FStrings)
    FStrings = AValue;
}

QString TMyMultiStringHolderCollectionItem::Text() const
{
  return FStrings.join(CLineBreak);
}

// Splitting "a CR LF b LF LF c CR" gives a, b, an empty line and c; a trailing break adds nothing
// because LStart then equals the length. An empty text gives no lines, so a single empty line does
// not survive Text and then SetText.
void TMyMultiStringHolderCollectionItem::SetText(const QString& AValue)
{
  FStrings.clear();
  const qsizetype LLength = AValue.length();
  qsizetype LStart = 0;
  qsizetype LPos = 0;
  while (LPos < LLength)
  {
    const QChar LChar = AValue[LPos];
    if (LChar == u'\r' || LChar == u'\n')
    {
      FStrings.append(AValue.mid(LStart, LPos - LStart));
      // CR LF counts as one break, while LF CR counts as two.
      if (LChar == u'\r' && LPos + 1 < LLength && AValue[LPos + 1] == u'\n')
        ++LPos;
      LStart = ++LPos;
    }
    else
      ++LPos;
  }
  if (LStart < LLength)
    FStrings.append(AValue.mid(LStart));
}

QString TMyMultiStringHolderCollectionItem::DisplayName() const
{
  return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

void TMyMultiStringHolderCollectionItem::Assign(const TMyMultiStringHolderCollectionItem& ASource)
{
  if (&ASource == this)
    return;
  FName = ASource.FName;
  FStrings = ASource.FStrings;
}

int TMyMultiStringHolderCollectionItem::Index() const
{
  return FCollection ? FCollection->IndexOf(this) : -1;
}

// --- TMyMultiStringHolderCollection ---

TMyMultiStringHolderCollectionItem* TMyMultiStringHolderCollection::GetItem(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FItems[static_cast<size_t>(AIndex)].get();
}

void TMyMultiStringHolderCollection::SetItem(int AIndex, const TMyMultiStringHolderCollectionItem& AValue)
{
  // Copies into the existing item, which keeps its collection and its place.
  GetItem(AIndex)->Assign(AValue);
}

bool TMyMultiStringHolderCollection::DoesNameExist(const QString& AName) const
{
  return IsNameTakenByOther(AName, nullptr);
}

bool TMyMultiStringHolderCollection::IsNameTakenByOther(const QString& AName,
                                                        const TMyMultiStringHolderCollectionItem* AItem) const
{
  // A null AItem skips no item, which is how DoesNameExist searches all names.
  return std::any_of(FItems.begin(), FItems.end(),
                     [&](const auto& LItem) { return LItem.get() != AItem && SameName(LItem->Name(), AName); });
}

TMyMultiStringHolderCollectionItem* TMyMultiStringHolderCollection::Add()
{
  FItems.push_back(std::make_unique<TMyMultiStringHolderCollectionItem>(this));
  return FItems.back().get();
}

TMyMultiStringHolderCollectionItem* TMyMultiStringHolderCollection::Insert(int AIndex)
{
  // An index equal to Count is allowed and appends.
  if (AIndex < 0 || AIndex > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  auto LIt = FItems.insert(FItems.begin() + AIndex, std::make_unique<TMyMultiStringHolderCollectionItem>(this));
  return LIt->get();
}

void TMyMultiStringHolderCollection::Delete(int AIndex)
{
  // Called only for its bounds check; erasing destroys the item, so pointers to it go stale.
  GetItem(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

void TMyMultiStringHolderCollection::Clear()
{
  FItems.clear();
}

void TMyMultiStringHolderCollection::Assign(const TMyMultiStringHolderCollection& ASource)
{
  if (&ASource == this)
    return;
  Clear();
  for (const auto& LItem : ASource.FItems)
    Add()->Assign(*LItem);
}

int TMyMultiStringHolderCollection::IndexOf(const TMyMultiStringHolderCollectionItem* AItem) const
{
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == AItem)
      return static_cast<int>(I);
  return -1;
}

// --- TMyMultiStringHolder ---

TMyMultiStringHolder::TMyMultiStringHolder(QObject* AOwner) : QObject(AOwner) {}

TMyMultiStringHolder::~TMyMultiStringHolder() = default;

void TMyMultiStringHolder::SetMultipleStrings(const TMyMultiStringHolderCollection& AValue)
{
  FMultipleStrings.Assign(AValue);
}

TMyMultiStringHolderCollectionItem* TMyMultiStringHolder::GetItemByName(const QString& AName) const
{
  for (int I = 0; I < FMultipleStrings.Count(); ++I)
  {
    TMyMultiStringHolderCollectionItem* LItem = FMultipleStrings.GetItem(I);
    if (SameName(LItem->Name(), AName))
      return LItem;
  }
  return nullptr;
}

QStringList* TMyMultiStringHolder::GetStringsByName(const QString& AName) const
{
  TMyMultiStringHolderCollectionItem* LItem = GetItemByName(AName);
  // Returns the item's own list, so edits through it change the item.
  return LItem ? &LItem->Strings() : nullptr;
}

QString TMyMultiStringHolder::GetStringByName(const QString& AName) const
{
  const TMyMultiStringHolderCollectionItem* LItem = GetItemByName(AName);
  // A missing name and an item with no lines both give an empty text.
  return LItem ? LItem->Text() : QString();
}

#pragma once

#include "Exception.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class TVelloc;
class TVellocEncoding;

// An encoding that cannot be set: its code page is not converted here.
class EEncodingListError : public Exception
{
public:
  using Exception::Exception;
};

// The encodings a user can choose for a document, in a fixed order: the
// settings store positions in this list (DefaultEncoding,
// AutoChangeEncodingIndex), so every place always exists. A code page that
// nothing here converts keeps its place and name, has no object and is
// shown disabled.
class TEncodingList
{
public:
  TEncodingList();
  ~TEncodingList();
  TEncodingList(const TEncodingList&) = delete;
  TEncodingList& operator=(const TEncodingList&) = delete;

  int32_t Count() const { return int32_t(FEntries.size()); }
  // The display name of entry AIndex; EListError outside the list.
  const QString& Name(int32_t AIndex) const;
  // The object of entry AIndex, nullptr for a missing page.
  TVellocEncoding* Encoding(int32_t AIndex) const;
  // The Windows code page of the entry (65001 for both UTF-8 entries, 0 for
  // ANSI).
  int32_t CodePage(int32_t AIndex) const;
  bool Available(int32_t AIndex) const { return Encoding(AIndex) != nullptr; }
  // The first entry holding that very object, -1 for none.
  int32_t IndexOf(const TVellocEncoding* AEncoding) const;

  void SetName(int32_t AIndex, const QString& AName);

private:
  struct TEntry
  {
    QString Name;
    int32_t CodePage = 0;
    TVellocEncoding* Encoding = nullptr;
    // Entries 7 on own their objects; 0 to 6 borrow shared ones.
    std::unique_ptr<TVellocEncoding> Owned;
  };
  const TEntry& Entry(int32_t AIndex) const;

  std::vector<TEntry> FEntries;
};

// The one list of the process, built on first use (before any window).
TEncodingList& Encodings();

// The name of the entry that holds this very object; "ANSI" for an object
// the list does not hold. UTF-16 read without its mark is named for the
// listed form and " without BOM", so the name still tells what a save writes.
QString GetEncodingName(const TVellocEncoding* AEncoding);
// The combo box's items become the names of all entries, in list order:
// item i is entry i. Missing pages are disabled.
void FillEncodingComboBox(QComboBox* AComboBox);
// Gives the editor the encoding of entry AIndex and repaints it; the text is
// not converted. Nothing for no editor; EListError for an index outside the
// list, EEncodingListError for a missing page.
void SetEditorEncoding(TVelloc* AEditor, int32_t AIndex);
// Names entries 3 and 4 by the option UseReverseUTF8Naming.
void UpdateUTF8EncodingNames();

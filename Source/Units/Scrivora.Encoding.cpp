/*
 * Builds one process-wide table of selectable encodings from a fixed array of names and code
 * pages, and offers helpers that name an encoding object, fill a combo box, set an editor's
 * encoding and rename the UTF-8 entries. The first seven entries borrow shared objects from
 * TVellocEncoding. Later entries create their own object per code page, left null when creation
 * throws. Every indexed read goes through Entry's bounds check, so array positions are the
 * identifiers callers and combo box items rely on.
 */
#include "Scrivora.Encoding.h"

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace
{

// One row of the fixed table; Name is Latin-1 text copied into a QString when the list is built.
struct TEncodingDefinition
{
  const char* Name;
  int32_t CodePage;
};

// Entries 0 to 6 are the shared objects; their code page column only
// documents them.
constexpr TEncodingDefinition CEncodingDefinitions[] = {{"ANSI", 0},
                                                        {"ASCII", 20127},
                                                        {"Unicode (UTF-7)", 65000},
                                                        {"Unicode (UTF-8)", 65001},
                                                        {"Unicode (UTF-8 without BOM)", 65001},
                                                        {"Unicode (UTF-16 Big Endian)", 1201},
                                                        {"Unicode (UTF-16 Little Endian)", 1200},
                                                        {"Arabic (ISO 8859-6)", 28596},
                                                        {"Arabic (Windows 1256)", 1256},
                                                        {"Baltic (ISO 8859-4)", 28594},
                                                        {"Baltic (Windows 1257)", 1257},
                                                        {"Central European (CP 850, DOS)", 850},
                                                        {"Central European (ISO 8859-2)", 28592},
                                                        {"Central European (Mac OS)", 10029},
                                                        {"Central European (OEM Latin 2, DOS)", 852},
                                                        {"Central European (Windows 1250)", 1250},
                                                        {"Cyrillic (CP 866, DOS)", 866},
                                                        {"Cyrillic (ISO 8859-5)", 28595},
                                                        {"Cyrillic (Mac OS)", 10007},
                                                        {"Cyrillic (Windows 1251)", 1251},
                                                        {"Cyrillic (KOI8-R)", 20866},
                                                        {"DOS (CP 437)", 437},
                                                        {"Estonian (ISO 8859-13)", 28603},
                                                        {"Greek (ISO 8859-7)", 28597},
                                                        {"Greek (Windows 1253)", 1253},
                                                        {"Hebrew (ISO 8859-8)", 28598},
                                                        {"Hebrew (Windows 1255)", 1255},
                                                        {"Japanese (EUC-JP)", 20932},
                                                        {"Japanese (Windows 932, Shift JIS)", 932},
                                                        {"Korean (ISO 2022-KR)", 50225},
                                                        {"Korean (Mac OS)", 10003},
                                                        {"Korean (Windows, DOS)", 949},
                                                        {"Simplified Chinese (ANSI/OEM)", 936},
                                                        {"Simplified Chinese (GB 2312)", 20936},
                                                        {"Simplified Chinese (GB 18030)", 54936},
                                                        {"Simplified Chinese (HZ GB 2312)", 52936},
                                                        {"Thai (Windows 874)", 874},
                                                        {"Traditional Chinese (CNS)", 20000},
                                                        {"Traditional Chinese (Windows 950, Big 5)", 950},
                                                        {"Traditional Chinese (ISO 2022)", 50229},
                                                        {"Turkish (ISO 8859-9)", 28599},
                                                        {"Turkish (Windows 1254)", 1254},
                                                        {"Ukrainian (KOI8-U)", 21866},
                                                        {"Ukrainian (Mac OS)", 10017},
                                                        {"Vietnamese (Windows 1258)", 1258},
                                                        {"Western European (ISO 8859-1)", 28591},
                                                        {"Western European (ISO 8859-3)", 28593},
                                                        {"Western European (ISO 8859-15)", 28605},
                                                        {"Western European (Windows 1252)", 1252}};

// Index of the first entry whose object is created from its code page. It must stay equal to the
// number of cases SharedEncoding handles before its default.
constexpr int32_t KFirstCodePageEntry = 7;

// Maps indices 0 to 6 to shared objects. Any other index falls to the default and returns the
// little-endian UTF-16 object, so only indices below KFirstCodePageEntry may be passed.
TVellocEncoding* SharedEncoding(int32_t AIndex)
{
  switch (AIndex)
  {
  case 0: return TVellocEncoding::ANSI();
  case 1: return TVellocEncoding::ASCII();
  case 2: return TVellocEncoding::UTF7();
  case 3: return TVellocEncoding::UTF8();
  case 4: return TVellocEncoding::UTF8WithoutBOM();
  case 5: return TVellocEncoding::BigEndianUnicode();
  default: return TVellocEncoding::Unicode();
  }
}

} // namespace

TEncodingList::TEncodingList()
{
  FEntries.reserve(std::size(CEncodingDefinitions));
  for (const TEncodingDefinition& LDefinition : CEncodingDefinitions)
  {
    TEntry LEntry;
    LEntry.Name = QString::fromLatin1(LDefinition.Name);
    LEntry.CodePage = LDefinition.CodePage;
    // Entries are appended in table order, so the current size is the index this entry will take;
    // for example, the sixth push sees size 5 and gets the big-endian UTF-16 object.
    const int32_t LIndex = int32_t(FEntries.size());
    if (LIndex < KFirstCodePageEntry)
      LEntry.Encoding = SharedEncoding(LIndex);
    else
    {
      // A page the system cannot convert keeps its place, so that no stored
      // index moves.
      try
      {
        // A throwing creation is caught below, so one unsupported page cannot abort building the
        // whole list.
        LEntry.Owned = TVellocEncoding::CreateEncoding(LDefinition.CodePage);
      }
      catch (const std::exception&)
      {
        // Leaves Owned empty, which makes Encoding null and Available false for this entry.
        LEntry.Owned.reset();
      }
      // The raw pointer stays valid after the entry is moved into the vector, because moving the
      // unique_ptr does not move the object it owns.
      LEntry.Encoding = LEntry.Owned.get();
    }
    FEntries.push_back(std::move(LEntry));
  }
}

TEncodingList::~TEncodingList() = default;

// Every indexed accessor goes through here. An index below 0 or at or past Count throws EListError
// instead of reading out of range.
const TEncodingList::TEntry& TEncodingList::Entry(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FEntries[size_t(AIndex)];
}

const QString& TEncodingList::Name(int32_t AIndex) const
{
  return Entry(AIndex).Name;
}

TVellocEncoding* TEncodingList::Encoding(int32_t AIndex) const
{
  return Entry(AIndex).Encoding;
}

int32_t TEncodingList::CodePage(int32_t AIndex) const
{
  return Entry(AIndex).CodePage;
}

int32_t TEncodingList::IndexOf(const TVellocEncoding* AEncoding) const
{
  // Missing pages have a null Encoding, so without this check a null argument would match the
  // first unavailable entry.
  if (!AEncoding)
    return -1;
  // Linear search by pointer identity, not by code page. The two UTF-8 entries share code page
  // 65001 but hold different objects.
  for (int32_t LIndex = 0; LIndex < Count(); ++LIndex)
    if (FEntries[size_t(LIndex)].Encoding == AEncoding)
      return LIndex;
  return -1;
}

void TEncodingList::SetName(int32_t AIndex, const QString& AName)
{
  // Called only for its bounds check, so a bad index throws before the write.
  Entry(AIndex);
  FEntries[size_t(AIndex)].Name = AName;
}

TEncodingList& Encodings()
{
  // Function-local static: built on the first call and destroyed at process exit, which also frees
  // the owned encodings.
  static TEncodingList GList;
  return GList;
}

QString GetEncodingName(const TVellocEncoding* AEncoding)
{
  const TEncodingList& LList = Encodings();
  const int32_t LIndex = LList.IndexOf(AEncoding);
  if (LIndex >= 0)
    return LList.Name(LIndex);
  if (AEncoding)
  {
    // Only UTF-16 has a mark-less twin that the list does not hold.
    TVellocEncoding* LWithMark = const_cast<TVellocEncoding*>(AEncoding)->WithBOM(true);
    // WithBOM(true) either returns the same object or a marked twin. Only a twin that the list
    // holds produces the suffixed name.
    if (LWithMark != AEncoding)
      if (const int32_t LTwin = LList.IndexOf(LWithMark); LTwin >= 0)
        return LList.Name(LTwin) + QStringLiteral(" without BOM");
  }
  // Fallback for null or unlisted objects: the current name of entry 0.
  return LList.Name(0);
}

void FillEncodingComboBox(QComboBox* AComboBox)
{
  if (!AComboBox)
    return;
  const TEncodingList& LList = Encodings();
  // Repainting is suspended while items are added. The catch below turns it back on before
  // rethrowing, so a failure cannot leave the box frozen.
  AComboBox->setUpdatesEnabled(false);
  try
  {
    // Clearing first makes item i correspond to entry i, which the disabling below and callers
    // storing indices depend on.
    AComboBox->clear();
    for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
    {
      AComboBox->addItem(LList.Name(LIndex));
      // Disabling needs a QStandardItemModel. With any other model the item stays enabled, and
      // SetEditorEncoding still rejects it.
      if (!LList.Available(LIndex))
        if (auto* LModel = qobject_cast<QStandardItemModel*>(AComboBox->model()))
          LModel->item(LIndex)->setEnabled(false);
    }
  }
  catch (...)
  {
    AComboBox->setUpdatesEnabled(true);
    throw;
  }
  AComboBox->setUpdatesEnabled(true);
}

void SetEditorEncoding(TVelloc* AEditor, int32_t AIndex)
{
  if (!AEditor)
    return;
  const TEncodingList& LList = Encodings();
  // Throws EListError here for an index outside the list, before the availability check.
  TVellocEncoding* LEncoding = LList.Encoding(AIndex);
  if (!LEncoding)
  {
    QString LText = LanguageDataModule().GetErrorMessage(QStringLiteral("EncodingNotAvailable"));
    // An empty translated message falls back to the built-in English text.
    if (LText.isEmpty())
      LText = QStringLiteral("The encoding %1 cannot be converted on this system.");
    // A translation may use a printf-style %s; turning it into %1 lets QString::arg insert the
    // entry's name.
    throw EEncodingListError(LText.replace(QStringLiteral("%s"), QStringLiteral("%1")).arg(LList.Name(AIndex)));
  }
  // Only the encoding used for later saves and reads changes; existing text is not reconverted.
  // The invalidate call repaints the editor.
  AEditor->Lines()->SetEncoding(LEncoding);
  AEditor->Invalidate();
}

void UpdateUTF8EncodingNames()
{
  TEncodingList& LList = Encodings();
  // With reverse naming, entry 3 (the marked UTF-8 object) is labelled "with BOM" and entry 4
  // becomes plain "UTF-8". The objects and their indices stay the same; only the labels swap
  // meaning.
  const bool LReverse = OptionsContainer().UseReverseUTF8Naming();
  LList.SetName(3, LReverse ? QStringLiteral("Unicode (UTF-8 with BOM)") : QStringLiteral("Unicode (UTF-8)"));
  LList.SetName(4, LReverse ? QStringLiteral("Unicode (UTF-8)") : QStringLiteral("Unicode (UTF-8 without BOM)"));
}

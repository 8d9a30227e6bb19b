/*
 * Loads a Hunspell library at run time and binds its functions, then opens a dictionary pair to
 * check words and fetch suggestions. Each word is converted between UTF-8 and the dictionary's
 * code page with iconv. LoadLibrary must bind every function before Open can create an instance;
 * SetFilename closes and reopens, and the destructor closes before unloading. The error items are
 * text positions that must be in ascending order, and the searches find the next or previous one
 * by bisection, wrapping at either end.
 */
#include "Velloc.SpellCheck.h"

#include <QFile>
#include <cerrno>
#include <dlfcn.h>
#include <iconv.h>

namespace
{
const char* const SLoadLibraryError =
    "Can't load spell check dynamic link library (DLL).\r\n\r\nCheck the DLL version - 32-bit "
    "application can't work with 64-bit version and vice versa.";
const char* const SInitializeError = "Can't initialize spell check engine.";
const char* const SNoDictionaryError = "Operation requires a dictionary to be loaded first";

constexpr uint16_t CP_UTF8 = 65001;
// Linux has no system code page of its own: the 8-bit fallback is Latin-1.
constexpr uint16_t CP_ANSI = 28591;

QByteArray IconvName(uint16_t ACodePage)
{
  // Code pages 28591 to 28599 map to ISO-8859-1 to -9, so 28595 gives "ISO-8859-5"; unlisted pages
  // become "CP" plus the number.
  if (ACodePage >= 28591 && ACodePage <= 28599)
    return "ISO-8859-" + QByteArray::number(ACodePage - 28590);
  switch (ACodePage)
  {
  case CP_UTF8: return "UTF-8";
  case 28603: return "ISO-8859-13";
  case 28605: return "ISO-8859-15";
  case 20866: return "KOI8-R";
  case 21866: return "KOI8-U";
  default: return "CP" + QByteArray::number(ACodePage);
  }
}

// Converts the whole input; the output grows as needed, so no word is cut.
// False when a character cannot be converted or the encoding is unknown.
bool Convert(const QByteArray& ATo, const QByteArray& AFrom, const QByteArray& AInput, QByteArray& AOutput)
{
  iconv_t LConverter = iconv_open(ATo.constData(), AFrom.constData());
  if (LConverter == reinterpret_cast<iconv_t>(-1))
    return false;
  // Starts with four bytes per input byte plus 16. On E2BIG the buffer doubles and the loop
  // carries on from LDone, the count of bytes already written.
  AOutput.resize(AInput.size() * 4 + 16);
  char* LIn = const_cast<char*>(AInput.constData());
  size_t LInLeft = AInput.size();
  size_t LDone = 0;
  bool LResult = true;
  while (true)
  {
    char* LOut = AOutput.data() + LDone;
    size_t LOutLeft = AOutput.size() - LDone;
    // A null input, passed when nothing is left to read, lets iconv write any closing shift
    // sequence.
    const size_t LRc = iconv(LConverter, LInLeft ? &LIn : nullptr, &LInLeft, &LOut, &LOutLeft);
    LDone = AOutput.size() - LOutLeft;
    if (LRc != static_cast<size_t>(-1))
    {
      if (!LInLeft)
        break;
      continue;
    }
    // Any other error, such as a bad or incomplete sequence, ends with false, and the output is
    // still cut to what was converted.
    if (errno == E2BIG)
      AOutput.resize(AOutput.size() * 2);
    else
    {
      LResult = false;
      break;
    }
  }
  iconv_close(LConverter);
  AOutput.resize(LDone);
  return LResult;
}
} // namespace

TVellocSpellCheck::TVellocSpellCheck(QObject* AOwner) : QObject(AOwner) {}

TVellocSpellCheck::~TVellocSpellCheck()
{
  // Close runs first because it calls into the library, which dlclose then unloads.
  Close();
  ClearItems();
  if (FLibModule)
    dlclose(FLibModule);
}

uint16_t TVellocSpellCheck::CodePageOfEncoding(const QString& AName)
{
  QString LName;
  // Hyphens are dropped and ASCII letters lowered. Example: "ISO-8859-2" becomes "iso88592" and
  // gives 28592, and "windows-1251" gives 1251 from its last four characters.
  for (const QChar LChar : AName)
    if (LChar != u'-')
      LName += LChar.unicode() < 128 ? LChar.toLower() : LChar;
  if (LName == u"utf8")
    return CP_UTF8;
  // The length of 8 leaves two-digit forms such as "iso885913" to the checks below.
  if (LName.size() == 8 && LName.startsWith(u"iso8859") && LName[7] >= u'1' && LName[7] <= u'9')
    return 28590 + (LName[7].unicode() - u'0');
  if (LName == u"iso885913")
    return 28603;
  if (LName == u"iso885915")
    return 28605;
  // Any other ISO name, and any name not recognised below, falls back to Latin-1.
  if (LName.startsWith(u"iso"))
    return CP_ANSI;
  if (LName == u"koi8r")
    return 20866;
  if (LName == u"koi8u")
    return 21866;
  if (LName.startsWith(u"windows") || LName.startsWith(u"microsoft"))
  {
    bool LOk = false;
    const uint32_t LPage = LName.right(4).toUInt(&LOk, 10);
    if (LOk && LPage > 0 && LPage <= 0xFFFF)
      return static_cast<uint16_t>(LPage);
  }
  return CP_ANSI;
}

void TVellocSpellCheck::LoadLibrary()
{
  // By name through the system loader only: a relative path would make
  // dlopen search the current folder.
  const QByteArray LName = QFile::encodeName(FLibraryName);
  // A path that has a slash but is not absolute yields no module, and so raises the load error.
  // RTLD_NOW resolves every symbol at load time.
  void* LModule =
      LName.contains('/') && !LName.startsWith('/') ? nullptr : dlopen(LName.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!LModule)
    throw EVellocSpellCheckException(QString::fromLatin1(SLoadLibraryError));
  TSpellCheckProcs LProcs;
  const auto LBind = [LModule](auto& AProc, const char* AName)
  {
    AProc = reinterpret_cast<std::remove_reference_t<decltype(AProc)>>(dlsym(LModule, AName));
    return AProc != nullptr;
  };
  // Binding stops at the first missing symbol. FProcs and FLibModule change only when all six
  // symbols are found; otherwise the module is closed again.
  const bool LAll = LBind(LProcs.FreeList, "Hunspell_free_list") &&
                    LBind(LProcs.GetDICEncoding, "Hunspell_get_dic_encoding") &&
                    LBind(LProcs.Initialize, "Hunspell_create") && LBind(LProcs.Spell, "Hunspell_spell") &&
                    LBind(LProcs.Suggest, "Hunspell_suggest") && LBind(LProcs.Uninitialize, "Hunspell_destroy");
  if (!LAll)
  {
    dlclose(LModule);
    throw EVellocSpellCheckException(QString::fromLatin1(SInitializeError));
  }
  FProcs = LProcs;
  FLibModule = LModule;
}

void TVellocSpellCheck::Open()
{
  // The library is loaded on the first Open and kept for later ones.
  if (!FLibModule)
    LoadLibrary();
  const QByteArray LAff = QFile::encodeName(FFilename + QStringLiteral(".aff"));
  const QByteArray LDic = QFile::encodeName(FFilename + QStringLiteral(".dic"));
  // The library reports missing files on its own output but still returns
  // an instance; an unreadable dictionary must not count as open.
  if (!QFile::exists(FFilename + QStringLiteral(".aff")) || !QFile::exists(FFilename + QStringLiteral(".dic")))
    throw EVellocSpellCheckException(QString::fromLatin1(SInitializeError));
  FHandle = FProcs.Initialize(LAff.constData(), LDic.constData());
  if (!FHandle)
    throw EVellocSpellCheckException(QString::fromLatin1(SInitializeError));
  const char* LEncoding = FProcs.GetDICEncoding(FHandle);
  // A dictionary that reports no encoding is read as Latin-1.
  FCodePage = CodePageOfEncoding(QString::fromLatin1(LEncoding ? LEncoding : ""));
}

void TVellocSpellCheck::Close()
{
  if (FHandle)
    FProcs.Uninitialize(FHandle);
  FHandle = nullptr;
}

void TVellocSpellCheck::SetFilename(const QString& AValue)
{
  // If Open throws, the checker stays closed, because Close has already run.
  Close();
  FFilename = AValue;
  Open();
}

QByteArray TVellocSpellCheck::ToDictionary(const QString& AWord, bool AStrict) const
{
  const QByteArray LUtf8 = AWord.toUtf8();
  if (FCodePage == CP_UTF8)
    return LUtf8;
  QByteArray LResult;
  QByteArray LTarget = IconvName(FCodePage);
  // Suggestions may transliterate to close letters. A strict conversion fails instead, and
  // IsCorrectlyWritten relies on that failure.
  if (!AStrict)
    LTarget += "//TRANSLIT";
  if (!Convert(LTarget, "UTF-8", LUtf8, LResult))
    return QByteArray();
  return LResult;
}

QString TVellocSpellCheck::FromDictionary(const char* AWord) const
{
  const QByteArray LWord(AWord);
  if (FCodePage == CP_UTF8)
    return QString::fromUtf8(LWord);
  QByteArray LUtf8;
  // A failed conversion is not reported; the suggestion keeps only the text converted before the
  // bad byte.
  Convert("UTF-8", IconvName(FCodePage), LWord, LUtf8);
  return QString::fromUtf8(LUtf8);
}

bool TVellocSpellCheck::IsCorrectlyWritten(const QString& AWord)
{
  // Nothing to check against: no word is flagged.
  if (!FHandle)
    return true;
  const QByteArray LWord = ToDictionary(AWord, true);
  // A character the dictionary's code page lacks: the word cannot be right.
  if (LWord.isEmpty())
    return AWord.isEmpty();
  return FProcs.Spell(FHandle, LWord.constData()) != 0;
}

QStringList TVellocSpellCheck::GetSuggestions(const QString& AWord)
{
  // Unlike IsCorrectlyWritten, asking without a dictionary throws.
  if (!FHandle)
    throw EVellocSpellCheckException(QString::fromLatin1(SNoDictionaryError));
  QStringList LResult;
  const QByteArray LWord = ToDictionary(AWord, false);
  if (LWord.isEmpty())
    return LResult;
  char** LList = nullptr;
  const int LCount = FProcs.Suggest(FHandle, &LList, LWord.constData());
  for (int i = 0; i < LCount; ++i)
    LResult.append(FromDictionary(LList[i]));
  // The list is handed back to the library only when the library set one.
  if (LList)
    FProcs.FreeList(FHandle, &LList, LCount);
  return LResult;
}

void TVellocSpellCheck::ClearItems()
{
  FItems.clear();
}

namespace
{
bool Before(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  // Strict order by line, then by character, so equal positions are not before each other.
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}
} // namespace

int32_t TVellocSpellCheck::GetNextErrorItemIndex(const TVellocTextPosition& ATextPosition) const
{
  const int32_t LCount = FItems.size();
  if (!LCount)
    return -1;
  // Positions before the first item, or at or after the last, wrap to item 0.
  if (Before(ATextPosition, FItems.first()) || !Before(ATextPosition, FItems.last()))
    return 0;
  // The first item after the position; item 0 is at or before it.
  int32_t LLow = 1;
  int32_t LHigh = LCount - 1;
  while (LLow < LHigh)
  {
    // Example: with items (0,5), (2,1), (4,3) and position (2,1), middle 1 is not after the
    // position, so LLow becomes 2 and item 2 is returned.
    const int32_t LMiddle = (LLow + LHigh) / 2;
    if (Before(ATextPosition, FItems[LMiddle]))
      LHigh = LMiddle;
    else
      LLow = LMiddle + 1;
  }
  return Before(ATextPosition, FItems[LLow]) ? LLow : -1;
}

int32_t TVellocSpellCheck::GetPreviousErrorItemIndex(const TVellocTextPosition& ATextPosition) const
{
  const int32_t LCount = FItems.size();
  if (!LCount)
    return -1;
  // Positions at or before the first item, or after the last, wrap to the last item.
  if (!Before(FItems.first(), ATextPosition) || Before(FItems.last(), ATextPosition))
    return LCount - 1;
  // The last item before the position; the last item is at or after it.
  int32_t LLow = 0;
  int32_t LHigh = LCount - 2;
  while (LLow < LHigh)
  {
    // The middle rounds up so that setting LLow to LMiddle always shrinks the range. Example: with
    // the same items, position (4,3) returns item 1, at (2,1).
    const int32_t LMiddle = (LLow + LHigh + 1) / 2;
    if (Before(FItems[LMiddle], ATextPosition))
      LLow = LMiddle;
    else
      LHigh = LMiddle - 1;
  }
  return Before(FItems[LLow], ATextPosition) ? LLow : -1;
}

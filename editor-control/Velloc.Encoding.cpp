#include "Velloc.Encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <map>
#include <mutex>
#include <vector>

TVellocDecoder::~TVellocDecoder() = default;

TVellocEncoding::TVellocEncoding(int32_t ACodePage, const QString& AName, const QByteArray& APreamble, bool ASingleByte)
    : FCodePage(ACodePage), FName(AName), FPreamble(APreamble), FSingleByte(ASingleByte)
{
}

TVellocEncoding::~TVellocEncoding() = default;

QString TVellocEncoding::GetString(QByteArrayView ABytes) const
{
  auto LDecoder = CreateDecoder();
  QString LResult(LDecoder->RequiredSpace(ABytes.size()) + 1, Qt::Uninitialized);
  auto* LBegin = reinterpret_cast<char16_t*>(LResult.data());
  char16_t* LEnd = LDecoder->Decode(ABytes, LBegin);
  LEnd = LDecoder->Finish(LEnd);
  LResult.truncate(LEnd - LBegin);
  return LResult;
}

namespace
{

constexpr char16_t CReplacementCharacter = 0xFFFD;

// Qt keeps the converter's counters protected; the line store needs them to
// report bytes that did not decode and sequences cut off at the end.
class TQtStringDecoder : public QStringDecoder
{
public:
  using QStringDecoder::QStringDecoder;
  qsizetype Invalid() const { return state.invalidChars; }
  qsizetype Remaining() const { return state.remainingChars; }
};

class TQtStringEncoder : public QStringEncoder
{
public:
  using QStringEncoder::QStringEncoder;
  qsizetype Invalid() const { return state.invalidChars; }
};

// The two-byte codes of a double-byte code page that do not come back as
// the same bytes: a character with two codes (the NEC and IBM rows of 932)
// is written with one of them. A load counts the others as invalid, since a
// save would change them.
struct TDoubleByteCodes
{
  std::array<bool, 256> Lead{};
  std::vector<bool> Valid = std::vector<bool>(0x10000, false);
  std::vector<bool> Changed = std::vector<bool>(0x10000, false);
  bool AnyChanged = false;

  explicit TDoubleByteCodes(const QByteArray& AConverterName)
  {
    for (int LLead = 0x81; LLead <= 0xFE; ++LLead)
      for (int LTrail = 0x40; LTrail <= 0xFE; ++LTrail)
      {
        const char LBytes[2] = {char(LLead), char(LTrail)};
        TQtStringDecoder LDecoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
        const QString LText = LDecoder.decode(QByteArrayView(LBytes, 2));
        if (LDecoder.hasError() || LText.size() != 1 || LText[0].unicode() == CReplacementCharacter)
          continue;
        const int LCode = LLead << 8 | LTrail;
        Lead[size_t(LLead)] = true;
        Valid[size_t(LCode)] = true;
        TQtStringEncoder LEncoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
        const QByteArray LBack = LEncoder.encode(LText);
        if (LBack != QByteArray(LBytes, 2))
        {
          Changed[size_t(LCode)] = true;
          AnyChanged = true;
        }
      }
  }
};

class TQtDecoder final : public TVellocDecoder
{
public:
  explicit TQtDecoder(QStringConverter::Encoding AEncoding)
      : FDecoder(AEncoding, QStringConverter::Flag::ConvertInitialBom)
  {
  }
  TQtDecoder(const QByteArray& AName, const TDoubleByteCodes* ACodes)
      : FDecoder(AName.constData(), QStringConverter::Flag::ConvertInitialBom), FNamed(true),
        FCodes(ACodes && ACodes->AnyChanged ? ACodes : nullptr)
  {
  }

  qsizetype RequiredSpace(qsizetype AInputSize) const override { return FDecoder.requiredSpace(AInputSize) + 1; }

  char16_t* Decode(QByteArrayView AInput, char16_t* AOut) override
  {
    if (FCodes)
      CountChangedCodes(AInput);
    return reinterpret_cast<char16_t*>(FDecoder.appendToBuffer(reinterpret_cast<QChar*>(AOut), AInput));
  }

  char16_t* Finish(char16_t* AOut) override
  {
    if (!FFinished && FDecoder.Remaining() > 0)
    {
      ++FExtraInvalid;
      *AOut++ = CReplacementCharacter;
    }
    else if (!FFinished && FNamed)
    {
      // The ICU converters hold a cut-off lead byte without saying so: a line
      // feed after it shows whether one is pending (it then counts as invalid).
      const QString LRest = FDecoder.decode(QByteArrayView("\n", 1));
      if (LRest != u"\n")
        *AOut++ = CReplacementCharacter;
    }
    FFinished = true;
    return AOut;
  }

  int64_t InvalidCount() const override { return static_cast<int64_t>(FDecoder.Invalid()) + FExtraInvalid; }

private:
  // Follows the lead and trail bytes across calls; a pair that is no
  // character leaves its second byte to start the next one, as the
  // converter does.
  void CountChangedCodes(QByteArrayView AInput)
  {
    const auto* LBytes = reinterpret_cast<const uint8_t*>(AInput.data());
    const qsizetype LSize = AInput.size();
    for (qsizetype i = 0; i < LSize; ++i)
    {
      const uint8_t LByte = LBytes[i];
      if (FLead >= 0)
      {
        const size_t LCode = size_t(FLead) << 8 | LByte;
        FLead = -1;
        if (FCodes->Valid[LCode])
        {
          FExtraInvalid += FCodes->Changed[LCode];
          continue;
        }
      }
      if (FCodes->Lead[LByte])
        FLead = LByte;
    }
  }

  TQtStringDecoder FDecoder;
  int64_t FExtraInvalid = 0;
  bool FNamed = false;
  bool FFinished = false;
  const TDoubleByteCodes* FCodes = nullptr;
  int FLead = -1;
};

// Single-byte code pages run through a table: every byte value has its own
// character, so no byte is changed by a load and a save.
class TTableDecoder final : public TVellocDecoder
{
public:
  TTableDecoder(const std::array<char16_t, 256>& ATable, bool AHighIsInvalid)
      : FTable(ATable), FHighIsInvalid(AHighIsInvalid)
  {
  }

  qsizetype RequiredSpace(qsizetype AInputSize) const override { return AInputSize + 1; }

  char16_t* Decode(QByteArrayView AInput, char16_t* AOut) override
  {
    const auto* LBytes = reinterpret_cast<const uint8_t*>(AInput.data());
    const qsizetype LSize = AInput.size();
    for (qsizetype i = 0; i < LSize; ++i)
      AOut[i] = FTable[LBytes[i]];
    if (FHighIsInvalid)
      for (qsizetype i = 0; i < LSize; ++i)
        FInvalid += LBytes[i] >= 0x80;
    return AOut + LSize;
  }

  char16_t* Finish(char16_t* AOut) override { return AOut; }
  int64_t InvalidCount() const override { return FInvalid; }

private:
  const std::array<char16_t, 256>& FTable;
  bool FHighIsInvalid;
  int64_t FInvalid = 0;
};

class TTableEncoding final : public TVellocEncoding
{
public:
  TTableEncoding(int32_t ACodePage, const QString& AName, const std::array<char16_t, 256>& ATable, bool AHighIsInvalid)
      : TVellocEncoding(ACodePage, AName, QByteArray(), true), FTable(ATable), FHighIsInvalid(AHighIsInvalid),
        FReverse(0x10000, -1)
  {
    for (int b = 0; b < 256; ++b)
      if (FReverse[FTable[b]] < 0 && (!AHighIsInvalid || b < 0x80))
        FReverse[FTable[b]] = static_cast<int16_t>(b);
  }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override
  {
    return std::make_unique<TTableDecoder>(FTable, FHighIsInvalid);
  }

protected:
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    QByteArray LResult(AText.size(), Qt::Uninitialized);
    char* LOut = LResult.data();
    const char16_t* LText = AText.utf16();
    const qsizetype LSize = AText.size();
    for (qsizetype i = 0; i < LSize; ++i)
    {
      const int16_t LByte = FReverse[LText[i]];
      if (LByte >= 0)
        *LOut++ = static_cast<char>(LByte);
      else
      {
        // One "?" per character: a surrogate pair is one character.
        *LOut++ = '?';
        ++AUnmappable;
        if (QChar::isHighSurrogate(LText[i]) && i + 1 < LSize && QChar::isLowSurrogate(LText[i + 1]))
          ++i;
      }
    }
    LResult.truncate(LOut - LResult.constData());
    return LResult;
  }

private:
  std::array<char16_t, 256> FTable;
  bool FHighIsInvalid;
  std::vector<int16_t> FReverse;
};

// Multi-byte code pages through Qt's ICU converters.
class TConverterEncoding final : public TVellocEncoding
{
public:
  TConverterEncoding(int32_t ACodePage, const QString& AName, const QByteArray& AConverterName)
      : TVellocEncoding(ACodePage, AName, QByteArray(), false), FConverterName(AConverterName)
  {
  }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override
  {
    return std::make_unique<TQtDecoder>(FConverterName, DoubleByteCodes());
  }

protected:
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    TQtStringEncoder LEncoder(FConverterName.constData(), QStringConverter::Flag::Stateless);
    QByteArray LResult = LEncoder.encode(AText);
    if (!LEncoder.hasError())
      return LResult;
    // The converter's own substitute differs between code pages (1A, FC FC
    // ...): redo it character by character and put "?" where one is missing.
    LResult.clear();
    for (qsizetype i = 0; i < AText.size();)
    {
      const qsizetype LLength =
          QChar::isHighSurrogate(AText[i].unicode()) && i + 1 < AText.size() && AText[i + 1].isLowSurrogate() ? 2 : 1;
      TQtStringEncoder LOne(FConverterName.constData(), QStringConverter::Flag::Stateless);
      const QByteArray LBytes = LOne.encode(AText.mid(i, LLength));
      if (LOne.hasError() || LBytes.isEmpty())
      {
        LResult.append('?');
        ++AUnmappable;
      }
      else
        LResult.append(LBytes);
      i += LLength;
    }
    return LResult;
  }

private:
  // Built on first use: only the double-byte Windows code pages have them.
  const TDoubleByteCodes* DoubleByteCodes() const
  {
    if (CodePage() != 932 && CodePage() != 936 && CodePage() != 949 && CodePage() != 950)
      return nullptr;
    std::call_once(FCodesBuilt, [this] { FCodes = std::make_unique<TDoubleByteCodes>(FConverterName); });
    return FCodes.get();
  }

  QByteArray FConverterName;
  mutable std::once_flag FCodesBuilt;
  mutable std::unique_ptr<TDoubleByteCodes> FCodes;
};

class TUTF16Encoding final : public TVellocEncoding
{
public:
  TUTF16Encoding(bool ABigEndian, bool AWithBOM)
      : TVellocEncoding(ABigEndian ? 1201 : 1200,
                        QString(ABigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE")) +
                            (AWithBOM ? QString() : QStringLiteral(" without BOM")),
                        !AWithBOM    ? QByteArray()
                        : ABigEndian ? QByteArray("\xFE\xFF", 2)
                                     : QByteArray("\xFF\xFE", 2),
                        false),
        FEncoding(ABigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE)
  {
  }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override { return std::make_unique<TQtDecoder>(FEncoding); }

protected:
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    TQtStringEncoder LEncoder(FEncoding, QStringConverter::Flag::Stateless);
    QByteArray LResult = LEncoder.encode(AText);
    AUnmappable += LEncoder.Invalid();
    return LResult;
  }

private:
  QStringConverter::Encoding FEncoding;
};

// The Windows code pages by the converters' names; the first name of a code
// page is its own, the later ones are other names for it.
struct TCodePageName
{
  int32_t CodePage;
  const char* Name;
};

constexpr TCodePageName CCodePageNames[] = {
    {874, "windows-874"},   {932, "windows-932"},   {936, "windows-936"},   {949, "windows-949"},
    {950, "windows-950"},   {932, "Shift_JIS"},     {936, "GBK"},           {950, "Big5"},
    {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"},
    {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"},
    {1258, "windows-1258"}, {437, "IBM437"},        {850, "IBM850"},        {866, "IBM866"},
    {852, "IBM852"},        {737, "IBM737"},        {857, "IBM857"},        {862, "IBM862"},
    {720, "windows-720"},   {720, "cp720"},         {775, "IBM775"},        {775, "cp775"},
    {20866, "KOI8-R"},      {21866, "KOI8-U"},      {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},  {28597, "ISO-8859-7"},  {28605, "ISO-8859-15"}, {51932, "EUC-JP"},
    {54936, "GB18030"},     {20127, "US-ASCII"},    {65001, "UTF-8"},       {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
};

// Bytes that a code page leaves undefined still need a character of their
// own: C1 controls where free (as Windows does for 1252), else private use.
bool BuildTable(const QByteArray& AConverterName, std::array<char16_t, 256>& ATable)
{
  std::array<bool, 256> LUndefined{};
  for (int b = 0; b < 256; ++b)
  {
    TQtStringDecoder LDecoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
    if (!LDecoder.isValid())
      return false;
    const char LByte = static_cast<char>(b);
    const QString LText = LDecoder.decode(QByteArrayView(&LByte, 1));
    if (LText.isEmpty() && !LDecoder.hasError())
      return false; // a lead byte: not a single-byte code page
    if (LText.size() > 1)
      return false;
    // A lead byte of a multi-byte page joins the byte after it.
    for (const char LNext : {'\x41', '\xA1'})
    {
      TQtStringDecoder LPair(AConverterName.constData(), QStringConverter::Flag::Stateless);
      const char LBytes[2] = {LByte, LNext};
      if (QString(LPair.decode(QByteArrayView(LBytes, 2))).size() != 2)
        return false;
    }
    LUndefined[b] = LDecoder.hasError() || LText.isEmpty() || LText[0].unicode() == CReplacementCharacter;
    ATable[b] = LUndefined[b] ? 0 : LText[0].unicode();
  }
  std::vector<bool> LUsed(0x10000, false);
  for (int b = 0; b < 256; ++b)
  {
    if (LUndefined[b])
      continue;
    if (LUsed[ATable[b]])
      LUndefined[b] = true; // two bytes for one character would not round-trip
    else
      LUsed[ATable[b]] = true;
  }
  for (int b = 0; b < 256; ++b)
    if (LUndefined[b])
    {
      char16_t LChar = b >= 0x80 && b <= 0x9F && !LUsed[b] ? char16_t(b) : char16_t(0xF700 + b);
      LUsed[LChar] = true;
      ATable[b] = LChar;
    }
  return true;
}

class TRegistry
{
public:
  static TRegistry& Instance()
  {
    static TRegistry GRegistry;
    return GRegistry;
  }

  TVellocEncoding* ForCodePage(int32_t ACodePage)
  {
    if (ACodePage == 65001)
      return TVellocEncoding::UTF8WithoutBOM();
    if (ACodePage == 1200)
      return TVellocEncoding::Unicode();
    if (ACodePage == 1201)
      return TVellocEncoding::BigEndianUnicode();
    if (ACodePage == 20127)
      return TVellocEncoding::ASCII();
    const char* LName = nullptr;
    for (const auto& LEntry : CCodePageNames)
      if (LEntry.CodePage == ACodePage && !LName && QStringDecoder(LEntry.Name).isValid())
        LName = LEntry.Name;
    if (!LName)
      return nullptr;
    return ForConverter(ACodePage, QString::fromLatin1(LName));
  }

  TVellocEncoding* ForConverter(int32_t ACodePage, const QString& AName)
  {
    const std::lock_guard<std::mutex> LLock(FMutex);
    const QString LKey = ACodePage ? QString::number(ACodePage) : AName.toLower();
    auto LIt = FEncodings.find(LKey);
    if (LIt != FEncodings.end())
      return LIt->second.get();
    const QByteArray LConverterName = AName.toLatin1();
    if (!QStringDecoder(LConverterName.constData()).isValid())
      return nullptr;
    std::unique_ptr<TVellocEncoding> LEncoding;
    std::array<char16_t, 256> LTable{};
    if (BuildTable(LConverterName, LTable))
      LEncoding = std::make_unique<TTableEncoding>(ACodePage, AName, LTable, false);
    else
      LEncoding = std::make_unique<TConverterEncoding>(ACodePage, AName, LConverterName);
    auto* LResult = LEncoding.get();
    FEncodings.emplace(LKey, std::move(LEncoding));
    return LResult;
  }

  TVellocEncoding* Latin1Fallback()
  {
    const std::lock_guard<std::mutex> LLock(FMutex);
    auto& LSlot = FEncodings[QStringLiteral("latin-1 fallback")];
    if (!LSlot)
    {
      std::array<char16_t, 256> LTable{};
      for (int b = 0; b < 256; ++b)
        LTable[b] = char16_t(b);
      LSlot = std::make_unique<TTableEncoding>(28591, QStringLiteral("ISO-8859-1"), LTable, false);
    }
    return LSlot.get();
  }

private:
  std::mutex FMutex;
  std::map<QString, std::unique_ptr<TVellocEncoding>> FEncodings;
};

} // namespace

TVellocUTF8Encoding::TVellocUTF8Encoding(const QString& AName, const QByteArray& APreamble)
    : TVellocEncoding(65001, AName, APreamble, false)
{
}

std::unique_ptr<TVellocDecoder> TVellocUTF8Encoding::CreateDecoder() const
{
  return std::make_unique<TQtDecoder>(QStringConverter::Utf8);
}

QByteArray TVellocUTF8Encoding::EncodeText(QStringView AText, int64_t& AUnmappable) const
{
  // A lone surrogate has no UTF-8 form.
  TQtStringEncoder LEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QByteArray LResult = LEncoder.encode(AText);
  AUnmappable += LEncoder.Invalid();
  return LResult;
}

TUTF8WithoutBOM::TUTF8WithoutBOM() : TVellocUTF8Encoding(QStringLiteral("UTF-8"), QByteArray()) {}

TVellocEncoding* GetUTF8WithoutBOM()
{
  static TUTF8WithoutBOM GInstance;
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::UTF8WithoutBOM()
{
  return GetUTF8WithoutBOM();
}

TVellocEncoding* TVellocEncoding::UTF8()
{
  static TVellocUTF8Encoding GInstance(QStringLiteral("UTF-8 BOM"), QByteArray("\xEF\xBB\xBF", 3));
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::Unicode()
{
  static TUTF16Encoding GInstance(false, true);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::BigEndianUnicode()
{
  static TUTF16Encoding GInstance(true, true);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::UnicodeWithoutBOM()
{
  static TUTF16Encoding GInstance(false, false);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::BigEndianUnicodeWithoutBOM()
{
  static TUTF16Encoding GInstance(true, false);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::WithBOM(bool AWithBOM)
{
  if (this == UTF8() || this == UTF8WithoutBOM())
    return AWithBOM ? UTF8() : UTF8WithoutBOM();
  if (this == Unicode() || this == UnicodeWithoutBOM())
    return AWithBOM ? Unicode() : UnicodeWithoutBOM();
  if (this == BigEndianUnicode() || this == BigEndianUnicodeWithoutBOM())
    return AWithBOM ? BigEndianUnicode() : BigEndianUnicodeWithoutBOM();
  return this;
}

TVellocEncoding* TVellocEncoding::ASCII()
{
  static const std::array<char16_t, 256> GTable = []
  {
    std::array<char16_t, 256> LTable{};
    for (int b = 0; b < 256; ++b)
      LTable[b] = b < 0x80 ? char16_t(b) : u'?';
    return LTable;
  }();
  static TTableEncoding GInstance(20127, QStringLiteral("US-ASCII"), GTable, true);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::ANSI()
{
  static TVellocEncoding* const GInstance = []
  {
    TVellocEncoding* LEncoding = TRegistry::Instance().ForCodePage(AnsiCodePageForLocale(QLocale::system()));
    if (!LEncoding)
      LEncoding = TRegistry::Instance().ForCodePage(1252);
    if (!LEncoding)
      LEncoding = TRegistry::Instance().Latin1Fallback();
    return LEncoding;
  }();
  return GInstance;
}

TVellocEncoding* TVellocEncoding::GetEncoding(int32_t ACodePage)
{
  return TRegistry::Instance().ForCodePage(ACodePage);
}

TVellocEncoding* TVellocEncoding::GetEncoding(const QString& AName)
{
  const QString LName = AName.trimmed();
  const QString LLower = LName.toLower();
  if (LLower.isEmpty())
    return nullptr;
  if (LLower == u"ansi")
    return ANSI();
  if (LLower == u"ascii" || LLower == u"us-ascii")
    return ASCII();
  if (LLower == u"utf-8" || LLower == u"utf8")
    return UTF8WithoutBOM();
  if (LLower == u"utf-8 bom" || LLower == u"utf-8-bom" || LLower == u"utf8-bom")
    return UTF8();
  if (LLower == u"utf-16" || LLower == u"utf-16le" || LLower == u"unicode")
    return Unicode();
  if (LLower == u"utf-16be")
    return BigEndianUnicode();
  if (LLower == u"utf-16le without bom")
    return UnicodeWithoutBOM();
  if (LLower == u"utf-16be without bom")
    return BigEndianUnicodeWithoutBOM();
  // "1252", "cp1252", "windows-1252" and the converters' names of the code
  // pages above all give the same object.
  QString LNumber = LLower;
  if (LNumber.startsWith(u"windows-"))
    LNumber = LNumber.mid(8);
  else if (LNumber.startsWith(u"cp"))
    LNumber = LNumber.mid(2);
  bool LIsNumber = false;
  const int LCodePage = LNumber.toInt(&LIsNumber);
  if (LIsNumber)
    return GetEncoding(LCodePage);
  for (const auto& LEntry : CCodePageNames)
    if (LLower == QString::fromLatin1(LEntry.Name).toLower())
      return GetEncoding(LEntry.CodePage);
  return TRegistry::Instance().ForConverter(0, LName);
}

int32_t AnsiCodePageForLocale(const QLocale& ALocale)
{
  switch (ALocale.language())
  {
  case QLocale::Russian:
  case QLocale::Ukrainian:
  case QLocale::Bulgarian: return 1251;
  case QLocale::Polish:
  case QLocale::Czech:
  case QLocale::Hungarian:
  case QLocale::Slovak: return 1250;
  case QLocale::Greek: return 1253;
  case QLocale::Turkish: return 1254;
  case QLocale::Hebrew: return 1255;
  case QLocale::Arabic: return 1256;
  case QLocale::Lithuanian:
  case QLocale::Latvian:
  case QLocale::Estonian: return 1257;
  case QLocale::Vietnamese: return 1258;
  case QLocale::Thai: return 874;
  case QLocale::Japanese: return 932;
  case QLocale::Korean: return 949;
  case QLocale::Chinese:
    return ALocale.territory() == QLocale::Taiwan || ALocale.territory() == QLocale::HongKong ||
                   ALocale.territory() == QLocale::Macau || ALocale.script() == QLocale::TraditionalHanScript
               ? 950
               : 936;
  default: return 1252;
  }
}

int32_t OemCodePageForLocale(const QLocale& ALocale)
{
  switch (ALocale.language())
  {
  case QLocale::Russian:
  case QLocale::Ukrainian:
  case QLocale::Belarusian:
  case QLocale::Bulgarian: return 866;
  case QLocale::Polish:
  case QLocale::Czech:
  case QLocale::Hungarian:
  case QLocale::Slovak:
  case QLocale::Slovenian:
  case QLocale::Croatian:
  case QLocale::Romanian:
  case QLocale::Albanian: return 852;
  case QLocale::Greek: return 737;
  case QLocale::Turkish: return 857;
  case QLocale::Hebrew: return 862;
  case QLocale::Arabic: return 720;
  case QLocale::Lithuanian:
  case QLocale::Latvian:
  case QLocale::Estonian: return 775;
  case QLocale::German:
  case QLocale::French:
  case QLocale::Spanish:
  case QLocale::Italian:
  case QLocale::Portuguese:
  case QLocale::Dutch:
  case QLocale::Danish:
  case QLocale::Swedish:
  case QLocale::NorwegianBokmal:
  case QLocale::NorwegianNynorsk:
  case QLocale::Finnish:
  case QLocale::Icelandic:
  case QLocale::Catalan:
  case QLocale::Basque:
  case QLocale::Galician:
  case QLocale::Irish:
  case QLocale::Luxembourgish: return 850;
  default: return 437;
  }
}

#pragma once

#include "ColorNames.h"
#include "Velloc.Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

// Turns a stream of bytes into UTF-16 piece by piece. A character whose bytes
// are split between two calls comes out whole in the second call.
class TVellocDecoder
{
public:
  virtual ~TVellocDecoder();

  // Code units that decoding AInputSize more bytes can write at most.
  virtual qsizetype RequiredSpace(qsizetype AInputSize) const = 0;
  // Decodes AInput into AOut and returns the end of what was written. An
  // incomplete sequence at the end is kept for the next call.
  virtual char16_t* Decode(QByteArrayView AInput, char16_t* AOut) = 0;
  // Ends the input: a sequence still incomplete becomes one U+FFFD and counts
  // as invalid. Needs room for one code unit.
  virtual char16_t* Finish(char16_t* AOut) = 0;
  // Byte sequences so far that had no character in the encoding.
  virtual int64_t InvalidCount() const = 0;
};

// A text encoding. There is one object per encoding for the whole process,
// so encodings are compared by identity: Encoding() == TVellocEncoding::ANSI().
class TVellocEncoding
{
public:
  virtual ~TVellocEncoding();
  TVellocEncoding(const TVellocEncoding&) = delete;
  TVellocEncoding& operator=(const TVellocEncoding&) = delete;

  // The Windows code page number the encoding stands for (65001 for both
  // UTF-8 objects, 1200 and 1201 for UTF-16), 0 when it has none.
  int32_t CodePage() const { return FCodePage; }
  // The name that GetEncoding accepts and that is shown to the user.
  const QString& EncodingName() const { return FName; }
  // The bytes written before the text: the byte-order mark, or nothing.
  const QByteArray& Preamble() const { return FPreamble; }
  bool IsSingleByte() const { return FSingleByte; }

  virtual std::unique_ptr<TVellocDecoder> CreateDecoder() const = 0;
  // Converts a text to bytes. A character the encoding cannot hold becomes
  // "?" (and counts in AUnmappable). A text handed over in pieces must not be
  // split inside a surrogate pair.
  QByteArray GetBytes(QStringView AText) const
  {
    int64_t LUnmappable = 0;
    return EncodeText(AText, LUnmappable);
  }
  QByteArray GetBytes(QStringView AText, int64_t& AUnmappable) const { return EncodeText(AText, AUnmappable); }
  // The whole of ABytes as text, without skipping a byte-order mark.
  QString GetString(QByteArrayView ABytes) const;

  // The Windows code page of the user's locale, never UTF-8.
  static TVellocEncoding* ANSI();
  // UTF-7; its text ends with the return to direct characters.
  static TVellocEncoding* UTF7();
  // 7-bit ASCII: bytes above 127 read as "?".
  static TVellocEncoding* ASCII();
  // UTF-8 whose preamble is the byte-order mark EF BB BF.
  static TVellocEncoding* UTF8();
  // UTF-8 with an empty preamble (the same object as GetUTF8WithoutBOM).
  static TVellocEncoding* UTF8WithoutBOM();
  // UTF-16 little-endian (FF FE) and big-endian (FE FF).
  static TVellocEncoding* Unicode();
  static TVellocEncoding* BigEndianUnicode();
  // UTF-16 with an empty preamble, for files that have no mark.
  static TVellocEncoding* UnicodeWithoutBOM();
  static TVellocEncoding* BigEndianUnicodeWithoutBOM();
  // The same text format with the byte-order mark, or without it; other
  // encodings give themselves.
  TVellocEncoding* WithBOM(bool AWithBOM);

  // An encoding by name ("UTF-8", "windows-1251", "Shift_JIS", "cp1252",
  // "UTF-16BE" ...) or nullptr when the name is unknown. A code page the
  // locale uses as ANSI gives the ANSI object.
  static TVellocEncoding* GetEncoding(const QString& AName);
  // An encoding by Windows code page number, or nullptr.
  static TVellocEncoding* GetEncoding(int32_t ACodePage);
  // A new object of its own for a code page, distinct from the one that
  // GetEncoding gives and from ANSI, or nullptr when nothing here converts
  // the page. The UTF and ASCII pages have their shared objects only.
  static std::unique_ptr<TVellocEncoding> CreateEncoding(int32_t ACodePage);

protected:
  TVellocEncoding(int32_t ACodePage, const QString& AName, const QByteArray& APreamble, bool ASingleByte);
  // Adds the characters that became "?" to AUnmappable.
  virtual QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const = 0;

private:
  int32_t FCodePage;
  QString FName;
  QByteArray FPreamble;
  bool FSingleByte;
};

// UTF-8 through Qt's own converter. The platform object writes the mark.
class TVellocUTF8Encoding : public TVellocEncoding
{
public:
  std::unique_ptr<TVellocDecoder> CreateDecoder() const override;

protected:
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override;
  TVellocUTF8Encoding(const QString& AName, const QByteArray& APreamble);
  friend TVellocEncoding* TVellocEncoding::UTF8();
};

// The shared UTF-8 encoding without a byte-order mark: its preamble is empty.
class TUTF8WithoutBOM final : public TVellocUTF8Encoding
{
public:
  TUTF8WithoutBOM();
};

// The one TUTF8WithoutBOM of the process, created on first use.
TVellocEncoding* GetUTF8WithoutBOM();

// The ANSI code page for a locale, as Windows would choose it.
int32_t AnsiCodePageForLocale(const QLocale& ALocale);
// The DOS (OEM) code page for a locale, as Windows would choose it; 437 for
// English and every locale without one of its own.
int32_t OemCodePageForLocale(const QLocale& ALocale);

// A text that a coder cannot turn into the other form: a character outside
// the alphabet, a group cut off, a character the coding has no room for. The
// octal decoder raises it with the integer-conversion message.
class ETextCoderError : public EConvertError
{
public:
  using EConvertError::EConvertError;
};

// Turns a text into another text and back. Coders hold no state: one shared
// object of each serves every thread.
class TTextCoder
{
public:
  virtual ~TTextCoder();
  TTextCoder(const TTextCoder&) = delete;
  TTextCoder& operator=(const TTextCoder&) = delete;

  virtual QString Encode(const QString& AText) const = 0;
  virtual QString Decode(const QString& AText) const = 0;

protected:
  TTextCoder() = default;
};

#define VELLOC_TEXT_CODER(AName)                                                                                       \
  class AName final : public TTextCoder                                                                                \
  {                                                                                                                    \
  public:                                                                                                              \
    QString Encode(const QString& AText) const override;                                                               \
    QString Decode(const QString& AText) const override;                                                               \
  }

// Each code unit as a decimal number; the numbers separated by blanks.
VELLOC_TEXT_CODER(TASCIIDecimalEncoding);
// Each code unit as eight binary digits; one above 255 is refused.
VELLOC_TEXT_CODER(TBinaryEncoding);
// The UTF-8 bytes as hexadecimal pairs, each followed by a blank.
VELLOC_TEXT_CODER(THexEncoding);
// Each code unit as four hexadecimal digits, in the byte order of the name.
VELLOC_TEXT_CODER(THexBigEndianEncoding);
VELLOC_TEXT_CODER(THexLittleEndianEncoding);
// The same forms with nothing between the digits.
VELLOC_TEXT_CODER(THexWithoutSpacesEncoding);
VELLOC_TEXT_CODER(THexBigEndianWithoutSpacesEncoding);
VELLOC_TEXT_CODER(THexLittleEndianWithoutSpacesEncoding);
// Each code unit in octal digits.
VELLOC_TEXT_CODER(TOctalEncoding);
// Rotations: digits by 5, ASCII letters by 13, both, or "!" to "~" by 47.
// Encoding and decoding are the same operation.
VELLOC_TEXT_CODER(TRotate5Encoding);
VELLOC_TEXT_CODER(TRotate13Encoding);
VELLOC_TEXT_CODER(TRotate18Encoding);
VELLOC_TEXT_CODER(TRotate47Encoding);
// The UTF-8 bytes of the text in base N. 32 and 64 are RFC 4648 with "="
// padding and no line breaks, 85 is Ascii85 without the "z" abbreviation
// and without the "<~" "~>" frame, 91 is basE91. 128, 256, 1024 and 4096
// are our own; their alphabets and blocks are described with the code.
VELLOC_TEXT_CODER(TBase32Encoding);
VELLOC_TEXT_CODER(TBase64NoLineBreaksEncoding);
VELLOC_TEXT_CODER(TBase85Encoding);
VELLOC_TEXT_CODER(TBase91Encoding);
VELLOC_TEXT_CODER(TBase128Encoding);
VELLOC_TEXT_CODER(TBase256Encoding);
VELLOC_TEXT_CODER(TBase1024Encoding);
VELLOC_TEXT_CODER(TBase4096Encoding);

#undef VELLOC_TEXT_CODER

// The shared coder objects, created on first use.
TTextCoder* GetASCIIDecimalEncoding();
TTextCoder* GetBinaryEncoding();
TTextCoder* GetHexEncoding();
TTextCoder* GetHexBigEndianEncoding();
TTextCoder* GetHexLittleEndianEncoding();
TTextCoder* GetHexWithoutSpacesEncoding();
TTextCoder* GetHexBigEndianWithoutSpacesEncoding();
TTextCoder* GetHexLittleEndianWithoutSpacesEncoding();
TTextCoder* GetOctalEncoding();
TTextCoder* GetRotate5Encoding();
TTextCoder* GetRotate13Encoding();
TTextCoder* GetRotate18Encoding();
TTextCoder* GetRotate47Encoding();
TTextCoder* GetBase32Encoding();
TTextCoder* GetBase64NoLineBreaksEncoding();
TTextCoder* GetBase85Encoding();
TTextCoder* GetBase91Encoding();
TTextCoder* GetBase128Encoding();
TTextCoder* GetBase256Encoding();
TTextCoder* GetBase1024Encoding();
TTextCoder* GetBase4096Encoding();

// The coder of a coding. The hexadecimal forms follow the byte order of a
// document in UTF-16 (AEncoding, with or without its mark). nullptr for
// eBase64WithLineBreaks, eHTML and eURL, which work on the document's bytes
// rather than on its text, and for eNone.
TTextCoder* GetTextCoder(TVellocCoding ACoding, const TVellocEncoding* AEncoding);

// AText coded (AEncode) or decoded with ACoding. eBase64WithLineBreaks and
// eURL work on the bytes of the text in AEncoding (nullptr: UTF-8): Base64 in
// lines of 76 characters ended by ALineBreak, and percent escapes; eHTML
// escapes and reads back the characters that HTML reserves. A text the
// encoding cannot hold, or a coded text that is not valid, raises
// ETextCoderError. eNone gives the text back.
QString CodeText(TVellocCoding ACoding, const QString& AText, const TVellocEncoding* AEncoding,
                 const QString& ALineBreak, bool AEncode);

#pragma once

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

#pragma once

#include "Exception.h"

#include <QDate>
#include <QDateTime>
#include <QStringConverter>
#include <QStringList>
#include <QTime>
#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

// A settings file that cannot be opened for reading.
class EIniFileError : public Exception
{
public:
  using Exception::Exception;
};

// Number texts of the settings files: decimal, or hexadecimal after "$" or
// "0x", with an optional sign. False for anything else and for values out of
// range.
bool IniTryStrToInt(const QString& AText, int32_t& AValue);
bool IniTryStrToInt64(const QString& AText, int64_t& AValue);

// The typed reads and writes common to every settings store; they turn values
// into text and back and store them through ReadString and WriteString.
class TCustomIniFile
{
public:
  explicit TCustomIniFile(const QString& AFileName);
  virtual ~TCustomIniFile();
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const QString& FileName() const { return FFileName; }

  virtual bool SectionExists(const QString& ASection);
  virtual QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) = 0;
  virtual void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue) = 0;
  virtual int32_t ReadInteger(const QString& ASection, const QString& AIdent, int32_t ADefault);
  virtual void WriteInteger(const QString& ASection, const QString& AIdent, int32_t AValue);
  virtual int64_t ReadInt64(const QString& ASection, const QString& AIdent, int64_t ADefault);
  virtual void WriteInt64(const QString& ASection, const QString& AIdent, int64_t AValue);
  virtual bool ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault);
  virtual void WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue);
  virtual QDate ReadDate(const QString& ASection, const QString& AIdent, const QDate& ADefault);
  virtual void WriteDate(const QString& ASection, const QString& AIdent, const QDate& AValue);
  virtual QDateTime ReadDateTime(const QString& ASection, const QString& AIdent, const QDateTime& ADefault);
  virtual void WriteDateTime(const QString& ASection, const QString& AIdent, const QDateTime& AValue);
  virtual QTime ReadTime(const QString& ASection, const QString& AIdent, const QTime& ADefault);
  virtual void WriteTime(const QString& ASection, const QString& AIdent, const QTime& AValue);
  virtual double ReadFloat(const QString& ASection, const QString& AIdent, double ADefault);
  virtual void WriteFloat(const QString& ASection, const QString& AIdent, double AValue);
  // Bytes as hexadecimal text; returns the number of bytes written to AValue.
  virtual int64_t ReadBinaryStream(const QString& ASection, const QString& AIdent, QIODevice& AValue);
  virtual void WriteBinaryStream(const QString& ASection, const QString& AIdent, QIODevice& AValue);
  virtual void ReadSection(const QString& ASection, QStringList& AValues) = 0;
  virtual void ReadSections(QStringList& AValues) = 0;
  virtual void ReadSectionValues(const QString& ASection, QStringList& AValues) = 0;
  virtual void EraseSection(const QString& ASection) = 0;
  virtual void DeleteKey(const QString& ASection, const QString& AIdent) = 0;
  virtual void UpdateFile() = 0;
  virtual bool ValueExist(const QString& ASection, const QString& AIdent);

protected:
  QString FFileName;
};

enum class TIniKeyType : uint8_t
{
  ikIdent,
  ikEmptyIdent,
  ikRawIdent,
  ikSection,
  ikBlank
};

enum class TInsertPosition : uint8_t
{
  ipAppend,
  ipBeforeSection,
  ipAfterSection,
  ipBeforeIdent,
  ipAfterIdent
};

// One line of the file.
struct TIniItem
{
  TIniKeyType Kind = TIniKeyType::ikBlank;
  uint32_t Hash = 0;
  QString Name;
  QString Value;
};

// The program's own settings file: read whole on first use, kept as its lines
// in file order, written back whole (and only when something changed) when the
// instance goes. Lines that no lookup passed over are written back as read.
class TIniFile : public TCustomIniFile
{
public:
  explicit TIniFile(const QString& AFileName);
  TIniFile(const QString& AFileName, QStringConverter::Encoding AEncoding);
  ~TIniFile() override;

  QStringConverter::Encoding Encoding() const { return FEncoding; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  bool UseAnsiCompare() const { return FUseAnsiCompare; }
  void SetUseAnsiCompare(bool AValue);
  bool Modified() const { return FModified; }
  // Whether a write starts with a byte-order mark (by default it does); a file
  // read without one can be written back the same way.
  bool WriteByteOrderMark() const { return FWriteByteOrderMark; }
  void SetWriteByteOrderMark(bool AValue) { FWriteByteOrderMark = AValue; }
  bool Loaded() const { return FLoaded; }
  // The file could not be read, or not faithfully (bytes that are not valid
  // in its encoding, a byte-order mark of another one): it is never written.
  bool ReadFailed() const;

  bool SectionExists(const QString& ASection) override;
  QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) override;
  void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue) override;
  bool ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault) override;
  void WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue) override;
  QDateTime ReadDateTime(const QString& ASection, const QString& AIdent, const QDateTime& ADefault) override;
  void WriteDateTime(const QString& ASection, const QString& AIdent, const QDateTime& AValue) override;
  void ReadStrings(const QString& ASection, const QString& AIdent, QStringList& AValues);
  void WriteStrings(const QString& ASection, const QString& AIdent, const QStringList& AValues);
  bool ValueExist(const QString& ASection, const QString& AIdent) override;
  void ReadSection(const QString& ASection, QStringList& AValues) override;
  void ReadSections(QStringList& AValues) override;
  void ReadSectionValues(const QString& ASection, QStringList& AValues) override;
  int32_t SectionItemCount(const QString& ASection);
  int32_t Count();
  void EraseSection(const QString& ASection) override;
  void ClearSection(const QString& ASection);
  void DeleteKey(const QString& ASection, const QString& AIdent) override;
  bool AppendSection(const QString& ASection);
  bool InsertSection(const QString& ASection, const QString& ANewSection, TInsertPosition AInsertPosition);
  bool RenameSection(const QString& AOldName, const QString& ANewName);
  void Rename(const QString& AFileName, bool AReload);
  void Release();
  void UpdateFile() override;
  virtual void FlushBuffers(bool ASorted, bool AForce);

  // The text a line is written as.
  static QString LineText(const TIniItem& AItem);

protected:
  // Whether two lists hold the same texts (WriteStrings).
  virtual bool CompareStrings(const QStringList& A, const QStringList& B);
  // Drops the lines; the next access reads the file again.
  virtual void ClearLines();
  virtual void LoadFile();

private:
  struct TSectionItem
  {
    QString Name;
    int32_t FirstLine;
  };

  void Init(const QString& AFileName, QStringConverter::Encoding AEncoding);
  void EnsureLoaded();
  void SetText(const QString& AText);
  void SelectComparison();
  uint32_t HashOf(const QString& AName) const;
  bool SameName(const QString& A, const QString& B) const;
  void ParseItem(TIniItem& AItem) const;
  TSectionItem* FindSection(const QString& ASection);
  void RegisterSection(const QString& AName, int32_t AFirstLine);
  void UnregisterSection(const TSectionItem* ASection);
  int32_t SectionEnd(int32_t AFirstLine) const;
  int32_t FindKey(const QString& ASection, const QString& AIdent);
  int32_t AddSection(const QString& ASection);
  void InsertLines(int32_t AIndex, const std::vector<TIniItem>& AItems);
  void DeleteLines(int32_t AIndex, int32_t ACount);
  void WriteFile();

  QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
  std::vector<TIniItem> FItems;
  std::array<std::vector<TSectionItem>, 256> FSections;
  // Cache of the last section found: its name and where its entry lies.
  QString FLastSectionName;
  int32_t FLastBucket = -1;
  int32_t FLastIndex = -1;
  const uint16_t* FHashTable = nullptr;
  bool FLoaded = false;
  bool FModified = false;
  bool FReadFailed = false;
  bool FCaseSensitive = false;
  bool FUseAnsiCompare = true;
  bool FWriteByteOrderMark = true;
};

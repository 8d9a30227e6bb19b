#pragma once

#include "Velloc.Types.h"

#include <QList>
#include <QString>
#include <cstdint>

class TVellocLines;

// What every search engine offers: all matches of a pattern in the whole text
// of a line store at once, as 1-based offsets (in UTF-16 units) in ascending
// order with a length each. Failures never raise; they leave a Status text.
class TVellocSearchBase
{
public:
  TVellocSearchBase() = default;
  virtual ~TVellocSearchBase();
  TVellocSearchBase(const TVellocSearchBase&) = delete;
  TVellocSearchBase& operator=(const TVellocSearchBase&) = delete;

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  bool WholeWordsOnly() const { return FWholeWordsOnly; }
  void SetWholeWordsOnly(bool AValue) { FWholeWordsOnly = AValue; }
  TVellocSearchEngine Engine() const { return FEngine; }
  void SetEngine(TVellocSearchEngine AValue) { FEngine = AValue; }
  const QString& Pattern() const { return FPattern; }
  const QString& Status() const { return FStatus; }
  void SetStatus(const QString& AValue) { FStatus = AValue; }
  int32_t ResultCount() const { return GetResultCount(); }
  const QList<int32_t>& Results() const { return FResults; }

  virtual int32_t GetLength(int32_t AIndex) const = 0;
  // 0 for an index outside the results.
  virtual int32_t GetResult(int32_t AIndex) const;
  virtual int32_t GetResultCount() const;
  virtual void CaseSensitiveChanged() = 0;
  virtual void SetPattern(const QString& AValue);
  virtual int32_t SearchAll(TVellocLines& ALines) = 0;
  virtual void Clear();

protected:
  bool FCaseSensitive = false;
  bool FWholeWordsOnly = false;
  TVellocSearchEngine FEngine = TVellocSearchEngine::seNormal;
  QString FPattern;
  QString FStatus;
  QList<int32_t> FResults;
};

// True for the characters that end a word: any code unit below 33, white
// space, and anything that is neither a letter nor a digit except "_".
bool IsSearchWordBreakChar(char32_t AChar);

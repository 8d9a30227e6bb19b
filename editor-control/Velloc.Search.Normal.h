#pragma once

#include "Velloc.Search.Base.h"

#include <array>

// Plain-text search with a shift table over the low byte of each character:
// a window is compared only when its last character matches. Without case
// sensitivity the pattern and one copy of the text are lower-cased per code
// unit, so offsets stay those of the text. The extended form understands
// "\n" (the given line break), "\t" and "\0".
class TVellocNormalSearch : public TVellocSearchBase
{
public:
  TVellocNormalSearch(bool AExtended, const QString& ALineBreak);

  int32_t GetLength(int32_t AIndex) const override;
  void SetPattern(const QString& AValue) override;
  void CaseSensitiveChanged() override;
  int32_t SearchAll(TVellocLines& ALines) override;
  void Clear() override;

  // Whether no match can hold a line break, or a character the line store
  // keeps in another form (NUL, SUB): then each line is searched on its own.
  bool LineLocal() const;
  // The matches of the last SearchAll as positions (line from 0, character
  // from 1), when it searched line by line; empty otherwise.
  const QList<TVellocTextPosition>& Positions() const { return FPositions; }

  // Takes the text (lower-casing it in place when not case-sensitive) and
  // gives the 1-based offset of the first match, 0 when there is none.
  int32_t FindFirst(QString AText);
  int32_t Next();

  const QString& CasedPattern() const { return FCasedPattern; }
  bool Extended() const { return FExtended; }
  int32_t Count() const { return FCount; }
  bool Finished() const;

private:
  void InitShiftTable();
  bool IsWholeWord(qsizetype AFirst, qsizetype AAfter) const;
  int32_t FindFirstInLine(const QString& ALine);

  bool FExtended;
  QString FLineBreak;
  QString FCasedPattern;
  int32_t FPatternLength = 0;
  int32_t FPatternLengthSuccessor = 0;
  int32_t FLookAt = 1;
  std::array<int32_t, 256> FShift{};
  bool FShiftInitialized = false;
  QString FTextToSearch;
  // The text searched: FTextToSearch, or a line of the store read in place.
  const char16_t* FText = nullptr;
  qsizetype FTextLength = 0;
  qsizetype FRun = 0;
  int32_t FCount = 0;
  QList<TVellocTextPosition> FPositions;
};

// Lower-cases per code unit, in place, so the length never changes.
void SearchLowerCase(QString& AText);

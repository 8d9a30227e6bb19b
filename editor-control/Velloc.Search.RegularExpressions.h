#pragma once

#include "Set.h"
#include "Velloc.Search.Base.h"

#include <QList>
#include <functional>
#include <memory>

enum class TVellocRegexOption : uint8_t
{
  rxIgnoreCase,
  rxMultiLine,
  rxNotEmpty
};
using TVellocRegexOptions = TSet<TVellocRegexOption, uint8_t>;

// A compiled pattern (16-bit code units, JIT when the platform has it) that
// finds its matches one after the other in a text. Every match call runs
// under match, depth and heap limits, so a pathological pattern ends with an
// error instead of hanging the editor. Line breaks are CR, LF and CR LF.
class TVellocRegex
{
public:
  TVellocRegex();
  ~TVellocRegex();
  TVellocRegex(const TVellocRegex&) = delete;
  TVellocRegex& operator=(const TVellocRegex&) = delete;

  // False with the compiler's message in AError.
  bool Compile(const QString& APattern, TVellocRegexOptions AOptions, QString& AError);
  // Calls AOnMatch (offset from 0, length, the capture offsets as pairs) for
  // each match in order, going on after the end of each. False with the
  // matcher's message in AError when matching failed part way; the matches
  // handed over before stay valid.
  using TMatchEvent = std::function<void(qsizetype AOffset, qsizetype ALength, const size_t* AOVector, int ACount)>;
  bool MatchAll(QStringView AText, const TMatchEvent& AOnMatch, QString& AError);
  // The same from AFrom on (the text before it is still seen by look-behind,
  // \b and ^), stopping after AMaxCount matches when that is not negative.
  bool MatchFrom(QStringView AText, qsizetype AFrom, qsizetype AMaxCount, const TMatchEvent& AOnMatch, QString& AError);

  // The default limit is well above what sane patterns need per piece of text.
  void SetMatchLimit(uint32_t AValue) { FMatchLimit = AValue; }
  int32_t CaptureCount() const;
  int32_t NameToNumber(const QString& AName) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TVellocRegexOptions FOptions;
  uint32_t FMatchLimit;
};

// Regular-expression search over the whole text; matches may span lines.
class TVellocRegexSearch : public TVellocSearchBase
{
public:
  TVellocRegexSearch();
  ~TVellocRegexSearch() override;

  // Raises EArgumentOutOfRangeException for an index outside the results.
  int32_t GetLength(int32_t AIndex) const override;
  void CaseSensitiveChanged() override;
  int32_t SearchAll(TVellocLines& ALines) override;
  void Clear() override;

  TVellocRegexOptions Options() const { return FOptions; }
  void SetOptions(TVellocRegexOptions AValue) { FOptions = AValue; }
  const QList<int32_t>& Lengths() const { return FLengths; }
  // Searches a text directly (the line store's text is built the same way).
  int32_t SearchText(QStringView AText);
  void SetMatchLimit(uint32_t AValue) { FMatchLimit = AValue; }

private:
  TVellocRegexOptions FOptions;
  QList<int32_t> FLengths;
  uint32_t FMatchLimit = 0;
};

// Appends the replacement of one match (its capture offsets as MatchAll
// hands them over) in the syntax RegexReplace describes.
void AppendRegexReplacement(QString& AResult, QStringView AText, const QString& AReplacement,
                            const TVellocRegex& ARegex, const size_t* AVector, int ACount);

// Every match of APattern in AText replaced by AReplacement, in which "$n",
// "${n}", "${name}" and "\n" (n a group number, 0 the whole match), "$&" and
// "\g<name>" stand for captures, and "$$" and "\\" for "$" and "\". Multi-line,
// no empty matches, caseless unless ACaseSensitive. On a pattern or matching
// error AText comes back unchanged and AError holds the message.
QString RegexReplace(const QString& AText, const QString& APattern, const QString& AReplacement, bool ACaseSensitive,
                     QString& AError);

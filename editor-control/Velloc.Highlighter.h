#pragma once

#include "Exception.h"
#include "Set.h"
#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.EditorServices.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.SkipRegions.h"

#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TVellocLines;

class EVellocHighlighterException : public Exception
{
public:
  using Exception::Exception;
};

enum class TVellocHighlighterOption : uint8_t
{
  hoExecuteBeforePrepare,
  hoMultiHighlighter
};
using TVellocHighlighterOptions = TSet<TVellocHighlighterOption, uint8_t>;
using TVellocHighlighterPrepare = std::function<void()>;
enum class TVellocKeyCharType : uint8_t
{
  ctFoldOpen,
  ctFoldClose,
  ctSkipOpen,
  ctSkipClose
};

struct TVellocMatchingPairToken
{
  QString OpenToken;
  QString CloseToken;
};

// The syntax highlighter of one editor: the rule tree of a definition, the
// definition's extra data for folding, comments and matching pairs, and the
// line scanner. A line's scan starts from the range current at the end of the
// previous line; the control keeps that range with each line record and
// compares it by identity to see how far a change must be rescanned.
class TVellocHighlighter
{
public:
  // Reads a definition into the highlighter (the definition-file import).
  using TImportFunction = std::function<void(TVellocHighlighter& AHighlighter, QIODevice& AStream)>;
  static void SetImportFunction(TImportFunction AFunction);
  static bool HasImportFunction();

  explicit TVellocHighlighter(IVellocEditorServices* AEditor = nullptr);
  ~TVellocHighlighter();
  TVellocHighlighter(const TVellocHighlighter&) = delete;
  TVellocHighlighter& operator=(const TVellocHighlighter&) = delete;

  // Definition.
  TVellocRange* MainRules() const { return FMainRules.get(); }
  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TVellocHighlighterOptions Options() const { return FOptions; }
  void SetOptions(TVellocHighlighterOptions AValue) { FOptions = AValue; }
  void SetOption(TVellocHighlighterOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  TVellocHighlighterPrepare BeforePrepare;
  int32_t AttributeCount() const { return int32_t(FAttributes.size()); }
  // Nil for an index outside the list.
  TVellocHighlighterAttribute* GetAttribute(int32_t AIndex) const;
  const QString& AttributeName(int32_t AIndex) const { return FAttributes[size_t(AIndex)].first; }
  TVellocHighlighterColors* Colors() const { return FColors.get(); }
  TVellocHighlighterComments* Comments() const { return FComments.get(); }
  TVellocSkipRegions* CompletionProposalSkipRegions() const { return FCompletionProposalSkipRegions.get(); }
  int32_t CodeFoldingRangeCount() const { return int32_t(FCodeFoldingRegions.size()); }
  void SetCodeFoldingRangeCount(int32_t AValue);
  TVellocCodeFoldingRegion* CodeFoldingRegions(int32_t AIndex) const
  {
    return FCodeFoldingRegions[size_t(AIndex)].get();
  }
  void SetCodeFoldingRegion(int32_t AIndex, std::unique_ptr<TVellocCodeFoldingRegion> ARegion);
  QStringList* CodeFoldingVoidElements() const { return FCodeFoldingVoidElements.get(); }
  void CreateCodeFoldingVoidElements();
  // Adds a name to the sorted list (created on first use) unless it is there.
  void AddCodeFoldingVoidElement(const QString& AName);
  bool InCodeFoldingVoidElements(const QString& AName) const;
  std::vector<std::unique_ptr<TVellocMatchingPairToken>>& MatchingPairs() { return FMatchingPairs; }

  TVellocCharSet FoldOpenKeyChars;
  TVellocCharSet FoldCloseKeyChars;
  TVellocCharSet FoldKeyChars;
  TVellocCharSet SkipOpenKeyChars;
  TVellocCharSet SkipCloseKeyChars;
  TVellocCharSet ExludedWordBreakCharacters;
  void AddKeyChar(TVellocKeyCharType AKeyCharType, QChar AChar);

  bool FoldTags() const { return FFoldTags; }
  void SetFoldTags(bool AValue) { FFoldTags = AValue; }
  bool IsSharedCloseFound() const { return FIsSharedCloseFound; }
  void SetIsSharedCloseFound(bool AValue) { FIsSharedCloseFound = AValue; }
  bool BythonPreprocessor() const { return FBythonPreprocessor; }
  void SetBythonPreprocessor(bool AValue) { FBythonPreprocessor = AValue; }
  bool MatchingPairHighlight() const { return FMatchingPairHighlight; }
  void SetMatchingPairHighlight(bool AValue) { FMatchingPairHighlight = AValue; }
  bool Changed() const { return FChanged; }
  void SetChanged(bool AValue) { FChanged = AValue; }
  const QString& Sample() const { return FSample; }
  void SetSample(const QString& AValue) { FSample = AValue; }
  int32_t MaxLengthOfContinuousString() const { return FMaxLengthOfContinuousString; }
  void SetMaxLengthOfContinuousString(int32_t AValue) { FMaxLengthOfContinuousString = AValue; }

  const QStringList& JSON() const { return FJSON; }
  void SetJSON(const QString& AText);
  // Reading gives the caption of the property editor's action.
  QString Load() const { return QStringLiteral("Load highlighter from file"); }
  void SetLoad(const QString& AFileName);
  bool Loaded() const { return FLoaded; }
  bool Loading() const { return FLoading; }
  void SetLoading(bool AValue) { FLoading = AValue; }

  IVellocEditorServices* Editor() const { return FEditor; }
  TVellocLines* Lines() const { return FLines; }
  void SetLines(TVellocLines* AValue) { FLines = AValue; }

  void Clear();
  // A definition that fails to load leaves the previous one in place; the
  // error names AFileName (or the definition's name) when given.
  void LoadFromStream(QIODevice& AStream, const QString& AName = QString(), const QString& AFileName = QString());
  void LoadFromFile(const QString& AFileName);
  void LoadFromJSON();
  void AddKeywords(const QStringList& AKeywords);
  void GetKeywords(QStringList* AKeywords) const;
  void UpdateAttributes();
  void PrepareYAMLHighlighter();
  // Copies the definition text of another highlighter.
  void Assign(const TVellocHighlighter& ASource);

  // Scanning: ResetRange or SetRange, SetLine, then read the token and call
  // Next until EndOfLine; Range is then the value to keep with the line.
  void ResetRange() { FRange = FMainRules.get(); }
  void SetRange(TVellocRange* AValue) { FRange = AValue; }
  TVellocRange* Range() const { return FRange; }
  void SetLine(const QString& AText);
  void Next();
  void NextToEndOfLine();
  bool EndOfLine() const { return FEndOfLine; }
  QString GetToken() const { return FLineText.mid(FTokenPosition, FRunPosition - FTokenPosition); }
  int32_t TokenPosition() const { return FTokenPosition; }
  int32_t TokenLength() const { return FRunPosition - FTokenPosition; }
  TVellocToken* Token() const { return FToken; }
  TVellocHighlighterAttribute* TokenAttribute() const { return FToken ? FToken->Attribute() : nullptr; }
  TVellocHighlighterAttribute* RangeAttribute() const { return FRange ? FRange->Attribute() : nullptr; }
  TVellocRangeType TokenType() const;
  bool RightToLeftToken() const { return FRightToLeftToken; }
  // The furthest index of the line the last Next read.
  int32_t ReadTo() const { return FReadTo; }
  using TScanPoint = TVellocScanPoint;
  TScanPoint ScanPoint(int32_t ARead) const;
  // SetLine, but with the scan taken up at the point.
  void ResumeLine(const QString& AText, const TScanPoint& APoint);
  // Changes whenever the definition does, which its ranges and tokens go with.
  uint64_t Generation() const { return FGeneration; }

  // Keeping the range state of the line store. Each scans from the range kept
  // for the line before (the main rules for line 0) and stores each line's
  // end range in its record.
  // From ALine on until a line's new end range equals the one kept for it;
  // returns that line, or the last line (-1 for an empty store).
  int32_t RescanRangesFrom(TVellocLines& ALines, int32_t ALine);
  // Every line.
  void RescanRanges(TVellocLines& ALines);
  // After ACount lines from AIndex were inserted or changed (0 after a
  // deletion): as far as the change reaches, which gives the same ranges as
  // RescanRanges. Returns the last line scanned (AIndex - 1 when none was).
  // A line after AScanTo is not scanned: the lines from there on are left to
  // be scanned when read, and the last line is returned.
  int32_t RescanChangedRanges(TVellocLines& ALines, int32_t AIndex, int32_t ACount, int32_t AScanTo = INT32_MAX);
  // Scans the lines left unscanned as far as ATo, each from the one before;
  // the scan state of a line being read is kept.
  void ScanDeferredRanges(TVellocLines& ALines, int32_t ATo);

private:
  void Prepare();
  // Moves the definition of a highlighter that was just filled by an import.
  void TakeDefinition(TVellocHighlighter& ASource);
  void AddAttributes(TVellocRange* ARange);
  void UpdateAttributes(TVellocRange* ARange, TVellocRange* AEnclosing);
  void UpdateAttribute(TVellocHighlighterAttribute* AAttribute, TVellocRange* AEnclosing);
  void FreeTemporaryTokens();
  TVellocRange* ParentOf(TVellocRange* ARange) const;
  void ScanLine(TVellocLines& ALines, int32_t ALine);
  // Scans a long line from its start to its end as NextToEndOfLine does,
  // but from a state kept of the last long line scanned, before the first
  // character that differs, to where the state meets the kept one again
  // behind the last one that differs.
  void ScanLongLine(const QString& AText);
  void ForgetLongLine()
  {
    FLongLine = TLongLineScan();
    ++FGeneration;
  }

  static TImportFunction& ImportFunction();

  IVellocEditorServices* FEditor;
  TVellocLines* FLines = nullptr;
  std::unique_ptr<TVellocRange> FMainRules;
  QString FName;
  TVellocHighlighterOptions FOptions;
  std::vector<std::pair<QString, TVellocHighlighterAttribute*>> FAttributes;
  std::unique_ptr<TVellocHighlighterColors> FColors;
  std::unique_ptr<TVellocHighlighterComments> FComments;
  std::unique_ptr<TVellocSkipRegions> FCompletionProposalSkipRegions;
  std::vector<std::unique_ptr<TVellocCodeFoldingRegion>> FCodeFoldingRegions;
  std::unique_ptr<QStringList> FCodeFoldingVoidElements;
  std::vector<std::unique_ptr<TVellocMatchingPairToken>> FMatchingPairs;
  bool FFoldTags = false;
  bool FIsSharedCloseFound = false;
  bool FBythonPreprocessor = false;
  bool FMatchingPairHighlight = true;
  bool FChanged = false;
  QString FSample;
  int32_t FMaxLengthOfContinuousString = 500;
  QStringList FJSON;
  bool FLoaded = false;
  bool FLoading = false;

  // Scan state.
  QString FLineText; // keeps the scanned text alive
  const char16_t* FLine = nullptr;
  int32_t FRunPosition = 0;
  int32_t FTokenPosition = 0;
  TVellocToken* FToken = nullptr;
  TVellocRange* FRange = nullptr;
  bool FEndOfLine = false;
  bool FPreviousEndOfLine = false;
  bool FBeginningOfLine = true;
  bool FSkipWhitespace = false;
  bool FRightToLeftToken = false;
  TVellocCharSet FAllDelimiters;
  std::vector<std::unique_ptr<TVellocToken>> FTemporaryTokens;
  int32_t FReadTo = 0; // the furthest index the last Next read

  struct TLongLineScan
  {
    QString Text;
    TVellocRange* Start = nullptr;
    TVellocRange* End = nullptr;
    TVellocToken* EndClosing = nullptr;
    std::vector<TScanPoint> Points;
  };
  TLongLineScan FLongLine;
  uint64_t FGeneration = 0;
};

// Loads and saves the colour theme of a highlighter.
class TVellocTheme
{
public:
  using TThemeFunction = std::function<void(TVellocHighlighter& AHighlighter, const QString& AFileName)>;
  // The theme-file reader and writer.
  static void SetThemeFunctions(TThemeFunction ALoad, TThemeFunction ASave);

  explicit TVellocTheme(TVellocHighlighter* AHighlighter) : FHighlighter(AHighlighter) {}

  QString Load() const { return QStringLiteral("Load theme from file"); }
  void SetLoad(const QString& AFileName);
  QString Save() const { return QStringLiteral("Save theme to file"); }
  void SetSave(const QString& AFileName);

private:
  TVellocHighlighter* FHighlighter;
};

#pragma once

#include "Velloc.CodeFolding.Ranges.h"

#include <QChar>
#include <QString>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

class TVellocCodeFoldingRegion;
class TVellocCodeFoldingRegionItem;
class TVellocHighlighter;
class TVellocLines;
class TVellocSkipRegionItem;

// What the scan reads besides the text and the definition.
struct TVellocCodeFoldingScanSettings
{
  bool TextFolding = false;
  bool Outlining = false;
  bool OutlinedBySpacesAndTabs = true;
  QChar OutlineCharacter = u'.';
  bool FoldMultilineComments = false;
  bool GuideLinesVisible = true;
  int32_t TabWidth = 4;
  bool Columns = false;
};

// What one scan changed, for the per-line tables: the ranges that are new or
// changed, and the lines (from 1) of ranges that went or moved.
struct TVellocCodeFoldingScanResult
{
  bool Full = false;
  std::vector<TVellocCodeFoldingRange*> Changed;
  std::vector<int32_t> Lines;
  // First lines of collapsed ranges that the scan made anew.
  std::vector<int32_t> Collapsed;
  // The ranges that were open where the scan started, and the addresses of
  // the ranges it freed (to be told apart only, never to be read).
  std::vector<TVellocCodeFoldingRange*> OpenAtStart;
  std::vector<const void*> Removed;
};

// Builds the fold-range tree from the text. It keeps the scan state at the
// start of every line, so that after an edit it scans from the first changed
// line only until its state meets the stored one; the tree is then the one a
// scan of the whole text gives.
class TVellocCodeFoldingScanner
{
public:
  struct TContext
  {
    TVellocLines* Lines = nullptr;
    TVellocHighlighter* Highlighter = nullptr;
    TVellocAllCodeFoldingRanges* Ranges = nullptr;
    TVellocCodeFoldingScanSettings Settings;
    // Called every hundredth of the lines with the lines scanned so far.
    std::function<void(int32_t AScanned, int32_t ATotal)> Progress;
  };

  // Forgets the stored states: the next scan is a whole one.
  void Reset();
  // Clears the tree and scans the whole text.
  TVellocCodeFoldingScanResult FullScan(const TContext& AContext);
  // Scans what the edits since the last scan reached; a whole scan when
  // nothing is stored.
  TVellocCodeFoldingScanResult Rescan(const TContext& AContext);
  bool Dirty() const { return !FValid || FDirtyFrom <= FDirtyTo; }
  bool Valid() const { return FValid; }

  // The line store's changes, indexes from 0.
  void LinesInserted(int32_t AIndex, int32_t ACount);
  void LinesDeleted(int32_t AIndex, int32_t ACount);
  void LinesChanged(int32_t AIndex, int32_t ACount);

private:
  struct TNode
  {
    const void* Value;
    int32_t Parent;
    // The length of the chain it ends, and its first node: two chains
    // that differ there are told apart without a walk.
    int32_t Depth;
    int32_t Root;
  };
  // Kept for every line, so small: the outline scan keeps its open block
  // comment where the token scan keeps its skip stack, and its previous
  // level in place of the region stack.
  struct TState
  {
    int32_t Open = CInvalid;
    int32_t Skip = -1;
    int32_t Region = -1;
    bool Valid() const { return Open != CInvalid; }
  };
  static constexpr int32_t CInvalid = INT32_MIN;

  int32_t Push(int32_t AParent, const void* AValue);
  TState CurrentState() const;
  void RestoreState(const TState& AState);
  bool SameState(const TState& A, const TState& B) const;
  void BeginScan(const TContext& AContext);
  void ScanLine(int32_t AIndex);
  void ScanTokenLine(int32_t AIndex);
  void ScanOutlineLine(int32_t AIndex);
  void FinishText();
  void FinishTokenText(int32_t ALastLine);
  void AddTagRegions(int32_t AFirst, int32_t ALast, bool& AAdded);
  int32_t LastNonBlankLine() const;

  // Token scan steps; APos is the index in the line (from 0).
  bool IsEscaped(int32_t APos) const;
  bool CloseSkipRegion(int32_t& APos);
  void OpenSkipRegion(int32_t& APos, bool& ALineComment);
  void CloseFoldRanges(int32_t& APos, bool AFirstToken);
  bool OpenFoldRange(int32_t& APos, bool AFirstToken);
  void SetToLine(TVellocCodeFoldingRange* ARange);
  void PushOpen(TVellocCodeFoldingRange* ARange);
  void PopOpen();
  void RemoveOpen(size_t AIndex);
  TVellocCodeFoldingRange* AddRange(int32_t AFromLine, int32_t AIndentLevel, int32_t AFoldRangeLevel,
                                    TVellocCodeFoldingRegionItem* AItem);
  int32_t IndentLevel(const QString& AText) const;

  TContext FContext;
  TVellocCodeFoldingRegion* FRegion = nullptr;
  const QString* FText = nullptr;
  int32_t FLine = 0; // from 1
  uint64_t FSequence = 0;
  std::vector<TNode> FNodes;
  std::vector<TState> FStates; // at the start of each line, and after the last
  // The working state: the stacks and their nodes.
  std::vector<TVellocCodeFoldingRange*> FOpen;
  int32_t FOpenNode = -1;
  std::vector<const TVellocSkipRegionItem*> FSkip;
  int32_t FSkipNode = -1;
  int32_t FRegionNode = -1;
  int32_t FPreviousLevel = -1;
  int32_t FComment = -1;
  std::vector<TVellocCodeFoldingRange*> FCreated;
  // The last long line scanned, so that a key in it is scanned again from a
  // place before the change only, and only until the scan meets the old one.
  // Places are kept while the line has done nothing to the ranges yet.
  struct TLinePlace
  {
    int32_t Pos = 0;
    int32_t Skip = -1;
    bool FirstToken = true;
  };
  struct TLongLine
  {
    int32_t Line = -1; // from 0; -1: none
    QString Text;
    TState Start;
    int32_t EndSkip = -1;
    bool Effects = false; // the scan of the line opened, closed or read on for a range
    std::vector<TLinePlace> Places;
  };
  TLongLine FLong;
  // Counts what a scan did to the ranges (and reads of a line's rest).
  uint64_t FEffects = 0;
  bool FValid = false;
  bool FTextFolding = false;
  int32_t FDirtyFrom = INT32_MAX;
  int32_t FDirtyTo = -1;
  int32_t FLastNonBlank = 0;
};

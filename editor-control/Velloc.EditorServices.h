#pragma once

#include "Velloc.Replace.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TVellocCodeFolding;
class TVellocColors;
class TVellocFonts;
class TVellocFontStyles;
class TVellocHighlightLine;
class TVellocWordWrap;

// The editor options that decide which parts of a colour theme are applied.
enum class TVellocThemeOption : uint8_t { eoLoadColors, eoLoadFontNames, eoLoadFontSizes, eoLoadFontStyles };

// What the non-visual parts of the editor control ask of the editing view.
// The control implements it; tests use a fake. The parts that definition and
// theme files write into have defaults so that an editor without them simply
// skips those parts.
class IVellocEditorServices
{
public:
  virtual ~IVellocEditorServices() = default;

  virtual void ClearCodeFolding() = 0;
  virtual void ClearHighlightLine() = 0;
  virtual void ClearMatchingPair() = 0;
  virtual void InitCodeFolding() = 0;
  virtual void RescanHighlighterRanges() = 0;
  // Whether the text holds no character at all.
  virtual bool IsTextEmpty() const = 0;
  // The additional-keywords event: false when no handler is assigned.
  virtual bool DoAdditionalKeywords(const QString& AHighlighterName, QStringList& AKeywords) = 0;

  virtual bool FindNext(bool AHandleNotFound) = 0;
  virtual bool FindPrevious(bool AHandleNotFound) = 0;
  virtual void MoveCaretToBeginning() = 0;
  virtual bool ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                                   TVellocReplaceTextAction AAction) = 0;

  // Another definition by name, owned by the caller; none when there is none.
  virtual std::unique_ptr<QIODevice> CreateHighlighterStream(const QString& AName)
  {
    (void)AName;
    return nullptr;
  }
  // Inside a form designer every part of a theme is applied.
  virtual bool IsDesigning() const { return false; }
  virtual bool ThemeOption(TVellocThemeOption AOption) const
  {
    (void)AOption;
    return true;
  }

  virtual TVellocColors* Colors() const { return nullptr; }
  virtual TVellocFonts* Fonts() const { return nullptr; }
  virtual TVellocFontStyles* FontStyles() const { return nullptr; }
  virtual TVellocCodeFolding* CodeFolding() const { return nullptr; }
  virtual TVellocHighlightLine* HighlightLine() const { return nullptr; }
  virtual TVellocWordWrap* WordWrap() const { return nullptr; }

  virtual void SetURIOpener(bool AValue) { (void)AValue; }
  // Applies the colour set to the view and its fonts.
  virtual void UpdateColors() {}
  virtual void ClearMinimapBuffer() {}
  virtual void SizeOrFontChanged(bool AFontChanged) { (void)AFontChanged; }
  virtual void Invalidate() {}
};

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
enum class TVellocThemeOption : uint8_t
{
  eoLoadColors,
  eoLoadFontNames,
  eoLoadFontSizes,
  eoLoadFontStyles
};

// What the non-visual parts of the editor control ask of the editing view.
// The control implements it; tests use a fake. Every member is pure, so an
// implementation that forgets one does not compile into a silent no-op; an
// editor without some parts (no fonts, no folding) returns null for them.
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

  // Another definition by name, owned by the caller; null when there is none.
  virtual std::unique_ptr<QIODevice> CreateHighlighterStream(const QString& AName) = 0;
  // Inside a form designer every part of a theme is applied.
  virtual bool IsDesigning() const = 0;
  virtual bool ThemeOption(TVellocThemeOption AOption) const = 0;

  // Parts that definition and theme files write into; null skips that part.
  virtual TVellocColors* Colors() const = 0;
  virtual TVellocFonts* Fonts() const = 0;
  virtual TVellocFontStyles* FontStyles() const = 0;
  virtual TVellocCodeFolding* CodeFolding() const = 0;
  virtual TVellocHighlightLine* HighlightLine() const = 0;
  virtual TVellocWordWrap* WordWrap() const = 0;

  virtual void SetURIOpener(bool AValue) = 0;
  // Applies the colour set to the view and its fonts.
  virtual void UpdateColors() = 0;
  virtual void ClearMinimapBuffer() = 0;
  virtual void SizeOrFontChanged(bool AFontChanged) = 0;
  virtual void Invalidate() = 0;
};

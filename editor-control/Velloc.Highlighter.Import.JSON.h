#pragma once

#include "Exception.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QIODevice;
class TJSONArray;
class TJSONObject;
class TVellocCodeFoldingRegion;
class TVellocHighlighter;
class TVellocHighlighterAttribute;
class TVellocKeyList;
class TVellocRange;
class TVellocSet;
enum class TVellocFontStyleId : uint8_t;

// Theme files name the styles of method names and strings as the elements do
// ("MethodName", "String"); the property names are read as well.
std::optional<TVellocFontStyleId> ThemeStyleId(const QString& AName);
QString ThemeStyleName(TVellocFontStyleId AId);

// A definition or theme file that cannot be read. The message names the
// problem and, when known, the file.
class EJSONImportException : public Exception
{
public:
  using Exception::Exception;
};

// Reads a highlighter definition or a colour theme into a highlighter and the
// editor that owns it. One importer serves one load.
class TVellocHighlighterImportJSON
{
public:
  // How deep includes of other definitions may nest.
  static constexpr int MaxIncludeDepth = 8;

  explicit TVellocHighlighterImportJSON(TVellocHighlighter* AHighlighter) : FHighlighter(AHighlighter) {}

  // The name shown in error messages and guarded against self-inclusion.
  void SetFileName(const QString& AValue) { FFileName = AValue; }

  // From the stream's position to its end. False when it holds nothing but
  // blanks (the highlighter is then untouched).
  bool ImportFromStream(QIODevice& AStream);
  void ImportColorsFromStream(QIODevice& AStream);

private:
  template <typename F> void Guarded(const QString& AFileName, F&& ARead);
  void ImportRoot(TJSONObject* ARoot);
  void ImportRange(TJSONObject* AJSON, TVellocRange* ARange, TVellocRange* AParent, bool ASkipOwnProperties,
                   const QString& AElementPrefix);
  void ImportRangeInclude(TJSONObject* AJSON, TVellocRange* ARange, TVellocRange* AParent);
  void ImportKeyList(TJSONObject* AJSON, TVellocKeyList* AKeyList, const QString& AElementPrefix);
  void ImportSet(TJSONObject* AJSON, TVellocSet* ASet, const QString& AElementPrefix);
  void ImportAttributes(TJSONObject* AJSON, TVellocHighlighterAttribute* AAttribute, const QString& AElementPrefix);
  void ImportEditorSettings(TJSONObject* AJSON);
  void ImportCodeFolding(TJSONObject* AJSON);
  void ImportSkipRegions(TJSONArray* AItems, TVellocCodeFoldingRegion* ARegion);
  void ImportFoldRegions(TJSONArray* AItems, TVellocCodeFoldingRegion* ARegion);
  void ImportFoldRegionProperties(TJSONObject* AJSON, class TVellocCodeFoldingRegionItem* AItem);
  void ImportMatchingPairs(TJSONArray* AItems);
  void ImportCompletionProposal(TJSONArray* AItems);
  void ImportHighlightLines(TJSONArray* AItems);
  void ImportTheme(TJSONObject* ATheme);
  bool MultiHighlighter() const;
  // Parses the named definition and hands it to AUse; nothing when the editor
  // has none. Guards against cycles and path names.
  template <typename F> void WithInclude(const QString& AName, F&& AUse);
  // The include of a list item, read before the item: ASection's AKey array of
  // the other definition, or with no section the AKey array of its first
  // folding range. False when includes are off.
  template <typename F> bool IncludeBefore(TJSONObject* AItem, const QString& ASection, const QString& AKey, F&& ARead);

  TVellocHighlighter* FHighlighter;
  QString FFileName;
  QStringList FIncludes; // the definitions being read, outermost first
};

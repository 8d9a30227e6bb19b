/*
 * Reads JSON highlighter definitions and colour themes into a highlighter and its editor.
 * ImportFromStream parses the root object, and ImportRoot clears the highlighter and reads the
 * sections in a fixed order. That order is header flags, editor settings, the main rule tree, code
 * folding, matching pairs, completion skip regions, the element table and highlight-line rules.
 * With the multi-highlighter option, items naming a "File" pull in another definition through the
 * editor's stream factory, and FIncludes holds the chain of open definitions to stop cycles and
 * deep nesting. All reading runs inside Guarded, which turns parse and model errors into
 * EJSONImportException with the file name.
 */
#include "Velloc.Highlighter.Import.JSON.h"

#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.h"
#include "Velloc.JSONDataObjects.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"

#include <QFileInfo>
#include <QIODevice>

namespace
{

using enum TJSONDataType;

// A string unchanged, a Boolean as "true"/"false", missing or null as empty;
// a container raises the model's cast error.
QString Text(TJSONObject* AJSON, const QString& AName)
{
  return AJSON->ValueString(AName);
}

// True only for the literal true or the string "true".
bool Flag(TJSONObject* AJSON, const QString& AName)
{
  // Only the type tag decides. A Boolean is taken as is, a string must equal "true" exactly, and a
  // missing value is false.
  switch (AJSON->Types(AName))
  {
  case jdtBool: return AJSON->ValueBoolean(AName);
  case jdtString: return AJSON->ValueString(AName) == QStringLiteral("true");
  case jdtNone: return false;
  default: AJSON->ValueString(AName); return false; // raises the cast error
  }
}

// "true"/"false" in any case, or a number (zero is false).
bool TextFlag(TJSONObject* AJSON, const QString& AName, bool ADefault = false)
{
  // Surrounding spaces are ignored. " TRUE " gives true, "2" gives true, "0" gives false, "0.5"
  // gives true through the floating-point fallback, and "yes" gives ADefault.
  const QString LText = Text(AJSON, AName).trimmed();
  if (LText.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (LText.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
    return false;
  int32_t LNumber = 0;
  if (JSONTryStrToInt(LText, LNumber))
    return LNumber != 0;
  bool LOk = false;
  const double LFloat = LText.toDouble(&LOk);
  return LOk ? LFloat != 0 : ADefault;
}

TVellocCharSet CharSet(TJSONObject* AJSON, const QString& AName)
{
  TVellocCharSet LSet;
  // Each character keeps only its low byte, so U+0141 enters the set as 0x41, the same as 'A'.
  for (QChar LChar : Text(AJSON, AName))
    LSet.Include(char16_t(LChar.unicode() & 0xFF));
  return LSet;
}

// The first character; NUL for empty text.
QChar Character(TJSONObject* AJSON, const QString& AName)
{
  const QString LText = Text(AJSON, AName);
  return LText.isEmpty() ? QChar() : LText.front();
}

TColor Colour(TJSONObject* AJSON, const QString& AName)
{
  return AJSON->Values(AName).ToColor();
}

TVellocRangeType TokenType(TJSONObject* AJSON, const QString& AName)
{
  // The position in this list is the enum value returned by the cast, so the list order must
  // follow TVellocRangeType.
  static const char* const CNames[] = {"Unspecified",
                                       "Address",
                                       "AssemblerComment",
                                       "AssemblerReservedWord",
                                       "Attribute",
                                       "BlockComment",
                                       "Character",
                                       "Directive",
                                       "HexNumber",
                                       "HighlightedBlock",
                                       "HighlightedBlockSymbol",
                                       "LineComment",
                                       "MailtoLink",
                                       "Method",
                                       "MethodName",
                                       "Number",
                                       "ReservedWord",
                                       "String",
                                       "Symbol",
                                       "WebLink"};
  const QString LText = Text(AJSON, AName);
  // Both a case-insensitive match and pure ASCII text are required, so "string" gives
  // TVellocRangeType(17). Non-ASCII text never matches, even where case folding would equate it
  // with a listed name.
  for (size_t i = 0; i < std::size(CNames); ++i)
    if (LText.compare(QLatin1String(CNames[i]), Qt::CaseInsensitive) == 0 &&
        std::all_of(LText.begin(), LText.end(), [](QChar C) { return C.unicode() < 128; }))
      return TVellocRangeType(i);
  return TVellocRangeType::ttUnspecified;
}

TVellocBreakType BreakType(TJSONObject* AJSON, const QString& AName)
{
  // Case-sensitive: "Any" gives btAny, empty or "Term" gives btTerm, and anything else, such as
  // "any", gives btUnspecified.
  const QString LText = Text(AJSON, AName);
  if (LText == QStringLiteral("Any"))
    return TVellocBreakType::btAny;
  if (LText.isEmpty() || LText == QStringLiteral("Term"))
    return TVellocBreakType::btTerm;
  return TVellocBreakType::btUnspecified;
}

TVellocSkipRegionItemType RegionType(TJSONObject* AJSON, const QString& AName)
{
  // Case-sensitive, and any other text, including empty, falls to the multi-line string type.
  const QString LText = Text(AJSON, AName);
  if (LText == QStringLiteral("SingleLine"))
    return TVellocSkipRegionItemType::ritSingleLineComment;
  if (LText == QStringLiteral("MultiLine"))
    return TVellocSkipRegionItemType::ritMultiLineComment;
  if (LText == QStringLiteral("SingleLineString"))
    return TVellocSkipRegionItemType::ritSingleLineString;
  return TVellocSkipRegionItemType::ritMultiLineString;
}

QStringList TextArray(TJSONArray* AArray)
{
  QStringList LList;
  for (int32_t i = 0; i < AArray->Count(); ++i)
    LList << AArray->ValueString(i);
  return LList;
}

// Each object item; null items are skipped, other kinds raise the cast error.
template <typename F> void ForEachObject(TJSONArray* AArray, F&& AUse)
{
  for (int32_t i = 0; i < AArray->Count(); ++i)
    if (AArray->Types(i) != jdtNone)
    {
      // Items typed jdtNone are treated as null and skipped. Any other non-object raises when
      // ValueObject is read.
      TJSONObject* LItem = AArray->Values(i).ValueObject();
      AUse(LItem);
    }
}

// The AKey array under ASection of an included definition; none when the
// definition lacks the section.
TJSONArray* IncludedArray(TJSONObject* ADocument, const QString& ASection, const QString& AKey)
{
  // An included definition without the section adds nothing instead of failing.
  if (!ADocument->Contains(ASection))
    return nullptr;
  return ADocument->ValueObject(ASection)->ValueArray(AKey);
}

// The AKey array of the first folding range of an included definition.
TJSONArray* IncludedFoldingArray(TJSONObject* ADocument, const QString& AKey)
{
  TJSONArray* LRanges = IncludedArray(ADocument, QStringLiteral("CodeFolding"), QStringLiteral("Ranges"));
  // Only the first folding range is consulted, and only when it is an object.
  if (!LRanges || LRanges->Count() == 0 || LRanges->Types(0) != jdtObject)
    return nullptr;
  return LRanges->ValueObject(0)->ValueArray(AKey);
}

bool IsPlainName(const QString& AName)
{
  // Keeps includes to bare definition names. "C" passes, while "a/b", "..\x", "c:x", ".hidden" and
  // names holding NUL are refused.
  return !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\')) &&
         !AName.contains(QStringLiteral("..")) && !AName.contains(QLatin1Char(':')) &&
         !AName.startsWith(QLatin1Char('.')) && !AName.contains(QChar(0));
}

QString InFile(const QString& AFileName)
{
  // Gives a suffix such as ` (in "C.json")` for error messages, or nothing when the name is
  // unknown.
  return AFileName.isEmpty() ? QString() : QStringLiteral(" (in \"%1\")").arg(AFileName);
}

std::unique_ptr<TJSONObject> ParseObject(QIODevice& AStream)
{
  // A stream that yields no document gives null, which callers treat as nothing to read. A root
  // that is not an object raises the cast error.
  std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::ParseFromStream(AStream);
  if (!LDocument)
    return nullptr;
  if (!dynamic_cast<TJSONObject*>(LDocument.get()))
    throw EJSONCastException(QStringLiteral("Invalid class typecast"));
  return std::unique_ptr<TJSONObject>(static_cast<TJSONObject*>(LDocument.release()));
}

} // namespace

// The catch order matters. An EJSONImportException, for example from a nested include, passes up
// unchanged with its own file name instead of being wrapped again. Parser errors gain their line
// and column, and other Exception types get the generic prefix.
template <typename F> void TVellocHighlighterImportJSON::Guarded(const QString& AFileName, F&& ARead)
{
  try
  {
    ARead();
  }
  catch (const EJSONImportException&)
  {
    throw;
  }
  catch (const EJSONParserException& E)
  {
    throw EJSONImportException(QStringLiteral("JSON parse error on line %1 column %2: %3%4")
                                   .arg(E.LineNum())
                                   .arg(E.Column())
                                   .arg(E.Message(), InFile(AFileName)));
  }
  catch (const Exception& E)
  {
    throw EJSONImportException(QStringLiteral("Error in highlighter import: %1%2").arg(E.Message(), InFile(AFileName)));
  }
}

bool TVellocHighlighterImportJSON::ImportFromStream(QIODevice& AStream)
{
  bool LRead = false;
  FIncludes.clear();
  // Seeding the chain with the definition's own base name (for example "C" for "C.json") lets a
  // definition that includes itself be caught as a cycle.
  if (!FFileName.isEmpty())
    FIncludes << QFileInfo(FFileName).completeBaseName();
  Guarded(FFileName,
          [&]
          {
            std::unique_ptr<TJSONObject> LRoot = ParseObject(AStream);
            if (!LRoot)
              return;
            // The flag is set before importing, so false means only that the stream held no
            // document. Import errors propagate instead.
            LRead = true;
            ImportRoot(LRoot.get());
          });
  return LRead;
}

bool TVellocHighlighterImportJSON::MultiHighlighter() const
{
  return FHighlighter->Options().Contains(TVellocHighlighterOption::hoMultiHighlighter);
}

template <typename F>
bool TVellocHighlighterImportJSON::IncludeBefore(TJSONObject* AItem, const QString& ASection, const QString& AKey,
                                                 F&& ARead)
{
  // The return value says whether includes were considered, not whether anything was found. It is
  // true for every item under the multi-highlighter option, so callers then apply their duplicate
  // checks.
  if (!MultiHighlighter())
    return false;
  WithInclude(Text(AItem, QStringLiteral("File")),
              [&](TJSONObject* ADocument)
              {
                // An empty section selects the first folding range of the included definition
                // instead of a named section.
                TJSONArray* LItems = ASection.isEmpty() ? IncludedFoldingArray(ADocument, AKey)
                                                        : IncludedArray(ADocument, ASection, AKey);
                if (LItems)
                  ARead(LItems);
              });
  return true;
}

template <typename F> void TVellocHighlighterImportJSON::WithInclude(const QString& AName, F&& AUse)
{
  if (AName.isEmpty())
    return;
  // The name is checked before the chain. An unsafe name is refused even on its first use, and the
  // error names the definition that contained it.
  if (!IsPlainName(AName))
    throw EJSONImportException(QStringLiteral("Error in highlighter import: Include \"%1\" is not a plain "
                                              "definition name%2")
                                   .arg(AName, InFile(FIncludes.isEmpty() ? QString() : FIncludes.last())));
  // The comparison is case-insensitive, so "c" after "C" is a cycle. The message shows the whole
  // chain, for example "A -> B -> A", and a chain longer than MaxIncludeDepth is refused the same
  // way.
  if (FIncludes.contains(AName, Qt::CaseInsensitive) || FIncludes.size() > MaxIncludeDepth)
    throw EJSONImportException(QStringLiteral("Error in highlighter import: Include cycle: %1")
                                   .arg((FIncludes + QStringList{AName}).join(QStringLiteral(" -> "))));
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  // Without an editor, or without a stream for the name, the include is skipped silently.
  if (!LEditor)
    return;
  std::unique_ptr<QIODevice> LStream = LEditor->CreateHighlighterStream(AName);
  if (!LStream)
    return;
  // The name is pushed only once a stream exists and is popped on both the normal and the
  // exception path, so FIncludes always matches the includes currently open.
  FIncludes << AName;
  try
  {
    Guarded(AName,
            [&]
            {
              std::unique_ptr<TJSONObject> LDocument = ParseObject(*LStream);
              if (LDocument)
                AUse(LDocument.get());
            });
  }
  catch (...)
  {
    FIncludes.removeLast();
    throw;
  }
  FIncludes.removeLast();
}

void TVellocHighlighterImportJSON::ImportRoot(TJSONObject* ARoot)
{
  // Everything from a previous definition goes first, so the import rebuilds from scratch.
  FHighlighter->Clear();
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  TJSONObject* LHighlighter = ARoot->ValueObject(QStringLiteral("Highlighter"));
  // Set first because every later include check reads this option.
  FHighlighter->SetOption(TVellocHighlighterOption::hoMultiHighlighter,
                          Flag(LHighlighter, QStringLiteral("MultiHighlighter")));
  // Each character contributes its low byte, as in CharSet.
  FHighlighter->ExludedWordBreakCharacters = CharSet(LHighlighter, QStringLiteral("ExcludedWordBreakCharacters"));
  if (Flag(LHighlighter, QStringLiteral("YAML")))
  {
    TVellocHighlighter* LTarget = FHighlighter;
    // The hook captures the highlighter pointer and runs later, before the highlighter prepares.
    // Without YAML, any earlier hook is removed.
    FHighlighter->BeforePrepare = [LTarget] { LTarget->PrepareYAMLHighlighter(); };
  }
  else
    FHighlighter->BeforePrepare = nullptr;
  // The sample and the editor settings are read only when an editor exists, because
  // ImportEditorSettings uses it without a check.
  if (LEditor)
  {
    TJSONArray* LSample = LHighlighter->ValueArray(QStringLiteral("Sample"));
    // Sample lines are joined with no separator, so each array item must carry its own line
    // breaks.
    FHighlighter->SetSample(TextArray(LSample).join(QString()));
    ImportEditorSettings(LHighlighter->ValueObject(QStringLiteral("Editor")));
  }
  // The main rules have no parent, read their own properties and use no element prefix.
  ImportRange(LHighlighter->ValueObject(QStringLiteral("MainRules")), FHighlighter->MainRules(), nullptr, false,
              QString());
  ImportCodeFolding(ARoot->ValueObject(QStringLiteral("CodeFolding")));
  ImportMatchingPairs(ARoot->ValueObject(QStringLiteral("MatchingPair"))->ValueArray(QStringLiteral("Pairs")));
  ImportCompletionProposal(
      ARoot->ValueObject(QStringLiteral("CompletionProposal"))->ValueArray(QStringLiteral("SkipRegion")));
  // The element table is rebuilt from the editor's current colours after the rule tree and folding
  // data are read.
  FHighlighter->Colors()->AddElements();
  ImportHighlightLines(ARoot->ValueObject(QStringLiteral("HighlightLine"))->ValueArray(QStringLiteral("Items")));
}

void TVellocHighlighterImportJSON::ImportEditorSettings(TJSONObject* AJSON)
{
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  LEditor->SetURIOpener(TextFlag(AJSON, QStringLiteral("URIOpener")));
  if (TVellocCodeFolding* LCodeFolding = LEditor->CodeFolding())
  {
    const bool LOutlining = TextFlag(AJSON, QStringLiteral("Outlining"));
    LCodeFolding->SetOutlining(LOutlining);
    // Outlining switches text folding on whatever "TextFolding" says.
    LCodeFolding->TextFolding()->SetActive(LOutlining || TextFlag(AJSON, QStringLiteral("TextFolding")));
  }
}

void TVellocHighlighterImportJSON::ImportAttributes(TJSONObject* AJSON, TVellocHighlighterAttribute* AAttribute,
                                                    const QString& AElementPrefix)
{
  // The prefix is prepended as is, so prefix "X" with Element "Comment" gives "XComment".
  AAttribute->SetElement(AElementPrefix + Text(AJSON, QStringLiteral("Element")));
  AAttribute->SetParentForeground(TextFlag(AJSON, QStringLiteral("ParentForeground")));
  AAttribute->SetParentBackground(TextFlag(AJSON, QStringLiteral("ParentBackground")));
  // The escape character changes only when the key is present, so an absent key keeps the
  // attribute's current one.
  if (AJSON->Contains(QStringLiteral("EscapeChar")))
    AAttribute->SetEscapeChar(Character(AJSON, QStringLiteral("EscapeChar")));
}

void TVellocHighlighterImportJSON::ImportRange(TJSONObject* AJSON, TVellocRange* ARange, TVellocRange* AParent,
                                               bool ASkipOwnProperties, const QString& AElementPrefix)
{
  // A range naming a file takes its whole body from the included definition, and nothing of its
  // own is read.
  if (MultiHighlighter() && !Text(AJSON, QStringLiteral("File")).isEmpty())
  {
    ImportRangeInclude(AJSON, ARange, AParent);
    return;
  }
  // ASkipOwnProperties is set only when included main rules are merged into a parent. The parent
  // then keeps its settings and only gains the subrules.
  if (!ASkipOwnProperties)
  {
    ARange->Clear();
    ARange->SetCaseSensitive(Flag(AJSON, QStringLiteral("CaseSensitive")));
    ImportAttributes(AJSON->ValueObject(QStringLiteral("Attributes")), ARange->Attribute(), AElementPrefix);
    // Allowed characters and delimiters change only for non-empty text, so an absent key keeps
    // what Clear left.
    if (!Text(AJSON, QStringLiteral("AllowedCharacters")).isEmpty())
      ARange->SetAllowedCharacters(CharSet(AJSON, QStringLiteral("AllowedCharacters")));
    if (!Text(AJSON, QStringLiteral("Delimiters")).isEmpty())
      ARange->SetDelimiters(CharSet(AJSON, QStringLiteral("Delimiters")));
    ARange->SetTokenType(TokenType(AJSON, QStringLiteral("Type")));
    TJSONObject* LProperties = AJSON->ValueObject(QStringLiteral("Properties"));
    ARange->SetCloseOnAnyTerm(Flag(LProperties, QStringLiteral("CloseOnAnyTerm")));
    ARange->SetCloseOnEndOfLine(Flag(LProperties, QStringLiteral("CloseOnEndOfLine")));
    ARange->SetCloseOnTerm(Flag(LProperties, QStringLiteral("CloseOnTerm")));
    ARange->SetCloseParent(Flag(LProperties, QStringLiteral("CloseParent")));
    ARange->SetHereDocument(Flag(LProperties, QStringLiteral("HereDocument")));
    ARange->SetOpenBeginningOfLine(Flag(LProperties, QStringLiteral("OpenBeginningOfLine")));
    ARange->SetOpenEndOfLine(Flag(LProperties, QStringLiteral("OpenEndOfLine")));
    ARange->SetSkipWhitespace(Flag(LProperties, QStringLiteral("SkipWhitespace")));
    ARange->SetSkipWhitespaceOnce(Flag(LProperties, QStringLiteral("SkipWhitespaceOnce")));
    ARange->SetUseDelimitersForText(Flag(LProperties, QStringLiteral("UseDelimitersForText")));
    // An empty list leaves the alternative-close array as Clear left it.
    const QStringList LAlternative = TextArray(LProperties->ValueArray(QStringLiteral("AlternativeClose")));
    if (!LAlternative.isEmpty())
    {
      ARange->SetAlternativeCloseArrayCount(int32_t(LAlternative.size()));
      for (int32_t i = 0; i < LAlternative.size(); ++i)
        ARange->AlternativeCloseArray()[size_t(i)] = LAlternative[i];
    }
    // Both tokens are cleared and their break types reset before AddTokenRange, so nothing from an
    // earlier load stays.
    ARange->OpenToken()->Clear();
    ARange->CloseToken()->Clear();
    ARange->OpenToken()->SetBreakType(TVellocBreakType::btUnspecified);
    ARange->CloseToken()->SetBreakType(TVellocBreakType::btUnspecified);
    TJSONObject* LTokenRange = AJSON->ValueObject(QStringLiteral("TokenRange"));
    const QString LOpen = Text(LTokenRange, QStringLiteral("Open"));
    const QString LClose = Text(LTokenRange, QStringLiteral("Close"));
    ARange->AddTokenRange(LOpen, BreakType(LTokenRange, QStringLiteral("OpenBreakType")), LClose,
                          BreakType(LTokenRange, QStringLiteral("CloseBreakType")));
    // Comment ranges also feed the comment commands, and TVellocHighlighterComments drops repeated
    // tokens.
    if (ARange->TokenType() == TVellocRangeType::ttBlockComment)
      FHighlighter->Comments()->AddBlockComment(LOpen, LClose);
    else if (ARange->TokenType() == TVellocRangeType::ttLineComment)
      FHighlighter->Comments()->AddLineComment(LOpen);
  }
  // SubRules keys are read in document order, null entries are skipped and unknown keys are
  // ignored.
  TJSONObject* LSubRules = AJSON->ValueObject(QStringLiteral("SubRules"));
  for (int32_t i = 0; i < LSubRules->Count(); ++i)
  {
    const QString LName = LSubRules->Names(i);
    if (LSubRules->Items(i)->IsNull())
      continue;
    TJSONArray* LItems = LSubRules->Items(i)->ValueArray(); // another kind raises the cast error
    if (LName == QStringLiteral("Range"))
      ForEachObject(LItems,
                    [&](TJSONObject* LItem)
                    {
                      auto LRange = std::make_unique<TVellocRange>();
                      // Child ranges get ARange as parent but no element prefix, while key lists
                      // and sets at this level do get the prefix.
                      ImportRange(LItem, LRange.get(), ARange, false, QString());
                      // The child is added only after it is fully read, so an exception part-way
                      // frees it with its unique_ptr.
                      ARange->AddRange(std::move(LRange));
                    });
    else if (LName == QStringLiteral("KeyList"))
      ForEachObject(LItems,
                    [&](TJSONObject* LItem)
                    {
                      auto LKeyList = std::make_unique<TVellocKeyList>();
                      ImportKeyList(LItem, LKeyList.get(), AElementPrefix);
                      ARange->AddKeyList(std::move(LKeyList));
                    });
    else if (LName == QStringLiteral("Set"))
      ForEachObject(LItems,
                    [&](TJSONObject* LItem)
                    {
                      auto LSet = std::make_unique<TVellocSet>();
                      ImportSet(LItem, LSet.get(), AElementPrefix);
                      ARange->AddSet(std::move(LSet));
                    });
  }
}

void TVellocHighlighterImportJSON::ImportRangeInclude(TJSONObject* AJSON, TVellocRange* ARange, TVellocRange* AParent)
{
  // There are two outcomes. If the included main rules carry the wanted name, their subrules are
  // merged into AParent, and nothing happens when there is none. Otherwise the first top-level
  // Range of the included main rules with that name is read fully into ARange. When no name
  // matches, ARange is left untouched.
  const QString LIncludeRange = Text(AJSON, QStringLiteral("IncludeRange"));
  const QString LPrefix = Text(AJSON, QStringLiteral("ElementPrefix"));
  WithInclude(Text(AJSON, QStringLiteral("File")),
              [&](TJSONObject* ADocument)
              {
                TJSONObject* LMain =
                    ADocument->ValueObject(QStringLiteral("Highlighter"))->ValueObject(QStringLiteral("MainRules"));
                // Text gives empty for a missing name, so an empty IncludeRange matches included
                // main rules that have no Name.
                if (Text(LMain, QStringLiteral("Name")) == LIncludeRange)
                {
                  if (AParent)
                    ImportRange(LMain, AParent, nullptr, true, LPrefix);
                  return;
                }
                TJSONObject* LSubRules = LMain->ValueObject(QStringLiteral("SubRules"));
                for (int32_t i = 0; i < LSubRules->Count(); ++i)
                {
                  // Only "Range" lists are searched. Key lists, sets and nested ranges below the
                  // first level are not considered.
                  if (LSubRules->Names(i) != QStringLiteral("Range") || LSubRules->Items(i)->IsNull())
                    continue;
                  TJSONArray* LItems = LSubRules->Items(i)->ValueArray();
                  for (int32_t j = 0; j < LItems->Count(); ++j)
                  {
                    if (LItems->Types(j) == jdtNone)
                      continue;
                    TJSONObject* LItem = LItems->Values(j).ValueObject();
                    if (Text(LItem, QStringLiteral("Name")) == LIncludeRange)
                    {
                      ImportRange(LItem, ARange, nullptr, false, LPrefix);
                      return;
                    }
                  }
                }
              });
}

void TVellocHighlighterImportJSON::ImportKeyList(TJSONObject* AJSON, TVellocKeyList* AKeyList,
                                                 const QString& AElementPrefix)
{
  // The words are added in array order after the token type.
  AKeyList->SetTokenType(TokenType(AJSON, QStringLiteral("Type")));
  for (const QString& LWord : TextArray(AJSON->ValueArray(QStringLiteral("Words"))))
    AKeyList->AddKey(LWord);
  ImportAttributes(AJSON->ValueObject(QStringLiteral("Attributes")), AKeyList->Attribute(), AElementPrefix);
}

void TVellocHighlighterImportJSON::ImportSet(TJSONObject* AJSON, TVellocSet* ASet, const QString& AElementPrefix)
{
  ASet->SetCharSet(CharSet(AJSON, QStringLiteral("Symbols")));
  ImportAttributes(AJSON->ValueObject(QStringLiteral("Attributes")), ASet->Attribute(), AElementPrefix);
}

void TVellocHighlighterImportJSON::ImportCodeFolding(TJSONObject* AJSON)
{
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  // Code folding may be absent, and then the regions are still built for the highlighter but no
  // editor setting changes.
  TVellocCodeFolding* LCodeFolding = LEditor ? LEditor->CodeFolding() : nullptr;
  TJSONArray* LRanges = AJSON->ValueArray(QStringLiteral("Ranges"));
  bool LVisible = true;
  bool LHideAtFirstColumn = false;
  QChar LEscapeChar;
  QChar LStringEscapeChar;
  int32_t LCount = 0;
  // The first pass reads options and counts the items that carry a fold or skip region. With three
  // items of which only one has just Options, the count is 2.
  ForEachObject(LRanges,
                [&](TJSONObject* LItem)
                {
                  if (LItem->Contains(QStringLiteral("Options")))
                  {
                    TJSONObject* LOptions = LItem->ValueObject(QStringLiteral("Options"));
                    if (LOptions->Contains(QStringLiteral("BythonPreprocessor")))
                    {
                      // Visibility follows the "BythonPreprocessor" flag when given and stays true
                      // otherwise.
                      LVisible = Flag(LOptions, QStringLiteral("BythonPreprocessor"));
                      FHighlighter->SetBythonPreprocessor(LVisible);
                    }
                    if (LOptions->Contains(QStringLiteral("EscapeChar")))
                      LEscapeChar = Character(LOptions, QStringLiteral("EscapeChar"));
                    if (LOptions->Contains(QStringLiteral("StringEscapeChar")))
                      LStringEscapeChar = Character(LOptions, QStringLiteral("StringEscapeChar"));
                    // FoldTags can only be switched on here and MatchingPairHighlight only off. An
                    // absent or opposite value leaves what Clear set.
                    if (LOptions->Contains(QStringLiteral("FoldTags")) && Flag(LOptions, QStringLiteral("FoldTags")))
                      FHighlighter->SetFoldTags(true);
                    if (LOptions->Contains(QStringLiteral("MatchingPairHighlight")) &&
                        !Flag(LOptions, QStringLiteral("MatchingPairHighlight")))
                      FHighlighter->SetMatchingPairHighlight(false);
                    if (LOptions->Contains(QStringLiteral("HideGuideLineAtFirstColumn")) &&
                        Flag(LOptions, QStringLiteral("HideGuideLineAtFirstColumn")))
                      LHideAtFirstColumn = true;
                  }
                  if (LItem->Contains(QStringLiteral("FoldRegion")) || LItem->Contains(QStringLiteral("SkipRegion")))
                    ++LCount;
                });
  // The region count is set only when there are ranges. An empty array keeps the highlighter's
  // count as it was.
  if (LRanges->Count() > 0)
    FHighlighter->SetCodeFoldingRangeCount(LCount);
  int32_t LIndex = 0;
  // The second pass creates regions in the same order as the first pass counted them, so LIndex
  // runs from 0 to LCount - 1. Each region gets the escape characters that were found last in the
  // first pass, whichever item held them.
  ForEachObject(LRanges,
                [&](TJSONObject* LItem)
                {
                  if (LItem->Contains(QStringLiteral("VoidElements")))
                    for (const QString& LName : TextArray(LItem->ValueArray(QStringLiteral("VoidElements"))))
                      FHighlighter->AddCodeFoldingVoidElement(LName);
                  const bool LHasFold = LItem->Contains(QStringLiteral("FoldRegion"));
                  const bool LHasSkip = LItem->Contains(QStringLiteral("SkipRegion"));
                  if (!LHasFold && !LHasSkip)
                    return;
                  auto LRegion = std::make_unique<TVellocCodeFoldingRegion>();
                  LRegion->SetEscapeChar(LEscapeChar);
                  LRegion->SetStringEscapeChar(LStringEscapeChar);
                  TVellocCodeFoldingRegion* LTarget = LRegion.get();
                  // The region is handed to the highlighter before it is filled. LTarget stays
                  // valid because the highlighter now owns it.
                  FHighlighter->SetCodeFoldingRegion(LIndex++, std::move(LRegion));
                  if (LHasSkip)
                    ImportSkipRegions(LItem->ValueArray(QStringLiteral("SkipRegion")), LTarget);
                  if (LHasFold)
                  {
                    // The shared-close flag is reset for each fold list, and ImportFoldRegions
                    // sets it again if any of its items uses a shared close.
                    FHighlighter->SetIsSharedCloseFound(false);
                    ImportFoldRegions(LItem->ValueArray(QStringLiteral("FoldRegion")), LTarget);
                  }
                });
  if (LCodeFolding)
  {
    // Folding is shown only when ranges exist and the preprocessor flag did not turn it off.
    LCodeFolding->SetVisible(LRanges->Count() > 0 && LVisible);
    LCodeFolding->GuideLines()->SetOption(TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn, LHideAtFirstColumn);
  }
}

void TVellocHighlighterImportJSON::ImportSkipRegions(TJSONArray* AItems, TVellocCodeFoldingRegion* ARegion)
{
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  // The fold-comments option is read once for the whole list.
  const bool LFoldComments =
      LEditor && LEditor->CodeFolding() &&
      LEditor->CodeFolding()->Options().Contains(TVellocCodeFoldingOption::cfoFoldMultilineComments);
  ForEachObject(AItems,
                [&](TJSONObject* LItem)
                {
                  const QString LOpen = Text(LItem, QStringLiteral("OpenToken"));
                  const QString LClose = Text(LItem, QStringLiteral("CloseToken"));
                  // Included skip regions are read first into the same region. The item is then
                  // dropped if they already hold the same open and close pair. Without
                  // multi-highlighting, IncludeBefore returns false and no duplicate check is
                  // made.
                  if (IncludeBefore(LItem, QString(), QStringLiteral("SkipRegion"),
                                    [&](TJSONArray* AIncluded) { ImportSkipRegions(AIncluded, ARegion); }) &&
                      ARegion->SkipRegions().Contains(LOpen, LClose))
                    return;
                  const TVellocSkipRegionItemType LType = RegionType(LItem, QStringLiteral("RegionType"));
                  // With comment folding on, a multi-line comment becomes a fold item without
                  // sub-regions instead of a skip region.
                  if (LType == TVellocSkipRegionItemType::ritMultiLineComment && LFoldComments)
                  {
                    TVellocCodeFoldingRegionItem* LFold = ARegion->Add(LOpen, LClose);
                    LFold->SetNoSubs(true);
                    if (!LOpen.isEmpty())
                      FHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldOpen, LOpen.front());
                    if (!LClose.isEmpty())
                      FHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldClose, LClose.front());
                    return;
                  }
                  TVellocSkipRegionItem* LSkip = ARegion->SkipRegions().Add(LOpen, LClose);
                  LSkip->SetRegionType(LType);
                  LSkip->SetSkipEmptyChars(Flag(LItem, QStringLiteral("SkipEmptyChars")));
                  // Without "NextCharIsNot" the condition is NUL, so the skip region is not gated
                  // by the next character.
                  LSkip->SetSkipIfNextCharIsNot(LItem->Contains(QStringLiteral("NextCharIsNot"))
                                                    ? Character(LItem, QStringLiteral("NextCharIsNot"))
                                                    : QChar());
                  // Only the first character of each token is registered, as a quick test before
                  // the full token is compared.
                  if (!LOpen.isEmpty())
                    FHighlighter->AddKeyChar(TVellocKeyCharType::ctSkipOpen, LOpen.front());
                  if (!LClose.isEmpty())
                    FHighlighter->AddKeyChar(TVellocKeyCharType::ctSkipClose, LClose.front());
                });
}

void TVellocHighlighterImportJSON::ImportFoldRegionProperties(TJSONObject* AJSON, TVellocCodeFoldingRegionItem* AItem)
{
  AItem->SetOpenTokenBeginningOfLine(Flag(AJSON, QStringLiteral("OpenTokenBeginningOfLine")));
  AItem->SetCloseTokenBeginningOfLine(Flag(AJSON, QStringLiteral("CloseTokenBeginningOfLine")));
  AItem->SetSharedClose(Flag(AJSON, QStringLiteral("SharedClose")));
  AItem->SetOpenIsClose(Flag(AJSON, QStringLiteral("OpenIsClose")));
  AItem->SetOpenTokenCanBeFollowedBy(Text(AJSON, QStringLiteral("OpenTokenCanBeFollowedBy")));
  AItem->SetTokenEndIsPreviousLine(Flag(AJSON, QStringLiteral("TokenEndIsPreviousLine")));
  AItem->SetNoDuplicateClose(Flag(AJSON, QStringLiteral("NoDuplicateClose")));
  AItem->SetNoSubs(Flag(AJSON, QStringLiteral("NoSubs")));
  AItem->SetBeginWithBreakChar(Flag(AJSON, QStringLiteral("BeginWithBreakChar")));
  const QStringList LSkip = TextArray(AJSON->ValueArray(QStringLiteral("SkipIfFoundAfterOpenToken")));
  if (!LSkip.isEmpty())
  {
    AItem->SetSkipIfFoundAfterOpenTokenArrayCount(int32_t(LSkip.size()));
    for (int32_t i = 0; i < LSkip.size(); ++i)
      AItem->SkipIfFoundAfterOpenTokenArray()[size_t(i)] = LSkip[i];
  }
  // Changed only when present, so an absent key keeps the item's own default.
  if (AJSON->Contains(QStringLiteral("BreakCharFollows")))
    AItem->SetBreakCharFollows(Flag(AJSON, QStringLiteral("BreakCharFollows")));
  AItem->SetBreakIfNotFoundBeforeNextRegion(Text(AJSON, QStringLiteral("BreakIfNotFoundBeforeNextRegion")));
  AItem->SetOpenTokenEnd(Text(AJSON, QStringLiteral("OpenTokenEnd")));
  // The guide line defaults to shown when the key is missing or unreadable.
  AItem->SetShowGuideLine(TextFlag(AJSON, QStringLiteral("ShowGuideLine"), true));
  AItem->SetOpenTokenBreaksLine(Flag(AJSON, QStringLiteral("OpenTokenBreaksLine")));
  AItem->SetRemoveRange(Flag(AJSON, QStringLiteral("RemoveRange")));
  AItem->SetCheckIfThenOneLiner(Flag(AJSON, QStringLiteral("CheckIfThenOneLiner")));
}

void TVellocHighlighterImportJSON::ImportFoldRegions(TJSONArray* AItems, TVellocCodeFoldingRegion* ARegion)
{
  ForEachObject(AItems,
                [&](TJSONObject* LItem)
                {
                  const QString LOpen = Text(LItem, QStringLiteral("OpenToken"));
                  const QString LClose = Text(LItem, QStringLiteral("CloseToken"));
                  // Included fold regions come first, and an item whose open token an included one
                  // already uses is dropped. The check looks at the open token only.
                  if (IncludeBefore(LItem, QString(), QStringLiteral("FoldRegion"),
                                    [&](TJSONArray* AIncluded) { ImportFoldRegions(AIncluded, ARegion); }) &&
                      ARegion->Contains(LOpen))
                    return;
                  TVellocCodeFoldingRegionItem* LFold = ARegion->Add(LOpen, LClose);
                  ImportFoldRegionProperties(LItem->ValueObject(QStringLiteral("Properties")), LFold);
                  if (LFold->SharedClose())
                    FHighlighter->SetIsSharedCloseFound(true);
                  if (!LOpen.isEmpty())
                    FHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldOpen, LOpen.front());
                  // The first character of the break token is also registered as a fold-open key
                  // character.
                  if (!LFold->BreakIfNotFoundBeforeNextRegion().isEmpty())
                    FHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldOpen,
                                             LFold->BreakIfNotFoundBeforeNextRegion().front());
                  if (!LClose.isEmpty())
                    FHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldClose, LClose.front());
                });
}

void TVellocHighlighterImportJSON::ImportMatchingPairs(TJSONArray* AItems)
{
  ForEachObject(AItems,
                [&](TJSONObject* LItem)
                {
                  // The included pairs come first, but the item itself is always added after them,
                  // with no duplicate check.
                  IncludeBefore(LItem, QStringLiteral("MatchingPair"), QStringLiteral("Pairs"),
                                [&](TJSONArray* AIncluded) { ImportMatchingPairs(AIncluded); });
                  auto LPair = std::make_unique<TVellocMatchingPairToken>();
                  LPair->OpenToken = Text(LItem, QStringLiteral("OpenToken"));
                  LPair->CloseToken = Text(LItem, QStringLiteral("CloseToken"));
                  FHighlighter->MatchingPairs().push_back(std::move(LPair));
                });
}

void TVellocHighlighterImportJSON::ImportCompletionProposal(TJSONArray* AItems)
{
  ForEachObject(AItems,
                [&](TJSONObject* LItem)
                {
                  const QString LOpen = Text(LItem, QStringLiteral("OpenToken"));
                  const QString LClose = Text(LItem, QStringLiteral("CloseToken"));
                  // Same order as the skip regions: included entries first, then this pair unless
                  // it is already present.
                  if (IncludeBefore(LItem, QStringLiteral("CompletionProposal"), QStringLiteral("SkipRegion"),
                                    [&](TJSONArray* AIncluded) { ImportCompletionProposal(AIncluded); }) &&
                      FHighlighter->CompletionProposalSkipRegions()->Contains(LOpen, LClose))
                    return;
                  TVellocSkipRegionItem* LSkip = FHighlighter->CompletionProposalSkipRegions()->Add(LOpen, LClose);
                  LSkip->SetRegionType(RegionType(LItem, QStringLiteral("RegionType")));
                  LSkip->SetSkipEmptyChars(Flag(LItem, QStringLiteral("SkipEmptyChars")));
                });
}

void TVellocHighlighterImportJSON::ImportHighlightLines(TJSONArray* AItems)
{
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  TVellocHighlightLine* LHighlightLine = LEditor ? LEditor->HighlightLine() : nullptr;
  ForEachObject(AItems,
                [&](TJSONObject* LItem)
                {
                  // Includes are read even without a highlight-line object, and each included rule
                  // then meets the same check below.
                  IncludeBefore(LItem, QStringLiteral("HighlightLine"), QStringLiteral("Items"),
                                [&](TJSONArray* AIncluded) { ImportHighlightLines(AIncluded); });
                  if (!LHighlightLine)
                    return;
                  // Any imported rule switches line highlighting on.
                  LHighlightLine->SetActive(true);
                  TVellocHighlightLineItem* LRule = LHighlightLine->Items().Add();
                  LRule->SetImported(true);
                  LRule->SetBackground(Colour(LItem, QStringLiteral("BackgroundColor")));
                  LRule->SetForeground(Colour(LItem, QStringLiteral("ForegroundColor")));
                  const QString LElement = Text(LItem, QStringLiteral("Element"));
                  if (TVellocColors* LColors = LEditor->Colors())
                  {
                    // For the Method and MethodName elements, the editor's current method colours
                    // replace the colours given in the item.
                    if (LElement == QStringLiteral("Method"))
                    {
                      LRule->SetBackground(LColors->EditorMethodBackground());
                      LRule->SetForeground(LColors->EditorMethodForeground());
                    }
                    else if (LElement == QStringLiteral("MethodName"))
                    {
                      LRule->SetBackground(LColors->EditorMethodNameBackground());
                      LRule->SetForeground(LColors->EditorMethodNameForeground());
                    }
                  }
                  // Options start from the rule's defaults, which include ignore case, and flags
                  // can only add. "IgnoreCase": false therefore still leaves matching
                  // case-insensitive.
                  TVellocHighlightLineItemOptions LOptions = LRule->Options();
                  if (Flag(LItem, QStringLiteral("IgnoreCase")))
                    LOptions.Include(TVellocHighlightLineItemOption::hlIgnoreCase);
                  if (Flag(LItem, QStringLiteral("Multiline")))
                    LOptions.Include(TVellocHighlightLineItemOption::hlMultiline);
                  LRule->SetOptions(LOptions);
                  // The pattern is set last, and it compiles only on its first Matches.
                  LRule->SetPattern(Text(LItem, QStringLiteral("Pattern")));
                });
}

namespace
{

// The three colours that older themes lack; they are read only when present.
bool IsOptionalThemeColor(TVellocColorId AId)
{
  return AId == TVellocColorId::BookmarkLineBackground || AId == TVellocColorId::CaretNonBlinkingBackground ||
         AId == TVellocColorId::CaretNonBlinkingForeground;
}

// A style is in the set when its name occurs anywhere in the text.
TFontStyles StyleText(const QString& AText)
{
  // Substring tests, so order and separators do not matter. "Italic;Bold" sets bold and italic,
  // and "NotBold" also sets bold.
  TFontStyles LStyles;
  LStyles.Set(TFontStyle::fsBold, AText.contains(QStringLiteral("Bold")));
  LStyles.Set(TFontStyle::fsItalic, AText.contains(QStringLiteral("Italic")));
  LStyles.Set(TFontStyle::fsUnderline, AText.contains(QStringLiteral("Underline")));
  LStyles.Set(TFontStyle::fsStrikeOut, AText.contains(QStringLiteral("StrikeOut")));
  return LStyles;
}

// Fonts outside this range would give the view rows of no height.
constexpr int32_t CMinFontSize = 1;
constexpr int32_t CMaxFontSize = 1000;

} // namespace

// Two theme names differ from the id names, and the rest go through IdOf. A name it does not know
// gives no id, and the style is skipped.
std::optional<TVellocFontStyleId> ThemeStyleId(const QString& AName)
{
  if (AName == QStringLiteral("MethodName"))
    return TVellocFontStyleId::NameOfMethod;
  if (AName == QStringLiteral("String"))
    return TVellocFontStyleId::StringOfCharacters;
  return TVellocFontStyles::IdOf(AName);
}

// The reverse of ThemeStyleId, so that exported names read back to the same ids.
QString ThemeStyleName(TVellocFontStyleId AId)
{
  if (AId == TVellocFontStyleId::NameOfMethod)
    return QStringLiteral("MethodName");
  if (AId == TVellocFontStyleId::StringOfCharacters)
    return QStringLiteral("String");
  return TVellocFontStyles::Name(AId);
}

void TVellocHighlighterImportJSON::ImportColorsFromStream(QIODevice& AStream)
{
  // A theme has no includes, so the chain only needs clearing.
  FIncludes.clear();
  Guarded(FFileName,
          [&]
          {
            std::unique_ptr<TJSONObject> LRoot = ParseObject(AStream);
            if (LRoot)
              ImportTheme(LRoot->ValueObject(QStringLiteral("Theme")));
          });
}

void TVellocHighlighterImportJSON::ImportTheme(TJSONObject* ATheme)
{
  IVellocEditorServices* LEditor = FHighlighter->Editor();
  if (!LEditor)
    return;
  const bool LDesigning = LEditor->IsDesigning();
  // In design mode every part loads, whatever the editor's theme options say.
  auto LLoads = [&](TVellocThemeOption AOption) { return LDesigning || LEditor->ThemeOption(AOption); };
  if (TVellocColors* LColors = LEditor->Colors(); LColors && LLoads(TVellocThemeOption::eoLoadColors))
  {
    TJSONObject* LJSON = ATheme->ValueObject(QStringLiteral("Colors"));
    for (int i = 0; i < TVellocColors::Count; ++i)
    {
      const auto LId = TVellocColorId(i);
      const QString LName = TVellocColors::Name(LId);
      // The three optional colours keep their current value when the theme lacks them. Every other
      // colour is written whether or not its key exists.
      if (IsOptionalThemeColor(LId) && !LJSON->Contains(LName))
        continue;
      LColors->Write(LId, Colour(LJSON, LName));
    }
    if (TVellocWordWrap* LWordWrap = LEditor->WordWrap())
      LWordWrap->FreeIndicatorBitmap();
    LEditor->UpdateColors();
  }
  if (TVellocFonts* LFonts = LEditor->Fonts())
  {
    if (LLoads(TVellocThemeOption::eoLoadFontNames))
    {
      TJSONObject* LJSON = ATheme->ValueObject(QStringLiteral("Fonts"));
      for (const QString& LName : TVellocFonts::Names())
      {
        const QString LValue = Text(LJSON, LName);
        // A blank font name keeps the current font.
        if (!LValue.trimmed().isEmpty())
          LFonts->FontByName(LName)->SetName(LValue);
      }
    }
    if (LLoads(TVellocThemeOption::eoLoadFontSizes))
    {
      TJSONObject* LJSON = ATheme->ValueObject(QStringLiteral("FontSizes"));
      for (const QString& LName : TVellocFonts::Names())
      {
        int32_t LSize = 0;
        // A size is taken only if it reads as an integer from 1 to 1000, so "12" applies while "0"
        // and "5000" leave the size as it was.
        if (JSONTryStrToInt(Text(LJSON, LName), LSize) && LSize >= CMinFontSize && LSize <= CMaxFontSize)
          LFonts->FontByName(LName)->SetSize(LSize);
      }
    }
  }
  if (TVellocFontStyles* LStyles = LEditor->FontStyles(); LStyles && LLoads(TVellocThemeOption::eoLoadFontStyles))
  {
    // All styles are cleared first, so a style the theme does not list ends with none, as the
    // exporter expects.
    LStyles->Clear();
    TJSONArray* LItems = ATheme->ValueArray(QStringLiteral("Styles"));
    ForEachObject(LItems,
                  [&](TJSONObject* LItem)
                  {
                    // Entries whose name maps to no style id are ignored.
                    if (const auto LId = ThemeStyleId(Text(LItem, QStringLiteral("Name"))))
                      LStyles->Set(*LId, StyleText(Text(LItem, QStringLiteral("Style"))));
                  });
  }
}

/*
 * Loads a highlighter definition, resolves its colours, scans text lines token by token and keeps
 * each line's end range in the line store. A definition comes either from the registered import
 * function, which fills this object in place, or from the JSON import into a scratch highlighter
 * whose rule tree is then swapped in. Scanning is driven by SetLine and repeated Next calls, with
 * FRange as the current rule range and the range left at line end stored with the line, so rescans
 * can stop once a line ends in the same range as before. Lines of at least CLongLine characters
 * keep scan points, so a later scan of an edited copy can resume before the change and stop where
 * its state meets the old one. TVellocTheme loads and saves colours through registered functions
 * or the colours object.
 */
#include "Velloc.Highlighter.h"

#include "TrimBlanks.h"
#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Lines.h"
#include "Velloc.Utils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace
{

// Code units in 0x0590–0x06FF and 0x0750–0x077F count as right-to-left; Next groups a run of them,
// with blanks between, into one default token.
bool IsRightToLeft(char16_t AChar)
{
  return (AChar >= 0x0590 && AChar <= 0x06FF) || (AChar >= 0x0750 && AChar <= 0x077F);
}

// Shared by AddKeywords and PrepareYAMLHighlighter: the list takes its background from the
// enclosing range and its foreground from the theme's ReservedWord element, as UpdateAttribute
// resolves them.
std::unique_ptr<TVellocKeyList> NewReservedWords()
{
  auto LKeyList = std::make_unique<TVellocKeyList>();
  LKeyList->SetTokenType(TVellocRangeType::ttReservedWord);
  LKeyList->Attribute()->SetElement(QStringLiteral("ReservedWord"));
  LKeyList->Attribute()->SetParentBackground(true);
  LKeyList->Attribute()->SetParentForeground(false);
  return LKeyList;
}

// Empty until SetThemeFunctions sets it, in which case TVellocTheme falls back to the colours
// object.
TVellocTheme::TThemeFunction& ThemeLoad()
{
  static TVellocTheme::TThemeFunction GFunction;
  return GFunction;
}

TVellocTheme::TThemeFunction& ThemeSave()
{
  static TVellocTheme::TThemeFunction GFunction;
  return GFunction;
}

} // namespace

// One function for every highlighter in the process; when set, LoadFromStream calls it instead of
// the JSON import.
TVellocHighlighter::TImportFunction& TVellocHighlighter::ImportFunction()
{
  static TImportFunction GFunction;
  return GFunction;
}

void TVellocHighlighter::SetImportFunction(TImportFunction AFunction)
{
  ImportFunction() = std::move(AFunction);
}

bool TVellocHighlighter::HasImportFunction()
{
  return bool(ImportFunction());
}

TVellocHighlighter::TVellocHighlighter(IVellocEditorServices* AEditor)
    : FEditor(AEditor), FMainRules(std::make_unique<TVellocRange>()),
      FColors(std::make_unique<TVellocHighlighterColors>(this)),
      FComments(std::make_unique<TVellocHighlighterComments>()),
      FCompletionProposalSkipRegions(std::make_unique<TVellocSkipRegions>()),
      FAllDelimiters(DefaultDelimiters + AbsoluteDelimiters)
{
  // The main rules are their own parent, so walking up from them ends on them.
  FMainRules->SetParent(FMainRules.get());
}

TVellocHighlighter::~TVellocHighlighter()
{
  FEditor = nullptr; // the control may be going away with us
  Clear();
  FreeTemporaryTokens();
}

TVellocHighlighterAttribute* TVellocHighlighter::GetAttribute(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= AttributeCount())
    return nullptr;
  return FAttributes[size_t(AIndex)].second;
}

void TVellocHighlighter::SetCodeFoldingRangeCount(int32_t AValue)
{
  // A negative count clamps to zero; growing adds empty slots for SetCodeFoldingRegion to fill.
  FCodeFoldingRegions.resize(size_t(std::max(AValue, 0)));
}

void TVellocHighlighter::SetCodeFoldingRegion(int32_t AIndex, std::unique_ptr<TVellocCodeFoldingRegion> ARegion)
{
  // AIndex must be below CodeFoldingRangeCount; the new region frees any one already in the slot.
  FCodeFoldingRegions[size_t(AIndex)] = std::move(ARegion);
}

void TVellocHighlighter::CreateCodeFoldingVoidElements()
{
  if (!FCodeFoldingVoidElements)
    FCodeFoldingVoidElements = std::make_unique<QStringList>();
}

void TVellocHighlighter::AddCodeFoldingVoidElement(const QString& AName)
{
  CreateCodeFoldingVoidElements();
  QStringList& LList = *FCodeFoldingVoidElements;
  // Binary search in case-insensitive order keeps the list sorted and rejects a name differing
  // only in case, e.g. "BR" when "br" is present; this holds as long as every entry comes through
  // here.
  const auto LIt = std::lower_bound(LList.begin(), LList.end(), AName,
                                    [](const QString& A, const QString& B)
                                    { return QString::compare(A, B, Qt::CaseInsensitive) < 0; });
  if (LIt != LList.end() && QString::compare(*LIt, AName, Qt::CaseInsensitive) == 0)
    return;
  LList.insert(LIt, AName);
}

bool TVellocHighlighter::InCodeFoldingVoidElements(const QString& AName) const
{
  if (!FCodeFoldingVoidElements)
    return false;
  return FCodeFoldingVoidElements->contains(AName, Qt::CaseInsensitive);
}

void TVellocHighlighter::AddKeyChar(TVellocKeyCharType AKeyCharType, QChar AChar)
{
  // Only the low byte is kept, as the sets are indexed by byte: U+017B lands on the entry of '{'
  // (0x7B).
  const char16_t LByte = AChar.unicode() & 0xFF;
  switch (AKeyCharType)
  {
  case TVellocKeyCharType::ctFoldOpen:
    // Open and close characters both also go into FoldKeyChars, which holds either kind.
    FoldOpenKeyChars.Include(LByte);
    FoldKeyChars.Include(LByte);
    break;
  case TVellocKeyCharType::ctFoldClose:
    FoldCloseKeyChars.Include(LByte);
    FoldKeyChars.Include(LByte);
    break;
  case TVellocKeyCharType::ctSkipOpen: SkipOpenKeyChars.Include(LByte); break;
  case TVellocKeyCharType::ctSkipClose: SkipCloseKeyChars.Include(LByte); break;
  }
}

void TVellocHighlighter::SetJSON(const QString& AText)
{
  // Splitting on LF and dropping a trailing CR gives the same lines for CRLF and LF text;
  // LoadFromJSON joins them again with CRLF.
  FJSON = AText.split(QLatin1Char('\n'));
  for (QString& LLine : FJSON)
    if (LLine.endsWith(QLatin1Char('\r')))
      LLine.chop(1);
}

void TVellocHighlighter::SetLoad(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EVellocHighlighterException(
        QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, LFile.errorString()));
  // The text is only stored here; LoadFromJSON parses it.
  SetJSON(QString::fromUtf8(LFile.readAll()));
}

void TVellocHighlighter::Assign(const TVellocHighlighter& ASource)
{
  // Only the definition text is copied; rules, attributes and options stay until LoadFromJSON is
  // called.
  if (&ASource != this)
    FJSON = ASource.FJSON;
}

void TVellocHighlighter::Clear()
{
  FBythonPreprocessor = false;
  FFoldTags = false;
  FMatchingPairHighlight = true;
  FoldKeyChars = TVellocCharSet{0};
  FoldOpenKeyChars = TVellocCharSet();
  FoldCloseKeyChars = TVellocCharSet();
  SkipOpenKeyChars = TVellocCharSet();
  SkipCloseKeyChars = TVellocCharSet();
  // The list holds pointers to attributes inside the rule tree cleared below.
  FAttributes.clear();
  // The scan state points into the tree that goes now.
  ForgetLongLine();
  FreeTemporaryTokens();
  FToken = nullptr;
  // The main rules object survives Clear, so a scanner at it stays valid; any other range is part
  // of the tree being cleared.
  if (FRange != FMainRules.get())
    FRange = nullptr;
  FMainRules->Clear();
  FComments->Clear();
  FCompletionProposalSkipRegions->Clear();
  FMatchingPairs.clear();
  FCodeFoldingRegions.clear();
  // The editor's matching pair and highlighted line were found with the old definition.
  if (FEditor)
  {
    FEditor->ClearMatchingPair();
    FEditor->ClearHighlightLine();
  }
  FCodeFoldingVoidElements.reset();
}

void TVellocHighlighter::LoadFromStream(QIODevice& AStream, const QString& AName, const QString& AFileName)
{
  // Taken before loading: with no editor or an empty text there is nothing to rescan afterwards.
  const bool LTextEmpty = !FEditor || FEditor->IsTextEmpty();
  if (FEditor)
    FEditor->ClearCodeFolding();
  FName = AName;
  // Loaded stays false for the whole load, including when it throws.
  FLoaded = false;
  FLoading = true;
  try
  {
    AStream.seek(0);
    if (ImportFunction())
    {
      // The registered import writes into this highlighter itself, so the old definition goes
      // first.
      Clear();
      ImportFunction()(*this, AStream);
    }
    else
    {
      // Read into a scratch highlighter, so that a malformed definition
      // leaves the one in use intact.
      TVellocHighlighter LScratch(FEditor);
      // The import reads with the options already set on this highlighter.
      LScratch.FOptions = FOptions;
      TVellocHighlighterImportJSON LImport(&LScratch);
      LImport.SetFileName(AFileName.isEmpty() ? AName : AFileName);
      // When the import returns false nothing is taken and the current definition stays.
      if (LImport.ImportFromStream(AStream))
      {
        TakeDefinition(LScratch);
        FColors->AddElements();
      }
    }
    if (FEditor)
    {
      QStringList LKeywords;
      // Keywords the editor adds become one more reserved-word list; a list that is blank once
      // trimmed is ignored.
      if (FEditor->DoAdditionalKeywords(FName, LKeywords) &&
          !TrimBlanks(LKeywords.join(QStringLiteral("\r\n"))).isEmpty())
        AddKeywords(LKeywords);
    }
    // Run after the extra keywords are added, so their list gets colours too.
    UpdateAttributes();
    // A definition with a preparation handler asks the next SetLine to run it before preparing.
    if (BeforePrepare)
      FOptions.Include(TVellocHighlighterOption::hoExecuteBeforePrepare);
  }
  catch (...)
  {
    // A failed load must not hold back the control's updates for good.
    FLoading = false;
    throw;
  }
  FLoading = false;
  // Loaded before the rescan: the lines still hold ranges of the rules just
  // replaced, and a rescan skipped would leave them pointing there.
  FLoaded = true;
  // Rescanning re-points each line's stored range into the new rule tree and rebuilds folding on
  // it.
  if (!LTextEmpty && FEditor)
  {
    FEditor->RescanHighlighterRanges();
    FEditor->InitCodeFolding();
  }
}

void TVellocHighlighter::TakeDefinition(TVellocHighlighter& ASource)
{
  // Temporary tokens and the current token belong to the tree being swapped out.
  FreeTemporaryTokens();
  FToken = nullptr;
  // Read before the swap: a scanner at the old main rules moves to the new ones, and one inside
  // any other old range is cleared, as that range goes with the scratch highlighter.
  const bool LAtMain = FRange == FMainRules.get();
  ForgetLongLine();
  ASource.ForgetLongLine();
  // The old tree and lists move to the scratch object and are freed when it goes out of scope in
  // LoadFromStream.
  std::swap(FMainRules, ASource.FMainRules);
  FRange = LAtMain ? FMainRules.get() : nullptr;
  std::swap(FAttributes, ASource.FAttributes);
  std::swap(FComments, ASource.FComments);
  std::swap(FCompletionProposalSkipRegions, ASource.FCompletionProposalSkipRegions);
  std::swap(FCodeFoldingRegions, ASource.FCodeFoldingRegions);
  std::swap(FCodeFoldingVoidElements, ASource.FCodeFoldingVoidElements);
  std::swap(FMatchingPairs, ASource.FMatchingPairs);
  // Character sets and flags are plain values and are copied, not swapped.
  FoldOpenKeyChars = ASource.FoldOpenKeyChars;
  FoldCloseKeyChars = ASource.FoldCloseKeyChars;
  FoldKeyChars = ASource.FoldKeyChars;
  SkipOpenKeyChars = ASource.SkipOpenKeyChars;
  SkipCloseKeyChars = ASource.SkipCloseKeyChars;
  ExludedWordBreakCharacters = ASource.ExludedWordBreakCharacters;
  FFoldTags = ASource.FFoldTags;
  FIsSharedCloseFound = ASource.FIsSharedCloseFound;
  FBythonPreprocessor = ASource.FBythonPreprocessor;
  FMatchingPairHighlight = ASource.FMatchingPairHighlight;
  FSample = ASource.FSample;
  SetOption(TVellocHighlighterOption::hoMultiHighlighter,
            ASource.FOptions.Contains(TVellocHighlighterOption::hoMultiHighlighter));
  // The only handler an import sets is the YAML preparation, bound to itself.
  if (ASource.BeforePrepare)
    BeforePrepare = [this] { PrepareYAMLHighlighter(); };
  else
    BeforePrepare = nullptr;
}

void TVellocHighlighter::LoadFromFile(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EVellocHighlighterException(
        QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, LFile.errorString()));
  // The name is the file name without its last suffix, e.g. "abc.def.json" gives "abc.def".
  LoadFromStream(LFile, QFileInfo(AFileName).completeBaseName(), AFileName);
}

void TVellocHighlighter::LoadFromJSON()
{
  // A blank text loads nothing and keeps the current definition.
  const QString LText = FJSON.join(QStringLiteral("\r\n"));
  if (TrimBlanks(LText).isEmpty())
    return;
  QByteArray LBytes = LText.toUtf8();
  // The buffer reads the local byte array, which outlives the LoadFromStream call.
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  LoadFromStream(LBuffer, QString());
}

void TVellocHighlighter::AddKeywords(const QStringList& AKeywords)
{
  // Each call adds a new list to the main rules; earlier lists are kept.
  auto LKeyList = NewReservedWords();
  for (const QString& LWord : AKeywords)
    LKeyList->AddKey(TrimBlanks(LWord));
  FMainRules->AddKeyList(std::move(LKeyList));
  // The new keys can change how long lines tokenise, so their kept scan points are dropped.
  ForgetLongLine();
}

void TVellocHighlighter::GetKeywords(QStringList* AKeywords) const
{
  if (!AKeywords)
    return;
  // Only the key lists of the main rules are read, not those of nested ranges; the caller's list
  // is appended to, not cleared.
  for (int32_t i = 0; i < FMainRules->KeyListCount(); ++i)
    for (const QString& LWord : FMainRules->GetKeyList(i)->KeyList())
      AKeywords->append(LWord);
}

void TVellocHighlighter::UpdateAttribute(TVellocHighlighterAttribute* AAttribute, TVellocRange* AEnclosing)
{
  // An element the theme lacks paints in the editor's own colours.
  TVellocHighlighterElement LElement;
  const auto LIt = FColors->Elements().constFind(AAttribute->Element());
  if (LIt != FColors->Elements().constEnd())
    LElement = *LIt;
  // Inheriting needs an enclosing range, whose attribute UpdateAttributes has already resolved;
  // font styles always come from the theme element.
  AAttribute->SetBackground(AAttribute->ParentBackground() && AEnclosing ? AEnclosing->Attribute()->Background()
                                                                         : LElement.Background);
  AAttribute->SetForeground(AAttribute->ParentForeground() && AEnclosing ? AEnclosing->Attribute()->Foreground()
                                                                         : LElement.Foreground);
  AAttribute->SetFontStyles(LElement.FontStyles);
}

// Depth first, each range before its children, so a child taking its parent's colours reads
// resolved values; key lists and sets inherit from the range that holds them.
void TVellocHighlighter::UpdateAttributes(TVellocRange* ARange, TVellocRange* AEnclosing)
{
  UpdateAttribute(ARange->Attribute(), AEnclosing);
  for (int32_t i = 0; i < ARange->KeyListCount(); ++i)
    UpdateAttribute(ARange->GetKeyList(i)->Attribute(), ARange);
  for (int32_t i = 0; i < ARange->SetCount(); ++i)
    UpdateAttribute(ARange->GetSet(i)->Attribute(), ARange);
  for (int32_t i = 0; i < ARange->RangeCount(); ++i)
    UpdateAttributes(ARange->GetRange(i), ARange);
}

void TVellocHighlighter::UpdateAttributes()
{
  UpdateAttributes(FMainRules.get(), nullptr);
}

void TVellocHighlighter::AddAttributes(TVellocRange* ARange)
{
  // Flattens the tree in the order UpdateAttributes walks it; the pointers go stale once the tree
  // is cleared or swapped, so Prepare rebuilds the list.
  FAttributes.emplace_back(ARange->Attribute()->Name(), ARange->Attribute());
  for (int32_t i = 0; i < ARange->KeyListCount(); ++i)
    FAttributes.emplace_back(ARange->GetKeyList(i)->Attribute()->Name(), ARange->GetKeyList(i)->Attribute());
  for (int32_t i = 0; i < ARange->SetCount(); ++i)
    FAttributes.emplace_back(ARange->GetSet(i)->Attribute()->Name(), ARange->GetSet(i)->Attribute());
  for (int32_t i = 0; i < ARange->RangeCount(); ++i)
    AddAttributes(ARange->GetRange(i));
}

void TVellocHighlighter::Prepare()
{
  // Preparing may change the tokens, so long-line scan points are dropped and the generation moves
  // on.
  ForgetLongLine();
  FAttributes.clear();
  AddAttributes(FMainRules.get());
  FToken = nullptr;
  FMainRules->Reset();
  FMainRules->Prepare();
}

void TVellocHighlighter::PrepareYAMLHighlighter()
{
  // The destructor clears the option on every exit, early return and exception included, so the
  // YAML preparation runs once per request.
  struct TSwitchOff
  {
    TVellocHighlighter* FOwner;
    ~TSwitchOff() { FOwner->FOptions.Exclude(TVellocHighlighterOption::hoExecuteBeforePrepare); }
  } LSwitchOff{this};

  // Needs the line store given through SetLines.
  if (!FLines)
    return;
  FMainRules->ClearReservedWords();
  ForgetLongLine();
  auto LKeyList = NewReservedWords();
  // Lines are read from last to first, and each line from right to left.
  for (int32_t LLine = FLines->Count() - 1; LLine >= 0; --LLine)
  {
    const QString& LText = FLines->GetTextLines(LLine);
    bool LInQuotes = false;
    // p starts one past the end, where C is 0; the character at index 0 is never taken as C.
    for (qsizetype p = LText.size(); p >= 1; --p)
    {
      const char16_t C = p < LText.size() ? LText[p].unicode() : 0;
      // A double quote or a pair of backticks toggles quoting; a colon inside quotes does not end
      // a key.
      if (C == u'"' || (C == u'`' && LText[p - 1] == u'`'))
        LInQuotes = !LInQuotes;
      else if (C == u':' && !LInQuotes)
      {
        // The key runs back from the colon over blanks, then up to a blank, '(' or '{': in "
        // name: x" the colon is at 6, q stops at 1 and the key is "name:" (colon included).
        qsizetype q = p - 1;
        while (q >= 0 && (LText[q] == u'\t' || LText[q] == u' '))
          --q;
        while (q >= 0 && LText[q] != u'\t' && LText[q] != u' ' && LText[q] != u'(' && LText[q] != u'{')
          --q;
        const QString LKey = LText.mid(q + 1, p - q);
        // A colon with nothing but blanks before it gives no key.
        if (TrimBlanks(LKey) != QStringLiteral(":"))
          LKeyList->AddKey(LKey);
        p = q; // the loop steps left of the character that stopped the key
      }
    }
  }
  // An empty list is dropped; a new one needs UpdateAttributes to get its colours.
  if (!LKeyList->KeyList().empty())
  {
    FMainRules->AddKeyList(std::move(LKeyList));
    UpdateAttributes();
  }
}

TVellocRange* TVellocHighlighter::ParentOf(TVellocRange* ARange) const
{
  TVellocRange* LParent = ARange->Parent();
  return LParent ? LParent : FMainRules.get();
}

void TVellocHighlighter::FreeTemporaryTokens()
{
  ClearList(FTemporaryTokens);
}

void TVellocHighlighter::SetLine(const QString& AText)
{
  // The option is set after loading a definition with a handler and cleared by
  // PrepareYAMLHighlighter; otherwise the rules are prepared only when the current range is not
  // yet.
  if (FOptions.Contains(TVellocHighlighterOption::hoExecuteBeforePrepare))
  {
    if (BeforePrepare)
      BeforePrepare();
    Prepare();
  }
  else if (FRange && !FRange->Prepared())
    Prepare();
  FLineText = AText;
  FLine = reinterpret_cast<const char16_t*>(FLineText.utf16()); // zero-terminated, also when empty
  FRunPosition = 0;
  FTokenPosition = 0;
  FEndOfLine = false;
  FPreviousEndOfLine = false;
  // Cleared by Next once a token ends on something other than an absolute delimiter.
  FBeginningOfLine = true;
  FSkipWhitespace = false;
  FRightToLeftToken = false;
  FToken = nullptr;
  // Reads the first token, so a token is ready as soon as SetLine returns.
  Next();
}

void TVellocHighlighter::NextToEndOfLine()
{
  while (!FEndOfLine)
    Next();
}

void TVellocHighlighter::Next()
{
  // Temporary tokens live only until the next token is read.
  if (!FTemporaryTokens.empty())
    FreeTemporaryTokens();
  if (!FLine)
  {
    FEndOfLine = true;
    return;
  }
  const char16_t* L = FLine;
  int32_t& P = FRunPosition;
  TVellocRange*& R = FRange;

  // The call after the last token closes every range that ends at end of line or on a term,
  // stopping at the main rules, and only then reports EndOfLine.
  if (FPreviousEndOfLine)
  {
    while (R && R != FMainRules.get() && (R->CloseOnEndOfLine() || R->CloseOnTerm()))
      R = ParentOf(R);
    FEndOfLine = true;
    return;
  }

  int32_t LRead = P;
  // A matching alternative close steps out of the range without consuming text; the closing
  // characters are then read under the parent.
  if (R && R->AlternativeCloseArrayCount() > 0)
    for (const QString& LClose : R->AlternativeCloseArray())
    {
      qsizetype k = 0;
      while (k < LClose.size() && L[P + k] != 0 && L[P + k] == LClose[k].unicode())
        ++k;
      LRead = std::max(LRead, P + int32_t(k));
      if (k == LClose.size())
      {
        R = ParentOf(R);
        break;
      }
    }

  FTokenPosition = P;

  // With no range each code unit is a token of its own, with no token set.
  if (!R)
  {
    if (L[P] != 0)
      ++P;
  }
  else
  {
    const char16_t C = L[P];
    const bool LCloseParent = R->CloseParent();
    // A delimiter of the range closes it unless whitespace is being skipped; CloseParent was read
    // from the closed range beforehand, so it closes its parent too.
    if ((!FSkipWhitespace && R->CloseOnTerm() && R->Delimiters().Contains(C) &&
         !(R->SkipWhitespace() && AbsoluteDelimiters.Contains(C))) ||
        R->CloseOnAnyTerm())
    {
      R = ParentOf(R);
      if (LCloseParent)
        R = ParentOf(R);
    }

    TVellocAbstractParser* LParser = nullptr;
    if (C < 256)
      LParser = R->SymbolList()[R->CaseFunct()(QChar(C)).unicode() & 0xFF];
    else
      switch (C)
      {
      case u'\u011E':
      case u'\u011F': LParser = R->SymbolList()[u'G']; break;
      case u'\u0130':
      case u'\u0131': LParser = R->SymbolList()[u'I']; break;
      case u'\u015E':
      case u'\u015F': LParser = R->SymbolList()[u'S']; break;
      default:
        // No token begins with such a code unit, and no set holds one: plain
        // text, so a trie or set of the 'a' entry cannot claim it.
        break;
      }
    FRightToLeftToken = false;

    if (!R->Prepared())
      ++P; // rules added after preparing; nothing to read them with
    else
    {
      TVellocToken* LToken = nullptr;
      // Without a parser the code unit is passed over as plain text.
      const bool LFound = LParser ? LParser->GetToken(*R, L, P, LToken) : (++P, false);
      if (LParser)
        LRead = std::max(LRead, LParser->ReadTo());
      if (LFound)
      {
        FToken = LToken;
        // Temporary tokens are owned here until the next Next frees them.
        if (LToken->Temporary())
          FTemporaryTokens.emplace_back(LToken);
        if (LToken == R->ClosingToken())
        {
          // A here-document ends only at its terminator on a line of its own
          // (blanks before it allowed); elsewhere the word is part of the text.
          if (!R->HereDocument() || FBeginningOfLine)
            R = ParentOf(R);
        }
        else if (auto* LOpened = static_cast<TVellocRange*>(LToken->OpenRule()))
        {
          // The closing token is kept on the range object, shared by every place that opens it,
          // which is why scan points save it.
          R = LOpened;
          LOpened->SetClosingToken(LToken->ClosingToken());
          FSkipWhitespace = LOpened->SkipWhitespaceOnce();
          // A range without allowed characters stays open, unless it must open at line start and
          // the scan is past it, or at line end and text follows; then the token counts as the
          // parent's text.
          if (LOpened->AllowedCharacters().IsEmpty())
          {
            if ((LOpened->OpenBeginningOfLine() && !FBeginningOfLine) || (LOpened->OpenEndOfLine() && L[P] != 0))
            {
              R = ParentOf(LOpened);
              FToken = R->DefaultToken();
            }
          }
          else
          {
            // A range with allowed characters takes the run of them and closes at once, so one
            // token covers both.
            while (L[P] != 0 && LOpened->AllowedCharacters().Contains(L[P]))
              ++P;
            R = ParentOf(LOpened);
          }
        }
      }
      else
      {
        FToken = R->DefaultToken();
        FSkipWhitespace = false;
        // A right-to-left run takes in blanks, then gives back trailing ones: for [U+05D0, U+05D1,
        // ' ', ' ', 'x'] P reaches 4 and returns to 2.
        if (IsRightToLeft(C))
        {
          FRightToLeftToken = true;
          while (IsRightToLeft(L[P]) || L[P] == u'\t' || L[P] == u' ')
            ++P;
          LRead = std::max(LRead, P);
          while (P > 1 && (L[P - 1] == u'\t' || L[P - 1] == u' '))
            --P;
        }
        else if (P > 0 && L[P - 1] > 31)
        {
          // Text runs end at any delimiter, or only at the range's own delimiters (plus the
          // terminator) when the range uses them for text.
          TVellocCharSet LDelimiters = FAllDelimiters;
          if (R->UseDelimitersForText())
          {
            LDelimiters = R->Delimiters();
            LDelimiters.Include(0);
          }
          const int32_t LStart = P;
          // The run also ends at a control code unit, at a change between code units below and
          // above 256, or after FMaxLengthOfContinuousString units.
          while (P - LStart < FMaxLengthOfContinuousString && !LDelimiters.Contains(L[P]) && L[P] > 31 &&
                 ((L[P] < 256) == (L[P - 1] < 256)))
            ++P;
        }
      }
    }
  }

  // Beginning of line holds only while each token ends on an absolute delimiter; here-document
  // closes and line-start ranges depend on it.
  if (FBeginningOfLine && P >= 1 && !AbsoluteDelimiters.Contains(L[P - 1]))
    FBeginningOfLine = false;
  // The terminator is reached; the next call closes end-of-line ranges and ends the line.
  if (L[P] == 0)
    FPreviousEndOfLine = true;
  FReadTo = std::max(LRead, P);
}

TVellocRangeType TVellocHighlighter::TokenType() const
{
  if (!FRange)
    return TVellocRangeType::ttUnspecified;
  // A range with its own type decides; otherwise the token text is looked up in the range's key
  // lists, first match winning.
  if (FRange->TokenType() != TVellocRangeType::ttUnspecified)
    return FRange->TokenType();
  const QStringView LToken(FLineText.constData() + FTokenPosition, FRunPosition - FTokenPosition);
  for (int32_t i = 0; i < FRange->KeyListCount(); ++i)
    if (FRange->GetKeyList(i)->ContainsKey(LToken))
      return FRange->GetKeyList(i)->TokenType();
  return TVellocRangeType::ttUnspecified;
}

namespace
{

// Lines from this length keep scan points, one about every CScanPointGap
// characters.
constexpr int32_t CLongLine = 8192;
constexpr int32_t CScanPointGap = 1024;

} // namespace

void TVellocHighlighter::ScanLine(TVellocLines& ALines, int32_t ALine)
{
  const QString LText = ALines.GetTextLines(ALine);
  // Long lines of a definition that prepares before each line go through SetLine, so the handler
  // runs.
  const bool LBeforePrepare = FOptions.Contains(TVellocHighlighterOption::hoExecuteBeforePrepare);
  // Prepared as SetLine would, so that the first scan of a long line (that
  // of the load) already keeps its points.
  if (LText.size() >= CLongLine && FRange && !FRange->Prepared() && !LBeforePrepare)
    Prepare();
  if (LText.size() >= CLongLine && FRange && FRange->Prepared() && !LBeforePrepare)
  {
    ScanLongLine(LText);
    return;
  }
  SetLine(LText);
  NextToEndOfLine();
}

// ARead is the furthest index read since the previous point; -1 marks none, as in the comparison
// of ScanLongLine.
TVellocHighlighter::TScanPoint TVellocHighlighter::ScanPoint(int32_t ARead) const
{
  return {FRunPosition,     ARead,           FRange,           FRange ? FRange->ClosingToken() : nullptr,
          FBeginningOfLine, FSkipWhitespace, FRightToLeftToken};
}

// Nothing before the point is read again; Next reads the token that starts there.
void TVellocHighlighter::ResumeLine(const QString& AText, const TScanPoint& APoint)
{
  FLineText = AText;
  FLine = reinterpret_cast<const char16_t*>(FLineText.utf16());
  FRunPosition = APoint.Position;
  FTokenPosition = APoint.Position;
  FRange = APoint.Range;
  // The closing token a range waits for is kept with the range, which other
  // lines open too.
  if (FRange)
    FRange->SetClosingToken(APoint.Closing);
  FEndOfLine = false;
  FPreviousEndOfLine = false;
  FBeginningOfLine = APoint.BeginningOfLine;
  FSkipWhitespace = APoint.SkipWhitespace;
  FRightToLeftToken = APoint.RightToLeftToken;
  FToken = nullptr;
  Next();
}

void TVellocHighlighter::ScanLongLine(const QString& AText)
{
  // The old record is taken and the member emptied; this scan rebuilds it.
  const TLongLineScan LOld = std::exchange(FLongLine, TLongLineScan());
  TVellocRange* const LStart = FRange;
  const int32_t LLength = int32_t(AText.size());
  // Old points are valid only for a scan that began in the same range.
  const bool LHaveOld = LOld.Start == LStart && !LOld.Points.empty();
  qsizetype LSuffixStart = LLength + 1;
  int32_t LDelta = 0;
  // The last kept point before which no token read the changed text.
  size_t LResume = 0;
  if (LHaveOld)
  {
    // The unchanged head and tail of the texts: new characters from LSuffixStart on equal old ones
    // LDelta places to the left.
    const TVellocCommonEnds LEnds = TVellocCommonEndsMemo::Of(LOld.Text, AText);
    const qsizetype LPrefix = LEnds.Prefix;
    LSuffixStart = LLength - LEnds.Suffix;
    LDelta = LLength - int32_t(LOld.Text.size());
    // Resume from the last point whose earlier tokens read only the unchanged head: with head 3000
    // and points at 1024, 2048 and 3072, reading to 1030 and 2050, the scan resumes at 2048.
    int32_t LRead = -1;
    for (size_t i = 0; i < LOld.Points.size(); ++i)
    {
      LRead = std::max(LRead, LOld.Points[i].ReadTo);
      if (LRead >= LPrefix || LOld.Points[i].Position > LPrefix)
        break;
      LResume = i + 1;
    }
  }
  if (LResume == 0)
    SetLine(AText);
  else
  {
    // Points before the resume point stay as they were.
    FLongLine.Points.assign(LOld.Points.begin(), LOld.Points.begin() + ptrdiff_t(LResume));
    ResumeLine(AText, LOld.Points[LResume - 1]);
  }
  int32_t LSegmentRead = FReadTo;
  int32_t LLastPoint = FLongLine.Points.empty() ? 0 : FLongLine.Points.back().Position;
  size_t LOldIndex = LResume;
  bool LMet = false;
  while (!FEndOfLine)
  {
    if (!FPreviousEndOfLine)
    {
      const int32_t P = FRunPosition;
      // Behind the changed text, a state the old scan had at the same place
      // reads the same text from there on.
      if (LHaveOld && P - 1 >= LSuffixStart)
      {
        // Old points are compared at their shifted positions.
        while (LOldIndex < LOld.Points.size() && LOld.Points[LOldIndex].Position + LDelta < P)
          ++LOldIndex;
        if (LOldIndex < LOld.Points.size() && LOld.Points[LOldIndex].Position + LDelta == P &&
            ScanPoint(-1).SameState(LOld.Points[LOldIndex]))
        {
          // The state equals the old one at this place, so the rest would repeat the old scan: the
          // old points are taken over, shifted, and the old end state restored.
          FLongLine.Points.push_back(ScanPoint(LSegmentRead));
          for (size_t k = LOldIndex + 1; k < LOld.Points.size(); ++k)
          {
            TScanPoint LPoint = LOld.Points[k];
            LPoint.Position += LDelta;
            // A point with ReadTo below zero keeps it.
            if (LPoint.ReadTo >= 0)
              LPoint.ReadTo += LDelta;
            FLongLine.Points.push_back(LPoint);
          }
          FRange = LOld.End;
          if (FRange)
            FRange->SetClosingToken(LOld.EndClosing);
          FreeTemporaryTokens();
          FToken = nullptr;
          FTokenPosition = LLength;
          // The positions are left at line end as a full scan would leave them.
          FRunPosition = LLength;
          FPreviousEndOfLine = true;
          FEndOfLine = true;
          LMet = true;
          break;
        }
      }
      // A point every CScanPointGap characters; each point carries the reads of the tokens since
      // the previous one.
      if (P - LLastPoint >= CScanPointGap)
      {
        FLongLine.Points.push_back(ScanPoint(LSegmentRead));
        LLastPoint = P;
        LSegmentRead = -1;
      }
    }
    Next();
    LSegmentRead = std::max(LSegmentRead, FReadTo);
  }
  FLongLine.Text = AText;
  FLongLine.Start = LStart;
  FLongLine.End = FRange;
  // When the old scan was met, the current range's closing token was never set by this scan, so
  // the old one is kept.
  FLongLine.EndClosing = LMet ? LOld.EndClosing : (FRange ? FRange->ClosingToken() : nullptr);
}

int32_t TVellocHighlighter::RescanRangesFrom(TVellocLines& ALines, int32_t ALine)
{
  // A line outside the store is returned unchanged, without scanning.
  if (ALine >= ALines.Count() || ALine < 0)
    return ALine;
  if (ALine == 0)
    ResetRange();
  else
    SetRange(static_cast<TVellocRange*>(ALines.GetRanges(ALine - 1)));
  // The lines from the first unscanned one on are scanned when read.
  const int32_t LEnd = std::min(ALines.Count(), ALines.RangesScannedTo());
  // Lines at or past RangesScannedTo are left for later, and the last line is returned as if the
  // change reached the end.
  for (int32_t i = ALine; i < LEnd; ++i)
  {
    ScanLine(ALines, i);
    // Each line scans from the end range of the one before, so a line ending as before leaves all
    // later lines unchanged.
    if (ALines.GetRanges(i) == FRange)
      return i;
    ALines.SetRanges(i, FRange);
  }
  return ALines.Count() - 1;
}

void TVellocHighlighter::RescanRanges(TVellocLines& ALines)
{
  ALines.SetRangesScannedTo(TVellocLines::CAllRangesScanned);
  int32_t LLine = 0;
  // Each call may stop early, so the next starts on the line after; every line gets scanned.
  while (LLine < ALines.Count())
    LLine = RescanRangesFrom(ALines, LLine) + 1;
}

int32_t TVellocHighlighter::RescanChangedRanges(TVellocLines& ALines, int32_t AIndex, int32_t ACount, int32_t AScanTo)
{
  // The lines after AScanTo are left to be scanned when they are read, unless
  // the change ends before them.
  const int32_t LScannedTo = ALines.RangesScannedTo();
  const bool LBounded = AScanTo < INT32_MAX - 1 && AScanTo + 1 < std::min(LScannedTo, ALines.Count());
  if (LBounded)
    ALines.SetRangesScannedTo(AScanTo + 1);
  int32_t LLine = std::max(AIndex, 0);
  int32_t LLast = LLine - 1;
  while (LLine < ALines.Count())
  {
    // Every line after may have changed.
    if (LLine > AScanTo)
      return ALines.Count() - 1;
    LLast = RescanRangesFrom(ALines, LLine);
    // A line that keeps its range ends the rescan only when no changed line lies beyond it.
    if (LLast + 1 >= AIndex + ACount)
      break;
    LLine = LLast + 1;
  }
  // A rescan that ran past AScanTo returned the last line; the mark stays at AScanTo + 1 and the
  // rest is scanned when read.
  if (LBounded && LLast <= AScanTo)
    ALines.SetRangesScannedTo(LScannedTo);
  return LLast;
}

void TVellocHighlighter::ScanDeferredRanges(TVellocLines& ALines, int32_t ATo)
{
  // Lines from this one on were never scanned.
  int32_t LLine = ALines.RangesScannedTo();
  if (LLine >= ALines.Count())
  {
    ALines.SetRangesScannedTo(TVellocLines::CAllRangesScanned);
    return;
  }
  // A line may be read in the middle of another's scan: that scan goes on
  // afterwards where it was.
  const QString LText = FLineText;
  // The state of the scan in progress, saved so it can go on once the deferred lines are done.
  const TScanPoint LPoint = ScanPoint(FReadTo);
  const int32_t LTokenPosition = FTokenPosition;
  TVellocToken* const LToken = FToken;
  const bool LEndOfLine = FEndOfLine;
  const bool LPreviousEndOfLine = FPreviousEndOfLine;
  std::vector<std::unique_ptr<TVellocToken>> LTemporaryTokens = std::exchange(FTemporaryTokens, {});
  const int32_t LTo = std::min(ATo, ALines.Count() - 1);
  // Marked first, so that reading the line before does not ask again.
  ALines.SetRangesScannedTo(LTo + 1);
  if (LLine == 0)
    ResetRange();
  else
    SetRange(static_cast<TVellocRange*>(ALines.Items()[LLine - 1].Range));
  // No early stop: none of these lines has a stored range to compare with.
  for (; LLine <= LTo; ++LLine)
  {
    ScanLine(ALines, LLine);
    ALines.SetRanges(LLine, FRange);
  }
  // Tokens of these scans go, and the interrupted scan's temporary tokens come back.
  FreeTemporaryTokens();
  FTemporaryTokens = std::move(LTemporaryTokens);
  FLineText = LText;
  FLine = reinterpret_cast<const char16_t*>(FLineText.utf16());
  FRunPosition = LPoint.Position;
  FTokenPosition = LTokenPosition;
  FRange = LPoint.Range;
  if (FRange)
    FRange->SetClosingToken(LPoint.Closing);
  FToken = LToken;
  FReadTo = LPoint.ReadTo;
  FEndOfLine = LEndOfLine;
  FPreviousEndOfLine = LPreviousEndOfLine;
  FBeginningOfLine = LPoint.BeginningOfLine;
  FSkipWhitespace = LPoint.SkipWhitespace;
  FRightToLeftToken = LPoint.RightToLeftToken;
}

void TVellocTheme::SetThemeFunctions(TThemeFunction ALoad, TThemeFunction ASave)
{
  // The functions serve every TVellocTheme; empty ones bring back the colours object.
  ThemeLoad() = std::move(ALoad);
  ThemeSave() = std::move(ASave);
}

void TVellocTheme::SetLoad(const QString& AFileName)
{
  if (!FHighlighter)
    return;
  // Without a highlighter neither loading nor saving does anything.
  if (ThemeLoad())
    ThemeLoad()(*FHighlighter, AFileName);
  else
    FHighlighter->Colors()->LoadFromFile(AFileName);
}

void TVellocTheme::SetSave(const QString& AFileName)
{
  if (!FHighlighter)
    return;
  if (ThemeSave())
    ThemeSave()(*FHighlighter, AFileName);
  else
    FHighlighter->Colors()->SaveToFile(AFileName);
}

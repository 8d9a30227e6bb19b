/*
 * Runs one HTML Tidy pass over a text by loading the shared library by name at run time, resolving
 * its entry points and calling them through pointers typed from the library's headers. OptionSteps
 * flattens the option groups into an ordered list of steps. ApplyOptions looks each step's name up
 * in the loaded library and sets it. Run then parses, repairs, diagnoses and saves through library
 * buffers. FProcs is filled only inside Run and emptied on every way out of it, so ApplyOptions
 * works only during a run.
 */
#include "Tidy.h"

#include "Tidy.Consts.h"
#include "Velloc.Encoding.h"

#include <QLibrary>
#include <QScopeGuard>
#include <memory>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>
#include <vector>

namespace TidyUnit
{
namespace
{

// The library's own signatures, taken from its headers; nothing is linked.
template <auto AFunction> using TProc = decltype(AFunction);

// Names this library's options had in other versions of the library.
constexpr std::pair<const char*, const char*> CAliases[] = {{"style-tags", "fix-style-tags"}};

// Emits one Boolean step for every name of E, in member order, with 1 for a member in the set and
// 0 otherwise. Every option is thus set explicitly rather than left at the library default. For
// example, a cleanup set holding only coMakeClean gives "clean" 1 and 0 for the other seven names.
template <typename E, typename TBits> void AddSet(std::vector<TTidyOptionStep>& ASteps, TSet<E, TBits> AOptions)
{
  // E{} is the value-initialized member, used only to pick the TidyOptionNames overload.
  const std::span<const char* const> LNames = TidyOptionNames(E{});
  for (size_t LIndex = 0; LIndex < LNames.size(); ++LIndex)
    ASteps.push_back({LNames[LIndex], TTidySetter::sBool, {}, AOptions.Contains(E(LIndex)) ? 1 : 0});
}

// The text is converted to Latin-1 bytes. The QByteArray overload passes its bytes unchanged.
TTidyOptionStep Value(const char* AName, const QString& AValue)
{
  return {AName, TTidySetter::sValue, AValue.toLatin1()};
}

TTidyOptionStep Value(const char* AName, const QByteArray& AValue)
{
  return {AName, TTidySetter::sValue, AValue};
}

// Number carries the value; Value stays empty for integer steps.
TTidyOptionStep Integer(const char* AName, int64_t AValue)
{
  return {AName, TTidySetter::sInt, {}, AValue};
}

// The code page of the encoding that reads and writes the library's bytes.
TVellocEncoding* EncodingOf(TTidyEncoding AEncoding)
{
  using enum TTidyEncoding;
  // Maps each member to the converter of the same encoding; the numbers are code pages as
  // TVellocEncoding::GetEncoding takes them. teUtf16 shares the little-endian converter with
  // teUtf16LE. No converter adds a byte order mark.
  switch (AEncoding)
  {
  case teAscii: return TVellocEncoding::ASCII();
  case teLatin0: return TVellocEncoding::GetEncoding(28605);
  case teLatin1: return TVellocEncoding::GetEncoding(28591);
  case teUtf8: return TVellocEncoding::UTF8WithoutBOM();
  case teIso2022: return TVellocEncoding::GetEncoding(50229);
  case teMac: return TVellocEncoding::GetEncoding(10029);
  case teWin1252: return TVellocEncoding::GetEncoding(1252);
  case teIbm858: return TVellocEncoding::GetEncoding(858);
  case teUtf16LE:
  case teUtf16: return TVellocEncoding::UnicodeWithoutBOM();
  case teUtf16BE: return TVellocEncoding::BigEndianUnicodeWithoutBOM();
  case teBig5: return TVellocEncoding::GetEncoding(950);
  case teShiftJIS: return TVellocEncoding::GetEncoding(932);
  }
  // Reached only by a value outside the enum, and EncodingOrUtf8 then falls back to UTF-8.
  return nullptr;
}

// Without a converter for the page the bytes are read as UTF-8.
TVellocEncoding* EncodingOrUtf8(TTidyEncoding AEncoding)
{
  TVellocEncoding* LEncoding = EncodingOf(AEncoding);
  return LEncoding ? LEncoding : TVellocEncoding::UTF8WithoutBOM();
}

QByteArray BufferBytes(const TidyBuffer* ABuffer)
{
  // A null buffer, a buffer with no data pointer or an empty buffer all give an empty array.
  // Otherwise size bytes are copied out of the library's memory, so the result outlives
  // tidyBufFree.
  if (!ABuffer || !ABuffer->bp || ABuffer->size == 0)
    return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(ABuffer->bp), qsizetype(ABuffer->size));
}

} // namespace
} // namespace TidyUnit

using namespace TidyUnit;

const char* TidyOptionAlias(const char* AName)
{
  // Linear search of the alias table. For example, "style-tags" gives "fix-style-tags", and any
  // name without an entry gives null.
  for (const auto& [LName, LAlias] : CAliases)
    if (qstrcmp(AName, LName) == 0)
      return LAlias;
  return nullptr;
}

TCustomTidy::TCustomTidy(QObject* AOwner) : QObject(AOwner), FLibraryName(KTidyLibraryName) {}

TCustomTidy::~TCustomTidy() = default;

std::vector<TTidyOptionStep> TCustomTidy::OptionSteps() const
{
  // Steps of a file's name and the write-back switches are never passed: a
  // run works on buffers, and an imported settings file must not make the
  // library write files.
  std::vector<TTidyOptionStep> LSteps;
  // The order here is the order of the tidyOptSet calls. char-encoding comes before input-encoding
  // and output-encoding, so those two are the last encoding values set. indent comes before the
  // pretty-print switches.
  LSteps.push_back(Value("doctype", FDocumentInAndOut.Doctype()));
  LSteps.push_back(Integer("show-errors", FDocumentDisplay.ShowErrors()));
  LSteps.push_back(Value("show-body-only", TidyValueString(FDocumentDisplay.ShowBodyOnly())));
  // The enum's underlying integer is passed, 0 for acNone up to 3.
  LSteps.push_back(Integer("accessibility-check", int64_t(FDiagnostics.AccessibilityCheck())));
  AddSet(LSteps, FDiagnostics.Options());
  AddSet(LSteps, FDocumentDisplay.Options());
  AddSet(LSteps, FDocumentInAndOut.Options());
  LSteps.push_back(Value("char-encoding", TidyValueString(FEncoding.Char())));
  LSteps.push_back(Value("input-encoding", TidyValueString(FEncoding.Input())));
  LSteps.push_back(Value("output-encoding", TidyValueString(FEncoding.Output())));
  LSteps.push_back(Value("newline", TidyValueString(FEncoding.NewLine())));
  LSteps.push_back(Value("output-bom", TidyValueString(FEncoding.OutputBOM())));
  AddSet(LSteps, FCleanup.Options());
  LSteps.push_back(Value("merge-divs", TidyValueString(FCleanup.MergeDivs())));
  LSteps.push_back(Value("merge-spans", TidyValueString(FCleanup.MergeSpans())));
  AddSet(LSteps, FEntities.Options());
  LSteps.push_back(Value("alt-text", FRepair.AltText()));
  AddSet(LSteps, FRepair.Options());
  LSteps.push_back(Value("css-prefix", FRepair.CSSPrefix()));
  LSteps.push_back(Value("custom-tags", TidyValueString(FRepair.CustomTags())));
  LSteps.push_back(Value("fix-bad-comments", TidyValueString(FRepair.FixComments())));
  LSteps.push_back(Value("repeated-attributes", TidyValueString(FRepair.RepeatedAttributes())));
  LSteps.push_back(Value("uppercase-attributes", TidyValueString(FRepair.UppercaseAttributes())));
  LSteps.push_back(Value("indent", TidyValueString(FPrettyPrint.Indent())));
  AddSet(LSteps, FPrettyPrint.Options());
  LSteps.push_back(Integer("indent-spaces", FPrettyPrint.IndentSpaces()));
  LSteps.push_back(Value("sort-attributes", TidyValueString(FPrettyPrint.SortAttributes())));
  LSteps.push_back(Integer("tab-size", FPrettyPrint.TabSize()));
  LSteps.push_back(Value("vertical-space", TidyValueString(FPrettyPrint.VerticalSpace())));
  LSteps.push_back(Integer("wrap", FPrettyPrint.WrapLength()));
  AddSet(LSteps, FTransformation.Options());

  return LSteps;
}

// For each step, the id is looked up by name and the matching setter is called. A name the library
// does not know, even under its alias, is recorded in FSkippedOptions and skipped. A known option
// the library refuses stops the pass with ETidyError, leaving the options after it unset. FProcs
// must already be bound.
void TCustomTidy::ApplyOptions(const void* ADocument)
{
  const std::vector<TTidyOptionStep> LSteps = OptionSteps();
  const auto LIdForName = reinterpret_cast<TProc<&tidyOptGetIdForName>>(FProcs.OptGetIdForName);
  const auto LSetBool = reinterpret_cast<TProc<&tidyOptSetBool>>(FProcs.OptSetBool);
  const auto LSetInt = reinterpret_cast<TProc<&tidyOptSetInt>>(FProcs.OptSetInt);
  const auto LSetValue = reinterpret_cast<TProc<&tidyOptSetValue>>(FProcs.OptSetValue);
  const auto LDocument = static_cast<TidyDoc>(ADocument);
  // The bounds come from the headers compiled in, so an id at or past their N_TIDY_OPTIONS counts
  // as unknown, as does TidyUnknownOption itself.
  const auto LKnown = [](TidyOptionId AId) { return AId > TidyUnknownOption && AId < N_TIDY_OPTIONS; };
  for (const TTidyOptionStep& LStep : LSteps)
  {
    TidyOptionId LId = LIdForName(LStep.Name);
    // The alias is tried only when the current name fails.
    if (const char* LAlias = TidyOptionAlias(LStep.Name); !LKnown(LId) && LAlias)
      LId = LIdForName(LAlias);
    if (!LKnown(LId))
    {
      FSkippedOptions.append(QString::fromLatin1(LStep.Name));
      continue;
    }
    bool LAccepted = false;
    switch (LStep.Setter)
    {
    // A nonzero Number means yes.
    case TTidySetter::sBool: LAccepted = LSetBool(LDocument, LId, LStep.Number ? yes : no) == yes; break;
    case TTidySetter::sInt: LAccepted = LSetInt(LDocument, LId, ulong(LStep.Number)) == yes; break;
    case TTidySetter::sValue: LAccepted = LSetValue(LDocument, LId, LStep.Value.constData()) == yes; break;
    }
    // A refusal is reported through the buffer that Run installed for option messages.
    if (!LAccepted)
      throw ETidyError(STidyFailedToSetOptions);
  }
}

// Reads back every option the document holds, from the first id after TidyUnknownOption up to
// N_TIDY_OPTIONS. Booleans are given as "yes" or "no", pick-list integers as their current pick
// (such as "auto"), other integers as numbers, and strings as text. An option of another type gets
// an invalid QVariant. Resolves its functions itself rather than using FProcs.
QList<std::pair<QString, QVariant>> TCustomTidy::ReadOptions(void* ALibrary, const void* ADocument) const
{
  auto* LLibrary = static_cast<QLibrary*>(ALibrary);
  const auto LGetOption = reinterpret_cast<TProc<&tidyGetOption>>(LLibrary->resolve("tidyGetOption"));
  const auto LGetType = reinterpret_cast<TProc<&tidyOptGetType>>(LLibrary->resolve("tidyOptGetType"));
  const auto LPickList = reinterpret_cast<TProc<&tidyOptGetPickList>>(LLibrary->resolve("tidyOptGetPickList"));
  const auto LCurrPick = reinterpret_cast<TProc<&tidyOptGetCurrPick>>(LLibrary->resolve("tidyOptGetCurrPick"));
  const auto LGetValue = reinterpret_cast<TProc<&tidyOptGetValue>>(LLibrary->resolve("tidyOptGetValue"));
  const auto LGetInt = reinterpret_cast<TProc<&tidyOptGetInt>>(LLibrary->resolve("tidyOptGetInt"));
  const auto LGetBool = reinterpret_cast<TProc<&tidyOptGetBool>>(LLibrary->resolve("tidyOptGetBool"));
  QList<std::pair<QString, QVariant>> LResult;
  // A library lacking any of these functions gives an empty list rather than an error.
  if (!LGetOption || !LGetType || !LPickList || !LCurrPick || !LGetValue || !LGetInt || !LGetBool)
    return LResult;
  const auto LDocument = static_cast<TidyDoc>(ADocument);
  for (int LId = TidyUnknownOption + 1; LId < N_TIDY_OPTIONS; ++LId)
  {
    const TidyOption LOption = LGetOption(LDocument, TidyOptionId(LId));
    // Ids the library has no option for are left out of the list.
    if (!LOption)
      continue;
    const auto LGetName = reinterpret_cast<TProc<&tidyOptGetName>>(LLibrary->resolve("tidyOptGetName"));
    if (!LGetName)
      return LResult;
    const QString LName = QString::fromLatin1(LGetName(LOption));
    QVariant LValue;
    switch (LGetType(LOption))
    {
    case TidyBoolean:
      LValue = LGetBool(LDocument, TidyOptionId(LId)) == yes ? QStringLiteral("yes") : QStringLiteral("no");
      break;
    case TidyInteger:
      if (LPickList(LOption))
        LValue = QString::fromLatin1(LCurrPick(LDocument, TidyOptionId(LId)));
      else
        LValue = qulonglong(LGetInt(LDocument, TidyOptionId(LId)));
      break;
    case TidyString: LValue = QString::fromLatin1(LGetValue(LDocument, TidyOptionId(LId))); break;
    }
    LResult.append({LName, LValue});
  }
  return LResult;
}

bool TCustomTidy::Run(const QString& AInput)
{
  // Checked before the library is touched: the caller's text stays as it is.
  if (AInput.contains(QChar(u'\0')))
    throw ETidyError(STidyTextHoldsNul);
  // An empty name, or one holding "/", is refused before anything is loaded.
  if (FLibraryName.isEmpty() || FLibraryName.contains(u'/'))
    throw ETidyError(STidyFailedToLoad);
  QLibrary LLibrary(FLibraryName);
  if (!LLibrary.load())
    throw ETidyError(STidyFailedToLoad);
  // Both are reset per run, so SkippedOptions describes only this run.
  FProcs = TTidyProcs();
  FSkippedOptions.clear();
  TidyDoc LDocument = nullptr;
  // Error, input and output buffer, then the one for the options' messages.
  std::unique_ptr<TidyBuffer> LBuffers[4];
  // Runs on every exit, whether by return or by throw. It frees each created buffer through the
  // library, releases the document, then clears FProcs and unloads the library, so no pointer into
  // the unloaded library survives the run.
  const auto LRelease = qScopeGuard(
      [&]
      {
        const auto LBufFree = reinterpret_cast<TProc<&tidyBufFree>>(FProcs.BufFree);
        for (std::unique_ptr<TidyBuffer>& LBuffer : LBuffers)
          if (LBuffer)
          {
            LBufFree(LBuffer.get());
            LBuffer.reset();
          }
        // The document is released after its buffers are freed.
        if (LDocument)
          reinterpret_cast<TProc<&tidyRelease>>(FProcs.Release)(LDocument);
        FProcs = TTidyProcs();
        LLibrary.unload();
      });

  // A library that lacks any of them would hand back nothing as success.
  const std::pair<QFunctionPointer*, const char*> LBindings[] = {{&FProcs.BufAlloc, "tidyBufAlloc"},
                                                                 {&FProcs.BufAppend, "tidyBufAppend"},
                                                                 {&FProcs.BufFree, "tidyBufFree"},
                                                                 {&FProcs.BufInit, "tidyBufInit"},
                                                                 {&FProcs.CleanAndRepair, "tidyCleanAndRepair"},
                                                                 {&FProcs.Create, "tidyCreate"},
                                                                 {&FProcs.OptSetBool, "tidyOptSetBool"},
                                                                 {&FProcs.OptSetInt, "tidyOptSetInt"},
                                                                 {&FProcs.OptSetValue, "tidyOptSetValue"},
                                                                 {&FProcs.ParseBuffer, "tidyParseBuffer"},
                                                                 {&FProcs.Release, "tidyRelease"},
                                                                 {&FProcs.RunDiagnostics, "tidyRunDiagnostics"},
                                                                 {&FProcs.SaveBuffer, "tidySaveBuffer"},
                                                                 {&FProcs.SetErrorBuffer, "tidySetErrorBuffer"},
                                                                 {&FProcs.OptGetIdForName, "tidyOptGetIdForName"}};
  // Every name is resolved first and checked afterwards.
  for (const auto& [LSlot, LName] : LBindings)
    *LSlot = LLibrary.resolve(LName);
  for (const auto& [LSlot, LName] : LBindings)
    if (!*LSlot)
    {
      // At this point no buffer or document exists yet, so the guard, finding the cleared table,
      // calls nothing through it.
      FProcs = TTidyProcs();
      throw ETidyError(STidyFailedToLoad);
    }
  LDocument = reinterpret_cast<TProc<&tidyCreate>>(FProcs.Create)();

  const auto LBufInit = reinterpret_cast<TProc<&tidyBufInit>>(FProcs.BufInit);
  // Each buffer is stored in its slot before the library initializes it, so the guard frees it on
  // any later exit.
  const auto LNewBuffer = [&](std::unique_ptr<TidyBuffer>& ABuffer)
  {
    ABuffer = std::make_unique<TidyBuffer>();
    LBufInit(ABuffer.get());
    return ABuffer.get();
  };
  // What the library says about a refused option goes to a buffer of its
  // own, not to the program's standard error; the report's buffer comes
  // after the options, so that it writes the line breaks they ask for.
  reinterpret_cast<TProc<&tidySetErrorBuffer>>(FProcs.SetErrorBuffer)(LDocument, LNewBuffer(LBuffers[3]));

  // The options are read back and reported even when applying them fails, before the error is
  // passed on.
  try
  {
    ApplyOptions(LDocument);
  }
  catch (const ETidyError&)
  {
    if (OnOptionsApplied)
      OnOptionsApplied(ReadOptions(&LLibrary, LDocument));
    throw;
  }
  if (OnOptionsApplied)
    OnOptionsApplied(ReadOptions(&LLibrary, LDocument));

  TidyBuffer* LErrorBuffer = LNewBuffer(LBuffers[0]);
  // Replaces the options' message buffer with the report buffer. The status it returns is checked
  // like those of the later steps.
  FErrorCode = reinterpret_cast<TProc<&tidySetErrorBuffer>>(FProcs.SetErrorBuffer)(LDocument, LErrorBuffer);
  if (FErrorCode < 0)
    return false;

  TidyBuffer* LInputBuffer = LNewBuffer(LBuffers[1]);
  // The text is encoded with the input encoding, or UTF-8 when there is no converter. For example,
  // teUtf16BE gives big-endian UTF-16 bytes.
  QByteArray LBytes = EncodingOrUtf8(FEncoding.Input())->GetBytes(AInput);
  // Empty bytes leave the input buffer empty, and the library still parses it.
  if (!LBytes.isEmpty())
  {
    // Reserves the full size, then copies the bytes into the library's buffer.
    reinterpret_cast<TProc<&tidyBufAlloc>>(FProcs.BufAlloc)(LInputBuffer, uint(LBytes.size()));
    reinterpret_cast<TProc<&tidyBufAppend>>(FProcs.BufAppend)(LInputBuffer, LBytes.data(), uint(LBytes.size()));
  }
  // A negative status ends the run with false and leaves Output unchanged, while ErrorCode keeps
  // the status.
  FErrorCode = reinterpret_cast<TProc<&tidyParseBuffer>>(FProcs.ParseBuffer)(LDocument, LInputBuffer);
  if (FErrorCode < 0)
    return false;
  FErrorCode = reinterpret_cast<TProc<&tidyCleanAndRepair>>(FProcs.CleanAndRepair)(LDocument);
  if (FErrorCode < 0)
    return false;
  FErrorCode = reinterpret_cast<TProc<&tidyRunDiagnostics>>(FProcs.RunDiagnostics)(LDocument);
  if (FErrorCode < 0)
    return false;
  TidyBuffer* LOutputBuffer = LNewBuffer(LBuffers[2]);
  FErrorCode = reinterpret_cast<TProc<&tidySaveBuffer>>(FProcs.SaveBuffer)(LDocument, LOutputBuffer);
  if (FErrorCode < 0)
    return false;

  // A positive status from the save step means the report holds warnings or errors. Errors is
  // assigned only in that case, and the report is read as UTF-8.
  if (FErrorCode > 0)
    FErrors = QString::fromUtf8(BufferBytes(LErrorBuffer));
  // The output bytes are decoded with the output encoding, which may differ from the input one.
  FOutput = EncodingOrUtf8(FEncoding.Output())->GetString(BufferBytes(LOutputBuffer));
  return true;
}

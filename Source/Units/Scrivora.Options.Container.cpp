/*
 * Holds the program's options and moves them between INI files, memory and the controls that show
 * them. A table built from the SCRIVORA_OPTIONS row list ties each option to its key, default
 * text, getter and setter. ReadIniFile and WriteIniFile use that table, and they remember which
 * keys the loader did not take from the file, so a later save does not overwrite those stored
 * texts with defaults. The three AI chat API keys are sealed through the secret store before they
 * are written. File-type masks from a replaceable text source feed the dialog filters and
 * extension lookups. Highlight-line rules and snippets live in lazily created lists, and AssignTo
 * pushes every setting onto an editor, a status bar or a title bar.
 */
#include "Scrivora.Options.Container.h"

#include "ColorNames.h"
#include "ErrorBoundary.h"
#include "FileOwner.h"
#include "Keyboard.h"
#include "MyComponent.MultiStringHolder.h"
#include "RaRuraru.Crypt.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.BuiltInTexts.h"
#include "SecretStore.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.Indicator.h"
#include "Velloc.Minimap.Shadow.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.Shadow.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.TextFolding.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace
{

// The English texts, for as long as no language module stands in.
class TBuiltInOptionsTextSource : public TOptionsTextSource
{
public:
  // Fills both holders once, so every later lookup only reads them.
  TBuiltInOptionsTextSource()
  {
    FillBuiltInHolder(FFileTypes, QStringLiteral("MultiStringHolderFileTypes"));
    FillBuiltInHolder(FConstants, QStringLiteral("MultiStringHolderConstant"));
  }
  // Returns a reference into this object. For the built-in source, which is a function-level
  // static, it stays valid for the whole run.
  const TMyMultiStringHolder& FileTypesHolder() const override { return FFileTypes; }
  QString GetConstant(const QString& AName) const override { return FConstants.GetStringByName(AName); }

private:
  // Entries in holder order; CreateFileTypes leaves out the last CDialogOnlyFileTypes of them.
  TMyMultiStringHolder FFileTypes;
  TMyMultiStringHolder FConstants;
};

// Set by SetOptionsTextSource and not owned here: the object it points to must outlive its use.
// When null, OptionsTextSource falls back to the built-in English texts.
const TOptionsTextSource* GOptionsTextSource = nullptr;

// Entries of the file-type holder that are dialog filters of other dialogs.
constexpr int32_t CDialogOnlyFileTypes = 6;

// Section of the main settings file that overrides masks, with one key per file-type entry name.
const QString CFileTypesSection = QStringLiteral("FileTypes");

// Removes only the first occurrence and returns the text unchanged when APart is absent. Example:
// "MS-DOS Batch" with "MS-DOS " gives "Batch".
QString RemoveFirst(const QString& AText, const QString& APart)
{
  QString LResult = AText;
  const qsizetype LIndex = LResult.indexOf(APart);
  if (LIndex >= 0)
    LResult.remove(LIndex, APart.length());
  return LResult;
}

// The text before the first "=". QString::section returns the whole text when there is no "=".
QString EntryName(const QString& AEntry)
{
  return AEntry.section(u'=', 0, 0);
}

// The text after the first "=", which may itself contain more "=". Without any "=" the result is
// empty, not the whole entry.
QString EntryText(const QString& AEntry)
{
  const qsizetype LIndex = AEntry.indexOf(u'=');
  return LIndex < 0 ? QString() : AEntry.mid(LIndex + 1);
}

// The masks between the parentheses of a description. Some descriptions
// carry "|" and the masks again after the closing parenthesis; that tail is
// no part of the masks.
QString MasksOf(const QString& AText)
{
  // Example: "Text (*.txt;*.log)|*.txt" gives "*.txt;*.log". Without "(" the result is empty, and
  // without a closing ")" it is the rest of the text after "(".
  const qsizetype LOpen = AText.indexOf(u'(');
  if (LOpen < 0)
    return QString();
  const qsizetype LClose = AText.indexOf(u')', LOpen + 1);
  return (LClose < 0 ? AText.mid(LOpen + 1) : AText.mid(LOpen + 1, LClose - LOpen - 1)).trimmed();
}

// A description as the filter shows it: without such a "|" tail, which
// would shift every later pair of the "|"-separated filter.
QString FilterDescription(const QString& AText)
{
  // Example: "Text (*.txt)|*.txt" gives "Text (*.txt)". A text without "|" is returned whole.
  return AText.section(u'|', 0, 0);
}

} // namespace

// Qt's file dialogs take the patterns in the parentheses separated by blanks.
QString QtNameFilter(const QString& ADescription, const QString& AMasks)
{
  // Splits the masks on ";" or ",", trims each piece and drops empty ones. The description loses
  // everything from its first "(" on. Example: description "Text (*.txt)" with masks "*.txt;
  // *.log" gives "Text (*.txt *.log)". With no masks left the result ends in "()".
  QStringList LPatterns;
  for (const QString& LMask : AMasks.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
    if (!LMask.trimmed().isEmpty())
      LPatterns.append(LMask.trimmed());
  QString LDescription = ADescription;
  const qsizetype LOpen = LDescription.indexOf(u'(');
  if (LOpen >= 0)
    LDescription.truncate(LOpen);
  LDescription = LDescription.trimmed();
  return LDescription + QStringLiteral(" (") + LPatterns.join(u' ') + u')';
}

namespace
{

// An empty name means the program's main INI file, so every reader and writer can take an empty
// argument.
QString SettingsFilename(const QString& AFilename)
{
  return AFilename.isEmpty() ? GetAppFilename(TAppFileType::aftIni) : AFilename;
}

// Absolute path, so two spellings of the same path compare equal when WriteIniFile checks whether
// it saves into the file that was read. Symbolic links are not resolved.
QString CanonicalName(const QString& AFilename)
{
  return QFileInfo(AFilename).absoluteFilePath();
}

// Built on first call and shared afterwards. GetAIChatModelStrings offers this list for provider
// 0.
const QStringList& OpenAIModels()
{
  static const QStringList LModels = {"chatgpt-4o-latest",
                                      "gpt-3.5-turbo",
                                      "gpt-3.5-turbo-16k",
                                      "gpt-4",
                                      "gpt-4.1",
                                      "gpt-4.1-mini",
                                      "gpt-4.1-nano",
                                      "gpt-4-32k",
                                      "gpt-4o",
                                      "gpt-4o-mini",
                                      "gpt-5",
                                      "gpt-5-chat",
                                      "gpt-5-mini",
                                      "gpt-5-nano",
                                      "o1",
                                      "o1-mini",
                                      "o3-mini",
                                      "o4-mini"};
  return LModels;
}

// The model list for provider 1.
const QStringList& DeepSeekModels()
{
  static const QStringList LModels = {"deepseek-chat", "deepseek-reasoner"};
  return LModels;
}

// The model list for provider 2, which is also used for any provider text that AIChatProvider does
// not recognise.
const QStringList& AIMLModels()
{
  static const QStringList LModels = {"chatgpt-4o-latest",
                                      "claude-3.5-haiku",
                                      "claude-3.5-sonnet",
                                      "claude-3.7-sonnet",
                                      "claude-3-haiku",
                                      "claude-3-opus",
                                      "claude-4.1-opus",
                                      "claude-4-opus",
                                      "claude-4-sonnet",
                                      "codestral-2501",
                                      "command-a",
                                      "command-r-plus",
                                      "deepseek-chat",
                                      "deepseek-chat-v3.1",
                                      "deepseek-prover-v2",
                                      "deepseek-r1",
                                      "deepseek-reasoner-v3.1",
                                      "gemini-2.0-flash",
                                      "gemini-2.0-flash-exp",
                                      "gemini-2.5-flash",
                                      "gemini-2.5-flash-lite-preview",
                                      "gemini-2.5-pro",
                                      "gemma-2",
                                      "gemma-3",
                                      "gemma-3n-4b",
                                      "glm-4.5",
                                      "glm-4.5-air",
                                      "gpt-3.5-turbo",
                                      "gpt-3.5-turbo-0125",
                                      "gpt-3.5-turbo-1106",
                                      "gpt-4",
                                      "gpt-4.1",
                                      "gpt-4.1-mini",
                                      "gpt-4.1-nano",
                                      "gpt-4-0125-preview",
                                      "gpt-4-1106-preview",
                                      "gpt-4o",
                                      "gpt-4o-2024-05-13",
                                      "gpt-4o-2024-08-06",
                                      "gpt-4o-audio-preview",
                                      "gpt-4o-mini",
                                      "gpt-4o-mini-2024-07-18",
                                      "gpt-4o-mini-audio-preview",
                                      "gpt-4o-mini-search-preview",
                                      "gpt-4o-search-preview",
                                      "gpt-4-turbo",
                                      "gpt-4-turbo-2024-04-09",
                                      "gpt-5",
                                      "gpt-5-chat-latest",
                                      "gpt-5-mini",
                                      "gpt-5-nano",
                                      "gpt-oss-20b",
                                      "gpt-oss-120b",
                                      "kimi-k2-preview",
                                      "Llama-3.1-8B-Instruct-Turbo",
                                      "Llama-3.1-70B-Instruct-Turbo",
                                      "Llama-3.1-405B-Instruct-Turbo",
                                      "Llama-3.1-Nemotron-70B-Instruct-HF",
                                      "Llama-3.2-3B-Instruct-Turbo",
                                      "Llama-3.2-11B-Vision-Instruct-Turbo",
                                      "Llama-3.2-90B-Vision-Instruct-Turbo",
                                      "Llama-3.3-70B-Instruct-Turbo",
                                      "Llama-3-8B-Instruct-Lite",
                                      "Llama-3-chat-hf",
                                      "Llama-4-maverick",
                                      "Llama-4-scout",
                                      "Llama-Vision-Free",
                                      "m1",
                                      "magnum-v4",
                                      "Mistral-7B-Instruct",
                                      "mistral-nemo",
                                      "mistral-tiny",
                                      "Mixtral-8x7B-Instruct",
                                      "Nous-Hermes-2-Mixtral-8x7B-DPO",
                                      "o1",
                                      "o1-mini",
                                      "o3",
                                      "o3-mini",
                                      "o3-pro",
                                      "o4-mini",
                                      "onar-pro",
                                      "perplexity/sonar",
                                      "text-01"};
  return LModels;
}

} // namespace

// Stores the pointer only. Passing nullptr returns to the built-in texts. FFileTypes is not
// rebuilt here, so CreateFileTypes must run again for new texts to reach the filters.
void SetOptionsTextSource(const TOptionsTextSource* ASource)
{
  GOptionsTextSource = ASource;
}

// The built-in source is created on first use only when no source has been set, and it then lives
// until the program ends.
const TOptionsTextSource& OptionsTextSource()
{
  if (GOptionsTextSource)
    return *GOptionsTextSource;
  static const TBuiltInOptionsTextSource LBuiltIn;
  return LBuiltIn;
}

// --- TOptionsContainer ---

TOptionsContainer::TOptionsContainer()
    : FAIChatHosts{{{QStringLiteral("https://api.openai.com"), QStringLiteral("https://platform.openai.com")},
                    {QStringLiteral("https://api.deepseek.com"), QStringLiteral("https://platform.deepseek.com")},
                    {QStringLiteral("https://api.aimlapi.com"), QStringLiteral("https://aimlapi.com")}}}
{
  // Defaults from the start, so that nothing reads or saves zeros before the
  // settings are loaded.
  TIniPersist::NoIniFile(*this);
}

// Built once on first call and shared by loading, saving, and OptionDefault's fallback lookups.
// Each row of SCRIVORA_OPTIONS becomes one Add call with the key, the default text, the getter and
// Set##AName, all in COptionsSection. Rows are added in list order.
const TIniPersistTable<TOptionsContainer>& TOptionsContainer::IniPersistTable()
{
  static const TIniPersistTable<TOptionsContainer> LTable = []
  {
    TIniPersistTable<TOptionsContainer> LResult;
    const QString LSection = QString::fromLatin1(COptionsSection);
#define SCRIVORA_OPTION_MEMBER(AType, AName, AKey, ADefault, AAccess)                                                  \
  [](TIniPersistTable<TOptionsContainer>& ATable, const QString& ASection)                                             \
  {                                                                                                                    \
    ATable.Add(ASection, QStringLiteral(AKey), QStringLiteral(ADefault), &TOptionsContainer::AName,                    \
               &TOptionsContainer::Set##AName);                                                                        \
  },
    // One small function a row: a single function of every row takes the
    // compiler's alias analysis minutes.
    using TAddRow = void (*)(TIniPersistTable<TOptionsContainer>&, const QString&);
    // The macro expands each row to a captureless lambda followed by a comma, so the rows form an
    // array initialiser. Only captureless lambdas convert to the plain function pointer TAddRow.
    static constexpr TAddRow CRows[] = {SCRIVORA_OPTIONS(SCRIVORA_OPTION_MEMBER)};
    for (const TAddRow LAddRow : CRows)
      LAddRow(LResult, LSection);
#undef SCRIVORA_OPTION_MEMBER
    return LResult;
  }();
  return LTable;
}

// The field keeps the text as it was set; only this getter drops the first "MS-DOS ", so a stored
// "MS-DOS Batch" reads as "Batch".
QString TOptionsContainer::DefaultHighlighter() const
{
  return RemoveFirst(FDefaultHighlighter, QStringLiteral("MS-DOS "));
}

void TOptionsContainer::SetDefaultHighlighter(const QString& AValue)
{
  FDefaultHighlighter = AValue;
}

QString TOptionsContainer::DefaultColor() const
{
  return FDefaultColor;
}

// Only the first " [TM]" is removed on the way in, so the field holds the trimmed name from then
// on.
void TOptionsContainer::SetDefaultColor(const QString& AValue)
{
  FDefaultColor = RemoveFirst(AValue, QStringLiteral(" [TM]"));
}

QString TOptionsContainer::CompareColor() const
{
  return FCompareColor;
}

// Same rule as SetDefaultColor: the first " [TM]" is dropped before the text is stored.
void TOptionsContainer::SetCompareColor(const QString& AValue)
{
  FCompareColor = RemoveFirst(AValue, QStringLiteral(" [TM]"));
}

// The order of steps matters. Values are loaded first, the fallback values of unread keys are then
// captured, and only after that are the API keys sealed. File types are rebuilt before the stored
// masks replace entries, and the rules and snippets are read from files derived from the same
// name.
void TOptionsContainer::ReadIniFile(const QString& AFilename)
{
  const QString LFilename = SettingsFilename(AFilename);
  const auto& LMembers = IniPersistTable().Members();
  // Load returns the keys it did not take from the file; those members keep the value the loader
  // fell back to.
  FUnreadKeys = TIniPersist::Load(LFilename, this, LMembers);
  FUnreadTexts.clear();
  // Records, for each unread key, what the member holds right after the fallback. WriteIniFile
  // compares against this to see whether the user has since changed it. Both lists are indexed by
  // the same position there.
  for (const QString& LKey : FUnreadKeys)
    for (const TIniPersistMember& LMember : LMembers)
      if (LMember.Attribute.Name() == LKey)
        FUnreadTexts.append(LMember.Get(this));
  // Stored in absolute form, so a save to the same file under another spelling still counts as the
  // same file.
  FUnreadFilename = CanonicalName(LFilename);
  // Runs after loading, so keys stored in the older encoded form become sealed in memory and reach
  // the file sealed on the next save.
  SealStoredAPIKeys();
  CreateFileTypes();
  ReadFileTypes();
  ReadHighlightLine(LFilename);
  // Passes the caller's name, not LFilename. An empty name gives the default snippets file, while
  // "/d/my.ini" gives "/d/my.snippets".
  ReadSnippets(SnippetsFilename(AFilename));
}

// Used when no settings file is read. Defaults are applied, and the unread bookkeeping is emptied,
// so the next save writes every member.
void TOptionsContainer::NoIni()
{
  TIniPersist::NoIniFile(*this);
  FUnreadKeys.clear();
  FUnreadTexts.clear();
  FUnreadFilename.clear();
  CreateFileTypes();
  // Without the settings the user's rules and snippets still apply.
  ReadHighlightLine();
  ReadSnippets();
}

// Writes every table member except two kinds. An API key that could not be sealed is skipped, so
// the file keeps its old text. A key that was not read and still holds its fallback is skipped
// only when saving to the same file it was read from. Example: key K stored as "abc" is rejected
// and falls back to "2". Saving with K still "2" leaves "abc" in the file. After K is set to "4",
// K is written and leaves the unread list.
void TOptionsContainer::WriteIniFile(const QString& AFilename)
{
  const QString LFilename = SettingsFilename(AFilename);
  // Without unread keys there is nothing to protect, so any file name is treated as a new target.
  const bool LSameFile = !FUnreadKeys.isEmpty() && CanonicalName(LFilename) == FUnreadFilename;
  // Changes the key fields in place before Save reads them, so sealed forms are what gets stored.
  // It returns the INI names of fields left unsealed.
  const QStringList LUnsealed = SealAPIKeysForWriting();
  std::vector<TIniPersistMember> LMembers;
  QStringList LStillUnread;
  QStringList LStillUnreadTexts;
  for (const TIniPersistMember& LMember : IniPersistTable().Members())
  {
    // Matches the member by its INI name, which is why SealAPIKeysForWriting returns names spelled
    // like the keys.
    if (LUnsealed.contains(LMember.Attribute.Name()))
      continue;
    const qsizetype LUnread = LSameFile ? FUnreadKeys.indexOf(LMember.Attribute.Name()) : -1;
    // FUnreadTexts holds the value seen right after loading, so any change the user made since
    // then makes the key written.
    if (LUnread >= 0 && LMember.Get(this) == FUnreadTexts[LUnread])
    {
      // Unchanged since the fallback: the user's text stays in the file.
      LStillUnread.append(FUnreadKeys[LUnread]);
      LStillUnreadTexts.append(FUnreadTexts[LUnread]);
      continue;
    }
    LMembers.push_back(LMember);
  }
  // Only the filtered members are written; the other keys in the file are outside this list.
  TIniPersist::Save(LFilename, this, LMembers);
  // Saving elsewhere leaves the bookkeeping alone, because it describes the file that was read,
  // not the new one.
  if (LSameFile)
  {
    FUnreadKeys = LStillUnread;
    FUnreadTexts = LStillUnreadTexts;
  }
}

namespace
{

// The key an older, merely Base64-encoded stored form holds. Keys are
// printable ASCII, so a text that decodes to anything else (a plain key that
// happens to be valid Base64) is not taken for that form.
bool OlderFormKey(const QString& AStored, QString& AKey)
{
  // The trimmed text is decoded strictly: any character outside the Base64 alphabet fails.
  // toLatin1 turns characters beyond Latin-1 into "?", which also fails.
  const auto LDecoded =
      QByteArray::fromBase64Encoding(AStored.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Rejects an empty result and any byte outside 33..126. Bytes of 128 or more are negative as
  // char and fail the first test, so blanks, control bytes and high bytes all count as "not the
  // older form".
  if (!LDecoded || LDecoded.decoded.isEmpty() ||
      !std::all_of(LDecoded.decoded.begin(), LDecoded.decoded.end(), [](char C) { return C > 32 && C < 127; }))
    return false;
  AKey = QString::fromLatin1(LDecoded.decoded);
  return true;
}

} // namespace

// Touches only fields that are non-empty, not yet sealed, and decodable in the older form. A plain
// text that does not decode stays until SealAPIKeysForWriting handles it at save time.
void TOptionsContainer::SealStoredAPIKeys()
{
  for (QString* LKey : {&FAIChatAPIKeyOpenAI, &FAIChatAPIKeyDeepSeek, &FAIChatAPIKeyAIML})
  {
    if (LKey->isEmpty() || IsSealedSecret(*LKey))
      continue;
    // An older, merely encoded form: sealed now, so the next save stores it
    // sealed. A text that does not decode is left as it stands until then.
    QString LPlain;
    if (!OlderFormKey(*LKey, LPlain))
      continue;
    // On ESecretStoreError the field keeps the encoded text, so the key survives for this session
    // and the next save tries again.
    try
    {
      *LKey = SealSecret(LPlain.toUtf8());
    }
    catch (const ESecretStoreError&)
    {
      // No key to seal with: keep the stored form rather than lose the key.
    }
  }
}

// The names in LKeys must equal the INI keys of the three fields, since WriteIniFile drops members
// by comparing them with Attribute.Name().
QStringList TOptionsContainer::SealAPIKeysForWriting()
{
  struct TKeyOption
  {
    QString* Field;
    const char* Name;
  };
  const TKeyOption LKeys[] = {{&FAIChatAPIKeyOpenAI, "AIChatAPIKeyOpenAI"},
                              {&FAIChatAPIKeyDeepSeek, "AIChatAPIKeyDeepSeek"},
                              {&FAIChatAPIKeyAIML, "AIChatAPIKeyAIML"}};
  QStringList LUnsealed;
  QString LReason;
  // Each field is tried on its own, so one failure does not stop the others from being sealed.
  for (const TKeyOption& LKey : LKeys)
  {
    QString& LValue = *LKey.Field;
    // Empty fields and fields that are already sealed are left alone and never reported.
    if (LValue.isEmpty() || IsSealedSecret(LValue))
      continue;
    // The older encoded form gives its key; anything else is a key handed
    // over as it is.
    QString LPlain;
    // A text that is not in the older form is taken as the plain key itself.
    if (!OlderFormKey(LValue, LPlain))
      LPlain = LValue;
    try
    {
      LValue = SealSecret(LPlain.toUtf8());
    }
    catch (const ESecretStoreError& E)
    {
      // Never written in the clear: the file keeps what it had, this session
      // keeps the key.
      LUnsealed.append(QString::fromLatin1(LKey.Name));
      // Only the last failure's reason is kept, since one message covers all failed fields.
      LReason = E.Message();
    }
  }
  // Reports once per save, and only when at least one key stayed unsealed.
  if (!LUnsealed.isEmpty())
    ReportErrorMessage(QStringLiteral("The API key is not saved, since it cannot be sealed. %1").arg(LReason));
  return LUnsealed;
}

// Builds "Name=Text" entries from the text source, leaving out its last CDialogOnlyFileTypes
// entries. Example: with 20 holder entries, entries 0 to 13 are taken. With 6 or fewer the loop
// does not run and the list stays empty.
void TOptionsContainer::CreateFileTypes()
{
  FFileTypes.clear();
  const TMyMultiStringHolderCollection& LItems = OptionsTextSource().FileTypesHolder().MultipleStrings();
  for (int I = 0; I < LItems.Count() - CDialogOnlyFileTypes; ++I)
    FFileTypes.append(LItems[I]->Name() + u'=' + LItems[I]->Text());
  // The extension cache is built from FFileTypes, so it must be rebuilt after this.
  FSupportedFileExtensionsBuilt = false;
}

// Must run after CreateFileTypes, since it only replaces entries that already exist. Keys in the
// section whose names match no entry are ignored.
void TOptionsContainer::ReadFileTypes()
{
  // The stored masks always come from the main settings file.
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
  // Without the section every entry keeps its built-in masks.
  if (!LIniFile.SectionExists(CFileTypesSection))
    return;
  for (QString& LEntry : FFileTypes)
  {
    const QString LName = EntryName(LEntry);
    // Keeps the entry name and replaces only the text after "=", so lookups by name still work
    // afterwards.
    if (LIniFile.ValueExist(CFileTypesSection, LName))
      LEntry = LName + u'=' + LIniFile.ReadString(CFileTypesSection, LName, QString());
  }
  FSupportedFileExtensionsBuilt = false;
}

// Pairs of description and masks, starting with the all-files pair. With FUseLatestCommonDialogs
// the separator is "|", otherwise NUL. Example with one type: "All|*.*|Text|*.txt". The NUL form
// gets two more NULs at the end, so the last pair is followed by a double terminator.
QString TOptionsContainer::Filters() const
{
  const TOptionsTextSource& LTexts = OptionsTextSource();
  const QChar LSeparator = FUseLatestCommonDialogs ? QChar(u'|') : QChar(0);
  QStringList LParts = {LTexts.GetConstant(QStringLiteral("AllFiles")), QStringLiteral("*.*")};
  for (const QString& LEntry : FFileTypes)
  {
    // The description is looked up in the text source by the entry name. Only the masks may come
    // from the settings file.
    LParts.append(FilterDescription(LTexts.FileTypesHolder().GetStringByName(EntryName(LEntry))));
    LParts.append(MasksOf(EntryText(LEntry)));
  }
  QString LResult = LParts.join(LSeparator);
  if (!FUseLatestCommonDialogs)
    LResult += QString(2, QChar(0));
  return LResult;
}

// Same order as Filters: all files first, then FFileTypes in order. Filter indexes therefore work
// for both forms.
QStringList TOptionsContainer::DialogNameFilters() const
{
  const TOptionsTextSource& LTexts = OptionsTextSource();
  // Qt matches every name with "*", while the other form uses "*.*".
  QStringList LResult = {QtNameFilter(LTexts.GetConstant(QStringLiteral("AllFiles")), QStringLiteral("*"))};
  for (const QString& LEntry : FFileTypes)
    LResult.append(QtNameFilter(FilterDescription(LTexts.FileTypesHolder().GetStringByName(EntryName(LEntry))),
                                MasksOf(EntryText(LEntry))));
  return LResult;
}

QString TOptionsContainer::DialogFilter() const
{
  // Qt's file dialogs take several filters joined by ";;".
  return DialogNameFilters().join(QStringLiteral(";;"));
}

// Returns a one-based index in which 1 is all files. Example: the filter at list position 2, the
// second file type, gives 3. An unknown filter text gives 1.
int32_t TOptionsContainer::DialogFilterIndex(const QString& ANameFilter) const
{
  const qsizetype LIndex = DialogNameFilters().indexOf(ANameFilter);
  return LIndex < 0 ? 1 : int32_t(LIndex + 1);
}

// Masks of each type, each followed by "|", after a leading "*.*|". Example:
// "*.*|*.txt|*.pas;*.dpr|".
QString TOptionsContainer::Extensions() const
{
  QString LResult = QStringLiteral("*.*|");
  for (const QString& LEntry : FFileTypes)
    LResult += MasksOf(EntryText(LEntry)) + u'|';
  return LResult;
}

// Index 1 is all files, so index 2 maps to FFileTypes[0], and indexes below 2 give an empty text.
// Example masks "*.pas;*.dpr": dropping the first "*" gives ".pas;*.dpr", taking the first piece
// gives ".pas", and dropping the first "." gives "pas".
QString TOptionsContainer::GetFilterExt(int32_t AFilterIndex) const
{
  if (AFilterIndex < 2 || int64_t(AFilterIndex) > int64_t(FilterCount()) + 1)
    return QString();
  QString LMask = MasksOf(EntryText(FFileTypes[AFilterIndex - 2]));
  LMask = RemoveFirst(LMask, QStringLiteral("*"));
  LMask = LMask.section(u';', 0, 0);
  return RemoveFirst(LMask, QStringLiteral("."));
}

// Returns a one-based filter index, 1 meaning all files. With an extension, only the extension
// decides, and the highlighter branch is skipped. Without one, the highlighter name picks the
// type.
int32_t TOptionsContainer::GetFilterIndex(const QString& AFileExt, const QString& AHighlighterName) const
{
  int32_t LResult = 1;
  if (AFileExt.isEmpty() && !AHighlighterName.isEmpty())
  {
    // Uses the part before the first "-", trimmed. Example: "SQL - Standard" gives "SQL".
    const QString LName = AHighlighterName.section(u'-', 0, 0).trimmed();
    for (qsizetype I = 0; I < FFileTypes.size(); ++I)
    {
      const QString& LEntry = FFileTypes[I];
      // The name must end where the entry's name ends or at a blank, so "C"
      // does not take the "C#" or "C++" type.
      const bool LBeginsWithName =
          LEntry.startsWith(LName) &&
          (LEntry.size() == LName.size() || LEntry[LName.size()] == u'=' || LEntry[LName.size()] == u' ');
      // A name starting with "SQL" matches any entry that contains it anywhere. Other names must
      // start the entry. The first match wins.
      if ((LName.startsWith(QLatin1String("SQL")) && LEntry.contains(LName)) || LBeginsWithName)
      {
        LResult = int32_t(I + 2);
        break;
      }
    }
  }
  if (AFileExt.isEmpty())
    return LResult;
  // AFileExt is expected with its dot. Example: ".PAS" becomes "*.pas", which matches the piece
  // "*.pas" of "*.pas;*.dpr".
  const QString LWanted = u'*' + AFileExt.toLower();
  for (qsizetype I = 0; I < FFileTypes.size(); ++I)
    // Each piece must equal the mask exactly: masks written with ", " are
    // not split.
    if (MasksOf(EntryText(FFileTypes[I])).toLower().split(u';').contains(LWanted))
      return int32_t(I + 2);
  // No mask matched, so this is 1, because the highlighter branch did not run when an extension
  // was given.
  return LResult;
}

// Cached, and rebuilt when ARefresh is set or after CreateFileTypes or ReadFileTypes cleared the
// flag. Each type's masks end with ";". Example: "*.txt;*.pas;*.dpr;".
QString TOptionsContainer::SupportedFileExtensions(bool ARefresh)
{
  if (ARefresh || !FSupportedFileExtensionsBuilt)
  {
    FSupportedFileExtensions.clear();
    for (const QString& LEntry : FFileTypes)
      FSupportedFileExtensions += MasksOf(EntryText(LEntry)) + u';';
    FSupportedFileExtensionsBuilt = true;
  }
  return FSupportedFileExtensions;
}

// An exact, case-sensitive comparison. Any other text, including an empty one, gives 2. The
// three-element tables below rely on the result staying within 0..2.
int32_t TOptionsContainer::AIChatProvider() const
{
  if (FAIChatAPI == u"OpenAI")
    return 0;
  if (FAIChatAPI == u"DeepSeek")
    return 1;
  return 2;
}

// A pointer to member lets both the getter and the setter reach the current provider's own field.
// Each provider keeps its key when FAIChatAPI switches.
QString TOptionsContainer::*TOptionsContainer::AIChatKeyField() const
{
  static QString TOptionsContainer::*const CFields[] = {&TOptionsContainer::FAIChatAPIKeyOpenAI,
                                                        &TOptionsContainer::FAIChatAPIKeyDeepSeek,
                                                        &TOptionsContainer::FAIChatAPIKeyAIML};
  return CFields[AIChatProvider()];
}

// Same scheme as AIChatKeyField, for the per-provider model names.
QString TOptionsContainer::*TOptionsContainer::AIChatModelField() const
{
  static QString TOptionsContainer::*const CFields[] = {&TOptionsContainer::FAIChatOpenAIModel,
                                                        &TOptionsContainer::FAIChatDeepSeekModel,
                                                        &TOptionsContainer::FAIChatAIMLModel};
  return CFields[AIChatProvider()];
}

QString TOptionsContainer::AIChatAPIKey() const
{
  return this->*AIChatKeyField();
}

void TOptionsContainer::SetAIChatAPIKey(const QString& AValue)
{
  this->*AIChatKeyField() = AValue;
}

QString TOptionsContainer::AIChatModel() const
{
  return this->*AIChatModelField();
}

void TOptionsContainer::SetAIChatModel(const QString& AValue)
{
  this->*AIChatModelField() = AValue;
}

// The API host of the current provider plus "/v1". SetAIChatHosts can replace the host.
QString TOptionsContainer::AIChatBaseUrl() const
{
  return FAIChatHosts[size_t(AIChatProvider())].APIHost + QStringLiteral("/v1");
}

QString TOptionsContainer::AIChatAPIKeyUrl() const
{
  // Paths in provider order 0, 1, 2, matching FAIChatHosts.
  static const char* const CPaths[] = {"/api-keys", "/api_keys", "/get-openai-api-key-with-ai-ml"};
  const int32_t LProvider = AIChatProvider();
  return FAIChatHosts[size_t(LProvider)].KeyPageHost + QLatin1String(CPaths[LProvider]);
}

TAIChatHosts TOptionsContainer::AIChatHosts(int32_t AProvider) const
{
  // The bounds match the three host pairs set up in the constructor.
  if (AProvider < 0 || AProvider > 2)
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  // Returned by value, so a caller's changes only take effect through SetAIChatHosts.
  return FAIChatHosts[size_t(AProvider)];
}

void TOptionsContainer::SetAIChatHosts(int32_t AProvider, const TAIChatHosts& AHosts)
{
  if (AProvider < 0 || AProvider > 2)
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  FAIChatHosts[size_t(AProvider)] = AHosts;
}

// Replaces AItems with the provider's list. A model set by hand that is not listed is appended, so
// it stays selectable. The check uses the trimmed text.
void TOptionsContainer::GetAIChatModelStrings(QStringList& AItems) const
{
  switch (AIChatProvider())
  {
  case 0: AItems = OpenAIModels(); break;
  case 1: AItems = DeepSeekModels(); break;
  default: AItems = AIMLModels();
  }
  const QString LModel = AIChatModel().trimmed();
  if (!LModel.isEmpty() && !AItems.contains(LModel))
    AItems.append(LModel);
}

// Created on first call. Its constructor applies the defaults, so it can be read before any
// settings are loaded.
TOptionsContainer& OptionsContainer()
{
  static TOptionsContainer LInstance;
  return LInstance;
}

// Highlight-line rules and snippets

namespace
{

// Sections are numbered from 0, as in "HighlightLine0" and "HighlightLine1". Readers stop at the
// first missing number.
const QString CHighlightLineSection = QStringLiteral("HighlightLine");
const QString CSnippetSection = QStringLiteral("Snippet");

// Booleans in the snippets file are written as "True" or "False".
QString BooleanText(bool AValue)
{
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// Values are single lines: a break inside one would start a new key.
QString SingleLineValue(const QString& AText)
{
  QString LResult = AText;
  // Replaces each CR, LF and NUL with one blank, so the length stays the same and a value cannot
  // spill into a following line.
  for (QChar& C : LResult)
    if (C == u'\r' || C == u'\n' || C == QChar(0))
      C = u' ';
  return LResult;
}

void AppendKey(QString& AText, const QString& AName, const QString& AValue)
{
  // TIniFile formats the key line, and CRLF ends it, matching the breaks between sections in
  // WriteSnippets.
  AText += TIniFile::LineText({TIniKeyType::ikIdent, 0, AName, SingleLineValue(AValue)});
  AText += u"\r\n";
}

int8_t ExecuteWithOf(int32_t AValue)
{
  // The value must fit in int8. Anything else, including a missing key whose default is -1, gives
  // -1. Example: 300 gives -1.
  return AValue >= -128 && AValue <= 127 ? int8_t(AValue) : int8_t(-1);
}

} // namespace

// An empty name gives the program's default snippets file. completeBaseName drops only the last
// suffix, so "a.b.ini" gives "a.b.snippets" in the same folder.
QString TOptionsContainer::SnippetsFilename(const QString& AIniFilename)
{
  if (AIniFilename.isEmpty())
    return GetAppFilename(TAppFileType::aftSnippets);
  const QFileInfo LInfo(AIniFilename);
  return LInfo.dir().filePath(LInfo.completeBaseName() + QStringLiteral(".snippets"));
}

void TOptionsContainer::ClearHighlightLineList()
{
  // The lists are created only by the readers, so before that there is nothing to clear.
  if (FHighlightLineList)
    FHighlightLineList->clear();
}

void TOptionsContainer::ClearSnippetList()
{
  if (FSnippetList)
    FSnippetList->clear();
}

// The list is created and emptied before the file check, so a missing file leaves no rules.
// Sections are read from 0 until the first gap.
void TOptionsContainer::ReadHighlightLine(const QString& AFilename)
{
  if (!FHighlightLineList)
    FHighlightLineList = std::make_unique<QList<THighlightLineRecord>>();
  FHighlightLineList->clear();
  const QString LFilename = SettingsFilename(AFilename);
  if (!QFileInfo(LFilename).isFile())
    return;
  TIniFile LIni(LFilename);
  for (int32_t LIndex = 0;; ++LIndex)
  {
    const QString LSection = CHighlightLineSection + QString::number(LIndex);
    if (!LIni.SectionExists(LSection))
      break;
    THighlightLineRecord LRecord;
    LRecord.HighlighterName = LIni.ReadString(LSection, QStringLiteral("HighlighterName"), QString());
    LRecord.Pattern = LIni.ReadString(LSection, QStringLiteral("Pattern"), QString());
    LRecord.Background = LIni.ReadString(LSection, QStringLiteral("Background"), QString());
    LRecord.Foreground = LIni.ReadString(LSection, QStringLiteral("Foreground"), QString());
    // A record without the key ignores case.
    LRecord.IgnoreCase = LIni.ReadBoolean(LSection, QStringLiteral("IgnoreCase"), true);
    FHighlightLineList->append(LRecord);
  }
}

// Unlike ReadHighlightLine, a missing file leaves the current list as it was, and the list is only
// emptied once a file exists.
void TOptionsContainer::ReadSnippets(const QString& AFilename)
{
  if (!FSnippetList)
    FSnippetList = std::make_unique<QList<TSnippetRecord>>();
  const QString LFilename = AFilename.isEmpty() ? SnippetsFilename() : AFilename;
  if (!QFileInfo(LFilename).isFile())
    return;
  FSnippetList->clear();
  // UTF-16LE, the same encoding WriteSnippets uses.
  TIniFile LIni(LFilename, QStringConverter::Utf16LE);
  for (int32_t LIndex = 0;; ++LIndex)
  {
    const QString LSection = CSnippetSection + QString::number(LIndex);
    if (!LIni.SectionExists(LSection))
      break;
    TSnippetRecord LRecord;
    LRecord.Description = LIni.ReadString(LSection, QStringLiteral("Description"), QString());
    LRecord.ExecuteWith = ExecuteWithOf(LIni.ReadInteger(LSection, QStringLiteral("ExecuteWith"), -1));
    LRecord.GroupName = LIni.ReadString(LSection, QStringLiteral("GroupName"), QString());
    LRecord.HighlighterName = LIni.ReadString(LSection, QStringLiteral("HighlighterName"), QString());
    LRecord.Keyword = LIni.ReadString(LSection, QStringLiteral("Keyword"), QString());
    LRecord.ShortCut = TextToShortCut(LIni.ReadString(LSection, QStringLiteral("ShortCut"), QString()));
    LRecord.PositionActive = LIni.ReadBoolean(LSection, QStringLiteral("PositionActive"), false);
    // Missing coordinates default to 1 and missing flags to false.
    LRecord.Position.Column = LIni.ReadInteger(LSection, QStringLiteral("PositionColumn"), 1);
    LRecord.Position.Row = LIni.ReadInteger(LSection, QStringLiteral("PositionRow"), 1);
    LRecord.SelectionActive = LIni.ReadBoolean(LSection, QStringLiteral("SelectionActive"), false);
    LRecord.SelectionFrom.Column = LIni.ReadInteger(LSection, QStringLiteral("SelectionFromColumn"), 1);
    LRecord.SelectionFrom.Row = LIni.ReadInteger(LSection, QStringLiteral("SelectionFromRow"), 1);
    LRecord.SelectionTo.Column = LIni.ReadInteger(LSection, QStringLiteral("SelectionToColumn"), 1);
    LRecord.SelectionTo.Row = LIni.ReadInteger(LSection, QStringLiteral("SelectionToRow"), 1);
    // WriteSnippets stores the lines as SnippetCount followed by Snippet0, Snippet1 and so on, all
    // under this section.
    LIni.ReadStrings(LSection, QStringLiteral("Snippet"), LRecord.Snippet);
    FSnippetList->append(LRecord);
  }
}

// Does nothing until ReadHighlightLine has created the list. Old numbered sections are erased
// before the list is written from 0, so a shorter list leaves no stale trailing sections.
void TOptionsContainer::WriteHighlightLine(const QString& AFilename)
{
  if (!FHighlightLineList)
    return;
  // One instance: every change is kept in memory and written once at its end.
  TIniFile LIni(SettingsFilename(AFilename));
  // Erases only the unbroken run from 0. Sections after a gap are never read anyway, since readers
  // stop at the gap.
  for (int32_t LIndex = 0;; ++LIndex)
  {
    const QString LSection = CHighlightLineSection + QString::number(LIndex);
    if (!LIni.SectionExists(LSection))
      break;
    LIni.EraseSection(LSection);
  }
  for (qsizetype LIndex = 0; LIndex < FHighlightLineList->size(); ++LIndex)
  {
    const THighlightLineRecord& LRecord = FHighlightLineList->at(LIndex);
    const QString LSection = CHighlightLineSection + QString::number(LIndex);
    LIni.WriteString(LSection, QStringLiteral("HighlighterName"), LRecord.HighlighterName);
    LIni.WriteString(LSection, QStringLiteral("Pattern"), LRecord.Pattern);
    LIni.WriteString(LSection, QStringLiteral("Background"), LRecord.Background);
    LIni.WriteString(LSection, QStringLiteral("Foreground"), LRecord.Foreground);
    LIni.WriteBoolean(LSection, QStringLiteral("IgnoreCase"), LRecord.IgnoreCase);
  }
}

// Does nothing before a list exists. An empty list removes the file instead of writing an empty
// one, and failing to remove it throws.
void TOptionsContainer::WriteSnippets(const QString& AFilename)
{
  if (!FSnippetList)
    return;
  const QString LFilename = AFilename.isEmpty() ? SnippetsFilename() : AFilename;
  if (FSnippetList->isEmpty())
  {
    QFile LOld(LFilename);
    if (LOld.exists() && !LOld.remove())
      throw EIniFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(LFilename, LOld.errorString()));
    return;
  }
  // The whole file is built first and replaces the old one in one step, so a
  // failed write loses no snippet.
  QString LText(QChar(0xFEFF));
  // The text starts with a byte-order mark. Sections are separated by a blank line and numbered by
  // list position, so the numbers are always contiguous.
  for (qsizetype LIndex = 0; LIndex < FSnippetList->size(); ++LIndex)
  {
    const TSnippetRecord& LRecord = FSnippetList->at(LIndex);
    if (LIndex > 0)
      LText += u"\r\n";
    LText += u'[' + CSnippetSection + QString::number(LIndex) + QStringLiteral("]\r\n");
    AppendKey(LText, QStringLiteral("Description"), LRecord.Description);
    AppendKey(LText, QStringLiteral("ExecuteWith"), QString::number(LRecord.ExecuteWith));
    AppendKey(LText, QStringLiteral("GroupName"), LRecord.GroupName);
    AppendKey(LText, QStringLiteral("HighlighterName"), LRecord.HighlighterName);
    AppendKey(LText, QStringLiteral("Keyword"), LRecord.Keyword);
    // A zero shortcut is stored as an empty value.
    AppendKey(LText, QStringLiteral("ShortCut"), LRecord.ShortCut == 0 ? QString() : ShortCutToText(LRecord.ShortCut));
    AppendKey(LText, QStringLiteral("PositionActive"), BooleanText(LRecord.PositionActive));
    AppendKey(LText, QStringLiteral("PositionColumn"), QString::number(LRecord.Position.Column));
    AppendKey(LText, QStringLiteral("PositionRow"), QString::number(LRecord.Position.Row));
    AppendKey(LText, QStringLiteral("SelectionActive"), BooleanText(LRecord.SelectionActive));
    AppendKey(LText, QStringLiteral("SelectionFromColumn"), QString::number(LRecord.SelectionFrom.Column));
    AppendKey(LText, QStringLiteral("SelectionFromRow"), QString::number(LRecord.SelectionFrom.Row));
    AppendKey(LText, QStringLiteral("SelectionToColumn"), QString::number(LRecord.SelectionTo.Column));
    AppendKey(LText, QStringLiteral("SelectionToRow"), QString::number(LRecord.SelectionTo.Row));
    // The count comes first and each line goes in its own numbered key. Breaks inside a line
    // become blanks through AppendKey.
    AppendKey(LText, QStringLiteral("SnippetCount"), QString::number(LRecord.Snippet.size()));
    for (qsizetype LLine = 0; LLine < LRecord.Snippet.size(); ++LLine)
      AppendKey(LText, CSnippetSection + QString::number(LLine), LRecord.Snippet[LLine]);
  }
  // The whole text is encoded at once, so the file contents are complete before anything is
  // opened.
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  const QByteArray LBytes = LEncoder.encode(LText);
  // QSaveFile writes to a temporary file and replaces the target only on commit.
  QSaveFile LFile(LFilename);
  const bool LOpened = LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // KeepOwnerOf runs only when the open succeeded.
  if (LOpened)
    KeepOwnerOf(LFilename, LFile);
  if (!LOpened || !WriteAllBytes(LFile, LBytes) || !LFile.commit())
  {
    // The reason is read before cancelWriting, which discards the temporary file and leaves the
    // old snippets file in place.
    const QString LReason = LFile.errorString();
    LFile.cancelWriting();
    throw EIniFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(LFilename, LReason));
  }
}

// Options applied to an editor control, a status bar and a title bar

namespace
{

// When empty, SkinFonts returns a default-constructed TSkinFonts.
std::function<TSkinFonts()> GSkinFontsSource;

// The catalogue default of a key, for stored texts that do not convert.
QString OptionDefault(const QString& AKey)
{
  // A linear search over the table. A key that no member has gives an empty text.
  for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
    if (LMember.Attribute.Name() == AKey)
      return LMember.Attribute.DefaultValue();
  return QString();
}

// Three tries: the trimmed stored text, then the key's catalogue default, then clNone.
// Highlight-line records pass an empty key, so their second try converts the empty text that
// OptionDefault gives for it.
TColor ColorFromText(const QString& AText, const QString& AKey)
{
  try
  {
    return StringToColor(AText.trimmed());
  }
  catch (const EConvertError&)
  {
  }
  try
  {
    return StringToColor(OptionDefault(AKey));
  }
  catch (const EConvertError&)
  {
    return clNone;
  }
}

// An ordinal outside the enumeration takes the option's default.
template <typename E> E Ordinal(int32_t AValue, E ALast, const QString& AKey)
{
  // Assumes the enumeration runs from 0 to ALast without gaps. Example: 7 for an enumeration
  // ending at 3 takes the default text. When that default does not parse as a number or is out of
  // range, the result is E(0).
  if (AValue >= 0 && AValue <= int32_t(ALast))
    return E(AValue);
  bool LOk = false;
  const int32_t LDefault = OptionDefault(AKey).toInt(&LOk);
  return LOk && LDefault >= 0 && LDefault <= int32_t(ALast) ? E(LDefault) : E(0);
}

// Works on a copy of the set and returns it, so one call can read, change and write back a single
// flag.
template <typename TSetType, typename E> TSetType With(TSetType ASet, E AMember, bool AOn)
{
  ASet.Set(AMember, AOn);
  return ASet;
}

// Design widths grow with the screen's pixel ratio once the control sits in
// a window; a free-standing control keeps them as they are.
int32_t Scaled(const TCustomVelloc& AEditor, int32_t AValue)
{
  // Example: 40 at a pixel ratio of 1.5 gives 60, and 41 at 1.25 gives 51. std::lround rounds
  // halves away from zero.
  if (!AEditor.parentWidget())
    return AValue;
  return int32_t(std::lround(AValue * AEditor.devicePixelRatioF()));
}

// The first case that applies decides. Outlining uses the code-folding option, and active text
// folding uses the text-folding option. A highlighter not named "Python" also needs fold ranges,
// while "Python" needs the Bython preprocessor flag.
bool FoldingVisible(const TCustomVelloc& AEditor, bool AShowCodeFolding, bool AShowTextFolding)
{
  const TVellocCodeFolding& LFolding = *AEditor.CodeFolding();
  if (LFolding.Outlining())
    return AShowCodeFolding;
  if (LFolding.TextFolding()->Active())
    return AShowTextFolding;
  const TVellocHighlighter& LHighlighter = *AEditor.Highlighter();
  if (LHighlighter.Name() != QLatin1String("Python"))
    return AShowCodeFolding && LHighlighter.CodeFoldingRangeCount() > 0;
  return AShowCodeFolding && LHighlighter.BythonPreprocessor();
}

// A record with no highlighter name applies to every highlighter. Otherwise the names must match
// exactly, case included.
bool ForHighlighter(const QString& ARecordName, const QString& AHighlighterName)
{
  return ARecordName.isEmpty() || ARecordName == AHighlighterName;
}

} // namespace

void SetSkinFontsSource(std::function<TSkinFonts()> ASource)
{
  // The function is moved in. An empty one turns SkinFonts back to defaults.
  GSkinFontsSource = std::move(ASource);
}

TSkinFonts SkinFonts()
{
  return GSkinFontsSource ? GSkinFontsSource() : TSkinFonts();
}

// Tried in this order: editor, status bar, title bar. An object that offers both font interfaces
// is treated as a status bar. Null is ignored, and any other type throws EConvertError naming its
// class.
void TOptionsContainer::AssignTo(QObject* ADest) const
{
  if (!ADest)
    return;
  if (auto* LEditor = qobject_cast<TCustomVelloc*>(ADest))
    AssignToEditor(*LEditor);
  else if (auto* LStatusBar = dynamic_cast<IStatusBarFonts*>(ADest))
    AssignToStatusBar(*LStatusBar);
  else if (auto* LTitleBar = dynamic_cast<ITitleBarFonts*>(ADest))
    AssignToTitleBar(*LTitleBar);
  else
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2")
            .arg(QStringLiteral("TOptionsContainer"), QString::fromUtf8(ADest->metaObject()->className())));
}

// Pushes every editor option in one pass and repaints once at the end. Options() is read again
// before each later batch, so no batch writes back a copy taken before the calls in between.
void TOptionsContainer::AssignToEditor(TCustomVelloc& AEditor) const
{
  using enum TVellocOption;
  TVellocOptions LOptions = AEditor.Options();
  LOptions.Set(eoShowNullCharacters, FShowNullCharacters);
  LOptions.Set(eoShowNonBreakingSpaceAsSpace, FShowNonBreakingSpaceAsSpace);
  LOptions.Set(eoShowControlCharacters, FShowControlCharacters);
  LOptions.Set(eoShowZeroWidthSpaces, FShowZeroWidthSpaceCharacters);
  LOptions.Set(eoAddHTMLCodeToClipboard, FAddHTMLCodeToClipboard);
  LOptions.Set(eoShowLineNumbersInHTMLExport, FHTMLExportShowLineNumbers);
  AEditor.SetOptions(LOptions);

  // The inner border: the scroll area's margins around its viewport (the
  // contents margins belong to the frame).
  const int32_t LBorder = std::max(FEditorBorderWidth, 0);
  // Negative widths are clamped to 0.
  AEditor.SetBorderWidth(LBorder);
  // Highlighting active tab files drops the single border. The line-state offset set further down
  // follows the same option.
  AEditor.SetBorderStyle(FHighlightActiveTabFiles ? TBorderStyle::bsNone : TBorderStyle::bsSingle);

  TVellocCaret& LCaret = *AEditor.Caret();
  LCaret.SetVisible(FShowCaret);
  LCaret.SetOptions(With(LCaret.Options(), TVellocCaretOption::coRightMouseClickMove, FRightMouseClickMovesCaret));
  LCaret.NonBlinking()->SetActive(FShowNonblinkingCaret);
  // Colours that do not convert fall back to the option's catalogue default, then to clNone.
  AEditor.Colors()->SetCaretNonBlinkingBackground(
      ColorFromText(FNonblinkingCaretBackgroundColor, QStringLiteral("NonblinkingCaretBackgroundColor")));
  AEditor.Colors()->SetCaretNonBlinkingForeground(
      ColorFromText(FNonblinkingCaretForegroundColor, QStringLiteral("NonblinkingCaretForegroundColor")));
  // Stored ordinals beyond the last caret style fall back to the option's default.
  LCaret.Styles()->SetInsert(Ordinal(FInsertCaret, TVellocCaretStyle::csBlock, QStringLiteral("InsertCaret")));
  LCaret.Styles()->SetOverwrite(Ordinal(FOverwriteCaret, TVellocCaretStyle::csBlock, QStringLiteral("OverwriteCaret")));
  LCaret.MultiEdit()->SetActive(FMultipleCaretsActive);
  auto LMultiEdit = LCaret.MultiEdit()->Options();
  LMultiEdit.Set(TVellocCaretMultiEditOption::meoShowActiveLine, FMultipleCaretsShowActiveLine);
  LMultiEdit.Set(TVellocCaretMultiEditOption::meoShowGhost, FMultipleCaretsShowGhost);
  LCaret.MultiEdit()->SetOptions(LMultiEdit);

  TVellocCodeFolding& LFolding = *AEditor.CodeFolding();
  // Set before FoldingVisible, which reads the flag back from the highlighter.
  AEditor.Highlighter()->SetBythonPreprocessor(FShowCodeFoldingForBython);
  LFolding.SetVisible(FoldingVisible(AEditor, FShowCodeFolding, FShowTextFolding));
  LFolding.SetCollapsedRowCharacterCount(FCodeFoldingCollapsedRowCharacterCount);
  LFolding.SetDelayInterval(FCodeFoldingDelayInterval);
  TVellocCodeFoldingGuideLines& LGuides = *LFolding.GuideLines();
  LGuides.SetHighlightStyle(Ordinal(FFoldingGuideLineHighlightStyle, TVellocCodeFoldingGuideLineStyle::lsSolid,
                                    QStringLiteral("FoldingGuideLineHighlightStyle")));
  LGuides.SetStyle(Ordinal(FFoldingGuideLineStyle, TVellocCodeFoldingGuideLineStyle::lsSolid,
                           QStringLiteral("FoldingGuideLineStyle")));
  LGuides.SetPadding(FFoldingGuideLinesPadding);
  auto LGuideOptions = LGuides.Options();
  LGuideOptions.Set(TVellocCodeFoldingGuideLineOption::cfgHighlightIndentGuides, FFoldingHighlightIndentGuides);
  LGuideOptions.Set(TVellocCodeFoldingGuideLineOption::cgfHideInActiveRow, FFoldingHideGuideLinesInActiveRow);
  // 0 leaves the editor's flag as it is. 2 sets it, and any other positive value clears it.
  if (FFoldingGuideLineHideAtFirstColumn > 0)
    LGuideOptions.Set(TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn, FFoldingGuideLineHideAtFirstColumn == 2);
  LGuides.SetOptions(LGuideOptions);
  LGuides.SetVisible(FShowIndentGuides);
  LFolding.Hint()->Indicator()->SetVisible(FShowCollapsedCodeHint);
  LFolding.Hint()->SetRowCount(FCodeFoldingHintRowCount);
  LFolding.SetMarkStyle(
      Ordinal(FCodeFoldingMarkStyle, TVellocCodeFoldingMarkStyle::msTriangle, QStringLiteral("CodeFoldingMarkStyle")));
  {
    using enum TVellocCodeFoldingOption;
    auto LFoldingOptions = LFolding.Options();
    LFoldingOptions.Set(cfoExpandByHintClick, FExpandByHintClick);
    LFoldingOptions.Set(cfoFoldMultilineComments, FFoldMultilineComments);
    LFoldingOptions.Set(cfoHighlightMatchingPair, FHighlightMatchingPair);
    LFoldingOptions.Set(cfoShowCollapseMarkAtTheEnd, FShowCollapseMarkAtTheEnd);
    LFoldingOptions.Set(cfoShowCollapsedLine, FShowCollapsedLine);
    LFoldingOptions.Set(cfoShowTreeLine, FShowTreeLine);
    LFolding.SetOptions(LFoldingOptions);
  }
  LFolding.TextFolding()->SetOutlineCharacter(FTextFoldingOutlineCharacter);
  LFolding.TextFolding()->SetOutlinedBySpacesAndTabs(FTextFoldingOutlinedBySpacesAndTabs);

  TVellocCompletionProposal& LCompletion = *AEditor.CompletionProposal();
  LCompletion.SetActive(FCompletionProposalActive);
  // The shortcut is 0 while completion is off. A text that does not convert falls back to the
  // catalogue default, and an empty text means no shortcut.
  TShortCut LShortCut = 0;
  if (FCompletionProposalActive)
  {
    LShortCut = TextToShortCut(FCompletionProposalShortcut.trimmed());
    if (LShortCut == 0 && !FCompletionProposalShortcut.trimmed().isEmpty())
      LShortCut = TextToShortCut(OptionDefault(QStringLiteral("CompletionProposalShortcut")));
  }
  LCompletion.SetShortCut(LShortCut);
  {
    using enum TVellocCompletionProposalOption;
    auto LCompletionOptions = LCompletion.Options();
    LCompletionOptions.Set(cpoCaseSensitive, FCompletionProposalCaseSensitive);
    LCompletionOptions.Set(cpoAutoInvoke, FCompletionProposalAutoInvoke);
    LCompletionOptions.Set(cpoAddHighlighterKeywords, FCompletionProposalAddHighlighterKeywords);
    LCompletionOptions.Set(cpoParseItemsFromText, FCompletionProposalParseWordsFromText);
    LCompletionOptions.Set(cpoShowBorder, FCompletionProposalShowBorder);
    LCompletionOptions.Set(cpoShowShadow, FCompletionProposalShowShadow);
    LCompletion.SetOptions(LCompletionOptions);
  }
  LCompletion.SetVisibleLines(FCompletionProposalNumberOfRows);
  // 1 gives upper case and 2 sentence case. Any other value gives lower case.
  LCompletion.SetKeywordCase(FCompletionProposalKeywordCase == 1 ? TVellocCompletionProposalKeywordCase::kcUpperCase
                             : FCompletionProposalKeywordCase == 2
                                 ? TVellocCompletionProposalKeywordCase::kcSentenceCase
                                 : TVellocCompletionProposalKeywordCase::kcLowerCase);
  LCompletion.Snippets()->SetActive(FCompletionProposalShowSnippets);
  // Snippets are filtered by the highlighter set at this moment, so changing the highlighter needs
  // another AssignTo to refresh them.
  const QString LHighlighterName = AEditor.Highlighter()->Name();
  TVellocCompletionProposalSnippetItems& LSnippetItems = LCompletion.Snippets()->Items();
  // The snippet items are rebuilt from scratch on every call, so repeated calls do not duplicate
  // them.
  LSnippetItems.Clear();
  if (FSnippetList)
    for (const TSnippetRecord& LRecord : *FSnippetList)
    {
      if (!ForHighlighter(LRecord.HighlighterName, LHighlighterName))
        continue;
      TVellocCompletionProposalSnippetItem* LItem = LSnippetItems.Add();
      LItem->SetDescription(LRecord.Description);
      LItem->SetExecuteWith(LRecord.ExecuteWith);
      LItem->SetKeyword(LRecord.Keyword);
      LItem->Position()->SetActive(LRecord.PositionActive);
      LItem->Position()->SetColumn(LRecord.Position.Column);
      LItem->Position()->SetRow(LRecord.Position.Row);
      LItem->Selection()->SetActive(LRecord.SelectionActive);
      LItem->Selection()->SetFromColumn(LRecord.SelectionFrom.Column);
      LItem->Selection()->SetFromRow(LRecord.SelectionFrom.Row);
      LItem->Selection()->SetToColumn(LRecord.SelectionTo.Column);
      LItem->Selection()->SetToRow(LRecord.SelectionTo.Row);
      LItem->SetShortCut(LRecord.ShortCut);
      LItem->SetSnippet(LRecord.Snippet);
    }

  TVellocHighlightLine& LHighlightLine = *AEditor.HighlightLine();
  TVellocHighlightLineItems& LLineItems = LHighlightLine.Items();
  // Runs backwards so each Delete leaves the indexes still to visit unchanged. Imported items
  // stay, while items added by earlier calls are removed before being added again.
  for (int32_t LIndex = LLineItems.Count() - 1; LIndex >= 0; --LIndex)
    if (!LLineItems.Items(LIndex)->Imported())
      LLineItems.Delete(LIndex);
  const bool LHasRules = FHighlightLineList && !FHighlightLineList->isEmpty();
  // Active whenever imported items remain or any rule exists, even if no rule matches the current
  // highlighter.
  LHighlightLine.SetActive(LLineItems.Count() > 0 || LHasRules);
  if (LHighlightLine.Active() && FHighlightLineList)
    for (const THighlightLineRecord& LRecord : *FHighlightLineList)
    {
      if (!ForHighlighter(LRecord.HighlighterName, LHighlighterName))
        continue;
      TVellocHighlightLineItem* LItem = LLineItems.Add();
      // An invalid pattern never matches; the item reports why.
      LItem->SetPattern(LRecord.Pattern);
      // No key, so a colour that does not convert falls straight to clNone, as ColorFromText's
      // fallback chain shows.
      LItem->SetBackground(ColorFromText(LRecord.Background, QString()));
      LItem->SetForeground(ColorFromText(LRecord.Foreground, QString()));
      LItem->SetOptions(With(LItem->Options(), TVellocHighlightLineItemOption::hlIgnoreCase, LRecord.IgnoreCase));
    }

  TVellocLeftMargin& LLeftMargin = *AEditor.LeftMargin();
  LLeftMargin.SetVisible(FLeftMarginVisible);
  LLeftMargin.SetAutosize(FLeftMarginAutosize);
  LLeftMargin.Bookmarks()->SetVisible(FLeftMarginShowBookmarks);
  LLeftMargin.MarksPanel()->SetVisible(FLeftMarginShowBookmarkPanel);
  // The stored widths are design values. Scaled multiplies them by the pixel ratio once the editor
  // has a parent.
  LLeftMargin.SetWidth(Scaled(AEditor, FLeftMarginWidth));
  LLeftMargin.MarksPanel()->SetWidth(Scaled(AEditor, FLeftMarginBookmarkPanelWidth));
  AEditor.Minimap()->SetWidth(Scaled(AEditor, FMinimapWidth));
  LLeftMargin.LineState()->SetOffset(FHighlightActiveTabFiles ? Scaled(AEditor, 2) : 0);
  LLeftMargin.MarksPanel()->SetOptions(With(LLeftMargin.MarksPanel()->Options(),
                                            TVellocLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup,
                                            FLeftMarginShowBookmarkColorsPopup));
  LLeftMargin.LineState()->SetAlign(Ordinal(FLeftMarginLineStateAlign, TVellocLeftMarginLineStateAlign::lsRight,
                                            QStringLiteral("LeftMarginLineStateAlign")));
  LLeftMargin.LineState()->SetShowOnlyModified(FLeftMarginLineStateShowOnlyModified);
  LLeftMargin.LineState()->SetVisible(FLeftMarginShowLineState);
  LLeftMargin.LineNumbers()->SetVisible(FLineNumbersEnabled);
  {
    using enum TVellocLeftMarginLineNumberOption;
    auto LNumbers = LLeftMargin.LineNumbers()->Options();
    LNumbers.Set(lnoIntens, FLeftMarginLineNumbersShowInTens);
    LNumbers.Set(lnoLeadingZeros, FLeftMarginLineNumbersShowLeadingZeros);
    LNumbers.Set(lnoAfterLastLine, FLeftMarginLineNumbersShowAfterLastLine);
    LLeftMargin.LineNumbers()->SetOptions(LNumbers);
  }
  LLeftMargin.LineNumbers()->SetStartFrom(FLeftMarginLineNumbersStartFrom);
  AEditor.Colors()->SetBookmarkLineBackground(
      ColorFromText(FLeftMarginBookmarkLineColor, QStringLiteral("LeftMarginBookmarkLineColor")));

  TVellocMatchingPairs& LPairs = *AEditor.MatchingPairs();
  LPairs.SetActive(FMatchingPairActive);
  LPairs.SetAutoComplete(FMatchingPairAutoComplete);
  {
    using enum TVellocMatchingPairOption;
    auto LPairOptions = LPairs.Options();
    LPairOptions.Set(mpoHighlightAfterToken, FMatchingPairHighlightAfterToken);
    LPairOptions.Set(mpoHighlightUnmatched, FMatchingPairHighlightUnmatched);
    // Underlining is used when pair highlighting is off.
    LPairOptions.Set(mpoUnderline, !FMatchingPairHighlight);
    LPairs.SetOptions(LPairOptions);
  }

  TVellocMinimap& LMinimap = *AEditor.Minimap();
  {
    using enum TVellocMinimapOption;
    auto LMinimapOptions = LMinimap.Options();
    LMinimapOptions.Set(moMinimapDragsScrollBar, FMinimapDragsScrollbar);
    LMinimapOptions.Set(moShowBookmarks, FMinimapShowBookmarks);
    LMinimapOptions.Set(moShowSearchResults, FMinimapShowSearchResults);
    LMinimapOptions.Set(moShowSelection, FMinimapShowSelection);
    LMinimap.SetOptions(LMinimapOptions);
  }
  {
    using enum TVellocMinimapIndicatorOption;
    auto LIndicator = LMinimap.Indicator()->Options();
    LIndicator.Set(ioShowBorder, FMinimapShowBorder);
    LIndicator.Set(ioUseBlending, FMinimapUseBlending);
    LIndicator.Set(ioInvertBlending, FMinimapInvertBlending);
    LMinimap.Indicator()->SetOptions(LIndicator);
  }
  LMinimap.Shadow()->SetVisible(FMinimapShowShadow);
  LMinimap.SetAlign(Ordinal(FMinimapAlign, TVellocMinimapAlign::maRight, QStringLiteral("MinimapAlign")));
  // The view commands hide the minimap; the options only ever show it.
  LMinimap.SetVisible(LMinimap.Visible() || FMinimapVisible);

  // Read again, because the calls since the first batch work on the editor and its parts.
  LOptions = AEditor.Options();
  LOptions.Set(eoAutoIndent, FAutoIndent);
  LOptions.Set(eoDragDropEditing, FDragDropEditing);
  LOptions.Set(eoDropFiles, FDropFiles);
  LOptions.Set(eoTrimTrailingSpaces, FTrimTrailingSpaces);
  LOptions.Set(eoTrailingLineBreak, FTrailingLineBreak);
  AEditor.SetOptions(LOptions);
  AEditor.SetLineSpacing(FLineSpacing);

  auto LUndo = AEditor.Undo()->Options();
  LUndo.Set(TVellocUndoOption::uoGroupUndo, FGroupUndo);
  LUndo.Set(TVellocUndoOption::uoUndoAfterSave, FUndoAfterSave);
  AEditor.Undo()->SetOptions(LUndo);

  TVellocRightMargin& LRightMargin = *AEditor.RightMargin();
  LRightMargin.SetVisible(FRightMarginVisible);
  {
    using enum TVellocRightMarginOption;
    auto LRightOptions = LRightMargin.Options();
    LRightOptions.Set(rmoAutoLineBreak, FRightMarginAutoLineBreak);
    LRightOptions.Set(rmoMouseMove, FRightMarginMouseMove);
    LRightOptions.Set(rmoShowMovingHint, FRightMarginShowMovingHint);
    LRightMargin.SetOptions(LRightOptions);
  }
  LRightMargin.SetPosition(FRightMarginPosition);

  TVellocRuler& LRuler = *AEditor.Ruler();
  LRuler.SetVisible(FRulerVisible);
  auto LRulerOptions = LRuler.Options();
  LRulerOptions.Set(TVellocRulerOption::roShowGuideLine, FRulerShowGuideLine);
  LRulerOptions.Set(TVellocRulerOption::roShowSelection, FRulerShowSelection);
  LRuler.SetOptions(LRulerOptions);
  LRuler.SetHeight(FRulerHeight);

  TVellocScroll& LScroll = *AEditor.Scroll();
  {
    using enum TVellocScrollOption;
    auto LScrollOptions = LScroll.Options();
    LScrollOptions.Set(soAutoDisableScrollButtons, FScrollAutoDisableScrollButtons);
    LScrollOptions.Set(soHalfPage, FScrollHalfPage);
    LScrollOptions.Set(soHintFollows, FScrollHintFollows);
    // The names look crossed, and are right so.
    LScrollOptions.Set(soPastEndOfFileMarker, FScrollPastEndOfFile);
    LScrollOptions.Set(soPastEndOfLine, FScrollPastEndOfLineMarker);
    LScrollOptions.Set(soShowVerticalScrollHint, FScrollShowHint);
    LScroll.SetOptions(LScrollOptions);
  }
  // Both flags give both bars, one flag gives that bar alone, and neither gives none.
  LScroll.SetBars(FScrollShowHorizontalScrollBar && FScrollShowVerticalScrollBar ? TScrollStyle::ssBoth
                  : FScrollShowHorizontalScrollBar                               ? TScrollStyle::ssHorizontal
                  : FScrollShowVerticalScrollBar                                 ? TScrollStyle::ssVertical
                                                                                 : TScrollStyle::ssNone);
  LScroll.Shadow()->SetVisible(FScrollShowShadow);

  TVellocSearch& LSearch = *AEditor.Search();
  LSearch.Map()->SetVisible(FShowSearchMap);
  LSearch.Map()->SetAlign(Ordinal(FSearchMapAlign, TVellocSearchMapAlign::saRight, QStringLiteral("SearchMapAlign")));
  LSearch.SetResultPosition(
      Ordinal(FSearchResultPosition, TVellocResultPosition::rpTop, QStringLiteral("SearchResultPosition")));
  {
    using enum TVellocSearchOption;
    auto LSearchOptions = LSearch.Options();
    LSearchOptions.Set(soBeepIfStringNotFound, FSearchBeepIfSearchStringNotFound);
    LSearchOptions.Set(soCaseSensitive, FSearchCaseSensitive);
    LSearchOptions.Set(soEntireScope, FSearchEntireScope);
    LSearchOptions.Set(soHighlightResults, FSearchHighlightResult);
    LSearchOptions.Set(soIgnoreComments, FSearchIgnoreComments);
    LSearchOptions.Set(soSearchOnTyping, FSearchSearchOnTyping);
    LSearchOptions.Set(soShowSearchMatchNotFound, FSearchShowSearchMatchNotFound);
    LSearchOptions.Set(soShowSearchStringNotFound, FSearchShowSearchStringNotFound);
    LSearchOptions.Set(soWholeWordsOnly, FSearchWholeWordsOnly);
    LSearchOptions.Set(soWrapAround, FSearchWrapAround);
    LSearch.SetOptions(LSearchOptions);
  }
  // NearOperator returns a reference, so these fields are changed in the editor directly.
  LSearch.NearOperator().Enabled = FSearchNearOperatorEnabled;
  LSearch.NearOperator().MaxDistance = FSearchNearOperatorMaximumDistance;
  LSearch.NearOperator().MinDistance = FSearchNearOperatorMinimumDistance;

  TVellocSelection& LSelection = *AEditor.Selection();
  LSelection.SetVisible(FSelectionVisible);
  {
    using enum TVellocSelectionOption;
    auto LSelectionOptions = LSelection.Options();
    LSelectionOptions.Set(soALTSetsColumnMode, FALTSetsColumnMode);
    LSelectionOptions.Set(soAutoCopyToClipboard, FSelectionAutoCopyToClipboard);
    LSelectionOptions.Set(soExpandRealNumbers, FSelectionExpandRealNumbers);
    LSelectionOptions.Set(soExpandPrefix, FSelectionExpandPrefixCharacters);
    LSelectionOptions.Set(soHighlightSimilarTerms, FHighlightSimilarTerms);
    LSelectionOptions.Set(soTermsCaseSensitive, FSelectionTermsCaseSensitive);
    LSelectionOptions.Set(soTripleClickRowSelect, FTripleClickRowSelect);
    LSelection.SetOptions(LSelectionOptions);
  }
  LSelection.SetPrefixCharacters(FSelectionPrefixCharacters);
  // The column mode applies when the option is on, and normal mode otherwise.
  LSelection.SetMode(FSelectionModeEnabled ? TVellocSelectionMode::smColumn : TVellocSelectionMode::smNormal);

  TVellocSpecialChars& LSpecial = *AEditor.SpecialChars();
  LSpecial.SetVisible(FSpecialCharsVisible);
  LSpecial.SetStyle(
      Ordinal(FSpecialCharsStyle, TVellocSpecialCharsStyle::scsSolid, QStringLiteral("SpecialCharsStyle")));
  auto LSpecialOptions = LSpecial.Options();
  LSpecialOptions.Set(TVellocSpecialCharsOption::scoTextColor, FSpecialCharsUseTextColor);
  LSpecialOptions.Set(TVellocSpecialCharsOption::scoMiddleColor, FSpecialCharsUseMiddleColor);
  LSpecial.SetOptions(LSpecialOptions);
  LSpecial.SetColor(ColorFromText(FSpecialCharsColor, QStringLiteral("SpecialCharsColor")));
  LSpecial.LineBreak()->SetVisible(FSpecialCharsLineBreakVisible);
  LSpecial.LineBreak()->SetColor(
      ColorFromText(FSpecialCharsLineBreakColor, QStringLiteral("SpecialCharsLineBreakColor")));
  LSpecial.LineBreak()->SetStyle(Ordinal(FSpecialCharsLineBreakStyle, TVellocSpecialCharsLineBreakStyle::eolPilcrow,
                                         QStringLiteral("SpecialCharsLineBreakStyle")));
  LSpecial.Selection()->SetVisible(FSpecialCharsSelectionVisible);
  LSpecial.Selection()->SetColor(
      ColorFromText(FSpecialCharsSelectionColor, QStringLiteral("SpecialCharsSelectionColor")));

  // The spell-check rows only for a control that has a spell checker.
  if (TVellocSpellCheck* LSpellCheck = AEditor.SpellCheck())
  {
    // Without a spell checker the eoSpellCheck flag keeps its current value.
    AEditor.SetOptions(With(AEditor.Options(), eoSpellCheck, FSpellCheckActive));
    // 0 gives a double underline, 1 a single one and 2 a wave line. Any other value gives the
    // zigzag.
    switch (FSpellCheckUnderlineType)
    {
    case 0: LSpellCheck->SetUnderline(TVellocUnderline::ulDoubleUnderline); break;
    case 1: LSpellCheck->SetUnderline(TVellocUnderline::ulUnderline); break;
    case 2: LSpellCheck->SetUnderline(TVellocUnderline::ulWaveLine); break;
    default: LSpellCheck->SetUnderline(TVellocUnderline::ulWavyZigzag); break;
    }
    LSpellCheck->SetUnderlineColor(
        ColorFromText(FSpellCheckUnderlineColor, QStringLiteral("SpellCheckUnderlineColor")));
  }

  TVellocSyncEdit& LSyncEdit = *AEditor.SyncEdit();
  LSyncEdit.SetActive(FSyncEditActive);
  LSyncEdit.Activator()->SetVisible(FSyncEditShowActivateIcon);
  LSyncEdit.SetOptions(With(LSyncEdit.Options(), TVellocSyncEditOption::seCaseSensitive, FSyncEditCaseSensitive));

  TVellocTabs& LTabs = *AEditor.Tabs();
  {
    using enum TVellocTabOption;
    auto LTabOptions = LTabs.Options();
    LTabOptions.Set(toSelectedBlockIndent, FSelectedBlockIndent);
    LTabOptions.Set(toTabsToSpaces, FTabsToSpaces);
    LTabOptions.Set(toColumns, FTabsColumns);
    LTabOptions.Set(toPreviousLineIndent, FTabsPreviousLineIndent);
    LTabs.SetOptions(LTabOptions);
  }
  LTabs.SetWidth(FTabWidth);

  AEditor.WordWrap()->SetActive(FWordWrapActive);
  AEditor.WordWrap()->SetWidth(
      Ordinal(FWordWrapWidth, TVellocWordWrapWidth::wwwRightMargin, QStringLiteral("WordWrapWidth")));

  LOptions = AEditor.Options();
  // Per-theme font loading is on only when themes may carry their own fonts. Otherwise the fonts
  // below are set explicitly.
  LOptions.Set(eoLoadFontNames, !FUseSameFontSettingsForAllColorThemes);
  LOptions.Set(eoLoadFontSizes, !FUseSameFontSettingsForAllColorThemes);
  AEditor.SetOptions(LOptions);
  if (FUseSameFontSettingsForAllColorThemes)
  {
    TVellocFonts& LFonts = *AEditor.Fonts();
    const auto SetFont = [&LFonts](TVellocFontId AId, const QString& AName, int32_t ASize)
    {
      LFonts.Font(AId)->SetName(AName);
      LFonts.Font(AId)->SetSize(ASize);
    };
    SetFont(TVellocFontId::CodeFoldingHint, FCodeFoldingHintFontName, FCodeFoldingHintFontSize);
    SetFont(TVellocFontId::CompletionProposal, FCompletionProposalFontName, FCompletionProposalFontSize);
    SetFont(TVellocFontId::LineNumbers, FLineNumbersFontName, FLineNumbersFontSize);
    SetFont(TVellocFontId::Minimap, FMinimapFontName, FMinimapFontSize);
    SetFont(TVellocFontId::Ruler, FRulerFontName, FRulerFontSize);
    SetFont(TVellocFontId::Text, FTextFontName, FTextFontSize);
  }
  // One repaint after all the changes above.
  AEditor.Invalidate();
}

// The bar's own system-font flag is always turned off, and the name and size are resolved here
// instead. With the system-font option, a non-default skin mode gives the skin's title font name,
// and the default mode gives the bar's main font name.
void TOptionsContainer::AssignToStatusBar(IStatusBarFonts& ABar) const
{
  ABar.SetUseSystemFont(false);
  QString LName = FStatusBarFontName;
  if (FStatusBarUseSystemFont)
  {
    const TSkinFonts LSkin = SkinFonts();
    LName = LSkin.Mode != TacFontMode::fmDefault ? LSkin.TitleFontName : ABar.MainFontName();
  }
  // With the system-size option the bar's main font size is used instead of the stored size.
  const int32_t LSize = FStatusBarUseSystemFontSize ? ABar.MainFontSize() : FStatusBarFontSize;
  ABar.SetBarFont(LName, LSize);
  ABar.SetSizeGrip(FStatusBarShowSizeGrip);
}

// With the system-name option, the font mode decides. Default mode uses Qt's title font family,
// skin mode uses the skin's font name, and custom mode uses the custom title font name. Every
// title bar item then gets the same name, size and flags.
void TOptionsContainer::AssignToTitleBar(ITitleBarFonts& ABar) const
{
  QString LName = FTitleBarFontName;
  if (FTitleBarUseSystemFontName)
  {
    const TSkinFonts LSkin = SkinFonts();
    switch (LSkin.Mode)
    {
    case TacFontMode::fmDefault: LName = QFontDatabase::systemFont(QFontDatabase::TitleFont).family(); break;
    case TacFontMode::fmFromSkin: LName = LSkin.SkinFontName; break;
    case TacFontMode::fmCustom: LName = LSkin.TitleFontName; break;
    }
  }
  for (int32_t LIndex = 0; LIndex < ABar.TitleBarItemCount(); ++LIndex)
  {
    TTitleBarItemFont LFont = ABar.TitleBarItemFont(LIndex);
    // Always off, because the name has already been resolved above, including the system and skin
    // cases.
    LFont.UseSysFontName = false;
    LFont.Name = LName;
    LFont.UseSysSize = FTitleBarUseSystemSize;
    LFont.Size = FTitleBarFontSize;
    LFont.UseSysStyle = FTitleBarUseSystemStyle;
    ABar.SetTitleBarItemFont(LIndex, LFont);
  }
}

#include "Scrivora.Options.Container.h"

#include "ErrorBoundary.h"
#include "MyComponent.MultiStringHolder.h"
#include "RaRuraru.Crypt.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.BuiltInTexts.h"
#include "SecretStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace
{

// The English texts, for as long as no language module stands in.
class TBuiltInOptionsTextSource : public TOptionsTextSource
{
public:
  TBuiltInOptionsTextSource()
  {
    FillBuiltInHolder(FFileTypes, QStringLiteral("MultiStringHolderFileTypes"));
    FillBuiltInHolder(FConstants, QStringLiteral("MultiStringHolderConstant"));
  }
  const TMyMultiStringHolder& FileTypesHolder() const override { return FFileTypes; }
  QString GetConstant(const QString& AName) const override { return FConstants.GetStringByName(AName); }

private:
  TMyMultiStringHolder FFileTypes;
  TMyMultiStringHolder FConstants;
};

const TOptionsTextSource* GOptionsTextSource = nullptr;

// Entries of the file-type holder that are dialog filters of other dialogs.
constexpr int32_t CDialogOnlyFileTypes = 6;

const QString CFileTypesSection = QStringLiteral("FileTypes");

QString RemoveFirst(const QString& AText, const QString& APart)
{
  QString LResult = AText;
  const qsizetype LIndex = LResult.indexOf(APart);
  if (LIndex >= 0)
    LResult.remove(LIndex, APart.length());
  return LResult;
}

QString EntryName(const QString& AEntry)
{
  return AEntry.section(u'=', 0, 0);
}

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
  return AText.section(u'|', 0, 0);
}

// Qt's file dialogs take the patterns in the parentheses separated by blanks.
QString QtNameFilter(const QString& ADescription, const QString& AMasks)
{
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

QString SettingsFilename(const QString& AFilename)
{
  return AFilename.isEmpty() ? GetAppFilename(TAppFileType::aftIni) : AFilename;
}

QString CanonicalName(const QString& AFilename)
{
  return QFileInfo(AFilename).absoluteFilePath();
}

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

const QStringList& DeepSeekModels()
{
  static const QStringList LModels = {"deepseek-chat", "deepseek-reasoner"};
  return LModels;
}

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

void SetOptionsTextSource(const TOptionsTextSource* ASource)
{
  GOptionsTextSource = ASource;
}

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

const TIniPersistTable<TOptionsContainer>& TOptionsContainer::IniPersistTable()
{
  static const TIniPersistTable<TOptionsContainer> LTable = []
  {
    TIniPersistTable<TOptionsContainer> LResult;
    const QString LSection = QString::fromLatin1(COptionsSection);
#define SCRIVORA_OPTION_MEMBER(AType, AName, AKey, ADefault, AAccess)                                                  \
  LResult.Add(LSection, QStringLiteral(AKey), QStringLiteral(ADefault), &TOptionsContainer::AName,                     \
              &TOptionsContainer::Set##AName);
    SCRIVORA_OPTIONS(SCRIVORA_OPTION_MEMBER)
#undef SCRIVORA_OPTION_MEMBER
    return LResult;
  }();
  return LTable;
}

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

void TOptionsContainer::SetDefaultColor(const QString& AValue)
{
  FDefaultColor = RemoveFirst(AValue, QStringLiteral(" [TM]"));
}

QString TOptionsContainer::CompareColor() const
{
  return FCompareColor;
}

void TOptionsContainer::SetCompareColor(const QString& AValue)
{
  FCompareColor = RemoveFirst(AValue, QStringLiteral(" [TM]"));
}

void TOptionsContainer::ReadIniFile(const QString& AFilename)
{
  const QString LFilename = SettingsFilename(AFilename);
  const auto& LMembers = IniPersistTable().Members();
  FUnreadKeys = TIniPersist::Load(LFilename, this, LMembers);
  FUnreadTexts.clear();
  for (const QString& LKey : FUnreadKeys)
    for (const TIniPersistMember& LMember : LMembers)
      if (LMember.Attribute.Name() == LKey)
        FUnreadTexts.append(LMember.Get(this));
  FUnreadFilename = CanonicalName(LFilename);
  SealStoredAPIKeys();
  CreateFileTypes();
  ReadFileTypes();
}

void TOptionsContainer::NoIni()
{
  TIniPersist::NoIniFile(*this);
  FUnreadKeys.clear();
  FUnreadTexts.clear();
  FUnreadFilename.clear();
  CreateFileTypes();
}

void TOptionsContainer::WriteIniFile(const QString& AFilename)
{
  const QString LFilename = SettingsFilename(AFilename);
  const bool LSameFile = !FUnreadKeys.isEmpty() && CanonicalName(LFilename) == FUnreadFilename;
  const QStringList LUnsealed = SealAPIKeysForWriting();
  std::vector<TIniPersistMember> LMembers;
  QStringList LStillUnread;
  QStringList LStillUnreadTexts;
  for (const TIniPersistMember& LMember : IniPersistTable().Members())
  {
    if (LUnsealed.contains(LMember.Attribute.Name()))
      continue;
    const qsizetype LUnread = LSameFile ? FUnreadKeys.indexOf(LMember.Attribute.Name()) : -1;
    if (LUnread >= 0 && LMember.Get(this) == FUnreadTexts[LUnread])
    {
      // Unchanged since the fallback: the user's text stays in the file.
      LStillUnread.append(FUnreadKeys[LUnread]);
      LStillUnreadTexts.append(FUnreadTexts[LUnread]);
      continue;
    }
    LMembers.push_back(LMember);
  }
  TIniPersist::Save(LFilename, this, LMembers);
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
  const auto LDecoded =
      QByteArray::fromBase64Encoding(AStored.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!LDecoded || LDecoded.decoded.isEmpty() ||
      !std::all_of(LDecoded.decoded.begin(), LDecoded.decoded.end(), [](char C) { return C > 32 && C < 127; }))
    return false;
  AKey = QString::fromLatin1(LDecoded.decoded);
  return true;
}

} // namespace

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
  for (const TKeyOption& LKey : LKeys)
  {
    QString& LValue = *LKey.Field;
    if (LValue.isEmpty() || IsSealedSecret(LValue))
      continue;
    // The older encoded form gives its key; anything else is a key handed
    // over as it is.
    QString LPlain;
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
      LReason = E.Message();
    }
  }
  if (!LUnsealed.isEmpty())
    ReportErrorMessage(QStringLiteral("The API key is not saved, since it cannot be sealed. %1").arg(LReason));
  return LUnsealed;
}

void TOptionsContainer::CreateFileTypes()
{
  FFileTypes.clear();
  const TMyMultiStringHolderCollection& LItems = OptionsTextSource().FileTypesHolder().MultipleStrings();
  for (int I = 0; I < LItems.Count() - CDialogOnlyFileTypes; ++I)
    FFileTypes.append(LItems[I]->Name() + u'=' + LItems[I]->Text());
  FSupportedFileExtensionsBuilt = false;
}

void TOptionsContainer::ReadFileTypes()
{
  // The stored masks always come from the main settings file.
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
  if (!LIniFile.SectionExists(CFileTypesSection))
    return;
  for (QString& LEntry : FFileTypes)
  {
    const QString LName = EntryName(LEntry);
    if (LIniFile.ValueExist(CFileTypesSection, LName))
      LEntry = LName + u'=' + LIniFile.ReadString(CFileTypesSection, LName, QString());
  }
  FSupportedFileExtensionsBuilt = false;
}

QString TOptionsContainer::Filters() const
{
  const TOptionsTextSource& LTexts = OptionsTextSource();
  const QChar LSeparator = FUseLatestCommonDialogs ? QChar(u'|') : QChar(0);
  QStringList LParts = {LTexts.GetConstant(QStringLiteral("AllFiles")), QStringLiteral("*.*")};
  for (const QString& LEntry : FFileTypes)
  {
    LParts.append(FilterDescription(LTexts.FileTypesHolder().GetStringByName(EntryName(LEntry))));
    LParts.append(MasksOf(EntryText(LEntry)));
  }
  QString LResult = LParts.join(LSeparator);
  if (!FUseLatestCommonDialogs)
    LResult += QString(2, QChar(0));
  return LResult;
}

QStringList TOptionsContainer::DialogNameFilters() const
{
  const TOptionsTextSource& LTexts = OptionsTextSource();
  QStringList LResult = {QtNameFilter(LTexts.GetConstant(QStringLiteral("AllFiles")), QStringLiteral("*"))};
  for (const QString& LEntry : FFileTypes)
    LResult.append(QtNameFilter(FilterDescription(LTexts.FileTypesHolder().GetStringByName(EntryName(LEntry))),
                                MasksOf(EntryText(LEntry))));
  return LResult;
}

QString TOptionsContainer::DialogFilter() const
{
  return DialogNameFilters().join(QStringLiteral(";;"));
}

int32_t TOptionsContainer::DialogFilterIndex(const QString& ANameFilter) const
{
  const qsizetype LIndex = DialogNameFilters().indexOf(ANameFilter);
  return LIndex < 0 ? 1 : int32_t(LIndex + 1);
}

QString TOptionsContainer::Extensions() const
{
  QString LResult = QStringLiteral("*.*|");
  for (const QString& LEntry : FFileTypes)
    LResult += MasksOf(EntryText(LEntry)) + u'|';
  return LResult;
}

QString TOptionsContainer::GetFilterExt(int32_t AFilterIndex) const
{
  if (AFilterIndex < 2 || int64_t(AFilterIndex) > int64_t(FilterCount()) + 1)
    return QString();
  QString LMask = MasksOf(EntryText(FFileTypes[AFilterIndex - 2]));
  LMask = RemoveFirst(LMask, QStringLiteral("*"));
  LMask = LMask.section(u';', 0, 0);
  return RemoveFirst(LMask, QStringLiteral("."));
}

int32_t TOptionsContainer::GetFilterIndex(const QString& AFileExt, const QString& AHighlighterName) const
{
  int32_t LResult = 1;
  if (AFileExt.isEmpty() && !AHighlighterName.isEmpty())
  {
    const QString LName = AHighlighterName.section(u'-', 0, 0).trimmed();
    for (qsizetype I = 0; I < FFileTypes.size(); ++I)
    {
      const QString& LEntry = FFileTypes[I];
      // The name must end where the entry's name ends or at a blank, so "C"
      // does not take the "C#" or "C++" type.
      const bool LBeginsWithName =
          LEntry.startsWith(LName) &&
          (LEntry.size() == LName.size() || LEntry[LName.size()] == u'=' || LEntry[LName.size()] == u' ');
      if ((LName.startsWith(QLatin1String("SQL")) && LEntry.contains(LName)) || LBeginsWithName)
      {
        LResult = int32_t(I + 2);
        break;
      }
    }
  }
  if (AFileExt.isEmpty())
    return LResult;
  const QString LWanted = u'*' + AFileExt.toLower();
  for (qsizetype I = 0; I < FFileTypes.size(); ++I)
    // Each piece must equal the mask exactly: masks written with ", " are
    // not split.
    if (MasksOf(EntryText(FFileTypes[I])).toLower().split(u';').contains(LWanted))
      return int32_t(I + 2);
  return LResult;
}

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

int32_t TOptionsContainer::AIChatProvider() const
{
  if (FAIChatAPI == u"OpenAI")
    return 0;
  if (FAIChatAPI == u"DeepSeek")
    return 1;
  return 2;
}

QString TOptionsContainer::*TOptionsContainer::AIChatKeyField() const
{
  static QString TOptionsContainer::*const CFields[] = {&TOptionsContainer::FAIChatAPIKeyOpenAI,
                                                        &TOptionsContainer::FAIChatAPIKeyDeepSeek,
                                                        &TOptionsContainer::FAIChatAPIKeyAIML};
  return CFields[AIChatProvider()];
}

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

QString TOptionsContainer::AIChatBaseUrl() const
{
  return FAIChatHosts[size_t(AIChatProvider())].APIHost + QStringLiteral("/v1");
}

QString TOptionsContainer::AIChatAPIKeyUrl() const
{
  static const char* const CPaths[] = {"/api-keys", "/api_keys", "/get-openai-api-key-with-ai-ml"};
  const int32_t LProvider = AIChatProvider();
  return FAIChatHosts[size_t(LProvider)].KeyPageHost + QLatin1String(CPaths[LProvider]);
}

TAIChatHosts TOptionsContainer::AIChatHosts(int32_t AProvider) const
{
  if (AProvider < 0 || AProvider > 2)
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  return FAIChatHosts[size_t(AProvider)];
}

void TOptionsContainer::SetAIChatHosts(int32_t AProvider, const TAIChatHosts& AHosts)
{
  if (AProvider < 0 || AProvider > 2)
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  FAIChatHosts[size_t(AProvider)] = AHosts;
}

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

TOptionsContainer& OptionsContainer()
{
  static TOptionsContainer LInstance;
  return LInstance;
}

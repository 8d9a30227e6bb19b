/*
 * Holds the program's translatable texts and switches their language. TLanguageDataModule inherits
 * the built-in English holders. Its getters look texts up by name or index and trim blanks, and
 * the GetP variants keep a copy so they can hand out a stable UTF-16 pointer. Load puts every
 * holder back to English, overlays the values from a .lng INI file for nine holders, then pushes
 * selected texts into the replaceable-text tables. Free functions find the languages folder and
 * the colour theme folders, each with an optional override. LanguageDataModule creates the one
 * module lazily and never frees it.
 */
#include "Scrivora.DataModule.Language.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.BuiltInData.h"
#include "TrimBlanks.h"
#include "Velloc.Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace
{

// Set by SetLanguagesPath. Empty means the program's Languages folder is used.
QString& LanguagesPathOverride()
{
  static QString LPath;
  return LPath;
}

// Set by SetLanguageThemesPath. When not empty, it is the only theme folder searched.
QString& ThemesPathOverride()
{
  static QString LPath;
  return LPath;
}

// Overrides always end with a slash, because OpenLanguageFile appends the file name directly to
// the folder.
QString WithSlash(const QString& APath)
{
  return APath.endsWith(QLatin1Char('/')) ? APath : APath + QLatin1Char('/');
}

// Chooses the encoding from a byte order mark in the first bytes: UTF-8 or UTF-16 big-endian when
// marked, UTF-16 little-endian otherwise. The fallback also applies when the file cannot be
// opened.
QStringConverter::Encoding EncodingOfLanguageFile(const QString& AFileName)
{
  QFile LFile(AFileName);
  QByteArray LHead;
  if (LFile.open(QIODevice::ReadOnly))
    LHead = LFile.read(3);
  if (LHead.startsWith("\xEF\xBB\xBF"))
    return QStringConverter::Utf8;
  if (LHead.startsWith("\xFE\xFF"))
    return QStringConverter::Utf16BE;
  return QStringConverter::Utf16LE;
}

// Returns the text as UTF-8 in a read-only buffer owned by the caller. An empty text gives an
// empty stream.
std::unique_ptr<QBuffer> TextBuffer(const QString& AText)
{
  auto LBuffer = std::make_unique<QBuffer>();
  LBuffer->setData(AText.toUtf8());
  LBuffer->open(QIODevice::ReadOnly);
  return LBuffer;
}

} // namespace

QString GetLanguagesPath()
{
  if (!LanguagesPathOverride().isEmpty())
    return LanguagesPathOverride();
  return GetProgramFolderPath(QStringLiteral("Languages"));
}

void SetLanguagesPath(const QString& APath)
{
  // An empty path clears the override.
  LanguagesPathOverride() = APath.isEmpty() ? QString() : WithSlash(APath);
}

QString LanguageThemesPath()
{
  return ThemesPathOverride().isEmpty() ? GetThemesPath() : ThemesPathOverride();
}

void SetLanguageThemesPath(const QString& APath)
{
  ThemesPathOverride() = APath.isEmpty() ? QString() : WithSlash(APath);
}

QStringList ThemeFolders()
{
  if (!ThemesPathOverride().isEmpty())
    return {ThemesPathOverride()};
  // The user folder comes first, so its files win in ThemeFilename. The program folder is added
  // only when its absolute path differs, so no folder is listed twice.
  QStringList LFolders{GetUserProgramFolderPath(QStringLiteral("Themes"))};
  const QString LProgram = GetThemesPath();
  if (QFileInfo(LProgram).absoluteFilePath() != QFileInfo(LFolders.first()).absoluteFilePath())
    LFolders.append(LProgram);
  return LFolders;
}

// The full path of <name>.json in the first theme folder that holds it as a regular file. Empty
// when the name is empty or no folder has it.
QString ThemeFilename(const QString& AName)
{
  if (AName.isEmpty())
    return QString();
  for (const QString& LFolder : ThemeFolders())
    if (const QString LFile = WithSlash(LFolder) + AName + QStringLiteral(".json"); QFileInfo(LFile).isFile())
      return LFile;
  return QString();
}

std::unique_ptr<TIniFile> OpenLanguageFile(const QString& AFileName)
{
  // Returns null for a missing path or a folder. The encoding is detected before the INI reader
  // opens the file.
  if (!QFileInfo(AFileName).isFile())
    return nullptr;
  return std::make_unique<TIniFile>(AFileName, EncodingOfLanguageFile(AFileName));
}

std::unique_ptr<TIniFile> OpenLanguageFile(const QString& ALanguage, const QString& AExtension)
{
  // An empty language falls back to the options' Language. Returns null when that is empty too or
  // when the languages folder does not exist.
  const QString LLanguage = ALanguage.isEmpty() ? OptionsContainer().Language() : ALanguage;
  if (LLanguage.isEmpty())
    return nullptr;
  const QString LFolder = GetLanguagesPath();
  if (!QFileInfo(LFolder).isDir())
    return nullptr;
  return OpenLanguageFile(LFolder + LLanguage + AExtension);
}

TLanguageDataModule::TLanguageDataModule(QObject* AParent) : TBuiltInTextHolders(AParent)
{
  setObjectName(QStringLiteral("LanguageDataModule"));
}

TLanguageDataModule::~TLanguageDataModule() = default;

QString TLanguageDataModule::ItemText(const TMyMultiStringHolder& AHolder, const QString& AName)
{
  // The text stored under AName, with surrounding blanks trimmed.
  return TrimBlanks(AHolder.GetStringByName(AName));
}

QString TLanguageDataModule::ItemText(const TMyMultiStringHolder& AHolder, int AIndex)
{
  // An out-of-range index gives an empty text instead of failing.
  if (AIndex < 0 || AIndex >= AHolder.MultipleStrings().Count())
    return QString();
  return TrimBlanks(AHolder.MultipleStrings().GetItem(AIndex)->Text());
}

QString TLanguageDataModule::GetYesOrNoMessage(const QString& AName) const
{
  return ItemText(*MultiStringHolderYesOrNo, AName);
}

QString TLanguageDataModule::GetMessage(const QString& AName) const
{
  return ItemText(*MultiStringHolderMessage, AName);
}

QString TLanguageDataModule::GetErrorMessage(const QString& AName) const
{
  return ItemText(*MultiStringHolderErrorMessage, AName);
}

QString TLanguageDataModule::GetWarningMessage(const QString& AName) const
{
  return ItemText(*MultiStringHolderWarningMessage, AName);
}

QString TLanguageDataModule::GetConstant(const QString& AName) const
{
  return ItemText(*MultiStringHolderConstant, AName);
}

QString TLanguageDataModule::GetConvertConstant(const QString& AName) const
{
  return ItemText(*MultiStringHolderConvertConstant, AName);
}

QString TLanguageDataModule::GetFileTypes(const QString& AName) const
{
  return ItemText(*MultiStringHolderFileTypes, AName);
}

QString TLanguageDataModule::GetGoogleLanguageByName(const QString& AName) const
{
  return ItemText(*MultiStringHolderGoogleLanguages, AName);
}

QString TLanguageDataModule::GetGoogleLanguageNameByIndex(int AIndex) const
{
  const TMyMultiStringHolderCollection& LItems = MultiStringHolderGoogleLanguages->MultipleStrings();
  if (AIndex < 0 || AIndex >= LItems.Count())
    return QString();
  // Returns the item's name rather than its text, trimmed.
  return TrimBlanks(LItems.GetItem(AIndex)->Name());
}

QString TLanguageDataModule::GetGoogleLanguageByIndex(int AIndex) const
{
  return ItemText(*MultiStringHolderGoogleLanguages, AIndex);
}

const char16_t* TLanguageDataModule::Keep(const QString& AText)
{
  // Every call appends a copy, even of a text already kept, and nothing here removes entries. Each
  // returned pointer therefore stays valid for the module's lifetime.
  FHookedConstantsList.push_back(AText);
  // A deque never moves its elements, and utf16() of a non-shared string is
  // NUL-terminated and stable while the string lives unchanged.
  FHookedConstantsList.back().detach();
  return reinterpret_cast<const char16_t*>(FHookedConstantsList.back().utf16());
}

const char16_t* TLanguageDataModule::GetPAskYesOrNo(const QString& AName)
{
  return Keep(GetYesOrNoMessage(AName));
}

const char16_t* TLanguageDataModule::GetPMessage(const QString& AName)
{
  return Keep(GetMessage(AName));
}

const char16_t* TLanguageDataModule::GetPErrorMessage(const QString& AName)
{
  return Keep(GetErrorMessage(AName));
}

const char16_t* TLanguageDataModule::GetPConstant(const QString& AName)
{
  return Keep(GetConstant(AName));
}

const char16_t* TLanguageDataModule::GetPColor(int AIndex)
{
  return Keep(ItemText(*MultiStringHolderColorConstant, AIndex));
}

const char16_t* TLanguageDataModule::GetPDialog(int AIndex)
{
  return Keep(ItemText(*MultiStringHolderDialogConstant, AIndex));
}

// The names of the built-in highlighter items, in the holder's order.
QStringList TLanguageDataModule::GetHighlighters() const
{
  QStringList LNames;
  const TMyMultiStringHolderCollection& LItems = MultiStringHolderHighlighter->MultipleStrings();
  for (int I = 0; I < LItems.Count(); ++I)
    LNames.append(LItems.GetItem(I)->Name());
  return LNames;
}

QStringList TLanguageDataModule::GetHighlighterColors() const
{
  QStringList LNames;
  const TMyMultiStringHolderCollection& LItems = MultiStringHolderHighlighterColorTheme->MultipleStrings();
  for (int I = 0; I < LItems.Count(); ++I)
    LNames.append(LItems.GetItem(I)->Name());
  // The files of each existing theme folder join the built-in names. Names are compared without
  // case, so a file named like a built-in theme is listed once. Any file counts, not only .json.
  for (const QString& LFolder : ThemeFolders())
    if (QFileInfo(LFolder).isDir())
      for (const QFileInfo& LEntry : QDir(LFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
      {
        // A file such as .json has no complete base name, so its whole file name is used.
        const QString LName = LEntry.completeBaseName().isEmpty() ? LEntry.fileName() : LEntry.completeBaseName();
        if (!LNames.contains(LName, Qt::CaseInsensitive))
          LNames.append(LName);
      }
  // The final list is sorted without case, so built-in names and file names are mixed together.
  LNames.sort(Qt::CaseInsensitive);
  return LNames;
}

std::unique_ptr<QBuffer> TLanguageDataModule::CreateHighlighterStream(const QString& AName) const
{
  // The holder's text, when a language file gives one; else the document
  // compiled into the program.
  const QString LText = MultiStringHolderHighlighter->GetStringByName(AName);
  return TextBuffer(LText.isEmpty() ? QString::fromUtf8(BuiltInHighlighterDocument(AName)) : LText);
}

std::unique_ptr<QBuffer> TLanguageDataModule::CreateHighlighterColorStream(const QString& AName) const
{
  QFile LFile(ThemeFilename(AName));
  // A theme file takes priority over the holder and the built-in document. An empty name, or no
  // file found, falls through to them.
  if (!AName.isEmpty() && !LFile.fileName().isEmpty() && LFile.open(QIODevice::ReadOnly))
  {
    const QByteArray LBytes = LFile.readAll();
    // The encoding comes from a byte order mark when there is one, else UTF-8. A leading U+FEFF
    // left in the text is removed so the reader gets only the document.
    auto LEncoding = QStringConverter::encodingForData(LBytes);
    QStringDecoder LDecoder(LEncoding.value_or(QStringConverter::Utf8));
    QString LText = LDecoder.decode(LBytes);
    if (LText.startsWith(QChar(0xFEFF)))
      LText.remove(0, 1);
    return TextBuffer(LText);
  }
  const QString LText = MultiStringHolderHighlighterColorTheme->GetStringByName(AName);
  // The holder's text first, then the built-in document of that name.
  return TextBuffer(LText.isEmpty() ? QString::fromUtf8(BuiltInThemeDocument(AName)) : LText);
}

void TLanguageDataModule::SetReplaceableTexts()
{
  // Slots are filled by index from the colour and dialog holders. An index past a holder's end
  // sets an empty text.
  for (int I = 0; I < ColorNameSlotCount; ++I)
    SetColorNameText(I, QString::fromUtf16(GetPColor(I)));
  for (int I = 0; I < DialogTextSlotCount; ++I)
    SetDialogText(I, QString::fromUtf16(GetPDialog(I)));
  static const char* const CConstants[] = {"InvalidName", "Rename", "RenameFailed", "TopLine"};
  for (const char* LName : CConstants)
    SetReplaceableText(QString::fromLatin1(LName), QString::fromUtf16(GetPConstant(QString::fromLatin1(LName))));
  for (const char* LName : {"SearchStringNotFound", "SearchMatchNotFound"})
  {
    // Both search texts come from the yes/no holder, not from the constants.
    const QString LText = QString::fromUtf16(GetPAskYesOrNo(QString::fromLatin1(LName)));
    SetReplaceableText(QString::fromLatin1(LName), LText);
    // The editor control keeps its own table of these texts.
    SetVellocText(QString::fromLatin1(LName), LText);
  }
  static const char* const CMoreConstants[] = {"Position", "Snippet", "Keyword", "Text"};
  for (const char* LName : CMoreConstants)
    SetReplaceableText(QString::fromLatin1(LName), QString::fromUtf16(GetPConstant(QString::fromLatin1(LName))));
  for (const char* LName : {"CannotOpenClipboard", "OutOfResources"})
    SetReplaceableText(QString::fromLatin1(LName), QString::fromUtf16(GetPErrorMessage(QString::fromLatin1(LName))));
  static const char* const CStatus[] = {
      "Length",   "LineCount", "WordCount",    "CharacterCount", "Insert", "Overwrite", "ReadOnly",
      "AutoSave", "Modified",  "LoadingFile",  "ProcessingFile", "Yellow", "Red",       "Green",
      "Blue",     "Purple",    "Confirmation", "Information",    "Error"};
  for (const char* LName : CStatus)
    SetReplaceableText(QString::fromLatin1(LName), QString::fromUtf16(GetPConstant(QString::fromLatin1(LName))));
  // SaveChanges goes through the plain getter, so it adds no entry to the kept-text list.
  SetReplaceableText(QStringLiteral("SaveChanges"), GetYesOrNoMessage(QStringLiteral("SaveChanges")));
}

void TLanguageDataModule::Load(const QString& ALanguage)
{
  // An empty language leaves the texts unchanged.
  if (ALanguage.isEmpty())
    return;
  std::unique_ptr<TIniFile> LFile = OpenLanguageFile(ALanguage, QStringLiteral(".lng"));
  if (!LFile)
  {
    // English is built in: without a file of its own, choosing it still puts
    // the English texts back.
    if (ALanguage.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
    {
      // English without a file resets to the built-in texts and republishes them. Any other
      // missing language changes nothing.
      Reset();
      ResetReplaceableTexts();
      SetReplaceableTexts();
    }
    return;
  }
  // Back to English first: a text the new file lacks must not keep the
  // previous language's translation.
  Reset();
  ResetReplaceableTexts();
  // Only these nine holders are translated. Highlighters, colour themes and translation languages
  // keep their built-in texts.
  TMyMultiStringHolder* const LHolders[] = {
      MultiStringHolderYesOrNo,         MultiStringHolderMessage,       MultiStringHolderErrorMessage,
      MultiStringHolderWarningMessage,  MultiStringHolderConstant,      MultiStringHolderFileTypes,
      MultiStringHolderConvertConstant, MultiStringHolderColorConstant, MultiStringHolderDialogConstant};
  for (TMyMultiStringHolder* LHolder : LHolders)
  {
    // The section comes from the holder's objectName, which is set to the holder's name when the
    // holders are created.
    const QString LSection = BuiltInHolderSection(LHolder->objectName());
    TMyMultiStringHolderCollection& LItems = LHolder->MultipleStrings();
    for (int I = 0; I < LItems.Count(); ++I)
    {
      TMyMultiStringHolderCollectionItem* LItem = LItems.GetItem(I);
      // Only names the holder already has are read, so extra keys in the file are ignored. An
      // empty or missing value keeps the English text.
      const QString LValue = LFile->ReadString(LSection, LItem->Name(), QString());
      if (!LValue.isEmpty())
        LItem->SetText(LValue);
    }
  }
  // Published after the holders are filled, so the tables get the new language.
  SetReplaceableTexts();
}

TLanguageDataModule& LanguageDataModule()
{
  // Never freed: texts are asked for until the very end of the process.
  static TLanguageDataModule* LModule = []
  {
    // Built once, on first use, through a function-local static. The module becomes the options'
    // text source and the provider of the missing-version-info text, which reads the current
    // constant on each call.
    auto* LNew = new TLanguageDataModule();
    SetOptionsTextSource(LNew);
    SetVersionInfoNotFoundText([LNew] { return LNew->GetConstant(QStringLiteral("VersionInfoNotFound")); });
    return LNew;
  }();
  return *LModule;
}

void LoadLanguage(const QString& ALanguage)
{
  // The same as LanguageDataModule().Load, creating the module if needed.
  LanguageDataModule().Load(ALanguage);
}

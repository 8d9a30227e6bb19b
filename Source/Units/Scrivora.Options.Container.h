#pragma once

#include "RaRuraru.IniPersist.h"
#include "Scrivora.Options.Catalogue.h"
#include "Scrivora.Types.h"
#include "Skin.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class TMyMultiStringHolder;
class TCustomVelloc;

// What the options read of the skin's fonts. Until a skin provides them the
// mode is fmDefault and the names are empty.
struct TSkinFonts
{
  TacFontMode Mode = TacFontMode::fmDefault;
  QString TitleFontName; // the skin's title font
  QString SkinFontName;  // the skin's own font at its pixel density
};
// An empty function goes back to fmDefault.
void SetSkinFontsSource(std::function<TSkinFonts()> ASource);
TSkinFonts SkinFonts();

// The fonts of the main window's status bar, as the options set them.
class IStatusBarFonts
{
public:
  virtual ~IStatusBarFonts() = default;
  // The main window's font, which the "system font" options stand for.
  virtual QString MainFontName() const = 0;
  virtual int32_t MainFontSize() const = 0;
  virtual void SetUseSystemFont(bool AValue) = 0;
  // The bar's font and its drawing font.
  virtual void SetBarFont(const QString& AName, int32_t ASize) = 0;
  virtual void SetSizeGrip(bool AValue) = 0;
};

// The font data of one item of the title bar.
struct TTitleBarItemFont
{
  bool UseSysFontName = true;
  bool UseSysSize = true;
  bool UseSysStyle = true;
  QString Name;
  int32_t Size = 0;
};

// The items of the main window's title bar, as the options set their fonts.
class ITitleBarFonts
{
public:
  virtual ~ITitleBarFonts() = default;
  virtual int32_t TitleBarItemCount() const = 0;
  virtual TTitleBarItemFont TitleBarItemFont(int32_t AIndex) const = 0;
  virtual void SetTitleBarItemFont(int32_t AIndex, const TTitleBarItemFont& AFont) = 0;
};

// Where the container takes its translated texts from: the file-type holder
// (named like the highlighters; its last six entries are ready-made filters
// of other dialogs) and the constants ("AllFiles"). The language module puts
// itself here once it is loaded; until then the built-in English texts serve.
class TOptionsTextSource
{
public:
  virtual ~TOptionsTextSource() = default;
  virtual const TMyMultiStringHolder& FileTypesHolder() const = 0;
  virtual QString GetConstant(const QString& AName) const = 0;
};

// Not owned; nullptr goes back to the built-in texts.
void SetOptionsTextSource(const TOptionsTextSource* ASource);
const TOptionsTextSource& OptionsTextSource();

using TOptionValue_Boolean = bool;
using TOptionValue_Integer = int32_t;
using TOptionValue_Cardinal = uint32_t;
using TOptionValue_String = QString;
using TOptionValue_AnsiString = QString;
using TOptionValue_Char = QChar;

// Host names of a chat provider's API and of its page for obtaining keys.
struct TAIChatHosts
{
  QString APIHost;
  QString KeyPageHost;
};

// Every application option in one object, plus the lists the main window
// fills at run time and the dialog filters built from the file types. Belongs
// to the main thread: workers get copies, never this object.
class TOptionsContainer
{
public:
  TOptionsContainer();
  TOptionsContainer(const TOptionsContainer&) = delete;
  TOptionsContainer& operator=(const TOptionsContainer&) = delete;

#define SCRIVORA_OPTION_ACCESSORS_Plain(AType, AName)                                                                  \
  TOptionValue_##AType AName() const                                                                                   \
  {                                                                                                                    \
    return F##AName;                                                                                                   \
  }                                                                                                                    \
  void Set##AName(const TOptionValue_##AType& AValue)                                                                  \
  {                                                                                                                    \
    F##AName = AValue;                                                                                                 \
  }
#define SCRIVORA_OPTION_ACCESSORS_Custom(AType, AName)                                                                 \
  TOptionValue_##AType AName() const;                                                                                  \
  void Set##AName(const TOptionValue_##AType& AValue);
#define SCRIVORA_OPTION_ACCESSORS(AType, AName, AKey, ADefault, AAccess)                                               \
  SCRIVORA_OPTION_ACCESSORS_##AAccess(AType, AName)
  SCRIVORA_OPTIONS(SCRIVORA_OPTION_ACCESSORS)
#undef SCRIVORA_OPTION_ACCESSORS
#undef SCRIVORA_OPTION_ACCESSORS_Custom
#undef SCRIVORA_OPTION_ACCESSORS_Plain

  // The persisted options in declaration order, through their accessors.
  static const TIniPersistTable<TOptionsContainer>& IniPersistTable();

  // Empty file name: the settings file. Loads the options, seals API keys
  // still stored in an older form, then rebuilds the file types with the
  // masks stored in the main settings file.
  void ReadIniFile(const QString& AFilename = QString());
  // Every option at its default; file types without stored masks.
  void NoIni();
  // Saves every option. A key whose stored text could not be read keeps
  // that text until the option is changed, so a typo is never replaced by
  // the default behind the user's back.
  void WriteIniFile(const QString& AFilename = QString());
  // Hands the options to an editor control, a status bar (IStatusBarFonts)
  // or a title bar (ITitleBarFonts); nullptr does nothing, anything else
  // raises EConvertError. Bad stored texts give the property's default.
  void AssignTo(QObject* ADest) const;

  // The user's highlight-line rules and snippets; null until first read.
  QList<THighlightLineRecord>* HighlightLineList() const
  {
    return FHighlightLineList.get();
  }
  QList<TSnippetRecord>* SnippetList() const
  {
    return FSnippetList.get();
  }
  void ClearHighlightLineList();
  void ClearSnippetList();
  // Reads the rules from the sections HighlightLine0, 1, ... of the file
  // (empty: the settings file) up to the first missing one.
  void ReadHighlightLine(const QString& AFilename = QString());
  // Reads Snippet0, 1, ... of the snippets file (empty: the one beside the
  // settings file); without the file the list is left as it is.
  void ReadSnippets(const QString& AFilename = QString());
  // Replaces the rule sections of the settings file in one write.
  void WriteHighlightLine(const QString& AFilename = QString());
  // Replaces the snippets file at once; an empty list deletes it. A failed
  // write raises EIniFileError and leaves the old file as it was.
  void WriteSnippets(const QString& AFilename = QString());
  // The snippets file that goes with a settings file.
  static QString SnippetsFilename(const QString& AIniFilename = QString());

  // Keys of the last load that fell back to their default.
  const QStringList& UnreadKeys() const
  {
    return FUnreadKeys;
  }

  // File types: name "=" description with masks in parentheses.
  QStringList& FileTypes()
  {
    return FFileTypes;
  }
  const QStringList& FileTypes() const
  {
    return FFileTypes;
  }
  uint32_t FilterCount() const
  {
    return uint32_t(FFileTypes.size());
  }
  // The dialog filter: "|" between its texts when UseLatestCommonDialogs
  // is on, else #0 with two #0 at the end. Index 1 is all files, index
  // k >= 2 file type k - 2.
  QString Filters() const;
  // The same filter as Qt's file dialogs take it, one entry per index.
  QStringList DialogNameFilters() const;
  // Those entries joined with ";;".
  QString DialogFilter() const;
  // 1-based dialog index of a Qt name filter; 1 when it is none of ours.
  int32_t DialogFilterIndex(const QString& ANameFilter) const;
  // "*.*|" followed by the masks of every file type, each followed by "|".
  QString Extensions() const;
  // First extension of that filter without "*." ("tar.gz" for *.tar.gz);
  // empty outside the file types.
  QString GetFilterExt(int32_t AFilterIndex) const;
  // Filter index for an extension (with its dot) or, when it is empty, a
  // highlighter name; 1 when nothing matches.
  int32_t GetFilterIndex(const QString& AFileExt, const QString& AHighlighterName) const;
  // The masks of every file type, each followed by ";"; cached.
  QString SupportedFileExtensions(bool ARefresh);

  // The chosen chat provider: 0 "OpenAI", 1 "DeepSeek", 2 any other text.
  int32_t AIChatProvider() const;
  // Key (in its stored, sealed form) and model of the chosen provider. A key
  // handed over in the clear is sealed when the options are written.
  QString AIChatAPIKey() const;
  void SetAIChatAPIKey(const QString& AValue);
  QString AIChatModel() const;
  void SetAIChatModel(const QString& AValue);
  QString AIChatBaseUrl() const;
  QString AIChatAPIKeyUrl() const;
  TAIChatHosts AIChatHosts(int32_t AProvider) const;
  void SetAIChatHosts(int32_t AProvider, const TAIChatHosts& AHosts);
  // The model names offered for the chosen provider, then its stored model.
  void GetAIChatModelStrings(QStringList& AItems) const;

  // Lists the main window and the option pages fill at run time.
  QString FileSpecificSearchText;
  QStringList CommandPromptStrings;
  QStringList ExecuteFileStrings;
  // The tool of each entry of ExecuteFileStrings, at the same index.
  QList<TExecuteItem> ExecuteFileItems;
  QStringList FavouriteFileStrings;
  QStringList MacroReopenFileStrings;
  QStringList PowerShellStrings;
  QStringList ReopenFileStrings;
  QStringList HighlighterStrings;
  QStringList HighlighterColorStrings;

private:
  void CreateFileTypes();
  void ReadFileTypes();
  void SealStoredAPIKeys();
  // Seals every key option not in the sealed form yet; gives the names of
  // those that could not be sealed (reported), which are then not written.
  QStringList SealAPIKeysForWriting();
  // The key and model options of the chosen chat provider.
  QString TOptionsContainer::*AIChatKeyField() const;
  QString TOptionsContainer::*AIChatModelField() const;

#define SCRIVORA_OPTION_FIELD(AType, AName, AKey, ADefault, AAccess) TOptionValue_##AType F##AName{};
  SCRIVORA_OPTIONS(SCRIVORA_OPTION_FIELD)
#undef SCRIVORA_OPTION_FIELD

  void AssignToEditor(TCustomVelloc& AEditor) const;
  void AssignToStatusBar(IStatusBarFonts& ABar) const;
  void AssignToTitleBar(ITitleBarFonts& ABar) const;

  std::unique_ptr<QList<THighlightLineRecord>> FHighlightLineList;
  std::unique_ptr<QList<TSnippetRecord>> FSnippetList;
  QStringList FFileTypes;
  QString FSupportedFileExtensions;
  bool FSupportedFileExtensionsBuilt = false;
  std::array<TAIChatHosts, 3> FAIChatHosts;
  // The file the unread keys belong to, and those keys with the text their
  // option had after the fallback.
  QString FUnreadFilename;
  QStringList FUnreadKeys;
  QStringList FUnreadTexts;
};

// The one instance, created on first use (main thread only).
TOptionsContainer& OptionsContainer();

// A file dialog filter as Qt takes it, "Description (*.a *.b)", from a
// description (any patterns in its parentheses replaced) and masks separated
// by ";" or ",".
QString QtNameFilter(const QString& ADescription, const QString& AMasks);

#pragma once

#include "RaRuraru.IniFile.h"
#include "Scrivora.BuiltInTexts.h"
#include "Scrivora.Options.Container.h"

#include <QBuffer>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

// The texts the program shows outside its forms, looked up by name. They
// start as the built-in English texts; LoadLanguage replaces them from a
// language file.
class TLanguageDataModule : public TBuiltInTextHolders, public TOptionsTextSource
{
  Q_OBJECT

public:
  explicit TLanguageDataModule(QObject* AParent = nullptr);
  ~TLanguageDataModule() override;

  // Named texts, compared without regard to case, trimmed; empty for an
  // unknown name.
  QString GetYesOrNoMessage(const QString& AName) const;
  QString GetMessage(const QString& AName) const;
  QString GetErrorMessage(const QString& AName) const;
  QString GetWarningMessage(const QString& AName) const;
  QString GetConstant(const QString& AName) const override;
  QString GetConvertConstant(const QString& AName) const;
  QString GetFileTypes(const QString& AName) const;
  // The language code of a machine-translation language.
  QString GetGoogleLanguageByName(const QString& AName) const;
  QString GetGoogleLanguageNameByIndex(int AIndex) const;
  QString GetGoogleLanguageByIndex(int AIndex) const;

  // Kept copies: each call makes a new NUL-terminated copy that stays valid
  // as long as the module.
  const char16_t* GetPAskYesOrNo(const QString& AName);
  const char16_t* GetPMessage(const QString& AName);
  const char16_t* GetPErrorMessage(const QString& AName);
  const char16_t* GetPConstant(const QString& AName);
  const char16_t* GetPColor(int AIndex);
  const char16_t* GetPDialog(int AIndex);
  int KeptTextCount() const { return static_cast<int>(FHookedConstantsList.size()); }

  // Built-in highlighter names in holder order.
  QStringList GetHighlighters() const;
  // Built-in theme names plus the base names of the files in the themes
  // folder, without duplicates (ignoring case), sorted.
  QStringList GetHighlighterColors() const;
  // A buffer holding the JSON text as UTF-8; empty for an unknown name.
  std::unique_ptr<QBuffer> CreateHighlighterStream(const QString& AName) const;
  // The theme file "<name>.json" of the themes folder when there is one,
  // else the built-in theme.
  std::unique_ptr<QBuffer> CreateHighlighterColorStream(const QString& AName) const;

  const TMyMultiStringHolder& FileTypesHolder() const override { return *MultiStringHolderFileTypes; }

  // Loads "<language>.lng" from the languages folder. The texts are put back
  // to English first, so nothing of a previous language stays behind.
  void Load(const QString& ALanguage);

private:
  const char16_t* Keep(const QString& AText);
  static QString ItemText(const TMyMultiStringHolder& AHolder, const QString& AName);
  static QString ItemText(const TMyMultiStringHolder& AHolder, int AIndex);
  void SetReplaceableTexts();

  std::deque<QString> FHookedConstantsList;
};

// The one module; created on first use, when it also becomes the text
// source of the options container and of the file utilities.
TLanguageDataModule& LanguageDataModule();

void LoadLanguage(const QString& ALanguage);

// "Languages" beside the program, else in the installed data folder. Tests
// point it elsewhere; an empty path goes back to that search.
QString GetLanguagesPath();
void SetLanguagesPath(const QString& APath);
// The themes folder the module lists; by default the program's.
QString LanguageThemesPath();
void SetLanguageThemesPath(const QString& APath);
// The folders theme files are read from: the user's copy of "Themes" (where
// the program writes them), then the program's; only the set path when one is
// set.
QStringList ThemeFolders();
// The file of a theme in the first of those folders that has it; empty when
// none has.
QString ThemeFilename(const QString& AName);

// Opens a language file: a byte-order mark (UTF-8, UTF-16 LE or BE) decides
// the encoding, and a file without one is UTF-16 LE. Null when the file does
// not exist.
std::unique_ptr<TIniFile> OpenLanguageFile(const QString& AFileName);
// The language file "<language><extension>", or null. An empty language
// takes the option Language.
std::unique_ptr<TIniFile> OpenLanguageFile(const QString& ALanguage, const QString& AExtension);

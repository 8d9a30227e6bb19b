#pragma once

#include "Exception.h"
#include "MyComponent.MultiStringHolder.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The English texts built into the program: twelve holders of named texts,
// read from a resource compiled into the program. Language files replace
// the texts of the translated holders by name.

class EBuiltInTextsError : public Exception
{
public:
  using Exception::Exception;
};

// A name split into words at its capitals: a run of capitals is one word
// ("GetAPIKey" gives "Get", "API", "Key"); digits stay with their word.
QStringList SplitNameIntoWords(const QString& AName);

// The text of a constant whose text follows its name: the words joined by
// blanks, the first as written and the rest in lower case, except runs of
// capitals ("GetAPIKey" gives "Get API key").
QString ConstantTextFromName(const QString& AName);

// The text of a conversion unit whose text follows its name: the words as
// written ("NauticalMiles" gives "Nautical Miles").
QString ConvertConstantTextFromName(const QString& AName);

// The built-in holder names, in the order of the resource.
QStringList BuiltInHolderNames();

// The language-file section of a holder; empty for holders that are never
// translated (highlighters, colour themes, translation languages). Raises
// EBuiltInTextsError for an unknown holder.
QString BuiltInHolderSection(const QString& AHolderName);

// Replaces the items of AHolder by the built-in items of the holder named
// AHolderName. Raises EBuiltInTextsError for an unknown holder.
void FillBuiltInHolder(TMyMultiStringHolder& AHolder, const QString& AHolderName);

// The twelve holders, created as children of this object (each with its
// name as objectName) and filled with the built-in texts.
class TBuiltInTextHolders : public QObject
{
  Q_OBJECT

public:
  explicit TBuiltInTextHolders(QObject* AParent = nullptr);

  TMyMultiStringHolder* MultiStringHolderColorConstant;
  TMyMultiStringHolder* MultiStringHolderConstant;
  TMyMultiStringHolder* MultiStringHolderConvertConstant;
  TMyMultiStringHolder* MultiStringHolderDialogConstant;
  TMyMultiStringHolder* MultiStringHolderErrorMessage;
  TMyMultiStringHolder* MultiStringHolderFileTypes;
  TMyMultiStringHolder* MultiStringHolderGoogleLanguages;
  TMyMultiStringHolder* MultiStringHolderHighlighter;
  TMyMultiStringHolder* MultiStringHolderHighlighterColorTheme;
  TMyMultiStringHolder* MultiStringHolderMessage;
  TMyMultiStringHolder* MultiStringHolderWarningMessage;
  TMyMultiStringHolder* MultiStringHolderYesOrNo;

  // The holder of that name (ignoring case), or nullptr.
  TMyMultiStringHolder* HolderByName(const QString& AHolderName) const;

  // Puts every holder back to its built-in texts.
  void Reset();

private:
  TMyMultiStringHolder* CreateHolder(const char* AName);
};

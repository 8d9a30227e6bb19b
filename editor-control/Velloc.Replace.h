#pragma once

#include "Set.h"
#include "Velloc.Types.h"

#include <QObject>
#include <QString>
#include <functional>

enum class TVellocReplaceOption : uint8_t
{
  roBackwards,
  roCaseSensitive,
  roEntireScope,
  roPrompt,
  roReplaceAll,
  roSelectedOnly,
  roWholeWordsOnly
};
using TVellocReplaceOptions = TSet<TVellocReplaceOption, uint8_t>;

enum class TVellocReplaceTextAction : uint8_t
{
  rtaAddLineBreak,
  rtaDeleteLine,
  rtaReplace
};

enum class TVellocReplaceChanges : uint8_t
{
  rcEngineUpdate
};
using TVellocReplaceChangeEvent = std::function<void(TVellocReplaceChanges AEvent)>;

// The replace options of one editor.
class TVellocReplace : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocReplaceTextAction Action READ Action WRITE SetAction)
  Q_PROPERTY(TVellocSearchEngine Engine READ Engine WRITE SetEngine)
  Q_PROPERTY(TVellocReplaceOptions Options READ Options WRITE SetOptions)

public:
  explicit TVellocReplace(QObject* AParent = nullptr) : QObject(AParent) {}

  TVellocReplaceTextAction Action() const { return FAction; }
  void SetAction(TVellocReplaceTextAction AValue) { FAction = AValue; }
  TVellocSearchEngine Engine() const { return FEngine; }
  void SetEngine(TVellocSearchEngine AValue);
  TVellocReplaceOptions Options() const { return FOptions; }
  void SetOptions(TVellocReplaceOptions AValue) { FOptions = AValue; }
  void SetOption(TVellocReplaceOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  void Assign(const TVellocReplace& ASource);

  TVellocReplaceChangeEvent OnChange;

private:
  TVellocReplaceTextAction FAction = TVellocReplaceTextAction::rtaReplace;
  TVellocSearchEngine FEngine = TVellocSearchEngine::seNormal;
  TVellocReplaceOptions FOptions{TVellocReplaceOption::roPrompt};
};

// A replacement text of the extended engine with its escapes resolved: "\n"
// the given line break, "\t" a tab, "\0" a NUL in the form the line store
// holds it (U+001A, written back as a 0 byte). A doubled backslash before n, t
// or 0 keeps the two characters.
QString ExpandExtendedReplaceText(const QString& AText, const QString& ALineBreak);

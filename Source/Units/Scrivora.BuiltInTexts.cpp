/*
 * Loads named lists of name and text items from a JSON resource compiled into the program and
 * fills string holders from them. The resource is parsed once, on first use, into holders with a
 * name, a section and items. An item given by its name alone takes its text from the name by the
 * holder's derive rule, through SplitNameIntoWords. Any flaw in the resource throws
 * EBuiltInTextsError. TBuiltInTextHolders makes one child holder per list and Reset refills each
 * child from the built-in holder of the same name, matched without regard to case.
 */
#include "Scrivora.BuiltInTexts.h"

#include "TextCase.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <vector>

// Outside any namespace, as the resource initialiser requires.
static void InitBuiltInTextsResource()
{
  Q_INIT_RESOURCE(BuiltInTexts);
}

namespace
{
const QString CResourcePath = QStringLiteral(":/texts/BuiltInTexts.json");

enum class TDerivation
{
  dNone,     // items without a text have an empty text
  dConstant, // ConstantTextFromName
  dUnit      // ConvertConstantTextFromName
};

struct TBuiltInItem
{
  QString Name;
  QString Text;
};

struct TBuiltInHolder
{
  QString Name;
  QString Section;
  std::vector<TBuiltInItem> Items;
};

[[noreturn]] void Fail(const QString& AWhat)
{
  throw EBuiltInTextsError(QStringLiteral("Built-in texts are damaged: %1").arg(AWhat));
}

// An absent or empty "derive" means names alone get empty texts; any other unknown word throws.
TDerivation DerivationFromText(const QString& AText, const QString& AHolder)
{
  if (AText.isEmpty())
    return TDerivation::dNone;
  if (AText == u"constant")
    return TDerivation::dConstant;
  if (AText == u"unit")
    return TDerivation::dUnit;
  Fail(QStringLiteral("holder %1 has the unknown rule \"%2\"").arg(AHolder, AText));
}

TBuiltInItem ParseItem(const QJsonValue& AValue, TDerivation ADerivation, const QString& AHolder)
{
  // An item is ["Name", "Text"], or only "Name" when the text follows from the
  // name by the holder's rule.
  if (AValue.isString())
  {
    const QString LName = AValue.toString();
    switch (ADerivation)
    {
    case TDerivation::dConstant: return {LName, ConstantTextFromName(LName)};
    case TDerivation::dUnit: return {LName, ConvertConstantTextFromName(LName)};
    case TDerivation::dNone: break;
    }
    return {LName, QString()};
  }
  // A value that is neither a string nor an array reads as an empty array and fails the size test.
  const QJsonArray LPair = AValue.toArray();
  if (LPair.size() != 2 || !LPair[0].isString() || !LPair[1].isString())
    Fail(QStringLiteral("holder %1 has an item that is not a name and a text").arg(AHolder));
  return {LPair[0].toString(), LPair[1].toString()};
}

std::vector<TBuiltInHolder> ParseResource()
{
  InitBuiltInTextsResource();
  QFile LFile(CResourcePath);
  if (!LFile.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("%1 is missing").arg(CResourcePath));
  QJsonParseError LError;
  const QJsonDocument LDocument = QJsonDocument::fromJson(LFile.readAll(), &LError);
  if (LError.error != QJsonParseError::NoError)
    Fail(QStringLiteral("%1 at offset %2").arg(LError.errorString()).arg(LError.offset));

  std::vector<TBuiltInHolder> LHolders;
  // A document without a "holders" array gives no holders and throws below; a holder that is not
  // an object has no name and throws too. A holder with no items is allowed.
  for (const QJsonValue& LValue : LDocument.object().value(u"holders").toArray())
  {
    const QJsonObject LObject = LValue.toObject();
    TBuiltInHolder LHolder;
    LHolder.Name = LObject.value(u"name").toString();
    if (LHolder.Name.isEmpty())
      Fail(QStringLiteral("a holder has no name"));
    LHolder.Section = LObject.value(u"section").toString();
    const TDerivation LDerivation = DerivationFromText(LObject.value(u"derive").toString(), LHolder.Name);
    for (const QJsonValue& LItem : LObject.value(u"items").toArray())
      LHolder.Items.push_back(ParseItem(LItem, LDerivation, LHolder.Name));
    LHolders.push_back(std::move(LHolder));
  }
  if (LHolders.empty())
    Fail(QStringLiteral("no holders"));
  return LHolders;
}

const std::vector<TBuiltInHolder>& Holders()
{
  // Parsed on the first call only; if the parse throws, the static stays unset and the next call
  // tries again.
  static const std::vector<TBuiltInHolder> LHolders = ParseResource();
  return LHolders;
}

const TBuiltInHolder& FindHolder(const QString& AHolderName)
{
  // The first holder whose name matches wins.
  for (const TBuiltInHolder& LHolder : Holders())
    if (LHolder.Name.compare(AHolderName, Qt::CaseInsensitive) == 0)
      return LHolder;
  throw EBuiltInTextsError(QStringLiteral("No built-in holder named \"%1\"").arg(AHolderName));
}

bool IsUpper(QChar AChar)
{
  return AChar.isUpper();
}

// True only with no lower-case letter and at least two capitals; digits do not count, so "API" and
// "B2B" are runs and "A" and "A1" are not.
bool IsCapitalRun(const QString& AWord)
{
  int LCapitals = 0;
  for (QChar LChar : AWord)
  {
    if (LChar.isLower())
      return false;
    if (LChar.isUpper())
      ++LCapitals;
  }
  return LCapitals > 1;
}
} // namespace

// No word starts at the first character. Examples: "openFile" gives "open" and "File"; "Item2Name"
// gives "Item2" and "Name"; "APIKey" gives "API" and "Key".
QStringList SplitNameIntoWords(const QString& AName)
{
  QStringList LWords;
  QString LWord;
  const qsizetype LLength = AName.length();
  for (qsizetype I = 0; I < LLength; ++I)
  {
    const QChar LChar = AName[I];
    bool LStartsWord = false;
    if (I > 0 && IsUpper(LChar))
    {
      const QChar LPrevious = AName[I - 1];
      // "aB" and "1B" start a word at B; in "APIKey" the K starts one,
      // because it begins a word in lower case after a run of capitals.
      if (!IsUpper(LPrevious))
        LStartsWord = true;
      else if (I + 1 < LLength && AName[I + 1].isLower())
        LStartsWord = true;
    }
    if (LStartsWord && !LWord.isEmpty())
    {
      LWords.append(LWord);
      LWord.clear();
    }
    LWord.append(LChar);
  }
  if (!LWord.isEmpty())
    LWords.append(LWord);
  return LWords;
}

// The first word keeps its case and capital runs keep theirs; the other words are lowered:
// "OpenAPIKey" gives "Open API key".
QString ConstantTextFromName(const QString& AName)
{
  QStringList LWords = SplitNameIntoWords(AName);
  for (qsizetype I = 1; I < LWords.size(); ++I)
    if (!IsCapitalRun(LWords[I]))
      LWords[I] = LowerCodeUnits(LWords[I]);
  return LWords.join(u' ');
}

QString ConvertConstantTextFromName(const QString& AName)
{
  // Every word keeps its case: "OpenAPIKey" gives "Open API Key".
  return SplitNameIntoWords(AName).join(u' ');
}

QStringList BuiltInHolderNames()
{
  QStringList LNames;
  for (const TBuiltInHolder& LHolder : Holders())
    LNames.append(LHolder.Name);
  return LNames;
}

QString BuiltInHolderSection(const QString& AHolderName)
{
  return FindHolder(AHolderName).Section;
}

void FillBuiltInHolder(TMyMultiStringHolder& AHolder, const QString& AHolderName)
{
  const TBuiltInHolder& LSource = FindHolder(AHolderName);
  // Built apart and set at the end, so a throw leaves AHolder as it was.
  TMyMultiStringHolderCollection LItems;
  for (const TBuiltInItem& LItem : LSource.Items)
  {
    TMyMultiStringHolderCollectionItem* LNew = LItems.Add();
    try
    {
      LNew->SetName(LItem.Name);
    }
    catch (const EBCMultiStringHolderException&)
    {
      // Any exception of this type from SetName is reported as a name given twice.
      Fail(QStringLiteral("holder %1 has the name \"%2\" twice").arg(AHolderName, LItem.Name));
    }
    LNew->SetText(LItem.Text);
  }
  AHolder.SetMultipleStrings(LItems);
}

// --- TBuiltInTextHolders ---

TBuiltInTextHolders::TBuiltInTextHolders(QObject* AParent)
    : QObject(AParent), MultiStringHolderColorConstant(CreateHolder("MultiStringHolderColorConstant")),
      MultiStringHolderConstant(CreateHolder("MultiStringHolderConstant")),
      MultiStringHolderConvertConstant(CreateHolder("MultiStringHolderConvertConstant")),
      MultiStringHolderDialogConstant(CreateHolder("MultiStringHolderDialogConstant")),
      MultiStringHolderErrorMessage(CreateHolder("MultiStringHolderErrorMessage")),
      MultiStringHolderFileTypes(CreateHolder("MultiStringHolderFileTypes")),
      MultiStringHolderGoogleLanguages(CreateHolder("MultiStringHolderGoogleLanguages")),
      MultiStringHolderHighlighter(CreateHolder("MultiStringHolderHighlighter")),
      MultiStringHolderHighlighterColorTheme(CreateHolder("MultiStringHolderHighlighterColorTheme")),
      MultiStringHolderMessage(CreateHolder("MultiStringHolderMessage")),
      MultiStringHolderWarningMessage(CreateHolder("MultiStringHolderWarningMessage")),
      MultiStringHolderYesOrNo(CreateHolder("MultiStringHolderYesOrNo"))
{
  // Throws if a holder's name has no built-in holder of that name.
  Reset();
}

TMyMultiStringHolder* TBuiltInTextHolders::CreateHolder(const char* AName)
{
  auto* LHolder = new TMyMultiStringHolder(this);
  // The object name is what Reset and HolderByName match against the resource.
  LHolder->setObjectName(QString::fromLatin1(AName));
  return LHolder;
}

TMyMultiStringHolder* TBuiltInTextHolders::HolderByName(const QString& AHolderName) const
{
  // Direct children only; the first case-insensitive match is returned, and null when none
  // matches.
  for (TMyMultiStringHolder* LHolder : findChildren<TMyMultiStringHolder*>(Qt::FindDirectChildrenOnly))
    if (LHolder->objectName().compare(AHolderName, Qt::CaseInsensitive) == 0)
      return LHolder;
  return nullptr;
}

void TBuiltInTextHolders::Reset()
{
  // A throw part way leaves the holders filled before it with their new texts.
  for (TMyMultiStringHolder* LHolder : findChildren<TMyMultiStringHolder*>(Qt::FindDirectChildrenOnly))
    FillBuiltInHolder(*LHolder, LHolder->objectName());
}

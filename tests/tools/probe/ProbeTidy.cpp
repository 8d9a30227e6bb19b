// probe tidy: a file cleaned by the Tidy binding, with its option groups set
// from the command line.

#include "Probe.h"
#include "Tidy.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <type_traits>

namespace ProbeTidyCommand
{
namespace
{

// Integer values accept only what QString::toInt parses; "abc" fails and the setter is not called.
bool ParseValue(const QString& AText, int32_t& AValue)
{
  bool LOk = false;
  AValue = AText.toInt(&LOk);
  return LOk;
}

// Byte-string values are taken as Latin-1 and never fail; characters outside Latin-1 become '?'.
bool ParseValue(const QString& AText, QByteArray& AValue)
{
  AValue = AText.toLatin1();
  return true;
}

// A member by its value string, the accessibility levels by their number.
template <typename E> std::enable_if_t<std::is_enum_v<E>, bool> ParseValue(const QString& AText, E& AValue)
{
  // The accessibility check is given as a number, and only 0 through 3 are accepted; "4" or "x"
  // fails.
  if constexpr (std::is_same_v<E, TTidyAccessibilityCheck>)
  {
    bool LOk = false;
    const int LLevel = AText.toInt(&LOk);
    AValue = E(LLevel);
    return LOk && LLevel >= 0 && LLevel <= 3;
  }
  else
  {
    // Other enumerations are scanned from member 0 upward until TidyValueString returns empty,
    // which marks the end. The first member whose value string equals the text is taken, and no
    // match returns false.
    for (int LIndex = 0;; ++LIndex)
    {
      const QString LName = TidyValueString(E(LIndex));
      if (LName.isEmpty())
        return false;
      if (LName == AText)
      {
        AValue = E(LIndex);
        return true;
      }
    }
  }
}

// A set as the library's option names of its members, joined by ",".
template <typename E, typename TBits> bool ParseValue(const QString& AText, TSet<E, TBits>& AValue)
{
  // Index i of the name list stands for member E(i). Empty parts are skipped, so an empty value
  // gives the empty set, and one unknown name fails the whole value.
  const std::span<const char* const> LNames = TidyOptionNames(E{});
  AValue = TSet<E, TBits>();
  for (const QString& LName : AText.split(u',', Qt::SkipEmptyParts))
  {
    size_t LIndex = 0;
    while (LIndex < LNames.size() && LName != QLatin1String(LNames[LIndex]))
      ++LIndex;
    if (LIndex == LNames.size())
      return false;
    AValue.Include(E(LIndex));
  }
  return true;
}

using TPropertySetter = std::function<bool(TCustomTidy& ATidy, const QString& AValue)>;

// Binds a property name to a setter that parses the text with the ParseValue overload chosen by
// the setter's parameter type. It then calls the setter on the group returned by the group getter.
// std::decay_t lets a setter taking a const reference parse into a plain value.
template <typename TGroup, typename T>
std::pair<QString, TPropertySetter> Property(const char* AName, TGroup& (TCustomTidy::*AGroup)(),
                                             void (TGroup::*ASet)(T))
{
  return {QLatin1String(AName), [AGroup, ASet](TCustomTidy& ATidy, const QString& AValue)
          {
            std::decay_t<T> LValue{};
            if (!ParseValue(AValue, LValue))
              return false;
            ((ATidy.*AGroup)().*ASet)(LValue);
            return true;
          }};
}

// Built once on first use; the names are the GROUP.PROPERTY forms given to --set, and RunTidy
// finds them by linear search.
const QList<std::pair<QString, TPropertySetter>>& Properties()
{
  using T = TCustomTidy;
  static const QList<std::pair<QString, TPropertySetter>> LProperties = {
      Property("Cleanup.MergeDivs", &T::Cleanup, &TTidyCleanup::SetMergeDivs),
      Property("Cleanup.MergeSpans", &T::Cleanup, &TTidyCleanup::SetMergeSpans),
      Property("Cleanup.Options", &T::Cleanup, &TTidyCleanup::SetOptions),
      Property("Diagnostics.AccessibilityCheck", &T::Diagnostics, &TTidyDiagnostics::SetAccessibilityCheck),
      Property("Diagnostics.Options", &T::Diagnostics, &TTidyDiagnostics::SetOptions),
      Property("DocumentDisplay.Options", &T::DocumentDisplay, &TTidyDocumentDisplay::SetOptions),
      Property("DocumentDisplay.ShowBodyOnly", &T::DocumentDisplay, &TTidyDocumentDisplay::SetShowBodyOnly),
      Property("DocumentDisplay.ShowErrors", &T::DocumentDisplay, &TTidyDocumentDisplay::SetShowErrors),
      Property("DocumentInAndOut.Doctype", &T::DocumentInAndOut, &TTidyDocumentInAndOut::SetDoctype),
      Property("DocumentInAndOut.Options", &T::DocumentInAndOut, &TTidyDocumentInAndOut::SetOptions),
      Property("Encoding.Char", &T::Encoding, &TTidyEncodingOptions::SetChar),
      Property("Encoding.Input", &T::Encoding, &TTidyEncodingOptions::SetInput),
      Property("Encoding.NewLine", &T::Encoding, &TTidyEncodingOptions::SetNewLine),
      Property("Encoding.Output", &T::Encoding, &TTidyEncodingOptions::SetOutput),
      Property("Encoding.OutputBOM", &T::Encoding, &TTidyEncodingOptions::SetOutputBOM),
      Property("Entities.Options", &T::Entities, &TTidyEntities::SetOptions),
      Property("FileInputOutput.ErrorFilename", &T::FileInputOutput, &TTidyFileInputOutput::SetErrorFilename),
      Property("FileInputOutput.Options", &T::FileInputOutput, &TTidyFileInputOutput::SetOptions),
      Property("FileInputOutput.OutputFilename", &T::FileInputOutput, &TTidyFileInputOutput::SetOutputFilename),
      Property("PrettyPrint.Indent", &T::PrettyPrint, &TTidyPrettyPrint::SetIndent),
      Property("PrettyPrint.IndentSpaces", &T::PrettyPrint, &TTidyPrettyPrint::SetIndentSpaces),
      Property("PrettyPrint.Options", &T::PrettyPrint, &TTidyPrettyPrint::SetOptions),
      Property("PrettyPrint.SortAttributes", &T::PrettyPrint, &TTidyPrettyPrint::SetSortAttributes),
      Property("PrettyPrint.TabSize", &T::PrettyPrint, &TTidyPrettyPrint::SetTabSize),
      Property("PrettyPrint.VerticalSpace", &T::PrettyPrint, &TTidyPrettyPrint::SetVerticalSpace),
      Property("PrettyPrint.WrapLength", &T::PrettyPrint, &TTidyPrettyPrint::SetWrapLength),
      Property("Repair.AltText", &T::Repair, &TTidyRepair::SetAltText),
      Property("Repair.CSSPrefix", &T::Repair, &TTidyRepair::SetCSSPrefix),
      Property("Repair.CustomTags", &T::Repair, &TTidyRepair::SetCustomTags),
      Property("Repair.FixComments", &T::Repair, &TTidyRepair::SetFixComments),
      Property("Repair.Options", &T::Repair, &TTidyRepair::SetOptions),
      Property("Repair.RepeatedAttributes", &T::Repair, &TTidyRepair::SetRepeatedAttributes),
      Property("Repair.UppercaseAttributes", &T::Repair, &TTidyRepair::SetUppercaseAttributes),
      Property("Transformation.Options", &T::Transformation, &TTidyTransformation::SetOptions),
  };
  return LProperties;
}

QJsonObject OptionsJson(const QList<std::pair<QString, QVariant>>& AOptions)
{
  QJsonObject LObject;
  for (const auto& [LName, LValue] : AOptions)
    LObject.insert(LName, LValue.typeId() == QMetaType::QString ? QJsonValue(LValue.toString())
                                                                : QJsonValue(LValue.toDouble()));
  return LObject;
}

// Arguments may come in any order: --set may repeat, a later --library replaces an earlier one,
// and the first argument not starting with "--" is the file. A second file, an unknown option, or
// --set or --library without a value is an error.
int RunTidy(const QStringList& AArgs)
{
  QString LFile;
  QString LLibrary;
  bool LDump = false;
  QStringList LSettings;
  for (qsizetype LIndex = 0; LIndex < AArgs.size(); ++LIndex)
  {
    const QString& LArg = AArgs[LIndex];
    // Both branches of the conditional must have the same type; append returns void, so the
    // assignment is cast to void to match.
    if ((LArg == QLatin1String("--set") || LArg == QLatin1String("--library")) && LIndex + 1 < AArgs.size())
      (LArg == QLatin1String("--set") ? LSettings.append(AArgs[++LIndex]) : void(LLibrary = AArgs[++LIndex]));
    else if (LArg == QLatin1String("--dump-options"))
      LDump = true;
    else if (LFile.isEmpty() && !LArg.startsWith(QLatin1String("--")))
      LFile = LArg;
    else
    {
      ProbeError(QStringLiteral("unknown argument %1\n").arg(LArg));
      return 2;
    }
  }
  if (LFile.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe tidy FILE [--set GROUP.PROPERTY=VALUE]... [--library NAME] "
                              "[--dump-options]\n"));
    return 2;
  }
  QFile LInput(LFile);
  if (!LInput.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1\n").arg(LFile));
    return 1;
  }
  // The file is always decoded as UTF-8, whatever its bytes.
  const QString LText = QString::fromUtf8(LInput.readAll());

  TTidy LTidy;
  if (!LLibrary.isEmpty())
    LTidy.SetLibraryName(LLibrary);
  for (const QString& LSetting : LSettings)
  {
    // The setting is split at its first '=': the name comes before it and the rest, with any
    // further '=', is the value, so "Repair.AltText=a=b" gives the value "a=b". Without '=' the
    // value is empty.
    const QString LName = LSetting.section(u'=', 0, 0);
    const QString LValue = LSetting.section(u'=', 1);
    const auto LFound = std::find_if(Properties().begin(), Properties().end(),
                                     [&LName](const auto& AItem) { return AItem.first == LName; });
    // An unknown name and an unparsable value give the same message and exit code 2 before Tidy
    // runs. Settings apply in command-line order, so a later setting of the same property
    // overrides an earlier one.
    if (LFound == Properties().end() || !LFound->second(LTidy, LValue))
    {
      ProbeError(QStringLiteral("unknown property or value %1\n").arg(LSetting));
      return 2;
    }
  }
  QJsonObject LResult;
  // The callback is installed only with --dump-options and writes into LResult by reference; only
  // what it inserts before the JSON is printed appears as "options".
  if (LDump)
    LTidy.OnOptionsApplied = [&LResult](const QList<std::pair<QString, QVariant>>& AOptions)
    { LResult.insert(QStringLiteral("options"), OptionsJson(AOptions)); };
  try
  {
    // result, errorCode, output, errors and skipped are all read from the tidy object after Run,
    // whether Run answered true or false.
    const bool LRan = LTidy.Run(LText);
    LResult.insert(QStringLiteral("result"), LRan);
    LResult.insert(QStringLiteral("errorCode"), LTidy.ErrorCode());
    LResult.insert(QStringLiteral("output"), LTidy.Output());
    LResult.insert(QStringLiteral("errors"), LTidy.Errors());
    LResult.insert(QStringLiteral("skipped"), QJsonArray::fromStringList(LTidy.SkippedOptions()));
  }
  catch (const Exception& E)
  {
    // On an exception, the JSON printed to standard output holds whatever was inserted before the
    // throw plus "error", and the exit code is 1.
    LResult.insert(QStringLiteral("error"), E.Message());
    ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Compact)) + u'\n');
    return 1;
  }
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Compact)) + u'\n');
  return 0;
}

const TProbeRegistration GTidy({"tidy", "FILE [--set GROUP.PROPERTY=VALUE]... [--library NAME] [--dump-options]",
                                "cleans the UTF-8 file with Tidy and prints result, errorCode, output, errors, "
                                "skipped (and options, as the library holds them after they were set) as JSON; "
                                "enumerations take their value strings, sets the library's option names joined by "
                                "\",\"",
                                RunTidy});

} // namespace
} // namespace ProbeTidyCommand

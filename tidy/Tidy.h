#pragma once

#include "Exception.h"
#include "Tidy.Classes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class ETidyError : public Exception
{
public:
  using Exception::Exception;
};

// The library's entry points a run binds; all of them or the run does not start.
struct TTidyProcs
{
  QFunctionPointer BufAlloc = nullptr;
  QFunctionPointer BufAppend = nullptr;
  QFunctionPointer BufFree = nullptr;
  QFunctionPointer BufInit = nullptr;
  QFunctionPointer CleanAndRepair = nullptr;
  QFunctionPointer Create = nullptr;
  QFunctionPointer OptSetBool = nullptr;
  QFunctionPointer OptSetInt = nullptr;
  QFunctionPointer OptSetValue = nullptr;
  QFunctionPointer ParseBuffer = nullptr;
  QFunctionPointer Release = nullptr;
  QFunctionPointer RunDiagnostics = nullptr;
  QFunctionPointer SaveBuffer = nullptr;
  QFunctionPointer SetErrorBuffer = nullptr;
  // Options are found by name, so a library of another version is served.
  QFunctionPointer OptGetIdForName = nullptr;
};

// How one option reaches the library, and with what.
enum class TTidySetter : uint8_t
{
  sBool,
  sInt,
  sValue
};

struct TTidyOptionStep
{
  const char* Name;
  TTidySetter Setter;
  QByteArray Value;
  int64_t Number = 0;
};

// Another name an option had in other versions of the library, or null.
const char* TidyOptionAlias(const char* AName);

// Cleans or checks markup with HTML Tidy. The library is loaded at the start
// of each run and unloaded at its end, so the program works without it.
class TCustomTidy : public QObject
{
  Q_OBJECT

public:
  explicit TCustomTidy(QObject* AOwner = nullptr);
  ~TCustomTidy() override;

  // The name the system's loader looks up; a name holding "/" is refused,
  // so no library is taken from the current or a document's folder.
  const QString& LibraryName() const { return FLibraryName; }
  void SetLibraryName(const QString& AValue) { FLibraryName = AValue; }

  TTidyCleanup& Cleanup() { return FCleanup; }
  TTidyDiagnostics& Diagnostics() { return FDiagnostics; }
  TTidyDocumentDisplay& DocumentDisplay() { return FDocumentDisplay; }
  TTidyDocumentInAndOut& DocumentInAndOut() { return FDocumentInAndOut; }
  TTidyEncodingOptions& Encoding() { return FEncoding; }
  TTidyEntities& Entities() { return FEntities; }
  TTidyFileInputOutput& FileInputOutput() { return FFileInputOutput; }
  TTidyPrettyPrint& PrettyPrint() { return FPrettyPrint; }
  TTidyRepair& Repair() { return FRepair; }
  TTidyTransformation& Transformation() { return FTransformation; }

  const QString& Output() const { return FOutput; }
  const QString& Errors() const { return FErrors; }
  int32_t ErrorCode() const { return FErrorCode; }
  // The options of the last run that the loaded library does not know.
  const QStringList& SkippedOptions() const { return FSkippedOptions; }

  // True when every library step succeeded: Output holds the markup and,
  // with warnings or errors, Errors the report. False when a step failed
  // (ErrorCode is its negative status). Raises ETidyError when the library
  // cannot be loaded, the options cannot be set or the text holds a NUL.
  bool Run(const QString& AInput);

  // Called once the options are applied (or their application stopped), with
  // what the library then holds: each option's name and value ("yes"/"no",
  // a number, a text). For tests.
  std::function<void(const QList<std::pair<QString, QVariant>>& AOptions)> OnOptionsApplied;

  // The options of the groups in the order they reach the library.
  std::vector<TTidyOptionStep> OptionSteps() const;

private:
  void ApplyOptions(const void* ADocument);
  QList<std::pair<QString, QVariant>> ReadOptions(void* ALibrary, const void* ADocument) const;

  QString FLibraryName;
  TTidyCleanup FCleanup;
  TTidyDiagnostics FDiagnostics;
  TTidyDocumentDisplay FDocumentDisplay;
  TTidyDocumentInAndOut FDocumentInAndOut;
  TTidyEncodingOptions FEncoding;
  TTidyEntities FEntities;
  TTidyFileInputOutput FFileInputOutput;
  TTidyPrettyPrint FPrettyPrint;
  TTidyRepair FRepair;
  TTidyTransformation FTransformation;
  QString FOutput;
  QString FErrors;
  int32_t FErrorCode = 0;
  QStringList FSkippedOptions;
  TTidyProcs FProcs;
};

class TTidy : public TCustomTidy
{
  Q_OBJECT

public:
  using TCustomTidy::TCustomTidy;
};

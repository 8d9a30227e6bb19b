/*
 * Two settings-file subcommands: ini-get prints one value and ini-set writes one. Both open the
 * file as UTF-8 unless "--utf16" comes first. ini-set routes the errors the settings code reports
 * through a temporary error hook and turns any of them into exit 1.
 */
#include "Probe.h"

#include "ErrorBoundary.h"
#include "RaRuraru.IniFile.h"

namespace ProbeIniCommand
{
namespace
{

// "--utf16" in front of the arguments opens the file as UTF-16 (language
// files, the histories, the snippets).
QStringConverter::Encoding TakeEncoding(QStringList& AArguments)
{
  // Only the first argument is looked at, so "--utf16" anywhere else stays in the list and breaks
  // the argument count.
  if (!AArguments.isEmpty() && AArguments.first() == QLatin1String("--utf16"))
  {
    AArguments.removeFirst();
    return QStringConverter::Utf16LE;
  }
  return QStringConverter::Utf8;
}

int RunGet(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  const QStringConverter::Encoding LEncoding = TakeEncoding(LArguments);
  if (LArguments.size() != 3)
  {
    ProbeError(QStringLiteral("usage: probe ini-get [--utf16] FILE SECTION KEY\n"));
    return 2;
  }
  TIniFile LIniFile(LArguments[0], LEncoding);
  // Checked first so that a missing key (exit 1) can be told apart from a key whose value is
  // empty.
  if (!LIniFile.ValueExist(LArguments[1], LArguments[2]))
  {
    ProbeError(QStringLiteral("no key \"%1\" in section \"%2\"\n").arg(LArguments[2], LArguments[1]));
    return 1;
  }
  ProbeOut(LIniFile.ReadString(LArguments[1], LArguments[2], QString()) + u'\n');
  return 0;
}

int RunSet(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  const QStringConverter::Encoding LEncoding = TakeEncoding(LArguments);
  if (LArguments.size() != 4)
  {
    ProbeError(QStringLiteral("usage: probe ini-set [--utf16] FILE SECTION KEY VALUE\n"));
    return 2;
  }
  bool LFailed = false;
  // The hook prints each reported error and marks the run failed; the hook it replaces is kept so
  // it can be put back.
  const TErrorHook LPrevious = SetErrorHook(
      [&LFailed](const QString& AText)
      {
        ProbeError(AText + u'\n');
        LFailed = true;
      });
  {
    // The braces end the file object's life before the previous hook returns, so anything reported
    // while it is destroyed still sets LFailed.
    TIniFile LIniFile(LArguments[0], LEncoding);
    LIniFile.WriteString(LArguments[1], LArguments[2], LArguments[3]);
    LIniFile.UpdateFile();
  }
  SetErrorHook(LPrevious);
  return LFailed ? 1 : 0;
}

const TProbeRegistration GGet({"ini-get", "[--utf16] FILE SECTION KEY", "prints a value of a settings file", RunGet});
const TProbeRegistration GSet({"ini-set", "[--utf16] FILE SECTION KEY VALUE",
                               "writes a value into a settings file (the file is rewritten only on a change)", RunSet});

} // namespace
} // namespace ProbeIniCommand

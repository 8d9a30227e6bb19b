/*
 * Registers the options probe command. It builds an options container from its defaults, or reads
 * a settings file into it, then prints every member of the container's persistence table through
 * that member's getter, masking the API key entries. Values the file held but could not read are
 * listed on the error stream, and the run still returns 0.
 */
#include "Probe.h"

#include "Scrivora.Options.Container.h"

#include <QFileInfo>

namespace ProbeOptionsCommand
{
namespace
{

bool IsSecretKey(const QString& AKey)
{
  return AKey.startsWith(QLatin1String("AIChatAPIKey"));
}

// Every option as "section<TAB>key<TAB>value", in declaration order: the
// defaults, or the values a settings file gives. Keys are shown masked.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() > 1)
  {
    ProbeError(QStringLiteral("usage: probe options [FILE]\n"));
    return 2;
  }
  TOptionsContainer LOptions;
  if (AArguments.isEmpty())
    LOptions.NoIni();
  else
  {
    if (!QFileInfo(AArguments[0]).isFile())
    {
      ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(AArguments[0]));
      return 1;
    }
    LOptions.ReadIniFile(AArguments[0]);
  }
  for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
  {
    const IniValueAttribute& LAttribute = LMember.Attribute;
    QString LValue = LMember.Get(&LOptions);
    // The match is by prefix, so every key starting with AIChatAPIKey is masked; a non-empty value
    // prints as eight asterisks and an empty one stays empty.
    if (IsSecretKey(LAttribute.Name()) && !LValue.isEmpty())
      LValue = QStringLiteral("********");
    ProbeOut(LAttribute.Section() + u'\t' + LAttribute.Name() + u'\t' + LValue + u'\n');
  }
  for (const QString& LKey : LOptions.UnreadKeys())
    ProbeError(QStringLiteral("unreadable value of \"%1\": default used\n").arg(LKey));
  return 0;
}

const TProbeRegistration GReg({"options", "[FILE]", "prints every option with its section, key and value", Run});

} // namespace
} // namespace ProbeOptionsCommand

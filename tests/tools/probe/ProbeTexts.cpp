#include "Probe.h"

#include "Scrivora.BuiltInTexts.h"

namespace ProbeTextsCommand
{
namespace
{

// Without arguments: every holder with its item count. With a holder: its
// items as name, TAB, text (line breaks shown as \n). With a name too: that
// item's text alone.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() > 2)
  {
    ProbeError(QStringLiteral("usage: probe texts [HOLDER [NAME]]\n"));
    return 2;
  }
  try
  {
    TBuiltInTextHolders LTexts;
    if (AArguments.isEmpty())
    {
      for (const QString& LName : BuiltInHolderNames())
        ProbeOut(QStringLiteral("%1\t%2\n").arg(LName).arg(LTexts.HolderByName(LName)->MultipleStrings().Count()));
      return 0;
    }
    const TMyMultiStringHolder* LHolder = LTexts.HolderByName(AArguments[0]);
    if (!LHolder)
    {
      ProbeError(QStringLiteral("no holder named %1\n").arg(AArguments[0]));
      return 1;
    }
    if (AArguments.size() == 2)
    {
      const TMyMultiStringHolderCollectionItem* LItem = LHolder->GetItemByName(AArguments[1]);
      if (!LItem)
      {
        ProbeError(QStringLiteral("no item named %1\n").arg(AArguments[1]));
        return 1;
      }
      ProbeOut(LItem->Text() + u'\n');
      return 0;
    }
    const TMyMultiStringHolderCollection& LItems = LHolder->MultipleStrings();
    for (int I = 0; I < LItems.Count(); ++I)
      ProbeOut(LItems[I]->Name() + u'\t' + LItems[I]->Strings().join(QStringLiteral("\\n")) + u'\n');
    return 0;
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
}

const TProbeRegistration GRegistration({"texts", "[HOLDER [NAME]]", "lists the built-in texts", Run});

} // namespace
} // namespace ProbeTextsCommand

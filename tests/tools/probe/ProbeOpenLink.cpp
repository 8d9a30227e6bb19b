#include "Probe.h"

#include "LinkOpener.h"
#include "Velloc.h"

namespace ProbeOpenLinkCommand
{
namespace
{

// Tells what the control would hand the desktop for a link text; the
// desktop's opener is replaced, so nothing is opened.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe open-link TEXT\n"));
    return 2;
  }
  QString LOpened;
  const TLinkOpener LFormer = SetLinkOpener(
      [&LOpened](const QUrl& AUrl)
      {
        LOpened = AUrl.toString(QUrl::FullyEncoded);
        return true;
      });
  TVelloc LEditor;
  const bool LAccepted = LEditor.OpenLink(AArguments.first());
  SetLinkOpener(LFormer);
  ProbeOut(LAccepted ? QStringLiteral("open %1\n").arg(LOpened) : QStringLiteral("refused\n"));
  return 0;
}

const TProbeRegistration GRegistration({"open-link", "TEXT",
                                        "prints the web or mail link the editor would open for TEXT, or refused", Run,
                                        true});

} // namespace
} // namespace ProbeOpenLinkCommand

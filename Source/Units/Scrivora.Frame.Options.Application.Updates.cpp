/*
 * Declares the update-check page with two check boxes mapped to options. Its subclass's Init
 * enables the startup check box only when AppParams.UseIni is set; the closing check box is left
 * as built.
 */
#include "Scrivora.Frame.Options.Application.Updates.h"

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsApplicationUpdatesFrameDeclaration()
{
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxCheckForUpdatesAtStartup",
               .Caption = " Check at startup",
               .Option = "CheckForUpdatesAtStartup"},
              {.Name = "CheckBoxCheckForUpdatesWhenClosing",
               .Caption = " Check when closing",
               .Option = "CheckForUpdatesWhenClosing"},
          }};
}

class TOptionsApplicationUpdatesFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsApplicationUpdatesFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsApplicationUpdatesFrame"),
                            OptionsApplicationUpdatesFrameDeclaration())
  {
  }

protected:
  // Without a settings file nothing would remember the choice.
  void Init() override { Control(QStringLiteral("CheckBoxCheckForUpdatesAtStartup"))->setEnabled(AppParams.UseIni); }
};

// Registers the declaration under the page name during static initialisation.
const bool GOptionsApplicationUpdatesFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsApplicationUpdatesFrame"), &OptionsApplicationUpdatesFrameDeclaration);

} // namespace

// Makes the subclass, so its Init runs instead of the plain base frame's.
TMyOptionsBaseFrame* OptionsApplicationUpdatesFrame(QWidget* AOwner)
{
  return new TOptionsApplicationUpdatesFrame(AOwner);
}

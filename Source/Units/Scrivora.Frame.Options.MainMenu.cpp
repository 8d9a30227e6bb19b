/*
 * Builds the main menu options page, which holds only the font and font size choices appended from
 * the shared pattern for MainMenuUseSystemFont, MainMenuFontName, MainMenuUseSystemFontSize and
 * MainMenuFontSize; the declaration is also registered under the page name at startup.
 */
#include "Scrivora.Frame.Options.MainMenu.h"

#include "Scrivora.Frame.Options.FontPattern.h"

namespace
{

TOptionPageDeclaration OptionsMainMenuFrameDeclaration()
{
  using enum TOptionControl;
  TOptionPageDeclaration LDeclaration{TOptionStore::osOptions,
                                      {

                                      }};
  AppendFontAndSizeChoices(LDeclaration.Rows, QStringLiteral("MainMenu"));
  return LDeclaration;
}

class TOptionsMainMenuFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsMainMenuFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsMainMenuFrame"), OptionsMainMenuFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    // The base must fill the controls first; only then can the "Custom" buttons be checked for
    // options that read False.
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

const bool GOptionsMainMenuFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsMainMenuFrame"), &OptionsMainMenuFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsMainMenuFrame(QWidget* AOwner)
{
  return new TOptionsMainMenuFrame(AOwner);
}

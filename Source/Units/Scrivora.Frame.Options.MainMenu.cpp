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
  for (auto LRows :
       {FontChoiceRows(QStringLiteral("Font"), QStringLiteral(" Font "), QStringLiteral("MainMenuUseSystemFont"),
                       QStringLiteral("MainMenuFontName"), false, {}),
        FontChoiceRows(QStringLiteral("FontSize"), QStringLiteral(" Font size "),
                       QStringLiteral("MainMenuUseSystemFontSize"), QStringLiteral("MainMenuFontSize"), true, {})})
    LDeclaration.Rows.insert(LDeclaration.Rows.end(), LRows.begin(), LRows.end());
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
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

} // namespace

TMyOptionsBaseFrame* OptionsMainMenuFrame(QWidget* AOwner)
{
  return new TOptionsMainMenuFrame(AOwner);
}

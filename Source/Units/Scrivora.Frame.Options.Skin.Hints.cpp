/*
 * Builds the options page for tool-tip hints: animation, template style, and show and hide
 * intervals, all mapped to stored options by the declaration, plus a "?" button that shows a
 * sample hint. While the page exists it previews edits, because every control change calls
 * ApplyHints, which builds a TacHints from the controls and hands it to the skin manager. Init
 * fills the style list, saves the manager's OnShowHint handler and installs one that reapplies the
 * page's hints. The destructor puts the saved handler back and resets the hints from the stored
 * options. ApplyHints does nothing until Init has installed the handler.
 */
#include "Scrivora.Frame.Options.Skin.Hints.h"

#include "MyControl.SpinEdit.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Main.Settings.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace OptionsSkinHintsFrameUnit
{
namespace
{

TOptionPageDeclaration OptionsSkinHintsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxHintAnimated", .Caption = " Animated", .Option = "HintAnimated"},
              {.Control = ocComboBox,
               .Name = "ComboBoxHintStyle",
               .Caption = "Style",
               .Option = "HintTemplate",
               .Mapping = mkComboText},
              {.Control = ocSpinEdit,
               .Name = "SpinEditShowInterval",
               .Caption = "Show interval (ms)",
               .Option = "HintShowInterval",
               .Mapping = mkSpinValue,
               .Min = 1},
              {.Control = ocSpinEdit,
               .Name = "SpinEditHideInterval",
               .Caption = "Hide interval (ms)",
               .Option = "HintHideInterval",
               .Mapping = mkSpinValue,
               .Min = 1},
          }};
}

class TOptionsSkinHintsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinHintsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinHintsFrame"), OptionsSkinHintsFrameDeclaration())
  {
    // A tool button added below the declared rows; clicking it pops up a sample hint.
    SpeedButtonHintExample = new QToolButton(this);
    SpeedButtonHintExample->setObjectName(QStringLiteral("SpeedButtonHintExample"));
    SpeedButtonHintExample->setText(QStringLiteral("?"));
    SpeedButtonHintExample->setToolTip(QStringLiteral("Hint example"));
    PageLayout()->addWidget(SpeedButtonHintExample);
    connect(SpeedButtonHintExample, &QToolButton::clicked, this,
            [this] {
              // The hint is shown at one pixel inside the button's top-left corner, mapped to
              // global coordinates.
              DefaultSkinManager().ShowHint(SpeedButtonHintExample, SpeedButtonHintExample->mapToGlobal(QPoint(1, 1)));
            });
    // What is being edited shows on the next tip already.
    connect(Button("CheckBoxHintAnimated"), &QAbstractButton::toggled, this, [this] { ApplyHints(); });
    // Init's clear, addItems and setCurrentIndex also emit currentIndexChanged, but FInstalled is
    // still false then, so those changes apply nothing.
    connect(Style(), &QComboBox::currentIndexChanged, this, [this] { ApplyHints(); });
    for (const char* LName : {"SpinEditShowInterval", "SpinEditHideInterval"})
      connect(Spin(LName), &TMySpinEdit::TextChanged, this, [this] { ApplyHints(); });
  }

  ~TOptionsSkinHintsFrame() override
  {
    // The main window's hints are its own again.
    TSkinManager& LManager = DefaultSkinManager();
    // Without Init, FOnShowHint was never saved, so the manager's current handler and hints are
    // left as they are.
    if (FInstalled)
    {
      LManager.OnShowHint = FOnShowHint;
      // Hints come back from the stored options, so previews that were never confirmed are
      // dropped.
      LManager.SetHints(HintsOfOptions(OptionsContainer()));
    }
  }

  QToolButton* SpeedButtonHintExample = nullptr;

protected:
  void Init() override
  {
    // The templates are sorted case-insensitively and placed after the None entry, which always
    // sits at index 0.
    QStringList LTemplates = TSkinManager::HintTemplates();
    LTemplates.sort(Qt::CaseInsensitive);
    const QString LNone = LanguageDataModule().GetConstant(QStringLiteral("None"));
    // Falls back to the English word when the language module has no text for the constant.
    FNone = LNone.isEmpty() ? QStringLiteral("None") : LNone;
    Style()->clear();
    Style()->addItem(FNone);
    Style()->addItems(LTemplates);
    // A stored template missing from the list makes findText return -1; ApplyHints treats that the
    // same as None.
    Style()->setCurrentIndex(Style()->findText(OptionsContainer().HintTemplate()));
    TSkinManager& LManager = DefaultSkinManager();
    // The previous handler is saved before it is replaced, and FInstalled is set only afterwards,
    // so the destructor restores exactly what was there.
    FOnShowHint = LManager.OnShowHint;
    FInstalled = true;
    // The handler ignores its arguments and only reapplies the page's current hints before each
    // hint is shown.
    LManager.OnShowHint = [this](QObject*, QString&, bool&, QWidget*) { ApplyHints(); };
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    // "None" is stored in English, whatever the language shows.
    if (Style()->currentIndex() == 0)
      OptionsContainer().SetHintTemplate(QStringLiteral("None"));
  }

private:
  void ApplyHints()
  {
    if (!FInstalled)
      return;
    TacHints LHints;
    LHints.Animated = Button("CheckBoxHintAnimated")->isChecked();
    // Index 0 (None) and -1 (no selection) both give an empty template.
    LHints.Template = Style()->currentIndex() <= 0 ? QString() : Style()->currentText();
    // Clamped to at least 1 ms even when the spin edit holds 0 or less, matching the declared Min
    // of 1.
    LHints.HidePause = std::max(1, Spin("SpinEditHideInterval")->Value());
    LHints.ShowPause = std::max(1, Spin("SpinEditShowInterval")->Value());
    DefaultSkinManager().SetHints(LHints);
  }

  QAbstractButton* Button(const char* AName) const
  {
    return static_cast<QAbstractButton*>(Control(QString::fromLatin1(AName)));
  }
  QComboBox* Style() const { return static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxHintStyle"))); }
  TMySpinEdit* Spin(const char* AName) const { return static_cast<TMySpinEdit*>(Control(QString::fromLatin1(AName))); }

  TacShowHintEvent FOnShowHint;
  bool FInstalled = false;
  // The displayed, possibly translated text of item 0.
  QString FNone;
};

const bool GOptionsSkinHintsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinHintsFrame"), &OptionsSkinHintsFrameDeclaration);

} // namespace
} // namespace OptionsSkinHintsFrameUnit

TMyOptionsBaseFrame* OptionsSkinHintsFrame(QWidget* AOwner)
{
  return new OptionsSkinHintsFrameUnit::TOptionsSkinHintsFrame(AOwner);
}

/*
 * Builds the AI chat options page from two parts. The declared rows (provider combo, timeouts,
 * token limits, two check boxes) are built and mapped by the base frame. The page builds and maps
 * the rest itself: a model combo, a masked key edit with a show/hide action, a key link and four
 * sliders. GetData lets the base frame set the provider combo with FLoading raised, repairs an
 * unknown provider, then loads that provider's model and key. PutData lets the base frame store
 * the provider before StoreProvider writes the model and key. A user switch of the provider combo
 * stores the old provider's values, writes the new provider and reloads.
 */
#include "Scrivora.Frame.Options.AIChat.h"

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QToolTip>
#include <QUrl>
#include <array>

namespace
{

// Makes a spin-edit row mapped with mkSpinValue; the three strings are read as Latin-1.
TOptionRow AIChatSpin(const char* AName, const char* ACaption, const char* AOption)
{
  return {.Control = TOptionControl::ocSpinEdit,
          .Name = QString::fromLatin1(AName),
          .Caption = QString::fromLatin1(ACaption),
          .Option = QString::fromLatin1(AOption),
          .Mapping = TOptionMapping::mkSpinValue};
}

// The model, key, link and sliders are made by the page: the model and key
// belong to whichever provider is chosen.
TOptionPageDeclaration OptionsAIChatFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The provider combo maps by text; GetData treats an index outside these three items as an
  // unknown provider and repairs it.
  return {
      TOptionStore::osOptions,
      {
          {.Control = ocComboBox,
           .Name = "ComboBoxAPI",
           .Caption = "API",
           .Option = "AIChatAPI",
           .Mapping = mkComboText,
           .Items = {"DeepSeek", "OpenAI", "AI/ML"}},
          AIChatSpin("SpinEditConnectionTimeout", "Connection timeout (ms)", "AIChatConnectionTimeout"),
          AIChatSpin("SpinEditSendTimeout", "Send timeout (ms)", "AIChatSendTimeout"),
          AIChatSpin("SpinEditResponseTimeout", "Response timeout (ms)", "AIChatResponseTimeout"),
          AIChatSpin("SpinEditMaxTokensForQuery", "Max tokens for query", "AIChatMaxTokensForQuery"),
          AIChatSpin("SpinEditMaxTokensOfModel", "Max tokens of model", "AIChatMaxTokensOfModel"),
          {.Name = "CheckBoxSaveConversations", .Caption = "Save conversations", .Option = "AIChatSaveConversations"},
          {.Name = "CheckBoxShowInTab", .Caption = "Show in tab", .Option = "AIChatShowInTab"},
      }};
}

// Must match the item count of the provider combo above: GetData cuts the combo back to this many
// items and treats any index past it as unknown.
constexpr int CAIChatProviderCount = 3;

// One slider row of the page, built by the constructor and mapped by GetData and PutData.
struct TAIChatSlider
{
  // Stem of the object names "TrackBar<Name>" and "Label<Name>Value"; Label() finds the value
  // label by the same name, so both must stay in step.
  const char* Name;
  const char* Caption;
  // Option key; the position is stored as its integer text, 7 for a shown 0.7.
  const char* Option;
  // Range in tenths of the shown value: 0..20 shows 0.0 to 2.0, -20..20 shows -2.0 to 2.0.
  int Min;
  int Max;
};

// The order fixes the row order on the page and the index into FSliders.
constexpr std::array<TAIChatSlider, 4> CAIChatSliders{{
    {"Temperature", "Temperature", "AIChatTemperature", 0, 20},
    {"TopP", "Nucleus sampling (top_p)", "AIChatTopP", 0, 10},
    {"PresencePenalty", "Presence penalty", "AIChatPresencePenalty", -20, 20},
    {"FrequencyPenalty", "Frequency penalty", "AIChatFrequencyPenalty", -20, 20},
}};

// Adds the provider-dependent controls and their mapping to what the base frame builds from the
// declaration.
class TOptionsAIChatFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsAIChatFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsAIChatFrame"), OptionsAIChatFrameDeclaration())
  {
    // The page-made rows go into one form layout, added to the page layout at the end of the
    // constructor.
    auto* LForm = new QFormLayout;
    FModel = new QComboBox(this);
    FModel->setObjectName(QStringLiteral("ComboBoxModel"));
    // Editable, so a model not in the list can be typed; Init refills the list while keeping the
    // typed text.
    FModel->setEditable(true);
    FModel->lineEdit()->setPlaceholderText(QStringLiteral("Select model"));
    LForm->addRow(QStringLiteral("Model"), FModel);
    FKey = new QLineEdit(this);
    FKey->setObjectName(QStringLiteral("EditAPIKey"));
    // Masked at first; the trailing action flips the echo mode through ToggleKeyMask.
    FKey->setEchoMode(QLineEdit::Password);
    FShowKey = FKey->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    FShowKey->setObjectName(QStringLiteral("ActionShowAPIKey"));
    QObject::connect(FShowKey, &QAction::triggered, this, [this] { ToggleKeyMask(); });
    // textEdited fires for user typing only, not for setText, so LoadProvider's setText leaves
    // FKeyEdited false and StoreProvider keeps the stored key.
    QObject::connect(FKey, &QLineEdit::textEdited, this, [this] { FKeyEdited = true; });
    LForm->addRow(QStringLiteral("API key"), FKey);
    FLink = new QLabel(this);
    FLink->setObjectName(QStringLiteral("HTMLLabelGetAPIKey"));
    FLink->setTextFormat(Qt::RichText);
    FLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A link is opened only when its scheme is http or https; any other scheme is ignored.
    QObject::connect(FLink, &QLabel::linkActivated, this,
                     [](const QString& ALink)
                     {
                       const QUrl LUrl(ALink);
                       if (LUrl.scheme() == u"http" || LUrl.scheme() == u"https")
                         QDesktopServices::openUrl(LUrl);
                     });
    // An empty label puts the link under the field column.
    LForm->addRow(QString(), FLink);
    for (size_t LIndex = 0; LIndex < CAIChatSliders.size(); ++LIndex)
    {
      const TAIChatSlider& LInfo = CAIChatSliders[LIndex];
      auto* LSlider = new QSlider(Qt::Horizontal, this);
      LSlider->setObjectName(QStringLiteral("TrackBar") + QLatin1String(LInfo.Name));
      LSlider->setRange(LInfo.Min, LInfo.Max);
      auto* LValue = new QLabel(this);
      LValue->setObjectName(QStringLiteral("Label") + QLatin1String(LInfo.Name) + QStringLiteral("Value"));
      // The value label follows the slider; while the handle is held down the value also shows as
      // a tooltip at the cursor. The label is the connection's context, so the connection ends
      // with it.
      QObject::connect(LSlider, &QSlider::valueChanged, LValue,
                       [LValue, LSlider](int APosition)
                       {
                         LValue->setText(AIChatSliderText(APosition));
                         if (LSlider->isSliderDown())
                           QToolTip::showText(QCursor::pos(), AIChatSliderText(APosition), LSlider);
                       });
      // Caption and value label share one line above their slider.
      auto* LCaption = new QHBoxLayout;
      LCaption->addWidget(new QLabel(QLatin1String(LInfo.Caption), this));
      LCaption->addWidget(LValue);
      LCaption->addStretch();
      LForm->addRow(LCaption);
      LForm->addRow(LSlider);
      // FSliders shares its index with CAIChatSliders.
      FSliders[LIndex] = LSlider;
    }
    PageLayout()->addLayout(LForm);
    // A provider change outside loading goes to ProviderChanged; FLoading keeps GetData's own
    // setting of the combo from storing and reloading.
    QObject::connect(ApiCombo(), &QComboBox::currentTextChanged, this,
                     [this](const QString& AText)
                     {
                       if (!FLoading)
                         ProviderChanged(AText);
                     });
  }

protected:
  // Refills the model list from the container, keeping the current text across clear(), and
  // rebuilds the link from the container's key URL with both URL and caption HTML-escaped for the
  // rich-text label. GetData and ProviderChanged also call it after the provider option has been
  // written.
  void Init() override
  {
    QStringList LModels;
    OptionsContainer().GetAIChatModelStrings(LModels);
    const QString LText = FModel->currentText();
    FModel->clear();
    FModel->addItems(LModels);
    FModel->setCurrentText(LText);
    const QString LUrl = OptionsContainer().AIChatAPIKeyUrl();
    FLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(LUrl.toHtmlEscaped(), LanguageDataModule().GetConstant(QStringLiteral("GetAPIKey")).toHtmlEscaped()));
    FLink->setToolTip(LUrl);
    UpdateKeyAction();
  }
  // FLoading stays raised while the base frame sets the provider combo and while the repair below
  // runs.
  void GetData() override
  {
    FLoading = true;
    TMyOptionsBaseFrame::GetData();
    // An unknown provider is "OpenAI", its key and model included.
    QComboBox* LApi = ApiCombo();
    // For an index outside the three items, such as a stored text that matched none, items past
    // the first three are removed, the second item is chosen and written back as the provider, and
    // Init refills list and link for it.
    if (LApi->currentIndex() < 0 || LApi->currentIndex() >= CAIChatProviderCount)
    {
      while (LApi->count() > CAIChatProviderCount)
        LApi->removeItem(LApi->count() - 1);
      LApi->setCurrentIndex(1);
      WriteOptionText(TOptionStore::osOptions, QStringLiteral("AIChatAPI"), ApiCombo()->currentText());
      Init();
    }
    FLoading = false;
    // LoadProvider runs after FLoading drops, for the provider now shown.
    LoadProvider();
    for (size_t LIndex = 0; LIndex < CAIChatSliders.size(); ++LIndex)
    {
      // Text that is no number gives 0 through toInt. The label is set directly too, because
      // setValue emits nothing when the value is already the same.
      FSliders[LIndex]->setValue(
          ReadOptionText(TOptionStore::osOptions, QLatin1String(CAIChatSliders[LIndex].Option)).toInt());
      Label(LIndex)->setText(AIChatSliderText(FSliders[LIndex]->value()));
    }
  }
  // The provider is stored first, so the key and model go to the chosen one.
  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    StoreProvider();
    // Each slider stores its integer position as text, 7 for a shown 0.7.
    for (size_t LIndex = 0; LIndex < CAIChatSliders.size(); ++LIndex)
      WriteOptionText(TOptionStore::osOptions, QLatin1String(CAIChatSliders[LIndex].Option),
                      QString::number(FSliders[LIndex]->value()));
  }

private:
  // The declared provider combo, looked up by its row name.
  QComboBox* ApiCombo() const { return static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxAPI"))); }
  // Finds a slider's value label by the name the constructor gave it.
  QLabel* Label(size_t AIndex) const
  {
    return findChild<QLabel*>(QStringLiteral("Label") + QLatin1String(CAIChatSliders[AIndex].Name) +
                              QStringLiteral("Value"));
  }
  // The edit shows the plain key; a stored key that cannot be opened here
  // shows nothing and is kept as stored unless the user types another.
  void LoadProvider()
  {
    // The model text is set whether or not the refilled list holds it.
    FModel->setCurrentText(OptionsContainer().AIChatModel());
    const QString LStored = OptionsContainer().AIChatAPIKey();
    QByteArray LPlain;
    // An empty stored key, or one UnsealSecret cannot open, leaves the edit empty.
    if (LStored.isEmpty() || !UnsealSecret(LStored, LPlain))
      LPlain.clear();
    FKey->setText(QString::fromUtf8(LPlain));
    // The plain bytes are overwritten with zeros once copied into the edit.
    LPlain.fill('\0');
    // setText above was no user edit, so the flag is reset.
    FKeyEdited = false;
  }
  // A typed key is handed over sealed only; when it cannot be sealed the
  // stored one stays.
  void StoreProvider()
  {
    // The model is written on each store; the key is written only after the user typed in the
    // edit.
    OptionsContainer().SetAIChatModel(FModel->currentText());
    if (!FKeyEdited)
      return;
    const QString LText = FKey->text();
    // An edit the user emptied clears the stored key.
    if (LText.isEmpty())
    {
      OptionsContainer().SetAIChatAPIKey(QString());
      return;
    }
    // A failing seal throws; the empty catch leaves the stored key as it was.
    try
    {
      OptionsContainer().SetAIChatAPIKey(SealSecret(LText.toUtf8()));
    }
    catch (const Exception&)
    {
    }
  }
  // Stores the old provider's model and key while the option still names it, then writes the new
  // provider, clears and refills the model list, and loads the new provider's model and key.
  void ProviderChanged(const QString& AText)
  {
    StoreProvider();
    WriteOptionText(TOptionStore::osOptions, QStringLiteral("AIChatAPI"), AText);
    FModel->clear();
    Init();
    LoadProvider();
  }
  void ToggleKeyMask()
  {
    FKey->setEchoMode(FKey->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    UpdateKeyAction();
  }
  // The icon and tooltip name what a click will do: while masked, the view icon and the show text;
  // while plain, the close icon and the hide text.
  void UpdateKeyAction()
  {
    const bool LHidden = FKey->echoMode() == QLineEdit::Password;
    FShowKey->setToolTip(LanguageDataModule().GetConstant(LHidden ? QStringLiteral("ShowCharacters")
                                                                  : QStringLiteral("HideCharacters")));
    FShowKey->setIcon(
        style()->standardIcon(LHidden ? QStyle::SP_FileDialogContentsView : QStyle::SP_DialogCloseButton));
  }

  QComboBox* FModel = nullptr;
  QLineEdit* FKey = nullptr;
  QAction* FShowKey = nullptr;
  QLabel* FLink = nullptr;
  // One slider per CAIChatSliders entry, filled by the constructor.
  std::array<QSlider*, CAIChatSliders.size()> FSliders{};
  // Raised only by user typing; tells StoreProvider whether the edit holds a new key.
  bool FKeyEdited = false;
  // Raised only within GetData's base load and repair, so the provider combo's handler does
  // nothing then.
  bool FLoading = false;
};

// Registers the declaration under the page name during static initialisation; the flag is not read
// here.
const bool GOptionsAIChatFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsAIChatFrame"), &OptionsAIChatFrameDeclaration);

} // namespace

// Divides by ten in floating point and prints one decimal with 'f': 20 gives "2.0", -3 gives
// "-0.3".
QString AIChatSliderText(int APosition)
{
  return QString::number(APosition / 10.0, 'f', 1);
}

// Makes the page with its page-built controls.
TMyOptionsBaseFrame* OptionsAIChatFrame(QWidget* AOwner)
{
  return new TOptionsAIChatFrame(AOwner);
}

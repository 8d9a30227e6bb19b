/*
 * Runs a unit converter window that converts a typed value between units of a chosen kind as the
 * user types. ConvertForm creates the one window on first call and keeps it in a QPointer that
 * empties itself when the window deletes itself on close; every call translates it and sets its
 * caption. Open fills the kind list, restores the saved settings and shows the window. Changing
 * the kind refills both unit lists and clears value and result, while any change of a unit or the
 * value triggers ActionConvert. When the ini file is in use, settings are read on open and written
 * on close.
 */
#include "Scrivora.Form.Convert.h"

#include "Action.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Convert.Units.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

namespace
{
// One section name serves both ReadSettings and WriteSettings, so both must keep using it.
const QString CSection = QStringLiteral("ConvertPosition");

// The QPointer goes null once the window deletes itself on close, so the next ConvertForm call
// builds a fresh one.
QPointer<TConvertForm>& ConvertInstance()
{
  static QPointer<TConvertForm> LForm;
  return LForm;
}

// Falls back to the key itself when the language data has no text for it.
QString ShownName(const QString& AKey)
{
  const QString LText = LanguageDataModule().GetConvertConstant(AKey);
  return LText.isEmpty() ? AKey : LText;
}
} // namespace

TConvertForm::TConvertForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
  setObjectName(QStringLiteral("ConvertForm"));
  setWindowTitle(QStringLiteral("Convert Between Numerical Units"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  // Opacity is set only when AlphaBlendValue is not 255; the value is clamped to 0..255 and
  // scaled, so 128 gives about 0.5.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);

  auto* LLayout = new QGridLayout(this);
  // Each control gets a label above it: logical row R uses grid rows 2R and 2R+1, so row 1 lands
  // on grid rows 2 and 3. The label is the control's buddy, so its mnemonic focuses that control.
  const auto LAdd = [&](QWidget* AControl, const QString& ALabel, int32_t ARow, int32_t AColumn)
  {
    auto* LLabel = new QLabel(ALabel, this);
    LLabel->setObjectName(QStringLiteral("Label") + AControl->objectName());
    LLabel->setBuddy(AControl);
    LLayout->addWidget(LLabel, ARow * 2, AColumn);
    LLayout->addWidget(AControl, ARow * 2 + 1, AColumn);
  };
  ComboBoxType = new QComboBox(this);
  ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
  ComboBoxType->setMaxVisibleItems(9);
  ComboBoxFrom = new QComboBox(this);
  ComboBoxFrom->setObjectName(QStringLiteral("ComboBoxFrom"));
  ComboBoxTo = new QComboBox(this);
  ComboBoxTo->setObjectName(QStringLiteral("ComboBoxTo"));
  EditValue = new QLineEdit(this);
  EditValue->setObjectName(QStringLiteral("EditValue"));
  EditResult = new QLineEdit(this);
  EditResult->setObjectName(QStringLiteral("EditResult"));
  EditResult->setReadOnly(true);
  EditResult->setFocusPolicy(Qt::ClickFocus);
  EditResult->setBackgroundRole(QPalette::Button);
  LAdd(ComboBoxType, QStringLiteral("Type"), 0, 0);
  LAdd(ComboBoxFrom, QStringLiteral("From"), 0, 1);
  LAdd(ComboBoxTo, QStringLiteral("To"), 0, 2);
  LAdd(EditValue, QStringLiteral("Value"), 1, 0);
  LAdd(EditResult, QStringLiteral("Result"), 1, 1);
  // Rows 0 to 3 hold the controls, so extra height goes below them.
  LLayout->setRowStretch(4, 1);

  ActionConvert = new TAction(QStringLiteral("&Convert"), this);
  ActionConvert->setObjectName(QStringLiteral("ActionConvert"));
  ActionConvert->SetHint(QStringLiteral("Convert value to selected unit"));
  connect(ActionConvert, &QAction::triggered, this, [this] { ActionConvertExecute(); });
  connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTypeChange(); });
  // Both unit boxes and the value box re-run the conversion, which keeps the result in step with
  // every edit.
  connect(ComboBoxFrom, &QComboBox::currentIndexChanged, this, [this] { ActionConvert->trigger(); });
  connect(ComboBoxTo, &QComboBox::currentIndexChanged, this, [this] { ActionConvert->trigger(); });
  connect(EditValue, &QLineEdit::textChanged, this, [this] { ActionConvert->trigger(); });
  resize(398, 146);
}

TConvertForm::~TConvertForm()
{
  // Focus goes back to the owner when the converter is destroyed.
  if (QWidget* LOwner = parentWidget())
    LOwner->setFocus();
}

void TConvertForm::Open()
{
  FillTypes();
  ReadSettings();
  show();
  raise();
  activateWindow();
}

void TConvertForm::FillTypes()
{
  // Signals are blocked because each clear and add would otherwise fire ComboBoxTypeChange and
  // refill the unit lists.
  const QSignalBlocker LBlocker(ComboBoxType);
  ComboBoxType->clear();
  for (const QString& LKey : ConvertKindKeys())
    ComboBoxType->addItem(ShownName(LKey), LKey);
}

void TConvertForm::FillUnitLists()
{
  FillUnits(ComboBoxFrom);
  FillUnits(ComboBoxTo);
}

void TConvertForm::FillUnits(QComboBox* ABox)
{
  const QSignalBlocker LBlocker(ABox);
  // The index is reset to -1 before and after the refill, so no conversion runs per added item and
  // no unit is preselected. Each item's data is its position in the unit keys, which
  // ActionConvertExecute passes to ConvertValue.
  ABox->setCurrentIndex(-1);
  ABox->clear();
  const QStringList LKeys = ConvertUnitKeys(ComboBoxType->currentIndex());
  for (int32_t LIndex = 0; LIndex < LKeys.size(); ++LIndex)
    ABox->addItem(ShownName(LKeys[LIndex]), LIndex);
  ABox->setCurrentIndex(-1);
  // Shows every unit without scrolling, and at least one row even when the kind has no units.
  ABox->setMaxVisibleItems(std::max(1, int32_t(LKeys.size())));
}

void TConvertForm::ComboBoxTypeChange()
{
  FillUnitLists();
  // Blocking EditValue keeps the clear from triggering a conversion, so the result is cleared
  // directly instead.
  const QSignalBlocker LBlocker(EditValue);
  EditValue->clear();
  EditResult->clear();
}

void TConvertForm::ReadSettings()
{
  if (!AppParams.UseIni)
  {
    SetFormPosition(this, 0, 0, true);
    return;
  }
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  SetFormPosition(this, LIni.ReadInteger(CSection, QStringLiteral("Left"), 0),
                  LIni.ReadInteger(CSection, QStringLiteral("Top"), 0), true);
  // A stored index is used only when it lies within 0..count-1; for example, 5 with three items
  // gives -1, which means no selection.
  const auto LIndex = [&](const QString& AKey, const QComboBox* ABox)
  {
    const int32_t LValue = LIni.ReadInteger(CSection, AKey, -1);
    return LValue >= 0 && LValue < ABox->count() ? LValue : -1;
  };
  {
    // The kind is set with signals blocked so that ComboBoxTypeChange does not clear the value.
    // The unit lists are then filled for that kind before the unit indices are applied. Setting
    // units and value triggers conversions, but the stored result is written last and stays.
    const QSignalBlocker LBlocker(ComboBoxType);
    ComboBoxType->setCurrentIndex(LIndex(QStringLiteral("TypeItemIndex"), ComboBoxType));
  }
  FillUnitLists();
  ComboBoxFrom->setCurrentIndex(LIndex(QStringLiteral("FromItemIndex"), ComboBoxFrom));
  ComboBoxTo->setCurrentIndex(LIndex(QStringLiteral("ToItemIndex"), ComboBoxTo));
  EditValue->setText(LIni.ReadString(CSection, QStringLiteral("Value"), QString()));
  EditResult->setText(LIni.ReadString(CSection, QStringLiteral("Result"), QString()));
}

void TConvertForm::WriteSettings()
{
  // Nothing is written while the window is minimized or maximized, so the last normal position is
  // kept.
  if (!AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(CSection, QStringLiteral("Left"), x());
  LIni.WriteInteger(CSection, QStringLiteral("Top"), y());
  LIni.WriteInteger(CSection, QStringLiteral("TypeItemIndex"), ComboBoxType->currentIndex());
  LIni.WriteInteger(CSection, QStringLiteral("FromItemIndex"), ComboBoxFrom->currentIndex());
  LIni.WriteInteger(CSection, QStringLiteral("ToItemIndex"), ComboBoxTo->currentIndex());
  LIni.WriteString(CSection, QStringLiteral("Value"), EditValue->text());
  LIni.WriteString(CSection, QStringLiteral("Result"), EditResult->text());
  LIni.UpdateFile();
}

void TConvertForm::ActionConvertExecute()
{
  // With any box unselected or an empty value, the result is cleared instead of converted.
  if (ComboBoxType->currentIndex() < 0 || ComboBoxFrom->currentIndex() < 0 || ComboBoxTo->currentIndex() < 0 ||
      EditValue->text().isEmpty())
  {
    EditResult->clear();
    return;
  }
  EditResult->setText(ConvertValue(ComboBoxType->currentIndex(), ComboBoxFrom->currentData().toInt(),
                                   ComboBoxTo->currentData().toInt(), EditValue->text()));
}

void TConvertForm::closeEvent(QCloseEvent* AEvent)
{
  WriteSettings();
  TMyForm::closeEvent(AEvent);
}

TConvertForm* ConvertForm(QWidget* AOwner)
{
  // The owner is used only when the window is created; later calls keep the first owner.
  if (!ConvertInstance())
    ConvertInstance() = new TConvertForm(AOwner);
  TranslateForm(ConvertInstance());
  SetFormCaption(ConvertInstance(), nullptr, ConvertInstance()->windowTitle());
  return ConvertInstance();
}

TConvertForm* ConvertFormIfAny()
{
  return ConvertInstance();
}

void RegisterConvertOperations()
{
  SetCommandOperation(TEditorCommand::ecConvert, [](TMainForm& F, const TCommandArg&) { ConvertForm(&F)->Open(); });
}

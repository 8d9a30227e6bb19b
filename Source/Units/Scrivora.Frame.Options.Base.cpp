/*
 * Builds an options page from a declaration of rows and binds its controls to named options of one
 * of two stores, each option read and written as text. Build makes one widget per row, puts rows
 * inside group boxes declared earlier, adds captions, records a binding for each row with an
 * option and connects the toggles that enable rules name. ShowFrame fills the controls through
 * GetData and then applies the enable rules with SetFields; PostData and Finish write the controls
 * back with PutData only once the page was filled, then hand the settings file to PutSections.
 * Each binding keeps the text last read, so a value its control cannot show is written back
 * unchanged. CheckDeclaration tests a declaration against the rules Build and the bindings rely
 * on.
 */
#include "Scrivora.Frame.Options.Base.h"

#include "FileDialog.h"
#include "MyControl.ComboBox.h"
#include "MyControl.FontList.h"
#include "MyControl.RadioGroup.h"
#include "MyControl.SpinEdit.h"
#include "MyControl.TrackEdit.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace OptionsBaseFrame
{

// The member table of a store: the SQL formatter container's for osSQLFormatter, the general
// options container's for any other store.
const std::vector<TIniPersistMember>& Members(TOptionStore AStore)
{
  return AStore == TOptionStore::osSQLFormatter ? TSQLFormatterOptionsContainer::IniPersistTable().Members()
                                                : TOptionsContainer::IniPersistTable().Members();
}

// The object the members of Members(AStore) read and write through Get and Set; both functions
// must be given the same store.
void* StoreObject(TOptionStore AStore)
{
  if (AStore == TOptionStore::osSQLFormatter)
    return &SQLFormatterOptionsContainer();
  return &OptionsContainer();
}

// Throws EOptionPage for an unknown name, so ReadOptionText and WriteOptionText fail by exception
// instead of using a null member.
const TIniPersistMember& Member(TOptionStore AStore, const QString& AName)
{
  const TIniPersistMember* LMember = FindOptionMember(AStore, AName);
  if (!LMember)
    throw EOptionPage(QStringLiteral("No option \"%1\"").arg(AName));
  return *LMember;
}

// A boolean is an enumeration whose attribute marks it as one; other enumerations can only serve
// radio rows.
bool IsBoolean(const TIniPersistMember& AMember)
{
  return AMember.Kind == TTypeKind::tkEnumeration && AMember.Attribute.BooleanValue();
}

bool IsInteger(const TIniPersistMember& AMember)
{
  return AMember.Kind == TTypeKind::tkInteger || AMember.Kind == TTypeKind::tkInt64;
}

// Which controls a mapping can serve.
bool MappingFitsControl(TOptionMapping AMapping, TOptionControl AControl)
{
  using enum TOptionMapping;
  using enum TOptionControl;
  // mkAuto gives false: RowMapping leaves it only for buttons, labels and group boxes, so such a
  // row with an option fails CheckDeclaration.
  switch (AMapping)
  {
  // A radio button may also map as a check box; it then stores "True" or "False" instead of its
  // row's number.
  case mkCheckBox: return AControl == ocCheckBox || AControl == ocRadioButton;
  case mkSpinValue:
  case mkSpinText: return AControl == ocSpinEdit;
  case mkTrack: return AControl == ocTrackEdit;
  case mkRadio: return AControl == ocRadioButton;
  case mkComboIndex:
  case mkComboText: return AControl == ocComboBox;
  case mkColor: return AControl == ocColorComboBox;
  case mkFont: return AControl == ocFontComboBox;
  case mkEdit: return AControl == ocEdit;
  case mkAuto: break;
  }
  return false;
}

bool MappingFitsMember(TOptionMapping AMapping, const TIniPersistMember& AMember)
{
  using enum TOptionMapping;
  switch (AMapping)
  {
  case mkCheckBox: return IsBoolean(AMember);
  case mkSpinValue:
  case mkSpinText:
  case mkTrack:
  case mkComboIndex: return IsInteger(AMember);
  // Radio rows fit integers and enumerations that are not booleans.
  case mkRadio: return IsInteger(AMember) || (AMember.Kind == TTypeKind::tkEnumeration && !IsBoolean(AMember));
  case mkComboText:
  case mkColor:
  case mkFont:
  case mkEdit: return AMember.Kind == TTypeKind::tkString;
  case mkAuto: break;
  }
  return false;
}

// The text a combo box item shows for a stored value no item stands for.
QString MissingItemText(const QString& AValue, bool AFont)
{
  // Falls back to English when the language has no constant; a font value "Consolas" then shows as
  // "Consolas (not installed)".
  QString LText = LanguageDataModule().GetConstant(AFont ? QStringLiteral("NotInstalled") : QStringLiteral("NotFound"));
  if (LText.isEmpty())
    LText = AFont ? QStringLiteral("not installed") : QStringLiteral("not found");
  return QStringLiteral("%1 (%2)").arg(AValue, LText);
}

// Marks a combo item added for a stored value no item stands for; ReadBinding removes such items
// before each read, and WriteBinding writes the stored text while one is current.
constexpr int CMissingItemRole = Qt::UserRole + 1;

// Trims before parsing; text that is no number gives 0 and sets *AOk to false when given.
int32_t ToInt(const QString& AText, bool* AOk = nullptr)
{
  return AText.trimmed().toInt(AOk);
}

} // namespace OptionsBaseFrame

// An explicit mapping wins; otherwise the control decides, so a spin edit defaults to its text and
// a combo box to its index.
TOptionMapping RowMapping(const TOptionRow& ARow)
{
  using enum TOptionMapping;
  using enum TOptionControl;
  if (ARow.Mapping != mkAuto)
    return ARow.Mapping;
  switch (ARow.Control)
  {
  case ocCheckBox: return mkCheckBox;
  case ocRadioButton: return mkRadio;
  case ocSpinEdit: return mkSpinText;
  case ocTrackEdit: return mkTrack;
  case ocComboBox: return mkComboIndex;
  case ocFontComboBox: return mkFont;
  case ocColorComboBox: return mkColor;
  case ocEdit: return mkEdit;
  default: return mkAuto;
  }
}

// Linear search by attribute name; the first match wins, null when there is none.
const TIniPersistMember* FindOptionMember(TOptionStore AStore, const QString& AName)
{
  for (const TIniPersistMember& LMember : OptionsBaseFrame::Members(AStore))
    if (LMember.Attribute.Name() == AName)
      return &LMember;
  return nullptr;
}

QString ReadOptionText(TOptionStore AStore, const QString& AName)
{
  return OptionsBaseFrame::Member(AStore, AName).Get(OptionsBaseFrame::StoreObject(AStore));
}

void WriteOptionText(TOptionStore AStore, const QString& AName, const QString& AText)
{
  OptionsBaseFrame::Member(AStore, AName).Set(OptionsBaseFrame::StoreObject(AStore), AText);
}

// Texts in member table order; SetOptionTexts pairs texts with members by index, so such a list
// written back to the same store restores it, and extra entries on either side are ignored.
QStringList OptionTexts(TOptionStore AStore)
{
  QStringList LTexts;
  for (const TIniPersistMember& LMember : OptionsBaseFrame::Members(AStore))
    LTexts.append(LMember.Get(OptionsBaseFrame::StoreObject(AStore)));
  return LTexts;
}

void SetOptionTexts(TOptionStore AStore, const QStringList& ATexts)
{
  const auto& LMembers = OptionsBaseFrame::Members(AStore);
  for (size_t LIndex = 0; LIndex < LMembers.size() && qsizetype(LIndex) < ATexts.size(); ++LIndex)
    LMembers[LIndex].Set(OptionsBaseFrame::StoreObject(AStore), ATexts[qsizetype(LIndex)]);
}

// Collects every error instead of stopping at the first. Groups are checked in row order, as Build
// only finds group layouts of earlier rows; rules are checked in a second pass, so they may name
// toggles declared later.
QStringList CheckDeclaration(const TOptionPageDeclaration& ADeclaration)
{
  QStringList LErrors;
  QSet<QString> LNames;
  QSet<QString> LGroups;
  QSet<QString> LToggles;
  for (const TOptionRow& LRow : ADeclaration.Rows)
  {
    if (LRow.Name.isEmpty() || LNames.contains(LRow.Name))
      LErrors.append(QStringLiteral("%1: empty or repeated name").arg(LRow.Name));
    LNames.insert(LRow.Name);
    if (LRow.Control == TOptionControl::ocGroupBox)
      LGroups.insert(LRow.Name);
    if (LRow.Control == TOptionControl::ocCheckBox || LRow.Control == TOptionControl::ocRadioButton)
      LToggles.insert(LRow.Name);
    if (!LRow.Group.isEmpty() && !LGroups.contains(LRow.Group))
      LErrors.append(QStringLiteral("%1: group %2 is not declared before it").arg(LRow.Name, LRow.Group));
    if (LRow.Min > LRow.Max)
      LErrors.append(QStringLiteral("%1: minimum above maximum").arg(LRow.Name));
    // Rows without an option (labels, buttons, group boxes) need no mapping checks.
    if (LRow.Option.isEmpty())
      continue;
    const TOptionMapping LMapping = RowMapping(LRow);
    if (!OptionsBaseFrame::MappingFitsControl(LMapping, LRow.Control))
      LErrors.append(QStringLiteral("%1: mapping %2 does not fit the control").arg(LRow.Name).arg(int(LMapping)));
    const TIniPersistMember* LMember = FindOptionMember(ADeclaration.Store, LRow.Option);
    if (!LMember)
      LErrors.append(QStringLiteral("%1: no option %2").arg(LRow.Name, LRow.Option));
    else if (!OptionsBaseFrame::MappingFitsMember(LMapping, *LMember))
      LErrors.append(QStringLiteral("%1: option %2 is of another type").arg(LRow.Name, LRow.Option));
  }
  for (const TOptionRow& LRow : ADeclaration.Rows)
    for (const QString& LRule : LRow.EnabledWhen)
    {
      // A leading "!" negates the rule; the name after it must be a check box or radio button row.
      const QString LName = LRule.startsWith(u'!') ? LRule.mid(1) : LRule;
      if (!LToggles.contains(LName))
        LErrors.append(QStringLiteral("%1: rule names no check box or radio button %2").arg(LRow.Name, LName));
    }
  return LErrors;
}

namespace
{

// Created on first use, so it exists whenever a page unit registers during static initialization.
QHash<QString, TOptionDeclarationGetter>& OptionDeclarationRegistry()
{
  // Filled during static initialization of the page units.
  static QHash<QString, TOptionDeclarationGetter> GRegistry;
  return GRegistry;
}

} // namespace

// A second registration of a name replaces the first; the result is always true.
bool RegisterOptionPageDeclaration(const QString& AComponentName, TOptionDeclarationGetter AGetter)
{
  OptionDeclarationRegistry().insert(AComponentName, AGetter);
  return true;
}

TOptionDeclarationGetter FindOptionPageDeclaration(const QString& AComponentName)
{
  // Null when no page registered the name.
  return OptionDeclarationRegistry().value(AComponentName, nullptr);
}

// The page stays hidden until ShowFrame; Build runs here, so every control exists once the
// constructor returns.
TMyOptionsBaseFrame::TMyOptionsBaseFrame(QWidget* AOwner, const QString& AComponentName,
                                         TOptionPageDeclaration ADeclaration)
    : TFrame(AOwner), FDeclaration(std::move(ADeclaration))
{
  setObjectName(AComponentName);
  setVisible(false);
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(5, 0, 0, 5);
  FLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  Build();
}

void TMyOptionsBaseFrame::Build()
{
  using enum TOptionControl;
  QMap<QString, QVBoxLayout*> LGroups;
  for (const TOptionRow& LRow : FDeclaration.Rows)
  {
    // A group not yet built falls back to the page layout, so the row lands at page level.
    QVBoxLayout* LLayout = LRow.Group.isEmpty() ? FLayout : LGroups.value(LRow.Group, FLayout);
    // The page itself, or the group box whose layout this is.
    QWidget* LParent = LLayout->parentWidget();
    QWidget* LWidget = nullptr;
    bool LLabelled = false;
    switch (LRow.Control)
    {
    case ocCheckBox: LWidget = new QCheckBox(LRow.Caption, LParent); break;
    case ocRadioButton: LWidget = new QRadioButton(LRow.Caption, LParent); break;
    case ocSpinEdit:
    {
      auto* LSpin = new TMySpinEdit(LParent);
      LSpin->SetRange(LRow.Min, LRow.Max);
      LSpin->setMinimumWidth(80);
      LWidget = LSpin;
      LLabelled = true;
      break;
    }
    case ocTrackEdit:
    {
      auto* LTrack = new TMyTrackEdit(LParent);
      LTrack->SetRange(LRow.Min, LRow.Max);
      LWidget = LTrack;
      LLabelled = true;
      break;
    }
    case ocComboBox:
    case ocFontComboBox:
    {
      auto* LCombo = new QComboBox(LParent);
      LCombo->setFocusPolicy(Qt::StrongFocus);
      LCombo->setMinimumWidth(180);
      if (LRow.Control == ocFontComboBox)
        LCombo->addItems(FontFamilies());
      else
        for (const QString& LItem : LRow.Items)
        {
          // Index combo items are language constant keys, shown translated when the language has
          // one; text combo items stay as written, since their text is what gets stored.
          const QString LText =
              RowMapping(LRow) == TOptionMapping::mkComboIndex ? LanguageDataModule().GetConstant(LItem) : QString();
          LCombo->addItem(LText.isEmpty() ? LItem : LText);
        }
      LWidget = LCombo;
      LLabelled = true;
      break;
    }
    case ocColorComboBox:
      LWidget = new TMyColorComboBox(LParent);
      LLabelled = true;
      break;
    case ocEdit:
      LWidget = new QLineEdit(LParent);
      LLabelled = true;
      break;
    case ocButton:
    {
      auto* LButton = new QPushButton(LRow.Caption, LParent);
      LButton->setAutoDefault(false);
      LWidget = LButton;
      break;
    }
    case ocLabel:
    {
      auto* LLabel = new QLabel(LRow.Caption, LParent);
      LLabel->setTextFormat(Qt::PlainText);
      LWidget = LLabel;
      break;
    }
    case ocGroupBox:
    {
      auto* LGroup = new QGroupBox(LRow.Caption, LParent);
      auto* LGroupLayout = new QVBoxLayout(LGroup);
      LGroupLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
      LGroups.insert(LRow.Name, LGroupLayout);
      LWidget = LGroup;
      break;
    }
    }
    // The row name is the object name that Control, the enable rules and SetControlFocus look up.
    LWidget->setObjectName(LRow.Name);
    // A control without a caption takes no room for one.
    if (LLabelled && !LRow.Caption.isEmpty())
    {
      // The caption above its control, bound to it for translation and focus.
      auto* LLabel = new QLabel(LRow.Caption, LParent);
      LLabel->setTextFormat(Qt::PlainText);
      LLabel->setBuddy(LWidget);
      LLayout->addWidget(LLabel);
    }
    // 20 pixels per level: indent 2 puts the control after 40 pixels in its own row, with a
    // stretch after it.
    if (LRow.Indent > 0)
    {
      auto* LRowLayout = new QHBoxLayout;
      LRowLayout->addSpacing(20 * LRow.Indent);
      LRowLayout->addWidget(LWidget);
      LRowLayout->addStretch();
      LLayout->addLayout(LRowLayout);
    }
    else
      LLayout->addWidget(LWidget, 0, Qt::AlignLeft);
    // The binding points into FDeclaration.Rows, so those rows must stay in place for the page's
    // life.
    if (!LRow.Option.isEmpty())
      FBindings.push_back({&LRow, LWidget, QString()});
  }
  // Rules follow the boxes they name.
  QSet<QString> LControlling;
  // Each controlling toggle is connected once, however many rules name it.
  for (const TOptionRow& LRow : FDeclaration.Rows)
    for (const QString& LRule : LRow.EnabledWhen)
      LControlling.insert(LRule.startsWith(u'!') ? LRule.mid(1) : LRule);
  for (const QString& LName : LControlling)
    if (auto* LButton = qobject_cast<QAbstractButton*>(Control(LName)))
      connect(LButton, &QAbstractButton::toggled, this, [this] { SetFields(); });
}

// findChild searches recursively, so controls inside group boxes are found too; the first match by
// name is returned.
QWidget* TMyOptionsBaseFrame::Control(const QString& AName) const
{
  return findChild<QWidget*>(AName);
}

// Puts two controls in one row at the left control's place, the left one taking the stretch.
// Nothing happens when either is missing or the left one is not directly in a box layout, as an
// indented control is.
void TMyOptionsBaseFrame::PlaceBeside(const QString& ALeft, const QString& ARight)
{
  QWidget* LLeft = Control(ALeft);
  QWidget* LRight = Control(ARight);
  auto* LLayout = LLeft ? qobject_cast<QBoxLayout*>(LLeft->parentWidget()->layout()) : nullptr;
  if (!LLayout || !LRight)
    return;
  const int LIndex = LLayout->indexOf(LLeft);
  if (LIndex < 0)
    return;
  LLayout->removeWidget(LLeft);
  LLayout->removeWidget(LRight);
  auto* LRow = new QHBoxLayout;
  LRow->addWidget(LLeft, 1);
  LRow->addWidget(LRight);
  LLayout->insertLayout(LIndex, LRow);
}

void TMyOptionsBaseFrame::ChooseFolder(const QString& AEdit, const QString& ATitle)
{
  auto* LEdit = qobject_cast<QLineEdit*>(Control(AEdit));
  if (!LEdit)
    return;
  QString LStart = LEdit->text();
  // Starts in the edit's folder when it exists, else the desktop, else the home folder.
  if (LStart.isEmpty() || !QFileInfo(LStart).isDir())
  {
    LStart = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(LStart).isDir())
      LStart = QDir::homePath();
  }
  // An empty result means no folder was chosen; the edit keeps its text.
  const QString LFolder = RunDirectoryDialog({this, ATitle, LStart});
  if (!LFolder.isEmpty())
    LEdit->setText(LFolder);
}

// The ".override" file is applied after the ".lng" file; Init runs only after both.
void TMyOptionsBaseFrame::Initialize()
{
  const QString LLanguage = OptionsContainer().Language();
  TranslateComponent(this, LLanguage, QStringLiteral(".lng"));
  TranslateComponent(this, LLanguage, QStringLiteral(".override"));
  Init();
}

// The first showing loads the controls; later ones keep the user's edits unless AInitialize asks
// to reload. SetFields follows GetData because the loaded toggles decide what is enabled.
void TMyOptionsBaseFrame::ShowFrame(bool AInitialize)
{
  setVisible(true);
  if (AInitialize || !FInitialized)
  {
    GetData();
    SetFields();
    FInitialized = true;
  }
}

void TMyOptionsBaseFrame::HideFrame()
{
  BeforeHide();
  setVisible(false);
}

// Writes the controls and sections the same way Finish does on OK.
void TMyOptionsBaseFrame::PostData(TCustomIniFile* ATarget)
{
  // A page whose controls never held the options has nothing to give.
  if (!FInitialized)
    return;
  PutData();
  if (ATarget)
    PutSections(*ATarget);
}

void TMyOptionsBaseFrame::RefreshData()
{
  GetData();
}

// A cancel reaches CancelData even on a page never shown; an accept writes only pages whose
// controls were filled.
void TMyOptionsBaseFrame::Finish(bool AAccepted, TCustomIniFile* ASettings)
{
  if (!AAccepted)
  {
    CancelData();
    return;
  }
  if (!FInitialized)
    return;
  PutData();
  if (ASettings)
    PutSections(*ASettings);
}

// Only direct children of the page are searched, not controls inside group boxes; disabled or
// unfocusable controls give false.
bool TMyOptionsBaseFrame::SetControlFocus(const QString& AName)
{
  for (QObject* LChild : children())
  {
    auto* LWidget = qobject_cast<QWidget*>(LChild);
    if (LWidget && LWidget->objectName() == AName && LWidget->isEnabled() && LWidget->focusPolicy() != Qt::NoFocus)
    {
      LWidget->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return false;
}

// In row order; the first button is the only one that reads and writes the option.
QList<QAbstractButton*> TMyOptionsBaseFrame::RadioButtons(const QString& AOption) const
{
  QList<QAbstractButton*> LButtons;
  for (const TBinding& LBinding : FBindings)
    if (LBinding.Row->Option == AOption && RowMapping(*LBinding.Row) == TOptionMapping::mkRadio)
      LButtons.append(qobject_cast<QAbstractButton*>(LBinding.Widget));
  return LButtons;
}

void TMyOptionsBaseFrame::GetData()
{
  for (TBinding& LBinding : FBindings)
    ReadBinding(LBinding);
}

void TMyOptionsBaseFrame::PutData()
{
  for (const TBinding& LBinding : FBindings)
    WriteBinding(LBinding);
}

// A row is enabled only while each of its rules holds; a missing name or a non-button counts as
// failing. Rule "!Auto" holds while Auto is unchecked.
void TMyOptionsBaseFrame::SetFields()
{
  for (const TOptionRow& LRow : FDeclaration.Rows)
  {
    if (LRow.EnabledWhen.isEmpty())
      continue;
    bool LEnabled = true;
    for (const QString& LRule : LRow.EnabledWhen)
    {
      const bool LNegated = LRule.startsWith(u'!');
      const auto* LButton = qobject_cast<QAbstractButton*>(Control(LNegated ? LRule.mid(1) : LRule));
      LEnabled = LEnabled && LButton && LButton->isChecked() != LNegated;
    }
    if (QWidget* LWidget = Control(LRow.Name))
      LWidget->setEnabled(LEnabled);
  }
}

void TMyOptionsBaseFrame::ReadBinding(TBinding& ABinding)
{
  using enum TOptionMapping;
  const TOptionRow& LRow = *ABinding.Row;
  // Kept so WriteBinding can return a value the control could not show.
  const QString LText = ReadOptionText(FDeclaration.Store, LRow.Option);
  ABinding.StoredText = LText;
  switch (RowMapping(LRow))
  {
  // Only the exact text "True" checks the box.
  case mkCheckBox: qobject_cast<QAbstractButton*>(ABinding.Widget)->setChecked(LText == u"True"); break;
  case mkSpinValue:
  {
    auto* LSpin = static_cast<TMySpinEdit*>(ABinding.Widget);
    bool LOk = false;
    const qint64 LValue = LText.trimmed().toLongLong(&LOk);
    // A value above the edit's maximum shows as the maximum: with maximum 2147483647, the stored
    // "4294967295" would fail ToInt and give 0.
    LSpin->SetValue(LOk && LValue > LSpin->MaxValue() ? LSpin->MaxValue() : OptionsBaseFrame::ToInt(LText));
    break;
  }
  case mkSpinText: static_cast<TMySpinEdit*>(ABinding.Widget)->SetText(LText); break;
  case mkTrack: static_cast<TMyTrackEdit*>(ABinding.Widget)->SetValue(OptionsBaseFrame::ToInt(LText)); break;
  case mkRadio:
  {
    // The first row of the option sets all of its buttons.
    const QList<QAbstractButton*> LButtons = RadioButtons(LRow.Option);
    // The other radio rows of the option leave the work to the first.
    if (LButtons.value(0) != ABinding.Widget)
      break;
    bool LOk = false;
    const int32_t LValue = OptionsBaseFrame::ToInt(LText, &LOk);
    QAbstractButton* LChecked = nullptr;
    // The first row with the stored value wins; text that is no number leaves LChecked null.
    for (const TBinding& LOther : FBindings)
      if (LOk && LOther.Row->Option == LRow.Option && LOther.Row->Value == LValue && !LChecked)
        LChecked = qobject_cast<QAbstractButton*>(LOther.Widget);
    SetRadioButtonChecked(LButtons, LChecked);
    break;
  }
  case mkComboIndex:
  {
    auto* LCombo = static_cast<QComboBox*>(ABinding.Widget);
    bool LOk = false;
    const int32_t LIndex = OptionsBaseFrame::ToInt(LText, &LOk);
    // An unreadable or out of range index gives no selection, and WriteBinding then writes the
    // stored text back.
    LCombo->setCurrentIndex(LOk && LIndex >= 0 && LIndex < LCombo->count() ? LIndex : -1);
    break;
  }
  case mkComboText:
  case mkFont:
  {
    auto* LCombo = static_cast<QComboBox*>(ABinding.Widget);
    // Backwards, so removing an item does not shift those still to be tested.
    for (int LIndex = LCombo->count() - 1; LIndex >= 0; --LIndex)
      if (LCombo->itemData(LIndex, OptionsBaseFrame::CMissingItemRole).toBool())
        LCombo->removeItem(LIndex);
    // MatchFixedString compares without case; otherwise the match must be exact.
    int LIndex =
        LCombo->findText(LText, LRow.IgnoreCase ? Qt::MatchFixedString : Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Empty stored text leaves no selection instead of adding an item.
    if (LIndex < 0 && !LText.isEmpty())
    {
      // Kept as it is unless the user picks another.
      LCombo->addItem(OptionsBaseFrame::MissingItemText(LText, RowMapping(LRow) == mkFont));
      LIndex = LCombo->count() - 1;
      LCombo->setItemData(LIndex, true, OptionsBaseFrame::CMissingItemRole);
    }
    LCombo->setCurrentIndex(LIndex);
    break;
  }
  case mkColor: static_cast<TMyColorComboBox*>(ABinding.Widget)->SetColorText(LText); break;
  case mkEdit: static_cast<QLineEdit*>(ABinding.Widget)->setText(LText); break;
  case mkAuto: break;
  }
}

void TMyOptionsBaseFrame::WriteBinding(const TBinding& ABinding)
{
  using enum TOptionMapping;
  const TOptionRow& LRow = *ABinding.Row;
  QString LText;
  switch (RowMapping(LRow))
  {
  case mkCheckBox:
    LText =
        qobject_cast<QAbstractButton*>(ABinding.Widget)->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    break;
  case mkSpinValue:
  {
    // A stored value above what the spin edit can hold (an unsigned option)
    // is kept while the edit still shows its largest value.
    const auto* LSpin = static_cast<TMySpinEdit*>(ABinding.Widget);
    bool LOk = false;
    const qint64 LStored = ABinding.StoredText.trimmed().toLongLong(&LOk);
    // With stored "4294967295" and maximum 2147483647, the stored text is written while the edit
    // stays at the maximum; any other value the user sets is written as the number.
    LText = LOk && LStored > LSpin->MaxValue() && LSpin->Value() == LSpin->MaxValue() ? ABinding.StoredText
                                                                                      : QString::number(LSpin->Value());
    break;
  }
  case mkSpinText:
  {
    bool LOk = false;
    const int32_t LValue = OptionsBaseFrame::ToInt(static_cast<TMySpinEdit*>(ABinding.Widget)->Text(), &LOk);
    // Text that is no number stores the row's Fallback.
    LText = QString::number(LOk ? LValue : LRow.Fallback);
    break;
  }
  case mkTrack: LText = QString::number(static_cast<TMyTrackEdit*>(ABinding.Widget)->Value()); break;
  case mkRadio:
  {
    // Tested in row order; the last value when no other is checked.
    if (RadioButtons(LRow.Option).value(0) != ABinding.Widget)
      return;
    // LText ends at the checked row's value; with values 0, 1, 2 and none checked, "2" is written.
    for (const TBinding& LOther : FBindings)
      if (LOther.Row->Option == LRow.Option && RowMapping(*LOther.Row) == mkRadio)
      {
        LText = QString::number(LOther.Row->Value);
        if (qobject_cast<QAbstractButton*>(LOther.Widget)->isChecked())
          break;
      }
    break;
  }
  case mkComboIndex:
  {
    const int LIndex = static_cast<QComboBox*>(ABinding.Widget)->currentIndex();
    // No selection keeps the stored text.
    LText = LIndex < 0 ? ABinding.StoredText : QString::number(LIndex);
    break;
  }
  case mkComboText:
  case mkFont:
  {
    const auto* LCombo = static_cast<QComboBox*>(ABinding.Widget);
    const int LIndex = LCombo->currentIndex();
    // A missing item writes the stored text, not the "(not found)" text it shows.
    LText = LIndex < 0 || LCombo->itemData(LIndex, OptionsBaseFrame::CMissingItemRole).toBool() ? ABinding.StoredText
                                                                                                : LCombo->currentText();
    break;
  }
  case mkColor: LText = static_cast<TMyColorComboBox*>(ABinding.Widget)->ColorText(); break;
  case mkEdit: LText = static_cast<QLineEdit*>(ABinding.Widget)->text(); break;
  // No mapping, so nothing is written.
  case mkAuto: return;
  }
  WriteOptionText(FDeclaration.Store, LRow.Option, LText);
}

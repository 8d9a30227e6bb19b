#pragma once

#include "RaRuraru.IniPersist.h"
#include "Scrivora.Translate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QVBoxLayout;
class TCustomIniFile;

// The container a page's options live in.
enum class TOptionStore : uint8_t
{
  osOptions,     // TOptionsContainer, mostly section "Options"
  osSQLFormatter // TSQLFormatterOptionsContainer, section "SQLFormatter"
};

// The control a row makes.
enum class TOptionControl : uint8_t
{
  ocCheckBox,
  ocRadioButton,
  ocSpinEdit,
  ocTrackEdit,
  ocComboBox,
  ocFontComboBox,
  ocColorComboBox,
  ocEdit,
  ocButton,
  ocLabel,
  ocGroupBox
};

// How a control maps to its option: the ten fixed ways of the option pages
// (mkAuto takes the usual way of the control: check box 1, spin edit 3,
// track edit 4, radio button 5, combo box 6, colour box 8, font box 9,
// edit 10).
enum class TOptionMapping : uint8_t
{
  mkAuto,
  mkCheckBox,   // 1: Boolean option
  mkSpinValue,  // 2: Integer option by the spin edit's value
  mkSpinText,   // 3: Integer option by text; Fallback for a text that is no number
  mkTrack,      // 4: Integer option by the slider's position
  mkRadio,      // 5: one value per button (Value); the last row's value when none is checked
  mkComboIndex, // 6: Integer option by item index; items are language constants
  mkComboText,  // 7: string option by the item's text
  mkColor,      // 8: colour text
  mkFont,       // 9: font name
  mkEdit        // 10: string option by the edit's text
};

// Pages give their rows with designated initializers and leave the other
// fields at their defaults on purpose, which GCC 12 warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// One control of a page, in layout order. Controls inside a group box name
// it in Group (it is declared first, as a row of its own).
struct TOptionRow
{
  TOptionControl Control = TOptionControl::ocCheckBox;
  QString Name;    // objectName, also the key of its text in the language files
  QString Caption; // built-in English text
  QString Option;  // property of the page's container (its key); empty: no option
  TOptionMapping Mapping = TOptionMapping::mkAuto;
  int32_t Fallback = 0; // mkSpinText: stored when the text is no number
  int32_t Value = 0;    // mkRadio: the value this button stands for
  int32_t Min = 0;      // spin and track edits
  int32_t Max = std::numeric_limits<int32_t>::max();
  QStringList Items; // combo items: language constants (mkComboIndex) or fixed texts
  QString Group;     // the group box it sits in
  // Enabled exactly while every named check box or radio button is checked
  // ("!Name": unchecked).
  QStringList EnabledWhen;
  int32_t Indent = 0;      // steps to the right, for boxes that belong under the one above
  bool IgnoreCase = false; // mkComboText, mkFont: the stored text finds its item without regard to case
};

// A page: its container and its rows.
struct TOptionPageDeclaration
{
  TOptionStore Store = TOptionStore::osOptions;
  std::vector<TOptionRow> Rows;
};

// The mapping a row uses after mkAuto is resolved.
TOptionMapping RowMapping(const TOptionRow& ARow);

// Options by name through the containers' persistence tables.
const TIniPersistMember* FindOptionMember(TOptionStore AStore, const QString& AName);
// Raises EOptionPage for a name the container does not have.
QString ReadOptionText(TOptionStore AStore, const QString& AName);
void WriteOptionText(TOptionStore AStore, const QString& AName, const QString& AText);
// Every option of the container as text, and back.
QStringList OptionTexts(TOptionStore AStore);
void SetOptionTexts(TOptionStore AStore, const QStringList& ATexts);

// What is wrong with a declaration: bound names missing from the container
// or of a type the mapping cannot hold, duplicate control names, rules and
// groups naming no control. Empty when it is sound.
QStringList CheckDeclaration(const TOptionPageDeclaration& ADeclaration);

// Pages register their declaration by component name, so the options search
// reads every page's captions without making the pages.
using TOptionDeclarationGetter = TOptionPageDeclaration (*)();
bool RegisterOptionPageDeclaration(const QString& AComponentName, TOptionDeclarationGetter AGetter);
// Null for a page that did not register.
TOptionDeclarationGetter FindOptionPageDeclaration(const QString& AComponentName);

class EOptionPage : public Exception
{
public:
  using Exception::Exception;
};

// Base of every option page. A page is built from its declaration: one
// widget per row with its binding; GetData, PutData and SetFields go over the
// bindings. A page with more to do than its rows say overrides the hooks and
// calls the base first.
class TMyOptionsBaseFrame : public TFrame
{
  Q_OBJECT

public:
  TMyOptionsBaseFrame(QWidget* AOwner, const QString& AComponentName, TOptionPageDeclaration ADeclaration = {});

  // Translates the page (".lng", then ".override") and runs Init; the page
  // table calls it right after construction, where virtual calls reach the
  // page.
  void Initialize();
  // Shows the page; the first time (or with AInitialize) GetData and SetFields.
  void ShowFrame(bool AInitialize);
  void HideFrame();
  // The export: the controls into the container, the page's own sections
  // into ATarget (none: not written).
  void PostData(TCustomIniFile* ATarget);
  // Import and Cancel: the container into the controls again.
  void RefreshData();
  // The end of the dialog: PutData and the page's own sections into
  // ASettings (none without a settings file) after OK, else CancelData.
  void Finish(bool AAccepted, TCustomIniFile* ASettings);
  // Focuses the direct child control of that exact name; controls in group
  // boxes are not searched. True when one took the focus.
  bool SetControlFocus(const QString& AName);

  const TOptionPageDeclaration& Declaration() const { return FDeclaration; }
  bool Initialized() const { return FInitialized; }
  // The control of a row, by name.
  QWidget* Control(const QString& AName) const;

protected:
  virtual void CancelData() {}
  virtual void BeforeHide() {}
  virtual void GetData();
  virtual void Init() {}
  virtual void PutData();
  // Sections of the settings file the page owns (none by default).
  virtual void PutSections(TCustomIniFile& AFile) { Q_UNUSED(AFile); }
  virtual void SetFields();
  // Where pages with code of their own add widgets, below the rows.
  QVBoxLayout* PageLayout() const { return FLayout; }
  // Moves the control ARight into the row of ALeft, right of it (a path and
  // its button).
  void PlaceBeside(const QString& ALeft, const QString& ARight);
  // A folder dialog for the edit AEdit: it starts in the folder the edit
  // names, else on the desktop; the chosen folder goes into the edit.
  void ChooseFolder(const QString& AEdit, const QString& ATitle = QString());

private:
  struct TBinding
  {
    const TOptionRow* Row = nullptr;
    QWidget* Widget = nullptr;
    // The stored text at the last GetData: kept when no item stands for it.
    QString StoredText;
  };

  void Build();
  void ReadBinding(TBinding& ABinding);
  void WriteBinding(const TBinding& ABinding);
  QList<QAbstractButton*> RadioButtons(const QString& AOption) const;

  TOptionPageDeclaration FDeclaration;
  std::vector<TBinding> FBindings;
  QVBoxLayout* FLayout = nullptr;
  bool FInitialized = false;
};

/*
 * A modeless find-and-replace dialog shared through one instance, with a search-engine popup,
 * option check boxes and radio groups that it keeps exclusive itself. The first time an editor is
 * searched, GetSearchOptions saves that editor's own search settings in FEditorDictionary and then
 * applies the dialog's. Closing the dialog puts the saved settings back into every editor still
 * alive through RestoreEditors. The buttons run actions that call the stored notify events for
 * find next, replace and replace all, and editing the text or ticking a box calls
 * FReplaceSearchEvent. Options and position are read on show and written on close when the ini
 * file is in use.
 */
#include "Scrivora.Dialog.Replace.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace
{
const QString CName = QStringLiteral("Replace");
const QString CSectionOptions = QStringLiteral("ReplaceOptions");

// Holds the single shared dialog. The QPointer becomes null when that dialog is destroyed, and the
// destructor also clears it.
QPointer<TReplaceDialog>& Instance()
{
  static QPointer<TReplaceDialog> LDialog;
  return LDialog;
}

// A push button that shows and runs an action, as a button bound to an
// action does: caption, hint and enabled state follow the action.
void BindButton(QPushButton* AButton, QAction* AAction)
{
  // Copies the caption, tooltip, enabled and visible state now and again on each QAction::changed,
  // so the button follows the enabling done by UpdateActions.
  const auto LSync = [AButton, AAction]
  {
    AButton->setText(AAction->text());
    AButton->setToolTip(AAction->toolTip());
    AButton->setEnabled(AAction->isEnabled());
    AButton->setVisible(AAction->isVisible());
  };
  LSync();
  QObject::connect(AAction, &QAction::changed, AButton, LSync);
  // A click goes through the action, so buttons and shortcuts run the same triggered handlers.
  QObject::connect(AButton, &QPushButton::clicked, AAction, [AAction] { AAction->trigger(); });
}

TAction* NewAction(QObject* AParent, const char* AName, const QString& AText, const QString& AHint = QString())
{
  auto* LAction = new TAction(AText, AParent);
  LAction->setObjectName(QString::fromLatin1(AName));
  if (!AHint.isEmpty())
    LAction->SetHint(AHint);
  return LAction;
}

// The radio buttons of the dialog's groups, which the dialog keeps exclusive
// itself (TReplaceRadioButton).
QList<TReplaceRadioButton*> GroupOf(TReplaceRadioButton* AButton)
{
  // Buttons count as one group when they share a parent widget and the same "ReplaceGroup" value.
  // For example, the two Origin buttons share GroupBoxOrigin and "Group", and the three mode
  // buttons share the mode panel and "Mode".
  QList<TReplaceRadioButton*> LGroup;
  if (QWidget* LParent = AButton->parentWidget())
    for (auto* LButton : LParent->findChildren<TReplaceRadioButton*>(Qt::FindDirectChildrenOnly))
      if (LButton->property("ReplaceGroup") == AButton->property("ReplaceGroup"))
        LGroup.append(LButton);
  return LGroup;
}
} // namespace

TReplaceRadioButton::TReplaceRadioButton(const QString& AText, QWidget* AParent) : QRadioButton(AText, AParent)
{
  // Qt's auto-exclusivity is off; the toggled handler below unchecks the rest of GroupOf instead.
  setAutoExclusive(false);
  connect(this, &QAbstractButton::toggled, this,
          [this](bool AChecked)
          {
            if (!AChecked)
              return;
            // Unchecking the others fires their toggled(false), which returns at once, so there is
            // no recursion.
            for (TReplaceRadioButton* LOther : GroupOf(this))
              if (LOther != this)
                LOther->setChecked(false);
          });
}

void TReplaceRadioButton::nextCheckState()
{
  // Clicking an already checked button leaves it checked, as a radio button does; without this
  // override the click would toggle it off, since auto-exclusivity is disabled.
  setChecked(true);
}

TReplaceDialog::TReplaceDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ReplaceDialog"));
  setWindowTitle(QStringLiteral("Replace"));
  setSizeGripEnabled(false);
  // The opacity is the alpha value scaled to 0..1, so 204 gives 0.8; a value of 255 leaves the
  // window's opacity untouched.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);

  ActionSearchEngine = NewAction(this, "ActionSearchEngine", QString(), QStringLiteral("Select search engine"));
  ActionFindNext = NewAction(this, "ActionFindNext", QStringLiteral("Find next"));
  ActionReplace = NewAction(this, "ActionReplace", QStringLiteral("Replace"), QStringLiteral("Replace next"));
  ActionReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  ActionReplaceAll = NewAction(this, "ActionReplaceAll", QStringLiteral("Replace all"), QStringLiteral("Replace all"));
  ActionReplaceAll->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)});
  ActionClose = NewAction(this, "ActionClose", QStringLiteral("Close"));
  addActions({ActionSearchEngine, ActionFindNext, ActionReplace, ActionReplaceAll, ActionClose});

  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(8, 8, 8, 0);

  LabelSearchFor = new QLabel(QStringLiteral("Search for"), this);
  LabelSearchFor->setObjectName(QStringLiteral("LabelSearchFor"));
  LLayout->addWidget(LabelSearchFor);
  auto* LSearchRow = new QHBoxLayout;
  ComboBoxSearchFor = new QComboBox(this);
  ComboBoxSearchFor->setObjectName(QStringLiteral("ComboBoxSearchFor"));
  ComboBoxSearchFor->setEditable(true);
  // Typed text is not added to the list by the combo box itself.
  ComboBoxSearchFor->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxSearchFor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  LabelSearchFor->setBuddy(ComboBoxSearchFor);
  SpeedButtonSearchEngine = new QToolButton(this);
  SpeedButtonSearchEngine->setObjectName(QStringLiteral("SpeedButtonSearchEngine"));
  SpeedButtonSearchEngine->setDefaultAction(ActionSearchEngine);
  SpeedButtonSearchEngine->setArrowType(Qt::DownArrow);
  SpeedButtonSearchEngine->setToolTip(ActionSearchEngine->Hint());
  SpeedButtonSearchEngine->setFocusPolicy(Qt::NoFocus);
  LSearchRow->addWidget(ComboBoxSearchFor, 1);
  LSearchRow->addWidget(SpeedButtonSearchEngine);
  LLayout->addLayout(LSearchRow);

  // The three modes stand over the replacement box: the first at its left,
  // the second centred, the last at its right edge.
  auto* LModes = new QWidget(this);
  LModes->setObjectName(QStringLiteral("PanelReplaceModes"));
  auto* LModeRow = new QHBoxLayout(LModes);
  LModeRow->setContentsMargins(0, 4, 0, 0);
  const auto NewRadio = [](QWidget* AParent, const char* AName, const QString& AText, const char* AGroup)
  {
    auto* LButton = new TReplaceRadioButton(AText, AParent);
    LButton->setObjectName(QString::fromLatin1(AName));
    LButton->setProperty("ReplaceGroup", QString::fromLatin1(AGroup));
    return LButton;
  };
  RadioButtonReplaceWith = NewRadio(LModes, "RadioButtonReplaceWith", QStringLiteral("Replace with"), "Mode");
  RadioButtonAddLineBreak = NewRadio(LModes, "RadioButtonAddLineBreak", QStringLiteral("Add line break"), "Mode");
  RadioButtonDeleteLine = NewRadio(LModes, "RadioButtonDeleteLine", QStringLiteral("Delete line"), "Mode");
  LModeRow->addWidget(RadioButtonReplaceWith);
  LModeRow->addStretch(1);
  LModeRow->addWidget(RadioButtonAddLineBreak);
  LModeRow->addStretch(1);
  LModeRow->addWidget(RadioButtonDeleteLine);
  LLayout->addWidget(LModes);
  ComboBoxReplaceWith = new QComboBox(this);
  ComboBoxReplaceWith->setObjectName(QStringLiteral("ComboBoxReplaceWith"));
  ComboBoxReplaceWith->setEditable(true);
  ComboBoxReplaceWith->setInsertPolicy(QComboBox::NoInsert);
  LLayout->addWidget(ComboBoxReplaceWith);

  auto* LGroups = new QHBoxLayout;
  LGroups->setContentsMargins(0, 6, 0, 0);
  GroupBoxOptions = new QGroupBox(QStringLiteral(" Options"), this);
  GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
  auto* LOptionsLayout = new QVBoxLayout(GroupBoxOptions);
  const auto NewCheck = [this, LOptionsLayout](const char* AName, const QString& AText)
  {
    auto* LBox = new QCheckBox(AText, GroupBoxOptions);
    LBox->setObjectName(QString::fromLatin1(AName));
    LOptionsLayout->addWidget(LBox);
    return LBox;
  };
  CheckBoxIgnoreComments = NewCheck("CheckBoxIgnoreComments", QStringLiteral("Ignore comments"));
  CheckBoxMatchCase = NewCheck("CheckBoxMatchCase", QStringLiteral("Match case"));
  CheckBoxPromptOnReplace = NewCheck("CheckBoxPromptOnReplace", QStringLiteral("Prompt on replace"));
  CheckBoxSelectedOnly = NewCheck("CheckBoxSelectedOnly", QStringLiteral("Selected only"));
  CheckBoxWholeWords = NewCheck("CheckBoxWholeWords", QStringLiteral("Whole words"));
  LOptionsLayout->addStretch(1);
  LGroups->addWidget(GroupBoxOptions, 1);

  auto* LRight = new QVBoxLayout;
  const auto NewGroup = [this, LRight](const char* AName, const QString& ATitle)
  {
    auto* LGroup = new QGroupBox(ATitle, this);
    LGroup->setObjectName(QString::fromLatin1(AName));
    new QVBoxLayout(LGroup);
    LRight->addWidget(LGroup);
    return LGroup;
  };
  const auto AddRadio = [&NewRadio](QGroupBox* AGroup, const char* AName, const QString& AText)
  {
    TReplaceRadioButton* LButton = NewRadio(AGroup, AName, AText, "Group");
    AGroup->layout()->addWidget(LButton);
    return LButton;
  };
  GroupBoxOrigin = NewGroup("GroupBoxOrigin", QStringLiteral(" Origin "));
  RadioButtonEntireScope = AddRadio(GroupBoxOrigin, "RadioButtonEntireScope", QStringLiteral("Entire scope"));
  RadioButtonOriginFromCursor = AddRadio(GroupBoxOrigin, "RadioButtonOriginFromCursor", QStringLiteral("From cursor"));
  GroupBoxDirection = NewGroup("GroupBoxDirection", QStringLiteral(" Direction "));
  RadioButtonDirectionForward = AddRadio(GroupBoxDirection, "RadioButtonDirectionForward", QStringLiteral("Forward"));
  RadioButtonDirectionBackward =
      AddRadio(GroupBoxDirection, "RadioButtonDirectionBackward", QStringLiteral("Backward"));
  GroupBoxReplaceIn = NewGroup("GroupBoxReplaceIn", QStringLiteral(" Replace in"));
  RadioButtonActiveFile = AddRadio(GroupBoxReplaceIn, "RadioButtonActiveFile", QStringLiteral("Active file"));
  RadioButtonAllOpenFiles = AddRadio(GroupBoxReplaceIn, "RadioButtonAllOpenFiles", QStringLiteral("All open files"));
  LGroups->addLayout(LRight, 1);
  LLayout->addLayout(LGroups, 1);

  auto* LButtons = new QHBoxLayout;
  LButtons->setContentsMargins(0, 6, 0, 6);
  LButtons->addStretch(1);
  const auto NewButton = [this, LButtons](const char* AName, QAction* AAction)
  {
    auto* LButton = new QPushButton(this);
    LButton->setObjectName(QString::fromLatin1(AName));
    LButton->setAutoDefault(false);
    BindButton(LButton, AAction);
    LButtons->addWidget(LButton);
    return LButton;
  };
  ButtonFindNext = NewButton("ButtonFindNext", ActionFindNext);
  // Find next is the button that Enter presses. Auto-default is off for every button, so moving
  // the focus to another button does not change the default.
  ButtonFindNext->setDefault(true);
  ButtonReplace = NewButton("ButtonReplace", ActionReplace);
  ButtonReplaceAll = NewButton("ButtonReplaceAll", ActionReplaceAll);
  ButtonClose = NewButton("ButtonClose", ActionClose);
  LLayout->addLayout(LButtons);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);
  LLayout->addWidget(StatusBar);

  // One button in each group starts checked; ReadIniFile may replace these when the dialog is
  // shown.
  RadioButtonReplaceWith->setChecked(true);
  RadioButtonEntireScope->setChecked(true);
  RadioButtonDirectionForward->setChecked(true);
  RadioButtonActiveFile->setChecked(true);

  // Choosing a mode enables or clears the replacement box through ReplaceModeChosen.
  for (TReplaceRadioButton* LMode : {RadioButtonReplaceWith, RadioButtonAddLineBreak, RadioButtonDeleteLine})
    connect(LMode, &QAbstractButton::toggled, this,
            [this, LMode](bool AChecked)
            {
              if (AChecked)
                ReplaceModeChosen(LMode);
            });
  // Prompt on replace is left out because it feeds only GetReplaceOptions, not the live search.
  // clicked fires only on user action, so setChecked in ReadIniFile starts no search.
  for (QCheckBox* LBox : {CheckBoxIgnoreComments, CheckBoxMatchCase, CheckBoxSelectedOnly, CheckBoxWholeWords})
    connect(LBox, &QCheckBox::clicked, this, [this] { DoReplaceSearch(); });
  // Editing the search text updates which buttons are enabled and runs the live search.
  connect(ComboBoxSearchFor, &QComboBox::editTextChanged, this,
          [this]
          {
            UpdateActions();
            DoReplaceSearch();
          });
  connect(ActionSearchEngine, &QAction::triggered, this, [this] { PopupSearchEngine(); });
  connect(ActionFindNext, &QAction::triggered, this, [this] { RunAction(FFindNextEvent, false); });
  connect(ActionReplace, &QAction::triggered, this, [this] { RunAction(FReplaceEvent, false); });
  // Only Replace all passes true, which GetReplaceOptions hands on as roReplaceAll.
  connect(ActionReplaceAll, &QAction::triggered, this, [this] { RunAction(FReplaceAllEvent, true); });
  connect(ActionClose, &QAction::triggered, this, [this] { CloseDialog(); });

  FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this);
  FPopupSearchEngineDialog->OnSelectSearchEngine = [this](QObject*, TVellocSearchEngine AEngine)
  { SetSearchEngine(AEngine); };
  // The popup asks for the current engine each time it shows, so it always marks FSearchEngine.
  FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](QObject*, TVellocSearchEngine& AEngine)
  { AEngine = FSearchEngine; };
  // There is no skinned title-bar item to release: only the focus goes back.
  FPopupSearchEngineDialog->OnPopupClose = [this](QObject*, bool)
  {
    if (ComboBoxSearchFor->isVisible() && ComboBoxSearchFor->isEnabled())
      ComboBoxSearchFor->setFocus();
  };

  setMinimumSize(425, 433);
  resize(425, 433);
  Translate();
  UpdateActions();
}

TReplaceDialog::~TReplaceDialog()
{
  // Clearing the shared pointer lets the next ReplaceDialog call make a new dialog.
  if (Instance() == this)
    Instance() = nullptr;
  // Drops each editor's destroyed connection made in GetSearchOptions, since those connections
  // change FEditorDictionary.
  for (const TEntry& LEntry : std::as_const(FEditorDictionary))
    disconnect(LEntry.Destroyed);
}

QString TReplaceDialog::SearchFor() const
{
  return ComboBoxSearchFor->currentText();
}

void TReplaceDialog::SetSearchFor(const QString& AValue)
{
  ComboBoxSearchFor->setEditText(AValue);
}

QString TReplaceDialog::ReplaceWith() const
{
  return ComboBoxReplaceWith->currentText();
}

void TReplaceDialog::SetReplaceWith(const QString& AValue)
{
  ComboBoxReplaceWith->setEditText(AValue);
}

bool TReplaceDialog::ReplaceInActiveFile() const
{
  return RadioButtonActiveFile->isChecked();
}

void TReplaceDialog::GetSearchOptions(TCustomVelloc* AEditor)
{
  using enum TVellocSearchOption;
  if (!AEditor)
    return;
  TVellocSearch* LSearch = AEditor->Search();
  // Entries are keyed by the editor's address, and the entry's QPointer tells whether the saved
  // editor is still the one at that address.
  auto LFound = FEditorDictionary.find(AEditor);
  // An entry whose editor went (and whose address came back) is not its own.
  if (LFound != FEditorDictionary.end() && LFound->Editor.isNull())
  {
    FEditorDictionary.erase(LFound);
    LFound = FEditorDictionary.end();
  }
  // On first sight of an editor, its own settings are saved once, before the dialog overwrites
  // them, so later calls keep the original values for RestoreEditors.
  if (LFound == FEditorDictionary.end())
  {
    TEntry LEntry;
    LEntry.Editor = AEditor;
    const TVellocSearchOptions LOptions = LSearch->Options();
    TOriginalSearchOptions& LSaved = LEntry.Options;
    LSaved.Engine = LSearch->Engine();
    LSaved.MatchCase = LOptions.Contains(soCaseSensitive);
    LSaved.InSelectionActive = LSearch->InSelection()->Active();
    LSaved.WholeWordsOnly = LOptions.Contains(soWholeWordsOnly);
    LSaved.SearchText = LSearch->SearchText();
    LSaved.ShowSearchMatchNotFound = LOptions.Contains(soShowSearchMatchNotFound);
    LSaved.BeepIfStringNotFound = LOptions.Contains(soBeepIfStringNotFound);
    LSaved.ShowStringNotFound = LOptions.Contains(soShowSearchStringNotFound);
    LSaved.WrapAround = LOptions.Contains(soWrapAround);
    LSaved.IgnoreComments = LOptions.Contains(soIgnoreComments);
    const QObject* LKey = AEditor;
    // The key is captured as a plain pointer because the editor is being destroyed when the lambda
    // runs; the entry is then removed from the dictionary.
    LEntry.Destroyed = connect(AEditor, &QObject::destroyed, this, [this, LKey] { FEditorDictionary.remove(LKey); });
    FEditorDictionary.insert(AEditor, LEntry);
  }
  LSearch->SetEngine(FSearchEngine);
  TVellocSearchOptions LOptions = LSearch->Options();
  LOptions.Set(soCaseSensitive, CheckBoxMatchCase->isChecked());
  LOptions.Set(soWholeWordsOnly, CheckBoxWholeWords->isChecked());
  // While the dialog drives the search, not-found messages and beeps are off and wrap-around is
  // on; RestoreEditors puts the saved flags back.
  LOptions.Exclude(soShowSearchMatchNotFound);
  LOptions.Exclude(soBeepIfStringNotFound);
  LOptions.Exclude(soShowSearchStringNotFound);
  LOptions.Include(soWrapAround);
  LOptions.Set(soIgnoreComments, CheckBoxIgnoreComments->isChecked());
  LSearch->SetOptions(LOptions);
  LSearch->InSelection()->SetActive(CheckBoxSelectedOnly->isChecked());
}

void TReplaceDialog::GetReplaceOptions(TCustomVelloc* AEditor)
{
  using enum TVellocReplaceOption;
  if (!AEditor)
    return;
  TVellocReplace* LReplace = AEditor->Replace();
  LReplace->SetEngine(FSearchEngine);
  TVellocReplaceOptions LOptions = LReplace->Options();
  LOptions.Set(roCaseSensitive, CheckBoxMatchCase->isChecked());
  LOptions.Set(roPrompt, CheckBoxPromptOnReplace->isChecked());
  LOptions.Set(roSelectedOnly, CheckBoxSelectedOnly->isChecked());
  LOptions.Set(roWholeWordsOnly, CheckBoxWholeWords->isChecked());
  // FReplaceAll holds what the last RunAction set, so Replace all and Replace differ only by this
  // option.
  LOptions.Set(roReplaceAll, FReplaceAll);
  LOptions.Set(roBackwards, RadioButtonDirectionBackward->isChecked());
  LOptions.Set(roEntireScope, RadioButtonEntireScope->isChecked());
  LReplace->SetOptions(LOptions);
  // No mode checked replaces: a replace never deletes lines unasked.
  if (RadioButtonAddLineBreak->isChecked())
    LReplace->SetAction(TVellocReplaceTextAction::rtaAddLineBreak);
  else if (RadioButtonDeleteLine->isChecked())
    LReplace->SetAction(TVellocReplaceTextAction::rtaDeleteLine);
  else
    LReplace->SetAction(TVellocReplaceTextAction::rtaReplace);
}

// Forgets an editor without restoring its settings and drops its destroyed connection; squeeze
// frees spare capacity.
void TReplaceDialog::RemoveEditorFromDictionary(TCustomVelloc* AEditor)
{
  const auto LFound = FEditorDictionary.find(AEditor);
  if (LFound == FEditorDictionary.end())
    return;
  disconnect(LFound->Destroyed);
  FEditorDictionary.erase(LFound);
  FEditorDictionary.squeeze();
}

void TReplaceDialog::reject()
{
  // Esc goes through CloseDialog, like the window's close, so restoring and saving happen either
  // way.
  CloseDialog();
}

void TReplaceDialog::closeEvent(QCloseEvent* AEvent)
{
  CloseDialog();
  AEvent->accept();
}

void TReplaceDialog::showEvent(QShowEvent* AEvent)
{
  // A settings file that cannot be read is reported; the dialog still shows.
  if (!AEvent->spontaneous())
    ProtectEvent(
        [this]
        {
          // The guard refreshes the actions and the caption even when ReadIniFile throws.
          const auto LAfter = qScopeGuard(
              [this]
              {
                UpdateActions();
                UpdateCaption();
              });
          ReadIniFile();
        });
  TBaseDialog::showEvent(AEvent);
  // Spontaneous shows, such as a restore from minimised, skip the reading, the focus and the
  // search.
  if (AEvent->spontaneous())
    return;
  if (ComboBoxSearchFor->isEnabled())
    ComboBoxSearchFor->setFocus();
  ProtectEvent([this] { DoReplaceSearch(); });
}

void TReplaceDialog::CloseDialog()
{
  // A hidden dialog returns at once, so a second close does not restore and write again.
  if (!isVisible())
    return;
  // Errors in restoring or writing are shown to the user, and the dialog hides anyway.
  try
  {
    RestoreEditors();
    if (AppParams.UseIni)
    {
      WriteFormPosition(this, CName, false);
      WriteIniFile();
    }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  catch (const std::exception& E)
  {
    ShowErrorMessage(QString::fromLocal8Bit(E.what()));
  }
  hide();
}

// Each editor gets its own search back; the entries stay.
void TReplaceDialog::RestoreEditors()
{
  using enum TVellocSearchOption;
  // Restoring makes an editor search again, which must not change the list.
  const QList<TEntry> LEntries = FEditorDictionary.values();
  for (const TEntry& LEntry : LEntries)
  {
    TCustomVelloc* LEditor = LEntry.Editor.data();
    // Skips editors that have already been destroyed.
    if (!LEditor)
      continue;
    const TOriginalSearchOptions& LSaved = LEntry.Options;
    TVellocSearch* LSearch = LEditor->Search();
    LSearch->SetEngine(LSaved.Engine);
    LSearch->SetOption(soCaseSensitive, LSaved.MatchCase);
    LSearch->InSelection()->SetActive(LSaved.InSelectionActive);
    LSearch->SetOption(soWholeWordsOnly, LSaved.WholeWordsOnly);
    LSearch->SetOption(soShowSearchMatchNotFound, LSaved.ShowSearchMatchNotFound);
    LSearch->SetOption(soBeepIfStringNotFound, LSaved.BeepIfStringNotFound);
    LSearch->SetOption(soShowSearchStringNotFound, LSaved.ShowStringNotFound);
    LSearch->SetOption(soWrapAround, LSaved.WrapAround);
    LSearch->SetOption(soIgnoreComments, LSaved.IgnoreComments);
    LEditor->ClearSelection();
    // Searching again goes to the first hit; the caret stays where the
    // dialog left it, with nothing selected.
    const TVellocTextPosition LCaret = LEditor->TextPosition();
    LSearch->SetSearchText(LSaved.SearchText);
    LEditor->SetTextPosition(LCaret);
    LEditor->ClearSelection();
  }
}

void TReplaceDialog::ReadIniFile()
{
  // The position is read even without the ini file; ReadFormPosition handles that case itself.
  ReadFormPosition(this, CName, false);
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const auto Read = [&LIni](const char* AKey, bool ADefault)
  { return LIni.ReadBoolean(CSectionOptions, QString::fromLatin1(AKey), ADefault); };
  // A radio button set true checks itself alone and does what its click
  // does; set false it only unchecks itself.
  const auto Assign = [](QAbstractButton* AButton, bool AValue) { AButton->setChecked(AValue); };
  const int32_t LEngine = LIni.ReadInteger(CSectionOptions, QStringLiteral("Engine"), 0);
  // Only 0..3 map to an engine; any other stored value, such as 7 or -1, falls back to seNormal.
  FSearchEngine = LEngine >= 0 && LEngine <= 3 ? TVellocSearchEngine(LEngine) : TVellocSearchEngine::seNormal;
  // Order matters for the radio buttons, because within a group a later true unchecks an earlier
  // one. If both DirectionBackward and DirectionForward read true, Forward wins. Checking a mode
  // also runs ReplaceModeChosen.
  Assign(CheckBoxIgnoreComments, Read("IgnoreComments", false));
  Assign(CheckBoxMatchCase, Read("CaseSensitive", false));
  Assign(CheckBoxPromptOnReplace, Read("PromptOnReplace", true));
  Assign(CheckBoxSelectedOnly, Read("SelectedOnly", false));
  Assign(CheckBoxWholeWords, Read("WholeWordsOnly", false));
  Assign(RadioButtonActiveFile, Read("WholeFile", true));
  Assign(RadioButtonAddLineBreak, Read("AddLineBreak", false));
  Assign(RadioButtonAllOpenFiles, Read("AllOpenFiles", false));
  Assign(RadioButtonDeleteLine, Read("DeleteLine", false));
  Assign(RadioButtonDirectionBackward, Read("DirectionBackward", false));
  Assign(RadioButtonDirectionForward, Read("DirectionForward", true));
  Assign(RadioButtonEntireScope, Read("OriginEntireScope", true));
  Assign(RadioButtonOriginFromCursor, Read("OriginFromCursor", false));
  Assign(RadioButtonReplaceWith, Read("ReplaceWith", true));
  // Without a mode a replace would delete lines: "Replace with" it is.
  if (!RadioButtonReplaceWith->isChecked() && !RadioButtonAddLineBreak->isChecked() &&
      !RadioButtonDeleteLine->isChecked())
    RadioButtonReplaceWith->setChecked(true);
}

void TReplaceDialog::WriteIniFile()
{
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const auto Write = [&LIni](const char* AKey, const QAbstractButton* AButton)
  { LIni.WriteBoolean(CSectionOptions, QString::fromLatin1(AKey), AButton->isChecked()); };
  // The keys match those in ReadIniFile; the Origin, Direction and mode groups are written button
  // by button.
  Write("AddLineBreak", RadioButtonAddLineBreak);
  Write("AllOpenFiles", RadioButtonAllOpenFiles);
  Write("CaseSensitive", CheckBoxMatchCase);
  Write("DeleteLine", RadioButtonDeleteLine);
  Write("DirectionBackward", RadioButtonDirectionBackward);
  Write("DirectionForward", RadioButtonDirectionForward);
  Write("IgnoreComments", CheckBoxIgnoreComments);
  Write("OriginEntireScope", RadioButtonEntireScope);
  Write("OriginFromCursor", RadioButtonOriginFromCursor);
  Write("PromptOnReplace", CheckBoxPromptOnReplace);
  Write("ReplaceWith", RadioButtonReplaceWith);
  Write("SelectedOnly", CheckBoxSelectedOnly);
  Write("WholeFile", RadioButtonActiveFile);
  Write("WholeWordsOnly", CheckBoxWholeWords);
  // The engine is stored as its integer, which ReadIniFile accepts only in the range 0..3.
  LIni.WriteInteger(CSectionOptions, QStringLiteral("Engine"), int32_t(FSearchEngine));
  LIni.UpdateFile();
}

void TReplaceDialog::SetSearchEngine(TVellocSearchEngine AValue)
{
  FSearchEngine = AValue;
  // The caption shows the engine, so it is rebuilt with each change.
  UpdateCaption();
}

// No skin exists here, so the engine stands in the caption and its button
// is shown.
void TReplaceDialog::UpdateCaption()
{
  // Joins the dialog's caption with the translated engine name and the translated word for
  // "Search", in the form "<caption> - <engine> <Search>".
  SetFormCaption(this, nullptr,
                 QStringLiteral("%1 - %2 %3")
                     .arg(FOrigCaption, GetSearchEngineName(FSearchEngine),
                          LanguageDataModule().GetConstant(QStringLiteral("Search"))));
}

// A text of blanks is a search text too.
void TReplaceDialog::UpdateActions()
{
  // Only an empty text disables the three actions.
  const bool LText = !ComboBoxSearchFor->currentText().isEmpty();
  for (TAction* LAction : {ActionFindNext, ActionReplace, ActionReplaceAll})
    LAction->setEnabled(LText);
}

void TReplaceDialog::RunAction(const TNotifyEvent& AEvent, bool AReplaceAll)
{
  UpdateActions();
  // Nothing runs without search text, whatever state the action is in.
  if (ComboBoxSearchFor->currentText().isEmpty())
    return;
  // Set before the event runs, so a handler that calls GetReplaceOptions sees which action started
  // it.
  FReplaceAll = AReplaceAll;
  if (AEvent)
    AEvent(this);
}

void TReplaceDialog::DoReplaceSearch()
{
  if (FReplaceSearchEvent)
    FReplaceSearchEvent(this);
}

void TReplaceDialog::ReplaceModeChosen(TReplaceRadioButton* AButton)
{
  const bool LReplace = AButton == RadioButtonReplaceWith;
  // Add line break and Delete line need no replacement text, so the box is cleared and disabled.
  // Choosing Replace with enables it again with its text left empty.
  if (!LReplace)
    ComboBoxReplaceWith->setEditText(QString());
  ComboBoxReplaceWith->setEnabled(LReplace);
}

void TReplaceDialog::PopupSearchEngine()
{
  // Drops the popup just below the engine button, lined up with its left edge.
  FPopupSearchEngineDialog->Popup(SpeedButtonSearchEngine->mapToGlobal(QPoint(0, SpeedButtonSearchEngine->height())));
}

TReplaceDialog* ReplaceDialog()
{
  return SharedDialog<TReplaceDialog, &Instance>(nullptr);
}

TReplaceDialog* ReplaceDialogInstance()
{
  // Only reads the shared pointer and returns null while no dialog exists, unlike ReplaceDialog.
  return Instance();
}

bool IsReplaceDialogVisible()
{
  return Instance() && Instance()->isVisible();
}

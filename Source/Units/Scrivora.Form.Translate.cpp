/*
 * Implements a two-pane translation window and a direct translation of an editor's text. Each side
 * of the window pairs a language box with an editor, and two arrow actions sit between the sides.
 * Once both languages are chosen the arrows are enabled, and an arrow sends one side's text away
 * and replaces the other side's text with the result. FBusy marks a running request: it disables
 * the arrows and blocks closing until the request returns. Cut, copy, paste, select all, undo and
 * redo act on whichever editor has focus, and their states follow focus, selection and clipboard
 * changes. The window place and both language choices are read on Open and written once on close.
 * TranslateSelection rewrites a given editor's text in one undo block.
 */
#include "Scrivora.Form.Translate.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Google.Translate.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "Velloc.Selection.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// Serves as the ini section name and as the key for the window place.
const QString CTranslateName = QStringLiteral("Translate");

// Holds the one window. The QPointer empties itself when the window is deleted on close.
QPointer<TTranslateForm>& TranslateInstance()
{
  static QPointer<TTranslateForm> LForm;
  return LForm;
}

bool ClipboardHasText()
{
  // The clipboard may hold no data at all, hence the null check before asking for text.
  const QMimeData* LData = QGuiApplication::clipboard()->mimeData();
  return LData && LData->hasText();
}

// The busy cursor while a request runs, back in every case.
struct TBusyCursor
{
  // The destructor restores the cursor on every way out of the scope, exceptions included. Copying
  // is removed so that each set is paired with exactly one restore.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};
} // namespace

TTranslateForm::TTranslateForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("TranslateForm"));
  setWindowTitle(QStringLiteral("Google Translate"));
  // Closing deletes the window, and closing it does not count toward quitting the application.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  setMinimumSize(400, 200);
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);

  auto* LLayout = new QHBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  // Builds one side: a panel with a language box above an editor that takes the remaining height.
  // Key presses in the box pass through eventFilter, so Enter can move focus on to the editor.
  const auto LSide = [this](const QString& AName, QComboBox*& ABox, const QString& ABoxName, TVelloc*& AEditor,
                            const QString& AEditorName)
  {
    auto* LPanel = new TMyPanel(this);
    LPanel->setObjectName(AName);
    auto* LColumn = new QVBoxLayout(LPanel);
    LColumn->setContentsMargins(0, 0, 0, 0);
    LColumn->setSpacing(2);
    ABox = new QComboBox(LPanel);
    ABox->setObjectName(ABoxName);
    ABox->setPlaceholderText(QStringLiteral("Select language"));
    ABox->installEventFilter(this);
    LColumn->addWidget(ABox);
    AEditor = new TVelloc(LPanel);
    AEditor->setObjectName(AEditorName);
    LColumn->addWidget(AEditor, 1);
    return LPanel;
  };
  PanelLeft = LSide(QStringLiteral("PanelLeft"), ComboBoxLanguageLeft, QStringLiteral("ComboBoxLanguageLeft"),
                    VellocLeft, QStringLiteral("VellocLeft"));
  PanelMiddle = new TMyPanel(this);
  PanelMiddle->setObjectName(QStringLiteral("PanelMiddle"));
  // The middle panel has no layout, so resizeEvent places the button bar inside it by hand.
  PanelMiddle->setFixedWidth(44);
  ButtonBar = new QWidget(PanelMiddle);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  auto* LButtons = new QVBoxLayout(ButtonBar);
  LButtons->setContentsMargins(0, 0, 0, 0);
  LButtons->setSpacing(20);
  PanelRight = LSide(QStringLiteral("PanelRight"), ComboBoxLanguageRight, QStringLiteral("ComboBoxLanguageRight"),
                     VellocRight, QStringLiteral("VellocRight"));
  LLayout->addWidget(PanelLeft);
  LLayout->addWidget(PanelMiddle);
  // Only the right panel stretches. resizeEvent fixes the left panel at half the free width, so
  // the two sides stay equal.
  LLayout->addWidget(PanelRight, 1);

  // Each action is added to the form so its shortcut works. The WidgetWithChildrenShortcut context
  // limits the shortcut to times when focus is inside this window.
  const auto LAction = [this](const QString& AName, const QString& ACaption, const QKeySequence& AShortcut)
  {
    auto* LResult = new TAction(ACaption, this);
    LResult->setObjectName(AName);
    if (!AShortcut.isEmpty())
    {
      LResult->setShortcut(AShortcut);
      LResult->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(LResult);
    return LResult;
  };
  // The arrows have no caption, only an icon and a hint, and the hint becomes the button's
  // tooltip.
  ActionTranslateLeftToRight = LAction(QStringLiteral("ActionTranslateLeftToRight"), QString(), {});
  ActionTranslateLeftToRight->SetHint(QStringLiteral("Translate"));
  ActionTranslateLeftToRight->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  ActionTranslateRightToLeft = LAction(QStringLiteral("ActionTranslateRightToLeft"), QString(), {});
  ActionTranslateRightToLeft->SetHint(QStringLiteral("Translate"));
  ActionTranslateRightToLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  ActionCut = LAction(QStringLiteral("ActionCut"), QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  ActionCopy = LAction(QStringLiteral("ActionCopy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  ActionPaste = LAction(QStringLiteral("ActionPaste"), QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  ActionSelectAll =
      LAction(QStringLiteral("ActionSelectAll"), QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
  ActionUndo = LAction(QStringLiteral("ActionUndo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  ActionRedo =
      LAction(QStringLiteral("ActionRedo"), QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

  const auto LButton = [this, LButtons](const QString& AName, TAction* AAction)
  {
    auto* LResult = new QToolButton(ButtonBar);
    LResult->setObjectName(AName);
    LResult->setDefaultAction(AAction);
    LResult->setToolTip(AAction->Hint());
    LResult->setFixedSize(44, 44);
    LResult->setIconSize(QSize(32, 32));
    LResult->setAutoRaise(true);
    LButtons->addWidget(LResult);
    return LResult;
  };
  ButtonTranslateLeftToRight = LButton(QStringLiteral("TranslateLeftToRight"), ActionTranslateLeftToRight);
  ButtonTranslateRightToLeft = LButton(QStringLiteral("TranslateRightToLeft"), ActionTranslateRightToLeft);
  ButtonBar->adjustSize();

  PopupMenuEditor = new QMenu(this);
  PopupMenuEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
  PopupMenuEditor->addActions({ActionCut, ActionCopy, ActionPaste, ActionSelectAll});
  PopupMenuEditor->addSeparator();
  PopupMenuEditor->addActions({ActionUndo, ActionRedo});
  for (TVelloc* LEditor : {VellocLeft, VellocRight})
  {
    // Both editors start with the default colour scheme and the "Text" highlighter.
    SetHighlighterColors(LEditor, OptionsContainer().DefaultColor());
    SetHighlighter(LEditor, QStringLiteral("Text"));
    LEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LEditor, &QWidget::customContextMenuRequested, this,
            [this, LEditor](const QPoint& APoint)
            {
              // The states are refreshed just before the menu opens, so its items match the
              // focused editor at that moment.
              UpdateEditorActions();
              PopupMenuEditor->popup(LEditor->mapToGlobal(APoint));
            });
    // Any change to the text or the selection re-evaluates cut, copy, undo and redo.
    LEditor->Events().OnChange = [this](QObject*) { UpdateEditorActions(); };
    LEditor->Events().OnSelectionChanged = [this](QObject*) { UpdateEditorActions(); };
  }

  connect(ActionTranslateLeftToRight, &QAction::triggered, this,
          [this] {
            ProtectEvent([this] { Translate(ComboBoxLanguageLeft, VellocLeft, ComboBoxLanguageRight, VellocRight); });
          });
  connect(ActionTranslateRightToLeft, &QAction::triggered, this,
          [this] {
            ProtectEvent([this] { Translate(ComboBoxLanguageRight, VellocRight, ComboBoxLanguageLeft, VellocLeft); });
          });
  // Wires an edit action to a plain function that is applied to the focused editor. With neither
  // editor focused the action does nothing, but the states are still refreshed.
  const auto LOnEditor = [this](TAction* AAction, void (*AWork)(TVelloc*))
  {
    connect(AAction, &QAction::triggered, this,
            [this, AWork]
            {
              ProtectEvent(
                  [&]
                  {
                    if (TVelloc* LEditor = GetFocusedEditor())
                      AWork(LEditor);
                    UpdateEditorActions();
                  });
            });
  };
  LOnEditor(ActionCut, [](TVelloc* AEditor) { AEditor->CutToClipboard(); });
  LOnEditor(ActionCopy, [](TVelloc* AEditor) { AEditor->CopyToClipboard(); });
  LOnEditor(ActionPaste, [](TVelloc* AEditor) { AEditor->PasteFromClipboard(); });
  LOnEditor(ActionSelectAll, [](TVelloc* AEditor) { AEditor->SelectAll(); });
  LOnEditor(ActionUndo, [](TVelloc* AEditor) { AEditor->DoUndo(); });
  LOnEditor(ActionRedo, [](TVelloc* AEditor) { AEditor->DoRedo(); });
  // Changing either language re-checks the arrows and reports the pair to OnLanguageChange.
  for (QComboBox* LBox : {ComboBoxLanguageLeft, ComboBoxLanguageRight})
    connect(LBox, &QComboBox::currentIndexChanged, this,
            [this] { ProtectEvent([this] { ComboBoxLanguageChange(); }); });
  // Focus moving between the editors and changes to the clipboard both alter which edit actions
  // apply.
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditorActions(); });
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEditorActions(); });
  resize(784, 361);
  // Both boxes start without a choice (index -1), so the arrows are disabled at this point.
  UpdateActions();
}

TTranslateForm::~TTranslateForm()
{
  // On destruction, keyboard focus goes back to the owner window if there is one.
  if (QWidget* LOwner = parentWidget())
    LOwner->setFocus();
}

void TTranslateForm::Open()
{
  // Languages are listed before the saved choices are read, because a stored index is accepted
  // only if it falls within the list. UpdateActions then runs by hand, since the restore blocks
  // the change signal.
  FillLanguages();
  ReadWindowPlacement();
  UpdateActions();
  show();
  raise();
  activateWindow();
}

void TTranslateForm::FillLanguages()
{
  QStringList LNames;
  // Names are fetched by index until an empty name ends the list.
  for (int LIndex = 0;; ++LIndex)
  {
    const QString LName = LanguageDataModule().GetGoogleLanguageNameByIndex(LIndex);
    if (LName.isEmpty())
      break;
    LNames.append(LName);
  }
  for (QComboBox* LBox : {ComboBoxLanguageLeft, ComboBoxLanguageRight})
  {
    // Signals are blocked so that refilling does not fire ComboBoxLanguageChange and report
    // half-set indices. Index -1 leaves the placeholder showing.
    const QSignalBlocker LBlocker(LBox);
    LBox->clear();
    LBox->addItems(LNames);
    LBox->setCurrentIndex(-1);
  }
}

void TTranslateForm::ReadWindowPlacement()
{
  ReadFormPosition(this, CTranslateName, true);
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const auto LRestore = [&LIni](QComboBox* ABox, const QString& AKey)
  {
    // A missing key reads as -1. An index outside the list also becomes -1, for example 12 when
    // only 10 languages are listed.
    const int32_t LIndex = LIni.ReadInteger(CTranslateName, AKey, -1);
    const QSignalBlocker LBlocker(ABox);
    ABox->setCurrentIndex(LIndex >= 0 && LIndex < ABox->count() ? LIndex : -1);
  };
  LRestore(ComboBoxLanguageLeft, QStringLiteral("LeftIndex"));
  LRestore(ComboBoxLanguageRight, QStringLiteral("RightIndex"));
}

void TTranslateForm::WriteWindowPlacement()
{
  // Nothing is written when the ini file is unused or the window is minimized or maximized, so no
  // place from those states is stored.
  if (!AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  WriteFormPosition(this, CTranslateName, true);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(CTranslateName, QStringLiteral("LeftIndex"), ComboBoxLanguageLeft->currentIndex());
  LIni.WriteInteger(CTranslateName, QStringLiteral("RightIndex"), ComboBoxLanguageRight->currentIndex());
  LIni.UpdateFile();
}

// Left is checked before right. When neither editor has focus the result is null.
TVelloc* TTranslateForm::GetFocusedEditor() const
{
  if (VellocLeft->hasFocus())
    return VellocLeft;
  if (VellocRight->hasFocus())
    return VellocRight;
  return nullptr;
}

void TTranslateForm::UpdateActions()
{
  // The arrows are enabled only when no request is running and both sides have a language chosen.
  const bool LEnabled =
      !FBusy && ComboBoxLanguageLeft->currentIndex() >= 0 && ComboBoxLanguageRight->currentIndex() >= 0;
  ActionTranslateLeftToRight->setEnabled(LEnabled);
  ActionTranslateRightToLeft->setEnabled(LEnabled);
  UpdateEditorActions();
}

// Without a focused editor the states stay as they were.
void TTranslateForm::UpdateEditorActions()
{
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor)
    return;
  // Cut and copy need a selection and paste needs text on the clipboard. Select all is always on,
  // and undo and redo follow the focused editor.
  ActionCut->setEnabled(LEditor->SelectionAvailable());
  ActionCopy->setEnabled(LEditor->SelectionAvailable());
  ActionPaste->setEnabled(ClipboardHasText());
  ActionSelectAll->setEnabled(true);
  ActionUndo->setEnabled(LEditor->CanUndo());
  ActionRedo->setEnabled(LEditor->CanRedo());
}

// The target keeps its text when the request fails; the reason is shown once.
void TTranslateForm::Translate(QComboBox* AFromBox, TVelloc* AFrom, QComboBox* AToBox, TVelloc* ATo)
{
  // A second call while a request is running is ignored.
  if (FBusy)
    return;
  // The chosen names are looked up into the values TranslateText takes for the source and target
  // languages.
  const QString LSource = LanguageDataModule().GetGoogleLanguageByName(AFromBox->currentText());
  const QString LTarget = LanguageDataModule().GetGoogleLanguageByName(AToBox->currentText());
  QString LError;
  QString LResult;
  {
    // FBusy disables both arrows and blocks closing for the length of the request.
    FBusy = true;
    UpdateActions();
    // When the block ends, the guard clears FBusy and re-enables the actions, including when
    // TranslateText throws.
    const auto LDone = qScopeGuard(
        [this]
        {
          FBusy = false;
          UpdateActions();
        });
    // The busy cursor and the busy state both end with this block, before any error message
    // appears.
    const TBusyCursor LCursor;
    LResult = TranslateText(AFrom->Text(), LSource, LTarget, LError);
  }
  if (!LError.isEmpty())
  {
    ShowErrorMessage(LError);
    return;
  }
  // On success, the result replaces the target editor's whole text.
  ATo->SetText(LResult);
}

void TTranslateForm::ComboBoxLanguageChange()
{
  UpdateActions();
  // The handler is optional. It receives the raw indices, where -1 means no choice.
  if (OnLanguageChange)
    OnLanguageChange(ComboBoxLanguageLeft->currentIndex(), ComboBoxLanguageRight->currentIndex());
}

bool TTranslateForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::KeyPress)
  {
    const int LKey = static_cast<QKeyEvent*>(AEvent)->key();
    // Enter or Return in a language box moves focus to the editor below it and is consumed. Other
    // keys, and events for other objects, go to the base filter.
    if (LKey == Qt::Key_Return || LKey == Qt::Key_Enter)
    {
      if (AWatched == ComboBoxLanguageLeft)
      {
        VellocLeft->setFocus();
        return true;
      }
      if (AWatched == ComboBoxLanguageRight)
      {
        VellocRight->setFocus();
        return true;
      }
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TTranslateForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  VellocLeft->setFocus();
}

// The two editors share the width; the buttons stay in the middle.
void TTranslateForm::resizeEvent(QResizeEvent* AEvent)
{
  TMyForm::resizeEvent(AEvent);
  setUpdatesEnabled(false);
  // For example, a width of 784 with the 44-wide middle gives the left panel 370, and the
  // stretching right panel takes the rest. A negative result is clamped to 0.
  PanelLeft->setFixedWidth(std::max(0, (width() - PanelMiddle->width()) / 2));
  // The bar is centred on the form's height. For example, a 100-high bar in a 361-high form has
  // its top at 130 after integer division.
  ButtonBar->move(0, std::max(0, (height() - ButtonBar->height()) / 2));
  setUpdatesEnabled(true);
}

void TTranslateForm::closeEvent(QCloseEvent* AEvent)
{
  // A request still waiting would return into a freed window.
  if (FBusy)
  {
    // Ignoring the event keeps the window open, and the user can close it once the request has
    // returned.
    AEvent->ignore();
    return;
  }
  SavePlacementOnce();
  TMyForm::closeEvent(AEvent);
}

// Escape closes through here without a close event.
void TTranslateForm::done(int AResult)
{
  // While a request is running, done does nothing and the window stays.
  if (FBusy)
    return;
  SavePlacementOnce();
  TMyForm::done(AResult);
}

void TTranslateForm::SavePlacementOnce()
{
  // closeEvent and done can both run for one close, and FSaved limits the write to whichever runs
  // first.
  if (FSaved)
    return;
  FSaved = true;
  WriteWindowPlacement();
}

TTranslateForm* TranslateForm(QWidget* AOwner, const TTranslateLanguageChange& AOnLanguageChange)
{
  // AOwner is used only when the window is first made, so later calls keep the first owner.
  if (!TranslateInstance())
    TranslateInstance() = new TTranslateForm(AOwner);
  TTranslateForm* LForm = TranslateInstance();
  // The callback is replaced on every call.
  LForm->OnLanguageChange = AOnLanguageChange;
  // The cast picks the overload that takes a single widget, instead of recursing into this
  // factory.
  TranslateForm(static_cast<QWidget*>(LForm));
  SetFormCaption(LForm, nullptr, LForm->windowTitle());
  return LForm;
}

TTranslateForm* TranslateFormIfAny()
{
  return TranslateInstance();
}

bool TranslateSelection(TVelloc* AVelloc, int32_t ASourceIndex, int32_t ATargetIndex)
{
  // A missing or read-only editor is left untouched and the call returns false.
  if (!AVelloc || AVelloc->ReadOnly())
    return false;
  // The editor may go while the request runs.
  const QPointer<TVelloc> LEditor(AVelloc);
  const TBusyCursor LCursor;
  // With a selection, only the selection is translated; otherwise the editor's whole text is.
  const bool LSelection = LEditor->SelectionAvailable();
  const QString LText = LSelection ? LEditor->SelectedText() : LEditor->Text();
  // Empty text returns false without making a request.
  if (LText.isEmpty())
    return false;
  // Here the languages are given by index, not by the names shown in the window's boxes.
  const QString LSource = LanguageDataModule().GetGoogleLanguageByIndex(ASourceIndex);
  const QString LTarget = LanguageDataModule().GetGoogleLanguageByIndex(ATargetIndex);
  QString LError;
  const QString LResult = TranslateText(LText, LSource, LTarget, LError);
  if (!LError.isEmpty())
  {
    ShowErrorMessage(LError);
    return false;
  }
  // The editor can be destroyed while the request runs. The QPointer then reads null and nothing
  // is written.
  if (!LEditor)
    return false;
  // Everything from here to the end of the scope forms one undo step, and the scope guard closes
  // the block on every return path.
  LEditor->BeginUndoBlock();
  const auto LEnd = qScopeGuard([&LEditor] { LEditor->EndUndoBlock(); });
  // Records the caret, selection bounds and selection mode as they were before the replacement,
  // ahead of the text change.
  LEditor->UndoList()->AddChange(TVellocChangeReason::crCaret, LEditor->TextPosition(),
                                 LEditor->SelectionStartPosition(), LEditor->SelectionEndPosition(), QString(),
                                 LEditor->Selection()->ActiveMode());
  // Without a selection everything is selected first, so SetSelectedText replaces the whole text.
  if (!LSelection)
    LEditor->SelectAll();
  LEditor->SetSelectedText(LResult);
  return true;
}

void RegisterTranslateOperations()
{
  SetCommandOperation(TEditorCommand::ecTranslate,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        // The callback can outlive the main form. Through the QPointer it then
                        // does nothing.
                        QPointer<TMainForm> LMain(&F);
                        TranslateForm(&F,
                                      [LMain](int32_t ALeftIndex, int32_t ARightIndex)
                                      {
                                        // Passes the new pair of language indices to the main
                                        // form.
                                        if (LMain)
                                          LMain->SetTranslateLanguages(ALeftIndex, ARightIndex);
                                      })
                            ->Open();
                      });
}

// probe replace-dialog: the replace dialog over an editor holding a file,
// bound as the document tabs bind it, driven step by step.

#include "ErrorBoundary.h"
#include "Exception.h"
#include "MessageDialog.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <exception>

namespace ProbeReplaceDialogCommand
{
namespace
{

const char* const CUsage =
    "usage: probe replace-dialog FILE [--ini FOLDER] STEP...\n"
    "steps: editor:engine=N,case=0|1,text=T show set:NAME=VALUE engine:N click:FindNext|Replace|ReplaceAll\n"
    "       close free-editor state shot:PNG\n";

// FlagNames reports the name at index i for bit i of Raw(), so each of these lists must follow the
// bit order of its option set.
const char* const CSearchOptionNames[] = {"soBeepIfStringNotFound",
                                          "soCaseSensitive",
                                          "soEntireScope",
                                          "soHighlightResults",
                                          "soIgnoreComments",
                                          "soSearchOnTyping",
                                          "soShowSearchStringNotFound",
                                          "soShowSearchMatchNotFound",
                                          "soWholeWordsOnly",
                                          "soWrapAround"};
const char* const CReplaceOptionNames[] = {"roBackwards",  "roCaseSensitive", "roEntireScope",   "roPrompt",
                                           "roReplaceAll", "roSelectedOnly",  "roWholeWordsOnly"};
// State indexes this list by the int value of the replace action, so its order must follow the
// action's enum values.
const char* const CReplaceActionNames[] = {"rtaAddLineBreak", "rtaDeleteLine", "rtaReplace"};

// Collects the names whose bit is set in AOptions.Raw(). N is the array's size, so bits at N or
// above are never reported. For example, Raw() of 0b101 with CReplaceOptionNames gives roBackwards
// and roEntireScope.
template <typename TOptions, size_t N> QJsonArray FlagNames(TOptions AOptions, const char* const (&ANames)[N])
{
  QJsonArray LNames;
  for (size_t LIndex = 0; LIndex < N; ++LIndex)
    if (AOptions.Raw() & (1u << LIndex))
      LNames.append(QString::fromLatin1(ANames[LIndex]));
  return LNames;
}

// Only the integers 0 to 3 are accepted. "2" yields TVellocSearchEngine(2), while "x", "-1" or "4"
// return false and leave AEngine untouched.
bool EngineOf(const QString& AText, TVellocSearchEngine& AEngine)
{
  bool LOk = false;
  const int LValue = AText.toInt(&LOk);
  if (!LOk || LValue < 0 || LValue > 3)
    return false;
  AEngine = TVellocSearchEngine(LValue);
  return true;
}

// Owns a window holding one editor and binds the dialog's four handlers to that editor, then
// carries out the steps in order. FEditor is a QPointer, so after free-editor deletes the editor,
// every handler and step sees null.
class TReplaceDialogRun
{
public:
  explicit TReplaceDialogRun(TReplaceDialog* ADialog) : FDialog(ADialog) {}
  // Clears all four handlers, because each one captures this. The dialog outlives the run in
  // RunReplaceDialog, so it must not call back into a destroyed object.
  ~TReplaceDialogRun()
  {
    for (auto LSetter : {&TReplaceDialog::SetFindNextEvent, &TReplaceDialog::SetReplaceEvent,
                         &TReplaceDialog::SetReplaceAllEvent, &TReplaceDialog::SetReplaceSearchEvent})
      (FDialog->*LSetter)(nullptr);
  }
  TReplaceDialogRun(const TReplaceDialogRun&) = delete;
  TReplaceDialogRun& operator=(const TReplaceDialogRun&) = delete;

  // The tab manager's handlers, on the one editor.
  void Bind()
  {
    FDialog->SetReplaceSearchEvent(
        [this](QObject*)
        {
          // Each handler does nothing once the editor has been freed.
          if (!FEditor)
            return;
          // Searches from the top: the caret goes to the beginning, the dialog's options are
          // copied into the editor, the text is set, and the match count is shown.
          FEditor->MoveCaretToBeginning();
          FDialog->GetSearchOptions(FEditor);
          FEditor->Search()->SetSearchText(FDialog->SearchFor());
          ShowMatches();
        });
    FDialog->SetFindNextEvent(
        [this](QObject*)
        {
          if (!FEditor)
            return;
          // Options and text are pushed to the editor only when the search text differs, so an
          // option changed with the same text is not copied here.
          if (FEditor->Search()->SearchText() != FDialog->SearchFor())
          {
            FDialog->GetSearchOptions(FEditor);
            FEditor->Search()->SetSearchText(FDialog->SearchFor());
          }
          FindByDirection();
          ShowMatches();
        });
    FDialog->SetReplaceEvent(
        [this](QObject*)
        {
          if (!FEditor)
            return;
          FDialog->GetReplaceOptions(FEditor);
          // Replaces the current selection with the dialog's text and action, then moves to the
          // next match in the dialog's direction.
          FEditor->ReplaceSelectedText(FDialog->ReplaceWith(), FDialog->SearchFor(), FEditor->Replace()->Action());
          FindByDirection();
          ShowMatches();
        });
    FDialog->SetReplaceAllEvent(
        [this](QObject*)
        {
          if (!FEditor)
            return;
          FDialog->GetReplaceOptions(FEditor);
          // After replace-all, the status bar is cleared instead of showing a count.
          FEditor->ReplaceText(FDialog->SearchFor(), FDialog->ReplaceWith(), true, -1);
          FDialog->StatusBar->clearMessage();
        });
  }

  // The editor fills the 800 by 500 window and is its child. The result is whether QTest saw the
  // window exposed within its wait.
  bool Open(const QString& AFile)
  {
    FWindow.resize(800, 500);
    FEditor = new TVelloc(&FWindow);
    FEditor->setGeometry(0, 0, 800, 500);
    FEditor->LoadFromFile(AFile);
    FWindow.show();
    return QTest::qWaitForWindowExposed(&FWindow);
  }

  // Returns an error text, empty when the step was done.
  QString Step(const QString& AStep)
  {
    // A step is NAME:VALUE, split at the first colon only, so "shot:C:/a.png" keeps the whole path
    // as the value.
    const QString LName = AStep.section(u':', 0, 0);
    const QString LValue = AStep.section(u':', 1);
    if (LName == u"editor")
      return EditorSearch(LValue);
    if (LName == u"show")
    {
      FDialog->show();
      if (!QTest::qWaitForWindowExposed(FDialog))
        return QStringLiteral("the dialog is not shown");
      return QString();
    }
    if (LName == u"set")
      return Set(LValue.section(u'=', 0, 0), LValue.section(u'=', 1));
    if (LName == u"engine")
      return ChooseEngine(LValue);
    if (LName == u"click")
    {
      // The button must exist as "Button" plus the name, and the name must be one of the three
      // listed, so other Button... children are refused.
      auto* LButton = FDialog->findChild<QAbstractButton*>(QStringLiteral("Button") + LValue);
      if (!LButton || !QStringList({"FindNext", "Replace", "ReplaceAll"}).contains(LValue))
        return QStringLiteral("no button %1").arg(LValue);
      Click(LButton);
      return QString();
    }
    if (LName == u"close")
    {
      Click(FDialog->ButtonClose);
      return QString();
    }
    if (LName == u"free-editor")
    {
      // Freed as a tab would be by code that forgot the dialog.
      delete FEditor.data();
      return QString();
    }
    if (LName == u"shot")
    {
      // grab renders the dialog to a pixmap; if the PNG cannot be written, the step fails.
      if (!FDialog->grab().save(LValue, "PNG"))
        return QStringLiteral("cannot write %1").arg(LValue);
      return QString();
    }
    if (LName == u"state")
    {
      State();
      return QString();
    }
    return QStringLiteral("unknown step %1").arg(AStep);
  }

private:
  void FindByDirection()
  {
    if (FDialog->RadioButtonDirectionForward->isChecked())
      FEditor->FindNext(true);
    else
      FEditor->FindPrevious(true);
  }

  void ShowMatches()
  {
    // With zero matches the status text is emptied, and one match shows MatchFound. More matches
    // fill MatchesFound with the 1-based current index and the count; for example, ItemIndex 2 of
    // 5 items gives 3 and 5.
    const qsizetype LCount = FEditor->Search()->Items().size();
    QString LText;
    if (LCount == 1)
      LText = LanguageDataModule().GetConstant(QStringLiteral("MatchFound"));
    else if (LCount > 1)
      LText = Format(LanguageDataModule().GetConstant(QStringLiteral("MatchesFound")),
                     {FEditor->Search()->ItemIndex + 1, int(LCount)});
    FDialog->StatusBar->showMessage(LText);
  }

  // A click where the dialog is shown, else as code clicks. A check box or
  // radio button takes it on its mark, as a wide one answers only there.
  static void Click(QAbstractButton* AButton)
  {
    // A checkable button is hit at x = min(8, width/2), centred vertically, so a 200-pixel-wide
    // check box is clicked at x 8 and a 10-pixel one at x 5. Other buttons are clicked at the
    // centre of their rect.
    const QPoint LPoint = AButton->isCheckable() ? QPoint(std::min(8, AButton->width() / 2), AButton->height() / 2)
                                                 : AButton->rect().center();
    if (AButton->isVisible())
      QTest::mouseClick(AButton, Qt::LeftButton, {}, LPoint);
    else
      AButton->click();
  }

  QString EditorSearch(const QString& AValue)
  {
    if (!FEditor)
      return QStringLiteral("no editor");
    // The text comes last and keeps its commas.
    const qsizetype LText = AValue.indexOf(QStringLiteral("text="));
    const QString LHead = LText < 0 ? AValue : AValue.left(LText);
    // Empty parts are skipped, so the comma before text= is harmless. An unknown key stops the
    // step with an error, after the settings before it have already been applied.
    for (const QString& LPart : LHead.split(u',', Qt::SkipEmptyParts))
    {
      const QString LKey = LPart.section(u'=', 0, 0);
      const QString LSetting = LPart.section(u'=', 1);
      if (LKey == u"engine")
      {
        TVellocSearchEngine LEngine;
        if (!EngineOf(LSetting, LEngine))
          return QStringLiteral("bad engine %1").arg(LSetting);
        FEditor->Search()->SetEngine(LEngine);
      }
      else if (LKey == u"case")
        FEditor->Search()->SetOption(TVellocSearchOption::soCaseSensitive, LSetting == u"1");
      else
        return QStringLiteral("unknown editor setting %1").arg(LPart);
    }
    if (LText >= 0)
      FEditor->Search()->SetSearchText(AValue.mid(LText + 5));
    return QString();
  }

  QString Set(const QString& AName, const QString& AValue)
  {
    // The widget is looked up by object name. An enabled combo box takes any text, while a
    // checkable button accepts only "0" or "1".
    QWidget* LWidget = FDialog->findChild<QWidget*>(AName);
    if (auto* LCombo = qobject_cast<QComboBox*>(LWidget))
    {
      if (!LCombo->isEnabled())
        return QStringLiteral("%1 is disabled").arg(AName);
      LCombo->setEditText(AValue);
      return QString();
    }
    auto* LButton = qobject_cast<QAbstractButton*>(LWidget);
    if (!LButton || !LButton->isCheckable() || (AValue != u"0" && AValue != u"1"))
      return QStringLiteral("cannot set %1 to %2").arg(AName, AValue);
    const bool LChecked = AValue == u"1";
    // If the button is already in the wanted state, nothing is clicked, so no toggle handler
    // fires.
    if (LButton->isChecked() == LChecked)
      return QString();
    // No click unchecks a radio button: that is only done in code.
    if (!LChecked && !qobject_cast<QCheckBox*>(LButton))
      LButton->setChecked(false);
    else
      Click(LButton);
    return QString();
  }

  // Opens the popup with its button and picks the engine with the keys.
  QString ChooseEngine(const QString& AValue)
  {
    TVellocSearchEngine LEngine;
    if (!EngineOf(AValue, LEngine))
      return QStringLiteral("bad engine %1").arg(AValue);
    TMyPopupSearchEngineDialog* LPopup = FDialog->PopupSearchEngineDialog();
    // Triggering the action should open the popup. The list's row number equals the engine number,
    // so engine:2 selects row 2, and Return should pick it and close the popup.
    FDialog->ActionSearchEngine->trigger();
    if (!LPopup->isVisible())
      return QStringLiteral("the search engine popup is not shown");
    QListView* LList = LPopup->VirtualDrawTree;
    LList->setCurrentIndex(LList->model()->index(int(LEngine), 0));
    QTest::keyClick(LList, Qt::Key_Return);
    if (LPopup->isVisible())
      return QStringLiteral("the search engine popup stays open");
    return QString();
  }

  void State()
  {
    // Lists the object names of checked buttons and of the dialog's enabled actions.
    QJsonArray LChecked;
    for (const QAbstractButton* LButton : FDialog->findChildren<QAbstractButton*>())
      if (LButton->isCheckable() && LButton->isChecked())
        LChecked.append(LButton->objectName());
    QJsonArray LEnabled;
    for (const QAction* LAction : FDialog->actions())
      if (LAction->isEnabled())
        LEnabled.append(LAction->objectName());
    const QJsonObject LDialog{{QStringLiteral("visible"), FDialog->isVisible()},
                              {QStringLiteral("caption"), FDialog->windowTitle()},
                              {QStringLiteral("engine"), int(FDialog->SearchEngine())},
                              {QStringLiteral("checked"), LChecked},
                              {QStringLiteral("enabled"), LEnabled},
                              {QStringLiteral("searchFor"), FDialog->SearchFor()},
                              {QStringLiteral("replaceWith"), FDialog->ReplaceWith()},
                              {QStringLiteral("replaceWithEnabled"), FDialog->ComboBoxReplaceWith->isEnabled()},
                              {QStringLiteral("status"), FDialog->StatusBar->currentMessage()},
                              {QStringLiteral("saved"), FDialog->EditorDictionaryCount()},
                              {QStringLiteral("x"), FDialog->x()},
                              {QStringLiteral("y"), FDialog->y()}};
    // Stays a JSON null when the editor has been freed, so the printed line still has an "editor"
    // key.
    QJsonValue LEditorState;
    if (FEditor)
    {
      const TVellocSearch* LSearch = FEditor->Search();
      LEditorState =
          QJsonObject{{QStringLiteral("engine"), int(LSearch->Engine())},
                      {QStringLiteral("options"), FlagNames(LSearch->Options(), CSearchOptionNames)},
                      {QStringLiteral("inSelection"), LSearch->InSelection()->Active()},
                      {QStringLiteral("replaceOptions"), FlagNames(FEditor->Replace()->Options(), CReplaceOptionNames)},
                      {QStringLiteral("replaceAction"),
                       QString::fromLatin1(CReplaceActionNames[int(FEditor->Replace()->Action())])},
                      {QStringLiteral("searchText"), LSearch->SearchText()},
                      {QStringLiteral("results"), int(LSearch->Items().size())},
                      {QStringLiteral("selection"), FEditor->SelectedText()},
                      {QStringLiteral("text"), FEditor->Text()}};
    }
    const QJsonObject LState{{QStringLiteral("dialog"), LDialog}, {QStringLiteral("editor"), LEditorState}};
    // The whole state is printed as one compact JSON line.
    ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
  }

  TReplaceDialog* FDialog;
  QWidget FWindow;
  QPointer<TVelloc> FEditor;
};

int RunReplaceDialog(const QStringList& AArguments)
{
  QString LFile;
  QString LIniFolder;
  QStringList LSteps;
  // "--ini" followed by another argument takes that argument as the folder, wherever it stands.
  // The first other argument is FILE and all the rest are steps, kept in order; a final "--ini"
  // with nothing after it counts as FILE or as a step.
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--ini" && LIndex + 1 < AArguments.size())
      LIniFolder = AArguments[++LIndex];
    else if (LFile.isEmpty())
      LFile = LArgument;
    else
      LSteps.append(LArgument);
  }
  if (LFile.isEmpty() || LSteps.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  if (!QFileInfo(LFile).isFile())
  {
    ProbeError(QStringLiteral("no such file: %1\n").arg(LFile));
    return 1;
  }
  // The settings file is FOLDER's scrivora.ini; without one none is used.
  AppParams.UseIni = !LIniFolder.isEmpty();
  if (!LIniFolder.isEmpty())
  {
    if (!QFileInfo(LIniFolder).isDir())
    {
      ProbeError(QStringLiteral("no folder \"%1\"\n").arg(LIniFolder));
      return 1;
    }
    AppParams.IniPath = QFileInfo(LIniFolder).absoluteFilePath();
    AppParams.ApplicationIniFilename = QDir(AppParams.IniPath).filePath(QStringLiteral("scrivora"));
  }
  // NoIni is called whether or not a folder was given.
  OptionsContainer().NoIni();
  // Every message box is printed as "error" plus its text and answered with mrOk by a
  // TProbeAnsweredForm, so no step waits on a modal dialog.
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
      });
  // Errors reported through the hook go to the output in the same "error" form.
  SetErrorHook([](const QString& AMessage) { ProbeOut(QStringLiteral("error ") + AMessage + u'\n'); });
  int LResult = 0;
  try
  {
    // LRun lives only inside the try block, so on a normal or thrown exit its destructor unbinds
    // the handlers before the dialog is deleted below.
    TReplaceDialogRun LRun(ReplaceDialog());
    if (!LRun.Open(LFile))
    {
      ProbeError(QStringLiteral("the editor is not shown\n"));
      return 1;
    }
    LRun.Bind();
    for (const QString& LStep : LSteps)
    {
      // The first failing step prints its error and sets exit code 1; the steps after it are not
      // run.
      const QString LError = LRun.Step(LStep);
      if (!LError.isEmpty())
      {
        ProbeError(LError + u'\n');
        LResult = 1;
        break;
      }
    }
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    LResult = 1;
  }
  catch (const std::exception& E)
  {
    ProbeError(QString::fromLocal8Bit(E.what()) + u'\n');
    LResult = 1;
  }
  delete ReplaceDialogInstance();
  return LResult;
}

const TProbeRegistration GRegistration({"replace-dialog", "FILE [--ini FOLDER] STEP...",
                                        "drives the replace dialog over an editor holding FILE", RunReplaceDialog, true,
                                        false, 1280, 1024});

} // namespace
} // namespace ProbeReplaceDialogCommand

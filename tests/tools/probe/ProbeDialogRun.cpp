// probe dialog-run: one of the pickers offscreen, driven by real key and
// mouse events; it prints what the picker reports.

#include "Probe.h"
#include "ProbeAnswers.h"

#include "ModalRunner.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.AES.h"
#include "Scrivora.Dialog.Popup.Encoding.h"
#include "Scrivora.Dialog.Popup.Files.h"
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"
#include "Scrivora.Dialog.Popup.Highlighter.h"
#include "Scrivora.Main.TestState.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QThread>
#include <memory>

namespace ProbeDialogRunCommand
{
namespace
{

const char* const CUsage =
    "usage: probe dialog-run NAME [--ini FILE] [--languages DIR --language L] [--answers A,...]\n"
    "       [--entries FILE] [--current TEXT] [--parent-height H] STEP...\n"
    "       [--type encrypt|decrypt --editor FILE [--select L:C-L:C]]\n"
    "names: PopupEncodingDialog PopupFilesDialog PopupHighlighterDialog PopupHighlighterColorDialog AESDialog\n"
    "steps: type:OBJECT=TEXT keys:OBJECT=KEY KEY... click:OBJECT[:ROW] select:OBJECT=TEXT action:NAME wait:MS "
    "shot:PNG dump\n";

// The window the steps act on: a popup or dialog in front, else the picker.
QWidget* Topmost(QWidget* APicker)
{
  if (QWidget* LPopup = QApplication::activePopupWidget())
    return LPopup;
  if (QWidget* LModal = QApplication::activeModalWidget())
    return LModal;
  return APicker;
}

QJsonObject Dump(const QWidget* AWindow)
{
  const QWidget* LFocus = QApplication::focusWidget();
  return QJsonObject{{QStringLiteral("width"), AWindow->width()},
                     {QStringLiteral("height"), AWindow->height()},
                     {QStringLiteral("visible"), AWindow->isVisible()},
                     {QStringLiteral("focus"), LFocus ? LFocus->objectName() : QString()},
                     {QStringLiteral("controls"), WindowControlsJson(AWindow)}};
}

QWidget* FindControl(QWidget* AWindow, const QString& AName)
{
  if (AName == AWindow->objectName())
    return AWindow;
  return AWindow->findChild<QWidget*>(AName);
}

void ClickRow(QAbstractItemView* AView, const QModelIndex& AIndex)
{
  AView->scrollTo(AIndex);
  QTest::mouseClick(AView->viewport(), Qt::LeftButton, {}, AView->visualRect(AIndex).center());
}

// The steps, each on the window in front (a popup or dialog over ABase).
int RunSteps(QWidget* ABase, const QStringList& ASteps)
{
  for (const QString& LStep : ASteps)
  {
    const QString LKind = LStep.section(u':', 0, 0);
    const QString LRest = LStep.section(u':', 1);
    const QString LObject = LRest.section(u'=', 0, 0).section(u':', 0, 0);
    QWidget* LWindow = Topmost(ABase);
    const bool LNeedsControl = LKind != u"dump" && LKind != u"wait" && LKind != u"action" && LKind != u"shot";
    QWidget* LControl = LNeedsControl ? FindControl(LWindow, LObject) : nullptr;
    if (LNeedsControl && !LControl)
    {
      ProbeError(QStringLiteral("no control \"%1\"\n").arg(LObject));
      return 1;
    }
    if (LKind == u"type")
    {
      LControl->setFocus();
      if (auto* LEdit = qobject_cast<QLineEdit*>(LControl))
        LEdit->selectAll();
      QTest::keyClicks(LControl, LRest.section(u'=', 1));
    }
    else if (LKind == u"keys")
    {
      for (const QString& LKey : LRest.section(u'=', 1).split(u' ', Qt::SkipEmptyParts))
      {
        const QKeySequence LSequence = QKeySequence::fromString(LKey);
        if (LSequence.isEmpty())
        {
          ProbeError(QStringLiteral("unknown key \"%1\"\n").arg(LKey));
          return 2;
        }
        // Each key to what has the focus now: a key may move it.
        QWidget* LTarget = QApplication::focusWidget() ? QApplication::focusWidget() : LControl;
        QTest::keyClick(LTarget, LSequence[0].key(), LSequence[0].keyboardModifiers());
      }
    }
    else if (LKind == u"click")
    {
      auto* LView = qobject_cast<QAbstractItemView*>(LControl);
      const QString LRow = LRest.section(u':', 1);
      if (LView && !LRow.isEmpty())
        ClickRow(LView, LView->model()->index(LRow.toInt(), 0));
      else
        QTest::mouseClick(LControl, Qt::LeftButton);
    }
    else if (LKind == u"select")
    {
      const QString LText = LRest.section(u'=', 1);
      if (auto* LCombo = qobject_cast<QComboBox*>(LControl))
        LCombo->setCurrentIndex(LCombo->findText(LText, Qt::MatchExactly));
      else if (auto* LView = qobject_cast<QAbstractItemView*>(LControl))
      {
        const QModelIndexList LFound =
            LView->model()->match(LView->model()->index(0, 0), Qt::DisplayRole, LText, 1, Qt::MatchExactly);
        if (LFound.isEmpty())
        {
          ProbeError(QStringLiteral("no row \"%1\" in %2\n").arg(LText, LObject));
          return 1;
        }
        ClickRow(LView, LFound.first());
      }
    }
    else if (LKind == u"action")
    {
      auto* LAction = LWindow->findChild<QAction*>(LRest);
      if (!LAction)
      {
        ProbeError(QStringLiteral("no action \"%1\"\n").arg(LRest));
        return 1;
      }
      LAction->trigger();
    }
    else if (LKind == u"wait")
      QTest::qWait(LRest.toInt());
    else if (LKind == u"shot")
      LWindow->grab().save(LRest);
    else if (LKind == u"dump")
      ProbeOut(QString::fromUtf8(QJsonDocument(Dump(LWindow)).toJson(QJsonDocument::Compact)) + u'\n');
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
    QCoreApplication::processEvents();
  }
  return 0;
}

int RunAESDialog(const QString& AType, const QString& AEditorFile, const QString& ASelect, const QStringList& ASteps);

int Run(const QStringList& AArguments)
{
  if (AArguments.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  const QString LName = AArguments.first();
  QString LEntriesFile;
  QString LCurrent;
  int32_t LParentHeight = 0;
  QString LType;
  QString LEditorFile;
  QString LSelect;
  QStringList LSteps;
  QStringList LAnswers;
  for (qsizetype LIndex = 1; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--ini" && LIndex + 1 < AArguments.size())
      OptionsContainer().ReadIniFile(AArguments[++LIndex]);
    else if (LArgument == u"--languages" && LIndex + 1 < AArguments.size())
      SetLanguagesPath(AArguments[++LIndex]);
    else if (LArgument == u"--language" && LIndex + 1 < AArguments.size())
      LoadLanguage(AArguments[++LIndex]);
    else if (LArgument == u"--answers" && LIndex + 1 < AArguments.size())
      LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    else if (LArgument == u"--entries" && LIndex + 1 < AArguments.size())
      LEntriesFile = AArguments[++LIndex];
    else if (LArgument == u"--current" && LIndex + 1 < AArguments.size())
      LCurrent = AArguments[++LIndex];
    else if (LArgument == u"--parent-height" && LIndex + 1 < AArguments.size())
      LParentHeight = AArguments[++LIndex].toInt();
    else if (LArgument == u"--type" && LIndex + 1 < AArguments.size())
      LType = AArguments[++LIndex];
    else if (LArgument == u"--editor" && LIndex + 1 < AArguments.size())
      LEditorFile = AArguments[++LIndex];
    else if (LArgument == u"--select" && LIndex + 1 < AArguments.size())
      LSelect = AArguments[++LIndex];
    else
      LSteps.append(LArgument);
  }
  QStringList LEntries;
  if (!LEntriesFile.isEmpty())
  {
    QFile LFile(LEntriesFile);
    if (!LFile.open(QIODevice::ReadOnly))
    {
      ProbeError(QStringLiteral("cannot read %1\n").arg(LEntriesFile));
      return 1;
    }
    LEntries = QString::fromUtf8(LFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Message boxes are said, and answered from the list (an unknown answer or
  // none left cancels).
  SetMessageDialogFactory(
      [&LAnswers](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                  TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        const bool LQuestion = AButtons.Contains(TMsgDlgBtn::mbYes) || AButtons.Contains(TMsgDlgBtn::mbCancel);
        ProbeOut((LQuestion ? QStringLiteral("ask ") : QStringLiteral("error ")) + AMessage + u'\n');
        TModalResult LResult = LQuestion ? AnswerOf(LAnswers.isEmpty() ? QString() : LAnswers.takeFirst()) : mrOk;
        if (LResult < 0)
          LResult = mrCancel;
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, LResult);
      });
  if (LName == u"AESDialog")
    return RunAESDialog(LType, LEditorFile, LSelect, LSteps);
  CreateDataModuleImages().FillSysImageList();
  QWidget LParent;
  LParent.resize(800, LParentHeight > 0 ? LParentHeight : 600);
  std::unique_ptr<TPopupPickerDialog> LPicker;
  const auto LChosen = [](const QString& AValue) { ProbeOut(QStringLiteral("chosen ") + AValue + u'\n'); };
  const auto LCurrentValue = [LCurrent](QObject*, QString& AValue) { AValue = LCurrent; };
  if (LName == u"PopupEncodingDialog")
  {
    auto* LEncoding = new TPopupEncodingDialog(&LParent);
    LEncoding->OnGetSelectedEncoding = LCurrentValue;
    LEncoding->OnSelectEncoding = [LChosen](QObject*, int32_t AIndex) { LChosen(QString::number(AIndex)); };
    LPicker.reset(LEncoding);
  }
  else if (LName == u"PopupFilesDialog")
  {
    auto* LFiles = new TPopupFilesDialog(&LParent);
    // "path TAB number" a line; without a number the line's place.
    LFiles->OnGetFiles = [LEntries](QObject*, TPopupFilesDialog::TFileEntries& AFiles)
    {
      for (qsizetype LIndex = 0; LIndex < LEntries.size(); ++LIndex)
      {
        const QString LPath = LEntries[LIndex].section(u'\t', 0, 0);
        bool LNumber = false;
        const int32_t LPage = LEntries[LIndex].section(u'\t', 1, 1).toInt(&LNumber);
        AFiles.append({LPath, LNumber ? LPage : int32_t(LIndex)});
      }
    };
    LFiles->OnGetSelectedFile = LCurrentValue;
    LFiles->OnSelectFile = [LChosen](QObject*, int32_t APage) { LChosen(QString::number(APage)); };
    LPicker.reset(LFiles);
  }
  else if (LName == u"PopupHighlighterDialog")
  {
    // Without entries: the program's own names.
    OptionsContainer().HighlighterStrings = LEntriesFile.isEmpty() ? LanguageDataModule().GetHighlighters() : LEntries;
    auto* LHighlighter = new TPopupHighlighterDialog(&LParent);
    LHighlighter->OnGetSelectedHighlighter = LCurrentValue;
    LHighlighter->OnSelectHighlighter = [LChosen](QObject*, const QString& AName) { LChosen(AName); };
    LPicker.reset(LHighlighter);
  }
  else if (LName == u"PopupHighlighterColorDialog")
  {
    OptionsContainer().HighlighterColorStrings =
        LEntriesFile.isEmpty() ? LanguageDataModule().GetHighlighterColors() : LEntries;
    auto* LColors = new TPopupHighlighterColorDialog(&LParent);
    LColors->OnGetSelectedThemeColor = LCurrentValue;
    LColors->OnSelectHighlighterColor = [LChosen](QObject*, const QString& AName) { LChosen(AName); };
    LPicker.reset(LColors);
  }
  else
  {
    ProbeError(QStringLiteral("unknown dialog \"%1\"\n%2").arg(LName, QString::fromLatin1(CUsage)));
    return 2;
  }
  LPicker->SetParentHeight(LParentHeight);
  LPicker->OnPopupClose = [](QObject*, bool ASkip)
  { ProbeOut(ASkip ? QStringLiteral("closed true\n") : QStringLiteral("closed false\n")); };
  LPicker->move(10, 10);
  LPicker->show();
  const bool LExposed = QTest::qWaitForWindowExposed(LPicker.get());
  Q_UNUSED(LExposed);
  return RunSteps(LPicker.get(), LSteps);
}

// "L:C" from 1, as a text position (line from 0, char from 1).
bool ParsePosition(const QString& AText, TVellocTextPosition& APosition)
{
  bool LLineOk = false;
  bool LCharOk = false;
  APosition.Line = AText.section(u':', 0, 0).toInt(&LLineOk) - 1;
  APosition.Char = AText.section(u':', 1, 1).toInt(&LCharOk);
  return LLineOk && LCharOk && APosition.Line >= 0 && APosition.Char >= 1;
}

// The real dialog on an editor that holds the file: its modal run is the
// steps, on the dialog shown without a loop of its own.
int RunAESDialog(const QString& AType, const QString& AEditorFile, const QString& ASelect, const QStringList& ASteps)
{
  if ((AType != u"encrypt" && AType != u"decrypt") || AEditorFile.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe dialog-run AESDialog --type encrypt|decrypt --editor FILE "
                              "[--select L:C-L:C] STEP...\n"));
    return 2;
  }
  QWidget LWindow;
  LWindow.resize(600, 400);
  TVelloc LEditor(&LWindow);
  LEditor.resize(600, 400);
  LEditor.LoadFromFile(AEditorFile);
  if (!ASelect.isEmpty())
  {
    TVellocTextPosition LBegin;
    TVellocTextPosition LEnd;
    if (!ParsePosition(ASelect.section(u'-', 0, 0), LBegin) || !ParsePosition(ASelect.section(u'-', 1, 1), LEnd))
    {
      ProbeError(QStringLiteral("bad selection \"%1\"\n").arg(ASelect));
      return 2;
    }
    LEditor.SetTextPositionAndSelection(LEnd, LBegin, LEnd);
  }
  LWindow.show();
  int LStepsResult = 0;
  SetModalRunner(
      [&ASteps, &LStepsResult](QDialog* ADialog)
      {
        ADialog->setResult(mrCancel);
        ADialog->show();
        const bool LExposed = QTest::qWaitForWindowExposed(ADialog);
        Q_UNUSED(LExposed);
        LStepsResult = RunSteps(ADialog, ASteps);
        if (ADialog->isVisible())
          ADialog->done(mrCancel);
        return ADialog->result();
      });
  const bool LResult = AESDialog(&LWindow)->Execute(
      AType == u"encrypt" ? TAESExecuteType::etEncrypt : TAESExecuteType::etDecrypt, &LEditor);
  SetModalRunner({});
  if (LStepsResult != 0)
    return LStepsResult;
  ProbeOut(LResult ? QStringLiteral("result true\n") : QStringLiteral("result false\n"));
  ProbeOut(QStringLiteral("modified %1\n").arg(LEditor.Modified() ? u"true" : u"false"));
  const QJsonArray LText{LEditor.Text()};
  const QByteArray LJson = QJsonDocument(LText).toJson(QJsonDocument::Compact);
  ProbeOut(QStringLiteral("text ") + QString::fromUtf8(LJson.mid(1, LJson.size() - 2)) + u'\n');
  return 0;
}

const TProbeRegistration GRegistration({"dialog-run",
                                        "NAME [--entries FILE] [--current TEXT] [--parent-height H] STEP...",
                                        "runs a picker offscreen under real events: type:OBJECT=TEXT, "
                                        "keys:OBJECT=KEYS, click:OBJECT[:ROW], select:OBJECT=TEXT, action:NAME, "
                                        "wait:MS, dump; prints "
                                        "\"chosen VALUE\" and \"closed SKIP\"",
                                        Run, true});

} // namespace
} // namespace ProbeDialogRunCommand

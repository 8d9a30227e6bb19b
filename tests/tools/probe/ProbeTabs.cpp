// probe tabs: a tab manager in a plain window, driven step by step.

#include "Exception.h"
#include "MessageDialog.h"
#include "Probe.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace
{

class TProbeAnsweredForm : public TMessageDialogForm
{
public:
  TProbeAnsweredForm(const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault,
                     TModalResult AResult)
      : TMessageDialogForm(AMessage, AType, AButtons, ADefault), FResult(AResult)
  {
  }
  TModalResult ShowModal() override { return FResult; }

private:
  TModalResult FResult;
};

// "yes", "no", "ok", "cancel", ... or a modal result number; -1 for neither.
TModalResult AnswerOf(const QString& AText)
{
  static const QHash<QString, TModalResult> LNames = {
      {QStringLiteral("ok"), mrOk},           {QStringLiteral("cancel"), mrCancel},
      {QStringLiteral("abort"), mrAbort},     {QStringLiteral("retry"), mrRetry},
      {QStringLiteral("ignore"), mrIgnore},   {QStringLiteral("yes"), mrYes},
      {QStringLiteral("no"), mrNo},           {QStringLiteral("all"), mrAll},
      {QStringLiteral("notoall"), mrNoToAll}, {QStringLiteral("yestoall"), mrYesToAll}};
  bool LNumber = false;
  const int LValue = AText.toInt(&LNumber);
  if (LNumber)
    return LValue;
  return LNames.value(AText.toLower(), -1);
}

QString ViewOf(TsTabSheet* APage)
{
  if (APage->ImageView().Image32)
    return QStringLiteral("image");
  if (APage->PDFView().PDFiumControl)
    return QStringLiteral("pdf");
  return QStringLiteral("text");
}

void PrintState(TEditor& AEditor, TMyPageControl& AControl, int AAllTabsClosed)
{
  QJsonArray LTabs;
  for (int LIndex = 0; LIndex < AControl.PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = AEditor.DocumentPage(LIndex);
    const TVelloc* LEditor = LPage->Editor();
    LTabs.append(QJsonObject{{QStringLiteral("caption"), LPage->Caption()},
                             {QStringLiteral("file"), LEditor ? LEditor->FullFilename() : QString()},
                             {QStringLiteral("modified"), LEditor && LEditor->Modified()},
                             {QStringLiteral("visible"), LPage->TabVisible()},
                             {QStringLiteral("view"), ViewOf(LPage)},
                             {QStringLiteral("kind"), LEditor ? LEditor->Tag() : 0},
                             {QStringLiteral("loadFailed"), LPage->Flags().LoadFailed}});
  }
  auto* LLast = qobject_cast<TMyTabSheet*>(AControl.widget(AControl.PageCount() - 1));
  QJsonObject LState{{QStringLiteral("active"), AControl.ActivePage() ? AControl.currentIndex() : -1},
                     {QStringLiteral("pageCount"), AControl.PageCount()},
                     {QStringLiteral("newTabLast"), LLast && LLast->TabType() == TTabType::ttButton},
                     {QStringLiteral("modifiedEditors"), AEditor.ModifiedEditors()},
                     {QStringLiteral("otherModified"), AEditor.AnyDocumentModified(false)},
                     {QStringLiteral("anyModified"), AEditor.AnyDocumentModified(true)},
                     {QStringLiteral("openFiles"), QJsonArray::fromStringList(AEditor.GetOpenFilesList())},
                     {QStringLiteral("allTabsClosed"), AAllTabsClosed},
                     {QStringLiteral("tabs"), LTabs}};
  ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
}

int RunTabs(const QStringList& AArguments)
{
  QString LOptionsFile;
  QList<TModalResult> LAnswers;
  QStringList LSteps;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if ((LArgument == QLatin1String("--options") || LArgument == QLatin1String("--answers")) &&
        LIndex + 1 < AArguments.size())
    {
      const QString LValue = AArguments[++LIndex];
      if (LArgument == QLatin1String("--options"))
        LOptionsFile = LValue;
      else
        for (const QString& LAnswer : LValue.split(u',', Qt::SkipEmptyParts))
        {
          const TModalResult LResult = AnswerOf(LAnswer);
          if (LResult < 0)
          {
            ProbeError(QStringLiteral("unknown answer \"%1\"\n").arg(LAnswer));
            return 2;
          }
          LAnswers.append(LResult);
        }
    }
    else
      LSteps.append(LArgument);
  }
  if (LSteps.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe tabs [--options FILE] [--answers A,B,...] STEP...\n"));
    return 2;
  }
  try
  {
    if (!LOptionsFile.isEmpty())
    {
      if (!QFileInfo(LOptionsFile).isFile())
      {
        ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(LOptionsFile));
        return 1;
      }
      OptionsContainer().ReadIniFile(LOptionsFile);
    }
    else
      OptionsContainer().NoIni();

    const TMessageDialogFactory LPrevious = SetMessageDialogFactory(
        [&LAnswers](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                    TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
        {
          const bool LQuestion = AButtons.Contains(TMsgDlgBtn::mbYes) || AButtons.Contains(TMsgDlgBtn::mbCancel) ||
                                 AButtons.Contains(TMsgDlgBtn::mbNo) || AType == TMsgDlgType::mtConfirmation;
          if (!LQuestion)
          {
            ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
            return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
          }
          if (LAnswers.isEmpty())
          {
            ProbeError(QStringLiteral("unexpected question: ") + AMessage + u'\n');
            std::fflush(stdout);
            std::exit(3);
          }
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, LAnswers.takeFirst());
        });

    QWidget LWindow;
    auto* LLayout = new QVBoxLayout(&LWindow);
    auto* LControl = new TMyPageControl(&LWindow);
    LLayout->addWidget(LControl);
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetTabSkin(QStringLiteral("TRANSPARENT"));
    LNewTab->SetPageControl(LControl);
    LControl->SetActivePage(nullptr);
    LWindow.resize(800, 600);
    LWindow.show();

    int LAllTabsClosed = 0;
    int LUntitled = 0;
    TEditor LEditor(LControl, nullptr);
    LEditor.GetNewFilename = [&LUntitled] { return QStringLiteral("Untitled%1").arg(++LUntitled); };
    LEditor.OnAllTabsClosed = [&LAllTabsClosed](QObject*) { ++LAllTabsClosed; };

    for (const QString& LStep : LSteps)
    {
      const QString LName = LStep.section(u':', 0, 0);
      const QString LValue = LStep.section(u':', 1);
      if (LName == QLatin1String("create"))
      {
        TEditorOpenParams LParams;
        LParams.Filename = LValue.isEmpty() ? QString() : QFileInfo(LValue).absoluteFilePath();
        LEditor.CreateTabSheet(LParams);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("next"))
        LEditor.NextPage();
      else if (LName == QLatin1String("prev"))
        LEditor.PreviousPage();
      else if (LName == QLatin1String("activate"))
      {
        bool LNumber = false;
        const int LIndex = LValue.toInt(&LNumber);
        if (!LNumber || LIndex < 0 || LIndex >= LControl->PageCount() - 1)
        {
          ProbeError(QStringLiteral("no document tab %1\n").arg(LValue));
          return 1;
        }
        LEditor.SetActivePage(LEditor.DocumentPage(LIndex));
      }
      else if (LName == QLatin1String("type"))
      {
        TVelloc* LFocused = LEditor.GetFocusedEditor();
        if (!LFocused)
        {
          ProbeError(QStringLiteral("no editor to type into\n"));
          return 1;
        }
        LFocused->setFocus();
        QTest::keyClicks(LFocused, LValue);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("mark"))
        LEditor.SetActivePageCaptionModified(LValue == QLatin1String("1"));
      else if (LName == QLatin1String("hide"))
      {
        bool LNumber = false;
        const int LIndex = LValue.toInt(&LNumber);
        if (!LNumber || LIndex < 0 || LIndex >= LControl->PageCount() - 1)
        {
          ProbeError(QStringLiteral("no document tab %1\n").arg(LValue));
          return 1;
        }
        LEditor.DocumentPage(LIndex)->SetTabVisible(false);
        LEditor.UpdateModifiedEditors();
      }
      else if (LName == QLatin1String("none"))
        LEditor.SetActivePage(nullptr);
      else if (LName == QLatin1String("state"))
        PrintState(LEditor, *LControl, LAllTabsClosed);
      else
      {
        ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
        return 2;
      }
      QCoreApplication::processEvents();
    }
    SetMessageDialogFactory(LPrevious);
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

const TProbeRegistration GTabs({"tabs", "[--options FILE] [--answers A,B,...] STEP...",
                                "runs document tabs in a plain window: create[:FILE], next, prev, activate:N, "
                                "type:TEXT, mark:0|1, hide:N, none, state (one JSON line)",
                                RunTabs, true});

} // namespace

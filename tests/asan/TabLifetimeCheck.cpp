// Creates and frees many document tabs of a long licence text under
// AddressSanitizer: any invalid access aborts, and LeakSanitizer fails the
// run at exit when a tab, its views or the tab manager leave memory behind.
#include "ErrorBoundary.h"
#include "MessageDialog.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace
{
// Debian's base system ships it: a long plain text document.
const char* const CLicence = "/usr/share/common-licenses/GPL-3";
constexpr int CTabs = 200;

int GFailures = 0;

void Check(bool ACondition, const char* AWhat)
{
  if (!ACondition)
  {
    std::fprintf(stderr, "check failed: %s\n", AWhat);
    ++GFailures;
  }
}

// Every message box of the run is a failure: loading the licence shows none.
class TFailingForm : public TMessageDialogForm
{
public:
  using TMessageDialogForm::TMessageDialogForm;
  TModalResult ShowModal() override
  {
    std::fprintf(stderr, "message shown: %s\n", qUtf8Printable(Message()));
    ++GFailures;
    return mrOk;
  }
};

QStringList LinesOf(const QString& AFilename)
{
  QFile LFile(AFilename);
  if (!LFile.open(QIODevice::ReadOnly))
    return {};
  QStringList LLines = QString::fromUtf8(LFile.readAll()).split(u'\n');
  if (!LLines.isEmpty() && LLines.last().isEmpty())
    LLines.removeLast();
  return LLines;
}

// The editor holds every line of the file, the last one included.
bool HoldsWhole(const TVelloc* AEditor, const QStringList& ALines)
{
  const TVellocLines* LLines = AEditor->Lines();
  if (LLines->Count() < ALines.size())
    return false;
  for (int LIndex : {0, int(ALines.size()) / 2, int(ALines.size()) - 1})
    if (LLines->Get(LIndex) != ALines[LIndex])
      return false;
  return true;
}

bool NewTabLast(const TMyPageControl& AControl)
{
  const auto* LLast = qobject_cast<const TMyTabSheet*>(AControl.widget(AControl.PageCount() - 1));
  return LLast && LLast->TabType() == TTabType::ttButton;
}
} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Nothing of the user's settings is read or written.
  QTemporaryDir LHome;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(LHome.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(LHome.filePath(QStringLiteral("data"))));
  QApplication LApplication(argc, argv);
  SetErrorHook(
      [](const QString& AMessage)
      {
        std::fprintf(stderr, "error hook: %s\n", qUtf8Printable(AMessage));
        ++GFailures;
      });
  SetMessageDialogFactory([](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault)
                          { return std::make_unique<TFailingForm>(AMessage, AType, AButtons, ADefault); });

  const QString LLicence = QString::fromLatin1(CLicence);
  const QStringList LLicenceLines = LinesOf(LLicence);
  if (LLicenceLines.size() < 100)
  {
    std::fprintf(stderr, "%s is missing or short: install base-files\n", CLicence);
    return 1;
  }
  OptionsContainer().NoIni();

  auto LWindow = std::make_unique<QWidget>();
  auto* LLayout = new QVBoxLayout(LWindow.get());
  auto* LControl = new TMyPageControl(LWindow.get());
  LLayout->addWidget(LControl);
  auto* LNewTab = new TsTabSheet();
  LNewTab->SetTabType(TTabType::ttButton);
  LNewTab->SetPageControl(LControl);
  LControl->SetActivePage(nullptr);
  LWindow->resize(800, 600);
  LWindow->show();
  Check(QTest::qWaitForWindowExposed(LWindow.get()), "the window is shown");

  auto LEditor = std::make_unique<TEditor>(LControl, nullptr);
  int LUntitled = 0;
  LEditor->GetNewFilename = [&LUntitled] { return QStringLiteral("Untitled%1").arg(++LUntitled); };
  int LAllTabsClosed = 0;
  LEditor->OnAllTabsClosed = [&LAllTabsClosed](QObject*) { ++LAllTabsClosed; };

  // Tabs of the licence, some hidden, some with a minimap, some untitled.
  QList<QPointer<TsTabSheet>> LPages;
  for (int LIndex = 0; LIndex < CTabs; ++LIndex)
  {
    TEditorOpenParams LParams;
    if (LIndex % 10 != 9)
      LParams.Filename = LLicence;
    LParams.TabVisible = LIndex % 7 != 3;
    LParams.ShowMinimap = LIndex % 5 == 0;
    TsTabSheet* LPage = LEditor->CreateTabSheet(LParams);
    LPages.append(LPage);
    const bool LOwnTab = LPages.size() == 1 || LPage != LPages[LPages.size() - 2];
    Check(LOwnTab && LPage->Editor(), "every tab has its own editor");
    if (!LParams.Filename.isEmpty())
      Check(HoldsWhole(LPage->Editor(), LLicenceLines) && !LPage->Flags().LoadFailed, "the licence loads whole");
    if (LIndex % 20 == 0)
    {
      // Some are painted, typed into and given all options.
      LEditor->SetActivePage(LPage);
      LWindow->grab();
      TVelloc* LFocused = LEditor->GetFocusedEditor();
      Check(LFocused == LPage->Editor(), "the active tab's editor has the focus");
      LFocused->setFocus();
      QTest::keyClicks(LFocused, QStringLiteral("typed"));
      LEditor->SetEditorModified(LFocused, true);
      LEditor->SetTabSheetOptions(LPage, true);
    }
    QCoreApplication::processEvents();
  }
  Check(LControl->PageCount() == CTabs + 1, "every tab is a page");
  Check(NewTabLast(*LControl), "the new-tab page stays last");
  Check(LEditor->ModifiedEditors() && LEditor->AnyDocumentModified(true), "the typed tabs are modified");
  Check(LEditor->GetOpenFilesList().size() == CTabs - CTabs / 10, "the licence tabs are open files");
  TsTabSheet* LStart = LEditor->GetActivePage();
  for (int LStep = 0; LStep < CTabs; ++LStep)
    LEditor->NextPage();
  Check(LEditor->GetActivePage() == LStart, "a full cycle comes back");
  LEditor->PreviousPage();
  LEditor->NextPage();
  Check(LEditor->GetActivePage() == LStart, "back and forth comes back");

  // Freed one by one: the active tab, one from the middle, the first.
  int LFreed = 0;
  while (LFreed < CTabs)
  {
    TsTabSheet* LVictim = nullptr;
    switch (LFreed % 3)
    {
    case 0: LVictim = LEditor->GetActivePage(); break;
    case 1: LVictim = LEditor->DocumentPage((LControl->PageCount() - 1) / 2); break;
    default: LVictim = LEditor->DocumentPage(0); break;
    }
    if (!LVictim)
      LVictim = LEditor->DocumentPage(0);
    delete LVictim;
    ++LFreed;
    Check(LControl->PageCount() == CTabs + 1 - LFreed, "a freed tab leaves the control");
    Check(NewTabLast(*LControl), "the new-tab page stays last while tabs go");
    LEditor->UpdateModifiedEditors();
    LEditor->NextPage();
    Check(LEditor->GetActivePage() || LControl->PageCount() == 1, "a document tab stays active");
    if (LFreed % 25 == 0)
    {
      LWindow->grab();
      QCoreApplication::processEvents();
    }
  }
  for (const QPointer<TsTabSheet>& LPage : LPages)
    Check(LPage.isNull(), "no tab outlives its freeing");
  Check(!LEditor->ModifiedEditors() && LEditor->GetOpenFilesList().isEmpty(), "no document is left");
  // As closing the last tab does; then nothing activates the new-tab page.
  LEditor->SetActivePage(nullptr);
  Check(LAllTabsClosed == 1, "closing the last tab is reported once");
  LEditor->NextPage();
  LEditor->PreviousPage();
  Check(!LControl->ActivePage(), "the new-tab page is never active");

  // The untouched untitled tab is reused for the licence; then the manager
  // and the window go with their tabs still in place.
  TsTabSheet* LUntitledPage = LEditor->CreateTabSheet();
  TEditorOpenParams LLicenceParams;
  LLicenceParams.Filename = LLicence;
  Check(LEditor->CreateTabSheet(LLicenceParams) == LUntitledPage, "the untitled tab takes the licence");
  Check(HoldsWhole(LUntitledPage->Editor(), LLicenceLines), "the reused tab holds the licence");
  LEditor->CreateTabSheet(LLicenceParams);
  Check(LControl->PageCount() == 3, "a second tab joins");
  QCoreApplication::processEvents();
  LEditor.reset();
  LWindow.reset();
  QCoreApplication::processEvents();
  // A widget left without a parent stays listed by the application, where
  // LeakSanitizer cannot see it.
  for (const QWidget* LWidget : QApplication::allWidgets())
  {
    std::fprintf(stderr, "widget left: %s\n", LWidget->metaObject()->className());
    ++GFailures;
  }

  if (GFailures != 0)
    return 1;
  std::printf("%d document tabs created and freed\n", CTabs);
  return 0;
}

// Creates and destroys many editor controls under AddressSanitizer: any
// invalid access aborts, and LeakSanitizer fails the run at exit when a
// control leaves memory behind.
#include "ErrorBoundary.h"
#include "Velloc.Colors.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
int GFailures = 0;

void Check(bool ACondition, const char* AWhat)
{
  if (!ACondition)
  {
    std::fprintf(stderr, "check failed: %s\n", AWhat);
    ++GFailures;
  }
}

QString Text(int ALines)
{
  QStringList LLines;
  for (int LIndex = 1; LIndex <= ALines; ++LIndex)
    LLines << QStringLiteral("line %1\twith a tab").arg(LIndex);
  return LLines.join(QLatin1Char('\n'));
}
} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication LApplication(argc, argv);
  SetErrorHook(
      [](const QString& AMessage)
      {
        std::fprintf(stderr, "error hook: %s\n", qUtf8Printable(AMessage));
        ++GFailures;
      });

  constexpr int CControls = 500;
  for (int LIndex = 0; LIndex < CControls; ++LIndex)
  {
    auto LEditor = std::make_unique<TVelloc>();
    LEditor->Lines()->SetTextStr(Text(LIndex % 50 + 1));
    if (LIndex % 25 == 0)
    {
      // Some are shown, painted and scrolled, so that the window, the
      // scroll bars and the shared hint window are built too.
      LEditor->show();
      Check(QTest::qWaitForWindowExposed(LEditor.get()), "the control is shown");
      LEditor->SetTopLine(LIndex % 50);
      LEditor->DoVerticalScroll(TScrollCode::scThumbTrack, 3);
      LEditor->DoVerticalScroll(TScrollCode::scEndScroll);
      // Edits through the insertion engine, with undo items.
      LEditor->InsertTextAtCaret(QStringLiteral("typed\n"));
      LEditor->CommandProcessor(TKeyCommands::SelectAll);
      LEditor->SetSelectedTextEmpty();
      LEditor->InsertTextAtCaret(QStringLiteral("typed again"));
      Check(LEditor->Lines()->Get(0) == QStringLiteral("typed again"), "the edits reach the text");
      Check(LEditor->UndoList()->ItemCount() > 0, "the edits are recorded");
      LEditor->WordWrap()->SetActive(true);
      LEditor->viewport()->grab();
    }
    LEditor->Colors()->SetInDesign(LIndex % 2 == 0);
    LEditor->Colors()->SetEditorBackground(TColor(LIndex));
  }

  // Two editors share the hint window; the first one goes, the second still
  // shows hints in it.
  {
    auto LFirst = std::make_unique<TVelloc>();
    auto LSecond = std::make_unique<TVelloc>();
    LFirst->show();
    LSecond->show();
    THintWindow* LHint = GetHintWindow();
    LHint->ActivateHint(QRect(10, 10, 80, 20), QStringLiteral("first"));
    LFirst.reset();
    Check(GetHintWindow() == LHint, "the hint window outlives the first editor");
    LHint->ActivateHint(QRect(10, 10, 80, 20), QStringLiteral("second"));
    Check(LHint->isVisible() && LHint->text() == QStringLiteral("second"), "the hint window is usable");
    LHint->ReleaseHandle();
  }

  // An editor that shows another one's store and lists frees only its own.
  {
    TVelloc LOwner;
    LOwner.SetText(Text(20));
    {
      TVelloc LChained;
      TVellocCoreTestAccess::Borrow(LChained, LOwner);
    }
    LOwner.InsertTextAtCaret(QStringLiteral("after"));
    Check(LOwner.Lines()->Count() == 20, "the borrowed store survives");
  }

  QCoreApplication::processEvents();
  if (GFailures != 0)
    return 1;
  std::printf("%d editor controls created and destroyed\n", CControls);
  return 0;
}

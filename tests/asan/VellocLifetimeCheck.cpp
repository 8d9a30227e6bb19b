// Creates and destroys many editor controls under AddressSanitizer: any
// invalid access aborts, and LeakSanitizer fails the run at exit when a
// control leaves memory behind.
#include "ErrorBoundary.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"
#include "VellocFoldingTestSupport.h"

#include <QApplication>
#include <QPointer>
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

  // Editors destroyed while the folding hint of a hovered collapsed range
  // shows, and while a hint just freed still waits for its deletion.
  for (int LIndex = 0; LIndex < 10; ++LIndex)
  {
    auto LEditor = std::make_unique<TVelloc>();
    LEditor->resize(400, 300);
    FoldingTest::LoadDefinition(*LEditor,
                                FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
    LEditor->CodeFolding()->SetVisible(true);
    LEditor->SetText(QStringLiteral("a {\n1\n2\n}\nb {\n3\n}\n"));
    LEditor->show();
    Check(QTest::qWaitForWindowExposed(LEditor.get()), "the control is shown");
    LEditor->CollapseAll();
    LEditor->viewport()->repaint();
    TVellocCodeFoldingRange* LRange = LEditor->CodeFoldingRangeFromLine(1);
    Check(LRange && LRange->Collapsed(), "the range is collapsed");
    if (!LRange)
      continue;
    const QRect LMark = LRange->CollapseMarkRect().translated(-LEditor->GetLeftMarginWidth(), 0);
    QTest::mouseMove(LEditor->viewport(), QPoint(1, 1));
    QTest::mouseMove(LEditor->viewport(), LMark.center());
    QPointer<TVellocCodeFoldingHintForm> LForm = LEditor->CodeFoldingHintForm();
    Check(LForm && LForm->isVisible(), "the hint shows");
    if (LIndex % 2 == 1)
    {
      QTest::mouseMove(LEditor->viewport(), LMark.center() + QPoint(0, 3 * LEditor->LineHeight()));
      Check(!LEditor->CodeFoldingHintForm(), "the hint is freed");
    }
    LEditor.reset();
    Check(LForm.isNull(), "the hint goes with its editor");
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

  // Chained pairs, edited in both and freed in both orders, then a control
  // that moves from one owner to another.
  for (int LIndex = 0; LIndex < 40; ++LIndex)
  {
    auto LOwner = std::make_unique<TVelloc>();
    auto LChained = std::make_unique<TVelloc>();
    LOwner->SetText(Text(10 + LIndex));
    LChained->SetText(QStringLiteral("own"));
    LChained->WordWrap()->SetActive(LIndex % 3 == 0);
    LChained->ChainEditor(LOwner.get());
    Check(LChained->Lines() == LOwner->Lines(), "the chained control shows the owner's text");
    LChained->CommandProcessor(TKeyCommands::EditorBottom);
    LChained->CommandProcessor(TKeyCommands::LineBreak);
    LChained->CommandProcessor(TKeyCommands::Char, QChar(u'c'));
    LOwner->CommandProcessor(TKeyCommands::Char, QChar(u'o'));
    LOwner->DoUndo();
    LChained->DoUndo();
    if (LIndex % 2 == 0)
    {
      LOwner.reset();
      Check(LChained->Lines()->Get(0) == QStringLiteral("own"), "the chained control has its own text back");
      LChained->CommandProcessor(TKeyCommands::Char, QChar(u'x'));
      LChained->DoUndo();
    }
    else
    {
      LChained.reset();
      LOwner->CommandProcessor(TKeyCommands::LineBreak);
      LOwner->DoUndo();
      Check(LOwner->Lines()->Count() >= 10 + LIndex, "the owner keeps its text");
    }
  }
  {
    TVelloc LFirst;
    TVelloc LSecond;
    LFirst.SetText(Text(5));
    LSecond.SetText(Text(7));
    auto LMoving = std::make_unique<TVelloc>();
    LMoving->ChainEditor(&LFirst);
    LMoving->ChainEditor(&LSecond);
    LFirst.CommandProcessor(TKeyCommands::LineBreak);
    LMoving.reset();
    LSecond.CommandProcessor(TKeyCommands::LineBreak);
    LFirst.DoUndo();
    LSecond.DoUndo();
    Check(LSecond.Lines()->Count() == 7, "the second owner keeps its text");
  }

  QCoreApplication::processEvents();
  if (GFailures != 0)
    return 1;
  std::printf("%d editor controls created and destroyed\n", CControls);
  return 0;
}

// probe dialog-run LanguageEditorForm: the language-file editor under real
// keys and clicks.

#include "ProbeLanguageEditor.h"

#include "Action.h"
#include "FileDialog.h"
#include "ModalRunner.h"
#include "Probe.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.LanguageEditor.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace ProbeLanguageEditorUnit
{
namespace
{

// The text color that IsRed looks for on section and entry items.
const QColor CRed(0xFF, 0x6C, 0x6B);

bool IsRed(const QStandardItem* AItem)
{
  return AItem && AItem->foreground().color() == CRed && AItem->data(Qt::ForegroundRole).isValid();
}

void ClickCell(QTreeView* AView, const QModelIndex& AIndex)
{
  // Scrolling first puts the cell inside the viewport, so the center of its visual rectangle is a
  // point the click can hit.
  AView->scrollTo(AIndex);
  QTest::mouseClick(AView->viewport(), Qt::LeftButton, {}, AView->visualRect(AIndex).center());
}

// A section row, expanded by the keyboard as a user would.
QStandardItem* Expand(TLanguageEditorForm& AForm, const QString& AName)
{
  QStandardItem* LSection = AForm.FindSection(AName);
  if (!LSection)
    return nullptr;
  const QModelIndex LIndex = LSection->index();
  // Right on a collapsed row expands it, but on an expanded row it would move to the first child,
  // so the keys are sent only while the section is collapsed.
  if (!AForm.VirtualDrawTree->isExpanded(LIndex))
  {
    ClickCell(AForm.VirtualDrawTree, LIndex);
    QTest::keyClick(AForm.VirtualDrawTree, Qt::Key_Right);
  }
  return LSection;
}

int ColumnOf(const TLanguageEditorForm& AForm, const QString& AText)
{
  bool LNumber = false;
  // A number is used as a column index as it stands; any other text is matched against the header
  // titles ignoring case, and -1 means no match.
  const int LColumn = AText.toInt(&LNumber);
  if (LNumber)
    return LColumn;
  for (int LIndex = 0; LIndex < AForm.Model->columnCount(); ++LIndex)
    if (AForm.Model->headerData(LIndex, Qt::Horizontal).toString().compare(AText, Qt::CaseInsensitive) == 0)
      return LIndex;
  return -1;
}

// edit:SECTION|ENTRY|COLUMN=TEXT: the cell clicked, F2, the text typed over
// what the editor holds, Enter.
int Edit(TLanguageEditorForm& AForm, const QString& ARest)
{
  // Only the first '=' splits, so the text may hold more: "Main|Title|1=a=b" gives the place Main,
  // Title, 1 and the text "a=b"; with no '=' the text is empty.
  const QStringList LPlace = ARest.section(u'=', 0, 0).split(u'|');
  const QString LText = ARest.section(u'=', 1);
  if (LPlace.size() != 3)
  {
    ProbeError(QStringLiteral("usage: edit:SECTION|ENTRY|COLUMN=TEXT\n"));
    return 2;
  }
  QStandardItem* LSection = Expand(AForm, LPlace[0]);
  if (!LSection)
  {
    ProbeError(QStringLiteral("no section \"%1\"\n").arg(LPlace[0]));
    return 1;
  }
  int LRow = -1;
  // The first child whose column-0 text matches the entry name, ignoring case, is taken.
  for (int LIndex = 0; LIndex < LSection->rowCount() && LRow < 0; ++LIndex)
    if (LSection->child(LIndex)->text().compare(LPlace[1], Qt::CaseInsensitive) == 0)
      LRow = LIndex;
  const int LColumn = ColumnOf(AForm, LPlace[2]);
  if (LRow < 0 || LColumn < 0)
  {
    ProbeError(QStringLiteral("no cell \"%1\"\n").arg(ARest.section(u'=', 0, 0)));
    return 1;
  }
  const QModelIndex LIndex = AForm.Model->index(LRow, LColumn, LSection->index());
  ClickCell(AForm.VirtualDrawTree, LIndex);
  QTest::keyClick(AForm.VirtualDrawTree, Qt::Key_F2);
  // If F2 opened no editor, focus stays on the tree; this is printed to standard output with exit
  // 0, so the test's expected output decides whether it is wrong.
  QWidget* LEditor = QApplication::focusWidget();
  if (!LEditor || LEditor == AForm.VirtualDrawTree)
  {
    ProbeOut(QStringLiteral("no editor\n"));
    return 0;
  }
  // Ctrl+A selects what the editor holds so that the typed text replaces it; an empty text clears
  // it with Delete instead.
  QTest::keyClick(LEditor, Qt::Key_A, Qt::ControlModifier);
  if (LText.isEmpty())
    QTest::keyClick(LEditor, Qt::Key_Delete);
  else
    QTest::keyClicks(LEditor, LText);
  // Return goes to whichever widget has focus now and falls back to the editor when none has.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : LEditor, Qt::Key_Return);
  return 0;
}

QJsonArray SectionsJson(const TLanguageEditorForm& AForm)
{
  QJsonArray LSections;
  for (int LRow = 0; LRow < AForm.Model->rowCount(); ++LRow)
  {
    const QStandardItem* LSection = AForm.Model->item(LRow);
    QJsonObject LObject{{QStringLiteral("name"), LSection->text()},
                        {QStringLiteral("icon"), LSection->data(Qt::UserRole).toString().toInt()},
                        {QStringLiteral("mark"), LSection->data(TLanguageEditorForm::MarkRole).toString()},
                        {QStringLiteral("red"), IsRed(LSection)}};
    // Entries are dumped only for sections flagged under ReadRole; other sections show only their
    // name, icon, mark and color.
    if (LSection->data(TLanguageEditorForm::ReadRole).toBool())
    {
      QJsonArray LEntries;
      for (int LEntry = 0; LEntry < LSection->rowCount(); ++LEntry)
      {
        QJsonArray LValues;
        for (int LColumn = 0; LColumn < TLanguageEditorForm::colCount; ++LColumn)
          LValues.append(LSection->child(LEntry, LColumn)->text());
        // An entry's mark and color are read from its first column.
        const QStandardItem* LFirst = LSection->child(LEntry);
        LEntries.append(QJsonObject{{QStringLiteral("values"), LValues},
                                    {QStringLiteral("mark"), LFirst->data(TLanguageEditorForm::MarkRole).toString()},
                                    {QStringLiteral("red"), IsRed(LFirst)}});
      }
      LObject.insert(QStringLiteral("entries"), LEntries);
    }
    LSections.append(LObject);
  }
  return LSections;
}

} // namespace
} // namespace ProbeLanguageEditorUnit

int RunLanguageEditor(const QString& AName, const QString& ALanguage, const std::function<int(QWidget*)>& ARunSteps)
{
  if (AName != u"LanguageEditorForm")
    return -1;
  AppParams.UseIni = false;
  OptionsContainer().SetLanguage(ALanguage);
  int LResult = 0;
  bool LShown = false;
  // Modal dialogs run through this runner. It shows the dialog, waits until it is exposed and runs
  // the steps. It rejects the dialog if the steps left it open, prints whether it closed, and
  // returns its result code to the code that ran it modally.
  SetModalRunner(
      [&](QDialog* ADialog)
      {
        LShown = true;
        ADialog->show();
        const bool LExposed = QTest::qWaitForWindowExposed(ADialog);
        Q_UNUSED(LExposed);
        LResult = ARunSteps(ADialog);
        if (ADialog->isVisible())
          ADialog->reject();
        ProbeOut(QStringLiteral("closed %1\n").arg(ADialog->isVisible() ? u"false" : u"true"));
        return ADialog->result();
      });
  // Puts the default runner back on every return path, so later dialogs run normally.
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  TLanguageEditorForm LForm;
  LForm.Open();
  // Open never reached the runner, so no steps ran and LResult is still 0.
  if (!LShown)
    ProbeOut(QStringLiteral("shown false\n"));
  return LResult;
}

bool LanguageEditorStep(QWidget* AWindow, const QString& AStep, int& AResult)
{
  auto* LForm = qobject_cast<TLanguageEditorForm*>(AWindow);
  if (!LForm)
    return false;
  using namespace ProbeLanguageEditorUnit;
  // A step reads "KIND:REST"; a step without ':', such as "save" or "close", has an empty rest.
  const QString LKind = AStep.section(u':', 0, 0);
  const QString LRest = AStep.section(u':', 1);
  // Reset so that a step which cannot fail reports 0.
  AResult = 0;
  if (LKind == u"expand")
  {
    if (!Expand(*LForm, LRest))
    {
      ProbeError(QStringLiteral("no section \"%1\"\n").arg(LRest));
      AResult = 1;
    }
  }
  else if (LKind == u"edit")
    AResult = Edit(*LForm, LRest);
  else if (LKind == u"save")
    LForm->ActionFileSave->trigger();
  else if (LKind == u"close")
    LForm->ActionExit->trigger();
  else if (LKind == u"open")
  {
    // The open dialog is answered with the rest of the step as the chosen file, after printing its
    // title and starting folder; the previous runner returns right after the action.
    const TOpenDialogRunner LPrevious = SetOpenDialogRunner(
        [LRest](const TOpenDialogRequest& ARequest)
        {
          ProbeOut(QStringLiteral("dialog open %1\t%2\n").arg(ARequest.Title, ARequest.InitialDir));
          return QStringList{LRest};
        });
    LForm->ActionFileOpen->trigger();
    SetOpenDialogRunner(LPrevious);
  }
  else if (LKind == u"new")
  {
    // Works the same way for the save dialog of "new", whose answer names the file to create.
    const TSaveDialogRunner LPrevious = SetSaveDialogRunner(
        [LRest](const TSaveDialogRequest& ARequest)
        {
          ProbeOut(QStringLiteral("dialog save %1\t%2\n").arg(ARequest.Title, ARequest.InitialDir));
          return LRest;
        });
    LForm->ActionFileNew->trigger();
    SetSaveDialogRunner(LPrevious);
  }
  else
    return false;
  return true;
}

void AddLanguageEditorDump(const QWidget* AWindow, QJsonObject& ADump)
{
  const auto* LForm = qobject_cast<const TLanguageEditorForm*>(AWindow);
  // Other windows add nothing to the dump.
  if (!LForm)
    return;
  ADump.insert(QStringLiteral("caption"), LForm->windowTitle());
  ADump.insert(QStringLiteral("file"), LForm->LanguageFilename());
  ADump.insert(QStringLiteral("modified"), LForm->Modified());
  ADump.insert(QStringLiteral("saveEnabled"), LForm->ActionFileSave->isEnabled());
  ADump.insert(QStringLiteral("status"),
               QJsonArray{LForm->StatusInsert->text(), LForm->StatusModified->text(), LForm->StatusHint->text()});
  ADump.insert(QStringLiteral("sections"), ProbeLanguageEditorUnit::SectionsJson(*LForm));
}

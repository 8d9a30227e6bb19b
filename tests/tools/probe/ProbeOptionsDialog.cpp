// The options dialog of probe main-window, driven step by step.

#include "ProbeOptionsDialog.h"

#include "FileDialog.h"
#include "MyControl.SpinEdit.h"
#include "MyControl.ThemeInspector.h"
#include "MyControl.TrackEdit.h"
#include "Probe.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.Options.BarItems.h"
#include "Scrivora.Form.Options.Search.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.BarItems.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Skin.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace ProbeOptionsDialogSteps
{
namespace
{

// The item-data role that holds a node's page index in the options tree; CollectTree reports it
// and ClickNode searches by it.
constexpr int CPageIndexRole = Qt::UserRole + 1;

// Prints one object with a single key on one line, e.g. PrintJson("caption", title) gives
// {"caption":"..."} followed by a newline.
void PrintJson(const QString& AKey, const QJsonValue& AValue)
{
  ProbeOut(QString::fromUtf8(QJsonDocument(QJsonObject{{AKey, AValue}}).toJson(QJsonDocument::Compact)) + u'\n');
}

// Walks the model depth-first in pre-order over column 0, so collapsed nodes are listed too; a
// node without a page index reports 0 through toInt. A root with two children yields depths 0, 1,
// 1.
void CollectTree(const QAbstractItemModel* AModel, const QModelIndex& AParent, int ADepth, QJsonArray& ARows)
{
  for (int LRow = 0; LRow < AModel->rowCount(AParent); ++LRow)
  {
    const QModelIndex LIndex = AModel->index(LRow, 0, AParent);
    ARows.append(QJsonObject{{QStringLiteral("depth"), ADepth},
                             {QStringLiteral("index"), LIndex.data(CPageIndexRole).toInt()},
                             {QStringLiteral("caption"), LIndex.data().toString()}});
    CollectTree(AModel, LIndex, ADepth + 1, ARows);
  }
}

// Looks only on the page currently shown and returns null when there is none or no descendant has
// that object name. A tab page's parent is the tab widget's internal stack, so the loop tests each
// ancestor's grandparent for a QTabWidget and brings that page forward, innermost tab first.
QWidget* ShownControl(TOptionsForm& AForm, const QString& AName)
{
  TMyOptionsBaseFrame* LPage = AForm.Frame(AForm.FrameIndex());
  QWidget* LControl = LPage ? LPage->findChild<QWidget*>(AName) : nullptr;
  // A control on a tab sheet: its tab is clicked first, as a user would.
  for (QWidget* LChild = LControl; LChild && LChild != LPage; LChild = LChild->parentWidget())
    if (auto* LTabs =
            qobject_cast<QTabWidget*>(LChild->parentWidget() ? LChild->parentWidget()->parentWidget() : nullptr))
      if (const int LTab = LTabs->indexOf(LChild); LTab >= 0 && LTab != LTabs->currentIndex())
        QTest::mouseClick(LTabs->tabBar(), Qt::LeftButton, {}, LTabs->tabBar()->tabRect(LTab).center());
  return LControl;
}

// The order matters: a checkable button reports "1" or "0", and any other button falls through to
// its caption at the end. Any other widget type gives an empty string.
QString ValueOf(QWidget* AControl)
{
  if (auto* LButton = qobject_cast<QAbstractButton*>(AControl); LButton && LButton->isCheckable())
    return LButton->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* LSpin = qobject_cast<TMySpinEdit*>(AControl))
    return LSpin->Text();
  if (auto* LTrack = qobject_cast<TMyTrackEdit*>(AControl))
    return QString::number(LTrack->Value());
  if (auto* LCombo = qobject_cast<QComboBox*>(AControl))
    return LCombo->currentText();
  if (auto* LEdit = qobject_cast<QLineEdit*>(AControl))
    return LEdit->text();
  if (auto* LButton = qobject_cast<QAbstractButton*>(AControl))
    return LButton->text();
  return QString();
}

// Focus is set first, as for a user's typing. Ctrl+A then Backspace clears the old text, so AText
// replaces it instead of being appended.
void Retype(QWidget* AControl, const QString& AText)
{
  AControl->setFocus();
  QTest::keyClick(AControl, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(AControl, Qt::Key_Backspace);
  ProbeTypeText(AControl, AText);
}

// False for a control or an item that is not there.
bool SetControl(QWidget* AControl, const QString& AValue)
{
  if (auto* LButton = qobject_cast<QAbstractButton*>(AControl))
  {
    // A checkable button is clicked only when its state differs from the wanted one, e.g. a
    // checked box with "0" takes one click and with "1" none. A plain button is clicked only for
    // "1", and any other value leaves it alone but still counts as done.
    if (LButton->isCheckable() ? LButton->isChecked() != (AValue == u"1") : AValue == u"1")
      QTest::mouseClick(LButton, Qt::LeftButton);
    return true;
  }
  if (auto* LTrack = qobject_cast<TMyTrackEdit*>(AControl))
  {
    // A track edit is set through its spin edit, typed over, not through its slider.
    Retype(LTrack->SpinEdit(), AValue);
    return true;
  }
  if (auto* LSlider = qobject_cast<QSlider*>(AControl))
  {
    // Moved, then the key let go: a track bar applies on release.
    LSlider->setFocus();
    LSlider->setValue(AValue.toInt());
    // Only a release is sent and no press, so the slider is not stepped by the arrow key; the
    // value set above stays.
    QTest::keyRelease(LSlider, Qt::Key_Right);
    return true;
  }
  if (auto* LCombo = qobject_cast<QComboBox*>(AControl))
  {
    // The match is exact and case-sensitive; a missing item returns false, which the caller
    // reports as having no such item.
    const int LIndex = LCombo->findText(AValue, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (LIndex < 0)
      return false;
    LCombo->setFocus();
    // The selection is moved by keys so the combo box reacts as to a user. Home then Down repeated
    // LIndex times, e.g. two presses for index 2.
    QTest::keyClick(LCombo, Qt::Key_Home);
    for (int LStep = 0; LStep < LIndex; ++LStep)
      QTest::keyClick(LCombo, Qt::Key_Down);
    return true;
  }
  if (qobject_cast<TMySpinEdit*>(AControl) || qobject_cast<QLineEdit*>(AControl))
  {
    Retype(AControl, AValue);
    return true;
  }
  // Any other widget type cannot be set, and the caller reports this as a missing item.
  return false;
}

void ClickNode(TOptionsForm& AForm, int APage)
{
  QTreeView* LTree = AForm.VirtualDrawTreeOptions;
  // Only the first node with that page index is used, searched through the whole tree including
  // collapsed branches.
  const QModelIndexList LFound = LTree->model()->match(LTree->model()->index(0, 0), CPageIndexRole, APage, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
  if (LFound.isEmpty())
  {
    // No node: opened as a search hit opens it.
    AForm.SelectFrame(APage, false);
    return;
  }
  // Ancestors are expanded and the node scrolled into view so its visual rectangle is real and the
  // click lands on it.
  for (QModelIndex LParent = LFound.first().parent(); LParent.isValid(); LParent = LParent.parent())
    LTree->expand(LParent);
  LTree->scrollTo(LFound.first());
  QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LTree->visualRect(LFound.first()).center());
}

// The grid, tree or list of the page shown.
QAbstractItemView* PageView(TOptionsForm& AForm)
{
  TMyOptionsBaseFrame* LPage = AForm.Frame(AForm.FrameIndex());
  // Found by object name; the caller fails with "no grid" when this returns null.
  return LPage ? LPage->findChild<QAbstractItemView*>(QStringLiteral("VirtualDrawTree")) : nullptr;
}

// Its rows in visible order: each expanded row, then its children.
void VisibleRows(const QAbstractItemView* AView, const QModelIndex& AParent, int ADepth,
                 QList<QPair<QModelIndex, int>>& ARows)
{
  // Children of collapsed nodes are skipped, and a view that is not a tree gives only top-level
  // rows at depth 0. The row numbers used by rows, select, cell and drag index this flat list:
  // with A expanded over B and C, then D, the list is A(0) B(1) C(1) D(0) at positions 0 to 3.
  const QAbstractItemModel* LModel = AView->model();
  const auto* LTree = qobject_cast<const QTreeView*>(AView);
  for (int LRow = 0; LRow < LModel->rowCount(AParent); ++LRow)
  {
    const QModelIndex LIndex = LModel->index(LRow, 0, AParent);
    ARows.append({LIndex, ADepth});
    if (LTree && LTree->isExpanded(LIndex))
      VisibleRows(AView, LIndex, ADepth + 1, ARows);
  }
}

void SendKey(TOptionsForm& AForm, const QString& AKey)
{
  // The text is read in Qt's portable form, such as "Ctrl+S"; text that yields an empty sequence
  // sends nothing.
  const QKeySequence LSequence = QKeySequence::fromString(AKey);
  if (LSequence.isEmpty())
    return;
  // Only the first chord is sent, so "Ctrl+K, Ctrl+D" sends Ctrl+K alone, to the form's focus
  // widget or to the form itself.
  const QKeyCombination LKey = LSequence[0];
  QWidget* LTarget = AForm.focusWidget() ? AForm.focusWidget() : &AForm;
  QTest::keyClick(LTarget, LKey.key(), LKey.keyboardModifiers());
}

// Every node, expanded, in order: depth, path, caption, value, modified.
QJsonArray InspectorRows(TThemeInspector& AInspector)
{
  // Everything is expanded first so the listing matches what is shown. Boolean and set nodes
  // report their raw property value rather than the displayed text. A node without a record
  // reports modified as false.
  AInspector.expandAll();
  QJsonArray LRows;
  // A std::function is needed because the lambda calls itself, which a plain lambda cannot name.
  const std::function<void(const QModelIndex&, int)> LAdd = [&](const QModelIndex& AParent, int ADepth)
  {
    const QAbstractItemModel* LModel = AInspector.model();
    for (int LRow = 0; LRow < LModel->rowCount(AParent); ++LRow)
    {
      const QModelIndex LIndex = LModel->index(LRow, 0, AParent);
      const TThemeInspectorNodeRecord* LRecord = AInspector.NodeRecord(LIndex);
      LRows.append(QJsonObject{
          {QStringLiteral("depth"), ADepth},
          {QStringLiteral("path"), AInspector.PathOf(LIndex)},
          {QStringLiteral("caption"), AInspector.CaptionText(LIndex)},
          {QStringLiteral("value"), LRecord && (LRecord->IsBoolean || LRecord->IsSetValue)
                                        ? LRecord->PropertyValue
                                        : AInspector.DisplayValue(LIndex)},
          {QStringLiteral("modified"), LRecord && LRecord->PropertyValue != LRecord->OriginalPropertyValue}});
      LAdd(LIndex, ADepth + 1);
    }
  };
  LAdd(QModelIndex(), 0);
  return LRows;
}

// A click on the node's value, as a person edits it: a check box is clicked
// until it shows the value; an editor gets the value chosen or typed. Empty,
// or what went wrong.
QString InspectorSet(TThemeInspector& AInspector, const QString& APath, const QString& AValue)
{
  const QModelIndex LNode = AInspector.IndexOfPath(APath);
  if (!LNode.isValid())
    return QStringLiteral("no node \"%1\"").arg(APath);
  // Ancestors are expanded and the node scrolled to so that the value cell in column 1 has a
  // visible rectangle to click.
  for (QModelIndex LParent = LNode.parent(); LParent.isValid(); LParent = LParent.parent())
    AInspector.expand(LParent);
  AInspector.scrollTo(LNode);
  const QModelIndex LCell = LNode.siblingAtColumn(1);
  const auto LClick = [&]
  {
    QTest::mouseClick(AInspector.viewport(), Qt::LeftButton, {}, AInspector.visualRect(LCell).center());
    // Processing events after each click lets the inspector update its record or open its editor
    // before the next check.
    QCoreApplication::processEvents();
  };
  const TThemeInspectorNodeRecord* LRecord = AInspector.NodeRecord(LNode);
  // A node passes when the cell is editable or it is a boolean or set node, which change by clicks
  // instead of an editor.
  if (!AInspector.CanEdit(LCell) && !(LRecord && (LRecord->IsBoolean || LRecord->IsSetValue)))
    return QStringLiteral("\"%1\" cannot be edited").arg(APath);
  AInspector.setFocus();
  if (LRecord->IsBoolean || LRecord->IsSetValue)
  {
    // The record is read again after each click. A node already holding AValue takes no click;
    // otherwise it is clicked until it matches, at most three times, and is then reported as
    // unchanged.
    for (int LClicks = 0; LClicks < 3 && AInspector.NodeRecord(LNode)->PropertyValue != AValue; ++LClicks)
      LClick();
    return AInspector.NodeRecord(LNode)->PropertyValue == AValue ? QString()
                                                                 : QStringLiteral("\"%1\" stays unchanged").arg(APath);
  }
  const auto LEditor = [&AInspector]() -> QWidget*
  {
    // Returns the first of the named editors that is visible, or null while none is open.
    for (const char* LName : {"ThemeInspectorColorBox", "ThemeInspectorFontBox", "ThemeInspectorSpinEdit"})
      if (auto* LWidget = AInspector.findChild<QWidget*>(QString::fromLatin1(LName)); LWidget && LWidget->isVisible())
        return LWidget;
    return nullptr;
  };
  // The value cell is clicked at most twice, stopping as soon as an editor shows.
  for (int LClicks = 0; LClicks < 2 && !LEditor(); ++LClicks)
    LClick();
  QWidget* LWidget = LEditor();
  if (!LWidget)
    return QStringLiteral("no editor for \"%1\"").arg(APath);
  if (auto* LBox = qobject_cast<QComboBox*>(LWidget))
  {
    // MatchFixedString ignores case, so "bold" finds "Bold".
    const int LItem = LBox->findText(AValue, Qt::MatchFixedString);
    if (LItem < 0)
      return QStringLiteral("\"%1\" has no item \"%2\"").arg(APath, AValue);
    LBox->setCurrentIndex(LItem);
    // The signal is emitted by hand because setCurrentIndex alone does not emit activated, which
    // is what the editor acts on.
    Q_EMIT LBox->activated(LItem);
  }
  else
  {
    LWidget->setFocus();
    // Ctrl+A selects the old text so that the typed value replaces it; Return ends the edit.
    QTest::keyClick(LWidget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LWidget, AValue);
    QTest::keyClick(LWidget, Qt::Key_Return);
  }
  // Focus goes back to the inspector and events are processed, so an editor that ends on losing
  // focus ends before the next step.
  AInspector.setFocus();
  QCoreApplication::processEvents();
  return QString();
}

} // namespace
} // namespace ProbeOptionsDialogSteps

void PrintSkinState(const QWidget* AMainWindow)
{
  // Indexed by the arrow style's numeric value. The std::min clamp sends any value past 4 to
  // "arsDefault", including a negative one wrapped by the size_t cast.
  static const char* const CArrowStyles[] = {"arsSolid1", "arsLines1", "arsSolid2",
                                             "arsLines2", "arsSolid3", "arsDefault"};
  const TSkinManager& LManager = DefaultSkinManager();
  // The colours come from the application palette's Active group; without a main window the
  // opacity prints as 1.0.
  const QPalette LPalette = QApplication::palette();
  ProbeOptionsDialogSteps::PrintJson(
      QStringLiteral("skin"),
      QJsonObject{{QStringLiteral("active"), LManager.Active()},
                  {QStringLiteral("name"), LManager.SkinName()},
                  {QStringLiteral("hue"), LManager.HueOffset()},
                  {QStringLiteral("saturation"), LManager.Saturation()},
                  {QStringLiteral("brightness"), LManager.Brightness()},
                  {QStringLiteral("window"), LPalette.color(QPalette::Active, QPalette::Window).name().toUpper()},
                  {QStringLiteral("highlight"), LPalette.color(QPalette::Active, QPalette::Highlight).name().toUpper()},
                  {QStringLiteral("opacity"), AMainWindow ? AMainWindow->windowOpacity() : 1.0},
                  {QStringLiteral("font"), QApplication::font().family()},
                  {QStringLiteral("fontMode"), int(LManager.Fonts().MainMode)},
                  {QStringLiteral("arrowStyle"),
                   QString::fromLatin1(CArrowStyles[std::min<size_t>(5, size_t(LManager.ArrowStyle()))])},
                  {QStringLiteral("tooltipDelay"), QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay)}});
}

void SnapshotSettingsFile(const QString& ATarget)
{
  // Removed first because QFile::copy does not overwrite an existing file. When no settings file
  // exists, the copy fails and the target stays absent.
  QFile::remove(ATarget);
  QFile::copy(GetAppFilename(TAppFileType::aftIni), ATarget);
}

int DriveOptionsDialog(TOptionsForm& AForm, const QStringList& ASteps, qsizetype& AUsed, bool& AFailed)
{
  using namespace ProbeOptionsDialogSteps;
  AForm.show();
  // The wait lets clicks map onto a shown window; its result is not checked, so a timeout still
  // goes on.
  const bool LExposed = QTest::qWaitForWindowExposed(&AForm);
  Q_UNUSED(LExposed);
  // Reports the reason, marks the run failed and rejects the dialog, so every failing step ends
  // the drive with Rejected.
  const auto LFail = [&AForm, &AFailed](const QString& AWhy)
  {
    ProbeError(AWhy + u'\n');
    AFailed = true;
    AForm.reject();
    return QDialog::Rejected;
  };
  for (AUsed = 0; AUsed < ASteps.size();)
  {
    // AUsed is counted before the step runs, so it includes a step that fails or closes the
    // dialog.
    const QString& LStep = ASteps[AUsed++];
    const QString LName = LStep.section(u':', 0, 0);
    // The name ends at the first colon and the value keeps the rest: "cell:2:1=Foo" gives name
    // "cell" and value "2:1=Foo".
    const QString LValue = LStep.section(u':', 1);
    if (LName == u"page")
      ClickNode(AForm, LValue.toInt());
    else if (LName == u"set")
    {
      // Split at the first '=', so "set:EditX=a=b" sets EditX to "a=b".
      const QString LControl = LValue.section(u'=', 0, 0);
      QWidget* LWidget = ShownControl(AForm, LControl);
      if (!LWidget)
        return LFail(QStringLiteral("no control \"%1\" on the page shown").arg(LControl));
      if (!SetControl(LWidget, LValue.section(u'=', 1)))
        return LFail(QStringLiteral("\"%1\" has no item \"%2\"").arg(LControl, LValue.section(u'=', 1)));
    }
    else if (LName == u"get")
    {
      QWidget* LWidget = ShownControl(AForm, LValue);
      if (!LWidget)
        return LFail(QStringLiteral("no control \"%1\" on the page shown").arg(LValue));
      QJsonArray LItems;
      // Only a combo box lists items; every other control prints an empty array.
      if (auto* LCombo = qobject_cast<QComboBox*>(LWidget))
        for (int LIndex = 0; LIndex < LCombo->count(); ++LIndex)
          LItems.append(LCombo->itemText(LIndex));
      PrintJson(QStringLiteral("get"), QJsonObject{{QStringLiteral("name"), LValue},
                                                   {QStringLiteral("value"), ValueOf(LWidget)},
                                                   {QStringLiteral("enabled"), LWidget->isEnabled()},
                                                   {QStringLiteral("visible"), LWidget->isVisible()},
                                                   {QStringLiteral("items"), LItems}});
    }
    else if (LName == u"tree")
    {
      QJsonArray LRows;
      // Unlike the rows step, this walks the model, so nodes under collapsed branches appear too.
      CollectTree(AForm.VirtualDrawTreeOptions->model(), QModelIndex(), 0, LRows);
      PrintJson(QStringLiteral("tree"), LRows);
    }
    else if (LName == u"caption")
      PrintJson(QStringLiteral("caption"), AForm.windowTitle());
    else if (LName == u"import")
    {
      // The open dialog is replaced by a runner that answers with the given file, clicked through
      // the Open button, then restored. It therefore answers only the request made while the click
      // is handled.
      const TOpenDialogRunner LPrevious =
          SetOpenDialogRunner([LValue](const TOpenDialogRequest&) { return QStringList{LValue}; });
      QTest::mouseClick(AForm.ButtonOpen, Qt::LeftButton);
      SetOpenDialogRunner(LPrevious);
    }
    else if (LName == u"export")
    {
      // As for import: the save dialog answers with the given file only during the click on Save
      // As.
      const TSaveDialogRunner LPrevious = SetSaveDialogRunner([LValue](const TSaveDialogRequest&) { return LValue; });
      QTest::mouseClick(AForm.ButtonSaveAs, Qt::LeftButton);
      SetSaveDialogRunner(LPrevious);
    }
    else if (LName == u"rows" || LName == u"select" || LName == u"cell")
    {
      QAbstractItemView* LView = PageView(AForm);
      if (!LView)
        return LFail(QStringLiteral("no grid on the page shown"));
      QList<QPair<QModelIndex, int>> LRows;
      // All three steps share the flattened list of visible rows.
      VisibleRows(LView, QModelIndex(), 0, LRows);
      if (LName == u"rows")
      {
        QJsonArray LArray;
        for (const auto& [LIndex, LDepth] : LRows)
        {
          QJsonArray LCells;
          // The column count is taken under the row's parent, since a tree can differ per level.
          for (int LColumn = 0; LColumn < LView->model()->columnCount(LIndex.parent()); ++LColumn)
            LCells.append(LIndex.siblingAtColumn(LColumn).data().toString());
          QJsonObject LObject{{QStringLiteral("depth"), LDepth}, {QStringLiteral("cells"), LCells}};
          // The bar item trees: the node's action, "-" for a divider.
          if (const QVariant LAction = LIndex.data(CBarItemNameRole); LAction.isValid())
            LObject.insert(QStringLiteral("action"), LAction.toString());
          LArray.append(LObject);
        }
        PrintJson(QStringLiteral("rows"), LArray);
      }
      else
      {
        // select:N, cell:ROW:COL=TEXT: a click on the row (the cell), then
        // for a cell its in-place editor typed over and ended with Enter.
        const int LRow = LValue.section(u':', 0, 0).section(u'=', 0, 0).toInt();
        // "cell:2:1=Foo" gives row 2, column 1 and text "Foo"; "select:3" gives row 3, column 0. A
        // part that is not a number reads as 0.
        const int LColumn = LName == u"cell" ? LValue.section(u':', 1, 1).section(u'=', 0, 0).toInt() : 0;
        // Rows are checked against the visible list, not the model.
        if (LRow < 0 || LRow >= LRows.size())
          return LFail(QStringLiteral("no row %1").arg(LRow));
        const QModelIndex LIndex = LRows[LRow].first.siblingAtColumn(LColumn);
        LView->scrollTo(LIndex);
        if (LName == u"select")
          QTest::mouseClick(LView->viewport(), Qt::LeftButton, {}, LView->visualRect(LIndex).center());
        else
        {
          LView->setFocus();
          LView->setCurrentIndex(LIndex);
          LView->edit(LIndex);
          // If focus stays on the view, edit opened no editor for that cell and the step fails.
          QWidget* LEditor = QApplication::focusWidget();
          if (!LEditor || LEditor == LView)
            return LFail(QStringLiteral("no editor in row %1, column %2").arg(LRow).arg(LColumn));
          QTest::keyClick(LEditor, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClick(LEditor, Qt::Key_Backspace);
          QTest::keyClicks(LEditor, LValue.section(u'=', 1));
          QTest::keyClick(LEditor, Qt::Key_Return);
          // An editor that Enter does not end ends when it loses the focus.
          LView->setFocus();
          QCoreApplication::processEvents();
        }
      }
    }
    else if (LName == u"drag")
    {
      // drag:FROM:TO, visible rows, dropped as the tree drops them.
      auto* LPage = qobject_cast<TOptionsBarItemsFrame*>(AForm.Frame(AForm.FrameIndex()));
      if (!LPage)
        return LFail(QStringLiteral("no item tree on the page shown"));
      QList<QPair<QModelIndex, int>> LRows;
      VisibleRows(LPage->VirtualDrawTree, QModelIndex(), 0, LRows);
      const int LFrom = LValue.section(u':', 0, 0).toInt();
      const int LTo = LValue.section(u':', 1, 1).toInt();
      if (LFrom < 0 || LFrom >= LRows.size() || LTo < 0 || LTo >= LRows.size())
        return LFail(QStringLiteral("no rows %1").arg(LValue));
      // A refused move is printed but is not a failure; the steps go on.
      if (!LPage->MoveByDrop(LPage->Model->itemFromIndex(LRows[LFrom].first),
                             LPage->Model->itemFromIndex(LRows[LTo].first)))
        ProbeOut(QStringLiteral("refused drag:%1\n").arg(LValue));
    }
    else if (LName == u"action")
    {
      TMyOptionsBaseFrame* LPage = AForm.Frame(AForm.FrameIndex());
      // Found by object name on the shown page only. A disabled action is reported instead of
      // triggered and does not fail.
      auto* LAction = LPage ? LPage->findChild<QAction*>(LValue) : nullptr;
      if (!LAction)
        return LFail(QStringLiteral("no action \"%1\" on the page shown").arg(LValue));
      if (!LAction->isEnabled())
        ProbeOut(QStringLiteral("disabled %1\n").arg(LValue));
      else
        LAction->trigger();
    }
    else if (LName == u"key")
      SendKey(AForm, LValue);
    else if (LName == u"snapshot")
      SnapshotSettingsFile(LValue);
    else if (LName == u"ok")
      QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
    else if (LName == u"cancel")
      QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
    else if (LName == u"esc")
      SendKey(AForm, QStringLiteral("Escape"));
    else if (LName == u"search")
    {
      AForm.EditSearch->setFocus();
      QTest::keyClicks(AForm.EditSearch, LValue);
      // The search runs on a timer, so the step waits up to 5000 ms for the timer to stop; a
      // timeout is ignored.
      const bool LDone = QTest::qWaitFor([&AForm] { return !AForm.TimerSearch->isActive(); }, 5000);
      Q_UNUSED(LDone);
    }
    else if (LName == u"hit")
    {
      auto* LSearch = AForm.findChild<TOptionsSearchForm*>();
      // The hit number is mapped to a list row by the search form; -1 when the form is absent or
      // hidden fails the step.
      const int LRow = LSearch && LSearch->isVisible() ? LSearch->HitRow(LValue.toInt()) : -1;
      if (LRow < 0)
        return LFail(QStringLiteral("no hit %1 shown").arg(LValue));
      QListView* LList = LSearch->ListViewResults;
      const QModelIndex LIndex = LList->model()->index(LRow, 0);
      LList->scrollTo(LIndex);
      QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(LIndex).center());
    }
    else if (LName == u"hits")
    {
      QJsonArray LHits;
      auto* LSearch = AForm.findChild<TOptionsSearchForm*>();
      // No visible search form prints an empty array.
      if (LSearch && LSearch->isVisible())
        for (const TSearchItem* LHit : LSearch->FilterList())
          LHits.append(QJsonObject{{QStringLiteral("path"), LHit->Caption},
                                   {QStringLiteral("text"), LHit->Text},
                                   {QStringLiteral("control"), LHit->ControlName},
                                   {QStringLiteral("page"), LHit->Index}});
      PrintJson(QStringLiteral("hits"), LHits);
    }
    else if (LName == u"inspector")
    {
      TMyOptionsBaseFrame* LPage = AForm.Frame(AForm.FrameIndex());
      auto* LInspector = LPage ? LPage->findChild<TThemeInspector*>() : nullptr;
      if (!LInspector)
        return LFail(QStringLiteral("no inspector on the page shown"));
      // With no value the inspector's rows are printed; "path=value" sets a node and fails with
      // InspectorSet's reason.
      if (LValue.isEmpty())
        PrintJson(QStringLiteral("inspector"), InspectorRows(*LInspector));
      else if (const QString LWhy = InspectorSet(*LInspector, LValue.section(u'=', 0, 0), LValue.section(u'=', 1));
               !LWhy.isEmpty())
        return LFail(LWhy);
    }
    else if (LName == u"skin")
      PrintSkinState(AForm.parentWidget() ? AForm.parentWidget()->window() : nullptr);
    else if (LName == u"focus")
    {
      QWidget* LFocus = QApplication::focusWidget();
      // Prints the shown page's index, the object name of the application's focus widget, empty
      // when there is none, and the search text.
      PrintJson(QStringLiteral("focus"),
                QJsonObject{{QStringLiteral("page"), AForm.FrameIndex()},
                            {QStringLiteral("control"), LFocus ? LFocus->objectName() : QString()},
                            {QStringLiteral("search"), AForm.EditSearch->text()}});
    }
    else
      return LFail(QStringLiteral("unknown dialog step \"%1\"").arg(LStep));
    // Checked after every step: ok, cancel, esc or any other step that closes the dialog ends the
    // drive with its result, leaving the remaining steps to the caller.
    if (!AForm.isVisible())
      return AForm.result();
  }
  // The steps ran out with the dialog still open.
  AForm.reject();
  return QDialog::Rejected;
}

int AnswerSelectItems(QDialog* ADialog, const QString& AAnswer)
{
  auto* LDialog = qobject_cast<TOptionsBarItemsDialog*>(ADialog);
  if (!LDialog)
    return -1;
  QJsonArray LOffered;
  for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
    LOffered.append(LDialog->RowAction(LRow) ? LDialog->RowAction(LRow)->objectName() : QString());
  ProbeOptionsDialogSteps::PrintJson(QStringLiteral("selectItems"), LOffered);
  if (!AAnswer.startsWith(u"pick:"))
    return QDialog::Rejected;
  // The text after "pick:" is split at '+' with empty parts skipped. Every row is then set, so
  // rows not named are unchecked and unknown names are ignored. "pick:" alone unchecks all and
  // still returns Accepted.
  const QStringList LNames = AAnswer.mid(5).split(u'+', Qt::SkipEmptyParts);
  for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
    LDialog->SetChecked(LRow, LDialog->RowAction(LRow) && LNames.contains(LDialog->RowAction(LRow)->objectName()));
  return QDialog::Accepted;
}

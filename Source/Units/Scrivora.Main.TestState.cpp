// The test hook's view of the window as a person sees it: where the text,
// the tabs, the buttons and the open menus and dialogs are on the screen,
// written again after each refresh. Only SCRIVORA_TEST_STATE turns it on; it
// reads the window and changes nothing in it.

#include "Scrivora.Main.TestState.h"
#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "PDFium.Control.h"
#include "Scrivora.EasterEgg.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.h"
#include "Scrivora.Output.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace
{

QJsonArray RectJson(const QWidget* AWidget, const QRect& ALocal)
{
  const QPoint LTopLeft = AWidget->mapToGlobal(ALocal.topLeft());
  return QJsonArray{LTopLeft.x(), LTopLeft.y(), ALocal.width(), ALocal.height()};
}

QJsonArray RectJson(const QWidget* AWidget)
{
  return RectJson(AWidget, AWidget->rect());
}

// The option a slider paints itself with (its own is protected).
QStyleOptionSlider SliderOption(const QSlider* ASlider)
{
  QStyleOptionSlider LOption;
  LOption.initFrom(ASlider);
  LOption.subControls = QStyle::SC_None;
  LOption.activeSubControls = QStyle::SC_None;
  LOption.orientation = ASlider->orientation();
  LOption.minimum = ASlider->minimum();
  LOption.maximum = ASlider->maximum();
  LOption.tickPosition = ASlider->tickPosition();
  LOption.tickInterval = ASlider->tickInterval();
  LOption.upsideDown = ASlider->orientation() == Qt::Horizontal
                           ? ASlider->invertedAppearance() != (LOption.direction == Qt::RightToLeft)
                           : !ASlider->invertedAppearance();
  LOption.direction = Qt::LeftToRight;
  LOption.sliderPosition = ASlider->sliderPosition();
  LOption.sliderValue = ASlider->value();
  LOption.singleStep = ASlider->singleStep();
  LOption.pageStep = ASlider->pageStep();
  if (ASlider->orientation() == Qt::Horizontal)
    LOption.state |= QStyle::State_Horizontal;
  return LOption;
}

QJsonArray TabBarJson(const TMyPageControl* APageControl)
{
  const QTabBar* LBar = APageControl->tabBar();
  const auto LSide =
      QTabBar::ButtonPosition(LBar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, LBar));
  QJsonArray LTabs;
  for (int LIndex = 0; LIndex < APageControl->count(); ++LIndex)
  {
    const auto* LPage = qobject_cast<const TMyTabSheet*>(APageControl->widget(LIndex));
    const QWidget* LClose = LBar->tabButton(LIndex, LSide);
    QJsonObject LTab{{QStringLiteral("caption"), APageControl->tabText(LIndex)},
                     {QStringLiteral("name"), APageControl->widget(LIndex)->objectName()},
                     {QStringLiteral("shown"), APageControl->isTabVisible(LIndex)},
                     {QStringLiteral("current"), APageControl->currentIndex() == LIndex},
                     {QStringLiteral("type"), LPage ? int(LPage->TabType()) : 0},
                     {QStringLiteral("rect"), RectJson(LBar, LBar->tabRect(LIndex))}};
    if (LClose && LClose->isVisibleTo(LBar))
      LTab.insert(QStringLiteral("close"), RectJson(LClose));
    LTabs.append(LTab);
  }
  return LTabs;
}

QString ButtonActionName(const QAbstractButton* AButton)
{
  const QAction* LAction = nullptr;
  if (const auto* LBarButton = qobject_cast<const TButtonBarControl*>(AButton))
    LAction = LBarButton->Action();
  else if (const auto* LToolButton = qobject_cast<const QToolButton*>(AButton))
    LAction = LToolButton->defaultAction();
  return LAction ? LAction->objectName() : QString();
}

// The texts a person reads in a dialog or menu.
QJsonArray WindowTexts(const QWidget* AWindow)
{
  QJsonArray LTexts;
  if (const auto* LMenu = qobject_cast<const QMenu*>(AWindow))
  {
    for (const QAction* LItem : LMenu->actions())
      if (!LItem->isSeparator() && LItem->isVisible())
        LTexts.append(
            QJsonObject{{QStringLiteral("text"), LItem->text()},
                        {QStringLiteral("enabled"), LItem->isEnabled()},
                        {QStringLiteral("rect"), RectJson(LMenu, LMenu->actionGeometry(const_cast<QAction*>(LItem)))}});
    return LTexts;
  }
  for (const QWidget* LChild : AWindow->findChildren<QWidget*>())
  {
    if (!LChild->isVisibleTo(AWindow))
      continue;
    QString LText;
    if (const auto* LLabel = qobject_cast<const QLabel*>(LChild))
      LText = LLabel->text();
    else if (const auto* LButton = qobject_cast<const QAbstractButton*>(LChild))
      LText = LButton->text();
    else if (const auto* LEdit = qobject_cast<const QLineEdit*>(LChild))
      // A masked secret stays masked here too.
      LText = LEdit->echoMode() == QLineEdit::Normal ? LEdit->text() : LEdit->displayText();
    else if (const auto* LView = qobject_cast<const QAbstractItemView*>(LChild); LView && LView->model())
      // The rows of a list: the files a question names.
      for (int LRow = 0; LRow < LView->model()->rowCount(); ++LRow)
        LTexts.append(QJsonObject{{QStringLiteral("text"), LView->model()->index(LRow, 0).data().toString()},
                                  {QStringLiteral("class"), QStringLiteral("row")},
                                  {QStringLiteral("name"), LChild->objectName()},
                                  {QStringLiteral("enabled"), LChild->isEnabled()}});
    if (!LText.isEmpty())
      LTexts.append(QJsonObject{{QStringLiteral("text"), LText},
                                {QStringLiteral("class"), QString::fromLatin1(LChild->metaObject()->className())},
                                {QStringLiteral("name"), LChild->objectName()},
                                {QStringLiteral("enabled"), LChild->isEnabled()}});
  }
  return LTexts;
}

// Top-level windows shown, hidden and retitled, and every key pressed or let go or
// mouse button let go: the state is written anew. The inputs are counted (a key
// event passed on to the parents counts once, a modifier key not at all), so
// a driver knows when what it sent has been handled.
class TTestStateFilter : public QObject
{
public:
  TTestStateFilter(QObject* AParent, int32_t& AInputs, std::function<void()> AChanged)
      : QObject(AParent), FInputs(AInputs), FChanged(std::move(AChanged))
  {
  }

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    switch (AEvent->type())
    {
    case QEvent::MouseButtonPress:
      // A press outside an open popup closes it, and its release may then
      // reach no widget at all: such a click counts when it is pressed.
      if (AEvent->spontaneous())
        if (QWidget* LPopup = QApplication::activePopupWidget())
        {
          const QPointF LAt = static_cast<const QMouseEvent*>(AEvent)->globalPosition();
          if (!LPopup->frameGeometry().contains(LAt.toPoint()))
          {
            ++FInputs;
            FSkipRelease = true;
            FChanged();
          }
        }
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
      // A key counts when it is pressed (as a shortcut, or as a key for the
      // widget with the focus): it may close the window it was pressed in,
      // so its release may reach no widget at all. A click counts when the
      // button is let go, which is when buttons act.
      if (AEvent->spontaneous())
      {
        const auto* LInput = static_cast<const QInputEvent*>(AEvent);
        int LKey = 0;
        if (AEvent->type() != QEvent::MouseButtonRelease)
        {
          const auto* LKeyEvent = static_cast<const QKeyEvent*>(AEvent);
          LKey = LKeyEvent->key();
          if (LKeyEvent->isAutoRepeat() || LKey == Qt::Key_Shift || LKey == Qt::Key_Control || LKey == Qt::Key_Alt ||
              LKey == Qt::Key_Meta || LKey == Qt::Key_AltGr)
            break;
        }
        // The override and the press of one key, and an event passed on to
        // the parents, count once.
        const QEvent::Type LType = AEvent->type() == QEvent::MouseButtonRelease ? AEvent->type() : QEvent::KeyPress;
        if (LType == QEvent::MouseButtonRelease && FSkipRelease)
        {
          FSkipRelease = false;
          break;
        }
        if (LInput->timestamp() == FLastTimestamp && LKey == FLastKey && LType == FLastType)
          break;
        FLastTimestamp = LInput->timestamp();
        FLastKey = LKey;
        FLastType = LType;
        ++FInputs;
        FChanged();
      }
      break;
    case QEvent::KeyRelease:
      // Not an input of its own, but what acts on the release (the Skin
      // page's track bars) is written too.
      if (AEvent->spontaneous())
        FChanged();
      break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowTitleChange:
    case QEvent::WindowActivate:
      // The options search's list is an overlay inside its dialog.
      if (auto* LWidget = qobject_cast<QWidget*>(AWatched);
          LWidget && (LWidget->isWindow() || LWidget->objectName() == QLatin1String("OptionsSearchForm")))
        FChanged();
      break;
    default: break;
    }
    return false;
  }

private:
  int32_t& FInputs;
  std::function<void()> FChanged;
  quint64 FLastTimestamp = 0;
  int FLastKey = 0;
  QEvent::Type FLastType = QEvent::None;
  bool FSkipRelease = false;
};

} // namespace

// The shown rows of a list or tree, each with its columns joined by TAB.
QJsonArray ViewRowsJson(const QAbstractItemView* AView)
{
  QJsonArray LRows;
  const QAbstractItemModel* LModel = AView->model();
  const auto* LList = qobject_cast<const QListView*>(AView);
  const auto* LTree = qobject_cast<const QTreeView*>(AView);
  for (int LRow = 0; LModel && LRow < LModel->rowCount(); ++LRow)
  {
    if ((LList && LList->isRowHidden(LRow)) || (LTree && LTree->isRowHidden(LRow, QModelIndex())))
      continue;
    QStringList LColumns;
    for (int LColumn = 0; LColumn < LModel->columnCount(); ++LColumn)
      if (!LTree || !LTree->isColumnHidden(LColumn))
        LColumns.append(LModel->index(LRow, LColumn).data().toString());
    const QModelIndex LIndex = LModel->index(LRow, 0);
    const QVariant LCheck = LIndex.data(Qt::CheckStateRole);
    LRows.append(QJsonObject{
        {QStringLiteral("text"), LColumns.join(u'\t')},
        {QStringLiteral("checked"), LCheck.isValid() && LCheck.toInt() == Qt::Checked},
        {QStringLiteral("enabled"), LIndex.flags().testFlag(Qt::ItemIsEnabled)},
        {QStringLiteral("selected"), AView->selectionModel() && AView->selectionModel()->isSelected(LIndex)}});
  }
  return LRows;
}

// A window's named controls by name, with what a person reads and sets in
// each.
QJsonObject WindowControlsJson(const QWidget* AWindow)
{
  QJsonObject LControls;
  for (const QWidget* LChild : AWindow->findChildren<QWidget*>())
  {
    if (LChild->objectName().isEmpty() || LChild->objectName().startsWith(u"qt_") || !LChild->isVisibleTo(AWindow))
      continue;
    QJsonObject LControl{{QStringLiteral("enabled"), LChild->isEnabled()}};
    if (const auto* LVelloc = qobject_cast<const TVelloc*>(LChild))
    {
      LControl.insert(QStringLiteral("text"), LVelloc->Text());
      LControl.insert(QStringLiteral("highlighter"),
                      LVelloc->Highlighter() ? LVelloc->Highlighter()->Name() : QString());
    }
    else if (const auto* LEdit = qobject_cast<const QLineEdit*>(LChild))
      LControl.insert(QStringLiteral("text"),
                      LEdit->echoMode() == QLineEdit::Normal ? LEdit->text() : LEdit->displayText());
    else if (const auto* LLabel = qobject_cast<const QLabel*>(LChild))
      LControl.insert(QStringLiteral("text"), LLabel->text());
    else if (const auto* LStatus = qobject_cast<const QStatusBar*>(LChild))
      LControl.insert(QStringLiteral("text"), LStatus->currentMessage());
    else if (const auto* LButton = qobject_cast<const QAbstractButton*>(LChild))
    {
      LControl.insert(QStringLiteral("text"), LButton->text());
      LControl.insert(QStringLiteral("checked"), LButton->isChecked());
    }
    else if (const auto* LCombo = qobject_cast<const QComboBox*>(LChild))
    {
      QJsonArray LItems;
      for (int LIndex = 0; LIndex < LCombo->count(); ++LIndex)
        LItems.append(LCombo->itemText(LIndex));
      LControl.insert(QStringLiteral("text"), LCombo->currentText());
      LControl.insert(QStringLiteral("count"), LCombo->count());
      LControl.insert(QStringLiteral("items"), LItems);
    }
    else if (const auto* LSpin = qobject_cast<const QSpinBox*>(LChild))
      LControl.insert(QStringLiteral("value"), LSpin->value());
    else if (const auto* LSlider = qobject_cast<const QAbstractSlider*>(LChild))
      LControl.insert(QStringLiteral("value"), LSlider->value());
    else if (const auto* LPlainEdit = qobject_cast<const QPlainTextEdit*>(LChild))
      LControl.insert(QStringLiteral("text"), LPlainEdit->toPlainText());
    else if (const auto* LRichEdit = qobject_cast<const QTextEdit*>(LChild))
      LControl.insert(QStringLiteral("text"), LRichEdit->toPlainText());
    else if (const auto* LView = qobject_cast<const QAbstractItemView*>(LChild))
      LControl.insert(QStringLiteral("rows"), ViewRowsJson(LView));
    LControls.insert(LChild->objectName(), LControl);
  }
  return LControls;
}

void TMainForm::InstallTestStateHook()
{
  if (FTestStateFile.isEmpty())
    return;
  FTestStateTimer = new QTimer(this);
  FTestStateTimer->setSingleShot(true);
  // A little later than at once: the layouts a change asked for have been
  // done by then.
  FTestStateTimer->setInterval(30);
  connect(FTestStateTimer, &QTimer::timeout, this, [this] { ProtectEvent([this] { WriteTestState(); }); });
  qApp->installEventFilter(new TTestStateFilter(this, FTestInputCount, [this] { ScheduleTestState(); }));
  // The compare window tells of its comparisons, which no input follows.
  TCompareForm::OnStateChanged() = [this] { ScheduleTestState(); };
}

void TMainForm::ScheduleTestState()
{
  if (FTestStateTimer && !FTestStateTimer->isActive())
    FTestStateTimer->start();
}

void TMainForm::AddTestStateDetails(QJsonObject& AState) const
{
  AState.insert(QStringLiteral("started"), FProgramStarted);
  AState.insert(QStringLiteral("active"), isActiveWindow());
  AState.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
  AState.insert(QStringLiteral("polls"), FTestPollCount);
  AState.insert(QStringLiteral("inputs"), FTestInputCount);
  AState.insert(QStringLiteral("frame"), QJsonArray{frameGeometry().x(), frameGeometry().y(), frameGeometry().width(),
                                                    frameGeometry().height()});
  // The focused text view: where it is, its text, caret and state.
  if (TVelloc* LEditor = FEditor ? FEditor->GetFocusedEditor() : nullptr; LEditor && LEditor->isVisible())
  {
    const TVellocTextPosition LCaret = LEditor->TextPosition();
    QJsonArray LSelection;
    if (LEditor->SelectionAvailable())
    {
      const TVellocTextPosition LStart = LEditor->SelectionStartPosition();
      const TVellocTextPosition LEnd = LEditor->SelectionEndPosition();
      LSelection = QJsonArray{LStart.Line, LStart.Char, LEnd.Line, LEnd.Char};
    }
    QJsonArray LBookmarks;
    for (int32_t LIndex = 0; LIndex < LEditor->Bookmarks()->Count(); ++LIndex)
    {
      const TVellocMark* LMark = LEditor->Bookmarks()->Items(LIndex);
      LBookmarks.append(QJsonArray{LMark->Index(), LMark->Line(), LMark->Char(), LMark->ImageIndex()});
    }
    AState.insert(QStringLiteral("editor"), QJsonObject{{QStringLiteral("rect"), RectJson(LEditor->viewport())},
                                                        {QStringLiteral("line"), LCaret.Line},
                                                        {QStringLiteral("char"), LCaret.Char},
                                                        {QStringLiteral("caret"), QJsonArray{LCaret.Line, LCaret.Char}},
                                                        {QStringLiteral("text"), LEditor->Text()},
                                                        {QStringLiteral("modified"), LEditor->Modified()},
                                                        {QStringLiteral("readOnly"), LEditor->ReadOnly()},
                                                        {QStringLiteral("selection"), LSelection},
                                                        {QStringLiteral("bookmarks"), LBookmarks},
                                                        {QStringLiteral("focus"), LEditor->hasFocus()},
                                                        {QStringLiteral("lines"), LEditor->Lines()->Count()}});
    {
      // The caret's cell on the screen, where a click reaches the word at the caret.
      QJsonObject LEditorState = AState.value(QStringLiteral("editor")).toObject();
      const QPoint LCaretPoint = LEditor->ViewPositionToPixels(LEditor->TextToViewPosition(LCaret));
      LEditorState.insert(QStringLiteral("caretRect"),
                          RectJson(LEditor->viewport(), QRect(LCaretPoint, QSize(4, LEditor->LineHeight()))));
      AState.insert(QStringLiteral("editor"), LEditorState);
    }
    if (TsTabSheet* LPage = FEditor->GetActivePage())
    {
      QJsonObject LEditorState = AState.value(QStringLiteral("editor")).toObject();
      LEditorState.insert(QStringLiteral("bookmarkList"), BookmarkListState(LPage));
      LEditorState.insert(QStringLiteral("search"), SearchPanelState(LPage));
      // The animation tab: how many frames it has drawn.
      if (const auto* LEgg = qobject_cast<const TEasterEgg*>(LPage->EasterEgg()))
        LEditorState.insert(QStringLiteral("eggFrames"), LEgg->Frames());
      AState.insert(QStringLiteral("editor"), LEditorState);
    }
  }
  if (FEditor)
  {
    // With the action the record-or-pause button and its two menu items show.
    QJsonObject LMacro = MacroTestState(*FEditor);
    auto LShown = [](const QAction* AAction) { return AAction ? AAction->objectName() : QString(); };
    LMacro.insert(QStringLiteral("button"), LShown(FMacroButtons[1] ? FMacroButtons[1]->defaultAction() : nullptr));
    LMacro.insert(QStringLiteral("menuItem"),
                  LShown(MacroRecordPauseItem(FPopupMenus.value(QStringLiteral("PopupMenuEditorMacro")))));
    LMacro.insert(
        QStringLiteral("mainMenuItem"),
        LShown(MacroRecordPauseItem(
            FMainMenu ? FMainMenu->findChild<QMenu*>(QStringLiteral("MenuItemMainMenuToolsMacro")) : nullptr)));
    AState.insert(QStringLiteral("macro"), LMacro);
    AState.insert(QStringLiteral("speech"), SpeechTestState(*FEditor));
  }
  AState.insert(QStringLiteral("clipboardHistory"), QJsonArray::fromStringList(FClipboardHistoryItems));
  QAction* LMagnifierAction = FindAction(QStringLiteral("ActionToolsMagnifier"));
  AState.insert(QStringLiteral("magnifier"),
                QJsonObject{{QStringLiteral("visible"), MagnifierVisible()},
                            {QStringLiteral("shortcut"),
                             LMagnifierAction ? LMagnifierAction->shortcut().toString() : QString()}});
  // Each column's tab bar as drawn: the tabs, their close buttons, its look.
  QJsonArray LTabBars;
  for (const TMyPageControl* LPageControl : FPageControlEditors)
    if (LPageControl)
      LTabBars.append(QJsonObject{{QStringLiteral("tabs"), TabBarJson(LPageControl)},
                                  {QStringLiteral("style"), LPageControl->tabBar()->styleSheet()},
                                  {QStringLiteral("height"), LPageControl->tabBar()->height()},
                                  {QStringLiteral("font"), LPageControl->tabBar()->font().toString()},
                                  {QStringLiteral("rect"), RectJson(LPageControl)}});
  AState.insert(QStringLiteral("tabBars"), LTabBars);
  // The output panel: its tabs and the first nodes of each tree.
  if (FOutput)
    AState.insert(QStringLiteral("output"), FOutput->StateJson());
  if (FPageControlMenuBar && FPageControlMenuBar->isVisible())
    AState.insert(QStringLiteral("menuBarTabs"), TabBarJson(FPageControlMenuBar));
  QJsonArray LRollOut;
  for (const TRollOutPanel* LPanel : FRollOutPanels)
    if (LPanel && LPanel->isVisible())
      LRollOut.append(QJsonObject{{QStringLiteral("caption"), LPanel->Caption()},
                                  {QStringLiteral("name"), LPanel->objectName()},
                                  {QStringLiteral("collapsed"), LPanel->Collapsed()},
                                  {QStringLiteral("title"), RectJson(LPanel->TitleButton())},
                                  {QStringLiteral("titleShown"), !LPanel->TitleButton()->visibleRegion().isEmpty()},
                                  {QStringLiteral("rect"), RectJson(LPanel)}});
  AState.insert(QStringLiteral("rollOutPanels"), LRollOut);
  // The roll-out menu's open panel, while the menu shows.
  QString LExpanded;
  for (const TRollOutPanel* LPanel : FRollOutPanels)
    if (LPanel && LPanel->isVisible() && !LPanel->Collapsed() && LExpanded.isEmpty())
      LExpanded = LPanel->objectName();
  AState.insert(QStringLiteral("rollOutExpanded"), LExpanded);
  // Every button a person can see, with the action it runs.
  QJsonArray LButtons;
  QList<QAbstractButton*> LShownButtons = findChildren<QAbstractButton*>();
  // Also those of the program's windows of their own (the chat window).
  for (const QWidget* LWindow : QApplication::topLevelWidgets())
    if (LWindow != this && !LWindow->parentWidget() && LWindow->isVisible())
      LShownButtons += LWindow->findChildren<QAbstractButton*>();
  for (const QAbstractButton* LButton : LShownButtons)
  {
    if (!LButton->isVisible() || LButton->visibleRegion().isEmpty())
      continue;
    LButtons.append(QJsonObject{
        {QStringLiteral("name"), LButton->objectName()},
        {QStringLiteral("action"), ButtonActionName(LButton)},
        {QStringLiteral("text"), LButton->text()},
        {QStringLiteral("textWidth"), LButton->fontMetrics().horizontalAdvance(QString(LButton->text()).remove(u'&'))},
        {QStringLiteral("enabled"), LButton->isEnabled()},
        {QStringLiteral("rect"), RectJson(LButton)}});
  }
  AState.insert(QStringLiteral("buttons"), LButtons);
  // Named boxes a person can click into.
  QJsonArray LFields;
  for (const QComboBox* LBox : findChildren<QComboBox*>())
    if (!LBox->objectName().isEmpty() && LBox->isVisible() && !LBox->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LBox->objectName()},
                                 {QStringLiteral("text"), LBox->currentText()},
                                 {QStringLiteral("rect"), RectJson(LBox)}});
  // Named line boxes (the PDF page box) and the PDF views.
  for (const QLineEdit* LBox : findChildren<QLineEdit*>())
    if (!LBox->objectName().isEmpty() && LBox->isVisible() && !LBox->visibleRegion().isEmpty())
      LFields.append(QJsonObject{
          {QStringLiteral("name"), LBox->objectName()},
          {QStringLiteral("text"), LBox->echoMode() == QLineEdit::Normal ? LBox->text() : LBox->displayText()},
          {QStringLiteral("rect"), RectJson(LBox)}});
  // Named sliders (the Skin page's track bars): the handle and the groove as
  // the style places them, so that a journey drags the handle to a value.
  for (const QSlider* LSlider : findChildren<QSlider*>())
    if (!LSlider->objectName().isEmpty() && LSlider->isVisible() && !LSlider->visibleRegion().isEmpty())
    {
      const QStyleOptionSlider LOption = SliderOption(LSlider);
      QStyle* LStyle = LSlider->style();
      LFields.append(QJsonObject{
          {QStringLiteral("name"), LSlider->objectName()},
          {QStringLiteral("text"), QString::number(LSlider->value())},
          {QStringLiteral("rect"), RectJson(LSlider)},
          {QStringLiteral("handle"),
           RectJson(LSlider, LStyle->subControlRect(QStyle::CC_Slider, &LOption, QStyle::SC_SliderHandle, LSlider))},
          {QStringLiteral("groove"),
           RectJson(LSlider, LStyle->subControlRect(QStyle::CC_Slider, &LOption, QStyle::SC_SliderGroove, LSlider))},
          {QStringLiteral("vertical"), LSlider->orientation() == Qt::Vertical},
          {QStringLiteral("upsideDown"), LOption.upsideDown},
          {QStringLiteral("minimum"), LSlider->minimum()},
          {QStringLiteral("maximum"), LSlider->maximum()},
          {QStringLiteral("value"), LSlider->value()}});
    }
  for (const TCustomPDFiumControl* LView : findChildren<TCustomPDFiumControl*>())
    if (LView->isVisible() && !LView->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LView->objectName()},
                                 {QStringLiteral("text"), QString()},
                                 {QStringLiteral("rect"), RectJson(LView)}});
  // The form fields of the PDF views' current pages, as "field:NAME".
  for (const TCustomPDFiumControl* LView : findChildren<TCustomPDFiumControl*>())
    if (LView->isVisible() && !LView->visibleRegion().isEmpty() && LView->CurrentPage() >= 0)
      for (const TPdfFormField& LField : LView->FormFields(LView->CurrentPage()))
      {
        const QRect LShown = LView->PageRectToDevice(LField.Page, LField.Area).intersected(LView->viewport()->rect());
        if (!LShown.isEmpty())
          LFields.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("field:") + LField.Name},
                                     {QStringLiteral("text"), LField.Text},
                                     {QStringLiteral("rect"), RectJson(LView->viewport(), LShown)}});
      }
  // The PDF tabs' thumbnail strips.
  for (const QAbstractScrollArea* LStrip :
       findChildren<QAbstractScrollArea*>(QStringLiteral("PDFiumControlThumbnails")))
    if (LStrip->isVisible() && !LStrip->viewport()->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LStrip->objectName()},
                                 {QStringLiteral("text"), QString()},
                                 {QStringLiteral("rect"), RectJson(LStrip)}});
  // The hit list of the options search.
  for (const QListView* LList : findChildren<QListView*>(QStringLiteral("ListViewResults")))
    if (LList->isVisible() && !LList->viewport()->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LList->objectName()},
                                 {QStringLiteral("text"), QString()},
                                 {QStringLiteral("rect"), RectJson(LList)}});
  // The document tabs' XML trees, which a person clicks and right-clicks.
  // Its viewport covers it, so what shows of the tree is what shows of that.
  for (const QAbstractScrollArea* LTree : findChildren<QAbstractScrollArea*>(QStringLiteral("XMLTree")))
    if (LTree->isVisible() && !LTree->viewport()->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LTree->objectName()},
                                 {QStringLiteral("text"), QString()},
                                 {QStringLiteral("rect"), RectJson(LTree)}});
  // The output panel's result trees, whose hits a person clicks.
  for (const QAbstractScrollArea* LTree : findChildren<QAbstractScrollArea*>(QStringLiteral("VirtualDrawTree")))
    if (LTree->isVisible() && !LTree->viewport()->visibleRegion().isEmpty())
      LFields.append(QJsonObject{{QStringLiteral("name"), LTree->objectName()},
                                 {QStringLiteral("text"), QString()},
                                 {QStringLiteral("rect"), RectJson(LTree)}});
  AState.insert(QStringLiteral("fields"), LFields);
  // Menus and dialogs open over the window.
  QJsonArray LWindows;
  for (const QWidget* LWindow : QApplication::topLevelWidgets())
  {
    if (LWindow == this || !LWindow->isVisible())
      continue;
    LWindows.append(QJsonObject{{QStringLiteral("title"), LWindow->windowTitle()},
                                {QStringLiteral("caption"), LWindow->windowTitle()},
                                {QStringLiteral("controls"), WindowControlsJson(LWindow)},
                                {QStringLiteral("class"), QString::fromLatin1(LWindow->metaObject()->className())},
                                {QStringLiteral("name"), LWindow->objectName()},
                                {QStringLiteral("modal"), LWindow->isModal()},
                                {QStringLiteral("active"), LWindow->isActiveWindow()},
                                {QStringLiteral("rect"), RectJson(LWindow)},
                                {QStringLiteral("texts"), WindowTexts(LWindow)}});
  }
  AState.insert(QStringLiteral("windows"), LWindows);
  if (const TCompareForm* LCompare = CompareFormIfAny())
    AState.insert(QStringLiteral("compare"), LCompare->StateJson());
}

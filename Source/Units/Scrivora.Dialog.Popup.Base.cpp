/*
 * Holds the base of every title-row picker: a frameless Qt::Popup with a one-column QListView over
 * a QStandardItemModel, plus, if asked, a search line above it. Each show resets the Esc flag,
 * unhides the rows, lets the subclass refill the list through FillList, and focuses the search box
 * if there is one, otherwise the list. A click on an enabled row, or Enter in the list, runs
 * Choose, which reports the selection through ChooseRow and hides the picker. Esc goes through
 * ActionClose, so hideEvent can tell OnPopupClose whether Esc caused the close. Subclasses provide
 * the search text, row painting and row height.
 */
#include "Scrivora.Dialog.Popup.Base.h"

#include "RaRuraru.Utils.Forms.h"
#include "Skin.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// ASCII letters folded, every other character as it is.
QString AsciiLower(const QString& AText)
{
  // Adding 32 maps 'A'..'Z' onto 'a'..'z'. "Foo.TXT" becomes "foo.txt", while letters outside
  // ASCII stay as they are, so the search is case-blind only for ASCII.
  QString LResult = AText;
  for (QChar& LChar : LResult)
    if (LChar >= u'A' && LChar <= u'Z')
      LChar = QChar(LChar.unicode() + 32);
  return LResult;
}

} // namespace

// Paints each row through its picker.
class TPopupPickerDelegate : public QStyledItemDelegate
{
public:
  // The picker is the parent, so it owns the delegate.
  explicit TPopupPickerDelegate(TPopupPickerDialog* APicker) : QStyledItemDelegate(APicker), FPicker(APicker) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    const QStandardItem* LItem = FPicker->Model()->itemFromIndex(AIndex);
    if (!LItem)
      return;
    // The skin call below sets the pen and brush, and save/restore stops them leaking into the
    // next row.
    APainter->save();
    const bool LSelected = AOption.state.testFlag(QStyle::State_Selected);
    TNodePaintInfo LInfo{APainter, LSelected};
    SetSkinnedNodeColors(TSkinData(), LInfo);
    // The background is filled with the brush the skin set, so selected and plain rows get the
    // skin's colours.
    APainter->fillRect(AOption.rect, APainter->brush());
    // A disabled row gets the palette's disabled text colour before the subclass draws its text.
    if (!LItem->isEnabled())
      APainter->setPen(AOption.palette.color(QPalette::Disabled, QPalette::Text));
    FPicker->DrawNode(*APainter, AOption, *LItem, LSelected);
    APainter->restore();
  }

private:
  TPopupPickerDialog* FPicker;
};

TPopupPickerDialog::TPopupPickerDialog(QWidget* AOwner, const QString& AName, bool ASearchBox)
    : TMyForm(AOwner, Qt::Popup | Qt::FramelessWindowHint)
{
  // The object name is the one each subclass passes, such as "PopupFilesDialog".
  setObjectName(AName);
  QFont LFont(QStringLiteral("Tahoma"));
  LFont.setPixelSize(11);
  setFont(LFont);
  resize(336, 279);
  ActionClose = new QAction(this);
  ActionClose->setObjectName(QStringLiteral("ActionClose"));
  addAction(ActionClose);
  // The flag is set before hide(), because hideEvent reads it to tell OnPopupClose that Esc closed
  // the picker.
  connect(ActionClose, &QAction::triggered, this,
          [this]
          {
            FEscClose = true;
            hide();
          });
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  if (ASearchBox)
  {
    ButtonedEdit = new QLineEdit(this);
    ButtonedEdit->setObjectName(QStringLiteral("ButtonedEdit"));
    ButtonedEdit->setFixedHeight(21);
    ActionClear = new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QString(), this);
    ActionClear->setObjectName(QStringLiteral("ActionClear"));
    ActionClear->setVisible(false);
    ButtonedEdit->addAction(ActionClear, QLineEdit::TrailingPosition);
    ActionSearch = new QAction(this);
    ActionSearch->setObjectName(QStringLiteral("ActionSearch"));
    addAction(ActionSearch);
    connect(ActionClear, &QAction::triggered, ButtonedEdit, &QLineEdit::clear);
    connect(ActionSearch, &QAction::triggered, this, [this] { Filter(); });
    // Every keystroke refilters, so ActionSearch and typing lead to the same Filter.
    connect(ButtonedEdit, &QLineEdit::textChanged, this, [this] { Filter(); });
    ButtonedEdit->installEventFilter(this);
    LLayout->addWidget(ButtonedEdit);
  }
  FModel = new QStandardItemModel(this);
  VirtualDrawTree = new QListView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(FModel);
  VirtualDrawTree->setFrameShape(QFrame::NoFrame);
  VirtualDrawTree->setUniformItemSizes(true);
  VirtualDrawTree->setSpacing(0);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
  VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VirtualDrawTree->setItemDelegate(new TPopupPickerDelegate(this));
  // The list and the search box both go through eventFilter, which handles Esc, Enter and the
  // arrow keys before the widgets see them.
  VirtualDrawTree->installEventFilter(this);
  // A click on a row nothing can choose (an encoding without converter)
  // leaves the picker open.
  connect(VirtualDrawTree, &QListView::clicked, this,
          [this](const QModelIndex& AIndex)
          {
            if (AIndex.flags().testFlag(Qt::ItemIsEnabled))
              Choose();
          });
  LLayout->addWidget(VirtualDrawTree);
}

int32_t TPopupPickerDialog::RowCount() const
{
  return int32_t(FModel->rowCount());
}

bool TPopupPickerDialog::RowHidden(int32_t ARow) const
{
  return VirtualDrawTree->isRowHidden(ARow);
}

QString TPopupPickerDialog::RowText(int32_t ARow) const
{
  const QStandardItem* LItem = FModel->item(ARow);
  return LItem ? LItem->text() : QString();
}

QString TPopupPickerDialog::SearchText(const QStandardItem& AItem) const
{
  return AItem.text();
}

void TPopupPickerDialog::DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                                  bool /*ASelected*/) const
{
  if (AItem.text().isEmpty())
    return;
  APainter.setFont(font());
  APainter.drawText(AOption.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, AItem.text());
}

int32_t TPopupPickerDialog::RowHeight() const
{
  // A font 14 pixels high gives rows 18 pixels high.
  return QFontMetrics(font()).height() + 4;
}

void TPopupPickerDialog::SizeToRows(int32_t AWidest, int32_t AExtra, int32_t ABorderExtra, int32_t ACapNumerator)
{
  // A height set through SetParentHeight takes precedence. At 0 or below, the owner's window is
  // used, the screen height if that window is maximised, and otherwise the primary screen.
  int32_t LParentHeight = FParentHeight;
  if (LParentHeight <= 0)
  {
    const QWidget* LMain = parentWidget() ? parentWidget()->window() : nullptr;
    if (LMain && LMain->isMaximized() && LMain->screen())
      LParentHeight = LMain->screen()->geometry().height();
    else if (LMain)
      LParentHeight = LMain->height();
    else if (const QScreen* LScreen = QGuiApplication::primaryScreen())
      LParentHeight = LScreen->geometry().height();
  }
  // With NoFrame the list's frame width is 0. So 5 rows of 17 pixels with ABorderExtra 2 give 87,
  // plus the search box's height if there is one.
  int32_t LHeight = RowCount() * RowHeight() + 2 * VirtualDrawTree->frameWidth() + ABorderExtra;
  if (ButtonedEdit)
    LHeight += ButtonedEdit->height();
  // The cap is computed in integers: a parent 600 pixels high with ACapNumerator 9 gives 540, and
  // with 27 gives 1620.
  LHeight = std::min(LHeight, LParentHeight * ACapNumerator / 10);
  const int32_t LWidth = AWidest + AExtra;
  setFixedSize(LWidth, LHeight);
}

void TPopupPickerDialog::SortRows()
{
  QList<QList<QStandardItem*>> LRows;
  // takeRow hands the items to the caller, and appendRow below hands them back, so no item is
  // deleted.
  while (FModel->rowCount() > 0)
    LRows.append(FModel->takeRow(0));
  QCollator LCollator;
  LCollator.setCaseSensitivity(Qt::CaseInsensitive);
  // The sort is stable, so rows whose search texts compare equal keep the order they were filled
  // in.
  std::stable_sort(LRows.begin(), LRows.end(),
                   [this, &LCollator](const QList<QStandardItem*>& A, const QList<QStandardItem*>& B)
                   { return LCollator.compare(SearchText(*A.first()), SearchText(*B.first())) < 0; });
  for (const QList<QStandardItem*>& LRow : LRows)
    FModel->appendRow(LRow);
}

void TPopupPickerDialog::SelectMatching(const QString& AValue)
{
  VirtualDrawTree->selectionModel()->clear();
  // Only the first row whose text matches exactly is selected. With no match, the selection stays
  // cleared.
  for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
    if (FModel->item(LRow)->text() == AValue)
    {
      const QModelIndex LIndex = FModel->index(LRow, 0);
      VirtualDrawTree->selectionModel()->setCurrentIndex(LIndex, QItemSelectionModel::ClearAndSelect);
      VirtualDrawTree->scrollTo(LIndex, QAbstractItemView::PositionAtCenter);
      break;
    }
}

void TPopupPickerDialog::showEvent(QShowEvent* AEvent)
{
  // Reset on each show, so only an Esc during this showing is reported.
  FEscClose = false;
  // Esc is bound only while the picker is shown, and hideEvent removes the binding.
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
  // Shows again the rows the last search hid, before the subclass refills the list.
  for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
    VirtualDrawTree->setRowHidden(LRow, false);
  FillList();
  TMyForm::showEvent(AEvent);
  QWidget* LFocus = ButtonedEdit ? static_cast<QWidget*>(ButtonedEdit) : VirtualDrawTree;
  if (LFocus->isEnabled())
    LFocus->setFocus();
  VirtualDrawTree->viewport()->update();
}

void TPopupPickerDialog::hideEvent(QHideEvent* AEvent)
{
  TMyForm::hideEvent(AEvent);
  // Fires after the row has been reported, because Choose calls ChooseRow before hide().
  if (OnPopupClose)
    OnPopupClose(this, FEscClose);
  ActionClose->setShortcut(QKeySequence());
}

void TPopupPickerDialog::Choose()
{
  const QModelIndexList LSelected = VirtualDrawTree->selectionModel()->selectedIndexes();
  if (!LSelected.isEmpty())
    if (const QStandardItem* LItem = FModel->itemFromIndex(LSelected.first()); LItem && LItem->isEnabled())
      ChooseRow(*LItem);
  hide();
}

void TPopupPickerDialog::Filter()
{
  const QString LText = ButtonedEdit->text();
  // The clear button depends on the trimmed text, but the filter uses the text as typed, so a
  // search of only spaces still hides rows.
  ActionClear->setVisible(!LText.trimmed().isEmpty());
  const QString LSearch = AsciiLower(LText);
  for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
    VirtualDrawTree->setRowHidden(LRow,
                                  !LSearch.isEmpty() && !AsciiLower(SearchText(*FModel->item(LRow))).contains(LSearch));
}

void TPopupPickerDialog::MoveFromSearchBox(int32_t AStep)
{
  VirtualDrawTree->setFocus();
  const QModelIndexList LSelected = VirtualDrawTree->selectionModel()->selectedIndexes();
  if (LSelected.isEmpty())
    return;
  // In list order, hidden rows included.
  const int32_t LRow = LSelected.first().row() + AStep;
  if (LRow < 0 || LRow >= RowCount())
    return;
  // Nothing selected, or a step past either end, leaves the selection as it was.
  VirtualDrawTree->selectionModel()->setCurrentIndex(FModel->index(LRow, 0), QItemSelectionModel::ClearAndSelect);
}

bool TPopupPickerDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::KeyPress)
  {
    const int LKey = static_cast<QKeyEvent*>(AEvent)->key();
    if (LKey == Qt::Key_Escape)
    {
      ActionClose->trigger();
      return true;
    }
    if (AWatched == VirtualDrawTree && (LKey == Qt::Key_Return || LKey == Qt::Key_Enter))
    {
      Choose();
      return true;
    }
    if (AWatched == ButtonedEdit && (LKey == Qt::Key_Up || LKey == Qt::Key_Down))
      MoveFromSearchBox(LKey == Qt::Key_Up ? -1 : 1);
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TPopupPickerDialog::keyPressEvent(QKeyEvent* AEvent)
{
  // Esc is the picker's own: a dialog would reject, a popup close.
  if (AEvent->key() == Qt::Key_Escape)
  {
    ActionClose->trigger();
    return;
  }
  TMyForm::keyPressEvent(AEvent);
}

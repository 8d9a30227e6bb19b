/*
 * Provides three combo boxes: a general one with a key hook, an optional wheel and paste filter, a
 * font box, and a colour box. The general box filters its own events so that, once Qt adds or
 * polishes its child line edit, it can filter that edit's key presses as well. Every key the box
 * or its edit gets passes OnBeforeKeyDown first. The colour box keeps each colour as unsigned item
 * data and names it through ColorBoxColorName and the slot tables. Each option setter calls Fill,
 * which rebuilds the list and restores the selection.
 */
#include "MyControl.ComboBox.h"

#include "ColorNames.h"
#include "RaRuraru.ReplaceableTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace
{

// Rows visible in the drop-down of the general and the colour box.
constexpr int CDropDownCount = 16;

// A colour value and the slot of its name as passed to ColorNameText.
struct TColorName
{
  TColor Value;
  int Slot;
};

// The standard and extended colours and their slots among the colour names.
const TColorName CNamedColors[] = {
    {0x000000, 0},  {0x000080, 1},  {0x0000FF, 9},  {0x008000, 2},  {0x008080, 3},  {0x00FF00, 10}, {0x00FFFF, 11},
    {0x800000, 4},  {0x800080, 5},  {0x808000, 6},  {0x808080, 7},  {0xA4A0A0, 19}, {0xC0C0C0, 8},  {0xC0DCC0, 16},
    {0xF0CAA6, 17}, {0xF0FBFF, 18}, {0xFF0000, 12}, {0xFF00FF, 13}, {0xFFFF00, 14}, {0xFFFFFF, 15},
};

// Slots of the system colours by index; -1 for index 25, which has no name.
const int CSystemColorSlots[31] = {46, 23, 21, 37, 41, 49, 50, 44, 51, 28, 20, 36, 22, 33, 34, 24,
                                   26, 32, 27, 38, 25, 47, 48, 40, 39, -1, 35, 30, 31, 43, 42};
// Name slots for clNone, clDefault and any colour that neither table names.
constexpr int CNoneSlot = 45;
constexpr int CDefaultSlot = 29;
constexpr int CCustomSlot = 52;

// A 14 by 14 swatch with a black frame; clNone and clDefault get only the frame over a transparent
// pixmap.
QIcon ColorIcon(TColor AColor)
{
  QPixmap LPixmap(14, 14);
  LPixmap.fill(Qt::transparent);
  QPainter LPainter(&LPixmap);
  if (AColor != clNone && AColor != clDefault)
    LPainter.fillRect(0, 0, 14, 14, ColorToQColor(AColor));
  LPainter.setPen(Qt::black);
  // A 13 by 13 rectangle with a one-pixel pen covers pixels 0 to 13, so the frame stays inside the
  // pixmap.
  LPainter.drawRect(0, 0, 13, 13);
  return QIcon(LPixmap);
}

} // namespace

TMyComboBox::TMyComboBox(QWidget* AParent) : QComboBox(AParent), FBoundLabel(new TBoundLabel(this, 4, 2))
{
  setMaxVisibleItems(CDropDownCount);
  setFocusPolicy(Qt::StrongFocus);
  // Watching itself lets eventFilter see ChildAdded and Polish and pick up the line edit an
  // editable box creates.
  installEventFilter(this);
}

void TMyComboBox::SelectAllText()
{
  // A box that is not editable has no line edit, and nothing happens.
  if (lineEdit())
    lineEdit()->selectAll();
}

bool TMyComboBox::BeforeKeyDown(QKeyEvent* AEvent)
{
  // Without a hook, or for a key that gives no key stroke, the key goes on as usual.
  if (!OnBeforeKeyDown)
    return true;
  uint16_t LKey;
  TShiftState LShift;
  if (!KeyEventToKeyStroke(*AEvent, LKey, LShift))
    return true;
  OnBeforeKeyDown(this, LKey, TShiftState());
  // The hook swallows the key by setting it to 0.
  return LKey != 0;
}

void TMyComboBox::PrepareLineEdit()
{
  // The filter goes on each line edit once; a different line edit replaces the watched one.
  if (lineEdit() && lineEdit() != FWatchedEdit)
  {
    FWatchedEdit = lineEdit();
    FWatchedEdit->installEventFilter(this);
  }
}

void TMyComboBox::keyPressEvent(QKeyEvent* AEvent)
{
  if (!BeforeKeyDown(AEvent))
    return;
  QComboBox::keyPressEvent(AEvent);
}

void TMyComboBox::wheelEvent(QWheelEvent* AEvent)
{
  if (OnMouseWheel)
    OnMouseWheel(this, QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons()), AEvent->angleDelta().y(),
                 AEvent->position().toPoint());
  // Accepting the event stops it reaching the parent, so the wheel neither changes the selection
  // nor scrolls what holds the box.
  if (FUseMouseWheel)
    QComboBox::wheelEvent(AEvent);
  else
    AEvent->accept();
}

bool TMyComboBox::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == this)
  {
    if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::Polish)
      PrepareLineEdit();
    return QComboBox::eventFilter(AWatched, AEvent);
  }
  if (AWatched == FWatchedEdit && AEvent->type() == QEvent::KeyPress)
  {
    auto* LKey = static_cast<QKeyEvent*>(AEvent);
    // Returning true keeps the key from the line edit entirely.
    if (!BeforeKeyDown(LKey))
      return true;
    if (FStripQuotesInPaste && LKey->matches(QKeySequence::Paste))
    {
      QClipboard* LClipboard = QApplication::clipboard();
      const QString LText = LClipboard->text();
      // The clipboard itself is changed before the edit's own paste runs, so 'a"b"' pastes as "ab"
      // and stays so on the clipboard.
      if (LText.contains(QLatin1Char('"')))
        LClipboard->setText(QString(LText).remove(QLatin1Char('"')));
    }
  }
  return QComboBox::eventFilter(AWatched, AEvent);
}

TMyFontComboBox::TMyFontComboBox(QWidget* AParent) : QFontComboBox(AParent), FBoundLabel(new TBoundLabel(this, 4, 1))
{
  // Names in the box's own font: drawing each in its font is slow and can
  // make a name unreadable.
  setItemDelegate(new QStyledItemDelegate(this));
}

QString ColorBoxColorName(TColor AColor)
{
  if (AColor == clNone)
    return ColorNameText(CNoneSlot);
  if (AColor == clDefault)
    return ColorNameText(CDefaultSlot);
  // A high byte of 0xFF marks a system colour whose index is in the low 24 bits; 0xFF000003 gives
  // slot CSystemColorSlots[3], 37.
  if ((AColor & 0xFF000000u) == 0xFF000000u)
  {
    const uint32_t LIndex = AColor & 0x00FFFFFFu;
    // Index 25 and any index above 30 fall back to the custom name.
    if (LIndex < 31 && CSystemColorSlots[LIndex] >= 0)
      return ColorNameText(CSystemColorSlots[LIndex]);
    return ColorNameText(CCustomSlot);
  }
  for (const TColorName& LName : CNamedColors)
    if (LName.Value == AColor)
      return ColorNameText(LName.Slot);
  return ColorNameText(CCustomSlot);
}

TMyColorComboBox::TMyColorComboBox(QWidget* AParent) : QComboBox(AParent), FBoundLabel(new TBoundLabel(this, 4, 1))
{
  setMaxVisibleItems(CDropDownCount);
  setIconSize(QSize(14, 14));
  // Filled at once, so the named colours are there before any option is set.
  Fill();
}

void TMyColorComboBox::SetIncludeNone(bool AValue)
{
  FIncludeNone = AValue;
  Fill();
}

void TMyColorComboBox::SetIncludeDefault(bool AValue)
{
  FIncludeDefault = AValue;
  Fill();
}

void TMyColorComboBox::SetSystemColors(bool AValue)
{
  FSystemColors = AValue;
  Fill();
}

void TMyColorComboBox::Fill()
{
  // Read before clear, which leaves no current item.
  const TColor LSelected = Selected();
  const bool LHadSelection = currentIndex() >= 0;
  clear();
  QList<TColor> LColors;
  // Order of the list: named colours, then system colours, then None, then Default.
  for (const TColorName& LName : CNamedColors)
    LColors.append(LName.Value);
  if (FSystemColors)
    for (uint32_t I = 0; I < 31; ++I)
      if (CSystemColorSlots[I] >= 0)
        LColors.append(0xFF000000u | I);
  if (FIncludeNone)
    LColors.append(clNone);
  if (FIncludeDefault)
    LColors.append(clDefault);
  for (TColor LColor : LColors)
    addItem(ColorIcon(LColor), ColorBoxColorName(LColor), QVariant::fromValue<uint>(LColor));
  // A selected colour the new list lacks comes back as a custom entry through SetSelected; a box
  // that had no selection starts at the first colour.
  if (LHadSelection)
    SetSelected(LSelected);
  else
    setCurrentIndex(0);
}

void TMyColorComboBox::RefreshNames()
{
  // Only the texts change; icons and colour data stay.
  for (int I = 0; I < count(); ++I)
    setItemText(I, ColorBoxColorName(itemData(I).toUInt()));
}

TColor TMyColorComboBox::Selected() const
{
  return currentIndex() >= 0 ? itemData(currentIndex()).toUInt() : clBlack;
}

void TMyColorComboBox::SetSelected(TColor AValue)
{
  // An exact match on the colour value; custom entries added here last until the next Fill.
  int LIndex = findData(QVariant::fromValue<uint>(AValue));
  if (LIndex < 0)
  {
    addItem(ColorIcon(AValue), ColorBoxColorName(AValue), QVariant::fromValue<uint>(AValue));
    LIndex = count() - 1;
  }
  setCurrentIndex(LIndex);
}

QString TMyColorComboBox::ColorText() const
{
  return ColorToString(Selected());
}

void TMyColorComboBox::SetColorText(const QString& AValue)
{
  if (AValue.isEmpty())
  {
    if (FIncludeNone)
      SetSelected(clNone);
    return;
  }
  try
  {
    SetSelected(StringToColor(AValue));
  }
  catch (const EConvertError&)
  {
    // StringToColor throws EConvertError on an unreadable text.
    SetSelected(clBlack);
  }
}

/*
 * Shows a popup that lists FItemList one line per item in a font that defaults to 8-point Courier
 * New. Execute sizes the popup to the widest item and keeps it inside the available area of the
 * screen under the given point. Every font change goes through FontChanged, which recomputes the
 * heights and then resizes the buffer before repainting. Painting draws into that buffer and then
 * copies it to the window. Keys that map to editor commands go to the owning editor, typed
 * characters go to OnKeyPress, and losing activation hides the popup.
 */
#include "Velloc.CodeFolding.Hint.Form.h"

#include "ErrorBoundary.h"
#include "Font.h"
#include "Keyboard.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

TVellocCodeFoldingHintForm::TVellocCodeFoldingHintForm(TCustomVelloc* AOwner)
    : TVellocPopupWindow(AOwner), FEditor(AOwner), FFont(std::make_unique<TFont>())
{
  FFont->SetName(QStringLiteral("Courier New"));
  FFont->SetSize(8);
  // Heights are computed before OnChange is set, so the constructor's own font setup triggers no
  // callback.
  CalculateHeights();
  FFont->OnChange = [this](QObject* ASender) { FontChanged(ASender); };
}

TVellocCodeFoldingHintForm::~TVellocCodeFoldingHintForm()
{
  // The callback captures this, so it is cleared before FFont is destroyed with the members.
  FFont->OnChange = nullptr;
}

void TVellocCodeFoldingHintForm::SetBackgroundColor(TColor AValue)
{
  FBackgroundColor = AValue;
  update();
}

void TVellocCodeFoldingHintForm::SetBorderColor(TColor AValue)
{
  FBorderColor = AValue;
  update();
}

void TVellocCodeFoldingHintForm::SetFont(const TFont& AValue)
{
  FFont->Assign(AValue);
  FontChanged(this);
}

void TVellocCodeFoldingHintForm::SetItemHeight(int32_t AValue)
{
  // An unchanged height is ignored; otherwise only the heights are recomputed, with no resize or
  // repaint.
  if (FItemHeight == AValue)
    return;
  FItemHeight = AValue;
  CalculateHeights();
}

void TVellocCodeFoldingHintForm::FontChanged(QObject*)
{
  CalculateHeights();
  ResizeBuffer();
  update();
}

void TVellocCodeFoldingHintForm::CalculateHeights()
{
  const QFont LFont = FFont->ToQFont();
  setFont(LFont);
  // The cell height of "X": every character of the font has it.
  FFontHeight = QFontMetrics(LFont).height();
  // A height below 1 means the font height is used. Example: ItemHeight 0 with a font height of 13
  // gives 13, and ItemHeight 16 gives 16.
  FEffectiveItemHeight = FItemHeight >= 1 ? FItemHeight : FFontHeight;
}

void TVellocCodeFoldingHintForm::ResizeBuffer()
{
  if (width() <= 0 || height() <= 0)
    return;
  const qreal LRatio = devicePixelRatioF();
  // The buffer is reallocated only when its physical size or pixel ratio changes. Example: a
  // 100×40 window at ratio 2 needs a 200×80 image.
  if (FBufferBitmap.size() == size() * LRatio && FBufferBitmap.devicePixelRatio() == LRatio)
    return;
  FBufferBitmap = QImage(size() * LRatio, QImage::Format_ARGB32_Premultiplied);
  FBufferBitmap.setDevicePixelRatio(LRatio);
}

QPoint TVellocCodeFoldingHintForm::ItemPosition(int32_t AIndex) const
{
  // The x coordinate sits one pixel inside the margin. The y coordinate steps one item height per
  // index, so with a height of 13, item 2 starts 26 px below the margin.
  return QPoint(FMargin + 1, FMargin + AIndex * FEffectiveItemHeight);
}

void TVellocCodeFoldingHintForm::Execute(int32_t X, int32_t Y)
{
  const QFontMetrics LMetrics(FFont->ToQFont());
  int32_t LTextWidth = 0;
  for (const QString& LItem : std::as_const(FItemList))
    LTextWidth = std::max(LTextWidth, int32_t(LMetrics.horizontalAdvance(LItem)));

  // The screen the point lies on, not the whole desktop.
  QScreen* LScreen = QGuiApplication::screenAt(QPoint(X, Y));
  if (!LScreen && FEditor)
    LScreen = FEditor->screen();
  if (!LScreen)
    LScreen = QGuiApplication::primaryScreen();
  // With no screen at all, a huge area is used, so neither position is clamped.
  const QRect LArea = LScreen ? LScreen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);

  const int32_t LWidth = LTextWidth + 2 * FMargin + 6;
  if (X + LWidth > LArea.x() + LArea.width())
    X = std::max(LArea.x() + LArea.width() - LWidth - 5, LArea.x());
  const int32_t LHeight = int32_t(FItemList.size()) * FEffectiveItemHeight + 2 * FMargin + 2;
  if (Y + LHeight > LArea.y() + LArea.height())
    Y = std::max(Y - LHeight - (FEditor ? FEditor->LineHeight() : 0) - 2, LArea.y());

  resize(LWidth, LHeight);
  ShowPopup(QPoint(X, Y));
  // The buffer is sized after ShowPopup, so it follows the pixel ratio of the screen the window
  // ends up on.
  ResizeBuffer();
  update();
}

bool TVellocCodeFoldingHintForm::event(QEvent* AEvent)
{
  // The window lives while it is active; losing the activation closes it.
  if (AEvent->type() == QEvent::WindowActivate)
    setVisible(true);
  else if (AEvent->type() == QEvent::WindowDeactivate)
    hide();
  // Activation changes still reach the base class after showing or hiding.
  return TVellocPopupWindow::event(AEvent);
}

void TVellocCodeFoldingHintForm::paintEvent(QPaintEvent*)
{
  ProtectEvent(
      [&]
      {
        ResizeBuffer();
        if (FBufferBitmap.isNull())
          return;
        {
          // The inner scope ends the buffer's painter before the image is drawn to the window.
          QPainter LCanvas(&FBufferBitmap);
          const QRect LClient = rect();
          LCanvas.fillRect(LClient, ColorToQColor(FBackgroundColor));
          LCanvas.setPen(ColorToQColor(FBorderColor));
          LCanvas.setBrush(Qt::NoBrush);
          // The rectangle is shrunk by one pixel because a one-pixel pen would otherwise draw past
          // the right and bottom edges.
          LCanvas.drawRect(LClient.adjusted(0, 0, -1, -1));
          const QFont LFont = FFont->ToQFont();
          LCanvas.setFont(LFont);
          LCanvas.setPen(ColorToQColor(FFont->Color()));
          const int32_t LAscent = QFontMetrics(LFont).ascent();
          for (qsizetype i = 0; i < FItemList.size(); ++i)
            LCanvas.drawText(ItemPosition(int32_t(i)) + QPoint(0, LAscent), FItemList.at(i));
        }
        QPainter LPainter(this);
        LPainter.drawImage(0, 0, FBufferBitmap);
      });
}

void TVellocCodeFoldingHintForm::keyPressEvent(QKeyEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        uint16_t LKey = 0;
        TShiftState LShift;
        if (FEditor && KeyEventToKeyStroke(*AEvent, LKey, LShift))
        {
          // A key without a command is no command: nothing is processed or recorded.
          const TVellocCommand LCommand = FEditor->TranslateKeyCode(LKey, LShift);
          // Both this command path and OnKeyPress below can act on the same key press.
          if (LCommand != TKeyCommands::None)
            FEditor->CommandProcessor(LCommand);
          update();
        }
        const Qt::KeyboardModifiers LModifiers = AEvent->modifiers();
        const bool LCtrlOnly = LModifiers.testFlag(Qt::ControlModifier) && !LModifiers.testFlag(Qt::AltModifier);
        // Characters are not passed on while Ctrl is held without Alt, and DEL (0x7F) is never
        // passed on.
        if (!LCtrlOnly)
          for (QChar C : AEvent->text())
            if (C.unicode() != 0x7F)
            {
              if (OnKeyPress)
                OnKeyPress(this, C);
              update();
            }
        // The event is always accepted, so no key reaches the parent.
        AEvent->accept();
      });
}

bool TVellocCodeFoldingHintForm::focusNextPrevChild(bool)
{
  // Returning false keeps Tab and Backtab from moving focus, so they arrive in keyPressEvent.
  return false;
}

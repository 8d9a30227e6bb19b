/*
 * Provides a frameless tool-tip label and one process-wide instance of it, created lazily by
 * SharedHintWindow and held in a QPointer that reads null once the window is deleted. The instance
 * is deleted when TSharedHintWindowUser's counter drops back to zero or when the application emits
 * aboutToQuit, whichever comes first; a later call builds a new one.
 */
#include "HintWindow.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>

namespace
{
constexpr int CPadding = 3;

QPointer<THintWindow>& Window()
{
  static QPointer<THintWindow> LWindow;
  return LWindow;
}

int& UserCount()
{
  static int LCount = 0;
  return LCount;
}

void FreeWindow()
{
  delete Window().data();
  Window().clear();
}
} // namespace

THintWindow::THintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("HintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setMargin(CPadding - 1);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
}

THintWindow::~THintWindow() = default;

QRect THintWindow::CalcHintRect(int AMaxWidth, const QString& AHint) const
{
  const QFontMetrics LMetrics(font());
  // The wrap width leaves out the padding of both sides and never drops below 1; the tall box only
  // leaves room for wrapped lines.
  const QRect LText = LMetrics.boundingRect(QRect(0, 0, qMax(AMaxWidth - 2 * CPadding, 1), 100000),
                                            Qt::AlignLeft | Qt::TextWordWrap, AHint);
  // Width adds both paddings and two frame pixels and is clamped to AMaxWidth: text 100 wide with
  // AMaxWidth 300 gives 108.
  return QRect(0, 0, qMin(LText.width() + 2 * CPadding + 2, qMax(AMaxWidth, 1)), LText.height() + 2 * CPadding);
}

void THintWindow::ActivateHint(const QRect& ARect, const QString& AHint)
{
  setText(AHint);
  setGeometry(ARect);
  if (!isVisible())
    show();
  raise();
}

void THintWindow::ReleaseHandle()
{
  hide();
}

THintWindow* SharedHintWindow()
{
  if (!Window())
  {
    Window() = new THintWindow();
    // The window must go before the application object does.
    static QPointer<QCoreApplication> LConnected;
    // Connecting once per application object keeps repeated creations from stacking slots, while a
    // new application object still gets its own connection.
    if (QCoreApplication::instance() && LConnected != QCoreApplication::instance())
    {
      LConnected = QCoreApplication::instance();
      QObject::connect(LConnected, &QCoreApplication::aboutToQuit, LConnected, [] { FreeWindow(); });
    }
  }
  return Window().data();
}

TSharedHintWindowUser::TSharedHintWindowUser()
{
  ++UserCount();
}

TSharedHintWindowUser::~TSharedHintWindowUser()
{
  if (--UserCount() == 0)
    FreeWindow();
}

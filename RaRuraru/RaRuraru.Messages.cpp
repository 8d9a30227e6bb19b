/*
 * Builds every message box of the program on QMessageBox. The helpers reduce the requested buttons
 * with MessageBoxButtons, pick a default with DefaultButtonOf and get a form from the dialog
 * factory through ShowBox. When that form is the program's own TApplicationMessageDialog, ShowBox
 * hands it the caption, the centring choice and the position. Its ShowModal then adds translated
 * buttons, places the box and maps the click back to a modal result. Format expands the
 * placeholders of translated texts.
 */
#include "RaRuraru.Messages.h"

#include "ErrorBoundary.h"
#include "RaRuraru.ReplaceableTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace
{

// Written only by ShowTranslatedMessageBoxPos and set back to -1 when it returns.
int GLeft = -1;
int GTop = -1;

// Closing from the title bar ends the box with Cancel, whatever its buttons.
class TBox final : public QMessageBox
{
public:
  using QMessageBox::QMessageBox;
  bool ClosedByUser = false;

protected:
  // done(0) ends exec at once. ShowModal reads ClosedByUser before the clicked button, so the
  // result is Cancel whatever button the box would report.
  void closeEvent(QCloseEvent* AEvent) override
  {
    ClosedByUser = true;
    AEvent->accept();
    done(0);
  }
};

QWidget* MainWindow()
{
  for (QWidget* LWidget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(LWidget) && LWidget->isVisible())
      return LWidget;
  return nullptr;
}

QPoint ReferenceCentre(bool AOnMainForm)
{
  // AOnMainForm skips the active window, so the box centres on the visible main window even while
  // another window has focus. With neither window, the box centres on half the primary screen's
  // width and height, or on (0,0) when there is no screen.
  QWidget* LReference = AOnMainForm ? nullptr : QApplication::activeWindow();
  if (!LReference)
    LReference = MainWindow();
  if (LReference)
  {
    const QRect LFrame = LReference->frameGeometry();
    return QPoint(LFrame.left() + LFrame.width() / 2, LFrame.top() + LFrame.height() / 2);
  }
  const QScreen* LScreen = QGuiApplication::primaryScreen();
  const QRect LRect = LScreen ? LScreen->geometry() : QRect(0, 0, 0, 0);
  return QPoint(LRect.width() / 2, LRect.height() / 2);
}

QString TypeCaption(TMsgDlgType AType)
{
  switch (AType)
  {
  case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
  case TMsgDlgType::mtError: return QStringLiteral("Error");
  case TMsgDlgType::mtInformation: return QStringLiteral("Information");
  case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
  case TMsgDlgType::mtCustom: break;
  }
  return QString();
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons AButtons)
{
  // The buttons are checked in this order: {Yes, No, Cancel} gives Yes and {Retry, Cancel} gives
  // Retry. A set with none of the four falls back to OK.
  for (TMsgDlgBtn LButton : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry})
    if (AButtons.Contains(LButton))
      return LButton;
  return TMsgDlgBtn::mbOK;
}

class TApplicationMessageDialog final : public TMessageDialogForm
{
public:
  using TMessageDialogForm::TMessageDialogForm;

  QString Caption;
  bool CaptionSet = false;
  bool OnMainForm = false;
  QPoint Position{-1, -1};

  TModalResult ShowModal() override
  {
    TBox LBox(QApplication::activeWindow());
    // An explicit caption wins, even an empty one. Otherwise a custom box gets no title, and the
    // other types take the DialogText at the type's ordinal.
    LBox.setWindowTitle(CaptionSet                              ? Caption
                        : DialogType() == TMsgDlgType::mtCustom ? QString()
                                                                : DialogText(static_cast<int>(DialogType())));
    LBox.setText(Message());
    LBox.setTextFormat(Qt::PlainText);
    LBox.setIcon(MessageBoxIcon(DialogType()));
    struct TButton
    {
      TMsgDlgBtn Button;
      TDialogText Text;
      QMessageBox::ButtonRole Role;
    };
    // Buttons are added in table order. Each role decides where QMessageBox places the button in
    // the platform's layout.
    static constexpr TButton CButtons[] = {
        {TMsgDlgBtn::mbYes, TDialogText::dtYes, QMessageBox::YesRole},
        {TMsgDlgBtn::mbNo, TDialogText::dtNo, QMessageBox::NoRole},
        {TMsgDlgBtn::mbOK, TDialogText::dtOK, QMessageBox::AcceptRole},
        {TMsgDlgBtn::mbCancel, TDialogText::dtCancel, QMessageBox::RejectRole},
        {TMsgDlgBtn::mbAbort, TDialogText::dtAbort, QMessageBox::RejectRole},
        {TMsgDlgBtn::mbRetry, TDialogText::dtRetry, QMessageBox::AcceptRole},
        {TMsgDlgBtn::mbIgnore, TDialogText::dtIgnore, QMessageBox::AcceptRole},
        {TMsgDlgBtn::mbAll, TDialogText::dtAll, QMessageBox::YesRole},
        {TMsgDlgBtn::mbNoToAll, TDialogText::dtNoToAll, QMessageBox::NoRole},
        {TMsgDlgBtn::mbYesToAll, TDialogText::dtYesToAll, QMessageBox::YesRole},
        {TMsgDlgBtn::mbHelp, TDialogText::dtHelp, QMessageBox::HelpRole},
        {TMsgDlgBtn::mbClose, TDialogText::dtClose, QMessageBox::RejectRole},
    };
    QList<QPair<QAbstractButton*, TMsgDlgBtn>> LMap;
    for (const TButton& LButton : CButtons)
      if (Buttons().Contains(LButton.Button))
      {
        QPushButton* LPush = LBox.addButton(DialogText(LButton.Text), LButton.Role);
        // The name carries the button's enum value, so each button can be found under a stable
        // name.
        LPush->setObjectName(QStringLiteral("Button%1").arg(static_cast<int>(LButton.Button)));
        LMap.append({LPush, LButton.Button});
        // The default comes from the form, which ShowBox built with DefaultButtonOf over the
        // reduced set.
        if (LButton.Button == DefaultButton())
          LBox.setDefaultButton(LPush);
      }
    LBox.adjustSize();
    QPoint LTopLeft = Position;
    // A negative coordinate on either axis means no position was asked for, and the size hint
    // centres the box instead. For example, a 300x120 box around (800,450) gets its top-left
    // corner at (650,390).
    if (LTopLeft.x() < 0 || LTopLeft.y() < 0)
    {
      const QSize LSize = LBox.sizeHint();
      LTopLeft = ReferenceCentre(OnMainForm) - QPoint(LSize.width() / 2, LSize.height() / 2);
    }
    LBox.move(LTopLeft);
    LBox.exec();
    if (LBox.ClosedByUser)
      return mrCancel;
    // The clicked button is matched back to the flag it was added for. If no mapped button was
    // clicked, the result is Cancel.
    for (const auto& LEntry : LMap)
      if (LEntry.first == LBox.clickedButton())
        return ModalResultOfButton(LEntry.second);
    return mrCancel;
  }
};

TModalResult ShowBox(const QString& ACaption, bool ACaptionSet, const QString& AText, TMsgDlgType ADialogType,
                     TMsgDlgButtons AButtons, bool AOnMainForm, QPoint APosition)
{
  // The buttons are reduced before the default is chosen. Every reduced set holds OK, Yes, Abort
  // or Retry, so the default is always a button that is shown.
  const TMsgDlgButtons LButtons = MessageBoxButtons(AButtons);
  std::unique_ptr<TMessageDialogForm> LForm =
      CreateMessageDialogFormDefault(AText, ADialogType, LButtons, DefaultButtonOf(LButtons));
  // The factory may return another form type. That form then shows without the caption and the
  // position set here.
  if (auto* LOwn = dynamic_cast<TApplicationMessageDialog*>(LForm.get()))
  {
    LOwn->Caption = ACaption;
    LOwn->CaptionSet = ACaptionSet;
    LOwn->OnMainForm = AOnMainForm;
    LOwn->Position = APosition;
  }
  return LForm->ShowModal();
}

} // namespace

std::unique_ptr<TMessageDialogForm> CreateApplicationMessageDialog(const QString& AMessage, TMsgDlgType ADialogType,
                                                                   TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton)
{
  return std::make_unique<TApplicationMessageDialog>(AMessage, ADialogType, AButtons, ADefaultButton);
}

TMessageDialogFactory InstallMessageDialogs()
{
  // Failures of the foundation go through ShowErrorMessage and so appear in the same centred box.
  SetErrorHook([](const QString& AText) { ShowErrorMessage(AText); });
  return SetMessageDialogFactory(&CreateApplicationMessageDialog);
}

namespace
{

// Widths and precisions come from translations, which anyone can write: a
// "%999999999s" must not ask for gigabytes.
constexpr int MaxFormatWidth = 4096;

// Reads the decimal digits at AIndex (moving past them), capped.
int ReadFormatNumber(const QString& AFormat, qsizetype& AIndex)
{
  int LValue = 0;
  while (AIndex < AFormat.size() && AFormat.at(AIndex) >= QLatin1Char('0') && AFormat.at(AIndex) <= QLatin1Char('9'))
  {
    // LValue is at most 4096 before the multiply, so the product cannot overflow. For example,
    // "99999" reads 9, 99, 999, then caps at 4096 and stays there.
    LValue = std::min(LValue * 10 + (AFormat.at(AIndex).unicode() - u'0'), MaxFormatWidth);
    ++AIndex;
  }
  return LValue;
}

} // namespace

QString Format(const QString& AFormat, const QVariantList& AArgs)
{
  QString LResult;
  int LNext = 0;
  qsizetype I = 0;
  while (I < AFormat.size())
  {
    const QChar LChar = AFormat.at(I);
    if (LChar != QLatin1Char('%'))
    {
      LResult.append(LChar);
      ++I;
      continue;
    }
    qsizetype J = I + 1;
    if (J < AFormat.size() && AFormat.at(J) == QLatin1Char('%'))
    {
      LResult.append(QLatin1Char('%'));
      I = J + 1;
      continue;
    }
    // [index:][-][width][.precision]type
    int LIndex = -1;
    qsizetype LDigitsStart = J;
    const int LIndexValue = ReadFormatNumber(AFormat, J);
    // Digits count as an index only when a colon follows them. Otherwise J goes back, so "%5d"
    // rereads 5 as the width. "%:s" has no digits, is not an index, and is copied through
    // unchanged.
    if (J < AFormat.size() && AFormat.at(J) == QLatin1Char(':') && J > LDigitsStart)
    {
      LIndex = LIndexValue;
      ++J;
    }
    else
      J = LDigitsStart;
    const bool LLeft = J < AFormat.size() && AFormat.at(J) == QLatin1Char('-');
    if (LLeft)
      ++J;
    const int LWidth = ReadFormatNumber(AFormat, J);
    int LPrecision = -1;
    if (J < AFormat.size() && AFormat.at(J) == QLatin1Char('.'))
    {
      ++J;
      LPrecision = ReadFormatNumber(AFormat, J);
    }
    // An indexed placeholder also moves the sequence: after "%1:s", a plain "%s" takes argument 2.
    const int LArg = LIndex >= 0 ? LIndex : LNext;
    // A format that ends inside a placeholder, or a placeholder with no argument, is copied
    // through as written. For example, "%s" with no arguments stays "%s".
    if (J >= AFormat.size() || LArg >= AArgs.size())
    {
      LResult.append(AFormat.mid(I, J - I + 1));
      I = J + 1;
      continue;
    }
    // Type letters match in either case, so "%S" works as "%s".
    const QChar LType = AFormat.at(J).toLower();
    const QVariant& LValue = AArgs.at(LArg);
    QString LText;
    if (LType == QLatin1Char('d') || LType == QLatin1Char('u'))
    {
      const qlonglong LNumber = LValue.toLongLong();
      // The digits are padded without the sign, and the sign goes in front afterwards: -7 with
      // "%.3d" becomes "-007".
      LText = QString::number(qAbs(LNumber));
      if (LPrecision > 0)
        LText = LText.rightJustified(LPrecision, QLatin1Char('0'));
      if (LNumber < 0)
        LText.prepend(QLatin1Char('-'));
    }
    else if (LType == QLatin1Char('x'))
    {
      // Hexadecimal output is upper-case and unsigned: 255 gives "FF", and with "%.4x" it gives
      // "00FF".
      LText = QString::number(LValue.toULongLong(), 16).toUpper();
      if (LPrecision > 0)
        LText = LText.rightJustified(LPrecision, QLatin1Char('0'));
    }
    else if (LType == QLatin1Char('f') || LType == QLatin1Char('n'))
      LText = QString::number(LValue.toDouble(), 'f', LPrecision < 0 ? 2 : LPrecision);
    else if (LType == QLatin1Char('s'))
    {
      LText = LValue.toString();
      if (LPrecision >= 0)
        LText.truncate(LPrecision);
    }
    else
    {
      // An unknown type letter is copied through together with its flags.
      LResult.append(AFormat.mid(I, J - I + 1));
      I = J + 1;
      continue;
    }
    // The width only pads: "%-5s" on "ab" gives "ab   ", and a longer text is never cut.
    if (LText.size() < LWidth)
      LText = LLeft ? LText.leftJustified(LWidth) : LText.rightJustified(LWidth);
    LResult.append(LText);
    LNext = LArg + 1;
    I = J + 1;
  }
  return LResult;
}

TMsgDlgButtons MessageBoxButtons(TMsgDlgButtons AButtons)
{
  using enum TMsgDlgBtn;
  TMsgDlgButtons LResult;
  // Only the first matching group applies: {mbCancel} alone shows just OK, and {mbIgnore} shows
  // Abort, Retry and Ignore.
  if (AButtons.Contains(mbOK))
  {
    LResult.Include(mbOK);
    if (AButtons.Contains(mbCancel))
      LResult.Include(mbCancel);
  }
  else if (AButtons.Contains(mbAbort) || AButtons.Contains(mbIgnore))
  {
    LResult.Include(mbAbort);
    LResult.Include(mbRetry);
    LResult.Include(mbIgnore);
  }
  else if (AButtons.Contains(mbYes) || AButtons.Contains(mbNo))
  {
    LResult.Include(mbYes);
    LResult.Include(mbNo);
    if (AButtons.Contains(mbCancel))
      LResult.Include(mbCancel);
  }
  else if (AButtons.Contains(mbRetry))
  {
    LResult.Include(mbRetry);
    LResult.Include(mbCancel);
  }
  else
    LResult.Include(mbOK);
  if (AButtons.Contains(mbHelp))
    LResult.Include(mbHelp);
  return LResult;
}

TModalResult ShowCenteredMessageDialog(const QString& ACaption, const QString& AText, TMsgDlgType ADialogType,
                                       TMsgDlgButtons AButtons, bool AOnMainForm)
{
  return ShowBox(ACaption, true, AText, ADialogType, AButtons, AOnMainForm, QPoint(-1, -1));
}

bool ConfirmYesNo(const QString& AText, bool AOnMainForm)
{
  // Any result other than Yes counts as no, including a close from the title bar.
  return ShowCenteredMessageDialog(ReplaceableText(QStringLiteral("Confirmation")), AText, TMsgDlgType::mtConfirmation,
                                   TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, AOnMainForm) == mrYes;
}

bool ConfirmYesNoFmt(const QString& AFormat, const QVariantList& AArgs, TMsgDlgType ADialogType)
{
  return ShowCenteredMessageDialog(ReplaceableText(QStringLiteral("Confirmation")), Format(AFormat, AArgs), ADialogType,
                                   TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

TModalResult AskSaveChanges(bool AShowCancel, const QString& AText)
{
  TMsgDlgButtons LButtons = TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
  if (AShowCancel)
    LButtons.Include(TMsgDlgBtn::mbCancel);
  // Even without a Cancel button, a close from the title bar returns mrCancel.
  return ShowCenteredMessageDialog(ReplaceableText(QStringLiteral("Confirmation")),
                                   AText.isEmpty() ? ReplaceableText(QStringLiteral("SaveChanges")) : AText,
                                   TMsgDlgType::mtConfirmation, LButtons);
}

void ShowInformationMessage(const QString& AText)
{
  ShowCenteredMessageDialog(ReplaceableText(QStringLiteral("Information")), AText, TMsgDlgType::mtInformation,
                            TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

void ShowErrorMessage(const QString& AText)
{
  ShowCenteredMessageDialog(ReplaceableText(QStringLiteral("Error")), AText, TMsgDlgType::mtError,
                            TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

void ShowErrorMessageFmt(const QString& AFormat, const QVariantList& AArgs)
{
  ShowErrorMessage(Format(AFormat, AArgs));
}

TModalResult ShowTranslatedMessageBox(const QString& AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                      int AHelpContext)
{
  return ShowTranslatedMessageBoxPos(QString(), AText, ADialogType, AButtons, AHelpContext, -1, -1);
}

TModalResult ShowTranslatedMessageBoxPos(const QString& ACaption, const QString& AText, TMsgDlgType ADialogType,
                                         TMsgDlgButtons AButtons, int /*AHelpContext*/, int ALeft, int ATop)
{
  GLeft = ALeft;
  GTop = ATop;
  // The destructor resets the position when the call ends, whether ShowBox returns or throws.
  struct TResetPosition
  {
    ~TResetPosition() { GLeft = GTop = -1; }
  } LReset;
  // An empty caption takes TypeCaption, which is empty for a custom box. The caption counts as set
  // either way.
  return ShowBox(ACaption.isEmpty() ? TypeCaption(ADialogType) : ACaption, true, AText, ADialogType, AButtons, false,
                 QPoint(ALeft, ATop));
}

std::unique_ptr<TMessageDialogForm> CreateMessageDialogForm(const QString& /*ACaption*/, const QString& AText,
                                                            TMsgDlgType ADialogType, TMsgDlgButtons AButtons)
{
  return CreateMessageDialogFormDefault(AText, ADialogType, AButtons, DefaultButtonOf(AButtons));
}

int MessageBoxLeft()
{
  return GLeft;
}

int MessageBoxTop()
{
  return GTop;
}

/*
 * Maps dialog buttons and types to modal results and message-box icons, and builds message dialogs
 * through a replaceable factory held in a function-local static. CreateMessageDialogFormDefault
 * calls the installed factory when there is one, or else creates the plain dialog. The plain
 * dialog shows a QMessageBox and turns the clicked button back into a modal result.
 */
#include "MessageDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

TModalResult ModalResultOfButton(TMsgDlgBtn AButton)
{
  switch (AButton)
  {
  case TMsgDlgBtn::mbYes: return mrYes;
  case TMsgDlgBtn::mbNo: return mrNo;
  case TMsgDlgBtn::mbOK: return mrOk;
  case TMsgDlgBtn::mbCancel: return mrCancel;
  case TMsgDlgBtn::mbAbort: return mrAbort;
  case TMsgDlgBtn::mbRetry: return mrRetry;
  case TMsgDlgBtn::mbIgnore: return mrIgnore;
  case TMsgDlgBtn::mbAll: return mrAll;
  case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
  case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
  case TMsgDlgBtn::mbHelp: return mrHelp;
  case TMsgDlgBtn::mbClose: return mrClose;
  }
  // Reached only for a value outside the enumeration, since every listed button has its own case.
  return mrNone;
}

QMessageBox::Icon MessageBoxIcon(TMsgDlgType ADialogType)
{
  switch (ADialogType)
  {
  case TMsgDlgType::mtWarning: return QMessageBox::Warning;
  case TMsgDlgType::mtError: return QMessageBox::Critical;
  case TMsgDlgType::mtInformation: return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
  case TMsgDlgType::mtCustom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

TMessageDialogForm::TMessageDialogForm(const QString& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                       TMsgDlgBtn ADefaultButton)
    : FMessage(AMessage), FDialogType(ADialogType), FButtons(AButtons), FDefaultButton(ADefaultButton)
{
}

TMessageDialogForm::~TMessageDialogForm() = default;

namespace
{

// The plain dialog, until the message-box unit installs the application's.
class TPlainMessageDialogForm final : public TMessageDialogForm
{
public:
  using TMessageDialogForm::TMessageDialogForm;

  TModalResult ShowModal() override
  {
    // A parent makes Qt centre the box over the active window; otherwise the box is shown without
    // a parent.
    QWidget* LParent = CenterOnMainWindow() ? QApplication::activeWindow() : nullptr;
    QMessageBox LBox(LParent);
    LBox.setText(Message());
    LBox.setIcon(MessageBoxIcon(DialogType()));
    struct TButtonText
    {
      TMsgDlgBtn Button;
      QMessageBox::StandardButton Standard;
    };
    // mbAll has no QMessageBox standard button, so NoButton marks it, and it is added as a custom
    // "All" button with the accept role.
    static constexpr TButtonText LButtons[] = {
        {TMsgDlgBtn::mbYes, QMessageBox::Yes},         {TMsgDlgBtn::mbNo, QMessageBox::No},
        {TMsgDlgBtn::mbOK, QMessageBox::Ok},           {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
        {TMsgDlgBtn::mbAbort, QMessageBox::Abort},     {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
        {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore},   {TMsgDlgBtn::mbAll, QMessageBox::NoButton},
        {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll}, {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll},
        {TMsgDlgBtn::mbHelp, QMessageBox::Help},       {TMsgDlgBtn::mbClose, QMessageBox::Close},
    };
    // Pairs each added button with the dialog button it came from, because the box reports only
    // the clicked QAbstractButton.
    QList<QPair<QAbstractButton*, TMsgDlgBtn>> LMap;
    for (const TButtonText& LButton : LButtons)
      if (Buttons().Contains(LButton.Button))
      {
        QPushButton* LPush = LButton.Standard == QMessageBox::NoButton
                                 ? LBox.addButton(QMessageBox::tr("All"), QMessageBox::AcceptRole)
                                 : LBox.addButton(LButton.Standard);
        LMap.append({LPush, LButton.Button});
        // When the default button is not among Buttons(), no default is set.
        if (LButton.Button == DefaultButton())
          LBox.setDefaultButton(LPush);
      }
    LBox.exec();
    for (const auto& LEntry : LMap)
      if (LEntry.first == LBox.clickedButton())
        return ModalResultOfButton(LEntry.second);
    // When the clicked button matches none of the mapped ones, the result is mrCancel.
    return mrCancel;
  }
};

TMessageDialogFactory& Factory()
{
  static TMessageDialogFactory LFactory;
  return LFactory;
}

} // namespace

TMessageDialogFactory SetMessageDialogFactory(TMessageDialogFactory AFactory)
{
  // The former factory is moved out before the new one is stored, so the caller can keep it and
  // put it back later.
  TMessageDialogFactory LOld = std::move(Factory());
  Factory() = std::move(AFactory);
  return LOld;
}

std::unique_ptr<TMessageDialogForm> CreateMessageDialogFormDefault(const QString& AMessage, TMsgDlgType ADialogType,
                                                                   TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton)
{
  // An empty factory falls through to the plain dialog.
  if (Factory())
    return Factory()(AMessage, ADialogType, AButtons, ADefaultButton);
  return std::make_unique<TPlainMessageDialogForm>(AMessage, ADialogType, AButtons, ADefaultButton);
}

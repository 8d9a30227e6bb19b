#pragma once

#include "Set.h"

#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

enum class TMsgDlgType : uint8_t
{
  mtWarning,
  mtError,
  mtInformation,
  mtConfirmation,
  mtCustom
};

enum class TMsgDlgBtn : uint8_t
{
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn, uint16_t>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// The icon a message box shows for a dialog type.
QMessageBox::Icon MessageBoxIcon(TMsgDlgType ADialogType);

// The modal result a button gives.
TModalResult ModalResultOfButton(TMsgDlgBtn AButton);

// A message dialog created and not yet shown. Its ShowModal returns the
// modal result of the pressed button.
class TMessageDialogForm
{
public:
  TMessageDialogForm(const QString& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                     TMsgDlgBtn ADefaultButton);
  virtual ~TMessageDialogForm();

  virtual TModalResult ShowModal() = 0;

  const QString& Message() const { return FMessage; }
  TMsgDlgType DialogType() const { return FDialogType; }
  TMsgDlgButtons Buttons() const { return FButtons; }
  TMsgDlgBtn DefaultButton() const { return FDefaultButton; }

  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int AValue) { FHelpContext = AValue; }
  const QString& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const QString& AValue) { FHelpFile = AValue; }
  bool CenterOnMainWindow() const { return FCenterOnMainWindow; }
  void SetCenterOnMainWindow(bool AValue) { FCenterOnMainWindow = AValue; }

private:
  QString FMessage;
  TMsgDlgType FDialogType;
  TMsgDlgButtons FButtons;
  TMsgDlgBtn FDefaultButton;
  int FHelpContext = 0;
  QString FHelpFile;
  bool FCenterOnMainWindow = false;
};

using TMessageDialogFactory = std::function<std::unique_ptr<TMessageDialogForm>(
    const QString& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton)>;

// The application's message dialog: the message-box unit installs its own
// look; tests install an answerer so that no test waits on a modal loop.
// Returns the factory it replaces. An empty factory restores the plain dialog.
TMessageDialogFactory SetMessageDialogFactory(TMessageDialogFactory AFactory);

// Creates, and does not show, the application's message dialog.
std::unique_ptr<TMessageDialogForm> CreateMessageDialogFormDefault(const QString& AMessage, TMsgDlgType ADialogType,
                                                                   TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton);

#pragma once

#include "MessageDialog.h"

#include <QString>
#include <QVariantList>

// The program's message boxes: translated caption and buttons, centred on
// the active window. Every box goes through the application's message
// dialog factory, so tests answer them without a modal loop.

// Installs the program's own message dialog and routes the foundation's
// failures to ShowErrorMessage. Returns the factory it replaced.
TMessageDialogFactory InstallMessageDialogs();

// The program's message dialog itself, for the factory.
std::unique_ptr<TMessageDialogForm> CreateApplicationMessageDialog(const QString& AMessage, TMsgDlgType ADialogType,
                                                                   TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton);

// "%s", "%d", "%.4d", "%x", "%%" and the index form "%1:s" (arguments from 0),
// which translations use to reorder the arguments. A placeholder without an
// argument is left as it stands.
QString Format(const QString& AFormat, const QVariantList& AArgs);

// The buttons a box shows for a set: OK (with Cancel); else Abort, Retry,
// Ignore; else Yes, No (with Cancel); else Retry, Cancel; else OK. Help stays.
TMsgDlgButtons MessageBoxButtons(TMsgDlgButtons AButtons);

// Results are the modal results: 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No. Closing a box from its title bar gives 2.
TModalResult ShowCenteredMessageDialog(const QString& ACaption, const QString& AText, TMsgDlgType ADialogType,
                                       TMsgDlgButtons AButtons, bool AOnMainForm = false);
bool ConfirmYesNo(const QString& AText, bool AOnMainForm = false);
bool ConfirmYesNoFmt(const QString& AFormat, const QVariantList& AArgs,
                     TMsgDlgType ADialogType = TMsgDlgType::mtConfirmation);
TModalResult AskSaveChanges(bool AShowCancel, const QString& AText = QString());
void ShowInformationMessage(const QString& AText);
// The text is shown as it stands, "%" and all.
void ShowErrorMessage(const QString& AText);
void ShowErrorMessageFmt(const QString& AFormat, const QVariantList& AArgs);
TModalResult ShowTranslatedMessageBox(const QString& AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                      int AHelpContext = 0);
// An empty caption takes the dialog type's English caption. ALeft and ATop
// of -1 ask for no position.
TModalResult ShowTranslatedMessageBoxPos(const QString& ACaption, const QString& AText, TMsgDlgType ADialogType,
                                         TMsgDlgButtons AButtons, int AHelpContext, int ALeft, int ATop);
std::unique_ptr<TMessageDialogForm> CreateMessageDialogForm(const QString& ACaption, const QString& AText,
                                                            TMsgDlgType ADialogType, TMsgDlgButtons AButtons);

// Where the next box asked for a position appears; -1 outside a call.
int MessageBoxLeft();
int MessageBoxTop();

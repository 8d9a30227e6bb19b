#pragma once

#include <QString>
#include <functional>

// Where failures that the foundation shows to the user go. The message-box
// unit installs its error box here; until then the application's message
// dialog shows the text. Tools without a GUI (and tests) install their own.
using TErrorMessageHandler = std::function<void(const QString& AText)>;

// Returns the handler it replaces; an empty handler restores the default.
TErrorMessageHandler SetErrorMessageHandler(TErrorMessageHandler AHandler);

// Shows the text unchanged through the installed handler.
void ReportErrorMessage(const QString& AText);

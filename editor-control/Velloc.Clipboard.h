#pragma once

#include "Exception.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QMimeData;

// The clipboard stayed held by another program through every attempt.
class EVellocOpenClipboardException : public Exception
{
public:
  using Exception::Exception;
};

// How the control reaches the system clipboard for opening: tests put in
// attempts that fail and a sleep that only records its pauses. Qt's clipboard
// needs no opening, so the default attempt always succeeds.
struct TVellocClipboardSeam
{
  // One attempt; false, or an Exception, when the clipboard is held. AError
  // receives the system's text of the failure.
  std::function<bool(QString& AError)> Open;
  std::function<void()> Close;
  std::function<void(int32_t AMilliseconds)> Sleep;
  // Hands the data to the clipboard; false, with AError, when it is refused.
  std::function<bool(std::unique_ptr<QMimeData>& AData, QString& AError)> SetData;
};

// Installs a seam (parts left empty keep the default) and returns the one it
// replaces.
TVellocClipboardSeam SetVellocClipboardSeam(const TVellocClipboardSeam& ASeam);

// Five attempts, with pauses of 200, 400, 600 and 800 ms between them; after
// the fifth failure raises EVellocOpenClipboardException with the last
// failure's text. Every successful open is matched by one CloseVellocClipboard.
bool OpenVellocClipboard();
void CloseVellocClipboard();
// Places the data on the open clipboard; raises EVellocOpenClipboardException
// when the clipboard refuses it.
void SetVellocClipboardData(std::unique_ptr<QMimeData> AData);

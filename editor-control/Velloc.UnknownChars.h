#pragma once

#include "Timer.h"

#include <QChar>
#include <QObject>

// How characters that the document's encoding cannot show are painted.
class TVellocUnknownChars : public QObject
{
  Q_OBJECT
  Q_PROPERTY(char ReplaceChar READ ReplaceChar WRITE SetReplaceChar)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocUnknownChars(QObject* AParent = nullptr);

  void Assign(const TVellocUnknownChars& ASource);

  char ReplaceChar() const { return FReplaceChar; }
  void SetReplaceChar(char AValue) { FReplaceChar = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  // Fires when Visible changes, not for ReplaceChar.
  TNotifyEvent OnChange;

private:
  char FReplaceChar = '?';
  bool FVisible = true;
};

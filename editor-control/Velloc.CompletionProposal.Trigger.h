/*
 * Declares the settings that open the list when a trigger character is typed. They are an Active
 * flag, the trigger characters and an interval, all exposed as Qt properties, and by default they
 * are off, "." and 300.
 */
#pragma once

#include "Velloc.Glyph.h"

// Opening the proposal list when a trigger character is typed.
class TVellocCompletionProposalTrigger : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(QString Chars READ Chars WRITE SetChars)
  Q_PROPERTY(int32_t Interval READ Interval WRITE SetInterval)

public:
  explicit TVellocCompletionProposalTrigger(QObject* AOwner = nullptr);

  void Assign(const TVellocCompletionProposalTrigger& ASource);
  // False only when Chars is exactly ".". An empty string, or ".>", reports true.
  bool IsCharsStored() const { return FChars != QStringLiteral("."); }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  const QString& Chars() const { return FChars; }
  void SetChars(const QString& AValue) { FChars = AValue; }
  int32_t Interval() const { return FInterval; }
  void SetInterval(int32_t AValue) { FInterval = AValue; }

private:
  bool FActive = false;
  QString FChars = QStringLiteral(".");
  int32_t FInterval = 300;
};

/*
 * Turns an answer given as text into the modal result that TProbeAnsweredForm returns instead of
 * showing a dialog.
 */
#include "ProbeAnswers.h"

#include <QHash>

TModalResult AnswerOf(const QString& AText)
{
  static const QHash<QString, TModalResult> LNames = {
      {QStringLiteral("ok"), mrOk},           {QStringLiteral("cancel"), mrCancel},
      {QStringLiteral("abort"), mrAbort},     {QStringLiteral("retry"), mrRetry},
      {QStringLiteral("ignore"), mrIgnore},   {QStringLiteral("yes"), mrYes},
      {QStringLiteral("no"), mrNo},           {QStringLiteral("all"), mrAll},
      {QStringLiteral("notoall"), mrNoToAll}, {QStringLiteral("yestoall"), mrYesToAll}};
  bool LNumber = false;
  const int LValue = AText.toInt(&LNumber);
  // Numbers come first, so "6" returns 6 without the table; otherwise the lookup ignores case
  // ("Yes" gives mrYes) and unknown words give -1.
  if (LNumber)
    return LValue;
  return LNames.value(AText.toLower(), -1);
}

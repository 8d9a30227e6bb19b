/*
 * Implements TAction, a QAction carrying an image index, a group index, a tag and an execute
 * handler. It also gives free functions that read these fields from any QAction, with fallbacks
 * for a plain one. Triggering runs the handler through ProtectEvent. Setters emit changed() only
 * when the value actually differs.
 */
#include "Action.h"

#include "ErrorBoundary.h"

TAction::TAction(QObject* AParent) : TAction(QString(), AParent) {}

TAction::TAction(const QString& AText, QObject* AParent) : QAction(AText, AParent)
{
  // A failing handler must not unwind through the button or menu that ran it.
  connect(this, &QAction::triggered, this,
          [this]
          {
            // With no handler assigned, a trigger does nothing.
            if (FOnExecute)
              ProtectEvent([this] { FOnExecute(this); });
          });
}

void TAction::SetImageIndex(int32_t AValue)
{
  // An equal value returns early so listeners of changed() see no empty change; SetGroupIndex does
  // the same.
  if (FImageIndex == AValue)
    return;
  FImageIndex = AValue;
  Q_EMIT changed();
}

void TAction::SetGroupIndex(int32_t AValue)
{
  if (FGroupIndex == AValue)
    return;
  FGroupIndex = AValue;
  Q_EMIT changed();
}

void TAction::SetHint(const QString& AValue)
{
  // The hint is stored in both tips; Hint reads back the status tip.
  setToolTip(AValue);
  setStatusTip(AValue);
}

void TAction::SetOnExecute(const TExecuteEvent& AValue)
{
  // Assigning the handler that is already set emits nothing.
  if (FOnExecute == AValue)
    return;
  FOnExecute = AValue;
  Q_EMIT changed();
}

int32_t ActionImageIndex(const QAction* AAction)
{
  const auto* LAction = qobject_cast<const TAction*>(AAction);
  return LAction ? LAction->ImageIndex() : -1;
}

int32_t ActionGroupIndex(const QAction* AAction)
{
  const auto* LAction = qobject_cast<const TAction*>(AAction);
  return LAction ? LAction->GroupIndex() : 0;
}

int32_t ActionTag(const QAction* AAction)
{
  const auto* LAction = qobject_cast<const TAction*>(AAction);
  return LAction ? LAction->Tag() : 0;
}

QString ActionHint(const QAction* AAction)
{
  return AAction ? AAction->statusTip() : QString();
}

bool ActionHasExecuteHandler(const QAction* AAction)
{
  if (!AAction)
    return false;
  const auto* LAction = qobject_cast<const TAction*>(AAction);
  // Only a TAction can show that it has no handler. A plain QAction's connections cannot be seen
  // here, so it counts as handled.
  return !LAction || LAction->OnExecute().Assigned();
}

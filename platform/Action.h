#pragma once

#include "MethodRef.h"

#include <QAction>
#include <cstdint>

class QObject;

// An action as the program's windows keep them: QAction with the image
// index into the window's image list, the group index, the tag and the
// execute handler. The hint is the status tip (also the tool tip). A change
// of the image index, the group index or the handler is announced through
// QAction::changed like Qt's own properties.
class TAction : public QAction
{
  Q_OBJECT

public:
  using TExecuteEvent = TMethodRef<void(QObject* ASender)>;

  explicit TAction(QObject* AParent = nullptr);
  TAction(const QString& AText, QObject* AParent = nullptr);

  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  QString Hint() const { return statusTip(); }
  void SetHint(const QString& AValue);
  // Compared by identity: a bar recognises the empty handler it gave.
  const TExecuteEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TExecuteEvent& AValue);

private:
  int32_t FImageIndex = -1;
  int32_t FGroupIndex = 0;
  int32_t FTag = 0;
  TExecuteEvent FOnExecute;
};

// The same for any QAction: a plain QAction has no image (-1), group 0, tag
// 0, and counts as having an execute handler (whatever it is connected to).
int32_t ActionImageIndex(const QAction* AAction);
int32_t ActionGroupIndex(const QAction* AAction);
int32_t ActionTag(const QAction* AAction);
QString ActionHint(const QAction* AAction);
bool ActionHasExecuteHandler(const QAction* AAction);

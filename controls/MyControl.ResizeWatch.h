#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Runs AWork when the watched widget changes size or comes on the screen (a
// tab opened behind others lays its parts out when it is first shown).
class TResizeWatch : public QObject
{
public:
  TResizeWatch(QObject* AParent, std::function<void()> AWork) : QObject(AParent), FWork(std::move(AWork)) {}

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)
      FWork();
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FWork;
};

#pragma once

#include <QFrame>
#include <QString>

// A plain panel: no bevel, and a caption that is kept (translations set it)
// but not drawn.
class TMyPanel : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
  explicit TMyPanel(QWidget* AParent = nullptr);

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue) { FCaption = AValue; }

private:
  QString FCaption;
};

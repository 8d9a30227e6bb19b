#pragma once

#include <QScrollArea>

// A scroll area on the plain background, scrolling while its bars are dragged.
class TMyScrollBox : public QScrollArea
{
  Q_OBJECT

public:
  explicit TMyScrollBox(QWidget* AParent = nullptr);
};

#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <cstdint>

// Images addressed by index, as the windows' image lists hand them to
// buttons and menus. Not owned by those that show them.
class TImageList : public QObject
{
  Q_OBJECT

public:
  explicit TImageList(int32_t AWidth = 16, int32_t AHeight = 16, QObject* AParent = nullptr);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Count() const { return int32_t(FIcons.size()); }
  // A new size for the images to come; the icons scale to it.
  void SetSize(int32_t AWidth, int32_t AHeight);
  // The index of the new image.
  int32_t Add(const QIcon& AIcon);
  void Clear();
  // An empty icon outside the list.
  QIcon Icon(int32_t AIndex) const;

Q_SIGNALS:
  void Changed();

private:
  int32_t FWidth;
  int32_t FHeight;
  QList<QIcon> FIcons;
};

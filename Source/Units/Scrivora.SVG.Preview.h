#pragma once

#include "Color.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class QSvgRenderer;

// The picture an SVG text describes, fitted into the widget with its aspect
// ratio and centred. The picture is drawn once per text, size and colour into
// an image no larger than the widget, whatever size the document claims.
class TSVGPreviewImage : public QWidget
{
  Q_OBJECT

public:
  explicit TSVGPreviewImage(QWidget* AParent = nullptr);
  ~TSVGPreviewImage() override;

  // Loads AData (the text's bytes) and remembers AText as what is shown; a
  // text that does not parse clears the picture, silently.
  void LoadFromText(const QString& AText, const QByteArray& AData);
  void Clear();
  // The text shown, to tell whether the editor's text changed.
  const QString& SVGText() const { return FSVGText; }
  bool Empty() const { return !FRenderer; }

  // clDefault: the document's own colours; any other colour paints every
  // drawn pixel in it, keeping each pixel's coverage.
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor AValue);

  // The picture as drawn, with its transparency; null when empty.
  QImage Picture();

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  QRect PictureRect() const;

  std::unique_ptr<QSvgRenderer> FRenderer;
  QString FSVGText;
  TColor FFixedColor = clDefault;
  QImage FPicture;
  bool FPictureValid = false;
};

#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QToolButton;

// A panel of the roll-out menu: a title button over its content. A click on
// the title collapses or expands the content; an expansion announces itself
// first, so that an accordion can collapse the other panels.
class TMyRollOutPanel : public QFrame
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  explicit TMyRollOutPanel(QWidget* AParent = nullptr);

  QString Caption() const;
  void SetCaption(const QString& AValue);
  bool Collapsed() const { return FCollapsed; }
  // Expanding fires OnBeforeExpand before the content shows.
  void SetCollapsed(bool AValue);
  // The panel the accordion last opened.
  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  // The skin section of the title; empty for the default look.
  const QString& TitleSkinSection() const { return FTitleSkinSection; }
  void SetTitleSkinSection(const QString& AValue) { FTitleSkinSection = AValue; }
  // Where the panel's controls go (its button bar first).
  QWidget* Content() const { return FContent; }
  QToolButton* TitleButton() const { return FTitle; }

  TNotifyEvent OnBeforeExpand;

private:
  QToolButton* FTitle;
  QWidget* FContent;
  bool FCollapsed = false;
  bool FActive = false;
  QString FTitleSkinSection;
};

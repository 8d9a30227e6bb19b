/*
 * Builds the panel from a title tool button stacked over a content widget, with no margins or
 * spacing. A title click flips FCollapsed through SetCollapsed, which hides or shows the content.
 * When it expands, SetCollapsed calls OnBeforeExpand first.
 */
#include "MyControl.RollOutPanel.h"

#include "ErrorBoundary.h"

#include <QToolButton>
#include <QVBoxLayout>

TMyRollOutPanel::TMyRollOutPanel(QWidget* AParent)
    : QFrame(AParent), FTitle(new QToolButton(this)), FContent(new QWidget(this))
{
  FTitle->setObjectName(QStringLiteral("Title"));
  FTitle->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FContent->setObjectName(QStringLiteral("Content"));
  FContent->setLayout(new QVBoxLayout());
  FContent->layout()->setContentsMargins(0, 0, 0, 0);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  LLayout->addWidget(FTitle);
  LLayout->addWidget(FContent);
  // The toggle goes through SetCollapsed, so a title click fires OnBeforeExpand just as a call
  // from code would.
  connect(FTitle, &QToolButton::clicked, this, [this] { ProtectEvent([this] { SetCollapsed(!FCollapsed); }); });
}

QString TMyRollOutPanel::Caption() const
{
  return FTitle->text();
}

void TMyRollOutPanel::SetCaption(const QString& AValue)
{
  FTitle->setText(AValue);
}

void TMyRollOutPanel::SetCollapsed(bool AValue)
{
  if (AValue == FCollapsed)
    return;
  // Runs while FCollapsed still says collapsed, so the handler sees the old state.
  if (!AValue && OnBeforeExpand)
    OnBeforeExpand(this);
  FCollapsed = AValue;
  FContent->setVisible(!AValue);
}

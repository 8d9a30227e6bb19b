/*
 * Holds the ASCII art tool window and hands out one instance of it at a time. The instance sits
 * behind a guarded pointer and is built on first request. The window itself is only a vertical
 * layout holding an options group.
 */
#include "Scrivora.Form.ASCIIArtTool.h"

#include <QGroupBox>
#include <QPointer>
#include <QVBoxLayout>

namespace
{
QPointer<TASCIIArtToolForm>& ASCIIArtToolInstance()
{
  // A QPointer goes null when the window is destroyed, so the accessor below then builds a fresh
  // one. Nothing in this file frees the window on close.
  static QPointer<TASCIIArtToolForm> LForm;
  return LForm;
}
} // namespace

TASCIIArtToolForm::TASCIIArtToolForm(QWidget* AOwner) : TMyForm(AOwner, Qt::Window)
{
  setObjectName(QStringLiteral("ASCIIArtToolForm"));
  setWindowTitle(QStringLiteral("ASCII Art Tool"));
  // A tool window left open does not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont LFont(QStringLiteral("Segoe UI"));
  LFont.setPixelSize(12);
  setFont(LFont);
  auto* LLayout = new QVBoxLayout(this);
  GroupBoxOptions = new QGroupBox(QStringLiteral(" Options "), this);
  GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
  LLayout->addWidget(GroupBoxOptions);
  resize(775, 578);
}

TASCIIArtToolForm* ASCIIArtToolForm()
{
  // Built without an owner, so no other window's lifetime ends it. Every later call returns this
  // same window until something deletes it.
  if (!ASCIIArtToolInstance())
    ASCIIArtToolInstance() = new TASCIIArtToolForm(nullptr);
  return ASCIIArtToolInstance();
}

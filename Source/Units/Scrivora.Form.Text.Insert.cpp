/*
 * Provides a window where text is written in its own editor and then sent into a target editor.
 * TextInsertForm creates the single instance on demand. Open copies the editor options and the
 * target's highlighter, runs the window modally and then schedules its deletion, after which the
 * self-clearing pointer lets the next call make a fresh window. On show, the saved place,
 * right-margin position, maximum length and auto line break come from the ini file and are applied
 * to the editor; on close they are written back once. OK inserts the text into the target, except
 * when the target is read-only, in which case the window stays open.
 */
#include "Scrivora.Form.Text.Insert.h"

#include "ModalRunner.h"
#include "MyControl.BoundLabel.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace
{
// Serves as the ini section name and as the key for the saved window place.
const QString CTextInsertName = QStringLiteral("TextInsert");

// The QPointer becomes null once the window is deleted, and TextInsertForm uses that to know it
// must build a new one.
QPointer<TTextInsertForm>& TextInsertInstance()
{
  static QPointer<TTextInsertForm> LForm;
  return LForm;
}
} // namespace

TTextInsertForm::TTextInsertForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("TextInsertForm"));
  setWindowTitle(QStringLiteral("Insert text"));
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);

  PanelTop = new TMyPanel(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  PanelTop->setFixedHeight(51);
  auto* LTop = new QHBoxLayout(PanelTop);
  LTop->setContentsMargins(8, 4, 8, 4);
  auto* LMaxLength = new QVBoxLayout;
  auto* LMaxLabel = new QLabel(QStringLiteral("Max length"), PanelTop);
  LMaxLabel->setObjectName(QStringLiteral("LabelMaxLength"));
  SpinEditMaxLength = new QSpinBox(PanelTop);
  SpinEditMaxLength->setObjectName(QStringLiteral("SpinEditMaxLength"));
  SpinEditMaxLength->setFixedWidth(64);
  // Zero means no limit. The upper bound is the largest int.
  SpinEditMaxLength->setRange(0, std::numeric_limits<int>::max());
  SpinEditMaxLength->setToolTip(QStringLiteral("Zero means there is no limit"));
  LMaxLabel->setBuddy(SpinEditMaxLength);
  LMaxLength->addWidget(LMaxLabel);
  LMaxLength->addWidget(SpinEditMaxLength);
  LTop->addLayout(LMaxLength);
  CheckBoxAutoLineBreak = new QCheckBox(QStringLiteral("Auto line break"), PanelTop);
  CheckBoxAutoLineBreak->setObjectName(QStringLiteral("CheckBoxAutoLineBreak"));
  LTop->addWidget(CheckBoxAutoLineBreak, 0, Qt::AlignBottom);
  LTop->addStretch(1);
  LLayout->addWidget(PanelTop);

  Editor = new TVelloc(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  LLayout->addWidget(Editor, 1);

  PanelButtons = new TMyPanel(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->setContentsMargins(0, 6, 6, 6);
  LButtons->setSpacing(5);
  LButtons->addStretch(1);
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  // OK is the default button. Turning autoDefault off on both buttons stops a focused button from
  // taking over as default.
  ButtonOK->setAutoDefault(false);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonCancel->setAutoDefault(false);
  for (QPushButton* LButton : {ButtonOK, ButtonCancel})
  {
    LButton->setFixedWidth(75);
    LButtons->addWidget(LButton);
  }
  LLayout->addWidget(PanelButtons);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  LLayout->addWidget(StatusBar);

  connect(ButtonOK, &QPushButton::clicked, this, &TTextInsertForm::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &TTextInsertForm::reject);
  // Both controls act on the editor as soon as they change. showEvent and Open also apply the
  // values by hand, because loading a value equal to the current one emits no signal.
  connect(SpinEditMaxLength, &QSpinBox::valueChanged, this, [this](int AValue) { Editor->SetMaxLength(AValue); });
  connect(CheckBoxAutoLineBreak, &QCheckBox::toggled, this,
          [this](bool AChecked)
          { Editor->RightMargin()->SetOption(TVellocRightMarginOption::rmoAutoLineBreak, AChecked); });
  resize(645, 390);
}

void TTextInsertForm::Open(TVelloc* AVelloc)
{
  FTarget = AVelloc;
  TranslateForm(this);
  SetFormCaption(this, nullptr, windowTitle());
  // The general editor options go in first. The margin width, margin options and scroll option set
  // after AssignTo take precedence over them.
  OptionsContainer().AssignTo(Editor);
  Editor->LeftMargin()->SetWidth(55);
  Editor->RightMargin()->SetOption(TVellocRightMarginOption::rmoMouseMove, true);
  Editor->RightMargin()->SetVisible(true);
  Editor->Scroll()->SetOption(TVellocScrollOption::soPastEndOfLine, false);
  // The target's highlighter and colour scheme are matched by name, so the text is coloured as in
  // the target. Without a target or a highlighter, the editor keeps what the options gave it.
  if (AVelloc && AVelloc->Highlighter())
  {
    SetHighlighter(Editor, AVelloc->Highlighter()->Name());
    if (AVelloc->Highlighter()->Colors())
      SetHighlighterColors(Editor, AVelloc->Highlighter()->Colors()->Name());
  }
  // The box's state also holds when it was not clicked.
  Editor->RightMargin()->SetOption(TVellocRightMarginOption::rmoAutoLineBreak, CheckBoxAutoLineBreak->isChecked());
  // RunModal returns when the window closes, and deleteLater then frees it.
  RunModal(this);
  deleteLater();
}

void TTextInsertForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // The ini file is read first, so the editor then receives the loaded length limit and line-break
  // state.
  ReadIniFile();
  Editor->SetMaxLength(SpinEditMaxLength->value());
  Editor->RightMargin()->SetOption(TVellocRightMarginOption::rmoAutoLineBreak, CheckBoxAutoLineBreak->isChecked());
  Editor->setFocus();
}

// A read-only target would drop the text: the user is told, and the text
// stays here to be kept some other way or cancelled.
void TTextInsertForm::accept()
{
  const QString LText = Editor->Text();
  // Empty text, or a target that has gone (the QPointer then reads null), closes the window
  // without inserting anything.
  if (!LText.isEmpty() && FTarget)
  {
    if (FTarget->ReadOnly())
    {
      ShowErrorMessage(LanguageDataModule().GetWarningMessage(QStringLiteral("DocumentReadOnlyTextKept")));
      return;
    }
    // The text reaches the target's command processor as one input-method string, which places it
    // at the target's caret.
    FTarget->CommandProcessor(TKeyCommands::ImeStr, QChar(), TVellocCommandData(LText));
  }
  TMyForm::accept();
}

void TTextInsertForm::done(int AResult)
{
  // done can be reached more than once, and FSaved limits writing the settings to the first time.
  if (!FSaved)
  {
    FSaved = true;
    WriteIniFile();
  }
  TMyForm::done(AResult);
}

void TTextInsertForm::ReadIniFile()
{
  // The window place is read whether or not the ini file is in use. The other settings are read
  // only when it is.
  ReadFormPosition(this, CTextInsertName, true);
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // Missing keys fall back to margin position 80, no length limit and no auto line break.
  Editor->RightMargin()->SetPosition(LIni.ReadInteger(CTextInsertName, QStringLiteral("Position"), 80));
  // A negative stored length becomes 0 (no limit), so -5 reads as 0.
  SpinEditMaxLength->setValue(std::max(0, LIni.ReadInteger(CTextInsertName, QStringLiteral("MaxLength"), 0)));
  CheckBoxAutoLineBreak->setChecked(LIni.ReadBoolean(CTextInsertName, QStringLiteral("AutoLineBreak"), false));
}

void TTextInsertForm::WriteIniFile()
{
  // Nothing is written when the ini file is unused or the window is minimized or maximized. In
  // those cases the file keeps the earlier place and settings.
  if (!AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  WriteFormPosition(this, CTextInsertName, true);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(CTextInsertName, QStringLiteral("Position"), Editor->RightMargin()->Position());
  LIni.WriteInteger(CTextInsertName, QStringLiteral("MaxLength"), SpinEditMaxLength->value());
  LIni.WriteBoolean(CTextInsertName, QStringLiteral("AutoLineBreak"), CheckBoxAutoLineBreak->isChecked());
  LIni.UpdateFile();
}

TTextInsertForm* TextInsertForm()
{
  // A null slot means there is no window or it was deleted, so a new, empty window is made.
  if (!TextInsertInstance())
    TextInsertInstance() = new TTextInsertForm(nullptr);
  return TextInsertInstance();
}

TTextInsertForm* TextInsertFormIfAny()
{
  return TextInsertInstance();
}

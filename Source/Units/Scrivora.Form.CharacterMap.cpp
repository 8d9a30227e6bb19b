/*
 * Builds and drives the character-map tool window: a font box above a grid of code units, a status
 * line with the selected code, and a magnifier panel shown while a mouse button is held on the
 * grid. The grid's callbacks send selection changes to ShowCode, Enter and double clicks to
 * ActionInsert, and presses to the magnifier. Open must be given the document manager before
 * inserts can reach an editor. The first show restores the saved position, font and cell, and
 * closing writes them back. One instance lives behind a guarded pointer that clears itself when
 * the window deletes itself on close.
 */
#include "Scrivora.Form.CharacterMap.h"

#include "Action.h"
#include "MyControl.CharacterMap.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
const QString CCharacterMapName = QStringLiteral("CharacterMap");
const QString CPositionSection = QStringLiteral("CharacterMapPosition");

// A QPointer, so that once the window has deleted itself on close (WA_DeleteOnClose), this
// accessor yields null and CharacterMapForm builds a new window.
QPointer<TCharacterMapForm>& CharacterMapInstance()
{
  static QPointer<TCharacterMapForm> LForm;
  return LForm;
}
} // namespace

TCharacterMapForm::TCharacterMapForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("CharacterMapForm"));
  setWindowTitle(QStringLiteral("Unicode Character Map"));
  setAttribute(Qt::WA_DeleteOnClose);
  // A tool window left open does not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Opacity follows the shared alpha-blend option; 255 is skipped because the window stays opaque.
  // Other values are clamped to 0..255 and scaled to 0.0..1.0, e.g. 204 gives 0.8.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);

  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  ComboBoxFont = new TMyFontComboBox(this);
  ComboBoxFont->setObjectName(QStringLiteral("ComboBoxFont"));
  ComboBoxFont->setFontFilters(QFontComboBox::ScalableFonts);
  ComboBoxFont->setEditable(false);
  auto* LFontRow = new QVBoxLayout;
  LFontRow->setContentsMargins(0, 6, 0, 2);
  LFontRow->addWidget(ComboBoxFont);
  LLayout->addLayout(LFontRow);
  CharacterMap = new TMyCharacterMap(this);
  CharacterMap->setObjectName(QStringLiteral("CharacterMap"));
  LLayout->addWidget(CharacterMap, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusText = new QLabel(StatusBar);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  StatusText->setMinimumWidth(150);
  StatusBar->addWidget(StatusText);
  LLayout->addWidget(StatusBar);

  // The magnifier is a child of the form rather than of the grid, and ShowMagnifier places it over
  // the grid. Its 123-pixel image at offset 1 fills the 125-pixel boxed panel exactly.
  PanelImage = new TMyPanel(this);
  PanelImage->setObjectName(QStringLiteral("PanelImage"));
  PanelImage->setFrameShape(QFrame::Box);
  PanelImage->resize(125, 125);
  Image = new QLabel(PanelImage);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(1, 1, 123, 123);
  PanelImage->hide();

  ActionInsert = new TAction(QStringLiteral("Insert"), this);
  ActionInsert->setObjectName(QStringLiteral("ActionInsert"));
  connect(ActionInsert, &QAction::triggered, this, [this] { Insert(); });

  // Each font pick redraws the grid in that font.
  connect(ComboBoxFont, &QComboBox::currentTextChanged, this,
          [this](const QString& AText) { CharacterMap->SetFontName(AText); });
  CharacterMap->OnChange = [this](QObject*) { ShowCode(); };
  // Only Return and Enter insert; any other key is left to the grid.
  CharacterMap->OnKeyDown = [this](QObject*, int AKey)
  {
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
      ActionInsert->trigger();
  };
  CharacterMap->OnDblClick = [this](QObject*) { ActionInsert->trigger(); };
  CharacterMap->OnMouseDown = [this](QObject*, const QPoint& APosition)
  {
    ShowCode();
    ShowMagnifier(APosition);
  };
  // Releasing the button hides the magnifier again.
  CharacterMap->OnMouseUp = [this](QObject*, const QPoint&) { PanelImage->hide(); };
  resize(387, 402);
}

void TCharacterMapForm::Open(TEditor* AEditor)
{
  FOnStartUp = true;
  ComboBoxFont->setMaxVisibleItems(16);
  // Held in a QPointer: if that document manager is destroyed while the map stays open, Target
  // returns null and Insert does nothing.
  FEditor = AEditor;
  TranslateForm(this);
  SetFormCaption(this, nullptr, windowTitle());
  show();
  raise();
  activateWindow();
}

TVelloc* TCharacterMapForm::Target() const
{
  return FEditor ? FEditor->GetActiveEditor() : nullptr;
}

void TCharacterMapForm::Insert()
{
  // The selected code is sent to the active editor as a one-unit string through its ImeStr
  // command. With no editor, or a code the grid calls not insertable, nothing is sent.
  const int32_t LCode = CharacterMap->SelectedCode();
  if (!FEditor || !TMyCharacterMap::IsInsertableCode(LCode))
    return;
  if (TVelloc* LVelloc = Target())
    LVelloc->CommandProcessor(TKeyCommands::ImeStr, QChar(), TVellocCommandData(QString(QChar(char16_t(LCode)))));
}

void TCharacterMapForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // Only the first show restores settings; a window shown again after being hidden keeps its
  // current font and cell.
  if (FShown)
    return;
  FShown = true;
  ReadIniFile();
  CharacterMap->SetFontName(ComboBoxFont->currentText());
  CharacterMap->Invalidate();
  CharacterMap->SetKeepCodeOnResize(true);
  ShowCode();
  // The keys move the selection at once.
  CharacterMap->setFocus();
}

void TCharacterMapForm::closeEvent(QCloseEvent* AEvent)
{
  // Written before the base handler runs, while the grid and font box still hold the values to
  // store.
  WriteIniFile();
  TMyForm::closeEvent(AEvent);
}

void TCharacterMapForm::ReadIniFile()
{
  // The window position is restored even when no INI file is used; the row, column and font come
  // only from the INI file.
  ReadFormPosition(this, CCharacterMapName, true);
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // The map takes its new size first, so the remembered cell is kept.
  layout()->activate();
  // Missing keys give row 0, column 0 and the form's own font family.
  const int32_t LRow = LIni.ReadInteger(CPositionSection, QStringLiteral("Row"), 0);
  const int32_t LCol = LIni.ReadInteger(CPositionSection, QStringLiteral("Col"), 0);
  const QString LFontName = LIni.ReadString(CPositionSection, QStringLiteral("FontName"), font().family());
  // findText yields -1 for a font that is not in the list, and setting index -1 leaves the box
  // with no current item.
  ComboBoxFont->setCurrentIndex(ComboBoxFont->findText(LFontName, Qt::MatchExactly));
  CharacterMap->Invalidate();
  // The saved cell is clamped to the grid as it is now sized; e.g. a saved column 40 in a
  // 16-column grid becomes column 15.
  CharacterMap->SetRow(std::clamp(LRow, 0, std::max(CharacterMap->RowCount(), 0)));
  CharacterMap->SetCol(std::clamp(LCol, 0, std::max(CharacterMap->ColCount() - 1, 0)));
  // A restored row below the visible rows becomes the top row, so that it is in view.
  if (CharacterMap->Row() >= CharacterMap->TopRow() + CharacterMap->VisibleRowCount())
    CharacterMap->SetTopRow(CharacterMap->Row());
}

void TCharacterMapForm::WriteIniFile()
{
  // A minimized or maximized window writes nothing at all, so the last normal-state position and
  // cell stay in the file.
  if (!AppParams.UseIni || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  WriteFormPosition(this, CCharacterMapName, true);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(CPositionSection, QStringLiteral("Row"), CharacterMap->Row());
  LIni.WriteInteger(CPositionSection, QStringLiteral("Col"), CharacterMap->Col());
  LIni.WriteString(CPositionSection, QStringLiteral("FontName"), ComboBoxFont->currentText());
  LIni.UpdateFile();
}

void TCharacterMapForm::ShowCode()
{
  const int32_t LCode = CharacterMap->SelectedCode();
  // Codes above CMaxCode leave the status text empty. Others show as at least four upper-case hex
  // digits, e.g. 233 gives U+00E9.
  StatusText->setText(LCode > TMyCharacterMap::CMaxCode
                          ? QString()
                          : QStringLiteral("U+%1").arg(LCode, 4, 16, QLatin1Char('0')).toUpper());
}

void TCharacterMapForm::ShowMagnifier(const QPoint& APosition)
{
  const int32_t LCode = CharacterMap->SelectedCode();
  const int32_t LSide = Image->height();
  // A one-bit square image the height of the label, filled with index 1 before the glyph is drawn
  // in black at a pixel size equal to that side.
  QImage LPicture(LSide, LSide, QImage::Format_Mono);
  LPicture.fill(1);
  {
    QPainter LPainter(&LPicture);
    LPainter.setPen(Qt::black);
    QFont LFont(ComboBoxFont->currentText());
    LFont.setPixelSize(std::max(1, LSide));
    LPainter.setFont(LFont);
    // Surrogate halves and codes above CMaxCode leave the image blank. Otherwise the glyph is
    // centred across and set on the ascent as its baseline, e.g. side 123 and advance 61 give x =
    // 31.
    if (LCode <= TMyCharacterMap::CMaxCode && !QChar::isSurrogate(char32_t(LCode)))
    {
      const QString LText{QChar(char16_t(LCode))};
      const QFontMetrics LMetrics(LFont);
      LPainter.drawText(QPoint((LSide - LMetrics.horizontalAdvance(LText)) / 2, LMetrics.ascent()), LText);
    }
  }
  Image->setPixmap(QPixmap::fromImage(LPicture));
  // In the map's own coordinates; mirrored to the other side of the pointer
  // where it would leave the map.
  const QPoint LPoint = CharacterMap->viewport()->mapTo(CharacterMap, APosition);
  const int32_t LWidth = PanelImage->width();
  const int32_t LHeight = PanelImage->height();
  // The panel goes 20 pixels right of and below the pointer. E.g. a pointer at x 300 in a 340-wide
  // map gives left 320; 320 + 125 overflows the map, so left becomes 300 - 125 - 20 = 155.
  int32_t LLeft = LPoint.x() + 20;
  int32_t LTop = LPoint.y() + 20;
  if (LLeft < 0)
    LLeft = 20;
  if (LLeft + LWidth > CharacterMap->width())
    LLeft = LPoint.x() - LWidth - 20;
  if (LTop < 0)
    LTop = 20;
  if (LTop + LHeight > CharacterMap->height())
    LTop = LPoint.y() - 20 - LHeight;
  // A final clamp keeps the panel inside the map even when it fits on neither side; a map narrower
  // than the panel pins it at 0.
  LLeft = std::clamp(LLeft, 0, std::max(0, CharacterMap->width() - LWidth));
  LTop = std::clamp(LTop, 0, std::max(0, CharacterMap->height() - LHeight));
  // The map's position is added because the panel's parent is the form, not the map.
  PanelImage->move(CharacterMap->pos() + QPoint(LLeft, LTop));
  PanelImage->raise();
  PanelImage->show();
}

TCharacterMapForm* CharacterMapForm()
{
  // Built without an owner. Since it deletes itself on close, a call after closing builds a new
  // window.
  if (!CharacterMapInstance())
    CharacterMapInstance() = new TCharacterMapForm(nullptr);
  return CharacterMapInstance();
}

TCharacterMapForm* CharacterMapFormIfAny()
{
  return CharacterMapInstance();
}

void RegisterCharacterMapOperations()
{
  // The command passes the main window's active column. A null column still opens the map, but
  // inserts then do nothing.
  SetCommandOperation(TEditorCommand::ecCharacterMap,
                      [](TMainForm& F, const TCommandArg&) { CharacterMapForm()->Open(F.ActiveEditor()); });
}

/*
 * Helpers that place, size and colour Qt widgets, with or without an active skin manager. Monitor
 * geometry comes from Monitors(), which calls a replaceable provider held in a function-local
 * static, or else reads the Qt screens with the primary one first. The placement helpers all judge
 * and clamp rectangles against that list. The main form is kept in a guarded static pointer, and
 * the active window is used when it is unset. The colour helpers choose palette, brush and pen
 * colours according to whether a skin is active, and small converters map skin enum values to
 * combo indexes and back.
 */
#include "RaRuraru.Utils.Forms.h"

#include "ColorNames.h"
#include "Keyboard.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Utils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

namespace
{

// A rectangle counts as visible only when its overlap with one monitor is strictly larger than
// this many pixels in both width and height.
constexpr int CMinOverlap = 100;
// Gap in pixels left between a fitted form and the edge of the work area.
constexpr int CWorkAreaMargin = 3;
constexpr TColor CLightSelection = 0x00FFE8CC;
constexpr uint16_t vkF2 = vkF1 + 1;

// Built on first use; while it holds no callable, Monitors() reads the Qt screens instead.
TMonitorsProvider& MonitorsProvider()
{
  static TMonitorsProvider LProvider;
  return LProvider;
}

// A QPointer becomes null when its widget is destroyed, so a deleted main form falls back to the
// active window rather than leaving a dangling pointer.
QPointer<QWidget>& MainForm()
{
  static QPointer<QWidget> LForm;
  return LForm;
}

// Both the Active and Inactive groups are set so the selection keeps its colour when the view
// loses focus; an invalid AText leaves the highlighted-text colour as it was.
void SetSelectionColors(QAbstractItemView* ATree, const QColor& ABackground, const QColor& AText)
{
  QPalette LPalette = ATree->palette();
  for (const QPalette::ColorGroup LGroup : {QPalette::Active, QPalette::Inactive})
  {
    LPalette.setColor(LGroup, QPalette::Highlight, ABackground);
    if (AText.isValid())
      LPalette.setColor(LGroup, QPalette::HighlightedText, AText);
  }
  ATree->setPalette(LPalette);
}

} // namespace

// The previous provider is returned so the caller can put it back later.
TMonitorsProvider SetMonitorsProvider(TMonitorsProvider AProvider)
{
  TMonitorsProvider LPrevious = std::move(MonitorsProvider());
  MonitorsProvider() = std::move(AProvider);
  return LPrevious;
}

// Without a QGuiApplication no screen is queried and the list is empty; otherwise the primary
// screen is listed first, so first() means the primary monitor elsewhere in this file, and DPI is
// rounded to a whole number.
QList<TMonitor> Monitors()
{
  if (MonitorsProvider())
    return MonitorsProvider()();
  QList<TMonitor> LMonitors;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return LMonitors;
  const QScreen* LPrimary = QGuiApplication::primaryScreen();
  if (LPrimary)
    LMonitors.append({LPrimary->geometry(), LPrimary->availableGeometry(), qRound(LPrimary->logicalDotsPerInch())});
  for (const QScreen* LScreen : QGuiApplication::screens())
    if (LScreen != LPrimary)
      LMonitors.append({LScreen->geometry(), LScreen->availableGeometry(), qRound(LScreen->logicalDotsPerInch())});
  return LMonitors;
}

void SetApplicationMainForm(QWidget* AForm)
{
  MainForm() = AForm;
}

QWidget* ApplicationMainForm()
{
  if (MainForm())
    return MainForm();
  return QApplication::activeWindow();
}

// With an empty monitor list nothing can overlap and the result is false; e.g. a 400x300 rectangle
// showing only 80 pixels horizontally on every monitor is rejected.
bool IsUsableFormRect(const QRect& ARect)
{
  for (const TMonitor& LMonitor : Monitors())
  {
    const QRect LOverlap = LMonitor.BoundsRect.intersected(ARect);
    if (LOverlap.width() > CMinOverlap && LOverlap.height() > CMinOverlap)
      return true;
  }
  return false;
}

void SetFormCaption(QWidget* AForm, TSkinProvider* ASkinProvider, const QString& ACaption)
{
  if (!AForm)
    return;
  AForm->setWindowTitle(ACaption);
  if (ASkinProvider && ASkinProvider->Manager().Active())
  {
    ASkinProvider->ShowMainCaption = false;
    ASkinProvider->AddedTitle = ACaption;
  }
}

// A position of (0,0) is taken to mean that none was saved, and it goes straight to centring.
void SetFormPosition(QWidget* AForm, int32_t ALeft, int32_t ATop, bool ACentreOnMainForm)
{
  if (!AForm)
    return;
  const QSize LSize = AForm->frameGeometry().size();
  if (!(ALeft == 0 && ATop == 0) && IsUsableFormRect(QRect(QPoint(ALeft, ATop), LSize)))
  {
    AForm->move(ALeft, ATop);
    return;
  }
  QRect LArea;
  if (ACentreOnMainForm)
    if (const QWidget* LMain = ApplicationMainForm(); LMain && LMain != AForm)
      LArea = LMain->frameGeometry();
  // Used when centring on the main form was not asked for, or no other main form exists; the
  // monitor's full bounds are used, not its work area. E.g. bounds 1920x1080 and a form 800x600
  // give (560,240); with no monitors the form stays where it is.
  if (!LArea.isValid())
  {
    const QList<TMonitor> LMonitors = Monitors();
    if (LMonitors.isEmpty())
      return;
    LArea = LMonitors.first().BoundsRect;
  }
  AForm->move(LArea.left() + (LArea.width() - LSize.width()) / 2, LArea.top() + (LArea.height() - LSize.height()) / 2);
}

void FitFormToWorkArea(QWidget* AForm, const TMonitor* AMonitor)
{
  if (!AForm)
    return;
  QRect LWorkArea;
  if (AMonitor)
    LWorkArea = AMonitor->WorkareaRect;
  else
  {
    // The monitor that holds most of the form, else the primary one.
    const QList<TMonitor> LMonitors = Monitors();
    // Starting at -1 lets the first monitor win even when its overlap is zero; if no monitor
    // overlaps, LBest ends at 0 and the first (primary) work area is used.
    int64_t LBest = -1;
    for (const TMonitor& LMonitor : LMonitors)
    {
      const QRect LOverlap = LMonitor.BoundsRect.intersected(AForm->frameGeometry());
      const int64_t LArea = LOverlap.isValid() ? int64_t(LOverlap.width()) * LOverlap.height() : 0;
      if (LArea > LBest)
      {
        LBest = LArea;
        LWorkArea = LMonitor.WorkareaRect;
      }
    }
    if (LBest == 0 && !LMonitors.isEmpty())
      LWorkArea = LMonitors.first().WorkareaRect;
  }
  // An empty work area, from a null-sized monitor or an empty list, leaves the form untouched.
  if (!LWorkArea.isValid())
    return;
  // Equal minimum and maximum sizes mark a fixed-size form, which is only moved and never shrunk.
  const bool LSizeable = AForm->minimumSize() != AForm->maximumSize();
  // Clamps one axis: a start below ALow moves to ALow plus the margin; an end past AHigh moves
  // back to leave the margin, but never above ALow plus the margin, and a sizeable form is then
  // shrunk. E.g. range 0..1000, size 1200: position max(-203, 3) = 3, size 1000 - 3 - 3 = 994.
  const auto LFit = [LSizeable](int& APosition, int& ASize, int ALow, int AHigh)
  {
    if (APosition < ALow)
      APosition = ALow + CWorkAreaMargin;
    if (APosition + ASize > AHigh)
    {
      APosition = std::max(AHigh - ASize - CWorkAreaMargin, ALow + CWorkAreaMargin);
      if (LSizeable && APosition + ASize > AHigh - CWorkAreaMargin)
        ASize = AHigh - APosition - CWorkAreaMargin;
    }
  };
  // The two axes are clamped independently, using the widget's own geometry rather than its frame.
  int LTop = AForm->y();
  int LHeight = AForm->height();
  LFit(LTop, LHeight, LWorkArea.top(), LWorkArea.top() + LWorkArea.height());
  int LLeft = AForm->x();
  int LWidth = AForm->width();
  LFit(LLeft, LWidth, LWorkArea.left(), LWorkArea.left() + LWorkArea.width());
  AForm->move(LLeft, LTop);
  AForm->resize(LWidth, LHeight);
}

// Does nothing; the window argument is ignored.
void SetDwmCaptionColor(QWidget* /*AWindow*/) {}

// Each control gets a fixed width equal to the larger of its scaled text advance (ampersands
// removed, plus 12 pixels) and the scaled AMinWidth. Text comes from a button, then a label, then
// any "text" property; null entries are skipped.
void SetControlWidths(const QList<QWidget*>& AControls, int32_t AMinWidth)
{
  const TSkinManager& LSkin = DefaultSkinManager();
  for (QWidget* LControl : AControls)
  {
    if (!LControl)
      continue;
    QString LText;
    if (const auto* LButton = qobject_cast<QAbstractButton*>(LControl))
      LText = LButton->text();
    else if (const auto* LLabel = qobject_cast<QLabel*>(LControl))
      LText = LLabel->text();
    else
      LText = LControl->property("text").toString();
    const int LTextWidth = LSkin.ScaleInt(LControl->fontMetrics().horizontalAdvance(RemoveAmpersands(LText)) + 12);
    const int LMinWidth = LSkin.ScaleInt(AMinWidth);
    LControl->setFixedWidth(std::max(LTextWidth, LMinWidth));
  }
}

// The menu opens under the button's bottom-left corner, and does not open while any of the four
// tested keys is held down.
void PopupSpeedButtonMenu(QToolButton* AButton)
{
  if (!AButton || !AButton->menu())
    return;
  if (IsKeyDown(vkControl) || IsKeyDown(vkShift) || IsKeyDown(vkMenu) || IsKeyDown(vkF2))
    return;
  AButton->menu()->popup(AButton->mapToGlobal(QPoint(0, AButton->height())));
}

// Both the application parameter and the default skin manager must agree that skinning is on.
bool SkinsInUse()
{
  return AppParams.SkinActive && DefaultSkinManager().Active();
}

// In smVCL scale mode the application font replaces AFont.
QFont CanvasFont(const QFont& AFont, const TSkinData& ASkinData)
{
  return ASkinData.Manager().ScaleMode() == TacScaleMode::smVCL ? QApplication::font() : AFont;
}

void SetCanvasFont(QPainter* ACanvas, const QFont& AFont, const TSkinData& ASkinData)
{
  if (ACanvas)
    ACanvas->setFont(CanvasFont(AFont, ASkinData));
}

// Skinned views use the system highlight colours; unskinned ones use the light selection colour
// with window text.
void SetSkinnedTreeColors(QAbstractItemView* ATree)
{
  if (!ATree)
    return;
  if (SkinsInUse())
    SetSelectionColors(ATree, ColorToQColor(clHighlight), ColorToQColor(clHighlightText));
  else
    SetSelectionColors(ATree, ColorToQColor(CLightSelection), ColorToQColor(clWindowText));
}

// Window colours are the default. With an active skin, a selected node gets the skin highlight,
// and an unselected node with a section name gets that section's colour with the edit font colour.
// Without a skin, only the brush changes for a selected node. Nothing is painted without a canvas.
void SetSkinnedNodeColors(const TSkinData& ASkinData, TNodePaintInfo& APaintInfo)
{
  if (!APaintInfo.Canvas)
    return;
  const TSkinManager& LSkin = ASkinData.Manager();
  TColor LBrush = clWindow;
  TColor LFont = clWindowText;
  if (LSkin.Active())
  {
    if (APaintInfo.Selected)
    {
      LBrush = LSkin.HighlightColor();
      LFont = LSkin.HighlightFontColor();
    }
    else if (!ASkinData.SkinSection.isEmpty())
    {
      LBrush = LSkin.SectionColor(ASkinData.SkinSection);
      LFont = LSkin.EditFontColor();
    }
  }
  else if (APaintInfo.Selected)
    LBrush = CLightSelection;
  APaintInfo.Canvas->setBrush(ColorToQColor(LBrush));
  APaintInfo.Canvas->setPen(ColorToQColor(LFont));
}

// With a dark edit colour the skin's edit colours are copied into the background and text roles;
// otherwise those roles get the application palette colours again, which undoes an earlier dark
// setting. Nothing changes when no skin is active.
void SetDarkModeTheme(QAbstractItemView* ATree)
{
  const TSkinManager& LSkin = DefaultSkinManager();
  if (!ATree || !LSkin.Active())
    return;
  QPalette LPalette = ATree->palette();
  const QPalette LApplication = QApplication::palette();
  const bool LDark = IsDarkColor(LSkin.EditColor());
  for (const QPalette::ColorRole LRole : {QPalette::Base, QPalette::Window, QPalette::Button})
    LPalette.setColor(LRole, LDark ? ColorToQColor(LSkin.EditColor()) : LApplication.color(LRole));
  for (const QPalette::ColorRole LRole : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    LPalette.setColor(LRole, LDark ? ColorToQColor(LSkin.EditFontColor()) : LApplication.color(LRole));
  ATree->setPalette(LPalette);
}

bool SkinNeedsTopPadding(const TSkinManager& ASkinManager)
{
  static const QStringList CNames{QStringLiteral("AFTERBURNER"),
                                  QStringLiteral("ALUMINIUM"),
                                  QStringLiteral("AUTUMNSKY"),
                                  QStringLiteral("BLACK BOX"),
                                  QStringLiteral("CALCIUM"),
                                  QStringLiteral("CLEAN CARD"),
                                  QStringLiteral("COLD"),
                                  QStringLiteral("DEEP"),
                                  QStringLiteral("FLAT BOX"),
                                  QStringLiteral("FLUENT NIGHT"),
                                  QStringLiteral("KARAKUM"),
                                  QStringLiteral("MOONLIGHT"),
                                  QStringLiteral("NAUTILUS"),
                                  QStringLiteral("OFFICE2013 BLUE"),
                                  QStringLiteral("OFFICE2013 GREEN"),
                                  QStringLiteral("OFFICE2013 RED"),
                                  QStringLiteral("PULSAR"),
                                  QStringLiteral("SAPPHIRE"),
                                  QStringLiteral("SHINE"),
                                  QStringLiteral("SMOKY"),
                                  QStringLiteral("STEAM2"),
                                  QStringLiteral("TERMINAL4BIT"),
                                  QStringLiteral("UNDERWATER"),
                                  QStringLiteral("WINDOWS 10 DARK"),
                                  QStringLiteral("WINDOWS 11 DARK"),
                                  QStringLiteral("WLM"),
                                  QStringLiteral("WMP 2008"),
                                  QStringLiteral("WMP 11"),
                                  QStringLiteral("WOT")};
  // The name is upper-cased character by character, so the list match ignores case; the result is
  // true only for skins that are not listed.
  QString LName = ASkinManager.SkinName();
  for (QChar& LChar : LName)
    LChar = LChar.toUpper();
  return !CNames.contains(LName);
}

// Colours come from the skin's highlight pair or are parsed from the given names, and are then
// written into several sections of skin text.
QString GetHighlightTabSkinSection(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& AColorName,
                                   const QString& AFontColorName)
{
  const TColor LColor = AUseSkinColors ? ASkinManager.HighlightColor() : StringToColor(AColorName);
  const TColor LFontColor = AUseSkinColors ? ASkinManager.HighlightFontColor() : StringToColor(AFontColorName);
  // Written as the signed numbers colour values are.
  const QString L = QString::number(int32_t(LColor));
  const QString F = QString::number(int32_t(LFontColor));
  const QStringList LLines{QStringLiteral("[EDIT_NOBORDER]"),
                           QStringLiteral("PARENTCLASS=EDIT"),
                           QStringLiteral("BORDERSMASK=NA"),
                           QStringLiteral("BORDERWIDTH=0"),
                           QString(),
                           QStringLiteral("[HLTAB]"),
                           QStringLiteral("PARENTCLASS=TABTOP"),
                           QStringLiteral("COLOR=") + L,
                           QStringLiteral("HOTCOLOR=") + L,
                           QStringLiteral("FONTCOLOR=") + F,
                           QStringLiteral("HOTFONTCOLOR=") + F,
                           QStringLiteral("HOTTRANSPARENCY=0"),
                           QStringLiteral("TRANSPARENCY=0"),
                           QStringLiteral("GRADIENTPERCENT=0"),
                           QStringLiteral("IMAGEPERCENT=0"),
                           QStringLiteral("BORDERSMASK=NA"),
                           QStringLiteral("BORDERWIDTH=0"),
                           QStringLiteral("HOTGRADIENTPERCENT=0"),
                           QStringLiteral("USESTATE2=0"),
                           QString(),
                           QStringLiteral("[HLPANEL]"),
                           QStringLiteral("PARENTCLASS=PANEL"),
                           QStringLiteral("COLOR=") + L,
                           QStringLiteral("BORDERSMASK=NA"),
                           QStringLiteral("BORDERWIDTH=0"),
                           QStringLiteral("GRADIENTPERCENT=0"),
                           QStringLiteral("IMAGEPERCENT=0"),
                           QStringLiteral("BORDERRADIUS=0"),
                           QStringLiteral("TRANSPARENCY=0"),
                           QStringLiteral("OUTERMASK=NA"),
                           QStringLiteral("OUTOPACITY=0"),
                           QString(),
                           QStringLiteral("[HLTRANSPARENT]"),
                           QStringLiteral("PARENTCLASS=PANEL"),
                           QStringLiteral("TRANSPARENCY=0"),
                           QStringLiteral("BORDERWIDTH=0"),
                           QStringLiteral("BORDERCOLOR0=0"),
                           QStringLiteral("BORDERSMASK=NA"),
                           QString(),
                           QStringLiteral("[HLSPLITTER]"),
                           QStringLiteral("PARENTCLASS=SPLITTER"),
                           QStringLiteral("TRANSPARENCY=100"),
                           QStringLiteral("GRADIENTPERCENT=0"),
                           QStringLiteral("HOTGRADIENTPERCENT=0"),
                           QStringLiteral("BORDERWIDTH=0"),
                           QStringLiteral("HOTCOLOR=") + L,
                           QStringLiteral("COLOR2=") + L,
                           QStringLiteral("OUTERMASK=NA"),
                           QStringLiteral("OUTOPACITY=40"),
                           QStringLiteral("HOTTRANSPARENCY=0"),
                           QString(),
                           QStringLiteral("[ACCESS_BUTTON]"),
                           QStringLiteral("PARENTCLASS=TOOLBUTTON"),
                           QStringLiteral("COLOR2=") + L,
                           QStringLiteral("FONTCOLOR=") + F,
                           QStringLiteral("HOTFONTCOLOR=") + F,
                           QString(),
                           QStringLiteral("[ROLLOUT_TITLE_HL]"),
                           QStringLiteral("PARENTCLASS=PANEL_LOW"),
                           QStringLiteral("COLOR=") + L,
                           QStringLiteral("FONTCOLOR=") + F};
  // Empty entries become blank lines between sections; the lines are joined with CRLF and no line
  // break follows the last one.
  return LLines.join(QStringLiteral("\r\n"));
}

// Turning animations off sets every duration to zero; turning them on gives 200 for blending while
// moving, 100 for skin changes and 40 for each form and dialog transition.
void SetSkinAnimation(TSkinManager& ASkinManager, bool AOn)
{
  TacAnimations LAnimations;
  LAnimations.BlendOnMoving = AOn ? 200 : 0;
  LAnimations.SkinChanging = AOn ? 100 : 0;
  const int32_t LShort = AOn ? 40 : 0;
  LAnimations.FormShow = LShort;
  LAnimations.FormHide = LShort;
  LAnimations.DialogShow = LShort;
  LAnimations.DialogHide = LShort;
  LAnimations.Minimizing = LShort;
  ASkinManager.SetAnimations(LAnimations);
}

// Index 0 stands for every style not listed, arsDefault among them, and IndexToArrowStyle maps it
// back to arsDefault.
int32_t ArrowStyleToIndex(TacArrowsStyle AStyle)
{
  switch (AStyle)
  {
  case TacArrowsStyle::arsLines1: return 1;
  case TacArrowsStyle::arsLines2: return 2;
  case TacArrowsStyle::arsSolid1: return 3;
  case TacArrowsStyle::arsSolid2: return 4;
  default: return 0;
  }
}

// Any index outside 1..4, negative ones included, gives arsDefault.
TacArrowsStyle IndexToArrowStyle(int32_t AIndex)
{
  switch (AIndex)
  {
  case 1: return TacArrowsStyle::arsLines1;
  case 2: return TacArrowsStyle::arsLines2;
  case 3: return TacArrowsStyle::arsSolid1;
  case 4: return TacArrowsStyle::arsSolid2;
  default: return TacArrowsStyle::arsDefault;
  }
}

// Every priority other than opSpeed becomes 1, which IndexToOptimizingPriority turns back into
// opMemory.
int32_t OptimizingPriorityToIndex(TacOptimizingPriority APriority)
{
  return APriority == TacOptimizingPriority::opSpeed ? 0 : 1;
}

// Only 0 maps to opSpeed; every other index gives opMemory.
TacOptimizingPriority IndexToOptimizingPriority(int32_t AIndex)
{
  return AIndex == 0 ? TacOptimizingPriority::opSpeed : TacOptimizingPriority::opMemory;
}

// Moves the typed text to the top of the history and returns its index 0, or -1 for a null combo
// or empty text. E.g. items "a", "B", "c" with text "b" become "b", "a", "c", keeping the typed
// case.
int32_t AddComboBoxHistory(QComboBox* ACombo)
{
  if (!ACombo)
    return -1;
  const QString LText = ACombo->currentText();
  if (LText.isEmpty())
    return -1;
  // The loop walks backwards so that removing an item does not shift indexes it has yet to visit;
  // every case-insensitive duplicate is removed.
  for (int LIndex = ACombo->count() - 1; LIndex >= 0; --LIndex)
    if (ACombo->itemText(LIndex).compare(LText, Qt::CaseInsensitive) == 0)
      ACombo->removeItem(LIndex);
  ACombo->insertItem(0, LText);
  ACombo->setCurrentIndex(0);
  // Removing items can change the edit text, so an editable combo gets the typed text written
  // back.
  if (ACombo->isEditable())
    ACombo->setEditText(LText);
  return 0;
}

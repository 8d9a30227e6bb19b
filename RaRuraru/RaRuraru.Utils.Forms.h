#pragma once

#include "Color.h"
#include "Skin.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QPainter;
class QToolButton;
class QWidget;

// One monitor: its whole area and the part windows may use.
struct TMonitor
{
  QRect BoundsRect;
  QRect WorkareaRect;
  int32_t PixelsPerInch = 96;
};

// The monitors, the primary one first. By default Qt's screens; tests hand
// in their own list. Returns the provider it replaces; empty restores Qt's.
using TMonitorsProvider = std::function<QList<TMonitor>()>;
TMonitorsProvider SetMonitorsProvider(TMonitorsProvider AProvider);
QList<TMonitor> Monitors();

// The window other windows centre on; until one is set, the active window.
void SetApplicationMainForm(QWidget* AForm);
QWidget* ApplicationMainForm();

// Whether more than 100 pixels of ARect each way lie on one monitor.
bool IsUsableFormRect(const QRect& ARect);

// Sets the caption; with an active skin the skinned title bar shows it.
void SetFormCaption(QWidget* AForm, TSkinProvider* ASkinProvider, const QString& ACaption);
// Places AForm at a saved position when more than 100 pixels of it each way
// lie on some monitor; else, and for (0, 0), which means none saved, it is
// centred on the main window (ACentreOnMainForm) or the primary monitor.
// A Wayland compositor may place windows itself and ignore this.
void SetFormPosition(QWidget* AForm, int32_t ALeft, int32_t ATop, bool ACentreOnMainForm);
// Keeps AForm 3 pixels inside the work area of AMonitor (none: the monitor
// the form lies on), shrinking a resizable form that does not fit.
void FitFormToWorkArea(QWidget* AForm, const TMonitor* AMonitor = nullptr);
// The caption colour is the desktop's business here: nothing is done.
void SetDwmCaptionColor(QWidget* AWindow);
// Each control as wide as its text + 12, at least AMinWidth (both scaled).
void SetControlWidths(const QList<QWidget*>& AControls, int32_t AMinWidth);
// Drops the button's menu down at its lower left corner, unless Ctrl, Shift,
// Alt or F2 is held.
void PopupSpeedButtonMenu(QToolButton* AButton);

// Skins are in use: not switched off on the command line and a skin active.
bool SkinsInUse();
// AFont, or the application's font while the class library scales.
QFont CanvasFont(const QFont& AFont, const TSkinData& ASkinData);
void SetCanvasFont(QPainter* ACanvas, const QFont& AFont, const TSkinData& ASkinData);
// The selection colours of a list or tree: the highlight colour with skins,
// else a light blue ($00FFE8CC) with the window's text colour, focused or not.
void SetSkinnedTreeColors(QAbstractItemView* ATree);

// What a node is drawn with: the painter's brush and pen get the colours.
struct TNodePaintInfo
{
  QPainter* Canvas = nullptr;
  bool Selected = false;
};
void SetSkinnedNodeColors(const TSkinData& ASkinData, TNodePaintInfo& APaintInfo);
// A dark palette on the tree when the active default skin's edit colour is
// dark, else the application's; nothing without an active skin.
void SetDarkModeTheme(QAbstractItemView* ATree);

bool SkinNeedsTopPadding(const TSkinManager& ASkinManager);
// The extra skin sections of highlighted tabs and panels (CR LF lines).
QString GetHighlightTabSkinSection(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& AColorName,
                                   const QString& AFontColorName);
void SetSkinAnimation(TSkinManager& ASkinManager, bool AOn);
int32_t ArrowStyleToIndex(TacArrowsStyle AStyle);
TacArrowsStyle IndexToArrowStyle(int32_t AIndex);
int32_t OptimizingPriorityToIndex(TacOptimizingPriority APriority);
TacOptimizingPriority IndexToOptimizingPriority(int32_t AIndex);

// Moves the combo box's text to the top of its list (an equal entry, case
// ignored, goes first) and selects it; -1 for an empty text, else 0.
int32_t AddComboBoxHistory(QComboBox* ACombo);

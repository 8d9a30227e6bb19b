#pragma once

#include "Color.h"
#include "Set.h"

#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <functional>
#include <tuple>

class QPainter;
class QPoint;
class QRect;
class QWidget;

// The program's skin layer: a skin is a palette on the Fusion style with an
// optional style sheet, both turned by one colouriser (hue, saturation,
// brightness); a proxy style draws the arrows and gives the tool-tip delay
// and the scroll-bar width. Skins are data only: the built-in ones and the
// ".qss" and ".palette" files of the skins folders; nothing there is run.
// Inactive, the program has the platform's style and palette and no style
// sheet.

// How windows are scaled: by the class library (Qt here) or to a chosen
// resolution.
enum class TacScaleMode : uint8_t
{
  smOldMode,
  smVCL,
  smCustomPPI
};

enum class TacArrowsStyle : uint8_t
{
  arsSolid1,
  arsLines1,
  arsSolid2,
  arsLines2,
  arsSolid3,
  arsDefault
};

enum class TacOptimizingPriority : uint8_t
{
  opSpeed,
  opMemory
};

enum class TacExtBordersMode : uint8_t
{
  ebmFull,
  ebmShadow
};

enum class TacFontMode : uint8_t
{
  fmDefault,
  fmFromSkin,
  fmCustom
};

// How a disabled button's image is drawn.
enum class TacDisabledGlyphKindFlag : uint8_t
{
  dgBlended,
  dgGrayed
};
using TacDisabledGlyphKind = TSet<TacDisabledGlyphKindFlag, uint8_t>;

// Animation times in milliseconds.
struct TacAnimations
{
  int32_t BlendOnMoving = 0;
  int32_t SkinChanging = 0;
  int32_t FormShow = 0;
  int32_t FormHide = 0;
  int32_t DialogShow = 0;
  int32_t DialogHide = 0;
  int32_t Minimizing = 0;

  bool operator==(const TacAnimations&) const = default;
};

// Window effects the desktop's window manager draws on Linux: kept and
// stored, without an effect of their own here.
struct TacEffects
{
  bool AllowAeroBluring = false;
  bool AllowGlowing = false;
  bool AllowOuterEffects = false;

  bool operator==(const TacEffects&) const = default;
};

struct TacFonts
{
  TacFontMode MainMode = TacFontMode::fmDefault;
  QString MainFont;

  bool operator==(const TacFonts&) const = default;
};

// The look of the tips: a template ("" none), animation, how long a tip
// stays and how long the mouse rests before one shows.
struct TacHints
{
  bool Animated = false;
  QString Template;
  int32_t HidePause = 4000;
  int32_t ShowPause = 500;

  bool operator==(const TacHints&) const = default;
};

// Everything of a skin manager the options dialog changes while it runs, so
// that it can be given back whole.
struct TSkinState
{
  bool Active = false;
  QString SkinName;
  int32_t HueOffset = 0;
  int32_t Saturation = 0;
  int32_t Brightness = 0;
  bool ExtendedBorders = false;
  TacExtBordersMode ExtBordersMode = TacExtBordersMode::ebmFull;
  TacEffects Effects;
  bool BlendOnMoving = false;
  TacAnimations Animations;
  TacArrowsStyle ArrowStyle = TacArrowsStyle::arsDefault;
  TacOptimizingPriority OptimizingPriority = TacOptimizingPriority::opSpeed;
  TacFonts Fonts;
  TacHints Hints;
  QString CommonSections;
  int32_t ScrollBarSize = 0;
  // The scroll bars' arrow buttons: -1 the style's own size, 0 none, else
  // their length in pixels.
  int32_t ScrollArrowSize = -1;
  // Buttons show where the keyboard is; the buttons that end a dialog take
  // an accepting or refusing colour; group boxes are drawn as cards.
  bool ButtonFocusRect = true;
  bool ButtonColors = false;
  bool CardGroupBoxes = false;

  bool operator==(const TSkinState&) const = default;
};

// The show-hint event: the text may be changed; ACanShow false keeps the tip
// hidden. AControl is the widget the tip belongs to.
using TacShowHintEvent = std::function<void(QObject* ASender, QString& AHint, bool& ACanShow, QWidget* AControl)>;

class TSkinManager : public QObject
{
  Q_OBJECT

public:
  explicit TSkinManager(QObject* AOwner = nullptr);
  ~TSkinManager() override;

  // Changes between BeginUpdate and the matching EndUpdate are applied once,
  // at the end; outside a bracket each change applies at once. The program
  // looks change only once the manager was applied (first SetActive or
  // EndUpdate), so that a manager nobody uses changes nothing.
  void BeginUpdate();
  void EndUpdate(bool ARepaint = true, bool AAnimate = false);

  bool Active() const { return FState.Active; }
  void SetActive(bool AValue);
  const QString& SkinName() const { return FState.SkinName; }
  void SetSkinName(const QString& AValue);
  int32_t HueOffset() const { return FState.HueOffset; }
  void SetHueOffset(int32_t AValue);
  int32_t Saturation() const { return FState.Saturation; }
  void SetSaturation(int32_t AValue);
  int32_t Brightness() const { return FState.Brightness; }
  void SetBrightness(int32_t AValue);
  bool ExtendedBorders() const { return FState.ExtendedBorders; }
  void SetExtendedBorders(bool AValue) { FState.ExtendedBorders = AValue; }
  TacExtBordersMode ExtBordersMode() const { return FState.ExtBordersMode; }
  void SetExtBordersMode(TacExtBordersMode AValue) { FState.ExtBordersMode = AValue; }
  const TacEffects& Effects() const { return FState.Effects; }
  void SetEffects(const TacEffects& AValue) { FState.Effects = AValue; }
  bool BlendOnMoving() const { return FState.BlendOnMoving; }
  void SetBlendOnMoving(bool AValue) { FState.BlendOnMoving = AValue; }
  TacArrowsStyle ArrowStyle() const { return FState.ArrowStyle; }
  void SetArrowStyle(TacArrowsStyle AValue);
  TacOptimizingPriority OptimizingPriority() const { return FState.OptimizingPriority; }
  void SetOptimizingPriority(TacOptimizingPriority AValue) { FState.OptimizingPriority = AValue; }
  // Qt's effects of menus, combo boxes and tips follow whether any time is set.
  const TacAnimations& Animations() const { return FState.Animations; }
  void SetAnimations(const TacAnimations& AValue);
  const TacFonts& Fonts() const { return FState.Fonts; }
  void SetFonts(const TacFonts& AValue);
  const TacHints& Hints() const { return FState.Hints; }
  void SetHints(const TacHints& AValue);
  // The highlighted-tab sections of the settings; kept for the pages.
  const QString& CommonSections() const { return FState.CommonSections; }
  void SetCommonSections(const QString& AValue) { FState.CommonSections = AValue; }
  // The scroll bars' width under the skin; 0: the style's own.
  int32_t ScrollBarSize() const { return FState.ScrollBarSize; }
  void SetScrollBarSize(int32_t AValue);
  int32_t ScrollArrowSize() const { return FState.ScrollArrowSize; }
  void SetScrollArrowSize(int32_t AValue);
  bool ButtonFocusRect() const { return FState.ButtonFocusRect; }
  void SetButtonFocusRect(bool AValue);
  bool ButtonColors() const { return FState.ButtonColors; }
  void SetButtonColors(bool AValue);
  bool CardGroupBoxes() const { return FState.CardGroupBoxes; }
  void SetCardGroupBoxes(bool AValue);

  TSkinState State() const { return FState; }
  void SetState(const TSkinState& AState);

  // The skins to choose from: the built-in ones, then those of the folders
  // (sorted, each once). SetSkinsFolders names where ".qss" and ".palette"
  // files are looked up, first folder first.
  QStringList SkinNames() const;
  // The names a picker offers: SkinNames, and the skin in use when it is a
  // stored name that none of them is.
  QStringList ChoosableSkinNames() const;
  void SetSkinsFolders(const QStringList& AFolders);
  static QString LightSkinName();
  static QString DarkSkinName();
  // Whether the skin of that name is a dark one (a stored name of a skin
  // that is not here takes the dark skin when it says "dark", "night" or
  // "black", else the light one).
  bool IsDarkSkin(const QString& AName) const;
  // The skin's palette and style sheet before colourisation.
  QPalette SkinPalette(const QString& AName) const;
  QString SkinStyleSheet(const QString& AName) const;
  // The family a skin names for its text; empty when it names none.
  QString SkinFontFamily(const QString& AName) const;

  // The skin's main colour after colourisation (its Highlight), for the hue
  // strip; the desktop's highlight while inactive.
  TColor GlobalColor() const;

  // The names of the tip templates, in their order.
  static QStringList HintTemplates();
  // Shows AControl's tip (or AHint when given) at AGlobalPos for the hide
  // pause, after OnShowHint had its say. False when there is nothing to show.
  bool ShowHint(QWidget* AControl, const QPoint& AGlobalPos, const QString& AHint = QString());
  TacShowHintEvent OnShowHint;

  // The look of the program's widgets: the colours a skin gives.
  QPalette AppliedPalette() const;

  TacScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TacScaleMode AValue) { FScaleMode = AValue; }
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t AValue) { FPixelsPerInch = AValue > 0 ? AValue : 96; }

  // The skin's colours; without a skin the desktop's.
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor AValue) { FHighlightColor = AValue; }
  TColor HighlightFontColor() const { return FHighlightFontColor; }
  void SetHighlightFontColor(TColor AValue) { FHighlightFontColor = AValue; }
  TColor EditColor() const;
  void SetEditColor(TColor AValue) { FEditColor = AValue; }
  TColor EditFontColor() const;
  void SetEditFontColor(TColor AValue) { FEditFontColor = AValue; }
  // The main colour of a skin section; the window colour for any section
  // while no skin is loaded.
  TColor SectionColor(const QString& ASection) const;

  // A design size (at 96 pixels per inch) in the custom resolution; Qt
  // scales for the screen itself, so other modes leave it.
  int32_t ScaleInt(int32_t AValue) const;

private:
  void Changed();
  void Apply();
  void ApplyHintsAndEffects();
  void CapturePlatform();
  // Widgets measure themselves again after a change of the style's sizes.
  void Relayout();
  QString SkinFile(const QString& AName, const QString& AExtension) const;

  TSkinState FState;
  int32_t FUpdateCount = 0;
  bool FPending = false;
  bool FApplied = false;
  bool FPlatformCaptured = false;
  QString FPlatformStyleName;
  QPalette FPlatformPalette;
  QFont FPlatformFont;
  QString FStyleBase;
  // The sizes and forms the widgets were last measured with.
  std::tuple<bool, int32_t, int32_t, bool> FMeasured{false, 0, -1, false};
  QStringList FSkinsFolders;
  TacScaleMode FScaleMode = TacScaleMode::smVCL;
  int32_t FPixelsPerInch = 96;
  TColor FHighlightColor = clHighlight;
  TColor FHighlightFontColor = clHighlightText;
  TColor FEditColor = clWindow;
  TColor FEditFontColor = clWindowText;
};

// The program's one skin manager.
TSkinManager& DefaultSkinManager();

// Draws an arrow pointing AType into ARect in AStyle with AColor, as the
// skin's proxy style does (the Styles page's list shows the same).
void DrawSkinArrow(QPainter* APainter, const QRect& ARect, Qt::ArrowType AType, TacArrowsStyle AStyle,
                   const QColor& AColor);

// How a button ends its dialog, for the skin's button colours: 1 it
// accepts, 2 it refuses, 0 neither. The program's dialogs name these buttons
// "ButtonOK", "ButtonYes", "ButtonCancel" and "ButtonNo"; the message boxes'
// sit in a button box with their role.
int32_t SkinModalButtonKind(const QWidget* AButton);

// Which skin manager and section a control is drawn with.
struct TSkinData
{
  TSkinManager* SkinManager = nullptr;
  QString SkinSection;

  // The named manager, else the default one.
  TSkinManager& Manager() const { return SkinManager ? *SkinManager : DefaultSkinManager(); }
};

// A window's link to the skin: with an active skin its title bar is the
// skin's, which shows AddedTitle instead of the main caption.
struct TSkinProvider
{
  TSkinManager* SkinManager = nullptr;
  bool ShowMainCaption = true;
  QString AddedTitle;

  TSkinManager& Manager() const { return SkinManager ? *SkinManager : DefaultSkinManager(); }
};

#pragma once

#include "Color.h"
#include "Set.h"

#include <QObject>
#include <QString>
#include <cstdint>

// The little of a skin engine the program asks about. No skins are drawn
// here: a skin manager starts inactive, and the routines that ask it then take
// their unskinned branch. Colours and names can be set, so those branches
// that read a skin are still exercised.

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
};

class TSkinManager : public QObject
{
  Q_OBJECT

public:
  explicit TSkinManager(QObject* AOwner = nullptr);

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  const QString& SkinName() const { return FSkinName; }
  void SetSkinName(const QString& AValue) { FSkinName = AValue; }
  TacScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TacScaleMode AValue) { FScaleMode = AValue; }
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t AValue) { FPixelsPerInch = AValue > 0 ? AValue : 96; }
  TacArrowsStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TacArrowsStyle AValue) { FArrowStyle = AValue; }
  TacOptimizingPriority OptimizingPriority() const { return FOptimizingPriority; }
  void SetOptimizingPriority(TacOptimizingPriority AValue) { FOptimizingPriority = AValue; }
  TacAnimations& Animations() { return FAnimations; }
  const TacAnimations& Animations() const { return FAnimations; }

  // The skin's colours; without a skin the desktop's.
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor AValue) { FHighlightColor = AValue; }
  TColor HighlightFontColor() const { return FHighlightFontColor; }
  void SetHighlightFontColor(TColor AValue) { FHighlightFontColor = AValue; }
  TColor EditColor() const { return FEditColor; }
  void SetEditColor(TColor AValue) { FEditColor = AValue; }
  TColor EditFontColor() const { return FEditFontColor; }
  void SetEditFontColor(TColor AValue) { FEditFontColor = AValue; }
  // The main colour of a skin section; the window colour for any section
  // while no skin is loaded.
  TColor SectionColor(const QString& ASection) const;

  // A design size (at 96 pixels per inch) in the custom resolution; Qt
  // scales for the screen itself, so other modes leave it.
  int32_t ScaleInt(int32_t AValue) const;

private:
  bool FActive = false;
  QString FSkinName;
  TacScaleMode FScaleMode = TacScaleMode::smVCL;
  int32_t FPixelsPerInch = 96;
  TacArrowsStyle FArrowStyle = TacArrowsStyle::arsDefault;
  TacOptimizingPriority FOptimizingPriority = TacOptimizingPriority::opSpeed;
  TacAnimations FAnimations;
  TColor FHighlightColor = clHighlight;
  TColor FHighlightFontColor = clHighlightText;
  TColor FEditColor = clWindow;
  TColor FEditFontColor = clWindowText;
};

// The program's one skin manager.
TSkinManager& DefaultSkinManager();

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

#pragma once

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Types.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class TCustomIniFile;
class TIniFile;
class TOptionsContainer;

// The main window's own settings as the settings file keeps them, read
// without a window so that they can be checked on their own.

// The skin and magnifier keys of section "Options". No skin engine draws
// here; the keys are kept with their names and types so that they survive a
// run unchanged.
struct TSkinSettings
{
  QString SelectedSkin = QStringLiteral("Windows 11 dark");
  int32_t SkinHueOffset = 0;
  int32_t SkinSaturation = 0;
  int32_t SkinBrightness = 0;
  bool SkinBlendOnMoving = false;
  bool SkinExtendedBorders = false;
  int32_t SkinExtendedBordersMode = 0;
  bool SkinAllowAeroBluring = false;
  bool SkinAllowGlowing = false;
  bool SkinAllowOuterEffects = false;
  int32_t ArrowStyle = 0;
  int32_t OptimizingPriority = 0;
  int32_t SkinFontMode = 0;
  QString SkinFont;
  int32_t MagnifierBorderStyle = 0;
  int32_t MagnifierScaling = 2;
  int32_t MagnifierStyle = 1;

  // The values without a settings file (saturation 10 there).
  static TSkinSettings NoIni();
  // Values out of their range give the default.
  void ReadIniFile(TCustomIniFile& AIniFile);
  void WriteIniFile(TCustomIniFile& AIniFile) const;
};

// The tips as the options "HintAnimated", "HintTemplate" ("None": none),
// "HintHideInterval" and "HintShowInterval" say.
TacHints HintsOfOptions(const TOptionsContainer& AOptions);

// Where the window goes and how large its panels are, all in Qt's logical
// pixels (the "at 96 dpi" values of the file are those as they stand).
struct TWindowPlacementSettings
{
  QRect NormalRect;
  bool FullScreen = false;
  bool Maximized = false;
  int32_t DirectoryWidth = 323;
  int32_t OutputPanelHeight = 121;
  // 0: a third of the window's width.
  int32_t OutputPanelWidth = 0;
  int32_t RollOutPanelWidth = 150;
};

// "%d=%dDPI(%s,%d,%d,%d,%d)" for each monitor (number, pixels per inch,
// primary, left, top, width, height), joined by ":"; the first is primary.
QString GetMonitorSectionName(const QList<TMonitor>& AMonitors);
// Centred on the primary monitor at 80 % of its size.
QRect DefaultWindowRect(const QList<TMonitor>& AMonitors);
// The rectangle moved (and if need be shrunk) into the work area of the
// monitor it overlaps most, or of the primary one when it is off every one.
QRect FitRectToWorkArea(const QRect& ARect, const QList<TMonitor>& AMonitors);
// Reads the placement of the monitor layout (null: without settings file).
// A missing section, or a stored size that is zero or negative, gives the
// centred default.
TWindowPlacementSettings ReadWindowPlacementSettings(TCustomIniFile* AIniFile, const QList<TMonitor>& AMonitors);
// The section of the layout gets the rectangle and states (for the closing
// code and the tests).
void WriteWindowPlacementSettings(TCustomIniFile& AIniFile, const QList<TMonitor>& AMonitors,
                                  const TWindowPlacementSettings& APlacement);

// "Layout" outside 0 to 2 is one column.
int32_t ValidLayout(int32_t ALayout);

// One "ExecuteFileItems" value: up to seven fields separated by "@#/%&";
// missing fields are empty (false).
TExecuteItem ExecuteItemFromText(const QString& AText, QString& ACaption);

// The value ExecuteItemFromText reads: Booleans as "-1" and "0".
QString ExecuteItemToText(const TExecuteItem& AItem, const QString& ACaption);

// Command-prompt items for a settings file that has none.
QStringList DefaultCommandPromptItems();
QStringList DefaultPowerShellItems();

// Reads the six item sections into the lists of the options container; a
// missing "CommandPromptItems" or "PowerShellItems" section gives the
// defaults.
void ReadItemSections(TCustomIniFile& AIniFile, TOptionsContainer& AOptions);
// Erases the six item sections and writes the lists back, keyed by their
// index in the list; empty entries are left out.
void WriteItemSections(TCustomIniFile& AIniFile, const TOptionsContainer& AOptions);
// Without a settings file all lists are empty.
void ClearItemLists(TOptionsContainer& AOptions);

// Moves the chat settings of older versions: the ".chatgpt" archive becomes
// the ".aichat" one, the old keys go to their new options and out of the
// file, and the API key is stored sealed. Writes the file when something
// moved. Failures are ignored: the old settings stay where they were.
void MigrateOldSettings(TIniFile& AIniFile, TOptionsContainer& AOptions);

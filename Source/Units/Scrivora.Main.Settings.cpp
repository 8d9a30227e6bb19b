/*
 * Reads the main window's settings from an INI file, checks them, and writes them back. Skin keys
 * go through TSkinSettings. Window placement lives in a section named after the current monitor
 * layout. The item lists live in numbered sections, and each one is read with its own clamping or
 * defaults. Window rectangles start as a default centred on the first monitor and are then fitted
 * into the work area of the monitor they overlap most. MigrateOldSettings renames an older chat
 * archive and moves old chat keys to new names, sealing the API key before it is stored.
 */
#include "Scrivora.Main.Settings.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"

#include <QFile>
#include <cmath>

namespace
{

// Section that holds the skin, panel-size and chat keys; the item lists and window placement use
// sections of their own.
const QString COptions = QStringLiteral("Options");
// Field separator inside one ExecuteFileItems value, shared by ExecuteItemFromText and
// ExecuteItemToText so that the two stay inverse.
const QString CSeparator = QStringLiteral("@#/%&");

// A missing key gives ADefault through ReadInteger, and a stored value outside [AMin, AMax] does
// too. For example, MagnifierStyle stored as 7 with range 0 to 1 comes back as 1.
int32_t ReadInRange(TCustomIniFile& AIniFile, const QString& AKey, int32_t ADefault, int32_t AMin, int32_t AMax)
{
  const int32_t LValue = AIniFile.ReadInteger(COptions, AKey, ADefault);
  return LValue < AMin || LValue > AMax ? ADefault : LValue;
}

// A stored size: zero or negative gives the default.
int32_t ReadSize(TCustomIniFile* AIniFile, const QString& ASection, const QString& AKey, int32_t ADefault)
{
  // A null file stands for running without settings, so every size falls back to its default.
  if (!AIniFile)
    return ADefault;
  // ReadWindowPlacementSettings passes -1 as ADefault, so "missing" and "not positive" both come
  // back as -1, which it treats as unset.
  const int32_t LValue = AIniFile->ReadInteger(ASection, AKey, ADefault);
  return LValue > 0 ? LValue : ADefault;
}

// "-1"/"0" as written; any text that reads as a Boolean counts.
bool BooleanText(const QString& AText)
{
  // Only "true" in any case or a nonzero integer gives true. "True" and "1" are true, while "yes",
  // "false" and an empty field are false because toInt fails on them.
  const QString LText = AText.trimmed();
  if (LText.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  // LNumber guards the toInt result, since toInt returns 0 on failure and that 0 must not be read
  // as a parsed value.
  bool LNumber = false;
  const int LValue = LText.toInt(&LNumber);
  return LNumber && LValue != 0;
}

// The values of a section's lines, the text before the first "=" dropped.
QStringList SectionValues(TCustomIniFile& AIniFile, const QString& ASection)
{
  // Lines come in the order ReadSectionValues gives them, which is the order the lists are rebuilt
  // in.
  QStringList LLines;
  AIniFile.ReadSectionValues(ASection, LLines);
  QStringList LValues;
  for (const QString& LLine : LLines)
  {
    // Only the first "=" splits the line, so "3=a=b" yields "a=b"; a line without "=" is kept
    // whole.
    const qsizetype LEquals = LLine.indexOf(u'=');
    LValues.append(LEquals < 0 ? LLine : LLine.mid(LEquals + 1));
  }
  return LValues;
}

} // namespace

TacHints HintsOfOptions(const TOptionsContainer& AOptions)
{
  TacHints LHints;
  LHints.Animated = AOptions.HintAnimated();
  // "None" is mapped to an empty template, so callers test emptiness instead of comparing with the
  // word.
  LHints.Template = AOptions.HintTemplate() == u"None" ? QString() : AOptions.HintTemplate();
  // Pauses are clamped to at least 1, so a stored 0 or a negative value becomes 1.
  LHints.HidePause = std::max(1, AOptions.HintHideInterval());
  LHints.ShowPause = std::max(1, AOptions.HintShowInterval());
  return LHints;
}

TSkinSettings TSkinSettings::NoIni()
{
  TSkinSettings LSettings;
  // Only saturation differs from the member defaults. ReadIniFile uses 0 for a missing
  // SkinSaturation, so this 10 applies only when no file exists at all.
  LSettings.SkinSaturation = 10;
  return LSettings;
}

void TSkinSettings::ReadIniFile(TCustomIniFile& AIniFile)
{
  *this = TSkinSettings();
  // The reset above makes the fallback here the struct's initial skin name rather than whatever
  // this object held before.
  SelectedSkin = AIniFile.ReadString(COptions, QStringLiteral("SelectedSkin"), SelectedSkin);
  SkinHueOffset = AIniFile.ReadInteger(COptions, QStringLiteral("SkinHueOffset"), 0);
  SkinSaturation = AIniFile.ReadInteger(COptions, QStringLiteral("SkinSaturation"), 0);
  SkinBrightness = AIniFile.ReadInteger(COptions, QStringLiteral("SkinBrightness"), 0);
  SkinBlendOnMoving = AIniFile.ReadBoolean(COptions, QStringLiteral("SkinBlendOnMoving"), false);
  SkinExtendedBorders = AIniFile.ReadBoolean(COptions, QStringLiteral("SkinExtendedBorders"), false);
  // Qt works in logical pixels: the form's resolution is always 96 here.
  SkinExtendedBordersMode = AIniFile.ReadInteger(COptions, QStringLiteral("SkinExtendedBordersMode"), 0);
  SkinAllowAeroBluring = AIniFile.ReadBoolean(COptions, QStringLiteral("SkinAllowAeroBluring"), false);
  SkinAllowGlowing = AIniFile.ReadBoolean(COptions, QStringLiteral("SkinAllowGlowing"), false);
  SkinAllowOuterEffects = AIniFile.ReadBoolean(COptions, QStringLiteral("SkinAllowOuterEffects"), false);
  ArrowStyle = ReadInRange(AIniFile, QStringLiteral("ArrowStyle"), 0, 0, 5);
  OptimizingPriority = ReadInRange(AIniFile, QStringLiteral("OptimizingPriority"), 0, 0, 1);
  SkinFontMode = ReadInRange(AIniFile, QStringLiteral("SkinFontMode"), 0, 0, 2);
  SkinFont = AIniFile.ReadString(COptions, QStringLiteral("SkinFont"), QString());
  MagnifierBorderStyle = ReadInRange(AIniFile, QStringLiteral("MagnifierBorderStyle"), 0, 0, 2);
  MagnifierScaling = AIniFile.ReadInteger(COptions, QStringLiteral("MagnifierScaling"), 2);
  // Only 2, 4, 8 and 16 are accepted, so a stored 3 or 0 becomes 2.
  if (MagnifierScaling != 2 && MagnifierScaling != 4 && MagnifierScaling != 8 && MagnifierScaling != 16)
    MagnifierScaling = 2;
  MagnifierStyle = ReadInRange(AIniFile, QStringLiteral("MagnifierStyle"), 1, 0, 1);
}

void TSkinSettings::WriteIniFile(TCustomIniFile& AIniFile) const
{
  // Values are written as they are, unchecked; ReadIniFile applies the ranges again on the next
  // read.
  AIniFile.WriteString(COptions, QStringLiteral("SelectedSkin"), SelectedSkin);
  AIniFile.WriteInteger(COptions, QStringLiteral("SkinHueOffset"), SkinHueOffset);
  AIniFile.WriteInteger(COptions, QStringLiteral("SkinSaturation"), SkinSaturation);
  AIniFile.WriteInteger(COptions, QStringLiteral("SkinBrightness"), SkinBrightness);
  AIniFile.WriteBoolean(COptions, QStringLiteral("SkinBlendOnMoving"), SkinBlendOnMoving);
  AIniFile.WriteBoolean(COptions, QStringLiteral("SkinExtendedBorders"), SkinExtendedBorders);
  AIniFile.WriteInteger(COptions, QStringLiteral("SkinExtendedBordersMode"), SkinExtendedBordersMode);
  AIniFile.WriteBoolean(COptions, QStringLiteral("SkinAllowAeroBluring"), SkinAllowAeroBluring);
  AIniFile.WriteBoolean(COptions, QStringLiteral("SkinAllowGlowing"), SkinAllowGlowing);
  AIniFile.WriteBoolean(COptions, QStringLiteral("SkinAllowOuterEffects"), SkinAllowOuterEffects);
  AIniFile.WriteInteger(COptions, QStringLiteral("SkinFontMode"), SkinFontMode);
  AIniFile.WriteString(COptions, QStringLiteral("SkinFont"), SkinFont);
  AIniFile.WriteInteger(COptions, QStringLiteral("MagnifierBorderStyle"), MagnifierBorderStyle);
  AIniFile.WriteInteger(COptions, QStringLiteral("MagnifierScaling"), MagnifierScaling);
  AIniFile.WriteInteger(COptions, QStringLiteral("MagnifierStyle"), MagnifierStyle);
  AIniFile.WriteInteger(COptions, QStringLiteral("ArrowStyle"), ArrowStyle);
  AIniFile.WriteInteger(COptions, QStringLiteral("OptimizingPriority"), OptimizingPriority);
}

QString GetMonitorSectionName(const QList<TMonitor>& AMonitors)
{
  QStringList LParts;
  for (qsizetype LIndex = 0; LIndex < AMonitors.size(); ++LIndex)
  {
    const TMonitor& LMonitor = AMonitors[LIndex];
    const QRect& R = LMonitor.BoundsRect;
    // For one monitor at 96 DPI covering 0,0 1920x1080, this gives "0=96DPI(True,0,0,1920,1080)".
    // Adding a monitor or changing its DPI yields another section name, so each layout keeps its
    // own placement.
    LParts.append(QStringLiteral("%1=%2DPI(%3,%4,%5,%6,%7)")
                      .arg(LIndex)
                      .arg(LMonitor.PixelsPerInch)
                      .arg(LIndex == 0 ? QStringLiteral("True") : QStringLiteral("False"))
                      .arg(R.left())
                      .arg(R.top())
                      .arg(R.width())
                      .arg(R.height()));
  }
  return LParts.join(u':');
}

QRect DefaultWindowRect(const QList<TMonitor>& AMonitors)
{
  // Without monitors, a 1024x768 screen at the origin is assumed.
  const QRect LScreen = AMonitors.isEmpty() ? QRect(0, 0, 1024, 768) : AMonitors.first().BoundsRect;
  // For 1024x768, the width is lround(819.2) = 819 and the height is lround(614.4) = 614, giving
  // left (1024-819)/2 = 102 and top (768-614)/2 = 77.
  const int32_t LWidth = int32_t(std::lround(0.8 * LScreen.width()));
  const int32_t LHeight = int32_t(std::lround(0.8 * LScreen.height()));
  return QRect(LScreen.left() + (LScreen.width() - LWidth) / 2, LScreen.top() + (LScreen.height() - LHeight) / 2,
               LWidth, LHeight);
}

QRect FitRectToWorkArea(const QRect& ARect, const QList<TMonitor>& AMonitors)
{
  if (AMonitors.isEmpty())
    return ARect;
  // If no monitor overlaps the rectangle, LBestArea stays 0 and the first monitor is used.
  const TMonitor* LBest = &AMonitors.first();
  int64_t LBestArea = 0;
  for (const TMonitor& LMonitor : AMonitors)
  {
    const QRect LOverlap = LMonitor.BoundsRect.intersected(ARect);
    // The area is computed in 64 bits so that large rectangles cannot overflow int. Because of the
    // strict ">", the earlier monitor wins a tie.
    const int64_t LArea = LOverlap.isEmpty() ? 0 : int64_t(LOverlap.width()) * LOverlap.height();
    if (LArea > LBestArea)
    {
      LBestArea = LArea;
      LBest = &LMonitor;
    }
  }
  // An empty work area falls back to the monitor's full bounds.
  const QRect LWork = LBest->WorkareaRect.isEmpty() ? LBest->BoundsRect : LBest->WorkareaRect;
  QRect LRect = ARect;
  // The rectangle is shrunk first, so it fits in the work area and the moves below cannot push it
  // out on the other side.
  LRect.setWidth(std::min(LRect.width(), LWork.width()));
  LRect.setHeight(std::min(LRect.height(), LWork.height()));
  // QRect's right() is left + width - 1. For example, x = 1800 with width 400 on a work area 0 to
  // 1919 has right 2199, and moving right to 1919 gives left 1520.
  if (LRect.right() > LWork.right())
    LRect.moveRight(LWork.right());
  if (LRect.bottom() > LWork.bottom())
    LRect.moveBottom(LWork.bottom());
  // Left and top are checked last, so they win whenever both edges would otherwise conflict.
  if (LRect.left() < LWork.left())
    LRect.moveLeft(LWork.left());
  if (LRect.top() < LWork.top())
    LRect.moveTop(LWork.top());
  return LRect;
}

TWindowPlacementSettings ReadWindowPlacementSettings(TCustomIniFile* AIniFile, const QList<TMonitor>& AMonitors)
{
  TWindowPlacementSettings LPlacement;
  const QRect LDefault = DefaultWindowRect(AMonitors);
  LPlacement.NormalRect = LDefault;
  if (AIniFile)
  {
    const QString LSection = GetMonitorSectionName(AMonitors);
    const int32_t LWidth = ReadSize(AIniFile, LSection, QStringLiteral("Width"), -1);
    const int32_t LHeight = ReadSize(AIniFile, LSection, QStringLiteral("Height"), -1);
    // A stored rectangle only as a whole: a size that cannot be used takes
    // the default place with it.
    if (LWidth > 0 && LHeight > 0)
      LPlacement.NormalRect =
          QRect(AIniFile->ReadInteger(LSection, QStringLiteral("Left"), LDefault.left()),
                AIniFile->ReadInteger(LSection, QStringLiteral("Top"), LDefault.top()), LWidth, LHeight);
    // The two state flags are read only when a file exists; a null file keeps both false.
    LPlacement.FullScreen = AIniFile->ReadBoolean(LSection, QStringLiteral("FullScreen"), false);
    LPlacement.Maximized = AIniFile->ReadBoolean(LSection, QStringLiteral("Maximized"), false);
  }
  // Stored and default rectangles are both fitted, so a position saved for an area that no longer
  // exists is pulled back on screen.
  LPlacement.NormalRect = FitRectToWorkArea(LPlacement.NormalRect, AMonitors);
  LPlacement.DirectoryWidth = ReadSize(AIniFile, COptions, QStringLiteral("DirectoryWidth"), 323);
  LPlacement.OutputPanelHeight = ReadSize(AIniFile, COptions, QStringLiteral("OutputPanelHeight"), 121);
  // The default depends on the fitted width: 819 / 3 = 273. max keeps it at least 1 for a very
  // narrow rectangle.
  LPlacement.OutputPanelWidth =
      ReadSize(AIniFile, COptions, QStringLiteral("OutputPanelWidth"), std::max(1, LPlacement.NormalRect.width() / 3));
  LPlacement.RollOutPanelWidth = ReadSize(AIniFile, COptions, QStringLiteral("RollOutPanelWidth"), 150);
  return LPlacement;
}

void WriteWindowPlacementSettings(TCustomIniFile& AIniFile, const QList<TMonitor>& AMonitors,
                                  const TWindowPlacementSettings& APlacement)
{
  // The section name comes from the current monitors, so a read with the same layout finds these
  // values again.
  const QString LSection = GetMonitorSectionName(AMonitors);
  AIniFile.WriteInteger(LSection, QStringLiteral("Top"), APlacement.NormalRect.top());
  AIniFile.WriteInteger(LSection, QStringLiteral("Left"), APlacement.NormalRect.left());
  AIniFile.WriteInteger(LSection, QStringLiteral("Height"), APlacement.NormalRect.height());
  AIniFile.WriteInteger(LSection, QStringLiteral("Width"), APlacement.NormalRect.width());
  AIniFile.WriteBoolean(LSection, QStringLiteral("Maximized"), APlacement.Maximized);
  AIniFile.WriteBoolean(LSection, QStringLiteral("FullScreen"), APlacement.FullScreen);
}

int32_t ValidLayout(int32_t ALayout)
{
  return ALayout >= 0 && ALayout <= 2 ? ALayout : 0;
}

TExecuteItem ExecuteItemFromText(const QString& AText, QString& ACaption)
{
  // Missing fields become empty through LField, and fields after the seventh are ignored. For
  // example, "a@#/%&b" gives Filename "a", WorkingDirectory "b", and false for both Booleans.
  const QStringList LFields = AText.split(CSeparator);
  auto LField = [&LFields](qsizetype AIndex) { return AIndex < LFields.size() ? LFields[AIndex] : QString(); };
  TExecuteItem LItem;
  LItem.Filename = LField(0);
  LItem.WorkingDirectory = LField(1);
  LItem.Parameters = LField(2);
  LItem.Shortcut = LField(3);
  ACaption = LField(4);
  LItem.ShowOutput = BooleanText(LField(5));
  LItem.SaveActiveFile = BooleanText(LField(6));
  return LItem;
}

QStringList DefaultCommandPromptItems()
{
  return {QStringLiteral("uname -a"),
          QStringLiteral("df -h"),
          QStringLiteral("free -h"),
          QStringLiteral("ip address"),
          QStringLiteral("ss -tuln"),
          QStringLiteral("ps aux"),
          QStringLiteral("lsblk"),
          QStringLiteral("journalctl -b -p err (admin)"),
          QStringLiteral("apt list --upgradable"),
          QStringLiteral("cat /etc/os-release")};
}

QStringList DefaultPowerShellItems()
{
  // Commands for the user's own shell, which stands in for the second one.
  return {QStringLiteral("ps -e --forest"),
          QStringLiteral("journalctl -b -n 30 --no-pager"),
          QStringLiteral("ip -brief address"),
          QStringLiteral("systemctl list-units --type=service --state=running --no-pager"),
          QStringLiteral("cat /sys/class/dmi/id/bios_version"),
          QStringLiteral("hostnamectl")};
}

void ClearItemLists(TOptionsContainer& AOptions)
{
  AOptions.ExecuteFileStrings.clear();
  // The execute items and their captions are cleared together because they are matched by index.
  AOptions.ExecuteFileItems.clear();
  AOptions.CommandPromptStrings.clear();
  AOptions.PowerShellStrings.clear();
  AOptions.ReopenFileStrings.clear();
  AOptions.MacroReopenFileStrings.clear();
  AOptions.FavouriteFileStrings.clear();
}

void ReadItemSections(TCustomIniFile& AIniFile, TOptionsContainer& AOptions)
{
  ClearItemLists(AOptions);
  for (const QString& LValue : SectionValues(AIniFile, QStringLiteral("ExecuteFileItems")))
  {
    QString LCaption;
    // Item and caption are appended in step, so index i of ExecuteFileItems and ExecuteFileStrings
    // describe the same entry.
    AOptions.ExecuteFileItems.append(ExecuteItemFromText(LValue, LCaption));
    AOptions.ExecuteFileStrings.append(LCaption);
  }
  const QString LCommandPrompt = QStringLiteral("CommandPromptItems");
  AOptions.CommandPromptStrings =
      AIniFile.SectionExists(LCommandPrompt) ? SectionValues(AIniFile, LCommandPrompt) : DefaultCommandPromptItems();
  const QString LPowerShell = QStringLiteral("PowerShellItems");
  AOptions.PowerShellStrings =
      AIniFile.SectionExists(LPowerShell) ? SectionValues(AIniFile, LPowerShell) : DefaultPowerShellItems();
  // The reopen and favourite lists have no defaults; a missing section leaves them empty.
  AOptions.ReopenFileStrings = SectionValues(AIniFile, QStringLiteral("FileReopenFiles"));
  AOptions.MacroReopenFileStrings = SectionValues(AIniFile, QStringLiteral("MacroFileReopenFiles"));
  AOptions.FavouriteFileStrings = SectionValues(AIniFile, QStringLiteral("FileFavouriteFiles"));
}

void MigrateOldSettings(TIniFile& AIniFile, TOptionsContainer& AOptions)
{
  try
  {
    // Any exception while renaming the archive is swallowed, and the key migration below still
    // runs.
    const QString LOldChat = GetAppFilename(TAppFileType::aftChatGPT);
    const QString LNewChat = GetAppFilename(TAppFileType::aftAIChat);
    // An existing new archive is never overwritten; the old one is renamed only when no new one
    // exists.
    if (QFile::exists(LOldChat) && !QFile::exists(LNewChat))
      QFile::rename(LOldChat, LNewChat);
  }
  catch (...)
  {
  }
  // Any exception ends the remaining steps silently, and the steps already done stay done.
  try
  {
    const QString LOldKey = QStringLiteral("ChatGPTProjectAPIKey");
    const QString LKey = AIniFile.ReadString(COptions, LOldKey, QString());
    // Without an old API key nothing else migrates, so the old Boolean and integer keys stay
    // untouched too.
    if (LKey.isEmpty())
      return;
    // Sealed first: when that fails nothing moves, and the old key stays
    // where it was rather than being copied anywhere in the clear.
    const QString LSealed = IsSealedSecret(LKey) ? LKey : SealSecret(LKey.toUtf8());
    AOptions.SetAIChatAPIKeyOpenAI(LSealed);
    AIniFile.WriteString(COptions, QStringLiteral("AIChatAPIKeyOpenAI"), LSealed);
    struct TBooleanKey
    {
      const char* Old;
      const char* New;
      // A pointer to the setter lets one loop move each key into its option.
      void (TOptionsContainer::*Set)(const bool&);
    };
    const TBooleanKey LBooleans[] = {
        {"ChatGPTSaveConversations", "AIChatSaveConversations", &TOptionsContainer::SetAIChatSaveConversations},
        {"ChatGPTShowInTab", "AIChatShowInTab", &TOptionsContainer::SetAIChatShowInTab}};
    for (const TBooleanKey& LItem : LBooleans)
    {
      // A missing old key reads as false, and that false is still written under the new name.
      const bool LValue = AIniFile.ReadBoolean(COptions, QString::fromLatin1(LItem.Old), false);
      (AOptions.*LItem.Set)(LValue);
      AIniFile.WriteBoolean(COptions, QString::fromLatin1(LItem.New), LValue);
      AIniFile.DeleteKey(COptions, QString::fromLatin1(LItem.Old));
    }
    struct TIntegerKey
    {
      const char* Old;
      const char* New;
      int32_t Default;
      void (TOptionsContainer::*Set)(const int32_t&);
    };
    const TIntegerKey LIntegers[] = {
        {"ChatGPTConnectionTimeout", "AIChatConnectionTimeout", 60000, &TOptionsContainer::SetAIChatConnectionTimeout},
        {"ChatGPTResponseTimeout", "AIChatResponseTimeout", 120000, &TOptionsContainer::SetAIChatResponseTimeout},
        {"ChatGPTSendTimeout", "AIChatSendTimeout", 120000, &TOptionsContainer::SetAIChatSendTimeout},
        {"ChatGPTPresencePenalty", "AIChatPresencePenalty", 0, &TOptionsContainer::SetAIChatPresencePenalty},
        {"ChatGPTFrequencyPenalty", "AIChatFrequencyPenalty", 0, &TOptionsContainer::SetAIChatFrequencyPenalty},
        {"ChatGPTTemperature", "AIChatTemperature", 7, &TOptionsContainer::SetAIChatTemperature},
        {"ChatGPTTopP", "AIChatTopP", 10, &TOptionsContainer::SetAIChatTopP},
        {"ChatGPTMaxTokensForQuery", "AIChatMaxTokensForQuery", 2048, &TOptionsContainer::SetAIChatMaxTokensForQuery},
        {"ChatGPTMaxTokensOfModel", "AIChatMaxTokensOfModel", 4096, &TOptionsContainer::SetAIChatMaxTokensOfModel}};
    for (const TIntegerKey& LItem : LIntegers)
    {
      // A missing old key gives the listed default, for example 60000 for the connection timeout,
      // which is then stored under the new name.
      const int32_t LValue = AIniFile.ReadInteger(COptions, QString::fromLatin1(LItem.Old), LItem.Default);
      (AOptions.*LItem.Set)(LValue);
      AIniFile.WriteInteger(COptions, QString::fromLatin1(LItem.New), LValue);
      AIniFile.DeleteKey(COptions, QString::fromLatin1(LItem.Old));
    }
    // The old API key is deleted only after the sealed copy is stored under the new name.
    AIniFile.DeleteKey(COptions, LOldKey);
    // The model key is dropped without being moved to any new key.
    AIniFile.DeleteKey(COptions, QStringLiteral("ChatGPTModel"));
    // At once, so the key does not wait in the clear for the next write.
    AIniFile.UpdateFile();
  }
  catch (...)
  {
  }
}

QString ExecuteItemToText(const TExecuteItem& AItem, const QString& ACaption)
{
  // "-1" and "0" are the forms BooleanText reads as true and false, so a written item reads back
  // unchanged.
  const auto LBoolean = [](bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); };
  // The field order matches ExecuteItemFromText's indices 0 to 6.
  return QStringList{AItem.Filename,
                     AItem.WorkingDirectory,
                     AItem.Parameters,
                     AItem.Shortcut,
                     ACaption,
                     LBoolean(AItem.ShowOutput),
                     LBoolean(AItem.SaveActiveFile)}
      .join(CSeparator);
}

void WriteItemSections(TCustomIniFile& AIniFile, const TOptionsContainer& AOptions)
{
  const QString LExecute = QStringLiteral("ExecuteFileItems");
  // Each section is erased first so that entries removed from a list do not linger under old
  // indices.
  AIniFile.EraseSection(LExecute);
  for (qsizetype LIndex = 0; LIndex < AOptions.ExecuteFileItems.size(); ++LIndex)
    AIniFile.WriteString(
        LExecute, QString::number(LIndex),
        ExecuteItemToText(AOptions.ExecuteFileItems[LIndex], AOptions.ExecuteFileStrings.value(LIndex)));
  // The five plain lists share one writer, with no defaults and no Boolean fields.
  const std::pair<const char*, const QStringList*> LLists[] = {
      {"CommandPromptItems", &AOptions.CommandPromptStrings},
      {"PowerShellItems", &AOptions.PowerShellStrings},
      {"FileReopenFiles", &AOptions.ReopenFileStrings},
      {"MacroFileReopenFiles", &AOptions.MacroReopenFileStrings},
      {"FileFavouriteFiles", &AOptions.FavouriteFileStrings}};
  for (const auto& [LName, LList] : LLists)
  {
    const QString LSection = QString::fromLatin1(LName);
    AIniFile.EraseSection(LSection);
    // The key is the entry's place in its list, so an empty entry leaves a gap.
    for (qsizetype LIndex = 0; LIndex < LList->size(); ++LIndex)
      if (!LList->at(LIndex).isEmpty())
        AIniFile.WriteString(LSection, QString::number(LIndex), LList->at(LIndex));
  }
}

// Options pushed from the options container into the page control, the tabs
// and their editors, and the display toggles.

#include "HexEditor.Editor.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Utils.Controls.h"
#include "Skin.h"
#include "Velloc.Colors.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <algorithm>

namespace
{

constexpr const char* CSeparator = "@#/%&";

} // namespace

QStringList AllHighlightersTexts()
{
  // Rows written under another language stay rows for every highlighter.
  QStringList LTexts{QStringLiteral("All highlighters")};
  const QString LTranslated = LanguageDataModule().GetConstant(QStringLiteral("AllHighlighters"));
  if (!LTranslated.isEmpty() && !LTexts.contains(LTranslated))
    LTexts.append(LTranslated);
  return LTexts;
}

// Runs the options dialog. Only when it is confirmed does it write the options files and push the
// new settings into the open tabs. Returns false on cancel or when no dialog callback is set, and
// true otherwise.
bool TEditor::Options()
{
  // FProcessing stays set for the whole call. The scope guard clears it on every way out,
  // including the early cancel and a thrown exception.
  FProcessing = true;
  const auto LCleanUp = qScopeGuard([this] { FProcessing = false; });
  TOptionsContainer& LOptions = OptionsContainer();
  // When settings live in an ini file, the options are written both before the dialog runs and
  // again after it is confirmed.
  if (AppParams.UseIni)
    LOptions.WriteIniFile();
  // An empty ExecuteOptionsDialog counts as a cancelled dialog instead of being called.
  const bool LConfirmed = ExecuteOptionsDialog && ExecuteOptionsDialog();
  if (!LConfirmed)
    return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor however the method is left, so a throw from a later step does
  // not leave the wait cursor behind.
  const auto LCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  if (AppParams.UseIni)
  {
    LOptions.WriteIniFile();
    LOptions.WriteHighlightLine();
    LOptions.WriteSnippets();
  }
  // Order matters. SetOptions reformats the tabs and may reload highlighters for changed keywords.
  // UpdateHighlighterColors then lays themes and skin colours over them. The editor's own settings
  // are written last.
  SetOptions();
  UpdateHighlighterColors();
  WriteIniFile();
  return true;
}

void TEditor::SetOptions()
{
  // Nothing is done once the page control is gone.
  if (!FPageControlAlive)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  if (FTabSheetNew)
    FTabSheetNew->SetTabVisible(LOptions.DocShowNewFileButton());
  // The font starts from the page control's current one, so with both system-font options set it
  // is reassigned unchanged. A size of zero or below also keeps the current size.
  QFont LFont = FPageControl->font();
  if (!LOptions.DocUseSystemFont())
    LFont.setFamily(LOptions.DocFontName());
  if (!LOptions.DocUseSystemFontSize() && LOptions.DocFontSize() > 0)
    LFont.setPointSize(LOptions.DocFontSize());
  FPageControl->setFont(LFont);
  FPageControl->SetRightClickSelect(LOptions.DocRightClickSelect());
  // The loop stops one short of PageCount, so the last page is left untouched.
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex));
    if (!LPage)
      continue;
    SetTabSheetOptions(LPage, true);
    if (TVelloc* LEditor = LPage->Editor())
    {
      // Only text tabs with a filename and image tabs with a bitmap filename are retitled, so an
      // untitled document keeps its caption. The text caption carries the modified state, so a
      // changed document keeps its mark.
      if (!LEditor->Filename().isEmpty())
        LPage->SetCaption(GetTabCaption(LEditor->Filename(), LEditor->Modified()));
    }
    else if (!LPage->ImageView().Bitmap32Filename.isEmpty())
      LPage->SetCaption(LPage->ImageView().Bitmap32Filename);
  }
  SetPageControlCloseButton(FPageControl, LOptions.DocShowCloseButton());
  HighlightActiveTabSheet();
  // With false, the keywords are reloaded only when the ini file carries the changed marker.
  AddAdditionalKeywords(false);
}

// Applies the options to the active tab only: to its editor and its split editor, each when
// present, and then to its previews.
void TEditor::SetActivePageOptions()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  if (LPage->Editor())
    LOptions.AssignTo(LPage->Editor());
  if (LPage->SplitEditor())
    LOptions.AssignTo(LPage->SplitEditor());
  UpdatePreviews(LPage);
}

void TEditor::SetControlPanels()
{
  if (TsTabSheet* LPage = GetActivePage())
    LPage->AlignImageViewControls();
}

void TEditor::SetBookmarkImageList(int32_t /*APixelsPerInch*/)
{
  // The bookmark images come with the image module; the editors paint their
  // own until then.
}

void TEditor::ApplySkinColors(TVelloc* AEditor)
{
  // Without an editor, or when FSkinProvider is not a skin manager, no colour changes.
  auto* LSkin = qobject_cast<TSkinManager*>(FSkinProvider);
  if (!AEditor || !LSkin)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  TVellocColors& LColors = *AEditor->Colors();
  using enum TVellocColorId;
  const TColor LEdit = LSkin->EditColor();
  if (LOptions.SkinActiveLineBackground())
  {
    LColors.Write(ActiveLineBackground, LSkin->HighlightColor());
    LColors.Write(ActiveLineBackgroundUnfocused, LSkin->HighlightColor());
  }
  // Each pair names an option and the colour it controls. Every option that is set paints its
  // colour with the skin's edit colour, so several areas can end up sharing one value.
  const QList<QPair<bool, TVellocColorId>> LEditColored = {
      {LOptions.SkinBackground(), EditorBackground},
      {LOptions.SkinCodeFoldingBackground(), CodeFoldingBackground},
      {LOptions.SkinCodeFoldingHintBackground(), CodeFoldingHintBackground},
      {LOptions.SkinCompletionProposalBackground(), CompletionProposalBackground},
      {LOptions.SkinCompletionProposalSelectionBackground(), CompletionProposalSelectedBackground},
      {LOptions.SkinLeftMarginBackground(), LeftMarginBackground},
      {LOptions.SkinBookmarkPanelBackground(), LeftMarginBookmarkPanelBackground}};
  for (const auto& [LSet, LId] : LEditColored)
    if (LSet)
      LColors.Write(LId, LEdit);
  if (LOptions.SkinSelectionForeground())
    LColors.Write(SelectionForeground, LSkin->HighlightFontColor());
  if (LOptions.SkinSelectionBackground())
    LColors.Write(SelectionBackground, LSkin->HighlightColor());
  // The theme's own "Editor" element follows, when the theme has one.
  auto& LElements = AEditor->Highlighter()->Colors()->Elements();
  // Both the editor's colour table and the highlighter's Editor element are written before
  // UpdateColors runs. A theme without that element skips this step.
  if (auto LElement = LElements.find(QStringLiteral("Editor")); LElement != LElements.end())
  {
    if (LOptions.SkinBackground())
      LElement->Background = LEdit;
    if (LOptions.SkinForeground())
      LElement->Foreground = LSkin->EditFontColor();
  }
  AEditor->UpdateColors();
}

// Reloads each tab's colour theme by its current name, then lays the skin colours over it. Because
// the skin comes second, it wins wherever its options are set.
void TEditor::UpdateHighlighterColors()
{
  if (!FPageControlAlive)
    return;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      if (TVelloc* LEditor = LPage->Editor())
        try
        {
          SetHighlighterColors(LEditor, LEditor->Highlighter()->Colors()->Name(), true);
          ApplySkinColors(LEditor);
        }
        catch (const Exception& E)
        {
          ShowErrorMessage(E.Message());
        }
}

// Rebuilds the map from highlighter name to extra keywords out of the ini file. After startup it
// also reloads the highlighters of the affected tabs. Without ini settings nothing happens.
void TEditor::AddAdditionalKeywords(bool AStartup)
{
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
  bool LChanged = false;
  // At startup the map is always loaded and the marker is not read. Later calls go on only when
  // the marker is present.
  if (!AStartup)
  {
    // Written as a Boolean ("1"); a "True" typed into the file counts as well.
    const QString LMarker =
        LIni.ReadString(QStringLiteral("AdditionalKeywordsChanged"), QStringLiteral("Changed"), QString()).trimmed();
    // "1", "2" and "true" count as changed. "0", "False" and an empty value do not, and then the
    // method returns with the map as it was.
    LChanged = LMarker.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || LMarker.toInt() != 0;
    // The marker section is erased as soon as it is read, so each change in the file is acted on
    // once.
    if (LChanged)
      LIni.EraseSection(QStringLiteral("AdditionalKeywordsChanged"));
    if (!LChanged)
      return;
  }
  // The map owns its lists, so they are deleted before the map is cleared and refilled.
  qDeleteAll(FAdditionalKeywords);
  FAdditionalKeywords.clear();
  QStringList LLines;
  LIni.ReadSectionValues(QStringLiteral("AdditionalKeywords"), LLines);
  const QString LSeparator = QString::fromLatin1(CSeparator);
  for (const QString& LLine : LLines)
  {
    // Each row is key=value and the key is dropped. A row without an equals sign is used whole,
    // since indexOf gives -1 and mid(0) keeps everything. For example, a value "Python", then the
    // separator, then "yield" adds "yield" under "Python".
    const QString LValue = LLine.mid(LLine.indexOf(u'=') + 1);
    const qsizetype LAt = LValue.indexOf(LSeparator);
    // A value without the separator names no highlighter and is skipped.
    if (LAt < 0)
      continue;
    const QString LName = LValue.left(LAt);
    // Rows with the same name add to one list, which is created on first use.
    QStringList*& LList = FAdditionalKeywords[LName];
    if (!LList)
      LList = new QStringList;
    LList->append(LValue.mid(LAt + LSeparator.size()));
  }
  // At startup no highlighter is reloaded here.
  if (AStartup)
    return;
  const QStringList LAllTexts = AllHighlightersTexts();
  // A key equal to either of the all-highlighters texts makes every tab reload.
  const bool LForAll = std::any_of(LAllTexts.begin(), LAllTexts.end(),
                                   [this](const QString& AText) { return FAdditionalKeywords.contains(AText); });
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      if (TVelloc* LEditor = LPage->Editor())
      {
        const QString LName = LEditor->Highlighter()->Name();
        // An empty map also reloads every tab, so keywords removed from the file disappear
        // everywhere. Otherwise only tabs whose highlighter name is a key are reloaded.
        if (!FAdditionalKeywords.isEmpty() && !LForAll && !FAdditionalKeywords.contains(LName))
          continue;
        try
        {
          // The split editor gets the same highlighter, so both views of the tab match.
          SetHighlighter(LEditor, LName, true);
          if (LPage->SplitEditor())
            SetHighlighter(LPage->SplitEditor(), LName, true);
        }
        catch (const Exception& E)
        {
          ShowErrorMessage(E.Message());
        }
      }
}

namespace
{

// Every text view of every document tab.
template <typename TAction> void ForEachTextView(TMyPageControl* APageControl, TAction&& AAction)
{
  // Stops before the last page, like the other tab loops, and visits each tab's main editor before
  // its split editor.
  for (int32_t LIndex = 0; LIndex < APageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(APageControl->widget(LIndex)))
      for (TVelloc* LEditor : {LPage->Editor(), LPage->SplitEditor()})
        if (LEditor)
          AAction(LEditor);
}

} // namespace

void TEditor::ToggleWordWrap()
{
  TOptionsContainer& LOptions = OptionsContainer();
  // The option is flipped first and every view is then set to the stored value. Views that
  // disagreed with the option end up agreeing with it.
  LOptions.SetWordWrapActive(!LOptions.WordWrapActive());
  ForEachTextView(FPageControl, [&](TVelloc* AEditor) { AEditor->WordWrap()->SetActive(LOptions.WordWrapActive()); });
}

bool TEditor::ToggleSpecialChars()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetSpecialCharsVisible(!LOptions.SpecialCharsVisible());
  ForEachTextView(FPageControl,
                  [&](TVelloc* AEditor)
                  {
                    // The line-break marks follow the same flag as the other special characters.
                    AEditor->SpecialChars()->SetVisible(LOptions.SpecialCharsVisible());
                    AEditor->SpecialChars()->LineBreak()->SetVisible(LOptions.SpecialCharsVisible());
                  });
  // Returns the new state for the caller to show.
  return LOptions.SpecialCharsVisible();
}

void TEditor::ToggleSelectionMode()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetSelectionModeEnabled(!LOptions.SelectionModeEnabled());
  const bool LColumn = LOptions.SelectionModeEnabled();
  ForEachTextView(FPageControl,
                  [&](TVelloc* AEditor)
                  {
                    // With column mode on, the ALT-sets-column option is cleared; in normal mode
                    // it is set again, so the two never hold together.
                    AEditor->Selection()->SetMode(LColumn ? TVellocSelectionMode::smColumn
                                                          : TVellocSelectionMode::smNormal);
                    auto LOptionSet = AEditor->Selection()->Options();
                    LOptionSet.Set(TVellocSelectionOption::soALTSetsColumnMode, !LColumn);
                    AEditor->Selection()->SetOptions(LOptionSet);
                  });
}

void TEditor::ToggleLineNumbers()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetLineNumbersEnabled(!LOptions.LineNumbersEnabled());
  ForEachTextView(FPageControl,
                  [&](TVelloc* AEditor)
                  {
                    AEditor->LeftMargin()->LineNumbers()->SetVisible(LOptions.LineNumbersEnabled());
                    // Invalidate makes the editor repaint with the margin's new state.
                    AEditor->Invalidate();
                  });
}

void TEditor::ToggleMiniMap()
{
  // Acts on the active tab only and stores no option. Each editor flips its own minimap, so two
  // views that differ stay different.
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  for (TVelloc* LEditor : {LPage->Editor(), LPage->SplitEditor()})
    if (LEditor)
      LEditor->Minimap()->SetVisible(!LEditor->Minimap()->Visible());
}

void TEditor::ToggleRuler()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  for (TVelloc* LEditor : {LPage->Editor(), LPage->SplitEditor()})
    if (LEditor && LEditor->isVisible())
      LEditor->Ruler()->SetVisible(!LEditor->Ruler()->Visible());
  for (THexEditor* LHexEditor : {LPage->HexEditor(), LPage->SplitHexEditor()})
    if (LHexEditor)
      LHexEditor->SetShowRuler(!LHexEditor->ShowRuler());
}

THexViewOptions TEditor::HexEditorOptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  THexViewOptions LResult;
  LResult.HexLowerCase = LOptions.HexEditorHexLowerCase();
  // Caret style 0 is left and 1 is bottom. Any other value, negative ones included, gives the full
  // caret.
  switch (LOptions.HexEditorCaretStyle())
  {
  case 0: LResult.CaretKind = THexEditorCaretKind::ckLeft; break;
  case 1: LResult.CaretKind = THexEditorCaretKind::ckBottom; break;
  default: LResult.CaretKind = THexEditorCaretKind::ckFull; break;
  }
  LResult.ShowRuler = LOptions.HexEditorShowRuler();
  LResult.AutoBytesPerRow = LOptions.HexEditorAutosize();
  LResult.InsertMode = LOptions.HexEditorInsertMode();
  return LResult;
}

// Derives the hex view's palette from a text editor's colour table. Without an editor, the palette
// stays default-constructed.
THexViewColors TEditor::HexEditorColors(const TVelloc* AEditor)
{
  THexViewColors LResult;
  if (!AEditor)
    return LResult;
  const TVellocColors& LColors = *AEditor->Colors();
  using enum TVellocColorId;
  const TColor LBackground = LColors.Get(EditorBackground);
  // A colour left as clNone falls back to the editor background. This is used for the active row
  // and the active margin row.
  const auto LOr = [LBackground](TColor AColor) { return AColor == clNone ? LBackground : AColor; };
  LResult.Grid = LColors.Get(CodeFoldingFoldingLine);
  LResult.Foreground = LColors.Get(EditorForeground);
  LResult.ActiveFieldBackground = LBackground;
  LResult.Background = LBackground;
  LResult.LeftMarginBackground = LBackground;
  LResult.ActiveRowBackground = LOr(LColors.Get(ActiveLineBackground));
  LResult.ChangedBackground = LColors.Get(LeftMarginLineStateModified);
  // On a dark background, changed bytes are drawn in the background colour over the modified-line
  // colour. Otherwise the selection foreground is used.
  LResult.ChangedForeground = IsDarkColor(LBackground) ? LBackground : LColors.Get(SelectionForeground);
  // Even and odd columns share the reserved-word colour. Each paired margin and selection field is
  // copied from a single read.
  LResult.EvenColumn = LColors.Get(EditorReservedWordForeground);
  LResult.OddColumn = LResult.EvenColumn;
  LResult.LeftMarginActiveBackground = LOr(LColors.Get(LeftMarginActiveLineBackground));
  LResult.LeftMarginActiveForeground = LColors.Get(LeftMarginLineNumbers);
  LResult.LeftMarginForeground = LResult.LeftMarginActiveForeground;
  LResult.SelectedBackground = LColors.Get(SelectionBackground);
  LResult.SelectionBackground = LResult.SelectedBackground;
  LResult.SelectedForeground = LColors.Get(SelectionForeground);
  LResult.SelectionForeground = LResult.SelectedForeground;
  return LResult;
}

void TEditor::SetHexEditorOptions(THexEditor* AHexEditor)
{
  if (!AHexEditor)
    return;
  const THexViewOptions LOptions = HexEditorOptions();
  AHexEditor->SetHexLowerCase(LOptions.HexLowerCase);
  AHexEditor->SetCaretKind(LOptions.CaretKind);
  AHexEditor->SetShowRuler(LOptions.ShowRuler);
  AHexEditor->SetAutoBytesPerRow(LOptions.AutoBytesPerRow);
  AHexEditor->SetInsertMode(LOptions.InsertMode);
}

// Starts from the hex editor's current colours, replaces only those the text editor's theme sets,
// and hands the whole set back in one call.
void TEditor::SetHexEditorColors(TVelloc* AEditor, THexEditor* AHexEditor)
{
  if (!AHexEditor || !AEditor)
    return;
  const THexViewColors LFrom = HexEditorColors(AEditor);
  THexEditorColors LColors;
  LColors.Assign(AHexEditor->Colors());
  // A colour the theme leaves unset keeps the hex editor's own.
  const auto LTake = [&LColors](THexEditorColorId AId, TColor AValue)
  {
    if (AValue != clNone)
      LColors.Set(AId, AValue);
  };
  using enum THexEditorColorId;
  LTake(ActiveFieldBackground, LFrom.ActiveFieldBackground);
  LTake(ActiveRowBackground, LFrom.ActiveRowBackground);
  LTake(Background, LFrom.Background);
  LTake(ChangedBackground, LFrom.ChangedBackground);
  LTake(ChangedForeground, LFrom.ChangedForeground);
  LTake(EvenColumn, LFrom.EvenColumn);
  LTake(Foreground, LFrom.Foreground);
  LTake(Grid, LFrom.Grid);
  LTake(LeftMarginActiveBackground, LFrom.LeftMarginActiveBackground);
  LTake(LeftMarginActiveForeground, LFrom.LeftMarginActiveForeground);
  LTake(LeftMarginBackground, LFrom.LeftMarginBackground);
  LTake(LeftMarginForeground, LFrom.LeftMarginForeground);
  LTake(OddColumn, LFrom.OddColumn);
  LTake(SelectedBackground, LFrom.SelectedBackground);
  LTake(SelectedForeground, LFrom.SelectedForeground);
  LTake(SelectionBackground, LFrom.SelectionBackground);
  LTake(SelectionForeground, LFrom.SelectionForeground);
  AHexEditor->SetColors(LColors);
}

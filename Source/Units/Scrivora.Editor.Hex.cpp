// The hex and split views of a text tab.

#include "Action.h"
#include "ErrorBoundary.h"
#include "FileDialog.h"
#include "Font.h"
#include "HexEditor.Editor.h"
#include "MyControl.Panel.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Encoding.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>

namespace EditorHexUnit
{

// Looks up AName in the language data and falls back to the English text when that lookup gives an
// empty string, so every message here still reads correctly without a translation.
QString HexText(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// True only for the two code pages 1200 and 1201; ToggleHexEditor treats 1201 as big-endian. A
// null encoding counts as not UTF-16.
bool IsUTF16(const TVellocEncoding* AEncoding)
{
  return AEncoding && (AEncoding->CodePage() == 1200 || AEncoding->CodePage() == 1201);
}

// Puts ANew where AOld stands in its parent (a splitter or a box layout);
// AOld leaves that place but keeps its parent until it is given another.
void PutInsteadOf(QWidget* AOld, QWidget* ANew)
{
  // With no parent, or a parent that is neither a splitter nor has a layout, nothing is moved and
  // ANew stays where it was.
  QWidget* LParent = AOld->parentWidget();
  if (auto* LSplitter = qobject_cast<QSplitter*>(LParent))
  {
    const int LIndex = LSplitter->indexOf(AOld);
    // The sizes are read before the swap and set again after it, so the new widget gets exactly
    // the room the old one had.
    const QList<int> LSizes = LSplitter->sizes();
    LSplitter->replaceWidget(LIndex, ANew);
    LSplitter->setSizes(LSizes);
    // The splitter gives up AOld on replacement; re-parenting and hiding it keeps it alive but out
    // of sight.
    AOld->setParent(LParent);
    AOld->hide();
  }
  else if (LParent && LParent->layout())
  {
    ANew->setParent(LParent);
    // replaceWidget returns the layout item that held AOld, which the layout no longer owns;
    // deleting it frees the item, not the widget.
    delete LParent->layout()->replaceWidget(AOld, ANew);
  }
}

// Places ANew beside AWidget (after it) in the same parent.
void PutBeside(QWidget* AWidget, QWidget* ANew)
{
  QWidget* LParent = AWidget->parentWidget();
  if (auto* LSplitter = qobject_cast<QSplitter*>(LParent))
  {
    const int LIndex = LSplitter->indexOf(AWidget);
    // ANew goes at the next index; a stretch factor of 1 lets it grow with the splitter.
    LSplitter->insertWidget(LIndex + 1, ANew);
    LSplitter->setStretchFactor(LIndex + 1, 1);
  }
  else if (auto* LLayout = qobject_cast<QBoxLayout*>(LParent ? LParent->layout() : nullptr))
  {
    const int LIndex = LLayout->indexOf(AWidget);
    ANew->setParent(LParent);
    // ANew inherits AWidget's stretch, so both share the layout the same way; if AWidget is not in
    // the layout, the index is -1 and ANew goes to the front with no stretch.
    LLayout->insertWidget(LIndex + 1, ANew, LIndex >= 0 ? LLayout->stretch(LIndex) : 0);
  }
}

// In a splitter, AShown takes the room of AHidden, which is hidden then.
void TakeRoomOf(QWidget* AShown, QWidget* AHidden)
{
  auto* LSplitter = qobject_cast<QSplitter*>(AHidden->parentWidget());
  // Sizes and indexes are taken before hiding, while AHidden still has its size in the splitter.
  QList<int> LSizes = LSplitter ? LSplitter->sizes() : QList<int>();
  const int LFrom = LSplitter ? LSplitter->indexOf(AHidden) : -1;
  const int LTo = LSplitter ? LSplitter->indexOf(AShown) : -1;
  AHidden->hide();
  AShown->show();
  // Outside a splitter, or when either widget is not one of its children, only the show and hide
  // take place.
  if (LFrom < 0 || LTo < 0)
    return;
  // Example: sizes [0, 420] with AHidden at index 1 and AShown at index 0 become [420, 0]. The
  // larger size is kept, so a widget that already had room does not shrink.
  LSizes[LTo] = std::max(LSizes[LFrom], LSizes[LTo]);
  LSizes[LFrom] = 0;
  LSplitter->setSizes(LSizes);
}

// The bytes of the editor's text in its encoding, without a byte-order mark.
QByteArray TextBytes(TVelloc* AEditor)
{
  // A text with no encoding set is encoded as UTF-8 without a BOM.
  TVellocEncoding* LEncoding = AEditor->Lines()->Encoding();
  if (!LEncoding)
    LEncoding = TVellocEncoding::UTF8WithoutBOM();
  return LEncoding->GetBytes(AEditor->Text());
}

// The first 4 KB as hex, two digits a byte.
QString FirstBytes(const THexEditor* AHex)
{
  // Capped at 4096 bytes, so the result has at most 8192 hex digits; an empty view gives an empty
  // string, and nothing is read.
  const int32_t LCount = std::min<int32_t>(AHex->DataSize(), 4096);
  QByteArray LBytes(LCount, '\0');
  if (LCount > 0)
    AHex->ReadBuffer(LBytes.data(), 0, LCount);
  return QString::fromLatin1(LBytes.toHex());
}

// The set bookmarks as [index, position, in the character field].
QJsonArray BookmarksJson(const THexEditor& AHex)
{
  QJsonArray LMarks;
  // Slots with a negative position are unset and skipped, but the slot index is written as it
  // stands, so the indexes in the array can have gaps.
  for (int32_t LIndex = 0; LIndex < int32_t(AHex.Bookmarks().size()); ++LIndex)
    if (const THexEditorBookmark& LMark = AHex.Bookmarks()[size_t(LIndex)]; LMark.Position >= 0)
      LMarks.append(QJsonArray{LIndex, LMark.Position, LMark.InCharField});
  return LMarks;
}

} // namespace EditorHexUnit

bool TEditor::HexViewModified(TsTabSheet* ATabSheet) const
{
  // A null tab or a tab without a hex view counts as unmodified.
  const THexEditor* LHex = ATabSheet ? ATabSheet->HexView() : nullptr;
  return LHex && LHex->Modified();
}

bool TEditor::ConfirmHexSaveOverChangedFile(TsTabSheet* ATabSheet)
{
  const THexEditor* LHex = ATabSheet->HexView();
  // Asks only when the hex view reported an incomplete load, which happens when the file changed
  // while its bytes were shown. Otherwise it returns true without asking.
  if (!LHex || !LHex->LoadIncomplete())
    return true;
  // The second argument puts a blank line (CR LF twice) before the question.
  return ConfirmYesNo(
      Format(EditorHexUnit::HexText(QStringLiteral("SaveOverChangedHexFile"),
                                    QStringLiteral("File \"%s\" changed on disk while its bytes were shown. Saving "
                                                   "writes what the hex view holds, which may mix old and new "
                                                   "bytes.%sSave anyway?")),
             {ATabSheet->Editor()->FullFilename(), QStringLiteral("\r\n\r\n")}));
}

void TEditor::SaveHexView(TsTabSheet* ATabSheet, const QString& AFilename)
{
  THexEditor* LHex = ATabSheet->HexView();
  TVelloc* LEditor = ATabSheet->Editor();
  // Does nothing when the tab has no hex view or no text editor. Errors from SaveToFile leave this
  // method, and callers such as HexToText catch them.
  if (!LHex || !LEditor)
    return;
  // No backup: the bytes go to the file as they stand.
  LHex->SaveToFile(AFilename, true);
  // Saving under a new name points the text editor at that file as well.
  if (LEditor->FullFilename() != AFilename)
    LEditor->SetFullFilename(AFilename);
  // BytesSaved tells HexToText to reload the text from the file when the hex view closes;
  // LoadFailed is cleared because the file now holds readable bytes.
  ATabSheet->Hex().BytesSaved = true;
  ATabSheet->Flags().LoadFailed = false;
  // The file holds the bytes now: hidden text edits were given up for them.
  if (LEditor->Modified())
    ReloadEditor(ATabSheet, LEditor);
  // The editor's stored file time is set to the time of the bytes just written.
  LEditor->SetFileDateTime(FileStamp(AFilename));
}

// Returns whether the hex bytes should be saved: true when the text is unchanged, or when both
// were changed and the user chose Yes. With only the text changed it returns false. ACancelled is
// true only when the dialog was dismissed with an answer other than Yes or No.
bool TEditor::SaveBytesOfTab(TsTabSheet* ATabSheet, bool& ACancelled)
{
  ACancelled = false;
  if (!ATabSheet->HexView())
    return false;
  const bool LText = ATabSheet->Editor()->Modified();
  const bool LBytes = HexViewModified(ATabSheet);
  if (LText && LBytes)
  {
    const TModalResult LAnswer = AskWhichToKeep(ATabSheet);
    ACancelled = LAnswer != mrYes && LAnswer != mrNo;
    return LAnswer == mrYes;
  }
  return !LText;
}

// Both the hidden text and the bytes were changed: one of them is kept.
// Yes keeps the bytes, No the text; Cancel saves nothing.
int32_t TEditor::AskWhichToKeep(TsTabSheet* ATabSheet)
{
  // An unsaved tab has no file name, so its caption (without the modified mark) names it in the
  // message.
  const QString LName = ATabSheet->Editor()->FullFilename().isEmpty() ? GetTabCaption(ATabSheet->Caption(), false)
                                                                      : ATabSheet->Editor()->FullFilename();
  return ShowTranslatedMessageBox(
      Format(EditorHexUnit::HexText(
                 QStringLiteral("KeepHexOrText"),
                 QStringLiteral("Both the text and the bytes of \"%s\" were changed.%sYes saves the bytes of the "
                                "hex view and drops the text changes, No saves the text and drops the byte "
                                "changes.")),
             {LName, QStringLiteral("\r\n\r\n")}),
      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
}

void TEditor::ReloadHexView(TsTabSheet* ATabSheet)
{
  THexEditor* LHex = ATabSheet->HexView();
  TVelloc* LEditor = ATabSheet->Editor();
  // An unsaved tab has no file to load from, so the hex view keeps its bytes. A failed load is
  // reported and not rethrown.
  if (!LHex || !LEditor || LEditor->FullFilename().isEmpty())
    return;
  try
  {
    LHex->LoadFromFile(LEditor->FullFilename());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
}

void TEditor::HexEditorChange(QObject* ASender)
{
  // Actions are refreshed for every sender, even one that is not a hex view.
  RequestActionRefresh();
  auto* LHex = dynamic_cast<THexEditor*>(ASender);
  if (!LHex)
    return;
  // FModifiedEditors is only ever set here, never cleared; a hex view that becomes unmodified does
  // not reset it.
  if (LHex->Modified())
    FModifiedEditors = true;
  // While FProcessing is set, tab captions are left alone, but the modified flag above is still
  // recorded.
  if (FProcessing)
    return;
  // The loop stops one page before PageCount, so the last page is never checked. The caption is
  // recomputed from TabModified, so it covers both the text and the bytes.
  for (int32_t LIndex = 0; FPageControl && LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (TsTabSheet* LPage = DocumentPage(LIndex); LPage->HexView() == LHex)
      SetPageCaptionModified(LPage, TabModified(LPage));
}

void TEditor::ToggleHexEditor()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->Editor())
    return;
  // A page that already shows bytes is switched back to text, so the same command opens and closes
  // the hex view.
  if (LPage->HexView())
  {
    HexToText(LPage);
    return;
  }
  // The focused editor may be the split editor; the hex view then covers that one and is stored in
  // the split slot.
  TVelloc* LEditor = GetFocusedEditor();
  if (!LEditor || LEditor->isHidden())
    return;
  if (LEditor->Modified())
  {
    // Changed text is saved before the bytes are loaded, because a file-backed hex view reads the
    // file, not the editor.
    const TModalResult LAnswer = AskSaveChanges(true);
    if (LAnswer == mrCancel)
      return;
    if (LAnswer == mrYes)
    {
      bool LSaved = false;
      SaveFile(LPage, false, QString(), &LSaved);
      // A save that did not happen leaves the text view as it was.
      if (!LSaved)
        return;
    }
  }
  LPage->setUpdatesEnabled(false);
  // The guard turns updates back on for every way out of this method, including an exception.
  const auto LUnlock = qScopeGuard([LPage] { LPage->setUpdatesEnabled(true); });
  // Created next to the editor and hidden until TakeRoomOf shows it, so it never shows up half set
  // up.
  auto* LHex = new THexEditor(LEditor->parentWidget());
  LHex->setObjectName(LPage->Flags().Split ? QStringLiteral("SplitHexEditor") : QStringLiteral("HexEditor"));
  if (LPage->Flags().Split)
  {
    LPage->Hex().SplitHexEditor = LHex;
    LHex->SetSplit(true);
  }
  else
    LPage->Hex().HexEditor = LHex;
  LPage->Hex().BytesSaved = false;
  LHex->hide();
  if (const TFont* LFont = LEditor->Fonts()->Text())
    LHex->setFont(LFont->ToQFont());
  LHex->OnChange = [this](QObject* ASender) { HexEditorChange(ASender); };
  LHex->OnBookmarkChanged = [this](QObject*)
  {
    if (SetBookmarks)
      SetBookmarks();
  };
  // LHex is captured by pointer; HexToText clears this handler before deleting the view.
  LHex->OnLoadIncomplete = [this, LHex](QObject*)
  {
    ShowErrorMessage(Format(
        EditorHexUnit::HexText(QStringLiteral("HexFileChanged"),
                               QStringLiteral("File \"%s\" changed on disk while its bytes are shown. Some bytes "
                                              "shown may be zeros or newer than the rest.")),
        {LHex->Filename()}));
  };
  LHex->SetFocusFrame(false);
  LHex->SetDrawGutter3D(true);
  SetHexEditorColors(LEditor, LHex);
  LHex->SetReadOnlyView(LEditor->ReadOnly());
  SetHexEditorOptions(LHex);
  TVellocEncoding* LEncoding = LEditor->Lines()->Encoding();
  const bool LUnicode = EditorHexUnit::IsUTF16(LEncoding);
  // A failed load is reported, but the hex view is still put in place, empty or partly loaded.
  try
  {
    // A saved tab shows the file's bytes; an unsaved one shows its text encoded as in TextBytes,
    // through a read-only buffer.
    if (!LEditor->FullFilename().isEmpty())
      LHex->LoadFromFile(LEditor->FullFilename());
    else
    {
      QByteArray LBytes = EditorHexUnit::TextBytes(LEditor);
      QBuffer LStream(&LBytes);
      LStream.open(QIODevice::ReadOnly);
      LHex->LoadFromStream(LStream);
    }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  // Two bytes a character need an even size; an odd one shows byte by byte.
  if (LUnicode && LHex->DataSize() % 2 == 0)
  {
    LHex->SetBytesPerColumn(2);
    LHex->SetUnicodeBigEndian(LEncoding->CodePage() == 1201);
    LHex->SetUnicodeChars(true);
  }
  LHex->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The hex view is inserted after the editor, then takes all the editor's room in a splitter;
  // elsewhere the editor is only hidden.
  EditorHexUnit::PutBeside(LEditor, LHex);
  EditorHexUnit::TakeRoomOf(LHex, LEditor);
  if (!LEditor->FullFilename().isEmpty() && LHex->DataSize() > 0)
  {
    // The text selection start is used as a byte offset and clamped into the data. Example: start
    // 10 and length 5 give bytes 10 to 14; with 12 bytes of data the end is clamped to 11. An
    // empty selection selects the one byte at the start.
    const int32_t LStart = std::clamp(LEditor->SelectionStart(), 0, LHex->DataSize() - 1);
    const int32_t LEnd = std::clamp(LStart + std::max(LEditor->GetSelectionLength() - 1, 0), 0, LHex->DataSize() - 1);
    LHex->SetSelectionStart(LStart);
    LHex->SetSelectionEnd(LEnd);
  }
  LHex->setFocus();
  RequestActionRefresh();
}

void TEditor::HexToText(TsTabSheet* ATabSheet)
{
  THexEditor* LHex = ATabSheet->HexView();
  // A hidden split editor means the hex view covers that one, so the split editor is the one shown
  // again.
  TVelloc* LEditor =
      ATabSheet->SplitEditor() && ATabSheet->SplitEditor()->isHidden() ? ATabSheet->SplitEditor() : ATabSheet->Editor();
  if (LHex->Modified())
  {
    const TModalResult LAnswer = AskSaveChanges(true);
    // Anything other than Yes or No, such as Cancel, leaves the hex view open.
    if (LAnswer != mrYes && LAnswer != mrNo)
      return;
    if (LAnswer == mrYes)
    {
      TVelloc* LMain = ATabSheet->Editor();
      QString LTarget = LMain->FullFilename();
      // A file that no longer exists on disk is treated like an unsaved tab and gets a Save As
      // dialog.
      const bool LNewName = LTarget.isEmpty() || !QFileInfo::exists(LTarget);
      if (LNewName)
      {
        const TOptionsContainer& LOptions = OptionsContainer();
        TSaveDialogRequest LRequest;
        LRequest.Parent = FPageControl ? FPageControl->window() : QApplication::activeWindow();
        LRequest.Title = LanguageDataModule().GetConstant(QStringLiteral("SaveAs"));
        LRequest.Filter = LOptions.DialogFilter();
        LRequest.InitialDir = LMain->FilePath();
        // With no folder of its own, the dialog starts in the latest folder, the current folder or
        // a custom one, in that order of options.
        if (LRequest.InitialDir.isEmpty())
        {
          if (LOptions.DefaultDirectoryLatest())
            LRequest.InitialDir = LOptions.DefaultLatestDirectory();
          else if (LOptions.DefaultDirectoryCurrentWindows())
            LRequest.InitialDir = QDir::currentPath();
          else
            LRequest.InitialDir = LOptions.DefaultCustomDirectory();
        }
        LRequest.FilterIndex = LOptions.GetFilterIndex(QStringLiteral(".txt"), LMain->Highlighter()->Name());
        LRequest.DefaultExt = LOptions.GetFilterExt(LRequest.FilterIndex);
        const QString LChosen = RunSaveDialog(LRequest);
        // An empty result means the dialog was cancelled, and the hex view stays open.
        if (LChosen.isEmpty())
          return;
        LTarget = QDir::cleanPath(QFileInfo(LChosen).absoluteFilePath());
      }
      // The on-disk check applies only when writing over the existing file; a freshly chosen name
      // is written without it.
      if (!LNewName && !ConfirmHexSaveOverChangedFile(ATabSheet))
        return;
      try
      {
        SaveHexView(ATabSheet, LTarget);
      }
      catch (const Exception& E)
      {
        // The bytes stay in the hex view; nothing is lost.
        ShowErrorMessage(E.Message());
        return;
      }
      // Only a newly chosen name is added to the reopen list and chooses a highlighter; the old
      // name already had both.
      if (LNewName)
      {
        AddToReopenFiles(LTarget);
        if (CreateFileReopenList)
          CreateFileReopenList();
        SetHighlighterByFileName(LMain, LTarget);
      }
    }
  }
  // Read before the flag is cleared below, because the reload at the end of this method depends on
  // it.
  const bool LReload = ATabSheet->Hex().BytesSaved;
  ATabSheet->setUpdatesEnabled(false);
  const auto LUnlock = qScopeGuard([ATabSheet] { ATabSheet->setUpdatesEnabled(true); });
  EditorHexUnit::TakeRoomOf(LEditor, LHex);
  // The pointer is cleared from whichever slot held this view, so HexView() returns nothing
  // afterwards.
  if (ATabSheet->Hex().HexEditor == LHex)
    ATabSheet->Hex().HexEditor = nullptr;
  else
    ATabSheet->Hex().SplitHexEditor = nullptr;
  ATabSheet->Hex().BytesSaved = false;
  // Handlers are cleared before deletion, so no event from the dying view reaches this editor.
  LHex->OnChange = nullptr;
  LHex->OnBookmarkChanged = nullptr;
  LHex->OnLoadIncomplete = nullptr;
  delete LHex;
  // Only bytes written by the hex view make the file newer than the text:
  // otherwise the text comes back as it was, unsaved edits and undo included.
  if (LReload)
  {
    // Refresh reloads the text from the file the bytes went to; then the caption and stored
    // bookmarks are brought up to date.
    const int32_t LIndex = FPageControl->indexOf(ATabSheet);
    Refresh(LIndex, true);
    ATabSheet->SetCaption(GetTabCaption(ATabSheet->Editor()->Filename(), ATabSheet->Editor()->Modified()));
    ATabSheet->SaveBookmarks();
  }
  else
    SetPageCaptionModified(ATabSheet, TabModified(ATabSheet));
  // The modified state, watched files and title bar are updated for both paths, since either may
  // change them.
  UpdateModifiedEditors();
  UpdateWatchedFiles();
  if (SetTitleBarMenuCaptions)
    SetTitleBarMenuCaptions();
  LEditor->setFocus();
  RequestActionRefresh();
}

void TEditor::ToggleSplit(int32_t AData)
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->Editor())
    return;
  // An existing split is always removed. It is made again in the other direction when the current
  // direction does not match the SplitStyle option (1 for top and bottom, 2 for side by side);
  // when it matches, the toggle only removes it.
  if (LPage->SplitEditor())
  {
    const int32_t LStyle = OptionsContainer().SplitStyle();
    const auto* LSplitter = LPage->Text().SplitterSplitEditor;
    const bool LTopBottom = LSplitter && LSplitter->orientation() == Qt::Vertical;
    const bool LResplit = (LTopBottom && LStyle != 1) || (!LTopBottom && LStyle != 2);
    RemoveSplit(LPage);
    if (!LResplit)
      return;
  }
  // AData selects the direction: 1 means top and bottom, any other value side by side.
  MakeSplit(LPage, AData == 1);
}

void TEditor::MakeSplit(TsTabSheet* ATabSheet, bool ATopBottom)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  TVelloc* LMain = ATabSheet->Editor();
  ATabSheet->setUpdatesEnabled(false);
  const auto LUnlock = qScopeGuard([ATabSheet] { ATabSheet->setUpdatesEnabled(true); });
  auto* LSplitter = new QSplitter(ATopBottom ? Qt::Vertical : Qt::Horizontal);
  LSplitter->setObjectName(ATopBottom ? QStringLiteral("SplitterSplitEditor") : QStringLiteral("EditorSplit"));
  LSplitter->setProperty("SkinSection", QStringLiteral("HLSPLITTER"));
  LSplitter->setHandleWidth(std::max(1, LOptions.SplitterSize()));
  // With non-collapsible children, neither editor can be dragged down to nothing.
  LSplitter->setChildrenCollapsible(false);
  // The main editor's place, and a hex view shown in its stead, go into the splitter.
  QWidget* LShown = LMain->isHidden() && ATabSheet->HexView() ? static_cast<QWidget*>(ATabSheet->HexView()) : LMain;
  EditorHexUnit::PutInsteadOf(LShown, LSplitter);
  LSplitter->addWidget(LMain);
  if (LShown != LMain)
    LSplitter->addWidget(LShown);
  // Parented to the content panel only until addWidget below moves it into the splitter.
  auto* LSplit = new TVelloc(ATabSheet->PanelContent());
  LSplit->setObjectName(QStringLiteral("SplitEditor"));
  ATabSheet->Text().SplitEditor = LSplit;
  ATabSheet->Text().SplitterSplitEditor = LSplitter;
  ATabSheet->Flags().Split = true;
  const int32_t LLineBreak = LOptions.DefaultLineBreak();
  // Only line break values from 0 up to lbCR are applied; any other option value leaves the lines'
  // default.
  if (LLineBreak >= 0 && LLineBreak <= int32_t(TVellocLineBreak::lbCR))
    LSplit->Lines()->SetLineBreak(TVellocLineBreak(LLineBreak));
  BindEvents(LSplit, false);
  TCustomVelloc::TVellocEvents& LEvents = LSplit->Events();
  // These handlers are taken off the split editor, so those events are handled for the main editor
  // only.
  LEvents.OnAdditionalKeywords = nullptr;
  LEvents.OnReplaceSearchCount = nullptr;
  LEvents.OnReplaceText = nullptr;
  LEvents.OnAfterBookmarkPlaced = nullptr;
  SetHighlighter(LSplit, LMain->Highlighter()->Name());
  try
  {
    SetHighlighterColors(LSplit, LMain->Highlighter()->Colors()->Name());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  LOptions.AssignTo(LSplit);
  LSplit->SetFullFilename(LMain->FullFilename());
  // Chaining to the main editor lets both show the same text.
  LSplit->ChainEditor(LMain);
  LSplitter->addWidget(LSplit);
  LSplitter->setStretchFactor(0, 1);
  LSplitter->setStretchFactor(1, 1);
  const QWidget* LArea = ATabSheet->PanelContent();
  const int LTotal = ATopBottom ? LArea->height() : LArea->width();
  // Example: an 801 pixel wide panel with a 5 pixel handle gives (801 - 5) / 2 = 398 for each
  // side; a very small panel still gives each side at least 1.
  const int LHalf = std::max(1, (LTotal - LOptions.SplitterSize()) / 2);
  LSplitter->setSizes({LHalf, LHalf});
  LSplitter->show();
  LSplit->show();
  // Bookmarks are copied only when the two editors keep separate lists; a shared list already
  // holds them.
  if (LSplit->Bookmarks() != LMain->Bookmarks())
    for (int32_t LIndex = 0; LIndex < LMain->Bookmarks()->Count(); ++LIndex)
    {
      const TVellocMark* LMark = LMain->Bookmarks()->Items(LIndex);
      LSplit->SetBookmark(LMark->Index(), {LMark->Char(), LMark->Line()}, LMark->ImageIndex());
    }
  // The handler is set only after the copy, so the copied bookmarks are placed while it is not
  // set.
  LEvents.OnAfterBookmarkPlaced =
      [this](QObject* ASender, int32_t AIndex, int32_t AImageIndex, const TVellocTextPosition& APosition)
  { EditorAfterBookmarkPlaced(ASender, AIndex, AImageIndex, APosition); };
  LSplit->viewport()->update();
  // A hidden main editor means a hex view is over it, and focus is left where it is.
  if (!LMain->isHidden())
    LMain->setFocus();
  RequestActionRefresh();
}

void TEditor::RemoveSplit(TsTabSheet* ATabSheet)
{
  TVelloc* LSplit = ATabSheet->SplitEditor();
  QSplitter* LSplitter = ATabSheet->Text().SplitterSplitEditor;
  TVelloc* LMain = ATabSheet->Editor();
  try
  {
    ATabSheet->setUpdatesEnabled(false);
    const auto LUnlock = qScopeGuard([ATabSheet] { ATabSheet->setUpdatesEnabled(true); });
    // Its destruction reports nothing.
    UnbindEvents(LSplit);
    RemoveEditorFromDictionary(LSplit);
    // A hex view over the split editor stays and stands for the main one.
    const bool LHexOverSplit = LSplit->isHidden() && ATabSheet->HexView();
    LSplit->RemoveChainedEditor();
    ATabSheet->Text().SplitEditor = nullptr;
    delete LSplit;
    if (LSplitter)
    {
      // What the splitter holds goes back to its place, in its order.
      QList<QWidget*> LKept;
      // The children are listed first, since moving each one out changes the splitter's indexes.
      for (int LIndex = 0; LIndex < LSplitter->count(); ++LIndex)
        LKept.append(LSplitter->widget(LIndex));
      QWidget* LParent = LSplitter->parentWidget();
      QWidget* LFirst = nullptr;
      for (QWidget* LWidget : LKept)
      {
        // setParent hides a widget, so each one's visibility is recorded first and set again after
        // the move.
        const bool LWasHidden = LWidget->isHidden();
        if (!LFirst)
        {
          // The first widget takes the splitter's own place and each later one goes right after
          // the one before it, so the order in the splitter is kept.
          EditorHexUnit::PutInsteadOf(LSplitter, LWidget);
          LFirst = LWidget;
        }
        else
        {
          LWidget->setParent(LParent);
          EditorHexUnit::PutBeside(LFirst, LWidget);
          LFirst = LWidget;
        }
        LWidget->setVisible(!LWasHidden);
      }
      ATabSheet->Text().SplitterSplitEditor = nullptr;
      // Every child has been moved out by now, so deleting the splitter deletes only the splitter.
      delete LSplitter;
    }
    if (LHexOverSplit)
      LMain->hide();
    // The highlighter and its colors are set again, so the main editor alone owns them.
    SetHighlighter(LMain, LMain->Highlighter()->Name());
    SetHighlighterColors(LMain, LMain->Highlighter()->Colors()->Name());
    // The shared lines may hold ranges the split editor's highlighter made,
    // which went with it.
    LMain->RescanHighlighterRanges();
    LMain->viewport()->update();
    if (!LMain->isHidden())
      LMain->setFocus();
    else if (ATabSheet->HexView())
      ATabSheet->HexView()->setFocus();
  }
  catch (...)
  {
    // The tab keeps whatever state was reached.
  }
  RequestActionRefresh();
}

void TEditor::ToggleSyncEdit()
{
  TVelloc* LEditor = GetFocusedEditor();
  // A hidden editor is under a hex view and has no text on screen to edit, so the toggle is
  // skipped.
  if (!LEditor || LEditor->isHidden())
    return;
  LEditor->SyncEdit()->SetVisible(!LEditor->SyncEdit()->Visible());
  RequestActionRefresh();
}

void AddHexSplitState(TsTabSheet* ATabSheet, QJsonObject& ATab)
{
  const THexEditor* LHex = ATabSheet->HexView();
  QString LView = QStringLiteral("text");
  // The view is picked in a fixed order: an image first, then a PDF, then bytes, otherwise text.
  if (ATabSheet->ImageView().Image32)
    LView = QStringLiteral("image");
  else if (ATabSheet->PDFView().PDFiumControl)
    LView = QStringLiteral("pdf");
  else if (LHex)
    LView = QStringLiteral("hex");
  // A view another part named stays, unless the bytes are shown.
  if (LHex || !ATab.contains(QStringLiteral("view")))
    ATab.insert(QStringLiteral("view"), LView);
  // The hex entry holds only a summary of the view: sizes, flags, the first 4 KB as hex, the
  // selection and the set bookmarks. Without a hex view it is null.
  if (LHex)
    ATab.insert(QStringLiteral("hex"),
                QJsonObject{{QStringLiteral("dataSize"), LHex->DataSize()},
                            {QStringLiteral("modified"), LHex->Modified()},
                            {QStringLiteral("unicode"), LHex->UnicodeChars()},
                            {QStringLiteral("bytesPerColumn"), LHex->BytesPerColumn()},
                            {QStringLiteral("inSplitField"), LHex == ATabSheet->SplitHexEditor()},
                            {QStringLiteral("bytes"), EditorHexUnit::FirstBytes(LHex)},
                            {QStringLiteral("selection"), QJsonArray{LHex->SelectionStart(), LHex->SelectionEnd()}},
                            {QStringLiteral("bookmarks"), EditorHexUnit::BookmarksJson(*LHex)}});
  else
    ATab.insert(QStringLiteral("hex"), QJsonValue::Null);
  // A top-and-bottom splitter (vertical orientation) is written as "horizontal", after the line
  // that divides it; "editors" is always 2.
  if (const QSplitter* LSplitter = ATabSheet->Text().SplitterSplitEditor; LSplitter && ATabSheet->SplitEditor())
    ATab.insert(QStringLiteral("split"),
                QJsonObject{{QStringLiteral("orientation"), LSplitter->orientation() == Qt::Vertical
                                                                ? QStringLiteral("horizontal")
                                                                : QStringLiteral("vertical")},
                            {QStringLiteral("editors"), 2}});
  else
    ATab.insert(QStringLiteral("split"), QJsonValue::Null);
}

void RegisterHexSplitCommandOperations()
{
  using enum TEditorCommand;
  // Each operation works on the form's active editor and does nothing when there is none.
  SetCommandOperation(ecToggleHexEditor,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->ToggleHexEditor();
                      });
  // Without an argument the option decides, as View › Split does.
  SetCommandOperation(ecToggleSplit,
                      [](TMainForm& F, const TCommandArg& AData)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->ToggleSplit(AData.IsInteger() ? AData.Integer() : OptionsContainer().SplitStyle());
                      });
  SetCommandOperation(ecToggleSyncEdit,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->ToggleSyncEdit();
                      });
}

void CreateHexSplitActions(TMainForm& AForm)
{
  // An action of the same name is reused if the form already has one; otherwise it is created
  // under View. A triggered handler is connected in both cases, and it runs inside ProtectEvent.
  const auto LAdd = [&AForm](const char* AName, const char* ACaption, std::function<void(TMainForm&)> AExecute)
  {
    const QString LName = QString::fromLatin1(AName);
    QAction* LAction = AForm.ActionList.Find(LName);
    if (!LAction)
    {
      LAction = new TAction(QString::fromLatin1(ACaption), &AForm);
      LAction->setObjectName(LName);
      AForm.addAction(LAction);
      AForm.ActionList.Add(LAction, QStringLiteral("View"));
    }
    QObject::connect(LAction, &QAction::triggered, &AForm,
                     [&AForm, AExecute] { ProtectEvent([&] { AExecute(AForm); }); });
    return LAction;
  };
  // The direction items first store their style as the option and then toggle, so ToggleSplit
  // compares the existing split with the style just chosen.
  const auto LSplitBy = [](int32_t AStyle)
  {
    return [AStyle](TMainForm& F)
    {
      OptionsContainer().SetSplitStyle(AStyle);
      F.ProcessCommand(TEditorCommand::ecToggleSplit, TCommandArg(AStyle));
    };
  };
  // The button splits by the option; in the main menu the item only opens
  // its two choices.
  auto* LSplit = qobject_cast<TAction*>(LAdd("ActionViewSplit", "Split",
                                             [](TMainForm& F)
                                             {
                                               const TOptionsContainer& LOptions = OptionsContainer();
                                               // Runs the toggle only when the menu bar or the
                                               // roll-out menu is visible; otherwise triggering it
                                               // does nothing.
                                               if (LOptions.MenuBarVisible() || LOptions.RollOutMenuVisible())
                                                 F.ProcessCommand(TEditorCommand::ecToggleSplit,
                                                                  TCommandArg(LOptions.SplitStyle()));
                                             }));
  if (LSplit)
  {
    LSplit->setCheckable(true);
    LSplit->SetTag(999);
  }
  // Style 1 gives a top-and-bottom split and style 2 a side-by-side one, the values ToggleSplit
  // checks.
  QAction* LHorizontal = LAdd("ActionViewSplitHorizontal", "Horizontal", LSplitBy(1));
  QAction* LVertical = LAdd("ActionViewSplitVertical", "Vertical", LSplitBy(2));
  // Without a registered "ViewSplit" popup menu, the two actions exist but are not in any menu.
  if (QMenu* LMenu = PopupMenuRegistry().Find(QStringLiteral("ViewSplit")))
    LMenu->addActions({LHorizontal, LVertical});
}

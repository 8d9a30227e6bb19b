// Opening documents: every way into a tab ends in TEditor::Open.

#include "FileDialog.h"
#include "MyControl.ProgressBar.h"
#include "PDFium.Control.h"
#include "RaRuraru.Encoding.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

namespace
{

// Texts the built-in table does not hold: a language file may translate
// them under these names.
QString ErrorText(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// Files compare as the same file on disk: canonical paths where the file
// exists, absolute ones where it does not, letter case counting.
QString ComparableName(const QString& AFilename)
{
  // canonicalFilePath resolves symbolic links and is empty for a file that does not exist. The
  // cleaned absolute path then stands in; for example, "a/../b.txt" becomes "b.txt" under the
  // current directory.
  const QFileInfo LInfo(AFilename);
  const QString LCanonical = LInfo.canonicalFilePath();
  return LCanonical.isEmpty() ? QDir::cleanPath(LInfo.absoluteFilePath()) : LCanonical;
}

bool SameFile(const QString& A, const QString& B)
{
  // Empty names never match, so an untitled editor never counts as holding a file.
  return !A.isEmpty() && !B.isEmpty() && ComparableName(A) == ComparableName(B);
}

bool HasFilePart(const QString& AFilename)
{
  // A name ending in "/" has no file part. A folder name without a trailing slash still counts as
  // having one, because fileName() returns its last component.
  return !AFilename.isEmpty() && !AFilename.endsWith(u'/') && !QFileInfo(AFilename).fileName().isEmpty();
}

// The file's lines as a line reader gives them: a break at the very end
// starts no further line.
QStringList ReadFileLines(const QString& AFilename, const TVellocEncoding& AEncoding)
{
  QFile LFile(AFilename);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EEditorError(LFile.fileName() + QStringLiteral(": ") + LFile.errorString());
  QByteArray LBytes = LFile.readAll();
  if (LFile.error() != QFileDevice::NoError)
    throw EEditorError(LFile.fileName() + QStringLiteral(": ") + LFile.errorString());
  // The preamble is removed only when the bytes actually begin with it, so a file saved without
  // one loses nothing.
  if (!AEncoding.Preamble().isEmpty() && LBytes.startsWith(AEncoding.Preamble()))
    LBytes.remove(0, AEncoding.Preamble().size());
  const QString LText = AEncoding.GetString(LBytes);
  QStringList LLines;
  qsizetype LStart = 0;
  // CR, LF and CR LF each end one line. For example, "a\r\nb\n" gives ["a", "b"], "a\n\nb" gives
  // ["a", "", "b"], "\n\r" counts as two breaks, and an empty file gives an empty list.
  for (qsizetype LIndex = 0; LIndex < LText.size(); ++LIndex)
  {
    const QChar LChar = LText[LIndex];
    if (LChar != u'\r' && LChar != u'\n')
      continue;
    LLines.append(LText.mid(LStart, LIndex - LStart));
    if (LChar == u'\r' && LIndex + 1 < LText.size() && LText[LIndex + 1] == u'\n')
      ++LIndex;
    LStart = LIndex + 1;
  }
  if (LStart < LText.size())
    LLines.append(LText.mid(LStart));
  return LLines;
}

// The file's line number mapped to the current line (line records keep the
// number they were read at, ascending), going there; a given text that the
// unmodified line no longer holds reads the file again first.
void GoToOriginalLineAndSetPosition(TVelloc* AEditor, int32_t ALine, int32_t AChar, const QString& AText,
                                    TVellocResultPosition AResultPosition)
{
  if (ALine < 0)
    return;
  // A lower-bound binary search on OriginalLineNumber. It returns -1 when no record keeps that
  // number, for example because the line was deleted. With numbers [0, 1, 5, 6], ALine 5 gives
  // index 2.
  auto LFind = [AEditor, ALine]() -> int32_t
  {
    const TVellocLines* LLines = AEditor->Lines();
    const TVellocStringRecord* LItems = LLines->Items();
    int32_t LLow = 0;
    int32_t LHigh = LLines->Count();
    while (LLow < LHigh)
    {
      const int32_t LMiddle = LLow + (LHigh - LLow) / 2;
      if (LItems[LMiddle].OriginalLineNumber < ALine)
        LLow = LMiddle + 1;
      else
        LHigh = LMiddle;
    }
    return LLow < LLines->Count() && LItems[LLow].OriginalLineNumber == ALine ? LLow : -1;
  };
  int32_t LLine = LFind();
  if (LLine < 0)
    return;
  // The check is skipped when no text was given, when the editor holds unsaved changes that a
  // reload would lose, or when it has no file name to reload from. Letter case is ignored when
  // comparing.
  if (!AText.isEmpty() && !AEditor->Modified() &&
      AEditor->Lines()->Get(LLine).compare(AText, Qt::CaseInsensitive) != 0 && !AEditor->FullFilename().isEmpty())
  {
    AEditor->LoadFromFile(AEditor->FullFilename());
    LLine = LFind();
    if (LLine < 0)
      return;
  }
  // LLine is now an index into the current lines; AChar is passed unchanged.
  AEditor->GoToLineAndSetPosition(LLine, AChar, AResultPosition);
}

} // namespace

TEditorOpenParams TEditorOpenParams::New()
{
  TEditorOpenParams LParams;
  LParams.ShowBookmarkList = OptionsContainer().BookmarkListVisible();
  LParams.ShowMinimap = OptionsContainer().MinimapVisible();
  return LParams;
}

void TEditor::Open(const QString& AFilename, bool ASetActivePage, bool ACreateFileReopenList, bool ATabVisible)
{
  TEditorOpenParams LParams = TEditorOpenParams::New();
  LParams.Filename = AFilename;
  LParams.SetActivePage = ASetActivePage;
  LParams.CreateFileReopenList = ACreateFileReopenList;
  LParams.TabVisible = ATabVisible;
  Open(LParams);
}

void TEditor::Open(const QString& AFilename, int32_t ALine, int32_t AChar, const QString& AText)
{
  TEditorOpenParams LParams = TEditorOpenParams::New();
  LParams.Filename = AFilename;
  LParams.Line = ALine;
  LParams.Char = AChar;
  LParams.Text = AText;
  Open(LParams);
}

void TEditor::Open(const QString& AFilename, bool ATabVisible)
{
  TEditorOpenParams LParams = TEditorOpenParams::New();
  LParams.TabVisible = ATabVisible;
  // A path without a file part becomes the dialog's starting folder only when the option allows
  // it. Otherwise the filename stays empty and the dialog starts from its usual folder.
  if (!AFilename.isEmpty())
  {
    if (HasFilePart(AFilename))
      LParams.Filename = AFilename;
    else if (OptionsContainer().DirSelectedPathAsDefaultDirectory())
      LParams.InitialDir = AFilename;
  }
  Open(LParams);
}

void TEditor::Open(const TEditorOpenParams& AParams)
{
  // A bulk close or save holds its tabs: nothing opens meanwhile.
  if (FBulkOperation)
    return;
  TEditorOpenParams P = AParams;
  QElapsedTimer LStopwatch;
  LStopwatch.start();
  FProcessing = true;
  // The guard runs on every return and on an exception, so FProcessing never stays true. The
  // progress dialog is freed only for visible tabs.
  const auto LCleanUp = qScopeGuard(
      [this, LTabVisible = P.TabVisible]
      {
        FProcessing = false;
        if (LTabVisible)
          FreeProgressDialog();
      });
  if (P.Filename.isEmpty())
  {
    // With no name the dialog is shown, and it opens each chosen file through Open again.
    OpenWithDialog(P);
    return;
  }
  const QFileInfo LInfo(P.Filename);
  // A file gone since its unsaved copy was made comes back from the copy.
  const bool LFromHotCopy = !LInfo.exists() && !P.HotFilename.isEmpty() && QFileInfo(P.HotFilename).isFile();
  // A name with no file part that names nothing on disk returns without any message.
  if (!LInfo.isFile() && !LFromHotCopy)
  {
    // Said as it is: missing, a folder, or something else that is no file.
    if (LInfo.isDir())
      ShowErrorMessage(Format(
          ErrorText(QStringLiteral("FileIsFolder"), QStringLiteral("'%s' is a folder, not a file.")), {P.Filename}));
    else if (LInfo.exists())
      ShowErrorMessage(Format(
          ErrorText(QStringLiteral("FileNotRegular"), QStringLiteral("'%s' is not a regular file.")), {P.Filename}));
    else if (HasFilePart(P.Filename))
      ShowErrorMessage(Format(LanguageDataModule().GetErrorMessage(QStringLiteral("FileNotFound")), {P.Filename}));
    return;
  }
  // Tabs and the reopen list hold absolute names, so one file is one entry.
  P.Filename = QDir::cleanPath(LInfo.absoluteFilePath());
  const TOptionsContainer& LOptions = OptionsContainer();
  // PDF is tested before image, and both views need their option enabled; anything else, PDF
  // included when PDFium is absent, opens as text. Finding an open tab for the file activates it
  // instead of creating a second one.
  if (PDFiumDLLFound && LOptions.PDFViewControlEnabled() && IsPDFFile(P.Filename))
  {
    if (!FindOpenPDF(P.Filename))
    {
      P.PDFium = true;
      SetTabFlags(CreateTabSheet(P), P);
    }
  }
  else if (LOptions.ImageViewEnabled() && IsImageFile(P.Filename))
  {
    if (!FindOpenImage(P.Filename))
    {
      P.Image = true;
      SetTabFlags(CreateTabSheet(P), P);
    }
  }
  else
  {
    TVelloc* LEditor = FindOpenDocument(P.Filename);
    bool LNewEditor = false;
    TsTabSheet* LTabSheet = nullptr;
    if (LEditor)
    {
      // FindOpenDocument has already activated the found tab.
      HighlightActiveTabSheet();
      LTabSheet = TabSheetOf(LEditor);
    }
    else
    {
      FProgressType = TVellocProgressType::ptNone;
      LTabSheet = CreateTabSheet(P);
      SetTabFlags(LTabSheet, P);
      LEditor = LTabSheet->Editor();
      LEditor->SetReadOnly(P.ReadOnly);
      LNewEditor = true;
    }
    if (!P.HotFilename.isEmpty() && QFileInfo::exists(P.HotFilename))
    {
      // When the copy and the file are one path, the editor's file name is cleared; either way the
      // text is marked modified.
      if (SameFile(P.HotFilename, P.Filename))
        LEditor->SetFullFilename(QString());
      SetEditorModified(LEditor, true);
      // The copy is the only place of the unsaved text: it goes only once
      // it is safely in the editor (an open tab found for the file did not
      // read it at all).
      if (LNewEditor && LTabSheet && !LTabSheet->Flags().LoadFailed)
      {
        // An encoding name that GetEncoding does not know leaves the one the load chose.
        if (TVellocEncoding* LEncoding = TVellocEncoding::GetEncoding(P.HotEncoding))
          LEditor->Lines()->SetEncoding(LEncoding);
        QFile::remove(P.HotFilename);
      }
      else
        ShowErrorMessage(
            Format(ErrorText(QStringLiteral("HotCopyKept"),
                             QStringLiteral("The unsaved copy of '%s' did not load completely. It is kept as '%s'.")),
                   {P.Filename, P.HotFilename}));
    }
    GoToOriginalLineAndSetPosition(LEditor, P.Line, P.Char, P.Text, LEditor->Search()->ResultPosition());
    // A selection is applied only when its start and end differ.
    if (P.SelectionStartChar != P.SelectionEndChar || P.SelectionStartLine != P.SelectionEndLine)
    {
      LEditor->SetSelectionStartPosition({P.SelectionStartChar, P.SelectionStartLine});
      LEditor->SetSelectionEndPosition({P.SelectionEndChar, P.SelectionEndLine});
    }
    // Bookmarks are read only into a new editor, under the hot copy's name when one was given.
    if (LNewEditor)
      LoadBookmarks(LEditor, P.HotFilename);
    if (!P.SearchText.isEmpty())
      LEditor->Search()->SetSearchText(P.SearchText);
    LEditor->setFocus();
  }
  // Measured in milliseconds over the whole open, including tab creation and loading.
  FLoadingTime = LStopwatch.elapsed();
  UpdateWatchedFiles();
  // Files opened at start-up are not added to the reopen list.
  if (!P.StartUp)
  {
    AddToReopenFiles(P.Filename);
    if (P.CreateFileReopenList && CreateFileReopenList)
      CreateFileReopenList();
  }
}

void TEditor::OpenWithDialog(const TEditorOpenParams& AParams)
{
  TOptionsContainer& LOptions = OptionsContainer();
  TOpenDialogRequest LRequest;
  LRequest.Parent = FPageControl ? FPageControl->window() : QApplication::activeWindow();
  LRequest.Title = LanguageDataModule().GetConstant(QStringLiteral("Open"));
  LRequest.Filter = LOptions.DialogNameFilters().join(QLatin1String(";;"));
  // The starting folder is picked in this order: the one the caller gave, then the latest folder
  // used, then the process's current directory, then the custom default.
  if (!AParams.InitialDir.isEmpty())
    LRequest.InitialDir = AParams.InitialDir;
  else if (LOptions.DefaultDirectoryLatest())
    LRequest.InitialDir = LOptions.DefaultLatestDirectory();
  else if (LOptions.DefaultDirectoryCurrentWindows())
    LRequest.InitialDir = QDir::currentPath();
  else
    LRequest.InitialDir = LOptions.DefaultCustomDirectory();
  const QStringList LFiles = RunOpenDialog(LRequest);
  if (LFiles.isEmpty())
    return;
  if (LOptions.DefaultDirectoryLatest())
    LOptions.SetDefaultLatestDirectory(QFileInfo(LFiles.first()).absolutePath());
  // Each chosen file opens in a visible tab through the overload that checks for a file part.
  for (const QString& LFile : LFiles)
    Open(LFile, true);
}

void TEditor::SetTabFlags(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  ATabSheet->Flags().CanClose = AParams.CanClose;
  // The close button shows whenever the tab can be closed, and for every tab when the hiding
  // option is off.
  ATabSheet->SetUseCloseBtn(AParams.CanClose || !LOptions.DocHideCloseButtonWhenCanCloseIsNotChecked());
  ATabSheet->SetDimPage(LOptions.DocDimReadOnlyWhenNotActive() && AParams.ReadOnly);
}

TsTabSheet* TEditor::New()
{
  // Returns null during a bulk close or save. The caller gets the tab, and only a tab with an
  // editor takes the focus.
  if (FBulkOperation)
    return nullptr;
  FProcessing = true;
  const auto LCleanUp = qScopeGuard([this] { FProcessing = false; });
  TsTabSheet* LTabSheet = CreateTabSheet(TEditorOpenParams::New());
  if (LTabSheet->Editor())
    LTabSheet->Editor()->setFocus();
  return LTabSheet;
}

bool TEditor::IsPDFFile(const QString& AFilename)
{
  // Compares only the text after the last dot, lower-cased. For example, "x.PDF" matches while
  // "x.pdf.bak" does not.
  return QLocale().toLower(u'.' + QFileInfo(AFilename).suffix()) == QLatin1String(".pdf");
}

bool TEditor::IsImageFile(const QString& AFilename)
{
  static const QStringList LExtensions = {QStringLiteral(".bmp"),  QStringLiteral(".png"), QStringLiteral(".jpg"),
                                          QStringLiteral(".jpeg"), QStringLiteral(".tif"), QStringLiteral(".tiff"),
                                          QStringLiteral(".gif")};
  return LExtensions.contains(QLocale().toLower(u'.' + QFileInfo(AFilename).suffix()));
}

TVelloc* TEditor::FindOpenDocument(const QString& AFilename)
{
  // The loop stops before the last page. Finding a match activates that page as a side effect;
  // FindOpenImage and FindOpenPDF below do the same.
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = DocumentPage(LIndex);
    if (LPage->Editor() && SameFile(LPage->Editor()->FullFilename(), AFilename))
    {
      SetActivePage(LPage);
      return LPage->Editor();
    }
  }
  return nullptr;
}

TImage32* TEditor::FindOpenImage(const QString& AFilename)
{
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = DocumentPage(LIndex);
    if (LPage->ImageView().Image32 && SameFile(LPage->ImageView().Bitmap32Filename, AFilename))
    {
      SetActivePage(LPage);
      return LPage->ImageView().Image32;
    }
  }
  return nullptr;
}

TPDFiumControl* TEditor::FindOpenPDF(const QString& AFilename)
{
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = DocumentPage(LIndex);
    TPDFiumControl* LView = LPage->PDFView().PDFiumControl;
    if (LView && SameFile(LView->Filename(), AFilename))
    {
      SetActivePage(LPage);
      return LView;
    }
  }
  return nullptr;
}

void TEditor::LoadBookmarks(TVelloc* AEditor, const QString& AFilename)
{
  if (!AppParams.UseIni || !AEditor)
    return;
  TIniFile LFile(GetAppFilename(TAppFileType::aftBookmarks), QStringConverter::Utf8);
  const QString LPrefix = QStringLiteral("Bookmarks_");
  if (LFile.SectionExists(LPrefix))
    LFile.EraseSection(LPrefix);
  const QString LName = AFilename.isEmpty() ? AEditor->FullFilename() : AFilename;
  QStringList LLines;
  LFile.ReadSectionValues(LPrefix + MakeValidFileName(LName, false), LLines);
  int32_t LSkipped = 0;
  for (const QString& LLine : LLines)
  {
    if (LLine.startsWith(QLatin1String("Filename")))
      continue;
    // The value is the text after the first "="; a line without "=" is read whole.
    const QStringList LFields = LLine.mid(LLine.indexOf(u'=') + 1).split(u';');
    bool LIndexOk = false;
    bool LLineOk = false;
    bool LCharOk = false;
    const int32_t LIndex = LFields.value(0).trimmed().toInt(&LIndexOk);
    const int32_t LBookmarkLine = LFields.value(1).trimmed().toInt(&LLineOk);
    const int32_t LChar = LFields.value(2).trimmed().toInt(&LCharOk);
    // One damaged line must not cost the others (nor the open itself).
    if (!LIndexOk || !LLineOk || !LCharOk)
    {
      ++LSkipped;
      continue;
    }
    bool LImageOk = false;
    int32_t LImageIndex = LFields.value(3).trimmed().toInt(&LImageOk);
    if (!LImageOk)
      LImageIndex = 9;
    AEditor->SetBookmark(LIndex, {LChar, LBookmarkLine}, LImageIndex);
  }
  if (LSkipped > 0)
    qDebug("%d malformed bookmark lines skipped", LSkipped);
}

namespace
{

void AddToList(QStringList& AList, const QString& AFilename, int32_t AMaxCount)
{
  // Exact strings are compared, so the name moves to the front without a duplicate. For example,
  // [b, a, c] plus a, with a maximum of 2, gives [a, b]. A negative maximum empties the list.
  AList.removeAll(AFilename);
  AList.prepend(AFilename);
  while (AList.size() > std::max(AMaxCount, 0))
    AList.removeLast();
}

} // namespace

void TEditor::AddToReopenFiles(const QString& AFilename)
{
  TOptionsContainer& LOptions = OptionsContainer();
  AddToList(LOptions.ReopenFileStrings, AFilename, LOptions.ReopenMaxFileCount());
}

void TEditor::AddToMacroReopenFiles(const QString& AFilename)
{
  TOptionsContainer& LOptions = OptionsContainer();
  AddToList(LOptions.MacroReopenFileStrings, AFilename, LOptions.MacroReopenMaxFileCount());
}

void TEditor::CombineFiles(const QString& AFilename, const QStringList& AFiles)
{
  if (AFiles.isEmpty())
    return;
  // The target is written whole beside itself and renamed over the old one,
  // so it must not be one of the files still to be read.
  for (const QString& LFile : AFiles)
    if (SameFile(LFile, AFilename))
      throw EEditorError(Format(ErrorText(QStringLiteral("CombineTargetIsSource"),
                                          QStringLiteral("File '%s' is one of the files to combine.")),
                                {AFilename}));
  // The first file's encoding is chosen for the result; each file is still read with its own
  // encoding.
  TVellocEncoding* LEncoding = GetFileEncoding(AFiles.first());
  const QString LBreak = QStringLiteral("\r\n");
  QString LText;
  for (const QString& LFile : AFiles)
  {
    TVellocEncoding* LFileEncoding = GetFileEncoding(LFile);
    // Each file contributes a "// name" header, a blank line, its lines ending in CR LF, and one
    // more blank line.
    LText += QStringLiteral("// ") + QFileInfo(LFile).fileName() + LBreak + LBreak;
    for (const QString& LLine : ReadFileLines(LFile, *LFileEncoding))
      LText += LLine + LBreak;
    LText += LBreak;
  }
  // The later files may hold characters the first one's encoding has no
  // room for: then the whole goes in UTF-8 rather than with "?" for them.
  int64_t LUnmappable = 0;
  QByteArray LBytes = LEncoding->GetBytes(LText, LUnmappable);
  if (LUnmappable > 0)
  {
    // The fallback keeps the first encoding's choice: a preamble means UTF-8 with a BOM, none
    // means UTF-8 without one.
    LEncoding = LEncoding->Preamble().isEmpty() ? TVellocEncoding::UTF8WithoutBOM() : TVellocEncoding::UTF8();
    LBytes = LEncoding->GetBytes(LText);
  }
  // The preamble is added after the text is encoded, so it is not counted as text.
  LBytes.prepend(LEncoding->Preamble());
  // QSaveFile writes to a temporary file, and commit replaces the target only if every write
  // succeeded.
  QSaveFile LTarget(AFilename);
  if (!LTarget.open(QIODevice::WriteOnly) || LTarget.write(LBytes) != LBytes.size())
    throw EEditorError(AFilename + QStringLiteral(": ") + LTarget.errorString());
  if (!LTarget.commit())
    throw EEditorError(AFilename + QStringLiteral(": ") + LTarget.errorString());
  if (QFileInfo::exists(AFilename))
    Open(AFilename, true);
}

void TEditor::DropFiles(QObject* /*Sender*/, const QPoint& /*Pos*/, const QStringList& AFiles)
{
  const qsizetype LCount = AFiles.size();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LRestoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  // The progress bar appears only for six or more files, and only if one exists.
  const bool LShowProgress = LCount >= 6 && ProgressBar;
  if (LShowProgress)
    ProgressBar->Show(LCount);
  {
    const auto LCleanUp = qScopeGuard(
        [this, LShowProgress]
        {
          if (LShowProgress)
            ProgressBar->Hide();
        });
    for (qsizetype LIndex = 0; LIndex < LCount; ++LIndex)
    {
      if (LShowProgress)
        ProgressBar->StepIt();
      // Only the first file takes the active page, and only the last one rebuilds the reopen list,
      // so the list is built once per drop.
      Open(AFiles[LIndex], LIndex == 0, LIndex == LCount - 1, true);
    }
  }
  RequestActionRefresh();
  HighlightActiveTabSheet();
}

// The open-document list of a tab manager in the settings file, and the
// bookmarks file of the document tabs.

#include "MyComponent.MultiStringHolder.h"
#include "MyControl.Panel.h"
#include "PDFium.Control.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Text.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Minimap.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The list sections, then those that are only erased.
const char* const CListSections[] = {"OpenFiles",
                                     "HotFiles",
                                     "HotEncodings",
                                     "Minimaps",
                                     "BookmarkLists",
                                     "CanClose",
                                     "ReadOnly",
                                     "CaretX",
                                     "CaretY",
                                     "SelectionStartX",
                                     "SelectionStartY",
                                     "SelectionEndX",
                                     "SelectionEndY",
                                     "Bookmarks",
                                     "MoveCaretAtTheEndAfterReload",
                                     "ReloadAutomatically",
                                     "TrimTrailingSpaces"};

// Gives the two spellings that BoolOf reads back as true or false, so a value written here
// survives a later read unchanged.
QString BoolText(bool AValue)
{
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// A null text, which is what each ReadString in this file passes as its default, stands for a
// missing key and gives ADefault. Any other text is true only when it is exactly "True" or "1", so
// "true", "yes" or an empty but non-null string all read as false.
bool BoolOf(const QString& AText, bool ADefault)
{
  if (AText.isNull())
    return ADefault;
  return AText == QLatin1String("True") || AText == QLatin1String("1");
}

// A missing key, surrounding blanks aside, or any text that is not a whole integer reads as 0. For
// example " 12 " gives 12, while "12a" gives 0.
int32_t IntOf(TIniFile& AIni, const QString& ASection, const QString& AKey)
{
  bool LOk = false;
  const int32_t LValue = AIni.ReadString(ASection, AKey, QString()).trimmed().toInt(&LOk);
  return LOk ? LValue : 0;
}

// One parsed value of the OpenFiles section. Highlighter and Color stay empty when the value has
// fewer than three fields.
struct TOpenFilesEntry
{
  QString Filename;
  QString Highlighter;
  QString Color;
};

// "name;highlighter;theme;": the last three fields are read from the right,
// so that a name holding ";" stays whole.
TOpenFilesEntry ParseOpenFilesEntry(const QString& AValue)
{
  TOpenFilesEntry LEntry;
  QString LRest = AValue;
  // The trailing ";" is dropped first, so that the last field found below is the theme and not an
  // empty tail.
  if (LRest.endsWith(u';'))
    LRest.chop(1);
  const qsizetype LThemeAt = LRest.lastIndexOf(u';');
  // The highlighter separator is searched only to the left of the theme separator. A theme
  // separator at position 0 leaves no room for one, so the value falls to the short form.
  const qsizetype LHighlighterAt = LThemeAt > 0 ? LRest.lastIndexOf(u';', LThemeAt - 1) : -1;
  // With fewer than two separators, the text up to the first ";" is taken as the name. For example
  // "readme" gives "readme" with no highlighter and no theme.
  if (LHighlighterAt < 0)
  {
    LEntry.Filename = AValue.section(u';', 0, 0);
    return LEntry;
  }
  // Tracing "x.pdf;;;": the chopped text is "x.pdf;;", LThemeAt is 6 and LHighlighterAt is 5. That
  // gives the name "x.pdf" and an empty highlighter and theme, which is the form WriteIniFile
  // writes for PDF and image tabs.
  LEntry.Filename = LRest.left(LHighlighterAt);
  LEntry.Highlighter = LRest.mid(LHighlighterAt + 1, LThemeAt - LHighlighterAt - 1);
  LEntry.Color = LRest.mid(LThemeAt + 1);
  return LEntry;
}

// The bookmarks file may hold the text of private lines: it is the user's
// alone from its first byte on.
void EnsurePrivateFile(const QString& AFilename)
{
  const QByteArray LPath = QFile::encodeName(AFilename);
  // O_CREAT without O_TRUNC makes a missing file with mode 0600 and leaves an existing file's
  // contents alone. The handle is only needed for the creation, so it is closed at once.
  const int LHandle = ::open(LPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (LHandle >= 0)
    ::close(LHandle);
  // A file that already existed keeps its old mode from open, so the owner-only permissions are
  // set here as well.
  QFile::setPermissions(AFilename, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// Rewrites this document's section of the bookmarks file. Nothing is written when settings files
// are off, when the option to save bookmarks is off, or when the document has no file name, since
// the section is keyed by that name.
void TsTabSheet::SaveBookmarks()
{
  TVelloc* LEditor = FText.Editor;
  if (!AppParams.UseIni || !OptionsContainer().LeftMarginSaveBookmarks() || !LEditor ||
      LEditor->FullFilename().isEmpty())
    return;
  try
  {
    const QString LFilename = GetAppFilename(TAppFileType::aftBookmarks);
    EnsurePrivateFile(LFilename);
    {
      TIniFile LFile(LFilename, QStringConverter::Utf8);
      // The section name is built from the document's full name made into a valid file name. Each
      // document therefore has one section, and saving again replaces it.
      const QString LSection = QStringLiteral("Bookmarks_") + MakeValidFileName(LEditor->FullFilename(), false);
      // The old section is erased before anything is written. A document whose last bookmark was
      // removed then leaves no section behind, because nothing is rewritten when the list is
      // empty.
      if (LFile.SectionExists(LSection))
        LFile.EraseSection(LSection);
      const TVellocMarkList* LMarks = LEditor->Bookmarks();
      if (LMarks->Count() > 0)
      {
        LFile.WriteString(LSection, QStringLiteral("Filename"), LEditor->FullFilename());
        for (int32_t LIndex = 0; LIndex < LMarks->Count(); ++LIndex)
        {
          const TVellocMark* LMark = LMarks->Items(LIndex);
          const int32_t LLine = LMark->Line();
          // A mark whose line lies outside the current text gets an empty text rather than an
          // out-of-range read.
          const QString LText =
              LLine >= 0 && LLine < LEditor->Lines()->Count() ? LEditor->Lines()->Get(LLine) : QString();
          // The key is the position in the list, and the value is "index;line;char;image;text".
          // The line text comes last, so any ";" it holds stays inside the final field.
          LFile.WriteString(LSection, QString::number(LIndex),
                            QStringLiteral("%1;%2;%3;%4;%5")
                                .arg(LMark->Index())
                                .arg(LLine)
                                .arg(LMark->Char())
                                .arg(LMark->ImageIndex())
                                .arg(LText));
        }
      }
    }
    // The inner block has ended the TIniFile's life by this point. The owner-only permissions are
    // set again on the file as it was left after that object.
    QFile::setPermissions(LFilename, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  catch (const Exception& E)
  {
    // Also reached from the destructor: nothing may leave it.
    qWarning("%s", qUtf8Printable(E.Message()));
  }
}

// Rewrites every per-tab list section and the file-type sections. It does nothing when settings
// files are off or the page control is gone.
void TEditor::WriteIniFile()
{
  if (!AppParams.UseIni || !FPageControlAlive)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
  // Every list section, including the ones that are only erased, is cleared first. This keeps keys
  // of tabs closed since the last write from lingering beside the new ones.
  for (const char* LSection : CListSections)
    LIni.EraseSection(QString::fromLatin1(LSection) + INIPostFix);
  const auto LWrite = [this, &LIni](const char* ASection, const QString& AKey, const QString& AValue)
  { LIni.WriteString(QString::fromLatin1(ASection) + INIPostFix, AKey, AValue); };
  if (LOptions.DocSaveTabs())
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    {
      auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex));
      if (!LPage || LPage->EasterEgg())
        continue;
      const QString LKey = QString::number(LIndex);
      TVelloc* LEditor = LPage->Editor();
      if (!LEditor || !LPage->TabVisible() || LPage->Flags().SFTPStream)
      {
        // Tabs without a visible text editor, and SFTP streams, keep only their name. PDF and
        // image tabs get the ";;;" tail, and any other such tab is left out entirely.
        if (LPage->PDFView().PDFiumControl && !LPage->PDFView().PDFiumControl->Filename().isEmpty())
          LWrite("OpenFiles", LKey, LPage->PDFView().PDFiumControl->Filename() + QStringLiteral(";;;"));
        else if (LPage->ImageView().Image32 && !LPage->ImageView().Bitmap32Filename.isEmpty())
          LWrite("OpenFiles", LKey, LPage->ImageView().Bitmap32Filename + QStringLiteral(";;;"));
        continue;
      }
      // An untitled document is kept only when hot exit is on and the text is modified. HotSave
      // gives such a document the name of its copy, which is then the name written here.
      if (LEditor->FullFilename().trimmed().isEmpty() && !(LOptions.HotExit() && LEditor->Modified()))
        continue;
      // A line break in a name would break the settings file open.
      if (LEditor->FullFilename().contains(u'\n') || LEditor->FullFilename().contains(u'\r'))
        continue;
      LWrite(
          "OpenFiles", LKey,
          QStringLiteral("%1;%2;%3;")
              .arg(LEditor->FullFilename(), LEditor->Highlighter()->Name(), LEditor->Highlighter()->Colors()->Name()));
      if (!LEditor->HotFilename().isEmpty())
      {
        LWrite("HotFiles", LKey, LEditor->HotFilename());
        // The copy is in UTF-8 or UTF-16; the document goes on in its own.
        LWrite("HotEncodings", LKey, LEditor->Lines()->Encoding()->EncodingName());
      }
      LWrite("Minimaps", LKey, BoolText(LEditor->Minimap()->Visible()));
      LWrite("BookmarkLists", LKey,
             BoolText(LPage->BookmarkList().BookmarkListPanel && LPage->BookmarkList().BookmarkListPanel->isVisible()));
      LWrite("CanClose", LKey, BoolText(LPage->Flags().CanClose));
      LWrite("ReadOnly", LKey, BoolText(LEditor->ReadOnly()));
      // Columns are written as the editor counts them and read back so.
      const TVellocTextPosition LCaret = LEditor->TextPosition();
      LWrite("CaretY", LKey, QString::number(LCaret.Line));
      LWrite("CaretX", LKey, QString::number(LCaret.Char));
      const TVellocTextPosition LStart = LEditor->SelectionStartPosition();
      const TVellocTextPosition LEnd = LEditor->SelectionEndPosition();
      LWrite("SelectionStartY", LKey, QString::number(LStart.Line));
      LWrite("SelectionStartX", LKey, QString::number(LStart.Char));
      LWrite("SelectionEndY", LKey, QString::number(LEnd.Line));
      LWrite("SelectionEndX", LKey, QString::number(LEnd.Char));
    }
  // The active page's index is stored, or -1 when no page is active. It matches the keys above
  // because both come from the page index.
  LIni.WriteInteger(QStringLiteral("Options") + INIPostFix, QStringLiteral("ActivePageIndex"),
                    FPageControl->ActivePage() ? FPageControl->currentIndex() : -1);
  // The file-type sections carry no INIPostFix, unlike the list sections.
  for (const char* LSection : {"FileTypes", "FileTypes1", "FileTypes2", "FileTypes3"})
    LIni.EraseSection(QString::fromLatin1(LSection));
  const QStringList& LTypes = LOptions.FileTypes();
  const TMyMultiStringHolderCollection& LHolder = OptionsTextSource().FileTypesHolder().MultipleStrings();
  // Only as many entries as the shorter of the option list and the holder collection are written.
  // This keeps both indexes in range.
  for (int32_t LIndex = 0; LIndex < LTypes.size() && LIndex < LHolder.Count(); ++LIndex)
  {
    // The masks are the last parentheses, so a description may hold one.
    LIni.WriteString(
        QStringLiteral("FileTypes"), LHolder[LIndex]->Name(),
        QStringLiteral("%1 (%2)").arg(FileTypeDescription(LHolder[LIndex]->Text()), FileTypeMaskText(LTypes[LIndex])));
  }
}

// Reopens the tabs listed in the settings file and makes the stored active one current again.
// Returns true only when at least one tab was opened or found.
bool TEditor::ReadIniOpenFiles()
{
  if (!AppParams.UseIni || !FPageControlAlive)
    return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Hidden by its own flag, not by a window not shown yet: the page control
  // must not stay hidden after a reopen at start.
  const bool LWasVisible = !FPageControl->isHidden();
  // Hiding the control during the reopen keeps each Open from repainting it.
  FPageControl->setVisible(false);
  // The guard runs on every return. FPageControlAlive is checked because the control may be gone
  // by then, and the cursor pushed above is always popped.
  const auto LCleanUp = qScopeGuard(
      [this, LWasVisible]
      {
        if (FPageControlAlive)
          FPageControl->setVisible(LWasVisible);
        QGuiApplication::restoreOverrideCursor();
      });
  const TOptionsContainer& LOptions = OptionsContainer();
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
  const auto LRead = [this, &LIni](const char* ASection, const QString& AKey)
  { return LIni.ReadString(QString::fromLatin1(ASection) + INIPostFix, AKey, QString()); };
  const auto LInt = [this, &LIni](const char* ASection, const QString& AKey)
  { return IntOf(LIni, QString::fromLatin1(ASection) + INIPostFix, AKey); };
  QStringList LKeys;
  LIni.ReadSection(QStringLiteral("OpenFiles") + INIPostFix, LKeys);
  // Which tab each key reopened: "ActivePageIndex" names a key, and only a
  // reopened one may become active.
  QHash<int32_t, QPointer<TsTabSheet>> LReopened;
  bool LOpened = false;
  std::unique_ptr<TProgressDialog> LProgress;
  // A progress dialog is only shown for more than 10 entries.
  if (LKeys.size() > 10)
  {
    QString LMessage = LanguageDataModule().GetConstant(QStringLiteral("LoadingFiles"));
    if (LMessage.isEmpty())
      LMessage = QStringLiteral("Loading files...");
    LProgress = std::make_unique<TProgressDialog>(FPageControl->window(), 0, 100, LMessage, false, false);
    LProgress->show();
  }
  int32_t LNumber = 0;
  for (const QString& LKey : LKeys)
  {
    ++LNumber;
    if (LProgress)
    {
      // Each entry adds 100 divided by the entry count, rounded down. For example, 25 entries add
      // 4 each.
      LProgress->GaugeAddProgress(100 / int(LKeys.size()));
      LProgress->SetGaugeTextToPrint(QStringLiteral("%1/%2").arg(LNumber).arg(LKeys.size()));
    }
    const TOpenFilesEntry LEntry = ParseOpenFilesEntry(LRead("OpenFiles", LKey));
    const QString LHot = LRead("HotFiles", LKey);
    // The copy counts only when its name is set and a regular file has that name.
    const bool LHotExists = !LHot.isEmpty() && QFileInfo(LHot).isFile();
    // A file gone meanwhile still comes back from its unsaved copy.
    if (LEntry.Filename.isEmpty() || (!QFileInfo::exists(LEntry.Filename) && !LHotExists))
      continue;
    TEditorOpenParams LParams = TEditorOpenParams::New();
    LParams.Filename = LEntry.Filename;
    LParams.HotFilename = LHot;
    LParams.HotEncoding = LRead("HotEncodings", LKey);
    LParams.Highlighter = LEntry.Highlighter;
    LParams.Color = LEntry.Color;
    LParams.Char = LInt("CaretX", LKey);
    LParams.Line = LInt("CaretY", LKey);
    LParams.SelectionStartChar = LInt("SelectionStartX", LKey);
    LParams.SelectionStartLine = LInt("SelectionStartY", LKey);
    LParams.SelectionEndChar = LInt("SelectionEndX", LKey);
    LParams.SelectionEndLine = LInt("SelectionEndY", LKey);
    LParams.ShowMinimap = BoolOf(LRead("Minimaps", LKey), LOptions.MinimapVisible());
    LParams.ShowBookmarkList = BoolOf(LRead("BookmarkLists", LKey), LOptions.BookmarkListVisible());
    LParams.CanClose = BoolOf(LRead("CanClose", LKey), true);
    LParams.ReadOnly = BoolOf(LRead("ReadOnly", LKey), false);
    LParams.StartUp = true;
    // The pages are listed before Open, so that a page added by it can be told from those already
    // there.
    QList<QWidget*> LBefore;
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount(); ++LIndex)
      LBefore.append(FPageControl->widget(LIndex));
    const int32_t LCountBefore = FPageControl->PageCount();
    Open(LParams);
    TsTabSheet* LPage = nullptr;
    // The first page that was not there before is the one Open created. The search stops before
    // the last page.
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1 && !LPage; ++LIndex)
      if (!LBefore.contains(FPageControl->widget(LIndex)))
        LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex));
    // When Open added no page, the active page is taken as the one it reopened.
    if (!LPage && FPageControl->PageCount() == LCountBefore)
      LPage = GetActivePage();
    if (!LPage)
      continue;
    LOpened = true;
    bool LIsNumber = false;
    // Only numeric keys can match ActivePageIndex. A tab opened from another key still counts for
    // LOpened.
    const int32_t LKeyValue = LKey.toInt(&LIsNumber);
    if (LIsNumber)
      LReopened.insert(LKeyValue, LPage);
  }
  try
  {
    // The hot-save folder is removed once it is empty, with hidden and system entries counted as
    // contents. A failure here is reported and does not stop the reopen.
    const QDir LHotSaves(GetHotSavesPath());
    if (LHotSaves.exists() && LHotSaves.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
      QDir().rmdir(LHotSaves.absolutePath());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  bool LActiveSet = false;
  bool LIndexGiven = false;
  const int32_t LActive =
      LIni.ReadString(QStringLiteral("Options") + INIPostFix, QStringLiteral("ActivePageIndex"), QStringLiteral("0"))
          .trimmed()
          .toInt(&LIndexGiven);
  // LReopened gives a null pointer for a key it lacks, or for a tab deleted since. Either case
  // falls through to the fallback below.
  if (LIndexGiven && LReopened.value(LActive))
  {
    SetActivePage(LReopened.value(LActive));
    LActiveSet = true;
    if (SetTitleBarMenuCaptions)
      SetTitleBarMenuCaptions();
  }
  // The new-tab page never stays active over a reopened document.
  if (!LActiveSet && LOpened && !GetActivePage())
    SetActivePage(DocumentPage(0));
  // The list of watched files is refreshed so that it takes in the tabs just opened.
  UpdateWatchedFiles();
  return LOpened;
}

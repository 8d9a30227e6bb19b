// probe dialog-run: one of the pickers offscreen, driven by real key and
// mouse events; it prints what the picker reports.

#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeDialogRunRecords.h"
#include "ProbeHelpWindows.h"
#include "ProbeLanguageEditor.h"

#include "Action.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "MyControl.CharacterMap.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Google.Translate.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.AES.h"
#include "Scrivora.Dialog.CompareOptions.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Dialog.Information.h"
#include "Scrivora.Dialog.Options.BarItems.h"
#include "Scrivora.Dialog.Popup.Encoding.h"
#include "Scrivora.Dialog.Popup.Files.h"
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"
#include "Scrivora.Dialog.Popup.Highlighter.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.ASCIIArtTool.h"
#include "Scrivora.Form.CharacterMap.h"
#include "Scrivora.Form.Shortcuts.h"
#include "Scrivora.Form.Text.Insert.h"
#include "Scrivora.Form.Translate.h"
#include "Scrivora.Main.TestState.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.RightMargin.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>

namespace ProbeDialogRunCommand
{
namespace
{

// The same text is printed for a missing name, an unknown step and an unknown dialog.
const char* const CUsage =
    "usage: probe dialog-run NAME [--ini FILE] [--languages DIR --language L] [--answers A,...]\n"
    "       [--entries FILE] [--current TEXT] [--parent-height H] [--editor FILE [--read-only]]\n"
    "       [--map-size WxH] [--file PATH] [--actions FILE] [--type encrypt|decrypt] [--select L:C-L:C] STEP...\n"
    "names: PopupEncodingDialog PopupFilesDialog PopupHighlighterDialog PopupHighlighterColorDialog\n"
    "       CharacterMapForm TextInsertForm ASCIIArtToolForm\n"
    "       ChangedFilesDialog SaveChangesDialog FilesSelectDialog TabsSelectDialog InformationDialog\n"
    "       OptionsMenuBarItemsDialog OptionsToolbarItemsDialog CompareOptionsDialog AESDialog\n"
    "       ExecuteDialog [--ini FILE] HighlightLineEditDialog SnippetEditDialog [--record JSON]\n"
    "       AboutDialog LicenseForm ShortcutsForm TranslateForm [--url BASE] [--timeout MS]\n"
    "       LanguageEditorForm (steps expand:SECTION edit:SECTION|ENTRY|COLUMN=TEXT save open:PATH new:PATH close)\n"
    "steps: type:OBJECT=TEXT keys:OBJECT=KEY KEY... click:OBJECT[:ROW] click:CharacterMap:CODE select:OBJECT=TEXT "
    "action:NAME wait:MS shot:PNG dump\n";

// The window the steps act on: a popup or dialog in front, else the picker.
QWidget* Topmost(QWidget* APicker)
{
  // A popup is preferred to a modal dialog, so a popup opened over a modal dialog receives the
  // steps.
  if (QWidget* LPopup = QApplication::activePopupWidget())
    return LPopup;
  if (QWidget* LModal = QApplication::activeModalWidget())
    return LModal;
  return APicker;
}

QJsonArray RectArray(const QRect& ARect)
{
  // The rectangle as [x, y, width, height].
  return QJsonArray{ARect.x(), ARect.y(), ARect.width(), ARect.height()};
}

QJsonObject Dump(const QWidget* AWindow, const TVelloc* ATarget)
{
  // The focus widget is application-wide, so it may lie outside AWindow.
  const QWidget* LFocus = QApplication::focusWidget();
  QJsonObject LDump{{QStringLiteral("width"), AWindow->width()},
                    {QStringLiteral("height"), AWindow->height()},
                    {QStringLiteral("visible"), AWindow->isVisible()},
                    {QStringLiteral("modal"), AWindow->isModal()},
                    {QStringLiteral("focus"), LFocus ? LFocus->objectName() : QString()},
                    {QStringLiteral("controls"), WindowControlsJson(AWindow)}};
  // The extra keys appear only when their source exists: "rightMargin" for a child named Editor,
  // "map" for a character map, "fills" for the shortcuts form, and "targetText" when a target
  // editor was opened.
  if (const auto* LEditor = AWindow->findChild<const TVelloc*>(QStringLiteral("Editor")))
    LDump.insert(QStringLiteral("rightMargin"), LEditor->RightMargin()->Position());
  if (const auto* LMap = AWindow->findChild<const TMyCharacterMap*>(QStringLiteral("CharacterMap")))
  {
    const auto* LStatus = AWindow->findChild<const QLabel*>(QStringLiteral("StatusText"));
    const auto* LPanel = AWindow->findChild<const QWidget*>(QStringLiteral("PanelImage"));
    LDump.insert(QStringLiteral("map"),
                 QJsonObject{{QStringLiteral("col"), LMap->Col()},
                             {QStringLiteral("row"), LMap->Row()},
                             {QStringLiteral("topRow"), LMap->TopRow()},
                             {QStringLiteral("colCount"), LMap->ColCount()},
                             {QStringLiteral("rowCount"), LMap->RowCount()},
                             {QStringLiteral("visibleRowCount"), LMap->VisibleRowCount()},
                             {QStringLiteral("status"), LStatus ? LStatus->text() : QString()},
                             {QStringLiteral("magnifier"),
                              LPanel && LPanel->isVisible() ? RectArray(LPanel->geometry()) : QJsonArray()},
                             {QStringLiteral("mapRect"), RectArray(LMap->geometry())}});
  }
  if (const auto* LShortcuts = qobject_cast<const TShortcutsForm*>(AWindow))
    LDump.insert(QStringLiteral("fills"), LShortcuts->Fills());
  if (ATarget)
    LDump.insert(QStringLiteral("targetText"), ATarget->Text());
  AddLanguageEditorDump(AWindow, LDump);
  return LDump;
}

QWidget* FindControl(QWidget* AWindow, const QString& AName)
{
  // A step may name the window itself as well as any descendant.
  if (AName == AWindow->objectName())
    return AWindow;
  return AWindow->findChild<QWidget*>(AName);
}

void ClickRow(QAbstractItemView* AView, const QModelIndex& AIndex)
{
  // The view is scrolled first, so the row's visual rectangle lies inside the viewport before its
  // centre is clicked.
  AView->scrollTo(AIndex);
  QTest::mouseClick(AView->viewport(), Qt::LeftButton, {}, AView->visualRect(AIndex).center());
}

QString JsonLine(const QJsonValue& AValue)
{
  // Any value that is not an array is written as an object; a value that is neither prints as {}.
  if (AValue.isArray())
    return QString::fromUtf8(QJsonDocument(AValue.toArray()).toJson(QJsonDocument::Compact));
  return QString::fromUtf8(QJsonDocument(AValue.toObject()).toJson(QJsonDocument::Compact));
}

QJsonArray CheckMarks(const TFileListDialog& ADialog)
{
  QJsonArray LMarks;
  // One boolean per row, in display order.
  for (int32_t LRow = 0; LRow < ADialog.RowCount(); ++LRow)
    LMarks.append(ADialog.Checked(LRow));
  return LMarks;
}

// The program's modal dialogs: the steps run while the dialog is up; -1 for a
// name that is not one of them.
int RunModalDialog(const QString& AName, const QStringList& AEntries, const QString& AFile, const QString& AActionsFile,
                   const std::function<int(QWidget*)>& ARunSteps)
{
  // Only these names are handled here; any other name returns -1 so the caller can try the
  // pickers.
  static const QStringList CNames{
      QStringLiteral("ChangedFilesDialog"),        QStringLiteral("SaveChangesDialog"),
      QStringLiteral("FilesSelectDialog"),         QStringLiteral("TabsSelectDialog"),
      QStringLiteral("InformationDialog"),         QStringLiteral("OptionsMenuBarItemsDialog"),
      QStringLiteral("OptionsToolbarItemsDialog"), QStringLiteral("CompareOptionsDialog")};
  if (!CNames.contains(AName))
    return -1;
  int LStepsResult = 0;
  // The runner takes the place of the dialog's modal loop. It shows and activates the dialog, runs
  // the remaining steps on it, and returns the dialog's result.
  SetModalRunner(
      [&LStepsResult, &ARunSteps](QDialog* ADialog) -> int
      {
        ADialog->show();
        ADialog->activateWindow();
        const bool LActive = QTest::qWaitForWindowActive(ADialog);
        Q_UNUSED(LActive);
        LStepsResult = ARunSteps(ADialog);
        // Left open by the steps: cancelled.
        return ADialog->isVisible() ? int(mrCancel) : ADialog->result();
      });
  // The guard clears the runner on every return, including the early return 1 for an unreadable
  // actions file.
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  const auto LResult = [](bool AValue)
  { ProbeOut(AValue ? QStringLiteral("result true\n") : QStringLiteral("result false\n")); };
  if (AName == u"ChangedFilesDialog")
  {
    // "path[TAB flags]", flags of unchanged, auto and modified.
    QStringList LNames;
    QList<TChangedFileItem> LItems;
    for (qsizetype LIndex = 0; LIndex < AEntries.size(); ++LIndex)
    {
      // section(u'\t', 1) keeps everything after the first tab, and the item's flags come from
      // substring tests on it. For example, "a.txt\tauto" makes the not-unchanged test and the
      // auto test true, and the modified test false. An entry without a tab gets empty flags.
      const QString LFlags = AEntries[LIndex].section(u'\t', 1);
      LNames.append(AEntries[LIndex].section(u'\t', 0, 0));
      LItems.append({int32_t(LIndex), !LFlags.contains(QLatin1String("unchanged")), FileStamp(LNames.last()),
                     LFlags.contains(QLatin1String("auto")), LFlags.contains(QLatin1String("modified"))});
    }
    TChangedFilesDialog LDialog;
    LResult(LDialog.Execute(LNames, LItems, nullptr));
    QJsonArray LRows;
    // RowEntry maps each displayed row back to an entry index, so the rows print as paths in
    // display order. value() gives an empty string for an index out of range.
    for (int32_t LRow = 0; LRow < LDialog.RowCount(); ++LRow)
      LRows.append(LNames.value(LDialog.RowEntry(LRow)));
    ProbeOut(QStringLiteral("rows ") + JsonLine(LRows) + u'\n');
    ProbeOut(QStringLiteral("checked ") + JsonLine(CheckMarks(LDialog)) + u'\n');
  }
  else if (AName == u"SaveChangesDialog")
  {
    TSaveChangesDialog LDialog;
    const int LAnswer = LDialog.Execute(AEntries, nullptr);
    // Any answer other than yes or no prints cancel.
    ProbeOut(QStringLiteral("result %1\n")
                 .arg(LAnswer == mrYes  ? QStringLiteral("yes")
                      : LAnswer == mrNo ? QStringLiteral("no")
                                        : QStringLiteral("cancel")));
    ProbeOut(QStringLiteral("checked ") + JsonLine(CheckMarks(LDialog)) + u'\n');
  }
  else if (AName == u"FilesSelectDialog")
  {
    TFilesSelectDialog LDialog;
    LResult(LDialog.Execute(AEntries, nullptr));
    ProbeOut(QStringLiteral("checked ") + JsonLine(CheckMarks(LDialog)) + u'\n');
  }
  else if (AName == u"TabsSelectDialog")
  {
    TTabsSelectDialog LDialog;
    LResult(LDialog.Execute(AEntries, nullptr));
    ProbeOut(QStringLiteral("checked ") + JsonLine(CheckMarks(LDialog)) + u'\n');
  }
  else if (AName == u"InformationDialog")
  {
    // The counts of the file's text as UTF-8.
    QFile LFile(AFile);
    const QString LText = LFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(LFile.readAll()) : QString();
    int32_t LWords = 0;
    int32_t LCharacters = 0;
    bool LInWord = false;
    // A word starts at each non-space character that follows a space or the start of the text, and
    // characters count only above the space code. For example, "ab  c\n" gives 2 words and 3
    // characters.
    for (const QChar LChar : LText)
    {
      const bool LBlank = LChar.isSpace();
      LWords += !LBlank && !LInWord;
      LInWord = !LBlank;
      LCharacters += LChar > u' ';
    }
    // As the editor counts: the empty line after a last break is a line.
    const int32_t LLines = int32_t(LText.count(u'\n') + 1);
    TInformationDialog* LShown = nullptr;
    QJsonObject LValues;
    // This runner replaces the one set above for this dialog alone. It reads the labels tagged 1
    // and all line edits before showing the dialog, so the printed values are the ones the dialog
    // was given, not ones the steps typed later.
    SetModalRunner(
        [&](QDialog* ADialog) -> int
        {
          for (QLabel* LLabel : ADialog->findChildren<QLabel*>())
            if (LLabel->property("Tag").toInt() == 1)
              LValues.insert(LLabel->objectName(), LLabel->text());
          for (QLineEdit* LMemo : ADialog->findChildren<QLineEdit*>())
            LValues.insert(LMemo->objectName(), LMemo->text());
          LShown = qobject_cast<TInformationDialog*>(ADialog);
          ADialog->show();
          ADialog->activateWindow();
          const bool LActive = QTest::qWaitForWindowActive(ADialog);
          Q_UNUSED(LActive);
          LStepsResult = ARunSteps(ADialog);
          return ADialog->isVisible() ? int(mrCancel) : ADialog->result();
        });
    // The last count passed is the text's length in UTF-16 code units.
    TInformationDialog::ClassShowModal(nullptr, AFile, LLines, LWords, LCharacters, LText.size());
    ProbeOut(QStringLiteral("values ") + JsonLine(LValues) + u'\n');
    // The result is true only if the dialog actually came through the runner.
    LResult(LShown != nullptr);
  }
  else if (AName == u"OptionsMenuBarItemsDialog" || AName == u"OptionsToolbarItemsDialog")
  {
    TActionUsedList LActions;
    int32_t LImages = 0;
    QByteArray LJson;
    // The actions file is optional, but one that is named and cannot be opened returns 1.
    if (!AActionsFile.isEmpty())
    {
      QFile LFile(AActionsFile);
      if (!LFile.open(QIODevice::ReadOnly))
      {
        ProbeError(QStringLiteral("cannot read %1\n").arg(AActionsFile));
        return 1;
      }
      LJson = LFile.readAll();
    }
    std::unique_ptr<TMainForm> LForm;
    // Without an actions file, the list comes from a real main window built with -noini. With an
    // actions file, the list holds only the file's entries.
    if (AActionsFile.isEmpty())
    {
      // The real main window's list, without settings.
      const QStringList LArguments{QStringLiteral("-noini")};
      ReadAppParams(LArguments, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scrivora")));
      LForm = std::make_unique<TMainForm>(LArguments);
      LActions = LForm->GetActionUsedList();
    }
    // Without a file, LJson is empty, fromJson gives a null document, and its array is empty, so
    // nothing is added.
    for (const QJsonValue& LValue : QJsonDocument::fromJson(LJson).array())
    {
      auto LEntry = std::make_unique<TActionUsed>();
      TAction& LAction = *LEntry->Action;
      LAction.setObjectName(LValue[QStringLiteral("name")].toString());
      LAction.setText(LValue[QStringLiteral("caption")].toString());
      LAction.SetHint(LValue[QStringLiteral("hint")].toString());
      // A missing "image" gives -1. LImages ends as the highest index plus one; for example,
      // indexes 0 and 4 give 5.
      LAction.SetImageIndex(LValue[QStringLiteral("image")].toInt(-1));
      LAction.SetTag(LValue[QStringLiteral("tag")].toInt());
      LEntry->Used = LValue[QStringLiteral("used")].toBool();
      LImages = std::max(LImages, LAction.ImageIndex() + 1);
      LActions.push_back(std::move(LEntry));
    }
    TImageList LImageList;
    // Icons are built only when there is no main window. Each is a plain 16x16 square whose hue is
    // image*37 mod 360; for example, image 10 gets hue 10.
    for (int32_t LImage = 0; LForm == nullptr && LImage < LImages; ++LImage)
    {
      QPixmap LPixmap(16, 16);
      LPixmap.fill(QColor::fromHsv(LImage * 37 % 360, 200, 220));
      LImageList.Add(QIcon(LPixmap));
    }
    // The cast gives both branches of the conditional one type. LOwned then deletes the dialog on
    // every path out of this branch.
    TOptionsBarItemsDialog* LDialog =
        AName == u"OptionsMenuBarItemsDialog"
            ? static_cast<TOptionsBarItemsDialog*>(
                  OptionsMenuBarItemsDialog(&LActions, LForm ? LForm->ImageList16 : &LImageList))
            : OptionsToolbarItemsDialog(&LActions, LForm ? LForm->ImageList16 : &LImageList);
    const std::unique_ptr<TOptionsBarItemsDialog> LOwned(LDialog);
    QJsonArray LRows;
    // The rows are printed before the dialog opens, and rows with a drop-down get a " v" suffix.
    for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
      LRows.append(LDialog->RowAction(LRow)->objectName() +
                   (LDialog->RowDropDown(LRow) ? QStringLiteral(" v") : QString()));
    ProbeOut(QStringLiteral("rows ") + JsonLine(LRows) + u'\n');
    // Open goes through the modal runner, so the steps run inside this call.
    const bool LOK = LDialog->Open();
    LResult(LOK);
    QJsonArray LChosen;
    // The chosen list stays empty unless the dialog was accepted.
    for (int32_t LRow = 0; LOK && LRow < LDialog->RowCount(); ++LRow)
      if (LDialog->Checked(LRow))
        LChosen.append(LDialog->RowAction(LRow)->objectName());
    ProbeOut(QStringLiteral("chosen ") + JsonLine(LChosen) + u'\n');
  }
  else
  {
    // Any other listed name is CompareOptionsDialog. Its colour names come from the entries, or
    // from the language's list when there are none.
    OptionsContainer().HighlighterColorStrings =
        AEntries.isEmpty() ? LanguageDataModule().GetHighlighterColors() : AEntries;
    LResult(TCompareOptionsDialog::ClassShowModal(nullptr));
    const TOptionsContainer& LOptions = OptionsContainer();
    ProbeOut(QStringLiteral("options ") +
             JsonLine(QJsonObject{{QStringLiteral("CompareColor"), LOptions.CompareColor()},
                                  {QStringLiteral("CompareIgnoreCase"), LOptions.CompareIgnoreCase()},
                                  {QStringLiteral("CompareIgnoreBlanks"), LOptions.CompareIgnoreBlanks()},
                                  {QStringLiteral("CompareShowSpecialChars"), LOptions.CompareShowSpecialChars()}}) +
             u'\n');
  }
  // The steps' exit code is returned; the dialog's own result was only printed.
  return LStepsResult;
}

// "L:C" from 1, as a text position (line from 0, char from 1).
bool ParsePosition(const QString& AText, TVellocTextPosition& APosition)
{
  bool LLineOk = false;
  bool LCharOk = false;
  APosition.Line = AText.section(u':', 0, 0).toInt(&LLineOk) - 1;
  APosition.Char = AText.section(u':', 1, 1).toInt(&LCharOk);
  return LLineOk && LCharOk && APosition.Line >= 0 && APosition.Char >= 1;
}

// The real dialog on an editor that holds the file: its modal run is the
// steps, on the dialog shown without a loop of its own.
int RunAESDialog(const QString& AType, const QString& AEditorFile, const QString& ASelect,
                 const std::function<int(QWidget*)>& ARunSteps)
{
  if ((AType != u"encrypt" && AType != u"decrypt") || AEditorFile.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe dialog-run AESDialog --type encrypt|decrypt --editor FILE "
                              "[--select L:C-L:C] STEP...\n"));
    return 2;
  }
  QWidget LWindow;
  LWindow.resize(600, 400);
  TVelloc LEditor(&LWindow);
  LEditor.resize(600, 400);
  LEditor.LoadFromFile(AEditorFile);
  if (!ASelect.isEmpty())
  {
    TVellocTextPosition LBegin;
    TVellocTextPosition LEnd;
    // "L:C-L:C" is split at the first hyphen into begin and end.
    if (!ParsePosition(ASelect.section(u'-', 0, 0), LBegin) || !ParsePosition(ASelect.section(u'-', 1, 1), LEnd))
    {
      ProbeError(QStringLiteral("bad selection \"%1\"\n").arg(ASelect));
      return 2;
    }
    // The caret goes to the end, with the selection running from begin to end.
    LEditor.SetTextPositionAndSelection(LEnd, LBegin, LEnd);
  }
  LWindow.show();
  int LStepsResult = 0;
  SetModalRunner(
      [&ARunSteps, &LStepsResult](QDialog* ADialog)
      {
        // The result is preset to cancel, so a dialog the steps close without setting a result
        // reports cancel.
        ADialog->setResult(mrCancel);
        ADialog->show();
        const bool LExposed = QTest::qWaitForWindowExposed(ADialog);
        Q_UNUSED(LExposed);
        LStepsResult = ARunSteps(ADialog);
        if (ADialog->isVisible())
          ADialog->done(mrCancel);
        return ADialog->result();
      });
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  // The modal run happens inside Execute, so the steps have finished by the time it returns.
  const bool LResult = AESDialog(&LWindow)->Execute(
      AType == u"encrypt" ? TAESExecuteType::etEncrypt : TAESExecuteType::etDecrypt, &LEditor);
  // Objects scheduled with deleteLater during the run are destroyed before the editor is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A failed step returns its own code and prints none of the result lines.
  if (LStepsResult != 0)
    return LStepsResult;
  ProbeOut(LResult ? QStringLiteral("result true\n") : QStringLiteral("result false\n"));
  ProbeOut(QStringLiteral("modified %1\n").arg(LEditor.Modified() ? u"true" : u"false"));
  const QJsonArray LText{LEditor.Text()};
  const QByteArray LJson = QJsonDocument(LText).toJson(QJsonDocument::Compact);
  // The text is wrapped in a one-element JSON array and the brackets are cut off, leaving a
  // quoted, escaped JSON string. For example, a"b prints as "a\"b".
  ProbeOut(QStringLiteral("text ") + QString::fromUtf8(LJson.mid(1, LJson.size() - 2)) + u'\n');
  return 0;
}

int Run(const QStringList& AArguments)
{
  if (AArguments.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  const QString LName = AArguments.first();
  QString LEntriesFile;
  QString LIniFile;
  QString LRecord;
  QString LCurrent;
  QString LFile;
  QString LActionsFile;
  int32_t LParentHeight = 0;
  QString LEditorFile;
  bool LReadOnly = false;
  QSize LMapSize;
  QString LType;
  QString LSelect;
  QString LTranslateUrl;
  int32_t LTranslateTimeout = 0;
  QStringList LSteps;
  QStringList LAnswers;
  QString LLanguage;
  // Arguments from index 1 are read in order. Anything that is not a known option with its value,
  // including a trailing option missing its value, becomes a step. --ini and --language act at
  // once, so a --language placed before --languages loads before the path is set.
  for (qsizetype LIndex = 1; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--ini" && LIndex + 1 < AArguments.size())
    {
      LIniFile = AArguments[++LIndex];
      OptionsContainer().ReadIniFile(LIniFile);
    }
    else if (LArgument == u"--record" && LIndex + 1 < AArguments.size())
      LRecord = AArguments[++LIndex];
    else if (LArgument == u"--languages" && LIndex + 1 < AArguments.size())
      SetLanguagesPath(AArguments[++LIndex]);
    else if (LArgument == u"--language" && LIndex + 1 < AArguments.size())
    {
      LLanguage = AArguments[++LIndex];
      LoadLanguage(LLanguage);
    }
    else if (LArgument == u"--answers" && LIndex + 1 < AArguments.size())
      LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    else if (LArgument == u"--entries" && LIndex + 1 < AArguments.size())
      LEntriesFile = AArguments[++LIndex];
    else if (LArgument == u"--current" && LIndex + 1 < AArguments.size())
      LCurrent = AArguments[++LIndex];
    else if (LArgument == u"--parent-height" && LIndex + 1 < AArguments.size())
      LParentHeight = AArguments[++LIndex].toInt();
    else if (LArgument == u"--editor" && LIndex + 1 < AArguments.size())
      LEditorFile = AArguments[++LIndex];
    else if (LArgument == u"--read-only")
      LReadOnly = true;
    else if (LArgument == u"--map-size" && LIndex + 1 < AArguments.size())
    {
      // For example, "300x200" gives a 300 by 200 map.
      const QStringList LSize = AArguments[++LIndex].split(u'x');
      LMapSize = QSize(LSize.value(0).toInt(), LSize.value(1).toInt());
    }
    else if (LArgument == u"--file" && LIndex + 1 < AArguments.size())
      LFile = AArguments[++LIndex];
    else if (LArgument == u"--actions" && LIndex + 1 < AArguments.size())
      LActionsFile = AArguments[++LIndex];
    else if (LArgument == u"--type" && LIndex + 1 < AArguments.size())
      LType = AArguments[++LIndex];
    else if (LArgument == u"--select" && LIndex + 1 < AArguments.size())
      LSelect = AArguments[++LIndex];
    else if (LArgument == u"--url" && LIndex + 1 < AArguments.size())
      LTranslateUrl = AArguments[++LIndex];
    else if (LArgument == u"--timeout" && LIndex + 1 < AArguments.size())
      LTranslateTimeout = AArguments[++LIndex].toInt();
    else
      LSteps.append(LArgument);
  }
  QStringList LEntries;
  if (!LEntriesFile.isEmpty())
  {
    QFile LFile(LEntriesFile);
    if (!LFile.open(QIODevice::ReadOnly))
    {
      ProbeError(QStringLiteral("cannot read %1\n").arg(LEntriesFile));
      return 1;
    }
    // One entry per non-empty line of the file, read as UTF-8.
    LEntries = QString::fromUtf8(LFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Message boxes are said, and answered from the list (an unknown answer or
  // none left cancels).
  SetMessageDialogFactory(
      [&LAnswers](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                  TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        // A box with Yes or Cancel counts as a question. Anything else is printed as an error and
        // answered OK, without using up an answer.
        const bool LQuestion = AButtons.Contains(TMsgDlgBtn::mbYes) || AButtons.Contains(TMsgDlgBtn::mbCancel);
        ProbeOut((LQuestion ? QStringLiteral("ask ") : QStringLiteral("error ")) + AMessage + u'\n');
        // Answers are used up in order, one per question, so "--answers yes,no" answers the first
        // two questions.
        TModalResult LResult = LQuestion ? AnswerOf(LAnswers.isEmpty() ? QString() : LAnswers.takeFirst()) : mrOk;
        if (LResult < 0)
          LResult = mrCancel;
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, LResult);
      });
  // LTarget is set only when an editor file is opened for the character map, text insertion or
  // ASCII-art windows. Dump reports its text.
  TVelloc* LTarget = nullptr;
  // The steps on the window in front, ARoot without one; 0, or the exit code.
  // A dialog that a step opens takes the next steps until it closes; then
  // the window under it goes on with the rest.
  qsizetype LNextStep = 0;
  // LNextStep and LOuterRoot are shared by every call. A dialog opened by a step runs a nested
  // call that continues from the same step index. The nested call returns once its root is hidden,
  // and the outer call picks up the remaining steps.
  QWidget* LOuterRoot = nullptr;
  const auto LRunSteps = [&](QWidget* ARoot) -> int
  {
    if (!LOuterRoot)
      LOuterRoot = ARoot;
    while (LNextStep < LSteps.size())
    {
      const QString LStep = LSteps[LNextStep++];
      // For example, "type:Edit=abc" gives kind "type", rest "Edit=abc" and object "Edit".
      // "click:List:3" gives object "List" and row "3".
      const QString LKind = LStep.section(u':', 0, 0);
      const QString LRest = LStep.section(u':', 1);
      const QString LObject = LRest.section(u'=', 0, 0).section(u':', 0, 0);
      // The target window is looked up again for each step, because a step may open or close a
      // popup or dialog.
      QWidget* LWindow = Topmost(ARoot);
      // Language-editor steps are offered first, and they get the same event flush and
      // end-of-dialog check as the others.
      if (int LOwnResult = 0; LanguageEditorStep(LWindow, LStep, LOwnResult))
      {
        if (LOwnResult != 0)
          return LOwnResult;
        QCoreApplication::processEvents();
        if (ARoot != LOuterRoot && !ARoot->isVisible())
          return 0;
        continue;
      }
      // These four kinds work on the window itself or on an action, so they look up no control.
      const bool LNeedsControl = LKind != u"dump" && LKind != u"wait" && LKind != u"action" && LKind != u"shot";
      QWidget* LControl = LNeedsControl ? FindControl(LWindow, LObject) : nullptr;
      if (LNeedsControl && !LControl)
      {
        ProbeError(QStringLiteral("no control \"%1\"\n").arg(LObject));
        return 1;
      }
      if (LKind == u"type")
      {
        LControl->setFocus();
        // In a line edit, the old text is selected so the typed text replaces it. Other controls
        // receive the keys at their current place.
        if (auto* LEdit = qobject_cast<QLineEdit*>(LControl))
          LEdit->selectAll();
        QTest::keyClicks(LControl, LRest.section(u'=', 1));
      }
      else if (LKind == u"keys")
      {
        // Keys are separated by spaces, and only the first combination of each parsed sequence is
        // sent. For example, "Ctrl+A Down" sends A with Ctrl, then Down.
        for (const QString& LKey : LRest.section(u'=', 1).split(u' ', Qt::SkipEmptyParts))
        {
          const QKeySequence LSequence = QKeySequence::fromString(LKey);
          if (LSequence.isEmpty())
          {
            ProbeError(QStringLiteral("unknown key \"%1\"\n").arg(LKey));
            return 2;
          }
          // Each key to what has the focus now: a key may move it.
          QWidget* LTarget = QApplication::focusWidget() ? QApplication::focusWidget() : LControl;
          QTest::keyClick(LTarget, LSequence[0].key(), LSequence[0].keyboardModifiers());
        }
      }
      else if (LKind == u"click")
      {
        auto* LView = qobject_cast<QAbstractItemView*>(LControl);
        auto* LMap = qobject_cast<TMyCharacterMap*>(LControl);
        const QString LRow = LRest.section(u':', 1);
        if (LMap && !LRow.isEmpty())
        {
          // A press and a release on the cell of that code, scrolled into view.
          const int32_t LCode = LRow.toInt();
          // A cell whose rectangle is empty is scrolled into view by setting the top row to the
          // code's row. For example, code 100 in a 16-column map gives top row 6.
          if (LMap->ColCount() > 0 && LMap->CellRect(LCode).isEmpty())
            LMap->SetTopRow(LCode / LMap->ColCount());
          const QPoint LPoint = LMap->CellRect(LCode).center();
          QTest::mousePress(LMap->viewport(), Qt::LeftButton, {}, LPoint);
          // The dump is taken between the press and the release, so it captures the map's state
          // while the button is down.
          ProbeOut(QString::fromUtf8(QJsonDocument(Dump(LWindow, LTarget)).toJson(QJsonDocument::Compact)) + u'\n');
          QTest::mouseRelease(LMap->viewport(), Qt::LeftButton, {}, LPoint);
        }
        else if (LView && !LRow.isEmpty())
          ClickRow(LView, LView->model()->index(LRow.toInt(), 0));
        else if (qobject_cast<QCheckBox*>(LControl))
          // On the box itself: the widget may be wider than its text.
          QTest::mouseClick(LControl, Qt::LeftButton, {}, QPoint(6, LControl->height() / 2));
        else
          QTest::mouseClick(LControl, Qt::LeftButton);
      }
      else if (LKind == u"select")
      {
        const QString LText = LRest.section(u'=', 1);
        if (auto* LCombo = qobject_cast<QComboBox*>(LControl))
          LCombo->setCurrentIndex(LCombo->findText(LText, Qt::MatchExactly));
        else if (auto* LView = qobject_cast<QAbstractItemView*>(LControl))
        {
          const QModelIndexList LFound =
              LView->model()->match(LView->model()->index(0, 0), Qt::DisplayRole, LText, 1, Qt::MatchExactly);
          if (LFound.isEmpty())
          {
            ProbeError(QStringLiteral("no row \"%1\" in %2\n").arg(LText, LObject));
            return 1;
          }
          ClickRow(LView, LFound.first());
        }
      }
      else if (LKind == u"action")
      {
        // The whole rest of the step is the action's object name, searched among the window's
        // descendants.
        auto* LAction = LWindow->findChild<QAction*>(LRest);
        if (!LAction)
        {
          ProbeError(QStringLiteral("no action \"%1\"\n").arg(LRest));
          return 1;
        }
        LAction->trigger();
      }
      else if (LKind == u"wait")
        QTest::qWait(LRest.toInt());
      else if (LKind == u"shot")
        LWindow->grab().save(LRest);
      else if (LKind == u"dump")
        ProbeOut(QString::fromUtf8(QJsonDocument(Dump(LWindow, LTarget)).toJson(QJsonDocument::Compact)) + u'\n');
      else
      {
        ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
        return 2;
      }
      // Events are processed so each step's effects land before the next step. If this call's root
      // is a dialog that a step has since closed, control returns to the outer call with the
      // remaining steps.
      QCoreApplication::processEvents();
      if (ARoot != LOuterRoot && !ARoot->isVisible())
        return 0;
    }
    return 0;
  };
  // Each runner returns a negative value for a name it does not handle. They are tried in turn
  // before the built-in windows.
  if (const int LHelp = RunHelpWindow(LName, LRunSteps); LHelp >= 0)
    return LHelp;
  if (const int LEditor = RunLanguageEditor(LName, LLanguage, LRunSteps); LEditor >= 0)
    return LEditor;
  if (LName == u"AESDialog")
    return RunAESDialog(LType, LEditorFile, LSelect, LRunSteps);
  if (const int LList = RunRecordDialog(LName, LIniFile, LRecord, LRunSteps); LList >= 0)
    return LList;
  if (LName == u"TranslateForm")
  {
    // The service at BASE; each report of the boxes is printed.
    AppParams.UseIni = false;
    if (!LTranslateUrl.isEmpty())
      SetTranslateServiceBase(QUrl(LTranslateUrl));
    if (LTranslateTimeout > 0)
      SetTranslateTimeoutMilliseconds(LTranslateTimeout);
    // The callback prints the two language indexes each time the form reports them.
    TTranslateForm* LForm = TranslateForm(nullptr, [](int32_t ALeft, int32_t ARight)
                                          { ProbeOut(QStringLiteral("languages %1 %2\n").arg(ALeft).arg(ARight)); });
    LForm->Open();
    const bool LShown = QTest::qWaitForWindowExposed(LForm);
    Q_UNUSED(LShown);
    const int LResult = LRunSteps(LForm);
    // The form is deleted through TranslateFormIfAny after the steps.
    delete TranslateFormIfAny();
    return LResult;
  }
  if (LName == u"CharacterMapForm" || LName == u"TextInsertForm" || LName == u"ASCIIArtToolForm")
  {
    // The target: a document manager holding the file in a tab of its own.
    AppParams.UseIni = false;
    // The editor manager is given a page control with one button tab and no active page. This is
    // the document manager that holds the file.
    TMyPageControl LPages;
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetPageControl(&LPages);
    LPages.SetActivePage(nullptr);
    LPages.resize(600, 400);
    TEditor LEditor(&LPages, nullptr);
    if (!LEditorFile.isEmpty())
    {
      LEditor.Open(LEditorFile, true);
      LTarget = LEditor.GetActiveEditor();
      if (!LTarget)
      {
        ProbeError(QStringLiteral("cannot open %1\n").arg(LEditorFile));
        return 1;
      }
      // --read-only takes effect only together with --editor.
      LTarget->SetReadOnly(LReadOnly);
    }
    if (LName == u"ASCIIArtToolForm")
    {
      TASCIIArtToolForm* LForm = ASCIIArtToolForm();
      LForm->show();
      const bool LShown = QTest::qWaitForWindowExposed(LForm);
      Q_UNUSED(LShown);
      const int LResult = LRunSteps(LForm);
      delete LForm;
      return LResult;
    }
    if (LName == u"CharacterMapForm")
    {
      TCharacterMapForm* LForm = CharacterMapForm();
      // The map gets a fixed size and the form is shrunk or grown to fit it before opening.
      if (LMapSize.isValid())
      {
        LForm->CharacterMap->setFixedSize(LMapSize);
        LForm->adjustSize();
      }
      LForm->Open(&LEditor);
      const bool LShown = QTest::qWaitForWindowExposed(LForm);
      Q_UNUSED(LShown);
      const int LResult = LRunSteps(LForm);
      delete CharacterMapFormIfAny();
      return LResult;
    }
    // Modal: the steps run while the window is up, then it is closed.
    int LResult = 0;
    SetModalRunner(
        [&](QDialog* ADialog)
        {
          ADialog->show();
          const bool LShown = QTest::qWaitForWindowExposed(ADialog);
          Q_UNUSED(LShown);
          QObject::connect(ADialog, &QDialog::finished,
                           [](int AResult) { ProbeOut(QStringLiteral("closed %1\n").arg(AResult)); });
          LResult = LRunSteps(ADialog);
          // A window still open after the steps is rejected, so its result is the rejected code.
          if (ADialog->isVisible())
            ADialog->reject();
          return ADialog->result();
        });
    // InsertText with an empty string goes through the manager first. Only when there is no target
    // editor is the insertion form opened directly, with no editor.
    LEditor.InsertText(QString());
    if (!LTarget)
      TextInsertForm()->Open(nullptr);
    // The runner is cleared by hand here, because no scope guard covers this branch, and then
    // deferred deletes are flushed.
    SetModalRunner({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return LResult;
  }
  // The system image list is filled only for the modal dialogs and the pickers below.
  CreateDataModuleImages().FillSysImageList();
  if (const int LModal = RunModalDialog(LName, LEntries, LFile, LActionsFile, LRunSteps); LModal >= 0)
    return LModal;
  QWidget LParent;
  // The parent is 800 wide and 600 high unless --parent-height gives a positive height.
  LParent.resize(800, LParentHeight > 0 ? LParentHeight : 600);
  std::unique_ptr<TPopupPickerDialog> LPicker;
  const auto LChosen = [](const QString& AValue) { ProbeOut(QStringLiteral("chosen ") + AValue + u'\n'); };
  // Every picker is told that its current value is the --current text.
  const auto LCurrentValue = [LCurrent](QObject*, QString& AValue) { AValue = LCurrent; };
  if (LName == u"PopupEncodingDialog")
  {
    auto* LEncoding = new TPopupEncodingDialog(&LParent);
    LEncoding->OnGetSelectedEncoding = LCurrentValue;
    LEncoding->OnSelectEncoding = [LChosen](QObject*, int32_t AIndex) { LChosen(QString::number(AIndex)); };
    LPicker.reset(LEncoding);
  }
  else if (LName == u"PopupFilesDialog")
  {
    auto* LFiles = new TPopupFilesDialog(&LParent);
    // "path TAB number" a line; without a number the line's place.
    LFiles->OnGetFiles = [LEntries](QObject*, TPopupFilesDialog::TFileEntries& AFiles)
    {
      // For example, the entries "a.txt\t7" and "b.txt" give page numbers 7 and 1. The second
      // entry has no number, so its place in the list, counting from 0, is used.
      for (qsizetype LIndex = 0; LIndex < LEntries.size(); ++LIndex)
      {
        const QString LPath = LEntries[LIndex].section(u'\t', 0, 0);
        bool LNumber = false;
        const int32_t LPage = LEntries[LIndex].section(u'\t', 1, 1).toInt(&LNumber);
        AFiles.append({LPath, LNumber ? LPage : int32_t(LIndex)});
      }
    };
    LFiles->OnGetSelectedFile = LCurrentValue;
    LFiles->OnSelectFile = [LChosen](QObject*, int32_t APage) { LChosen(QString::number(APage)); };
    LPicker.reset(LFiles);
  }
  else if (LName == u"PopupHighlighterDialog")
  {
    // Without entries: the program's own names.
    OptionsContainer().HighlighterStrings = LEntriesFile.isEmpty() ? LanguageDataModule().GetHighlighters() : LEntries;
    auto* LHighlighter = new TPopupHighlighterDialog(&LParent);
    LHighlighter->OnGetSelectedHighlighter = LCurrentValue;
    LHighlighter->OnSelectHighlighter = [LChosen](QObject*, const QString& AName) { LChosen(AName); };
    LPicker.reset(LHighlighter);
  }
  else if (LName == u"PopupHighlighterColorDialog")
  {
    OptionsContainer().HighlighterColorStrings =
        LEntriesFile.isEmpty() ? LanguageDataModule().GetHighlighterColors() : LEntries;
    auto* LColors = new TPopupHighlighterColorDialog(&LParent);
    LColors->OnGetSelectedThemeColor = LCurrentValue;
    LColors->OnSelectHighlighterColor = [LChosen](QObject*, const QString& AName) { LChosen(AName); };
    LPicker.reset(LColors);
  }
  else
  {
    ProbeError(QStringLiteral("unknown dialog \"%1\"\n%2").arg(LName, QString::fromLatin1(CUsage)));
    return 2;
  }
  LPicker->SetParentHeight(LParentHeight);
  // Each close prints its skip flag as "closed true" or "closed false".
  LPicker->OnPopupClose = [](QObject*, bool ASkip)
  { ProbeOut(ASkip ? QStringLiteral("closed true\n") : QStringLiteral("closed false\n")); };
  LPicker->move(10, 10);
  LPicker->show();
  const bool LExposed = QTest::qWaitForWindowExposed(LPicker.get());
  Q_UNUSED(LExposed);
  // The picker stays open while the steps run on it, and their exit code is the command's result.
  return LRunSteps(LPicker.get());
}

// Registers dialog-run with its short usage and the list of steps and outputs.
const TProbeRegistration
    GRegistration({"dialog-run",
                   "NAME [--entries FILE] [--current TEXT] [--parent-height H] "
                   "[--editor FILE [--read-only]] [--map-size WxH] [--file PATH] [--actions FILE] STEP...",
                   "runs a picker, the character map, the text insertion window, the "
                   "ASCII-art window or a modal dialog offscreen under real events (--editor: a document "
                   "manager holding FILE as the target): type:OBJECT=TEXT, "
                   "keys:OBJECT=KEYS, click:OBJECT[:ROW], click:CharacterMap:CODE (a press, "
                   "a dump, a release), select:OBJECT=TEXT, action:NAME, wait:MS, dump (with "
                   "rightMargin, map and targetText where they apply); prints "
                   "\"chosen VALUE\", \"closed SKIP\" and, for the modal window, \"closed RESULT\"; "
                   "the modal dialogs print \"result\" and their rows, check marks, values or options",
                   Run, true});

} // namespace
} // namespace ProbeDialogRunCommand

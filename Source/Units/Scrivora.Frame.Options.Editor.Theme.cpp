/*
 * Builds the editor colour theme options page. The top holds a theme combo box with New, Save as
 * and Reset buttons; below them a splitter holds a theme inspector tree and a preview editor that
 * shows the chosen highlighter's sample text. Choosing a theme or highlighter reloads the
 * preview's colours through LoadTheme. Inspector edits to a theme the user leaves are kept in
 * FPending, as edit paths plus the whole theme JSON, and are put back when that theme is shown
 * again. PutData writes every edited theme into the writable theme folder and CancelData drops the
 * edits. The splitter width, highlighter and theme are read from the ini file at the first GetData
 * and written on destruction only after that read.
 */
#include "Scrivora.Frame.Options.Editor.Theme.h"

#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "MyControl.ThemeInspector.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

bool IsPlainThemeName(const QString& AName)
{
  // Any ".." anywhere is refused, so "a..b" fails as well as "../x". "a/b", "a\b", "   " and names
  // holding a NUL character fail too, while "My theme" passes.
  return !AName.trimmed().isEmpty() && !AName.contains(u'/') && !AName.contains(u'\\') &&
         !AName.contains(QLatin1String("..")) && !AName.contains(QChar(0));
}

namespace EditorThemeFrame
{

// The ini section that ReadLayout reads and WriteLayout writes.
const QString CSection = QStringLiteral("OptionsEditorThemeFrame");

// Theme files are written only into the first folder the themes are read
// from: the user's own copy.
QString WritableThemeFolder()
{
  // value(0) gives an empty string when no folder is listed, and CheckThemeDirectory refuses that
  // case.
  return ThemeFolders().value(0);
}

QString WritableThemeFile(const QString& AName)
{
  // A theme named "Dark" maps to Dark.json in the writable folder. The name is used as it stands;
  // SaveTheme and ActionResetExecute check it with IsPlainThemeName before they use the path.
  return QDir(WritableThemeFolder()).filePath(AName + QStringLiteral(".json"));
}

bool IsBuiltInTheme(const QString& AName)
{
  // A theme is built in when the language data module's theme holder knows the name, whether or
  // not a file exists. Reset uses this to decide what is left to load once the user's file is
  // removed.
  return LanguageDataModule().MultiStringHolderHighlighterColorTheme->GetItemByName(AName) != nullptr;
}

QString DefaultTheme()
{
  // The "DefaultColor" option. It is the starting theme when no ini value exists, and the base
  // that New and Reset copy from.
  return ReadOptionText(TOptionStore::osOptions, QStringLiteral("DefaultColor"));
}

void SelectByName(QComboBox* ACombo, const QString& AName)
{
  // Signals are blocked, so selecting here never triggers LoadTheme or LoadHighlighter. Matching
  // is exact and case-sensitive, and an unknown name selects the first item.
  const QSignalBlocker LBlock(ACombo);
  const int LIndex = ACombo->findText(AName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ACombo->setCurrentIndex(LIndex >= 0 ? LIndex : 0);
}

// The captioned controls as rows, so the options search finds the page by
// them; the page places them itself.
TOptionPageDeclaration ThemeRows()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Control = ocLabel, .Name = "LabelTheme", .Caption = "Theme"},
              {.Control = ocButton, .Name = "ButtonNew", .Caption = "New"},
              {.Control = ocButton, .Name = "ButtonSaveAs", .Caption = "Save as"},
              {.Control = ocButton, .Name = "ButtonReset", .Caption = "Reset"},
              {.Control = ocLabel, .Name = "LabelHighlighter", .Caption = "Highlighter"},
          }};
}

// The base page calls Init, GetData, PutData and CancelData. GetData shows the preview, PutData
// commits the edits and CancelData discards them.
class TOptionsEditorThemeFrame : public TMyOptionsBaseFrame
{
public:
  // The label and buttons are created by the base page from ThemeRows. Take pulls them out of the
  // page's column into this page's own layouts.
  explicit TOptionsEditorThemeFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorThemeFrame"), ThemeRows())
  {
    PanelTop = new TMyPanel(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* LTop = new QHBoxLayout(PanelTop);
    LTop->setContentsMargins(0, 0, 0, 5);
    auto* LThemeColumn = new QVBoxLayout;
    LabelTheme = Take<QLabel>("LabelTheme");
    ComboBoxTheme = new TMyComboBox(PanelTop);
    ComboBoxTheme->setObjectName(QStringLiteral("ComboBoxTheme"));
    ComboBoxTheme->setFixedWidth(245);
    ComboBoxTheme->setMaxVisibleItems(30);
    LabelTheme->setBuddy(ComboBoxTheme);
    LThemeColumn->addWidget(LabelTheme);
    LThemeColumn->addWidget(ComboBoxTheme);
    LTop->addLayout(LThemeColumn);
    ButtonNew = AddButton(LTop, "ButtonNew");
    ButtonSaveAs = AddButton(LTop, "ButtonSaveAs");
    ButtonReset = AddButton(LTop, "ButtonReset");
    LTop->addStretch();
    PageLayout()->addWidget(PanelTop);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // The handle width is the "SplitterSize" option read as an integer; a text that is not a
    // number gives 0.
    Splitter->setHandleWidth(ReadOptionText(TOptionStore::osOptions, QStringLiteral("SplitterSize")).toInt());
    ThemeInspector = new TThemeInspector(Splitter);
    ThemeInspector->setObjectName(QStringLiteral("ThemeInspector"));
    ThemeInspector->setMinimumWidth(45);
    ThemeInspector->header()->resizeSection(0, 186);
    ThemeInspector->header()->resizeSection(1, 170);
    PanelVelloc = new QWidget(Splitter);
    PanelVelloc->setObjectName(QStringLiteral("PanelVelloc"));
    auto* LPreview = new QVBoxLayout(PanelVelloc);
    LPreview->setContentsMargins(0, 0, 0, 0);
    PanelHighlighter = new QWidget(PanelVelloc);
    PanelHighlighter->setObjectName(QStringLiteral("PanelHighlighter"));
    auto* LHighlighter = new QVBoxLayout(PanelHighlighter);
    LHighlighter->setContentsMargins(0, 0, 0, 0);
    LabelHighlighter = Take<QLabel>("LabelHighlighter");
    ComboBoxHighlighter = new TMyComboBox(PanelHighlighter);
    ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
    ComboBoxHighlighter->setFixedWidth(241);
    ComboBoxHighlighter->setMaxVisibleItems(20);
    LabelHighlighter->setBuddy(ComboBoxHighlighter);
    LHighlighter->addWidget(LabelHighlighter);
    LHighlighter->addWidget(ComboBoxHighlighter);
    LPreview->addWidget(PanelHighlighter);
    Velloc = new TVelloc(PanelVelloc);
    Velloc->setObjectName(QStringLiteral("Velloc"));
    Velloc->LeftMargin()->SetWidth(55);
    Velloc->setFocusPolicy(Qt::ClickFocus);
    Velloc->SetWantReturns(false);
    LPreview->addWidget(Velloc, 1);
    Splitter->addWidget(ThemeInspector);
    Splitter->addWidget(PanelVelloc);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // These are only starting widths; ReadLayout replaces the left width with the ini value.
    Splitter->setSizes({360, 400});
    PageLayout()->addWidget(Splitter, 1);

    // The preview repaints on every inspector change, so an edit shows at once.
    ThemeInspector->OnChange = [this](TThemeInspector*) { Velloc->Invalidate(); };
    // Leaving a theme through the combo keeps its edits (ldKeep), so they come back when the user
    // returns to it.
    connect(ComboBoxTheme, &QComboBox::currentIndexChanged, this, [this] { LoadTheme(TLoad::ldKeep); });
    connect(ComboBoxHighlighter, &QComboBox::currentIndexChanged, this, [this] { LoadHighlighter(); });
    connect(ButtonNew, &QPushButton::clicked, this, [this] { ActionNewExecute(); });
    connect(ButtonSaveAs, &QPushButton::clicked, this, [this] { ActionSaveAsExecute(); });
    connect(ButtonReset, &QPushButton::clicked, this, [this] { ActionResetExecute(); });
  }

  // WriteLayout returns early unless GetData has read the ini file. This keeps a page that was
  // never shown from overwriting the stored layout with the constructor's defaults.
  ~TOptionsEditorThemeFrame() override { WriteLayout(); }

  TMyPanel* PanelTop;
  QLabel* LabelTheme;
  TMyComboBox* ComboBoxTheme;
  QPushButton* ButtonNew;
  QPushButton* ButtonSaveAs;
  QPushButton* ButtonReset;
  QSplitter* Splitter;
  TThemeInspector* ThemeInspector;
  QWidget* PanelVelloc;
  QWidget* PanelHighlighter;
  QLabel* LabelHighlighter;
  TMyComboBox* ComboBoxHighlighter;
  TVelloc* Velloc;

protected:
  // Signals are blocked so that clearing and filling the combos loads nothing. Each list comes
  // from the options container when it has items, and from the language data module when it is
  // empty. The selection itself is made later, in GetData.
  void Init() override
  {
    const QSignalBlocker LBlockHighlighter(ComboBoxHighlighter);
    const QSignalBlocker LBlockTheme(ComboBoxTheme);
    const TOptionsContainer& LOptions = OptionsContainer();
    ComboBoxHighlighter->clear();
    ComboBoxHighlighter->addItems(LOptions.HighlighterStrings.isEmpty() ? LanguageDataModule().GetHighlighters()
                                                                        : LOptions.HighlighterStrings);
    ComboBoxTheme->clear();
    ComboBoxTheme->addItems(LOptions.HighlighterColorStrings.isEmpty() ? LanguageDataModule().GetHighlighterColors()
                                                                       : LOptions.HighlighterColorStrings);
    ReadLanguage();
  }

  void GetData() override
  {
    // Only the first call does any work, so later showings keep the current theme, edits and
    // layout.
    if (FIniFileRead)
      return;
    ReadLayout();
    FIniFileRead = true;
    // This loads the highlighter and then, through LoadTheme, the selected theme.
    LoadHighlighter();
  }

  void SetFields() override {}

  // Every theme with edits gets its file: the one shown from the preview,
  // the others from what they held when the user left them.
  void PutData() override
  {
    // The shown theme is saved from the preview, which already holds its edits.
    if (ThemeInspector->Modified())
      SaveTheme(FShownTheme);
    // The shown theme is skipped because it was written above. The folder is checked once for each
    // entry, so a missing folder reports an error for every pending theme.
    for (auto LPending = FPending.cbegin(); LPending != FPending.cend(); ++LPending)
      if (LPending.key() != FShownTheme && CheckThemeDirectory())
      {
        QFile LFile(WritableThemeFile(LPending.key()));
        if (!LFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || LFile.write(LPending->Json) < 0)
          ShowErrorMessage(LFile.errorString());
      }
    // Clearing the pending edits and the modified flag keeps the next theme switch from carrying
    // already saved edits forward.
    FPending.clear();
    ThemeInspector->SetModified(false);
    // Saving may have created new theme files.
    ThemeListChanged();
  }

  void CancelData() override
  {
    FPending.clear();
    LoadTheme(TLoad::ldDrop);
  }

private:
  // What happens to the edits of the theme shown when another is loaded.
  enum class TLoad : uint8_t
  {
    ldKeep, // kept in memory with their theme; the loaded theme gets its own back
    ldDrop, // dropped (Reset)
    ldBare  // neither kept nor given back: the stored colours
  };

  // Edits are put back over the theme's stored colours when it is shown again. Json is what
  // PutData writes when the theme is not the one shown.
  struct TPendingTheme
  {
    QList<QPair<QString, QString>> Edits; // inspector path, value text
    QByteArray Json;                      // the whole theme as it would be written
  };

  // A control of the rows, out of the page's column, for a layout of ours.
  template <typename T> T* Take(const char* AName)
  {
    auto* LWidget = qobject_cast<T*>(Control(QString::fromLatin1(AName)));
    if (LWidget && LWidget->parentWidget() && LWidget->parentWidget()->layout())
      LWidget->parentWidget()->layout()->removeWidget(LWidget);
    return LWidget;
  }

  QPushButton* AddButton(QHBoxLayout* ALayout, const char* AName)
  {
    auto* LButton = Take<QPushButton>(AName);
    // Bottom alignment lines the buttons up with the theme combo, which sits under its label.
    LButton->setMinimumSize(75, 23);
    ALayout->addWidget(LButton, 0, Qt::AlignBottom);
    return LButton;
  }

  bool CheckThemeDirectory()
  {
    const QString LFolder = WritableThemeFolder();
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    // An empty folder name fails before any path is tried.
    if (!LFolder.isEmpty() && QDir().mkpath(LFolder))
      return true;
    ShowErrorMessage(Format(LanguageDataModule().GetErrorMessage(QStringLiteral("DirectoryNotExist")), {LFolder}));
    return false;
  }

  // Fills the inspector's caption map from the [ThemeInspector] section of the language file. Each
  // line is split at its first "=", so "a=b=c" gives key "a" and value "b=c". Lines with no "=" or
  // starting with "=" are skipped. The map is cleared first, so a missing language file leaves it
  // empty.
  void ReadLanguage()
  {
    ThemeInspector->Language.clear();
    std::unique_ptr<TIniFile> LFile =
        OpenLanguageFile(ReadOptionText(TOptionStore::osOptions, QStringLiteral("Language")), QStringLiteral(".lng"));
    if (!LFile)
      return;
    QStringList LLines;
    LFile->ReadSectionValues(QStringLiteral("ThemeInspector"), LLines);
    for (const QString& LLine : LLines)
      if (const qsizetype LAt = LLine.indexOf(u'='); LAt > 0)
        ThemeInspector->Language.insert(LLine.left(LAt), LLine.mid(LAt + 1));
  }

  void ReadLayout()
  {
    QString LHighlighter = ReadOptionText(TOptionStore::osOptions, QStringLiteral("DefaultHighlighter"));
    QString LTheme = DefaultTheme();
    if (AppParams.UseIni)
    {
      TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
      const int LWidth = LIni.ReadInteger(CSection, QStringLiteral("ThemeInspectorWidth"), 360);
      // With an ini width of 360 and a 700 wide splitter the sizes are {360, 340}. A splitter
      // narrower than the width leaves the right pane 1.
      Splitter->setSizes({LWidth, std::max(1, Splitter->width() - LWidth)});
      LHighlighter = LIni.ReadString(CSection, QStringLiteral("Highlighter"), LHighlighter);
      LTheme = LIni.ReadString(CSection, QStringLiteral("ColorTheme"), LTheme);
    }
    // Only the selection is made here, with signals blocked; GetData loads right after.
    SelectByName(ComboBoxHighlighter, LHighlighter);
    SelectByName(ComboBoxTheme, LTheme);
  }

  void WriteLayout()
  {
    if (!AppParams.UseIni || !FIniFileRead)
      return;
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
    // The inspector's width is written as the left pane's size, which is how ReadLayout uses it.
    LIni.WriteInteger(CSection, QStringLiteral("ThemeInspectorWidth"), ThemeInspector->width());
    LIni.WriteString(CSection, QStringLiteral("Highlighter"), ComboBoxHighlighter->currentText());
    LIni.WriteString(CSection, QStringLiteral("ColorTheme"), ComboBoxTheme->currentText());
    LIni.UpdateFile();
  }

  // The inspector's changed values, sets as their whole value.
  void CollectEdits(const QModelIndex& AParent, QList<QPair<QString, QString>>& AEdits) const
  {
    // Walks the whole tree depth first, starting from the invalid index that stands for the top
    // level. It descends into every row, changed or not. Root nodes and set members are skipped,
    // and only values that differ from their original are recorded.
    const QAbstractItemModel* LModel = ThemeInspector->model();
    for (int LRow = 0; LRow < LModel->rowCount(AParent); ++LRow)
    {
      const QModelIndex LIndex = LModel->index(LRow, 0, AParent);
      if (const TThemeInspectorNodeRecord* LRecord = ThemeInspector->NodeRecord(LIndex);
          LRecord && !LRecord->IsRoot && !LRecord->IsSetValue &&
          LRecord->PropertyValue != LRecord->OriginalPropertyValue)
      {
        QString LValue = LRecord->PropertyValue;
        if (LRecord->TypeInfo == TThemePropertyKind::pkSet)
          LValue = LValue.mid(1, LValue.size() - 2);
        AEdits.append({ThemeInspector->PathOf(LIndex), LValue});
      }
      CollectEdits(LIndex, AEdits);
    }
  }

  QByteArray ThemeJson()
  {
    // SaveToFile writes only to a path, so the JSON passes through a file in a temporary folder
    // that is removed on return. A file that cannot be read gives an empty array.
    QTemporaryDir LFolder;
    const QString LFile = LFolder.filePath(QStringLiteral("theme.json"));
    Velloc->Highlighter()->Colors()->SaveToFile(LFile);
    QFile LRead(LFile);
    return LRead.open(QIODevice::ReadOnly) ? LRead.readAll() : QByteArray();
  }

  void KeepPending()
  {
    // Nothing is kept before a theme has been shown, or while the inspector has no object.
    if (FShownTheme.isEmpty() || !ThemeInspector->InspectedObject())
      return;
    if (!ThemeInspector->Modified())
    {
      // An unmodified theme loses any earlier entry, so it is shown with its stored colours next
      // time.
      FPending.remove(FShownTheme);
      return;
    }
    TPendingTheme LPending;
    CollectEdits(QModelIndex(), LPending.Edits);
    LPending.Json = ThemeJson();
    // This replaces any earlier entry for the same theme.
    FPending.insert(FShownTheme, LPending);
  }

  // Always a full reload: the preview may still hold edits of the theme of
  // the same name.
  void LoadTheme(TLoad AHow)
  {
    // The snapshot must come before SetHighlighterColors, because KeepPending reads the colours
    // from the preview.
    if (AHow == TLoad::ldKeep)
      KeepPending();
    else if (AHow == TLoad::ldDrop)
      FPending.remove(FShownTheme);
    const QString LName = ComboBoxTheme->currentText();
    try
    {
      // A load failure is reported, but the steps below still run, so FShownTheme and the
      // inspector follow the combo.
      SetHighlighterColors(Velloc, LName, true);
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(E.Message());
    }
    FShownTheme = LName;
    // The first load attaches the inspector to the preview; later loads rebuild its tree over the
    // new colours.
    if (ThemeInspector->InspectedObject())
      ThemeInspector->Rebuild();
    else
      ThemeInspector->SetInspectedObject(Velloc);
    ThemeInspector->SetModified(false);
    // For example, edit "Dark" and switch to "Light": Dark's edits are stored. Switch back, and
    // Dark's stored colours load and its edits are applied again. ldBare skips this step.
    if (AHow != TLoad::ldBare)
      if (const auto LPending = FPending.constFind(LName); LPending != FPending.cend())
        for (const auto& [LPath, LValue] : LPending->Edits)
          ThemeInspector->ApplyValue(ThemeInspector->IndexOfPath(LPath), LValue);
    Velloc->Invalidate();
  }

  // A highlighter brings colours of its own: the theme, edits and all, is
  // put back over them.
  void LoadHighlighter()
  {
    try
    {
      // The error is shown, and the theme is reloaded anyway.
      SetHighlighter(Velloc, ComboBoxHighlighter->currentText());
      Velloc->SetText(Velloc->Highlighter()->Sample());
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(E.Message());
    }
    // The shown theme's edits are taken from the preview before the new highlighter's colours
    // replace them, and are then applied over the reloaded theme.
    LoadTheme(TLoad::ldKeep);
  }

  // Writes the preview's current colours, edits included, under AName. It returns false for a name
  // that is not plain, a missing folder, or an exception while saving.
  bool SaveTheme(const QString& AName)
  {
    if (!IsPlainThemeName(AName) || !CheckThemeDirectory())
      return false;
    try
    {
      Velloc->Highlighter()->Colors()->SaveToFile(WritableThemeFile(AName));
      return true;
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(E.Message());
      return false;
    }
  }

  // The theme names known to the rest of the program follow the files.
  void ThemeListChanged() { OptionsContainer().HighlighterColorStrings = LanguageDataModule().GetHighlighterColors(); }

  // Qt::MatchFixedString without MatchCaseSensitive ignores case, so "dark" finds "Dark".
  // SelectByName, by contrast, matches case.
  int ThemeIndex(const QString& AName) const { return ComboBoxTheme->findText(AName, Qt::MatchFixedString); }

  // A plain theme name from the user; an existing one only when the user
  // agrees to replace it. Empty: nothing to do.
  QString AskThemeName(const QString& AProposed)
  {
    QString LName = AProposed;
    // Only a dialog result of 1 is taken as accepted.
    if (TInputQueryDialog::ClassShowModal(this, LanguageDataModule().GetConstant(QStringLiteral("SaveAs")), LName, 300,
                                          false) != 1)
      return QString();
    LName = LName.trimmed();
    if (!IsPlainThemeName(LName))
    {
      ShowErrorMessage(LanguageDataModule().GetConstant(QStringLiteral("InvalidName")));
      return QString();
    }
    if (const int LIndex = ThemeIndex(LName); LIndex >= 0)
    {
      // The listed spelling is adopted: typing " dark " with "Dark" listed gives "Dark". A listed
      // name with no user file, such as a theme that is only built in, is taken without asking.
      LName = ComboBoxTheme->itemText(LIndex);
      if (QFileInfo::exists(WritableThemeFile(LName)) &&
          !ConfirmYesNo(Format(QStringLiteral("%s already exists.%sDo you want to replace it?"),
                               {QDir::toNativeSeparators(WritableThemeFile(LName)), QStringLiteral("\n")})))
        return QString();
    }
    return LName;
  }

  // The name is in the list once and selected, without loading.
  void SelectThemeName(const QString& AName)
  {
    if (ThemeIndex(AName) < 0)
    {
      const QSignalBlocker LBlock(ComboBoxTheme);
      // The name is added with signals blocked, so the addition loads nothing.
      ComboBoxTheme->addItem(AName);
    }
    SelectByName(ComboBoxTheme, AName);
  }

  // Creates a theme from the default theme's stored colours. The shown theme's edits are kept
  // first. The default is loaded with no edits, the combo switches to the new name without
  // loading, and that colour set is saved as the new file. The order matters because SaveTheme
  // writes whatever the preview holds. The final load reads the new file back, and any pending
  // edits under the reused name are dropped first.
  void ActionNewExecute()
  {
    if (!CheckThemeDirectory())
      return;
    const QString LName = AskThemeName(QString());
    if (LName.isEmpty())
      return;
    KeepPending();
    SelectByName(ComboBoxTheme, DefaultTheme());
    LoadTheme(TLoad::ldBare);
    SelectThemeName(LName);
    FPending.remove(LName);
    SaveTheme(LName);
    LoadTheme(TLoad::ldBare);
    ThemeListChanged();
  }

  // The preview's colours, edits included, go to the new name; the theme
  // they were made on keeps its stored colours.
  void ActionSaveAsExecute()
  {
    if (!CheckThemeDirectory())
      return;
    const QString LName = AskThemeName(FShownTheme);
    if (LName.isEmpty())
      return;
    // A failed write returns here, before any pending edits are touched.
    if (!SaveTheme(LName))
      return;
    FPending.remove(FShownTheme);
    // The theme the edits were made on goes back to its stored colours. Edits pending under the
    // target name would otherwise be applied over the file that was just saved.
    FPending.remove(LName);
    SelectThemeName(LName);
    LoadTheme(TLoad::ldBare);
    ThemeListChanged();
  }

  // Asks for confirmation with the theme's name, then deletes the user's file for that theme. That
  // file is removed only when its canonical directory equals the canonical writable folder, which
  // resolves links and "..". A failed removal is reported and ends the reset.
  void ActionResetExecute()
  {
    const QString LName = ComboBoxTheme->currentText();
    if (!IsPlainThemeName(LName) ||
        !ConfirmYesNo(Format(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("ResetColor")), {LName})))
      return;
    // Only the user's own file, and only inside the user's themes folder.
    const QFileInfo LFile(WritableThemeFile(LName));
    const QString LFolder = QFileInfo(WritableThemeFolder()).canonicalFilePath();
    if (LFile.exists() && !LFolder.isEmpty() && LFile.canonicalPath() == LFolder && !QFile::remove(LFile.filePath()))
    {
      ShowErrorMessage(QFile(LFile.filePath()).errorString());
      return;
    }
    FPending.remove(LName);
    // A name that is built in, or for which ThemeFilename still finds a file, is simply reloaded
    // with no edits.
    if (IsBuiltInTheme(LName) || !ThemeFilename(LName).isEmpty())
      LoadTheme(TLoad::ldBare);
    else
    {
      // A theme of the user's only: it starts again from the default theme.
      SelectByName(ComboBoxTheme, DefaultTheme());
      LoadTheme(TLoad::ldBare);
      SelectByName(ComboBoxTheme, LName);
      SaveTheme(LName);
      LoadTheme(TLoad::ldBare);
    }
    ThemeListChanged();
  }

  // The name whose colours the preview holds. During New and Save as it may trail the combo text,
  // because SelectThemeName does not load.
  QString FShownTheme;
  // Pending edits, keyed case-sensitively by theme name.
  QMap<QString, TPendingTheme> FPending;
  // Set at the first GetData; it gates WriteLayout and any repeat of the first load.
  bool FIniFileRead = false;
};

} // namespace EditorThemeFrame

// Returns a new theme page parented to AOwner.
TMyOptionsBaseFrame* OptionsEditorThemeFrame(QWidget* AOwner)
{
  return new EditorThemeFrame::TOptionsEditorThemeFrame(AOwner);
}

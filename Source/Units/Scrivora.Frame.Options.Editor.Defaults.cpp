/*
 * Builds the editor defaults page: color theme, encoding, highlighter and SQL highlighter combos,
 * a browser path and a default directory choice. The declaration leaves the combos without items;
 * Init fills them and records how many themes there are. GetData lets the base frame load stored
 * values, then trims back a theme selection that lies past the theme list. The two path buttons
 * open a file or folder chooser and write into the edits beside them.
 */
#include "Scrivora.Frame.Options.Editor.Defaults.h"

#include "FileDialog.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace
{

// The four combos declare no Items because Init supplies them; the encoding combo declares no
// Mapping, while the other three use mkComboText.
TOptionPageDeclaration OptionsEditorDefaultsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The custom directory edit and its button are enabled with the Custom directory button; the
  // browser button has neither a group nor a dependency.
  return {TOptionStore::osOptions,
          {
              {.Control = ocComboBox,
               .Name = "ComboBoxDefaultColor",
               .Caption = "Color theme",
               .Option = "DefaultColor",
               .Mapping = mkComboText,
               .IgnoreCase = true},
              {.Control = ocComboBox,
               .Name = "ComboBoxDefaultEncoding",
               .Caption = "Encoding",
               .Option = "DefaultEncoding"},
              {.Control = ocComboBox,
               .Name = "ComboBoxDefaultHighlighter",
               .Caption = "Highlighter ",
               .Option = "DefaultHighlighter",
               .Mapping = mkComboText},
              {.Control = ocComboBox,
               .Name = "ComboBoxDefaultSQLHighlighter",
               .Caption = "SQL highlighter ",
               .Option = "DefaultSQLHighlighter",
               .Mapping = mkComboText},
              {.Control = ocEdit, .Name = "EditBrowser", .Caption = "Browser", .Option = "DefaultBrowser"},
              {.Control = ocButton, .Name = "SpeedButtonBrowser", .Caption = "..."},
              {.Control = ocGroupBox, .Name = "GroupBoxDirectory", .Caption = " Directory "},
              // Each button keeps a Boolean of its own.
              {.Control = ocRadioButton,
               .Name = "RadioButtonLatestDirectory",
               .Caption = " Latest directory",
               .Option = "DefaultDirectoryLatest",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxDirectory"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonCustomDirectory",
               .Caption = " Custom directory",
               .Option = "DefaultDirectoryCustom",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxDirectory"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonCurrentWindowsDirectory",
               .Caption = " Current Windows directory",
               .Option = "DefaultDirectoryCurrentWindows",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxDirectory"},
              {.Control = ocEdit,
               .Name = "EditCustomDirectory",
               .Option = "DefaultCustomDirectory",
               .Group = "GroupBoxDirectory",
               .EnabledWhen = {"RadioButtonCustomDirectory"}},
              {.Control = ocButton,
               .Name = "SpeedButtonCustomDirectory",
               .Caption = "...",
               .Group = "GroupBoxDirectory",
               .EnabledWhen = {"RadioButtonCustomDirectory"}},
          }};
}

class TOptionsEditorDefaultsFrame : public TMyOptionsBaseFrame
{
public:
  // The casts assume that ocButton entries are built as QAbstractButton; both edits get a
  // 320-pixel minimum width.
  explicit TOptionsEditorDefaultsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorDefaultsFrame"),
                            OptionsEditorDefaultsFrameDeclaration())
  {
    PlaceBeside(QStringLiteral("EditBrowser"), QStringLiteral("SpeedButtonBrowser"));
    PlaceBeside(QStringLiteral("EditCustomDirectory"), QStringLiteral("SpeedButtonCustomDirectory"));
    for (const char* LName : {"EditBrowser", "EditCustomDirectory"})
      Control(QString::fromLatin1(LName))->setMinimumWidth(320);
    connect(static_cast<QAbstractButton*>(Control(QStringLiteral("SpeedButtonBrowser"))), &QAbstractButton::clicked,
            this, [this] { ActionBrowserButtonClickExecute(); });
    connect(static_cast<QAbstractButton*>(Control(QStringLiteral("SpeedButtonCustomDirectory"))),
            &QAbstractButton::clicked, this, [this] { ActionCustomDirectoryButtonExecute(); });
  }

protected:
  // The theme, highlighter and SQL lists are cleared before filling, so a repeated Init does not
  // duplicate them. FThemeCount is taken right after the themes are added, so GetData can tell
  // them apart from any later items.
  void Init() override
  {
    const TOptionsContainer& LOptions = OptionsContainer();
    auto* LColor = Combo("ComboBoxDefaultColor");
    LColor->clear();
    LColor->addItems(LOptions.HighlighterColorStrings);
    LColor->setMaxVisibleItems(30);
    FThemeCount = LColor->count();
    auto* LEncoding = Combo("ComboBoxDefaultEncoding");
    FillEncodingComboBox(LEncoding);
    LEncoding->setMaxVisibleItems(31);
    auto* LHighlighter = Combo("ComboBoxDefaultHighlighter");
    LHighlighter->clear();
    LHighlighter->addItems(LOptions.HighlighterStrings);
    LHighlighter->setMaxVisibleItems(30);
    auto* LSQL = Combo("ComboBoxDefaultSQLHighlighter");
    LSQL->clear();
    // Keeps highlighter names that contain SQL in exactly that case; a name with only Sql is left
    // out.
    for (const QString& LName : LanguageDataModule().GetHighlighters())
      if (LName.contains(QLatin1String("SQL"), Qt::CaseSensitive))
        LSQL->addItem(LName);
  }

  // A theme that no longer exists gives way to the last one of the list.
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    auto* LColor = Combo("ComboBoxDefaultColor");
    // Example: with 12 themes and index 13 selected, items from index 12 up are removed and index
    // 11 is chosen. A zero count skips this, as does a selection inside the list.
    if (FThemeCount > 0 && LColor->currentIndex() >= FThemeCount)
    {
      while (LColor->count() > FThemeCount)
        LColor->removeItem(LColor->count() - 1);
      LColor->setCurrentIndex(FThemeCount - 1);
    }
  }

private:
  // Both helpers assume the named control was built as that type.
  QComboBox* Combo(const char* AName) const { return static_cast<QComboBox*>(Control(QString::fromLatin1(AName))); }
  QLineEdit* Edit(const char* AName) const { return static_cast<QLineEdit*>(Control(QString::fromLatin1(AName))); }

  // Any executable file; the browser is later started with its document as
  // its one argument, never through a shell.
  void ActionBrowserButtonClickExecute()
  {
    TOpenDialogRequest LRequest;
    LRequest.Parent = this;
    LRequest.Title = QStringLiteral("Select browser");
    LRequest.Filter = QStringLiteral("Application (*)");
    LRequest.InitialDir = QDir::currentPath();
    LRequest.MultiSelect = false;
    // With no file chosen, the edit keeps its text; otherwise only the first path is used.
    const QStringList LFiles = RunOpenDialog(LRequest);
    if (LFiles.isEmpty())
      return;
    const QFileInfo LFile(LFiles.first());
    // Directories and non-executable files are rejected with an error message, and the edit is
    // left unchanged.
    if (!LFile.isFile() || !LFile.isExecutable())
    {
      ShowErrorMessage(QStringLiteral("'%1' is not an executable file.").arg(LFile.filePath()));
      return;
    }
    Edit("EditBrowser")->setText(LFile.filePath());
  }

  // Uses ChooseFolder's default title, unlike the backup page, which passes its own.
  void ActionCustomDirectoryButtonExecute() { ChooseFolder(QStringLiteral("EditCustomDirectory")); }

  // Zero until Init runs; GetData uses it only when it is positive.
  int FThemeCount = 0;
};

// Registered under the same page name that the constructor passes to the base frame.
const bool GOptionsEditorDefaultsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorDefaultsFrame"), &OptionsEditorDefaultsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsEditorDefaultsFrame(QWidget* AOwner)
{
  return new TOptionsEditorDefaultsFrame(AOwner);
}

/*
 * Declares the spell-check options page and, at Init, fills its dictionary combo from the
 * dictionary folders. The declaration leaves that combo's Items empty and maps it with
 * mkComboText. The subclass runs the base Init, then replaces the combo's entries with the
 * collected names.
 */
#include "Scrivora.Frame.Options.Editor.SpellCheck.h"

#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Shared.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace
{

TOptionPageDeclaration OptionsEditorSpellCheckFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "SpellCheckActive"},
              {.Control = ocComboBox,
               .Name = "ComboBoxDictionary",
               .Caption = "Dictionary",
               .Option = "SpellCheckDictionary",
               .Mapping = mkComboText,
               .Items = {}},
              {.Control = ocGroupBox, .Name = "GroupBoxUnderline", .Caption = "Underline"},
              {.Control = ocComboBox,
               .Name = "ComboBoxUnderlineType",
               .Caption = "Type",
               .Option = "SpellCheckUnderlineType",
               .Items = {"DoubleUnderline", "Underline", "WaveLine", "WavyZigzag"},
               .Group = "GroupBoxUnderline"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxUnderlineColor",
               .Caption = "Color",
               .Option = "SpellCheckUnderlineColor",
               .Group = "GroupBoxUnderline"},
          }};
}

// The dictionaries: the "*.dic" names of the program's folder, then of the
// system's, each once, sorted by name.
class TOptionsEditorSpellCheckFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSpellCheckFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSpellCheckFrame"),
                            OptionsEditorSpellCheckFrameDeclaration())
  {
  }

protected:
  void Init() override
  {
    TMyOptionsBaseFrame::Init();
    // qobject_cast gives null if the row is not a QComboBox, and then the list is left as the base
    // built it.
    auto* LBox = qobject_cast<QComboBox*>(Control(QStringLiteral("ComboBoxDictionary")));
    if (!LBox)
      return;
    QStringList LNames;
    // Folders are scanned in GetDictionarySearchPaths order, files only, matching *.dic.
    // completeBaseName drops the last suffix, so "en_US.dic" gives "en_US", and a later
    // "EN_us.dic" is skipped because the check ignores case.
    for (const QString& LFolder : GetDictionarySearchPaths())
      for (const QFileInfo& LFile : QDir(LFolder).entryInfoList({QStringLiteral("*.dic")}, QDir::Files))
        if (!LNames.contains(LFile.completeBaseName(), Qt::CaseInsensitive))
          LNames.append(LFile.completeBaseName());
    // Sorting ignores case; with no folders or no matches the combo ends up empty.
    LNames.sort(Qt::CaseInsensitive);
    // Clearing first keeps a repeated Init from duplicating entries.
    LBox->clear();
    LBox->addItems(LNames);
  }
};

const bool GOptionsEditorSpellCheckFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorSpellCheckFrame"), &OptionsEditorSpellCheckFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsEditorSpellCheckFrame(QWidget* AOwner)
{
  auto* LPage = new TOptionsEditorSpellCheckFrame(AOwner);
  return LPage;
}

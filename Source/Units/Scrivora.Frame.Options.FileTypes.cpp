/*
 * Builds the file types options page. A list shows one row per entry in the options container's
 * FileTypes, as "description (masks)", and an Extensions edit shows the masks of the selected row.
 * Typing in the edit rewrites the mask part of that row. PutData rebuilds each container entry as
 * "name=description (masks)", pairing list rows and entries by position. The description comes
 * from the file types holder when it knows the name, and from the old entry otherwise.
 */
#include "Scrivora.Frame.Options.FileTypes.h"

#include "MyComponent.MultiStringHolder.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace FileTypesFrame
{

// The holder's description of the type named AName, none when it has none.
QString HolderDescription(const QString& AName, bool& AFound)
{
  const TMyMultiStringHolderCollection& LItems = LanguageDataModule().FileTypesHolder().MultipleStrings();
  // A linear search; the first item with the name wins. AFound separates a missing type from one
  // whose description is empty.
  for (int LIndex = 0; LIndex < LItems.Count(); ++LIndex)
    if (LItems[LIndex]->Name() == AName)
    {
      AFound = true;
      return FileTypeDescription(LItems[LIndex]->Text());
    }
  AFound = false;
  return QString();
}

class TOptionsFileTypesFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsFileTypesFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsFileTypesFrame"),
                            {TOptionStore::osOptions,
                             {{.Control = TOptionControl::ocLabel, .Name = "LabelExtensions", .Caption = "Extensions"},
                              {.Control = TOptionControl::ocEdit, .Name = "EditExtensions"}}})
  {
    VirtualDrawTree = new QListWidget(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setMinimumSize(460, 360);
    // The static_cast relies on the base page having made the ocEdit row as a QLineEdit.
    EditExtensions = static_cast<QLineEdit*>(Control(QStringLiteral("EditExtensions")));
    EditExtensions->setMinimumWidth(460);
    static_cast<QLabel*>(Control(QStringLiteral("LabelExtensions")))->setBuddy(EditExtensions);
    // The list above its label and edit.
    PageLayout()->insertWidget(0, VirtualDrawTree, 1);
    connect(VirtualDrawTree, &QListWidget::currentRowChanged, this, [this] { VirtualDrawTreeClick(); });
    connect(EditExtensions, &QLineEdit::textEdited, this, [this] { EditExtensionsChange(); });
  }

  QListWidget* VirtualDrawTree;
  QLineEdit* EditExtensions;

protected:
  // Once at the first showing, so typed masks survive a page switch; an
  // import or Cancel reads the container again.
  void GetData() override { GetFileTypes(); }
  // The name is the text before the first "="; an entry with no "=" uses its whole text as the
  // name. For example, take "Foo=Foo files (*.foo)" with no holder item named Foo and a row
  // reading "Foo files (*.foo;*.fo)". The result is "Foo=Foo files (*.foo;*.fo)". Rows or entries
  // past the shorter count stay as they are.
  void PutData() override
  {
    QStringList& LTypes = OptionsContainer().FileTypes();
    // Paired with the holder by name; the node gives only the masks.
    for (int LRow = 0; LRow < VirtualDrawTree->count() && LRow < LTypes.size(); ++LRow)
    {
      const QString LName = LTypes[LRow].left(LTypes[LRow].indexOf(u'='));
      bool LFound = false;
      QString LDescription = HolderDescription(LName, LFound);
      if (!LFound)
        LDescription = FileTypeDescription(LTypes[LRow].mid(LTypes[LRow].indexOf(u'=') + 1));
      LTypes[LRow] =
          QStringLiteral("%1=%2 (%3)").arg(LName, LDescription, FileTypeMaskText(VirtualDrawTree->item(LRow)->text()));
    }
  }
  void SetFields() override {}

private:
  void GetFileTypes()
  {
    // Signals are blocked so that clearing and filling the list does not run the row handler half
    // way through.
    const QSignalBlocker LBlocker(VirtualDrawTree);
    VirtualDrawTree->clear();
    for (const QString& LType : OptionsContainer().FileTypes())
    {
      const QString LName = LType.left(LType.indexOf(u'='));
      bool LFound = false;
      QString LDescription = HolderDescription(LName, LFound);
      if (!LFound)
        LDescription = FileTypeDescription(LType.mid(LType.indexOf(u'=') + 1));
      VirtualDrawTree->addItem(QStringLiteral("%1 (%2)").arg(LDescription, FileTypeMaskText(LType)));
    }
    // The first row is selected explicitly and the handler called, so the edit matches the
    // selection. An empty list clears the edit.
    VirtualDrawTree->setCurrentRow(VirtualDrawTree->count() > 0 ? 0 : -1);
    VirtualDrawTreeClick();
  }

  void VirtualDrawTreeClick()
  {
    const QListWidgetItem* LItem = VirtualDrawTree->currentItem();
    EditExtensions->setText(LItem ? FileTypeMaskText(LItem->text()) : QString());
  }

  // Keeps the text up to the last "(" and puts the typed masks and a ")" after it. "Foo files
  // (*.foo)" with "*.bar" typed becomes "Foo files (*.bar)", and a row with no "(" gets " ("
  // added. textEdited fires only on typing, so setText in the row handler never rewrites a row.
  void EditExtensionsChange()
  {
    QListWidgetItem* LItem = VirtualDrawTree->currentItem();
    if (!LItem)
      return;
    const QString LText = LItem->text();
    const qsizetype LOpen = LText.lastIndexOf(u'(');
    LItem->setText((LOpen < 0 ? LText + QStringLiteral(" (") : LText.left(LOpen + 1)) + EditExtensions->text() + u')');
  }
};

} // namespace FileTypesFrame

// Returns a new file types page parented to AOwner.
TMyOptionsBaseFrame* OptionsFileTypesFrame(QWidget* AOwner)
{
  return new FileTypesFrame::TOptionsFileTypesFrame(AOwner);
}

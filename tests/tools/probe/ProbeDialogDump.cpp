/*
 * Builds one named dialog without running it, after optionally setting a languages path and
 * loading a language. It then prints as indented JSON the dialog's caption, its size and, for each
 * named child widget, its class and visible text. Settings are never read or written during a
 * dump. An unknown name or an unexpected argument returns 2.
 */
#include "Probe.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Dialog.ConfirmReplace.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Options.Container.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace ProbeDialogDumpCommand
{
namespace
{

QString ChildText(QWidget* AChild)
{
  // QAbstractButton also covers check boxes and radio buttons, which report their caption. A combo
  // box reports its current item, and any other widget type reports an empty text.
  if (auto* LButton = qobject_cast<QAbstractButton*>(AChild))
    return LButton->text();
  if (auto* LLabel = qobject_cast<QLabel*>(AChild))
    return LLabel->text();
  if (auto* LEdit = qobject_cast<QLineEdit*>(AChild))
    return LEdit->text();
  if (auto* LBox = qobject_cast<QGroupBox*>(AChild))
    return LBox->title();
  if (auto* LCombo = qobject_cast<QComboBox*>(AChild))
    return LCombo->currentText();
  return QString();
}

std::unique_ptr<QWidget> CreateDialog(const QString& AName)
{
  // Names are matched exactly. Only the search-engine popup is popped up, at the origin, before
  // its children are read; the others are only constructed.
  if (AName == QLatin1String("ConfirmReplaceDialog"))
    return std::make_unique<TConfirmReplaceDialog>();
  if (AName == QLatin1String("InputQueryDialog"))
    return std::make_unique<TInputQueryDialog>();
  if (AName == QLatin1String("ClipboardHistoryDialog"))
    return std::make_unique<TClipboardHistoryDialog>();
  if (AName == QLatin1String("SearchEnginePopup"))
  {
    auto LPopup = std::make_unique<TMyPopupSearchEngineDialog>();
    LPopup->Popup(QPoint(0, 0));
    return LPopup;
  }
  if (AName == QLatin1String("ReplaceDialog"))
    return std::make_unique<TReplaceDialog>();
  if (AName == QLatin1String("ProgressDialog"))
    return std::make_unique<TProgressDialog>(nullptr, QString(), true, true);
  return nullptr;
}

int RunDialogDump(const QStringList& AArguments)
{
  QString LName;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments.at(LIndex);
    // --language only stores the language, which is loaded after all arguments are read. This
    // means the order of --languages and --language does not matter.
    if ((LArgument == QLatin1String("--languages") || LArgument == QLatin1String("--language")) &&
        LIndex + 1 < AArguments.size())
    {
      const QString LValue = AArguments.at(++LIndex);
      if (LArgument == QLatin1String("--languages"))
        SetLanguagesPath(LValue);
      else
        OptionsContainer().SetLanguage(LValue);
    }
    else if (LName.isEmpty() && !LArgument.startsWith(QLatin1String("--")))
      LName = LArgument;
    else
    {
      ProbeError(QStringLiteral("unexpected argument: ") + LArgument);
      return 2;
    }
  }
  // A language is loaded only when the options hold a non-empty one.
  if (!OptionsContainer().Language().isEmpty())
    LanguageDataModule().Load(OptionsContainer().Language());
  // A dump never reads or writes the user's settings.
  AppParams.UseIni = false;
  // With no name given, an empty name reaches CreateDialog and is reported as an unknown dialog.
  std::unique_ptr<QWidget> LDialog = CreateDialog(LName);
  if (!LDialog)
  {
    ProbeError(QStringLiteral("unknown dialog: ") + LName);
    return 2;
  }
  QJsonArray LChildren;
  // findChildren searches all descendants, not just direct children. Unnamed widgets and widgets
  // whose name starts with "qt_" are left out.
  for (QWidget* LChild : LDialog->findChildren<QWidget*>())
    if (!LChild->objectName().isEmpty() && !LChild->objectName().startsWith(QLatin1String("qt_")))
      LChildren.append(QJsonObject{{QStringLiteral("objectName"), LChild->objectName()},
                                   {QStringLiteral("class"), QString::fromLatin1(LChild->metaObject()->className())},
                                   {QStringLiteral("text"), ChildText(LChild)}});
  // The size is taken as constructed; apart from the search-engine popup, the dialog is never
  // shown.
  const QSize LSize = LDialog->size();
  const QJsonObject LResult{{QStringLiteral("caption"), LDialog->windowTitle()},
                            {QStringLiteral("clientSize"), QJsonArray{LSize.width(), LSize.height()}},
                            {QStringLiteral("children"), LChildren}};
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Indented)));
  return 0;
}

const TProbeRegistration GDialogDump({"dialog-dump", "NAME [--languages DIR --language LANG]",
                                      "creates one of the common dialogs offscreen and prints its texts as JSON",
                                      RunDialogDump, true});

} // namespace
} // namespace ProbeDialogDumpCommand

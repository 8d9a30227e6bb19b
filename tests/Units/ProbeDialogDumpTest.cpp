/*
 * Runs the probe's dialog-dump on named dialogs and checks the JSON it prints: the caption, the
 * client size and the text of child widgets picked by object name, with and without language
 * files. DumpDialog records a failure when the probe does not exit 0 and returns whatever object
 * its output parses to.
 */
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

QJsonObject DumpDialog(const QStringList& AArguments)
{
  QProcess LProcess;
  LProcess.start(ProbePath(), QStringList{QStringLiteral("dialog-dump")} + AArguments);
  EXPECT_TRUE(LProcess.waitForFinished(60000));
  EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(LProcess.readAllStandardOutput()).object();
}

// Searches only the top-level children array; returns <missing> so an absent child fails with a
// visible value instead of matching an empty text.
QString ChildText(const QJsonObject& ADump, const QString& AName)
{
  for (const QJsonValue& LChild : ADump.value(QStringLiteral("children")).toArray())
    if (LChild.toObject().value(QStringLiteral("objectName")).toString() == AName)
      return LChild.toObject().value(QStringLiteral("text")).toString();
  return QStringLiteral("<missing>");
}

TEST(ProbeDialogDump, EnglishTextsWithoutLanguageFiles)
{
  // A language directory that does not exist leaves the built-in English texts.
  const QJsonObject LDump = DumpDialog(
      {QStringLiteral("ConfirmReplaceDialog"), QStringLiteral("--languages"), QStringLiteral("/nonexistent")});
  EXPECT_EQ(LDump.value(QStringLiteral("caption")).toString(), QStringLiteral("Confirm Replace"));
  EXPECT_EQ(ChildText(LDump, QStringLiteral("ButtonYes")), QStringLiteral("&Yes"));
  EXPECT_EQ(ChildText(LDump, QStringLiteral("ButtonYesToAll")), QStringLiteral("Yes to &all"));
  EXPECT_EQ(ChildText(LDump, QStringLiteral("ButtonCancel")), QStringLiteral("Cancel"));
  EXPECT_EQ(LDump.value(QStringLiteral("clientSize")).toArray().size(), 2);
}

TEST(ProbeDialogDump, TranslatedCaptionAndButtons)
{
  // The German texts come from the test fixtures' language directory.
  const QStringList LLanguage{QStringLiteral("--languages"), FixturePath(QStringLiteral("language/dialogs")),
                              QStringLiteral("--language"), QStringLiteral("German")};
  const QJsonObject LReplace = DumpDialog(QStringList{QStringLiteral("ConfirmReplaceDialog")} + LLanguage);
  EXPECT_EQ(LReplace.value(QStringLiteral("caption")).toString(), QStringLiteral("Ersetzen bestätigen"));
  EXPECT_EQ(ChildText(LReplace, QStringLiteral("ButtonNo")), QStringLiteral("&Nein"));
  EXPECT_EQ(ChildText(LReplace, QStringLiteral("ButtonYesToAll")), QStringLiteral("Ja für &alle"));
  const QJsonObject LProgress = DumpDialog(QStringList{QStringLiteral("ProgressDialog")} + LLanguage);
  EXPECT_EQ(LProgress.value(QStringLiteral("caption")).toString(), QStringLiteral("Bitte warten"));
}

TEST(ProbeDialogDump, UnknownDialogFails)
{
  QProcess LProcess;
  LProcess.start(ProbePath(), {QStringLiteral("dialog-dump"), QStringLiteral("Nothing")});
  ASSERT_TRUE(LProcess.waitForFinished(60000));
  // For an unknown dialog name only a nonzero exit is required.
  EXPECT_NE(LProcess.exitCode(), 0);
}

} // namespace

/*
 * Runs the probe program's spell commands as a separate process and checks what they print. The
 * first test builds a one-word-per-line file from a licence text and plants known misspellings in
 * it. It then checks each "error line column word" record the probe prints against that file, and
 * compares the set of reported words with the words hunspell -l reports for the same dictionary.
 * The second test runs an edit script that turns checking on, prints the items, deletes a line and
 * prints again, so the items must follow the edit.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Dictionary base path without extension, given both to the probe and to hunspell's -d so both
// check against the same word lists.
const QString SEnglish = QStringLiteral("/usr/share/hunspell/en_US");

// Starts AProgram, waits up to two minutes, and returns its standard output split into non-empty
// lines; the exit code comes back through AExitCode and standard error is not read.
QStringList RunProgram(const QString& AProgram, const QStringList& AArgs, int& AExitCode)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArgs);
  EXPECT_TRUE(LProcess.waitForFinished(120000));
  AExitCode = LProcess.exitCode();
  // SkipEmptyParts drops the empty piece after the final line break, so the last element is the
  // last printed line.
  return QString::fromUtf8(LProcess.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

// The same misspelt words as the spelling library's own command-line tool.
TEST(ProbeSpellCheckTest, ReportsTheMisspeltWordsOfTheReferenceTool)
{
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  ASSERT_TRUE(LLicence.open(QIODevice::ReadOnly));
  QStringList LWords;
  const QString LText = QString::fromUtf8(LLicence.readAll());
  // Only whole runs of two or more ASCII letters count as words, so digits, punctuation and single
  // letters reach neither checker.
  static const QRegularExpression LWord(QStringLiteral("\\b[A-Za-z]{2,}\\b"));
  for (const QRegularExpressionMatch& LMatch : LWord.globalMatch(LText))
    LWords << LMatch.captured();
  // Guards against a licence text too small to make the comparison mean anything.
  ASSERT_GT(LWords.size(), 5000);
  // Each word goes in at the current middle, and each insert grows the list, so the five land next
  // to each other near the centre.
  for (const char* LWrong : {"teh", "licnese", "Sofware", "recieve", "qwzxv"})
    LWords.insert(LWords.size() / 2, QString::fromLatin1(LWrong));
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("words.txt"));
  QFile LFile(LPath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // One word per line with a final break, so a word's line number in the file equals its index in
  // LWords, which the per-record check below relies on.
  LFile.write((LWords.join(u'\n') + u'\n').toUtf8());
  LFile.close();

  int LExitCode = -1;
  const QStringList LOut = RunProgram(ProbePath(), {QStringLiteral("spell"), SEnglish, LPath}, LExitCode);
  ASSERT_EQ(LExitCode, 0);
  ASSERT_FALSE(LOut.isEmpty());
  QSet<QString> LOurs;
  // Every line but the last is an item; the last is the "items N" summary checked after the loop.
  for (qsizetype i = 0; i + 1 < LOut.size(); ++i)
  {
    const QStringList LFields = LOut[i].split(u' ');
    ASSERT_EQ(LFields.size(), 4) << LOut[i].toStdString();
    EXPECT_EQ(LFields[0], QStringLiteral("error"));
    // Field 1 is a zero-based line index, looked up straight in LWords; field 2 must be 1 because
    // every word starts its own line.
    EXPECT_EQ(LFields[3], LWords.at(LFields[1].toInt())) << "line " << LFields[1].toStdString();
    EXPECT_EQ(LFields[2], QStringLiteral("1"));
    // A set, so a word misspelt on several lines counts once, as in the set built from hunspell's
    // list.
    LOurs.insert(LFields[3]);
  }
  EXPECT_EQ(LOut.last(), QStringLiteral("items %1").arg(LOut.size() - 1));

  const QStringList LTheirs =
      RunProgram(QStringLiteral("hunspell"), {QStringLiteral("-l"), QStringLiteral("-d"), SEnglish, LPath}, LExitCode);
  ASSERT_EQ(LExitCode, 0);
  const QSet<QString> LTheirSet(LTheirs.begin(), LTheirs.end());
  // Checked on its own so that two empty results cannot pass the equality below.
  EXPECT_TRUE(LOurs.contains(QStringLiteral("recieve")));
  EXPECT_EQ(LOurs, LTheirSet);
}

TEST(ProbeSpellCheckTest, AnEditScriptChecksAndPrintsTheItems)
{
  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  QFile LFile(LIn);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("good teh\nfine\nrecieve it\n");
  LFile.close();
  QFile LScriptFile(LScript);
  ASSERT_TRUE(LScriptFile.open(QIODevice::WriteOnly));
  LScriptFile.write(("spell " + SEnglish + "\nprint spell\ncaret 1 1\ncmd DeleteLine\nprint spell\n").toUtf8());
  LScriptFile.close();
  int LExitCode = -1;
  const QStringList LOut = RunProgram(
      ProbePath(), {QStringLiteral("edit-script"), LIn, LScript, LDir.filePath(QStringLiteral("out.txt"))}, LExitCode);
  EXPECT_EQ(LExitCode, 0);
  EXPECT_EQ(LOut, (QStringList{"spell 0 6", "spell 2 1", "spell 0 6", "spell 1 1"}));
}

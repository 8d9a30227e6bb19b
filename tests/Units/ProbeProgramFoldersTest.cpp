/*
 * Runs the built probe program as a separate process and checks what it prints for three
 * subcommands: tab captions with extension filtering, the program's resource folders, and the
 * shell menu's open commands. Each run gets an environment whose XDG config and data variables
 * point into a temporary folder, so the probe never touches the user's real settings. RunProbe
 * collects the exit code and both output streams, and ParseLines turns the probe's name=value
 * lines into a map. The last test puts a recording xdg-open script first on PATH, so the arguments
 * the probe hands over can be read back from a file.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Result of one probe run. ExitCode stays -1 when the process did not finish in time, so a test
// comparing it with 0 or 2 fails instead of passing on empty output.
struct TFolderProbeRun
{
  int ExitCode = -1;
  QString Out;
  QString Error;
};

// Starts AProgram in AWorkingFolder when one is given, and blocks for up to 60 seconds. If
// waitForFinished returns false, because of a timeout or a failed start, the run comes back with
// ExitCode -1 and empty text. Both streams are read only after the process ends and are decoded as
// UTF-8.
TFolderProbeRun RunProbe(const QString& AProgram, const QStringList& AArguments,
                         const QProcessEnvironment& AEnvironment, const QString& AWorkingFolder = QString())
{
  QProcess LProcess;
  LProcess.setProcessEnvironment(AEnvironment);
  if (!AWorkingFolder.isEmpty())
    LProcess.setWorkingDirectory(AWorkingFolder);
  LProcess.start(AProgram, AArguments);
  TFolderProbeRun LRun;
  if (!LProcess.waitForFinished(60000))
    return LRun;
  LRun.ExitCode = LProcess.exitCode();
  LRun.Out = QString::fromUtf8(LProcess.readAllStandardOutput());
  LRun.Error = QString::fromUtf8(LProcess.readAllStandardError());
  return LRun;
}

// Starts from the test's own environment and redirects config, data and data-dirs into AHome.
// XDG_DATA_DIRS names a folder that this file never creates, so the probe finds no system data
// folder through it.
QProcessEnvironment IsolatedEnvironment(const QTemporaryDir& AHome)
{
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome.filePath(QStringLiteral("config")));
  LEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), AHome.filePath(QStringLiteral("data")));
  LEnvironment.insert(QStringLiteral("XDG_DATA_DIRS"), AHome.filePath(QStringLiteral("no-data-dirs")));
  // No file manager on a bus: the folder fallback starts xdg-open.
  LEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  return LEnvironment;
}

// Splits the output into non-empty lines and splits each line at its first '='. For example,
// "DictionarySearch=/a/:/b/" gives the key "DictionarySearch" and the value "/a/:/b/". A line with
// no '=' gives indexOf -1, and left(-1) and mid(0) both return the whole line, so such a line maps
// to itself. When a key repeats, the later value replaces the earlier one.
QMap<QString, QString> ParseLines(const QString& AText)
{
  QMap<QString, QString> LValues;
  for (const QString& LLine : AText.split(u'\n', Qt::SkipEmptyParts))
  {
    const qsizetype LEqual = LLine.indexOf(u'=');
    LValues.insert(LLine.left(LEqual), LLine.mid(LEqual + 1));
  }
  return LValues;
}

// Creates or truncates APath. Returns true only if the open succeeds and every byte of AContent is
// written, so the default empty content makes an empty file.
bool MakeFile(const QString& APath, const QByteArray& AContent = QByteArray())
{
  QFile LFile(APath);
  return LFile.open(QIODevice::WriteOnly) && LFile.write(AContent) == AContent.size();
}

TEST(ProbeProgramFoldersTest, TabCaptionAndFilesByExtension)
{
  QTemporaryDir LHome;
  const QProcessEnvironment LEnvironment = IsolatedEnvironment(LHome);
  const QString LProbe = ProbePath();
  // The expected outputs show the extension dropped when --show-ext is absent, a '~' ending for
  // --modified, and exit code 2 when the name argument is missing.
  EXPECT_EQ(RunProbe(LProbe, {"tab-caption", "notes.txt~", "--modified"}, LEnvironment).Out, "notes~\n");
  EXPECT_EQ(RunProbe(LProbe, {"tab-caption", "notes.txt", "--show-ext"}, LEnvironment).Out, "notes.txt\n");
  EXPECT_EQ(RunProbe(LProbe, {"tab-caption"}, LEnvironment).ExitCode, 2);

  QTemporaryDir LTree;
  ASSERT_TRUE(QDir(LTree.path()).mkpath(QStringLiteral("sub")));
  ASSERT_TRUE(MakeFile(LTree.filePath(QStringLiteral("A.TXT"))));
  ASSERT_TRUE(MakeFile(LTree.filePath(QStringLiteral("sub/b.txt"))));
  ASSERT_TRUE(MakeFile(LTree.filePath(QStringLiteral(".hidden.txt"))));
  // The loop link points back at the tree's parent, so a walk that followed folder links would
  // never end, or would list files twice.
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), LTree.filePath(QStringLiteral("loop"))));
  // Without --recursive, only the top level is searched. The upper-case A.TXT still matches *.txt,
  // the dot file is skipped, and sub/b.txt is not reached.
  const TFolderProbeRun LFlat = RunProbe(LProbe, {"files-by-ext", LTree.path(), "*.txt"}, LEnvironment);
  EXPECT_EQ(LFlat.Out, LTree.filePath(QStringLiteral("A.TXT")) + u'\n');
  // With --recursive, sub/b.txt is also found and loop is not followed. The output ends in a
  // newline, so the split yields one empty string, which sorts first in the expected list.
  QStringList LDeep =
      RunProbe(LProbe, {"files-by-ext", LTree.path(), "*.txt", "--recursive"}, LEnvironment).Out.split(u'\n');
  LDeep.sort();
  EXPECT_EQ(LDeep, (QStringList{QString(), LTree.filePath(QStringLiteral("A.TXT")),
                                LTree.filePath(QStringLiteral("sub/b.txt"))}));
}

// A copy of the probe in <tmp>/bin with the data installed in
// <tmp>/share/scrivora, as an install under any prefix lays it out.
TEST(ProbeProgramFoldersTest, AFolderBesideTheProgramWinsOverTheInstalledOne)
{
  QTemporaryDir LHome;
  // Beside the probe, so that a hard link does instead of a copy.
  QTemporaryDir LPrefix(QFileInfo(ProbePath()).path() + QStringLiteral("/prefix-XXXXXX"));
  ASSERT_TRUE(LPrefix.isValid());
  ASSERT_TRUE(QDir(LPrefix.path()).mkpath(QStringLiteral("bin")));
  // The three data folders go under share/scrivora, beside bin. The expected values below show the
  // probe finding them from its own location.
  for (const char* LFolder : {"Themes", "Languages", "Dictionaries"})
    ASSERT_TRUE(QDir(LPrefix.path()).mkpath(QStringLiteral("share/scrivora/") + QLatin1String(LFolder)));
  // The copy is named probe, so its settings folder under the redirected config is config/probe/.
  const QString LProbe = LPrefix.filePath(QStringLiteral("bin/probe"));
  // A hard link where the file system allows it, else a copy.
  if (!QFile::exists(LProbe) &&
      ::link(QFile::encodeName(ProbePath()).constData(), QFile::encodeName(LProbe).constData()) != 0)
  {
    // The fallback for when ::link fails, for example because the folder is on another file
    // system.
    ASSERT_TRUE(QFile::copy(ProbePath(), LProbe));
  }
  const QProcessEnvironment LEnvironment = IsolatedEnvironment(LHome);
  // canonicalPath resolves any link inside the temporary path, so the expected text matches the
  // resolved paths the probe prints.
  const QString LInstalled = QDir(LPrefix.filePath(QStringLiteral("share/scrivora"))).canonicalPath();

  TFolderProbeRun LRun = RunProbe(LProbe, {"program-folders"}, LEnvironment);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  QMap<QString, QString> LValues = ParseLines(LRun.Out);
  EXPECT_EQ(LValues["Themes"], LInstalled + QStringLiteral("/Themes/"));
  EXPECT_EQ(LValues["Languages"], LInstalled + QStringLiteral("/Languages/"));
  EXPECT_EQ(LValues["Dictionaries"], LInstalled + QStringLiteral("/Dictionaries/"));
  const QString LBin = QFileInfo(LProbe).canonicalPath();
  // Dictionary folders are searched in order, joined by ':': beside the program, then the
  // installed tree, then the system hunspell folder. bin/Dictionaries is listed even though it was
  // never created.
  EXPECT_EQ(LValues["DictionarySearch"], LBin + QStringLiteral("/Dictionaries/:") + LInstalled +
                                             QStringLiteral("/Dictionaries/:/usr/share/hunspell/"));
  // The settings folder is named after the program.
  const QString LSettings = LHome.filePath(QStringLiteral("config/probe/"));
  EXPECT_EQ(LValues["Highlighters"], LSettings + QStringLiteral("Highlighters/"));
  EXPECT_EQ(LValues["Icons"], LSettings + QStringLiteral("Icons/"));
  // Both libraries must be loadable on the test machine, as LibraryTest in the in-process tests
  // also requires.
  EXPECT_EQ(LValues["hunspell"], "available");
  EXPECT_EQ(LValues["tidy"], "available");

  // Creating bin/Themes switches only Themes to the folder beside the program. Languages has no
  // folder beside bin, so it still comes from the installed tree.
  ASSERT_TRUE(QDir(LPrefix.path()).mkpath(QStringLiteral("bin/Themes")));
  LRun = RunProbe(LProbe, {"program-folders"}, LEnvironment);
  LValues = ParseLines(LRun.Out);
  EXPECT_EQ(LValues["Themes"], LBin + QStringLiteral("/Themes/"));
  EXPECT_EQ(LValues["Languages"], LInstalled + QStringLiteral("/Languages/"));
}

// xdg-open is replaced by a script that records its arguments, one a line
// after their count.
TEST(ProbeProgramFoldersTest, OpenHandsTheFileNameToXdgOpenAsOneArgument)
{
  QTemporaryDir LHome;
  QTemporaryDir LTools;
  QTemporaryDir LWork;
  const QString LRecord = LTools.filePath(QStringLiteral("record"));
  const QString LScript = LTools.filePath(QStringLiteral("xdg-open"));
  // The script writes the argument count and then each argument on its own line to RECORD.part,
  // then renames that file to RECORD. The test therefore never reads a half-written record.
  ASSERT_TRUE(MakeFile(LScript, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$RECORD.part\" && mv \"$RECORD.part\" "
                                "\"$RECORD\"\n"));
  // Without the owner's execute bit, the PATH lookup could not run the script.
  ASSERT_TRUE(QFile::setPermissions(LScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The name holds double quotes, a semicolon and a touch command. If the name passed through a
  // shell as text, a file named pwned would appear in the working folder.
  const QString LFile = LWork.filePath(QStringLiteral("a\"; touch pwned; \".txt"));
  ASSERT_TRUE(MakeFile(LFile));

  QProcessEnvironment LEnvironment = IsolatedEnvironment(LHome);
  // Putting the tools folder first on PATH makes the recording script the xdg-open that is found.
  LEnvironment.insert(QStringLiteral("PATH"), LTools.path() + u':' + LEnvironment.value(QStringLiteral("PATH")));
  LEnvironment.insert(QStringLiteral("RECORD"), LRecord);
  const QString LProbe = ProbePath();

  TFolderProbeRun LRun = RunProbe(LProbe, {"shell-menu", LFile, "Open"}, LEnvironment, LWork.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, "ran\n");
  // The started program runs on its own, and the record can appear after the probe has already
  // exited, so the test waits for it.
  ASSERT_TRUE(SpinUntil([&] { return QFileInfo::exists(LRecord); }));
  QFile LRecorded(LRecord);
  ASSERT_TRUE(LRecorded.open(QIODevice::ReadOnly));
  // A count of 1 followed by the exact name proves that the whole name arrived as a single
  // argument.
  EXPECT_EQ(QString::fromUtf8(LRecorded.readAll()), QStringLiteral("1\n") + LFile + u'\n');
  LRecorded.close();
  EXPECT_FALSE(QFileInfo::exists(LWork.filePath(QStringLiteral("pwned"))));
  EXPECT_FALSE(QFileInfo::exists(LTools.filePath(QStringLiteral("pwned"))));

  // Without a file manager the containing folder is opened.
  QFile::remove(LRecord);
  // The previous record was removed first, so the wait below only succeeds on this run's record.
  LRun = RunProbe(LProbe, {"shell-menu", LFile, "OpenContainingFolder"}, LEnvironment, LWork.path());
  EXPECT_EQ(LRun.Out, "ran\n");
  ASSERT_TRUE(SpinUntil([&] { return QFileInfo::exists(LRecord); }));
  ASSERT_TRUE(LRecorded.open(QIODevice::ReadOnly));
  // With no file manager on the bus, xdg-open receives the folder that holds the file, not the
  // file itself.
  EXPECT_EQ(QString::fromUtf8(LRecorded.readAll()), QStringLiteral("1\n") + LWork.path() + u'\n');

  // The choice "none" picks no menu item, so the probe reports dismissed.
  EXPECT_EQ(RunProbe(LProbe, {"shell-menu", LFile, "none"}, LEnvironment).Out, "dismissed\n");
  // A file that does not exist gives dismissed, even though Open was asked for.
  EXPECT_EQ(RunProbe(LProbe, {"shell-menu", LWork.filePath("missing"), "Open"}, LEnvironment).Out, "dismissed\n");
  // An unknown command name is a usage error, exit code 2.
  EXPECT_EQ(RunProbe(LProbe, {"shell-menu", LFile, "Bogus"}, LEnvironment).ExitCode, 2);
}

} // namespace

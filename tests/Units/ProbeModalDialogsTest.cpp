// probe dialog-run on the program's modal dialogs: the steps act while the
// dialog is up, and what it ends with is printed.

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ProbeModalDialogsTest
{

// Writes the bytes to a file in the temporary directory and returns its path for use in the
// probe's arguments.
QString Put(const QTemporaryDir& ADir, const QString& AName, const QByteArray& ABytes)
{
  const QString LPath = ADir.filePath(AName);
  QFile LFile(LPath);
  EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
  return LPath;
}

TEST(ProbeModalDialogs, TheDialogsRunUnderTheStepsAndPrintTheirResult)
{
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  // The size text expected below assumes the installed licence file is exactly 35149 bytes.
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  if (!LLicence.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no GPL-3 licence text";
  const QString LGpl = Put(LDir, QStringLiteral("GPL-3"), LLicence.readAll());
  const QString LKilo = Put(LDir, QStringLiteral("kilo"), QByteArray(1024, 'x'));
  // Each line of an entries file is a path; a tab and auto after it marks that entry as
  // automatically reloaded.
  const QString LFiles =
      Put(LDir, QStringLiteral("files"), (LGpl + u'\n' + LKilo + QStringLiteral("\tauto\n")).toUtf8());
  const QString LAutoOnly = Put(LDir, QStringLiteral("auto"), (LKilo + QStringLiteral("\tauto\n")).toUtf8());
  const QString LThemes = Put(LDir, QStringLiteral("themes"), "Alpha\nTwilight [TM]\n");
  // CompareColor names a theme missing from the themes list; the compare rows check it is kept
  // unless another theme is picked.
  const QString LIni = Put(LDir, QStringLiteral("ini"), "[Options]\nCompareColor=Gone\n");
  // C (image -1) and D (used) are expected in neither dialog's rows, and A only in the menu bar
  // dialog's.
  const QString LActions = Put(LDir, QStringLiteral("actions.json"),
                               R"([{"name":"A","caption":"Cap A","hint":"","image":0,"tag":999,"used":false},
              {"name":"B","caption":"B","hint":"Hint B","image":1,"tag":0,"used":false},
              {"name":"C","caption":"C","hint":"","image":-1,"tag":0,"used":false},
              {"name":"D","caption":"D","hint":"","image":2,"tag":0,"used":true}])");
  struct TRow
  {
    QStringList Arguments;
    QStringList Printed;
  };
  // Each row gives the dialog, its data and its steps, then fragments the output must contain. In
  // the first changed-files row Space unchecks the only visible row, so the GPL file reads false
  // while the hidden auto row stays true. Ctrl+A checks every row, and Ctrl+D after it unchecks
  // them all again. Space in the add-items tree chooses its first row. In the theme rows the
  // chosen name is stored without its bracketed suffix, and Cancel keeps the old value.
  const TRow LRows[] = {
      {{"InformationDialog", "--file", LGpl, "click:ButtonOK"}, {"34.32 KB (35149 bytes)", "result true"}},
      {{"InformationDialog", "--file", LKilo, "keys:ButtonOK=Return"}, {"\"1 KB (1024 bytes)\"", "result true"}},
      // The automatically reloaded row is there but hidden, and not asked about alone.
      {{"ChangedFilesDialog", "--entries", LFiles, "keys:VirtualDrawTree=Space", "click:ButtonOK"},
       {"result true", "checked [false,true]"}},
      {{"ChangedFilesDialog", "--entries", LAutoOnly, "click:ButtonCancel"}, {"result true", "checked [true]"}},
      {{"SaveChangesDialog", "--entries", LFiles, "click:ButtonNo"}, {"result no", "checked [true,true]"}},
      {{"TabsSelectDialog", "--entries", LFiles, "keys:VirtualDrawTree=Ctrl+A", "click:ButtonOK"},
       {"result true", "checked [true,true]"}},
      {{"FilesSelectDialog", "--entries", LFiles, "keys:VirtualDrawTree=Ctrl+A Ctrl+D", "click:ButtonCancel"},
       {"result false", "checked [false,false]"}},
      {{"OptionsMenuBarItemsDialog", "--actions", LActions, "keys:VirtualDrawTreeAddItems=Space", "click:ButtonOK"},
       {"rows [\"A v\",\"B\"]", "result true", "chosen [\"A\"]"}},
      {{"OptionsToolbarItemsDialog", "--actions", LActions, "keys:VirtualDrawTreeAddItems=Space", "click:ButtonCancel"},
       {"rows [\"B\"]", "result false", "chosen []"}},
      // Without a list: the real main window's actions with an image or on
      // a built-in bar list, in the window's order.
      {{"OptionsMenuBarItemsDialog", "keys:VirtualDrawTreeAddItems=Space", "click:ButtonOK"},
       {"\"ActionFileReopenProperties\"", "rows [\"ActionFileNew\",", "result true", "chosen [\"ActionFileNew\"]"}},
      {{"CompareOptionsDialog", "--ini", LIni, "--entries", LThemes, "click:CheckBoxShowSpecialChars",
        "click:ButtonOK"},
       {"result true", "\"CompareColor\":\"Gone\"", "\"CompareShowSpecialChars\":true"}},
      {{"CompareOptionsDialog", "--ini", LIni, "--entries", LThemes, "select:ComboBoxColorTheme=Twilight [TM]",
        "click:ButtonOK"},
       {"\"CompareColor\":\"Twilight\""}},
      {{"CompareOptionsDialog", "--ini", LIni, "--entries", LThemes, "select:ComboBoxColorTheme=Alpha",
        "click:ButtonCancel"},
       {"result false", "\"CompareColor\":\"Gone\""}},
  };
  for (const TRow& LRow : LRows)
  {
    const TProbeRun LRun = RunProbeProgram(QStringList{"dialog-run"} + LRow.Arguments);
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    // Each fragment is searched for only as a substring of the joined lines, so order and extra
    // output do not matter.
    const QString LOut = LRun.Lines().join(u'\n');
    for (const QString& LPart : LRow.Printed)
      EXPECT_TRUE(LOut.contains(LPart)) << LRow.Arguments.join(' ').toStdString() << "\n" << LOut.toStdString();
  }
}

} // namespace ProbeModalDialogsTest

// Real files of the languages that Debian installs on this machine: the first
// ones found, capped in number and size, highlight without a broken token and
// show the elements that every file of their language has.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace BuiltInHighlighterTestSupport;

struct TRealFilesCase
{
  const char* Definition;
  const char* Folders;   // blank-separated; a '*' in the last part of a folder stands for any text
  const char* Patterns;  // blank-separated
  const char* FirstLine; // a file qualifies only when it starts so; empty for any
  bool Contiguous;       // tokens must also follow each other without gaps or overlaps
  const char* Elements;  // blank-separated: what the files must show
};

// clang-format off
const TRealFilesCase CCases[] = {
  {"C", "/usr/include", "*.h", "", true, "Comment String"},
  {"C++", "/usr/include/c++", "*.h", "", true, "Comment String"},
  {"Bash", "/usr/bin", "*", "#!/bin/sh", true, "Comment String"},
  {"CMake", "/usr/share/cmake-3.25/Modules", "*.cmake", "", true, "Comment String"},
  {"CSS", "/usr/share", "*.css", "", true, "Comment"},
  {"JavaScript", "/usr/share", "*.js", "", true, "Comment String"},
  {"JSON", "/usr/share", "*.json", "", true, "String"},
  {"INI", "/usr/share", "*.ini", "", true, "Comment"},
  {"HTML with Scripts", "/usr/share/doc", "*.html", "", true, "Comment String"},
  {"Python", "/usr/lib/python3*", "*.py", "", false, "Comment String ReservedWord"},
  {"Perl", "/usr/share/perl*", "*.pm *.pl", "", false, "Comment String ReservedWord"},
  {"Makefile", "/usr/share /usr/lib", "Makefile *.mk", "", false, "Comment"},
  {"XML", "/usr/share", "*.xml", "", false, "String Comment"},
  {"XSL", "/usr/share", "*.xsl", "", false, "String Comment"},
  {"YAML", "/usr/share", "*.y*ml", "", false, "String Comment"},
  {"SQL - PostgreSQL", "/usr/share", "*.sql", "", false, "String"},
  {"SQL - Standard", "/usr/share", "*.sql", "", false, "String"},
  {"AWK", "/usr/share/doc", "*.awk", "", false, "String Comment ReservedWord"},
  {"Ada", "/usr/lib/gcc", "*.ad[bs]", "", false, "String Comment ReservedWord"},
  {"Lisp", "/usr/share", "*.el", "", true, "Comment String"},
  {"Erlang", "/usr/lib", "*.erl", "", true, "Comment String"},
  {"Groovy", "/usr/share", "*.gradle", "", true, "Comment String"},
  {"GLSL", "/usr/share", "*.frag", "", true, "Comment String"},
  {"Julia", "/usr/share", "*.jl", "", true, "Comment String"},
  {"TclTk", "/usr/share/tcltk", "*.tcl", "", false, "String Comment"},
  // The few files found may quote only inside preprocessor lines.
  {"Objective-C", "/usr/share", "*.m", "", false, "Comment"},
  {"Objective-C++", "/usr/share", "*.mm", "", false, "Comment"},
};
// clang-format on

QStringList Words(const char* AText)
{
  return QString::fromUtf8(AText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The folders, with a '*' in the last part of one standing for any text.
QStringList Folders(const char* AText)
{
  QStringList LFolders;
  for (const QString& LFolder : Words(AText))
  {
    const int LSlash = int(LFolder.lastIndexOf(QLatin1Char('/')));
    const QString LLast = LFolder.mid(LSlash + 1);
    if (!LLast.contains(QLatin1Char('*')))
    {
      LFolders << LFolder;
      continue;
    }
    const QString LParent = LFolder.left(LSlash);
    for (const QString& LName : QDir(LParent).entryList({LLast}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      LFolders << LParent + QLatin1Char('/') + LName;
  }
  return LFolders;
}

TEST(BuiltInHighlighterRealFilesTest, RealFilesOfTheMachineHighlight)
{
  int LLanguagesFound = 0;
  for (const TRealFilesCase& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Definition);
    const QStringList LFiles =
        FirstFiles(Folders(LCase.Folders), Words(LCase.Patterns), QString::fromUtf8(LCase.FirstLine));
    if (LFiles.isEmpty())
      continue; // the machine ships none
    ++LLanguagesFound;
    auto LLoaded = LoadBuiltIn(QString::fromUtf8(LCase.Definition));
    ASSERT_NE(LLoaded, nullptr);
    QString LFault;
    const QSet<QString> LSeen = ElementsOfFiles(LLoaded->Highlighter, LFiles, LFault, LCase.Contiguous);
    ASSERT_TRUE(LFault.isEmpty()) << LFault.toStdString();
    for (const QString& LElement : Words(LCase.Elements))
    {
      EXPECT_TRUE(LSeen.contains(LElement)) << "no " << LElement.toStdString() << " in " << LFiles.size() << " files";
    }
  }
  // The C headers at least come with the compiler the build needs.
  EXPECT_GT(LLanguagesFound, 0);
}

} // namespace

// The built-in highlighters on real files of this machine, against a
// reference highlighter: what each calls comment, string and number must
// agree on nearly every character.
//
// Agreement of a language: over all characters of its sampled files that at
// least one side calls comment, string or number, the share to which both
// sides give the same one of those three classes (or both give none).
// Character literals count as strings; a preprocessor directive is no comment.
// A language of which no file is found, or which the reference does not know,
// is skipped.

#include "../editor-control/HighlighterTestSupport.h"

#include "Exception.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

static void InitHighlighterAgreementResources()
{
  Q_INIT_RESOURCE(BuiltInHighlighters);
}

namespace
{

struct TLanguage
{
  const char* Highlighter;
  const char* Lexer; // the reference's name of the language
  QStringList Patterns;
};

const TLanguage CLanguages[] = {
    {"Ada", "ada", {"*.ads", "*.adb"}},
    {"AWK", "awk", {"*.awk"}},
    {"Bash", "bash", {"*.sh", "*.bash"}},
    {"Batch", "batch", {"*.bat", "*.cmd"}},
    {"C", "c", {"*.c", "*.h"}},
    {"C#", "csharp", {"*.cs"}},
    {"C++", "cpp", {"*.cpp", "*.cc", "*.hpp"}},
    {"CMake", "cmake", {"*.cmake", "CMakeLists.txt"}},
    {"CSS", "css", {"*.css"}},
    {"Free Pascal", "delphi", {"*.pas", "*.pp"}},
    {"Go", "go", {"*.go"}},
    {"HTML with Scripts", "html", {"*.html", "*.htm"}},
    {"INI", "ini", {"*.ini"}},
    {"Java", "java", {"*.java"}},
    {"JavaScript", "javascript", {"*.js"}},
    {"JSON", "json", {"*.json"}},
    {"Lua", "lua", {"*.lua"}},
    {"Makefile", "make", {"Makefile", "*.mk"}},
    {"Perl", "perl", {"*.pm", "*.pl"}},
    {"PHP", "php", {"*.php"}},
    {"PowerShell", "powershell", {"*.ps1", "*.psm1"}},
    {"Python", "python", {"*.py"}},
    {"Ruby", "ruby", {"*.rb"}},
    {"Rust", "rust", {"*.rs"}},
    {"SQL - PostgreSQL", "postgresql", {"*.sql"}},
    {"TclTk", "tcl", {"*.tcl"}},
    {"TypeScript", "typescript", {"*.ts"}},
    {"XML", "xml", {"*.xml"}},
    {"XSL", "xslt", {"*.xsl", "*.xslt"}},
    {"YAML", "yaml", {"*.yaml", "*.yml"}},
};

const char* const CRoots[] = {"/usr/share", "/usr/include", "/usr/lib"};
constexpr int CMaxFiles = 12;
constexpr qint64 CMaxFileBytes = 64 * 1024;
constexpr qint64 CMaxLanguageBytes = 256 * 1024;
const char* const CReferencePython = "/usr/bin/python3";

// Every regular file under the roots by name, walked once for all languages.
const QStringList& AllFiles()
{
  static const QStringList LFiles = []
  {
    QStringList L;
    for (const char* LRoot : CRoots)
    {
      QDirIterator LIt(QString::fromLatin1(LRoot), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                       QDirIterator::Subdirectories);
      // The 32-bit libraries installed beside the 64-bit ones (for the i386
      // build) must not shift the sample.
      static const QRegularExpression LMultiarch(QStringLiteral("^/usr/lib/i386-linux-gnu/"));
      while (LIt.hasNext())
      {
        const QString LPath = LIt.next();
        if (!LMultiarch.match(LPath).hasMatch())
          L << LPath;
      }
    }
    L.sort();
    return L;
  }();
  return LFiles;
}

// Files the agreement is measured on: spread over the sorted candidates, so
// the sample comes from many packages, within the bounds on count and bytes.
// A file that is empty, too large, not UTF-8 or has other line breaks than LF
// is passed over.
QStringList SampleFiles(const QStringList& APatterns)
{
  std::vector<QRegularExpression> LMasks;
  for (const QString& LPattern : APatterns)
    LMasks.emplace_back(QRegularExpression::wildcardToRegularExpression(LPattern));
  QStringList LCandidates;
  for (const QString& LPath : AllFiles())
  {
    const QString LName = LPath.mid(LPath.lastIndexOf(u'/') + 1);
    for (const QRegularExpression& LMask : LMasks)
      if (LMask.match(LName).hasMatch())
      {
        const qint64 LSize = QFileInfo(LPath).size();
        if (LSize > 0 && LSize <= CMaxFileBytes)
          LCandidates << LPath;
        break;
      }
  }
  QStringList LSample;
  if (LCandidates.isEmpty())
    return LSample;
  const double LStep = std::max(1.0, double(LCandidates.size()) / (2 * CMaxFiles));
  qint64 LBytes = 0;
  for (double i = 0; int(i) < LCandidates.size() && LSample.size() < CMaxFiles; i += LStep)
  {
    const QString& LPath = LCandidates[int(i)];
    QFile LFile(LPath);
    if (!LFile.open(QIODevice::ReadOnly))
      continue;
    const QByteArray LBytesOfFile = LFile.readAll();
    if (LBytesOfFile.contains('\r') || LBytesOfFile.contains('\0') || LBytes + LBytesOfFile.size() > CMaxLanguageBytes)
      continue;
    QStringDecoder LDecoder(QStringDecoder::Utf8);
    const QString LText = LDecoder.decode(LBytesOfFile);
    if (LDecoder.hasError())
      continue;
    LSample << LPath;
    LBytes += LBytesOfFile.size();
  }
  return LSample;
}

QChar ClassOfElement(const QString& AElement)
{
  if (AElement.endsWith(QLatin1String("Comment")))
    return u'c';
  if (AElement.endsWith(QLatin1String("String")) || AElement.endsWith(QLatin1String("Character")))
    return u's';
  if (AElement.endsWith(QLatin1String("Number")))
    return u'n';
  return u'.';
}

// One class per UTF-16 code unit of each line, as our highlighter reads it.
QStringList OurClasses(TVellocHighlighter& AHighlighter, const QString& AText)
{
  TVellocLines LLines;
  LLines.SetTextStr(AText);
  QStringList LResult;
  AHighlighter.ResetRange();
  for (int32_t i = 0; i < LLines.Count(); ++i)
  {
    const QString LLine = LLines.GetTextLines(i);
    QString LClasses(LLine.size(), u'.');
    AHighlighter.SetLine(LLine);
    while (!AHighlighter.EndOfLine())
    {
      const TVellocHighlighterAttribute* LAttribute = AHighlighter.TokenAttribute();
      const QChar LClass = LAttribute ? ClassOfElement(LAttribute->Element()) : QChar(u'.');
      for (int32_t k = AHighlighter.TokenPosition();
           k < AHighlighter.TokenPosition() + AHighlighter.TokenLength() && k < LClasses.size(); ++k)
        LClasses[k] = LClass;
      AHighlighter.Next();
    }
    LResult << LClasses;
  }
  return LResult;
}

// The reference's classes of each file, by path; an empty map when it cannot
// run, with the reason in AError. A file it could not read is left out.
QHash<QString, QStringList> ReferenceClasses(const char* ALexer, const QStringList& AFiles, QString& AError,
                                             bool& AUnknownLanguage)
{
  QHash<QString, QStringList> LResult;
  QProcess LProcess;
  LProcess.start(QString::fromLatin1(CReferencePython),
                 QStringList{QStringLiteral(SCRIVORA_FIXTURES_DIR "/highlighter-agreement/reference_classes.py"),
                             QString::fromLatin1(ALexer)} +
                     AFiles);
  // A hang guard only: the bounded sample takes a few seconds.
  if (!LProcess.waitForFinished(120000))
  {
    LProcess.kill();
    AError = QStringLiteral("the reference highlighter did not finish");
    return LResult;
  }
  AUnknownLanguage = LProcess.exitCode() == 3;
  if (LProcess.exitStatus() != QProcess::NormalExit || (LProcess.exitCode() != 0 && !AUnknownLanguage))
  {
    AError = QStringLiteral("the reference highlighter failed: ") + QString::fromUtf8(LProcess.readAllStandardError());
    return LResult;
  }
  const QStringList LLines = QString::fromUtf8(LProcess.readAllStandardOutput()).split(u'\n');
  QString LPath;
  for (const QString& LLine : LLines)
    if (LLine.startsWith(u'\x01'))
    {
      LPath = LLine.mid(1);
      LResult.insert(LPath, {});
    }
    else if (!LPath.isEmpty())
      LResult[LPath] << LLine;
  for (auto It = LResult.begin(); It != LResult.end();)
    if (!It->isEmpty() && It->front() == QStringLiteral("\x02"))
      It = LResult.erase(It);
    else
    {
      if (!It->isEmpty() && It->back().isEmpty())
        It->removeLast(); // the split after the last line break
      ++It;
    }
  return LResult;
}

struct TAgreement
{
  qint64 Counted = 0; // characters that either side calls comment, string or number
  qint64 Same = 0;
};

void AddAgreement(const QStringList& AOurs, const QStringList& AReference, TAgreement& AAgreement)
{
  for (qsizetype i = 0; i < std::max(AOurs.size(), AReference.size()); ++i)
  {
    const QString LOurs = i < AOurs.size() ? AOurs[i] : QString();
    const QString LReference = i < AReference.size() ? AReference[i] : QString();
    for (qsizetype k = 0; k < std::max(LOurs.size(), LReference.size()); ++k)
    {
      const QChar a = k < LOurs.size() ? LOurs[k] : QChar(u'.');
      const QChar b = k < LReference.size() ? LReference[k] : QChar(u'.');
      if (a == u'.' && b == u'.')
        continue;
      ++AAgreement.Counted;
      if (a == b)
        ++AAgreement.Same;
    }
  }
}

TEST(HighlighterAgreement, EveryLanguageFoundAgreesWithTheReference)
{
  InitHighlighterAgreementResources();
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(CReferencePython))) << "the reference needs " << CReferencePython;
  std::printf("%-20s %6s %10s %10s\n", "language", "files", "characters", "agreement");
  int LMeasured = 0;
  for (const TLanguage& LLanguage : CLanguages)
  {
    SCOPED_TRACE(LLanguage.Highlighter);
    const QStringList LFiles = SampleFiles(LLanguage.Patterns);
    if (LFiles.isEmpty())
    {
      std::printf("%-20s %6d %10s %10s\n", LLanguage.Highlighter, 0, "-", "skipped");
      continue;
    }
    HighlighterTestSupport::TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    QFile LDefinition(QStringLiteral(":/highlighters/%1.json").arg(QString::fromUtf8(LLanguage.Highlighter)));
    ASSERT_TRUE(LDefinition.open(QIODevice::ReadOnly));
    try
    {
      LHighlighter.LoadFromStream(LDefinition, QString::fromUtf8(LLanguage.Highlighter));
    }
    catch (const Exception& E)
    {
      FAIL() << E.Message().toStdString();
    }

    QString LError;
    bool LUnknown = false;
    const QHash<QString, QStringList> LReference = ReferenceClasses(LLanguage.Lexer, LFiles, LError, LUnknown);
    ASSERT_TRUE(LError.isEmpty()) << LError.toStdString();
    if (LUnknown)
    {
      std::printf("%-20s %6lld %10s %10s\n", LLanguage.Highlighter, qlonglong(LFiles.size()), "-", "no reference");
      continue;
    }
    TAgreement LAgreement;
    int LFileCount = 0;
    for (const QString& LPath : LFiles)
    {
      if (!LReference.contains(LPath))
        continue;
      QFile LFile(LPath);
      ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << LPath.toStdString();
      AddAgreement(OurClasses(LHighlighter, QString::fromUtf8(LFile.readAll())), LReference[LPath], LAgreement);
      ++LFileCount;
    }
    const double LShare = LAgreement.Counted ? 100.0 * double(LAgreement.Same) / double(LAgreement.Counted) : 100.0;
    std::printf("%-20s %6d %10lld %9.1f%%\n", LLanguage.Highlighter, LFileCount, qlonglong(LAgreement.Counted), LShare);
    std::fflush(stdout);
    ++LMeasured;
    EXPECT_GE(LShare, 90.0) << "over " << LFileCount << " files, " << LAgreement.Counted << " characters";
  }
  // This machine ships files of several languages at least (its own headers
  // and scripts), so an empty run means the sampling broke.
  EXPECT_GT(LMeasured, 0);
}

} // namespace

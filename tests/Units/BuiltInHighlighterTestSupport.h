#pragma once

// Loading a built-in highlighter from the compiled-in resources and cutting a
// sample into tokens, shared by the tests of the built-in definitions.

#include "../editor-control/HighlighterTestSupport.h"

#include "Exception.h"
#include "Scrivora.BuiltInData.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace BuiltInHighlighterTestSupport
{

// A highlighter loaded from its resource, with the fake editor it reports to.
struct TLoadedHighlighter
{
  HighlighterTestSupport::TFakeVellocEditor Editor;
  TVellocHighlighter Highlighter{&Editor};
};

// Null when the program carries no such definition; import errors pass on as
// exceptions.
inline std::unique_ptr<TLoadedHighlighter> LoadBuiltIn(const QString& AName)
{
  QByteArray LDocument = BuiltInHighlighterDocument(AName);
  if (LDocument.isEmpty())
    return nullptr;
  QBuffer LBuffer(&LDocument);
  LBuffer.open(QIODevice::ReadOnly);
  auto LLoaded = std::make_unique<TLoadedHighlighter>();
  LLoaded->Highlighter.LoadFromStream(LBuffer, AName);
  return LLoaded;
}

// Runs the loader; null with the reason in AError when the resource is
// missing or the import fails.
template <typename TLoader> std::unique_ptr<TLoadedHighlighter> TryLoad(TLoader&& ALoad, QString& AError)
{
  try
  {
    std::unique_ptr<TLoadedHighlighter> LLoaded = ALoad();
    if (!LLoaded)
      AError = QStringLiteral("no resource");
    return LLoaded;
  }
  catch (const Exception& E)
  {
    AError = E.Message();
    return nullptr;
  }
}

struct TToken
{
  int32_t Line; // from 1
  int32_t Start;
  int32_t Length;
  QString Element;
  QString Text;
};

inline std::vector<TToken> Tokenize(TVellocHighlighter& AHighlighter, const QString& AText, int32_t AMaxLines = -1)
{
  TVellocLines LLines;
  LLines.SetTextStr(AText);
  AHighlighter.SetLines(&LLines);
  AHighlighter.ResetRange();
  std::vector<TToken> LTokens;
  const int32_t LCount = AMaxLines < 0 ? LLines.Count() : std::min(AMaxLines, LLines.Count());
  for (int32_t i = 0; i < LCount; ++i)
  {
    AHighlighter.SetLine(LLines.GetTextLines(i));
    while (!AHighlighter.EndOfLine())
    {
      const TVellocHighlighterAttribute* LAttribute = AHighlighter.TokenAttribute();
      LTokens.push_back({i + 1, AHighlighter.TokenPosition(), AHighlighter.TokenLength(),
                         LAttribute ? LAttribute->Element() : QString(), AHighlighter.GetToken()});
      AHighlighter.Next();
    }
  }
  AHighlighter.SetLines(nullptr);
  return LTokens;
}

// The element of the token that covers the column (from 0) of the line (from 1).
inline QString ElementAt(const std::vector<TToken>& ATokens, int32_t ALine, int32_t AColumn)
{
  for (const TToken& LToken : ATokens)
    if (LToken.Line == ALine && AColumn >= LToken.Start && AColumn < LToken.Start + LToken.Length)
      return LToken.Element;
  return QStringLiteral("<no token>");
}

// Real files of a language shipped on this machine: the first files of the
// patterns under the folders, in name order, that are not empty, not too large
// and, when AFirstLine is given, begin with it.
inline QStringList FirstFiles(const QStringList& AFolders, const QStringList& APatterns,
                              const QString& AFirstLine = QString(), int32_t AMaxFiles = 20)
{
  QStringList LFiles;
  for (const QString& LFolder : AFolders)
  {
    QDirIterator LIt(LFolder, APatterns, QDir::Files, QDirIterator::Subdirectories);
    while (LIt.hasNext())
    {
      const QString LPath = LIt.next();
      const qint64 LSize = QFileInfo(LPath).size();
      if (LSize > 0 && LSize < 256 * 1024)
        LFiles << LPath;
    }
  }
  LFiles.sort();
  QStringList LFirst;
  for (const QString& LPath : LFiles)
  {
    if (LFirst.size() >= AMaxFiles)
      break;
    if (!AFirstLine.isEmpty())
    {
      QFile LFile(LPath);
      if (!LFile.open(QIODevice::ReadOnly) || !LFile.read(AFirstLine.toUtf8().size()).startsWith(AFirstLine.toUtf8()))
        continue;
    }
    LFirst << LPath;
  }
  return LFirst;
}

// The elements that the first 2000 lines of each file come out as. A fault
// (an empty token other than an empty line, or with AContiguous a gap or an
// overlap between the tokens of a line) is written to AFault, which names the
// file and the line, and ends the scan.
inline QSet<QString> ElementsOfFiles(TVellocHighlighter& AHighlighter, const QStringList& AFiles, QString& AFault,
                                     bool AContiguous = false)
{
  QSet<QString> LSeen;
  for (const QString& LPath : AFiles)
  {
    QFile LFile(LPath);
    if (!LFile.open(QIODevice::ReadOnly))
      continue;
    int32_t LLine = 0;
    int32_t LEnd = 0;
    for (const TToken& LToken : Tokenize(AHighlighter, QString::fromUtf8(LFile.readAll()), 2000))
    {
      if (LToken.Line != LLine)
      {
        LLine = LToken.Line;
        LEnd = 0;
      }
      const bool LFaulty = AContiguous ? LToken.Start != LEnd : LToken.Length == 0 && LToken.Start != 0;
      if (LFaulty)
      {
        AFault = QStringLiteral("%1 line %2").arg(LPath).arg(LToken.Line);
        return LSeen;
      }
      LEnd = LToken.Start + LToken.Length;
      LSeen.insert(LToken.Element);
    }
  }
  return LSeen;
}

} // namespace BuiltInHighlighterTestSupport

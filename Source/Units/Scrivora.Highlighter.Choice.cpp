/*
 * Chooses and loads an editor's highlighter and colour theme. A name is taken from the configured
 * file types by extension, or from the text itself for .h and .m files. SetHighlighter then loads
 * it from the language data module, restores the Modified flag and sets code folding and the
 * editor's Tag. THighlighterChoice carries what the choice by file name reads, so that choice can
 * run on a copy of the options. A colour theme comes from a file when ThemeFilename gives one that
 * opens, else from a built-in stream, and each load goes through a scratch highlighter before the
 * editor's.
 */
#include "Scrivora.Highlighter.Choice.h"

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

// The masks of a file type: the text between the first "(" and the next ")"
// of its description. They are split at ";" as stored, and also at "," with
// blanks trimmed, as some built-in descriptions write them.
QStringList FileTypeMasks(const QString& AEntry)
{
  // Takes everything after the first '='; with no '=', indexOf gives -1 and the whole entry is
  // taken.
  const QString LDescription = AEntry.mid(AEntry.indexOf(u'=') + 1);
  const qsizetype LOpen = LDescription.indexOf(u'(');
  if (LOpen < 0)
    return {};
  const qsizetype LClose = LDescription.indexOf(u')', LOpen + 1);
  // With no ')' the rest of the text is taken. For example, "Pascal=Pascal (*.pas; *.dpr)" gives
  // "*.pas; *.dpr", which is split and trimmed to "*.pas" and "*.dpr".
  const QString LMasks = LClose < 0 ? LDescription.mid(LOpen + 1) : LDescription.mid(LOpen + 1, LClose - LOpen - 1);
  static const QRegularExpression LSeparators(QStringLiteral("[;,]"));
  QStringList LResult;
  for (const QString& LMask : LMasks.split(LSeparators, Qt::SkipEmptyParts))
    if (const QString LTrimmed = LMask.trimmed(); !LTrimmed.isEmpty())
      LResult.append(LTrimmed);
  return LResult;
}

// File types whose name is not the name of their highlighter.
QString HighlighterOfFileType(const QString& AType)
{
  if (AType == QLatin1String("Git"))
    return QStringLiteral("Git Ignore");
  return AType;
}

// ".pas" of "a/b.pas", in lower case; "" for a name without one.
QString LowerExtension(const QString& AFileName)
{
  // Keeps the name after the last '/' or '\\', so a dot in a folder is never taken: "a.b/c" gives
  // "c" and then "". With neither separator, max gives -1 and the whole name is kept.
  const QString LName = AFileName.mid(std::max(AFileName.lastIndexOf(u'/'), AFileName.lastIndexOf(u'\\')) + 1);
  const qsizetype LDot = LName.lastIndexOf(u'.');
  return LDot < 0 ? QString() : LName.mid(LDot).toLower();
}

bool CodeFoldingVisible(TVelloc& AEditor, const QString& AName)
{
  if (!OptionsContainer().ShowCodeFolding())
    return false;
  const TVellocHighlighter& LHighlighter = *AEditor.Highlighter();
  // Python folds only when the highlighter's BythonPreprocessor flag is set, whatever ranges it
  // has.
  if (AName == QLatin1String("Python"))
    return LHighlighter.BythonPreprocessor();
  return LHighlighter.CodeFoldingRangeCount() > 0 || AEditor.CodeFolding()->Outlining();
}

} // namespace

THighlighterChoice HighlighterChoiceFromOptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  return {LOptions.FileTypes(), LOptions.DefaultHighlighter(), LOptions.DefaultSQLHighlighter()};
}

// Only the HTML and SQL families match by prefix; any other unknown name gives 0.
int32_t HighlighterTag(const QString& AName)
{
  if (AName == QLatin1String("Markdown"))
    return 4;
  if (AName == QLatin1String("Rich Text Format"))
    return 6;
  if (AName == QLatin1String("JSON"))
    return 1;
  if (AName == QLatin1String("XML"))
    return 2;
  if (AName.startsWith(QLatin1String("HTML")))
    return 5;
  if (AName.startsWith(QLatin1String("SQL")))
    return 3;
  return 0;
}

void SetHighlighter(TVelloc* AEditor, const QString& AName, bool AForce)
{
  if (!AEditor)
    return;
  QString LName = AName;
  // "MS-DOS " is 7 characters, cut at its first place: "MS-DOS Batch" loads as "Batch". The
  // comparison below uses the cut name.
  if (const qsizetype LAt = LName.indexOf(QLatin1String("MS-DOS ")); LAt >= 0)
    LName.remove(LAt, 7);
  TVellocHighlighter& LHighlighter = *AEditor->Highlighter();
  if (!AForce && LName == LHighlighter.Name())
    return;
  std::unique_ptr<QBuffer> LStream = LanguageDataModule().CreateHighlighterStream(LName);
  // An unknown name leaves the highlighter that is loaded.
  if (!LStream || LStream->size() == 0)
    return;
  // Modified is read before the load and put back after it, so changing the highlighter never
  // counts as an edit.
  const bool LModified = AEditor->Modified();
  LHighlighter.LoadFromStream(*LStream, LName);
  AEditor->SetModified(LModified);
  // Runs after the load, because CodeFoldingVisible reads the highlighter just loaded.
  AEditor->CodeFolding()->SetVisible(CodeFoldingVisible(*AEditor, LName));
  AEditor->SetTag(HighlighterTag(LName));
  AEditor->Invalidate();
}

QString HighlighterNameByFileName(const QString& AFileName, const THighlighterChoice& AChoice)
{
  // "a/B.PAS" wants "*.pas". A name without an extension wants "*", so only a mask "*" matches it.
  const QString LWanted = u'*' + LowerExtension(AFileName);
  for (const QString& LEntry : AChoice.FileTypes)
  {
    const QString LType = LEntry.left(LEntry.indexOf(u'='));
    for (const QString& LMask : FileTypeMasks(LEntry))
    {
      if (LMask != LWanted)
        continue;
      // Entries are tried in list order and the first matching mask decides. An SQL type yields
      // the default SQL highlighter when one is set, before the PDF case is looked at. With no
      // match at all the default highlighter is returned.
      if (!AChoice.DefaultSQLHighlighter.isEmpty() && LType.contains(QLatin1String("SQL")))
        return AChoice.DefaultSQLHighlighter;
      if (LMask == QLatin1String("*.pdf"))
        return QStringLiteral("Text");
      return HighlighterOfFileType(LType);
    }
  }
  return AChoice.DefaultHighlighter;
}

void SetHighlighterByFileName(TVelloc* AEditor, const QString& AFileName, const THighlighterChoice& AChoice)
{
  SetHighlighter(AEditor, HighlighterNameByFileName(AFileName, AChoice));
}

void SetHighlighterByFileName(TVelloc* AEditor, const QString& AFileName)
{
  SetHighlighterByFileName(AEditor, AFileName, HighlighterChoiceFromOptions());
}

void SetHighlighterByContent(TVelloc* AEditor)
{
  if (!AEditor)
    return;
  const QString LExtension = LowerExtension(AEditor->Filename());
  if (LExtension != QLatin1String(".h") && LExtension != QLatin1String(".m"))
    return;
  const QString LText = AEditor->Text().toLower();
  // The text is lower-cased, so "#IMPORT" matches too. The Objective-C markers win over MATLAB,
  // and a .h file, or a .m file with no marker, keeps its highlighter.
  if (LText.contains(QLatin1String("@interface")) || LText.contains(QLatin1String("@implementation")) ||
      LText.contains(QLatin1String("#import")))
    SetHighlighter(AEditor, QStringLiteral("Objective-C"));
  else if (LExtension == QLatin1String(".m") &&
           (LText.contains(QLatin1String("function")) || LText.contains(u'%') || LText.contains(QLatin1String("end"))))
    SetHighlighter(AEditor, QStringLiteral("MATLAB"));
}

namespace
{

// Loads a theme into a scratch highlighter first, so that one that does not
// load raises before the editor's colours are touched.
void LoadColors(TVelloc& AEditor, QIODevice& AStream, const QString& AFileName)
{
  // Read into bytes once, because the content is loaded twice: into the scratch highlighter and
  // then into the editor.
  const QByteArray LBytes = AStream.readAll();
  {
    TVellocHighlighter LScratch;
    QBuffer LBuffer;
    LBuffer.setData(LBytes);
    LBuffer.open(QIODevice::ReadOnly);
    LScratch.Colors()->LoadFromStream(LBuffer, AFileName);
  }
  QBuffer LBuffer;
  LBuffer.setData(LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  AEditor.Highlighter()->Colors()->LoadFromStream(LBuffer, AFileName);
}

std::unique_ptr<QBuffer> ThemeStream(const QString& AName)
{
  std::unique_ptr<QBuffer> LStream = LanguageDataModule().CreateHighlighterColorStream(AName);
  if (LStream && LStream->size() > 0)
    return LStream;
  return LanguageDataModule().CreateHighlighterColorStream(QStringLiteral("Default"));
}

} // namespace

void SetHighlighterColors(TVelloc* AEditor, const QString& AName, bool AForce)
{
  if (!AEditor)
    return;
  TVellocHighlighterColors& LColors = *AEditor->Highlighter()->Colors();
  const QString LFileName = ThemeFilename(AName);
  if (!LFileName.isEmpty())
  {
    QFile LFile(LFileName);
    if (LFile.open(QIODevice::ReadOnly))
    {
      LoadColors(*AEditor, LFile, LFileName);
      LColors.SetName(AName);
    }
  }
  // A themes file that loaded has already set the name, so the built-in load below runs only with
  // AForce. Without such a file it runs when the name differs or AForce is set, and an unknown
  // name falls back to "Default" in ThemeStream.
  if (AForce || LColors.Name() != AName)
  {
    std::unique_ptr<QBuffer> LStream = ThemeStream(AName);
    LoadColors(*AEditor, *LStream, QString());
    LColors.SetName(AName);
    AEditor->Invalidate();
  }
}

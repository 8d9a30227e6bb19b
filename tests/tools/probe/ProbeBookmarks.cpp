/*
 * Provides two probe commands that drive editors from argument lists. bookmarks loads one file,
 * applies set, toggle, delete, get and list operations in order, and prints each placed or deleted
 * bookmark through the editor's events. chain loads two files and chains the second editor to the
 * first so both share one line list. It then types, undoes, frees and reports on either editor by
 * number. Load keeps a final line break, and SavedText reports an editor's content as the SHA-256
 * of its saved bytes.
 */
#include "Probe.h"

#include "Exception.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QWidget>
#include <array>
#include <memory>

namespace ProbeBookmarksCommand
{
namespace
{

// Loads the file as the program does, keeping a final line break.
bool Load(TCustomVelloc& AEditor, const QString& APath)
{
  try
  {
    QFile LFile(APath);
    // Only a file that opens and is not empty is checked; if its last byte is a line feed or
    // carriage return, eoTrailingLineBreak is added before loading so that break is kept.
    if (LFile.open(QIODevice::ReadOnly) && LFile.size() > 0)
    {
      LFile.seek(LFile.size() - 1);
      const char LLast = LFile.read(1).at(0);
      if (LLast == '\n' || LLast == '\r')
        AEditor.SetOptions(AEditor.Options() + TVellocOptions{TVellocOption::eoTrailingLineBreak});
    }
    AEditor.LoadFromFile(APath);
    return true;
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(APath, E.Message()));
    return false;
  }
}

bool ToInt(const QString& AText, int& AValue)
{
  bool LOk = false;
  AValue = AText.toInt(&LOk);
  return LOk;
}

// Sets, toggles and deletes bookmarks; lines from 1, N -1 unnumbered.
int RunBookmarks(const QStringList& AArgs)
{
  if (AArgs.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe bookmarks FILE OP...\n"));
    return 2;
  }
  // LEditor is declared after LParent, so it is destroyed first and leaves its parent rather than
  // being deleted by it.
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.resize(600, 400);
  if (!Load(LEditor, AArgs[0]))
    return 1;
  // Both handlers print the line plus one, that is, the line counted from 1.
  LEditor.Events().OnAfterBookmarkPlaced = [&](QObject*, int32_t AIndex, int32_t, const TVellocTextPosition& APosition)
  { ProbeOut(QStringLiteral("placed %1 %2\n").arg(AIndex).arg(APosition.Line + 1)); };
  LEditor.Events().OnAfterDeleteBookmark = [](QObject*, TVellocMark* ABookmark)
  { ProbeOut(QStringLiteral("deleted %1 %2\n").arg(ABookmark->Index()).arg(ABookmark->Line() + 1)); };
  for (const QString& LOp : AArgs.mid(1))
  {
    // An operation is NAME:A:B, and LTwo holds only when both fields are integers, so set:1:x
    // falls to unknown operation and ends the run with 2; delete reads LINE as A and the bookmark
    // number as B, the reverse of set and toggle.
    const QStringList LParts = LOp.split(u':');
    const QString LName = LParts.value(0);
    int A = 0, B = 0;
    const bool LTwo = LParts.size() == 3 && ToInt(LParts[1], A) && ToInt(LParts[2], B);
    if ((LName == u"set" || LName == u"toggle") && LTwo)
    {
      // B - 1 turns the 1-based LINE into the zero-based line the editor's positions use.
      const TVellocTextPosition LPosition = GetPosition(1, B - 1);
      if (LName == u"set")
        LEditor.SetBookmark(A, LPosition);
      else
      {
        // toggle moves the caret only to a line that exists (1 to the line count); otherwise it
        // toggles bookmark A wherever the caret already is.
        if (B >= 1 && B <= LEditor.Lines()->Count())
          LEditor.SetTextPosition(LPosition);
        LEditor.ToggleBookmark(A);
      }
    }
    else if (LName == u"delete" && LTwo)
      LEditor.DeleteBookmark(A - 1, B);
    else if (LName == u"get" && LParts.size() == 2 && ToInt(LParts[1], A))
    {
      TVellocTextPosition LPosition = GetPosition(0, -1);
      // A false GetBookmark prints none; otherwise the line prints from 1 and the character as the
      // editor holds it.
      if (LEditor.GetBookmark(A, LPosition))
        ProbeOut(QStringLiteral("get %1 %2:%3\n").arg(A).arg(LPosition.Line + 1).arg(LPosition.Char));
      else
        ProbeOut(QStringLiteral("get %1 none\n").arg(A));
    }
    else if (LOp == u"list")
      for (int32_t i = 0; i < LEditor.Bookmarks()->Count(); ++i)
      {
        // Each mark prints its number, its 1-based line and its image index.
        const TVellocMark* LMark = LEditor.Bookmarks()->Items(i);
        ProbeOut(
            QStringLiteral("bookmark %1 %2 %3\n").arg(LMark->Index()).arg(LMark->Line() + 1).arg(LMark->ImageIndex()));
      }
    else
    {
      ProbeError(QStringLiteral("unknown operation %1\n").arg(LOp));
      return 2;
    }
  }
  return 0;
}

// The bytes a save would write.
QString SavedText(TCustomVelloc& AEditor)
{
  QBuffer LBuffer;
  // The save goes to a memory buffer and only its SHA-256 hex digest is returned, so the two
  // editors' contents can be compared without printing them.
  LBuffer.open(QIODevice::WriteOnly);
  AEditor.SaveToStream(LBuffer, nullptr, false);
  return QString::fromLatin1(QCryptographicHash::hash(LBuffer.data(), QCryptographicHash::Sha256).toHex());
}

// Two controls, the second chained to the first, edited, undone and freed.
int RunChain(const QStringList& AArgs)
{
  if (AArgs.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe chain FILE1 FILE2 OP...\n"));
    return 2;
  }
  QWidget LParent;
  LParent.resize(640, 900);
  // LEditors is declared after LParent, so any remaining editors are destroyed before the parent;
  // free resets one early and leaves its slot null.
  std::array<std::unique_ptr<TVelloc>, 2> LEditors;
  for (size_t i = 0; i < LEditors.size(); ++i)
  {
    LEditors[i] = std::make_unique<TVelloc>(&LParent);
    // The editors are stacked at y 0 and 450, each 440 high, inside the 640 by 900 parent.
    LEditors[i]->setGeometry(0, int(i) * 450, 640, 440);
    if (!Load(*LEditors[i], AArgs[int(i)]))
      return 1;
  }
  LEditors[1]->ChainEditor(LEditors[0].get());
  // Chaining is checked by comparing line-list pointers; after ChainEditor both editors must point
  // at the same list.
  if (LEditors[1]->Lines() != LEditors[0]->Lines())
  {
    ProbeError(QStringLiteral("the second editor was not chained\n"));
    return 1;
  }
  for (const QString& LOp : AArgs.mid(2))
  {
    const QString LName = LOp.section(u':', 0, 0);
    const QString LWhich = LOp.section(u':', 1, 1);
    // K 1 maps to slot 0 and K 2 to slot 1; any other K maps to 2, which, like a freed slot, ends
    // the run with 2.
    const size_t LIndex = LWhich == u"1" ? 0 : LWhich == u"2" ? 1 : 2;
    if (LIndex > 1 || !LEditors[LIndex])
    {
      ProbeError(QStringLiteral("no editor for %1\n").arg(LOp));
      return 2;
    }
    TVelloc& LEditor = *LEditors[LIndex];
    if (LName == u"type")
    {
      // Typing always starts at the end of the text. A literal \n in TEXT becomes a LineBreak
      // command and every other character a Char command. Because section(u':', 2) keeps
      // everything after the second colon, colons inside TEXT are kept.
      LEditor.CommandProcessor(TKeyCommands::EditorBottom);
      const QString LText = LOp.section(u':', 2).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
      for (const QChar LChar : LText)
        if (LChar == u'\n')
          LEditor.CommandProcessor(TKeyCommands::LineBreak);
        else
          LEditor.CommandProcessor(TKeyCommands::Char, LChar);
    }
    else if (LName == u"undo")
      LEditor.DoUndo();
    else if (LName == u"free")
      LEditors[LIndex].reset();
    else if (LName == u"text")
      ProbeOut(QStringLiteral("text %1 %2 %3\n").arg(LWhich, SavedText(LEditor)).arg(LEditor.Lines()->Count()));
    else if (LName == u"rows")
    {
      // The row map as a paint would find it.
      LEditor.CreateLineNumbersCache();
      ProbeOut(QStringLiteral("rows %1 %2\n").arg(LWhich).arg(LEditor.LineNumbersCount()));
    }
    else
    {
      ProbeError(QStringLiteral("unknown operation %1\n").arg(LOp));
      return 2;
    }
  }
  return 0;
}

// The help text lists LINE before N for delete, matching the argument order RunBookmarks reads.
const TProbeRegistration GBookmarks({"bookmarks", "FILE OP...",
                                     "bookmarks set, toggled, deleted and read (set:N:LINE toggle:N:LINE "
                                     "delete:LINE:N get:N list)",
                                     RunBookmarks, true});
const TProbeRegistration GChain({"chain", "FILE1 FILE2 OP...",
                                 "a second editor chained to the first (type:K:TEXT undo:K free:K text:K rows:K)",
                                 RunChain, true});

} // namespace
} // namespace ProbeBookmarksCommand

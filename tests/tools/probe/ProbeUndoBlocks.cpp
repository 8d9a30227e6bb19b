/*
 * Stress-tests grouped undo. Run loads a file into an editor, then applies random edits in
 * batches. Each batch is wrapped in one undo block, sometimes with a nested block inside, and in
 * one or two update brackets. It then undoes until nothing is left, saves that text to OUT, redoes
 * to the end and prints the counts with hashes of the edited and the redone text. Every random
 * choice comes from one mt19937 seeded with SEED, so a seed always yields the same number
 * sequence.
 */
#include "Probe.h"

#include "Exception.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.h"

#include <QCryptographicHash>
#include <QFile>
#include <QWidget>
#include <random>

namespace ProbeUndoBlocksCommand
{
namespace
{

// Hex SHA-256 of the UTF-8 text, so two editor states can be compared on one output line without
// printing the text itself.
QString TextHash(TCustomVelloc& AEditor)
{
  return QString::fromLatin1(
      QCryptographicHash::hash(AEditor.Lines()->GetTextStr().toUtf8(), QCryptographicHash::Sha256).toHex());
}

// One edit of a block: typing, line breaks, deletions, pastes and caret moves.
void RandomEdit(TCustomVelloc& AEditor, std::mt19937& ARandom)
{
  using K = TKeyCommands;
  // Gives 0 to AMax - 1; AMax must not be zero.
  const auto LPick = [&](uint32_t AMax) { return ARandom() % AMax; };
  // Eight equally likely cases: 0 and 1 both type a letter, so typing comes up twice as often as
  // any other edit.
  switch (LPick(8))
  {
  case 0:
  case 1: AEditor.CommandProcessor(K::Char, QChar(u'a' + char16_t(LPick(26)))); break;
  case 2: AEditor.CommandProcessor(K::LineBreak); break;
  case 3: AEditor.CommandProcessor(K::DeleteChar); break;
  // One insertion that mixes a CRLF break and an LF break.
  case 4: AEditor.InsertText(QStringLiteral("one\r\n  two\nthree")); break;
  case 5: AEditor.CommandProcessor(K::Down); break;
  case 6: AEditor.CommandProcessor(K::Right); break;
  default:
  {
    const int32_t LLine = int32_t(LPick(uint32_t(std::max(AEditor.Lines()->Count(), 1))));
    AEditor.CommandProcessor(K::GoToXY, QChar(), GetPosition(1, LLine));
    break;
  }
  }
}

int Run(const QStringList& AArgs)
{
  bool LSeedOk = false;
  // Exactly three arguments are needed; with any other count the seed is never parsed, LSeedOk
  // stays false and the usage line is printed.
  const uint32_t LSeed = AArgs.size() == 3 ? AArgs[1].toUInt(&LSeedOk) : 0;
  if (!LSeedOk)
  {
    ProbeError(QStringLiteral("usage: probe undo-blocks FILE SEED OUT\n"));
    return 2;
  }
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.resize(600, 400);
  try
  {
    QFile LFile(AArgs[0]);
    // When the file's last byte is LF or CR, the trailing-line-break option is set before loading;
    // an empty or unopenable file skips this and is left to LoadFromFile.
    if (LFile.open(QIODevice::ReadOnly) && LFile.size() > 0)
    {
      LFile.seek(LFile.size() - 1);
      const char LLast = LFile.read(1).at(0);
      if (LLast == '\n' || LLast == '\r')
        LEditor.SetOptions(LEditor.Options() + TVellocOptions{TVellocOption::eoTrailingLineBreak});
    }
    LEditor.LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs[0], E.Message()));
    return 1;
  }
  std::mt19937 LRandom(LSeed);
  // 20 to 39 blocks.
  const int32_t LBlocks = 20 + int32_t(LRandom() % 20);
  for (int32_t i = 0; i < LBlocks; ++i)
  {
    // Each block sits inside 1 or 2 BeginUpdate calls, closed by the same number of EndUpdate
    // calls after its undo block ends.
    const int32_t LDepth = 1 + int32_t(LRandom() % 2);
    for (int32_t d = 0; d < LDepth; ++d)
      LEditor.BeginUpdate();
    LEditor.BeginUndoBlock();
    // 2 to 7 top-level edits per block.
    for (int32_t LStep = 2 + int32_t(LRandom() % 6); LStep > 0; --LStep)
    {
      if (LRandom() % 4 == 0)
      {
        // A nested block joins the one around it.
        LEditor.BeginUndoBlock();
        RandomEdit(LEditor, LRandom);
        LEditor.EndUndoBlock();
      }
      RandomEdit(LEditor, LRandom);
    }
    LEditor.EndUndoBlock();
    for (int32_t d = 0; d < LDepth; ++d)
      LEditor.EndUpdate();
  }
  const QString LEdited = TextHash(LEditor);
  int32_t LUndos = 0;
  // The 100000 cap ends the loop even if CanUndo never turns false.
  while (LEditor.UndoList()->CanUndo() && LUndos < 100000)
  {
    LEditor.DoUndo();
    ++LUndos;
  }
  try
  {
    // OUT holds the text after every undo and before any redo.
    LEditor.SaveToFile(AArgs[2]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot write %1: %2\n").arg(AArgs[2], E.Message()));
    return 1;
  }
  int32_t LRedos = 0;
  // Redo runs while the redo list's CanUndo reports items, with the same cap.
  while (LEditor.RedoList()->CanUndo() && LRedos < 100000)
  {
    LEditor.DoRedo();
    ++LRedos;
  }
  ProbeOut(QStringLiteral("blocks %1 undos %2 redos %3 edited %4 redone %5\n")
               .arg(LBlocks)
               .arg(LUndos)
               .arg(LRedos)
               .arg(LEdited, TextHash(LEditor)));
  return 0;
}

const TProbeRegistration GReg({"undo-blocks", "FILE SEED OUT",
                               "random multi-step undo blocks inside nested updates, undone and redone to the end", Run,
                               true});

} // namespace
} // namespace ProbeUndoBlocksCommand

// Fuzz target of the hex editor's byte store: the input is read as a list of
// edits (insert, delete, replace, overwrite, nibble shifts, size changes,
// undo, redo) applied both to a document and to a plain byte array with its
// own undo history. After every step both must hold the same bytes, and
// undoing everything must give back the original. Any difference, or an
// exception other than the document's own refusal, is a finding.

#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Editor.UndoStorage.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace
{

class TInput
{
public:
  TInput(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
  bool AtEnd() const { return FPos >= FSize; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  int Below(int AMax) { return AMax <= 0 ? 0 : int(Byte()) % AMax; }
  QByteArray Bytes(int ACount)
  {
    QByteArray LBytes;
    for (int I = 0; I < ACount; ++I)
      LBytes.append(char(Byte()));
    return LBytes;
  }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

struct TModel
{
  QByteArray Bytes;
  QList<QByteArray> Undo;
  std::optional<QByteArray> Redo;

  void Change(const QByteArray& ANew)
  {
    Undo.append(Bytes);
    Bytes = ANew;
    Redo.reset();
  }
};

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

QByteArray NibbleShift(const QByteArray& ABytes, int AAt, bool AInsert, bool AHigh)
{
  QByteArray LDigits = ABytes.toHex();
  if (AInsert)
    LDigits.insert(2 * AAt + (AHigh ? 0 : 1), '0').append('0');
  else
    LDigits.remove(2 * AAt + (AHigh ? 0 : 1), 1).append('0');
  return QByteArray::fromHex(LDigits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  TInput LInput(AData, ASize);
  QByteArray LOriginal = LInput.Bytes(LInput.Below(40));
  THexEditorDocument LDoc;
  LDoc.SetMaxUndo(0);
  LDoc.LoadFromBytes(LOriginal);
  TModel LModel{LOriginal, {}, {}};
  for (int LStep = 0; LStep < 200 && !LInput.AtEnd(); ++LStep)
  {
    const int LSize = int(LModel.Bytes.size());
    switch (LInput.Below(9))
    {
    case 0: // insert
    {
      const int LAt = LInput.Below(LSize + 1);
      const QByteArray LBuffer = LInput.Bytes(1 + LInput.Below(6));
      LDoc.InsertBuffer(LBuffer.constData(), int32_t(LBuffer.size()), LAt);
      LModel.Change(QByteArray(LModel.Bytes).insert(LAt, LBuffer));
      break;
    }
    case 1: // delete a selection
      if (LSize > 0)
      {
        const int LAt = LInput.Below(LSize);
        const int LCount = 1 + LInput.Below(std::min(5, LSize - LAt));
        LDoc.Select(LAt, LCount);
        LDoc.DeleteSelection();
        LModel.Change(QByteArray(LModel.Bytes).remove(LAt, LCount));
      }
      break;
    case 2: // replace anywhere, the end and empty data included
    {
      const int LAt = LInput.Below(LSize + 1);
      int LOld = LInput.Below(5);
      int LNew = LInput.Below(6);
      const QByteArray LBuffer = LInput.Bytes(LNew);
      const int32_t LResult = LDoc.Replace(LBuffer.constData(), LAt, LOld, LNew);
      // An overwrite cut at the end keeps the size; at the end it inserts.
      const int LRemaining = LSize - LAt;
      if (LRemaining > 0 && LRemaining < LOld)
      {
        if (LOld == LNew)
          LNew = LRemaining;
        LOld = LRemaining;
      }
      else if (LRemaining == 0)
        LOld = 0;
      Check(LResult == LNew);
      if (LOld > 0 || LNew > 0)
        LModel.Change(QByteArray(LModel.Bytes).replace(LAt, LOld, LBuffer.left(LNew)));
      break;
    }
    case 3: // overwrite one byte
      if (LSize > 0)
      {
        const int LAt = LInput.Below(LSize);
        const uint8_t LOld = uint8_t(LModel.Bytes[LAt]);
        const uint8_t LNew = LInput.Byte();
        LDoc.ChangeByte(LOld, LNew, LAt);
        if (LNew != LOld)
        {
          QByteArray LBytes = LModel.Bytes;
          LBytes[LAt] = char(LNew);
          LModel.Change(LBytes);
        }
      }
      break;
    case 4: // shift the digits by a nibble
      if (LSize > 0)
      {
        const int LAt = LInput.Below(LSize);
        const bool LInsert = LInput.Below(2) != 0, LHigh = LInput.Below(2) != 0;
        Check(LInsert ? LDoc.InsertNibble(LAt, LHigh) : LDoc.DeleteNibble(LAt, LHigh));
        LModel.Change(NibbleShift(LModel.Bytes, LAt, LInsert, LHigh));
      }
      break;
    case 5: // change the size
    {
      const int LNewSize = LInput.Below(48);
      LDoc.SetSetDataSizeFillByte(0xEE);
      LDoc.SetDataSize(LNewSize);
      if (LNewSize != LSize)
      {
        QByteArray LBytes = LModel.Bytes.left(LNewSize);
        LBytes.append(QByteArray(std::max(0, LNewSize - LSize), char(0xEE)));
        LModel.Change(LBytes);
      }
      break;
    }
    case 6: // a refused change leaves everything as it was
    {
      LDoc.SetFixedFileSize(true);
      bool LRefused = false;
      try
      {
        const QByteArray LBuffer = LInput.Bytes(1);
        LDoc.InsertBuffer(LBuffer.constData(), 1, LInput.Below(LSize + 1));
      }
      catch (const EHexEditor&)
      {
        LRefused = true;
      }
      LDoc.SetFixedFileSize(false);
      Check(LRefused);
      break;
    }
    case 7: // undo
      Check(LDoc.CanUndo() == !LModel.Undo.isEmpty());
      if (!LModel.Undo.isEmpty())
      {
        LDoc.Undo();
        LModel.Redo = LModel.Bytes;
        LModel.Bytes = LModel.Undo.takeLast();
      }
      break;
    default: // redo
      Check(LDoc.Redo() == LModel.Redo.has_value());
      if (LModel.Redo)
      {
        LModel.Undo.append(LModel.Bytes);
        LModel.Bytes = *LModel.Redo;
        LModel.Redo.reset();
      }
      break;
    }
    Check(LDoc.Bytes() == LModel.Bytes);
    Check(LDoc.UndoStorage().Count() == LModel.Undo.size());
  }
  while (LDoc.CanUndo())
    LDoc.Undo();
  Check(LDoc.Bytes() == LOriginal);
  return 0;
}

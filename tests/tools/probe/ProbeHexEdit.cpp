/*
 * Two probe commands over an in-memory hex document: "hex-edit" loads a file's bytes, applies
 * colon-separated operations in order and writes the resulting bytes to standard output, and
 * "hex-find" prints the offset of a byte pattern. The parsing helpers reject malformed text by
 * returning an empty optional, which the commands turn into exit code 2. Document errors,
 * including the bounds errors raised here, are exceptions that end hex-edit with exit code 1.
 */
#include "Probe.h"

#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Editor.MemoryStream.h"

#include <QFile>

#include <cctype>
#include <cstdio>
#include <optional>

namespace ProbeHexEditCommand
{
namespace
{

// Strict hex: an even number of digits and nothing else.
std::optional<QByteArray> ParseHex(const QString& AText)
{
  // Empty and odd-length text is refused before any digit check, so "abc" fails and "0aFf" gives
  // the two bytes 0x0A and 0xFF.
  if (AText.isEmpty() || AText.size() % 2 != 0)
    return std::nullopt;
  // Characters beyond ASCII are mapped to 'g', which is not a hex digit, so they fail instead of
  // being narrowed by toLatin1.
  for (QChar LChar : AText)
    if (!isxdigit(LChar.unicode() < 128 ? LChar.toLatin1() : 'g'))
      return std::nullopt;
  return QByteArray::fromHex(AText.toLatin1());
}

std::optional<int32_t> ParseNumber(const QString& AText)
{
  bool LOk = false;
  // Base 0 takes C-style prefixes: "0x10" is 16 and "010" is 8. Values outside the 32-bit signed
  // range are refused rather than truncated.
  const qlonglong LValue = AText.toLongLong(&LOk, 0);
  if (!LOk || LValue < INT32_MIN || LValue > INT32_MAX)
    return std::nullopt;
  return static_cast<int32_t>(LValue);
}

bool ReadFile(const QString& AName, QByteArray& ABytes)
{
  QFile LFile(AName);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AName, LFile.errorString()));
    return false;
  }
  // Files longer than the memory stream's maximum are refused before anything is read.
  if (LFile.size() > THexEditorMemoryStream::MaxSize)
  {
    ProbeError(QStringLiteral("%1 is larger than 2 GiB - 1 bytes\n").arg(AName));
    return false;
  }
  ABytes = LFile.readAll();
  return true;
}

// Applies one operation; false (with a message) for a malformed one.
bool Apply(THexEditorDocument& ADoc, const QString& AOperation)
{
  // "undo" and "redo" stand alone; every other operation needs exactly NAME:OFFSET:ARG, so "ins:4"
  // and "ins:4:00:11" are both malformed.
  const QStringList LParts = AOperation.split(QLatin1Char(':'));
  const QString& LName = LParts.first();
  if (LParts.size() == 1 && LName == QLatin1String("undo"))
  {
    ADoc.Undo();
    return true;
  }
  if (LParts.size() == 1 && LName == QLatin1String("redo"))
  {
    ADoc.Redo();
    return true;
  }
  if (LParts.size() != 3)
    return false;
  const std::optional<int32_t> LOffset = ParseNumber(LParts[1]);
  if (!LOffset)
    return false;
  if (LName == QLatin1String("ins") || LName == QLatin1String("rep"))
  {
    const std::optional<QByteArray> LBytes = ParseHex(LParts[2]);
    if (!LBytes)
      return false;
    // For rep the byte count is passed as both the length replaced and the length written, so it
    // overwrites in place without changing the size.
    const auto LCount = static_cast<int32_t>(LBytes->size());
    if (LName == QLatin1String("ins"))
      ADoc.InsertBuffer(LBytes->constData(), LCount, *LOffset);
    else
      ADoc.Replace(LBytes->constData(), *LOffset, LCount, LCount);
    return true;
  }
  if (LName == QLatin1String("del"))
  {
    const std::optional<int32_t> LCount = ParseNumber(LParts[2]);
    // Bounds are raised as a document error (exit 1) rather than reported as malformed (exit 2).
    // With 10 bytes, del:8:2 is accepted, but del:8:3 is raised because 3 exceeds the 2 bytes from
    // offset 8. Comparing against DataSize minus the offset avoids adding offset and count.
    if (!LCount || *LCount < 1 || *LOffset < 0 || *LOffset >= ADoc.DataSize() || *LCount > ADoc.DataSize() - *LOffset)
      HexEditorConsts::RaiseHexEditor(HexEditorConsts::ERR_DATA_BOUNDS);
    ADoc.Select(*LOffset, *LCount);
    ADoc.DeleteSelection();
    return true;
  }
  if (LName == QLatin1String("nibins") || LName == QLatin1String("nibdel"))
  {
    if (LParts[2] != QLatin1String("h") && LParts[2] != QLatin1String("l"))
      return false;
    // The third part picks the high ("h") or low ("l") nibble; a false return from the document is
    // turned into a bounds error.
    const bool LHigh = LParts[2] == QLatin1String("h");
    const bool LDone =
        LName == QLatin1String("nibins") ? ADoc.InsertNibble(*LOffset, LHigh) : ADoc.DeleteNibble(*LOffset, LHigh);
    if (!LDone)
      HexEditorConsts::RaiseHexEditor(HexEditorConsts::ERR_DATA_BOUNDS);
    return true;
  }
  return false;
}

int RunEdit(const QStringList& AArguments)
{
  if (AArguments.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe hex-edit FILE OPS...\n"));
    return 2;
  }
  QByteArray LBytes;
  if (!ReadFile(AArguments.first(), LBytes))
    return 1;
  THexEditorDocument LDoc;
  LDoc.SetMaxUndo(0); // every step of the list stays undoable
  LDoc.SetInsertMode(true);
  try
  {
    // Loading is inside the try, so a document error while loading also ends with exit code 1.
    LDoc.LoadFromBytes(LBytes);
    for (const QString& LOperation : AArguments.mid(1))
      if (!Apply(LDoc, LOperation))
      {
        ProbeError(QStringLiteral("malformed operation: %1\n").arg(LOperation));
        return 2;
      }
  }
  catch (const EHexEditor& AError)
  {
    ProbeError(QStringLiteral("hex-edit: %1\n").arg(AError.Message()));
    return 1;
  }
  const QByteArray LResult = LDoc.Bytes();
  // The bytes go to stdout raw through fwrite, byte for byte.
  std::fwrite(LResult.constData(), 1, size_t(LResult.size()), stdout);
  return 0;
}

int RunFind(const QStringList& AArguments)
{
  if (AArguments.size() < 2 || AArguments.size() > 3)
  {
    ProbeError(QStringLiteral("usage: probe hex-find FILE HEXBYTES [START]\n"));
    return 2;
  }
  const std::optional<QByteArray> LPattern = ParseHex(AArguments[1]);
  // START defaults to 0. The arguments are checked before the file is opened, so a bad pattern
  // exits with 2 even when FILE is missing.
  const std::optional<int32_t> LStart = AArguments.size() == 3 ? ParseNumber(AArguments[2]) : 0;
  if (!LPattern || !LStart)
  {
    ProbeError(QStringLiteral("malformed pattern or start\n"));
    return 2;
  }
  QByteArray LBytes;
  if (!ReadFile(AArguments.first(), LBytes))
    return 1;
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(LBytes);
  // Latin-1 maps each byte to the character with the same code, so the pattern reaches Find as one
  // character per byte; for example, 0xFF becomes U+00FF.
  const QString LText = QString::fromLatin1(*LPattern);
  const int32_t LFound = LDoc.Find(LText.constData(), int32_t(LText.size()), *LStart, INT32_MAX, false);
  ProbeOut(QStringLiteral("%1\n").arg(LFound));
  // Any negative result from Find gives exit code 1.
  return LFound >= 0 ? 0 : 1;
}

// Each registration gives a command name, its argument synopsis, its help text and the function
// run with its arguments, which begin with FILE.
const TProbeRegistration GEdit({"hex-edit", "FILE OPS...",
                                "applies ins:OFFSET:HEXBYTES, del:OFFSET:COUNT, rep:OFFSET:HEXBYTES, "
                                "nibins:OFFSET:h|l, nibdel:OFFSET:h|l, undo and redo to the file's bytes in "
                                "memory and writes the result to standard output",
                                RunEdit});
const TProbeRegistration GFind({"hex-find", "FILE HEXBYTES [START]",
                                "prints the first offset of the bytes in the file (from START), or -1", RunFind});

} // namespace
} // namespace ProbeHexEditCommand

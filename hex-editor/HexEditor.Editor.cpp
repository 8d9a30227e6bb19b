/*
 * Implements the Qt widget side of the hex editor: a scroll area that draws an offset gutter, a
 * hex field of one cell per nibble and a character field on a virtual grid, and maps byte
 * positions to grid cells and back. Grid columns 0 and 1 are the gutter and a spacer that never
 * scroll, hex cells start at column 2 and character cells follow them; grid rows 0 and 1 are the
 * ruler and a zero-height spacer, and data rows start at row 2. Property setters check their
 * input, store it in the widget or in the THexEditorDocument base, then rebuild what depends on
 * it: AdjustMetrics for column widths, positions and scroll bars, BuildRulerStrings,
 * AdjustOffsetColumn, and finally a repaint. Offset text comes from a parsed format string unless
 * an OnGetOffsetText handler supplies it. The caret is a bitmap whose blink a timer toggles while
 * the widget has focus.
 */
#include "HexEditor.Editor.h"

#include "ErrorBoundary.h"
#include "HexEditor.Consts.h"
#include "Velloc.Encoding.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace HexEditorConsts;

static void InitHexEditorResources()
{
  Q_INIT_RESOURCE(HexEditor);
}

namespace
{

// Digit table used for every radix up to 16; RadixToInt looks digits up in it and GetOffsetString
// emits them from it.
const char CHexEditorUpperDigits[] = "0123456789ABCDEF";

[[noreturn]] void RaiseHexEditorText(const QString& AText)
{
  throw EHexEditor(AText);
}

QString HexEditorFormatHex(int64_t AValue)
{
  return QString::number(AValue, 16).toUpper();
}

bool IsValidUnit(int32_t AValue)
{
  return AValue == 1 || AValue == 2 || AValue == 4 || AValue == 8;
}

// The characters of the DOS code page the user's locale would have on Windows.
const std::array<QChar, 256>& OemTable()
{
  // Built once, on first use, from the system locale's code page, falling back to code page 437. A
  // byte that does not decode to exactly one character maps to the character with the same code.
  static const std::array<QChar, 256> LTable = []
  {
    std::array<QChar, 256> LResult;
    TVellocEncoding* LEncoding = TVellocEncoding::GetEncoding(OemCodePageForLocale(QLocale::system()));
    if (!LEncoding)
      LEncoding = TVellocEncoding::GetEncoding(437);
    for (int LByte = 0; LByte < 256; ++LByte)
    {
      const char LChar = char(LByte);
      const QString LText = LEncoding ? LEncoding->GetString(QByteArrayView(&LChar, 1)) : QString();
      LResult[size_t(LByte)] = LText.size() == 1 ? LText[0] : QChar(char16_t(LByte));
    }
    return LResult;
  }();
  return LTable;
}

} // namespace

// Setup order matters: the font must be set before CalcSizes measures it, and the ruler strings
// are built before the first layout pass.
TCustomHexEditor::TCustomHexEditor(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  InitHexEditorResources();
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  QFont LFont(QStringLiteral("Courier New"), 9);
  LFont.setStyleHint(QFont::Monospace);
  setFont(LFont);
  // Control codes 0..31 are masked by default, so TranslateToAnsiChar shows the mask character for
  // them.
  for (int LIndex = 0; LIndex < 32; ++LIndex)
    FMaskedChars.append(QChar(char16_t(LIndex)));
  FColors.OnChange = [this] { ColorsChanged(); };
  SetBookmarkBitmap(QImage());
  // "---" marks an editor that has no document yet; showEvent replaces it with the unnamed file.
  SetFilename(QStringLiteral("---"));
  // Default offset format: no unit prefix (so the unit follows BytesPerUnit), "-!" for a width
  // computed from the data, radix "10" read as hex (sixteen), prefix "0x", empty suffix.
  FOffsetFormat = ParseOffsetFormat(QStringLiteral("-!10:0x|"));
  // Half the desktop flash time gives one full on/off cycle per flash period; the floor of 100 ms
  // keeps a very short setting from flooding repaints.
  FCaretTimer.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
  connect(&FCaretTimer, &QTimer::timeout, this,
          [this]
          {
            FCaretBlinkOn = !FCaretBlinkOn;
            viewport()->update(CaretRect());
          });
  FDragTimer.setInterval(60);
  connect(&FDragTimer, &QTimer::timeout, this, [this] { DragScroll(); });
  viewport()->setMouseTracking(true);
  BuildRulerStrings();
  CalcSizes();
  ColorsChanged();
}

TCustomHexEditor::~TCustomHexEditor() = default;

void TCustomHexEditor::showEvent(QShowEvent* AEvent)
{
  // The window exists: an editor without a document gets an empty one.
  if (Filename() == QLatin1String("---"))
    SetFilename(QString::fromLatin1(UNNAMED_FILE));
  QAbstractScrollArea::showEvent(AEvent);
}

void TCustomHexEditor::ColorsChanged()
{
  QPalette LPalette = viewport()->palette();
  LPalette.setColor(QPalette::Window, ColorToQColor(FColors.Background()));
  LPalette.setColor(QPalette::Base, ColorToQColor(FColors.Background()));
  viewport()->setPalette(LPalette);
  viewport()->update();
}

TColor TCustomHexEditor::Resolve(TColor AColor) const
{
  return ColorToRGB(AColor);
}

// --- properties

void TCustomHexEditor::SetAllowInsertMode(bool AValue)
{
  FAllowInsertMode = AValue;
  if (!AValue)
    SetInsertMode(false);
}

void TCustomHexEditor::SetInsertMode(bool AValue)
{
  // Turning insert mode on is silently refused while insert mode is not allowed or the file size
  // is fixed; turning it off always goes through.
  if (AValue && (!FAllowInsertMode || FixedFileSize()))
    return;
  if (AValue == InsertMode())
    return;
  THexEditorDocument::SetInsertMode(AValue);
  if (hasFocus())
    UpdateCaretShape();
}

void TCustomHexEditor::SetFixedFileSize(bool AValue)
{
  THexEditorDocument::SetFixedFileSize(AValue);
  if (AValue)
    SetInsertMode(false);
}

void TCustomHexEditor::SetAutoBytesPerRow(bool AValue)
{
  if (AValue == FAutoBytesPerRow)
    return;
  FAutoBytesPerRow = AValue;
  if (AValue)
    FitBytesPerRow();
}

void TCustomHexEditor::SetBookmarkBitmap(const QImage& AValue)
{
  if (AValue.isNull())
  {
    // Without a custom bitmap the built-in resource is used and FHasCustomBitmap records that.
    FBookmarkBitmap = QImage(QStringLiteral(":/hex-editor/HEXEDITORBOOKMARKIMAGES"));
    FHasCustomBitmap = false;
  }
  else
  {
    // A custom bitmap must be 126 x 14 pixels: nine 14 x 14 bookmark images side by side.
    if (AValue.width() != 126 || AValue.height() != 14)
      RaiseHexEditor(ERR_BOOKMARK_BITMAP_SIZE);
    FBookmarkBitmap = AValue;
    FHasCustomBitmap = true;
  }
  RebuildBookmarkImages();
  viewport()->update();
}

void TCustomHexEditor::RebuildBookmarkImages()
{
  FBookmarkImages.clear();
  if (FBookmarkBitmap.isNull())
    return;
  const QImage LSource = FBookmarkBitmap.convertToFormat(QImage::Format_ARGB32);
  // The colour of the top-left pixel is the transparency key: every pixel of that colour becomes
  // fully transparent in each cut-out image.
  const QRgb LTransparent = LSource.pixel(0, 0);
  // Width / 14 cuts one image per 14-pixel strip, so a 126-pixel bitmap yields nine images.
  for (int LIndex = 0; LIndex < LSource.width() / 14; ++LIndex)
  {
    QImage LImage = LSource.copy(LIndex * 14, 0, 14, 14);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x)
        if (LImage.pixel(x, y) == LTransparent)
          LImage.setPixel(x, y, qRgba(0, 0, 0, 0));
    FBookmarkImages.push_back(QPixmap::fromImage(LImage));
  }
}

void TCustomHexEditor::SetBytesPerBlock(int32_t AValue)
{
  if (AValue == FBytesPerBlock)
    return;
  FBytesPerBlock = AValue;
  AdjustMetrics();
}

void TCustomHexEditor::SetFormatUnit(int32_t AUnit)
{
  FOffsetFormat.BytesPerUnit = uint8_t(std::clamp(AUnit, 1, 255));
}

void TCustomHexEditor::SetBytesPerColumn(int32_t AValue)
{
  // AValue is in bytes; unicode mode needs an even count so that a column never splits a two-byte
  // character.
  if (AValue < 1 || AValue > 256 || (UnicodeChars() && AValue % 2 != 0))
    RaiseHexEditor(ERR_INVALID_BYTESPERCOL);
  if (AValue * 2 == FBytesPerColumn)
    return;
  // Stored in nibbles (twice the byte count), the unit AdjustMetrics counts hex cells in.
  FBytesPerColumn = AValue * 2;
  if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcColumn))
    SetFormatUnit(AValue);
  AdjustMetrics();
  BuildRulerStrings();
  AdjustOffsetColumn();
  viewport()->update();
}

void TCustomHexEditor::SetBytesPerRow(int32_t AValue)
{
  if (AValue < 1 || AValue > 256 || (UnicodeChars() && AValue % 2 != 0))
    RaiseHexEditor(ERR_INVALID_BYTESPERLINE);
  // While BytesPerRow is automatic, only FitBytesPerRow (which sets FSetAutoBytesPerRow) may
  // change it; other calls are ignored without an error.
  if (FAutoBytesPerRow && !FSetAutoBytesPerRow)
    return;
  if (AValue == FBytesPerRow)
    return;
  const THexEditorState LState = State();
  FBytesPerRow = AValue;
  // One hex cell per nibble, so the hex field spans twice the byte count; the extra cell after it
  // is the last hex column.
  FBytesPerRowDuplicate = AValue * 2;
  FIntLastHexColumn = FBytesPerRowDuplicate + 1;
  if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcRow))
    SetFormatUnit(AValue);
  BuildRulerStrings();
  CalcSizes();
  // The cursor keeps its byte, side and digit; the selection stays.
  const int32_t LLast = std::max(DataSize() - 1, 0);
  THexEditorDocument::MoveCursor(std::min(LState.CursorPosition, InsertMode() ? DataSize() : LLast), LState.InCharField,
                                 LState.SecondDigit);
  // Re-clamps the top row, since the row count changed with the row width.
  SetTopRow(FTopRow);
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::SetBytesPerUnit(int32_t AValue)
{
  if (!IsValidUnit(AValue))
    RaiseHexEditorText(QString::fromLatin1(ERR_INVALID_BPU).replace(QLatin1String("%d"), QString::number(AValue)));
  if (UnicodeChars() && AValue != 2)
    RaiseHexEditor(ERR_INVALID_BPU_U);
  MutableState().BytesPerUnit = AValue;
  // -1 means the ruler follows BytesPerUnit, so the used ruler unit is updated here.
  if (FRulerBytesPerUnit == -1)
    FUsedRulerBytesPerUnit = AValue;
  if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offBytesPerUnit))
    SetFormatUnit(FUsedRulerBytesPerUnit);
  // A selection whose length is not a whole number of units is dropped. Example: 6 bytes selected
  // and a new unit of 4 resets it.
  if (HasSelection() && SelectedCount() % AValue != 0)
    ResetSelection();
  AdjustMetrics();
  BuildRulerStrings();
  AdjustOffsetColumn();
  viewport()->update();
}

void TCustomHexEditor::SetCaretKind(THexEditorCaretKind AValue)
{
  FCaretKind = AValue;
  if (hasFocus())
    UpdateCaretShape();
}

void TCustomHexEditor::SetDrawGridLines(bool AValue)
{
  FDrawGridLines = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetDrawGutter3D(bool AValue)
{
  FDrawGutter3D = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetFocusFrame(bool AValue)
{
  FFocusFrame = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetShowPositionIfNotFocused(bool AValue)
{
  FShowPositionIfNotFocused = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetGraySelectionIfNotFocused(bool AValue)
{
  FGraySelectionIfNotFocused = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetGutterWidth(int32_t AValue)
{
  if (AValue == FGutterWidth)
    return;
  FGutterWidth = AValue;
  AdjustOffsetColumn();
}

void TCustomHexEditor::SetHexLowerCase(bool AValue)
{
  FHexLowerCase = AValue;
  FHexChars = AValue ? QStringLiteral("0123456789abcdef") : QStringLiteral("0123456789ABCDEF");
  BuildRulerStrings();
  AdjustOffsetColumn();
  viewport()->update();
}

void TCustomHexEditor::SetHideSelection(bool AValue)
{
  FHideSelection = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetMaskChar(QChar AValue)
{
  FMaskChar = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetMaskedChars(const QString& AValue)
{
  FMaskedChars = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetReadOnlyView(bool AValue)
{
  FReadOnlyView = AValue;
  if (hasFocus() && FCaretKind == THexEditorCaretKind::ckAuto)
    UpdateCaretShape();
}

void TCustomHexEditor::SetRulerBytesPerUnit(int32_t AValue)
{
  if (AValue != -1 && !IsValidUnit(AValue))
    RaiseHexEditorText(QString::fromLatin1(ERR_INVALID_RBPU).replace(QLatin1String("%d"), QString::number(AValue)));
  FRulerBytesPerUnit = AValue;
  FUsedRulerBytesPerUnit = AValue == -1 ? BytesPerUnit() : AValue;
  if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offBytesPerUnit))
    SetFormatUnit(FUsedRulerBytesPerUnit);
  AdjustMetrics();
  BuildRulerStrings();
  AdjustOffsetColumn();
  viewport()->update();
}

void TCustomHexEditor::SetRulerNumberBase(int32_t AValue)
{
  // Any base outside 2..16 falls back to 16.
  FRulerNumberBase = uint8_t(AValue >= 2 && AValue <= 16 ? AValue : 16);
  BuildRulerStrings();
  viewport()->update();
}

void TCustomHexEditor::SetSeparateBlocksInCharField(bool AValue)
{
  FSeparateBlocksInCharField = AValue;
  AdjustMetrics();
}

void TCustomHexEditor::SetShowRuler(bool AValue)
{
  if (AValue == FShowRuler)
    return;
  FShowRuler = AValue;
  AdjustMetrics();
}

void TCustomHexEditor::SetSwapNibbles(bool AValue)
{
  FSwapNibbles = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetTranslation(THexEditorTranslationKind AValue)
{
  // Unicode mode only displays characters as they are, so any other translation is rejected.
  if (UnicodeChars() && AValue != THexEditorTranslationKind::tkAsIs)
    RaiseHexEditor(ERR_NO_TRANSLATION_IN_UNICODE_MODE);
  MutableState().Translation = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetUnicodeBigEndian(bool AValue)
{
  MutableState().UnicodeBigEndian = AValue;
  viewport()->update();
}

void TCustomHexEditor::SetUnicodeChars(bool AValue)
{
  if (AValue == UnicodeChars())
    return;
  if (AValue)
  {
    // Unicode mode pairs bytes into characters, so bytes per row, bytes per column (stored in
    // nibbles, hence % 4) and the data size must all be even.
    if (FBytesPerRow % 2 != 0)
      RaiseHexEditor(ERR_INVALID_BYTESPERLINE);
    if (FBytesPerColumn % 4 != 0)
      RaiseHexEditor(ERR_INVALID_BYTESPERCOL);
    if (DataSize() % 2 != 0)
      RaiseHexEditor(ERR_ODD_FILESIZE_UNICODE);
    // Unicode mode forces the as-is translation before the flag is set, keeping SetTranslation's
    // rule true.
    MutableState().Translation = THexEditorTranslationKind::tkAsIs;
  }
  MutableState().UnicodeChars = AValue;
  // Unicode mode always uses two-byte units; leaving it returns to single bytes.
  SetBytesPerUnit(AValue ? 2 : 1);
  CalcSizes();
  BuildRulerStrings();
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::DefineProperties(QVariantMap& AStored) const
{
  // Only a mask character other than the default '.' is stored, as its integer code.
  if (FMaskChar != QLatin1Char('.'))
    AStored.insert(QStringLiteral("MaskChar_AsInteger"), int(FMaskChar.unicode()));
}

void TCustomHexEditor::ReadProperty(const QString& AName, const QVariant& AValue)
{
  if (AName == QLatin1String("MaskChar_AsInteger"))
  {
    bool LOk = false;
    const int LCode = AValue.toInt(&LOk);
    // Only the low byte of the stored code is used; a value that is not an integer falls back to
    // '.'.
    SetMaskChar(LOk ? QChar(char16_t(LCode & 0xFF)) : QLatin1Char('.'));
  }
  else if (AName == QLatin1String("MaskChar"))
  {
    const QString LText = AValue.toString();
    // A text form must be exactly one character, otherwise '.' is used.
    SetMaskChar(LText.size() == 1 ? LText[0] : QLatin1Char('.'));
  }
}

// --- offsets

int64_t TCustomHexEditor::RadixToInt(const QString& AText, int ARadix)
{
  // Accumulates digits left to right. Example: "1F" in radix 16 gives 1 * 16 + 15 = 31. Empty text
  // yields 0.
  int64_t LResult = 0;
  for (QChar LChar : AText)
  {
    const int LDigit = int(QByteArrayView(CHexEditorUpperDigits).indexOf(char(LChar.toUpper().toLatin1())));
    // Non-ASCII characters and digits not below the radix raise an error naming the character and
    // the radix in hex.
    if (LChar.unicode() > 127 || LDigit < 0 || LDigit >= ARadix)
      RaiseHexEditorText(QString::fromLatin1(ERR_INVALID_RADIXCHAR)
                             .replace(QLatin1String("%s"), QString(LChar))
                             .replace(QLatin1String("%x"), HexEditorFormatHex(ARadix)));
    LResult = LResult * ARadix + LDigit;
    // Checked after each digit, so any value above INT32_MAX raises before it can grow further.
    if (LResult > INT32_MAX)
      RaiseHexEditor(ERR_DATA_BOUNDS);
  }
  return LResult;
}

THexEditorOffsetFormat TCustomHexEditor::ParseOffsetFormat(const QString& AFormat) const
{
  using enum THexEditorOffsetFormatFlag;
  THexEditorOffsetFormat LResult;
  LResult.Format = AFormat;
  qsizetype LPos = 0;
  // Returns the end of the run of hex digits starting at AFrom; every number in the format is read
  // in hex.
  const auto LDigitsAt = [&AFormat](qsizetype AFrom)
  {
    qsizetype LEnd = AFrom;
    while (LEnd < AFormat.size() && AFormat[LEnd].unicode() < 128 && std::isxdigit(AFormat[LEnd].toLatin1()))
      ++LEnd;
    return LEnd;
  };
  const auto LMissing = [](const QString& AWhat)
  { RaiseHexEditorText(QString::fromLatin1(ERR_MISSING_FORMATCHAR).replace(QLatin1String("%s"), AWhat)); };
  // Reading past the end yields a null character, so lookahead never goes out of range.
  const auto LAt = [&AFormat](qsizetype AIndex) { return AIndex < AFormat.size() ? AFormat[AIndex] : QChar(); };

  // unit
  int32_t LUnit = FUsedRulerBytesPerUnit;
  if ((LAt(0) == QLatin1Char('r') || LAt(0) == QLatin1Char('R')) && LAt(1) == QLatin1Char('%'))
  {
    LResult.Flags.Include(offCalcRow);
    LUnit = FBytesPerRow;
    LPos = 2;
  }
  else if ((LAt(0) == QLatin1Char('c') || LAt(0) == QLatin1Char('C')) && LAt(1) == QLatin1Char('%'))
  {
    LResult.Flags.Include(offCalcColumn);
    LUnit = FBytesPerColumn / 2;
    LPos = 2;
  }
  else
  {
    const qsizetype LEnd = LDigitsAt(0);
    // Digits count as a unit only if a '%' follows; otherwise they are left for the width or radix
    // parts.
    if (LAt(LEnd) == QLatin1Char('%') && LEnd > 0)
    {
      LUnit = int32_t(RadixToInt(AFormat.mid(0, LEnd), 16));
      LPos = LEnd + 1;
    }
    else
    {
      LResult.Flags.Include(offBytesPerUnit);
      // A bare '%' with no digits is consumed and still means the ruler unit.
      if (LEnd == 0 && LAt(0) == QLatin1Char('%'))
        LPos = 1;
    }
  }
  // Whatever the source, the unit must be 1, 2, 4 or 8. Example: "c%" with 3 bytes per column
  // raises.
  if (!IsValidUnit(LUnit))
    RaiseHexEditorText(QString::fromLatin1(ERR_INVALID_BPU).replace(QLatin1String("%d"), QString::number(LUnit)));
  LResult.BytesPerUnit = uint8_t(LUnit);

  // width
  LResult.MinWidth = 1;
  // "-!" makes AdjustOffsetColumn compute the width from the largest offset shown; hex digits
  // before '!' give a fixed minimum; an empty "!" keeps width 1.
  if (LAt(LPos) == QLatin1Char('-') && LAt(LPos + 1) == QLatin1Char('!'))
  {
    LResult.Flags.Include(offCalcWidth);
    LPos += 2;
  }
  else
  {
    const qsizetype LEnd = LDigitsAt(LPos);
    if (LAt(LEnd) == QLatin1Char('!'))
    {
      if (LEnd > LPos)
        LResult.MinWidth = int32_t(RadixToInt(AFormat.mid(LPos, LEnd - LPos), 16));
      LPos = LEnd + 1;
    }
  }

  // radix
  const qsizetype LRadixEnd = LDigitsAt(LPos);
  if (LRadixEnd == LPos)
    LMissing(QStringLiteral("number radix"));
  // The radix is required and must be followed by ':'; for example "10:" gives sixteen and "A:"
  // gives ten.
  if (LAt(LRadixEnd) != QLatin1Char(':'))
    LMissing(QStringLiteral(":"));
  const int64_t LRadix = RadixToInt(AFormat.mid(LPos, LRadixEnd - LPos), 16);
  if (LRadix < 2 || LRadix > 16)
    RaiseHexEditorText(
        QString::fromLatin1(ERR_INVALID_FORMATRADIX).replace(QLatin1String("%x"), HexEditorFormatHex(LRadix)));
  LResult.Radix = uint8_t(LRadix);
  LPos = LRadixEnd + 1;

  // prefix | suffix
  const qsizetype LBar = AFormat.indexOf(QLatin1Char('|'), LPos);
  if (LBar < 0)
    LMissing(QStringLiteral("|"));
  LResult.Prefix = AFormat.mid(LPos, LBar - LPos);
  LResult.Suffix = AFormat.mid(LBar + 1);
  return LResult;
}

void TCustomHexEditor::SetOffsetFormat(const QString& AValue)
{
  const THexEditorOffsetFormat LOld = FOffsetFormat;
  if (AValue.isEmpty())
  {
    // No format: the offset column stays empty.
    FOffsetFormat = THexEditorOffsetFormat();
    AdjustOffsetColumn();
    return;
  }
  try
  {
    FOffsetFormat = ParseOffsetFormat(AValue);
  }
  catch (const EHexEditor&)
  {
    // The previous format stays in force, read again from its text; a text
    // that the current units no longer allow keeps its last reading.
    try
    {
      // The old text is parsed again because unit-dependent parts (r%, c%, the ruler unit) may
      // have changed since it was first parsed.
      if (!LOld.Format.isEmpty())
        FOffsetFormat = ParseOffsetFormat(LOld.Format);
      else
        FOffsetFormat = LOld;
    }
    catch (const EHexEditor&)
    {
      FOffsetFormat = LOld;
    }
    AdjustOffsetColumn();
    // The gutter is sized for the restored format before the original parse error is passed on.
    throw;
  }
  AdjustOffsetColumn();
}

QString TCustomHexEditor::GetAnyOffsetString(int64_t APosition)
{
  if (!FOffsetFormat.Format.isEmpty())
    return GetOffsetString(APosition);
  // Without a format this still yields plain upper-case hex, with '-' for negative positions.
  return APosition < 0 ? QLatin1Char('-') + HexEditorFormatHex(-APosition) : HexEditorFormatHex(APosition);
}

QString TCustomHexEditor::GetOffsetString(int64_t APosition)
{
  // FOffsetHandler guards against recursion: a call made from inside the handler skips it and uses
  // the parsed format.
  if (OnGetOffsetText && !FOffsetHandler)
  {
    QString LText;
    FOffsetHandler = true;
    const bool LWasMax = FIsMaxOffset;
    try
    {
      OnGetOffsetText(this, APosition, LText);
    }
    catch (...)
    {
      FOffsetHandler = false;
      throw;
    }
    FOffsetHandler = false;
    // The handler may call back into the widget, so FIsMaxOffset is put back to the value it had
    // before the call.
    FIsMaxOffset = LWasMax;
    return LText;
  }
  if (FOffsetFormat.Format.isEmpty())
    return QString();
  QString LNumber;
  // With MinWidth 0 a zero offset prints only prefix and suffix; every other case prints at least
  // one digit.
  if (FOffsetFormat.MinWidth != 0 || APosition != 0)
  {
    // A negative position (before the data) keeps its sign.
    int64_t LValue = std::abs(APosition) / std::max<int>(FOffsetFormat.BytesPerUnit, 1);
    do
    {
      LNumber.prepend(QLatin1Char(CHexEditorUpperDigits[LValue % FOffsetFormat.Radix]));
      LValue /= FOffsetFormat.Radix;
    } while (LValue > 0);
    LNumber = LNumber.rightJustified(FOffsetFormat.MinWidth, QLatin1Char('0'));
    LNumber = FHexLowerCase ? LNumber.toLower() : LNumber.toUpper();
    if (APosition < 0)
      LNumber.prepend(QLatin1Char('-'));
  }
  return FOffsetFormat.Prefix + LNumber + FOffsetFormat.Suffix;
}

void TCustomHexEditor::AdjustOffsetColumn()
{
  // FRowCount - 3 is the index of the last data row, so LMax is the offset of the first byte in
  // that row. Example: 100 bytes at 16 per row gives 9 grid rows and LMax = 96.
  const int64_t LMax = int64_t(std::max(FRowCount - 3, 0)) * FBytesPerRow;
  if (FOffsetFormat.Flags.Contains(THexEditorOffsetFormatFlag::offCalcWidth))
  {
    // Counts the digits of the largest offset in the format's radix. Example: 96 with unit 1 and
    // radix 16 is 0x60, two digits.
    int64_t LValue = LMax / std::max<int>(FOffsetFormat.BytesPerUnit, 1);
    int32_t LDigits = 1;
    while (LValue >= FOffsetFormat.Radix)
    {
      LValue /= FOffsetFormat.Radix;
      ++LDigits;
    }
    FOffsetFormat.MinWidth = LDigits;
  }
  QString LText;
  if (OnGetOffsetText)
  {
    // FIsMaxOffset lets a handler tell the sizing call apart from offsets that are painted; it is
    // reset even when the handler throws.
    FIsMaxOffset = true;
    try
    {
      LText = GetOffsetString(LMax);
    }
    catch (...)
    {
      FIsMaxOffset = false;
      throw;
    }
    FIsMaxOffset = false;
  }
  else
    LText = GetOffsetString(LMax);
  // One extra character of width, then the gutter is that many characters plus 21 pixels unless a
  // fixed gutter width is set.
  FOffSetDisplayWidth = int32_t(LText.size()) + 1;
  if (!FColWidths.empty())
  {
    FColWidths[0] = FGutterWidth != -1 ? FGutterWidth : FOffSetDisplayWidth * FCharWidth + 21;
    UpdateColumnPositions();
  }
  UpdateScrollBars();
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::UpdateGetOffsetText()
{
  AdjustOffsetColumn();
}

void TCustomHexEditor::BuildRulerStrings()
{
  const int32_t LUnit = std::max(FUsedRulerBytesPerUnit, 1);
  QString LResult;
  // One label per ruler unit, zero-padded to 2 * unit digits so that it spans that unit's nibble
  // cells. Example: 16 bytes per row and unit 4 give four 8-digit labels.
  for (int32_t LIndex = 0; LIndex < FBytesPerRow / LUnit; ++LIndex)
    LResult += QString::number(LIndex, FRulerNumberBase).rightJustified(2 * LUnit, QLatin1Char('0'));
  FRulerString = FHexLowerCase ? LResult.toLower() : LResult.toUpper();
  viewport()->update();
}

// --- characters

QChar TCustomHexEditor::TranslateToAnsiChar(uint8_t AByte) const
{
  QChar LResult;
  switch (Translation())
  {
  case THexEditorTranslationKind::tkAsIs: LResult = QChar(char16_t(AByte)); break;
  case THexEditorTranslationKind::tkDos8: LResult = OemTable()[AByte]; break;
  // Only bytes below 128 are shown through the code page; all higher bytes show the mask
  // character.
  case THexEditorTranslationKind::tkASCII: LResult = AByte < 128 ? OemTable()[AByte] : FMaskChar; break;
  case THexEditorTranslationKind::tkCustom: LResult = HexEditorCustomTranslation().Display[AByte]; break;
  }
  // Masking is applied after translation, so it matches the displayed character, not the raw byte.
  if (!FMaskChar.isNull() && FMaskedChars.contains(LResult))
    LResult = FMaskChar;
  return LResult;
}

uint8_t TCustomHexEditor::TranslateFromAnsiChar(QChar AChar) const
{
  // Reverse lookup in the code page table: the first byte that displays as the character wins, and
  // unmapped characters become '?'.
  const auto LToOem = [](QChar AValue) -> uint8_t
  {
    const std::array<QChar, 256>& LTable = OemTable();
    for (int LByte = 0; LByte < 256; ++LByte)
      if (LTable[size_t(LByte)] == AValue)
        return uint8_t(LByte);
    return uint8_t('?');
  };
  const uint16_t LCode = AChar.unicode();
  switch (Translation())
  {
  case THexEditorTranslationKind::tkAsIs: return uint8_t(LCode);
  // Control codes (below 32) enter as byte 0 here; the ASCII mode also turns everything above 127
  // into 0.
  case THexEditorTranslationKind::tkDos8: return LCode > 31 ? LToOem(AChar) : 0;
  case THexEditorTranslationKind::tkASCII: return LCode >= 32 && LCode <= 127 ? LToOem(AChar) : 0;
  case THexEditorTranslationKind::tkCustom: return HexEditorCustomTranslation().Input[LCode & 0xFF];
  }
  return 0;
}

// --- layout

int32_t TCustomHexEditor::CharColumnCount() const
{
  return UnicodeChars() ? FBytesPerRow / 2 : FBytesPerRow;
}

int32_t TCustomHexEditor::CharColumnWidth(int32_t AIndex) const
{
  const int32_t CW = FCharWidth;
  int32_t LWidth = CW + 1;
  // Outside unicode mode the last byte of each ruler unit gets an extra half character, separating
  // units in the character field.
  if (!UnicodeChars() && FUsedRulerBytesPerUnit > 1 && (AIndex + 1) % FUsedRulerBytesPerUnit == 0)
    LWidth = (3 * CW) / 2 + 1;
  // Block gaps in the character field are only added when enabled; in unicode mode a block is
  // counted in two-byte characters and the gap is half as wide.
  if (FBytesPerBlock >= 2 && FSeparateBlocksInCharField)
  {
    const int32_t LPerBlock = UnicodeChars() ? std::max(FBytesPerBlock / 2, 1) : FBytesPerBlock;
    if ((AIndex + 1) % LPerBlock == 0)
      LWidth += UnicodeChars() ? CW / 2 : CW;
  }
  return LWidth;
}

void TCustomHexEditor::AdjustMetrics()
{
  const QFontMetrics LMetrics(font());
  // The width of 'w' is the cell width; the height takes the larger of the glyph box and the line
  // height, plus 2 pixels.
  FCharWidth = std::max(LMetrics.horizontalAdvance(QLatin1Char('w')), 1);
  FCharHeight = LMetrics.boundingRect(QStringLiteral("yY")).height() + 2;
  FCharHeight = std::max(FCharHeight, LMetrics.height() + 2);
  const int32_t CW = FCharWidth;
  const int32_t D = FBytesPerRowDuplicate;
  // Gutter, spacer, the hex cells, one cell per character column and a trailing cell.
  const int32_t LCount = UnicodeChars() ? 2 * FBytesPerRow + FBytesPerRow / 2 + 3 : 3 * FBytesPerRow + 3;
  FColWidths.assign(size_t(LCount), CW);
  FColWidths[0] = FGutterWidth != -1 ? FGutterWidth : FOffSetDisplayWidth * CW + 21;
  FColWidths[1] = 6;
  // i runs over the hex cells 0..D. The last nibble of each column is doubled to leave a gap, and
  // the last nibble of each block gets one extra character. Example: 4 bytes per column (8
  // nibbles) doubles i = 7, 15 and so on; i = D - 1, the last nibble in the row, is always 2
  // characters wide.
  for (int32_t i = 0; i <= D; ++i)
  {
    int32_t LWidth;
    if (i == D - 1)
      LWidth = 2 * CW;
    else
    {
      LWidth = CW;
      if ((i + 2) % FBytesPerColumn == 1)
        LWidth *= 2;
      if (FBytesPerBlock > 1 && (i + 2) % (2 * FBytesPerBlock) == 1)
        LWidth += CW;
    }
    FColWidths[size_t(2 + i)] = LWidth;
  }
  for (int32_t c = 0; c < CharColumnCount(); ++c)
    FColWidths[size_t(D + 3 + c)] = CharColumnWidth(c);
  // The final cell is set after the character columns and takes precedence over any width written
  // there before.
  FColWidths.back() = 2 * CW + 1;
  UpdateColumnPositions();
  UpdateScrollBars();
  UpdateCaretPosition();
  viewport()->update();
}

int32_t TCustomHexEditor::WidthForBytes(int32_t AByteCount) const
{
  const int32_t CW = FCharWidth;
  int32_t LWidth = 0;
  for (int32_t i = 0; i <= 2 * AByteCount; ++i)
  {
    int32_t LCell;
    if (i == 2 * AByteCount - 1)
      LCell = 2 * CW;
    else
    {
      LCell = CW;
      if (i % FBytesPerColumn == 1)
        LCell *= 2;
      if (FBytesPerBlock > 1 && i % (2 * FBytesPerBlock) == 1)
        LCell += CW;
    }
    LWidth += LCell;
  }
  const int32_t LChars = UnicodeChars() ? AByteCount / 2 : AByteCount;
  for (int32_t c = 0; c < LChars; ++c)
    LWidth += CharColumnWidth(c);
  return LWidth;
}

void TCustomHexEditor::FitBytesPerRow()
{
  if (FColWidths.size() < 2)
    return;
  // Space left after gutter, spacer and an 8-pixel margin.
  const int32_t LAvailable = viewport()->width() - FColWidths[0] - FColWidths[1] - 8;
  int32_t LCount = 2;
  // Grows in steps of 2 (keeping unicode mode's even rule) while the next width still fits; at
  // least 2 and at most 256 bytes.
  while (LCount + 2 <= 256 && WidthForBytes(LCount + 2) <= LAvailable)
    LCount += 2;
  LCount = std::clamp(LCount, 2, 256);
  // Opens SetBytesPerRow's gate for automatic rows; the flag is cleared again even if the setter
  // throws.
  FSetAutoBytesPerRow = true;
  try
  {
    SetBytesPerRow(LCount);
  }
  catch (...)
  {
    FSetAutoBytesPerRow = false;
    throw;
  }
  FSetAutoBytesPerRow = false;
}

void TCustomHexEditor::CalcSizes()
{
  const int32_t LSize = DataSize();
  // Empty data still gets one data row (for the cursor) after the two header rows.
  if (LSize <= 0)
    FRowCount = 3;
  else
  {
    // Rounds the data up to whole rows and adds the two header rows. Example: 32 bytes at 16 per
    // row gives 4; in insert mode an exact multiple adds a row for the append position, giving 5.
    FRowCount = int32_t((int64_t(LSize) + FBytesPerRow - 1) / FBytesPerRow) + 2;
    if (LSize % FBytesPerRow == 0 && InsertMode())
      ++FRowCount;
  }
  // Marks at or beyond the new size are dropped before the layout is rebuilt.
  DropMarksFrom(LSize);
  AdjustMetrics();
  AdjustOffsetColumn();
}

int32_t TCustomHexEditor::ColWidths(int32_t ACol) const
{
  return ACol >= 0 && ACol < ColCount() ? FColWidths[size_t(ACol)] : 0;
}

int32_t TCustomHexEditor::RowHeights(int32_t ARow) const
{
  if (ARow == 0)
    return FShowRuler ? FCharHeight + 1 : 0;
  if (ARow == 1)
    return 0;
  return ARow < FRowCount ? FCharHeight : 0;
}

void TCustomHexEditor::UpdateColumnPositions()
{
  // Prefix sums of the column widths: entry n is the x of column n in an unscrolled row, and the
  // last entry is the total width.
  FColPositions.assign(FColWidths.size() + 1, 0);
  for (size_t LCol = 0; LCol < FColWidths.size(); ++LCol)
    FColPositions[LCol + 1] = FColPositions[LCol] + FColWidths[LCol];
}

int32_t TCustomHexEditor::ColumnX(int32_t ACol) const
{
  if (ACol < 0 || ACol >= ColCount() || FColPositions.size() != FColWidths.size() + 1)
    return -1;
  if (ACol < 2)
    return FColPositions[size_t(ACol)];
  // Columns scrolled off to the left have no position; scrollable columns are shifted so that
  // FLeftCol starts right after the spacer.
  if (ACol < FLeftCol)
    return -1;
  return FColPositions[2] + FColPositions[size_t(ACol)] - FColPositions[size_t(FLeftCol)];
}

int32_t TCustomHexEditor::RowY(int32_t ARow) const
{
  if (ARow < 0 || ARow >= FRowCount)
    return -1;
  // The ruler is at y 0 and the zero-height spacer row sits right below it; data rows are laid out
  // from FTopRow.
  if (ARow < 2)
    return ARow == 0 ? 0 : RowHeights(0);
  if (ARow < FTopRow)
    return -1;
  return RowHeights(0) + (ARow - FTopRow) * FCharHeight;
}

QRect TCustomHexEditor::CellRect(int32_t ACol, int32_t ARow) const
{
  const int32_t LX = ColumnX(ACol);
  const int32_t LY = RowY(ARow);
  if (LX < 0 || LY < 0)
    return QRect();
  return QRect(LX, LY, ColWidths(ACol), RowHeights(ARow));
}

int32_t TCustomHexEditor::ColumnAt(int32_t AX) const
{
  if (AX < 0 || FColWidths.size() < 2)
    return -1;
  if (AX < FColWidths[0])
    return 0;
  int32_t LX = FColWidths[0] + FColWidths[1];
  if (AX < LX)
    return 1;
  // Hit testing walks the scrollable columns from FLeftCol, matching the shift ColumnX applies.
  for (int32_t LCol = FLeftCol; LCol < ColCount(); ++LCol)
  {
    LX += FColWidths[size_t(LCol)];
    if (AX < LX)
      return LCol;
  }
  return -1;
}

int32_t TCustomHexEditor::RowAt(int32_t AY) const
{
  if (AY < 0)
    return -1;
  if (AY < RowHeights(0))
    return 0;
  // Rows below the ruler are equal-height, so the row follows by division from FTopRow.
  const int32_t LRow = FTopRow + (AY - RowHeights(0)) / std::max(FCharHeight, 1);
  return LRow < FRowCount ? LRow : -1;
}

int32_t TCustomHexEditor::VisibleColCount() const
{
  int32_t LWidth = viewport()->width() - ColWidths(0) - ColWidths(1);
  int32_t LCount = 0;
  for (int32_t LCol = FLeftCol; LCol < ColCount(); ++LCol)
  {
    LWidth -= FColWidths[size_t(LCol)];
    if (LWidth < 0)
      break;
    ++LCount;
  }
  // At least 1, even when not a single column fits.
  return std::max(LCount, 1);
}

int32_t TCustomHexEditor::VisibleRowCount() const
{
  const int32_t LRows = (viewport()->height() - RowHeights(0)) / std::max(FCharHeight, 1);
  return std::clamp(LRows, 1, std::max(FRowCount - FTopRow, 1));
}

int32_t TCustomHexEditor::DisplayStart() const
{
  if (DataSize() == 0)
    return -1;
  // First byte shown: the top data row's start, capped to the last byte.
  return std::min((FTopRow - 2) * FBytesPerRow, DataSize() - 1);
}

int32_t TCustomHexEditor::DisplayEnd() const
{
  if (DataSize() == 0)
    return -1;
  // Partial rows at the bottom count, so the division rounds up.
  const int32_t LRows = (viewport()->height() - RowHeights(0) + FCharHeight - 1) / std::max(FCharHeight, 1);
  const int64_t LEnd = int64_t(FTopRow - 2 + std::max(LRows, 1)) * FBytesPerRow - 1;
  return int32_t(std::min<int64_t>(LEnd, DataSize() - 1));
}

int32_t TCustomHexEditor::GetPosAtCursor(int32_t ACol, int32_t ARow) const
{
  const int64_t LRowStart = int64_t(std::max(ARow - 2, 0)) * FBytesPerRow;
  int32_t LInRow;
  if (GetIsCharFieldCol(ACol))
    LInRow = (ACol - FBytesPerRowDuplicate - 3) * (UnicodeChars() ? 2 : 1);
  else
    LInRow = std::clamp(ACol - 2, 0, FBytesPerRowDuplicate - 1) / 2;
  return int32_t(std::min<int64_t>(LRowStart + LInRow, INT32_MAX));
}

QPoint TCustomHexEditor::GetCursorAtPos(int32_t APosition, bool AInCharField) const
{
  // Example: position 37 at 16 per row is row 4, byte 5 in the row, so hex column 12 and character
  // column D + 3 + 5.
  const int32_t LRow = APosition / FBytesPerRow + 2;
  const int32_t LInRow = APosition % FBytesPerRow;
  if (AInCharField)
    return QPoint(FBytesPerRowDuplicate + 3 + (UnicodeChars() ? LInRow / 2 : LInRow), LRow);
  return QPoint(2 + 2 * LInRow, LRow);
}

int32_t TCustomHexEditor::Col() const
{
  const QPoint LCell = GetCursorAtPos(CursorPosition(), InCharField());
  // On the hex side the second digit is the byte's next cell.
  return LCell.x() + (!InCharField() && State().SecondDigit ? 1 : 0);
}

int32_t TCustomHexEditor::Row() const
{
  return GetCursorAtPos(CursorPosition(), InCharField()).y();
}

void TCustomHexEditor::SetTopRow(int32_t AValue)
{
  const int32_t LMax = std::max(2, FRowCount - VisibleRowCount());
  // The scroll bar value is the top row minus 2. Setting it re-enters through scrollContentsBy,
  // which then finds the same value and stops.
  const int32_t LValue = std::clamp(AValue, 2, LMax);
  if (verticalScrollBar()->value() != LValue - 2)
    verticalScrollBar()->setValue(LValue - 2);
  if (LValue != FTopRow)
  {
    FTopRow = LValue;
    UpdateCaretPosition();
    viewport()->update();
    if (OnTopLeftChanged)
      OnTopLeftChanged(this);
  }
}

void TCustomHexEditor::SetLeftCol(int32_t AValue)
{
  const int32_t LValue = std::clamp(AValue, 2, std::max(2, ColCount() - 1));
  if (horizontalScrollBar()->value() != LValue - 2)
    horizontalScrollBar()->setValue(LValue - 2);
  if (LValue != FLeftCol)
  {
    FLeftCol = LValue;
    UpdateCaretPosition();
    viewport()->update();
    if (OnTopLeftChanged)
      OnTopLeftChanged(this);
  }
}

void TCustomHexEditor::UpdateScrollBars()
{
  if (FColWidths.size() < 2)
    return;
  const int32_t LRowsShown = std::max((viewport()->height() - RowHeights(0)) / std::max(FCharHeight, 1), 1);
  QScrollBar* LVertical = verticalScrollBar();
  LVertical->setRange(0, std::max(0, FRowCount - 2 - LRowsShown));
  LVertical->setPageStep(LRowsShown);
  LVertical->setSingleStep(1);
  // The last column that can be the leftmost one still shows the rest.
  const int32_t LAvailable = viewport()->width() - FColWidths[0] - FColWidths[1];
  int32_t LWidth = 0;
  int32_t LLeft = ColCount();
  // Walks back from the end to find the smallest leftmost column that still shows every column
  // after it; the horizontal range ends there.
  while (LLeft > 2 && LWidth + FColWidths[size_t(LLeft - 1)] <= LAvailable)
    LWidth += FColWidths[size_t(--LLeft)];
  QScrollBar* LHorizontal = horizontalScrollBar();
  LHorizontal->setRange(0, std::max(0, LLeft - 2));
  LHorizontal->setPageStep(std::max(VisibleColCount(), 1));
  // Clamps the scroll state directly, without the change callbacks SetTopRow and SetLeftCol would
  // raise.
  FTopRow = std::clamp(FTopRow, 2, 2 + LVertical->maximum());
  FLeftCol = std::clamp(FLeftCol, 2, 2 + LHorizontal->maximum());
}

void TCustomHexEditor::scrollContentsBy(int, int)
{
  // Qt has already moved the bars; the widget re-reads their values rather than scrolling pixels.
  SetTopRow(verticalScrollBar()->value() + 2);
  SetLeftCol(horizontalScrollBar()->value() + 2);
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  ProtectEvent(
      [this]
      {
        // With automatic row width, a resize may change BytesPerRow before the scroll ranges are
        // recalculated.
        if (FAutoBytesPerRow)
          FitBytesPerRow();
        UpdateScrollBars();
      });
  // The caret follows once the resize has been handled.
  QMetaObject::invokeMethod(
      this, [this] { UpdateCaretPosition(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::changeEvent(QEvent* AEvent)
{
  QAbstractScrollArea::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange)
    ProtectEvent(
        [this]
        {
          viewport()->setFont(font());
          AdjustMetrics();
          AdjustOffsetColumn();
          if (hasFocus())
            UpdateCaretShape();
        });
}

void TCustomHexEditor::Invalidate()
{
  viewport()->update();
}

// --- caret

void TCustomHexEditor::UpdateCaretShape()
{
  const int32_t LWidth = std::max(FCharWidth, 1);
  const int32_t LHeight = std::max(FCharHeight - 2, 1);
  // White pixels mark the caret part on a black bitmap.
  FCaretBitmap = QImage(LWidth, LHeight, QImage::Format_RGB32);
  FCaretBitmap.fill(Qt::black);
  THexEditorCaretKind LKind = FCaretKind;
  // Auto caret: a bottom bar in read-only view, a left bar in insert mode, a full cell otherwise.
  if (LKind == THexEditorCaretKind::ckAuto)
    LKind = FReadOnlyView  ? THexEditorCaretKind::ckBottom
            : InsertMode() ? THexEditorCaretKind::ckLeft
                           : THexEditorCaretKind::ckFull;
  QRect LPart(0, 0, LWidth, LHeight);
  if (LKind == THexEditorCaretKind::ckLeft)
    LPart = QRect(0, 0, std::min(2, LWidth), LHeight);
  else if (LKind == THexEditorCaretKind::ckBottom)
    LPart = QRect(0, LHeight - std::min(2, LHeight), LWidth, std::min(2, LHeight));
  for (int y = LPart.top(); y <= LPart.bottom(); ++y)
    for (int x = LPart.left(); x <= LPart.right(); ++x)
      FCaretBitmap.setPixel(x, y, qRgb(255, 255, 255));
  // The caret now exists and starts visible.
  FCaretCreated = true;
  FCaretBlinkOn = true;
  // A desktop without blinking keeps the caret on.
  if (QApplication::cursorFlashTime() > 0)
    FCaretTimer.start();
  UpdateCaretPosition();
  viewport()->update();
}

QRect TCustomHexEditor::CaretRect() const
{
  const QSize LSize = FCaretBitmap.isNull() ? QSize(FCharWidth, FCharHeight - 2) : FCaretBitmap.size();
  const QRect LCell = CellRect(Col(), Row());
  // A cell scrolled off or past the viewport moves the caret to an off-screen spot.
  if (LCell.isNull() || LCell.right() >= viewport()->width() || LCell.bottom() >= viewport()->height() + FCharHeight)
    return QRect(QPoint(-50, -50), LSize);
  return QRect(LCell.topLeft(), LSize);
}

void TCustomHexEditor::UpdateCaretPosition()
{
  // The active side's background follows the cursor onto the other side.
  if (FLastPosInCharField != InCharField())
  {
    FLastPosInCharField = InCharField();
    viewport()->update();
  }
  if (FCaretCreated)
  {
    // Any cursor move restarts the blink in its visible phase.
    FCaretBlinkOn = true;
    viewport()->update();
  }
}

void TCustomHexEditor::focusInEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusInEvent(AEvent);
  UpdateCaretShape();
}

void TCustomHexEditor::focusOutEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusOutEvent(AEvent);
  // Losing focus ends any mouse selection and drag-scrolling and hides the caret.
  FIsSelecting = false;
  FMouseDragging = false;
  FDragTimer.stop();
  FCaretCreated = false;
  FCaretTimer.stop();
  viewport()->update();
}

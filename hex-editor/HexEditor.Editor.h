#pragma once

#include "HexEditor.Editor.Colors.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Types.h"
#include "Keyboard.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <array>
#include <memory>
#include <vector>

class QPainter;

// The hex editor control: a grid of its own painting over one document's
// bytes. Column 0 holds the offsets, column 1 is a spacer, then two digit
// columns per byte, a separator and one character column per byte (per two
// bytes in Unicode mode); row 0 is the ruler, row 1 a spacer, data rows start
// at row 2. Columns 0 and 1 and rows 0 and 1 stay fixed while it scrolls.
class TCustomHexEditor : public QAbstractScrollArea, public THexEditorDocument
{
  Q_OBJECT

public:
  explicit TCustomHexEditor(QWidget* AParent = nullptr);
  ~TCustomHexEditor() override;

  // --- properties
  bool AllowInsertMode() const { return FAllowInsertMode; }
  void SetAllowInsertMode(bool AValue);
  bool AutoBytesPerRow() const { return FAutoBytesPerRow; }
  void SetAutoBytesPerRow(bool AValue);
  // The nine 14 x 14 images side by side; a null image restores the built-in one.
  const QImage& BookmarkBitmap() const { return FBookmarkBitmap; }
  void SetBookmarkBitmap(const QImage& AValue);
  bool HasCustomBookmarkBitmap() const { return FHasCustomBitmap; }
  int32_t BytesPerBlock() const { return FBytesPerBlock; }
  void SetBytesPerBlock(int32_t AValue);
  int32_t BytesPerColumn() const { return FBytesPerColumn / 2; }
  void SetBytesPerColumn(int32_t AValue);
  int32_t BytesPerRow() const { return FBytesPerRow; }
  void SetBytesPerRow(int32_t AValue);
  int32_t BytesPerUnit() const { return State().BytesPerUnit; }
  void SetBytesPerUnit(int32_t AValue);
  THexEditorCaretKind CaretKind() const { return FCaretKind; }
  void SetCaretKind(THexEditorCaretKind AValue);
  THexEditorColors& Colors() { return FColors; }
  const THexEditorColors& Colors() const { return FColors; }
  void SetColors(const THexEditorColors& AValue) { FColors.Assign(AValue); }
  bool DrawGridLines() const { return FDrawGridLines; }
  void SetDrawGridLines(bool AValue);
  bool DrawGutter3D() const { return FDrawGutter3D; }
  void SetDrawGutter3D(bool AValue);
  bool FocusFrame() const { return FFocusFrame; }
  void SetFocusFrame(bool AValue);
  bool ShowPositionIfNotFocused() const { return FShowPositionIfNotFocused; }
  void SetShowPositionIfNotFocused(bool AValue);
  bool GraySelectionIfNotFocused() const { return FGraySelectionIfNotFocused; }
  void SetGraySelectionIfNotFocused(bool AValue);
  int32_t GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(int32_t AValue);
  bool HexLowerCase() const { return FHexLowerCase; }
  void SetHexLowerCase(bool AValue);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool AValue);
  // Insert mode stays off while it is not allowed or the size is fixed.
  void SetInsertMode(bool AValue);
  void SetFixedFileSize(bool AValue);
  QChar MaskChar() const { return FMaskChar; }
  void SetMaskChar(QChar AValue);
  const QString& MaskedChars() const { return FMaskedChars; }
  void SetMaskedChars(const QString& AValue);
  QString OffsetFormat() const { return FOffsetFormat.Format; }
  const THexEditorOffsetFormat& OffsetFormatData() const { return FOffsetFormat; }
  void SetOffsetFormat(const QString& AValue);
  bool ReadOnlyView() const { return FReadOnlyView; }
  void SetReadOnlyView(bool AValue);
  int32_t RulerBytesPerUnit() const { return FRulerBytesPerUnit; }
  void SetRulerBytesPerUnit(int32_t AValue);
  // The ruler unit in use: RulerBytesPerUnit, or BytesPerUnit while that is -1.
  int32_t UsedRulerBytesPerUnit() const { return FUsedRulerBytesPerUnit; }
  uint8_t RulerNumberBase() const { return FRulerNumberBase; }
  void SetRulerNumberBase(int32_t AValue);
  bool SeparateBlocksInCharField() const { return FSeparateBlocksInCharField; }
  void SetSeparateBlocksInCharField(bool AValue);
  bool ShowRuler() const { return FShowRuler; }
  void SetShowRuler(bool AValue);
  bool Split() const { return FSplit; }
  void SetSplit(bool AValue) { FSplit = AValue; }
  bool SwapNibbles() const override { return FSwapNibbles; }
  void SetSwapNibbles(bool AValue);
  THexEditorTranslationKind Translation() const { return State().Translation; }
  void SetTranslation(THexEditorTranslationKind AValue);
  bool UnicodeBigEndian() const { return State().UnicodeBigEndian; }
  void SetUnicodeBigEndian(bool AValue);
  bool UnicodeChars() const { return State().UnicodeChars; }
  void SetUnicodeChars(bool AValue);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValue) { FWantTabs = AValue; }

  // The mask character is stored as "MaskChar_AsInteger" (only when it is not
  // "."); an older "MaskChar" text is still read.
  void DefineProperties(QVariantMap& AStored) const;
  void ReadProperty(const QString& AName, const QVariant& AValue);

  // --- offsets
  virtual QString GetAnyOffsetString(int64_t APosition);
  virtual QString GetOffsetString(int64_t APosition);
  void UpdateGetOffsetText();
  bool IsMaxOffset() const { return FIsMaxOffset; }
  // The digits "0123456789ABCDEF" (case-insensitive) of AText read in ARadix;
  // a character the radix does not allow raises EHexEditor.
  static int64_t RadixToInt(const QString& AText, int ARadix);
  QString RulerString() const { return FRulerString; }

  // --- layout: one table of column widths serves painting and hit-testing
  void CalcSizes() override;
  int32_t ColCount() const { return int32_t(FColWidths.size()); }
  int32_t RowCount() const { return FRowCount; }
  int32_t ColWidths(int32_t ACol) const;
  int32_t RowHeights(int32_t ARow) const;
  int32_t RowHeight() const { return FCharHeight; }
  int32_t CharWidth() const { return FCharWidth; }
  int32_t CharHeight() const { return FCharHeight; }
  int32_t LeftCol() const { return FLeftCol; }
  void SetLeftCol(int32_t AValue);
  int32_t TopRow() const { return FTopRow; }
  void SetTopRow(int32_t AValue);
  // Columns and rows wholly inside the viewport beside the fixed ones.
  int32_t VisibleColCount() const;
  int32_t VisibleRowCount() const;
  // The left edge of a column and the top of a row in the viewport; -1 when
  // scrolled out of view.
  int32_t ColumnX(int32_t ACol) const;
  int32_t RowY(int32_t ARow) const;
  QRect CellRect(int32_t ACol, int32_t ARow) const;
  // The column and row under a viewport point (-1 outside the grid).
  int32_t ColumnAt(int32_t AX) const;
  int32_t RowAt(int32_t AY) const;
  int32_t DisplayStart() const;
  int32_t DisplayEnd() const;
  bool GetIsCharFieldCol(int32_t AColumn) const { return AColumn > FBytesPerRowDuplicate + 2; }
  // The data position of a cell; the cell of a position on one side.
  int32_t GetPosAtCursor(int32_t ACol, int32_t ARow) const;
  QPoint GetCursorAtPos(int32_t APosition, bool AInCharField) const;
  // The cell of the cursor.
  int32_t Col() const;
  int32_t Row() const;
  // The width that AByteCount bytes per row need beside the offsets.
  int32_t WidthForBytes(int32_t AByteCount) const;

  // --- characters
  QChar TranslateToAnsiChar(uint8_t AByte) const;
  uint8_t TranslateFromAnsiChar(QChar AChar) const;

  // --- painting state
  int32_t DrawDataPosition() const { return FDrawDataPosition; }
  bool DrawDataPositionIsHex() const { return FDrawDataPositionIsHex; }
  bool IsDrawDataSelected() const { return FIsDrawDataSelected; }
  // The caret in viewport pixels ((-50, -50) when its cell is out of view)
  // and whether it is shown now.
  QRect CaretRect() const;
  bool CaretShown() const { return FCaretCreated; }
  // Black with the caret's part white; rebuilt on focus and shape changes.
  const QImage& CaretBitmap() const { return FCaretBitmap; }

  void MoveCursor(int32_t APosition, bool AInCharField, bool ASecondDigit) override;
  void Invalidate() override;
  void Changed() override;

  // --- cursor and selection
  // The position of a cell without changing the cursor's side.
  int32_t PositionAtCursor(int32_t ACol, int32_t ARow) const { return GetPosAtCursor(ACol, ARow); }
  // The column of the same byte on the other side.
  int32_t OtherFieldColumn(int32_t ACol) const;
  // The cursor's position clamped to the data; -1 beyond it for CurrentValue.
  int32_t GetCursorPos() const;
  int32_t CurrentValue() const;
  bool IsInCharField() const { return DataSize() > 0 && InCharField(); }
  void SetInCharField(bool AValue);
  using THexEditorDocument::ResetSelection;
  using THexEditorDocument::Seek;
  void RestoreState(const THexEditorState& AState) override;
  // AOrigin 0 from the start, 1 from the cursor, 2 from the last byte.
  int32_t Seek(int32_t AOffset, int32_t AOrigin);
  void SeekToEOF();
  void CenterCursorPosition();
  int32_t GetTopLeftPosition(bool& AInCharField) const;
  void SetTopLeftPosition(int32_t APosition, bool AInCharField);
  // The grid's move of the current cell, without the cell rules.
  void DoMoveColRow(int32_t ACol, int32_t ARow, bool AMoveAnchor, bool AShow);
  // Asks the cell rules and moves there when they accept; false when refused.
  bool MoveToCell(int32_t ACol, int32_t ARow);
  void ScrollIntoView();
  void SyncView(TCustomHexEditor& ASource, int32_t ASyncOffset = 0);

  void SetSelectionStart(int32_t AValue);
  void SetSelectionEnd(int32_t AValue);
  void SetSelectedCount(int32_t AValue);
  void ResetSelection(bool ADraw);
  void SelectAll();
  bool IsSelected(int32_t APosition) const;
  bool MouseOverSelection() const;
  bool IsSelecting() const { return FIsSelecting; }
  // Deletes the unit before (ABackwards) or at the cursor.
  void DeleteAtCursor(bool ABackwards, const QString& AUndoDesc = QString());
  bool GoToBookmark(int32_t AIndex);
  bool CanFocus() const;

  // --- clipboard: the selection as hex text
  void CopyToClipboard();
  void Cut();
  void Paste();
  void HideDragCell() { Invalidate(); }
  void WaitCursor() override;
  void RestoreCursor() override;
  // Called once per load, soon after the loaded file is found to have shrunk
  // or changed under the control (LoadIncomplete).
  std::function<void(QObject* ASender)> OnLoadIncomplete;

  // Raised once per pass of the event loop, after any number of changes.
  void SelectionChanged();
  std::function<void(QObject* ASender)> OnSelectionChanged;
  std::function<void(QObject* ASender)> OnInvalidKey;
  // Called before the control handles a key; may change the key (0 = none).
  std::function<void(QObject* ASender, uint16_t& AKey, TShiftState AShift)> OnKeyDown;
  // Called before a typed character is taken; may replace it (null = none).
  std::function<void(QObject* ASender, QChar& AKey)> OnKeyPress;
  std::function<void(QObject* ASender, TMouseButton AButton, TShiftState AShift, int AX, int AY)> OnMouseDown;

  // The control's key handler with a virtual-key code; the character handler.
  void KeyDown(uint16_t& AKey, TShiftState AShift);
  void KeyPressed(QChar AKey);

  THexEditorGetOffsetTextEvent OnGetOffsetText;
  THexEditorDrawCellEvent OnDrawCell;
  std::function<void(QObject* ASender)> OnTopLeftChanged;

protected:
  QObject* EventSender() const override { return const_cast<TCustomHexEditor*>(this); }
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  bool focusNextPrevChild(bool ANext) override;

  void AdjustMetrics();
  void AdjustOffsetColumn();
  void BuildRulerStrings();
  void FitBytesPerRow();
  void UpdateCaretShape();
  void UpdateCaretPosition();
  void UpdateScrollBars();
  void UpdateColumnPositions();

private:
  void Paint(QPainter& ACanvas);
  void PaintRuler(QPainter& ACanvas, const QRect& AArea);
  void PaintFixedColumns(QPainter& ACanvas, int32_t AFirstRow, int32_t ALastRow);
  void PaintDataRow(QPainter& ACanvas, int32_t ARow);
  void PaintCell(QPainter& ACanvas, int32_t ACol, int32_t ARow, const QRect& ARect, QString AText, TColor ABrush,
                 TColor ATextBack, TColor ATextFore);
  TColor Resolve(TColor AColor) const;
  THexEditorOffsetFormat ParseOffsetFormat(const QString& AFormat) const;
  void ApplyOffsetFormat(const QString& AFormat);
  int32_t CharColumnWidth(int32_t AIndex) const;
  int32_t CharColumnCount() const;
  void RebuildBookmarkImages();
  void SetFormatUnit(int32_t AUnit);
  void ColorsChanged();

  // layout
  int32_t FBytesPerRow = 16;
  int32_t FBytesPerRowDuplicate = 32;
  int32_t FIntLastHexColumn = 33;
  int32_t FBytesPerColumn = 4; // digit columns per group
  int32_t FBytesPerBlock = -1;
  int32_t FRulerBytesPerUnit = -1;
  int32_t FUsedRulerBytesPerUnit = 1;
  uint8_t FRulerNumberBase = 16;
  int32_t FCharWidth = 8;
  int32_t FCharHeight = 16;
  int32_t FGutterWidth = -1;
  int32_t FOffSetDisplayWidth = 1;
  bool FAutoBytesPerRow = false;
  bool FSetAutoBytesPerRow = false;
  bool FShowRuler = false;
  bool FSeparateBlocksInCharField = true;
  bool FSwapNibbles = false;
  QString FHexChars = QStringLiteral("0123456789ABCDEF");
  bool FHexLowerCase = false;
  QString FRulerString;
  THexEditorOffsetFormat FOffsetFormat;
  bool FOffsetHandler = false;
  bool FIsMaxOffset = false;
  std::vector<int32_t> FColWidths;
  std::vector<int32_t> FColPositions; // left edge of each column, unscrolled
  int32_t FRowCount = 3;
  int32_t FLeftCol = 2;
  int32_t FTopRow = 2;

  // input
  bool SelectCell(int32_t ACol, int32_t ARow);
  void ExtendSelection(int32_t ANewPosition);
  void MoveHorizontal(bool ARight, TShiftState AShift);
  bool TypeHexDigit(QChar AKey, int32_t APosition);
  bool TypeCharacter(QChar AKey, int32_t APosition);
  QPoint MouseCell(QPoint APoint) const;
  void UpdateMouseCursor(QPoint APoint, Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers);
  // The pointer is beside the data cells, where a drag scrolls.
  bool OutsideTheCells(QPoint APoint) const;
  void DragScroll();
  void RaiseInvalidKey();
  void StartExtending();
  bool FIsSelecting = false;
  int32_t FSelectionStartPosition = -1;
  int32_t FSelectionChangedCount = 0;
  bool FInSelectCell = false;
  bool FSyncing = false;
  bool FMouseLeftDown = false;   // the left button is down for the cell rules
  bool FShiftDown = false;       // Shift is down for the cell rules
  bool FMouseDragging = false;   // the grid's drag selection runs
  QPoint FMouseDownCell{-1, -1}; // a press on the selection, until the pointer leaves it
  QPoint FLastMousePoint;
  QTimer FDragTimer;

  // cursor
  bool FAllowInsertMode = true;
  bool FReadOnlyView = false;
  bool FLastPosInCharField = true;

  // painting
  int32_t FDrawDataPosition = -1;
  bool FDrawDataPositionIsHex = false;
  bool FIsDrawDataSelected = false;

  // bookmarks
  QImage FBookmarkBitmap;
  std::vector<QPixmap> FBookmarkImages;
  bool FHasCustomBitmap = false;

  // look
  THexEditorColors FColors;
  QImage FCaretBitmap;
  THexEditorCaretKind FCaretKind = THexEditorCaretKind::ckAuto;
  bool FCaretCreated = false;
  bool FCaretBlinkOn = true;
  QTimer FCaretTimer;
  QChar FMaskChar = QLatin1Char('.');
  QString FMaskedChars;
  bool FDrawGridLines = false;
  bool FDrawGutter3D = true;
  bool FFocusFrame = true;
  bool FHideSelection = false;
  bool FGraySelectionIfNotFocused = false;
  bool FShowPositionIfNotFocused = false;
  bool FWantTabs = true;
  bool FSplit = false;

  // the characters painted, by character and colours, for one font and cell size
  QHash<quint64, QImage> FGlyphs;
  QFont FGlyphFont;
  QSize FGlyphSize;
  qreal FGlyphRatio = 0;

  // files
  void NoticeLoadIncomplete();
  bool FIncompleteNoticed = false;
};

// The control as the program creates it; it adds nothing.
class THexEditor : public TCustomHexEditor
{
  Q_OBJECT

public:
  explicit THexEditor(QWidget* AParent = nullptr) : TCustomHexEditor(AParent) {}
};

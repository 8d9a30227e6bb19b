#pragma once

#include "Velloc.h"

// Reads the control's state as stored, for the tests of the control core.
struct TVellocCoreTestAccess
{
  static TVellocTextPosition SelectionStart(const TCustomVelloc& AEditor) { return AEditor.FPosition.SelectionStart; }
  static TVellocTextPosition SelectionEnd(const TCustomVelloc& AEditor) { return AEditor.FPosition.SelectionEnd; }
  static TVellocTextPosition Caret(const TCustomVelloc& AEditor) { return AEditor.FPosition.Text; }
  static TCustomVelloc::TVellocCharacterCount CharacterCount(const TCustomVelloc& AEditor)
  {
    return AEditor.FCharacterCount;
  }
  // Shows the other editor's store and lists by chaining to it.
  static void Borrow(TCustomVelloc& AEditor, TCustomVelloc& AOther) { AEditor.ChainEditor(&AOther); }
  static int32_t PageWidth(const TCustomVelloc& AEditor) { return AEditor.FScrollHelper.PageWidth; }
  // The row map as it stands: the line of each row, and with word wrap the
  // rows' lengths, view lengths and widths, one after the other.
  static std::vector<std::vector<int32_t>> RowMap(const TCustomVelloc& AEditor)
  {
    return {AEditor.FLineNumbers.Cache, AEditor.FWordWrapLine.Length, AEditor.FWordWrapLine.ViewLength,
            AEditor.FWordWrapLine.Width};
  }
  static bool RowMapMarkedForRebuild(const TCustomVelloc& AEditor) { return AEditor.FLineNumbers.ResetCache; }
  // The step of the scroll timers, as a drag past the edge would set it.
  static void SetScrollDelta(TCustomVelloc& AEditor, const QPoint& ADelta) { AEditor.FScrollHelper.Delta = ADelta; }
  static QList<TVellocViewPosition>& MultiCarets(TCustomVelloc& AEditor) { return *AEditor.FMultiEdit.Carets; }
  static bool MinimapBuffer(const TCustomVelloc& AEditor) { return bool(AEditor.FMinimapHelper.BufferBitmap); }
};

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
  // Shows the other editor's store and lists, as a chained editor does.
  static void Borrow(TCustomVelloc& AEditor, TCustomVelloc& AOther)
  {
    AEditor.FChainedEditor = &AOther;
    AEditor.FLines = AOther.FLines;
    AEditor.FUndoList = AOther.FUndoList;
    AEditor.FRedoList = AOther.FRedoList;
  }
  static int32_t PageWidth(const TCustomVelloc& AEditor) { return AEditor.FScrollHelper.PageWidth; }
};

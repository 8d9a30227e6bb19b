/*
 * Builds the shared custom translation once, on first use, as the identity: byte N shows as
 * character N and input code N stores byte N.
 */
#include "HexEditor.Types.h"

EHexEditor::EHexEditor(const QString& AMessage) : Exception(AMessage) {}

THexEditorCustomTranslation& HexEditorCustomTranslation()
{
  static THexEditorCustomTranslation LTables = []
  {
    THexEditorCustomTranslation LResult;
    for (int LIndex = 0; LIndex < 256; ++LIndex)
    {
      LResult.Display[LIndex] = QChar(char16_t(LIndex));
      LResult.Input[LIndex] = uint8_t(LIndex);
    }
    return LResult;
  }();
  return LTables;
}

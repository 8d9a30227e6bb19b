/*
 * Gives each undo kind its fixed English description and raises EHexEditor with a given text.
 */
#include "HexEditor.Consts.h"

#include <array>

namespace HexEditorConsts
{

const QString& UndoKindDescription(THexEditorUndoFlag AKind)
{
  // The kind's value is the index, so these entries must stand in the order of the kind values.
  static const std::array<QString, HexEditorUndoKindCount> LDescriptions = {
      QStringLiteral("Change byte(s)"),  QStringLiteral("Remove data"),
      QStringLiteral("Insert buffer"),   QStringLiteral("Replace"),
      QStringLiteral("Append buffer"),   QStringLiteral("Insert nibble"),
      QStringLiteral("Delete nibble"),   QStringLiteral("Convert"),
      QStringLiteral("Cursor movement"), QStringLiteral("Multiple modification"),
      QStringLiteral("All data saved")};
  static const QString LEmpty;
  const auto LIndex = static_cast<size_t>(AKind);
  // A kind past the table gets the shared empty string, so the returned reference always stays
  // valid.
  return LIndex < LDescriptions.size() ? LDescriptions[LIndex] : LEmpty;
}

void RaiseHexEditor(const char* AText)
{
  throw EHexEditor(QString::fromLatin1(AText));
}

} // namespace HexEditorConsts

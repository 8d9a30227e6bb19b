/*
 * Declares the undo options as a small set and the object that stores them; a new object has only
 * grouping switched on.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocUndoOption : uint8_t
{
  // ApplyUndoItems reads this to take consecutive related items back in one step.
  uoGroupUndo,
  uoUndoAfterSave
};
using TVellocUndoOptions = TSet<TVellocUndoOption, uint8_t>;

// Undo options.
class TVellocUndo : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocUndoOptions Options READ Options WRITE SetOptions)

public:
  explicit TVellocUndo(QObject* AOwner = nullptr);

  void Assign(const TVellocUndo& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocUndoOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TVellocUndoOptions Options() const { return FOptions; }
  void SetOptions(TVellocUndoOptions AValue) { FOptions = AValue; }

private:
  TVellocUndoOptions FOptions = {TVellocUndoOption::uoGroupUndo};
};

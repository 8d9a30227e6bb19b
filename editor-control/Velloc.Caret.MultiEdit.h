/*
 * Declares the settings for editing with several carets: an on/off switch, a set of display
 * options, and the shape used for the extra carets. Each property setter passes the owner, the
 * field and the new value to ChangeOption. SetOption is the one path that writes the option set
 * directly. The display code reads Active and Style when it paints the multi-edit position and the
 * extra carets.
 */
#pragma once

#include "Velloc.Caret.Styles.h"

enum class TVellocCaretMultiEditOption : uint8_t
{
  meoShowActiveLine,
  meoShowGhost
};
using TVellocCaretMultiEditOptions = TSet<TVellocCaretMultiEditOption, uint8_t>;

// Editing with several carets.
class TVellocCaretMultiEdit : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(TVellocCaretMultiEditOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocCaretStyle Style READ Style WRITE SetStyle)

public:
  explicit TVellocCaretMultiEdit(QObject* AOwner = nullptr);

  void Assign(const TVellocCaretMultiEdit& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCaretMultiEditOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { ChangeOption(*this, FActive, AValue); }
  TVellocCaretMultiEditOptions Options() const { return FOptions; }
  void SetOptions(TVellocCaretMultiEditOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  TVellocCaretStyle Style() const { return FStyle; }
  void SetStyle(TVellocCaretStyle AValue) { ChangeOption(*this, FStyle, AValue); }

private:
  // Read by PaintCaretOverlays: while true, and while no completion popup is open, a caret block
  // is painted at the multi-edit position whenever that position's row is not -1.
  bool FActive = true;
  // Both options are on by default.
  TVellocCaretMultiEditOptions FOptions = {TVellocCaretMultiEditOption::meoShowActiveLine,
                                           TVellocCaretMultiEditOption::meoShowGhost};
  // The shape PaintCaretBlock uses for every caret it draws while extra carets exist or a
  // multi-edit position is set.
  TVellocCaretStyle FStyle = TVellocCaretStyle::csThinVerticalLine;
};

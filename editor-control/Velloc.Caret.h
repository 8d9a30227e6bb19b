/*
 * Declares the top-level caret settings: a set of caret options, a visibility flag, and four child
 * groups for multi-edit, steady caret, offsets and shapes. The constructor creates the children
 * with this object as owner and exposes them as pointers. Their Set methods copy values into the
 * existing child through Assign and do not replace it, so a pointer obtained earlier stays valid.
 * Options and Visible change through ChangeOption.
 */
#pragma once

#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.Offsets.h"
#include "Velloc.Caret.Styles.h"

enum class TVellocCaretOption : uint8_t
{
  coRightMouseClickMove
};
using TVellocCaretOptions = TSet<TVellocCaretOption, uint8_t>;

// The caret options.
class TVellocCaret : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocCaretMultiEdit* MultiEdit READ MultiEdit)
  Q_PROPERTY(TVellocCaretNonBlinking* NonBlinking READ NonBlinking)
  Q_PROPERTY(TVellocCaretOffsets* Offsets READ Offsets)
  Q_PROPERTY(TVellocCaretOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocCaretStyles* Styles READ Styles)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocCaret(QObject* AOwner = nullptr);

  void Assign(const TVellocCaret& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCaretOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TVellocCaretMultiEdit* MultiEdit() const { return FMultiEdit; }
  // Copies AValue's fields into the owned child; the pointer MultiEdit returns stays the same.
  void SetMultiEdit(const TVellocCaretMultiEdit& AValue) { FMultiEdit->Assign(AValue); }
  TVellocCaretNonBlinking* NonBlinking() const { return FNonBlinking; }
  void SetNonBlinking(const TVellocCaretNonBlinking& AValue) { FNonBlinking->Assign(AValue); }
  TVellocCaretOffsets* Offsets() const { return FOffsets; }
  void SetOffsets(const TVellocCaretOffsets& AValue) { FOffsets->Assign(AValue); }
  TVellocCaretOptions Options() const { return FOptions; }
  void SetOptions(TVellocCaretOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  TVellocCaretStyles* Styles() const { return FStyles; }
  void SetStyles(const TVellocCaretStyles& AValue) { FStyles->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

  // Also hands the handler to Offsets, Styles, MultiEdit, NonBlinking.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  // Created in the constructor with this object as its QObject owner, like the other three
  // children.
  TVellocCaretMultiEdit* FMultiEdit;     // child
  TVellocCaretNonBlinking* FNonBlinking; // child
  TVellocCaretOffsets* FOffsets;         // child
  TVellocCaretOptions FOptions = {};
  TVellocCaretStyles* FStyles; // child
  // ShowCaretIfNeeded and CaretDrawn both test this flag; false keeps the blinking caret from
  // being shown or drawn.
  bool FVisible = true;
};

#pragma once

#include "Color.h"
#include "Keyboard.h"
#include "MyControl.BoundLabel.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QPoint>
#include <functional>

using TMyComboBoxMouseWheelEvent =
    std::function<void(QObject* ASender, TShiftState AShift, int AWheelDelta, QPoint AMousePos)>;
using TKeyEvent = std::function<void(QObject* ASender, uint16_t& AKey, TShiftState AShift)>;

// A combo box with a label above it, a wheel that changes the selection only
// when asked to, a hook before its own key handling and optional quote
// stripping on paste.
class TMyComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit TMyComboBox(QWidget* AParent = nullptr);

  QLabel* BoundLabel() { return FBoundLabel->Label(); }
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool AValue) { FUseMouseWheel = AValue; }
  bool StripQuotesInPaste() const { return FStripQuotesInPaste; }
  void SetStripQuotesInPaste(bool AValue) { FStripQuotesInPaste = AValue; }
  // Selects the whole text of an editable box.
  void SelectAllText();

  TMyComboBoxMouseWheelEvent OnMouseWheel;
  // Receives the virtual key with an empty shift state; a key set to 0 is
  // not handled further.
  TKeyEvent OnBeforeKeyDown;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  // False when the key is swallowed.
  bool BeforeKeyDown(QKeyEvent* AEvent);
  void PrepareLineEdit();

  TBoundLabel* FBoundLabel;
  QLineEdit* FWatchedEdit = nullptr;
  bool FUseMouseWheel = false;
  bool FStripQuotesInPaste = false;
};

class TMyFontComboBox : public QFontComboBox
{
  Q_OBJECT

public:
  explicit TMyFontComboBox(QWidget* AParent = nullptr);
  QLabel* BoundLabel() { return FBoundLabel->Label(); }

private:
  TBoundLabel* FBoundLabel;
};

// The name a colour box shows for a colour: the standard colour names, the
// system colours by their index, "None", "Default", else "Custom...". The
// names are the translatable colour-name texts.
QString ColorBoxColorName(TColor AColor);

class TMyColorComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit TMyColorComboBox(QWidget* AParent = nullptr);

  QLabel* BoundLabel() { return FBoundLabel->Label(); }
  // Whether the list offers "None" (clNone), "Default" and the system colours.
  bool IncludeNone() const { return FIncludeNone; }
  void SetIncludeNone(bool AValue);
  bool IncludeDefault() const { return FIncludeDefault; }
  void SetIncludeDefault(bool AValue);
  bool SystemColors() const { return FSystemColors; }
  void SetSystemColors(bool AValue);

  // The selected colour; clBlack when nothing is selected. Selecting a colour
  // the list lacks adds it as a custom entry.
  TColor Selected() const;
  void SetSelected(TColor AValue);
  // "clRed" or "$00A0B0C0". Setting an empty text selects clNone when the box
  // offers it and changes nothing otherwise; an unreadable text selects black.
  QString ColorText() const;
  void SetColorText(const QString& AValue);
  // Refills the names after a language change.
  void RefreshNames();

private:
  void Fill();

  TBoundLabel* FBoundLabel;
  bool FIncludeNone = false;
  bool FIncludeDefault = false;
  bool FSystemColors = false;
};

/*
 * Declares the folding settings as a plain QObject with three properties. Its setters only assign
 * and notify nothing, so a change takes effect only where the control reads the values again. By
 * default folding is off, outlining by spaces and tabs is on, and the outline character is '.'.
 */
#pragma once

#include "Velloc.Glyph.h"

// Folding by indentation or by an outline character.
class TVellocTextFolding : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(bool OutlinedBySpacesAndTabs READ OutlinedBySpacesAndTabs WRITE SetOutlinedBySpacesAndTabs)
  Q_PROPERTY(QChar OutlineCharacter READ OutlineCharacter WRITE SetOutlineCharacter)

public:
  explicit TVellocTextFolding(QObject* AOwner = nullptr);

  void Assign(const TVellocTextFolding& ASource);

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  bool OutlinedBySpacesAndTabs() const { return FOutlinedBySpacesAndTabs; }
  void SetOutlinedBySpacesAndTabs(bool AValue) { FOutlinedBySpacesAndTabs = AValue; }
  QChar OutlineCharacter() const { return FOutlineCharacter; }
  void SetOutlineCharacter(QChar AValue) { FOutlineCharacter = AValue; }

private:
  bool FActive = false;
  bool FOutlinedBySpacesAndTabs = true;
  QChar FOutlineCharacter = u'.';
};

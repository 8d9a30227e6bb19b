#pragma once

#include "Velloc.Replace.h"

#include <QString>
#include <QStringList>

// What the non-visual parts of the editor control ask of the editing view.
// The control implements it; tests use a fake.
class IVellocEditorServices
{
public:
  virtual ~IVellocEditorServices() = default;

  virtual void ClearCodeFolding() = 0;
  virtual void ClearHighlightLine() = 0;
  virtual void ClearMatchingPair() = 0;
  virtual void InitCodeFolding() = 0;
  virtual void RescanHighlighterRanges() = 0;
  // Whether the text holds no character at all.
  virtual bool IsTextEmpty() const = 0;
  // The additional-keywords event: false when no handler is assigned.
  virtual bool DoAdditionalKeywords(const QString& AHighlighterName, QStringList& AKeywords) = 0;

  virtual bool FindNext(bool AHandleNotFound) = 0;
  virtual bool FindPrevious(bool AHandleNotFound) = 0;
  virtual void MoveCaretToBeginning() = 0;
  virtual bool ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                                   TVellocReplaceTextAction AAction) = 0;
};

#pragma once

#include "Velloc.Replace.h"

#include <QString>

// What the option objects of search and replace need of the editing view.
class IVellocEditorServices
{
public:
  virtual ~IVellocEditorServices() = default;

  virtual bool FindNext(bool AHandleNotFound) = 0;
  virtual bool FindPrevious(bool AHandleNotFound) = 0;
  virtual void MoveCaretToBeginning() = 0;
  virtual bool ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                                   TVellocReplaceTextAction AAction) = 0;
};

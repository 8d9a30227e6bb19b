#pragma once

#include "Velloc.h"

#include <QWidget>
#include <gtest/gtest.h>

// An editor in a parent window of a fixed size, for the editing tests.
struct TVellocEditorTest : public ::testing::Test
{
  QWidget Parent;
  TVelloc Editor{&Parent};

  void SetUp() override
  {
    Parent.resize(600, 400);
    Editor.resize(600, 400);
  }
  // Selects from ABegin (the anchor) to AEnd.
  void Select(const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd)
  {
    Editor.SetSelectionStartPosition(ABegin);
    Editor.SetSelectionEndPosition(AEnd);
  }
};

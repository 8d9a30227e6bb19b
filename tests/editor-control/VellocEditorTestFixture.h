#pragma once

#include "Velloc.h"

#include <QBuffer>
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

// Loads a highlighter definition written as JSON text; false if it did not load.
inline bool LoadHighlighterDefinition(TCustomVelloc& AEditor, const char* ADefinition, const QString& AName)
{
  QBuffer LBuffer;
  LBuffer.setData(ADefinition);
  if (!LBuffer.open(QIODevice::ReadOnly))
    return false;
  AEditor.Highlighter()->LoadFromStream(LBuffer, AName);
  return AEditor.Highlighter()->Loaded();
}

// The pair the control shows, as "OPEN char,line CLOSE char,line", or "none".
inline QString DescribeMatchingPair(TCustomVelloc& AEditor)
{
  if (AEditor.MatchingPairResult() == TVellocMatchingTokenResult::trNotFound)
    return QStringLiteral("none");
  const TVellocMatchingPairMatch& LMatch = AEditor.MatchingPairMatch();
  return QStringLiteral("%1 %2,%3 %4 %5,%6")
      .arg(LMatch.OpenToken)
      .arg(LMatch.OpenTokenPos.Char)
      .arg(LMatch.OpenTokenPos.Line)
      .arg(LMatch.CloseToken)
      .arg(LMatch.CloseTokenPos.Char)
      .arg(LMatch.CloseTokenPos.Line);
}

// A document opened into a control that already has its highlighter is
// highlighted as the painter reads it, before any edit.

#include "Scrivora.BuiltInData.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QBuffer>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// The element of each character of a line as the painter gets it: the
// highlighter starts from the range kept for the line before.
QStringList PaintedElements(TVelloc& AEditor, int32_t ALine)
{
  TVellocHighlighter& LHighlighter = *AEditor.Highlighter();
  if (auto* LRange = ALine > 0 ? static_cast<TVellocRange*>(AEditor.Lines()->GetRanges(ALine - 1)) : nullptr)
    LHighlighter.SetRange(LRange);
  else
    LHighlighter.ResetRange();
  const QString LText = AEditor.Lines()->GetTextLines(ALine);
  LHighlighter.SetLine(LText);
  QStringList LElements(LText.size());
  while (!LHighlighter.EndOfLine())
  {
    const TVellocHighlighterAttribute* LAttribute = LHighlighter.TokenAttribute();
    for (int32_t i = 0; i < LHighlighter.TokenLength(); ++i)
      if (LHighlighter.TokenPosition() + i < LElements.size())
        LElements[LHighlighter.TokenPosition() + i] = LAttribute ? LAttribute->Element() : QString();
    LHighlighter.Next();
  }
  return LElements;
}

TEST(HighlightedLoad, TheLicenceCommentOfAHeaderIsACommentBeforeAnyEdit)
{
  const QString LHeader = QStringLiteral("/usr/include/stdio.h");
  if (!QFile::exists(LHeader))
    GTEST_SKIP() << "no " << LHeader.toStdString();
  QWidget LWindow;
  LWindow.resize(800, 600);
  auto* LEditor = new TVelloc(&LWindow);
  LEditor->setGeometry(0, 0, 800, 600);
  QByteArray LDocument = BuiltInHighlighterDocument(QStringLiteral("C"));
  ASSERT_FALSE(LDocument.isEmpty());
  QBuffer LBuffer(&LDocument);
  ASSERT_TRUE(LBuffer.open(QIODevice::ReadOnly));
  LEditor->Highlighter()->LoadFromStream(LBuffer, QStringLiteral("C"));
  ASSERT_TRUE(LEditor->Highlighter()->Loaded());
  LWindow.show();

  for (const bool LSetText : {false, true})
  {
    if (LSetText)
    {
      // Replacing the text of a control that shows another document.
      LEditor->SetText(QStringLiteral("int x;\n"));
      QFile LFile(LHeader);
      ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
      LEditor->SetText(QString::fromUtf8(LFile.readAll()));
    }
    else
      LEditor->LoadFromFile(LHeader);
    ASSERT_GT(LEditor->Lines()->Count(), 17);
    // Lines 1 to 17: the licence comment.
    for (int32_t LLine = 0; LLine < 17; ++LLine)
    {
      const QStringList LElements = PaintedElements(*LEditor, LLine);
      for (int32_t i = 0; i < LElements.size(); ++i)
        ASSERT_EQ(LElements[i], QStringLiteral("Comment"))
            << (LSetText ? "set text" : "load") << ", line " << LLine + 1 << " char " << i + 1 << ": "
            << LEditor->Lines()->GetTextLines(LLine).toStdString();
    }
  }
}

} // namespace

/*
 * Collects the comment tokens of a highlighter definition without duplicates, together with the
 * low bytes of all their characters. Block comments are kept as a flat vector of open and close
 * tokens taken in pairs, and Clear resets every collection and both found flags.
 */
#include "Velloc.Highlighter.Comments.h"

#include <algorithm>

void TVellocHighlighterComments::AddChars(const QString& AToken)
{
  for (QChar LChar : AToken)
    FChars.Include(char16_t(LChar.unicode() & 0xFF));
}

void TVellocHighlighterComments::AddLineComment(const QString& AToken)
{
  // A repeated line token is ignored, and its found flag and characters are not touched again.
  if (std::find(FLineComments.begin(), FLineComments.end(), AToken) != FLineComments.end())
    return;
  FLineComments.push_back(AToken);
  FLineCommentsFound = true;
  AddChars(AToken);
}

void TVellocHighlighterComments::AddBlockComment(const QString& AOpenToken, const QString& ACloseToken)
{
  // Steps two at a time, so a pair counts as a duplicate only when both its open and close tokens
  // match.
  for (size_t i = 0; i + 1 < FBlockComments.size(); i += 2)
    if (FBlockComments[i] == AOpenToken && FBlockComments[i + 1] == ACloseToken)
      return;
  FBlockComments.push_back(AOpenToken);
  FBlockComments.push_back(ACloseToken);
  FBlockCommentsFound = true;
  AddChars(AOpenToken);
  AddChars(ACloseToken);
}

void TVellocHighlighterComments::Clear()
{
  FLineCommentsFound = false;
  FBlockCommentsFound = false;
  FLineComments.clear();
  FBlockComments.clear();
  FChars = TVellocCharSet();
}

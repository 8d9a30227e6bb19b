#pragma once

#include "Velloc.Highlighter.Rules.h"

#include <QString>
#include <vector>

// The comment tokens of a definition, for the comment commands of the control.
class TVellocHighlighterComments
{
public:
  const std::vector<QString>& LineComments() const { return FLineComments; }
  // Open and close token one after the other.
  const std::vector<QString>& BlockComments() const { return FBlockComments; }
  bool LineCommentsFound() const { return FLineCommentsFound; }
  bool BlockCommentsFound() const { return FBlockCommentsFound; }
  // The low byte of every character of every comment token.
  const TVellocCharSet& Chars() const { return FChars; }

  void AddLineComment(const QString& AToken);
  void AddBlockComment(const QString& AOpenToken, const QString& ACloseToken);
  void Clear();

private:
  void AddChars(const QString& AToken);

  std::vector<QString> FLineComments;
  std::vector<QString> FBlockComments;
  bool FLineCommentsFound = false;
  bool FBlockCommentsFound = false;
  TVellocCharSet FChars;
};

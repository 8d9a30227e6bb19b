#pragma once

#include "Velloc.Search.RegularExpressions.h"

// Wildcards: "*" any run, "?" at most one character, "#" one digit; the
// pattern is searched as the regular expression it converts to.
class TVellocWildcardSearch : public TVellocRegexSearch
{
public:
  void SetPattern(const QString& AValue) override;
};

QString WildcardToRegularExpression(const QString& AValue);

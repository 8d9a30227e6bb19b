#pragma once

#include "Velloc.Encoding.h"

#include <vector>

// Every text coder by its short name ("Base64NoLineBreaks", "Rotate13", ...),
// for tools and tests that pick a coder from a text.
struct TNamedTextCoder
{
  const char* Name;
  TTextCoder* (*Getter)();
};
const std::vector<TNamedTextCoder>& NamedTextCoders();

/*
 * Keeps the state shared by search engines: pattern, case flag and the list of result offsets,
 * with bounds-checked access and a word-break test for whole-word searches.
 */
#include "Velloc.Search.Base.h"

TVellocSearchBase::~TVellocSearchBase() = default;

void TVellocSearchBase::SetCaseSensitive(bool AValue)
{
  FCaseSensitive = AValue;
  // The flag is stored first, so the engine can rebuild whatever depends on case from the new
  // value.
  CaseSensitiveChanged();
}

int32_t TVellocSearchBase::GetResult(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FResults.size())
    return 0;
  return FResults[AIndex];
}

int32_t TVellocSearchBase::GetResultCount() const
{
  return static_cast<int32_t>(FResults.size());
}

void TVellocSearchBase::SetPattern(const QString& AValue)
{
  FPattern = AValue;
}

void TVellocSearchBase::Clear()
{
  FResults.clear();
}

bool IsSearchWordBreakChar(char32_t AChar)
{
  // Controls and the space character need no Unicode lookup.
  if (AChar < 33)
    return true;
  // "_" counts as part of a word although Qt does not class it as a letter.
  if (AChar == U'_')
    return false;
  if (QChar::isSpace(AChar))
    return true;
  return !QChar::isLetter(AChar) && QChar::category(AChar) != QChar::Number_DecimalDigit;
}

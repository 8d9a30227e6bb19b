/*
 * Keeps the symbol lists of range open and close tokens, copies one symbol at a time into a single
 * token, and stores the child lists of token-tree nodes. Multi-token accessors throw EListError
 * for an index outside the list, while the node list's GetNode returns null and SetNode does
 * nothing.
 */
#include "Velloc.Highlighter.Token.h"

#include "Exception.h"

int32_t TVellocMultiToken::AddSymbol(const QString& ASymbol)
{
  FSymbols.append(ASymbol);
  return int32_t(FSymbols.size()) - 1;
}

QString TVellocMultiToken::GetSymbol(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FSymbols.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FSymbols[AIndex];
}

void TVellocMultiToken::SetSymbol(int32_t AIndex, const QString& ASymbol)
{
  if (AIndex < 0 || AIndex >= FSymbols.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  FSymbols[AIndex] = ASymbol;
}

void TVellocMultiToken::DeleteSymbol(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= FSymbols.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  FSymbols.removeAt(AIndex);
}

// Copies attribute, break type and symbol only; the open rule, closing token and temporary flag
// start at their defaults.
TVellocToken::TVellocToken(const TVellocToken& AToken) : TVellocAbstractToken()
{
  FAttribute = AToken.FAttribute;
  FBreakType = AToken.FBreakType;
  FSymbol = AToken.FSymbol;
}

// GetSymbol throws EListError for an AIndex out of range, so no token is built from a bad index.
TVellocToken::TVellocToken(const TVellocMultiToken& AToken, int32_t AIndex)
{
  FAttribute = AToken.Attribute();
  FBreakType = AToken.BreakType();
  FSymbol = AToken.GetSymbol(AIndex);
}

void TVellocTokenNodeList::AddNode(std::unique_ptr<TVellocTokenNode> ANode)
{
  // No duplicate check; AddTokenNode calls FindNode first.
  FNodes.push_back(std::move(ANode));
}

TVellocTokenNode* TVellocTokenNodeList::FindNode(char16_t AChar) const
{
  // Searches from the back, so the node added last wins among equal characters.
  for (auto LIt = FNodes.rbegin(); LIt != FNodes.rend(); ++LIt)
    if ((*LIt)->Char() == AChar)
      return LIt->get();
  return nullptr;
}

TVellocTokenNode* TVellocTokenNodeList::GetNode(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    return nullptr;
  return FNodes[size_t(AIndex)].get();
}

void TVellocTokenNodeList::SetNode(int32_t AIndex, std::unique_ptr<TVellocTokenNode> ANode)
{
  // Assigning frees the node held there with its whole subtree.
  if (AIndex >= 0 && AIndex < Count())
    FNodes[size_t(AIndex)] = std::move(ANode);
}

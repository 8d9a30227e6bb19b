#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TVellocAbstractRule;
class TVellocHighlighterAttribute;

// btAny: a token may be followed by any character; btTerm: only by a
// delimiter of the current range.
enum class TVellocBreakType : uint8_t
{
  btUnspecified,
  btAny,
  btTerm
};

class TVellocAbstractToken
{
public:
  virtual ~TVellocAbstractToken() = default;

  // Not owned.
  TVellocHighlighterAttribute* Attribute() const { return FAttribute; }
  void SetAttribute(TVellocHighlighterAttribute* AValue) { FAttribute = AValue; }
  TVellocBreakType BreakType() const { return FBreakType; }
  void SetBreakType(TVellocBreakType AValue) { FBreakType = AValue; }
  // The range this token opens, or none.
  TVellocAbstractRule* OpenRule() const { return FOpenRule; }
  void SetOpenRule(TVellocAbstractRule* AValue) { FOpenRule = AValue; }

protected:
  TVellocHighlighterAttribute* FAttribute = nullptr;
  TVellocBreakType FBreakType = TVellocBreakType::btUnspecified;
  TVellocAbstractRule* FOpenRule = nullptr;
};

// The open or the close symbols of a range, sharing one break type.
class TVellocMultiToken : public TVellocAbstractToken
{
public:
  int32_t AddSymbol(const QString& ASymbol);
  QString GetSymbol(int32_t AIndex) const;
  void SetSymbol(int32_t AIndex, const QString& ASymbol);
  void DeleteSymbol(int32_t AIndex);
  int32_t SymbolCount() const { return int32_t(FSymbols.size()); }
  void Clear() { FSymbols.clear(); }

private:
  QStringList FSymbols;
};

class TVellocToken : public TVellocAbstractToken
{
public:
  TVellocToken() = default;
  explicit TVellocToken(TVellocHighlighterAttribute* AAttribute) { FAttribute = AAttribute; }
  explicit TVellocToken(const TVellocToken& AToken);
  // The symbol at AIndex of the multi token, with its attribute and break type.
  TVellocToken(const TVellocMultiToken& AToken, int32_t AIndex);

  const QString& Symbol() const { return FSymbol; }
  void SetSymbol(const QString& AValue) { FSymbol = AValue; }
  // For an open token: the close token of its pair.
  TVellocToken* ClosingToken() const { return FClosingToken; }
  void SetClosingToken(TVellocToken* AValue) { FClosingToken = AValue; }
  // Made during a scan for one set match; the scanner frees it.
  bool Temporary() const { return FTemporary; }
  void SetTemporary(bool AValue) { FTemporary = AValue; }

private:
  QString FSymbol;
  TVellocToken* FClosingToken = nullptr;
  bool FTemporary = false;
};

class TVellocTokenNode;

class TVellocTokenNodeList
{
public:
  void AddNode(std::unique_ptr<TVellocTokenNode> ANode);
  // The node added last wins among equal characters.
  TVellocTokenNode* FindNode(char16_t AChar) const;
  int32_t Count() const { return int32_t(FNodes.size()); }
  TVellocTokenNode* GetNode(int32_t AIndex) const;
  void SetNode(int32_t AIndex, std::unique_ptr<TVellocTokenNode> ANode);

private:
  std::vector<std::unique_ptr<TVellocTokenNode>> FNodes;
};

// One character of a token tree. Nodes never own tokens.
class TVellocTokenNode
{
public:
  explicit TVellocTokenNode(char16_t AChar) : FChar(AChar) {}
  TVellocTokenNode(char16_t AChar, TVellocToken* AToken, TVellocBreakType ABreakType)
      : FChar(AChar), FBreakType(ABreakType), FToken(AToken)
  {
  }

  char16_t Char() const { return FChar; }
  TVellocBreakType BreakType() const { return FBreakType; }
  void SetBreakType(TVellocBreakType AValue) { FBreakType = AValue; }
  TVellocToken* Token() const { return FToken; }
  void SetToken(TVellocToken* AValue) { FToken = AValue; }
  TVellocTokenNodeList& NextNodes() { return FNextNodes; }
  const TVellocTokenNodeList& NextNodes() const { return FNextNodes; }

private:
  char16_t FChar;
  TVellocBreakType FBreakType = TVellocBreakType::btUnspecified;
  TVellocToken* FToken = nullptr;
  TVellocTokenNodeList FNextNodes;
};

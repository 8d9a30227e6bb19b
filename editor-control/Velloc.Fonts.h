#pragma once

#include "Font.h"
#include "Timer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

enum class TVellocFontId : uint8_t
{
  CodeFoldingHint,
  CompletionProposal,
  LineNumbers,
  Minimap,
  Ruler,
  Text
};

// The six fonts with which the control draws its parts.
class TVellocFonts : public QObject
{
  Q_OBJECT

public:
  static constexpr int Count = 6;
  static inline const QString DefaultName = QStringLiteral("Courier New");

  explicit TVellocFonts(QObject* AOwner = nullptr);
  ~TVellocFonts() override;

  // Name "Courier New" and the default size of each font; nothing else is
  // touched and OnChange is not called.
  void SetDefaults();
  // Copies the six fonts, then calls OnChange.
  void Assign(const TVellocFonts& ASource);
  // Rescales the heights of the fonts not yet at AMultiplier pixels per inch;
  // with AIsDpiChange they then record AMultiplier.
  void ChangeScale(int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange);

  TFont* Font(TVellocFontId AId) const { return FFonts[size_t(AId)]; }
  // Copies the given font into the owned one; the object stays the same.
  void SetFont(TVellocFontId AId, const TFont& AValue) { Font(AId)->Assign(AValue); }
  // Whether the font is written with the control's properties: only when it
  // is not "Courier New" at its default size.
  bool IsStored(TVellocFontId AId) const;

  static QString Name(TVellocFontId AId);
  static int32_t DefaultSize(TVellocFontId AId);
  static std::optional<TVellocFontId> IdOf(const QString& AName);
  static QStringList Names();
  // Null for a name that is no font of the set.
  TFont* FontByName(const QString& AName) const;

  TFont* CodeFoldingHint() const { return Font(TVellocFontId::CodeFoldingHint); }
  void SetCodeFoldingHint(const TFont& AValue) { SetFont(TVellocFontId::CodeFoldingHint, AValue); }
  TFont* CompletionProposal() const { return Font(TVellocFontId::CompletionProposal); }
  void SetCompletionProposal(const TFont& AValue) { SetFont(TVellocFontId::CompletionProposal, AValue); }
  TFont* LineNumbers() const { return Font(TVellocFontId::LineNumbers); }
  void SetLineNumbers(const TFont& AValue) { SetFont(TVellocFontId::LineNumbers, AValue); }
  TFont* Minimap() const { return Font(TVellocFontId::Minimap); }
  void SetMinimap(const TFont& AValue) { SetFont(TVellocFontId::Minimap, AValue); }
  TFont* Ruler() const { return Font(TVellocFontId::Ruler); }
  void SetRuler(const TFont& AValue) { SetFont(TVellocFontId::Ruler, AValue); }
  TFont* Text() const { return Font(TVellocFontId::Text); }
  void SetText(const TFont& AValue) { SetFont(TVellocFontId::Text, AValue); }

  TNotifyEvent OnChange;

private:
  std::array<TFont*, Count> FFonts{}; // children of this object
};

enum class TVellocFontStyleId : uint8_t
{
  AssemblerComment,
  AssemblerReservedWord,
  Attribute,
  Character,
  Comment,
  Directive,
  Editor,
  HexNumber,
  HighlightedBlock,
  HighlightedBlockSymbol,
  LogicalOperator,
  Method,
  MethodItalic,
  NameOfMethod,
  Number,
  ReservedWord,
  StringOfCharacters,
  Symbol,
  Value,
  WebLink
};

// The font styles a colour theme gives each kind of highlighted text.
class TVellocFontStyles
{
public:
  static constexpr int Count = 20;

  TVellocFontStyles();

  // All styles empty.
  void Clear();
  // Clear, then the defaults (bold or italic for eight kinds).
  void SetDefaults();
  void Assign(const TVellocFontStyles& ASource) { FStyles = ASource.FStyles; }

  TFontStyles Get(TVellocFontStyleId AId) const { return FStyles[size_t(AId)]; }
  void Set(TVellocFontStyleId AId, TFontStyles AValue) { FStyles[size_t(AId)] = AValue; }

  static QString Name(TVellocFontStyleId AId);
  static TFontStyles Default(TVellocFontStyleId AId);
  static std::optional<TVellocFontStyleId> IdOf(const QString& AName);
  static QStringList Names();
  // By name; false for a name that is no style set of this object.
  bool StyleByName(const QString& AName, TFontStyles& AStyles) const;
  bool SetStyleByName(const QString& AName, TFontStyles AStyles);

  TFontStyles AssemblerComment() const { return Get(TVellocFontStyleId::AssemblerComment); }
  void SetAssemblerComment(TFontStyles AValue) { Set(TVellocFontStyleId::AssemblerComment, AValue); }
  TFontStyles AssemblerReservedWord() const { return Get(TVellocFontStyleId::AssemblerReservedWord); }
  void SetAssemblerReservedWord(TFontStyles AValue) { Set(TVellocFontStyleId::AssemblerReservedWord, AValue); }
  TFontStyles Attribute() const { return Get(TVellocFontStyleId::Attribute); }
  void SetAttribute(TFontStyles AValue) { Set(TVellocFontStyleId::Attribute, AValue); }
  TFontStyles Character() const { return Get(TVellocFontStyleId::Character); }
  void SetCharacter(TFontStyles AValue) { Set(TVellocFontStyleId::Character, AValue); }
  TFontStyles Comment() const { return Get(TVellocFontStyleId::Comment); }
  void SetComment(TFontStyles AValue) { Set(TVellocFontStyleId::Comment, AValue); }
  TFontStyles Directive() const { return Get(TVellocFontStyleId::Directive); }
  void SetDirective(TFontStyles AValue) { Set(TVellocFontStyleId::Directive, AValue); }
  TFontStyles Editor() const { return Get(TVellocFontStyleId::Editor); }
  void SetEditor(TFontStyles AValue) { Set(TVellocFontStyleId::Editor, AValue); }
  TFontStyles HexNumber() const { return Get(TVellocFontStyleId::HexNumber); }
  void SetHexNumber(TFontStyles AValue) { Set(TVellocFontStyleId::HexNumber, AValue); }
  TFontStyles HighlightedBlock() const { return Get(TVellocFontStyleId::HighlightedBlock); }
  void SetHighlightedBlock(TFontStyles AValue) { Set(TVellocFontStyleId::HighlightedBlock, AValue); }
  TFontStyles HighlightedBlockSymbol() const { return Get(TVellocFontStyleId::HighlightedBlockSymbol); }
  void SetHighlightedBlockSymbol(TFontStyles AValue) { Set(TVellocFontStyleId::HighlightedBlockSymbol, AValue); }
  TFontStyles LogicalOperator() const { return Get(TVellocFontStyleId::LogicalOperator); }
  void SetLogicalOperator(TFontStyles AValue) { Set(TVellocFontStyleId::LogicalOperator, AValue); }
  TFontStyles Method() const { return Get(TVellocFontStyleId::Method); }
  void SetMethod(TFontStyles AValue) { Set(TVellocFontStyleId::Method, AValue); }
  TFontStyles MethodItalic() const { return Get(TVellocFontStyleId::MethodItalic); }
  void SetMethodItalic(TFontStyles AValue) { Set(TVellocFontStyleId::MethodItalic, AValue); }
  TFontStyles NameOfMethod() const { return Get(TVellocFontStyleId::NameOfMethod); }
  void SetNameOfMethod(TFontStyles AValue) { Set(TVellocFontStyleId::NameOfMethod, AValue); }
  TFontStyles Number() const { return Get(TVellocFontStyleId::Number); }
  void SetNumber(TFontStyles AValue) { Set(TVellocFontStyleId::Number, AValue); }
  TFontStyles ReservedWord() const { return Get(TVellocFontStyleId::ReservedWord); }
  void SetReservedWord(TFontStyles AValue) { Set(TVellocFontStyleId::ReservedWord, AValue); }
  TFontStyles StringOfCharacters() const { return Get(TVellocFontStyleId::StringOfCharacters); }
  void SetStringOfCharacters(TFontStyles AValue) { Set(TVellocFontStyleId::StringOfCharacters, AValue); }
  TFontStyles Symbol() const { return Get(TVellocFontStyleId::Symbol); }
  void SetSymbol(TFontStyles AValue) { Set(TVellocFontStyleId::Symbol, AValue); }
  TFontStyles Value() const { return Get(TVellocFontStyleId::Value); }
  void SetValue(TFontStyles AValue) { Set(TVellocFontStyleId::Value, AValue); }
  TFontStyles WebLink() const { return Get(TVellocFontStyleId::WebLink); }
  void SetWebLink(TFontStyles AValue) { Set(TVellocFontStyleId::WebLink, AValue); }

private:
  std::array<TFontStyles, Count> FStyles{};
};

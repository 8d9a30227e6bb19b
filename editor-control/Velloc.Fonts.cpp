/*
 * Holds the name, default size and default style of each font and each highlighted kind of text,
 * in tables indexed by the id enums. TVellocFonts and TVellocFontStyles fill themselves from these
 * tables and translate between names and ids through them. Because an id is cast straight to a
 * table index, each table must follow its enum's order.
 */
#include "Velloc.Fonts.h"

#include "Velloc.NameTable.h"

namespace
{

struct TFontInfo
{
  const char16_t* Name;
  int32_t DefaultSize;
};

// Indexed by size_t(TVellocFontId): Text is the sixth id, so entry 5 gives it the default size 9.
constexpr TFontInfo FontInfos[TVellocFonts::Count] = {
    {u"CodeFoldingHint", 8}, {u"CompletionProposal", 9},
    {u"LineNumbers", 8},     {u"Minimap", 1},
    {u"Ruler", 8},           {u"Text", 9},
};

constexpr TFontStyles Bold{TFontStyle::fsBold};
constexpr TFontStyles Italic{TFontStyle::fsItalic};

struct TFontStyleInfo
{
  const char16_t* Name;
  TFontStyles Default;
};

// Indexed by size_t(TVellocFontStyleId), in enum order; eight entries carry Bold or Italic and the
// rest are empty.
constexpr TFontStyleInfo FontStyleInfos[TVellocFontStyles::Count] = {
    {u"AssemblerComment", Italic},
    {u"AssemblerReservedWord", Bold},
    {u"Attribute", {}},
    {u"Character", {}},
    {u"Comment", Italic},
    {u"Directive", {}},
    {u"Editor", {}},
    {u"HexNumber", {}},
    {u"HighlightedBlock", {}},
    {u"HighlightedBlockSymbol", {}},
    {u"LogicalOperator", Bold},
    {u"Method", Bold},
    {u"MethodItalic", Italic},
    {u"NameOfMethod", {}},
    {u"Number", {}},
    {u"ReservedWord", Bold},
    {u"StringOfCharacters", {}},
    {u"Symbol", {}},
    {u"Value", Bold},
    {u"WebLink", {}},
};

} // namespace

TVellocFonts::TVellocFonts(QObject* AOwner) : QObject(AOwner)
{
  // Each font is a child of this object, so Qt deletes the fonts along with it, and the destructor
  // needs no body.
  for (TFont*& LFont : FFonts)
    LFont = new TFont(this);
  SetDefaults();
}

TVellocFonts::~TVellocFonts() = default;

void TVellocFonts::SetDefaults()
{
  for (int LIndex = 0; LIndex < Count; ++LIndex)
  {
    // Only the name and size are reset; other font properties keep their current values.
    FFonts[size_t(LIndex)]->SetName(DefaultName);
    FFonts[size_t(LIndex)]->SetSize(FontInfos[LIndex].DefaultSize);
  }
}

void TVellocFonts::Assign(const TVellocFonts& ASource)
{
  for (int LIndex = 0; LIndex < Count; ++LIndex)
    FFonts[size_t(LIndex)]->Assign(*ASource.FFonts[size_t(LIndex)]);
  if (OnChange)
    OnChange(this);
}

void TVellocFonts::ChangeScale(int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange)
{
  for (TFont* LFont : FFonts)
  {
    // A font already recorded at AMultiplier pixels per inch is left alone, so the same DPI change
    // is not applied twice. For example, height 12 with multiplier 144 and divider 96 becomes
    // MulDiv(12, 144, 96) = 18.
    if (LFont->PixelsPerInch() == AMultiplier)
      continue;
    LFont->SetHeight(MulDiv(LFont->Height(), AMultiplier, ADivider));
    // Without AIsDpiChange the recorded pixels per inch stays, so a later call with the same
    // multiplier scales the font again.
    if (AIsDpiChange)
      LFont->SetPixelsPerInch(AMultiplier);
  }
}

bool TVellocFonts::IsStored(TVellocFontId AId) const
{
  const TFont* LFont = Font(AId);
  // A font counts as stored once either its name or its size differs from the table's default for
  // its id.
  return LFont->Name() != DefaultName || LFont->Size() != DefaultSize(AId);
}

QString TVellocFonts::Name(TVellocFontId AId)
{
  return QString::fromUtf16(FontInfos[size_t(AId)].Name);
}

int32_t TVellocFonts::DefaultSize(TVellocFontId AId)
{
  return FontInfos[size_t(AId)].DefaultSize;
}

std::optional<TVellocFontId> TVellocFonts::IdOf(const QString& AName)
{
  return FindIdByName<TVellocFontId>(FontInfos, AName);
}

QStringList TVellocFonts::Names()
{
  return AllNames(FontInfos);
}

TFont* TVellocFonts::FontByName(const QString& AName) const
{
  const std::optional<TVellocFontId> LId = IdOf(AName);
  // A name with no id yields null instead of a font.
  return LId ? Font(*LId) : nullptr;
}

TVellocFontStyles::TVellocFontStyles()
{
  SetDefaults();
}

void TVellocFontStyles::Clear()
{
  // Empties all Count entries.
  FStyles.fill(TFontStyles());
}

void TVellocFontStyles::SetDefaults()
{
  Clear();
  for (int LIndex = 0; LIndex < Count; ++LIndex)
    FStyles[size_t(LIndex)] = FontStyleInfos[LIndex].Default;
}

QString TVellocFontStyles::Name(TVellocFontStyleId AId)
{
  return QString::fromUtf16(FontStyleInfos[size_t(AId)].Name);
}

TFontStyles TVellocFontStyles::Default(TVellocFontStyleId AId)
{
  return FontStyleInfos[size_t(AId)].Default;
}

std::optional<TVellocFontStyleId> TVellocFontStyles::IdOf(const QString& AName)
{
  return FindIdByName<TVellocFontStyleId>(FontStyleInfos, AName);
}

QStringList TVellocFontStyles::Names()
{
  return AllNames(FontStyleInfos);
}

bool TVellocFontStyles::StyleByName(const QString& AName, TFontStyles& AStyles) const
{
  const std::optional<TVellocFontStyleId> LId = IdOf(AName);
  // An unknown name leaves AStyles untouched.
  if (!LId)
    return false;
  AStyles = Get(*LId);
  return true;
}

bool TVellocFontStyles::SetStyleByName(const QString& AName, TFontStyles AStyles)
{
  const std::optional<TVellocFontStyleId> LId = IdOf(AName);
  // An unknown name changes no style.
  if (!LId)
    return false;
  Set(*LId, AStyles);
  return true;
}

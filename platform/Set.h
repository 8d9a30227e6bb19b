#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// A set of enumeration values: bit n stands for the member with value n.
// TBits is the stored width, so a set can be kept in as few bits as its file
// format or record needs.
template <typename E, typename TBits = uint32_t> class TSet
{
  static_assert(std::is_enum_v<E>, "TSet needs an enumeration");
  static_assert(std::is_unsigned_v<TBits>, "TSet stores unsigned bits");

public:
  using Bits = TBits;
  using Element = E;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> AValues)
  {
    for (E LValue : AValues)
      FBits |= Bit(LValue);
  }

  static constexpr TSet FromRaw(TBits ABits)
  {
    TSet LSet;
    LSet.FBits = ABits;
    return LSet;
  }
  constexpr TBits Raw() const { return FBits; }

  constexpr bool Contains(E AValue) const { return (FBits & Bit(AValue)) != 0; }
  constexpr TSet& Include(E AValue)
  {
    FBits |= Bit(AValue);
    return *this;
  }
  constexpr TSet& Exclude(E AValue)
  {
    FBits &= static_cast<TBits>(~Bit(AValue));
    return *this;
  }
  // Includes or excludes, as a Boolean option flag is set.
  constexpr TSet& Set(E AValue, bool AInclude) { return AInclude ? Include(AValue) : Exclude(AValue); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Clear() { FBits = 0; }

  // Union, difference and intersection, as the Pascal set operators.
  friend constexpr TSet operator+(TSet A, TSet B) { return FromRaw(A.FBits | B.FBits); }
  friend constexpr TSet operator-(TSet A, TSet B) { return FromRaw(A.FBits & static_cast<TBits>(~B.FBits)); }
  friend constexpr TSet operator*(TSet A, TSet B) { return FromRaw(A.FBits & B.FBits); }
  friend constexpr TSet operator+(TSet A, E B) { return A + TSet{B}; }
  friend constexpr TSet operator-(TSet A, E B) { return A - TSet{B}; }
  constexpr TSet& operator+=(TSet A) { return *this = *this + A; }
  constexpr TSet& operator-=(TSet A) { return *this = *this - A; }
  constexpr TSet& operator*=(TSet A) { return *this = *this * A; }
  constexpr TSet& operator+=(E A) { return Include(A); }
  constexpr TSet& operator-=(E A) { return Exclude(A); }
  friend constexpr bool operator==(TSet A, TSet B) { return A.FBits == B.FBits; }
  friend constexpr bool operator!=(TSet A, TSet B) { return A.FBits != B.FBits; }
  // Subset test (A <= B).
  constexpr bool IsSubsetOf(TSet A) const { return (FBits & ~A.FBits) == 0; }

private:
  static constexpr TBits Bit(E AValue) { return static_cast<TBits>(TBits(1) << static_cast<unsigned>(AValue)); }

  TBits FBits = 0;
};

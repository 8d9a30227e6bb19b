#pragma once

#include <cstring>
#include <utility>

template <typename Signature> class TMethodRef;

// A method pointer that can be compared: an object and one of its member
// functions (or a free function). Handler lists that remove or refuse
// handlers by identity hold these instead of std::function.
template <typename R, typename... A> class TMethodRef<R(A...)>
{
  // Large enough for a member-function pointer of any class on this ABI.
  struct Storage
  {
    alignas(void*) unsigned char Bytes[2 * sizeof(void*)];
  };

public:
  TMethodRef() = default;

  template <typename C, typename M> static TMethodRef Make(C* AObject, M AMethod)
  {
    static_assert(sizeof(M) <= sizeof(Storage), "member pointer too large");
    TMethodRef LRef;
    LRef.FObject = const_cast<void*>(static_cast<const void*>(AObject));
    std::memcpy(LRef.FMethod.Bytes, &AMethod, sizeof(M));
    LRef.FInvoke = [](void* AObj, const Storage& AStorage, A... AArgs) -> R
    {
      M LMethod;
      std::memcpy(&LMethod, AStorage.Bytes, sizeof(M));
      return (static_cast<C*>(AObj)->*LMethod)(std::forward<A>(AArgs)...);
    };
    return LRef;
  }

  static TMethodRef FromFunction(R (*AFunction)(A...))
  {
    TMethodRef LRef;
    std::memcpy(LRef.FMethod.Bytes, &AFunction, sizeof(AFunction));
    LRef.FInvoke = [](void*, const Storage& AStorage, A... AArgs) -> R
    {
      R (*LFunction)(A...);
      std::memcpy(&LFunction, AStorage.Bytes, sizeof(LFunction));
      return LFunction(std::forward<A>(AArgs)...);
    };
    return LRef;
  }

  bool Assigned() const { return FInvoke != nullptr; }
  explicit operator bool() const { return Assigned(); }
  void* Object() const { return FObject; }

  R operator()(A... AArgs) const { return FInvoke(FObject, FMethod, std::forward<A>(AArgs)...); }

  // Equal when both the object and the code are the same.
  friend bool operator==(const TMethodRef& L, const TMethodRef& R2)
  {
    return L.FObject == R2.FObject && L.FInvoke == R2.FInvoke &&
           std::memcmp(L.FMethod.Bytes, R2.FMethod.Bytes, sizeof(Storage)) == 0;
  }
  friend bool operator!=(const TMethodRef& L, const TMethodRef& R2) { return !(L == R2); }

private:
  void* FObject = nullptr;
  R (*FInvoke)(void*, const Storage&, A...) = nullptr;
  Storage FMethod{};
};

// Shorthand: MakeMethod<void(int)>(this, &Foo::Bar).
template <typename Signature, typename C, typename M> TMethodRef<Signature> MakeMethod(C* AObject, M AMethod)
{
  return TMethodRef<Signature>::Make(AObject, AMethod);
}

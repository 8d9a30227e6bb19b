/*
 * Checks TMethodRef, a callable bound either to an object with a member function or to a free
 * function through FromFunction. Calls reach the bound target, and two references are equal only
 * when both the object and the method match. A default-constructed reference is unassigned and
 * equals no bound one.
 */
#include "MethodRef.h"

#include <gtest/gtest.h>

namespace
{

struct TListener
{
  int Total = 0;
  void Add(int AValue) { Total += AValue; }
  void Subtract(int AValue) { Total -= AValue; }
  // Virtual so TDerived can override it, which lets the dispatch test tell which body ran.
  virtual void Twice(int AValue) { Total += 2 * AValue; }
  virtual ~TListener() = default;
};

struct TDerived : TListener
{
  void Twice(int AValue) override { Total += 20 * AValue; }
};

int GFree = 0;
void FreeHandler(int AValue)
{
  GFree += AValue;
}

} // namespace

TEST(MethodRefTest, CallsAndComparesByObjectAndMethod)
{
  TListener A, B;
  using TRef = TMethodRef<void(int)>;
  const TRef LAddA = MakeMethod<void(int)>(&A, &TListener::Add);
  LAddA(5);
  EXPECT_EQ(A.Total, 5);

  EXPECT_EQ(LAddA, MakeMethod<void(int)>(&A, &TListener::Add));
  EXPECT_NE(LAddA, MakeMethod<void(int)>(&B, &TListener::Add));
  EXPECT_NE(LAddA, MakeMethod<void(int)>(&A, &TListener::Subtract));
  EXPECT_FALSE(TRef().Assigned());
  EXPECT_NE(LAddA, TRef());

  const TRef LFree = TRef::FromFunction(&FreeHandler);
  LFree(3);
  EXPECT_EQ(GFree, 3);
  EXPECT_EQ(LFree, TRef::FromFunction(&FreeHandler));
  EXPECT_NE(LFree, LAddA);
}

TEST(MethodRefTest, VirtualMethodsDispatchOnTheObject)
{
  TDerived D;
  // The call goes through a TListener pointer and the base's member pointer, yet TDerived::Twice
  // runs: 1 times 20 gives 20, not the base's 2.
  const auto LRef = MakeMethod<void(int)>(static_cast<TListener*>(&D), &TListener::Twice);
  LRef(1);
  EXPECT_EQ(D.Total, 20);
  EXPECT_EQ(LRef, MakeMethod<void(int)>(static_cast<TListener*>(&D), &TListener::Twice));
}

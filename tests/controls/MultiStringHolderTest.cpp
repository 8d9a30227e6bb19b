/*
 * Checks the named string lists held by TMyMultiStringHolder: names are trimmed, unique regardless
 * of case, and exempt when empty; text joins and splits at line breaks; assigning or copying items
 * skips the duplicate test; and bad indexes raise. AddItem and DuplicateMessage wrap the
 * collection's Add and SetName, so each test builds its items and reads refusals the same way. A
 * refused name is recognised by the exception's message rather than by its type alone.
 */
#include "MyComponent.MultiStringHolder.h"

#include <gtest/gtest.h>

namespace
{
// Add runs before SetName, so a duplicate name throws out of this helper after the new item is
// already in the collection.
TMyMultiStringHolderCollectionItem* AddItem(TMyMultiStringHolder& AHolder, const QString& AName,
                                            const QStringList& ALines = {})
{
  TMyMultiStringHolderCollectionItem* LItem = AHolder.MultipleStrings().Add();
  LItem->SetName(AName);
  LItem->SetStrings(ALines);
  return LItem;
}

// Returns the exception's message, or an empty string when SetName accepts the name. Comparing
// with the expected text therefore checks both that it threw and why.
QString DuplicateMessage(TMyMultiStringHolderCollectionItem* AItem, const QString& AName)
{
  try
  {
    AItem->SetName(AName);
  }
  catch (const EBCMultiStringHolderException& E)
  {
    return E.Message();
  }
  return QString();
}
} // namespace

TEST(MultiStringHolder, NamesAreTrimmedAndUniqueIgnoringCase)
{
  TMyMultiStringHolder LHolder;
  // Leading spaces and the trailing tab are trimmed away, so "  Foo \t" is stored as "Foo".
  TMyMultiStringHolderCollectionItem* LFirst = AddItem(LHolder, QStringLiteral("  Foo \t"));
  EXPECT_EQ(LFirst->Name(), u"Foo");

  TMyMultiStringHolderCollectionItem* LSecond = AddItem(LHolder, QStringLiteral("Bar"));
  // After trimming and ignoring case, both "foo" and " FOO " match the first item's "Foo".
  EXPECT_EQ(DuplicateMessage(LSecond, QStringLiteral("foo")), u"String list does not allow duplicates");
  EXPECT_EQ(DuplicateMessage(LSecond, QStringLiteral(" FOO ")), u"String list does not allow duplicates");
  EXPECT_EQ(LSecond->Name(), u"Bar") << "a refused name leaves the old one";

  // The item's own name is no duplicate of itself.
  EXPECT_NO_THROW(LFirst->SetName(QStringLiteral("FOO")));
  // Only the comparison ignores case; the stored name keeps the case it was given.
  EXPECT_EQ(LFirst->Name(), u"FOO");
}

TEST(MultiStringHolder, EmptyNamesNeverCollide)
{
  TMyMultiStringHolder LHolder;
  // "   " trims to empty, and a null QString is also empty; the second Add does not throw, so
  // empty names skip the duplicate test.
  TMyMultiStringHolderCollectionItem* LFirst = AddItem(LHolder, QStringLiteral("   "));
  TMyMultiStringHolderCollectionItem* LSecond = AddItem(LHolder, QString());
  EXPECT_TRUE(LFirst->Name().isEmpty());
  EXPECT_TRUE(LSecond->Name().isEmpty());
  // An empty name is shown as "(unnamed)".
  EXPECT_EQ(LFirst->DisplayName(), u"(unnamed)");
  LSecond->SetName(QStringLiteral("Named"));
  EXPECT_EQ(LSecond->DisplayName(), u"Named");
  // The lookup ignores case but matches whole names, so the prefix "Name" does not find "Named".
  EXPECT_TRUE(LHolder.MultipleStrings().DoesNameExist(QStringLiteral("NAMED")));
  EXPECT_FALSE(LHolder.MultipleStrings().DoesNameExist(QStringLiteral("Name")));
}

TEST(MultiStringHolder, TextJoinsLinesWithCrLfAndNoTrailingBreak)
{
  TMyMultiStringHolder LHolder;
  AddItem(LHolder, QStringLiteral("Item"), {QStringLiteral("a"), QStringLiteral("b")});
  // Two lines give "a\r\nb": the break sits only between lines, with none after the last.
  EXPECT_EQ(LHolder.GetStringByName(QStringLiteral("item")), u"a\r\nb");

  // The returned pointer is to the item's own list rather than a copy, so appending "c" shows up
  // in the next joined text.
  QStringList* LLines = LHolder.GetStringsByName(QStringLiteral("ITEM"));
  ASSERT_NE(LLines, nullptr);
  LLines->append(QStringLiteral("c"));
  EXPECT_EQ(LHolder.GetStringByName(QStringLiteral("Item")), u"a\r\nb\r\nc") << "the list is the item's own";
}

TEST(MultiStringHolder, UnknownNameGivesNothing)
{
  TMyMultiStringHolder LHolder;
  AddItem(LHolder, QStringLiteral("Known"), {QStringLiteral("x")});
  EXPECT_EQ(LHolder.GetItemByName(QStringLiteral("Unknown")), nullptr);
  EXPECT_EQ(LHolder.GetStringsByName(QStringLiteral("Unknown")), nullptr);
  EXPECT_TRUE(LHolder.GetStringByName(QStringLiteral("Unknown")).isEmpty());
}

TEST(MultiStringHolder, SetTextSplitsAtEveryLineBreak)
{
  struct TCase
  {
    QString Text;
    QStringList Lines;
  };
  // A final line break adds no empty line ("a\nb\r\n" gives two lines, "\r\n" one empty line),
  // while a lone "\r" is a break of its own ("a\r\rb" gives an empty middle line).
  const TCase LCases[] = {
      {QString(), {}},
      {QStringLiteral("one"), {QStringLiteral("one")}},
      {QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("a\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("a\r\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {QStringLiteral("\r\n"), {QString()}},
      {QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
  };
  // One item is reused for every case, so each SetText replaces the lines rather than adding to
  // them.
  TMyMultiStringHolderCollectionItem LItem;
  for (const TCase& LCase : LCases)
  {
    LItem.SetText(LCase.Text);
    EXPECT_EQ(LItem.Strings(), LCase.Lines) << LCase.Text.toStdString();
  }
}

TEST(MultiStringHolder, AssignCopiesWithoutTheDuplicateTestAndLookupTakesTheFirst)
{
  TMyMultiStringHolder LHolder;
  AddItem(LHolder, QStringLiteral("Same"), {QStringLiteral("first")});
  AddItem(LHolder, QStringLiteral("Other"), {QStringLiteral("second")});
  // Copying item 0 onto item 1 raises nothing even though "Same" now appears twice.
  LHolder.MultipleStrings().SetItem(1, *LHolder.MultipleStrings().GetItem(0));
  EXPECT_EQ(LHolder.MultipleStrings()[1]->Name(), u"Same");
  EXPECT_EQ(LHolder.MultipleStrings()[1]->Text(), u"first");

  LHolder.MultipleStrings()[1]->SetStrings({QStringLiteral("changed")});
  // With two items named "Same", lookup returns the first, so item 1's changed lines are never
  // seen by name.
  EXPECT_EQ(LHolder.GetItemByName(QStringLiteral("SAME")), LHolder.MultipleStrings()[0]);
  EXPECT_EQ(LHolder.GetStringByName(QStringLiteral("same")), u"first");
}

TEST(MultiStringHolder, CollectionCopyAndOrder)
{
  TMyMultiStringHolder LSource;
  AddItem(LSource, QStringLiteral("B"), {QStringLiteral("b")});
  AddItem(LSource, QStringLiteral("C"), {QStringLiteral("c")});
  // Inserting at 0 pushes B and C down, moving C from index 1 to 2.
  TMyMultiStringHolderCollectionItem* LInserted = LSource.MultipleStrings().Insert(0);
  LInserted->SetName(QStringLiteral("A"));
  EXPECT_EQ(LInserted->Index(), 0);
  EXPECT_EQ(LSource.MultipleStrings()[2]->Name(), u"C");

  TMyMultiStringHolder LTarget;
  AddItem(LTarget, QStringLiteral("Old"));
  // The target's contents are replaced, so "Old" is gone and exactly the three source items
  // remain.
  LTarget.SetMultipleStrings(LSource.MultipleStrings());
  ASSERT_EQ(LTarget.MultipleStrings().Count(), 3);
  EXPECT_EQ(LTarget.MultipleStrings()[0]->Name(), u"A");
  EXPECT_EQ(LTarget.GetStringByName(QStringLiteral("c")), u"c");
  EXPECT_EQ(LTarget.GetItemByName(QStringLiteral("Old")), nullptr);
  // Copies are independent, and the copy's items belong to the copy.
  LSource.MultipleStrings()[1]->SetStrings({QStringLiteral("x")});
  EXPECT_EQ(LTarget.GetStringByName(QStringLiteral("B")), u"b");
  EXPECT_EQ(LTarget.MultipleStrings()[1]->Collection(), &LTarget.MultipleStrings());

  LTarget.SetMultipleStrings(LTarget.MultipleStrings());
  EXPECT_EQ(LTarget.MultipleStrings().Count(), 3) << "assigning the own collection changes nothing";

  LTarget.MultipleStrings().Delete(0);
  EXPECT_EQ(LTarget.MultipleStrings()[0]->Name(), u"B");
}

TEST(MultiStringHolder, IndexOutsideTheCollectionRaises)
{
  TMyMultiStringHolder LHolder;
  AddItem(LHolder, QStringLiteral("Only"));
  // GetItem accepts only 0 to Count-1; each failed call leaves the count at 1.
  EXPECT_THROW(LHolder.MultipleStrings().GetItem(1), EListError);
  EXPECT_THROW(LHolder.MultipleStrings().GetItem(-1), EListError);
  EXPECT_THROW(LHolder.MultipleStrings().Insert(2), EListError);
  EXPECT_THROW(LHolder.MultipleStrings().Delete(1), EListError);
  EXPECT_EQ(LHolder.MultipleStrings().Count(), 1);
}

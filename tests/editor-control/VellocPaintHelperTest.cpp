/*
 * Tests the paint helper, its font stock and the font-info manager. Helpers and stocks over equal
 * fonts share one entry in the process-wide manager, and that entry keeps separate reference and
 * lock counts. Style changes select style handles held in the entry's FontsData slots, while cell
 * metrics follow the base style only. BeginDrawing and EndDrawing nest on one painter and restore
 * it at the end. Broken contracts throw EAssertionFailed or the helper's and stock's own
 * exceptions, and the tests check that a refused call leaves counts, widths and handles unchanged.
 */
#include "Velloc.PaintHelper.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

const TFontStyles Bold{TFontStyle::fsBold};
const TFontStyles Italic{TFontStyle::fsItalic};

// Returns a font owned by the caller. The first test shows the stock keeps its own copy, so the
// font may be freed while the helpers still use it.
std::unique_ptr<TFont> MakeFont(const QString& AName, int32_t ASize, TFontStyles AStyle = {})
{
  auto LFont = std::make_unique<TFont>();
  LFont->SetName(AName);
  LFont->SetSize(ASize);
  LFont->SetStyle(AStyle);
  return LFont;
}

// Entries in the process-wide manager. Tests compare against a count taken at their start, so
// entries left by other code do not affect them.
int EntryCount()
{
  return FontsInfoManager().Count();
}

// Requires AAction to throw E with exactly AMessage. If nothing is thrown, a failure is recorded;
// an exception of another type escapes the catch and gtest reports it.
template <typename E> void ExpectThrowWithMessage(const std::function<void()>& AAction, const QString& AMessage)
{
  try
  {
    AAction();
    ADD_FAILURE() << "nothing thrown";
  }
  catch (const E& AError)
  {
    EXPECT_EQ(AError.Message(), AMessage);
  }
}

} // namespace

TEST(VellocPaintHelperTest, HelpersOverEqualFontsShareOneEntryUntilBothAreGone)
{
  const int LBefore = EntryCount();
  auto LFont = MakeFont(QStringLiteral("Courier New"), 11);
  auto LFirst = std::make_unique<TVellocPaintHelper>(TFontStyles(), LFont.get());
  const auto LSameFont = MakeFont(QStringLiteral("Courier New"), 11);
  auto LSecond = std::make_unique<TVellocPaintHelper>(TFontStyles(), LSameFont.get());

  // Both helpers hold the same entry. RefCount counts holders and LockCount counts holders whose
  // handles are in use, so both are 2 here, and the manager grows by one entry, not two.
  const PVellocSharedFontsInfo LInfo = LFirst->FontStock()->SharedFontsInfo();
  EXPECT_EQ(LSecond->FontStock()->SharedFontsInfo(), LInfo);
  EXPECT_EQ(LInfo->RefCount, 2);
  EXPECT_EQ(LInfo->LockCount, 2);
  EXPECT_EQ(EntryCount(), LBefore + 1);
  // The stock keeps its own copy of the font.
  LFont.reset();
  EXPECT_EQ(LFirst->FontStock()->BaseFont()->Name(), QStringLiteral("Courier New"));

  // Bold text of both uses one font.
  LFirst->SetStyle(Bold);
  LSecond->SetStyle(Bold);
  ASSERT_NE(LFirst->CurrentFont(), nullptr);
  EXPECT_EQ(LFirst->CurrentFont(), LSecond->CurrentFont());
  EXPECT_TRUE(LFirst->CurrentFont()->bold());
  // The test expects the bold handle in slot 1 of FontsData and expects both helpers to point at
  // that one shared handle.
  EXPECT_EQ(LInfo->FontsData[1].Handle.get(), LFirst->CurrentFont());

  // Dropping the first holder lowers RefCount to 1 but keeps the entry; it leaves the manager only
  // when the last holder is gone.
  LFirst.reset();
  EXPECT_EQ(LInfo->RefCount, 1);
  EXPECT_EQ(EntryCount(), LBefore + 1);
  LSecond.reset();
  EXPECT_EQ(EntryCount(), LBefore);
}

// Fonts with the same name and size share an entry even when italic, underline or strike-out
// differ. Bold, another size or another name each get their own entry.
TEST(VellocPaintHelperTest, OnlyItalicUnderlineAndStrikeOutShareAnEntry)
{
  const auto LBase = MakeFont(QStringLiteral("DejaVu Sans"), 10);
  const TVellocFontStock LStock(LBase.get());
  struct TRow
  {
    std::unique_ptr<TFont> Font;
    bool Shared;
  };
  TRow LRows[] = {
      {MakeFont(QStringLiteral("DejaVu Sans"), 10, {TFontStyle::fsItalic, TFontStyle::fsUnderline}), true},
      {MakeFont(QStringLiteral("DejaVu Sans"), 10, {TFontStyle::fsStrikeOut}), true},
      {MakeFont(QStringLiteral("DejaVu Sans"), 10, Bold), false},
      {MakeFont(QStringLiteral("DejaVu Sans"), 11), false},
      {MakeFont(QStringLiteral("DejaVu Serif"), 10), false},
  };
  for (TRow& LRow : LRows)
  {
    // Each LOther is destroyed at the end of its iteration, so after the loop the base stock's
    // entry is back to one holder.
    const TVellocFontStock LOther(LRow.Font.get());
    EXPECT_EQ(LOther.SharedFontsInfo() == LStock.SharedFontsInfo(), LRow.Shared)
        << LRow.Font->Name().toStdString() << " " << LRow.Font->Size() << " " << int(LRow.Font->Style().Raw());
  }
  EXPECT_EQ(LStock.SharedFontsInfo()->RefCount, 1);
}

TEST(VellocPaintHelperTest, CourierNewIsFixedPitchAndAProportionalFaceIsNot)
{
  // The printer's helper: bold base style over "Courier New" 10.
  const auto LCourier = MakeFont(QStringLiteral("Courier New"), 10);
  const TVellocPaintHelper LHelper(Bold, LCourier.get());
  EXPECT_GT(LHelper.CharWidth(), 0);
  EXPECT_GT(LHelper.CharHeight(), 0);
  EXPECT_TRUE(LHelper.FixedSizeFont());
  ASSERT_NE(LHelper.CurrentFont(), nullptr);
  const QFontMetricsF LMetrics(*LHelper.CurrentFont());
  // Equal advances for a narrow and a wide letter are what make the face fixed-pitch.
  EXPECT_EQ(LMetrics.horizontalAdvance(QStringLiteral("i")), LMetrics.horizontalAdvance(QStringLiteral("W")));
  // Cells are whole pixels and text advances by whole cells.
  EXPECT_DOUBLE_EQ(LMetrics.horizontalAdvance(QStringLiteral("iiiiWWWW")), 8.0 * LHelper.CharWidth());
  // The stock bitmap's measuring agrees with the cell size, so ten letters measure ten cells and
  // one letter measures one cell high.
  EXPECT_EQ(LHelper.StockBitmap().TextWidth(QStringLiteral("abcdefghij")), 10 * LHelper.CharWidth());
  EXPECT_EQ(LHelper.StockBitmap().TextHeight(QStringLiteral("x")), LHelper.CharHeight());
  EXPECT_EQ(LHelper.StockBitmap().BrushColor(), QColor(Qt::white));

  const auto LProportional = MakeFont(QStringLiteral("DejaVu Sans"), 10);
  // A proportional face still gets a positive cell width but is not reported as fixed-size.
  const TVellocPaintHelper LOther(TFontStyles(), LProportional.get());
  EXPECT_GT(LOther.CharWidth(), 0);
  EXPECT_FALSE(LOther.FixedSizeFont());
}

TEST(VellocPaintHelperTest, CellMetricsFollowTheBaseStyleNotTheLastStyle)
{
  const auto LFont = MakeFont(QStringLiteral("DejaVu Sans"), 12);
  TVellocPaintHelper LHelper(TFontStyles(), LFont.get());
  // Selects AStyle and measures a space in the current font, rounded the same way CharWidth is
  // compared.
  const auto SpaceWidth = [&](TFontStyles AStyle)
  {
    LHelper.SetStyle(AStyle);
    return qRound(QFontMetricsF(*LHelper.CurrentFont()).horizontalAdvance(QLatin1Char(' ')));
  };
  const int LRegular = LHelper.CharWidth();
  const int LBoldSpace = SpaceWidth(Bold);
  // An assertion, because the remaining checks mean nothing if the bold and regular spaces round
  // to the same width.
  ASSERT_NE(LRegular, LBoldSpace) << "the face's bold space must differ for this test";
  // SetStyle changed only the current font, so the cell width still comes from the regular base
  // style.
  EXPECT_EQ(LHelper.CharWidth(), LRegular);
  EXPECT_EQ(SpaceWidth(TFontStyles()), LRegular);

  LHelper.SetBaseStyle(Bold);
  // Changing the base style recomputes CharWidth from the bold space.
  EXPECT_EQ(LHelper.CharWidth(), LBoldSpace);
  EXPECT_EQ(LHelper.BaseStyle(), Bold);
  // SetBaseStyle leaves the bold style selected and does not go back.
  EXPECT_TRUE(LHelper.CurrentFont()->bold());
  // With italic selected, setting the same bold base style again keeps the italic current font and
  // the cell width.
  LHelper.SetStyle(Italic);
  LHelper.SetBaseStyle(Bold);
  EXPECT_TRUE(LHelper.CurrentFont()->italic());
  EXPECT_EQ(LHelper.CharWidth(), LBoldSpace);

  // A font's own style is selected after its metrics are taken.
  const auto LItalicFont = MakeFont(QStringLiteral("DejaVu Sans"), 12, Italic);
  // The new base font carries italic, yet its metrics use the bold base style. Afterwards the
  // font's own style is selected, so the current font is italic and not bold.
  LHelper.SetBaseFont(LItalicFont.get());
  EXPECT_EQ(LHelper.CharWidth(), LBoldSpace);
  EXPECT_TRUE(LHelper.CurrentFont()->italic());
  EXPECT_FALSE(LHelper.CurrentFont()->bold());
}

TEST(VellocPaintHelperTest, ANewBaseFontMovesToAnotherEntry)
{
  const int LBefore = EntryCount();
  const auto LSmall = MakeFont(QStringLiteral("Courier New"), 7);
  const auto LLarge = MakeFont(QStringLiteral("Courier New"), 30);
  TVellocPaintHelper LHelper(TFontStyles(), LSmall.get());
  const int LSmallHeight = LHelper.CharHeight();
  // A font of another size moves the helper to a new entry. As the helper was the old entry's only
  // holder, that entry goes, and the count ends one above the start.
  LHelper.SetBaseFont(LLarge.get());
  EXPECT_GT(LHelper.CharHeight(), LSmallHeight);
  EXPECT_EQ(LHelper.FontStock()->BaseFont()->Size(), 30);
  EXPECT_EQ(EntryCount(), LBefore + 1);
  // The same font again keeps the entry and its count.
  const PVellocSharedFontsInfo LInfo = LHelper.FontStock()->SharedFontsInfo();
  // Setting an equal font again must keep the entry without acquiring it a second time, or
  // RefCount would reach 2.
  LHelper.SetBaseFont(LLarge.get());
  EXPECT_EQ(LHelper.FontStock()->SharedFontsInfo(), LInfo);
  EXPECT_EQ(LInfo->RefCount, 1);
}

TEST(VellocPaintHelperTest, AMissingFontIsRefusedAndNothingChanges)
{
  const QString LMessage = QStringLiteral("SetBaseFont: 'Value' must be specified.");
  const auto LFont = MakeFont(QStringLiteral("Courier New"), 9);
  TVellocPaintHelper LHelper(TFontStyles(), LFont.get());
  const int LWidth = LHelper.CharWidth();
  const PVellocSharedFontsInfo LInfo = LHelper.FontStock()->SharedFontsInfo();
  // Null is refused by the helper, by its stock and by the stock's constructor, each with the same
  // message. Afterwards the width, the entry and RefCount are as they were.
  ExpectThrowWithMessage<EVellocPaintHelperException>([&] { LHelper.SetBaseFont(nullptr); }, LMessage);
  ExpectThrowWithMessage<EVellocFontStockException>([&] { LHelper.FontStock()->SetBaseFont(nullptr); }, LMessage);
  // The stock is built inside the lambda, so the throwing constructor leaves no object in the
  // test's scope.
  ExpectThrowWithMessage<EVellocFontStockException>([] { TVellocFontStock LStock(nullptr); }, LMessage);
  EXPECT_EQ(LHelper.CharWidth(), LWidth);
  EXPECT_EQ(LHelper.FontStock()->SharedFontsInfo(), LInfo);
  EXPECT_EQ(LInfo->RefCount, 1);
}

TEST(VellocPaintHelperTest, DrawingNestsOnOnePainterAndRestoresItAtTheEnd)
{
  QImage LImage(16, 16, QImage::Format_RGB32);
  QPainter LPainter(&LImage);
  LPainter.setPen(QColor(1, 2, 3));
  const auto LFont = MakeFont(QStringLiteral("Courier New"), 9);
  TVellocPaintHelper LHelper(TFontStyles(), LFont.get());
  // Before any drawing the helper's colours are the window-text and window system colours.
  EXPECT_EQ(LHelper.Color(), clWindowText);
  EXPECT_EQ(LHelper.BackgroundColor(), clWindow);

  // BeginDrawing applies the helper's colours and current font to the painter. While drawing,
  // style and colour setters take effect on the painter at once.
  LHelper.BeginDrawing(&LPainter);
  EXPECT_EQ(LPainter.pen().color(), ColorToQColor(clWindowText));
  EXPECT_EQ(LPainter.background().color(), ColorToQColor(clWindow));
  EXPECT_EQ(LPainter.font(), *LHelper.CurrentFont());
  LHelper.SetStyle(Bold);
  EXPECT_TRUE(LPainter.font().bold());
  LHelper.SetForegroundColor(clRed);
  EXPECT_EQ(LPainter.pen().color(), QColor(255, 0, 0));
  LHelper.SetBackgroundColor(clHighlight);
  EXPECT_EQ(LPainter.background().color(), ColorToQColor(clHighlight));

  // A nested BeginDrawing on the same painter only raises DrawingCount. The inner EndDrawing keeps
  // the painter and its current pen; the outer one clears Handle and restores the pen and non-bold
  // font the painter had before.
  LHelper.BeginDrawing(&LPainter);
  EXPECT_EQ(LHelper.DrawingCount(), 2);
  LHelper.EndDrawing();
  EXPECT_EQ(LHelper.Handle(), &LPainter);
  EXPECT_EQ(LPainter.pen().color(), QColor(255, 0, 0));
  LHelper.EndDrawing();
  EXPECT_EQ(LHelper.Handle(), nullptr);
  EXPECT_EQ(LPainter.pen().color(), QColor(1, 2, 3));
  EXPECT_FALSE(LPainter.font().bold());

  // Outside drawing the colours are only stored.
  LHelper.SetForegroundColor(clBlue);
  EXPECT_EQ(LHelper.Color(), clBlue);
  EXPECT_EQ(LPainter.pen().color(), QColor(1, 2, 3));
}

// Each refused call throws EAssertionFailed: EndDrawing without BeginDrawing, a null painter, a
// second painter while drawing, and a style built from raw value 16. A refused call leaves
// DrawingCount and Handle unchanged.
TEST(VellocPaintHelperTest, UnbalancedDrawingAndBadStylesAreContractViolations)
{
  QImage LImage(8, 8, QImage::Format_RGB32);
  QPainter LPainter(&LImage);
  QImage LOtherImage(8, 8, QImage::Format_RGB32);
  QPainter LOtherPainter(&LOtherImage);
  const auto LFont = MakeFont(QStringLiteral("Courier New"), 9);
  TVellocPaintHelper LHelper(TFontStyles(), LFont.get());
  const QString LMessage = QStringLiteral("Assertion failure");

  ExpectThrowWithMessage<EAssertionFailed>([&] { LHelper.EndDrawing(); }, LMessage);
  ExpectThrowWithMessage<EAssertionFailed>([&] { LHelper.BeginDrawing(nullptr); }, LMessage);
  EXPECT_EQ(LHelper.DrawingCount(), 0);
  LHelper.BeginDrawing(&LPainter);
  ExpectThrowWithMessage<EAssertionFailed>([&] { LHelper.BeginDrawing(&LOtherPainter); }, LMessage);
  EXPECT_EQ(LHelper.Handle(), &LPainter);
  LHelper.EndDrawing();
  ExpectThrowWithMessage<EAssertionFailed>([&] { LHelper.FontStock()->SetStyle(TFontStyles::FromRaw(16)); }, LMessage);
}

TEST(VellocPaintHelperTest, ReleasedHandlesAreFreedByTheLastUserAndMadeAgain)
{
  const auto LFont = MakeFont(QStringLiteral("Liberation Mono"), 13);
  TVellocFontStock LFirst(LFont.get());
  TVellocFontStock LSecond(LFont.get());
  const PVellocSharedFontsInfo LInfo = LFirst.SharedFontsInfo();
  ASSERT_EQ(LSecond.SharedFontsInfo(), LInfo);
  LFirst.SetStyle(Italic);
  const int32_t LWidth = LFirst.CharWidth();
  // The test expects SetStyle(Italic) to create the handle in slot 2 of the shared entry.
  ASSERT_NE(LInfo->FontsData[2].Handle, nullptr);

  // Releasing one stock drops only its own lock and leaves the shared handles in place. The slots
  // are emptied once LockCount reaches 0.
  LFirst.ReleaseFontHandles();
  EXPECT_EQ(LFirst.FontHandle(), nullptr);
  EXPECT_EQ(LInfo->LockCount, 1);
  EXPECT_NE(LInfo->FontsData[2].Handle, nullptr);
  LSecond.ReleaseFontHandles();
  EXPECT_EQ(LInfo->LockCount, 0);
  EXPECT_EQ(LInfo->FontsData[2].Handle, nullptr);
  EXPECT_EQ(LInfo->FontsData[0].Handle, nullptr);

  // A later SetStyle locks the entry again and recreates the handle, with the same width as
  // before.
  LFirst.SetStyle(Italic);
  ASSERT_NE(LFirst.FontHandle(), nullptr);
  EXPECT_TRUE(LFirst.FontHandle()->italic());
  EXPECT_EQ(LFirst.CharWidth(), LWidth);
  EXPECT_EQ(LInfo->LockCount, 1);
}

TEST(VellocFontsInfoManagerTest, ContractViolations)
{
  const auto LFont = MakeFont(QStringLiteral("Courier New"), 9);
  TVellocFontsInfoManager* LGlobal = &FontsInfoManager();
  // A private manager, so these checks neither read nor disturb the global one's counts.
  auto LManager = std::make_unique<TVellocFontsInfoManager>();
  EXPECT_THROW(LManager->GetFontsInfo(nullptr), EAssertionFailed);
  EXPECT_THROW(LManager->ReleaseFontsInfo(nullptr), EAssertionFailed);

  const PVellocSharedFontsInfo LInfo = LManager->GetFontsInfo(LFont.get());
  EXPECT_EQ(LManager->GetFontsInfo(LFont.get()), LInfo);
  EXPECT_EQ(LInfo->RefCount, 2);
  EXPECT_EQ(LManager->Count(), 1);
  // With two references both locked none is left unlocked, so the release asserts. After one
  // unlock the release succeeds and RefCount drops to 1.
  LManager->LockFontsInfo(LInfo);
  LManager->LockFontsInfo(LInfo);
  // Every reference is in use: none can be given back.
  EXPECT_THROW(LManager->ReleaseFontsInfo(LInfo), EAssertionFailed);
  LManager->UnlockFontsInfo(LInfo);
  LManager->ReleaseFontsInfo(LInfo);
  EXPECT_EQ(LInfo->RefCount, 1);
  LManager->UnlockFontsInfo(LInfo);

  // An entry still referred to twice makes the manager's end a violation.
  LManager->GetFontsInfo(LFont.get());
  // The pointer is taken out of the unique_ptr so that the throwing delete is done by hand and is
  // not repeated.
  TVellocFontsInfoManager* LLocal = LManager.release();
  EXPECT_THROW(delete LLocal, EAssertionFailed);

  // One unlocked reference per entry is a clean end; a lock still held is not.
  auto LClean = std::make_unique<TVellocFontsInfoManager>();
  LClean->GetFontsInfo(LFont.get());
  EXPECT_NO_THROW(LClean.reset());
  TVellocFontsInfoManager* LLocked = new TVellocFontsInfoManager();
  // The entry's only reference is locked, so ending this manager asserts.
  LLocked->LockFontsInfo(LLocked->GetFontsInfo(LFont.get()));
  EXPECT_THROW(delete LLocked, EAssertionFailed);

  // The process-wide manager is not touched by another instance.
  EXPECT_EQ(TVellocFontsInfoManager::Instance(), LGlobal);
}

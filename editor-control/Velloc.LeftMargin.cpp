/*
 * Holds the left margin's own settings and six child settings objects, and works out the margin's
 * width and the text of its line numbers. Assign and ChangeScale pass the work to the children and
 * then call DoChange once for the whole margin. SetOnChange gives every child the margin's
 * handler, so changes made inside a child reach that same handler. RealLeftMarginWidth and
 * FormatLineNumber both read the digit count that AutosizeDigitCount last stored on LineNumbers.
 */
#include "Velloc.LeftMargin.h"

#include <algorithm>

TVellocLeftMargin::TVellocLeftMargin(QObject* AOwner)
    : TVellocPersistent(AOwner), FBookmarks(new TVellocLeftMarginBookmarks(this)),
      FBorder(new TVellocLeftMarginBorder(this)), FLineNumbers(new TVellocLeftMarginLineNumbers(this)),
      FLineState(new TVellocLeftMarginLineState(this)), FMarks(new TVellocLeftMarginMarks(this)),
      FMarksPanel(new TVellocLeftMarginMarksPanel(this))
{
}

void TVellocLeftMargin::Assign(const TVellocLeftMargin& ASource)
{
  FAutosize = ASource.FAutosize;
  FBookmarks->Assign(*ASource.FBookmarks);
  FMarks->Assign(*ASource.FMarks);
  FBorder->Assign(*ASource.FBorder);
  FCursor = ASource.FCursor;
  FLineNumbers->Assign(*ASource.FLineNumbers);
  FMarksPanel->Assign(*ASource.FMarksPanel);
  FWidth = ASource.FWidth;
  FVisible = ASource.FVisible;
  // This DoChange comes after all children are assigned, in addition to the DoChange in each
  // child's Assign.
  DoChange();
}

void TVellocLeftMargin::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
  FBookmarks->ChangeScale(AMultiplier, ADivider);
  FMarks->ChangeScale(AMultiplier, ADivider);
  FLineState->ChangeScale(AMultiplier, ADivider);
  FMarksPanel->ChangeScale(AMultiplier, ADivider);
  // The children's ChangeScale does not notify, so this one DoChange covers the whole rescale.
  DoChange();
}

void TVellocLeftMargin::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FBookmarks->SetOnChange(AValue);
  FBorder->SetOnChange(AValue);
  FLineState->SetOnChange(AValue);
  FLineNumbers->SetOnChange(AValue);
  FMarksPanel->SetOnChange(AValue);
  FMarks->SetOnChange(AValue);
}

void TVellocLeftMargin::SetWidth(int32_t AValue)
{
  ChangeOption(*this, FWidth, std::max(AValue, 0));
}

int32_t TVellocLeftMargin::RealLeftMarginWidth(int32_t ACharWidth) const
{
  if (!FVisible)
    return 0;
  // With line numbers hidden, the stored Width is returned unchanged.
  if (!FLineNumbers->Visible())
    return FWidth;
  const bool LPanelShown = FMarksPanel->Visible() || FBookmarks->Visible() || FMarks->Visible();
  // For example, a panel of 20, a line state of 2 and 4 places of 8 each give 20 + 2 + 32 + 5 =
  // 59.
  return (LPanelShown ? FMarksPanel->Width() : 0) + FLineState->Width() +
         ACharWidth * FLineNumbers->AutosizeDigitCount() + 5;
}

namespace
{

// The number a line shows when the first line is numbered AStartFrom.
int64_t ShownNumber(int64_t ALine, int32_t AStartFrom)
{
  if (AStartFrom == 0)
    return ALine - 1;
  if (AStartFrom > 1)
    return ALine + AStartFrom - 1;
  return ALine;
}

} // namespace

void TVellocLeftMargin::AutosizeDigitCount(int32_t ALineCount)
{
  if (FLineNumbers->Visible() && FAutosize)
  {
    const int64_t LHighest = ShownNumber(ALineCount, FLineNumbers->StartFrom());
    // For example, 12345 lines starting from 1 need 5 places, which beats a DigitCount of 4; 50
    // lines keep 4 places.
    const int32_t LDigits = std::max<int32_t>(int32_t(QString::number(LHighest).length()), FLineNumbers->DigitCount());
    if (LDigits != FLineNumbers->AutosizeDigitCount())
    {
      FLineNumbers->SetAutosizeDigitCount(LDigits);
      DoChange();
    }
  }
  else
    FLineNumbers->SetAutosizeDigitCount(FLineNumbers->DigitCount());
}

QString TVellocLeftMargin::FormatLineNumber(int32_t ALine) const
{
  const int32_t LPlaces = FLineNumbers->AutosizeDigitCount();
  QString LText = QString::number(ShownNumber(ALine, FLineNumbers->StartFrom())).rightJustified(LPlaces, u' ');
  // Leading spaces become zeros, so 7 in 4 places turns from "   7" into "0007"; a number longer
  // than the places is not cut.
  if (FLineNumbers->Options().Contains(TVellocLeftMarginLineNumberOption::lnoLeadingZeros))
    for (int32_t LIndex = 0; LIndex < LPlaces - 1 && LIndex < LText.length() && LText[LIndex] == u' '; ++LIndex)
      LText[LIndex] = u'0';
  return LText;
}

#include "Velloc.Caret.h"

TVellocCaret::TVellocCaret(QObject* AOwner)
    : QObject(AOwner), FMultiEdit(new TVellocCaretMultiEdit(this)), FNonBlinking(new TVellocCaretNonBlinking(this)),
      FOffsets(new TVellocCaretOffsets(this)), FStyles(new TVellocCaretStyles(this))
{
}

void TVellocCaret::Assign(const TVellocCaret& ASource)
{
  FStyles->Assign(*ASource.FStyles);
  FMultiEdit->Assign(*ASource.FMultiEdit);
  FNonBlinking->Assign(*ASource.FNonBlinking);
  FOffsets->Assign(*ASource.FOffsets);
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocCaret::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FOffsets->OnChange = AValue;
  FStyles->OnChange = AValue;
  FMultiEdit->OnChange = AValue;
  FNonBlinking->OnChange = AValue;
}

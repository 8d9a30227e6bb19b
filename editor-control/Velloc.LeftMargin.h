#pragma once

#include "Cursor.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.Border.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.Marks.h"
#include "Velloc.LeftMargin.MarksPanel.h"

// The strip left of the text: line numbers, line states, bookmarks and marks.
class TVellocLeftMargin : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(bool Autosize READ Autosize WRITE SetAutosize)
  Q_PROPERTY(TVellocLeftMarginBookmarks* Bookmarks READ Bookmarks)
  Q_PROPERTY(TVellocLeftMarginBorder* Border READ Border)
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(TVellocLeftMarginLineNumbers* LineNumbers READ LineNumbers)
  Q_PROPERTY(TVellocLeftMarginLineState* LineState READ LineState)
  Q_PROPERTY(TVellocLeftMarginMarks* Marks READ Marks)
  Q_PROPERTY(TVellocLeftMarginMarksPanel* MarksPanel READ MarksPanel)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocLeftMargin(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMargin& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // The width the layout gives the margin: 0 while it is hidden.
  int32_t GetWidth() const { return FVisible ? FWidth : 0; }
  // The width the margin takes with line numbers of ACharWidth pixels a digit.
  int32_t RealLeftMarginWidth(int32_t ACharWidth) const;
  // Sets the digit places of the line numbers for ALineCount lines.
  void AutosizeDigitCount(int32_t ALineCount);
  // The text of the 1-based line ALine as the margin shows it.
  QString FormatLineNumber(int32_t ALine) const;

  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValue) { ChangeOption(*this, FAutosize, AValue); }
  TVellocLeftMarginBookmarks* Bookmarks() const { return FBookmarks; }
  void SetBookmarks(const TVellocLeftMarginBookmarks& AValue) { FBookmarks->Assign(AValue); }
  TVellocLeftMarginBorder* Border() const { return FBorder; }
  void SetBorder(const TVellocLeftMarginBorder& AValue) { FBorder->Assign(AValue); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { ChangeOption(*this, FCursor, AValue); }
  TVellocLeftMarginLineNumbers* LineNumbers() const { return FLineNumbers; }
  void SetLineNumbers(const TVellocLeftMarginLineNumbers& AValue) { FLineNumbers->Assign(AValue); }
  TVellocLeftMarginLineState* LineState() const { return FLineState; }
  void SetLineState(const TVellocLeftMarginLineState& AValue) { FLineState->Assign(AValue); }
  TVellocLeftMarginMarks* Marks() const { return FMarks; }
  void SetMarks(const TVellocLeftMarginMarks& AValue) { FMarks->Assign(AValue); }
  TVellocLeftMarginMarksPanel* MarksPanel() const { return FMarksPanel; }
  void SetMarksPanel(const TVellocLeftMarginMarksPanel& AValue) { FMarksPanel->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue);

  // Also hands the handler to Bookmarks, Border, LineState, LineNumbers, MarksPanel, Marks.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  bool FAutosize = true;
  TVellocLeftMarginBookmarks* FBookmarks; // child
  TVellocLeftMarginBorder* FBorder;       // child
  TCursor FCursor = crDefault;
  TVellocLeftMarginLineNumbers* FLineNumbers; // child
  TVellocLeftMarginLineState* FLineState;     // child
  TVellocLeftMarginMarks* FMarks;             // child
  TVellocLeftMarginMarksPanel* FMarksPanel;   // child
  bool FVisible = true;
  int32_t FWidth = 50;
};

#pragma once

#include "Color.h"
#include "Exception.h"
#include "Font.h"
#include "Velloc.LineLayout.h"
#include "Velloc.Print.HeaderFooter.h"
#include "Velloc.Print.Margins.h"
#include "Velloc.Print.PrinterInfo.h"
#include "Velloc.Types.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;
class TCustomVelloc;
class TVellocHighlighter;
class TVellocPaintHelper;
class TVellocRange;

// A print job that cannot start: no printer, or an output that cannot be opened.
class EVellocPrintException : public Exception
{
public:
  using Exception::Exception;
};

enum class TVellocPrintStatus : uint8_t
{
  psBegin,
  psNewPage,
  psEnd
};

using TVellocPrintLineEvent = std::function<void(QObject* ASender, int32_t ALineNumber, int32_t APageNumber)>;
using TVellocPrintStatusEvent =
    std::function<void(QObject* ASender, TVellocPrintStatus AStatus, int32_t APageNumber, bool& AAbort)>;

// Prints the text of an editor it owns: the lines copied with tabs expanded,
// laid out into pages for the printer (wrap, line numbers, selection only),
// each page drawn highlighted with header and footer on the printer or on any
// other painter, such as the print preview's.
class TVellocPrint : public QObject
{
  Q_OBJECT

public:
  explicit TVellocPrint(QObject* AOwner = nullptr);
  ~TVellocPrint() override;

  // The editor is owned from now on; the one held before is freed.
  void SetEditor(std::unique_ptr<TCustomVelloc> AValue);
  TCustomVelloc* Editor() const { return FEditor.get(); }
  // Copies the editor's lines again.
  void SetLines();

  // The printer jobs go to and pages are laid out for; not owned. Without
  // one, jobs go to the system's default printer.
  void SetPrinter(QPrinter* AValue);
  QPrinter* Printer() const { return FPrinter; }

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  bool Colors() const { return FColors; }
  void SetColors(bool AValue) { FColors = AValue; }
  int32_t Copies() const { return FCopies; }
  void SetCopies(int32_t AValue) { FCopies = AValue; }
  const QString& DocumentTitle() const { return FDocumentTitle; }
  void SetDocumentTitle(const QString& AValue) { FDocumentTitle = AValue; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* AValue);
  TVellocPrintFooter* Footer() const { return FFooter; }
  void SetFooter(const TVellocPrintFooter* AValue) { FFooter->Assign(AValue); }
  TVellocPrintHeader* Header() const { return FHeader; }
  void SetHeader(const TVellocPrintHeader* AValue) { FHeader->Assign(AValue); }
  bool Highlight() const { return FHighlight; }
  // Without highlighting every token is measured in the print font's style:
  // a change makes the page count stale.
  void SetHighlight(bool AValue);
  TVellocHighlighter* Highlighter() const { return FHighlighter; }
  void SetHighlighter(TVellocHighlighter* AValue);
  bool LineNumbers() const { return FLineNumbers; }
  void SetLineNumbers(bool AValue) { FLineNumbers = AValue; }
  bool LineNumbersInMargin() const { return FLineNumbersInMargin; }
  void SetLineNumbersInMargin(bool AValue) { FLineNumbersInMargin = AValue; }
  int32_t LineOffset() const { return FLineOffset; }
  void SetLineOffset(int32_t AValue) { FLineOffset = AValue; }
  TVellocPrintMargins* Margins() const { return FMargins; }
  void SetMargins(const TVellocPrintMargins* AValue) { FMargins->Assign(AValue); }
  int32_t PageOffset() const { return FPageOffset; }
  void SetPageOffset(int32_t AValue) { FPageOffset = AValue; }
  bool SelectedOnly() const { return FSelectedOnly; }
  void SetSelectedOnly(bool AValue) { FSelectedOnly = AValue; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& AValue) { FTitle = AValue; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool AValue);
  TVellocPrinterInfo* PrinterInfo() { return &FPrinterInfo; }

  // The pages of the last layout; without one, a layout on a screen-resolution
  // image. 0 when no screen can be had.
  int32_t PageCount();
  // Lays the pages out on the painter for the printer's current metrics.
  void UpdatePages(QPainter& ACanvas);
  // The same on a screen-resolution image, which is gone afterwards; false
  // when no screen can be had.
  bool UpdatePages();
  // Draws one page of the last layout; a page outside 1 … PageCount draws nothing.
  void PrintToCanvas(QPainter& ACanvas, int32_t APageNumber);
  // The print job; a negative last page is the document's last. Raises
  // EVellocPrintException when the printer or output cannot be opened.
  void Print(int32_t AFirstPage = 1, int32_t ALastPage = -1);

  // The settings record; loading adds header and footer items to those present.
  void LoadFromStream(QIODevice& AStream);
  void SaveToStream(QIODevice& AStream) const;

  TVellocPrintLineEvent OnPrintLine;
  TVellocPrintStatusEvent OnPrintStatus;

protected:
  virtual void DoPrintStatus(TVellocPrintStatus AStatus, int32_t APageNumber, bool& AAbort);

private:
  // Where a page begins: a line, and the row of it that comes first, so a
  // wrapped line taller than a page goes on over the next.
  struct TPageStart
  {
    int32_t Line = 0;
    int32_t Row = 0;
  };

  void InitPrint();
  void InitHighlighterRanges();
  void CountPages();
  QString SelectedPart(int32_t AIndex) const;
  bool InSelectedLines(int32_t AIndex) const;
  bool Highlighted() const;
  // The line (or its selected part) laid out as the editor lays out its
  // lines, in the print font, with the rows of the text area's width when
  // wrapping; without wrap, as far as the right edge.
  const TVellocLineLayout& LineLayout(int32_t AIndex);
  int32_t RowCount(int32_t AIndex);
  void PrintPage(int32_t APageNumber);
  // Rows AFromRow up to, not including, AToRow of the line.
  void WriteLine(int32_t AIndex, int32_t AFromRow, int32_t AToRow);
  void PrintLine(const TVellocLineLayout& ALayout, int32_t AFromRow, int32_t AToRow);
  // Draws the characters AFrom up to ATo of a laid-out line where the layout
  // puts them on their row.
  void TextOut(const TVellocLineLayout& ALayout, int32_t AFrom, int32_t ATo, int32_t ARowX, int32_t AY);
  int32_t MaxLineNumber() const;
  TPageStart PageEnd(int32_t APageNumber) const;

  std::unique_ptr<TCustomVelloc> FEditor;
  QPrinter* FPrinter = nullptr;
  TColor FColor = clWhite;
  bool FColors = false;
  int32_t FCopies = 1;
  QString FDocumentTitle;
  std::unique_ptr<TFont> FFont;
  TVellocPrintFooter* FFooter;
  TVellocPrintHeader* FHeader;
  bool FHighlight = true;
  TVellocHighlighter* FHighlighter = nullptr;
  bool FLineNumbers = false;
  bool FLineNumbersInMargin = false;
  int32_t FLineOffset = 0;
  TVellocPrintMargins* FMargins;
  int32_t FPageOffset = 0;
  bool FSelectedOnly = false;
  QString FTitle;
  bool FWrap = true;
  TVellocPrinterInfo FPrinterInfo;

  QStringList FLines;
  std::vector<TVellocRange*> FLineRanges; // the range each line starts in
  std::vector<TPageStart> FPages;         // where each page begins
  int32_t FPageCount = 0;
  bool FPagesCounted = false;
  bool FRangesSet = false;
  QPainter* FCanvas = nullptr; // the painter of the last layout while it lives
  QFont FLayoutFont;           // all four styles: widths hold for every style
  int32_t FLineHeight = 0;
  int32_t FMaxWidth = 0;     // of the text area, where rows are cut
  TVellocLineLayout FLayout; // of the line laid out last
  int32_t FLayoutLine = -1;  // that line, -1 when none is kept
  int32_t FYPos = 0;
  int32_t FLineNumber = 0;
  TColor FFontColor = clBlack;
  bool FSelectionAvailable = false;
  TVellocTextPosition FSelectionStart;
  TVellocTextPosition FSelectionEnd;
  TVellocSelectionMode FSelectionMode = TVellocSelectionMode::smNormal;
  int32_t FTabWidth = 8;
  bool FColumns = false;
  std::unique_ptr<TVellocPaintHelper> FPaintHelper;
  bool FAbort = false;
  bool FPrinting = false;
  bool FSheetPending = false;
};

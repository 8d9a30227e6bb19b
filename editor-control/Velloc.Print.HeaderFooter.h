#pragma once

#include "Color.h"
#include "Font.h"
#include "Set.h"
#include "Velloc.Glyph.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TVellocPrintMargins;

enum class TAlignment : uint8_t
{
  taLeftJustify,
  taRightJustify,
  taCenter
};

enum class TVellocFrameType : uint8_t
{
  ftLine,
  ftBox,
  ftShaded
};
using TVellocFrameTypes = TSet<TVellocFrameType, uint8_t>;

enum class TVellocSectionType : uint8_t
{
  stHeader,
  stFooter
};

// The page number in Roman numerals; empty for zero and less.
QString IntegerToRoman(int32_t AValue);

// One text item of a header or footer, on one of its lines.
class TVellocSectionItem
{
public:
  TVellocSectionItem();
  ~TVellocSectionItem();

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue) { FAlignment = AValue; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* AValue);
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }
  int32_t LineNumber() const { return FLineNumber; }
  void SetLineNumber(int32_t AValue) { FLineNumber = AValue; }
  const QString& Text() const { return FText; }
  void SetText(const QString& AValue) { FText = AValue; }

  // The text with its macros expanded.
  QString GetText(int32_t ANumberOfPages, int32_t APageNumber, bool ARoman, const QString& ATitle, const QString& ATime,
                  const QString& ADate) const;

  void LoadFromStream(QIODevice& AStream);
  void SaveToStream(QIODevice& AStream) const;

private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  std::unique_ptr<TFont> FFont;
  int32_t FIndex = 0;
  int32_t FLineNumber = 0;
  QString FText;
};

struct TVellocLineInfo
{
  int32_t LineHeight = 0;
  int32_t MaxBaseDistance = 0;
};

// A header or footer: text items on numbered lines, a rule, a box and a
// shaded background, drawn on every page of a print job.
class TVellocSection : public TVellocPersistent
{
  Q_OBJECT

public:
  explicit TVellocSection(QObject* AOwner = nullptr);
  ~TVellocSection() override;

  // AFont null takes DefaultFont; returns the new item's Index.
  int32_t Add(const QString& AText, const TFont* AFont, TAlignment AAlignment, int32_t ALineNumber);
  // Removes the first item with that Index; nothing when there is none.
  void Delete(int32_t AIndex);
  void Clear();
  int32_t Count() const { return int32_t(FItems.size()); }
  TVellocSectionItem* Get(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  // Renumbers the items' lines 1, 2, 3… without gaps, in the items' order.
  void FixLines();
  // Item fonts keep their point size at the printer's resolution.
  void SetPixelsPerInch(int32_t AValue);
  void InitPrint(QPainter& ACanvas, int32_t ANumberOfPages, const QString& ATitle, TVellocPrintMargins* AMargins);
  // APageNumber includes the print job's page offset.
  void Print(QPainter& ACanvas, int32_t APageNumber);
  // Another source than a section raises EConvertError.
  void Assign(const QObject* ASource);

  void LoadFromStream(QIODevice& AStream);
  void SaveToStream(QIODevice& AStream) const;

  TFont* DefaultFont() const { return FDefaultFont.get(); }
  void SetDefaultFont(const TFont* AValue) { FDefaultFont->Assign(*AValue); }
  TVellocFrameTypes FrameTypes() const { return FFrameTypes; }
  void SetFrameTypes(TVellocFrameTypes AValue) { FFrameTypes = AValue; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor AValue) { FLineColor = AValue; }
  bool MirrorPosition() const { return FMirrorPosition; }
  void SetMirrorPosition(bool AValue) { FMirrorPosition = AValue; }
  int32_t NumberOfPages() const { return FNumberOfPages; }
  void SetNumberOfPages(int32_t AValue) { FNumberOfPages = AValue; }
  bool RomanNumbers() const { return FRomanNumbers; }
  void SetRomanNumbers(bool AValue) { FRomanNumbers = AValue; }
  TVellocSectionType SectionType() const { return FSectionType; }
  void SetSectionType(TVellocSectionType AValue) { FSectionType = AValue; }
  TColor ShadedColor() const { return FShadedColor; }
  void SetShadedColor(TColor AValue) { FShadedColor = AValue; }
  int32_t FrameHeight() const { return FFrameHeight; }

private:
  void CalculateHeight(QPainter& ACanvas);

  QString FDate;
  std::unique_ptr<TFont> FDefaultFont;
  int32_t FFrameHeight = -1;
  TVellocFrameTypes FFrameTypes = {TVellocFrameType::ftLine};
  std::vector<std::unique_ptr<TVellocSectionItem>> FItems;
  TColor FLineColor = clBlack;
  int32_t FLineCount = 0;
  std::vector<TVellocLineInfo> FLineInfo;
  TVellocPrintMargins* FMargins = nullptr;
  bool FMirrorPosition = false;
  int32_t FNumberOfPages = 0;
  bool FRomanNumbers = false;
  TVellocSectionType FSectionType = TVellocSectionType::stHeader;
  TColor FShadedColor = clSilver;
  QString FTime;
  QString FTitle;
};

class TVellocPrintHeader : public TVellocSection
{
  Q_OBJECT

public:
  explicit TVellocPrintHeader(QObject* AOwner = nullptr);
};

class TVellocPrintFooter : public TVellocSection
{
  Q_OBJECT

public:
  explicit TVellocPrintFooter(QObject* AOwner = nullptr);
};

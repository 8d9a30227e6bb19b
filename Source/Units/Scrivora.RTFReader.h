#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>

class QTextDocument;
class TVellocEncoding;

// The formats a run of text keeps. Colours are invalid when the text takes
// the viewer's own ("auto" in the colour table).
struct TRTFCharFormat
{
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  // Half-points, as the source gives them.
  int32_t HalfPoints = 24;
  QString FontName;
  QColor Color;
  QColor Background;

  bool operator==(const TRTFCharFormat&) const = default;
};

struct TRTFRun
{
  QString Text;
  TRTFCharFormat Format;
};

enum class TRTFAlignment : uint8_t
{
  raLeft,
  raCenter,
  raRight,
  raJustify
};

struct TRTFParagraph
{
  TRTFAlignment Alignment = TRTFAlignment::raLeft;
  // Twips.
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;
  int32_t FirstIndent = 0;
  QList<TRTFRun> Runs;

  QString Text() const;
};

struct TRTFDocument
{
  // False when the input did not begin as rich text and was taken as plain.
  bool IsRTF = false;
  QList<TRTFParagraph> Paragraphs;

  // The paragraphs joined by line feeds; a line break inside one is a line
  // feed as well.
  QString PlainText() const;
};

// Reads rich text of any quality: it never fails, never reads past the end
// and keeps what it read before a fault. Groups nested deeper than
// CMaxGroupDepth are skipped with their content.
class TRTFReader
{
public:
  static constexpr int32_t CMaxGroupDepth = 1000;

  // Input that does not begin with "{\rtf" is plain text in APlainEncoding
  // (UTF-8 when none), one paragraph per line.
  static TRTFDocument Read(QByteArrayView ABytes, const TVellocEncoding* APlainEncoding = nullptr);
  static bool LooksLikeRTF(QByteArrayView ABytes);
  // The document's paragraphs and runs into ATarget, which is cleared first.
  // A line break inside a paragraph becomes U+2028.
  static void Fill(const TRTFDocument& ADocument, QTextDocument& ATarget);
};

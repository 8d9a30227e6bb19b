#pragma once

#include "Exception.h"
#include "Velloc.Glyph.h"
#include <QStringView>

enum class TVellocHighlightLineItemOption : uint8_t
{
  hlIgnoreCase,
  hlMultiline,
  hlDeleteOnHighlighterLoad
};
using TVellocHighlightLineItemOptions = TSet<TVellocHighlightLineItemOption, uint8_t>;

struct TVellocCompiledPattern;

class EVellocHighlightLineException : public Exception
{
public:
  using Exception::Exception;
};

// A rule that colours every line its regular expression matches.
class TVellocHighlightLineItem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TColor Background READ Background WRITE SetBackground)
  Q_PROPERTY(TColor Foreground READ Foreground WRITE SetForeground)
  Q_PROPERTY(TVellocHighlightLineItemOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(QString Pattern READ Pattern WRITE SetPattern)
  Q_PROPERTY(bool Imported READ Imported WRITE SetImported STORED false)

public:
  explicit TVellocHighlightLineItem(QObject* AOwner = nullptr);
  ~TVellocHighlightLineItem() override;

  void Assign(const TVellocHighlightLineItem& ASource);
  // Sets one option; nothing is notified.
  void SetOption(TVellocHighlightLineItemOption AOption, bool AEnabled);
  // The pattern, or "(unnamed)".
  QString DisplayName() const;
  // Whether the pattern matches the text. The pattern is compiled on first
  // use and kept until it or the options change; a pattern that does not
  // compile never matches and leaves its reason in ErrorMessage. A match that
  // runs past the step or depth limit counts as no match; the first such
  // line of a pattern is reported to the error hook.
  bool Matches(QStringView AText) const;
  // Whether a match of this pattern ran past the limit.
  bool LimitReported() const { return FLimitReported; }
  // Empty while the pattern compiles.
  QString ErrorMessage() const;

  TColor Background() const { return FBackground; }
  void SetBackground(TColor AValue) { FBackground = AValue; }
  TColor Foreground() const { return FForeground; }
  void SetForeground(TColor AValue) { FForeground = AValue; }
  TVellocHighlightLineItemOptions Options() const { return FOptions; }
  void SetOptions(TVellocHighlightLineItemOptions AValue);
  const QString& Pattern() const { return FPattern; }
  void SetPattern(const QString& AValue);
  bool Imported() const { return FImported; }
  void SetImported(bool AValue) { FImported = AValue; }

private:
  const TVellocCompiledPattern& Compiled() const;

  mutable std::unique_ptr<TVellocCompiledPattern> FCompiled;
  mutable bool FLimitReported = false;

  TColor FBackground = clNone;
  TColor FForeground = clNone;
  TVellocHighlightLineItemOptions FOptions = {TVellocHighlightLineItemOption::hlIgnoreCase,
                                              TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad};
  QString FPattern;
  bool FImported = false;
};

class TVellocHighlightLineItems : public TVellocCollection<TVellocHighlightLineItem>
{
};

// Rules that give whole lines a foreground and background colour.
class TVellocHighlightLine : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(int32_t MaxLineLength READ MaxLineLength WRITE SetMaxLineLength)

public:
  explicit TVellocHighlightLine(QObject* AOwner = nullptr);

  void Assign(const TVellocHighlightLine& ASource);
  TVellocHighlightLineItems& Items() { return FItems; }
  const TVellocHighlightLineItems& Items() const { return FItems; }
  TVellocHighlightLineItem* Items(int32_t AIndex) const { return FItems.Items(AIndex); }
  void SetItems(const TVellocHighlightLineItems& AValue) { FItems.Assign(AValue); }
  bool IsItemsStored() const { return FItems.Count() > 0; }
  // The colours of a line: the last rule that matches the first
  // MaxLineLength characters wins. False when no rule applies, the rules are
  // off or the line is empty.
  bool GetLineColors(QStringView ALine, TColor& AForeground, TColor& ABackground) const;
  // Drops the rules that a highlighter brought and that go when another loads.
  void DeleteHighlighterItems();

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  int32_t MaxLineLength() const { return FMaxLineLength; }
  void SetMaxLineLength(int32_t AValue) { FMaxLineLength = AValue; }

private:
  TVellocHighlightLineItems FItems;

  bool FActive = false;
  int32_t FMaxLineLength = 200;
};

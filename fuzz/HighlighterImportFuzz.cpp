// Fuzz target of the highlighter definition and theme import: the input is
// read as a definition and as a colour theme. Either may be refused with one
// of our exceptions; nothing else may escape, and with whatever definition
// was imported a scan of any text must end: every line in a bounded number
// of tokens, each inside the line.

#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.EditorServices.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.WordWrap.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

// What definitions and themes write into; the view's actions do nothing here.
class TFuzzEditor : public IVellocEditorServices
{
public:
  void ClearCodeFolding() override {}
  void ClearHighlightLine() override {}
  void ClearMatchingPair() override {}
  void InitCodeFolding() override {}
  void RescanHighlighterRanges() override {}
  bool IsTextEmpty() const override { return true; }
  bool DoAdditionalKeywords(const QString&, QStringList&) override { return false; }
  bool FindNext(bool) override { return false; }
  bool FindPrevious(bool) override { return false; }
  void MoveCaretToBeginning() override {}
  bool ReplaceSelectedText(const QString&, const QString&, TVellocReplaceTextAction) override { return false; }
  // Includes of other definitions find none.
  std::unique_ptr<QIODevice> CreateHighlighterStream(const QString&) override { return nullptr; }
  bool IsDesigning() const override { return false; }
  bool ThemeOption(TVellocThemeOption) const override { return true; }
  TVellocColors* Colors() const override { return FColors.get(); }
  TVellocFonts* Fonts() const override { return FFonts.get(); }
  TVellocFontStyles* FontStyles() const override { return FFontStyles.get(); }
  TVellocCodeFolding* CodeFolding() const override { return FCodeFolding.get(); }
  TVellocHighlightLine* HighlightLine() const override { return FHighlightLine.get(); }
  TVellocWordWrap* WordWrap() const override { return FWordWrap.get(); }
  void SetURIOpener(bool) override {}
  void UpdateColors() override {}
  void ClearMinimapBuffer() override {}
  void SizeOrFontChanged(bool) override {}
  void Invalidate() override {}

private:
  std::unique_ptr<TVellocColors> FColors = std::make_unique<TVellocColors>();
  std::unique_ptr<TVellocFonts> FFonts = std::make_unique<TVellocFonts>();
  std::unique_ptr<TVellocFontStyles> FFontStyles = std::make_unique<TVellocFontStyles>();
  std::unique_ptr<TVellocCodeFolding> FCodeFolding = std::make_unique<TVellocCodeFolding>();
  std::unique_ptr<TVellocHighlightLine> FHighlightLine = std::make_unique<TVellocHighlightLine>();
  std::unique_ptr<TVellocWordWrap> FWordWrap = std::make_unique<TVellocWordWrap>();
};

void EnsureApplication()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int GArgc = 1;
  static char GName[] = "fuzz-highlighter";
  static char* GArgv[] = {GName, nullptr};
  static QGuiApplication GApplication(GArgc, GArgv);
}

void Scan(TVellocHighlighter& AHighlighter, const QStringList& ALines)
{
  AHighlighter.ResetRange();
  for (const QString& LLine : ALines)
  {
    AHighlighter.SetLine(LLine);
    const int64_t LLimit = 4 * int64_t(LLine.size()) + 16;
    int64_t LTokens = 0;
    while (!AHighlighter.EndOfLine())
    {
      Check(++LTokens <= LLimit);
      Check(AHighlighter.TokenPosition() >= 0 && AHighlighter.TokenLength() >= 0 &&
            AHighlighter.TokenPosition() + AHighlighter.TokenLength() <= LLine.size());
      AHighlighter.Next();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  EnsureApplication();
  const QByteArray LBytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // The text scanned: the input itself and a few lines of code.
  QStringList LLines = QString::fromUtf8(LBytes).split(QLatin1Char('\n'));
  LLines << QStringLiteral("int main() { /* x */ return \"s\\\"\" + 'c' + 0x1F; } // end")
         << QStringLiteral("<a href=\"x\">&amp;</a> $var @name #define %%") << QString();

  TFuzzEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  QByteArray LCopy = LBytes;
  QBuffer LBuffer(&LCopy);
  LBuffer.open(QIODevice::ReadOnly);
  try
  {
    LHighlighter.LoadFromStream(LBuffer, QStringLiteral("Fuzz"));
  }
  catch (const Exception&)
  {
  }
  Scan(LHighlighter, LLines);

  LBuffer.seek(0);
  try
  {
    LHighlighter.Colors()->LoadFromStream(LBuffer, QStringLiteral("Fuzz"));
  }
  catch (const Exception&)
  {
  }
  Scan(LHighlighter, LLines);
  return 0;
}

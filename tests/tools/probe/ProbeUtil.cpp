/*
 * Three tools share this file. ProbeTypeText sends text to a widget as key events, "util" runs one
 * routine of the common library by name and prints its result, and "remove-tree" deletes a folder.
 * While a routine runs, message boxes go to TPrintedMessage, which prints them without showing
 * anything and marks the run as failed.
 */
#include "Probe.h"

#include "MessageDialog.h"
#include "RaRuraru.Utils.h"

#include <QFont>
#include <QPointer>
#include <QTest>
#include <functional>
#include <map>

void ProbeTypeText(QWidget* AWidget, const QString& AText)
{
  // The QPointer turns null if a typed key destroys the widget, and that ends the loop.
  QPointer<QWidget> LWidget(AWidget);
  for (qsizetype i = 0; i < AText.size() && LWidget; ++i)
  {
    const QChar C = AText[i];
    // QTest's key table knows ASCII only; the keys it gives are those of a
    // US keyboard, so Return, Tab and the rest act as their keys.
    if (C.unicode() < 0x80)
    {
      QTest::keyClick(LWidget, char(C.unicode()));
      continue;
    }
    // A high surrogate followed by a low one is one code point, sent as a single event with both
    // units as its text; a lone surrogate is sent by itself.
    const bool LPair = C.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate();
    const char32_t LCode = LPair ? QChar::surrogateToUcs4(C, AText[i + 1]) : C.unicode();
    const QString LText = AText.mid(i, LPair ? 2 : 1);
    if (LPair)
      ++i;
    // The key code a layout gives such a character: its upper case, as X
    // keyboards report it.
    QTest::sendKeyEvent(QTest::Click, LWidget, Qt::Key(QChar::toUpper(LCode)), LText, Qt::NoModifier);
  }
}

namespace
{

// Every message box of a routine goes to standard error and counts as a failure.
class TPrintedMessage : public TMessageDialogForm
{
public:
  TPrintedMessage(const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault,
                  bool& AShown)
      : TMessageDialogForm(AMessage, AType, AButtons, ADefault), FShown(AShown)
  {
  }
  // Prints the message with no modal loop and answers mrOk, so the routine goes on without
  // waiting.
  TModalResult ShowModal() override
  {
    ProbeError(Message() + u'\n');
    FShown = true;
    return mrOk;
  }

private:
  // Refers to RunUtil's LShown, so each dialog must end before RunUtil returns.
  bool& FShown;
};

QString Bool(bool AValue)
{
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

// Only "1" and "true" in any letter case count as true; anything else, "yes" included, is false.
bool ToBool(const QString& AText)
{
  return AText == QLatin1String("1") || AText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Arguments is the exact count RunUtil checks before calling Run, so each Run may index A up to
// Arguments - 1 without checking.
struct TRoutine
{
  int Arguments;
  const char* Usage;
  std::function<QString(const QStringList&)> Run;
};

const std::map<QString, TRoutine>& Routines()
{
  // Built once, on first call; std::map keeps the names sorted, which is also the order of the
  // usage list. HexColorToColor prints "$" and eight upper-case hex digits, e.g. 255 as $000000FF.
  // IsDarkColor reads COLOR with base 0, so a 0x prefix reads as hex.
  static const std::map<QString, TRoutine> LRoutines{
      {QStringLiteral("HexToBin"), {1, "TEXT", [](const QStringList& A) { return HexToBin(A[0]); }}},
      {QStringLiteral("BinToHex"), {1, "TEXT", [](const QStringList& A) { return BinToHex(A[0]); }}},
      {QStringLiteral("BinToInt"), {1, "TEXT", [](const QStringList& A) { return QString::number(BinToInt(A[0])); }}},
      {QStringLiteral("IntToBin"),
       {2, "VALUE DIGITS", [](const QStringList& A) { return IntToBin(A[0].toInt(), A[1].toInt()); }}},
      {QStringLiteral("HexColorToColor"),
       {1, "TEXT",
        [](const QStringList& A)
        { return QStringLiteral("$%1").arg(HexColorToColor(A[0]), 8, 16, QChar(u'0')).toUpper(); }}},
      {QStringLiteral("IsDarkColor"),
       {1, "COLOR", [](const QStringList& A) { return Bool(IsDarkColor(A[0].toUInt(nullptr, 0))); }}},
      {QStringLiteral("CompareVersions"),
       {2, "VERSION1 VERSION2", [](const QStringList& A) { return QString::number(CompareVersions(A[0], A[1])); }}},
      {QStringLiteral("MakeValidFileName"),
       {2, "TEXT KEEPBLANKS", [](const QStringList& A) { return MakeValidFileName(A[0], ToBool(A[1])); }}},
      {QStringLiteral("RemoveAmpersands"), {1, "TEXT", [](const QStringList& A) { return RemoveAmpersands(A[0]); }}},
      {QStringLiteral("IsExtInFilter"),
       {2, "EXTENSION FILTER", [](const QStringList& A) { return Bool(IsExtInFilter(A[0], A[1])); }}},
      {QStringLiteral("GetPathEllipsis"),
       {4, "TEXT FONT PIXELSIZE WIDTH",
        [](const QStringList& A)
        {
          // FONT is a family name; the pixel size is raised to at least 1 because QFont ignores
          // smaller sizes.
          QFont LFont(A[1]);
          LFont.setPixelSize(std::max(1, A[2].toInt()));
          return GetPathEllipsis(A[0], LFont, 0, A[3].toInt());
        }}},
  };
  return LRoutines;
}

int RunUtil(const QStringList& AArguments)
{
  // No arguments means no name, which is handled like an unknown one.
  const auto LRoutine = AArguments.isEmpty() ? Routines().end() : Routines().find(AArguments.first());
  if (LRoutine == Routines().end() || AArguments.size() - 1 != LRoutine->second.Arguments)
  {
    ProbeError(QStringLiteral("usage: probe util NAME ARGS...\n"));
    for (const auto& [LName, LEntry] : Routines())
      ProbeError(QStringLiteral("  %1 %2\n").arg(LName, QString::fromLatin1(LEntry.Usage)));
    return 2;
  }
  bool LShown = false;
  // The factory is replaced only for this routine's run, and the previous one is put back right
  // after.
  const TMessageDialogFactory LPrevious = SetMessageDialogFactory(
      [&LShown](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault)
      { return std::make_unique<TPrintedMessage>(AMessage, AType, AButtons, ADefault, LShown); });
  const QString LResult = LRoutine->second.Run(AArguments.mid(1));
  SetMessageDialogFactory(LPrevious);
  ProbeOut(LResult + u'\n');
  // The result is printed even when a message box appeared; only the exit code tells the two cases
  // apart.
  return LShown ? 1 : 0;
}

int RunRemoveTree(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe remove-tree FOLDER\n"));
    return 2;
  }
  // Exit 1 when the tree is not removed, 2 for a wrong argument count, 0 otherwise.
  if (!RemoveDirectoryTree(AArguments.first()))
  {
    ProbeError(QStringLiteral("the folder was not removed: %1\n").arg(AArguments.first()));
    return 1;
  }
  return 0;
}

const TProbeRegistration GUtil({"util", "NAME ARGS...",
                                "runs a text or number routine of the common library (no name: the list)", RunUtil,
                                true});
const TProbeRegistration GRemoveTree({"remove-tree", "FOLDER",
                                      "deletes a folder with its content, never following links", RunRemoveTree});

} // namespace

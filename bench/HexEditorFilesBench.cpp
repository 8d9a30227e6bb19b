#include "HexEditor.Editor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace HexEditorFilesBench
{

constexpr int64_t GFileSize = int64_t(1) << 30;

// One file of random bytes for every benchmark of the run, in $TMPDIR, made
// on first use and removed at exit.
class TBigFile
{
public:
  TBigFile()
  {
    const QByteArray LFolder = qgetenv("TMPDIR").isEmpty() ? QByteArray("/tmp") : qgetenv("TMPDIR");
    FPath = QString::fromLocal8Bit(LFolder) + QStringLiteral("/scrivora-hex-bench-%1.bin").arg(::getpid());
    QFile LFile(FPath);
    if (!LFile.open(QIODevice::WriteOnly))
      return;
    std::vector<uint64_t> LBlock(1024 * 1024 / 8);
    uint64_t LState = 0x9E3779B97F4A7C15ull;
    for (int64_t LDone = 0; LDone < GFileSize; LDone += int64_t(LBlock.size() * 8))
    {
      for (uint64_t& LWord : LBlock)
      {
        // xorshift64*: random enough that no page is like another, and fast.
        LState ^= LState >> 12;
        LState ^= LState << 25;
        LState ^= LState >> 27;
        LWord = LState * 0x2545F4914F6CDD1Dull;
      }
      if (LFile.write(reinterpret_cast<const char*>(LBlock.data()), qint64(LBlock.size() * 8)) !=
          qint64(LBlock.size() * 8))
        return;
    }
    FReady = true;
  }
  ~TBigFile() { QFile::remove(FPath); }
  TBigFile(const TBigFile&) = delete;
  TBigFile& operator=(const TBigFile&) = delete;

  const QString& Path() const { return FPath; }
  bool Ready() const { return FReady; }

private:
  QString FPath;
  bool FReady = false;
};

const TBigFile& BigFile()
{
  static const TBigFile LFile;
  return LFile;
}

// The floor: the same file read whole in 128 KiB blocks, as cat does.
void BM_HexReadFloor1GB(benchmark::State& AState)
{
  if (!BigFile().Ready())
  {
    AState.SkipWithError("cannot write the file");
    return;
  }
  const QByteArray LPath = QFile::encodeName(BigFile().Path());
  std::vector<char> LBuffer(128 * 1024);
  for (auto _ : AState)
  {
    const int LHandle = ::open(LPath.constData(), O_RDONLY | O_CLOEXEC);
    int64_t LTotal = 0;
    ssize_t LRead;
    while ((LRead = ::read(LHandle, LBuffer.data(), LBuffer.size())) > 0)
      LTotal += LRead;
    ::close(LHandle);
    benchmark::DoNotOptimize(LTotal);
  }
}
BENCHMARK(BM_HexReadFloor1GB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the file in the hex view and looking around it: the first paint,
// 32 jumps spread over the file each painted, then Ctrl+End and its paint.
void BM_HexOpenScroll1GB(benchmark::State& AState)
{
  if (!BigFile().Ready())
  {
    AState.SkipWithError("cannot write the file");
    return;
  }
  THexEditor LEditor;
  LEditor.resize(1280, 800);
  LEditor.show();
  QImage LFrame(LEditor.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : AState)
  {
    try
    {
      LEditor.LoadFromFile(BigFile().Path());
    }
    catch (const EHexEditor& AError)
    {
      AState.SkipWithError(AError.what());
      break;
    }
    LEditor.viewport()->render(&LFrame);
    for (int64_t LJump = 1; LJump <= 32; ++LJump)
    {
      LEditor.Seek(int32_t(GFileSize * LJump / 33));
      LEditor.viewport()->render(&LFrame);
    }
    QTest::keyClick(&LEditor, Qt::Key_End, Qt::ControlModifier);
    LEditor.viewport()->render(&LFrame);
    benchmark::DoNotOptimize(LFrame.constBits());
  }
  LEditor.CreateEmptyFile(QString());
}
BENCHMARK(BM_HexOpenScroll1GB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace HexEditorFilesBench

namespace HexEditorFilesBench
{

// A byte typed in front of the 1 GB file moves all of it: the pages not read
// yet move by their place in the file, so this reads a page, not the file.
void BM_HexInsertByteAtStart1GBFile(benchmark::State& AState)
{
  if (!BigFile().Ready())
  {
    AState.SkipWithError("cannot write the file");
    return;
  }
  THexEditor LEditor;
  LEditor.resize(1280, 800);
  LEditor.show();
  LEditor.SetInsertMode(true);
  QImage LFrame(LEditor.viewport()->size(), QImage::Format_RGB32);
  try
  {
    LEditor.LoadFromFile(BigFile().Path());
  }
  catch (const EHexEditor& AError)
  {
    AState.SkipWithError(AError.what());
    return;
  }
  for (auto _ : AState)
  {
    LEditor.InsertBuffer("x", 1, 0);
    LEditor.viewport()->render(&LFrame);
  }
  LEditor.CreateEmptyFile(QString());
}
BENCHMARK(BM_HexInsertByteAtStart1GBFile)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace HexEditorFilesBench

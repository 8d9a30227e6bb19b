// Runs a fuzz target without libFuzzer: over every file of the given folders
// and files, every truncation of it and a fixed number of deterministic
// mutations, so that the corpus is checked by any compiler in the test run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize);

namespace
{

void RunOne(const QByteArray& AInput)
{
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(AInput.constData()), size_t(AInput.size()));
}

// xorshift32: the same mutations on every run.
uint32_t NextRandom(uint32_t& AState)
{
  AState ^= AState << 13;
  AState ^= AState >> 17;
  AState ^= AState << 5;
  return AState;
}

QByteArray Mutate(QByteArray AInput, uint32_t& AState)
{
  static const char LInteresting[] = "{}[]\",:\\/\r\n\t u0aZ$_\x01\x80\xC3\xFF";
  const int LSteps = 1 + int(NextRandom(AState) % 4);
  for (int I = 0; I < LSteps; ++I)
  {
    const qsizetype LAt = AInput.isEmpty() ? 0 : qsizetype(NextRandom(AState) % uint32_t(AInput.size()));
    const char LChar = LInteresting[NextRandom(AState) % (sizeof(LInteresting) - 1)];
    switch (NextRandom(AState) % 4)
    {
    case 0: AInput.insert(LAt, LChar); break;
    case 1:
      if (!AInput.isEmpty())
        AInput.remove(LAt, 1);
      break;
    case 2:
      if (!AInput.isEmpty())
        AInput[LAt] = LChar;
      break;
    default:
      if (!AInput.isEmpty())
        AInput[LAt] = char(AInput[LAt] ^ char(1 << (NextRandom(AState) % 8)));
      break;
    }
  }
  return AInput;
}

} // namespace

int main(int argc, char** argv)
{
  int LMutations = 0;
  qsizetype LTruncations = 2048;
  // --shard I/N: only every N-th file, from the I-th (1-based), so that a
  // large corpus runs as several tests side by side.
  int LShard = 1;
  int LShards = 1;
  QStringList LFiles;
  for (int I = 1; I < argc; ++I)
  {
    const QString LArgument = QString::fromLocal8Bit(argv[I]);
    if (LArgument == QLatin1String("--mutations") && I + 1 < argc)
      LMutations = QString::fromLocal8Bit(argv[++I]).toInt();
    else if (LArgument == QLatin1String("--truncations") && I + 1 < argc)
      LTruncations = std::max(1, QString::fromLocal8Bit(argv[++I]).toInt());
    else if (LArgument == QLatin1String("--shard") && I + 1 < argc)
    {
      const QStringList LParts = QString::fromLocal8Bit(argv[++I]).split(u'/');
      LShard = LParts.value(0).toInt();
      LShards = LParts.value(1).toInt();
      if (LParts.size() != 2 || LShards < 1 || LShard < 1 || LShard > LShards)
      {
        std::fprintf(stderr, "--shard takes I/N with 1 <= I <= N\n");
        return 2;
      }
    }
    else if (QFileInfo(LArgument).isDir())
      for (const QFileInfo& LInfo : QDir(LArgument).entryInfoList(QDir::Files, QDir::Name))
        LFiles << LInfo.filePath();
    else
      LFiles << LArgument;
  }
  if (LFiles.isEmpty())
  {
    std::fprintf(stderr, "usage: %s [--mutations N] [--truncations N] [--shard I/N] FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  uint64_t LRuns = 0;
  uint32_t LState = 0x2545F491u;
  qsizetype LFileCount = 0;
  for (qsizetype LIndex = 0; LIndex < LFiles.size(); ++LIndex)
  {
    const QString& LName = LFiles[LIndex];
    const bool LMine = LIndex % LShards == LShard - 1;
    LFileCount += LMine ? 1 : 0;
    QFile LFile(LName);
    if (!LFile.open(QIODevice::ReadOnly))
    {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(LName));
      return 1;
    }
    const QByteArray LInput = LFile.readAll();
    if (!LMine)
    {
      // The mutations of the other shards' files are drawn all the same, so
      // that every file gets the mutations it gets in one run of all.
      for (int I = 0; I < LMutations; ++I)
        Mutate(LInput, LState);
      continue;
    }
    // Truncations: all of a small input, evenly spaced ones of a large one.
    const qsizetype LStep = std::max<qsizetype>(1, LInput.size() / LTruncations);
    for (qsizetype LLength = 0; LLength <= LInput.size(); LLength += LStep, ++LRuns)
      RunOne(LInput.left(LLength));
    for (int I = 0; I < LMutations; ++I, ++LRuns)
      RunOne(Mutate(LInput, LState));
  }
  std::printf("%llu inputs from %lld files ran\n", static_cast<unsigned long long>(LRuns),
              static_cast<long long>(LFileCount));
  return 0;
}

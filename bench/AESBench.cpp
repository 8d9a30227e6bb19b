/*
 * Times the AES routines against plain OpenSSL EVP calls on one large text. BM_AESEncryptDocument
 * runs the app's own AESEncrypt and AESDecrypt with CBC and a 256-bit key. BM_AESEVPFloor runs the
 * bare cipher and the Base64 round trip on the same text as UTF-8. Both use the same key and IV.
 * Each benchmark runs exactly three iterations.
 */
#include "Scrivora.AES.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace AESBench
{

// 32 bytes, the key length AES-256 needs, and the IV is 16 bytes, one AES block.
const QByteArray CKey("0123456789abcdefGHIJKLMNOPQRSTUV");
const QByteArray CIV("fedcba9876543210");

// 50 MB of lines of text, made once.
const QString& Document()
{
  static const QString LText = []
  {
    const QString LLine =
        QStringLiteral("The quick brown fox jumps over the lazy dog, \u00E4\u00F6\u00FC 0123456789\n");
    QString LResult;
    // The loop stops only once the size reaches the target, so it can overshoot by up to one line;
    // reserving that extra line keeps the last append from reallocating.
    LResult.reserve(50 * 1024 * 1024 + LLine.size());
    while (LResult.size() < 50 * 1024 * 1024)
      LResult += LLine;
    return LResult;
  }();
  return LText;
}

// What the routines do, encrypting and decrypting.
void BM_AESEncryptDocument(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    // Document() builds the text on its first call and returns the same static string afterwards.
    const QString LCipher = AESEncrypt(TAESMode::amCBC, 256, CKey, CIV, Document());
    // Passing the decrypted size to DoNotOptimize keeps the decryption from being optimized away.
    benchmark::DoNotOptimize(AESDecrypt(TAESMode::amCBC, 256, CKey, CIV, LCipher).size());
  }
}
BENCHMARK(BM_AESEncryptDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the cipher and Base64 alone over the same UTF-8 bytes.
void BM_AESEVPFloor(benchmark::State& AState)
{
  const QByteArray LPlain = Document().toUtf8();
  for (auto _ : AState)
  {
    // The context is created and freed inside the loop, so that cost is part of each timed
    // iteration.
    EVP_CIPHER_CTX* LContext = EVP_CIPHER_CTX_new();
    // EVP's default padding adds up to one 16-byte block to the ciphertext.
    QByteArray LCipher(LPlain.size() + 16, Qt::Uninitialized);
    int LLength = 0;
    int LFinal = 0;
    auto* LOut = reinterpret_cast<unsigned char*>(LCipher.data());
    EVP_EncryptInit_ex(LContext, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(CKey.constData()),
                       reinterpret_cast<const unsigned char*>(CIV.constData()));
    EVP_EncryptUpdate(LContext, LOut, &LLength, reinterpret_cast<const unsigned char*>(LPlain.constData()),
                      int(LPlain.size()));
    EVP_EncryptFinal_ex(LContext, LOut + LLength, &LFinal);
    // Only LLength + LFinal bytes were written, so the tail of the buffer is dropped before
    // Base64.
    LCipher.truncate(LLength + LFinal);
    const QByteArray LBase64 = LCipher.toBase64();
    const QByteArray LBack = QByteArray::fromBase64(LBase64);
    QByteArray LPlainBack(LBack.size() + 16, Qt::Uninitialized);
    auto* LPlainOut = reinterpret_cast<unsigned char*>(LPlainBack.data());
    // The same context is initialized again for decryption instead of allocating a new one.
    EVP_DecryptInit_ex(LContext, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(CKey.constData()),
                       reinterpret_cast<const unsigned char*>(CIV.constData()));
    EVP_DecryptUpdate(LContext, LPlainOut, &LLength, reinterpret_cast<const unsigned char*>(LBack.constData()),
                      int(LBack.size()));
    EVP_DecryptFinal_ex(LContext, LPlainOut + LLength, &LFinal);
    benchmark::DoNotOptimize(LLength + LFinal);
    EVP_CIPHER_CTX_free(LContext);
  }
}
BENCHMARK(BM_AESEVPFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace AESBench

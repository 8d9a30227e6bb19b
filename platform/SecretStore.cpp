/*
 * Seals and opens secrets with AES-256-GCM under a 32-byte per-user key kept in a private file.
 * SealSecret reads the key through ReadKey and has CreateKey make one only when no key file exists
 * yet. UnsealSecret only reads the key and never creates one, so a missing key simply makes
 * opening fail. Both feed the prefix to GCM as additional authenticated data, so text whose prefix
 * or bytes were altered fails the tag check. Key bytes live only in TKey and local buffers, and
 * each of these is wiped before it goes.
 */
#include "SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Marks sealed text and is also fed to GCM as additional data on both sides, so its strlen length
// is what both skip and authenticate.
constexpr char KPrefix[] = "sealed1:";
// Sizes in bytes: the AES-256 key, the GCM nonce (set explicitly on each context) and the full
// tag. A sealed payload is nonce, cipher text as long as the plain text, then tag, so even an
// empty secret decodes to 28 bytes.
constexpr int KKeySize = 32;
constexpr int KNonceSize = 12;
constexpr int KTagSize = 16;

// Deleter so that TCipher frees the OpenSSL context on every return and throw path.
struct TCipherFree
{
  void operator()(EVP_CIPHER_CTX* AContext) const { EVP_CIPHER_CTX_free(AContext); }
};
using TCipher = std::unique_ptr<EVP_CIPHER_CTX, TCipherFree>;

// Wipes the key from memory when it goes.
struct TKey
{
  unsigned char Bytes[KKeySize];
  // OPENSSL_cleanse is used rather than memset so the wipe is not optimised away.
  ~TKey() { OPENSSL_cleanse(Bytes, sizeof(Bytes)); }
};

// The system's reason as a sentence: it ends every message it is part of.
QString SystemError(int AError)
{
  QString LText = QString::fromLocal8Bit(std::strerror(AError));
  if (!LText.endsWith(u'.'))
    LText += u'.';
  return LText;
}

// Reads the key; false when there is no key file yet.
bool ReadKey(const QString& AFileName, TKey& AKey)
{
  // Checked as a private key is: never through a link, and only a regular
  // file of this user that nobody else may read or write, since whoever can
  // read or swap the key can open or forge every sealed secret.
  const int LFile = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (LFile < 0)
  {
    // Only a missing file counts as no key. Every other failure is raised, so SealSecret never
    // replaces a key that exists but cannot be opened.
    if (errno == ENOENT)
      return false;
    // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a symbolic link.
    if (errno == ELOOP)
      throw ESecretStoreError(
          QStringLiteral("The key file \"%1\" is a symbolic link; it is not used. Put the key file itself there, "
                         "owned by you with mode 600 (chmod 600 \"%1\").")
              .arg(AFileName));
    throw ESecretStoreError(QStringLiteral("Cannot open the key file \"%1\". %2").arg(AFileName, SystemError(errno)));
  }
  struct stat LStat;
  // fstat on the open descriptor checks the very file that is read, not whatever the path may name
  // later.
  if (::fstat(LFile, &LStat) != 0)
  {
    const int LError = errno;
    ::close(LFile);
    throw ESecretStoreError(QStringLiteral("Cannot read the key file \"%1\". %2").arg(AFileName, SystemError(LError)));
  }
  // Any group or other permission bit refuses the file. For example, mode 0640 leaves 040 and is
  // refused, while 0600 and 0400 pass.
  if (!S_ISREG(LStat.st_mode) || LStat.st_uid != ::geteuid() || (LStat.st_mode & 077) != 0)
  {
    // The checks below run in the order of the condition, so the first one that fails picks the
    // message.
    const bool LRegular = S_ISREG(LStat.st_mode);
    ::close(LFile);
    if (!LRegular)
      throw ESecretStoreError(
          QStringLiteral("The key file \"%1\" is not a regular file; it is not used.").arg(AFileName));
    if (LStat.st_uid != ::geteuid())
      throw ESecretStoreError(
          QStringLiteral("The key file \"%1\" belongs to another user; it is not used. The key file must be your own "
                         "and readable by you alone (chmod 600 \"%1\").")
              .arg(AFileName));
    throw ESecretStoreError(
        QStringLiteral("The key file \"%1\" can be read or written by other users (mode %2); it is not used. "
                       "Make it private with: chmod 600 \"%1\"")
            .arg(AFileName, QString::number(LStat.st_mode & 0777, 8).rightJustified(4, u'0')));
  }
  // One byte more than a key, so a longer file is noticed: the loop stops once 33 bytes are in,
  // and the size check then refuses it.
  unsigned char LBuffer[KKeySize + 1];
  ssize_t LRead = 0;
  for (;;)
  {
    const ssize_t LCount = ::read(LFile, LBuffer + LRead, sizeof(LBuffer) - size_t(LRead));
    if (LCount < 0 && errno == EINTR)
      continue;
    // Zero means end of file. Other errors also end the loop, leaving a short count that the size
    // check reports as damage.
    if (LCount <= 0)
      break;
    LRead += LCount;
    if (LRead == ssize_t(sizeof(LBuffer)))
      break;
  }
  ::close(LFile);
  // Only exactly 32 bytes are accepted. An empty, short or long file is damaged and is never
  // padded or cut.
  if (LRead != KKeySize)
  {
    OPENSSL_cleanse(LBuffer, sizeof(LBuffer));
    throw ESecretStoreError(QStringLiteral("The key file \"%1\" is damaged.").arg(AFileName));
  }
  std::memcpy(AKey.Bytes, LBuffer, KKeySize);
  OPENSSL_cleanse(LBuffer, sizeof(LBuffer));
  return true;
}

// Writes a new random key to a private temporary file and links it into
// place, so that the key file never exists half written and two processes
// cannot both create one.
void CreateKey(const QString& AFileName, TKey& AKey)
{
  const QString LFolder = QFileInfo(AFileName).path();
  // Missing data folders are made with mode 0700.
  if (!ForcePrivateDirectories(LFolder))
    throw ESecretStoreError(QStringLiteral("Can't create path ") + LFolder);
  // The key is made before the temporary file, so a random failure leaves no file behind.
  if (RAND_bytes(AKey.Bytes, KKeySize) != 1)
    throw ESecretStoreError(QStringLiteral("No random key could be made."));
  // The temporary file sits in the same folder because link() works only within one file system.
  // The leading dot hides it from plain listings.
  QByteArray LTemplate = QFile::encodeName(LFolder + QStringLiteral("/.secret.key.XXXXXX"));
  const int LFile = ::mkstemp(LTemplate.data());
  if (LFile < 0)
    throw ESecretStoreError(QStringLiteral("Cannot create the key file \"%1\". %2").arg(AFileName, SystemError(errno)));
  // Sets mode 0600 explicitly, whatever mode mkstemp gave the file.
  bool LOk = ::fchmod(LFile, 0600) == 0;
  ssize_t LWritten = 0;
  while (LOk && LWritten < KKeySize)
  {
    const ssize_t LCount = ::write(LFile, AKey.Bytes + LWritten, size_t(KKeySize - LWritten));
    if (LCount < 0 && errno == EINTR)
      continue;
    LOk = LCount > 0;
    if (LOk)
      LWritten += LCount;
  }
  // fsync runs before linking, so the key's bytes are on disk once the name appears.
  LOk = LOk && ::fsync(LFile) == 0;
  // Saved before close can change errno. It matters only when LOk is false.
  int LError = errno;
  ::close(LFile);
  bool LExists = false;
  // Unlike rename, link fails with EEXIST when the name exists, so a key made meanwhile by another
  // process is never overwritten.
  if (LOk && ::link(LTemplate.constData(), QFile::encodeName(AFileName).constData()) != 0)
  {
    LError = errno;
    LExists = LError == EEXIST;
    LOk = false;
  }
  ::unlink(LTemplate.constData());
  // On a lost race the other process's key is read into AKey instead, so both seal under one key.
  // If that file is refused, ReadKey raises.
  if (LExists && ReadKey(AFileName, AKey))
    return;
  if (!LOk)
    throw ESecretStoreError(
        QStringLiteral("Cannot create the key file \"%1\". %2").arg(AFileName, SystemError(LError)));
}

} // namespace

bool ForcePrivateDirectories(const QString& APath)
{
  const QString LPath = QDir::cleanPath(APath);
  if (QFileInfo(LPath).isDir())
    return true;
  const QString LParent = QFileInfo(LPath).path();
  // Recurses first, so parents are made from the root down. The root's parent is itself, which
  // stops the recursion.
  if (LParent != LPath && !ForcePrivateDirectories(LParent))
    return false;
  // EEXIST with a folder covers one made concurrently. An existing non-folder fails.
  return ::mkdir(QFile::encodeName(LPath).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(LPath).isDir());
}

QString SecretKeyFilename()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/scrivora/secret.key");
}

bool IsSealedSecret(const QString& AText)
{
  return AText.startsWith(QLatin1String(KPrefix));
}

QString SealSecret(const QByteArray& APlain)
{
  const QString LKeyFile = SecretKeyFilename();
  TKey LKey;
  if (!ReadKey(LKeyFile, LKey))
    CreateKey(LKeyFile, LKey);
  // Laid out as nonce, cipher text, tag. For example, 5 plain bytes give 12 + 5 + 16 = 33 bytes,
  // which is 44 Base64 characters.
  QByteArray LOut(KNonceSize + APlain.size() + KTagSize, Qt::Uninitialized);
  auto* LNonce = reinterpret_cast<unsigned char*>(LOut.data());
  if (RAND_bytes(LNonce, KNonceSize) != 1)
    throw ESecretStoreError(QStringLiteral("No random nonce could be made."));
  TCipher LContext(EVP_CIPHER_CTX_new());
  int LLength = 0;
  int LFinal = 0;
  const auto* LAad = reinterpret_cast<const unsigned char*>(KPrefix);
  unsigned char* LCipherText = LNonce + KNonceSize;
  // The first init picks the cipher, the nonce length is set, and the second init loads key and
  // nonce. The update with a null output feeds the prefix as additional data only.
  const bool LOk =
      LContext && EVP_EncryptInit_ex(LContext.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(LContext.get(), EVP_CTRL_GCM_SET_IVLEN, KNonceSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(LContext.get(), nullptr, nullptr, LKey.Bytes, LNonce) == 1 &&
      EVP_EncryptUpdate(LContext.get(), nullptr, &LLength, LAad, int(std::strlen(KPrefix))) == 1 &&
      EVP_EncryptUpdate(LContext.get(), LCipherText, &LLength,
                        reinterpret_cast<const unsigned char*>(APlain.constData()), int(APlain.size())) == 1 &&
      EVP_EncryptFinal_ex(LContext.get(), LCipherText + LLength, &LFinal) == 1 &&
      EVP_CIPHER_CTX_ctrl(LContext.get(), EVP_CTRL_GCM_GET_TAG, KTagSize, LCipherText + APlain.size()) == 1;
  if (!LOk)
    throw ESecretStoreError(QStringLiteral("The secret could not be sealed."));
  // Base64 is ASCII, so the Latin-1 conversion is exact.
  return QLatin1String(KPrefix) + QString::fromLatin1(LOut.toBase64());
}

bool UnsealSecret(const QString& ASealed, QByteArray& APlain, QString* AReason)
{
  // Cleared first, so every false return leaves APlain empty.
  APlain.clear();
  if (!IsSealedSecret(ASealed))
    return false;
  // With AbortOnBase64DecodingErrors, any invalid character fails the decoding instead of being
  // skipped.
  const auto LDecoded = QByteArray::fromBase64Encoding(ASealed.mid(int(std::strlen(KPrefix))).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
  // 28 bytes, an empty secret, is the shortest valid payload.
  if (!LDecoded || LDecoded.decoded.size() < KNonceSize + KTagSize)
    return false;
  const QByteArray& LBytes = LDecoded.decoded;
  TKey LKey;
  try
  {
    // With no key file the result is false and AReason stays untouched. A refused or unreadable
    // key puts the exception's message into AReason.
    if (!ReadKey(SecretKeyFilename(), LKey))
      return false;
  }
  catch (const ESecretStoreError& E)
  {
    if (AReason)
      *AReason = E.Message();
    return false;
  }
  const auto* LNonce = reinterpret_cast<const unsigned char*>(LBytes.constData());
  const int LTextSize = int(LBytes.size()) - KNonceSize - KTagSize;
  QByteArray LPlain(LTextSize, Qt::Uninitialized);
  TCipher LContext(EVP_CIPHER_CTX_new());
  int LLength = 0;
  int LFinal = 0;
  const auto* LAad = reinterpret_cast<const unsigned char*>(KPrefix);
  // Copied because SET_TAG takes a non-const pointer while LBytes is const.
  QByteArray LTag = LBytes.right(KTagSize);
  // The tag must be set before the final call, which is where GCM verifies it. A wrong key or
  // altered bytes fail there.
  const bool LOk =
      LContext && EVP_DecryptInit_ex(LContext.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(LContext.get(), EVP_CTRL_GCM_SET_IVLEN, KNonceSize, nullptr) == 1 &&
      EVP_DecryptInit_ex(LContext.get(), nullptr, nullptr, LKey.Bytes, LNonce) == 1 &&
      EVP_DecryptUpdate(LContext.get(), nullptr, &LLength, LAad, int(std::strlen(KPrefix))) == 1 &&
      EVP_DecryptUpdate(LContext.get(), reinterpret_cast<unsigned char*>(LPlain.data()), &LLength, LNonce + KNonceSize,
                        LTextSize) == 1 &&
      EVP_CIPHER_CTX_ctrl(LContext.get(), EVP_CTRL_GCM_SET_TAG, KTagSize, LTag.data()) == 1 &&
      EVP_DecryptFinal_ex(LContext.get(), reinterpret_cast<unsigned char*>(LPlain.data()) + LLength, &LFinal) == 1;
  if (!LOk)
  {
    // Decrypted bytes were written before the tag check failed, so they are wiped.
    OPENSSL_cleanse(LPlain.data(), size_t(LPlain.size()));
    return false;
  }
  APlain = LPlain;
  return true;
}

/*
 * Tests the sealing of stored passwords. The tests check that values round-trip in the "sealed1:"
 * form and that the key file is created once with mode 0600 in a private data folder. Tampered
 * text, a different key, a damaged key file or an unsafe key file all yield an empty result, and
 * the last two also report an error. Old plain base64 values are still read, and the MIME helpers
 * are covered. Each test works under its own TTempHome, whose data folder holds the key.
 */
#include "ErrorBoundary.h"
#include "FoundationTestSupport.h"
#include "RaRuraru.Crypt.h"
#include "SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the permission bits, including setuid, setgid and sticky, through any link, or 0 when
// stat fails.
mode_t ModeOf(const QString& APath)
{
  struct stat LStat;
  return ::stat(QFile::encodeName(APath).constData(), &LStat) == 0 ? (LStat.st_mode & 07777) : 0;
}

TEST(CryptTest, SealedPasswordsRoundTripOnOneLineWithoutThePlainText)
{
  TTempHome LHome;
  // Cases: ASCII, accented letters with a character outside the BMP (a surrogate pair), a long
  // repeated letter, and key-like text.
  const QString LPasswords[] = {QStringLiteral("secret"), QStringLiteral("ÄÖÜ€ and 𝄞"), QString(200, u'k'),
                                QStringLiteral("sk-proj-0123456789abcdef")};
  for (const QString& LPassword : LPasswords)
  {
    const QString LStored = EncryptString(LPassword);
    EXPECT_TRUE(LStored.startsWith("sealed1:")) << LStored.toStdString();
    EXPECT_FALSE(LStored.contains(u'\r') || LStored.contains(u'\n'));
    EXPECT_FALSE(LStored.contains(LPassword));
    // The stored form must not be the plain base64 either; even its first 8 characters must not
    // appear.
    EXPECT_FALSE(LStored.contains(EncodeMIME(LPassword).left(8)));
    EXPECT_EQ(DecryptString(LStored), LPassword);
    // A fresh nonce each time.
    EXPECT_NE(EncryptString(LPassword), LStored);
  }
  // Empty text maps to empty text both ways.
  EXPECT_EQ(EncryptString(QString()), QString());
  EXPECT_EQ(DecryptString(QString()), QString());
}

TEST(CryptTest, KeyFileIsPrivateAndOutsideTheSettingsFolder)
{
  TTempHome LHome;
  // The first encryption makes the key file.
  EncryptString("x");
  const QString LKeyFile = LHome.Data() + "/scrivora/secret.key";
  EXPECT_EQ(SecretKeyFilename(), LKeyFile);
  ASSERT_TRUE(QFileInfo::exists(LKeyFile));
  EXPECT_EQ(ModeOf(LKeyFile), mode_t(0600));
  EXPECT_EQ(ModeOf(LHome.Data() + "/scrivora"), mode_t(0700));
  // A 32-byte key.
  EXPECT_EQ(QFileInfo(LKeyFile).size(), 32);
  // Sealing does not create the config folder.
  EXPECT_FALSE(QFileInfo::exists(LHome.Config()));
  // The key is made once and kept.
  QFile LFile(LKeyFile);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LKey = LFile.readAll();
  LFile.close();
  EncryptString("y");
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), LKey);
  // Only the key is left in the folder, with no temporary or hidden files beside it.
  EXPECT_EQ(QDir(LHome.Data() + "/scrivora").entryList(QDir::Files | QDir::Hidden), QStringList({"secret.key"}));
}

TEST(CryptTest, AnotherKeyOrDamageGivesAnEmptyPassword)
{
  TTempHome LHome;
  const QString LStored = EncryptString("secret");
  // A fresh, empty data folder means a new key: the old text no longer opens, but text sealed with
  // the new key does.
  LHome.UseData(LHome.Path() + "/other-user");
  EXPECT_EQ(DecryptString(LStored), QString());
  EXPECT_EQ(DecryptString(EncryptString("mine")), "mine");
  // Back in the first folder, the original key opens the text again.
  LHome.UseData(LHome.Data());
  EXPECT_EQ(DecryptString(LStored), "secret");
  QString LFlipped = LStored;
  // Swaps one character past the 8-character "sealed1:" prefix for another base64 letter.
  LFlipped[20] = LFlipped[20] == u'A' ? u'B' : u'A';
  EXPECT_EQ(DecryptString(LFlipped), QString());
  // A truncated body must also be refused.
  EXPECT_EQ(DecryptString(LStored.left(LStored.length() - 4)), QString());
  // Bad base64, an empty body and a value that is not sealed all give empty text.
  EXPECT_EQ(DecryptString("sealed1:!!!not base64"), QString());
  EXPECT_EQ(DecryptString("sealed1:"), QString());
  EXPECT_EQ(DecryptString("***"), QString());
}

TEST(CryptTest, PlainBase64FromEarlierVersionsIsRead)
{
  TTempHome LHome;
  // A value without the "sealed1:" prefix is read as plain base64, and reading it creates no key
  // file.
  EXPECT_EQ(DecryptString("c2stMTIzNA=="), "sk-1234");
  EXPECT_FALSE(QFileInfo::exists(SecretKeyFilename()));
}

TEST(CryptTest, DamagedKeyFileIsNeitherUsedNorReplaced)
{
  TTempHome LHome;
  const QString LStored = EncryptString("secret");
  {
    QFile LFile(SecretKeyFilename());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Leaves the key file 5 bytes long.
    LFile.write("short");
  }
  {
    // Each call reports one message, which mentions "damaged", to the collector alive around it.
    TErrorCollector LErrors;
    EXPECT_EQ(DecryptString(LStored), QString());
    ASSERT_EQ(LErrors.Messages.size(), 1);
    EXPECT_TRUE(LErrors.Messages[0].contains("damaged"));
  }
  {
    TErrorCollector LErrors;
    EXPECT_EQ(EncryptString("new"), QString());
    ASSERT_EQ(LErrors.Messages.size(), 1);
    EXPECT_TRUE(LErrors.Messages[0].contains("damaged"));
  }
  // The damaged file is still there, unchanged at 5 bytes.
  EXPECT_EQ(QFileInfo(SecretKeyFilename()).size(), 5);
  // SealSecret throws where EncryptString returns empty text.
  EXPECT_THROW(SealSecret("x"), ESecretStoreError);
}

// The key file is taken only as a private key file is: a regular file of
// this user with no rights for group or others, never through a link. A
// refused key is reported (naming the mend) and left as it is.
TEST(CryptTest, KeyFileOpenToOthersOrLinkedIsRefused)
{
  struct TRow
  {
    const char* Name;
    mode_t Mode;
    bool Link;
    // The row for another user needs chown, so it runs only as root.
    uid_t Owner; // -1: this user
    const char* Reason;
  };
  const TRow LRows[] = {
      {"0644", 0644, false, uid_t(-1), "chmod 600"},
      {"0666", 0666, false, uid_t(-1), "chmod 600"},
      {"0640", 0640, false, uid_t(-1), "chmod 600"},
      {"0604", 0604, false, uid_t(-1), "chmod 600"},
      {"a link to a private key", 0600, true, uid_t(-1), "symbolic link"},
      {"another user's", 0600, false, 65534, "another user"},
  };
  for (const TRow& LRow : LRows)
  {
    if (LRow.Owner != uid_t(-1) && ::geteuid() != 0)
      continue;
    TTempHome LHome;
    const QString LStored = EncryptString("secret");
    QString LKeyFile = SecretKeyFilename();
    if (LRow.Link)
    {
      const QString LReal = LHome.Path() + "/real.key";
      ASSERT_TRUE(QFile::rename(LKeyFile, LReal));
      ASSERT_TRUE(QFile::link(LReal, LKeyFile));
      LKeyFile = LReal;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(LKeyFile).constData(), LRow.Mode), 0);
    if (LRow.Owner != uid_t(-1))
    {
      ASSERT_EQ(::chown(QFile::encodeName(LKeyFile).constData(), LRow.Owner, LRow.Owner), 0);
    }
    QFile LFile(LKeyFile);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const QByteArray LKey = LFile.readAll();
    LFile.close();
    // Expects two messages, one from decryption and one from encryption, each naming the reason
    // and the key path.
    TErrorCollector LErrors;
    EXPECT_EQ(DecryptString(LStored), QString()) << LRow.Name;
    EXPECT_EQ(EncryptString("new"), QString()) << LRow.Name;
    ASSERT_EQ(LErrors.Messages.size(), 2) << LRow.Name;
    for (const QString& LMessage : LErrors.Messages)
    {
      EXPECT_TRUE(LMessage.contains(LRow.Reason)) << LRow.Name << ": " << LMessage.toStdString();
      EXPECT_TRUE(LMessage.contains(SecretKeyFilename())) << LMessage.toStdString();
    }
    EXPECT_THROW(SealSecret("x"), ESecretStoreError) << LRow.Name;
    // Left for the user to mend: neither replaced nor changed.
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(LFile.readAll(), LKey) << LRow.Name;
    EXPECT_EQ(ModeOf(LKeyFile), LRow.Mode) << LRow.Name;
    // The key path is a link only in the link row.
    EXPECT_EQ(QFileInfo(SecretKeyFilename()).isSymLink(), LRow.Link) << LRow.Name;
  }
}

TEST(CryptTest, MimeCodingTakesEightBitCharacters)
{
  // Latin-1 characters, including a control character, survive MIME encoding and decoding.
  const QString LLatin1 = QStringLiteral("Grüße, ÿ and \x01");
  EXPECT_EQ(DecodeMIME(EncodeMIME(LLatin1)), LLatin1);
  EXPECT_EQ(EncodeMIME("abc"), "YWJj");
  // A character beyond 8 bits decodes as '?'.
  EXPECT_EQ(DecodeMIME(EncodeMIME(QStringLiteral("aĀb"))), "a?b");
  // Long output stays on one line.
  EXPECT_EQ(EncodeMIME(QString(100, u'x')).count(u'\n'), 0);
}

} // namespace

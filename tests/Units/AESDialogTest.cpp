/*
 * Tests the AES helpers and the dialog that encrypts or decrypts editor text. The cipher functions
 * are compared with the openssl command-line tool and given malformed Base64. The dialog runs
 * modally through SetModalRunner: the runner shows it, plays scripted key and mouse steps, and
 * cancels it if it is still open, while every message box is answered and counted. The settings
 * fixtures write ini text into FSettings, which SetUp hands to StartWithSettings, so a derived
 * SetUp must fill it before calling the base. A line-by-line reference model then checks
 * TrimResultTrailingSpaces on random texts.
 */
#include "MainFormHome.h"
#include "ModalRunner.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.AES.h"
#include "Scrivora.Dialog.AES.h"
#include "SecretStore.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <MyControl.ComboBox.h>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace AESDialogTest
{

// Thirty-two characters, the length a 256-bit key needs. Shorter key sizes take a prefix: 192 bits
// uses the first 24 characters and 128 bits the first 16.
const QString CKey32 = QStringLiteral("0123456789abcdefGHIJKLMNOPQRSTUV");
// Sixteen characters, one AES block; the dialog refuses any other IV length.
const QString CIV = QStringLiteral("fedcba9876543210");

// Reads a licence text shipped with the system, to serve as a plaintext many blocks long.
// EXPECT_TRUE is used because gtest's ASSERT macros only work in functions returning void.
QByteArray Licence()
{
  QFile LFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly));
  return LFile.readAll();
}

// The command-line tool of the library, as an outside check of the format.
QByteArray OpenSSL(const QStringList& AArguments, const QByteArray& AInput)
{
  QProcess LProcess;
  LProcess.start(QStringLiteral("openssl"), AArguments);
  EXPECT_TRUE(LProcess.waitForStarted());
  LProcess.write(AInput);
  // Closing the write channel signals the end of input. Without it the tool keeps waiting for more
  // data, and waitForFinished uses up its 60 seconds.
  LProcess.closeWriteChannel();
  EXPECT_TRUE(LProcess.waitForFinished(60000));
  EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().toStdString();
  return LProcess.readAllStandardOutput();
}

// Builds the enc arguments for one mode and size. The key is cut to ABits / 8 bytes and given in
// hex: for 192 bits, 24 bytes become 48 hex digits. The output is Base64 on a single line, so it
// can be compared byte for byte with AESEncryptBytes.
QStringList OpenSSLCipher(const char* AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV)
{
  QStringList LArguments{QStringLiteral("enc"), QStringLiteral("-aes-%1-%2").arg(ABits).arg(QLatin1String(AMode)),
                         QStringLiteral("-K"), QString::fromLatin1(AKey.left(ABits / 8).toHex())};
  // Only CBC gets -iv, because ECB takes no IV.
  if (qstrcmp(AMode, "cbc") == 0)
    LArguments << QStringLiteral("-iv") << QString::fromLatin1(AIV.toHex());
  return LArguments << QStringLiteral("-base64") << QStringLiteral("-A");
}

// For each of the six mode and size pairs, both sides encrypt the same plaintext and each side
// must decrypt the other's ciphertext. This checks key use, padding and the Base64 form together.
TEST(AESCipherTest, MatchesTheOpenSSLCommandInEveryModeAndSize)
{
  const QByteArray LPlain = Licence();
  const QByteArray LKey = CKey32.toLatin1();
  const QByteArray LIV = CIV.toLatin1();
  // The IV the tool must be given to match a CBC encryption made with an empty IV.
  const QByteArray LZeroIV(16, '\0');
  struct TRow
  {
    TAESMode Mode;
    const char* Name;
    int32_t Bits;
  };
  for (const TRow& LRow :
       {TRow{TAESMode::amECB, "ecb", 128}, TRow{TAESMode::amECB, "ecb", 192}, TRow{TAESMode::amECB, "ecb", 256},
        TRow{TAESMode::amCBC, "cbc", 128}, TRow{TAESMode::amCBC, "cbc", 192}, TRow{TAESMode::amCBC, "cbc", 256}})
  {
    // Tags any failure with the row's mode and size, such as "cbc 192".
    SCOPED_TRACE(std::string(LRow.Name) + " " + std::to_string(LRow.Bits));
    const QByteArray LOurs = AESEncryptBytes(LRow.Mode, LRow.Bits, LKey, LIV, LPlain);
    EXPECT_EQ(LOurs, OpenSSL(OpenSSLCipher(LRow.Name, LRow.Bits, LKey, LIV), LPlain));
    // -d comes after -base64 -A, so the tool reads our one-line Base64 and must print the
    // plaintext it started from.
    EXPECT_EQ(OpenSSL(OpenSSLCipher(LRow.Name, LRow.Bits, LKey, LIV) << QStringLiteral("-d"), LOurs), LPlain);
    EXPECT_EQ(AESDecryptBytes(LRow.Mode, LRow.Bits, LKey, LIV, LOurs), LPlain);
    // No IV is sixteen zero bytes; ECB does not use one at all.
    const QByteArray LNoIV = AESEncryptBytes(LRow.Mode, LRow.Bits, LKey, QByteArray(), LPlain);
    if (LRow.Mode == TAESMode::amCBC)
      EXPECT_EQ(LNoIV, OpenSSL(OpenSSLCipher(LRow.Name, LRow.Bits, LKey, LZeroIV), LPlain));
    else
      EXPECT_EQ(LNoIV, LOurs);
  }
}

// Each row must make AESDecrypt throw EAESError rather than return partial text. The 12-character
// row decodes to 9 bytes, which is not a multiple of the 16-byte block. The padding row puts '='
// before more data. The wrong key differs from CKey32 only in its last character.
TEST(AESCipherTest, RefusesAnythingThatIsNotStrictBase64OfWholeBlocks)
{
  const QByteArray LKey = CKey32.toLatin1();
  // A valid ciphertext to damage; CBC accepts an empty IV.
  const QString LGood = AESEncrypt(TAESMode::amCBC, 256, LKey, QByteArray(), QStringLiteral("plain text\n"));
  const struct
  {
    const char* Case;
    QString Input;
    QByteArray Key;
  } CRows[] = {
      {"blank inside", LGood.left(8) + u' ' + LGood.mid(8), LKey},
      {"line break inside", LGood.left(8) + u'\n' + LGood.mid(8), LKey},
      {"line break after", LGood + u'\n', LKey},
      {"no padding", LGood.chopped(1), LKey},
      {"padding inside", QStringLiteral("AA=A") + LGood, LKey},
      {"not whole blocks", QStringLiteral("AAAAAAAAAAAA"), LKey},
      {"empty", QString(), LKey},
      {"wrong key", LGood, QByteArray("0123456789abcdefGHIJKLMNOPQRSTUX")},
  };
  for (const auto& LRow : CRows)
    EXPECT_THROW(AESDecrypt(TAESMode::amCBC, 256, LRow.Key, QByteArray(), LRow.Input), EAESError) << LRow.Case;
  // A character outside the code page is refused, never made "?".
  EXPECT_THROW(AESTextBytes(QStringLiteral("key\u0101")), EAESKeyTextError);
  // Each character becomes one byte of the code page: U+20AC gives 0x80 and U+00E9 gives 0xE9.
  EXPECT_EQ(AESTextBytes(QStringLiteral("\u20AC\u00E9")), QByteArray("\x80\xE9"));
}

// The dialog on an editor, its modal run the given steps under real key and
// mouse events; the message boxes are recorded.
class AESDialogTest : public ::testing::Test
{
protected:
  // The editor is a child of FWindow, which owns and frees it, and it has the window's size.
  void SetUp() override
  {
    FHome.StartWithSettings(FSettings);
    FWindow.resize(600, 400);
    FEditor = new TVelloc(&FWindow);
    FEditor->resize(600, 400);
    FWindow.show();
  }
  // The runner lambda captures this and a reference to the steps. Clearing it keeps a later dialog
  // from calling into a finished fixture.
  void TearDown() override { SetModalRunner({}); }

  using TSteps = std::function<void(TAESDialog& ADialog)>;
  // Executes the dialog on FEditor, plays ASteps inside its modal run and returns Execute's
  // result. If the steps leave the dialog open, as a refused OK does, Cancel is clicked so that
  // Execute can return.
  bool Run(TAESExecuteType AType, const TSteps& ASteps)
  {
    SetModalRunner(
        [this, &ASteps](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TAESDialog*>(ADialog);
          EXPECT_NE(LDialog, nullptr);
          // The result starts as cancel, so only a path that accepts the dialog can turn it into
          // OK.
          ADialog->setResult(mrCancel);
          ADialog->show();
          // Key and mouse events need a shown, exposed window to reach the controls.
          EXPECT_TRUE(QTest::qWaitForWindowExposed(ADialog));
          ASteps(*LDialog);
          // Read before Cancel is clicked, because afterwards the dialog is hidden whatever the
          // steps did.
          FStayedOpen = ADialog->isVisible();
          if (FStayedOpen)
            QTest::mouseClick(LDialog->ButtonCancel, Qt::LeftButton);
          return ADialog->result();
        });
    // The runner refers to ASteps, a reference that lives only until Run returns.
    const bool LResult = AESDialog(&FWindow)->Execute(AType, FEditor);
    // Delivers pending deleteLater requests now. Objects queued for deletion during Execute are
    // then gone before the test checks the editor or runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return LResult;
  }
  // Focuses the control and sends each character as a real key event. ASCII goes as a key click.
  // Anything else goes as a press and release that carry only the text, with key code 0.
  static void Type(QWidget* AControl, const QString& AText)
  {
    AControl->setFocus();
    for (const QChar LChar : AText)
      if (LChar.unicode() < 0x80)
        QTest::keyClick(AControl, LChar.toLatin1());
      else
      {
        // As a keyboard layout delivers a letter it has no key code for.
        QKeyEvent LPress(QEvent::KeyPress, 0, Qt::NoModifier, QString(LChar));
        QKeyEvent LRelease(QEvent::KeyRelease, 0, Qt::NoModifier, QString(LChar));
        // Sent directly, so the control's own key handling treats them as typed input.
        QApplication::sendEvent(AControl, &LPress);
        QApplication::sendEvent(AControl, &LRelease);
      }
  }
  // Returns steps that type the key, then the IV, then click OK. An empty IV types nothing.
  static TSteps KeyAndOK(const QString& AKey, const QString& AIV = QString())
  {
    return [AKey, AIV](TAESDialog& ADialog)
    {
      Type(ADialog.EditSecretKey, AKey);
      Type(ADialog.EditIV, AIV);
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    };
  }

  TMainFormHome FHome;
  // Ini text handed to FHome in SetUp; it stays empty unless a derived fixture fills it.
  QByteArray FSettings;
  QWidget FWindow;
  TVelloc* FEditor = nullptr;
  // Answers and counts the message boxes shown. Tests compare its Questions size before and after
  // a run.
  TMessageDialogAnswerer FMessages;
  // Set by Run: true when the steps left the dialog open.
  bool FStayedOpen = false;
};

// Each row gives one bad input. OK must show one message, focus the control holding the bad value,
// keep the dialog open and leave the editor text alone. The no-mode row types no key at all yet
// gets the mode message, so the mode check comes before the key check.
TEST_F(AESDialogTest, OKChecksRunInOrderAndKeepTheDialogOpen)
{
  struct TRow
  {
    const char* Case;
    TSteps Steps;
    QString Message;
    const char* Focus;
  };
  const QString LKey23 = CKey32.left(23);
  const TRow CRows[] = {
      {"no mode",
       [](TAESDialog& D)
       {
         // Index -1 leaves no mode selected.
         D.ComboBoxCipherMode->setCurrentIndex(-1);
         QTest::mouseClick(D.ButtonOK, Qt::LeftButton);
       },
       "Select cipher mode.", "ComboBoxCipherMode"},
      {"IV of 15", KeyAndOK(CKey32, CIV.left(15)), "Length of initialization vector (IV) must be 16.", "EditIV"},
      {"192 bits, 23 characters",
       [LKey23](TAESDialog& D)
       {
         // Key_Up moves the key size from 256 to 192, so the 23-character key is one short of the
         // 24 needed.
         D.ComboBoxKeySize->setFocus();
         QTest::keyClick(D.ComboBoxKeySize, Qt::Key_Up);
         Type(D.EditSecretKey, LKey23);
         QTest::mouseClick(D.ButtonOK, Qt::LeftButton);
       },
       "Length of secret key must be 24 for 192 bits key size.", "EditSecretKey"},
      {"key outside ANSI", KeyAndOK(CKey32.left(31) + QChar(0x0101)),
       "The text holds a character the ANSI code page cannot hold.", "EditSecretKey"},
  };
  // The trailing blanks make any rewrite, even a trim, show up in the text check.
  FEditor->SetText(QStringLiteral("untouched  \n"));
  for (const TRow& LRow : CRows)
  {
    SCOPED_TRACE(LRow.Case);
    QString LFocus;
    // Counted before the run, so exactly one new message is expected.
    const qsizetype LAsked = FMessages.Questions().size();
    EXPECT_FALSE(Run(TAESExecuteType::etEncrypt,
                     [&](TAESDialog& D)
                     {
                       LRow.Steps(D);
                       // Read inside the steps, while the dialog is still open, because Cancel
                       // moves the focus.
                       LFocus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                     }));
    EXPECT_TRUE(FStayedOpen);
    // ASSERT stops the row before back() is read when no message came.
    ASSERT_EQ(FMessages.Questions().size(), LAsked + 1);
    EXPECT_EQ(FMessages.Questions().back().Message, LRow.Message);
    EXPECT_EQ(LFocus, QLatin1String(LRow.Focus));
    EXPECT_EQ(FEditor->Text(), QStringLiteral("untouched  \n"));
  }
}

// Checks three things. Each label shows a length counter only while its edit holds text. Changing
// the key size empties the key. The key edit's length limit follows the size.
TEST_F(AESDialogTest, CountersFollowTheEditsAndTheKeySizeEmptiesTheKey)
{
  Run(TAESExecuteType::etEncrypt,
      [](TAESDialog& D)
      {
        EXPECT_EQ(D.LabelSecretKey->text(), QStringLiteral("Secret Key"));
        Type(D.EditSecretKey, QStringLiteral("abcde"));
        EXPECT_EQ(D.LabelSecretKey->text(), QStringLiteral("Secret Key [5/32]"));
        EXPECT_EQ(D.EditSecretKey->echoMode(), QLineEdit::Password);
        Type(D.EditIV, QStringLiteral("123"));
        EXPECT_EQ(D.LabelIV->text(), QStringLiteral("IV (optional) [3/16]"));
        D.ComboBoxKeySize->setFocus();
        // Moves the key size from 256 to 192.
        QTest::keyClick(D.ComboBoxKeySize, Qt::Key_Up);
        EXPECT_EQ(D.ComboBoxKeySize->currentText(), QStringLiteral("192"));
        EXPECT_TRUE(D.EditSecretKey->text().isEmpty());
        EXPECT_EQ(D.LabelSecretKey->text(), QStringLiteral("Secret Key"));
        Type(D.EditSecretKey, CKey32);
        // Typing all 32 characters stops at 24, the length for 192 bits.
        EXPECT_EQ(D.EditSecretKey->text(), CKey32.left(24));
        EXPECT_EQ(D.LabelSecretKey->text(), QStringLiteral("Secret Key [24/24]"));
      });
}

// Encrypts only the second line's text, then decrypts it back, and expects the two runs to undo as
// two steps.
TEST_F(AESDialogTest, ASelectionAloneIsEncryptedAndDecryptedBackAsOneUndoStep)
{
  const QString LOriginal = QStringLiteral("first line  \nsecret words  \nlast line  \n");
  FEditor->SetText(LOriginal);
  FEditor->SetTextPositionAndSelection({15, 1}, {1, 1}, {15, 1});
  ASSERT_TRUE(Run(TAESExecuteType::etEncrypt, KeyAndOK(CKey32, CIV)));
  // The ciphertext keeps the selection's trailing blanks, because encryption does not trim its
  // input.
  const QString LCipher =
      AESEncrypt(TAESMode::amCBC, 256, CKey32.toLatin1(), CIV.toLatin1(), QStringLiteral("secret words  "));
  EXPECT_EQ(FEditor->Text(), QStringLiteral("first line  \n") + LCipher + QStringLiteral("\nlast line  \n"));
  EXPECT_EQ(FEditor->TextPosition(), (TVellocTextPosition{1, 0}));
  // Selects the whole ciphertext line: a cipher of n characters ends at column n + 1.
  FEditor->SetTextPositionAndSelection({int32_t(LCipher.size()) + 1, 1}, {1, 1}, {int32_t(LCipher.size()) + 1, 1});
  ASSERT_TRUE(Run(TAESExecuteType::etDecrypt, KeyAndOK(CKey32, CIV)));
  // The result's own trailing blanks go; the other lines keep theirs.
  EXPECT_EQ(FEditor->Text(), QStringLiteral("first line  \nsecret words\nlast line  \n"));
  // One undo for each run: the first undo removes the decryption and the second removes the
  // encryption.
  FEditor->DoUndo();
  FEditor->DoUndo();
  EXPECT_EQ(FEditor->Text(), LOriginal);
}

// Three inputs that cannot be decrypted: Base64 broken by a blank, Base64 broken by a line break,
// and valid Base64 under another key. The document must stay exactly as it was, trailing blanks
// included, and must not be marked modified.
TEST_F(AESDialogTest, FailedDecryptionLeavesTheDocumentByteIdentical)
{
  const QString LCipher = AESEncrypt(TAESMode::amCBC, 256, CKey32.toLatin1(), QByteArray(), QStringLiteral("words"));
  for (const QString& LText : {LCipher.left(4) + u' ' + LCipher.mid(4) + QStringLiteral("  "),
                               LCipher.left(4) + u'\n' + LCipher.mid(4) + QStringLiteral("  \n"), LCipher + u'\n'})
  {
    SCOPED_TRACE(LText.toStdString());
    FEditor->SetText(LText);
    // Cleared so that any edit, even one that restores the same text, shows in Modified().
    FEditor->SetModified(false);
    const qsizetype LAsked = FMessages.Questions().size();
    // The last row is good Base64 under another key.
    EXPECT_FALSE(Run(TAESExecuteType::etDecrypt, KeyAndOK(LText == LCipher + u'\n' ? CKey32.left(31) + u'X' : CKey32)));
    ASSERT_EQ(FMessages.Questions().size(), LAsked + 1);
    EXPECT_EQ(FMessages.Questions().back().Message, QStringLiteral("Invalid input."));
    EXPECT_EQ(FEditor->Text(), LText);
    EXPECT_FALSE(FEditor->Modified());
  }
}

// Preloads the settings with the key and IV stored in plain text, both with their save flags set.
// The test below expects these stored values to give a CBC encryption at 256 bits.
class AESDialogSettingsTest : public AESDialogTest
{
protected:
  void SetUp() override
  {
    // Filled before the base SetUp, which passes FSettings to StartWithSettings.
    FSettings = "[AESOptions]\nCipherMode=1\nKeySize=2\nSecretKeySave=1\nIVSave=1\nSecretKey=" + CKey32.toLatin1() +
                "\nIV=" + CIV.toLatin1() + "\n";
    AESDialogTest::SetUp();
  }
  // Reads one value of the AESOptions section from the settings file as it is now; "(none)" marks
  // a missing entry.
  QString Stored(const char* AKey) const
  {
    TIniFile LIni(FHome.Settings());
    return LIni.ReadString(QStringLiteral("AESOptions"), QLatin1String(AKey), QStringLiteral("(none)"));
  }
};

// A plain key and IV from the settings fill the dialog and are used. After OK the file holds only
// sealed forms of them, and these unseal back to the plain values.
TEST_F(AESDialogSettingsTest, PlainValuesOfOlderFilesAreReadAndStoredSealed)
{
  FEditor->SetText(QStringLiteral("text\n"));
  ASSERT_TRUE(Run(TAESExecuteType::etEncrypt,
                  [](TAESDialog& D)
                  {
                    EXPECT_EQ(D.EditSecretKey->text(), CKey32);
                    EXPECT_EQ(D.EditIV->text(), CIV);
                    QTest::mouseClick(D.ButtonOK, Qt::LeftButton);
                  }));
  EXPECT_EQ(FEditor->Text(), AESEncrypt(TAESMode::amCBC, 256, CKey32.toLatin1(), CIV.toLatin1(), "text\n"));
  QFile LFile(FHome.Settings());
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LSettings = LFile.readAll();
  // The whole file is searched, so no other entry may hold the plain values either.
  EXPECT_FALSE(LSettings.contains(CKey32.toLatin1()));
  EXPECT_FALSE(LSettings.contains(CIV.toLatin1()));
  for (const auto& [LKey, LValue] : {std::pair{"SecretKey", CKey32}, std::pair{"IV", CIV}})
  {
    QByteArray LPlain;
    EXPECT_TRUE(IsSealedSecret(Stored(LKey))) << LKey;
    EXPECT_TRUE(UnsealSecret(Stored(LKey), LPlain)) << LKey;
    EXPECT_EQ(LPlain, LValue.toLatin1());
  }
  // Cleared Save box: the key leaves the file at OK; the IV stays sealed.
  Run(TAESExecuteType::etEncrypt,
      [](TAESDialog& D)
      {
        EXPECT_EQ(D.EditSecretKey->text(), CKey32);
        // The save box starts checked because of SecretKeySave=1; this click clears it.
        QTest::mouseClick(D.CheckBoxSecretKeySave, Qt::LeftButton);
        QTest::mouseClick(D.ButtonOK, Qt::LeftButton);
      });
  EXPECT_EQ(Stored("SecretKey"), QStringLiteral("(none)"));
  EXPECT_TRUE(IsSealedSecret(Stored("IV")));
}

// Stores a secret key in a sealed form that does not unseal here.
class AESDialogUnreadableTest : public AESDialogSettingsTest
{
protected:
  void SetUp() override
  {
    FSettings = "[AESOptions]\nSecretKeySave=1\nSecretKey=sealed1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n";
    AESDialogTest::SetUp();
  }
};

// Sealed under a key this user no longer has: neither used as a key nor lost.
TEST_F(AESDialogUnreadableTest, AStoredKeyThatDoesNotUnsealIsKeptAndNotUsed)
{
  // Kept to show that the entry is unchanged after the run.
  const QString LStored = Stored("SecretKey");
  FEditor->SetText(QStringLiteral("text\n"));
  Run(TAESExecuteType::etEncrypt,
      [](TAESDialog& D)
      {
        // The unreadable value must not be placed in the edit.
        EXPECT_TRUE(D.EditSecretKey->text().isEmpty());
        QTest::mouseClick(D.ButtonCancel, Qt::LeftButton);
      });
  ASSERT_FALSE(FMessages.Questions().isEmpty());
  // front() is used because the message about the stored value is the first one shown.
  EXPECT_TRUE(FMessages.Questions().front().Message.startsWith(QStringLiteral("The stored secret key or IV")));
  EXPECT_EQ(Stored("SecretKey"), LStored);
  EXPECT_EQ(FEditor->Text(), QStringLiteral("text\n"));
}

// Line by line: each line without its break, then the break as it was.
QString TrimmedLineByLine(const QString& AText, bool ATrimLast)
{
  QString LResult;
  // An empty text is one empty last segment, so it comes back empty.
  for (qsizetype LStart = 0;;)
  {
    // Finds the end of the current line: the next CR or LF, or the end of the text.
    qsizetype LEnd = LStart;
    while (LEnd < AText.size() && AText[LEnd] != u'\r' && AText[LEnd] != u'\n')
      ++LEnd;
    QString LLine = AText.mid(LStart, LEnd - LStart);
    const bool LLast = LEnd == AText.size();
    if (!LLast || ATrimLast)
      while (!LLine.isEmpty() && LLine.back().unicode() <= 32 && LLine.back().unicode() != 0x1A)
        LLine.chop(1);
    LResult += LLine;
    if (LLast)
      return LResult;
    // CR followed by LF is one break of two characters, and a lone CR or LF is a break of one.
    // Example: "a \r\nb " with ATrimLast false gives "a\r\nb ".
    const qsizetype LBreak = AText[LEnd] == u'\r' && LEnd + 1 < AText.size() && AText[LEnd + 1] == u'\n' ? 2 : 1;
    LResult += AText.mid(LEnd, LBreak);
    LStart = LEnd + LBreak;
  }
}

// The trim of a rewrite's result takes the blanks and controls before each
// break, wherever it falls in the text, and before the end only when asked;
// a text with nothing to take comes back as it was.
TEST(TrimResultTrailingSpaces, TakesWhatALineByLineTrimTakes)
{
  // Letters, blanks, breaks, 0x1A, NUL and two characters above 0xFF, mixed at random so that
  // breaks and trimmable characters fall next to each other.
  static const char16_t CAlphabet[] = {u'a', u' ', u'\t', u'\r', u'\n', 0x1A, 0, 0x8A00, 0x20AC, u'b', u'c'};
  // A fixed seed makes every run draw the same 600 texts.
  uint32_t LSeed = 99;
  for (int LCase = 0; LCase < 600; ++LCase)
  {
    QString LText;
    // Lengths cycle from 0 to 89 over the cases.
    for (int k = 0; k < LCase % 90; ++k)
    {
      // A linear congruential step. The bits from 16 up pick the character, because the low bits
      // of such a generator repeat quickly.
      LSeed = LSeed * 1103515245u + 12345u;
      LText += QChar(CAlphabet[(LSeed >> 16) % std::size(CAlphabet)]);
    }
    for (const bool LTrimLast : {false, true})
      ASSERT_EQ(TrimResultTrailingSpaces(LText, LTrimLast), TrimmedLineByLine(LText, LTrimLast))
          << LCase << " " << LTrimLast;
  }
  // One blank before one break, wherever the two fall in a clean text.
  for (qsizetype LAt = 1; LAt < 40; ++LAt)
  {
    // For LAt = 1 the text starts with " \n", and the reference gives "\n" followed by 38 letters.
    QString LText(40, u'a');
    LText[LAt - 1] = u' ';
    LText[LAt] = u'\n';
    ASSERT_EQ(TrimResultTrailingSpaces(LText, false), TrimmedLineByLine(LText, false)) << LAt;
  }
  // Holds breaks of each kind (CRLF, LF, lone CR) with no blank before any of them, and two blanks
  // at the end. The blanks that open lines follow a break, so nothing is removed unless the end is
  // trimmed.
  const QString LClean = QStringLiteral("{\r\n  \"a\": 1,\n  \"b\": [\r\n  ]\r}  ");
  EXPECT_EQ(TrimResultTrailingSpaces(LClean, false), LClean);
  EXPECT_EQ(TrimResultTrailingSpaces(LClean, true), LClean.chopped(2));
}

} // namespace AESDialogTest

/*
 * Runs the AES encrypt and decrypt dialog and applies its result to an editor. AESDialog hands out
 * one instance, and Execute uses it once: Execute titles the dialog, loads the saved mode, size
 * and sealed secrets, and runs it modally. ButtonOKClick then calls Check, writes the settings,
 * and closes. Execute then turns key and IV into bytes, clears the edits, and transforms the
 * selection or the whole text. The result's trailing line blanks are trimmed, and it replaces the
 * text in one undo block. ReadSettings sets FKeepStoredKey and FKeepStoredIV, which WriteSettings
 * later reads, so ReadSettings must run first.
 */
#include "Scrivora.Dialog.AES.h"

#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.AES.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"
#include "Velloc.Undo.List.h"
#include "Velloc.Utils.h"
#include "Velloc.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <openssl/crypto.h>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace DialogAESUnit
{

// Ini section holding every setting this dialog reads or writes.
const QString CSection = QStringLiteral("AESOptions");

// Being a QPointer, it turns null once the dialog deleted by Execute is gone, so AESDialog builds
// a fresh one next time.
QPointer<TAESDialog>& Instance()
{
  static QPointer<TAESDialog> LDialog;
  return LDialog;
}

// The language text for AKey, or ADefault when the language has no text under that name.
QString ErrorText(const char* AKey, const char* ADefault)
{
  const QString LText = LanguageDataModule().GetErrorMessage(QString::fromLatin1(AKey));
  return LText.isEmpty() ? QString::fromUtf8(ADefault) : LText;
}

// Falls back to the key itself, so "Encrypt" shows as "Encrypt" when no language text exists.
QString ConstantText(const char* AKey)
{
  const QString LText = LanguageDataModule().GetConstant(QString::fromLatin1(AKey));
  return LText.isEmpty() ? QString::fromLatin1(AKey) : LText;
}

// Overwrites the bytes with OPENSSL_cleanse before clearing; used on every key, IV and result
// buffer here.
void Wipe(QByteArray& ABytes)
{
  if (!ABytes.isEmpty())
    OPENSSL_cleanse(ABytes.data(), size_t(ABytes.size()));
  ABytes.clear();
}

void Wipe(QString& AText)
{
  if (!AText.isEmpty())
    OPENSSL_cleanse(AText.data(), size_t(AText.size()) * sizeof(QChar));
  AText.clear();
}

// True when AESTextBytes accepts the text; the bytes it made are wiped at once, and a conversion
// error means a character has no equivalent.
bool CanEncode(const QString& AText)
{
  try
  {
    QByteArray LBytes = AESTextBytes(AText);
    Wipe(LBytes);
    return true;
  }
  catch (const EAESKeyTextError&)
  {
    return false;
  }
}

// A stored value: sealed values are opened; a value that is not sealed was
// written by an older version and is taken as it stands. ASealedUnreadable
// is set when it is sealed but cannot be opened now (another key, damage).
QString OpenStoredSecret(const QString& AStored, bool& ASealedUnreadable)
{
  // Cleared first, so plain and empty values report readable.
  ASealedUnreadable = false;
  if (AStored.isEmpty())
    return QString();
  QByteArray LPlain;
  // A sealed value that opens yields UTF-8 bytes, which are wiped after conversion.
  if (UnsealSecret(AStored, LPlain))
  {
    QString LText = QString::fromUtf8(LPlain);
    Wipe(LPlain);
    return LText;
  }
  if (IsSealedSecret(AStored))
  {
    ASealedUnreadable = true;
    return QString();
  }
  // Neither opened nor sealed: a legacy plain value, used unchanged.
  return AStored;
}

// As TextTrimRight trims: blanks and controls, but not U+001A (a NUL of the
// file), and never the line breaks that end the lines.
inline bool IsTrimmable(char16_t C)
{
  // Example: tab (9) and space (32) are trimmable; 0x1A, CR (13) and LF (10) are not.
  return C <= 32 && C != 0x1A && C != u'\r' && C != u'\n';
}

// Whether any line of AText ends in a character the trim takes: one right
// before a line break, or the last when ATrimLast. Nearly every rewrite has
// none: only the character before each break is looked at.
bool AnyTrailingBlank(QStringView AText, bool ATrimLast)
{
  const char16_t* LData = AText.utf16();
  const qsizetype LSize = AText.size();
  // Starts at 1 because each character is judged by the one before it; index 0 has none.
  qsizetype i = 1;
#ifdef __SSE2__
  // Sixteen characters at a time, each against the one before it: formatted
  // text breaks every dozen characters, too often to skip from break to
  // break. A break after a character up to the blank but CR (the first half
  // of each CRLF) is only a candidate: an LF, or U+001A, before it is kept.
  const __m128i LCR = _mm_set1_epi16(short(u'\r'));
  const __m128i LLF = _mm_set1_epi16(short(u'\n'));
  const __m128i LSub = _mm_set1_epi16(short(0x1A));
  // SSE2 compares only signed 16-bit lanes; XOR with 0x8000 maps unsigned order onto signed. A
  // blank, 32, becomes 0x8020 (-32736), which is below 0x8021 (-32735), while 0xFFFF becomes
  // 0x7FFF and fails.
  const __m128i LBias = _mm_set1_epi16(short(0x8000));
  const __m128i LAboveBlank = _mm_set1_epi16(short(33 ^ 0x8000));
  // Lanes whose character is CR or LF and whose predecessor is at most 32 but not CR; the cheap
  // test that gates LFound.
  const auto LCandidates = [&](qsizetype AAt)
  {
    const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LData + AAt));
    const __m128i LBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LData + AAt - 1));
    const __m128i LBreaks = _mm_or_si128(_mm_cmpeq_epi16(LChars, LCR), _mm_cmpeq_epi16(LChars, LLF));
    const __m128i LLow = _mm_cmplt_epi16(_mm_xor_si128(LBefore, LBias), LAboveBlank);
    return _mm_and_si128(LBreaks, _mm_andnot_si128(_mm_cmpeq_epi16(LBefore, LCR), LLow));
  };
  // Full test: candidates whose predecessor is LF or 0x1A are dropped, as IsTrimmable would.
  const auto LFound = [&](qsizetype AAt)
  {
    const __m128i LBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LData + AAt - 1));
    const __m128i LKept = _mm_or_si128(_mm_cmpeq_epi16(LBefore, LLF), _mm_cmpeq_epi16(LBefore, LSub));
    return _mm_movemask_epi8(_mm_andnot_si128(LKept, LCandidates(AAt))) != 0;
  };
  // Reads LData[i-1] up to LData[i+15], inside the text since i + 16 <= LSize; both halves are
  // tested fully only when either shows a candidate.
  for (; i + 16 <= LSize; i += 16)
    if (_mm_movemask_epi8(_mm_or_si128(LCandidates(i), LCandidates(i + 8))) != 0 && (LFound(i) || LFound(i + 8)))
      return true;
  for (; i + 8 <= LSize; i += 8)
    if (LFound(i))
      return true;
#endif
  // Tail left by the vector loops, or the whole text without SSE2; "ab \r\nc" returns true at the
  // CR because the space precedes it.
  for (; i < LSize; ++i)
    if ((LData[i] == u'\r' || LData[i] == u'\n') && IsTrimmable(LData[i - 1]))
      return true;
  // The last line has no break after it, so its final character is tested only when ATrimLast;
  // "abc " then gives true.
  return ATrimLast && LSize > 0 && IsTrimmable(LData[LSize - 1]);
}

} // namespace DialogAESUnit

// Strips trimmable characters before each line break, and at the very end when ATrimLast; a text
// with nothing to strip is returned as given.
QString TrimResultTrailingSpaces(const QString& AText, bool ATrimLast)
{
  if (!DialogAESUnit::AnyTrailingBlank(AText, ATrimLast))
    return AText;
  const auto LTrimmable = [](QChar C) { return DialogAESUnit::IsTrimmable(C.unicode()); };
  QString LResult;
  qsizetype LCopied = 0;
  const qsizetype LSize = AText.size();
  // LStart may equal LSize so an empty line after a final break is visited; LCopied marks how much
  // of AText is already in LResult.
  for (qsizetype LStart = 0; LStart <= LSize;)
  {
    qsizetype LEnd = SkipAboveCR(AText, LStart);
    // Advances LEnd to the next CR or LF, or to the end of the text.
    while (LEnd < LSize && AText[LEnd] != u'\n' && AText[LEnd] != u'\r')
      LEnd = SkipAboveCR(AText, LEnd + 1);
    const bool LLast = LEnd >= LSize;
    qsizetype LKept = LEnd;
    if (!LLast || ATrimLast)
      while (LKept > LStart && LTrimmable(AText[LKept - 1]))
        --LKept;
    // Only a text that loses something is copied.
    if (LKept < LEnd)
    {
      if (LResult.isNull())
        LResult.reserve(LSize);
      LResult.append(QStringView(AText).mid(LCopied, LKept - LCopied));
      // Copying resumes at the break, so the blanks between LKept and LEnd are skipped: "a \r\nb"
      // appends "a" and sets LCopied to 2.
      LCopied = LEnd;
    }
    if (LLast)
      break;
    // A CRLF counts as one break; a lone CR or LF as one.
    LStart = LEnd + (AText[LEnd] == u'\r' && LEnd + 1 < LSize && AText[LEnd + 1] == u'\n' ? 2 : 1);
  }
  // Nothing was removed, so the original is returned rather than an empty LResult.
  if (LCopied == 0)
    return AText;
  // Adds the rest after the last trimmed line; the "a \r\nb" example ends as "a\r\nb".
  LResult.append(QStringView(AText).mid(LCopied));
  return LResult;
}

// Reuses the live dialog; a new one is owned by AOwner or else the active window.
TAESDialog* AESDialog(QWidget* AOwner)
{
  QPointer<TAESDialog>& LDialog = DialogAESUnit::Instance();
  if (!LDialog)
    LDialog = new TAESDialog(AOwner ? AOwner : QApplication::activeWindow());
  return LDialog;
}

TAESDialog::TAESDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("AESDialog"));
  setWindowTitle(QStringLiteral("AES"));

  auto* LLayout = new QVBoxLayout(this);
  auto* LGrid = new QGridLayout();
  LLayout->addLayout(LGrid);

  LabelCipherMode = new QLabel(QStringLiteral("Cipher mode"), this);
  LabelCipherMode->setObjectName(QStringLiteral("LabelCipherMode"));
  ComboBoxCipherMode = new TMyComboBox(this);
  ComboBoxCipherMode->setObjectName(QStringLiteral("ComboBoxCipherMode"));
  ComboBoxCipherMode->addItems(
      {QStringLiteral("ECB (Electronic Codebook)"), QStringLiteral("CBC (Cipher Blocker Chaining)")});
  // CBC is the default choice (index 1).
  ComboBoxCipherMode->setCurrentIndex(1);
  LabelCipherMode->setBuddy(ComboBoxCipherMode);
  LGrid->addWidget(LabelCipherMode, 0, 0);
  LGrid->addWidget(ComboBoxCipherMode, 1, 0, 1, 2);

  // The format stays as it is, since texts encrypted earlier depend on it;
  // the user is told what it does not do.
  LabelWeakness = new QLabel(QStringLiteral("ECB shows repeated blocks; neither mode detects changes; the key is "
                                            "used as typed."),
                             this);
  LabelWeakness->setObjectName(QStringLiteral("LabelWeakness"));
  LabelWeakness->setWordWrap(true);
  LGrid->addWidget(LabelWeakness, 2, 0, 1, 2);

  LabelKeySize = new QLabel(QStringLiteral("Key size in bits"), this);
  LabelKeySize->setObjectName(QStringLiteral("LabelKeySize"));
  ComboBoxKeySize = new TMyComboBox(this);
  ComboBoxKeySize->setObjectName(QStringLiteral("ComboBoxKeySize"));
  ComboBoxKeySize->addItems({QStringLiteral("128"), QStringLiteral("192"), QStringLiteral("256")});
  // 256 bits is the default, matching the key length limit of 32 set below.
  ComboBoxKeySize->setCurrentIndex(2);
  LabelKeySize->setBuddy(ComboBoxKeySize);
  LGrid->addWidget(LabelKeySize, 3, 0);
  LGrid->addWidget(ComboBoxKeySize, 4, 0, 1, 2);

  LabelSecretKey = new QLabel(QStringLiteral("Secret Key"), this);
  LabelSecretKey->setObjectName(QStringLiteral("LabelSecretKey"));
  EditSecretKey = new QLineEdit(this);
  EditSecretKey->setObjectName(QStringLiteral("EditSecretKey"));
  EditSecretKey->setPlaceholderText(QStringLiteral("Enter secret key"));
  EditSecretKey->setEchoMode(QLineEdit::Password);
  // ReadSettings and ComboBoxKeySizeChange reset this limit to KeyBytes.
  EditSecretKey->setMaxLength(32);
  LabelSecretKey->setBuddy(EditSecretKey);
  CheckBoxSecretKeySave = new QCheckBox(QStringLiteral("Save"), this);
  CheckBoxSecretKeySave->setObjectName(QStringLiteral("CheckBoxSecretKeySave"));
  // Reachable by mouse only, so Tab moves between the edits and not onto these boxes.
  CheckBoxSecretKeySave->setFocusPolicy(Qt::ClickFocus);
  LGrid->addWidget(LabelSecretKey, 5, 0);
  LGrid->addWidget(EditSecretKey, 6, 0);
  LGrid->addWidget(CheckBoxSecretKeySave, 6, 1);

  LabelIV = new QLabel(QStringLiteral("IV (optional)"), this);
  LabelIV->setObjectName(QStringLiteral("LabelIV"));
  EditIV = new QLineEdit(this);
  EditIV->setObjectName(QStringLiteral("EditIV"));
  EditIV->setPlaceholderText(QStringLiteral("Enter initialization vector"));
  // Sixteen characters is the only non-empty IV length Check accepts.
  EditIV->setMaxLength(16);
  LabelIV->setBuddy(EditIV);
  CheckBoxIVSave = new QCheckBox(QStringLiteral("Save"), this);
  CheckBoxIVSave->setObjectName(QStringLiteral("CheckBoxIVSave"));
  CheckBoxIVSave->setFocusPolicy(Qt::ClickFocus);
  LGrid->addWidget(LabelIV, 7, 0);
  LGrid->addWidget(EditIV, 8, 0);
  LGrid->addWidget(CheckBoxIVSave, 8, 1);
  LGrid->setColumnStretch(0, 1);
  LLayout->addStretch();

  PanelButtons = new TMyPanel(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->setContentsMargins(0, 0, 0, 0);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButtons);

  connect(ButtonOK, &QPushButton::clicked, this, &TAESDialog::ButtonOKClick);
  // Cancel closes without Check or WriteSettings, so nothing is saved.
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ComboBoxKeySize, &QComboBox::currentIndexChanged, this, &TAESDialog::ComboBoxKeySizeChange);
  connect(EditSecretKey, &QLineEdit::textChanged, this, &TAESDialog::EditSecretKeyChange);
  connect(EditIV, &QLineEdit::textChanged, this, &TAESDialog::EditIVChange);

  resize(360, 300);
  Translate();
  // The option's 0..255 is clamped and scaled to opacity: 128 gives about 0.50.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
}

TAESDialog::~TAESDialog()
{
  // The edits' own buffers go with them; the copies kept here are wiped.
  EditSecretKey->clear();
  EditIV->clear();
}

// Bytes per key size choice: 128, 192 or 256 bits; no selection (-1) also yields 32.
int32_t TAESDialog::KeyBytes() const
{
  switch (ComboBoxKeySize->currentIndex())
  {
  case 0: return 16;
  case 1: return 24;
  default: return 32;
  }
}

void TAESDialog::showEvent(QShowEvent* AEvent)
{
  TBaseDialog::showEvent(AEvent);
}

void TAESDialog::ReadSettings()
{
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const int32_t LMode = LIni.ReadInteger(DialogAESUnit::CSection, QStringLiteral("CipherMode"), 1);
  // An out-of-range stored index falls back to the default: 5 gives 1; -1 is kept, and Check then
  // rejects it.
  ComboBoxCipherMode->setCurrentIndex(LMode >= -1 && LMode < ComboBoxCipherMode->count() ? LMode : 1);
  const int32_t LSize = LIni.ReadInteger(DialogAESUnit::CSection, QStringLiteral("KeySize"), 2);
  {
    // The stored key is read below; the size's own clearing must not undo it.
    const QSignalBlocker LBlocker(ComboBoxKeySize);
    ComboBoxKeySize->setCurrentIndex(LSize >= -1 && LSize < ComboBoxKeySize->count() ? LSize : 2);
  }
  CheckBoxIVSave->setChecked(LIni.ReadBoolean(DialogAESUnit::CSection, QStringLiteral("IVSave"), false));
  CheckBoxSecretKeySave->setChecked(LIni.ReadBoolean(DialogAESUnit::CSection, QStringLiteral("SecretKeySave"), false));
  // Set here by hand, since the blocked signal kept ComboBoxKeySizeChange from doing it.
  EditSecretKey->setMaxLength(KeyBytes());
  if (CheckBoxIVSave->isChecked())
  {
    QString LStored = LIni.ReadString(DialogAESUnit::CSection, QStringLiteral("IV"), QString());
    // FKeepStoredIV is set when the stored IV is sealed but cannot be opened.
    QString LIV = DialogAESUnit::OpenStoredSecret(LStored, FKeepStoredIV);
    EditIV->setText(LIV);
    DialogAESUnit::Wipe(LIV);
  }
  if (CheckBoxSecretKeySave->isChecked())
  {
    QString LStored = LIni.ReadString(DialogAESUnit::CSection, QStringLiteral("SecretKey"), QString());
    QString LKey = DialogAESUnit::OpenStoredSecret(LStored, FKeepStoredKey);
    EditSecretKey->setText(LKey);
    DialogAESUnit::Wipe(LKey);
    DialogAESUnit::Wipe(LStored);
  }
  // Kept on disk, so that a later fix (the right key file back) still reads it.
  if (FKeepStoredKey || FKeepStoredIV)
    ShowErrorMessage(DialogAESUnit::ErrorText("StoredSecretUnreadable", "The stored secret key or IV cannot be read "
                                                                        "here; it stays stored as it is."));
}

// Writes the choices and, per Save box, either the sealed IV and key or their removal.
void TAESDialog::WriteSettings()
{
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(DialogAESUnit::CSection, QStringLiteral("CipherMode"), ComboBoxCipherMode->currentIndex());
  LIni.WriteInteger(DialogAESUnit::CSection, QStringLiteral("KeySize"), ComboBoxKeySize->currentIndex());
  LIni.WriteBoolean(DialogAESUnit::CSection, QStringLiteral("IVSave"), CheckBoxIVSave->isChecked());
  LIni.WriteBoolean(DialogAESUnit::CSection, QStringLiteral("SecretKeySave"), CheckBoxSecretKeySave->isChecked());
  const auto Store = [&LIni](const QString& AKey, bool ASave, bool AKeep, QLineEdit* AEdit)
  {
    if (!ASave)
    {
      // The user asked not to keep it: nothing of it stays on disk.
      LIni.DeleteKey(DialogAESUnit::CSection, AKey);
      return;
    }
    // An unreadable stored value with an empty edit is left as stored instead of being replaced by
    // an empty one.
    if (AKeep && AEdit->text().isEmpty())
      return;
    QByteArray LPlain = AEdit->text().toUtf8();
    try
    {
      LIni.WriteString(DialogAESUnit::CSection, AKey, SealSecret(LPlain));
    }
    catch (const ESecretStoreError& E)
    {
      // Never written in the clear; an older value stays as it was.
      ShowErrorMessage(E.Message());
    }
    DialogAESUnit::Wipe(LPlain);
  };
  Store(QStringLiteral("IV"), CheckBoxIVSave->isChecked(), FKeepStoredIV, EditIV);
  Store(QStringLiteral("SecretKey"), CheckBoxSecretKeySave->isChecked(), FKeepStoredKey, EditSecretKey);
  // Writes the changes made above to the ini file.
  LIni.UpdateFile();
}

// A new size invalidates the typed key, so it is cleared; calling EditSecretKeyChange refreshes
// the counter even when the edit was already empty and clear() changed no text.
void TAESDialog::ComboBoxKeySizeChange()
{
  EditSecretKey->setMaxLength(KeyBytes());
  EditSecretKey->clear();
  EditSecretKeyChange();
}

void TAESDialog::EditSecretKeyChange()
{
  const qsizetype LLength = EditSecretKey->text().size();
  // Example: five characters at 256 bits show "Secret Key [5/32]".
  LabelSecretKey->setText(LLength == 0 ? FSecretKey
                                       : QStringLiteral("%1 [%2/%3]").arg(FSecretKey).arg(LLength).arg(KeyBytes()));
}

void TAESDialog::EditIVChange()
{
  const qsizetype LLength = EditIV->text().size();
  LabelIV->setText(LLength == 0 ? FIV : QStringLiteral("%1 [%2/16]").arg(FIV).arg(LLength));
}

// Checks run in this order, and the first failure shows its message and focuses the control at
// fault.
bool TAESDialog::Check()
{
  const auto Fail = [](const QString& AMessage, QWidget* AFocus)
  {
    ShowErrorMessage(AMessage);
    AFocus->setFocus();
    return false;
  };
  if (ComboBoxCipherMode->currentIndex() == -1)
    return Fail(DialogAESUnit::ErrorText("SelectCipherMode", "Select cipher mode."), ComboBoxCipherMode);
  if (ComboBoxKeySize->currentIndex() == -1)
    return Fail(DialogAESUnit::ErrorText("SelectKeySize", "Select key size in bits."), ComboBoxKeySize);
  const qsizetype LIVLength = EditIV->text().size();
  if (LIVLength != 0 && LIVLength != 16)
    return Fail(DialogAESUnit::ErrorText("LengthOfIV", "Length of initialization vector (IV) must be 16."), EditIV);
  // For 192 bits the key must be 24 characters; the message gets 24 and 192.
  if (EditSecretKey->text().size() != KeyBytes())
    return Fail(
        Format(DialogAESUnit::ErrorText("LengthOfSecretKey", "Length of secret key must be %d for %d bits key size."),
               {KeyBytes(), KeyBytes() * 8}),
        EditSecretKey);
  // Turning a character into "?" would make a key nobody typed.
  const QString LNotANSI =
      DialogAESUnit::ErrorText("CharacterNotInANSI", "The text holds a character the ANSI code page "
                                                     "cannot hold.");
  if (!DialogAESUnit::CanEncode(EditIV->text()))
    return Fail(LNotANSI, EditIV);
  if (!DialogAESUnit::CanEncode(EditSecretKey->text()))
    return Fail(LNotANSI, EditSecretKey);
  return true;
}

void TAESDialog::ButtonOKClick()
{
  if (!Check())
    return;
  WriteSettings();
  done(mrOk);
}

bool TAESDialog::Execute(TAESExecuteType AType, TVelloc* AEditor)
{
  // Every return schedules deletion, so each instance serves one Execute and Instance then yields
  // null.
  const auto LFree = qScopeGuard([this] { deleteLater(); });
  FType = AType;
  const bool LEncrypt = AType == TAESExecuteType::etEncrypt;
  const QString LTitle = QStringLiteral("AES ") + DialogAESUnit::ConstantText(LEncrypt ? "Encryption" : "Decryption");
  setWindowTitle(LTitle);
  ButtonOK->setText(DialogAESUnit::ConstantText(LEncrypt ? "Encrypt" : "Decrypt"));
  // The base label texts are taken before EditSecretKeyChange and EditIVChange append counters, so
  // the counters never pile up.
  FSecretKey = LabelSecretKey->text();
  FIV = LabelIV->text();
  ReadSettings();
  EditSecretKeyChange();
  EditIVChange();
  // Mode and size mostly keep their last choice; the key is what is typed.
  EditSecretKey->setFocus();
  // Cancel, or no editor, ends without touching any text.
  if (RunModal(this) != mrOk || !AEditor)
    return false;

  const TAESMode LMode = ComboBoxCipherMode->currentIndex() == 0 ? TAESMode::amECB : TAESMode::amCBC;
  const int32_t LBits = KeyBytes() * 8;
  // Bytes are taken before the edits are cleared; both buffers are wiped by LWipe on every return.
  QByteArray LKey = AESTextBytes(EditSecretKey->text());
  QByteArray LIV = AESTextBytes(EditIV->text());
  EditSecretKey->clear();
  EditIV->clear();
  const auto LWipe = qScopeGuard(
      [&]
      {
        DialogAESUnit::Wipe(LKey);
        DialogAESUnit::Wipe(LIV);
      });

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  // With no selection the whole text is processed.
  if (!AEditor->SelectionAvailable())
    AEditor->SelectAll();
  // Taken before the replacement, while it still marks the selection's end.
  const TVellocTextPosition LEnd = AEditor->SelectionEndPosition();
  QString LResult;
  try
  {
    const QString LInput = AEditor->SelectedText();
    LResult = LEncrypt ? AESEncrypt(LMode, LBits, LKey, LIV, LInput) : AESDecrypt(LMode, LBits, LKey, LIV, LInput);
  }
  catch (const EAESError&)
  {
    // Nothing was changed; the document stays as it was.
    QGuiApplication::restoreOverrideCursor();
    ShowErrorMessage(DialogAESUnit::ErrorText("InvalidInput", "Invalid input."));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }
  // Text after the selection on its last line keeps its blanks.
  const bool LTrimLast = LEnd.Char > AEditor->Lines()->operator[](LEnd.Line).size();
  LResult = TrimResultTrailingSpaces(LResult, LTrimLast);
  AEditor->BeginUndoBlock();
  {
    const auto LEndBlock = qScopeGuard([AEditor] { AEditor->EndUndoBlock(); });
    const TVellocTextPosition LPosition = AEditor->TextPosition();
    // A caret entry at the current position goes into the same undo block as the replacement.
    AEditor->UndoList()->AddChange(TVellocChangeReason::crCaret, LPosition, LPosition, LPosition, QString(),
                                   TVellocSelectionMode::smNormal, 0);
    AEditor->SetSelectedText(LResult);
  }
  // The inserted copy stays in the editor; this buffer is wiped.
  DialogAESUnit::Wipe(LResult);
  AEditor->MoveCaretToBeginning();
  AEditor->EnsureCursorPositionVisible();
  return true;
}

/*
 * Checks the update server for a newer version and takes a package through download, digest check
 * and reveal. CheckForUpdates fetches the version text with FetchBytes and compares it with the
 * running version. After the user agrees and picks a format, the download dialog fetches the file.
 * The ".sha256" text beside the package is then fetched and compared with FileSHA256 of the file,
 * and a missing or differing digest deletes it. The base address, running version and reveal
 * handler are process-wide function statics that the setters replace. Each fetch waits in a local
 * event loop that ignores user input.
 */
#include "Scrivora.Update.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ConfirmDownload.h"
#include "Scrivora.Dialog.DownloadURL.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Velloc.Encoding.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <openssl/evp.h>

#ifndef SCRIVORA_UPDATE_URL
#define SCRIVORA_UPDATE_URL "https://updates.scrivora.invalid/"
#endif

namespace
{

// The name both callers pass as AApplicationName; it also names the package, so a 64-bit build
// with the exe format asks for "Scrivora64.exe".
const QString CApplicationTitle = QStringLiteral("Scrivora");

// Made on first use and empty until a setter runs; empty means the build's value is used.
QString& BaseURLOverride()
{
  static QString LValue;
  return LValue;
}

QString& RunningVersionOverride()
{
  static QString LValue;
  return LValue;
}

// Empty by default, which makes CheckForUpdates fall back to ShowInExplorer.
TRevealHandler& RevealHandler()
{
  static TRevealHandler LHandler;
  return LHandler;
}

// One GET of at most AMaxBytes, never from a cache. False with the reason
// when no answer with status 200 came.
bool FetchBytes(const QString& AURL, qint64 AMaxBytes, QByteArray& ABytes, QString& AError)
{
  // Cleared first, so that a refused address leaves no bytes from an earlier call.
  ABytes.clear();
  // Checked before any request, and again on the final address after redirects.
  if (!IsAllowedUpdateURL(AURL))
  {
    AError = QStringLiteral("the address %1 is not a secure one").arg(AURL);
    return false;
  }
  QNetworkAccessManager LManager;
  QNetworkRequest LRequest{QUrl(AURL)};
  // With this policy a redirect from https to plain http is not followed.
  LRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  LRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // 30 seconds without any transfer ends the reply with an error.
  LRequest.setTransferTimeout(30000);
  QNetworkReply* LReply = LManager.get(LRequest);
  // Declared after LManager, so the reply is deleted on every return and before its manager goes.
  const auto LFree = qScopeGuard([LReply] { delete LReply; });
  QEventLoop LLoop;
  bool LTooLong = false;
  QObject::connect(LReply, &QNetworkReply::readyRead, &LLoop,
                   [&]
                   {
                     // Reads only what still fits: with AMaxBytes 4096 and 4000 held, at most 96
                     // more. When more is still waiting at the limit, the reply is aborted and
                     // marked too long, so the abort is not reported as a network error.
                     ABytes += LReply->read(AMaxBytes - ABytes.size());
                     if (ABytes.size() >= AMaxBytes && LReply->bytesAvailable() > 0)
                     {
                       LTooLong = true;
                       LReply->abort();
                     }
                   });
  QObject::connect(LReply, &QNetworkReply::finished, &LLoop, &QEventLoop::quit);
  // Only the query's own events: no command of the user runs meanwhile.
  if (!LReply->isFinished())
    LLoop.exec(QEventLoop::ExcludeUserInputEvents);
  // Picks up what arrived without a readyRead signal, up to the limit.
  if (!LTooLong && ABytes.size() < AMaxBytes)
    ABytes += LReply->read(AMaxBytes - ABytes.size());
  // Checked in order: a network error (not for a reply cut for length), a status other than 200 (0
  // when no HTTP answer came), then the final address after redirects.
  const int LStatus = LReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (LReply->error() != QNetworkReply::NoError && !LTooLong)
    AError = LReply->errorString();
  else if (LStatus != 200)
    AError = QStringLiteral("Unexpected response %1 - %2")
                 .arg(LStatus)
                 .arg(LReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  else if (!IsAllowedUpdateURL(LReply->url().toString()))
    AError = QStringLiteral("the address %1 is not a secure one").arg(LReply->url().toString());
  // True only when no check above set a reason.
  return AError.isEmpty();
}

// The digest the server publishes for a package: its first field, 64 hex digits.
QString PublishedDigest(const QString& APackageURL)
{
  QByteArray LBytes;
  QString LError;
  // The digest sits at the package address plus ".sha256"; 4096 bytes holds far more than one
  // line.
  if (!FetchBytes(APackageURL + QStringLiteral(".sha256"), 4096, LBytes, LError))
    return QString();
  // The first whitespace-separated field, so a line giving the digest, a blank and the file name
  // yields the digest alone.
  const QString LField =
      QString::fromLatin1(LBytes).section(QRegularExpression(QStringLiteral("\\s+")), 0, 0, QString::SectionSkipEmpty);
  // Anything but exactly 64 hex digits counts as no digest; lower case matches the toHex output of
  // FileSHA256.
  static const QRegularExpression CHex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  return CHex.match(LField).hasMatch() ? LField.toLower() : QString();
}

} // namespace

QString UpdateBaseURL()
{
  // A set override wins; the trailing "/" lets callers append "downloads/" or the script name
  // directly.
  QString LBase = BaseURLOverride().isEmpty() ? QStringLiteral(SCRIVORA_UPDATE_URL) : BaseURLOverride();
  if (!LBase.endsWith(u'/'))
    LBase += u'/';
  return LBase;
}

QString UpdateRunningVersion()
{
  // GetFileVersion is asked on each call unless a version was set.
  return RunningVersionOverride().isEmpty() ? GetFileVersion() : RunningVersionOverride();
}

void SetUpdateRunningVersion(const QString& AValue)
{
  RunningVersionOverride() = AValue;
}

void SetUpdateBaseURL(const QString& AValue)
{
  BaseURLOverride() = AValue;
}

bool IsAllowedUpdateURL(const QString& AURL)
{
  const QUrl LUrl(AURL);
  if (!LUrl.isValid() || LUrl.host().isEmpty())
    return false;
  if (LUrl.scheme() == u"https")
    return true;
  if (LUrl.scheme() != u"http")
    return false;
  const QString LHost = LUrl.host();
  return LHost == u"localhost" || QHostAddress(LHost).isLoopback();
}

QString UpdatePackageFilename(const QString& AApplicationName, int AResult)
{
  QString LExtension;
  switch (AResult)
  {
  case TConfirmDownloadDialog::CResultExe: LExtension = QStringLiteral(".exe"); break;
  case TConfirmDownloadDialog::CResultMsi: LExtension = QStringLiteral(".msi"); break;
  case TConfirmDownloadDialog::CResultZip: LExtension = QStringLiteral(".zip"); break;
  case TConfirmDownloadDialog::CResult7Zip: LExtension = QStringLiteral(".7z"); break;
  default: return QString();
  }
  // Blanks are removed and the pointer width in bits added: on a 64-bit build, "My App" with
  // CResultZip gives "MyApp64.zip".
  return QString(AApplicationName).remove(u' ') + QString::number(sizeof(void*) * 8) + LExtension;
}

QString FileSHA256(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    return QString();
  EVP_MD_CTX* LContext = EVP_MD_CTX_new();
  // The guard frees the context on every return below.
  const auto LFree = qScopeGuard([LContext] { EVP_MD_CTX_free(LContext); });
  if (!LContext || EVP_DigestInit_ex(LContext, EVP_sha256(), nullptr) != 1)
    return QString();
  // Hashed in blocks of 128 KiB, so the file's size does not set the memory used. A read error at
  // any point gives empty, never a digest of part of the file.
  QByteArray LBlock(131072, Qt::Uninitialized);
  for (;;)
  {
    const qint64 LRead = LFile.read(LBlock.data(), LBlock.size());
    if (LRead < 0)
      return QString();
    if (LRead == 0)
      break;
    if (EVP_DigestUpdate(LContext, LBlock.constData(), size_t(LRead)) != 1)
      return QString();
  }
  unsigned char LDigest[EVP_MAX_MD_SIZE];
  unsigned int LLength = 0;
  if (EVP_DigestFinal_ex(LContext, LDigest, &LLength) != 1)
    return QString();
  // The 32 bytes of SHA-256 become 64 lower-case hex digits, the form PublishedDigest returns.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(LDigest), int(LLength)).toHex());
}

TRevealHandler SetRevealHandler(TRevealHandler AHandler)
{
  // Returns the handler it replaces, so a test can put it back.
  return std::exchange(RevealHandler(), std::move(AHandler));
}

void CheckForUpdates(const QString& AApplicationName, const QString& AVersion, bool AShowLatestMessage)
{
  try
  {
    const TLanguageDataModule& L = LanguageDataModule();
    QByteArray LBytes;
    QString LError;
    {
      // The wait cursor shows only during the version query; the guard restores it even when the
      // fetch throws.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const auto LCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
      FetchBytes(UpdateBaseURL() + QStringLiteral("newversioncheck.php"), 65536, LBytes, LError);
    }
    if (!LError.isEmpty())
    {
      // Only a check the user asked for says that it could not be done.
      if (AShowLatestMessage)
        ShowErrorMessage(QStringLiteral("Could not check for updates: ") + LError);
      return;
    }
    // Compared trimmed: a line break after the number hides no update.
    const QString LAnswer = TVellocEncoding::ANSI()->GetString(LBytes).trimmed();
    // An empty answer, or a comparison result of zero or less, counts as no update.
    if (LAnswer.isEmpty() || CompareVersions(AVersion, LAnswer) <= 0)
    {
      if (AShowLatestMessage)
        ShowInformationMessage(L.GetMessage(QStringLiteral("LatestVersion")));
      return;
    }
    // The message gets the new version, the name and a blank line as its three arguments.
    if (!ConfirmYesNo(Format(L.GetYesOrNoMessage(QStringLiteral("NewVersion")),
                             {LAnswer, AApplicationName, QStringLiteral("\r\n\r\n")})))
      return;
    // The dialog's result code picks the format; a code of no format ends the check.
    const QString LName = UpdatePackageFilename(AApplicationName, TConfirmDownloadDialog::ClassShowModal(nullptr));
    if (LName.isEmpty())
      return;
    const QString LURL = UpdateBaseURL() + QStringLiteral("downloads/") + LName;
    const QString LFile = DownloadURLDialog()->Open(LName, LURL);
    if (LFile.isEmpty())
      return;
    // Nothing downloaded is run: the package is checked against the digest
    // the server publishes, then shown for the user to install.
    const QString LExpected = PublishedDigest(LURL);
    // No digest, or one in the wrong form, and the downloaded file is deleted.
    if (LExpected.isEmpty())
    {
      QFile::remove(LFile);
      ShowErrorMessage(QStringLiteral("The package %1 could not be verified: the server gives no digest for it. "
                                      "It was not kept.")
                           .arg(LName));
      return;
    }
    // Both sides are lower-case hex, so the comparison is exact; an unreadable file gives empty
    // and fails too.
    if (FileSHA256(LFile) != LExpected)
    {
      QFile::remove(LFile);
      ShowErrorMessage(
          QStringLiteral("The package %1 does not match its published digest and was deleted.").arg(LName));
      return;
    }
    // A verified package is revealed only after a second yes.
    if (!ConfirmYesNo(L.GetMessage(QStringLiteral("InstallNewVersion"))))
      return;
    // A handler set by a test stands in for the file manager.
    if (RevealHandler())
      RevealHandler()(LFile);
    else
      ShowInExplorer(LFile);
  }
  catch (const Exception& E)
  {
    // Only the program's Exception type is turned into a message; other exceptions pass on.
    ShowErrorMessage(E.Message());
  }
}

void TMainForm::CheckForUpdates()
{
  ::CheckForUpdates(CApplicationTitle, UpdateRunningVersion(), false);
}

void RegisterUpdateOperations()
{
  SetCommandOperation(TEditorCommand::ecCheckForUpdates, [](TMainForm&, const TCommandArg& AData)
                      { ::CheckForUpdates(CApplicationTitle, UpdateRunningVersion(), AData.Integer() != 0); });
}

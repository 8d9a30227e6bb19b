/*
 * Wraps one libssh SSH session and its SFTP channel, built by Connect in a fixed order: options,
 * TCP connect, host-key check, login, SFTP start, then the server's canonical "." as the first
 * working folder. Every other call needs Connected() and reports errors through Fail, which logs
 * through OnMessage and throws ESftpError. Downloads keep up to CReadsInFlight reads of CChunk
 * bytes queued at once. Uploads over an existing file write a ".part" file first and swap it in
 * through PutInPlace. The thread-local GLogTarget sends libssh's log lines to the client that last
 * connected on the current thread.
 */
#include "MyComponent.SftpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <deque>
#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/stat.h>

namespace
{

// Size of each read request in a download and the largest write in an upload: 32 KiB.
constexpr uint32_t CChunk = 32 * 1024;
// Download pipelining depth: at most 16 requests of CChunk bytes are outstanding, so no more than
// 512 KiB is asked for ahead of what the device has taken.
constexpr int CReadsInFlight = 16;

// The client whose call runs now gets libssh's log lines.
thread_local TSftpClient* GLogTarget = nullptr;

// Matches libssh's log callback (priority, function, message, userdata) but uses only the message.
// The message is dropped when no client is the target on this thread.
void LogCallback(int, const char*, const char* AMessage, void*)
{
  if (GLogTarget && AMessage)
    GLogTarget->LibraryLog(QString::fromUtf8(AMessage));
}

// Falls back to a fixed text when there is no session or libssh has no error text, so a message
// from Fail always has a reason after the colon.
QString ErrorText(ssh_session ASession)
{
  const char* LText = ASession ? ssh_get_error(ASession) : nullptr;
  return LText && *LText ? QString::fromUtf8(LText) : QStringLiteral("unknown error");
}

} // namespace

// Declared only by name in the header, so only this file needs libssh's types. Sftp stays null
// until Connect has started the subsystem, and Connected tests exactly that.
struct TSftpClient::TSession
{
  ssh_session Ssh = nullptr;
  sftp_session Sftp = nullptr;
};

TSftpClient::TSftpClient(bool AVerbose, QObject* AParent) : QObject(AParent), FVerbose(AVerbose) {}

// Clears the thread's log target only when it is this client, so another client's logging on the
// same thread keeps working.
TSftpClient::~TSftpClient()
{
  Disconnect();
  if (GLogTarget == this)
    GLogTarget = nullptr;
}

// Library lines reach OnMessage only in verbose mode, while the client's own messages always do.
void TSftpClient::LibraryLog(const QString& AText)
{
  if (FVerbose)
    Message(AText);
}

void TSftpClient::Message(const QString& AText)
{
  if (OnMessage)
    OnMessage(AText);
}

// Builds "what: libssh error" from the session's last error, reports it, then throws. It is
// declared noreturn, so callers go on as if a null handle could not pass this point.
void TSftpClient::Fail(const QString& AWhat)
{
  const QString LText = AWhat + QStringLiteral(": ") + ErrorText(FSession ? FSession->Ssh : nullptr);
  Message(LText);
  throw ESftpError(LText);
}

// True only after sftp_init succeeded in Connect. Disconnect deletes the session, which makes it
// false again.
bool TSftpClient::Connected() const
{
  return FSession && FSession->Sftp;
}

// Sets mode 0700 only on a folder made here and 0600 only on a file made here, so an existing
// folder or file keeps its modes. The path is returned even when creating it failed.
QString TSftpClient::KnownHostsFile()
{
  const QString LFolder = QDir::homePath() + QStringLiteral("/.ssh");
  if (!QFileInfo(LFolder).isDir() && QDir().mkpath(LFolder))
    ::chmod(QFile::encodeName(LFolder).constData(), 0700);
  const QString LFile = LFolder + QStringLiteral("/known_hosts");
  if (!QFileInfo::exists(LFile))
  {
    QFile LNew(LFile);
    if (LNew.open(QIODevice::WriteOnly))
      LNew.close();
    ::chmod(QFile::encodeName(LFile).constData(), 0600);
  }
  return LFile;
}

// Frees the SFTP channel before the SSH session it runs on, then the holder. A second call returns
// at once.
void TSftpClient::Disconnect()
{
  if (!FSession)
    return;
  if (FSession->Sftp)
    sftp_free(FSession->Sftp);
  if (FSession->Ssh)
  {
    ssh_disconnect(FSession->Ssh);
    ssh_free(FSession->Ssh);
  }
  delete FSession;
  FSession = nullptr;
}

// Any earlier connection is dropped first. On every failure the half-built session is freed before
// the exception leaves, so a failed Connect leaves Connected() false.
void TSftpClient::Connect()
{
  Disconnect();
  FSession = new TSession;
  FSession->Ssh = ssh_new();
  if (!FSession->Ssh)
    throw ESftpError(QStringLiteral("cannot make an SSH session"));
  ssh_session S = FSession->Ssh;
  // From here on, log lines libssh emits on this thread go to this client.
  GLogTarget = this;
  ssh_set_log_callback(&LogCallback);
  const int LVerbosity = FVerbose ? SSH_LOG_PROTOCOL : SSH_LOG_NOLOG;
  // libssh reads option values through pointers, so each value is first held in a local of the
  // type that option expects.
  const bool LNoConfig = false;
  const long LTimeout = TimeoutSeconds;
  const unsigned int LPort = unsigned(Port);
  const QByteArray LHost = HostName.toUtf8();
  const QByteArray LUser = UserName.toUtf8();
  const QByteArray LKnownHosts = QFile::encodeName(KnownHostsFile());
  // The dialog is the whole configuration: no ~/.ssh/config.
  ssh_options_set(S, SSH_OPTIONS_PROCESS_CONFIG, &LNoConfig);
  ssh_options_set(S, SSH_OPTIONS_LOG_VERBOSITY, &LVerbosity);
  ssh_options_set(S, SSH_OPTIONS_HOST, LHost.constData());
  ssh_options_set(S, SSH_OPTIONS_PORT, &LPort);
  // An empty user name is not passed, which leaves libssh's own default in place.
  if (!LUser.isEmpty())
    ssh_options_set(S, SSH_OPTIONS_USER, LUser.constData());
  ssh_options_set(S, SSH_OPTIONS_TIMEOUT, &LTimeout);
  ssh_options_set(S, SSH_OPTIONS_KNOWNHOSTS, LKnownHosts.constData());
  Message(QStringLiteral("Connecting to %1 port %2").arg(HostName).arg(Port));
  if (ssh_connect(S) != SSH_OK)
  {
    const QString LText = QStringLiteral("cannot connect to %1 port %2").arg(HostName).arg(Port);
    // Fail always throws, so the catch frees the session and rethrows the same ESftpError.
    try
    {
      Fail(LText);
    }
    catch (...)
    {
      Disconnect();
      throw;
    }
  }
  try
  {
    // The host key is checked before any credential is sent, and SFTP starts only after the login
    // has succeeded.
    VerifyHostKey();
    Authenticate();
    FSession->Sftp = sftp_new(S);
    if (!FSession->Sftp || sftp_init(FSession->Sftp) != SSH_OK)
      Fail(QStringLiteral("cannot start SFTP"));
    // The server resolves "." to the login folder, which becomes FWorkDir; "/" is used when the
    // server returns no path.
    char* LHome = sftp_canonicalize_path(FSession->Sftp, ".");
    FWorkDir = LHome ? QByteArray(LHome) : QByteArray("/");
    ssh_string_free_char(LHome);
    Message(QStringLiteral("Connected to %1").arg(HostName));
  }
  catch (...)
  {
    Disconnect();
    throw;
  }
}

// Only a key already recorded for this host passes without a question. Any other key's SHA-256
// fingerprint goes to OnVerifyHostKey, and a refusal or a missing handler throws. An accepted key
// is stored; for a changed key, the file's lines naming this host are removed first.
void TSftpClient::VerifyHostKey()
{
  ssh_session S = FSession->Ssh;
  const ssh_known_hosts_e LState = ssh_session_is_known_server(S);
  if (LState == SSH_KNOWN_HOSTS_OK)
    return;
  if (LState == SSH_KNOWN_HOSTS_ERROR)
    Fail(QStringLiteral("cannot check the host key"));
  ssh_key LKey = nullptr;
  if (ssh_get_server_publickey(S, &LKey) != SSH_OK)
    Fail(QStringLiteral("the server sent no host key"));
  unsigned char* LHash = nullptr;
  size_t LLength = 0;
  const int LResult = ssh_get_publickey_hash(LKey, SSH_PUBLICKEY_HASH_SHA256, &LHash, &LLength);
  // Only the hash is needed from here on, so the key is freed right after hashing.
  ssh_key_free(LKey);
  if (LResult != SSH_OK)
    Fail(QStringLiteral("cannot hash the host key"));
  char* LText = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, LHash, LLength);
  const QString LFingerprint = QString::fromLatin1(LText);
  ssh_string_free_char(LText);
  ssh_clean_pubkey_hash(&LHash);
  // CHANGED means a different key of the same type is stored for this host, OTHER that a key of
  // another type is. Both count as a changed key; every other state reaching here counts as a new
  // one.
  const bool LChanged = LState == SSH_KNOWN_HOSTS_CHANGED || LState == SSH_KNOWN_HOSTS_OTHER;
  const QString LFile = KnownHostsFile();
  if (!OnVerifyHostKey || !OnVerifyHostKey(HostName, Port, LFingerprint, LChanged, LFile))
  {
    const QString LWhy = LChanged ? QStringLiteral("the host key of %1 has changed; refused").arg(HostName)
                                  : QStringLiteral("the host key of %1 was not accepted").arg(HostName);
    Message(LWhy);
    throw ESftpError(LWhy);
  }
  if (LChanged)
  {
    // The old key's lines go; hashed lines of other hosts stay as they are.
    QFile LKnown(LFile);
    if (LKnown.open(QIODevice::ReadOnly))
    {
      // known_hosts names a host on port 22 bare and a host on any other port as [host]:port, e.g.
      // "[myhost]:2222". This marker is compared with each comma-separated name in a line's first
      // field.
      const QByteArray LMarker =
          Port == 22 ? HostName.toUtf8() : "[" + HostName.toUtf8() + "]:" + QByteArray::number(Port);
      QByteArray LKept;
      // Empty lines are dropped as well. A hashed name never equals the marker, so such lines are
      // kept. QSaveFile replaces the file only on commit.
      for (const QByteArray& LLine : LKnown.readAll().split('\n'))
        if (!LLine.isEmpty() && !LLine.split(' ').value(0).split(',').contains(LMarker))
          LKept += LLine + '\n';
      LKnown.close();
      QSaveFile LOut(LFile);
      if (LOut.open(QIODevice::WriteOnly))
      {
        LOut.write(LKept);
        LOut.commit();
      }
    }
  }
  // Stores the key the server sent in this session in the known-hosts file set in Connect.
  if (ssh_session_update_known_hosts(S) != SSH_OK)
    Fail(QStringLiteral("cannot store the host key"));
}

// With a key file, the key is the only method tried. Without one, password login is tried first,
// then keyboard-interactive with the same password.
void TSftpClient::Authenticate()
{
  ssh_session S = FSession->Ssh;
  if (!FKeyFile.isEmpty())
  {
    QFile LFile(FKeyFile);
    // A PuTTY key is recognised by its header within the first 64 bytes and rejected before libssh
    // sees it. A file that cannot be opened goes on to libssh's import, which then fails.
    if (LFile.open(QIODevice::ReadOnly) && LFile.read(64).startsWith("PuTTY-User-Key-File-"))
      throw ESftpError(QStringLiteral("key format not supported; convert it to OpenSSH format"));
    ssh_key LKey = nullptr;
    // KeyPassword is used when set, otherwise Password. When both are empty, nullptr is passed and
    // only an unencrypted key can load.
    const QByteArray LPassphrase = (KeyPassword.isEmpty() ? Password : KeyPassword).toUtf8();
    if (ssh_pki_import_privkey_file(QFile::encodeName(FKeyFile).constData(),
                                    LPassphrase.isEmpty() ? nullptr : LPassphrase.constData(), nullptr, nullptr,
                                    &LKey) != SSH_OK)
      throw ESftpError(QStringLiteral("cannot read the private key %1 (a wrong passphrase?)").arg(FKeyFile));
    const int LResult = ssh_userauth_publickey(S, nullptr, LKey);
    ssh_key_free(LKey);
    if (LResult != SSH_AUTH_SUCCESS)
      Fail(QStringLiteral("the server refused the key"));
    return;
  }
  const QByteArray LPassword = Password.toUtf8();
  if (ssh_userauth_password(S, nullptr, LPassword.constData()) == SSH_AUTH_SUCCESS)
    return;
  // Servers that ask through keyboard-interactive get the password as the
  // answer to their hidden prompts.
  int LResult = ssh_userauth_kbdint(S, nullptr, nullptr);
  // The server may send several rounds of prompts. Every prompt of every round gets the password,
  // and the loop ends on any result other than SSH_AUTH_INFO.
  while (LResult == SSH_AUTH_INFO)
  {
    const int LPrompts = ssh_userauth_kbdint_getnprompts(S);
    for (int LIndex = 0; LIndex < LPrompts; ++LIndex)
      ssh_userauth_kbdint_setanswer(S, unsigned(LIndex), LPassword.constData());
    LResult = ssh_userauth_kbdint(S, nullptr, nullptr);
  }
  if (LResult != SSH_AUTH_SUCCESS)
    Fail(QStringLiteral("login failed"));
}

// The server resolves the path, so an empty path ("."), like any relative path, is taken from the
// server's current folder and not from FWorkDir. The result must stat as a directory before it
// replaces FWorkDir; on any failure FWorkDir keeps its old value.
void TSftpClient::ChangeDir(const QByteArray& APath)
{
  if (!Connected())
    throw ESftpError(QStringLiteral("not connected"));
  char* LPath = sftp_canonicalize_path(FSession->Sftp, APath.isEmpty() ? "." : APath.constData());
  if (!LPath)
    Fail(QStringLiteral("no folder %1").arg(QString::fromUtf8(APath)));
  const QByteArray LResolved(LPath);
  ssh_string_free_char(LPath);
  sftp_attributes LAttributes = sftp_stat(FSession->Sftp, LResolved.constData());
  const bool LFolder = LAttributes && LAttributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
  sftp_attributes_free(LAttributes);
  if (!LFolder)
    throw ESftpError(QStringLiteral("%1 is no folder").arg(QString::fromUtf8(LResolved)));
  FWorkDir = LResolved;
}

// An empty path lists FWorkDir; any other path goes to the server as given. Reading stops when
// readdir returns null, and a listing that ends before EOF raises even though some entries were
// read.
QList<TSftpEntry> TSftpClient::ListDir(const QByteArray& APath)
{
  if (!Connected())
    throw ESftpError(QStringLiteral("not connected"));
  const QByteArray LPath = APath.isEmpty() ? FWorkDir : APath;
  sftp_dir LDir = sftp_opendir(FSession->Sftp, LPath.constData());
  if (!LDir)
    Fail(QStringLiteral("cannot list %1").arg(QString::fromUtf8(LPath)));
  QList<TSftpEntry> LEntries;
  while (sftp_attributes LAttributes = sftp_readdir(FSession->Sftp, LDir))
  {
    const QByteArray LName(LAttributes->name);
    if (LName != "." && LName != "..")
    {
      TSftpEntry LEntry;
      LEntry.RawName = LName;
      LEntry.Name = QString::fromUtf8(LName);
      LEntry.Size = int64_t(LAttributes->size);
      LEntry.Permissions = LAttributes->permissions;
      // File-type bits of the mode: 0x4000 under the mask 0xF000 is a directory, so e.g. mode
      // 040755 (0x41ED) gives true.
      LEntry.Directory = (LAttributes->permissions & 0xF000) == 0x4000;
      LEntry.Modified = QDateTime::fromSecsSinceEpoch(qint64(LAttributes->mtime));
      LEntries.append(LEntry);
    }
    sftp_attributes_free(LAttributes);
  }
  const bool LComplete = sftp_dir_eof(LDir);
  sftp_closedir(LDir);
  if (!LComplete)
    Fail(QStringLiteral("the listing of %1 broke off").arg(QString::fromUtf8(LPath)));
  return LEntries;
}

// Answers are taken strictly in request order, and each consumed answer lets LAsk refill the
// queue. With a known size, requests stop once LAsked reaches it, e.g. a 100 KiB file gets four
// requests that return 32, 32, 32 and 4 KiB. With an unknown size (fstat failed, -1), a zero
// answer stops new requests and the queue drains.
void TSftpClient::DownloadToDevice(const QByteArray& ARemote, QIODevice& ADevice)
{
  if (!Connected())
    throw ESftpError(QStringLiteral("not connected"));
  sftp_file LFile = sftp_open(FSession->Sftp, ARemote.constData(), O_RDONLY, 0);
  if (!LFile)
    Fail(QStringLiteral("cannot open %1").arg(QString::fromUtf8(ARemote)));
  sftp_attributes LAttributes = sftp_fstat(LFile);
  const int64_t LSize = LAttributes ? int64_t(LAttributes->size) : -1;
  sftp_attributes_free(LAttributes);
  std::deque<uint32_t> LRequests;
  int64_t LAsked = 0;
  int64_t LReceived = 0;
  QByteArray LBuffer(int(CChunk), Qt::Uninitialized);
  bool LFailed = false;
  const auto LAsk = [&]
  {
    while (int(LRequests.size()) < CReadsInFlight && (LSize < 0 || LAsked < LSize))
    {
      const int LId = sftp_async_read_begin(LFile, CChunk);
      // A failed request ends the main loop; requests already sent are still drained below.
      if (LId < 0)
      {
        LFailed = true;
        return;
      }
      LRequests.push_back(uint32_t(LId));
      LAsked += CChunk;
    }
  };
  LAsk();
  while (!LFailed && !LRequests.empty())
  {
    const uint32_t LId = LRequests.front();
    LRequests.pop_front();
    const int LRead = sftp_async_read(LFile, LBuffer.data(), CChunk, LId);
    if (LRead < 0)
    {
      LFailed = true;
      break;
    }
    // A zero answer means end of file: it adds no bytes and asks for nothing new.
    if (LRead == 0)
      continue;
    // A short write to the device counts as a failure.
    if (ADevice.write(LBuffer.constData(), LRead) != LRead)
    {
      LFailed = true;
      break;
    }
    LReceived += LRead;
    LAsk();
  }
  // Answers still in flight are read and dropped before the file closes.
  for (const uint32_t LId : LRequests)
    sftp_async_read(LFile, LBuffer.data(), CChunk, LId);
  sftp_close(LFile);
  // With a known size, the bytes received must match it exactly, so a file whose length changed
  // during the download raises.
  if (LFailed || (LSize >= 0 && LReceived != LSize))
    Fail(QStringLiteral("the download of %1 broke off").arg(QString::fromUtf8(ARemote)));
}

// QSaveFile writes to a temporary file. cancelWriting on any exception leaves the old local file
// as it was, and only commit puts the result in place.
void TSftpClient::DownloadToFile(const QByteArray& ARemote, const QString& ALocal)
{
  QSaveFile LFile(ALocal);
  if (!LFile.open(QIODevice::WriteOnly))
    throw ESftpError(QStringLiteral("cannot write %1").arg(ALocal));
  try
  {
    DownloadToDevice(ARemote, LFile);
  }
  catch (...)
  {
    LFile.cancelWriting();
    throw;
  }
  if (!LFile.commit())
    throw ESftpError(QStringLiteral("cannot write %1").arg(ALocal));
}

bool TSftpClient::Exists(const QByteArray& APath)
{
  // lstat, so a symbolic link counts as existing even when its target does not.
  sftp_attributes LAttributes = sftp_lstat(FSession->Sftp, APath.constData());
  sftp_attributes_free(LAttributes);
  return LAttributes != nullptr;
}

// A new name is written directly with mode 0644. For an existing file, "name.part" is written
// instead; it is deleted if the upload fails, and only a complete one goes to PutInPlace.
void TSftpClient::UploadFromDevice(QIODevice& ADevice, const QByteArray& ARemote)
{
  if (!Connected())
    throw ESftpError(QStringLiteral("not connected"));
  // Over an existing file: written beside it whole, then put in its place.
  const bool LReplace = Exists(ARemote);
  const QByteArray LTarget = LReplace ? ARemote + ".part" : ARemote;
  sftp_file LFile = sftp_open(FSession->Sftp, LTarget.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!LFile)
    Fail(QStringLiteral("cannot write %1").arg(QString::fromUtf8(LTarget)));
  bool LFailed = false;
  while (!LFailed)
  {
    // Reads until the device returns an empty chunk. A write that reports fewer bytes than the
    // chunk stops the loop.
    const QByteArray LChunk = ADevice.read(CChunk);
    if (LChunk.isEmpty())
      break;
    LFailed = sftp_write(LFile, LChunk.constData(), size_t(LChunk.size())) != LChunk.size();
  }
  // The file is closed even after a failed write, and a failed close on its own also fails the
  // upload.
  LFailed = sftp_close(LFile) != SSH_OK || LFailed;
  if (LFailed)
  {
    if (LReplace)
      sftp_unlink(FSession->Sftp, LTarget.constData());
    Fail(QStringLiteral("the upload of %1 broke off").arg(QString::fromUtf8(ARemote)));
  }
  if (LReplace)
    PutInPlace(LTarget, ARemote);
}

void TSftpClient::PutInPlace(const QByteArray& ANew, const QByteArray& ARemote)
{
  // An SFTP version 3 rename (libssh's) never replaces a file, so the old one
  // steps aside first and comes back when the new one cannot take its name.
  QByteArray LOld = ARemote + ".old";
  // Picks the first free name: e.g. a.txt.old, then a.txt.old2, a.txt.old3 and so on.
  for (int LNumber = 2; Exists(LOld); ++LNumber)
    LOld = ARemote + ".old" + QByteArray::number(LNumber);
  if (sftp_rename(FSession->Sftp, ARemote.constData(), LOld.constData()) != SSH_OK)
  {
    sftp_unlink(FSession->Sftp, ANew.constData());
    Fail(QStringLiteral("cannot replace %1").arg(QString::fromUtf8(ARemote)));
  }
  // If the new file cannot take the name, the old file is renamed back and the ".part" file
  // deleted, so ARemote keeps its old contents.
  if (sftp_rename(FSession->Sftp, ANew.constData(), ARemote.constData()) != SSH_OK)
  {
    sftp_rename(FSession->Sftp, LOld.constData(), ARemote.constData());
    sftp_unlink(FSession->Sftp, ANew.constData());
    Fail(QStringLiteral("cannot replace %1").arg(QString::fromUtf8(ARemote)));
  }
  // The new file is now in place, so the set-aside old file is deleted.
  sftp_unlink(FSession->Sftp, LOld.constData());
}

void TSftpClient::UploadFromFile(const QString& ALocal, const QByteArray& ARemote)
{
  QFile LFile(ALocal);
  if (!LFile.open(QIODevice::ReadOnly))
    throw ESftpError(QStringLiteral("cannot read %1").arg(ALocal));
  UploadFromDevice(LFile, ARemote);
  // Runs only after a complete upload, since any upload failure throws first.
  SetModifiedDate(ARemote, QFileInfo(ALocal).lastModified());
}

// Sets both access and modification time to ATime, in whole seconds.
void TSftpClient::SetModifiedDate(const QByteArray& ARemote, const QDateTime& ATime)
{
  if (!Connected())
    throw ESftpError(QStringLiteral("not connected"));
  timeval LTimes[2];
  LTimes[0].tv_sec = LTimes[1].tv_sec = time_t(ATime.toSecsSinceEpoch());
  LTimes[0].tv_usec = LTimes[1].tv_usec = 0;
  if (sftp_utimes(FSession->Sftp, ARemote.constData(), LTimes) != SSH_OK)
    Fail(QStringLiteral("cannot set the time of %1").arg(QString::fromUtf8(ARemote)));
}

// When not connected there is no session error to read, so the message ends in the fixed fallback
// text. New folders get mode 0755.
void TSftpClient::MakeDir(const QByteArray& APath)
{
  if (!Connected() || sftp_mkdir(FSession->Sftp, APath.constData(), 0755) != SSH_OK)
    Fail(QStringLiteral("cannot make %1").arg(QString::fromUtf8(APath)));
}

void TSftpClient::RemoveDir(const QByteArray& APath)
{
  if (!Connected() || sftp_rmdir(FSession->Sftp, APath.constData()) != SSH_OK)
    Fail(QStringLiteral("cannot remove %1").arg(QString::fromUtf8(APath)));
}

void TSftpClient::DeleteFile(const QByteArray& APath)
{
  if (!Connected() || sftp_unlink(FSession->Sftp, APath.constData()) != SSH_OK)
    Fail(QStringLiteral("cannot delete %1").arg(QString::fromUtf8(APath)));
}

void TSftpClient::Move(const QByteArray& AFrom, const QByteArray& ATo)
{
  // An existing ATo is not replaced; per the note in PutInPlace, the rename then fails.
  if (!Connected() || sftp_rename(FSession->Sftp, AFrom.constData(), ATo.constData()) != SSH_OK)
    Fail(QStringLiteral("cannot rename %1").arg(QString::fromUtf8(AFrom)));
}

#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QIODevice;

class ESftpError : public Exception
{
public:
  using Exception::Exception;
};

// One entry of a remote folder. The name's bytes are kept as the server sent
// them and used for every later call on the entry; Name is only for showing.
struct TSftpEntry
{
  QByteArray RawName;
  QString Name;
  int64_t Size = 0;
  bool Directory = false;
  uint32_t Permissions = 0;
  QDateTime Modified;
};

// An SFTP connection over libssh. Every blocking call is bounded by the
// timeout; host keys are checked against the user's known-hosts file, and
// nothing unknown or changed is accepted without the question's yes.
// Failures raise ESftpError with a readable message.
class TSftpClient : public QObject
{
  Q_OBJECT

public:
  explicit TSftpClient(bool AVerbose, QObject* AParent = nullptr);
  ~TSftpClient() override;

  QString HostName;
  QString UserName;
  int32_t Port = 22;
  // The account password, or with a key file its passphrase.
  QString Password;
  QString KeyPassword;
  int32_t TimeoutSeconds = 15;
  void SetKeyfile(const QString& AFilename) { FKeyFile = AFilename; }
  const QString& Keyfile() const { return FKeyFile; }

  void Connect();
  // Harmless when not connected.
  void Disconnect();
  bool Connected() const;

  // The working folder, kept here: SFTP has none of its own.
  const QByteArray& WorkDir() const { return FWorkDir; }
  void ChangeDir(const QByteArray& APath);
  QList<TSftpEntry> ListDir(const QByteArray& APath);
  // Into the device with several reads in flight; raises on any failure.
  void DownloadToDevice(const QByteArray& ARemote, QIODevice& ADevice);
  // The local file is replaced only by a complete download.
  void DownloadToFile(const QByteArray& ARemote, const QString& ALocal);
  // An existing remote file is replaced only by a complete upload.
  void UploadFromDevice(QIODevice& ADevice, const QByteArray& ARemote);
  void UploadFromFile(const QString& ALocal, const QByteArray& ARemote);
  void SetModifiedDate(const QByteArray& ARemote, const QDateTime& ATime);
  void MakeDir(const QByteArray& APath);
  void RemoveDir(const QByteArray& APath);
  void DeleteFile(const QByteArray& APath);
  void Move(const QByteArray& AFrom, const QByteArray& ATo);

  // A line of the library's own log (shown when verbose).
  void LibraryLog(const QString& AText);

  // The user's known-hosts file, made (0700 folder, 0600 file) when missing.
  static QString KnownHostsFile();

  // The connection's log, never with a password in it.
  std::function<void(const QString& AText)> OnMessage;
  // An unknown (AChanged false) or changed key: true accepts and stores it.
  // Unset, every such key is refused.
  std::function<bool(const QString& AHost, int32_t APort, const QString& AFingerprint, bool AChanged,
                     const QString& AKnownHostsFile)>
      OnVerifyHostKey;

private:
  void Message(const QString& AText);
  [[noreturn]] void Fail(const QString& AWhat);
  void VerifyHostKey();
  void Authenticate();
  bool Exists(const QByteArray& APath);
  // ANew (complete) takes ARemote's name; the old file stays on failure.
  void PutInPlace(const QByteArray& ANew, const QByteArray& ARemote);

  bool FVerbose;
  QString FKeyFile;
  QByteArray FWorkDir;
  struct TSession;
  TSession* FSession = nullptr;
};

#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>

// The per-user key cannot be made or read.
class ESecretStoreError : public Exception
{
public:
  using Exception::Exception;
};

// Secrets kept in settings files are sealed with AES-256-GCM under a random
// key of the user's own, kept in the data folder (not beside the settings, so
// a shared settings file gives nothing away). The sealed text is one line:
// a prefix naming the form, then Base64 of nonce, cipher text and tag.

// Seals the bytes; the key is created on first use. Raises ESecretStoreError
// when the key file cannot be made or read, or is refused: a link, not this
// user's, or open to group or others.
QString SealSecret(const QByteArray& APlain);

// Opens a sealed text. False when it is not in the sealed form, was sealed
// under another key, is damaged, or no key can be read; when a key file is
// there but cannot be used (refused or unreadable), AReason gets why.
bool UnsealSecret(const QString& ASealed, QByteArray& APlain, QString* AReason = nullptr);

// Whether the text carries the sealed form's prefix.
bool IsSealedSecret(const QString& AText);

// $XDG_DATA_HOME/scrivora/secret.key
QString SecretKeyFilename();

// Creates the folder and its missing parents, each new one with mode 0700
// (folders that exist keep their mode). False when one cannot be made.
bool ForcePrivateDirectories(const QString& APath);

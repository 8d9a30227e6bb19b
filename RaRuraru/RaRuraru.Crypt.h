#pragma once

#include <QString>

// The stored form of a password: sealed under the user's own key, one line.
// An empty password gives an empty text. When no key can be made the failure
// is shown and the result is empty: a password is never stored in the clear.
QString EncryptString(const QString& AText);

// The password of a stored form. Values written in plain Base64 by earlier
// versions are still read (the caller writes them back sealed). Anything that
// cannot be opened gives an empty password.
QString DecryptString(const QString& AInput);

// Base64 of the text taken as 8-bit characters: each character up to U+00FF
// is one byte, any other becomes "?".
QString EncodeMIME(const QString& AIn);
// Each byte of the Base64 text back as the character of the same number.
QString DecodeMIME(const QString& AIn);

#pragma once
// The source-control login store: the printable form in which a session file
// keeps a source-control password. It is DES-ECB under a key that every
// installation shares, so it is obfuscation that keeps the password out of
// plain sight, not protection: anyone with the key reads every stored password.
#include <QString>

// Name of the installation setting that holds the login key as 16
// hexadecimal digits, and the key used while none is configured.
extern const char kLoginKeySetting[];
extern const char kDefaultLoginKey[];

// Sets the process-wide login key from 16 hexadecimal digits; any other text
// is refused (false) and the key stays as it was.
bool setLoginKey(const QString& hexKey);
// The login key in use, as 16 upper-case hexadecimal digits.
QString loginKey();

// The stored form of a password: upper-case hexadecimal text of the
// enciphered password bytes, zero-padded to whole 8-byte blocks. Being
// readable by anyone with the shared key, it is not for files others read:
// session files keep no password at all.
QString encipherLoginText(const QString& text);
// The password of a stored form; an incomplete last block is ignored.
QString decipherLogin(const QString& text);

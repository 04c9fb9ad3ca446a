#pragma once

// What makes a downloaded update package safe to hand to the installer: its local name, and its
// detached signature (the ".sig" beside it on the server), the Ed25519 signature of the package's
// SHA-512 digest made with the maker's key.

#include <QByteArray>
#include <QString>

// "setup" followed by the extension of the whole address taken as a file name: from its last dot
// that follows its last "\" or ":" (".deb" for ".../selfix-guide_25.1.0_amd64.deb" and for
// ".../get.aspx?file=x.deb"). Where that is no extension a file name can hold (".com/setup" of
// "http://dl.example.com/setup"), the extension of the last part of the address's path, or none.
// An extension that holds any character other than letters, digits, "-" and "_", or that is
// longer than 16 characters, is no extension: the name never leaves the folder it is meant for
// and never carries the host or the path.
QString UpdateSetupFileName(const QString& downloadUrl);

// Where the package's detached signature is: the package's address followed by ".sig".
QString UpdateSignatureUrl(const QString& downloadUrl);

// The Ed25519 public key (32 bytes) of the build setting SELFIX_UPDATE_PUBLIC_KEY.
QByteArray UpdatePublicKey();

// Size of a detached signature: the two 32-byte halves R and S.
inline constexpr int kUpdateSignatureSize = 64;

// True when `signature` is the Ed25519 signature of `sha512Digest` (64 bytes) for `publicKey`
// (32 bytes). Anything of the wrong size, and any failure of the library, answers false.
bool VerifyUpdateSignature(const QByteArray& sha512Digest, const QByteArray& signature,
                           const QByteArray& publicKey = UpdatePublicKey());

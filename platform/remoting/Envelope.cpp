/*
 * Encrypts and authenticates messages with libgcrypt, using a key derived once when the password
 * is set. A wrapped message is the marker, the nonce, the ciphertext and the tag, in that order,
 * and unwrapping cuts it at the same offsets. Both directions refuse to work until a password has
 * produced a key. Each message gets a cipher handle of its own, so no cipher state carries over to
 * the next.
 */
#include "platform/remoting/Envelope.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Gcrypt.h"

#include <gcrypt.h>

namespace {

// The salt is fixed: the password is a long random secret shared by client and server, and the
// key must come out the same on both sides without an extra exchange.
const char kKdfSalt[] = "Selfix envelope key v1";

class Cipher {
public:
    // AES-256 takes a key of exactly 32 bytes, the length SetPassword derives.
    explicit Cipher(const QByteArray& key) {
        if (gcry_cipher_open(&handle_, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) ||
            gcry_cipher_setkey(handle_, key.constData(), key.size()))
            throw EROException(QStringLiteral("The message envelope could not be set up."));
    }
    ~Cipher() { gcry_cipher_close(handle_); }
    gcry_cipher_hd_t operator*() const { return handle_; }

private:
    gcry_cipher_hd_t handle_ = nullptr;
};

} // namespace

TROAESEncryptionEnvelope::TROAESEncryptionEnvelope() {
    InitGcrypt();
}

TROAESEncryptionEnvelope::~TROAESEncryptionEnvelope() {
    key_.fill('\0');
}

void TROAESEncryptionEnvelope::SetPassword(const QString& password) {
    password_ = password;
    // The old key is overwritten and dropped before the new one is derived. If the derivation
    // throws, or the password is empty, the key stays empty and Wrap and Unwrap refuse to run.
    key_.fill('\0');
    key_.clear();
    if (password.isEmpty())
        return;
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, '\0');
    // The size minus one leaves out the terminating null, so the salt is 22 bytes. Salt, hash and
    // iteration count all shape the key: a change to one of them on one side makes the two sides
    // unable to read each other.
    if (gcry_kdf_derive(secret.constData(), secret.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256,
                        kKdfSalt, sizeof(kKdfSalt) - 1, kKdfIterations, key.size(), key.data()))
        throw EROException(QStringLiteral("The message envelope key could not be derived."));
    key_ = key;
}

QByteArray TROAESEncryptionEnvelope::Wrap(const QByteArray& data) {
    if (key_.isEmpty())
        throw EROException(QStringLiteral("The message envelope has no password."));
    const QByteArray marker = Marker();
    QByteArray out = marker;
    QByteArray nonce(kNonceSize, '\0');
    // GCM loses its protection if a nonce repeats under the same key, so a new one is made per
    // message. It is not secret and travels in the clear.
    gcry_create_nonce(nonce.data(), nonce.size());
    out.append(nonce);
    Cipher cipher(key_);
    QByteArray body(data.size(), '\0');
    QByteArray tag(kTagSize, '\0');
    // The order matters: nonce, then the marker as authenticated data, then the text, then the tag
    // over all of it. The first call that fails skips the rest.
    if (gcry_cipher_setiv(*cipher, nonce.constData(), nonce.size()) ||
        gcry_cipher_authenticate(*cipher, marker.constData(), marker.size()) ||
        gcry_cipher_encrypt(*cipher, body.data(), body.size(), data.constData(), data.size()) ||
        gcry_cipher_gettag(*cipher, tag.data(), tag.size()))
        throw EROException(QStringLiteral("The message could not be encrypted."));
    out.append(body);
    out.append(tag);
    return out;
}

QByteArray TROAESEncryptionEnvelope::Unwrap(const QByteArray& data) {
    if (key_.isEmpty())
        throw EROException(QStringLiteral("The message envelope has no password."));
    const QByteArray marker = Marker();
    // With the 3-byte marker the overhead is 3 + 12 + 16 = 31 bytes. A 131-byte message therefore
    // holds a 100-byte body, and one of exactly 31 bytes is a valid empty message.
    const qsizetype overhead = marker.size() + kNonceSize + kTagSize;
    if (data.size() < overhead || !data.startsWith(marker))
        throw EROException(QStringLiteral("The encrypted message is malformed."));
    const char* nonce = data.constData() + marker.size();
    const char* body = nonce + kNonceSize;
    const qsizetype bodySize = data.size() - overhead;
    const char* tag = body + bodySize;
    Cipher cipher(key_);
    QByteArray plain(bodySize, '\0');
    if (gcry_cipher_setiv(*cipher, nonce, kNonceSize) ||
        gcry_cipher_authenticate(*cipher, marker.constData(), marker.size()) ||
        gcry_cipher_decrypt(*cipher, plain.data(), plain.size(), body, bodySize))
        throw EROException(QStringLiteral("The message could not be decrypted."));
    // The tag can be checked only after decryption, so the plain text exists before it is known to
    // be genuine. On a mismatch it is wiped and never returned.
    if (gcry_cipher_checktag(*cipher, tag, kTagSize)) {
        plain.fill('\0');
        throw EROException(
            QStringLiteral("The encrypted message failed authentication: it was altered or "
                           "encrypted with another password."));
    }
    return plain;
}

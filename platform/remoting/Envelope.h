#pragma once

// The encryption envelope around every service message: AES-256-GCM with a key derived from the
// envelope password, a fresh random nonce per message, the marker "AES" authenticated with it.

#include "platform/remoting/Message.h"

class TROAESEncryptionEnvelope : public TROMessageEnvelope {
public:
    TROAESEncryptionEnvelope();
    ~TROAESEncryptionEnvelope() override;

    const QString& Password() const { return password_; }
    // Derives the key at once (PBKDF2-HMAC-SHA256, see docs/wire-format.md).
    void SetPassword(const QString& password);

    QByteArray Marker() const override { return QByteArrayLiteral("AES"); }
    QByteArray Wrap(const QByteArray& data) override;
    QByteArray Unwrap(const QByteArray& data) override;

    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;
    static constexpr int kKdfIterations = 10000;

private:
    QString password_;
    QByteArray key_; // 32 bytes once a password is set
};

// Decoding of stored passwords: whatever a user-writable registry file holds in a "Password" or
// "LastPassword" value reaches DecryptString. The input is tried as that text, and Base64-encoded
// as cipher text of any length; DecryptString must answer either way without raising, and the
// text itself must come back whole from EncryptString and DecryptString.

#include "foundation/kpfStringFuncs.h"
#include "tests/fuzz/Seeds.h"

namespace {

const QString kKey = QStringLiteral("Zq8vN3tLw5xR2mYc7bKp1sHd4gFj6aEu");

void WriteSeeds(const QString& folder) {
    int n = 0;
    for (const QString& password :
         {QString(), QStringLiteral("Tweeter#2024"), QStringLiteral("p\u00e4ss w\u00f6rd \u20ac"),
          QString(100, QLatin1Char('x'))})
        WriteSeed(folder, QStringLiteral("cipher-%1.seed").arg(n++),
                  EncryptString(password, kKey).toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(&WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    DecryptString(text, kKey);
    DecryptString(QString::fromLatin1(bytes.toBase64()), kKey);
    if (DecryptString(EncryptString(text, kKey), kKey) != text)
        std::abort();
    return 0;
}

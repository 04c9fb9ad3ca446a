#include "services/updates/ovUpdatePackage.h"

#include "BuildConfig.h"
#include "platform/remoting/Gcrypt.h"

#include <QUrl>

#include <algorithm>

#include <gcrypt.h>

namespace {

// Frees the expression when the scope ends.
struct Sexp {
    gcry_sexp_t Value = nullptr;
    ~Sexp() { gcry_sexp_release(Value); }
};

bool IsExtensionChar(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('_');
}

constexpr int kMaxExtensionLength = 16;

bool IsSafeExtension(const QString& extension) {
    return !extension.isEmpty() && extension.size() <= kMaxExtensionLength &&
           std::all_of(extension.begin(), extension.end(), IsExtensionChar);
}

} // namespace

QString UpdateSetupFileName(const QString& downloadUrl) {
    // The extension as a file name of the whole address has it: from the last dot after the last
    // "\\" or ":", so that slashes do not end it and ".../get.aspx?file=x.deb" names a ".deb".
    const int cut = std::max(downloadUrl.lastIndexOf(QLatin1Char('\\')),
                             downloadUrl.lastIndexOf(QLatin1Char(':')));
    const int dot = downloadUrl.lastIndexOf(QLatin1Char('.'));
    if (dot > cut && IsSafeExtension(downloadUrl.mid(dot + 1)))
        return QStringLiteral("setup.") + downloadUrl.mid(dot + 1);
    // Where that is no extension a file can carry (".com/setup"), the path's last part names it.
    const QString name = QUrl(downloadUrl).fileName();
    const int nameDot = name.lastIndexOf(QLatin1Char('.'));
    if (nameDot >= 0 && IsSafeExtension(name.mid(nameDot + 1)))
        return QStringLiteral("setup.") + name.mid(nameDot + 1);
    return QStringLiteral("setup");
}

QString UpdateSignatureUrl(const QString& downloadUrl) {
    return downloadUrl + QStringLiteral(".sig");
}

QByteArray UpdatePublicKey() {
    return QByteArray::fromHex(SELFIX_UPDATE_PUBLIC_KEY);
}

bool VerifyUpdateSignature(const QByteArray& sha512Digest, const QByteArray& signature,
                           const QByteArray& publicKey) {
    if (sha512Digest.size() != 64 || signature.size() != kUpdateSignatureSize ||
        publicKey.size() != 32)
        return false;
    InitGcrypt();
    Sexp key, sig, data;
    if (gcry_sexp_build(&key.Value, nullptr,
                        "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                        int(publicKey.size()), publicKey.constData()) ||
        gcry_sexp_build(&sig.Value, nullptr, "(sig-val (eddsa (r %b) (s %b)))", 32,
                        signature.constData(), 32, signature.constData() + 32) ||
        gcry_sexp_build(&data.Value, nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                        int(sha512Digest.size()), sha512Digest.constData()))
        return false;
    return gcry_pk_verify(sig.Value, data.Value, key.Value) == 0;
}

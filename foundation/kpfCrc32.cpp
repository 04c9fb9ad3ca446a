#include "foundation/kpfCrc32.h"

#include "foundation/kpfErrors.h"

#include <QByteArray>
#include <QFile>
#include <zlib.h>

void UpdateCrc32(const void* data, std::uint32_t length, std::uint32_t& crc) {
    if (length == 0)
        return;
    // zlib complements the register on entry and on exit; undo both to advance the raw register.
    crc = ~static_cast<std::uint32_t>(
        crc32(~static_cast<uLong>(crc) & 0xFFFFFFFFu, static_cast<const Bytef*>(data), length));
}

void CalcFileCrc32(const QString& fileName, std::uint32_t& crc, std::uint16_t& readError) {
    readError = 0;
    std::uint32_t reg = 0xFFFFFFFFu;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    // Piece by piece: the memory it takes does not grow with the file.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) {
            readError = 1;
            reg = 0xFFFFFFFFu;
            break;
        }
        if (n == 0)
            break;
        UpdateCrc32(buffer.constData(), std::uint32_t(n), reg);
    }
    crc = ~reg;
}

std::int64_t GetFileCrc32(const QString& fileName) {
    std::uint32_t crc = 0;
    std::uint16_t readError = 0;
    CalcFileCrc32(fileName, crc, readError);
    if (readError)
        throw EOSError(1, QStringLiteral("Incorrect function."));
    return static_cast<std::int64_t>(crc);
}

QString Crc32ToText(std::uint32_t crc) {
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

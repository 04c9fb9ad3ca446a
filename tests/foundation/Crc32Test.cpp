/*
 * Checks the CRC-32 of files and of raw memory against published check values and against a slow
 * bitwise calculation that shares no code with the tested one. The fixture writes small files into
 * a temporary folder that goes away with it. File functions give the finished checksum, while
 * UpdateCrc32 works on the bare register and leaves the start value and final inversion to its
 * caller.
 */
#include "foundation/kpfCrc32.h"
#include "foundation/kpfErrors.h"
#include "tests/foundation/TestPrinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A bit-by-bit reference of the reflected CRC-32, independent of any table.
std::uint32_t ReferenceCrc(const QByteArray& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= static_cast<unsigned char>(ch);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied just for the 1 bits shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class FileCrc : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FileCrc, KnownValues) {
    struct Case {
        QByteArray content;
        QString text;
    };
    const std::vector<Case> cases = {
        {"123456789", "CBF43926"},
        {"", "00000000"},
        {"a", "E8B7BE43"},
        {QByteArray(1, '\0'), "D202EF8D"},
    };
    for (const auto& c : cases) {
        const QString path = Write("f.bin", c.content);
        EXPECT_EQ(Crc32ToText(static_cast<std::uint32_t>(GetFileCrc32(path))), c.text);
        // Both outputs start with wrong values, so the checks below pass only when the call really
        // writes them, also for the empty file.
        std::uint32_t crc = 1;
        std::uint16_t readError = 7;
        CalcFileCrc32(path, crc, readError);
        EXPECT_EQ(readError, 0);
        EXPECT_EQ(Crc32ToText(crc), c.text);
    }
}

TEST_F(FileCrc, FileLargerThanAnyReadBufferIsCheckedWhole) {
    // The 3 extra bytes make 5242883 in all, so the last read of any buffer with an even size is a
    // partial one.
    QByteArray content(5 * 1024 * 1024 + 3, '\0');
    std::uint32_t state = 12345;
    for (char& ch : content) {
        state = state * 1103515245u + 12345u;
        ch = static_cast<char>(state >> 24);
    }
    const QString path = Write("big.bin", content);
    EXPECT_EQ(GetFileCrc32(path), static_cast<std::int64_t>(ReferenceCrc(content)));
    // The checksum is a non-negative number also when its top bit is set.
    EXPECT_GE(GetFileCrc32(Write("top.bin", "123456789")), 0x80000000LL);
}

TEST_F(FileCrc, FileHeldOpenForWritingIsStillRead) {
    const QString path = dir.filePath("open.bin");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write("123456789");
    // Moves the nine bytes out of QFile's own buffer; before that, a second reader could find an
    // empty file.
    writer.flush();
    EXPECT_EQ(GetFileCrc32(path), 0xCBF43926LL);
}

TEST_F(FileCrc, MissingOrUnreadableFileRaises) {
    EXPECT_THROW(GetFileCrc32(dir.filePath("missing.bin")), EFOpenError);
    std::uint32_t crc = 0;
    std::uint16_t readError = 0;
    EXPECT_THROW(CalcFileCrc32(dir.filePath("missing.bin"), crc, readError), EFOpenError);
    // A folder opens but cannot be read.
    try {
        GetFileCrc32(dir.path());
        ADD_FAILURE();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), 1);
    } catch (const EFOpenError&) {
        // Some systems refuse to open a folder at all; that is the open error.
    }
}

TEST(UpdateCrc32, AdvancesTheRawRegisterAndIgnoresZeroLength) {
    // Feeding 4 and then 5 bytes must leave the same register as feeding all nine at once, so the
    // state carries over between calls.
    std::uint32_t reg = 0xFFFFFFFFu;
    UpdateCrc32("1234", 4, reg);
    UpdateCrc32("56789", 5, reg);
    EXPECT_EQ(~reg, 0xCBF43926u);
    std::uint32_t unchanged = 0x12345678u;
    UpdateCrc32("x", 0, unchanged);
    EXPECT_EQ(unchanged, 0x12345678u);
}

} // namespace

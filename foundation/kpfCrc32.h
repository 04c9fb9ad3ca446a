#pragma once

#include <QString>
#include <cstdint>

// The standard CRC-32 (ISO-HDLC: the one of zlib, Ethernet and PKZIP) of whole files, equal to the
// checksum the content server computes.

// Advances the CRC register over length bytes, without the initial and final complement.
void UpdateCrc32(const void* data, std::uint32_t length, std::uint32_t& crc);

// The CRC-32 of the whole file. readError is 1 when reading the content failed, else 0. A file
// that cannot be opened raises EFOpenError.
void CalcFileCrc32(const QString& fileName, std::uint32_t& crc, std::uint16_t& readError);

// The CRC-32 of the whole file, 0 to FFFFFFFF. Raises EFOpenError for a file that cannot be opened
// and EOSError (code 1) when its content cannot be read.
std::int64_t GetFileCrc32(const QString& fileName);

// The form in which callers store a CRC: 8 upper-case hexadecimal digits.
QString Crc32ToText(std::uint32_t crc);

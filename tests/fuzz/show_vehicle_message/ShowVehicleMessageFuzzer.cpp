// Any program of the user may write to the show-vehicle socket. Whatever it sends, a request the
// parser accepts must be exactly the text of its two numbers, and the same bytes taken as command
// line arguments must never fail.

#include "shell/mainwindow/uShowVehicleMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<TShowVehicleRequest> request = ParseShowVehicleMessage(bytes)) {
        const QList<QByteArray> parts = bytes.split(' ');
        if (parts.size() != 2 || parts[0].toLongLong() != request->VehicleId)
            __builtin_trap();
        if (request->ByLookup != (parts[1].toLongLong() > 0))
            __builtin_trap();
        if (request->ByLookup && request->CompanyId != parts[1].toLongLong())
            __builtin_trap();
    }
    QStringList arguments{QStringLiteral("selfix-guide")};
    for (const QByteArray& part : bytes.split('\n'))
        arguments << QString::fromLatin1(part);
    for (const TShowVehicleRequest& request : ShowVehicleSwitchRequests(arguments))
        if (request.ByLookup && request.CompanyId < 0)
            __builtin_trap();
    return 0;
}

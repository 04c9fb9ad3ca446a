/*
 * Parses requests to show a vehicle from two sources, a socket message and the command line, both
 * through the same strict integer reader. A malformed message gives no request at all, while a
 * switch with a bad vehicle id still gives one with id -1.
 */
#include "shell/mainwindow/uShowVehicleMessage.h"

#include <limits>

std::optional<int> ParseStrictInteger(const QByteArray& text) {
    qsizetype i = 0;
    const bool negative = text.startsWith('-');
    if (negative)
        i = 1;
    const qsizetype digits = text.size() - i;
    // Ten digits hold every int and cannot overflow the long long below.
    if (digits < 1 || digits > 10)
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    // Tested after the sign is applied, so -2147483648 passes while 2147483648 does not.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<TShowVehicleRequest> ParseShowVehicleMessage(const QByteArray& line) {
    // Two blanks in a row give an empty third part, so the message is refused.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> vehicle = ParseStrictInteger(parts[0]);
    const std::optional<int> company = ParseStrictInteger(parts[1]);
    if (!vehicle || !company)
        return std::nullopt;
    TShowVehicleRequest request;
    request.VehicleId = *vehicle;
    // "12 7" asks for company 7's number 12; "12 0" and "12 -1" ask for vehicle id 12 and leave
    // CompanyId at 0.
    request.ByLookup = *company > 0;
    request.CompanyId = request.ByLookup ? *company : 0;
    return request;
}

std::vector<TShowVehicleRequest> ShowVehicleSwitchRequests(const QStringList& arguments) {
    std::vector<TShowVehicleRequest> requests;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].compare(QLatin1String("/ShowVehicle"), Qt::CaseInsensitive) != 0)
            continue;
        if (i + 1 >= arguments.size())
            continue;
        TShowVehicleRequest request;
        request.VehicleId = ParseStrictInteger(arguments[i + 1].toLatin1()).value_or(-1);
        if (i + 2 < arguments.size()) {
            const std::optional<int> company = ParseStrictInteger(arguments[i + 2].toLatin1());
            // Unlike in the message, a company of 0 counts as a lookup here; a negative or
            // unreadable one leaves the request by id.
            if (company && *company >= 0) {
                request.ByLookup = true;
                request.CompanyId = *company;
            }
        }
        requests.push_back(request);
    }
    return requests;
}

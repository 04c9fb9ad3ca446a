#pragma once

#include <QDateTime>
#include <cstdint>

// A point in time as the services and the registry store it: days since 1899-12-30, with the time
// of day as the fraction.
using TDateTime = double;

// A currency amount: a count of ten-thousandths.
using Currency = std::int64_t;

TDateTime DateTimeFromQt(const QDateTime& value);
QDateTime DateTimeToQt(TDateTime value);
TDateTime NowDateTime();

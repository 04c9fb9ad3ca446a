#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The user's time zone (the TZ variable) while it lives, as a user elsewhere would have it;
// the previous one comes back afterwards.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : previous_(qgetenv("TZ")), hadZone_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray previous_;
    bool hadZone_ = false;
};

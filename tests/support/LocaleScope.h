#pragma once

#include <QLocale>

// The default locale of what runs while it lives (the widgets made, the numbers and dates
// formatted), as a user's own setting would be; the previous one comes back afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(previous_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale previous_;
};

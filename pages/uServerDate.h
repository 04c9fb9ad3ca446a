#pragma once

#include <QDateTime>
#include <QString>

// A "m/d/yyyy" date of the server as the grids show it; an invalid date for an empty text and
// for one the server wrote wrongly, which shows as no date rather than stopping the list.
QDateTime ServerDate(const QString& text);

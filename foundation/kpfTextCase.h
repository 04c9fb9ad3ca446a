#pragma once

#include <QString>

// Stored names (settings, prompts, cache keys, persisted properties) compare without regard to the
// case of the ASCII letters a to z only; every other character compares as it is.

QString UpperCaseAscii(const QString& text);
bool SameTextAscii(const QString& a, const QString& b);

#pragma once

#include <QString>

// The default key of the string cipher. It is never built into the program: it is the value
// "Security/CipherKey" of the site settings file. Raises Exception when the file or the value is
// missing.
QString DefaultCipherKey();

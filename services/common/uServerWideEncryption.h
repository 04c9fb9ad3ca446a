#pragma once

#include <QString>

// The envelope password shared with the server. It is read once from the site settings
// ("Security/EnvelopePassword") and never built into the program.
QString ServerWideEncryptionPassword();
// Forgets the password (shut-down).
void ClearServerWideEncryption();

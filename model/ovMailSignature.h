#pragma once

#include <QString>

class TkpfSettings;

// The tail of the body of the mail the program prepares for its maker: the sender's contact
// details from the settings, the program's title and its version, as plain text with a CR LF
// after every line. It is encoded only once, where the mail address is built.
QString BuildMailSignature(TkpfSettings& settings, const QString& applicationTitle,
                           const QString& versionText);

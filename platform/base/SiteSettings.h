#pragma once

#include <QString>

// The site settings file "selfix-guide.conf", installed beside the program, holds what must not be
// built into the binary (the envelope password, the default cipher key). The client and the test
// server read the same file. SELFIX_SITE_CONFIG names another file, for tests and second profiles.
namespace SiteSettings {

// The file in use: $SELFIX_SITE_CONFIG, else selfix-guide.conf beside the running executable,
// else the one of the build tree.
QString FilePath();

// The value of "Section/Name"; raises Exception when the file or the value is missing, and when
// users other than the file's owner may write the file.
QString Value(const QString& key);
// The value of "Section/Name", or `fallback` when the file or the value is missing; raises like
// Value for a file others may write.
QString ValueOr(const QString& key, const QString& fallback);

} // namespace SiteSettings

/*
 * Checks how a setting is looked up as "Section/Name" in a configuration file, and when that file
 * is turned down. The path comes from the build tree unless an environment variable names another
 * file; two of the tests point it at a file in a temporary folder and clear it at their end.
 * Content and permissions change between calls to Value(), and the next call must reflect the file
 * as it is then.
 */
#include "platform/base/SiteSettings.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SiteSettings, ReadsTheBuildTreeFile) {
    // An override inherited from the shell would send FilePath() to some other file.
    qunsetenv("SELFIX_SITE_CONFIG");
    // The build copies the file readable by all and writable by its owner only.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(SiteSettings::FilePath()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(SiteSettings::Value("Security/EnvelopePassword").size(), 64);
    EXPECT_EQ(SiteSettings::Value("Security/CipherKey").size(), 32);
}

TEST(SiteSettings, MissingFileOrValueIsAClearError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.conf");
    qputenv("SELFIX_SITE_CONFIG", path.toUtf8());
    // Only the folder exists so far, so this throw is for the missing file; the later one is for a
    // missing value.
    EXPECT_THROW(SiteSettings::Value("Security/CipherKey"), Exception);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Security]\nCipherKey=abc\n");
    file.close();
    // The umask decides the mode of a new file: with 002 it would be 0664, which the test below
    // shows to be refused.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther));
    EXPECT_EQ(SiteSettings::Value("Security/CipherKey"), "abc");
    try {
        SiteSettings::Value("Security/EnvelopePassword");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("EnvelopePassword"));
    }
    qunsetenv("SELFIX_SITE_CONFIG");
}

TEST(SiteSettings, ACopyOthersMayWriteIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Security]\nCipherKey=abc\n");
    file.close();
    qputenv("SELFIX_SITE_CONFIG", path.toUtf8());
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Each write bit is tried alone, as 0664 and then 0646, so a check that looks at just one of
    // them fails here.
    for (const QFile::Permissions extra :
         {QFile::Permissions(QFile::WriteGroup), QFile::Permissions(QFile::WriteOther)}) {
        ASSERT_TRUE(file.setPermissions(ownerOnly | extra));
        try {
            SiteSettings::Value("Security/CipherKey");
            // Unlike FAIL(), this does not leave the test, so the second permission is still
            // tried.
            ADD_FAILURE() << "a file others may write must be refused";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains("writable by its owner only")) << e.what();
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
        }
    }
    // The same file with the extra bit gone is read again: the refusal hangs on the present mode
    // and is not remembered.
    ASSERT_TRUE(file.setPermissions(ownerOnly));
    EXPECT_EQ(SiteSettings::Value("Security/CipherKey"), "abc");
    qunsetenv("SELFIX_SITE_CONFIG");
}

} // namespace

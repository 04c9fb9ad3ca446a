#include "platform/base/Exception.h"
#include "platform/base/SiteSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SiteSettings, ReadsTheBuildTreeFile) {
    qunsetenv("SELFIX_SITE_CONFIG");
    EXPECT_EQ(SiteSettings::Value("Security/EnvelopePassword").size(), 64);
    EXPECT_EQ(SiteSettings::Value("Security/CipherKey").size(), 32);
}

TEST(SiteSettings, MissingFileOrValueIsAClearError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.conf");
    qputenv("SELFIX_SITE_CONFIG", path.toUtf8());
    EXPECT_THROW(SiteSettings::Value("Security/CipherKey"), Exception);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Security]\nCipherKey=abc\n");
    file.close();
    EXPECT_EQ(SiteSettings::Value("Security/CipherKey"), "abc");
    try {
        SiteSettings::Value("Security/EnvelopePassword");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("EnvelopePassword"));
    }
    qunsetenv("SELFIX_SITE_CONFIG");
}

} // namespace

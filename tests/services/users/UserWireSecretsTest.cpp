// Passwords travel inside the login request and nowhere else: no record is ever turned into
// text by the client or the runtime, so the places where a call leaves a trace are the test
// server's journal and the text of the error a refused login raises. Neither may show one.

#include "services/users/ovSessionManager.h"

#include "services/common/kpfROFuncs.h"
#include "tests/testserver/TestServerSession.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

constexpr char kWrongPassword[] = "Wrong#Secret-991";

class PasswordTrace : public TestServerSessionTest {
protected:
    QString JournalText() { return QString::fromUtf8(QJsonDocument(server_->Journal()).toJson()); }
};

TEST_P(PasswordTrace, JournalNamesTheLoginRequestButShowsNoPassword) {
    ASSERT_TRUE(manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                                QString::fromLatin1(kInstallerPassword)));
    const QString journal = JournalText();
    ASSERT_TRUE(journal.contains(QStringLiteral("Login25"))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("LoginRequest"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains(QString::fromLatin1(kInstallerPassword)))
        << journal.toStdString();
}

TEST_P(PasswordTrace, RefusedLoginShowsThePasswordNeitherInTheErrorNorInTheJournal) {
    QString error;
    try {
        manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                        QString::fromLatin1(kWrongPassword));
        ADD_FAILURE() << "the login was accepted";
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QString::fromLatin1(kWrongPassword))) << error.toStdString();
    const QString journal = JournalText();
    EXPECT_TRUE(journal.contains(QStringLiteral("Login25"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains(QString::fromLatin1(kWrongPassword))) << journal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, PasswordTrace,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return std::string(ServerKindName(info.param)); });

} // namespace

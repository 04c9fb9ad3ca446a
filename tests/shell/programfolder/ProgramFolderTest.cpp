// The commands whose targets are files of the program folder: the help and the live chat show
// while their files are there. This program lives in a folder of its own (tests/CMakeLists.txt),
// since the test writes into its program folder, which other test programs must not see.

#include "tests/shell/ProgramFixture.h"

#include "foundation/kpfUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {

class ProgramFolderTest : public ProgramFixture {
protected:
    bool Visible(TMainForm& window, const char* name) {
        return window.Action(QString::fromLatin1(name))->isVisible();
    }
};

TEST_F(ProgramFolderTest, HelpAndLiveChatShowWhileTheirFilesExist) {
    const QString folder = GetAppDirectory();
    const QString help = folder + QStringLiteral("Selfix Guide Help/");
    const QString chat = folder + QStringLiteral("Parlane");
    struct Cleanup {
        QString help, chat;
        ~Cleanup() {
            QDir(help).removeRecursively();
            QFile::remove(chat);
        }
    } cleanup{help, chat};
    QDir().mkpath(help);
    for (const char* page : {"index.html", "28.html"}) {
        QFile file(help + QString::fromLatin1(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    Run([&](TMainForm& window) {
        EXPECT_TRUE(Visible(window, "HelpAction"));
        EXPECT_TRUE(Visible(window, "ContactInfoAction"));
        EXPECT_TRUE(window.HelpAvailable());
        EXPECT_TRUE(window.RunCommand(QStringLiteral("HelpAction")));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("ContactInfoAction")));
        // The topic of a context the help has no page for is its contents.
        window.ShowHelpContext(57);
        EXPECT_EQ(opened, (QStringList{help + QStringLiteral("index.html"),
                                       help + QStringLiteral("28.html"),
                                       help + QStringLiteral("index.html")}));
        // Live chat follows its program.
        EXPECT_FALSE(Visible(window, "ChatterwellAction"));
        QFile program(chat);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
        window.UpdateActions();
        EXPECT_TRUE(Visible(window, "ChatterwellAction"));
        QFile::remove(chat);
        window.UpdateActions();
        EXPECT_FALSE(Visible(window, "ChatterwellAction"));
        EXPECT_FALSE(window.Action(QStringLiteral("ChatterwellAction"))->isEnabled());
    });
    QDir(help).removeRecursively();
    opened.clear();
    Run([this](TMainForm& window) {
        EXPECT_FALSE(Visible(window, "HelpAction"));
        EXPECT_FALSE(Visible(window, "ContactInfoAction"));
        window.RunCommand(QStringLiteral("HelpAction"));
        EXPECT_TRUE(opened.isEmpty());
    });
}

} // namespace

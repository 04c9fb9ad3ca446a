// The About box: its texts, the banner of the edition, the rights notice's full stop, and where
// its links lead.

#include "tests/shell/ShellDataFixture.h"

#include "BuildConfig.h"
#include "shell/fAbout.h"
#include "tests/support/TestScreenshot.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// QString has no printer that gtest or gmock can use for comparing with a plain literal, so texts
// go through UTF-8 std::string first, and a failed check prints readable text.
std::string S(const QString& text) {
    return text.toStdString();
}

// The first notice already ends in the full stop of "Inc." and must not get a second one; the next
// ends without and must get one before the sentence that follows.
TEST(AboutTextsTest, TheRightsNoticeGetsOneFullStop) {
    EXPECT_EQ(S(AboutRightsText(QStringLiteral("Copyright 2024 Orvane Technologies, Inc."))),
              "Copyright 2024 Orvane Technologies, Inc. All rights reserved.");
    EXPECT_EQ(S(AboutRightsText(QStringLiteral("Copyright 2024 Orvane"))),
              "Copyright 2024 Orvane. All rights reserved.");
    // Only the end of the year range is matched: 2031 goes in, so "-2031" must stand directly
    // before the maker's name, whatever year the range begins with.
    EXPECT_THAT(S(AboutRightsNotice(2031)), HasSubstr("-2031 Orvane Technologies, Inc."));
}

// The flag picks the edition: true gives the vehicle text, false the general one. Each is compared
// whole, with the quotation marks that belong to it.
TEST(AboutTextsTest, TheMissionFollowsTheEdition) {
    EXPECT_EQ(S(AboutMissionText(true)),
              "\"In today's fast-paced marketplace, instant access to accurate and current "
              "information is vital if a company is to remain competitive. Orvane Technologies "
              "provides clients with numerous channels to access up-to-the-minute "
              "vehicle-related content spanning all aspects of the mobile electronics "
              "industry.\"");
    EXPECT_EQ(S(AboutMissionText(false)),
              "\"Orvane Technologies is a leading-edge information technology company that "
              "provides clients with innovative software solutions resulting in increased "
              "product sales, greater customer satisfaction and streamlined business "
              "processes.\"");
}

class AboutFormTest : public ShellDataTest {};

TEST_F(AboutFormTest, TheBoxShowsTheProgramTheMachineAndTheMaker) {
    // The addresses the Website command and the Software Support mail use.
    Data().GetSettings().WriteString(QStringLiteral("WebSite"),
                                     QStringLiteral("https://www.harbor.example/"));
    Data().GetSettings().WriteString(QStringLiteral("HelpDeskAddress"),
                                     QStringLiteral("help@harbor.example"));
    AtScreenshotFonts([&](double points) {
        TAboutForm form(Data(), &commands_);
        // The form has to be shown before the checks, since isVisible() is false for the children
        // of a window that is not shown.
        form.show();
        EXPECT_EQ(S(form.windowTitle()), "About Selfix Guide");
        EXPECT_EQ(S(form.ProductLabel()->text()), "Selfix Guide");
        // SELFIX_VERSION must be a string literal, because the compiler joins it with the literals
        // on both sides.
        EXPECT_EQ(S(form.VersionLabel()->text()), "Version " SELFIX_VERSION " (Build 0)");
        // The amount depends on the machine, so only its shape is checked: a digit, then digits
        // and group marks, as in "16,318,204 KB".
        EXPECT_THAT(S(form.MemoryLabel()->text()),
                    MatchesRegex("Physical memory available to Linux: [0-9][0-9,. \u00a0]* KB"));
        EXPECT_THAT(S(form.CopyrightLabel()->text()),
                    HasSubstr(QString::number(QDate::currentDate().year()).toStdString() +
                              " Orvane Technologies, Inc. All rights reserved."));
        EXPECT_EQ(S(form.WebsiteLabel()->text()), "https://www.harbor.example/");
        EXPECT_EQ(form.WebsiteLabel()->text(), Data().GetWebSiteAddress());
        EXPECT_EQ(S(form.EmailLabel()->text()), "help@harbor.example");
        EXPECT_EQ(form.EmailLabel()->text(), Data().GetHelpDeskAddress());
        EXPECT_TRUE(form.VehicleBanner()->isVisible());
        EXPECT_FALSE(form.GenericBanner()->isVisible());
        EXPECT_THAT(S(form.MissionLabel()->text()), HasSubstr("vehicle-related content"));
        EXPECT_EQ(form.WarningLabel()->font().pointSizeF(), 8);
        // Focus needs an active window, which a test platform may not grant, so being the default
        // button is enough.
        EXPECT_TRUE(form.OkButton()->hasFocus() || form.OkButton()->isDefault());
        // These are lower bounds only: a larger font may make the box grow, but it must not shrink
        // below them.
        EXPECT_GE(form.width(), 527);
        EXPECT_GE(form.height(), 461);
        form.grab().save(ScreenshotPath(QStringLiteral("about-%1pt").arg(points)));
    });
}

TEST_F(AboutFormTest, SupportGoesThroughTheMainWindowsSoftwareSupportCommand) {
    TAboutForm form(Data(), &commands_);
    // The button and the address label must both end in the same command of the main window, so
    // its name is recorded twice.
    form.TechSupportButton()->click();
    form.EmailLabelClick();
    EXPECT_EQ(commands_.Ran, (QStringList{QStringLiteral("ApplicationSupportAction"),
                                          QStringLiteral("ApplicationSupportAction")}));
    // The dialog never ran through exec(); accepting it stores the result all the same, so
    // result() can be read directly.
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace

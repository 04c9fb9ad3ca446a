// The updated-data statistics: six of the seven counts as columns of one group, the period as
// its category, and a dialog that still opens when there are no counts or the call fails.

#include "tests/shell/ShellDataFixture.h"

#include "services/vehicles/ovVehicles_Intf.h"
#include "shell/fUpdatedData.h"
#include "tests/support/TestScreenshot.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QJsonArray>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks the statistics dialog from its source of counts to its chart. One test fetches the counts
// from the test server and compares them with the form's series and the columns drawn from them;
// others pass a function in place of the session manager to produce missing counts or a failure.
// The form fetches once while it is opened, so its results can be read right after show. The
// period text is checked apart from the form, on a fixed date.
std::string S(const QString& text) {
    return text.toStdString();
}

// Lists only the visible series as "caption=value", so one comparison covers order, captions and
// numbers.
QStringList Shown(const TUpdatedDataForm& form) {
    QStringList shown;
    for (const TUpdatedDataSeries& s : form.Series())
        if (s.Visible)
            shown << s.Caption + QLatin1Char('=') + QString::number(s.Value);
    return shown;
}

TEST(UpdatedDataTest, ThePeriodIsTheLastNinetyDays) {
    // Ninety days back from May 31 are 31 to April 30, 30 more to March 31 and 29 more to March 2.
    // The texts are built with the default locale, so the test holds under any regional setting.
    const QDate today(2024, 5, 31);
    const QLocale locale;
    EXPECT_EQ(UpdatedDataPeriod(today), locale.toString(QDate(2024, 3, 2), QLocale::ShortFormat) +
                                            QStringLiteral(" - ") +
                                            locale.toString(today, QLocale::ShortFormat));
}

class UpdatedDataFormTest : public ShellDataTest {};

TEST_F(UpdatedDataFormTest, TheCountsOfTheServerShowAsSixColumns) {
    std::unique_ptr<ovDataCounts> expected;
    // The expected counts come from a call of the test's own. The journal is cleared afterwards,
    // so that only the form's request is counted below.
    ASSERT_TRUE(FetchUpdatedDataCounts(Data().GetSessionManager(), expected));
    server_->ClearJournal();
    QStringList errors;
    TUpdatedDataForm form(
        Data().GetSessionManager(), &commands_, nullptr,
        [&](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
    form.show();
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(server_->Journal().size(), 1);
    EXPECT_EQ(S(server_->Journal()[0][QStringLiteral("operation")].toString()),
              "GetUpdatedDataCounts");
    // All seven counts are kept in the form, but the total of vehicles is not drawn, which leaves
    // six bar sets in the chart.
    ASSERT_EQ(form.Series().size(), 7u);
    EXPECT_EQ(S(form.Series()[0].Name), "TotalVehicleSeries");
    EXPECT_FALSE(form.Series()[0].Visible) << "filled but hidden";
    EXPECT_EQ(form.Series()[0].Value, expected->GetVehicleCount());
    EXPECT_EQ(
        Shown(form),
        (QStringList{
            QStringLiteral("New Vehicles=%1").arg(expected->GetCreatedVehicleCount()),
            QStringLiteral("Updated Vehicles=%1").arg(expected->GetUpdatedVehicleCount()),
            QStringLiteral("New Documents=%1").arg(expected->GetCreatedDocumentCount()),
            QStringLiteral("Associated Documents=%1").arg(expected->GetAssociatedDocumentCount()),
            QStringLiteral("New Products=%1").arg(expected->GetCreatedProductCount()),
            QStringLiteral("Associated Products=%1").arg(expected->GetAssociatedProductCount())}));
    const auto series = form.ChartView()->chart()->series();
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(static_cast<QBarSeries*>(series[0])->count(), 6);
    EXPECT_EQ(form.Category(), UpdatedDataPeriod(QDate::currentDate()));
    EXPECT_FALSE(form.HelpButton()->isVisible());
    EXPECT_GE(form.width(), 418);
    form.CloseButton()->click();
    // The dialog has nothing to accept, so closing it counts as a rejection.
    EXPECT_EQ(form.result(), QDialog::Rejected);

    AtScreenshotFonts([&](double points) {
        TUpdatedDataForm shown(Data().GetSessionManager(), &commands_, nullptr, {});
        shown.show();
        shown.grab().save(ScreenshotPath(QStringLiteral("updated-data-%1pt").arg(points)));
    });
}

TEST_F(UpdatedDataFormTest, NoCountsOrAFailedCallLeaveAnEmptyChart) {
    // A fetch that returns false means there is nothing to show and is no error. One that throws
    // is passed to the error handler once, and the exception does not leave the form. Both end
    // with no series and a dialog that can be closed.
    const struct {
        const char* Name;
        TUpdatedDataForm::TFetch Fetch;
        int Errors;
    } cases[] = {
        {"no counts", [](std::unique_ptr<ovDataCounts>&) { return false; }, 0},
        {"failed call",
         [](std::unique_ptr<ovDataCounts>&) -> bool {
             throw Exception(QStringLiteral("Session is invalid"));
         },
         1},
    };
    for (const auto& c : cases) {
        int errors = 0;
        TUpdatedDataForm form(c.Fetch, &commands_, nullptr,
                              [&](const std::exception&) { ++errors; });
        form.show();
        EXPECT_EQ(errors, c.Errors) << c.Name;
        EXPECT_TRUE(form.Series().empty()) << c.Name;
        EXPECT_TRUE(form.ChartView()->chart()->series().isEmpty()) << c.Name;
        EXPECT_TRUE(form.CloseButton()->isEnabled()) << c.Name;
    }
}

TEST_F(UpdatedDataFormTest, HelpOpensTheStatisticsTopic) {
    commands_.Visible = {QStringLiteral("HelpAction")};
    // The fetch returns no counts, so this test needs no request to the server.
    TUpdatedDataForm form([](std::unique_ptr<ovDataCounts>&) { return false; }, &commands_, nullptr,
                          {});
    form.show();
    ASSERT_TRUE(form.HelpButton()->isVisible());
    form.HelpButton()->click();
    EXPECT_EQ(commands_.HelpContexts, QList<int>{7});
    EXPECT_TRUE(commands_.Ran.isEmpty()) << "not the help's contents";
}

} // namespace

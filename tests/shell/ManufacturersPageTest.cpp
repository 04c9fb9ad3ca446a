// The manufacturers page: which manufacturers it lists and finds, the card of the focused one with
// its line layout, the links of the card, and who may print the list.

#include "foundation/kpfSettings.h"
#include "model/ovManufacturers.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/dxReportLink.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "shell/pagebase/uListPageParts.h"
#include "shell/pagebase/uOutsideLinks.h"
#include "shell/panels/fManufacturerCard.h"
#include "shell/panels/fManufacturers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestApplication.h"
#include "tests/testserver/TestServerHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the card layout, link and listing functions on made-up manufacturers, then drives whole
// pages over the in-process test server. The plain tests pass records straight to the functions
// and need neither a session nor a page. The fixture points the registry at a temporary file,
// resets the shared server and joins a session, settings and a manufacturer list, which it hands
// to a page together with callbacks that record opened addresses and count reports. A page test
// logs in first, then builds its page and fills the grid. Pages are locals of the tests because
// they use the fixture's members, so they are gone before TearDown ends the session.
TovManufacturer Maker(const QString& address2, const QString& phone, const QString& fax,
                      const QString& website, const QString& email) {
    TovManufacturer m;
    m.Manufacturer = QStringLiteral("Solenne Audio");
    m.Address1 = QStringLiteral("107 Harbor Road");
    m.Address2 = address2;
    m.City = QStringLiteral("Larkspur");
    m.Region = QStringLiteral("FL");
    m.PostalCode = QStringLiteral("43684");
    m.Phone = phone;
    m.Fax = fax;
    m.Website = website;
    m.Email = email;
    return m;
}

// The four lines that can drop out are the second address, the phone and fax line, the web site
// and the email, and each takes 16 off the height. A full card is 145 high, and with all four
// missing it is 145 - 4 * 16 = 81.
TEST(ManufacturerCard, EachMissingLineMakesTheCardShorterDownToTheMinimum) {
    const QString a2 = QStringLiteral("Suite 30"), p = QStringLiteral("5550101"),
                  f = QStringLiteral("5550201"), w = QStringLiteral("www.example.com"),
                  e = QStringLiteral("info@example.com");
    struct Case {
        TovManufacturer maker;
        int height;
    };
    // The rows with only a phone or only a fax both give 129, the same as with both, because one
    // number is enough to keep the shared line. Only when both are empty does the height fall to
    // 113.
    const Case cases[] = {
        {Maker(a2, p, f, w, e), 145},    {Maker({}, p, f, w, e), 129},
        {Maker({}, p, {}, w, e), 129}, // the fax shares the phone's line
        {Maker({}, {}, f, w, e), 129},   {Maker({}, {}, {}, w, e), 113},
        {Maker({}, p, f, {}, e), 113},   {Maker({}, p, f, w, {}), 113},
        {Maker({}, {}, {}, {}, {}), 81}, {Maker(a2, {}, {}, {}, {}), 97},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutManufacturerCard(c.maker, TovCardMetrics()).Height, c.height)
            << c.maker.Address2.toStdString() << "|" << c.maker.Phone.toStdString() << "|"
            << c.maker.Fax.toStdString() << "|" << c.maker.Website.toStdString() << "|"
            << c.maker.Email.toStdString();
    TovCardMetrics withMinimum;
    // The minimum comes to 105. It lifts the barest card from 81 to 105 but leaves the full card
    // at 145, so it is a lower bound and not an addition.
    withMinimum.MinimumHeight = 25 + 32 + 48;
    EXPECT_EQ(LayoutManufacturerCard(Maker({}, {}, {}, {}, {}), withMinimum).Height, 105);
    EXPECT_EQ(LayoutManufacturerCard(Maker(a2, p, f, w, e), withMinimum).Height, 145);
}

// Positions are checked besides the height, since a card could have the right height and still
// leave a gap between its lines.
TEST(ManufacturerCard, LinesMoveUpIntoThePlacesOfMissingOnes) {
    const TovCardGeometry full =
        LayoutManufacturerCard(Maker(QStringLiteral("Suite 30"), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("w"), QStringLiteral("e")),
                               TovCardMetrics());
    // The lines are 16 apart, and the second address sits between 41 and 73. Phone and fax have
    // the same top because they stand side by side.
    EXPECT_EQ(full.Address1Top, 41);
    EXPECT_EQ(full.RegionTop, 73);
    EXPECT_EQ(full.PhoneTop, 89);
    EXPECT_EQ(full.FaxTop, 89);
    EXPECT_EQ(full.WebsiteTop, 105);
    EXPECT_EQ(full.EmailTop, 121);

    // With no second address the region rises from 73 to 57, and with no phone, fax or web site
    // the email follows one line below, at 57 + 16 = 73.
    const TovCardGeometry sparse =
        LayoutManufacturerCard(Maker({}, {}, {}, {}, QStringLiteral("e")), TovCardMetrics());
    EXPECT_FALSE(sparse.Address2Visible);
    EXPECT_EQ(sparse.RegionTop, 57);
    EXPECT_FALSE(sparse.PhoneVisible);
    EXPECT_FALSE(sparse.WebsiteVisible);
    EXPECT_EQ(sparse.EmailTop, 73); // in the web site's place, below the region

    // The region line goes only when city, region and postal code are all empty here. Maker fills
    // these three, so they have to be cleared by hand.
    TovManufacturer noRegion = Maker({}, {}, {}, {}, {});
    noRegion.City = noRegion.Region = noRegion.PostalCode = QString();
    EXPECT_FALSE(LayoutManufacturerCard(noRegion, TovCardMetrics()).RegionVisible);
    EXPECT_EQ(CardRegionText(Maker({}, {}, {}, {}, {})), QStringLiteral("Larkspur, FL 43684"));
}

TEST(OutsideLinks, OnlyWebAndMailAddressesAreMade) {
    // The second field is the expected address for both tables, the mail one too. An empty string
    // there means that the text is refused.
    struct Case {
        const char* text;
        const char* web;
    };
    // Text without a scheme gets http, outer blanks are trimmed, an inner blank is encoded, and
    // scheme and host become lower case. The row with a port matters because "example.com:" could
    // be read as a scheme, yet it must come out as a host with port 8080. Other schemes, and an
    // address that starts with two slashes, give nothing.
    const Case web[] = {
        {"www.example.com", "http://www.example.com"},
        {"  https://www.example.com/a b  ", "https://www.example.com/a%20b"},
        {"HTTP://Example.com", "http://example.com"},
        {"example.com:8080/x", "http://example.com:8080/x"},
        {"", ""},
        {"ftp://example.com/file", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"//example.com", ""},
        {"mailto:a@example.com", ""},
    };
    for (const Case& c : web)
        EXPECT_EQ(WebLinkAddress(QString::fromLatin1(c.text)), QString::fromLatin1(c.web))
            << c.text;
    // A mail address that carries a query, an ampersand or an inner blank is refused whole rather
    // than cut short, so a link cannot bring along further recipients or a body.
    const Case mail[] = {
        {"info@example.com", "mailto:info@example.com"},
        {" sales@example.com ", "mailto:sales@example.com"},
        {"a@example.com?cc=b@example.com", ""},
        {"a@example.com&body=x", ""},
        {"a b@example.com", ""},
        {"no-at-sign", ""},
        {"", ""},
    };
    for (const Case& c : mail)
        EXPECT_EQ(MailLinkAddress(QString::fromLatin1(c.text)), QString::fromLatin1(c.web))
            << c.text;
}

TEST(ManufacturersListing, ABlankFirstAddressLineIsNeverListed) {
    TovManufacturer m = Maker({}, {}, {}, {}, {});
    EXPECT_TRUE(ManufacturerListed(m, QString()));
    EXPECT_TRUE(ManufacturerListed(m, QStringLiteral("solenne")));
    EXPECT_FALSE(ManufacturerListed(m, QStringLiteral("tarrow")));
    // Blanks alone count as no address. The same record was listed a moment ago, and now even a
    // search text that matches its name does not bring it back.
    m.Address1 = QStringLiteral("   ");
    EXPECT_FALSE(ManufacturerListed(m, QString()));
    EXPECT_FALSE(ManufacturerListed(m, QStringLiteral("solenne")));
}

// ---- the page over the test server ----

class ManufacturersPageTest : public ::testing::Test {
protected:
    // The registry variable is set before the session and the settings key, so that both are set
    // up with it in place. The server is shared between tests, hence the reset. A failed assertion
    // here skips the test's body, but TearDown still runs.
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
        FreeServiceObjects();
        session_ = std::make_unique<TovSessionManager>();
        session_->SetLocation(server_->Location());
        settings_.SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
        manufacturers_.SetSessionManager(session_.get());
    }
    // The registry variable goes last, so the settings, the session and the service objects are
    // let go while it still names the temporary file. The manufacturer list outlives the session
    // it was given and must not load after this point.
    void TearDown() override {
        settings_.SetKey(QString());
        session_.reset();
        FreeServiceObjects();
        qunsetenv("SELFIX_REGISTRY");
    }

    // A failed login ends only this function, not the test that called it. The test is marked as
    // failed but carries on without a session.
    void LogIn(const char* user, const char* password) {
        ASSERT_TRUE(session_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(user),
                                    QString::fromLatin1(password)));
    }

    TPageServices Services() {
        TPageServices services;
        services.Session = session_.get();
        services.Settings = &settings_;
        services.Manufacturers = &manufacturers_;
        // Nothing is really opened or previewed: the address is noted and reported as opened, and
        // a report only raises the counter.
        services.OpenUrl = [this](const QString& address) {
            opened_ << address;
            return true;
        };
        services.PreviewReport = [this](TdxReportLink&, bool, bool) { ++reports_; };
        return services;
    }

    // Reads the rows that pass the view's current filter, in the view's order, so the result shows
    // both what a search left and how it is sorted.
    QStringList Names(TManufacturersPage& page) {
        QStringList names;
        TcxGridTableView& view = *page.ManufacturersView();
        for (int record : view.FilteredRecords())
            names << view.DataController()
                         ->Value(record, TManufacturersPage::ManufacturerField)
                         .toString();
        return names;
    }

    // Counts exact operation names in the server's journal. A test that wants only the calls of
    // one step clears the journal just before it.
    int Calls(const char* operation) {
        int count = 0;
        for (const QJsonValue& entry : server_->Journal())
            count += entry.toObject().value(QStringLiteral("operation")).toString() ==
                     QLatin1String(operation);
        return count;
    }

    QTemporaryDir dir_;
    TServerUnderTest* server_ = nullptr;
    std::unique_ptr<TovSessionManager> session_;
    TkpfSettings settings_;
    TovManufacturerList manufacturers_;
    QStringList opened_;
    int reports_ = 0;
};

TEST_F(ManufacturersPageTest, ListsInListOrderWithoutBlankAddressesAndFindsInAnyLetterCase) {
    LogIn(kAdmin, kAdminPassword);
    TManufacturersPage page(nullptr, Services());
    page.FillGrid(manufacturers_);
    EXPECT_TRUE(manufacturers_.Loaded());
    const QStringList all = Names(page);
    EXPECT_TRUE(all.contains(QStringLiteral("Solenne Audio")));
    EXPECT_FALSE(all.contains(QStringLiteral("Cobalt Line Audio")));   // no address
    EXPECT_FALSE(all.contains(QStringLiteral("Halberd Audio Works"))); // no address
    // The expected names come from the loaded list itself, so the comparison checks the order as
    // well and holds when the server's data change.
    QStringList expected;
    for (const auto& m : manufacturers_)
        if (!m->Address1.trimmed().isEmpty())
            expected << m->Manufacturer;
    EXPECT_EQ(all, expected);
    // The first row is focused and its card shown.
    ASSERT_FALSE(page.DetailsPanel()->isHidden());
    EXPECT_EQ(page.Card()->ManufacturerLabel()->text(), all.first());

    // Setting the text is followed by an explicit search, so the test does not wait for the box to
    // start one.
    page.SearchBox()->Edit()->setText(QStringLiteral("audio"));
    page.SearchBox()->RunSearch();
    const QStringList found = Names(page);
    // Without this check the loop below would pass on an empty result.
    ASSERT_FALSE(found.isEmpty());
    for (const QString& name : found)
        EXPECT_TRUE(name.contains(QStringLiteral("Audio"))) << name.toStdString();
    // This name matches the search text, so only its missing address can keep it out.
    EXPECT_FALSE(found.contains(QStringLiteral("Cobalt Line Audio")));
    // The box shows its text in blue when something was found and in red when nothing was.
    EXPECT_EQ(page.SearchBox()->Edit()->palette().color(QPalette::Text), QColor(0, 0, 255));

    page.SearchBox()->Edit()->setText(QStringLiteral("no such maker"));
    page.SearchBox()->RunSearch();
    EXPECT_TRUE(Names(page).isEmpty());
    EXPECT_EQ(page.SearchBox()->Edit()->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(page.DetailsPanel()->isHidden());
    EXPECT_TRUE(page.HeaderPanel()->isHidden());

    page.SearchBox()->CancelSearch();
    EXPECT_EQ(Names(page), all);
}

TEST_F(ManufacturersPageTest, AListTheOptionsLoadedWithTheVisibleOnesIsNotLoadedAgain) {
    LogIn(kAdmin, kAdminPassword);
    manufacturers_.LoadVisible();
    manufacturers_.SetLoaded(true);
    // Clears the calls made by the login and by loading the visible ones, so that what is counted
    // below comes from the page alone.
    server_->ClearJournal();
    TManufacturersPage page(nullptr, Services());
    page.FillGrid(manufacturers_);
    EXPECT_EQ(Calls("GetAllProductManufacturers"), 0);
    EXPECT_FALSE(Names(page).contains(QStringLiteral("Northvale Acoustics"))); // not visible
    EXPECT_TRUE(Names(page).contains(QStringLiteral("Solenne Audio")));
}

TEST_F(ManufacturersPageTest, TheCardsLinksOpenSafeAddressesAndTheCloseButtonHidesIt) {
    LogIn(kAdmin, kAdminPassword);
    TManufacturersPage page(nullptr, Services());
    page.FillGrid(manufacturers_);
    TManufacturerCard& card = *page.Card();
    ASSERT_FALSE(card.WebsiteLabel()->text().isEmpty());
    emit card.WebsiteClicked(card.WebsiteLabel()->text());
    emit card.EmailClicked(card.EmailLabel()->text());
    // The third click carries a query and is refused, which is why only two addresses are recorded
    // for three clicks.
    emit card.EmailClicked(QStringLiteral("x@example.com?bcc=y@example.com"));
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_TRUE(opened_[0].startsWith(QStringLiteral("http")));
    EXPECT_TRUE(opened_[1].startsWith(QStringLiteral("mailto:")));
    page.CloseButtonClick();
    EXPECT_TRUE(page.DetailsPanel()->isHidden());
    EXPECT_TRUE(page.HeaderPanel()->isHidden());
}

TEST_F(ManufacturersPageTest, OnlyAUserWithTheEditRightMayPrint) {
    LogIn(kInstaller, kInstallerPassword);
    {
        TManufacturersPage page(nullptr, Services());
        EXPECT_FALSE(page.CanPrint());
    }
    session_->Logout();
    LogIn(kAdmin, kAdminPassword);
    TManufacturersPage page(nullptr, Services());
    ASSERT_TRUE(page.CanPrint());
    // The preview callback runs once for each print, so one call must leave the counter at 1.
    page.Print();
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(page.ManufacturerBrowseLink()->ReportTitle(), QStringLiteral("Manufacturer Browse"));
    EXPECT_EQ(page.ManufacturerBrowseLink()->DocumentCreator(), QStringLiteral("Quellbrook, Inc."));
}

} // namespace

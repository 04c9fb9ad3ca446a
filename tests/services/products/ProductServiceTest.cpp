// The product service through its generated proxy against the test server, over the in-process
// library and over HTTP with binary and SOAP messages: every operation goes out under its name
// with the values of the schema's contract, and the replies carry the demo catalogue's products
// and manufacturers as that contract says.

#include "services/products/ovProducts_Intf.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"
#include "tests/testserver/ServiceCallTest.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Calls the product operations through the proxy and compares each reply with the catalogue's
// JSON, read here directly, so most expected values are looked up and not typed in. Catalogue,
// Details, Products and Manufacturer supply the expected side, while ProductCalls supplies the
// proxy and, through its base, the session. Lists are mostly compared index by index, which makes
// the order of a reply part of the contract. Each parameterized test runs once for every server
// kind named at the end, and the wire test at the top needs no server.
std::string S(const QString& text) {
    return text.toStdString();
}

const QString kDataDir = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);

// Loads the catalogue on the first call and keeps it for the rest of the run. The static inside
// the function also delays the loading until kDataDir has been initialized.
const TVehicleCatalogue& Catalogue() {
    static const TVehicleCatalogue catalogue{kDataDir};
    return catalogue;
}

// Searches the separate details file, which is read once, for a product. An unknown id gives an
// empty object, whose fields then convert to empty strings and arrays, so callers can index the
// result without checking it first.
QJsonObject Details(int productId) {
    static const QJsonArray details =
        JsonField::ReadFile(QDir(kDataDir).filePath(QStringLiteral("product_details.json")))
            .value(QStringLiteral("Details"))
            .toArray();
    for (const QJsonValue& d : details)
        if (d[QStringLiteral("ProductID")].toInt() == productId)
            return d.toObject();
    return {};
}

// Returns the matching products in catalogue order. The tests compare positions against this list,
// so the predicate may only filter.
std::vector<QJsonObject> Products(const std::function<bool(const QJsonObject&)>& keep) {
    std::vector<QJsonObject> list;
    for (const QJsonValue& p : Catalogue().Products())
        if (keep(p.toObject()))
            list.push_back(p.toObject());
    return list;
}

// Gives an empty object for an unknown id. Its Visible field then reads as false, so a
// manufacturer that the catalogue lacks fails the visibility check instead of slipping through.
QJsonObject Manufacturer(int id) {
    for (const QJsonValue& m : Catalogue().Manufacturers())
        if (m[QStringLiteral("ManufacturerID")].toInt() == id)
            return m.toObject();
    return {};
}

class ProductCalls : public ServiceCallTest {
public:
    std::shared_ptr<IovProductServices> Service() { return Proxy<CoovProductServices>(); }
};

TEST(ProductWire, TheServiceHasItsNamesAndSixOperations) {
    // This test stands outside the fixture, so it has to register the unit itself before asking
    // for the proxy class.
    ovProducts_Intf_Initialization();
    EXPECT_STREQ(ovProductServices_Interface.LibraryName, "ovProducts");
    EXPECT_STREQ(ovProductServices_Interface.InterfaceName, "ovProductServices");
    ASSERT_EQ(ovProductServices_OperationCount, 6);
    EXPECT_TRUE(IsProxyClassRegistered(QString::fromUtf8(IovProductServices::InterfaceId)));
    auto proxy = CoovProductServices::Create(nullptr, nullptr);
    EXPECT_EQ(S(std::dynamic_pointer_cast<TovProductServices_Proxy>(proxy)->GetInterfaceName()),
              "ovProductServices");
}

// ---- every operation on the wire ----

TEST_P(ProductCalls, EveryOperationGoesOutWithTheValuesOfItsContract) {
    // Each case pairs the expected call, written as service, operation and parameter names, with a
    // lambda that places it. The spelling of the parameters counts: GetAllProductManufacturers
    // sends SessionID, the other five SessionId.
    const std::vector<CallCase> cases = {
        {"ovProductServices.GetAllProductManufacturers(SessionID)",
         [this] {
             std::unique_ptr<ovProductManufacturerArray> list;
             Service()->GetAllProductManufacturers(Session(), list);
         }},
        {"ovProductServices.GetProduct2(SessionId, ProductId)",
         [this] {
             std::unique_ptr<ovProduct10> product;
             Service()->GetProduct2(Session(), 7001, product);
         }},
        {"ovProductServices.GetProducts2(SessionId, CategoryId)",
         [this] {
             std::unique_ptr<ovProduct4Array> list;
             Service()->GetProducts2(Session(), 2, list);
         }},
        {"ovProductServices.GetVisibleProductManufacturers(SessionId)",
         [this] {
             std::unique_ptr<ovProductManufacturer2Array> list;
             Service()->GetVisibleProductManufacturers(Session(), list);
         }},
        {"ovProductServices.PopulateManufacturers(SessionId, Manufacturers)",
         [this] {
             // The manufacturer list travels in the request as well as in the reply, so it must
             // exist before the call. In the other cases the out-parameter can start as null.
             std::unique_ptr<ovProductManufacturerArray> list =
                 std::make_unique<ovProductManufacturerArray>();
             Service()->PopulateManufacturers(Session(), list);
         }},
        {"ovProductServices.SearchAllProducts(SessionId, Terms)",
         [this] {
             ovStringArray terms;
             terms.Add(QStringLiteral("radio"));
             std::unique_ptr<ovProduct4Array> list;
             Service()->SearchAllProducts(Session(), &terms, list);
         }},
    };
    // An operation added to the interface without a case here fails at this point instead of going
    // untested.
    ASSERT_EQ(static_cast<int>(cases.size()), ovProductServices_OperationCount);
    ExpectCallsGoOutAsNamed(cases);
}

// ---- products ----

TEST_P(ProductCalls, AProductComesInFullWithItsDetails) {
    // A product with specifications and an image, so every part of the record is filled.
    const std::vector<QJsonObject> candidates = Products([](const QJsonObject& p) {
        // A product without a details entry drops out here too, because its Specs read as an empty
        // array.
        return !p[QStringLiteral("Image")].toString().isEmpty() &&
               !Details(p[QStringLiteral("ProductID")].toInt())[QStringLiteral("Specs")]
                    .toArray()
                    .isEmpty();
    });
    // Must be fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(candidates.empty());
    const QJsonObject& p = candidates.front();
    const int id = p[QStringLiteral("ProductID")].toInt();
    const QJsonObject d = Details(id);

    std::unique_ptr<ovProduct10> product;
    Service()->GetProduct2(Session(), id, product);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetProductID(), id);
    EXPECT_EQ(product->GetManufacturerID(), p[QStringLiteral("ManufacturerID")].toInt());
    EXPECT_EQ(S(product->GetManufacturer()), S(p[QStringLiteral("Manufacturer")].toString()));
    EXPECT_EQ(S(product->GetPartNumber()), S(p[QStringLiteral("PartNumber")].toString()));
    EXPECT_EQ(S(product->GetUpdatedate()), S(p[QStringLiteral("Updatedate")].toString()));
    EXPECT_EQ(S(product->GetImage()), S(p[QStringLiteral("Image")].toString()));
    EXPECT_EQ(S(product->GetInstructions()), S(p[QStringLiteral("Instructions")].toString()));
    EXPECT_EQ(S(product->GetLargeDescription()),
              S(d[QStringLiteral("LargeDescription")].toString()));
    EXPECT_EQ(S(product->GetStartYear()), S(d[QStringLiteral("StartYear")].toString()));
    EXPECT_EQ(S(product->GetEndYear()), S(d[QStringLiteral("EndYear")].toString()));
    // The price in the JSON goes through the same kind of conversion as the record's currency
    // field, so the two can be compared exactly. The check after it rules out a match of two
    // zeros, as when the price is missing on both sides.
    EXPECT_EQ(product->GetMSRPPrice(), JsonField::CurrencyValue(d[QStringLiteral("MSRPPrice")]));
    EXPECT_GT(product->GetMSRPPrice(), 0);
    const QJsonArray specs = d[QStringLiteral("Specs")].toArray();
    // Equal counts are required before the loop uses one index for both the reply and the JSON
    // array.
    ASSERT_EQ(product->GetSpecs()->Count(), specs.size());
    for (int i = 0; i < product->GetSpecs()->Count(); ++i) {
        EXPECT_EQ(S(product->GetSpecs()->Items(i)->GetProductSpec()),
                  S(specs[i][QStringLiteral("ProductSpec")].toString()));
        // Order is the zero-based position of the specification, so the first one carries 0.
        EXPECT_EQ(product->GetSpecs()->Items(i)->GetOrder(), i) << "in the catalogue's order";
    }
    EXPECT_EQ(product->GetCategoryIds()->Count(), 1);
    EXPECT_EQ(product->GetCategoryIds()->Items(0), p[QStringLiteral("CategoryID")].toInt());
}

TEST_P(ProductCalls, AnUnknownProductIsAnErrorNotAnEmptyRecord) {
    std::unique_ptr<ovProduct10> product;
    try {
        Service()->GetProduct2(Session(), 4242, product);
        // Leaves the test at once when the call succeeds, so the null check at the end is reached
        // only after an error.
        FAIL() << "no error";
    } catch (const EROException& error) {
        // Looks for the reason inside the message instead of comparing the whole, which leaves
        // room for text around it.
        EXPECT_NE(S(error.Message()).find("There is no product 4242."), std::string::npos)
            << S(error.Message());
    }
    EXPECT_EQ(product, nullptr);
}

TEST_P(ProductCalls, ACategoryListsItsOwnProductsUniversalOnesIncluded) {
    const struct {
        int Category;
        // Says separately whether the category should be empty. Without it, categories 2 and 7
        // could lose their products in the data and the test would still pass by comparing two
        // empty lists.
        bool Empty;
    } cases[] = {
        {2, false}, {7, false}, {1, true} /* a top category with sub-categories */, {999, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Category);
        const std::vector<QJsonObject> expected = Products([&](const QJsonObject& p) {
            return p[QStringLiteral("CategoryID")].toInt() == c.Category;
        });
        std::unique_ptr<ovProduct4Array> list;
        Service()->GetProducts2(Session(), c.Category, list);
        // An empty category, and even the unknown 999, must still give a list object with a count
        // of 0.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), static_cast<int>(expected.size()));
        EXPECT_EQ(list->Count() == 0, c.Empty);
        bool universal = false;
        for (int i = 0; i < list->Count(); ++i) {
            ovProduct4* item = list->Items(i);
            EXPECT_EQ(item->GetProductID(), expected[i][QStringLiteral("ProductID")].toInt());
            EXPECT_EQ(item->GetAttributeGroups()->Count(),
                      expected[i][QStringLiteral("AttributeGroups")].toArray().size());
            EXPECT_EQ(S(item->GetApplicationNotes()),
                      S(expected[i][QStringLiteral("ApplicationNotes")].toString()));
            // Collects over the whole list, so one universal product among the category's own is
            // enough for the check below.
            universal = universal || item->GetUniversal();
        }
        if (!c.Empty) {
            EXPECT_TRUE(universal);
        }
    }
}

TEST_P(ProductCalls, TheSearchNeedsEveryTermIgnoringLetterCase) {
    const QString part = Catalogue().Products().first()[QStringLiteral("PartNumber")].toString();
    // Each row gives the terms and a predicate for the products they should find. A blank term, or
    // no terms at all, must find nothing, although a plain "matches every term" rule would let an
    // empty list of terms match the whole catalogue.
    const struct {
        QStringList Terms;
        std::function<bool(const QJsonObject&)> Expected;
    } cases[] = {
        {{part.toLower()},
         [&](const QJsonObject& p) {
             // The term is sent in lower case while this compares with the original spelling, so
             // the match must ignore case. It is a substring match: another product whose part
             // number contains this one is expected as well.
             return p[QStringLiteral("PartNumber")].toString().contains(part, Qt::CaseInsensitive);
         }},
        {{QStringLiteral("SOLENNE"), QStringLiteral("din")},
         [](const QJsonObject& p) {
             // The two terms are met by different fields of the same product, the maker's name and
             // the description, so the service may not insist on finding both in one place.
             return p[QStringLiteral("Manufacturer")].toString() ==
                        QLatin1String("Solenne Audio") &&
                    p[QStringLiteral("Description")].toString().contains(QLatin1String("din"),
                                                                         Qt::CaseInsensitive);
         }},
        {{QStringLiteral("  ")}, [](const QJsonObject&) { return false; }},
        {{}, [](const QJsonObject&) { return false; }},
        {{QStringLiteral("no such thing")}, [](const QJsonObject&) { return false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.Terms.join(QLatin1Char('|'))));
        ovStringArray terms;
        for (const QString& t : c.Terms)
            terms.Add(t);
        std::unique_ptr<ovProduct4Array> found;
        Service()->SearchAllProducts(Session(), &terms, found);
        ASSERT_NE(found, nullptr);
        const std::vector<QJsonObject> expected = Products(c.Expected);
        // Guards the indexing of the expected list below, and also catches surplus hits that a
        // comparison by position would miss.
        ASSERT_EQ(found->Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < found->Count(); ++i)
            EXPECT_EQ(found->Items(i)->GetProductID(),
                      expected[i][QStringLiteral("ProductID")].toInt());
    }
}

// ---- manufacturers ----

TEST_P(ProductCalls, AllManufacturersComeWithTheDeletedOneAndThoseWithoutAddress) {
    std::unique_ptr<ovProductManufacturerArray> list;
    // Besides filling the list, this operation returns a result of its own, which must be true.
    EXPECT_TRUE(Service()->GetAllProductManufacturers(Session(), list));
    ASSERT_NE(list, nullptr);
    const QJsonArray all = Catalogue().Manufacturers();
    ASSERT_EQ(list->Count(), all.size());
    int deleted = 0, withoutAddress = 0, withoutContacts = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const ovProductManufacturer* m = list->Items(i);
        const QJsonObject data = all[i].toObject();
        EXPECT_EQ(S(m->ClassName()), "ovProductManufacturer");
        EXPECT_EQ(m->GetManufacturerID(), data[QStringLiteral("ManufacturerID")].toInt());
        EXPECT_EQ(S(m->GetManufacturer()), S(data[QStringLiteral("Manufacturer")].toString()));
        EXPECT_EQ(S(m->GetAddress2()), S(data[QStringLiteral("Address2")].toString()));
        EXPECT_EQ(S(m->GetPostalCode()), S(data[QStringLiteral("PostalCode")].toString()));
        EXPECT_EQ(S(m->GetFax()), S(data[QStringLiteral("Fax")].toString()));
        EXPECT_EQ(S(m->GetEmail()), S(data[QStringLiteral("Email")].toString()));
        // The flag counts as 0 or 1, so the sum is the number of deleted manufacturers.
        deleted += m->GetDeleted();
        withoutAddress += m->GetAddress1().isEmpty();
        // Counts a manufacturer only when phone and website are both empty; one that lacks just
        // the phone is not included.
        withoutContacts += m->GetPhone().isEmpty() && m->GetWebsite().isEmpty();
    }
    // These totals make sure the data really holds the special cases. The field comparisons above
    // would also pass on a catalogue in which every manufacturer was complete and none deleted.
    EXPECT_EQ(deleted, 1);
    EXPECT_GE(withoutAddress, 2);
    EXPECT_GE(withoutContacts, 1);
}

TEST_P(ProductCalls, VisibleManufacturersComeInTheMakersRankingWithoutHiddenOrDeletedOnes) {
    std::unique_ptr<ovProductManufacturer2Array> list;
    Service()->GetVisibleProductManufacturers(Session(), list);
    ASSERT_NE(list, nullptr);
    QStringList names;
    bool fitGuide = false;
    for (int i = 0; i < list->Count(); ++i) {
        const ovProductManufacturer2* m = list->Items(i);
        // Looked up by id and not by position, because the reply is ranked and no longer follows
        // the catalogue's order.
        const QJsonObject data = Manufacturer(m->GetManufacturerID());
        EXPECT_TRUE(data[QStringLiteral("Visible")].toBool()) << m->GetManufacturerID();
        EXPECT_FALSE(m->GetDeleted());
        EXPECT_EQ(m->GetFitGuide(), data[QStringLiteral("FitGuide")].toBool());
        EXPECT_EQ(S(m->GetCity()), S(data[QStringLiteral("City")].toString()));
        fitGuide = fitGuide || m->GetFitGuide();
        names << m->GetManufacturer();
    }
    // At least one flag must be set, or the comparison in the loop would only ever have matched
    // false with false.
    EXPECT_TRUE(fitGuide);
    // Ranks 0, 1 and 2 first, then the others by name.
    ASSERT_GE(names.size(), 5);
    EXPECT_EQ(S(names.mid(0, 3).join(QLatin1Char('|'))), "Quintar Sound|Pyxton Labs|Solenne Audio");
    QStringList rest = names.mid(3);
    QStringList sorted = rest;
    // The default sort is case-sensitive and knows no locale, so the order by name is expected to
    // agree with that for the names in the data.
    sorted.sort();
    EXPECT_EQ(rest, sorted);
    EXPECT_FALSE(names.contains(QStringLiteral("Northvale Acoustics"))) << "hidden";
    EXPECT_FALSE(names.contains(QStringLiteral("Wexford Tuning"))) << "deleted";
}

TEST_P(ProductCalls, PopulateFillsTheKnownIdsInTheOrderSentAndLeavesOutTheOthers) {
    auto list = std::make_unique<ovProductManufacturerArray>();
    // The ids are deliberately not ascending and include the unknown 9999. From 207, 9999, 211,
    // 201 and the null entry below, the reply must keep 207, 211, 201: the gaps close up, and 201
    // staying last shows that nothing was sorted by id.
    for (int id : {207, 9999, 211, 201})
        list->Add()->SetManufacturerID(id); // as the client builds its request
    list->Add(nullptr);                     // a nil entry is the request's fault, not a crash
    Service()->PopulateManufacturers(Session(), list);
    // The call works on the same pointer that carried the request, so it is checked again before
    // the reply is read from it.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    const int expected[] = {207, 211, 201};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject data = Manufacturer(expected[i]);
        EXPECT_EQ(list->Items(i)->GetManufacturerID(), expected[i]);
        EXPECT_EQ(S(list->Items(i)->GetManufacturer()),
                  S(data[QStringLiteral("Manufacturer")].toString()));
        EXPECT_EQ(S(list->Items(i)->GetWebsite()), S(data[QStringLiteral("Website")].toString()));
    }
}

// Every test of the fixture runs three times. ServerKindName supplies the last part of the test's
// name, so it has to give a different name for each kind.
INSTANTIATE_TEST_SUITE_P(Servers, ProductCalls,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace

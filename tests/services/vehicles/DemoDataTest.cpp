// The demo catalogue of the test server: large enough to show the client as it is used, and
// consistent, so that every id, file name and value a reply carries leads somewhere. The data
// files must also be exactly what their generator writes.

#include "testserver/tsVehicleCatalogue.h"

#include "platform/base/Exception.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

const QString kDataDir = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);

// Loaded on first use and shared by the tests of this process. It is const, so the tests cannot
// disturb each other and may keep pointers into it.
const TVehicleCatalogue& Catalogue() {
    static const TVehicleCatalogue catalogue{kDataDir};
    return catalogue;
}

std::string S(const QString& text) {
    return text.toStdString();
}

// Walks from each make to its rows and from each row back to its model, so both directions of the
// links are checked. The totals gathered on the way show that the data has the size and variety
// the client needs.
TEST(DemoData, CatalogueIsLargeEnoughAndItsIdsFitTogether) {
    const TVehicleCatalogue& c = Catalogue();
    EXPECT_GE(c.Makes().size(), 8u);
    int models = 0, vehicles = 0, rightHand = 0, noTrim = 0;
    std::set<QString> makeNames;
    for (const TCatalogueMake& make : c.Makes()) {
        // Names are compared in upper case, so two makes that differ only in letter case count as
        // duplicates.
        EXPECT_TRUE(makeNames.insert(make.Name.toUpper()).second) << S(make.Name);
        models += static_cast<int>(c.Models(make.Id).size());
        const auto rows = c.BrowseRows(make.Id);
        // The flag is stored apart from the rows, so it must be checked in both senses: set
        // without rows is as wrong as rows without it.
        EXPECT_EQ(make.HasVehicles, !rows.empty()) << S(make.Name);
        for (const TCatalogueVehicle* v : rows) {
            ++vehicles;
            // An assertion, because the next lines dereference the result.
            ASSERT_NE(c.FindModel(v->ModelId), nullptr);
            EXPECT_EQ(c.FindModel(v->ModelId)->MakeId, make.Id) << v->Id;
            EXPECT_TRUE(c.FindModel(v->ModelId)->HasVehicles) << v->Id;
            EXPECT_GE(v->Year, 2000);
            EXPECT_LE(v->Year, 2027);
            // Trims are stored trimmed and in upper case. Lookups by trim depend on that form.
            EXPECT_EQ(S(v->Trim), S(v->Trim.trimmed().toUpper()));
            EXPECT_TRUE(TVehicleCatalogue::ParseUsDate(v->CreateDate).isValid()) << v->Id;
            // The dates are compared after parsing. As text, 12/31/2019 would sort after
            // 01/05/2020.
            EXPECT_LE(TVehicleCatalogue::ParseUsDate(v->CreateDate),
                      TVehicleCatalogue::ParseUsDate(v->UpdateDate));
            // The flag adds 0 or 1, so the sum is the number of right-hand drive vehicles.
            rightHand += v->RightHandDrive;
            noTrim += v->Trim.isEmpty();
        }
    }
    EXPECT_GE(models, 40);
    EXPECT_GE(vehicles, 400);
    // A vehicle left out of its make's rows would make this sum fall short of the catalogue's own
    // count.
    EXPECT_EQ(vehicles, c.VehicleCount());
    EXPECT_GT(rightHand, 0);
    EXPECT_GT(noTrim, 0);
}

// Descends the whole selection tree. A trim has one or two chassis with the left-hand drive one
// first, so a single chassis is left-hand drive and code that takes front() knows which side it
// gets.
TEST(DemoData, EachTrimHasAtMostOneChassisPerSteeringSide) {
    const TVehicleCatalogue& c = Catalogue();
    for (const TCatalogueMake& make : c.Makes())
        for (const TCatalogueModel& m : c.Models(make.Id))
            for (int year : c.Years(make.Id, m.Id))
                for (const TCatalogueBodyType& b : c.BodyTypes(make.Id, m.Id, year))
                    for (const QString& trim : c.Trims(make.Id, m.Id, year, b.Id)) {
                        const auto chassis = c.Chassis(make.Id, m.Id, year, b.Id, trim);
                        // Guards the front() call below, which is undefined on an empty list.
                        ASSERT_GE(chassis.size(), 1u);
                        ASSERT_LE(chassis.size(), 2u);
                        EXPECT_FALSE(chassis.front()->RightHandDrive);
                        if (chassis.size() == 2) {
                            EXPECT_TRUE(chassis.back()->RightHandDrive);
                        }
                    }
}

struct AttributeInfo {
    int TypeId = 0;
};

// Visits attributes in three places: directly in a category, in its groups at whatever depth, and
// in its subcategories through recursion. Both results are passed by reference and add up over the
// recursion, so the caller starts with zero and an empty map. An attribute id met twice fails the
// insertion and is reported.
void CollectAttributes(const QJsonArray& categories, int& categoryCount,
                       std::map<int, AttributeInfo>& attributes) {
    // Held in a std::function because the lambda calls itself. It captures by reference, which is
    // fine as it never outlives this call.
    std::function<void(const QJsonArray&)> groups = [&](const QJsonArray& list) {
        for (const QJsonValue& g : list) {
            for (const QJsonValue& a : g[QStringLiteral("Attributes")].toArray()) {
                const int id = a[QStringLiteral("AttributeID")].toInt();
                EXPECT_TRUE(
                    attributes.insert({id, {a[QStringLiteral("AttributeTypeID")].toInt()}}).second)
                    << id;
            }
            // A missing "Groups" key reads as an empty array, and that is what ends the recursion.
            groups(g[QStringLiteral("Groups")].toArray());
        }
    };
    for (const QJsonValue& c : categories) {
        ++categoryCount;
        for (const QJsonValue& a : c[QStringLiteral("Attributes")].toArray())
            EXPECT_TRUE(attributes
                            .insert({a[QStringLiteral("AttributeID")].toInt(),
                                     {a[QStringLiteral("AttributeTypeID")].toInt()}})
                            .second);
        groups(c[QStringLiteral("Groups")].toArray());
        CollectAttributes(c[QStringLiteral("Categories")].toArray(), categoryCount, attributes);
    }
}

// Collects the attribute tree first, then the types, and finally checks the stored values against
// both. A value leads to its attribute, the attribute to its type, and the type decides which
// texts are allowed.
TEST(DemoData, AttributeStructureUsesEveryTypeAndValuesFitTheirTypes) {
    const TVehicleCatalogue& c = Catalogue();
    int categories = 0;
    std::map<int, AttributeInfo> attributes;
    CollectAttributes(c.AttributeCategories(), categories, attributes);
    // Counts categories of every level, not just the top one.
    EXPECT_EQ(categories, 20);
    // 300, and the three warnings.
    EXPECT_EQ(attributes.size(), 303u);

    std::map<int, QJsonObject> types;
    for (const QJsonValue& t : c.AttributeTypes())
        types[t[QStringLiteral("AttributeTypeID")].toInt()] = t.toObject();
    std::set<int> usedTypes;
    for (const auto& [id, info] : attributes) {
        EXPECT_TRUE(types.count(info.TypeId)) << id;
        usedTypes.insert(info.TypeId);
    }
    // Comparing sizes is enough: each used type was just checked to exist, so equal sizes mean
    // equal sets.
    EXPECT_EQ(usedTypes.size(), types.size()) << "every attribute type is used";

    int checked = 0;
    for (const TCatalogueMake& make : c.Makes())
        for (const TCatalogueVehicle* v : c.BrowseRows(make.Id))
            for (const auto& [attributeId, value] : c.SharedValues(v->Id)) {
                // Must come before the lookup with [] below, which would quietly insert a blank
                // entry for an unknown id.
                ASSERT_TRUE(attributes.count(attributeId)) << attributeId;
                const QJsonObject& type = types[attributes[attributeId].TypeId];
                const QString kind = type[QStringLiteral("AttributeType")].toString();
                const QJsonArray picks = type[QStringLiteral("PickItems")].toArray();
                // Values are kept as text whatever their type, so each kind gets its own check. A
                // kind that matches none of the branches and has no pick items puts no limit on
                // its text, but the value is still counted.
                if (kind == QLatin1String("Boolean") || kind == QLatin1String("Locale")) {
                    EXPECT_TRUE(value == QLatin1String("YES") || value == QLatin1String("NO"))
                        << S(value);
                } else if (kind == QLatin1String("Integer")) {
                    // Only the flag matters here. The number itself is dropped, since toInt also
                    // returns 0 for text it cannot convert.
                    bool ok = false;
                    value.toInt(&ok);
                    EXPECT_TRUE(ok) << S(value);
                } else if (kind == QLatin1String("Image")) {
                    EXPECT_TRUE(
                        QFile::exists(kDataDir + QStringLiteral("/files/vehicle_images/") + value))
                        << S(value);
                } else if (!picks.isEmpty()) {
                    bool found = false;
                    for (const QJsonValue& p : picks)
                        found = found || p[QStringLiteral("PickItem")].toString() == value;
                    EXPECT_TRUE(found) << S(value) << " is no pick item of " << S(kind);
                }
                ++checked;
            }
    // Shows that the loops really ran. Without it, a catalogue with no values would pass.
    EXPECT_GT(checked, 10000);
}

// Lists a category before its subcategories: if 1 holds 2 and 3 and is followed by 4, the result
// is 1, 2, 3, 4. Depth is lost, which suits callers that only ask whether an id exists.
QStringList CategoryIds(const QJsonArray& categories) {
    QStringList ids;
    for (const QJsonValue& c : categories) {
        ids << QString::number(c[QStringLiteral("CategoryId")].toInt());
        ids << CategoryIds(c[QStringLiteral("Categories")].toArray());
    }
    return ids;
}

// Checks each document's links and opens its file, counting PDFs and images per category. The
// counts are then read back for every category, parents included.
TEST(DemoData, EveryDocumentCategoryHoldsDocumentsAndImagesWithRealFiles) {
    const TVehicleCatalogue& c = Catalogue();
    const QStringList categories = CategoryIds(c.DocumentCategories());
    std::map<int, int> pdfs, images;
    for (const TCatalogueDocument& d : c.Documents()) {
        EXPECT_TRUE(categories.contains(QString::number(d.CategoryId))) << d.Id;
        for (int id : d.VehicleIds)
            EXPECT_NE(c.FindVehicle(id), nullptr) << d.Id;
        const QByteArray bytes = c.ReadFile(d.Kind, d.FileName);
        if (d.VehicleImage) {
            EXPECT_EQ(S(d.Kind), "vehicle_images");
            // Decoding the bytes proves more than that the file exists: a damaged image gives a
            // null QImage.
            EXPECT_FALSE(QImage::fromData(bytes).isNull()) << S(d.FileName);
            ++images[d.CategoryId];
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF-1.")) << S(d.FileName);
            // Trimmed first, because a PDF may end with a line break after its end marker.
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << S(d.FileName);
            ++pdfs[d.CategoryId];
        }
    }
    for (const QString& id : categories) {
        // A category without documents has no entry in the map, and [] then yields 0, which fails
        // the check as intended.
        EXPECT_GT(pdfs[id.toInt()], 0) << "category " << S(id);
        EXPECT_GT(images[id.toInt()], 0) << "category " << S(id);
    }
    bool jpeg = false;
    for (const TCatalogueDocument& d : c.Documents())
        jpeg = jpeg || d.FileName.endsWith(QLatin1String(".jpg"));
    EXPECT_TRUE(jpeg) << "the images include JPEG files";
}

// Follows each reference a product holds. Image and instructions are optional: an empty name means
// there is none, and only a given name must lead to a readable file.
TEST(DemoData, ProductsNameExistingCategoriesManufacturersVehiclesAndFiles) {
    const TVehicleCatalogue& c = Catalogue();
    const QStringList categories = CategoryIds(c.ProductCategories());
    std::set<int> manufacturers;
    for (const QJsonValue& m : c.Manufacturers())
        manufacturers.insert(m[QStringLiteral("ManufacturerID")].toInt());
    int universal = 0;
    for (const QJsonValue& value : c.Products()) {
        const QJsonObject p = value.toObject();
        const int id = p[QStringLiteral("ProductID")].toInt();
        EXPECT_TRUE(categories.contains(QString::number(p[QStringLiteral("CategoryID")].toInt())))
            << id;
        EXPECT_TRUE(manufacturers.count(p[QStringLiteral("ManufacturerID")].toInt())) << id;
        for (const QJsonValue& v : p[QStringLiteral("VehicleIds")].toArray())
            EXPECT_NE(c.FindVehicle(v.toInt()), nullptr) << id;
        universal += p[QStringLiteral("Universal")].toBool();
        if (const QString image = p[QStringLiteral("Image")].toString(); !image.isEmpty()) {
            EXPECT_FALSE(
                QImage::fromData(c.ReadFile(QStringLiteral("product_images"), image)).isNull());
        }
        if (const QString doc = p[QStringLiteral("Instructions")].toString(); !doc.isEmpty()) {
            EXPECT_TRUE(c.ReadFile(QStringLiteral("product_documents"), doc).startsWith("%PDF-1."));
        }
    }
    EXPECT_GT(universal, 0);
}

// Reads the two JSON files directly, because the company ids are what ties them together: a
// company named in the catalogue file must exist in the user file.
TEST(DemoData, CompanyNumbersAndLocalValuesBelongToTheDemoCompanies) {
    QFile users(kDataDir + QStringLiteral("/users.json"));
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    std::set<int> companies;
    for (const QJsonValue& company :
         QJsonDocument::fromJson(users.readAll())[QStringLiteral("companies")].toArray())
        companies.insert(company[QStringLiteral("CompanyId")].toInt());
    QFile catalogue(kDataDir + QStringLiteral("/catalogue.json"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    const QJsonArray numbers =
        QJsonDocument::fromJson(catalogue.readAll())[QStringLiteral("CompanyVehicleIds")].toArray();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(numbers.isEmpty());
    for (const QJsonValue& n : numbers) {
        EXPECT_TRUE(companies.count(n[QStringLiteral("CompanyId")].toInt()));
        EXPECT_NE(Catalogue().FindVehicle(n[QStringLiteral("VehicleId")].toInt()), nullptr);
    }
    // Summed over every pair of company and vehicle. Most pairs may have no local values, as long
    // as some do.
    int local = 0;
    for (int company : companies)
        for (const TCatalogueMake& make : Catalogue().Makes())
            for (const TCatalogueVehicle* v : Catalogue().BrowseRows(make.Id))
                local += static_cast<int>(Catalogue().LocalValues(company, v->Id).size());
    EXPECT_GT(local, 0);
}

// Parent steps, an absolute path, a subfolder, a backslash and an empty name must each raise an
// Exception instead of returning bytes.
TEST(DemoData, FileNamesFromRequestsStayInTheLibrary) {
    const TVehicleCatalogue& c = Catalogue();
    for (const char* name :
         {"../users.json", "..", "/etc/passwd", "sub/x.pdf", "..\\users.json", ""})
        EXPECT_THROW(c.ReadFile(QStringLiteral("vehicle_documents"), QString::fromLatin1(name)),
                     Exception)
            << name;
    // The folder argument is held to the same rule as the file name. After it, a plain name that
    // simply does not exist must also throw and not give empty content.
    EXPECT_THROW(c.ReadFile(QStringLiteral("../data"), QStringLiteral("users.json")), Exception);
    EXPECT_THROW(c.ReadFile(QStringLiteral("vehicle_documents"), QStringLiteral("missing.pdf")),
                 Exception);
}

// Adds up the files of the data directory and its subdirectories; the limit is 4 MiB, or 4,194,304
// bytes.
TEST(DemoData, StaysSmall) {
    qint64 total = 0;
    QDirIterator it(kDataDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    EXPECT_LT(total, 4 * 1024 * 1024);
}

// Runs the generator into a temporary directory, then looks up each generated file in the data
// directory by its relative path. The committed data is only read. After a change to the
// generator, its output has to be committed with it.
TEST(DemoData, IsExactlyWhatTheGeneratorWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(
        QStringLiteral(SELFIX_PYTHON),
        {kDataDir + QStringLiteral("/generate_demo_data.py"), QStringLiteral("--out"), out.path()});
    // Waits up to two minutes. The exit code is tested before the comparison, so a script error is
    // shown with its own error text and not as a list of differing files.
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    int files = 0;
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString generated = it.next();
        const QString relative = QDir(out.path()).relativeFilePath(generated);
        QFile a(generated), b(kDataDir + QLatin1Char('/') + relative);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << S(relative) << " is not committed";
        const QByteArray mine = a.readAll(), committed = b.readAll();
        if (relative.endsWith(QLatin1String(".png")))
            // Another zlib may pack the same pixels differently.
            EXPECT_TRUE(QImage::fromData(mine) == QImage::fromData(committed))
                << S(relative) << " differs";
        else
            EXPECT_TRUE(mine == committed) << S(relative) << " differs from the generator's output";
        ++files;
    }
    // If the generator had written somewhere else, the loop would have compared nothing, and this
    // count reveals it.
    EXPECT_GT(files, 100);
}

} // namespace

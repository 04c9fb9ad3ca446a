/*
 * Loads the data files of one folder into memory once, in the constructor, and then answers
 * lookups from these containers. The selection methods narrow make, model, year, body type and
 * trim step by step and return pointers into or copies of the loaded rows, so those pointers last
 * as long as the catalogue. Only the shared and local attribute values change afterwards; one
 * mutex guards both maps, and the setters can write them back through SaveValues, whose output
 * LoadValues reads again. Malformed data ends the load with an exception, so no half-filled
 * catalogue is left behind.
 */
#include "testserver/tsVehicleCatalogue.h"

#include "platform/base/Exception.h"
#include "testserver/tsBackgroundReads.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsSearchWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace {

using JsonField::Bool;
using JsonField::Int;
using JsonField::Str;

// A value that is no array gives an empty list, and an item that is no number becomes 0, since the
// Qt conversions fall back to these defaults instead of failing.
std::vector<int> IntList(const QJsonValue& value) {
    std::vector<int> list;
    for (const QJsonValue& item : value.toArray())
        list.push_back(item.toInt());
    return list;
}

// A value's tab, line end or backslash would break its line of a value file.
QString EscapeCell(QString text) {
    // The backslash must be doubled first. Done later, it would also double the backslashes that
    // the other replacements put in, and UnescapeCell would then give back a backslash and a
    // letter instead of the tab or line end.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}
// Reverses EscapeCell in a single pass from left to right. A chain of replacements would not do:
// the stored characters \\t stand for a backslash followed by the letter t, and replacing \t on
// its own would find a tab in them.
QString UnescapeCell(const QString& text) {
    // Text without a backslash holds no escape and is returned as it is, which spares the copy by
    // characters.
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone backslash at the very end has no partner and is kept as plain text, which also
        // keeps the read of the next character within the string.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        // Consumes both characters of the pair. A letter other than t, n or r stands for itself,
        // and this is also how a doubled backslash becomes a single one.
        const QChar next = text[++i];
        plain += next == QLatin1Char('t')   ? QChar(QLatin1Char('\t'))
                 : next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                 : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                            : next;
    }
    return plain;
}

// Loading and saving both take the name from here, so a kept change lands in the file that the
// next start reads.
QString ValuesFileName(bool local) {
    return local ? QStringLiteral("local_values.tsv") : QStringLiteral("vehicle_values.tsv");
}

// Linear search; the lists passed in need no order.
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Runs the loaders one after the other and looks for a stop request before each. An exception from
// a step leaves the constructor, so the caller never gets an object with only some of its files
// read. The lambdas capture by reference, which holds because they run before the constructor
// returns.
TVehicleCatalogue::TVehicleCatalogue(const QString& dataDir, const std::stop_token& stop)
    : dataDir_(dataDir) {
    const QDir dir(dataDir);
    const std::function<void()> steps[] = {
        [&] { LoadCatalogue(dir.filePath(QStringLiteral("catalogue.json"))); },
        [&] { LoadAttributes(dir.filePath(QStringLiteral("attributes.json"))); },
        [&] { LoadValues(dir.filePath(ValuesFileName(false)), false, stop); },
        [&] { LoadValues(dir.filePath(ValuesFileName(true)), true, stop); },
        [&] { LoadDocuments(dir.filePath(QStringLiteral("documents.json"))); },
        [&] { LoadProducts(dir.filePath(QStringLiteral("products.json"))); },
        [&] { LoadTopics(dir.filePath(QStringLiteral("vehicle_topics.json"))); },
    };
    for (const std::function<void()>& step : steps) {
        ThrowIfStopped(stop);
        step();
    }
}

// Takes month, day and year in this order: "3/15/2024" splits into 3, 15 and 2024 and becomes
// QDate(2024, 3, 15). Text without exactly two slashes, a part that is no number and a day that
// does not exist, such as "2/30/2024", all give an invalid date.
QDate TVehicleCatalogue::ParseUsDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okM = false, okD = false, okY = false;
    const QDate date(parts[2].toInt(&okY), parts[0].toInt(&okM), parts[1].toInt(&okD));
    return okM && okD && okY ? date : QDate();
}

// Makes, models and body types have to be filled before the vehicles, because each vehicle is
// checked against them. An array missing from the file is read as empty.
void TVehicleCatalogue::LoadCatalogue(const QString& fileName) {
    const QJsonObject root = JsonField::ReadFile(fileName);
    // RecentCounts measures its period from this date, so the load fails at once without it.
    asOf_ = ParseUsDate(Str(root, "AsOf"));
    if (!asOf_.isValid())
        throw Exception(
            QStringLiteral("The data file \"%1\" has no valid \"AsOf\" date.").arg(fileName));
    for (const QJsonValue& v : root.value(QLatin1String("Makes")).toArray()) {
        const QJsonObject o = v.toObject();
        makes_.push_back({Int(o, "MakeID"), Str(o, "Make"), Bool(o, "HasVehicles")});
    }
    // The order in the file is kept and matters: ModelOrder and BodyTypeOrder use the position in
    // these vectors as the sort key.
    for (const QJsonValue& v : root.value(QLatin1String("Models")).toArray()) {
        const QJsonObject o = v.toObject();
        models_.push_back(
            {Int(o, "ModelID"), Int(o, "MakeID"), Str(o, "Model"), Bool(o, "HasVehicles")});
    }
    for (const QJsonValue& v : root.value(QLatin1String("BodyTypes")).toArray()) {
        const QJsonObject o = v.toObject();
        bodyTypes_.push_back({Int(o, "BodyTypeID"), Str(o, "BodyType")});
    }
    for (const QJsonValue& v : root.value(QLatin1String("Vehicles")).toArray()) {
        const QJsonObject o = v.toObject();
        TCatalogueVehicle vehicle;
        vehicle.Id = Int(o, "VehicleID");
        vehicle.MakeId = Int(o, "MakeID");
        vehicle.ModelId = Int(o, "ModelID");
        vehicle.Year = Int(o, "Year");
        vehicle.BodyTypeId = Int(o, "BodyTypeID");
        vehicle.VideoBodyTypeId = Int(o, "VideoBodyTypeID");
        // Brought to one form here, so that " lx " and "LX" are the same trim. Chassis treats the
        // requested trim likewise and can then compare with plain equality.
        vehicle.Trim = Str(o, "Trim").trimmed().toUpper();
        vehicle.RightHandDrive = Bool(o, "RightHandDrive");
        vehicle.Publish = Bool(o, "Publish");
        vehicle.DefaultTrimLevel = Bool(o, "DefaultTrimLevel");
        vehicle.CreateDate = Str(o, "CreateDate");
        vehicle.UpdateDate = Str(o, "UpdateDate");
        // After this check the make, model and body type of every loaded vehicle can be found, so
        // the order lookups in BrowseRows do not return -1 for one.
        if (!FindModel(vehicle.ModelId) || !FindBodyType(vehicle.BodyTypeId) ||
            !FindMake(vehicle.MakeId))
            throw Exception(
                QStringLiteral(
                    "The data file \"%1\": vehicle %2 names an unknown make, model or body type.")
                    .arg(fileName)
                    .arg(vehicle.Id));
        // Stores the position and not a pointer, since push_back may move the vehicles to new
        // memory. When an id occurs twice, the index leads to the later row, while both rows stay
        // in the vector.
        vehicleIndex_[vehicle.Id] = vehicles_.size();
        vehicles_.push_back(vehicle);
    }
    for (const QJsonValue& v : root.value(QLatin1String("CompanyVehicleIds")).toArray()) {
        const QJsonObject o = v.toObject();
        // The number is trimmed here and in CompanyVehicleId; both sides must stay alike or the
        // lookup misses. A repeated pair of company and number keeps the last vehicle.
        companyVehicleIds_[{Int(o, "CompanyId"), Str(o, "CorrelatedId").trimmed()}] =
            Int(o, "VehicleId");
    }
}

// Keeps the types and the category tree as JSON and builds a flat index from attribute to category
// beside them, which HasAttribute and AttributeCategoryOf answer from.
void TVehicleCatalogue::LoadAttributes(const QString& fileName) {
    const QJsonObject root = JsonField::ReadFile(fileName);
    attributeTypes_ = root.value(QLatin1String("AttributeTypes")).toArray();
    attributeCategories_ = root.value(QLatin1String("Categories")).toArray();

    // Index which category holds each attribute, for the category id lists of a vehicle.
    std::function<void(const QJsonArray&, int)> walkGroups = [&](const QJsonArray& groups,
                                                                 int categoryId) {
        // Groups nest to any depth but pass the category id down unchanged: an attribute in a
        // group within a group of category 12 is entered under 12.
        for (const QJsonValue& g : groups) {
            const QJsonObject group = g.toObject();
            for (const QJsonValue& a : group.value(QLatin1String("Attributes")).toArray())
                attributeCategory_[Int(a.toObject(), "AttributeID")] = categoryId;
            walkGroups(group.value(QLatin1String("Groups")).toArray(), categoryId);
        }
    };
    // A nested category passes on its own id, not that of its parent. If category 5 contains
    // category 12, the attributes of 12 are indexed under 12 and those directly in 5 under 5. An
    // attribute listed more than once keeps the category visited last.
    std::function<void(const QJsonArray&)> walkCategories = [&](const QJsonArray& categories) {
        for (const QJsonValue& c : categories) {
            const QJsonObject category = c.toObject();
            const int id = Int(category, "CategoryID");
            for (const QJsonValue& a : category.value(QLatin1String("Attributes")).toArray())
                attributeCategory_[Int(a.toObject(), "AttributeID")] = id;
            walkGroups(category.value(QLatin1String("Groups")).toArray(), id);
            walkCategories(category.value(QLatin1String("Categories")).toArray());
        }
    };
    walkCategories(attributeCategories_);
}

// Reads one value per line: vehicle, attribute and value, with the company in front when local. It
// takes no lock, as it runs only from the constructor, before another thread can use the object. A
// later line for the same keys replaces the earlier one.
void TVehicleCatalogue::LoadValues(const QString& fileName, bool local,
                                   const std::stop_token& stop) {
    QFile file(fileName);
    // Text mode turns a line end of CR and LF into a plain LF, so that removing the LF leaves no
    // CR at the end of the value.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot read the data file \"%1\".").arg(fileName));
    int lineNo = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
        if (++lineNo % 1024 == 0)
            ThrowIfStopped(stop);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splits before unescaping. A tab inside a value is still written as \t at this point and
        // so does not add a cell; unescaping first would break the count below.
        const QStringList cells = line.split(QLatin1Char('\t'));
        // The split keeps empty cells, so a line with an empty value still has its full number of
        // cells and passes.
        if (cells.size() != (local ? 4 : 3))
            throw Exception(QStringLiteral("The data file \"%1\" is malformed in line %2.")
                                .arg(fileName)
                                .arg(lineNo));
        if (local)
            local_[{cells[0].toInt(), cells[1].toInt()}][cells[2].toInt()] = UnescapeCell(cells[3]);
        else
            shared_[cells[0].toInt()][cells[1].toInt()] = UnescapeCell(cells[2]);
    }
}

// Copies each document into a struct and keeps the order of the file, which the lists of
// VehicleDocuments and SearchDocuments then follow.
void TVehicleCatalogue::LoadDocuments(const QString& fileName) {
    const QJsonObject root = JsonField::ReadFile(fileName);
    documentCategories_ = root.value(QLatin1String("Categories")).toArray();
    for (const QJsonValue& v : root.value(QLatin1String("Documents")).toArray()) {
        const QJsonObject o = v.toObject();
        TCatalogueDocument d;
        d.Id = Int(o, "DocumentID");
        d.CategoryId = Int(o, "CategoryID");
        d.Publish = Bool(o, "Publish");
        d.Name = Str(o, "DocumentName");
        d.FileName = Str(o, "FileName");
        d.CreateDate = Str(o, "CreateDate");
        d.UpdateDate = Str(o, "UpdateDate");
        d.Universal = Bool(o, "Universal");
        d.VehicleIds = IntList(o.value(QLatin1String("VehicleIds")));
        for (const QJsonValue& s : o.value(QLatin1String("AppServices")).toArray())
            d.AppServices << s.toString();
        d.CompanyId = Int(o, "CompanyId");
        d.VehicleImage = Bool(o, "VehicleImage");
        d.Kind = Str(o, "Kind");
        d.Text = Str(o, "Text");
        // The kind serves as a folder name under files/, and ReadFile accepts the same set, so a
        // wrong kind shows at start and not at the first request for the file.
        if (!IsLibraryFolder(d.Kind))
            throw Exception(QStringLiteral("The data file \"%1\": document %2 has an unknown kind.")
                                .arg(fileName)
                                .arg(d.Id));
        documents_.push_back(std::move(d));
    }
}

// Products stay JSON objects; the methods further down read the few fields they need from them on
// each call.
void TVehicleCatalogue::LoadProducts(const QString& fileName) {
    const QJsonObject root = JsonField::ReadFile(fileName);
    productCategories_ = root.value(QLatin1String("Categories")).toArray();
    products_ = root.value(QLatin1String("Products")).toArray();
    manufacturers_ = root.value(QLatin1String("Manufacturers")).toArray();
}

// Topics keep their JSON form and file order too; VehicleTopics filters them.
void TVehicleCatalogue::LoadTopics(const QString& fileName) {
    topics_ = JsonField::ReadFile(fileName).value(QLatin1String("Topics")).toArray();
}

// ---- selection ----

int TVehicleCatalogue::ModelOrder(int modelId) const {
    for (std::size_t i = 0; i < models_.size(); ++i)
        if (models_[i].Id == modelId)
            return static_cast<int>(i);
    return -1;
}

// The rank of a body type, with the same meaning as in ModelOrder.
int TVehicleCatalogue::BodyTypeOrder(int bodyTypeId) const {
    for (std::size_t i = 0; i < bodyTypes_.size(); ++i)
        if (bodyTypes_[i].Id == bodyTypeId)
            return static_cast<int>(i);
    return -1;
}

std::vector<TCatalogueModel> TVehicleCatalogue::Models(int makeId) const {
    std::vector<TCatalogueModel> list;
    for (const TCatalogueModel& m : models_)
        if (m.MakeId == makeId)
            list.push_back(m);
    return list;
}

// The set removes duplicates and its std::greater order puts the highest year first: vehicles of
// 2018, 2021 and 2018 give 2021, 2018.
std::vector<int> TVehicleCatalogue::Years(int makeId, int modelId) const {
    std::set<int, std::greater<int>> years;
    for (const TCatalogueVehicle& v : vehicles_)
        if (v.MakeId == makeId && v.ModelId == modelId)
            years.insert(v.Year);
    return {years.begin(), years.end()};
}

// The outer loop runs over the body types, not the vehicles, so the result has the order of the
// file without a sort.
std::vector<TCatalogueBodyType> TVehicleCatalogue::BodyTypes(int makeId, int modelId,
                                                             int year) const {
    std::vector<TCatalogueBodyType> list;
    for (const TCatalogueBodyType& b : bodyTypes_)
        for (const TCatalogueVehicle& v : vehicles_)
            if (v.MakeId == makeId && v.ModelId == modelId && v.Year == year &&
                v.BodyTypeId == b.Id) {
                list.push_back(b);
                // One matching vehicle is enough; going on would list the body type once per
                // vehicle.
                break;
            }
    return list;
}

// The set sorts the trims and merges equal ones. Vehicles without a trim give an empty entry,
// which sorts first and which Chassis finds again with an empty text.
QStringList TVehicleCatalogue::Trims(int makeId, int modelId, int year, int bodyTypeId) const {
    std::set<QString> trims;
    for (const TCatalogueVehicle& v : vehicles_)
        if (v.MakeId == makeId && v.ModelId == modelId && v.Year == year &&
            v.BodyTypeId == bodyTypeId)
            trims.insert(v.Trim);
    return {trims.begin(), trims.end()};
}

std::vector<const TCatalogueVehicle*> TVehicleCatalogue::Chassis(int makeId, int modelId, int year,
                                                                 int bodyTypeId,
                                                                 const QString& trim) const {
    const QString wanted = trim.trimmed().toUpper();
    std::vector<const TCatalogueVehicle*> list;
    for (const TCatalogueVehicle& v : vehicles_)
        if (v.MakeId == makeId && v.ModelId == modelId && v.Year == year &&
            v.BodyTypeId == bodyTypeId && v.Trim == wanted)
            list.push_back(&v);
    // False sorts before true, so left-hand drive comes first. The stable sort leaves vehicles
    // with the same drive side in file order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TCatalogueVehicle* a, const TCatalogueVehicle* b) {
                         return a->RightHandDrive < b->RightHandDrive;
                     });
    return list;
}

std::vector<const TCatalogueVehicle*> TVehicleCatalogue::BrowseRows(int makeId) const {
    std::vector<const TCatalogueVehicle*> rows;
    for (const TCatalogueVehicle& v : vehicles_)
        if (v.MakeId == makeId)
            rows.push_back(&v);
    // The same order as the level lists, so that the browse tree and the selection agree.
    std::stable_sort(
        rows.begin(), rows.end(), [this](const TCatalogueVehicle* a, const TCatalogueVehicle* b) {
            const auto key = [this](const TCatalogueVehicle* v) {
                // The tuple compares field by field, and the next one counts only when the earlier
                // ones are equal. The negated year turns the order round: -2021 is less than
                // -2018, so 2021 comes first, as in Years. A change to the order of a level list
                // has to be made here as well.
                return std::make_tuple(ModelOrder(v->ModelId), -v->Year,
                                       BodyTypeOrder(v->BodyTypeId), v->Trim, v->RightHandDrive);
            };
            return key(a) < key(b);
        });
    return rows;
}

// Goes through the index instead of the vector; nullptr for an unknown id.
const TCatalogueVehicle* TVehicleCatalogue::FindVehicle(int vehicleId) const {
    const auto it = vehicleIndex_.find(vehicleId);
    return it == vehicleIndex_.end() ? nullptr : &vehicles_[it->second];
}

// Returns the first match or nullptr. LoadCatalogue already calls this lookup and its two siblings
// while it fills the vehicles.
const TCatalogueMake* TVehicleCatalogue::FindMake(int makeId) const {
    for (const TCatalogueMake& m : makes_)
        if (m.Id == makeId)
            return &m;
    return nullptr;
}

const TCatalogueModel* TVehicleCatalogue::FindModel(int modelId) const {
    for (const TCatalogueModel& m : models_)
        if (m.Id == modelId)
            return &m;
    return nullptr;
}

const TCatalogueBodyType* TVehicleCatalogue::FindBodyType(int bodyTypeId) const {
    for (const TCatalogueBodyType& b : bodyTypes_)
        if (b.Id == bodyTypeId)
            return &b;
    return nullptr;
}

int TVehicleCatalogue::CompanyVehicleId(int companyId, const QString& correlatedId) const {
    const auto it = companyVehicleIds_.find({companyId, correlatedId.trimmed()});
    return it == companyVehicleIds_.end() ? -1 : it->second;
}

// ---- attribute values ----

bool TVehicleCatalogue::HasAttribute(int attributeId) const {
    return attributeCategory_.count(attributeId) != 0;
}

// Categories are reported by id with 0 for none, so an attribute missing from the index and one
// whose category has no id cannot be told apart here; HasAttribute tells them apart.
int TVehicleCatalogue::AttributeCategoryOf(int attributeId) const {
    const auto it = attributeCategory_.find(attributeId);
    return it == attributeCategory_.end() ? 0 : it->second;
}

// Returns a copy made while the lock is held, since a reference into the map could change under
// the reader when a setter runs. An unknown vehicle gives an empty map and adds no entry, because
// find is used and not the index operator.
TAttributeValues TVehicleCatalogue::SharedValues(int vehicleId) const {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    const auto it = shared_.find(vehicleId);
    return it == shared_.end() ? TAttributeValues() : it->second;
}

TAttributeValues TVehicleCatalogue::LocalValues(int companyId, int vehicleId) const {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    const auto it = local_.find({companyId, vehicleId});
    return it == local_.end() ? TAttributeValues() : it->second;
}

// Walks the whole map, because its keys are ordered by company first and the entries of one
// vehicle are scattered over it.
std::map<int, TAttributeValues> TVehicleCatalogue::OtherCompaniesValues(int companyId,
                                                                        int vehicleId) const {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    std::map<int, TAttributeValues> result;
    for (const auto& [key, values] : local_)
        if (key.second == vehicleId && key.first != companyId && !values.empty())
            result[key.first] = values;
    return result;
}

// The lock covers both the change and the file write, so two setters cannot write the file at once
// or in the wrong order. An empty value is removed, not stored, so readers can take an entry set
// here as one with text.
void TVehicleCatalogue::SetSharedValue(int vehicleId, int attributeId, const QString& value) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    if (value.isEmpty())
        shared_[vehicleId].erase(attributeId);
    else
        shared_[vehicleId][attributeId] = value;
    if (keepChanges_)
        SaveValues(false);
}

// Works like SetSharedValue, on the map keyed by company and vehicle, and rewrites only the local
// file.
void TVehicleCatalogue::SetLocalValue(int companyId, int vehicleId, int attributeId,
                                      const QString& value) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    if (value.isEmpty())
        local_[{companyId, vehicleId}].erase(attributeId);
    else
        local_[{companyId, vehicleId}][attributeId] = value;
    if (keepChanges_)
        SaveValues(true);
}

// Writes the whole file anew from memory, not just the changed line. The caller must hold
// valuesMutex_: the maps are read here without locking, and taking the mutex again would not work,
// since std::mutex is not recursive.
void TVehicleCatalogue::SaveValues(bool local) const {
    // The heading starts with #, which LoadValues skips. Other comment lines that the file held
    // are not kept.
    QString text = local ? QStringLiteral("# CompanyId\tVehicleID\tAttributeID\tValue\n")
                         : QStringLiteral("# VehicleID\tAttributeID\tValue\n");
    // The value is filled in last on purpose: a later arg call would replace a text such as %2
    // inside it. For company 7 and vehicle 101 the keys are already joined by a tab, so the line
    // gets the four cells that LoadValues expects of a local file.
    const auto addLines = [&text](const QString& keys, const TAttributeValues& values) {
        for (const auto& [attributeId, value] : values)
            text +=
                QStringLiteral("%1\t%2\t%3\n").arg(keys).arg(attributeId).arg(EscapeCell(value));
    };
    if (local)
        for (const auto& [key, values] : local_)
            addLines(QStringLiteral("%1\t%2").arg(key.first).arg(key.second), values);
    else
        for (const auto& [vehicleId, values] : shared_)
            addLines(QString::number(vehicleId), values);
    JsonField::WriteFile(QDir(dataDir_).filePath(ValuesFileName(local)), text.toUtf8());
}

// ---- documents ----

const TCatalogueDocument* TVehicleCatalogue::FindDocument(int documentId) const {
    for (const TCatalogueDocument& d : documents_)
        if (d.Id == documentId)
            return &d;
    return nullptr;
}

// The vehicle id is not checked: an unknown one still gets the published universal documents.
std::vector<const TCatalogueDocument*> TVehicleCatalogue::VehicleDocuments(int vehicleId) const {
    std::vector<const TCatalogueDocument*> list;
    for (const TCatalogueDocument& d : documents_)
        if (d.Publish && (d.Universal || Contains(d.VehicleIds, vehicleId)))
            list.push_back(&d);
    return list;
}

std::vector<const TCatalogueDocument*>
TVehicleCatalogue::SearchDocuments(const QStringList& terms) const {
    std::vector<const TCatalogueDocument*> list;
    const QStringList words = SearchWords(terms);
    // Without a word to look for the result is empty, not the full list of documents.
    if (words.isEmpty())
        return list;
    // The blanks between the fields keep the last word of one from running into the first word of
    // the next.
    for (const TCatalogueDocument& d : documents_)
        if (d.Publish &&
            HoldsAllWords(d.Name + QLatin1Char(' ') + d.FileName + QLatin1Char(' ') + d.Text,
                          words))
            list.push_back(&d);
    return list;
}

// Compares the whole name with regard to letter case; an empty kind is no folder.
bool TVehicleCatalogue::IsLibraryFolder(const QString& kind) {
    // Plain constants: the catalogue is read on a thread of its own, which must find nothing
    // here that the program's end destroys.
    constexpr QLatin1String folders[] = {
        QLatin1String("vehicle_documents"), QLatin1String("vehicle_images"),
        QLatin1String("product_documents"), QLatin1String("product_images")};
    return std::find(std::begin(folders), std::end(folders), kind) != std::end(folders);
}

// A refused name and a file that cannot be opened raise the same message, so the caller learns
// only that the library does not have it.
QByteArray TVehicleCatalogue::ReadFile(const QString& kind, const QString& fileName) const {
    // A file name from a request names a file of one library folder, nothing else: no folder
    // part, no way up.
    if (!IsLibraryFolder(kind) || fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')) || fileName.startsWith(QLatin1Char('.')))
        throw Exception(QStringLiteral("The file \"%1\" is not in the library.").arg(fileName));
    // Both texts go into one arg call, which fills the places in a single pass; a %2 within a file
    // name thus stays as it is.
    QFile file(QDir(dataDir_).filePath(QStringLiteral("files/%1/%2").arg(kind, fileName)));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The file \"%1\" is not in the library.").arg(fileName));
    return file.readAll();
}

// ---- products and topics ----

std::vector<QJsonObject> TVehicleCatalogue::VehicleProducts(int vehicleId, bool universal) const {
    std::vector<QJsonObject> list;
    for (const QJsonValue& v : products_) {
        const QJsonObject p = v.toObject();
        if (Bool(p, "Universal")
                ? universal
                : Contains(IntList(p.value(QLatin1String("VehicleIds"))), vehicleId))
            list.push_back(p);
    }
    return list;
}

// Products given as category and manufacturer 3/9, 1/4, 3/2 and 3/9 result in category 1 with 4
// and category 3 with 2 and 9. With nonUniversalOnly, a category that has only universal products
// does not appear at all.
std::vector<std::pair<int, std::vector<int>>>
TVehicleCatalogue::ManufacturersByCategory(const std::vector<QJsonObject>& products,
                                           bool nonUniversalOnly) {
    std::vector<std::pair<int, std::vector<int>>> result;
    for (const QJsonObject& p : products) {
        if (nonUniversalOnly && Bool(p, "Universal"))
            continue;
        const int category = Int(p, "CategoryID");
        const int maker = Int(p, "ManufacturerID");
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const auto& e) { return e.first == category; });
        if (it == result.end()) {
            result.push_back({category, {}});
            // push_back may move the elements and make the iterator invalid, so it is taken anew
            // from the end.
            it = result.end() - 1;
        }
        if (!Contains(it->second, maker))
            it->second.push_back(maker);
    }
    // Sorted only after all products are in, as the groups and their manufacturers were collected
    // in the order they appeared.
    for (auto& entry : result)
        std::sort(entry.second.begin(), entry.second.end());
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
}

// Keeps file order; a topic without a vehicle list matches no vehicle.
std::vector<QJsonObject> TVehicleCatalogue::VehicleTopics(int vehicleId) const {
    std::vector<QJsonObject> list;
    for (const QJsonValue& v : topics_) {
        const QJsonObject t = v.toObject();
        if (Contains(IntList(t.value(QLatin1String("VehicleIds"))), vehicleId))
            list.push_back(t);
    }
    return list;
}

// ---- statistics ----

TVehicleCatalogue::TCounts TVehicleCatalogue::RecentCounts() const {
    // The start day itself is outside and the end day inside, which makes exactly ninety days. For
    // an AsOf of 4/10/2024 the start is 1/11/2024, so the days from 1/12 to 4/10 count. A missing
    // or unreadable date counts as not recent.
    const QDate from = asOf_.addDays(-90);
    const auto recent = [&](const QString& text) {
        const QDate d = ParseUsDate(text);
        return d.isValid() && d > from && d <= asOf_;
    };
    TCounts counts;
    counts.Vehicles = VehicleCount();
    // Each item counts once at most: one both created and updated within the period is counted as
    // created only.
    for (const TCatalogueVehicle& v : vehicles_) {
        if (recent(v.CreateDate))
            ++counts.CreatedVehicles;
        else if (recent(v.UpdateDate))
            ++counts.UpdatedVehicles;
    }
    // An updated document counts as associated only when it names vehicles, so a universal one
    // with an empty list is passed over. The products below follow the same rule.
    for (const TCatalogueDocument& d : documents_) {
        if (recent(d.CreateDate))
            ++counts.CreatedDocuments;
        else if (recent(d.UpdateDate) && !d.VehicleIds.empty())
            ++counts.AssociatedDocuments;
    }
    for (const QJsonValue& v : products_) {
        const QJsonObject p = v.toObject();
        if (recent(Str(p, "CreateDate")))
            ++counts.CreatedProducts;
        else if (recent(Str(p, "Updatedate")) &&
                 !p.value(QLatin1String("VehicleIds")).toArray().isEmpty())
            ++counts.AssociatedProducts;
    }
    return counts;
}

// svc-smoke: logs in at a service location and makes, in the client's order, the nineteen vehicle
// and document calls of the client, then the product, forum, update and translation calls
// (SvcSmokeServices.cpp), one line each, for a person to try a server by hand:
//
//   svc-smoke --location URL --user NAME --password TEXT [--company ID] [--correlated-id TEXT]
//             [--search TEXT] [--post FORUM] [--translation URL]
//
// The forum writes (a new topic, a reply and its change) run only with "--post FORUM", and the
// translation only with "--translation URL" (the endpoint, "/Translation/Translate.asmx").
//
// "--password -" reads the password from the first line of standard input instead, so that it
// does not show in the process list.
//
// Each call takes its keys from the replies before it (the first make, its first model, ...).
// The two value writes store the value that the vehicle already has, so they change nothing;
// a user without the right sees the server's refusal on their line ("no"). A reply that leaves
// out an array or an entry of one fails its call with a message saying so. The exit status is
// the number of calls that failed, the closing log-off included (0: all answered).

#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include "BuildConfig.h"
#include "platform/remoting/Exceptions.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "testserver/SvcSmokeServices.h"

#include <QCoreApplication>
#include <QStringList>

#include <zlib.h>

#include <cstdio>
#include <functional>

namespace {

// What the command line asks for. The defaults stand for options that were not given.
struct Options {
    QString Location, User, Password, CorrelatedId = QStringLiteral("1"),
                                      Search = QStringLiteral("radio");
    // Below zero means "not given": the company of the logged-in user is used instead. 0 counts as
    // a given number.
    int Company = -1;
    TServiceSmokeOptions Services;
};

// Takes at most 1023 bytes of the line and gives an empty string at the end of input. Only the
// line end is removed, so blanks around a password remain part of it.
QString ReadLine() {
    char line[1024] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return {};
    return QString::fromLocal8Bit(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

// Prints the problem and the usage to standard error and returns 2, which main passes on as the
// exit status.
int Usage(const QString& problem) {
    std::fprintf(stderr, "svc-smoke: %s\n", qPrintable(problem));
    std::fprintf(stderr,
                 "usage: svc-smoke --location URL --user NAME --password TEXT|- [--company ID]\n"
                 "                 [--correlated-id TEXT] [--search TEXT] [--post FORUM]\n"
                 "                 [--translation URL]\n");
    return 2;
}

// Carries the session manager through the run, prints the line of each step and counts those that
// failed. A step that fails does not stop the ones after it.
class Smoke {
public:
    // Keeps only a reference, so the manager must outlive this object, as it does in Run.
    explicit Smoke(TovSessionManager& manager) : manager_(manager) {}

    // Runs one call and prints its line; the call returns the text after the name.
    void Step(const char* operation, const std::function<QString()>& call) {
        // Handlers are tried from the top, so the refusal stands first: it must be printed as "no"
        // and stay out of the failure count. An exception of a type not named here is not caught.
        try {
            const QString summary = call();
            std::printf("ok    %-26s %s\n", operation, qPrintable(summary));
        } catch (const ovInsufficientPrivileges& error) {
            // The server answered as it should for a user without the right.
            std::printf("no    %-26s refused: %s\n", operation, error.what());
        } catch (const EROException& error) {
            // The count becomes the exit status at the end of Run.
            ++failures_;
            std::printf("FAIL  %-26s %s: %s\n", operation, qPrintable(error.ClassName()),
                        error.what());
        } catch (const Exception& error) {
            ++failures_;
            std::printf("FAIL  %-26s %s\n", operation, error.what());
        }
        std::fflush(stdout);
    }

    // A step that was left out on purpose gets a line too, but does not count as failed.
    void Skip(const char* operation, const QString& reason) {
        std::printf("skip  %-26s %s\n", operation, qPrintable(reason));
        std::fflush(stdout);
    }

    // Each call makes a new proxy for the manager's current location; message and channel are
    // fetched for that location, and FreeServiceObjects clears them at the end of the run.
    std::shared_ptr<IovVehicleServices> Vehicles() {
        const QString location = manager_.Location();
        return CoovVehicleServices::Create(GetServiceMessage(location),
                                           GetServiceChannel(location));
    }
    std::shared_ptr<IovDocumentServices> Documents() {
        const QString location = manager_.Location();
        return CoovDocumentServices::Create(GetServiceMessage(location),
                                            GetServiceChannel(location));
    }
    // The id is asked for again with each call, so no step holds on to one of its own.
    QString Session() { return manager_.GetSessionId(); }
    int Failures() const { return failures_; }

private:
    TovSessionManager& manager_;
    int failures_ = 0;
};

// Count(3, "makes") gives "3 makes".
QString Count(int n, const char* what) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(what));
}

// An object the reply must hold; a reply that leaves it out (nil) is the server's fault.
template <class T> T& Got(const std::unique_ptr<T>& value, const char* name) {
    // Thrown inside a step, this becomes the FAIL line of that call alone. What is returned is a
    // reference into the caller's unique_ptr and lives as long as that does.
    if (!value)
        throw EROException(QStringLiteral("The reply holds no %1.").arg(QLatin1String(name)));
    return *value;
}

// Entry i of a record array of the reply; a missing (nil) entry is the reply's fault too.
template <class A> auto& Entry(A& array, int i, const char* name) {
    // For arrays whose items are objects; arrays of numbers or strings are read through Items
    // directly. The index must be in range, so callers look at Count first.
    auto* item = array.Items(i);
    if (!item)
        throw EROException(QStringLiteral("The reply's %1 has no entry at position %2.")
                               .arg(QLatin1String(name))
                               .arg(i));
    return *item;
}

// The whole session: log in, make the calls in a fixed order, log off, free the shared service
// objects. The order matters because a call stores the keys that later ones send.
int Run(const Options& o) {
    TovSessionManager manager;
    manager.SetLocation(o.Location);
    try {
        manager.Login(QStringLiteral(SELFIX_APP_GUID), o.User, o.Password);
    } catch (const Exception& error) {
        // Without a session no further call makes sense, so the run ends with one failure. The
        // service objects are freed on this way out too.
        std::printf("FAIL  %-26s %s\n", "Login", error.what());
        FreeServiceObjects();
        return 1;
    }
    // The result belongs to the manager and is read only for this line; later steps ask the
    // manager for it again.
    ovLoginResult19* login = manager.LoginResult();
    std::printf("ok    %-26s company %d, edit %s, local %s\n", "Login", login->GetCompanyId(),
                login->GetCanEdit() ? "yes" : "no", login->GetCanLocal() ? "yes" : "no");

    Smoke s(manager);
    // The keys handed from step to step; the lambdas capture them by reference. A step that fails
    // or finds an empty list leaves its key at 0, and the calls after it still go out with that 0.
    int make = 0, model = 0, year = 0, bodyType = 0, vehicleId = 0, attributeId = 0;
    int documentCategory = 0, documentId = 0;
    QString trim, sharedValue, localValue;

    // Sets the make that the model, year, body type, trim and browse calls below send.
    s.Step("GetVehicleMakes3", [&] {
        std::unique_ptr<ovVehicleMakeArray> reply;
        s.Vehicles()->GetVehicleMakes3(s.Session(), reply);
        ovVehicleMakeArray& makes = Got(reply, "makes");
        if (makes.Count() > 0)
            make = Entry(makes, 0, "makes").GetMakeID();
        return Count(makes.Count(), "makes") +
               (makes.Count() ? QStringLiteral(", first %1").arg(Entry(makes, 0, "makes").GetMake())
                              : QString());
    });
    // Asks for all the lists at once and only counts them; no key is taken from here. One missing
    // list is enough to fail the call.
    s.Step("GetVehicleMakesDown3", [&] {
        std::unique_ptr<ovVehicleMakeArray> makes;
        std::unique_ptr<ovVehicleModelArray> models;
        std::unique_ptr<ovIntegerArray> years;
        std::unique_ptr<ovVehicleBodyTypeArray> bodies;
        std::unique_ptr<ovStringArray> trims;
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleMakesDown3(s.Session(), makes, models, years, bodies, trims, sides);
        return QStringLiteral("%1 makes, %2 models, %3 years, %4 body types, %5 trims, %6 chassis")
            .arg(Got(makes, "makes").Count())
            .arg(Got(models, "models").Count())
            .arg(Got(years, "years").Count())
            .arg(Got(bodies, "body types").Count())
            .arg(Got(trims, "trims").Count())
            .arg(Got(sides, "chassis").Count());
    });
    // Narrows by make and sets the model.
    s.Step("GetVehicleModelsDown3", [&] {
        std::unique_ptr<ovVehicleModelArray> models;
        std::unique_ptr<ovIntegerArray> years;
        std::unique_ptr<ovVehicleBodyTypeArray> bodies;
        std::unique_ptr<ovStringArray> trims;
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleModelsDown3(s.Session(), make, models, years, bodies, trims, sides);
        // Got has proved the array present, so the plain uses of models below need no further
        // check.
        if (Got(models, "models").Count() > 0)
            model = Entry(*models, 0, "models").GetModelID();
        return QStringLiteral("make %1: %2 models").arg(make).arg(models->Count());
    });
    // Narrows by make and model and sets the year.
    s.Step("GetVehicleYearsDown2", [&] {
        std::unique_ptr<ovIntegerArray> years;
        std::unique_ptr<ovVehicleBodyTypeArray> bodies;
        std::unique_ptr<ovStringArray> trims;
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleYearsDown2(s.Session(), make, model, years, bodies, trims, sides);
        // The years are plain integers, so there is no entry that could be missing and Entry is
        // not needed.
        if (Got(years, "years").Count() > 0)
            year = years->Items(0);
        return QStringLiteral("model %1: %2 years").arg(model).arg(years->Count());
    });
    // Narrows by make, model and year and sets the body type.
    s.Step("GetVehicleBodyTypesDown2", [&] {
        std::unique_ptr<ovVehicleBodyTypeArray> bodies;
        std::unique_ptr<ovStringArray> trims;
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleBodyTypesDown2(s.Session(), make, model, year, bodies, trims,
                                               sides);
        if (Got(bodies, "body types").Count() > 0)
            bodyType = Entry(*bodies, 0, "body types").GetBodyTypeID();
        return QStringLiteral("year %1: %2 body types").arg(year).arg(bodies->Count());
    });
    // The last of the narrowing calls: all four keys go out and none is set.
    s.Step("GetVehicleTrimsDown", [&] {
        std::unique_ptr<ovStringArray> trims;
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleTrimsDown(s.Session(), make, model, year, bodyType, trims, sides);
        return QStringLiteral("body type %1: %2 trims, %3 chassis")
            .arg(bodyType)
            .arg(Got(trims, "trims").Count())
            .arg(Got(sides, "chassis").Count());
    });
    s.Step("GetVehicleTrims3", [&] {
        std::unique_ptr<ovStringArray> trims;
        s.Vehicles()->GetVehicleTrims3(s.Session(), make, model, year, bodyType, trims);
        // The trim is sent on without outer blanks and in capitals, so " Sport " becomes "SPORT".
        // With no trims it stays empty and the next call sends it that way.
        if (Got(trims, "trims").Count() > 0)
            trim = trims->Items(0).trimmed().toUpper();
        return Count(trims->Count(), "trims") + QStringLiteral(", first \"%1\"").arg(trim);
    });
    // Sets the vehicle that the vehicle, value and attribute steps below work on, taken from the
    // first chassis that fits all five keys.
    s.Step("GetVehicleSteeringSides", [&] {
        std::unique_ptr<ovSteeringSideArray> sides;
        s.Vehicles()->GetVehicleSteeringSides(s.Session(), make, model, year, bodyType, trim,
                                              sides);
        if (Got(sides, "chassis").Count() > 0)
            vehicleId = Entry(*sides, 0, "chassis").GetVehicleId();
        return Count(sides->Count(), "chassis") +
               QStringLiteral(", first vehicle %1").arg(vehicleId);
    });
    // Goes by the make alone; the narrower keys play no part.
    s.Step("GetVehicleBrowse4", [&] {
        std::unique_ptr<ovVehicleBrowse5Array> rows;
        s.Vehicles()->GetVehicleBrowse4(s.Session(), make, rows);
        return QStringLiteral("make %1: %2 rows").arg(make).arg(Got(rows, "rows").Count());
    });
    s.Step("GetVehicle", [&] {
        std::unique_ptr<ovVehicle> vehicle;
        const bool result = s.Vehicles()->GetVehicle(s.Session(), vehicleId, vehicle);
        // A missing vehicle is a valid answer here, not a failure: the line says "not found" and
        // the step still counts as ok. This is why Got is not used.
        if (!vehicle)
            return QStringLiteral("vehicle %1 not found (Result %2)").arg(vehicleId).arg(result);
        // The four texts go into one arg call, which fills their places in a single pass; chained
        // calls would also replace a "%3" that happened to be part of a make's name.
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(vehicle->GetYear())
            .arg(vehicle->GetMake()->GetMake(), vehicle->GetModel()->GetModel(),
                 vehicle->GetBodyType()->GetBodyType(), vehicle->GetTrim());
    });
    // Asks for all the listed parts in one call and takes from the reply the attribute and the
    // values that the two write steps send back.
    s.Step("GetVehicleValues14", [&] {
        ovVehicleRequest9 request;
        request.SetVehicleId(vehicleId);
        request.SetVehicleDetails(true);
        request.SetForumTopics(true);
        request.SetProducts(true);
        request.SetUniversalProducts(true);
        request.SetSizedProducts(true);
        request.SetAttributeValues(true);
        // Local values are requested only if the login result says that the user may have them.
        request.SetLocalValues(manager.LoginResult()->GetCanLocal());
        request.SetAllAttributes(true);
        request.SetDocuments(true);
        std::unique_ptr<ovVehicleResult12> values;
        s.Vehicles()->GetVehicleValues14(s.Session(), &request, values);
        ovVehicleResult12& result = Got(values, "vehicle values");
        auto& shared = *result.GetAttributeValues();
        // Id and value are taken from the same entry, as the write step sends them back as a pair.
        if (shared.Count() > 0) {
            attributeId = Entry(shared, 0, "attribute values").GetAttributeID();
            sharedValue = Entry(shared, 0, "attribute values").GetValue();
        }
        auto& local = *result.GetLocalValues();
        // Looks for the local value of that same attribute. If there is none, localValue stays
        // empty; with several, the last one counts.
        for (int i = 0; i < local.Count(); ++i)
            if (Entry(local, i, "local values").GetAttributeID() == attributeId)
                localValue = Entry(local, i, "local values").GetValue();
        return QStringLiteral("%1 values, %2 local, %3 documents, %4 products, %5 topics")
            .arg(shared.Count())
            .arg(local.Count())
            .arg(result.GetDocuments()->Count())
            .arg(result.GetProducts()->Count())
            .arg(result.GetForumTopics()->Count());
    });
    // Fetches the category and attribute lists together and sets the document category for
    // GetDocuments5.
    s.Step("GetMultipleStructures4", [&] {
        ovStructureRequest3 request;
        request.SetAttributeCategories(true);
        request.SetAttributeGroups(true);
        request.SetAttributes(true);
        request.SetAttributeTypes(true);
        request.SetDocumentCategories(true);
        request.SetProductCategories(true);
        request.SetProductCategoryManufacturers(true);
        request.SetProductCategoryNonUniversalManufacturers(true);
        std::unique_ptr<ovStructureResult4> structures;
        s.Vehicles()->GetMultipleStructures4(s.Session(), &request, structures);
        // Called only for its check: the lines below use structures directly and need it to be
        // there.
        Got(structures, "structures");
        ovDocumentCategory2Array* documents = structures->GetDocumentCategories();
        if (documents->Count() > 0)
            documentCategory = Entry(*documents, 0, "document categories").GetCategoryId();
        return QStringLiteral("%1 attribute categories, %2 types, %3 document categories, %4 "
                              "product categories, %5 manufacturer lists")
            .arg(structures->GetAttributeCategories()->Count())
            .arg(structures->GetAttributeTypes()->Count())
            .arg(documents->Count())
            .arg(structures->GetProductCategories()->Count())
            .arg(structures->GetProductCategoryManufacturers()->Count());
    });
    // Must come after GetVehicleValues14, which supplies both attribute and value.
    s.Step("SetAttributeValue", [&] {
        // The result is printed and not judged: a false answer still gives an "ok" line, and only
        // an exception makes the step fail.
        const bool result =
            s.Vehicles()->SetAttributeValue(s.Session(), vehicleId, attributeId, sharedValue);
        return QStringLiteral("attribute %1 kept \"%2\" (Result %3)")
            .arg(attributeId)
            .arg(sharedValue)
            .arg(result);
    });
    // The same write for the local value; the text is empty if the vehicle had none for this
    // attribute.
    s.Step("SetLocalAttributeValue", [&] {
        const bool result =
            s.Vehicles()->SetLocalAttributeValue(s.Session(), vehicleId, attributeId, localValue);
        return QStringLiteral("attribute %1 kept \"%2\" (Result %3)")
            .arg(attributeId)
            .arg(localValue)
            .arg(result);
    });
    s.Step("GetCompanyVehicleId", [&] {
        // A company from the command line wins, 0 included; otherwise the one from the login is
        // used.
        const int company = o.Company >= 0 ? o.Company : manager.LoginResult()->GetCompanyId();
        std::int32_t found = 0;
        s.Vehicles()->GetCompanyVehicleId(s.Session(), company, o.CorrelatedId, found);
        return QStringLiteral("company %1, \"%2\": vehicle %3")
            .arg(company)
            .arg(o.CorrelatedId)
            .arg(found);
    });
    // Only the counts object must be there; the result flag is printed as it came.
    s.Step("GetUpdatedDataCounts", [&] {
        std::unique_ptr<ovDataCounts> counts;
        const bool result = s.Vehicles()->GetUpdatedDataCounts(s.Session(), counts);
        Got(counts, "data counts");
        return QStringLiteral(
                   "Result %1: %2 vehicles, %3 new, %4 updated, %5 new documents, %6 new products")
            .arg(result)
            .arg(counts->GetVehicleCount())
            .arg(counts->GetCreatedVehicleCount())
            .arg(counts->GetUpdatedVehicleCount())
            .arg(counts->GetCreatedDocumentCount())
            .arg(counts->GetCreatedProductCount());
    });
    // Lists the category found by GetMultipleStructures4 and sets the document that
    // GetDocumentById fetches. The request keeps its initial values.
    s.Step("GetDocuments5", [&] {
        ovDocumentRequest request;
        std::unique_ptr<ovDocument6Array> documents;
        s.Documents()->GetDocuments5(s.Session(), documentCategory, &request, documents);
        if (Got(documents, "documents").Count() > 0)
            documentId = Entry(*documents, 0, "documents").GetDocumentID();
        return QStringLiteral("category %1: %2 documents")
            .arg(documentCategory)
            .arg(documents->Count());
    });
    s.Step("SearchAllDocuments5", [&] {
        ovStringArray terms;
        // The whole search text is one term: "car radio" is sent as a single string, not as two
        // words.
        terms.Add(o.Search.trimmed());
        ovDocumentRequest request;
        std::unique_ptr<ovDocument6Array> documents;
        s.Documents()->SearchAllDocuments5(s.Session(), &terms, &request, documents);
        return QStringLiteral("\"%1\": %2 documents")
            .arg(o.Search.trimmed())
            .arg(Got(documents, "documents").Count());
    });
    s.Step("GetDocumentById", [&] {
        std::unique_ptr<TROBinaryMemoryStream> file;
        const bool result = s.Documents()->GetDocumentById(s.Session(), documentId, file);
        // A missing file is treated as an empty one and shown as 0 bytes with CRC-32 00000000; the
        // step does not fail over it.
        const QByteArray bytes = file ? file->Data() : QByteArray();
        const uLong crc =
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        // The checksum is padded to eight hexadecimal digits, so 1a2b appears as 00001a2b, and can
        // be compared with that of the file on the server.
        return QStringLiteral("document %1 (Result %2): %3 bytes, CRC-32 %4")
            .arg(documentId)
            .arg(result)
            .arg(bytes.size())
            .arg(qulonglong(crc), 8, 16, QLatin1Char('0'));
    });

    // The remaining calls report through the two callbacks, so their lines look the same and their
    // failures land in the same count. They use the manager's session and therefore run before the
    // log-off.
    RunServiceSteps(
        [&s](const char* operation, const std::function<QString()>& call) {
            s.Step(operation, call);
        },
        [&s](const char* operation, const QString& reason) { s.Skip(operation, reason); }, manager,
        o.Services);

    // A server that went away meanwhile makes the log-off fail like any other call.
    s.Step("Logoff", [&] {
        // A false answer is only reported; an exception is what counts as a failure here.
        return manager.Logout() ? QStringLiteral("session ended")
                                : QStringLiteral("the server kept the session");
    });
    // Follows the log-off, the last call that needs a message and a channel.
    FreeServiceObjects();
    return s.Failures();
}

} // namespace

int main(int argc, char** argv) {
    // One line per call, each on its way at once: a run cut short still shows how far it came.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program's own name, so that the loop sees options only.
    args.removeFirst();
    Options o;
    // Options come in pairs: the loop steps over the name and the body over the value. Only --help
    // stands alone, so it is looked at before a value is demanded.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help"))
            return Usage(QStringLiteral("tries the vehicle and document services"));
        // An unknown word at the very end lands here too, before its name is compared, hence the
        // "or is unknown" in the message.
        if (i + 1 >= args.size())
            return Usage(QStringLiteral("\"%1\" needs a value or is unknown").arg(arg));
        // The next word is the value whatever it looks like, so "-" for the password gets through.
        const QString value = args[++i];
        // A repeated option replaces the earlier value. The numbers go through toInt, which gives
        // 0 for text that is not a number.
        if (arg == QLatin1String("--location"))
            o.Location = value;
        else if (arg == QLatin1String("--user"))
            o.User = value;
        else if (arg == QLatin1String("--password"))
            o.Password = value == QLatin1String("-") ? ReadLine() : value;
        else if (arg == QLatin1String("--company"))
            o.Company = value.toInt();
        else if (arg == QLatin1String("--correlated-id"))
            o.CorrelatedId = value;
        else if (arg == QLatin1String("--search"))
            o.Search = value;
        else if (arg == QLatin1String("--post"))
            o.Services.PostForum = value.toInt();
        else if (arg == QLatin1String("--translation"))
            o.Services.Translation = value;
        else
            return Usage(QStringLiteral("unknown option \"%1\"").arg(arg));
    }
    // Product and forum steps search for the same text as the document search. Copied after the
    // loop, so it holds the final value or the default "radio".
    o.Services.Search = o.Search;
    // An empty password is let through; only location and user are required.
    if (o.Location.isEmpty() || o.User.isEmpty())
        return Usage(QStringLiteral("--location and --user are needed"));
    return Run(o);
}

// How the grids and the remote tables grow with their data. Each step is timed at 1,000, 10,000
// and 100,000 rows (the median of a few runs, each on a fixture made afresh and not timed), and
// one line per step gives its time at the largest size and its growth from the size before as an
// exponent: log10 of the ratio of the two times divided by log10 of the ratio of the sizes (1 is
// linear growth, about 1.1 is n log n over a factor of ten, 2 is quadratic).
//
//     build/bin/bench_growth [--sizes 1000,10000,100000] [--runs 3] [--only TEXT] [--verbose]
//
// --only runs the steps whose name contains the text (for a profiler); --verbose prints every
// size's time as well.

#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "platform/remotedata/DADataSource.h"
#include "platform/remotedata/DADataTable.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/fVehicleCategories.h"
#include "tests/shell/ServerFramesFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using V = TDAValue;

// Takes its own copy to sort, so the caller's samples keep their order. With an even count it
// gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A fixed shuffle of 0 .. n-1, so that the rows come in no order a sort would find.
std::vector<int> Shuffled(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // The fixed start value gives the same order for the same n in every run, so repeated runs and
    // both fixtures work on the same data.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // Swaps each place from the end down with a random place at or below it, which keeps the
    // vector a permutation: every number from 0 to n-1 stays in it once. For n of 0 or 1 the loop
    // does not run.
    for (int i = n - 1; i > 0; --i) {
        // The unsigned multiplication wraps around at 64 bits by design. The index below comes
        // from the high bits, because the low bits of such a generator repeat after short periods.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[size_t(i)], order[size_t((state >> 33) % std::uint64_t(i + 1))]);
    }
    return order;
}

// Lets the queued work of the widgets run and paints the grid once, so that a step's time
// includes the re-layout its change causes.
void Settle(QWidget& widget) {
    QCoreApplication::processEvents();
    widget.grab();
}

// ---- the grid ---------------------------------------------------------------------------------

// A grid of products as the list pages show them: a part number of each record's own, one of
// n / 10 makers, a year, a price and a note of varying length (so that rows differ in width).
struct TGridFixture {
    // The values serve both as the item index passed to SetValue and as the index into columns, so
    // the constructor has to create the columns in this same order.
    enum Field { Part, Maker, Year, Price, Note };

    // With fill false the grid is shown with its columns but no records, for the step that times
    // Fill itself.
    explicit TGridFixture(int n, bool fill = true) : rows(n) {
        grid.resize(900, 600);
        view = grid.ActiveView();
        for (const char* name : {"Part", "Maker", "Year", "Price", "Note"}) {
            TcxGridColumn* column = view->CreateColumn(QString::fromLatin1(name) + "Column");
            column->SetCaption(QString::fromLatin1(name));
            columns.push_back(column);
        }
        grid.show();
        if (fill)
            Fill();
        // Gets the first layout and paint over with here, so that they do not count in the step
        // timed afterwards.
        Settle(grid);
    }

    void Fill() {
        TcxGridDataController* data = view->DataController();
        const std::vector<int> order = Shuffled(rows);
        // At least one maker, since k % makers below would otherwise divide by zero for fewer than
        // ten rows.
        const int makers = std::max(1, rows / 10);
        // The whole fill sits in one update bracket, so the view is told of one change instead of
        // one for every value.
        view->BeginUpdate();
        data->SetRecordCount(rows);
        for (int record = 0; record < rows; ++record) {
            const int k = order[size_t(record)];
            // Zero padding to seven digits makes the text order the same as the number order: k =
            // 42 gives P-0000042. As each k occurs once, no two records share a part number.
            data->SetValue(record, Part, QStringLiteral("P-%1").arg(k, 7, 10, QLatin1Char('0')));
            data->SetValue(record, Maker, QStringLiteral("Maker %1").arg(k % makers));
            // Years run from 1990 to 2024. The filter step's 2001 is where k % 35 is 11, which for
            // 1,000 rows is 29 records (k = 11, 46, up to 991).
            data->SetValue(record, Year, 1990 + k % 35);
            data->SetValue(record, Price, 10.0 + (k % 997) * 0.25);
            // The run of x is 1 to 23 characters long, so no note is ever blank.
            data->SetValue(record, Note,
                           QStringLiteral("fits %1").arg(QString(k % 23 + 1, QLatin1Char('x'))));
        }
        view->EndUpdate();
    }

    // Groups on the first level and settles. With 1,000 rows this makes 100 groups of 10, and the
    // group size stays at ten as n grows tenfold, so the number of groups is what grows.
    void GroupByMaker() {
        columns[Maker]->SetGroupIndex(0);
        Settle(grid);
    }

    // The number of records Fill creates, not a count that follows the grid.
    int rows;
    TcxGrid grid;
    TcxGridTableView* view = nullptr;
    std::vector<TcxGridColumn*> columns;
};

// ---- the remote tables ------------------------------------------------------------------------

TDAField Field(const char* name, TDADataType type, std::uint8_t flags = 0, int size = 0) {
    return TDAField{QString::fromLatin1(name), type, size, flags, {}};
}

// A table of parts as a fetch brings it: a key of each row's own, one of n / 10 makers, a caption,
// a price and a date.
struct TTableFixture {
    explicit TTableFixture(int n) : table(QStringLiteral("Parts")) {
        // The order of these fields is the order of the values in each row below, and steps refer
        // to it by number: 0 is PartId and 2 is Caption.
        table.Fields().Add(Field("PartId", TDADataType::AutoInc, kDAKey | kDARequired));
        table.Fields().Add(Field("MakerId", TDADataType::Integer, kDARequired));
        table.Fields().Add(Field("Caption", TDADataType::String, 0, 50));
        table.Fields().Add(Field("Price", TDADataType::LargeInt));
        table.Fields().Add(Field("UpdateDate", TDADataType::DateTime));
        rows.Name = table.LogicalName();
        // Copied from the table, so the row set describes the same columns as the table it is
        // loaded into.
        rows.Fields = table.Fields();
        const std::vector<int> order = Shuffled(n);
        const int makers = std::max(1, n / 10);
        rows.Rows.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const int k = order[size_t(i)];
            // Keys are k + 1, so they are exactly 1 to n in shuffled order; the walk and the
            // distinct-values step check their results against that.
            rows.Rows.push_back({V::FromInt(k + 1), V::FromInt(k % makers),
                                 V::FromText(QStringLiteral("Part %1").arg(k)),
                                 V::FromInt(100000 + k * 25), V::FromDouble(45000.0 + k % 900)});
        }
    }
    // Kept out of the constructor so that a step can start from an empty table, as the remote load
    // does. The rows stay in the fixture, where the locate step picks its search values from them.
    void Load() { table.LoadRows(rows); }

    TDADataTable table;
    TDARowSet rows;
};

// ---- the common-installs tree -------------------------------------------------------------------

// The vehicle categories frame of a logged-in data module over the in-process test server, with
// a displayed vehicle; the common-install tables are then given n categories: copies of the demo
// categories (their tree shape, their attributes) one after the other.
class TCommonInstallsFixture : public ServerFramesTest {
public:
    TCommonInstallsFixture() {
        // No test runner drives this fixture, so the constructor and destructor make the SetUp and
        // TearDown calls themselves.
        SetUp();
        host_.AddAction(QStringLiteral("SelectVehicleAction"), 21);
        host_.AddAction(QStringLiteral("BrowseVehiclesAction"), 22);
        frame_ = std::make_unique<TVehicleCategoriesFrame>(host_);
        frame_->resize(240, 640);
        frame_->show();
        data_->DisplayVehicle(RichVehicleId());
        frame_->BuildTree();
        host_.ActivateNavigator(frame_.get());
        frame_->RefreshTree();
        QCoreApplication::processEvents();
        TDataAbstractData& tables = data_->GetDataAbstractData();
        // Saved before Load first replaces the tables' contents. Load always starts from these
        // copies, so it can be called again with another n.
        demoCategories_ = tables.CommonInstallCategoryTable().SaveRows();
        demoAttributes_ = tables.CommonInstallAttributeTable().SaveRows();
    }
    ~TCommonInstallsFixture() override {
        // The frame was built on host_, so it goes before TearDown; left to the member's own
        // destruction it would outlive that call.
        frame_.reset();
        TearDown();
    }
    // Empty, and there only so that the test class can be instantiated as a plain object.
    void TestBody() override {}

    // Gives the tables n categories and their attributes, and rebuilds the tree once so that the
    // timed rebuild replaces a tree of the same size.
    void Load(int n) {
        TDataAbstractData& tables = data_->GetDataAbstractData();
        TDARowSet categories{demoCategories_.Name, demoCategories_.Fields, {}};
        TDARowSet attributes{demoAttributes_.Name, demoAttributes_.Fields, {}};
        const int idField = categories.Fields.IndexOf(QStringLiteral("CategoryId"));
        const int parentField = categories.Fields.IndexOf(QStringLiteral("ParentCategoryId"));
        const int captionField = categories.Fields.IndexOf(QStringLiteral("Caption"));
        const int attributeCategory = attributes.Fields.IndexOf(QStringLiteral("CategoryId"));
        // The largest demo id, used as the distance between copies. With ids 1 to 5 the span is 5,
        // so copy 0 keeps 1 to 5 and copy 2 gets 11 to 15; positive ids of different copies never
        // meet.
        std::int64_t span = 0;
        for (const TDARowValues& row : demoCategories_.Rows)
            span = std::max(span, row[size_t(idField)].Int());
        // For n = 0 the loop does not run and both tables are loaded empty, which the tree step
        // uses for its baseline.
        for (int copy = 0; int(categories.Rows.size()) < n; ++copy) {
            for (const TDARowValues& row : demoCategories_.Rows) {
                if (int(categories.Rows.size()) >= n)
                    break;
                TDARowValues values = row;
                values[size_t(idField)] = V::FromInt(row[size_t(idField)].Int() + copy * span);
                // A parent moves by the same distance as its child, so each copy is a tree of its
                // own. A null parent stays null.
                if (!row[size_t(parentField)].IsNull())
                    values[size_t(parentField)] =
                        V::FromInt(row[size_t(parentField)].Int() + copy * span);
                // The copy number is added to the caption, from " 0" on, so the same category
                // differs in text from copy to copy.
                values[size_t(captionField)] =
                    V::FromText(row[size_t(captionField)].Text() + QStringLiteral(" %1").arg(copy));
                categories.Rows.push_back(std::move(values));
            }
            for (const TDARowValues& row : demoAttributes_.Rows) {
                TDARowValues values = row;
                // Attributes follow the shifted id of their category; their other values stay as
                // in the demo rows.
                values[size_t(attributeCategory)] =
                    V::FromInt(row[size_t(attributeCategory)].Int() + copy * span);
                attributes.Rows.push_back(std::move(values));
            }
        }
        tables.CommonInstallCategoryTable().LoadRows(categories);
        tables.CommonInstallAttributeTable().LoadRows(attributes);
        frame_->RefreshTree();
        QCoreApplication::processEvents();
    }

    // The part that is timed. Handling the events here puts work the rebuild has queued into the
    // figure.
    void Refresh() {
        frame_->RefreshTree();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<TVehicleCategoriesFrame> frame_;
    TDARowSet demoCategories_;
    TDARowSet demoAttributes_;
};

// ---- the steps ----------------------------------------------------------------------------------

// A step makes its fixture for n rows, then times the step itself (ms).
struct TStep {
    // The printed name, and the text that --only searches. "grid sort" therefore also picks "grid
    // sort, groups expanded".
    const char* Name;
    // Returns the time instead of being timed from outside, since making and destroying the
    // fixture must not count.
    std::function<double(int n)> Run;
};

// Measures elapsed time, not CPU time, and turns nanoseconds into milliseconds: 2,500,000 ns gives
// 2.5.
double Time(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each step builds its fixture, brings it to the state it needs, and only then calls Time.
// Whatever stands outside that call is left out of the figure, so moving a line across it changes
// what the step measures.
std::vector<TStep> Steps() {
    std::vector<TStep> steps;
    // What grows well: filling, binding, sorting, grouping, filtering, expanding.
    steps.push_back({"grid fill", [](int n) {
                         TGridFixture f(n, false);
                         return Time([&] {
                             f.Fill();
                             Settle(f.grid);
                         });
                     }});
    steps.push_back({"grid bind", [](int n) {
                         // The grid starts without records and the table is loaded before the
                         // clock starts, so the figure holds the binding and the first layout but
                         // not the load.
                         TGridFixture f(0);
                         TTableFixture t(n);
                         t.Load();
                         TDADataSource source;
                         return Time([&] {
                             source.SetDataSet(&t.table);
                             f.view->SetSourceModel(&source);
                             Settle(f.grid);
                         });
                     }});
    steps.push_back({"grid sort", [](int n) {
                         TGridFixture f(n);
                         return Time([&] {
                             // The part numbers come shuffled, so the sort has real work to do.
                             f.columns[TGridFixture::Part]->SetSortOrder(soAscending);
                             Settle(f.grid);
                         });
                     }});
    steps.push_back({"grid group", [](int n) {
                         TGridFixture f(n);
                         return Time([&] { f.GroupByMaker(); });
                     }});
    steps.push_back(
        {"grid filter", [](int n) {
             TGridFixture f(n);
             TcxGridColumn* year = f.columns[TGridFixture::Year];
             return Time([&] {
                 f.view->ApplyFilterValue(year, {fvkValue, 2001, QStringLiteral("2001"), rdrNone});
                 Settle(f.grid);
             });
         }});
    steps.push_back({"grid expand", [](int n) {
                         TGridFixture f(n);
                         // The grouping is settled before the clock starts, which leaves the
                         // expansion alone in the figure.
                         f.GroupByMaker();
                         return Time([&] {
                             f.view->FullExpand();
                             Settle(f.grid);
                         });
                     }});
    // The steps that grew with the square of their data.
    steps.push_back({"grid filter values", [](int n) {
                         TGridFixture f(n);
                         int entries = 0;
                         const double ms = Time([&] {
                             // Part numbers are all different, which makes this the case with the
                             // most entries: one for every record.
                             entries = f.view->FilterValues(f.columns[TGridFixture::Part]).Count();
                         });
                         // The list is expected to hold one entry more than there are records,
                         // 1,001 for 1,000 rows. A mismatch is only reported, after the timing,
                         // and the step still returns its time.
                         if (entries != n + 1)
                             std::fprintf(stderr, "filter values: %d entries\n", entries);
                         return ms;
                     }});
    steps.push_back({"grid sort, groups expanded", [](int n) {
                         TGridFixture f(n);
                         f.GroupByMaker();
                         f.view->FullExpand();
                         // Grouping and expansion have to be painted before the timing, or their
                         // layout would be charged to the sort.
                         Settle(f.grid);
                         return Time([&] {
                             f.columns[TGridFixture::Part]->SetSortOrder(soDescending);
                             Settle(f.grid);
                         });
                     }});
    steps.push_back({"grid filter, 50 groups expanded", [](int n) {
                         TGridFixture f(n);
                         f.GroupByMaker();
                         // Stops early when there are fewer than 50 rows. The count is read again
                         // in each round, as expanding may change the model.
                         for (int row = 0; row < 50 && row < f.view->model()->rowCount(); ++row)
                             f.view->expand(f.view->model()->index(row, 0));
                         Settle(f.grid);
                         TcxGridColumn* note = f.columns[TGridFixture::Note];
                         return Time([&] {
                             // Every note has text, so the filter should keep all the records: the
                             // step measures the filter pass and the layout of a full result, not
                             // the gain of a shorter list.
                             f.view->ApplyFilterValue(note, {fvkNonBlanks, {}, {}, rdrNone});
                             Settle(f.grid);
                         });
                     }});
    // The remote tables.
    steps.push_back({"remote load", [](int n) {
                         TTableFixture t(n);
                         // Encoding is done before the clock starts, and the table has not been
                         // loaded yet, so the time is that of reading the stream into an empty
                         // table.
                         const QByteArray stream = TDABinDataStreamer::WriteRowSet(t.rows);
                         return Time([&] { t.table.LoadFromStream(stream); });
                     }});
    steps.push_back({"remote locate", [](int n) {
                         TTableFixture t(n);
                         t.Load();
                         return Time([&] {
                             // Looks for the captions of the last ten rows loaded (indexes 999
                             // down to 990 for 1,000 rows), so a scan from the front has to pass
                             // nearly the whole table each time. Column 2 is the caption.
                             for (int k = 0; k < 10; ++k)
                                 t.table.Locate(QStringLiteral("Caption"),
                                                t.rows.Rows[size_t(n - 1 - k)][2]);
                         });
                     }});
    steps.push_back({"remote distinct values", [](int n) {
                         TTableFixture t(n);
                         t.Load();
                         size_t keys = 0;
                         const double ms = Time([&] {
                             keys = t.table.DistinctValues({QStringLiteral("PartId")}).size();
                         });
                         // PartId is unique, so there must be as many keys as rows; fewer or more
                         // would mean that the time belongs to a wrong result.
                         if (keys != size_t(n))
                             std::fprintf(stderr, "distinct values: %zu keys\n", keys);
                         return ms;
                     }});
    steps.push_back({"remote walk, source bound", [](int n) {
                         TTableFixture t(n);
                         t.Load();
                         TDADataSource source;
                         source.SetDataSet(&t.table);
                         // 64 bits wide because the sum for 100,000 rows is 5,000,050,000, which
                         // does not fit in 32.
                         std::int64_t sum = 0;
                         const double ms = Time([&] {
                             for (t.table.First(); !t.table.Eof(); t.table.Next())
                                 sum += t.table.Value(0).Int();
                         });
                         // Keys 1 to n add up to n(n + 1)/2, 500,500 for 1,000 rows. A row skipped
                         // or visited twice shows up here.
                         if (sum != std::int64_t(n) * (n + 1) / 2)
                             std::fprintf(stderr, "walk: sum %lld\n", (long long)sum);
                         return ms;
                     }});
    steps.push_back({"remote edit and post, source bound", [](int n) {
                         TTableFixture t(n);
                         t.Load();
                         TDADataSource source;
                         source.SetDataSet(&t.table);
                         // Looked up before the timing, so the loop does not pay for a search by
                         // name.
                         const int caption =
                             t.table.Fields().IndexOfField(QStringLiteral("Caption"));
                         return Time([&] {
                             // Edits one row in ten, 100 of 1,000. The number of edits grows with
                             // n, so a post that costs the same at any size gives an exponent of
                             // 1, and one that walks all the rows gives 2.
                             for (int row = 0; row < n; row += 10) {
                                 t.table.SetRecNo(row);
                                 t.table.Edit();
                                 t.table.SetValue(caption, V::FromText(QStringLiteral("edited")));
                                 t.table.Post();
                             }
                         });
                     }});
    steps.push_back({"remote append and post, source bound", [](int n) {
                         TTableFixture t(n);
                         t.Load();
                         TDADataSource source;
                         source.SetDataSet(&t.table);
                         const int maker = t.table.Fields().IndexOfField(QStringLiteral("MakerId"));
                         return Time([&] {
                             // Adds a tenth of n, so the table ends at 1,100 rows for 1,000. The
                             // count n is fixed, so the loop does not chase the rows it appends.
                             for (int row = 0; row < n; row += 10) {
                                 t.table.Append();
                                 // Of the two required fields only MakerId is set here; the other,
                                 // PartId, is declared as AutoInc.
                                 t.table.SetValue(maker, V::FromInt(row));
                                 t.table.Post();
                             }
                         });
                     }});
    steps.push_back({"common installs tree", [](int n) {
                         TCommonInstallsFixture f;
                         // With no categories loaded, the refreshes below cost only what the frame
                         // needs in any case. Their median is the baseline taken off the later
                         // figure.
                         f.Load(0);
                         std::vector<double> empty;
                         for (int k = 0; k < 3; ++k)
                             empty.push_back(Time([&] { f.Refresh(); }));
                         // Replaces the empty tables in the same fixture, so the baseline and the
                         // timed rebuild come from one frame. A rebuild of 42 ms over a baseline
                         // of 30 ms is reported as 12; noise that would make it negative becomes
                         // 0.
                         f.Load(n);
                         // The rebuild of the rest of the frame, which does not depend on n, is
                         // left out.
                         return std::max(0.0, Time([&] { f.Refresh(); }) - Median(empty));
                     }});
    return steps;
}

// The offscreen platform's notes on every window shown would bury the figures.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Drops debug and info messages, and any message that mentions propagateSize whatever its
    // type. This handler takes the place of Qt's own, so what it does not print is not shown
    // elsewhere.
    if (type != QtDebugMsg && type != QtInfoMsg &&
        !message.contains(QLatin1String("propagateSize")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform when it is constructed. The
    // message handler is installed ahead of it as well, to catch what is said during startup.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    // A fixed style keeps sizes and painting from depending on the desktop the program runs on.
    QApplication::setStyle(QStringLiteral("Fusion"));
    std::vector<int> sizes{1000, 10000, 100000};
    int runs = 3;
    QString only;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // An option that comes last without its value fails the i + 1 test and falls through to
        // the usage message.
        if (arg == QLatin1String("--sizes") && i + 1 < argc) {
            // The list given replaces the default sizes. Text that is no number becomes 0, which
            // the check after the loop turns down.
            sizes.clear();
            for (const QString& size : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
                sizes.push_back(size.toInt());
        } else if (arg == QLatin1String("--runs") && i + 1 < argc) {
            // Zero, a negative number or text that is no number all become one run, so there is
            // always a sample to take the median of.
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        } else if (arg == QLatin1String("--only") && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--verbose")) {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: bench_growth [--sizes N,N,...] [--runs R] [--only TEXT] "
                                 "[--verbose]\n");
            return 2;
        }
    }
    // Two sizes are the least that a growth exponent can be worked out from, and both times and
    // sizes enter a logarithm.
    if (sizes.size() < 2 || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 1; })) {
        std::fprintf(stderr, "bench_growth: give at least two sizes above 0\n");
        return 2;
    }
    for (const TStep& step : Steps()) {
        // The comparison is case-sensitive, and an empty text runs every step.
        if (!only.isEmpty() && !QString::fromLatin1(step.Name).contains(only))
            continue;
        std::vector<double> times;
        for (int n : sizes) {
            std::vector<double> samples;
            // Each run has a fixture of its own, so no run finds rows, sorting or groups left by
            // the one before.
            for (int run = 0; run < runs; ++run)
                samples.push_back(step.Run(n));
            times.push_back(Median(samples));
            if (verbose)
                std::printf("  %s: %d rows %.2f ms\n", step.Name, n, times.back());
        }
        // Only the last two sizes enter the exponent, so the order given in --sizes matters;
        // earlier ones show up with --verbose alone.
        const size_t last = times.size() - 1;
        // With 12 ms at 10,000 rows and 130 ms at 100,000 this is log10(10.83) / log10(10), about
        // 1.03. The floor of 1e-6 ms keeps a time of 0, which the tree step can return, out of the
        // logarithm and the division.
        const double exponent =
            std::log10(std::max(times[last], 1e-6) / std::max(times[last - 1], 1e-6)) /
            std::log10(double(sizes[last]) / sizes[last - 1]);
        std::printf("%s: %d rows %.0f ms, exponent %.2f\n", step.Name, sizes[last], times[last],
                    exponent);
        // Shows each line as soon as its step is done, also when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    // The exponents are for reading only: no growth figure changes the exit status.
    return 0;
}

// From a chosen vehicle to its painted attribute sheet and tabular view, on the demo data of the
// in-process test server, beside the display of the vehicle alone (TovCurrentVehicle's
// DisplayVehicle: the one GetVehicleValues14 call and its spreading over the models). Both are
// measured in alternation, one run of each in turn on two vehicles, so that the
// machine's load falls on both alike (each run displays the vehicle the other one left, so that
// every display loads); the medians give the ratio printed at the end, and the
// parts of the full path show where the time beyond the display goes: the sheet's rows, their
// first paint, the tabular grids with their height fit, and theirs.
//
//     build/bin/bench_vehicleinfo [rounds]

#include "model/ovAttributeStructure.h"
#include "pages/info/fAttributeInfo.h"
#include "pages/info/fInfo.h"
#include "pages/info/fTabularInfo.h"
#include "tests/pages/VehicleInfoModels.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Two demo vehicles with products and values, so that each display loads anew.
std::pair<int, int> TwoVehicles() {
    const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    std::vector<std::pair<size_t, int>> scored;
    for (const TCatalogueMake& make : catalogue.Makes())
        for (const TCatalogueVehicle* vehicle : catalogue.BrowseRows(make.Id))
            scored.push_back({catalogue.SharedValues(vehicle->Id).size() +
                                  10 * catalogue.VehicleProducts(vehicle->Id, false).size(),
                              vehicle->Id});
    std::sort(scored.rbegin(), scored.rend());
    return {scored.at(0).second, scored.at(1).second};
}

struct TParts {
    std::vector<double> Display, Sheet, SheetPaint, Tabular, TabularPaint, Full;
};

double Ms(QElapsedTimer& timer) {
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    TVehicleInfoModels models(kInstaller, kInstallerPassword);
    const TVehicleInfoContext context = models.Context();
    TInfoPage page(nullptr, context);
    page.resize(1000, 700);
    page.show();
    QCoreApplication::processEvents();
    TovAttributeCategory& root = models.StructureTrees->AttributeRoot();
    const TovCategoryNode sheetNode = AttributeNode(root, {QStringLiteral("Vehicle Information")});
    TDADataTable& categories = models.DataAbstract->HorizontalCategoryTable();
    categories.Open();
    categories.First();
    const TovCategoryNode tabularNode =
        BookmarkNode(TovCategoryTreeKind::CategoryTree, categories.GetBookmark(), {});

    const auto [first, second] = TwoVehicles();
    TParts parts;
    std::vector<double> alone;
    for (int round = 0; round < rounds + 1; ++round) {
        const bool warmUp = round == 0;
        QElapsedTimer timer;
        // The display alone, of the first vehicle (the second is current).
        timer.start();
        models.Display(first);
        const double displayOnly = Ms(timer);

        // The full path, for the second vehicle.
        QElapsedTimer whole;
        whole.start();
        models.Display(second);
        const double display = Ms(timer);
        models.Trees.Select(sheetNode);
        page.ShowSelectedCategory();
        const double sheet = Ms(timer);
        page.AttributeInfoFrame()->VehicleGrid()->grab();
        const double sheetPaint = Ms(timer);
        models.Trees.Select(tabularNode);
        page.ShowSelectedCategory();
        page.TabularInfoFrame()->AdjustGroupHeights();
        const double tabular = Ms(timer);
        page.TabularInfoFrame()->grab();
        const double tabularPaint = Ms(timer);
        const double full = double(whole.nsecsElapsed()) / 1e6;
        if (warmUp)
            continue;
        alone.push_back(displayOnly);
        parts.Display.push_back(display);
        parts.Sheet.push_back(sheet);
        parts.SheetPaint.push_back(sheetPaint);
        parts.Tabular.push_back(tabular);
        parts.TabularPaint.push_back(tabularPaint);
        parts.Full.push_back(full);
    }
    const double displayMedian = Median(alone);
    const double fullMedian = Median(parts.Full);
    std::printf("vehicles %d and %d, %d rounds, medians in ms\n", first, second, rounds);
    std::printf("  DisplayVehicle alone                 %8.2f\n", displayMedian);
    std::printf("  chosen vehicle to painted sheets     %8.2f\n", fullMedian);
    std::printf("    of which the display               %8.2f\n", Median(parts.Display));
    std::printf("    the attribute sheet's rows         %8.2f\n", Median(parts.Sheet));
    std::printf("    their paint                        %8.2f\n", Median(parts.SheetPaint));
    std::printf("    the tabular grids and height fit   %8.2f\n", Median(parts.Tabular));
    std::printf("    their paint                        %8.2f\n", Median(parts.TabularPaint));
    std::printf("ratio (full path / display alone)     %8.2f\n",
                displayMedian > 0 ? fullMedian / displayMedian : 0.0);
    return 0;
}

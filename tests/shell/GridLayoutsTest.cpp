// Grid layout stores: the store table, the revision rules and their notice, the files and what
// happens to unreadable or unwritable ones.

#include "GridServicesFixture.h"

#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/ovGridLayouts.h"
#include "tests/support/PlantedLink.h"

#include <QFile>

namespace {

// The base fixture gives every test a temporary data folder and settings of its own, so a store
// that one test saves is not there for the next. A column of a new grid has width 64 and no sort
// order, and the tests read those values as proof that nothing was restored.
class GridLayouts : public GridServicesFixture {
protected:
    void SetUp() override {
        // The base must run first: it creates host_, which the next line dereferences.
        GridServicesFixture::SetUp();
        layouts_ = std::make_unique<TovGridLayouts>(*host_);
        grid_ = MakeGrid();
    }

    static std::unique_ptr<TcxGrid> MakeGrid() {
        auto grid = std::make_unique<TcxGrid>();
        for (const char* name : {"ModelColumn", "YearColumn", "BodyTypeColumn"})
            grid->ActiveView()->CreateColumn(QString::fromLatin1(name));
        return grid;
    }

    TcxGridTableView& View() { return *grid_->ActiveView(); }
    // Looks the column up in the current grid on every call. After grid_ is replaced it gives the
    // new grid's column, whereas a reference kept from before the replacement would dangle.
    TcxGridColumn& Year() { return *View().FindColumn(QStringLiteral("YearColumn")); }

    // The layout of a customised view is saved; a new view gets the layout loaded.
    void SaveCustomised(const TovGridStore& store) {
        // Width 99 and the descending order both differ from a new column's 64 and soNone, so
        // either one shows later whether a layout was loaded.
        Year().SetWidth(99);
        Year().SetSortOrder(soDescending);
        // A failing ASSERT leaves only this helper, not the test that called it, and the old
        // customised grid then stays in grid_.
        ASSERT_TRUE(layouts_->SaveGridView(View(), store));
        grid_ = MakeGrid();
    }

    std::unique_ptr<TovGridLayouts> layouts_;
    std::unique_ptr<TcxGrid> grid_;
};

TEST_F(GridLayouts, StoresOfTheListPages) {
    struct Expected {
        const char* name;
        const char* noun;
        const char* revision;
        const char* setting;
    };
    // Two rows break the pattern on purpose of the comparison below: Documents and Manufacturers
    // have the same revision, so a revision does not identify a store, and the Vehicle store keeps
    // its revision under BrowseViewRevision, not under a name made from its own.
    const Expected expected[] = {
        {"Documents", "document", "{7BC2C9CC-EC54-49C1-8DB5-1ABD9B3A2EB3}",
         "DocumentsViewRevision"},
        {"Products", "product", "{D40D8DF0-07FC-4FCC-A2F8-7C01B1120AEB}", "ProductsViewRevision"},
        {"Installs", "custom install", "{6B16621E-388B-47BA-9CA0-64BED14273AB}",
         "InstallsViewRevision"},
        {"Forums", "forum", "{68A50429-B02D-4E45-BA23-767CC08AFD10}", "ForumsViewRevision"},
        {"Topics", "topic", "{AAF6F898-2EF0-4CAF-8FAA-B32794D72856}", "TopicsViewRevision"},
        {"VehicleTopics", "topic", "{639E774A-0EF9-4749-8F5F-9BE6E2650FC9}",
         "VehicleTopicsViewRevision"},
        {"VehicleDocuments", "document", "{FB0F73F0-CD40-4CAA-BF29-90965CFD9FA9}",
         "VehicleDocumentsViewRevision"},
        {"VehicleProducts", "product", "{29BA7C7A-4935-44F7-BB1A-D1B7055D9656}",
         "VehicleProductsViewRevision"},
        {"Solvers", "problem solver", "{E13F6053-7EA5-40FE-801B-DDBA8599816F}",
         "SolversViewRevision"},
        {"Manufacturers", "manufacturer", "{7BC2C9CC-EC54-49C1-8DB5-1ABD9B3A2EB3}",
         "ManufacturersViewRevision"},
        {"Vehicle", "vehicle", "{FF89AD46-4C40-4BCE-ACA1-12E9A1006EEE}", "BrowseViewRevision"},
    };
    // With the counts equal at 11 and each of the 11 different names found below, the table can
    // hold no store that is not listed here. A new store therefore needs a row here too.
    ASSERT_EQ(GridStores().size(), std::size(expected));
    for (const Expected& e : expected) {
        // The name is looked up in lower case, for example "vehicledocuments", to show that the
        // lookup ignores letter case. The store found must still carry the mixed-case name,
        // because the names of its files are built from it.
        const TovGridStore* store = FindGridStore(QString::fromLatin1(e.name).toLower());
        ASSERT_NE(store, nullptr) << e.name;
        EXPECT_EQ(store->Name, QString::fromLatin1(e.name));
        EXPECT_EQ(store->Noun, QString::fromLatin1(e.noun));
        EXPECT_EQ(store->Revision, QString::fromLatin1(e.revision));
        EXPECT_EQ(store->RevisionSetting, QString::fromLatin1(e.setting));
    }
    // "Browse" occurs only in the Vehicle store's revision setting; it is no store name, and an
    // unknown name gives a null pointer.
    EXPECT_EQ(FindGridStore(QStringLiteral("Browse")), nullptr);
}

TEST_F(GridLayouts, VehicleStoreFilesAndRevisionSetting) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Vehicle"));
    // One save has three results, checked in turn: the view file, the filter file and the store's
    // revision in the settings. The filter file is written even though this view has no filter.
    ASSERT_TRUE(layouts_->SaveGridView(View(), store));
    EXPECT_TRUE(QFile::exists(host_->DataFolder() + QStringLiteral("GridViews/VehicleView.dat")));
    EXPECT_TRUE(QFile::exists(host_->DataFolder() + QStringLiteral("GridViews/VehicleFilter.dat")));
    EXPECT_EQ(host_->Settings().ReadString(QStringLiteral("BrowseViewRevision"), QString()),
              store.Revision);
    // Nothing else is left in the folder: the files were written whole and renamed.
    EXPECT_EQ(QDir(layouts_->Folder()).entryList(QDir::Files).size(), 2);
}

TEST_F(GridLayouts, RestoredOnlyWithAdvancedGrids) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Products"));
    SaveCustomised(store);
    // AdvancedGrids has not been set yet. The save above succeeded all the same, so the setting
    // holds back loading but not saving.
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(Year().Width(), 64); // saved, but never restored

    host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    // The same grid can be used again, because the first load left it as it was made.
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(Year().Width(), 99);
    EXPECT_EQ(Year().SortOrder(), soDescending);
    EXPECT_TRUE(host_->information.isEmpty());
}

TEST_F(GridLayouts, NotRestoredWhenTheDefaultsWereRestored) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Products"));
    SaveCustomised(store);
    // Advanced grids are switched on so that defaultsRestored is the one thing left that can stop
    // the load.
    host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    host_->defaultsRestored = true;
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(Year().Width(), 64);
}

TEST_F(GridLayouts, EmptyStoredRevisionRestoresWithoutNotice) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Forums"));
    SaveCustomised(store);
    host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    // This has to follow SaveCustomised, since the save has just written the current revision into
    // the setting. An empty value counts as no mismatch, so the layout loads and no message
    // appears.
    host_->Settings().WriteString(store.RevisionSetting, QString());
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(Year().Width(), 99);
    EXPECT_TRUE(host_->information.isEmpty());
    // The stored revision compares without letter case.
    grid_ = MakeGrid();
    // Lower-casing changes the hex letters, so "{68A50429-..." is stored as "{68a50429-...". An
    // exact comparison would take that for another revision and drop the layout.
    host_->Settings().WriteString(store.RevisionSetting, store.Revision.toLower());
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(Year().Width(), 99);
    EXPECT_TRUE(host_->information.isEmpty());
}

TEST_F(GridLayouts, OtherRevisionGivesTheNoticeAndLoadsNothingUntilTheNextSave) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Installs"));
    SaveCustomised(store);
    host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    // Written after the save, which would otherwise overwrite it with the current revision.
    host_->Settings().WriteString(store.RevisionSetting,
                                  QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    layouts_->LoadGridView(View(), store);
    // Stops the test here if there is no message, because the next check indexes the list.
    ASSERT_EQ(host_->information.size(), 1);
    EXPECT_EQ(host_->information[0],
              QStringLiteral(
                  "Your custom install data grid customizations have been reset to reflect newly "
                  "added data grid columns."));
    EXPECT_EQ(Year().Width(), 64);
    EXPECT_TRUE(QFile::exists(layouts_->ViewFileName(store.Name))); // the files stay

    // The noun is lower-cased in the notice.
    layouts_->LoadGridView(View(), store.Name, QStringLiteral("Custom Install"), store.Revision,
                           store.RevisionSetting);
    // That a second message exists at all shows that the refused load left the old revision in the
    // settings. Had loading stored the current one, the second call would have been silent.
    EXPECT_EQ(host_->information[1], host_->information[0]);

    // Saving writes the store's current revision again, which ends the mismatch, so the load that
    // follows gives no message.
    ASSERT_TRUE(layouts_->SaveGridView(View(), store));
    host_->information.clear();
    layouts_->LoadGridView(View(), store);
    EXPECT_TRUE(host_->information.isEmpty());
}

TEST_F(GridLayouts, FilterIsStoredBesideTheLayout) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Documents"));
    View().DataController()->SetRecordCount(2);
    View().DataController()->SetValue(0, Year().Field(), 2005);
    View().DataController()->SetValue(1, Year().Field(), 2006);
    // The item at index 2 is the one that keeps 2006, the value in record 1.
    View().ApplyFilterValue(&Year(), View().FilterValues(&Year()).Item(2));
    ASSERT_TRUE(layouts_->SaveGridView(View(), store));
    grid_ = MakeGrid();
    // The new view needs the same two records before the load, so that the restored filter has
    // something to choose from. Without a filter both records would remain, where the check
    // expects record 1 alone.
    View().DataController()->SetRecordCount(2);
    View().DataController()->SetValue(0, Year().Field(), 2005);
    View().DataController()->SetValue(1, Year().Field(), 2006);
    host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    layouts_->LoadGridView(View(), store);
    EXPECT_EQ(View().FilteredRecords(), std::vector<int>{1});
}

TEST_F(GridLayouts, UnreadableLayoutIsIgnoredWithAWarning) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Topics"));
    struct Case {
        const char* Name;
        // The mode decides what is left of the saved file: Truncate replaces it with the broken
        // text, while Append keeps the valid layout and makes it too long.
        QIODevice::OpenMode Mode;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {"cut short", QIODevice::WriteOnly | QIODevice::Truncate,
         "{\"format\":\"SelfixGridLayout\",\"version\":1,\"columns\":[{\"name\":"},
        // The stored layout, whole, followed by blanks that take it past the size limit: it is
        // not read at all.
        {"above four mebibytes", QIODevice::Append, QByteArray(4 * 1024 * 1024, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh save. Without it the second case would append its blanks
        // to the broken text of the first and would fail for the wrong reason, not for its size.
        SaveCustomised(store);
        QFile file(layouts_->ViewFileName(store.Name));
        ASSERT_TRUE(file.open(c.Mode));
        file.write(c.Bytes);
        // Closing flushes the bytes to disk before the load opens the file by name.
        file.close();
        host_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
        // Capturing starts only now, so that the text checked below comes from the load and not
        // from the save before it.
        testing::internal::CaptureStderr();
        layouts_->LoadGridView(View(), store);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("TopicsView.dat"), std::string::npos) << warning;
        EXPECT_EQ(Year().Width(), 64);
        EXPECT_EQ(Year().SortOrder(), soNone);
        // The warning goes to stderr and names the file; the user gets no error message.
        EXPECT_TRUE(host_->errors.isEmpty());
    }
}

TEST_F(GridLayouts, UnwritableFolderKeepsTheStoredRevision) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Solvers"));
    // A file where the folder should be.
    QFile blocker(host_->DataFolder() + QStringLiteral("GridViews"));
    // Opening for writing creates an empty file with the folder's name, so the folder cannot be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layouts_->SaveGridView(View(), store));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // The revision vouches for the files beside it, so a save that wrote none must not record it.
    // Otherwise older files could later pass as having the current revision.
    EXPECT_TRUE(host_->Settings().ReadString(store.RevisionSetting, QString()).isEmpty());
}

TEST_F(GridLayouts, LinksAtTheLayoutFilesAreReplacedAndTheirTargetsAreUntouched) {
    const TovGridStore& store = *FindGridStore(QStringLiteral("Solvers"));
    const QString target = host_->DataFolder() + QStringLiteral("someone-elses.txt");
    // No save has run yet, so the folder must be made here before links can be placed in it.
    ASSERT_TRUE(QDir().mkpath(host_->DataFolder() + QStringLiteral("GridViews")));
    // Both links lead to the same target, which is why the target is checked once below but the
    // replacement is checked for each link.
    const TPlantedLink links[] = {{layouts_->ViewFileName(store.Name), target},
                                  {layouts_->FilterFileName(store.Name), target}};
    for (const TPlantedLink& link : links)
        ASSERT_TRUE(link.Planted());
    ASSERT_TRUE(layouts_->SaveGridView(View(), store));
    EXPECT_TRUE(links[0].TargetUntouched());
    EXPECT_TRUE(links[0].Replaced());
    EXPECT_TRUE(links[1].Replaced());
}

} // namespace

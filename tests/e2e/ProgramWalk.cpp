/*
 * Walks through the main window as a user would, from log-in to a printed sheet, and checks after
 * each action what the window, its data or a saved file holds. SetUp points the settings and data
 * at the test's own folder, one of the two server methods then picks the server and writes the
 * profile, and Run hands the open window to a body that calls the steps. The steps build on each
 * other: the vehicle chosen early stays current for later ones, and members carry the edited
 * value, the favourite's name and the PDF path forward. SeeTheEditKept and FilesAreWhole stand
 * outside the step table and check what a walk has left behind.
 */
#include "tests/e2e/ProgramWalk.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfCrc32.h"
#include "foundation/kpfHistory.h"
#include "foundation/ovDiskCacheIndex.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovVehicleList.h"
#include "pages/fAttributeInfo.h"
#include "pages/fDocumentsBase.h"
#include "pages/fForumPost.h"
#include "pages/fForumTopics.h"
#include "pages/fForums.h"
#include "pages/fInfo.h"
#include "pages/fInfoListFrames.h"
#include "pages/fPreview.h"
#include "pages/fProductDetails.h"
#include "pages/fTabularInfo.h"
#include "pages/fThread.h"
#include "pages/uAttributeRows.h"
#include "pages/uContentPages.h"
#include "pages/uInfoDispatch.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "shell/fAddFavorite.h"
#include "shell/fCategoriesBase.h"
#include "shell/fCommunityCategories.h"
#include "shell/fSelect.h"
#include "shell/fSolverCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/fVehicleFavorites.h"
#include "shell/uCategoryTree.h"
#include "shell/uEntry.h"
#include "shell/uLinkRow.h"
#include "shell/uNavigationBar.h"
#include "shell/uShellPages.h"
#include "shell/uToolbarLayout.h"
#include "shell/uVehicleBar.h"
#include "shell/uVehicleCombo.h"
#include "solvers/fSolverBase.h"
#include "solvers/fSolvers.h"
#include "solvers/uSolverEdits.h"
#include "solvers/uSolverPages.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"
#include "testserver/tsDemoProfile.h"

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QDomDocument>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Lets queued calls, timers and paints run for the time given.
void Pump(int ms) {
    // qWait keeps the event loop turning while it waits, which a plain sleep would not, so work
    // queued by the last action is done before the next check reads its result.
    QTest::qWait(ms);
}

// Searches the whole tree, not just its top level, for a node with exactly this text in the first
// column. The first one wins when several share the text; null means none, so callers assert on
// the result.
QTreeWidgetItem* FindNode(TCategoryTreeView& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A node chosen as a click chooses it: selected alone in its tree, then opened.
void Choose(TCategoriesBaseFrame& frame, QTreeWidgetItem* node) {
    // An ASSERT returns from this helper alone: the failure is recorded, but the calling step goes
    // on unless it has checked the node itself.
    ASSERT_TRUE(node);
    node->treeWidget()->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    frame.OpenCategoryNode(node);
}

// The editable text rows of the sheet, as a user finds them.
TcxVerticalGridRow* EditableTextRow(const TcxVerticalGrid& grid) {
    // The tag is tested first, so a row without one, or one that is not an attribute, is passed
    // over before its properties are read. The first match in grid order wins, and null means that
    // no text row can be edited.
    for (TcxVerticalGridRow* row : grid.AllRows())
        if (const TAttributeRowTag* tag = RowTag(row);
            tag && tag->Kind == TAttributeRowTag::rkAttribute && row->Properties().Kind == ekText &&
            !row->Properties().ReadOnly)
            return row;
    return nullptr;
}

// Finds a row by its attribute's id, so a caller needs no row pointer from before an edit or from
// the window of an earlier Run. Null when no row carries the id.
TcxVerticalGridRow* AttributeRow(const TcxVerticalGrid& grid, int attributeId) {
    for (TcxVerticalGridRow* row : grid.AllRows())
        if (const TAttributeRowTag* tag = RowTag(row);
            tag && tag->Attribute() && tag->Attribute()->AttributeId() == attributeId)
            return row;
    return nullptr;
}

// Down the categories of a list sheet, as the user double-clicks them, to the first record that
// is an item; -1 when there is none a few levels down.
int DescendToFirstItem(const TcxGridTableView& view, const std::function<bool(int record)>& isItem,
                       const std::function<bool(int record)>& isCategory,
                       const std::function<void(int record)>& open) {
    // Each pass scans one level from the top. An item wins at once, even below a category;
    // otherwise the first category is opened. With categories in records 0 and 1, record 0 is
    // opened; if the next level has a category in 0 and an item in 2, the result is 2. The limit
    // of five passes ends the descent even when opening a category shows the same rows again.
    for (int depth = 0; depth < 5; ++depth) {
        int category = -1;
        for (int r = 0; r < view.RecordCount(); ++r) {
            if (isItem(r))
                return r;
            if (category < 0 && isCategory(r))
                category = r;
        }
        // An empty level, or one whose records are neither items nor categories, offers no way
        // further down.
        if (category < 0)
            return -1;
        open(category);
        // The view may be refilled by queued work, so that gets its turn before the record count
        // is read anew.
        Pump(20);
    }
    return -1;
}

// The vehicle the walk shows (one with many values and a document of its own), the one it goes
// to next, and the make and model both belong to.
const char* const kMake = "BREVANTI";
const char* const kModel = "MERIDIAN 9";
const TVehiclePick kDemoVehicle = {"2018", "SUV", "BASE", "RIGHT HAND DRIVE", 100351};
// A null text says that the level has one entry only, so its box must stay hidden. The number at
// the end is the vehicle id that the chosen chassis has to lead to.
const TVehiclePick kNextVehicle = {"2018", "SUV", "GT", nullptr, 100352};

} // namespace

void ProgramWalk::SetUp() {
    TestApplication();
    ASSERT_TRUE(dir_.isValid());
    // Settings, data, cache, configuration and the socket are all redirected into dir_ before a
    // window is opened, so a walk neither reads nor changes those of the person who runs it.
    // TearDown must unset the same five names.
    qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
    qputenv("XDG_DATA_HOME", DataFolder().toUtf8());
    qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("SELFIX_SHOW_VEHICLE_SOCKET",
            dir_.filePath(QStringLiteral("run/show-vehicle")).toUtf8());
    QDir().mkpath(DataFolder());
    // The server gets its own copy of the demo data, because the walk edits a value and posts a
    // reply, and both servers are told to keep changes.
    CopyDemoData(ServerData());
    RegisterShellPages();
    RegisterContentPages();
    RegisterSolverPages();
}

// The service objects are freed while the server is still up, and the environment is restored
// last, so that a later test in this process does not inherit paths into this folder. Only the
// HTTP server is owned and stopped here; the in-process one is shared between tests. Resetting
// httpServer_ does nothing when it was never started.
void ProgramWalk::TearDown() {
    FreeServiceObjects();
    httpServer_.reset();
    for (const char* name : {"SELFIX_REGISTRY", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_CONFIG_HOME", "SELFIX_SHOW_VEHICLE_SOCKET"})
        qunsetenv(name);
}

void ProgramWalk::UseInProcessServer() {
    // The in-process server takes its folder and the keeping of changes from the environment, so
    // both are set before the restart below makes it read them.
    qputenv("SELFIX_TESTSERVER_DATA", ServerData().toUtf8());
    qputenv("SELFIX_TESTSERVER_KEEP_CHANGES", "1");
    server_ = &SharedServer(TServerKind::InProcess);
    // A server of an earlier test of this program read other data: the next call starts anew.
    server_->Control(QStringLiteral("restart"));
    // The download base is asked of the running server, so the profile can be written only after
    // the restart and must be in place before Run opens the program.
    WriteDemoProfile(server_->Location(), server_->Control(QStringLiteral("status"))
                                              .value(QStringLiteral("downloadBase"))
                                              .toString());
}

// Gives the server the same data and keep-changes setting as the in-process variant, but as
// command-line options. server_ is a plain pointer into httpServer_ and holds only until TearDown
// resets that.
void ProgramWalk::UseHttpServer() {
    httpServer_ = StartHttpServer(true, {QStringLiteral("--data"), ServerData(),
                                         QStringLiteral("--keep-changes"),
                                         QStringLiteral("--delay-ms"), QStringLiteral("1500")});
    server_ = httpServer_.get();
    WriteDemoProfile(server_->Location(), server_->Control(QStringLiteral("status"))
                                              .value(QStringLiteral("downloadBase"))
                                              .toString());
}

// Runs the program once and calls the body with its window. If no window came up, the body's
// checks would never run and the test would pass without testing a thing; the start count, which
// must rise by exactly one, catches that and prints the collected messages. The fixed size keeps
// the pictures comparable between runs.
int ProgramWalk::Run(const std::function<void(TMainForm& window)>& body) {
    const int starts = runner_.Starts;
    const int code = runner_.Run([&](TMainForm& window) {
        window.resize(1180, 760);
        body(window);
    });
    EXPECT_EQ(runner_.Starts, starts + 1) << messages.join(QLatin1Char('\n')).toStdString();
    return code;
}

void ProgramWalk::Shot(QWidget& widget, const QString& step) {
    // The prefix keeps the pictures of different walks apart: prefix "first" with step "log-in"
    // gives "first-log-in". Checking the path makes a picture that was not written a failure of
    // the step.
    EXPECT_TRUE(QFileInfo::exists(SaveShot(&widget, shotPrefix_ + QLatin1Char('-') + step)));
}

TInfoPage* ProgramWalk::InfoPage(TMainForm& window) {
    // Null when the window has no such page, so the steps assert on the result before they use it.
    return qobject_cast<TInfoPage*>(window.FindPage(TInfoPage::staticMetaObject));
}

// The order is part of the test. SelectVehicle shows the vehicle the later steps work on,
// EditAttribute needs the sheet that VehicleInformation ends on, and History needs the three
// vehicle displays that Favorites leaves behind. The table is built once, so the returned
// reference stays valid.
const std::vector<ProgramWalk::TStep>& ProgramWalk::FirstRunSteps() {
    static const std::vector<TStep> steps = {
        {"log-in", &ProgramWalk::LogIn},
        {"select-vehicle", &ProgramWalk::SelectVehicle},
        {"vehicle-information", &ProgramWalk::VehicleInformation},
        {"edit-attribute", &ProgramWalk::EditAttribute},
        {"document-preview", &ProgramWalk::DocumentPreview},
        {"product-details", &ProgramWalk::ProductDetails},
        {"forum-reply", &ProgramWalk::ForumReply},
        {"favorites", &ProgramWalk::Favorites},
        {"history", &ProgramWalk::History},
        {"solvers", &ProgramWalk::Solvers},
        {"print-attribute-sheet", &ProgramWalk::PrintAttributeSheet},
    };
    return steps;
}

// ---- the steps ----

void ProgramWalk::LogIn(TMainForm& window) {
    // Nothing is typed here: the window handed over by Run must already have a logged-in session,
    // and this step confirms it.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.ApplicationData().GetSessionManager().LoggedIn());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Selfix Guide")))
        << window.windowTitle().toStdString();
    Shot(window, QStringLiteral("log-in"));
}

// Makes the choice on the selection page but does not display the vehicle; DisplayPicked does that
// and relies on this page still being active.
void ProgramWalk::PickVehicle(TMainForm& window, const TVehiclePick& pick) {
    ASSERT_TRUE(window.RunCommand(QStringLiteral("SelectVehicleAction")));
    auto* page = qobject_cast<TSelectPage*>(window.GetActivePage());
    ASSERT_TRUE(page);
    // Runs from make down to chassis, so each box is examined only after the choices before it
    // have been made and had time to take effect.
    const std::pair<TVehicleLevel, const char*> choices[] = {
        {vlMake, kMake},     {vlModel, kModel},
        {vlYear, pick.Year}, {vlBodyType, pick.BodyType},
        {vlTrim, pick.Trim}, {vlChassis, pick.Chassis},
    };
    for (const auto& [level, text] : choices) {
        TVehicleComboBox* box = page->ComboBox(level);
        // For kNextVehicle the chassis is null: its box must be hidden, yet the checks after the
        // loop still expect the page to hold a chosen chassis with the right vehicle id.
        if (!text) {
            EXPECT_FALSE(box->isVisible()) << "a box with one entry only is not offered";
            continue;
        }
        EXPECT_TRUE(box->isVisible()) << text;
        // A negative index means the text is not in the box. Passing it on would clear the combo
        // box instead of choosing an entry, so the step stops here.
        const int entry = box->FindEntry(QString::fromLatin1(text));
        ASSERT_GE(entry, 0) << text;
        box->setCurrentIndex(entry);
        Pump(10);
        EXPECT_EQ(box->currentText(), QString::fromLatin1(text));
    }
    ASSERT_TRUE(page->IsSelectionComplete());
    ASSERT_TRUE(page->ComboBox(vlChassis)->Chosen<TovChassis>());
    EXPECT_EQ(page->ComboBox(vlChassis)->Chosen<TovChassis>()->VehicleId, pick.VehicleId);
    // The vehicle bar follows the page's boxes.
    EXPECT_EQ(window.VehicleBar()->Box(vlModel)->currentText(), QString::fromLatin1(kModel));
    Shot(window, QStringLiteral("select-%1").arg(pick.VehicleId));
}

void ProgramWalk::DisplayPicked(TMainForm& window) {
    auto* page = qobject_cast<TSelectPage*>(window.GetActivePage());
    ASSERT_TRUE(page);
    // A mouse event at a point inside the label takes the same path as a user's click, where a
    // direct call to a handler would bypass the label's own event handling.
    QTest::mouseClick(page->DisplayLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    Pump(50);
}

// The application data, the category tree, the information page and the vehicle bar must all agree
// on the vehicle. The id is asserted first, because with the wrong vehicle current the later
// checks would only report the same failure again.
void ProgramWalk::ExpectVehicleShown(TMainForm& window, int vehicleId) {
    TApplicationData& data = window.ApplicationData();
    ASSERT_EQ(data.CurrentVehicleId(), vehicleId);
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->VehicleInfoNode());
    EXPECT_GT(frame->VehicleInfoNode()->childCount(), 0);
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(window.GetActivePage(), page);
    EXPECT_EQ(page->VehicleLabel()->text(), data.GetVehicleDescription());
    ASSERT_TRUE(window.VehicleBar()->Box(vlChassis)->Chosen<TovChassis>());
    EXPECT_EQ(window.VehicleBar()->Box(vlChassis)->Chosen<TovChassis>()->VehicleId, vehicleId);
}

void ProgramWalk::SelectVehicle(TMainForm& window) {
    PickVehicle(window, kDemoVehicle);
    DisplayPicked(window);
    ExpectVehicleShown(window, kDemoVehicle.VehicleId);
    EXPECT_TRUE(window.Navigation().VehicleCategories()->isVisible());
    Shot(window, QStringLiteral("show-vehicle"));
}

void ProgramWalk::VehicleInformation(TMainForm& window) {
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    ASSERT_TRUE(frame && frame->VehicleInfoNode());
    Choose(*frame, frame->VehicleInfoNode());
    Pump(50);
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ActiveSheet(), isAttributes);
    EXPECT_GT(page->AttributeInfoFrame()->VehicleGrid()->RowCount(), 0);
    // The warnings panel shows exactly when the vehicle has warnings, and opens their window.
    EXPECT_EQ(page->WarningsPanel()->isVisible(), !page->Warnings().isEmpty());
    if (!page->Warnings().isEmpty()) {
        QString shown;
        // The hook collects the label texts while the warnings window exists. It holds a reference
        // to the local string, so it is cleared right after the click, before that string goes out
        // of scope.
        page->OnWarningsShown = [&](QWidget& form) {
            for (const QLabel* label : form.findChildren<QLabel*>())
                shown += label->text();
        };
        page->WarningsLabelClick();
        page->OnWarningsShown = nullptr;
        EXPECT_TRUE(shown.contains(page->Warnings().front()));
    }
    Shot(window, QStringLiteral("attribute-sheet"));

    // The tabular view. The vehicle categories tree builds no tabular nodes; the user opens one
    // from a favourite ("HCAT;"), whose frame has not joined yet: the sheet is shown as the page
    // shows it for such a node, on the first tabular category.
    TDADataTable& categories =
        window.ApplicationData().GetDataAbstractData().HorizontalCategoryTable();
    // The table may already be open and stand on a later record, so First is called either way.
    // Being at the end right after it means that there are no categories at all.
    if (!categories.Active())
        categories.Open();
    categories.First();
    ASSERT_FALSE(categories.Eof());
    TTabularInfoFrame& tabular = *page->TabularInfoFrame();
    tabular.ShowTabular();
    Pump(100);
    ASSERT_FALSE(tabular.Groups().empty());
    EXPECT_GT(tabular.Groups().front()->View()->RecordCount(), 0);
    Shot(tabular, QStringLiteral("tabular-view"));
    // Returns to the attribute sheet, where EditAttribute looks for its row.
    Choose(*frame, frame->VehicleInfoNode());
}

void ProgramWalk::EditAttribute(TMainForm& window) {
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    TcxVerticalGrid& grid = *page->AttributeInfoFrame()->VehicleGrid();
    TcxVerticalGridRow* row = EditableTextRow(grid);
    ASSERT_TRUE(row) << "the demo user may edit the sheet's text values";
    // The id and the value are kept in members because SeeTheEditKept looks for both later.
    editedAttribute_ = RowTag(row)->Attribute()->AttributeId();
    // The last three digits of the clock vary the value between runs, for example 1234567 gives
    // "E2E BLUE/WHITE 567", so a value left by an earlier run is unlikely to satisfy the check.
    editedValue_ =
        QStringLiteral("E2E BLUE/WHITE %1").arg(QDateTime::currentSecsSinceEpoch() % 1000);
    // The order matters: the window is made active so that the grid can take the focus, the row is
    // brought into view and focused, and the wait gives its editor time to open before it is asked
    // for.
    QApplication::setActiveWindow(&window);
    grid.setFocus();
    grid.MakeRowVisible(row);
    grid.SetFocusedRow(row);
    Pump(20);
    auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_TRUE(edit) << "the row opens its text editor";
    edit->selectAll();
    // Typed in lower case while the expected value is in capitals: "e2e blue/white 567" has to
    // show as "E2E BLUE/WHITE 567", so the check below also covers the change to capitals.
    QTest::keyClicks(edit, editedValue_.toLower());
    QTest::keyClick(edit, Qt::Key_Return);
    Pump(20);
    TcxVerticalGridRow* shown = AttributeRow(grid, editedAttribute_);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->DisplayText(), editedValue_);
    Shot(window, QStringLiteral("edit-attribute"));
}

void ProgramWalk::SeeTheEditKept(TMainForm& window) {
    // Zero stands for no edit, so EditAttribute must have run before on the same object. The
    // vehicle is then picked afresh, and the sheet has to show the value again.
    ASSERT_NE(editedAttribute_, 0);
    SelectVehicle(window);
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    Choose(*frame, frame->VehicleInfoNode());
    TcxVerticalGrid& grid = *InfoPage(window)->AttributeInfoFrame()->VehicleGrid();
    TcxVerticalGridRow* row = AttributeRow(grid, editedAttribute_);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DisplayText(), editedValue_);
    grid.MakeRowVisible(row);
    Shot(window, QStringLiteral("edit-kept"));
}

void ProgramWalk::DocumentPreview(TMainForm& window) {
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    ASSERT_TRUE(frame && frame->DocumentsNode());
    Choose(*frame, frame->DocumentsNode());
    Pump(50);
    TDocumentsInfoFrame* documents = InfoPage(window)->DocumentsInfoFrame();
    ASSERT_TRUE(documents);
    EXPECT_EQ(InfoPage(window)->ActiveSheet(), isDocuments);
    // Down the categories, as the user double-clicks them, to the first document.
    int record = DescendToFirstItem(
        *documents->DocumentsView(), [&](int r) { return documents->RecordDocument(r) != nullptr; },
        [&](int r) { return documents->RecordCategory(r) != nullptr; },
        [&](int r) { documents->DocumentsViewCellDblClick(r); });
    ASSERT_GE(record, 0) << "the vehicle has documents";
    Shot(window, QStringLiteral("documents"));
    // The same double-click that opened the categories opens the preview once the record is a
    // document.
    documents->DocumentsViewCellDblClick(record);
    Pump(300);
    auto* preview = qobject_cast<TPreviewPage*>(window.FindPage(TPreviewPage::staticMetaObject));
    ASSERT_TRUE(preview);
    EXPECT_EQ(window.GetActivePage(), preview);
    Shot(window, QStringLiteral("document-preview"));
}

void ProgramWalk::ProductDetails(TMainForm& window) {
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    ASSERT_TRUE(frame && frame->ProductsNode());
    // "Products" of the common installs tree, as a click opens it: the root in All Folders.
    QTreeWidgetItem* root = FindNode(*frame->CommonInstallsTree(), QStringLiteral("Products"));
    ASSERT_TRUE(root);
    root->treeWidget()->setCurrentItem(root, 0, QItemSelectionModel::ClearAndSelect);
    frame->OpenCommonInstall(root);
    Pump(50);
    // The click was made in the common installs tree, yet the category tree has to follow and
    // select its own products node.
    EXPECT_EQ(frame->CategoryTree()->SelectedNode(), frame->ProductsNode());
    TInfoPage* page = InfoPage(window);
    EXPECT_EQ(window.GetActivePage(), page);
    EXPECT_EQ(page->ActiveSheet(), isProducts);
    TProductsInfoFrame* products = page->ProductsInfoFrame();
    ASSERT_TRUE(products);
    int record = DescendToFirstItem(
        *products->ProductsView(), [&](int r) { return products->GetRowProduct(r) != nullptr; },
        [&](int r) { return products->GetRowCategory(r) != nullptr; },
        [&](int r) { products->ProductsViewCellDblClick(r); });
    ASSERT_GE(record, 0) << "products fit the vehicle";
    // A row other than the focused one: clicking the focused row changes nothing.
    if (record == products->ProductsView()->FocusedRecordIndex())
        for (int r = record + 1; r < products->ProductsView()->RecordCount(); ++r)
            if (products->GetRowProduct(r)) {
                record = r;
                break;
            }
    // Moving the focus to another record is what brings up the details, so the frame is read only
    // afterwards. If record 0 is a product and already focused, and the next product is in record
    // 3, the loop above has picked 3.
    products->ProductsView()->SetFocusedRecordIndex(record);
    Pump(50);
    TProductDetailsFrame* details = products->ProductDetailsFrame();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->Product(), products->GetRowProduct(record));
    ASSERT_TRUE(details->Record());
    Shot(window, QStringLiteral("product-summary"));
    details->ProductPageControl()->setCurrentIndex(TProductDetailsFrame::Details);
    Pump(50);
    Shot(window, QStringLiteral("product-details"));
}

void ProgramWalk::ForumReply(TMainForm& window) {
    TCommunityCategoriesFrame* frame = window.Navigation().CommunityCategories();
    ASSERT_TRUE(frame);
    window.Navigation().ActivateNavigator(frame);
    Pump(50);
    // The first forum that takes replies, as the user opens it in the tree.
    TForumsPage* page = nullptr;
    TovTopic* topic = nullptr;
    // Tries the forums in tree order until one has an unlocked topic. Nodes whose key does not
    // start with "F;" are skipped, as are those that do not lead to a forums page. Leaving the
    // loop at the first hit keeps page and topic together: the topic belongs to the list of the
    // page now active.
    for (QTreeWidgetItem* node : frame->CategoryTree()->FlatNodes()) {
        if (!frame->GetNodeKey(node).startsWith(QStringLiteral("F;")))
            continue;
        Choose(*frame, node);
        page = qobject_cast<TForumsPage*>(window.GetActivePage());
        if (!page)
            continue;
        TovCustomTopicList* topics = page->ForumTopicsFrame()->TopicList();
        // The list pointer is tested in the loop condition, so a page without a list simply yields
        // no topic.
        for (int i = 0; topics && i < topics->GetCount() && !topic; ++i)
            if (!topics->GetItems(i)->Locked())
                topic = topics->GetItems(i);
        if (topic)
            break;
    }
    ASSERT_TRUE(page && topic) << "a demo forum has a topic open to replies";
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    topics->ShowTopic(*topic);
    Pump(50);
    ASSERT_FALSE(topics->ThreadFrames().empty());
    // Counted before the reply so the new post can be told by number and place: 4 posts must
    // become 5, with the reply last, although the first post was the one answered.
    const int posts = int(topics->ThreadFrames().size());
    Shot(window, QStringLiteral("forum-thread"));

    topics->ThreadFrames().front()->ReplyButton()->click();
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_TRUE(topics->PostSheetActive());
    // The milliseconds make the text differ between runs, so a similar reply that is already in
    // the thread is not taken for this one.
    replyText_ = QStringLiteral("Fitted it today with the harness from the walk %1.")
                     .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    editor->PostMemo()->setFocus();
    QTest::keyClicks(editor->PostMemo(), replyText_);
    Shot(window, QStringLiteral("forum-reply-editor"));
    editor->SaveButton()->click();
    Pump(50);
    EXPECT_FALSE(topics->PostSheetActive());
    ASSERT_EQ(int(topics->ThreadFrames().size()), posts + 1);
    EXPECT_TRUE(topics->ThreadFrames().back()->Thread()->Body.contains(replyText_));
    Shot(window, QStringLiteral("forum-reply-posted"));
}

void ProgramWalk::Favorites(TMainForm& window) {
    TApplicationData& data = window.ApplicationData();
    ASSERT_EQ(data.CurrentVehicleId(), kDemoVehicle.VehicleId);
    TovVehicleFavoriteList& favorites = data.GetVehicleFavorites();
    const int before = favorites.GetCount();
    // The dialog proposes a name for the displayed vehicle; the user keeps it.
    bool asked = false;
    // The hook answers true for the dialog it deals with and false for other types. The click on
    // OK is queued, so it arrives after the hook has returned and the picture has been taken.
    runner_.OnDialog = [&](QDialog& dialog) {
        auto* form = qobject_cast<TAddFavoriteForm*>(&dialog);
        if (!form)
            return false;
        asked = true;
        favoriteName_ = form->NameEdit()->text();
        Shot(*form, QStringLiteral("add-favorite"));
        QMetaObject::invokeMethod(form->OkButton(), &QPushButton::click, Qt::QueuedConnection);
        return true;
    };
    ASSERT_TRUE(window.RunCommand(QStringLiteral("AddFavoriteAction")));
    // The hook refers to locals of this step, so it must not outlive it.
    runner_.OnDialog = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(favoriteName_.isEmpty());
    ASSERT_EQ(favorites.GetCount(), before + 1);
    // The new favourite is expected at the end of the list, so the old count is its index: with 2
    // favourites before, it is item 2.
    EXPECT_EQ(favorites.GetItems(before)->VehicleId(), kDemoVehicle.VehicleId);

    // Another vehicle, then the favourite again from the favourites frame.
    PickVehicle(window, kNextVehicle);
    DisplayPicked(window);
    ExpectVehicleShown(window, kNextVehicle.VehicleId);
    ASSERT_TRUE(window.RunCommand(QStringLiteral("OrganizeFavoritesAction")));
    TVehicleFavoritesFrame* frame = window.Navigation().VehicleFavorites();
    ASSERT_TRUE(frame && frame->RootNode());
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < frame->RootNode()->childCount() && !node; ++i)
        if (frame->RootNode()->child(i)->text(0) == favoriteName_)
            node = frame->RootNode()->child(i);
    ASSERT_TRUE(node) << "the favourite shows under its name";
    // Selecting the node is what should enable the Display action. The wait comes before the
    // check, because triggering a disabled action does nothing and the failure would show only
    // later, as the wrong vehicle.
    frame->CategoryTree()->SelectNode(node);
    Pump(400);
    Shot(window, QStringLiteral("favorites"));
    ASSERT_TRUE(frame->Action(TVehicleFavoritesFrame::fcDisplay)->isEnabled());
    frame->Action(TVehicleFavoritesFrame::fcDisplay)->trigger();
    Pump(50);
    ExpectVehicleShown(window, kDemoVehicle.VehicleId);
    Shot(window, QStringLiteral("favorite-shown"));
}

void ProgramWalk::History(TMainForm& window) {
    // The favourites step showed the demo vehicle, the next one, then the demo vehicle again.
    TkpfHistory& history = window.ApplicationData().GetHistory();
    const int entries = history.GetCount();
    ASSERT_GE(entries, 3);
    // The enabled states are brought up to date before they are read, here and after each move
    // through the history.
    window.UpdateActions();
    EXPECT_FALSE(window.CommandEnabled(QStringLiteral("ForwardAction")));
    ASSERT_TRUE(window.CommandEnabled(QStringLiteral("BackAction")));
    // The last entries are demo, next, demo, and the history stands on the last one. Back must
    // show the next vehicle and forward the demo vehicle again, after which there is nothing left
    // to go forward to.
    ASSERT_TRUE(window.RunCommand(QStringLiteral("BackAction")));
    Pump(50);
    ExpectVehicleShown(window, kNextVehicle.VehicleId);
    // The navigation bar slides to the vehicle's categories before the picture is taken.
    Pump(400);
    Shot(window, QStringLiteral("history-back"));
    window.UpdateActions();
    ASSERT_TRUE(window.CommandEnabled(QStringLiteral("ForwardAction")));
    ASSERT_TRUE(window.RunCommand(QStringLiteral("ForwardAction")));
    Pump(50);
    ExpectVehicleShown(window, kDemoVehicle.VehicleId);
    window.UpdateActions();
    EXPECT_FALSE(window.CommandEnabled(QStringLiteral("ForwardAction")));
    EXPECT_EQ(history.GetCount(), entries) << "going back and forward adds no entry";
}

void ProgramWalk::Solvers(TMainForm& window) {
    TSolverCategoriesFrame* frame = window.Navigation().SolverCategories();
    ASSERT_TRUE(frame);
    window.Navigation().ActivateNavigator(frame);
    // One solver of each family, by its node of the tree.
    for (const char* name :
         {"Current", "Series Circuit", "Zobel Filters", "Second Order", "Resistor Color Codes",
          "Rectangular", "Port Length", "Fraction to Decimal", "Metric Conversions"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* node = FindNode(*frame->CategoryTree(), QString::fromLatin1(name));
        ASSERT_TRUE(node);
        Choose(*frame, node);
        Pump(10);
        auto* page = qobject_cast<TSolversPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        // The search is confined to the current tab, so a solver opened earlier in this loop on
        // another tab is not picked up by mistake.
        auto* solver = page->PageControl()->currentWidget()->findChild<TSolverBase*>();
        ASSERT_TRUE(solver);
        QStringList before;
        const QList<TcxTextEdit*> results = solver->findChildren<TcxTextEdit*>();
        ASSERT_FALSE(results.isEmpty());
        for (const TcxTextEdit* box : results)
            before << box->Text();
        // The user changes the first value the solver asks for.
        const QList<TcxSpinEdit*> inputs = solver->findChildren<TcxSpinEdit*>();
        const QList<QComboBox*> choices = solver->findChildren<QComboBox*>();
        // A solver with number boxes gets a 7 typed over its first value, and Tab leaves the box
        // so that the entry is taken over. One without them must have a combo box to change
        // instead.
        if (!inputs.isEmpty()) {
            TcxSpinEdit* input = inputs.front();
            input->setFocus();
            QLineEdit* line = input->findChild<QLineEdit*>();
            ASSERT_TRUE(line);
            line->selectAll();
            QTest::keyClicks(line, QStringLiteral("7"));
            QTest::keyClick(line, Qt::Key_Tab);
        } else {
            ASSERT_FALSE(choices.isEmpty());
            // Moves two entries on and wraps at the end: of 10 entries, index 9 becomes 11 % 10 =
            // 1. The box needs more than two entries for this to be a change.
            choices.front()->setCurrentIndex((choices.front()->currentIndex() + 2) %
                                             choices.front()->count());
        }
        Pump(10);
        QStringList after;
        for (const TcxTextEdit* box : results)
            after << box->Text();
        // The lists differ as soon as one result does, so results that do not depend on the
        // changed value may stay as they were.
        EXPECT_NE(after, before) << "the results follow the changed value";
        for (const QString& text : after)
            EXPECT_FALSE(text.isEmpty());
        Shot(window, QStringLiteral("solver-%1").arg(QString::fromLatin1(name).replace(' ', '-')));
    }
}

void ProgramWalk::PrintAttributeSheet(TMainForm& window) {
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    // The solvers step left another navigator in front, so the vehicle's categories are brought
    // back before the node is opened.
    window.Navigation().ActivateNavigator(frame);
    Choose(*frame, frame->VehicleInfoNode());
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(window.GetActivePage(), page);
    ASSERT_TRUE(page->CanPrint());
    // The preview opens; its "Export to PDF" asks for a file, which is given, then it closes.
    pdfFile_ = dir_.filePath(QStringLiteral("attribute-sheet.pdf"));
    bool previewed = false;
    // Serves two dialogs in turn: the preview, whose export action is triggered from here, and the
    // file dialog that this action opens. Both calls are queued, so the hook returns before either
    // takes effect.
    runner_.OnDialog = [&](QDialog& dialog) {
        if (auto* preview = qobject_cast<TdxPreviewDialog*>(&dialog)) {
            previewed = true;
            Shot(*preview, QStringLiteral("print-preview"));
            // The ampersand that marks a shortcut letter could stand inside the word, so it is
            // removed before comparing: "P&DF" is found as "PDF". The text is a copy, and the
            // action keeps its own.
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text().remove(QLatin1Char('&')).contains(QStringLiteral("PDF"))) {
                    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                    break;
                }
            // The file is saved whole or not at all: the preview closes once it is there, or
            // after a while when it never comes.
            auto* closing = new QTimer(preview);
            // The file is polled for every 20 ms, and the start time is taken once, when the
            // lambda is made. Closing after 10 seconds lets the command return and the step fail,
            // where a missing file would otherwise hold up the test for good. The preview owns the
            // timer, so both end together.
            QObject::connect(closing, &QTimer::timeout, preview,
                             [this, preview, since = QDateTime::currentMSecsSinceEpoch()] {
                                 if (QFileInfo::exists(pdfFile_) ||
                                     QDateTime::currentMSecsSinceEpoch() - since > 10000)
                                     preview->reject();
                             });
            closing->start(20);
            return true;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(pdfFile_);
            QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(window.RunCommand(QStringLiteral("PrintAction")));
    runner_.OnDialog = nullptr;
    EXPECT_TRUE(previewed);
    QPdfDocument pdf;
    // Loading must succeed before the pages can be counted or read. The vehicle's description on
    // the first page shows that the sheet printed was the current vehicle's.
    ASSERT_EQ(pdf.load(pdfFile_), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 1);
    const QString text = pdf.getAllText(0).text();
    EXPECT_TRUE(text.contains(window.ApplicationData().GetVehicleDescription()))
        << text.toStdString();
}

// Reads back the settings and each file in the data folder, choosing the check by name, stored CRC
// or suffix. It is meant for after a walk, since it expects the last user and the toolbar layout
// to have been saved.
void ProgramWalk::FilesAreWhole() {
    // The settings: the registry file reads, and holds what the walk left.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(
            QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide")));
        EXPECT_EQ(registry.ReadString(QStringLiteral("LastUser")), QString::fromLatin1(kDemoUser));
    }
    TRegistry crcs;
    ASSERT_TRUE(crcs.OpenKeyReadOnly(
        QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide")));
    QStringList seen;
    QDirIterator files(DataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString name = file.fileName();
        SCOPED_TRACE(file.filePath().toStdString());
        seen << name;
        QFile in(file.filePath());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString suffix = file.suffix().toLower();
        // A cache file of a structure or a table carries the CRC-32 it was written with.
        const QString crcSetting = file.completeBaseName() + QStringLiteral("Crc");
        // The setting is named after the file without its last suffix: "Models.dat" is looked up
        // as "ModelsCrc". A file with no such setting is judged by its content alone.
        const bool checked = crcs.ValueExists(crcSetting);
        if (checked) {
            // Both sides are put in capitals, so the case of the hex digits does not count as a
            // difference.
            EXPECT_EQ(crcs.ReadString(crcSetting).toUpper(),
                      Crc32ToText(std::uint32_t(GetFileCrc32(file.filePath()))).toUpper());
        }
        if (name == ToolbarLayout::kFileName) {
            EXPECT_FALSE(ToolbarLayout::Read(file.filePath()).isEmpty());
        } else if (name.compare(QStringLiteral("cache.dat"), Qt::CaseInsensitive) == 0) {
            // The index is recognised by name ahead of the suffix tests, since as a .dat file it
            // would otherwise have to parse as JSON. Each file an entry names must exist beside
            // the index.
            for (const TDiskCacheEntry& entry : ParseDiskCacheIndex(bytes))
                EXPECT_TRUE(QFileInfo::exists(file.dir().filePath(entry.LocalName)))
                    << entry.Key.toStdString();
        } else if (suffix == QLatin1String("dat") && checked) {
            // A table of the remote-data module: its CRC said it is whole.
        } else if (suffix == QLatin1String("dat")) {
            // A .dat file without a stored CRC has to be valid JSON; an empty one fails here as
            // well.
            QJsonParseError error{};
            QJsonDocument::fromJson(bytes, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        } else if (suffix == QLatin1String("xml")) {
            QDomDocument document;
            EXPECT_TRUE(document.setContent(bytes));
        } else if (suffix == QLatin1String("pdf")) {
            QPdfDocument pdf;
            EXPECT_EQ(pdf.load(file.filePath()), QPdfDocument::Error::None);
        } else if (IsDiskCacheFileName(name) || suffix == QLatin1String("png") ||
                   suffix == QLatin1String("jpg") || suffix == QLatin1String("gif")) {
            // The image format is found from the bytes, so this also works for cache files whose
            // name does not tell it.
            EXPECT_FALSE(QImage::fromData(bytes).isNull());
        } else {
            // An unknown kind of file is a failure, so that whoever makes the program write a new
            // kind also adds a check for it here.
            ADD_FAILURE() << "a file the walk does not know how to read";
        }
    }
    // Without this, an empty data folder would pass, because the loop would have had nothing to
    // check.
    EXPECT_TRUE(seen.contains(ToolbarLayout::kFileName)) << seen.join(' ').toStdString();
}

// A failing server against every user action that calls it, in the whole program on the demo
// profile and the HTTP test server: one table of the actions, and for each the server's faults one
// call at a time. A fault that the program overcomes (a dead session, a missing entry, a slow
// answer) leaves the action's new state shown; every other fault is told in exactly one message
// and leaves the state shown before current and shown. Either way the program still runs, no
// exception reached the application's last resort, and the next action works.

#include "tests/e2e/ProgramWalk.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovDocumentStructure.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovManufacturers.h"
#include "model/ovProductStructure.h"
#include "model/ovVehicleList.h"
#include "pages/fAttributeInfo.h"
#include "pages/fCommunityInfo.h"
#include "pages/fDocumentsBase.h"
#include "pages/fForumPost.h"
#include "pages/fForumTopics.h"
#include "pages/fForums.h"
#include "pages/fInfo.h"
#include "pages/fInfoListFrames.h"
#include "pages/fProductDetails.h"
#include "pages/fThread.h"
#include "pages/uAttributeRows.h"
#include "pages/uInfoDispatch.h"
#include "platform/base/SiteSettings.h"
#include "platform/remotedata/DADataTable.h"
#include "platform/widgets/ProgressDialog.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "services/users/fLogin.h"
#include "shell/fBrowse.h"
#include "shell/fCommunityCategories.h"
#include "shell/fManufacturers.h"
#include "shell/fSelect.h"
#include "shell/fTranslate.h"
#include "shell/fUpdate.h"
#include "shell/fVehicleCategories.h"
#include "shell/fVehicleFavorites.h"
#include "shell/uBrowseRows.h"
#include "shell/uCallWait.h"
#include "shell/uCategoryTree.h"
#include "shell/uLinkRow.h"
#include "shell/uNavigationBar.h"
#include "shell/uPageTabs.h"
#include "shell/uVehicleBar.h"
#include "shell/uVehicleCombo.h"
#include "tests/support/QStringPrinter.h"
#include "testserver/tsDemoProfile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The two vehicles the actions go between: the same make, model, year and body type, two trim
// levels, each with topics of its own.
struct TTrimPick {
    // Null for the vehicles that are shown by id alone. PickIn turns this text into an entry to
    // look for in the trim box, so a pick handed to it needs a real trim.
    const char* Trim;
    int VehicleId;
};
// The state the vehicle actions start from, with kSecond as their target. The ids differ, so the
// text of VehicleShown differs between the two even where other details agree.
const TTrimPick kFirst = {"SE", 100345};
const TTrimPick kSecond = {"TOURING", 100346};
// A vehicle with documents of its own, and one with two products in a category.
const TTrimPick kRich = {nullptr, 100351};
const TTrimPick kProducts = {nullptr, 100201};

// The route of the server a call of an action takes, and so the switches that can meet it.
enum class TRoute {
    // MeetsRoute compares an action's route with a fault's list. By the table as it stands, a
    // Message action goes through eleven faults, a Translation action through eight and a Download
    // action through two.
    Message,     // a service message, with a session
    Translation, // the outside translation service: no session, no records
    Download,    // a file of the content server's site
};

// A fault of the table's columns: the control requests that arm it, what the one message tells
// (null: the program overcomes it), and what the user does meanwhile.
struct TFault {
    // More than a label: it is the trace text and part of the picture's file name, and the test
    // compares it with "slow answer" to decide whether the wait must have shown. Renaming that
    // entry alone would silently drop the check.
    const char* Name;
    // Sent to the server one by one, in this order, after Prepare and before Act. The refused
    // re-login needs two: the first ends the session, the second makes the login that follows
    // fail.
    QStringList Arm;
    // Looked for as a part of the message, not compared as a whole, so the text around it may
    // change. Null also picks the branch of the test that expects no message and the new state.
    const char* Told;
    std::vector<TRoute> Routes;
    // The user presses the wait's Cancel once it shows.
    bool PressCancel = false;
    // The message of the translation service, whose replies are SOAP without an envelope.
    const char* ToldTranslation = nullptr;
    // The next action asks the user to log in again.
    bool LogInAgain = false;
};

// Faults of the transport, which a service message and a translation can both meet. Downloads have
// faults of their own and are left out here.
const std::vector<TRoute> kCalls = {TRoute::Message, TRoute::Translation};
// Faults that need a session or records in the answer, so a translation cannot meet them.
const std::vector<TRoute> kMessages = {TRoute::Message};

// In this order: a refused re-login first, before any re-login succeeds (a session failure soon
// after a re-login is passed on instead of starting another).
const TFault kFaults[] = {
    {"refused re-login",
     {QStringLiteral("fault?name=invalid-session"), QStringLiteral("fault?name=refuse-logins")},
     "Invalid login for user",
     kMessages,
     false,
     nullptr,
     true},
    {"invalid session", {QStringLiteral("fault?name=invalid-session")}, nullptr, kMessages},
    {"missing entries", {QStringLiteral("fault?name=nil-entries")}, nullptr, kMessages},
    {"slow answer", {QStringLiteral("fault?name=delay")}, nullptr, kCalls},
    {"cut short",
     {QStringLiteral("fault?name=cut-short")},
     "closed the connection before its answer was complete.",
     kCalls},
    {"reset mid-body",
     {QStringLiteral("fault?name=reset-mid-body")},
     "closed the connection before its answer was complete.",
     kCalls},
    {"closed connection",
     {QStringLiteral("fault?name=close-connection")},
     "closed the connection before its answer was complete.",
     kCalls},
    {"garbage",
     {QStringLiteral("fault?name=garbage")},
     "The message is not wrapped",
     kCalls,
     false,
     "SOAP"},
    {"captive portal",
     {QStringLiteral("fault?name=html-page")},
     "answered with a web page instead of a message (HTTP 200).",
     kCalls},
    {"trickle", {QStringLiteral("fault?name=trickle")}, "did not answer within 3 seconds.", kCalls},
    {"no answer, the user cancels",
     {QStringLiteral("fault?name=hold")},
     "Cancelled by the user.",
     kCalls,
     true},
    {"slow download", {QStringLiteral("fault?name=slow-download")}, nullptr, {TRoute::Download}},
    {"short download",
     {QStringLiteral("fault?name=short-download")},
     "could not be downloaded",
     {TRoute::Download}},
};

// TUserAction takes the fixture by reference in its functions, and the fixture returns a vector of
// TUserAction, so one of the two has to be declared before it is defined.
class FaultTableTest;

// An action of the table: Prepare brings the program to the state before it (no fault armed),
// Act is what the user does, Shown what the user sees of the state the action changes, and
// Arrived whether the action's new state is shown.
struct TUserAction {
    // Becomes the test's name once every character that is not a letter or digit is an underscore:
    // "the vehicle tree's Community node" gives the_vehicle_tree_s_Community_node. Two names that
    // become equal this way would be refused by GoogleTest.
    const char* Name;
    TRoute Route;
    // Runs before each fault, and again before the second try when the fault was told. It has to
    // reach the same starting state from whatever was left behind: the new state, the old one, or
    // an editor still open.
    std::function<void(FaultTableTest&, TMainForm&)> Prepare;
    // Runs with the fault armed, and once more without it after a told fault. It should make the
    // call under test itself, because calls made in Prepare meet no fault.
    std::function<void(FaultTableTest&, TMainForm&)> Act;
    // Compared as text before and after a told fault. It has to hold what a half-done action could
    // change, and nothing that differs between two looks at the same state, such as a time or an
    // address.
    std::function<QString(FaultTableTest&, TMainForm&)> Shown;
    // Has to be false after Prepare and a failed Act, and true after a successful one. A condition
    // that Prepare already fulfils would fail the check made after every told fault.
    std::function<bool(FaultTableTest&, TMainForm&)> Arrived;
};

// Runs the event loop for the given time, so that queued signals, timers and paints are delivered
// before the next step looks at the program.
void Pump(int ms) {
    QTest::qWait(ms);
}

// Watches for the wait of a remote call: it notes that the wait showed and, when asked, presses
// its Cancel as the user does, once the wait paints.
class TWaitWatch : public QObject {
public:
    explicit TWaitWatch(bool pressCancel) : pressCancel_(pressCancel) {
        // A filter on the application object sees the events of the objects of the main thread, so
        // the wait dialog is found without knowing beforehand when or by whom it is created.
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The watch covers a single Act: the test closes its scope before the second try, so a wait
    // shown then is neither counted nor cancelled.
    ~TWaitWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Stays true once set, so it can be read after the dialog has closed.
    bool Seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* wait = qobject_cast<TProgressDialog*>(watched);
        // The object name tells the wait of a remote call from other progress dialogs of the same
        // class. Without it, Cancel could be pressed in a dialog that has nothing to do with the
        // call.
        if (event->type() == QEvent::Show && wait &&
            wait->objectName() == QLatin1String(TCallWaitDialog::kObjectName)) {
            Seen = true;
            // The click is queued because this code runs before the dialog has received its own
            // Show event. Pressed directly, Cancel would act on a dialog that is still being
            // shown.
            if (pressCancel_)
                QMetaObject::invokeMethod(wait->CancelButton(), &QPushButton::click,
                                          Qt::QueuedConnection);
        }
        // The filter only looks on: false lets the event go to the object it was sent to.
        return false;
    }

private:
    bool pressCancel_;
};

// The parameter is an index into Actions(). The fields below are the memory of a row: its Prepare
// notes there what its Act, Shown and Arrived need later, since the four functions share nothing
// but the fixture and the window.
class FaultTableTest : public ProgramWalk, public ::testing::WithParamInterface<int> {
public:
    // Static because GoogleTest asks for the number and the names of the rows when no fixture
    // object exists yet.
    static const std::vector<TUserAction>& Actions();

protected:
    void SetUp() override {
        ProgramWalk::SetUp();
        // The site settings of the program and the server, with a transfer floor of 3 seconds so
        // that a trickle ends soon.
        QFile source(SiteSettings::FilePath());
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so the program is not
        // started with half-written settings.
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile site(dir_.filePath(QStringLiteral("selfix-guide.conf")));
        ASSERT_TRUE(site.open(QIODevice::WriteOnly));
        // The line break in front keeps the section header on a line of its own even if the copied
        // text does not end with one. The 3 seconds appear again in the message expected of the
        // "trickle" fault, "did not answer within 3 seconds.", so the two have to be changed
        // together.
        site.write(source.readAll() + "\n[Network]\nTransferFloorBytes=1024\n"
                                      "TransferFloorSeconds=3\n");
        // Closing writes out what is still buffered. The file has to be complete before the
        // variable below points the program to it.
        site.close();
        site.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("SELFIX_SITE_CONFIG", site.fileName().toUtf8());
    }
    void TearDown() override {
        ProgramWalk::TearDown();
        // The environment belongs to the whole process. Left set, the variable would lead the
        // tests that follow to this test's settings file.
        qunsetenv("SELFIX_SITE_CONFIG");
    }

public:
    // ---- what the rows share ----

    TApplicationData& Data(TMainForm& w) { return w.ApplicationData(); }
    TVehicleCategoriesFrame& Tree(TMainForm& w) {
        TVehicleCategoriesFrame* frame = w.Navigation().VehicleCategories();
        EXPECT_TRUE(frame);
        return *frame;
    }
    // Displays the vehicle as the favourites menu does, when it is not the one shown.
    void ShowVehicle(TMainForm& w, int vehicleId) {
        // After a told fault the first vehicle is still displayed and nothing is fetched here.
        // After an overcome one the second is displayed, and this goes back to the first with a
        // call that meets no fault.
        if (Data(w).CurrentVehicleId() != vehicleId)
            Data(w).DisplayVehicle(vehicleId);
        Pump(10);
    }
    // A node chosen with a click: selected alone in its tree, and the tree tells of the click.
    static void Click(QTreeWidgetItem* node) {
        // Takes the tree from the node itself, so the same click serves the category tree, the
        // common installs tree and the community tree.
        auto* tree = qobject_cast<TCategoryTreeView*>(node->treeWidget());
        ASSERT_TRUE(tree);
        // No mouse event is sent: the selection is set and the signal of the click emitted by
        // hand. The node therefore need not be scrolled into view or have a position on the
        // screen.
        tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
        emit tree->NodeMouseUp();
        Pump(10);
    }
    void ChooseNode(TMainForm& w, QTreeWidgetItem* node) {
        // An assertion in a helper leaves only the helper, and its caller goes on. The test asks
        // for fatal failures after Prepare to catch this.
        ASSERT_TRUE(node);
        w.Navigation().ActivateNavigator(&Tree(w));
        Click(node);
    }
    // A neutral starting point for the rows that choose another node: their own node is then not
    // the selected one, so choosing it is a real change.
    void ChooseInfoNode(TMainForm& w) { ChooseNode(w, Tree(w).VehicleInfoNode()); }
    TInfoPage* Info(TMainForm& w) { return InfoPage(w); }
    TCommunityInfoFrame* Community(TMainForm& w) {
        return Info(w) ? Info(w)->CommunityInfoFrame() : nullptr;
    }
    TovTopicSearchResults& VehicleTopics(TMainForm& w) { return Data(w).GetVehicleTopics(); }
    QTreeWidgetItem* TopicNode(TMainForm& w, int index) {
        QTreeWidgetItem* community = Tree(w).CommunityNode();
        // Null when there is no Community node or too few topics. With two children, index 1 gives
        // the second and index 2 gives null.
        return community && community->childCount() > index ? community->child(index) : nullptr;
    }
    // What the user sees of the displayed vehicle: its id, the information page's header and the
    // vehicle bar's choice.
    QString VehicleShown(TMainForm& w) {
        // The three values come from separate parts of the window. A failed display that changed
        // just one of them would turn "100345 | ... | 100345" into a text with two vehicles and
        // fail the comparison. A bar without a chosen chassis counts as -1.
        const TovChassis* chassis = w.VehicleBar()->Box(vlChassis)->Chosen<TovChassis>();
        return QStringLiteral("%1 | %2 | %3")
            .arg(Data(w).CurrentVehicleId())
            .arg(Info(w) ? Info(w)->VehicleLabel()->text() : QString())
            .arg(chassis ? chassis->VehicleId : -1);
    }
    bool VehicleArrived(TMainForm& w, int vehicleId) {
        // All three parts have to agree on the vehicle. The header is compared with the
        // description of the current data, so a new id under an old header does not count as
        // arrived.
        const TovChassis* chassis = w.VehicleBar()->Box(vlChassis)->Chosen<TovChassis>();
        return Data(w).CurrentVehicleId() == vehicleId && Info(w) &&
               Info(w)->VehicleLabel()->text() == Data(w).GetVehicleDescription() && chassis &&
               chassis->VehicleId == vehicleId;
    }
    // What the information page shows: its sheet and path, and on the Community sheet the topic
    // whose posts show.
    QString InfoShown(TMainForm& w) {
        TInfoPage* page = Info(w);
        if (!page)
            return QStringLiteral("no page");
        QString shown =
            QStringLiteral("sheet %1 | %2")
                .arg(page->ActiveSheet())
                .arg(page->SectionLabel()->isVisible() ? page->SectionLabel()->text() : QString());
        // The topic and its posts are added only while their sheet is the active one. On another
        // sheet they are out of the user's sight, and a change there is not part of the state
        // shown.
        if (page->ActiveSheet() == isCommunity)
            shown += QStringLiteral(" | %1 (%2 posts)")
                         .arg(Community(w)->SubjectLabel()->text())
                         .arg(Community(w)->ThreadFrames().size());
        // The selection may be in either of two trees. The category tree is asked first, then the
        // common installs tree, and the text stays empty when neither has one.
        return shown + QStringLiteral(" | node ") +
               (Tree(w).CategoryTree()->SelectedNode()
                    ? Tree(w).CategoryTree()->SelectedNode()->text(0)
                : Tree(w).CommonInstallsTree()->SelectedNode()
                    ? Tree(w).CommonInstallsTree()->SelectedNode()->text(0)
                    : QString());
    }
    // Picks the vehicle in the boxes the user has: those shown; a box left with one entry only
    // is not offered.
    void PickIn(const std::function<TVehicleComboBox*(TVehicleLevel)>& box, TTrimPick pick) {
        // Goes from the make down to the trim. Whether a box is visible is asked at its own turn,
        // after the choices above it were made, because these can decide which boxes are offered.
        const std::pair<TVehicleLevel, QString> choices[] = {
            {vlMake, QStringLiteral("BREVANTI")},
            {vlModel, QStringLiteral("BOLT")},
            {vlYear, QStringLiteral("2017")},
            {vlBodyType, QStringLiteral("PICKUP")},
            {vlTrim, QString::fromLatin1(pick.Trim)}};
        for (const auto& [level, text] : choices) {
            // The boxes come through a function of the caller, so the selection page and the
            // vehicle bar share this routine.
            TVehicleComboBox* combo = box(level);
            if (!combo->isVisible())
                continue;
            const int entry = combo->FindEntry(text);
            ASSERT_GE(entry, 0) << text.toStdString();
            if (combo->currentIndex() != entry)
                combo->setCurrentIndex(entry);
            Pump(5);
        }
        // The chassis is found by its vehicle id and not by a text: each entry is chosen in turn
        // until the wanted one is current. Entries without a chassis are passed over. A hidden box
        // skips the loop, and the assertions below then judge the chassis it already has.
        TVehicleComboBox* chassis = box(vlChassis);
        for (int i = 0; chassis->isVisible() && i < chassis->count(); ++i) {
            chassis->setCurrentIndex(i);
            if (chassis->Chosen<TovChassis>() &&
                chassis->Chosen<TovChassis>()->VehicleId == pick.VehicleId)
                break;
        }
        ASSERT_TRUE(chassis->Chosen<TovChassis>());
        ASSERT_EQ(chassis->Chosen<TovChassis>()->VehicleId, pick.VehicleId);
    }
    TSelectPage* SelectPage(TMainForm& w) {
        EXPECT_TRUE(w.RunCommand(QStringLiteral("SelectVehicleAction")));
        return qobject_cast<TSelectPage*>(w.GetActivePage());
    }
    TForumsPage* Forums(TMainForm& w) {
        return qobject_cast<TForumsPage*>(w.FindPage(TForumsPage::staticMetaObject));
    }
    // Not a mere getter: it also brings the community tree to the front of the navigation.
    // ForumNodes and ForumShown go through it and so do the same.
    TCommunityCategoriesFrame& CommunityTree(TMainForm& w) {
        TCommunityCategoriesFrame* frame = w.Navigation().CommunityCategories();
        EXPECT_TRUE(frame);
        w.Navigation().ActivateNavigator(frame);
        return *frame;
    }
    // The forum nodes of the community tree, the forums with unlocked topics first.
    QList<QTreeWidgetItem*> ForumNodes(TMainForm& w) {
        QList<QTreeWidgetItem*> nodes;
        // Keeps the order of FlatNodes. A key that starts with "F;" marks a forum, and the other
        // nodes are skipped.
        for (QTreeWidgetItem* node : CommunityTree(w).CategoryTree()->FlatNodes())
            if (CommunityTree(w).GetNodeKey(node).startsWith(QStringLiteral("F;")))
                nodes << node;
        return nodes;
    }
    TovForum* ForumOf(QTreeWidgetItem* node) { return NodeObject<TovForum>(node); }
    // Opens the forum in the forums page, as a click on its node does.
    void OpenForum(TMainForm& w, QTreeWidgetItem* node) {
        ASSERT_TRUE(node);
        // Called for its side effect: the community tree has to be the active navigator before one
        // of its nodes is clicked.
        CommunityTree(w);
        Click(node);
    }
    QString ForumShown(TMainForm& w) {
        TForumsPage* page = Forums(w);
        if (!page)
            return QStringLiteral("no page");
        TForumTopicsFrame* topics = page->ForumTopicsFrame();
        QTreeWidgetItem* selected = CommunityTree(w).CategoryTree()->SelectedNode();
        // Puts the page into one text, so that a failed call must leave all seven values alone.
        // "results 1" means that the list shown is the search's own and not the forum's, -1 stands
        // for no forum or no topic, and the last value tells whether the editor is open.
        return QStringLiteral("forum %1 | results %2 | %3 rows | topic %4 (%5 posts) | node %6 | "
                              "editor %7")
            .arg(topics->Forum() ? topics->Forum()->ForumId() : -1)
            .arg(page->SearchResults() && topics->TopicList() == page->SearchResults())
            .arg(topics->TopicsView()->RecordCount())
            .arg(topics->CurrentTopic() ? topics->CurrentTopic()->TopicId() : -1)
            .arg(topics->ThreadFrames().size())
            .arg(selected ? selected->text(0) : QString())
            .arg(topics->PostSheetActive());
    }
    // The first forum with a topic open to replies, shown with that topic open.
    TovTopic* OpenReplyableTopic(TMainForm& w) {
        // Opens forum after forum for real, because a forum's topics are looked at through the
        // page that shows them. The forum of the topic found stays open, which the caller relies
        // on.
        for (QTreeWidgetItem* node : ForumNodes(w)) {
            OpenForum(w, node);
            TForumsPage* page = Forums(w);
            if (!page)
                continue;
            TovCustomTopicList* topics = page->ForumTopicsFrame()->TopicList();
            for (int i = 0; topics && i < topics->GetCount(); ++i)
                if (!topics->GetItems(i)->Locked()) {
                    // Uses the index in the topic list as the index of the record, so the grid has
                    // to show the topics in the order of the list.
                    page->ForumTopicsFrame()->TopicsView()->SetFocusedRecordIndex(i);
                    Pump(10);
                    return topics->GetItems(i);
                }
        }
        // This failure is not fatal and does not stop the caller. The null returned is what the
        // caller has to check.
        ADD_FAILURE() << "no forum has a topic open to replies";
        return nullptr;
    }
    TcxVerticalGridRow* EditableRow(TMainForm& w) {
        // Takes the first row that holds an attribute, edits as text and is not read-only. Rows
        // without a tag are passed over, so the tag is checked before its kind is read.
        for (TcxVerticalGridRow* row : Info(w)->AttributeInfoFrame()->VehicleGrid()->AllRows())
            if (const TAttributeRowTag* tag = RowTag(row);
                tag && tag->Kind == TAttributeRowTag::rkAttribute &&
                row->Properties().Kind == ekText && !row->Properties().ReadOnly)
                return row;
        return nullptr;
    }
    TcxVerticalGridRow* RowOf(TMainForm& w, int attributeId) {
        // Looks the row up by the attribute's id each time. No pointer to a row is kept across an
        // edit, so the checks still hold if the grid builds its rows anew.
        for (TcxVerticalGridRow* row : Info(w)->AttributeInfoFrame()->VehicleGrid()->AllRows())
            if (const TAttributeRowTag* tag = RowTag(row);
                tag && tag->Attribute() && tag->Attribute()->AttributeId() == attributeId)
                return row;
        return nullptr;
    }
    TProductsInfoFrame* Products(TMainForm& w) {
        return Info(w) ? Info(w)->ProductsInfoFrame() : nullptr;
    }
    // The node of the vehicle tree of a product category whose sheet lists two or more of the
    // vehicle's products, chosen.
    void ChooseProductCategory(TMainForm& w) {
        // The search below clicks through the categories, so its result is kept for the following
        // faults. What is kept is the category and not its node, and the node is looked up again
        // here.
        if (productCategory_) {
            ChooseNode(w, Tree(w).FindCategoryNode(QVariant::fromValue(productCategory_)));
            return;
        }
        for (QTreeWidgetItem* node : Tree(w).CategoryTree()->FlatNodes())
            if (auto* category = NodeObject<TovProductCategory>(node)) {
                ChooseNode(w, node);
                // Two products are the least the action needs: one to start from and one to move
                // to.
                if (ProductRows(w).size() >= 2) {
                    productCategory_ = category;
                    return;
                }
            }
        ADD_FAILURE() << "no category lists two of the vehicle's products";
    }
    // The rows of products on the products sheet.
    std::vector<int> ProductRows(TMainForm& w) {
        std::vector<int> rows;
        // Rows that stand for no product are left out. If row 0 is such a row and rows 1 and 2 are
        // products, the result is {1, 2}. Without a products sheet it is empty.
        for (int r = 0; Products(w) && r < Products(w)->ProductsView()->RecordCount(); ++r)
            if (Products(w)->GetRowProduct(r))
                rows.push_back(r);
        return rows;
    }
    TManufacturersPage* Manufacturers(TMainForm& w) {
        return qobject_cast<TManufacturersPage*>(w.FindPage(TManufacturersPage::staticMetaObject));
    }
    QString ManufacturersShown(TMainForm& w) {
        TManufacturersPage* page = Manufacturers(w);
        return page ? QStringLiteral("page with %1 rows").arg(page->View()->RecordCount())
                    : QStringLiteral("no page");
    }
    // The document of the vehicle's documents sheet that the rows show first, with its local
    // copy gone so that opening it downloads it.
    int FirstDocumentRow(TMainForm& w) {
        TDocumentsInfoFrame* documents = Info(w)->DocumentsInfoFrame();
        // Each round looks for a document among the rows and, if there is none, opens the first
        // category seen. If the sheet starts with categories alone, the first round opens one and
        // the second finds a document inside. Five rounds bound the search, and -1 tells that
        // nothing was found.
        for (int depth = 0; depth < 5; ++depth) {
            int category = -1;
            for (int r = 0; r < documents->DocumentsView()->RecordCount(); ++r) {
                if (documents->RecordDocument(r))
                    return r;
                // Remembers the first category but goes on with the rows, so a document further
                // down wins over opening a category above it.
                if (category < 0 && documents->RecordCategory(r))
                    category = r;
            }
            if (category < 0)
                return -1;
            documents->DocumentsViewCellDblClick(category);
            Pump(10);
        }
        return -1;
    }
    QString PreviewShown(TMainForm& w) {
        return QStringLiteral("active %1")
            .arg(w.GetActivePage() ? w.GetActivePage()->objectName() : QString());
    }

    // The table's next attribute value, new on the server each time.
    QString NextValue() { return QStringLiteral("FAULT TABLE %1").arg(++edits_); }
    QString typedValue_;
    int editedAttribute_ = 0;
    QString replyText_;
    // The number of posts before a reply. The new state is exactly one more, so a reply that was
    // saved twice or not at all does not count as arrived.
    int postsBefore_ = 0;
    int rowsBefore_ = 0;
    // This pointer and topic_ own nothing: they point into the program's own lists. The rows empty
    // what the objects hold, their topics or posts, and leave the objects themselves in place.
    TovForum* forum_ = nullptr;
    TovTopic* topic_ = nullptr;
    QString documentFile_;
    int productRow_ = -1;
    TovProductCategory* productCategory_ = nullptr;
    QString lastUpdateCheck_;
    // Set while the wizard is open and read after it has closed, since nothing of the wizard is
    // left to look at by then.
    bool wizardReachedUpdates_ = false;

private:
    int edits_ = 0;
};

// ---- the table of the user's actions ----

const std::vector<TUserAction>& FaultTableTest::Actions() {
    using T = FaultTableTest;
    using W = TMainForm;
    // The vehicle actions: the first vehicle shown, the second picked; the action displays it.
    const auto vehicleShown = [](T& t, W& w) { return t.VehicleShown(w); };
    // Shared by the four ways of displaying a vehicle, which all start from kFirst and have to end
    // at kSecond.
    const auto secondArrived = [](T& t, W& w) { return t.VehicleArrived(w, kSecond.VehicleId); };
    // Built at the first call and kept, so the index that names a test and the one its body uses
    // lead to the same row. The functions in it keep nothing themselves and get the fixture and
    // the window at each call.
    static const std::vector<TUserAction> actions = {
        {"display from the selection page", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             TSelectPage* page = t.SelectPage(w);
             ASSERT_TRUE(page);
             // The boxes are set while no fault is armed. A call they may cause is thus over
             // before Act, which is left with the display itself.
             t.PickIn([page](TVehicleLevel l) { return page->ComboBox(l); }, kSecond);
         },
         [](T&, W& w) {
             auto* page = qobject_cast<TSelectPage*>(w.GetActivePage());
             ASSERT_TRUE(page);
             QTest::mouseClick(static_cast<QWidget*>(page->DisplayLabel()), Qt::LeftButton,
                               Qt::NoModifier, QPoint(4, 4));
         },
         vehicleShown, secondArrived},
        {"display from the browse page", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             ASSERT_TRUE(w.RunCommand(QStringLiteral("BrowseVehiclesAction")));
             auto* page = qobject_cast<TBrowsePage*>(w.GetActivePage());
             ASSERT_TRUE(page);
             const int make = page->MakeComboBox()->FindEntry(QStringLiteral("BREVANTI"));
             ASSERT_GE(make, 0);
             page->MakeComboBox()->setCurrentIndex(make);
             Pump(10);
             TcxGridTableView* view = page->BrowseView();
             // The row is found by the vehicle's id, so the order in which the page lists the
             // vehicles does not matter.
             for (int r = 0; r < view->RecordCount(); ++r)
                 if (view->DataController()->Value(r, bfVehicleId).toInt() == kSecond.VehicleId)
                     view->SetFocusedRecordIndex(r);
             Pump(10);
         },
         [](T&, W& w) {
             // What a double click on the row runs.
             ASSERT_TRUE(w.RunCommand(QStringLiteral("DisplayInfoAction")));
         },
         vehicleShown, secondArrived},
        {"display from the vehicle bar", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             TVehicleBar* bar = w.VehicleBar();
             t.PickIn([bar](TVehicleLevel l) { return bar->Box(l); }, kSecond);
         },
         [](T&, W& w) { ASSERT_TRUE(w.RunCommand(QStringLiteral("DisplayInfoAction"))); },
         vehicleShown, secondArrived},
        {"display a favourite", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             TovVehicleFavoriteList& favorites = t.Data(w).GetVehicleFavorites();
             TVehicleFavoritesFrame* frame = w.Navigation().VehicleFavorites();
             ASSERT_TRUE(frame);
             // Prepare runs many times in one program, and the favourite stays. The check keeps a
             // second one of the same name from being added.
             if (favorites.IndexOf(kSecond.VehicleId) < 0) {
                 TovVehicleFavorite* favorite = favorites.Add();
                 // The id and the name are set before the node is made from the favourite, because
                 // the loop below finds the node by this name.
                 favorite->SetVehicleId(kSecond.VehicleId);
                 favorite->SetName(QStringLiteral("Pickup on tour"));
                 frame->AddFavoriteNode(*favorite);
             }
             ASSERT_TRUE(w.RunCommand(QStringLiteral("OrganizeFavoritesAction")));
             for (int i = 0; i < frame->RootNode()->childCount(); ++i)
                 if (frame->RootNode()->child(i)->text(0) == QStringLiteral("Pickup on tour"))
                     frame->CategoryTree()->SelectNode(frame->RootNode()->child(i));
             Pump(10);
         },
         [](T&, W& w) {
             w.Navigation()
                 .VehicleFavorites()
                 ->Action(TVehicleFavoritesFrame::fcDisplay)
                 ->trigger();
         },
         vehicleShown, secondArrived},
        // The topic list is the vehicle's own; what the node fetches are the posts of the topic
        // the list opens first.
        {"the vehicle tree's Community node", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             t.ChooseInfoNode(w);
             // Both the sheet and the posts held by the topics are emptied. With posts still
             // there, choosing the node could show them without a call, and the armed fault would
             // go unused.
             t.Community(w)->Clear();
             ASSERT_GT(t.VehicleTopics(w).GetCount(), 0);
             for (const auto& topic : t.VehicleTopics(w))
                 topic->Threads().Clear();
         },
         [](T& t, W& w) { t.ChooseNode(w, t.Tree(w).CommunityNode()); },
         [](T& t, W& w) {
             TCommunityInfoFrame* community = t.Community(w);
             return QStringLiteral("topic %1 (%2 posts) | row %3")
                 .arg(community->CurrentTopic() ? community->CurrentTopic()->TopicId() : -1)
                 .arg(community->ThreadFrames().size())
                 .arg(community->TopicList() ? community->TopicsView()->FocusedRecordIndex() : -1);
         },
         [](T& t, W& w) {
             return t.Info(w)->ActiveSheet() == isCommunity &&
                    !t.Community(w)->ThreadFrames().empty();
         }},
        {"a topic node of the vehicle tree", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             t.ChooseInfoNode(w);
             ASSERT_TRUE(t.TopicNode(w, 0));
             t.topic_ = NodeObject<TovTopic>(t.TopicNode(w, 0));
             ASSERT_TRUE(t.topic_);
             // Emptied so that the posts have to be fetched when the node is chosen.
             t.topic_->Threads().Clear();
         },
         [](T& t, W& w) { t.ChooseNode(w, t.TopicNode(w, 0)); },
         [](T& t, W& w) { return t.InfoShown(w); },
         [](T& t, W& w) {
             // Asks for the subject as well as for posts, because posts alone could be those of
             // another topic.
             return t.Info(w)->ActiveSheet() == isCommunity &&
                    t.Community(w)->SubjectLabel()->text() == t.topic_->Subject() &&
                    !t.Community(w)->ThreadFrames().empty();
         }},
        {"a common-install node", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             t.ChooseInfoNode(w);
             // Its attributes are fetched when it opens.
             t.Data(w).GetDataAbstractData().CommonInstallAttributeTable().Close();
         },
         [](T& t, W& w) {
             TCategoryTreeView* tree = t.Tree(w).CommonInstallsTree();
             QTreeWidgetItem* node = nullptr;
             // Takes the first node that carries data and no action name, which leaves out the
             // nodes that stand for a command.
             for (QTreeWidgetItem* candidate : tree->FlatNodes())
                 if (NodeActionName(candidate).isEmpty() && NodeData(candidate).isValid()) {
                     node = candidate;
                     break;
                 }
             ASSERT_TRUE(node) << "the common installs tree has categories";
             T::Click(node);
         },
         [](T& t, W& w) { return t.InfoShown(w); },
         [](T& t, W& w) {
             // Prepare closed the table, so an active one shows that the attributes were read
             // again and are not those of an earlier choice.
             return t.Info(w)->ActiveSheet() == isAttributes &&
                    t.Data(w).GetDataAbstractData().CommonInstallAttributeTable().Active() &&
                    t.Tree(w).CommonInstallsTree()->SelectedNode();
         }},
        {"another topic on the Community sheet", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             t.ChooseNode(w, t.Tree(w).CommunityNode());
             ASSERT_GE(t.VehicleTopics(w).GetCount(), 2);
             TcxGridTableView* view = t.Community(w)->TopicsView();
             // Starting on row 0 makes the later move to row 1 a change of focus. Setting the
             // focus to where it already is would not be a user's step to another topic.
             view->SetFocusedRecordIndex(0);
             Pump(10);
             t.topic_ = t.VehicleTopics(w).GetItems(1);
             t.topic_->Threads().Clear();
         },
         [](T& t, W& w) { t.Community(w)->TopicsView()->SetFocusedRecordIndex(1); },
         [](T& t, W& w) {
             // With the row number in the text, a failed fetch has to bring the focus back: the
             // row was 0 before the action, and a focus left on 1 would fail the comparison.
             return t.InfoShown(w) + QStringLiteral(" | row %1")
                                         .arg(t.Community(w)->TopicsView()->FocusedRecordIndex());
         },
         [](T& t, W& w) { return t.Community(w)->CurrentTopic() == t.topic_; }},
        {"a document", TRoute::Download,
         [](T& t, W& w) {
             t.ShowVehicle(w, kRich.VehicleId);
             t.ChooseNode(w, t.Tree(w).DocumentsNode());
             const int row = t.FirstDocumentRow(w);
             ASSERT_GE(row, 0) << "the vehicle has documents";
             const TovDocument* document = t.Info(w)->DocumentsInfoFrame()->RecordDocument(row);
             // Opened before, it is kept: gone, it is fetched again.
             t.documentFile_ =
                 QDir(t.Data(w).GetDocumentPaths().LocalFolder()).filePath(document->FileName());
             QFile::remove(t.documentFile_);
         },
         [](T& t, W& w) {
             TDocumentsInfoFrame* documents = t.Info(w)->DocumentsInfoFrame();
             // The row is looked up again. Its category is already open after Prepare, so this
             // finds the same document as before.
             emit documents->DocumentsView()->CellDblClick(t.FirstDocumentRow(w), nullptr);
             Pump(50);
         },
         [](T& t, W& w) { return t.PreviewShown(w); },
         [](T& t, W& w) {
             // Both are needed: the file because Prepare deleted it, and the page because a file
             // that arrived but is not shown is of no use to the user.
             return QFile::exists(t.documentFile_) && w.GetActivePage() &&
                    w.GetActivePage()->objectName() == QStringLiteral("PreviewPage");
         }},
        {"a product and its sheets", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kProducts.VehicleId);
             t.ChooseProductCategory(w);
             const std::vector<int> rows = t.ProductRows(w);
             ASSERT_GE(rows.size(), 2u) << "the vehicle has products";
             // Puts the focus on the first product, so that going to the second one in Act is a
             // change. With rows {1, 2} it moves from row 1 to row 2.
             t.Products(w)->ProductsView()->SetFocusedRecordIndex(rows[0]);
             Pump(10);
             t.productRow_ = rows[1];
         },
         [](T& t, W& w) { t.Products(w)->ProductsView()->SetFocusedRecordIndex(t.productRow_); },
         [](T& t, W& w) {
             TProductDetailsFrame* details = t.Products(w)->ProductDetailsFrame();
             return QStringLiteral("row %1 | product %2 | %3")
                 .arg(t.Products(w)->ProductsView()->FocusedRecordIndex())
                 .arg(details->Product() ? details->Product()->ProductID : -1)
                 .arg(details->isVisible());
         },
         [](T& t, W& w) {
             TProductDetailsFrame* details = t.Products(w)->ProductDetailsFrame();
             return details->isVisible() && details->Record() &&
                    details->Product() == t.Products(w)->GetRowProduct(t.productRow_);
         }},
        {"the manufacturers page", TRoute::Message,
         [](T& t, W& w) {
             // With the page closed, the state before is "no page". A failed read therefore must
             // not leave an empty page open.
             if (TManufacturersPage* page = t.Manufacturers(w))
                 w.ClosePage(page->TabSheet());
             // The list is read anew when the page is opened next.
             t.Data(w).GetManufacturers().SetLoaded(false);
         },
         [](T&, W& w) { ASSERT_TRUE(w.RunCommand(QStringLiteral("ViewManufacturersAction"))); },
         [](T& t, W& w) { return t.ManufacturersShown(w); },
         [](T& t, W& w) {
             return t.Manufacturers(w) && t.Manufacturers(w)->View()->RecordCount() > 0;
         }},
        {"the Refresh command", TRoute::Message,
         [](T& t, W& w) {
             if (!t.Manufacturers(w)) {
                 ASSERT_TRUE(w.RunCommand(QStringLiteral("ViewManufacturersAction")));
             }
             ASSERT_TRUE(t.Manufacturers(w));
             w.PageControl()->setCurrentWidget(t.Manufacturers(w)->TabSheet());
             // A widget gets the keyboard focus only in the active window, and the command needs
             // the focus to be in the page's view.
             QApplication::setActiveWindow(&w);
             TcxGridTableView* view = t.Manufacturers(w)->View();
             view->setFocus();
             // The command goes to the page once the focus is in it.
             QTRY_VERIFY(QApplication::focusWidget() == view);
             t.Data(w).GetManufacturers().SetLoaded(false);
             t.rowsBefore_ = t.Manufacturers(w)->View()->RecordCount();
         },
         [](T&, W& w) { ASSERT_TRUE(w.RunCommand(QStringLiteral("RefreshAction"))); },
         [](T& t, W& w) {
             // The state before reads "loaded 0" together with the rows still on view. A failed
             // refresh has to leave both: the old rows visible and the list not marked as read.
             return t.ManufacturersShown(w) +
                    QStringLiteral(" | loaded %1").arg(t.Data(w).GetManufacturers().Loaded());
         },
         [](T& t, W& w) { return t.Data(w).GetManufacturers().Loaded(); }},
        {"a forum search", TRoute::Message,
         [](T& t, W& w) {
             // value(0) gives null for an empty list where an index would be out of range, and
             // OpenForum then reports it.
             t.OpenForum(w, t.ForumNodes(w).value(0));
             ASSERT_TRUE(t.Forums(w));
             // Takes away the search left by the fault before, so the forum's own list is shown
             // and the text starts with "results 0".
             t.Forums(w)->SearchBox()->Reset();
         },
         [](T& t, W& w) {
             QLineEdit* edit = t.Forums(w)->SearchBox()->Edit();
             edit->setFocus();
             edit->setText(QStringLiteral("install"));
             QTest::keyClick(edit, Qt::Key_Return);
             Pump(10);
         },
         [](T& t, W& w) { return t.ForumShown(w); },
         [](T& t, W& w) {
             // Results that exist are not enough: they also have to be the list that the grid
             // shows.
             return t.Forums(w)->SearchResults() &&
                    t.Forums(w)->ForumTopicsFrame()->TopicList() == t.Forums(w)->SearchResults();
         }},
        {"a forum", TRoute::Message,
         [](T& t, W& w) {
             const QList<QTreeWidgetItem*> forums = t.ForumNodes(w);
             ASSERT_GE(forums.size(), 2);
             // Another forum has to be open first. Otherwise the second might already be the one
             // shown, and choosing it would change nothing.
             t.OpenForum(w, forums[0]);
             t.forum_ = t.ForumOf(forums[1]);
             // Shown before, its topics are kept: gone, they are fetched again.
             t.forum_->Topics().Clear();
         },
         [](T& t, W& w) { t.OpenForum(w, t.ForumNodes(w)[1]); },
         [](T& t, W& w) { return t.ForumShown(w); },
         [](T& t, W& w) {
             return t.Forums(w)->ForumTopicsFrame()->Forum() == t.forum_ &&
                    t.forum_->Topics().GetCount() > 0;
         }},
        {"a topic", TRoute::Message,
         [](T& t, W& w) {
             t.OpenForum(w, t.ForumNodes(w).value(0));
             TForumTopicsFrame* topics = t.Forums(w)->ForumTopicsFrame();
             ASSERT_GE(topics->TopicList()->GetCount(), 2);
             topics->TopicsView()->SetFocusedRecordIndex(0);
             Pump(10);
             t.topic_ = topics->TopicList()->GetItems(1);
             // Only the posts go. The topic itself stays in the list, so the pointer still serves
             // to recognise it in Arrived.
             t.topic_->Threads().Clear();
         },
         [](T& t, W& w) {
             t.Forums(w)->ForumTopicsFrame()->TopicsView()->SetFocusedRecordIndex(1);
         },
         [](T& t, W& w) {
             return t.ForumShown(w) +
                    QStringLiteral(" | row %1 | %2")
                        .arg(t.Forums(w)->ForumTopicsFrame()->TopicsView()->FocusedRecordIndex())
                        .arg(t.Forums(w)->ForumTopicsFrame()->SubjectLabel()->text());
         },
         [](T& t, W& w) {
             return t.Forums(w)->ForumTopicsFrame()->CurrentTopic() == t.topic_ &&
                    !t.Forums(w)->ForumTopicsFrame()->ThreadFrames().empty();
         }},
        {"a reply", TRoute::Message,
         [](T& t, W& w) {
             TovTopic* topic = t.OpenReplyableTopic(w);
             ASSERT_TRUE(topic);
             TForumTopicsFrame* topics = t.Forums(w)->ForumTopicsFrame();
             // The Reply button used below belongs to a post, so the topic has to show at least
             // one.
             ASSERT_FALSE(topics->ThreadFrames().empty());
             t.postsBefore_ = int(topics->ThreadFrames().size());
             topics->ThreadFrames().front()->ReplyButton()->click();
             ASSERT_TRUE(topics->PostSheetActive());
             // Takes the last word of the next value: "FAULT TABLE 7" gives "7", and so each reply
             // has a text of its own.
             t.replyText_ = QStringLiteral("A reply of the fault table, number %1.")
                                .arg(t.NextValue().section(QLatin1Char(' '), -1));
             topics->ForumPostFrame()->PostMemo()->setPlainText(t.replyText_);
         },
         [](T& t, W& w) {
             t.Forums(w)->ForumTopicsFrame()->ForumPostFrame()->SaveButton()->click();
         },
         [](T& t, W& w) {
             TForumTopicsFrame* topics = t.Forums(w)->ForumTopicsFrame();
             // The text in the editor is part of the state. After a failed save the editor has to
             // be open still, with what the user typed.
             return t.ForumShown(w) + QStringLiteral(" | %1").arg(
                                          topics->ForumPostFrame()->PostMemo()->toPlainText());
         },
         [](T& t, W& w) {
             // The last post is searched for the text, which tells the new reply from any other
             // post that might have made up the count.
             TForumTopicsFrame* topics = t.Forums(w)->ForumTopicsFrame();
             return !topics->PostSheetActive() &&
                    int(topics->ThreadFrames().size()) == t.postsBefore_ + 1 &&
                    topics->ThreadFrames().back()->Thread()->Body.contains(t.replyText_);
         }},
        {"a new topic", TRoute::Message,
         [](T& t, W& w) {
             QTreeWidgetItem* node = nullptr;
             // Only an unlocked forum will do, since the New Topic button has to open the editor.
             // If there is none, the node stays null and OpenForum reports it.
             for (QTreeWidgetItem* forum : t.ForumNodes(w))
                 if (!t.ForumOf(forum)->Locked) {
                     node = forum;
                     break;
                 }
             t.OpenForum(w, node);
             TForumsPage* page = t.Forums(w);
             ASSERT_TRUE(page);
             TForumTopicsFrame* topics = page->ForumTopicsFrame();
             t.rowsBefore_ = topics->TopicsView()->RecordCount();
             page->NewTopicButton()->click();
             ASSERT_TRUE(topics->PostSheetActive());
             topics->ForumPostFrame()->SubjectEdit()->setText(t.NextValue());
             topics->ForumPostFrame()->PostMemo()->setPlainText(
                 QStringLiteral("Which harness fits the fault table's pickup?"));
         },
         [](T& t, W& w) {
             t.Forums(w)->ForumTopicsFrame()->ForumPostFrame()->SaveButton()->click();
         },
         [](T& t, W& w) {
             return t.ForumShown(w) +
                    QStringLiteral(" | %1").arg(
                        t.Forums(w)->ForumTopicsFrame()->ForumPostFrame()->SubjectEdit()->text());
         },
         [](T& t, W& w) {
             TForumTopicsFrame* topics = t.Forums(w)->ForumTopicsFrame();
             return !topics->PostSheetActive() &&
                    topics->TopicsView()->RecordCount() == t.rowsBefore_ + 1;
         }},
        {"an attribute edit", TRoute::Message,
         [](T& t, W& w) {
             t.ShowVehicle(w, kFirst.VehicleId);
             t.ChooseInfoNode(w);
             TcxVerticalGridRow* row = t.EditableRow(w);
             ASSERT_TRUE(row) << "the demo user may edit the sheet's text values";
             t.editedAttribute_ = RowTag(row)->Attribute()->AttributeId();
             TcxVerticalGrid& grid = *t.Info(w)->AttributeInfoFrame()->VehicleGrid();
             QApplication::setActiveWindow(&w);
             grid.setFocus();
             // The row is scrolled into view before it gets the focus, since its editor opens
             // inside the grid at the place of the row.
             grid.MakeRowVisible(row);
             grid.SetFocusedRow(row);
             Pump(10);
             auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
             ASSERT_TRUE(edit) << "the row opens its text editor";
             t.typedValue_ = t.NextValue();
             edit->selectAll();
             // Typed in small letters while capitals are expected: "fault table 3" has to end as
             // "FAULT TABLE 3". The row so also checks that the program turns the value into
             // capitals.
             QTest::keyClicks(edit, t.typedValue_.toLower());
         },
         [](T& t, W& w) {
             auto* edit =
                 qobject_cast<QLineEdit*>(t.Info(w)->AttributeInfoFrame()->VehicleGrid()->Editor());
             ASSERT_TRUE(edit);
             QTest::keyClick(edit, Qt::Key_Return);
             Pump(10);
         },
         [](T& t, W& w) {
             TcxVerticalGridRow* row = t.RowOf(w, t.editedAttribute_);
             const TovAttribute* attribute = row ? RowTag(row)->Attribute() : nullptr;
             // Prepare leaves the editor open, so the state before is "editing" with the old
             // value. After a failed save both must be unchanged: the editor still open and the
             // attribute not yet holding the new value.
             return QStringLiteral("%1 | %2")
                 .arg(row && !t.Info(w)->AttributeInfoFrame()->VehicleGrid()->Editor()
                          ? row->DisplayText()
                          : QStringLiteral("editing"))
                 .arg(attribute ? attribute->Value() : QString());
         },
         [](T& t, W& w) {
             // Compares what the grid displays and what the attribute holds, since either could be
             // changed without the other.
             TcxVerticalGridRow* row = t.RowOf(w, t.editedAttribute_);
             return row && row->DisplayText() == t.typedValue_ &&
                    RowTag(row)->Attribute()->Value() == t.typedValue_;
         }},
        {"the update check", TRoute::Message,
         [](T& t, W& w) {
             t.lastUpdateCheck_ =
                 t.Data(w).GetSettings().ReadString(QStringLiteral("LastUpdateCheck"), QString());
             t.wizardReachedUpdates_ = false;
         },
         [](T& t, W& w) {
             // The wizard, as the user goes through it: Next, then once the check has ended it is
             // closed (on its last page, or on the update found).
             const std::function<bool(QDialog&)> others = t.runner_.OnDialog;
             // Wraps the handler in place instead of replacing it: dialogs other than the wizard
             // go to the earlier one. That one is captured as a copy, because the variable it came
             // from is overwritten here.
             t.runner_.OnDialog = [&t, others](QDialog& dialog) {
                 auto* wizard = qobject_cast<TUpdatesForm*>(&dialog);
                 if (!wizard)
                     return others && others(dialog);
                 wizard->SetStepPause(0);
                 // Owned by the wizard and gone with it. Every 20 ms it asks which sheet is
                 // active, because the check ends at a time that the test cannot know.
                 auto* closing = new QTimer(wizard);
                 QObject::connect(closing, &QTimer::timeout, wizard, [&t, wizard] {
                     const TUpdatesForm::TSheet sheet = wizard->ActiveSheet();
                     if (sheet == TUpdatesForm::StartSheet || sheet == TUpdatesForm::FinishSheet) {
                         // Both sheets end the walk, but only StartSheet counts as the new state.
                         // A check that failed goes to the other end and leaves the flag false.
                         t.wizardReachedUpdates_ = sheet == TUpdatesForm::StartSheet;
                         wizard->done(QDialog::Rejected);
                     }
                 });
                 closing->start(20);
                 // Queued, so that the handler returns first and the click comes once the wizard's
                 // event loop runs.
                 QMetaObject::invokeMethod(wizard->NextButton(), &QPushButton::click,
                                           Qt::QueuedConnection);
                 return true;
             };
             ASSERT_TRUE(w.RunCommand(QStringLiteral("UpdatesAction")));
             t.runner_.OnDialog = others;
         },
         [](T& t, W& w) {
             // Tells whether the stored time changed, not what it is, so the text can be compared.
             // A failed check has to leave the setting as it was.
             return QStringLiteral("last check %1")
                 .arg(t.Data(w).GetSettings().ReadString(QStringLiteral("LastUpdateCheck"),
                                                         QString()) == t.lastUpdateCheck_
                          ? QStringLiteral("as before")
                          : QStringLiteral("now"));
         },
         [](T& t, W&) { return t.wizardReachedUpdates_; }},
        {"a translation", TRoute::Translation,
         [](T&, W& w) {
             w.SetTranslationPanelShown(true);
             TTranslateFrame* frame = w.TranslateFrame();
             ASSERT_TRUE(frame);
             // A marker in place of an earlier result. Each try translates the same word, and
             // without the marker an old result could not be told from a new one.
             frame->ResultMemo()->setPlainText(QStringLiteral("(before)"));
             frame->TextComboBox()->setEditText(QStringLiteral("ground"));
         },
         [](T&, W& w) { w.TranslateFrame()->TranslateAction()->trigger(); },
         [](T&, W& w) { return w.TranslateFrame()->ResultMemo()->toPlainText(); },
         [](T&, W& w) {
             const QString result = w.TranslateFrame()->ResultMemo()->toPlainText();
             // An emptied memo is not a translation, so clearing the marker alone does not count
             // as arrived.
             return !result.isEmpty() && result != QStringLiteral("(before)");
         }},
    };
    return actions;
}

bool MeetsRoute(const TFault& fault, TRoute route) {
    return std::find(fault.Routes.begin(), fault.Routes.end(), route) != fault.Routes.end();
}

// One program runs through all the faults of its action, in the order of the table, and what one
// fault leaves behind is where the next begins. An action's faults cannot be put in another order
// without regard to this.
TEST_P(FaultTableTest, EachFaultIsOvercomeOrToldOnceAndTheProgramStaysInStep) {
    const TUserAction& action = Actions()[size_t(GetParam())];
    UseHttpServer();
    // The value compared with 0 at the end is the result of the program's whole run, so the test
    // also covers how the program closes after the last fault.
    EXPECT_EQ(Run([&](TMainForm& window) {
                  LogIn(window);
                  for (const TFault& fault : kFaults) {
                      if (!MeetsRoute(fault, action.Route))
                          continue;
                      SCOPED_TRACE(fault.Name);
                      action.Prepare(*this, window);
                      // The assertions inside Prepare leave only the function they stand in. This
                      // one ends the test, since acting from a wrong starting state would report
                      // misleading failures.
                      ASSERT_FALSE(HasFatalFailure());
                      const QString before = action.Shown(*this, window);
                      // Taken after Prepare, so that only the messages of the action are counted.
                      messages.clear();
                      // Armed as the last step before Act: a fault is used up by a call, and one
                      // made in Prepare would take it away from the action.
                      for (const QString& request : fault.Arm)
                          server_->Control(request);
                      {
                          TWaitWatch wait(fault.PressCancel);
                          action.Act(*this, window);
                          // Only these two faults surely hold a call long enough for the wait to
                          // show. The name is wrapped in a QByteArray to compare the characters,
                          // as two plain pointers would be compared by address.
                          if (fault.PressCancel || QByteArray(fault.Name) == "slow answer") {
                              EXPECT_TRUE(wait.Seen) << "the wait showed while the call waited";
                          }
                      }
                      Pump(20);
                      // An empty list tells that the server used the fault up. Without this check
                      // an action that makes no call at all would pass as one that overcame the
                      // fault.
                      EXPECT_TRUE(server_->Control(QStringLiteral("status"))
                                      .value(QStringLiteral("faults"))
                                      .toObject()
                                      .isEmpty())
                          << "the fault met the action's call";
                      // Removes what is still armed if the check above failed, so that one failure
                      // does not spread to the second try and the following faults.
                      server_->Control(QStringLiteral("clear-faults"));
                      EXPECT_TRUE(window.isVisible());
                      // A fault that is overcome leaves nothing to try again: the action itself
                      // has to have arrived without a message, and the loop goes on with the next
                      // fault.
                      if (!fault.Told) {
                          EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
                          EXPECT_TRUE(action.Arrived(*this, window))
                              << action.Shown(*this, window).toStdString();
                          continue;
                      }
                      // For "garbage" a translation is expected to tell of "SOAP" and a service
                      // message "The message is not wrapped". The other faults have one text for
                      // both routes.
                      const char* told =
                          action.Route == TRoute::Translation && fault.ToldTranslation
                              ? fault.ToldTranslation
                              : fault.Told;
                      EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
                      // The count above is checked without ending the test, so the list may be
                      // empty here, and front() needs an entry.
                      if (!messages.isEmpty()) {
                          EXPECT_TRUE(messages.front().contains(QString::fromLatin1(told)))
                              << messages.front().toStdString();
                      }
                      EXPECT_EQ(action.Shown(*this, window), before)
                          << "the state shown before stays shown";
                      // Guards against a Shown that leaves too much out: an equal text does not
                      // prove that the new state was not reached.
                      EXPECT_FALSE(action.Arrived(*this, window));
                      Shot(window, QStringLiteral("%1-%2")
                                       .arg(GetParam())
                                       .arg(QString::fromLatin1(fault.Name).replace(' ', '-')));
                      // The next action works: the user does it again (logging in first after
                      // the refused re-login).
                      messages.clear();
                      bool askedToLogIn = false;
                      // Set for the refused re-login alone, and before Prepare, because either
                      // Prepare or Act may make the call that asks for the login.
                      if (fault.LogInAgain)
                          runner_.OnDialog = [&](QDialog& dialog) {
                              auto* login = qobject_cast<TLoginForm*>(&dialog);
                              if (!login)
                                  return false;
                              askedToLogIn = true;
                              login->ServerComboBox()->setEditText(server_->Location());
                              login->UserComboBox()->setEditText(QString::fromLatin1(kDemoUser));
                              login->PasswordEdit()->setText(QString::fromLatin1(kDemoPassword));
                              // Queued, so that the filled-in dialog is accepted from its own
                              // event loop, after this handler has returned.
                              QMetaObject::invokeMethod(login->OkButton(), &QPushButton::click,
                                                        Qt::QueuedConnection);
                              return true;
                          };
                      action.Prepare(*this, window);
                      action.Act(*this, window);
                      Pump(20);
                      // Dropped before askedToLogIn goes out of scope, since the handler holds a
                      // reference to it.
                      runner_.OnDialog = nullptr;
                      // Checked both ways: after the refused re-login the user has to be asked,
                      // and after any other fault a login dialog would be an error.
                      EXPECT_EQ(askedToLogIn, fault.LogInAgain);
                      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
                      EXPECT_TRUE(action.Arrived(*this, window))
                          << action.Shown(*this, window).toStdString();
                  }
              }),
              0);
}

// The end of Range is not included. Twenty rows give the parameters 0 to 19, the first being the
// display from the selection page and the last the translation.
INSTANTIATE_TEST_SUITE_P(Actions, FaultTableTest,
                         ::testing::Range(0, int(FaultTableTest::Actions().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = FaultTableTest::Actions()[size_t(info.param)].Name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. The cast is needed because isalnum is undefined for a
                             // negative char.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace

// The vehicle categories frame over the in-process test server: the plain tree before a vehicle,
// the two trees of a displayed vehicle, a rebuild that keeps what the user collapsed and
// selected, favourites of both trees, the selection rule of attribute categories, the hub
// messages of projects and topics, and the bottom panel.

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovDocumentStructure.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovForumTopicChange.h"
#include "model/ovInstallChange.h"
#include "model/ovInstallFolders.h"
#include "model/ovStructures.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fVehicleCategories.h"
#include "shell/ovVehicleInfoEntry.h"
#include "tests/shell/ServerFramesFixture.h"

#include <QSplitter>

#include <functional>
#include <optional>

namespace {

// The information page: what the frame's selection was each time it was asked to show it.
class TInfoPageRecorder : public TRecordingPage, public IovVehicleInfoEntry {
public:
    void ShowSelectedCategory() override {
        std::optional<TovCategoryNode> node =
            Trees->SelectedNode(TovCategoryTreeKind::CategoryTree);
        if (!node)
            node = Trees->SelectedNode(TovCategoryTreeKind::CommonInstallsTree);
        Calls << (node ? node->Path.last() : QStringLiteral("<none>"));
    }
    // Not owned. SetUp sets it once the frame exists, and ShowSelectedCategory uses it unchecked,
    // so the page must not be asked to show anything before that.
    IovVehicleCategoryTrees* Trees = nullptr;
};

// Reads the top level only, in display order. Sub-categories are left out, so callers can index
// the result like topLevelItem.
QStringList TopTexts(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The order of selectedItems is not relied on here: the callers compare the result with a single
// text or look only at its size.
QStringList SelectedTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItem* node : tree->selectedItems())
        texts << node->text(0);
    return texts;
}

class VehicleCategoriesTest : public ServerFramesTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the host and the data module used below belong to
        // it. The page and the two actions are registered before the frame is constructed over
        // that host.
        ServerFramesTest::SetUp();
        host_.Pages[QStringLiteral("TInfoPage")] = &info_;
        // The second argument comes back as a picture index: a favourite of this command reports
        // 21 in FavouritesOfBothTreesFindTheirNodes.
        host_.AddAction(QStringLiteral("SelectVehicleAction"), 21);
        host_.AddAction(QStringLiteral("BrowseVehiclesAction"), 22);
        frame_ = std::make_unique<TVehicleCategoriesFrame>(host_);
        info_.Trees = frame_.get();
        frame_->resize(240, 640);
        frame_->show();
        // Several tests ask isVisible, which in Qt is true only when the widget and its parents
        // are really shown, so the window has to be exposed before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override {
        // The frame was built over the fixture's host, so it goes before the base class takes the
        // fixture down. Tests that already reset the frame to see what it stores are not harmed,
        // since resetting an empty pointer does nothing.
        frame_.reset();
        ServerFramesTest::TearDown();
    }

    // A vehicle displayed as the main window does it: the data module asks for the tree to be
    // built, then for the Vehicles group with the tree rebuilt.
    void Display(int vehicleId) {
        // The vehicle must be current in the data module before either tree is built from it.
        // Activation sits between the build and the refresh, so each test that calls this starts
        // with a tree that has been rebuilt once and with a node already opened.
        data_->DisplayVehicle(vehicleId);
        frame_->BuildTree();
        host_.ActivateNavigator(frame_.get());
        frame_->RefreshTree();
        // Lets Qt deliver the posted layout work, so that visibility and heights read afterwards
        // are settled.
        QApplication::processEvents();
    }
    QTreeWidgetItem* Node(const QString& text) const {
        // Searches All Folders at every depth, not the common installs tree. The whole text has to
        // match; with equal captions the first one found is returned, and with none the result is
        // null.
        const QList<QTreeWidgetItem*> found =
            frame_->CategoryTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The first attribute category that has sub-categories, and its first sub-category.
    std::pair<QTreeWidgetItem*, QTreeWidgetItem*> ParentAndChild() const {
        // The Vehicle Information root is itself an attribute category with children, so without
        // the exclusion it would be returned as the parent. When no category qualifies both
        // pointers are null, which is why callers assert on the child before using either.
        for (QTreeWidgetItem* node : frame_->CategoryTree()->FlatNodes())
            if (NodeObject<TovAttributeCategory>(node) && node != frame_->VehicleInfoNode() &&
                node->childCount() > 0)
                return {node, node->child(0)};
        return {nullptr, nullptr};
    }
    // Puts the favourite in the frame's list only. Callers that need a node in the favourites tree
    // pass the result on to AddFavoriteItem.
    TovCategoryFavorite* AddFavorite(const QString& caption, const QString& key) {
        TovCategoryFavorite* favorite = frame_->Favorites().Add();
        favorite->SetCaption(caption);
        favorite->SetKey(key);
        return favorite;
    }

    // Declared before frame_ so that it is destroyed after it: members go in reverse order, and
    // the frame can call this page as long as it lives.
    TInfoPageRecorder info_;
    std::unique_ptr<TVehicleCategoriesFrame> frame_;
};

TEST_F(VehicleCategoriesTest, BeforeAVehicleOnlyTheVehicleCommandsShow) {
    // Display is not called here, so activation alone has to produce the plain tree, with no
    // current vehicle.
    host_.ActivateNavigator(frame_.get());
    EXPECT_EQ(
        TopTexts(frame_->CategoryTree()),
        (QStringList{QStringLiteral("Select a Vehicle"), QStringLiteral("Browse All Vehicles")}));
    EXPECT_FALSE(frame_->Splitter()->isVisible());
    EXPECT_FALSE(frame_->FavoritesHeaderPanel()->isVisible());
    EXPECT_EQ(frame_->HeaderPanel()->Caption(), QStringLiteral("All Folders"));
    // Activating opened the selected node: the select-vehicle command ran.
    EXPECT_EQ(host_.Triggered, QStringList{QStringLiteral("SelectVehicleAction")});
    frame_->OpenCategoryNode(frame_->CategoryTree()->topLevelItem(1));
    EXPECT_EQ(host_.Triggered.last(), QStringLiteral("BrowseVehiclesAction"));
    // Both nodes opened so far are commands. Opening one triggers its action and does not call on
    // the information page.
    EXPECT_TRUE(info_.Calls.isEmpty());
    Shots(frame_.get(), QStringLiteral("vehicle-categories-plain"));
    // No vehicle showed the bottom panel: the stored height stays as it was.
    frame_.reset();
    // The default of -7 comes back only when the key was not written. Any height the frame had
    // stored on its destruction would replace it.
    EXPECT_EQ(data_->GetSettings().ReadInteger(QStringLiteral("BottomPanelHeight"), -7), -7);
}

TEST_F(VehicleCategoriesTest, ADisplayedVehicleShowsItsFoldersUnderTheCommonInstalls) {
    Display(RichVehicleId());
    TCategoryTreeView* common = frame_->CommonInstallsTree();
    TCategoryTreeView* tree = frame_->CategoryTree();
    EXPECT_TRUE(frame_->Splitter()->isVisible());
    EXPECT_TRUE(frame_->FavoritesHeaderPanel()->isVisible());
    const QStringList commonTop = TopTexts(common);
    // Seven is the least that leaves room for a common install: two commands in front, four roots
    // behind and one category between them. The later uses of item 2 depend on this.
    ASSERT_GE(commonTop.size(), 7);
    EXPECT_EQ(commonTop.mid(0, 2), (QStringList{QStringLiteral("Select a Vehicle"),
                                                QStringLiteral("Browse All Vehicles")}));
    EXPECT_EQ(commonTop.mid(commonTop.size() - 4),
              (QStringList{QStringLiteral("Documents"), QStringLiteral("Products"),
                           QStringLiteral("Community"), QStringLiteral("Custom Installs")}));
    // The same four roots end both trees, but here Vehicle Information leads and the two vehicle
    // commands are gone, having moved to the common installs tree.
    EXPECT_EQ(TopTexts(tree),
              (QStringList{QStringLiteral("Vehicle Information"), QStringLiteral("Documents"),
                           QStringLiteral("Products"), QStringLiteral("Community"),
                           QStringLiteral("Custom Installs")}));
    EXPECT_GT(frame_->VehicleInfoNode()->childCount(), 0);
    EXPECT_GT(frame_->DocumentsNode()->childCount(), 0);
    // Each topic the demo catalogue has for the vehicle gets one node directly under Community, so
    // the counts must agree.
    EXPECT_EQ(frame_->CommunityNode()->childCount(),
              int(Catalogue().VehicleTopics(RichVehicleId()).size()));
    // The first common install opened the information page.
    ASSERT_FALSE(info_.Calls.isEmpty());
    // Index 2 is the first entry after the two commands. Nothing in the test opened it; the call
    // came from the steps in Display.
    EXPECT_EQ(info_.Calls.last(), commonTop.at(2));
    // The key is this prefix followed by the category's id, as in "CIC;10", and only the prefix is
    // fixed for the demo data.
    EXPECT_EQ(frame_->GetNodeKey(common->topLevelItem(2)).left(4), QStringLiteral("CIC;"));

    // The root nodes' commands of the common installs tree open the root in All Folders.
    frame_->OpenCommonInstall(common->topLevelItem(common->topLevelItemCount() - 3));
    // The node opened belongs to one tree and the selection appears in the other, so the page then
    // reports the root of All Folders.
    EXPECT_EQ(tree->SelectedNode(), frame_->ProductsNode());
    EXPECT_EQ(info_.Calls.last(), QStringLiteral("Products"));
    Shots(frame_.get(), QStringLiteral("vehicle-categories"));
}

TEST_F(VehicleCategoriesTest, ARebuildKeepsCollapsedBranchesAndTheSelection) {
    Display(RichVehicleId());
    TCategoryTreeView* tree = frame_->CategoryTree();
    const auto [parent, child] = ParentAndChild();
    ASSERT_NE(child, nullptr);
    // The category object is kept instead of the tree node. Nodes are replaced by a rebuild, while
    // this object is expected to be the same one before and after it.
    const auto* category = NodeObject<TovAttributeCategory>(child);
    // One branch is closed and another opened, so that a rebuild that simply expanded or collapsed
    // everything would fail one of the checks below.
    frame_->DocumentsNode()->setExpanded(false);
    parent->setExpanded(true);
    tree->SelectNode(child);
    frame_->OpenCategoryNode(child);
    const int before = frame_->VehicleInfoNode()->childCount();

    // Showing the blank values rebuilds the tree: more categories, the same choices.
    data_->SetHideBlankValues(false);
    frame_->RefreshTree();
    // Not strictly greater, since showing blank values adds nothing when the vehicle has no blank
    // category.
    EXPECT_GE(frame_->VehicleInfoNode()->childCount(), before);
    QTreeWidgetItem* again = tree->SelectedNode();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NodeObject<TovAttributeCategory>(again), category);
    // Guards against the rebuild adding the restored node to a selection it made itself, which
    // would leave two nodes selected.
    EXPECT_EQ(SelectedTexts(tree).size(), 1);
    EXPECT_FALSE(frame_->DocumentsNode()->isExpanded());
    EXPECT_TRUE(frame_->VehicleInfoNode()->isExpanded());
    EXPECT_TRUE(again->parent()->isExpanded());
    EXPECT_EQ(info_.Calls.last(), again->text(0)) << "the selection was opened again";

    // A selected topic survives too, though its node is made anew.
    QTreeWidgetItem* topic = frame_->CommunityNode()->child(0);
    // The text is copied now because the topic pointer must not be used after the refresh. The
    // topic is recognised by its subject and its parent instead.
    const QString subject = topic->text(0);
    // No SelectNode call is needed first: opening a node also makes it the tree's selection,
    // replacing the attribute category chosen earlier.
    frame_->OpenCategoryNode(topic);
    data_->SetHideBlankValues(true);
    frame_->RefreshTree();
    ASSERT_NE(tree->SelectedNode(), nullptr);
    EXPECT_EQ(tree->SelectedNode()->text(0), subject);
    EXPECT_EQ(tree->SelectedNode()->parent(), frame_->CommunityNode());
}

TEST_F(VehicleCategoriesTest, AChildChosenWithItsParentSelectedLeavesTheParentAlone) {
    Display(RichVehicleId());
    TCategoryTreeView* tree = frame_->CategoryTree();
    const auto [parent, child] = ParentAndChild();
    ASSERT_NE(child, nullptr);
    tree->SelectNode(parent);
    // setSelected adds to the selection where SelectNode replaces it, so parent and child are both
    // selected when the child is reported as chosen.
    child->setSelected(true);
    frame_->CategoryChosen(child);
    // It is the child that is dropped again. The parent keeps its selection, although the child
    // was the node chosen last.
    EXPECT_EQ(SelectedTexts(tree), QStringList{parent->text(0)});
    // Anything but an attribute category takes the selection alone.
    parent->setSelected(true);
    frame_->DocumentsNode()->setSelected(true);
    // Here two unrelated nodes are selected. Documents is not an attribute category, so choosing
    // it clears the rest instead of giving way to the parent.
    frame_->CategoryChosen(frame_->DocumentsNode());
    EXPECT_EQ(SelectedTexts(tree), QStringList{QStringLiteral("Documents")});
}

TEST_F(VehicleCategoriesTest, FavouritesOfBothTreesFindTheirNodes) {
    Display(RichVehicleId());
    TCategoryTreeView* common = frame_->CommonInstallsTree();
    // "VS" stands for the common installs tree's "Select a Vehicle", which runs the command.
    frame_->AddFavoriteItem(AddFavorite(QStringLiteral("Pick"), QStringLiteral("VS")));
    // Display activates the frame and may already have triggered commands, so the record is
    // emptied to leave only what opening the favourite does.
    host_.Triggered.clear();
    frame_->OpenFavorite(frame_->FavoritesTree()->topLevelItem(0));
    EXPECT_EQ(host_.Triggered, QStringList{QStringLiteral("SelectVehicleAction")});
    EXPECT_EQ(frame_->GetFavoriteImageIndex(*frame_->Favorites().GetItems(0)), 21);

    const auto [parent, child] = ParentAndChild();
    ASSERT_NE(child, nullptr);
    const QString attributeKey = frame_->GetNodeKey(child);
    EXPECT_TRUE(attributeKey.startsWith(QStringLiteral("AC;")));
    // Some keys are second names for one node: VB and CIB both give Browse All Vehicles, COM and
    // CF both give Community. The HCAT prefix is matched with its case, so "hcat;3" finds nothing
    // where "HCAT;3" finds Doors and Lights. The node pointers stay good because nothing in this
    // test rebuilds the trees.
    const struct {
        const char* Key;
        QTreeWidgetItem* Node;
    } cases[] = {
        {"VB", common->topLevelItem(1)},
        {"CIB", common->topLevelItem(1)},
        {"VI", frame_->VehicleInfoNode()},
        {"DS", frame_->DocumentsNode()},
        {"COM", frame_->CommunityNode()},
        {"CF", frame_->CommunityNode()},
        {"CI", frame_->CustomInstallsNode()},
        {"CIACT;productsaction", common->topLevelItem(common->topLevelItemCount() - 3)},
        {"CIC;", nullptr},
        // An id that is no number names nothing, and raises nothing.
        {"AC;abc", nullptr},
        {"DC;", nullptr},
        // The tabular view's categories, nested ones too.
        {"HCAT;1", Node(QStringLiteral("Radio Wiring"))},
        {"hcat;3", nullptr},
        {"HCAT;3", Node(QStringLiteral("Doors and Lights"))},
        {"HCAT;99", nullptr},
        {"HCAT;x", nullptr},
        {"XYZ;1", nullptr},
    };
    // Without this check a missing node would make the HCAT;3 row compare null with null and pass.
    ASSERT_NE(Node(QStringLiteral("Doors and Lights")), nullptr);
    for (const auto& c : cases) {
        // Constructing a favourite on the list does not add it to the list. The count of 2 further
        // down covers just "Pick" and the node dragged in.
        TovCategoryFavorite favorite(frame_->Favorites());
        favorite.SetKey(QString::fromLatin1(c.Key));
        EXPECT_EQ(frame_->FindNodeOfFavorite(favorite), c.Node) << c.Key;
    }
    TovCategoryFavorite tabular(frame_->Favorites());
    // The round trip in the other direction: the key is made from the node, and the table above
    // has shown that this same key leads back to it.
    tabular.SetKey(frame_->GetNodeKey(Node(QStringLiteral("Doors and Lights"))));
    EXPECT_EQ(tabular.Key(), QStringLiteral("HCAT;3"));
    EXPECT_EQ(frame_->GetFavoriteImageIndex(tabular), 37);
    EXPECT_EQ(frame_->GetFavoriteSelectedIndex(tabular), 38);
    TovCategoryFavorite byKey(frame_->Favorites());
    byKey.SetKey(attributeKey);
    EXPECT_EQ(frame_->FindNodeOfFavorite(byKey), child);
    // The favourite is reused with another key, so the lookup has to follow the current key and
    // not a node it found earlier.
    byKey.SetKey(frame_->GetNodeKey(common->topLevelItem(2)));
    EXPECT_EQ(frame_->FindNodeOfFavorite(byKey), common->topLevelItem(2));

    // A node of the common installs tree is dragged in like one of All Folders.
    common->SelectNode(common->topLevelItem(2));
    // The drag-over answer decides whether a drop is allowed, so it is asked before the drop, in
    // the order a real drag would use.
    ASSERT_TRUE(frame_->NoFavoritesPanelDragOver(common));
    frame_->NoFavoritesPanelDragDrop(common);
    EXPECT_EQ(frame_->Favorites().GetCount(), 2);
    // The drop clears the selection in the tree the node came from, so the node has to be selected
    // again before the second attempt.
    EXPECT_EQ(common->SelectedNode(), nullptr);
    common->SelectNode(common->topLevelItem(2));
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(common)) << "already a favourite";
    // A topic has no key.
    frame_->CategoryTree()->SelectNode(frame_->CommunityNode()->child(0));
    // With no key there would be nothing to find the node by later, so the drag is refused before
    // anything is added.
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(frame_->CategoryTree()));
    // A favourite dropped on the common installs tree goes.
    EXPECT_TRUE(frame_->CategoryTreeDragOver(frame_->FavoritesTree()));
    // Item 0 is "Pick" and item 1 is the install dragged in, so the drop takes the list from two
    // favourites back to one.
    frame_->FavoritesTree()->SelectNode(frame_->FavoritesTree()->topLevelItem(1));
    frame_->CategoryTreeDragDrop(frame_->FavoritesTree());
    EXPECT_EQ(frame_->Favorites().GetCount(), 1);
}

TEST_F(VehicleCategoriesTest, ProjectsOfThisVehicleFollowTheMessagesAndOthersDoNot) {
    Display(RichVehicleId());
    const QString installs = data_->GetInstallsPath();
    // The folder path is worked out from the vehicle's description. Projects sent below are placed
    // under it by plain concatenation, so it has to end with a separator, as the paths sent do.
    const QString vehicle = VehicleFolderPath(installs, data_->GetVehicleDescription());
    ASSERT_FALSE(vehicle.isEmpty());
    EXPECT_EQ(InstallFolderYear(FolderName(vehicle)), data_->GetCurrentVehicle().GetYear());
    QTreeWidgetItem* root = frame_->CustomInstallsNode();
    // The counts below are absolute, so they rely on the vehicle having no project at the start.
    EXPECT_EQ(root->childCount(), 0);

    TovMessageReceiver sender;
    // The change lives on the stack only for the length of the broadcast. Results are checked
    // straight afterwards without processing events, so the frame has to react within the call.
    const auto send = [&](int message, const QString& path, const QString& name = QString()) {
        TInstallChange change{QString(), name, path};
        data_->GetMessageDispatcher().Broadcast(message, &change, &sender);
    };
    // The path lies under the installs folder but in another vehicle's folder, so being an install
    // is not enough to get a node.
    send(ovmInstallCreated, installs + QStringLiteral("1999 OTHER CAR/Amp/"));
    EXPECT_EQ(root->childCount(), 0);
    // Sent in reverse alphabetical order on purpose. Amp ends up as child 0, which shows that
    // projects are placed by name and not by arrival.
    send(ovmInstallCreated, vehicle + QStringLiteral("Woofer/"));
    send(ovmInstallCreated, vehicle + QStringLiteral("Amp/"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Amp"));
    EXPECT_EQ(frame_->GetProjectPaths().Find(vehicle + QStringLiteral("Woofer/")), root->child(1));
    // The path is the old one and the name is the new one. The node keeps its place, takes the new
    // text and must then be found under the renamed path, "Sub/".
    send(ovmInstallChanged, vehicle + QStringLiteral("Woofer/"), QStringLiteral("Sub"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Sub"));
    EXPECT_NE(frame_->GetProjectPaths().Find(vehicle + QStringLiteral("Sub/")), nullptr);
    // The project was created as "Amp/" and is deleted as "amp/", so project paths have to be
    // compared without regard to case.
    send(ovmInstallDeleted, vehicle + QStringLiteral("amp/"));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Sub"));

    // Made on disk, the project is there after a rebuild too.
    ASSERT_TRUE(QDir().mkpath(vehicle + QStringLiteral("Sub")));
    frame_->RefreshTree();
    // The root is fetched again instead of using the earlier pointer, because the refresh may have
    // replaced that node.
    ASSERT_EQ(frame_->CustomInstallsNode()->childCount(), 1);
    EXPECT_EQ(frame_->CustomInstallsNode()->child(0)->text(0), QStringLiteral("Sub"));
}

TEST_F(VehicleCategoriesTest, ANewTopicThatNamesTheVehicleShowsUnderCommunity) {
    Display(RichVehicleId());
    ovVehicle2& vehicle = data_->GetCurrentVehicle();
    const int before = frame_->CommunityNode()->childCount();
    // The topic and its thread are gone when this returns. The node text and the stored topic are
    // read later, so the receiver must keep data of its own.
    const auto post = [&](int topicId, const QString& subject) {
        TovTopic topic;
        topic.SetTopicId(topicId);
        topic.SetSubject(subject);
        TovThread thread;
        thread.Subject = subject;
        TForumTopicChange change{&topic, &thread};
        data_->GetMessageDispatcher().Broadcast(ovmForumTopicCreated, &change, nullptr);
    };
    post(77001, QStringLiteral("Trouble with a %1 %2 %3 amp")
                    .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel())
                    .arg(vehicle.GetYear()));
    // The same topic id again. It must add neither a second node nor a second thread, which the
    // two counts below check.
    post(77001, QStringLiteral("Trouble with a %1 %2 %3 amp")
                    .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel())
                    .arg(vehicle.GetYear()));
    // The year comes first here and last in the other subject, so a match cannot depend on the
    // order of year, make and model.
    post(77002, QStringLiteral("%1 %2 %3 dash kit")
                    .arg(vehicle.GetYear())
                    .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel()));
    post(77003, QStringLiteral("Some other car"));
    // Four messages give two nodes: 77001 counts once, 77002 matches too, and 77003 names another
    // car.
    ASSERT_EQ(frame_->CommunityNode()->childCount(), before + 2);
    // New topics go to the end. With three topics before, the old ones are children 0 to 2 and
    // child 3 is the first one added.
    EXPECT_TRUE(
        frame_->CommunityNode()->child(before)->text(0).startsWith(QStringLiteral("Trouble")));
    TovTopicSearchResults& topics = data_->GetVehicleTopics();
    const int index = topics.IndexOfTopicId(77001);
    ASSERT_GE(index, 0);
    EXPECT_EQ(topics.GetItems(index)->Threads().GetCount(), 1);
}

TEST_F(VehicleCategoriesTest, TheBottomPanelCollapsesToItsHeaderAndComesBack) {
    Display(RichVehicleId());
    TcxOfficeGizmo* header = frame_->HeaderPanel();
    // The panel starts folded, so the caption invites a click, and the first click opens it.
    EXPECT_EQ(header->Caption(), QStringLiteral("Click to display All Folders"));
    frame_->HeaderPanelClick();
    // Heights change through Qt's layout, which works with posted events, so they are processed
    // after each step before a height is read.
    QApplication::processEvents();
    // No height has been set in this test yet, so this is the height the panel opens at by itself.
    EXPECT_EQ(frame_->BottomPanel()->height(), 128);
    EXPECT_EQ(header->Caption(), QStringLiteral("All Folders"));
    EXPECT_EQ(header->ImageIndex(), 132);
    frame_->SetBottomPanelHeight(300);
    QApplication::processEvents();
    frame_->HeaderPanelClick();
    QApplication::processEvents();
    // Folded, the panel is exactly as tall as the header's minimum. The 300 set before must be
    // remembered apart from this height, or the next click could not bring it back.
    EXPECT_EQ(frame_->BottomPanel()->height(), header->minimumHeight());
    EXPECT_EQ(header->Caption(), QStringLiteral("Click to display All Folders"));
    EXPECT_EQ(header->ImageIndex(), 131);
    // Folded, the header has the whole panel and no row of the tree shows below it.
    EXPECT_TRUE(frame_->CategoryTree()->isHidden());
    EXPECT_EQ(header->height(), frame_->BottomPanel()->height());
    frame_->HeaderPanelClick();
    QApplication::processEvents();
    EXPECT_EQ(frame_->BottomPanel()->height(), 300);
    EXPECT_FALSE(frame_->CategoryTree()->isHidden());
    // The height is kept for the next run.
    frame_.reset();
    // Written when the frame is destroyed, which is why it is reset first. A missing key would
    // give -1.
    EXPECT_EQ(data_->GetSettings().ReadInteger(QStringLiteral("BottomPanelHeight"), -1), 300);
}

TEST_F(VehicleCategoriesTest, ThePageReadsWhatEachNodeStandsFor) {
    Display(RichVehicleId());
    // The selection is read through the interface the information page uses, so these checks cover
    // what a page can see and not the frame's own methods.
    const IovVehicleCategoryTrees& trees = *frame_;
    TCategoryTreeView* tree = frame_->CategoryTree();
    const auto describe = [&](QTreeWidgetItem* node) { return frame_->DescribeNode(node); };
    QTreeWidgetItem* topic = frame_->CommunityNode()->child(0);
    // The Community and Custom Installs roots both carry ndNone, so the kind cannot tell them
    // apart; only their role does. Every other row has the Plain role and is told by its kind.
    const struct {
        QTreeWidgetItem* Node;
        TovCategoryNodeData::TKind Kind;
        TovCategoryNodeRole Role;
    } cases[] = {
        {frame_->VehicleInfoNode(), TovCategoryNodeData::ndAttributeCategory,
         TovCategoryNodeRole::Plain},
        {frame_->DocumentsNode()->child(0), TovCategoryNodeData::ndDocumentCategory,
         TovCategoryNodeRole::Plain},
        {frame_->ProductsNode(), TovCategoryNodeData::ndProductCategory,
         TovCategoryNodeRole::Plain},
        {frame_->CommunityNode(), TovCategoryNodeData::ndNone, TovCategoryNodeRole::CommunityRoot},
        {topic, TovCategoryNodeData::ndTopic, TovCategoryNodeRole::Plain},
        {frame_->CustomInstallsNode(), TovCategoryNodeData::ndNone,
         TovCategoryNodeRole::CustomInstallsRoot},
        {frame_->CommonInstallsTree()->topLevelItem(0), TovCategoryNodeData::ndAction,
         TovCategoryNodeRole::Plain},
        {frame_->CommonInstallsTree()->topLevelItem(2), TovCategoryNodeData::ndBookmark,
         TovCategoryNodeRole::Plain},
        {Node(QStringLiteral("Radio Wiring")), TovCategoryNodeData::ndBookmark,
         TovCategoryNodeRole::Plain},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.Node, nullptr);
        const TovCategoryNode node = describe(c.Node);
        EXPECT_EQ(node.Data.Kind, c.Kind) << c.Node->text(0).toStdString();
        EXPECT_EQ(node.Role, c.Role) << c.Node->text(0).toStdString();
        // The id is the tree node itself, which lets the selection checks below compare nodes
        // directly.
        EXPECT_EQ(node.Id, c.Node);
    }
    const TovCategoryNode topicNode = describe(topic);
    // The path runs from the top-level text down to the node's own, so its last entry is the
    // caption that the page recorder stores.
    EXPECT_EQ(topicNode.Path, (QStringList{QStringLiteral("Community"), topic->text(0)}));
    EXPECT_EQ(topicNode.Data.Topic(), NodeObject<TovTopic>(topic));
    const TovCategoryNode common = describe(frame_->CommonInstallsTree()->topLevelItem(2));
    EXPECT_EQ(common.Tree, TovCategoryTreeKind::CommonInstallsTree);
    EXPECT_TRUE(data_->GetDataAbstractData().CommonInstallCategoryTable().BookmarkValid(
        common.Data.Bookmark));
    // A tabular category: a row of the tabular view's categories, in the category tree.
    const TovCategoryNode wiring = describe(Node(QStringLiteral("Radio Wiring")));
    EXPECT_EQ(wiring.Tree, TovCategoryTreeKind::CategoryTree);
    EXPECT_EQ(wiring.Path,
              (QStringList{QStringLiteral("Vehicle Information"), QStringLiteral("Radio Wiring")}));
    TDADataTable& horizontal = data_->GetDataAbstractData().HorizontalCategoryTable();
    // The bookmark has to be valid before GotoBookmark moves the table to it; the caption is then
    // read from the row the table stands on.
    ASSERT_TRUE(horizontal.BookmarkValid(wiring.Data.Bookmark));
    horizontal.GotoBookmark(wiring.Data.Bookmark);
    EXPECT_EQ(horizontal.FieldValue(QStringLiteral("Caption")).Text(),
              QStringLiteral("Radio Wiring"));

    // The selection, in tree order, and the node of the selected favourite.
    tree->SelectNode(frame_->ProductsNode());
    frame_->VehicleInfoNode()->setSelected(true);
    // Products was selected first and Vehicle Information added after it, yet Vehicle Information
    // is entry 0, because it stands higher in the tree.
    const std::vector<TovCategoryNode> selected =
        trees.SelectedNodes(TovCategoryTreeKind::CategoryTree);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].Id, frame_->VehicleInfoNode());
    // The single selected node is not simply the first of the list: it stays Products, the one set
    // by SelectNode.
    EXPECT_EQ(trees.SelectedNode(TovCategoryTreeKind::CategoryTree)->Id, frame_->ProductsNode());
    EXPECT_FALSE(trees.SelectedFavoriteNode());
    frame_->AddFavoriteItem(AddFavorite(QStringLiteral("Docs"), QStringLiteral("DS")));
    frame_->FavoritesTree()->SelectNode(frame_->FavoritesTree()->topLevelItem(0));
    ASSERT_TRUE(trees.SelectedFavoriteNode());
    // A favourite is resolved through its key to a node of a category tree, so "DS" is reported as
    // the Documents root and not as the favourite's own node.
    EXPECT_EQ(trees.SelectedFavoriteNode()->Id, frame_->DocumentsNode());
}

TEST_F(VehicleCategoriesTest, CommonInstallsStandUnderTheirParentsInTableOrder) {
    Display(RichVehicleId());
    TDataAbstractData& tables = data_->GetDataAbstractData();
    // An attribute with a value for the vehicle, and one the structure does not know.
    const TovAttributeCategoryList& structure = data_->GetAttributeStructure().Categories();
    int valued = -1;
    // Column 1 is the attribute id, as in the rows built further down. There is no early exit, so
    // the last attribute that has a value and is known to the structure is used.
    for (const TDARowValues& row : tables.CommonInstallAttributeTable().SaveRows().Rows) {
        const int id = int(row[1].Int());
        if (!structure.GetAttributeValue(id).isEmpty() && structure.FindAttribute(id))
            valued = id;
    }
    // The search starts from -1, so this stops the test when the demo vehicle has no attribute
    // that would do.
    ASSERT_GE(valued, 0);
    const int unknown = 987654;
    using V = TDAValue;
    // Replaces a table's content. The field list is the table's first fields, as many as the first
    // row has values, so there must be at least one row and its values must follow the table's
    // field order.
    auto load = [](TDADataTable& table, const std::vector<TDARowValues>& rows) {
        TDARowSet set{table.LogicalName(), {}, rows};
        for (int i = 0; i < int(rows.front().size()); ++i)
            set.Fields.Add(table.Fields()[i]);
        table.LoadRows(set);
    };
    // Without a parent the value is null, which makes the category a top-level one. The remaining
    // columns are the same in each row and play no part in the outline.
    auto category = [](int id, std::optional<int> parent, const char* caption) {
        return TDARowValues{V::FromInt(id),
                            parent ? V::FromInt(*parent) : V(),
                            V::FromText(QString::fromLatin1(caption)),
                            V::FromInt(0),
                            V::FromDouble(45000),
                            V::FromDouble(45000)};
    };
    // A sub-category before its parent, one whose parent is missing, one below itself, and a
    // loop of two (a damaged table).
    load(tables.CommonInstallCategoryTable(),
         {category(10, std::nullopt, "Remote Start"), category(12, 11, "Bypass"),
          category(11, 10, "Modules"), category(13, 10, "Antenna"), category(14, 99, "Orphan"),
          category(20, std::nullopt, "Lighting"), category(15, 15, "Itself"),
          category(30, std::nullopt, "Loop A"), category(31, 30, "Loop B"),
          category(30, 31, "Loop C")});
    auto attribute = [](int category, int attribute) {
        return TDARowValues{V::FromInt(category), V::FromInt(attribute)};
    };
    load(tables.CommonInstallAttributeTable(),
         {attribute(10, valued), attribute(11, unknown), attribute(12, valued),
          attribute(13, unknown), attribute(13, valued), attribute(20, unknown),
          attribute(30, valued), attribute(31, valued)});
    // Turns the common installs tree into text with two spaces for each level, so Bypass under
    // Modules under Remote Start reads "    Bypass". The recursion goes through a std::function
    // because a plain lambda has no name to call itself by.
    auto outline = [this] {
        QStringList lines;
        std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* node, int depth) {
            lines << QString(depth * 2, QLatin1Char(' ')) + node->text(0);
            for (int i = 0; i < node->childCount(); ++i)
                add(node->child(i), depth + 1);
        };
        TCategoryTreeView* common = frame_->CommonInstallsTree();
        for (int i = 0; i < common->topLevelItemCount(); ++i)
            add(common->topLevelItem(i), 0);
        return lines;
    };
    const QStringList commands = {QStringLiteral("Select a Vehicle"),
                                  QStringLiteral("Browse All Vehicles")};
    const QStringList roots = {QStringLiteral("Documents"), QStringLiteral("Products"),
                               QStringLiteral("Community"), QStringLiteral("Custom Installs")};

    data_->SetHideBlankValues(false);
    frame_->RefreshTree();
    // Bypass comes before Modules in the table and still lands below it. Orphan (parent 99),
    // Itself (its own parent) and Loop C (a second row with id 30) get no node, and the loop of 30
    // and 31 ends after Loop B. Siblings keep table order, so Modules precedes Antenna.
    const QStringList all = commands +
                            QStringList{"Remote Start", "  Modules", "    Bypass", "  Antenna",
                                        "Lighting",     "Loop A",    "  Loop B"} +
                            roots;
    EXPECT_EQ(outline(), all);
    frame_->RefreshTree();
    EXPECT_EQ(outline(), all) << "a rebuild replaces the nodes";

    // Without blank values: a category shows when one of its attributes has a value, and what
    // stands below a category that does not show goes with it.
    data_->SetHideBlankValues(true);
    frame_->RefreshTree();
    // Modules has only the unknown attribute, so it goes and takes Bypass along, although Bypass
    // has a value. Antenna stays because one of its two attributes has a value. Lighting has only
    // the unknown one and goes. The commands and roots are not affected.
    const QStringList shown =
        commands + QStringList{"Remote Start", "  Antenna", "Loop A", "  Loop B"} + roots;
    EXPECT_EQ(outline(), shown);
    // The key carries the category's id from the table, here 10 for Remote Start, and not its
    // position in the tree.
    EXPECT_EQ(frame_->GetNodeKey(frame_->CommonInstallsTree()->topLevelItem(2)),
              QStringLiteral("CIC;10"));
}

} // namespace

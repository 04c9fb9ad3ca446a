// The category frames of the navigation bar without a server: the favourites (drop rules, the
// area's height, the round trip through the registry), the keys and clicks that open a node, the
// problem solver tree, and the custom installs tree over folders on disk.

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "model/ovInstallChange.h"
#include "platform/registry/Registry.h"
#include "shell/fCategoriesBase.h"
#include "shell/fInstallCategories.h"
#include "shell/fSolverCategories.h"
#include "shell/ovInstallsPageEntry.h"
#include "shell/ovSolverPageEntry.h"
#include "tests/model/ModelFixture.h"
#include "tests/shell/CategoryFramesFixture.h"
#include "tests/support/TestApplicationEnvironment.h"
#include "tests/support/WarningLog.h"

#include <QFile>
#include <QLabel>

namespace {

// A frame over a fixed tree: a node's key is "T;" and its text, none for a text beginning "-".
class TTestFrame final : public TCategoriesBaseFrame {
public:
    // Favourites are loaded in the body of this constructor, when the base and the members are
    // complete and the overrides below are in force. During the base's own constructor virtual
    // calls would not reach them.
    TTestFrame(IovNavigatorHost& host, const QString& favoritesKey = QStringLiteral("Test"))
        : TCategoriesBaseFrame(host, favoritesKey) {
        LoadFavorites();
    }

    // A text beginning with a space becomes a child of the last top node, so it needs a top text
    // before it: " Beta" goes under "Alpha". The space is trimmed away before the node is made.
    void BuildTree() override {
        FillTree([this] {
            for (const QString& text : Texts) {
                const bool child = text.startsWith(QLatin1Char(' '));
                QTreeWidget* tree = CategoryTree();
                QTreeWidgetItem* parent =
                    child ? tree->topLevelItem(tree->topLevelItemCount() - 1) : nullptr;
                // The text is passed twice, as the caption and as the value that SelectCategory
                // and FindCategoryNode look for. 37 and 38 are the pictures of the plain and the
                // selected node.
                AddNode(tree, parent, text.trimmed(), 37, 38, text.trimmed());
            }
        });
    }
    // A null node reads as an empty text and so has no key either. An empty key is what makes the
    // favourites area refuse a node.
    QString GetNodeKey(const QTreeWidgetItem* node) override {
        const QString text = node ? node->text(0) : QString();
        return text.isEmpty() || text.startsWith(QLatin1Char('-')) ? QString()
                                                                   : QStringLiteral("T;") + text;
    }
    // Looks the node up again each time, so a favourite holds no pointer into a tree that may be
    // rebuilt. Null means the node is gone or the key is of another kind.
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override {
        QString kind;
        QString id;
        ParseFavoriteData(favorite.Key(), kind, id);
        for (QTreeWidgetItem* node : CategoryTree()->FlatNodes())
            if (kind == QLatin1String("T") && node->text(0) == id)
                return node;
        return nullptr;
    }
    void CategoryChosen(QTreeWidgetItem* node) override {
        // A call without a node is recorded too, so a test that expects no call at all fails on it
        // instead of crashing.
        Chosen << (node ? node->text(0) : QStringLiteral("<none>"));
    }

    // Besides plain names there is a node without a key, and two names with a slash and a
    // backslash, which must survive as value names in the registry.
    QStringList Texts = {QStringLiteral("Alpha"),        QStringLiteral(" Beta"),
                         QStringLiteral(" Gamma"),       QStringLiteral("-Locked"),
                         QStringLiteral("Wheels/Tires"), QStringLiteral("Audio\\Amps"),
                         QStringLiteral("Delta")};
    QStringList Chosen;
};

// The recursive flag is needed to reach child nodes. With equal texts the first match is returned,
// and null if there is none.
QTreeWidgetItem* NodeNamed(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList TopTexts(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList ChildTexts(QTreeWidgetItem* node) {
    QStringList texts;
    // The null test in the condition lets a missing node give an empty list, so the comparison
    // fails with a message instead of a crash.
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

class CategoriesBaseTest : public FramesTest {
protected:
    void SetUp() override {
        // Must come before the frame is made: it points the registry at the test's own file, and
        // the frame reads its favourites while it is constructed.
        FramesTest::SetUp();
        frame_ = std::make_unique<TTestFrame>(host_);
        frame_->resize(220, 420);
        frame_->BuildTree();
        frame_->show();
        // The tests click at pixel positions and compare heights, so the window must be laid out
        // and exposed before they begin.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }

    // A node dragged from the category tree onto the favourites area.
    bool DropFavorite(const QString& text) {
        TCategoryTreeView* tree = frame_->CategoryTree();
        // The drag handlers get only the source tree, so the node being dragged is the one
        // selected in it.
        tree->SelectNode(NodeNamed(tree, text));
        // Asks first and drops only if accepted, in the order of a real drag. False therefore
        // means refused, with no drop attempted.
        if (!frame_->NoFavoritesPanelDragOver(tree))
            return false;
        frame_->NoFavoritesPanelDragDrop(tree);
        return true;
    }

    QStringList FavoriteCaptions() const {
        QStringList captions;
        for (int i = 0; i < frame_->Favorites().GetCount(); ++i)
            captions << frame_->Favorites().GetItems(i)->Caption();
        return captions;
    }

    // Holds a reference to host_. As a member of the derived class it is destroyed before the
    // base's members, so the host outlives it.
    std::unique_ptr<TTestFrame> frame_;
};

TEST_F(CategoriesBaseTest, ADropAddsAFavouriteOnlyForANewNodeWithAKeyFromTheCategoryTree) {
    TCategoryTreeView* tree = frame_->CategoryTree();
    TCategoryTreeView* favorites = frame_->FavoritesTree();
    ASSERT_TRUE(DropFavorite(QStringLiteral("Gamma")));
    EXPECT_EQ(FavoriteCaptions(), QStringList{QStringLiteral("Gamma")});
    EXPECT_EQ(frame_->Favorites().GetItems(0)->Key(), QStringLiteral("T;Gamma"));
    // The new favourite is selected, the category tree's selection is gone.
    ASSERT_NE(favorites->SelectedNode(), nullptr);
    EXPECT_EQ(favorites->SelectedNode()->text(0), QStringLiteral("Gamma"));
    EXPECT_EQ(tree->SelectedNode(), nullptr);

    // Refused: a node that is a favourite already, a node without a key, no node, another tree.
    EXPECT_FALSE(DropFavorite(QStringLiteral("Gamma")));
    EXPECT_FALSE(DropFavorite(QStringLiteral("-Locked")));
    tree->ClearNodeSelection();
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(tree));
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(favorites));
    // A plain tree that is neither of the frame's two. Delta is selected below, a node that could
    // be dropped, so the refusal can only be due to the source.
    QTreeWidget stranger;
    tree->SelectNode(NodeNamed(tree, QStringLiteral("Delta")));
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(&stranger));
    EXPECT_EQ(FavoriteCaptions(), QStringList{QStringLiteral("Gamma")});

    // Only a favourite goes back onto the category tree, where it stops being one.
    EXPECT_FALSE(frame_->CategoryTreeDragOver(tree));
    EXPECT_FALSE(frame_->CategoryTreeDragOver(&stranger));
    ASSERT_TRUE(frame_->CategoryTreeDragOver(favorites));
    // The drop takes away the favourite that is selected in the favourites tree, so one must be
    // selected before it.
    favorites->SelectNode(favorites->topLevelItem(0));
    frame_->CategoryTreeDragDrop(favorites);
    EXPECT_TRUE(FavoriteCaptions().isEmpty());
    EXPECT_EQ(favorites->topLevelItemCount(), 0);
    // Once gone it may be dropped again.
    EXPECT_TRUE(DropFavorite(QStringLiteral("Gamma")));
}

TEST_F(CategoriesBaseTest, TheFavouritesAreaShowsTheHintUntilTheFirstAndGrowsOneRowEach) {
    // The height is the rows times the row height plus 8: 18 * 0 + 8 = 8, and 18 * 3 + 8 = 62.
    EXPECT_EQ(FavoritesPanelHeight(18, 0), 8);
    EXPECT_EQ(FavoritesPanelHeight(18, 3), 62);
    // Lets pending show and layout events run, since visibility and positions are checked next.
    QApplication::processEvents();
    EXPECT_TRUE(frame_->NoFavoritesPanel()->isVisible());
    EXPECT_FALSE(frame_->FavoritesPanel()->isVisible());
    EXPECT_EQ(frame_->NoFavLabel()->text(), QStringLiteral("Drag Your Favorite Folders Here"));

    TCategoryTreeView* favorites = frame_->FavoritesTree();
    // Worked out from the font and icon size in use, so the expected heights hold whatever font
    // the machine has.
    const int row = TCategoryTreeView::RowHeight(favorites->font(), favorites->iconSize().height());
    int count = 0;
    for (const char* text : {"Alpha", "Beta", "Delta"}) {
        ASSERT_TRUE(DropFavorite(QString::fromLatin1(text)));
        ++count;
        QApplication::processEvents();
        EXPECT_FALSE(frame_->NoFavoritesPanel()->isVisible());
        EXPECT_TRUE(frame_->FavoritesPanel()->isVisible());
        EXPECT_EQ(frame_->FavoritesPanel()->height(), FavoritesPanelHeight(row, count));
        // Every favourite's row shows whole inside the area.
        const QRect last = favorites->visualItemRect(favorites->topLevelItem(count - 1));
        // The row's lower edge is mapped into the panel's coordinates first, because the tree
        // inside it has an origin of its own.
        EXPECT_LE(favorites->mapTo(frame_->FavoritesPanel(), last.bottomLeft()).y(),
                  frame_->FavoritesPanel()->height());
    }
    // "Favorite Folders" stands above the favourites, "All Folders" under them.
    EXPECT_LT(frame_->FavoritesHeaderPanel()->y(), frame_->FavoritesPanel()->y());
    EXPECT_LT(frame_->FavoritesPanel()->y(), frame_->HeaderPanel()->y());
    Shots(frame_.get(), QStringLiteral("categories-favourites"));
}

TEST_F(CategoriesBaseTest, TheMovingKeysOpenTheNodeButHomeAndEndDoNot) {
    TCategoryTreeView* tree = frame_->CategoryTree();
    tree->setFocus();
    tree->SelectNode(NodeNamed(tree, QStringLiteral("Alpha")));
    const struct {
        Qt::Key Key;
        bool Opens;
    } keys[] = {{Qt::Key_Down, true},  {Qt::Key_End, false},     {Qt::Key_Up, true},
                {Qt::Key_Home, false}, {Qt::Key_PageDown, true}, {Qt::Key_PageUp, true},
                {Qt::Key_Right, true}, {Qt::Key_Left, true},     {Qt::Key_A, false}};
    // The keys run one after the other without going back to Alpha, so each starts where the one
    // before left the selection. End comes before Up and Home before PageDown, which leaves those
    // keys room to move.
    for (const auto& k : keys) {
        frame_->Chosen.clear();
        QTest::keyClick(tree, k.Key);
        // The node's text is read after the key, so the table need not say where the selection
        // lands, only whether that node is opened. The comparison with a list of one also catches
        // a node opened twice.
        ASSERT_NE(tree->SelectedNode(), nullptr);
        if (k.Opens)
            EXPECT_EQ(frame_->Chosen, QStringList{tree->SelectedNode()->text(0)}) << int(k.Key);
        else
            EXPECT_TRUE(frame_->Chosen.isEmpty()) << int(k.Key);
    }
    // Home and End did move.
    QTest::keyClick(tree, Qt::Key_End);
    // Delta is the last of the fixed texts, so End has to land there.
    EXPECT_EQ(tree->SelectedNode()->text(0), QStringLiteral("Delta"));
}

TEST_F(CategoriesBaseTest, AClickOpensOnReleaseOverTheLabelAndNotBesideIt) {
    TCategoryTreeView* tree = frame_->CategoryTree();
    QTreeWidgetItem* delta = NodeNamed(tree, QStringLiteral("Delta"));
    const QRect row = tree->visualItemRect(delta);
    // Thirty pixels in from the row's left edge lies over the label of a top node.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 30, row.center().y()));
    EXPECT_EQ(frame_->Chosen, QStringList{QStringLiteral("Delta")});
    // The empty end of a wide row is no part of the node.
    frame_->Chosen.clear();
    // Two pixels inside the right edge still belong to the row's rectangle but lie beyond a label
    // as short as this one.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.right() - 2, row.center().y()));
    EXPECT_TRUE(frame_->Chosen.isEmpty());
    // Nor of another node: the selection stays with the node whose page is shown.
    const QRect alpha = tree->visualItemRect(NodeNamed(tree, QStringLiteral("Alpha")));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(alpha.right() - 2, alpha.center().y()));
    EXPECT_TRUE(frame_->Chosen.isEmpty());
    // A click beside Alpha's label must neither open Alpha nor select it: were it selected, the
    // tree would mark one node while the page shows another.
    ASSERT_NE(tree->SelectedNode(), nullptr);
    EXPECT_EQ(tree->SelectedNode()->text(0), QStringLiteral("Delta"));
    // A favourite opens its node the same way.
    ASSERT_TRUE(DropFavorite(QStringLiteral("Beta")));
    frame_->Chosen.clear();
    TCategoryTreeView* favorites = frame_->FavoritesTree();
    const QRect favorite = favorites->visualItemRect(favorites->topLevelItem(0));
    QTest::mouseClick(favorites->viewport(), Qt::LeftButton, {},
                      QPoint(favorite.left() + 20, favorite.center().y()));
    EXPECT_EQ(frame_->Chosen, QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(tree->SelectedNode(), nullptr) << "the category tree gives up its selection";
}

TEST_F(CategoriesBaseTest, FavouritesGoThroughTheRegistryInTheirOrderWithTheirNames) {
    // Dropped in an order that is neither that of the tree nor alphabetical, so a load that sorted
    // the favourites would show in the comparison.
    for (const char* text : {"Wheels/Tires", "Delta", "Audio\\Amps", "Alpha"})
        ASSERT_TRUE(DropFavorite(QString::fromLatin1(text)));
    // Copied now, because the next step destroys the frame together with its favourites.
    const QStringList saved = FavoriteCaptions();
    // The frame saves its favourites when it is destroyed, so the registry can be read only after
    // this.
    frame_.reset();
    {
        // In a block of its own, so that the registry is closed again before the next frame opens
        // it.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(FavoriteCategoriesKey(QStringLiteral("Test"))));
        // A favourite is stored as one value: its name is the caption, its data the key. Neither a
        // slash nor a backslash in the name may be taken for a path.
        EXPECT_EQ(registry.ReadString(QStringLiteral("Wheels/Tires")),
                  QStringLiteral("T;Wheels/Tires"));
        EXPECT_EQ(registry.ReadString(QStringLiteral("Audio\\Amps")),
                  QStringLiteral("T;Audio\\Amps"));
    }
    // The favourites are there as soon as the frame is constructed, before there is a tree to find
    // their nodes in.
    frame_ = std::make_unique<TTestFrame>(host_);
    EXPECT_EQ(FavoriteCaptions(), saved);
    EXPECT_EQ(TopTexts(frame_->FavoritesTree()), saved);
    frame_->BuildTree();
    // Position 2 is the third favourite dropped, "Audio\Amps". Opening it needs the tree built
    // just before, since the node is looked up by key.
    frame_->OpenFavorite(frame_->FavoritesTree()->topLevelItem(2));
    EXPECT_EQ(frame_->Chosen, QStringList{QStringLiteral("Audio\\Amps")});

    // A frame without a favourites key neither reads nor writes any.
    TTestFrame keyless(host_, QString());
    // Favourites were saved above under "Test", and none of them may turn up in a frame that has
    // no key.
    EXPECT_EQ(keyless.Favorites().GetCount(), 0);
}

TEST_F(CategoriesBaseTest, AFavouritesSaveThatFailsWhenTheFrameGoesIsReportedAndGoesNoFurther) {
    ASSERT_TRUE(DropFavorite(QStringLiteral("Gamma")));
    // A folder where the registry's lock file belongs: every write of the registry fails.
    const QString lock = QString::fromLocal8Bit(qgetenv("SELFIX_REGISTRY")) + ".lock";
    // A lock file left from an earlier write would stop a folder of the same name from being made.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
    {
        TWarningLog log;
        // The save runs in the destructor, and an exception leaving a destructor ends the program,
        // so the failure has to be caught there and turned into exactly one warning.
        EXPECT_NO_THROW(frame_.reset());
        EXPECT_EQ(log.With(QStringLiteral("favourite categories")).size(), 1)
            << log.All().join('\n').toStdString();
    }
    // Frees the path again, so that the registry's lock file can be made there as usual.
    ASSERT_TRUE(QDir(lock).removeRecursively());
}

TEST_F(CategoriesBaseTest, AFavouriteWhoseNodeIsGoneStaysAndOpensNothing) {
    ASSERT_TRUE(DropFavorite(QStringLiteral("Gamma")));
    // The entry is removed with its leading space, since Texts holds the raw form. The rebuilt
    // tree then has no node for the key "T;Gamma".
    frame_->Texts.removeAll(QStringLiteral(" Gamma"));
    frame_->BuildTree();
    frame_->Chosen.clear();
    frame_->OpenFavorite(frame_->FavoritesTree()->topLevelItem(0));
    EXPECT_TRUE(frame_->Chosen.isEmpty());
    // The favourite is kept although its node cannot be found, so it works again should the node
    // come back.
    EXPECT_EQ(frame_->Favorites().GetCount(), 1);
}

TEST_F(CategoriesBaseTest, SelectCategoryFollowsThePagesAndOpensOnlyWhenAsked) {
    TCategoryTreeView* tree = frame_->CategoryTree();
    // With false the node is only selected, which lets a page bring the tree in step without being
    // opened again itself.
    frame_->SelectCategory(QStringLiteral("Gamma"), false);
    EXPECT_EQ(tree->SelectedNode()->text(0), QStringLiteral("Gamma"));
    EXPECT_TRUE(frame_->Chosen.isEmpty());
    frame_->SelectCategory(QStringLiteral("Delta"), true);
    EXPECT_EQ(frame_->Chosen, QStringList{QStringLiteral("Delta")});
    // The selected node, and a value no node carries, change nothing.
    frame_->SelectCategory(QStringLiteral("Delta"), true);
    // The record was not cleared since Delta was opened, so a single "Delta" below shows that
    // neither of these two calls opened anything.
    frame_->SelectCategory(QStringLiteral("Omega"), true);
    EXPECT_EQ(frame_->Chosen, QStringList{QStringLiteral("Delta")});
    // The search by value reaches child nodes too.
    EXPECT_EQ(frame_->FindCategoryNode(QStringLiteral("Beta")),
              NodeNamed(tree, QStringLiteral("Beta")));
}

TEST(CategoriesBase, NodeKeysSplitIntoKindAndId) {
    // The split is at the first semicolon. More of them right after it are dropped, so "AC;;7"
    // gives "7", while a later one belongs to the id, as in "/a;b/". Without a semicolon the whole
    // text is the kind and the id is empty.
    const struct {
        const char* Key;
        const char* Kind;
        const char* Id;
    } cases[] = {
        {"PS;12", "PS", "12"},         {"VS", "VS", ""}, {"AC;;7", "AC", "7"},
        {"CIP;/a;b/", "CIP", "/a;b/"}, {";5", "", "5"},  {"", "", ""},
    };
    for (const auto& c : cases) {
        // Fresh strings for each case, so that a value left over from the case before cannot
        // satisfy the check.
        QString kind;
        QString id;
        TCategoriesBaseFrame::ParseFavoriteData(QString::fromLatin1(c.Key), kind, id);
        EXPECT_EQ(kind, QString::fromLatin1(c.Kind)) << c.Key;
        EXPECT_EQ(id, QString::fromLatin1(c.Id)) << c.Key;
    }
}

// ---- the problem solvers ----

class TSolversPageRecorder : public TRecordingPage, public IovSolverPageEntry {
public:
    // Records the text, the id and the number of children. "Circuits 29 2" is therefore a folder
    // with two entries, and a solver ends in 0.
    void OpenNode(const QModelIndex& node) override {
        Calls << QStringLiteral("%1 %2 %3")
                     .arg(node.data().toString())
                     .arg(node.data(kSolverNodeIdRole).toInt())
                     .arg(node.model()->rowCount(node));
    }
};

class SolverCategoriesTest : public FramesTest {
protected:
    // The frame is made but neither built nor activated, because the tests differ in what they
    // check before the tree exists.
    void SetUp() override {
        FramesTest::SetUp();
        host_.Pages[QStringLiteral("TSolversPage")] = &page_;
        frame_ = std::make_unique<TSolverCategoriesFrame>(host_);
    }
    TSolversPageRecorder page_;
    std::unique_ptr<TSolverCategoriesFrame> frame_;
};

TEST_F(SolverCategoriesTest, TheTreeOpensSolversAndListsFoldersOnThePage) {
    host_.ActivateNavigator(frame_.get());
    TCategoryTreeView* tree = frame_->CategoryTree();
    // One node for each row of the solver table, at whatever depth, so no row may be lost for want
    // of its parent.
    EXPECT_EQ(tree->FlatNodes().size(), SolverTreeRows().size());
    EXPECT_EQ(TopTexts(tree),
              (QStringList{QStringLiteral("Electricity"), QStringLiteral("Measurements")}));
    // The first activation opens "Electricity", the node it selects.
    EXPECT_EQ(page_.Calls, QStringList{QStringLiteral("Electricity 1 5")});

    page_.Calls.clear();
    // Solvers and folders go to the page through the same call. It is the child count that lets
    // the page tell them apart.
    frame_->OpenCategoryNode(NodeNamed(tree, QStringLiteral("Series Circuit")));
    frame_->OpenCategoryNode(NodeNamed(tree, QStringLiteral("Circuits")));
    frame_->OpenCategoryNode(NodeNamed(tree, QStringLiteral("Quadrangular")));
    EXPECT_EQ(page_.Calls,
              (QStringList{QStringLiteral("Series Circuit 11 0"), QStringLiteral("Circuits 29 2"),
                           QStringLiteral("Quadrangular 20 0")}));
    EXPECT_EQ(ChildTexts(NodeNamed(tree, QStringLiteral("Wedge Enclosures"))),
              (QStringList{QStringLiteral("Quadrangular"), QStringLiteral("Triangular")}));

    // The page's own way in: select by id, open when asked, and bring the group forward.
    auto* categories = qobject_cast<IovSolverCategories*>(frame_.get());
    ASSERT_NE(categories, nullptr);
    page_.Calls.clear();
    categories->SelectCategory(14, true);
    EXPECT_EQ(tree->SelectedNode()->text(0), QStringLiteral("Port Length"));
    // The node is already selected by now, so this second call must open nothing and the record
    // keeps a single entry.
    categories->SelectCategory(14, true);
    EXPECT_EQ(page_.Calls, QStringList{QStringLiteral("Port Length 14 0")});
    host_.Active = nullptr;
    categories->ShowSolverGroup();
    EXPECT_EQ(host_.Active, frame_.get());
}

TEST_F(SolverCategoriesTest, AFavouriteNamesItsSolverByIdAndShowsItsPicture) {
    frame_->BuildTree();
    TCategoryTreeView* tree = frame_->CategoryTree();
    EXPECT_EQ(frame_->GetNodeKey(NodeNamed(tree, QStringLiteral("Series Circuit"))),
              QStringLiteral("PS;11"));
    // The drop is called directly, without asking the drag-over handler first. It still takes the
    // tree's selected node, which is why each drop follows a selection.
    tree->SelectNode(NodeNamed(tree, QStringLiteral("Series Circuit")));
    frame_->NoFavoritesPanelDragDrop(tree);
    tree->SelectNode(NodeNamed(tree, QStringLiteral("Circuits")));
    frame_->NoFavoritesPanelDragDrop(tree);
    // Destroying the frame writes the favourites, and the new frame below reads them back.
    frame_.reset();

    frame_ = std::make_unique<TSolverCategoriesFrame>(host_);
    TCategoryTreeView* favorites = frame_->FavoritesTree();
    ASSERT_EQ(favorites->topLevelItemCount(), 2);
    // Before the tree is built a favourite shows as a folder, after it as its node does.
    EXPECT_EQ(NodeImageIndex(favorites->topLevelItem(0)), 37);
    frame_->BuildTree();
    // Once the tree exists the favourite takes over its node's picture: 92 for the solver, while
    // the folder "Circuits" keeps 37.
    EXPECT_EQ(NodeImageIndex(favorites->topLevelItem(0)), 92);
    EXPECT_EQ(NodeImageIndex(favorites->topLevelItem(1)), 37);
    EXPECT_EQ(NodeSelectedIndex(favorites->topLevelItem(1)), 38);
    // Set directly, because ActivateNavigator would also call GroupActivated, and this step is
    // only about opening the favourite.
    host_.Active = frame_.get();
    frame_->OpenFavorite(favorites->topLevelItem(0));
    EXPECT_EQ(page_.Calls.last(), QStringLiteral("Series Circuit 11 0"));
    // Another kind, or an id no node has, finds nothing.
    TovCategoryFavorite* other = frame_->Favorites().Add();
    // The id 11 exists but the kind is wrong; the next key has the right kind and an id no solver
    // has. Both parts must match.
    other->SetKey(QStringLiteral("P;11"));
    EXPECT_EQ(frame_->FindNodeOfFavorite(*other), nullptr);
    other->SetKey(QStringLiteral("PS;99"));
    EXPECT_EQ(frame_->FindNodeOfFavorite(*other), nullptr);
    // Taken out again before the frame goes, so that the made-up key is not saved with the others.
    frame_->Favorites().Remove(other);
}

// ---- the custom installs ----

class TInstallsPageRecorder : public TRecordingPage, public IovInstallsPageEntry {
public:
    // Folders are recorded just as they arrive, with the closing slash the frame keeps on its
    // paths, so a path without it would fail the comparison.
    void ShowProject(const QString& folder) override {
        Calls << QStringLiteral("project ") + folder;
    }
    void ShowVehicleFolder(const QString& folder) override {
        Calls << QStringLiteral("vehicle ") + folder;
    }
    void ShowYear(int year) override { Calls << QStringLiteral("year %1").arg(year); }
    void ShowOtherFolders() override { Calls << QStringLiteral("other"); }
};

class InstallCategoriesTest : public FramesTest {
protected:
    void SetUp() override {
        FramesTest::SetUp();
        // Ends in a slash, so the tests can append relative paths directly.
        installs_ = Folder(QStringLiteral("Custom Installs")) + QLatin1Char('/');
        // The first level is the vehicle's folder, the second its projects. "2004 Empty" holds
        // only a file and ".cache" is hidden, so neither may appear in the tree.
        for (const char* project :
             {"2005 X/P1", "2005 X/P2", "2003 Y/Q1", "Foo Z/R1", "2004 Empty", ".cache/x"})
            ASSERT_TRUE(QDir().mkpath(installs_ + QLatin1String(project)));
        QFile notes(installs_ + QStringLiteral("2004 Empty/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.close();
        // Made after the base's setup has set the registry and data folder. The installs path is
        // written before the frame exists, so the first build already finds it.
        data_ = std::make_unique<TApplicationData>(shell_, QStringList{QStringLiteral("selfix")});
        data_->GetSettings().WriteString(QStringLiteral("InstallsPath"), installs_);
        host_.DataModule = data_.get();
        host_.Pages[QStringLiteral("TInstallsPage")] = &page_;
        frame_ = std::make_unique<TInstallCategoriesFrame>(host_);
    }
    void TearDown() override {
        // The frame goes first: it reaches the data module through the host and saves its
        // favourites on destruction, which must happen before the base's teardown unsets the
        // registry variable.
        frame_.reset();
        data_.reset();
        FramesTest::TearDown();
    }

    void Broadcast(int message, const QString& path, const QString& name = QString()) {
        // The members are filled in another order than the parameters: the name comes before the
        // path, and the first is left empty.
        TInstallChange change{QString(), name, path};
        // A separate sender, so the message comes from someone other than the frame. Like the
        // change it lives only during this call, and the tests check the tree right after it.
        TovMessageReceiver sender;
        data_->GetMessageDispatcher().Broadcast(message, &change, &sender);
    }
    // Looked up anew at each use, because messages and rebuilds delete nodes and a pointer kept
    // from before could dangle.
    QTreeWidgetItem* Node(const QString& text) { return NodeNamed(frame_->CategoryTree(), text); }

    // Declared before data_, which is built on it, so it is also destroyed after it.
    TFakeAppShell shell_;
    std::unique_ptr<TApplicationData> data_;
    TInstallsPageRecorder page_;
    std::unique_ptr<TInstallCategoriesFrame> frame_;
    QString installs_;
};

TEST_F(InstallCategoriesTest, VehicleFoldersStandUnderTheirYearsLatestFirstAndOtherLast) {
    host_.ActivateNavigator(frame_.get());
    TCategoryTreeView* tree = frame_->CategoryTree();
    // A leading year in the folder's name is split off: "2005 X" gives vehicle X under 2005. "Foo
    // Z" has none and goes under "Other", which stays last.
    EXPECT_EQ(TopTexts(tree), (QStringList{QStringLiteral("2005"), QStringLiteral("2003"),
                                           QStringLiteral("Other")}));
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("2005"))), QStringList{QStringLiteral("X")});
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("X"))),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    // Under "Other" the vehicle level is left out: R1 stands there directly, not under "Foo Z".
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("Other"))), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(frame_->GetNodeKey(Node(QStringLiteral("P2"))),
              QStringLiteral("CIP;") + installs_ + QStringLiteral("2005 X/P2/"));
    // The path table must lead to the very node in the tree, and its keys carry the closing slash
    // too.
    EXPECT_EQ(frame_->GetProjectPaths().Find(installs_ + QStringLiteral("2003 Y/Q1/")),
              Node(QStringLiteral("Q1")));
    EXPECT_EQ(frame_->HelpPanel()->Caption(),
              QStringLiteral("Click the categories below to view the various areas available"));

    // What each kind of node shows on the page; the first activation opened the first node.
    EXPECT_EQ(page_.Calls, QStringList{QStringLiteral("year 2005")});
    page_.Calls.clear();
    // One node of each kind: a project, a vehicle, a year and "Other". As "Other" has a single
    // vehicle folder at this point, it shows that folder itself.
    for (const char* text : {"P1", "X", "2003", "Other"})
        frame_->OpenCategoryNode(Node(QString::fromLatin1(text)));
    EXPECT_EQ(page_.Calls,
              (QStringList{QStringLiteral("project ") + installs_ + QStringLiteral("2005 X/P1/"),
                           QStringLiteral("vehicle ") + installs_ + QStringLiteral("2005 X/"),
                           QStringLiteral("year 2003"),
                           QStringLiteral("vehicle ") + installs_ + QStringLiteral("Foo Z/")}));
    // Several folders without a year are listed together.
    ASSERT_TRUE(QDir().mkpath(installs_ + QStringLiteral("Bar W/S1")));
    frame_->BuildTree();
    page_.Calls.clear();
    frame_->OpenCategoryNode(Node(QStringLiteral("Other")));
    EXPECT_EQ(page_.Calls, QStringList{QStringLiteral("other")});
    // The projects are in order of their own names: by folder, S1 of "Bar W" would stand before R1
    // of "Foo Z".
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("Other"))),
              (QStringList{QStringLiteral("R1"), QStringLiteral("S1")}));
    // Nothing reaches the page while another group is active.
    host_.Active = nullptr;
    page_.Calls.clear();
    frame_->OpenCategoryNode(Node(QStringLiteral("P1")));
    EXPECT_TRUE(page_.Calls.isEmpty());
    Shots(frame_.get(), QStringLiteral("install-categories"));
}

TEST_F(InstallCategoriesTest, TheInstallsPagesMessagesKeepTheTreeInStep) {
    host_.ActivateNavigator(frame_.get());
    // A project of a new year goes first; one whose vehicle folder has no year goes under
    // "Other" like every routine files it.
    ASSERT_TRUE(QDir().mkpath(installs_ + QStringLiteral("2007 N/N1")));
    // The folder is made on disk before the message goes out, as with a project that has really
    // been created.
    Broadcast(ovmInstallCreated, installs_ + QStringLiteral("2007 N/N1/"));
    ASSERT_TRUE(QDir().mkpath(installs_ + QStringLiteral("Baz V/T1")));
    Broadcast(ovmInstallCreated, installs_ + QStringLiteral("Baz V/T1/"));
    TCategoryTreeView* tree = frame_->CategoryTree();
    EXPECT_EQ(TopTexts(tree), (QStringList{QStringLiteral("2007"), QStringLiteral("2005"),
                                           QStringLiteral("2003"), QStringLiteral("Other")}));
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("Other"))),
              (QStringList{QStringLiteral("R1"), QStringLiteral("T1")}));
    // The project created last is also the one selected.
    EXPECT_EQ(tree->SelectedNode(), Node(QStringLiteral("T1")));

    // A new name shows as the folder's name and is found under its new path.
    Broadcast(ovmInstallChanged, installs_ + QStringLiteral("2007 N/N1/"),
              QStringLiteral("12 Volt"));
    // The folder on disk is not renamed here, so the message alone changes the node. It carries
    // the old path and the new name, from which "2007 N/N1/" becomes "2007 N/12 Volt/".
    EXPECT_EQ(ChildTexts(Node(QStringLiteral("N"))), QStringList{QStringLiteral("12 Volt")});
    EXPECT_EQ(frame_->GetProjectPaths().Find(installs_ + QStringLiteral("2007 N/12 Volt/")),
              Node(QStringLiteral("12 Volt")));

    // Deleting a vehicle's last project takes the vehicle, and a year's last vehicle the year.
    Broadcast(ovmInstallDeleted, installs_ + QStringLiteral("2007 N/12 Volt/"));
    // The deletion named the path after the renaming, so it also shows that the node was filed
    // under it. N had no other project and 2007 no other vehicle, so both go.
    EXPECT_EQ(Node(QStringLiteral("2007")), nullptr);
    EXPECT_EQ(Node(QStringLiteral("N")), nullptr);
    // The deleted project was the one shown: its vehicle is chosen, not a neighbouring project.
    tree->SelectNode(Node(QStringLiteral("P1")));
    page_.Calls.clear();
    Broadcast(ovmInstallDeleted, installs_ + QStringLiteral("2005 X/P1/"));
    // X still has P2, so unlike N above it stays in the tree.
    EXPECT_NE(Node(QStringLiteral("X")), nullptr);
    EXPECT_EQ(tree->SelectedNode(), Node(QStringLiteral("X")));
    EXPECT_EQ(page_.Calls,
              QStringList{QStringLiteral("vehicle ") + installs_ + QStringLiteral("2005 X/")});
    // The host's FindPage returns a page only while it is marked open, so the closing checked
    // below must not depend on what was shown before.
    host_.Open.insert(QStringLiteral("TInstallsPage"));
    for (const char* project : {"2005 X/P2/", "2003 Y/Q1/", "Foo Z/R1/", "Baz V/T1/"})
        Broadcast(ovmInstallDeleted, installs_ + QLatin1String(project));
    // The very last one empties the tree, which says how to begin, and closes the page.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // A list of exactly one: the page is closed when the tree becomes empty, not after each
    // project on the way.
    EXPECT_EQ(host_.Closed, QList<TBasePage*>{&page_});
    EXPECT_TRUE(
        frame_->HelpPanel()->Caption().startsWith(QStringLiteral("To add a custom install")));
    // Messages about folders the tree does not know change nothing.
    Broadcast(ovmInstallDeleted, installs_ + QStringLiteral("2001 Q/Q/"));
    Broadcast(ovmInstallChanged, installs_ + QStringLiteral("2001 Q/Q/"), QStringLiteral("R"));
    // The tree is empty already, so this shows that the unknown paths added no year or vehicle
    // node.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(InstallCategoriesTest, AFavouriteProjectIsFoundByItsFolder) {
    frame_->BuildTree();
    TCategoryTreeView* tree = frame_->CategoryTree();
    tree->SelectNode(Node(QStringLiteral("Q1")));
    ASSERT_TRUE(frame_->NoFavoritesPanelDragOver(tree));
    frame_->NoFavoritesPanelDragDrop(tree);
    // Year nodes have no folder of their own, so no key.
    tree->SelectNode(Node(QStringLiteral("2003")));
    // Without a key nothing could be saved to find the node by again, so the drop is refused
    // before it happens.
    EXPECT_FALSE(frame_->NoFavoritesPanelDragOver(tree));
    const TovCategoryFavorite& favorite = *frame_->Favorites().GetItems(0);
    // The favourite's key holds the project's folder, and that path leads back to the node.
    EXPECT_EQ(frame_->FindNodeOfFavorite(favorite), Node(QStringLiteral("Q1")));
    EXPECT_EQ(frame_->GetFavoriteImageIndex(favorite), 37);
    EXPECT_EQ(frame_->GetFavoriteSelectedIndex(favorite), 38);
}

} // namespace

// The "Favorite Vehicles" frame over the data module's favourites, against the test server's
// demo vehicles: which commands each selection allows, renaming in place, the description the
// service gives, deleting and clearing after the user's Yes, and displaying a favourite; and the
// "Add Favorite" dialog.

#include "foundation/controls/cxOfficeGizmo.h"
#include "model/ovFavorites.h"
#include "model/ovPrompter.h"
#include "shell/vehicles/fAddFavorite.h"
#include "shell/vehicles/fVehicleFavorites.h"
#include "shell/vehicles/uLinkRow.h"
#include "tests/shell/ServerFramesFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/QStringPrinter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class VehicleFavoritesTest : public ServerFramesTest {
protected:
    void SetUp() override {
        ServerFramesTest::SetUp();
        // Each test counts and compares the entire list, so whatever the data module brought along
        // is removed first.
        Favorites().Clear();
    }

    // The same list the frame shows, so a change made through the frame can be checked here
    // without asking the frame.
    TovVehicleFavoriteList& Favorites() { return data_->GetVehicleFavorites(); }

    // Only the list changes. A frame that has already been built shows the new favourite after
    // AddFavoriteNode or another BuildTree.
    TovVehicleFavorite* AddFavorite(const QString& name, int vehicleId) {
        TovVehicleFavorite* favorite = Favorites().Add();
        favorite->SetName(name);
        favorite->SetVehicleId(vehicleId);
        return favorite;
    }

    // Two demo vehicles of the first make.
    static std::pair<int, int> TwoVehicles() {
        // Needs a first make with at least two vehicles. Tests that display a favourite rely on
        // the two ids being different vehicles.
        const auto rows = Catalogue().BrowseRows(Catalogue().Makes().front().Id);
        return {rows.at(0)->Id, rows.at(1)->Id};
    }

    // The texts of the root's children, in order.
    static QStringList FavoriteTexts(const TVehicleFavoritesFrame& frame) {
        // Before the tree is built there is no root, and the result is an empty list instead of a
        // null access.
        QStringList texts;
        if (const QTreeWidgetItem* root = frame.RootNode())
            for (int i = 0; i < root->childCount(); ++i)
                texts << root->child(i)->text(0);
        return texts;
    }
    // The list's side of the comparison with FavoriteTexts: equal results mean that the tree and
    // the list hold the same names in the same order.
    static QStringList Names(const TovVehicleFavoriteList& favorites) {
        QStringList names;
        for (int i = 0; i < favorites.GetCount(); ++i)
            names << favorites.GetItems(i)->Name();
        return names;
    }
};

TEST_F(VehicleFavoritesTest, TheTreeHasTheRootAndOneNodePerFavoriteInListOrder) {
    const auto [first, second] = TwoVehicles();
    AddFavorite(QStringLiteral("Shop truck"), first);
    AddFavorite(QStringLiteral("Tom & Jerry's van"), second);
    TVehicleFavoritesFrame frame(host_, shell_);
    frame.BuildTree();

    ASSERT_EQ(frame.CategoryTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = frame.RootNode();
    EXPECT_EQ(root->text(0), QStringLiteral("Favorites"));
    // The root has the same picture selected or not, and so do the favourites with 35, so
    // selecting a node does not change its icon.
    EXPECT_EQ(NodeImageIndex(root), 39);
    EXPECT_EQ(NodeSelectedIndex(root), 39);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(frame.CategoryTree()->SelectedNode(), root);
    EXPECT_EQ(FavoriteTexts(frame),
              (QStringList{QStringLiteral("Shop truck"), QStringLiteral("Tom & Jerry's van")}));
    // Child i must stand for entry i of the list. Comparing the objects catches a mix-up that
    // equal names would hide.
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_EQ(TVehicleFavoritesFrame::VehicleFavoriteOfNode(root->child(i)),
                  Favorites().GetItems(i));
        EXPECT_EQ(NodeImageIndex(root->child(i)), 35);
        EXPECT_EQ(NodeSelectedIndex(root->child(i)), 35);
    }
    // The frame keeps no category favourites and shows only its tree and its commands.
    EXPECT_TRUE(frame.GetFavoritesKey().isEmpty());
    EXPECT_FALSE(frame.FavoritesVisible());
    // isHidden is used because the frame is never shown here: isVisible would be false for every
    // panel and prove nothing.
    EXPECT_TRUE(frame.FavoritesHeaderPanel()->isHidden());
    EXPECT_TRUE(frame.HeaderPanel()->isHidden());
    EXPECT_EQ(frame.HelpContext(), 19);

    // A favourite added later joins under the root, selected; a rebuild keeps the order.
    TovVehicleFavorite* added = AddFavorite(QStringLiteral("Demo"), first);
    // The favourite is already in the list when its node is added; the call puts in the node and
    // selects it, without a rebuild.
    frame.AddFavoriteNode(*added);
    EXPECT_EQ(FavoriteTexts(frame).last(), QStringLiteral("Demo"));
    EXPECT_EQ(TVehicleFavoritesFrame::VehicleFavoriteOfNode(frame.CategoryTree()->SelectedNode()),
              added);
    frame.BuildTree();
    EXPECT_EQ(FavoriteTexts(frame), Names(Favorites()));
}

TEST_F(VehicleFavoritesTest, AFavoriteAddedBeforeTheTreeWasBuiltBuildsItSelected) {
    TVehicleFavoritesFrame frame(host_, shell_);
    // RootNode is null until the tree is first built, which is the state this test needs.
    ASSERT_EQ(frame.RootNode(), nullptr);
    TovVehicleFavorite* added = AddFavorite(QStringLiteral("First"), TwoVehicles().first);
    frame.AddFavoriteNode(*added);
    // The favourite is in the list before the call, so building the tree already gives it a node.
    // A further node added on top would show "First" twice.
    EXPECT_EQ(FavoriteTexts(frame), QStringList{QStringLiteral("First")});
    EXPECT_EQ(TVehicleFavoritesFrame::VehicleFavoriteOfNode(frame.CategoryTree()->SelectedNode()),
              added);
}

TEST_F(VehicleFavoritesTest, TheCommandsAreEnabledByTheSelectionAndTheList) {
    // Root needs no branch of its own in the loop, because BuildTree leaves the root selected.
    enum TSelection { None, Root, Favorite };
    struct Case {
        const char* Name;
        int Favorites;
        TSelection Selection;
        bool NodeCommands; // display, rename, restore, delete
        // Kept apart from the node commands because clearing depends on the list alone: with two
        // favourites it is enabled even when nothing is selected.
        bool Clear;
    };
    const Case cases[] = {
        {"no favourites, root selected", 0, Root, false, false},
        {"no favourites, nothing selected", 0, None, false, false},
        {"favourites, root selected", 2, Root, false, true},
        {"favourites, nothing selected", 2, None, false, true},
        {"favourites, one selected", 2, Favorite, true, true},
    };
    const auto [first, second] = TwoVehicles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The frame of the previous case was destroyed at the end of the loop body, so no tree
        // still refers to the favourites removed here.
        Favorites().Clear();
        if (c.Favorites > 0) {
            AddFavorite(QStringLiteral("One"), first);
            AddFavorite(QStringLiteral("Two"), second);
        }
        TVehicleFavoritesFrame frame(host_, shell_);
        frame.BuildTree();
        TCategoryTreeView* tree = frame.CategoryTree();
        if (c.Selection == None)
            tree->ClearNodeSelection();
        else if (c.Selection == Favorite)
            tree->SelectNode(frame.RootNode()->child(1));

        using F = TVehicleFavoritesFrame;
        for (const F::TCommand command : {F::fcDisplay, F::fcRename, F::fcRestore, F::fcDelete}) {
            EXPECT_EQ(frame.Action(command)->isEnabled(), c.NodeCommands) << command;
            // The link follows its command.
            EXPECT_EQ(frame.Link(command)->isEnabled(), c.NodeCommands) << command;
        }
        EXPECT_EQ(frame.Action(F::fcClear)->isEnabled(), c.Clear);
        EXPECT_EQ(frame.Link(F::fcClear)->isEnabled(), c.Clear);
        // In-place editing is allowed where renaming is: never on the root.
        EXPECT_FALSE(frame.RootNode()->flags() & Qt::ItemIsEditable);
        // Editing is a flag on each node, so every favourite has it, whichever node the case
        // selected.
        for (int i = 0; i < frame.RootNode()->childCount(); ++i)
            EXPECT_TRUE(frame.RootNode()->child(i)->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(VehicleFavoritesTest, RenamingInPlaceNamesTheFavoriteDistinctlyAndNeverEmpty) {
    const auto [first, second] = TwoVehicles();
    AddFavorite(QStringLiteral("Shop truck"), first);
    TovVehicleFavorite* van = AddFavorite(QStringLiteral("Van"), second);
    TVehicleFavoritesFrame frame(host_, shell_);
    frame.resize(240, 400);
    // The in-place editor is a real child widget of the tree and receives key presses, so the
    // frame has to be on screen.
    frame.show();
    frame.BuildTree();
    QTreeWidgetItem* node = frame.RootNode()->child(1);
    frame.CategoryTree()->SelectNode(node);

    // What the user types into the in-place editor, and the name that comes of it.
    struct Case {
        const char* Typed;
        const char* Name;
    };
    // The rows build on each other, since they rename the same favourite in turn. The last two
    // expect "Shop truck (2)" because that is the name the second row left, and text of blanks
    // alone counts as empty.
    const Case cases[] = {
        {"Customer's van", "Customer's van"},
        // Names are the registry value names: a second "Shop truck" would overwrite the first.
        {"Shop truck", "Shop truck (2)"},
        // An empty name would be the key's default value, which is never read back.
        {"", "Shop truck (2)"},
        {"   ", "Shop truck (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        frame.Action(TVehicleFavoritesFrame::fcRename)->trigger();
        // Qt places the editor of an item view inside its viewport, which makes it possible to
        // find it there by type.
        auto* editor = frame.CategoryTree()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "the rename command opens the in-place editor";
        editor->setText(QString::fromLatin1(c.Typed));
        // Return commits the text, so the name rules are applied on the same path as for a user.
        QTest::keyClick(editor, Qt::Key_Return);
        // Processing events closes the editor but does not carry out its deferred deletion, which
        // has to be sent separately.
        QApplication::processEvents();
        // The closed editor goes, so that the next one is the only one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(van->Name(), QString::fromLatin1(c.Name));
        // The node has to show the name finally given and not the text typed, or a refused name
        // would stay visible in the tree.
        EXPECT_EQ(node->text(0), van->Name());
    }
    // The number goes to the favourite being renamed; the one that already had the name keeps it
    // unchanged.
    EXPECT_EQ(Names(Favorites()),
              (QStringList{QStringLiteral("Shop truck"), QStringLiteral("Shop truck (2)")}));
}

TEST_F(VehicleFavoritesTest,
       RestoreDescriptionTakesTheServicesCaptionAndKeepsANameItCannotReplace) {
    const int known = TwoVehicles().first;
    constexpr int kGone = 987654321;
    // The second half of the test needs an id the service cannot resolve, so the catalogue is
    // asked first.
    ASSERT_EQ(Catalogue().FindVehicle(kGone), nullptr);
    TovVehicleFavorite* truck = AddFavorite(QStringLiteral("My truck"), known);
    TovVehicleFavorite* gone = AddFavorite(QStringLiteral("Sold car"), kGone);
    TVehicleFavoritesFrame frame(host_, shell_);
    frame.BuildTree();

    frame.CategoryTree()->SelectNode(frame.RootNode()->child(0));
    frame.Action(TVehicleFavoritesFrame::fcRestore)->trigger();
    // The expected caption is asked for by the same id. It must not be empty, or the comparisons
    // would also accept a favourite whose name was wiped.
    const QString caption = data_->GetVehicleCaptionById(known);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(truck->Name(), caption);
    EXPECT_EQ(frame.RootNode()->child(0)->text(0), caption);

    // The service knows the vehicle no more: the favourite keeps its name, never an empty one.
    frame.CategoryTree()->SelectNode(frame.RootNode()->child(1));
    frame.Action(TVehicleFavoritesFrame::fcRestore)->trigger();
    EXPECT_EQ(gone->Name(), QStringLiteral("Sold car"));
    EXPECT_EQ(frame.RootNode()->child(1)->text(0), QStringLiteral("Sold car"));
}

TEST_F(VehicleFavoritesTest, DeleteAndClearAskFirstAndChangeNothingOnNo) {
    const auto [first, second] = TwoVehicles();
    AddFavorite(QStringLiteral("One"), first);
    AddFavorite(QStringLiteral("Two"), second);
    TVehicleFavoritesFrame frame(host_, shell_);
    frame.BuildTree();
    using F = TVehicleFavoritesFrame;

    frame.CategoryTree()->SelectNode(frame.RootNode()->child(0));
    // The shell answers the question with this instead of showing a dialog. It is set again before
    // each command, so every question has its own answer.
    shell_.Answers = {ovmrCancel};
    frame.Action(F::fcDelete)->trigger();
    EXPECT_EQ(Names(Favorites()), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(FavoriteTexts(frame), Names(Favorites()));

    shell_.Answers = {ovmrOk};
    // The node is not selected again: the refused attempt left the tree as it was, so "One" is
    // still the selection that gets deleted.
    frame.Action(F::fcDelete)->trigger();
    EXPECT_EQ(Names(Favorites()), QStringList{QStringLiteral("Two")});
    EXPECT_EQ(FavoriteTexts(frame), Names(Favorites()));

    shell_.Answers = {ovmrCancel};
    frame.Action(F::fcClear)->trigger();
    EXPECT_EQ(Favorites().GetCount(), 1);
    EXPECT_EQ(FavoriteTexts(frame), Names(Favorites()));

    shell_.Answers = {ovmrOk};
    frame.Action(F::fcClear)->trigger();
    EXPECT_EQ(Favorites().GetCount(), 0);
    // Clearing removes the favourites and keeps the root, so the tree never becomes empty.
    ASSERT_EQ(frame.CategoryTree()->topLevelItemCount(), 1);
    EXPECT_EQ(frame.RootNode()->childCount(), 0);
    // The command has to follow the list at once, without another selection change by the user.
    EXPECT_FALSE(frame.Action(F::fcClear)->isEnabled());
    // Two deletions and two clearings, each asked once, the refused ones included. Clearing asks
    // even with a single favourite left.
    EXPECT_EQ(shell_.Dialogs.size(), 4);
}

TEST_F(VehicleFavoritesTest, DisplayAndADoubleClickShowTheFavoritesVehicle) {
    const auto [first, second] = TwoVehicles();
    AddFavorite(QStringLiteral("One"), first);
    AddFavorite(QStringLiteral("Two"), second);
    TVehicleFavoritesFrame frame(host_, shell_);
    frame.resize(240, 400);
    frame.show();
    frame.BuildTree();

    frame.CategoryTree()->SelectNode(frame.RootNode()->child(0));
    frame.Action(TVehicleFavoritesFrame::fcDisplay)->trigger();
    EXPECT_EQ(data_->CurrentVehicleId(), first);

    TCategoryTreeView* tree = frame.CategoryTree();
    // On the node's picture, where a double click opens it.
    const auto onPicture = [tree](QTreeWidgetItem* node) {
        const QRect row = tree->visualItemRect(node);
        return QPoint(row.left() + 8, row.center().y());
    };
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onPicture(frame.RootNode()->child(1)));
    EXPECT_EQ(data_->CurrentVehicleId(), second);
    // On a node selected already, where a click renames, a double click displays and leaves the
    // name alone.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onPicture(frame.RootNode()->child(0)));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onPicture(frame.RootNode()->child(0)));
    // Item views delay editing by a click for the double-click interval. Waiting longer than that,
    // with 200 ms to spare, gives a pending rename time to open its editor, so finding none means
    // something.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(data_->CurrentVehicleId(), first);
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);
    // A double click on the root displays nothing.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onPicture(frame.RootNode()));
    // The root stands for no favourite, so the vehicle shown before must remain current.
    EXPECT_EQ(data_->CurrentVehicleId(), first);

    tree->SelectNode(frame.RootNode()->child(0));
    Shots(&frame, QStringLiteral("vehicle-favorites-frame"));
}

TEST(AddFavoriteForm, OkGivesTheNameCancelAddsNothingAndHelpShowsWhenTheProgramHasIt) {
    // This test does not use the fixture, so the application object that widgets need is requested
    // here before the first one is made.
    TestApplication();
    QList<int> helpShown;
    TAddFavoriteForm withHelp(nullptr, [&](int context) { helpShown << context; });
    EXPECT_EQ(withHelp.windowTitle(), QStringLiteral("Add Favorite"));
    EXPECT_TRUE(withHelp.OkButton()->isDefault());
    EXPECT_FALSE(withHelp.HelpButton()->isHidden());
    withHelp.HelpButton()->click();
    // The dialog passes the same help context, 19, that the favourites frame reports for itself.
    EXPECT_EQ(helpShown, QList<int>{19});
    EXPECT_GE(withHelp.width(), 330);
    EXPECT_GE(withHelp.height(), 190);

    struct Case {
        // A pointer to the accessor lets one loop body press either button on a fresh dialog.
        QPushButton* (TAddFavoriteForm::*Button)() const;
        int Result;
    };
    for (const Case c : {Case{&TAddFavoriteForm::OkButton, QDialog::Accepted},
                         Case{&TAddFavoriteForm::CancelButton, QDialog::Rejected}}) {
        // An empty help callback stands for a program without help, and the button must then be
        // hidden, not merely do nothing.
        TAddFavoriteForm dialog(nullptr, {});
        EXPECT_TRUE(dialog.HelpButton()->isHidden());
        dialog.NameEdit()->setText(QStringLiteral("2004 AURELIX UMBRA SEDAN"));
        // exec blocks until the dialog closes, so the click is queued beforehand and runs inside
        // its event loop. Capturing by reference is fine because exec returns before the loop
        // variable ends.
        QTimer::singleShot(0, &dialog, [&] { (dialog.*c.Button)()->click(); });
        EXPECT_EQ(dialog.exec(), c.Result);
        // The text stays readable after either button. The caller has to go by the result of exec,
        // since the name alone does not tell whether it was accepted.
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("2004 AURELIX UMBRA SEDAN"));
    }

    UseDefaultIconTheme();
    // The dialogs below receive a pointer to this list, so it is declared outside the lambda and
    // outlives each of them.
    TcxImageList images32(32);
    FillImageList(images32);
    AtScreenshotFonts([&](double points) {
        // A new dialog is made for each font size, so its layout is worked out with that font and
        // not adapted from the previous one.
        TAddFavoriteForm dialog(&images32, [](int) {});
        const QString name = QStringLiteral("2016 AURELIX UMBRA HATCHBACK SPORT LIMITED EDITION");
        dialog.NameEdit()->setText(name);
        dialog.show();
        // The sizes measured below are meaningful only after the shown dialog has been laid out.
        QApplication::processEvents();
        const QString shot = QStringLiteral("add-favorite-%1pt").arg(points);
        SaveShot(&dialog, shot);
        // The header's title, the texts and the buttons fit; the proposed name shows whole,
        // from its start.
        ExpectLayoutHolds(dialog, shot);
        // The width inside the edit's frame must cover the text's full advance in the current
        // font, so no part of this long name has to be scrolled to.
        EXPECT_GE(dialog.NameEdit()->contentsRect().width(),
                  dialog.NameEdit()->fontMetrics().horizontalAdvance(name))
            << shot.toStdString();
        // QLineEdit's setText leaves the cursor at the end, which would scroll a long name to its
        // tail. The form has to move it back to the start.
        EXPECT_EQ(dialog.NameEdit()->cursorPosition(), 0);
        dialog.hide();
    });
}

} // namespace

// The attribute sheet against the in-process test server: the rows of a demo vehicle (blank
// hiding, the hidden category, the common-install and search prunings, products by manufacturer
// rank), edits that reach the server, a refused or unsaved edit, and collapsed rows kept from one
// run to the next.

#include "pages/info/fAttributeInfo.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxSearchBox.h"
#include "services/users/ovUsers_Intf.h"
#include "tests/foundation/TestPrinting.h"
#include "tests/pages/VehicleInfoModels.h"
#include "tests/support/TestApplication.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace {

// Shows a demo vehicle in the attribute frame and inspects the resulting grid rows through their
// tags, which lead back to the category, group, attribute or product behind a row. Start logs in,
// displays the vehicle and builds the frame; ShowRoot then fills the grid from the structure.
// After a change to the model, a setting or the search, the tests show the sheet again and look
// the rows up anew, holding on to model objects or ids rather than to old rows. Edits enter
// through the grid's ValueEdited and are checked at the server's call count, the attribute and the
// row.
std::vector<TcxVerticalGridRow*> RowsOf(const TcxVerticalGrid& grid, TAttributeRowTag::TKind kind) {
    std::vector<TcxVerticalGridRow*> rows;
    // A row without a tag is skipped, so the tag is tested before its kind is read.
    for (TcxVerticalGridRow* row : grid.AllRows())
        if (const TAttributeRowTag* tag = RowTag(row); tag && tag->Kind == kind)
            rows.push_back(row);
    return rows;
}

// Gives null when the sheet has no row for the attribute, which the tests use to tell that it is
// hidden.
TcxVerticalGridRow* AttributeRow(const TcxVerticalGrid& grid, int attributeId) {
    for (TcxVerticalGridRow* row : RowsOf(grid, TAttributeRowTag::rkAttribute))
        if (RowTag(row)->Attribute()->AttributeId() == attributeId)
            return row;
    return nullptr;
}

bool HasCategoryRow(const TcxVerticalGrid& grid, int categoryId) {
    for (TcxVerticalGridRow* row : RowsOf(grid, TAttributeRowTag::rkCategory))
        if (RowTag(row)->Category()->CategoryId() == categoryId)
            return true;
    return false;
}

class AttributeSheetTest : public ::testing::Test {
protected:
    // Qt widgets need an application object, so it is set up before a frame is built.
    void SetUp() override { TestApplication(); }
    void TearDown() override {
        // The frame works on the context taken from the models, so it has to go first.
        frame_.reset();
        models_.reset();
    }

    // The default user's edits are stored as local values; a test of shared values passes the
    // administrator instead.
    void Start(const char* user = kInstaller, const char* password = kInstallerPassword) {
        models_ = std::make_unique<TVehicleInfoModels>(user, password);
        models_->Display(RichDemoVehicle());
        // Taken after the vehicle is displayed and kept in a member, so that NewFrame can build
        // further frames on the same models.
        context_ = models_->Context();
        NewFrame();
    }
    void NewFrame() {
        // The old frame must be gone before the new one is built. It stores its collapsed rows
        // when it is destroyed, and the new one reads them as it starts; assigning alone would
        // build the new frame first.
        frame_.reset();
        frame_ = std::make_unique<TAttributeInfoFrame>(nullptr, context_);
        frame_->resize(700, 500);
    }
    TovAttributeCategory& Root() { return models_->StructureTrees->AttributeRoot(); }
    // The whole structure, as the vehicle information node shows it.
    void ShowRoot() {
        // The selection is made first because the category handed to the frame is read from it.
        models_->Trees.Select(AttributeNode(Root(), {QStringLiteral("Vehicle Information")}));
        frame_->ShowCategory(models_->Trees.Category.front());
    }
    TcxVerticalGrid& Grid() { return *frame_->VehicleGrid(); }
    TovAttribute& FindAttribute(int id) {
        TovAttribute* attribute = models_->StructureTrees->AttributeIndex().Find(id);
        EXPECT_NE(attribute, nullptr) << id;
        return *attribute;
    }

    std::unique_ptr<TVehicleInfoModels> models_;
    TVehicleInfoContext context_;
    std::unique_ptr<TAttributeInfoFrame> frame_;
};

TEST_F(AttributeSheetTest, BlankValuesAreHiddenUnlessShownAndCategory254NeverShows) {
    Start();
    ShowRoot();
    // Taken while blanks are hidden; its size is compared at the end with the number of rows when
    // they are shown.
    const auto shown = RowsOf(Grid(), TAttributeRowTag::rkAttribute);
    ASSERT_FALSE(shown.empty());
    for (const TcxVerticalGridRow* row : shown)
        EXPECT_FALSE(row->DisplayText().trimmed().isEmpty()) << row->Caption().toStdString();

    // A category whose attributes are all blank for the vehicle goes while blanks are hidden.
    TovAttributeCategory& speakers = *Root().Categories().Items(1);
    int speakerAttributes = 0;
    // Empties the shared, the local and the default value together, so that none of them leaves a
    // text for the row, and counts what it cleared.
    const auto clear = [&](TovAttribute& attribute) {
        attribute.SetValue(QString());
        attribute.SetLocalValue(QString());
        attribute.SetDefaultValue(QString());
        attribute.SetAttributeTypeId(1);
        ++speakerAttributes;
    };
    for (int i = 0; i < speakers.Attributes().GetCount(); ++i)
        clear(*speakers.Attributes().Items(i));
    for (int i = 0; i < speakers.Groups().GetCount(); ++i) {
        // Groups can hold groups, so the walk calls itself; a std::function is used because a
        // plain lambda cannot name itself.
        const std::function<void(TovAttributeGroup&)> walk = [&](TovAttributeGroup& group) {
            for (int a = 0; a < group.Attributes().GetCount(); ++a)
                clear(*group.Attributes().Items(a));
            for (int g = 0; g < group.Groups().GetCount(); ++g)
                walk(*group.Groups().Items(g));
        };
        walk(*speakers.Groups().Items(i));
    }
    // The category's own attributes and groups were cleared above; this reaches those of its
    // sub-categories.
    speakers.Categories().ForEachAttribute(clear);
    // Had nothing been cleared, the checks on the hidden category below would prove nothing.
    ASSERT_GT(speakerAttributes, 0);
    // A Boolean "NO" counts as blank.
    TovAttribute& flag = FindAttribute(15);
    flag.SetValue(QStringLiteral("NO"));
    flag.SetAttributeTypeId(2);

    // The model was changed behind the frame's back, so the sheet is shown again before the rows
    // are read.
    ShowRoot();
    EXPECT_FALSE(HasCategoryRow(Grid(), speakers.CategoryId()));
    EXPECT_EQ(AttributeRow(Grid(), 15), nullptr);

    frame_->SetHideBlankValues(false);
    ShowRoot();
    EXPECT_TRUE(HasCategoryRow(Grid(), speakers.CategoryId()));
    ASSERT_NE(AttributeRow(Grid(), 15), nullptr);
    // The row is there although it has no text, as blanks are now shown.
    EXPECT_EQ(AttributeRow(Grid(), 29)->DisplayText(), QString());
    int all = 0;
    // With blanks shown, the number of attribute rows must equal the number of attributes in the
    // structure.
    Root().Categories().ForEachAttribute([&](TovAttribute&) { ++all; });
    EXPECT_EQ(int(RowsOf(Grid(), TAttributeRowTag::rkAttribute).size()), all);
    EXPECT_GT(all, int(shown.size()));

    // The category numbered 254 is never a sub-category row.
    Root().Categories().Items(2)->SetCategoryId(254);
    ShowRoot();
    EXPECT_FALSE(HasCategoryRow(Grid(), 254));
    // Blanks are being shown at this point, so a missing row can only be due to the category's
    // number.
    EXPECT_EQ(AttributeRow(Grid(), 58), nullptr);
}

TEST_F(AttributeSheetTest, CommonInstallShowsOnlyItsAttributesAndTheirAncestors) {
    Start();
    TDADataTable& categories = models_->DataAbstract->CommonInstallCategoryTable();
    TDADataTable& attributes = models_->DataAbstract->CommonInstallAttributeTable();
    // Set once a category yields rows. Without it the test would pass on a sheet that stayed empty
    // throughout, because the loops over the rows would have nothing to check.
    bool checked = false;
    for (categories.First(); !categories.Eof(); categories.Next()) {
        // Built anew with the cursor on the present category, as the list of attributes that the
        // sheet may show for it.
        std::set<int> ids;
        if (!attributes.Active())
            attributes.Open();
        for (attributes.First(); !attributes.Eof(); attributes.Next())
            ids.insert(int(attributes.FieldValue(QStringLiteral("AttributeId")).Int()));
        // ShowCommonInstall works on the same table this loop walks, so the position is put back
        // afterwards and Next goes on from the right category.
        const TDABookmark bookmark = categories.GetBookmark();
        frame_->ShowCommonInstall();
        categories.GotoBookmark(bookmark);
        const auto rows = RowsOf(Grid(), TAttributeRowTag::rkAttribute);
        for (const TcxVerticalGridRow* row : rows)
            EXPECT_TRUE(ids.count(RowTag(row)->Attribute()->AttributeId()))
                << row->Caption().toStdString();
        for (TcxVerticalGridRow* row : Grid().AllRows()) {
            const TAttributeRowTag* tag = RowTag(row);
            // Categories and groups are the rows that may stand there just as ancestors; the other
            // kinds are not tested here.
            if (tag->Kind != TAttributeRowTag::rkCategory && tag->Kind != TAttributeRowTag::rkGroup)
                continue;
            // Looks for an attribute row at any depth. A category that holds a group that holds an
            // attribute passes; a category with nothing but empty groups fails, since it should
            // have been pruned.
            const std::function<bool(const TcxVerticalGridRow*)> below =
                [&](const TcxVerticalGridRow* r) {
                    for (int i = 0; i < r->ChildCount(); ++i)
                        if (RowTag(r->Child(i))->Kind == TAttributeRowTag::rkAttribute ||
                            below(r->Child(i)))
                            return true;
                    return false;
                };
            EXPECT_TRUE(below(row)) << row->Caption().toStdString();
        }
        checked = checked || !rows.empty();
    }
    EXPECT_TRUE(checked);
}

TEST_F(AttributeSheetTest, SearchKeepsMatchesWithTheirAncestorsAndColoursTheBox) {
    Start();
    ShowRoot();
    // A value that no caption and no other value holds.
    const auto rows = RowsOf(Grid(), TAttributeRowTag::rkAttribute);
    // The search term has to belong to a single row, or the expected result of one attribute row
    // would not hold.
    TcxVerticalGridRow* unique = nullptr;
    for (TcxVerticalGridRow* candidate : rows) {
        const QString value = candidate->DisplayText().toUpper();
        // Values under four characters are passed over, as they are easily part of some other
        // text.
        if (value.size() < 4)
            continue;
        bool alone = true;
        // Captions are compared for all rows, the candidate's own included; values for all rows
        // but the candidate. Both sides are in upper case, so a difference in case does not make a
        // value count as unique.
        for (TcxVerticalGridRow* other : Grid().AllRows())
            alone = alone && !other->Caption().toUpper().contains(value) &&
                    (other == candidate || !other->DisplayText().toUpper().contains(value));
        if (alone) {
            unique = candidate;
            break;
        }
    }
    ASSERT_NE(unique, nullptr);
    // The attribute is kept instead of the row, because the search fills the grid again.
    TovAttribute* target = RowTag(unique)->Attribute();
    // In lower case, so that the match also shows that the search ignores case.
    const QString term = unique->DisplayText().toLower();

    frame_->SearchBox()->Edit()->setText(term);
    frame_->SearchBox()->RunSearch();
    EXPECT_EQ(RowsOf(Grid(), TAttributeRowTag::rkAttribute).size(), 1u);
    TcxVerticalGridRow* found = AttributeRow(Grid(), target->AttributeId());
    ASSERT_NE(found, nullptr);
    // The match is marked in the colour that is also used for local data.
    EXPECT_EQ(found->ValueTextColor(), LocalDataColor());
    for (TcxVerticalGridRow* row : Grid().AllRows()) {
        if (row == found)
            continue;
        bool ancestor = false;
        // Climbs from the match to the top. A row that is not met on the way has no reason to be
        // left in the grid.
        for (const TcxVerticalGridRow* up = found->Parent(); up; up = up->Parent())
            ancestor = ancestor || up == row;
        EXPECT_TRUE(ancestor) << row->Caption().toStdString();
    }
    // Blue text in the box means that something was found; the term below that matches nothing
    // turns it red.
    EXPECT_EQ(frame_->SearchBox()->Edit()->palette().color(QPalette::Text), QColor(0, 0, 255));

    frame_->SearchBox()->Edit()->setText(QStringLiteral("qqzzqqzz"));
    frame_->SearchBox()->RunSearch();
    EXPECT_EQ(Grid().RowCount(), 0);
    EXPECT_EQ(frame_->SearchBox()->Edit()->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Cancelling shows the chosen category again.
    frame_->SearchBox()->CancelSearch();
    // The full number of attribute rows is back, without a new call to ShowRoot.
    EXPECT_EQ(RowsOf(Grid(), TAttributeRowTag::rkAttribute).size(), rows.size());
}

TEST_F(AttributeSheetTest, ProductsHangUnderTheirGroupByManufacturerRank) {
    Start();
    ShowRoot();
    // The group with the most manufacturers.
    TcxVerticalGridRow* products = nullptr;
    for (TcxVerticalGridRow* row : RowsOf(Grid(), TAttributeRowTag::rkProducts))
        if (!products || row->ChildCount() > products->ChildCount())
            products = row;
    ASSERT_NE(products, nullptr);
    // The order can be tested only with two manufacturers or more.
    ASSERT_GE(products->ChildCount(), 2);
    // The group is kept to find the same products row again after the sheet has been shown anew.
    const TovAttributeGroup* group = RowTag(products->Parent())->Group();
    ASSERT_NE(group, nullptr);
    QStringList before;
    std::vector<int> ids;
    for (int i = 0; i < products->ChildCount(); ++i) {
        const TcxVerticalGridRow* maker = products->Child(i);
        before << maker->Caption();
        ASSERT_GT(maker->ChildCount(), 0);
        // The manufacturer's id is taken from its first product, and the loop below checks that
        // the others under the same row share it.
        const TovProduct* product = RowTag(maker->Child(0))->Product();
        ids.push_back(product->ManufacturerID);
        for (int p = 0; p < maker->ChildCount(); ++p) {
            const TovProduct* each = RowTag(maker->Child(p))->Product();
            EXPECT_EQ(each->ManufacturerID, product->ManufacturerID);
            EXPECT_EQ(maker->Child(p)->Caption(), each->PartNumber);
            // The description is shown in upper case, while the part number in the caption is left
            // as it is.
            EXPECT_EQ(maker->Child(p)->DisplayText(), each->Description.toUpper());
        }
    }
    // Unranked names come by name; a rank of 2 then 5 puts the last two first, in that order.
    QStringList sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(before, sorted);
    // The rank is stored under the manufacturer's id, and the lower number comes first. With
    // makers A, B and C, giving C rank 2 and A rank 5 puts C first and A second.
    models_->RankSettings.WriteInteger(QString::number(ids.back()), 2);
    models_->RankSettings.WriteInteger(QString::number(ids.front()), 5);
    ShowRoot();
    TcxVerticalGridRow* again = nullptr;
    for (TcxVerticalGridRow* row : RowsOf(Grid(), TAttributeRowTag::rkProducts))
        if (RowTag(row->Parent())->Group() == group)
            again = row;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Child(0)->Caption(), before.back());
    EXPECT_EQ(again->Child(1)->Caption(), before.front());

    // A manufacturer switched off in a ranked list leaves.
    models_->RankSettings.WriteBool(QStringLiteral("Ranked"), true);
    // The switch has its own key beside the rank: for id 12 the rank is under "12" and the switch
    // under "12chk".
    models_->RankSettings.WriteBool(QString::number(ids.back()) + QStringLiteral("chk"), false);
    ShowRoot();
    for (TcxVerticalGridRow* row : RowsOf(Grid(), TAttributeRowTag::rkManufacturer))
        EXPECT_NE(row->Caption(), before.back());
}

// A text attribute of the vehicle with a value.
TcxVerticalGridRow* TextRow(TcxVerticalGrid& grid) {
    // Looks for a row that can be edited and has no local value yet, so that the first edit starts
    // from the shared value. Gives null if the sheet has none.
    for (TcxVerticalGridRow* row : RowsOf(grid, TAttributeRowTag::rkAttribute))
        if (row->Properties().Kind == ekText && !row->Properties().ReadOnly &&
            RowTag(row)->Attribute()->LocalValue().isEmpty())
            return row;
    return nullptr;
}

TEST_F(AttributeSheetTest, LocalEditsReachTheServerAndAValueEqualToTheSharedOneClearsThem) {
    Start();
    ShowRoot();
    TcxVerticalGridRow* row = TextRow(Grid());
    ASSERT_NE(row, nullptr);
    TovAttribute& attribute = *RowTag(row)->Attribute();
    // Kept as the expected hint, and as the text that is typed later to undo the local value.
    const QString shared = attribute.Value();

    Grid().ValueEdited(row, QStringLiteral("Local Blue"));
    // For this user an edit is one call for the local value and leaves the shared one alone.
    EXPECT_EQ(models_->Calls("SetLocalAttributeValue"), 1);
    EXPECT_EQ(models_->Calls("SetAttributeValue"), 0);
    // The typed text is turned into upper case before it is kept, and the row shows the same form.
    EXPECT_EQ(attribute.LocalValue(), QStringLiteral("LOCAL BLUE"));
    EXPECT_EQ(row->DisplayText(), QStringLiteral("LOCAL BLUE"));
    EXPECT_EQ(row->HeaderTextColor(), LocalDataColor());
    // The local value covers the shared one in the row, so the hint is where the shared one can
    // still be read.
    EXPECT_EQ(row->Hint(), QStringLiteral("Quellbrook Value: '%1'").arg(shared));

    // Typed in lower case, yet it counts as equal to the shared value. The server is still called,
    // because the local value it holds has to be cleared.
    Grid().ValueEdited(row, shared.toLower());
    EXPECT_EQ(models_->Calls("SetLocalAttributeValue"), 2);
    EXPECT_TRUE(attribute.LocalValue().isEmpty());
    // An invalid colour means that the row has none of its own, so the mark for local data is
    // gone.
    EXPECT_FALSE(row->HeaderTextColor().isValid());
    EXPECT_TRUE(row->Hint().isEmpty());
    EXPECT_TRUE(models_->Errors.isEmpty());
}

TEST_F(AttributeSheetTest, SharedEditsReachTheServer) {
    Start(kAdmin, kAdminPassword);
    ShowRoot();
    TcxVerticalGridRow* row = TextRow(Grid());
    ASSERT_NE(row, nullptr);
    TovAttribute& attribute = *RowTag(row)->Attribute();
    const QString shared = attribute.Value();
    Grid().ValueEdited(row, QStringLiteral("shared green"));
    // The administrator's edit goes to the call for the shared value, not to the local one.
    EXPECT_EQ(models_->Calls("SetAttributeValue"), 1);
    EXPECT_EQ(attribute.Value(), QStringLiteral("SHARED GREEN"));
    EXPECT_EQ(row->DisplayText(), QStringLiteral("SHARED GREEN"));
    // Put back, so that the other tests of the shared server see the demo value.
    Grid().ValueEdited(row, shared);
    EXPECT_EQ(attribute.Value(), shared);
    EXPECT_TRUE(models_->Errors.isEmpty());
}

TEST_F(AttributeSheetTest, ARefusedOrUnsavedEditShowsTheErrorAndTheStoredValue) {
    Start();
    ShowRoot();
    TcxVerticalGridRow* row = TextRow(Grid());
    ASSERT_NE(row, nullptr);
    TovAttribute& attribute = *RowTag(row)->Attribute();
    // The text from before both edits, which the row must show again after either failure.
    const QString stored = row->DisplayText();

    // The login result says the user may edit; the server decides per call and refuses.
    models_->Session->LoginResult()->SetCanEdit(true);
    Grid().ValueEdited(row, QStringLiteral("NOT ALLOWED"));
    // The call was made, so the refusal came from the server and not from the client's own check.
    EXPECT_EQ(models_->Calls("SetAttributeValue"), 1);
    ASSERT_EQ(models_->Errors.size(), 1);
    EXPECT_EQ(models_->Errors.front().toStdString(),
              "An exception was raised on the server: You are not allowed to change vehicle "
              "values.");
    EXPECT_EQ(row->DisplayText(), stored);
    EXPECT_EQ(attribute.Value(), stored);
    // Taken back so that the next edit goes to the local value again, as the last check of this
    // test expects.
    models_->Session->LoginResult()->SetCanEdit(false);

    // The server answers False for an attribute it does not know: nothing is kept.
    const int id = attribute.AttributeId();
    attribute.SetAttributeId(987654);
    Grid().ValueEdited(row, QStringLiteral("LOST"));
    // Put back before the assertions, so that a failing one does not leave the attribute with the
    // false number.
    attribute.SetAttributeId(id);
    // The errors collect in one list, so the second failure makes two.
    ASSERT_EQ(models_->Errors.size(), 2);
    EXPECT_EQ(models_->Errors.back(), QStringLiteral("The server did not save the new value."));
    EXPECT_EQ(row->DisplayText(), stored);
    EXPECT_TRUE(attribute.LocalValue().isEmpty());
}

TEST_F(AttributeSheetTest, CollapsedRowsSurviveARestart) {
    Start();
    // The frame of Start stores its own (empty) list when it goes: the earlier run's key is
    // written after that.
    frame_.reset();
    {
        TRegistry registry;
        // The inner scope destroys this registry object before the new frame reads the key.
        ASSERT_TRUE(registry.OpenKey(CollapsedGroupsKey(), true));
        registry.WriteInteger(QStringLiteral("AG;4242"), 0);
    }
    NewFrame();
    // The list is read when the frame is built, before a category is shown.
    EXPECT_EQ(frame_->CollapsedRows(), QStringList{QStringLiteral("AG;4242")});
    ShowRoot();
    const auto groups = RowsOf(Grid(), TAttributeRowTag::rkGroup);
    ASSERT_FALSE(groups.empty());
    const int groupId = RowTag(groups.front())->Group()->GroupId();
    // Collapsed in the grid alone; the registry entry is expected once the frame goes.
    groups.front()->SetExpanded(false);
    // Stands for the restart: the old frame stores its list as it is destroyed, and the new one
    // reads it.
    NewFrame();

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(CollapsedGroupsKey()));
    const QString key = QStringLiteral("AG;%1").arg(groupId);
    EXPECT_TRUE(registry.ValueExists(key));
    // The entry from the earlier run must still be there, so storing adds the new group to the
    // list that was read.
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("AG;4242")));
    EXPECT_EQ(registry.ReadInteger(key), 0);
    // The registry holds the entry; now the rows built from it must come up collapsed as well.
    ShowRoot();
    bool collapsed = false;
    for (TcxVerticalGridRow* row : RowsOf(Grid(), TAttributeRowTag::rkGroup))
        if (RowTag(row)->Group()->GroupId() == groupId)
            collapsed = !row->Expanded();
    EXPECT_TRUE(collapsed);
}

} // namespace

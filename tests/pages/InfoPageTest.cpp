// The vehicle information page on a demo vehicle of the in-process test server: a chosen node
// opens its sheet once (the same choice again does no work, the blank-values switch shows it
// again), the warnings strip, the header's height, the chat invitation, and screenshots of the
// page, the attribute sheet and the tabular view at two font sizes.

#include "foundation/controls/cxOfficeGizmo.h"
#include "model/ovAttributeStructure.h"
#include "model/ovForumStructure.h"
#include "pages/fAttributeInfo.h"
#include "pages/fCommunityInfo.h"
#include "pages/fInfo.h"
#include "pages/fTabularInfo.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "shell/uWatermarks.h"
#include "tests/foundation/TestPrinting.h"
#include "tests/pages/VehicleInfoTest.h"
#include "tests/support/AppFont.h"
#include "tests/support/TestScreenshot.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QString SaveScreenshot(QWidget& widget, const QString& name) {
    const QString path = ScreenshotPath(name);
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    return path;
}

class InfoPageTest : public VehicleInfoTest {
protected:
    void TearDown() override {
        page_.reset();
        VehicleInfoTest::TearDown();
    }
    void NewPage() {
        page_.reset();
        page_ = std::make_unique<TInfoPage>(nullptr, context_);
        page_->resize(900, 650);
        page_->show();
        RunEvents(30);
    }
    TovAttributeCategory& Category(int index) {
        return *models_->StructureTrees->AttributeRoot().Categories().Items(index);
    }
    void Choose(TovAttributeCategory& category) {
        models_->Trees.Select(
            AttributeNode(category, {QStringLiteral("Vehicle Information"), category.Category()}));
        page_->ShowSelectedCategory();
    }
    // A node of the first horizontal category, as the categories frame would carry it.
    TovCategoryNode TabularNode() {
        TDADataTable& categories = models_->DataAbstract->HorizontalCategoryTable();
        if (!categories.Active())
            categories.Open();
        categories.First();
        return BookmarkNode(
            TovCategoryTreeKind::CategoryTree, categories.GetBookmark(),
            {QStringLiteral("Vehicle Information"), QStringLiteral("Radio Wiring")});
    }

    std::unique_ptr<TInfoPage> page_;
};

TEST_F(InfoPageTest, AChosenNodeOpensItsSheetOnceAndAgainAfterTheBlankSwitch) {
    NewPage();
    Choose(Category(0));
    EXPECT_EQ(page_->LastRule(), TInfoRule::AttributeCategory);
    EXPECT_EQ(page_->ActiveSheet(), isAttributes);
    EXPECT_EQ(page_->SectionLabel()->text(), QStringLiteral("Vehicle Information/Radio"));
    EXPECT_EQ(page_->VehicleLabel()->text(), models_->Vehicle->GetVehicleDescription());
    const int rows = page_->AttributeInfoFrame()->VehicleGrid()->RowCount();
    EXPECT_GT(rows, 0);

    page_->ShowSelectedCategory();
    EXPECT_EQ(page_->LastRule(), TInfoRule::None);
    page_->RefreshPage();
    EXPECT_EQ(page_->LastRule(), TInfoRule::None);

    page_->SuppressLabelClick();
    EXPECT_EQ(page_->LastRule(), TInfoRule::AttributeCategory);
    EXPECT_EQ(models_->TreeRefreshes, 1);
    EXPECT_FALSE(models_->Vehicle->HideBlankValues());
    EXPECT_EQ(page_->SuppressLabel()->text(),
              QStringLiteral("This vehicle has blank values. To remove, click here."));
    EXPECT_GT(page_->AttributeInfoFrame()->VehicleGrid()->RowCount(), rows);
    page_->SuppressLabelClick();
    EXPECT_EQ(page_->SuppressLabel()->text(),
              QStringLiteral("Blank values in this vehicle were removed. To restore, click here."));

    // Two selected categories: one block per category.
    models_->Trees.Category = {AttributeNode(Category(0), {}), AttributeNode(Category(1), {})};
    page_->ShowSelectedCategory();
    TcxVerticalGrid& grid = *page_->AttributeInfoFrame()->VehicleGrid();
    ASSERT_EQ(grid.TopRowCount(), 2);
    EXPECT_EQ(grid.TopRow(0)->Caption(), Category(0).Category());
    EXPECT_EQ(grid.TopRow(1)->Caption(), Category(1).Category());

    // A tabular node shows the tabular sheet; a common-install node the attribute sheet.
    models_->Trees.Select(TabularNode());
    page_->ShowSelectedCategory();
    EXPECT_EQ(page_->LastRule(), TInfoRule::Tabular);
    EXPECT_EQ(page_->ActiveSheet(), isTabular);
    EXPECT_FALSE(page_->TabularInfoFrame()->Groups().empty());
    TDADataTable& installs = models_->DataAbstract->CommonInstallCategoryTable();
    installs.First();
    models_->Trees.Select(BookmarkNode(TovCategoryTreeKind::CommonInstallsTree,
                                       installs.GetBookmark(), {QStringLiteral("Radio")}));
    page_->ShowSelectedCategory();
    EXPECT_EQ(page_->LastRule(), TInfoRule::CommonInstall);
    EXPECT_EQ(page_->ActiveSheet(), isAttributes);
}

// The "Community" root shows the vehicle's topics on the Community sheet; a topic node shows that
// topic alone, its posts loaded once.
TEST_F(InfoPageTest, CommunityNodesShowTheVehiclesTopicsAndOneTopic) {
    models_->Display(101026); // a demo vehicle with topics of its own
    NewPage();
    TovTopicSearchResults& topics = models_->Vehicle->GetVehicleTopics();
    ASSERT_GT(topics.GetCount(), 0);
    TovCategoryNode community;
    community.Id = &topics;
    community.Path = {QStringLiteral("Community")};
    community.Role = TovCategoryNodeRole::CommunityRoot;
    models_->Trees.Select(community);
    page_->ShowSelectedCategory();
    EXPECT_EQ(page_->LastRule(), TInfoRule::Community);
    EXPECT_EQ(page_->ActiveSheet(), isCommunity);
    EXPECT_EQ(page_->CommunityInfoFrame()->TopicsView()->DataController()->RecordCount(),
              topics.GetCount());

    TovTopic& topic = *topics.GetItems(0);
    TovCategoryNode node;
    node.Id = &topic;
    node.Path = {QStringLiteral("Community"), topic.Subject()};
    node.Data.Kind = TovCategoryNodeData::ndTopic;
    node.Data.Object = &topic;
    models_->Trees.Select(node);
    page_->ShowSelectedCategory();
    EXPECT_EQ(page_->LastRule(), TInfoRule::Topic);
    EXPECT_EQ(page_->ActiveSheet(), isCommunity);
    EXPECT_GT(topic.Threads().GetCount(), 0);
}

TEST_F(InfoPageTest, WarningsShowOnEverySheetButInstalls) {
    // The demo data's own warnings become plain texts: the vehicle starts without any.
    models_->StructureTrees->AttributeStructure().Categories().ForEachAttribute(
        [](TovAttribute& attribute) {
            if (attribute.AttributeTypeId() == kWarningAttributeType)
                attribute.SetAttributeTypeId(1);
        });
    NewPage();
    Choose(Category(0));
    EXPECT_TRUE(page_->Warnings().isEmpty());
    EXPECT_FALSE(page_->WarningsPanel()->isVisible());

    // An attribute of the first category and one of its first group become warnings; the page
    // collects them for the next vehicle, a category's groups before its own attributes.
    const auto valued = [](TovAttributeList& list) -> TovAttribute* {
        for (int i = 0; i < list.GetCount(); ++i)
            if (!list.Items(i)->Value().trimmed().isEmpty())
                return list.Items(i);
        return nullptr;
    };
    TovAttribute* own = valued(Category(0).Attributes());
    TovAttribute* grouped = valued(Category(0).Groups().Items(0)->Attributes());
    ASSERT_TRUE(own && grouped);
    own->SetAttributeTypeId(kWarningAttributeType);
    grouped->SetAttributeTypeId(kWarningAttributeType);
    NewPage();
    Choose(Category(0));
    EXPECT_EQ(page_->Warnings(), (QStringList{grouped->Value().trimmed(), own->Value().trimmed()}));
    EXPECT_TRUE(page_->WarningsPanel()->isVisible());
    page_->SetActiveSheet(isInstalls);
    EXPECT_FALSE(page_->WarningsPanel()->isVisible());
    EXPECT_FALSE(page_->HeaderPanel()->isVisible());
    page_->SetActiveSheet(isTabular);
    EXPECT_TRUE(page_->WarningsPanel()->isVisible());
    EXPECT_TRUE(page_->HeaderPanel()->isVisible());

    int labels = 0, height = 0;
    page_->OnWarningsShown = [&](QWidget& form) {
        labels = int(form.findChildren<QLabel*>().size());
        height = form.height();
        SaveScreenshot(form, QStringLiteral("warnings"));
    };
    page_->WarningsLabelClick();
    EXPECT_EQ(labels, 2 * 2);
    EXPECT_GE(height, 254);
}

TEST_F(InfoPageTest, HeaderIsAsHighAsItsLabels) {
    NewPage();
    Choose(Category(0));
    RunEvents(30);
    int sum = 2;
    for (const QLabel* label :
         {page_->VehicleLabel(), page_->SectionLabel(), page_->SuppressLabel()}) {
        ASSERT_TRUE(label->isVisible());
        sum += label->height() - 2;
    }
    EXPECT_EQ(page_->HeaderPanel()->height(), sum + 8);
    EXPECT_EQ(page_->VehicleLabel()->y(), 2);
}

TEST_F(InfoPageTest, ClosingTheChatInvitationKeepsItClosed) {
    bool ran = false;
    context_.ChatVisible = [] { return true; };
    context_.RunChat = [&] { ran = true; };
    NewPage();
    EXPECT_TRUE(page_->ChatterwellPanel()->isVisible());
    page_->CloseChatInvitation();
    EXPECT_FALSE(page_->ChatterwellPanel()->isVisible());
    EXPECT_FALSE(models_->MainSettings.ReadBool(QStringLiteral("ChatterwellLinkVisible"), true));
    NewPage();
    EXPECT_FALSE(page_->ChatterwellPanel()->isVisible());
    EXPECT_FALSE(ran);
}

// The vehicle, the category names and the warnings come from the server: a tag in them is shown
// as written, never obeyed (a picture tag would load a file of this computer).
TEST_F(InfoPageTest, TheServersWordsAreNoMarkup) {
    QImage tall(4, 300, QImage::Format_RGB32);
    tall.fill(Qt::red);
    const QString file = models_->Folder.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(tall.save(file));
    const QString picture = QStringLiteral("<img src=\"%1\"><b>Radio</b>").arg(file);
    TovAttribute* warning = nullptr;
    for (int i = 0; i < Category(0).Attributes().GetCount() && !warning; ++i)
        warning = Category(0).Attributes().Items(i);
    ASSERT_TRUE(warning);
    // Values are kept upper-case: line breaks stand for the picture there.
    const QString breaks = QStringLiteral("A<BR><BR><BR><BR><BR><BR>B");
    warning->SetAttributeTypeId(kWarningAttributeType);
    warning->SetValue(breaks);
    NewPage();
    models_->Trees.Select(
        AttributeNode(Category(0), {QStringLiteral("Vehicle Information"), picture}));
    page_->ShowSelectedCategory();
    RunEvents(30);
    QLabel& section = *page_->SectionLabel();
    EXPECT_EQ(section.text(), QStringLiteral("Vehicle Information/") + picture);
    EXPECT_LT(section.heightForWidth(2000), 100);
    EXPECT_EQ(page_->VehicleLabel()->textFormat(), Qt::PlainText);

    ASSERT_TRUE(page_->Warnings().contains(breaks));
    std::vector<int> heights;
    int line = 0;
    page_->OnWarningsShown = [&](QWidget& form) {
        for (QLabel* label : form.findChildren<QLabel*>())
            if (label->text() == breaks) {
                heights.push_back(label->height());
                line = label->fontMetrics().height();
            }
    };
    page_->WarningsLabelClick();
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_LT(heights.front(), 2 * line);
}

// The blank-values switch takes the link colour of the look in use, again after a change of look.
TEST_F(InfoPageTest, TheSwitchTakesTheLinkColourOfTheLook) {
    QColor link(10, 20, 30);
    context_.HyperlinkColor = [&] { return link; };
    NewPage();
    EXPECT_EQ(page_->SuppressLabel()->palette().color(QPalette::WindowText), link);
    link = QColor(200, 0, 0);
    page_->ApplyLookAndFeel();
    EXPECT_EQ(page_->SuppressLabel()->palette().color(QPalette::WindowText), link);
}

TEST_F(InfoPageTest, Screenshots) {
    context_.Picture = [](int number) { return WatermarkPicture(number); };
    for (const double points : {9.0, 13.5}) {
        TAppFontSize font(points);
        NewPage();
        Choose(Category(0));
        RunEvents(30);
        SaveScreenshot(*page_, QStringLiteral("info-page-%1pt").arg(points));
        SaveScreenshot(*page_->AttributeInfoFrame(),
                       QStringLiteral("attribute-sheet-%1pt").arg(points));
        models_->Trees.Select(TabularNode());
        page_->ShowSelectedCategory();
        page_->TabularInfoFrame()->AdjustGroupHeights();
        RunEvents(30);
        page_->TabularInfoFrame()->AdjustGroupHeights();
        SaveScreenshot(*page_, QStringLiteral("tabular-view-%1pt").arg(points));
        EXPECT_GE(page_->HeaderPanel()->height(), page_->VehicleLabel()->height());
    }
}

} // namespace

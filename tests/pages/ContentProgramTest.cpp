// The content pages in the running program on the demo profile: each opens from the page table
// in the main window with the program's own models, and is photographed at 9 and 13.5 points.

#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovDocumentPaths.h"
#include "model/ovDocumentStructure.h"
#include "model/ovForumStructure.h"
#include "model/ovProductStructure.h"
#include "pages/fCommunityInfo.h"
#include "pages/fDocumentsBase.h"
#include "pages/fInfo.h"
#include "pages/fPreview.h"
#include "pages/fProductDetails.h"
#include "pages/fProductsBase.h"
#include "pages/fThread.h"
#include "pages/uContentPages.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/fDocumentCategories.h"
#include "shell/fManufacturerCard.h"
#include "shell/fManufacturers.h"
#include "shell/fProductCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/uCategoryTree.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uNavigationBar.h"
#include "shell/uPageTabs.h"
#include "shell/uPages.h"
#include "shell/uShellPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class TPage> TPage* OpenPage(TMainForm& window, const char* className) {
    const TovPage* row = FindPageRow(QString::fromLatin1(className));
    EXPECT_TRUE(row) << className;
    return row ? qobject_cast<TPage*>(window.ShowPage(*row->PageClass)) : nullptr;
}

class ContentProgramTest : public DemoProfileTest {
protected:
    void SetUp() override {
        DemoProfileTest::SetUp();
        // The documents and pictures come from the server's own site.
        WriteDemoProfile(server_->Location(), server_->Control(QStringLiteral("status"))
                                                  .value(QStringLiteral("downloadBase"))
                                                  .toString());
        RegisterShellPages();
        RegisterContentPages();
    }
};

TEST_F(ContentProgramTest, ThePagesOpenInTheMainWindowWithTheProgramsModels) {
    AtScreenshotFonts([&](double points) {
        RunProgram([&](TMainForm& window) {
            window.resize(1180, 760);
            TApplicationData& data = window.ApplicationData();
            if (!data.StructuresLoaded())
                data.LoadStructures();

            // Product Browse, with the details of the first product.
            auto* products = OpenPage<TProductsPage>(window, "TProductsPage");
            ASSERT_TRUE(products);
            TovProductCategory* single = data.GetProductCategories().FindCategory(2);
            ASSERT_TRUE(single);
            single->Products().Load();
            products->ShowCategory(*single, -1);
            Pump(100);
            EXPECT_EQ(window.GetActivePage(), products);
            ASSERT_GT(products->ProductsView()->RecordCount(), 0);
            TProductDetailsFrame& details = *products->ProductDetailsFrame();
            EXPECT_FALSE(details.isHidden());
            SaveShot(&window, QStringLiteral("product-summary-%1pt").arg(points));
            details.ProductPageControl()->setCurrentIndex(TProductDetailsFrame::Details);
            Pump(50);
            SaveShot(&window, QStringLiteral("product-details-%1pt").arg(points));
            details.ProductPageControl()->setCurrentIndex(TProductDetailsFrame::Accessories);
            Pump(50);
            SaveShot(&window, QStringLiteral("product-accessories-%1pt").arg(points));

            // Document Browse over the first category with documents.
            auto* documents = OpenPage<TDocumentsPage>(window, "TDocumentsPage");
            ASSERT_TRUE(documents);
            TovDocumentCategory* withDocuments = nullptr;
            data.GetDocumentCategories().ForEachCategory([&](TovDocumentCategory& c) {
                if (!withDocuments && c.HasDocuments())
                    withDocuments = &c;
            });
            ASSERT_TRUE(withDocuments);
            withDocuments->Documents().Load(false, false);
            documents->ShowCategory(*withDocuments, -1);
            Pump(50);
            EXPECT_GT(documents->DocumentsView()->RecordCount(), 0);
            SaveShot(&window, QStringLiteral("document-browse-%1pt").arg(points));

            // A document in the preview, through the data module as the lists open it.
            const QString file =
                data.GetDocumentPaths().GetVehicleDocument(QStringLiteral("DOC05001.PDF"));
            ASSERT_FALSE(file.isEmpty());
            data.ShowDocumentPreview(file);
            auto* preview =
                qobject_cast<TPreviewPage*>(window.FindPage(TPreviewPage::staticMetaObject));
            ASSERT_TRUE(preview);
            EXPECT_EQ(window.GetActivePage(), preview);
            ASSERT_TRUE(preview->Browser());
            EXPECT_TRUE(preview->Browser()->ShowsPdf());
            Pump(400);
            SaveShot(&window, QStringLiteral("document-preview-%1pt").arg(points));

            // The manufacturers, as the main window's command fills the page.
            auto* makers = OpenPage<TManufacturersPage>(window, "TManufacturersPage");
            ASSERT_TRUE(makers);
            makers->FillGrid(data.GetManufacturers());
            Pump(50);
            EXPECT_GT(makers->ManufacturersView()->RecordCount(), 0);
            EXPECT_FALSE(makers->DetailsPanel()->isHidden());
            EXPECT_EQ(makers->Card()->WebsiteLabel()->palette().color(QPalette::WindowText),
                      ShellHyperlinkColor());
            SaveShot(&window, QStringLiteral("manufacturers-%1pt").arg(points));
        });
    });
}

// A double-click on a sub-category row goes through the navigation bar's tree, as a click on the
// sub-category's node does: the tree selects it and the page lists it.
TEST_F(ContentProgramTest, ASubCategoryOpenedFromTheGridMovesTheTreeAndThePage) {
    RunProgram([&](TMainForm& window) {
        TApplicationData& data = window.ApplicationData();
        if (!data.StructuresLoaded())
            data.LoadStructures();
        const auto selectedData = [](TCategoriesBaseFrame* frame) {
            return frame ? NodeData(frame->CategoryTree()->SelectedNode()) : QVariant();
        };

        auto* products = OpenPage<TProductsPage>(window, "TProductsPage");
        ASSERT_TRUE(products);
        TovProductCategoryList& productRoot = data.GetProductCategories();
        TovProductCategory* productParent = nullptr;
        for (int i = 0; i < productRoot.GetCount() && !productParent; ++i)
            if (productRoot.Items(i)->Categories().GetCount() > 0)
                productParent = productRoot.Items(i);
        ASSERT_TRUE(productParent) << "the demo catalogue has a category with sub-categories";
        productParent->Products().Load();
        products->ShowCategory(*productParent, -1);
        int productRow = -1;
        for (int r = 0; r < products->ProductsView()->RecordCount() && productRow < 0; ++r)
            if (products->GetRowCategory(r))
                productRow = r;
        ASSERT_GE(productRow, 0);
        TovProductCategory* productSub = products->GetRowCategory(productRow);
        products->ProductsViewCellDblClick(productRow);
        EXPECT_EQ(products->ShownCategory(), productSub);
        EXPECT_EQ(selectedData(window.Navigation().ProductCategories()),
                  QVariant::fromValue(productSub));

        auto* documents = OpenPage<TDocumentsPage>(window, "TDocumentsPage");
        ASSERT_TRUE(documents);
        TovDocumentCategory* documentParent = nullptr;
        data.GetDocumentCategories().ForEachCategory([&](TovDocumentCategory& c) {
            if (!documentParent && c.Categories().GetCount() > 0)
                documentParent = &c;
        });
        ASSERT_TRUE(documentParent) << "the demo documents have a category with sub-categories";
        documentParent->Documents().Load(false, false);
        documents->ShowCategory(*documentParent, -1);
        int documentRow = -1;
        for (int r = 0; r < documents->DocumentsView()->RecordCount() && documentRow < 0; ++r)
            if (documents->RecordCategory(r))
                documentRow = r;
        ASSERT_GE(documentRow, 0);
        TovDocumentCategory* documentSub = documents->RecordCategory(documentRow);
        documents->DocumentsViewCellDblClick(documentRow);
        EXPECT_EQ(documents->ShownCategory(), documentSub);
        EXPECT_EQ(selectedData(window.Navigation().DocumentCategories()),
                  QVariant::fromValue(documentSub));
    });
}

// Another vehicle's topics replace the displayed vehicle's: the Community sheet and the vehicle
// tree let go of the old ones first, so that no post frame, topic node or reply reaches a topic
// that is gone.
TEST_F(ContentProgramTest, AnotherVehicleReleasesTheTopicsTheCommunitySheetShows) {
    RunProgram([&](TMainForm& window) {
        TApplicationData& data = window.ApplicationData();
        // Two vehicles with topics of their own.
        data.DisplayVehicle(100345);
        TVehicleCategoriesFrame* tree = window.Navigation().VehicleCategories();
        ASSERT_TRUE(tree && tree->CommunityNode());
        ASSERT_GT(tree->CommunityNode()->childCount(), 0);
        QTreeWidgetItem* topicNode = tree->CommunityNode()->child(0);
        tree->CategoryTree()->setCurrentItem(topicNode, 0, QItemSelectionModel::ClearAndSelect);
        tree->OpenCategoryNode(topicNode);
        auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TCommunityInfoFrame* community = page->CommunityInfoFrame();
        ASSERT_EQ(page->ActiveSheet(), isCommunity);
        ASSERT_TRUE(community->CurrentTopic() == nullptr || !community->ThreadFrames().empty());
        ASSERT_FALSE(community->ThreadFrames().empty());
        const int oldTopicId = community->ThreadFrames().front()->Thread()->TopicId;

        data.DisplayVehicle(100346);
        // Nothing shown holds a topic of the vehicle before.
        for (TThreadFrame* frame : community->ThreadFrames())
            EXPECT_NE(frame->Thread()->TopicId, oldTopicId);
        if (TovTopic* current = community->CurrentTopic())
            EXPECT_GE(data.GetVehicleTopics().IndexOf(current), 0);
        for (int i = 0; i < tree->CommunityNode()->childCount(); ++i)
            EXPECT_GE(data.GetVehicleTopics().IndexOf(
                          NodeObject<TovTopic>(tree->CommunityNode()->child(i))),
                      0);
        // A reply to the old topic, from another page, finds none of it shown.
        TovThread reply;
        reply.TopicId = oldTopicId;
        reply.Body = QStringLiteral("A reply from the forums page.");
        data.GetMessageDispatcher().Broadcast(ovmForumReplyPosted, std::any(&reply), nullptr);
        for (TThreadFrame* frame : community->ThreadFrames())
            EXPECT_NE(frame->Thread()->Body, reply.Body);
    });
}

} // namespace

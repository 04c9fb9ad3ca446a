// The content pages in the running program on the demo profile: each opens from the page table
// in the main window with the program's own models, and is photographed at 9 and 13.5 points.

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovDocumentPaths.h"
#include "model/ovDocumentStructure.h"
#include "model/ovForumStructure.h"
#include "model/ovProductStructure.h"
#include "pages/fCommunityInfo.h"
#include "pages/fDocumentsBase.h"
#include "pages/fInfo.h"
#include "pages/fInfoListFrames.h"
#include "pages/fPreview.h"
#include "pages/fProductDetails.h"
#include "pages/fProductsBase.h"
#include "pages/fTabularInfo.h"
#include "pages/fThread.h"
#include "pages/uContentPages.h"
#include "pages/uInfoDispatch.h"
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
#include "tests/pages/VehicleInfoModels.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/shell/ServerFramesFixture.h"
#include "tests/support/TestScreenshot.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Runs a nested event loop for the whole time given, so that queued events, timers and painting
// are handled before the test goes on. It does not return early when the work is done.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Looks the class name up in the page table, lets the window show that page and casts the result.
// An unknown name or a page of another type gives null, so each caller asserts on the result
// before using it. The check here is an EXPECT because an ASSERT needs a function that returns
// void.
template <class TPage> TPage* OpenPage(TMainForm& window, const char* className) {
    const TovPage* row = FindPageRow(QString::fromLatin1(className));
    EXPECT_TRUE(row) << className;
    return row ? qobject_cast<TPage*>(window.ShowPage(*row->PageClass)) : nullptr;
}

class ContentProgramTest : public DemoProfileTest {
protected:
    // The base fixture goes first; the profile is then written with this server's location and
    // download address. Both sets of pages are registered before a test runs the program, since
    // OpenPage finds them by name in the page table.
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
    // The inner program runs once for each font size, and the size in the picture's name keeps the
    // shots apart, as in product-summary-9pt and product-summary-13.5pt. A failed ASSERT returns
    // only from the lambda it stands in, so the other size is still tried.
    AtScreenshotFonts([&](double points) {
        RunProgram([&](TMainForm& window) {
            window.resize(1180, 760);
            TApplicationData& data = window.ApplicationData();
            // The categories used below belong to these structures, so they must be loaded before
            // the first lookup. The check avoids a second load when the program has already done
            // it.
            if (!data.StructuresLoaded())
                data.LoadStructures();

            // Product Browse, with the details of the first product.
            auto* products = OpenPage<TProductsPage>(window, "TProductsPage");
            ASSERT_TRUE(products);
            TovProductCategory* single = data.GetProductCategories().FindCategory(2);
            ASSERT_TRUE(single);
            // The products are loaded before the page shows the category, so that the record count
            // checked below does not depend on the page loading them itself.
            single->Products().Load();
            products->ShowCategory(*single, -1);
            Pump(100);
            EXPECT_EQ(window.GetActivePage(), products);
            ASSERT_GT(products->ProductsView()->RecordCount(), 0);
            TProductDetailsFrame& details = *products->ProductDetailsFrame();
            EXPECT_FALSE(details.isHidden());
            SaveShot(&window, QStringLiteral("product-summary-%1pt").arg(points));
            // Only the details frame changes its sheet here; the page and its selected product
            // stay as they are. The pump lets the new sheet be laid out and painted before the
            // picture is taken.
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
            // The callback has no way to end the walk, so the null check keeps the first match and
            // later categories leave it alone.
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
            // An empty path means that there is no file to open, and the checks of the preview
            // below would then fail for a reason of their own.
            ASSERT_FALSE(file.isEmpty());
            data.ShowDocumentPreview(file);
            // Finds the page instead of opening it with OpenPage, so the test proves that
            // ShowDocumentPreview itself brought the preview up and made it active.
            auto* preview =
                qobject_cast<TPreviewPage*>(window.FindPage(TPreviewPage::staticMetaObject));
            ASSERT_TRUE(preview);
            EXPECT_EQ(window.GetActivePage(), preview);
            ASSERT_TRUE(preview->Browser());
            EXPECT_TRUE(preview->Browser()->ShowsPdf());
            // Waits longer than for the grids, to give the browser time to draw the PDF before the
            // picture.
            Pump(400);
            SaveShot(&window, QStringLiteral("document-preview-%1pt").arg(points));

            // The manufacturers, as the main window's command fills the page.
            auto* makers = OpenPage<TManufacturersPage>(window, "TManufacturersPage");
            ASSERT_TRUE(makers);
            // Opening the page through the table does not fill it, so the test hands over the
            // manufacturers itself.
            makers->FillGrid(data.GetManufacturers());
            Pump(50);
            EXPECT_GT(makers->ManufacturersView()->RecordCount(), 0);
            EXPECT_FALSE(makers->DetailsPanel()->isHidden());
            // The label must carry the shell's link colour in its own palette, which is where the
            // test reads it.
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
        // Reads what the selected node stands for. A missing frame gives an invalid QVariant,
        // which equals no category, so the comparison fails with a message instead of the test
        // crashing.
        const auto selectedData = [](TCategoriesBaseFrame* frame) {
            return frame ? NodeData(frame->CategoryTree()->SelectedNode()) : QVariant();
        };

        auto* products = OpenPage<TProductsPage>(window, "TProductsPage");
        ASSERT_TRUE(products);
        TovProductCategoryList& productRoot = data.GetProductCategories();
        TovProductCategory* productParent = nullptr;
        // Looks only at the top-level product categories and stops at the first that has
        // sub-categories, since only such a category can put a category row in the grid.
        for (int i = 0; i < productRoot.GetCount() && !productParent; ++i)
            if (productRoot.Items(i)->Categories().GetCount() > 0)
                productParent = productRoot.Items(i);
        ASSERT_TRUE(productParent) << "the demo catalogue has a category with sub-categories";
        productParent->Products().Load();
        products->ShowCategory(*productParent, -1);
        // GetRowCategory gives null for a product's row, so the first row with a result is a
        // sub-category. Minus one means that none was found, which the assertion below catches.
        int productRow = -1;
        for (int r = 0; r < products->ProductsView()->RecordCount() && productRow < 0; ++r)
            if (products->GetRowCategory(r))
                productRow = r;
        ASSERT_GE(productRow, 0);
        // The sub-category is read before the double-click, because the page then lists another
        // category and the same row number no longer leads to it.
        TovProductCategory* productSub = products->GetRowCategory(productRow);
        products->ProductsViewCellDblClick(productRow);
        EXPECT_EQ(products->ShownCategory(), productSub);
        // Compares the pointer stored in the tree node with the category the page shows, so two
        // categories of the same name could not pass for each other.
        EXPECT_EQ(selectedData(window.Navigation().ProductCategories()),
                  QVariant::fromValue(productSub));

        auto* documents = OpenPage<TDocumentsPage>(window, "TDocumentsPage");
        ASSERT_TRUE(documents);
        TovDocumentCategory* documentParent = nullptr;
        // The document half repeats the steps with the walk over the document categories; again
        // the first category with sub-categories is kept.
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
        // Takes the same path as the product page, but must move the document tree of the
        // navigation bar.
        documents->DocumentsViewCellDblClick(documentRow);
        EXPECT_EQ(documents->ShownCategory(), documentSub);
        EXPECT_EQ(selectedData(window.Navigation().DocumentCategories()),
                  QVariant::fromValue(documentSub));
    });
}

// The vehicle information page's blank-values switch is a link in the colour of the look in use,
// from the start and after the user chose another look.
TEST_F(ContentProgramTest, TheInformationPageTakesTheLinkColourOfEachLook) {
    RunProgram([&](TMainForm& window) {
        auto* info = OpenPage<TInfoPage>(window, "TInfoPage");
        ASSERT_TRUE(info);
        // Reads the palette anew at each call. ShellHyperlinkColor is asked again beside it as
        // well, so after a change of look both sides of the comparison are current.
        const auto colour = [info] {
            return info->SuppressLabel()->palette().color(QPalette::WindowText);
        };
        EXPECT_EQ(colour(), ShellHyperlinkColor());
        for (const char* look : {"Office12Action", "StandardAction"}) {
            EXPECT_TRUE(window.RunCommand(QString::fromLatin1(look)));
            EXPECT_EQ(colour(), ShellHyperlinkColor()) << look;
        }
    });
    // The application object outlives the program run, so a style sheet left by the last look
    // would otherwise carry over into the tests that follow.
    qApp->setStyleSheet(QString());
}

// The walk's common installs: one category, then another beside it, clicked on the empty part of
// its row. The page shows what the tree shows: never one category's header and values under
// another's highlight.
TEST_F(ContentProgramTest, TheInformationPageShowsTheCategoryTheTreeShows) {
    RunProgram([&](TMainForm& window) {
        window.resize(1180, 760);
        window.show();
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        ASSERT_TRUE(frame);
        TCategoryTreeView* common = frame->CommonInstallsTree();
        // A vehicle with a common install of two folders or more.
        QTreeWidgetItem* parent = nullptr;
        // Displays one vehicle after another until a top-level node of the common installs has two
        // children or more. The search has to go through the running program, because the nodes
        // exist only for the vehicle on display.
        for (const TCatalogueMake& make : Catalogue().Makes())
            for (const TCatalogueVehicle* vehicle : Catalogue().BrowseRows(make.Id)) {
                // The break leaves only the inner loop. For each later make it is reached again at
                // the first vehicle, before DisplayVehicle, so the vehicle that was found stays
                // displayed and its node stays valid.
                if (parent)
                    break;
                window.ApplicationData().DisplayVehicle(vehicle->Id);
                Pump(20);
                for (int i = 0; i < common->topLevelItemCount() && !parent; ++i)
                    if (common->topLevelItem(i)->childCount() >= 2)
                        parent = common->topLevelItem(i);
            }
        ASSERT_TRUE(parent) << "a common install with two folders";
        // The folders must be expanded, because a tree gives no usable rectangle for an item
        // inside a collapsed parent.
        common->expandAll();
        QTreeWidgetItem* first = parent->child(1);
        QTreeWidgetItem* second = parent->child(0);
        // Gives the header of the information page, or an empty string when another page is
        // active. The expected form is parent and folder joined by a slash, as in "Radio/Front".
        const auto shown = [&] {
            auto* info = qobject_cast<TInfoPage*>(window.GetActivePage());
            return info ? info->SectionLabel()->text() : QString();
        };
        // Clicks 30 pixels in from the left of the item, on its caption. This sets the page to a
        // known category before the harder click below.
        const QRect label = common->visualItemRect(first);
        QTest::mouseClick(common->viewport(), Qt::LeftButton, {},
                          QPoint(label.left() + 30, label.center().y()));
        Pump(20);
        EXPECT_EQ(shown(), parent->text(0) + QLatin1Char('/') + first->text(0));
        // The rectangle is read after the first click, in case that click moved the rows. Two
        // pixels from the right edge is past the caption, where the row is empty.
        const QRect row = common->visualItemRect(second);
        QTest::mouseClick(common->viewport(), Qt::LeftButton, {},
                          QPoint(row.right() - 2, row.center().y()));
        Pump(20);
        ASSERT_NE(common->SelectedNode(), nullptr);
        // The expected text is built from the node the tree has selected, not from the folder that
        // was clicked. The test therefore holds the page and the tree to each other, whichever of
        // the folders a click on empty space selects.
        EXPECT_EQ(shown(), parent->text(0) + QLatin1Char('/') + common->SelectedNode()->text(0));
    });
}

// The tabular view's categories stand in the vehicle's tree below its attribute categories,
// nested as the table nests them; choosing one shows its groups on the tabular sheet. A vehicle
// with warning values shows the warnings strip.
TEST_F(ContentProgramTest, TheTabularCategoriesOfTheTreeShowTheirGroups) {
    // The vehicle has to be known before the program runs, so the test reads the catalogue from
    // the data directory on its own.
    const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    int vehicleId = -1;
    for (const TCatalogueMake& make : catalogue.Makes())
        for (const TCatalogueVehicle* v : catalogue.BrowseRows(make.Id))
            if (vehicleId < 0 && catalogue.SharedValues(v->Id).count(302))
                vehicleId = v->Id;
    ASSERT_GT(vehicleId, 0) << "a demo vehicle with a remote start warning";
    RunProgram([&](TMainForm& window) {
        window.resize(1180, 760);
        TApplicationData& data = window.ApplicationData();
        data.DisplayVehicle(vehicleId);
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        ASSERT_TRUE(frame);
        QTreeWidgetItem* info = frame->VehicleInfoNode();
        ASSERT_TRUE(info);
        // Collects the captions of the nodes that carry a row bookmark. Once one has been seen, a
        // node of another kind fails the test: attribute, attribute, "Radio Wiring" passes, while
        // "Radio Wiring", attribute does not.
        QStringList tail;
        for (int i = 0; i < info->childCount(); ++i)
            if (NodeData(info->child(i)).metaType() == QMetaType::fromType<TRowBookmark>())
                tail << info->child(i)->text(0);
            else
                EXPECT_TRUE(tail.isEmpty()) << "after the attribute categories";
        EXPECT_EQ(tail,
                  (QStringList{QStringLiteral("Radio Wiring"),
                               QStringLiteral("Remote Start Wiring"), QStringLiteral("Speakers")}));
        // Searches all levels of the tree and asks for exactly one match, so a tabular category
        // listed twice would fail here.
        const QList<QTreeWidgetItem*> found = frame->CategoryTree()->findItems(
            QStringLiteral("Remote Start Wiring"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        QTreeWidgetItem* remote = found.first();
        ASSERT_EQ(remote->childCount(), 1);
        QTreeWidgetItem* doors = remote->child(0);
        EXPECT_EQ(doors->text(0), QStringLiteral("Doors and Lights"));
        // Parent and child have keys of the same form, HCAT and a number, so a nested category is
        // addressed by its own number and not by a path through its parent.
        EXPECT_EQ(frame->GetNodeKey(remote), QStringLiteral("HCAT;2"));
        EXPECT_EQ(frame->GetNodeKey(doors), QStringLiteral("HCAT;3"));

        // Selects the node and opens it in two calls, then returns the captions of the groups on
        // the tabular sheet. When the active page is not the information page, it returns a text
        // that matches no expected list, so the comparison fails and names the cause.
        const auto groupsShown = [&](QTreeWidgetItem* node) {
            frame->CategoryTree()->SelectNode(node);
            frame->OpenCategoryNode(node);
            auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
            QStringList groups;
            if (!page)
                return QStringList{QStringLiteral("<no information page>")};
            EXPECT_EQ(page->LastRule(), TInfoRule::Tabular) << node->text(0).toStdString();
            EXPECT_EQ(page->ActiveSheet(), isTabular) << node->text(0).toStdString();
            for (const TTabularGroupFrame* group : page->TabularInfoFrame()->Groups())
                groups << group->HeaderPanel()->Caption();
            return groups;
        };
        // The parent shows its own group alone: "Door Triggers" belongs to the nested category and
        // must not appear until that one is opened.
        EXPECT_EQ(groupsShown(remote), QStringList{QStringLiteral("Ignition Harness")});
        EXPECT_EQ(groupsShown(doors), QStringList{QStringLiteral("Door Triggers")});
        Pump(300);
        auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->Warnings().isEmpty());
        // A widget counts as visible only when its parents are shown too, so this also proves that
        // the strip stands on a displayed page.
        EXPECT_TRUE(page->WarningsPanel()->isVisible());
        SaveShot(&window, QStringLiteral("tabular-from-the-tree"));
    });
}

// The root nodes of the common installs tree open their roots in All Folders and the sheet of
// each on the information page, clicked as the user clicks them.
TEST_F(ContentProgramTest, TheCommonInstallsRootNodesOpenTheirSheets) {
    RunProgram([&](TMainForm& window) {
        window.resize(1180, 760);
        TApplicationData& data = window.ApplicationData();
        data.DisplayVehicle(RichDemoVehicle());
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        ASSERT_TRUE(frame);
        TCategoryTreeView* common = frame->CommonInstallsTree();
        // Pairs the caption of a node in the common installs tree with its root in the vehicle's
        // category tree and the sheet expected. The root pointers are read once, after the vehicle
        // is displayed, so the clicks must not rebuild that tree.
        const struct {
            const char* Node;
            QTreeWidgetItem* Root;
            int Sheet;
        } cases[] = {
            {"Products", frame->ProductsNode(), isProducts},
            {"Documents", frame->DocumentsNode(), isDocuments},
            {"Community", frame->CommunityNode(), isCommunity},
            {"Custom Installs", frame->CustomInstallsNode(), isInstalls},
        };
        for (const auto& c : cases) {
            // Without the recursive flag the search covers top-level items only, so a folder
            // further down with the same caption does not count.
            const QList<QTreeWidgetItem*> found =
                common->findItems(QLatin1String(c.Node), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << c.Node;
            // Brings the node into the viewport and lets the scroll take effect before its
            // rectangle is read; a click outside the viewport would miss it.
            common->scrollToItem(found.first());
            QApplication::processEvents();
            const QRect label = common->visualItemRect(found.first());
            QTest::mouseClick(common->viewport(), Qt::LeftButton, {},
                              QPoint(label.left() + 30, label.center().y()));
            QApplication::processEvents();
            // The click lands in one tree and the selection is expected in the other.
            EXPECT_EQ(frame->CategoryTree()->SelectedNode(), c.Root) << c.Node;
            auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
            ASSERT_TRUE(page) << c.Node;
            EXPECT_EQ(page->ActiveSheet(), c.Sheet) << c.Node;
        }
        auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        // The vehicle's products, from the root node of the Common Installs tree.
        const QList<QTreeWidgetItem*> products =
            common->findItems(QStringLiteral("Products"), Qt::MatchExactly);
        // Opens the node by a direct call instead of a click. The last case above left the custom
        // installs sheet active, so finding the products sheet now shows that this call changed
        // it.
        frame->OpenCommonInstall(products.first());
        EXPECT_EQ(page->ActiveSheet(), isProducts);
        EXPECT_GT(page->ProductsInfoFrame()->ProductsView()->RecordCount(), 0);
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
        // Makes the topic the current and only selected item and then opens it, so that the
        // Community sheet holds frames for this vehicle's thread before the vehicle changes.
        tree->CategoryTree()->setCurrentItem(topicNode, 0, QItemSelectionModel::ClearAndSelect);
        tree->OpenCategoryNode(topicNode);
        auto* page = qobject_cast<TInfoPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TCommunityInfoFrame* community = page->CommunityInfoFrame();
        ASSERT_EQ(page->ActiveSheet(), isCommunity);
        ASSERT_TRUE(community->CurrentTopic() == nullptr || !community->ThreadFrames().empty());
        ASSERT_FALSE(community->ThreadFrames().empty());
        // Keeps the number and not the thread, because the thread objects of this vehicle may no
        // longer be used once the next one is displayed.
        const int oldTopicId = community->ThreadFrames().front()->Thread()->TopicId;

        data.DisplayVehicle(100346);
        // Nothing shown holds a topic of the vehicle before.
        for (TThreadFrame* frame : community->ThreadFrames())
            EXPECT_NE(frame->Thread()->TopicId, oldTopicId);
        // No current topic is a valid state here. If there is one, it must be found in the list of
        // the vehicle now displayed, which an index of zero or more shows.
        if (TovTopic* current = community->CurrentTopic())
            EXPECT_GE(data.GetVehicleTopics().IndexOf(current), 0);
        // The tree is checked the same way as the sheet: each topic node must point into the
        // current list, since a node left from the vehicle before would hold a dangling pointer.
        for (int i = 0; i < tree->CommunityNode()->childCount(); ++i)
            EXPECT_GE(data.GetVehicleTopics().IndexOf(
                          NodeObject<TovTopic>(tree->CommunityNode()->child(i))),
                      0);
        // A reply to the old topic, from another page, finds none of it shown.
        TovThread reply;
        reply.TopicId = oldTopicId;
        reply.Body = QStringLiteral("A reply from the forums page.");
        // The message carries a TovThread pointer in the std::any, so a receiver has to cast to
        // exactly that type. The reply is a local object, and the pointer is good only until this
        // lambda ends.
        data.GetMessageDispatcher().Broadcast(ovmForumReplyPosted, std::any(&reply), nullptr);
        // The body text occurs nowhere else in the test, so a frame showing it could only have
        // taken the reply in.
        for (TThreadFrame* frame : community->ThreadFrames())
            EXPECT_NE(frame->Thread()->Body, reply.Body);
    });
}

} // namespace

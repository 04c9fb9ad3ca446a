#include "tests/e2e/ProgramWalk.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfCrc32.h"
#include "foundation/ovDiskCacheIndex.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovForumStructure.h"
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
#include "shell/fCategoriesBase.h"
#include "shell/fCommunityCategories.h"
#include "shell/fSolverCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/uCategoryTree.h"
#include "shell/uEntry.h"
#include "shell/uNavigationBar.h"
#include "shell/uShellPages.h"
#include "shell/uToolbarLayout.h"
#include "solvers/fSolverBase.h"
#include "solvers/fSolvers.h"
#include "solvers/uSolverEdits.h"
#include "solvers/uSolverPages.h"
#include "tests/support/TestApplication.h"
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
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Lets queued calls, timers and paints run for the time given.
void Pump(int ms) {
    QTest::qWait(ms);
}

QTreeWidgetItem* FindNode(TCategoryTreeView& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A node chosen as a click chooses it: selected alone in its tree, then opened.
void Choose(TCategoriesBaseFrame& frame, QTreeWidgetItem* node) {
    ASSERT_TRUE(node);
    node->treeWidget()->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    frame.OpenCategoryNode(node);
}

// The editable text rows of the sheet, as a user finds them.
TcxVerticalGridRow* EditableTextRow(const TcxVerticalGrid& grid) {
    for (TcxVerticalGridRow* row : grid.AllRows())
        if (const TAttributeRowTag* tag = RowTag(row);
            tag && tag->Kind == TAttributeRowTag::rkAttribute && row->Properties().Kind == ekText &&
            !row->Properties().ReadOnly)
            return row;
    return nullptr;
}

TcxVerticalGridRow* AttributeRow(const TcxVerticalGrid& grid, int attributeId) {
    for (TcxVerticalGridRow* row : grid.AllRows())
        if (const TAttributeRowTag* tag = RowTag(row);
            tag && tag->Attribute() && tag->Attribute()->AttributeId() == attributeId)
            return row;
    return nullptr;
}

// The demo vehicle the walk shows: one with many values and a document of its own.
constexpr int kDemoVehicle = 100351;

} // namespace

void ProgramWalk::SetUp() {
    TestApplication();
    ASSERT_TRUE(dir_.isValid());
    qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
    qputenv("XDG_DATA_HOME", DataFolder().toUtf8());
    qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("SELFIX_SHOW_VEHICLE_SOCKET",
            dir_.filePath(QStringLiteral("run/show-vehicle")).toUtf8());
    QDir().mkpath(DataFolder());
    CopyDemoData(ServerData());
    RegisterShellPages();
    RegisterContentPages();
    RegisterSolverPages();
}

void ProgramWalk::TearDown() {
    FreeServiceObjects();
    httpServer_.reset();
    for (const char* name : {"SELFIX_REGISTRY", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_CONFIG_HOME", "SELFIX_SHOW_VEHICLE_SOCKET"})
        qunsetenv(name);
}

void ProgramWalk::UseInProcessServer() {
    qputenv("SELFIX_TESTSERVER_DATA", ServerData().toUtf8());
    qputenv("SELFIX_TESTSERVER_KEEP_CHANGES", "1");
    server_ = &SharedServer(TServerKind::InProcess);
    // A server of an earlier test of this program read other data: the next call starts anew.
    server_->Control(QStringLiteral("restart"));
    WriteDemoProfile(server_->Location(), server_->Control(QStringLiteral("status"))
                                              .value(QStringLiteral("downloadBase"))
                                              .toString());
}

void ProgramWalk::UseHttpServer() {
    httpServer_ = StartHttpServer(true, {QStringLiteral("--data"), ServerData(),
                                         QStringLiteral("--keep-changes"),
                                         QStringLiteral("--delay-ms"), QStringLiteral("1500")});
    server_ = httpServer_.get();
    WriteDemoProfile(server_->Location(), server_->Control(QStringLiteral("status"))
                                              .value(QStringLiteral("downloadBase"))
                                              .toString());
}

int ProgramWalk::Run(const std::function<void(TMainForm& window)>& body) {
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
    options.SplashPauseMs = 0;
    bool painted = false;
    options.OnMainWindowPainted = [&](TMainForm& window) {
        painted = true;
        // The desktop's openers would leave the test: they only record here.
        window.OpenUrl = [](const QString&) { return true; };
        window.OpenFile = [](const QString&) { return true; };
        window.resize(1180, 760);
        body(window);
        window.close();
    };
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [this] { AnswerDialogs(); });
    answering.start(20);
    const int code = RunSelfixGuide(TestApplication(), options);
    EXPECT_TRUE(painted) << messages.join(QLatin1Char('\n')).toStdString();
    return code;
}

void ProgramWalk::AnswerDialogs() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            continue;
        dialog->setProperty("answered", true);
        if (OnDialog && OnDialog(*dialog))
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            messages << box->text();
        } else {
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            messages << texts.join(QLatin1Char('\n'));
        }
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    }
}

void ProgramWalk::Shot(QWidget& widget, const QString& step) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QStringLiteral("/%1-%2.png").arg(shotPrefix_, step)));
}

TInfoPage* ProgramWalk::InfoPage(TMainForm& window) {
    return qobject_cast<TInfoPage*>(window.FindPage(TInfoPage::staticMetaObject));
}

const std::vector<ProgramWalk::TStep>& ProgramWalk::FirstRunSteps() {
    static const std::vector<TStep> steps = {
        {"log-in", &ProgramWalk::LogIn},
        {"show-vehicle", &ProgramWalk::ShowVehicle},
        {"vehicle-information", &ProgramWalk::VehicleInformation},
        {"edit-attribute", &ProgramWalk::EditAttribute},
        {"document-preview", &ProgramWalk::DocumentPreview},
        {"product-details", &ProgramWalk::ProductDetails},
        {"forum-reply", &ProgramWalk::ForumReply},
        {"solvers", &ProgramWalk::Solvers},
        {"print-attribute-sheet", &ProgramWalk::PrintAttributeSheet},
    };
    return steps;
}

// ---- the steps ----

void ProgramWalk::LogIn(TMainForm& window) {
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.ApplicationData().GetSessionManager().LoggedIn());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Selfix Guide")))
        << window.windowTitle().toStdString();
    Shot(window, QStringLiteral("log-in"));
}

void ProgramWalk::ShowVehicle(TMainForm& window) {
    TApplicationData& data = window.ApplicationData();
    // The selection boxes of the vehicle bar choose the vehicle here; they display it with this
    // call, and a vehicle that cannot be shown is reported as the main window reports it.
    try {
        data.DisplayVehicle(kDemoVehicle);
    } catch (const std::exception& error) {
        window.ReportError(error);
    }
    Pump(50);
    ASSERT_EQ(data.CurrentVehicleId(), kDemoVehicle);
    vehicleId_ = kDemoVehicle;
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(frame->VehicleInfoNode());
    EXPECT_GT(frame->VehicleInfoNode()->childCount(), 0);
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(window.GetActivePage(), page);
    EXPECT_EQ(page->VehicleLabel()->text(), data.GetVehicleDescription());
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
    Choose(*frame, frame->VehicleInfoNode());
}

void ProgramWalk::EditAttribute(TMainForm& window) {
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    TcxVerticalGrid& grid = *page->AttributeInfoFrame()->VehicleGrid();
    TcxVerticalGridRow* row = EditableTextRow(grid);
    ASSERT_TRUE(row) << "the demo user may edit the sheet's text values";
    editedAttribute_ = RowTag(row)->Attribute()->AttributeId();
    editedValue_ =
        QStringLiteral("E2E BLUE/WHITE %1").arg(QDateTime::currentSecsSinceEpoch() % 1000);
    QApplication::setActiveWindow(&window);
    grid.setFocus();
    grid.MakeRowVisible(row);
    grid.SetFocusedRow(row);
    Pump(20);
    auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_TRUE(edit) << "the row opens its text editor";
    edit->selectAll();
    QTest::keyClicks(edit, editedValue_.toLower());
    QTest::keyClick(edit, Qt::Key_Return);
    Pump(20);
    TcxVerticalGridRow* shown = AttributeRow(grid, editedAttribute_);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->DisplayText(), editedValue_);
    Shot(window, QStringLiteral("edit-attribute"));
}

void ProgramWalk::SeeTheEditKept(TMainForm& window) {
    ASSERT_NE(editedAttribute_, 0);
    ShowVehicle(window);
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
    int record = -1;
    for (int depth = 0; depth < 5 && record < 0; ++depth) {
        int category = -1;
        for (int r = 0; r < documents->DocumentsView()->RecordCount() && record < 0; ++r) {
            if (documents->RecordDocument(r))
                record = r;
            else if (category < 0 && documents->RecordCategory(r))
                category = r;
        }
        if (record < 0 && category >= 0) {
            documents->DocumentsViewCellDblClick(category);
            Pump(20);
        }
    }
    ASSERT_GE(record, 0) << "the vehicle has documents";
    Shot(window, QStringLiteral("documents"));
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
    Choose(*frame, frame->ProductsNode());
    Pump(50);
    TInfoPage* page = InfoPage(window);
    EXPECT_EQ(window.GetActivePage(), page);
    TProductsInfoFrame* products = page->ProductsInfoFrame();
    ASSERT_TRUE(products);
    int record = -1;
    for (int depth = 0; depth < 5 && record < 0; ++depth) {
        int category = -1;
        for (int r = 0; r < products->ProductsView()->RecordCount() && record < 0; ++r) {
            if (products->GetRowProduct(r))
                record = r;
            else if (category < 0 && products->GetRowCategory(r))
                category = r;
        }
        if (record < 0 && category >= 0) {
            products->ProductsViewCellDblClick(category);
            Pump(20);
        }
    }
    ASSERT_GE(record, 0) << "products fit the vehicle";
    // A row other than the focused one: clicking the focused row changes nothing.
    if (record == products->ProductsView()->FocusedRecordIndex())
        for (int r = record + 1; r < products->ProductsView()->RecordCount(); ++r)
            if (products->GetRowProduct(r)) {
                record = r;
                break;
            }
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
    for (QTreeWidgetItem* node : frame->CategoryTree()->FlatNodes()) {
        if (!frame->GetNodeKey(node).startsWith(QStringLiteral("F;")))
            continue;
        Choose(*frame, node);
        page = qobject_cast<TForumsPage*>(window.GetActivePage());
        if (!page)
            continue;
        TovCustomTopicList* topics = page->ForumTopicsFrame()->TopicList();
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
    const int posts = int(topics->ThreadFrames().size());
    Shot(window, QStringLiteral("forum-thread"));

    topics->ThreadFrames().front()->ReplyButton()->click();
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_TRUE(topics->PostSheetActive());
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
            choices.front()->setCurrentIndex((choices.front()->currentIndex() + 2) %
                                             choices.front()->count());
        }
        Pump(10);
        QStringList after;
        for (const TcxTextEdit* box : results)
            after << box->Text();
        EXPECT_NE(after, before) << "the results follow the changed value";
        for (const QString& text : after)
            EXPECT_FALSE(text.isEmpty());
        Shot(window, QStringLiteral("solver-%1").arg(QString::fromLatin1(name).replace(' ', '-')));
    }
}

void ProgramWalk::PrintAttributeSheet(TMainForm& window) {
    TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
    window.Navigation().ActivateNavigator(frame);
    Choose(*frame, frame->VehicleInfoNode());
    TInfoPage* page = InfoPage(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(window.GetActivePage(), page);
    ASSERT_TRUE(page->CanPrint());
    // The preview opens; its "Export to PDF" asks for a file, which is given, then it closes.
    pdfFile_ = dir_.filePath(QStringLiteral("attribute-sheet.pdf"));
    bool previewed = false;
    OnDialog = [&](QWidget& dialog) {
        if (auto* preview = qobject_cast<TdxPreviewDialog*>(&dialog)) {
            previewed = true;
            Shot(*preview, QStringLiteral("print-preview"));
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text().remove(QLatin1Char('&')).contains(QStringLiteral("PDF"))) {
                    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                    break;
                }
            // The file is saved whole or not at all: the preview closes once it is there, or
            // after a while when it never comes.
            auto* closing = new QTimer(preview);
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
    window.Action(QStringLiteral("PrintAction"))->trigger();
    OnDialog = nullptr;
    EXPECT_TRUE(previewed);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfFile_), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 1);
    const QString text = pdf.getAllText(0).text();
    EXPECT_TRUE(text.contains(window.ApplicationData().GetVehicleDescription()))
        << text.toStdString();
}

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
        const bool checked = crcs.ValueExists(crcSetting);
        if (checked) {
            EXPECT_EQ(crcs.ReadString(crcSetting).toUpper(),
                      Crc32ToText(std::uint32_t(GetFileCrc32(file.filePath()))).toUpper());
        }
        if (name == ToolbarLayout::kFileName) {
            EXPECT_FALSE(ToolbarLayout::Read(file.filePath()).isEmpty());
        } else if (name.compare(QStringLiteral("cache.dat"), Qt::CaseInsensitive) == 0) {
            for (const TDiskCacheEntry& entry : ParseDiskCacheIndex(bytes))
                EXPECT_TRUE(QFileInfo::exists(file.dir().filePath(entry.LocalName)))
                    << entry.Key.toStdString();
        } else if (suffix == QLatin1String("dat") && checked) {
            // A table of the remote-data module: its CRC said it is whole.
        } else if (suffix == QLatin1String("dat")) {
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
            EXPECT_FALSE(QImage::fromData(bytes).isNull());
        } else {
            ADD_FAILURE() << "a file the walk does not know how to read";
        }
    }
    EXPECT_TRUE(seen.contains(ToolbarLayout::kFileName)) << seen.join(' ').toStdString();
}

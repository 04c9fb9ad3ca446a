// The print pipeline: printer settings kept under "Printing\" with their revision rules, the
// page header and footer of reports, the orientation kept from print to print, and a previewed
// report of two pages read back from PDF.

#include "GridServicesFixture.h"

#include "platform/registry/Registry.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/pagebase/ovPrinting.h"

#include <QFile>
#include <QPdfDocument>

namespace {

// Writes each preview to a PDF file instead of showing it, and never prints.
class RecordingPrinter : public TdxComponentPrinter {
public:
    explicit RecordingPrinter(QString folder) : folder_(std::move(folder)) {}
    // The counter is raised before the name is built, so the first preview becomes preview1.pdf
    // and a later one does not overwrite it. lastFile names the newest file for tests that read it
    // back.
    void Preview(TdxReportLink& link, QWidget*) override {
        ++previews;
        lastFile = folder_ + QStringLiteral("/preview%1.pdf").arg(previews);
        ExportToPdf(link, lastFile);
    }
    // Reports success without touching a printer, so callers go on as after a real print.
    bool Print(TdxReportLink&, bool, QWidget*) override {
        ++prints;
        return true;
    }
    int previews = 0;
    int prints = 0;
    QString lastFile;

private:
    QString folder_;
};

// Runs the printing services on the fixture's host with a recording printer in place of the real
// one. Tests change the page settings through Page(), call the services, and look at the host's
// messages, the stored settings and the printer's counters.
class PrintingServices : public GridServicesFixture {
protected:
    void SetUp() override {
        GridServicesFixture::SetUp();
        NewServices();
    }
    void NewServices() {
        // The old services go first, so two instances never work on the same host at once.
        services_.reset();
        auto printer = std::make_unique<RecordingPrinter>(dir_.path());
        // The services take ownership of the printer in the next line, so the plain pointer has to
        // be taken before the move. It is valid until the next NewServices(), which also starts
        // the counters at zero again.
        printer_ = printer.get();
        services_ = std::make_unique<TovPrintingServices>(*host_, std::move(printer));
    }
    // The next start of the program: settings written, read afresh.
    void Restart() {
        // The host gets its new settings before the new services are built on it. Whatever a test
        // changed in Page() is lost here unless SavePrinterSettings ran before.
        host_->NewSettings();
        NewServices();
    }

    // Builds a grid with two text columns and the given number of records; the first maker is
    // "MAKER 1". The caller owns the grid and must keep it alive while a link refers to it, so the
    // tests declare it before the link.
    std::unique_ptr<TcxGrid> Grid(int rows) {
        auto grid = std::make_unique<TcxGrid>();
        grid->resize(600, 300);
        TcxGridTableView* view = grid->ActiveView();
        view->CreateColumn(QStringLiteral("ManufacturerColumn"))
            ->SetCaption(QStringLiteral("Manufacturer"));
        view->CreateColumn(QStringLiteral("CityColumn"))->SetCaption(QStringLiteral("City"));
        // The records have to exist before values can be set in them. Columns 0 and 1 are the two
        // created above, in that order.
        view->DataController()->SetRecordCount(rows);
        for (int i = 0; i < rows; ++i) {
            view->DataController()->SetValue(i, 0, QStringLiteral("MAKER %1").arg(i + 1));
            view->DataController()->SetValue(i, 1, QStringLiteral("SPRINGFIELD"));
        }
        return grid;
    }

    // Looks the page up in the current services on each call. A reference kept across Restart()
    // would point into services that are gone.
    TdxPrinterPage& Page() { return services_->DefaultPrintStyle().PrinterPage(); }

    std::unique_ptr<TovPrintingServices> services_;
    RecordingPrinter* printer_ = nullptr;
};

TEST_F(PrintingServices, DisclaimerText) {
    // The text carries its own line breaks, two "\r\n" that make three lines. The PDF test splits
    // it at these, so a change of the breaks affects both tests.
    EXPECT_EQ(
        TovPrintingServices::GetDisclaimerText(),
        QStringLiteral(
            "Note: Quellbrook, Inc. makes no representation or warranty with respect to the "
            "above information including its accuracy, completeness,\r\n"
            "or its freedom from third parties' proprietary rights. Quellbrook, Inc. disclaims "
            "all liability or responsibility for errors or omissions therein\r\n"
            "or any decision made by the recipient in reliance thereon. The installer must "
            "verify any circuitry with the proper test equipment prior to installation."));
}

TEST_F(PrintingServices, DefaultStyleAndKeys) {
    EXPECT_EQ(Page().PaperSize, QSize(8500, 11000));
    EXPECT_EQ(Page().MarginLeft, 500);
    EXPECT_EQ(Page().MarginBottom, 500);
    EXPECT_EQ(Page().Header, 200);
    EXPECT_EQ(Page().Footer, 200);
    const QString root =
        QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Printing\\");
    EXPECT_EQ(services_->PrinterKey(), root + QStringLiteral("Printer\\"));
    EXPECT_EQ(services_->EngineKey(), root + QStringLiteral("Engine\\"));
    EXPECT_EQ(services_->ExplorerKey(), root + QStringLiteral("Explorer\\"));
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("VehicleBrowseLink"));
    // The key of a link is made from its object name, so two links of the same name would share
    // their stored settings. The key ends in a backslash like the others, ready for a name to be
    // appended.
    EXPECT_EQ(services_->LinkKey(link), root + QStringLiteral("Links\\VehicleBrowseLink\\"));
    EXPECT_EQ(services_->StylesFileName(),
              host_->PrintingFolder() + QStringLiteral("PrintStyles2.dat"));
}

TEST_F(PrintingServices, LoadSetsTheFontsAndTheExplorerFolder) {
    services_->LoadPrinterSettings();
    EXPECT_EQ(Page().PageHeader.Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(Page().PageFooter.Font.family(), QStringLiteral("Arial"));
    EXPECT_TRUE(services_->PrintExplorer().RootFolder().endsWith(
        QStringLiteral("Orvane Technologies, Inc./Selfix Guide/")));
    // Nothing was saved in this test, and such a first load must show neither the reset notice nor
    // an error.
    EXPECT_TRUE(host_->information.isEmpty());
    EXPECT_TRUE(host_->errors.isEmpty());
}

TEST_F(PrintingServices, SettingsSurviveARestart) {
    Page().Orientation = QPageLayout::Landscape;
    Page().MarginLeft = 750;
    services_->SavePrinterSettings();
    EXPECT_EQ(host_->Settings().ReadString(QStringLiteral("PrinterRevision"), QString()),
              TovPrintingServices::kPrinterRevision);
    EXPECT_TRUE(QFile::exists(services_->StylesFileName()));
    // The restarted services begin with the default margin of 500, so the 750 and the landscape
    // page found after loading can only come from storage.
    Restart();
    services_->LoadPrinterSettings();
    EXPECT_EQ(Page().MarginLeft, 750);
    EXPECT_EQ(Page().Orientation, QPageLayout::Landscape);
    // Loading also hands the print engine its registry key. The test of unreadable styles relies
    // on this path staying empty when loading breaks off earlier.
    EXPECT_EQ(services_->PrintEngine().OptionsRegistryPath(), services_->EngineKey());
}

TEST_F(PrintingServices, OtherRevisionShowsTheResetNoticeOnce) {
    Page().MarginLeft = 750;
    services_->SavePrinterSettings();
    // Replaces the revision just saved, so that the stored margin of 750 seems to belong to
    // another revision and must be dropped in favour of 500.
    host_->Settings().WriteString(QStringLiteral("PrinterRevision"),
                                  QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    Restart();
    services_->LoadPrinterSettings();
    ASSERT_EQ(host_->information.size(), 1);
    EXPECT_EQ(
        host_->information[0],
        QStringLiteral(
            "Your printer settings have been reset to reflect changes to print outs and reports."));
    EXPECT_EQ(Page().MarginLeft, 500);
    // Shut-down stores the current revision; the next start has no notice.
    services_->SavePrinterSettings();
    Restart();
    // The host outlives Restart() and still holds the first notice, which would otherwise be taken
    // for a second one.
    host_->information.clear();
    services_->LoadPrinterSettings();
    EXPECT_TRUE(host_->information.isEmpty());
}

TEST_F(PrintingServices, RestoredDefaultsKeepTheDesignSettings) {
    Page().MarginLeft = 750;
    services_->SavePrinterSettings();
    Restart();
    // The stored revision matches here, so the host's flag alone makes the load pass over the
    // saved margin of 750. The fonts are still set.
    host_->defaultsRestored = true;
    services_->LoadPrinterSettings();
    EXPECT_EQ(Page().MarginLeft, 500);
    EXPECT_EQ(Page().PageHeader.Font.family(), QStringLiteral("Arial"));
}

TEST_F(PrintingServices, UnreadableStylesAreReportedOnceAndLeaveTheDefaults) {
    QFile file(services_->StylesFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not the styles");
    file.close();
    // No revision was saved in this test, yet the file is read and its failure reported. The
    // exception does not leave the load; it ends up in the host's error list with its class name
    // before its text.
    services_->LoadPrinterSettings();
    ASSERT_EQ(host_->errors.size(), 1);
    EXPECT_EQ(host_->errors[0],
              QStringLiteral("There was an error loading your printer settings:\n"
                             "EPrintStyleError: The stored print settings cannot be read."));
    EXPECT_EQ(Page().MarginLeft, 500);
    // The steps after the failure were skipped.
    EXPECT_TRUE(services_->PrintEngine().OptionsRegistryPath().isEmpty());
}

TEST_F(PrintingServices, HeaderAndFooterOfReports) {
    auto grid = Grid(3);
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("ManufacturerBrowseLink"));
    link.SetComponent(grid.get());
    services_->PreviewReport(link, true, true);
    EXPECT_EQ(Page().PageHeader.CenterTitle, QStringLiteral("[Page # of Pages #]"));
    EXPECT_EQ(Page().PageHeader.RightTitle, QStringLiteral("[Date Printed]"));
    EXPECT_EQ(Page().PageFooter.CenterTitle, TovPrintingServices::GetDisclaimerText());
    // With the disclaimer in the footer the bottom margin is 790 instead of the default 500. The
    // print without a footer below must bring it back to 500, or the larger margin would stay on
    // later reports.
    EXPECT_EQ(Page().MarginBottom, 790);
    EXPECT_EQ(Page().BackgroundMode, bmPicture);
    EXPECT_EQ(link.Component(), grid.get());
    EXPECT_EQ(link.StyleManager(), &services_->PrintStyleManager());
    EXPECT_EQ(link.TitleFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(link.TitleFont().pointSize(), 14);
    EXPECT_TRUE(link.TitleFont().bold());
    EXPECT_TRUE(link.ShrinkToPageWidth());
    EXPECT_EQ(printer_->previews, 1);

    // Without header and footer the footer empties, the page header keeps its titles.
    services_->PrintReport(link, false, false, false);
    EXPECT_EQ(printer_->prints, 1);
    EXPECT_TRUE(Page().PageFooter.IsEmpty());
    // Only the titles of the footer are emptied; its alignments are still set.
    EXPECT_EQ(Page().PageFooter.LeftAlignment, Qt::AlignTop);
    EXPECT_EQ(Page().PageFooter.CenterAlignment, Qt::AlignBottom);
    EXPECT_EQ(Page().MarginBottom, 500);
    // These titles are left from the preview above, since both calls work on the same default
    // page.
    EXPECT_EQ(Page().PageHeader.CenterTitle, QStringLiteral("[Page # of Pages #]"));
    EXPECT_EQ(Page().BackgroundMode, bmNone);
}

TEST_F(PrintingServices, OrientationIsKeptFromPrintToPrint) {
    auto grid = Grid(1);
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("Link"));
    link.SetComponent(grid.get());
    services_->PreviewReport(link, true, false);
    // The default passed here is the opposite of the expected value, so a setting that was never
    // written fails the check. The read after the save below does the same with true.
    EXPECT_TRUE(host_->Settings().ReadBool(QStringLiteral("PrintPortrait"), false));
    // The user turned the page in the preview.
    Page().Orientation = QPageLayout::Landscape;
    services_->SaveReportLinkSettings(link);
    EXPECT_FALSE(host_->Settings().ReadBool(QStringLiteral("PrintPortrait"), true));
    // Both the link's own page and the shared one are turned back to portrait, so the landscape
    // found after loading must have been read from the settings and applied to both.
    link.OwnPrinterPage().Orientation = QPageLayout::Portrait;
    Page().Orientation = QPageLayout::Portrait;
    services_->LoadReportLinkSettings(link);
    EXPECT_EQ(link.OwnPrinterPage().Orientation, QPageLayout::Landscape);
    EXPECT_EQ(Page().Orientation, QPageLayout::Landscape);
}

TEST_F(PrintingServices, DamagedLinkSettingsDoNotStopPrinting) {
    auto grid = Grid(1);
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("Link"));
    link.SetComponent(grid.get());
    {
        // The block ends the registry object's life, and with it the open key, before the services
        // read the damaged value.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(services_->LinkKey(link), true));
        registry.WriteString(QStringLiteral("PrinterPage"), QStringLiteral("{broken"));
    }
    // The damage is expected as output on the error stream, not as a message to the user.
    // Capturing starts before the preview, since the link's settings are read during it.
    testing::internal::CaptureStderr();
    services_->PreviewReport(link, true, false);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(printer_->previews, 1);
}

TEST_F(PrintingServices, PreviewOfTwoPagesCarriesPageNumbersAndTheDisclaimer) {
    // Sixty records fill exactly two pages with the present margins and fonts. A change to the
    // layout may need another number here, as the page count is asserted below.
    auto grid = Grid(60);
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("ManufacturerBrowseLink"));
    link.SetComponent(grid.get());
    link.SetReportTitle(QStringLiteral("Manufacturer Browse"));
    link.SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    services_->LoadPrinterSettings();
    services_->PreviewReport(link, true, true);
    ASSERT_EQ(printer_->previews, 1);

    // Reads back the file that RecordingPrinter wrote during the preview, so the checks cover the
    // finished pages and not just the settings.
    QPdfDocument document;
    ASSERT_EQ(document.load(printer_->lastFile), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 2);
    const QStringList disclaimer =
        TovPrintingServices::GetDisclaimerText().split(QStringLiteral("\r\n"));
    for (int page = 0; page < 2; ++page) {
        // Text taken from a PDF may break and space its lines differently. Runs of white space are
        // reduced to one blank here and in each disclaimer line, so that only the words are
        // compared.
        const QString text = document.getAllText(page).text().simplified();
        // The header's "[Page # of Pages #]" must have been filled in for each page: index 0 reads
        // "Page 1 of 2" and index 1 "Page 2 of 2".
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 2").arg(page + 1)))
            << text.toStdString();
        for (const QString& line : disclaimer)
            EXPECT_TRUE(text.contains(line.simplified())) << line.toStdString();
    }
    // The report title is looked for on the first page only, unlike the page number and the
    // disclaimer, which both pages must carry.
    EXPECT_TRUE(document.getAllText(0).text().contains(QStringLiteral("Manufacturer Browse")));
    EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Creator).toString(),
              TovPrintingServices::kDocumentCreator);
}

} // namespace

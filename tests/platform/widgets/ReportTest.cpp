// Reports written to PDF and read back with Qt PDF: pages, page titles with their macros, the
// footer, column captions on every page, the vertical grid and container reports, and the
// stored print styles.

#include "WidgetsTestSupport.h"

#include "platform/registry/Registry.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "platform/widgets/dxReportLink.h"
#include "tests/support/PlantedLink.h"

#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of every page of a PDF file, blanks and line breaks collapsed to single blanks.
std::vector<QString> PdfPages(const QString& fileName) {
    QPdfDocument document;
    // A failed load is recorded but does not stop this helper, since a fatal gtest assertion
    // cannot be used in a function that returns a value. The callers' ASSERT on the number of
    // pages stops the test instead.
    EXPECT_EQ(document.load(fileName), QPdfDocument::Error::None) << fileName.toStdString();
    std::vector<QString> pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.push_back(document.getAllText(i).text().simplified());
    return pages;
}

// A footer as wide as the page, as the program's disclaimer is. The PDF reader tells the
// direction of a page's text lines by how much of its width and of its height text covers; a
// narrow report without such a line reads as a column of vertical text.
const QString kWideFooter = QStringLiteral(
    "First line of the note, which runs on and on across the whole width of the page below the "
    "last row of the report,\r\nsecond line of the note,\r\nand its third line.");

class Report : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString File(const QString& name) const { return dir_.filePath(name); }

    // A grid of the given number of parts, one record each.
    std::unique_ptr<TcxGrid> PartsGrid(int count) {
        // The part number is column 0 and the description column 1, in the order of creation;
        // SetValue below relies on those positions. The caller owns the grid, and it has to
        // outlive the link that prints it.
        auto grid = std::make_unique<TcxGrid>();
        grid->resize(600, 300);
        TcxGridTableView* view = grid->ActiveView();
        TcxGridColumn* number = view->CreateColumn(QStringLiteral("PartNumberColumn"));
        number->SetCaption(QStringLiteral("Part Number"));
        number->SetWidth(150);
        TcxGridColumn* description = view->CreateColumn(QStringLiteral("DescriptionColumn"));
        description->SetCaption(QStringLiteral("Description"));
        description->SetWidth(300);
        // The record count and the values are set inside one update, closed by EndUpdate before
        // the grid is handed out.
        view->BeginUpdate();
        view->DataController()->SetRecordCount(count);
        for (int i = 0; i < count; ++i) {
            // The number is padded to three digits: i = 0 gives PN-001 and i = 69 gives PN-070.
            // The fixed width keeps the tests' text searches exact, since an unpadded PN-7 would
            // also be found within PN-70.
            view->DataController()->SetValue(
                i, 0, QStringLiteral("PN-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
            view->DataController()->SetValue(i, 1, QStringLiteral("Harness adapter %1").arg(i + 1));
        }
        view->EndUpdate();
        return grid;
    }

    // The folder and what the tests wrote in it are removed when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(Report, GridOfTwoPagesWithPageTitlesAndFooter) {
    // Seventy records need a second page but not a third, which the expected page count below
    // depends on.
    auto grid = PartsGrid(70);
    TdxGridReportLink link;
    // The grid is declared before the link, so the link is destroyed first and does not outlast
    // its component.
    link.SetComponent(grid.get());
    link.SetReportTitle(QStringLiteral("Product Browse"));
    link.SetShrinkToPageWidth(true);
    TdxPrinterPage& page = link.PrinterPage();
    page.PageHeader.CenterTitle = QStringLiteral("[Page # of Pages #]");
    page.PageHeader.RightTitle = QStringLiteral("[Date Printed]");
    page.PageFooter.CenterTitle = kWideFooter;
    page.MarginBottom = 790;

    TdxComponentPrinter printer;
    printer.ExportToPdf(link, File(QStringLiteral("parts.pdf")));
    const std::vector<QString> pages = PdfPages(File(QStringLiteral("parts.pdf")));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 1 of 2"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 2 of 2")));
    // The date is formatted with the default locale rather than written out, so the expectation
    // holds whatever locale the tests run under.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (const QString& text : pages) {
        EXPECT_TRUE(text.contains(today));
        EXPECT_TRUE(text.contains(QStringLiteral("First line of the note,")));
        EXPECT_TRUE(text.contains(QStringLiteral("second line of the note,")));
        EXPECT_TRUE(text.contains(QStringLiteral("and its third line.")));
        EXPECT_TRUE(text.contains(QStringLiteral("Part Number")));
    }
    // The report title is printed on the first page alone, while the column captions checked in
    // the loop are repeated on both.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Product Browse")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Product Browse")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PN-001")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("PN-070")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("PN-070")));
}

TEST_F(Report, GroupRowsPreviewAndFooterPrint) {
    auto grid = PartsGrid(3);
    TcxGridTableView* view = grid->ActiveView();
    TcxGridColumn* maker = view->CreateColumn(QStringLiteral("MakerColumn"));
    maker->SetCaption(QStringLiteral("Maker"));
    TcxGridColumn* note = view->CreateColumn(QStringLiteral("NoteColumn"));
    for (int i = 0; i < 3; ++i) {
        // PartsGrid has already made two columns, so the new ones are addressed by their Field and
        // not by a fixed number. Records 0 and 1 get ALPHA and record 2 gets ZETA, which makes
        // groups of two and one.
        view->DataController()->SetValue(i, maker->Field(),
                                         i == 2 ? QStringLiteral("ZETA") : QStringLiteral("ALPHA"));
        view->DataController()->SetValue(i, note->Field(), QStringLiteral("note %1").arg(i + 1));
    }
    maker->SetGroupIndex(0);
    view->SetPreviewColumn(note);
    view->SetPreviewVisible(true);
    view->Column(0)->SetFooterKind(skCount);
    view->SetFooterVisible(true);
    view->FullExpand();
    // The index counts group rows and expanded records: 0 is the ALPHA group, 1 and 2 its records,
    // and 3 the ZETA group. That is why FullExpand has to come first; with ALPHA collapsed, ZETA
    // would be row 1.
    view->collapse(view->ViewRow(3)); // ZETA

    TdxGridReportLink link;
    link.SetComponent(grid.get());
    link.PrinterPage().PageFooter.CenterTitle = kWideFooter;
    TdxComponentPrinter printer;
    printer.ExportToPdf(link, File(QStringLiteral("groups.pdf")));
    const std::vector<QString> pages = PdfPages(File(QStringLiteral("groups.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Maker: ALPHA")));
    // The preview text comes from the note column and prints under an expanded record, so its
    // presence shows that ALPHA was printed open.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("note 2")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Maker: ZETA")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("PN-003"))); // inside the collapsed group
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Page 1"))); // no page numbers were asked for
}

TEST_F(Report, VerticalGridPrintsItsRowsAsExpanded) {
    TcxVerticalGrid grid;
    grid.resize(500, 400);
    TcxVerticalGridRow* wiring = grid.AddCategory(QStringLiteral("Wiring"));
    // The row is added under the category passed as the parent; the value in it is what the test
    // later looks for in the PDF.
    grid.AddEditorRow(QStringLiteral("Ignition"), wiring)->SetValue(QStringLiteral("PINK, PIN 4"));
    TcxVerticalGridRow* locks = grid.AddCategory(QStringLiteral("Door Locks"));
    grid.AddEditorRow(QStringLiteral("Lock"), locks)->SetValue(QStringLiteral("GREEN/BLACK"));
    // Collapsing hides the children and not the category itself, so the report must show Door
    // Locks without GREEN/BLACK. Wiring is left as it was created, which is expanded.
    locks->SetExpanded(false);

    TdxVerticalGridReportLink link;
    link.SetComponent(&grid);
    link.SetShrinkToPageWidth(true);
    link.PrinterPage().PageFooter.CenterTitle = kWideFooter;
    TdxComponentPrinter printer;
    printer.ExportToPdf(link, File(QStringLiteral("sheet.pdf")));
    const std::vector<QString> pages = PdfPages(File(QStringLiteral("sheet.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Wiring"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PINK, PIN 4")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Door Locks")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("GREEN/BLACK")));
}

TEST_F(Report, TallContainerFlowsOverPages) {
    QWidget tall;
    tall.setAutoFillBackground(true);
    tall.resize(700, 2400); // two and a half pages of 10 inches at screen resolution
    TdxContainerReportLink link;
    link.SetComponent(&tall);
    link.PrinterPage().PageFooter.CenterTitle = QStringLiteral("[Page #] / [Total Pages]");
    TdxComponentPrinter printer;
    printer.ExportToPdf(link, File(QStringLiteral("tall.pdf")));
    const std::vector<QString> pages = PdfPages(File(QStringLiteral("tall.pdf")));
    // Two full pages and a half one make three, so the remainder gets a page of its own and is not
    // cut off.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("3 / 3")));
}

TEST_F(Report, PdfThatCannotBeWrittenRaisesAndLeavesNoFile) {
    auto grid = PartsGrid(1);
    TdxGridReportLink link;
    link.SetComponent(grid.get());
    TdxComponentPrinter printer;
    // The temporary folder exists but the two folders below it do not, and the export is expected
    // to raise rather than create them.
    const QString fileName = File(QStringLiteral("missing/folder/report.pdf"));
    EXPECT_THROW(printer.ExportToPdf(link, fileName), EPrintError);
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST_F(Report, APdfExportReplacesALinkAtItsNameAndLeavesTheTargetAlone) {
    auto grid = PartsGrid(1);
    TdxGridReportLink link;
    link.SetComponent(grid.get());
    TdxComponentPrinter printer;
    const QString fileName = File(QStringLiteral("report.pdf"));
    // The link has to be in place before the export. The check after it stops the test where no
    // link could be made, since the later expectations would then prove nothing.
    const TPlantedLink planted(fileName, File(QStringLiteral("someone-elses.txt")));
    ASSERT_TRUE(planted.Planted());
    printer.ExportToPdf(link, fileName);
    EXPECT_TRUE(planted.TargetUntouched());
    EXPECT_TRUE(planted.Replaced());
    QFile pdf(fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so the name now leads to the exported report
    // and not to the old target's text.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(Report, PrintMacros) {
    // A fixed moment keeps the result independent of the day of the run. In the United States
    // short format 9 March 2024 becomes 3/9/24, and the time of day is left out.
    const QDateTime printed(QDate(2024, 3, 9), QTime(14, 5));
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[Page # of Pages #]", "Page 2 of 7"},
        {"[Page #]/[Total Pages]", "2/7"},
        {"Printed [Date Printed]", "Printed 3/9/24"},
        {"plain", "plain"},
    };
    // A default-constructed QLocale is a copy of the current default. That default is shared by
    // the whole process, so it is put back after the loop; the EXPECT checks do not return early
    // and skip that.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPrintMacros(QString::fromLatin1(c.text), 2, 7, printed),
                  QString::fromLatin1(c.expected));
    QLocale::setDefault(before);
}

TEST_F(Report, PrintStylesRoundTripAndAnUnreadableFileChangesNothing) {
    TdxPrintStyleManager manager;
    TdxPrintStyle* style = manager.AddStyle(QStringLiteral("DefaultPrintStyle"));
    style->PrinterPage().Orientation = QPageLayout::Landscape;
    style->PrinterPage().MarginBottom = 790;
    style->PrinterPage().PageHeader.CenterTitle = QStringLiteral("[Page # of Pages #]");
    style->PrinterPage().PageFooter.Font = QFont(QStringLiteral("Arial"), 7);
    manager.SaveToFile(File(QStringLiteral("PrintStyles2.dat")));

    TdxPrintStyleManager other;
    // The style is added under the saved name before loading, and this pointer is read afterwards:
    // loading has to fill in the existing style and not put a new object in its place.
    TdxPrintStyle* loaded = other.AddStyle(QStringLiteral("DefaultPrintStyle"));
    other.LoadFromFile(File(QStringLiteral("PrintStyles2.dat")));
    EXPECT_EQ(loaded->PrinterPage().Orientation, QPageLayout::Landscape);
    EXPECT_EQ(loaded->PrinterPage().MarginBottom, 790);
    EXPECT_EQ(loaded->PrinterPage().PageHeader.CenterTitle, QStringLiteral("[Page # of Pages #]"));
    EXPECT_EQ(loaded->PrinterPage().PageFooter.Font.family(), QStringLiteral("Arial"));

    QFile broken(File(QStringLiteral("broken.dat")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This is well-formed JSON with a paper width of -5, so the refusal has to come from checking
    // the contents and not from a syntax error.
    broken.write(
        "{\"format\":\"SelfixPrintStyles\",\"version\":1,\"current\":\"DefaultPrintStyle\","
        "\"styles\":[{\"name\":\"DefaultPrintStyle\",\"page\":{\"paperWidth\":-5}}]}");
    broken.close();
    EXPECT_THROW(other.LoadFromFile(broken.fileName()), EPrintStyleError);
    // The margin from the earlier good load is still there, so a refused file has not reset the
    // style.
    EXPECT_EQ(loaded->PrinterPage().MarginBottom, 790);
    // A file that does not exist raises the same exception type, so callers can handle both
    // failures alike.
    EXPECT_THROW(other.LoadFromFile(File(QStringLiteral("none.dat"))), EPrintStyleError);
}

TEST_F(Report, PrintStylesAboveFourMebibytesAreNotReadAndLinksAreNotWrittenThrough) {
    TdxPrintStyleManager manager;
    manager.AddStyle(QStringLiteral("DefaultPrintStyle"))->PrinterPage().MarginBottom = 790;
    const QString file = File(QStringLiteral("PrintStyles2.dat"));
    manager.SaveToFile(file);
    // The saved styles, whole, with blanks after them that take the file past the limit.
    QFile padded(file);
    ASSERT_TRUE(padded.open(QIODevice::Append));
    // The blanks alone come to 4 MiB, so with the styles in front of them the file is over the
    // limit by the length of the styles.
    padded.write(QByteArray(4 * 1024 * 1024, ' '));
    padded.close();
    TdxPrintStyleManager other;
    TdxPrintStyle* loaded = other.AddStyle(QStringLiteral("DefaultPrintStyle"));
    EXPECT_THROW(other.LoadFromFile(file), EPrintStyleError);
    // The style still has the margin it was created with, which shows that nothing was taken from
    // the file before it was refused.
    EXPECT_NE(loaded->PrinterPage().MarginBottom, 790);

    const TPlantedLink link(file, File(QStringLiteral("someone-elses.txt")));
    ASSERT_TRUE(link.Planted());
    // Saving puts a new file where the link was, without the padding, so the load below is within
    // the limit. It also shows that the manager still works after a refused load.
    manager.SaveToFile(file);
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_TRUE(link.Replaced());
    other.LoadFromFile(file);
    EXPECT_EQ(loaded->PrinterPage().MarginBottom, 790);
}

TEST_F(Report, PrinterOptionsAndLinkPagesGoToTheRegistry) {
    // The variable is set before the first TRegistry of this test is made and names a file in the
    // temporary folder, so the test's keys stay with its own files.
    qputenv("SELFIX_REGISTRY", File(QStringLiteral("registry.reg")).toUtf8());
    const QString key = QStringLiteral("Software\\Test\\Printing\\");
    {
        // The objects that write live in this inner block and are gone before the reading starts.
        // The values checked below can therefore come only from what was stored.
        TdxGridReportLink link;
        link.OwnPrinterPage().Orientation = QPageLayout::Landscape;
        link.SetShrinkToPageWidth(true);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key + QStringLiteral("Links\\Link"), true));
        link.SaveToRegistry(registry);
        TdxReportExplorer explorer;
        explorer.SetLastFolder(QStringLiteral("/tmp/reports"));
        // The explorer takes the path of its key, while the link writes to a key the caller has
        // already opened; loading follows the same two patterns.
        explorer.SaveToRegistry(key + QStringLiteral("Explorer\\"));
    }
    TdxGridReportLink link;
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(key + QStringLiteral("Links\\Link")));
    link.LoadFromRegistry(registry);
    EXPECT_EQ(link.OwnPrinterPage().Orientation, QPageLayout::Landscape);
    EXPECT_TRUE(link.ShrinkToPageWidth());
    TdxReportExplorer explorer;
    explorer.LoadFromRegistry(key + QStringLiteral("Explorer\\"));
    EXPECT_EQ(explorer.LastFolder(), QStringLiteral("/tmp/reports"));
    qunsetenv("SELFIX_REGISTRY");
}

} // namespace

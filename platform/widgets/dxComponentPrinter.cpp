/*
 * Prints a report, shows it in a preview dialog or saves it as a PDF, and keeps the related
 * options in the registry. Each route gives its paint device the link's page through
 * ApplyPageToDevice and then draws with RenderReport, so the paper and margins come from the link.
 * Print and preview devices also take copies, colour and similar options from the printer
 * component in SetUpPrinter. The preview dialog reads its size and zoom from the engine when it
 * opens and hands them back when destroyed, so engine options are loaded before a preview and
 * saved after it.
 */
#include "platform/widgets/dxComponentPrinter.h"

#include "platform/base/SafeFiles.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A value that is absent or not stored as an integer yields the fallback, so nothing is read under
// the wrong type. Booleans are checked as integers too.
bool ReadBoolValue(TRegistry& registry, const QString& name, bool fallback) {
    if (!registry.ValueExists(name) || registry.GetDataType(name) != rdInteger)
        return fallback;
    return registry.ReadBool(name);
}

int ReadIntValue(TRegistry& registry, const QString& name, int fallback) {
    if (!registry.ValueExists(name) || registry.GetDataType(name) != rdInteger)
        return fallback;
    return registry.ReadInteger(name);
}

QString ReadStringValue(TRegistry& registry, const QString& name, const QString& fallback) {
    if (!registry.ValueExists(name) || registry.GetDataType(name) != rdString)
        return fallback;
    return registry.ReadString(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TdxPrintEngine

void TdxPrintEngine::SetOptionsRegistryPath(const QString& path) {
    registryPath_ = path;
}

// A size with a side of 100 pixels or less is ignored and the earlier one stays, while the two
// flags are taken in either case.
void TdxPrintEngine::SetPreviewState(bool maximized, const QSize& size, bool fitWidth) {
    maximized_ = maximized;
    if (size.isValid() && size.width() > 100 && size.height() > 100)
        size_ = size;
    fitWidth_ = fitWidth;
}

// The present members serve as fallbacks, so a missing key or value leaves the matching option
// unchanged. An empty path turns both loading and saving off.
void TdxPrintEngine::LoadOptions() {
    if (registryPath_.isEmpty())
        return;
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(registryPath_))
        return;
    maximized_ = ReadBoolValue(registry, QStringLiteral("PreviewMaximized"), maximized_);
    const int width = ReadIntValue(registry, QStringLiteral("PreviewWidth"), size_.width());
    const int height = ReadIntValue(registry, QStringLiteral("PreviewHeight"), size_.height());
    // Both sides must lie between 101 and 19999 or neither is taken: a stored 800 by 50 keeps the
    // old width as well as the old height.
    if (width > 100 && height > 100 && width < 20000 && height < 20000)
        size_ = QSize(width, height);
    fitWidth_ = ReadBoolValue(registry, QStringLiteral("FitWidth"), fitWidth_);
}

void TdxPrintEngine::SaveOptions() const {
    if (registryPath_.isEmpty())
        return;
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(registryPath_, true))
        return;
    registry.WriteBool(QStringLiteral("PreviewMaximized"), maximized_);
    registry.WriteInteger(QStringLiteral("PreviewWidth"), size_.width());
    registry.WriteInteger(QStringLiteral("PreviewHeight"), size_.height());
    registry.WriteBool(QStringLiteral("FitWidth"), fitWidth_);
    batch.Apply();
}

// ---------------------------------------------------------------------------------------------
// TdxReportExplorer

QString TdxReportExplorer::ProposedFolder() const {
    // The last folder counts only while it still exists on disk. The root folder is returned
    // unchecked, because ExportToPdfWithDialog creates the proposed folder before using it.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    if (!rootFolder_.isEmpty())
        return rootFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void TdxReportExplorer::LoadFromRegistry(const QString& path) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(path))
        return;
    lastFolder_ = ReadStringValue(registry, QStringLiteral("LastFolder"), lastFolder_);
}

// A key that cannot be opened ends the save silently, whereas TdxComponentPrinter::SaveToRegistry
// throws.
void TdxReportExplorer::SaveToRegistry(const QString& path) const {
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(path, true))
        return;
    registry.WriteString(QStringLiteral("RootFolder"), rootFolder_);
    registry.WriteString(QStringLiteral("LastFolder"), lastFolder_);
    batch.Apply();
}

// ---------------------------------------------------------------------------------------------
// TdxComponentPrinter

TdxComponentPrinter::TdxComponentPrinter(QObject* parent) : QObject(parent) {}

TdxComponentPrinter::~TdxComponentPrinter() = default;

QStringList TdxComponentPrinter::InstalledPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

QString TdxComponentPrinter::DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

void TdxComponentPrinter::LoadFromRegistry(const QString& path) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(path))
        return;
    // Stored copy counts are forced into 1 to 999, so 0 becomes 1 and 5000 becomes 999.
    copies_ = std::clamp(ReadIntValue(registry, QStringLiteral("Copies"), copies_), 1, 999);
    collate_ = ReadBoolValue(registry, QStringLiteral("Collate"), collate_);
    color_ = ReadBoolValue(registry, QStringLiteral("Color"), color_);
    duplex_ = ReadBoolValue(registry, QStringLiteral("Duplex"), duplex_);
}

void TdxComponentPrinter::SaveToRegistry(const QString& path) const {
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(path, true))
        throw EPrintError(QStringLiteral("Failed to create key %1").arg(path));
    registry.WriteInteger(QStringLiteral("Copies"), copies_);
    registry.WriteBool(QStringLiteral("Collate"), collate_);
    registry.WriteBool(QStringLiteral("Color"), color_);
    registry.WriteBool(QStringLiteral("Duplex"), duplex_);
    batch.Apply();
}

// Prepares a device for both Print and the preview dialog, so the two start from the same options
// and page.
void TdxComponentPrinter::SetUpPrinter(QPrinter& printer, const TdxReportLink& link) const {
    // The printer is chosen before the settings below, so that they apply to it. A remembered
    // printer that is no longer installed is skipped, and the device keeps the one it was created
    // with.
    if (!printerName_.isEmpty() && InstalledPrinters().contains(printerName_))
        printer.setPrinterName(printerName_);
    // Full page puts the origin at the paper's edge instead of the printable area, so the report's
    // margins are measured from the paper itself.
    printer.setFullPage(true);
    ApplyPageToDevice(link.PrinterPage(), printer);
    printer.setCopyCount(copies_);
    printer.setCollateCopies(collate_);
    printer.setColorMode(color_ ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDuplex(duplex_ ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    printer.setDocName(link.DocumentCaption().isEmpty() ? link.ReportTitle()
                                                        : link.DocumentCaption());
    printer.setCreator(link.DocumentCreator());
}

// Remembers what the user chose in the print dialog, so the next SetUpPrinter starts from it.
void TdxComponentPrinter::TakeOptions(const QPrinter& printer) {
    // Output to a PDF file has no real printer behind it, so the name remembered earlier is kept
    // in that case.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        printerName_ = printer.printerName();
    copies_ = std::max(1, printer.copyCount());
    collate_ = printer.collateCopies();
    color_ = printer.colorMode() == QPrinter::Color;
    // Long-side, short-side and automatic duplex all become true here; a later SetUpPrinter then
    // asks for DuplexAuto. The current job still prints with the exact mode from the dialog, since
    // its printer is not set up again.
    duplex_ = printer.duplex() != QPrinter::DuplexNone;
}

// Blocks until the dialog closes, and the link must live that long because the dialog holds a
// reference to it. The engine receives the window state when the dialog is destroyed, as this
// method returns.
void TdxComponentPrinter::Preview(TdxReportLink& link, QWidget* parent) {
    currentLink_ = &link;
    TdxPreviewDialog dialog(*this, link, parent);
    dialog.exec();
}

// Returns false only when the user cancels the dialog, in which case no option is taken over and
// nothing is rendered.
bool TdxComponentPrinter::Print(TdxReportLink& link, bool showDialog, QWidget* parent) {
    currentLink_ = &link;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, link);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        TakeOptions(printer);
        // The dialog may have changed the paper; the report keeps its own page.
        printer.setFullPage(true);
        ApplyPageToDevice(link.PrinterPage(), printer);
    }
    RenderReport(link, printer, QDateTime::currentDateTime());
    return true;
}

// Throws EPrintError when the file cannot be opened or committed. If rendering throws, Commit is
// never reached.
void TdxComponentPrinter::ExportToPdf(TdxReportLink& link, const QString& fileName) {
    TSafeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EPrintError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    {
        // The writer lives in its own block so that it has finished with the file before Commit
        // runs.
        QPdfWriter writer(&file);
        // The resolution is set before the page and the drawing, which both depend on it; one inch
        // is 300 device units.
        writer.setResolution(300);
        writer.setTitle(link.DocumentCaption().isEmpty() ? link.ReportTitle()
                                                         : link.DocumentCaption());
        writer.setCreator(link.DocumentCreator());
        ApplyPageToDevice(link.PrinterPage(), writer);
        RenderReport(link, writer, QDateTime::currentDateTime());
    }
    if (!file.Commit())
        throw EPrintError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

// Returns false when the user cancels. An export error passes through as an exception, so the last
// folder changes only after a successful export.
bool TdxComponentPrinter::ExportToPdfWithDialog(TdxReportLink& link, QWidget* parent) {
    const QString folder = explorer_.ProposedFolder();
    QDir().mkpath(folder);
    QString name = link.DocumentCaption().isEmpty() ? link.ReportTitle() : link.DocumentCaption();
    // Characters that Windows file names cannot hold become spaces: "Q1/Q2" turns into "Q1 Q2". A
    // caption made up only of such characters ends up blank and falls back to "Report".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral(" "));
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Report");
    const QString fileName =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                     QDir(folder).filePath(name.trimmed() + QStringLiteral(".pdf")),
                                     QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return false;
    ExportToPdf(link, fileName);
    explorer_.SetLastFolder(QFileInfo(fileName).absolutePath());
    return true;
}

// ---------------------------------------------------------------------------------------------
// TdxPreviewDialog

TdxPreviewDialog::TdxPreviewDialog(TdxComponentPrinter& printer, TdxReportLink& link,
                                   QWidget* parent)
    : QDialog(parent), printer_(printer), link_(link),
      device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    const QString caption =
        link.DocumentCaption().isEmpty() ? link.ReportTitle() : link.DocumentCaption();
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Print Preview")
                                     : QStringLiteral("Print Preview - %1").arg(caption));
    setSizeGripEnabled(true);
    // The device gets its options and page before the preview widget is built on it, so the first
    // rendering already has the right layout.
    printer_.SetUpPrinter(*device_, link_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two rows of commands, so that they all show also with large fonts.
    auto* commands = new QToolBar(this);
    commands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* view = new QToolBar(this);
    view->setToolButtonStyle(Qt::ToolButtonTextOnly);
    preview_ = new QPrintPreviewWidget(device_.get(), this);
    layout->addWidget(commands);
    layout->addWidget(view);
    layout->addWidget(preview_, 1);
    // The widget asks for the pages again whenever it refreshes, so the report is rendered anew
    // each time, with the current time.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* device) {
        RenderReport(link_, *device, QDateTime::currentDateTime());
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });

    // Print works on a printer of its own, not on the preview's device. The preview closes after
    // printing but stays open when the print dialog is cancelled.
    commands->addAction(QStringLiteral("&Print..."), this, [this] {
        if (printer_.Print(link_, true, this))
            accept();
    });
    commands->addAction(QStringLiteral("Page &Setup..."), this, [this] { PageSetup(); });
    commands->addAction(QStringLiteral("Save as P&DF..."), this,
                        [this] { printer_.ExportToPdfWithDialog(link_, this); });
    commands->addSeparator();
    commands->addAction(QStringLiteral("&Close"), this, &QDialog::reject);

    view->addAction(QStringLiteral("Page &Width"), preview_, &QPrintPreviewWidget::fitToWidth);
    view->addAction(QStringLiteral("&Whole Page"), preview_, &QPrintPreviewWidget::fitInView);
    view->addAction(QStringLiteral("Zoom &In"), preview_, [this] { preview_->zoomIn(); });
    view->addAction(QStringLiteral("Zoom &Out"), preview_, [this] { preview_->zoomOut(); });
    view->addSeparator();
    view->addAction(QStringLiteral("&First"), preview_, [this] { preview_->setCurrentPage(1); });
    // The lower bound keeps the preview on page 1 when it is already there.
    view->addAction(QStringLiteral("P&revious"), preview_,
                    [this] { preview_->setCurrentPage(std::max(1, preview_->currentPage() - 1)); });
    pageLabel_ = new QLabel(this);
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    view->addWidget(pageLabel_);
    view->addAction(QStringLiteral("&Next"), preview_,
                    [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    view->addAction(QStringLiteral("&Last"), preview_,
                    [this] { preview_->setCurrentPage(preview_->pageCount()); });

    // The normal size is set before maximizing, so the window has a size to return to when
    // restored.
    resize(printer_.Engine().PreviewSize());
    if (printer_.Engine().FitWidth())
        preview_->fitToWidth();
    else
        preview_->fitInView();
    if (printer_.Engine().PreviewMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Runs however the dialog was closed, so the view state is kept after Close as well as after
// printing.
TdxPreviewDialog::~TdxPreviewDialog() {
    // A maximized window passes on the size already stored, not its full-screen one, so the next
    // normal window does not open at screen size.
    printer_.Engine().SetPreviewState(isMaximized(),
                                      isMaximized() ? printer_.Engine().PreviewSize() : size(),
                                      preview_->zoomMode() == QPrintPreviewWidget::FitToWidth);
}

int TdxPreviewDialog::PageCount() const {
    return preview_->pageCount();
}

// Copies the paper, orientation and margins from the dialog into the link's page, so later prints
// and PDF exports use them too. Cancelling leaves the link untouched.
void TdxPreviewDialog::PageSetup() {
    QPageSetupDialog dialog(device_.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TdxPrinterPage& page = link_.PrinterPage();
    const QPageLayout layout = device_->pageLayout();
    // Sizes go into the page in thousandths of an inch, so Letter paper of 8.5 by 11 inches
    // becomes 8500 by 11000. The page size is the unrotated one; landscape is carried by the
    // orientation alone.
    const QSizeF inches = layout.pageSize().size(QPageSize::Inch);
    page.PaperSize =
        QSize(int(std::lround(inches.width() * 1000)), int(std::lround(inches.height() * 1000)));
    page.Orientation = layout.orientation();
    const QMarginsF margins = layout.margins(QPageLayout::Inch);
    // Four zero margins leave the page's own margins alone. One margin above zero is enough for
    // all four to be taken.
    if (margins.left() > 0 || margins.top() > 0 || margins.right() > 0 || margins.bottom() > 0) {
        page.MarginLeft = int(std::lround(margins.left() * 1000));
        // The top margin never drops below the header distance, nor the bottom one below the
        // footer distance: with Header at 500, a top margin of 0.25 inch gives 500, not 250.
        page.MarginTop = std::max(page.Header, int(std::lround(margins.top() * 1000)));
        page.MarginRight = int(std::lround(margins.right() * 1000));
        page.MarginBottom = std::max(page.Footer, int(std::lround(margins.bottom() * 1000)));
    }
    // The device is set from the page again because the raised margins may differ from those the
    // dialog left on it.
    device_->setFullPage(true);
    ApplyPageToDevice(page, *device_);
    // Makes the widget request its pages again, which renders the report with the new layout.
    preview_->updatePreview();
}

// Runs on each previewChanged signal, so the label follows both page moves and a page count
// altered by a new layout.
void TdxPreviewDialog::UpdatePageLabel() {
    pageLabel_->setText(
        QStringLiteral("Page %1 of %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

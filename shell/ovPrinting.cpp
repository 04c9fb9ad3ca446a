/*
 * Prepares report links for preview or printing and keeps the print settings between runs.
 * PrintReport is the centre: it sets up the shared default page style, loads the link's stored
 * settings, applies the common fonts and scaling, shows or prints the report, and stores the
 * settings again. LoadPrinterSettings and SavePrinterSettings handle what is common to the
 * reports: printer, styles, engine and explorer. Both levels of loading depend on a stored
 * revision, so settings kept under another revision are left unread. The default style is shared
 * state that successive reports change.
 */
#include "shell/ovPrinting.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "platform/registry/Registry.h"
#include "shell/ovGridServicesHost.h"

#include <QFile>

#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

// Compared with the "PrinterRevision" setting. A new value here makes the stored print settings
// count as outdated until SavePrinterSettings writes it.
const QString TovPrintingServices::kPrinterRevision =
    QStringLiteral("{C1AB965A-2937-4EC5-81BE-F1985AD187C0}");
const QString TovPrintingServices::kDocumentCreator = QStringLiteral("Quellbrook, Inc.");

namespace {

const QString kArial = QStringLiteral("Arial");

// The class name of an exception, as the error message names it.
QString ExceptionClassName(const std::exception& error) {
    // The demangler gives a buffer from malloc, hence the free below, and status 0 on success:
    // "St13runtime_error" becomes "std::runtime_error". When it fails, the raw name is used, and
    // freeing the null pointer does nothing.
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    const QString result =
        status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(error).name());
    std::free(name);
    return result;
}

QString ExceptionMessage(const std::exception& error) {
    // The program's own exceptions carry their text as a QString, which is taken as it is; for
    // others the bytes of what() are read in the local encoding.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

// Gives the link its component back however the preparation ends, so that the report is built
// afresh from it.
class ComponentRestorer {
public:
    explicit ComponentRestorer(TdxReportLink& link) : link_(link), component_(link.Component()) {}
    ~ComponentRestorer() { link_.SetComponent(component_); }
    ComponentRestorer(const ComponentRestorer&) = delete;
    ComponentRestorer& operator=(const ComponentRestorer&) = delete;

private:
    TdxReportLink& link_;
    // Becomes null by itself when the widget is destroyed in the meantime, so the link is never
    // given a dangling pointer back.
    QPointer<QWidget> component_;
};

} // namespace

TovPrintingServices::TovPrintingServices(IovGridServicesHost& host,
                                         std::unique_ptr<TdxComponentPrinter> printer)
    : host_(host),
      printer_(printer ? std::move(printer) : std::make_unique<TdxComponentPrinter>()) {
    defaultStyle_ = styles_.AddStyle(QStringLiteral("DefaultPrintStyle"));
    TdxPrinterPage& page = defaultStyle_->PrinterPage();
    // Margins of 500 on both sides leave 7500 of the width 8500, and 10000 of the height 11000.
    // PrintReport changes the bottom margin later.
    page.PaperSize = QSize(8500, 11000);
    page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 500;
    page.Header = page.Footer = 200;
    // Reports set up the default style, but the orientation is read from and written to the
    // current one, so the two start out as the same style.
    styles_.SetCurrentStyle(defaultStyle_);
}

TovPrintingServices::~TovPrintingServices() = default;

void TovPrintingServices::SetBackgroundPicture(const QImage& picture) {
    defaultStyle_->PrinterPage().BackgroundPicture = picture;
}

QString TovPrintingServices::PrinterKey() const {
    // The parts are joined as they are, so the settings key must end with a backslash, as this key
    // does for its own users.
    return host_.Settings().Key() + QStringLiteral("Printing\\Printer\\");
}

QString TovPrintingServices::EngineKey() const {
    return host_.Settings().Key() + QStringLiteral("Printing\\Engine\\");
}

QString TovPrintingServices::ExplorerKey() const {
    return host_.Settings().Key() + QStringLiteral("Printing\\Explorer\\");
}

QString TovPrintingServices::LinkKey(const TdxReportLink& link) const {
    // The object name keeps the settings of different links apart; links without a name share the
    // entry "ReportLink".
    const QString name =
        link.objectName().isEmpty() ? QStringLiteral("ReportLink") : link.objectName();
    return host_.Settings().Key() + QStringLiteral("Printing\\Links\\%1\\").arg(name);
}

QString TovPrintingServices::StylesFileName() const {
    return host_.PrintingFolder() + QStringLiteral("PrintStyles2.dat");
}

bool TovPrintingServices::StoredRevisionUsable() {
    const QString stored =
        host_.Settings().ReadString(QStringLiteral("PrinterRevision"), QString());
    // An empty value, as before the first save, is usable; otherwise the revisions must match,
    // apart from case.
    return stored.isEmpty() || stored.compare(kPrinterRevision, Qt::CaseInsensitive) == 0;
}

void TovPrintingServices::SetPrintFonts() {
    TdxPrinterPage& page = defaultStyle_->PrinterPage();
    page.PageHeader.Font.setFamily(kArial);
    page.PageFooter.Font.setFamily(kArial);
}

void TovPrintingServices::LoadPrinterSettings() {
    // The fonts and the explorer's root folder are set before the early returns, so they hold also
    // when stored settings are skipped.
    SetPrintFonts();
    PrintExplorer().SetRootFolder(GetSpecialFolder(sfPersonal) +
                                  QStringLiteral("Orvane Technologies, Inc./") +
                                  host_.ApplicationTitle() + QLatin1Char('/'));
    if (host_.DefaultsRestored())
        return;
    if (!StoredRevisionUsable()) {
        host_.ShowInformation(QStringLiteral(
            "Your printer settings have been reset to reflect changes to print outs and reports."));
        return;
    }
    // The text is kept and shown after the try block, when the busy cursor is gone. A failure
    // skips the remaining steps, but what the earlier ones loaded stays in effect.
    QString failure;
    try {
        BusyCursorGuard busy;
        printer_->LoadFromRegistry(PrinterKey());
        if (QFile::exists(StylesFileName()))
            styles_.LoadFromFile(StylesFileName());
        // The path must be set first, as LoadOptions reads from it; SavePrinterSettings keeps the
        // same order.
        PrintEngine().SetOptionsRegistryPath(EngineKey());
        PrintEngine().LoadOptions();
        PrintExplorer().LoadFromRegistry(ExplorerKey());
    } catch (const std::exception& error) {
        failure = QStringLiteral("There was an error loading your printer settings:\n%1: %2")
                      .arg(ExceptionClassName(error), ExceptionMessage(error));
    }
    if (!failure.isEmpty())
        host_.ShowError(failure);
}

void TovPrintingServices::SavePrinterSettings() {
    BusyCursorGuard busy;
    printer_->SaveToRegistry(PrinterKey());
    styles_.SaveToFile(StylesFileName());
    PrintExplorer().SaveToRegistry(ExplorerKey());
    PrintEngine().SetOptionsRegistryPath(EngineKey());
    PrintEngine().SaveOptions();
    // Written last: when an earlier step throws, the stored revision stays what it was.
    host_.Settings().WriteString(QStringLiteral("PrinterRevision"), kPrinterRevision);
}

void TovPrintingServices::PreviewReport(TdxReportLink& link, bool headerAndFooter,
                                        bool backgroundPicture) {
    // The two flags change places between the signatures. They are both bool, so the compiler
    // would not notice a mix-up.
    PrintReport(link, true, backgroundPicture, headerAndFooter);
}

bool TovPrintingServices::PrintReport(TdxReportLink& link, bool preview, bool backgroundPicture,
                                      bool headerAndFooter) {
    {
        // The block ends before the report is shown, so the restorer gives the component back
        // after the settings are loaded and the link is prepared, but before the preview or print
        // uses it.
        ComponentRestorer restorer(link);
        TdxPrinterPage& page = defaultStyle_->PrinterPage();
        if (headerAndFooter) {
            page.PageHeader.CenterTitle = QStringLiteral("[Page # of Pages #]");
            page.PageHeader.RightTitle = QStringLiteral("[Date Printed]");
            page.PageHeader.CenterAlignment = Qt::AlignVCenter;
            page.PageHeader.RightAlignment = Qt::AlignVCenter;
            page.PageFooter.CenterTitle = GetDisclaimerText();
            page.MarginBottom = 790;
        } else {
            page.PageFooter.LeftTitle.clear();
            page.PageFooter.CenterTitle.clear();
            page.PageFooter.RightTitle.clear();
            page.PageFooter.LeftAlignment = Qt::AlignTop;
            page.PageFooter.CenterAlignment = Qt::AlignBottom;
            page.PageFooter.RightAlignment = Qt::AlignBottom;
            page.MarginBottom = 500;
        }
        page.BackgroundMode = backgroundPicture ? bmPicture : bmNone;
        LoadReportLinkSettings(link);
        PrepareReportLink(link);
        PrintEngine().SetPreviewWindowStyle(host_.RibbonVisible() ? pwsRibbon : pwsAdvanced);
    }
    // A preview reports true whatever is done in it; false can come only from Print.
    bool printed = true;
    if (preview)
        printer_->Preview(link, host_.DialogParent());
    else
        printed = printer_->Print(link, true, host_.DialogParent());
    // Done after the preview or print, and also when printing returned false, so that settings
    // changed there are kept for the next time.
    SaveReportLinkSettings(link);
    return printed;
}

void TovPrintingServices::LoadReportLinkSettings(TdxReportLink& link) {
    // With another revision the printer name, the link's entry and the orientation are all left
    // alone.
    if (!StoredRevisionUsable())
        return;
    BusyCursorGuard busy;
    RestorePrinter();
    TRegistry registry;
    if (registry.OpenKeyReadOnly(LinkKey(link))) {
        try {
            link.LoadFromRegistry(registry);
        } catch (const EPrintStyleError& error) {
            // A damaged entry must not stop every later print: the link keeps its page.
            std::fprintf(stderr, "Warning: the print settings of \"%s\" are ignored: %s\n",
                         qPrintable(link.objectName()), error.what());
        }
    }
    // One setting serves all links and overrides the orientation just read from the link's own
    // entry. It goes to the link's page and to the current style, so the two agree; without a
    // stored value it is portrait.
    const bool portrait = host_.Settings().ReadBool(QStringLiteral("PrintPortrait"), true);
    const QPageLayout::Orientation orientation =
        portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    link.OwnPrinterPage().Orientation = orientation;
    if (styles_.CurrentStyle())
        styles_.CurrentStyle()->PrinterPage().Orientation = orientation;
}

void TovPrintingServices::SaveReportLinkSettings(TdxReportLink& link) {
    BusyCursorGuard busy;
    StorePrinterName();
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (registry.OpenKey(LinkKey(link), true)) {
        link.SaveToRegistry(registry);
        // Reached only when the key was opened and the link has written itself completely; an
        // exception on the way skips it.
        batch.Apply();
    }
    // The current style has the last word, and the link's own page counts only without one. A
    // style left in landscape stores false, and the next link loaded then starts in landscape.
    const QPageLayout::Orientation orientation =
        styles_.CurrentStyle() ? styles_.CurrentStyle()->PrinterPage().Orientation
                               : link.OwnPrinterPage().Orientation;
    host_.Settings().WriteBool(QStringLiteral("PrintPortrait"),
                               orientation == QPageLayout::Portrait);
}

void TovPrintingServices::RestorePrinter() {
    const QString name = host_.Settings().ReadString(QStringLiteral("PrinterName"), QString());
    // A remembered printer that is no longer installed is ignored, and the printer chosen so far
    // stays.
    if (!name.isEmpty() && TdxComponentPrinter::InstalledPrinters().contains(name))
        printer_->SetPrinterName(name);
}

void TovPrintingServices::StorePrinterName() {
    // Where the system has no default printer, nothing is written and the name remembered earlier
    // survives.
    if (!TdxComponentPrinter::DefaultPrinterName().isEmpty() && !printer_->PrinterName().isEmpty())
        host_.Settings().WriteString(QStringLiteral("PrinterName"), printer_->PrinterName());
}

void TovPrintingServices::PrepareReportLink(TdxReportLink& link) {
    printer_->SetCurrentLink(&link);
    QFont title(kArial, 14);
    title.setBold(true);
    link.SetTitleFont(title);
    link.SetCreationDate(QDateTime::currentDateTime());
    link.SetStyleManager(&styles_);
    // Both kinds of grid link print without background bitmaps and shrink to the page width; other
    // links keep their own scaling.
    const bool gridLink = qobject_cast<TdxGridReportLink*>(&link) != nullptr;
    const bool verticalGridLink = qobject_cast<TdxVerticalGridReportLink*>(&link) != nullptr;
    if (gridLink || verticalGridLink)
        link.SetSuppressBackgroundBitmaps(true);
    // Only the family is replaced, so the link's size and style stay, unlike the title font, which
    // is set as a whole.
    QFont font = link.Font();
    font.setFamily(kArial);
    link.SetFont(font);
    if (gridLink || verticalGridLink)
        link.SetShrinkToPageWidth(true);
}

QString TovPrintingServices::GetDisclaimerText() {
    const QString maker = kDocumentCreator;
    // arg() belongs to the literal directly before it, so the two pieces containing %1 are filled
    // separately. The two line breaks make the three footer lines.
    return QStringLiteral(
               "Note: %1 makes no representation or warranty with respect to the above information "
               "including its accuracy, completeness,")
               .arg(maker) +
           QStringLiteral("\r\n") +
           QStringLiteral("or its freedom from third parties' proprietary rights. %1 disclaims all "
                          "liability or "
                          "responsibility for errors or omissions therein")
               .arg(maker) +
           QStringLiteral("\r\n") +
           QStringLiteral("or any decision made by the recipient in reliance thereon. The "
                          "installer must verify "
                          "any circuitry with the ") +
           QStringLiteral("proper test equipment prior to installation.");
}

#pragma once

#include "platform/widgets/dxComponentPrinter.h"
#include "platform/widgets/dxPrintStyle.h"

#include <QImage>
#include <QString>

#include <memory>

class IovGridServicesHost;

// The printing of every report of the program through one component printer, one print style
// ("DefaultPrintStyle": letter paper, half-inch margins, header and footer 0.2 inch) and one
// print engine, with the printer, page and style settings kept from run to run: the registry
// keys "Printing\Printer\", "Printing\Engine\", "Printing\Explorer\" and "Printing\Links\<link>\"
// below the program's settings key, and the styles in "PrintStyles2.dat" of the printing folder.
// The stored settings are used only while "PrinterRevision" is empty or this build's revision.
class TovPrintingServices {
public:
    static const QString kPrinterRevision; // "{C1AB965A-2937-4EC5-81BE-F1985AD187C0}"
    static const QString kDocumentCreator; // "Quellbrook, Inc."

    // The printer may be given (a test gives one that records instead of showing dialogs).
    explicit TovPrintingServices(IovGridServicesHost& host,
                                 std::unique_ptr<TdxComponentPrinter> printer = nullptr);
    ~TovPrintingServices();

    TdxComponentPrinter& ComponentPrinter() { return *printer_; }
    TdxPrintStyleManager& PrintStyleManager() { return styles_; }
    TdxPrintStyle& DefaultPrintStyle() { return *defaultStyle_; }
    TdxPrintEngine& PrintEngine() { return printer_->Engine(); }
    TdxReportExplorer& PrintExplorer() { return printer_->Explorer(); }
    // The picture of the page background of reports that ask for one.
    void SetBackgroundPicture(const QImage& picture);

    QString PrinterKey() const;
    QString EngineKey() const;
    QString ExplorerKey() const;
    QString LinkKey(const TdxReportLink& link) const;
    QString StylesFileName() const;

    // At start, once the data settings are read; at shut-down, when they were.
    void LoadPrinterSettings();
    void SavePrinterSettings();

    void PreviewReport(TdxReportLink& link, bool headerAndFooter, bool backgroundPicture);
    // Previews or prints the link's report with the shared style; false when the user cancelled
    // the print dialog.
    bool PrintReport(TdxReportLink& link, bool preview, bool backgroundPicture,
                     bool headerAndFooter);

    void LoadReportLinkSettings(TdxReportLink& link);
    void SaveReportLinkSettings(TdxReportLink& link);
    void RestorePrinter();
    void StorePrinterName();
    void PrepareReportLink(TdxReportLink& link);
    void SetPrintFonts();
    static QString GetDisclaimerText();

private:
    bool StoredRevisionUsable();

    IovGridServicesHost& host_;
    std::unique_ptr<TdxComponentPrinter> printer_;
    TdxPrintStyleManager styles_;
    TdxPrintStyle* defaultStyle_;
};

#pragma once

#include "platform/base/Exception.h"
#include "platform/widgets/dxReportLink.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// A report that could not be printed or written.
class EPrintError : public Exception {
public:
    using Exception::Exception;
};

enum TdxPreviewWindowStyle { pwsAdvanced, pwsRibbon };

// The options of the print preview: the window's look, its size and the zoom it was left at.
class TdxPrintEngine {
public:
    TdxPreviewWindowStyle PreviewWindowStyle() const { return windowStyle_; }
    void SetPreviewWindowStyle(TdxPreviewWindowStyle style) { windowStyle_ = style; }
    // The registry key (below the current user) that the options are kept in; empty for none.
    const QString& OptionsRegistryPath() const { return registryPath_; }
    void SetOptionsRegistryPath(const QString& path);
    bool PreviewMaximized() const { return maximized_; }
    QSize PreviewSize() const { return size_; }
    bool FitWidth() const { return fitWidth_; }
    void SetPreviewState(bool maximized, const QSize& size, bool fitWidth);
    // Reads and writes the options under the registry path (nothing without one).
    void LoadOptions();
    void SaveOptions() const;

private:
    TdxPreviewWindowStyle windowStyle_ = pwsAdvanced;
    QString registryPath_;
    bool maximized_ = false;
    QSize size_{900, 700};
    bool fitWidth_ = true;
};

// Where saved reports go: the root folder and the folder the user last chose under it.
class TdxReportExplorer {
public:
    const QString& RootFolder() const { return rootFolder_; }
    void SetRootFolder(const QString& folder) { rootFolder_ = folder; }
    const QString& LastFolder() const { return lastFolder_; }
    void SetLastFolder(const QString& folder) { lastFolder_ = folder; }
    // The folder a new PDF file is proposed in.
    QString ProposedFolder() const;
    void LoadFromRegistry(const QString& path);
    void SaveToRegistry(const QString& path) const;

private:
    QString rootFolder_;
    QString lastFolder_;
};

// The printer of reports: shows a report's preview, prints it on the chosen printer or writes it
// to a PDF file, and keeps the print options (printer, copies, collation, colour, two-sided) from
// one print to the next.
class TdxComponentPrinter : public QObject {
    Q_OBJECT
public:
    explicit TdxComponentPrinter(QObject* parent = nullptr);
    ~TdxComponentPrinter() override;

    TdxPrintEngine& Engine() { return engine_; }
    TdxReportExplorer& Explorer() { return explorer_; }
    TdxReportLink* CurrentLink() const { return currentLink_; }
    void SetCurrentLink(TdxReportLink* link) { currentLink_ = link; }

    static QStringList InstalledPrinters();
    static QString DefaultPrinterName();
    // The printer chosen for printing; empty for the system's default.
    const QString& PrinterName() const { return printerName_; }
    void SetPrinterName(const QString& name) { printerName_ = name; }
    int Copies() const { return copies_; }
    bool Collate() const { return collate_; }
    bool Color() const { return color_; }
    bool Duplex() const { return duplex_; }

    void LoadFromRegistry(const QString& path);
    void SaveToRegistry(const QString& path) const;

    // The modal preview of the link's report.
    virtual void Preview(TdxReportLink& link, QWidget* parent);
    // Prints the link's report, after the print dialog when asked; false when the user cancelled.
    virtual bool Print(TdxReportLink& link, bool showDialog, QWidget* parent);
    // Writes the link's report to a PDF file, replacing it whole only once it is complete.
    // Raises EPrintError when the file cannot be written.
    void ExportToPdf(TdxReportLink& link, const QString& fileName);
    // Lets the user pick the file (in the explorer's folder) and writes the report; false when
    // cancelled.
    bool ExportToPdfWithDialog(TdxReportLink& link, QWidget* parent);

    // A printer set up for the link's page and the kept options.
    void SetUpPrinter(QPrinter& printer, const TdxReportLink& link) const;
    // Takes the options the user chose in a print dialog.
    void TakeOptions(const QPrinter& printer);

private:
    TdxPrintEngine engine_;
    TdxReportExplorer explorer_;
    QPointer<TdxReportLink> currentLink_;
    QString printerName_;
    int copies_ = 1;
    bool collate_ = true;
    bool color_ = true;
    bool duplex_ = false;
};

// The print preview window of one report: the pages, and commands to print, set up the page,
// write a PDF file, zoom and move between pages.
class TdxPreviewDialog : public QDialog {
    Q_OBJECT
public:
    TdxPreviewDialog(TdxComponentPrinter& printer, TdxReportLink& link, QWidget* parent = nullptr);
    ~TdxPreviewDialog() override;

    QPrintPreviewWidget* PreviewWidget() const { return preview_; }
    int PageCount() const;

private:
    void PageSetup();
    void UpdatePageLabel();

    TdxComponentPrinter& printer_;
    TdxReportLink& link_;
    std::unique_ptr<QPrinter> device_;
    QPrintPreviewWidget* preview_;
    QLabel* pageLabel_;
};

#pragma once

#include "platform/widgets/dxPrintStyle.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class TRegistry;

// One horizontal strip of a report, as high as it needs to be on the page.
struct TdxReportBand {
    int Height = 0;
    std::function<void(QPainter& painter, const QRect& rect)> Paint;
};

// What a report link lays its bands out for: the device and the width of the page's content.
struct TdxReportLayoutContext {
    QPaintDevice* Device = nullptr;
    int ContentWidth = 0;
    int ContentHeight = 0;
    // Device pixels per screen pixel.
    double Scale = 1.0;
};

// The bands of a report: the headers printed at the top of every page (the column captions) and
// the bands that flow from page to page.
struct TdxReportContent {
    std::vector<TdxReportBand> PageHeaders;
    std::vector<TdxReportBand> Bands;
};

// A report of one control: its title, document data and page setup, and the bands that print
// the control's content. The page setup in force is the current style's when the link has a
// style manager with a current style, else the link's own.
class TdxReportLink : public QObject {
    Q_OBJECT
public:
    explicit TdxReportLink(QObject* parent = nullptr);
    ~TdxReportLink() override;

    QWidget* Component() const { return component_; }
    void SetComponent(QWidget* component) { component_ = component; }

    const QString& ReportTitle() const { return reportTitle_; }
    void SetReportTitle(const QString& title) { reportTitle_ = title; }
    const QFont& TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& font) { titleFont_ = font; }
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    const QString& DocumentCaption() const { return caption_; }
    void SetDocumentCaption(const QString& caption) { caption_ = caption; }
    const QString& DocumentDescription() const { return description_; }
    void SetDocumentDescription(const QString& description) { description_ = description; }
    const QString& DocumentCreator() const { return creator_; }
    void SetDocumentCreator(const QString& creator) { creator_ = creator; }
    const QDateTime& CreationDate() const { return creationDate_; }
    void SetCreationDate(const QDateTime& date) { creationDate_ = date; }

    // The columns (or the page width of a vertical grid) fit the page's width.
    bool ShrinkToPageWidth() const { return shrinkToPageWidth_; }
    void SetShrinkToPageWidth(bool value) { shrinkToPageWidth_ = value; }
    // Background pictures of the control are left out of the report.
    bool SuppressBackgroundBitmaps() const { return suppressBackground_; }
    void SetSuppressBackgroundBitmaps(bool value) { suppressBackground_ = value; }

    TdxPrinterPage& OwnPrinterPage() { return page_; }
    const TdxPrinterPage& OwnPrinterPage() const { return page_; }
    TdxPrintStyleManager* StyleManager() const { return styleManager_; }
    void SetStyleManager(TdxPrintStyleManager* manager) { styleManager_ = manager; }
    // The page setup in force.
    TdxPrinterPage& PrinterPage();
    const TdxPrinterPage& PrinterPage() const;

    // The link's settings (its own page and options) in a registry key the caller has opened.
    void SaveToRegistry(TRegistry& registry) const;
    void LoadFromRegistry(TRegistry& registry);

    // The bands of the component's report; none without a component of the link's kind.
    virtual TdxReportContent Build(const TdxReportLayoutContext& context) const = 0;

private:
    QPointer<QWidget> component_;
    QString reportTitle_;
    QFont titleFont_;
    QFont font_;
    QString caption_;
    QString description_;
    QString creator_;
    QDateTime creationDate_;
    bool shrinkToPageWidth_ = false;
    bool suppressBackground_ = false;
    TdxPrinterPage page_;
    TdxPrintStyleManager* styleManager_ = nullptr;
};

// The report of a grid: its shown columns, group rows as they are expanded, records with their
// preview rows, and the footer summaries; the column captions head every page.
class TdxGridReportLink : public TdxReportLink {
    Q_OBJECT
public:
    using TdxReportLink::TdxReportLink;
    TdxReportContent Build(const TdxReportLayoutContext& context) const override;
};

// The report of a vertical grid: its rows as they are expanded, row headers beside values.
class TdxVerticalGridReportLink : public TdxReportLink {
    Q_OBJECT
public:
    using TdxReportLink::TdxReportLink;
    TdxReportContent Build(const TdxReportLayoutContext& context) const override;
};

// The report of any control as it is drawn on screen: the control's picture, or the pictures of
// its band widgets from top to bottom, cut where a page ends.
class TdxContainerReportLink : public TdxReportLink {
    Q_OBJECT
public:
    using TdxReportLink::TdxReportLink;
    void SetBandWidgets(const QList<QWidget*>& widgets);
    TdxReportContent Build(const TdxReportLayoutContext& context) const override;

private:
    QList<QPointer<QWidget>> bands_;
};

// Lays the report out on pages of the link's page setup and paints them on the device, with
// the page header and footer titles, the title on the first page and the page background.
// Answers the number of pages. printed stands for the print date of the titles.
int RenderReport(const TdxReportLink& link, QPagedPaintDevice& device, const QDateTime& printed);
// Sets the device's page (paper and orientation, no margins: the report places its own).
void ApplyPageToDevice(const TdxPrinterPage& page, QPagedPaintDevice& device);

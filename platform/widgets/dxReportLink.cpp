/*
 * Turns a grid, a vertical grid or pictures of widgets into a paged report. A link's Build
 * measures its component and returns bands, each a height with a Paint function; RenderReport
 * spreads the bands over pages and then calls Paint with the place each one received. Heights are
 * measured with the output device's font metrics, so measuring and painting must use the same
 * fonts, widths and flags. Paint runs after Build has returned and therefore holds copies of what
 * it needs. RenderReport takes the device's size as it finds it, so ApplyPageToDevice belongs
 * before it.
 */
#include "platform/widgets/dxReportLink.h"

#include "platform/registry/Registry.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"

#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Screen pixels are taken as 1/96 inch when they are scaled to the device. At 600 dpi the scale is
// 6.25, so a 16 pixel indent becomes 100 device pixels.
constexpr int kScreenDpi = 96;

// Height of the text when word-wrapped to the width. Empty text still counts as one line, so a row
// of empty cells does not collapse. The width is raised to at least 1 because padding can use up a
// narrow column, and the huge height leaves the text free to grow downwards.
int Wrapped(const QFontMetrics& metrics, int width, const QString& text) {
    if (text.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1000000), Qt::TextWordWrap, text)
        .height();
}

QColor GridLineColor() {
    return QColor(192, 192, 192);
}

QColor HeaderFill() {
    return QColor(224, 224, 224);
}

// The font of the report at the screen font's size, in the link's family.
QFont ReportFont(const TdxReportLink& link, const QWidget* component) {
    QFont font = component ? component->font() : QFont();
    if (!link.Font().family().isEmpty())
        font.setFamily(link.Font().family());
    // A font sized in pixels reports a point size of -1. It gets 9 points instead, since a point
    // size grows with the device's resolution and a pixel size would print tiny.
    if (font.pointSizeF() <= 0)
        font.setPointSize(9);
    return font;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TdxReportLink

TdxReportLink::TdxReportLink(QObject* parent) : QObject(parent) {
    titleFont_.setPointSize(14);
    titleFont_.setBold(true);
}

TdxReportLink::~TdxReportLink() = default;

// The manager's current style takes precedence over the link's own page. The choice is made on
// each call, so changing the current style takes effect at once, and writing through the returned
// reference changes that shared style for other links using it.
TdxPrinterPage& TdxReportLink::PrinterPage() {
    if (styleManager_ && styleManager_->CurrentStyle())
        return styleManager_->CurrentStyle()->PrinterPage();
    return page_;
}

// Has to choose in the same order as the overload above, or a report would print with another page
// than the one being edited.
const TdxPrinterPage& TdxReportLink::PrinterPage() const {
    if (styleManager_ && styleManager_->CurrentStyle())
        return styleManager_->CurrentStyle()->PrinterPage();
    return page_;
}

void TdxReportLink::SaveToRegistry(TRegistry& registry) const {
    // Saves the link's own page even while a shared style is in use; the styles are stored by
    // their manager in a file.
    SavePrinterPage(page_, registry);
    registry.WriteBool(QStringLiteral("ShrinkToPageWidth"), shrinkToPageWidth_);
}

void TdxReportLink::LoadFromRegistry(TRegistry& registry) {
    // This throws EPrintStyleError for stored text it cannot read, in which case the shrink
    // setting below is not reached and keeps its value.
    LoadPrinterPage(page_, registry);
    // A missing value, or one of another type than the integer expected here, leaves the setting
    // as it is instead of raising an error.
    if (registry.ValueExists(QStringLiteral("ShrinkToPageWidth")) &&
        registry.GetDataType(QStringLiteral("ShrinkToPageWidth")) == rdInteger)
        shrinkToPageWidth_ = registry.ReadBool(QStringLiteral("ShrinkToPageWidth"));
}

// ---------------------------------------------------------------------------------------------
// TdxGridReportLink

TdxReportContent TdxGridReportLink::Build(const TdxReportLayoutContext& context) const {
    TdxReportContent content;
    // The component may be a grid, whose active view is then used, or a table view itself. For
    // anything else, or with no visible columns, the result is empty content, and RenderReport
    // still produces one page from that.
    TcxGridTableView* view = nullptr;
    if (auto* grid = qobject_cast<TcxGrid*>(Component()))
        view = grid->ActiveView();
    else
        view = qobject_cast<TcxGridTableView*>(Component());
    if (!view)
        return content;
    view->EnsureBuilt();
    const std::vector<TcxGridColumn*> columns = view->VisibleColumns();
    if (columns.empty())
        return content;

    const QFont font = ReportFont(*this, view);
    QFont bold = font;
    bold.setBold(true);
    // The metrics are tied to the output device, so heights come out in its pixels. Screen metrics
    // would give bands far too low for the text at printer resolution.
    const QFontMetrics metrics(font, context.Device);
    const QFontMetrics boldMetrics(bold, context.Device);
    // Two screen pixels of padding, but at least one device pixel however small the scale is.
    const int pad = std::max(1, int(std::lround(2 * context.Scale)));
    const int groupLevels = int(view->GroupColumns().size());
    const int indent = int(std::lround(16 * context.Scale));
    // Data cells start to the right of the indents of all group levels, so columns line up at
    // whatever depth a row sits. Two group levels at scale 6.25 put them at 200.
    const int dataLeft = groupLevels * indent;

    // Column widths: the screen widths, fitted to the page when asked or when they would not fit.
    double total = 0;
    for (const TcxGridColumn* column : columns)
        total += view->header()->sectionSize(column->Index());
    double scale = context.Scale;
    const int available = context.ContentWidth - dataLeft;
    // With 4500 pixels available and no groups, columns totalling 800 on screen would need 800 *
    // 6.25 = 5000, so the scale drops to 4500 / 800 = 5.625. With ShrinkToPageWidth on, a narrow
    // table is also widened to fill the page. The lower bound of 1 avoids dividing by zero when
    // the sections have no width.
    if (ShrinkToPageWidth() || total * scale > available)
        scale = available / std::max(total, 1.0);
    std::vector<int> widths;
    int used = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Rounding down keeps the scaled columns within the available space, and when fitting to
        // the page the last one takes what rounding left over. Three equal columns over 1000
        // pixels become 333, 333 and 334.
        int width = int(std::floor(view->header()->sectionSize(columns[i]->Index()) * scale));
        if (i + 1 == columns.size() && ShrinkToPageWidth())
            width = available - used;
        widths.push_back(std::max(width, 4));
        used += widths.back();
    }
    const int rowWidth = dataLeft + used;

    // Captures by value because the Paint functions that carry it run after these locals are gone.
    // The cells take their top and height from the rectangle passed in, so a caller can restrict
    // them to part of a band.
    auto cellRects = [widths, dataLeft](const QRect& rect) {
        std::vector<QRect> rects;
        int x = rect.left() + dataLeft;
        for (int width : widths) {
            rects.emplace_back(x, rect.top(), width, rect.height());
            x += width;
        }
        return rects;
    };

    // Column captions, on every page.
    {
        TdxReportBand band;
        band.Height = boldMetrics.height() + 2 * pad;
        std::vector<QString> captions;
        for (const TcxGridColumn* column : columns)
            captions.push_back(column->Caption());
        band.Paint = [=](QPainter& painter, const QRect& rect) {
            painter.fillRect(QRect(rect.left(), rect.top(), rowWidth, rect.height()), HeaderFill());
            painter.setFont(bold);
            painter.setPen(Qt::black);
            const std::vector<QRect> rects = cellRects(rect);
            for (size_t i = 0; i < rects.size(); ++i) {
                // The band is one line high, so a caption that is too long is cut with an ellipsis
                // instead of wrapped. The metrics come from the device being painted on, to agree
                // with the text drawn.
                painter.drawText(
                    rects[i].adjusted(pad, pad, -pad, -pad), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold, painter.device())
                        .elidedText(captions[i], Qt::ElideRight, rects[i].width() - 2 * pad));
            }
            painter.setPen(GridLineColor());
            // An outline drawn with drawRect covers one pixel more than the rectangle's width and
            // height, hence the subtraction on both sides.
            painter.drawRect(QRect(rect.left(), rect.top(), rowWidth - 1, rect.height() - 1));
        };
        content.PageHeaders.push_back(std::move(band));
    }

    // Rows as the view shows them.
    const int previewIndent = int(std::lround(view->PreviewLeftIndent() * context.Scale));
    // Stepping with indexBelow follows the expanded state of the tree, so rows inside a collapsed
    // group are left out of the report.
    for (QModelIndex index = view->ViewRow(0); index.isValid(); index = view->indexBelow(index)) {
        // The level is the number of parents above the row, 0 at the top, and sets how far a group
        // row is indented.
        int level = 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++level;
        TdxReportBand band;
        if (view->IsGroupRow(index)) {
            const QString text = view->GroupRowText(index);
            // A group row is a single bold line that is not wrapped. It has three paddings instead
            // of two, which sets it off from the data rows.
            band.Height = boldMetrics.height() + 3 * pad;
            const int left = level * indent;
            band.Paint = [=](QPainter& painter, const QRect& rect) {
                painter.setFont(bold);
                painter.setPen(Qt::black);
                painter.drawText(QRect(rect.left() + left + pad, rect.top(), rowWidth - left - pad,
                                       rect.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
                painter.setPen(GridLineColor());
                painter.drawLine(rect.left() + left, rect.bottom(), rect.left() + rowWidth - 1,
                                 rect.bottom());
            };
        } else {
            const int record = view->RecordOf(index);
            std::vector<QString> texts;
            int height = metrics.height();
            for (size_t i = 0; i < columns.size(); ++i) {
                texts.push_back(view->DisplayText(record, columns[i]));
                // The tallest wrapped cell decides the height of the row. The width given here,
                // the column less padding on both sides, must equal that of the rectangle Paint
                // draws into, or the text would wrap differently and be cut off.
                height = std::max(height, Wrapped(metrics, widths[i] - 2 * pad, texts.back()));
            }
            height += 2 * pad;
            QString preview;
            // Zero stands for no preview, and Paint tests for it. A visible preview with empty
            // text still gets a line plus padding, because Wrapped returns one line for empty
            // text.
            int previewHeight = 0;
            if (view->PreviewVisible() && view->PreviewColumn()) {
                preview = view->DisplayText(record, view->PreviewColumn());
                // The preview spans all columns less its own indent, and Paint repeats the same
                // sum for its rectangle. Change both together.
                previewHeight = Wrapped(metrics, used - previewIndent - 2 * pad, preview) + 2 * pad;
            }
            band.Height = height + previewHeight;
            band.Paint = [=](QPainter& painter, const QRect& rect) {
                painter.setFont(font);
                painter.setPen(Qt::black);
                // Only the upper part of the band is divided into cells; what remains below height
                // belongs to the preview.
                const std::vector<QRect> rects =
                    cellRects(QRect(rect.left(), rect.top(), rect.width(), height));
                for (size_t i = 0; i < rects.size(); ++i)
                    painter.drawText(rects[i].adjusted(pad, pad, -pad, -pad),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texts[i]);
                if (previewHeight > 0) {
                    painter.setPen(QColor(96, 96, 96));
                    painter.drawText(QRect(rect.left() + dataLeft + previewIndent + pad,
                                           rect.top() + height + pad,
                                           used - previewIndent - 2 * pad, previewHeight - 2 * pad),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, preview);
                }
                painter.setPen(GridLineColor());
                // Drawn at the bottom of the whole band, so the line closes the row beneath its
                // preview and not between the cells and the preview.
                painter.drawLine(rect.left() + dataLeft, rect.bottom(), rect.left() + rowWidth - 1,
                                 rect.bottom());
            };
        }
        content.Bands.push_back(std::move(band));
    }

    // Footer summaries.
    if (view->FooterVisible()) {
        // The summaries form one last band after the rows. Unlike the captions they appear once,
        // at the end of the report, and are not repeated on each page.
        std::vector<QString> texts;
        for (const TcxGridColumn* column : columns)
            texts.push_back(view->FooterText(column));
        TdxReportBand band;
        band.Height = metrics.height() + 2 * pad;
        band.Paint = [=](QPainter& painter, const QRect& rect) {
            painter.fillRect(QRect(rect.left() + dataLeft, rect.top(), used, rect.height()),
                             HeaderFill());
            painter.setFont(font);
            painter.setPen(Qt::black);
            const std::vector<QRect> rects = cellRects(rect);
            for (size_t i = 0; i < rects.size(); ++i)
                painter.drawText(rects[i].adjusted(pad, pad, -pad, -pad),
                                 Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        };
        content.Bands.push_back(std::move(band));
    }
    return content;
}

// ---------------------------------------------------------------------------------------------
// TdxVerticalGridReportLink

TdxReportContent TdxVerticalGridReportLink::Build(const TdxReportLayoutContext& context) const {
    TdxReportContent content;
    auto* grid = qobject_cast<TcxVerticalGrid*>(Component());
    if (!grid)
        return content;
    const QFont font = ReportFont(*this, grid);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font, context.Device);
    const int pad = std::max(1, int(std::lround(3 * context.Scale)));
    const int indent = int(std::lround(12 * context.Scale));
    int width = context.ContentWidth;
    // Treats the grid as at least 100 pixels wider than its row header, so that the share computed
    // below leaves room for values even when the widget is very narrow.
    const double gridWidth = std::max(grid->width(), grid->RowHeaderWidth() + 100);
    // Without shrinking, the report keeps the grid's screen proportions but does not exceed the
    // page; with it, the full content width is used.
    if (!ShrinkToPageWidth())
        width = std::min(width, int(gridWidth * context.Scale));
    // A 150 pixel header in a 400 pixel grid gives 0.375, or 1687 of 4500 device pixels. The
    // limits keep both the captions and the values readable when the splitter has been dragged to
    // an extreme.
    const double share = std::clamp(grid->RowHeaderWidth() / gridWidth, 0.15, 0.75);
    const int headerWidth = int(width * share);

    // A std::function, because the lambda calls itself for child rows. It may capture by reference
    // as it is used only within Build, whereas the Paint functions created inside it copy their
    // values.
    std::function<void(const TcxVerticalGridRow*)> add = [&](const TcxVerticalGridRow* row) {
        const int left = row->Level() * indent;
        TdxReportBand band;
        if (row->IsCategory()) {
            const QString caption = row->Caption();
            band.Height = metrics.height() + 2 * pad;
            band.Paint = [=](QPainter& painter, const QRect& rect) {
                painter.fillRect(QRect(rect.left() + left, rect.top(), width - left, rect.height()),
                                 HeaderFill());
                painter.setFont(bold);
                painter.setPen(Qt::black);
                painter.drawText(QRect(rect.left() + left + pad, rect.top(), width - left - 2 * pad,
                                       rect.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, caption);
                painter.setPen(GridLineColor());
                painter.drawLine(rect.left() + left, rect.bottom(), rect.left() + width - 1,
                                 rect.bottom());
            };
        } else {
            const QString caption = row->Caption();
            const QString value = row->DisplayText();
            // Caption and value wrap separately and the taller one sets the height. The indent
            // comes off the caption's width only, as the value column begins at the same place for
            // rows of every level.
            const int height = std::max(Wrapped(metrics, headerWidth - left - 2 * pad, caption),
                                        Wrapped(metrics, width - headerWidth - 2 * pad, value)) +
                               2 * pad;
            band.Height = height;
            band.Paint = [=](QPainter& painter, const QRect& rect) {
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QRect(rect.left() + left + pad, rect.top() + pad,
                                       headerWidth - left - 2 * pad, rect.height() - 2 * pad),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
                painter.drawText(QRect(rect.left() + headerWidth + pad, rect.top() + pad,
                                       width - headerWidth - 2 * pad, rect.height() - 2 * pad),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
                painter.setPen(GridLineColor());
                painter.drawLine(rect.left() + left, rect.bottom(), rect.left() + width - 1,
                                 rect.bottom());
                // The divider stands at a fixed position regardless of level, so it forms one
                // continuous line down consecutive rows.
                painter.drawLine(rect.left() + headerWidth - 1, rect.top(),
                                 rect.left() + headerWidth - 1, rect.bottom());
            };
        }
        content.Bands.push_back(std::move(band));
        if (!row->IsCategory() && row->ChildCount() == 0)
            return;
        // A row's own band has already been added, so parents print before their children, and a
        // collapsed row prints without them.
        if (!row->Expanded())
            return;
        for (int i = 0; i < row->ChildCount(); ++i)
            add(row->Child(i));
    };
    for (int i = 0; i < grid->TopRowCount(); ++i)
        add(grid->TopRow(i));
    return content;
}

// ---------------------------------------------------------------------------------------------
// TdxContainerReportLink

void TdxContainerReportLink::SetBandWidgets(const QList<QWidget*>& widgets) {
    // Replaces the earlier list; the order given is the order of printing. The widgets are held
    // through QPointer and not owned, so one that is destroyed later turns null and is skipped by
    // Build.
    bands_.clear();
    for (QWidget* widget : widgets)
        bands_.append(widget);
}

TdxReportContent TdxContainerReportLink::Build(const TdxReportLayoutContext& context) const {
    TdxReportContent content;
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& band : bands_) {
        // Only widgets that are hidden themselves are left out. Unlike isVisible, isHidden does
        // not depend on whether the parents are on screen, so a band on a page that is not showing
        // can still print.
        if (band && !band->isHidden())
            widgets.append(band);
    }
    // The component itself is the fallback, used when no bands were set and also when they are all
    // hidden or destroyed.
    if (widgets.isEmpty() && Component())
        widgets.append(Component());
    for (QWidget* widget : widgets) {
        const QImage picture = widget->grab().toImage();
        // Passes over a widget that yields no picture, and protects the division by its width
        // below.
        if (picture.isNull() || picture.width() <= 0)
            continue;
        double scale = context.Scale;
        // A picture 900 pixels wide would need 5625 at scale 6.25. On a 4500 pixel page it is
        // reduced to a scale of 5, and the same factor applies to its height.
        if (ShrinkToPageWidth() || picture.width() * scale > context.ContentWidth)
            scale = double(context.ContentWidth) / picture.width();
        const int height = int(std::lround(picture.height() * scale));
        // Slices no taller than a page, so that a tall control flows on.
        const int slice = std::max(1, context.ContentHeight);
        // Worked example with a 1500 pixel tall picture at scale 5 and a page of 6000: the height
        // is 7500, cut into bands of 6000 and 1500. The second starts at source row 6000 / 5 =
        // 1200 and takes 300 rows. The slice is at least 1, so the loop advances even when the
        // margins leave no height.
        for (int top = 0; top < height; top += slice) {
            TdxReportBand band;
            band.Height = std::min(slice, height - top);
            const int sourceTop = int(std::floor(top / scale));
            const int sourceHeight = std::max(1, int(std::ceil(band.Height / scale)));
            // Limited to the rows that are left, because QImage::copy fills the area beyond the
            // picture instead of shortening the result.
            const QImage part = picture.copy(0, sourceTop, picture.width(),
                                             std::min(sourceHeight, picture.height() - sourceTop));
            const int width = int(std::lround(picture.width() * scale));
            band.Paint = [part, width](QPainter& painter, const QRect& rect) {
                painter.drawImage(QRect(rect.left(), rect.top(), width, rect.height()), part);
            };
            content.Bands.push_back(std::move(band));
        }
    }
    return content;
}

// ---------------------------------------------------------------------------------------------
// Pages

namespace {

// Thousandths of an inch to the nearest device pixel: 500 at 600 dpi is 300.
int ToPixels(int thousandths, int dpi) {
    return int(std::lround(double(thousandths) * dpi / 1000.0));
}

// Draws one title, shrinking its font until the longest line fits the width.
void DrawTitle(QPainter& painter, const QRect& rect, const QString& text, const QFont& base,
               Qt::Alignment horizontal, Qt::Alignment vertical) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Windows line ends are reduced to plain newlines first, so that no stray carriage return is
    // measured or drawn.
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    QFont font = base;
    // Goes down half a point at a time until the widest line and the total height both fit,
    // stopping at 5 points even if they still do not. From 10 points that takes ten steps, and 40
    // is the upper bound. A font sized in pixels reports -1 and so keeps its size.
    for (int step = 0; step < 40; ++step) {
        const QFontMetrics metrics(font, painter.device());
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if ((widest <= rect.width() && metrics.height() * lines.size() <= rect.height()) ||
            font.pointSizeF() <= 5)
            break;
        font.setPointSizeF(std::max(5.0, font.pointSizeF() - 0.5));
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect, int(horizontal | vertical), lines.join(QLatin1Char('\n')));
}

// The three titles share one rectangle and differ only in horizontal alignment, so each is fitted
// to the full width and not to a third of it. Macros are expanded before fitting, since their
// replacement may be longer or shorter.
void DrawTitles(QPainter& painter, const QRect& rect, const TdxPageTitles& titles, int page,
                int pages, const QDateTime& printed) {
    // Horizontal bits in the stored alignment are dropped because the title's position decides
    // them, and a value without a vertical part falls back to centred.
    auto vertical = [](Qt::Alignment alignment) {
        const Qt::Alignment v = alignment & Qt::AlignVertical_Mask;
        return v ? v : Qt::AlignVCenter;
    };
    DrawTitle(painter, rect, ExpandPrintMacros(titles.LeftTitle, page, pages, printed), titles.Font,
              Qt::AlignLeft, vertical(titles.LeftAlignment));
    DrawTitle(painter, rect, ExpandPrintMacros(titles.CenterTitle, page, pages, printed),
              titles.Font, Qt::AlignHCenter, vertical(titles.CenterAlignment));
    DrawTitle(painter, rect, ExpandPrintMacros(titles.RightTitle, page, pages, printed),
              titles.Font, Qt::AlignRight, vertical(titles.RightAlignment));
}

} // namespace

// The size goes in as inches, 8500 becoming 8.5, in portrait form, with the layout turning it for
// landscape. The layout's margins are zero because RenderReport measures margins from the paper's
// edges itself; setting them here as well would count them twice.
void ApplyPageToDevice(const TdxPrinterPage& page, QPagedPaintDevice& device) {
    const QPageSize size(QSizeF(page.PaperSize.width() / 1000.0, page.PaperSize.height() / 1000.0),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, page.Orientation, QMarginsF(0, 0, 0, 0)));
}

// Lays out the whole report before painting, since titles may show the total number of pages.
// Returns the page count, which is at least 1 even for an empty report.
int RenderReport(const TdxReportLink& link, QPagedPaintDevice& device, const QDateTime& printed) {
    const TdxPrinterPage& page = link.PrinterPage();
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const int width = device.width();
    const int height = device.height();
    // Letter paper at 600 dpi is 5100 by 6600 pixels. Margins of 500 are 300 pixels each, which
    // leaves a content area of 4500 by 6000 starting at 300, 300.
    const QRect contentRect(
        ToPixels(page.MarginLeft, dpiX), ToPixels(page.MarginTop, dpiY),
        width - ToPixels(page.MarginLeft, dpiX) - ToPixels(page.MarginRight, dpiX),
        height - ToPixels(page.MarginTop, dpiY) - ToPixels(page.MarginBottom, dpiY));
    // The header runs from its distance to the edge down to the content: with a distance of 200
    // and a margin of 500 it starts at 120 and is 180 high. A distance as large as the margin
    // leaves no height, and DrawTitle then draws nothing.
    const QRect headerRect(contentRect.left(), ToPixels(page.Header, dpiY), contentRect.width(),
                           ToPixels(page.MarginTop, dpiY) - ToPixels(page.Header, dpiY));
    // QRect's bottom is the last row inside the rectangle, so the footer starts one below it and
    // ends at the footer distance from the paper's lower edge.
    const QRect footerRect(contentRect.left(), contentRect.bottom() + 1, contentRect.width(),
                           ToPixels(page.MarginBottom, dpiY) - ToPixels(page.Footer, dpiY));

    TdxReportLayoutContext context;
    context.Device = &device;
    context.ContentWidth = contentRect.width();
    context.ContentHeight = contentRect.height();
    context.Scale = double(dpiX) / kScreenDpi;

    // The title band opens the first page.
    int titleHeight = 0;
    if (!link.ReportTitle().isEmpty()) {
        const QFontMetrics metrics(link.TitleFont(), &device);
        // Half a line is added as a gap between the title and what follows.
        titleHeight =
            Wrapped(metrics, contentRect.width(), link.ReportTitle()) + metrics.height() / 2;
    }
    TdxReportContent content = link.Build(context);
    int headersHeight = 0;
    for (const TdxReportBand& band : content.PageHeaders)
        headersHeight += band.Height;

    // Page breaks: a band that does not fit goes to the next page, and a band taller than a
    // whole page stands alone on one (clipped).
    std::vector<std::vector<size_t>> pages(1);
    // Only the first page gives up room for the title; later ones start from the column captions
    // alone. With 6000 pixels, a title of 300, captions of 100 and bands of 500, page one takes 11
    // bands and reaches 5900, and the twelfth moves on.
    int y = titleHeight + headersHeight;
    for (size_t i = 0; i < content.Bands.size(); ++i) {
        const int bandHeight = content.Bands[i].Height;
        // The check for an empty page is what lets an oversized band be placed at all. Without it
        // such a band would leave a blank page behind. The first band also stays on page one
        // beneath a tall title.
        if (y + bandHeight > contentRect.height() && !pages.back().empty()) {
            pages.emplace_back();
            y = headersHeight;
        }
        pages.back().push_back(i);
        y += bandHeight;
    }
    const int pageCount = int(pages.size());

    QPainter painter(&device);
    for (int p = 0; p < pageCount; ++p) {
        // The device already stands on its first page when painting begins, so a new one is
        // started only for those that follow.
        if (p > 0)
            device.newPage();
        // Painted before everything else on the page, so the titles and bands lie on top of it.
        // Picture mode without a picture draws nothing.
        if (page.BackgroundMode == bmPicture && !page.BackgroundPicture.isNull()) {
            const QSize fitted =
                page.BackgroundPicture.size().scaled(contentRect.size(), Qt::KeepAspectRatio);
            const QSize shown = page.BackgroundPicture.width() > contentRect.width() ||
                                        page.BackgroundPicture.height() > contentRect.height()
                                    ? fitted
                                    : page.BackgroundPicture.size() * context.Scale;
            const QSize bounded = shown.boundedTo(contentRect.size());
            const QRect target(
                contentRect.center() - QPoint(bounded.width() / 2, bounded.height() / 2), bounded);
            painter.drawImage(target, page.BackgroundPicture);
        }
        // The titles are drawn before the clip is set, because their rectangles lie outside the
        // content area and would be cut away.
        DrawTitles(painter, headerRect, page.PageHeader, p + 1, pageCount, printed);
        DrawTitles(painter, footerRect, page.PageFooter, p + 1, pageCount, printed);
        // Saved so that restore at the end of the page removes the clip again; otherwise the
        // titles of the next page would not appear.
        painter.save();
        painter.setClipRect(contentRect);
        int top = contentRect.top();
        if (p == 0 && titleHeight > 0) {
            painter.setFont(link.TitleFont());
            painter.setPen(Qt::black);
            painter.drawText(QRect(contentRect.left(), top, contentRect.width(), titleHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             link.ReportTitle());
            top += titleHeight;
        }
        // A page has no bands only when the whole report is empty, and then the captions are left
        // out too.
        if (!pages[size_t(p)].empty()) {
            for (const TdxReportBand& band : content.PageHeaders) {
                band.Paint(painter,
                           QRect(contentRect.left(), top, contentRect.width(), band.Height));
                top += band.Height;
            }
        }
        // Adds up the same heights in the same order as the page breaks did, so a change to the
        // spacing here must be made there as well. The clip cuts off a band that reaches below the
        // content area.
        for (size_t index : pages[size_t(p)]) {
            const TdxReportBand& band = content.Bands[index];
            band.Paint(painter, QRect(contentRect.left(), top, contentRect.width(), band.Height));
            top += band.Height;
        }
        painter.restore();
    }
    // Ends painting before returning, so the output is finished by the time the caller gets the
    // count.
    painter.end();
    return pageCount;
}

/*
 * Builds a fixed-size dialog that charts vehicle data added or changed in the last ninety days.
 * The constructor makes the controls first and then fetches the counts once; a usable answer is
 * turned into a list of series, drawn as one bar per visible series, and repeated as a colour
 * legend beside the chart. The fetch is a function handed in, so the drawing code knows nothing of
 * sessions or services; one constructor wraps the service call into such a function. When the
 * fetch throws, the error goes to the caller's handler.
 */
#include "shell/fUpdatedData.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfUtils.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "shell/ovMainCommands.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

constexpr int kHeaderImage = 30; // of the 48-pixel list
constexpr int kDesignWidth = 418;
constexpr int kDesignHeight = 350;
constexpr int kChartWidth = 385;
constexpr int kChartHeight = 177;
// Feeds the period label under the columns and nothing else: the counts arrive ready-made from the
// service, and the note above the chart spells out ninety days in its own text. Change them
// together.
constexpr int kPeriodDays = 90;
constexpr int kHelpContext = 7;

} // namespace

// The order here is the order of the bars and of the legend rows. The total has its last field
// false, so FillChart leaves it out both as a bar and when it looks for the highest value; the
// value axis follows the changes, not the size of the whole collection.
std::vector<TUpdatedDataSeries> UpdatedDataSeries(const ovDataCounts& counts) {
    return {
        {QStringLiteral("TotalVehicleSeries"), QStringLiteral("Total Vehicles"),
         counts.GetVehicleCount(), false},
        {QStringLiteral("NewVehicleSeries"), QStringLiteral("New Vehicles"),
         counts.GetCreatedVehicleCount(), true},
        {QStringLiteral("UpdatedVehicleSeries"), QStringLiteral("Updated Vehicles"),
         counts.GetUpdatedVehicleCount(), true},
        {QStringLiteral("NewDocumentSeries"), QStringLiteral("New Documents"),
         counts.GetCreatedDocumentCount(), true},
        {QStringLiteral("AssociatedDocumentSeries"), QStringLiteral("Associated Documents"),
         counts.GetAssociatedDocumentCount(), true},
        {QStringLiteral("NewProductSeries"), QStringLiteral("New Products"),
         counts.GetCreatedProductCount(), true},
        {QStringLiteral("AssociatedProductSeries"), QStringLiteral("Associated Products"),
         counts.GetAssociatedProductCount(), true},
    };
}

// Writes both ends in the default locale's short form. For 28 December 2000 the first date is 29
// September 2000, ninety days earlier.
QString UpdatedDataPeriod(const QDate& today) {
    const QLocale locale;
    return locale.toString(today.addDays(-kPeriodDays), QLocale::ShortFormat) +
           QStringLiteral(" - ") + locale.toString(today, QLocale::ShortFormat);
}

// Returns the service's own answer and catches nothing: a failing call travels on to LoadCounts,
// which reports it.
bool FetchUpdatedDataCounts(TovSessionManager& session, std::unique_ptr<ovDataCounts>& counts) {
    const QString location = session.Location();
    const auto proxy =
        CoovVehicleServices::Create(GetServiceMessage(location), GetServiceChannel(location));
    return proxy->GetUpdatedDataCounts(session.GetSessionId(), counts);
}

TUpdatedDataForm::TUpdatedDataForm(TovSessionManager& session, IovMainCommands* commands,
                                   TcxImageList* images48,
                                   std::function<void(const std::exception&)> onError,
                                   QWidget* parent)
    : TUpdatedDataForm(
          [&session](std::unique_ptr<ovDataCounts>& counts) {
              // The lambda holds a reference to the session and is stored in fetch_, so the
              // session must stay alive for as long as the dialog may fetch.
              return FetchUpdatedDataCounts(session, counts);
          },
          commands, images48, std::move(onError), parent) {}

TUpdatedDataForm::TUpdatedDataForm(TFetch fetch, IovMainCommands* commands, TcxImageList* images48,
                                   std::function<void(const std::exception&)> onError,
                                   QWidget* parent)
    : QDialog(parent), fetch_(std::move(fetch)), commands_(commands), onError_(std::move(onError)) {
    setObjectName(QStringLiteral("UpdatedDataForm"));
    setWindowTitle(QStringLiteral("Updated Data Statistics"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Has to come before the font, the help button and the counts, which all work on the controls
    // made here.
    CreateControls(images48);
    // FormCreate
    SetVistaFont(this);
    helpButton_->setVisible(commands_ && commands_->IsCommandVisible(QStringLiteral("HelpAction")));
    // Filled before the size is fixed, so that the size hint below already counts the legend rows.
    LoadCounts();
    // Takes the larger value in each direction: a hint of 500 by 300 gives 500 by 350.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
}

TUpdatedDataForm::~TUpdatedDataForm() = default;

void TUpdatedDataForm::CreateControls(TcxImageList* images48) {
    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetKind(gkHeader);
    headerPanel_->SetBorders(bBottom);
    headerPanel_->SetCaption(QStringLiteral("  Updated Vehicle Information"));
    headerPanel_->SetShowCaption(true);
    headerPanel_->SetImages(images48);
    headerPanel_->SetImageIndex(kHeaderImage);
    headerPanel_->setFixedHeight(56);

    noteLabel_ = new QLabel(QStringLiteral("The following statistics are based on changes made to "
                                           "vehicle information within the past ninety days."),
                            this);
    noteLabel_->setObjectName(QStringLiteral("NoteLabel"));
    noteLabel_->setWordWrap(true);

    // Made without a parent: the chart view created below takes ownership of it.
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    // The chart's own legend cuts long names short: the names stand beside it instead.
    chart_->legend()->setVisible(false);
    chart_->setBackgroundRoundness(0);
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("ChartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // Room for the period under the columns and for the value axis, at any font.
    const QFontMetrics metrics(QBarCategoryAxis().labelsFont());
    // The first bound is 385 * 2 / 3 = 256 pixels, the second the width of a sample period plus
    // twelve average characters; the wider wins. For the height, a font 16 pixels high gives 13 *
    // 16 = 208, which beats 177.
    chartView_->setMinimumSize(
        std::max(kChartWidth * 2 / 3,
                 metrics.horizontalAdvance(UpdatedDataPeriod(QDate(2000, 12, 28))) +
                     12 * metrics.averageCharWidth()),
        std::max(kChartHeight, 13 * metrics.height()));
    legend_ = new QWidget(this);
    legend_->setObjectName(QStringLiteral("Legend"));
    legend_->setAutoFillBackground(true);
    legend_->setBackgroundRole(QPalette::Base);
    auto* legendColumn = new QVBoxLayout(legend_);
    legendColumn->setContentsMargins(4, 8, 8, 8);
    // This stretch must stay the last item of the column: FillLegend inserts its rows above it and
    // keeps it when it clears the old ones.
    legendColumn->addStretch(1);

    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    connect(helpButton_, &QPushButton::clicked, this, &TUpdatedDataForm::HelpButtonClick);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("PngBitBtn2"));
    closeButton_->setDefault(true);
    // There is no result to accept, so the button ends the dialog in the same way as the Esc key.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 4);
    body->addWidget(noteLabel_);
    auto* chartRow = new QHBoxLayout;
    chartRow->setSpacing(0);
    chartRow->addWidget(chartView_, 1);
    chartRow->addWidget(legend_);
    body->addLayout(chartRow, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 4, 12, 10);
    footer->addWidget(helpButton_);
    footer->addStretch(1);
    footer->addWidget(closeButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headerPanel_);
    column->addLayout(body, 1);
    column->addLayout(footer);
}

// A false result or a null pointer draws nothing and reports nothing; a std::exception goes to
// onError_ if one was given. The busy guard lives until the method returns, so it spans the error
// handler too.
void TUpdatedDataForm::LoadCounts() {
    BusyCursorGuard busy;
    try {
        std::unique_ptr<ovDataCounts> counts;
        if (fetch_(counts) && counts)
            FillChart(*counts);
    } catch (const std::exception& error) {
        // The dialog still opens, with an empty chart.
        if (onError_)
            onError_(error);
    }
}

void TUpdatedDataForm::FillChart(const ovDataCounts& counts) {
    series_ = UpdatedDataSeries(counts);
    category_ = UpdatedDataPeriod(QDate::currentDate());
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    auto* bars = new QBarSeries;
    int highest = 0;
    for (const TUpdatedDataSeries& s : series_) {
        if (!s.Visible)
            continue;
        // One set per series with a single value in it: the bars then stand side by side in one
        // category, the period, and each has its own colour and name.
        auto* set = new QBarSet(s.Caption);
        set->setObjectName(s.Name);
        *set << s.Value;
        bars->append(set);
        highest = std::max(highest, s.Value);
    }
    // The series joins the chart before the legend is filled, because the chart's theme colours
    // the sets at that moment and FillLegend copies those colours into its swatches.
    chart_->addSeries(bars);
    FillLegend(*bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(category_);
    categories->setTruncateLabels(false);
    chart_->addAxis(categories, Qt::AlignBottom);
    // An axis can be attached once both it and the series belong to the chart, hence addSeries,
    // addAxis, attachAxis in that order, here and for the values below.
    bars->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    values->setTruncateLabels(false);
    // With every count at zero the range is still 0 to 1 instead of empty. applyNiceNumbers then
    // widens it to round tick values, so it has to follow.
    values->setRange(0, std::max(1, highest));
    values->applyNiceNumbers();
    chart_->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
}

void TUpdatedDataForm::FillLegend(const QBarSeries& bars) {
    auto* column = static_cast<QVBoxLayout*>(legend_->layout());
    while (column->count() > 1) {
        QLayoutItem* item = column->takeAt(0);
        delete item->layout();
        delete item->widget();
        delete item;
    }
    // Scales with the font: a text height of 18 pixels gives a swatch of 12.
    const int square = fontMetrics().height() * 2 / 3;
    int row = 0;
    for (QBarSet* set : bars.barSets()) {
        QPixmap swatch(square, square);
        swatch.fill(set->color());
        auto* mark = new QLabel(legend_);
        mark->setPixmap(swatch);
        auto* name = new QLabel(set->label(), legend_);
        auto* line = new QHBoxLayout;
        line->addWidget(mark);
        line->addWidget(name, 1);
        column->insertLayout(row++, line);
    }
}

void TUpdatedDataForm::HelpButtonClick() {
    if (commands_)
        commands_->ShowHelpContext(kHelpContext);
}

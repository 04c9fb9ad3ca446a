#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IovMainCommands;
class QBarSeries;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class TcxImageList;
class TcxOfficeGizmo;
class TovSessionManager;
class ovDataCounts;

// One column group of the statistics: the series' control name, its caption, its count and
// whether it is shown.
struct TUpdatedDataSeries {
    QString Name;
    QString Caption;
    int Value = 0;
    bool Visible = true;
};

// The seven series in their order, each with its count from the record.
std::vector<TUpdatedDataSeries> UpdatedDataSeries(const ovDataCounts& counts);
// The one category of the chart: the short dates of ninety days ago and of today, " - " between.
QString UpdatedDataPeriod(const QDate& today);

// The "Updated Data Statistics" dialog: how many vehicles, documents and products the maker's
// service added or changed in the last ninety days, as one group of columns, fetched once when
// the dialog is made.
class TUpdatedDataForm : public QDialog {
    Q_OBJECT
public:
    // Fills `counts` and answers whether there are counts; errors propagate.
    using TFetch = std::function<bool(std::unique_ptr<ovDataCounts>& counts)>;
    // The counts come from the vehicle service over the session's location; a failing call goes
    // to `onError` and leaves the chart empty.
    TUpdatedDataForm(TovSessionManager& session, IovMainCommands* commands, TcxImageList* images48,
                     std::function<void(const std::exception&)> onError, QWidget* parent = nullptr);
    TUpdatedDataForm(TFetch fetch, IovMainCommands* commands, TcxImageList* images48,
                     std::function<void(const std::exception&)> onError, QWidget* parent = nullptr);
    ~TUpdatedDataForm() override;

    // The series the chart shows, empty while it has no counts.
    const std::vector<TUpdatedDataSeries>& Series() const { return series_; }
    QString Category() const { return category_; }
    QChartView* ChartView() const { return chartView_; }
    QPushButton* HelpButton() const { return helpButton_; }
    QPushButton* CloseButton() const { return closeButton_; }

    void LoadCounts();
    void FillChart(const ovDataCounts& counts);

private:
    void CreateControls(TcxImageList* images48);
    void HelpButtonClick();
    void FillLegend(const QBarSeries& bars);

    TFetch fetch_;
    IovMainCommands* commands_;
    std::function<void(const std::exception&)> onError_;
    std::vector<TUpdatedDataSeries> series_;
    QString category_;
    TcxOfficeGizmo* headerPanel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QWidget* legend_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// The vehicle service's counts of the last ninety days for the session.
bool FetchUpdatedDataCounts(TovSessionManager& session, std::unique_ptr<ovDataCounts>& counts);

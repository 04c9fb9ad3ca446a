#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long work that the user may stop (downloads): a line saying what is
// done, a second line for details, a bar and a Cancel button. It is window-modal and does not run
// an event loop of its own: the caller shows it, keeps the application's events flowing while it
// works, feeds it progress and asks Cancelled. Cancel, Esc and the close box all count as the
// request to stop; the window stays up until the caller calls Finish.
class TProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit TProgressDialog(QWidget* parent = nullptr);
    ~TProgressDialog() override;

    void SetText(const QString& text);
    void SetDetail(const QString& text);
    // done of total units; a total of 0 or less shows a busy bar with no end.
    void SetProgress(qint64 done, qint64 total);

    bool Cancelled() const { return cancelled_; }
    // Closes the window once the work has ended, stopped or not.
    void Finish();

    QLabel* TextLabel() const { return text_; }
    QLabel* DetailLabel() const { return detail_; }
    QProgressBar* ProgressBar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }

signals:
    // Sent once, at the first request to stop.
    void CancelRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RequestCancel();

    QLabel* text_ = nullptr;
    QLabel* detail_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

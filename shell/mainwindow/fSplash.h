#pragma once

#include <QString>
#include <QWidget>

class QFont;
class QLabel;
class QProgressBar;

// The largest point size, from the font's own size down to `floor`, at which the text, wrapped
// at word breaks within `width`, is at most `allowedHeight` pixels tall; `floor` when none is.
int FitFontPointSize(const QFont& font, const QString& text, int width, int allowedHeight,
                     int floor = 6);

// The window that reports the start-up's progress until the main window is first shown.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    // Shows the text at once (pending events are processed so that it paints).
    void SetProgressText(const QString& text);
    // Moves the bar only forward.
    void SetProgress(int percent);
    static QString GetRightsText();
    // Shrinks the name's font until the name fits 30 pixels less than its label's height.
    void FitNameLabel();

    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* ProgressLabel() const { return progressLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QLabel* CopyrightLabel() const { return copyrightLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* splashImage_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* copyrightLabel_ = nullptr;
};

/*
 * Lays out the start-up window and updates its text and progress bar while loading goes on. The
 * constructor builds the labels, sizes and centres the window, sets the first progress and finally
 * fits the name's font. Text updates process pending events, whereas bar updates do not.
 */
#include "shell/mainwindow/fSplash.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr int kImageSize = 128;
constexpr int kNameWidth = 241;
constexpr int kNameHeight = 95;
constexpr int kNameFontSize = 18;
const QString kCompanyName = QStringLiteral("Quellbrook, Inc.");

// The rectangle's height of 100000 is only generous room: the width alone decides the wrapping,
// and the result is the height the text really takes.
int WrappedHeight(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text)
        .height();
}

} // namespace

// Tries one point size after another downwards, measuring the wrapped text each time. From 18 with
// a floor of 6 it tests 18, 17 and so on to 7, and returns 6 untested if none fits.
int FitFontPointSize(const QFont& font, const QString& text, int width, int allowedHeight,
                     int floor) {
    QFont trial = font;
    // A font sized in pixels reports a point size of -1, so the search then starts and ends at the
    // floor.
    int size = std::max(floor, font.pointSize());
    trial.setPointSize(size);
    // Stops at the floor, so a text that never fits still ends the loop.
    while (size > floor && WrappedHeight(trial, text, width) > allowedHeight) {
        --size;
        trial.setPointSize(size);
    }
    return size;
}

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Loading..."));
    // Closing only hides the window; deleting it is left to its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);

    splashImage_ = new QLabel(this);
    splashImage_->setFixedSize(kImageSize, kImageSize);
    splashImage_->setPixmap(QIcon::fromTheme(QStringLiteral("car")).pixmap(kImageSize, kImageSize));

    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("NameLabel"));
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLabel_->setWordWrap(true);
    nameLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameLabel_->setFixedSize(kNameWidth, kNameHeight);
    QFont nameFont = nameLabel_->font();
    nameFont.setBold(true);
    nameFont.setPointSize(kNameFontSize);
    nameLabel_->setFont(nameFont);
    nameLabel_->setText(QStringLiteral("Loading Selfix Guide"));

    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("ProgressLabel"));
    progressLabel_->setTextFormat(Qt::PlainText);
    progressLabel_->setMinimumWidth(kNameWidth);

    progressBar_ = new QProgressBar(this);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedWidth(kNameWidth);
    progressBar_->setMinimumHeight(17);

    copyrightLabel_ = new QLabel(GetRightsText(), this);
    copyrightLabel_->setObjectName(QStringLiteral("CopyrightLabel"));
    copyrightLabel_->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(splashImage_, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(nameLabel_, 0, 1);
    grid->addWidget(progressLabel_, 1, 1);
    grid->addWidget(progressBar_, 2, 1);
    grid->addWidget(copyrightLabel_, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);

    // 393 by 182 is the minimum here; a layout that needs more room, as with larger fonts, widens
    // or heightens the window.
    resize(QSize(393, 182).expandedTo(sizeHint()));
    // Centring uses the window's own rectangle, so it must follow the resize.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    SetProgressText(QStringLiteral("Loading application..."));
    SetProgress(10);
    // Needs the name label's text, font and fixed size, all set above.
    FitNameLabel();
}

TSplashForm::~TSplashForm() = default;

// User input stays queued meanwhile, but other pending events, such as timers, may run before this
// returns.
void TSplashForm::SetProgressText(const QString& text) {
    progressLabel_->setText(text);
    // The start-up runs on this thread: the text shows only if painting gets its turn now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// After 40, a call with 30 changes nothing. A value above 100 is outside the bar's range and is
// ignored by QProgressBar.
void TSplashForm::SetProgress(int percent) {
    if (percent > progressBar_->value())
        progressBar_->setValue(percent);
}

QString TSplashForm::GetRightsText() {
    return QStringLiteral("Copyright \u00A9 %1 %2 All rights reserved.")
        .arg(QDate::currentDate().year())
        .arg(kCompanyName);
}

// The label is 95 pixels tall, so the text may take 65. The search starts from the label's current
// font, so calling this again can shrink the text further but never enlarges it.
void TSplashForm::FitNameLabel() {
    QFont font = nameLabel_->font();
    font.setPointSize(
        FitFontPointSize(font, nameLabel_->text(), nameLabel_->width(), nameLabel_->height() - 30));
    nameLabel_->setFont(font);
}

// Fills the whole window with a vertical gradient in palette colours, so it follows the active
// colour scheme.
void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, palette().color(QPalette::Base));
    gradient.setColorAt(1, palette().color(QPalette::AlternateBase).darker(104));
    painter.fillRect(rect(), gradient);
}

/*
 * Builds a dialog with a header, a holder and a Close button, and fills the holder with one
 * bulleted label per line of the warning text. The constructor leaves the holder empty;
 * ShowWarnings places the labels by hand, since the holder has no layout, and then fixes the
 * form's size from their heights. It has to run before the dialog is shown, because children added
 * to a visible widget stay hidden until shown themselves.
 */
#include "pages/fWarnings.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "pages/uInfoDispatch.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kWarningImage = 43;
constexpr int kWidth = 346;
constexpr int kTextWidth = 300;

} // namespace

TWarningsForm::TWarningsForm(QWidget* parent, TcxImageList* images32) : QDialog(parent) {
    setObjectName(QStringLiteral("WarningsForm"));
    setWindowTitle(QStringLiteral("Warnings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new TcxOfficeGizmo(this);
    header_->setObjectName(QStringLiteral("HeaderPanel"));
    header_->SetKind(gkHeader);
    header_->SetCaption(QStringLiteral("Vehicle Warnings"));
    header_->SetShowCaption(true);
    header_->SetImages(images32);
    header_->SetImageIndex(kWarningImage);
    header_->SetImageAlignment(iaLeft);
    header_->SetCaptionOffset(16);
    header_->setMinimumHeight(std::max(40, fontMetrics().height() * 2));
    layout->addWidget(header_);

    holder_ = new QWidget(this);
    holder_->setObjectName(QStringLiteral("HolderPanel"));
    layout->addWidget(holder_, 1);

    auto* footer = new TcxOfficeGizmo(this);
    footer->setObjectName(QStringLiteral("FooterPanel"));
    footer->SetKind(gkVGradient);
    footer->SetBorders(bTop);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), footer);
    close->setObjectName(QStringLiteral("PngBitBtn1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    footer->setMinimumHeight(41);
    layout->addWidget(footer);
    resize(kWidth, 222);
}

void TWarningsForm::ShowWarnings(const QString& text) {
    // The pair \r\n stands first in the pattern, so it counts as one break and not two. Blank
    // lines are kept and get a bullet of their own, and an empty text still gives one entry.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QFont bulletFont = font();
    bulletFont.setBold(true);
    bulletFont.setPointSizeF(16);
    QFont textFont = font();
    textFont.setBold(true);
    // Decides on 8 pixels of extra space after each line; WarningsFormHeight gets the same flag,
    // so that the form's height can allow for it.
    const bool wide =
        font().family().compare(QLatin1String("Segoe UI"), Qt::CaseInsensitive) == 0 &&
        font().pointSizeF() >= 9;
    std::vector<int> heights;
    int y = 8;
    for (const QString& line : lines) {
        auto* bullet = new QLabel(QString(QChar(0x00B7)), holder_);
        bullet->setFont(bulletFont);
        bullet->setAttribute(Qt::WA_TranslucentBackground);
        bullet->adjustSize();
        bullet->move(16, y - 4);
        auto* label = new QLabel(holder_);
        // The server's words, never markup of their own.
        label->setTextFormat(Qt::PlainText);
        label->setText(line);
        label->setFont(textFont);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // Asked only after text, font and word wrap are set, as the wrapped height depends on all
        // three. With heights 15 and 30 and the wide spacing, the lines start at 8 and 31, and y
        // ends at 69.
        const int height = label->heightForWidth(kTextWidth);
        label->setGeometry(28, y, kTextWidth, height);
        heights.push_back(height);
        y += height + (wide ? 8 : 0);
    }
    const int formHeight = WarningsFormHeight(heights, wide);
    // The text column needs 28 + 300 + 16 = 344 pixels, so the 346 of kWidth decides.
    setFixedSize(std::max(kWidth, 28 + kTextWidth + 16), formHeight);
}

/*
 * Shows one manufacturer as a name panel, a picture and up to six text lines. ShowManufacturer
 * fills the labels and keeps a copy of the data, LayoutManufacturerCard turns data and font
 * metrics into line positions and a height, and Relayout applies them to the widgets. The layout
 * is computed anew only for a new manufacturer or a font change; a resize reuses the stored
 * geometry, since the width doesn't affect the line positions. Until the first ShowManufacturer,
 * resizes and font changes place nothing.
 */
#include "shell/panels/fManufacturerCard.h"

#include "foundation/kpfStringFuncs.h"
#include "model/ovManufacturers.h"
#include "shell/mainwindow/uImageLists.h"
#include "shell/pagebase/uHyperlinkColor.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLogoImage = 133;
constexpr int kLogoSize = 32;
constexpr int kPadding = 8;
constexpr int kLogoGap = 48;

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

// With city, region and postal code all empty this gives a comma and blanks, which the layout
// recognises by trimming. The three-argument arg() fills all the places in one pass, so a "%2"
// inside a city name stays as it is.
QString CardRegionText(const TovManufacturer& manufacturer) {
    return QStringLiteral("%1, %2 %3")
        .arg(manufacturer.City, manufacturer.Region, manufacturer.PostalCode);
}

// The prefix is there even for an empty phone, so whether the line shows must be decided from the
// phone field and not from this text.
QString CardPhoneText(const TovManufacturer& manufacturer) {
    return QStringLiteral("p: ") + FormatPhoneNumber(manufacturer.Phone);
}

QString CardFaxText(const TovManufacturer& manufacturer) {
    return QStringLiteral("f: ") + FormatPhoneNumber(manufacturer.Fax);
}

// Works on data and metrics alone, without widgets. Example with the default metrics, no second
// address line, no phone or fax, but a web site and an e-mail: address at 41, region at 57, web
// site at 73, e-mail at 89; four lines give a height of 41 + 4 * 16 + 8 = 113.
TovCardGeometry LayoutManufacturerCard(const TovManufacturer& manufacturer,
                                       const TovCardMetrics& metrics) {
    const int line = metrics.LineHeight;
    TovCardGeometry card;
    card.Address2Visible = !Blank(manufacturer.Address2);
    card.RegionVisible = CardRegionText(manufacturer).trimmed() != QLatin1String(",");
    // A phone of blanks would show an empty "p:" line where the web site takes the place.
    card.PhoneVisible = !Blank(manufacturer.Phone);
    card.FaxVisible = !Blank(manufacturer.Fax);
    card.WebsiteVisible = !Blank(manufacturer.Website);
    card.EmailVisible = !Blank(manufacturer.Email);

    // A hidden region line is still counted here and still pushes the lines below it down.
    int lines = 2; // the first address line and the region line always take their place
    card.Address1Top = metrics.FirstLineTop;
    card.Address2Top = card.Address1Top + line;
    if (card.Address2Visible)
        ++lines;
    card.RegionTop = (card.Address2Visible ? card.Address2Top : card.Address1Top) + line;
    // The tops of hidden lines are set too; without phone and fax, PhoneTop equals WebsiteTop,
    // which does no harm as those labels are hidden.
    card.PhoneTop = card.RegionTop + line;
    card.FaxTop = card.PhoneTop;
    const bool phoneLine = card.PhoneVisible || card.FaxVisible;
    if (phoneLine)
        ++lines;
    card.WebsiteTop = (phoneLine ? card.PhoneTop : card.RegionTop) + line;
    if (card.WebsiteVisible)
        ++lines;
    card.EmailTop = card.WebsiteVisible ? card.WebsiteTop + line : card.WebsiteTop;
    if (card.EmailVisible)
        ++lines;
    card.Height =
        std::max(metrics.FirstLineTop + lines * line + metrics.BottomMargin, metrics.MinimumHeight);
    return card;
}

TManufacturerCard::TManufacturerCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ManuBorderPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    manufacturerPanel_ = new QWidget(this);
    manufacturerPanel_->setObjectName(QStringLiteral("ManufacturerPanel"));
    auto* nameLayout = new QVBoxLayout(manufacturerPanel_);
    nameLayout->setContentsMargins(4, 2, 4, 2);
    manufacturerLabel_ = new QLabel(manufacturerPanel_);
    manufacturerLabel_->setObjectName(QStringLiteral("ManufacturerLabel"));
    manufacturerLabel_->setAlignment(Qt::AlignCenter);
    QFont bold = manufacturerLabel_->font();
    bold.setBold(true);
    manufacturerLabel_->setFont(bold);
    nameLayout->addWidget(manufacturerLabel_);

    manuImage_ = new QLabel(this);
    manuImage_->setObjectName(QStringLiteral("ManuImage"));
    // The theme is chosen before the picture is looked up in it by name.
    UseDefaultIconTheme();
    manuImage_->setPixmap(QIcon::fromTheme(QString::fromLatin1(ImageIconName(kLogoImage)))
                              .pixmap(kLogoSize, kLogoSize));
    manuImage_->setFixedSize(kLogoSize, kLogoSize);

    address1Label_ = NewLine("Address1Label");
    address2Label_ = NewLine("Address2Label");
    regionLabel_ = NewLine("RegionLabel");
    phoneLabel_ = NewLine("PhoneLabel");
    faxLabel_ = NewLine("FaxLabel");
    websiteLabel_ = NewLine("WebsiteLabel");
    emailLabel_ = NewLine("EmailLabel");
    // A QLabel has no click signal for plain text, so the card watches the mouse events of these
    // two and emits its own signals in eventFilter.
    for (QLabel* link : {websiteLabel_, emailLabel_}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    SetLinkColor(QColor(0, 0, 255));
}

QLabel* TManufacturerCard::NewLine(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps markup in a manufacturer's data from being interpreted: it shows as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TManufacturerCard::SetLinkColor(const QColor& color) {
    for (QLabel* link : {websiteLabel_, emailLabel_})
        ApplyHyperlinkColor(link, color);
}

// Needs the name panel and the picture to exist, as it measures both. With a name panel 30 pixels
// high, the first line stands at max(41, 16 + 30) = 46 and the least height is 30 + 32 + 48 = 110.
// BottomMargin keeps its default.
TovCardMetrics TManufacturerCard::Metrics() const {
    TovCardMetrics metrics;
    const QFontMetrics lines(font());
    metrics.LineHeight = std::max(16, lines.height());
    const int nameHeight = manufacturerPanel_->sizeHint().height();
    metrics.FirstLineTop = std::max(41, 2 * kPadding + nameHeight);
    metrics.MinimumHeight = nameHeight + manuImage_->height() + kLogoGap;
    return metrics;
}

void TManufacturerCard::ShowManufacturer(const TovManufacturer& manufacturer) {
    manufacturerLabel_->setText(manufacturer.Manufacturer);
    address1Label_->setText(manufacturer.Address1);
    address2Label_->setText(manufacturer.Address2);
    regionLabel_->setText(CardRegionText(manufacturer));
    phoneLabel_->setText(CardPhoneText(manufacturer));
    faxLabel_->setText(CardFaxText(manufacturer));
    websiteLabel_->setText(manufacturer.Website);
    emailLabel_->setText(manufacturer.Email);
    websiteLabel_->setToolTip(manufacturer.Website);
    emailLabel_->setToolTip(manufacturer.Email);
    manufacturer_ = manufacturer;
    // Comes after the labels are filled, because the name label's text counts in the panel's size
    // hint, which Metrics reads.
    geometry_ = LayoutManufacturerCard(manufacturer_, Metrics());
    // Must be set before Relayout, which returns at once while it is false.
    shown_ = true;
    Relayout();
}

// The width takes in the texts of hidden lines as well. The 56 pixels added are the picture and
// three paddings: left edge, between text and picture, right edge. A widest text of 150 gives 206
// and so the least width, 240; one of 200 gives 256.
QSize TManufacturerCard::sizeHint() const {
    int width = 0;
    for (const QLabel* label : {address1Label_, address2Label_, regionLabel_, websiteLabel_,
                                emailLabel_, manufacturerLabel_})
        width = std::max(width, label->sizeHint().width());
    // The phone and the fax share a line.
    width =
        std::max(width, phoneLabel_->sizeHint().width() + kPadding + faxLabel_->sizeHint().width());
    width += 3 * kPadding + kLogoSize;
    return {std::max(width, 240), shown_ ? geometry_.Height : Metrics().FirstLineTop};
}

void TManufacturerCard::Relayout() {
    if (!shown_)
        return;
    const int width = this->width();
    const int nameHeight = manufacturerPanel_->sizeHint().height();
    manufacturerPanel_->setGeometry(kPadding, kPadding, width - 2 * kPadding, nameHeight);
    manuImage_->move(width - kPadding - kLogoSize, kPadding + nameHeight + kPadding);
    const int line = Metrics().LineHeight;
    const int textWidth = width - 3 * kPadding - kLogoSize;
    // A card narrower than its paddings and picture would give negative widths; they are cut to 0.
    auto place = [&](QLabel* label, int top, bool visible, int left, int labelWidth) {
        label->setGeometry(left, top, std::max(0, labelWidth), line);
        label->setVisible(visible);
    };
    place(address1Label_, geometry_.Address1Top, true, kPadding, textWidth);
    place(address2Label_, geometry_.Address2Top, geometry_.Address2Visible, kPadding, textWidth);
    place(regionLabel_, geometry_.RegionTop, geometry_.RegionVisible, kPadding, textWidth);
    const int phoneWidth = phoneLabel_->sizeHint().width();
    place(phoneLabel_, geometry_.PhoneTop, geometry_.PhoneVisible, kPadding, phoneWidth);
    // The fax moves to the left edge when no phone shows. At a card width of 240 the text width is
    // 184; with a phone 90 wide the fax starts at 106 and is 86 wide, ending at 192 like the other
    // lines.
    const int faxLeft = kPadding + (geometry_.PhoneVisible ? phoneWidth + kPadding : 0);
    place(faxLabel_, geometry_.FaxTop, geometry_.FaxVisible, faxLeft,
          textWidth - faxLeft + kPadding);
    place(websiteLabel_, geometry_.WebsiteTop, geometry_.WebsiteVisible, kPadding, textWidth);
    place(emailLabel_, geometry_.EmailTop, geometry_.EmailVisible, kPadding, textWidth);
    // A changed height causes a resize event and so another Relayout; that pass sets the same
    // height again, which changes nothing, and the recursion ends.
    setFixedHeight(geometry_.Height);
    updateGeometry();
}

// Sends the label's text when the left button is released. The event is passed on to the base
// class rather than swallowed, so the label still gets it.
bool TManufacturerCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == websiteLabel_)
            emit WebsiteClicked(websiteLabel_->text());
        else if (watched == emailLabel_)
            emit EmailClicked(emailLabel_->text());
    }
    return QFrame::eventFilter(watched, event);
}

void TManufacturerCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Relayout();
}

void TManufacturerCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Before the first ShowManufacturer there is nothing to recompute: that call measures the font
    // itself.
    if (event->type() == QEvent::FontChange && shown_) {
        // The lines grow with the font; the positions follow.
        geometry_ = LayoutManufacturerCard(manufacturer_, Metrics());
        Relayout();
    }
}

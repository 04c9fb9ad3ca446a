/*
 * Shows a product at a glance: the manufacturer's card, a picture and up to three links to its
 * instructions, web page and notes. ShowProduct decides from the record which parts are visible,
 * and Relayout then places them by hand, since no layout manages the sheet. The frame keeps a
 * plain pointer to the record, which the link clicks read later, so the record must stay alive
 * until the next ShowProduct or Clear. The link label and the notes dialog that the sheet uses are
 * defined ahead of it.
 */
#include "pages/fProductSummary.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "model/ovDocumentPaths.h"
#include "model/ovManufacturers.h"
#include "pages/uPictureBox.h"
#include "platform/widgets/cxImageList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fManufacturerCard.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uOutsideLinks.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMargin = 8;
// Least distance from the top of one link to the top of the next; LinkStep raises it for tall
// fonts.
constexpr int kLinkStep = 24;
constexpr int kSmallImage = 16;
// This and the next two are positions in the services' Images16 list, so they depend on the order
// of its images.
constexpr int kInstructionsImage = 35;
constexpr int kDetailsImage = 43;
constexpr int kNotesImage = 47;
constexpr int kPictureWidth = 172;

} // namespace

// ---- the link label ----

TImageLinkLabel::TImageLinkLabel(const QString& text, int imageIndex, QWidget* parent)
    : QLabel(text, parent), imageIndex_(imageIndex) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Tab focus lets the keyboard reach the label, without which keyPressEvent would get no keys.
    // A mouse click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
}

// With null the label paints its text alone.
void TImageLinkLabel::SetImages(TcxImageList* images) {
    images_ = images;
    update();
}

void TImageLinkLabel::SetLinkColor(const QColor& color) {
    ApplyHyperlinkColor(this, color);
}

// The image is painted over the label's left edge, centred in height: in a label 24 pixels high it
// starts at 4. The leading blanks in the link texts keep that place free, and the focus frame
// starts at 18, to the right of the image.
void TImageLinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (images_)
        images_->Draw(painter, 0, (height() - kSmallImage) / 2, imageIndex_, isEnabled());
    if (hasFocus()) {
        QRect text = rect();
        text.setLeft(kSmallImage + 2);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height,
        // so right and bottom are drawn in by 1 to stay inside the label.
        painter.drawRect(text.adjusted(0, 0, -1, -1));
    }
}

// Only a left button released inside the label counts, so dragging off it before letting go
// cancels the click.
void TImageLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

// Return, Enter and Space act as a click and stop here; other keys go on to QLabel.
void TImageLinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

// ---- the notes dialog ----

TNotesForm::TNotesForm(const QString& notes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NotesForm"));
    setWindowTitle(QStringLiteral("Notes"));
    auto* column = new QVBoxLayout(this);
    header_ = new TcxOfficeGizmo(this);
    header_->setObjectName(QStringLiteral("HeaderPanel"));
    header_->SetKind(gkVGradient);
    header_->SetCaption(QStringLiteral("Application Notes"));
    header_->SetShowCaption(true);
    header_->setMinimumHeight(fontMetrics().height() + 8);
    column->addWidget(header_);
    notesMemo_ = new QPlainTextEdit(this);
    notesMemo_->setObjectName(QStringLiteral("NotesMemo"));
    notesMemo_->setReadOnly(true);
    // Set as plain text, so that markup characters in the notes show as they are.
    notesMemo_->setPlainText(notes);
    column->addWidget(notesMemo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("PngBitBtn1"));
    closeButton_->setDefault(true);
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 300);
}

// ---- the summary sheet ----

TProductSummaryFrame::TProductSummaryFrame(const TPageServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("ProductSummaryFrame"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    card_ = new TManufacturerCard(this);
    connect(card_, &TManufacturerCard::WebsiteClicked, this,
            [this](const QString& site) { WebsiteLabelClick(site); });
    connect(card_, &TManufacturerCard::EmailClicked, this,
            [this](const QString& mail) { EmailLabelClick(mail); });

    borderPanel_ = new QFrame(this);
    borderPanel_->setObjectName(QStringLiteral("BorderPanel"));
    static_cast<QFrame*>(borderPanel_)->setFrameShape(QFrame::StyledPanel);
    auto* pictureLayout = new QVBoxLayout(borderPanel_);
    pictureLayout->setContentsMargins(4, 4, 4, 4);
    image_ = new TPictureBox(Qt::SmoothTransformation, borderPanel_);
    image_->setObjectName(QStringLiteral("Image"));
    pictureLayout->addWidget(image_);

    // The links get the frame as parent but join no layout; Relayout sets their geometry.
    auto makeLink = [this](const char* name, const char* text, int image) {
        auto* link = new TImageLinkLabel(QString::fromLatin1(text), image, this);
        link->setObjectName(QString::fromLatin1(name));
        link->SetImages(services_.Images16);
        return link;
    };
    instructionsLabel_ =
        makeLink("InstructionsLabel",
                 "      Click here to display installation instructions for this product",
                 kInstructionsImage);
    detailsLabel_ = makeLink(
        "DetailsLabel", "      Click to view additional details for this product", kDetailsImage);
    notesLabel_ = makeLink("NotesLabel", "      Click to view application notes for this product",
                           kNotesImage);
    // Turns a click method into a slot whose exceptions end in Guarded. The method pointer is
    // captured by value, because the returned lambda outlives this call.
    auto report = [this](void (TProductSummaryFrame::*click)()) {
        return [this, click] { Guarded(services_.Errors, [&] { (this->*click)(); }); };
    };
    connect(instructionsLabel_, &TImageLinkLabel::Clicked, this,
            report(&TProductSummaryFrame::InstructionsLabelClick));
    connect(detailsLabel_, &TImageLinkLabel::Clicked, this,
            report(&TProductSummaryFrame::DetailsLabelClick));
    connect(notesLabel_, &TImageLinkLabel::Clicked, this,
            report(&TProductSummaryFrame::NotesLabelClick));
    // These come last because they touch the card, the picture and all three links. Clear leaves
    // everything hidden until the first ShowProduct.
    ApplyLookAndFeel(font(), services_.HyperlinkColor);
    Clear();
}

// Resetting product_ also turns the link clicks into no-ops. Call this before the record on show
// is destroyed.
void TProductSummaryFrame::Clear() {
    product_ = nullptr;
    card_->hide();
    borderPanel_->hide();
    image_->Clear();
    for (QWidget* link : {instructionsLabel_, detailsLabel_, notesLabel_})
        link->hide();
}

// Stores the record's address, not a copy. The card shows only if the manufacturer is in the
// loaded list, and each link only if its field in the record has text.
void TProductSummaryFrame::ShowProduct(ovProduct10& product) {
    product_ = &product;
    const int index = services_.Manufacturers
                          ? services_.Manufacturers->IndexOf(product.GetManufacturerID())
                          : -1;
    if (index >= 0) {
        card_->ShowManufacturer(*services_.Manufacturers->GetItems(index));
        card_->show();
    } else {
        card_->hide();
    }
    instructionsLabel_->setVisible(!product.GetInstructions().isEmpty());
    detailsLabel_->setVisible(!product.GetLink().isEmpty());
    notesLabel_->setVisible(!product.GetApplicationNotes().isEmpty());

    // Cleared before anything can fail, so that the former product's picture does not stay when
    // this one has none or cannot be fetched.
    image_->Clear();
    bool pictureShown = false;
    if (!product.GetImage().isEmpty() && services_.DocumentPaths) {
        // A picture that cannot be fetched is left out; the rest of the product still shows.
        try {
            const QString file = services_.DocumentPaths->GetProductImage(product.GetImage());
            pictureShown = !file.isEmpty() && QFileInfo::exists(file) && image_->LoadFromFile(file);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The picture of product %d is not shown: %s\n",
                         product.GetProductID(), error.what());
        }
    }
    borderPanel_->setVisible(pictureShown);
    // Must follow all the visibility changes, since the positions depend on which parts are
    // hidden.
    Relayout();
}

// A font height of 20 gives 28; a height of 14 would give 22, so the minimum of 24 applies.
int TProductSummaryFrame::LinkStep() const {
    return std::max(kLinkStep, fontMetrics().height() + 8);
}

// Asks isHidden() and not isVisible(): while the sheet itself is out of sight none of its children
// is visible, yet those meant to show still need their places.
void TProductSummaryFrame::Relayout() {
    const bool cardShown = !card_->isHidden();
    panelsHeight_ = cardShown ? card_->CardHeight() : kPictureOnlyHeight;
    int left = kMargin;
    if (cardShown) {
        card_->setGeometry(kMargin, kMargin, card_->sizeHint().width(), panelsHeight_);
        // right() is the last pixel inside the card, hence the + 1. A card 200 wide at 8 ends at
        // 207, and the picture starts at 216.
        left = card_->geometry().right() + 1 + kMargin;
    }
    // The picture panel is 4 to 3 but at least 172 wide: a height of 150 gives 200, while 120
    // would give 160 and so becomes 172.
    borderPanel_->setGeometry(left, kMargin, std::max(kPictureWidth, panelsHeight_ * 4 / 3),
                              panelsHeight_);
    int top = kMargin + panelsHeight_ + kMargin;
    // A hidden link does not advance top, so the links below it move up and leave no gap.
    for (TImageLinkLabel* link : {instructionsLabel_, detailsLabel_, notesLabel_}) {
        if (link->isHidden())
            continue;
        link->setGeometry(kMargin, top, std::max(link->sizeHint().width(), width() - 2 * kMargin),
                          std::max(kSmallImage, link->sizeHint().height()));
        top += LinkStep();
    }
    // minimumSizeHint depends on the panel height and the links on show, so the surrounding layout
    // has to ask for it again.
    updateGeometry();
}

// Repeats the sums of Relayout and uses the panel height it left behind, so the two must change
// together. A card 200 wide and 120 high with two links at a step of 24 gives 200 + 8 + 172 + 16 =
// 396 by 16 + 120 + 48 + 8 = 192.
QSize TProductSummaryFrame::minimumSizeHint() const {
    int links = 0;
    for (const TImageLinkLabel* link : {instructionsLabel_, detailsLabel_, notesLabel_})
        links += link->isHidden() ? 0 : 1;
    const int width = (card_->isHidden() ? 0 : card_->sizeHint().width() + kMargin) +
                      std::max(kPictureWidth, panelsHeight_ * 4 / 3) + 2 * kMargin;
    return {width, 2 * kMargin + panelsHeight_ + links * LinkStep() + kMargin};
}

void TProductSummaryFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

// Only the font family is taken over; the manufacturer's name keeps its own size and weight.
// Another family can change the sizes, hence the new layout at the end.
void TProductSummaryFrame::ApplyLookAndFeel(const QFont& mainFont, const QColor& linkColor) {
    QFont name = card_->ManufacturerLabel()->font();
    name.setFamily(mainFont.family());
    card_->ManufacturerLabel()->setFont(name);
    card_->SetLinkColor(linkColor);
    for (TImageLinkLabel* link : {instructionsLabel_, detailsLabel_, notesLabel_})
        link->SetLinkColor(linkColor);
    Relayout();
}

void TProductSummaryFrame::InstructionsLabelClick() {
    if (!product_ || !services_.DocumentPaths)
        return;
    QString file;
    {
        // The busy cursor lasts for the fetch only and is gone before the preview opens.
        BusyCursorGuard busy;
        file = services_.DocumentPaths->GetProductDocument(product_->GetInstructions());
    }
    if (!file.isEmpty() && QFileInfo::exists(file) && services_.ShowDocumentPreview)
        services_.ShowDocumentPreview(file);
}

void TProductSummaryFrame::DetailsLabelClick() {
    if (!product_)
        return;
    // The link is turned into an address first; an empty result opens nothing.
    const QString address = WebLinkAddress(product_->GetLink());
    if (!address.isEmpty() && services_.OpenUrl)
        services_.OpenUrl(address);
}

void TProductSummaryFrame::NotesLabelClick() {
    if (!product_)
        return;
    TNotesForm form(product_->GetApplicationNotes(), this);
    // Passing the window flags along keeps the form a window of its own. setParent with the parent
    // alone would make it an embedded child.
    if (services_.DialogParent)
        form.setParent(services_.DialogParent, form.windowFlags());
    // A handler, when set, takes the place of the modal loop. The form lives on the stack, so the
    // handler must not keep the reference after it returns.
    if (OnNotesShown)
        OnNotesShown(form);
    else
        form.exec();
}

void TProductSummaryFrame::WebsiteLabelClick(const QString& website) {
    const QString address = WebLinkAddress(website);
    if (!address.isEmpty() && services_.OpenUrl)
        services_.OpenUrl(address);
}

// Takes the same route as a web link, through OpenUrl, but with an address made by
// MailLinkAddress.
void TProductSummaryFrame::EmailLabelClick(const QString& email) {
    const QString address = MailLinkAddress(email);
    if (!address.isEmpty() && services_.OpenUrl)
        services_.OpenUrl(address);
}

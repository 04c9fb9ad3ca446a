/*
 * Builds a modal message dialog and turns the way it is closed into a result code and a number.
 * The constructor creates the fixed widgets once, with the optional parts hidden, and the setters
 * fill and show them. AddCommandLink and AddButton both go through Wire, which keeps a copy of the
 * button's description and sends its click to Press; reject looks through the same copies for a
 * cancel button. Execute comes after the setters, because it sets the text widths and the window
 * size just before it blocks in the dialog's event loop.
 */
#include "platform/widgets/TaskDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMainIconSize = 32;
constexpr int kFooterIconSize = 16;

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QLabel* NewLinkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Clicks and hovering belong to the button below the text.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A command link: a flat button that shows a bold caption over its explanation in the
// application's font, with an arrow before them. Its layout keeps it as tall as its texts need.
QPushButton* NewCommandLink(const QString& caption, const QString& explanation, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // The push button has no text of its own, since child labels show it, so the accessible name
    // and description have to be given here for a screen reader to announce them.
    button->setAccessibleName(caption);
    button->setAccessibleDescription(explanation);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* arrow = new QLabel(button);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int arrowSize = button->fontMetrics().height();
    arrow->setPixmap(button->style()
                         ->standardIcon(QStyle::SP_ArrowForward, nullptr, button)
                         .pixmap(arrowSize, arrowSize));
    QLabel* title = NewLinkLabel(caption, button);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    title->setFont(bold);
    title->setForegroundRole(QPalette::Link);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(title);
    if (!explanation.isEmpty())
        texts->addWidget(NewLinkLabel(explanation, button));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(arrow, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return button;
}

} // namespace

TTaskDialog::TTaskDialog(QWidget* parent) : QDialog(parent) {
    // CustomizeWindowHint drops the default title bar parts, so just the title, system menu and
    // close box named here are asked for, with no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // The upper part is drawn on the window colour, as task dialogs are; the button bar and the
    // footer keep the face colour below it.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("TaskDialogBody"));
    body->setBackgroundRole(QPalette::Base);
    body->setAutoFillBackground(true);

    mainIcon_ = new QLabel(body);
    mainIcon_->setFixedSize(kMainIconSize, kMainIconSize);
    mainIcon_->setVisible(false);

    instruction_ = new QLabel(body);
    instruction_->setObjectName(QStringLiteral("InstructionLabel"));
    instruction_->setTextFormat(Qt::PlainText);
    instruction_->setWordWrap(true);
    QFont big = instruction_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    instruction_->setFont(big);
    instruction_->setForegroundRole(QPalette::Link);

    content_ = new QLabel(body);
    content_->setObjectName(QStringLiteral("ContentLabel"));
    content_->setTextFormat(Qt::PlainText);
    content_->setWordWrap(true);
    content_->setVisible(false);

    linkColumn_ = new QVBoxLayout;
    linkColumn_->setSpacing(2);

    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(mainIcon_, 0, 0, Qt::AlignTop);
    grid->addWidget(instruction_, 0, 1);
    grid->addWidget(content_, 1, 1);
    grid->addLayout(linkColumn_, 2, 1);
    grid->setColumnStretch(1, 1);
    // Row 3 holds nothing; its stretch takes the spare height, so the texts and links stay
    // together at the top when the dialog is enlarged.
    grid->setRowStretch(3, 1);

    buttonBox_ = new QDialogButtonBox(this);
    buttonBox_->setVisible(false);

    footerPanel_ = new QWidget(this);
    footerPanel_->setVisible(false);
    auto* line = new QFrame(footerPanel_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    footerIcon_ = new QLabel(footerPanel_);
    footerIcon_->setFixedSize(kFooterIconSize, kFooterIconSize);
    footer_ = new QLabel(footerPanel_);
    footer_->setObjectName(QStringLiteral("FooterLabel"));
    footer_->setTextFormat(Qt::RichText);
    footer_->setWordWrap(true);
    footer_->setOpenExternalLinks(false);
    footer_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(footer_, &QLabel::linkActivated, this, &TTaskDialog::LinkClicked);
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(12, 6, 12, 8);
    footerRow->setSpacing(8);
    footerRow->addWidget(footerIcon_, 0, Qt::AlignTop);
    footerRow->addWidget(footer_, 1);
    auto* footerColumn = new QVBoxLayout(footerPanel_);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(line);
    footerColumn->addLayout(footerRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(body, 1);
    // While the button box is hidden this row counts as empty, so its margins leave no blank band
    // above the footer.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(12, 8, 12, 8);
    buttonRow->addWidget(buttonBox_);
    column->addLayout(buttonRow);
    column->addWidget(footerPanel_);
    column->setSizeConstraint(QLayout::SetMinimumSize);
}

TTaskDialog::~TTaskDialog() = default;

void TTaskDialog::SetTitle(const QString& title) {
    setWindowTitle(title);
}

void TTaskDialog::SetInstruction(const QString& text) {
    instruction_->setText(text);
}

void TTaskDialog::SetContent(const QString& text) {
    content_->setText(text);
    content_->setVisible(!text.isEmpty());
}

QIcon TTaskDialog::StandardIcon(TTaskDialogIcon icon, const QWidget* widget) {
    switch (icon) {
    case TTaskDialogIcon::Information:
        return widget->style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, widget);
    case TTaskDialogIcon::Warning:
        return widget->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
    case TTaskDialogIcon::Error:
        return widget->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, widget);
    case TTaskDialogIcon::None:
        break;
    }
    return QIcon();
}

void TTaskDialog::SetMainIcon(TTaskDialogIcon icon) {
    mainIcon_->setPixmap(StandardIcon(icon, this).pixmap(kMainIconSize, kMainIconSize));
    mainIcon_->setVisible(icon != TTaskDialogIcon::None);
}

void TTaskDialog::SetBaseWidth(int width) {
    baseWidth_ = width;
}

void TTaskDialog::Wire(QPushButton* push, const TButton& button) {
    buttons_.push_back(button);
    if (button.Default) {
        // If several buttons are marked as default, the last one added ends up with both the
        // default and the focus.
        push->setDefault(true);
        push->setFocus();
    }
    // The lambda holds its own copy of the button, so neither the caller's object nor a
    // reallocation of buttons_ can leave it dangling.
    connect(push, &QPushButton::clicked, this, [this, button] { Press(button); });
}

void TTaskDialog::AddCommandLink(const TButton& button) {
    QPushButton* link = NewCommandLink(button.Caption, button.Explanation, this);
    link->setObjectName(QStringLiteral("CommandLink%1").arg(button.Value));
    linkColumn_->addWidget(link);
    links_.push_back(link);
    Wire(link, button);
}

void TTaskDialog::AddButton(const TButton& button) {
    // ActionRole triggers neither the box's accepted nor its rejected signal, so a click reaches
    // the dialog through Wire alone. The style may order the buttons differently on screen;
    // pushButtons_ keeps the order of adding.
    QPushButton* push = buttonBox_->addButton(button.Caption, QDialogButtonBox::ActionRole);
    pushButtons_.push_back(push);
    buttonBox_->setVisible(true);
    Wire(push, button);
}

void TTaskDialog::SetFooter(TTaskDialogIcon icon, const QString& textBefore,
                            const QString& linkText, const QString& address,
                            const QString& textAfter) {
    // The label reads its text as HTML, so each piece is escaped before it is joined; a quote in
    // the address then cannot end the href early. Without link text the address is dropped.
    QString html = Escaped(textBefore);
    // Both values go in through one arg call: with chained calls a %20 inside the address would be
    // taken for a place marker by the second.
    if (!linkText.isEmpty())
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(Escaped(address), Escaped(linkText));
    html += Escaped(textAfter);
    footer_->setText(html);
    footerIcon_->setPixmap(StandardIcon(icon, this).pixmap(kFooterIconSize, kFooterIconSize));
    footerIcon_->setVisible(icon != TTaskDialogIcon::None);
    // An icon alone does not bring up the footer; it needs some text.
    footerPanel_->setVisible(!html.isEmpty());
}

int TTaskDialog::Execute() {
    result_ = mrNone;
    clickedValue_ = 0;
    // Dialog units as the width is given in: a quarter of the average character width each, so
    // the dialog widens with the font.
    const int width = baseWidth_ * fontMetrics().averageCharWidth() / 4;
    const int textWidth =
        std::max(0, width - (mainIcon_->isVisible() ? kMainIconSize + 12 : 0) - 24);
    for (QLabel* label : {instruction_, content_})
        label->setMinimumWidth(textWidth);
    footer_->setMinimumWidth(std::max(0, width - kFooterIconSize - 32));
    // Wrapped text changes its height with its width, so the window is sized after the minimum
    // widths are set.
    adjustSize();
    exec();
    return result_;
}

void TTaskDialog::Press(const TButton& button) {
    // The answer is stored before done, which ends the event loop Execute waits in. done gets the
    // modal result as its code, and mrOk equals QDialog::Accepted, so that result also emits
    // accepted.
    result_ = button.Result;
    clickedValue_ = button.Value;
    done(button.Result);
}

void TTaskDialog::reject() {
    // The first button marked Cancel, in order of adding, answers as if clicked. Press calls done
    // and not reject, so this does not recurse.
    for (const TButton& button : buttons_) {
        if (button.Cancel) {
            Press(button);
            return;
        }
    }
    result_ = mrNone;
    clickedValue_ = 0;
    QDialog::reject();
}

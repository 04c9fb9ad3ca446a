/*
 * Builds the dialog that asks for a favourite's name, in two stages. The constructor creates the
 * controls, applies look and font and only then fixes the size, since the size hint depends on all
 * of these. The caller fills the name edit between construction and showing, so whatever depends
 * on the name waits for showEvent: widening, centring and selecting the text. OK and Cancel just
 * end the dialog through accept and reject, while Help goes to the callback given at construction.
 */
#include "shell/vehicles/fAddFavorite.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/kpfUtils.h"
#include "platform/widgets/cxFormLook.h"
#include "services/users/ovServerChoice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHeaderImage = 17; // of the 32-pixel list
// The least height; CreateControls takes more when the header font needs it.
constexpr int kHeaderHeight = 42;
constexpr int kDesignWidth = 330;
constexpr int kDesignHeight = 190;

} // namespace

TAddFavoriteForm::TAddFavoriteForm(TcxImageList* images32, std::function<void(int)> showHelp,
                                   QWidget* parent)
    : QDialog(parent), showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("AddFavoriteForm"));
    setWindowTitle(QStringLiteral("Add Favorite"));
    // CustomizeWindowHint drops the default title bar buttons, so only those named here appear:
    // system menu and close, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Must come first: the control pointers used below are null until it has run.
    CreateControls();
    // FormCreate
    FollowApplicationLook(*this);
    SetVistaFont(this);
    // Decided before the size is taken, because a layout leaves a hidden button out of its size
    // hint. The test reads the member, as the parameter has been moved from.
    helpButton_->setVisible(bool(showHelp_));
    headerPanel_->SetImages(images32);
    // A single fixed border: the designed size, or what the fonts need when that is more.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    nameEdit_->setFocus();
}

void TAddFavoriteForm::CreateControls() {
    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetKind(gkHeader);
    headerPanel_->SetBorders(bBottom);
    headerPanel_->SetCaption(QStringLiteral("Add Favorite Vehicle"));
    headerPanel_->SetShowCaption(true);
    headerPanel_->SetImageIndex(kHeaderImage);
    headerPanel_->SetImageOffset(4);
    // A header font 20 pixels high asks for 36, so 42 stays; one 30 pixels high asks for 46 and
    // the header grows.
    headerPanel_->setFixedHeight(
        std::max(kHeaderHeight, QFontMetrics(OfficeGizmoHeaderFont()).height() + 16));

    textLabel_ = new QLabel(
        QStringLiteral("The currently selected vehicle will be added to your list of favorite "
                       "vehicles.  You can enter a different display name for the vehicle "
                       "below."),
        this);
    textLabel_->setObjectName(QStringLiteral("TextLabel"));
    textLabel_->setWordWrap(true);

    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    nameLabel->setBuddy(nameEdit_);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton_, &QPushButton::clicked, this, &TAddFavoriteForm::HelpButtonClick);

    auto* body = new QGridLayout;
    body->setContentsMargins(12, 10, 12, 6);
    body->setHorizontalSpacing(8);
    body->setVerticalSpacing(10);
    body->addWidget(textLabel_, 0, 0, 1, 2);
    body->addWidget(nameLabel, 1, 0);
    body->addWidget(nameEdit_, 1, 1);
    body->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 6, 12, 10);
    // Not the column's spacing of 0, which a nested layout would take: the buttons keep apart.
    buttons->setSpacing(ServerChoice::ButtonSpacing(*this));
    buttons->addWidget(helpButton_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* column = new QVBoxLayout(this);
    // No margins here, so that the header reaches the dialog's edges; body and buttons bring their
    // own.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerPanel_);
    column->addLayout(body);
    column->addStretch(1);
    column->addLayout(buttons);

    // Help stands leftmost in its row but comes last in the Tab order.
    setTabOrder(nameEdit_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, helpButton_);
}

// Size and place are settled at the first show only; focus and selection are set again at each
// show.
void TAddFavoriteForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!centred_) {
        // The proposed name shows whole: the dialog widens for it (within the screen).
        const int needed = nameEdit_->fontMetrics().horizontalAdvance(nameEdit_->text()) +
                           nameEdit_->fontMetrics().averageCharWidth() * 2 + 12;
        // If the dialog is 330 wide, the edit 260 and the name needs 400, the new width is 330 +
        // 400 - 260 = 470. The edit gains the whole difference because its column is the one that
        // stretches. An available width of 1920 caps the result at 1728.
        if (needed > nameEdit_->width()) {
            const QScreen* screen = this->screen();
            const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : 1600;
            setFixedSize(std::min(widest, width() + needed - nameEdit_->width()), height());
        }
        // Centred on the screen, not on the main window.
        centred_ = true;
        // Centring has to follow the widening, as it uses the final width.
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    nameEdit_->setFocus();
    // The whole name is selected, to keep or to type over, and shows from its start.
    const int length = int(nameEdit_->text().size());
    // Selecting backwards from the end leaves the cursor at position 0, which keeps the start of a
    // long name in view; selectAll would leave the cursor at the end.
    nameEdit_->setSelection(length, -length);
}

void TAddFavoriteForm::HelpButtonClick() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (showHelp_)
        showHelp_(kHelpContext);
}

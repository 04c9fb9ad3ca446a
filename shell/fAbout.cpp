#include "shell/fAbout.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovWebAddress.h"
#include "shell/ovMainCommands.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uPictureBand.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width and height are a lower bound for the window, not its final size; the constructor enlarges
// them when the contents need more.
constexpr int kDesignWidth = 527;
constexpr int kDesignHeight = 461;
constexpr int kBannerWidth = 132;

// One of the two banners at the left of the box, in the maker's light blue.
TPictureBand* NewBanner(const QString& iconName, QWidget* parent) {
    return new TPictureBand(
        {QColor(0xe4, 0xec, 0xf7), QColor(0x8f, 0xac, 0xd6), iconName, 72, 28, kBannerWidth},
        parent);
}

// Plain text keeps QLabel from reading markup into strings that come from outside, and wrapping
// lets a long text grow downwards instead of widening the fixed-size box.
QLabel* WrappedLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QString AboutRightsText(const QString& notice) {
    const QString trimmed = notice.trimmed();
    return trimmed + (trimmed.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
           QStringLiteral(" All rights reserved.");
}

QString AboutRightsNotice(int year) {
    return QStringLiteral("Copyright \u00A9 2001-%1 Orvane Technologies, Inc.").arg(year);
}

QString AboutMissionText(bool vehicleData) {
    const QChar quote = QLatin1Char('"');
    if (vehicleData)
        return quote +
               QStringLiteral("In today's fast-paced marketplace, instant access to accurate and "
                              "current information is vital if a company is to remain "
                              "competitive.") +
               QStringLiteral(" Orvane Technologies provides clients with numerous channels to "
                              "access up-to-the-minute vehicle-related content spanning all "
                              "aspects of the mobile electronics industry.") +
               quote;
    return quote +
           QStringLiteral("Orvane Technologies is a leading-edge information technology company "
                          "that provides clients with innovative software solutions resulting in "
                          "increased product sales, greater customer satisfaction and streamlined "
                          "business processes.") +
           quote;
}

TAboutForm::TAboutForm(TApplicationData& data, IovMainCommands* commands, QWidget* parent)
    : QDialog(parent), data_(data), commands_(commands) {
    setObjectName(QStringLiteral("AboutForm"));
    // CustomizeWindowHint switches off the default title bar set, so only the hints listed here
    // appear: a title, a system menu and a close button, without minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Must come before everything below, which uses the label pointers it sets.
    CreateControls();
    // FormCreate
    SetVistaFont(this);
    // Taken after SetVistaFont, so the warning keeps the dialog's font and differs only in its
    // size of 8 points.
    QFont small = warningLabel_->font();
    small.setPointSizeF(8);
    warningLabel_->setFont(small);
    QPalette shadow = warningLabel_->palette();
    shadow.setColor(QPalette::WindowText, palette().color(QPalette::Shadow));
    warningLabel_->setPalette(shadow);
    ApplyHyperlinkColor(websiteLabel_);
    ApplyHyperlinkColor(emailLabel_);
    {
        // The inner block ends the busy cursor as soon as the texts are filled, even when one of
        // the calls throws.
        BusyCursorGuard busy;
        FillTexts();
    }
    // Has to precede the size calculation: a layout leaves hidden widgets out of its hint, so with
    // both banners still counted the box would come out a banner too wide.
    SetMission();
    // A single fixed border: the designed size, or what the fonts need when that is more.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    okButton_->setFocus();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::CreateControls() {
    // Both banners are created and placed in the row; SetMission later shows just one of them.
    vehicleBanner_ = NewBanner(QStringLiteral("car"), this);
    vehicleBanner_->setObjectName(QStringLiteral("VehicleBanner"));
    genericBanner_ = NewBanner(QStringLiteral("applications-office"), this);
    genericBanner_->setObjectName(QStringLiteral("GenericBanner"));

    productLabel_ = new QLabel(this);
    productLabel_->setObjectName(QStringLiteral("ProductLabel"));
    QFont title = productLabel_->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.6);
    productLabel_->setFont(title);
    missionLabel_ = WrappedLabel(QStringLiteral("MissionLabel"), this);
    QFont mission = missionLabel_->font();
    mission.setItalic(true);
    missionLabel_->setFont(mission);
    versionLabel_ = WrappedLabel(QStringLiteral("VersionLabel"), this);
    memoryLabel_ = WrappedLabel(QStringLiteral("MemoryLabel"), this);
    copyrightLabel_ = WrappedLabel(QStringLiteral("CopyrightLabel"), this);
    warningLabel_ = WrappedLabel(QStringLiteral("WarningLabel"), this);
    websiteLabel_ = new QLabel(this);
    websiteLabel_->setObjectName(QStringLiteral("WebsiteLabel"));
    websiteLabel_->setTextFormat(Qt::PlainText);
    websiteLabel_->setCursor(Qt::PointingHandCursor);
    // A plain text label has no link to activate, so the dialog watches the label's mouse events
    // itself; eventFilter turns a release into a click.
    websiteLabel_->installEventFilter(this);
    emailLabel_ = new QLabel(this);
    emailLabel_->setObjectName(QStringLiteral("EmailLabel"));
    emailLabel_->setTextFormat(Qt::PlainText);
    emailLabel_->setCursor(Qt::PointingHandCursor);
    emailLabel_->installEventFilter(this);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    cxButton3_ = new QPushButton(QStringLiteral("&Tech Support..."), this);
    cxButton3_->setObjectName(QStringLiteral("cxButton3"));
    connect(cxButton3_, &QPushButton::clicked, this, &TAboutForm::TechSupportClick);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 16, 16, 12);
    texts->setSpacing(6);
    texts->addWidget(productLabel_);
    texts->addWidget(missionLabel_);
    texts->addSpacing(8);
    texts->addWidget(versionLabel_);
    texts->addWidget(memoryLabel_);
    texts->addSpacing(8);
    texts->addWidget(copyrightLabel_);
    texts->addWidget(websiteLabel_);
    texts->addWidget(emailLabel_);
    texts->addSpacing(8);
    texts->addWidget(warningLabel_);
    // Takes up the spare height, which keeps the texts at the top and the buttons at the bottom
    // edge.
    texts->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton3_);
    buttons->addWidget(okButton_);
    texts->addLayout(buttons);

    // Passing the dialog makes this its top-level layout. The nested layouts are created without a
    // parent and get their owner when they are added.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(vehicleBanner_);
    row->addWidget(genericBanner_);
    // The stretch of 1 gives extra width to the texts, not to the banners.
    row->addLayout(texts, 1);
}

void TAboutForm::FillTexts() {
    const QString title = data_.GetApplicationTitle();
    setWindowTitle(QStringLiteral("About ") + title);
    // The label shows plain text: the title as it is, whatever ampersands it holds.
    productLabel_->setText(title);
    // The closing year follows the system clock, so it is worked out each time the box is built.
    copyrightLabel_->setText(AboutRightsText(AboutRightsNotice(QDate::currentDate().year())));
    warningLabel_->setText(QStringLiteral(
        "This program and the information it shows are protected by copyright. Copying the "
        "program or its content, or passing either on, in whole or in part, without the written "
        "permission of Orvane Technologies, Inc. is not allowed."));
    // The addresses the clicks use: the Website command's site, and the help desk that the
    // Software Support mail goes to.
    websiteLabel_->setText(data_.GetWebSiteAddress());
    emailLabel_->setText(data_.GetHelpDeskAddress());
    versionLabel_->setText(QStringLiteral("Version ") + GetFileVersionText(GetAppFileName()));
    // Linux reports the memory of the machine, not what a Windows edition may address.
    memoryLabel_->setText(QStringLiteral("Physical memory available to Linux: ") +
                          GetPhysicalMemoryText().trimmed());
}

void TAboutForm::SetMission() {
    const bool vehicleData = TApplicationData::HasVehicleData();
    vehicleBanner_->setVisible(vehicleData);
    genericBanner_->setVisible(!vehicleData);
    missionLabel_->setText(AboutMissionText(vehicleData));
}

// Serves the button and the mail label alike; without a command interface a click does nothing.
void TAboutForm::TechSupportClick() {
    if (commands_)
        commands_->RunCommand(QStringLiteral("ApplicationSupportAction"));
}

void TAboutForm::WebsiteLabelClick() {
    // Only a web address is opened; errors of the browser are not reported.
    const QString address = websiteLabel_->text().trimmed();
    if (IsWebAddress(address))
        ShellOpenUrl(address);
}

// Runs the support command instead of opening the shown address, so the label's text has no
// influence on where the mail goes.
void TAboutForm::EmailLabelClick() {
    TechSupportClick();
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == websiteLabel_) {
            WebsiteLabelClick();
            // True ends the handling here, so the label itself does not see the release; other
            // events go on to QDialog.
            return true;
        }
        if (watched == emailLabel_) {
            EmailLabelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

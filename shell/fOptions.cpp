/*
 * Runs the options dialog, in which a stack shows either a menu of six panels or one options page
 * that a panel click creates. Much hangs on page_: while it is null the menu shows and OK and
 * Cancel end the dialog, otherwise they act on the page and lead back to the menu. The pages store
 * their own settings in SaveOptions, and the host then spreads them through ApplyOptionsToAll. A
 * timer polls IsModified to keep the Apply button current. Work that calls into a page runs
 * through Guarded, which hands exceptions to the connection window.
 */
#include "shell/fOptions.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "services/users/fConnectionOptions.h"
#include "services/users/ovConnectionHost.h"
#include "shell/fFolderOptions.h"
#include "shell/fIntegrationOptions.h"
#include "shell/fInterfaceOptions.h"
#include "shell/fProductOptions.h"
#include "shell/fUnitOptions.h"
#include "shell/ovOptionsHost.h"
#include "shell/uOptionsPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The help topic for the menu; an open page gives its own in ShowHelp.
constexpr int kHelpContext = 1;
constexpr int kTitleImage = 25;
// Milliseconds between two polls of the open page, so an edit reaches the Apply button about a
// fifth of a second later at worst.
constexpr int kApplyUpdateMs = 200;

} // namespace

TOptionsForm::TOptionsForm(IovOptionsHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Application Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The controls come first, since the rest of the constructor hides some of them and measures
    // the layout they stand in.
    CreateControls();
    // FormCreate
    SetVistaFont(this);
    helpButton_->setVisible(host_.HelpAvailable());
    // Units and products are offered only with vehicle data. The panels are hidden before the size
    // hint is taken below, because a layout leaves hidden widgets out of its measure.
    const bool vehicleData = TApplicationData::HasVehicleData();
    unitsPanel_->setVisible(vehicleData);
    productsPanel_->setVisible(vehicleData);
    // A single border: the designed size, or what the fonts need when that is more.
    setMinimumSize(sizeHint().expandedTo(QSize(502, 428)));

    // The dialog listens to no change signal from the pages, so it asks them instead. As a child
    // of the dialog the timer ends with it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TOptionsForm::ApplyActionUpdate);
    timer->start(kApplyUpdateMs);
    // Sets the Apply button at once rather than at the first tick.
    ApplyActionUpdate();
}

// A deleted child leaves its parent's list of children, so the holder does not delete the page a
// second time. Deleting a null page_ does nothing.
TOptionsForm::~TOptionsForm() {
    // FormDestroy: an open page goes unsaved.
    delete page_;
}

// Builds the title, the menu, the empty page holder and the buttons, and connects them last, when
// every control exists. No page is made here; ShowOptionsPage does that on demand.
void TOptionsForm::CreateControls() {
    titlePanel_ = new TcxOfficeGizmo(this);
    titlePanel_->setObjectName(QStringLiteral("TitlePanel"));
    titlePanel_->SetKind(gkHeader);
    titlePanel_->SetBorders(bBottom);
    titlePanel_->SetCaption(QStringLiteral("  Configure the application's options below."));
    titlePanel_->SetShowCaption(true);
    titlePanel_->SetImages(host_.GetImages48());
    titlePanel_->SetImageIndex(kTitleImage);
    titlePanel_->setFixedHeight(56);

    menu_ = new QWidget(this);
    menu_->setObjectName(QStringLiteral("MenuPanel"));
    auto* grid = new QGridLayout(menu_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    // The six panels of the menu, by column and row.
    struct PanelRow {
        // A pointer to the member that receives the panel, so that one loop can fill six different
        // fields.
        TOptionsPanel* TOptionsForm::*Panel;
        const char* Name;
        const char* Title;
        const char* Caption;
        int Image;
        int Row;
        int Column;
    };
    const PanelRow rows[] = {
        {&TOptionsForm::integrationPanel_, "IntegrationPanel", "Desktop Integration",
         "Click to customize how the application integrates with the desktop, including desktop "
         "and applications menu shortcuts.",
         49, 0, 0},
        {&TOptionsForm::folderPanel_, "FolderPanel", "Application Folders",
         "Click to customize the locations of various directories utilized by the application.", 50,
         1, 0},
        {&TOptionsForm::connectionPanel_, "ConnectionPanel", "Connection Options",
         "Click to customize how the application retrieves data including server location and "
         "authentication details.",
         51, 2, 0},
        {&TOptionsForm::interfacePanel_, "InterfacePanel", "Interface Options",
         "Click to customize advanced features of the user interface, such as toolbar and data "
         "grid behavior.",
         13, 0, 1},
        {&TOptionsForm::unitsPanel_, "UnitsPanel", "Measurement Units",
         "Click to customize the units used for displaying various vehicle information "
         "measurements.",
         94, 1, 1},
        {&TOptionsForm::productsPanel_, "ProductsPanel", "Product Options",
         "Click to customize how products are displayed within the program.", 45, 2, 1},
    };
    for (const PanelRow& row : rows) {
        this->*row.Panel =
            new TOptionsPanel(menu_, QString::fromLatin1(row.Name), QString::fromLatin1(row.Title),
                              QString::fromLatin1(row.Caption), row.Image, host_.GetImages48());
        grid->addWidget(this->*row.Panel, row.Row, row.Column, Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 3 holds no panel and takes all the spare height, which keeps rows 0 to 2 together at the
    // top.
    grid->setRowStretch(3, 1);

    pageHolder_ = new QWidget(this);
    pageHolder_->setObjectName(QStringLiteral("PageHolder"));
    pageLayout_ = new QVBoxLayout(pageHolder_);
    pageLayout_->setContentsMargins(0, 0, 0, 0);

    stack_ = new QStackedWidget(this);
    // The first widget added to a stack becomes its current one, so the dialog opens with the
    // menu.
    stack_->addWidget(menu_);
    stack_->addWidget(pageHolder_);

    okAction_ = new QAction(QStringLiteral("OK"), this);
    okAction_->setObjectName(QStringLiteral("OkAction"));
    applyAction_ = new QAction(QStringLiteral("Apply"), this);
    applyAction_->setObjectName(QStringLiteral("ApplyAction"));

    helpButton_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString(), this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    okButton_ = new QPushButton(okAction_->text(), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    applyButton_ = new QPushButton(applyAction_->text(), this);
    applyButton_->setObjectName(QStringLiteral("ApplyButton"));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 12);
    buttons->addWidget(helpButton_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(stack_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titlePanel_);
    column->addLayout(body, 1);
    column->addLayout(buttons);

    // Tab runs down the left column and then down the right one, which differs from reading the
    // grid row by row.
    setTabOrder(integrationPanel_, folderPanel_);
    setTabOrder(folderPanel_, connectionPanel_);
    setTabOrder(connectionPanel_, interfacePanel_);
    setTabOrder(interfacePanel_, unitsPanel_);
    setTabOrder(unitsPanel_, productsPanel_);

    connect(integrationPanel_, &TcxControl::OnClick, this, &TOptionsForm::IntegrationPanelClick);
    connect(folderPanel_, &TcxControl::OnClick, this, &TOptionsForm::FolderPanelClick);
    connect(connectionPanel_, &TcxControl::OnClick, this, &TOptionsForm::ConnectionPanelClick);
    connect(interfacePanel_, &TcxControl::OnClick, this, &TOptionsForm::InterfacePanelClick);
    connect(unitsPanel_, &TcxControl::OnClick, this, &TOptionsForm::UnitsPanelClick);
    connect(productsPanel_, &TcxControl::OnClick, this, &TOptionsForm::ProductsPanelClick);
    connect(okAction_, &QAction::triggered, this, &TOptionsForm::OkActionExecute);
    connect(applyAction_, &QAction::triggered, this, &TOptionsForm::ApplyActionExecute);
    // OK and Apply go through their actions, so a click and a trigger of the action take the same
    // path.
    connect(okButton_, &QPushButton::clicked, okAction_, &QAction::trigger);
    connect(applyButton_, &QPushButton::clicked, applyAction_, &QAction::trigger);
    connect(cancelButton_, &QPushButton::clicked, this, &TOptionsForm::CancelButtonClick);
    connect(helpButton_, &QPushButton::clicked, this, &TOptionsForm::ShowHelp);
}

// Runs the work and reports a std::exception instead of letting it out into Qt's event loop. What
// the work did before the throw stays done, so callers look at page_ afterwards rather than assume
// success.
void TOptionsForm::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        host_.ConnectionWindow().ReportException(error);
    }
}

// Goes back to the menu without saving. page_ must be null before ApplyActionUpdate runs, which
// would otherwise ask the deleted page whether it is modified.
void TOptionsForm::FreePage() {
    delete page_;
    page_ = nullptr;
    stack_->setCurrentWidget(menu_);
    ApplyActionUpdate();
}

// Replaces the open page, if there is one, by the page that the factory makes. page_ is cleared
// before the old page saves, so a throw from the saving or from the factory leaves it null and
// never pointing at a deleted page.
void TOptionsForm::ShowOptionsPage(const TPageFactory& create) {
    Guarded([&] {
        if (page_) {
            TOptionsBaseFrame* old = page_;
            page_ = nullptr;
            // The old page goes whatever its saving does.
            std::unique_ptr<TOptionsBaseFrame> owner(old);
            owner->SaveOptions();
        }
        page_ = create(pageHolder_);
        pageLayout_->addWidget(page_);
        stack_->setCurrentWidget(pageHolder_);
        // Shown before it is measured, because a widget that is still hidden would count for
        // nothing in the layout's minimum size.
        page_->setVisible(true);
        // A page that needs more room than the menu (larger fonts) widens the dialog.
        const QSize needed = layout()->totalMinimumSize();
        // The minimum only grows, each side for itself: with a minimum of 502 by 428, a page
        // needing 540 by 400 makes it 540 by 428. It stays so after the page is gone.
        setMinimumSize(minimumSize().expandedTo(needed));
        resize(size().expandedTo(needed));
        // The focus goes to the page's first control.
        page_->setFocus();
        // In a page without child widgets the focus chain leads straight out of it; the ancestor
        // check then leaves the focus on the page itself.
        if (QWidget* first = page_->nextInFocusChain(); first && page_->isAncestorOf(first))
            first->setFocus(Qt::TabFocusReason);
    });
    // Reached after a throw too: with no page made, the menu shows again instead of an empty
    // holder.
    if (!page_)
        stack_->setCurrentWidget(menu_);
    ApplyActionUpdate();
}

// This and the other panel clicks differ only in the frame they create. The factory is called
// before ShowOptionsPage returns, so its captured pointer cannot outlive the dialog.
void TOptionsForm::IntegrationPanelClick() {
    ShowOptionsPage(
        [this](QWidget* parent) { return new TIntegrationOptionsFrame(host_, parent); });
}

void TOptionsForm::FolderPanelClick() {
    ShowOptionsPage([this](QWidget* parent) { return new TFolderOptionsFrame(host_, parent); });
}

void TOptionsForm::ConnectionPanelClick() {
    // This page takes the application data and the connection window themselves, not the options
    // host.
    ShowOptionsPage([this](QWidget* parent) {
        return new TConnectionOptionsFrame(host_.ApplicationData(), host_.ConnectionWindow(),
                                           parent);
    });
}

void TOptionsForm::InterfacePanelClick() {
    ShowOptionsPage([this](QWidget* parent) { return new TInterfaceOptionsFrame(host_, parent); });
}

void TOptionsForm::UnitsPanelClick() {
    ShowOptionsPage([this](QWidget* parent) { return new TUnitOptionsFrame(host_, parent); });
}

void TOptionsForm::ProductsPanelClick() {
    ShowOptionsPage([this](QWidget* parent) { return new TProductOptionsFrame(host_, parent); });
}

// On the menu OK closes the dialog. On a page it saves, applies and returns to the menu, so a
// second OK is needed to close. The page stays open when SaveOptions returns false or something
// throws, which keeps the user's input on the screen.
void TOptionsForm::OkActionExecute() {
    if (!page_) {
        accept();
        return;
    }
    Guarded([this] {
        BusyCursorGuard busy;
        if (page_->SaveOptions()) {
            host_.ApplyOptionsToAll();
            FreePage();
        }
    });
}

// Leaves a page unsaved for the menu, or the menu for good. The base class's reject is named
// outright because this class's own reject calls back into this method and would recurse without
// end.
void TOptionsForm::CancelButtonClick() {
    if (page_)
        FreePage();
    else
        QDialog::reject();
}

// Saves and applies like OK but keeps the page open; on the menu it does nothing.
void TOptionsForm::ApplyActionExecute() {
    if (!page_)
        return;
    Guarded([this] {
        BusyCursorGuard busy;
        page_->SaveOptions();
        host_.ApplyOptionsToAll();
    });
    // Stands outside Guarded, so the button is brought up to date even when saving threw.
    ApplyActionUpdate();
}

// Called by the timer and after each change of page. Without a page, or when IsModified throws,
// enabled stays false and both the action and its button are turned off.
void TOptionsForm::ApplyActionUpdate() {
    bool enabled = false;
    Guarded([&] { enabled = page_ && page_->IsModified(); });
    applyAction_->setEnabled(enabled);
    applyButton_->setEnabled(enabled);
}

void TOptionsForm::ShowHelp() {
    host_.ShowHelpContext(page_ ? page_->GetPageHelpContext() : kHelpContext);
}

void TOptionsForm::reject() {
    // Escape is the Cancel button.
    CancelButtonClick();
}

// Unlike Cancel and Escape, which lead from a page back to the menu, closing the window ends the
// dialog from either place.
void TOptionsForm::closeEvent(QCloseEvent* event) {
    // Closing the window drops an open page unsaved and closes the dialog.
    delete page_;
    // The timer may still tick after the dialog is hidden, and the destructor deletes page_ again,
    // so it must not keep the old address.
    page_ = nullptr;
    event->accept();
    QDialog::reject();
}

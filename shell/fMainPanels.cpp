// The main window's panels beside and below the pages, the dialogs its commands open, and its
// commands reached by name.

#include "BuildConfig.h"
#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovCommandLine.h"
#include "model/ovWebAddress.h"
#include "platform/base/Exception.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"
#include "shell/fAbout.h"
#include "shell/fLog.h"
#include "shell/fMain.h"
#include "shell/fTranslate.h"
#include "shell/fUpdate.h"
#include "shell/fUpdatedData.h"
#include "shell/uHomeLinks.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uMainLooks.h"
#include "shell/uTranslation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Halved, this is also the limit below which the panel counts as squeezed: a width under 120 is
// raised to at least 240, while one left at 150 stays.
constexpr int kTranslatePanelWidth = 240;
constexpr int kLogPanelHeight = 160;

} // namespace

// Builds both panels hidden, with nothing but their headers, and returns the splitter that now
// holds the pages. navBarSplitter_ has to exist already, since the translation panel is added to
// it here. CreatePanelFrames fills the panels later.
QWidget* TMainForm::CreatePanels(QWidget* pages) {
    logSplitter_ = new QSplitter(Qt::Vertical, pages->parentWidget());
    logSplitter_->setObjectName(QStringLiteral("LogSplitter"));
    logSplitter_->setChildrenCollapsible(false);
    // A widget created with a QSplitter as its parent becomes a pane at once, so the pages take
    // index 0 before the log is added as index 1. SetLogPanelShown and the stretch factor below
    // rely on that order.
    pagePanel_ = new QWidget(logSplitter_);
    pagePanel_->setObjectName(QStringLiteral("PagePanel"));
    auto* pageColumn = new QVBoxLayout(pagePanel_);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(pages);
    // The call log shows under the pages, the translation beside them, each when asked for.
    logPanel_ = NewPanel(QStringLiteral("LogPanel"), QStringLiteral("Method Call Log"), logHeader_);
    logSplitter_->addWidget(logPanel_);
    logSplitter_->setStretchFactor(0, 1);
    logPanel_->setVisible(false);
    translatePanel_ =
        NewPanel(QStringLiteral("TranslatePanel"), QStringLiteral("Translate"), translateHeader_);
    translateHolderPanel_ = new QWidget(translatePanel_);
    translateHolderPanel_->setObjectName(QStringLiteral("TranslateHolderPanel"));
    auto* holder = new QVBoxLayout(translateHolderPanel_);
    holder->setContentsMargins(0, 0, 0, 0);
    translatePanel_->layout()->addWidget(translateHolderPanel_);
    navBarSplitter_->addWidget(translatePanel_);
    translatePanel_->setVisible(false);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { PanelFocusChanged(now); });
    return logSplitter_;
}

// Makes a panel with a header at the top of a column layout; callers add their content to that
// layout. The header goes out through the reference so that PanelFocusChanged can reach it later.
QWidget* TMainForm::NewPanel(const QString& name, const QString& caption, TcxOfficeGizmo*& header) {
    auto* panel = new QWidget(this);
    panel->setObjectName(name);
    header = new TcxOfficeGizmo(panel);
    header->setObjectName(name + QStringLiteral("Header"));
    header->SetKind(gkHGradient);
    header->SetBorders(bBottom);
    header->SetCaption(caption);
    header->SetShowCaption(true);
    header->SetCaptionOffset(6);
    // Adds 8 pixels to the taller of the text and the 16-pixel close button: a font 13 high gives
    // 24, one 20 high gives 28.
    header->setMinimumHeight(std::max(fontMetrics().height(), 16) + 8);
    auto* close = new TcxCloseButton(header);
    close->setObjectName(name + QStringLiteral("CloseButton"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFixedSize(16, 16);
    auto* headerRow = new QHBoxLayout(header);
    // The close button sits 4 pixels from the header's right edge.
    headerRow->setContentsMargins(0, 0, 4, 0);
    headerRow->addStretch(1);
    headerRow->addWidget(close, 0, Qt::AlignVCenter);
    // The panel is compared at click time because logPanel_ is assigned only after this function
    // returns. A panel other than the log is taken for the translation, so a third one would need
    // its own branch.
    connect(close, &TcxCloseButton::OnClick, this, [this, panel] {
        if (panel == logPanel_)
            SetLogPanelShown(false);
        else
            SetTranslationPanelShown(false);
    });
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    return panel;
}

void TMainForm::CreatePanelFrames() {
    // The translation frame needs nothing of the data module until its settings are loaded; the
    // log frame shows the module's call log.
    translateFrame_ = new TTranslateFrame(GetImages16(), GetImages24(), translateHolderPanel_);
    translateFrame_->Errors = this;
    translateHolderPanel_->layout()->addWidget(translateFrame_);
    logFrame_ = new TLogFrame(applicationData_->GetCallLog(), GetImages16(), logPanel_);
    logFrame_->ApplyLinkColor(ShellHyperlinkColor());
    logPanel_->layout()->addWidget(logFrame_);
}

void TMainForm::PanelFocusChanged(QWidget* now) {
    // A panel's header shows whether the focus is inside the panel.
    if (logHeader_)
        logHeader_->SetPaintFocused(IsControlInside(now, logPanel_));
    if (translateHeader_)
        translateHeader_->SetPaintFocused(IsControlInside(now, translatePanel_));
}

// isHidden reads the panel's own flag. isVisible would also be false while a parent is hidden, and
// SetTranslationPanelShown would then misjudge the state.
bool TMainForm::TranslationPanelShown() const {
    return !translatePanel_->isHidden();
}

void TMainForm::SetTranslationPanelShown(bool shown) {
    if (shown == TranslationPanelShown())
        return;
    // Shown before the sizes are read, because QSplitter reports 0 for a hidden pane.
    translatePanel_->setVisible(shown);
    if (shown) {
        QList<int> sizes = navBarSplitter_->sizes();
        // The panel is the third pane and takes its width from the middle one. Sizes 200, 800, 0
        // become 200, 560, 240 when the minimum hint is below 240. A middle pane too narrow to
        // give that much is set to 1, and QSplitter fits the sizes to its space.
        if (sizes.size() == 3 && sizes[2] < kTranslatePanelWidth / 2) {
            const int width =
                std::max(translatePanel_->minimumSizeHint().width(), kTranslatePanelWidth);
            sizes[1] = std::max(1, sizes[1] - width);
            sizes[2] = width;
            navBarSplitter_->setSizes(sizes);
        }
        if (translateFrame_)
            translateFrame_->TextComboBox()->setFocus();
    }
}

bool TMainForm::LogPanelShown() const {
    return !logPanel_->isHidden();
}

void TMainForm::SetLogPanelShown(bool shown) {
    if (shown == LogPanelShown())
        return;
    // Held to the end of the function, so that it spans both the showing and the resizing.
    UpdateLockGuard lock;
    logPanel_->setVisible(shown);
    if (shown) {
        QList<int> sizes = logSplitter_->sizes();
        // Sizes 700 and 0 become 540 and 160. A log already 80 or higher keeps its height.
        if (sizes.size() == 2 && sizes[1] < kLogPanelHeight / 2) {
            sizes[0] = std::max(1, sizes[0] - kLogPanelHeight);
            sizes[1] = kLogPanelHeight;
            logSplitter_->setSizes(sizes);
        }
    }
}

void TMainForm::ShowTranslation(const QString& text) {
    // The password test has to come first, since showing the panel moves the focus away from the
    // box it looks at. Text is not handed to the translation while a password box has the focus.
    if (!translateFrame_ || IsPasswordBox(QApplication::focusWidget()))
        return;
    translateFrame_->TranslateText(text);
    SetTranslationPanelShown(true);
    // Repeated here because SetTranslationPanelShown returns early, without moving the focus, when
    // the panel is already open.
    translateFrame_->TextComboBox()->setFocus();
}

// Common path of both update commands: prepare runs on the form before it is shown, and exec
// blocks until it closes. An empty prepare opens the form as it is.
void TMainForm::RunUpdatesForm(const std::function<void(TUpdatesForm&)>& prepare) {
    TUpdatesForm form(*applicationData_, prompter_, this, this);
    form.Errors = this;
    form.OnRunInstaller = [this](const QString& setupFile) {
        // The package goes to the desktop's installer for packages; the program then ends so
        // that the installer can replace it.
        if (ShellOpenFile(setupFile)) {
            close();
            return;
        }
        ReportError(Exception(QStringLiteral("The downloaded update \"%1\" could not be opened "
                                             "for installation. Open it from its folder to "
                                             "install it.")
                                  .arg(QDir::toNativeSeparators(setupFile))));
    };
    if (prepare)
        prepare(form);
    form.exec();
}

void TMainForm::ShowUpdatesForm() {
    RunUpdatesForm({});
}

void TMainForm::ShowUpdateWizard(const QString& version, const QString& downloadUrl,
                                 const QString& whatsNew) {
    RunUpdatesForm(
        [&](TUpdatesForm& form) { form.ShowAvailableUpdate(version, downloadUrl, whatsNew); });
}

void TMainForm::ShowUpdatedDataForm() {
    TUpdatedDataForm form(
        applicationData_->GetSessionManager(), this, GetImages48(),
        [this](const std::exception& error) { ReportError(error); }, this);
    form.exec();
}

void TMainForm::ShowAboutForm() {
    TAboutForm form(*applicationData_, this, this);
    form.exec();
}

// Returns true when the name was found, even if the command was disabled and did not run; false
// means an unknown name. The window's own actions are searched first, so they win over a skin of
// the same name.
bool TMainForm::RunCommand(const QString& actionName) {
    // The window's own actions only (a page or a panel may have one of the same name), and the
    // items of its skins, which only the stored look and the home page's links reach; a name
    // in any letter case, as the home page's links write them.
    const auto named = [&](const QAction* action) {
        return action->objectName().compare(actionName, Qt::CaseInsensitive) == 0;
    };
    for (QAction* action : std::as_const(actions_)) {
        if (!named(action))
            continue;
        UpdateActions();
        // A command this build hides runs all the same; Qt counts it as disabled.
        if (CommandEnabled(action->objectName()))
            action->trigger();
        return true;
    }
    for (QAction* skin : looks_->SkinActions())
        if (named(skin)) {
            skin->trigger();
            return true;
        }
    return false;
}

// Unlike RunCommand, this matches the exact letter case. An unknown name counts as not visible.
bool TMainForm::IsCommandVisible(const QString& actionName) const {
    const QAction* action = findChild<QAction*>(actionName, Qt::FindDirectChildrenOnly);
    return action != nullptr && action->isVisible();
}

QUrl TMainForm::HomePageAddress() {
    THomePageSource source;
    source.Local = applicationData_->HasFlag(clfLocalHomepage);
    source.AppDirectory = GetAppDirectory();
    // The content server is the user's to change; only a web address is taken.
    const QString server = applicationData_->GetContentServer();
    source.ContentServer = IsWebAddress(server) ? server : QString();
    if (const ovLoginResult19* login = applicationData_->GetSessionManager().LoginResult())
        source.HomepagePath = login->GetHomepagePath();
    source.MembershipLevels = TApplicationData::UsesMembershipLevels();
    source.Level = TApplicationData::GetVAVILevel();
    // The leading :: reaches the free function; without it the lookup would stop at this member,
    // which takes no argument.
    return ::HomePageAddress(source);
}

void TMainForm::ShowInformation(const QString& text) {
    TovTaskDialog dialog;
    dialog.Name = QStringLiteral("InformationDialog");
    // The window title stands in as long as applicationData_ is not set, so a message can be shown
    // before the data module exists.
    dialog.Title = applicationData_ ? applicationData_->GetApplicationTitle() : windowTitle();
    dialog.Content = text;
    dialog.MainIcon = TovDialogIcon::Information;
    dialog.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, {}, true, true}};
    prompter_.ShowTaskDialog(dialog);
}

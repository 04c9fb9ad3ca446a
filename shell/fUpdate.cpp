/*
 * Runs a wizard that asks the update server for a newer version, shows what changed, downloads the
 * setup file and hands it to OnRunInstaller. SetActiveSheet drives it: showing the checking or the
 * downloading sheet starts that sheet's work, and the work itself moves on to the next sheet.
 * Events are processed during this work, so the user can close the form in the middle of it;
 * closing_ records that and is tested after the pauses. setupFile_ is filled only after a finished
 * download, and Finish starts the installer only when it is set.
 */
#include "shell/fUpdate.h"

#include "foundation/WebBrowserEx.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovPrompter.h"
#include "model/ovUpdateCheck.h"
#include "platform/base/Exception.h"
#include "services/updates/ovUpdatePackage.h"
#include "services/updates/ovUpdates_Intf.h"
#include "services/users/ovSessionManager.h"
#include "shell/ovMainCommands.h"
#include "shell/uPictureBand.h"
#include "shell/uUpdateDownload.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <climits>
#include <cmath>

namespace {

// The smallest size of the form; the constructor takes a larger one when the controls ask for it.
constexpr int kDesignWidth = 569;
constexpr int kDesignHeight = 400;
constexpr int kPictureWidth = 155;
constexpr int kHelpContext = 6;

// The wizard's own 16-pixel images, and its 48-pixel title picture.
enum { imInProgress = 0, imDone = 1, imNext = 2, imFinish = 3 };
// The values of the enum above are positions in this array, since the constructor adds the images
// in this order. A new image needs its place in both.
constexpr const char* kImages16[] = {"go-next", "dialog-ok-apply", "go-next", "dialog-ok"};
constexpr const char* kImage48 = "system-software-update";

const QString kWelcomeText = QStringLiteral(
    "This wizard will guide you through the steps necessary to update your application.\r\n\r\n"
    "You may navigate through the pages in this wizard by clicking the Back and Next buttons "
    "below.  Click Cancel at any time to exit the wizard.\r\n\r\nWARNING:  You must be "
    "connected to the Internet in order to download updates.");
const QString kCheckingText = QStringLiteral(
    "Please wait while the wizard checks for updates to your application.\r\n\r\nDepending on "
    "the speed of your Internet connection and network conditions, this may take some time.");
const QString kDownloadingText = QStringLiteral(
    "Please wait while updates to your application are downloaded.\r\n\r\nDepending on the "
    "speed of your Internet connection and network conditions, this may take some time.");
const QString kDownloadedText = QStringLiteral(
    "Updates for your application have been successfully downloaded.\r\n\r\nClick the Finish "
    "button below to exit the application and install the downloaded updates.");
const QString kNoUpdatesText = QStringLiteral(
    "There are no updates available for your application. The version you are using is the "
    "latest version.\r\n\r\nClick the Finish button below to exit the wizard.");
const QString kCheckFailedText = QStringLiteral(
    "The wizard could not check for updates to your application.\r\n\r\nClick the Finish button "
    "below to exit the wizard.");
const QString kDownloadFailedText = QStringLiteral(
    "The updates to your application could not be downloaded, and nothing was installed.\r\n\r\n"
    "Click the Finish button below to exit the wizard.");
const QString kUnknownRemaining = QStringLiteral("Estimated time remaining: unknown");
// Put on the what's new text of the downloading sheet while a download runs, and taken off again
// by DownloadUpdate.
const QString kBusyStyle = QStringLiteral("body { cursor: wait; }");

// One text for each step of CheckForUpdates. The loops over the steps count to three, so a further
// step needs them changed too.
const char* const kStepTexts[] = {"Preparing client version information",
                                  "Submitting information to update server",
                                  "Processing update server response"};

// Indexed by the sheet's number, so the order has to match the one in which CreateControls adds
// the sheets.
const char* const kSheetCaptions[] = {"Welcome", "Checking for Updates", "New Updates Available",
                                      "Downloading Updates", "Finished"};

// The theme's picture of that name, or a transparent one of the size when the theme has none.
QImage ThemeImage(const char* name, int size) {
    QImage image = QIcon::fromTheme(QLatin1String(name)).pixmap(size, size).toImage();
    if (image.isNull()) {
        // An image is added even when the theme lacks it: images are picked by position, and a gap
        // would shift those after it.
        image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

// The system's texts break lines with CR LF; a label breaks them with LF.
QString LabelText(const QString& text) {
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* TextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(LabelText(text), parent);
    label->setWordWrap(true);
    // The text may contain a version from the server; plain text keeps it from being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

TWebBrowserEx* NewWhatsNewBrowser(const QString& name, QWidget* parent) {
    auto* browser = new TWebBrowserEx(parent);
    browser->setObjectName(name);
    browser->SetShowContextMenu(false);
    browser->SetShow3DBorder(false);
    // What's new is the maker's text: it stays in its box and opens nothing.
    browser->OnBeforeNavigate = [](const TBrowserNavigation& navigation) {
        return navigation.Kind == TBrowserNavigation::Typed;
    };
    return browser;
}

} // namespace

// Assumes that the rest arrives at the average speed so far. With 2,000 of 10,000 bytes after
// 10,000 ms, each byte took 5 ms, so the 8,000 left give 40,000 ms.
QString UpdateRemainingText(qint64 elapsedMs, qint64 received, qint64 total) {
    // Nothing received yet would mean a division by zero, and without a total there is no rest to
    // compute.
    if (received <= 0 || total <= 0 || elapsedMs < 0)
        return kUnknownRemaining;
    // More bytes than announced leave nothing to wait for: the floor of a second.
    const double remaining =
        double(elapsedMs) / double(received) * double(std::max<qint64>(0, total - received));
    // A short rest is raised to one second: 200 ms becomes 1,000 ms.
    const qint64 ms = std::max<qint64>(1000, std::llround(remaining));
    const QString text = FormatDuration(ms);
    return text.isEmpty() ? kUnknownRemaining
                          : QStringLiteral("Estimated time remaining: %1").arg(text);
}

// The images come before the controls because the sheets and buttons draw from these lists.
// Showing the first sheet comes last, since it sets the title and the buttons and processes
// events, which needs a finished form.
TUpdatesForm::TUpdatesForm(TApplicationData& data, IovPrompter& prompter, IovMainCommands* commands,
                           QWidget* parent)
    : QDialog(parent), data_(data), prompter_(prompter), commands_(commands),
      downloader_(std::make_unique<TovUpdateDownload>()), images16_(16), images48_(48) {
    setObjectName(QStringLiteral("UpdatesForm"));
    setWindowTitle(QStringLiteral("Update Wizard"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    for (const char* name : kImages16)
        images16_.Add(ThemeImage(name, 16));
    images48_.Add(ThemeImage(kImage48, 48));
    CreateControls();
    connect(downloader_.get(), &TovUpdateDownload::WorkBegin, this,
            &TUpdatesForm::DownloadWorkBegin);
    connect(downloader_.get(), &TovUpdateDownload::Work, this, &TUpdatesForm::DownloadWork);
    connect(downloader_.get(), &TovUpdateDownload::WorkEnd, this, &TUpdatesForm::DownloadWorkEnd);
    // FormCreate
    SetVistaFont(this);
    // Without commands, or with the help command hidden, there is no help to open and the button
    // goes.
    helpButton_->setVisible(commands_ && commands_->IsCommandVisible(QStringLiteral("HelpAction")));
    // The size is taken after the font and the help button are settled, because both can change
    // the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    SetActiveSheet(WelcomeSheet);
}

// Covers a form that is destroyed without passing through reject or closeEvent, which make the
// same call.
TUpdatesForm::~TUpdatesForm() {
    downloader_->Disconnect();
}

// The sheet's position is the order of these calls, and ActiveSheet turns that position straight
// into a TSheet. Sheets must therefore be created in the order of the enum. Pass textLabel only
// when the text changes later.
QWidget* TUpdatesForm::NewSheet(const QString& text, QLabel** textLabel) {
    auto* sheet = new QWidget(pageControl_);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 12, 16, 8);
    QLabel* label = TextLabel(text, sheet);
    column->addWidget(label);
    if (textLabel)
        *textLabel = label;
    pageControl_->addWidget(sheet);
    return sheet;
}

void TUpdatesForm::CreateControls() {
    titlePanel_ = new TcxOfficeGizmo(this);
    titlePanel_->setObjectName(QStringLiteral("TitlePanel"));
    titlePanel_->SetKind(gkHeader);
    titlePanel_->SetBorders(bBottom);
    titlePanel_->SetImages(&images48_);
    titlePanel_->SetImageIndex(0);
    titlePanel_->setMinimumHeight(56);
    titleLabel_ = new QLabel(titlePanel_);
    titleLabel_->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleLabel_->setFont(titleFont);
    auto* titleRow = new QHBoxLayout(titlePanel_);
    titleRow->setContentsMargins(16, 4, 64, 4);
    titleRow->addWidget(titleLabel_);

    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));

    QWidget* welcome = NewSheet(kWelcomeText);
    welcome->setObjectName(QStringLiteral("WelcomeSheet"));
    // The cast holds because NewSheet gives every sheet a QVBoxLayout; it has to stay in step with
    // that method.
    static_cast<QVBoxLayout*>(welcome->layout())->addStretch(1);

    QWidget* checking = NewSheet(kCheckingText);
    checking->setObjectName(QStringLiteral("CheckingSheet"));
    auto* steps = static_cast<QVBoxLayout*>(checking->layout());
    steps->addSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        stepImages_[i] = new QLabel(checking);
        stepImages_[i]->setFixedSize(16, 16);
        stepImages_[i]->setVisible(false);
        stepLabels_[i] = new QLabel(QLatin1String(kStepTexts[i]), checking);
        // The image's place stays when it is hidden, so the texts do not move.
        QSizePolicy keep = stepImages_[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        stepImages_[i]->setSizePolicy(keep);
        row->addWidget(stepImages_[i]);
        row->addWidget(stepLabels_[i], 1);
        steps->addLayout(row);
    }
    steps->addStretch(1);

    // The text stays empty until ShowUpdateInfo knows the version.
    QWidget* start = NewSheet(QString(), &updatesLabel_);
    start->setObjectName(QStringLiteral("StartSheet"));
    updatesLabel_->setObjectName(QStringLiteral("UpdatesLabel"));
    whatsNewHolder1_ = new QWidget(start);
    whatsNewHolder1_->setObjectName(QStringLiteral("WhatsNewHolder1"));
    whatsNewBrowser1_ = NewWhatsNewBrowser(QStringLiteral("WhatsNewBrowser1"), whatsNewHolder1_);
    auto* holder1 = new QVBoxLayout(whatsNewHolder1_);
    holder1->setContentsMargins(0, 0, 0, 0);
    holder1->addWidget(whatsNewBrowser1_);
    static_cast<QVBoxLayout*>(start->layout())->addWidget(whatsNewHolder1_, 1);

    QWidget* downloading = NewSheet(kDownloadingText);
    downloading->setObjectName(QStringLiteral("DownloadingSheet"));
    progressBar_ = new QProgressBar(downloading);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setTextVisible(false);
    remainingLabel_ = new QLabel(kUnknownRemaining, downloading);
    remainingLabel_->setObjectName(QStringLiteral("RemainingLabel"));
    whatsNewHolder2_ = new QWidget(downloading);
    whatsNewHolder2_->setObjectName(QStringLiteral("WhatsNewHolder2"));
    whatsNewBrowser2_ = NewWhatsNewBrowser(QStringLiteral("WhatsNewBrowser2"), whatsNewHolder2_);
    auto* holder2 = new QVBoxLayout(whatsNewHolder2_);
    holder2->setContentsMargins(0, 0, 0, 0);
    holder2->addWidget(whatsNewBrowser2_);
    auto* download = static_cast<QVBoxLayout*>(downloading->layout());
    download->addWidget(progressBar_);
    download->addWidget(remainingLabel_);
    download->addWidget(whatsNewHolder2_, 1);
    // Without what's new the texts stay at the top.
    download->addStretch(0);

    // This is only the first text: the same label also tells that there is no update or that
    // something failed.
    QWidget* finish = NewSheet(kDownloadedText, &finishedLabel_);
    finish->setObjectName(QStringLiteral("FinishSheet"));
    finishedLabel_->setObjectName(QStringLiteral("FinishedLabel"));
    static_cast<QVBoxLayout*>(finish->layout())->addStretch(1);

    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        if (commands_)
            commands_->ShowHelpContext(kHelpContext);
    });
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    connect(cancelButton_, &QPushButton::clicked, this, &TUpdatesForm::CancelActionExecute);
    backButton_ = new QPushButton(QStringLiteral("Back"), this);
    backButton_->setObjectName(QStringLiteral("BackButton"));
    connect(backButton_, &QPushButton::clicked, this, &TUpdatesForm::BackActionExecute);
    nextButton_ = new QPushButton(QStringLiteral("Next"), this);
    nextButton_->setObjectName(QStringLiteral("NextButton"));
    // Return presses Next, so the wizard can be walked through with the keyboard.
    nextButton_->setDefault(true);
    // The glyph stands after the caption.
    nextButton_->setLayoutDirection(Qt::RightToLeft);
    connect(nextButton_, &QPushButton::clicked, this, &TUpdatesForm::NextActionExecute);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(10, 6, 10, 10);
    footer->addWidget(helpButton_);
    footer->addStretch(1);
    footer->addWidget(backButton_);
    footer->addWidget(nextButton_);
    footer->addSpacing(8);
    footer->addWidget(cancelButton_);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(titlePanel_);
    right->addWidget(pageControl_, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The picture at the left of every sheet.
    body->addWidget(new TPictureBand({QColor(0x2c, 0x6a, 0xc8), QColor(0x0e, 0x2f, 0x6b),
                                      QLatin1String(kImage48), 96, 24, kPictureWidth},
                                     this));
    body->addLayout(right, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(body, 1);
    column->addWidget(separator);
    column->addLayout(footer);
}

TUpdatesForm::TSheet TUpdatesForm::ActiveSheet() const {
    return TSheet(pageControl_->currentIndex());
}

// Does more than turn the page: PageControlChange runs the sheet's work before this returns. For
// the checking sheet that includes the server call and the move to the following sheet, so callers
// should do nothing afterwards that expects this sheet to be still showing.
void TUpdatesForm::SetActiveSheet(TSheet sheet) {
    pageControl_->setCurrentIndex(sheet);
    PageControlChange();
}

// A steady clock does not jump when the system time is changed. Its values mean something only as
// differences from one another.
qint64 TUpdatesForm::Ticks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits in an event loop of its own, so the window keeps painting and reacting. The user may close
// the form during the wait, which is why callers test closing_ afterwards. Zero or less returns at
// once.
void TUpdatesForm::Pause(int ms) {
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Next is off while work is running, since the work turns the page itself. Back is offered only
// where an update is shown. Cancel stays on during the download but is off during the check and on
// the last sheet.
void TUpdatesForm::UpdateActions() {
    const TSheet sheet = ActiveSheet();
    nextButton_->setEnabled(sheet != CheckingSheet && sheet != DownloadingSheet);
    backButton_->setEnabled(sheet == StartSheet);
    cancelButton_->setEnabled(sheet != CheckingSheet && sheet != FinishSheet);
    const bool finish = sheet == FinishSheet;
    nextButton_->setText(finish ? QStringLiteral("Finish") : QStringLiteral("Next"));
    nextButton_->setIcon(QIcon(images16_.Pixmap(finish ? imFinish : imNext, true)));
}

// Called by SetActiveSheet itself and not by a signal of the page control, so it also runs when
// the same sheet is set again. Calls nest: the work started here shows the next sheet through this
// same method.
void TUpdatesForm::PageControlChange() {
    const TSheet sheet = ActiveSheet();
    titleLabel_->setText(QLatin1String(kSheetCaptions[sheet]));
    UpdateActions();
    // Lets the new sheet paint before its work holds up the window. A close request may be handled
    // here as well, hence the test that follows.
    QCoreApplication::processEvents();
    if (closing_)
        return;
    try {
        if (sheet == CheckingSheet)
            CheckForUpdates();
        else if (sheet == DownloadingSheet)
            DownloadUpdate();
    } catch (const std::exception& error) {
        if (closing_)
            return;
        // The wizard ends on its last page, where Finish closes it and starts nothing.
        setupFile_.clear();
        setupSignature_.clear();
        // The variable sheet was read on entry, so it still tells which work failed. The last
        // sheet is shown before the error is reported, so the wizard already stands in its final
        // state behind any message.
        ShowFailure(sheet == CheckingSheet ? kCheckFailedText : kDownloadFailedText);
        if (Errors)
            Errors->ReportError(error);
    }
}

void TUpdatesForm::ShowFailure(const QString& text) {
    finishedLabel_->setText(LabelText(text));
    SetActiveSheet(FinishSheet);
}

// A step in progress gets the arrow and bold text, a finished one the check mark and normal text.
// The step has to be 0, 1 or 2.
void TUpdatesForm::SetStep(int step, bool inProgress) {
    stepImages_[step]->setPixmap(images16_.Pixmap(inProgress ? imInProgress : imDone, true));
    stepImages_[step]->setVisible(true);
    QFont font = stepLabels_[step]->font();
    font.setBold(inProgress);
    stepLabels_[step]->setFont(font);
}

// Walks through three visible steps: preparing the request, the server call, and reading the
// answer. Before each pause events are processed so that the new marks are painted, and after each
// pause a closed form ends the check. An exception goes up to PageControlChange.
void TUpdatesForm::CheckForUpdates() {
    BusyCursorGuard busy;
    // Back leads here a second time, so the marks of the earlier check are removed first.
    for (int i = 0; i < 3; ++i) {
        stepImages_[i]->setVisible(false);
        QFont font = stepLabels_[i]->font();
        font.setBold(false);
        stepLabels_[i]->setFont(font);
    }
    SetStep(0, true);
    QCoreApplication::processEvents();
    Pause(stepPauseMs_);
    if (closing_)
        return;
    ovUpdatesRequest request;
    FillUpdatesRequest(request);
    TovSessionManager& session = data_.GetSessionManager();
    const auto proxy = NewUpdateServices(session);

    SetStep(0, false);
    SetStep(1, true);
    QCoreApplication::processEvents();
    Pause(stepPauseMs_);
    if (closing_)
        return;
    std::unique_ptr<ovUpdatesResponse> response;
    // The call holds up this thread until the server answers, so the marks for this step have been
    // painted before it.
    const bool found = proxy->CheckForUpdates(session.GetSessionId(), &request, response);

    SetStep(1, false);
    SetStep(2, true);
    QCoreApplication::processEvents();
    Pause(stepPauseMs_);
    if (closing_)
        return;
    SetStep(2, false);
    // Recorded whether or not there is an update. A check that failed or was closed does not get
    // here and leaves the earlier date.
    data_.GetSettings().WriteFloat(QStringLiteral("LastUpdateCheck"), NowDateTime());
    if (found && response) {
        downloadUrl_ = response->GetDownloadUrl();
        versionText_ = UpdateVersionText(*response->GetVersion());
        whatsNew_ = response->GetWhatsNew();
        response.reset();
        ShowUpdateInfo();
        SetActiveSheet(StartSheet);
    } else {
        // An answer marked as found but without a response ends here too. No setup file is set at
        // this point, so Finish only closes the wizard.
        finishedLabel_->setText(LabelText(kNoUpdatesText));
        SetActiveSheet(FinishSheet);
    }
}

// Fills both browsers at once, so the downloading sheet has its text ready. With nothing new to
// tell, the browsers are hidden and the sentence about reviewing changes is left out.
void TUpdatesForm::ShowUpdateInfo() {
    const bool whatsNew = !whatsNew_.isEmpty();
    whatsNewHolder1_->setVisible(whatsNew);
    whatsNewHolder2_->setVisible(whatsNew);
    QString text = QStringLiteral("There are updates available for your application. The latest "
                                  "version available is %1.")
                       .arg(versionText_);
    if (whatsNew) {
        text += QStringLiteral("  You can review the changes in recent versions below.");
        whatsNewBrowser1_->LoadFromString(whatsNew_);
        whatsNewBrowser2_->LoadFromString(whatsNew_);
    }
    text += QStringLiteral("\r\n\r\nClick the Next button below to download the latest updates.");
    updatesLabel_->setText(LabelText(text));
}

// Opens the wizard on an update that is already known, without a check. Back from here does run a
// check, which replaces these values with the server's answer.
void TUpdatesForm::ShowAvailableUpdate(const QString& versionText, const QString& downloadUrl,
                                       const QString& whatsNew) {
    versionText_ = versionText;
    downloadUrl_ = downloadUrl;
    whatsNew_ = whatsNew;
    ShowUpdateInfo();
    SetActiveSheet(StartSheet);
}

// The text is loaded again after the style is set. An empty style returns it to its normal look.
void TUpdatesForm::ReloadDownloadingWhatsNew(const QString& css) {
    if (whatsNew_.isEmpty())
        return;
    // The browser's troubles never stop the download.
    try {
        whatsNewBrowser2_->SetCSS(css);
        whatsNewBrowser2_->LoadFromString(whatsNew_);
    } catch (const std::exception&) {
    }
}

// Leaves by three ways: a finished download moves to the last sheet, an exception lets
// PageControlChange show the failure, and a download that returns false or a closed form simply
// returns. Only the first one sets setupFile_.
void TUpdatesForm::DownloadUpdate() {
    BusyCursorGuard busy;
    ReloadDownloadingWhatsNew(kBusyStyle);
    // The destructor takes the busy style off on every way out, exceptions included. A closing
    // form is left alone.
    struct Restore {
        TUpdatesForm& form;
        ~Restore() {
            if (!form.closing_)
                form.ReloadDownloadingWhatsNew(QString());
        }
    } restore{*this};

    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    remainingLabel_->setText(kUnknownRemaining);
    // Forgets the result of an earlier run before anything can fail, so Finish cannot start an old
    // file.
    setupFile_.clear();
    setupSignature_.clear();

    const QString folder = data_.GetCommonFolder() + QStringLiteral("Updates/");
    // mkpath also succeeds when the folder is already there, so only a real failure throws.
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("The folder \"%1\" cannot be created.")
                            .arg(QDir::toNativeSeparators(folder)));
    const QString file = folder + UpdateSetupFileName(downloadUrl_);
    // An earlier download of the same name goes first: a failed download leaves none behind.
    if (QFile::exists(file) && !QFile::remove(file))
        throw Exception(QStringLiteral("The earlier download \"%1\" cannot be deleted.")
                            .arg(QDir::toNativeSeparators(file)));

    // Both times start equal, so the first estimate appears after a second at the earliest and
    // "unknown" stands until then.
    downloadStart_ = lastEstimate_ = Ticks();
    // The handlers below run on the downloader's signals. closing_ is tested after the call
    // because the form may have been closed in the meantime.
    if (!downloader_->Download(QUrl(downloadUrl_), file) || closing_)
        return;
    // File and signature are set together, as RunInstaller checks one against the other.
    setupFile_ = file;
    setupSignature_ = downloader_->Signature();
    finishedLabel_->setText(LabelText(kDownloadedText));
    SetActiveSheet(FinishSheet);
}

// An announced size of 5,000,000 bytes gives a range of 4,883: 4,882 whole kilobytes plus one. The
// extra one keeps the range above zero for files under a kilobyte. Without a size the range is 0
// to 0, which Qt shows as a moving busy bar.
void TUpdatesForm::DownloadWorkBegin(qint64 expected) {
    progressBar_->setValue(0);
    // A bar counts in int: large sizes count in kilobytes.
    progressBar_->setRange(0,
                           expected > 0 ? int(std::min<qint64>(expected / 1024 + 1, INT_MAX)) : 0);
    // DownloadWork needs the size in bytes for its estimate, and the bar itself holds only rounded
    // kilobytes.
    progressBar_->setProperty("expected", expected);
}

void TUpdatesForm::DownloadWork(qint64 received) {
    const qint64 expected = progressBar_->property("expected").toLongLong();
    // A busy bar has no position to set. With a known size the value stops at the maximum, even if
    // more bytes arrive than announced.
    if (expected > 0)
        progressBar_->setValue(int(std::min<qint64>(received / 1024, progressBar_->maximum())));
    const qint64 now = Ticks();
    // New text at most once a second, so the estimate stays readable however often data arrives.
    if (now - lastEstimate_ >= 1000) {
        remainingLabel_->setText(UpdateRemainingText(now - downloadStart_, received, expected));
        lastEstimate_ = now;
    }
}

void TUpdatesForm::DownloadWorkEnd() {
    // A cancelled wizard is gone: nothing more to show.
    if (closing_)
        return;
    // The range has one kilobyte more than the whole ones counted, so 5,000,000 bytes stop at
    // 4,882 of 4,883. This fills the bar; a busy bar stays as it is.
    if (progressBar_->maximum() > 0)
        progressBar_->setValue(progressBar_->maximum());
    QCoreApplication::processEvents();
    // Leaves the full bar in view for half a second. The form can be closed during this wait.
    Pause(500);
}

void TUpdatesForm::NextActionExecute() {
    if (!nextButton_->isEnabled())
        return;
    const TSheet sheet = ActiveSheet();
    if (sheet == FinishSheet) {
        // The wizard closes before the installer starts. setupFile_ is empty after a failure or
        // when there was no update, and then nothing more happens.
        accept();
        if (!setupFile_.isEmpty() && QFile::exists(setupFile_))
            RunInstaller();
        return;
    }
    // Next is enabled on only two other sheets: from the welcome it leads to the check, from the
    // found update to the download. Both start work at once.
    SetActiveSheet(TSheet(sheet + 1));
}

void TUpdatesForm::RunInstaller() {
    // What goes to the installer is what was verified, checked once more as it leaves.
    if (!TovUpdateDownload::FileVerifies(setupFile_, setupSignature_)) {
        // The file is deleted even when there is no handler to report it to; the report is all
        // that then falls away.
        QFile::remove(setupFile_);
        if (Errors)
            Errors->ReportError(EUpdateDownloadError(
                QStringLiteral("The downloaded update changed after it was verified. It was "
                               "deleted and nothing was installed.")));
        return;
    }
    if (OnRunInstaller)
        OnRunInstaller(setupFile_);
}

// Showing the checking sheet starts a new check, so Back asks the server again instead of only
// turning a page.
void TUpdatesForm::BackActionExecute() {
    if (backButton_->isEnabled())
        SetActiveSheet(CheckingSheet);
}

void TUpdatesForm::CancelActionExecute() {
    if (cancelButton_->isEnabled())
        reject();
}

// Asks only while there is something to cancel. closing_ means the question was already answered,
// and on the last sheet the work is over. Any answer other than ovmrOk keeps the wizard open.
bool TUpdatesForm::CanClose() {
    if (closing_ || ActiveSheet() == FinishSheet)
        return true;
    TovTaskDialog question =
        YesNoDialog(TovDialogIcon::Warning, windowTitle(),
                    QStringLiteral("Are you sure you want to cancel the wizard at this time?"));
    question.Name = QStringLiteral("CancelWizardDialog");
    return prompter_.ShowTaskDialog(question) == ovmrOk;
}

// Cancel comes here, and so does the Escape key in a QDialog, even while the Cancel button is
// disabled.
void TUpdatesForm::reject() {
    if (!CanClose())
        return;
    // Set before Disconnect, so that a handler running because of it already sees that the form is
    // closing.
    closing_ = true;
    downloader_->Disconnect();
    QDialog::reject();
}

// The way of the window's close box. Ignoring the event keeps the form open when the user
// declines.
void TUpdatesForm::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject on a visible dialog. With closing_ already set, CanClose
    // answers true there and the user is not asked twice.
    closing_ = true;
    downloader_->Disconnect();
    QDialog::closeEvent(event);
}

/*
 * Lets the user type or browse for two folders and stores them in the application's settings. The
 * constructor builds the controls, decides whether the installations part shows, and fills the
 * boxes last. From then on the edit boxes hold the pending state: browsing only changes their
 * text, IsModified compares them with the folders in force, and SaveOptions writes them. Both
 * browse buttons share one routine, which asks through a replaceable function.
 */
#include "shell/options/fFolderOptions.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/ovDocumentPaths.h"
#include "services/users/ovServerChoice.h"
#include "shell/options/ovOptionsHost.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 3;
constexpr int kImage = 50;
const QString kBrowseTitle = QStringLiteral("Browse for Folder");

// Ends a folder name with exactly the slash it needs: "/srv/docs" becomes "/srv/docs/", and
// "/srv/docs/" stays as it is. An empty name would become "/", so callers check for that first.
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

TcxOfficeGizmo* BrowseButton(QWidget* parent, const QString& name, TcxImageList* images) {
    TcxOfficeGizmo* button = ServerChoice::NewBrowseButton(parent, 21);
    button->setObjectName(name);
    button->SetImages(images);
    button->setToolTip(kBrowseTitle);
    return button;
}

} // namespace

TFolderOptionsFrame::TFolderOptionsFrame(IovOptionsHost& host, QWidget* parent)
    : TOptionsBaseFrame(parent), host_(host) {
    setObjectName(QStringLiteral("FolderOptionsFrame"));
    SetHelpContext(kHelpContext);
    // The dialog sits behind a public function member so that it can be swapped without touching
    // Browse. The lambda captures the frame to use it as the dialog's parent.
    BrowseForFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, kBrowseTitle, start);
    };
    const QString title = host_.ApplicationData().GetApplicationTitle();
    foldersPanel_ = new TcxFlowPanel(this);
    foldersPanel_->setObjectName(QStringLiteral("FoldersPanel"));
    foldersPanel_->SetTitle(QStringLiteral("Application Folders"));
    foldersPanel_->SetCaption(QStringLiteral("Use the controls below to customize the locations "
                                             "of the various directories utilized by %1.")
                                  .arg(title));
    foldersPanel_->SetImages(host_.GetImages48());
    foldersPanel_->SetImageIndex(kImage);
    foldersPanel_->SetShowBorder(false);
    foldersPanel_->SetTransparent(true);

    auto* commonLabel = new QLabel(QStringLiteral("You can configure the directory which contains "
                                                  "the application's shared documents and images "
                                                  "below."),
                                   this);
    commonLabel->setWordWrap(true);
    commonEdit_ = new QLineEdit(this);
    commonEdit_->setObjectName(QStringLiteral("CommonEdit"));
    commonLabel->setBuddy(commonEdit_);
    commonButton_ = BrowseButton(this, QStringLiteral("CommonButton"), host_.GetImages16());

    installsLabel_ = new QLabel(QStringLiteral("You can also configure the directory used to store "
                                               "your custom installations below."),
                                this);
    installsLabel_->setWordWrap(true);
    installsEdit_ = new QLineEdit(this);
    installsEdit_->setObjectName(QStringLiteral("InstallsEdit"));
    installsLabel_->setBuddy(installsEdit_);
    installsButton_ = BrowseButton(this, QStringLiteral("InstallsButton"), host_.GetImages16());

    auto* grid = new QGridLayout;
    grid->setContentsMargins(64, 0, 8, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->addWidget(commonLabel, 0, 0, 1, 2);
    grid->addWidget(commonEdit_, 1, 0);
    grid->addWidget(commonButton_, 1, 1);
    // Row 2 holds no widget; its minimum height is the gap between the two folder groups.
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(installsLabel_, 3, 0, 1, 2);
    grid->addWidget(installsEdit_, 4, 0);
    grid->addWidget(installsButton_, 4, 1);
    // The edit boxes take up the spare width, and the browse buttons keep theirs.
    grid->setColumnStretch(0, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(foldersPanel_);
    column->addLayout(grid);
    column->addStretch(1);

    const int level = TApplicationData::GetVAVILevel();
    // The installations controls show only when the level is neither 1 nor 2 and there is vehicle
    // data: level 3 with vehicle data shows them, level 2 hides them even with the data. Hiding
    // does not take the box out of use, as it is still filled, compared and saved like the visible
    // one.
    const bool installs = level != 1 && level != 2 && TApplicationData::HasVehicleData();
    installsLabel_->setVisible(installs);
    installsEdit_->setVisible(installs);
    installsButton_->setVisible(installs);

    connect(commonButton_, &TcxControl::OnClick, this, &TFolderOptionsFrame::CommonButtonClick);
    connect(installsButton_, &TcxControl::OnClick, this, &TFolderOptionsFrame::InstallsButtonClick);
    // Has to follow the creation of both edit boxes, since it writes to them without a null check.
    LoadSettings();
}

// Reads the folders through the application data, the same getters IsModified uses, so a freshly
// opened page counts as unmodified.
void TFolderOptionsFrame::LoadSettings() {
    TApplicationData& data = host_.ApplicationData();
    commonEdit_->setText(data.GetCommonFolder());
    installsEdit_->setText(data.GetInstallsPath());
}

void TFolderOptionsFrame::Browse(QLineEdit* edit) {
    // Calling an empty std::function would throw, so a missing chooser is treated like a cancelled
    // one: the result is empty and the box keeps its text.
    const QString chosen = BrowseForFolder ? BrowseForFolder(edit->text()) : QString();
    if (!chosen.isEmpty())
        edit->setText(WithSlash(chosen));
    // The focus goes back to the box after a cancel as well, so the user can go on typing.
    edit->setFocus();
}

void TFolderOptionsFrame::CommonButtonClick() {
    Browse(commonEdit_);
}

void TFolderOptionsFrame::InstallsButtonClick() {
    Browse(installsEdit_);
}

// The boxes are stored independently, so a blank one does not stop the other from being written.
// Surrounding spaces are dropped and a final slash is added to the stored values: " /srv/docs " is
// written as "/srv/docs/". The result is true in every case, even when both boxes are blank.
bool TFolderOptionsFrame::SaveOptions() {
    TkpfSettings& settings = host_.ApplicationData().GetSettings();
    // An emptied box keeps its folder: with a delimiter added it would name the root folder.
    const QString common = commonEdit_->text().trimmed();
    if (!common.isEmpty()) {
        settings.WriteString(QStringLiteral("CommonFolder"), WithSlash(common));
        host_.ApplicationData().GetDocumentPaths().SetLocalFolder(commonEdit_->text());
    }
    const QString installs = installsEdit_->text().trimmed();
    if (!installs.isEmpty())
        settings.WriteString(QStringLiteral("InstallsPath"), WithSlash(installs));
    return true;
}

bool TFolderOptionsFrame::IsModified() {
    // Folder names on Linux differ by letter case, so the comparison heeds it.
    TApplicationData& data = host_.ApplicationData();
    // Compares the text as typed, without trimming, so a single added space already counts as a
    // change.
    return commonEdit_->text() != data.GetCommonFolder() ||
           installsEdit_->text() != data.GetInstallsPath();
}

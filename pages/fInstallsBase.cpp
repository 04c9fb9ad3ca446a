/*
 * Shows the custom installation projects of one vehicle folder on a "Manage" sheet and a single
 * project with its pictures on a "View" sheet. Both share currentFolder_, which holds the vehicle
 * folder on the first sheet and the project folder on the second, in the form CleanFolder gives. A
 * user's change runs from a dialog or question through TInstallProjects to the files, then to the
 * thumbnail strip and RefreshView, and a broadcast tells the other views. Changes made elsewhere
 * arrive through receiver_ and are applied when they touch the folder shown.
 */
#include "pages/fInstallsBase.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/controls/cxThumbnailStrip.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "model/ovInstallChange.h"
#include "model/ovInstallFolders.h"
#include "model/ovPrompter.h"
#include "pages/fImageDescription.h"
#include "pages/fInstallDescription.h"
#include "pages/uInstallProjects.h"
#include "pages/uPictureBox.h"
#include "platform/widgets/cxImageList.h"
#include "shell/ovInstallCategories.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kProjectImage = 38;       // of the 48-pixel list
constexpr int kCreateProjectImage = 41; // of the 48-pixel list
constexpr int kVehicleImage = 21;       // the name and action panels: of the 32-pixel list
constexpr int kProjectNameImage = 37;
constexpr int kImageNameImage = 40;
constexpr int kAddImageImage = 44;
constexpr int kRemoveImageImage = 46;
constexpr int kDeleteInstallImage = 60;
constexpr int kProjectPanelHeight = 64;
constexpr int kNamePanelHeight = 20;
constexpr int kThumbnailStripHeight = 104;

// Remembers the folder of the last picture chosen, where the next file dialog starts.
const QString kImagePathSetting = QStringLiteral("ImagePath");

// The chosen picture; a click on it while it shows one opens it in the preview.
class TFullImage : public TPictureBox {
public:
    explicit TFullImage(QWidget* parent) : TPictureBox(Qt::SmoothTransformation, parent) {}
    // May stay empty, in which case clicks do nothing.
    std::function<void()> OnClick;

protected:
    void changeEvent(QEvent* event) override {
        TPictureBox::changeEvent(event);
        // RefreshView enables the picture only while an image is selected, so the hand cursor
        // shows exactly when a click has something to open.
        if (event->type() == QEvent::EnabledChange) {
            if (isEnabled())
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The click counts on release and inside the picture, so dragging off it before letting go
        // cancels. Qt sends no mouse events to a disabled widget, which covers the state without
        // an image.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            OnClick)
            OnClick();
    }
};

// The strip's scroll buttons: left, right, up and down.
TcxImageList* NewArrowImages(QObject* owner) {
    // The owner deletes the list as its QObject parent. The strip finds its arrows by position, so
    // the order of the names below matters.
    auto* list = new TcxImageList(16, owner);
    for (const char* name : {"go-previous", "go-next", "go-up", "go-down"})
        list->Add(QIcon::fromTheme(QLatin1String(name)).pixmap(16, 16).toImage());
    return list;
}

TcxFlowPanel* NewFlowPanel(QWidget* parent, const char* name) {
    auto* panel = new TcxFlowPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetTransparent(true);
    panel->SetShowBorder(false);
    return panel;
}

QScrollArea* NewScrollBox(QWidget* parent, const char* name, QWidget* holder) {
    auto* box = new QScrollArea(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::NoFrame);
    // The holder takes the box's width; the vertical bar shows only while the panels are taller.
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box takes ownership of the holder, which is why the callers create it without a parent.
    // Qt wants the holder's layout to be set before this call, and both callers do so.
    box->setWidget(holder);
    return box;
}

// The folder as the file operations give folders: clean, ending with "/".
QString CleanFolder(const QString& folder) {
    // "/cars//Golf/" becomes "/cars/Golf/". Folders are compared as plain strings in
    // ProjectMessage and ImageMessage, so they must all have this one form. An empty folder stays
    // empty and does not turn into a path.
    return folder.isEmpty() ? QString() : FolderPathOf(QDir::cleanPath(folder));
}

QString ReplaceFolder(const QString& file, const QString& oldFolder, const QString& newFolder) {
    // With "/v/Old/" and "/v/New/", "/v/Old/a.jpg" becomes "/v/New/a.jpg". The ending slash keeps
    // "/v/Older/a.jpg" from matching, and a file outside the old folder is returned unchanged.
    return file.startsWith(oldFolder) ? newFolder + file.mid(oldFolder.size()) : file;
}

} // namespace

TInstallsBase::TInstallsBase(QWidget* parent) : TBasePage(parent) {
    setObjectName(QStringLiteral("InstallsBase"));
    // Set before the first Context call, which may register the receiver with the hub, so that a
    // message finds its handler in place.
    receiver_.OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        Guarded(Context().Errors, [&] { ReceiveMessage(msgId, data); });
    };
    // The controls must exist before Context runs, because it hands the image lists to the panels.
    CreateControls();
    // Called for its side effects, the hub registration and the images; the returned copy is not
    // needed.
    Context();
    pageControl_->setCurrentIndex(ManageSheetIndex);
}

TInstallsBase::~TInstallsBase() = default;

// Finds the context on demand and keeps it in context_. Until it is complete, each call looks it
// up again, so the frame may be created before everything the context offers is there. Most
// methods take a copy at their start.
TInstallsContext TInstallsBase::Context() const {
    if (!context_.IsComplete()) {
        context_ = InstallsContextOf(this);
        if (context_.Hub)
            context_.Hub->Register(&receiver_);
        auto* self = const_cast<TInstallsBase*>(this);
        // The project panels are not among these: they come and go with the list, and ShowProjects
        // gives them their images as it makes them.
        self->createProjectLink_->SetImages(context_.Images48);
        for (TcxFlowPanel* panel : {vehicleNamePanel_, projectNamePanel_, imageNamePanel_,
                                    addImagePanel_, removeImagePanel_, deleteInstallPanel_})
            panel->SetImages(context_.Images32);
    }
    return context_;
}

// Builds both sheets once. They are chosen by number later, so "Manage" has to be added before
// "View" to fit ManageSheetIndex and ViewSheetIndex.
void TInstallsBase::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(pageControl_);

    // "Manage": the projects of the vehicle folder.
    auto* manageSheet = new QWidget;
    manageSheet->setObjectName(QStringLiteral("ManageSheet"));
    auto* manageColumn = new QVBoxLayout(manageSheet);
    manageColumn->setContentsMargins(0, 0, 0, 0);
    projectHolder_ = new QWidget;
    projectHolder_->setObjectName(QStringLiteral("ProjectHolderPanel"));
    auto* holderColumn = new QVBoxLayout(projectHolder_);
    holderColumn->setContentsMargins(8, 8, 8, 8);
    holderColumn->setSpacing(4);
    createProjectLink_ = NewFlowPanel(projectHolder_, "CreateProjectLink");
    createProjectLink_->SetTitle(QStringLiteral("Create New Custom Installation"));
    createProjectLink_->SetImageIndex(kCreateProjectImage);
    createProjectLink_->setMinimumHeight(kProjectPanelHeight);
    connect(createProjectLink_, &TcxFlowPanel::OnClick, this, [this] { CreateProjectLinkClick(); });
    holderColumn->addWidget(createProjectLink_);
    // The stretch stays the last item of the column. It keeps the panels at the top, and
    // ShowProjects counts on it when it inserts before the last position.
    holderColumn->addStretch(1);
    projectsScrollBox_ = NewScrollBox(manageSheet, "ProjectsScrollBox", projectHolder_);
    manageColumn->addWidget(projectsScrollBox_);
    pageControl_->addWidget(manageSheet);

    // "View": one project.
    auto* viewSheet = new QWidget;
    viewSheet->setObjectName(QStringLiteral("ViewSheet"));
    auto* viewColumn = new QVBoxLayout(viewSheet);
    viewColumn->setContentsMargins(0, 0, 0, 0);
    viewColumn->setSpacing(0);
    thumbnailsHeader_ = new TcxOfficeGizmo(viewSheet);
    thumbnailsHeader_->setObjectName(QStringLiteral("ThumbnailsHeader"));
    thumbnailsHeader_->SetKind(gkHeader);
    thumbnailsHeader_->SetCaption(QStringLiteral("Thumbnails"));
    thumbnailsHeader_->SetShowCaption(true);
    thumbnailsHeader_->SetBorders(bBottom);
    viewColumn->addWidget(thumbnailsHeader_);
    thumbnailStrip_ = new TcxThumbnailStrip(viewSheet);
    thumbnailStrip_->setObjectName(QStringLiteral("ThumbnailStrip"));
    thumbnailStrip_->SetImages(NewArrowImages(this));
    thumbnailStrip_->setFixedHeight(kThumbnailStripHeight);
    connect(thumbnailStrip_, &TcxThumbnailStrip::OnImageClick, this,
            [this] { ThumbnailStripImageClick(); });
    viewColumn->addWidget(thumbnailStrip_);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The local pointer keeps the derived type, because OnClick is declared there and has to be
    // set through it.
    auto* image = new TFullImage(viewSheet);
    image->setObjectName(QStringLiteral("FullImage"));
    image->OnClick = [this] { FullImageClick(); };
    image->setMinimumSize(120, 120);
    fullImage_ = image;
    // The picture takes all the spare width; the actions beside it have the fixed width that
    // ApplyLookAndFeel gives them.
    body->addWidget(fullImage_, 1);

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("ActionsHolderPanel"));
    auto* actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(4, 8, 4, 8);
    actionsColumn->setSpacing(6);
    // NewActionPanel appends to the layout of actions, so the order of creation is the order on
    // screen. The three name panels start without text, which RefreshView fills in. The vehicle's
    // panel only informs and gets no click handler.
    vehicleNamePanel_ = NewActionPanel(actions, "VehicleNamePanel", QString(), kVehicleImage);
    projectNamePanel_ = NewActionPanel(actions, "ProjectNamePanel", QString(), kProjectNameImage);
    imageNamePanel_ = NewActionPanel(actions, "ImageNamePanel", QString(), kImageNameImage);
    for (TcxFlowPanel* panel : {vehicleNamePanel_, projectNamePanel_, imageNamePanel_})
        panel->setMinimumHeight(kNamePanelHeight);
    actionsColumn->addSpacing(8);
    addImagePanel_ =
        NewActionPanel(actions, "AddImagePanel", QStringLiteral("Add an Image"), kAddImageImage);
    removeImagePanel_ = NewActionPanel(actions, "RemoveImagePanel", QStringLiteral("Remove Image"),
                                       kRemoveImageImage);
    deleteInstallPanel_ = NewActionPanel(
        actions, "DeleteInstallPanel", QStringLiteral("Delete Installation"), kDeleteInstallImage);
    actionsColumn->addStretch(1);
    connect(projectNamePanel_, &TcxFlowPanel::OnClick, this, [this] { ProjectNamePanelClick(); });
    connect(imageNamePanel_, &TcxFlowPanel::OnClick, this, [this] { ImageNamePanelClick(); });
    connect(addImagePanel_, &TcxFlowPanel::OnClick, this, [this] { AddImagePanelClick(); });
    connect(removeImagePanel_, &TcxFlowPanel::OnClick, this, [this] { RemoveImagePanelClick(); });
    connect(deleteInstallPanel_, &TcxFlowPanel::OnClick, this,
            [this] { DeleteInstallPanelClick(); });
    actionsScrollBox_ = NewScrollBox(viewSheet, "ActionsScrollBox", actions);
    body->addWidget(actionsScrollBox_);
    viewColumn->addLayout(body, 1);
    pageControl_->addWidget(viewSheet);
    // Comes last because it sizes the thumbnails header and the actions box, which both have to
    // exist by now.
    ApplyLookAndFeel();
}

TcxFlowPanel* TInstallsBase::NewActionPanel(QWidget* parent, const char* name, const QString& title,
                                            int imageIndex) {
    TcxFlowPanel* panel = NewFlowPanel(parent, name);
    panel->SetTitle(title);
    panel->SetImageIndex(imageIndex);
    // The parent must already have its layout, since the panel is placed through it.
    parent->layout()->addWidget(panel);
    return panel;
}

// Sizes follow the font. The header gets the font height plus 8, so 16 gives 24. The actions box
// gets 36 times the width of an "x" but at least 220: a width of 6 gives 216 and so 220, a width
// of 8 gives 288.
void TInstallsBase::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // The header stands for all the controls: while it is null, CreateControls has not got far
    // enough for anything to be sized.
    if (!thumbnailsHeader_)
        return;
    thumbnailsHeader_->setFixedHeight(QFontMetrics(OfficeGizmoHeaderFont()).height() + 8);
    // The actions keep their titles on one line at any font.
    actionsScrollBox_->setFixedWidth(
        std::max(220, fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36));
}

// The source is called at each use, so the tree may appear, change or go away after this call.
void TInstallsBase::SetInstallCategories(std::function<IInstallCategories*()> source) {
    categories_ = std::move(source);
}

void TInstallsBase::SetInstallCategories(IInstallCategories* frame) {
    // The bare pointer is kept without ownership, so the tree must live as long as this frame may
    // ask for it.
    categories_ = [frame] { return frame; };
}

IInstallCategories* TInstallsBase::InstallCategories() const {
    // Null both without a source and when the source has no tree at the moment; SelectTreeNode
    // then does nothing.
    return categories_ ? categories_() : nullptr;
}

int TInstallsBase::ActiveSheet() const {
    return pageControl_->currentIndex();
}

QString TInstallsBase::InstallsPath() const {
    const TInstallsContext context = Context();
    return context.InstallsPath ? context.InstallsPath() : QString();
}

void TInstallsBase::Run(const std::function<void()>& work) {
    // The user's handlers go through here, so that an error in any of their steps ends at the
    // context's error handler and skips the steps after it.
    Guarded(Context().Errors, work);
}

// ---- the two sheets ----

void TInstallsBase::ShowProjects(const QString& folder) {
    // Stored before anything else, because the list below and the later clicks on its panels build
    // on it. An empty folder is kept as empty.
    currentFolder_ = CleanFolder(folder);
    pageControl_->setCurrentIndex(ManageSheetIndex);
    UpdateLockGuard lock;
    // A deleted widget leaves its parent and layout by itself, but projectPanels_ holds bare
    // pointers and has to be cleared right after. This happens before the early return, so a
    // vehicle without projects shows just the link for creating one.
    for (TcxFlowPanel* panel : projectPanels_)
        delete panel;
    projectPanels_.clear();
    const QStringList projects = ListSubFolders(currentFolder_);
    if (projects.isEmpty())
        return;
    // Hidden while the panels are inserted, so that the column is not laid out on screen again for
    // each one.
    projectHolder_->hide();
    auto* holderColumn = static_cast<QVBoxLayout*>(projectHolder_->layout());
    const TInstallsContext context = Context();
    for (const QString& project : projects) {
        TcxFlowPanel* panel = NewFlowPanel(projectHolder_, "ProjectPanel");
        panel->SetImages(context.Images48);
        panel->SetImageIndex(kProjectImage);
        // The title has to stay the bare folder name: the click handler below joins it to
        // currentFolder_ to get the project's path, and ShowProject adds the ending slash.
        panel->SetTitle(FolderName(project));
        panel->SetCaption(
            QStringLiteral("Date Modified: ") +
            QLocale().toString(QFileInfo(QDir::cleanPath(project)).lastModified().date(),
                               QLocale::ShortFormat) +
            QLatin1Char('\n') + ShownDescription(ProjectDescriptionFile(project)));
        panel->setMinimumHeight(kProjectPanelHeight);
        // currentFolder_ is read when the click comes, not now. The panel can be captured because
        // the connection ends when the panel is deleted.
        connect(panel, &TcxFlowPanel::OnClick, this, [this, panel] {
            Run([this, panel] { ShowProject(currentFolder_ + panel->Title()); });
        });
        // Below the link and the panels before it, above the stretch.
        holderColumn->insertWidget(holderColumn->count() - 1, panel);
        projectPanels_.push_back(panel);
    }
    projectHolder_->show();
}

void TInstallsBase::ShowProject(const QString& folder) {
    // The project becomes current only after its pictures are listed, so an exception during the
    // listing leaves currentFolder_ as it was.
    const QString project = CleanFolder(folder);
    {
        UpdateLockGuard lock;
        BusyCursorGuard busy;
        thumbnailStrip_->SetItemIndex(-1);
        // Selects the first picture, or none if the project has no pictures.
        SetThumbnails(ProjectFiles(project), 0);
    }
    currentFolder_ = project;
    // Needs both the new currentFolder_ and the new selection, as it takes everything it shows
    // from these two.
    RefreshView();
    pageControl_->setCurrentIndex(ViewSheetIndex);
    SelectTreeNode(currentFolder_);
}

// Replaces the strip's files and selects the picture nearest to the wanted index. With 3
// thumbnails, 5 selects 2 and -1 selects 0, so a caller cannot ask for no selection this way. An
// empty strip gets -1, apart from the clamp, whose upper bound would be below its lower one.
void TInstallsBase::SetThumbnails(const QStringList& files, int selected) {
    // Cleared first, so that the old index does not point into the new files.
    thumbnailStrip_->SetItemIndex(-1);
    thumbnailStrip_->SetFiles(files);
    const int count = thumbnailStrip_->ThumbnailCount();
    thumbnailStrip_->SetItemIndex(count == 0 ? -1 : std::clamp(selected, 0, count - 1));
}

QString TInstallsBase::SelectedImage() const {
    const int index = thumbnailStrip_->ItemIndex();
    const QStringList& files = thumbnailStrip_->Files();
    // An empty string stands for no selection, and the callers test for that instead of the index.
    return index >= 0 && index < files.size() ? files[index] : QString();
}

// Writes the whole "View" sheet anew from currentFolder_ and the strip's selection, so both must
// be up to date before the call. The descriptions are taken from their files again, which is why a
// change of text alone needs nothing more than this.
void TInstallsBase::RefreshView() {
    UpdateLockGuard lock;
    vehicleNamePanel_->SetCaption(FolderName(ParentFolder(currentFolder_)));
    projectNamePanel_->SetTitle(FolderName(currentFolder_));
    projectNamePanel_->SetCaption(ShownDescription(ProjectDescriptionFile(currentFolder_)));
    const QString image = SelectedImage();
    if (image.isEmpty()) {
        imageNamePanel_->SetTitle(QStringLiteral("No Image Selected"));
        imageNamePanel_->SetCaption(QString());
        fullImage_->Clear();
    } else {
        imageNamePanel_->SetTitle(ImageName(image));
        imageNamePanel_->SetCaption(ShownDescription(ImageDescriptionFile(image)));
        fullImage_->LoadFromFile(image);
    }
    // Renaming, removing and opening need an image; adding one and the project's own actions stay
    // available without it.
    imageNamePanel_->setEnabled(!image.isEmpty());
    removeImagePanel_->setEnabled(!image.isEmpty());
    fullImage_->setEnabled(!image.isEmpty());
}

void TInstallsBase::SelectTreeNode(const QString& projectFolder) {
    if (IInstallCategories* categories = InstallCategories())
        SelectFolderNode(categories->GetProjectPaths(), projectFolder);
}

// ---- the user's changes ----

bool TInstallsBase::RunDialog(TDescriptionBaseForm& form) {
    const TInstallsContext context = Context();
    form.SetHelpHandler(context.HelpVisible, context.ShowHelp);
    // When set, the hook answers in place of the modal dialog. The form has its help handler by
    // then in both cases.
    if (OnDescriptionDialog)
        return OnDescriptionDialog(form);
    return form.exec() == QDialog::Accepted;
}

bool TInstallsBase::Confirm(const QString& question) {
    const TInstallsContext context = Context();
    // Without a prompter nobody can agree, so the answer is no and nothing gets deleted.
    if (!context.Prompter)
        return false;
    TovTaskDialog dialog;
    dialog.Title = context.ApplicationTitle;
    dialog.Instruction = question;
    dialog.MainIcon = TovDialogIcon::Warning;
    dialog.Buttons = {{QStringLiteral("&Yes"), 6, ovmrOk, {}, false, false},
                      {QStringLiteral("&No"), 7, ovmrCancel, {}, true, true}};
    // Yes is the button that carries ovmrOk; any other result counts as a refusal.
    return context.Prompter->ShowTaskDialog(dialog) == ovmrOk;
}

// The entries are parted by ";;", and "All Images" must stay the last one, because ChooseImageFile
// takes the last entry as the filter to start with.
QString TInstallsBase::ImageFilter() {
    // The file dialog matches letter case as the file system does; cameras name their pictures
    // in capitals.
    return QStringLiteral("Jpeg Images (*.jpg *.jpeg *.JPG *.JPEG);;"
                          "Compuser Gif Images (*.gif *.GIF);;"
                          "Portable Network Graphics (*.png *.PNG);;"
                          "Windows Bitmaps (*.bmp *.BMP);;"
                          "All Images (*.jpg *.jpeg *.gif *.png *.bmp *.JPG *.JPEG *.GIF *.PNG "
                          "*.BMP)");
}

QString TInstallsBase::ChooseImageFile(const QString& startFolder) {
    if (OnChooseImageFile)
        return OnChooseImageFile(startFolder, ImageFilter());
    const TInstallsContext context = Context();
    // Has to match one entry of the filter to be preselected. It is not const, as the dialog
    // writes the user's final choice back into it.
    QString allImages = ImageFilter().split(QStringLiteral(";;")).last();
    return QFileDialog::getOpenFileName(context.DialogParent ? context.DialogParent : window(),
                                        QString(), startFolder, ImageFilter(), &allImages);
}

// Tells the other views of a change made here. The path is the old folder for a renamed project
// but the new file for a renamed image, and the receiving methods below depend on this difference.
void TInstallsBase::Broadcast(int msgId, const QString& path, const QString& name,
                              const QString& description) {
    const TInstallsContext context = Context();
    if (!context.Hub)
        return;
    // The initializer runs description, name, path, the reverse of the parameters. All three are
    // strings, so a swap would compile unnoticed. The change lives on the stack, so a receiver
    // must copy whatever it wants to keep.
    TInstallChange change{description, name, path};
    context.Hub->Broadcast(msgId, &change, &receiver_);
}

void TInstallsBase::CreateProjectLinkClick() {
    Run([this] {
        const TInstallsContext context = Context();
        // Copied before the dialog opens, so the project is created in the folder the form was
        // given even if currentFolder_ changes while the dialog is up.
        const QString vehicleFolder = currentFolder_;
        TInstallDescriptionForm form(context.DialogParent, context.Prompter, context.Images48);
        form.SetFolder(vehicleFolder);
        if (!RunDialog(form))
            return;
        const QString project = TInstallProjects(InstallsPath())
                                    .CreateProject(vehicleFolder, form.Name(), form.Description());
        // Sent before ShowProject, whose last step selects the project's node in the tree, so the
        // other views hear of the project first.
        Broadcast(ovmInstallCreated, project, form.Name(), form.Description());
        ShowProject(project);
    });
}

void TInstallsBase::ProjectNamePanelClick() {
    Run([this] {
        const TInstallsContext context = Context();
        const QString oldFolder = currentFolder_;
        TInstallDescriptionForm form(context.DialogParent, context.Prompter, context.Images48);
        // The form gets the vehicle folder, as for a new project, since that is where the
        // project's name has its place.
        form.SetFolder(ParentFolder(oldFolder));
        form.SetOldName(FolderName(oldFolder));
        form.SetDescription(ReadDescription(ProjectDescriptionFile(oldFolder)));
        if (!RunDialog(form))
            return;
        const QString newFolder = TInstallProjects(InstallsPath())
                                      .RenameProject(oldFolder, form.Name(), form.Description());
        // The folder stays the same when just the description was edited; the strip then needs no
        // change.
        if (newFolder != oldFolder) {
            // The paths are rewritten instead of listed again, which keeps the order of the
            // pictures and the selection.
            QStringList files = thumbnailStrip_->Files();
            for (QString& file : files)
                file = ReplaceFolder(file, oldFolder, newFolder);
            SetThumbnails(files, thumbnailStrip_->ItemIndex());
        }
        currentFolder_ = newFolder;
        RefreshView();
        // Carries the old folder with the new name, so that a view showing the project can
        // recognize it and work out the new path itself.
        Broadcast(ovmInstallChanged, oldFolder, form.Name(), form.Description());
    });
}

void TInstallsBase::DeleteInstallPanelClick() {
    Run([this] {
        if (!Confirm(QStringLiteral("Are you sure you want to delete the currently selected "
                                    "custom installation project?")))
            return;
        // The copy is needed because ShowProjects sets currentFolder_ to the vehicle folder before
        // the broadcast names the deleted project.
        const QString project = currentFolder_;
        TInstallProjects(InstallsPath()).DeleteProject(project);
        ShowProjects(ParentFolder(project));
        Broadcast(ovmInstallDeleted, project);
    });
}

void TInstallsBase::AddImagePanelClick() {
    Run([this] {
        const TInstallsContext context = Context();
        const QString project = currentFolder_;
        // Starts in the folder used last, or in the application's folder if there is none yet or
        // no settings exist.
        const QString start =
            context.Settings ? context.Settings->ReadString(kImagePathSetting, GetAppDirectory())
                             : GetAppDirectory();
        const QString source = ChooseImageFile(start);
        if (source.isEmpty())
            return;
        // Saved as soon as a file is chosen, so the folder is remembered even when the description
        // form is then cancelled.
        if (context.Settings)
            context.Settings->WriteString(kImagePathSetting,
                                          FolderPathOf(QFileInfo(source).absolutePath()));
        TImageDescriptionForm form(context.DialogParent, context.Prompter, context.Images48);
        form.SetFolder(project);
        // The extension comes from the chosen file, and its name is offered as a first proposal
        // for the image's name.
        form.SetExtension(ImageExtension(source));
        form.NameEdit()->setText(ImageName(source));
        if (!RunDialog(form))
            return;
        const QString image = TInstallProjects(InstallsPath())
                                  .AddImage(project, source, form.Name(), form.Description());
        QStringList files = thumbnailStrip_->Files();
        files << image;
        SetThumbnails(files, int(files.size()) - 1);
        // Looks the image up by its path, so that it is selected wherever the strip's list has it;
        // if it is not there, -1 selects nothing.
        thumbnailStrip_->SetItemIndex(int(thumbnailStrip_->Files().indexOf(image)));
        RefreshView();
        Broadcast(ovmInstallImageAdded, image, form.Name(), form.Description());
    });
}

void TInstallsBase::ImageNamePanelClick() {
    Run([this] {
        const QString image = SelectedImage();
        if (image.isEmpty())
            return;
        const TInstallsContext context = Context();
        TImageDescriptionForm form(context.DialogParent, context.Prompter, context.Images48);
        form.SetFolder(currentFolder_);
        form.SetOldName(ImageName(image));
        form.SetExtension(ImageExtension(image));
        form.SetDescription(ReadDescription(ImageDescriptionFile(image)));
        if (!RunDialog(form))
            return;
        const QString renamed =
            TInstallProjects(InstallsPath()).RenameImage(image, form.Name(), form.Description());
        // An edit of the description alone leaves the path as it was, and the strip with it.
        if (renamed != image) {
            const int index = thumbnailStrip_->ItemIndex();
            QStringList files = thumbnailStrip_->Files();
            // Replaced in place, so the image keeps its position and stays selected.
            files[index] = renamed;
            SetThumbnails(files, index);
        }
        RefreshView();
        // Names the image by its new path alone; ImageMessage has to find the old entry without
        // it.
        Broadcast(ovmInstallImageChanged, renamed, form.Name(), form.Description());
    });
}

void TInstallsBase::RemoveImagePanelClick() {
    Run([this] {
        const QString image = SelectedImage();
        if (image.isEmpty())
            return;
        if (!Confirm(
                QStringLiteral("Are you sure you want to remove the currently selected image?")))
            return;
        TInstallProjects(InstallsPath()).RemoveImage(image);
        // Of three images, removing index 1 selects the one that moves up to 1. Removing index 2
        // gives min(2, 1), the new last one. Removing the only image gives -1 and an empty strip.
        const int index = thumbnailStrip_->ItemIndex();
        QStringList files = thumbnailStrip_->Files();
        files.removeAt(index);
        // The selection moves back by one when it pointed past the end.
        SetThumbnails(files, std::min(index, int(files.size()) - 1));
        RefreshView();
        Broadcast(ovmInstallImageRemoved, image);
    });
}

void TInstallsBase::ThumbnailStripImageClick() {
    // No index is passed along, since RefreshView reads the selection from the strip.
    Run([this] { RefreshView(); });
}

void TInstallsBase::FullImageClick() {
    Run([this] {
        const QString image = SelectedImage();
        const TInstallsContext context = Context();
        // Does nothing without a selected image or when the context offers no preview.
        if (!image.isEmpty() && context.ShowDocumentPreview)
            context.ShowDocumentPreview(image);
    });
}

// ---- what the other views did ----

void TInstallsBase::ReceiveMessage(int msgId, const std::any& data) {
    const TInstallChange* change = MessageData<TInstallChange>(data);
    // Messages with another kind of data give null here and are none of this frame's business.
    if (!change)
        return;
    Run([&] {
        switch (msgId) {
        case ovmInstallCreated:
        case ovmInstallDeleted:
        case ovmInstallChanged:
            ProjectMessage(msgId, *change);
            break;
        case ovmInstallImageAdded:
        case ovmInstallImageRemoved:
        case ovmInstallImageChanged:
            ImageMessage(msgId, *change);
            break;
        default:
            break;
        }
    });
}

// Applies a project change made in another view. On "Manage" the list is built anew if the project
// belongs to the vehicle shown; on "View" only a change to the very project shown matters.
void TInstallsBase::ProjectMessage(int msgId, const TInstallChange& change) {
    const QString project = CleanFolder(change.Path);
    if (ActiveSheet() == ManageSheetIndex) {
        // The list of the project's vehicle changed.
        if (ParentFolder(project) == currentFolder_)
            ShowProjects(currentFolder_);
        // On this sheet currentFolder_ is a vehicle folder, so the comparison with a project below
        // would make no sense.
        return;
    }
    if (project != currentFolder_)
        return;
    // The project shown here was deleted or renamed elsewhere.
    if (msgId == ovmInstallDeleted) {
        ShowProjects(ParentFolder(project));
    } else if (msgId == ovmInstallChanged) {
        // The message brings the old path and the new name: "/v/Old/" with "New" gives "/v/New/".
        // The slash has to be added to keep the form of currentFolder_.
        const QString renamed = ParentFolder(project) + change.Name + QLatin1Char('/');
        QStringList files = thumbnailStrip_->Files();
        for (QString& file : files)
            file = ReplaceFolder(file, project, renamed);
        SetThumbnails(files, thumbnailStrip_->ItemIndex());
        currentFolder_ = renamed;
        RefreshView();
    }
}

void TInstallsBase::ImageMessage(int msgId, const TInstallChange& change) {
    // An image concerns this frame only while its project is on view; ShowProject lists the files
    // afresh when a project is opened later.
    if (ActiveSheet() != ViewSheetIndex || ParentFolder(change.Path) != currentFolder_)
        return;
    QStringList files = thumbnailStrip_->Files();
    // Read before SetThumbnails, which resets the strip's index.
    const int selected = thumbnailStrip_->ItemIndex();
    switch (msgId) {
    case ovmInstallImageAdded:
        // A path already listed is not added twice. A new one goes to the end, so a selected index
        // still means the same picture.
        if (!files.contains(change.Path)) {
            files << change.Path;
            SetThumbnails(files, selected);
        }
        break;
    case ovmInstallImageRemoved: {
        const int index = int(files.indexOf(change.Path));
        // A path the strip does not have leaves its files alone.
        if (index >= 0) {
            files.removeAt(index);
            SetThumbnails(files, std::min(selected, int(files.size()) - 1));
        }
        RefreshView();
        break;
    }
    case ovmInstallImageChanged: {
        // Taken before the entries are changed, so the test further down still sees the path that
        // was on display.
        const QString shown = SelectedImage();
        // If the path is already listed, only the description changed and the strip stays as it
        // is.
        if (!files.contains(change.Path)) {
            // The message names the image under its new name only: its entry under the old name
            // is the one whose file is gone.
            for (QString& file : files)
                if (!QFileInfo::exists(file)) {
                    file = change.Path;
                    break;
                }
            SetThumbnails(files, selected);
        }
        // The view is written anew if the shown image got a new description, or if its file is
        // gone because it was the one renamed. With nothing selected the path is empty, no such
        // file exists, and the refresh runs as well.
        if (shown == change.Path || !QFileInfo::exists(shown))
            RefreshView();
        break;
    }
    default:
        break;
    }
}

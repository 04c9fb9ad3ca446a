/*
 * InstallsTest builds the surroundings of an installs frame and answers whatever the frame asks.
 * SetUp makes the folders, settings and hub and hands them to an InstallsHost, which passes them
 * on to its frames as a TInstallsContext. Tests queue their answers before they act; the prompter
 * and the dialog hooks take them from the front and record what was asked, while change messages
 * from the hub are recorded as they arrive. Two guard classes change file permissions or the
 * thread's rights and put them back when they are destroyed.
 */
#pragma once

// The custom installs frames in a window of the test's own: an installs folder, a registry and a
// data folder (the desktop's trash with it) in a temporary folder, a message hub whose messages
// are recorded, questions answered from a list, and the name dialogs and the picture chooser
// answered by the test.

#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/ovInstallChange.h"
#include "model/ovPrompter.h"
#include "pages/fDescriptionBase.h"
#include "pages/fInstallsBase.h"
#include "pages/ovInstallsContext.h"
#include "platform/widgets/cxImageList.h"
#include "shell/ovInstallCategories.h"
#include "shell/uImageLists.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestApplication.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// For its lifetime the test's thread obeys file permissions as an ordinary user does, also when
// the tests run with the rights of the administrator (who may write into read-only folders).
class TFilePermissionsHonoured {
public:
    TFilePermissionsHonoured() {
        // Version 3 of the interface passes the capability sets in two 32-bit halves, hence the
        // arrays of two; pid 0 means the calling thread.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        // If the rights cannot be read, active_ stays false and the destructor changes nothing.
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // The three capabilities have numbers below 32 and so lie in the first half. Only the
        // effective set is lowered: they stay in the permitted set, without which the destructor
        // could not raise them again.
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    // Has to run on the thread that made the object, since the rights belong to a thread.
    ~TFilePermissionsHonoured() {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the saved rights a second time, perhaps while another guard is still in
    // force.
    TFilePermissionsHonoured(const TFilePermissionsHonoured&) = delete;
    TFilePermissionsHonoured& operator=(const TFilePermissionsHonoured&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A folder the user may read but not change while the object lives.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder)
        : folder_(QDir::cleanPath(folder)), permissions_(QFile::permissions(folder_)) {
        // The owner keeps the right to execute, without which the folder could not be entered. For
        // an administrator the missing write permission has an effect only while a
        // TFilePermissionsHonoured lives.
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Without this the temporary folder around it could not be cleared at the end of the test.
    ~TReadOnlyFolder() { QFile::setPermissions(folder_, permissions_); }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

private:
    // Must stay before permissions_, whose initialiser reads the path from it.
    QString folder_;
    QFileDevice::Permissions permissions_;
};

struct TRecordedChange {
    int Id = 0;
    TInstallChange Change;
};

// What a name dialog is given and answers: OK with these texts, or Cancel.
struct TDialogAnswer {
    QString Name;
    QString Description;
    // When set, the two texts are not used.
    bool Cancel = false;
};

// The project folders of a navigation tree, with their nodes.
class TFakeInstallCategories : public IInstallCategories {
public:
    const TFolderNodeList& GetProjectPaths() const override { return paths; }
    // The tree owns the node; the list of paths refers to it under its folder.
    QTreeWidgetItem* AddProject(const QString& folder) {
        auto* node = new QTreeWidgetItem(&tree, {QDir(folder).dirName()});
        paths.Add(folder, node);
        return node;
    }
    QTreeWidget tree;
    TFolderNodeList paths;
};

// The window is the parent of the frames and also their source of services. Its pointers are not
// owned and have to be set before a frame asks for the context.
class InstallsHost : public QWidget, public IovInstallsContextSource {
public:
    InstallsHost() : images16_(16), images32_(32), images48_(48) {
        // The theme is set before the image lists are filled.
        UseDefaultIconTheme();
        for (TcxImageList* list : {&images16_, &images32_, &images48_})
            FillImageList(*list);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        resize(900, 640);
    }

    TInstallsContext InstallsContext() override {
        TInstallsContext context;
        context.Settings = settings;
        context.Hub = hub;
        context.Prompter = prompter;
        context.Images16 = &images16_;
        context.Images32 = &images32_;
        context.Images48 = &images48_;
        context.DialogParent = this;
        context.ApplicationTitle = QStringLiteral("Selfix Guide");
        // The folder is created when its path is asked for, so it need not exist until a frame
        // uses it.
        context.InstallsPath = [this] {
            QDir().mkpath(installsPath);
            return installsPath;
        };
        context.VehicleDescription = [this] { return vehicleDescription; };
        context.ShowDocumentPreview = [this](const QString& file) { previews << file; };
        context.Errors = &errorGuard;
        context.IsActivePage = [](const QWidget*) { return true; };
        // The function reads the pointer at each call, so a test may set or change the categories
        // after the frame was made.
        context.InstallCategories = [this] { return installCategories; };
        context.VehicleCategories = [this] { return vehicleCategories; };
        context.SelectVehicleFolder = [this](const QString& folder) {
            selectedVehicleFolders << folder;
        };
        context.ShowInstallsGroup = [this] { ++installsGroupShown; };
        return context;
    }
    void Place(QWidget* widget) { layout()->addWidget(widget); }
    TcxImageList* Images48() { return &images48_; }

    TkpfSettings* settings = nullptr;
    TovMessageDispatcher* hub = nullptr;
    IovPrompter* prompter = nullptr;
    QString installsPath;
    QString vehicleDescription;
    IInstallCategories* installCategories = nullptr;
    IInstallCategories* vehicleCategories = nullptr;
    QStringList errors;
    // Must stay after errors, which is handed to it on construction.
    TRecordedErrors errorGuard{errors};
    QStringList previews;
    QStringList selectedVehicleFolders;
    int installsGroupShown = 0;

private:
    TcxImageList images16_;
    TcxImageList images32_;
    TcxImageList images48_;
};

// The test is its own prompter, so questions from the frames end in ShowTaskDialog below.
class InstallsTest : public ::testing::Test, public IovPrompter {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is made.
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        // Both variables are set before the settings and the host are made, so the user's own
        // registry file and trash stay untouched.
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        // The desktop's trash lies in the data folder.
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        QDir().mkpath(Path("data"));
        QDir().mkpath(Path("pictures"));
        settings_ = std::make_unique<TkpfSettings>();
        settings_->SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
        recorder_.OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
            // Messages that carry other data are passed over and do not appear in messages_.
            if (const TInstallChange* change = MessageData<TInstallChange>(data))
                messages_.push_back({msgId, *change});
        };
        hub_.Register(&recorder_);
        host_ = std::make_unique<InstallsHost>();
        host_->settings = settings_.get();
        host_->hub = &hub_;
        host_->prompter = this;
        // The path ends with a slash because the tests append folder names to it directly.
        host_->installsPath = Path("Custom Installs") + QLatin1Char('/');
        host_->vehicleDescription = QStringLiteral("2005 Honda Civic 4D Sedan LX");
    }
    void TearDown() override {
        // The host goes first: it deletes its frames, and it holds a plain pointer to the
        // settings.
        host_.reset();
        settings_.reset();
        qunsetenv("SELFIX_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }

    // IovPrompter: the answers from the list, front first; No once it runs out.
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override {
        // The instruction is recorded if there is one, else the content. With no answers left the
        // result is ovmrCancel, so an unexpected question is seen in asked_ and not waited for.
        asked_ << (dialog.Instruction.isEmpty() ? dialog.Content : dialog.Instruction);
        if (answers_.empty())
            return ovmrCancel;
        const TovModalResult answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    QString Path(const QString& relative) const { return dir_.filePath(relative); }
    QString InstallsPath() const { return host_->installsPath; }
    QString VehicleFolder() const { return InstallsPath() + host_->vehicleDescription + "/"; }

    // A frame in the window, answered by the test.
    TInstallsBase* NewFrame() {
        // The host owns the frame as its parent. The hooks are set before the window is shown, so
        // no dialog can open unanswered.
        auto* frame = new TInstallsBase(host_.get());
        Answer(*frame);
        host_->Place(frame);
        host_->show();
        return frame;
    }
    void Answer(TInstallsBase& frame) {
        frame.OnDescriptionDialog = [this](TDescriptionBaseForm& form) {
            // The texts the dialog opens with are recorded before the answer overwrites them, also
            // when the answer is Cancel.
            prefilledNames_ << form.NameEdit()->text();
            prefilledDescriptions_ << form.DescriptionMemo()->toPlainText();
            // An empty list counts as Cancel.
            if (dialogAnswers_.empty())
                return false;
            const TDialogAnswer answer = dialogAnswers_.front();
            dialogAnswers_.pop_front();
            if (answer.Cancel)
                return false;
            form.NameEdit()->setText(answer.Name);
            form.DescriptionMemo()->setPlainText(answer.Description);
            // OK runs the dialog's own checks, so a refused name gives false here and its warning
            // is kept in warnings_. A cancelled dialog adds nothing there, and the positions in
            // warnings_ can differ from those in prefilledNames_.
            form.OkButtonClick();
            warnings_ << form.LastWarning();
            return form.result() == QDialog::Accepted;
        };
        frame.OnChooseImageFile = [this](const QString& start, const QString&) {
            imageStartFolders_ << start;
            return chosenFile_;
        };
    }

    // A picture file of one colour.
    QString Picture(const QString& name, const QColor& color, QSize size = QSize(160, 120)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString file = Path(QStringLiteral("pictures/") + name);
        // Without a format name Qt takes the format from the file's extension; 95 is the quality.
        EXPECT_TRUE(image.save(file, nullptr, 95)) << file.toStdString();
        return file;
    }
    static QByteArray Bytes(const QString& file) {
        QFile in(file);
        // A file that cannot be opened reads as empty, so a test that must tell the two apart has
        // to ask for its existence.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static QString Text(const QString& file) { return QString::fromUtf8(Bytes(file)); }
    // Every file and folder below the folder, as relative paths (folders end with "/"), sorted.
    static QStringList Tree(const QString& folder) {
        QStringList entries;
        // Hidden entries are listed too, so a leftover whose name begins with a dot is found.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        const QDir root(folder);
        while (it.hasNext()) {
            it.next();
            entries << root.relativeFilePath(it.filePath()) + (it.fileInfo().isDir() ? "/" : "");
        }
        // The iterator promises no order, and two listings can be compared only when sorted.
        entries.sort();
        return entries;
    }
    QStringList TrashedNames() const {
        // The trash keeps its files in Trash/files below the data folder that SetUp named.
        return QDir(Path("data/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    std::vector<int> MessageIds() const {
        std::vector<int> ids;
        for (const TRecordedChange& message : messages_)
            ids.push_back(message.Id);
        return ids;
    }

    // Declared first and so destroyed last: the folder is deleted after the members that may still
    // use files in it.
    QTemporaryDir dir_;
    std::unique_ptr<TkpfSettings> settings_;
    TovMessageDispatcher hub_;
    TovMessageReceiver recorder_;
    std::vector<TRecordedChange> messages_;
    std::unique_ptr<InstallsHost> host_;
    std::deque<TovModalResult> answers_;
    QStringList asked_;
    std::deque<TDialogAnswer> dialogAnswers_;
    QStringList prefilledNames_;
    QStringList prefilledDescriptions_;
    QStringList warnings_;
    QString chosenFile_;
    QStringList imageStartFolders_;
};

/*
 * Asks for a name and a description and closes with OK only once the name passes the check against
 * the target folder. The caller sets header, folder, old name and description before showing the
 * dialog, and reads the trimmed name and description afterwards. The window is sized on its first
 * show, when those texts are known. Help needs a handler from outside, and its button appears only
 * if it was also offered.
 */
#include "pages/installs/fDescriptionBase.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/kpfUtils.h"
#include "model/ovInstallFolders.h"
#include "model/ovPrompter.h"
#include "pages/installs/uInstallProjects.h"
#include "platform/widgets/cxImageList.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The least width of the window; showEvent widens it for a long caption or a larger content hint.
constexpr int kDesignWidth = 420;

} // namespace

TDescriptionBaseForm::TDescriptionBaseForm(QWidget* parent, IovPrompter* prompter,
                                           TcxImageList* images48)
    : QDialog(parent), prompter_(prompter), images48_(images48) {
    setObjectName(QStringLiteral("DescriptionBaseForm"));
    setWindowTitle(QStringLiteral("Description"));
    // With CustomizeWindowHint only the title bar parts named here are requested, so no context
    // help button is among them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new TcxOfficeGizmo(this);
    header_->setObjectName(QStringLiteral("HeaderPanel"));
    header_->SetKind(gkHeader);
    header_->SetBorders(bBottom);
    header_->SetShowCaption(true);
    header_->SetImages(images48_);
    header_->SetImageAlignment(iaLeft);
    header_->SetCaptionOffset(16);
    column->addWidget(header_);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("BodyPanel"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 12, 12, 12);
    bodyColumn->setSpacing(10);
    label_ =
        new QLabel(QStringLiteral("Enter a name and description using the controls below."), body);
    label_->setObjectName(QStringLiteral("InfoLabel"));
    label_->setWordWrap(true);
    bodyColumn->addWidget(label_);
    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    nameEdit_ = new QLineEdit(body);
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    descriptionMemo_ = new QPlainTextEdit(body);
    descriptionMemo_->setObjectName(QStringLiteral("DescriptionMemo"));
    // Tab leaves the memo for the next control instead of typing a tab character, which keeps the
    // buttons reachable by keyboard.
    descriptionMemo_->setTabChangesFocus(true);
    descriptionMemo_->setMinimumHeight(fontMetrics().lineSpacing() * 6);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), body);
    nameLabel->setBuddy(nameEdit_);
    auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), body);
    descriptionLabel->setBuddy(descriptionMemo_);
    fields->addRow(nameLabel, nameEdit_);
    fields->addRow(descriptionLabel, descriptionMemo_);
    bodyColumn->addLayout(fields, 1);
    column->addWidget(body, 1);

    auto* footer = new TcxOfficeGizmo(this);
    footer->setObjectName(QStringLiteral("FooterPanel"));
    footer->SetKind(gkVGradient);
    footer->SetBorders(bTop);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(8, 8, 8, 8);
    helpButton_ = new QPushButton(QStringLiteral("&Help"), footer);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    // Push buttons in a dialog are auto-default unless told otherwise. Help and Cancel switch this
    // off so that neither takes over from OK as the default button when focused.
    helpButton_->setAutoDefault(false);
    helpButton_->hide();
    buttons->addWidget(helpButton_);
    buttons->addStretch(1);
    okButton_ = new QPushButton(QStringLiteral("OK"), footer);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), footer);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setAutoDefault(false);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    column->addWidget(footer);

    connect(okButton_, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(helpButton_, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Comes last because it focuses the name field, which must exist by then.
    FormCreate();
}

TDescriptionBaseForm::~TDescriptionBaseForm() = default;

void TDescriptionBaseForm::FormCreate() {
    SetVistaFont(this);
    oldName_.clear();
    // The application folder serves as the folder to check against until SetFolder replaces it.
    folder_ = FolderPathOf(GetAppDirectory());
    nameEdit_->setFocus(Qt::OtherFocusReason);
}

void TDescriptionBaseForm::showEvent(QShowEvent* event) {
    // Sizing happens on the first show only, so a size the user chose survives hiding and showing
    // again.
    if (!sized_) {
        sized_ = true;
        // The header's caption and the label as the descendant set them, at the font in use.
        const QFontMetrics header(OfficeGizmoHeaderFont());
        // A header font 20 high needs 36 and gets the minimum of 56; one 48 high gets 64.
        header_->setMinimumHeight(std::max(56, header.height() + 16));
        const int imageWidth = images48_ ? images48_->Width() : 48;
        // The widest need wins. A caption 400 wide with a 48 pixel image needs 400 + 48 + 48 = 496
        // and so beats the design width. Without an image list the image is still counted as 48.
        const int width =
            std::max({kDesignWidth, sizeHint().width(),
                      header.horizontalAdvance(header_->Caption()) + imageWidth + 48});
        // The info label wraps, so the height it needs depends on the width just chosen.
        // heightForWidth gives -1 when a layout has no such dependency, and the size hint then
        // decides.
        resize(width, std::max(sizeHint().height(), layout()->heightForWidth(width)));
    }
    QDialog::showEvent(event);
}

void TDescriptionBaseForm::SetHeader(const QString& caption, int imageIndex) {
    header_->SetCaption(caption);
    header_->SetImageIndex(imageIndex);
}

void TDescriptionBaseForm::SetFolder(const QString& path) {
    folder_ = FolderPathOf(path.trimmed());
}

// The old name both fills the field and goes to CheckInstallName along with the new one, so the
// check can take the previous name into account.
void TDescriptionBaseForm::SetOldName(const QString& name) {
    oldName_ = name;
    nameEdit_->setText(name);
}

void TDescriptionBaseForm::SetDescription(const QString& description) {
    descriptionMemo_->setPlainText(description);
}

// Trimmed here, so the check in OkButtonClick and the caller see the same text.
QString TDescriptionBaseForm::Name() const {
    return nameEdit_->text().trimmed();
}

QString TDescriptionBaseForm::Description() const {
    return descriptionMemo_->toPlainText().trimmed();
}

void TDescriptionBaseForm::SetHelpHandler(std::function<bool()> visible,
                                          std::function<void(int)> show) {
    helpVisible_ = std::move(visible);
    showHelp_ = std::move(show);
    // OfferHelpButton works out the same condition, so the two can be called in either order. The
    // handler is asked at that moment only; a later change in its answer does not move the button.
    helpButton_->setVisible(helpOffered_ && helpVisible_ && helpVisible_());
}

void TDescriptionBaseForm::OfferHelpButton() {
    helpOffered_ = true;
    helpButton_->setVisible(helpVisible_ && helpVisible_());
}

// Serves both the button and F1. The handler is asked again on each use, and F1 works even where
// the button was not offered.
void TDescriptionBaseForm::ShowHelp() {
    if (showHelp_ && helpVisible_ && helpVisible_())
        showHelp_(helpContext_);
}

void TDescriptionBaseForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    // The other keys must reach QDialog, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

void TDescriptionBaseForm::OkButtonClick() {
    const QString name = Name();
    const TInstallNameProblem problem = CheckInstallName(folder_, name, oldName_, extension_);
    // The text is stored before anything is shown and also when the name is accepted, so it
    // reflects the latest attempt.
    lastWarning_ = InstallNameWarning(problem, name);
    if (problem != TInstallNameProblem::None) {
        Warn(lastWarning_);
        // The dialog stays open with both fields as typed, and the focus goes back to the name for
        // another try.
        nameEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TDescriptionBaseForm::CancelButtonClick() {
    reject();
}

void TDescriptionBaseForm::Warn(const QString& text) {
    // Without a prompter the plain message box gives the same title and text, so the form works on
    // its own.
    if (!prompter_) {
        QMessageBox::warning(this, windowTitle(), text);
        return;
    }
    TovTaskDialog dialog;
    dialog.Title = windowTitle();
    dialog.Content = text;
    dialog.MainIcon = TovDialogIcon::Warning;
    dialog.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, QString(), true, true}};
    prompter_->ShowTaskDialog(dialog);
}

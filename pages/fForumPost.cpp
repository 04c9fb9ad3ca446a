/*
 * Edits the subject and text of a forum post and hands them to TForumPoster. The four Start
 * methods record what the post belongs to in forum_, thread_ and topic_, then let Prepare fill the
 * controls and set mode_ and started_; Save checks the input and picks the send call by mode_. The
 * pointers are borrowed, so ForgetTopic has to be called before a topic is destroyed. Pointers and
 * mode must change together, because Save dereferences the pointer its mode calls for without
 * testing it.
 */
#include "pages/fForumPost.h"

#include "foundation/controls/cxCloseButton.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovForumStructure.h"
#include "model/ovPrompter.h"
#include "pages/ovForumContext.h"
#include "pages/uForumPostText.h"
#include "platform/widgets/cxImageList.h"
#include "services/common/ovCommon_Intf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The editor works with plain line feeds; CR LF is the forum's line break.
QString ForEditor(const QString& text) {
    // Each CR LF becomes one line feed, so a, CR, LF, b shrinks from four characters to three. A
    // carriage return on its own stays.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

} // namespace

TForumPostFrame::TForumPostFrame(QWidget* owner) : TBasePage(owner) {
    setObjectName(QStringLiteral("ForumPostFrame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    postHeaderPanel_ = new QWidget(this);
    postHeaderPanel_->setObjectName(QStringLiteral("PostHeaderPanel"));
    auto* header = new QHBoxLayout(postHeaderPanel_);
    header->setContentsMargins(4, 4, 4, 0);
    header->setSpacing(6);
    subjectLabel_ = new QLabel(QStringLiteral("Subject:"), postHeaderPanel_);
    subjectLabel_->setObjectName(QStringLiteral("SubjectLabel"));
    subjectEdit_ = new QLineEdit(postHeaderPanel_);
    subjectEdit_->setObjectName(QStringLiteral("SubjectEdit"));
    subjectLabel_->setBuddy(subjectEdit_);
    postCloseButton_ = new TcxCloseButton(postHeaderPanel_);
    postCloseButton_->setObjectName(QStringLiteral("PostCloseButton"));
    postCloseButton_->setFixedSize(16, 16);
    postCloseButton_->setToolTip(QStringLiteral("Close"));
    header->addWidget(subjectLabel_);
    header->addWidget(subjectEdit_, 1);
    // The close button keeps 4 pixels to the header's right edge (the layout's margin).
    header->addWidget(postCloseButton_, 0, Qt::AlignVCenter);
    column->addWidget(postHeaderPanel_);

    postMemo_ = new QPlainTextEdit(this);
    postMemo_->setObjectName(QStringLiteral("PostMemo"));
    // Tab leaves the memo for the next control instead of entering a tab character.
    postMemo_->setTabChangesFocus(true);
    column->addWidget(postMemo_, 1);

    searchPanel_ = new QWidget(this);
    searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
    auto* bottom = new QHBoxLayout(searchPanel_);
    bottom->setContentsMargins(4, 0, 4, 4);
    saveButton_ = new QToolButton(searchPanel_);
    saveButton_->setObjectName(QStringLiteral("SaveButton"));
    // Prepare replaces this caption with the one for the mode being started.
    saveButton_->setText(QStringLiteral("Save Changes"));
    saveButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveButton_->setFocusPolicy(Qt::StrongFocus);
    bottom->addStretch(1);
    bottom->addWidget(saveButton_);
    column->addWidget(searchPanel_);

    connect(postCloseButton_, &TcxCloseButton::OnClick, this, [this] { PostCloseButtonClick(); });
    ApplyLookAndFeel();
}

// Looked up anew on each call and returned by value, so the frame keeps no services of its own.
TForumContext TForumPostFrame::Context() const {
    return ForumContextOf(this);
}

// Shared last step of the Start methods, which set the target pointers themselves. Without an
// image list the button keeps the icon it had, while the caption and width still change.
void TForumPostFrame::Prepare(TPostMode mode, int image, const QString& caption, int width,
                              bool subjectEnabled, const QString& subject, const QString& text) {
    mode_ = mode;
    started_ = true;
    if (TcxImageList* images = Context().Images16)
        saveButton_->setIcon(images->Pixmap(image, true));
    saveButton_->setText(caption);
    saveButton_->setMinimumWidth(width);
    subjectEdit_->setEnabled(subjectEnabled);
    subjectEdit_->setText(subject);
    // Shows a long subject from its beginning rather than its end.
    subjectEdit_->setCursorPosition(0);
    postMemo_->setPlainText(ForEditor(text));
}

// A new topic holds neither pointer, so the call returns false and that draft stays ready to send.
// In the other modes, clearing started_ keeps Save away from the null pointers.
bool TForumPostFrame::ForgetTopic() {
    if (!topic_ && !thread_)
        return false;
    topic_ = nullptr;
    thread_ = nullptr;
    started_ = false;
    return true;
}

// This is the one mode that enables the subject, so Save demands a subject just here.
void TForumPostFrame::StartNewTopic(TovForum& forum) {
    forum_ = &forum;
    thread_ = nullptr;
    topic_ = nullptr;
    Prepare(pmNewTopic, kPostImage, QStringLiteral("Post Topic"), 93, true, QString(), QString());
    subjectEdit_->setFocus(Qt::OtherFocusReason);
}

// The subject is shown but cannot be changed, and Save still passes its text on to SendEdit.
void TForumPostFrame::StartEdit(TovThread& thread) {
    // Converted first: a text that cannot be converted leaves the editor as it was.
    const QString text = StoredBodyToEditText(thread.Body);
    forum_ = nullptr;
    topic_ = nullptr;
    thread_ = &thread;
    Prepare(pmEdit, kSaveImage, QStringLiteral("Save Changes"), 109, false,
            StoredSubjectToEditText(thread.Subject), text);
    postMemo_->setFocus(Qt::OtherFocusReason);
}

void TForumPostFrame::StartReply(TovTopic& topic) {
    forum_ = nullptr;
    thread_ = nullptr;
    topic_ = &topic;
    Prepare(pmReply, kPostImage, QStringLiteral("Post Reply"), 93, false,
            StoredSubjectToEditText(topic.Subject()), QString());
    postMemo_->setFocus(Qt::OtherFocusReason);
}

// A quote is a reply with text filled in: topic_ is what Save answers, thread_ the post quoted.
// The quote is built before the members change, so a failure there leaves the previous draft in
// place.
void TForumPostFrame::StartQuote(TovTopic& topic, TovThread& thread) {
    const QString text = QuoteEditText(thread.Author, thread.Body);
    forum_ = nullptr;
    thread_ = &thread;
    topic_ = &topic;
    Prepare(pmQuote, kPostImage, QStringLiteral("Post Quote"), 93, false,
            StoredSubjectToEditText(thread.Subject), text);
    // The cursor goes behind the quote, ready for the answer to be typed.
    postMemo_->moveCursor(QTextCursor::End);
    postMemo_->setFocus(Qt::OtherFocusReason);
}

// The result is false in every case, so that Save can return the call itself. With no prompter the
// warning is left out, but the focus still moves to the field concerned.
bool TForumPostFrame::Refuse(const QString& text, QWidget* focus) {
    if (IovPrompter* prompter = Context().Prompter) {
        TovTaskDialog dialog;
        dialog.Title = window()->windowTitle();
        dialog.Content = text;
        dialog.MainIcon = TovDialogIcon::Warning;
        dialog.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, QString(), true, true}};
        prompter->ShowTaskDialog(dialog);
    }
    focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TForumPostFrame::Save() {
    // Trimming serves the test alone: three spaces count as empty, but a subject with spaces
    // around it is passed on as typed.
    if (subjectEdit_->isEnabled() && subjectEdit_->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("Please specify a valid subject for your post."),
                      subjectEdit_);
    if (postMemo_->toPlainText().trimmed().isEmpty())
        return Refuse(QStringLiteral("Please specify a valid message for your post."), postMemo_);
    // Stands before the switch because ForgetTopic leaves topic_ and thread_ null, and the send
    // calls below dereference them.
    if (!started_)
        return true;
    const TForumContext context = Context();
    if (!context.Session || !context.Hub)
        throw Exception(QStringLiteral("The post cannot be sent: the program has no session."));
    TForumPoster poster(*context.Session, *context.Hub);
    const QString subject = subjectEdit_->text();
    const QString text = postMemo_->toPlainText();
    switch (mode_) {
    case pmNewTopic:
        // The vehicle goes along when vehicleSubject_ is on and the context has a vehicle object;
        // otherwise null is passed.
        poster.SendNewTopic(
            *forum_, subject, text,
            vehicleSubject_ && context.Vehicle ? &context.Vehicle->GetCurrentVehicle() : nullptr);
        break;
    case pmEdit:
        poster.SendEdit(*thread_, subject, text);
        break;
    // A quote needs no send call of its own, as the quoted text is already part of the memo.
    case pmQuote:
    case pmReply:
        poster.SendReply(*topic_, subject, text);
        break;
    }
    return true;
}

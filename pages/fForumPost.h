#pragma once

// The editor in which the user writes a new topic, a reply, a quoting reply or a change to one of
// their own posts. It sits on the "Post" sheet of every topics frame, which starts it in one of
// its modes and goes back to the topic list when Save reports that the post went out.

#include "pages/uForumPosting.h"
#include "shell/fBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TcxCloseButton;
class TovForum;
class TovThread;
class TovTopic;
struct TForumContext;

class TForumPostFrame : public TBasePage {
    Q_OBJECT
public:
    static constexpr int kPostImage = 73;
    static constexpr int kSaveImage = 75;

    explicit TForumPostFrame(QWidget* owner);

    void StartNewTopic(TovForum& forum);
    void StartEdit(TovThread& thread);
    void StartReply(TovTopic& topic);
    void StartQuote(TovTopic& topic, TovThread& thread);
    // Checks the input and sends it: true once it went out (or when no mode was started), false
    // when the input was refused with a warning. A failed call raises; the input stays.
    bool Save();
    // Lets go of the topic and the post a reply, quote or edit answers (they are about to go):
    // such a post is no longer sent. True when the editor held one.
    bool ForgetTopic();
    void SetVehicleSubject(bool on) { vehicleSubject_ = on; }
    bool VehicleSubject() const { return vehicleSubject_; }

    TPostMode Mode() const { return mode_; }

    QWidget* PostHeaderPanel() const { return postHeaderPanel_; }
    QLabel* SubjectLabel() const { return subjectLabel_; }
    QLineEdit* SubjectEdit() const { return subjectEdit_; }
    TcxCloseButton* PostCloseButton() const { return postCloseButton_; }
    QPlainTextEdit* PostMemo() const { return postMemo_; }
    QWidget* SearchPanel() const { return searchPanel_; }
    QToolButton* SaveButton() const { return saveButton_; }

    // The editor's own close button does nothing: the topics frame binds it.
    void PostCloseButtonClick() {}

private:
    void Prepare(TPostMode mode, int image, const QString& caption, int width, bool subjectEnabled,
                 const QString& subject, const QString& text);
    bool Refuse(const QString& text, QWidget* focus);
    TForumContext Context() const;

    TPostMode mode_ = pmNewTopic;
    bool started_ = false;
    TovForum* forum_ = nullptr;
    TovThread* thread_ = nullptr;
    TovTopic* topic_ = nullptr;
    bool vehicleSubject_ = false;

    QWidget* postHeaderPanel_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    QLineEdit* subjectEdit_ = nullptr;
    TcxCloseButton* postCloseButton_ = nullptr;
    QPlainTextEdit* postMemo_ = nullptr;
    QWidget* searchPanel_ = nullptr;
    QToolButton* saveButton_ = nullptr;
};

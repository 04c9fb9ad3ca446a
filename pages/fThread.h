#pragma once

// One forum post: its author and date in a header that opens and closes the post, the post as
// HTML, and the Edit, Quote and Reply buttons. The topics frame makes one per post of its topic.

#include "shell/ovErrorGuard.h"

#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class TcxExpandButton;
class TcxImageList;
class TForumTopicsFrame;
class TovMessageReceiver;
class TovThread;
class TovTopic;
class TPostImageLoader;
struct TForumContext;

// The HTML viewer of a post: no scripts, no local files; pictures come through OnImageRequest
// (only http and https ones), and a picture that arrives later is put in place when it comes.
class TThreadViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit TThreadViewer(QWidget* parent = nullptr);

    void LoadHtml(const QString& html);
    const QString& Html() const { return html_; }
    // The picture of the address arrived; empty bytes (or bytes that are no picture): none.
    void SetImage(const QUrl& url, const QByteArray& bytes);
    bool HasImage(const QUrl& url) const;
    // The height the whole document takes at the viewer's width, frame included.
    int DocumentHeight();

    // Answers a picture's bytes at once when it has them, else starts fetching it.
    std::function<QByteArray(const QUrl& url)> OnImageRequest;

signals:
    // A link of the post was clicked.
    void HotSpotClick(const QUrl& url);
    void DocumentHeightChanged();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void Reload();

    QString html_;
    QHash<QUrl, QImage> images_;
    QSet<QUrl> requested_;
    bool reloadPosted_ = false;
};

class TThreadFrame : public QFrame {
    Q_OBJECT
public:
    // `loader` fetches the post's pictures; the context gives the hub (message 12), the session
    // (whose forum author may edit), the image list and the forum site.
    TThreadFrame(QWidget* owner, const TForumContext& context, TPostImageLoader* loader);
    ~TThreadFrame() override;

    void SetSearchText(const QString& text) { searchText_ = text; }
    void SetTopic(TovTopic* topic) { topic_ = topic; }
    // Raises EConvertError for a post whose edit date is no number; the viewer keeps what it had.
    void ShowThread(TovThread& thread);
    void SetTopicsFrame(TForumTopicsFrame* frame);

    TovThread* Thread() const { return thread_; }
    TovTopic* Topic() const { return topic_; }
    QLabel* AuthorLabel() const { return authorLabel_; }
    QLabel* PostedLabel() const { return postedLabel_; }
    TThreadViewer* ThreadViewer() const { return viewer_; }
    QToolButton* EditButton() const { return editButton_; }
    QToolButton* QuoteButton() const { return quoteButton_; }
    QToolButton* ReplyButton() const { return replyButton_; }
    TcxExpandButton* ExpandButton() const { return expandButton_; }
    QWidget* HeaderPanel() const { return headerPanel_; }
    QWidget* FooterPanel() const { return footerPanel_; }

    void EditButtonClick();
    void QuoteButtonClick();
    void ReplyButtonClick();
    void ThreadViewerHotSpotClick(const QUrl& url);
    void HeaderPanelDblClick();
    void ExpandButtonExpand();
    void ExpandButtonCollapse();
    // The post's height as the header's expand button says, applied after layout.
    void ApplyHeight();

    // Opens a link of a post; by default the desktop's browser or mail program for http, https
    // and mailto addresses only.
    std::function<void(const QUrl& url)> OnOpenLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostHeight();

    TovThread* thread_ = nullptr;
    TovTopic* topic_ = nullptr;
    QPointer<TForumTopicsFrame> topicsFrame_;
    QString searchText_;
    QString site_;
    int forumAuthorId_ = 0;
    QPointer<TPostImageLoader> loader_;
    std::unique_ptr<TovMessageReceiver> receiver_;
    IovErrorGuard* errors_ = nullptr;

    QWidget* headerPanel_ = nullptr;
    TcxExpandButton* expandButton_ = nullptr;
    QLabel* authorLabel_ = nullptr;
    QLabel* postedLabel_ = nullptr;
    TThreadViewer* viewer_ = nullptr;
    QWidget* footerPanel_ = nullptr;
    QToolButton* editButton_ = nullptr;
    QToolButton* quoteButton_ = nullptr;
    QToolButton* replyButton_ = nullptr;
    bool heightPosted_ = false;
};

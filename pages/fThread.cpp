#include "pages/fThread.h"

#include "foundation/controls/cxExpandButton.h"
#include "foundation/kpfUtils.h"
#include "foundation/ovMessages.h"
#include "model/ovForumStructure.h"
#include "pages/fForumTopics.h"
#include "pages/ovForumContext.h"
#include "pages/uPostImages.h"
#include "pages/uServerDate.h"
#include "pages/uThreadFormatting.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovSessionManager.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEditImage = 75;
constexpr int kQuoteImage = 73;
constexpr int kReplyImage = 73;

// Stands for a picture that is on its way or that could not be had, so that the viewer never
// draws its own broken-picture sign.
QImage NoPicture() {
    // The size of 1 x 1 also serves as a mark: HasImage takes a stored picture of exactly this
    // size for none.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QToolButton* FooterButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// ---- the viewer ----

TThreadViewer::TThreadViewer(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("ThreadViewer"));
    // With its own link handling off, the browser never navigates away from the post; a click only
    // comes out as anchorClicked and is passed on as HotSpotClick.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed, since ApplyHeight makes the viewer as high as its whole document.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { emit HotSpotClick(url); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { emit DocumentHeightChanged(); });
}

// The source is kept because Reload must parse it again when pictures arrive. The picture store is
// not emptied, so a second post that uses the same address gets its picture at once.
void TThreadViewer::LoadHtml(const QString& html) {
    html_ = html;
    setHtml(html_);
}

bool TThreadViewer::HasImage(const QUrl& url) const {
    const auto found = images_.constFind(url);
    return found != images_.constEnd() && found->size() != QSize(1, 1);
}

// The result is stored even for an address this viewer has not asked for, and a failed picture is
// stored as the placeholder, so loadResource answers it from the store and does not request it
// again. Only an address found in requested_ leads to a new layout.
void TThreadViewer::SetImage(const QUrl& url, const QByteArray& bytes) {
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    images_.insert(url, image.isNull() ? NoPicture() : image);
    if (!requested_.contains(url))
        return;
    // Several pictures of one post may arrive together: the post is laid out again once.
    if (!reloadPosted_) {
        reloadPosted_ = true;
        QTimer::singleShot(0, this, [this] { Reload(); });
    }
}

void TThreadViewer::Reload() {
    // Cleared before the layout starts, so that a picture arriving during setHtml can post the
    // next reload.
    reloadPosted_ = false;
    setHtml(html_);
}

QVariant TThreadViewer::loadResource(int type, const QUrl& name) {
    // Style sheets, frames and local files are never read: the post is outside content.
    if (type != QTextDocument::ImageResource)
        return QVariant();
    // The store comes first, as this is where a reload finds the pictures that have arrived since
    // the last layout.
    if (const auto found = images_.constFind(name); found != images_.constEnd())
        return *found;
    if (!TPostImageLoader::IsFetchable(name))
        return NoPicture();
    // Noted before the request goes out, so that SetImage knows the address as wanted even if the
    // answer comes during the call. Empty bytes leave nothing in the store: the placeholder
    // returned below is temporary, and a later layout asks again.
    requested_.insert(name);
    const QByteArray bytes = OnImageRequest ? OnImageRequest(name) : QByteArray();
    if (!bytes.isEmpty()) {
        QImage image;
        image.loadFromData(bytes);
        images_.insert(name, image.isNull() ? NoPicture() : image);
        return images_.value(name);
    }
    return NoPicture();
}

// The text width must be set first, because the document's height depends on where its lines wrap.
// The height is rounded up so that the last line is not cut: 120.2 becomes 121, plus the frame on
// both sides, which is 0 for a viewer without a frame.
int TThreadViewer::DocumentHeight() {
    document()->setTextWidth(viewport()->width() > 0 ? viewport()->width() : width());
    return int(std::ceil(document()->size().height())) + 2 * frameWidth();
}

// ---- the post ----

TThreadFrame::TThreadFrame(QWidget* owner, const TForumContext& context, TPostImageLoader* loader)
    : QFrame(owner), site_(ForumSiteAddressOf(context.ForumWebSite)), loader_(loader),
      receiver_(std::make_unique<TovMessageReceiver>()), errors_(context.Errors) {
    setObjectName(QString());
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read once, at construction; ShowThread compares it with the author of each post to decide
    // whether Edit is visible.
    if (context.Session && context.Session->LoginResult())
        forumAuthorId_ = context.Session->LoginResult()->GetForumAuthorId();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    headerPanel_ = new QWidget(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->setAutoFillBackground(true);
    headerPanel_->setBackgroundRole(QPalette::AlternateBase);
    auto* header = new QHBoxLayout(headerPanel_);
    header->setContentsMargins(6, 3, 6, 3);
    header->setSpacing(6);
    expandButton_ = new TcxExpandButton(headerPanel_);
    expandButton_->setObjectName(QStringLiteral("ExpandButton"));
    // The author and the date are the server's words, never markup.
    authorLabel_ = new QLabel(headerPanel_);
    authorLabel_->setObjectName(QStringLiteral("AuthorLabel"));
    authorLabel_->setTextFormat(Qt::PlainText);
    QFont bold = authorLabel_->font();
    bold.setBold(true);
    authorLabel_->setFont(bold);
    postedLabel_ = new QLabel(headerPanel_);
    postedLabel_->setObjectName(QStringLiteral("PostedLabel"));
    postedLabel_->setTextFormat(Qt::PlainText);
    header->addWidget(expandButton_, 0, Qt::AlignVCenter);
    header->addWidget(authorLabel_);
    header->addStretch(1);
    header->addWidget(postedLabel_);
    column->addWidget(headerPanel_);

    viewer_ = new TThreadViewer(this);
    column->addWidget(viewer_);

    footerPanel_ = new QWidget(this);
    footerPanel_->setObjectName(QStringLiteral("FooterPanel"));
    auto* footer = new QHBoxLayout(footerPanel_);
    footer->setContentsMargins(6, 2, 6, 2);
    footer->setSpacing(4);
    editButton_ = FooterButton(footerPanel_, "EditButton", "Edit");
    quoteButton_ = FooterButton(footerPanel_, "QuoteButton", "Quote");
    replyButton_ = FooterButton(footerPanel_, "ReplyButton", "Reply");
    if (TcxImageList* images = context.Images16) {
        editButton_->setIcon(images->Pixmap(kEditImage, true));
        quoteButton_->setIcon(images->Pixmap(kQuoteImage, true));
        replyButton_->setIcon(images->Pixmap(kReplyImage, true));
    }
    footer->addStretch(1);
    footer->addWidget(editButton_);
    footer->addWidget(quoteButton_);
    footer->addWidget(replyButton_);
    column->addWidget(footerPanel_);
    // Starts with the three buttons disabled until a topics frame is set. It must follow their
    // creation, since it uses all of them.
    SetTopicsFrame(nullptr);

    connect(editButton_, &QToolButton::clicked, this,
            [this] { Guarded(errors_, [this] { EditButtonClick(); }); });
    connect(quoteButton_, &QToolButton::clicked, this,
            [this] { Guarded(errors_, [this] { QuoteButtonClick(); }); });
    connect(replyButton_, &QToolButton::clicked, this,
            [this] { Guarded(errors_, [this] { ReplyButtonClick(); }); });
    connect(expandButton_, &TcxExpandButton::OnExpand, this, [this] { ExpandButtonExpand(); });
    connect(expandButton_, &TcxExpandButton::OnCollapse, this, [this] { ExpandButtonCollapse(); });
    connect(viewer_, &TThreadViewer::HotSpotClick, this,
            [this](const QUrl& url) { ThreadViewerHotSpotClick(url); });
    connect(viewer_, &TThreadViewer::DocumentHeightChanged, this, [this] { PostHeight(); });
    // The labels are watched along with the panel, so a double click on the author or the date
    // toggles the post too. The footer is watched only for its resizes.
    for (QWidget* part : {headerPanel_, static_cast<QWidget*>(authorLabel_),
                          static_cast<QWidget*>(postedLabel_), footerPanel_})
        part->installEventFilter(this);

    // loader_ is a guarded pointer: once the loader is gone, the answer is empty bytes and the
    // viewer draws its placeholder.
    viewer_->OnImageRequest = [this](const QUrl& url) {
        return loader_ ? loader_->Request(url) : QByteArray();
    };
    if (loader_)
        connect(
            loader_, &TPostImageLoader::Loaded, this,
            [this](const QUrl& url, const QByteArray& bytes) { viewer_->SetImage(url, bytes); });
    OnOpenLink = [](const QUrl& url) { ShellOpenUrl(url.toString(QUrl::FullyEncoded)); };

    receiver_->OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        if (msgId != ovmForumPostEdited || !thread_)
            return;
        // Posts are matched by id, not by pointer, so the message may carry another object for the
        // same post. ShowThread then makes that object the shown one, which has to live as long as
        // this frame uses it.
        if (TovThread* edited = MessageData<TovThread>(data);
            edited && edited->ThreadId == thread_->ThreadId)
            Guarded(errors_, [this, edited] { ShowThread(*edited); });
    };
    if (context.Hub)
        context.Hub->Register(receiver_.get());
}

// Defined here because the unique_ptr needs the complete receiver type, which the header only
// declares.
TThreadFrame::~TThreadFrame() = default;

// Keeps a pointer to the post without owning it. The search text is read while formatting, so
// SetSearchText has to come before this call to have an effect. Formatting may raise; by then the
// labels and thread_ already belong to the new post.
void TThreadFrame::ShowThread(TovThread& thread) {
    thread_ = &thread;
    authorLabel_->setText(thread.Author);
    postedLabel_->setText(QStringLiteral("Posted on ") + ForumDateText(thread.CreateDate));
    editButton_->setVisible(forumAuthorId_ == thread.AuthorId);
    viewer_->LoadHtml(FormatThreadHtml(thread, searchText_, site_));
    PostHeight();
}

// Governs only whether the buttons are enabled; whether Edit is visible is decided for each post
// in ShowThread.
void TThreadFrame::SetTopicsFrame(TForumTopicsFrame* frame) {
    topicsFrame_ = frame;
    editButton_->setEnabled(frame != nullptr);
    quoteButton_->setEnabled(editButton_->isEnabled());
    replyButton_->setEnabled(editButton_->isEnabled());
}

void TThreadFrame::EditButtonClick() {
    if (topicsFrame_ && thread_)
        topicsFrame_->StartEdit(*thread_);
}

// A quote needs both the topic and the post, while Edit needs just the post and Reply just the
// topic. If something is missing, the click does nothing.
void TThreadFrame::QuoteButtonClick() {
    if (topicsFrame_ && topic_ && thread_)
        topicsFrame_->StartQuote(*topic_, *thread_);
}

void TThreadFrame::ReplyButtonClick() {
    if (topicsFrame_ && topic_)
        topicsFrame_->StartReply(*topic_);
}

void TThreadFrame::ThreadViewerHotSpotClick(const QUrl& url) {
    if (OnOpenLink)
        OnOpenLink(url);
}

// Only flips the button; its OnExpand and OnCollapse handlers show or hide the parts and set the
// height.
void TThreadFrame::HeaderPanelDblClick() {
    expandButton_->SetExpanded(!expandButton_->Expanded());
}

void TThreadFrame::ExpandButtonExpand() {
    viewer_->show();
    footerPanel_->show();
    ApplyHeight();
}

void TThreadFrame::ExpandButtonCollapse() {
    viewer_->hide();
    footerPanel_->hide();
    ApplyHeight();
}

// Size hints are used for header and footer because their real heights may not be laid out yet.
// With a header of 24, a document of 200 and a footer of 30, the open post is 200 + 24 + 30 + 20 =
// 274 high and the closed one 24 + 9 = 33.
void TThreadFrame::ApplyHeight() {
    heightPosted_ = false;
    const int header = headerPanel_->sizeHint().height();
    if (!expandButton_->Expanded()) {
        setFixedHeight(header + 9);
        return;
    }
    const int viewer = viewer_->DocumentHeight();
    viewer_->setFixedHeight(viewer);
    setFixedHeight(viewer + header + footerPanel_->sizeHint().height() + 20);
}

void TThreadFrame::PostHeight() {
    // The height follows the layout: applied once the pending layout has run.
    if (heightPosted_)
        return;
    // Further calls before the timer fires are dropped: ShowThread and the document's size signal
    // together cause one ApplyHeight.
    heightPosted_ = true;
    QTimer::singleShot(0, this, [this] { ApplyHeight(); });
}

bool TThreadFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched != footerPanel_) {
        HeaderPanelDblClick();
        return true;
    }
    // The footer is as wide as the frame allows, so its resize tells of a new width, at which the
    // text may wrap to another height. The event itself still goes on to the base class.
    if (watched == footerPanel_ && event->type() == QEvent::Resize)
        PostHeight();
    return QFrame::eventFilter(watched, event);
}

/*
 * Runs a small state machine around a line edit and one action that either searches or cancels.
 * The state is the active term, the edited flag and whether the prompt shows; typing, focus
 * changes, Enter, Escape and the action change it, and UpdateAction then derives the action's
 * caption, icon and enabled state from it. Changes the box makes to its own text are bracketed by
 * changingText_, so that they do not count as typing. The search itself is left to whoever
 * receives the signals.
 */
#include "platform/widgets/cxSearchBox.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxImageList.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {
const QString kPrompt = QStringLiteral("Enter Text to Search");
}

TcxSearchBox::TcxSearchBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("SearchEdit"));
    // A screen reader reads the box as "Search" and the prompt as its description, never as
    // its text.
    edit_->setAccessibleName(QStringLiteral("Search"));
    edit_->installEventFilter(this);
    action_ = new QAction(this);
    action_->setObjectName(QStringLiteral("SearchAction"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("SearchButton"));
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button takes its text, tooltip, icon and enabled state from the action, so the code
    // below updates action_ alone.
    button_->setDefaultAction(action_);
    button_->setAutoRaise(false);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);

    connect(edit_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(action_, &QAction::triggered, this, [this] { Execute(); });
    ShowPrompt();
    UpdateAction();
}

TcxSearchBox::~TcxSearchBox() = default;

void TcxSearchBox::SetImages(TcxImageList* images) {
    // The connection below has this box as its context, so disconnecting by receiver removes it
    // although its slot is a lambda.
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    if (images_)
        connect(images_, &TcxImageList::Changed, this, [this] { UpdateIcon(); });
    UpdateIcon();
}

QString TcxSearchBox::Text() const {
    return promptShown_ ? QString() : edit_->text();
}

void TcxSearchBox::UpdateAction() {
    const bool enabled = edited_ || !searchText_.isEmpty();
    action_->setEnabled(enabled);
    // The comparison ignores case and outer blanks: after a search for "abc" the text "ABC " still
    // shows "Cancel", while "abcd" brings back "Search".
    cancelShown_ = enabled && !searchText_.isEmpty() &&
                   Text().trimmed().compare(searchText_, Qt::CaseInsensitive) == 0;
    if (cancelShown_) {
        action_->setText(QStringLiteral("Cancel"));
        action_->setToolTip(QStringLiteral("Cancel Search"));
    } else {
        action_->setText(QStringLiteral("Search"));
        action_->setToolTip(QStringLiteral("Search for Term"));
    }
    action_->setProperty("ImageIndex", cancelShown_ ? kCancelImage : kSearchImage);
    UpdateIcon();
}

void TcxSearchBox::UpdateIcon() {
    const int index = cancelShown_ ? kCancelImage : kSearchImage;
    // Without an image list, or when it has no such picture, the icon is cleared and the action
    // keeps its text.
    const QPixmap pixmap = images_ ? images_->Pixmap(index, true) : QPixmap();
    action_->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void TcxSearchBox::Execute() {
    if (edited_)
        RunSearch();
    else
        CancelSearch();
}

void TcxSearchBox::RunSearch() {
    // Term, flag and action are settled before the signal, so that a handler which reads
    // SearchText or calls ShowSearchResult at once sees the new search.
    searchText_ = Text().trimmed();
    edited_ = false;
    UpdateAction();
    emit SearchRequested(searchText_);
}

void TcxSearchBox::ShowSearchResult(bool found) {
    if (!promptShown_)
        SetTextColor(found ? QColor(0, 0, 255) : QColor(255, 0, 0));
}

void TcxSearchBox::CancelSearch() {
    searchText_.clear();
    edited_ = false;
    // Comes before the disabling: the FocusOut which that raises then finds promptShown_ set and
    // leaves the state alone.
    ShowPrompt();
    // Disabling the box takes the focus away from it, so that the prompt stays in sight.
    edit_->setEnabled(false);
    edit_->setEnabled(true);
    UpdateAction();
    emit CancelRequested();
}

void TcxSearchBox::Reset() {
    searchText_.clear();
    edited_ = false;
    if (edit_->hasFocus()) {
        // Keeps the textChanged signal of clear() from reaching the state as if the user had
        // typed.
        changingText_ = true;
        promptShown_ = false;
        edit_->clear();
        edit_->setPlaceholderText(QString());
        changingText_ = false;
        SetTextColor(SysColor(clWindowText));
    } else {
        ShowPrompt();
    }
    UpdateAction();
}

void TcxSearchBox::ShowPrompt() {
    // The prompt is the box's placeholder, shown only while it has no focus: the box's text
    // stays empty.
    changingText_ = true;
    promptShown_ = true;
    edit_->clear();
    edit_->setPlaceholderText(kPrompt);
    changingText_ = false;
    SetTextColor(SysColor(clGrayText));
}

void TcxSearchBox::HidePrompt() {
    if (!promptShown_)
        return;
    changingText_ = true;
    promptShown_ = false;
    edit_->clear();
    edit_->setPlaceholderText(QString());
    changingText_ = false;
    SetTextColor(SysColor(clWindowText));
}

void TcxSearchBox::SetTextColor(const QColor& color) {
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::PlaceholderText, SysColor(clGrayText));
    edit_->setPalette(palette);
}

void TcxSearchBox::TextChanged() {
    if (changingText_)
        return;
    // Text put in through Edit() while the prompt shows also arrives here, so the prompt state is
    // dropped first.
    promptShown_ = false;
    edit_->setPlaceholderText(QString());
    // The red or blue of the last result no longer fits a changed text.
    SetTextColor(SysColor(clWindowText));
    edited_ = !edit_->text().isEmpty();
    UpdateAction();
}

bool TcxSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        HidePrompt();
        break;
    case QEvent::FocusOut:
        // Leaving a box that holds nothing but blanks ends the search state and brings the prompt
        // back, without a signal to the page.
        if (Text().trimmed().isEmpty() && !promptShown_) {
            // The focus may already be back (a dialog came and went): then the box only empties.
            if (edit_->hasFocus())
                Reset();
            else {
                searchText_.clear();
                edited_ = false;
                ShowPrompt();
                UpdateAction();
            }
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            UpdateAction();
            if (action_->isEnabled())
                RunSearch();
            // Enter is swallowed even when there is nothing to search for, so that it does not
            // travel on to a parent.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelSearch();
            // CancelSearch has shown the prompt and given up the focus; both are undone so that
            // the user can go on typing.
            HidePrompt();
            edit_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

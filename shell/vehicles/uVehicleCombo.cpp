#include "shell/vehicles/uVehicleCombo.h"

#include "platform/widgets/cxFixedListValidator.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

// The line height of the design font the widths were given for.
constexpr double kDesignLineHeight = 13.0;

// Holds the box's signals back while the program changes it.
class ProgrammaticChange {
public:
    explicit ProgrammaticChange(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~ProgrammaticChange() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

} // namespace

TVehicleComboBox::TVehicleComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    lineEdit()->setValidator(new TcxFixedListValidator(*this, true));
    // Completions are offered in a list: completing into the box while one types would choose
    // the entry under the cursor at every keystroke.
    auto* completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        ShowFromStart();
        if (!programmatic_)
            emit ValueChanged();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TVehicleComboBox::TextEdited);
    connect(lineEdit(), &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        if (editPopup_)
            editPopup_->popup(lineEdit()->mapToGlobal(at));
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // The validator completed a beginning on leaving; the entry it names is chosen.
        TextEdited(lineEdit()->text());
        if (currentIndex() >= 0 && lineEdit()->text() != currentText())
            lineEdit()->setText(currentText());
    });
}

void TVehicleComboBox::Clear() {
    ProgrammaticChange change(programmatic_);
    clear();
}

void TVehicleComboBox::AddEntry(const QString& text, void* node) {
    ProgrammaticChange change(programmatic_);
    addItem(text, QVariant::fromValue(node));
    // The drop-down is as wide as its longest entry, never narrower than the box.
    view()->setMinimumWidth(
        std::max(view()->minimumWidth(), fontMetrics().horizontalAdvance(text) + 32));
    setCurrentIndex(-1);
}

void* TVehicleComboBox::NodeAt(int index) const {
    return index >= 0 && index < count() ? itemData(index).value<void*>() : nullptr;
}

void* TVehicleComboBox::ChosenNode() const {
    return NodeAt(currentIndex());
}

void TVehicleComboBox::ChooseFirst() {
    ProgrammaticChange change(programmatic_);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void TVehicleComboBox::ChooseNone() {
    ProgrammaticChange change(programmatic_);
    setCurrentIndex(-1);
}

int TVehicleComboBox::FindEntry(const QString& text) const {
    const QString wanted = text.trimmed();
    for (int i = 0; i < count(); ++i)
        if (itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TVehicleComboBox::ChooseText(const QString& text) {
    const int index = FindEntry(text);
    if (index < 0)
        return false;
    ProgrammaticChange change(programmatic_);
    setCurrentIndex(index);
    return true;
}

void TVehicleComboBox::TextEdited(const QString& text) {
    const int index = findText(text, Qt::MatchFixedString);
    if (index >= 0 && index != currentIndex()) {
        ProgrammaticChange typing(typing_);
        setCurrentIndex(index);
    }
}

void TVehicleComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    UpdateCursor();
    // The whole text is selected once the focus change is complete, the cursor at its start so
    // that the box keeps showing the beginning.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) {
            const int length = int(lineEdit()->text().size());
            lineEdit()->setSelection(length, -length);
        }
    });
    emit FocusChanged(true);
}

void TVehicleComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    ShowFromStart();
    UpdateCursor();
    emit FocusChanged(false);
}

void TVehicleComboBox::ShowFromStart() {
    if (!typing_)
        lineEdit()->setCursorPosition(0);
}

void TVehicleComboBox::enterEvent(QEnterEvent* event) {
    QComboBox::enterEvent(event);
    UpdateCursor();
}

void TVehicleComboBox::UpdateCursor() {
    if (focusCursors_)
        lineEdit()->setCursor(hasFocus() ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TVehicleComboBox::SetEditPopup(QMenu* popup) {
    editPopup_ = popup;
    lineEdit()->setContextMenuPolicy(popup ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TVehicleComboBox::SetDesignWidth(int width) {
    designWidth_ = width;
    setFixedWidth(std::max(width, int(width * fontMetrics().height() / kDesignLineHeight)));
}

void TVehicleComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange && designWidth_ > 0)
        SetDesignWidth(designWidth_);
}

/*
 * Shows a tree of caption and value rows as a two-column tree view whose values are edited in
 * place. The row objects own the data and their children; the model keeps no copy and hands out
 * indexes that point straight at the rows, so the view is reset before rows are destroyed. Row
 * setters report through the grid to the model. Edits travel from the delegate's editor, if the
 * user modified it, through ValueEdited to the row and out as a signal. BeginUpdate and EndUpdate
 * bracket changes of structure, and the outermost end rebuilds the view.
 */
#include "platform/widgets/cxVerticalGrid.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGridSite.h"
#include "platform/widgets/dxOffice11.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Shared by sizeHint and the drawing methods: the measured height fits the wrapped text only while
// both subtract the same padding.
constexpr int kPadding = 3;
constexpr int kDividerGrip = 3;
// Name of a dynamic property on the editor widgets. User input sets it, setEditorData clears it,
// and setModelData writes nothing without it.
const char* const kModified = "cxModified";
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxVerticalGridRow

TcxVerticalGridRow::TcxVerticalGridRow(TcxVerticalGrid& grid, bool category,
                                       TcxVerticalGridRow* parent)
    : grid_(grid), category_(category), parent_(parent) {}

// The position is searched for on each call, in time linear in the number of siblings, so that no
// stored number has to be kept right when rows come and go. A row not found gives -1, which the
// model turns into an invalid index.
int TcxVerticalGridRow::IndexInParent() const {
    const auto& siblings = parent_ ? parent_->children_ : grid_.rows_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

// A top row has level 0. Since the root is decorated, a row's cell begins at (Level() + 1) times
// the indentation, which sizeHint and drawRow both count on.
int TcxVerticalGridRow::Level() const {
    int level = 0;
    for (const TcxVerticalGridRow* row = parent_; row; row = row->parent_)
        ++level;
    return level;
}

void TcxVerticalGridRow::Changed() {
    grid_.RowChanged(this);
}

void TcxVerticalGridRow::SetCaption(const QString& caption) {
    caption_ = caption;
    Changed();
}

void TcxVerticalGridRow::SetValue(const QVariant& value) {
    value_ = value;
    Changed();
}

QString TcxVerticalGridRow::DisplayText() const {
    return value_.isValid() && !value_.isNull() ? value_.toString() : QString();
}

// The model's flags and createEditor both ask this, so one condition decides whether an editor
// opens. A hyperlink row is excluded because a click on its value follows the link.
bool TcxVerticalGridRow::Editable() const {
    return !category_ && grid_.AllowEditing() && !properties_.ReadOnly &&
           properties_.Kind != ekHyperlink;
}

void TcxVerticalGridRow::SetExpanded(bool expanded) {
    if (expanded_ == expanded)
        return;
    // The flag is stored before the view is told. During an update the grid ignores the call and
    // Refresh applies the flag later; otherwise the view's expanded or collapsed signal writes the
    // same value back, so nothing loops.
    expanded_ = expanded;
    grid_.RowExpandedChanged(this);
}

void TcxVerticalGridRow::SetHeaderTextColor(const QColor& color) {
    headerColor_ = color;
    Changed();
}

void TcxVerticalGridRow::SetValueTextColor(const QColor& color) {
    valueColor_ = color;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// The model of the rows: column 0 the row headers, column 1 the values.

class TcxVerticalGridModel : public QAbstractItemModel {
public:
    explicit TcxVerticalGridModel(TcxVerticalGrid& grid) : QAbstractItemModel(&grid), grid_(grid) {}

    // The pair is empty because the model has no data of its own to rebuild. It makes the view
    // drop its indexes, and with them the current cell and the expanded state, which Refresh puts
    // back.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

    TcxVerticalGridRow* RowOf(const QModelIndex& index) const {
        // The internal pointer is a row only in this model's own indexes. An index of another
        // model must not be cast, so it gives null like an invalid one.
        return index.isValid() && index.model() == this
                   ? static_cast<TcxVerticalGridRow*>(index.internalPointer())
                   : nullptr;
    }

    QModelIndex IndexOf(const TcxVerticalGridRow* row, int column) const {
        if (!row)
            return QModelIndex();
        const int position = row->IndexInParent();
        return position < 0 ? QModelIndex()
                            : createIndex(position, column, const_cast<TcxVerticalGridRow*>(row));
    }

    void RowChanged(const TcxVerticalGridRow* row) {
        const QModelIndex first = IndexOf(row, 0);
        // Both cells are reported, because the setters share this path whether they touch the
        // caption, the value or a colour.
        if (first.isValid())
            emit dataChanged(first, IndexOf(row, 1));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (column < 0 || column > 1)
            return QModelIndex();
        if (!parent.isValid()) {
            if (row < 0 || row >= grid_.TopRowCount())
                return QModelIndex();
            return createIndex(row, column, grid_.TopRow(row));
        }
        const TcxVerticalGridRow* owner = RowOf(parent);
        if (!owner || row < 0 || row >= owner->ChildCount())
            return QModelIndex();
        return createIndex(row, column, owner->Child(row));
    }

    QModelIndex parent(const QModelIndex& child) const override {
        const TcxVerticalGridRow* row = RowOf(child);
        // Parents are named by their column 0 index, and rowCount reports no children under column
        // 1. The two must agree, or the tree view would find the same children twice or not at
        // all.
        return row && row->Parent() ? IndexOf(row->Parent(), 0) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return grid_.TopRowCount();
        if (parent.column() != 0)
            return 0;
        const TcxVerticalGridRow* row = RowOf(parent);
        return row ? row->ChildCount() : 0;
    }

    int columnCount(const QModelIndex&) const override { return 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        const TcxVerticalGridRow* row = RowOf(index);
        if (!row)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(row->Caption()) : QVariant(row->DisplayText());
        case Qt::EditRole:
            // The edit role gives the value with its own type, while the display role gives text.
            return index.column() == 0 ? QVariant(row->Caption()) : row->Value();
        case Qt::ToolTipRole:
            return row->Hint().isEmpty() ? QVariant() : QVariant(row->Hint());
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const TcxVerticalGridRow* row = RowOf(index);
        if (!row)
            return Qt::NoItemFlags;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Categories and read-only rows stay enabled and can become the current row; they merely
        // lack the editable flag.
        if (index.column() == 1 && row->Editable())
            result |= Qt::ItemIsEditable;
        return result;
    }

private:
    TcxVerticalGrid& grid_;
};

// ---------------------------------------------------------------------------------------------
// The memo editor: the text in the cell and a button that opens a larger box for it.

namespace {

class TcxMemoPopupEdit : public QWidget {
public:
    TcxMemoPopupEdit(QWidget* parent, bool upperCase) : QWidget(parent), upperCase_(upperCase) {
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        label_ = new QLabel(this);
        label_->setTextFormat(Qt::PlainText);
        label_->setIndent(kPadding);
        button_ = new QToolButton(this);
        button_->setText(QStringLiteral("..."));
        button_->setToolTip(QStringLiteral("Edit the text"));
        layout->addWidget(label_, 1);
        layout->addWidget(button_);
        // Focus given to the editor lands on the button, so that the larger box can be opened from
        // the keyboard.
        setFocusProxy(button_);
        connect(button_, &QToolButton::clicked, this, [this] { OpenPopup(); });
    }

    QString Text() const { return text_; }
    void SetText(const QString& text) {
        text_ = text;
        // Line breaks become blanks in the label alone, as the cell shows one line; text_ keeps
        // them for the popup and for writing back.
        label_->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    void OpenPopup() {
        // The dialog lives on the stack and owns the text box, which therefore still exists when
        // exec has returned and its text is read. Cancelling leaves text_ as it was.
        QDialog popup(this, Qt::Popup);
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* edit = new QPlainTextEdit(&popup);
        edit->setPlainText(text_);
        // Connected after the text has been filled in, so that opening the popup does not convert
        // an existing text. The first change then converts all of it.
        if (upperCase_) {
            connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
                const QString text = edit->toPlainText();
                const QString upper = text.toUpper();
                if (text == upper)
                    return;
                QTextCursor cursor = edit->textCursor();
                const int position = cursor.position();
                // setPlainText would raise textChanged again and run this handler inside itself.
                const QSignalBlocker blocker(edit);
                edit->setPlainText(upper);
                cursor = edit->textCursor();
                // Replacing the text moves the cursor to the start, so it is put back. Upper case
                // can differ in length ("ß" becomes "SS"), and the limit keeps the position inside
                // the new text.
                cursor.setPosition(std::min(position, int(upper.size())));
                edit->setTextCursor(cursor);
            });
        }
        layout->addWidget(edit);
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &popup);
        connect(buttons, &QDialogButtonBox::accepted, &popup, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &popup, &QDialog::reject);
        layout->addWidget(buttons);
        popup.resize(std::max(width(), 240), 160);
        popup.move(mapToGlobal(QPoint(0, height())));
        // Accepting an unchanged text does not mark the editor, so the row is not written and no
        // edit is reported.
        if (popup.exec() == QDialog::Accepted && edit->toPlainText() != text_) {
            SetText(edit->toPlainText());
            setProperty(kModified, true);
        }
    }

private:
    bool upperCase_;
    QString text_;
    QLabel* label_;
    QToolButton* button_;
};

// Turns what the user types into upper case, keeping the cursor where it was.
void MakeUpperCase(QLineEdit* edit) {
    // textEdited is raised by typing but not by setText. The correction below therefore does not
    // call this handler again, and a text filled in by the delegate keeps its case until the user
    // edits it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int position = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(position);
    });
}

// The value written back keeps the type of the value the row had: numbers stay numbers, texts
// stay texts.
QVariant Retyped(const QVariant& original, const QVariant& edited) {
    // The row's former value decides, not the editor: a row that held the text "5" gets "7" from a
    // spin box at 7, while one that held the integer 5 gets the number 7. A row without a value
    // counts as text.
    const int type = original.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
        return edited;
    return edited.toString();
}

// Paints the cells and creates, fills and reads their editors. createEditor, setEditorData and
// setModelData switch on the same Kind, and the static casts in the latter two rely on it: a row's
// Kind must not change while its editor is open.
class TcxVGridDelegate : public QStyledItemDelegate {
public:
    explicit TcxVGridDelegate(TcxVerticalGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TcxVerticalGridRow* row = grid_.RowOf(index);
        // A category spans both columns and is painted whole by the grid's drawRow.
        if (!row || row->IsCategory())
            return;
        TcxVGridDrawInfo info{option.rect, row, grid_.FocusedRow() == row, grid_.hasFocus()};
        painter->save();
        painter->setClipRect(option.rect);
        if (index.column() == 0) {
            // A callback that returns true has drawn the cell itself. Without one, or when it
            // returns false, the default drawing follows. Either way the work is clipped to the
            // cell, and the painter's state is restored afterwards.
            if (!grid_.OnDrawRowHeader || !grid_.OnDrawRowHeader(*painter, info))
                grid_.DrawRowHeaderDefault(*painter, info);
        } else if (!grid_.OnDrawValue || !grid_.OnDrawValue(*painter, info)) {
            grid_.DrawValueDefault(*painter, info);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        const TcxVerticalGridRow* row = grid_.RowOf(index);
        int height = metrics.height() + 2 * kPadding;
        if (row && !row->IsCategory()) {
            // The caption loses the indent of its level: with a header width of 120, an
            // indentation of 14 and level 1 it has 120 - 14 * 2 = 92 pixels, of which 86 remain
            // for text after the padding. The lower limit of 16 keeps the wrapping workable in a
            // very narrow column.
            const int width =
                index.column() == 0
                    ? grid_.RowHeaderWidth() - grid_.indentation() * (row->Level() + 1)
                    : grid_.viewport()->width() - grid_.RowHeaderWidth();
            const QString text = index.column() == 0 ? row->Caption() : row->DisplayText();
            const QRect bounds = metrics.boundingRect(
                QRect(0, 0, std::max(width - 2 * kPadding, 16), 100000), Qt::TextWordWrap, text);
            height = std::max(height, bounds.height() + 2 * kPadding);
            // Rows with these editors are at least as high as a spin box, so that the editor fits
            // into the cell and the row need not grow when it opens.
            if (index.column() == 1 && row->Properties().Kind != ekText &&
                row->Properties().Kind != ekHyperlink)
                height = std::max(height, QSpinBox().sizeHint().height());
        } else {
            height += 2;
        }
        // Only the height counts here: column 0 has a fixed width and the last one stretches. The
        // tree view takes the larger height of the two cells, so a long caption makes room for its
        // value too.
        return QSize(64, height);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        TcxVerticalGridRow* row = grid_.RowOf(index);
        if (!row || !row->Editable() || index.column() != 1)
            return nullptr;
        const TcxVGridEditorProperties& properties = row->Properties();
        QWidget* editor = nullptr;
        switch (properties.Kind) {
        case ekText: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (properties.UpperCase)
                MakeUpperCase(edit);
            connect(edit, &QLineEdit::textEdited, edit,
                    [edit] { edit->setProperty(kModified, true); });
            editor = edit;
            break;
        }
        case ekCheckBox: {
            auto* box = new QCheckBox(parent);
            box->setAutoFillBackground(true);
            connect(box, &QCheckBox::clicked, box, [box] { box->setProperty(kModified, true); });
            editor = box;
            break;
        }
        case ekSpinInteger: {
            auto* spin = new QSpinBox(parent);
            // The full range of int, as the default of 0 to 99 would clip the row's value when it
            // is filled in.
            spin->setRange(INT_MIN, INT_MAX);
            spin->setFrame(false);
            // valueChanged is also raised by setValue, unlike textEdited and clicked above. This
            // is why setEditorData clears the mark after it has filled the editor.
            connect(spin, &QSpinBox::valueChanged, spin,
                    [spin] { spin->setProperty(kModified, true); });
            editor = spin;
            break;
        }
        case ekSpinFloat: {
            auto* spin = new QDoubleSpinBox(parent);
            spin->setRange(-1e15, 1e15);
            // The box rounds what it shows, 0.1234567 to 0.123457. As an unmodified editor is not
            // written back, looking at a value does not cost it its further digits.
            spin->setDecimals(6);
            spin->setFrame(false);
            connect(spin, &QDoubleSpinBox::valueChanged, spin,
                    [spin] { spin->setProperty(kModified, true); });
            editor = spin;
            break;
        }
        case ekMemo:
            editor = new TcxMemoPopupEdit(parent, properties.UpperCase);
            break;
        case ekPickList: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // The user may type a value that is not in the list; it is used for this row but not
            // added to the items.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setFrame(false);
            combo->addItems(properties.PickItems);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            if (properties.UpperCase)
                MakeUpperCase(combo->lineEdit());
            // Typing and choosing from the list raise different signals, so both have to mark the
            // combo box. Neither is raised by setEditText in setEditorData.
            connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                    [combo] { combo->setProperty(kModified, true); });
            connect(combo, &QComboBox::activated, combo,
                    [combo] { combo->setProperty(kModified, true); });
            // Keys typed into an editable combo box go to its inner line edit, so Enter and Tab
            // have to be caught there as well. The event filter maps the line edit back to the
            // combo box.
            combo->lineEdit()->installEventFilter(const_cast<TcxVGridDelegate*>(this));
            editor = combo;
            break;
        }
        case ekHyperlink:
            return nullptr;
        }
        editor->installEventFilter(const_cast<TcxVGridDelegate*>(this));
        // The grid learns of the editor before the signal, so that it is known when a handler
        // runs. A handler can set up the widget but not its value, because the view calls
        // setEditorData afterwards.
        grid_.EditorCreated(editor);
        emit grid_.InitEdit(row, editor);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TcxVerticalGridRow* row = grid_.RowOf(index);
        if (!row)
            return;
        // The editors are filled from the row's text rather than its typed value. In a spin box,
        // text that is no number shows as 0, which stays out of the row unless the user changes
        // it.
        const QString text = row->DisplayText();
        const TcxVGridEditorProperties& properties = row->Properties();
        switch (properties.Kind) {
        case ekText:
            static_cast<QLineEdit*>(editor)->setText(text);
            break;
        case ekCheckBox:
            // Whatever does not match ValueChecked, an empty value included, shows as unchecked.
            // DrawValueDefault compares in the same way, so the painted mark and the editor agree.
            static_cast<QCheckBox*>(editor)->setChecked(
                text.compare(properties.ValueChecked, Qt::CaseInsensitive) == 0);
            break;
        case ekSpinInteger:
            static_cast<QSpinBox*>(editor)->setValue(text.trimmed().toInt());
            break;
        case ekSpinFloat:
            static_cast<QDoubleSpinBox*>(editor)->setValue(text.trimmed().toDouble());
            break;
        case ekMemo:
            static_cast<TcxMemoPopupEdit*>(editor)->SetText(text);
            break;
        case ekPickList:
            static_cast<QComboBox*>(editor)->setEditText(text);
            break;
        case ekHyperlink:
            break;
        }
        // Comes last, because filling a spin box has just set the mark.
        editor->setProperty(kModified, false);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        TcxVerticalGridRow* row = grid_.RowOf(index);
        // Only what the user changed is written: opening and leaving an editor changes nothing.
        if (!row || !editor->property(kModified).toBool())
            return;
        const TcxVGridEditorProperties& properties = row->Properties();
        QVariant value;
        switch (properties.Kind) {
        case ekText:
            value = static_cast<QLineEdit*>(editor)->text();
            break;
        case ekCheckBox:
            value = static_cast<QCheckBox*>(editor)->isChecked() ? properties.ValueChecked
                                                                 : properties.ValueUnchecked;
            break;
        case ekSpinInteger:
            value = Retyped(row->Value(), static_cast<QSpinBox*>(editor)->value());
            break;
        case ekSpinFloat:
            value = Retyped(row->Value(), static_cast<QDoubleSpinBox*>(editor)->value());
            break;
        case ekMemo:
            value = static_cast<TcxMemoPopupEdit*>(editor)->Text();
            break;
        case ekPickList:
            value = static_cast<QComboBox*>(editor)->currentText();
            break;
        case ekHyperlink:
            return;
        }
        // Cleared before the row is told: an editor that is committed again while it closes then
        // writes nothing a second time.
        editor->setProperty(kModified, false);
        grid_.ValueEdited(row, value);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // Within the viewport: the editor's button (spin arrows, drop-down) stands at its right
        // end and must not be cut off at the sheet's edge.
        QRect rect = option.rect.adjusted(0, 0, -1, -1);
        if (const QWidget* viewport = editor->parentWidget())
            rect.setRight(std::min(rect.right(), viewport->width() - 1));
        editor->setGeometry(rect);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Ctrl+Tab is left to the default handling.
            const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                             !(key->modifiers() & Qt::ControlModifier);
            if (enter || tab) {
                QWidget* editor = qobject_cast<QWidget*>(object);
                // When the key came from a combo box's inner line edit, the editor known to the
                // view is the combo box around it, and that one must be committed and closed.
                if (auto* combo =
                        qobject_cast<QComboBox*>(editor ? editor->parentWidget() : nullptr))
                    editor = combo;
                if (editor) {
                    // The commit comes before the close, as the value is read from the editor
                    // widget. NoHint keeps the view from choosing the next cell itself; the grid
                    // does so below.
                    emit const_cast<TcxVGridDelegate*>(this)->commitData(editor);
                    emit const_cast<TcxVGridDelegate*>(this)->closeEditor(editor, NoHint);
                    // Enter moves on to the next value. Tab leaves the grid's editing through
                    // LeaveByTab, which gets true for a plain Tab and false for Shift+Tab or a
                    // back tab.
                    if (enter)
                        grid_.FocusNextEditorRow();
                    else
                        grid_.LeaveByTab(key->key() == Qt::Key_Tab &&
                                         !(key->modifiers() & Qt::ShiftModifier));
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TcxVerticalGrid& grid_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TcxVerticalGrid

TcxVerticalGrid::TcxVerticalGrid(QWidget* parent)
    : QTreeView(parent), model_(new TcxVerticalGridModel(*this)) {
    setObjectName(QStringLiteral("VerticalGrid"));
    MarkAsGridView(*this);
    // The model comes before the header settings, since the resize mode of section 0 can be set
    // only once that column exists.
    setModel(model_);
    setItemDelegate(new TcxVGridDelegate(*this));
    header()->hide();
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Captions and values wrap, so rows differ in height and each has to be measured.
    setUniformRowHeights(false);
    setWordWrap(true);
    setIndentation(14);
    setRootIsDecorated(true);
    // The focused row is painted by the grid itself: a selection would colour it twice.
    setSelectionMode(QAbstractItemView::NoSelection);
    setAllColumnsShowFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, no move events arrive while the buttons are up, and the cursor could not
    // change over the divider.
    setMouseTracking(true);
    SetAllowEditing(true);
    // Expanding and folding by the user is noted in the row, because the view forgets it on a
    // model reset and Refresh restores it from there.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (TcxVerticalGridRow* row = RowOf(index))
            row->expanded_ = true;
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (TcxVerticalGridRow* row = RowOf(index))
            row->expanded_ = false;
    });
    ApplyColumnWidths();
}

TcxVerticalGrid::~TcxVerticalGrid() {
    // The grid goes with its owner's widget, after the owner's members: letting go of the model
    // moves the focus, and no handler of the owner may hear of it.
    blockSignals(true);
    // The model reads the rows: it must not be asked anything while they go.
    setModel(nullptr);
}

TcxVerticalGridRow* TcxVerticalGrid::AddRow(bool category, const QString& caption,
                                            TcxVerticalGridRow* parent) {
    auto row = std::make_unique<TcxVerticalGridRow>(*this, category, parent);
    // Set directly instead of through SetCaption: the row is not in the tree yet, so there is no
    // cell to report as changed.
    row->caption_ = caption;
    // The vectors hold pointers to the rows, so the returned address stays valid when siblings are
    // added, until the row is deleted or the rows are cleared.
    TcxVerticalGridRow* result = row.get();
    // A single call rebuilds the view at its end. When many rows are added, an outer BeginUpdate
    // and EndUpdate pair reduces that to one rebuild.
    BeginUpdate();
    (parent ? parent->children_ : rows_).push_back(std::move(row));
    EndUpdate();
    return result;
}

TcxVerticalGridRow* TcxVerticalGrid::AddCategory(const QString& caption,
                                                 TcxVerticalGridRow* parent) {
    return AddRow(true, caption, parent);
}

TcxVerticalGridRow* TcxVerticalGrid::AddEditorRow(const QString& caption,
                                                  TcxVerticalGridRow* parent) {
    return AddRow(false, caption, parent);
}

void TcxVerticalGrid::DeleteRow(TcxVerticalGridRow* row) {
    if (!row)
        return;
    BeginUpdate();
    // Forgotten before the current cell is cleared below, so that FocusedRowChanged does not hand
    // out the row that is about to be deleted.
    if (lastFocused_ == row)
        lastFocused_ = nullptr;
    auto& siblings = row->parent_ ? row->parent_->children_ : rows_;
    const int position = row->IndexInParent();
    // Closing the editor and clearing the current cell first keeps the view off the row's memory.
    CancelEdit();
    setCurrentIndex(QModelIndex());
    // The view's indexes hold plain pointers to rows. It has to let go of them before the erase
    // destroys this row together with its children.
    model_->Reset();
    if (position >= 0)
        siblings.erase(siblings.begin() + position);
    EndUpdate();
}

void TcxVerticalGrid::ClearRows() {
    BeginUpdate();
    // The same order as in DeleteRow: close the editor, forget the focus, reset the view, and
    // destroy the rows last.
    CancelEdit();
    lastFocused_ = nullptr;
    setCurrentIndex(QModelIndex());
    model_->Reset();
    rows_.clear();
    EndUpdate();
}

void TcxVerticalGrid::BeginUpdate() {
    if (updateCount_++ == 0)
        setUpdatesEnabled(false);
}

void TcxVerticalGrid::EndUpdate() {
    if (updateCount_ == 0)
        return;
    // Pairs may nest. An outer BeginUpdate makes the count 1, an AddRow inside takes it to 2 and
    // back to 1, and the view is rebuilt when the outer EndUpdate reaches 0. An EndUpdate without
    // a beginning is ignored above.
    if (--updateCount_ > 0) {
        refreshPending_ = true;
        return;
    }
    // Rows are added without insert notices, so the view learns of them through this reset.
    // Painting is switched on again after it, when view and rows agree.
    Refresh();
    setUpdatesEnabled(true);
}

void TcxVerticalGrid::Refresh() {
    refreshPending_ = false;
    TcxVerticalGridRow* focused = lastFocused_;
    model_->Reset();
    for (TcxVerticalGridRow* row : AllRows()) {
        // Parents come before their children in AllRows, so the branches are opened from the top
        // down.
        if (row->IsCategory() || row->ChildCount() > 0)
            setExpanded(IndexOf(row), row->expanded_);
    }
    if (focused) {
        const auto rows = AllRows();
        // The remembered pointer is compared with the rows in the tree before it is used, so that
        // a row no longer there is dropped without being touched. NoUpdate moves the current cell
        // and leaves the selection alone.
        if (std::find(rows.begin(), rows.end(), focused) != rows.end())
            selectionModel()->setCurrentIndex(IndexOf(focused, 1), QItemSelectionModel::NoUpdate);
        else
            lastFocused_ = nullptr;
    }
    ApplyColumnWidths();
}

// Lists the rows depth first, a parent before its children, including those hidden in folded
// branches. The lambda goes through a std::function because it has to call itself.
std::vector<TcxVerticalGridRow*> TcxVerticalGrid::AllRows() const {
    std::vector<TcxVerticalGridRow*> result;
    std::function<void(const std::vector<std::unique_ptr<TcxVerticalGridRow>>&)> walk =
        [&](const std::vector<std::unique_ptr<TcxVerticalGridRow>>& rows) {
            for (const auto& row : rows) {
                result.push_back(row.get());
                walk(row->children_);
            }
        };
    walk(rows_);
    return result;
}

TcxVerticalGridRow* TcxVerticalGrid::FocusedRow() const {
    return RowOf(currentIndex());
}

void TcxVerticalGrid::SetFocusedRow(TcxVerticalGridRow* row) {
    const QModelIndex index = IndexOf(row, 1);
    // A null row ends here as well: IndexOf gives an invalid index for it, so it is not
    // dereferenced below.
    if (!index.isValid())
        return;
    // A row inside a folded branch has no place in the view, so its ancestors are opened before it
    // becomes current.
    for (TcxVerticalGridRow* parent = row->Parent(); parent; parent = parent->Parent())
        parent->SetExpanded(true);
    setCurrentIndex(index);
}

void TcxVerticalGrid::MakeRowVisible(TcxVerticalGridRow* row) {
    const QModelIndex index = IndexOf(row, 0);
    if (index.isValid())
        scrollTo(index);
}

void TcxVerticalGrid::ScrollToTop() {
    scrollToTop();
}

TcxVerticalGridRow* TcxVerticalGrid::RowAt(const QPoint& viewportPosition) const {
    return RowOf(indexAt(viewportPosition));
}

QModelIndex TcxVerticalGrid::IndexOf(const TcxVerticalGridRow* row, int column) const {
    return model_->IndexOf(row, column);
}

TcxVerticalGridRow* TcxVerticalGrid::RowOf(const QModelIndex& index) const {
    return model_->RowOf(index);
}

void TcxVerticalGrid::SetRowHeaderWidth(int width) {
    // Limited before the comparison: asking for 5 when the width is already 16 changes nothing and
    // raises no signal.
    width = std::max(width, 16);
    if (rowHeaderWidth_ == width)
        return;
    rowHeaderWidth_ = width;
    ApplyColumnWidths();
    emit RowHeaderWidthChanged(width);
}

void TcxVerticalGrid::ApplyColumnWidths() {
    header()->resizeSection(0, rowHeaderWidth_);
    // The column widths decide where captions and values wrap, and so how high the rows are. They
    // are therefore laid out anew here, and this method also runs when the grid is resized.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TcxVerticalGrid::SetAllowEditing(bool value) {
    allowEditing_ = value;
    // CurrentChanged opens the editor as soon as an editable value cell becomes current. Moving to
    // the next row after Enter relies on it to continue the editing there.
    setEditTriggers(value ? QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

void TcxVerticalGrid::CancelEdit() {
    // An editor the view has closed already lives on only until its deferred deletion.
    if (!editor_ || state() != QAbstractItemView::EditingState)
        return;
    // Forgetting the changes first, so that closing does not write them.
    editor_->setProperty(kModified, false);
    closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
}

void TcxVerticalGrid::EditorCreated(QWidget* editor) {
    editor_ = editor;
}

void TcxVerticalGrid::SetBackgroundBitmap(const QImage& bitmap) {
    background_ = bitmap;
    viewport()->update();
}

void TcxVerticalGrid::SetCategoryTextColor(const QColor& color) {
    categoryColor_ = color;
    viewport()->update();
}

void TcxVerticalGrid::RowChanged(TcxVerticalGridRow* row) {
    // Nothing is reported during an update: rows may have been added that the view does not know
    // yet, and the reset at the end shows the new state anyway.
    if (updateCount_ == 0)
        model_->RowChanged(row);
}

void TcxVerticalGrid::RowExpandedChanged(TcxVerticalGridRow* row) {
    if (updateCount_ == 0)
        setExpanded(IndexOf(row), row->expanded_);
}

void TcxVerticalGrid::ValueEdited(TcxVerticalGridRow* row, const QVariant& value) {
    // An edit that ends in the same value is not reported. Values set by the program go through
    // SetValue instead, which updates the view but does not raise Edited.
    if (row->value_ == value)
        return;
    row->value_ = value;
    model_->RowChanged(row);
    // The signal comes last, so that a handler reads the new value, and the row is not used here
    // afterwards.
    emit Edited(row);
}

void TcxVerticalGrid::FocusNextEditorRow() {
    QModelIndex index = currentIndex();
    // indexBelow walks the rows as displayed, so those in folded branches are passed over, and the
    // loop skips categories. On the last row the index becomes invalid and the current cell stays.
    for (index = indexBelow(index); index.isValid(); index = indexBelow(index)) {
        const TcxVerticalGridRow* row = RowOf(index);
        if (row && !row->IsCategory())
            break;
    }
    if (index.isValid())
        setCurrentIndex(QModelIndex(index).siblingAtColumn(1));
}

void TcxVerticalGrid::DrawRowHeaderDefault(QPainter& painter, const TcxVGridDrawInfo& info) const {
    // A background bitmap has already been painted by paintEvent, and a fill would cover it.
    if (background_.isNull())
        painter.fillRect(info.Rect, MixColors(SysColor(clBtnFace), SysColor(clWindow), 50));
    if (info.Focused)
        painter.fillRect(info.Rect, MixColors(SysColor(clHighlight), SysColor(clWindow),
                                              info.GridFocused ? 45 : 20));
    const QColor color = info.Row->HeaderTextColor().isValid() ? info.Row->HeaderTextColor()
                                                               : SysColor(clWindowText);
    painter.setPen(color);
    painter.drawText(info.Rect.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, info.Row->Caption());
}

void TcxVerticalGrid::DrawValueDefault(QPainter& painter, const TcxVGridDrawInfo& info) const {
    // Unlike the header cell, a value cell gets neither a fill nor a focus colour here.
    const TcxVerticalGridRow& row = *info.Row;
    const QRect textRect = info.Rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QColor color =
        row.ValueTextColor().isValid() ? row.ValueTextColor() : SysColor(clWindowText);
    switch (row.Properties().Kind) {
    case ekCheckBox: {
        QStyleOptionButton option;
        option.initFrom(this);
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
        // The indicator is centred in the height of the cell: in a row of 25 pixels a box of 13
        // starts (25 - 13) / 2 = 6 pixels down.
        option.rect =
            QRect(textRect.left(), info.Rect.top() + (info.Rect.height() - size) / 2, size, size);
        const bool checked =
            row.DisplayText().compare(row.Properties().ValueChecked, Qt::CaseInsensitive) == 0;
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        return;
    }
    case ekHyperlink: {
        QFont link = font();
        link.setUnderline(true);
        painter.setFont(link);
        painter.setPen(row.ValueTextColor().isValid() ? row.ValueTextColor()
                                                      : SysColor(clHotLight));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         row.DisplayText());
        return;
    }
    default:
        painter.setPen(color);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         row.DisplayText());
        return;
    }
}

void TcxVerticalGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    TcxVerticalGridRow* row = RowOf(index);
    if (!row)
        return;
    const QColor lineColor = SysColor(clBtnFace).darker(110);
    QRect rect = option.rect;
    // Widened to the whole viewport, so that category bands and the line under the row run across
    // both columns.
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    if (row->IsCategory()) {
        if (background_.isNull()) {
            const QColor face = dxOffice11Colors().themed ? dxOffice11Colors().lightGroupCaption
                                                          : SysColor(clBtnFace);
            painter->fillRect(rect, face);
        }
        if (currentIndex().isValid() && RowOf(currentIndex()) == row)
            painter->fillRect(
                rect, MixColors(SysColor(clHighlight), SysColor(clWindow), hasFocus() ? 45 : 20));
        // The expand mark stands in the indent of the category's own level: at level 1 with an
        // indentation of 14 it takes x 14 to 27, and the caption starts at 27 + 3 = 30. It is
        // drawn here because the base drawRow is not called for categories.
        const int level = row->Level();
        const QRect branches(level * indentation(), rect.top(), indentation(), rect.height());
        drawBranches(painter, branches, index);
        QFont bold = font();
        bold.setBold(true);
        painter->setFont(bold);
        QColor color = row->HeaderTextColor();
        // A colour given to the row wins. The grid's category colour applies to top categories
        // only, and nested ones use the window text colour.
        if (!color.isValid())
            color =
                level == 0 && categoryColor_.isValid() ? categoryColor_ : SysColor(clWindowText);
        painter->setPen(color);
        painter->drawText(rect.adjusted(branches.right() + kPadding, 0, -kPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row->Caption());
        // The painter is shared with the rows that follow, which must not inherit the bold font.
        painter->setFont(font());
    } else {
        // The indent of nested rows continues the colour of the categories they belong to.
        const int indent = (row->Level() + 1) * indentation();
        if (background_.isNull()) {
            const QColor face = dxOffice11Colors().themed ? dxOffice11Colors().lightGroupCaption
                                                          : SysColor(clBtnFace);
            painter->fillRect(QRect(0, rect.top(), indent, rect.height()), face);
        }
        // Called after the indent has been filled, so that the branch marks lie on top of it. It
        // also has the delegate paint the two cells.
        QTreeView::drawRow(painter, option, index);
        painter->setPen(lineColor);
        // The divider takes the last pixel of the header column, x 119 at a width of 120.
        painter->drawLine(QPoint(rowHeaderWidth_ - 1, rect.top()),
                          QPoint(rowHeaderWidth_ - 1, rect.bottom()));
    }
    // Set again because the category branch has left the pen in its caption's colour.
    painter->setPen(lineColor);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

void TcxVerticalGrid::paintEvent(QPaintEvent* event) {
    if (!background_.isNull()) {
        // The painter lives in this block so that it is finished before the base class opens its
        // own on the same viewport.
        QPainter painter(viewport());
        // The bitmap is aligned with the grid's corner, not the viewport's: if a frame puts the
        // viewport at (1, 1), it is drawn from (-1, -1). It does not move when the rows scroll.
        painter.drawImage(-viewport()->mapTo(this, QPoint(0, 0)), background_);
    }
    QTreeView::paintEvent(event);
}

void TcxVerticalGrid::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    ApplyColumnWidths();
}

bool TcxVerticalGrid::NearDivider(int x) const {
    // At a header width of 120 this takes in x 117 to 123.
    return std::abs(x - rowHeaderWidth_) <= kDividerGrip;
}

void TcxVerticalGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && NearDivider(position.x())) {
        // The press is kept from the base class, which would otherwise make the row under it
        // current and open its editor.
        draggingDivider_ = true;
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TcxVerticalGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (draggingDivider_) {
        // Both columns keep at least 24 pixels. The inner maximum keeps the upper limit from
        // falling below the lower one, which std::clamp does not allow: a viewport of 40 would
        // give 16.
        SetRowHeaderWidth(std::clamp(position.x(), 24, std::max(24, viewport()->width() - 24)));
        event->accept();
        return;
    }
    viewport()->setCursor(NearDivider(position.x()) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(event);
}

void TcxVerticalGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // The end of a divider drag is no click, so it neither reaches the base class nor follows a
    // link.
    if (draggingDivider_) {
        draggingDivider_ = false;
        event->accept();
    } else {
        QTreeView::mouseReleaseEvent(event);
        const QModelIndex index = indexAt(position);
        TcxVerticalGridRow* row = RowOf(index);
        if (event->button() == Qt::LeftButton && row && index.column() == 1 &&
            row->Properties().Kind == ekHyperlink && !row->IsCategory())
            emit HyperlinkClicked(row);
    }
    // Raised for any button and after a divider drag too, with the position in viewport
    // coordinates.
    emit MouseUp(event->button(), position);
}

bool TcxVerticalGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TcxVerticalGridRow* row = RowAt(help->pos());
        if (row && !row->Hint().isEmpty())
            // A hint is text: markup in it (a value from outside) is shown, never obeyed.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(row->Hint(), Qt::WhiteSpaceNormal),
                               viewport());
        else
            QToolTip::hideText();
        // Handled here in all cases, as the base class would show the model's tooltip text in its
        // own way.
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void TcxVerticalGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The value cell is the current one of every row, so that its editor opens.
    if (current.isValid() && current.column() == 0 && RowOf(current) &&
        !RowOf(current)->IsCategory()) {
        // Queued, because changing the current cell inside its own change notice would nest one
        // change in the other. By the time it runs the user may have moved on or the row may be
        // gone, so the persistent index is checked first.
        QMetaObject::invokeMethod(
            this,
            [this, index = QPersistentModelIndex(current)] {
                if (index.isValid() && currentIndex() == index)
                    setCurrentIndex(QModelIndex(index).siblingAtColumn(1));
            },
            Qt::QueuedConnection);
    }
    QTreeView::currentChanged(current, previous);
    TcxVerticalGridRow* row = RowOf(current);
    // Rows are compared, not cells: the step from the caption to the value of the same row raises
    // no signal.
    if (row != lastFocused_) {
        TcxVerticalGridRow* before = lastFocused_;
        // Stored before the signal, so that a handler which moves the focus again starts from the
        // right row.
        lastFocused_ = row;
        emit FocusedRowChanged(before, row);
    }
}

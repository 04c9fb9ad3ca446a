/*
 * Carries out edit commands and queries on a widget whose class is found at run time. Two lookups
 * do the sorting: LineEditOf finds a single-line editor, and MultiLineOf wraps either kind of
 * multi-line edit; a widget that neither recognises has no text. The per-control functions build
 * on these lookups, and the ActiveControl functions apply them to the widget that has the focus at
 * that moment. Nothing is remembered between calls, so a test and the command after it each look
 * up the focus anew.
 */
#include "foundation/kpfEditFuncs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <limits>

namespace {

// The line edit that carries a control's text: the control itself, or the editor inside an
// editable combo box or a spin box.
QLineEdit* LineEditOf(QWidget* control) {
    // qobject_cast answers null for a null pointer, so a null control passes through all three
    // casts and comes out as null. Callers rely on this when nothing has the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    // A combo box that is not editable has no line edit and so counts as a control without text.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the editor is found as a direct
    // child instead.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// A multi-line text control, whichever of the two kinds it is.
struct MultiLine {
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;
    // The members below use plain whenever rich is null, so this test must succeed before any of
    // them is called.
    explicit operator bool() const { return rich || plain; }
    QTextCursor Cursor() const { return rich ? rich->textCursor() : plain->textCursor(); }
    void SetCursor(const QTextCursor& cursor) const {
        if (rich)
            rich->setTextCursor(cursor);
        else
            plain->setTextCursor(cursor);
    }
    QString Text() const { return rich ? rich->toPlainText() : plain->toPlainText(); }
    bool ReadOnly() const { return rich ? rich->isReadOnly() : plain->isReadOnly(); }
    QTextDocument* Document() const { return rich ? rich->document() : plain->document(); }
};

MultiLine MultiLineOf(QWidget* control) {
    MultiLine m;
    m.rich = qobject_cast<QTextEdit*>(control);
    // At most one of the two pointers is set; both stay null for any other widget.
    if (!m.rich)
        m.plain = qobject_cast<QPlainTextEdit*>(control);
    return m;
}

// The selection as a start and end position; false for a control without text.
bool RawSelection(QWidget* control, int& start, int& end) {
    if (QLineEdit* edit = LineEditOf(control)) {
        // Without a selection selectionStart() is -1, so the caret position stands in and gives an
        // empty range, such as 4 to 4.
        if (edit->hasSelectedText()) {
            start = edit->selectionStart();
            end = edit->selectionEnd();
        } else {
            start = end = edit->cursorPosition();
        }
        return true;
    }
    if (MultiLine m = MultiLineOf(control)) {
        // QTextCursor orders the two positions whichever way the user dragged, and both equal the
        // caret when nothing is selected.
        const QTextCursor cursor = m.Cursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
        return true;
    }
    return false;
}

bool CanUndoOrRedo(QWidget* control, bool redo) {
    // A read-only control offers neither undo nor redo, even if its history still holds steps.
    if (!control || IsControlReadOnly(control))
        return false;
    if (QLineEdit* edit = LineEditOf(control))
        return redo ? edit->isRedoAvailable() : edit->isUndoAvailable();
    if (MultiLine m = MultiLineOf(control))
        return redo ? m.Document()->isRedoAvailable() : m.Document()->isUndoAvailable();
    return false;
}

bool ClipboardHasText() {
    // The clipboard may have no data object at all, hence the null test before hasText().
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

int GetControlTextLength(QWidget* control) {
    return int(GetControlText(control).size());
}

int GetControlTextBuf(QWidget* control, QChar* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const QString text = GetControlText(control);
    // One place is kept for the NUL: with size 5, "Brakes" is stored as "Brak" plus NUL and the
    // answer is 4. With size 1 only the NUL is written and the answer is 0.
    const int count = std::min(int(text.size()), size - 1);
    std::copy(text.constData(), text.constData() + count, buffer);
    buffer[count] = QChar(0);
    return count;
}

int GetControlTextLimit(QWidget* control) {
    if (QLineEdit* edit = LineEditOf(control))
        return edit->maxLength();
    if (MultiLineOf(control))
        return std::numeric_limits<int>::max();
    return 0;
}

QString GetControlText(QWidget* control) {
    if (QLineEdit* edit = LineEditOf(control))
        return edit->text();
    if (MultiLine m = MultiLineOf(control))
        return m.Text();
    return QString();
}

bool IsValidSelection(int start, int end) {
    return 0 <= start && start <= end && end <= 65534;
}

int GetControlSelStart(QWidget* control) {
    int start = 0, end = 0;
    // The whole range must pass, not just the start: a selection from 65530 to 65540 gives -1 here
    // and in GetControlSelLength, because its end is beyond 65534.
    if (!control || !RawSelection(control, start, end) || !IsValidSelection(start, end))
        return -1;
    return start;
}

int GetControlSelLength(QWidget* control) {
    int start = 0, end = 0;
    if (!control || !RawSelection(control, start, end) || !IsValidSelection(start, end))
        return -1;
    return end - start;
}

QString GetControlSelText(QWidget* control) {
    const int length = GetControlSelLength(control);
    // This covers both the -1 of an invalid selection and the 0 of an empty one. Past this point
    // GetControlSelStart cannot answer -1, as it makes the same checks.
    if (length <= 0)
        return QString();
    return GetControlText(control).mid(GetControlSelStart(control), length);
}

bool IsTextControl(QWidget* control) {
    // The two lookups after the limit matter for a line edit whose maximum length is 0: its limit
    // alone would make it look like a control without text.
    return control &&
           (GetControlTextLimit(control) > 0 || LineEditOf(control) || MultiLineOf(control));
}

bool IsControlReadOnly(QWidget* control) {
    if (QLineEdit* edit = LineEditOf(control)) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(control);
        return edit->isReadOnly() || (spin && spin->isReadOnly());
    }
    if (MultiLine m = MultiLineOf(control))
        return m.ReadOnly();
    // A control without text is not reported as read-only, so a caller that wants to write must
    // also ask IsTextControl, as ActiveControlCanPaste does.
    return false;
}

bool ControlHasSelection(QWidget* control) {
    // The edits (line, combo, spin and the multi-line ones) answer their own selection length,
    // whatever the length of their text; the 65534 limit belongs to the position query alone.
    int start = 0, end = 0;
    return control && RawSelection(control, start, end) && end - start > 0;
}

bool ControlCanSelectAll(QWidget* control) {
    if (!IsTextControl(control))
        return false;
    const QString text = GetControlText(control);
    // A partial selection is shorter than the text and so differs from it: with "abc", selecting
    // "ab" still allows Select All, selecting "abc" does not.
    return !text.isEmpty() && text != GetControlSelText(control);
}

QWidget* GetActiveControl() {
    return QApplication::focusWidget();
}

QString GetActiveControlText() {
    return GetControlText(GetActiveControl());
}

bool ActiveControlCanCut() {
    QWidget* control = GetActiveControl();
    return ControlHasSelection(control) && !IsControlReadOnly(control);
}

bool ActiveControlCanCopy() {
    return ControlHasSelection(GetActiveControl());
}

bool ActiveControlCanPaste() {
    QWidget* control = GetActiveControl();
    return control && ClipboardHasText() && !IsControlReadOnly(control) && IsTextControl(control);
}

bool ActiveControlCanDelete() {
    // Deleting removes just the selection, so it needs what cutting needs: a selection and a
    // control that can be written.
    return ActiveControlCanCut();
}

bool ActiveControlCanUndo() {
    return CanUndoOrRedo(GetActiveControl(), false);
}

bool ActiveControlCanRedo() {
    return CanUndoOrRedo(GetActiveControl(), true);
}

bool ActiveControlCanSelectAll() {
    return ControlCanSelectAll(GetActiveControl());
}

void ActiveControlCut() {
    QWidget* control = GetActiveControl();
    // QTextEdit and QPlainTextEdit share no base class with the edit commands, so this and the
    // commands below choose between the two pointers of MultiLine.
    if (QLineEdit* edit = LineEditOf(control))
        edit->cut();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->cut() : m.plain->cut();
}

void ActiveControlCopy() {
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control))
        edit->copy();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->copy() : m.plain->copy();
}

void ActiveControlPaste() {
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control))
        edit->paste();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->paste() : m.plain->paste();
}

void ActiveControlDelete() {
    // Only the selection goes, never the character after the caret.
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control)) {
        // QLineEdit::del() takes the character right of the caret when nothing is selected, so the
        // selection has to be tested first.
        if (edit->hasSelectedText() && !edit->isReadOnly())
            edit->del();
    } else if (MultiLine m = MultiLineOf(control)) {
        // A QTextCursor edits the document directly and does not heed the widget's read-only flag,
        // so it is tested here.
        if (m.ReadOnly())
            return;
        // The widget hands out a copy of its cursor. Removing the text changes the shared
        // document, and setting the copy back places the widget's caret where the selection was.
        // With an empty selection nothing is removed.
        QTextCursor cursor = m.Cursor();
        cursor.removeSelectedText();
        m.SetCursor(cursor);
    }
}

void ActiveControlUndo() {
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control))
        edit->undo();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->undo() : m.plain->undo();
}

void ActiveControlRedo() {
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control))
        edit->redo();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->redo() : m.plain->redo();
}

void ActiveControlSelectAll() {
    QWidget* control = GetActiveControl();
    if (QLineEdit* edit = LineEditOf(control))
        edit->selectAll();
    else if (MultiLine m = MultiLineOf(control))
        m.rich ? m.rich->selectAll() : m.plain->selectAll();
}

/*
 * Checks the edit commands that act on whichever control has the focus: whether cut, copy, paste,
 * delete, undo, redo and select all are possible, and what they do to the text and the clipboard.
 * The fixture shows one window with a control of each kind, and a test prepares a control, focuses
 * it and then calls the commands, which take no control as argument. Grid cells have their own set
 * of functions, which answer just for views marked with MarkAsGridView. The clipboard is shared by
 * the whole process, so the fixture gives it a known text before each test.
 */
#include "foundation/kpfEditFuncs.h"
#include "foundation/kpfGridEditFuncs.h"
#include "platform/widgets/cxGridSite.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The answers for all seven commands at one moment, compared as a whole; the rows of the matrix
// list them in this order.
struct CanDo {
    bool cut, copy, paste, del, undo, redo, selectAll;
    bool operator==(const CanDo&) const = default;
};

// Lets a failed comparison print each answer with its name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const CanDo& c) {
    return out << "cut " << c.cut << " copy " << c.copy << " paste " << c.paste << " delete "
               << c.del << " undo " << c.undo << " redo " << c.redo << " select all "
               << c.selectAll;
}

CanDo ActiveCanDo() {
    return {ActiveControlCanCut(),      ActiveControlCanCopy(), ActiveControlCanPaste(),
            ActiveControlCanDelete(),   ActiveControlCanUndo(), ActiveControlCanRedo(),
            ActiveControlCanSelectAll()};
}

class EditCommands : public ::testing::Test {
protected:
    void SetUp() override {
        layout_ = new QVBoxLayout(&window_);
        line_ = Add(new QLineEdit);
        text_ = Add(new QTextEdit);
        plain_ = Add(new QPlainTextEdit);
        spin_ = Add(new QSpinBox);
        combo_ = Add(new QComboBox);
        button_ = Add(new QPushButton("OK"));
        grid_ = Add(new QTableView);
        window_.show();
        // Qt reports a focus widget only for an active window, so without this the commands would
        // find no control.
        QApplication::setActiveWindow(&window_);
        // Paste depends on clipboard text; with some always there, a false answer in the matrix
        // comes from the control itself.
        QApplication::clipboard()->setText("pasted");
    }
    // Returns the widget with its own type, so the fixture can store it without a cast; the layout
    // makes it a child of the window, which then deletes it.
    template <typename W> W* Add(W* widget) {
        layout_->addWidget(widget);
        return widget;
    }
    // The focus must have arrived before a command is called. A failed assertion leaves just this
    // helper, not the calling test.
    void Focus(QWidget* widget) {
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    QWidget window_;
    QVBoxLayout* layout_;
    QLineEdit* line_;
    QTextEdit* text_;
    QPlainTextEdit* plain_;
    QSpinBox* spin_;
    QComboBox* combo_;
    QPushButton* button_;
    QTableView* grid_;
};

TEST_F(EditCommands, CanDoMatrix) {
    struct Case {
        const char* name;
        // Runs right before the check and answers the control to focus, so rows that use the same
        // edit each set their own text and selection.
        std::function<QWidget*()> prepare;
        CanDo expected;
    };
    const std::vector<Case> cases = {
        {"caret alone in an edit",
         [&] {
             line_->setText("hello");
             // A caret without a selection gives nothing to cut, copy or delete, while paste and
             // select all remain possible.
             line_->setCursorPosition(2);
             return line_;
         },
         {false, false, true, false, false, false, true}},
        {"part selected from position 0",
         [&] {
             line_->setText("hello");
             line_->setSelection(0, 3);
             return line_;
         },
         {true, true, true, true, false, false, true}},
        {"everything selected",
         [&] {
             line_->setText("hello");
             // Select all would change nothing here, so it is not offered; with 3 of 5 characters
             // selected, as in the row above, it is.
             line_->selectAll();
             return line_;
         },
         {true, true, true, true, false, false, false}},
        {"read-only edit with a selection",
         [&] {
             line_->setText("hello");
             line_->setReadOnly(true);
             // Copy reads the text without changing it, so it is the one clipboard command left to
             // a read-only edit.
             line_->setSelection(1, 2);
             return line_;
         },
         {false, true, false, false, false, false, true}},
        {"empty edit",
         [&] {
             line_->setText(QString()); // unlike clear(), leaves nothing to undo
             return line_;
         },
         {false, false, true, false, false, false, false}},
        {"typed text can be undone",
         [&] {
             line_->setText(QString());
             // insert() goes through the edit's undo history, unlike setText(), which clears it.
             line_->insert("abc");
             return line_;
         },
         {false, false, true, false, true, false, true}},
        {"text edit with a selection",
         [&] {
             text_->setPlainText("first line\nsecond line");
             QTextCursor cursor = text_->textCursor();
             // Positions 6 to 10 cover the word "line" in the first line.
             cursor.setPosition(6);
             cursor.setPosition(10, QTextCursor::KeepAnchor);
             text_->setTextCursor(cursor);
             return text_;
         },
         {true, true, true, true, false, false, true}},
        {"read-only plain-text edit",
         [&] {
             plain_->setPlainText("notes");
             plain_->setReadOnly(true);
             return plain_;
         },
         {false, false, false, false, false, false, true}},
        {"spin box",
         [&] {
             spin_->setValue(42);
             // A spin box has to answer like the edit inside it, here with the whole number
             // selected.
             spin_->selectAll();
             return spin_;
         },
         {true, true, true, true, false, false, false}},
        {"a button has no text to edit",
         [&] { return button_; },
         {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The read-only row changes the shared edit, and the rows after it need it writable again.
        line_->setReadOnly(false);
        QWidget* control = c.prepare();
        Focus(control);
        EXPECT_EQ(ActiveCanDo(), c.expected) << c.name;
    }
}

TEST_F(EditCommands, PasteNeedsTextOnTheClipboard) {
    line_->setText("x");
    Focus(line_);
    EXPECT_TRUE(ActiveControlCanPaste());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(ActiveControlCanPaste());
}

TEST_F(EditCommands, SelectionRules) {
    // A selection is valid when 0 <= start <= end and the end is at most 65534; an empty one at 0
    // counts as valid.
    EXPECT_TRUE(IsValidSelection(0, 0));
    EXPECT_TRUE(IsValidSelection(3, 65534));
    EXPECT_FALSE(IsValidSelection(3, 65535));
    EXPECT_FALSE(IsValidSelection(4, 3));
    EXPECT_FALSE(IsValidSelection(-1, 3));
    // A selection beyond 65534 has no positions and no text, so select all stays possible; the
    // edit still has a selection to cut, copy and delete.
    line_->setMaxLength(100000);
    line_->setText(QString(70000, 'a'));
    // Runs from 65530 to 65540 and so passes the limit of 65534, though it starts below it.
    line_->setSelection(65530, 10);
    Focus(line_);
    EXPECT_EQ(GetControlSelStart(line_), -1);
    EXPECT_EQ(GetControlSelLength(line_), -1);
    EXPECT_TRUE(GetControlSelText(line_).isEmpty());
    EXPECT_TRUE(ActiveControlCanCopy());
    EXPECT_TRUE(ActiveControlCanSelectAll());
}

TEST_F(EditCommands, LongMultiLineTextsKeepCutCopyAndDelete) {
    // Both editors get a text well beyond the 65534 limit, so the commands cannot rely on the
    // selection positions, which are not available there.
    for (QWidget* edit : std::initializer_list<QWidget*>{text_, plain_}) {
        const QString text = QString("installation note line\n").repeated(4000); // 92000 characters
        if (auto* r = qobject_cast<QTextEdit*>(edit))
            r->setPlainText(text);
        else
            static_cast<QPlainTextEdit*>(edit)->setPlainText(text);
        Focus(edit);
        ActiveControlSelectAll();
        EXPECT_TRUE(ActiveControlCanCopy()) << edit->metaObject()->className();
        EXPECT_TRUE(ActiveControlCanCut());
        EXPECT_TRUE(ActiveControlCanDelete());
        ActiveControlCopy();
        // Compares with the control's text as GetControlText gives it, so both sides use the same
        // form of line ends.
        EXPECT_EQ(QApplication::clipboard()->text(), GetControlText(edit));
        ActiveControlDelete();
        EXPECT_TRUE(GetControlText(edit).isEmpty());
    }
}

TEST_F(EditCommands, TextOfTheControl) {
    line_->setText("hello world");
    line_->setSelection(6, 5);
    EXPECT_EQ(GetControlTextLength(line_), 11);
    EXPECT_EQ(GetControlSelText(line_), "world");
    // Room for six characters means five of text and a closing zero, so "hello world" is cut to
    // "hello" and the answer is 5, without the zero.
    QChar buffer[6];
    EXPECT_EQ(GetControlTextBuf(line_, buffer, 6), 5);
    EXPECT_EQ(QString(buffer, 5), "hello");
    EXPECT_EQ(buffer[5], QChar(0));
    EXPECT_EQ(GetControlTextLimit(line_), line_->maxLength());
    EXPECT_EQ(GetControlTextLimit(button_), 0);
    Focus(line_);
    EXPECT_EQ(GetActiveControlText(), "hello world");
}

TEST_F(EditCommands, CommandsActOnTheFocusedControl) {
    line_->setText("hello world");
    // Selects "hello " with its trailing blank, so the cut leaves exactly "world".
    line_->setSelection(0, 6);
    Focus(line_);
    ActiveControlCut();
    EXPECT_EQ(line_->text(), "world");
    EXPECT_EQ(QApplication::clipboard()->text(), "hello ");
    ActiveControlUndo();
    EXPECT_EQ(line_->text(), "hello world");
    ActiveControlRedo();
    EXPECT_EQ(line_->text(), "world");
    ActiveControlSelectAll();
    EXPECT_EQ(line_->selectedText(), "world");
    ActiveControlDelete();
    EXPECT_TRUE(line_->text().isEmpty());
    // Neither undo, redo nor delete touched the clipboard, so it still holds the "hello " of the
    // cut.
    ActiveControlPaste();
    EXPECT_EQ(line_->text(), "hello ");
    // Delete without a selection removes nothing.
    line_->setCursorPosition(0);
    ActiveControlDelete();
    EXPECT_EQ(line_->text(), "hello ");

    plain_->setPlainText("abc def");
    Focus(plain_);
    ActiveControlSelectAll();
    ActiveControlCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "abc def");
    ActiveControlDelete();
    EXPECT_TRUE(plain_->toPlainText().isEmpty());
}

TEST_F(EditCommands, NoFocusedControlDoesNothing) {
    // Hiding, deactivating and clearing the focus together make sure no control is left; the
    // assertion below confirms it before anything is tested.
    window_.hide();
    QApplication::setActiveWindow(nullptr);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(ActiveCanDo(), (CanDo{false, false, false, false, false, false, false}));
    EXPECT_TRUE(GetActiveControlText().isEmpty());
    // The clipboard still has text, so this call has to return by itself when there is no control
    // to paste into.
    ActiveControlPaste();
    EXPECT_FALSE(ActiveGridCanCopy());
    EXPECT_TRUE(GetActiveGridCellText().isEmpty());
}

TEST_F(EditCommands, GridCopiesTheFocusedCellOnly) {
    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("  padded  "));
    model.setItem(0, 1, new QStandardItem("   "));
    model.setItem(1, 0, new QStandardItem("x"));
    grid_->setModel(&model);
    // Without the mark the view would not count as a grid and every answer below would be false.
    MarkAsGridView(*grid_);
    Focus(grid_);
    grid_->setCurrentIndex(model.index(0, 1));
    EXPECT_FALSE(ActiveGridCanCopy()); // blanks only
    // Blanks alone are not worth copying, but a cell with other text is copied with its padding
    // untouched.
    grid_->setCurrentIndex(model.index(0, 0));
    EXPECT_TRUE(ActiveGridCanCopy());
    ActiveGridCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "  padded  ");
    EXPECT_FALSE(ActiveGridCanCut() || ActiveGridCanPaste() || ActiveGridCanDelete() ||
                 ActiveGridCanUndo() || ActiveGridCanRedo() || ActiveGridCanSelectAll());
    // A focused control that is not a grid has no grid cell.
    Focus(line_);
    EXPECT_EQ(GetActiveGridView(), nullptr);
    EXPECT_FALSE(ActiveGridCanCopy());
}

TEST_F(EditCommands, OnlyTheProgramsGridViewsCount) {
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("cell"));
    auto* tree = Add(new QTreeView);
    auto* list = Add(new QListView);
    auto* table = Add(new QTableView);
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{tree, list, table}) {
        view->setModel(&model);
        Focus(view);
        // Each view now has the focus and a current cell with text; the missing mark is the only
        // reason for the empty answers.
        view->setCurrentIndex(model.index(0, 0));
        EXPECT_EQ(GetActiveGridView(), nullptr) << view->metaObject()->className();
        EXPECT_FALSE(ActiveGridCanCopy());
        EXPECT_TRUE(GetActiveGridCellText().isEmpty());
    }
    MarkAsGridView(*tree);
    Focus(tree);
    EXPECT_EQ(GetActiveGridView(), tree);
    EXPECT_EQ(GetActiveGridCellText(), "cell");
}

} // namespace

// The vertical grid: category and editor rows, collapsing, the in-place editors by kind, what
// counts as an edit, the row header width and hyperlinks.

#include "WidgetsTestSupport.h"

#include "platform/widgets/cxVerticalGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Gives each test its own shown and focused grid with two categories: Wiring holds a text row and
// a check box row, Door Locks a spin, a pick list and a hyperlink row. The row members are plain
// pointers handed out by the grid, so they are good only as long as the grid keeps those rows.
class VerticalGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid_ = std::make_unique<TcxVerticalGrid>();
        grid_->resize(420, 360);
        // All rows are added and set up between BeginUpdate and EndUpdate, before the grid is
        // shown.
        grid_->BeginUpdate();
        wiring_ = grid_->AddCategory(QStringLiteral("Wiring"));
        ignition_ = grid_->AddEditorRow(QStringLiteral("Ignition"), wiring_);
        ignition_->SetValue(QStringLiteral("PINK"));
        ignition_->Properties().UpperCase = true;
        relay_ = grid_->AddEditorRow(QStringLiteral("Relay Needed"), wiring_);
        relay_->Properties().Kind = ekCheckBox;
        // The row stores these words, not a boolean: a checked box stands for YES and an unchecked
        // one for NO.
        relay_->Properties().ValueChecked = QStringLiteral("YES");
        relay_->Properties().ValueUnchecked = QStringLiteral("NO");
        relay_->SetValue(QStringLiteral("YES"));
        locks_ = grid_->AddCategory(QStringLiteral("Door Locks"));
        pulses_ = grid_->AddEditorRow(QStringLiteral("Pulses"), locks_);
        pulses_->Properties().Kind = ekSpinInteger;
        pulses_->SetValue(QStringLiteral("2"));
        type_ = grid_->AddEditorRow(QStringLiteral("Lock Type"), locks_);
        type_->Properties().Kind = ekPickList;
        type_->Properties().PickItems = {QStringLiteral("NEGATIVE"), QStringLiteral("POSITIVE")};
        photo_ = grid_->AddEditorRow(QStringLiteral("Photo"), locks_);
        photo_->Properties().Kind = ekHyperlink;
        photo_->SetValue(QStringLiteral("Click to view image"));
        grid_->EndUpdate();
        grid_->show();
        // Key and focus tests need an active window, and the events are processed here so that
        // showing and focusing are done before a test body starts.
        QApplication::setActiveWindow(grid_.get());
        grid_->setFocus();
        QApplication::processEvents();
    }

    // Moves the focus to the row, lets pending events run, and answers the editor then open, or
    // null if the row opens none. Leaving the previous row writes back its editor's changed value,
    // so tests also call this just to finish an edit.
    QWidget* FocusEditor(TcxVerticalGridRow* row) {
        grid_->SetFocusedRow(row);
        QApplication::processEvents();
        return grid_->Editor();
    }

    std::unique_ptr<TcxVerticalGrid> grid_;
    TcxVerticalGridRow* wiring_ = nullptr;
    TcxVerticalGridRow* ignition_ = nullptr;
    TcxVerticalGridRow* relay_ = nullptr;
    TcxVerticalGridRow* locks_ = nullptr;
    TcxVerticalGridRow* pulses_ = nullptr;
    TcxVerticalGridRow* type_ = nullptr;
    TcxVerticalGridRow* photo_ = nullptr;
};

TEST_F(VerticalGrid, RowsInListOrderWithTheirLevels) {
    const std::vector<TcxVerticalGridRow*> rows = grid_->AllRows();
    EXPECT_EQ(rows, (std::vector<TcxVerticalGridRow*>{wiring_, ignition_, relay_, locks_, pulses_,
                                                      type_, photo_}));
    EXPECT_EQ(ignition_->Level(), 1);
    EXPECT_EQ(locks_->Level(), 0);
    // Indexes in a parent start at 0 and count only siblings: Pulses is 0 and Lock Type is 1,
    // although Lock Type is sixth in the whole list.
    EXPECT_EQ(type_->IndexInParent(), 1);
    EXPECT_TRUE(wiring_->IsCategory());
    // A hyperlink row has a value to show but is not open to editing.
    EXPECT_FALSE(photo_->Editable());
}

TEST_F(VerticalGrid, CategoriesCollapseBothWays) {
    // The row object and the tree view each hold an expanded state; a change made on either side
    // has to show on the other.
    locks_->SetExpanded(false);
    EXPECT_FALSE(grid_->isExpanded(grid_->IndexOf(locks_)));
    grid_->expand(grid_->IndexOf(locks_));
    EXPECT_TRUE(locks_->Expanded());
    grid_->collapse(grid_->IndexOf(wiring_));
    EXPECT_FALSE(wiring_->Expanded());
    // A rebuild keeps what the rows say.
    grid_->BeginUpdate();
    // At this point Wiring is collapsed and Door Locks expanded, so a rebuild that reset all
    // categories to one state would fail one of the two checks below.
    grid_->AddEditorRow(QStringLiteral("Added"), wiring_);
    grid_->EndUpdate();
    EXPECT_FALSE(grid_->isExpanded(grid_->IndexOf(wiring_)));
    EXPECT_TRUE(grid_->isExpanded(grid_->IndexOf(locks_)));
}

TEST_F(VerticalGrid, TypingIsUpperCasedAndEnterMovesToTheNextEditorRow) {
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    auto* edit = qobject_cast<QLineEdit*>(FocusEditor(ignition_));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("PINK"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("green/white"));
    // Upper-casing happens while typing, before the value is written to the row.
    EXPECT_EQ(edit->text(), QStringLiteral("GREEN/WHITE"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    // One finished entry counts as one edit, however many keys were typed.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(ignition_->Value().toString(), QStringLiteral("GREEN/WHITE"));
    EXPECT_EQ(grid_->FocusedRow(), relay_);
}

TEST_F(VerticalGrid, TabKeepsTheValueAndLeavesTheSheet) {
    QWidget window;
    auto* before = new QLineEdit(&window);
    grid_->setParent(&window);
    auto* after = new QLineEdit(&window);
    // The tab chain becomes before, grid, after, which gives Tab and Shift+Tab a distinct place to
    // land on either side of the grid.
    QWidget::setTabOrder(before, grid_.get());
    QWidget::setTabOrder(grid_.get(), after);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* edit = qobject_cast<QLineEdit*>(FocusEditor(ignition_));
    ASSERT_NE(edit, nullptr);
    // The keys must go to the editor itself, so it takes the focus from the grid before typing
    // starts.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("grey"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    // Tab also finishes the edit: the typed text is stored upper-cased, as with Enter, but the
    // focus leaves the grid instead of going on to the next row.
    EXPECT_EQ(ignition_->Value().toString(), QStringLiteral("GREY"));
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab goes on past the sheet's rows";
    // Shift+Tab from an editor goes back before the sheet.
    grid_->setFocus();
    edit = qobject_cast<QLineEdit*>(FocusEditor(ignition_));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), before);
    // The window is a local that deletes its children when it goes, while grid_ is owned by the
    // fixture; taking the grid out again keeps it from being deleted twice.
    grid_->setParent(nullptr);
}

TEST_F(VerticalGrid, AnEditorsButtonStaysWithinTheSheet) {
    // Enough rows for the scroll bar, at a large font.
    QFont large = grid_->font();
    large.setPointSizeF(13.5);
    grid_->setFont(large);
    grid_->BeginUpdate();
    for (int i = 0; i < 40; ++i)
        grid_->AddEditorRow(QStringLiteral("Extra %1").arg(i), locks_);
    grid_->EndUpdate();
    QApplication::processEvents();
    // These two editors, a spin box and a combo box, have their buttons at the right edge, where a
    // scroll bar would take room away.
    for (TcxVerticalGridRow* row : {pulses_, type_}) {
        QWidget* editor = FocusEditor(row);
        ASSERT_NE(editor, nullptr);
        QApplication::processEvents();
        // QRect::right() is the last column inside the rectangle, so in a viewport 300 wide the
        // largest value that still fits is 299.
        EXPECT_LE(editor->geometry().right(), grid_->viewport()->width() - 1)
            << row->Caption().toStdString();
    }
}

TEST_F(VerticalGrid, OpeningAndLeavingAnEditorIsNoEdit) {
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    auto* spin = qobject_cast<QSpinBox*>(FocusEditor(pulses_));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 2);
    // The walk opens a text, a pick list and a check box editor in turn. Lock Type has no value
    // yet, so merely showing its list must not store an item.
    FocusEditor(ignition_);
    FocusEditor(type_);
    FocusEditor(relay_);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(pulses_->Value().toString(), QStringLiteral("2"));
}

TEST_F(VerticalGrid, CheckBoxWritesItsCheckedAndUncheckedValues) {
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    auto* box = qobject_cast<QCheckBox*>(FocusEditor(relay_));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->click();
    // Moving to another row ends the edit; the count and the stored value are checked only after
    // that.
    FocusEditor(ignition_);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(relay_->Value().toString(), QStringLiteral("NO"));

    // The value is set from code while another row has the focus, so the check box opened next has
    // to take its state from the null value.
    relay_->SetValue(QVariant());
    box = qobject_cast<QCheckBox*>(FocusEditor(relay_));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked()); // a null value shows unchecked
}

TEST_F(VerticalGrid, PickListOffersItsItemsAndTakesTyping) {
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    auto* combo = qobject_cast<QComboBox*>(FocusEditor(type_));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("POSITIVE"));
    combo->setCurrentIndex(1);
    // Setting the index from code does not send activated, which QComboBox keeps for a choice by
    // the user, so the test sends it by hand.
    emit combo->activated(1);
    FocusEditor(pulses_);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(type_->Value().toString(), QStringLiteral("POSITIVE"));
}

TEST_F(VerticalGrid, CancelEditForgetsTheTypedText) {
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    auto* edit = qobject_cast<QLineEdit*>(FocusEditor(ignition_));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("X"));
    // The typed text has to be dropped before the row loses the focus, because moving on to Relay
    // Needed would otherwise write it to the row.
    grid_->CancelEdit();
    FocusEditor(relay_);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(ignition_->Value().toString(), QStringLiteral("PINK"));
}

TEST_F(VerticalGrid, ReadOnlyGridOpensNoEditor) {
    grid_->SetAllowEditing(false);
    EXPECT_EQ(FocusEditor(ignition_), nullptr);
    // Column 1 is the value cell; the model must refuse editing too, not just leave the editor
    // closed.
    EXPECT_FALSE(grid_->model()->flags(grid_->IndexOf(ignition_, 1)) & Qt::ItemIsEditable);
}

TEST_F(VerticalGrid, HyperlinkOpensOnOneClick) {
    QSignalSpy clicked(grid_.get(), &TcxVerticalGrid::HyperlinkClicked);
    const QRect cell = grid_->visualRect(grid_->IndexOf(photo_, 1));
    // A single click on the value cell is enough to send the signal with its row, and it must not
    // open an editor as well.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<TcxVerticalGridRow*>(), photo_);
    EXPECT_EQ(grid_->Editor(), nullptr);
}

TEST_F(VerticalGrid, RowHeaderWidth) {
    QSignalSpy changed(grid_.get(), &TcxVerticalGrid::RowHeaderWidthChanged);
    grid_->SetRowHeaderWidth(210);
    EXPECT_EQ(grid_->header()->sectionSize(0), 210);
    EXPECT_EQ(changed.count(), 1);
    // Dragging the divider moves it.
    const int y = grid_->visualRect(grid_->IndexOf(ignition_)).center().y();
    // The press has to hit the divider, which the call above put at x = 210; the drag then goes 50
    // pixels left to 160. The y of a visible row keeps the pointer over the rows.
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(210, y));
    // The move event is built by hand so that it reports the left button as held, as in a real
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(160, y),
                     grid_->viewport()->mapToGlobal(QPointF(160, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid_->viewport(), &move);
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(160, y));
    EXPECT_EQ(grid_->RowHeaderWidth(), 160);
}

TEST_F(VerticalGrid, DeletingTheFocusedRowAndClearing) {
    FocusEditor(ignition_);
    grid_->DeleteRow(ignition_);
    // Wiring started with two rows, so only Relay Needed is left.
    EXPECT_EQ(wiring_->ChildCount(), 1);
    // The focus must not keep pointing to a deleted row. From here on ignition_ may not be used,
    // and after ClearRows none of the row members may.
    EXPECT_EQ(grid_->FocusedRow(), nullptr);
    grid_->ClearRows();
    EXPECT_EQ(grid_->RowCount(), 0);
    EXPECT_EQ(grid_->model()->rowCount(), 0);
}

// The grid goes as a child of its owner's widget, after the owner's own members: a signal of the
// going grid would reach a handler of an owner that is half gone.
TEST_F(VerticalGrid, AGridThatGoesTellsNothing) {
    // An open editor and a focused row give the destructor something to let go of, which is when a
    // stray signal could be sent.
    FocusEditor(ignition_);
    QSignalSpy focused(grid_.get(), &TcxVerticalGrid::FocusedRowChanged);
    QSignalSpy edited(grid_.get(), &TcxVerticalGrid::Edited);
    // The spies outlive the grid and keep their counts, so they can still be read after it is
    // gone.
    grid_.reset();
    EXPECT_EQ(focused.count(), 0);
    EXPECT_EQ(edited.count(), 0);
}

TEST_F(VerticalGrid, AHintShowsItsWordsAndObeysNoTagInThem) {
    // A value from outside, quoted in the hint: its tags are words of the hint.
    const QString hint = QStringLiteral("Quellbrook Value: '<img src=\"/etc/x.png\"><b>PINK</b>'");
    ignition_->SetHint(hint);
    const QPoint at = grid_->visualRect(grid_->IndexOf(ignition_, 1)).center();
    // The tooltip event is sent straight to the viewport, which avoids waiting for a real hover.
    QHelpEvent help(QEvent::ToolTip, at, grid_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid_->viewport(), &help);
    ASSERT_FALSE(QToolTip::text().isEmpty());
    // Turning the shown text from HTML back into plain text must give the very same hint. Had <b>
    // been taken as markup, it would be missing from the plain text.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), hint);
    // The tooltip is shared by the whole application, so it is hidden again for the tests that
    // follow.
    QToolTip::hideText();
}

} // namespace

// The search box of the list pages: its prompt, colours, the Search and Cancel states of its
// action, and the Enter and Escape keys.

#include "WidgetsTestSupport.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxSearchBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The members are public because the steps of StateTable reach them through a SearchBox reference.
// Protected access would not allow that from the derived class that TEST_F makes.
class SearchBox : public ::testing::Test {
public:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        // The layout, the box and the button all have the window as parent and are deleted with
        // it, so the plain pointers below own nothing.
        auto* layout = new QVBoxLayout(window_.get());
        box_ = new TcxSearchBox(window_.get());
        other_ = new QPushButton(QStringLiteral("Elsewhere"), window_.get());
        layout->addWidget(box_);
        layout->addWidget(other_);
        window_->show();
        // A widget has the keyboard focus only while its window is active, so the focus tests
        // depend on this call.
        QApplication::setActiveWindow(window_.get());
        // The window gives its first control the focus; the tests begin outside the box.
        LeaveBox();
        // The signals are connected after the box has been left, so focus changes during the setup
        // cannot add to the recorded searches or cancels.
        connect();
    }

    void connect() {
        // This plays the part of the page that searches: it notes the text and answers at once.
        // The word honda in any case counts as found and everything else as not found, which
        // decides between the blue and the red text.
        QObject::connect(box_, &TcxSearchBox::SearchRequested, [this](const QString& text) {
            searches_ << text;
            box_->ShowSearchResult(text.compare(QStringLiteral("honda"), Qt::CaseInsensitive) == 0);
        });
        QObject::connect(box_, &TcxSearchBox::CancelRequested, [this] { ++cancels_; });
    }

    QLineEdit* Edit() const { return box_->Edit(); }
    QColor TextColour() const { return Edit()->palette().color(QPalette::Text); }
    QString Caption() const { return box_->Action()->text(); }
    // The image number is kept as a property of the action; if it were missing, toInt would give 0
    // and the expectations of 74 and 64 would fail.
    int Image() const { return box_->Action()->property("ImageIndex").toInt(); }

    void EnterBox() {
        Edit()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void Type(const QString& text) { QTest::keyClicks(Edit(), text); }
    void LeaveBox() {
        other_->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window_;
    TcxSearchBox* box_ = nullptr;
    QPushButton* other_ = nullptr;
    QStringList searches_;
    int cancels_ = 0;
};

TEST_F(SearchBox, StartsWithTheGreyPromptAndADisabledSearch) {
    EXPECT_TRUE(box_->PromptShown());
    // The prompt shows as the box's placeholder: its text, which a screen reader reads, stays
    // empty.
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_EQ(Edit()->placeholderText(), QStringLiteral("Enter Text to Search"));
    EXPECT_TRUE(box_->Text().isEmpty());
    EXPECT_EQ(TextColour(), SysColor(clGrayText));
    EXPECT_FALSE(box_->Action()->isEnabled());
    EXPECT_EQ(Caption(), QStringLiteral("Search"));
    EXPECT_EQ(box_->Action()->toolTip(), QStringLiteral("Search for Term"));
    EXPECT_EQ(Image(), 74);
}

TEST_F(SearchBox, StateTable) {
    // A step holds one action and the full state expected after it. The steps run in order on the
    // same box, so a row also depends on the rows before it, and inserting or moving one changes
    // what later rows must expect.
    struct Step {
        const char* what;
        std::function<void(SearchBox&)> act;
        const char* text; // the typed text (empty while the prompt shows)
        bool prompt;      // the prompt shows
        QColor colour;    // the text colour
        bool enabled;     // the action is enabled
        const char* caption;
        int image;
        const char* searchText;
    };
    const QColor grey = SysColor(clGrayText);
    const QColor black = SysColor(clWindowText);
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    // The search text is trimmed while the typed text is not: "Honda " stays in the box and
    // "Honda" is searched. Typing after a result turns the action back to Search, yet the last
    // search text remains until another search or a cancel.
    const Step steps[] = {
        {"enter the box", [](SearchBox& t) { t.EnterBox(); }, "", false, black, false, "Search", 74,
         ""},
        {"type", [](SearchBox& t) { t.Type(QStringLiteral("Honda ")); }, "Honda ", false, black,
         true, "Search", 74, ""},
        {"Enter finds", [](SearchBox& t) { QTest::keyClick(t.Edit(), Qt::Key_Return); }, "Honda ",
         false, blue, true, "Cancel", 64, "Honda"},
        {"type more", [](SearchBox& t) { t.Type(QStringLiteral("x")); }, "Honda x", false, black,
         true, "Search", 74, "Honda"},
        {"Enter finds nothing", [](SearchBox& t) { QTest::keyClick(t.Edit(), Qt::Key_Enter); },
         "Honda x", false, red, true, "Cancel", 64, "Honda x"},
        {"Escape cancels and empties",
         [](SearchBox& t) { QTest::keyClick(t.Edit(), Qt::Key_Escape); }, "", false, black, false,
         "Search", 74, ""},
        {"leave empty", [](SearchBox& t) { t.LeaveBox(); }, "", true, grey, false, "Search", 74,
         ""},
        {"search again",
         [](SearchBox& t) {
             t.EnterBox();
             t.Type(QStringLiteral("HONDA"));
             // Execute does what the action currently offers: here it searches, and in the next
             // step the same call cancels.
             t.box_->Execute();
         },
         "HONDA", false, blue, true, "Cancel", 64, "HONDA"},
        {"the action cancels", [](SearchBox& t) { t.box_->Execute(); }, "", true, grey, false,
         "Search", 74, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        EXPECT_EQ(box_->Text(), QString::fromLatin1(step.text));
        EXPECT_EQ(box_->PromptShown(), step.prompt);
        // The grey prompt is never the box's text, which a screen reader reads as its value.
        EXPECT_EQ(Edit()->text(), QString::fromLatin1(step.text));
        // The placeholder is filled exactly while the prompt shows, so an empty box that has the
        // focus shows no prompt.
        EXPECT_EQ(Edit()->placeholderText().isEmpty(), !step.prompt);
        EXPECT_EQ(TextColour(), step.colour);
        EXPECT_EQ(box_->Action()->isEnabled(), step.enabled);
        EXPECT_EQ(Caption(), QString::fromLatin1(step.caption));
        EXPECT_EQ(box_->Action()->toolTip(), step.image == 64 ? QStringLiteral("Cancel Search")
                                                              : QStringLiteral("Search for Term"));
        EXPECT_EQ(Image(), step.image);
        EXPECT_EQ(box_->SearchText(), QString::fromLatin1(step.searchText));
    }
    // Three searches were asked for, by Return, by Enter and by Execute. The two cancels are
    // Escape and the last Execute; leaving the empty box adds none, since no search was active by
    // then.
    EXPECT_EQ(searches_, (QStringList{QStringLiteral("Honda"), QStringLiteral("Honda x"),
                                      QStringLiteral("HONDA")}));
    EXPECT_EQ(cancels_, 2);
}

// Escape leaves the user in the box to type again, so the second part needs no EnterBox.
// CancelSearch gives the focus away, which is what brings the prompt back.
TEST_F(SearchBox, EscapeKeepsTheFocusAndCancelLosesIt) {
    EnterBox();
    Type(QStringLiteral("honda"));
    QTest::keyClick(Edit(), Qt::Key_Return);
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_TRUE(Edit()->hasFocus());
    EXPECT_TRUE(Edit()->text().isEmpty());

    Type(QStringLiteral("honda"));
    QTest::keyClick(Edit(), Qt::Key_Return);
    box_->CancelSearch();
    EXPECT_FALSE(Edit()->hasFocus());
    EXPECT_TRUE(box_->PromptShown());
}

// With no text in the box, Return asks for neither a search nor a cancel.
TEST_F(SearchBox, EnterWithNothingToSearchDoesNothing) {
    EnterBox();
    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_TRUE(searches_.isEmpty());
    EXPECT_EQ(cancels_, 0);
}

TEST_F(SearchBox, LeavingWithBlankTextEndsTheSearchWithoutRefilling) {
    EnterBox();
    Type(QStringLiteral("honda"));
    box_->RunSearch();
    // The text is emptied from code and not by typing, so the search is still active until the
    // focus leaves the box.
    Edit()->clear();
    LeaveBox();
    EXPECT_TRUE(box_->SearchText().isEmpty());
    EXPECT_TRUE(box_->PromptShown());
    // Ending the search this way does not emit CancelRequested, unlike Escape or CancelSearch, so
    // the page is not asked to fill its list again.
    EXPECT_EQ(cancels_, 0);
    EXPECT_FALSE(box_->Edited());
}

} // namespace

// The program's own controls for a user without a mouse: a control that runs something when
// clicked is a tab stop, Enter and Space run it, it shows the focus; and for a screen reader: the
// accessibility tree announces each with a name and a role, and its press action runs it.

#include "ControlsTestSupport.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxThumbnailStrip.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// A window with a button before and after the control, so that Tab has a way in and out.
struct TWindow {
    // Builds the row button, holder, button. The holder has no layout, so a control made in it
    // keeps the size and place it gives itself, and the minimum size keeps room for it.
    TWindow() {
        window.resize(400, 120);
        auto* row = new QHBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"), &window);
        row->addWidget(before);
        holder = new QWidget(&window);
        holder->setMinimumSize(160, 80);
        row->addWidget(holder);
        after = new QPushButton(QStringLiteral("After"), &window);
        row->addWidget(after);
    }
    // The control stands between the two buttons in the tab order, as a form puts it.
    void Show(QWidget* control = nullptr) {
        if (control) {
            // The control is created after both buttons and would otherwise come last in the tab
            // order. The two calls together put it between them.
            QWidget::setTabOrder(before, control);
            QWidget::setTabOrder(control, after);
        }
        window.show();
        // Keyboard focus exists only in the active window, so the window is activated before the
        // button takes the focus. The events are then processed, so that the change has arrived
        // before a test sends its first key.
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Owns the buttons, the holder and the control under test, which are deleted along with it.
    QWidget window;
    QPushButton* before;
    QWidget* holder;
    QPushButton* after;
};

// Describes one control by how it is made and by what a screen reader should be told about it, so
// that both parameterized tests below can treat all controls alike.
struct TControlCase {
    const char* Name;
    // Makes the control in the parent; `activated` counts what a click runs.
    std::function<QWidget*(QWidget* parent, int& activated)> Make;
    // The role and the name below are the expected values, compared with what the accessibility
    // interface answers.
    QAccessible::Role Role;
    const char* AccessibleName;
};

// Writes a small picture of one colour and returns its full path. The thumbnail test later expects
// only the file name, such as "dash.png", as the picture's name.
QString PictureFile(const QTemporaryDir& dir, const char* name, const QColor& colour) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
}

// Lets GoogleTest show the case by its name in messages, where it would otherwise print raw bytes.
void PrintTo(const TControlCase& c, std::ostream* out) {
    *out << c.Name;
}

// Built once, on the first call. The list is read while tests are registered, before the
// application object exists, so it holds only functions that make controls and not the controls
// themselves.
const std::vector<TControlCase>& ControlCases() {
    static const std::vector<TControlCase> cases = {
        {"a panel button",
         [](QWidget* parent, int& activated) -> QWidget* {
             auto* button = new TcxOfficeGizmo(parent);
             button->SetKind(gkButton);
             // The ampersand marks the shortcut letter and must not be read out, so the expected
             // name is without it.
             button->SetCaption(QStringLiteral("&Add an Image"));
             button->SetShowCaption(true);
             // The handler keeps a reference to the caller's counter, so the counter must exist
             // for as long as the control can be activated.
             QObject::connect(button, &TcxControl::OnClick, [&activated] { ++activated; });
             return button;
         },
         QAccessible::Button, "Add an Image"},
        {"a picture-only panel button, named by its hint",
         [](QWidget* parent, int& activated) -> QWidget* {
             auto* button = new TcxOfficeGizmo(parent);
             button->SetKind(gkButton);
             // Neither caption nor title is set, which leaves the hint as the only text a name can
             // come from.
             button->setToolTip(QStringLiteral("Browse for Folder"));
             QObject::connect(button, &TcxControl::OnClick, [&activated] { ++activated; });
             return button;
         },
         QAccessible::Button, "Browse for Folder"},
        {"a flow panel",
         [](QWidget* parent, int& activated) -> QWidget* {
             auto* panel = new TcxFlowPanel(parent);
             panel->SetTitle(QStringLiteral("Delete Installation"));
             panel->SetCaption(QStringLiteral("Removes the project and its pictures."));
             // The connection is what makes the panel a button. Without a click handler it is
             // plain text, as a test further down shows.
             QObject::connect(panel, &TcxControl::OnClick, [&activated] { ++activated; });
             return panel;
         },
         QAccessible::Button, "Delete Installation"},
        {"a close button",
         [](QWidget* parent, int& activated) -> QWidget* {
             auto* button = new TcxCloseButton(parent);
             button->setFixedSize(16, 16);
             QObject::connect(button, &TcxControl::OnClick, [&activated] { ++activated; });
             return button;
         },
         QAccessible::Button, "Close"},
        {"an expand button, named by its section",
         [](QWidget* parent, int& activated) -> QWidget* {
             // The button sits inside a header, whose caption supplies the expected name. The
             // function returns the inner button, since that is the control to be reached and
             // pressed.
             auto* header = new TcxOfficeGizmo(parent);
             header->SetKind(gkVGradient);
             header->SetCaption(QStringLiteral("Ohm's Law"));
             header->setMinimumSize(150, 26);
             auto* button = new TcxExpandButton(header);
             button->move(8, 8);
             QObject::connect(button, &TcxCustomExpandButton::OnCollapse,
                              [&activated] { ++activated; });
             // Each activation switches between open and closed and so raises one of the two
             // signals in turn. Counting both gives exactly one per key press.
             QObject::connect(button, &TcxCustomExpandButton::OnExpand,
                              [&activated] { ++activated; });
             return button;
         },
         QAccessible::Button, "Ohm's Law"},
    };
    return cases;
}

class ControlsForTheKeyboard : public ::testing::TestWithParam<TControlCase> {
protected:
    void SetUp() override { TestApplication(); }
};

// Goes through the control by keyboard alone: in with Tab, three activating keys, out with Tab.
TEST_P(ControlsForTheKeyboard, TabReachesItAndEnterAndSpaceRunIt) {
    TWindow window;
    int activated = 0;
    QWidget* control = GetParam().Make(window.holder, activated);
    window.Show(control);
    QTest::keyClick(window.before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control) << "Tab comes to the control";
    // It shows that it has the focus.
    const QImage focused = control->grab().toImage();
    window.before->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_NE(control->grab().toImage(), focused) << "the focus shows";
    // The focus went away for the comparison and has to return before the keys are sent.
    control->setFocus(Qt::TabFocusReason);
    // Return and Enter are two keys in Qt, the main one and the one on the number pad, so both
    // need their own check.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Counts from the value before this key, so a key that runs the control twice fails as
        // surely as one that does not run it.
        const int before = activated;
        QTest::keyClick(control, key);
        EXPECT_EQ(activated, before + 1) << QKeySequence(key).toString().toStdString();
    }
    QTest::keyClick(control, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.after) << "and Tab goes on";
}

// Asks for role, name and press action through the interface a screen reader uses, without sending
// a mouse event.
TEST_P(ControlsForTheKeyboard, AScreenReaderNamesItAndCanPressIt) {
    TWindow window;
    int activated = 0;
    QWidget* control = GetParam().Make(window.holder, activated);
    window.Show();
    // Qt keeps and owns this object, so it is not deleted here.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(control);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), GetParam().Role);
    EXPECT_EQ(view->text(QAccessible::Name), QString::fromLatin1(GetParam().AccessibleName));
    EXPECT_TRUE(view->state().focusable);
    QAccessibleActionInterface* actions = view->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated, 1);
    // Disabled, it runs nothing.
    control->setEnabled(false);
    // The same interface object is asked again: the list of actions has to follow the control's
    // current state.
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Called although the action is no longer listed, because a client may hold on to an older
    // list. Neither this nor the key may raise the count above 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(activated, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlsForTheKeyboard, ::testing::ValuesIn(ControlCases()),
                         [](const ::testing::TestParamInfo<TControlCase>& info) {
                             // Test names may not contain spaces or punctuation, so only letters
                             // and digits are kept: "a panel button" becomes "apanelbutton". The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name;
                             for (const char c : std::string(info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// The tests written with TEST have no fixture to run SetUp, so each of them prepares the
// application itself.
TEST(ControlsForTheKeyboard, APanelThatRunsNothingTakesNoFocusAndIsNoButton) {
    TestApplication();
    TWindow window;
    auto* panel = new TcxFlowPanel(window.holder);
    panel->SetTitle(QStringLiteral("Select a Vehicle"));
    panel->SetCaption(QStringLiteral("Use the controls below to select your vehicle."));
    window.Show(panel);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    // Show has put the panel between the two buttons in the tab order, so it is the focus policy
    // alone that makes Tab pass over it.
    QTest::keyClick(window.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.after);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(panel);
    EXPECT_EQ(view->role(), QAccessible::StaticText);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Select a Vehicle"));
    EXPECT_EQ(view->text(QAccessible::Description),
              QStringLiteral("Use the controls below to select your vehicle."));
    // A click handler added later makes it a tab stop; a focus policy the form chose stays.
    int clicks = 0;
    QObject::connect(panel, &TcxControl::OnClick, [&clicks] { ++clicks; });
    EXPECT_EQ(panel->focusPolicy(), Qt::TabFocus);
    // The interface fetched earlier now answers with another role, so the role must be worked out
    // on each query and not stored.
    EXPECT_EQ(view->role(), QAccessible::Button);
    auto* chosen = new TcxFlowPanel(window.holder);
    // The policy is chosen before the handler is connected, since connecting is the step that
    // could overwrite it.
    chosen->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(chosen, &TcxControl::OnClick, [&clicks] { ++clicks; });
    EXPECT_EQ(chosen->focusPolicy(), Qt::StrongFocus);
}

TEST(ControlsForTheKeyboard, TheExpandButtonTellsWhetherItsSectionIsOpen) {
    TestApplication();
    TWindow window;
    auto* button = new TcxExpandButton(window.holder);
    window.Show();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(button);
    EXPECT_TRUE(view->state().expandable);
    EXPECT_TRUE(view->state().expanded);
    // No header surrounds this button, so the name tells what a press would do: "Collapse" while
    // the section is open and "Expand" once it is closed.
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Collapse"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(button->Expanded());
    EXPECT_TRUE(view->state().collapsed);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Expand"));
}

// Counts what the keys choose through the same signal that a click raises, then does the same
// through the accessibility interface.
TEST(ControlsForTheKeyboard, TheArrowKeysChooseAThumbnailAsAClickDoes) {
    TestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList files = {PictureFile(dir, "dash.png", Qt::red),
                               PictureFile(dir, "kick.png", Qt::green),
                               PictureFile(dir, "trunk.png", Qt::blue)};
    TWindow window;
    auto* strip = new TcxThumbnailStrip(window.holder);
    strip->resize(300, 80);
    strip->SetFiles(files);
    QStringList clicked;
    QObject::connect(strip, &TcxCustomThumbnailStrip::OnImageClick, [&](QObject* sender) {
        // The sender is the picture's own widget, and its accessible name is the file name, which
        // makes the order of the clicks readable.
        clicked << static_cast<QWidget*>(sender)->accessibleName();
    });
    window.Show(strip);
    QTest::keyClick(window.before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), strip);
    // Five keys give four clicks: Space chooses the first picture, two Rights the second and
    // third, the last Right finds no further picture and raises nothing, and Home returns to the
    // first.
    QTest::keyClick(strip, Qt::Key_Space);
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Home);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("dash.png"), QStringLiteral("kick.png"),
                                    QStringLiteral("trunk.png"), QStringLiteral("dash.png")}));
    EXPECT_EQ(strip->ItemIndex(), 0);
    // The strip is a list of the pictures, each named by its file and pressable.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(strip);
    EXPECT_EQ(view->role(), QAccessible::List);
    // The description of the list names the chosen picture, here the first one after Home.
    EXPECT_EQ(view->text(QAccessible::Description), QStringLiteral("dash.png"));
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(strip->Picture(2));
    EXPECT_EQ(picture->role(), QAccessible::ListItem);
    // Pressing through the interface must do what a click does: raise the signal and make the
    // picture the chosen one.
    picture->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.last(), QStringLiteral("trunk.png"));
    EXPECT_EQ(strip->ItemIndex(), 2);
    // Its focus shows as a thicker frame round the chosen picture.
    const QRect framed = strip->Picture(2)->geometry();
    strip->clearFocus();
    QApplication::processEvents();
    // The thicker frame takes its room from the picture, so without the focus the picture is wider
    // again.
    EXPECT_GT(strip->Picture(2)->width(), framed.width());
}

} // namespace

// Every page, frame and dialog of the program as a keyboard user and a screen reader meet it, on
// the demo profile: one list of the windows, in a user's order, each opened the way the program
// opens it; one test walks the tab order of each, the other reads its accessibility tree.

#include "tests/e2e/ProgramWalk.h"

#include "foundation/controls/cxCloseButton.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovDocumentStructure.h"
#include "model/ovForumStructure.h"
#include "model/ovProductStructure.h"
#include "pages/documents/fDocumentsBase.h"
#include "pages/documents/fPreview.h"
#include "pages/forums/fForumPost.h"
#include "pages/forums/fForumTopics.h"
#include "pages/forums/fForums.h"
#include "pages/forums/fThread.h"
#include "pages/info/fCommunityInfo.h"
#include "pages/info/fInfo.h"
#include "pages/info/fInfoListFrames.h"
#include "pages/info/fInstallsInfo.h"
#include "pages/info/fTabularInfo.h"
#include "pages/info/fWarnings.h"
#include "pages/installs/fDescriptionBase.h"
#include "pages/installs/fInstalls.h"
#include "pages/installs/fInstallsBase.h"
#include "pages/products/fProductSummary.h"
#include "pages/products/fProductsBase.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/ProgressDialog.h"
#include "platform/widgets/cxAccessible.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "platform/widgets/dxNavBar.h"
#include "services/users/fLogin.h"
#include "shell/mainwindow/fPrinterSetup.h"
#include "shell/navigation/fCategoriesBase.h"
#include "shell/navigation/fCommunityCategories.h"
#include "shell/navigation/fInstallCategories.h"
#include "shell/navigation/fSolverCategories.h"
#include "shell/navigation/fVehicleCategories.h"
#include "shell/navigation/uCategoryTree.h"
#include "shell/navigation/uNavigationBar.h"
#include "shell/options/fOptions.h"
#include "shell/options/uOptionsPanel.h"
#include "shell/panels/fAbout.h"
#include "shell/updates/fUpdate.h"
#include "shell/updates/fUpdatedData.h"
#include "shell/vehicles/fAddFavorite.h"
#include "shell/vehicles/fVehicleFavorites.h"
#include "solvers/fSolvers.h"
#include "solvers/uSolvers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <functional>
#include <vector>

namespace {

// Runs the event loop for the given time, so that queued focus changes, timers and paints are done
// before the test looks at the window.
void Pump(int ms) {
    QTest::qWait(ms);
}

// A widget as a fault names it: its class, its object name and its place among its parents.
QString Describe(const QWidget* widget) {
    // The walk may ask for a focus that is nowhere, so null gets a text of its own.
    if (!widget)
        return QStringLiteral("(none)");
    QStringList path;
    // Climbs from the widget to its window and puts each part in front, so the text reads from the
    // outside in. A button named "ok" in a dialog named "login" gives: QDialog"login" >
    // QPushButton"ok" [OK].
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QString part = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            part += QLatin1Char('"') + w->objectName() + QLatin1Char('"');
        path.prepend(part);
        // The window itself is part of the path; its parent window, if it has one, is not.
        if (w->isWindow())
            break;
    }
    QString text = path.join(QStringLiteral(" > "));
    // The query takes a pointer to a non-const object, hence the cast. The name a screen reader
    // would speak is added in brackets when there is one.
    if (QAccessibleInterface* view =
            QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        view && !view->text(QAccessible::Name).isEmpty())
        text += QStringLiteral(" [%1]").arg(view->text(QAccessible::Name));
    return text;
}

// A widget counts as containing itself, which isAncestorOf alone would deny. Null on either side
// gives false, so a stop deleted during a walk can be passed in.
bool Contains(const QWidget* outer, const QWidget* inner) {
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// Controls that a form does not put in the tab order itself: a toolbar's and a menu's buttons
// (the menus and shortcuts reach their commands), and the parts of a standard control.
bool IsPartOfAnother(const QWidget* widget) {
    // The search starts at the parent: a line edit or an item view is not part of another control
    // by being one itself, but what sits inside it is.
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
            qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QLineEdit*>(w) || qobject_cast<const QScrollBar*>(w) ||
            qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

// The control runs something on a click: one of the program's own controls that says so, or a
// standard button.
bool IsClickable(QWidget* widget) {
    // The answer of the program's own control is final, even when the control is a standard button
    // as well.
    if (auto* own = dynamic_cast<IcxAccessibleControl*>(widget))
        return own->CanActivate();
    return qobject_cast<QAbstractButton*>(widget) != nullptr;
}

// Ends a walk that keeps finding new stops. A walk that comes back to an earlier stop ends sooner,
// by the checks in the loop.
constexpr int kMaxStops = 400;

// Starts at the widget itself, since the focus may be on the view or on a child of it. The class
// is compared by name, which needs no web engine header.
bool InsideWebView(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

// How many controls of the window Tab could stop at.
int TabStopCount(QWidget& window) {
    // Each condition adds 0 or 1. A control with a focus proxy is left out because its focus goes
    // to the proxy, which is counted for itself. The walk uses the number to tell a window with
    // one stop from a trap.
    int count = 0;
    for (const QWidget* w : window.findChildren<QWidget*>())
        count += w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                 !w->focusProxy();
    return count;
}

// Waits until the window's controls stay as they are: which show, where, and which take the
// focus. Its start goes on after the window first paints (the navigation bar's last groups, the
// home page), later the busier the machine is; a walk over a window still changing would name
// the change as a fault of the tab order.
void WaitUntilSettled(QWidget& window) {
    // Positions are taken in the window's coordinates, so a control counts as moved when a parent
    // of it moved. The focus belongs to the picture too, as the walk starts from it.
    auto snapshot = [&window] {
        QList<QPair<const QWidget*, QRect>> controls;
        for (const QWidget* w : window.findChildren<QWidget*>())
            if (w->isVisible())
                controls.append({w, QRect(w->mapTo(&window, QPoint(0, 0)), w->size())});
        return std::make_pair(controls, QApplication::focusWidget());
    };
    auto last = snapshot();
    // Three equal pictures in a row, 100 ms apart, count as settled. Polls that find same, same,
    // changed, same, same, same count 1, 2, 0, 1, 2, 3 and stop at the sixth. After 200 polls,
    // about 20 seconds of waiting, the test goes on with the window as it is.
    for (int steady = 0, polls = 0; steady < 3 && polls < 200; ++polls) {
        Pump(100);
        auto now = snapshot();
        steady = now == last ? steady + 1 : 0;
        // Each poll is compared with the one before it, not with the first, so a window that
        // changed and then came to rest still settles.
        last = std::move(now);
    }
}

// The part of the widget its parents leave to be seen is empty: it lies beyond a parent's edge
// (a scrolled-away part of a scroll area, a panel squeezed to nothing).
bool ClippedAway(const QWidget* widget) {
    const QWidget* window = widget->window();
    // All rectangles are brought into the window's coordinates, so that those of different parents
    // can be cut with one another. A control 50 wide at x 300 in a parent that spans 0 to 200
    // leaves nothing, and counts as clipped away.
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return seen.isEmpty();
}

// Without a window manager the platform activates every window that shows, even one that asks
// not to be (a queued desktop alert, in its own time): the focus goes back to the window walked,
// as a window manager keeps it. Tab itself never leaves a window.
QWidget* FocusAfterStrayActivation(QWidget& window, int pumpMs) {
    // Another alert may show while the events run, so the activation is checked again, five times
    // at the most.
    for (int tries = 0; tries < 5; ++tries) {
        QWidget* active = QApplication::activeWindow();
        // Only a window that asked not to be activated is overruled. Any other active window keeps
        // the focus, and the walk then reports that Tab left the window.
        if (!active || active == &window || !active->testAttribute(Qt::WA_ShowWithoutActivating))
            break;
        // The first call asks the platform for the activation, the second tells Qt at once, so the
        // walk does not hang on the platform's answer.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        Pump(pumpMs);
    }
    // The answer may be null or a control of another window; the callers check for both.
    return QApplication::focusWidget();
}

// Walks the window's tab order once round from the control that has the focus (the first stop
// when none has it) and answers what is wrong with it: a stop that is hidden, disabled, without
// a size or outside the window, a control that keeps Tab to itself, a round that never comes
// back to where it began, and, within `scope`, a clickable control that is no stop.
QStringList TabOrderFaults(QWidget& window, QWidget& scope) {
    QStringList faults;
    // Key presses are sent to the control with the focus, and a window has to be active before one
    // of its controls can hold it.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    Pump(20);
    // From the control with the focus when Tab stops there, else from the next stop.
    QWidget* first = FocusAfterStrayActivation(window, 20);
    // Covers no focus at all, a focus in another window, and a focus on a control that Tab does
    // not stop at, such as one focused by a click. Starting from the last kind, the round could
    // not close, as Tab would not come back to it.
    if (!first || first->window() != &window || !(first->focusPolicy() & Qt::TabFocus)) {
        // The key goes to the focused control when it is in this window, else to the window
        // itself, which passes the focus to its first stop.
        QTest::keyClick(first && first->window() == &window ? first : &window, Qt::Key_Tab);
        Pump(5);
        first = FocusAfterStrayActivation(window, 5);
    }
    // Without a first stop there is nothing to walk, so this is the one fault reported.
    if (!first || first->window() != &window)
        return {QStringLiteral("no control of the window takes the focus")};
    // Each stop as it was when the focus came to it; a stop may go away behind the walk (an
    // item view's editor): the walk then starts again from where it is, once.
    QList<QPointer<QWidget>> stops;
    // Kept as text beside the stops, because a stop may be deleted before its name is needed in a
    // message.
    QStringList names;
    // Turns null when the widget is destroyed, which is how the loop notices that its starting
    // point has gone.
    QPointer<QWidget> start = first;
    QPointer<QWidget> current = first;
    bool round = false;
    bool restarted = false;
    for (int press = 0; press < kMaxStops && !round; ++press) {
        // Taken before the key press: the press may delete the control, and the messages further
        // down still have to name it.
        const QString name = Describe(current);
        // A stop gets one fault, the first that fits, and the walk goes on past it, so a single
        // run lists the bad stops of the whole round. Being in another window comes first, since
        // the other checks would say little about such a stop.
        if (current->window() != &window)
            faults << QStringLiteral("Tab leaves the window to ") + name;
        else if (!current->isVisible())
            faults << QStringLiteral("an invisible stop: ") + name;
        else if (!current->isEnabled())
            faults << QStringLiteral("a disabled stop: ") + name;
        else if (current->width() <= 0 || current->height() <= 0)
            faults << QStringLiteral("a stop without a size: ") + name;
        else if (ClippedAway(current))
            faults << QStringLiteral("a stop hidden behind its parent's edge: ") + name;
        // A faulty stop is recorded as well, so that coming back to it is still recognised.
        stops << current;
        names << name;
        QTest::keyClick(current, Qt::Key_Tab);
        Pump(2);
        // Answers where the focus really went, after a stray alert has been sent back to the
        // background.
        QWidget* next = FocusAfterStrayActivation(window, 5);
        // A web page moves the focus through its own links first, in the browser's own time
        // (which, without a display, never comes); Ctrl+Tab always leaves it.
        if (next == current && InsideWebView(current)) {
            // Gives the page time to move the focus out by itself. Ctrl+Tab follows only when the
            // focus has not moved by then, so that the trap check below does not blame the page.
            Pump(200);
            next = QApplication::focusWidget();
            if (next == current) {
                QTest::keyClick(current, Qt::Key_Tab, Qt::ControlModifier);
                Pump(2);
                next = QApplication::focusWidget();
            }
        }
        // With no control focused there is nowhere to send the next Tab, so the walk ends with the
        // faults found up to here.
        if (!next)
            return faults << QStringLiteral("Tab from %1 leaves no control focused").arg(name);
        // The round is closed by reaching the first stop, which is impossible once that stop is
        // deleted. The control now focused becomes the new start; a second loss ends the walk, as
        // the window would keep changing under it.
        if (!start) {
            if (restarted)
                return faults << QStringLiteral("the first stop went away during the walk");
            restarted = true;
            start = next;
            // The round begins anew, so earlier stops must not count as visited: meeting one of
            // them again would look like a trap. The presses already made still count toward the
            // limit.
            stops.clear();
            names.clear();
            current = next;
            continue;
        }
        // Staying put is a fault only when there is somewhere else to go. In a window with one
        // stop the next control is both the current one and the first, and the branch below closes
        // the round.
        if (next == current && TabStopCount(window) > 1) {
            return faults << QStringLiteral("Tab stays in %1 (a trap)").arg(name);
        } else if (next == start) {
            // The loop's condition ends the walk on this; the first stop is not recorded a second
            // time.
            round = true;
        } else if (stops.contains(next)) {
            // Tab came back to a stop in the middle. With the stops A, B, C and then B again, the
            // walk would circle between B and C for good and A would not be reached.
            return faults << QStringLiteral("Tab goes round from %1 back to %2 and never to the "
                                            "first stop %3 (a trap)")
                                 .arg(name, Describe(next), names.front());
        }
        // Only a stop not met before, or the first one, gets this far.
        current = next;
    }
    // A help when a fault is hard to place: setting the variable prints the stops of each walk in
    // the order they were reached.
    if (qEnvironmentVariableIsSet("SELFIX_PRINT_TAB_ORDER"))
        qInfo("%s", qPrintable(names.join(QLatin1Char('\n'))));
    // The presses ran out with each step still leading to a new stop. The checks below need a
    // complete list of stops, so they are left out.
    if (!round)
        return faults << QStringLiteral("more than %1 stops").arg(kMaxStops);
    // What the user can click in the window is reached by Tab as well.
    QList<QWidget*> controls = scope.findChildren<QWidget*>();
    // findChildren does not answer the widget it is called on, and the scope may itself be the
    // clickable control.
    controls.prepend(&scope);
    // The items of a list (the thumbnails of a strip) are reached through their list.
    auto inReachedList = [&](const QWidget* control) {
        // Climbs to the window and looks for a control that announces itself as a list and was a
        // stop. An item in a list that Tab missed gets no excuse and is reported like any other
        // control.
        for (QWidget* w = control->parentWidget(); w && w != &window; w = w->parentWidget())
            if (auto* own = dynamic_cast<IcxAccessibleControl*>(w);
                own && own->AccessibleRole() == QAccessible::List && stops.contains(w))
                return true;
        return false;
    };
    // The radio buttons of a group are one stop, at the one chosen; the arrow keys choose.
    auto groupReached = [&](const QWidget* control) {
        if (!qobject_cast<const QRadioButton*>(control) || !control->parentWidget())
            return false;
        // Direct children only, because Qt makes radio buttons exclude one another among those
        // with the same parent. With three buttons of which the second was a stop, the first and
        // third count as reached too.
        for (QRadioButton* other : control->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (stops.contains(other))
                return true;
        return false;
    };
    // Leaves out what the user cannot click now, what belongs to another window or another
    // control, and what was reached directly or through its list or group. A control scrolled out
    // of view is still visible to Qt, so it has to be reached as well.
    for (QWidget* control : controls) {
        if (!control->isVisible() || !control->isEnabled() || control->window() != &window ||
            IsPartOfAnother(control) || !IsClickable(control) || stops.contains(control) ||
            inReachedList(control) || groupReached(control))
            continue;
        faults << QStringLiteral("clickable, yet no stop of the tab order: ") + Describe(control);
    }
    // The walk covers the whole window while the case is about one part of it. At least one stop
    // has to lie in that part, or the case would pass without having looked at it.
    bool reached = false;
    for (QWidget* stop : stops)
        reached = reached || Contains(&scope, stop);
    // A part with nothing to focus, such as a panel of plain text, is not expected to hold a stop.
    bool focusable = false;
    for (QWidget* control : controls)
        focusable = focusable || (control->isVisible() && control->isEnabled() &&
                                  (control->focusPolicy() & Qt::TabFocus));
    if (focusable && !reached)
        faults << QStringLiteral("Tab never reaches ") + Describe(&scope);
    return faults;
}

// Roles of controls that do something when the user activates them.
bool IsActingRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::Slider:
    case QAccessible::EditableText:
        return true;
    default:
        return false;
    }
}

// Roles that tell a screen reader nothing of what a control does.
bool IsFillerRole(QAccessible::Role role) {
    return role == QAccessible::Client || role == QAccessible::Pane ||
           role == QAccessible::Whitespace || role == QAccessible::NoRole ||
           role == QAccessible::Grouping || role == QAccessible::StaticText;
}

// Goes through the tree depth first and adds what it finds to `faults`, so the messages come in
// the order of the tree.
void ReadTree(QAccessibleInterface* view, QStringList& faults, int depth) {
    // An interface may outlive its object and is then invalid. The depth limit ends the descent
    // should a tree lead back into itself.
    if (!view || !view->isValid() || depth > 80)
        return;
    const QAccessible::State state = view->state();
    // Leaves the whole branch, so the controls of hidden pages and closed panels are not reported.
    if (state.invisible)
        return;
    // An entry without a widget behind it, such as an item drawn by its control, is not judged
    // itself, but its children are still visited.
    auto* widget = qobject_cast<QWidget*>(view->object());
    if (widget) {
        const QAccessible::Role role = view->role();
        QStringList actions;
        if (QAccessibleActionInterface* acting = view->actionInterface())
            actions = acting->actionNames();
        // Any one of the three is enough: a press action, a toggle action, or the test the tab
        // walk uses. Both tests of the program thus agree on what is clickable.
        const bool clickable = actions.contains(QAccessibleActionInterface::pressAction()) ||
                               actions.contains(QAccessibleActionInterface::toggleAction()) ||
                               IsClickable(widget);
        // A disabled control cannot take the focus, so being focusable does not oblige it to have
        // a name. A disabled push button needs one all the same, as it is still clickable by the
        // test above.
        const bool focusable = state.focusable && widget->isEnabled();
        // A name of blanks counts as no name, since nothing would be spoken.
        if ((focusable || clickable || IsActingRole(role)) &&
            view->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("no name (role %1): %2").arg(int(role)).arg(Describe(widget));
        // Checked apart from the name, so a control can get both faults: a clickable pane without
        // a name is listed twice.
        if (IsClickable(widget) && IsFillerRole(role))
            faults << QStringLiteral("clickable but announced as role %1: %2")
                          .arg(int(role))
                          .arg(Describe(widget));
        // The rows of a list, the content of a web page and the text box of a combo or spin
        // box are the controls' own parts, which they announce.
        if (qobject_cast<QAbstractItemView*>(widget) || widget->inherits("QWebEngineView") ||
            widget->inherits("QComboBox") || widget->inherits("QAbstractSpinBox"))
            return;
    }
    // Reached for entries without a widget as well; the controls named above have returned by now
    // and keep their parts to themselves.
    for (int i = 0; i < view->childCount(); ++i)
        ReadTree(view->child(i), faults, depth + 1);
}

// What the accessibility tree of `scope` leaves a screen reader without: a control one can
// focus or click that has no name, or a clickable one announced as a mere filler.
QStringList AccessibilityFaults(QWidget& scope) {
    QStringList faults;
    ReadTree(QAccessible::queryAccessibleInterface(&scope), faults, 0);
    return faults;
}

// A node chosen as a click chooses it, and what it opens has shown.
void ChooseAndShow(TCategoriesBaseFrame& frame, QTreeWidgetItem* node) {
    // The pump lets the page that the node opens show itself before a case asks for it.
    Choose(frame, node);
    Pump(20);
}

const char* const kMake = "BREVANTI";
const char* const kModel = "MERIDIAN 9";
// The vehicle of the whole run: the attribute sheet displays it, and the custom install cases
// later look for its year, 2018, in their tree.
const TVehiclePick kVehicle = {"2018", "SUV", "BASE", "RIGHT HAND DRIVE", 100351};

} // namespace

// The fixture of both tests. A case opens one window and hands it to the check, and a test differs
// from the other only in the check it passes. The cases share one running program, so what one
// leaves behind (the active page, the displayed vehicle, a new project, a favorite) is what the
// next ones start from.
class EveryWindow : public ProgramWalk {
protected:
    // Runs a check on a window while it shows: the window, and the part of it the case is about.
    using TCheck = std::function<void(QWidget& window, QWidget& scope)>;
    // The name goes into the trace of a failure; the method is called on the fixture that is
    // running.
    struct TCase {
        const char* Name;
        void (EveryWindow::*Open)(TMainForm& window, const TCheck& check);
    };
    static const std::vector<TCase>& Cases();

    // Every case in order, in one run of the program, each window given to `check`.
    void RunCases(const TCheck& check) {
        UseInProcessServer();
        // The projects and shared files stay in the profile.
        {
            // Lives in a block of its own, so the key is let go before the program starts and
            // reads these values.
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(
                QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide"), true));
            // filePath answers the folder without a slash at its end, so one is added here and
            // below.
            registry.WriteString(QStringLiteral("InstallsPath"),
                                 dir_.filePath(QStringLiteral("installs")) + QLatin1Char('/'));
            registry.WriteString(QStringLiteral("CommonFolder"),
                                 dir_.filePath(QStringLiteral("common")) + QLatin1Char('/'));
        }
        // The lambda runs inside the program, with its main window. Run answers the program's exit
        // code, which has to be 0.
        EXPECT_EQ(Run([&](TMainForm& window) {
                      for (const TCase& c : Cases()) {
                          // Adds the case's name to any failure reported before the end of this
                          // turn, including those from the helpers and the check.
                          SCOPED_TRACE(c.Name);
                          (this->*c.Open)(window, check);
                          // A handler may hold references to variables of the case that set it,
                          // and the download case leaves its own in place. It must be gone before
                          // the next case shows a dialog.
                          runner_.OnDialog = nullptr;
                          // A failed ASSERT only leaves the function it stands in, so the loop has
                          // to ask. It stops there because later cases build on earlier ones.
                          // Failed EXPECTs do not stop it, and the remaining windows are still
                          // checked.
                          if (HasFatalFailure())
                              return;
                      }
                  }),
                  0);
    }

    // Shows a page of the main window (already opened) to the check.
    void CheckPage(TMainForm& window, const TCheck& check) {
        // The page may still be coming up from queued events when the command that opened it
        // returns.
        Pump(30);
        TBasePage* page = window.GetActivePage();
        ASSERT_TRUE(page);
        // The whole window is walked, since Tab goes through all of it, while the page is the part
        // judged for unreached controls and names.
        check(window, *page);
    }
    // For a part of the main window that is not a page, such as a navigator frame or a panel. A
    // part that does not exist fails the case here instead of crashing in the check.
    void CheckInWindow(TMainForm& window, QWidget* scope, const TCheck& check) {
        ASSERT_TRUE(scope);
        Pump(30);
        check(window, *scope);
    }
    // Runs `open`, which shows a modal dialog of the class, and hands the dialog to the check
    // while it shows; then the dialog is closed with Cancel (`accept`: with OK).
    template <class TDialog>
    void CheckDialog(const std::function<void()>& open, const TCheck& check, bool accept = false,
                     const std::function<void(TDialog&)>& prepare = nullptr) {
        // Set by the handler once the dialog has been met; it keeps the check to one run and shows
        // at the end whether there was a dialog at all.
        bool seen = false;
        runner_.OnDialog = [&](QDialog& dialog) {
            // Null for a dialog of another class. With QDialog as the class any dialog fits, which
            // is how the confirmation message is caught.
            auto* form = qobject_cast<TDialog*>(&dialog);
            // True for a dialog of another class that comes up after the checked one.
            if (seen && &dialog != form) {
                // Closing it asks whether to (the update wizard): yes.
                for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                    if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Yes")) {
                        // The ampersand that marks the shortcut is taken out first, so "&Yes"
                        // matches too. The click is queued, so it comes after this handler has
                        // returned and not while it is still running.
                        QMetaObject::invokeMethod(button, &QAbstractButton::click,
                                                  Qt::QueuedConnection);
                        return true;
                    }
                return false;
            }
            // Turns down dialogs of other classes before the expected one, and a second showing of
            // the expected one.
            if (!form || seen)
                return false;
            // Set before the pump, which runs events and so may bring this handler in again for
            // another dialog.
            seen = true;
            Pump(30);
            // Brings the dialog into the state the case is about, such as an options page opened,
            // before it is checked.
            if (prepare)
                prepare(*form);
            check(*form, *form);
            // A dialog that first goes back a step on Cancel (the options dialog with a page
            // open) is asked again until it closes.
            auto* closing = new QTimer(form);
            QObject::connect(closing, &QTimer::timeout, form, [form, accept] {
                // The dialog may be closed but not yet deleted, and the timer still ticks; it must
                // not be closed a second time.
                if (!form->isVisible())
                    return;
                if (accept)
                    form->accept();
                else
                    form->reject();
            });
            // Repeats every 20 ms. It starts only after the check, so the dialog cannot close
            // during the walk.
            closing->start(20);
            return true;
        };
        // With a modal dialog this call returns once the dialog is closed, so the handler, the
        // check and the closing all happen inside it.
        open();
        Pump(30);
        // The handler refers to local variables of this function and must not outlive it.
        runner_.OnDialog = nullptr;
        // Without this a command that opened nothing would pass, as the check would not have run.
        EXPECT_TRUE(seen) << TDialog::staticMetaObject.className() << " did not show";
    }
    // A dialog made here and shown without its modal loop.
    void CheckShown(QDialog& dialog, const TCheck& check) {
        // Not one of the messages the runner answers.
        dialog.setProperty("answered", true);
        // show returns at once, so the check runs here and needs neither handler nor timer. The
        // dialog stays the caller's, and is hidden again rather than closed with a result.
        dialog.show();
        Pump(50);
        check(dialog, dialog);
        dialog.hide();
    }

    // Goes the user's way: brings the vehicle navigator to the front, chooses the node and, once
    // the events have run, answers the information page. The sheet that shows depends on the node.
    TInfoPage* ShowInfoNode(TMainForm& window, QTreeWidgetItem* node) {
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        window.Navigation().ActivateNavigator(frame);
        ChooseAndShow(*frame, node);
        Pump(30);
        return InfoPage(window);
    }

    // ---- the windows, in a user's order ----

    void MainWindowAtStart(TMainForm& window, const TCheck& check) {
        // This case comes first, while the program is still starting, so fixed pauses as in the
        // other cases would not do.
        WaitUntilSettled(window);
        check(window, window);
    }
    void HomePage(TMainForm& window, const TCheck& check) {
        ASSERT_TRUE(window.RunCommand(QStringLiteral("HomePageAction")));
        CheckPage(window, check);
    }
    void TasksGroup(TMainForm& window, const TCheck& check) {
        // The group's content is the scope, so the case fails if Tab goes round the window without
        // stopping in the group.
        TdxNavBarGroup* group = window.NavigatorGroup(QStringLiteral("TasksGroup"));
        ASSERT_TRUE(group);
        window.NavigationBar()->SetActiveGroup(group);
        CheckInWindow(window, group->Content(), check);
    }
    void VehicleCategoriesWithoutVehicle(TMainForm& window, const TCheck& check) {
        // The same frame is checked again once a vehicle is displayed; here it is seen before one
        // has been picked.
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        window.Navigation().ActivateNavigator(frame);
        CheckInWindow(window, frame, check);
    }
    void SelectionPage(TMainForm& window, const TCheck& check) {
        // The vehicle is picked but not displayed, which leaves the selection page showing. The
        // attribute sheet makes the choice again and displays it.
        PickVehicle(window, {"2018", "SUV", "BASE", "RIGHT HAND DRIVE", 100351});
        CheckPage(window, check);
    }
    void BrowsePage(TMainForm& window, const TCheck& check) {
        ASSERT_TRUE(window.RunCommand(QStringLiteral("BrowseVehiclesAction")));
        CheckPage(window, check);
    }
    void ManufacturersPage(TMainForm& window, const TCheck& check) {
        ASSERT_TRUE(window.RunCommand(QStringLiteral("ViewManufacturersAction")));
        CheckPage(window, check);
    }
    void AttributeSheet(TMainForm& window, const TCheck& check) {
        PickVehicle(window, kVehicle);
        DisplayPicked(window);
        // The sheets that follow all show this vehicle, so the run makes sure of it before going
        // on.
        ExpectVehicleShown(window, kVehicle.VehicleId);
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->VehicleInfoNode());
        ASSERT_TRUE(page);
        check(window, *page);
    }
    void TabularSheet(TMainForm& window, const TCheck& check) {
        // Works on the page the attribute sheet case has left open.
        TInfoPage* page = InfoPage(window);
        ASSERT_TRUE(page);
        TDADataTable& categories =
            window.ApplicationData().GetDataAbstractData().HorizontalCategoryTable();
        // The table belongs to the program's data and may be open already; it is opened only when
        // it is not, then set to its first record before the view shows.
        if (!categories.Active())
            categories.Open();
        categories.First();
        page->TabularInfoFrame()->ShowTabular();
        Pump(100);
        check(window, *page);
    }
    void DocumentsSheet(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->DocumentsNode());
        ASSERT_TRUE(page);
        check(window, *page);
    }
    void ProductsSheet(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->ProductsNode());
        ASSERT_TRUE(page);
        TProductsInfoFrame* products = page->ProductsInfoFrame();
        // A product shows its details beside the list.
        for (int depth = 0; depth < 4; ++depth) {
            int product = -1, category = -1;
            for (int r = 0; r < products->ProductsView()->RecordCount(); ++r) {
                if (product < 0 && products->GetRowProduct(r))
                    product = r;
                if (category < 0 && products->GetRowCategory(r))
                    category = r;
            }
            if (product >= 0) {
                products->ProductsView()->SetFocusedRecordIndex(product);
                break;
            }
            // Neither a product nor a category: the list is empty or holds something else, and the
            // page is checked as it is.
            if (category < 0)
                break;
            // Opens the category, so the next turn reads the rows inside it.
            products->ProductsViewCellDblClick(category);
            Pump(20);
        }
        Pump(30);
        check(window, *page);
    }
    void CommunitySheet(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->CommunityNode());
        ASSERT_TRUE(page);
        check(window, *page);
    }
    void InstallsSheet(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->CustomInstallsNode());
        ASSERT_TRUE(page);
        check(window, *page);
    }
    void InstallDescriptionDialog(TMainForm& window, const TCheck& check) {
        // Needs the page and sheet that the installs case has opened.
        TInstallsInfoFrame* frame = InfoPage(window)->InstallsInfoFrame();
        ASSERT_TRUE(frame);
        // Takes the place of the dialog's modal loop: the form is filled in and checked, and true
        // answers as OK would, so the project is made.
        frame->OnDescriptionDialog = [&](TDescriptionBaseForm& form) {
            // The install project case later finds the project by this name.
            form.NameEdit()->setText(QStringLiteral("Amplifier rack"));
            CheckShown(form, check);
            return true;
        };
        frame->CreateProjectLinkClick();
        // The hook refers to this call's `check`, so it is cleared before the method ends.
        frame->OnDescriptionDialog = nullptr;
        // The new project joins the vehicle's tree, where the user opens it.
        QTreeWidgetItem* installs = window.Navigation().VehicleCategories()->CustomInstallsNode();
        ASSERT_TRUE(installs && installs->childCount() > 0) << "the project is listed";
        // The project view and image cases that follow work on the project opened here.
        ShowInfoNode(window, installs->child(0));
        ASSERT_EQ(frame->ActiveSheet(), TInstallsBase::ViewSheetIndex) << "the project shows";
    }
    void ImageDescriptionDialog(TMainForm& window, const TCheck& check) {
        // Adds the picture to the project opened by the case before.
        TInstallsInfoFrame* frame = InfoPage(window)->InstallsInfoFrame();
        const QString picture = dir_.filePath(QStringLiteral("rack.png"));
        // Any small picture will do; it is written to disk because the program is given a file
        // name, not an image.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
        // Answers for the file chooser, so no system dialog has to be operated.
        frame->OnChooseImageFile = [&](const QString&, const QString&) { return picture; };
        frame->OnDescriptionDialog = [&](TDescriptionBaseForm& form) {
            CheckShown(form, check);
            return true;
        };
        frame->AddImagePanelClick();
        // Both hooks refer to local variables and are cleared once the click has been handled.
        frame->OnChooseImageFile = nullptr;
        frame->OnDescriptionDialog = nullptr;
        Pump(30);
    }
    void ProjectView(TMainForm& window, const TCheck& check) {
        TInstallsInfoFrame* frame = InfoPage(window)->InstallsInfoFrame();
        // Makes sure the image case has left the project showing, not the list of projects.
        ASSERT_EQ(frame->ActiveSheet(), TInstallsBase::ViewSheetIndex);
        check(window, *frame);
    }
    void VehicleCategories(TMainForm& window, const TCheck& check) {
        TVehicleCategoriesFrame* frame = window.Navigation().VehicleCategories();
        // Now with a vehicle displayed and a project in the tree, so the frame has nodes it lacked
        // in the earlier case.
        window.Navigation().ActivateNavigator(frame);
        CheckInWindow(window, frame, check);
    }
    void WarningsWindow(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->VehicleInfoNode());
        ASSERT_TRUE(page);
        // The page's window of the vehicle's warnings, with warnings of its own where the demo
        // vehicle has none.
        TWarningsForm form(page, window.GetImages32());
        // One warning to a line in either text, the sample or the vehicle's own.
        form.ShowWarnings(page->Warnings().isEmpty()
                              ? QStringLiteral("Disconnect the battery before the airbag "
                                               "harness is unplugged.\nThe factory amplifier "
                                               "must stay in the circuit.")
                              : page->Warnings().join(QLatin1Char('\n')));
        CheckShown(form, check);
    }
    void PrintPreview(TMainForm& window, const TCheck& check) {
        // The command is given with the vehicle's information page there to be printed.
        ASSERT_TRUE(InfoPage(window));
        // A failed ASSERT in the lambda leaves only the lambda; the missing dialog is then
        // reported by CheckDialog as well.
        CheckDialog<TdxPreviewDialog>(
            [&] { ASSERT_TRUE(window.RunCommand(QStringLiteral("PrintAction"))); }, check);
    }
    void DocumentPreviewPage(TMainForm& window, const TCheck& check) {
        TInfoPage* page =
            ShowInfoNode(window, window.Navigation().VehicleCategories()->DocumentsNode());
        TDocumentsInfoFrame* documents = page->DocumentsInfoFrame();
        // The same way down as for the products, through five levels at the most, but a document
        // is opened by a double click instead of being focused.
        for (int depth = 0; depth < 5; ++depth) {
            int document = -1, category = -1;
            for (int r = 0; r < documents->DocumentsView()->RecordCount(); ++r) {
                if (document < 0 && documents->RecordDocument(r))
                    document = r;
                if (category < 0 && documents->RecordCategory(r))
                    category = r;
            }
            if (document >= 0) {
                documents->DocumentsViewCellDblClick(document);
                break;
            }
            // With neither a document nor a category in the list there is no way further down, and
            // the preview page could not open.
            ASSERT_GE(category, 0) << "the vehicle has documents";
            documents->DocumentsViewCellDblClick(category);
            Pump(20);
        }
        Pump(300);
        // Also catches five levels of categories without a document, where the documents sheet
        // would still be the active page.
        ASSERT_TRUE(qobject_cast<TPreviewPage*>(window.GetActivePage()));
        CheckPage(window, check);
    }
    void AddFavoriteDialog(TMainForm& window, const TCheck& check) {
        // Closed with OK, unlike the other dialogs, so that the favorite is added: the next two
        // cases work on the list of favorites, and the second expects its clear command to be
        // enabled.
        CheckDialog<TAddFavoriteForm>(
            [&] { ASSERT_TRUE(window.RunCommand(QStringLiteral("AddFavoriteAction"))); }, check,
            true);
    }
    void FavoritesFrame(TMainForm& window, const TCheck& check) {
        ASSERT_TRUE(window.RunCommand(QStringLiteral("OrganizeFavoritesAction")));
        TVehicleFavoritesFrame* frame = window.Navigation().VehicleFavorites();
        ASSERT_TRUE(frame && frame->RootNode());
        // Selects the first favorite when there is one, so the frame is seen with a node chosen.
        if (frame->RootNode()->childCount() > 0)
            frame->CategoryTree()->SelectNode(frame->RootNode()->child(0));
        Pump(400);
        CheckInWindow(window, frame, check);
    }
    void ConfirmationMessage(TMainForm& window, const TCheck& check) {
        TVehicleFavoritesFrame* frame = window.Navigation().VehicleFavorites();
        // A disabled action would not trigger, and no message would show.
        ASSERT_TRUE(frame->Action(TVehicleFavoritesFrame::fcClear)->isEnabled());
        // The message has no class of its own to name here, so the first dialog that shows is
        // taken. Closing it with Cancel turns the question down.
        CheckDialog<QDialog>([&] { frame->Action(TVehicleFavoritesFrame::fcClear)->trigger(); },
                             check);
    }
    void DocumentBrowsePage(TMainForm& window, const TCheck& check) {
        // The page is shown by its class, as no command is used for it here. The cast gives null
        // if another page came up.
        auto* page =
            qobject_cast<TDocumentsPage*>(window.ShowPage(TDocumentsPage::staticMetaObject));
        ASSERT_TRUE(page);
        TovDocumentCategoryList& categories = window.ApplicationData().GetDocumentCategories();
        // Fills the page with the first category; without any category the page is checked empty.
        if (categories.GetCount() > 0)
            page->ShowCategory(*categories.Items(0), -1);
        CheckPage(window, check);
    }
    void ProductBrowsePage(TMainForm& window, const TCheck& check) {
        // Same way as for the document page, with the product categories.
        auto* page = qobject_cast<TProductsPage*>(window.ShowPage(TProductsPage::staticMetaObject));
        ASSERT_TRUE(page);
        TovProductCategoryList& categories = window.ApplicationData().GetProductCategories();
        if (categories.GetCount() > 0)
            page->ShowCategory(*categories.Items(0), -1);
        CheckPage(window, check);
    }
    void ProductNotesDialog(TMainForm& window, const TCheck& check) {
        // Made here with a sample text, so the case does not depend on a product that has notes.
        // The form goes at the end of the method, before the window that is its parent.
        TNotesForm notes(QStringLiteral("Mount the module behind the glove box; route the harness "
                                        "along the kick panel."),
                         &window);
        CheckShown(notes, check);
    }
    void CommunityCategories(TMainForm& window, const TCheck& check) {
        TCommunityCategoriesFrame* frame = window.Navigation().CommunityCategories();
        window.Navigation().ActivateNavigator(frame);
        CheckInWindow(window, frame, check);
    }
    void ForumsOfACategory(TMainForm& window, const TCheck& check) {
        TCommunityCategoriesFrame* frame = window.Navigation().CommunityCategories();
        // The key of a node tells its kind, and the first node whose key starts with "FC;" is
        // opened.
        for (QTreeWidgetItem* node : frame->CategoryTree()->FlatNodes())
            if (frame->GetNodeKey(node).startsWith(QStringLiteral("FC;"))) {
                ChooseAndShow(*frame, node);
                break;
            }
        ASSERT_TRUE(qobject_cast<TForumsPage*>(window.GetActivePage()));
        CheckPage(window, check);
    }
    void TopicsOfAForum(TMainForm& window, const TCheck& check) {
        TCommunityCategoriesFrame* frame = window.Navigation().CommunityCategories();
        // The semicolon is part of what is compared: a category's key, "FC;...", does not start
        // with "F;" and is passed over. Forums are opened in turn until one shows posts, as an
        // empty forum would leave little to check.
        for (QTreeWidgetItem* node : frame->CategoryTree()->FlatNodes())
            if (frame->GetNodeKey(node).startsWith(QStringLiteral("F;"))) {
                ChooseAndShow(*frame, node);
                auto* page = qobject_cast<TForumsPage*>(window.GetActivePage());
                if (page && !page->ForumTopicsFrame()->ThreadFrames().empty())
                    break;
            }
        auto* page = qobject_cast<TForumsPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        // Fails when the loop ran through all forums without finding a post. The post editor case
        // needs one to reply to.
        ASSERT_FALSE(page->ForumTopicsFrame()->ThreadFrames().empty()) << "a forum with posts";
        CheckPage(window, check);
    }
    void PostEditor(TMainForm& window, const TCheck& check) {
        auto* page = qobject_cast<TForumsPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TForumTopicsFrame* topics = page->ForumTopicsFrame();
        // Uses the forum left open by the case before and replies to its first thread.
        topics->ThreadFrames().front()->ReplyButton()->click();
        ASSERT_TRUE(topics->PostSheetActive());
        CheckPage(window, check);
        // Gives the close button's click signal, so the page leaves the editor before the next
        // case.
        emit topics->ForumPostFrame()->PostCloseButton()->OnClick();
        Pump(20);
    }
    void InstallCategories(TMainForm& window, const TCheck& check) {
        TInstallCategoriesFrame* frame = window.Navigation().InstallCategories();
        window.Navigation().ActivateNavigator(frame);
        CheckInWindow(window, frame, check);
    }
    void InstallsOfAYear(TMainForm& window, const TCheck& check) {
        TInstallCategoriesFrame* frame = window.Navigation().InstallCategories();
        window.Navigation().ActivateNavigator(frame);
        // The tree is searched by the node's text, which for a year is the year itself, "2018".
        QTreeWidgetItem* year =
            FindNode(*frame->CategoryTree(), QString::fromLatin1(kVehicle.Year));
        ASSERT_TRUE(year) << "the project made above is listed under its year";
        ChooseAndShow(*frame, year);
        ASSERT_TRUE(qobject_cast<TInstallsPage*>(window.GetActivePage()));
        CheckPage(window, check);
    }
    void InstallsOfAVehicle(TMainForm& window, const TCheck& check) {
        // The navigator is already in front from the case before, so only the node has to be
        // chosen.
        TInstallCategoriesFrame* frame = window.Navigation().InstallCategories();
        QTreeWidgetItem* year =
            FindNode(*frame->CategoryTree(), QString::fromLatin1(kVehicle.Year));
        ASSERT_TRUE(year && year->childCount() > 0);
        // The first child of the year, one level further down than the case before.
        ChooseAndShow(*frame, year->child(0));
        CheckPage(window, check);
    }
    void InstallProject(TMainForm& window, const TCheck& check) {
        TInstallCategoriesFrame* frame = window.Navigation().InstallCategories();
        // The name typed in the custom install dialog at the start of the run.
        QTreeWidgetItem* project =
            FindNode(*frame->CategoryTree(), QStringLiteral("Amplifier rack"));
        ASSERT_TRUE(project);
        ChooseAndShow(*frame, project);
        CheckPage(window, check);
    }
    void SolverTree(TMainForm& window, const TCheck& check) {
        TSolverCategoriesFrame* frame = window.Navigation().SolverCategories();
        window.Navigation().ActivateNavigator(frame);
        CheckInWindow(window, frame, check);
    }
    void SolverList(TMainForm& window, const TCheck& check) {
        TSolverCategoriesFrame* frame = window.Navigation().SolverCategories();
        // A node with solvers below it, which opens the list of them rather than a solver.
        ChooseAndShow(*frame, FindNode(*frame->CategoryTree(), QStringLiteral("Electricity")));
        CheckPage(window, check);
    }
    void EverySolver(TMainForm& window, const TCheck& check) {
        TSolverCategoriesFrame* frame = window.Navigation().SolverCategories();
        // Takes the solvers from the tree itself, so a new one is checked without a change here. A
        // node with children is a category and is skipped.
        for (QTreeWidgetItem* node : frame->CategoryTree()->FlatNodes()) {
            if (node->childCount() > 0)
                continue;
            // One case covers many sheets, so a failure has to name the solver too.
            SCOPED_TRACE(node->text(0).toStdString());
            ChooseAndShow(*frame, node);
            auto* page = qobject_cast<TSolversPage*>(window.GetActivePage());
            ASSERT_TRUE(page);
            // Judges the solver's own sheet, not the whole page with its other sheets.
            check(window, *page->PageControl()->currentWidget());
        }
    }
    void TranslationPanel(TMainForm& window, const TCheck& check) {
        window.SetTranslationPanelShown(true);
        CheckInWindow(window, window.TranslatePanel(), check);
        // Hidden again, so that its controls do not turn up in the walks of later cases.
        window.SetTranslationPanelShown(false);
    }
    void CallLogPanel(TMainForm& window, const TCheck& check) {
        // Shown for this case and hidden after it, like the translation panel.
        window.SetLogPanelShown(true);
        CheckInWindow(window, window.LogPanel(), check);
        window.SetLogPanelShown(false);
    }
    void MainWindowWithVehicle(TMainForm& window, const TCheck& check) {
        // The first case again at the other end of the run: the scope is the whole window, now
        // with a vehicle and the pages opened on the way.
        Pump(30);
        check(window, window);
    }

    // The options dialog with the page of its panel open (its menu without one).
    void OptionsPage(TMainForm& window, const TCheck& check,
                     TOptionsPanel* (TOptionsForm::*panel)() const) {
        // The member pointer picks the panel to click on the dialog once it exists; null leaves
        // the menu as it is. The dialog is then closed with Cancel, so no option is taken over.
        CheckDialog<TOptionsForm>(
            [&] { ASSERT_TRUE(window.RunCommand(QStringLiteral("OptionsAction"))); }, check, false,
            [&](TOptionsForm& form) {
                if (panel) {
                    ASSERT_TRUE((form.*panel)()->isVisible());
                    // Gives the panel's click signal. The check after the pump makes sure a page
                    // did open, or the menu would be checked a second time under the page's name.
                    emit(form.*panel)()->OnClick();
                    Pump(50);
                    ASSERT_TRUE(form.OpenPage());
                }
            });
    }
    void OptionsMenu(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, nullptr);
    }
    void IntegrationOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::IntegrationPanel);
    }
    void FolderOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::FolderPanel);
    }
    void ConnectionOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::ConnectionPanel);
    }
    void InterfaceOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::InterfacePanel);
    }
    void UnitOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::UnitsPanel);
    }
    void ProductOptions(TMainForm& window, const TCheck& check) {
        OptionsPage(window, check, &TOptionsForm::ProductsPanel);
    }

    void UpdateWizardWelcome(TMainForm& window, const TCheck& check) {
        CheckDialog<TUpdatesForm>(
            [&] { ASSERT_TRUE(window.RunCommand(QStringLiteral("UpdatesAction"))); }, check);
    }
    void UpdateWizardAvailable(TMainForm& window, const TCheck& check) {
        CheckDialog<TUpdatesForm>(
            [&] {
                // The offer of a version is handed straight to the wizard, so the case does not
                // wait for a check for updates to find one.
                window.ShowUpdateWizard(QStringLiteral("9.1.0"),
                                        QStringLiteral("http://127.0.0.1:1/setup.deb"),
                                        QStringLiteral("<p>Larger fonts hold.</p>"));
            },
            check);
    }
    void UpdatedDataStatistics(TMainForm& window, const TCheck& check) {
        CheckDialog<TUpdatedDataForm>([&] { window.ShowUpdatedDataForm(); }, check);
    }
    void AboutBox(TMainForm& window, const TCheck& check) {
        CheckDialog<TAboutForm>([&] { window.ShowAboutForm(); }, check);
    }
    void PrinterSetupDialog(TMainForm& window, const TCheck& check) {
        // Given two made-up printers, the second text naming the chosen one, so the dialog looks
        // the same on a machine without printers.
        TPrinterSetupDialog dialog(
            window.Settings(), {QStringLiteral("Workshop Laser"), QStringLiteral("Office Inkjet")},
            QStringLiteral("Workshop Laser"), &window);
        CheckShown(dialog, check);
    }
    void LoginDialog(TMainForm& window, const TCheck& check) {
        CheckDialog<TLoginForm>([&] { window.ShowLoginDialog(); }, check);
    }
    void DesktopAlert(TMainForm& window, const TCheck& check) {
        window.ShowAlert(0, QStringLiteral("Updates Available"),
                         QStringLiteral("A newer version of the program can be downloaded."));
        // An alert of the program shown before goes first: the notice comes after it.
        QWidget* alert = nullptr;
        // Looks every 50 ms, 100 times at the most, which is about five seconds. The alert is a
        // window of its own and not a child of the main window, so it is searched among the
        // top-level widgets, by class name.
        for (int wait = 0; wait < 100 && !alert; ++wait) {
            Pump(50);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("TcxAlertForm"))
                    alert = top;
        }
        ASSERT_TRUE(alert);
        // The alert is both the window and the scope, so the walk goes round inside it alone.
        check(*alert, *alert);
        alert->close();
        // Lets the alert go away completely before the next case opens its window.
        Pump(300);
    }
    void DownloadProgress(TMainForm& window, const TCheck& check) {
        // The progress shows until the download ends, not a message to answer.
        runner_.OnDialog = [](QDialog& dialog) { return dialog.inherits("TProgressDialog"); };
        window.BeginDownload(QStringLiteral("wiring.pdf"), 200000);
        // A quarter of the download, 50000 of 200000, so the bar is seen partly filled.
        window.DownloadProgress(50000, 200000);
        Pump(30);
        ASSERT_TRUE(window.DownloadDialog() && window.DownloadDialog()->isVisible());
        check(*window.DownloadDialog(), *window.DownloadDialog());
        // No real download runs, so the dialog has to be ended here; the handler set above is
        // cleared by RunCases.
        window.EndDownload();
    }
};

const std::vector<EveryWindow::TCase>& EveryWindow::Cases() {
    // The order matters. The sheets need the vehicle displayed by the attribute sheet; the image,
    // project view and custom install cases need the project made by the custom install dialog;
    // the confirmation needs the favorite; the post editor needs the open forum. A new case
    // belongs after those it builds on, and should leave the window fit for the next.
    static const std::vector<TCase> cases = {
        {"main window at start", &EveryWindow::MainWindowAtStart},
        {"home page", &EveryWindow::HomePage},
        {"common tasks", &EveryWindow::TasksGroup},
        {"vehicle categories before a vehicle", &EveryWindow::VehicleCategoriesWithoutVehicle},
        {"vehicle selection page", &EveryWindow::SelectionPage},
        {"attribute sheet", &EveryWindow::AttributeSheet},
        {"tabular view", &EveryWindow::TabularSheet},
        {"documents sheet", &EveryWindow::DocumentsSheet},
        {"products sheet", &EveryWindow::ProductsSheet},
        {"community sheet", &EveryWindow::CommunitySheet},
        {"installs sheet", &EveryWindow::InstallsSheet},
        {"custom install dialog", &EveryWindow::InstallDescriptionDialog},
        {"image dialog", &EveryWindow::ImageDescriptionDialog},
        {"project view", &EveryWindow::ProjectView},
        {"vehicle categories", &EveryWindow::VehicleCategories},
        {"warnings window", &EveryWindow::WarningsWindow},
        {"print preview", &EveryWindow::PrintPreview},
        {"document preview page", &EveryWindow::DocumentPreviewPage},
        {"add favorite dialog", &EveryWindow::AddFavoriteDialog},
        {"favorites frame", &EveryWindow::FavoritesFrame},
        {"confirmation message", &EveryWindow::ConfirmationMessage},
        {"vehicle browse page", &EveryWindow::BrowsePage},
        {"manufacturers page", &EveryWindow::ManufacturersPage},
        {"document browse page", &EveryWindow::DocumentBrowsePage},
        {"product browse page", &EveryWindow::ProductBrowsePage},
        {"product notes dialog", &EveryWindow::ProductNotesDialog},
        {"community categories", &EveryWindow::CommunityCategories},
        {"forums of a category", &EveryWindow::ForumsOfACategory},
        {"topics of a forum", &EveryWindow::TopicsOfAForum},
        {"post editor", &EveryWindow::PostEditor},
        {"custom install categories", &EveryWindow::InstallCategories},
        {"custom installs of a year", &EveryWindow::InstallsOfAYear},
        {"custom installs of a vehicle", &EveryWindow::InstallsOfAVehicle},
        {"custom install project", &EveryWindow::InstallProject},
        {"solver tree", &EveryWindow::SolverTree},
        {"solver list", &EveryWindow::SolverList},
        {"every solver", &EveryWindow::EverySolver},
        {"translation panel", &EveryWindow::TranslationPanel},
        {"call log panel", &EveryWindow::CallLogPanel},
        {"main window with a vehicle", &EveryWindow::MainWindowWithVehicle},
        {"options menu", &EveryWindow::OptionsMenu},
        {"integration options", &EveryWindow::IntegrationOptions},
        {"folder options", &EveryWindow::FolderOptions},
        {"connection options", &EveryWindow::ConnectionOptions},
        {"interface options", &EveryWindow::InterfaceOptions},
        {"unit options", &EveryWindow::UnitOptions},
        {"product options", &EveryWindow::ProductOptions},
        {"update wizard", &EveryWindow::UpdateWizardWelcome},
        {"update wizard with an update", &EveryWindow::UpdateWizardAvailable},
        {"updated data statistics", &EveryWindow::UpdatedDataStatistics},
        {"about box", &EveryWindow::AboutBox},
        {"printer setup", &EveryWindow::PrinterSetupDialog},
        {"login dialog", &EveryWindow::LoginDialog},
        {"desktop alert", &EveryWindow::DesktopAlert},
        {"download progress", &EveryWindow::DownloadProgress},
    };
    return cases;
}

TEST_F(EveryWindow, TabReachesEveryControlAndComesBack) {
    // All faults of a window are reported in one failure, one to a line. EXPECT lets the run go
    // on, so a single run shows the faults of all windows.
    RunCases([](QWidget& window, QWidget& scope) {
        const QStringList faults = TabOrderFaults(window, scope);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    });
}

TEST_F(EveryWindow, AScreenReaderFindsEveryControlNamed) {
    // Reads the scope alone: the tree below it can be judged without the rest of the window, while
    // a walk by Tab has to go through all of it.
    RunCases([](QWidget&, QWidget& scope) {
        const QStringList faults = AccessibilityFaults(scope);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    });
}

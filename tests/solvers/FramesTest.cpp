// The solver frames as a user works them, offscreen: the results of the starting inputs, number
// entry in two locales, the key-up rule, sections that open and close, the circuit rows, the
// colour bands and the unit boxes.

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "solvers/fCircuitSolvers.h"
#include "solvers/fCrossoverSolvers.h"
#include "solvers/fMetricSolver.h"
#include "solvers/fOhmsLawSolvers.h"
#include "solvers/fResistorSolver.h"
#include "solvers/uSolvers.h"
#include "tests/solvers/SolverTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>

namespace {

// Builds a frame with no parent, so the returned pointer alone owns it. The application object has
// to exist before the first widget, and the frame is shown because the tests check visibility and
// send focus and keys to its children.
template <class TFrame> std::unique_ptr<TFrame> Make() {
    TestApplication();
    auto frame = std::make_unique<TFrame>(nullptr);
    frame->resize(640, 480);
    frame->show();
    return frame;
}

// One row of the starting results: the id to look up, the Qt class the table must create for it,
// and the texts to expect.
struct StartCase {
    int SolverId;
    const char* ClassName;
    // Keyed by the object name of the result box. A frame may have more boxes than are listed
    // here; those are checked only for not being empty.
    std::map<QString, QString> Results;
};

// Creates each solver through its table entry, as the program would by id, and reads the results
// without typing or showing anything. The frames must therefore have calculated by the time Create
// returns.
TEST(SolverFrames, EveryFrameShowsTheResultsOfItsStartingInputs) {
    // Make is not used in this test, so the application has to be set up here before the first
    // Create.
    TestApplication();
    LocaleScope locale(English());
    const std::vector<StartCase> cases = {
        {2,
         "TCapacitySolver",
         {{"L1Edit", "3.1832"},
          {"C1Edit", "198.9495"},
          {"L2Edit", "4.501"},
          {"C2Edit", "140.6573"},
          {"L3Edit", "4.7748"},
          {"C3Edit", "264.6029"},
          {"L4Edit", "1.5916"},
          {"C4Edit", "132.6993"},
          {"L5Edit", "2.3874"},
          {"C5Edit", "397.8991"}}},
        {3,
         "TNarrowBandPassSolver",
         {{"L1Edit", "3.7449"},
          {"C1Edit", "281.8744"},
          {"C12Edit", "41.3698"},
          {"L3Edit", "1.8725"}}},
        {5,
         "TCurrentSolver",
         {{"Current1Edit", "41.6667"}, {"Current2Edit", "10"}, {"Current3Edit", "1.2"}}},
        {6, "TPowerSolver", {{"Power1Edit", "250"}, {"Power2Edit", "120"}, {"Power3Edit", "14.4"}}},
        {7,
         "TResistanceSolver",
         {{"Resistance1Edit", "1"}, {"Resistance2Edit", "1.2"}, {"Resistance3Edit", "0.288"}}},
        {8,
         "TVoltageSolver",
         {{"Voltage1Edit", "20"}, {"Voltage2Edit", "6.6667"}, {"Voltage3Edit", "14.1421"}}},
        {9, "TParallelSolver", {{"TotalEdit", "2"}}},
        {10, "TResistorSolver", {{"TotalEdit", "0 +/-5%"}}},
        {11, "TSeriesSolver", {{"TotalEdit", "32"}}},
        {12, "TZobelSolver", {{"CapacitorEdit", "99.4748"}, {"ResistorEdit", "10"}}},
        {14, "TPortLengthSolver", {{"TotalEdit", "10.8968"}}},
        {15, "TFractionSolver", {{"SolutionEdit", "0.3333"}}},
        {17, "TRectangleSolver", {{"TotalEdit", "0.5787"}}},
        {18, "TCylinderSolver", {{"TotalEdit", "0.4545"}}},
        {19, "TWedge1Solver", {{"TotalEdit", "0.2894"}}},
        {20, "TWedge2Solver", {{"TotalEdit", "0.4051"}}},
        {23, "TTwoWayFirstOrderSolver", {{"C1Edit", "331.25"}, {"L1Edit", "21.2314"}}},
        {24,
         "TTwoWaySecondOrderSolver",
         {{"L11Edit", "42.44"},
          {"C11Edit", "165.8333"},
          {"L14Edit", "21.2267"},
          {"C24Edit", "331.6667"}}},
        {25, "TTwoWayThirdOrderSolver", {{"C2Edit", "663.125"}, {"L3Edit", "10.6133"}}},
        {26, "TTwoWayFourthOrderSolver", {{"C11Edit", "175.8333"}, {"L46Edit", "21.04"}}},
        {27,
         "TMetricSolver",
         {{"LEToEdit", "15.24"},
          {"LMToEdit", "11.811"},
          {"VEToEdit", "56.6337"},
          {"VMToEdit", "1.7657"}}},
    };
    // The loop indexes both lists with the same i, so unequal sizes must stop the test here,
    // before it reads past the end of the shorter table.
    ASSERT_EQ(cases.size(), SolverTable().size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const StartCase& c = cases[i];
        // The order counts as well as the ids: a solver added to the table needs a row at the same
        // position in the cases above.
        EXPECT_EQ(SolverTable()[i].SolverId, c.SolverId);
        const TovSolverClass* solverClass = FindSolverClass(c.SolverId);
        // Asserted, not just expected, because the next lines dereference the pointer.
        ASSERT_TRUE(solverClass);
        EXPECT_STREQ(solverClass->MetaObject->className(), c.ClassName);
        // Created without a parent, so the unique_ptr is the owner and destroys the frame at the
        // end of each pass.
        std::unique_ptr<TSolverBase> frame(solverClass->Create(nullptr));
        for (const auto& [name, expected] : c.Results)
            EXPECT_EQ(ResultText(*frame, name), expected)
                << c.ClassName << " " << name.toStdString();
        // Every result box shows a number.
        for (const TcxTextEdit* box : frame->findChildren<TcxTextEdit*>())
            EXPECT_FALSE(box->Text().isEmpty())
                << c.ClassName << " " << box->objectName().toStdString();
    }
    // The tree's category ids have no solver.
    for (const int category : {1, 4, 13, 16, 21, 22, 28, 29, 0, 99})
        EXPECT_EQ(FindSolverClass(category), nullptr) << category;
}

// One typed text under one locale, with the result text and the number that the spin edit should
// hold afterwards.
struct EntryCase {
    QLocale Locale;
    const char* Typed;
    const char* Shown; // Current1Edit = typed power / 12 volts
    double Value;
};

// The result is read while the box still has focus, so it must follow the typing itself. A refused
// separator leaves the digits standing: "250,5" in English becomes 2505, and 2505 / 12 = 208.75.
TEST(SolverFrames, NumbersAreTypedWithTheLocalesDecimalSeparator) {
    const EntryCase cases[] = {
        {English(), "250.5", "20.875", 250.5},
        {German(), "250,5", "20,875", 250.5},
        // The other separator is refused as it is typed.
        {English(), "250,5", "208.75", 2505},
        {German(), "250.5", "208,75", 2505},
        {English(), "1200", "100", 1200},
        {German(), "1200", "100", 1200},
    };
    for (const EntryCase& c : cases) {
        // Declared before the frame, so the frame is both built and destroyed while this locale is
        // in force.
        LocaleScope locale(c.Locale);
        auto frame = Make<TCurrentSolver>();
        TcxSpinEdit* power = Input(*frame, QStringLiteral("Power1SpinEdit"));
        TypeInto(power, QString::fromLatin1(c.Typed));
        EXPECT_DOUBLE_EQ(power->Value(), c.Value) << c.Typed;
        EXPECT_EQ(ResultText(*frame, QStringLiteral("Current1Edit")), QString::fromLatin1(c.Shown))
            << c.Typed;
        // The spin edit writes its value back in the same form.
        power->clearFocus();
        // QLocale groups thousands by default, giving "1,200" for 1200 in English. The spin edit
        // shows "1200", so the separator is taken out of the expected text, unlike in the result
        // boxes, which do group.
        EXPECT_EQ(power->Text(), c.Locale.toString(c.Value, 'f', QLocale::FloatingPointShortest)
                                     .remove(c.Locale.groupSeparator()));
    }
}

// Covers both sides of the input rule: a refused text leaves the last good value and its result in
// place, while a good one replaces them. The starting power is 500, so 12 volts gives 500 / 12 =
// 41.6667.
TEST(SolverFrames, TextThatIsNotAPositiveNumberKeepsTheResults) {
    LocaleScope locale(English());
    auto frame = Make<TCurrentSolver>();
    TcxSpinEdit* voltage = Input(*frame, QStringLiteral("Voltage1SpinEdit"));
    // All five texts go into the same frame, so 12 has to survive a run of refused entries and not
    // just one.
    for (const char* typed : {"", "0", "-5", "0.00", "abc"}) {
        TypeInto(voltage, QString::fromLatin1(typed));
        // IsValidInput is false although Value still holds a usable 12, so it judges the text in
        // the box and not the stored value.
        EXPECT_FALSE(frame->IsValidInput(voltage)) << typed;
        EXPECT_DOUBLE_EQ(voltage->Value(), 12) << typed;
        EXPECT_EQ(ResultText(*frame, QStringLiteral("Current1Edit")), QStringLiteral("41.6667"))
            << typed;
    }
    // A valid value recomputes.
    TypeInto(voltage, QStringLiteral("24"));
    EXPECT_TRUE(frame->IsValidInput(voltage));
    // 500 / 24 = 20.8333.
    EXPECT_EQ(ResultText(*frame, QStringLiteral("Current1Edit")), QStringLiteral("20.8333"));
    // The arrows and the page keys step by 0.5 and 1.
    QTest::keyClick(voltage, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(voltage->Value(), 24.5);
    QTest::keyClick(voltage, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(voltage->Value(), 23.5);
    // The minimum holds against the arrows.
    voltage->SetValue(0.2);
    // A full step from 0.2 would give -0.3, so the value stops at the minimum of 0.01. That keeps
    // the divisor above zero: 500 / 0.01 = 50,000.
    QTest::keyClick(voltage, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(voltage->Value(), 0.01);
    EXPECT_EQ(ResultText(*frame, QStringLiteral("Current1Edit")), QStringLiteral("50,000"));
}

// Each result is evaluated on its own, so a failing one must not take its neighbours with it.
// Multiplying the two inputs gives 1e400, beyond the largest double of about 1.8e308, and the
// first power is left blank.
TEST(SolverFrames, AValueThatCannotBeEvaluatedIsBlankAndTheOthersStillShow) {
    LocaleScope locale(English());
    auto power = Make<TPowerSolver>();
    Input(*power, QStringLiteral("Current1SpinEdit"))->SetValue(1e200);
    Input(*power, QStringLiteral("Resistance1SpinEdit"))->SetValue(1e200);
    EXPECT_EQ(ResultText(*power, QStringLiteral("Power1Edit")), QString());
    EXPECT_EQ(ResultText(*power, QStringLiteral("Power2Edit")), QStringLiteral("120"));
    EXPECT_EQ(ResultText(*power, QStringLiteral("Power3Edit")), QStringLiteral("14.4"));

    auto narrow = Make<TNarrowBandPassSolver>();
    // Here a single input blanks all the boxes of the frame, in contrast to the power solver
    // above.
    Input(*narrow, QStringLiteral("HighSpinEdit"))->SetValue(400);
    for (const TcxTextEdit* box : narrow->findChildren<TcxTextEdit*>())
        EXPECT_EQ(box->Text(), QString()) << box->objectName().toStdString();
    // A low pass below the high pass shows negative values.
    Input(*narrow, QStringLiteral("HighSpinEdit"))->SetValue(740);
    // The same size as the starting L1 of 3.7449 with the sign turned. It also shows that the
    // boxes fill again after having been blank.
    EXPECT_EQ(ResultText(*narrow, QStringLiteral("L1Edit")), QStringLiteral("-3.7449"));
}

// Takes the sections from open to closed and back, checking at each stage which panels show, where
// they lie and whether the scroll bar is needed.
TEST(SolverFrames, SectionsOpenAndCloseAndTheScrollBarsFollow) {
    auto frame = Make<TTwoWayFourthOrderSolver>();
    // The height is chosen between two limits: too low for the open sections, yet enough for the
    // seven headers alone.
    frame->resize(640, 300);
    // Layout and scroll range are settled through posted events, so these are run before
    // visibility or positions are read. The same holds for the later calls.
    QApplication::processEvents();
    QScrollBar* bar = frame->ScrollBox()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The test indexes sections 1 and 6 below, so a shorter list must end it here.
    ASSERT_EQ(frame->Sections().size(), 7u);
    // A double click on a header closes its body, another opens it again.
    const TovSolverSection& first = frame->Sections()[1];
    frame->ToggleSection(first);
    EXPECT_FALSE(first.Body->isVisible());
    EXPECT_FALSE(first.Button->Expanded());
    // The section was closed by a direct call and is opened by the header's signal, so both routes
    // must end in the same toggle.
    emit first.Header->OnDblClick();
    EXPECT_TRUE(first.Body->isVisible());
    // All closed, only the headers show, and they fit.
    for (const TovSolverSection& section : frame->Sections())
        frame->ToggleSection(section);
    QApplication::processEvents();
    int shown = 0;
    // Looks at direct children only, because the controls nested inside the panels would otherwise
    // be counted too.
    for (const QWidget* panel :
         frame->FillPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (panel->isVisible()) {
            ++shown;
            // A body left open would be a visible direct child as well, and its name would fail
            // this check.
            EXPECT_TRUE(panel->objectName().endsWith(QStringLiteral("HeaderPanel")))
                << panel->objectName().toStdString();
        }
    EXPECT_EQ(shown, 7);
    EXPECT_FALSE(bar->isVisible());
    // The sections keep their order; the last three re-open in their places too, though only
    // the first five are arranged.
    for (const TovSolverSection& section : frame->Sections())
        frame->ToggleSection(section);
    QApplication::processEvents();
    // Starts below zero so that a first header at y = 0 still passes the strict comparison.
    int top = -1;
    for (const TovSolverSection& section : frame->Sections()) {
        EXPECT_GT(section.Header->y(), top) << section.Prefix.toStdString();
        // Each body begins exactly where its header ends, with no gap. The next header is then
        // compared with the top of this body.
        EXPECT_EQ(section.Body->y(), section.Header->y() + section.Header->height());
        top = section.Body->y();
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(frame->Sections()[6].Header->Caption(), QStringLiteral("Linear Phase"));
}

// Records all the texts by box name, changes one input and compares. The typed value must differ
// from the starting one, or the woofer's boxes would have no reason to change.
TEST(SolverFrames, ChangingTheWooferChangesOnlyTheWoofersParts) {
    LocaleScope locale(English());
    auto frame = Make<TTwoWayFourthOrderSolver>();
    std::map<QString, QString> before;
    for (const TcxTextEdit* box : frame->findChildren<TcxTextEdit*>())
        before[box->objectName()] = box->Text();
    // Boxes sharing a name would fall into one map entry and lower this count, so it also guards
    // the comparison by name below.
    ASSERT_EQ(before.size(), 48u);
    TypeInto(Input(*frame, QStringLiteral("WooferSpinEdit")), QStringLiteral("4"));
    for (const TcxTextEdit* box : frame->findChildren<TcxTextEdit*>()) {
        const QString name = box->objectName();
        // The digit after the first letter decides: "L46Edit" has a 4 and belongs to the woofer,
        // "C11Edit" has a 1 and does not.
        const bool woofer =
            name.mid(1, 1) == QLatin1String("3") || name.mid(1, 1) == QLatin1String("4");
        // Checks both directions at once: a woofer box that stays the same fails, and so does
        // another box that changes.
        EXPECT_EQ(box->Text() != before[name], woofer) << name.toStdString();
    }
}

// Runs the same steps on both circuit frames through their common base, then checks the totals,
// where the two differ.
TEST(SolverFrames, CircuitRowsFollowTheCountAndKeepTheirValues) {
    LocaleScope locale(English());
    auto parallel = Make<TParallelSolver>();
    auto series = Make<TSeriesSolver>();
    // The casts give both pointers one type, which the braced list needs.
    for (TCircuitSolver* frame : {static_cast<TCircuitSolver*>(parallel.get()),
                                  static_cast<TCircuitSolver*>(series.get())}) {
        ASSERT_EQ(frame->UnitInputs().size(), 4u);
        frame->UnitSpinEdit()->SetValue(6);
        // This list is used only until the count changes again; after that the test asks the frame
        // for a fresh one.
        const std::vector<TcxSpinEdit*> inputs = frame->UnitInputs();
        ASSERT_EQ(inputs.size(), 6u);
        // Units 5 and 6 stand side by side in the fourth row of pictures.
        const QList<TImageEx*> pictures =
            frame->findChild<QWidget*>(QStringLiteral("InputPanel"))->findChildren<TImageEx*>();
        ASSERT_EQ(pictures.size(), 6u);
        // Picture tops lie at 8 + 56 * row, with two units to a row and rows counted from 0. Units
        // 5 and 6 are in row 2, so 8 + 112 = 120. Each input sits 72 to the right of its picture
        // and 24 below its top.
        EXPECT_EQ(pictures[4]->geometry(), QRect(8, 120, 48, 48));
        EXPECT_EQ(pictures[5]->geometry(), QRect(256, 120, 48, 48));
        EXPECT_EQ(inputs[4]->geometry().topLeft(), QPoint(80, 144));
        EXPECT_EQ(inputs[5]->geometry().topLeft(), QPoint(328, 144));
        EXPECT_EQ(inputs[4]->width(), 105);
        EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("InputPanel"))->height(),
                  3 * 48 + 3 * 8 + 16);
        TypeInto(inputs[4], QStringLiteral("4"));
        TypeInto(inputs[5], QStringLiteral("2.5"));
        // Dropping to four and returning to six must bring back the typed 4 and 2.5, not the
        // starting values of new rows.
        frame->UnitSpinEdit()->SetValue(4);
        EXPECT_EQ(frame->UnitInputs().size(), 4u);
        frame->UnitSpinEdit()->SetValue(6);
        EXPECT_DOUBLE_EQ(frame->UnitInputs()[4]->Value(), 4);
        EXPECT_DOUBLE_EQ(frame->UnitInputs()[5]->Value(), 2.5);
    }
    // 1 / (4 / 8 + 1 / 4 + 1 / 2.5) and 4 * 8 + 4 + 2.5.
    EXPECT_EQ(parallel->TotalEdit()->Text(), QStringLiteral("0.8696"));
    EXPECT_EQ(series->TotalEdit()->Text(), QStringLiteral("38.5"));
    // The count stays between 2 and 20 whatever is typed.
    TypeInto(parallel->UnitSpinEdit(), QStringLiteral("25"));
    // Only the upper limit is checked, since the test leaves open which value stands after 25 has
    // been typed.
    EXPECT_LE(parallel->UnitSpinEdit()->Value(), 20);
    TypeInto(parallel->UnitSpinEdit(), QStringLiteral("20"));
    EXPECT_EQ(parallel->UnitInputs().size(), 20u);
    // Unit 20 is the right one in row 9: 8 + 9 * 56 = 512 for the picture, plus 24 for the input.
    EXPECT_EQ(parallel->UnitInputs()[19]->geometry().topLeft(), QPoint(328, 512 + 24));
    parallel->UnitSpinEdit()->SetValue(1);
    // The 1 set from code is raised to the minimum of 2, so the limit does not depend on typing.
    EXPECT_EQ(parallel->UnitInputs().size(), 2u);
}

// The first two bands are digits, the third a multiplier and the fourth the tolerance. Indexes 1,
// 0, 2, 0 give 10 * 100 = 1000, shown as 1 with the unit Kohms.
TEST(SolverFrames, ResistorBandsGiveValueToleranceAndUnit) {
    LocaleScope locale(English());
    auto frame = Make<TResistorSolver>();
    EXPECT_EQ(frame->UnitsLabel()->Caption(), QStringLiteral("Ohms"));
    const struct {
        // List indexes for bands 1 to 4. In the third band index 10 stands for a tenth, so 4, 7,
        // 10 gives 47 * 0.1 = 4.7.
        int Bands[4];
        const char* Text;
        const char* Unit;
    } cases[] = {
        {{1, 0, 2, 0}, "1 +/-5%", "Kohms"},
        {{4, 7, 10, 1}, "4.7 +/-10%", "Ohms"},
        {{1, 0, 5, 2}, "1 +/-20%", "Mohms"},
    };
    for (const auto& c : cases) {
        // Bands are numbered from 1 and the array from 0, hence the band - 1 below.
        for (int band = 1; band <= 4; ++band)
            frame->Band(band)->SetItemIndex(c.Bands[band - 1]);
        EXPECT_EQ(frame->TotalEdit()->Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(frame->UnitsLabel()->Caption(), QString::fromLatin1(c.Unit));
    }
    EXPECT_EQ(frame->Band(1)->count(), 10);
    EXPECT_EQ(frame->Band(3)->count(), 12);
    EXPECT_EQ(frame->Band(4)->itemText(2), QStringLiteral("None"));
    // The keys move through a band's colours.
    frame->Band(2)->setFocus();
    // Continues from the last case: band 2 goes from 0 to 1, so 11 * 100,000 is 1.1 Mohms and the
    // tolerance stays at 20%.
    QTest::keyClick(frame->Band(2), Qt::Key_Down);
    EXPECT_EQ(frame->TotalEdit()->Text(), QStringLiteral("1.1 +/-20%"));
}

// The starting amount is 6, so 6 inches show as 15.24 centimeters. The steps build on each other,
// each starting from the units the one before left behind.
TEST(SolverFrames, UnitBoxesConvertAtOnceAndAcceptOnlyTheirUnits) {
    LocaleScope locale(English());
    auto frame = Make<TMetricSolver>();
    const TMetricSolver::TConversion& le = frame->Conversions()[0];
    EXPECT_EQ(le.From->Text(), QStringLiteral("Inches"));
    EXPECT_EQ(le.To->Text(), QStringLiteral("Centimeters"));
    // Another unit from the list.
    le.To->setCurrentIndex(0);
    // 6 * 25.4 = 152.4, the same length in millimeters.
    EXPECT_EQ(le.Result->Text(), QStringLiteral("152.4"));
    // A unit typed in: the result follows once the name is whole, in any letter case.
    le.From->setFocus();
    le.From->lineEdit()->selectAll();
    QTest::keyClick(le.From->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(le.From->lineEdit(), QStringLiteral("fee"));
    // "fee" is the beginning of a unit but not a whole one, so the result for inches stays.
    EXPECT_EQ(le.Result->Text(), QStringLiteral("152.4"));
    QTest::keyClicks(le.From->lineEdit(), QStringLiteral("t"));
    EXPECT_EQ(le.From->currentIndex(), 1);
    // 6 feet are 72 inches, and 72 * 25.4 = 1,828.8.
    EXPECT_EQ(le.Result->Text(), QStringLiteral("1,828.8"));
    // A letter that leads to no unit is refused.
    QTest::keyClicks(le.From->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(le.From->Text(), QStringLiteral("Feet"));
    // A box whose text is no unit counts as its first unit.
    le.From->lineEdit()->setText(QStringLiteral("Fe"));
    // Called explicitly so that the check does not rest on the text change alone starting a
    // calculation.
    frame->Calculate();
    // Back to the value for inches, not the 1,828.8 of the unit chosen last.
    EXPECT_EQ(le.Result->Text(), QStringLiteral("152.4"));

    const TMetricSolver::TConversion& vm = frame->Conversions()[3];
    vm.To->SetText(QStringLiteral("Gallons"));
    // The starting amount is 50 liters, and 50 / 3.785411784 = 13.2086.
    EXPECT_EQ(vm.Result->Text(), QStringLiteral("13.2086"));
    TypeInto(vm.Amount, QStringLiteral("3.785411784"));
    EXPECT_EQ(vm.Result->Text(), QStringLiteral("1"));
}

} // namespace

/*
 * Builds a frame with a count box, a panel with one row of controls per unit and a total, and
 * keeps the three in step. A change of the count or of the font runs RebuildUnits, which saves the
 * row values, frees the rows, lays out new ones and ends in Calculate. A change in a row runs
 * Calculate alone, which reads the inputs back from the panel and passes them to the virtual
 * Total. The two concrete solvers differ in their title and in Total, and each must start the
 * first build from its own constructor.
 */
#include "solvers/fCircuitSolvers.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "solvers/uElectricityFormulas.h"
#include "solvers/uSolverEdits.h"
#include "solvers/uSolverFormat.h"

#include <QEvent>

namespace {

constexpr int kUnitImageIndex = 83;
constexpr int kSolutionImageIndex = 84;
constexpr int kUnitImageSize = 48;
// Ohms shown in a row that has no remembered value yet.
constexpr int kDefaultUnitValue = 8;
// The designed row: the picture, then 72 pixels on the label, 24 below it the input (105 wide)
// and 184 pixels from the row's left its unit label; a unit takes 248 by 56 pixels.
constexpr int kCaptionLeft = 72;
constexpr int kInputTop = 24;
constexpr int kInputWidth = 105;
constexpr int kOhmsLeft = 184;
constexpr int kColumnPitch = 248;
constexpr int kRowPitch = 56;

} // namespace

TCircuitSolver::TCircuitSolver(QWidget* owner, const QString& title) : TSolverBase(owner) {
    SetHelp(title, QString());
    TovSolverSection& units =
        AddSection(QStringLiteral("Units"),
                   QStringLiteral("Number of Units (Speakers, Voice Coils) in Circuit"), true);
    TovSpinSettings count;
    count.Integer = true;
    count.MinValue = 2;
    count.MaxValue = 20;
    count.Increment = 1;
    unitSpinEdit_ = AddInput(units, 0, 0, QStringLiteral("UnitSpinEdit"), QStringLiteral("Units:"),
                             QString(), 4, count);
    // Connected only after AddInput has been given the start value of 4, so that setting it cannot
    // reach RebuildUnits while inputPanel_ is still null.
    connect(unitSpinEdit_, &TcxSpinEdit::EditValueChanged, this, &TCircuitSolver::RebuildUnits);
    // Unlike the other inputs, a released key rebuilds without the validity test: the box keeps
    // its value between 2 and 20 whatever is typed.
    connect(unitSpinEdit_, &TcxSpinEdit::KeyUp, this, &TCircuitSolver::RebuildUnits);

    TovSolverSection& input =
        AddSection(QStringLiteral("Input"), QStringLiteral("Resistance of Individual Units"), true);
    inputPanel_ = input.Body;

    TovSolverSection& solution =
        AddSection(QStringLiteral("Solution"), QStringLiteral("Resistance"), false);
    AddSolutionImage(solution, kSolutionImageIndex);
    totalEdit_ = AddResult(solution, 0, 0, QStringLiteral("TotalEdit"),
                           QStringLiteral("Total Resistance:"), QStringLiteral("Ohms"));
    // No rows are built here: RebuildUnits ends in a call of Total, which is still pure virtual
    // while this constructor runs.
    Loaded();
}

TCircuitSolver::~TCircuitSolver() {
    // The row controls are owned by this list and are also children of the panel. Freeing them
    // while the panel lives takes them off its child list, so they are not deleted twice.
    unitControls_.clear();
}

std::vector<TcxSpinEdit*> TCircuitSolver::UnitInputs() const {
    std::vector<TcxSpinEdit*> inputs;
    // Qt lists children in the order they were added and the rows are built from unit 1 up, so
    // this gives row order. The cast passes over pictures and labels; the count box stands in
    // another section.
    for (QObject* child : inputPanel_->children())
        if (auto* input = qobject_cast<TcxSpinEdit*>(child))
            inputs.push_back(input);
    return inputs;
}

void TCircuitSolver::RebuildUnits() {
    const std::vector<TcxSpinEdit*> old = UnitInputs();
    for (size_t i = 0; i < old.size(); ++i) {
        // Seventeen significant digits bring a double back unchanged from its text. Entries beyond
        // the present rows are left alone: going from 4 units to 2 and back to 4 finds the values
        // of rows 3 and 4 again.
        const QString value = QString::number(old[i]->Value(), 'g', 17);
        if (int(i) < unitValues_.size())
            unitValues_[int(i)] = value;
        else
            unitValues_.append(value);
    }
    // The old rows must go before new ones are built, or UnitInputs would return both sets and the
    // total would count them twice.
    unitControls_.clear();

    // The designed pitch, wider and taller where the font needs it.
    const QFontMetrics metrics(inputPanel_->font());
    const int inputTop = std::max(kInputTop, metrics.height() + 4);
    // Never shown; it only tells how tall an input is in the panel's font.
    TcxSpinEdit probe;
    probe.setFont(inputPanel_->font());
    const int inputHeight = probe.sizeHint().height();
    const int inputWidth =
        std::max(kInputWidth, metrics.horizontalAdvance(QStringLiteral("0000.0000")) + 40);
    // At the designed width this is exactly 72 + 105 + 7 = 184; a wider input pushes the unit
    // label right, and the column pitch below grows with it.
    const int ohmsLeft = std::max(kOhmsLeft, kCaptionLeft + inputWidth + 7);
    const int rowPitch = std::max(kRowPitch, inputTop + inputHeight + 4);
    const int columnPitch =
        std::max(kColumnPitch, ohmsLeft + metrics.horizontalAdvance(QStringLiteral("Ohms")) + 16);

    const int count = int(unitSpinEdit_->Value());
    for (int k = 1; k <= count; ++k) {
        const TovUnitPlace place = UnitPlace(k, columnPitch, rowPitch);
        AddUnitImage(place.X, place.Y);
        AddUnitLabel(k, place.X + kCaptionLeft, place.Y);
        AddUnitSpinEdit(k, place.X + kCaptionLeft, place.Y + inputTop, inputWidth);
        // Centres the label on the input: with an input 24 high and text 14 high it stands 5
        // pixels below the input's top.
        AddOhmsLabel(place.X + ohmsLeft, place.Y + inputTop + (inputHeight - metrics.height()) / 2);
    }
    inputPanel_->setFixedHeight(UnitPanelHeight(count, rowPitch));
    inputPanel_->setMinimumWidth(8 + 2 * columnPitch);
    FrameResize();
    // One calculation once all rows stand; the new inputs raised none while they were being
    // filled.
    Calculate();
}

void TCircuitSolver::AddUnitImage(int x, int y) {
    auto* image = new TImageEx(inputPanel_);
    image->setGeometry(x, y, kUnitImageSize, kUnitImageSize);
    image->SetImages(MainImages(48));
    image->SetImageIndex(kUnitImageIndex);
    image->SetTransparent(true);
    // A child added to a panel that is already visible stays hidden until it is shown, so each row
    // control is shown explicitly.
    image->show();
    unitControls_.emplace_back(image);
}

void TCircuitSolver::AddUnitLabel(int k, int x, int y) {
    auto* label = new TcxLabel(QStringLiteral("Unit #%1:").arg(k), inputPanel_);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(x, y);
    label->adjustSize();
    label->show();
    unitControls_.emplace_back(label);
}

TcxSpinEdit* TCircuitSolver::AddUnitSpinEdit(int k, int x, int y, int width) {
    auto* input = new TcxSpinEdit(inputPanel_);
    input->setObjectName(QStringLiteral("Unit%1SpinEdit").arg(k));
    // The label stands beside it, placed apart: a screen reader reads it by the same words.
    input->setAccessibleName(QStringLiteral("Unit #%1").arg(k));
    input->SetMinValue(0.01);
    input->SetIncrement(0.5);
    input->SetLargeIncrement(1.0);
    input->SetImmediatePost(true);
    input->SetFastButtons(true);
    const int entry = k - 1;
    // The value is set before the handlers are connected; otherwise every new row would calculate
    // a total over a half-built panel.
    input->SetValue(entry < unitValues_.size() ? unitValues_[entry].toDouble() : kDefaultUnitValue);
    input->setGeometry(x, y, width, input->sizeHint().height());
    // The value-changed and key-up handlers of every row.
    connect(input, &TcxSpinEdit::EditValueChanged, this, &TCircuitSolver::Calculate);
    // While the user types, the total follows only if the text passes the validity test.
    connect(input, &TcxSpinEdit::KeyUp, this, [this, input] {
        if (IsValidInput(input))
            Calculate();
    });
    input->show();
    unitControls_.emplace_back(input);
    return input;
}

void TCircuitSolver::AddOhmsLabel(int x, int y) {
    auto* label = new TcxLabel(QStringLiteral("Ohms"), inputPanel_);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(x, y);
    label->adjustSize();
    label->show();
    unitControls_.emplace_back(label);
}

void TCircuitSolver::Calculate() {
    // Read from the boxes, not from unitValues_, which is brought up to date only by a rebuild.
    std::vector<double> values;
    for (const TcxSpinEdit* input : UnitInputs())
        values.push_back(input->Value());
    totalEdit_->SetText(FormatSolverValue(double(Total(values))));
}

void TCircuitSolver::changeEvent(QEvent* event) {
    TSolverBase::changeEvent(event);
    // The rows are placed for the font; a new font places them again, keeping their values.
    if (event->type() == QEvent::FontChange && inputPanel_)
        RebuildUnits();
}

TParallelSolver::TParallelSolver(QWidget* owner)
    : TCircuitSolver(owner, QStringLiteral("Parallel Circuit Solver")) {
    // Called here because Total resolves to this class's version only once the base constructor is
    // done.
    RebuildUnits();
}

long double TParallelSolver::Total(const std::vector<double>& units) const {
    return ParallelResistance(units);
}

TSeriesSolver::TSeriesSolver(QWidget* owner)
    : TCircuitSolver(owner, QStringLiteral("Series Circuit Solver")) {
    // As in the parallel solver, the first build has to wait until this class's Total is in place.
    RebuildUnits();
}

long double TSeriesSolver::Total(const std::vector<double>& units) const {
    return SeriesResistance(units);
}

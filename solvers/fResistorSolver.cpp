/*
 * Shows four colour boxes and turns the chosen indexes into a resistance with its unit. The
 * constructor fills the boxes from the band colour lists and then adds the result section; a
 * change in a band runs Calculate, which reads all four boxes and sets both the value and the unit
 * label. An index in a box is also the index in its list, so the colours must be added in list
 * order.
 */
#include "solvers/fResistorSolver.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "solvers/uElectricityFormulas.h"
#include "solvers/uSolverEdits.h"

#include <QGridLayout>

namespace {

constexpr int kSolutionImageIndex = 84;

} // namespace

TResistorSolver::TResistorSolver(QWidget* owner) : TSolverBase(owner) {
    SetHelp(QStringLiteral("Resistor Color Code Calculator"),
            QStringLiteral("Use the controls below to determine resistor values. Just select the "
                           "color for each band and the value will automatically be displayed. "
                           "Please note, this is for 4 band resistors only."));
    TovSolverSection& codes =
        AddSection(QStringLiteral("First"), QStringLiteral("Color Codes"), true);
    // Two digits, the multiplier and the tolerance: the same order in which Calculate passes the
    // bands on.
    const std::vector<TovBandColor>* lists[] = {&DigitBandColors(), &DigitBandColors(),
                                                &MultiplierBandColors(), &ToleranceBandColors()};
    for (int i = 0; i < 4; ++i) {
        auto* band = new TcxColorComboBox(codes.Body);
        band->setObjectName(QStringLiteral("Band%1ColorComboBox").arg(i + 1));
        for (const TovBandColor& color : *lists[i])
            band->AddColor(color.Color, color.Name);
        // Selected before the handlers are connected, because a calculation now would reach bands
        // and a result box that do not exist yet.
        band->SetItemIndex(0);
        auto* caption = new TcxLabel(QStringLiteral("Band #%1:").arg(i + 1), codes.Body);
        caption->setBuddy(band);
        codes.Grid->addWidget(caption, i, 0);
        codes.Grid->addWidget(band, i, 1);
        // Both handlers recompute at once: a colour is always a valid choice.
        connect(band, &TcxColorComboBox::EditValueChanged, this, &TResistorSolver::Calculate);
        connect(band, &TcxColorComboBox::KeyUp, this, &TResistorSolver::Calculate);
        bands_[size_t(i)] = band;
    }

    TovSolverSection& solution =
        AddSection(QStringLiteral("Solution"), QStringLiteral("Resistance"), false);
    AddSolutionImage(solution, kSolutionImageIndex);
    totalEdit_ =
        AddResult(solution, 0, 0, QStringLiteral("TotalEdit"), QStringLiteral("Total Resistance:"),
                  QStringLiteral("Ohms"), QStringLiteral("UnitsLabel"));
    // AddResult returns only the edit box, so the unit label is fetched by the name it was just
    // given.
    unitsLabel_ = solution.Body->findChild<TcxLabel*>(QStringLiteral("UnitsLabel"));
    Loaded();
    Calculate();
}

void TResistorSolver::Calculate() {
    const TovResistorValue value =
        ResistorColorCode(bands_[0]->ItemIndex(), bands_[1]->ItemIndex(), bands_[2]->ItemIndex(),
                          bands_[3]->ItemIndex());
    totalEdit_->SetText(ResistorText(value));
    // The unit can change with the value, so text and caption must come from the same result.
    unitsLabel_->SetCaption(value.Unit);
}

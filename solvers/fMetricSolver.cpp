/*
 * Builds four conversion sections from a table and converts each amount between the two units
 * chosen for it. The constructor adds a section for each row of kConversions, lays out its unit
 * boxes and result by hand, and keeps pointers to the widgets in conversions_. A change in an
 * amount or a unit box runs Calculate, which refreshes all four results, not just the one
 * concerned. Units are looked up by the text in the boxes, so the starting names in the table must
 * match names in the unit lists.
 */
#include "solvers/fMetricSolver.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "solvers/uMeasurementFormulas.h"
#include "solvers/uSolverEdits.h"
#include "solvers/uSolverFormat.h"

#include <QGridLayout>

namespace {

// The unit lists are given as functions, so the table can be set up before the lists exist; the
// constructor calls them.
struct ConversionShape {
    const char* Prefix;
    const char* Caption;
    double Start;
    const std::vector<TovMeasureUnit>& (*FromUnits)();
    const char* FromStart;
    const std::vector<TovMeasureUnit>& (*ToUnits)();
    const char* ToStart;
};

// The first unit of each "From" list is its section's pivot.
const ConversionShape kConversions[] = {
    {"LE", "Length: English to Metric", 6, EnglishLengths, "Inches", MetricLengths, "Centimeters"},
    {"LM", "Length: Metric to English", 30, MetricLengths, "Centimeters", EnglishLengths, "Inches"},
    {"VE", "Volume: English to Metric", 2, EnglishVolumes, "Cubic Feet", MetricVolumes, "Liters"},
    {"VM", "Volume: Metric to English", 50, MetricVolumes, "Liters", EnglishVolumes, "Cubic Feet"},
};

QStringList Names(const std::vector<TovMeasureUnit>& units) {
    QStringList names;
    for (const TovMeasureUnit& unit : units)
        names << unit.Name;
    return names;
}

// The start text should be one of the unit names, because ChosenUnit treats a text it cannot find
// as the first unit.
TcxComboBox* UnitBox(QWidget* parent, const QString& name, const std::vector<TovMeasureUnit>& units,
                     const char* start) {
    auto* box = new TcxComboBox(parent);
    box->setObjectName(name);
    box->SetItems(Names(units));
    box->SetText(QString::fromLatin1(start));
    return box;
}

// A box whose text matches no unit counts as its first unit.
const TovMeasureUnit& ChosenUnit(const TcxComboBox& box, const std::vector<TovMeasureUnit>& units) {
    // A negative index means no match and becomes 0, so the list must hold at least one unit.
    const int found = FindMeasureUnit(units, box.Text());
    return units[size_t(std::max(0, found))];
}

} // namespace

TMetricSolver::TMetricSolver(QWidget* owner) : TSolverBase(owner) {
    SetHelp(QStringLiteral("Metric Conversion Calculator"),
            QStringLiteral("Use the controls below to convert lengths and volumes between "
                           "English and Metric units.  Simply enter your amounts, select your "
                           "units, and your converted measurements will be automatically "
                           "updated."));
    for (const ConversionShape& shape : kConversions) {
        const QString prefix = QString::fromLatin1(shape.Prefix);
        TovSolverSection& section = AddSection(prefix, QString::fromLatin1(shape.Caption), true);
        TConversion conversion;
        // Only the addresses are kept, so the unit lists must live as long as the frame.
        conversion.FromUnits = &shape.FromUnits();
        conversion.ToUnits = &shape.ToUnits();
        conversion.Amount = AddInput(section, 0, 0, prefix + QStringLiteral("FromSpinEdit"),
                                     QStringLiteral("From:"), QString(), shape.Start);
        conversion.From = UnitBox(section.Body, prefix + QStringLiteral("FromComboBox"),
                                  *conversion.FromUnits, shape.FromStart);
        // AddInput was given no unit text, so the third grid column, where the unit label would
        // stand, is free for this box.
        section.Grid->addWidget(conversion.From, 0, 2);
        // The unit boxes and the result have no label of their own on the form.
        conversion.From->setAccessibleName(QStringLiteral("From unit"));
        auto* to = new TcxLabel(QStringLiteral("To:"), section.Body);
        section.Grid->addWidget(to, 1, 0);
        // In this row the unit takes the editor column and the result the unit column, the reverse
        // of the row above.
        conversion.To = UnitBox(section.Body, prefix + QStringLiteral("ToComboBox"),
                                *conversion.ToUnits, shape.ToStart);
        to->setBuddy(conversion.To);
        section.Grid->addWidget(conversion.To, 1, 1);
        conversion.Result = new TcxTextEdit(section.Body);
        conversion.Result->setObjectName(prefix + QStringLiteral("ToEdit"));
        conversion.Result->setAccessibleName(QStringLiteral("Converted value"));
        conversion.Result->setMinimumWidth(conversion.Amount->minimumWidth());
        section.Grid->addWidget(conversion.Result, 1, 2);
        // A unit box's text is never a positive number, so it recomputes through its value
        // change alone; the amount also on a released key when its text is valid.
        BindInput(conversion.Amount, true);
        // Connected after the boxes have their items and text, so filling them starts no
        // calculation; the call at the end of the constructor computes all sections at once.
        connect(conversion.From, &TcxComboBox::EditValueChanged, this, &TMetricSolver::Calculate);
        connect(conversion.To, &TcxComboBox::EditValueChanged, this, &TMetricSolver::Calculate);
        conversions_.push_back(conversion);
    }
    Loaded();
    Calculate();
}

void TMetricSolver::Calculate() {
    for (const TConversion& conversion : conversions_) {
        // The pivot does not depend on the chosen unit: in the LE section it is the size of the
        // first entry in EnglishLengths, even when the box shows another unit.
        const double pivot = conversion.FromUnits->front().Size;
        const double value = ConvertMeasure(
            conversion.Amount->Value(), ChosenUnit(*conversion.From, *conversion.FromUnits).Size,
            pivot, ChosenUnit(*conversion.To, *conversion.ToUnits).Size);
        conversion.Result->SetText(FormatSolverValue(value));
    }
}

/*
 * Offers a choice between two unit systems as a pair of radio buttons and stores it as a single
 * yes-or-no setting. The buttons hold the pending choice: the constructor sets them from the
 * setting, IsModified compares the metric button with it, and SaveOptions writes that button's
 * state back.
 */
#include "shell/options/fUnitOptions.h"

#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "shell/options/ovOptionsHost.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 33;
constexpr int kNoteIndent = 22;
const QString kMetric = QStringLiteral("Metric");

// The left margin sets the note in from its radio button, and the bottom margin separates it from
// the next choice.
QLabel* Note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(kNoteIndent, 0, 0, 8);
    return label;
}

} // namespace

TUnitOptionsFrame::TUnitOptionsFrame(IovOptionsHost& host, QWidget* parent)
    : TOptionsBaseFrame(parent), host_(host) {
    setObjectName(QStringLiteral("UnitOptionsFrame"));
    SetHelpContext(kHelpContext);
    // Radio buttons with the same parent exclude each other in Qt, so no button group is needed as
    // long as both stay children of this frame.
    imperial_ = new QRadioButton(QStringLiteral("Imperial"), this);
    imperial_->setObjectName(QStringLiteral("ImperialRadioButton"));
    metric_ = new QRadioButton(QStringLiteral("Metric"), this);
    metric_->setObjectName(QStringLiteral("MetricRadioButton"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(4);
    column->addWidget(imperial_);
    column->addWidget(Note(this, QStringLiteral("Shorter measurements will be displayed in inches, "
                                                "longer measurements in feet, and weights will be "
                                                "displayed in pounds.")));
    column->addWidget(metric_);
    column->addWidget(Note(this, QStringLiteral("Shorter measurements will be displayed in "
                                                "millimeters, longer measurements in decimeters, "
                                                "and weights will be displayed in kilograms.")));
    column->addStretch(1);
    LoadSettings();
}

// With no stored value Imperial is chosen. This relies on neither button being checked yet, as at
// the end of the constructor: Qt does not let the checked button of an exclusive set be unchecked
// directly.
void TUnitOptionsFrame::LoadSettings() {
    imperial_->setChecked(!host_.ApplicationData().GetSettings().ReadBool(kMetric, false));
    metric_->setChecked(!imperial_->isChecked());
}

bool TUnitOptionsFrame::SaveOptions() {
    host_.ApplicationData().GetSettings().WriteBool(kMetric, metric_->isChecked());
    return true;
}

bool TUnitOptionsFrame::IsModified() {
    // Looking at one button is enough, since the other is its opposite. The fallback must match
    // the one used for loading.
    return metric_->isChecked() != host_.ApplicationData().GetSettings().ReadBool(kMetric, false);
}

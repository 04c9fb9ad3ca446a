/*
 * Builds the printer dialog from the stored settings and writes the choices back when it is
 * accepted. The constructor selects the printer and orientation and wires the buttons; the
 * settings are written only in accept, so Cancel leaves them untouched.
 */
#include "shell/mainwindow/fPrinterSetup.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kPrinterName = QStringLiteral("PrinterName");
const QString kPrintPortrait = QStringLiteral("PrintPortrait");
} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(TkpfSettings& settings, const QStringList& printers,
                                         const QString& defaultPrinter, QWidget* parent)
    : QDialog(parent), settings_(settings), printerBox_(new QComboBox(this)),
      portrait_(new QRadioButton(QStringLiteral("&Portrait"), this)),
      landscape_(new QRadioButton(QStringLiteral("&Landscape"), this)) {
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    printerBox_->setObjectName(QStringLiteral("PrinterComboBox"));
    printerBox_->addItems(printers);
    const QString stored = settings_.ReadString(kPrinterName, QString());
    // With printers A and B, a stored C and the default B, C is not in the list, so B is looked up
    // and gives 1.
    const int index = printers.indexOf(printers.contains(stored) ? stored : defaultPrinter);
    // indexOf gives -1 when the default is not listed either; the first printer is then chosen.
    printerBox_->setCurrentIndex(std::max(0, index));
    (settings_.ReadBool(kPrintPortrait, true) ? portrait_ : landscape_)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), printerBox_);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* radios = new QHBoxLayout(orientation);
    radios->addWidget(portrait_);
    radios->addWidget(landscape_);
    radios->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK runs the override below, which stores the choices before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(orientation);
    column->addStretch(1);
    column->addWidget(buttons);
    SetVistaFont(this);
    setMinimumWidth(360);
}

void TPrinterSetupDialog::accept() {
    // With no printers the box has no current index, and the stored name is kept instead of being
    // overwritten with an empty one.
    if (printerBox_->currentIndex() >= 0)
        settings_.WriteString(kPrinterName, printerBox_->currentText());
    // The two radio buttons exclude each other, so this one flag also records landscape.
    settings_.WriteBool(kPrintPortrait, portrait_->isChecked());
    QDialog::accept();
}

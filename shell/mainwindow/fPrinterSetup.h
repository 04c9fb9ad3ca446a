#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;
class TkpfSettings;

// The "Printer Setup" dialog: the printer the program prints on and the orientation of its
// pages, kept in the settings "PrinterName" and "PrintPortrait". It opens on the stored printer
// when that one is installed (else on the system's default) and stores nothing when cancelled.
class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupDialog(TkpfSettings& settings, const QStringList& printers,
                        const QString& defaultPrinter, QWidget* parent = nullptr);

    QComboBox* PrinterComboBox() const { return printerBox_; }
    QRadioButton* PortraitRadioButton() const { return portrait_; }
    QRadioButton* LandscapeRadioButton() const { return landscape_; }

    void accept() override;

private:
    TkpfSettings& settings_;
    QComboBox* printerBox_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};

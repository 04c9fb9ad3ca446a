/*
 * Declares an options page that holds two radio buttons and hands them out through read-only
 * accessors.
 */
#pragma once

#include "services/users/fOptionsBase.h"

class IovOptionsHost;
class QRadioButton;

// The "Measurement Units" page: imperial or metric measurements ("Metric").
class TUnitOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TUnitOptionsFrame(IovOptionsHost& host, QWidget* parent = nullptr);

    bool SaveOptions() override;
    bool IsModified() override;

    QRadioButton* ImperialRadioButton() const { return imperial_; }
    QRadioButton* MetricRadioButton() const { return metric_; }

private:
    void LoadSettings();

    // Held as a reference, so the host must outlive the page.
    IovOptionsHost& host_;
    QRadioButton* imperial_ = nullptr;
    QRadioButton* metric_ = nullptr;
};

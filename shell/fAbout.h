#pragma once

#include <QDialog>
#include <QString>

class IovMainCommands;
class QLabel;
class QPushButton;
class TApplicationData;

// The texts of the About box.
// "<notice>" followed by " All rights reserved.", with a full stop after the notice unless it
// ends with one already.
QString AboutRightsText(const QString& notice);
// The maker's rights notice with the current year.
QString AboutRightsNotice(int year);
// The mission statement between double quotes: the one about vehicle content when the edition
// has vehicle data, the general one otherwise.
QString AboutMissionText(bool vehicleData);

// The About box: the program's title and version, the maker's mission, the machine's memory, the
// rights and legal notices, the maker's web site and the help desk's address (those the
// Website and Software Support commands use), and the way to software support.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(TApplicationData& data, IovMainCommands* commands, QWidget* parent = nullptr);
    ~TAboutForm() override;

    QLabel* ProductLabel() const { return productLabel_; }
    QLabel* MissionLabel() const { return missionLabel_; }
    QLabel* VersionLabel() const { return versionLabel_; }
    QLabel* MemoryLabel() const { return memoryLabel_; }
    QLabel* CopyrightLabel() const { return copyrightLabel_; }
    QLabel* WarningLabel() const { return warningLabel_; }
    QLabel* WebsiteLabel() const { return websiteLabel_; }
    QLabel* EmailLabel() const { return emailLabel_; }
    QWidget* VehicleBanner() const { return vehicleBanner_; }
    QWidget* GenericBanner() const { return genericBanner_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* TechSupportButton() const { return cxButton3_; }

    void TechSupportClick();
    void WebsiteLabelClick();
    void EmailLabelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FillTexts();
    void SetMission();

    TApplicationData& data_;
    IovMainCommands* commands_;
    QWidget* vehicleBanner_ = nullptr;
    QWidget* genericBanner_ = nullptr;
    QLabel* productLabel_ = nullptr;
    QLabel* missionLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* memoryLabel_ = nullptr;
    QLabel* copyrightLabel_ = nullptr;
    QLabel* warningLabel_ = nullptr;
    QLabel* websiteLabel_ = nullptr;
    QLabel* emailLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cxButton3_ = nullptr;
};

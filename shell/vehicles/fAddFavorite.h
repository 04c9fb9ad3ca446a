#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TcxImageList;
class TcxOfficeGizmo;

// The "Add Favorite" dialog: the name under which the displayed vehicle joins the favourites.
// The caller puts the proposed name into NameEdit, shows the dialog modally and reads NameEdit
// after OK.
class TAddFavoriteForm : public QDialog {
    Q_OBJECT
public:
    // `images32` gives the header its picture; `showHelp` opens the dialog's help topic, and
    // without it (the program shows no help) the help button stays hidden.
    TAddFavoriteForm(TcxImageList* images32, std::function<void(int helpContext)> showHelp,
                     QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return nameEdit_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* HelpButton() const { return helpButton_; }
    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }

    static constexpr int kHelpContext = 19;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void HelpButtonClick();

    std::function<void(int)> showHelp_;
    TcxOfficeGizmo* headerPanel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    bool centred_ = false;
};

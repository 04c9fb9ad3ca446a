#pragma once

// The name-and-description dialog of the custom installation projects and their images: a name
// that the dialog checks against the folder it will stand in, and a free description. It is made
// for one use, shown modally and freed afterwards.

#include <QDialog>
#include <QString>

#include <functional>

class IovPrompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TcxImageList;
class TcxOfficeGizmo;

class TDescriptionBaseForm : public QDialog {
    Q_OBJECT
public:
    // The dialog's warnings go through the prompter (a message box without one); the header takes
    // its picture from the 48-pixel list.
    TDescriptionBaseForm(QWidget* parent, IovPrompter* prompter, TcxImageList* images48);
    ~TDescriptionBaseForm() override;

    // The folder the name will stand in: the trimmed path with a trailing "/".
    void SetFolder(const QString& path);
    const QString& Folder() const { return folder_; }
    // The item's present name, which the dialog accepts although it is taken, and the name box's
    // text.
    void SetOldName(const QString& name);
    const QString& OldName() const { return oldName_; }
    // The extension (with its dot) that the item's file takes after its name: the name test
    // compares whole file names. Empty for a folder.
    void SetExtension(const QString& extension) { extension_ = extension; }
    void SetDescription(const QString& description);

    // The trimmed texts.
    QString Name() const;
    QString Description() const;

    int HelpContext() const { return helpContext_; }
    // The application's help on the dialog's topic.
    void ShowHelp();
    // How the program shows help: whether it does, and its topic of a help context.
    void SetHelpHandler(std::function<bool()> visible, std::function<void(int)> show);

    // The buttons: OK closes with OK only when the name passes the test, else it warns and the
    // name box takes the focus; Cancel closes with Cancel.
    void OkButtonClick();
    void CancelButtonClick();

    TcxOfficeGizmo* HeaderPanel() const { return header_; }
    QLabel* InfoLabel() const { return label_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QPlainTextEdit* DescriptionMemo() const { return descriptionMemo_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* HelpButton() const { return helpButton_; }
    // The warning the last OK gave; empty when it passed.
    const QString& LastWarning() const { return lastWarning_; }

protected:
    void SetHeader(const QString& caption, int imageIndex);
    void SetHelpContext(int context) { helpContext_ = context; }
    // Descendants that offer help show the button while the program shows help.
    void OfferHelpButton();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void Warn(const QString& text);

    IovPrompter* prompter_;
    TcxImageList* images48_;
    TcxOfficeGizmo* header_ = nullptr;
    QLabel* label_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QPlainTextEdit* descriptionMemo_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QString folder_;
    QString oldName_;
    QString extension_;
    QString lastWarning_;
    int helpContext_ = 0;
    bool helpOffered_ = false;
    bool sized_ = false;
    std::function<bool()> helpVisible_;
    std::function<void(int)> showHelp_;
};

#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The modal results a dialog answers with, numbered as the program's dialogs always have been.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5 };

enum class TTaskDialogIcon { None, Information, Warning, Error };

// A message box in the task-dialog style: a main instruction beside the main icon, the content
// text below it, a column of command links (each a caption with an explanation line), an optional
// bar of standard buttons and a footer line that may hold one link. Execute answers the result of
// the button pressed; closing the dialog any other way answers the result of the button marked as
// the cancel button, else mrNone. A footer link is never opened here: LinkClicked hands its
// address to the owner, which decides whether to open it.
class TTaskDialog : public QDialog {
    Q_OBJECT
public:
    struct TButton {
        QString Caption;
        int Value = 0;
        TModalResult Result = mrNone;
        QString Explanation;
        bool Default = false;
        bool Cancel = false;
    };

    explicit TTaskDialog(QWidget* parent = nullptr);
    ~TTaskDialog() override;

    void SetTitle(const QString& title);
    void SetInstruction(const QString& text);
    void SetContent(const QString& text);
    void SetMainIcon(TTaskDialogIcon icon);
    // The least width of the dialog in pixels at the application's font; the dialog grows with
    // larger fonts.
    void SetBaseWidth(int width);
    void AddCommandLink(const TButton& button);
    // A standard push button in the bar at the bottom (e.g. "OK" answering mrOk).
    void AddButton(const TButton& button);
    // The footer: textBefore, then linkText as a link to address, then textAfter.
    void SetFooter(TTaskDialogIcon icon, const QString& textBefore, const QString& linkText,
                   const QString& address, const QString& textAfter);

    // Shows the dialog modally; answers the result and keeps the value of the button pressed.
    int Execute();
    int ClickedValue() const { return clickedValue_; }

    QLabel* InstructionLabel() const { return instruction_; }
    QLabel* ContentLabel() const { return content_; }
    QLabel* FooterLabel() const { return footer_; }
    int CommandLinkCount() const { return int(links_.size()); }
    QPushButton* CommandLink(int index) const { return links_.at(size_t(index)); }
    QPushButton* Button(int index) const { return pushButtons_.at(size_t(index)); }

    // Esc and the close box: the cancel button's result, else mrNone.
    void reject() override;

signals:
    void LinkClicked(const QString& address);

private:
    // Keeps the button's result, makes it the default when marked so, and presses it on a click.
    void Wire(QPushButton* push, const TButton& button);
    void Press(const TButton& button);
    static QIcon StandardIcon(TTaskDialogIcon icon, const QWidget* widget);

    QLabel* mainIcon_ = nullptr;
    QLabel* instruction_ = nullptr;
    QLabel* content_ = nullptr;
    QVBoxLayout* linkColumn_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    QWidget* footerPanel_ = nullptr;
    QLabel* footerIcon_ = nullptr;
    QLabel* footer_ = nullptr;
    std::vector<TButton> buttons_;
    std::vector<QPushButton*> links_;
    std::vector<QPushButton*> pushButtons_;
    int baseWidth_ = 0;
    int result_ = mrNone;
    int clickedValue_ = 0;
};

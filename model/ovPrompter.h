#pragma once

#include <QString>

#include <vector>

// The task dialogs of the model, described as data so that the model decides every text and the
// shell only shows them. A test answers them through its own prompter.

// Modal results, numbered as the program's dialogs always have been.
enum TovModalResult {
    ovmrNone = 0,
    ovmrOk = 1,
    ovmrCancel = 2,
    ovmrAbort = 3,
    ovmrRetry = 4,
    ovmrIgnore = 5
};

enum class TovDialogIcon { None, Information, Warning, Error };

struct TovDialogButton {
    QString Caption;
    int Value = 0;
    TovModalResult Result = ovmrNone;
    QString Explanation; // command links only
    bool Default = false;
    bool Cancel = false; // what Esc and the close box answer
};

struct TovTaskDialog {
    QString Name;
    QString Title;
    QString Instruction;
    QString Content;
    TovDialogIcon MainIcon = TovDialogIcon::None;
    // The least width in dialog units (a quarter of the average character width each).
    int Width = 0;
    std::vector<TovDialogButton> CommandLinks;
    std::vector<TovDialogButton> Buttons;
    TovDialogIcon FooterIcon = TovDialogIcon::None;
    QString FooterText;      // before the link
    QString FooterLinkText;  // the link's text
    QString FooterLinkUrl;   // where the link leads (http or https only is ever opened)
    QString FooterTextAfter; // after the link
};

// A plain message with an OK button: an information or an error message of the program.
inline TovTaskDialog MessageDialog(TovDialogIcon icon, const QString& title, const QString& text) {
    TovTaskDialog d;
    d.Name = QStringLiteral("MessageDialog");
    d.Title = title;
    d.Content = text;
    d.MainIcon = icon;
    d.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, QString(), true, true}};
    return d;
}

// A question with Yes and No, No first in focus, since the questions ask before something is
// lost: Yes answers ovmrOk, No (and Esc) ovmrCancel.
inline TovTaskDialog YesNoDialog(TovDialogIcon icon, const QString& title,
                                 const QString& question) {
    TovTaskDialog d;
    d.Name = QStringLiteral("QuestionDialog");
    d.Title = title;
    d.Instruction = question;
    d.MainIcon = icon;
    d.Buttons = {{QStringLiteral("&Yes"), 6, ovmrOk, QString(), false, false},
                 {QStringLiteral("&No"), 7, ovmrCancel, QString(), true, true}};
    return d;
}

class IovPrompter {
public:
    virtual ~IovPrompter() = default;
    // Shows the dialog modally; the result of the button pressed, or of the cancel button when
    // it was closed otherwise, else ovmrNone.
    virtual TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) = 0;
};

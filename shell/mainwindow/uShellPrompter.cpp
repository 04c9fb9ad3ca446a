/*
 * Turns the model's description of a task dialog into the platform's dialog box, runs it and hands
 * the user's choice back as the model's result type. The two helpers translate icons and buttons,
 * so the model needs no platform type.
 */
#include "shell/mainwindow/uShellPrompter.h"

#include "foundation/kpfUtils.h"
#include "model/ovWebAddress.h"
#include "platform/widgets/TaskDialog.h"

namespace {

TTaskDialogIcon Icon(TovDialogIcon icon) {
    switch (icon) {
    case TovDialogIcon::Information:
        return TTaskDialogIcon::Information;
    case TovDialogIcon::Warning:
        return TTaskDialogIcon::Warning;
    case TovDialogIcon::Error:
        return TTaskDialogIcon::Error;
    case TovDialogIcon::None:
        // None, like a value outside the enumeration, ends at the return below.
        break;
    }
    return TTaskDialogIcon::None;
}

TTaskDialog::TButton Button(const TovDialogButton& button) {
    return {button.Caption,     button.Value,   TModalResult(button.Result),
            button.Explanation, button.Default, button.Cancel};
}

} // namespace

TovModalResult TShellPrompter::ShowTaskDialog(const TovTaskDialog& d) {
    // The owner is a guarded pointer: once that window is destroyed it reads as null and the
    // dialog gets no parent.
    TTaskDialog dialog(owner_);
    dialog.setObjectName(d.Name);
    dialog.SetTitle(d.Title);
    dialog.SetInstruction(d.Instruction);
    dialog.SetContent(d.Content);
    dialog.SetMainIcon(Icon(d.MainIcon));
    dialog.SetBaseWidth(d.Width);
    for (const TovDialogButton& link : d.CommandLinks)
        dialog.AddCommandLink(Button(link));
    for (const TovDialogButton& button : d.Buttons)
        dialog.AddButton(Button(button));
    // Text after the link does not bring up a footer by itself.
    if (!d.FooterText.isEmpty() || !d.FooterLinkText.isEmpty())
        dialog.SetFooter(Icon(d.FooterIcon), d.FooterText, d.FooterLinkText, d.FooterLinkUrl,
                         d.FooterTextAfter);
    QObject::connect(&dialog, &TTaskDialog::LinkClicked, [](const QString& address) {
        if (IsWebAddress(address))
            ShellOpenUrl(address);
    });
    return TovModalResult(dialog.Execute());
}

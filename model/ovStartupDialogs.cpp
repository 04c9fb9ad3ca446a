/*
 * Builds the two start-up task dialogs as plain data. InternetDialog is only returned, so its
 * caller shows it and acts on the result, while the missing-component dialog can also be shown
 * through the given prompter.
 */
#include "model/ovStartupDialogs.h"

namespace {

const QString kImageSupportHelp =
    QStringLiteral("https://support.orvane-services.example/help/image-support");

} // namespace

TovTaskDialog InternetDialog() {
    TovTaskDialog d;
    d.Name = QStringLiteral("InternetDialog");
    d.Title = QStringLiteral("Internet Connection");
    d.Instruction = QStringLiteral("An Internet Connection is Required");
    d.Content =
        QStringLiteral("An Internet connection is required in order for this program to operate.");
    d.MainIcon = TovDialogIcon::Error;
    // In quarter character widths, so 375 is about 94 average characters.
    d.Width = 375;
    // Abort is the default, but no link is marked as the cancel button, so closing the dialog
    // otherwise gives ovmrNone, which the caller has to handle too.
    d.CommandLinks = {
        {QStringLiteral("Abort"), 100, ovmrAbort,
         QStringLiteral("Stop trying to open the application. I cannot connect to the Internet."),
         true, false},
        {QStringLiteral("Retry"), 101, ovmrRetry,
         QStringLiteral("Please check again to see if I am online.")},
        {QStringLiteral("Ignore"), 102, ovmrIgnore,
         QStringLiteral(
             "I am certain I am online, and would like to continue opening the application.")},
    };
    return d;
}

TovTaskDialog MissingComponentDialog() {
    TovTaskDialog d;
    d.Name = QStringLiteral("GDIPlusDialog");
    d.Title = QStringLiteral("Missing Component");
    d.Instruction = QStringLiteral("Your computer needs a software update");
    d.Content = QStringLiteral(
        "This application requires the PNG and JPEG image support of the Qt libraries. This can "
        "be obtained by installing the latest updates for your operating system, including its "
        "Qt image format plug-ins.");
    d.MainIcon = TovDialogIcon::Error;
    d.Width = 385;
    // The single link is both default and cancel button, so Esc and the close box also answer
    // ovmrCancel.
    d.CommandLinks = {{QStringLiteral("Cancel"), 101, ovmrCancel,
                       QStringLiteral("Do not run the application. My system is incapable of "
                                      "running it without an update."),
                       true, true}};
    d.FooterIcon = TovDialogIcon::Information;
    // The footer is shown in three pieces around the link; the spaces next to "here" belong to the
    // outer texts.
    d.FooterText = QStringLiteral("Click ");
    d.FooterLinkText = QStringLiteral("here");
    d.FooterLinkUrl = kImageSupportHelp;
    d.FooterTextAfter = QStringLiteral(" for additional resources.");
    return d;
}

TovModalResult ShowGdiPlusMissingDialog(IovPrompter& prompter) {
    return prompter.ShowTaskDialog(MissingComponentDialog());
}

/*
 * Holds the table of the main window's commands and turns each row into a QAction.
 * CreateMainActions walks the table in order and names each action after its row, so other code
 * can look an action up by object name among the owner's children. The picture is passed on only
 * as a number in a property, and no handler is connected here.
 */
#include "shell/mainwindow/uMainActions.h"

#include <QAction>
#include <QKeySequence>

// The table is built on the first call and shared by later ones, so the reference stays valid
// between calls.
const std::vector<TMainActionRow>& MainActionRows() {
    // The columns are object name, caption, shortcut, hint, image index and checkable. In a
    // caption "&" marks the mnemonic letter, while "%s" is copied into the action unchanged. Image
    // 159 is "printer" in the table of uImageLists.cpp; -1 has no row there.
    static const std::vector<TMainActionRow> rows = {
        {"PrinterSetupAction", "Printer &Setup", "", "", 159, false},
        {"PrintAction", "&Print", "Ctrl+P", "", 153, false},
        {"ExitAction", "E&xit", "Alt+F4", "", 160, false},
        {"UndoAction", "&Undo", "Ctrl+Z", "", 161, false},
        {"RedoAction", "&Redo", "Ctrl+Y", "", 162, false},
        {"CutAction", "Cu&t", "Ctrl+X", "", 163, false},
        {"CopyAction", "&Copy", "Ctrl+C", "", 164, false},
        {"PasteAction", "&Paste", "Ctrl+V", "", 165, false},
        {"DeleteAction", "&Delete", "Del", "", 166, false},
        {"SelectAllAction", "Select All", "Ctrl+A", "", 167, false},
        {"TranslateAction", "&Translate", "Ctrl+Shift+T", "Translate the Selected Text", 168,
         false},
        {"TranslationAction", "&Translation", "Ctrl+T", "", 168, true},
        {"LogAction", "Method Call &Log", "Ctrl+L", "", 59, true},
        {"StatusBarAction", "&Status Bar", "", "", -1, true},
        {"RefreshAction", "&Refresh", "F5", "", 152, false},
        {"SearchAction", "Search", "Ctrl+F", "", 74, false},
        {"HomePageAction", "&Home Page", "Alt+Home", "", 20, false},
        {"BackAction", "&Back", "Alt+Left", "", 150, false},
        {"ForwardAction", "&Forward", "Alt+Right", "", 151, false},
        {"AddFavoriteAction", "&Add to Favorites...", "", "", 158, false},
        {"OrganizeFavoritesAction", "&Organize Favorites...", "", "", 172, false},
        {"SelectVehicleAction", "&Select a Vehicle", "Ctrl+S", "", 21, false},
        {"BrowseVehiclesAction", "&Vehicles", "Ctrl+B", "Browse All Vehicles", 22, false},
        {"BrowseDocumentsAction", "&Documents", "", "Browse All Documents", 23, false},
        {"BrowseProductsAction", "&Products", "", "Browse All Products", 45, false},
        {"DisplayInfoAction", "Go", "", "", -1, false},
        {"SolversAction", "Problem Solvers", "", "", 82, false},
        {"CommunityAction", "Community", "Ctrl+O", "", 48, false},
        {"InstallsAction", "Custom Installs", "", "", 47, false},
        {"ViewManufacturersAction", "Manufacturers", "", "", 133, false},
        {"UpdatesAction", "Check for &Updates", "", "", 24, false},
        {"UpdatedDataAction", "&Updated Data Statistics", "", "", 129, false},
        {"OptionsAction", "&Application Options", "F10", "", 25, false},
        {"AboutAction", "&About %s", "", "About %s", 169, false},
        {"HelpAction", "%s &Help", "", "", 154, false},
        {"ContactInfoAction", "Contact Information", "", "", -1, false},
        {"WebsiteAction", "%s &Online", "", "Visit %s's Website", 170, false},
        {"VehicleSupportAction", "&Vehicle Support", "", "Send an email to vehicle support", 156,
         false},
        {"ApplicationSupportAction", "&Software Support", "", "", 156, false},
        {"SubmitSolutionAction", "&Submit Solution", "", "", 156, false},
        {"ChatterwellAction", "Live Chat", "", "Chat live with MECP certified installers", 155,
         false},
        {"QuickSearchAction", "Quick Search", "", "", 74, false},
        {"StandardAction", "&Standard", "", "", -1, true},
        {"Office10Action", "&Office XP", "", "", -1, true},
        {"Office11Action", "O&ffice 2003", "", "", -1, true},
        {"Office12Action", "Office 2007", "", "", -1, true},
    };
    return rows;
}

void CreateMainActions(QObject& owner) {
    for (const TMainActionRow& row : MainActionRows()) {
        // The owner becomes the parent and deletes the actions with itself. A second call for the
        // same owner would add a second set under the same names.
        auto* action = new QAction(QString::fromUtf8(row.Caption), &owner);
        action->setObjectName(QString::fromLatin1(row.Name));
        // An empty string stands for no shortcut. The first character is read without a null test,
        // so the text columns must hold "" and not a null pointer.
        if (*row.Shortcut != '\0')
            action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        // An action without a hint keeps Qt's own tool tip, made from its caption, and has no
        // status tip.
        if (*row.Hint != '\0') {
            action->setToolTip(QString::fromUtf8(row.Hint));
            action->setStatusTip(QString::fromUtf8(row.Hint));
        }
        // Set even when the index is -1, so a reader of the property has to allow for that value.
        action->setProperty("ImageIndex", row.ImageIndex);
        action->setCheckable(row.Checkable);
    }
}

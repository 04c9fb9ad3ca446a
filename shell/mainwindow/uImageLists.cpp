#include "shell/mainwindow/uImageLists.h"

#include "platform/widgets/cxImageList.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QStandardPaths>

namespace {

struct ImageRow {
    int Index;
    const char* IconName;
};

// One row per image index the windows use; each issue that brings a window adds its rows.
constexpr ImageRow kImages[] = {
    {8, "edit-delete"},                 // delete a favourite
    {13, "preferences-desktop"},        // interface options
    {17, "bookmark-new"},               // add favourite header
    {19, "languages"},                  // translate
    {20, "go-home"},                    // home page tab
    {21, "car"},                        // vehicle selection page
    {22, "view-list-tree"},             // vehicle browse page
    {23, "folder-documents"},           // document browse page
    {24, "system-software-update"},     // update notice
    {25, "configure"},                  // application options
    {27, "user-available"},             // live chat invitation
    {28, "help-contextual"},            // context help button
    {30, "office-chart-bar"},           // updated data statistics
    {34, "dialog-information"},         // vehicle information page
    {35, "text-x-generic"},             // a document; a vehicle in the menus and favourites
    {36, "documentation"},              // vehicle information categories
    {37, "folder"},                     // a closed category
    {38, "document-open"},              // the server file button, an open category
    {39, "folder-documents"},           // vehicle documents; favourites root
    {40, "folder-pictures"},            // custom installs categories
    {41, "folder-new"},                 // create a custom installation project
    {42, "go-jump"},                    // display vehicle link
    {43, "dialog-information"},         // general notices
    {44, "list-add"},                   // add an image to a project
    {45, "package-x-generic"},          // product browse page
    {46, "list-remove"},                // remove an image from a project
    {47, "document-preview"},           // document preview, custom installs
    {48, "system-users"},               // community forums
    {49, "preferences-system-windows"}, // desktop integration options
    {50, "folder"},                     // folder options
    {51, "network-connect"},            // connection options
    {52, "dialog-ok-apply"},            // login header: account
    {53, "network-server"},             // login header: server
    {54, "configure-toolbars"},         // advanced toolbars on
    {55, "object-locked"},              // advanced toolbars off
    {56, "view-grid"},                  // advanced data grids on
    {57, "object-locked"},              // advanced data grids off
    {58, "document-revert"},            // default settings
    {59, "view-history"},               // call log header
    {60, "edit-delete"},                // delete a custom installation project
    {61, "computer"},                   // login header
    {62, "edit-rename"},                // rename a favourite
    {63, "edit-reset"},                 // restore a favourite description
    {64, "dialog-cancel"},              // cancel search
    {67, "system-software-update"},     // updates available
    {68, "mail-message"},               // a forum topic
    {69, "object-locked"},              // a locked forum
    {70, "pin"},                        // a sticky topic
    {71, "emblem-important"},           // a topic of high priority
    {73, "mail-send"},                  // post a topic, a reply or a quote
    {74, "edit-find"},                  // search
    {75, "document-save"},              // save the changes to a post
    {77, "applications-office"},        // a manufacturer
    {79, "arrow-up"},                   // move up
    {80, "arrow-down"},                 // move down
    {82, "accessories-calculator"},     // problem solvers
    {83, "speaker"},                    // a unit of a circuit solver
    {84, "qelectrotech"},               // circuit, resistor and Zobel solutions
    {85, "draw-cuboid"},                // rectangular enclosure
    {86, "draw-circle"},                // cylindrical enclosure
    {89, "draw-triangle"},              // triangular wedge enclosure
    {90, "draw-polygon"},               // quadrangular wedge enclosure
    {91, "measure"},                    // port length
    {92, "kcalc"},                      // a problem solver
    {94, "measure"},                    // measurement units
    {105, "dialog-warning"},            // warnings
    {110, "view-refresh"},              // refreshed data
    {115, "preferences-desktop-font"},  // large fonts
    {129, "office-chart-bar"},          // report
    {131, "arrow-up"},                  // folders collapsed: click to show them
    {132, "arrow-down"},                // folders shown
    {133, "applications-office"},       // manufacturers
    {135, "documentinfo"},              // vehicle information header
    // The main window's commands.
    {150, "go-previous"},                // back
    {151, "go-next"},                    // forward
    {152, "view-refresh"},               // refresh
    {153, "document-print"},             // print
    {154, "help-contents"},              // help
    {155, "im-user"},                    // live chat
    {156, "mail-message-new"},           // support mails
    {157, "bookmarks"},                  // favourites
    {158, "bookmark-new"},               // add to favourites
    {159, "printer"},                    // printer setup
    {160, "application-exit"},           // exit
    {161, "edit-undo"},                  // undo
    {162, "edit-redo"},                  // redo
    {163, "edit-cut"},                   // cut
    {164, "edit-copy"},                  // copy
    {165, "edit-paste"},                 // paste
    {166, "edit-delete"},                // delete
    {167, "edit-select-all"},            // select all
    {168, "preferences-desktop-locale"}, // translation
    {169, "help-about"},                 // about
    {170, "internet-web-browser"},       // web site
    {171, "view-task"},                  // common tasks
    {172, "bookmarks-organize"},         // organize favourites
    // The main window's commands.
};

} // namespace

void UseDefaultIconTheme() {
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    // Without a desktop the platform knows no theme folders: the data folders of the XDG base
    // directories hold them.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

int ImageCount() {
    int count = 0;
    for (const ImageRow& row : kImages)
        count = std::max(count, row.Index + 1);
    return count;
}

const char* ImageIconName(int index) {
    for (const ImageRow& row : kImages)
        if (row.Index == index)
            return row.IconName;
    return "";
}

void FillImageList(TcxImageList& list) {
    const QSize size(list.Width(), list.Height());
    list.Clear();
    // Each image is drawn from the theme when a window first shows it: the lists hold every image
    // the program uses, and rendering them all would hold up the first paint of the main window.
    // The theme is searched once per name, whichever list asks first.
    static QHash<QString, QIcon> icons;
    for (int i = 0; i < ImageCount(); ++i) {
        const char* name = ImageIconName(i);
        list.AddDeferred([name, size] {
            QImage image;
            if (*name != '\0') {
                const QString key = QString::fromLatin1(name);
                auto found = icons.find(key);
                if (found == icons.end())
                    found = icons.insert(key, QIcon::fromTheme(key));
                image = found->pixmap(size).toImage();
            }
            if (image.isNull()) {
                image = QImage(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
            }
            return image;
        });
    }
}

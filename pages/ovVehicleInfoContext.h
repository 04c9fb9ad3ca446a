#pragma once

// What the vehicle information page and its sheets take from the program around them: the shared
// models of the application data module and the few services of the main window they call. The
// main window gives it from the data module when it makes the page; tests and benchmarks give it
// from models of their own. Nothing here is owned by the page.

#include "shell/ovErrorGuard.h"

#include "shell/ovPageServices.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <exception>
#include <functional>

class IovVehicleCategoryTrees;
class QMenu;
class QObject;
class QWidget;
class TcxImageList;
class TDataAbstractData;
class TdxReportLink;
class TkpfSettings;
class TovCurrentVehicle;
class TovDocumentPaths;
class TovManufacturerList;
class TovSessionManager;
class TovStructures;

struct TVehicleInfoContext {
    TovSessionManager* Session = nullptr;
    // The main settings and the manufacturer rank settings ("Rank\").
    TkpfSettings* Settings = nullptr;
    TkpfSettings* RankSettings = nullptr;
    TovStructures* Structures = nullptr;
    TovCurrentVehicle* Vehicle = nullptr;
    TovManufacturerList* Manufacturers = nullptr;
    TDataAbstractData* DataAbstract = nullptr;
    TovDocumentPaths* DocumentPaths = nullptr;
    // The vehicle categories frame; null while the program has none.
    IovVehicleCategoryTrees* CategoryTrees = nullptr;
    TcxImageList* Images16 = nullptr;
    TcxImageList* Images32 = nullptr;
    // The main window's pop-up menu of edit commands; null without one.
    QMenu* EditPopup = nullptr;
    // The pictures of the data module's image collection by number (13 and 15 are the grid
    // watermarks); a null image when there is none.
    std::function<QImage(int number)> Picture;
    // The colour of links in the main window's current look, asked again after a change of look.
    std::function<QColor()> HyperlinkColor = [] { return QColor(0, 0, 255); };

    // The shared print pipeline: the report in the preview, with header, footer and background.
    std::function<void(TdxReportLink& link)> PreviewReport;
    // The main window's coalesced re-layout of a tabular frame (at most once a second).
    std::function<void(QObject* tabularFrame)> RequestTabularLayout;
    // The application's one error handler: every entry point of the page runs its work through
    // it. Null: the work runs unguarded.
    IovErrorGuard* Errors = nullptr;
    // The navigation bar shows its Vehicles group.
    std::function<void()> ShowVehiclesGroup;
    // Whether the page is the main window's active page.
    std::function<bool(const QWidget* page)> IsActivePage;
    // The translation pane takes the text, while its command is shown; null without one.
    std::function<void(const QString& text)> ShowTranslation;
    std::function<bool()> TranslationVisible;
    // The live-chat command: whether it is shown, and running it; null without one.
    std::function<bool()> ChatVisible;
    std::function<void()> RunChat;
    // What the documents and products sheets take: the list pages' services.
    TPageServices ListServices;
};

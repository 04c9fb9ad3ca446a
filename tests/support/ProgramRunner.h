#pragma once

// The whole program run as its main runs it, for tests that walk it through its own widgets:
// without the splash window's pause and the probe of the content server, with the desktop's
// openers recording instead of opening, and with the dialogs it shows answered as they come.

#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uEntry.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

class TProgramRunner {
public:
    // Starts the program, runs `body` once its main window has painted, then closes the window;
    // answers the exit code.
    int Run(const std::function<void(TMainForm& window)>& body) {
        TStartupOptions options;
        options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
        options.SplashPauseMs = 0;
        options.OnMainWindowPainted = [&](TMainForm& window) {
            ++Starts;
            window.OpenUrl = [this](const QString& address) {
                Opened << address;
                return true;
            };
            window.OpenFile = [this](const QString& file) {
                Opened << file;
                return true;
            };
            body(window);
            window.close();
        };
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [this] { AnswerDialogs(); });
        answering.start(20);
        return RunSelfixGuide(TestApplication(), options);
    }

    // Every dialog that shows is offered to `OnDialog` first (true: it dealt with it); the others
    // are recorded by their text in `Messages` and closed with OK.
    void AnswerDialogs() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            dialog->setProperty("answered", true);
            if (OnDialog && OnDialog(*dialog))
                continue;
            Messages << DialogText(*dialog);
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
    }

    // What a dialog tells: a message box's text, or the texts of a task dialog's labels.
    static QString DialogText(const QDialog& dialog) {
        if (auto* box = qobject_cast<const QMessageBox*>(&dialog))
            return box->text();
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts.join(QLatin1Char('\n'));
    }

    std::function<bool(QDialog& dialog)> OnDialog;
    int Starts = 0;
    QStringList Opened;
    QStringList Messages;
};

#pragma once

// The warnings the program logs for the life of the object, kept instead of printed.

#include <QStringList>
#include <QtGlobal>

class TWarningLog {
public:
    TWarningLog() {
        Lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    Lines() << text;
            });
    }
    ~TWarningLog() { qInstallMessageHandler(previous_); }
    TWarningLog(const TWarningLog&) = delete;
    TWarningLog& operator=(const TWarningLog&) = delete;

    // The warnings that contain text.
    QStringList With(const QString& text) const { return Lines().filter(text); }
    const QStringList& All() const { return Lines(); }

private:
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

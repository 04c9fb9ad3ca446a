#pragma once

// A symbolic link planted at a name the program saves, pointing at a file of someone else's that
// holds "precious". A save must replace the link with a file of its own and leave that file as it
// was.

#include <QFile>
#include <QFileInfo>
#include <QString>

class TPlantedLink {
public:
    // The target is made when it does not exist yet, so several links may share one.
    TPlantedLink(const QString& name, const QString& target) : name_(name), target_(target) {
        bool made = QFileInfo::exists(target_);
        if (!made) {
            QFile file(target_);
            made = file.open(QIODevice::WriteOnly) && file.write("precious") == 8;
        }
        QFile::remove(name_);
        planted_ = made && QFile::link(target_, name_);
    }

    bool Planted() const { return planted_; }
    // What the link pointed at holds what it held.
    bool TargetUntouched() const {
        QFile file(target_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "precious";
    }
    // The name is a file of its own now.
    bool Replaced() const { return !QFileInfo(name_).isSymLink() && QFileInfo(name_).isFile(); }

private:
    QString name_;
    QString target_;
    bool planted_ = false;
};

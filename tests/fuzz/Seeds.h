#pragma once

// Seeds a fuzz target writes itself (see GENERATED_SEEDS in cmake/Selfix.cmake).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <functional>

// For a target's LLVMFuzzerInitialize: when SELFIX_FUZZ_WRITE_SEEDS names a folder, makes it,
// lets `write` fill it and ends the program.
inline void WriteSeedsWhenAsked(const std::function<void(const QString& folder)>& write) {
    const QString folder = qEnvironmentVariable("SELFIX_FUZZ_WRITE_SEEDS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    write(folder);
    std::exit(0);
}

inline void WriteSeed(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

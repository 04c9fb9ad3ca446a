#include "shell/uToolbarLayout.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace ToolbarLayout {

namespace {

// The file is INI text: one section, the layout's revision and the window's bar state in
// base 64.
const QByteArray kSection = "[MainForm]";
const QByteArray kRevisionKey = "Revision=";
const QByteArray kStateKey = "State=";
constexpr qint64 kMaxFileSize = 1024 * 1024;

void Warn(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

bool IsCurrentRevision(const QString& storedRevision) {
    return storedRevision.isEmpty() || storedRevision.compare(kRevision, Qt::CaseInsensitive) == 0;
}

bool ShouldLoad(const QString& storedRevision, bool defaultsRestored, bool advancedBars) {
    return IsCurrentRevision(storedRevision) && !defaultsRestored && advancedBars;
}

QByteArray Read(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        Warn(QStringLiteral("Warning: the toolbar layout \"%1\" is ignored: it cannot be read.")
                 .arg(QDir::toNativeSeparators(fileName)));
        return {};
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    bool inSection = false;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('['))
            inSection = line == kSection;
        else if (inSection && line.startsWith(kStateKey)) {
            const auto decoded = QByteArray::fromBase64Encoding(
                line.mid(kStateKey.size()), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && !decoded.decoded.isEmpty())
                return decoded.decoded;
            break;
        }
    }
    Warn(QStringLiteral("Warning: the toolbar layout \"%1\" is ignored: it holds no layout.")
             .arg(QDir::toNativeSeparators(fileName)));
    return {};
}

bool Write(const QString& fileName, const QByteArray& state) {
    QSaveFile file(fileName);
    const QByteArray text = kSection + '\n' + kRevisionKey + kRevision.toLatin1() + '\n' +
                            kStateKey + state.toBase64() + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    Warn(QStringLiteral("Warning: the toolbar layout \"%1\" cannot be written: %2")
             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return false;
}

} // namespace ToolbarLayout

/*
 * Keeps the toolbar layout as a small INI text and decides whether a stored one may be applied.
 * Write puts the revision and the base 64 state under one section. Read gives back only the state,
 * so a caller must judge the revision separately, through IsCurrentRevision or ShouldLoad. Trouble
 * with the file is told on stderr and answered with an empty array or false; a missing file is
 * answered without a warning.
 */
#include "shell/uToolbarLayout.h"

#include "platform/base/SafeFiles.h"

#include <QDir>

#include <cstdio>

namespace ToolbarLayout {

namespace {

// The file is INI text: one section, the layout's revision and the window's bar state in
// base 64.
const QByteArray kSection = "[MainForm]";
const QByteArray kRevisionKey = "Revision=";
const QByteArray kStateKey = "State=";

void Warn(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

bool IsCurrentRevision(const QString& storedRevision) {
    // An empty revision counts as current, so a layout stored without one is still accepted.
    return storedRevision.isEmpty() || storedRevision.compare(kRevision, Qt::CaseInsensitive) == 0;
}

bool ShouldLoad(const QString& storedRevision, bool defaultsRestored, bool advancedBars) {
    return IsCurrentRevision(storedRevision) && !defaultsRestored && advancedBars;
}

QByteArray Read(const QString& fileName) {
    // Its size is checked before a byte is read: one too large is as unusable as a damaged one.
    const TFileRead read = ReadFileWithLimit(fileName, kLayoutFileLimit);
    if (read.Status == TFileReadStatus::Missing)
        return {};
    if (read.Status != TFileReadStatus::Read) {
        Warn(QStringLiteral("Warning: the toolbar layout \"%1\" is ignored: it cannot be read.")
                 .arg(QDir::toNativeSeparators(fileName)));
        return {};
    }
    const QList<QByteArray> lines = read.Bytes.split('\n');
    bool inSection = false;
    for (QByteArray line : lines) {
        // Trimming also removes the '\r' that CRLF line ends leave after the split, which would
        // otherwise spoil the section comparison and the decoding.
        line = line.trimmed();
        if (line.startsWith('['))
            inSection = line == kSection;
        else if (inSection && line.startsWith(kStateKey)) {
            // "State=QUJD" leaves "QUJD", which decodes to "ABC". With the abort option a stray
            // character makes the decoding fail instead of being skipped, so a damaged state is
            // not half used.
            const auto decoded = QByteArray::fromBase64Encoding(
                line.mid(kStateKey.size()), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && !decoded.decoded.isEmpty())
                return decoded.decoded;
            // The first state line of the section decides; a bad one is not made good by a later
            // one.
            break;
        }
    }
    Warn(QStringLiteral("Warning: the toolbar layout \"%1\" is ignored: it holds no layout.")
             .arg(QDir::toNativeSeparators(fileName)));
    return {};
}

bool Write(const QString& fileName, const QByteArray& state) {
    const QByteArray text = kSection + '\n' + kRevisionKey + kRevision.toLatin1() + '\n' +
                            kStateKey + state.toBase64() + '\n';
    QString error;
    if (SaveWholeFile(fileName, text, TSavedFileMode::Shared, &error))
        return true;
    Warn(QStringLiteral("Warning: the toolbar layout \"%1\" cannot be written: %2")
             .arg(QDir::toNativeSeparators(fileName), error));
    return false;
}

} // namespace ToolbarLayout

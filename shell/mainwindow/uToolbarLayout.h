#pragma once

#include <QByteArray>
#include <QString>

// The stored arrangement of the main window's bars: the file "ToolBars.dat" of the data folder,
// with the revision of the bars it was made for kept in the setting "ToolbarRevision".
namespace ToolbarLayout {

// The revision of this build's bars.
inline const QString kRevision = QStringLiteral("{BEC9C77B-06F3-4EEA-9CC2-8E450D174503}");
inline const QString kFileName = QStringLiteral("ToolBars.dat");
// The notice shown when the stored layout was made for other bars.
inline const QString kResetNotice = QStringLiteral(
    "Your toolbar customizations have been reset to reflect newly added menu and toolbar items.");

// A stored revision that is empty (a layout older than the stamp) or this build's.
bool IsCurrentRevision(const QString& storedRevision);
// Whether the stored layout is applied at start: its revision is current, the defaults were not
// restored in this run, and the user may arrange the bars.
bool ShouldLoad(const QString& storedRevision, bool defaultsRestored, bool advancedBars);

// The window's bar state as the file holds it; empty when the file is missing, unreadable or not
// a layout (which is then reported on standard error).
QByteArray Read(const QString& fileName);
// Writes the state to a temporary file renamed over the old one, so that a crash or a full disk
// never leaves the user without the layout the last run stored. False (reported on standard
// error) when it could not be written.
bool Write(const QString& fileName, const QByteArray& state);

} // namespace ToolbarLayout

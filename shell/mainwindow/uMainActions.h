#pragma once

#include <QString>

#include <vector>

class QAction;
class QObject;

// One command of the main window: its action's name (the name it is found and run by), the
// caption as the resource gives it (some are set again at start-up), its shortcut, hint, picture
// in the shared image lists and whether it is ticked while its state holds.
struct TMainActionRow {
    const char* Name;
    const char* Caption;
    const char* Shortcut;
    const char* Hint;
    int ImageIndex;
    bool Checkable;
};

// The commands in the order of the window's action list.
const std::vector<TMainActionRow>& MainActionRows();

// Makes one action per row, owned by owner and named after its row.
void CreateMainActions(QObject& owner);

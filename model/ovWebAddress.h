#pragma once

#include <QString>

// Whether the address is an http or https one: the only kind the program opens from its settings
// and dialogs.
bool IsWebAddress(const QString& address);

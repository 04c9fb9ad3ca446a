#pragma once

// Adds the rows of the shell's own list pages ("Manufacturers") to the program's page table; the
// program's main does it before the main window is made, as it does for the other libraries'.
void RegisterShellPages();

#pragma once

// Adds the rows of the content pages to the program's page table; the program's main does it
// before the main window is made.
void RegisterContentPages();

#pragma once

// Adds the shell's own pages to the page table: the home page and the manufacturers page. The
// program's main calls it, beside the other libraries' registrations, before the main window is
// made.
void RegisterShellPages();

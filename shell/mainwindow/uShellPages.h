#pragma once

// Adds the shell's own pages to the page table: the home page, the vehicle selection and browse
// pages and the manufacturers page. The program's main calls it, beside the other libraries'
// registrations, before the main window is made.
void RegisterShellPages();

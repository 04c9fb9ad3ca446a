#pragma once

class IovGridServicesHost;
class TMainForm;

// The grid layout services of the pages over the main window and its data module: the window's
// own when it serves them, else one made once as the window's child.
IovGridServicesHost* MainWindowGridServices(TMainForm& main);

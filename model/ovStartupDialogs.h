#pragma once

#include "model/ovPrompter.h"

// The task dialogs of the start-up: the failed content-server probe and the missing image
// support.

// "Internet Connection": Abort (100), Retry (101), Ignore (102).
TovTaskDialog InternetDialog();
// "Missing Component": the image readers the program shows its pictures with are missing.
TovTaskDialog MissingComponentDialog();

// Shows the "Missing Component" dialog; called by the program entry before any window exists.
TovModalResult ShowGdiPlusMissingDialog(IovPrompter& prompter);

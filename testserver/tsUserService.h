#pragma once

#include "testserver/tsServiceRegistry.h"

// The user service ("ovUserServices"): logins with the accounts of data/users.json, re-login,
// log-off and the session check. Its other operations answer the not-implemented error.
TServiceEntry UserServiceEntry();

#pragma once

#include <QString>

// Whether a TCP connection to host:port opens within timeoutMs. Never raises: a failed name
// look-up, a refused connection and the time-out all answer false. Blocks the calling thread.
bool CanReachHost(const QString& host, quint16 port, int timeoutMs);

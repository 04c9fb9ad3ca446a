/*
 * Keeps a count for each armed fault and hands the counts out to requests one by one. A fault is
 * in the map only while it is armed, with a positive count or with -1 for no limit; zero is never
 * stored. The counts and the delay share one mutex, while the name lookups read a constant table
 * and need no lock.
 */
#include "testserver/tsFaultSwitches.h"

namespace {

struct FaultName {
    TFault Fault;
    const char* Name;
};

// Both directions of the name lookup use this table, so a new TFault value needs a row here;
// without one Name() returns an empty string for it.
constexpr FaultName kFaultNames[] = {
    {TFault::InvalidSession, "invalid-session"},
    {TFault::RefuseLogins, "refuse-logins"},
    {TFault::MalformedSessionId, "malformed-session-id"},
    {TFault::Delay, "delay"},
    {TFault::CutShort, "cut-short"},
    {TFault::Garbage, "garbage"},
    {TFault::CloseConnection, "close-connection"},
    {TFault::SlowDownload, "slow-download"},
    {TFault::EmptyLogin, "empty-login"},
    {TFault::NilEntries, "nil-entries"},
    {TFault::ShortDownload, "short-download"},
    {TFault::BadSignature, "bad-signature"},
    {TFault::Hold, "hold"},
    {TFault::Trickle, "trickle"},
    {TFault::HtmlPage, "html-page"},
    {TFault::ResetMidBody, "reset-mid-body"},
};

} // namespace

// Sets the count and does not add to it: arming with 3 and then with 1 leaves 1. Any negative
// count is stored as -1.
void TFaultSwitches::Arm(TFault fault, int count) {
    std::lock_guard lock(mutex_);
    if (count == 0)
        remaining_.erase(fault);
    else
        remaining_[fault] = count < 0 ? -1 : count;
}

// The delay time is kept; only the counts go.
void TFaultSwitches::Clear() {
    std::lock_guard lock(mutex_);
    remaining_.clear();
}

// Testing and counting down happen under one lock, so two requests at once cannot both use up the
// last count.
bool TFaultSwitches::Take(TFault fault) {
    std::lock_guard lock(mutex_);
    auto it = remaining_.find(fault);
    if (it == remaining_.end())
        return false;
    // A count of 2 goes to 1, then to 0 and is erased, so the third call returns false. -1 fails
    // the first test and stays.
    if (it->second > 0 && --it->second == 0)
        remaining_.erase(it);
    return true;
}

int TFaultSwitches::Remaining(TFault fault) const {
    std::lock_guard lock(mutex_);
    auto it = remaining_.find(fault);
    return it == remaining_.end() ? 0 : it->second;
}

int TFaultSwitches::DelayMs() const {
    std::lock_guard lock(mutex_);
    return delayMs_;
}

void TFaultSwitches::SetDelayMs(int ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = ms < 0 ? 0 : ms;
}

// `fault` is written only on a match, so the caller's value survives an unknown name.
bool TFaultSwitches::FromName(const QString& name, TFault& fault) {
    for (const FaultName& entry : kFaultNames) {
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            fault = entry.Fault;
            return true;
        }
    }
    return false;
}

QString TFaultSwitches::Name(TFault fault) {
    for (const FaultName& entry : kFaultNames)
        if (entry.Fault == fault)
            return QLatin1String(entry.Name);
    return {};
}

QStringList TFaultSwitches::Names() {
    QStringList names;
    for (const FaultName& entry : kFaultNames)
        names << QLatin1String(entry.Name);
    return names;
}

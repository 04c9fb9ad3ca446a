/*
 * Turns start-up arguments into a bit set by matching each against a switch table.
 */
#include "model/ovCommandLine.h"

int CommandLineSwitchFlag(const QString& argument) {
    static const struct {
        const char* Switch;
        int Flag;
    } kSwitches[] = {{"/LocalHomepage", clfLocalHomepage},
                     {"/NoInternetCheck", clfNoInternetCheck},
                     {"/Debug", clfDebug}};
    for (const auto& entry : kSwitches)
        if (argument.compare(QLatin1String(entry.Switch), Qt::CaseInsensitive) == 0)
            return entry.Flag;
    return 0;
}

int ParseCommandLineFlags(const QStringList& arguments) {
    int flags = 0;
    // Each flag is its own bit, so order and repeats don't matter: "/debug" and "/LocalHomepage"
    // give 4 | 1 = 5.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        flags |= CommandLineSwitchFlag(arguments[i]);
    return flags;
}

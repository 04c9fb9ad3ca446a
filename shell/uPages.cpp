/*
 * Answers with one shared page table, built on first call.
 */
#include "shell/uPages.h"

#include "shell/fBase.h"

const std::vector<TovPage>& PageTable() {
    static const std::vector<TovPage> table = {};
    return table;
}

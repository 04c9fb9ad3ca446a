#pragma once

// Texts in test messages: a QString for gtest's output, and the message of what a piece of work
// raises.

#include "platform/base/Exception.h"

#include <functional>
#include <string>

inline std::string S(const QString& text) {
    return text.toStdString();
}

// The message of the Exception `work` raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

#pragma once

// The application's error handler as a test sees it: the work runs guarded, and the text of
// every error it was told of is recorded.

#include "platform/base/Exception.h"
#include "shell/ovErrorGuard.h"

#include <QStringList>

class TRecordedErrors final : public IovErrorGuard {
public:
    explicit TRecordedErrors(QStringList& texts) : texts_(texts) {}

    void Guarded(const std::function<void()>& work) override {
        try {
            work();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    void ReportError(const std::exception& error) override {
        const auto* own = dynamic_cast<const Exception*>(&error);
        texts_ << (own ? own->Message() : QString::fromUtf8(error.what()));
    }

private:
    QStringList& texts_;
};

#include "foundation/kpfPromptOverrides.h"

#include "foundation/kpfSettings.h"
#include "platform/base/Exception.h"
#include "platform/registry/Registry.h"

namespace {

QString UpperAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

} // namespace

void TPromptOverride::Reset() {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(owner_ ? owner_->KeyPath() : QString(), true))
        return;
    registry.DeleteValue(name_);
    registry.WriteInteger(name_, -1);
    registry.CloseKey();
}

TPromptOverride* TPromptOverrideList::FindOrAdd(const QString& name, const QString& message) {
    const int index = IndexOf(name);
    if (index >= 0)
        return items_[static_cast<size_t>(index)].get();
    TPromptOverride* prompt = Add();
    prompt->SetName(name);
    prompt->SetMessage(message);
    return prompt;
}

TPromptOverride* TPromptOverrideList::Add() {
    AddItem(std::make_unique<TPromptOverride>());
    return items_.back().get();
}

void TPromptOverrideList::AddItem(std::unique_ptr<TPromptOverride> prompt) {
    prompt->owner_ = this;
    items_.push_back(std::move(prompt));
}

int TPromptOverrideList::IndexOf(const QString& name) const {
    const QString wanted = UpperAscii(name);
    for (size_t i = 0; i < items_.size(); ++i)
        if (UpperAscii(items_[i]->Name()) == wanted)
            return static_cast<int>(i);
    return -1;
}

TPromptOverride* TPromptOverrideList::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    return items_[static_cast<size_t>(index)].get();
}

void TPromptOverrideList::ResetAll(TkpfSettings& settings) {
    for (const auto& prompt : items_) {
        prompt->Reset();
        settings.WriteInteger(prompt->Name(), -1);
    }
}

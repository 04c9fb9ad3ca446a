/*
 * Keeps a list of prompts and puts their stored answers back to -1. FindOrAdd looks a name up and
 * appends a prompt if there is none; AddItem is the step through which each one enters the list,
 * and it sets the owner from which Reset takes the registry path. ResetAll treats the prompts in
 * the registry and in the settings cache.
 */
#include "foundation/kpfPromptOverrides.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfTextCase.h"
#include "platform/base/Exception.h"
#include "platform/registry/Registry.h"

void TPromptOverride::Reset() {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(owner_ ? owner_->KeyPath() : QString(), true))
        return;
    registry.DeleteValue(name_);
    registry.WriteInteger(name_, -1);
    batch.Apply();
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
    const QString wanted = UpperCaseAscii(name);
    for (size_t i = 0; i < items_.size(); ++i)
        if (UpperCaseAscii(items_[i]->Name()) == wanted)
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
        // The registry goes first: if Reset raises, this prompt's cached answer and the later
        // prompts stay as they were. The cache write below raises on a blank name.
        prompt->Reset();
        settings.WriteInteger(prompt->Name(), -1);
    }
}

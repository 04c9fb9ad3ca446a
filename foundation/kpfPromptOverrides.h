#pragma once

#include <QString>

#include <memory>
#include <vector>

class TkpfSettings;
class TPromptOverrideList;

// A confirmation prompt the user may silence. Its standing answer lives as a 32-bit integer value
// named after the prompt under the list's registry key; -1 means the prompt is to be asked.
class TPromptOverride {
public:
    TPromptOverride() = default;
    TPromptOverride(const TPromptOverride&) = delete;
    TPromptOverride& operator=(const TPromptOverride&) = delete;

    TPromptOverrideList* Owner() const { return owner_; }
    const QString& Name() const { return name_; }
    const QString& Message() const { return message_; }
    // The kind the registrant gives; the list does not interpret it.
    int Value() const { return value_; }
    void SetName(const QString& name) { name_ = name; }
    void SetMessage(const QString& message) { message_ = message; }
    void SetValue(int value) { value_ = value; }

    // Opens (creating it) HKEY_CURRENT_USER + the owner's key path, deletes the value named after
    // the prompt and writes it again as the integer -1. A key that cannot be opened is skipped; a
    // failed write raises the registry's error.
    void Reset();

private:
    friend class TPromptOverrideList;
    TPromptOverrideList* owner_ = nullptr;
    QString name_;
    QString message_;
    int value_ = 0;
};

// The prompts of the program, in registration order; the list owns them.
class TPromptOverrideList {
public:
    TPromptOverrideList() = default;
    TPromptOverrideList(const TPromptOverrideList&) = delete;
    TPromptOverrideList& operator=(const TPromptOverrideList&) = delete;

    // Registry key path below HKEY_CURRENT_USER, ending with "\".
    void SetKeyPath(const QString& path) { keyPath_ = path; }
    const QString& KeyPath() const { return keyPath_; }

    // The prompt named name (ASCII letter case ignored), or a new one with name and message
    // appended; an existing prompt keeps its message.
    TPromptOverride* FindOrAdd(const QString& name, const QString& message);
    // A new empty prompt appended at the end.
    TPromptOverride* Add();
    void AddItem(std::unique_ptr<TPromptOverride> prompt);
    int IndexOf(const QString& name) const;
    int GetCount() const { return static_cast<int>(items_.size()); }
    TPromptOverride* GetItem(int index) const;

    // Resets every prompt in list order and writes -1 under its name through the settings cache
    // too, so that the cache, which writes its values back when freed, agrees with the registry.
    void ResetAll(TkpfSettings& settings);

private:
    std::vector<std::unique_ptr<TPromptOverride>> items_;
    QString keyPath_;
};

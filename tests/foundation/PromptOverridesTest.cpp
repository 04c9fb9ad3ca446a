/*
 * Checks a list of named prompt overrides and how resetting them stores -1 in the registry.
 * FindOrAdd hands out entries that belong to the list, ResetAll writes through a settings object,
 * and Reset on a single entry needs no such object. The results are read back as raw registry
 * values, so both the stored type and the bytes are compared. The list needs its key path before a
 * reset, and the fixture sets it for each test.
 */
#include "foundation/kpfPromptOverrides.h"
#include "foundation/kpfSettings.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/TestPrinting.h"
#include "tests/platform/registry/RegistryFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

class PromptOverrides : public RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        prompts.SetKeyPath(kKey);
    }
    // Opens the key without creating it, so true proves that both the key and the value were
    // already there.
    static bool RawValue(const QString& name, std::uint32_t& type, QByteArray& data) {
        TRegistry registry;
        return registry.OpenKey(kKey, false) && registry.ReadRawValue(name, type, data);
    }
    TPromptOverrideList prompts;
};

TEST_F(PromptOverrides, FindOrAddIgnoresLetterCaseAndKeepsTheFirstMessage) {
    TPromptOverride* confirm = prompts.FindOrAdd("ConfirmDeleteProject", "Delete the project?");
    confirm->SetValue(2);
    EXPECT_EQ(confirm->Owner(), &prompts);
    // The name is found in spite of its letter case, so the new message is ignored and the value 2
    // stays.
    EXPECT_EQ(prompts.FindOrAdd("CONFIRMDELETEPROJECT", "Other text"), confirm);
    EXPECT_EQ(confirm->Message(), "Delete the project?");
    EXPECT_EQ(confirm->Value(), 2);
    TPromptOverride* second = prompts.FindOrAdd("ConfirmExit", "Exit?");
    EXPECT_EQ(prompts.GetCount(), 2);
    EXPECT_EQ(prompts.GetItem(1), second);
    EXPECT_EQ(prompts.IndexOf("confirmexit"), 1);
    EXPECT_EQ(prompts.IndexOf("Missing"), -1);
    TPromptOverride* empty = prompts.Add();
    EXPECT_EQ(empty->Name(), "");
    EXPECT_EQ(empty->Owner(), &prompts);
    // The list holds three entries by now, so 3 is the first index past the end.
    EXPECT_THROW(prompts.GetItem(3), EListError);
}

TEST_F(PromptOverrides, ResetWritesMinusOneAsDwordWhateverWasThere) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        // The three names start as text, as an integer and, for AskNever, as nothing at all. The
        // reset must bring them to the same type and value.
        registry.WriteString("AskTwice", "yes");
        registry.WriteInteger("AskOnce", 1);
        registry.WriteString("Unrelated", "stays");
    }
    prompts.FindOrAdd("AskTwice", "m")->SetValue(1);
    prompts.FindOrAdd("AskOnce", "m")->SetValue(2);
    prompts.FindOrAdd("AskNever", "m")->SetValue(1);
    auto settings = std::make_unique<TkpfSettings>();
    settings->SetKey(kKey);
    prompts.ResetAll(*settings);
    for (const QString name : {"AskTwice", "AskOnce", "AskNever"}) {
        std::uint32_t type = 0;
        QByteArray data;
        ASSERT_TRUE(RawValue(name, type, data)) << name.toStdString();
        EXPECT_EQ(type, REG_DWORD);
        // -1 in 32 bits is four bytes of 0xFF, in either byte order.
        EXPECT_EQ(data, QByteArray(4, char(0xFF)));
    }
    // The settings cache holds the same value and writes it back when freed.
    EXPECT_EQ(settings->ReadInteger("AskTwice", 0), -1);
    // Freeing the settings saves their cache. AskOnce must still be -1 afterwards, and Unrelated,
    // which was not cached, must keep its text.
    settings.reset();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadInteger("AskOnce"), -1);
    EXPECT_EQ(registry.ReadString("Unrelated"), "stays");
}

TEST_F(PromptOverrides, ResetCreatesTheKeyAndAnEmptyListTouchesNothing) {
    TkpfSettings settings;
    prompts.ResetAll(settings);
    // No file or a file without the key will both do: with no entries the reset has nothing to
    // write.
    EXPECT_TRUE(FileText().isEmpty() || !FileText().contains("Selfix Guide"));
    // The key does not exist yet. RawValue below would not create it, so finding the value shows
    // that Reset did.
    prompts.FindOrAdd("First", "m")->Reset();
    std::uint32_t type = 0;
    QByteArray data;
    ASSERT_TRUE(RawValue("First", type, data));
    EXPECT_EQ(type, REG_DWORD);
}

} // namespace

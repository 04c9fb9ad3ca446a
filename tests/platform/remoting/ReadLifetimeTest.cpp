// What a binary message reads lives on its own: records and texts read (which share memory
// blocks behind the scenes) outlive the message, can be taken apart, changed and freed in any
// order and on any thread.

#include "TestService.h"

#include "platform/remoting/BinMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

QByteArray Encoded(const tVehicleArray& list) {
    TROBinMessage out;
    out.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    out.Serializer().WriteArray({}, tVehicleArray::ClassInfo, &list, -1);
    out.Finalize();
    return out.WriteToStream();
}

std::unique_ptr<tVehicleArray> Decoded(const QByteArray& bytes) {
    TROBinMessage in;
    in.ReadFromStream(bytes);
    std::unique_ptr<TROPersistent> read;
    in.Serializer().ReadArray({}, tVehicleArray::ClassInfo, read, -1);
    return std::unique_ptr<tVehicleArray>(static_cast<tVehicleArray*>(read.release()));
}

void ExpectVehicle(tVehicle* v, int i) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->VehicleID(), i);
    EXPECT_EQ(v->Trim(), QStringLiteral("Trim %1").arg(i));
    EXPECT_EQ(v->GetMake()->Make(), QStringLiteral("Make %1").arg(i % 50));
}

class ReadLifetime : public ::testing::Test {
protected:
    void SetUp() override { RegisterFixtures(); }
};

TEST_F(ReadLifetime, RecordsTakenOutOfAReplyOutliveItAndEverythingElseInIt) {
    const QByteArray bytes = Encoded(*MakeVehicles(3000));
    std::vector<std::unique_ptr<TROComplexType>> kept;
    std::vector<QString> texts;
    {
        std::unique_ptr<tVehicleArray> list = Decoded(bytes);
        // Every 7th vehicle leaves the list; the rest is freed with it.
        for (int i = 0; i < list->Count(); i += 7) {
            texts.push_back(list->Items(i)->GetMake()->Make());
            kept.push_back(list->TakeItemAt(i));
        }
        // Replacing a read record frees it.
        list->SetItemAt(1, std::make_unique<tVehicle>());
        list->Items(2)->SetMake(std::make_unique<tVehicleMake>());
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        ExpectVehicle(static_cast<tVehicle*>(kept[k].get()), static_cast<int>(k * 7));
        EXPECT_EQ(texts[k], QStringLiteral("Make %1").arg(k * 7 % 50));
    }
    // Changing a kept text leaves the others as they were.
    texts[0].append(QStringLiteral(" changed"));
    texts[1][0] = QLatin1Char('m');
    EXPECT_EQ(texts[0], QStringLiteral("Make 0 changed"));
    EXPECT_EQ(texts[1], QStringLiteral("make 7"));
    EXPECT_EQ(texts[2], QStringLiteral("Make 14"));
    // Freed back to front, then the middle ones.
    for (size_t k = kept.size(); k-- > kept.size() / 2;)
        kept[k].reset();
    kept.clear();
}

TEST_F(ReadLifetime, RepliesReadOnOneThreadAreFreedOnAnother) {
    const QByteArray bytes = Encoded(*MakeVehicles(2000));
    std::vector<std::unique_ptr<tVehicleArray>> lists(8);
    std::vector<std::thread> readers;
    for (auto& list : lists)
        readers.emplace_back([&list, &bytes] { list = Decoded(bytes); });
    for (std::thread& t : readers)
        t.join();
    std::vector<std::thread> freers;
    for (size_t n = 0; n < lists.size(); ++n) {
        ExpectVehicle(lists[n]->Items(1999), 1999);
        freers.emplace_back([list = std::move(lists[n]), n]() mutable {
            // Half of them change a record first, then everything goes.
            if (n % 2)
                list->Items(5)->SetTrim(QStringLiteral("changed"));
            list.reset();
        });
    }
    for (std::thread& t : freers)
        t.join();
    // Blocks given back are used again for the next reply.
    std::unique_ptr<tVehicleArray> again = Decoded(bytes);
    ExpectVehicle(again->Items(0), 0);
    ExpectVehicle(again->Items(1999), 1999);
}

TEST_F(ReadLifetime, RecordsKeptWhileTheRestIsFreedElsewhereSurviveTheRepliesReadAfter) {
    const QByteArray bytes = Encoded(*MakeVehicles(3000));
    std::vector<std::unique_ptr<TROPersistent>> kept;
    std::vector<std::unique_ptr<TROComplexType>> freedHere;
    std::unique_ptr<tVehicleArray> list = Decoded(bytes);
    // One record of about every block stays (a block holds some hundred: a vehicle's make, a
    // record of its own), a few more are freed on this thread, and the rest go with the list on
    // another thread at the same time.
    constexpr int kStep = 97;
    for (int i = 0; i < list->Count(); i += kStep) {
        kept.push_back(list->Items(i)->TakeObjectAt(2));
        for (int j = i + 1; j < std::min(i + 4, list->Count()); ++j)
            freedHere.push_back(list->TakeItemAt(j));
    }
    std::thread freer([list = std::move(list)]() mutable { list.reset(); });
    for (auto& record : freedHere)
        record.reset();
    freer.join();
    // The blocks given back are carved again for new replies; none of them may be one that a
    // kept record still lives in.
    std::vector<std::unique_ptr<tVehicleArray>> later;
    for (int n = 0; n < 4; ++n)
        later.push_back(Decoded(bytes));
    for (size_t k = 0; k < kept.size(); ++k) {
        auto* make = dynamic_cast<tVehicleMake*>(kept[k].get());
        ASSERT_NE(make, nullptr);
        EXPECT_EQ(make->Make(), QStringLiteral("Make %1").arg(k * kStep % 50));
        EXPECT_EQ(make->MakeID(), static_cast<int>(k * kStep % 50));
    }
    ExpectVehicle(later.back()->Items(2999), 2999);
}

TEST_F(ReadLifetime, RecordsMadeOtherwiseBehaveAlike) {
    // On the heap by make_unique, by the class factory, on the stack: all hold their values.
    auto heap = std::make_unique<tVehicle2>();
    std::unique_ptr<TROComplexType> made = tVehicle2::ClassInfo.Create();
    tVehicle2 local;
    for (tVehicle2* v : {heap.get(), static_cast<tVehicle2*>(made.get()), &local}) {
        v->SetVehicleID(9);
        v->SetTrim(QStringLiteral("GT"));
        v->SetRightHandDrive(true);
        v->GetMake()->SetMake(QStringLiteral("Make"));
        EXPECT_EQ(v->VehicleID(), 9);
        EXPECT_EQ(v->Trim(), QStringLiteral("GT"));
        EXPECT_TRUE(v->RightHandDrive());
        EXPECT_EQ(v->GetMake()->Make(), QStringLiteral("Make"));
        EXPECT_EQ(v->Year(), 0);
    }
}

} // namespace

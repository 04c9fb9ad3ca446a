/*
 * Answers each call with a result computed from its arguments alone, so a test can work out the
 * reply beforehand and notice whatever was lost on the way. The class keeps no state, so calls
 * need no order and one object can serve them all. Outputs are handed back through reference
 * parameters, and a failure leaves as an exception with filled fields.
 */
#pragma once

// The server side of the test service: what each served operation answers is easy to predict
// from its arguments; "notServed" is left to the generated handler base.

#include "tests/tools/wiregen/wgTest_Invk.h"

#include "platform/remoting/Dispatcher.h"

#include <algorithm>

class TestService : public TwgTestServices_Handler {
public:
    std::unique_ptr<wgItem2> Exchange(const QString& Session, const wgItem* Item,
                                      std::unique_ptr<wgNumbers>& Numbers, wgColour Colour,
                                      std::int32_t& Total, std::unique_ptr<wgWords>& Words,
                                      wgMode& Mode) override {
        auto result = std::make_unique<wgItem2>();
        // A null item is allowed and yields a result that carries only the session text.
        if (Item)
            result->Assign(Item);
        result->SetExtra(Session);
        auto doubled = std::make_unique<wgNumbers>();
        Total = 0;
        // A null array counts as empty. The total adds up the numbers received, not the doubled
        // ones: 1, 2, 3 give 6.
        for (int i = 0; Numbers && i < Numbers->Count(); ++i) {
            doubled->Add(Numbers->Items(i) * 2);
            Total += Numbers->Items(i);
        }
        // Replaces the caller's array, so this must come after the loop that reads it.
        Numbers = std::move(doubled);
        Words = std::make_unique<wgWords>();
        Words->Add(Session);
        // The generated getter is not const, hence the cast; the text is only read.
        Words->Add(Item ? const_cast<wgItem*>(Item)->GetText() : QString());
        Mode = Colour == wcBlue ? wmOn : wmOff;
        return result;
    }

    QString Echo(const QString& Text, TDateTime When, Currency Price, std::int64_t Big,
                 double Ratio, bool Flag, const TROBinaryMemoryStream* Data, std::int32_t& Count,
                 std::unique_ptr<TROBinaryMemoryStream>& Copy) override {
        ++Count;
        // A copy of the bytes, so reversing them leaves the caller's stream as it was.
        QByteArray reversed = Data ? Data->Data() : QByteArray();
        std::reverse(reversed.begin(), reversed.end());
        Copy = std::make_unique<TROBinaryMemoryStream>(reversed);
        return QStringList{Text,
                           QString::number(When),
                           QString::number(Price),
                           QString::number(Big),
                           QString::number(Ratio),
                           QString::number(Flag ? 1 : 0)}
            .join(QLatin1Char('|'));
    }

    void Fail(std::int32_t Code) override {
        wgDetailedFailure failure(QStringLiteral("failed %1").arg(Code));
        failure.FieldValues()->SetCode(Code);
        // Only code 7 brings a hint, so both a filled and an empty one can be produced.
        failure.FieldValues()->SetHint(Code == 7 ? QStringLiteral("seven") : QString());
        failure.FieldValues()->GetDetails()->Add(QStringLiteral("detail"));
        failure.Raise();
    }

    wgMode GetMode(wgMode Mode) override { return Mode == wmOn ? wmOff : wmOn; }
};

// The solvers' formulas against the results the program has always shown, per family, and the
// common result format and input rule.

#include "solvers/uCrossoverFormulas.h"
#include "solvers/uElectricityFormulas.h"
#include "solvers/uMeasurementFormulas.h"
#include "solvers/uSolverFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A result as a user reads it.
std::string Shown(double value) {
    // The locale is fixed, so the expected texts don't depend on the settings of the machine that
    // runs the tests.
    return FormatSolverValue(value, QLocale(QLocale::English, QLocale::UnitedStates)).toStdString();
}

struct FormatCase {
    double Value;
    const char* English;
    const char* German;
};

TEST(SolverFormat, FourDecimalsAtMostWithTheLocalesSeparators) {
    // Values round to four decimals and lose trailing zeros: 12.00001 becomes 12 and 0.99999
    // becomes 1. A small negative value that rounds to zero must lose its sign as well, so
    // -0.00004 shows 0 and not -0. Whatever is not finite shows an empty text.
    const FormatCase cases[] = {
        {41.666666666, "41.6667", "41,6667"},
        {2, "2", "2"},
        {0.5, "0.5", "0,5"},
        {1234567.891, "1,234,567.891", "1.234.567,891"},
        {1000, "1,000", "1.000"},
        {0.00004, "0", "0"},
        {-0.00004, "0", "0"},
        {-2.25, "-2.25", "-2,25"},
        {12.00001, "12", "12"},
        {0.99999, "1", "1"},
        {kNaN, "", ""},
        {kInf, "", ""},
        {-kInf, "", ""},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatSolverValue(c.Value, english).toStdString(), c.English) << c.Value;
        EXPECT_EQ(FormatSolverValue(c.Value, german).toStdString(), c.German) << c.Value;
    }
}

TEST(SolverFormat, QuotientOfZeroOrInfiniteIsNotANumberSoWhatFollowsIsBlankToo) {
    EXPECT_TRUE(std::isnan(SolverQuotient(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(SolverQuotient(0.0, 0.0)));
    // Both operands are ordinary numbers, but 1e600 is beyond the range of a double. Plain
    // division would give infinity here.
    EXPECT_TRUE(std::isnan(SolverQuotient(1e300, 1e-300)));
    // The inner quotient has to be NaN rather than infinity: 1 divided by infinity is 0, and a
    // chain of formulas would then show a believable 0 where it should be blank.
    EXPECT_TRUE(std::isnan(SolverQuotient(1.0, SolverQuotient(1.0, 0.0))));
    EXPECT_DOUBLE_EQ(SolverQuotient(1.0, 4.0), 0.25);
}

struct TextCase {
    const char* Text;
    bool English;
    bool German;
};

TEST(SolverInputRule, OnlyTextOfAPositiveNumberIsValid) {
    // A group separator is refused even where it stands correctly: "1,000" is invalid in English,
    // while in German the comma is the decimal sign and the text reads as 1. "1.000" is the mirror
    // case. Blanks around the number are allowed, and 1e-50 is refused although it is above zero.
    const TextCase cases[] = {
        {"", false, false},    {"   ", false, false},  {"abc", false, false},
        {"0", false, false},   {"-1", false, false},   {"1e-50", false, false},
        {"2", true, true},     {" 2 ", true, true},    {"0.5", true, false},
        {"0,5", false, true},  {"1,000", false, true}, {"1.000", true, false},
        {"0.01", true, false}, {"1e3", true, true},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const TextCase& c : cases) {
        EXPECT_EQ(IsValidSolverText(QString::fromLatin1(c.Text), english), c.English) << c.Text;
        EXPECT_EQ(IsValidSolverText(QString::fromLatin1(c.Text), german), c.German) << c.Text;
    }
    // Text that is no number gives -1, which cannot be mistaken for a valid input because those
    // are positive.
    EXPECT_EQ(SolverTextValue(QStringLiteral("abc")), -1);
}

// One call of a law with two operands. A and B follow the order in the function's name, so
// ResistanceFromVoltagePower takes the voltage first: 12 * 12 / 500 = 0.288.
struct LawCase {
    const char* Name;
    std::function<double(double, double)> Law;
    double A, B;
    const char* Expected;
};

TEST(ElectricityFormulas, OhmsLawFromEachPair) {
    const LawCase cases[] = {
        // The starting values of the four solvers.
        {"I = P / V", CurrentFromPowerVoltage, 500, 12, "41.6667"},
        {"I = sqrt(P / R)", CurrentFromPowerResistance, 500, 5, "10"},
        {"I = V / R", CurrentFromVoltageResistance, 12, 10, "1.2"},
        {"P = I * I * R", PowerFromCurrentResistance, 5, 10, "250"},
        {"P = V * I", PowerFromVoltageCurrent, 12, 10, "120"},
        {"P = V * V / R", PowerFromVoltageResistance, 12, 10, "14.4"},
        {"R = P / (I * I)", ResistanceFromPowerCurrent, 100, 10, "1"},
        {"R = V / I", ResistanceFromVoltageCurrent, 12, 10, "1.2"},
        {"R = V * V / P", ResistanceFromVoltagePower, 12, 500, "0.288"},
        {"V = I * R", VoltageFromCurrentResistance, 10, 2, "20"},
        {"V = P / I", VoltageFromPowerCurrent, 100, 15, "6.6667"},
        {"V = sqrt(P * R)", VoltageFromPowerResistance, 100, 2, "14.1421"},
        // Values that cannot be evaluated show nothing.
        {"P / 0", CurrentFromPowerVoltage, 500, 0, ""},
        {"0 / 0", VoltageFromPowerCurrent, 0, 0, ""},
        {"sqrt of a negative", CurrentFromPowerResistance, -500, 5, ""},
        {"V * V / 0", ResistanceFromVoltagePower, 12, 0, ""},
        {"P / (0 * 0)", ResistanceFromPowerCurrent, 100, 0, ""},
    };
    for (const LawCase& c : cases)
        EXPECT_EQ(Shown(c.Law(c.A, c.B)), c.Expected) << c.Name;
}

TEST(ElectricityFormulas, CircuitTotals) {
    // The reciprocal of the summed reciprocals: 1 / (4 * 1/8) = 2, and for 4 and 8 ohms 1 / (0.25
    // + 0.125) = 2.6667.
    EXPECT_EQ(Shown(double(ParallelResistance({8, 8, 8, 8}))), "2");
    EXPECT_EQ(Shown(double(SeriesResistance({8, 8, 8, 8}))), "32");
    EXPECT_EQ(Shown(double(ParallelResistance({4, 8}))), "2.6667");
    EXPECT_EQ(Shown(double(SeriesResistance({0.01, 20}))), "20.01");
    // A branch of 0 ohms has no reciprocal, so the whole total is blank and not 0.
    EXPECT_EQ(Shown(double(ParallelResistance({8, 0}))), "");
}

TEST(ElectricityFormulas, UnitRowsTwoARowAtTheDesignedPitch) {
    // K counts from 1, odd numbers on the left and even ones on the right. The columns are 248
    // apart and the rows 56, both starting at 8: K = 20 is the right place of the tenth row, so X
    // = 8 + 248 = 256 and Y = 8 + 9 * 56 = 512.
    const struct {
        int K, X, Y;
    } places[] = {{1, 8, 8}, {2, 256, 8}, {3, 8, 64}, {5, 8, 120}, {6, 256, 120}, {20, 256, 512}};
    for (const auto& p : places) {
        EXPECT_EQ(UnitPlace(p.K).X, p.X) << p.K;
        EXPECT_EQ(UnitPlace(p.K).Y, p.Y) << p.K;
    }
    // Four units fill two rows, 128 high; a fifth opens a third row and makes it 184. The 48 and 8
    // of a row add up to the row pitch of 56 used by the places above.
    EXPECT_EQ(UnitPanelHeight(4), 2 * 48 + 2 * 8 + 16);
    EXPECT_EQ(UnitPanelHeight(5), 3 * 48 + 3 * 8 + 16);
    // A larger font widens the pitch.
    EXPECT_EQ(UnitPlace(6, 300, 70).X, 308);
    // Place 6 is in the third row, so Y = 8 + 2 * 70.
    EXPECT_EQ(UnitPlace(6, 300, 70).Y, 148);
}

struct ResistorCase {
    // Indexes into the colour lists, in the order first digit, second digit, multiplier,
    // tolerance.
    int Bands[4];
    const char* Text;
    const char* Unit;
};

TEST(ElectricityFormulas, ResistorColorCodes) {
    // The two digits form a number that the multiplier scales, and the unit follows from the size
    // of the result: 10 * 100 = 1000 shows as 1 Kohms, while 22 * 10 stays 220 Ohms. Multiplier 10
    // divides by ten, so 47 becomes 4.7. Mohms is the largest unit, which is why 99 * 10^9 shows
    // as 99,000 Mohms.
    const ResistorCase cases[] = {
        {{1, 0, 2, 0}, "1 +/-5%", "Kohms"},    // brown, black, red, gold
        {{4, 7, 10, 1}, "4.7 +/-10%", "Ohms"}, // yellow, violet, gold, silver
        {{1, 0, 5, 2}, "1 +/-20%", "Mohms"},   // brown, black, green, none
        {{0, 0, 0, 0}, "0 +/-5%", "Ohms"},     // the first colours
        {{1, 0, 11, 0}, "0.1 +/-5%", "Ohms"},  // silver divides by 100
        {{2, 2, 1, 0}, "220 +/-5%", "Ohms"},   {{9, 9, 9, 0}, "99,000 +/-5%", "Mohms"},
        {{4, 7, 3, 1}, "47 +/-10%", "Kohms"},
    };
    for (const ResistorCase& c : cases) {
        const TovResistorValue value =
            ResistorColorCode(c.Bands[0], c.Bands[1], c.Bands[2], c.Bands[3]);
        EXPECT_EQ(ResistorText(value).toStdString(), c.Text);
        EXPECT_EQ(value.Unit.toStdString(), c.Unit);
    }
    // The sizes are asserted because the checks below index into the lists. Multipliers 0 to 9 are
    // powers of ten, with gold and silver behind them as 10 and 11; reordering a list would change
    // the value of a chosen band.
    ASSERT_EQ(DigitBandColors().size(), 10u);
    ASSERT_EQ(MultiplierBandColors().size(), 12u);
    EXPECT_EQ(MultiplierBandColors()[10].Name, QStringLiteral("Gold"));
    EXPECT_EQ(MultiplierBandColors()[10].Color, QColor(0xFE, 0xC1, 0x43));
    EXPECT_EQ(DigitBandColors()[1].Color, QColor(0x80, 0x40, 0x00));
    EXPECT_EQ(ToleranceBandColors()[2].Name, QStringLiteral("None"));
}

TEST(CrossoverFormulas, CapacitorAndCoilAtFourOhmsAnd200Hertz) {
    // Coils are in millihenries and capacitors in microfarads, with 6.283 standing for 2 pi: L1 =
    // 4 / (6.283 * 200) * 1000 = 3.1832 and C1 = 1e6 / (6.283 * 200 * 4) = 198.9495. The exact 2
    // pi would give 3.1831 for L1, so a more precise constant breaks these results.
    const TovFilterValues v = CapacitorAndCoil(4, 200);
    const char* coils[] = {"3.1832", "4.501", "4.7748", "1.5916", "2.3874"};
    const char* capacitors[] = {"198.9495", "140.6573", "264.6029", "132.6993", "397.8991"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Shown(v.L[i]), coils[i]) << "L" << i + 1;
        EXPECT_EQ(Shown(v.C[i]), capacitors[i]) << "C" << i + 1;
    }
}

TEST(CrossoverFormulas, ZobelAndFirstOrderTwoWay) {
    // The capacitor is 1e6 / (6.283 * 200 * 8), and the resistor is 1.25 times the impedance.
    EXPECT_EQ(Shown(Zobel(8, 200).Capacitor), "99.4748");
    EXPECT_EQ(Shown(Zobel(8, 200).Resistor), "10");
    // The tweeter's impedance comes first, then the frequency and the woofer's impedance. This
    // formula rounds its constants differently from the ones above: C1 = 0.159 / (8 * 60) * 1e6 =
    // 331.25, and L1 = 8 / (6.28 * 60) * 1000 = 21.2314.
    EXPECT_EQ(Shown(TwoWayFirstOrder(8, 60, 8).C1), "331.25");
    EXPECT_EQ(Shown(TwoWayFirstOrder(8, 60, 8).L1), "21.2314");
    // The coil comes from the woofer and the capacitor from the tweeter.
    EXPECT_EQ(Shown(TwoWayFirstOrder(4, 60, 8).L1), "21.2314");
    EXPECT_EQ(Shown(TwoWayFirstOrder(4, 60, 8).C1), "662.5");
}

TEST(CrossoverFormulas, NarrowBandPass) {
    // The width of the band drives the values: L1 = 8 / (6.283 * (400 - 60)) * 1000 = 3.7449.
    const TovNarrowBandPassValues v = NarrowBandPass(8, 60, 400);
    EXPECT_EQ(Shown(v.L1), "3.7449");
    EXPECT_EQ(Shown(v.C1), "281.8744");
    // Second order: Ca = 0.707 / (340 * 6.283 * 8) F, the coils from it.
    EXPECT_EQ(Shown(v.C12), "41.3698");
    EXPECT_EQ(Shown(v.L12), "25.5162");
    EXPECT_EQ(Shown(v.L2), "5.2969");
    EXPECT_EQ(Shown(v.C2), "199.2852");
    EXPECT_EQ(Shown(v.L3), "1.8725");

    // Equal frequencies leave every box blank; a low pass below the high pass shows the
    // negative values as computed.
    const TovNarrowBandPassValues equal = NarrowBandPass(8, 200, 200);
    // With 200 for both frequencies the width is 0, and the division by it must blank all twelve
    // values, not just some of them.
    for (const double value : {equal.L1, equal.C1, equal.L12, equal.C12, equal.L2, equal.C2,
                               equal.L13, equal.C13, equal.L23, equal.C23, equal.L3, equal.C3})
        EXPECT_EQ(Shown(value), "");
    // Swapped frequencies give a width of -340, so the sizes match those above with the sign
    // turned. Only values that are not finite are blanked.
    EXPECT_EQ(Shown(NarrowBandPass(8, 400, 60).L1), "-3.7449");
    EXPECT_EQ(Shown(NarrowBandPass(8, 400, 60).C1), "-281.8744");
}

TEST(CrossoverFormulas, TwoWayAlignmentsTakeTheirDriversImpedance) {
    const auto& second = TwoWaySecondOrderAlignments();
    // Guards the access to second[3] below.
    ASSERT_EQ(second.size(), 4u);
    // Linkwitz-Riley at 8 ohms and 60 Hz: L1 = 0.3183 * 8 / 60 * 1000, C1 = 0.0796 / 480 * 1e6.
    const std::vector<double> linkwitz = [&] {
        std::vector<double> values;
        for (const TovCrossoverPart& part : second[0].Parts)
            values.push_back(CrossoverPartValue(part, 8, 8, 60));
        return values;
    }();
    EXPECT_EQ(Shown(linkwitz[0]), "42.44");
    EXPECT_EQ(Shown(linkwitz[1]), "165.8333");
    // The impedances are passed as tweeter, then woofer. Different values, 8 and 4, show which
    // driver a part takes; with 8 for both, as above, a mix-up would go unnoticed.
    EXPECT_EQ(Shown(CrossoverPartValue(second[3].Parts[2], 8, 4, 60)), "10.6133");

    const auto& third = TwoWayThirdOrderAlignments();
    ASSERT_EQ(third[0].Parts.size(), 6u);
    // C2 comes from the tweeter, L2 from the woofer.
    EXPECT_EQ(Shown(CrossoverPartValue(third[0].Parts[3], 8, 4, 60)), "663.125");
    // 0.2387 * 4 / 60 * 1000 = 15.9133; the tweeter's 8 ohms would double it.
    EXPECT_EQ(Shown(CrossoverPartValue(third[0].Parts[2], 8, 4, 60)), "15.9133");

    const auto& fourth = TwoWayFourthOrderAlignments();
    ASSERT_EQ(fourth.size(), 6u);
    for (const TovCrossoverAlignment& alignment : fourth) {
        ASSERT_EQ(alignment.Parts.size(), 8u);
        // Rows 1 and 2 from the tweeter, rows 3 and 4 from the woofer.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(alignment.Parts[i].Woofer, i >= 4) << alignment.Caption << i;
    }
    EXPECT_EQ(Shown(CrossoverPartValue(fourth[0].Parts[1], 8, 8, 60)), "175.8333");
    EXPECT_EQ(Shown(CrossoverPartValue(fourth[5].Parts[7], 8, 8, 60)), "131.6667");
    // Coils and capacitors alike divide by the frequency, so a frequency of 0 gives a blank.
    EXPECT_EQ(Shown(CrossoverPartValue({true, 0.1, false}, 8, 8, 0)), "");
}

struct VolumeCase {
    const char* Name;
    long double Volume;
    const char* Expected;
};

TEST(MeasurementFormulas, EnclosureVolumesAndPort) {
    // The last argument is the wall thickness, taken off twice in each dimension, and cubic inches
    // are divided by 1728 for cubic feet: 10 * 10 * 10 / 1728 = 0.5787. The cylinder's first
    // argument is its diameter, so 12 leaves an inner radius of 5: pi * 25 * 10 / 1728 = 0.4545.
    // Nothing is clamped: a width of 1 leaves -1 and a negative volume.
    const VolumeCase cases[] = {
        {"rectangle", RectangleVolume(12, 12, 12, 1), "0.5787"},
        {"cylinder", CylinderVolume(12, 12, 1), "0.4545"},
        {"triangular wedge", TriangularWedgeVolume(12, 12, 12, 1), "0.2894"},
        {"quadrangular wedge", QuadrangularWedgeVolume(12, 12, 12, 6, 1), "0.4051"},
        {"12-inch cube of 0.75-inch material", RectangleVolume(12, 12, 12, 0.75), "0.6699"},
        {"walls thicker than the box", RectangleVolume(1, 12, 12, 1), "-0.0579"},
        {"thin walls meet", RectangleVolume(2, 12, 12, 1), "0"},
        // In the cylinder a negative r - t squares to a positive area.
        {"cylinder radius below the wall", CylinderVolume(1, 12, 1), "0.0045"},
    };
    for (const VolumeCase& c : cases)
        EXPECT_EQ(Shown(double(c.Volume)), c.Expected) << c.Name;
    // Diameter 4, volume 2 cubic feet and 35 Hz: with r = 2 and V = 2 * 1728 = 3456, the length is
    // 14630000 * r * r / (35 * 35 * V) - 1.463 * r = 13.8228 - 2.926.
    EXPECT_EQ(Shown(PortLength(4, 2, 35)), "10.8968");
    // The end correction larger than the first term gives a negative length.
    EXPECT_EQ(Shown(PortLength(1, 20, 200)), "-0.7289");
    EXPECT_EQ(Shown(FractionValue(1, 3)), "0.3333");
    EXPECT_EQ(Shown(FractionValue(7, 8)), "0.875");
}

// The unit tables are named by the functions that return them, so a row can pair tables in either
// direction.
struct ConversionCase {
    const std::vector<TovMeasureUnit>& (*From)();
    const std::vector<TovMeasureUnit>& (*To)();
    double Amount;
    const char* FromUnit;
    const char* ToUnit;
    const char* Expected;
};

TEST(MeasurementFormulas, MetricConversionsBothWaysThroughThePivot) {
    const ConversionCase cases[] = {
        {EnglishLengths, MetricLengths, 6, "Inches", "Centimeters", "15.24"},
        {MetricLengths, EnglishLengths, 30, "Centimeters", "Inches", "11.811"},
        {EnglishVolumes, MetricVolumes, 2, "Cubic Feet", "Liters", "56.6337"},
        {MetricVolumes, EnglishVolumes, 50, "Liters", "Cubic Feet", "1.7657"},
        {EnglishLengths, MetricLengths, 1, "Yards", "Meters", "0.9144"},
        {MetricLengths, EnglishLengths, 1, "Meters", "Feet", "3.2808"},
        {EnglishVolumes, MetricVolumes, 1, "Gallons", "Liters", "3.7854"},
        {EnglishVolumes, MetricVolumes, 1, "Fluid Ounces", "Milliliters", "29.5735"},
        {MetricVolumes, EnglishVolumes, 1, "Hectoliters", "Quarts", "105.6688"},
        {MetricVolumes, EnglishVolumes, 1, "Cubic Meters", "Cubic Yards", "1.308"},
    };
    for (const ConversionCase& c : cases) {
        const auto& from = c.From();
        const auto& to = c.To();
        const int a = FindMeasureUnit(from, QString::fromLatin1(c.FromUnit));
        const int b = FindMeasureUnit(to, QString::fromLatin1(c.ToUnit));
        // An unknown name gives -1, which the cast to size_t below would turn into a huge index;
        // the test has to stop here.
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(
            Shown(ConvertMeasure(c.Amount, from[size_t(a)].Size, from[0].Size, to[size_t(b)].Size)),
            c.Expected)
            << c.FromUnit << " to " << c.ToUnit;
    }
    // Every unit there and back again gives the amount.
    using Units = const std::vector<TovMeasureUnit>& (*)();
    for (const auto& [from, to] : {std::pair<Units, Units>{EnglishLengths, MetricLengths},
                                   std::pair<Units, Units>{EnglishVolumes, MetricVolumes}}) {
        for (const TovMeasureUnit& a : from())
            for (const TovMeasureUnit& b : to()) {
                // The pivot is the first unit of the table converted from, so the way back passes
                // the other table's first unit. The round trip shows only that both directions
                // agree; the sizes themselves are checked by the rows above. The tolerance allows
                // for floating-point rounding.
                const double there = ConvertMeasure(7.5, a.Size, from()[0].Size, b.Size);
                const double back = ConvertMeasure(there, b.Size, to()[0].Size, a.Size);
                EXPECT_NEAR(back, 7.5, 1e-9) << a.Name.toStdString() << b.Name.toStdString();
            }
    }
    // The search ignores case but not spelling, and the index 5 also pins the order of the table.
    EXPECT_EQ(FindMeasureUnit(MetricVolumes(), QStringLiteral("liters")), 5);
    EXPECT_EQ(FindMeasureUnit(MetricVolumes(), QStringLiteral("Litre")), -1);
}

} // namespace

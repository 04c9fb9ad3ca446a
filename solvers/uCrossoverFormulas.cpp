#include "solvers/uCrossoverFormulas.h"

#include "solvers/uSolverFormat.h"

namespace {

constexpr double kTwoPi = 6.283;
constexpr double kFourPiSquared = 39.472;

double Q(double a, double b) {
    return SolverQuotient(a, b);
}

} // namespace

TovFilterValues CapacitorAndCoil(double z, double f) {
    const double l1 = Q(1000 * z, kTwoPi * f);
    const double c1 = Q(1000000, kTwoPi * z * f);
    return {{l1, l1 * 1.414, l1 * 1.5, l1 * 0.5, l1 * 0.75},
            {c1, c1 * 0.707, c1 * 1.33, c1 * 0.667, c1 * 2}};
}

TovNarrowBandPassValues NarrowBandPass(double z, double fHigh, double fLow) {
    const double b = fLow - fHigh;
    const double w = b * kTwoPi;
    const double product = kFourPiSquared * fHigh * fLow;
    TovNarrowBandPassValues v{};
    // Coils are computed in henries and shown times 1000, capacitors in farads times 1,000,000.
    v.L1 = Q(z, w) * 1000;
    v.C1 = Q(1, (v.L1 / 1000) * product) * 1000000;
    const double ca = Q(0.707, w * z);
    const double la = Q(1, product * ca);
    const double lb = Q(1, w * w * ca);
    const double cb = Q(1, product * lb);
    v.C12 = ca * 1000000;
    v.L12 = la * 1000;
    v.L2 = lb * 1000;
    v.C2 = cb * 1000000;
    const double l3 = Q(0.5 * z, w);
    const double c2 = Q(1, w * w * 1.4884 * l3);
    const double l1 = Q(1, w * w * 0.499849 * c2);
    v.L3 = l3 * 1000;
    v.C23 = c2 * 1000000;
    v.L13 = l1 * 1000;
    v.C13 = Q(1, product * l1) * 1000000;
    v.L23 = Q(1, product * c2) * 1000;
    v.C3 = Q(1, product * l3) * 1000000;
    return v;
}

TovZobelValues Zobel(double z, double f) {
    return {Q(1000000, kTwoPi * z * f), 1.25 * z};
}

double CrossoverPartValue(const TovCrossoverPart& part, double tweeter, double woofer, double f) {
    const double r = part.Woofer ? woofer : tweeter;
    if (part.Coil)
        return Q(part.K * r, f) * 1000;
    return Q(part.K, r * f) * 1000000;
}

TovFirstOrderValues TwoWayFirstOrder(double tweeter, double f, double woofer) {
    return {Q(0.159, tweeter * f) * 1000000, Q(woofer, 6.28 * f) * 1000};
}

namespace {

constexpr bool kTweeter = false;
constexpr bool kWoofer = true;

// A second-order section: L1 and C1 from the tweeter, L2 and C2 from the woofer, one k each.
TovCrossoverAlignment SecondOrder(const char* caption, double capacitorK, double coilK) {
    return {caption,
            {{true, coilK, kTweeter},
             {false, capacitorK, kTweeter},
             {true, coilK, kWoofer},
             {false, capacitorK, kWoofer}}};
}

// A fourth-order section: C1, C2, L1, L2 from the tweeter, C3, C4, L3, L4 from the woofer; the
// parts are kept in box order L1, C1, L2, C2, L3, C3, L4, C4.
TovCrossoverAlignment FourthOrder(const char* caption, const double (&c)[4], const double (&l)[4]) {
    TovCrossoverAlignment alignment{caption, {}};
    for (int row = 0; row < 4; ++row) {
        const bool woofer = row >= 2;
        alignment.Parts.push_back({true, l[row], woofer});
        alignment.Parts.push_back({false, c[row], woofer});
    }
    return alignment;
}

} // namespace

const std::vector<TovCrossoverAlignment>& TwoWaySecondOrderAlignments() {
    static const std::vector<TovCrossoverAlignment> alignments = {
        SecondOrder("Linkwitz-Riley", 0.0796, 0.3183),
        SecondOrder("Bessel", 0.0912, 0.2756),
        SecondOrder("Butterworth", 0.1125, 0.2251),
        SecondOrder("Chebychev", 0.1592, 0.1592),
    };
    return alignments;
}

const std::vector<TovCrossoverAlignment>& TwoWayThirdOrderAlignments() {
    // C1 0.1061 and C2 0.3183 from the tweeter, C3 0.2122 from the woofer; L1 0.1194 from the
    // tweeter, L2 0.2387 and L3 0.0796 from the woofer.
    static const std::vector<TovCrossoverAlignment> alignments = {
        {"Butterworth",
         {{true, 0.1194, kTweeter},
          {false, 0.1061, kTweeter},
          {true, 0.2387, kWoofer},
          {false, 0.3183, kTweeter},
          {true, 0.0796, kWoofer},
          {false, 0.2122, kWoofer}}},
    };
    return alignments;
}

const std::vector<TovCrossoverAlignment>& TwoWayFourthOrderAlignments() {
    static const std::vector<TovCrossoverAlignment> alignments = {
        FourthOrder("Linkwitz-Riley", {0.0844, 0.1688, 0.2533, 0.0563}, {0.1, 0.4501, 0.3, 0.15}),
        FourthOrder("Bessel", {0.0702, 0.0719, 0.2336, 0.0504}, {0.0862, 0.4983, 0.3583, 0.1463}),
        FourthOrder("Butterworth", {0.104, 0.147, 0.2509, 0.0609},
                    {0.1009, 0.4159, 0.2437, 0.1723}),
        FourthOrder("Legendre", {0.1104, 0.1246, 0.2365, 0.091}, {0.1073, 0.2783, 0.2294, 0.2034}),
        FourthOrder("Gaussian", {0.0767, 0.1491, 0.2235, 0.0768}, {0.1116, 0.3251, 0.3253, 0.1674}),
        // The sixth column of the usual fourth-order tables.
        FourthOrder("Linear Phase", {0.0741, 0.1524, 0.2255, 0.0632},
                    {0.1079, 0.3853, 0.3285, 0.1578}),
    };
    return alignments;
}

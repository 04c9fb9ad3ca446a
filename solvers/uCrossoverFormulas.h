#pragma once

#include <vector>

// The formulas of the crossover and filter solvers: Z impedance and R a driver's impedance in
// ohms, f frequencies in hertz; coils in millihenries, capacitors in microfarads. The constants
// are the program's own approximations (6.283, 6.28, 39.472, 0.159, ...), used as written so
// that the results match the program's published tables. A value that cannot be evaluated is
// not-a-number.

// First- to third-order low-, high- and band-pass filters: L1 to L5 and C1 to C5.
struct TovFilterValues {
    double L[5];
    double C[5];
};
TovFilterValues CapacitorAndCoil(double z, double f);

// The narrow band pass between the high-pass frequency fH and the low-pass frequency fL, by the
// boxes that show the values.
struct TovNarrowBandPassValues {
    double L1, C1;                     // first order
    double L12, C12, L2, C2;           // second order
    double L13, C13, L23, C23, L3, C3; // third order
};
TovNarrowBandPassValues NarrowBandPass(double z, double fHigh, double fLow);

// The Zobel network of a speaker of nominal impedance z whose impedance doubles at f.
struct TovZobelValues {
    double Capacitor;
    double Resistor;
};
TovZobelValues Zobel(double z, double f);

// A part of a two-way crossover: a coil (k * R / f * 1000 mHy) or a capacitor
// (k / (R * f) * 1,000,000 µfd), R being the tweeter's impedance for the high-pass parts and
// the woofer's for the low-pass parts.
struct TovCrossoverPart {
    bool Coil;
    double K;
    bool Woofer;
};
double CrossoverPartValue(const TovCrossoverPart& part, double tweeter, double woofer, double f);

// The first-order (Butterworth) two-way network: C1 from the tweeter, L1 from the woofer.
struct TovFirstOrderValues {
    double C1;
    double L1;
};
TovFirstOrderValues TwoWayFirstOrder(double tweeter, double f, double woofer);

// The alignments of the two-way networks of second, third and fourth order: per section, its
// parts in the order of their boxes (L1, C1, L2, C2, ...: the coil and capacitor of each row).
struct TovCrossoverAlignment {
    const char* Caption;
    std::vector<TovCrossoverPart> Parts;
};
const std::vector<TovCrossoverAlignment>& TwoWaySecondOrderAlignments();
const std::vector<TovCrossoverAlignment>& TwoWayThirdOrderAlignments();
const std::vector<TovCrossoverAlignment>& TwoWayFourthOrderAlignments();

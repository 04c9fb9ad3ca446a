#pragma once

#include <QColor>
#include <QString>

#include <vector>

// The formulas of the Ohm's law, circuit and resistor solvers (P power in watts, V voltage in
// volts, I current in amperes, R resistance in ohms). A value that cannot be evaluated (a zero
// divisor, the root of a negative number) is not-a-number.

// Ohm's law, each quantity from three pairs of the others.
double CurrentFromPowerVoltage(double p, double v);      // P / V
double CurrentFromPowerResistance(double p, double r);   // sqrt(P / R)
double CurrentFromVoltageResistance(double v, double r); // V / R
double PowerFromCurrentResistance(double i, double r);   // I * I * R
double PowerFromVoltageCurrent(double v, double i);      // V * I
double PowerFromVoltageResistance(double v, double r);   // V * V / R
double ResistanceFromPowerCurrent(double p, double i);   // P / (I * I)
double ResistanceFromVoltageCurrent(double v, double i); // V / I
double ResistanceFromVoltagePower(double v, double p);   // V * V / P
double VoltageFromCurrentResistance(double i, double r); // I * R
double VoltageFromPowerCurrent(double p, double i);      // P / I
double VoltageFromPowerResistance(double p, double r);   // sqrt(P * R)

// The total resistance of units in parallel (1 / sum of 1 / Rk) and in series (sum of Rk),
// summed in extended precision.
long double ParallelResistance(const std::vector<double>& units);
long double SeriesResistance(const std::vector<double>& units);

// The place of unit k (from 1) of a circuit solver's rows: two units a row, the odd ones left.
// At the designed font a unit takes 248 by 56 pixels (x = 8 or 256, y = (ceil(k / 2) - 1) * 56
// + 8); a larger font widens the pitch so that its controls never overlap.
struct TovUnitPlace {
    int X;
    int Y;
};
TovUnitPlace UnitPlace(int k, int columnPitch = 248, int rowPitch = 56);
// The height of the rows' panel for n units: ceil(n / 2) * 48 + ceil(n / 2) * 8 + 16 at the
// designed pitch.
int UnitPanelHeight(int n, int rowPitch = 56);

// One colour of a resistor band's list.
struct TovBandColor {
    QString Name;
    QColor Color;
};
// Bands 1 and 2 (the digits 0 to 9), band 3 (the multipliers: those ten, then Gold and Silver)
// and band 4 (the tolerance: Gold, Silver, None).
const std::vector<TovBandColor>& DigitBandColors();
const std::vector<TovBandColor>& MultiplierBandColors();
const std::vector<TovBandColor>& ToleranceBandColors();

// A four-band resistor from the item indexes of its bands: its value in ohms, its tolerance in
// per cent, and the value scaled to ohms, kilohms or megohms with the unit's name.
struct TovResistorValue {
    double Ohms = 0;
    int Tolerance = 5;
    double Scaled = 0;
    QString Unit;
};
TovResistorValue ResistorColorCode(int band1, int band2, int band3, int band4);
// The result box's text: "1 +/-5%".
QString ResistorText(const TovResistorValue& value);

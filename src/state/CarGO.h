/*
 * Plain value holder whose setters store what they are given, with no range check and without
 * touching another field; the fields are public, so callers can also reach them directly.
 */
#pragma once
// A truck record of the data model that no operation uses and no file holds.
#include <cstdint>

class CarGO {
public:
    // Prices here are 64-bit and the stats below are doubles, whereas PlayerCar holds 32-bit
    // prices and floats, so copying a value across can narrow it.
    std::int64_t UnlockPrice = 0;
    std::int64_t UpgradePrice = 0;
    std::int32_t UpgradeLevel = 0;
    double Speed = 0.0;
    double Acceleration = 0.0;
    double Control = 0.0;
    double N2O = 0.0;

    std::int64_t getUnlockPrice() const { return UnlockPrice; }
    void setUnlockPrice(std::int64_t value) { UnlockPrice = value; }
    std::int64_t getUpgradePrice() const { return UpgradePrice; }
    void setUpgradePrice(std::int64_t value) { UpgradePrice = value; }
    std::int32_t getUpgradeLevel() const { return UpgradeLevel; }
    void setUpgradeLevel(std::int32_t value) { UpgradeLevel = value; }
    double getSpeed() const { return Speed; }
    void setSpeed(double value) { Speed = value; }
    double getAcceleration() const { return Acceleration; }
    void setAcceleration(double value) { Acceleration = value; }
    double getControl() const { return Control; }
    void setControl(double value) { Control = value; }
    double getN2O() const { return N2O; }
    void setN2O(double value) { N2O = value; }
};

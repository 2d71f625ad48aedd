#pragma once
// The not-enough-money pop-up's mode flag: set before the pop-up opens, true for a truck,
// false for an environment. The pop-up's own behaviour is not built yet.
class OutOfCashMenu {
public:
    static inline bool isCarBuy = false;
};

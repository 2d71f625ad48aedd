#pragma once
// A player record of the data model that no operation uses and no file holds.
#include <any>
#include <cstdint>
#include <utility>
#include <vector>

class PlayerGO {
public:
    std::int32_t Rank = 0;
    std::int64_t SilverCoins = 0;
    std::int64_t GoldCoins = 0;
    std::vector<std::any> Cars;  // untyped list

    std::int32_t getRank() const { return Rank; }
    void setRank(std::int32_t value) { Rank = value; }
    std::int64_t getSilverCoins() const { return SilverCoins; }
    void setSilverCoins(std::int64_t value) { SilverCoins = value; }
    std::int64_t getGoldCoins() const { return GoldCoins; }
    void setGoldCoins(std::int64_t value) { GoldCoins = value; }
    const std::vector<std::any>& getCars() const { return Cars; }
    void setCars(std::vector<std::any> value) { Cars = std::move(value); }
};

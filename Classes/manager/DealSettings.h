#pragma once
// The player's choice of deals: "Only deals that can be cleared" (off unless chosen). Kept in the
// store once for the device, as the sound volume is, whoever is signed in.
//
// Main thread only.
namespace DealSettings {

inline constexpr const char* kOnlyClearableKey = "strgOnlyClearableDeals";

bool onlyClearable();
void setOnlyClearable(bool on);

}  // namespace DealSettings

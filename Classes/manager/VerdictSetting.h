#pragma once
// The player's choice to see the hole's verdicts ("The table can no longer be cleared", "Par is
// out of reach"), stored with the other settings of the player; on unless turned off.
namespace VerdictSetting {

inline constexpr const char* kKey = "strgShowVerdicts";
// Posted on the event bus when the choice changes (a hole in progress shows or hides its line).
inline constexpr const char* kChanged = "msgUpdateVerdicts";

bool shown();
void setShown(bool shown);

}  // namespace VerdictSetting

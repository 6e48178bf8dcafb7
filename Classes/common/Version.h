#pragma once
// Build identity of the game. The version is the project version in the top CMakeLists.txt
// (compiled in as GOLF_VERSION); nothing else spells it.
namespace golf {
// "1.12.3122": shown on the start screen, given to analytics and to the statistics endpoint.
const char* buildVersion();
// The store build number sent next to the version in hole reports.
const char* buildCode();
}  // namespace golf

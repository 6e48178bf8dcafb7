// Build identity of the game.
namespace golf {
const char* buildVersion() { return "1.12.3122"; }
}  // namespace golf

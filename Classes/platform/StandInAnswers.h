#pragma once
// How the stand-ins of the platform side answer, set by name: one table serves the desktop
// stand-in (DesktopPlatform) and the Java stand-ins in a JVM (their recorder), so a script's
// `platform-answer WHAT VALUE` means the same under either platform side.
#include <string>
#include <vector>

namespace platform {

struct StandInAnswer {
    const char* what;     // "facebook"
    const char* values;   // "succeed|fail|none", "yes|no", or "TEXT"
    const char* javaKey;  // the Java recorder's key
    const char* meaning;
};

const std::vector<StandInAnswer>& standInAnswers();

// Sets how the installed platform side answers WHAT from now on. "" on success, else the error
// (an unknown WHAT, naming every known one, or a VALUE outside its values); nothing changes on
// an error.
std::string setStandInAnswer(const std::string& what, const std::string& value);

}  // namespace platform

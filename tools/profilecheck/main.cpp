// Opens a fresh key-value store in a temporary folder, prints every value of a new player, closes
// the store, opens it again as a restarted app would, prints the values again and compares.
// Exit status 0 when both runs agree.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/ThemeManager.h"

namespace {
// Fetches the managers anew on each call and returns all values as one text, so the two runs can
// be compared with a single string comparison. A value added here is printed and checked with no
// other change.
std::string describe() {
    auto* p = ProfileManager::share();
    auto* l = LevelManager::share();
    auto* t = ThemeManager::share();
    std::string out;
    auto line = [&out](const std::string& name, const std::string& value) {
        out += name + " = " + value + "\n";
    };
    line("signed in", p->getIsLoginFaceBook() ? "yes" : "no");
    line("gold", p->getGold());
    line("golden clubs", p->getGoldIron());
    line("undos", std::to_string(p->getUndoNum()));
    line("stars", std::to_string(p->getStars()));
    line("cups", std::to_string(p->getCups()));
    line("main courses", std::to_string(p->getMainCourses()));
    std::string irons;
    // Builds "2:in 3:out ..." up to 9; the space after the last entry is cut off below.
    for (int n = 2; n <= 9; ++n) irons += std::to_string(n) + (p->hasIron(n) ? ":in " : ":out ");
    line("irons", irons.substr(0, irons.size() - 1));
    line("last gold credit", std::to_string(p->getAddGoldNum()));
    line("courses passed", std::to_string(l->getCurPassLevel()));
    line("course 1 stars", std::to_string(l->getLevelStarNum(1)));
    line("course 1 trophy", l->getIsGetLevelTrophy(1) ? "yes" : "no");
    line("heap guide shown", l->getIsGuideTheHeapBtn() ? "yes" : "no");
    line("card face set", std::to_string(t->getCardFaceID()));
    line("card back", std::to_string(t->getCardBackID()));
    line("table background", std::to_string(t->getGameBgID()));
    return out;
}

// Runs after the store is opened and before describe(), so that the values come from the store and
// not from what the previous run left in memory.
void forgetCachedState() {
    eng::Services::resetAll();
}
}  // namespace

// Returns 1 when the values differ and 2 when the folder or the store cannot be opened.
int main() {
    eng::Log::setEchoToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "profilecheck-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place, so it needs the string's own
    // buffer, and `pattern` names the folder afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("profilecheck: no temporary folder");
        return 2;
    }
    const std::string dir = pattern;
    const std::string file = dir + "/store.sqlite";
    auto* store = eng::UserDefault::getInstance();

    int status = 0;
    // A failed open does not return early, because the folder still has to be removed at the end.
    if (!store->open(file)) {
        std::fprintf(stderr, "profilecheck: cannot open %s\n", file.c_str());
        status = 2;
    } else {
        forgetCachedState();
        const std::string first = describe();
        std::printf("-- new player, first start (%s)\n%s", file.c_str(), first.c_str());
        store->close();
        store->open(file);
        forgetCachedState();
        const std::string second = describe();
        std::printf("-- after a restart\n%s", second.c_str());
        store->close();
        if (first == second) {
            std::printf("-- same values after the restart\n");
        } else {
            std::printf("-- values differ after the restart\n");
            status = 1;
        }
    }
    // With an error code, a failed removal neither throws nor changes the exit status.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

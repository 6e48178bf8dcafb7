// The cloud-save replies: any reply reads without fault; an accepted copy is within what the
// game can hold, with one star digit per passed course.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "manager/ValueBounds.h"
#include "platform/CloudReply.h"

namespace {
constexpr int kCourses = 250;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)cloud::errorCode(reply);
    std::string error;
    const auto info = cloud::readGameInfo(reply, kCourses, error);
    if (!info) {
        if (error.empty()) std::abort();  // every rejection names its field
        return 0;
    }
    if (info->gold < 0 || info->goldenClubs < 0 || info->undos < 0 || info->passedCourses < 0) std::abort();
    if (info->gold > bounds::kMaxGold || info->goldenClubs > bounds::kMaxGoldenClubs ||
        info->undos > bounds::kMaxUndos || info->passedCourses > kCourses)
        std::abort();
    if (info->stars.size() != static_cast<size_t>(std::max(1, info->passedCourses))) std::abort();
    for (int s : info->stars)
        if (s < 0 || s > 3) std::abort();
    if (info->stars.size() > reply.size()) std::abort();
    return 0;
}

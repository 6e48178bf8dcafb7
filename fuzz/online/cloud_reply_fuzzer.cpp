// The cloud-save replies: any reply reads without fault; an accepted copy is in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CloudReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)cloud::errorCode(reply);
    std::string error;
    const auto info = cloud::readGameInfo(reply, error);
    if (!info) {
        if (error.empty()) std::abort();  // every rejection names its field
        return 0;
    }
    if (info->gold < 0 || info->goldenClubs < 0 || info->undos < 0 || info->passedCourses < 0) std::abort();
    for (int s : info->stars)
        if (s < 0 || s > 3) std::abort();
    if (info->stars.size() > reply.size()) std::abort();
    return 0;
}

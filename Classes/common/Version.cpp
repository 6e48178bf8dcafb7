/*
 * Returns the compiled-in version text and a fixed build code as string literals.
 */
#include "common/Version.h"

#ifndef GOLF_VERSION
#error "GOLF_VERSION comes from the project version (Classes/CMakeLists.txt)"
#endif

namespace golf {
const char* buildVersion() {
    return GOLF_VERSION;
}
const char* buildCode() {
    return "3028";
}
}  // namespace golf

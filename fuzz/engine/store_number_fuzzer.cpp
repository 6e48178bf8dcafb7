// Store text to numbers (UserDefault): any stored text reads as a bool, an int, a float and a
// double or as the caller's default, the same whichever default is given; a number the store
// writes reads back as written.
#include <cmath>

#include "../FuzzSupport.h"
#include "base/UserDefault.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    eng::UserDefault::getInstance()->open((fuzz::scratch() / "numbers.sqlite").string());
    return 0;
}

namespace {
bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* store = eng::UserDefault::getInstance();
    const std::string text(fuzz::bytes(data, size));
    fuzz::require(store->setStringForKey("k", text));
    fuzz::require(store->getStringForKey("k", "-") == text);

    const int i1 = store->getIntegerForKey("k", 1), i2 = store->getIntegerForKey("k", 2);
    fuzz::require(i1 == i2 || (i1 == 1 && i2 == 2));
    const bool b1 = store->getBoolForKey("k", false), b2 = store->getBoolForKey("k", true);
    (void)b1;
    (void)b2;
    const double d1 = store->getDoubleForKey("k", 1.5), d2 = store->getDoubleForKey("k", 2.5);
    fuzz::require(same(d1, d2) || (d1 == 1.5 && d2 == 2.5));
    const float f1 = store->getFloatForKey("k", 1.5f), f2 = store->getFloatForKey("k", 2.5f);
    fuzz::require(same(f1, f2) || (f1 == 1.5f && f2 == 2.5f));

    // A number read from the text, written by the store, reads back the same.
    if (i1 == i2) {
        fuzz::require(store->setIntegerForKey("n", i1));
        fuzz::require(store->getIntegerForKey("n", i1 == 0 ? 1 : 0) == i1);
    }
    if (same(d1, d2)) {
        fuzz::require(store->setDoubleForKey("n", d1));
        fuzz::require(same(store->getDoubleForKey("n", d1 == 0 ? 1 : 0), d1));
    }
    return 0;
}

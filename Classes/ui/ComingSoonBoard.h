#pragma once
// A small board saying that a screen opened from the hole is not available in this build yet
// ("Coming soon"), with one OK button that closes it. It darkens the screen behind it and
// swallows every other touch while it is open.
#include <string>

#include "scene/Node.h"

class ComingSoonBoard : public eng::Node {
public:
    static constexpr const char* kText = "Coming soon";
    // `what` names the missing screen in the log.
    static ComingSoonBoard* create(const std::string& what);
    std::string getTypeName() const override { return "ComingSoonBoard"; }
    const std::string& what() const { return what_; }

private:
    bool initWith(const std::string& what);
    std::string what_;
};

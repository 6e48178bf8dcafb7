#pragma once
// Process-wide settings of the SDK. The two base URIs are settings of the build
// ("game_server_http_url" and "game_server_dev_http_url", each ending in "/").
#include <string>

namespace PVPSdk::PVP {

class Config {
public:
    static std::string appKey;
    static std::string HttpUri;
    static std::string AWSHttpUri;
    static std::string QdevHttpUri;
    static int connect_timeout;
    static int protocol_request_timeout;

    // Stores the app key, reads the two base URIs from the settings and picks the development
    // one for a key of at least 3 characters ending in "_qd".
    static void Init(const std::string& key);
};

}  // namespace PVPSdk::PVP

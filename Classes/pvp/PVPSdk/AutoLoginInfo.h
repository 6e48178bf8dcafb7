#pragma once
// The sign-in record kept on the device: the PVPClient.AutoLoginInfo message, serialized,
// Base64-encoded and handed to the platform side's store as one text. Player ids keep all 64 bits.
#include <cstdint>
#include <functional>
#include <string>

namespace PVPSdk::PVP {

class AutoLoginInfo {
public:
    using Load = std::function<std::string()>;
    using Store = std::function<void(const std::string&)>;

    // The game's record, read through the platform side on first use.
    static AutoLoginInfo* GetInstanec();
    // A record with a store of its own (tests playing several clients).
    AutoLoginInfo(Load load, Store save);

    void Save();
    // Re-reads the stored text; an empty or unparsable text leaves every field at its default.
    void Reload();

    std::string facebookUserId;
    bool autoLogin = false;
    int loginType = 0;
    uint64_t guestPlayerId = 0;
    uint64_t facebookPlayerId = 0;
    int64_t facebookExpires = 0;
    std::string facebookAccessToken;
    std::string guestAccessToken;

private:
    Load load_;
    Store save_;
};

}  // namespace PVPSdk::PVP

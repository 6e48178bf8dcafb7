#pragma once
// Settings of the build and deployment: server addresses, keys and tokens.
//
// Read in three layers, each overriding the one before:
//   1. the defaults, Resources/settings.json (every key the game knows, with its default);
//   2. <config folder>/settings.json, same format (keys the defaults do not know are ignored);
//   3. environment variables GOLF_SETTING_<KEY>, the key in upper case ("GOLF_SETTING_CLOUD_SAVE_URL").
// A file entry is either a plain value or {"value": ..., "secret": true}; only the defaults can
// mark a key secret. A secret's value never reaches the log: describe() shows it as "***", and
// every log line masks it wherever it appears (a URL's user info and query values; see
// Log::addSecret).
//
// Keys:
//   time_service_url          base URL of the time service (the game adds "/time.php")
//   cloud_save_url            base URL of the cloud-save service ("/saveGameInfo.php", "/queryGameInfo.php")
//   statistics_url            base URL (host and port) of the statistics endpoint
//   game_server_http_url      base URI of the multiplayer game server's HTTP interface, ends in "/"
//   game_server_dev_http_url  the same for app keys ending in "_qd" (development server)
//   game_server_tcp_host, game_server_tcp_port   the game server's TCP address (local reference server)
//   sdk_app_key               the multiplayer SDK's app key: product word, '_', 24 lower-case letters/digits
//   analytics_game_key        analytics game key, 32 hex digits
//   analytics_secret_key      analytics secret key, 40 hex digits (secret)
//   cloud_save_app_id         cloud-save application id, 24 lower-case letters/digits
//   store_page_url            the app's store page (rate button)
//   support_mail              support address (contact button)
//   online_config_<key>       desktop only: the online configuration text the stand-in platform
//                             side holds for <key> ("online_config_in_app_opts"); "" for none
//   analytics_collector_url   where analytics events go as JSON lines ("" : nowhere, the default;
//                             secret: its query may carry a key)
//   http_request_deadline_seconds   the whole-request deadline of every HTTP request (10)
//   platform                  "desktop" (the stand-in platform side) or "jvm" (the Java one over JNI)
//   jvm_class_path            class path of the Java platform side ("" : the build's Java stand-ins)
//   jvm_options               extra JVM options, separated by spaces ("-Dgolfstandin.pictureBase=...")
//   attribution_token_<product id with '.' as '_'>   six-character attribution token of each product
//                             ("attribution_token_gold_5000" for "gold.5000")
//   attribution_token_purchase_revenue, attribution_token_purchase_failure   revenue event tokens
#include <map>
#include <mutex>
#include <string>

namespace eng {

class Settings {
public:
    static Settings* getInstance();

    // Reads the defaults (resolved through FileUtils), then the config-folder file, then the
    // environment. False when the defaults could not be read; the settings are then empty and
    // every getter returns its fallback.
    bool load(const std::string& defaultsPath = "settings.json");

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // The fallback, with a log line, when the value is not a whole number.
    int getInt(const std::string& key, int fallback = 0) const;
    bool isSecret(const std::string& key) const;
    // One "key = value" line per setting, in key order, secrets as "***".
    std::string describe() const;

    // The environment variable that overrides `key`.
    static std::string envName(const std::string& key);

private:
    Settings() = default;
    struct Entry {
        std::string value;
        bool secret = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace eng

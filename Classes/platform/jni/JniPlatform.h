#pragma once
// The platform bridge over JNI: each outgoing call is a static Java method found by class path,
// name and signature (looked up once, then kept), called with Java strings made from UTF-8; every
// local reference made for a call is released before it returns. A class or method the platform
// side lacks makes the call a no-op (false, "" for the queries), with one log line per method.
//
// Incoming calls are the exported entry points of JniEntryPoints.cpp; installing this bridge
// registers them on the platform classes and makes the installing thread the main thread to
// which calls from Java threads are handed (eng::MainThreadQueue).
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/PlatformBridge.h"

namespace platform::jni {

class JniPlatform : public PlatformBridge {
public:
    // Uses the JVM of JvmHost (which must be running) and registers the game's natives on every
    // platform class that is present.
    JniPlatform();
    ~JniPlatform() override;

    void callVoid(const char* javaClass, const char* method, const char* signature,
                  const BridgeArgs& args) override;
    bool callBool(const char* javaClass, const char* method, const char* signature,
                  const BridgeArgs& args) override;
    std::string callString(const char* javaClass, const char* method, const char* signature,
                           const BridgeArgs& args) override;

    // The platform classes on which registration succeeded.
    int registeredClasses() const { return registered_; }

private:
    struct Method {
        jclass cls = nullptr;  // global reference
        jmethodID id = nullptr;
    };
    // The method, or null members when the platform side lacks it.
    Method lookup(JNIEnv* env, const char* javaClass, const char* method, const char* signature);

    std::mutex mutex_;
    std::map<std::string, jclass> classes_;  // global references; null when missing
    std::map<std::string, Method> methods_;  // by "class.method signature"
    int registered_ = 0;
};

// Registers the game's incoming entry points on the platform classes present in the JVM;
// returns how many classes took them.
int registerGameNatives();

// Starts the JVM with `classPath` (empty: the setting "jvm_class_path", else the Java stand-ins of
// the build) and installs the JNI bridge; false with `error` set when it cannot.
bool installJvmPlatform(const std::string& classPath, std::string& error);

// Marks the calling thread as the main thread; entry points called from any other thread hand
// their handler over to it.
void setMainThread();
bool onMainThread();

}  // namespace platform::jni

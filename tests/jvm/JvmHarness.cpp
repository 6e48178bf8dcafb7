#include "JvmHarness.h"

#include <cstdio>
#include <sstream>

#include "platform/PlatformBridge.h"
#include "platform/jni/JniPlatform.h"
#include "platform/jni/JvmHost.h"

namespace jvmtest {

namespace {
constexpr const char* kRecorder = "golfstandin/Recorder";

void callRecorder(const char* method, const char* signature, const std::vector<std::string>& args) {
    callStatic(kRecorder, method, signature, args);
}
}  // namespace

std::string standinClassPath() {
    return GOLF_JAVA_CLASSES;
}

bool startJvm(const std::string& extraClassPath) {
    std::string error;
    const std::string classPath =
        extraClassPath.empty() ? standinClassPath() : extraClassPath + ":" + standinClassPath();
    if (!platform::jni::JvmHost::start(classPath, {"-Xmx128m", "-Xcheck:jni"}, error)) {
        std::fprintf(stderr, "JVM: %s\n", error.c_str());
        return false;
    }
    platform::PlatformBridge::install(std::make_unique<platform::jni::JniPlatform>());
    resetStandins();
    return true;
}

void resetStandins() {
    callRecorder("reset", "()V", {});
}

void answer(const std::string& key, const std::string& value) {
    callRecorder("answer", "(Ljava/lang/String;Ljava/lang/String;)V", {key, value});
}

std::vector<std::string> takeCalls() {
    JNIEnv* env = platform::jni::JvmHost::env();
    std::vector<std::string> out;
    if (!env) return out;
    jclass cls = env->FindClass(kRecorder);
    if (!cls) return out;
    jmethodID take = env->GetStaticMethodID(cls, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
    // Most JNI calls are not allowed while a Java exception is pending, so it is printed and
    // cleared before the conversion below.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        text = nullptr;
    }
    std::istringstream lines(platform::jni::toUtf8(env, text));
    // One entry per line: "a\nb\n" gives two entries, with no empty one for the last newline.
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    if (text) env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return out;
}

void callStatic(const char* javaClass, const char* method, const char* signature,
                const std::vector<std::string>& args) {
    platform::BridgeArgs bridgeArgs(args.begin(), args.end());
    platform::PlatformBridge::current().callVoid(javaClass, method, signature, bridgeArgs);
}

}  // namespace jvmtest

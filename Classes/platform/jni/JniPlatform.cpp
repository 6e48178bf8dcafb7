/*
 * Carries outgoing calls to static Java methods and sets up the JVM side they need.
 * installJvmPlatform starts the JVM, builds the bridge, which marks the main thread and registers
 * the natives, and installs it only if at least one class accepted them. Each call then gets the
 * thread's JNIEnv, resolves the method through a cache, converts the arguments, calls, and clears
 * a thrown exception before using a result. The cache is shared by all calling threads and guarded
 * by a mutex.
 */
#include "platform/jni/JniPlatform.h"

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/Settings.h"
#include "platform/jni/JvmHost.h"

namespace platform::jni {

namespace {
constexpr const char* kTag = "jni";

// The default id matches no running thread, so until setMainThread is called every thread counts
// as not main.
std::atomic<std::thread::id> gMainThread{};

// The Java arguments of a call; strings are local references released by the destructor.
class CallArgs {
public:
    // Values keep the order of args, as the JVM reads them by position. Their types are not
    // compared with the signature: a double argument needs a D there, a bool a Z.
    CallArgs(JNIEnv* env, const BridgeArgs& args) : env_(env) {
        values_.reserve(args.size());
        for (const auto& a : args) {
            jvalue v{};
            if (const auto* s = std::get_if<std::string>(&a)) {
                v.l = newString(env, *s);
                strings_.push_back(static_cast<jstring>(v.l));
            } else if (const auto* b = std::get_if<bool>(&a)) {
                v.z = *b ? JNI_TRUE : JNI_FALSE;
            } else {
                v.d = std::get<double>(a);
            }
            values_.push_back(v);
        }
    }
    ~CallArgs() {
        // A call made from native code has no return to Java that would free these references
        // soon, so without this they would pile up on the thread.
        for (jstring s : strings_) env_->DeleteLocalRef(s);
    }
    // A copy would release the same references twice.
    CallArgs(const CallArgs&) = delete;
    CallArgs& operator=(const CallArgs&) = delete;
    const jvalue* data() const { return values_.data(); }

private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jstring> strings_;
};

// A Java exception thrown by the call is logged and cleared; the call then counts as unanswered.
bool cleared(JNIEnv* env, const char* method) {
    // Has to run directly after the call: with an exception pending, most JNI functions may not be
    // used.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    ENG_LOGW(kTag, "platform method %s threw; its result is ignored", method);
    return true;
}
}  // namespace

bool installJvmPlatform(const std::string& classPath, std::string& error) {
    std::string path = classPath;
    if (path.empty()) path = eng::Settings::getInstance()->getString("jvm_class_path");
#ifdef GOLF_JAVA_STANDINS
    if (path.empty()) path = GOLF_JAVA_STANDINS;
#endif
    // The configured options follow this default, so a later -Xmx among them takes precedence on
    // HotSpot.
    std::vector<std::string> options = {"-Xmx128m"};
    std::istringstream extra(eng::Settings::getInstance()->getString("jvm_options"));
    // Splits at whitespace, so a single option cannot contain a space.
    for (std::string word; extra >> word;) options.push_back(word);
    if (!JvmHost::start(path, options, error)) return false;
    auto bridge = std::make_unique<JniPlatform>();
    // Returning here destroys the new bridge and leaves the installed one in place, while the JVM
    // keeps running.
    if (bridge->registeredClasses() == 0) {
        error = "no platform class found on the class path " + path;
        return false;
    }
    ENG_LOGI(kTag, "platform side: Java classes from %s (%d classes answer)", path.c_str(),
             bridge->registeredClasses());
    PlatformBridge::install(std::move(bridge));
    return true;
}

void setMainThread() {
    gMainThread = std::this_thread::get_id();
}

bool onMainThread() {
    return gMainThread.load() == std::this_thread::get_id();
}

JniPlatform::JniPlatform() {
    // Comes before registration, because once the natives are bound Java can call in and onMain
    // needs to know the main thread.
    setMainThread();
    registered_ = registerGameNatives();
}

JniPlatform::~JniPlatform() {
    JNIEnv* env = JvmHost::env();
    if (!env) return;
    for (auto& [name, cls] : classes_)
        if (cls) env->DeleteGlobalRef(cls);
}

JniPlatform::Method JniPlatform::lookup(JNIEnv* env, const char* javaClass, const char* method,
                                        const char* signature) {
    // The signature is part of the key, so overloads of one method get separate entries.
    std::string key = std::string(javaClass) + "." + method + " " + signature;
    // Held through the JNI lookups too, so two threads cannot resolve the same class twice and
    // leak a global reference.
    std::lock_guard lock(mutex_);
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;

    auto c = classes_.find(javaClass);
    if (c == classes_.end()) {
        jclass local = env->FindClass(JvmHost::slashed(javaClass).c_str());
        jclass global = nullptr;
        if (local) {
            // The local reference is valid only on this thread, while the cached class is used
            // from others. The global one also keeps the class loaded, which the cached method ids
            // depend on.
            global = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        } else {
            env->ExceptionClear();
            ENG_LOGW(kTag, "platform class %s is missing; its calls do nothing", javaClass);
        }
        // A missing class is stored as null, so it is searched for and logged only once.
        c = classes_.emplace(javaClass, global).first;
    }
    Method found;
    if (c->second) {
        found.id = env->GetStaticMethodID(c->second, method, signature);
        if (found.id) {
            found.cls = c->second;
        } else {
            // A failed lookup leaves a Java error pending, which would disturb the next JNI call.
            env->ExceptionClear();
            ENG_LOGW(kTag, "platform method %s.%s%s is missing; the call does nothing", javaClass, method,
                     signature);
        }
    }
    // Misses are cached as well; a method that appears later would not be noticed.
    methods_.emplace(std::move(key), found);
    return found;
}

void JniPlatform::callVoid(const char* javaClass, const char* method, const char* signature,
                           const BridgeArgs& args) {
    JNIEnv* env = JvmHost::env();
    if (!env) return;
    const Method m = lookup(env, javaClass, method, signature);
    if (!m.id) return;
    CallArgs values(env, args);
    env->CallStaticVoidMethodA(m.cls, m.id, values.data());
    cleared(env, method);
}

bool JniPlatform::callBool(const char* javaClass, const char* method, const char* signature,
                           const BridgeArgs& args) {
    JNIEnv* env = JvmHost::env();
    if (!env) return false;
    const Method m = lookup(env, javaClass, method, signature);
    if (!m.id) return false;
    CallArgs values(env, args);
    const jboolean result = env->CallStaticBooleanMethodA(m.cls, m.id, values.data());
    // After an exception the returned value means nothing, so it is dropped unread.
    if (cleared(env, method)) return false;
    return result == JNI_TRUE;
}

std::string JniPlatform::callString(const char* javaClass, const char* method, const char* signature,
                                    const BridgeArgs& args) {
    JNIEnv* env = JvmHost::env();
    if (!env) return "";
    const Method m = lookup(env, javaClass, method, signature);
    if (!m.id) return "";
    CallArgs values(env, args);
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(m.cls, m.id, values.data()));
    if (cleared(env, method)) return "";
    // The text is copied out before the reference to it is released.
    std::string text = toUtf8(env, result);
    if (result) env->DeleteLocalRef(result);
    return text;
}

}  // namespace platform::jni

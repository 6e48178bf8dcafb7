/*
 * Starts and holds the process's one JVM and provides what JNI code needs around it: a JNIEnv for
 * the calling thread, native registration and string conversion. start() loads the JVM library at
 * run time and publishes the machine only after creation succeeds; until then env() gives null and
 * registration fails with a log line. The string functions translate between standard UTF-8 and
 * Java's UTF-16, replacing malformed input with U+FFFD instead of failing.
 */
#include "platform/jni/JvmHost.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "base/Log.h"

namespace platform::jni {

namespace {
constexpr const char* kTag = "jni";
std::mutex gMutex;
JavaVM* gVm = nullptr;

using CreateVmFn = jint (*)(JavaVM**, void**, void*);

// The lead byte carries the length and the top bits, each following byte six more. U+20AC takes
// the third branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string JvmHost::defaultLibjvm() {
#ifdef GOLF_JVM_LIBRARY
    return GOLF_JVM_LIBRARY;
#else
    return "libjvm.so";
#endif
}

// FindClass expects slashes: "java.lang.String" becomes "java/lang/String".
std::string JvmHost::slashed(const std::string& classPath) {
    std::string out = classPath;
    for (char& c : out)
        if (c == '.') c = '/';
    return out;
}

JavaVM* JvmHost::start(const std::string& classPath, const std::vector<std::string>& options,
                       std::string& error, const std::string& libjvmPath) {
    // Held during the whole start, so two threads cannot both create a JVM. The mutex is not
    // recursive: nothing in this scope may call vm() or env().
    std::lock_guard lock(gMutex);
    // A running JVM is returned as it is; the class path and options of later calls have no
    // effect.
    if (gVm) return gVm;
    std::string path = libjvmPath;
    if (path.empty()) {
        const char* home = std::getenv("JAVA_HOME");
        path = home && *home ? std::string(home) + "/lib/server/libjvm.so" : defaultLibjvm();
    }
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        error = "cannot open " + path + ": " + dlerror();
        return nullptr;
    }
    auto create = reinterpret_cast<CreateVmFn>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) {
        error = path + " has no JNI_CreateJavaVM";
        return nullptr;
    }
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    // The options point into the strings, so texts must be complete before this loop and stay
    // unchanged until create returns.
    for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    JavaVM* vm = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK || !vm) {
        error = "the JVM did not start (class path " + classPath + ")";
        return nullptr;
    }
    gVm = vm;
    ENG_LOGI(kTag, "JVM started with class path %s", classPath.c_str());
    return gVm;
}

JavaVM* JvmHost::vm() {
    std::lock_guard lock(gMutex);
    return gVm;
}

JNIEnv* JvmHost::env() {
    JavaVM* machine = vm();
    if (!machine) return nullptr;
    JNIEnv* env = nullptr;
    // Succeeds for threads already attached, including the one that created the JVM.
    if (machine->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) return env;
    // Other native threads are attached on first use and stay attached, so their next call takes
    // the branch above. As daemons they do not hold up a JVM shutdown.
    if (machine->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    return env;
}

bool JvmHost::registerNatives(const std::string& classPath, const std::vector<JNINativeMethod>& methods) {
    JNIEnv* e = env();
    if (!e) {
        ENG_LOGW(kTag, "no JVM to register natives of %s on", classPath.c_str());
        return false;
    }
    jclass cls = e->FindClass(slashed(classPath).c_str());
    if (!cls) {
        e->ExceptionClear();
        ENG_LOGW(kTag, "class %s not found; its natives are not registered", classPath.c_str());
        return false;
    }
    const bool ok = e->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size())) == JNI_OK;
    if (!ok) {
        // A method that the Java class does not declare as native leaves an error pending here.
        e->ExceptionClear();
        ENG_LOGW(kTag, "natives of %s could not be registered", classPath.c_str());
    }
    e->DeleteLocalRef(cls);
    return ok;
}

// Decodes by hand because NewStringUTF expects modified UTF-8, which encodes NUL and characters
// above U+FFFF differently from the standard form used here.
jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        char32_t c = s[i];
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an
        // impossible lead.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Also rejects a sequence cut off by the end of the text, before its bytes are read.
        bool ok = len > 0 && i + len <= n;
        if (ok && len > 1) {
            // Keeps the payload bits of the lead byte: for length 3 the mask is 0xFF >> 4, or
            // 0x0F.
            c &= (0xFF >> (len + 1));
            for (size_t k = 1; k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (s[i + k] & 0x3F);
            }
            // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
            static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            // C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, so it is
            // refused.
            if (ok && (c < least[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        }
        if (!ok) {
            // Only one byte is skipped, so reading resumes at the next possible start. A text
            // ending in E2 82 yields two replacement characters.
            units.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string toUtf8(JNIEnv* env, jstring s) {
    if (!s) return "";
    const jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    // Copies the units into our buffer, so there is nothing to release afterwards.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
            // increment then skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace platform::jni

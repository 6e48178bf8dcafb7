#pragma once
// One Java virtual machine in this process, reached through JNI: started once with a class path
// (the JVM cannot be started twice in a process), with natives registered on its classes.
//
// libjvm is opened at run time, so the game itself has no link-time tie to a JDK: its path comes
// from the argument, else $JAVA_HOME/lib/server/libjvm.so, else the JDK found at build time.
// Used by the desktop `--platform jvm` mode, the JNI tests and benchmarks, and any test that needs
// Java stand-ins of the platform side.
#include <jni.h>

#include <string>
#include <vector>

namespace platform::jni {

class JvmHost {
public:
    // Starts the JVM (first call) with `classPath` and extra options ("-Xmx64m"); later calls
    // return the running one and ignore their arguments. Null, with `error` set, when libjvm
    // cannot be opened or the JVM does not start.
    static JavaVM* start(const std::string& classPath, const std::vector<std::string>& options,
                         std::string& error, const std::string& libjvmPath = "");
    // The running JVM, or null.
    static JavaVM* vm();
    // The JNIEnv of the calling thread, attaching it (as a daemon) when it is not yet attached;
    // null when no JVM runs.
    static JNIEnv* env();

    // Registers native methods on the class (slashes or dots in its path); false with a log line
    // when the class or one of the methods is missing.
    static bool registerNatives(const std::string& classPath, const std::vector<JNINativeMethod>& methods);

    // The class path as FindClass wants it ("a.b/C" -> "a/b/C").
    static std::string slashed(const std::string& classPath);
    // The JDK's libjvm found at build time.
    static std::string defaultLibjvm();
};

// UTF-8 text <-> Java strings (UTF-16), supplementary characters included. Invalid UTF-8 bytes
// become U+FFFD. The returned jstring is a local reference the caller deletes.
jstring newString(JNIEnv* env, const std::string& utf8);
std::string toUtf8(JNIEnv* env, jstring s);

}  // namespace platform::jni

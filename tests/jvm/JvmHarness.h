#pragma once
// One JVM per test process with the Java stand-ins of the platform side on its class path, and
// the JNI bridge installed on the calling (main) thread. The stand-ins record every call
// ("AppActivity.buyProduct(gold.5000)") and answer from threads of their own as configured.
//
//   ASSERT_TRUE(jvmtest::startJvm());        // in SetUp; later calls reuse the JVM
//   jvmtest::answer("purchase", "fail");     // how the stand-ins answer from now on
//   jvmtest::takeCalls();                    // the calls since the last take
//
// Tests of other Java classes put their own class folder first on the class path through
// `extraClassPath` (the first start decides).
#include <jni.h>

#include <string>
#include <vector>

namespace jvmtest {

// Starts the JVM (first call) and installs a fresh JNI bridge; false with a message on failure.
bool startJvm(const std::string& extraClassPath = "");
// The folder of the compiled stand-ins.
std::string standinClassPath();
// Resets the stand-ins' answers and recorded calls.
void resetStandins();
void answer(const std::string& key, const std::string& value);
std::vector<std::string> takeCalls();
// Calls a static method "(Ljava/lang/String;...)V" or "()V" of a stand-in class with strings.
void callStatic(const char* javaClass, const char* method, const char* signature,
                const std::vector<std::string>& args = {});

}  // namespace jvmtest

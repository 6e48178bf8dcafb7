// The incoming calls of the platform side: one exported native function per Java method, under
// its exact JNI name. Each copies what it carries into native strings and hands the plain
// handler (ClientCtrl.h) to the main thread: at once when it is called there, else through the
// main-thread queue, so the values are stored and the event posted on the main thread.
#include <jni.h>

#include <functional>
#include <string>
#include <utility>

#include "base/MainThreadQueue.h"
#include "platform/ClientCtrl.h"
#include "platform/PlatformBridge.h"
#include "platform/jni/JniPlatform.h"
#include "platform/jni/JvmHost.h"
#include "pvp/PVPAgentJni.h"

namespace {

// On another thread this returns as soon as the handler is queued, so Java can continue before the
// handler has run. The handler must therefore own everything it uses; a captured reference to the
// caller's locals would dangle.
void onMain(std::function<void()> handler) {
    if (platform::jni::onMainThread())
        handler();
    else
        eng::MainThreadQueue::instance().post(std::move(handler));
}

// A null Java string arrives as an empty one, so the handlers cannot tell the two apart.
std::string text(JNIEnv* env, jstring s) {
    return platform::jni::toUtf8(env, s);
}

}  // namespace

// JNI derives the symbol from the package, class and method with underscores between them. If the
// Java class moves, this prefix and kAppActivityClass have to change together.
#define GOLF_ACTIVITY(name) \
    Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_##name

extern "C" {

JNIEXPORT void JNICALL GOLF_ACTIVITY(receiveData)(JNIEnv* env, jclass, jstring s) {
    // The init-capture converts the string before onMain chooses a thread. That order is required:
    // env belongs to the calling thread, and the jstring is a local reference that ends when this
    // native call returns. The inner receiveData is the plain handler, not this exported function,
    // whose full name is the macro's expansion.
    onMain([t = text(env, s)] { receiveData(t); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(buyProductSuccess)(JNIEnv* env, jclass, jstring s) {
    onMain([t = text(env, s)] { buyProductSuccess(t); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(consumeSuccess)(JNIEnv* env, jclass, jstring s) {
    onMain([t = text(env, s)] { consumeSuccess(t); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(queryDetailSuccess)(JNIEnv* env, jclass, jstring s) {
    onMain([t = text(env, s)] { queryDetailSuccess(t); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(buyProductFail)(JNIEnv*, jclass) {
    // The handler's name differs from the Java method's here: buyProductFail is handled by
    // buyFail.
    onMain([] { buyFail(); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(consumeFail)(JNIEnv*, jclass) {
    onMain([] { consumeFail(); });
}
JNIEXPORT void JNICALL GOLF_ACTIVITY(clickReturnButton)(JNIEnv*, jclass) {
    onMain([] { clickReturnButton(); });
}
// Spelled out because the macro covers AppActivity only.
JNIEXPORT void JNICALL
Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_ClientAndroid_watchAdSuccess(
    JNIEnv*, jclass) {
    onMain([] { watchAdSuccess(); });
}
JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_OnFacebookLoginSuccess(JNIEnv* env, jclass, jstring id,
                                                                         jstring name, jstring picture) {
    // All three strings are copied before the hand-over, so the handler sees one consistent set.
    onMain([i = text(env, id), n = text(env, name), p = text(env, picture)] {
        OnFacebookLoginSuccess(i, n, p);
    });
}
JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_OnFacebookLoginFail(JNIEnv*, jclass) {
    onMain([] { OnFacebookLoginFail(); });
}

}  // extern "C"

namespace platform::jni {

namespace {
// Builds one registration entry from a function of whatever parameter list. The casts remove type
// checking, so nothing at build time compares the signature text with the function's real
// parameters; keep the two in step by hand.
template <typename F>
JNINativeMethod native(const char* name, const char* signature, F fn) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature),
                           reinterpret_cast<void*>(fn)};
}
}  // namespace

// Binds the functions explicitly, so the JVM does not have to find them by symbol name in a
// library loaded from Java.
int registerGameNatives() {
    const char* str = "(Ljava/lang/String;)V";
    const std::pair<const char*, std::vector<JNINativeMethod>> tables[] = {
        {kAppActivityClass,
         {native("receiveData", str, GOLF_ACTIVITY(receiveData)),
          native("buyProductSuccess", str, GOLF_ACTIVITY(buyProductSuccess)),
          native("consumeSuccess", str, GOLF_ACTIVITY(consumeSuccess)),
          native("queryDetailSuccess", str, GOLF_ACTIVITY(queryDetailSuccess)),
          native("buyProductFail", "()V", GOLF_ACTIVITY(buyProductFail)),
          native("consumeFail", "()V", GOLF_ACTIVITY(consumeFail)),
          native("clickReturnButton", "()V", GOLF_ACTIVITY(clickReturnButton))}},
        {kClientAndroidClass,
         {native(
             "watchAdSuccess", "()V",
             Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_ClientAndroid_watchAdSuccess)}},
        {kPvpAgentClass,
         {native("OnFacebookLoginSuccess", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 Java_com_ostrevo_pvp_Agent_OnFacebookLoginSuccess),
          native("OnFacebookLoginFail", "()V", Java_com_ostrevo_pvp_Agent_OnFacebookLoginFail),
          // The multiplayer SDK's side of the same class (pvp/PVPAgentJni.cpp).
          native("OnFacebookLoginFinished", "(ILjava/lang/String;Ljava/lang/String;J)V",
                 Java_com_ostrevo_pvp_Agent_OnFacebookLoginFinished),
          native("CppOnPause", "()V", Java_com_ostrevo_pvp_Agent_CppOnPause),
          native("CppOnResume", "()V", Java_com_ostrevo_pvp_Agent_CppOnResume)}},
    };
    // Counts classes, not methods, so the result is 0 to 3: with only the Agent class absent it is
    // 2. installJvmPlatform treats 0 as a failure.
    int registered = 0;
    for (const auto& [cls, methods] : tables)
        if (JvmHost::registerNatives(cls, methods)) ++registered;
    return registered;
}

}  // namespace platform::jni

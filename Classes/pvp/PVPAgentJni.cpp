/*
 * Receives the Java side's calls on whatever thread they come in, and forwards them to the
 * PVPAgent handlers on the main thread through one helper.
 */
#include "pvp/PVPAgentJni.h"

#include <functional>
#include <string>

#include "base/MainThreadQueue.h"
#include "platform/jni/JniPlatform.h"
#include "platform/jni/JvmHost.h"
#include "pvp/PVPAgent.h"

namespace {
// On the main thread the handler has finished before Java gets control back; from another thread
// it is queued and runs later, so it must own what it captures.
void onMain(std::function<void()> handler) {
    if (platform::jni::onMainThread())
        handler();
    else
        eng::MainThreadQueue::instance().post(std::move(handler));
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_OnFacebookLoginFinished(JNIEnv* env, jclass, jint loggedIn,
                                                                          jstring accessToken, jstring userId,
                                                                          jlong expires) {
    // The strings are converted here, while env and the local references are still valid; a queued
    // handler could no longer use them.
    onMain(
        [loggedIn, token = platform::jni::toUtf8(env, accessToken), id = platform::jni::toUtf8(env, userId),
         expires] { PVPAgent::OnFacebookLoginFinished(loggedIn, token, id, static_cast<int64_t>(expires)); });
}

JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_CppOnPause(JNIEnv*, jclass) {
    onMain([] { PVPAgent::CppOnPause(); });
}

JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_CppOnResume(JNIEnv*, jclass) {
    onMain([] { PVPAgent::CppOnResume(); });
}

}  // extern "C"

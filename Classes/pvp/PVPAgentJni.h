#pragma once
// The exported natives of "com/ostrevo/pvp/Agent" that reach the SDK (registered with the game's
// other natives by the JNI bridge). Each copies its strings and hands the call to the main thread.
#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_OnFacebookLoginFinished(JNIEnv* env, jclass, jint loggedIn,
                                                                          jstring accessToken, jstring userId,
                                                                          jlong expires);
JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_CppOnPause(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_ostrevo_pvp_Agent_CppOnResume(JNIEnv*, jclass);
}

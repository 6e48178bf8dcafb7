package com.ostrevo.pvp;

import golfstandin.Recorder;

/**
 * Stand-in of the multiplayer agent: the Facebook sign-in and its results (to the start screen
 * and to the multiplayer SDK), the device id, the store of the SDK's sign-in record, share and
 * invite.
 */
public final class Agent {
    private Agent() {}

    private static volatile String autoLoginInfo = "";

    public static native void OnFacebookLoginSuccess(String id, String name, String picture);
    public static native void OnFacebookLoginFail();
    public static native void OnFacebookLoginFinished(int loggedIn, String accessToken, String userId, long expires);
    public static native void CppOnPause();
    public static native void CppOnResume();

    /** Whether the multiplayer SDK's result (OnFacebookLoginFinished) follows a Facebook answer. */
    private static boolean sdkHears() {
        return Recorder.answerOf("facebook.sdk", "no").equals("yes");
    }

    public static String GetDeviceID() {
        Recorder.record("Agent.GetDeviceID()");
        return Recorder.answerOf("device.id", "jvm-device-1");
    }

    public static String GetAutoLoginInfo() {
        Recorder.record("Agent.GetAutoLoginInfo()");
        return autoLoginInfo;
    }

    public static void SetAutoLoginInfo(String text) {
        Recorder.record("Agent.SetAutoLoginInfo()");
        autoLoginInfo = text;
    }

    public static void facebookShare(String path) {
        Recorder.record("Agent.facebookShare(" + path + ")");
    }

    public static void facebookInviteFriends() {
        Recorder.record("Agent.facebookInviteFriends()");
    }

    public static void facebookLogin() {
        Recorder.record("Agent.facebookLogin()");
        String answer = Recorder.answerOf("facebook", "succeed");
        if (answer.equals("succeed")) {
            final String id = Recorder.answerOf("facebook.id", "10001");
            final String name = Recorder.answerOf("facebook.name", "Jvm Player");
            // The picture lies on the reference server when the game is started with
            // -Dgolfstandin.pictureBase=http://127.0.0.1:PORT; the address is escaped as the
            // platform's JSON escapes it.
            final String base = System.getProperty("golfstandin.pictureBase", "http://127.0.0.1");
            final String url = (base + "/picture/" + id + ".png").replace("/", "\\/");
            final String picture = Recorder.answerOf("facebook.picture", "{\"data\":{\"url\":\"" + url + "\"}}");
            Recorder.later("facebook", () -> OnFacebookLoginSuccess(id, name, picture));
            if (sdkHears()) Recorder.later("facebook.sdk", () -> OnFacebookLoginFinished(1, "jvm-facebook-token-" + id, id, 0L));
        } else if (answer.equals("fail")) {
            Recorder.later("facebook", Agent::OnFacebookLoginFail);
            if (sdkHears()) Recorder.later("facebook.sdk", () -> OnFacebookLoginFinished(0, "", "", 0L));
        }
    }
}

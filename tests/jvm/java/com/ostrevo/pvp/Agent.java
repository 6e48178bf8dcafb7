package com.ostrevo.pvp;

import golfstandin.Recorder;

/** Stand-in of the multiplayer agent: the Facebook sign-in and its results. */
public final class Agent {
    private Agent() {}

    public static native void OnFacebookLoginSuccess(String id, String name, String picture);
    public static native void OnFacebookLoginFail();

    public static void facebookLogin() {
        Recorder.record("Agent.facebookLogin()");
        String answer = Recorder.answerOf("facebook", "succeed");
        if (answer.equals("succeed")) {
            final String id = Recorder.answerOf("facebook.id", "10001");
            final String name = Recorder.answerOf("facebook.name", "Jvm Player");
            final String picture = Recorder.answerOf("facebook.picture",
                    "{\"data\":{\"url\":\"http:\\/\\/127.0.0.1\\/picture\\/10001.png\"}}");
            Recorder.later("facebook", () -> OnFacebookLoginSuccess(id, name, picture));
        } else if (answer.equals("fail")) {
            Recorder.later("facebook", Agent::OnFacebookLoginFail);
        }
    }
}

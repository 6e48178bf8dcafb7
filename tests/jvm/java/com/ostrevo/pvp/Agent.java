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
            // The picture lies on the reference server when the game is started with
            // -Dgolfstandin.pictureBase=http://127.0.0.1:PORT; the address is escaped as the
            // platform's JSON escapes it.
            final String base = System.getProperty("golfstandin.pictureBase", "http://127.0.0.1");
            final String url = (base + "/picture/" + id + ".png").replace("/", "\\/");
            final String picture = Recorder.answerOf("facebook.picture", "{\"data\":{\"url\":\"" + url + "\"}}");
            Recorder.later("facebook", () -> OnFacebookLoginSuccess(id, name, picture));
        } else if (answer.equals("fail")) {
            Recorder.later("facebook", Agent::OnFacebookLoginFail);
        }
    }
}

package tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire;

import golfstandin.Recorder;

/** Stand-in of the rewarded video. */
public final class ClientAndroid {
    private ClientAndroid() {}

    public static native void watchAdSuccess();

    public static boolean isVideoReady() {
        Recorder.record("ClientAndroid.isVideoReady()");
        return Recorder.answerOf("videoReady", "yes").equals("yes");
    }

    public static void showVedioAd() {
        Recorder.record("ClientAndroid.showVedioAd()");
        if (Recorder.answerOf("videoReady", "yes").equals("yes") && Recorder.answerOf("video", "succeed").equals("succeed"))
            Recorder.later("video", ClientAndroid::watchAdSuccess);
    }
}

package tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire;

import golfstandin.Recorder;

/** Stand-in of event reporting and online configuration. */
public final class UMeng {
    private UMeng() {}

    public static void onEvent(String name) {
        Recorder.record("UMeng.onEvent(" + name + ")");
    }

    public static void onEvent(String name, String value) {
        Recorder.record("UMeng.onEvent(" + name + ", " + value + ")");
    }

    public static void startLevel(String level) {
        Recorder.record("UMeng.startLevel(" + level + ")");
    }

    public static void finishLevel(String level) {
        Recorder.record("UMeng.finishLevel(" + level + ")");
    }

    public static void failLevel(String level) {
        Recorder.record("UMeng.failLevel(" + level + ")");
    }

    public static String getUMengOnlineConfig(String key) {
        Recorder.record("UMeng.getUMengOnlineConfig(" + key + ")");
        String value = Recorder.answerOf("config." + key, null);
        return value;
    }
}

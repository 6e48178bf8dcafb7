package golfstandin;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * What the stand-ins of the platform side were called with, and how they answer. The game's test
 * reads the calls with take() and sets answers with answer(key, value); answers arrive later on a
 * thread of their own, as the platform side's callbacks do.
 */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> history = new ArrayList<>();
    private static final Map<String, String> answers = new ConcurrentHashMap<>();

    private Recorder() {}

    private static volatile boolean quiet = false;

    /** Quiet: nothing is recorded (benchmarks call millions of times). */
    public static void setQuiet(boolean q) {
        quiet = q;
    }

    public static void record(String call) {
        if (quiet) return;
        synchronized (calls) {
            calls.add(call);
            history.add(call);
            if (history.size() > 5000) history.subList(0, 1000).clear();
        }
    }

    /** Every call recorded since the last take, one a line, oldest first. */
    public static String take() {
        synchronized (calls) {
            String all = String.join("\n", calls);
            calls.clear();
            return all;
        }
    }

    /** Every call so far (the last 4000 at least), one a line, oldest first; nothing is cleared. */
    public static String peek() {
        synchronized (calls) {
            return String.join("\n", history);
        }
    }

    public static void answer(String key, String value) {
        answers.put(key, value);
    }

    public static void reset() {
        answers.clear();
        take();
    }

    public static String answerOf(String key, String fallback) {
        return answers.getOrDefault(key, fallback);
    }

    /** Runs the answer on a new thread after the configured delay ("delay", milliseconds, or "sync"). */
    public static void later(String name, Runnable answer) {
        // "sync": the answer comes at once, on the calling thread.
        if (answerOf("delay", "5").equals("sync")) {
            answer.run();
            return;
        }
        final long delay = Long.parseLong(answerOf("delay", "5"));
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(delay);
            } catch (InterruptedException e) {
                return;
            }
            answer.run();
        }, "platform-" + name);
        t.setDaemon(true);
        t.start();
    }
}

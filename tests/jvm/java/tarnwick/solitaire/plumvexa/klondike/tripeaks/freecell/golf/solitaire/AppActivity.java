package tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire;

import golfstandin.Recorder;

/** Stand-in of the main activity: the store, logs, store page, mail, exit board and attribution. */
public final class AppActivity {
    private static int orders = 0;

    private AppActivity() {}

    public static native void receiveData(String owned);
    public static native void buyProductSuccess(String text);
    public static native void consumeSuccess(String record);
    public static native void queryDetailSuccess(String details);
    public static native void buyProductFail();
    public static native void consumeFail();
    public static native void clickReturnButton();

    private static synchronized String nextOrder() {
        return String.format("JVM.%04d", ++orders);
    }

    public static void queryAll() {
        Recorder.record("AppActivity.queryAll()");
        final String owned = Recorder.answerOf("owned", "");
        Recorder.later("queryAll", () -> receiveData(owned));
    }

    public static void buyProduct(String id) {
        Recorder.record("AppActivity.buyProduct(" + id + ")");
        String answer = Recorder.answerOf("purchase", "succeed");
        if (answer.equals("succeed")) {
            final String text = id + ":" + nextOrder();
            Recorder.later("buyProduct", () -> buyProductSuccess(text));
        } else if (answer.equals("fail")) {
            Recorder.later("buyProduct", AppActivity::buyProductFail);
        }
    }

    public static void consumeProduct(String id) {
        Recorder.record("AppActivity.consumeProduct(" + id + ")");
        String answer = Recorder.answerOf("consume", "succeed");
        if (answer.equals("succeed")) {
            final String order = nextOrder();
            final String record = "{\"inapp_purchase_data\":{\"orderId\":\"" + order + "\",\"productId\":\"" + id
                    + "\",\"purchaseState\":0},\"inapp_data_signature\":\"anZtLXNpZ25hdHVyZQ==\"}";
            Recorder.later("consumeProduct", () -> consumeSuccess(record));
        } else if (answer.equals("fail")) {
            Recorder.later("consumeProduct", AppActivity::consumeFail);
        }
    }

    public static void queryDetail(String id) {
        Recorder.record("AppActivity.queryDetail(" + id + ")");
        final String details = id + "&&" + Recorder.answerOf("price", "$1.99") + "&&USD";
        Recorder.later("queryDetail", () -> queryDetailSuccess(details));
    }

    public static void urlView(String url) {
        Recorder.record("AppActivity.urlView(" + url + ")");
        if (url.equals("throw")) throw new IllegalStateException("no browser");
    }

    public static void mailTo(String uri) {
        Recorder.record("AppActivity.mailTo(" + uri + ")");
    }

    public static void cPlusPlusLog(String text, boolean flag) {
        Recorder.record("AppActivity.cPlusPlusLog(" + text + ", " + flag + ")");
    }

    public static void showExitGameBoard() {
        Recorder.record("AppActivity.showExitGameBoard()");
    }

    public static void adjustEvent(String token) {
        Recorder.record("AppActivity.adjustEvent(" + token + ")");
    }

    public static void adjustPriceEvent(String token, String currency, double revenue) {
        Recorder.record("AppActivity.adjustPriceEvent(" + token + ", " + currency + ", " + revenue + ")");
    }

    /** The platform's back key. */
    public static void pressBack() {
        Recorder.later("back", AppActivity::clickReturnButton);
    }
}

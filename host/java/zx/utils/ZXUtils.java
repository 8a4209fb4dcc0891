package zx.utils;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * The desktop host of the Orvane library: the bridge class the library calls through JNI.
 *
 * <p>Every platform service is an action code with a text. This host answers as a desktop
 * would: there are no ad networks, stores or dialogs, so ads and videos "play" at once and
 * report as finished, dialogs answer "no", and mail, share, rating, analytics and local
 * notifications are written to a log. The C++ DesktopHost of the library answers the same
 * way, for runs without a JVM; keep the two in step.
 *
 * <p>Settings (a system property, else an environment variable, else the default):
 * <ul>
 *   <li>orvane.store / ORVANE_STORE: the store name, default "Google";
 *   <li>orvane.channel / ORVANE_CHANNEL: the distribution channel, default "Google";
 *   <li>orvane.cache / ORVANE_CACHE_DIR: the cache folder, default $XDG_CACHE_HOME/orvane,
 *       else ~/.cache/orvane; it holds the temporary folder "tmp/" and the log "host.log";
 *   <li>orvane.pictures / ORVANE_PICTURES_DIR: the photo album root, default
 *       $XDG_PICTURES_DIR, else ~/Pictures; each album is a folder in it.
 * </ul>
 *
 * <p>Reports go back through {@link #cppcallback} on the calling thread, from inside the call
 * that caused them, which is the library's GL thread.
 */
public final class ZXUtils {
    private ZXUtils() {}

    /** The library's entry for replies and reports. */
    public static native void cppcallback(int result, String text, int action);

    /** Loads the library: by path, or by name ("orvane") from java.library.path when null. */
    public static void loadLibrary(String path) {
        if (path == null) {
            System.loadLibrary("orvane");
        } else {
            System.load(path);
        }
    }

    public static void cpp_actionvoid(int action, String text) {
        text = text == null ? "" : text;
        writeLog(action, text);
        switch (action) {
            case 16: // back or menu key: the desktop quits
                cppcallback(0, "", 16);
                break;
            case 25: // more-games dialog: shown and closed
                cppcallback(0, "", 68);
                cppcallback(0, "", 69);
                break;
            case 31:
            case 42: // interstitial: starts and closes
                cppcallback(0, "", 119);
                cppcallback(0, "", 120);
                break;
            case 51: // rewarded video: starts, watched to the end, closed
                cppcallback(0, "", 54);
                cppcallback(1, "", 53);
                cppcallback(0, "", 55);
                break;
            default:
                break;
        }
    }

    public static void cpp_actionvoid_callback(int action, int value, String text) {
        text = text == null ? "" : text;
        writeLog(action, text);
        switch (action) {
            case 3: // yes/no: nobody to ask, so no
                cppcallback(0, "N", 3);
                break;
            case 27: // three buttons: the first
            case 30: // photo pickers: nothing picked
                cppcallback(0, "", action);
                break;
            case 90: // video: finished at once
                cppcallback(1, "", 90);
                break;
            default: // 7 (message), 45 and 47 (no recorder): no report
                break;
        }
    }

    public static String cpp_action_retstring(int action, String text) {
        text = text == null ? "" : text;
        switch (action) {
            case 5:
                return albumFolder(text);
            case 28:
                return listFolder(text);
            case 32:
                return "0";
            case 33:
            case 107:
                return "Desktop";
            case 36:
            case 57:
                return "N";
            case 40:
                return temporaryFolder();
            case 52:
            case 118:
                return "1";
            case 64:
            case 104:
                return "Y";
            case 78:
                return setting("orvane.store", "ORVANE_STORE", "Google");
            case 79:
            case 93:
                return "0";
            case 80:
                return systemUptime();
            case 102:
                return "{0,0}";
            case 105:
                return machineId();
            case 106:
                return System.getProperty("os.name") + " " + System.getProperty("os.version");
            case 114:
                return text;
            case 126:
                return setting("orvane.channel", "ORVANE_CHANNEL", "Google");
            default:
                return "";
        }
    }

    /** The device language from the locale settings (LC_ALL, LC_MESSAGES, LANG), "en" by default. */
    public static String getDeviceLanguage() {
        for (String name : new String[] {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            String value = System.getenv(name);
            if (value != null && !value.isEmpty()) return languageOf(value);
        }
        return "en";
    }

    static String languageOf(String locale) {
        int end = locale.length();
        for (char c : new char[] {'_', '.', '@', '-'}) {
            int at = locale.indexOf(c);
            if (at >= 0 && at < end) end = at;
        }
        String language = locale.substring(0, end).toLowerCase(Locale.ROOT);
        if (language.isEmpty() || language.equals("c") || language.equals("posix")) return "en";
        return language;
    }

    private static String setting(String property, String variable, String fallback) {
        String value = System.getProperty(property);
        if (value == null || value.isEmpty()) value = System.getenv(variable);
        return value == null || value.isEmpty() ? fallback : value;
    }

    private static String home() {
        String home = System.getenv("HOME");
        return home == null || home.isEmpty() ? System.getProperty("user.home") : home;
    }

    private static String cacheFolder() {
        String folder = setting("orvane.cache", "ORVANE_CACHE_DIR", "");
        if (!folder.isEmpty()) return trimSlash(folder);
        String xdg = System.getenv("XDG_CACHE_HOME");
        if (xdg != null && !xdg.isEmpty()) return trimSlash(xdg) + "/orvane";
        return home() + "/.cache/orvane";
    }

    private static String picturesFolder() {
        String folder = setting("orvane.pictures", "ORVANE_PICTURES_DIR", "");
        if (!folder.isEmpty()) return trimSlash(folder);
        String xdg = System.getenv("XDG_PICTURES_DIR");
        if (xdg != null && !xdg.isEmpty()) return trimSlash(xdg);
        return home() + "/Pictures";
    }

    private static String trimSlash(String folder) {
        while (folder.length() > 1 && folder.endsWith("/")) folder = folder.substring(0, folder.length() - 1);
        return folder;
    }

    private static String temporaryFolder() {
        String folder = cacheFolder() + "/tmp/";
        new File(folder).mkdirs();
        return folder;
    }

    /** One folder per album under the pictures folder; the name cannot leave it. */
    private static String albumFolder(String album) {
        String name = album.replace("/", "").replace("..", "").trim();
        if (name.isEmpty() || name.equals(".")) name = "Orvane";
        String folder = picturesFolder() + "/" + name;
        new File(folder).mkdirs();
        return folder;
    }

    /** "folder|suffix": each regular file of the folder ending with the suffix, followed by "|". */
    private static String listFolder(String text) {
        int bar = text.lastIndexOf('|');
        String folder = bar < 0 ? text : text.substring(0, bar);
        String suffix = bar < 0 ? "" : text.substring(bar + 1);
        File[] files = new File(folder).listFiles();
        if (files == null) return "";
        List<String> names = new ArrayList<>();
        for (File file : files) {
            String name = file.getName();
            if (file.isFile() && !name.startsWith(".") && name.endsWith(suffix)) names.add(name);
        }
        Collections.sort(names);
        StringBuilder answer = new StringBuilder();
        for (String name : names) answer.append(name).append('|');
        return answer.toString();
    }

    private static String systemUptime() {
        try {
            String text = new String(Files.readAllBytes(Paths.get("/proc/uptime")), StandardCharsets.UTF_8);
            String seconds = text.trim().split("[ .]")[0];
            return seconds.isEmpty() ? "0" : seconds;
        } catch (IOException | RuntimeException e) {
            return "0";
        }
    }

    private static String machineId() {
        try {
            return new String(Files.readAllBytes(Paths.get("/etc/machine-id")), StandardCharsets.UTF_8).trim();
        } catch (IOException | RuntimeException e) {
            return "";
        }
    }

    /** The log's name for an action, or null when the action is not written. */
    static String logCategory(int action) {
        switch (action) {
            case 1:
                return "open";
            case 2:
                return "mail";
            case 8:
                return "share";
            case 17:
            case 34:
                return "album";
            case 22:
            case 23:
                return "rating";
            case 43:
                return "event";
            case 49:
            case 50:
            case 123:
                return "notification";
            default:
                return "action " + action;
        }
    }

    /** One line per call; line breaks and backslashes in the text are escaped. */
    private static synchronized void writeLog(int action, String text) {
        String escaped = text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
        String line = logCategory(action) + ": " + escaped + "\n";
        File folder = new File(cacheFolder());
        folder.mkdirs();
        try (Writer out = new OutputStreamWriter(new FileOutputStream(new File(folder, "host.log"), true),
                     StandardCharsets.UTF_8)) {
            out.write(line);
        } catch (IOException e) {
            System.err.println("zx.utils.ZXUtils: cannot write the host log: " + e.getMessage());
        }
    }
}

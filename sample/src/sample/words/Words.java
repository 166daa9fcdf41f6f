package sample.words;

import java.io.File;
import java.net.URISyntaxException;

/** Lives in words.jar, so that the class path must hold more than one JAR. */
public final class Words {
    private Words() {
    }

    public static String greeting() {
        return "Hello";
    }

    /** The file name of the JAR (or directory) this class was loaded from. */
    public static String origin() {
        try {
            return new File(Words.class.getProtectionDomain().getCodeSource().getLocation().toURI()).getName();
        } catch (URISyntaxException e) {
            return "an unknown place";
        }
    }
}

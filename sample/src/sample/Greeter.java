package sample;

import java.util.Arrays;

import sample.words.Words;

/** The sample application: a greeting built from a class in another JAR. */
public final class Greeter {
    private Greeter() {
    }

    public static void main(String[] args) {
        System.out.println(Words.greeting() + " from the jlaunch sample, run by Java "
                + System.getProperty("java.specification.version") + ".");
        System.out.println("The words came from " + Words.origin() + ", found through $JARS_PATH$.");
        System.out.println("Arguments: " + Arrays.toString(args));
    }
}

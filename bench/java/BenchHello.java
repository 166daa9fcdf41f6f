// The smallest application: main returns at once.
public final class BenchHello {
    public static void main(String[] args) {
    }
}

# Writes the sources of the hundred-class application into OUTPUT_DIR:
# hundred/C000.java .. hundred/C099.java, each a class with a static
# initializer and a method, and hundred/Main.java, whose main calls every
# one of them, so that running it loads and initializes all hundred classes.
#   cmake -DOUTPUT_DIR=<dir> -P generate_hundred.cmake
if(NOT OUTPUT_DIR)
  message(FATAL_ERROR "OUTPUT_DIR is not set")
endif()
set(package_dir ${OUTPUT_DIR}/hundred)
file(REMOVE_RECURSE ${package_dir})
file(MAKE_DIRECTORY ${package_dir})
set(calls "")
foreach(index RANGE 0 99)
  string(LENGTH "${index}" digits)
  math(EXPR padding "3 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(name "C${zeros}${index}")
  math(EXPR size "${index} + 1")
  file(WRITE ${package_dir}/${name}.java
"package hundred;

public final class ${name} {
    private static final int[] TABLE = new int[${size}];

    static {
        for (int i = 0; i < TABLE.length; i++) TABLE[i] = i * ${size} + 7;
    }

    public static int touch(int x) {
        return TABLE[(x & 0x7fffffff) % TABLE.length] ^ x;
    }
}
")
  string(APPEND calls "        sum = ${name}.touch(sum);\n")
endforeach()
file(WRITE ${package_dir}/Main.java
"package hundred;

public final class Main {
    public static void main(String[] args) {
        int sum = args.length;
${calls}        if (sum == 0x7fffffff) System.out.println(sum);
    }
}
")

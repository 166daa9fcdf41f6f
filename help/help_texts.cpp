#include "help/help_texts.h"

#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "platform/platform.h"

// The version that -fullversion reports.
#define JLAUNCH_FULL_VERSION "1.4"

static const char kUsageHeader[] =
    "Usage: %s [-options] class [args...]\n"
    "           (to execute a class)\n"
    "   or  %s [-options] -jar jarfile [args...]\n"
    "           (to execute a jar file)\n"
    "\n"
    "where options include:\n";

static const char kOptionSummary[] =
    "    -cp <class search path of directories and zip/jar files>\n"
    "    -classpath <class search path of directories and zip/jar files>\n"
    "                  A %c separated list of directories, JAR archives,\n"
    "                  and ZIP archives to search for class files.\n"
    "    -D<name>=<value>\n"
    "                  set a system property\n"
    "    -verbose[:class|gc|jni]\n"
    "                  enable verbose output\n"
    "    -version      print product version and exit\n"
    "    -showversion  print product version and continue\n"
    "    -? -help      print this help message\n"
    "    -X            print help on non-standard options\n"
    "    -ea[:<packagename>...|:<classname>]\n"
    "    -enableassertions[:<packagename>...|:<classname>]\n"
    "                  enable assertions\n"
    "    -da[:<packagename>...|:<classname>]\n"
    "    -disableassertions[:<packagename>...|:<classname>]\n"
    "                  disable assertions\n"
    "    -esa | -enablesystemassertions\n"
    "                  enable system assertions\n"
    "    -dsa | -disablesystemassertions\n"
    "                  disable system assertions\n";

static const char kDescriptorHelp[] =
    "\n"
    "With a VUZE file you do not need a (MSDOS) BAT file\n"
    "When you specify the JRE version your vuze file\n"
    "will work on every Windows machine with the installed JRE version\n"
    "independed of the location choosen during installation.\n"
    "Make a copy of java.exe and/or javaw.exe to your program directory.\n"
    "Rename this file(s) to your application name.\n"
    "Create a text file *.vuze in the same directory and with the same name\n"
    "as the renamed java(w) file(s).\n"
    "The vuze file is also recognised when the length of the vuze file name\n"
    "is one character less than the renamed java(w).exe.\n"
    "You can install multiple JRE versions at the same machine without conflicts\n"
    "An error is printed (message box for javaw) when the specifies JRE is not found\n"
    "The command line arguments you specify when you start myapp.exe\n"
    "are send to the main method in your main class\n"
    "\n"
    "row1   JRE version (eg 1.3) or the JRE home dir\n"
    "row2   first argument\n"
    "row3   second argument\n"
    "etc.\n"
    "\n"
    "Lines starting with # are skipped.\n"
    "Warning spaces are not allowed, \"-jar app.jar\" are TWO arguments.\n"
    "\n"
    "example of vuze file.\n"
    "1.3\n"
    "-jar\n"
    "myprogram.jar\n"
    "\n";

static const char kAppendedJarHelp[] =
    "\n"
    "You can create an win32 native exe with an embedded jar file\n"
    "Create a jar file with a main class specified in the manifest file\n"
    "Open a msdos prompt and execute\n"
    "copy /B java(w).exe+myapp.jar myapp.exe\n"
    "Replace \"myapp\" by your own application name\n"
    "The command line arguments you specify when you start myapp.exe\n"
    "are send to the main method in your main class\n"
    "Use javaw for a GUI application and java for a console application\n"
    "This exe file can be used as a normal jar file at none windows platforms\n"
    "Supply a unix script with your distribution\n"
    "and give the \"-jar appname.exe\" argument to the java(w)\n"
    "This version works only when the JRE 1.3 is installed\n"
    "There are no requirements to the location of the JRE\n"
    "Other installed JRE versions do not effect your program\n"
    "An error is printed (message box for javaw) when the JRE 1.3 is not found\n"
    "\n";

// The paragraph that --help adds after the usage text: the options of
// today's java command. %c is the separator of path lists.
static const char kLongOptionHelp[] =
    "\n"
    "and the options of today's java command:\n"
    "    @<file>       read options (and the class) from a file; \"@@\" for a\n"
    "                  leading \"@\"; files are read up to the class, JAR or module\n"
    "    --disable-@files\n"
    "                  read no further argument files\n"
    "    --class-path <path>\n"
    "                  the same as -cp; in every class path an entry <dir>%c*\n"
    "                  stands for the JAR files of <dir>\n"
    "    -p <path>, --module-path <path>\n"
    "                  A %c separated list of directories of modules\n"
    "    --upgrade-module-path <path>\n"
    "    --add-modules <module>[,<module>...]\n"
    "    --limit-modules <module>[,<module>...]\n"
    "    --add-exports <module>/<package>=<target-module>[,...]\n"
    "    --add-opens <module>/<package>=<target-module>[,...]\n"
    "    --add-reads <module>=<target-module>[,...]\n"
    "    --patch-module <module>=<file>[%c<file>...]\n"
    "    --enable-native-access <module>[,<module>...]\n"
    "                  passed to the VM; the value follows the option or \"=\"\n"
    "    -m <module>[/<class>], --module <module>[/<class>]\n"
    "                  run the main class of a module (the one named, or the\n"
    "                  module's own); the arguments after it go to main\n"
    "    --enable-preview\n"
    "                  allow the preview features of the language\n"
    "    --version     print product version to the output stream and exit\n"
    "    --show-version\n"
    "                  print product version to the output stream and continue\n"
    "    --dry-run     create the VM and load the main class, but do not run it\n"
    "    --jlaunch-start-cache[=<folder>]\n"
    "                  keep the runtime's archive of the application's classes\n"
    "                  in the user's cache folder (or <folder>): the first start\n"
    "                  makes it, the later ones start faster\n"
    "    -splash:<image>  passed over: this launcher shows no splash screen\n"
    "    --jlaunch-log <file>, --jlaunch-single-instance <name>,\n"
    "    --jlaunch-java-missing <text>, --jlaunch-java-download <address>\n"
    "                  a log, one instance, the words for a missing Java\n"
    "                  (see the user guide)\n"
    "    --help        print this help message to the output stream\n"
    "The environment variable JDK_JAVA_OPTIONS holds options that go before\n"
    "those of the command line.\n";

static const char kHelpFileName[] = "Xusage.txt";

// The VM help file is copied in pieces of at most this many bytes.
constexpr size_t kCopyPieceSize = 128;

// Lists the entries of one kind (Known or AliasedTo), in table order.
static void PrintVmTypeLines(const KnownVmTable& table, VmKind kind) {
    for (int i = 0; i < table.count; i++) {
        const KnownVm& entry = table.entries[i];
        if (entry.kind != kind) continue;
        if (kind == VmKind::Known) {
            WriteHelpText("    %s\t  to select the \"%s\" VM\n", entry.name, VmTypeOfName(entry.name));
        } else {
            WriteHelpText("    %s\t  is a synonym for the \"%s\" VM  [deprecated]\n", entry.name,
                          VmTypeOfName(entry.alias));
        }
    }
}

void PrintUsageText(const char* programName, const KnownVmTable& table) {
    WriteHelpText(kUsageHeader, programName, programName);
    // Every plain type first, then every synonym: the synonyms are the
    // deprecated names, listed after all the real ones.
    PrintVmTypeLines(table, VmKind::Known);
    PrintVmTypeLines(table, VmKind::AliasedTo);
    WriteHelpText("                  The default VM is %s.\n\n", VmTypeOfName(table.entries[0].name));
    WriteHelpText(kOptionSummary, kPathListSeparator);
}

void PrintLongOptionHelp() {
    WriteHelpText(kLongOptionHelp, kDirSeparator, kPathListSeparator, kPathListSeparator);
}

bool ExtendedHelpPath(TextBuffer path) {
    char* libraryPath = NewLoadedVmLibraryPath();
    bool known = libraryPath != nullptr && path.assign(libraryPath);
    std::free(libraryPath);
    if (!known || !path.cutAtLast(kDirSeparator)) {
        path.clear();
        return false;
    }
    const char separator[] = {kDirSeparator, '\0'};
    FixedText<kPathBufferSize> fileName;
    fileName.assign(separator);
    fileName.append(kHelpFileName);
    // On failure the text stays the library's directory.
    return path.append(fileName.text());
}

// The message for a help file that cannot be had. A path too long for the
// buffer is handled as a file that cannot be opened, since no call could
// open it through the buffer; the message still names the whole path that
// was meant, written out piece by piece. Without a loaded library's path
// there is only the file name to give.
static int ReportMissingHelpFile(bool pathFits, const char* path) {
    if (pathFits) {
        WriteErrorText("Can't open %s\n", path);
    } else if (path[0] != '\0') {
        WriteErrorText("Can't open %s%c%s\n", path, kDirSeparator, kHelpFileName);
    } else {
        WriteErrorText("Can't open %s\n", kHelpFileName);
    }
    return 1;
}

int PrintExtendedOptionHelp() {
    PathText path;
    bool pathFits = ExtendedHelpPath(path);
    FILE* file = pathFits ? OpenTextFile(path.text()) : nullptr;
    if (file == nullptr) return ReportMissingHelpFile(pathFits, path.text());
    FixedText<kCopyPieceSize + 1> piece;
    size_t read;
    while ((read = std::fread(piece.data(), 1, kCopyPieceSize, file)) > 0) {
        piece.terminateAfter(read);
        WriteHelpBytes(piece.text(), read);
    }
    std::fclose(file);
    return 0;
}

void PrintDescriptorHelp() { WriteHelpText("%s", kDescriptorHelp); }

void PrintAppendedJarHelp() { WriteHelpText("%s", kAppendedJarHelp); }

void PrintFullVersion(const char* programName) {
    WriteVersionLine(FormatNewText("%s full version \"" JLAUNCH_FULL_VERSION "\"\n", programName));
}

// testvm: a stand-in for a Java VM library (jvm.dll / libjvm.so).
//
// The launcher's black-box tests load this library instead of a real VM: no
// Windows JRE exists on the build machine, and some paths (missing classes,
// failing JNI calls, odd exit codes) are hard to provoke with a real VM. It
// exports the two JNI invocation functions and implements, over a tiny fake
// object model, exactly the JNI functions the launcher calls (plus
// ExceptionClear). Every other slot of the function tables is a trap that
// names its slot index and aborts, so an unexpected call cannot go unnoticed.
//
// Everything it prints on stdout begins with "testvm: " and uses plain
// printf, so that it interleaves naturally with the launcher's own buffered
// output (both share the C runtime's stdout). Behaviour is steered by
// environment variables, read at the moment they matter:
//   TESTVM_CREATE_RESULT   non-zero: JNI_CreateJavaVM returns this value
//   TESTVM_DETACH_RESULT   DetachCurrentThread returns this value
//   TESTVM_VERSION_CLASS   "props": java/lang/VersionProps instead of
//                          sun/misc/Version; "none": neither class exists
//   (the archive options) -XX:ArchiveClassesAtExit=<file>, and
//                          -XX:+AutoCreateSharedArchive with a -XX:SharedArchiveFile=<file>
//                          that does not exist: DestroyJavaVM writes a small dynamic
//                          archive there; -XX:AOTMode=record with -XX:AOTConfiguration=<file>:
//                          DestroyJavaVM writes a configuration; -XX:AOTMode=create:
//                          JNI_CreateJavaVM writes a small AOT cache at -XX:AOTCache=<file>
//                          and ends the process with status 0, as a real VM does
//   TESTVM_MAIN_WAIT       main of "Desktop" waits until this file exists
//   TESTVM_WINDOW          main of "Desktop" (Windows) shows a window: see ShowApplicationWindow
//   TESTVM_UNCAUGHT_HANDLER "thread": the main thread has a handler of its own
//                          (app.CrashReporter); "default": a default handler
//                          is set (app.DefaultReporter); else neither
//   TESTVM_HANDLER_EXIT    the handler ends the process with this status
//   TESTVM_HANDLER_THROWS  the handler throws a RuntimeException
//   TESTVM_FAIL            GetStringUTFChars, NewStringUTF, NewString, NewObjectArray,
//                          ToReflectedMethod, NewByteArray, Throwable.toString or
//                          FindClass:<name> fail with a pending OutOfMemoryError "injected"
//
// A String keeps what it was made from, so that the tests see exactly what
// the launcher handed over: a String of UTF-16 code units (NewString) prints
// as its characters, those outside printable ASCII as \uXXXX; a String of
// bytes (String(byte[]), NewStringUTF) prints as its bytes, those outside
// printable ASCII as \xHH, since the double decodes with no charset at all.
//
// Every exception it throws is a java/lang/Throwable: toString() of any of
// them gives "<class name with dots>" or "<class name with dots>: <message>".
//
// The boot layer of modules: the modules named at creation by
// -Djdk.module.main=<module> and --add-modules=<module>,<module>... are in
// it when the double knows them: "app" (main class app.Main in its
// descriptor, classes app.Main and app.Second) and "greeting" (no main class,
// class greeting.Greeting). ModuleLayer.boot().findModule, Optional,
// Module.getDescriptor, ModuleDescriptor.mainClass and Class.forName(Module,
// String) work on them.
//
// The launched classes of the main-method rules of Java 25: StaticNoArgs
// (static main()), InstanceMain (instance main(String[])), InstanceNoArgs
// (instance main()), InheritsMain (main(String[]) inherited from the
// abstract AbstractBase), PrivateMain (private static main(String[]) and
// static main()), NoConstructor (instance main(), private constructor),
// MainInterface (a default main() in an interface), FailsInit (its
// initializer throws on the first method lookup), launched.PackageMainSub
// (its own main(), and the main(String[]) of package access of its
// superclass other.PackageMainBase, which another package's class does not
// inherit). Method.getDeclaringClass and Class.getPackage (one Package
// object for each package name) serve the test of package access. Their mains print what
// they are and what they got. Agents: app.Agent (agentmain(String)),
// app.InstrumentedAgent (agentmain(String, Instrumentation)),
// app.ThrowingAgent and app.NoAgentMain. Thread, ThreadGroup and the
// uncaught-exception handlers follow TESTVM_UNCAUGHT_HANDLER;
// ModuleFinder.ofSystem().findAll() holds five modules, not sorted.
//
// Objects live on the heap and are never freed; a local reference is simply
// the object's address.

#define _JNI_IMPLEMENTATION_
#include <jni.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Object model

constexpr unsigned objectMagic = 0x7e57f00d;
constexpr int modifierPublic = 1;
constexpr int modifierPrivate = 2;
constexpr int modifierStatic = 8;
constexpr int modifierInterface = 0x200;
constexpr int modifierAbstract = 0x400;
constexpr const char* mainSignature = "([Ljava/lang/String;)V";

enum class Kind {
    Class, String, ByteArray, ObjectArray, JarFile, Manifest, Attributes, Method, Throwable,
    ModuleLayer, Optional, Module, ModuleDescriptor, Instance,
};

struct MethodInfo;

struct Object {
    unsigned magic = objectMagic;
    Kind kind;
    std::string className;                 // the class of an instance; for a Class, the class it stands for
    bool deleted = false;                  // DeleteLocalRef was called on its reference
    std::string bytes;                     // String: its bytes, or its modified UTF-8 when made of chars;
                                           // byte[], Throwable message, JarFile contents
    bool madeOfChars = false;              // String: made by NewString from `chars`
    std::u16string chars;                  // String made by NewString: its UTF-16 code units
    bool hasMessage = false;               // Throwable: bytes holds a message
    std::vector<Object*> elements;         // Object[]
    std::string elementClass;              // Object[]
    const MethodInfo* method = nullptr;    // reflected Method
    const Object* jar = nullptr;           // Manifest, Attributes: the JarFile they were read from
    std::vector<char*> utfChars;           // String: texts handed out by GetStringUTFChars
    Object* value = nullptr;               // Optional: its value, or null when empty
    const struct KnownModule* module = nullptr;  // Module, ModuleDescriptor
};

// The modules the double knows.
struct KnownModule {
    const char* name;
    const char* mainClass;              // dotted, or null
    std::vector<std::string> classes;  // slashed
};

const KnownModule knownModules[] = {
    {"app", "app.Main", {"app/Main", "app/Second"}},
    {"greeting", nullptr, {"greeting/Greeting"}},
};

typedef jvalue (*MethodBody)(const MethodInfo& method, Object* self, va_list* args);

struct MethodInfo {
    const char* className;
    const char* name;
    const char* signature;
    int modifiers;
    MethodBody body;
};

JNIEnv_ theEnv;
JavaVM_ theVm;
JNINativeInterface_ nativeTable;
JNIInvokeInterface_ invokeTable;
bool vmDestroyed = false;
bool threadDetached = false;
Object* pendingException = nullptr;
std::map<std::string, Object*> classMirrors;
std::vector<std::string> bootLayerModules;  // the module names given at creation
std::set<std::string> throwableClasses;     // every class the double has thrown an instance of

/// Prints "testvm: <message>" on stderr and aborts: the launcher misused JNI.
[[noreturn]] void Fatal(const char* message, const char* detail) {
    fprintf(stderr, "testvm: %s%s\n", message, detail);
    abort();
}

/// A new heap object of that kind and class.
Object* NewHeapObject(Kind kind, const std::string& className) {
    Object* object = new Object;
    object->kind = kind;
    object->className = className;
    return object;
}

/// The one Class object standing for that class name.
Object* ClassMirror(const std::string& name) {
    Object*& mirror = classMirrors[name];
    if (mirror == nullptr) {
        mirror = NewHeapObject(Kind::Class, name);
    }
    return mirror;
}

/// The class name with '/' written as '.', as Java prints it.
std::string DottedName(std::string name) {
    for (char& c : name) {
        if (c == '/') {
            c = '.';
        }
    }
    return name;
}

/// Makes an exception of that class (slash name) pending; message may be null.
void Throw(const char* className, const char* message) {
    Object* throwable = NewHeapObject(Kind::Throwable, className);
    throwableClasses.insert(className);
    if (message != nullptr) {
        throwable->bytes = message;
        throwable->hasMessage = true;
    }
    pendingException = throwable;
}

/// True when TESTVM_FAIL asks for this call to fail.
bool FailureInjected(const std::string& call) {
    const char* fail = getenv("TESTVM_FAIL");
    return fail != nullptr && call == fail;
}

/// Makes the injected OutOfMemoryError pending.
void ThrowInjectedFailure() {
    Throw("java/lang/OutOfMemoryError", "injected");
}

/// Aborts unless a JNI call through this environment is legal now.
void CheckEnv(JNIEnv* env) {
    if (vmDestroyed) {
        Fatal("call after DestroyJavaVM", "");
    }
    if (env != &theEnv) {
        Fatal("JNI call with a JNIEnv not made by JNI_CreateJavaVM", "");
    }
    if (threadDetached) {
        Fatal("JNI call after DetachCurrentThread", "");
    }
}

/// The object behind a reference the launcher passed, which must be live, non-null and of that kind.
Object* Deref(jobject ref, Kind kind, const char* call) {
    Object* object = reinterpret_cast<Object*>(ref);
    if (object == nullptr) {
        Fatal("null reference passed to ", call);
    }
    if (object->magic != objectMagic) {
        Fatal("invalid reference passed to ", call);
    }
    if (object->deleted) {
        Fatal("deleted local reference passed to ", call);
    }
    if (object->kind != kind) {
        Fatal("reference to the wrong kind of object passed to ", call);
    }
    return object;
}

/// The object behind a non-null, live reference of any kind.
Object* DerefAny(jobject ref, const char* call) {
    Object* object = reinterpret_cast<Object*>(ref);
    if (object == nullptr || object->magic != objectMagic || object->deleted) {
        Fatal("null, invalid or deleted reference passed to ", call);
    }
    return object;
}

/// A reference to the object, as handed to the launcher.
jobject Ref(Object* object) {
    return reinterpret_cast<jobject>(object);
}

/// A jvalue holding an object reference.
jvalue ObjectValue(Object* object) {
    jvalue value;
    value.l = Ref(object);
    return value;
}

/// A jvalue holding an int.
jvalue IntValue(int i) {
    jvalue value;
    value.i = i;
    return value;
}

/// UTF-16 code units as modified UTF-8, as GetStringUTFChars gives them: NUL
/// as two bytes, each surrogate on its own as three.
std::string ModifiedUtf8(const std::u16string& chars) {
    std::string text;
    for (char16_t unit : chars) {
        if (unit != 0 && unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            text += static_cast<char>(0xC0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return text;
}

/// Opens the file a String names for reading. A String of chars names it by
/// its characters (on Windows through the wide API, as a Java runtime does);
/// any other by its bytes.
FILE* OpenNamedFile(const Object* path) {
#ifdef _WIN32
    if (path->madeOfChars) {
        std::wstring wide(path->chars.begin(), path->chars.end());
        return _wfopen(wide.c_str(), L"rb");
    }
#endif
    return fopen(path->bytes.c_str(), "rb");
}

/// The option string of the last -Djava.class.path= that JNI_CreateJavaVM was given.
std::string classPathOption;

/// The classes each class extends or implements.
const std::map<std::string, std::vector<std::string>> supertypes = {
    {"InheritsMain", {"AbstractBase"}},
    {"launched/PackageMainSub", {"other/PackageMainBase"}},
    {"app/CrashReporter", {"java/lang/Thread$UncaughtExceptionHandler"}},
    {"app/DefaultReporter", {"java/lang/Thread$UncaughtExceptionHandler"}},
    {"java/lang/ThreadGroup", {"java/lang/Thread$UncaughtExceptionHandler"}},
};

/// True when `name` is `type` or extends or implements it.
bool IsSubtype(const std::string& name, const std::string& type) {
    if (name == type) return true;
    auto found = supertypes.find(name);
    if (found == supertypes.end()) return false;
    for (const std::string& super : found->second) {
        if (IsSubtype(super, type)) return true;
    }
    return false;
}

/// The environment variable's value, or "".
std::string Variable(const char* name) {
    const char* value = getenv(name);
    return value == nullptr ? "" : value;
}

// ---------------------------------------------------------------------------
// Java methods of the fake classes

/// String(byte[]): the string holds the array's bytes unchanged.
jvalue ConstructString(const MethodInfo&, Object*, va_list* args) {
    Object* array = Deref(va_arg(*args, jobject), Kind::ByteArray, "String(byte[])");
    Object* string = NewHeapObject(Kind::String, "java/lang/String");
    string->bytes = array->bytes;
    return ObjectValue(string);
}

/// Makes the FileNotFoundException of a JAR that cannot be read pending.
void ThrowFileNotFound(const std::string& path) {
    std::string message = path + " (No such file or directory)";
    Throw("java/io/FileNotFoundException", message.c_str());
}

/// JarFile(String): reads the whole file; FileNotFoundException when it cannot.
jvalue ConstructJarFile(const MethodInfo&, Object*, va_list* args) {
    Object* path = Deref(va_arg(*args, jobject), Kind::String, "JarFile(String)");
    FILE* file = OpenNamedFile(path);
    if (file == nullptr) {
        ThrowFileNotFound(path->bytes);
        return ObjectValue(nullptr);
    }
    Object* jar = NewHeapObject(Kind::JarFile, "java/util/jar/JarFile");
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        jar->bytes.append(chunk, got);
    }
    bool readFailed = ferror(file) != 0;  // a directory opens on POSIX but cannot be read
    fclose(file);
    if (readFailed) {
        ThrowFileNotFound(path->bytes);
        return ObjectValue(nullptr);
    }
    return ObjectValue(jar);
}

/// JarFile.getManifest(): null when the file holds no "Manifest-Version:".
jvalue GetManifest(const MethodInfo&, Object* self, va_list*) {
    if (std::string_view(self->bytes).find("Manifest-Version:") == std::string_view::npos) {
        return ObjectValue(nullptr);
    }
    Object* manifest = NewHeapObject(Kind::Manifest, "java/util/jar/Manifest");
    manifest->jar = self;
    return ObjectValue(manifest);
}

/// Manifest.getMainAttributes().
jvalue GetMainAttributes(const MethodInfo&, Object* self, va_list*) {
    Object* attributes = NewHeapObject(Kind::Attributes, "java/util/jar/Attributes");
    attributes->jar = self->jar;
    return ObjectValue(attributes);
}

/// Attributes.getValue(String): the text after "<name>: " up to the line's end; null when absent.
jvalue GetAttributeValue(const MethodInfo&, Object* self, va_list* args) {
    Object* name = Deref(va_arg(*args, jobject), Kind::String, "Attributes.getValue");
    std::string_view contents(self->jar->bytes);
    std::string key = name->bytes + ": ";
    size_t start = contents.find(key);
    if (start == std::string_view::npos) {
        return ObjectValue(nullptr);
    }
    start += key.size();
    size_t end = contents.find_first_of("\r\n", start);
    Object* value = NewHeapObject(Kind::String, "java/lang/String");
    value->bytes = std::string(contents.substr(start, end == std::string_view::npos ? end : end - start));
    return ObjectValue(value);
}

/// Method.getModifiers().
jvalue GetModifiers(const MethodInfo&, Object* self, va_list*) {
    return IntValue(self->method->modifiers);
}

/// sun.misc.Version.print().
jvalue PrintOldVersion(const MethodInfo&, Object*, va_list*) {
    fprintf(stderr, "java version \"1.4.2-testvm\"\n");
    return IntValue(0);
}

/// java.lang.VersionProps.print(boolean): to stderr when true, else to stdout.
jvalue PrintNewVersion(const MethodInfo&, Object*, va_list* args) {
    bool toStandardError = va_arg(*args, int) != 0;
    fprintf(toStandardError ? stderr : stdout, "openjdk version \"25-testvm\"\n");
    return IntValue(0);
}

/// Prints bytes, unprintable ones and those >= 0x80 as \xHH.
void PrintEscapedBytes(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            putchar(c);
        } else {
            printf("\\x%02x", c);
        }
    }
}

/// Prints UTF-16 code units, those outside printable ASCII as \uXXXX.
void PrintEscapedChars(const std::u16string& chars) {
    for (char16_t unit : chars) {
        if (unit >= 0x20 && unit < 0x7f) {
            putchar(static_cast<int>(unit));
        } else {
            printf("\\u%04x", static_cast<unsigned>(unit));
        }
    }
}

/// Prints a String as what it was made of: its characters, or its bytes.
void PrintEscaped(const Object* string) {
    if (string->madeOfChars) {
        PrintEscapedChars(string->chars);
    } else {
        PrintEscapedBytes(string->bytes);
    }
}

/// The String[] handed to main; NullPointerException for null.
Object* MainArguments(va_list* args) {
    Object* array = reinterpret_cast<Object*>(va_arg(*args, jobject));
    if (array == nullptr) {
        Throw("java/lang/NullPointerException", nullptr);
        return nullptr;
    }
    if (array->magic != objectMagic || array->kind != Kind::ObjectArray || array->elementClass != "java/lang/String") {
        Fatal("main called with an argument that is not a String[]", "");
    }
    return array;
}

/// main of the fixture classes that run: lists the class and its arguments.
jvalue PrintMainArguments(const MethodInfo& method, Object*, va_list* args) {
    Object* array = MainArguments(args);
    if (array == nullptr) {
        return IntValue(0);
    }
    printf("testvm: main %s argc=%d\n", method.className, static_cast<int>(array->elements.size()));
    for (size_t i = 0; i < array->elements.size(); ++i) {
        Object* argument = array->elements[i];
        if (argument == nullptr) {
            printf("testvm: arg[%d] is null\n", static_cast<int>(i));
            continue;
        }
        printf("testvm: arg[%d]=", static_cast<int>(i));
        PrintEscaped(argument);
        printf("\n");
    }
    return IntValue(0);
}

/// Handles the messages of the thread's windows for about 20 ms (Windows);
/// sleeps as long elsewhere.
void Pause() {
#ifdef _WIN32
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
#else
    struct timespec pause = {0, 20000000};
    nanosleep(&pause, nullptr);
#endif
}

/// Waits until the file `path` exists, for two minutes at most, after making
/// "<path>.running" to say that main has got there: a test holds a launch
/// in main as long as it needs, and knows when it got there.
void WaitForFile(const std::string& path) {
    if (FILE* running = fopen((path + ".running").c_str(), "w")) fclose(running);
    for (int pauses = 0; pauses < 6000; ++pauses) {
        if (FILE* file = fopen(path.c_str(), "r")) {
            fclose(file);
            return;
        }
        Pause();
    }
    printf("testvm: %s never came\n", path.c_str());
}

#ifdef _WIN32
struct WindowCount {
    HWND own;
    int count;
};

BOOL CALLBACK CountOtherWindow(HWND window, LPARAM context) {
    WindowCount* counted = reinterpret_cast<WindowCount*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && window != counted->own && IsWindowVisible(window)) counted->count++;
    return TRUE;
}

/// Prints how many visible top-level windows of the process there are besides `own`.
void PrintOtherWindows(HWND own) {
    WindowCount counted = {own, 0};
    EnumWindows(CountOtherWindow, reinterpret_cast<LPARAM>(&counted));
    printf("testvm: other windows %d\n", counted.count);
    fflush(stdout);
}

/// TESTVM_WINDOW=<ms>[,open|,minimized]: the other windows are counted; the
/// application's window is shown (or shown minimised); for <ms>
/// milliseconds, then until the file of TESTVM_MAIN_WAIT exists, the
/// thread's messages are handled; the other windows are counted again, and
/// it is told whether the window is minimised at the end.
void ShowApplicationWindow(const char* setting, const char* wait) {
    std::string mode = setting;
    bool minimized = mode.find(",minimized") != std::string::npos;
    bool open = minimized || mode.find(",open") != std::string::npos;
    PrintOtherWindows(nullptr);
    HWND window = nullptr;
    if (open) {
        window = CreateWindowExA(0, "STATIC", "testvm application", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(window, minimized ? SW_SHOWMINNOACTIVE : SW_SHOW);
    }
    DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(atoi(setting))) Pause();
    if (wait != nullptr) WaitForFile(wait);
    PrintOtherWindows(window);
    if (window != nullptr) {
        printf("testvm: window minimized=%s\n", IsIconic(window) ? "yes" : "no");
        DestroyWindow(window);
    }
}
#endif

/// main of "Desktop": lists its arguments as Hello does, then acts as
/// TESTVM_WINDOW says (Windows), or waits for the file of TESTVM_MAIN_WAIT.
jvalue RunDesktopApplication(const MethodInfo& method, Object* self, va_list* args) {
    jvalue listed = PrintMainArguments(method, self, args);
    fflush(stdout);
    const char* wait = getenv("TESTVM_MAIN_WAIT");
#ifdef _WIN32
    if (const char* window = getenv("TESTVM_WINDOW")) {
        ShowApplicationWindow(window, wait);
        return listed;
    }
#endif
    if (wait != nullptr) WaitForFile(wait);
    return listed;
}

/// main of "ClassPath": the class path as the VM reads its option string,
/// decoded with the platform encoding that the JNI specification gives
/// option strings. On Windows that is the process's ANSI code page, which
/// the line names; on POSIX the double keeps the bytes.
jvalue PrintClassPath(const MethodInfo&, Object*, va_list* args) {
    if (MainArguments(args) == nullptr) {
        return IntValue(0);
    }
    std::string value = classPathOption.substr(std::strlen("-Djava.class.path="));
#ifdef _WIN32
    printf("testvm: java.class.path in code page %u=", GetACP());
    std::u16string chars;
    int count = MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
    if (count > 0) {
        std::wstring wide(static_cast<size_t>(count), L'\0');
        MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), &wide[0], count);
        chars.assign(wide.begin(), wide.end());
    }
    PrintEscapedChars(chars);
#else
    printf("testvm: java.class.path as bytes=");
    PrintEscapedBytes(value);
#endif
    printf("\n");
    return IntValue(0);
}

/// Throwable.toString(): the dotted class name, then ": " and the message when it has one.
jvalue ThrowableToString(const MethodInfo&, Object* self, va_list*) {
    if (FailureInjected("Throwable.toString")) {
        ThrowInjectedFailure();
        return ObjectValue(nullptr);
    }
    Object* string = NewHeapObject(Kind::String, "java/lang/String");
    string->bytes = DottedName(self->className);
    if (self->hasMessage) {
        string->bytes += ": " + self->bytes;
    }
    return ObjectValue(string);
}

/// main of "Throws".
jvalue ThrowFromMain(const MethodInfo&, Object*, va_list* args) {
    if (MainArguments(args) != nullptr) {
        Throw("java/lang/IllegalStateException", "thrown by main");
    }
    return IntValue(0);
}

/// A new java.util.Optional holding value (null: empty).
Object* NewOptional(Object* value) {
    Object* optional = NewHeapObject(Kind::Optional, "java/util/Optional");
    optional->value = value;
    return optional;
}

/// ModuleLayer.boot().
jvalue BootLayer(const MethodInfo&, Object*, va_list*) {
    return ObjectValue(NewHeapObject(Kind::ModuleLayer, "java/lang/ModuleLayer"));
}

/// The known module of that name in the boot layer, or null.
const KnownModule* BootModule(const std::string& name) {
    bool inLayer = false;
    for (const std::string& given : bootLayerModules) inLayer = inLayer || given == name;
    if (!inLayer) {
        return nullptr;
    }
    for (const KnownModule& module : knownModules) {
        if (name == module.name) {
            return &module;
        }
    }
    return nullptr;
}

/// ModuleLayer.findModule(String): Optional<Module>.
jvalue FindModule(const MethodInfo&, Object*, va_list* args) {
    Object* name = Deref(va_arg(*args, jobject), Kind::String, "ModuleLayer.findModule");
    const KnownModule* known = BootModule(name->bytes);
    Object* module = nullptr;
    if (known != nullptr) {
        module = NewHeapObject(Kind::Module, "java/lang/Module");
        module->module = known;
    }
    return ObjectValue(NewOptional(module));
}

/// Optional.isPresent().
jvalue OptionalIsPresent(const MethodInfo&, Object* self, va_list*) {
    jvalue result;
    result.z = self->value != nullptr ? JNI_TRUE : JNI_FALSE;
    return result;
}

/// Optional.get(): NoSuchElementException when empty.
jvalue OptionalGet(const MethodInfo&, Object* self, va_list*) {
    if (self->value == nullptr) {
        Throw("java/util/NoSuchElementException", "No value present");
    }
    return ObjectValue(self->value);
}

/// Module.getDescriptor().
jvalue GetModuleDescriptor(const MethodInfo&, Object* self, va_list*) {
    Object* descriptor = NewHeapObject(Kind::ModuleDescriptor, "java/lang/module/ModuleDescriptor");
    descriptor->module = self->module;
    return ObjectValue(descriptor);
}

/// ModuleDescriptor.mainClass(): Optional<String>.
jvalue DescriptorMainClass(const MethodInfo&, Object* self, va_list*) {
    Object* name = nullptr;
    if (self->module->mainClass != nullptr) {
        name = NewHeapObject(Kind::String, "java/lang/String");
        name->bytes = self->module->mainClass;
    }
    return ObjectValue(NewOptional(name));
}

/// Class.forName(Module, String): the class when the module has it, else null.
jvalue ClassForNameInModule(const MethodInfo&, Object*, va_list* args) {
    Object* module = Deref(va_arg(*args, jobject), Kind::Module, "Class.forName(Module, String)");
    Object* name = Deref(va_arg(*args, jobject), Kind::String, "Class.forName(Module, String)");
    std::string slashed = name->bytes;
    for (char& c : slashed) {
        if (c == '.') {
            c = '/';
        }
    }
    printf("testvm: Class.forName %s in module %s\n", name->bytes.c_str(), module->module->name);
    for (const std::string& known : module->module->classes) {
        if (known == slashed && name->bytes.find('/') == std::string::npos) {
            return ObjectValue(ClassMirror(slashed));
        }
    }
    return ObjectValue(nullptr);
}

/// main() of the fixture classes without arguments.
jvalue PrintMainWithoutArguments(const MethodInfo& method, Object* self, va_list*) {
    printf("testvm: main() of %s %s\n", method.className, self == nullptr ? "static" : "on an instance");
    return IntValue(0);
}

/// The instance main(String[]): like the static one, and says it ran on an instance.
jvalue PrintInstanceMainArguments(const MethodInfo& method, Object* self, va_list* args) {
    printf("testvm: instance main of %s on a %s\n", method.className, self->className.c_str());
    return PrintMainArguments(method, self, args);
}

/// A constructor without parameters of a fixture class.
jvalue ConstructInstance(const MethodInfo& method, Object*, va_list*) {
    printf("testvm: new %s\n", method.className);
    return ObjectValue(NewHeapObject(Kind::Instance, method.className));
}

/// Method.getDeclaringClass().
jvalue GetDeclaringClass(const MethodInfo&, Object* self, va_list*) {
    return ObjectValue(ClassMirror(self->method->className));
}

/// Class.getPackage(): the one Package object of the class's package name.
jvalue GetPackage(const MethodInfo&, Object* self, va_list*) {
    static std::map<std::string, Object*> packages;
    size_t slash = self->className.rfind('/');
    std::string name = slash == std::string::npos ? "" : self->className.substr(0, slash);
    Object*& package = packages[name];
    if (package == nullptr) package = NewHeapObject(Kind::Instance, "java/lang/Package");
    return ObjectValue(package);
}

/// Class.getModifiers(): public, and abstract or an interface for the fixtures that are.
jvalue GetClassModifiers(const MethodInfo&, Object* self, va_list*) {
    int modifiers = modifierPublic;
    if (self->className == "AbstractBase") modifiers |= modifierAbstract;
    if (self->className == "MainInterface") modifiers |= modifierAbstract | modifierInterface;
    return IntValue(modifiers);
}

/// The one Thread object, the main thread's.
Object* MainThread() {
    static Object* thread = NewHeapObject(Kind::Instance, "java/lang/Thread");
    return thread;
}

/// Thread.currentThread().
jvalue CurrentThread(const MethodInfo&, Object*, va_list*) { return ObjectValue(MainThread()); }

/// Thread.getUncaughtExceptionHandler(): its own handler, else its thread group.
jvalue GetUncaughtHandler(const MethodInfo&, Object*, va_list*) {
    bool own = Variable("TESTVM_UNCAUGHT_HANDLER") == "thread";
    return ObjectValue(NewHeapObject(Kind::Instance, own ? "app/CrashReporter" : "java/lang/ThreadGroup"));
}

/// Thread.getDefaultUncaughtExceptionHandler(): null unless one is set.
jvalue GetDefaultUncaughtHandler(const MethodInfo&, Object*, va_list*) {
    if (Variable("TESTVM_UNCAUGHT_HANDLER") != "default") return ObjectValue(nullptr);
    return ObjectValue(NewHeapObject(Kind::Instance, "app/DefaultReporter"));
}

/// uncaughtException(Thread, Throwable) of the handlers and of the thread
/// group, which passes it to the default handler or prints it as the VM does.
jvalue UncaughtException(const MethodInfo&, Object* self, va_list* args) {
    Object* thread = Deref(va_arg(*args, jobject), Kind::Instance, "uncaughtException");
    Object* thrown = Deref(va_arg(*args, jobject), Kind::Throwable, "uncaughtException");
    if (thread != MainThread()) Fatal("uncaughtException given another thread than the main thread", "");
    std::string handler = self->className;
    if (handler == "java/lang/ThreadGroup") {
        if (Variable("TESTVM_UNCAUGHT_HANDLER") != "default") {
            // What a runtime's ThreadGroup prints: the bytes of ExceptionDescribe.
            std::string name = DottedName(thrown->className);
            fprintf(stderr, "Exception in thread \"main\" %s%s%s\n", name.c_str(), thrown->hasMessage ? ": " : "",
                    thrown->hasMessage ? thrown->bytes.c_str() : "");
            return IntValue(0);
        }
        printf("testvm: the thread group passes the exception on\n");
        handler = "app/DefaultReporter";
    }
    printf("testvm: uncaughtException by %s in thread main: %s%s%s\n", handler.c_str(),
           DottedName(thrown->className).c_str(), thrown->hasMessage ? ": " : "",
           thrown->hasMessage ? thrown->bytes.c_str() : "");
    std::string exitStatus = Variable("TESTVM_HANDLER_EXIT");
    if (!exitStatus.empty()) {
        printf("testvm: the handler ends the process with %s\n", exitStatus.c_str());
        fflush(stdout);
        exit(atoi(exitStatus.c_str()));
    }
    if (!Variable("TESTVM_HANDLER_THROWS").empty()) Throw("java/lang/RuntimeException", "thrown by the handler");
    return IntValue(0);
}

/// The system modules, in the order the double's finder keeps them.
const char* const systemModules[] = {"java.base@25-testvm", "jdk.jfr.streaming@25-testvm", "app", "jdk.jfr@25-testvm",
                                     "greeting@1.0"};

/// ModuleFinder.ofSystem().
jvalue SystemModuleFinder(const MethodInfo&, Object*, va_list*) {
    return ObjectValue(NewHeapObject(Kind::Instance, "java/lang/module/ModuleFinder"));
}

/// ModuleFinder.findAll(): a Set of ModuleReference.
jvalue FindAllModules(const MethodInfo&, Object*, va_list*) {
    Object* set = NewHeapObject(Kind::Instance, "java/util/Set");
    for (const char* module : systemModules) {
        Object* reference = NewHeapObject(Kind::Instance, "java/lang/module/ModuleReference");
        reference->bytes = module;
        set->elements.push_back(reference);
    }
    return ObjectValue(set);
}

/// Set.toArray().
jvalue SetToArray(const MethodInfo&, Object* self, va_list*) {
    Object* array = NewHeapObject(Kind::ObjectArray, "[Ljava/lang/Object;");
    array->elementClass = "java/lang/Object";
    array->elements = self->elements;
    return ObjectValue(array);
}

/// ModuleReference.descriptor().
jvalue ReferenceDescriptor(const MethodInfo&, Object* self, va_list*) {
    Object* descriptor = NewHeapObject(Kind::ModuleDescriptor, "java/lang/module/ModuleDescriptor");
    descriptor->bytes = self->bytes;
    return ObjectValue(descriptor);
}

/// ModuleDescriptor.toNameAndVersion().
jvalue ToNameAndVersion(const MethodInfo&, Object* self, va_list*) {
    Object* text = NewHeapObject(Kind::String, "java/lang/String");
    text->bytes = self->bytes;
    return ObjectValue(text);
}

/// agentmain of the agents: names the agent and its argument.
jvalue AgentMain(const MethodInfo& method, Object*, va_list* args) {
    Object* argument = Deref(va_arg(*args, jobject), Kind::String, "agentmain");
    printf("testvm: agentmain of %s with \"%s\"\n", method.className, argument->bytes.c_str());
    return IntValue(0);
}

/// agentmain of app.ThrowingAgent.
jvalue ThrowFromAgent(const MethodInfo&, Object*, va_list*) {
    Throw("java/lang/IllegalStateException", "thrown by the agent");
    return IntValue(0);
}

/// A class whose name is not ASCII, "Grüße", in modified UTF-8.
constexpr const char* nonAsciiClass = "Gr\xc3\xbc\xc3\x9f" "e";

const MethodInfo methodTable[] = {
    {"java/lang/String", "<init>", "([B)V", modifierPublic, ConstructString},
    {"java/util/jar/JarFile", "<init>", "(Ljava/lang/String;)V", modifierPublic, ConstructJarFile},
    {"java/util/jar/JarFile", "getManifest", "()Ljava/util/jar/Manifest;", modifierPublic, GetManifest},
    {"java/util/jar/Manifest", "getMainAttributes", "()Ljava/util/jar/Attributes;", modifierPublic,
     GetMainAttributes},
    {"java/util/jar/Attributes", "getValue", "(Ljava/lang/String;)Ljava/lang/String;", modifierPublic,
     GetAttributeValue},
    {"java/lang/reflect/Method", "getModifiers", "()I", modifierPublic, GetModifiers},
    {"java/lang/Throwable", "toString", "()Ljava/lang/String;", modifierPublic, ThrowableToString},
    {"sun/misc/Version", "print", "()V", modifierPublic | modifierStatic, PrintOldVersion},
    {"java/lang/VersionProps", "print", "(Z)V", modifierPublic | modifierStatic, PrintNewVersion},
    {"java/lang/ModuleLayer", "boot", "()Ljava/lang/ModuleLayer;", modifierPublic | modifierStatic, BootLayer},
    {"java/lang/ModuleLayer", "findModule", "(Ljava/lang/String;)Ljava/util/Optional;", modifierPublic, FindModule},
    {"java/util/Optional", "isPresent", "()Z", modifierPublic, OptionalIsPresent},
    {"java/util/Optional", "get", "()Ljava/lang/Object;", modifierPublic, OptionalGet},
    {"java/lang/Module", "getDescriptor", "()Ljava/lang/module/ModuleDescriptor;", modifierPublic,
     GetModuleDescriptor},
    {"java/lang/module/ModuleDescriptor", "mainClass", "()Ljava/util/Optional;", modifierPublic,
     DescriptorMainClass},
    {"java/lang/Class", "forName", "(Ljava/lang/Module;Ljava/lang/String;)Ljava/lang/Class;",
     modifierPublic | modifierStatic, ClassForNameInModule},
    {"Hello", "main", mainSignature, modifierPublic | modifierStatic, PrintMainArguments},
    {"Desktop", "main", mainSignature, modifierPublic | modifierStatic, RunDesktopApplication},
    {"app/Second", "main", mainSignature, modifierPublic | modifierStatic, PrintMainArguments},
    {"app/Main", "main", mainSignature, modifierPublic | modifierStatic, PrintMainArguments},
    {"Throws", "main", mainSignature, modifierPublic | modifierStatic, ThrowFromMain},
    {"NotPublic", "main", mainSignature, modifierStatic, PrintMainArguments},
    {"ClassPath", "main", mainSignature, modifierPublic | modifierStatic, PrintClassPath},
    {nonAsciiClass, "main", mainSignature, modifierPublic | modifierStatic, PrintMainArguments},
    {"java/lang/reflect/Constructor", "getModifiers", "()I", modifierPublic, GetModifiers},
    {"java/lang/Class", "getModifiers", "()I", modifierPublic, GetClassModifiers},
    {"java/lang/reflect/Method", "getDeclaringClass", "()Ljava/lang/Class;", modifierPublic, GetDeclaringClass},
    {"java/lang/Class", "getPackage", "()Ljava/lang/Package;", modifierPublic, GetPackage},
    {"other/PackageMainBase", "main", mainSignature, 0, PrintInstanceMainArguments},
    {"launched/PackageMainSub", "main", "()V", 0, PrintMainWithoutArguments},
    {"launched/PackageMainSub", "<init>", "()V", modifierPublic, ConstructInstance},
    {"StaticNoArgs", "main", "()V", modifierStatic, PrintMainWithoutArguments},
    {"InstanceMain", "main", mainSignature, modifierPublic, PrintInstanceMainArguments},
    {"InstanceMain", "<init>", "()V", modifierPublic, ConstructInstance},
    {"InstanceNoArgs", "main", "()V", 0, PrintMainWithoutArguments},
    {"InstanceNoArgs", "<init>", "()V", 0, ConstructInstance},
    {"AbstractBase", "main", mainSignature, modifierPublic, PrintInstanceMainArguments},
    {"AbstractBase", "<init>", "()V", modifierPublic, ConstructInstance},
    {"InheritsMain", "<init>", "()V", modifierPublic, ConstructInstance},
    {"PrivateMain", "main", mainSignature, modifierPrivate | modifierStatic, PrintMainArguments},
    {"PrivateMain", "main", "()V", modifierStatic, PrintMainWithoutArguments},
    {"NoConstructor", "main", "()V", modifierPublic, PrintMainWithoutArguments},
    {"NoConstructor", "<init>", "()V", modifierPrivate, ConstructInstance},
    {"MainInterface", "main", "()V", modifierPublic, PrintMainWithoutArguments},
    {"java/lang/Thread", "currentThread", "()Ljava/lang/Thread;", modifierPublic | modifierStatic, CurrentThread},
    {"java/lang/Thread", "getUncaughtExceptionHandler", "()Ljava/lang/Thread$UncaughtExceptionHandler;",
     modifierPublic, GetUncaughtHandler},
    {"java/lang/Thread", "getDefaultUncaughtExceptionHandler", "()Ljava/lang/Thread$UncaughtExceptionHandler;",
     modifierPublic | modifierStatic, GetDefaultUncaughtHandler},
    {"java/lang/Thread$UncaughtExceptionHandler", "uncaughtException", "(Ljava/lang/Thread;Ljava/lang/Throwable;)V",
     modifierPublic | modifierAbstract, UncaughtException},
    {"java/lang/module/ModuleFinder", "ofSystem", "()Ljava/lang/module/ModuleFinder;", modifierPublic | modifierStatic,
     SystemModuleFinder},
    {"java/lang/module/ModuleFinder", "findAll", "()Ljava/util/Set;", modifierPublic, FindAllModules},
    {"java/util/Set", "toArray", "()[Ljava/lang/Object;", modifierPublic, SetToArray},
    {"java/lang/module/ModuleReference", "descriptor", "()Ljava/lang/module/ModuleDescriptor;", modifierPublic,
     ReferenceDescriptor},
    {"java/lang/module/ModuleDescriptor", "toNameAndVersion", "()Ljava/lang/String;", modifierPublic, ToNameAndVersion},
    {"app/Agent", "agentmain", "(Ljava/lang/String;)V", modifierPublic | modifierStatic, AgentMain},
    {"app/InstrumentedAgent", "agentmain", "(Ljava/lang/String;Ljava/lang/instrument/Instrumentation;)V",
     modifierPublic | modifierStatic, AgentMain},
    {"app/ThrowingAgent", "agentmain", "(Ljava/lang/String;)V", modifierPublic | modifierStatic, ThrowFromAgent},
};

/// True when FindClass knows the class; the version classes depend on TESTVM_VERSION_CLASS.
bool ClassExists(const std::string& name) {
    static const char* const fixedClasses[] = {
        "java/lang/String", "java/util/jar/JarFile", "java/util/jar/Manifest", "java/util/jar/Attributes",
        "java/lang/reflect/Method", "Hello", "Desktop", "app/Main", "Throws", "NotPublic", "NoMain", "NoMainQuiet",
        "java/lang/ModuleLayer", "java/util/Optional", "java/lang/Module", "java/lang/module/ModuleDescriptor",
        "java/lang/Class",
        "ClassPath", nonAsciiClass,
        "java/lang/NoSuchMethodError", "java/lang/Thread", "java/lang/ThreadGroup",
        "java/lang/Thread$UncaughtExceptionHandler", "java/lang/module/ModuleFinder", "java/util/Set",
        "java/lang/module/ModuleReference", "StaticNoArgs", "InstanceMain", "InstanceNoArgs", "AbstractBase",
        "InheritsMain", "PrivateMain", "NoConstructor", "MainInterface", "FailsInit", "app/Agent",
        "launched/PackageMainSub", "other/PackageMainBase",
        "app/InstrumentedAgent", "app/ThrowingAgent", "app/NoAgentMain",
    };
    for (const char* known : fixedClasses) {
        if (name == known) {
            return true;
        }
    }
    const char* versionClass = getenv("TESTVM_VERSION_CLASS");
    std::string variant = versionClass == nullptr ? "" : versionClass;
    if (name == "sun/misc/Version") {
        return variant != "props" && variant != "none";
    }
    return name == "java/lang/VersionProps" && variant == "props";
}

/// True when the method belongs to that class: declared by it or a class it
/// extends or implements (constructors excepted), or by
/// java/lang/Throwable and inherited by one of the thrown classes.
bool MethodOfClass(const MethodInfo& method, const std::string& className) {
    // Constructors belong to their own class alone; other methods are inherited.
    if (strcmp(method.name, "<init>") == 0) {
        return className == method.className;
    }
    if (IsSubtype(className, method.className)) {
        return true;
    }
    return strcmp(method.className, "java/lang/Throwable") == 0 && throwableClasses.count(className) != 0;
}

/// The method of that class, name, signature and staticness; null when there is none.
const MethodInfo* LookUpMethod(const std::string& className, const char* name, const char* signature, bool isStatic) {
    for (const MethodInfo& method : methodTable) {
        bool methodIsStatic = (method.modifiers & modifierStatic) != 0;
        if (MethodOfClass(method, className) && strcmp(name, method.name) == 0 &&
            strcmp(signature, method.signature) == 0 && methodIsStatic == isStatic) {
            return &method;
        }
    }
    return nullptr;
}

/// The method behind a jmethodID, which must come from GetMethodID or GetStaticMethodID.
const MethodInfo& DerefMethod(jmethodID id, const char* call) {
    const MethodInfo* method = reinterpret_cast<const MethodInfo*>(id);
    for (const MethodInfo& known : methodTable) {
        if (method == &known) {
            return known;
        }
    }
    Fatal("invalid method ID passed to ", call);
}

/// The return type character of a method's signature.
char ReturnType(const MethodInfo& method) {
    return strchr(method.signature, ')')[1];
}

/// Aborts unless the method suits the call: belongs to the class, is static or not, returns that kind.
void CheckCall(const MethodInfo& method, const std::string& className, bool isStatic, const char* returnTypes,
               const char* call) {
    if (!MethodOfClass(method, className)) {
        Fatal("method of another class passed to ", call);
    }
    if (((method.modifiers & modifierStatic) != 0) != isStatic) {
        Fatal("method of the wrong staticness passed to ", call);
    }
    if (strchr(returnTypes, ReturnType(method)) == nullptr) {
        Fatal("method of the wrong return type passed to ", call);
    }
}

/// Runs a method body on the call's variadic arguments.
jvalue Invoke(const MethodInfo& method, Object* self, va_list* args) {
    return method.body(method, self, args);
}

// ---------------------------------------------------------------------------
// The JNI functions the launcher uses, with the published JNI meanings; each
// aborts with a message when called with a handle or reference that a real
// VM would crash on or silently misread.

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    CheckEnv(env);
    printf("testvm: FindClass %s\n", name);
    if (FailureInjected(std::string("FindClass:") + name)) {
        ThrowInjectedFailure();
        return nullptr;
    }
    if (!ClassExists(name)) {
        Throw("java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    return static_cast<jclass>(Ref(ClassMirror(name)));
}

jmethodID JNICALL GetMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, "GetMethodID");
    const MethodInfo* method = LookUpMethod(mirror->className, name, signature, false);
    if (method == nullptr) {
        Throw("java/lang/NoSuchMethodError", name);
    }
    return reinterpret_cast<jmethodID>(const_cast<MethodInfo*>(method));
}

jmethodID JNICALL GetStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, "GetStaticMethodID");
    static bool initialized = false;
    if (mirror->className == "FailsInit" && !initialized) {
        initialized = true;
        Throw("java/lang/ExceptionInInitializerError", nullptr);
        return nullptr;
    }
    if (mirror->className == "NoMainQuiet") {
        return nullptr;
    }
    const MethodInfo* method = LookUpMethod(mirror->className, name, signature, true);
    if (method == nullptr) {
        Throw("java/lang/NoSuchMethodError", name);
    }
    return reinterpret_cast<jmethodID>(const_cast<MethodInfo*>(method));
}

jclass JNICALL GetObjectClass(JNIEnv* env, jobject obj) {
    CheckEnv(env);
    Object* object = DerefAny(obj, "GetObjectClass");
    const char* name = object->kind == Kind::Class ? "java/lang/Class" : object->className.c_str();
    return static_cast<jclass>(Ref(ClassMirror(name)));
}

jobject JNICALL NewObject(JNIEnv* env, jclass cls, jmethodID methodID, ...) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, "NewObject");
    const MethodInfo& method = DerefMethod(methodID, "NewObject");
    CheckCall(method, mirror->className, false, "V", "NewObject");
    if (strcmp(method.name, "<init>") != 0) {
        Fatal("NewObject called with a method that is not a constructor: ", method.name);
    }
    va_list args;
    va_start(args, methodID);
    jvalue result = Invoke(method, nullptr, &args);
    va_end(args);
    return result.l;
}

jbyteArray JNICALL NewByteArray(JNIEnv* env, jsize length) {
    CheckEnv(env);
    if (FailureInjected("NewByteArray")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    if (length < 0) {
        Throw("java/lang/NegativeArraySizeException", std::to_string(length).c_str());
        return nullptr;
    }
    Object* array = NewHeapObject(Kind::ByteArray, "[B");
    array->bytes.assign(static_cast<size_t>(length), '\0');
    return static_cast<jbyteArray>(Ref(array));
}

void JNICALL SetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize length, const jbyte* buffer) {
    CheckEnv(env);
    Object* object = Deref(array, Kind::ByteArray, "SetByteArrayRegion");
    jsize size = static_cast<jsize>(object->bytes.size());
    if (start < 0 || length < 0 || start > size - length) {
        Throw("java/lang/ArrayIndexOutOfBoundsException", "Array region out of bounds");
        return;
    }
    if (length > 0) {
        memcpy(&object->bytes[static_cast<size_t>(start)], buffer, static_cast<size_t>(length));
    }
}

jobjectArray JNICALL NewObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject initialElement) {
    CheckEnv(env);
    Object* mirror = Deref(elementClass, Kind::Class, "NewObjectArray");
    Object* initial = initialElement == nullptr ? nullptr : DerefAny(initialElement, "NewObjectArray");
    if (FailureInjected("NewObjectArray")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    if (length < 0) {
        Throw("java/lang/NegativeArraySizeException", std::to_string(length).c_str());
        return nullptr;
    }
    Object* array = NewHeapObject(Kind::ObjectArray, "[L" + mirror->className + ";");
    array->elementClass = mirror->className;
    array->elements.assign(static_cast<size_t>(length), initial);
    return static_cast<jobjectArray>(Ref(array));
}

void JNICALL SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
    CheckEnv(env);
    Object* object = Deref(array, Kind::ObjectArray, "SetObjectArrayElement");
    Object* element = value == nullptr ? nullptr : DerefAny(value, "SetObjectArrayElement");
    if (index < 0 || static_cast<size_t>(index) >= object->elements.size()) {
        std::string message = "Index " + std::to_string(index) + " out of bounds for length " +
                              std::to_string(object->elements.size());
        Throw("java/lang/ArrayIndexOutOfBoundsException", message.c_str());
        return;
    }
    if (element != nullptr && object->elementClass != "java/lang/Object" &&
        element->className != object->elementClass) {
        Throw("java/lang/ArrayStoreException", DottedName(element->className).c_str());
        return;
    }
    object->elements[static_cast<size_t>(index)] = element;
}

void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
    CheckEnv(env);
    if (ref == nullptr) {
        return;
    }
    Object* object = DerefAny(ref, "DeleteLocalRef");
    // Class objects are shared by every FindClass of the same name, so their
    // references are not tracked.
    if (object->kind != Kind::Class) {
        object->deleted = true;
    }
}

/// An instance method call: checks the object and the method, then runs it.
jvalue CallInstance(JNIEnv* env, jobject obj, jmethodID methodID, const char* returnTypes, const char* call,
                    va_list* args) {
    CheckEnv(env);
    Object* self = DerefAny(obj, call);
    const MethodInfo& method = DerefMethod(methodID, call);
    // A Class object is an instance of java/lang/Class, whatever class it stands for.
    CheckCall(method, self->kind == Kind::Class ? "java/lang/Class" : self->className, false, returnTypes, call);
    return Invoke(method, self, args);
}

/// A static method call: checks the class and the method, then runs it.
jvalue CallStatic(JNIEnv* env, jclass cls, jmethodID methodID, const char* returnTypes, const char* call,
                  va_list* args) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, call);
    const MethodInfo& method = DerefMethod(methodID, call);
    CheckCall(method, mirror->className, true, returnTypes, call);
    return Invoke(method, nullptr, args);
}

jobject JNICALL CallObjectMethod(JNIEnv* env, jobject obj, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jvalue result = CallInstance(env, obj, methodID, "L[", "CallObjectMethod", &args);
    va_end(args);
    return result.l;
}

jobject JNICALL CallObjectMethodV(JNIEnv* env, jobject obj, jmethodID methodID, va_list args) {
    va_list copy;
    va_copy(copy, args);
    jvalue result = CallInstance(env, obj, methodID, "L[", "CallObjectMethodV", &copy);
    va_end(copy);
    return result.l;
}

jobject JNICALL CallStaticObjectMethodV(JNIEnv* env, jclass cls, jmethodID methodID, va_list args) {
    va_list copy;
    va_copy(copy, args);
    jvalue result = CallStatic(env, cls, methodID, "L[", "CallStaticObjectMethodV", &copy);
    va_end(copy);
    return result.l;
}

jint JNICALL CallIntMethod(JNIEnv* env, jobject obj, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jvalue result = CallInstance(env, obj, methodID, "I", "CallIntMethod", &args);
    va_end(args);
    return result.i;
}

jboolean JNICALL CallBooleanMethod(JNIEnv* env, jobject obj, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jvalue result = CallInstance(env, obj, methodID, "Z", "CallBooleanMethod", &args);
    va_end(args);
    return result.z;
}

void JNICALL CallStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    CallStatic(env, cls, methodID, "V", "CallStaticVoidMethod", &args);
    va_end(args);
}

jobject JNICALL CallStaticObjectMethod(JNIEnv* env, jclass cls, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jvalue result = CallStatic(env, cls, methodID, "L[", "CallStaticObjectMethod", &args);
    va_end(args);
    return result.l;
}

jobject JNICALL ToReflectedMethod(JNIEnv* env, jclass cls, jmethodID methodID, jboolean isStatic) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, "ToReflectedMethod");
    const MethodInfo& method = DerefMethod(methodID, "ToReflectedMethod");
    CheckCall(method, mirror->className, isStatic == JNI_TRUE, "VIZL[", "ToReflectedMethod");
    if (FailureInjected("ToReflectedMethod")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    bool constructor = strcmp(method.name, "<init>") == 0;
    Object* reflected =
        NewHeapObject(Kind::Method, constructor ? "java/lang/reflect/Constructor" : "java/lang/reflect/Method");
    reflected->method = &method;
    return Ref(reflected);
}

// The launcher makes only plain ASCII texts this way (others it decodes
// itself, or leaves to String(byte[]) and the default charset), so any
// other byte is a fault.
jstring JNICALL NewStringUTF(JNIEnv* env, const char* utf) {
    CheckEnv(env);
    if (utf == nullptr) Fatal("NewStringUTF given a null text", "");
    for (const char* c = utf; *c != 0; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) Fatal("NewStringUTF given a text that is not ASCII: ", utf);
    }
    if (FailureInjected("NewStringUTF")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    Object* string = NewHeapObject(Kind::String, "java/lang/String");
    string->bytes = utf;
    return static_cast<jstring>(Ref(string));
}

jstring JNICALL NewString(JNIEnv* env, const jchar* unicode, jsize length) {
    CheckEnv(env);
    if (length < 0 || (unicode == nullptr && length > 0)) Fatal("NewString given no characters or a negative length", "");
    if (FailureInjected("NewString")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    Object* string = NewHeapObject(Kind::String, "java/lang/String");
    string->madeOfChars = true;
    string->chars.assign(reinterpret_cast<const char16_t*>(unicode), static_cast<size_t>(length));
    string->bytes = ModifiedUtf8(string->chars);
    return static_cast<jstring>(Ref(string));
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    CheckEnv(env);
    Object* string = Deref(str, Kind::String, "GetStringUTFChars");
    if (FailureInjected("GetStringUTFChars")) {
        ThrowInjectedFailure();
        return nullptr;
    }
    char* chars = static_cast<char*>(malloc(string->bytes.size() + 1));
    memcpy(chars, string->bytes.c_str(), string->bytes.size() + 1);
    string->utfChars.push_back(chars);
    if (isCopy != nullptr) {
        *isCopy = JNI_TRUE;
    }
    return chars;
}

void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars) {
    CheckEnv(env);
    Object* string = Deref(str, Kind::String, "ReleaseStringUTFChars");
    for (auto it = string->utfChars.begin(); it != string->utfChars.end(); ++it) {
        if (*it == chars) {
            free(*it);
            string->utfChars.erase(it);
            return;
        }
    }
    Fatal("ReleaseStringUTFChars with chars not from GetStringUTFChars of that string", "");
}

jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
    CheckEnv(env);
    return static_cast<jthrowable>(Ref(pendingException));
}

void JNICALL ExceptionDescribe(JNIEnv* env) {
    CheckEnv(env);
    if (pendingException == nullptr) {
        return;
    }
    std::string name = DottedName(pendingException->className);
    if (pendingException->hasMessage) {
        fprintf(stderr, "Exception in thread \"main\" %s: %s\n", name.c_str(), pendingException->bytes.c_str());
    } else {
        fprintf(stderr, "Exception in thread \"main\" %s\n", name.c_str());
    }
    pendingException = nullptr;
}

void JNICALL ExceptionClear(JNIEnv* env) {
    CheckEnv(env);
    pendingException = nullptr;
}

jint JNICALL ThrowObject(JNIEnv* env, jthrowable throwable) {
    CheckEnv(env);
    pendingException = Deref(throwable, Kind::Throwable, "Throw");
    return 0;
}

jboolean JNICALL IsInstanceOf(JNIEnv* env, jobject obj, jclass cls) {
    CheckEnv(env);
    Object* mirror = Deref(cls, Kind::Class, "IsInstanceOf");
    if (obj == nullptr) return JNI_TRUE;
    Object* object = DerefAny(obj, "IsInstanceOf");
    return IsSubtype(object->kind == Kind::Class ? "java/lang/Class" : object->className, mirror->className) ? JNI_TRUE
                                                                                                            : JNI_FALSE;
}

jboolean JNICALL IsSameObject(JNIEnv* env, jobject ref1, jobject ref2) {
    CheckEnv(env);
    if (ref1 != nullptr) DerefAny(ref1, "IsSameObject");
    if (ref2 != nullptr) DerefAny(ref2, "IsSameObject");
    return ref1 == ref2 ? JNI_TRUE : JNI_FALSE;
}

void JNICALL CallVoidMethod(JNIEnv* env, jobject obj, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    CallInstance(env, obj, methodID, "V", "CallVoidMethod", &args);
    va_end(args);
}

jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
    CheckEnv(env);
    Object* object = DerefAny(array, "GetArrayLength");
    if (object->kind == Kind::ByteArray) return static_cast<jsize>(object->bytes.size());
    return static_cast<jsize>(Deref(array, Kind::ObjectArray, "GetArrayLength")->elements.size());
}

jobject JNICALL GetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    CheckEnv(env);
    Object* object = Deref(array, Kind::ObjectArray, "GetObjectArrayElement");
    if (index < 0 || static_cast<size_t>(index) >= object->elements.size()) {
        Throw("java/lang/ArrayIndexOutOfBoundsException", std::to_string(index).c_str());
        return nullptr;
    }
    return Ref(object->elements[static_cast<size_t>(index)]);
}

// ---------------------------------------------------------------------------
// The JavaVM functions the launcher uses

/// Aborts unless the VM handle is ours and the VM still exists.
void CheckVm(JavaVM* vm) {
    if (vmDestroyed) {
        Fatal("call after DestroyJavaVM", "");
    }
    if (vm != &theVm) {
        Fatal("JavaVM call with a handle not made by JNI_CreateJavaVM", "");
    }
}

jint JNICALL DetachCurrentThread(JavaVM* vm) {
    CheckVm(vm);
    printf("testvm: DetachCurrentThread\n");
    const char* forcedResult = getenv("TESTVM_DETACH_RESULT");
    jint result = forcedResult == nullptr ? 0 : atoi(forcedResult);
    threadDetached = result == 0;  // a failed detach leaves the thread attached
    return result;
}

// ---------------------------------------------------------------------------
// The runtime's class archives, as small files with a real archive's first bytes

std::map<std::string, std::string> archiveOptions;  // "-XX:Name" -> value, "-XX:+Name" -> ""

void RecordArchiveOptions(const JavaVMInitArgs* args) {
    archiveOptions.clear();
    for (int i = 0; i < static_cast<int>(args->nOptions); ++i) {
        std::string option = args->options[i].optionString == nullptr ? "" : args->options[i].optionString;
        if (option.compare(0, 4, "-XX:") != 0) continue;
        size_t equals = option.find('=');
        archiveOptions[option.substr(0, equals)] = equals == std::string::npos ? "" : option.substr(equals + 1);
    }
}

bool HasArchiveOption(const char* name) { return archiveOptions.count(name) != 0; }

void WriteArchiveFile(const std::string& path, const char* head, const char* body) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    fwrite(head, 1, 4, file);
    fputs(body, file);
    fclose(file);
}

constexpr const char* dynamicArchiveMagic = "\xa8\xab\x0b\xf0";
constexpr const char* staticArchiveMagic = "\xa2\xab\x0b\xf0";

void WriteArchivesAtExit() {
    if (HasArchiveOption("-XX:ArchiveClassesAtExit")) {
        WriteArchiveFile(archiveOptions["-XX:ArchiveClassesAtExit"], dynamicArchiveMagic, "testvm dynamic archive\n");
    }
    if (HasArchiveOption("-XX:+AutoCreateSharedArchive") && HasArchiveOption("-XX:SharedArchiveFile")) {
        const std::string& path = archiveOptions["-XX:SharedArchiveFile"];
        FILE* existing = fopen(path.c_str(), "rb");
        if (existing != nullptr) {
            fclose(existing);
        } else {
            WriteArchiveFile(path, dynamicArchiveMagic, "testvm dynamic archive\n");
        }
    }
    if (archiveOptions["-XX:AOTMode"] == "record" && HasArchiveOption("-XX:AOTConfiguration")) {
        WriteArchiveFile(archiveOptions["-XX:AOTConfiguration"], "conf", "testvm AOT configuration\n");
    }
}

void CreateAotCacheAndExit() {
    if (archiveOptions["-XX:AOTMode"] != "create" || !HasArchiveOption("-XX:AOTCache")) return;
    WriteArchiveFile(archiveOptions["-XX:AOTCache"], staticArchiveMagic, "testvm AOT cache\n");
    fflush(stdout);
    exit(0);
}

jint JNICALL DestroyJavaVM(JavaVM* vm) {
    CheckVm(vm);
    printf("testvm: DestroyJavaVM\n");
    WriteArchivesAtExit();
    vmDestroyed = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Function tables

/// The trap for a table slot the launcher has no business calling.
template <std::size_t Slot>
[[noreturn]] void JNICALL UnexpectedCall() {
    fprintf(stderr, "testvm: unexpected JNI call %d\n", static_cast<int>(Slot));
    abort();
}

/// Fills slots[0..n) with the trap of each slot's index.
template <std::size_t... Slot>
void FillWithTraps(void** slots, std::index_sequence<Slot...>) {
    ((slots[Slot] = reinterpret_cast<void*>(&UnexpectedCall<Slot>)), ...);
}

/// Overwrites a function table, seen as an array of pointers, with traps.
template <typename Table>
void TrapEverySlot(Table* table) {
    static_assert(sizeof(Table) % sizeof(void*) == 0, "a JNI function table holds only pointers");
    constexpr std::size_t slotCount = sizeof(Table) / sizeof(void*);
    void* slots[slotCount];
    FillWithTraps(slots, std::make_index_sequence<slotCount>());
    memcpy(table, slots, sizeof slots);
}

/// Builds both tables: traps everywhere, then the functions the launcher uses.
void BuildFunctionTables() {
    TrapEverySlot(&nativeTable);
    nativeTable.FindClass = FindClass;
    nativeTable.GetMethodID = GetMethodID;
    nativeTable.GetStaticMethodID = GetStaticMethodID;
    nativeTable.GetObjectClass = GetObjectClass;
    nativeTable.NewObject = NewObject;
    nativeTable.NewByteArray = NewByteArray;
    nativeTable.SetByteArrayRegion = SetByteArrayRegion;
    nativeTable.NewObjectArray = NewObjectArray;
    nativeTable.SetObjectArrayElement = SetObjectArrayElement;
    nativeTable.DeleteLocalRef = DeleteLocalRef;
    nativeTable.CallObjectMethod = CallObjectMethod;
    nativeTable.CallObjectMethodV = CallObjectMethodV;
    nativeTable.CallStaticObjectMethodV = CallStaticObjectMethodV;
    nativeTable.CallIntMethod = CallIntMethod;
    nativeTable.CallStaticVoidMethod = CallStaticVoidMethod;
    nativeTable.CallStaticObjectMethod = CallStaticObjectMethod;
    nativeTable.CallBooleanMethod = CallBooleanMethod;
    nativeTable.ToReflectedMethod = ToReflectedMethod;
    nativeTable.NewStringUTF = NewStringUTF;
    nativeTable.NewString = NewString;
    nativeTable.GetStringUTFChars = GetStringUTFChars;
    nativeTable.ReleaseStringUTFChars = ReleaseStringUTFChars;
    nativeTable.ExceptionOccurred = ExceptionOccurred;
    nativeTable.ExceptionDescribe = ExceptionDescribe;
    nativeTable.ExceptionClear = ExceptionClear;
    nativeTable.Throw = ThrowObject;
    nativeTable.IsInstanceOf = IsInstanceOf;
    nativeTable.IsSameObject = IsSameObject;
    nativeTable.CallVoidMethod = CallVoidMethod;
    nativeTable.GetArrayLength = GetArrayLength;
    nativeTable.GetObjectArrayElement = GetObjectArrayElement;
    theEnv.functions = &nativeTable;

    TrapEverySlot(&invokeTable);
    invokeTable.DetachCurrentThread = DetachCurrentThread;
    invokeTable.DestroyJavaVM = DestroyJavaVM;
    theVm.functions = &invokeTable;
}

/// The first option a real VM would refuse, or null when all are acceptable.
const char* UnrecognizedOption(const JavaVMInitArgs* args) {
    for (int i = 0; i < static_cast<int>(args->nOptions); ++i) {
        const char* option = args->options[i].optionString;
        if (option != nullptr && (strncmp(option, "-Xbogus", 7) == 0 || strcmp(option, "-unrecognised") == 0)) {
            return option;
        }
    }
    return nullptr;
}

/// The modules named by -Djdk.module.main= and --add-modules= at creation.
void RecordBootLayerModules(const JavaVMInitArgs* args) {
    bootLayerModules.clear();
    for (int i = 0; i < static_cast<int>(args->nOptions); ++i) {
        std::string option = args->options[i].optionString == nullptr ? "" : args->options[i].optionString;
        static const std::string mainModule = "-Djdk.module.main=";
        static const std::string addModules = "--add-modules=";
        if (option.compare(0, mainModule.size(), mainModule) == 0) {
            bootLayerModules.push_back(option.substr(mainModule.size()));
        } else if (option.compare(0, addModules.size(), addModules) == 0) {
            std::string list = option.substr(addModules.size());
            size_t start = 0;
            for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
                bootLayerModules.push_back(list.substr(start, comma - start));
            }
            bootLayerModules.push_back(list.substr(start));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Exports

extern "C" {

#if defined(TESTVM_WITH_DEPENDENCY)
// The variant that imports a library of its own (testvmdep), as a current VM
// library imports the C runtime DLLs that its JRE ships beside it.
extern "C" __declspec(dllimport) const char* TestvmDependencyOrigin();
#endif

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args) {
    const JavaVMInitArgs* initArgs = static_cast<const JavaVMInitArgs*>(args);
    if (initArgs == nullptr) {
        Fatal("JNI_CreateJavaVM called without arguments", "");
    }
#if defined(TESTVM_WITH_DEPENDENCY)
    printf("testvm: dependency loaded from %s\n", TestvmDependencyOrigin());
#endif
    printf("testvm: JNI_CreateJavaVM version=0x%08x ignoreUnrecognized=%s nOptions=%d\n",
           static_cast<unsigned>(initArgs->version), initArgs->ignoreUnrecognized ? "JNI_TRUE" : "JNI_FALSE",
           static_cast<int>(initArgs->nOptions));
    for (int i = 0; i < static_cast<int>(initArgs->nOptions); ++i) {
        const char* option = initArgs->options[i].optionString;
        printf("testvm: option[%d]=%s\n", i, option == nullptr ? "(null)" : option);
        if (option != nullptr && strncmp(option, "-Djava.class.path=", 18) == 0) classPathOption = option;
    }
    const char* refused = UnrecognizedOption(initArgs);
    if (refused != nullptr) {
        printf("testvm: unrecognized option %s\n", refused);
        return JNI_ERR;
    }
    const char* forcedResult = getenv("TESTVM_CREATE_RESULT");
    if (forcedResult != nullptr && atoi(forcedResult) != 0) {
        return atoi(forcedResult);
    }
    RecordBootLayerModules(initArgs);
    RecordArchiveOptions(initArgs);
    CreateAotCacheAndExit();
    BuildFunctionTables();
    *pvm = &theVm;
    *penv = &theEnv;
    return JNI_OK;
}

#ifndef TESTVM_WITHOUT_DEFAULT_INIT_ARGS
JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void*) {
    printf("testvm: JNI_GetDefaultJavaVMInitArgs\n");
    return 0;
}
#endif

}  // extern "C"

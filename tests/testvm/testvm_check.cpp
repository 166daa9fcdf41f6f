// testvm_check: loads the test-double VM library and walks the JNI paths the
// launcher takes, comparing what the double returns and prints with what the
// black-box tests rely on. It runs in the same process as the double, so a
// wrong calling convention or table slot shows up here first.
//
//   testvm_check <library> check          run every case, exit 1 on a mismatch
//   testvm_check <library> noinit         the library lacks JNI_GetDefaultJavaVMInitArgs
//   testvm_check <library> trap           call an unused JNIEnv slot (the double aborts)
//   testvm_check <library> invoke-trap    call an unused JavaVM slot (the double aborts)
//   testvm_check <library> after-destroy  call FindClass after DestroyJavaVM (the double aborts)
// The abort modes exit with status 0 from a SIGABRT handler once the double
// has printed its message, and with 1 when the call came back.

#include <jni.h>

#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

// JNICALL is part of the type because on 32-bit Windows it selects a calling convention other than
// the compiler's default. A pointer cast to a type without it would leave the stack unbalanced
// after the call.
typedef jint(JNICALL* CreateFunction)(JavaVM**, void**, void*);

// CreateVm fills vm and env, and the helpers below read them directly. They sit at namespace scope
// because the cases are lambdas without captures, which can reach nothing but globals and statics.
JavaVM* vm = nullptr;
JNIEnv* env = nullptr;
// Cached from env->functions once the VM exists, and null until then. main takes a null here to
// mean that creation failed and skips the cases in the table.
const JNINativeInterface_* jni = nullptr;
// Counts mismatches, not cases: a single case can add three, one for its result and one for each
// output stream.
int failures = 0;

/// The address of an export of the library, or null.
void* FindExport(const char* library, const char* name) {
#ifdef _WIN32
    // The handle is not freed, so the addresses handed out stay valid until the process ends. A
    // second call for the same library gets the module that is already loaded.
    HMODULE module = LoadLibraryA(library);
    return module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
#else
    // RTLD_NOW resolves the library's undefined functions at load time, so a missing one shows up
    // as a null result here instead of ending a later case in the middle. The handle stays open,
    // which keeps the returned address valid.
    void* module = dlopen(library, RTLD_NOW);
    return module == nullptr ? nullptr : dlsym(module, name);
#endif
}

/// Sets an environment variable, or removes it when value is null.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    // The Windows runtime removes a variable when it is given an empty value, so null and "" have
    // the same effect on this platform.
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        unsetenv(name);
    } else {
        // The last argument asks for an existing value to be overwritten. Without it, a value
        // inherited from the caller's environment would win over the one a case sets.
        setenv(name, value, 1);
    }
#endif
}

/// Reads a whole file in text mode (line ends as the C runtime reads them).
std::string ReadText(const char* path) {
    // A file that can't be opened gives the empty text. On Windows the text mode turns CR LF into
    // LF, so the expected texts can use \n on both platforms.
    std::string text;
    FILE* file = fopen(path, "r");
    // An int, because fgetc returns EOF as a value outside the range of a byte. Stored in a signed
    // char, the byte 0xFF would look like the end of the file.
    int c;
    while (file != nullptr && (c = fgetc(file)) != EOF) {
        text.push_back(static_cast<char>(c));
    }
    if (file != nullptr) {
        fclose(file);
    }
    return text;
}

/// Points a standard descriptor at a file; returns a copy of the old one.
int Redirect(int fd, const char* path) {
    // The copy has to be taken first, because dup2 closes whatever fd referred to. Redirecting the
    // descriptor rather than the FILE object also catches output written below this program's
    // stdio.
    int saved = dup(fd);
    // O_TRUNC empties the file that the previous case left behind, so the text read back belongs
    // to one step alone.
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    // After dup2, fd is a descriptor of its own for the open file, so the temporary one can go
    // without ending the redirection.
    close(file);
    return saved;
}

/// Puts a standard descriptor back.
void Restore(int fd, int saved) {
    // This also drops the last descriptor for the capture file that Redirect left open. The saved
    // copy is closed next, so descriptors don't pile up from case to case.
    dup2(saved, fd);
    close(saved);
}

// What one step wrote to descriptors 1 and 2, kept apart because the cases compare the two streams
// separately.
struct Output {
    std::string out;
    std::string err;
};

/// Runs a step with stdout and stderr captured.
template <typename Step>
Output Capture(Step step, bool* result) {
    // Text buffered before the step would otherwise be flushed while descriptor 1 points at the
    // capture file and be counted as the step's output.
    fflush(stdout);
    int savedOut = Redirect(1, "testvm_check.stdout");
    int savedErr = Redirect(2, "testvm_check.stderr");
    *result = step();
    // Both buffers must be emptied while the descriptors still point at the files. After Restore
    // the rest of the step's output would land on the real streams and be missing from the
    // comparison.
    fflush(stdout);
    fflush(stderr);
    Restore(1, savedOut);
    Restore(2, savedErr);
    // Read after both descriptors are restored, so the files are complete and no longer being
    // written.
    return {ReadText("testvm_check.stdout"), ReadText("testvm_check.stderr")};
}

/// Records a failure unless the two texts are equal.
void ExpectText(const char* caseName, const char* stream, const std::string& got, const std::string& want) {
    // The whole text has to match, so one extra or missing line fails the case. The brackets in
    // the report make a missing line end or a trailing blank visible. RunCase calls this after
    // Capture has returned, so the report goes to the real stderr.
    if (got != want) {
        fprintf(stderr, "FAIL %s: %s was\n[%s]\nexpected\n[%s]\n", caseName, stream, got.c_str(), want.c_str());
        ++failures;
    }
}

// ---------------------------------------------------------------------------
// The launcher's JNI chains, as plain calls through the function table

/// A String from the text's bytes, the way the launcher makes one.
jstring MakeString(const char* text) {
    // Counts bytes, not characters: "caf\xc3\xa9 x" gives 7 although it shows six characters. A
    // text with an embedded NUL would be cut there; such strings go through NewString instead.
    jsize length = static_cast<jsize>(strlen(text));
    // The class is looked up anew for each string, and the double prints a line for each lookup.
    // The expected outputs count these lines, so caching the class would break many cases.
    jclass stringClass = jni->FindClass(env, "java/lang/String");
    jmethodID constructor = jni->GetMethodID(env, stringClass, "<init>", "([B)V");
    jbyteArray bytes = jni->NewByteArray(env, length);
    // Returns with the exception still pending, for the caller to describe. Going on would call
    // JNI functions that may not be used while an exception is pending.
    if (bytes == nullptr) {
        return nullptr;
    }
    jni->SetByteArrayRegion(env, bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring string = static_cast<jstring>(jni->NewObject(env, stringClass, constructor, bytes));
    // The new string doesn't need this reference to the array any more. Releasing it keeps the
    // number of local references low when MakeStringArray builds many strings.
    jni->DeleteLocalRef(env, bytes);
    return string;
}

/// The string's bytes as GetStringUTFChars gives them; "<null>" when it fails.
std::string StringText(jstring string) {
    // Accepting null lets callers pass on the result of a JNI call unchecked, as
    // PendingExceptionText and JarMainClass do. Any pending exception is left alone.
    if (string == nullptr) {
        return "<null>";
    }
    jboolean isCopy = JNI_FALSE;
    const char* chars = jni->GetStringUTFChars(env, string, &isCopy);
    if (chars == nullptr) {
        return "<null>";
    }
    // Copied before the release, since chars must not be read after ReleaseStringUTFChars.
    std::string text = chars;
    jni->ReleaseStringUTFChars(env, string, chars);
    return text;
}

/// "café😀" and a NUL as UTF-16 code units, the emoji as a surrogate pair.
const jchar kCharsWithSurrogates[] = {'c', 'a', 'f', 0xE9, 0xD83D, 0xDE00, 0};
// Three letters, the accented letter, two surrogates and the NUL make 7 units. The NUL is a
// character of the string here, not a terminator, so it has to be counted.
const jsize kCharsWithSurrogatesLength = 7;

/// main of Hello with one argument made by NewString from those code units.
bool RunMainWithChars() {
    // Hello is looked up before String, which fixes the order of the expected lines. The argument
    // bypasses MakeString, so String is looked up once in this chain, for the array's element
    // type.
    jclass cls = jni->FindClass(env, "Hello");
    jmethodID main = jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V");
    jclass stringClass = jni->FindClass(env, "java/lang/String");
    jobjectArray array = jni->NewObjectArray(env, 1, stringClass, nullptr);
    jstring string = jni->NewString(env, kCharsWithSurrogates, kCharsWithSurrogatesLength);
    jni->SetObjectArrayElement(env, array, 0, string);
    jni->CallStaticVoidMethod(env, cls, main, array);
    return jni->ExceptionOccurred(env) == nullptr;
}

/// A String[] of the texts; null when a step fails.
jobjectArray MakeStringArray(const std::vector<const char*>& texts) {
    // One lookup for the element type comes on top of the one MakeString makes for each text. Four
    // arguments therefore print five String lines, and an empty list prints one.
    jclass stringClass = jni->FindClass(env, "java/lang/String");
    jobjectArray array = jni->NewObjectArray(env, static_cast<jsize>(texts.size()), stringClass, nullptr);
    // When the array could not be created, the loop is skipped and null is returned with the
    // exception pending, so no string is made.
    for (size_t i = 0; array != nullptr && i < texts.size(); ++i) {
        jstring string = MakeString(texts[i]);
        jni->SetObjectArrayElement(env, array, static_cast<jsize>(i), string);
        // The array now holds the string, so the local reference can go. Otherwise the references
        // would grow with the number of arguments.
        jni->DeleteLocalRef(env, string);
    }
    return array;
}

/// Describes the pending exception; true when there was one.
bool DescribePending() {
    // ExceptionDescribe also clears the exception, and the last line checks that. True therefore
    // means that one was pending and is now gone. The printed text goes to stderr and ends up in
    // the case's captured output.
    if (jni->ExceptionOccurred(env) == nullptr) {
        return false;
    }
    jni->ExceptionDescribe(env);
    return jni->ExceptionOccurred(env) == nullptr;
}

/// toString() of the pending exception, which is then cleared; "<null>" when that fails.
std::string PendingExceptionText() {
    // The local reference keeps the throwable usable after ExceptionClear, and the clear must come
    // before the lookups, which are not allowed while an exception is pending. Call this only with
    // an exception pending. If toString itself throws, the result is "<null>" and that new
    // exception stays pending.
    jthrowable throwable = jni->ExceptionOccurred(env);
    jni->ExceptionClear(env);
    jmethodID toString =
        jni->GetMethodID(env, jni->GetObjectClass(env, throwable), "toString", "()Ljava/lang/String;");
    return StringText(static_cast<jstring>(jni->CallObjectMethod(env, throwable, toString)));
}

/// The modifiers of a class's main, through reflection; -1 when a step fails.
int MainModifiers(const char* className) {
    jclass cls = jni->FindClass(env, className);
    jmethodID main = jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V");
    // JNI_TRUE tells the VM that the method ID belongs to a static method. On null the function
    // returns -1 and leaves the exception for the caller to describe.
    jobject reflected = jni->ToReflectedMethod(env, cls, main, JNI_TRUE);
    if (reflected == nullptr) {
        return -1;
    }
    // Taking the class from the object rather than through FindClass adds no line to the output,
    // so the expected text shows the lookup of className alone.
    jclass methodClass = jni->GetObjectClass(env, reflected);
    jmethodID getModifiers = jni->GetMethodID(env, methodClass, "getModifiers", "()I");
    return static_cast<int>(jni->CallIntMethod(env, reflected, getModifiers));
}

/// Runs a class's main with the arguments; true when it returned without an exception.
bool RunMain(const char* className, const std::vector<const char*>& arguments) {
    // The class and its main are looked up before the arguments are built, so the class's line
    // precedes the String lines. An exception thrown by main stays pending for DescribePending,
    // PendingExceptionText or HandToHandler.
    jclass cls = jni->FindClass(env, className);
    jmethodID main = jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V");
    jobjectArray array = MakeStringArray(arguments);
    jni->CallStaticVoidMethod(env, cls, main, array);
    return jni->ExceptionOccurred(env) == nullptr;
}

/// The Main-Class of a JAR, the way the launcher reads it; "<null>" when absent.
std::string JarMainClass(const char* path) {
    // How far the chain gets shows in the String lookups: one for the path, and a second for
    // "Main-Class" once a manifest was found. That is the difference between jarLines and
    // jarValueLines.
    jclass jarClass = jni->FindClass(env, "java/util/jar/JarFile");
    jmethodID constructor = jni->GetMethodID(env, jarClass, "<init>", "(Ljava/lang/String;)V");
    jobject jar = jni->NewObject(env, jarClass, constructor, MakeString(path));
    // A JAR that can't be opened makes the constructor throw, and the exception stays pending. A
    // missing manifest also gives "<null>" but without an exception, so callers tell the two apart
    // with DescribePending.
    if (jar == nullptr) {
        return "<null>";
    }
    jmethodID getManifest = jni->GetMethodID(env, jarClass, "getManifest", "()Ljava/util/jar/Manifest;");
    jobject manifest = jni->CallObjectMethod(env, jar, getManifest);
    if (manifest == nullptr) {
        return "<null>";
    }
    jmethodID getMainAttributes = jni->GetMethodID(env, jni->GetObjectClass(env, manifest), "getMainAttributes",
                                                   "()Ljava/util/jar/Attributes;");
    jobject attributes = jni->CallObjectMethod(env, manifest, getMainAttributes);
    jmethodID getValue = jni->GetMethodID(env, jni->GetObjectClass(env, attributes), "getValue",
                                          "(Ljava/lang/String;)Ljava/lang/String;");
    // getValue returns null for an absent attribute, which StringText turns into "<null>" with no
    // exception pending.
    return StringText(static_cast<jstring>(jni->CallObjectMethod(env, attributes, getValue, MakeString("Main-Class"))));
}

/// The instance main without parameters of a class, the way the launcher
/// calls it: the constructor without parameters, then main on the instance.
bool RunInstanceMain(const char* className) {
    jclass cls = jni->FindClass(env, className);
    jmethodID constructor = jni->GetMethodID(env, cls, "<init>", "()V");
    jmethodID main = jni->GetMethodID(env, cls, "main", "()V");
    // The constructor runs before main, so the line for the new object comes ahead of main's line
    // in the expected output.
    jobject instance = jni->NewObject(env, cls, constructor);
    jni->CallVoidMethod(env, instance, main);
    return jni->ExceptionOccurred(env) == nullptr;
}

/// The modifiers of a class (Class.getModifiers), or of its constructor
/// without parameters (Constructor.getModifiers); -1 when a step fails.
int Modifiers(const char* className, bool ofConstructor) {
    jclass cls = jni->FindClass(env, className);
    // A jclass is itself an object, of class java.lang.Class. Using it as the receiver lets the
    // same getModifiers lookup below serve both a class and a reflected constructor.
    jobject of = cls;
    // JNI_FALSE because a constructor is not static. For the ID of <init> the VM returns a
    // java.lang.reflect.Constructor.
    if (ofConstructor) of = jni->ToReflectedMethod(env, cls, jni->GetMethodID(env, cls, "<init>", "()V"), JNI_FALSE);
    jmethodID getModifiers = jni->GetMethodID(env, jni->GetObjectClass(env, of), "getModifiers", "()I");
    return getModifiers == nullptr ? -1 : static_cast<int>(jni->CallIntMethod(env, of, getModifiers));
}

/// Hands the pending exception to the main thread's handler as the launcher
/// does; true when a handler was called.
bool HandToHandler() {
    // The exception is cleared so that the lookups are allowed, while the local reference keeps it
    // for the handler or for throwing it again.
    jthrowable thrown = jni->ExceptionOccurred(env);
    jni->ExceptionClear(env);
    jclass threadClass = jni->FindClass(env, "java/lang/Thread");
    jmethodID current = jni->GetStaticMethodID(env, threadClass, "currentThread", "()Ljava/lang/Thread;");
    jobject thread = jni->CallStaticObjectMethod(env, threadClass, current);
    jmethodID getHandler = jni->GetMethodID(env, threadClass, "getUncaughtExceptionHandler",
                                            "()Ljava/lang/Thread$UncaughtExceptionHandler;");
    jobject handler = jni->CallObjectMethod(env, thread, getHandler);
    // Looked up in either outcome, so the ThreadGroup line appears in all three handler cases. The
    // handler interface is looked up later and shows up only when a handler is called.
    jclass group = jni->FindClass(env, "java/lang/ThreadGroup");
    jmethodID getDefault = jni->GetStaticMethodID(env, threadClass, "getDefaultUncaughtExceptionHandler",
                                                  "()Ljava/lang/Thread$UncaughtExceptionHandler;");
    // A thread without a handler of its own reports its thread group. If there is no default
    // handler either, nobody would take the exception, so it goes back to the caller. With a
    // default handler set, the group is called like any other handler and passes the exception on.
    if (jni->IsInstanceOf(env, handler, group) && jni->CallStaticObjectMethod(env, threadClass, getDefault) == nullptr) {
        // Makes the exception pending again, so that the caller's DescribePending can print it.
        jni->Throw(env, thrown);
        return false;
    }
    jclass handlerClass = jni->FindClass(env, "java/lang/Thread$UncaughtExceptionHandler");
    jmethodID uncaught = jni->GetMethodID(env, handlerClass, "uncaughtException",
                                          "(Ljava/lang/Thread;Ljava/lang/Throwable;)V");
    // The result is true even when the handler throws; its exception is then pending for the
    // caller to deal with.
    jni->CallVoidMethod(env, handler, uncaught, thread, thrown);
    return true;
}

/// ModuleFinder.ofSystem().findAll().toArray(), each descriptor's
/// toNameAndVersion() joined by blanks.
std::string SystemModules() {
    jclass finderClass = jni->FindClass(env, "java/lang/module/ModuleFinder");
    jmethodID ofSystem = jni->GetStaticMethodID(env, finderClass, "ofSystem", "()Ljava/lang/module/ModuleFinder;");
    jobject finder = jni->CallStaticObjectMethod(env, finderClass, ofSystem);
    // The method IDs come from the declared types, ModuleFinder and Set, not from the class of the
    // object returned. An ID from an interface works on any object that implements it.
    jobject set = jni->CallObjectMethod(env, finder, jni->GetMethodID(env, finderClass, "findAll", "()Ljava/util/Set;"));
    jclass setClass = jni->FindClass(env, "java/util/Set");
    jobjectArray array = static_cast<jobjectArray>(
        jni->CallObjectMethod(env, set, jni->GetMethodID(env, setClass, "toArray", "()[Ljava/lang/Object;")));
    jclass referenceClass = jni->FindClass(env, "java/lang/module/ModuleReference");
    jmethodID descriptor =
        jni->GetMethodID(env, referenceClass, "descriptor", "()Ljava/lang/module/ModuleDescriptor;");
    jclass descriptorClass = jni->FindClass(env, "java/lang/module/ModuleDescriptor");
    jmethodID toNameAndVersion = jni->GetMethodID(env, descriptorClass, "toNameAndVersion", "()Ljava/lang/String;");
    std::string text;
    for (jsize i = 0; i < jni->GetArrayLength(env, array); ++i) {
        jobject moduleDescriptor = jni->CallObjectMethod(env, jni->GetObjectArrayElement(env, array, i), descriptor);
        // The blank goes in front of each name but the first, so the text has none at either end.
        text += (i > 0 ? " " : "") + StringText(static_cast<jstring>(
                                        jni->CallObjectMethod(env, moduleDescriptor, toNameAndVersion)));
    }
    // The index equal to the length is the first one out of range and has to raise an exception.
    // The null test comes first, so PendingExceptionText runs after a failed read, and it clears
    // the exception. rfind with position 0 tests for a prefix, because a message may follow the
    // class name.
    bool outOfBounds = jni->GetObjectArrayElement(env, array, jni->GetArrayLength(env, array)) == nullptr &&
                       PendingExceptionText().rfind("java.lang.ArrayIndexOutOfBoundsException", 0) == 0;
    // The other text can't equal the expected module list, so a read past the end that raises
    // nothing fails the case.
    return outOfBounds ? text : "no exception past the end";
}

/// Writes a fixture file.
void WriteFile(const char* path, const std::string& contents) {
    // Binary mode keeps the contents byte for byte, so a fixture written with \n doesn't turn into
    // CR LF on Windows. The size comes from the string, which allows NUL bytes inside.
    FILE* file = fopen(path, "wb");
    fwrite(contents.data(), 1, contents.size(), file);
    fclose(file);
}

/// Calls sun/misc/Version.print the way the launcher does; true when no exception is pending after.
bool PrintVersion() {
    jclass cls = jni->FindClass(env, "sun/misc/Version");
    // Returns with the exception pending; the cases without this class go on to describe it.
    if (cls == nullptr) {
        return false;
    }
    jmethodID print = jni->GetStaticMethodID(env, cls, "print", "()V");
    jni->CallStaticVoidMethod(env, cls, print);
    return jni->ExceptionOccurred(env) == nullptr;
}

// ---------------------------------------------------------------------------
// Cases

const char* const stringLines = "testvm: FindClass java/lang/String\n";
// One String lookup, for the path: the output when the chain ends before the attribute is read,
// either because the file is missing or because it has no manifest.
const char* const jarLines =
    "testvm: FindClass java/util/jar/JarFile\n"
    "testvm: FindClass java/lang/String\n";
// The second String lookup is for the name "Main-Class". It appears whether or not the attribute
// exists, since the name is built before getValue is called.
const char* const jarValueLines =
    "testvm: FindClass java/util/jar/JarFile\n"
    "testvm: FindClass java/lang/String\n"
    "testvm: FindClass java/lang/String\n";

// run is a plain function pointer, so a case must be a lambda without captures. out and err are
// the complete expected texts, and "" means that the stream must stay empty.
struct Case {
    const char* name;
    bool (*run)();
    const char* out;
    const char* err;
};

// The cases run in this order on one VM, so a case has to remove the variables it sets and leave
// no exception pending for the next. The one that destroys the VM must stay last, because the
// double aborts on FindClass after DestroyJavaVM.
const Case cases[] = {
    {"string round trip", [] { return StringText(MakeString("caf\xc3\xa9 x")) == "caf\xc3\xa9 x"; }, stringLines, ""},
    {"empty string", [] { return StringText(MakeString("")).empty(); }, stringLines, ""},
    // Modified UTF-8: each surrogate on its own in three bytes, NUL in two.
    {"string of chars",
     [] {
         // The explicit length 13 is 3 letters, 2 bytes for the accented letter, 3 for each
         // surrogate and 2 for the NUL. Standard UTF-8 would encode the emoji in 4 bytes and the
         // NUL in one.
         return StringText(jni->NewString(env, kCharsWithSurrogates, kCharsWithSurrogatesLength)) ==
                std::string("caf\xc3\xa9\xed\xa0\xbd\xed\xb8\x80\xc0\x80", 13);
     },
     "", ""},
    {"main with an argument of chars", [] { return RunMainWithChars(); },
     "testvm: FindClass Hello\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: main Hello argc=1\n"
     "testvm: arg[0]=caf\\u00e9\\ud83d\\ude00\\u0000\n",
     ""},
    {"injected NewString failure",
     [] {
         // The variable changes while the VM is running, so the double has to look at it when the
         // function is called. It is removed in a statement of its own, not inside the && chain,
         // so a failing check can't leave it set for later cases.
         SetVariable("TESTVM_FAIL", "NewString");
         bool ok = jni->NewString(env, kCharsWithSurrogates, 1) == nullptr && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     "", "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"missing class",
     [] { return jni->FindClass(env, "no/Such") == nullptr && DescribePending(); },
     "testvm: FindClass no/Such\n", "Exception in thread \"main\" java.lang.NoClassDefFoundError: no/Such\n"},
    {"ExceptionClear",
     [] {
         jni->FindClass(env, "Gone");
         jni->ExceptionClear(env);
         return jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass Gone\n", ""},
    {"main with arguments", [] { return RunMain("Hello", {"a", "b c", "\xe9\x01\\", ""}); },
     "testvm: FindClass Hello\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: main Hello argc=4\n"
     "testvm: arg[0]=a\n"
     "testvm: arg[1]=b c\n"
     "testvm: arg[2]=\\xe9\\x01\\\n"
     "testvm: arg[3]=\n",
     ""},
    {"main without arguments", [] { return RunMain("app/Main", {}); },
     "testvm: FindClass app/Main\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: main app/Main argc=0\n",
     ""},
    {"main throws", [] { return !RunMain("Throws", {}) && DescribePending(); },
     "testvm: FindClass Throws\ntestvm: FindClass java/lang/String\n",
     "Exception in thread \"main\" java.lang.IllegalStateException: thrown by main\n"},
    {"exception text",
     [] {
         bool thrown = !RunMain("Throws", {});
         // The first PendingExceptionText clears the exception, which makes the FindClass after it
         // permissible. That lookup raises a second one, showing that the text follows the current
         // exception.
         return thrown && PendingExceptionText() == "java.lang.IllegalStateException: thrown by main" &&
                jni->FindClass(env, "Missing") == nullptr &&
                PendingExceptionText() == "java.lang.NoClassDefFoundError: Missing";
     },
     "testvm: FindClass Throws\ntestvm: FindClass java/lang/String\ntestvm: FindClass Missing\n", ""},
    {"injected Throwable.toString failure",
     [] {
         // PendingExceptionText clears the error for Gone before toString fails. What
         // DescribePending prints is therefore the injected error, and the first one must not
         // appear on stderr.
         jni->FindClass(env, "Gone");
         SetVariable("TESTVM_FAIL", "Throwable.toString");
         bool ok = PendingExceptionText() == "<null>" && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     "testvm: FindClass Gone\n", "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"public main", [] { return MainModifiers("Hello") == 9; },
     "testvm: FindClass Hello\n", ""},
    {"main not public", [] { return MainModifiers("NotPublic") == 8; }, "testvm: FindClass NotPublic\n", ""},
    {"no main",
     [] {
         jclass cls = jni->FindClass(env, "NoMain");
         return jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V") == nullptr && DescribePending();
     },
     "testvm: FindClass NoMain\n", "Exception in thread \"main\" java.lang.NoSuchMethodError: main\n"},
    {"no main, no exception",
     [] {
         // Here the lookup returns null with nothing pending, so a caller can't rely on an
         // exception to notice the miss. DescribePending returns false and prints nothing.
         jclass cls = jni->FindClass(env, "NoMainQuiet");
         return jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V") == nullptr && !DescribePending();
     },
     "testvm: FindClass NoMainQuiet\n", ""},
    {"jar with Main-Class",
     [] {
         // The manifest lines follow other bytes and end in CR LF. The value must come back
         // without the CR and without the attribute on the next line.
         WriteFile("testvm_check_a.jar", "PK\x03\x04junk\nManifest-Version: 1.0\r\nMain-Class: app.Main\r\nX: y\r\n");
         return JarMainClass("testvm_check_a.jar") == "app.Main";
     },
     jarValueLines, ""},
    {"jar with Main-Class at the end of a big file",
     [] {
         // 5 << 20 is 5242880 bytes, so the manifest text starts beyond the first five megabytes.
         std::string contents(5 << 20, '\0');
         for (size_t i = 0; i < contents.size(); ++i) {
             // The pattern runs through the values 0 to 250, so the filler contains NUL bytes and
             // line ends. For i = 36 it is 252 % 251 = 1.
             contents[i] = static_cast<char>(i * 7 % 251);
         }
         // No line end follows the value, so the end of the file has to close it.
         WriteFile("testvm_check_b.jar", contents + "Manifest-Version: 1.0\nMain-Class: Hello");
         return JarMainClass("testvm_check_b.jar") == "Hello";
     },
     jarValueLines, ""},
    {"jar without Main-Class",
     [] {
         WriteFile("testvm_check_c.jar", "Manifest-Version: 1.0\n");
         return JarMainClass("testvm_check_c.jar") == "<null>" && !DescribePending();
     },
     jarValueLines, ""},
    {"jar without manifest",
     [] {
         // Without the Manifest-Version line the double reports no manifest at all, although a
         // Main-Class line is there. The chain stops before the second String lookup, hence
         // jarLines.
         WriteFile("testvm_check_d.jar", "Main-Class: Hello\n");
         return JarMainClass("testvm_check_d.jar") == "<null>" && !DescribePending();
     },
     jarLines, ""},
    {"missing jar", [] { return JarMainClass("no such.jar") == "<null>" && DescribePending(); }, jarLines,
     "Exception in thread \"main\" java.io.FileNotFoundException: no such.jar (No such file or directory)\n"},
    {"version", [] { return PrintVersion(); }, "testvm: FindClass sun/misc/Version\n",
     "java version \"1.4.2-testvm\"\n"},
    {"version from VersionProps",
     [] {
         SetVariable("TESTVM_VERSION_CLASS", "props");
         // Describing the exception also clears it, so the lookup of the second class can follow.
         bool missing = !PrintVersion() && DescribePending();
         jclass cls = jni->FindClass(env, "java/lang/VersionProps");
         jmethodID print = jni->GetStaticMethodID(env, cls, "print", "(Z)V");
         jni->CallStaticVoidMethod(env, cls, print, JNI_TRUE);   // to stderr
         jni->CallStaticVoidMethod(env, cls, print, JNI_FALSE);  // to stdout
         SetVariable("TESTVM_VERSION_CLASS", nullptr);
         return missing && jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass sun/misc/Version\ntestvm: FindClass java/lang/VersionProps\nopenjdk version \"25-testvm\"\n",
     "Exception in thread \"main\" java.lang.NoClassDefFoundError: sun/misc/Version\n"
     "openjdk version \"25-testvm\"\n"},
    {"no version class",
     [] {
         SetVariable("TESTVM_VERSION_CLASS", "none");
         bool ok = !PrintVersion() && DescribePending() && jni->FindClass(env, "java/lang/VersionProps") == nullptr;
         // The failed lookup of VersionProps is cleared without being described, so stderr holds
         // the message for the first class alone.
         jni->ExceptionClear(env);
         SetVariable("TESTVM_VERSION_CLASS", nullptr);
         return ok;
     },
     "testvm: FindClass sun/misc/Version\ntestvm: FindClass java/lang/VersionProps\n",
     "Exception in thread \"main\" java.lang.NoClassDefFoundError: sun/misc/Version\n"},
    {"injected FindClass failure",
     [] {
         // The name after the colon limits the failure to one class: app/Main is still found while
         // the variable is set.
         SetVariable("TESTVM_FAIL", "FindClass:Hello");
         bool ok = jni->FindClass(env, "Hello") == nullptr && DescribePending() && jni->FindClass(env, "app/Main");
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     "testvm: FindClass Hello\ntestvm: FindClass app/Main\n",
     "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"injected NewByteArray failure",
     [] {
         SetVariable("TESTVM_FAIL", "NewByteArray");
         bool ok = MakeString("x") == nullptr && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     stringLines, "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"injected NewObjectArray failure",
     [] {
         SetVariable("TESTVM_FAIL", "NewObjectArray");
         // The output has a single String line, which shows that MakeStringArray stopped before
         // making the element.
         bool ok = MakeStringArray({"x"}) == nullptr && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     stringLines, "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"injected GetStringUTFChars failure",
     [] {
         SetVariable("TESTVM_FAIL", "GetStringUTFChars");
         bool ok = StringText(MakeString("x")) == "<null>" && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     stringLines, "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"injected ToReflectedMethod failure",
     [] {
         SetVariable("TESTVM_FAIL", "ToReflectedMethod");
         bool ok = MainModifiers("Hello") == -1 && DescribePending();
         SetVariable("TESTVM_FAIL", nullptr);
         return ok;
     },
     "testvm: FindClass Hello\n", "Exception in thread \"main\" java.lang.OutOfMemoryError: injected\n"},
    {"static main without parameters, found after the lookups that miss",
     [] {
         jclass cls = jni->FindClass(env, "StaticNoArgs");
         bool missed = jni->GetStaticMethodID(env, cls, "main", "([Ljava/lang/String;)V") == nullptr;
         // Kept past the clear, because the type check below needs a FindClass, which is not
         // allowed with an exception pending.
         jthrowable missing = jni->ExceptionOccurred(env);
         jni->ExceptionClear(env);
         bool noSuchMethod = jni->IsInstanceOf(env, missing, jni->FindClass(env, "java/lang/NoSuchMethodError"));
         // An instance lookup must not find a main with that signature either. It raises an
         // exception of its own, which is cleared before the lookup that succeeds.
         bool notInstance = jni->GetMethodID(env, cls, "main", "([Ljava/lang/String;)V") == nullptr;
         jni->ExceptionClear(env);
         jmethodID main = jni->GetStaticMethodID(env, cls, "main", "()V");
         jni->CallStaticVoidMethod(env, cls, main);
         return missed && noSuchMethod && notInstance && jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass StaticNoArgs\ntestvm: FindClass java/lang/NoSuchMethodError\n"
     "testvm: main() of StaticNoArgs static\n",
     ""},
    {"instance main on a new instance", [] { return RunInstanceMain("InstanceNoArgs"); },
     "testvm: FindClass InstanceNoArgs\ntestvm: new InstanceNoArgs\ntestvm: main() of InstanceNoArgs on an instance\n",
     ""},
    {"inherited main, own constructor",
     [] {
         jclass cls = jni->FindClass(env, "InheritsMain");
         // The ID is asked for on InheritsMain, but the method belongs to AbstractBase. The
         // expected lines name the base as the owner of main and the subclass as the type of the
         // object.
         jmethodID main = jni->GetMethodID(env, cls, "main", "([Ljava/lang/String;)V");
         jobject instance = jni->NewObject(env, cls, jni->GetMethodID(env, cls, "<init>", "()V"));
         jni->CallVoidMethod(env, instance, main, MakeStringArray({"x"}));
         return jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass InheritsMain\ntestvm: new InheritsMain\ntestvm: FindClass java/lang/String\n"
     "testvm: FindClass java/lang/String\n"
     "testvm: instance main of AbstractBase on a InheritsMain\ntestvm: main AbstractBase argc=1\ntestvm: arg[0]=x\n",
     ""},
    {"the declaring class of a method, and one Package object for each package",
     [] {
         // Looks the method up on the object's own class, which avoids FindClass and so keeps
         // helper calls out of the expected output.
         auto call = [](jobject of, const char* name, const char* signature) {
             return jni->CallObjectMethod(env, of, jni->GetMethodID(env, jni->GetObjectClass(env, of), name, signature));
         };
         jclass sub = jni->FindClass(env, "launched/PackageMainSub");
         jmethodID inherited = jni->GetMethodID(env, sub, "main", "([Ljava/lang/String;)V");
         jobject declaring = call(jni->ToReflectedMethod(env, sub, inherited, JNI_FALSE), "getDeclaringClass",
                                  "()Ljava/lang/Class;");
         jobject basePackage = call(declaring, "getPackage", "()Ljava/lang/Package;");
         jobject subPackage = call(sub, "getPackage", "()Ljava/lang/Package;");
         // References to one object may differ as pointers, so identity is tested with
         // IsSameObject and not with ==. The third check asks for the same package again and must
         // get the same object.
         return jni->IsSameObject(env, declaring, jni->FindClass(env, "other/PackageMainBase")) &&
                !jni->IsSameObject(env, basePackage, subPackage) &&
                jni->IsSameObject(env, subPackage, call(sub, "getPackage", "()Ljava/lang/Package;")) &&
                jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass launched/PackageMainSub\ntestvm: FindClass other/PackageMainBase\n",
     ""},
    {"modifiers of classes and constructors",
     [] {
         // The values are sums of Java's modifier bits: 0x401 is public (1) and abstract (0x400),
         // and 0x601 adds interface (0x200). 2 is private, here on the constructor of
         // NoConstructor.
         return Modifiers("AbstractBase", false) == 0x401 && Modifiers("MainInterface", false) == 0x601 &&
                Modifiers("InstanceMain", false) == 1 && Modifiers("NoConstructor", true) == 2 &&
                Modifiers("InstanceMain", true) == 1;
     },
     "testvm: FindClass AbstractBase\ntestvm: FindClass MainInterface\ntestvm: FindClass InstanceMain\n"
     "testvm: FindClass NoConstructor\ntestvm: FindClass InstanceMain\n",
     ""},
    {"an initializer that fails on the first lookup",
     [] {
         jclass cls = jni->FindClass(env, "FailsInit");
         // Looking up a static method initializes the class, so a failing initializer surfaces at
         // this call. The null result looks like a missing method; the type of the exception is
         // what tells them apart.
         bool failed = jni->GetStaticMethodID(env, cls, "main", "()V") == nullptr;
         jthrowable thrown = jni->ExceptionOccurred(env);
         jni->ExceptionClear(env);
         bool other = !jni->IsInstanceOf(env, thrown, jni->FindClass(env, "java/lang/NoSuchMethodError"));
         // Put back after the type check, so that DescribePending prints the original error.
         jni->Throw(env, thrown);
         return failed && other && DescribePending();
     },
     "testvm: FindClass FailsInit\ntestvm: FindClass java/lang/NoSuchMethodError\n",
     "Exception in thread \"main\" java.lang.ExceptionInInitializerError\n"},
    {"no handler: the exception is thrown again and described",
     [] { return !RunMain("Throws", {}) && !HandToHandler() && DescribePending(); },
     "testvm: FindClass Throws\ntestvm: FindClass java/lang/String\ntestvm: FindClass java/lang/Thread\n"
     "testvm: FindClass java/lang/ThreadGroup\n",
     "Exception in thread \"main\" java.lang.IllegalStateException: thrown by main\n"},
    {"the thread's own handler",
     [] {
         // With a handler on the thread itself, HandToHandler sees an object that is no
         // ThreadGroup and calls it directly. Nothing may be pending afterwards.
         SetVariable("TESTVM_UNCAUGHT_HANDLER", "thread");
         bool handed = !RunMain("Throws", {}) && HandToHandler();
         SetVariable("TESTVM_UNCAUGHT_HANDLER", nullptr);
         return handed && jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass Throws\ntestvm: FindClass java/lang/String\ntestvm: FindClass java/lang/Thread\n"
     "testvm: FindClass java/lang/ThreadGroup\ntestvm: FindClass java/lang/Thread$UncaughtExceptionHandler\n"
     "testvm: uncaughtException by app/CrashReporter in thread main: java.lang.IllegalStateException: thrown by main\n",
     ""},
    {"the default handler through the thread group, which throws",
     [] {
         // The thread's handler is its group here, but a default handler exists, so HandToHandler
         // calls the group instead of throwing again. The handler's own exception must then be the
         // pending one, and PendingExceptionText clears it for the next case.
         SetVariable("TESTVM_UNCAUGHT_HANDLER", "default");
         SetVariable("TESTVM_HANDLER_THROWS", "1");
         bool handed = !RunMain("Throws", {}) && HandToHandler();
         SetVariable("TESTVM_UNCAUGHT_HANDLER", nullptr);
         SetVariable("TESTVM_HANDLER_THROWS", nullptr);
         return handed && PendingExceptionText() == "java.lang.RuntimeException: thrown by the handler";
     },
     "testvm: FindClass Throws\ntestvm: FindClass java/lang/String\ntestvm: FindClass java/lang/Thread\n"
     "testvm: FindClass java/lang/ThreadGroup\ntestvm: FindClass java/lang/Thread$UncaughtExceptionHandler\n"
     "testvm: the thread group passes the exception on\n"
     "testvm: uncaughtException by app/DefaultReporter in thread main: java.lang.IllegalStateException: thrown by main\n",
     ""},
    {"system modules, in the finder's order",
     [] { return SystemModules() == "java.base@25-testvm jdk.jfr.streaming@25-testvm app jdk.jfr@25-testvm greeting@1.0"; },
     "testvm: FindClass java/lang/module/ModuleFinder\ntestvm: FindClass java/util/Set\n"
     "testvm: FindClass java/lang/module/ModuleReference\ntestvm: FindClass java/lang/module/ModuleDescriptor\n",
     ""},
    {"agents",
     [] {
         jclass agent = jni->FindClass(env, "app/Agent");
         // The empty argument is passed as a real String, so the agent sees "" and not null.
         jni->CallStaticVoidMethod(env, agent, jni->GetStaticMethodID(env, agent, "agentmain", "(Ljava/lang/String;)V"),
                                   MakeString(""));
         jclass instrumented = jni->FindClass(env, "app/InstrumentedAgent");
         // The two-parameter form is looked up but not called, so the output ends with the class
         // lookup.
         bool needsInstrumentation = jni->GetStaticMethodID(env, instrumented, "agentmain",
                                                            "(Ljava/lang/String;Ljava/lang/instrument/Instrumentation;)V") != nullptr;
         return needsInstrumentation && jni->ExceptionOccurred(env) == nullptr;
     },
     "testvm: FindClass app/Agent\ntestvm: FindClass java/lang/String\ntestvm: agentmain of app/Agent with \"\"\n"
     "testvm: FindClass app/InstrumentedAgent\n",
     ""},
    {"detach with a forced result",
     [] {
         SetVariable("TESTVM_DETACH_RESULT", "-2");
         // -2 is JNI_EDETACHED. The second call, with the variable removed, has to succeed, and
         // both calls print their line.
         bool ok = vm->functions->DetachCurrentThread(vm) == -2;
         SetVariable("TESTVM_DETACH_RESULT", nullptr);
         return ok && vm->functions->DetachCurrentThread(vm) == 0;
     },
     "testvm: DetachCurrentThread\ntestvm: DetachCurrentThread\n", ""},
    {"destroy", [] { return vm->functions->DestroyJavaVM(vm) == 0; }, "testvm: DestroyJavaVM\n", ""},
};

/// Removes the files the cases wrote.
void RemoveScratchFiles() {
    // The names must match those used in Capture and in the JAR cases. A file that was not written
    // makes remove fail, which is ignored.
    const char* const files[] = {"testvm_check.stdout", "testvm_check.stderr", "testvm_check_a.jar",
                                 "testvm_check_b.jar", "testvm_check_c.jar", "testvm_check_d.jar"};
    for (const char* file : files) {
        remove(file);
    }
}

/// Runs one case and compares its result and output.
void RunCase(const Case& testCase) {
    // Capture has restored the real streams by the time it returns, so the messages below don't
    // end up in the captured text. The streams are compared even when the result is wrong, because
    // the output often tells where the step stopped.
    bool result = false;
    Output output = Capture(testCase.run, &result);
    if (!result) {
        fprintf(stderr, "FAIL %s: wrong result\n", testCase.name);
        ++failures;
    }
    ExpectText(testCase.name, "stdout", output.out, testCase.out);
    ExpectText(testCase.name, "stderr", output.err, testCase.err);
}

/// Calls JNI_CreateJavaVM with two options, one of them given; returns its result.
jint CreateVm(CreateFunction create, const char* option) {
    JavaVMOption options[2];
    // The JNI structure declares optionString as char*, so literals need the cast. The array lives
    // on this stack frame and is valid for the creation call alone.
    options[0].optionString = const_cast<char*>("-Djava.class.path=.");
    options[1].optionString = const_cast<char*>(option);
    options[0].extraInfo = options[1].extraInfo = nullptr;
    JavaVMInitArgs args;
    memset(&args, 0, sizeof args);
    // The double prints this number, so the expected texts contain 0x00010002.
    args.version = JNI_VERSION_1_2;
    args.nOptions = 2;
    args.options = options;
    // With JNI_FALSE an unknown option makes creation fail. The refused-option case depends on it.
    args.ignoreUnrecognized = JNI_FALSE;
    return create(&vm, reinterpret_cast<void**>(&env), &args);
}

/// The creation cases: forced result, refused option, success.
void CheckCreation(CreateFunction create) {
    // A lambda can use a static local without capturing it, so these cases still convert to plain
    // function pointers. The assignment is separate because an initializer would take effect on
    // the first call alone.
    static CreateFunction createVm;
    createVm = create;
    const Case creation[] = {
        {"forced creation result",
         [] {
             // -4 is JNI_ENOMEM. The case also checks that vm and env are still null, so the
             // failing creations have to come before the successful one.
             SetVariable("TESTVM_CREATE_RESULT", "-4");
             bool ok = CreateVm(createVm, "-Dx=1") == -4 && vm == nullptr && env == nullptr;
             SetVariable("TESTVM_CREATE_RESULT", nullptr);
             return ok;
         },
         "testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions=2\n"
         "testvm: option[0]=-Djava.class.path=.\n"
         "testvm: option[1]=-Dx=1\n",
         ""},
        {"refused option", [] { return CreateVm(createVm, "-Xbogus:1") == JNI_ERR && vm == nullptr; },
         "testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions=2\n"
         "testvm: option[0]=-Djava.class.path=.\n"
         "testvm: option[1]=-Xbogus:1\n"
         "testvm: unrecognized option -Xbogus:1\n",
         ""},
        {"creation", [] { return CreateVm(createVm, "-Dy=\xe9") == JNI_OK && vm != nullptr && env != nullptr; },
         "testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions=2\n"
         "testvm: option[0]=-Djava.class.path=.\n"
         "testvm: option[1]=-Dy=\xe9\n",
         ""},
    };
    for (const Case& testCase : creation) {
        RunCase(testCase);
    }
    // Set after the creation cases, since the table is reached through env. If no VM came up it
    // stays null, and main skips the remaining cases.
    jni = env == nullptr ? nullptr : env->functions;
}

/// Ends the process normally once the double has aborted, as the abort modes expect.
void ExitOnAbort(int) {
    // Returning from the handler would let abort end the process with an abnormal status. _exit
    // gives status 0 and skips exit handlers and static destructors, which should not run in the
    // middle of an abort.
    fflush(stderr);
    _exit(0);
}

/// Creates the VM quietly for the abort modes.
void CreateQuietly(CreateFunction create) {
    bool created = false;
    // Creation prints its arguments, and the capture keeps them out of the output, leaving the
    // double's abort message to stand alone. This lambda captures create, which works because
    // Capture is a template and doesn't require a function pointer.
    Capture([&] { return CreateVm(create, "-Dz") == JNI_OK; }, &created);
    if (!created) {
        fprintf(stderr, "FAIL: JNI_CreateJavaVM failed\n");
        exit(1);
    }
    jni = env->functions;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: testvm_check <library> check|noinit|trap|invoke-trap|after-destroy\n");
        return 2;
    }
    const char* library = argv[1];
    std::string mode = argv[2];
    CreateFunction create = reinterpret_cast<CreateFunction>(FindExport(library, "JNI_CreateJavaVM"));
    // Determined before the mode is looked at, because the export must be present for check and
    // absent for noinit.
    bool hasInitArgs = FindExport(library, "JNI_GetDefaultJavaVMInitArgs") != nullptr;
    if (create == nullptr) {
        fprintf(stderr, "FAIL: no JNI_CreateJavaVM in %s\n", library);
        return 1;
    }
    // The test is reversed here: finding the export is the failure. No VM is created in this mode.
    if (mode == "noinit") {
        return hasInitArgs ? 1 : 0;
    }
    if (mode == "check") {
        if (!hasInitArgs) {
            fprintf(stderr, "FAIL: no JNI_GetDefaultJavaVMInitArgs in %s\n", library);
            return 1;
        }
        CheckCreation(create);
        // Stops before the first case when no VM could be created, since the cases call through
        // the table without checking it.
        for (size_t i = 0; jni != nullptr && i < sizeof cases / sizeof cases[0]; ++i) {
            RunCase(cases[i]);
        }
        RemoveScratchFiles();
        printf("%s\n", failures == 0 && jni != nullptr ? "testvm_check: all cases passed" : "testvm_check: FAILED");
        return failures == 0 && jni != nullptr ? 0 : 1;
    }
    // Checked before the VM is created, so a misspelled mode gives status 2 and not a misleading
    // result from one of the abort modes.
    if (mode != "trap" && mode != "invoke-trap" && mode != "after-destroy") {
        fprintf(stderr, "testvm_check: unknown mode %s\n", mode.c_str());
        return 2;
    }
    CreateQuietly(create);
    // Installed after creation on purpose: an abort while the VM is being created must not count
    // as the expected one and exit with 0.
    signal(SIGABRT, ExitOnAbort);
    if (mode == "trap") {
        jni->GetVersion(env);
    } else if (mode == "invoke-trap") {
        vm->functions->AttachCurrentThread(vm, nullptr, nullptr);
    } else if (mode == "after-destroy") {
        // This call has to return normally; the abort is expected from the FindClass after it.
        // Should DestroyJavaVM itself abort, the handler would still give status 0, so the printed
        // message is what tells the two apart.
        vm->functions->DestroyJavaVM(vm);
        jni->FindClass(env, "Hello");
    }
    // Reached when the call under test returned, since the handler would have ended the process
    // otherwise.
    fprintf(stderr, "FAIL: still running after mode %s\n", mode.c_str());
    return 1;
}

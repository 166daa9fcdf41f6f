// The main method of the launched class, and its call: the classic static
// main(String[]), and the main methods of Java 25 and newer.
#pragma once

#include <jni.h>

/// The main method to call, and how.
struct MainMethod {
    jmethodID method = nullptr;
    bool isStatic = true;
    jmethodID constructor = nullptr;  ///< an instance main's: the class's constructor without parameters
};

/// How the choice of a main method ended.
enum class MainChoice {
    Found,
    NoMain,             ///< none of the forms
    AbstractClass,      ///< an instance main, in an abstract class or an interface
    NoConstructor,      ///< an instance main, and no non-private constructor without parameters
    ExceptionPending,   ///< a JNI call failed (or the class's initializer threw); the exception is pending
};

/// The modifiers of a method or constructor of the class, through
/// reflection (ToReflectedMethod, getModifiers); -1 with the exception
/// pending when they cannot be had.
jint MemberModifiers(JNIEnv* env, jclass owner, jmethodID member, bool isStatic);

/// Chooses the main method as Java 25 and newer do: a non-private main
/// with one String[] parameter, static or instance, declared in the class
/// or inherited; else a non-private main without parameters, likewise.
/// Both return void. An instance main needs a class that is not abstract
/// (an interface is), with a non-private constructor without parameters,
/// which is found here but not called.
MainChoice ChooseMainMethod(JNIEnv* env, jclass mainClass, MainMethod* chosen);

/// The launcher's one-line message for AbstractClass and NoConstructor,
/// naming the class, as a new heap text; for NoMain (and ExceptionPending
/// with no exception to describe) the classic "No main method found in
/// specified class.".
const char* MainChoiceFailureMessage(MainChoice choice, const char* className);

/// Calls the main method: a static one on the class, an instance one on a
/// new instance made by its constructor, with `arguments` (which a main
/// without parameters does not read). Whatever the constructor or main
/// threw is left pending.
void InvokeMainMethod(JNIEnv* env, jclass mainClass, const MainMethod& main, jobjectArray arguments);

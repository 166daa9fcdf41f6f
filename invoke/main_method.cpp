#include "invoke/main_method.h"

#include "base/diagnostics.h"
#include "invoke/java_objects.h"

namespace {

// The modifier bits of java.lang.reflect.Modifier.
constexpr jint kPrivate = 0x0002;
constexpr jint kAbstract = 0x0400;  // interfaces have it too

// obj.getModifiers() of a reflected member or a class; false with the
// exception pending when it cannot be called.
bool ModifiersOf(JNIEnv* env, jobject object, jint* modifiers) {
    jmethodID getModifiers =
        env->functions->GetMethodID(env, env->functions->GetObjectClass(env, object), "getModifiers", "()I");
    if (getModifiers == nullptr) return false;
    *modifiers = env->functions->CallIntMethod(env, object, getModifiers);
    return env->functions->ExceptionOccurred(env) == nullptr;
}

// The modifiers of a method or constructor of the class.
bool MemberModifiers(JNIEnv* env, jclass owner, jmethodID member, bool isStatic, jint* modifiers) {
    jobject reflected = env->functions->ToReflectedMethod(env, owner, member, isStatic ? JNI_TRUE : JNI_FALSE);
    return reflected != nullptr && ModifiersOf(env, reflected, modifiers);
}

// A non-private void main of that descriptor, static or instance, declared
// or inherited.
MainChoice FindMainOfDescriptor(JNIEnv* env, jclass mainClass, const char* descriptor, MainMethod* chosen) {
    for (int pass = 0; pass < 2; pass++) {
        bool isStatic = pass == 0;
        jmethodID method = isStatic ? env->functions->GetStaticMethodID(env, mainClass, "main", descriptor)
                                    : env->functions->GetMethodID(env, mainClass, "main", descriptor);
        if (method == nullptr) {
            if (!ClearNoSuchMethodError(env)) return MainChoice::ExceptionPending;
            continue;
        }
        jint modifiers = 0;
        if (!MemberModifiers(env, mainClass, method, isStatic, &modifiers)) return MainChoice::ExceptionPending;
        if ((modifiers & kPrivate) != 0) continue;
        chosen->method = method;
        chosen->isStatic = isStatic;
        return MainChoice::Found;
    }
    return MainChoice::NoMain;
}

// An instance main's class: one that can be made, by a non-private
// constructor without parameters.
MainChoice FindConstructor(JNIEnv* env, jclass mainClass, MainMethod* chosen) {
    jint classModifiers = 0;
    if (!ModifiersOf(env, mainClass, &classModifiers)) return MainChoice::ExceptionPending;
    if ((classModifiers & kAbstract) != 0) return MainChoice::AbstractClass;
    jmethodID constructor = env->functions->GetMethodID(env, mainClass, "<init>", "()V");
    if (constructor == nullptr) {
        return ClearNoSuchMethodError(env) ? MainChoice::NoConstructor : MainChoice::ExceptionPending;
    }
    jint modifiers = 0;
    if (!MemberModifiers(env, mainClass, constructor, false, &modifiers)) return MainChoice::ExceptionPending;
    if ((modifiers & kPrivate) != 0) return MainChoice::NoConstructor;
    chosen->constructor = constructor;
    return MainChoice::Found;
}

}  // namespace

MainChoice ChooseMainMethod(JNIEnv* env, jclass mainClass, MainMethod* chosen) {
    *chosen = MainMethod();
    MainChoice choice = FindMainOfDescriptor(env, mainClass, "([Ljava/lang/String;)V", chosen);
    if (choice == MainChoice::NoMain) {
        chosen->takesArguments = false;
        choice = FindMainOfDescriptor(env, mainClass, "()V", chosen);
    }
    if (choice != MainChoice::Found || chosen->isStatic) return choice;
    return FindConstructor(env, mainClass, chosen);
}

const char* MainChoiceFailureMessage(MainChoice choice, const char* className) {
    const char* reason = "no non-private constructor without parameters";
    if (choice == MainChoice::AbstractClass) reason = "abstract class or interface";
    return FormatNewText("Error: cannot run the instance main method of %s: %s", className, reason);
}

void InvokeMainMethod(JNIEnv* env, jclass mainClass, const MainMethod& main, jobjectArray arguments) {
    if (main.isStatic) {
        if (main.takesArguments) {
            env->functions->CallStaticVoidMethod(env, mainClass, main.method, arguments);
        } else {
            env->functions->CallStaticVoidMethod(env, mainClass, main.method);
        }
        return;
    }
    jobject instance = env->functions->NewObject(env, mainClass, main.constructor);
    if (instance == nullptr) return;
    if (main.takesArguments) {
        env->functions->CallVoidMethod(env, instance, main.method, arguments);
    } else {
        env->functions->CallVoidMethod(env, instance, main.method);
    }
}

#include "invoke/main_method.h"

#include "base/diagnostics.h"
#include "invoke/java_objects.h"

namespace {

// The modifier bits of java.lang.reflect.Modifier.
constexpr jint kPublic = 0x0001;
constexpr jint kPrivate = 0x0002;
constexpr jint kProtected = 0x0004;
constexpr jint kAbstract = 0x0400;  // interfaces have it too

// obj.getModifiers() of a reflected member or a class; -1 with the
// exception pending when it cannot be called.
jint ModifiersOf(JNIEnv* env, jobject object) {
    if (object == nullptr) return -1;
    jmethodID getModifiers =
        env->functions->GetMethodID(env, env->functions->GetObjectClass(env, object), "getModifiers", "()I");
    if (getModifiers == nullptr) return -1;
    jint modifiers = env->functions->CallIntMethod(env, object, getModifiers);
    return env->functions->ExceptionOccurred(env) == nullptr ? modifiers : -1;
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
        jobject reflected = env->functions->ToReflectedMethod(env, mainClass, method, isStatic ? JNI_TRUE : JNI_FALSE);
        jint modifiers = ModifiersOf(env, reflected);
        if (modifiers < 0) return MainChoice::ExceptionPending;
        if ((modifiers & kPrivate) != 0) continue;
        // A main of package access is inherited only within its package: the
        // class that declares it must be in the main class's (the same
        // Package object, which stands for one package of one class loader).
        if ((modifiers & (kPublic | kProtected)) == 0) {
            jobject declaring = CallObjectOf(env, reflected, "getDeclaringClass", "()Ljava/lang/Class;");
            jobject itsPackage = CallObjectOf(env, declaring, "getPackage", "()Ljava/lang/Package;");
            jobject mainPackage =
                itsPackage != nullptr ? CallObjectOf(env, mainClass, "getPackage", "()Ljava/lang/Package;") : nullptr;
            if (env->functions->ExceptionOccurred(env) != nullptr) return MainChoice::ExceptionPending;
            if (mainPackage == nullptr || !env->functions->IsSameObject(env, itsPackage, mainPackage)) continue;
        }
        chosen->method = method;
        chosen->isStatic = isStatic;
        return MainChoice::Found;
    }
    return MainChoice::NoMain;
}

// An instance main's class: one that can be made, by a non-private
// constructor without parameters.
MainChoice FindConstructor(JNIEnv* env, jclass mainClass, MainMethod* chosen) {
    jint classModifiers = ModifiersOf(env, mainClass);
    if (classModifiers < 0) return MainChoice::ExceptionPending;
    if ((classModifiers & kAbstract) != 0) return MainChoice::AbstractClass;
    jmethodID constructor = env->functions->GetMethodID(env, mainClass, "<init>", "()V");
    if (constructor == nullptr) {
        return ClearNoSuchMethodError(env) ? MainChoice::NoConstructor : MainChoice::ExceptionPending;
    }
    jint modifiers = MemberModifiers(env, mainClass, constructor, false);
    if (modifiers < 0) return MainChoice::ExceptionPending;
    if ((modifiers & kPrivate) != 0) return MainChoice::NoConstructor;
    chosen->constructor = constructor;
    return MainChoice::Found;
}

}  // namespace

jint MemberModifiers(JNIEnv* env, jclass owner, jmethodID member, bool isStatic) {
    return ModifiersOf(env, env->functions->ToReflectedMethod(env, owner, member, isStatic ? JNI_TRUE : JNI_FALSE));
}

MainChoice ChooseMainMethod(JNIEnv* env, jclass mainClass, MainMethod* chosen) {
    *chosen = MainMethod();
    MainChoice choice = FindMainOfDescriptor(env, mainClass, "([Ljava/lang/String;)V", chosen);
    if (choice == MainChoice::NoMain) {
        choice = FindMainOfDescriptor(env, mainClass, "()V", chosen);
    }
    if (choice != MainChoice::Found || chosen->isStatic) return choice;
    return FindConstructor(env, mainClass, chosen);
}

const char* MainChoiceFailureMessage(MainChoice choice, const char* className) {
    if (choice != MainChoice::AbstractClass && choice != MainChoice::NoConstructor) {
        return "No main method found in specified class.";
    }
    const char* reason = "no non-private constructor without parameters";
    if (choice == MainChoice::AbstractClass) reason = "abstract class or interface";
    return FormatNewText("Error: cannot run the instance main method of %s: %s", className, reason);
}

// The array goes to every main: the VM takes the arguments that the
// method's descriptor names, so a main without parameters leaves it unread.
void InvokeMainMethod(JNIEnv* env, jclass mainClass, const MainMethod& main, jobjectArray arguments) {
    if (main.isStatic) {
        env->functions->CallStaticVoidMethod(env, mainClass, main.method, arguments);
        return;
    }
    jobject instance = env->functions->NewObject(env, mainClass, main.constructor);
    if (instance != nullptr) env->functions->CallVoidMethod(env, instance, main.method, arguments);
}

/*
 * Looks up an agent class and runs its agentmain(String), sorting each failure into a missing
 * method or a pending exception.
 */
#include "invoke/launcher_agent.h"

#include "base/diagnostics.h"
#include "invoke/java_objects.h"

AgentStart StartLauncherAgent(JNIEnv* env, const char* agentClassName) {
    jclass agentClass = FindClassOfName(env, agentClassName);
    if (agentClass == nullptr) return AgentStart::ExceptionPending;
    jmethodID agentMain = env->functions->GetStaticMethodID(env, agentClass, "agentmain", "(Ljava/lang/String;)V");
    // Other lookup failures, such as a failing class initializer, keep their exception for the
    // caller to report.
    if (agentMain == nullptr) return ClearNoSuchMethodError(env) ? AgentStart::NoAgentMain : AgentStart::ExceptionPending;
    jstring noArguments = MakeJavaString(env, "");
    if (noArguments == nullptr) return AgentStart::ExceptionPending;
    env->functions->CallStaticVoidMethod(env, agentClass, agentMain, noArguments);
    // The call returns no value, so a pending exception is the one sign that agentmain threw.
    return env->functions->ExceptionOccurred(env) != nullptr ? AgentStart::ExceptionPending : AgentStart::Started;
}

const char* AgentStartFailureMessage(const char* agentClassName) {
    return FormatNewText("Error: the launcher agent %s has no agentmain(String)", agentClassName);
}

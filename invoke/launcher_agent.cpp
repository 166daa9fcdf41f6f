#include "invoke/launcher_agent.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "invoke/java_objects.h"

AgentStart StartLauncherAgent(JNIEnv* env, const char* agentClassName) {
    char* internalName = CopyText(agentClassName);
    for (char* c = internalName; *c != 0; c++) {
        if (*c == '.') *c = '/';
    }
    jclass agentClass = env->functions->FindClass(env, internalName);
    std::free(internalName);
    if (agentClass == nullptr) return AgentStart::ExceptionPending;
    jmethodID withInstrumentation = env->functions->GetStaticMethodID(
        env, agentClass, "agentmain", "(Ljava/lang/String;Ljava/lang/instrument/Instrumentation;)V");
    if (withInstrumentation != nullptr) return AgentStart::NeedsInstrumentation;
    if (!ClearNoSuchMethodError(env)) return AgentStart::ExceptionPending;
    jmethodID agentMain = env->functions->GetStaticMethodID(env, agentClass, "agentmain", "(Ljava/lang/String;)V");
    if (agentMain == nullptr) return ClearNoSuchMethodError(env) ? AgentStart::NoAgentMain : AgentStart::ExceptionPending;
    jstring noArguments = MakeJavaString(env, "");
    if (noArguments == nullptr) return AgentStart::ExceptionPending;
    env->functions->CallStaticVoidMethod(env, agentClass, agentMain, noArguments);
    return env->functions->ExceptionOccurred(env) != nullptr ? AgentStart::ExceptionPending : AgentStart::Started;
}

const char* AgentStartFailureMessage(AgentStart start, const char* agentClassName) {
    if (start == AgentStart::NoAgentMain) {
        return FormatNewText("Error: the launcher agent %s has no agentmain", agentClassName);
    }
    return FormatNewText("Error: the launcher agent %s needs an Instrumentation", agentClassName);
}

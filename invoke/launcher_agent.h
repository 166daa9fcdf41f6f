// Starting the agent that an executable JAR's Launcher-Agent-Class names.
#pragma once

#include <jni.h>

/// How the start of the agent ended.
enum class AgentStart {
    Started,               ///< agentmain(String) ran and returned
    NeedsInstrumentation,  ///< the class has agentmain(String, Instrumentation), which needs what no documented interface gives
    NoAgentMain,           ///< the class has neither agentmain
    ExceptionPending,      ///< the class could not be loaded, or agentmain threw; the exception is pending
};

/// Loads the agent class (dotted name) through the system class loader and
/// calls its static agentmain(String) with "" before main, as the
/// java.lang.instrument documentation gives it. The form it prefers,
/// agentmain(String, Instrumentation), is not called: an Instrumentation
/// comes only from the runtime's internal interfaces, which a launcher
/// does not call; such an agent is reported, and the launch does not go on.
AgentStart StartLauncherAgent(JNIEnv* env, const char* agentClassName);

/// The launcher's message for NeedsInstrumentation and NoAgentMain, as a new heap text.
const char* AgentStartFailureMessage(AgentStart start, const char* agentClassName);

// Starting the agent that an executable JAR's Launcher-Agent-Class names.
#pragma once

#include <jni.h>

/// How the start of the agent ended.
enum class AgentStart {
    Started,           ///< agentmain(String) ran and returned
    NoAgentMain,       ///< the class has no static agentmain(String)
    ExceptionPending,  ///< the class could not be loaded, or agentmain threw; the exception is pending
};

/// Loads the agent class (dotted name) through the system class loader and
/// calls its static agentmain(String) with "" before main, as the
/// java.lang.instrument documentation gives it for an agent without an
/// Instrumentation. The form that documentation prefers,
/// agentmain(String, Instrumentation), is never called: an Instrumentation
/// comes only from the runtime's internal interfaces, which a launcher does
/// not call. An agent with that form alone is NoAgentMain.
AgentStart StartLauncherAgent(JNIEnv* env, const char* agentClassName);

/// The launcher's message for NoAgentMain, as a new heap text.
const char* AgentStartFailureMessage(const char* agentClassName);

/* Machine-dependent JNI types for Windows (32- and 64-bit), as the JNI
 * documentation publishes them: jint is a 32-bit long, jlong a 64-bit
 * integer, and JNI functions use the stdcall convention on 32-bit x86. */
#ifndef JLAUNCH_WIN32_JNI_MD_H
#define JLAUNCH_WIN32_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif

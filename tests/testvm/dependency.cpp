// testvmdep.dll: a library that the dependency variant of the test-double VM
// imports. Built twice: the genuine copy that a fake JRE ships in its bin
// directory, and a planted copy that a test puts in the current directory,
// so that the output tells which of the two the loader found.
#ifndef TESTVM_DEPENDENCY_ORIGIN
#define TESTVM_DEPENDENCY_ORIGIN "the JRE's bin directory"
#endif

extern "C" __declspec(dllexport) const char* TestvmDependencyOrigin() { return TESTVM_DEPENDENCY_ORIGIN; }

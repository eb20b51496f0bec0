// A 16-bit library for the kernel's tests ("PROBE16.DLL"): its init entry
// "ProbeInit" and dispatch entry "ProbeDispatch" record what reaches them,
// including the words the kernel translated for each call, and answer as
// the test says. The test reaches the record through the export "Probe".
#pragma once
#include <vector>

#include "os/win32/universal_thunk.h"

struct CProbeCall {
  LPVOID lpBuff;
  DWORD dwUserDefined;
  std::vector<LPVOID*> translated;  // without the terminating null
};

struct CProbe {
  // What ProbeInit returns, and what it received.
  DWORD initResult = 1;
  int inits = 0;
  UT16CBPROC callback = nullptr;
  LPVOID initBuffer = nullptr;

  // Every call of ProbeDispatch, and what it returns.
  std::vector<CProbeCall> calls;
  DWORD result = 0;

  // When callBack is set, ProbeDispatch calls the callback with this block,
  // number and list, and returns the callback's result.
  bool callBack = false;
  LPVOID backBlock = nullptr;
  DWORD backNumber = 0;
  LPVOID* backList = nullptr;
};

using ProbeFn = CProbe* (*)();

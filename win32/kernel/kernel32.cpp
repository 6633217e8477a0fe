// The process services the program uses.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/faults.h"
#include "kernel/process.h"
#include "trace.h"

namespace {

int moduleToken;
int heapToken;

}  // namespace

// Started from a shell, the process gets no show command from its launcher.
void WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo)
{
    if (!lpStartupInfo) return;
    std::memset(lpStartupInfo, 0, sizeof(*lpStartupInfo));
    lpStartupInfo->cb = sizeof(*lpStartupInfo);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    return lpModuleName ? nullptr : reinterpret_cast<HMODULE>(&moduleToken);
}

HANDLE WINAPI GetProcessHeap(void) { return &heapToken; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    WIN32_TRACE("HeapAlloc", static_cast<int64_t>(dwFlags), static_cast<int64_t>(dwBytes));
    if (hHeap != &heapToken || ConsumeFault(Fault::HeapAlloc)) return nullptr;
    // As on Windows, a request of zero bytes still gives a unique block.
    size_t bytes = dwBytes ? dwBytes : 1;
    return (dwFlags & HEAP_ZERO_MEMORY) ? calloc(1, bytes) : malloc(bytes);
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem)
{
    if (hHeap != &heapToken) return FALSE;
    free(lpMem);
    return TRUE;
}

void WINAPI ExitProcess(UINT uExitCode)
{
    WIN32_TRACE("ExitProcess", uExitCode);
    EndProcess(static_cast<int>(uExitCode & 0xFF));
}

static ProcessEndHook endHook;
static void (*shutdownStep)(void);

void SetProcessEndHook(ProcessEndHook hook) { endHook = hook; }
void SetProcessShutdown(void (*shutdown)(void)) { shutdownStep = shutdown; }

void EndProcess(int code)
{
    if (endHook) endHook(code);
    fflush(stdout);
    fflush(stderr);
    // Once only: a display lost while closing ends the process from inside.
    void (*shutdown)(void) = shutdownStep;
    shutdownStep = nullptr;
    if (shutdown) shutdown();
    exit(code);
}

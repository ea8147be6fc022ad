/* A host built for MSVC's ABI, without its C runtime: linked through the
 * kit's .lib by an MSVC-compatible linker with its x86 defaults (/SAFESEH
 * among them), it exits 0 when the module answers Module_Start. */
#include "teletext_module.h"

int __stdcall Entry(void) { return Module_Start(0) && !Module_Start(1) ? 0 : 1; }

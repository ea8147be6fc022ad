/* A DLL of the project's own that no Windows has: importing from it must be
   rejected. */
int HelperValue(void) { return 42; }

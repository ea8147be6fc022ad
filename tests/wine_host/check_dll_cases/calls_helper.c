/* A call that makes its DLL import helper_runtime.dll. */
int HelperValue(void);
int CallsHelper(void) { return HelperValue(); }

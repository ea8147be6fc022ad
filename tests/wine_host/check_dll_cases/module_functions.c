/* Functions under the module's export names, for DLLs whose export table or
   imports are wrong on purpose: scripts/check-dll must reject each. */
int Module_GetInfo(void) { return 1; }
int Module_GetSubInfo(void) { return 2; }
int Module_SetChannel(void) { return 3; }
int Module_Start(void) { return 4; }
int Module_Stop(void) { return 5; }
int Module_Teletext_Parser_Enable(void) { return 6; }
int Module_Teletext_Parser_GetPage(void) { return 7; }
int Module_Extra(void) { return 8; }

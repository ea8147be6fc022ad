/* The interface of TeletextParser.module for host applications, in C99 and
 * C++: the records exchanged with the module, the messages it sends, and its
 * seven exports. The records are wire formats: little-endian, offsets fixed,
 * and every pointer and window handle 32 bits wide (the module is a 32-bit
 * DLL), so they are declared as uint32_t: cast a host's own pointer or HWND
 * with (uint32_t)(uintptr_t). Teletext follows ETS 300 706 and EN 300 472;
 * PES and PTS follow ISO/IEC 13818-1. */
#ifndef TELETEXT_MODULE_H
#define TELETEXT_MODULE_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* Every function the host calls, the exports and the data callback, uses the
 * C default calling convention. */
#ifdef _WIN32
#define TELETEXT_MODULE_CALL __cdecl
#else
#define TELETEXT_MODULE_CALL
#endif

/* A layout check at compile time: static_assert in C++ and C11, and an array
 * whose size is negative when the check fails in C99. */
#if defined(__cplusplus)
#define TELETEXT_MODULE_CHECK(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TELETEXT_MODULE_CHECK(condition, name) _Static_assert(condition, #name)
#else
#define TELETEXT_MODULE_CHECK(condition, name) \
    typedef char teletext_module_check_##name[(condition) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Requests go to the host window with SendMessageA, message WM_USER (0x0400),
 * the code as wParam; the module waits until the window has handled them. */
enum {
    WM_USER_MESSAGE = 0x0400,
    /* lParam: address of a FilterRequest. Return nonzero to accept it. */
    MSG_FILTER_OPEN = 0x01020020,
    /* lParam: the filterHandle that the host stored in the FilterRequest. */
    MSG_FILTER_CLOSE = 0x01020021,
    /* lParam: address of a SubtitleText, valid until the handler returns. */
    MSG_SUBTITLE_TEXT = 0x01023018
};

/* Passed to Module_GetInfo. */
typedef struct ModuleInfo {
    uint32_t size;             /* in: at least 36 */
    uint32_t moduleKind;       /* out: 105 */
    uint32_t interfaceVersion; /* in: at least 120; out: 133 */
    uint32_t moduleCount;      /* out: 1 */
    uint32_t moduleVersion;    /* out: 133 */
    uint8_t untouched20[8];
    uint32_t hostWindow;   /* in: the window that receives the requests */
    uint32_t hostDeviceId; /* in: handed back in the requests; 0 stands for 256 */
} ModuleInfo;

/* Passed to Module_GetSubInfo; sub-module 0 is the only one. */
typedef struct ModuleSubInfo {
    uint32_t size;                 /* in: at least 36 */
    uint32_t subModuleNumber;      /* first copy */
    uint32_t subModuleNumberCheck; /* second copy: the one that must be 0 */
    uint8_t copyFromCheck;         /* nonzero: offset 8 is copied to 4; zero: 4 to 8 */
    uint8_t untouched13[3];
    uint32_t displayName; /* a buffer of at least 16 bytes, or 0 */
    uint8_t untouched20[4];
    uint32_t capabilities; /* out: 0x10060000 */
    uint8_t enabled;       /* out: 1 */
    uint8_t filterActive;  /* out: 1 while the module's PES filter is open */
    uint8_t untouched30[6];
} ModuleSubInfo;

/* Passed to Module_SetChannel. The module reads only the named fields; a
 * host's own channel record with these bytes at these offsets serves too. */
typedef struct ChannelInfo {
    uint8_t host0[212];
    uint32_t teletextPid; /* 16 or less: the channel has no teletext */
    uint8_t host216[80];
    char language[4];         /* ISO 639-2 code and a NUL */
    uint8_t subtitlePageBcd;  /* page in the magazine: tens high, units low nibble */
    uint8_t subtitleMagazine; /* 0 stands for 8 */
    uint8_t teletextType;     /* 2: a subtitle page (EN 300 468) */
    uint8_t host303;
} ChannelInfo;

/* Sent with MSG_FILTER_OPEN: the module asks for the PES packets of pid. */
typedef struct FilterRequest {
    uint16_t deviceId; /* low 16 bits of hostDeviceId */
    uint16_t zero;
    uint16_t pid;          /* the PID with bit 15 set */
    char moduleName[30];   /* the module's file name, NUL-filled or cut at 30 */
    uint8_t unused36[4];   /* never written by the module */
    uint32_t dataCallback; /* a StreamDataCallback */
    uint32_t filterHandle; /* 0; the host may store its handle here */
    uint32_t five;         /* 5 */
    uint8_t allOnes;       /* 0xFF */
    uint8_t streamId;      /* 0xBD, private_stream_1 */
    uint8_t zero54;
    uint8_t three;       /* 3 */
    uint8_t one;         /* 1 */
    uint8_t unused57[3]; /* never written by the module */
} FilterRequest;

/* The host calls it, on a thread of its own, with one whole PES packet per
 * call while the filter is open; the bytes are copied before it returns. */
typedef void(TELETEXT_MODULE_CALL* StreamDataCallback)(uint32_t ignored, int32_t length,
                                                       const uint8_t* data);

enum { SUBTITLE_LINES = 3, SUBTITLE_LINE_UNITS = 41 };

/* Sent with MSG_SUBTITLE_TEXT whenever the subtitle text changes. */
typedef struct SubtitleText {
    uint32_t size; /* 272 */
    uint32_t reserved4;
    int64_t pts; /* the PTS last read, in 90 kHz ticks */
    /* Line k in UTF-16 at units 41k to 41k + 40, NUL-terminated. */
    uint16_t text[SUBTITLE_LINES * SUBTITLE_LINE_UNITS];
    uint16_t reserved262;
    uint32_t hostDeviceId;
    uint32_t reserved268;
} SubtitleText;

/* Entry n is the UTF-16 code unit shown for teletext byte n. */
typedef struct CharTable {
    uint16_t units[256];
} CharTable;

/* A page from Module_Teletext_Parser_GetPage: 30 rows of 40 UTF-16 cells,
 * row-major. Cells 0x10 to 0x17 are colour changes, 0xFE20 to 0xFE7F mosaic
 * cells, 0x08 to 0x1F other attributes; columns 0 to 7 of row 0 hold the
 * header's raw address bytes. */
enum { PAGE_ROWS = 30, PAGE_COLUMNS = 40, PAGE_CELLS = PAGE_ROWS * PAGE_COLUMNS };

TELETEXT_MODULE_CHECK(sizeof(ModuleInfo) == 36, module_info_size);
TELETEXT_MODULE_CHECK(offsetof(ModuleInfo, hostWindow) == 28, module_info_window);
TELETEXT_MODULE_CHECK(offsetof(ModuleInfo, hostDeviceId) == 32, module_info_device);
TELETEXT_MODULE_CHECK(sizeof(ModuleSubInfo) == 36, sub_info_size);
TELETEXT_MODULE_CHECK(offsetof(ModuleSubInfo, copyFromCheck) == 12, sub_info_copy);
TELETEXT_MODULE_CHECK(offsetof(ModuleSubInfo, displayName) == 16, sub_info_name);
TELETEXT_MODULE_CHECK(offsetof(ModuleSubInfo, capabilities) == 24, sub_info_capabilities);
TELETEXT_MODULE_CHECK(offsetof(ModuleSubInfo, filterActive) == 29, sub_info_filter);
TELETEXT_MODULE_CHECK(offsetof(ChannelInfo, teletextPid) == 212, channel_pid);
TELETEXT_MODULE_CHECK(offsetof(ChannelInfo, language) == 296, channel_language);
TELETEXT_MODULE_CHECK(offsetof(ChannelInfo, teletextType) == 302, channel_type);
TELETEXT_MODULE_CHECK(sizeof(FilterRequest) == 60, filter_size);
TELETEXT_MODULE_CHECK(offsetof(FilterRequest, moduleName) == 6, filter_name);
TELETEXT_MODULE_CHECK(offsetof(FilterRequest, dataCallback) == 40, filter_callback);
TELETEXT_MODULE_CHECK(offsetof(FilterRequest, filterHandle) == 44, filter_handle);
TELETEXT_MODULE_CHECK(offsetof(FilterRequest, unused57) == 57, filter_end);
TELETEXT_MODULE_CHECK(sizeof(SubtitleText) == 272, subtitle_size);
TELETEXT_MODULE_CHECK(offsetof(SubtitleText, text) == 16, subtitle_text);
TELETEXT_MODULE_CHECK(offsetof(SubtitleText, hostDeviceId) == 264, subtitle_device);
TELETEXT_MODULE_CHECK(sizeof(CharTable) == 512, char_table_size);

/* The exports, undecorated at ordinals 1 to 7. A bool result is one byte. */

/* Takes the host window and device id. False, with nothing written or kept,
 * for a record below 36 bytes or an interface version below 120. */
bool TELETEXT_MODULE_CALL Module_GetInfo(ModuleInfo* info);
/* Describes sub-module 0. False for a small record or another sub-module. */
bool TELETEXT_MODULE_CALL Module_GetSubInfo(ModuleSubInfo* info);
/* Switches to the channel, or closes the module for null or a channel
 * without teletext. Always true. Keep the host window's thread handling
 * messages meanwhile: the call sends MSG_FILTER_CLOSE and MSG_FILTER_OPEN. */
bool TELETEXT_MODULE_CALL Module_SetChannel(const ChannelInfo* channel);
/* True for sub-module 0; no other effect. */
bool TELETEXT_MODULE_CALL Module_Start(int32_t subModule);
/* Closes the filter and stops the module's worker. Always true. Call it
 * before FreeLibrary, with the window's thread handling messages. */
bool TELETEXT_MODULE_CALL Module_Stop(void);
/* Posts message to window for every page that arrives, wParam page * 100 +
 * subpage and lParam the number of pages stored; a window of 0 stops storing
 * and posting. Returns the table for the national option (1 to 14, else the
 * identity), which stays valid while the process lives. */
const CharTable* TELETEXT_MODULE_CALL Module_Teletext_Parser_Enable(uint32_t window,
                                                                    uint32_t message,
                                                                    int32_t option);
/* Writes the stored page's PAGE_CELLS cells; false, cells untouched, when
 * the page (100 to 899) and subpage are not stored. */
bool TELETEXT_MODULE_CALL Module_Teletext_Parser_GetPage(int32_t page, int32_t subpage,
                                                         uint16_t* cells);

#ifdef __cplusplus
}
#endif

#endif /* TELETEXT_MODULE_H */

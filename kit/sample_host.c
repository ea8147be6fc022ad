/* A small host of TeletextParser.module: a window that plays a recording's
 * teletext into the module and shows page 100 and the subtitles it is sent.
 * It finds the teletext PID in the transport stream (ISO/IEC 13818-1) by its
 * PES, private_stream_1 with an EBU data identifier (EN 300 472), and hands
 * the module one whole PES packet per call from a thread of its own.
 * Usage: sample_host RECORDING.ts [SUBTITLE_PAGE [SECONDS]]
 * It prints page 100 and each subtitle to stdout and closes once the input
 * has ended and the module has gone quiet, after SECONDS more (default 0). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "teletext_module.h"

enum {
    PAGE_ARRIVED = WM_APP + 1, /* the module's page notification */
    INPUT_ENDED = WM_APP + 2,
    SHOWN_ROWS = 25, /* rows 0 to 24 are displayable; 25 to 29 carry data */
    TS_SIZE = 188,
    QUIET_MS = 500
};

static struct {
    HWND window;
    const uint8_t* ts;
    size_t tsLength;
    uint16_t pid;
    StreamDataCallback deliver; /* from the accepted FilterRequest */
    uint16_t page[PAGE_CELLS];
    int havePage;
    uint16_t subtitle[SUBTITLE_LINES * SUBTITLE_LINE_UNITS];
    int inputEnded;
    DWORD lastActivity, holdMs;
    HFONT font;
    int cellWidth, cellHeight;
} host;

/* A cell as a character: attributes show as spaces, mosaic cells as a
 * shaded block. */
static uint16_t Shown(uint16_t cell) {
    if (cell >= 0xFE20 && cell <= 0xFE7F) return cell == 0xFE20 ? 0x20 : 0x2592;
    return cell < 0x20 ? 0x20 : cell;
}

/* Prints cells as UTF-8 with the trailing spaces cut; nothing when blank. */
static void PrintCells(const char* prefix, const uint16_t* cells, int count) {
    wchar_t units[PAGE_COLUMNS];
    char text[3 * PAGE_COLUMNS + 1];
    int i, length;
    for (i = 0; i < count && i < PAGE_COLUMNS; ++i) units[i] = (wchar_t)Shown(cells[i]);
    length = WideCharToMultiByte(CP_UTF8, 0, units, i, text, (int)sizeof text - 1, NULL, NULL);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = 0;
    if (length > 0) printf("%s%s\n", prefix, text);
    fflush(stdout); /* as it comes, also into a file or pipe */
}

/* Rows 1 to 24: row 0 is the header, its first cells the raw address bytes. */
static void PrintPage(void) {
    int r;
    for (r = 1; r < SHOWN_ROWS; ++r)
        PrintCells("page 100: ", host.page + r * PAGE_COLUMNS, PAGE_COLUMNS);
}

/* Finds the first PID whose PES is private_stream_1 carrying EBU teletext
 * (data identifier 0x10 to 0x1F). */
static int FindTeletextPid(void) {
    size_t at;
    for (at = 0; at + TS_SIZE <= host.tsLength; at += TS_SIZE) {
        const uint8_t* p = host.ts + at;
        size_t start = (p[3] & 0x20) ? 5u + p[4] : 4u;
        const uint8_t* pes = p + start;
        if (p[0] != 0x47 || !(p[1] & 0x40) || !(p[3] & 0x10) || start + 10 > TS_SIZE) continue;
        if (pes[0] || pes[1] || pes[2] != 1 || pes[3] != 0xBD || start + 9 + pes[8] >= TS_SIZE)
            continue;
        if (pes[9 + pes[8]] >= 0x10 && pes[9 + pes[8]] <= 0x1F) return ((p[1] & 0x1F) << 8) | p[2];
    }
    return -1;
}

/* The data thread: gathers the PID's payloads into PES packets and hands
 * each over whole. A broadcast comes a little at a time; the module's ring
 * holds about 100 KB, and a file read at full speed could overrun it. */
static DWORD WINAPI Feed(LPVOID unused) {
    static uint8_t pes[65536 + 6];
    size_t pesLength = 0, at;
    (void)unused;
    for (at = 0; at + TS_SIZE <= host.tsLength; at += TS_SIZE) {
        const uint8_t* p = host.ts + at;
        size_t start = (p[3] & 0x20) ? 5u + p[4] : 4u;
        if (p[0] != 0x47 || (((p[1] & 0x1F) << 8) | p[2]) != host.pid || !(p[3] & 0x10) ||
            start >= TS_SIZE || (pesLength == 0 && !(p[1] & 0x40)))
            continue;
        if ((p[1] & 0x40) && pesLength > 0) {
            host.deliver(0, (int32_t)pesLength, pes);
            pesLength = 0;
            Sleep(1);
        }
        if (pesLength + TS_SIZE - start <= sizeof pes) {
            memcpy(pes + pesLength, p + start, TS_SIZE - start);
            pesLength += TS_SIZE - start;
        }
    }
    if (pesLength > 0) host.deliver(0, (int32_t)pesLength, pes);
    PostMessageA(host.window, INPUT_ENDED, 0, 0);
    return 0;
}

/* The module's requests, sent to the window with WM_USER. */
static LRESULT Request(WPARAM code, LPARAM lParam) {
    if (code == MSG_FILTER_OPEN) {
        const FilterRequest* request = (const FilterRequest*)lParam;
        host.deliver = (StreamDataCallback)(uintptr_t)request->dataCallback;
        return (request->pid & 0x1FFF) == host.pid;
    }
    if (code == MSG_SUBTITLE_TEXT) {
        const SubtitleText* text = (const SubtitleText*)lParam;
        int line;
        memcpy(host.subtitle, text->text, sizeof host.subtitle);
        for (line = 0; line < SUBTITLE_LINES; ++line) {
            const uint16_t* units = host.subtitle + line * SUBTITLE_LINE_UNITS;
            int length = 0;
            while (length < SUBTITLE_LINE_UNITS - 1 && units[length]) ++length;
            while (length > 0 && Shown(*units) == 0x20) {
                ++units;
                --length;
            }
            PrintCells("subtitle: ", units, length);
        }
        host.lastActivity = GetTickCount();
        InvalidateRect(host.window, NULL, FALSE);
    }
    return 0;
}

static const COLORREF colours[8] = {RGB(0, 0, 0),     RGB(255, 0, 0),    RGB(0, 255, 0),
                                    RGB(255, 255, 0), RGB(0, 0, 255),    RGB(255, 0, 255),
                                    RGB(0, 255, 255), RGB(255, 255, 255)};

/* Draws page 100 with its colour changes, and the subtitle lines below. */
static void Paint(HDC dc) {
    RECT all;
    int r, c, line;
    GetClientRect(host.window, &all);
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SelectObject(dc, host.font);
    SetBkMode(dc, TRANSPARENT);
    for (r = 0; host.havePage && r < SHOWN_ROWS; ++r) {
        SetTextColor(dc, colours[7]);
        for (c = 0; c < PAGE_COLUMNS; ++c) {
            uint16_t cell = host.page[r * PAGE_COLUMNS + c];
            wchar_t shown = r == 0 && c < 8 ? L' ' : (wchar_t)Shown(cell);
            if (cell >= 0x10 && cell <= 0x17 && !(r == 0 && c < 8))
                SetTextColor(dc, colours[cell - 0x10]);
            TextOutW(dc, 8 + c * host.cellWidth, 8 + r * host.cellHeight, &shown, 1);
        }
    }
    SetTextColor(dc, colours[3]);
    for (line = 0; line < SUBTITLE_LINES; ++line) {
        const uint16_t* units = host.subtitle + line * SUBTITLE_LINE_UNITS;
        wchar_t shown[SUBTITLE_LINE_UNITS];
        int length = 0;
        for (; length < SUBTITLE_LINE_UNITS - 1 && units[length]; ++length)
            shown[length] = (wchar_t)Shown(units[length]);
        TextOutW(dc, 8, 16 + (SHOWN_ROWS + line) * host.cellHeight, shown, length);
    }
}

/* Ends once the input has ended and nothing has come for a while: the
 * module's worker decodes what is still in its ring meanwhile. */
static void CheckQuiet(void) {
    if (!host.inputEnded || GetTickCount() - host.lastActivity < QUIET_MS + host.holdMs) return;
    KillTimer(host.window, 1);
    if (host.havePage) PrintPage();
    Module_Stop();
    DestroyWindow(host.window);
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT paint;
    switch (message) {
        case WM_USER:
            return Request(wParam, lParam);
        case PAGE_ARRIVED:
            host.lastActivity = GetTickCount();
            if (wParam / 100 == 100 &&
                Module_Teletext_Parser_GetPage(100, (int32_t)(wParam % 100), host.page)) {
                host.havePage = 1;
                InvalidateRect(window, NULL, FALSE);
            }
            return 0;
        case INPUT_ENDED:
            host.inputEnded = 1;
            SetTimer(window, 1, 100, NULL);
            return 0;
        case WM_TIMER:
            CheckQuiet();
            return 0;
        case WM_PAINT:
            Paint(BeginPaint(window, &paint));
            EndPaint(window, &paint);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

static int ReadRecording(const char* path) {
    FILE* file = fopen(path, "rb");
    long length;
    uint8_t* data;
    if (!file) return 0;
    fseek(file, 0, SEEK_END);
    length = ftell(file);
    fseek(file, 0, SEEK_SET);
    data = length > 0 ? malloc((size_t)length) : NULL;
    if (data && fread(data, 1, (size_t)length, file) == (size_t)length) {
        host.ts = data;
        host.tsLength = (size_t)length;
    }
    fclose(file);
    return host.ts != NULL;
}

static HWND CreateHostWindow(void) {
    WNDCLASSA windowClass = {0};
    TEXTMETRICA metrics;
    HDC dc;
    HWND window;
    RECT area = {0, 0, 0, 0};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.lpszClassName = "TeletextSampleHost";
    RegisterClassA(&windowClass);
    host.font = CreateFontA(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                            FIXED_PITCH | FF_MODERN, "Courier New");
    dc = GetDC(NULL);
    SelectObject(dc, host.font);
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(NULL, dc);
    host.cellWidth = metrics.tmAveCharWidth;
    host.cellHeight = metrics.tmHeight;
    area.right = 16 + PAGE_COLUMNS * host.cellWidth;
    area.bottom = 24 + (SHOWN_ROWS + SUBTITLE_LINES) * host.cellHeight;
    AdjustWindowRect(&area, style, FALSE);
    window = CreateWindowA("TeletextSampleHost", "Teletext sample host: page 100", style, 0, 0,
                           area.right - area.left, area.bottom - area.top, NULL, NULL,
                           windowClass.hInstance, NULL);
    return window;
}

/* The handshake and the channel: the module learns the window, announces
 * pages to it, and asks it for the PID's PES with MSG_FILTER_OPEN. */
static int StartModule(int subtitlePage) {
    ModuleInfo info = {0};
    static ChannelInfo channel; /* zero: no other field of the host's */
    info.size = sizeof info;
    info.interfaceVersion = 133;
    info.hostWindow = (uint32_t)(uintptr_t)host.window;
    if (!Module_GetInfo(&info) || !Module_Start(0)) return 0;
    Module_Teletext_Parser_Enable((uint32_t)(uintptr_t)host.window, PAGE_ARRIVED, 0);
    channel.teletextPid = host.pid;
    memcpy(channel.language, "eng", 4);
    channel.teletextType = 2;
    channel.subtitleMagazine = (uint8_t)(subtitlePage / 100 % 8);
    channel.subtitlePageBcd = (uint8_t)((subtitlePage / 10 % 10) << 4 | subtitlePage % 10);
    Module_SetChannel(&channel);
    return host.deliver != NULL;
}

int main(int argc, char** argv) {
    MSG message;
    int pid;
    if (argc < 2 || !ReadRecording(argv[1])) {
        fprintf(stderr, "usage: sample_host RECORDING.ts [SUBTITLE_PAGE [SECONDS]]\n");
        return 2;
    }
    if ((pid = FindTeletextPid()) < 0) {
        fprintf(stderr, "sample_host: no teletext in %s\n", argv[1]);
        return 1;
    }
    host.pid = (uint16_t)pid;
    host.holdMs = argc > 3 ? (DWORD)(atoi(argv[3]) * 1000) : 0;
    host.window = CreateHostWindow();
    if (!host.window || !StartModule(argc > 2 ? atoi(argv[2]) : 888)) {
        fprintf(stderr, "sample_host: the module did not start\n");
        return 1;
    }
    CloseHandle(CreateThread(NULL, 0, Feed, NULL, 0, NULL));
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return host.havePage ? 0 : 1;
}

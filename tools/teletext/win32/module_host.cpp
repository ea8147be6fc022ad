// The Windows host: loads TeletextParser.module from the tool's own folder,
// resolves its seven exports and answers it from a message-only window on a
// thread of its own, as the host application does.
#include "tools/teletext/module_host.h"

#include <windows.h>

#include <future>
#include <thread>

#include "host/module_records.h"

namespace ttx::tool {
namespace {

constexpr std::uint32_t hostInterfaceVersion = 133;
constexpr char windowClass[] = "TeletextToolHost";

using GetInfoFunction = bool (*)(ModuleInfo*);
using GetSubInfoFunction = bool (*)(ModuleSubInfo*);
using SetChannelFunction = bool (*)(const std::uint8_t*);
using StartFunction = bool (*)(std::int32_t);
using StopFunction = bool (*)();
using EnableFunction = const CharTable* (*)(HWND, std::uint32_t, std::int32_t);
using GetPageFunction = bool (*)(std::int32_t, std::int32_t, std::uint16_t*);

// Runs on the window's own thread, the one that dispatches its messages, so HostEvents::Handle is
// called there and not on the thread that loaded the module.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* events = reinterpret_cast<HostEvents*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The user data is null until StartWindow stores the pointer, so messages sent during window
    // creation take the default path, as do system messages below WM_USER.
    if (events == nullptr || message < WM_USER)
        return DefWindowProcA(window, message, wParam, lParam);
    return events->Handle(message, wParam, static_cast<platform::MessageParam>(lParam));
}

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    // GetProcAddress gives null for a missing export, which the caller sees as false; the step
    // through void* avoids a direct cast between unlike function types.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

class LoadedModuleHost : public ModuleHost {
  public:
    // The order matters: the module stops while its window still answers, the thread is joined
    // before the inherited events go away, and the library is unloaded last because stop points
    // into it. The checks let a host whose Load failed early be destroyed too.
    ~LoadedModuleHost() override {
        if (stop != nullptr) stop();
        if (windowThread.joinable()) {
            PostThreadMessageA(windowThreadId, WM_QUIT, 0, 0);
            windowThread.join();
        }
        if (module != nullptr) FreeLibrary(module);
    }

    bool Load(std::string& error) {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        std::string modulePath(path, length);
        // Keeps everything up to the last separator: "C:\tools\x.exe" has it at index 8, so the
        // first 9 characters, "C:\tools\", remain. With no separator, npos + 1 wraps to 0 and the
        // bare file name is left.
        modulePath =
            modulePath.substr(0, modulePath.find_last_of("\\/") + 1) + "TeletextParser.module";
        module = LoadLibraryA(modulePath.c_str());
        if (module == nullptr) {
            error = "cannot load " + modulePath;
            return false;
        }
        if (!Resolve(module, "Module_GetInfo", getInfo) ||
            !Resolve(module, "Module_GetSubInfo", getSubInfo) ||
            !Resolve(module, "Module_SetChannel", setChannel) ||
            !Resolve(module, "Module_Start", start) || !Resolve(module, "Module_Stop", stop) ||
            !Resolve(module, "Module_Teletext_Parser_Enable", enable) ||
            !Resolve(module, "Module_Teletext_Parser_GetPage", getPage)) {
            error = modulePath + " lacks an export of the module interface";
            return false;
        }
        // The window must exist before the handshake, since its handle goes into ModuleInfo.
        StartWindow();
        ModuleInfo info{};
        info.size = sizeof info;
        info.interfaceVersion = hostInterfaceVersion;
        // The record has 32 bits for the handle; Windows keeps window handles within 32
        // significant bits, also in 64-bit processes.
        info.hostWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
        info.hostDeviceId = 1;
        ModuleSubInfo sub{};
        sub.size = sizeof sub;
        // Short-circuiting keeps the sequence strict: start runs only after both info calls have
        // succeeded.
        if (!getInfo(&info) || !getSubInfo(&sub) || !start(0)) {
            error = "the teletext module refused the host handshake";
            return false;
        }
        return true;
    }

    const CharTable* Enable(std::int32_t option) override {
        return enable(window, notificationMessage, option);
    }
    void SetChannel(const ChannelRecord& channel) override { setChannel(channel.data()); }
    void Stop() override { stop(); }
    bool GetPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) override {
        return getPage(page, subpage, cells);
    }
    std::int32_t Dropped() override { return -1; }

  private:
    void StartWindow() {
        // A class name can be registered once per process, so the static initialiser runs for the
        // first host and later ones reuse the class.
        static const bool registered = [] {
            WNDCLASSA description{};
            description.lpfnWndProc = HostWindowProc;
            description.hInstance = GetModuleHandleA(nullptr);
            description.lpszClassName = windowClass;
            return RegisterClassA(&description) != 0;
        }();
        (void)registered;
        std::promise<void> created;
        std::future<void> ready = created.get_future();
        windowThread = std::thread([this, &created] {
            windowThreadId = GetCurrentThreadId();
            // A window's messages go to the thread that created it, so creation and message loop
            // share this thread.
            window = CreateWindowExA(0, windowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&events));
            created.set_value();
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            // Reached once the destructor's WM_QUIT makes GetMessageA return 0; only the creating
            // thread may destroy a window.
            DestroyWindow(window);
        });
        // Waits until window and windowThreadId are set, so Load and the destructor can read them
        // without a lock.
        ready.get();
    }

    HMODULE module = nullptr;
    GetInfoFunction getInfo = nullptr;
    GetSubInfoFunction getSubInfo = nullptr;
    SetChannelFunction setChannel = nullptr;
    StartFunction start = nullptr;
    StopFunction stop = nullptr;
    EnableFunction enable = nullptr;
    GetPageFunction getPage = nullptr;
    HWND window = nullptr;
    DWORD windowThreadId = 0;
    std::thread windowThread;
};

}  // namespace

std::unique_ptr<ModuleHost> ModuleHost::Create(std::string& error) {
    auto host = std::make_unique<LoadedModuleHost>();
    // On failure the unique_ptr destroys the half-loaded host, and its destructor releases
    // whatever Load had acquired.
    if (!host->Load(error)) return nullptr;
    return host;
}

}  // namespace ttx::tool
